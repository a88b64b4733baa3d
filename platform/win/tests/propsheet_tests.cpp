// Property sheets and wizards over the common-controls sheet.
#include "test_util.h"
#include "test_ids.h"
#include <afxdlgs.h>

#include <vector>

namespace
{

// Page events in the order they happen, written as the page's name, a colon and the event.
std::vector<CString> g_events;

// Each override logs its event and then calls the base class, so the sheet behaves as usual while
// the sequence is recorded.
class CTestPage : public CPropertyPage
{
public:
    explicit CTestPage(UINT nID, LPCTSTR name) : CPropertyPage(nID), m_name(name) {}
    CString m_name;
    BOOL OnInitDialog() override
    {
        g_events.push_back(m_name + _T(":init"));
        return CPropertyPage::OnInitDialog();
    }
    BOOL OnSetActive() override
    {
        g_events.push_back(m_name + _T(":active"));
        // A wizard page says which buttons apply.
        CPropertySheet* pSheet = GetParentSheet();
        if (pSheet != NULL && pSheet->IsWizard())
        {
            int n = pSheet->GetPageIndex(this);
            // With three pages, index 0 gets Next, index 1 gets Back and Next, and index 2 gets
            // Back and Finish. This is set on every activation because the buttons belong to the
            // sheet, not to the page.
            DWORD dw = (n > 0 ? PSWIZB_BACK : 0) | (n + 1 < pSheet->GetPageCount() ? PSWIZB_NEXT : PSWIZB_FINISH);
            pSheet->SetWizardButtons(dw);
        }
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override
    {
        g_events.push_back(m_name + _T(":kill"));
        return CPropertyPage::OnKillActive();
    }
    BOOL OnApply() override
    {
        g_events.push_back(m_name + _T(":apply"));
        return CPropertyPage::OnApply();
    }
    BOOL OnWizardFinish() override
    {
        g_events.push_back(m_name + _T(":finish"));
        return CPropertyPage::OnWizardFinish();
    }
};

class PropertySheetTest : public testing::Test
{
protected:
    void SetUp() override { g_events.clear(); }
    // The sheets are given pointers to these pages. As fixture members they outlive the sheets
    // local to a test and can be added to a second one.
    CTestPage m_one{IDD_PAGE_ONE, _T("one")};
    CTestPage m_two{IDD_PAGE_TWO, _T("two")};
    CTestPage m_three{IDD_PAGE_THREE, _T("three")};
};

TEST_F(PropertySheetTest, ModalSheetStepsPagesAndEndsWithOK)
{
    CPropertySheet sheet(_T("Sheet"));
    sheet.AddPage(&m_one);
    sheet.AddPage(&m_two);
    EXPECT_EQ(2, sheet.GetPageCount());
    int nTabs = -1, nActiveAfterSwitch = -1;
    CPropertyPage* pActive = NULL;
    BOOL bAttached = FALSE;
    // DoModal blocks, so the steps are set up beforehand and run from inside its loop. Returning
    // false means "not ready yet"; true ends the driving.
    CTickUntil drive(
        [&]
        {
            if (!InModalLoop(sheet))
                return false;
            // Tab count, attachment and active page exist only while the sheet is open, so they
            // are captured here and checked after DoModal returns.
            nTabs = sheet.GetTabControl()->GetItemCount();
            bAttached = CWnd::FromHandlePermanent(m_one.m_hWnd) == &m_one;
            sheet.SetActivePage(1);
            nActiveAfterSwitch = sheet.GetActiveIndex();
            pActive = sheet.GetActivePage();
            sheet.PressButton(PSBTN_OK);
            return true;
        });
    EXPECT_EQ(IDOK, sheet.DoModal());
    EXPECT_EQ(2, nTabs);
    EXPECT_TRUE(bAttached); // the page object got its window through the creation hook
    EXPECT_EQ(1, nActiveAfterSwitch);
    EXPECT_EQ(&m_two, pActive);
    // Page two is initialised on its first activation, after page one has been left. OK then asks
    // the active page to give way before applying both pages in order.
    std::vector<CString> expected = {_T("one:init"),   _T("one:active"), _T("one:kill"),  _T("two:init"),
                                     _T("two:active"), _T("two:kill"),   _T("one:apply"), _T("two:apply")};
    EXPECT_EQ(expected, g_events);
    // The sheet and page objects outlive their windows and must have let go of the handles.
    EXPECT_EQ(nullptr, sheet.m_hWnd);
    EXPECT_EQ(nullptr, m_one.m_hWnd);
}

TEST_F(PropertySheetTest, CancelEndsWithIDCANCEL)
{
    CPropertySheet sheet(_T("Sheet"));
    sheet.AddPage(&m_one);
    CTickUntil drive(
        [&]
        {
            if (!InModalLoop(sheet))
                return false;
            sheet.PressButton(PSBTN_CANCEL);
            return true;
        });
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
}

TEST_F(PropertySheetTest, WizardStepsNextAndFinishes)
{
    // Runs the same walk for both wizard styles; the log is cleared each time because the
    // fixture's pages are reused.
    for (DWORD dwStyle : {(DWORD)PSH_WIZARD, (DWORD)PSH_WIZARD97})
    {
        g_events.clear();
        CPropertySheet sheet(_T("Wizard"));
        sheet.m_psh.dwFlags |= dwStyle;
        sheet.AddPage(&m_one);
        sheet.AddPage(&m_two);
        sheet.AddPage(&m_three);
        EXPECT_TRUE(sheet.IsWizard());
        std::vector<int> visited;
        CTickUntil drive(
            [&]
            {
                if (!InModalLoop(sheet))
                    return false;
                // The index is read right after each press, so a press must have taken effect when
                // PressButton returns. Next, Next, Back gives 0, 1, 2, 1; one more Next reaches
                // the last page, where Finish is enabled.
                visited.push_back(sheet.GetActiveIndex());
                sheet.PressButton(PSBTN_NEXT);
                visited.push_back(sheet.GetActiveIndex());
                sheet.PressButton(PSBTN_NEXT);
                visited.push_back(sheet.GetActiveIndex());
                sheet.PressButton(PSBTN_BACK);
                visited.push_back(sheet.GetActiveIndex());
                sheet.PressButton(PSBTN_NEXT);
                sheet.PressButton(PSBTN_FINISH);
                return true;
            });
        // A finished wizard reports ID_WIZFINISH, where an ordinary sheet reports IDOK.
        EXPECT_EQ(ID_WIZFINISH, sheet.DoModal()) << dwStyle;
        EXPECT_EQ((std::vector<int>{0, 1, 2, 1}), visited) << dwStyle;
        // Stops the test here on an empty log, since calling back() on an empty vector is
        // undefined.
        ASSERT_FALSE(g_events.empty());
        EXPECT_STREQ(_T("three:finish"), (LPCTSTR)g_events.back());
    }
}

int g_nSheetDeleted = 0;

// Owns itself: PostNcDestroy deletes the object once its window is gone, so it must be created
// with new. The destructor's counter lets a test see that this happened.
class CModelessSheet : public CPropertySheet
{
public:
    CModelessSheet() : CPropertySheet(_T("Modeless")) {}
    ~CModelessSheet() override { g_nSheetDeleted++; }
    void PostNcDestroy() override { delete this; }
};

TEST_F(PropertySheetTest, ModelessSheetStaysUntilDestroyed)
{
    g_nSheetDeleted = 0;
    CModelessSheet* pSheet = new CModelessSheet;
    pSheet->AddPage(&m_one);
    ASSERT_TRUE(pSheet->Create());
    // Saved now because the sheet object no longer exists after DestroyWindow.
    HWND hWnd = pSheet->m_hWnd;
    PumpPending();
    EXPECT_TRUE(::IsWindowVisible(hWnd));
    EXPECT_EQ(&m_one, pSheet->GetActivePage());
    // A page added to a live sheet appears at once.
    pSheet->AddPage(&m_two);
    EXPECT_EQ(2, pSheet->GetTabControl()->GetItemCount());
    EXPECT_TRUE(pSheet->SetActivePage(&m_two));
    EXPECT_EQ(1, pSheet->GetActiveIndex());
    // Deletes pSheet before returning, so the checks below use only the saved handle and the
    // global counter.
    pSheet->DestroyWindow();
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(1, g_nSheetDeleted);
}

} // namespace
