// The editor view's work that needs no window.
#include "HtmlEditorModel.h"

namespace
{

// Does the editor's work on registry values and on the document, without a window of its own. The
// settings table drives both Apply, which saves and overwrites each value, and Restore, which puts
// it back; the two share the saved entries by index. The text functions work directly on the
// document passed in: they rewrite paragraphs, drop empty fonts, run shortcuts and produce the
// text for the source pane.
struct Setting
{
    const wchar_t* key;
    const wchar_t* name;
    bool text; // "yes" as a string, else a 32-bit 0
};

const Setting kSettings[5] = {
    {L"Software\\Microsoft\\Internet Explorer\\Styles", L"Use My Stylesheet", false},
    {L"Software\\Microsoft\\Internet Explorer\\Settings", L"Always Use My Colors", false},
    {L"Software\\Microsoft\\Internet Explorer\\Settings", L"Always Use My Font Face", false},
    {L"Software\\Microsoft\\Internet Explorer\\Settings", L"Always Use My Font Size", false},
    {L"Software\\Microsoft\\Internet Explorer\\Main", L"Display Inline Images", true},
};

} // namespace

// Must not run twice without a Restore between: the second run would save the values written by
// the first and lose the user's own.
void HtmlEditBrowserSettings::Apply()
{
    for (int i = 0; i < 5; ++i)
    {
        const Setting& s = kSettings[i];
        Saved& saved = m_saved[i];
        DWORD size = 0;
        // This first call asks only for type and size; the second fetches the data. RRF_NOEXPAND
        // keeps environment variables in a text unexpanded, so it can go back as it was found.
        saved.existed = RegGetValueW(HKEY_CURRENT_USER, s.key, s.name, RRF_RT_ANY | RRF_NOEXPAND, &saved.type, nullptr,
                                     &size) == ERROR_SUCCESS;
        saved.data.assign(size, 0);
        if (saved.existed && size > 0 &&
            RegGetValueW(HKEY_CURRENT_USER, s.key, s.name, RRF_RT_ANY | RRF_NOEXPAND, &saved.type, saved.data.data(),
                         &size) != ERROR_SUCCESS)
            saved.existed = false;
        if (s.text)
            HtmlEditDom::cMisc::RegWriteString(HKEY_CURRENT_USER, s.key, s.name, L"yes");
        else
            HtmlEditDom::cMisc::RegWriteDword(HKEY_CURRENT_USER, s.key, s.name, 0);
    }
    m_applied = true;
}

void HtmlEditBrowserSettings::Restore()
{
    if (!m_applied)
        return;
    for (int i = 0; i < 5; ++i)
    {
        const Setting& s = kSettings[i];
        const Saved& saved = m_saved[i];
        HKEY key;
        // A key that cannot be opened is skipped, and the remaining settings are still restored.
        if (RegOpenKeyExW(HKEY_CURRENT_USER, s.key, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
            continue;
        if (saved.existed)
            RegSetValueExW(key, s.name, 0, saved.type, saved.data.data(), static_cast<DWORD>(saved.data.size()));
        else
            RegDeleteValueW(key, s.name);
        RegCloseKey(key);
    }
    // Makes a second Restore do nothing.
    m_applied = false;
}

int HtmlEditText::ParagraphsToDivLines(HtmlEditDom::cHtmlDocument& doc)
{
    HtmlEditDom::cHtmlCollection paragraphs;
    int n = doc.GetElementsByTagName(L"P", paragraphs), converted = 0;
    // Removing an element shifts only the ones after it, so going backwards keeps the remaining
    // indexes right: with n = 3 the loop visits 2, 1, 0.
    for (int i = n; i-- > 0;)
    {
        HtmlEditDom::cHtmlElement p = HtmlEditDom::cHtmlElement::GetCollectionItem(paragraphs, i);
        CString inner = p.GetInnerHtml();
        // The paragraph is removed only after its DIV was inserted, so a failed insertion does not
        // lose its text.
        if (p.InsertHtml(L"<DIV>" + (inner.IsEmpty() ? CString(L"&nbsp;") : inner) + L"</DIV>", true, false) &&
            p.Remove())
            ++converted;
    }
    return converted;
}

void HtmlEditText::RemoveEmptyFonts(HtmlEditDom::cHtmlDocument& doc)
{
    HtmlEditDom::cHtmlCollection fonts;
    // Backwards order also handles nesting in one pass: an inner FONT comes later in the document,
    // so it goes first and its parent may then be found empty.
    for (int i = doc.GetElementsByTagName(L"FONT", fonts); i-- > 0;)
    {
        HtmlEditDom::cHtmlElement f = HtmlEditDom::cHtmlElement::GetCollectionItem(fonts, i);
        if (f.IsInnerHtmlEmpty())
            f.Remove();
    }
}

bool HtmlEditText::QuickSave(HtmlEditDom::cHtmlDocument& doc)
{
    VARIANT path;
    VariantInit(&path);
    path.vt = VT_BSTR;
    path.bstrVal = SysAllocString(L"C:\\DhtmlEdit.htm");
    bool ok = doc.ExecCommand(HtmlEditDom::cHtmlDocument::kSaveAsCmd, path, true);
    VariantClear(&path);
    if (!ok)
        HtmlEditDom::cMisc::ShowMessage(L"Error saving the file", L"Error", MB_OK | MB_ICONERROR);
    return ok;
}

bool HtmlEditText::OnCtrlKey(HtmlEditDom::cHtmlDocument& doc, UINT vk, bool ctrl, bool shift, bool alt, bool editMode)
{
    // False lets the key go on to the browser.
    if (!editMode || !ctrl || shift || alt)
        return false;
    VARIANT zero;
    VariantInit(&zero);
    zero.vt = VT_I4;
    switch (vk)
    {
    case 'H':
        doc.ExecCommand(HtmlEditDom::cHtmlDocument::kHorizontalRuleCmd, zero, true);
        return true;
    case 'N':
        return true; // the browser's new-window key is blocked
    case 'O':
        doc.InsertColumn(true);
        return true;
    case 'R':
        doc.InsertRow(true);
        return true;
    case 'S':
        // The result is not needed, as QuickSave reports a failure itself; the key counts as
        // handled either way.
        QuickSave(doc);
        return true;
    case 'T':
        doc.InsertTable(2, 2);
        return true;
    default:
        return false;
    }
}

CString HtmlEditText::SourceText(HtmlEditDom::cHtmlDocument& doc, bool bodyOnly)
{
    CString text = bodyOnly ? doc.GetBody(true).GetInnerHtml() : doc.GetHtml();
    // Matches exactly this upper-case tag without attributes, so "a<BR>b" gets a line break after
    // the a. CHtmlEditor::LeaveSourceView reverses this and must be changed together with it.
    text.Replace(L"<BR>", L"\r\n<BR>");
    return text;
}
