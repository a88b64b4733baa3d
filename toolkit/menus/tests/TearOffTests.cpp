// Tearing a menu off: a press on the tear-off bar and a drag through the
// input queue. The drag runs its own loop, so the input during it comes
// from a script of steps played by a thread timer.
#include <afxext.h>

#include <functional>
#include <vector>

#include "ExtCmdManager.h"
#include "MenuInput.h"
#include "MenusTestUtil.h"
#include "PopupColorMenuWnd.h"
#include "PopupControlMenuWnd.h"
#include "bars/ExtControlBar.h"
#include "toolbars/ExtCustomizeCmdTreeNode.h"
#include "toolbars/ExtCustomizeSite.h"
#include "toolbars/ExtToolControlBar.h"

namespace
{

typedef CExtPopupMenuWnd::TEAROFFNOTIFICATON Tracker;
const TCHAR kTearProfile[] = _T("TearOffTests");
// The frame's bar that the menu's node names: the menu tears off into it.
const UINT kTornBarId = 0xE830;

// What one drag looked like from inside its loop.
struct Seen
{
    HWND bar = NULL;
    // The starting values are the opposite of what a drag outside the zone shows, so a look that
    // never found a tracker fails those checks instead of passing by default.
    bool menuVisible = true;
    bool barVisible = false;
    bool barFloating = false;
    bool cancelRefused = false;
    POINT cursor = {};
};

// The script and its position are globals because a timer procedure is a plain function that
// receives no pointer to the test.
std::vector<std::function<void()>> g_script;
size_t g_step = 0;

void CALLBACK PlayStep(HWND, UINT, UINT_PTR, DWORD)
{
    // One step per tick. The index moves on before the step runs, so a tick that arrives while a
    // step is pumping messages plays the next step and not the same one again. Ticks after the
    // last step do nothing.
    if (g_step < g_script.size())
        g_script[g_step++]();
}

// No coordinates are given, so a button event happens wherever the cursor is at that moment.
void RawMouse(DWORD flags)
{
    INPUT i = {};
    i.type = INPUT_MOUSE;
    i.mi.dwFlags = flags;
    ::SendInput(1, &i, sizeof(INPUT));
}

void RawMove(POINT pt)
{
    ::SetCursorPos(pt.x, pt.y);
    // The cursor is already in place; this move of zero distance puts a mouse move through the
    // input queue as well, which is where the drag's loop gets its input.
    RawMouse(MOUSEEVENTF_MOVE);
}

void RawKey(WORD vk)
{
    // Down and up go in with one call, so no other input can fall between them.
    INPUT i[2] = {};
    i[0].type = i[1].type = INPUT_KEYBOARD;
    i[0].ki.wVk = i[1].ki.wVk = vk;
    i[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, i, sizeof(INPUT));
}

// A key-up alone, as when a key held before the drag is let go.
void RawKeyUp(WORD vk)
{
    INPUT i = {};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = vk;
    i.ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(1, &i, sizeof(INPUT));
}

POINT Offset(POINT pt, int dx, int dy)
{
    return {pt.x + dx, pt.y + dy};
}

// A frame with a customization site that answers the tear-off query.
class TearOffSiteFrame : public CFrameWnd, public CExtCustomizeSite
{
};

// A receiver that names a bar window but refuses the drag.
class RefusingFrame : public CFrameWnd
{
public:
    HWND m_hWndOffered = NULL;
    std::vector<int> phases;

protected:
    // The record belongs to the sender and is filled in place as the answer. A bar window may be
    // named, but the cancel flag set along with it must win, and returning 1 marks the query as
    // answered.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CExtPopupMenuWnd::g_nMsgTearOff && message != 0)
        {
            Tracker* record = (Tracker*)wParam;
            // The phases are logged in order, so a test can tell a lone query from a drag that
            // went on.
            phases.push_back(record->m_nPhase);
            record->m_hWndBar = m_hWndOffered;
            record->m_dwFlags |= Tracker::kCancelled;
            return 1;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

// Watches the tear-off notifications on the receiver before the site answers
// them: at each drag step, once the tracker hooks the floating frame, it can
// send a custom float record there (from this thread or from a worker's),
// and at the end it notes what the tracker left behind.
class TearOffWatch : public CExtHookSink
{
public:
    RECT custom = {0, 0, 0, 0}; // empty: no record is sent
    bool fromWorker = false;
    bool workerDelivered = false;
    // hooksLeft and trackerLeft start as true, so they can only pass once NoteEnd has really
    // looked.
    bool ended = false, quitQueued = false, hooksLeft = true, trackerLeft = true;
    WPARAM quitCode = 0;

    // The sink only observes: it always ends in the base call, so the site behind it still answers
    // the notification.
    bool OnHookWndMsg(LRESULT& lResult, HWND hWnd, UINT msg, WPARAM& wParam, LPARAM& lParam) override
    {
        if (msg == CExtPopupMenuWnd::g_nMsgTearOff && msg != 0 && wParam != 0)
        {
            Tracker& tracker = *(Tracker*)wParam;
            // Until the tracker has hooked a frame there is no window that could take the record,
            // so earlier drag steps pass without a send.
            if (tracker.m_nPhase == Tracker::kPhaseDrag && tracker.m_hWndHooked != NULL && !::IsRectEmpty(&custom))
                SendRecord(tracker.m_hWndHooked);
            if (tracker.m_nPhase == Tracker::kPhaseEnd)
                NoteEnd(tracker);
        }
        return CExtHookSink::OnHookWndMsg(lResult, hWnd, msg, wParam, lParam);
    }

private:
    // Lives on SendRecord's stack, which is why SendRecord has to wait for the worker before it
    // returns.
    struct CrossSend
    {
        HWND hooked;
        RECT rect;
        bool delivered;
    };
    static DWORD WINAPI SendFromWorker(LPVOID p)
    {
        CrossSend& c = *(CrossSend*)p;
        DWORD_PTR answer = 0;
        // A nonzero result says only that the window procedure answered, not that the record was
        // accepted. The 2000 ms limit is shorter than the 3000 ms wait in SendRecord, so the
        // worker is done with the struct first.
        c.delivered = ::SendMessageTimeout(c.hooked, CExtPopupMenuWnd::g_nMsgCustomFloatPos, (WPARAM)c.hooked,
                                           (LPARAM)&c.rect, SMTO_NORMAL, 2000, &answer) != 0;
        return 0;
    }
    void SendRecord(HWND hooked)
    {
        if (!fromWorker)
        {
            ::SendMessage(hooked, CExtPopupMenuWnd::g_nMsgCustomFloatPos, (WPARAM)hooked, (LPARAM)&custom);
            return;
        }
        CrossSend c = {hooked, custom, false};
        HANDLE worker = ::CreateThread(NULL, 0, &SendFromWorker, &c, 0, NULL);
        // The worker's send is delivered while this thread peeks.
        MSG msg;
        // The result WAIT_OBJECT_0 + 1 stands for an incoming sent message and WAIT_OBJECT_0 for
        // the finished worker, which ends the loop. A plain wait for the thread would block both
        // sides, since the worker's send needs this thread to answer it.
        while (::MsgWaitForMultipleObjects(1, &worker, FALSE, 3000, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1)
            ::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        ::CloseHandle(worker);
        // Accumulated, because a drag can have several steps and each one sends again.
        workerDelivered = workerDelivered || c.delivered;
    }
    void NoteEnd(Tracker& tracker)
    {
        ended = true;
        // Read from the tracker while the end notification is still being handled, so the hooks
        // must be gone before the receiver hears of the end, not just some time later.
        hooksLeft = tracker.m_hWndHooked != NULL && tracker.IsWindowHooked(tracker.m_hWndHooked);
        trackerLeft = CExtPopupMenuWnd::GetTearOffTracker() != NULL;
        // Taken out here, or the test's own loop would end.
        MSG msg;
        quitQueued = ::PeekMessage(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
        // WM_QUIT carries the exit code in wParam; without a quit msg holds nothing usable, so the
        // code stays 0.
        quitCode = quitQueued ? msg.wParam : 0;
    }
};

class TearOffTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QuickMenus(true);
        // Compared in TearDown, so every test of this fixture also checks that it left no menu
        // object behind.
        m_menusBefore = CExtPopupMenuWnd::g_listAllMenus->GetCount();
        g_script.clear();
        g_step = 0;
    }
    void TearDown() override
    {
        if (m_timer != 0)
            ::KillTimer(NULL, m_timer);
        // The order matters: menus go first because they use the frame as their receiver, then the
        // frame, then the command profile that was bound to it. The pumps in between let posted
        // messages arrive while their targets can still handle them.
        CExtPopupMenuWnd::CancelMenuTracking();
        PaintTestPump();
        if (::IsWindow(m_hWndFrame))
            ::DestroyWindow(m_hWndFrame);
        PaintTestPump();
        g_CmdManagerHolder->RemoveProfile(kTearProfile, true);
        QuickMenus(false);
        EXPECT_EQ(nullptr, CExtPopupMenuWnd::GetTearOffTracker());
        EXPECT_EQ(m_menusBefore, CExtPopupMenuWnd::g_listAllMenus->GetCount());
    }

    // Has to run before a menu is filled, since the menu's items are given by command id only.
    void Bind(CFrameWnd* frame)
    {
        m_hWndFrame = frame->m_hWnd;
        g_CmdManagerHolder->SetupProfile(kTearProfile, frame->m_hWnd);
        for (UINT id = 1001; id <= 1003; ++id)
        {
            CExtCmdItem* cmd = g_CmdManagerHolder->AllocCommand(kTearProfile, id);
            ASSERT_NE(nullptr, cmd);
            // The number is the id less 1000, so 1002 becomes "Command &2" with 2 as its access
            // key.
            cmd->m_sMenuText.Format(_T("Command &%u"), id - 1000);
        }
    }
    // Neither the frame nor the bar is deleted by the tests: the frame object goes with its
    // window, and the bar does the same through m_bAutoDelete.
    TearOffSiteFrame* MakeSiteFrame()
    {
        TearOffSiteFrame* frame = new TearOffSiteFrame;
        EXPECT_TRUE(frame->Create(NULL, _T("site"), WS_OVERLAPPEDWINDOW, CRect(100, 100, 600, 400)));
        Bind(frame);
        EXPECT_TRUE(CExtControlBar::FrameEnableDocking(frame));
        EXPECT_TRUE(frame->EnableCustomization(frame, 0x6F));
        CExtToolControlBar* bar = new CExtToolControlBar;
        bar->m_bAutoDelete = TRUE;
        EXPECT_TRUE(bar->Create(_T("Torn"), frame, kTornBarId));
        const UINT ids[] = {1001, 1002, 1003};
        bar->SetButtonsFromArray(ids, 3);
        bar->EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
        // The bar starts docked and hidden, so if a test sees it floating and visible, the drag
        // did that.
        frame->ShowControlBar(bar, FALSE, FALSE);
        frame->ShowWindow(SW_SHOWNA);
        frame->RecalcLayout();
        PaintTestPump();
        return frame;
    }
    // A tear-off menu of three commands opened on the frame.
    CExtPopupMenuWnd* Track(HWND receiver)
    {
        ::SetForegroundWindow(receiver);
        ::SetFocus(receiver);
        CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
        menu->CreatePopupMenu(receiver);
        // The node carries kTornBarId, the same id the bar was created with, which is how the site
        // finds the bar for this menu. It is a member of the fixture and so outlives the menu.
        menu->m_pNode = &m_tornNode;
        menu->InsertItem(1001);
        menu->InsertItem(1002);
        menu->InsertItem(1003);
        // Without animation the menu stands at its final place at once, so the rectangle of its
        // tear-off bar can be used right after the pump.
        if (!menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation | CExtPopupMenuWnd::kTrackTearOff, 180, 160))
            return NULL;
        PaintTestPump();
        return menu;
    }
    // Presses on the tear-off bar and plays the script while the drag runs.
    void PressAndPlay(CExtPopupMenuWnd* menu, const std::vector<std::function<void()>>& steps,
                      DWORD press = MOUSEEVENTF_LEFTDOWN)
    {
        // Kept in a member because the steps are written before the press point is known; they
        // read m_ptBar through the fixture when they are played.
        m_ptBar = PartPoint(menu, menu->m_rcTearOffBar);
        MoveTo(m_ptBar);
        g_script = steps;
        g_step = 0;
        // Must be set before the press: the press may enter the drag's own loop and not come back
        // until the drag is over, and then only timer messages dispatched by that loop can play
        // the steps, one every 60 ms.
        m_timer = ::SetTimer(NULL, 0, 60, PlayStep);
        SendMouse(press);
        // Goes on until the script is used up and no tracker is left, which also covers a press
        // that starts no drag. The 200 rounds of 10 ms keep a stuck drag from hanging the test.
        for (int i = 0; i < 200 && (g_step < g_script.size() || CExtPopupMenuWnd::GetTearOffTracker() != NULL); ++i)
        {
            PaintTestPump();
            ::Sleep(10);
        }
        ::KillTimer(NULL, m_timer);
        m_timer = 0;
        PumpFor(100);
    }
    // The step writes through a reference when it is played, so the Seen must outlive the
    // PressAndPlay call.
    std::function<void()> Look(Seen& seen, CExtPopupMenuWnd* menu)
    {
        return [&seen, menu]()
        {
            // No tracker means that no drag is running; seen then keeps its starting values.
            Tracker* tracker = CExtPopupMenuWnd::GetTearOffTracker();
            if (tracker == NULL)
                return;
            seen.bar = tracker->m_hWndBar;
            seen.menuVisible = ::IsWindowVisible(tracker->m_hWndMenu) != FALSE;
            seen.barVisible = ::IsWindowVisible(seen.bar) != FALSE;
            seen.barFloating = tracker->m_pBar != NULL && tracker->m_pBar->IsFloating();
            // Really tries to cancel in the middle of the drag: the call must report failure and
            // the menu must still be alive afterwards.
            seen.cancelRefused = !CExtPopupMenuWnd::CancelMenuTracking() && CExtPopupMenuWnd::IsLiveMenu(menu);
            ::GetCursorPos(&seen.cursor);
        };
    }

    // Drags the bar out, plays the key, and checks the drag ended where the bar was.
    void ExpectKeyEndsTheDrag(const std::function<void()>& key);

    PopupOptionsScope m_options;
    CExtCustomizeCmdTreeNode m_tornNode{kTornBarId, kTornBarId};
    HWND m_hWndFrame = NULL;
    UINT_PTR m_timer = 0;
    POINT m_ptBar = {};
    INT_PTR m_menusBefore = 0;
};

CExtToolControlBar* BarOf(HWND hWnd)
{
    // Yields null for a null handle, for a window without a permanent object and for one of
    // another class, so callers need just one check before using the bar.
    return DYNAMIC_DOWNCAST(CExtToolControlBar, CWnd::FromHandlePermanent(hWnd));
}

TEST_F(TearOffTest, DraggedOutTheSitesToolBarFloatsUnderTheCursorAndTheMenuCloses)
{
    MakeSiteFrame();
    CExtPopupMenuWnd* menu = Track(m_hWndFrame);
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(menu->IsTearOffEnabled());
    Seen seen;
    // The first move leaves the zone and brings the bar out, the second shows that it follows.
    // Look comes after both, so seen.cursor is the last position before the release.
    PressAndPlay(menu, {[&] { RawMove(Offset(m_ptBar, 60, 120)); }, [&] { RawMove(Offset(m_ptBar, 80, 140)); },
                        Look(seen, menu), [] { RawMouse(MOUSEEVENTF_LEFTUP); }});
    // While dragging: the menu hidden, the bar floating and shown, closing refused.
    EXPECT_FALSE(seen.menuVisible);
    EXPECT_TRUE(seen.barVisible);
    EXPECT_TRUE(seen.barFloating);
    EXPECT_TRUE(seen.cancelRefused);
    // Afterwards: a tool bar with the menu's commands floats where the cursor left it.
    CExtToolControlBar* bar = BarOf(seen.bar);
    ASSERT_NE(nullptr, bar);
    EXPECT_TRUE(bar->IsFloating());
    EXPECT_TRUE(bar->IsWindowVisible());
    for (UINT id = 1001; id <= 1003; ++id)
        EXPECT_GE(bar->CommandToIndex(id), 0) << id;
    CRect frame;
    bar->GetParentFrame()->GetWindowRect(&frame);
    // The floating frame sits 30 pixels left of the cursor and 10 above it: a cursor at (300, 400)
    // puts its corner at (270, 390).
    EXPECT_EQ(seen.cursor.x - 30, frame.left);
    EXPECT_EQ(seen.cursor.y - 10, frame.top);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    // The drag must hand back the mouse capture, or later clicks would keep going to a window that
    // no longer needs them.
    EXPECT_EQ(nullptr, ::GetCapture());
}

TEST_F(TearOffTest, BackInTheZoneTheMenuReturnsAndAShortPressLeavesItOpen)
{
    MakeSiteFrame();
    CExtPopupMenuWnd* menu = Track(m_hWndFrame);
    ASSERT_NE(nullptr, menu);
    Seen out, back;
    // (60, 120) from the press point is outside the zone and (2, 2) is inside, so the two looks
    // catch the swap from menu to bar and back again within one drag.
    PressAndPlay(menu,
                 {[&] { RawMove(Offset(m_ptBar, 60, 120)); }, Look(out, menu), [&] { RawMove(Offset(m_ptBar, 2, 2)); },
                  Look(back, menu), [] { RawMouse(MOUSEEVENTF_LEFTUP); }});
    EXPECT_FALSE(out.menuVisible);
    EXPECT_TRUE(out.barVisible);
    EXPECT_TRUE(back.menuVisible);
    EXPECT_FALSE(back.barVisible);
    // Released inside the zone: the menu stays open and tracking.
    ASSERT_TRUE(CExtPopupMenuWnd::IsLiveMenu(menu));
    EXPECT_TRUE(menu->IsWindowVisible());
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    // The bar that was shown outside the zone must not stay on the screen once the menu is back.
    EXPECT_FALSE(::IsWindowVisible(back.bar));
}

TEST_F(TearOffTest, AKeyEndsTheDragWhereTheBarIs)
{
    ExpectKeyEndsTheDrag([] { RawKey(VK_ESCAPE); });
}

TEST_F(TearOffTest, AKeyUpAloneEndsTheDragToo)
{
    // There is no key-down in this script, so the key-up by itself has to end the drag.
    ExpectKeyEndsTheDrag([] { RawKeyUp(VK_SHIFT); });
}

void TearOffTest::ExpectKeyEndsTheDrag(const std::function<void()>& key)
{
    MakeSiteFrame();
    CExtPopupMenuWnd* menu = Track(m_hWndFrame);
    ASSERT_NE(nullptr, menu);
    Seen seen;
    // Keys reach the thread hook only with the frame active.
    ::SetForegroundWindow(m_hWndFrame);
    ::SetFocus(m_hWndFrame);
    PaintTestPump();
    // The look is taken at (70, 130), before the key. If the drag were still running, the later
    // move to (150, 160) would carry the frame 80 pixels right and 30 down, and the position
    // checks below would fail.
    PressAndPlay(menu, {[&] { RawMove(Offset(m_ptBar, 70, 130)); }, Look(seen, menu), key,
                        [&] { RawMove(Offset(m_ptBar, 150, 160)); }, [] { RawMouse(MOUSEEVENTF_LEFTUP); }});
    CExtToolControlBar* bar = BarOf(seen.bar);
    ASSERT_NE(nullptr, bar);
    EXPECT_TRUE(bar->IsFloating());
    EXPECT_TRUE(bar->IsWindowVisible());
    CRect frame;
    bar->GetParentFrame()->GetWindowRect(&frame);
    // The move after the key no longer drags.
    EXPECT_EQ(seen.cursor.x - 30, frame.left);
    EXPECT_EQ(seen.cursor.y - 10, frame.top);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
}

TEST_F(TearOffTest, ARefusedOrUnansweredQueryStartsNoDrag)
{
    RefusingFrame* frame = new RefusingFrame;
    ASSERT_TRUE(frame->Create(NULL, _T("refusing"), WS_OVERLAPPEDWINDOW, CRect(100, 100, 600, 400)));
    Bind(frame);
    frame->ShowWindow(SW_SHOWNA);
    // Created without being shown, so a visible window at the end would mean that the refused bar
    // was used after all.
    CWnd offered;
    ASSERT_TRUE(offered.CreateEx(0, AfxRegisterWndClass(0), _T("bar"), WS_POPUP, CRect(0, 0, 50, 20), NULL, 0));
    frame->m_hWndOffered = offered.m_hWnd;
    // Any button's press on the bar asks for the drag.
    struct Case
    {
        HWND offered;
        DWORD press, release;
    } cases[] = {{offered.m_hWnd, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP},
                 {NULL, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP},
                 {NULL, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP}};
    // The first row names a bar and cancels, the others name none; the last one presses the right
    // button to show that the query does not depend on the left.
    for (const Case& c : cases)
    {
        frame->m_hWndOffered = c.offered;
        frame->phases.clear();
        CExtPopupMenuWnd* menu = Track(m_hWndFrame);
        ASSERT_NE(nullptr, menu);
        const DWORD release = c.release;
        // The script lets go of the same button that was pressed, or it would stay down for the
        // next row.
        PressAndPlay(menu, {[&] { RawMove(Offset(m_ptBar, 60, 120)); }, [release] { RawMouse(release); }}, c.press);
        // Only the query was sent; the menu is still open, nothing was shown.
        EXPECT_EQ(std::vector<int>{Tracker::kPhaseQuery}, frame->phases);
        ASSERT_TRUE(CExtPopupMenuWnd::IsLiveMenu(menu));
        EXPECT_TRUE(menu->IsWindowVisible());
        EXPECT_FALSE(offered.IsWindowVisible());
        CExtPopupMenuWnd::CancelMenuTracking();
        PumpFor(100);
    }
    offered.DestroyWindow();
}

TEST_F(TearOffTest, TheMenuDestroyedDuringTheDragEndsItWithoutHooksOrCapture)
{
    MakeSiteFrame();
    CExtPopupMenuWnd* menu = Track(m_hWndFrame);
    ASSERT_NE(nullptr, menu);
    Seen seen;
    HWND floating = NULL;
    PressAndPlay(menu, {[&] { RawMove(Offset(m_ptBar, 60, 120)); }, Look(seen, menu),
                        [&]
                        {
                            // The floating frame is looked up before the menu goes, so its hooks
                            // can be examined after the drag has ended.
                            floating = ::GetAncestor(seen.bar, GA_ROOT);
                            if (Tracker* tracker = CExtPopupMenuWnd::GetTearOffTracker())
                                ::DestroyWindow(tracker->m_hWndMenu);
                        },
                        [] { RawMouse(MOUSEEVENTF_LEFTUP); }});
    EXPECT_TRUE(seen.barFloating);
    EXPECT_EQ(nullptr, CExtPopupMenuWnd::GetTearOffTracker());
    EXPECT_EQ(nullptr, ::GetCapture());
    // The floating frame keeps no hook of the tracker.
    ASSERT_TRUE(::IsWindow(floating));
    // The lookup gives null when the window has no chains at all; chains with no sinks in them are
    // just as good.
    CExtHookSink::HookChains_t* chains = CExtHookSink::LookupChains(floating);
    EXPECT_TRUE(chains == NULL || chains->m_arrHookSinks.GetSize() == 0);
}

TEST_F(TearOffTest, ACustomFloatRecordPlacesTheBarUnlessItComesFromAnotherThread)
{
    MakeSiteFrame();
    // Far from where the cursor goes, so the corner (40, 50) cannot be mistaken for the place the
    // cursor would give.
    const RECT custom = {40, 50, 240, 90};
    const struct
    {
        const char* name;
        bool fromWorker, atCustom;
    } rows[] = {
        {"this thread's record places the bar", false, true},
        {"another thread's record is refused", true, false},
    };
    for (const auto& row : rows)
    {
        TearOffWatch watch;
        watch.custom = custom;
        watch.fromWorker = row.fromWorker;
        // Hooked anew in each row because the sink is local to the loop; RemoveAllWindowHooks
        // below takes it off again before it goes out of scope.
        ASSERT_TRUE(watch.HookWindow(m_hWndFrame, false, true));
        CExtPopupMenuWnd* menu = Track(m_hWndFrame);
        ASSERT_NE(nullptr, menu);
        Seen seen;
        // A record can be sent only after the tracker has hooked the frame, so the second move
        // provides a further drag step in which to send it.
        PressAndPlay(menu, {[&] { RawMove(Offset(m_ptBar, 60, 120)); }, [&] { RawMove(Offset(m_ptBar, 70, 130)); },
                            Look(seen, menu), [] { RawMouse(MOUSEEVENTF_LEFTUP); }});
        watch.RemoveAllWindowHooks();
        CExtToolControlBar* bar = BarOf(seen.bar);
        ASSERT_NE(nullptr, bar) << row.name;
        // In the worker's row this makes sure that the send really arrived, so the default
        // position means a refusal and not a timeout. In the other row no worker runs and the flag
        // stays false.
        EXPECT_EQ(row.fromWorker, watch.workerDelivered) << row.name << ": the worker's send was answered";
        CRect frame;
        bar->GetParentFrame()->GetWindowRect(&frame);
        // When the record is refused, the bar is placed from the cursor just as in a plain drag.
        const POINT want = row.atCustom ? POINT{custom.left, custom.top} : Offset(seen.cursor, -30, -10);
        EXPECT_EQ(want.x, frame.left) << row.name;
        EXPECT_EQ(want.y, frame.top) << row.name;
        // Hidden again so that the next row starts with an invisible bar.
        bar->GetDockingFrame()->ShowControlBar(bar, FALSE, FALSE);
        PumpFor(50);
    }
}

TEST_F(TearOffTest, AQuitOrALostCaptureEndsTheDragUnhookedWithTheQuitKept)
{
    MakeSiteFrame();
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), _T("other"), WS_POPUP, CRect(0, 0, 20, 20), NULL, 0));
    const struct
    {
        const char* name;
        std::function<void()> interrupt;
        // Says whether a quit must still be in the queue when the end is notified; a lost capture
        // must not produce one.
        bool quit;
    } rows[] = {
        {"quit", [] { ::PostQuitMessage(7); }, true},
        {"capture taken", [&] { ::SetCapture(other.m_hWnd); }, false},
    };
    for (const auto& row : rows)
    {
        TearOffWatch watch;
        ASSERT_TRUE(watch.HookWindow(m_hWndFrame, false, true));
        CExtPopupMenuWnd* menu = Track(m_hWndFrame);
        ASSERT_NE(nullptr, menu);
        Seen seen;
        // The interruption comes between the look and a further move, so the position stored in
        // seen is the one where the bar has to stay.
        PressAndPlay(menu, {[&] { RawMove(Offset(m_ptBar, 60, 120)); }, Look(seen, menu), row.interrupt,
                            [&] { RawMove(Offset(m_ptBar, 150, 170)); }, [] { RawMouse(MOUSEEVENTF_LEFTUP); }});
        watch.RemoveAllWindowHooks();
        ::ReleaseCapture();
        EXPECT_TRUE(watch.ended) << row.name;
        EXPECT_FALSE(watch.hooksLeft) << row.name;
        EXPECT_FALSE(watch.trackerLeft) << row.name;
        // The drag's loop takes messages off the queue itself, so a quit it meets has to be posted
        // again or the program would never end.
        EXPECT_EQ(row.quit, watch.quitQueued) << row.name << ": the program's loop still gets the quit";
        if (row.quit)
        {
            EXPECT_EQ(7u, watch.quitCode) << "with its exit code";
        }
        // The drag stopped where the bar was: the later move did not carry it.
        CExtToolControlBar* bar = BarOf(seen.bar);
        ASSERT_NE(nullptr, bar) << row.name;
        CRect frame;
        bar->GetParentFrame()->GetWindowRect(&frame);
        // The move played after the interruption lies 90 pixels right and 50 down from the look,
        // so a drag that carried on would show here.
        EXPECT_EQ(seen.cursor.x - 30, frame.left) << row.name;
        EXPECT_EQ(seen.cursor.y - 10, frame.top) << row.name;
        EXPECT_EQ(nullptr, CExtPopupMenuWnd::GetTearOffTracker()) << row.name;
        bar->GetDockingFrame()->ShowControlBar(bar, FALSE, FALSE);
        PumpFor(50);
    }
    other.DestroyWindow();
}

TEST_F(TearOffTest, APressOnTheBarOfAColourOrControlMenuStartsTheTearOff)
{
    RefusingFrame* frame = new RefusingFrame;
    ASSERT_TRUE(frame->Create(NULL, _T("refusing"), WS_OVERLAPPEDWINDOW, CRect(100, 100, 600, 400)));
    Bind(frame);
    frame->ShowWindow(SW_SHOWNA);
    const struct
    {
        const char* name;
        // A factory, not a ready object, because each menu class is set up in its own way while
        // the loop below needs only the base pointer.
        std::function<CExtPopupMenuWnd*()> make;
    } rows[] = {
        {"colour menu",
         []
         {
             CExtPopupColorMenuWnd* menu = new CExtPopupColorMenuWnd;
             menu->AddColor(new CExtPopupColorMenuWnd::COLORREF_TABLE_ENTRY(0, RGB(200, 0, 0), _T("Red")));
             return menu;
         }},
        {"list box menu",
         []
         {
             CExtPopupListBoxMenuWnd* menu = new CExtPopupListBoxMenuWnd;
             menu->m_sizeControl = CSize(120, 80);
             return menu;
         }},
    };
    for (const auto& row : rows)
    {
        frame->phases.clear();
        ::SetForegroundWindow(m_hWndFrame);
        CExtPopupMenuWnd* menu = row.make();
        ASSERT_TRUE(menu->CreatePopupMenu(m_hWndFrame)) << row.name;
        ASSERT_TRUE(
            menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation | CExtPopupMenuWnd::kTrackTearOff, 180, 160))
            << row.name;
        PaintTestPump();
        // PressAndPlay takes its press point from this rectangle; with an empty one the press
        // would miss the bar and the test would say nothing about tearing off.
        ASSERT_FALSE(::IsRectEmpty(&menu->m_rcTearOffBar)) << row.name;
        PressAndPlay(menu, {[&] { RawMove(Offset(m_ptBar, 60, 120)); }, [] { RawMouse(MOUSEEVENTF_LEFTUP); }});
        // The receiver was asked for a bar (and refused it): the menu stays open.
        EXPECT_EQ(std::vector<int>{Tracker::kPhaseQuery}, frame->phases) << row.name;
        EXPECT_TRUE(CExtPopupMenuWnd::IsLiveMenu(menu)) << row.name;
        // Needed in each row, since the refusal leaves the menu open and tracked.
        CExtPopupMenuWnd::CancelMenuTracking();
        PumpFor(100);
    }
}

} // namespace
