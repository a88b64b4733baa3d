// The editor view's work that needs no window.
#include "HtmlEditorModel.h"

namespace
{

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

void HtmlEditBrowserSettings::Apply()
{
    for (int i = 0; i < 5; ++i)
    {
        const Setting& s = kSettings[i];
        Saved& saved = m_saved[i];
        DWORD size = 0;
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
        if (RegOpenKeyExW(HKEY_CURRENT_USER, s.key, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
            continue;
        if (saved.existed)
            RegSetValueExW(key, s.name, 0, saved.type, saved.data.data(), static_cast<DWORD>(saved.data.size()));
        else
            RegDeleteValueW(key, s.name);
        RegCloseKey(key);
    }
    m_applied = false;
}

int HtmlEditText::ParagraphsToDivLines(HtmlEditDom::cHtmlDocument& doc)
{
    HtmlEditDom::cHtmlCollection paragraphs;
    int n = doc.GetElementsByTagName(L"P", paragraphs), converted = 0;
    for (int i = n; i-- > 0;)
    {
        HtmlEditDom::cHtmlElement p = HtmlEditDom::cHtmlElement::GetCollectionItem(paragraphs, i);
        CString inner = p.GetInnerHtml();
        if (p.InsertHtml(L"<DIV>" + (inner.IsEmpty() ? CString(L"&nbsp;") : inner) + L"</DIV>", true, false) &&
            p.Remove())
            ++converted;
    }
    return converted;
}

void HtmlEditText::RemoveEmptyFonts(HtmlEditDom::cHtmlDocument& doc)
{
    HtmlEditDom::cHtmlCollection fonts;
    for (int i = doc.GetElementsByTagName(L"FONT", fonts); i-- > 0;)
    {
        HtmlEditDom::cHtmlElement f = HtmlEditDom::cHtmlElement::GetCollectionItem(fonts, i);
        if (f.IsInnerHtmlEmpty())
            f.Remove();
    }
}

CString HtmlEditText::SourceText(HtmlEditDom::cHtmlDocument& doc, bool bodyOnly)
{
    CString text = bodyOnly ? doc.GetBody(true).GetInnerHtml() : doc.GetHtml();
    text.Replace(L"<BR>", L"\r\n<BR>");
    return text;
}
