// Anchors, the size gripper and the background and system-menu layer of the
// resizable dialog.
#include "DialogTestUtil.h"
#include "ExtPopupSeam.h"
#include "ExtResizableDialog.h"
#include "PaintManager.h"
#include "bars/ExtDynAutoHideSlider.h"
#include "dialog_ids.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
TEST(Anchors, ChildrenFollowTheirPercentagesWithTheRoundingOfTheRelayout)
{
    const CRect child(10, 20, 60, 40); // in a client of 200 x 100
    // The client grows from 200 x 100, and an edge moves by its percentage of the growth. In the
    // second row the width grows by 100, so a right edge at 50% goes from 60 to 110. In the fifth,
    // -50% takes the left edge from 10 to -40. A pair of -1 lets the far corner follow the near
    // one, which keeps the size.
    struct Case
    {
        int l, t, r, b;
        int cx, cy;
        CRect expected;
    } cases[] = {
        {100, 100, -1, -1, 300, 160, CRect(110, 80, 160, 100)}, // keeps its size, follows the corner
        {0, 0, 50, 100, 300, 100, CRect(10, 20, 110, 40)},      // right edge: half the growth
        {0, 100, 100, 100, 260, 130, CRect(10, 50, 120, 70)},   // bottom line stretches
        {0, 0, 100, 100, 200, 100, CRect(10, 20, 60, 40)},      // same size: same place
        {-50, 0, 0, 0, 300, 100, CRect(-40, 20, 60, 40)},       // percentages are not clamped
    };
    for (const Case& c : cases)
    {
        ExtAnchorRecord a = ExtMakeAnchor(child, 200, 100, c.l, c.t, c.r, c.b);
        EXPECT_EQ(c.expected, CRect(ExtPlaceAnchored(a, c.cx, c.cy))) << c.l << "," << c.t << "," << c.r << "," << c.b;
    }
    // Anchoring truncates, the relayout rounds: 50% of 101 moves by one pixel.
    ExtAnchorRecord half = ExtMakeAnchor(CRect(0, 0, 10, 10), 101, 100, 50, 0, 50, 0);
    // Half of 101 is 50.5. Anchoring stores the left edge relative to 50, giving -50, and the
    // relayout adds the rounded 51, so the edge lands on 1 although the size has not changed.
    EXPECT_EQ(1, ExtPlaceAnchored(half, 101, 100).left);
}

// A theme whose gripper has a size (the base theme's is drawn elsewhere).
class GripTheme : public CExtPaintManagerXP
{
public:
    SIZE GetSizeGripSize(CObject*, LPARAM) override { return CSize(16, 16); }
    // Keeps the window of each notification in order, so a test can compare both who reported and
    // how often.
    void NotifyChange(CObject* window, int) override { m_paintsDone.push_back(window); }
    std::vector<CObject*> m_paintsDone;
};

struct TrackCall
{
    HWND owner;
    bool systemMenu;
    UINT align;
};
// Filled by a plain function through the seam, so it cannot be a fixture member. SetUp clears it,
// and the system-menu test clears it again between steps.
std::vector<TrackCall> g_tracks;
bool RecordTrack(HWND owner, HMENU, bool systemMenu, UINT align, POINT)
{
    g_tracks.push_back({owner, systemMenu, align});
    return true;
}
const ExtPopupSeam_S kRecording = ExtPopupSeamTrackingWith(&RecordTrack);

class CAnchoredDialog : public CExtResizableDialog
{
public:
    explicit CAnchoredDialog(UINT id, CWnd* parent = NULL) : CExtResizableDialog(id, parent) {}
    // Runs inside OnInitDialog after the base class has finished, when the controls exist but the
    // dialog has not been shown. An empty function is skipped.
    std::function<void(CAnchoredDialog&)> m_onInit;

protected:
    BOOL OnInitDialog() override
    {
        CExtResizableDialog::OnInitDialog();
        if (m_onInit)
            m_onInit(*this);
        return TRUE;
    }
};

class Resizable : public testing::Test
{
protected:
    void SetUp() override
    {
        g_PaintManagerHolder.InstallPaintManager(new GripTheme);
        g_tracks.clear();
    }
    void TearDown() override
    {
        // Reset here although just one test installs the seam, so that a failed ASSERT in that
        // test cannot leave the recorder in place for the next.
        ExtSetPopupSeam(NULL);
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
    void Anchored(CAnchoredDialog& dlg)
    {
        // Three kinds of control result: the edit stretches in width, OK and Cancel follow the
        // corner at their own size, one by a named anchor and one by percentages, and the label
        // stays unanchored as a control for comparison.
        dlg.m_onInit = [](CAnchoredDialog& d)
        {
            d.AnchorDlgItem(IDC_EDIT, 0, 0, 100, 0);
            d.AnchorDlgItem(IDOK, CAnchoredDialog::AnchorRightBottom);
            d.AnchorDlgItem(IDCANCEL, 100, 100, -1, -1);
        };
        ASSERT_TRUE(dlg.Create(IDD_RESIZABLE));
        dlg.ShowWindow(SW_SHOWNORMAL);
        PumpQueued();
    }
};

TEST_F(Resizable, AnchoredControlsFollowTheSizeAndTheFirstSizeIsTheMinimum)
{
    CAnchoredDialog dlg(IDD_RESIZABLE);
    Anchored(dlg);
    CRect window;
    dlg.GetWindowRect(&window);
    // The rectangles are taken before the resize, so the expectations below are offsets from real
    // positions and do not depend on the dialog font.
    CRect edit = ChildRect(dlg.m_hWnd, dlg.GetDlgItem(IDC_EDIT)->m_hWnd);
    CRect ok = ChildRect(dlg.m_hWnd, dlg.GetDlgItem(IDOK)->m_hWnd);
    CRect label = ChildRect(dlg.m_hWnd, dlg.GetDlgItem(IDC_LABEL)->m_hWnd);

    dlg.SetWindowPos(NULL, 0, 0, window.Width() + 40, window.Height() + 30, SWP_NOMOVE | SWP_NOZORDER);
    PumpQueued();
    // Anchored from 0 to 100 across and 0 to 0 down: the left edge and both heights stay, and the
    // right edge takes the full 40.
    EXPECT_EQ(CRect(edit.left, edit.top, edit.right + 40, edit.bottom),
              ChildRect(dlg.m_hWnd, dlg.GetDlgItem(IDC_EDIT)->m_hWnd));
    EXPECT_EQ(CRect(ok.left + 40, ok.top + 30, ok.right + 40, ok.bottom + 30),
              ChildRect(dlg.m_hWnd, dlg.GetDlgItem(IDOK)->m_hWnd));
    EXPECT_EQ(label, ChildRect(dlg.m_hWnd, dlg.GetDlgItem(IDC_LABEL)->m_hWnd)); // not anchored

    MINMAXINFO info = {};
    dlg.SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&info);
    // The window is now larger than when it was created, so this tells the remembered first size
    // from the current one.
    EXPECT_EQ(window.Width(), info.ptMinTrackSize.x);
    EXPECT_EQ(window.Height(), info.ptMinTrackSize.y);

    // SIZE_MAXSHOW and SIZE_MAXHIDE are about other windows: no relayout.
    CRect client;
    dlg.GetClientRect(&client);
    CRect before = ChildRect(dlg.m_hWnd, dlg.GetDlgItem(IDOK)->m_hWnd);
    // The message claims a client area 100 larger in both directions while the window keeps its
    // size. If the type were ignored, OK would move away from its place.
    for (WPARAM type : {(WPARAM)SIZE_MAXSHOW, (WPARAM)SIZE_MAXHIDE})
        dlg.SendMessage(WM_SIZE, type, MAKELPARAM(client.Width() + 100, client.Height() + 100));
    EXPECT_EQ(before, ChildRect(dlg.m_hWnd, dlg.GetDlgItem(IDOK)->m_hWnd));
    dlg.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width() + 100, client.Height()));
    // The layout uses the size in the message, not the window's real one. The same claimed width
    // that had no effect above now moves OK by the full 100.
    EXPECT_EQ(before.left + 100, ChildRect(dlg.m_hWnd, dlg.GetDlgItem(IDOK)->m_hWnd).left);

    // A destroyed child is dropped at the next relayout.
    HWND cancel = dlg.GetDlgItem(IDCANCEL)->m_hWnd;
    EXPECT_TRUE(dlg.IsAnchored(cancel));
    ::DestroyWindow(cancel);
    dlg.ArrangeAnchoredWindows();
    EXPECT_FALSE(dlg.IsAnchored(cancel));
    // An anchor needs a first corner: -1 is accepted for the second pair, where it means "follow
    // the first", but not here.
    EXPECT_FALSE(dlg.AnchorDlgItem(IDC_EDIT, -1, -1, 100, 100));
    dlg.DestroyWindow();
    EXPECT_EQ(0, dlg.m_mapAnchors.GetCount());
}

// The main frame's child view anchors its children without the dialog layers.
class CAnchoredView : public CExtWA<CWnd>
{
};

TEST_F(Resizable, APlainChildViewAnchorsItsChildrenAndAsksTheCurrentTheme)
{
    CWnd host;
    ASSERT_TRUE(
        host.CreateEx(0, AfxRegisterWndClass(0), _T("host"), WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, NULL, NULL));
    CAnchoredView view;
    ASSERT_TRUE(
        view.Create(AfxRegisterWndClass(0), _T("view"), WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &host, 1));
    CWnd corner;
    ASSERT_TRUE(corner.Create(_T("STATIC"), _T(""), WS_CHILD | WS_VISIBLE, CRect(150, 70, 190, 90), &view, 2));
    // AnchorNone as the second corner has the effect of -1, -1: the child keeps its size and
    // follows the first.
    EXPECT_TRUE(view.AnchorWindow(corner.m_hWnd, CAnchoredView::AnchorRightBottom, CAnchoredView::AnchorNone));
    EXPECT_FALSE(view.AnchorWindow(host.m_hWnd, 0, 0, 100, 100)); // not a descendant
    view.MoveWindow(0, 0, 260, 140);
    // The view grows by 60 and 40, which takes the corner from (150, 70) to (210, 110). No pumping
    // is needed, since MoveWindow sends its size message directly.
    EXPECT_EQ(CRect(210, 110, 250, 130), ChildRect(view.m_hWnd, corner.m_hWnd));
    EXPECT_EQ(g_PaintManagerHolder.GetPaintManager(), view.GetPaintManager());
    host.DestroyWindow();
}

std::vector<HWND> g_oleSteps;
void RecordOleStep(CWnd*, HWND child)
{
    g_oleSteps.push_back(child);
}

TEST_F(Resizable, AControlContainerTellsItsAnchoredControlsTheirNewPlace)
{
    CAnchoredDialog dlg(IDD_RESIZABLE);
    Anchored(dlg);
    // Installed after the dialog has been laid out for the first time, and the list is cleared as
    // well, so what follows counts only the steps caused by the resizes below.
    ExtSetAnchorOleStep(&RecordOleStep);
    g_oleSteps.clear();
    CRect window;
    dlg.GetWindowRect(&window);
    dlg.SetWindowPos(NULL, 0, 0, window.Width() + 10, window.Height(), SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(g_oleSteps.empty()); // not a control container
    // Setting the flag by hand makes the dialog count as a control container, so the test needs no
    // registered control.
    dlg.m_nFlags |= WF_OLECTLCONTAINER;
    dlg.SetWindowPos(NULL, 0, 0, window.Width() + 20, window.Height(), SWP_NOMOVE | SWP_NOZORDER);
    // One step for each of the edit, OK and Cancel. The unanchored label is not reported.
    EXPECT_EQ(3u, g_oleSteps.size());
    // The step is global and TearDown does not touch it. Left installed, it would keep recording
    // for the tests that follow.
    ExtSetAnchorOleStep(NULL);
    dlg.DestroyWindow();
}

TEST_F(Resizable, TheGripperIsATriangleInTheCornerThatSizesWithoutActivating)
{
    CAnchoredDialog dlg(IDD_RESIZABLE);
    Anchored(dlg);
    HWND grip = dlg.m_wndGripper.GetSafeHwnd();
    ASSERT_NE(nullptr, grip);
    // It takes no control id of the dialog: IDOK still names the button.
    TCHAR cls[32] = {};
    ::GetClassName(::GetDlgItem(dlg.m_hWnd, IDOK), cls, 32);
    EXPECT_STREQ(L"Button", cls);
    EXPECT_TRUE(::IsWindowVisible(grip));
    CRect client, rc;
    dlg.GetClientRect(&client);
    rc = ChildRect(dlg.m_hWnd, grip);
    EXPECT_EQ(CRect(client.right - 16, client.bottom - 16, client.right, client.bottom), rc);
    // GetWindowRgn copies into a region that already exists, so an empty one is created first. It
    // returns ERROR for a window without a region, which is why that is asserted.
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, ::GetWindowRgn(grip, region));
    // In the 16 by 16 square the first point lies by the bottom right corner and the second by the
    // top left. One inside and one outside shows that the region is cut along the diagonal.
    EXPECT_TRUE(::PtInRegion(region, 14, 14));
    EXPECT_FALSE(::PtInRegion(region, 1, 1));
    ::DeleteObject(region);
    EXPECT_EQ(HTBOTTOMRIGHT, ::SendMessage(grip, WM_NCHITTEST, 0, 0));
    // This answer leaves the dialog inactive and also discards the mouse message.
    EXPECT_EQ(MA_NOACTIVATEANDEAT, ::SendMessage(grip, WM_MOUSEACTIVATE, (WPARAM)dlg.m_hWnd, 0));
    // It follows the corner.
    CRect window;
    dlg.GetWindowRect(&window);
    dlg.SetWindowPos(NULL, 0, 0, window.Width() + 25, window.Height() + 15, SWP_NOMOVE | SWP_NOZORDER);
    dlg.GetClientRect(&client);
    EXPECT_EQ(CPoint(client.right - 16, client.bottom - 16), ChildRect(dlg.m_hWnd, grip).TopLeft());
    dlg.ShowWindow(SW_MAXIMIZE);
    // A maximised window cannot be sized, so the gripper stops answering as a sizing corner.
    EXPECT_EQ(HTNOWHERE, ::SendMessage(grip, WM_NCHITTEST, 0, 0));
    dlg.ShowWindow(SW_RESTORE);
    // The style changes while the gripper already exists, so the answer must come from the
    // dialog's present layout and not from one stored at creation.
    dlg.ModifyStyleEx(0, WS_EX_LAYOUTRTL);
    EXPECT_EQ(HTBOTTOMLEFT, ::SendMessage(dlg.m_wndGripper.GetSafeHwnd(), WM_NCHITTEST, 0, 0));
    dlg.DestroyWindow();
}

TEST_F(Resizable, TheThemeHearsTheEndOfEveryBackgroundPaint)
{
    CAnchoredDialog dlg(IDD_RESIZABLE);
    Anchored(dlg);
    GripTheme* theme = static_cast<GripTheme*>(g_PaintManagerHolder.GetInstalled());
    CWnd* grip = &dlg.m_wndGripper;
    CClientDC screen(&dlg);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    // A new memory DC holds a bitmap of one pixel, so the print cases need a real surface to draw
    // on.
    bitmap.CreateCompatibleBitmap(&screen, 400, 400);
    CBitmap* old = dc.SelectObject(&bitmap);
    // The whole list is compared, so a paint must be reported exactly once and by the right
    // window. RDW_NOCHILDREN keeps the gripper's own paint out of the first case.
    struct Case
    {
        const char* name;
        std::function<void()> paint;
        std::vector<CObject*> heard;
    } cases[] = {
        {"paint", [&] { dlg.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN); }, {&dlg}},
        {"print", [&] { dlg.SendMessage(WM_PRINTCLIENT, (WPARAM)dc.m_hDC, PRF_CLIENT); }, {&dlg}},
        {"gripper", [&] { grip->SendMessage(WM_PRINTCLIENT, (WPARAM)dc.m_hDC, PRF_CLIENT); }, {grip}},
    };
    for (const Case& c : cases)
    {
        // Paints still waiting in the queue are delivered before the list is cleared, otherwise
        // they could be counted with the case under test.
        PumpQueued();
        theme->m_paintsDone.clear();
        c.paint();
        EXPECT_EQ(c.heard, theme->m_paintsDone) << c.name;
    }
    dc.SelectObject(old);
    dlg.DestroyWindow();
}

TEST_F(Resizable, NoGripperWithoutAThickFrameEvenWhenAskedDuringInit)
{
    CAnchoredDialog dlg(IDD_FIXED);
    dlg.m_onInit = [](CAnchoredDialog& d) { d.ShowSizeGrip(true); };
    ASSERT_TRUE(dlg.Create(IDD_FIXED));
    dlg.ShowWindow(SW_SHOWNORMAL);
    // The gripper window is created even here. What the missing thick frame prevents is showing
    // it, and the request made during initialisation does not override that.
    ASSERT_NE(nullptr, dlg.m_wndGripper.GetSafeHwnd());
    EXPECT_FALSE(::IsWindowVisible(dlg.m_wndGripper.GetSafeHwnd()));
    EXPECT_FALSE(dlg.IsSizeGripShown());
    dlg.DestroyWindow();
}

TEST_F(Resizable, AnEmbeddedDialogIgnoresEnterAndEscape)
{
    CWnd parent;
    ASSERT_TRUE(
        parent.CreateEx(0, AfxRegisterWndClass(0), _T("host"), WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, NULL, NULL));
    CExtResizableDialog embedded(IDD_EMBEDDED, &parent);
    ASSERT_TRUE(embedded.Create(IDD_EMBEDDED, &parent));
    for (WPARAM id : {(WPARAM)IDOK, (WPARAM)IDCANCEL})
    {
        embedded.SendMessage(WM_COMMAND, id, 0);
        EXPECT_TRUE(::IsWindow(embedded.m_hWnd));
    }
    // Still -1, so neither command ended the dialog. The popup below is the contrast: there Cancel
    // sets the result and hides the window.
    EXPECT_EQ(-1, embedded.m_nModalResult);
    CExtResizableDialog popup;
    ASSERT_TRUE(popup.Create(IDD_FIXED));
    popup.ShowWindow(SW_SHOW);
    popup.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(IDCANCEL, popup.m_nModalResult);
    EXPECT_FALSE(::IsWindowVisible(popup.m_hWnd));
    // Ending a modeless dialog only hides it, so its window still has to be destroyed.
    popup.DestroyWindow();
    parent.DestroyWindow();
}

// An auto-hide slider that keeps every message it is shown.
class CKeySlider : public CExtDynAutoHideSlider
{
public:
    std::vector<WPARAM> m_keys;
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        m_keys.push_back(pMsg->wParam);
        // Returning TRUE claims the message, which is how the embedded dialog's own TRUE for
        // Escape comes about.
        return TRUE;
    }
    // A slider deletes itself with its window; this one lives on the test's stack.
    void PostNcDestroy() override {}
};

TEST_F(Resizable, AShownChildDialogLetsItsHostSliderTakeItsKeysButTab)
{
    CKeySlider host;
    ASSERT_TRUE(
        host.CreateEx(0, AfxRegisterWndClass(0), _T("host"), WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, NULL, NULL));
    CExtResizableDialog embedded(IDD_EMBEDDED, &host);
    ASSERT_TRUE(embedded.Create(IDD_EMBEDDED, &host));
    MSG escape = {embedded.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0};
    EXPECT_TRUE(embedded.PreTranslateMessage(&escape));
    // The 7 marks the mouse message, so it would be recognisable in the recorded list if it were
    // passed on.
    MSG tab = {embedded.m_hWnd, WM_KEYDOWN, VK_TAB, 0}, move = {embedded.m_hWnd, WM_MOUSEMOVE, 7, 0};
    embedded.PreTranslateMessage(&tab);
    embedded.PreTranslateMessage(&move);
    embedded.ShowWindow(SW_HIDE);
    embedded.PreTranslateMessage(&escape);
    // Four messages went in and one is recorded: the first Escape. Tab stays with the dialog, the
    // mouse move is not a key, and the second Escape came after the dialog was hidden.
    EXPECT_EQ(std::vector<WPARAM>{VK_ESCAPE}, host.m_keys);
    embedded.DestroyWindow();
    host.DestroyWindow();
}

TEST_F(Resizable, DialogsAnswerCtlColorWithTheFaceColourAndTransparentStatics)
{
    CAnchoredDialog dlg(IDD_RESIZABLE);
    Anchored(dlg);
    COLORREF face = g_PaintManagerHolder->GetColor(1000, &dlg);
    // One DC serves all the messages, because the background mode is kept in it. The mode is set
    // to OPAQUE before each static or edit message, so TRANSPARENT can only come from the dialog's
    // answer.
    HDC dc = ::GetDC(dlg.m_hWnd);
    HBRUSH brush = (HBRUSH)dlg.SendMessage(WM_CTLCOLORDLG, (WPARAM)dc, (LPARAM)dlg.m_hWnd);
    LOGBRUSH lb = {};
    ASSERT_TRUE(::GetObject(brush, sizeof(lb), &lb));
    EXPECT_EQ(face, lb.lbColor);
    ::SetBkMode(dc, OPAQUE);
    HBRUSH forStatic =
        (HBRUSH)dlg.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)dlg.GetDlgItem(IDC_LABEL)->m_hWnd);
    EXPECT_EQ(brush, forStatic); // a popup: the shared face brush
    EXPECT_EQ(TRANSPARENT, ::GetBkMode(dc));
    ::SetBkMode(dc, OPAQUE);
    dlg.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)dlg.GetDlgItem(IDC_EDIT)->m_hWnd); // not a static
    EXPECT_EQ(OPAQUE, ::GetBkMode(dc));
    ::ReleaseDC(dlg.m_hWnd, dc);
    dlg.DestroyWindow();
}

TEST_F(Resizable, SystemMenuTriggersGoThroughThePopupSeam)
{
    ExtSetPopupSeam(&kRecording);
    CAnchoredDialog dlg(IDD_RESIZABLE);
    Anchored(dlg);
    // Pressing a button on the menu icon opens nothing, and releasing it there does. On the
    // caption the right button opens the menu, while releasing the left button does not.
    struct Case
    {
        UINT message;
        WPARAM hit;
        bool consumed;
        size_t tracks;
    } cases[] = {
        {WM_NCLBUTTONDOWN, HTSYSMENU, true, 0}, {WM_NCRBUTTONDOWN, HTSYSMENU, true, 0},
        {WM_NCRBUTTONDOWN, HTCAPTION, true, 1}, {WM_NCLBUTTONUP, HTSYSMENU, true, 1},
        {WM_NCRBUTTONUP, HTCAPTION, true, 1},   {WM_NCRBUTTONUP, HTSYSMENU, true, 1},
        {WM_NCLBUTTONUP, HTCAPTION, false, 0},
    };
    for (const Case& c : cases)
    {
        g_tracks.clear();
        dlg.SendMessage(c.message, c.hit, 0);
        ASSERT_EQ(c.tracks, g_tracks.size()) << c.message << " " << c.hit;
        if (c.tracks)
        {
            EXPECT_TRUE(g_tracks[0].systemMenu);
            EXPECT_EQ(4u, g_tracks[0].align);
        }
    }
    // Alt+Space: the menu with its first item selected, and the key is consumed.
    g_tracks.clear();
    // The dialog is made the active window before the key is tried, as it would be when a user
    // presses Alt+Space.
    dlg.SetActiveWindow();
    // Bit 29 of lParam is the context code, which says that Alt was held when the key went down.
    MSG msg = {dlg.m_hWnd, WM_SYSKEYDOWN, VK_SPACE, (LPARAM)(1 << 29)};
    EXPECT_TRUE(dlg.PreTranslateMessage(&msg));
    ASSERT_EQ(1u, g_tracks.size());
    EXPECT_EQ(0x44u, g_tracks[0].align);
    // The release is swallowed too, and the count stays at one, so a full key stroke opens the
    // menu once.
    msg.message = WM_SYSKEYUP;
    EXPECT_TRUE(dlg.PreTranslateMessage(&msg));
    EXPECT_EQ(1u, g_tracks.size());
    dlg.DestroyWindow();

    // A child window gets no system menu.
    g_tracks.clear();
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), _T("host"), WS_POPUP, 0, 0, 300, 200, NULL, NULL));
    CExtResizableDialog embedded(IDD_EMBEDDED, &parent);
    ASSERT_TRUE(embedded.Create(IDD_EMBEDDED, &parent));
    // The refusal is checked in two ways: the call returns false, and the recorder confirms that
    // no menu was tracked.
    EXPECT_FALSE(embedded.TrackThemedSystemMenu(NULL, false));
    EXPECT_TRUE(g_tracks.empty());
    parent.DestroyWindow();
}

} // namespace
