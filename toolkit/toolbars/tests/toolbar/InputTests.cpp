// Clicks reaching the frame, the frame's command update driving the buttons,
// drop-down menus, and menus opened in context-help mode.
#include "ToolBarFixture.h"

#include "ExtBarMdiButtons.h"
#include "ExtCustomizeSite.h"
#include "PaintManager.h"
#include "PopupMenuSite.h"
#include "PopupMenuWnd.h"
#include "PopupTipWnd.h"

#include <functional>
#include <string>
#include <utility>

// A plain window in a dialog's place: it handles Cut and answers Save's update.
class CTestBarDialog : public CWnd
{
public:
    bool m_bSaveEnabled = false;

protected:
    afx_msg void OnCut() {}
    afx_msg void OnUpdateSave(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bSaveEnabled); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestBarDialog, CWnd)
    ON_COMMAND(ID_TB_CUT, OnCut)
    ON_UPDATE_COMMAND_UI(ID_TB_SAVE, OnUpdateSave)
END_MESSAGE_MAP()

namespace
{

class InputTest : public testing::Test
{
protected:
    void TearDown() override
    {
        CExtPopupMenuWnd::CancelMenuTracking();
        PumpPending();
        f.Destroy();
    }
    // Gives Save the drop-down menu as a menu-bar popup; `index` is
    // Save's. Wrap in ASSERT_NO_FATAL_FAILURE.
    void AttachDropMenu(int& index)
    {
        index = f.pBar->CommandToIndex(ID_TB_SAVE);
        ASSERT_TRUE(
            f.pBar->SetButtonMenu(index, ::LoadMenu(::GetModuleHandle(NULL), MAKEINTRESOURCE(IDR_DROP_MENU)), true));
    }
    void Send(UINT msg, CPoint pt)
    {
        f.pBar->SendMessage(msg, msg == WM_MOUSEMOVE ? 0 : MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    }
    // Puts the real pointer at a point of the bar's client area.
    void PointerTo(CPoint pt)
    {
        f.pBar->ClientToScreen(&pt);
        ASSERT_TRUE(::SetCursorPos(pt.x, pt.y));
    }
    // Shows a window over a rectangle of the bar's client area, above the bar.
    void Cover(CWnd& w, CRect rc)
    {
        f.pBar->ClientToScreen(&rc);
        ASSERT_TRUE(
            w.CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, AfxRegisterWndClass(0), _T("cover"), WS_POPUP, rc, NULL, 0));
        w.ShowWindow(SW_SHOWNA);
        PumpPending();
        ASSERT_EQ(w.m_hWnd, ::WindowFromPoint(rc.CenterPoint()));
    }
    // Covers the right half of a button; `bare` and `covered` are points of
    // its two halves. Wrap in ASSERT_NO_FATAL_FAILURE.
    void CoverRightHalf(UINT id, CWnd& w, CPoint& bare, CPoint& covered)
    {
        const CRect rc = f.Button(id)->Rect();
        bare = CPoint(rc.left + 2, rc.CenterPoint().y);
        covered = CPoint(rc.right - 2, rc.CenterPoint().y);
        Cover(w, CRect(rc.CenterPoint().x, rc.top, rc.right, rc.bottom));
    }
    ToolBarFrame f;
};

TEST_F(InputTest, PressAndReleaseGiveTheFrameExactlyOneCommand)
{
    f.Create();
    const CPoint pt = f.Centre(ID_TB_CUT);
    Send(WM_LBUTTONDOWN, pt);
    EXPECT_TRUE(f.Button(ID_TB_CUT)->IsPressed());
    EXPECT_EQ(f.pBar->CommandToIndex(ID_TB_CUT), f.pBar->GetPressedButton());
    Send(WM_LBUTTONUP, pt);
    PumpPending();
    EXPECT_EQ(std::vector<UINT>{ID_TB_CUT}, f.pFrame->m_commands);
    EXPECT_FALSE(f.Button(ID_TB_CUT)->IsPressed());
    EXPECT_EQ(-1, f.pBar->GetPressedButton());
}

TEST_F(InputTest, ADoubleClickOnAButtonGivesItsCommandTwice)
{
    f.Create();
    const CPoint pt = f.Centre(ID_TB_CUT);
    Send(WM_LBUTTONDOWN, pt);
    Send(WM_LBUTTONUP, pt);
    Send(WM_LBUTTONDBLCLK, pt);
    Send(WM_LBUTTONUP, pt);
    PumpPending();
    EXPECT_EQ((std::vector<UINT>{ID_TB_CUT, ID_TB_CUT}), f.pFrame->m_commands);
    EXPECT_FALSE(f.Button(ID_TB_CUT)->IsPressed());

    // While the bar resizes its row a double click neither clicks nor ends the resize.
    f.pBar->m_nTrackFlags |= CExtControlBar::kTrackRowResize;
    Send(WM_LBUTTONDBLCLK, pt);
    EXPECT_TRUE(f.pBar->IsRowResizing());
    f.pBar->m_nTrackFlags &= ~CExtControlBar::kTrackRowResize;
    PumpPending();
    EXPECT_EQ(2u, f.pFrame->m_commands.size());
}

TEST_F(InputTest, ReleasingOffTheButtonGivesNoCommandAndMovingBackShowsThePress)
{
    f.Create();
    const CPoint pt = f.Centre(ID_TB_CUT), off = f.Centre(ID_TB_PRINT);
    Send(WM_LBUTTONDOWN, pt);
    Send(WM_MOUSEMOVE, off);
    EXPECT_FALSE(f.Button(ID_TB_CUT)->IsPressed());
    Send(WM_MOUSEMOVE, pt);
    EXPECT_TRUE(f.Button(ID_TB_CUT)->IsPressed());
    Send(WM_MOUSEMOVE, off);
    Send(WM_LBUTTONUP, off);
    PumpPending();
    EXPECT_TRUE(f.pFrame->m_commands.empty());
    EXPECT_FALSE(f.Button(ID_TB_CUT)->IsPressed());
}

// The hover poll leaves a press alone: a pointer dragged onto another window
// and back still finds its button pressed, and the release gives the command.
TEST_F(InputTest, ThePollLetsAPressDraggedOffTheBarAndBackGiveItsCommand)
{
    f.Create();
    f.Activate();
    const CPoint pt = f.Centre(ID_TB_CUT);
    CRect client;
    f.pBar->GetClientRect(&client);
    CPoint screen = pt, away(pt.x, client.bottom + 60);
    f.pBar->ClientToScreen(&screen);
    f.pBar->ClientToScreen(&away);
    ::SetCursorPos(screen.x, screen.y);
    Send(WM_MOUSEMOVE, pt);
    Send(WM_LBUTTONDOWN, pt);
    ASSERT_EQ(f.pBar->m_hWnd, ::GetCapture());
    ASSERT_NE(f.pBar->m_hWnd, ::WindowFromPoint(away));
    ::SetCursorPos(away.x, away.y);
    f.pBar->SendMessage(WM_TIMER, 9950);
    EXPECT_EQ(f.pBar->m_hWnd, ::GetCapture()) << "the press keeps the mouse";
    EXPECT_FALSE(::KillTimer(f.pBar->m_hWnd, 9950)) << "the poll stops once the pointer leaves";
    ::SetCursorPos(screen.x, screen.y);
    Send(WM_MOUSEMOVE, pt);
    EXPECT_TRUE(f.Button(ID_TB_CUT)->IsPressed());
    Send(WM_LBUTTONUP, pt);
    EXPECT_TRUE(::KillTimer(f.pBar->m_hWnd, 9950)) << "the release polls again";
    PumpPending();
    EXPECT_EQ(std::vector<UINT>{ID_TB_CUT}, f.pFrame->m_commands);
}

// With the mouse held, a point over another window is off every button, even
// one lying within the pressed button's rectangle.
TEST_F(InputTest, APressedButtonLooksUnpressedUnderAWindowLyingOnItAndPressedBesideIt)
{
    f.Create();
    f.Activate();
    CWnd cover;
    CPoint bare, covered;
    ASSERT_NO_FATAL_FAILURE(CoverRightHalf(ID_TB_SAVE, cover, bare, covered));
    ASSERT_NO_FATAL_FAILURE(PointerTo(bare));
    Send(WM_LBUTTONDOWN, bare);
    ASSERT_TRUE(f.Button(ID_TB_SAVE)->IsPressed());
    for (const auto& step : {std::make_pair(covered, false), std::make_pair(bare, true)})
    {
        ASSERT_NO_FATAL_FAILURE(PointerTo(step.first));
        Send(WM_MOUSEMOVE, step.first);
        EXPECT_EQ(step.second, f.Button(ID_TB_SAVE)->IsPressed()) << step.first.x;
        EXPECT_EQ(f.pBar->m_hWnd, ::GetCapture()) << step.first.x;
    }
    Send(WM_LBUTTONUP, bare);
    PumpPending();
    EXPECT_EQ(std::vector<UINT>{ID_TB_SAVE}, f.pFrame->m_commands);
}

// A release off the pressed button gives nothing, and the button takes the
// frame's update again: its handler may have changed its mind meanwhile.
TEST_F(InputTest, AReleaseOffThePressedButtonGivesNoCommandAndUpdatesTheButtonAgain)
{
    f.Create();
    f.Activate();
    CWnd cover;
    CPoint bare, covered;
    ASSERT_NO_FATAL_FAILURE(CoverRightHalf(ID_TB_COPY, cover, bare, covered));
    CExtBarButton* copy = f.Button(ID_TB_COPY);
    const UINT both = CExtBarButton::kStylePressed | CExtBarButton::kStyleChecked;
    const struct
    {
        const char* name;
        CPoint release;
    } cases[] = {{"over a window lying on the button", covered}, {"over another button", f.Centre(ID_TB_PRINT)}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        f.pFrame->m_commands.clear();
        f.pFrame->m_nCopyCheck = 0;
        Send(WM_LBUTTONDOWN, bare);
        ASSERT_EQ(CExtBarButton::kStylePressed, copy->GetStyle() & both);
        ASSERT_EQ(f.pBar->m_hWnd, ::GetCapture());
        f.pFrame->m_nCopyCheck = 1;
        ASSERT_NO_FATAL_FAILURE(PointerTo(c.release));
        Send(WM_LBUTTONUP, c.release);
        EXPECT_EQ(CExtBarButton::kStyleChecked, copy->GetStyle() & both);
        EXPECT_NE(f.pBar->m_hWnd, ::GetCapture());
        PumpPending();
        EXPECT_TRUE(f.pFrame->m_commands.empty());
    }
}

// A move read late from the queue tells where the pointer was: the button
// under the pointer now is the one that lights.
TEST_F(InputTest, AMoveLightsTheButtonUnderThePointerNotTheOneWhereTheMoveHappened)
{
    f.Create();
    f.Activate();
    ASSERT_NO_FATAL_FAILURE(PointerTo(f.Centre(ID_TB_CUT)));
    Send(WM_MOUSEMOVE, f.Centre(ID_TB_PRINT));
    EXPECT_EQ(f.pBar->CommandToIndex(ID_TB_CUT), f.pBar->GetHoverButton());
    EXPECT_TRUE(f.Button(ID_TB_CUT)->IsHover());
    EXPECT_FALSE(f.Button(ID_TB_PRINT)->IsHover());
}

// The move tells its caller it did something when it moved a tip already on
// screen over the hover button, though the hover itself did not change.
TEST_F(InputTest, AMoveThatBringsATipOnScreenOverTheHoverButtonSaysItDidSomething)
{
    f.Create();
    f.Activate();
    CExtPopupMenuTipWnd* tip = (CExtPopupMenuTipWnd*)f.pBar->GetToolTipWnd();
    ASSERT_NE(nullptr, tip);
    const CPoint cut = f.Centre(ID_TB_CUT);
    ASSERT_NO_FATAL_FAILURE(PointerTo(cut));
    f.pBar->UpdateHover(-1, -1, false);
    ASSERT_EQ(f.pBar->CommandToIndex(ID_TB_CUT), f.pBar->GetHoverButton());
    CRect cutRect = f.Button(ID_TB_CUT)->Rect(), elsewhere = f.Button(ID_TB_PRINT)->Rect();
    f.pBar->ClientToScreen(&cutRect);
    f.pBar->ClientToScreen(&elsewhere);
    tip->SetTipType(CExtPopupMenuTipWnd::kTypeRectCursor);
    tip->SetText(_T("Print"));
    ASSERT_TRUE(tip->Show(f.pBar, &elsewhere, true));
    ASSERT_TRUE(tip->IsWindowVisible());
    EXPECT_TRUE(f.pBar->OnTrackingMouseMove(0, cut.x, cut.y));
    EXPECT_EQ(cutRect, CRect(tip->m_rcExcludeArea));
    EXPECT_STREQ(_T("Cut"), tip->GetText());
    EXPECT_FALSE(f.pBar->OnTrackingMouseMove(0, cut.x, cut.y)) << "the tip is already there";
    tip->Hide();
}

TEST_F(InputTest, ADisabledButtonTakesNoPressAndASeparatorNoCommand)
{
    f.Create();
    f.Button(ID_TB_CUT)->ModifyStyle(CExtBarButton::kStyleDisabled);
    // The press runs the button's update first; a handler exists, so keep it
    // disabled through the frame's flag-free path: use Save, whose handler disables.
    f.pFrame->m_bSaveEnabled = false;
    const CPoint save = f.Centre(ID_TB_SAVE);
    Send(WM_LBUTTONDOWN, save);
    Send(WM_LBUTTONUP, save);
    const CPoint sep = f.pBar->GetButtonPtr(2)->Rect().CenterPoint();
    Send(WM_LBUTTONDOWN, sep);
    Send(WM_LBUTTONUP, sep);
    PumpPending();
    EXPECT_TRUE(f.pFrame->m_commands.empty());
    EXPECT_TRUE(f.Button(ID_TB_SAVE)->IsDisabled());
}

// A button whose release destroys its own bar.
class CBarKillerButton : public CExtBarButton
{
public:
    using CExtBarButton::CExtBarButton;
    int m_nClicks = 0;
    void OnClick(CPoint, bool bDown) override
    {
        if (bDown)
            return;
        m_nClicks++;
        GetBar()->DestroyWindow();
    }
};

TEST_F(InputTest, AButtonThatDestroysItsBarOnClickLeavesNoCrashAndNoSecondClick)
{
    f.Create();
    // Counted outside the button, which dies with the bar.
    static int s_clicks = 0;
    s_clicks = 0;
    struct Killer : CBarKillerButton
    {
        using CBarKillerButton::CBarKillerButton;
        void OnClick(CPoint pt, bool bDown) override
        {
            s_clicks += bDown ? 0 : 1;
            CBarKillerButton::OnClick(pt, bDown);
        }
    };
    ASSERT_TRUE(f.pBar->InsertSpecButton(0, new Killer(f.pBar, ID_TB_ITEM1)));
    PumpPending();
    const HWND hBar = f.pBar->m_hWnd;
    const CPoint pt = f.pBar->GetButtonPtr(0)->Rect().CenterPoint();
    Send(WM_LBUTTONDOWN, pt);
    ::SendMessage(hBar, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    PumpPending();
    EXPECT_FALSE(::IsWindow(hBar));
    EXPECT_EQ(1, s_clicks);
    f.pBar = nullptr;
}

// Mouse input through the input queue, which the menu's thread hooks see.
void SendMouse(DWORD flags)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    ::SendInput(1, &in, sizeof(INPUT));
    for (int i = 0; i < 4; i++)
    {
        PumpPending();
        ::Sleep(5);
    }
}

// A button waiting for its menu's choice outlives the frame closed by a
// handler meanwhile: the wait ends and nothing of the dead bar is touched.
TEST_F(InputTest, AFrameClosedWhileAnAutoChangeMenuWaitsEndsTheWaitCleanly)
{
    f.Create();
    int index = -1;
    ASSERT_NO_FATAL_FAILURE(AttachDropMenu(index));
    f.Button(ID_TB_SAVE)->SetAutoChangeID(true);
    PumpPending();
    const HWND hFrame = f.pFrame->m_hWnd, hBar = f.pBar->m_hWnd;
    CPoint pt = f.Centre(ID_TB_SAVE);
    f.pBar->ClientToScreen(&pt);
    bool opened = false;
    CTimerAction close(300,
                       [&]
                       {
                           opened = CExtPopupMenuWnd::IsMenuTracking();
                           ::DestroyWindow(hFrame);
                       });
    // Should the wait miss the closing, this ends it so that the test fails instead of hanging.
    static bool s_guardFired;
    s_guardFired = false;
    const UINT_PTR guard = ::SetTimer(NULL, 0, 3000,
                                      [](HWND, UINT, UINT_PTR id, DWORD)
                                      {
                                          ::KillTimer(NULL, id);
                                          s_guardFired = true;
                                          CExtPopupMenuWnd::CancelMenuTracking();
                                      });
    ::SetCursorPos(pt.x, pt.y);
    SendMouse(MOUSEEVENTF_MOVE);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    SendMouse(MOUSEEVENTF_LEFTUP);
    for (int i = 0; i < 100 && ::IsWindow(hFrame); i++)
    {
        ::Sleep(10);
        PumpPending();
    }
    ::KillTimer(NULL, guard);
    EXPECT_TRUE(opened) << "the press opened the menu";
    EXPECT_FALSE(::IsWindow(hFrame));
    EXPECT_FALSE(::IsWindow(hBar));
    EXPECT_FALSE(s_guardFired) << "the wait ended with the frame, not with the guard";
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(nullptr, CExtBarButton::g_pTrackingMenuButton);
    EXPECT_FALSE(CExtToolControlBar::g_bMenuTracking);
    f.pFrame = nullptr;
    f.pBar = nullptr;
}

TEST_F(InputTest, TheIdlePassEnablesDisablesAndChecksButtonsAndTheCommandItems)
{
    f.Create();
    ASSERT_TRUE(f.pBar->InsertButton(0, 0x7777)); // nobody handles it
    f.pFrame->m_bSaveEnabled = false;
    f.pFrame->m_nCopyCheck = 1;
    f.pBar->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_TRUE(f.Button(ID_TB_SAVE)->IsDisabled());
    EXPECT_FALSE(f.Button(ID_TB_CUT)->IsDisabled());
    EXPECT_TRUE(f.Button(0x7777)->IsDisabled()) << "no handler: disabled";
    EXPECT_TRUE(f.Button(ID_TB_COPY)->IsChecked());
    LPCTSTR profile = g_CmdManagerHolder->GetProfileNameForWnd(f.pBar->m_hWnd);
    EXPECT_FALSE(g_CmdManagerHolder->GetCommand(profile, ID_TB_SAVE)->IsEnabled());
    EXPECT_TRUE(g_CmdManagerHolder->GetCommand(profile, ID_TB_COPY)->IsChecked());

    f.pFrame->m_bSaveEnabled = true;
    f.pFrame->m_nCopyCheck = 0;
    f.pBar->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_FALSE(f.Button(ID_TB_SAVE)->IsDisabled());
    EXPECT_FALSE(f.Button(ID_TB_COPY)->IsChecked());
    EXPECT_TRUE(g_CmdManagerHolder->GetCommand(profile, ID_TB_SAVE)->IsEnabled());
}

// A node's flag 0x8 keeps a button out of the update only where a
// customize site owns the node; a bar without a site updates it as any other.
TEST_F(InputTest, ANodeFlaggedForTheSiteStillTakesTheUpdateOnABarWithoutASite)
{
    f.Create();
    ASSERT_EQ(nullptr, f.pBar->GetBarCustomizeSite());
    CExtCustomizeCmdTreeNode node;
    node.ModifyFlags(0x8);
    f.Button(ID_TB_SAVE)->SetCmdNode(&node);
    f.pFrame->m_bSaveEnabled = false;
    f.pBar->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_TRUE(f.Button(ID_TB_SAVE)->IsDisabled());
    f.Button(ID_TB_SAVE)->SetCmdNode(NULL);
}

TEST_F(InputTest, AMenuButtonOpensItsPopupAndASecondPressClosesIt)
{
    f.Create();
    int index = -1;
    ASSERT_NO_FATAL_FAILURE(AttachDropMenu(index));
    PumpPending();
    const CPoint pt = f.Centre(ID_TB_SAVE);
    Send(WM_LBUTTONDOWN, pt);
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(f.Button(ID_TB_SAVE), CExtBarButton::g_pTrackingMenuButton);
    EXPECT_TRUE(CExtToolControlBar::g_bMenuTracking);
    EXPECT_EQ(index, f.pBar->GetMenuTrackingButton());
    EXPECT_EQ(-1, f.pBar->GetPressedButton()) << "the menu, not the capture, has the mouse";
    // The bar leaves the joined look to the theme, and the theme joins it to its button.
    CExtPopupMenuWnd* open = CExtPopupMenuSite::GetValidTopMenu();
    ASSERT_NE(nullptr, open);
    EXPECT_NE(0, open->m_nExcludeSide);
    Send(WM_LBUTTONUP, pt);
    PumpPending();
    EXPECT_TRUE(f.pFrame->m_commands.empty()) << "a menu button runs no command itself";

    CExtPopupMenuWnd::CancelMenuTracking();
    PumpPending();
    EXPECT_FALSE(CExtToolControlBar::g_bMenuTracking);
    EXPECT_EQ(nullptr, CExtBarButton::g_pTrackingMenuButton);
    EXPECT_EQ(-1, f.pBar->GetMenuTrackingButton());
}

TEST_F(InputTest, RemovingAllButtonsWhileTheirMenuIsOpenClosesIt)
{
    f.Create();
    int index = -1;
    ASSERT_NO_FATAL_FAILURE(AttachDropMenu(index));
    ASSERT_TRUE(f.pBar->TrackButtonMenu(index));
    ASSERT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    f.pBar->RemoveAllButtons();
    PumpPending();
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(nullptr, CExtBarButton::g_pTrackingMenuButton);
}

// A disabled or hidden button opens no menu; asking again for the open
// menu keeps it, and the bar's menus stay shut in customize mode.
TEST_F(InputTest, OnlyAnEnabledShownMenuButtonOpensItsMenuAndAskingAgainKeepsIt)
{
    f.Create();
    int index = -1;
    ASSERT_NO_FATAL_FAILURE(AttachDropMenu(index));
    for (UINT style : {(UINT)CExtBarButton::kStyleDisabled, (UINT)CExtBarButton::kStyleHidden})
    {
        f.Button(ID_TB_SAVE)->ModifyStyle(style);
        EXPECT_FALSE(f.pBar->TrackButtonMenu(index)) << style;
        EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking()) << style;
        f.Button(ID_TB_SAVE)->ModifyStyle(0, style);
    }
    ASSERT_TRUE(f.pBar->TrackButtonMenu(index));
    CExtPopupMenuWnd* open = CExtPopupMenuSite::GetValidTopMenu();
    ASSERT_NE(nullptr, open);
    EXPECT_TRUE(f.pBar->TrackButtonMenu(index));
    EXPECT_EQ(open, CExtPopupMenuSite::GetValidTopMenu());
}

// A posted request moves an open menu to another menu button; with no menu
// open it opens nothing.
TEST_F(InputTest, APostedMenuRequestOnlyMovesAnOpenMenu)
{
    f.Create();
    const int open = f.pBar->CommandToIndex(ID_TB_OPEN), save = f.pBar->CommandToIndex(ID_TB_SAVE);
    ASSERT_TRUE(f.pBar->SetButtonMenu(open, ::LoadMenu(::GetModuleHandle(NULL), MAKEINTRESOURCE(IDR_DROP_MENU)), true));
    ASSERT_TRUE(f.pBar->SetButtonMenu(save, ::LoadMenu(::GetModuleHandle(NULL), MAKEINTRESOURCE(IDR_DROP_MENU)), true));
    ASSERT_TRUE(f.pBar->TrackButtonMenu(save, false, true));
    PumpPending();
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    ASSERT_TRUE(f.pBar->TrackButtonMenu(open));
    ASSERT_TRUE(f.pBar->TrackButtonMenu(save, false, true));
    PumpPending();
    EXPECT_EQ(f.Button(ID_TB_SAVE), CExtBarButton::g_pTrackingMenuButton);
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
}

TEST_F(InputTest, ASplitButtonRunsItsCommandOnTheMainPartAndOpensTheMenuOnTheArrow)
{
    f.Create();
    int index = -1;
    ASSERT_NO_FATAL_FAILURE(AttachDropMenu(index));
    f.Button(ID_TB_SAVE)->SetSeparatedDropDown(true);
    f.pBar->RecalcButtonPositions();
    const CRect rc = f.Button(ID_TB_SAVE)->Rect();
    const CRect arrow = f.Button(ID_TB_SAVE)->RectDropDown();
    EXPECT_EQ(rc.right - 11, arrow.left);
    const CPoint main(rc.left + 4, rc.CenterPoint().y);
    Send(WM_LBUTTONDOWN, main);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    Send(WM_LBUTTONUP, main);
    PumpPending();
    EXPECT_EQ(std::vector<UINT>{ID_TB_SAVE}, f.pFrame->m_commands);
    const CPoint onArrow = arrow.CenterPoint();
    Send(WM_LBUTTONDOWN, onArrow);
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    Send(WM_LBUTTONUP, onArrow);
    PumpPending();
    EXPECT_EQ(1u, f.pFrame->m_commands.size()) << "the arrow runs no command";
}

// Moving within a split button from its main part onto its arrow and back
// moves the arrow part's hover look with the pointer.
TEST_F(InputTest, TheArrowPartsHoverFollowsThePointerWithinASplitButton)
{
    f.Create();
    int index = -1;
    ASSERT_NO_FATAL_FAILURE(AttachDropMenu(index));
    CExtBarButton* split = f.Button(ID_TB_SAVE);
    split->SetSeparatedDropDown(true);
    f.pBar->RecalcButtonPositions();
    const CPoint main(split->Rect().left + 4, split->Rect().CenterPoint().y);
    const CPoint arrow = split->RectDropDown().CenterPoint();
    f.pBar->UpdateHover(main.x, main.y, false);
    EXPECT_EQ(index, f.pBar->GetHoverButton());
    EXPECT_FALSE(split->IsDropDownPartActive());
    f.pBar->UpdateHover(arrow.x, arrow.y, false);
    EXPECT_EQ(index, f.pBar->GetHoverButton());
    EXPECT_TRUE(split->IsDropDownPartActive());
    f.pBar->UpdateHover(main.x, main.y, false);
    EXPECT_FALSE(split->IsDropDownPartActive());
}

TEST_F(InputTest, HoveringANeighbouringMenuButtonMovesTheOpenMenuButAPlainOneDoesNot)
{
    f.Create();
    HMENU menu1 = ::LoadMenu(::GetModuleHandle(NULL), MAKEINTRESOURCE(IDR_DROP_MENU));
    HMENU menu2 = ::LoadMenu(::GetModuleHandle(NULL), MAKEINTRESOURCE(IDR_DROP_MENU));
    ASSERT_TRUE(f.pBar->SetButtonMenu(f.pBar->CommandToIndex(ID_TB_OPEN), menu1, true));
    ASSERT_TRUE(f.pBar->SetButtonMenu(f.pBar->CommandToIndex(ID_TB_SAVE), menu2, true));
    PumpPending();
    Send(WM_LBUTTONDOWN, f.Centre(ID_TB_OPEN));
    ASSERT_EQ(f.Button(ID_TB_OPEN), CExtBarButton::g_pTrackingMenuButton);
    const CPoint plain = f.Centre(ID_TB_CUT);
    f.pBar->UpdateHover(plain.x, plain.y);
    EXPECT_EQ(f.Button(ID_TB_OPEN), CExtBarButton::g_pTrackingMenuButton);
    const CPoint save = f.Centre(ID_TB_SAVE);
    f.pBar->UpdateHover(save.x, save.y);
    EXPECT_EQ(f.Button(ID_TB_SAVE), CExtBarButton::g_pTrackingMenuButton);
    EXPECT_EQ(f.pBar->CommandToIndex(ID_TB_SAVE), f.pBar->GetMenuTrackingButton());
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    // Only the button whose menu is open looks pressed.
    EXPECT_TRUE(f.Button(ID_TB_SAVE)->IsPressed());
    EXPECT_FALSE(f.Button(ID_TB_OPEN)->IsPressed());
    CExtToolControlBar::CancelAllTracking();
    EXPECT_FALSE(f.Button(ID_TB_SAVE)->IsPressed());
}

// Steps run one per thread-timer tick, also inside the menus' own loops.
std::vector<std::function<void()>> g_steps;
size_t g_nextStep = 0;
void CALLBACK RunStep(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_nextStep < g_steps.size())
        g_steps[g_nextStep++]();
}
struct StepTimer
{
    UINT_PTR id;
    explicit StepTimer(std::vector<std::function<void()>> steps)
    {
        g_steps = std::move(steps);
        g_nextStep = 0;
        id = ::SetTimer(NULL, 0, 60, RunStep);
    }
    ~StepTimer() { ::KillTimer(NULL, id); }
};
TEST_F(InputTest, InHelpModeAMenuButtonAnswersTheCommandChosenInItsMenu)
{
    struct Case
    {
        const char* name;
        std::function<void(ToolBarFrame&)> step;
        int nExpect;
    } cases[] = {
        {"a command from the menu",
         [](ToolBarFrame& fr) { fr.pFrame->PostMessage(WM_COMMAND, MAKEWPARAM(ID_TB_ITEM2, 0)); }, ID_TB_ITEM2},
        {"closing the frame", [](ToolBarFrame& fr) { fr.pFrame->PostMessage(WM_SYSCOMMAND, SC_CLOSE); },
         0x1EF00 + ((SC_CLOSE - 0xF000) >> 4)},
        {"the frame destroyed meanwhile", [](ToolBarFrame& fr) { fr.pFrame->DestroyWindow(); }, -3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        f.Create();
        const int index = f.pBar->CommandToIndex(ID_TB_SAVE);
        ASSERT_TRUE(f.pBar->SetButtonMenu(index, ::LoadMenu(::GetModuleHandle(NULL), MAKEINTRESOURCE(IDR_DROP_MENU))));
        CExtBarButton* pButton = f.Button(ID_TB_SAVE);
        const CPoint pt = f.Centre(ID_TB_SAVE);
        EXPECT_EQ(-3, pButton->OnHelpHitTest(pt)) << "outside help mode";
        EXPECT_EQ(ID_TB_OPEN, (UINT)f.Button(ID_TB_OPEN)->OnHelpHitTest(f.Centre(ID_TB_OPEN)));
        f.pFrame->m_bHelpMode = TRUE;
        const HWND hFrame = f.pFrame->m_hWnd;
        int nResult = 0;
        {
            ToolBarFrame& fr = f;
            StepTimer timer({[&] { c.step(fr); }});
            nResult = pButton->OnHelpHitTest(pt);
        }
        EXPECT_EQ(c.nExpect, nResult);
        EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
        if (!::IsWindow(hFrame))
            f.pFrame = nullptr, f.pBar = nullptr; // deleted with their windows
        else
            f.pFrame->m_bHelpMode = FALSE;
        PumpPending();
        TearDown();
    }
}

} // namespace

// The hot look belongs to the hover button alone: a look left on another
// button goes with the next hover update or the next poll, and a window
// that takes the mouse from the bar clears the hover, since no further move
// reaches the bar.
TEST_F(InputTest, NoButtonStaysHotBesideTheHoverButtonOrAfterTheBarLosesTheMouse)
{
    f.Create();
    CExtBarButton* cut = f.Button(ID_TB_CUT);
    CExtBarButton* print = f.Button(ID_TB_PRINT);
    const CPoint pt = f.Centre(ID_TB_CUT);
    struct Case
    {
        const char* name;
        std::function<void()> clear;
    } cases[] = {
        {"hover update", [&] { f.pBar->UpdateHover(pt.x, pt.y, false); }},
        {"hover poll", [&] { f.pBar->SendMessage(WM_TIMER, 9950); }},
    };
    for (const Case& c : cases)
    {
        f.pBar->UpdateHover(pt.x, pt.y, false);
        ASSERT_EQ(f.pBar->CommandToIndex(ID_TB_CUT), f.pBar->GetHoverButton()) << c.name;
        print->SetHover(true);
        c.clear();
        EXPECT_FALSE(print->IsHover()) << c.name;
        EXPECT_TRUE(cut->IsHover()) << c.name;
    }

    f.pBar->UpdateHover(pt.x, pt.y, false);
    ASSERT_TRUE(cut->IsHover());
    ::SetCapture(f.pBar->m_hWnd);
    ::SetCapture(f.pFrame->m_hWnd);
    EXPECT_EQ(-1, f.pBar->GetHoverButton());
    EXPECT_FALSE(cut->IsHover());
    ::ReleaseCapture();
}

// A button is repainted with a pixel round it: its looks reach that far.
TEST_F(InputTest, RedrawingAButtonRepaintsOnePixelRoundIt)
{
    f.Create();
    const int index = f.pBar->CommandToIndex(ID_TB_PRINT);
    f.pBar->UpdateWindow();
    f.pBar->ValidateRect(NULL);
    f.pBar->RedrawButton(index);
    CRect dirty, expected = f.Button(ID_TB_PRINT)->Rect(), client;
    expected.InflateRect(1, 1);
    f.pBar->GetClientRect(&client);
    expected.IntersectRect(&expected, &client);
    ASSERT_TRUE(f.pBar->GetUpdateRect(&dirty));
    EXPECT_EQ(expected, dirty);
}

namespace
{

TEST_F(InputTest, ADoubleClickOnASeparatorFloatsTheDockedBar)
{
    f.Create();
    CExtBarButton* sep = f.pBar->GetButtonPtr(2);
    ASSERT_TRUE(sep->IsSeparator());
    ASSERT_FALSE(f.pBar->IsFloating());
    const CPoint pt = sep->Rect().CenterPoint();
    f.pBar->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    PumpPending();
    EXPECT_TRUE(f.pBar->IsFloating());
    EXPECT_TRUE(f.pFrame->m_commands.empty());
}

// Records the button the theme is asked to put a background under, and what
// the themes see of it while they paint.
class CTrackedBackgroundTheme : public CExtPaintManagerOffice2003
{
public:
    CExtBarButton* m_pButton = nullptr;
    UINT m_nStyle = 0;
    bool m_bHover = true;
    CExtBarButton* m_pMarkedAtBackground = nullptr;
    CExtBarButton* m_pMarkedAtButton = nullptr;
    bool m_bPushed = true;
    void PaintTrackedButtonBackground(CDC& dc, CExtBarButton* button, LPARAM param) override
    {
        m_pButton = button;
        m_nStyle = button->GetStyle();
        m_bHover = button->IsHover();
        m_pMarkedAtBackground = CExtToolControlBar::g_pBtnPaintedUnderMenu;
        CExtPaintManagerOffice2003::PaintTrackedButtonBackground(dc, button, param);
    }
    void PaintPushButton(CDC& dc, PushButtonPaintRec& rec) override
    {
        if (m_pButton != nullptr && rec.source == m_pButton)
        {
            m_pMarkedAtButton = CExtToolControlBar::g_pBtnPaintedUnderMenu;
            m_bPushed = rec.pushed;
        }
        CExtPaintManagerOffice2003::PaintPushButton(dc, rec);
    }
};

// Runs the painter the open menu holds for the area it opened from, into a
// memory bitmap. Wrap in ASSERT_NO_FATAL_FAILURE.
void PaintUnderMenu(CExtToolControlBar* bar, CExtPopupMenuWnd* open)
{
    ASSERT_EQ((void*)&CExtToolControlBar::PaintTrackedButtonInMenu, open->m_pfnItemPaintCallback);
    ASSERT_EQ((void*)bar, open->m_pCallbackCookie);
    CRect area(open->m_rcExcludeArea);
    open->ScreenToClient(&area);
    CClientDC screen(NULL);
    CDC dc;
    CBitmap bitmap;
    ASSERT_TRUE(dc.CreateCompatibleDC(&screen) && bitmap.CreateCompatibleBitmap(&screen, 400, 400));
    CBitmap* old = dc.SelectObject(&bitmap);
    ((CExtPopupMenuWnd::PaintCombinedContentFn)open->m_pfnItemPaintCallback)(open->m_pCallbackCookie, dc, *open, area,
                                                                             1);
    dc.SelectObject(old);
}

TEST_F(InputTest, AnOpenMenuHasItsButtonPaintedUnderItNeitherPressedNorHotAndMarkedForTheThemes)
{
    f.Create();
    CTrackedBackgroundTheme* theme = new CTrackedBackgroundTheme;
    g_PaintManagerHolder.InstallPaintManager(theme);
    int index = -1;
    ASSERT_NO_FATAL_FAILURE(AttachDropMenu(index));
    const CPoint pt = f.Centre(ID_TB_SAVE);
    f.pBar->UpdateHover(pt.x, pt.y, false);
    ASSERT_TRUE(f.Button(ID_TB_SAVE)->IsHover());
    ASSERT_TRUE(f.pBar->TrackButtonMenu(index, false, false, true));
    CExtPopupMenuWnd* open = CExtPopupMenuSite::GetValidTopMenu();
    ASSERT_NE(nullptr, open);
    const UINT before = f.Button(ID_TB_SAVE)->GetStyle();
    ASSERT_NO_FATAL_FAILURE(PaintUnderMenu(f.pBar, open));
    EXPECT_EQ(f.Button(ID_TB_SAVE), theme->m_pButton);
    EXPECT_EQ(0u, theme->m_nStyle & 0x30002u);
    EXPECT_FALSE(theme->m_bHover);
    EXPECT_FALSE(theme->m_bPushed);
    EXPECT_EQ(f.Button(ID_TB_SAVE), theme->m_pMarkedAtBackground);
    EXPECT_EQ(f.Button(ID_TB_SAVE), theme->m_pMarkedAtButton);
    EXPECT_EQ(nullptr, CExtToolControlBar::g_pBtnPaintedUnderMenu);
    EXPECT_EQ(before, f.Button(ID_TB_SAVE)->GetStyle()); // the button's own state comes back
    EXPECT_TRUE(f.Button(ID_TB_SAVE)->IsHover());
    CExtPopupMenuWnd::CancelMenuTracking();
    PumpPending();
    g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
}

// A theme with inherited backgrounds draws a framed bar's chevron joined to
// its menu itself; a bar in a dialog has it painted, unless it asks for the
// framed look.
TEST_F(InputTest, AChevronUnderItsMenuIsPaintedOnlyInADialogWithoutTheFramedLook)
{
    f.Create();
    CTrackedBackgroundTheme* theme = new CTrackedBackgroundTheme;
    g_PaintManagerHolder.InstallPaintManager(theme);
    CExtBarContentExpandButton* ce = f.pBar->GetContentExpandButton();
    ASSERT_NE(nullptr, ce);
    ASSERT_TRUE(f.pBar->TrackButtonMenu(f.pBar->FindButtonIndex(ce), false, false, true));
    CExtPopupMenuWnd* open = CExtPopupMenuSite::GetValidTopMenu();
    ASSERT_NE(nullptr, open);
    const DWORD flags = f.pBar->m_dwBarFlags;
    const BYTE options = f.pBar->m_nOptions;
    const struct
    {
        bool inDialog, framedLook, painted;
    } cases[] = {{false, false, false}, {true, false, true}, {true, true, false}};
    for (const auto& c : cases)
    {
        f.pBar->m_dwBarFlags = c.inDialog ? flags | CExtControlBar::kNonFrameParent : flags;
        f.pBar->m_nOptions = c.framedLook ? options | CExtToolControlBar::kOptFramedLook : options;
        theme->m_pButton = nullptr;
        ASSERT_NO_FATAL_FAILURE(PaintUnderMenu(f.pBar, open));
        EXPECT_EQ(c.painted ? ce : nullptr, theme->m_pButton) << c.inDialog << c.framedLook;
    }
    f.pBar->m_dwBarFlags = flags;
    f.pBar->m_nOptions = options;
    CExtPopupMenuWnd::CancelMenuTracking();
    PumpPending();
    g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
}

TEST_F(InputTest, CancellingAllTrackingClosesTheOpenMenuAfterwards)
{
    f.Create();
    int index = -1;
    ASSERT_NO_FATAL_FAILURE(AttachDropMenu(index));
    ASSERT_TRUE(f.pBar->TrackButtonMenu(index));
    ASSERT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    CExtToolControlBar::CancelAllTracking();
    EXPECT_EQ(-1, f.pBar->GetMenuTrackingButton());
    PumpPending();
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
}

// A button that counts its hover notifications and logs them in order:
// H hover, L leave, g hovering.
template <class Base> class CHoverLogButton : public Base
{
public:
    using Base::Base;
    int m_nHover = 0;
    std::string m_log;
    void OnHover(CPoint point, bool bHover, bool& bSuspendTips) override
    {
        m_nHover += bHover ? 1 : 0;
        m_log += bHover ? 'H' : 'L';
        Base::OnHover(point, bHover, bSuspendTips);
    }
    void OnHovering(CPoint, bool&) override { m_log += 'g'; }
    std::string TakeLog() { return std::exchange(m_log, std::string()); }
};
using CHoverCountButton = CHoverLogButton<CExtBarButton>;

class CCustomizingSite : public CExtCustomizeSite
{
public:
    bool IsCustomizeMode() const override { return true; }
};

struct BarSiteAccess : CExtToolControlBar
{
    static CExtCustomizeSite* CExtToolControlBar::*Member() { return &BarSiteAccess::m_pBarSite; }
};

TEST_F(InputTest, AHoverUpdateTellsWhetherItChangedAndTellsNoButtonWhileCustomizing)
{
    f.Create();
    CHoverCountButton* button = new CHoverCountButton(f.pBar, ID_TB_ITEM1);
    ASSERT_TRUE(f.pBar->InsertSpecButton(0, button));
    PumpPending();
    const CPoint pt = button->Rect().CenterPoint(), cut = f.Centre(ID_TB_CUT);
    EXPECT_TRUE(f.pBar->UpdateHover(pt.x, pt.y, false));
    EXPECT_FALSE(f.pBar->UpdateHover(pt.x, pt.y, false));
    EXPECT_EQ(1, button->m_nHover);
    EXPECT_TRUE(f.pBar->UpdateHover(cut.x, cut.y, false));

    CCustomizingSite site;
    f.pBar->*BarSiteAccess::Member() = &site;
    EXPECT_TRUE(f.pBar->UpdateHover(pt.x, pt.y, false));
    EXPECT_TRUE(button->IsHover()); // it looks hot, but is not told
    EXPECT_EQ(1, button->m_nHover);
    f.pBar->UpdateHover(cut.x, cut.y, false);
    f.pBar->*BarSiteAccess::Member() = nullptr;
}

int FirstSeparator(CExtToolControlBar* bar)
{
    for (int i = 0; i < bar->GetButtonsCount(); i++)
        if (bar->GetButtonPtr(i)->IsSeparator())
            return i;
    return -1;
}

TEST_F(InputTest, AHoverChangeTellsOnHoverThenOnHoveringButNothingAtThePointLastTold)
{
    f.Create();
    CHoverCountButton* button = new CHoverCountButton(f.pBar, ID_TB_ITEM1);
    ASSERT_TRUE(f.pBar->InsertSpecButton(0, button));
    PumpPending();
    const CPoint a = button->Rect().CenterPoint(), b(a.x + 1, a.y);
    const CPoint none = f.pBar->GetButtonPtr(FirstSeparator(f.pBar))->Rect().CenterPoint();
    const struct
    {
        CPoint pt;
        const char* log;
        bool changed;
    } steps[] = {
        {a, "Hg", true},   // onto the button
        {a, "g", false},   // resting on it
        {b, "g", false},   // moving within it
        {none, "L", true}, // off to no button: the point last told stays b
        {b, "", true},     // back at that very point: hot, but told nothing
        {a, "g", false},
    };
    for (const auto& step : steps)
    {
        EXPECT_EQ(step.changed, f.pBar->UpdateHover(step.pt.x, step.pt.y, false)) << step.log;
        EXPECT_EQ(step.log, button->TakeLog());
        EXPECT_EQ(step.pt != none, button->IsHover()) << step.log;
    }
    // The poll runs after every update, also one that found no button.
    f.pBar->UpdateHover(none.x, none.y, false);
    EXPECT_TRUE(::KillTimer(f.pBar->m_hWnd, 9950));
}

TEST_F(InputTest, TheDocumentsRightButtonIsToldOfTheHoverAgainOnEveryUpdate)
{
    f.Create();
    auto* right = new CHoverLogButton<CExtBarMdiRightButton>(f.pBar, ID_TB_ITEM2);
    ASSERT_TRUE(f.pBar->InsertSpecButton(0, right));
    PumpPending();
    // Only a menu bar sizes and shows it: here, over the second separator,
    // where no other button can be hot.
    int second = -1;
    for (int i = 0; i < f.pBar->GetButtonsCount(); i++)
        second = f.pBar->GetButtonPtr(i)->IsSeparator() ? i : second;
    ASSERT_LT(FirstSeparator(f.pBar), second);
    right->SetRect(f.pBar->GetButtonPtr(second)->Rect());
    right->Show();
    const CPoint pt = right->Rect().CenterPoint();
    EXPECT_TRUE(f.pBar->UpdateHover(pt.x, pt.y, false));
    EXPECT_EQ("Hg", right->TakeLog());
    EXPECT_FALSE(f.pBar->UpdateHover(pt.x, pt.y, false));
    EXPECT_EQ("Hg", right->TakeLog());
    const CPoint none = f.pBar->GetButtonPtr(FirstSeparator(f.pBar))->Rect().CenterPoint();
    f.pBar->UpdateHover(none.x, none.y, false);
}

TEST_F(InputTest, AMoveOverAFloatingBarBringsItsFrameToTheTopWhenTheOptionIsOn)
{
    f.Create();
    f.pBar->FloatControlBar(CPoint(100, 100));
    PumpPending();
    ASSERT_TRUE(f.pBar->IsFloating());
    CWnd* mini = f.pBar->GetParentFrame();
    CRect rc;
    mini->GetWindowRect(&rc);
    CWnd cover;
    ASSERT_TRUE(
        cover.CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), _T("cover"), WS_POPUP | WS_VISIBLE, rc, f.pFrame, 0));
    const CPoint cut = f.Centre(ID_TB_CUT);
    const struct
    {
        bool option, pressed;
    } cases[] = {{false, false}, {true, false}, {true, true}};
    for (const auto& c : cases)
    {
        CExtControlBar::g_bFloatingFrameHoverToTop = c.option;
        cover.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ASSERT_TRUE(IsAbove(cover.m_hWnd, mini->m_hWnd));
        if (c.pressed)
            Send(WM_LBUTTONDOWN, cut);
        Send(WM_MOUSEMOVE, cut);
        EXPECT_EQ(c.option, IsAbove(mini->m_hWnd, cover.m_hWnd)) << c.option << c.pressed;
        if (c.pressed)
            Send(WM_LBUTTONUP, cut);
    }
    CExtControlBar::g_bFloatingFrameHoverToTop = false;
    cover.DestroyWindow();
}

// A button answering the help hit test with the given code.
class CHelpCodeButton : public CExtBarButton
{
public:
    using CExtBarButton::CExtBarButton;
    int m_nCode = -1;
    int OnHelpHitTest(CPoint) override { return m_nCode; }
};

TEST_F(InputTest, AButtonWithoutHelpOfItsOwnKeepsTheHelpHitTestFromTheBar)
{
    f.Create();
    CHelpCodeButton* button = new CHelpCodeButton(f.pBar, ID_TB_ITEM1);
    ASSERT_TRUE(f.pBar->InsertSpecButton(0, button));
    PumpPending();
    const CPoint pt = button->Rect().CenterPoint();
    const struct
    {
        int code;
        LRESULT result;
    } cases[] = {{-1, -1}, {-2, -1}, {ID_TB_ITEM1, 0x10000 + ID_TB_ITEM1}};
    for (const auto& c : cases)
    {
        button->m_nCode = c.code;
        EXPECT_EQ(c.result, f.pBar->SendMessage(WM_HELPHITTEST, 0, MAKELPARAM(pt.x, pt.y))) << c.code;
    }
}

TEST_F(InputTest, ASizeOrPositionChangePaintsTheBarAtOnce)
{
    f.Create();
    CRect rc;
    f.pBar->GetClientRect(&rc);
    WINDOWPOS wp = {f.pBar->m_hWnd, NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE};
    for (UINT msg : {(UINT)WM_SIZE, (UINT)WM_WINDOWPOSCHANGED})
    {
        PumpPending();
        f.pBar->Invalidate();
        f.pBar->SendMessage(msg, msg == WM_SIZE ? SIZE_RESTORED : 0,
                            msg == WM_SIZE ? MAKELPARAM(rc.Width(), rc.Height()) : (LPARAM)&wp);
        EXPECT_FALSE(::GetUpdateRect(f.pBar->m_hWnd, NULL, FALSE)) << msg;
    }
}

TEST_F(InputTest, AButtonWhoseFadeEndsUnderTheRestingPointerIsHotAgain)
{
    f.Create();
    CPoint screen = f.Centre(ID_TB_CUT);
    f.pBar->ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    f.pBar->UpdateHover(32767, 32767, false); // as if the pointer were elsewhere
    ASSERT_EQ(-1, f.pBar->GetHoverButton());
    CExtBarButton* cut = f.Button(ID_TB_CUT);
    ASSERT_TRUE(f.pBar->StartClientAnimation(cut, 0));
    f.pBar->StopClientAnimation(cut);
    EXPECT_EQ(f.pBar->CommandToIndex(ID_TB_CUT), f.pBar->GetHoverButton());
    EXPECT_TRUE(cut->IsHover());
}

TEST_F(InputTest, AButtonDisabledBetweenPressAndReleaseKeepsItsCheckAndGivesNoCommand)
{
    f.Create();
    CExtBarButton* save = f.Button(ID_TB_SAVE);
    save->ModifyStyle(0x2);
    const CPoint pt = f.Centre(ID_TB_SAVE);
    Send(WM_LBUTTONDOWN, pt);
    ASSERT_TRUE(save->IsPressed());
    f.pFrame->m_bSaveEnabled = false;
    Send(WM_LBUTTONUP, pt);
    PumpPending();
    EXPECT_TRUE(save->IsDisabled());
    EXPECT_EQ(0u, save->GetStyle() & CExtBarButton::kStyleChecked);
    EXPECT_TRUE(f.pFrame->m_commands.empty());
}

TEST_F(InputTest, APressOffTheBarAndAHoverPollInADisabledFrameLeaveNoHotButton)
{
    f.Create();
    CRect client;
    f.pBar->GetClientRect(&client);
    const CPoint cut = f.Centre(ID_TB_CUT), off(client.CenterPoint().x, client.bottom + 40); // over the pane
    CPoint offScreen(off);
    f.pBar->ClientToScreen(&offScreen);
    ::SetCursorPos(offScreen.x, offScreen.y);

    // The bar holds the mouse, so a press over the pane reaches it: it ends the tracking, it drags nothing.
    f.pBar->UpdateHover(cut.x, cut.y, false);
    ASSERT_TRUE(f.Button(ID_TB_CUT)->IsHover());
    ::SetCapture(f.pBar->m_hWnd);
    Send(WM_LBUTTONDOWN, off);
    EXPECT_EQ(-1, f.pBar->GetHoverButton());
    EXPECT_FALSE(f.Button(ID_TB_CUT)->IsHover());
    EXPECT_EQ(nullptr, CExtControlBar::GetDraggedBar());
    EXPECT_NE(f.pBar->m_hWnd, ::GetCapture());

    // A modal dialog disables the frame: the next poll clears the hot button
    // though the pointer still rests on it.
    CPoint cutScreen(cut);
    f.pBar->ClientToScreen(&cutScreen);
    ::SetCursorPos(cutScreen.x, cutScreen.y);
    f.pBar->UpdateHover(cut.x, cut.y, false);
    f.pBar->SendMessage(WM_TIMER, 9950);
    ASSERT_TRUE(f.Button(ID_TB_CUT)->IsHover());
    f.pFrame->EnableWindow(FALSE);
    f.pBar->SendMessage(WM_TIMER, 9950);
    f.pFrame->EnableWindow(TRUE);
    EXPECT_EQ(-1, f.pBar->GetHoverButton());
    EXPECT_FALSE(f.Button(ID_TB_CUT)->IsHover());
}

TEST_F(InputTest, AHoverUpdateOverAnotherWindowLetsGoOfTheMouse)
{
    f.Create();
    CRect client;
    f.pBar->GetClientRect(&client);
    ::SetCapture(f.pBar->m_hWnd);
    ASSERT_EQ(f.pBar->m_hWnd, ::GetCapture());
    f.pBar->UpdateHover(client.CenterPoint().x, client.bottom + 40, false); // over the pane
    EXPECT_NE(f.pBar->m_hWnd, ::GetCapture());
    ::SetCapture(f.pBar->m_hWnd);
    const CPoint cut = f.Centre(ID_TB_CUT);
    f.pBar->UpdateHover(cut.x, cut.y, false);
    EXPECT_EQ(f.pBar->m_hWnd, ::GetCapture());
    ::ReleaseCapture();
}
// A bar in a dialog answers to the dialog's handlers, also while hidden
// when asked to; a frame's update is not for it.
TEST_F(InputTest, ABarInADialogTakesItsButtonStatesFromTheDialog)
{
    f.Create();
    CTestBarDialog dlg;
    ASSERT_TRUE(dlg.CreateEx(0, AfxRegisterWndClass(0), _T("dialog"), WS_POPUP, CRect(0, 0, 400, 200), NULL, 0));
    ASSERT_TRUE(g_CmdManagerHolder->AttachWndToProfile(_T("ToolBarTests"), dlg.m_hWnd));
    CExtToolControlBar* bar = new CExtToolControlBar;
    bar->m_bAutoDelete = TRUE;
    ASSERT_TRUE(bar->Create(NULL, &dlg, AFX_IDW_TOOLBAR, 0x50002814));
    ASSERT_TRUE(bar->LoadToolBar(IDR_TEST_BAR));
    auto disabled = [&](UINT id) { return bar->GetButtonPtr(bar->CommandToIndex(id))->IsDisabled(); };

    CExtControlBar::UpdateChildBarsCmdUI(&dlg, true);
    EXPECT_TRUE(disabled(ID_TB_SAVE));
    EXPECT_FALSE(disabled(ID_TB_CUT));
    EXPECT_TRUE(disabled(ID_TB_COPY)) << "no handler";

    dlg.m_bSaveEnabled = true;
    bar->OnUpdateCmdUI(f.pFrame, TRUE);
    EXPECT_TRUE(disabled(ID_TB_SAVE)) << "a frame's update";
    bar->ShowWindow(SW_HIDE);
    CExtControlBar::UpdateChildBarsCmdUI(&dlg, true);
    bar->OnUpdateCmdUI(NULL, TRUE);
    EXPECT_TRUE(disabled(ID_TB_SAVE)) << "hidden";
    bar->m_nFlashFlags |= 4;
    bar->OnUpdateCmdUI(NULL, TRUE);
    EXPECT_FALSE(disabled(ID_TB_SAVE)) << "hidden, updated when hidden";
    dlg.DestroyWindow();
}

// A press updates the button first: a frame that keeps handler-less menu
// items enabled keeps such a button enabled, and it takes the press.
TEST_F(InputTest, AHandlerlessButtonFollowsTheFramesMenuEnableSetting)
{
    f.Create();
    ASSERT_TRUE(f.pBar->InsertButton(0, 0x7777));
    f.SetClientWidth(600);
    CExtBarButton* b = f.Button(0x7777);
    f.pFrame->m_bAutoMenuEnable = FALSE;
    Send(WM_LBUTTONDOWN, b->Rect().CenterPoint());
    EXPECT_FALSE(b->IsDisabled());
    EXPECT_TRUE(b->IsPressed());
    EXPECT_TRUE(b->IsTracking()) << "a pressed button carries the tracking mark";
    Send(WM_LBUTTONUP, b->Rect().CenterPoint());
    EXPECT_FALSE(b->IsTracking());
    f.pFrame->m_bAutoMenuEnable = TRUE;
    Send(WM_LBUTTONDOWN, b->Rect().CenterPoint());
    EXPECT_TRUE(b->IsDisabled());
    EXPECT_FALSE(b->IsPressed());
    EXPECT_EQ(-1, f.pBar->GetPressedButton());
}

// A bar that is not shown opens no menu; a posted request is accepted at once.
TEST_F(InputTest, AHiddenBarOpensNoMenuAndAPostedRequestIsAccepted)
{
    f.Create();
    int index = -1;
    ASSERT_NO_FATAL_FAILURE(AttachDropMenu(index));
    f.pFrame->ShowControlBar(f.pBar, FALSE, FALSE);
    EXPECT_FALSE(f.pBar->TrackButtonMenu(index));
    EXPECT_FALSE(f.pBar->TrackButtonMenu(index, false, true));
    PumpPending();
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    f.pFrame->ShowControlBar(f.pBar, TRUE, FALSE);
    EXPECT_TRUE(f.pBar->TrackButtonMenu(index, false, true));
}

// With no button pressed, a release or a move over the bar gives the mouse
// back and runs no command.
TEST_F(InputTest, AnIdleBarLetsGoOfTheMouseOverItself)
{
    f.Create();
    f.Activate();
    const CPoint empty = f.pBar->GetButtonPtr(2)->Rect().CenterPoint(), cut = f.Centre(ID_TB_CUT); // a separator
    ASSERT_EQ(-1, f.pBar->HitTestButton(empty.x, empty.y));
    CPoint screen(empty);
    f.pBar->ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);

    f.pBar->UpdateHover(cut.x, cut.y, false);
    ASSERT_EQ(f.pBar->CommandToIndex(ID_TB_CUT), f.pBar->GetHoverButton());
    ::SetCapture(f.pBar->m_hWnd);
    Send(WM_LBUTTONUP, cut);
    EXPECT_NE(f.pBar->m_hWnd, ::GetCapture()) << "release over a hot button";
    EXPECT_TRUE(f.pFrame->m_commands.empty());

    ::SetCapture(f.pBar->m_hWnd);
    Send(WM_MOUSEMOVE, empty);
    EXPECT_NE(f.pBar->m_hWnd, ::GetCapture()) << "move over no button";
}

// While a popup menu is open the hover poll leaves the hot button alone;
// once it is closed the poll follows the pointer again.
TEST_F(InputTest, TheHoverPollWaitsWhileAPopupMenuIsOpen)
{
    f.Create();
    CPoint screen = f.pBar->GetButtonPtr(2)->Rect().CenterPoint(); // a separator
    f.pBar->ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    const CPoint cut = f.Centre(ID_TB_CUT);
    f.pBar->UpdateHover(cut.x, cut.y, false);
    ASSERT_EQ(f.pBar->CommandToIndex(ID_TB_CUT), f.pBar->GetHoverButton());
    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    ASSERT_TRUE(
        menu->CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), _T("menu"), WS_POPUP, 0, 600, 80, 60, NULL, NULL));
    g_PopupMenuSite.SetTopMenu(menu);
    ASSERT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    f.pBar->SendMessage(WM_TIMER, 9950);
    EXPECT_EQ(f.pBar->CommandToIndex(ID_TB_CUT), f.pBar->GetHoverButton());
    CExtPopupMenuWnd::CancelMenuTracking();
    PumpPending();
    ASSERT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    f.pBar->SendMessage(WM_TIMER, 9950);
    EXPECT_EQ(-1, f.pBar->GetHoverButton());
}

// The poll only watches the pointer leave the hover button: a pointer resting
// on it tells the button nothing, and with no hover button the poll goes on.
TEST_F(InputTest, TheHoverPollTellsARestingPointerNothingAndKeepsWatchingWithoutAHoverButton)
{
    f.Create();
    f.Activate();
    CHoverCountButton* button = new CHoverCountButton(f.pBar, ID_TB_ITEM1);
    ASSERT_TRUE(f.pBar->InsertSpecButton(0, button));
    PumpPending();
    const CPoint a = button->Rect().CenterPoint();
    const CPoint none = f.pBar->GetButtonPtr(FirstSeparator(f.pBar))->Rect().CenterPoint();
    CPoint screen(a);
    f.pBar->ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    f.pBar->UpdateHover(a.x, a.y, false);
    EXPECT_EQ("Hg", button->TakeLog());
    f.pBar->SendMessage(WM_TIMER, 9950);
    f.pBar->SendMessage(WM_TIMER, 9950);
    EXPECT_EQ("", button->TakeLog());
    EXPECT_TRUE(button->IsHover());

    screen = none;
    f.pBar->ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    f.pBar->SendMessage(WM_TIMER, 9950);
    EXPECT_EQ("L", button->TakeLog());
    EXPECT_EQ(-1, f.pBar->GetHoverButton());
    f.pBar->SendMessage(WM_TIMER, 9950);
    EXPECT_TRUE(::KillTimer(f.pBar->m_hWnd, 9950)) << "the poll still runs";
}

// Which button is hot follows the button rectangles alone: a window lying
// over the bar (a tip, a shadow) does not put out the button under it.
TEST_F(InputTest, AButtonUnderAWindowLyingOverTheBarStillLightsUnderThePointer)
{
    f.Create();
    CRect cover = f.Button(ID_TB_CUT)->Rect();
    f.pBar->ClientToScreen(&cover);
    CWnd tip;
    ASSERT_TRUE(
        tip.CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, AfxRegisterWndClass(0), _T("cover"), WS_POPUP, cover, NULL, 0));
    tip.ShowWindow(SW_SHOWNA);
    PumpPending();
    const CPoint cut = f.Centre(ID_TB_CUT);
    CPoint screen(cut);
    f.pBar->ClientToScreen(&screen);
    ASSERT_EQ(tip.m_hWnd, ::WindowFromPoint(screen));
    ::SetCursorPos(screen.x, screen.y);
    EXPECT_TRUE(f.pBar->UpdateHover(-1, -1, false));
    EXPECT_EQ(f.pBar->CommandToIndex(ID_TB_CUT), f.pBar->GetHoverButton());
    EXPECT_TRUE(f.Button(ID_TB_CUT)->IsHover());
    tip.DestroyWindow();
}

// With a drop-down open, the pointer reaching another drop-down button moves
// the menu there through that button's hover, which makes it the hot one.
TEST_F(InputTest, ThePointerReachingAnotherDropDownButtonMovesTheOpenMenuAndLightsThatButton)
{
    f.Create();
    int save = -1;
    ASSERT_NO_FATAL_FAILURE(AttachDropMenu(save));
    const int cut = f.pBar->CommandToIndex(ID_TB_CUT);
    ASSERT_TRUE(f.pBar->SetButtonMenu(cut, ::LoadMenu(::GetModuleHandle(NULL), MAKEINTRESOURCE(IDR_DROP_MENU)), true));
    PumpPending();
    ASSERT_TRUE(f.pBar->TrackButtonMenu(save, false, false, true));
    ASSERT_EQ(save, f.pBar->GetMenuTrackingButton());
    const CPoint pt = f.Centre(ID_TB_CUT);
    EXPECT_TRUE(f.pBar->UpdateHover(pt.x, pt.y, false));
    EXPECT_EQ(cut, f.pBar->GetMenuTrackingButton());
    EXPECT_EQ(f.Button(ID_TB_CUT), CExtBarButton::g_pTrackingMenuButton);
    EXPECT_EQ(cut, f.pBar->GetHoverButton());
    EXPECT_TRUE(f.Button(ID_TB_CUT)->IsHover());
    CExtPopupMenuWnd::CancelMenuTracking();
    PumpPending();
}

// A separator that sets a cursor of its own.
class CCursorSeparator : public CExtBarButton
{
public:
    using CExtBarButton::CExtBarButton;
    int m_nAsked = 0;
    bool OnCustomizeSetCursor(CPoint) override
    {
        m_nAsked++;
        ::SetCursor(::LoadCursor(NULL, IDC_CROSS));
        return true;
    }
};

TEST_F(InputTest, TheCursorOverASeparatorIsTheSeparatorsToSet)
{
    f.Create();
    CCursorSeparator* sep = new CCursorSeparator(f.pBar, 0, CExtBarButton::kStyleSeparator);
    ASSERT_TRUE(f.pBar->InsertSpecButton(1, sep));
    f.pFrame->RecalcLayout();
    PumpPending();
    ASSERT_FALSE(sep->Rect().IsRectEmpty());
    CPoint screen = sep->Rect().CenterPoint();
    f.pBar->ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    EXPECT_TRUE(f.pBar->SendMessage(WM_SETCURSOR, (WPARAM)f.pBar->m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(1, sep->m_nAsked);
}
} // namespace

// A bar in an inactive window follows no pointer; a click on one of its
// buttons first brings its frame forward, and the bar follows it from then on.
TEST_F(InputTest, AnInactiveWindowsBarLightsNoButtonUntilAClickActivatesItsFrame)
{
    f.Create();
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), _T("other"), WS_POPUP | WS_VISIBLE, CRect(700, 500, 800, 600),
                               NULL, 0));
    ::SetForegroundWindow(other.m_hWnd);
    ::SetActiveWindow(other.m_hWnd);
    PumpPending();
    ASSERT_EQ(other.m_hWnd, ::GetActiveWindow());
    const CPoint pt = f.Centre(ID_TB_CUT);
    CPoint screen(pt);
    f.pBar->ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    Send(WM_MOUSEMOVE, pt);
    EXPECT_EQ(-1, f.pBar->GetHoverButton());
    EXPECT_FALSE(f.Button(ID_TB_CUT)->IsHover());

    Send(WM_LBUTTONDOWN, pt);
    EXPECT_EQ(f.pFrame->m_hWnd, ::GetActiveWindow());
    Send(WM_LBUTTONUP, pt);
    PumpPending();
    EXPECT_EQ(std::vector<UINT>{ID_TB_CUT}, f.pFrame->m_commands);
    f.pBar->UpdateHover(32767, 32767, false);
    ASSERT_EQ(-1, f.pBar->GetHoverButton());
    Send(WM_MOUSEMOVE, pt);
    EXPECT_EQ(f.pBar->CommandToIndex(ID_TB_CUT), f.pBar->GetHoverButton());
    other.DestroyWindow();
}
