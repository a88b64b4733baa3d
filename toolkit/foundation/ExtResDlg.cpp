/*
 * Creates dialogs from templates that are adjusted in memory first. Modeless creation and the
 * modal run both end in CreateFromTemplate, which asks the managers for a template, swaps fonts
 * and adds right-to-left layout before the window is made. Creation in turn runs OnInitDialog,
 * which fills list and combo boxes from the data stored under the name that Remember kept, so the
 * name has to be set before creation. The sheet font comes from a shared cache, and a bridge keeps
 * each dialog registered with the paint manager for its lifetime.
 */
#include "ExtResDlg.h"
#include "ExtLocalStatic.h"

#include <afxpriv.h>

#include "PaintManager.h"
#include "ResourceManager.h"

// ---------------------------------------------------------------------------
// Paint-manager link

CExtWndPmBridge::CExtWndPmBridge(CWnd* owner) : m_pOwner(owner)
{
    RegisterWithPaintManager();
}

CExtWndPmBridge::~CExtWndPmBridge()
{
    UnregisterFromPaintManager();
}

void CExtWndPmBridge::RegisterWithPaintManager()
{
    g_PaintManagerHolder.RegisterBridge(this);
}

void CExtWndPmBridge::UnregisterFromPaintManager()
{
    // After the toolkit's teardown there is no holder to leave.
    if (CExtPaintManager::CExtPaintManagerAutoPtr* holder = g_PaintManagerHolderSlot.Peek())
        holder->UnregisterBridge(this);
}

HWND CExtWndPmBridge::GetBridgedHwnd()
{
    // The bridge is registered from construction on, when the owner has no window yet; the answer
    // is null until then.
    return m_pOwner->GetSafeHwnd();
}

CExtPaintManager* CExtWndPmBridge::GetPaintManager()
{
    return g_PaintManagerHolder.GetPaintManager();
}

// ---------------------------------------------------------------------------
// Resources and fonts

const void* ExtFindResourceData(LPCTSTR name, LPCTSTR type, HINSTANCE* module, DWORD* size)
{
    if (name == NULL)
        return NULL;
    HRSRC hRsrc = NULL;
    HINSTANCE hInst = g_ResourceManagerHolder->FindResource(type, name, NULL, &hRsrc);
    if (hInst == NULL || hRsrc == NULL)
        return NULL;
    HGLOBAL hRes = ::LoadResource(hInst, hRsrc);
    const void* p = hRes != NULL ? ::LockResource(hRes) : NULL;
    // module and size are written only on success, so callers preset them.
    if (p != NULL && module != NULL)
        *module = hInst;
    if (p != NULL && size != NULL)
        *size = ::SizeofResource(hInst, hRsrc);
    return p;
}

namespace
{
// known says that a read was tried, not that it succeeded, so a failed read is not repeated; size
// stays -1 when no font was found.
struct SheetFont
{
    bool known = false;
    CString face;
    int size = -1;
};
// Made at the first dialog, so a program that shows none keeps no cache.
SheetFont& SheetFontCache()
{
    static CExtLocalStatic<SheetFont> s_cache("property-sheet font cache");
    return s_cache.Get();
}

void ReadSheetFont(bool wizard)
{
    SheetFont& sheetFont = SheetFontCache();
    sheetFont.known = true;
    // The common controls are loaded by every program that shows a sheet.
    HMODULE comctl = ::GetModuleHandle(_T("comctl32.dll"));
    if (comctl == NULL)
        return;
    WORD language = g_ResourceManagerHolder->GetFallbackLanguage();
    LPCTSTR name = MAKEINTRESOURCE(wizard ? 1020 : 1006);
    HRSRC hRsrc = ::FindResourceEx(comctl, RT_DIALOG, name, language);
    if (hRsrc == NULL)
        hRsrc = ::FindResource(comctl, name, RT_DIALOG);
    HGLOBAL hRes = hRsrc != NULL ? ::LoadResource(comctl, hRsrc) : NULL;
    const DLGTEMPLATE* t = hRes != NULL ? (const DLGTEMPLATE*)::LockResource(hRes) : NULL;
    WORD size = 0;
    if (t != NULL && ExtDlgTemplate::GetFont(t, sheetFont.face, size))
        sheetFont.size = size;
}
} // namespace

// The result tells whether face and size can be used: without a font the size -1 comes out as
// 65535.
bool GetPropertySheetFont(bool wizard, CString& face, WORD& pointSize)
{
    const SheetFont& sheetFont = SheetFontCache();
    if (!sheetFont.known)
        ReadSheetFont(wizard);
    face = sheetFont.face;
    pointSize = (WORD)sheetFont.size;
    return sheetFont.size != -1;
}

// A null face empties the cache, and the next query reads the common controls again; any other
// face is taken as known and stops that read.
void ExtSetPropertySheetFontForTest(LPCTSTR face, WORD pointSize)
{
    SheetFont& sheetFont = SheetFontCache();
    sheetFont = SheetFont();
    if (face == NULL)
        return;
    sheetFont.known = true;
    sheetFont.face = face;
    sheetFont.size = pointSize;
}

// Only a default face in the sheet font's own size is replaced. With a sheet size of 8, MS Shell
// Dlg at 8 gets the sheet's face, while at 9 the template is copied unchanged. Either way the
// result goes into out.
bool ExtAdjustDialogFont(const DLGTEMPLATE* t, LPCTSTR sheetFace, WORD sheetSize, CExtDlgTemplateCopy& out)
{
    CString face;
    WORD size = 0;
    if (sheetFace != NULL && ExtDlgTemplate::GetFont(t, face, size) && size == sheetSize &&
        (face == _T("MS Sans Serif") || face == _T("MS Shell Dlg")))
        return ExtDlgTemplate::CopyWithFont(t, sheetFace, sheetSize, out);
    return ExtDlgTemplate::Copy(t, out);
}

// The class library's rule: a template without a font, or with an old
// default face on a double-byte system, gets the system's GUI font.
static bool NeedsSystemFont(const DLGTEMPLATE* t, WORD& size)
{
    CString face;
    // A size of 0 asks CopyWithSystemFont to work it out from the stock font.
    size = 0;
    if (!ExtDlgTemplate::GetFont(t, face, size))
        return true;
    if (!::GetSystemMetrics(SM_DBCSENABLED))
        return false;
    if (face != _T("MS Shell Dlg") && face != _T("MS Sans Serif") && face != _T("Helv"))
        return false;
    // Size 8 counts as unset and follows the system; a size such as 10 is kept and only the face
    // changes.
    if (size == 8)
        size = 0;
    return true;
}

static bool CopyWithSystemFont(const DLGTEMPLATE* t, WORD size, CExtDlgTemplateCopy& out)
{
    LOGFONT lf;
    if (!::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf))
        return false;
    if (size == 0)
    {
        HDC hdc = ::GetDC(NULL);
        int dpi = hdc != NULL ? ::GetDeviceCaps(hdc, LOGPIXELSY) : 96;
        if (hdc != NULL)
            ::ReleaseDC(NULL, hdc);
        // Turns the font's pixel height into points: a height of -11 at 96 dpi gives 11 * 72 / 96
        // = 8.25, rounded to 8.
        size = (WORD)MulDiv(lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight, 72, dpi);
        if (size == 0)
            size = 8;
    }
    return ExtDlgTemplate::CopyWithFont(t, lf.lfFaceName, size, out);
}

// ---------------------------------------------------------------------------
// CExtResDlg

IMPLEMENT_DYNCREATE(CExtResDlg, CDialog)

BEGIN_MESSAGE_MAP(CExtResDlg, CDialog)
    ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CExtResDlg::CExtResDlg() : CExtWndPmBridge(this), m_lpszRemembered(NULL) {}

CExtResDlg::CExtResDlg(UINT nIDTemplate, CWnd* pParentWnd)
    : CDialog(nIDTemplate, pParentWnd), CExtWndPmBridge(this), m_lpszRemembered(NULL)
{
}

CExtResDlg::~CExtResDlg() {}

// Text names are copied, because OnInitDialog looks the name up again later and the caller's
// buffer may be gone by then. A numeric id lives in the pointer itself and needs no copy.
// m_lpszRemembered points into m_strRemembered, so the two must change together.
void CExtResDlg::Remember(LPCTSTR lpszTemplateName)
{
    if (lpszTemplateName == NULL || IS_INTRESOURCE(lpszTemplateName))
    {
        m_lpszRemembered = lpszTemplateName;
        m_strRemembered.Empty();
        return;
    }
    m_strRemembered = lpszTemplateName;
    m_lpszRemembered = m_strRemembered;
}

BOOL CExtResDlg::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
}

BOOL CExtResDlg::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    Remember(lpszTemplateName);
    m_lpszTemplateName = m_lpszRemembered;
    if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0)
        m_nIDHelp = LOWORD((UINT_PTR)lpszTemplateName);
    HINSTANCE hInst = NULL;
    const void* t = ExtFindResourceData(m_lpszRemembered, RT_DIALOG, &hInst);
    if (t == NULL)
        return FALSE;
    return CreateFromTemplate((LPCDLGTEMPLATE)t, pParentWnd, hInst, NULL);
}

BOOL CExtResDlg::CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd)
{
    if (hDialogTemplate == NULL)
        return FALSE;
    LPCDLGTEMPLATE t = (LPCDLGTEMPLATE)::GlobalLock(hDialogTemplate);
    BOOL result = CreateFromTemplate(t, pParentWnd, NULL, NULL);
    ::GlobalUnlock(hDialogTemplate);
    return result;
}

BOOL CExtResDlg::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit)
{
    return CreateFromTemplate(lpDialogTemplate, pParentWnd, NULL, lpDialogInit);
}

// The one way these dialogs are made. t may point at a template owned elsewhere, at m_adjusted or
// at the local systemFont; only the last two are copies that may be written to.
BOOL CExtResDlg::CreateFromTemplate(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst,
                                    void* lpDialogInit)
{
    if (lpDialogTemplate == NULL)
        return FALSE;
    const DLGTEMPLATE* t = AdjustDialogTemplate(lpDialogTemplate);
    if (t == NULL)
        t = lpDialogTemplate;
    if (pParentWnd == NULL)
        pParentWnd = AfxGetMainWnd();
    if (hInst == NULL)
        hInst = AfxGetInstanceHandle();
    // Stored before creation, because OnInitDialog runs inside CreateDlgIndirect and reads it.
    m_lpDialogInit = lpDialogInit;

    CExtDlgTemplateCopy systemFont;
    WORD size = 0;
    // Comes after the adjustment, so it judges the face the dialog would otherwise get.
    if (NeedsSystemFont(t, size) && CopyWithSystemFont(t, size, systemFont))
        t = systemFont.Get();
    if (IsMirroringWanted() && g_ResourceManagerHolder->IsRightToLeft() == 1)
    {
        // The layout bit goes into a copy we own, never into the resource.
        if (t != m_adjusted.Get() && t != systemFont.Get())
        {
            ExtDlgTemplate::Copy(t, m_adjusted);
            t = m_adjusted.Get();
        }
        if (t != NULL)
            ExtDlgTemplate::SetExStyle((DLGTEMPLATE*)t, ExtDlgTemplate::GetExStyle(t) | WS_EX_LAYOUTRTL);
    }
    if (t == NULL)
        return FALSE;
    return CreateDlgIndirect(t, pParentWnd, hInst);
}

// Sources in order of rank: the resource manager's template, the paint manager's reserved handle
// used as a template pointer, then a copy in m_adjusted, with the sheet font where it fits. If the
// copy fails the original is returned.
const DLGTEMPLATE* CExtResDlg::AdjustDialogTemplate(const DLGTEMPLATE* dialogTemplate)
{
    if (const DLGTEMPLATE* t = g_ResourceManagerHolder->ProvideDialogTemplate(dialogTemplate, this, false))
        return t;
    if (HANDLE h = g_PaintManagerHolder->GetReservedHandle(dialogTemplate, this, false))
        return (const DLGTEMPLATE*)h;
    CString face;
    WORD size = 0;
    bool known = GetPropertySheetFont(false, face, size);
    if (!ExtAdjustDialogFont(dialogTemplate, known ? (LPCTSTR)face : NULL, size, m_adjusted))
        return dialogTemplate;
    return m_adjusted.Get();
}

INT_PTR CExtResDlg::DoModal()
{
    Remember(m_lpszTemplateName);
    return RunModalDialog();
}

// Runs the dialog as a modeless window inside its own message loop, so the adjusted template is
// used here as well. Without a template the result is -1 and the parent is untouched.
INT_PTR CExtResDlg::RunModalDialog()
{
    LPCDLGTEMPLATE t = m_lpDialogTemplate;
    HINSTANCE hInst = NULL;
    bool locked = false;
    if (m_lpszRemembered != NULL)
        t = (LPCDLGTEMPLATE)ExtFindResourceData(m_lpszRemembered, RT_DIALOG, &hInst);
    else if (m_hDialogTemplate != NULL)
    {
        t = (LPCDLGTEMPLATE)::GlobalLock(m_hDialogTemplate);
        locked = true;
    }
    if (t == NULL)
        return -1;

    HWND hWndParent = PreModal();
    bool enableParent = false;
    // Only a parent that is enabled now is disabled, so one that was already disabled stays so at
    // the end.
    if (hWndParent != NULL && hWndParent != ::GetDesktopWindow() && ::IsWindowEnabled(hWndParent))
    {
        ::EnableWindow(hWndParent, FALSE);
        enableParent = true;
    }
    HWND hWndDlg = NULL;
    try
    {
        if (CreateFromTemplate(t, CWnd::FromHandle(hWndParent), hInst, m_lpDialogInit) && m_hWnd != NULL)
        {
            hWndDlg = m_hWnd;
            // EndDialog called while initialising clears this flag, and the loop is then skipped.
            if (m_nFlags & WF_CONTINUEMODAL)
            {
                DWORD flags = MLF_SHOWONIDLE;
                if (GetStyle() & DS_NOIDLEMSG)
                    flags |= MLF_NOIDLEMSG;
                RunModalLoop(flags);
            }
            if (m_hWnd != NULL)
                SetWindowPos(NULL, 0, 0, 0, 0,
                             SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
        }
    }
    catch (CException* e)
    {
        e->Delete();
        m_nModalResult = -1;
    }
    if (locked)
        ::GlobalUnlock(m_hDialogTemplate);
    // The parent is enabled before the dialog is destroyed; otherwise the system would activate
    // some other window.
    if (enableParent)
        ::EnableWindow(hWndParent, TRUE);
    if (hWndParent != NULL && hWndDlg != NULL && ::GetActiveWindow() == hWndDlg)
        ::SetActiveWindow(hWndParent);
    DestroyWindow();
    PostModal();
    return m_nModalResult;
}

// Each record is a 2-byte control id, a 2-byte code, a 4-byte length and the text; id 0 ends the
// list. The text "One" with its zero has length 4, so pos goes from 0 to 8 and then to 12. Null
// data counts as success.
BOOL ExtExecuteDlgInitData(CWnd* wnd, const void* data, DWORD size)
{
    if (data == NULL)
        return TRUE;
    // A copy with a closing record: a block without one cannot run past its end.
    std::vector<BYTE> bytes((const BYTE*)data, (const BYTE*)data + size);
    bytes.resize(bytes.size() + 2, 0);
    BOOL ok = TRUE;
    size_t pos = 0;
    while (ok && pos + 2 <= bytes.size())
    {
        WORD id;
        memcpy(&id, &bytes[pos], 2);
        if (id == 0)
            break;
        // Measured against size, not the padded buffer. It also ensures that pos is at most size
        // below, so size - pos cannot wrap around.
        if (pos + 8 > size)
            return FALSE;
        WORD code;
        DWORD length;
        memcpy(&code, &bytes[pos + 2], 2);
        memcpy(&length, &bytes[pos + 4], 4);
        pos += 8;
        if (length > size - pos)
            return FALSE;
        // 8-bit text of the thread's code page, with or without its zero.
        CStringA narrow((const char*)&bytes[pos],
                        (int)(length != 0 && bytes[pos + length - 1] == 0 ? length - 1 : length));
        CString text(narrow);
        // The stored codes are translated, not sent as messages. A record with another code is
        // passed over without an error.
        if (code == 0x0401 || code == 0x0403)
        {
            UINT msg = code == 0x0401 ? LB_ADDSTRING : CB_ADDSTRING;
            ok = ::SendDlgItemMessage(wnd->m_hWnd, id, msg, 0, (LPARAM)(LPCTSTR)text) != -1;
        }
        else if (code == 0x1234)
        {
            COMBOBOXEXITEM item = {};
            item.mask = CBEIF_TEXT;
            item.iItem = -1;
            item.pszText = (LPTSTR)(LPCTSTR)text;
            ok = ::SendDlgItemMessage(wnd->m_hWnd, id, CBEM_INSERTITEM, 0, (LPARAM)&item) != -1;
        }
        pos += length;
    }
    if (ok)
        wnd->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, FALSE, FALSE);
    return ok;
}

// With a remembered name the data is run here, from the module the resource manager finds. Without
// one, m_lpDialogInit stays set and is left to the library's initialisation.
BOOL CExtResDlg::OnInitDialog()
{
    if (m_lpszRemembered != NULL)
    {
        DWORD size = 0;
        if (const void* data = ExtFindResourceData(m_lpszRemembered, MAKEINTRESOURCE(240), NULL, &size))
        {
            if (!ExtExecuteDlgInitData(this, data, size))
            {
                EndDialog(-1);
                return FALSE;
            }
        }
    }
    // The library's initialisation must not run the data again from the
    // plain module.
    void* init = m_lpDialogInit;
    LPCTSTR name = m_lpszTemplateName;
    if (m_lpszRemembered != NULL)
        m_lpDialogInit = NULL;
    m_lpszTemplateName = NULL;
    BOOL result = CDialog::OnInitDialog();
    m_lpDialogInit = init;
    m_lpszTemplateName = name;
    return result;
}

LPCTSTR CExtResDlg::GetKindText() const
{
    return NULL;
}

// False keeps CreateFromTemplate from setting WS_EX_LAYOUTRTL, whatever direction the resource
// manager reports.
bool CExtResDlg::IsMirroringWanted() const
{
    return false;
}

void CExtResDlg::OnActivate(UINT, CWnd*, BOOL) {}

// Acts only on a live popup dialog with a parent or owner. SWP_FRAMECHANGED with no move or size
// makes the system recalculate the non-client area before the redraw.
void CExtResDlg::OnPaintManagerChanged(CExtPaintManager* pm)
{
    (void)pm;
    HWND h = GetSafeHwnd();
    if (h == NULL || !::IsWindow(h) || ::GetParent(h) == NULL || (GetStyle() & WS_POPUP) == 0)
        return;
    ::SetWindowPos(h, NULL, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ::RedrawWindow(h, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}
