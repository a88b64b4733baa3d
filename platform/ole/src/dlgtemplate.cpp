// Dialog templates that place a control by its class identifier: the
// dialog manager cannot create those, so a copy of the template without
// them is given to it, and their sites create them when the dialog
// initialises (before OnInitDialog, so DDX_Control finds them).
#include <zvole_site.h>

#include <memory>
#include <string>

namespace
{

struct OleItem
{
    CLSID clsid;
    std::wstring text;
    DWORD style;
    short x, y, cx, cy;
    UINT id;
};

struct Pending
{
    CWnd* pDlg;
    std::vector<BYTE> bytes; // the stripped template
    std::vector<OleItem> items;
};

// Nested dialog creations finish in reverse order: a stack per thread.
std::vector<std::unique_ptr<Pending>>& PendingStack()
{
    static thread_local std::vector<std::unique_ptr<Pending>>* s = NULL;
    if (s == NULL)
        s = new std::vector<std::unique_ptr<Pending>>; // lives as long as the thread
    return *s;
}

const BYTE* Align4(const BYTE* p, const BYTE* base)
{
    return base + ((p - base + 3) & ~(size_t)3);
}

// A name or an ordinal; returns the text (empty for an ordinal or none).
const BYTE* SkipSzOrOrd(const BYTE* p, std::wstring* pText)
{
    const WORD* w = (const WORD*)p;
    if (*w == 0x0000)
        return p + 2;
    if (*w == 0xFFFF)
        return p + 4;
    std::wstring text;
    while (*w != 0)
        text.push_back((wchar_t)*w++);
    if (pText != NULL)
        *pText = text;
    return (const BYTE*)(w + 1);
}

} // namespace

LPCDLGTEMPLATE ZvOleStripDlgTemplate(LPCDLGTEMPLATE lpTemplate, CWnd* pDlg)
{
    const BYTE* base = (const BYTE*)lpTemplate;
    const WORD* w = (const WORD*)base;
    bool bEx = w[0] == 1 && w[1] == 0xFFFF;
    DWORD style;
    WORD nItems;
    const BYTE* p;
    if (bEx)
    {
        style = *(const DWORD*)(base + 12);
        nItems = *(const WORD*)(base + 16);
        p = base + 26;
    }
    else
    {
        style = lpTemplate->style;
        nItems = lpTemplate->cdit;
        p = base + 18;
    }
    p = SkipSzOrOrd(p, NULL); // menu
    p = SkipSzOrOrd(p, NULL); // class
    p = SkipSzOrOrd(p, NULL); // title
    if (style & DS_SETFONT)
    {
        p += bEx ? 6 : 2; // size (and weight, italic, charset)
        p = SkipSzOrOrd(p, NULL);
    }
    size_t headerSize = p - base;
    size_t countOffset = bEx ? 16 : 8;

    std::unique_ptr<Pending> pending(new Pending);
    pending->pDlg = pDlg;
    pending->bytes.assign(base, base + headerSize);
    WORD nKept = 0;
    for (WORD i = 0; i < nItems; i++)
    {
        const BYTE* start = Align4(p, base);
        OleItem item = {};
        const BYTE* q = start;
        if (bEx)
        {
            item.style = *(const DWORD*)(q + 8);
            memcpy(&item.x, q + 12, 8);
            item.id = *(const DWORD*)(q + 20);
            q += 24;
        }
        else
        {
            item.style = *(const DWORD*)q;
            memcpy(&item.x, q + 8, 8);
            item.id = *(const WORD*)(q + 16);
            q += 18;
        }
        std::wstring cls;
        q = SkipSzOrOrd(q, &cls);
        q = SkipSzOrOrd(q, &item.text);
        // Creation data: a byte count, then the bytes (as the dialog manager reads it).
        WORD extra = *(const WORD*)q;
        q += 2 + extra;
        p = q;
        if (!cls.empty() && cls[0] == L'{' && SUCCEEDED(::CLSIDFromString((LPOLESTR)cls.c_str(), &item.clsid)))
        {
            pending->items.push_back(item);
            continue;
        }
        while (pending->bytes.size() % 4 != 0)
            pending->bytes.push_back(0);
        pending->bytes.insert(pending->bytes.end(), start, q);
        nKept++;
    }
    if (pending->items.empty())
        return NULL;
    memcpy(pending->bytes.data() + countOffset, &nKept, sizeof(WORD));
    // The dialog manager reads DWORD-aligned items from an aligned start.
    LPCDLGTEMPLATE lpStripped = (LPCDLGTEMPLATE)pending->bytes.data();
    PendingStack().push_back(std::move(pending));
    return lpStripped;
}

void ZvOleCreateDlgControls(CWnd* pDlg)
{
    auto& stack = PendingStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
    {
        Pending& pending = **it;
        if (pending.pDlg != pDlg)
            continue;
        pending.pDlg = NULL; // created once
        COleControlContainer* pCont = COleControlContainer::ForWindow(pDlg->m_hWnd, TRUE);
        for (const OleItem& item : pending.items)
        {
            CRect rc(item.x, item.y, item.x + item.cx, item.y + item.cy);
            ::MapDialogRect(pDlg->m_hWnd, &rc);
            COleControlSite* pSite = pCont->CreateSite();
            if (FAILED(pSite->CreateControl(item.clsid, item.text.empty() ? NULL : item.text.c_str(),
                                            item.style | WS_CHILD, rc, item.id)))
                pCont->RemoveSite(pSite); // as the dialog manager does with a bad control: left out
        }
        return;
    }
}

void ZvOleEndDlgTemplate(LPCDLGTEMPLATE lpStripped)
{
    auto& stack = PendingStack();
    for (size_t i = stack.size(); i-- > 0;)
    {
        if ((LPCDLGTEMPLATE)stack[i]->bytes.data() == lpStripped)
        {
            stack.erase(stack.begin() + i);
            return;
        }
    }
}
