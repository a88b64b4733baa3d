// Message maps: dispatch along a class chain, the "own handler" query,
// command routing, command-UI updates, notifications and reflection.
#include "test_util.h"

#include <string>
#include <vector>

namespace
{

// Shared log of handler calls, in call order. Each entry starts with the level whose code ran, so
// a test can tell an override from the base handler it calls.
std::vector<std::string> g_calls;

// Level 1 handles paint, size and a registered message.
class CLevel1 : public CWnd
{
public:
    // RegisterWindowMessage hands out the id at run time, so it is kept in a variable and mapped
    // with ON_REGISTERED_MESSAGE rather than as a compile-time constant.
    static UINT s_msgPing;
    afx_msg void OnPaint()
    {
        g_calls.push_back("L1::OnPaint");
        // CPaintDC calls BeginPaint and EndPaint, which validates the update region. Without that
        // Windows would keep generating WM_PAINT for the window.
        CPaintDC dc(this);
    }
    afx_msg void OnSize(UINT nType, int cx, int cy)
    {
        g_calls.push_back("L1::OnSize");
        CWnd::OnSize(nType, cx, cy);
    }
    // Returns its argument plus one, so a single result proves both that wParam arrived and that
    // the handler's return value reached the sender: 41 in, 42 out.
    afx_msg LRESULT OnPing(WPARAM wParam, LPARAM)
    {
        g_calls.push_back("L1::OnPing");
        return (LRESULT)wParam + 1;
    }
    DECLARE_MESSAGE_MAP()
};
UINT CLevel1::s_msgPing = ::RegisterWindowMessage(_T("ZvWinTests.Ping"));

// The second macro argument links this map to the base class's map. Lookup climbs these links from
// the most derived class, which is how a CLevel3 window finds OnPing here.
BEGIN_MESSAGE_MAP(CLevel1, CWnd)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_REGISTERED_MESSAGE(s_msgPing, OnPing)
END_MESSAGE_MAP()

// Level 2 adds only a timer handler.
class CLevel2 : public CLevel1
{
public:
    // The logged id shows that wParam was unpacked into the handler's parameter: WM_TIMER sent
    // with 7 must log "L2::OnTimer 7".
    afx_msg void OnTimer(UINT_PTR nIDEvent) { g_calls.push_back("L2::OnTimer " + std::to_string(nIDEvent)); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLevel2, CLevel1)
    ON_WM_TIMER()
END_MESSAGE_MAP()

// Level 3 has its own paint and erase handlers.
class CLevel3 : public CLevel2
{
public:
    // This hides the base OnPaint instead of overriding it, since neither is virtual; the map
    // entry of CLevel3 is what selects it.
    afx_msg void OnPaint()
    {
        g_calls.push_back("L3::OnPaint");
        // CLevel2 declares no OnPaint, so this qualified call lands in CLevel1::OnPaint. One
        // WM_PAINT therefore logs L3 and then L1.
        CLevel2::OnPaint();
    }
    afx_msg BOOL OnEraseBkgnd(CDC* pDC)
    {
        // WM_ERASEBKGND carries an HDC in wParam while the handler takes a CDC pointer. The text
        // records whether that conversion gave a wrapper around a real handle.
        g_calls.push_back(pDC != NULL && pDC->GetSafeHdc() != NULL ? "L3::OnEraseBkgnd dc" : "L3::OnEraseBkgnd null");
        // TRUE tells Windows that the background is done; a caller of InvokeMessageEntry sees it
        // as result 1.
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLevel3, CLevel2)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

// Gives the tests the map of CLevel2 itself, as a base class would use it.
struct CLevel2Map : CLevel2
{
    // CLevel2Map declares no map of its own, so the name resolves to the function that
    // DECLARE_MESSAGE_MAP gave CLevel2. Adding a map to this struct would change which class the
    // queries stop at.
    static const AFX_MSGMAP* Map() { return GetThisMessageMap(); }
};

class MessageMapTest : public testing::Test
{
protected:
    void SetUp() override { g_calls.clear(); }
};

TEST_F(MessageMapTest, DispatchRunsTheMostDerivedHandlerAndRoutesTheRestToBases)
{
    CLevel3 wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), _T("l3"), WS_POPUP, 0, 0, 100, 100, NULL, NULL));
    // Creating the window can already run handlers, so the log is emptied again to leave just the
    // messages sent below.
    g_calls.clear();

    wnd.SendMessage(WM_PAINT);
    wnd.SendMessage(WM_TIMER, 7);
    wnd.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(50, 60));
    LRESULT r = wnd.SendMessage(CLevel1::s_msgPing, 41);

    // WM_PAINT gives two entries because the L3 handler calls its base. The timer, size and ping
    // messages have no entry in CLevel3 and are found further down the chain.
    std::vector<std::string> expected = {"L3::OnPaint", "L1::OnPaint", "L2::OnTimer 7", "L1::OnSize", "L1::OnPing"};
    EXPECT_EQ(expected, g_calls);
    EXPECT_EQ(42, r);
    wnd.DestroyWindow();
}

TEST_F(MessageMapTest, OwnEntryQueryStopsAtTheGivenClass)
{
    // No window is created for either object: the query reads the message maps of the class and
    // needs no handle.
    CLevel3 l3;
    CLevel2 l2;
    // Maps derived from CLevel2: only CLevel3 has paint and erase entries there.
    const AFX_MSGMAP* pStop = CLevel2Map::Map();
    EXPECT_NE(nullptr, l3.FindOwnMessageEntry(WM_PAINT, pStop));
    EXPECT_NE(nullptr, l3.FindOwnMessageEntry(WM_ERASEBKGND, pStop));
    // The stop map itself is left out of the search. The timer entry sits in CLevel2's own map, so
    // it does not count as an addition made by CLevel3.
    EXPECT_EQ(nullptr, l3.FindOwnMessageEntry(WM_TIMER, pStop));
    // Here the search starts at the very map it must stop at, so nothing is examined, even though
    // CLevel1 handles paint.
    EXPECT_EQ(nullptr, l2.FindOwnMessageEntry(WM_PAINT, pStop));
    // Without a stop the whole chain counts.
    EXPECT_NE(nullptr, l2.FindOwnMessageEntry(WM_PAINT, NULL));
    EXPECT_NE(nullptr, l3.FindOwnMessageEntry(WM_TIMER, NULL));
}

TEST_F(MessageMapTest, AFoundEntryCanBeCalledWithTheMessageArguments)
{
    CLevel3 wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), _T("l3"), WS_POPUP, 0, 0, 100, 100, NULL, NULL));
    // Supplies a live HDC to pass as wParam, so the handler can report that it received a usable
    // DC.
    CClientDC dc(&wnd);
    g_calls.clear();

    const AFX_MSGMAP_ENTRY* e = wnd.FindOwnMessageEntry(WM_ERASEBKGND, CLevel2Map::Map());
    ASSERT_NE(nullptr, e);
    LRESULT r = 0;
    // Two results are kept apart: the return value says that the entry was called, while r
    // receives what the handler returned, here TRUE as 1.
    EXPECT_TRUE(wnd.InvokeMessageEntry(e, WM_ERASEBKGND, (WPARAM)dc.GetSafeHdc(), 0, &r));
    EXPECT_EQ(1, r);
    EXPECT_EQ(std::vector<std::string>{"L3::OnEraseBkgnd dc"}, g_calls);
    wnd.DestroyWindow();
}

// ---------------------------------------------------------------------------
// Commands

class CCommandWnd : public CWnd
{
public:
    int m_nAlpha = 0;
    // Holds the id passed to the range handler, which shows which command of the range was sent.
    UINT m_nRange = 0;
    // Stays FALSE in these tests, so updating 0x8002 disables it.
    BOOL m_bBetaEnabled = FALSE;
    int m_nClicked = 0;
    afx_msg void OnAlpha() { m_nAlpha++; }
    afx_msg void OnRange(UINT nID) { m_nRange = nID; }
    afx_msg void OnUpdateAlpha(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    afx_msg void OnUpdateBeta(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bBetaEnabled); }
    // Gives up the update although an entry matched, so DoUpdate reports FALSE just as for an id
    // without a handler.
    afx_msg void OnUpdatePassOn(CCmdUI* pCmdUI) { pCmdUI->ContinueRouting(); }
    afx_msg void OnButton() { m_nClicked++; }
    DECLARE_MESSAGE_MAP()
};

// The ids cover different combinations: 0x8001 has both an update and a command handler, 0x8002
// and 0x8004 have an update handler alone, and 0x8100 to 0x8105 have a command handler alone. The
// update cases below depend on these gaps.
BEGIN_MESSAGE_MAP(CCommandWnd, CWnd)
    ON_COMMAND(0x8001, OnAlpha)
    ON_COMMAND_RANGE(0x8100, 0x8105, OnRange)
    ON_UPDATE_COMMAND_UI(0x8001, OnUpdateAlpha)
    ON_UPDATE_COMMAND_UI(0x8002, OnUpdateBeta)
    ON_UPDATE_COMMAND_UI(0x8004, OnUpdatePassOn)
    ON_BN_CLICKED(77, OnButton)
END_MESSAGE_MAP()

// Records what an update asks for.
class CRecordCmdUI : public CCmdUI
{
public:
    // -1 means that the method was never called, which keeps "left alone" apart from "disabled" or
    // "unchecked", both 0.
    int m_nEnable = -1;
    int m_nCheck = -1;
    void Enable(BOOL bOn) override
    {
        m_nEnable = bOn ? 1 : 0;
        // The base Enable is not called, so the override must set this flag itself to mark that
        // the enabled state has been decided.
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int n) override { m_nCheck = n; }
};

TEST(CommandRouting, CommandsReachTheirHandlersAndRanges)
{
    CCommandWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), _T("cmd"), WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    // The low word of wParam is the command id. The high word and lParam are zero, which is the
    // form a menu command takes.
    wnd.SendMessage(WM_COMMAND, 0x8001);
    // 0x8103 lies inside the mapped range 0x8100 to 0x8105, and the shared handler receives the
    // exact id.
    wnd.SendMessage(WM_COMMAND, 0x8103);
    EXPECT_EQ(1, wnd.m_nAlpha);
    EXPECT_EQ(0x8103u, wnd.m_nRange);
    // Unknown commands are not handled.
    EXPECT_FALSE(wnd.OnCmdMsg(0x8200, CN_COMMAND, NULL, NULL));
    // Probing for a handler calls nothing.
    AFX_CMDHANDLERINFO info = {};
    // Passing a handler-info structure turns the call into a lookup: it returns TRUE and fills in
    // the target, but m_nAlpha stays at 1.
    EXPECT_TRUE(wnd.OnCmdMsg(0x8001, CN_COMMAND, NULL, &info));
    EXPECT_EQ(&wnd, info.pTarget);
    EXPECT_EQ(1, wnd.m_nAlpha);
    wnd.DestroyWindow();
}

TEST(CommandRouting, ADisabledCommandIsNotRun)
{
    CCommandWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), _T("cmd"), WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    // 0x8002 has an update handler that disables it, and no command handler:
    // either way the accelerator-style command is swallowed, not an error.
    EXPECT_EQ(1, wnd.SendMessage(WM_COMMAND, 0x8002));
    wnd.DestroyWindow();
}

TEST(CommandRouting, ControlNotificationsReachTheParentMap)
{
    HWND hParent = CreateTestParent();
    CCommandWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), _T("cmd"), WS_CHILD, 0, 0, 100, 100, hParent, NULL));
    CButton button;
    ASSERT_TRUE(button.Create(_T("b"), WS_CHILD | BS_PUSHBUTTON, CRect(0, 0, 20, 20), &wnd, 77));
    // The button answers BM_CLICK by sending its parent WM_COMMAND with id 77 and BN_CLICKED,
    // which the parent's ON_BN_CLICKED entry matches.
    button.SendMessage(BM_CLICK);
    EXPECT_EQ(1, wnd.m_nClicked);
    ::DestroyWindow(hParent);
}

// One row of the update table: the id and flag given to DoUpdate, then the expected return value
// and the recorded enable and check states, with -1 for "not touched".
struct UpdateCase
{
    UINT nID;
    BOOL bDisableIfNoHandler;
    BOOL bResult;
    int nEnable;
    int nCheck;
};

class CmdUIUpdate : public testing::TestWithParam<UpdateCase>
{
};

TEST_P(CmdUIUpdate, DoUpdateAsksTheTargetAndFallsBackToTheCommandHandler)
{
    const UpdateCase& c = GetParam();
    // The target has no window. Updates are routed through the C++ object and its map, so none is
    // needed.
    CCommandWnd wnd;
    CRecordCmdUI ui;
    ui.m_nID = c.nID;
    // For 0x8001 the update handler only sets the check, and the enable state of 1 comes from
    // finding OnAlpha. For 0x8300 the result follows the flag: with TRUE the item is disabled and
    // the call returns TRUE, so that return value does not prove that a handler exists.
    EXPECT_EQ(c.bResult, ui.DoUpdate(&wnd, c.bDisableIfNoHandler));
    EXPECT_EQ(c.nEnable, ui.m_nEnable);
    EXPECT_EQ(c.nCheck, ui.m_nCheck);
}

INSTANTIATE_TEST_SUITE_P(Cases, CmdUIUpdate,
                         testing::Values(
                             // update handler that checks; command handler keeps it enabled
                             UpdateCase{0x8001, TRUE, TRUE, 1, 1},
                             // update handler disables: the command handler is not asked
                             UpdateCase{0x8002, TRUE, TRUE, 0, -1},
                             // no update handler, command handler in a range: enabled
                             UpdateCase{0x8104, TRUE, TRUE, 1, -1},
                             // nothing at all: disabled when asked to, untouched otherwise
                             UpdateCase{0x8300, TRUE, TRUE, 0, -1}, UpdateCase{0x8300, FALSE, FALSE, -1, -1},
                             // ContinueRouting: the update counts as not handled
                             UpdateCase{0x8004, FALSE, FALSE, -1, -1},
                             // separators are skipped
                             UpdateCase{0, TRUE, TRUE, -1, -1}));

TEST(CmdUI, UpdatesMenuItemsByPosition)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 0x8001, _T("alpha"));
    menu.AppendMenu(MF_STRING, 0x8002, _T("beta"));
    CCommandWnd wnd;
    CCmdUI ui;
    // With a menu set, Enable, SetCheck and SetText act on the item at position m_nIndex instead
    // of on a control.
    ui.m_pMenu = &menu;
    ui.m_nIndexMax = menu.GetMenuItemCount();
    // The object's own m_nIndex is the loop counter because the updates read it to find their
    // item. The id must be refreshed at each step to match.
    for (ui.m_nIndex = 0; ui.m_nIndex < ui.m_nIndexMax; ui.m_nIndex++)
    {
        ui.m_nID = menu.GetMenuItemID(ui.m_nIndex);
        ui.DoUpdate(&wnd, TRUE);
    }
    EXPECT_TRUE(menu.GetMenuState(0, MF_BYPOSITION) & MF_CHECKED);
    EXPECT_FALSE(menu.GetMenuState(0, MF_BYPOSITION) & MF_GRAYED);
    // Position 1 is 0x8002, whose update handler passes FALSE to Enable.
    EXPECT_TRUE(menu.GetMenuState(1, MF_BYPOSITION) & MF_GRAYED);

    // The loop left m_nIndex at 2, one past the last item, so it must be set back before SetText.
    ui.m_nIndex = 1;
    ui.SetText(_T("renamed"));
    CString text;
    menu.GetMenuString(1, text, MF_BYPOSITION);
    EXPECT_STREQ(_T("renamed"), (LPCTSTR)text);
}

TEST(CmdUI, UpdatesControlsAndMovesTheFocusOffADisabledOne)
{
    HWND hParent = CreateTestParent();
    CWnd parent;
    // Attaching wraps the existing window so that the buttons can be created with a CWnd parent.
    parent.Attach(hParent);
    CButton check, other;
    ASSERT_TRUE(
        check.Create(_T("c"), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX, CRect(0, 0, 50, 20), &parent, 1));
    ASSERT_TRUE(
        other.Create(_T("o"), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, CRect(0, 30, 50, 50), &parent, 2));
    CCmdUI ui;
    // With m_pOther set and no menu, the same calls change this control instead of a menu item.
    ui.m_pOther = &check;
    ui.SetCheck(1);
    EXPECT_EQ(BST_CHECKED, check.GetCheck());
    ui.SetText(_T("new"));
    CString s;
    check.GetWindowText(s);
    EXPECT_STREQ(_T("new"), (LPCTSTR)s);
    ui.Enable(FALSE);
    EXPECT_FALSE(check.IsWindowEnabled());
    // Give the handle back before the window is destroyed, so that the local CWnd no longer holds
    // it when it goes out of scope.
    parent.Detach();
    ::DestroyWindow(hParent);
}

// ---------------------------------------------------------------------------
// Notifications and reflection

const UINT NM_TESTCODE = 0x0F00;

class CReflectingCtrl : public CWnd
{
public:
    int m_nReflectedCommand = 0;
    int m_nReflectedNotify = 0;
    // Return value of the notify handler: TRUE keeps the notification in the control, FALSE lets
    // it go on to the parent.
    BOOL m_bHandleNotify = TRUE;
    afx_msg void OnReflectedClick() { m_nReflectedCommand++; }
    afx_msg BOOL OnReflectedNotify(NMHDR*, LRESULT* pResult)
    {
        m_nReflectedNotify++;
        *pResult = 5;
        return m_bHandleNotify; // FALSE: the parent sees it too
    }
    DECLARE_MESSAGE_MAP()
};

// Reflection entries name no control id, since the map belongs to the control itself. The _EX form
// lets the handler's BOOL decide whether routing ends there.
BEGIN_MESSAGE_MAP(CReflectingCtrl, CWnd)
    ON_CONTROL_REFLECT(BN_CLICKED, OnReflectedClick)
    ON_NOTIFY_REFLECT_EX(NM_TESTCODE, OnReflectedNotify)
END_MESSAGE_MAP()

class CNotifyParent : public CWnd
{
public:
    int m_nParentNotify = 0;
    int m_nParentCommand = 0;
    // Derives the result from the sender's id, 12 giving 120, so it cannot be mistaken for the 5
    // that the control stores.
    afx_msg void OnChildNotify(NMHDR* pNMHDR, LRESULT* pResult)
    {
        m_nParentNotify++;
        *pResult = (LRESULT)pNMHDR->idFrom * 10;
    }
    afx_msg void OnChildClicked() { m_nParentCommand++; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNotifyParent, CWnd)
    ON_NOTIFY(NM_TESTCODE, 12, OnChildNotify)
    ON_BN_CLICKED(12, OnChildClicked)
END_MESSAGE_MAP()

TEST(Notifications, ReflectedMessagesGoToTheControlFirst)
{
    CNotifyParent parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), _T("p"), WS_POPUP, 0, 0, 100, 100, NULL, NULL));
    CReflectingCtrl ctrl;
    // The id 12 must match the entries in CNotifyParent's map, or the parent would never see these
    // notifications.
    ASSERT_TRUE(ctrl.Create(NULL, NULL, WS_CHILD, CRect(0, 0, 10, 10), &parent, 12));

    // The control handles its own click: the parent's handler is not run.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(12, BN_CLICKED), (LPARAM)ctrl.m_hWnd);
    EXPECT_EQ(1, ctrl.m_nReflectedCommand);
    EXPECT_EQ(0, parent.m_nParentCommand);

    NMHDR nm = {ctrl.m_hWnd, 12, NM_TESTCODE};
    // The 5 written by the reflected handler becomes the result of WM_NOTIFY.
    EXPECT_EQ(5, parent.SendMessage(WM_NOTIFY, 12, (LPARAM)&nm));
    EXPECT_EQ(0, parent.m_nParentNotify);

    // An _EX handler that returns FALSE lets the parent see it as well.
    ctrl.m_bHandleNotify = FALSE;
    // Both handlers run on the same result: the control writes 5 first, then the parent overwrites
    // it with 120.
    EXPECT_EQ(120, parent.SendMessage(WM_NOTIFY, 12, (LPARAM)&nm));
    EXPECT_EQ(2, ctrl.m_nReflectedNotify);
    EXPECT_EQ(1, parent.m_nParentNotify);
    parent.DestroyWindow();
}

// ---------------------------------------------------------------------------
// Idle updates through a frame

const UINT ID_TEST_BAR = 0xE850;

// Stands in for a control bar: updates its command on idle from its frame.
class CIdleBar : public CWnd
{
public:
    UINT m_nCmd = 0;
    int m_nUpdates = 0;
    // -1 until an idle update has run; afterwards 1 or 0 for enabled or disabled.
    int m_nEnabled = -1;
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
    {
        m_nUpdates++;
        CRecordCmdUI ui;
        ui.m_nID = m_nCmd;
        // The frame is the target, so its map decides the state. wParam says whether a command
        // without a handler is to be disabled.
        ui.DoUpdate(GetParentFrame(), (BOOL)wParam);
        // The recorder lives only for this call, so its answer is copied out for the test.
        m_nEnabled = ui.m_nEnable;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CIdleBar, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

class CRoutingFrame : public CFrameWnd
{
public:
    int m_nFrameCmd = 0;
    afx_msg void OnFrameCmd() { m_nFrameCmd++; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRoutingFrame, CFrameWnd)
    ON_COMMAND(0x8020, OnFrameCmd)
END_MESSAGE_MAP()

TEST(IdleUpdates, FramesUpdateTheirBarsAndRouteCommands)
{
    // Allocated on the heap because the frame deletes itself when its window is destroyed.
    CRoutingFrame* pFrame = new CRoutingFrame;
    ASSERT_TRUE(pFrame->Create(NULL, _T("frame"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200)));
    CIdleBar handled, unhandled;
    handled.m_nCmd = 0x8020;
    unhandled.m_nCmd = 0x8021;
    ASSERT_TRUE(handled.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), pFrame, ID_TEST_BAR));
    ASSERT_TRUE(unhandled.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), pFrame, ID_TEST_BAR + 1));

    CWinThread* pThread = AfxGetThread();
    ASSERT_NE(nullptr, pThread);
    CWnd* pOldMain = pThread->m_pMainWnd;
    // Idle processing starts from the thread's main window, so the frame takes that place for one
    // OnIdle call. The old pointer is put back before the frame is destroyed, or the thread would
    // keep a dangling one.
    pThread->m_pMainWnd = pFrame;
    pThread->OnIdle(0);
    pThread->m_pMainWnd = pOldMain;

    EXPECT_EQ(1, handled.m_nUpdates);
    EXPECT_EQ(1, handled.m_nEnabled); // the frame handles 0x8020
    EXPECT_EQ(1, unhandled.m_nUpdates);
    EXPECT_EQ(0, unhandled.m_nEnabled); // nobody handles 0x8021

    // Commands routed through the frame reach its map.
    pFrame->SendMessage(WM_COMMAND, 0x8020);
    EXPECT_EQ(1, pFrame->m_nFrameCmd);
    // The bars are locals, so their windows are taken down explicitly while both objects and the
    // frame still exist.
    handled.DestroyWindow();
    unhandled.DestroyWindow();
    pFrame->DestroyWindow(); // deletes the frame
    PumpPending();
}

} // namespace
