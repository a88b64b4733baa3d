// The resizable dialog and wizard under the themed frame: every layer still
// answers (anchors, minimum size, gripper, themed system menu) and the frame
// is the theme's.
#include "DialogTestUtil.h"
#include "ExtNcFrame.h"
#include "ExtPopupSeam.h"
#include "ExtResizableDialog.h"
#include "ExtResizablePage.h"
#include "dialog_ids.h"

#include "../ncframe/TestFrameTheme.h"
#include "paint/tests/PaintTestHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
void Pump()
{
    PumpDialogs();
}

class GripFrameTheme : public CTestFrameTheme
{
public:
    SIZE GetSizeGripSize(CObject*, LPARAM) override { return CSize(16, 16); }
};

// A global rather than a fixture member, because the seam takes the plain function RecordTrack,
// which has no object to write to. SetUp empties it, so counts start at zero for each test.
std::vector<bool> g_systemTracks;
bool RecordTrack(HWND, HMENU, bool systemMenu, UINT, POINT)
{
    g_systemTracks.push_back(systemMenu);
    return true;
}
const ExtPopupSeam_S kRecording = ExtPopupSeamTrackingWith(&RecordTrack);

class NcResizable : public testing::Test
{
protected:
    void SetUp() override
    {
        g_PaintManagerHolder.InstallPaintManager(new GripFrameTheme);
        // The fake's static answers are set before it is constructed over the holder's m_dwmApi,
        // so a query made during construction already gets success with composition disabled.
        FakeComposition::s_result = S_OK;
        FakeComposition::s_enabled = FALSE;
        m_composition.reset(new FakeComposition(g_PaintManagerHolder.m_dwmApi));
        ExtSetPopupSeam(&kRecording);
        g_systemTracks.clear();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the seam first, then the fake built on the holder,
        // and the theme last.
        ExtSetPopupSeam(NULL);
        m_composition.reset();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
    std::unique_ptr<FakeComposition> m_composition;
};

class CNcAnchoredDialog : public CExtNCW<CExtResizableDialog>
{
public:
    CNcAnchoredDialog() : CExtNCW<CExtResizableDialog>(IDD_RESIZABLE, NULL) {}

protected:
    BOOL OnInitDialog() override
    {
        CExtNCW<CExtResizableDialog>::OnInitDialog();
        // Anchoring has to follow the base call, because the template's controls and the dialog's
        // first client size are what the anchor is measured from.
        AnchorDlgItem(IDOK, AnchorRightBottom);
        return TRUE;
    }
};

TEST_F(NcResizable, AThemedResizableDialogKeepsItsAnchorsGripperAndSystemMenu)
{
    CNcAnchoredDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_RESIZABLE));
    dlg.ShowWindow(SW_SHOWNORMAL);
    Pump();
    ASSERT_TRUE(dlg.IsNcFrameThemed());
    CRect window, client;
    dlg.GetWindowRect(&window);
    dlg.GetClientRect(&client);
    // The theme's non-client sizes account for the whole difference: a border on both sides of the
    // width, and two borders plus the caption in the height. A system-drawn frame would give other
    // numbers.
    EXPECT_EQ(window.Width() - 2 * CTestFrameTheme::kBorder, client.Width());
    EXPECT_EQ(window.Height() - 2 * CTestFrameTheme::kBorder - CTestFrameTheme::kCaption, client.Height());

    HWND grip = dlg.m_wndGripper.GetSafeHwnd();
    ASSERT_NE(nullptr, grip);
    EXPECT_TRUE(::IsWindowVisible(grip));
    EXPECT_EQ(CPoint(client.right - 16, client.bottom - 16), ChildRect(dlg.m_hWnd, grip).TopLeft());

    HWND ok = ::GetDlgItem(dlg.m_hWnd, IDOK);
    CRect before = ChildRect(dlg.m_hWnd, ok);
    // SWP_NOMOVE makes the two zeros irrelevant, so the window grows by 40 and 30 in place. An
    // anchor at the right bottom corner passes all of that growth on as an offset.
    dlg.SetWindowPos(NULL, 0, 0, window.Width() + 40, window.Height() + 30, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    CRect moved = before;
    moved.OffsetRect(40, 30);
    EXPECT_EQ(moved, ChildRect(dlg.m_hWnd, ok));
    dlg.GetClientRect(&client);
    EXPECT_EQ(CPoint(client.right - 16, client.bottom - 16), ChildRect(dlg.m_hWnd, grip).TopLeft());

    // The first size stays the smallest one, through the frame's own answer.
    MINMAXINFO info = {};
    dlg.SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&info);
    // The expected size was measured before the window grew by 40 and 30, so an answer based on
    // the current size would fail here.
    EXPECT_EQ(CPoint(window.Width(), window.Height()), CPoint(info.ptMinTrackSize));

    // A right click on the themed caption reaches the themed system menu.
    dlg.SendMessage(WM_NCRBUTTONUP, HTCAPTION, 0);
    ASSERT_EQ(1u, g_systemTracks.size());
    EXPECT_TRUE(g_systemTracks[0]);
    dlg.DestroyWindow();
    // The C++ object outlives its window here, which allows the check that destroying the window
    // also empties the anchor map.
    EXPECT_EQ(0, dlg.m_mapAnchors.GetCount());
}

typedef CExtNCW<CExtResizablePropertySheet> CNcWizard;

TEST_F(NcResizable, AThemedWizardDrawsItsButtonsAsToolkitButtonsAndKeepsThemInTheCorner)
{
    CExtResizablePropertyPage one(IDD_PAGE_TWO), two(IDD_PAGE_THREE);
    CNcWizard sheet(_T("Themed wizard"));
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    sheet.SetWizardMode();
    RunSheet(sheet,
             [](CExtResizablePropertySheet& sheet)
             {
                 EXPECT_TRUE(static_cast<CNcWizard&>(sheet).IsNcFrameThemed());
                 std::vector<HWND> buttons;
                 for (HWND c = ::GetWindow(sheet.m_hWnd, GW_CHILD); c != NULL; c = ::GetWindow(c, GW_HWNDNEXT))
                 {
                     TCHAR cls[32] = {};
                     ::GetClassName(c, cls, 32);
                     if (_tcsicmp(cls, _T("button")) != 0)
                         continue;
                     buttons.push_back(c);
                     // FromHandlePermanent returns NULL for a window with no attached MFC object
                     // and creates no temporary one. The cast therefore succeeds only where the
                     // sheet has attached a CExtButton to its button.
                     EXPECT_NE(nullptr, DYNAMIC_DOWNCAST(CExtButton, CWnd::FromHandlePermanent(c)))
                         << ::GetDlgCtrlID(c);
                 }
                 // Without this minimum the loops below would also pass on a sheet where no
                 // buttons were found.
                 ASSERT_GE(buttons.size(), 3u);
                 std::vector<CRect> before;
                 for (HWND b : buttons)
                     before.push_back(ChildRect(sheet.m_hWnd, b));
                 CRect window;
                 sheet.GetWindowRect(&window);
                 sheet.SetWindowPos(NULL, 0, 0, window.Width() + 50, window.Height() + 20, SWP_NOMOVE | SWP_NOZORDER);
                 Pump();
                 // One offset for all buttons checks two things: they stay in the corner, and the
                 // gaps between them do not change.
                 for (size_t i = 0; i < buttons.size(); ++i)
                 {
                     CRect moved = before[i];
                     moved.OffsetRect(50, 20);
                     EXPECT_EQ(moved, ChildRect(sheet.m_hWnd, buttons[i])) << ::GetDlgCtrlID(buttons[i]);
                 }
             });
}

} // namespace
