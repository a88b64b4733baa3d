// The document wrapper: main elements, design mode, editing commands, the
// selection, table commands at the caret, font size in pixels, the embedded
// style sheet and loading through a read-only stream.
#include "HtmlEditDom.h"
#include "HtmlEditConv.h"

#include <algorithm>

using namespace zvdom;
using cHtmlDocument = HtmlEditDom::cHtmlDocument;
using cHtmlElement = HtmlEditDom::cHtmlElement;
using cHtmlTableCell = HtmlEditDom::cHtmlTableCell;

namespace
{

// FONT is left out on purpose of the lookup: the font size methods skip these tags upwards to
// reach the FONT element around them.
const wchar_t kInlineTags[] = L"<A><B><U><I><EM><STRONG><NOBR>";

} // namespace

// No interface is handed out, and the out pointer is cleared as COM expects on failure.
HRESULT HtmlEditDom::cStreamReader::QueryInterface(REFIID, void** out)
{
    if (out)
        *out = nullptr;
    return E_NOINTERFACE;
}

void HtmlEditDom::cStreamReader::SetText(const CString& text)
{
    delete[] m_buffer;
    // One unit takes at most 8 bytes, as in "&#x20AC;", and one byte is for the closing zero: 3
    // units need 25. The variable goes in as the capacity and comes back as the size that Read
    // serves.
    int units = text.GetLength(), bytes = units * 8 + 1;
    m_buffer = new char[bytes];
    EncodeAscii(text, &units, m_buffer, &bytes);
    m_size = bytes;
    m_pos = 0;
}

// Hands out the text piece by piece. With 5000 bytes and requests of 4096, the calls give 4096,
// then 904, both with S_OK, and then S_FALSE with a count of 0. A short read is therefore not yet
// the end.
HRESULT HtmlEditDom::cStreamReader::Read(void* buffer, ULONG wanted, ULONG* read)
{
    if (read)
        *read = 0;
    if (!buffer)
        return E_POINTER;
    // A zero-size buffer gets nothing written.
    if (wanted > 0)
        *static_cast<char*>(buffer) = 0;
    LONG remaining = m_size - m_pos;
    if (remaining <= 0)
        return S_FALSE;
    // Compared as unsigned, so a request above the range of LONG is cut to the remaining bytes
    // instead of turning negative.
    LONG n = wanted < static_cast<ULONG>(remaining) ? static_cast<LONG>(wanted) : remaining;
    if (n <= 0)
    {
        m_pos = 0; // a request for nothing rewinds
        return S_FALSE;
    }
    memcpy(buffer, m_buffer + m_pos, n);
    if (read)
        *read = static_cast<ULONG>(n);
    m_pos += n;
    return S_OK;
}

// Also serves Detach: a null document drops the owner and the root node too. The cached font size
// belongs to the previous document and is discarded.
void cHtmlDocument::Attach(Document* doc, HtmlEditOwner* owner)
{
    m_doc = doc;
    m_owner = doc ? owner : nullptr;
    m_node = doc ? doc->HtmlElement() : nullptr;
    m_defaultFontPx = -1;
    // A save as run with the dialog asks the user for the file.
    if (doc)
        doc->SetSavePrompt([](std::wstring& path) { return cMisc::PromptSavePath(path); });
}

int cHtmlDocument::GetElementsByTagName(const CString& tag, HtmlEditDom::cHtmlCollection& out) const
{
    out = m_doc ? m_doc->getElementsByTagName(TextToModel(tag)) : HtmlEditDom::cHtmlCollection();
    return static_cast<int>(out.size());
}

namespace
{

cHtmlElement FirstOf(const cHtmlDocument& d, const wchar_t* tag)
{
    HtmlEditDom::cHtmlCollection c;
    d.GetElementsByTagName(tag, c);
    return cHtmlElement::GetCollectionItem(c, 0);
}

} // namespace

cHtmlElement cHtmlDocument::GetHtmlElement() const
{
    return FirstOf(*this, L"HTML");
}

cHtmlElement cHtmlDocument::GetHead() const
{
    return FirstOf(*this, L"HEAD");
}

// Can change the document even when create is false, because an empty body is given a DIV. The
// result is still an empty wrapper if there is no HTML element to add a body to.
cHtmlElement cHtmlDocument::GetBody(bool create)
{
    cHtmlElement body = FirstOf(*this, L"BODY");
    if (!body.Valid() && create)
        body = GetHtmlElement().AppendNewChild(L"BODY");
    if (body.Valid() && body.IsInnerHtmlEmpty())
        body.SetInnerHtml(L"<DIV></DIV>");
    return body;
}

CString cHtmlDocument::GetHtml() const
{
    return GetHtmlElement().GetOuterHtml();
}

cHtmlElement cHtmlDocument::GetElementById(const CString& id) const
{
    return m_doc ? cHtmlElement(m_doc->GetElementById(TextToModel(id))) : cHtmlElement();
}

CString cHtmlDocument::GetTitle() const
{
    return m_doc ? ModelToText(m_doc->Title()) : CString();
}

CString cHtmlDocument::GetUrl() const
{
    return m_doc ? ModelToText(m_doc->Url()) : CString();
}

bool cHtmlDocument::IsDirty() const
{
    return m_doc && m_doc->IsDirty();
}

bool cHtmlDocument::SetDesignMode(bool on)
{
    if (!m_doc)
        return false;
    m_doc->SetDesignMode(on ? L"On" : L"Off");
    return true;
}

bool cHtmlDocument::GetDesignMode() const
{
    return m_doc && EqualNoCase(m_doc->DesignMode(), L"On");
}

bool cHtmlDocument::ExecCommand(int command, const VARIANT& value, bool showUi)
{
    // The pixel size is this class's own command and does not reach the model under this number.
    // SetFontSizePx calls back into this method with kFontSizeCmd, so the recursion ends after one
    // step.
    if (command == kFontSizePxCmd)
        return value.vt == VT_I4 && SetFontSizePx(value.lVal);
    if (!m_doc)
        return false;
    const std::wstring text = TextToModel(VariantToString(value));
    return m_doc->Exec(command, showUi ? ExecDoDefault : ExecDontPromptUser, &text, nullptr);
}

// The caller must pass an initialised VARIANT, as it is cleared before being filled. On failure it
// is left untouched. A value that is neither number nor bool leaves it empty, with true as the
// result.
bool cHtmlDocument::QueryValue(int command, VARIANT& out)
{
    if (command == kFontSizePxCmd)
    {
        VariantClear(&out);
        out.vt = VT_I4;
        out.lVal = GetFontSizePx();
        return true;
    }
    CommandValue value;
    if (!m_doc || !m_doc->Exec(command, ExecDoDefault, nullptr, &value))
        return false;
    VariantClear(&out);
    if (value.kind == CommandValue::Int)
    {
        out.vt = VT_I4;
        out.lVal = value.number;
    }
    else if (value.kind == CommandValue::Bool)
    {
        out.vt = VT_BOOL;
        out.boolVal = value.number ? VARIANT_TRUE : VARIANT_FALSE;
    }
    return true;
}

int cHtmlDocument::QueryStatus(int command) const
{
    return m_doc ? m_doc->QueryStatus(command) : 0;
}

// For selected controls the first one is the answer. For text it is the element around the range;
// a bare caret, whose range has no text, counts only with caretIsEnough.
cHtmlElement cHtmlDocument::GetSelection(bool caretIsEnough) const
{
    if (!m_doc)
        return cHtmlElement();
    const Selection& sel = m_doc->Sel();
    if (sel.type == Selection::Control)
        return cHtmlElement(sel.controls.empty() ? nullptr : sel.controls.front());
    if (sel.type != Selection::Text || (!caretIsEnough && m_doc->RangeText().empty()))
        return cHtmlElement();
    return cHtmlElement(m_doc->RangeParent());
}

bool cHtmlDocument::PasteHtml(const CString& html)
{
    if (!m_doc || m_doc->Sel().type == Selection::None)
        return false;
    Selection& sel = m_doc->Sel();
    if (sel.type == Selection::Control)
    {
        // The new range is a caret where the first control stood.
        NodePtr first = sel.controls.empty() ? nullptr : sel.controls.front();
        // Parent and index are read before the removal, since a removed node no longer has them.
        NodePtr parent = first ? first->Parent() : nullptr;
        int at = first ? first->IndexInParent() : 0;
        // The loop runs over a copy, so changes to the selection during the removals cannot
        // disturb it.
        for (auto& c : std::vector<NodePtr>(sel.controls))
            c->removeNode(true);
        if (!parent)
            return false;
        m_doc->SelectCaret(parent);
        // Both ends get the same index, which makes an empty range at the old place of the first
        // control.
        m_doc->Sel().first = m_doc->Sel().end = at;
    }
    return m_doc->pasteHTML(TextToModel(html));
}

// Needs a text selection with content. A DIV enclosing the range is taken off first, so that
// prefix and suffix go directly around what it held.
bool cHtmlDocument::SurroundSelection(const CString& prefix, const CString& suffix)
{
    if (!m_doc || m_doc->Sel().type != Selection::Text)
        return false;
    CString html = ModelToText(m_doc->RangeHtml());
    return !html.IsEmpty() && PasteHtml(prefix + RemoveEnclosingTag(html, L"Div") + suffix);
}

bool cHtmlDocument::InsertTable(int rows, int columns)
{
    if (rows == 0 || columns == 0)
        return false;
    CString html = L"<TABLE border=1 cellpadding=3>";
    for (int r = 0; r < rows; ++r)
    {
        html += L"<TR>";
        // Each cell starts with a DIV holding a blank, so no cell is empty; 2 rows and 3 columns
        // give six of them.
        for (int c = 0; c < columns; ++c)
            html += L"<TD><DIV>&nbsp;</DIV></TD>";
        html += L"</TR>";
    }
    return PasteHtml(html + L"</TABLE>");
}

bool cHtmlDocument::InsertImage(const CString& address)
{
    CString html;
    html.Format(L"<img src=\"%s\" border=0 hspace=3 vspace=3>", static_cast<LPCWSTR>(address));
    return PasteHtml(html);
}

// Tells the user the reason whenever it returns an empty cell, so callers just test Valid and stay
// silent.
cHtmlTableCell cHtmlDocument::GetSelectedCell()
{
    cHtmlElement e = GetSelection(true);
    CString tag = e.GetTagName();
    // If the element around the selection is a row, table body or table, the selection reaches
    // beyond one cell.
    if (tag == L"TR" || tag == L"TBODY" || tag == L"TABLE")
    {
        ShowMessage(L"A selection spanning over multiple cells is not allowed.", L"Error", MB_OK | MB_ICONERROR);
        return cHtmlTableCell();
    }
    cHtmlTableCell cell(e.FindParent(L"TD"));
    if (!cell.Valid())
        ShowMessage(L"Please set the cursor into a table cell!", L"Error", MB_OK | MB_ICONERROR);
    return cell;
}

void cHtmlDocument::InsertColumn(bool toTheRight)
{
    cHtmlTableCell cell = GetSelectedCell();
    // The column span counts: for a cell at column 1 spanning 2, the new column goes in at 1 on
    // the left or at 3 on the right.
    if (cell.Valid())
        cell.GetTable().InsertColumn(cell.GetColumn() + (toTheRight ? cell.GetColSpan() : 0));
}

void cHtmlDocument::InsertRow(bool below)
{
    cHtmlTableCell cell = GetSelectedCell();
    if (cell.Valid())
        cell.GetTable().InsertRow(cell.GetRowIndex() + (below ? 1 : 0), -1);
}

// Works in whole numbers: "12pt" gives 16, "10pt" gives 13, and "1.5in" gives 96 because the
// fraction is not read. A text that does not start with a number gives 0, which callers treat as
// no size. Unlisted units are taken as pixels.
int cHtmlDocument::CssSizeToPx(const CString& text)
{
    int n = _wtoi(text);
    if (n == 0)
        return 0;
    CString unit = text.Mid(1);
    if (unit.Find(L"pt") >= 0)
        return n * 4 / 3;
    if (unit.Find(L"mm") >= 0)
        return n * 38 / 10;
    if (unit.Find(L"cm") >= 0)
        return n * 38;
    if (unit.Find(L"pc") >= 0)
        return n * 16;
    if (unit.Find(L"in") >= 0)
        return n * 96;
    return n;
}

// The result is cached, and a value below 4 means not yet known. A missing or smaller BODY size is
// replaced by 16. Asking can change the document, because GetStyleSheet adds a STYLE element when
// there is none.
int cHtmlDocument::GetDefaultFontSizePx()
{
    if (m_defaultFontPx < 4)
    {
        m_defaultFontPx = CssSizeToPx(GetStyleSheet().GetRule(L"BODY").GetProperty(5));
        if (m_defaultFontPx < 4)
            m_defaultFontPx = 16;
    }
    return m_defaultFontPx;
}

// Climbs from the selection through FONT elements, skipping inline tags between them. A pixel size
// in the style wins over the Size attribute, where 3 means 16 pixels. A FONT with neither passes
// the question to its parent; the first other element, such as a DIV, ends the climb with the
// default.
int cHtmlDocument::GetFontSizePx()
{
    static const int kSizes[] = {10, 14, 16, 18, 24, 32, 48};
    cHtmlElement e = GetSelection(true);
    for (;;)
    {
        e = e.SkipParents(kInlineTags);
        if (!e.Valid() || e.GetTagName() != L"FONT")
            return GetDefaultFontSizePx();
        int px = CssSizeToPx(e.GetStyle().GetProperty(5));
        if (px != 0)
            return px;
        int size = _wtoi(e.GetAttribute(L"Size"));
        if (size >= 1 && size <= 7)
            return kSizes[size - 1];
        e = e.GetParent();
    }
}

// The model's own command knows sizes 1 to 7 and not pixels. Size 7 is applied first to have the
// model create FONT elements around the selection; ApplyFontSizePx then replaces their Size with
// the pixel size.
bool cHtmlDocument::SetFontSizePx(int px)
{
    VARIANT seven;
    VariantInit(&seven);
    seven.vt = VT_BSTR;
    seven.bstrVal = SysAllocString(L"7");
    bool ok = ExecCommand(kFontSizeCmd, seven, true);
    // Frees the string before the result is looked at, so the early return does not leak it.
    VariantClear(&seven);
    if (!ok)
        return false;
    cHtmlElement e = GetSelection(true).SkipParents(kInlineTags);
    if (!e.Valid())
        return false;
    CString text;
    text.Format(L"%upx", static_cast<unsigned>(px));
    ApplyFontSizePx(e, text);
    return true;
}

// Goes through the element and everything below it. A FONT without a Size attribute is left alone
// and so keeps a pixel size set earlier.
void cHtmlDocument::ApplyFontSizePx(const cHtmlElement& e, const CString& text)
{
    cHtmlElement el = e;
    if (el.GetTagName() == L"FONT" && !el.GetAttribute(L"Size").IsEmpty())
    {
        el.RemoveAttribute(L"Size");
        el.GetStyle().SetProperty(5, text);
    }
    HtmlEditDom::cHtmlCollection children;
    int n = el.GetChildren(children);
    for (int i = 0; i < n; ++i)
        ApplyFontSizePx(cHtmlElement::GetCollectionItem(children, i), text);
}

HtmlEditDom::cHtmlStyleSheet cHtmlDocument::GetStyleSheet()
{
    // The first pass looks for an embedded sheet, one without an address; linked sheets are
    // skipped. If none is found a STYLE element is added, and the second pass picks it up. Without
    // a head the result is empty.
    for (int pass = 0; pass < 2 && m_doc; ++pass)
    {
        for (auto& sheet : m_doc->StyleSheets())
            if (sheet.Href().empty())
                return cHtmlStyleSheet(sheet.Owner());
        cHtmlElement head = GetHead();
        if (!head.Valid())
            break;
        head.AppendNewChild(L"STYLE");
    }
    return cHtmlStyleSheet();
}

bool cHtmlDocument::SetStyleSheetProperty(const CString& selector, int index, const CString& text)
{
    // The change may concern the BODY font size, so the cached default is read again next time.
    m_defaultFontPx = -1;
    cHtmlStyleSheet sheet = GetStyleSheet();
    return sheet.Valid() && sheet.SetProperty(selector, index, text);
}

// The text goes to the model as 7-bit bytes, with other characters as numeric references: U+00E9
// arrives as "&#x00E9;".
bool cHtmlDocument::LoadHtml(const CString& html)
{
    bool ok = false;
    if (m_doc)
    {
        cStreamReader reader;
        reader.SetText(html);
        std::string bytes;
        char chunk[4096];
        ULONG got = 0;
        while (reader.Read(chunk, sizeof(chunk), &got) == S_OK)
            bytes.append(chunk, got);
        m_doc->Load(bytes);
        // Loading builds a new tree, so the root node kept from before has to be replaced.
        m_node = m_doc->HtmlElement();
        ok = true;
    }
    // The cleanup runs even after a failed load.
    if (m_owner)
        m_owner->ScheduleCleanup();
    return ok;
}
