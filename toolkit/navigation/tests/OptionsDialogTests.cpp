// The navigation pane's options dialog, made modeless from its template over
// a navigator with four items.
#include "ExtPageNavigatorOptionsDlg.h"
#include "ExtPageNavigatorWnd.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Drives the dialog by sending it commands and reads the outcome from the navigator behind it. The
// dialog edits a list of rows, one for each item, and the navigator takes over order and
// visibility on OK. The tests open a dialog, change rows or checks, send a command and compare the
// item order as a string of caption initials. The dialog points at the navigator, so it has to be
// gone before the navigator is.
typedef CExtPageNavigatorOptionsDlg Dlg;

class OptionsDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), _T("options parent"), WS_OVERLAPPEDWINDOW,
                                      CRect(0, 0, 400, 700), NULL, 0));
        ASSERT_TRUE(m_nav.Create(&m_parent, CRect(0, 0, 230, 600)));
        for (LPCTSTR caption : {_T("Report"), _T("Trip Details"), _T("Customer\r\nList"), _T("User Profile")})
            m_nav.ItemInsert(-1, caption);
    }
    // A test may stop with its dialog still open. The window is destroyed before its object, and
    // both before the navigator the dialog was built on.
    void TearDown() override
    {
        if (m_dlg && m_dlg->m_hWnd != NULL)
            m_dlg->DestroyWindow();
        m_dlg.reset();
        m_nav.DestroyWindow();
        m_parent.DestroyWindow();
    }
    // Replaces the dialog object. A test that opens a second dialog destroys the first window
    // beforehand, because reset deletes the old object.
    void Open()
    {
        m_dlg.reset(new Dlg(&m_nav));
        ASSERT_TRUE(m_dlg->Create(Dlg::IDD, &m_nav));
    }
    // Caption initials in display order: the items made in SetUp give RTCU.
    CString Order() const
    {
        CString out;
        for (int i = 0; i < m_nav.ItemGetCount(); ++i)
            out += m_nav.GetItemByIndex(i)->m_strCaption.Left(1);
        return out;
    }
    bool Enabled(int id) const { return ::IsWindowEnabled(::GetDlgItem(m_dlg->m_hWnd, id)) != FALSE; }

    CWnd m_parent;
    CExtPageNavigatorWnd m_nav;
    std::unique_ptr<Dlg> m_dlg;
};

TEST_F(OptionsDialog, RowsShowTheItemsAndTheirVisibility)
{
    m_nav.GetItemByIndex(1)->SetVisible(false, false);
    Open();
    Dlg::CPagesListWnd& list = m_dlg->m_wndList;
    ASSERT_EQ(4, list.GetCount());
    const int checks[] = {1, 0, 1, 1};
    for (int row = 0; row < 4; ++row)
    {
        EXPECT_EQ(checks[row], list.GetCheck(row)) << row;
        // The item data is the item's index when the dialog opened; it identifies the item after
        // its row has moved.
        EXPECT_EQ(DWORD_PTR(row), list.GetItemData(row));
    }
    CString text;
    list.GetText(2, text);
    EXPECT_EQ(CString(_T("Customer\r\nList")), text);
    EXPECT_EQ(CRect(2, 1, 2, 0), list.GetItemTextMargins(0));
    EXPECT_EQ(CRect(0, 0, 2, 0), list.GetCheckBoxMargins(3));
    // Row 4 is one past the end and -1 is before the start; both get empty margins.
    EXPECT_EQ(CRect(0, 0, 0, 0), list.GetItemTextMargins(4));
    EXPECT_EQ(CRect(0, 0, 0, 0), list.GetCheckBoxMargins(-1));
    EXPECT_FALSE(Enabled(Dlg::IDC_MOVE_UP));
    EXPECT_FALSE(Enabled(Dlg::IDC_MOVE_DOWN));
}

TEST_F(OptionsDialog, MovesAndChecksApplyOnOkAndResetRestoresTheDefaults)
{
    Open();
    Dlg::CPagesListWnd& list = m_dlg->m_wndList;
    list.SetCurSel(0);
    // Setting the selection from code sends no LBN_SELCHANGE, so the buttons are updated by hand.
    m_dlg->UpdateButtons();
    EXPECT_FALSE(Enabled(Dlg::IDC_MOVE_UP));
    EXPECT_TRUE(Enabled(Dlg::IDC_MOVE_DOWN));
    m_dlg->SendMessage(WM_COMMAND, Dlg::IDC_MOVE_DOWN);
    EXPECT_EQ(1, list.GetCurSel());
    EXPECT_TRUE(Enabled(Dlg::IDC_MOVE_UP));
    // After the move the rows are T, R, C, U, so row 2 is still the third item.
    list.SetCheck(2, 0); // Customer List
    // Nothing changes before OK.
    EXPECT_EQ(CString(_T("RTCU")), Order());
    m_dlg->SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ(CString(_T("TRCU")), Order());
    EXPECT_FALSE(m_nav.GetItemByIndex(2)->IsVisible());
    // Hiding through the dialog leaves the default bit set, which is what lets the reset below
    // show the item again.
    EXPECT_EQ(0x01, m_nav.GetItemByIndex(2)->m_nDefaultState & 0x01);
    m_dlg->DestroyWindow();

    Open();
    m_dlg->SendMessage(WM_COMMAND, Dlg::IDC_RESET);
    m_dlg->SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ(CString(_T("RTCU")), Order());
    EXPECT_TRUE(m_nav.GetItemByIndex(2)->IsVisible());
}

TEST_F(OptionsDialog, OkWithAMissingRowAndCancelChangeNothing)
{
    Open();
    m_dlg->m_wndList.SetCheck(0, 0);
    // Three rows no longer match four items, so OK is refused as a whole and the unchecked row 0
    // is not applied either.
    m_dlg->m_wndList.DeleteString(3);
    m_dlg->SendMessage(WM_COMMAND, IDOK);
    EXPECT_TRUE(m_nav.GetItemByIndex(0)->IsVisible());
    m_dlg->DestroyWindow();

    Open();
    m_dlg->m_wndList.SetCheck(0, 0);
    m_dlg->SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_TRUE(m_nav.GetItemByIndex(0)->IsVisible());
    EXPECT_EQ(CString(_T("RTCU")), Order());
}
TEST_F(OptionsDialog, TheListIsTheToolkitsCheckListAndAClickOnABoxToggles)
{
    Open();
    Dlg::CPagesListWnd& list = m_dlg->m_wndList;
    EXPECT_TRUE(list.IsKindOf(RUNTIME_CLASS(CExtCheckListWnd)));
    CRect row;
    list.GetItemRect(1, &row);
    // Four pixels in from the row's left edge falls inside the check box.
    const LPARAM box = MAKELPARAM(row.left + 4, row.CenterPoint().y);
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, box);
    list.SendMessage(WM_LBUTTONUP, 0, box);
    EXPECT_EQ(0, list.GetCheck(1));
    EXPECT_EQ(1, list.GetCurSel());
    list.SwapRows(0, 1); // the state moves with the row
    EXPECT_EQ(0, list.GetCheck(0));
    EXPECT_EQ(1, list.GetCheck(1));
    // The item data travels with the row as well: row 0 now stands for item 1.
    EXPECT_EQ(DWORD_PTR(1), list.GetItemData(0));
}
} // namespace
