// The control bar itself: its window, the list of all bars, captions,
// command update, tips, frame services, location queries, the mini frame's
// non-client area and caption buttons, caption flashing, and bars in dialogs.
#include "BarsFixture.h"

#include <utility>
#include <vector>

#include "ExtBarNcAreaButton.h"
#include "ExtCmdManager.h"
#include "PaintManager.h"
#include "PopupSeams.h"

#include <algorithm>

namespace
{

// Unlike a fixture with a SetUp, this one leaves the frame uncreated. Tests that need it call
// f.Create themselves, and the ones with their own window do not, so Destroy also runs on a frame
// that was never made.
class BarBaseTest : public testing::Test
{
protected:
    void TearDown() override { f.Destroy(); }
    BarsFrame f;
};

// Compares addresses and does not dereference p, so it may be asked about a bar that has already
// deleted itself.
bool IsListed(CExtControlBar* p)
{
    ExtControlBarArray_t& all = CExtControlBar::g_AllBars.Get();
    for (INT_PTR i = 0; i < all.GetSize(); i++)
        if (all[i] == p)
            return true;
    return false;
}

TEST_F(BarBaseTest, ABarHasItsClassIsListedWhileItLivesAndIgnoresClose)
{
    f.Create();
    CTestToolBar* pBar = f.AddBar(0xE800, 200);
    TCHAR szClass[64] = {};
    ::GetClassName(pBar->m_hWnd, szClass, 64);
    EXPECT_STREQ(_T("Calvadi-ControlBar"), szClass);
    EXPECT_TRUE(pBar->GetStyle() & WS_CLIPCHILDREN);
    EXPECT_TRUE(IsListed(pBar));
    // Sent synchronously, so the bar has dealt with the message by the time the window is checked.
    pBar->SendMessage(WM_CLOSE);
    EXPECT_TRUE(::IsWindow(pBar->m_hWnd)) << "a bar is hidden, never closed";
    // The handle is saved because pBar is dead after DestroyWindow. Afterwards the pointer serves
    // only as a value to look for in the list.
    HWND hBar = pBar->m_hWnd;
    pBar->DestroyWindow(); // deletes itself
    EXPECT_FALSE(::IsWindow(hBar));
    EXPECT_FALSE(IsListed(pBar));
}

TEST_F(BarBaseTest, TheCaptionComesFromTheNameTheCommandOrTheStringTable)
{
    f.Create();
    g_CmdManagerHolder->SetupProfile(_T("bars-test"), f.pFrame->m_hWnd);
    CExtCmdItem* pCmd = g_CmdManagerHolder->AllocCommand(_T("bars-test"), 0x9001);
    ASSERT_TRUE(pCmd != NULL);
    // The expected caption for this command is "Map tools": the ampersand that marks the mnemonic
    // is dropped, and so is everything from the line break on.
    pCmd->m_sMenuText = _T("&Map tools\nThe map");
    struct Case
    {
        LPCTSTR strName;
        UINT nID;
        // The cases go down the order of sources. A given name wins even though 0x9001 has a
        // command, and is cut at its line break. Without a name the command's menu text is used,
        // then the string table. The IDs 0 and -1 name nothing and give an empty caption.
        LPCTSTR strExpected;
    } cases[] = {
        {_T("Given\nsecond line"), 0x9001, _T("Given")},
        {NULL, 0x9001, _T("Map tools")},
        {NULL, 30048, _T("Hide")}, // no command: the string table
        {NULL, 0, _T("")},
        {NULL, (UINT)-1, _T("")},
    };
    for (const Case& c : cases)
    {
        CTestToolBar* pBar = new CTestToolBar;
        // With this set, the bar deletes itself when its window is destroyed, so each pass of the
        // loop ends with DestroyWindow and no delete.
        pBar->m_bAutoDelete = TRUE;
        ASSERT_TRUE(pBar->Create(c.strName, f.pFrame, c.nID, WS_CHILD | CBRS_TOP));
        CString strText;
        pBar->GetWindowText(strText);
        EXPECT_STREQ(c.strExpected, strText) << c.nID;
        pBar->DestroyWindow();
    }
    // The profile is detached while the frame's handle is still valid, since TearDown destroys the
    // window afterwards.
    g_CmdManagerHolder->DetachWndFromProfile(f.pFrame->m_hWnd, true);
}

// Reports that a tool bar tracks its drop-down menu.
class TrackingToolBars : public CExtPopupToolbarTracking
{
public:
    bool IsMenuTracking() override { return true; }
};

TEST_F(BarBaseTest, IdleUpdatesReachVisibleBarsAndTipsWaitWhileAToolBarTracks)
{
    f.Create();
    CTestToolBar* pBar = f.AddBar(0xE800, 200);
    f.pFrame->RecalcLayout();
    // The message is sent to the bar directly, so one send makes one update and the counter can be
    // compared exactly.
    pBar->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_EQ(1, pBar->m_nUpdates);
    EXPECT_EQ(f.pFrame, pBar->m_pLastTarget);
    // The last argument is the delay flag. FALSE hides the bar at once, so the next idle message
    // already finds it hidden.
    f.pFrame->ShowControlBar(pBar, FALSE, FALSE);
    pBar->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_EQ(1, pBar->m_nUpdates) << "a hidden bar is not updated";
    // A delayed show is applied by the idle update itself.
    f.pFrame->ShowControlBar(pBar, TRUE, TRUE);
    pBar->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_TRUE(pBar->IsWindowVisible());
    EXPECT_EQ(2, pBar->m_nUpdates);

    TrackingToolBars tracking;
    // Install keeps the address of a local object, so it has to be replaced with NULL before the
    // test returns. Only an EXPECT stands between, and that does not leave the function.
    CExtPopupToolbarTracking::Install(&tracking);
    TOOLINFO ti = {sizeof(ti)};
    // The point lies within the bar, so the -1 is due to the tracking and not to a miss.
    EXPECT_EQ(-1, pBar->OnToolHitTest(CPoint(5, 5), &ti));
    CExtPopupToolbarTracking::Install(NULL);
}

// A frame that records the prompts it is asked to show.
class PromptFrame : public CFrameWnd
{
public:
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM)
    {
        m_arrIds.push_back((UINT)wParam);
        return 0;
    }
    std::vector<UINT> m_arrIds;
    DECLARE_MESSAGE_MAP()
};
// The map entry takes the message before CFrameWnd's own handler, so the ID is only recorded and
// this frame needs no status bar.
BEGIN_MESSAGE_MAP(PromptFrame, CFrameWnd)
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
END_MESSAGE_MAP()

TEST_F(BarBaseTest, CommandPromptsGoToTheStatusPaneOrAsAMessageToTheFrame)
{
    f.Create();
    g_CmdManagerHolder->SetupProfile(_T("bars-test"), f.pFrame->m_hWnd);
    g_CmdManagerHolder->AllocCommand(_T("bars-test"), 0x9002)->m_sTipStatus = _T("Shows the trips");
    CTestToolBar* pBar = f.AddBar(0xE800, 200);
    CExtControlBar::ShowCommandStatusText(pBar, 0x9002);
    EXPECT_STREQ(_T("Shows the trips"), f.pStatus->GetPaneText(0));
    // An unknown command clears the pane. Without that, the prompt of the last command would stay
    // and seem to belong to this one.
    CExtControlBar::ShowCommandStatusText(pBar, 0x9003); // no such command
    EXPECT_STREQ(_T(""), f.pStatus->GetPaneText(0));
    g_CmdManagerHolder->DetachWndFromProfile(f.pFrame->m_hWnd, true);
    // The frame finds the window commands' prompts among the toolkit's strings.
    const std::pair<UINT, LPCTSTR> sysPrompts[] = {
        {0xEF00, _T("Changes the size of the window")},
        {0xEF06, _T("Close the active window and prompts to save the documents")},
        {0xEF13, _T("Shows the task list")}};
    for (const auto& p : sysPrompts)
    {
        f.pFrame->SendMessage(WM_SETMESSAGESTRING, p.first);
        EXPECT_STREQ(p.second, f.pStatus->GetPaneText(0)) << std::hex << p.first;
    }

    // This frame has no status bar of the toolkit and no profile, so the prompt cannot be written
    // as text and goes out as a message with the bare command ID.
    PromptFrame* pFrame = new PromptFrame;
    ASSERT_TRUE(pFrame->Create(NULL, _T("prompts"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    CExtControlBar::ShowCommandStatusText(pFrame, 0x9002);
    CExtControlBar::ShowCommandStatusText(pFrame, 0xE001); // the idle prompt
    // Both the IDs and their order are compared. The outer parentheses keep the comma within the
    // braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<UINT>{0x9002, 0xE001}), pFrame->m_arrIds);
    // With no window there is neither a pane nor a frame to tell, and the call reports -1.
    EXPECT_EQ(-1, CExtControlBar::ShowCommandStatusText(NULL, 0x9002));
    pFrame->DestroyWindow();
}

TEST_F(BarBaseTest, HelpModeIsFoundThroughNestedAndFloatingFrames)
{
    f.Create();
    CTestToolBar* pBar = f.AddBar(0xE800, 200);
    // A child frame inside the main frame. Its own help flag stays off throughout, so a search
    // that stopped at the nearest frame would give the wrong answer.
    CFrameWnd* pInner = new CFrameWnd;
    ASSERT_TRUE(pInner->Create(NULL, _T("inner"), WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), f.pFrame));
    EXPECT_FALSE(CExtControlBar::IsContextHelpMode(pBar));
    f.pFrame->m_bHelpMode = TRUE;
    EXPECT_TRUE(CExtControlBar::IsContextHelpMode(pBar));
    EXPECT_TRUE(CExtControlBar::IsContextHelpMode(pInner)) << "the outer frame is in help mode";
    // Floating puts the bar under a mini frame, which becomes its nearest parent frame. The search
    // has to go on from there to the main frame, where the flag is set.
    pBar->FloatControlBar(CPoint(100, 100));
    PumpPending();
    EXPECT_TRUE(CExtControlBar::IsContextHelpMode(pBar)) << "through the mini frame";
    f.pFrame->m_bHelpMode = FALSE;
    // The flag is read afresh on each call, so switching it off takes effect at once, for the
    // floating bar too.
    EXPECT_FALSE(CExtControlBar::IsContextHelpMode(pBar));
    EXPECT_FALSE(CExtControlBar::IsPrintPreviewActive(f.pFrame));
    EXPECT_FALSE(CExtControlBar::IsOleInPlaceActive(f.pFrame));
}

// A frame that keeps the focus away from its bars.
class FocusKeepingFrame : public CFrameWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The check against 0 keeps WM_NULL from being taken for the query while the message
        // number is not registered.
        if (message == CExtControlBar::g_nMsgQueryFocusChangingEnabled && message != 0)
        {
            // The record belongs to the caller and is passed by address in wParam. The answer is
            // written into it, while the return value carries nothing.
            auto* pData = (CExtControlBar::QUERY_FOCUS_CHANGING_DATA*)wParam;
            m_pAsker = pData->m_pWndSender;
            pData->m_bCanChangeFocus = false;
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    CWnd* m_pAsker = nullptr;
};

TEST_F(BarBaseTest, TheDockSiteMayForbidTheFocusToMoveIntoABar)
{
    // The fixture's frame is not used here, so the toolkit has to be started explicitly before the
    // first window is made.
    ExtToolkitStartUp();
    FocusKeepingFrame* pFrame = new FocusKeepingFrame;
    ASSERT_TRUE(pFrame->Create(NULL, _T("focus"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    CTestToolBar* pBar = new CTestToolBar;
    ASSERT_TRUE(pBar->CreateBar(pFrame, 0xE800, _T("Bar")));
    EXPECT_FALSE(pBar->IsFocusChangeAllowed(pBar->m_hWnd));
    // The record names the bar itself as the sender, so a frame can decide for each bar
    // separately.
    EXPECT_EQ((CWnd*)pBar, pFrame->m_pAsker);
    // Destroying the frame takes the bar, its child, along with it.
    pFrame->DestroyWindow();
}

TEST_F(BarBaseTest, LocationQueriesFollowTheDockBarHoldingTheBar)
{
    f.Create();
    CTestToolBar* pBar = f.AddBar(0xE800, 120);
    struct Case
    {
        UINT nSide;
        bool bHorz;
    } cases[] = {{AFX_IDW_DOCKBAR_TOP, true},
                 {AFX_IDW_DOCKBAR_LEFT, false},
                 {AFX_IDW_DOCKBAR_RIGHT, false},
                 {AFX_IDW_DOCKBAR_BOTTOM, true}};
    for (const Case& c : cases)
    {
        // The same bar is moved from side to side, so each pass also checks that nothing is left
        // over from the side before.
        f.pFrame->DockControlBar(pBar, c.nSide);
        // Docking alone does not place the bar. Its rectangle is right only after the layout has
        // run.
        f.pFrame->RecalcLayout();
        EXPECT_EQ(c.nSide, pBar->GetDockBarCtrlId());
        EXPECT_TRUE(pBar->IsDocked());
        EXPECT_FALSE(pBar->IsFloating());
        EXPECT_EQ(c.bHorz, pBar->IsDockedHorizontally()) << c.nSide;
        EXPECT_EQ(!c.bHorz, pBar->IsDockedVertically()) << c.nSide;
        EXPECT_EQ(c.nSide == AFX_IDW_DOCKBAR_TOP, pBar->IsDockedAtTop());
        EXPECT_EQ(c.nSide == AFX_IDW_DOCKBAR_RIGHT, pBar->IsDockedAtRight());
        CRect rc = ChildRect(pBar);
        // The bar asks for a length of 120. Docked at the top or bottom it measures 120 by 24, and
        // at the left or right the two are swapped to 24 by 120.
        EXPECT_EQ(c.bHorz ? CSize(120, 24) : CSize(24, 120), rc.Size()) << c.nSide;
    }
    EXPECT_GE(pBar->GetMinWidth(), 10);
}

TEST_F(BarBaseTest, ABarInADialogIsDockedByItsStyleAndTakesPartInTheDialogsRouting)
{
    ExtToolkitStartUp();
    CWnd dlg;
    // A plain popup window serves as the dialog. What matters is that the bar's parent is no frame
    // window, which is what sets kNonFrameParent.
    ASSERT_TRUE(dlg.CreateEx(0, AfxRegisterWndClass(0), _T("dialog"), WS_POPUP, CRect(0, 0, 300, 200), NULL, 0));
    CTestToolBar* pBar = new CTestToolBar;
    ASSERT_TRUE(pBar->CreateBar(&dlg, 0xE800, _T("In a dialog")));
    EXPECT_TRUE(pBar->m_dwBarFlags & CExtControlBar::kNonFrameParent);
    // Without a dock site the location queries cannot look at a dock bar. Docked is then the
    // default answer, and the side comes from the bar's own style.
    EXPECT_EQ(NULL, pBar->m_pDockSite);
    EXPECT_TRUE(pBar->IsDocked()) << "no dock site";
    EXPECT_FALSE(pBar->IsFloating());
    EXPECT_TRUE(pBar->IsDockedAtTop()) << "by its style";
    EXPECT_FALSE(pBar->IsDockedVertically());
    // A dialog has no frame that sends idle updates to its bars, so this static function does it.
    // The target is NULL, which an override of OnUpdateCmdUI has to expect.
    CExtControlBar::UpdateChildBarsCmdUI(&dlg, true);
    EXPECT_EQ(1, pBar->m_nUpdates);
    EXPECT_EQ(NULL, pBar->m_pLastTarget) << "no frame to update against";
    // A key that no bar wants must come back as false, or the dialog would lose it. A missing
    // parent window counts as not handled too.
    MSG msg = {dlg.m_hWnd, WM_KEYDOWN, VK_F2, 0};
    EXPECT_FALSE(CExtControlBar::PreTranslateDialogBars(&dlg, &msg));
    EXPECT_FALSE(CExtControlBar::PreTranslateDialogBars(NULL, &msg));
    dlg.DestroyWindow();
}

// Children that are no bars lie between the bars; a bar's update may destroy
// the sibling after it, and the walk goes on with the one after that.
TEST_F(BarBaseTest, EveryChildBarOfAWindowIsUpdatedOnceWhateverLiesBetween)
{
    // The base class counts the update first and only then is the victim destroyed. The update
    // itself therefore changes the sibling chain in the middle of the walk.
    struct CKillingBar : CTestToolBar
    {
        HWND m_hVictim = NULL;
        void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisable) override
        {
            CTestToolBar::OnUpdateCmdUI(pTarget, bDisable);
            // The handle is cleared after use, so the second round of updates destroys nothing and
            // walks an unchanged list.
            if (m_hVictim != NULL)
                ::DestroyWindow(m_hVictim);
            m_hVictim = NULL;
        }
    };
    ExtToolkitStartUp();
    CWnd dlg;
    ASSERT_TRUE(dlg.CreateEx(0, AfxRegisterWndClass(0), _T("dialog"), WS_POPUP, CRect(0, 0, 300, 200), NULL, 0));
    // Creates STATIC children that are not bars. The ID allows GetDlgItem to look one up later and
    // see whether it still exists.
    auto plain = [&](int id)
    {
        return ::CreateWindowEx(0, _T("STATIC"), _T(""), WS_CHILD, 0, 0, 10, 10, dlg.m_hWnd, (HMENU)(INT_PTR)id, NULL,
                                NULL);
    };
    ASSERT_NE(HWND(NULL), plain(1));
    CKillingBar* pFirst = new CKillingBar;
    ASSERT_TRUE(pFirst->CreateBar(&dlg, 0xE800, _T("First")));
    pFirst->m_hVictim = plain(2);
    ::SetWindowPos(pFirst->m_hVictim, pFirst->m_hWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Confirms that the victim is the very next sibling. A walk that had fetched its next window
    // before updating the first bar would now hold a dead handle.
    ASSERT_EQ(pFirst->m_hVictim, ::GetWindow(pFirst->m_hWnd, GW_HWNDNEXT));
    ASSERT_NE(HWND(NULL), plain(3));
    CTestToolBar* pSecond = new CTestToolBar;
    ASSERT_TRUE(pSecond->CreateBar(&dlg, 0xE801, _T("Second")));
    ASSERT_NE(HWND(NULL), plain(4));

    CExtControlBar::UpdateChildBarsCmdUI(&dlg, true);
    EXPECT_EQ(1, pFirst->m_nUpdates);
    // The second bar lies behind the destroyed window. A walk that gave up at the gap would leave
    // its count at 0, and one that started over would give the first bar a count of 2.
    EXPECT_EQ(1, pSecond->m_nUpdates);
    EXPECT_EQ(NULL, ::GetDlgItem(dlg.m_hWnd, 2)) << "destroyed by the first bar's update";
    // Another round over the shorter list raises each count by exactly one, so no bar is skipped
    // or visited twice.
    CExtControlBar::UpdateChildBarsCmdUI(&dlg, true);
    EXPECT_EQ(2, pFirst->m_nUpdates);
    EXPECT_EQ(2, pSecond->m_nUpdates);
    dlg.DestroyWindow();
}

TEST_F(BarBaseTest, TheMiniFrameBordersAndCaptionGiveTheirHitCodes)
{
    f.Create();
    // At 80 pixels the bar is tall enough for the mini frame's side borders to have a stretch
    // between the corner zones, which the HTLEFT and HTRIGHT cases need.
    CTestToolBar* pBar = new CTestToolBar(200, 80);
    ASSERT_TRUE(pBar->CreateBar(f.pFrame, 0xE800, _T("Tall")));
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    f.pFrame->DockControlBar(pBar, AFX_IDW_DOCKBAR_TOP);
    // Docked first and floated afterwards, so that the bar gets a mini frame around it, whose hit
    // testing is what this test is about.
    pBar->FloatControlBar(CPoint(300, 300));
    PumpPending();
    CExtMiniDockFrameWnd* pMini = DYNAMIC_DOWNCAST(CExtMiniDockFrameWnd, pBar->GetParentFrame());
    ASSERT_TRUE(pMini != NULL);
    CRect W;
    // The window rectangle is in screen coordinates, as WM_NCHITTEST expects its point to be. The
    // cases are therefore written as offsets from its edges.
    pMini->GetWindowRect(&W);
    // A floating tool bar: its corners size only vertically.
    struct Case
    {
        CPoint pt;
        LRESULT nCode;
    } cases[] = {
        {CPoint(W.left + 10, W.top + 1), HTTOP},       // top band, left corner zone: as tall as the caption
        {CPoint(W.right - 2, W.top + 1), HTTOP},       // right corner zone: as wide as the border
        {CPoint(W.left + 1, W.top + 50), HTLEFT},      // left border between the corner zones
        {CPoint(W.left + 1, W.bottom - 10), HTBOTTOM}, // bottom-left corner zone, as tall as the caption
        {CPoint(W.right - 1, W.bottom - 30), HTRIGHT}, //
        {CPoint(W.left + 1, W.top + 5), HTTOP},        // left border within the caption height
        {CPoint(W.left + 40, W.bottom - 1), HTBOTTOM}, {CPoint(W.left + 40, W.top + 10), HTCAPTION},
        {CPoint(W.left + 40, W.top + 30), HTCLIENT},   {CPoint(W.right + 5, W.top + 10), HTNOWHERE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.nCode, pMini->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(c.pt.x, c.pt.y)))
            << c.pt.x - W.left << "," << c.pt.y - W.top;
    // A new title reaches the mini frame's caption.
    pBar->SetWindowText(_T("Renamed"));
    CString title;
    pMini->GetWindowText(title);
    EXPECT_EQ(CString(_T("Renamed")), title);
    // The Close button sits on the right of the caption, with its tip.
    ASSERT_LT(0, pBar->NcButtonsGetCount());
    CExtBarNcAreaButton* pClose = pBar->NcButtonsGetAt(0);
    ASSERT_TRUE(pClose->OnQueryVisibility());
    CRect rcClose = pClose->GetRect();
    EXPECT_FALSE(rcClose.IsRectEmpty());
    // The caption rectangle and the button rectangles share one origin, the corner of the mini
    // frame's window, so they compare directly. The button ends 3 pixels before the caption does.
    EXPECT_EQ(pMini->m_rcFrameCaption.right - 3, rcClose.right);
    // Adding the window's top left corner turns the button's centre into the screen point that the
    // hit test takes.
    CPoint ptClose = W.TopLeft() + rcClose.CenterPoint();
    EXPECT_EQ(HTMINBUTTON, pMini->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(ptClose.x, ptClose.y)));
    TOOLINFO ti = {sizeof(ti)};
    // The tool ID is that of the bar, since the button has none of its own.
    EXPECT_EQ(0xE800, pClose->OnToolHitTest(rcClose.CenterPoint(), &ti));
    ASSERT_TRUE(ti.lpszText != NULL);
    EXPECT_STREQ(_T("Hide"), ti.lpszText);
    // The tip text was allocated for the caller, as is usual in MFC for OnToolHitTest, so it has
    // to be freed here.
    free(ti.lpszText);
    // The Menu button of a floating tool bar stands 3 pixels left of Close.
    CExtBarNcAreaButton* pMenu = pBar->NcButtonsGetAt(2);
    ASSERT_TRUE(pMenu->OnQueryVisibility());
    EXPECT_EQ(rcClose.left - 3, pMenu->GetRect().right);
    // A click on Close hides the bar and so the frame.
    EXPECT_TRUE(pClose->OnNcAreaClicked(rcClose.CenterPoint()));
    EXPECT_FALSE(pBar->IsWindowVisible());
    EXPECT_FALSE(pMini->IsWindowVisible());
}

TEST_F(BarBaseTest, ACaptionFlashesTheAskedNumberOfTimesAndStops)
{
    f.Create();
    CTestToolBar* pBar = f.AddBar(0xE800, 200);
    f.pFrame->RecalcLayout();
    ASSERT_TRUE(pBar->FlashCaption(3, 500));
    int nHighlighted = 0;
    bool bWasHighlighted = false;
    // The limit of ten ticks ends the loop even if the flashing does not stop, and the check after
    // the loop then reports it.
    for (int nTick = 0; nTick < 10 && pBar->IsCaptionFlashing(); nTick++)
    {
        // Sending the timer message by hand advances the flash one step at a time, without waiting
        // for the 500 ms interval.
        pBar->SendMessage(WM_TIMER, pBar->m_nFlashTimerId);
        bool bHighlighted = false;
        pBar->IsCaptionFlashing(&bHighlighted);
        // Counts changes from plain to highlighted, not highlighted ticks. The sequence on, on,
        // off, on counts as 2.
        nHighlighted += bHighlighted && !bWasHighlighted ? 1 : 0;
        bWasHighlighted = bHighlighted;
    }
    EXPECT_EQ(3, nHighlighted);
    EXPECT_FALSE(pBar->IsCaptionFlashing());
    // The real timer runs and ends by itself (scaled time).
    CExtControlBar::g_dFlashTimeScale = 0.02;
    ASSERT_TRUE(pBar->FlashCaption(2, 500));
    // Timer messages arrive only while the queue is pumped. The 3000 ms limit ends the loop if the
    // flashing does not stop by itself.
    for (DWORD dwStart = ::GetTickCount(); pBar->IsCaptionFlashing() && ::GetTickCount() - dwStart < 3000;)
    {
        PumpPending();
        ::Sleep(5);
    }
    CExtControlBar::g_dFlashTimeScale = 1.0;
    EXPECT_FALSE(pBar->IsCaptionFlashing());
    // A count below one stops at once.
    ASSERT_TRUE(pBar->FlashCaption(5, 500));
    ASSERT_TRUE(pBar->FlashCaption(0, 500));
    EXPECT_FALSE(pBar->IsCaptionFlashing());
}

TEST_F(BarBaseTest, OnlyABarTakingPartInFlashingTellsTheFlashParticipantSink)
{
    struct Sink : CExtControlBar::IFlashParticipantSink
    {
        std::vector<std::pair<CExtControlBar*, LPARAM>> calls;
        void OnFlashParticipant(CExtControlBar* pBar, LPARAM lReserved) override { calls.push_back({pBar, lReserved}); }
    } sink;
    f.Create();
    CTestToolBar* pBar = f.AddBar(0xE800, 200);
    // Bit 2 of the flash flags is not set yet, so the sink must stay silent.
    pBar->NotifyFlashParticipant(&sink);
    EXPECT_TRUE(sink.calls.empty());
    pBar->m_nFlashFlags |= 2;
    pBar->NotifyFlashParticipant(&sink);
    // A null sink is accepted, even for a bar that takes part.
    pBar->NotifyFlashParticipant(nullptr);
    // Of the three calls only the middle one had both the flag and a sink. This is an ASSERT
    // because the next lines read element 0.
    ASSERT_EQ(1u, sink.calls.size());
    EXPECT_EQ(pBar, sink.calls[0].first);
    EXPECT_EQ(0, sink.calls[0].second);
}

TEST_F(BarBaseTest, AFrameLayoutLockIsNeverFoundAndThePaintManagerChangeReFramesBars)
{
    f.Create();
    CTestToolBar* pBar = f.AddBar(0xE800, 200);
    bool bLocked = true;
    EXPECT_FALSE(CExtControlBar::LookupFrameLayoutLock(f.pFrame, &bLocked));
    // The theme's metrics decline: separators and caption take the system's.
    pBar->m_nSeparatorWidth = pBar->m_nGripperSize = 99;
    pBar->OnPaintManagerChanged(g_PaintManagerHolder.GetPaintManager());
    // The separator takes the system's frame width, capped at 4: a frame width of 8 gives 4, one
    // of 3 gives 3.
    EXPECT_EQ(std::min(4, ::GetSystemMetrics(SM_CXFRAME)), pBar->GetSeparatorWidth());
    EXPECT_EQ(99, pBar->GetGripperSize()) << "a fixed bar keeps its caption size";
    CExtControlBar::UpdateFrameBars(f.pFrame); // re-frames without a crash or a layout change
    EXPECT_TRUE(::IsWindow(pBar->m_hWnd));
}

TEST_F(BarBaseTest, ASizeOrShowChangeIsBroadcastToTheBarItselfAsABeginAndEndAtOnce)
{
    struct CRecordingBar : public CTestToolBar
    {
        void OnDragBroadcast(CExtControlBar* pSender, INT_PTR nValue, bool bBegin, bool bEnd) override
        {
            // Recorded before the base class runs. The sender is reduced to whether it is this
            // bar, and the two flags to whether both were set.
            seen.push_back({pSender == this, nValue, bBegin && bEnd});
            CTestToolBar::OnDragBroadcast(pSender, nValue, bBegin, bEnd);
        }
        struct Seen
        {
            bool bSelf;
            INT_PTR nValue;
            bool bBoth;
        };
        std::vector<Seen> seen;
    };
    f.Create();
    CRecordingBar* pBar = new CRecordingBar;
    ASSERT_TRUE(pBar->CreateBar(f.pFrame, 0xE800, _T("Tools")));
    for (UINT nMsg : {WM_SIZE, WM_SHOWWINDOW})
    {
        // Creating the bar and the pass before may have broadcast as well, so the list is emptied
        // to leave only what this message causes.
        pBar->seen.clear();
        pBar->SendMessage(nMsg, nMsg == WM_SHOWWINDOW ? TRUE : SIZE_RESTORED, 0);
        ASSERT_EQ(1u, pBar->seen.size()) << nMsg;
        EXPECT_TRUE(pBar->seen[0].bSelf);
        // Both messages broadcast the same value, 5, so a receiver cannot tell a size change from
        // a show change by it.
        EXPECT_EQ(5, pBar->seen[0].nValue);
        EXPECT_TRUE(pBar->seen[0].bBoth);
    }
    EXPECT_EQ(0, pBar->GetDragBroadcastMark()) << "a begin and end together leaves no mark";
}

} // namespace
