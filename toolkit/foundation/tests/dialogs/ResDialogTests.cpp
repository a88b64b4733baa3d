// The resource-managed dialog, page and sheet: templates in the preferred
// language, the property-sheet font rules, DLGINIT data, mirroring and the
// modal run.
#include "DialogTestUtil.h"
#include "ExtResPP.h"
#include <afxdisp.h>
#include "ResourceManager.h"
#include "dialog_ids.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const WORD kEnglish = 0x0409, kGerman = 0x0407;

CString WindowText(HWND h)
{
    TCHAR text[256] = {};
    ::GetWindowText(h, text, 256);
    return text;
}

CString FontFace(HWND h)
{
    // Zeroed first, because WM_GETFONT answers NULL for a window using the system font. GetObject
    // then fails and the function returns an empty name instead of stack contents.
    LOGFONT lf = {};
    ::GetObject((HFONT)::SendMessage(h, WM_GETFONT, 0, 0), sizeof(lf), &lf);
    return lf.lfFaceName;
}

CString ComboItems(HWND combo)
{
    CString all;
    int count = (int)::SendMessage(combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i)
    {
        // CB_GETLBTEXT takes no buffer length, so an item in the test templates must fit in 63
        // characters plus the terminator.
        TCHAR text[64] = {};
        ::SendMessage(combo, CB_GETLBTEXT, i, (LPARAM)text);
        all += text;
        // The separator follows the last item too: two items give "Alpha;Beta;" and an empty combo
        // gives an empty string.
        all += _T(";");
    }
    return all;
}

class CMirroredDlg : public CExtResDlg
{
public:
    bool IsMirroringWanted() const override { return true; }
};

class ResDialog : public testing::Test
{
protected:
    // Each call installs a new manager, so a layout override set on the previous one does not
    // carry over into the next case.
    void Prefer(WORD language) { g_ResourceManagerHolder.Install(new CExtResourceManager(true, language)); }
    void TearDown() override
    {
        g_ResourceManagerHolder.Install(NULL);
        // The sheet font is global as well. Clearing it here covers tests that leave early through
        // a failed ASSERT as well as those that do not reset it themselves.
        ExtSetPropertySheetFontForTest(NULL, 0);
    }
};

TEST_F(ResDialog, TemplateAndDlgInitComeInThePreferredLanguageElseEnglish)
{
    struct Case
    {
        WORD preferred;
        UINT id;
        const wchar_t* caption;
        const wchar_t* comboItems;
    } cases[] = {
        {kGerman, IDD_BOTH_LANGUAGES, L"Deutsch", L"Eins;"},
        {kEnglish, IDD_BOTH_LANGUAGES, L"English", L"Alpha;Beta;"}, // unknown record code skipped
        {kGerman, IDD_ENGLISH_ONLY, L"Only English", NULL},
    };
    for (const Case& c : cases)
    {
        // The manager must be in place before Create, since the template's caption and the combo's
        // initial items are taken from it at that point.
        Prefer(c.preferred);
        CExtResDlg dlg;
        ASSERT_TRUE(dlg.Create(c.id)) << c.caption;
        EXPECT_STREQ(c.caption, WindowText(dlg.m_hWnd));
        EXPECT_EQ(MAKEINTRESOURCE(c.id), dlg.GetRememberedTemplate());
        // A NULL list means the case checks the caption alone.
        if (c.comboItems != NULL)
        {
            EXPECT_STREQ(c.comboItems, ComboItems(::GetDlgItem(dlg.m_hWnd, IDC_COMBO)));
        }
        dlg.DestroyWindow();
    }
}

TEST_F(ResDialog, OldDefaultFacesTakeTheSheetFaceOnlyAtTheSheetSize)
{
    // The first and last rows use the same template and differ in the sheet size. At 8 the face
    // becomes Tahoma, while at 9 the template keeps "MS Shell Dlg". The Arial row shows that
    // another face is left alone.
    struct Case
    {
        const wchar_t* sheetFace;
        WORD sheetSize;
        UINT id;
        const wchar_t* face;
    } cases[] = {
        {L"Tahoma", 8, IDD_SHELL_DLG_8, L"Tahoma"},
        {L"Tahoma", 8, IDD_PLAIN_TEMPLATE, L"Tahoma"}, // plain template, "MS Sans Serif"
        {L"Tahoma", 8, IDD_ARIAL_10, L"Arial"},
        {L"Tahoma", 9, IDD_SHELL_DLG_8, L"MS Shell Dlg"},
    };
    for (const Case& c : cases)
    {
        ExtSetPropertySheetFontForTest(c.sheetFace, c.sheetSize);
        CExtResDlg dlg;
        ASSERT_TRUE(dlg.Create(c.id));
        // GetObject returns the face name the font was created with, not the one the font mapper
        // picked, so "MS Shell Dlg" can be compared literally.
        EXPECT_STREQ(c.face, FontFace(dlg.m_hWnd)) << c.id << " " << c.sheetSize;
        // The copy keeps every control.
        EXPECT_NE(nullptr, ::GetDlgItem(dlg.m_hWnd, IDC_EDIT));
        dlg.DestroyWindow();
    }
    ExtSetPropertySheetFontForTest(NULL, 0);
    CString face;
    WORD size = 0;
    EXPECT_TRUE(GetPropertySheetFont(false, face, size)); // the common controls' own template
    EXPECT_FALSE(face.IsEmpty());
    EXPECT_GT(size, 0);
}

TEST_F(ResDialog, MirroringOnlyForAClassThatAsksWithARightToLeftLanguage)
{
    // The first row has both conditions, and each of the others lacks one: the second has a class
    // that does not ask, the third has layout 0. Either lack is enough to leave WS_EX_LAYOUTRTL
    // off.
    struct Case
    {
        bool mirroredClass;
        int layout;
        bool rtl;
    } cases[] = {{true, 1, true}, {false, 1, false}, {true, 0, false}};
    for (const Case& c : cases)
    {
        Prefer(kEnglish);
        // The override belongs to the manager just installed, so it has to come after Prefer and
        // before Create, where the extended style is decided.
        g_ResourceManagerHolder->SetLayoutOverride(c.layout);
        std::unique_ptr<CExtResDlg> dlg(c.mirroredClass ? new CMirroredDlg : new CExtResDlg);
        ASSERT_TRUE(dlg->Create(IDD_SHELL_DLG_8));
        EXPECT_EQ(c.rtl, (dlg->GetExStyle() & WS_EX_LAYOUTRTL) != 0) << c.mirroredClass << c.layout;
        // The window goes while the object is still whole. Left to the destructor, its messages
        // would no longer reach the derived class's overrides.
        dlg->DestroyWindow();
    }
}

TEST_F(ResDialog, ModalRunReturnsTheEndCodeAndMinusOneWithoutTemplate)
{
    Prefer(kGerman);
    // No template has this id, so DoModal returns -1 at once and never enters a modal loop.
    CExtResDlg missing(4711);
    EXPECT_EQ(-1, missing.DoModal());

    CExtResDlg dlg(IDD_BOTH_LANGUAGES);
    CString caption;
    // A timer callback is a plain function pointer, so its lambda cannot capture anything. These
    // statics hand it the dialog and the result string, and they must be set before the timer can
    // fire.
    static CExtResDlg* s_dlg;
    static CString* s_caption;
    s_dlg = &dlg;
    s_caption = &caption;
    ::SetTimer(NULL, 0, 50,
               [](HWND, UINT, UINT_PTR id, DWORD)
               {
                   ::KillTimer(NULL, id);
                   *s_caption = WindowText(s_dlg->m_hWnd);
                   s_dlg->EndDialog(7);
               });
    // The timer has no window, so DoModal's own message loop dispatches it. The callback kills the
    // timer before it does anything else, reads the caption while the window exists, and its
    // EndDialog(7) becomes the return value here.
    EXPECT_EQ(7, dlg.DoModal());
    EXPECT_STREQ(L"Deutsch", caption);
    EXPECT_EQ(nullptr, dlg.m_hWnd);
}

TEST_F(ResDialog, DamagedDlgInitBlocksAreRefusedWithinTheirBounds)
{
    CExtResDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_BOTH_LANGUAGES));
    HWND combo = ::GetDlgItem(dlg.m_hWnd, IDC_COMBO);
    const BYTE good[] = {0x4C, 0x04, 0x03, 0x04, 3, 0, 0, 0, 'a', 'b', 0};
    // Both damaged blocks derive from the good one: this one stops after five bytes, and the next
    // has the same eleven bytes with 9 in place of 3.
    const BYTE cutHeader[] = {0x4C, 0x04, 0x03, 0x04, 3};
    const BYTE longerThanBlock[] = {0x4C, 0x04, 0x03, 0x04, 9, 0, 0, 0, 'a', 'b', 0};
    struct Case
    {
        const BYTE* data;
        DWORD size;
        BOOL ok;
        int added;
    } cases[] = {
        {good, sizeof(good), TRUE, 1}, // no closing record: ends at the block's end
        {cutHeader, sizeof(cutHeader), FALSE, 0},
        {longerThanBlock, sizeof(longerThanBlock), FALSE, 0},
    };
    for (const Case& c : cases)
    {
        // Counted again for each case, because the combo already holds the template's items and
        // keeps the one the good block adds.
        int before = (int)::SendMessage(combo, CB_GETCOUNT, 0, 0);
        EXPECT_EQ(c.ok, ExtExecuteDlgInitData(&dlg, c.data, c.size)) << c.size;
        EXPECT_EQ(before + c.added, (int)::SendMessage(combo, CB_GETCOUNT, 0, 0));
    }
    dlg.DestroyWindow();
}

// ---------------------------------------------------------------------------

CString TemplateFont(const DLGTEMPLATE* t)
{
    CString face;
    WORD size = 0;
    // A template without font data gives "none", so a missing font shows up as a readable mismatch
    // against text such as "Tahoma 8".
    if (!ExtDlgTemplate::GetFont(t, face, size))
        return _T("none");
    CString s;
    s.Format(_T("%s %u"), (LPCTSTR)face, size);
    return s;
}

class ResPage : public ResDialog
{
};

TEST_F(ResPage, PageTemplatesTakeTheSheetFaceAndSize)
{
    ExtSetPropertySheetFontForTest(_T("Tahoma"), 8);
    struct Case
    {
        UINT id;
        const wchar_t* font;
    } cases[] = {
        {IDD_PAGE_SIZE_10, L"Tahoma 8"},
        {IDD_PAGE_TWO, L"Tahoma 8"},   // other face
        {IDD_PAGE_THREE, L"Tahoma 8"}, // no font
    };
    for (const Case& c : cases)
    {
        CExtResPP page(c.id);
        // The call works on a copy of the page's header structure, which lets the test inspect the
        // result without creating a sheet.
        PROPSHEETPAGE psp = page.m_psp;
        page.PreparePageTemplate(psp, FALSE);
        // pResource shares its storage with the template name. Without this flag the field could
        // hold a resource id, and reading it as a template would follow a bad pointer, hence
        // ASSERT and not EXPECT.
        ASSERT_TRUE(psp.dwFlags & PSP_DLGINDIRECT);
        EXPECT_STREQ(c.font, TemplateFont(psp.pResource)) << c.id;
    }
    // Already at the sheet's face and size: the resource itself is used.
    ExtSetPropertySheetFontForTest(_T("MS Shell Dlg"), 8);
    CExtResPP same(IDD_PAGE_TWO);
    PROPSHEETPAGE psp = same.m_psp;
    same.PreparePageTemplate(psp, TRUE);
    // Comparing addresses proves that no adjusted copy was made: face and size already match the
    // sheet, so the template stays in the resource section.
    EXPECT_EQ(ExtFindResourceData(MAKEINTRESOURCE(IDD_PAGE_TWO), RT_DIALOG), (const void*)psp.pResource);
}

TEST_F(ResPage, AnInMemoryTemplateIsNotLookedUpAgain)
{
    ExtSetPropertySheetFontForTest(_T("Tahoma"), 8);
    CExtResPP page(IDD_PAGE_TWO);
    PROPSHEETPAGE psp = page.m_psp;
    psp.dwFlags |= PSP_DLGINDIRECT;
    // The template in memory is deliberately not the one the page was constructed with, so the
    // checks below can tell which of the two was used.
    psp.pResource = (LPCDLGTEMPLATE)ExtFindResourceData(MAKEINTRESOURCE(IDD_ARIAL_10), RT_DIALOG);
    page.PreparePageTemplate(psp, FALSE);
    EXPECT_EQ(nullptr, page.GetRememberedTemplate());
    EXPECT_STREQ(L"Tahoma 8", TemplateFont(psp.pResource));
    EXPECT_TRUE(ExtDlgTemplate::GetStyle(psp.pResource) & WS_POPUP); // the given template, not the page's
}

TEST_F(ResPage, CaptionsComeThroughTheResourceManager)
{
    // Needed before the constructors run, because both the page and the sheet already hold their
    // caption text without a window having been created.
    Prefer(kGerman);
    CExtResPP page(IDD_PAGE_TWO, IDS_PAGE_CAPTION);
    EXPECT_STREQ(L"Seitentitel", page.m_psp.pszTitle);
    EXPECT_TRUE(page.m_psp.dwFlags & PSP_USETITLE);
    EXPECT_EQ((UINT)IDD_PAGE_TWO, page.m_nIDHelp);
    CExtResPS sheet(IDS_PAGE_CAPTION);
    EXPECT_STREQ(L"Seitentitel", sheet.m_strCaption);
}

class CHelpFrame : public CFrameWnd
{
public:
    // The body does not matter. What the page looks for is a handler for ID_HELP, and the message
    // map entry provides it.
    void OnHelp() {}
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CHelpFrame, CFrameWnd)
    ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

TEST_F(ResPage, PagesHaveHelpOnlyWhenTheMainWindowHandlesTheHelpCommand)
{
    CWinThread* thread = AfxGetThread();
    CWnd* saved = thread->m_pMainWnd;
    // Frames delete themselves with their window: on the stack their members
    // were freed again at the end, from blocks other objects had by then.
    CFrameWnd* plain = new CFrameWnd;
    CHelpFrame* helping = new CHelpFrame;
    ASSERT_TRUE(plain->Create(NULL, _T("plain")));
    ASSERT_TRUE(helping->Create(NULL, _T("helping")));
    // The main window is swapped between the two constructions because a page settles its help
    // flag in its constructor. Both flags are read after the original window is back and are still
    // different.
    thread->m_pMainWnd = plain;
    CExtResPP without(IDD_PAGE_TWO);
    thread->m_pMainWnd = helping;
    CExtResPP with(IDD_PAGE_TWO);
    // Restored before the frames are destroyed. MFC posts a quit message when the window being
    // destroyed is the thread's main window, and that would end later message loops.
    thread->m_pMainWnd = saved;
    EXPECT_FALSE(without.m_psp.dwFlags & PSP_HASHELP);
    EXPECT_TRUE(with.m_psp.dwFlags & PSP_HASHELP);
    plain->DestroyWindow();
    helping->DestroyWindow();
}

TEST_F(ResPage, APageWithAControlNamedByClassIdIsCreatedThroughTheControlContainer)
{
    // Without the container's step the dialog manager meets an unknown
    // class and the sheet cannot create the page.
    AfxEnableControlContainer();
    CExtResPP page(IDD_PAGE_OCX);
    CExtResPS sheet(_T("Sheet"));
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create(NULL, WS_POPUP | WS_CAPTION));
    PumpQueued();
    // The page's window exists only if the dialog manager got through the whole template,
    // including the item named by a class id.
    ASSERT_NE(nullptr, page.m_hWnd);
    EXPECT_NE(nullptr, ::GetDlgItem(page.m_hWnd, IDC_EDIT));
    EXPECT_EQ(nullptr, ::GetDlgItem(page.m_hWnd, IDC_LABEL)); // no such control is registered
    sheet.DestroyWindow();
}

class CRecordingSheet : public CExtResPS
{
public:
    CRecordingSheet() : CExtResPS(_T("Wizard")) {}
    void OnAfterCreate() override { ++m_nAfterCreate; }
    int m_nAfterCreate = 0;
};

TEST_F(ResPage, AWizardOfThreePagesRunsOverTheAdjustedTemplates)
{
    ExtSetPropertySheetFontForTest(_T("Tahoma"), 8);
    CExtResPP one(IDD_PAGE_SIZE_10), two(IDD_PAGE_TWO), three(IDD_PAGE_THREE);
    CRecordingSheet sheet;
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    sheet.AddPage(&three);
    sheet.SetWizardMode();
    std::vector<CString> faces;
    static CRecordingSheet* s_sheet;
    static std::vector<CString>* s_faces;
    s_sheet = &sheet;
    s_faces = &faces;
    ::SetTimer(NULL, 0, 50,
               [](HWND, UINT, UINT_PTR id, DWORD)
               {
                   ::KillTimer(NULL, id);
                   for (int i = 0; i < 3; ++i)
                   {
                       // The face is read before the button is pressed, while the page of this
                       // turn is still the active one. Turns 0 and 1 press Next, and turn 2
                       // presses Cancel, which ends DoModal.
                       s_faces->push_back(FontFace(s_sheet->GetActivePage()->m_hWnd));
                       s_sheet->PressButton(i < 2 ? PSBTN_NEXT : PSBTN_CANCEL);
                       // Lets the press take effect, so the next turn finds the new page active.
                       PumpQueued();
                   }
               });
    sheet.DoModal();
    // The list has one entry per page, so this also confirms that the wizard got to the third page
    // before it was cancelled.
    EXPECT_EQ((std::vector<CString>{_T("Tahoma"), _T("Tahoma"), _T("Tahoma")}), faces);
    EXPECT_GE(sheet.m_nAfterCreate, 1);
}

} // namespace
