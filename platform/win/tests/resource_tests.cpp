// Language-specific resources built with windres: string table, dialog and
// menu in English (US) and German, found by language.
#include "test_util.h"
#include "test_ids.h"

namespace
{

const WORD LANG_EN = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
const WORD LANG_DE = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);

// Reads string nID of a string-table block found for one language.
CString LoadStringForLanguage(UINT nID, WORD wLang)
{
    HINSTANCE h = AfxGetResourceHandle();
    HRSRC hRsrc = ::FindResourceEx(h, RT_STRING, MAKEINTRESOURCE(nID / 16 + 1), wLang);
    if (hRsrc == NULL)
        return _T("<none>");
    const WCHAR* p = (const WCHAR*)::LockResource(::LoadResource(h, hRsrc));
    for (UINT i = 0; i < nID % 16; i++)
        p += 1 + *p;
    return CString(p + 1, *p);
}

TEST(Resources, StringTablesByLanguage)
{
    EXPECT_STREQ(_T("Hello"), (LPCTSTR)LoadStringForLanguage(IDS_GREETING, LANG_EN));
    EXPECT_STREQ(_T("Hallo"), (LPCTSTR)LoadStringForLanguage(IDS_GREETING, LANG_DE));
    // The German block lacks this entry: it is empty there, present in English.
    EXPECT_STREQ(_T(""), (LPCTSTR)LoadStringForLanguage(IDS_ONLY_ENGLISH, LANG_DE));
    EXPECT_STREQ(_T("English only"), (LPCTSTR)LoadStringForLanguage(IDS_ONLY_ENGLISH, LANG_EN));
    // No French resources at all.
    EXPECT_STREQ(_T("<none>"), (LPCTSTR)LoadStringForLanguage(IDS_GREETING, MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH)));
}

TEST(Resources, MenusByLanguage)
{
    HINSTANCE h = AfxGetResourceHandle();
    for (auto lang : {std::make_pair(LANG_EN, _T("&File")), std::make_pair(LANG_DE, _T("&Datei"))})
    {
        HRSRC hRsrc = ::FindResourceEx(h, RT_MENU, MAKEINTRESOURCE(IDR_TEST_MENU), lang.first);
        ASSERT_NE(nullptr, hRsrc);
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenuIndirect(::LockResource(::LoadResource(h, hRsrc))));
        CString text;
        menu.GetMenuString(0, text, MF_BYPOSITION);
        EXPECT_STREQ(lang.second, (LPCTSTR)text);
        EXPECT_EQ((UINT)ID_CMD_ALPHA, menu.GetSubMenu(0)->GetMenuItemID(0));
    }
}

TEST(Resources, DialogsByLanguage)
{
    HINSTANCE h = AfxGetResourceHandle();
    for (auto lang : {std::make_pair(LANG_EN, _T("Test Dialog")), std::make_pair(LANG_DE, _T("Testdialog"))})
    {
        HRSRC hRsrc = ::FindResourceEx(h, RT_DIALOG, MAKEINTRESOURCE(IDD_TEST_DIALOG), lang.first);
        ASSERT_NE(nullptr, hRsrc);
        CDialog dlg;
        ASSERT_TRUE(dlg.CreateIndirect((LPCDLGTEMPLATE)::LockResource(::LoadResource(h, hRsrc)), NULL));
        CString caption;
        dlg.GetWindowText(caption);
        EXPECT_STREQ(lang.second, (LPCTSTR)caption);
        dlg.DestroyWindow();
    }
}

} // namespace
