// Thread hook spies with the real hooks of this thread: keyboard and mouse
// input goes through SendInput (thread hooks see synthetic input, not
// posted input messages), then the queue is pumped.
#include "HookSpy.h"
#include "HookTestUtil.h"

#include <algorithm>
#include <functional>

namespace
{

// The one key the spies record. Tests send VK_F8 beside it as a key the spies let pass unrecorded,
// so its arrival at the window marks the end of the input.
const WORD kKey = VK_F7;

// Records what each hook callback receives: key handling goes into the shared TestLog, so its
// order against the other spies and the window can be compared, and the messages go into one
// vector per kind. The spy starts unregistered, so a test must call Register itself, and the flags
// choose which messages it swallows.
class CLogSpy : public CExtHookSpy
{
public:
    explicit CLogSpy(const char* name) : CExtHookSpy(false), m_name(name) {}

    bool HookKeyboard(UINT nVirtualKey, UINT nRepeatCount, UINT nKeyFlags) override
    {
        // The base call runs the pre-process, process and key callbacks from inside itself. The
        // flag is up only during that call and only for kKey, so the first two callbacks can leave
        // out of the log whatever reaches them by another way.
        m_bInKeyboard = nVirtualKey == kKey;
        bool b = CExtHookSpy::HookKeyboard(nVirtualKey, nRepeatCount, nKeyFlags);
        m_bInKeyboard = false;
        return b;
    }
    bool OnHookSpyPreProcessMessage(MSG* pMSG) override
    {
        if (m_bInKeyboard)
            TestLog().push_back("pre:" + m_name + ":" + std::to_string(pMSG->message));
        // An empty std::function throws when called, so it is tested first. It runs outside the
        // keyboard walk too, so a handler that cares must check m_bInKeyboard itself.
        return m_onPre && m_onPre(pMSG);
    }
    bool OnHookSpyProcessMessage(MSG* pMSG) override
    {
        if (m_bInKeyboard)
            TestLog().push_back("proc:" + m_name + ":" + std::to_string(pMSG->message));
        return false;
    }
    bool OnHookSpyKeyMsg(MSG* pMSG) override
    {
        // Other keys pass unrecorded and unswallowed even while m_bSwallowKeys is set, which is
        // what lets VK_F8 through as an end marker.
        if (pMSG->wParam != kKey)
            return false;
        TestLog().push_back("key:" + m_name + ":" + std::to_string(pMSG->message));
        m_keys.push_back(*pMSG);
        // True stops the walk, so neither an older spy nor the window gets the key.
        return m_bSwallowKeys;
    }
    bool OnHookSpyMouseClickMsg(MSG* pMSG) override
    {
        m_clicks.push_back(*pMSG);
        // Only the press is swallowed. The release still goes on, and the non-client test counts
        // it at the window.
        return m_bSwallowNcClicks && pMSG->message == WM_NCLBUTTONDOWN;
    }
    bool OnHookSpyMouseWheelMsg(MSG* pMSG) override
    {
        m_wheels.push_back(*pMSG);
        return false;
    }
    bool OnHookSpyMouseMoveMsg(MSG* pMSG) override
    {
        m_moves.push_back(*pMSG);
        return false;
    }
    bool OnHookSpyGetMsgProc(MSG* pMSG) override
    {
        if (pMSG->message != WM_APP + 7)
            return false;
        m_got.push_back(*pMSG);
        if (!m_bSwallowPosted)
            return false;
        // A get-message hook can change a message but not take it out of the queue, so rewriting
        // it to WM_NULL is what keeps WM_APP + 7 from the window.
        pMSG->message = WM_NULL;
        return true;
    }
    bool OnHookSpyCallWndProc(MSG* pMSG) override
    {
        if (pMSG->message == WM_APP + 8)
            m_sent.push_back(*pMSG);
        return false;
    }
    bool OnHookSpyCallWndProcRet(MSG* pMSG) override
    {
        if (pMSG->message == WM_APP + 8)
            m_returned.push_back(*pMSG);
        return false;
    }
    // A change of m_nMask on a registered spy has to be followed by SyncHooks for the installed
    // hooks to match it.
    UINT GetHookMask() const override { return m_nMask; }

    std::string m_name;
    UINT m_nMask = hookAll;
    bool m_bInKeyboard = false;
    bool m_bSwallowKeys = false;
    bool m_bSwallowNcClicks = false;
    bool m_bSwallowPosted = false;
    std::function<bool(MSG*)> m_onPre;
    std::vector<MSG> m_keys, m_clicks, m_wheels, m_moves, m_got, m_sent, m_returned;
};

// Press and release go in one SendInput call, so no other input can get between them. The zeroed
// dwFlags of the first entry means a press, and each call gives a spy two key messages.
void SendKey(WORD vk)
{
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = vk;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, in, sizeof(INPUT));
}

// Absolute mouse input counts 65536 steps across the primary screen. Adding half the screen size
// rounds to the nearest step: on a 1920 pixel wide screen x = 200 gives 6827, which maps back to
// 200, while plain truncation gives 6826, which maps back to 199. The product is 32 bits wide, so
// coordinates must stay below 32768.
INPUT MouseInput(POINT ptScreen, DWORD dwFlags, DWORD dwData = 0)
{
    const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = (ptScreen.x * 65536 + cx / 2) / cx;
    in.mi.dy = (ptScreen.y * 65536 + cy / 2) / cy;
    // The move flag is added to every input, so a button or wheel event happens at the given
    // point. Passing 0 for dwFlags gives a plain move.
    in.mi.dwFlags = dwFlags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    in.mi.mouseData = dwData;
    return in;
}

void SendMouse(std::vector<INPUT> inputs)
{
    ::SendInput((UINT)inputs.size(), inputs.data(), sizeof(INPUT));
}

// Pumps until the window procedure logged the entry nTimes, or two seconds.
bool PumpUntilLogged(const std::string& entry, int nTimes = 1)
{
    // Unsigned subtraction keeps the elapsed time right even when the tick count wraps around to
    // zero.
    const DWORD nStart = ::GetTickCount();
    while (::GetTickCount() - nStart < 2000)
    {
        PumpFor(20);
        // The count covers the whole log since its last clear, so a test that waits for the same
        // entry again must clear the log first. The entry's message must also lie between
        // g_nLoggedMin and g_nLoggedMax, or the wait runs out. Checking only after a full pumping
        // slice lets other messages of that slice arrive too.
        if (std::count(TestLog().begin(), TestLog().end(), entry) >= nTimes)
            return true;
    }
    return false;
}

// Gives each test a focused window, an empty log and the key range as logged messages, and checks
// afterwards that no spy is still registered.
class HookSpyTest : public testing::Test
{
protected:
    // One window for the suite: hiding an active window costs Wine about
    // two seconds while activation moves to the desktop.
    static void SetUpTestSuite()
    {
        // A tool window with a dialog frame: the display shows its frame as
        // drawn by the system, not by a window manager, so clicks reach it.
        s_hWnd = CreateLoggingWindow(WS_POPUP | WS_DLGFRAME | WS_VISIBLE, 200, 150, 400, 300, WS_EX_TOOLWINDOW);
    }
    static void TearDownTestSuite()
    {
        ::DestroyWindow(s_hWnd);
        PumpPending();
    }
    void SetUp() override
    {
        m_hWnd = s_hWnd;
        ASSERT_NE(nullptr, m_hWnd);
        // Parks the cursor inside the client area, so that each test starts from the same place.
        // The messages this causes are pumped and cleared below.
        SendMouse({MouseInput(ClientToScreenPt(200, 150), 0)});
        ::SetForegroundWindow(m_hWnd);
        ::SetFocus(m_hWnd);
        PumpFor(100);
        // Keyboard input goes to the focused window, so without the focus the key tests would only
        // time out.
        ASSERT_EQ(m_hWnd, ::GetFocus());
        TestLog().clear();
        // WM_KEYDOWN and WM_KEYUP are neighbours, so this range logs just these two. Tests that
        // wait for other messages set their own range before they pump.
        g_nLoggedMin = WM_KEYDOWN;
        g_nLoggedMax = WM_KEYUP;
    }
    void TearDown() override
    {
        // Leftover input is handled here, before the settings change, so that it does not run into
        // the next test.
        PumpFor(50);
        g_nLoggedMin = WM_APP;
        g_nLoggedMax = WM_APP + 100;
        // The query is shared by all spies, so the one replaced in the wheel test must not last
        // into later tests.
        CExtHookSpy::SetOsQuery(NULL);
        EXPECT_TRUE(CExtHookSpy::g_listSpies->IsEmpty());
    }
    POINT ClientToScreenPt(int x, int y)
    {
        POINT pt = {x, y};
        ::ClientToScreen(m_hWnd, &pt);
        return pt;
    }
    // Count of log entries equal to entry.
    static int Count(const std::string& entry) { return (int)std::count(TestLog().begin(), TestLog().end(), entry); }

    static inline HWND s_hWnd = NULL;
    HWND m_hWnd = NULL;
};

TEST_F(HookSpyTest, HooksExistExactlyWhileSpiesAreRegistered)
{
    // Holds the addresses of the handles, not their values, so the same list can be checked again
    // after each registration step.
    HHOOK* const hooks[] = {&CExtHookSpy::g_hHookMouse,         &CExtHookSpy::g_hHookKeyboard,
                            &CExtHookSpy::g_hHookCBT,           &CExtHookSpy::g_hHookGetMessage,
                            &CExtHookSpy::g_hHookMsgFilter,     &CExtHookSpy::g_hHookCallWndProc,
                            &CExtHookSpy::g_hHookCallWndProcRet};
    for (HHOOK* p : hooks)
        EXPECT_EQ(nullptr, *p);
    {
        CLogSpy a("A"), b("B");
        CExtHookSpy::Register(&a);
        for (HHOOK* p : hooks)
            EXPECT_NE(nullptr, *p);
        CExtHookSpy::Register(&a); // once only
        CExtHookSpy::Register(NULL);
        CExtHookSpy::Register(&b);
        // Two entries after four calls show that the repeated spy and NULL added nothing.
        EXPECT_EQ(2, CExtHookSpy::g_listSpies->GetCount());
        EXPECT_EQ(&b, CExtHookSpy::g_listSpies->GetHead()); // newest first
        CExtHookSpy::Unregister(&a);
        EXPECT_TRUE(CExtHookSpy::IsRegistered(&b));
        EXPECT_FALSE(CExtHookSpy::IsRegistered(&a));
        // One remaining spy is enough to keep all seven hooks in place.
        for (HHOOK* p : hooks)
            EXPECT_NE(nullptr, *p);
    } // b's destructor unregisters it
    for (HHOOK* p : hooks)
        EXPECT_EQ(nullptr, *p);
    CLogSpy c("C");
    EXPECT_FALSE(CExtHookSpy::IsRegistered(&c));
    // Covers the destructor of a spy that was never registered, at a time when no hook is
    // installed.
    CLogSpy* pD = new CLogSpy("D");
    delete pD;
}

// Under Wine a message hook costs every message of the thread: a hook is in
// place only while a registered spy listens through it, and a spy hears no
// event of a hook it does not listen through.
TEST_F(HookSpyTest, OnlyTheHooksRegisteredSpiesListenThroughAreInstalledAndHeard)
{
    HHOOK* const hooks[] = {&CExtHookSpy::g_hHookMouse,         &CExtHookSpy::g_hHookKeyboard,
                            &CExtHookSpy::g_hHookCBT,           &CExtHookSpy::g_hHookGetMessage,
                            &CExtHookSpy::g_hHookMsgFilter,     &CExtHookSpy::g_hHookCallWndProc,
                            &CExtHookSpy::g_hHookCallWndProcRet};
    // Turns the handles into a mask, with bit i standing for hooks[i]. The keyboard hook alone, at
    // index 1, gives 1u << 1 = 2, which is compared directly with hookKeyboard, so the order of
    // the array must follow the bit order of the hook flags.
    auto installed = [&]
    {
        UINT mask = 0;
        for (UINT i = 0; i < _countof(hooks); ++i)
            mask |= *hooks[i] != NULL ? 1u << i : 0;
        return mask;
    };
    CLogSpy keys("K"), all("A"), none("N");
    // The masks are set before the registration, so Register already sees the narrowed answers.
    keys.m_nMask = CExtHookSpy::hookKeyboard;
    none.m_nMask = CExtHookSpy::hookNone;
    CExtHookSpy::Register(&none);
    EXPECT_TRUE(CExtHookSpy::IsRegistered(&none));
    // A spy with an empty mask is on the list but brings in no hook.
    EXPECT_EQ(0u, installed());
    CExtHookSpy::Register(&keys);
    EXPECT_EQ((UINT)CExtHookSpy::hookKeyboard, installed());
    CExtHookSpy::Register(&all);
    EXPECT_EQ((UINT)CExtHookSpy::hookAll, installed());

    g_nLoggedMin = WM_APP;
    g_nLoggedMax = WM_APP + 100;
    ::SendMessage(m_hWnd, WM_APP + 8, 3, 4);
    ::PostMessage(m_hWnd, WM_APP + 7, 1, 2);
    SendKey(kKey);
    ::PostMessage(m_hWnd, WM_APP + 9, 0, 0);
    ASSERT_TRUE(PumpUntilLogged(Entry("wnd", WM_APP + 9)));
    EXPECT_EQ(1u, all.m_sent.size());
    EXPECT_EQ(1u, all.m_got.size());
    EXPECT_TRUE(keys.m_sent.empty() && keys.m_returned.empty() && keys.m_got.empty());
    // One press and one release. The other vectors stay empty although the hooks behind them are
    // installed for the spy that listens to all.
    EXPECT_EQ(2u, keys.m_keys.size());
    EXPECT_TRUE(none.m_sent.empty() && none.m_got.empty() && none.m_keys.empty());

    CExtHookSpy::Unregister(&all);
    EXPECT_EQ((UINT)CExtHookSpy::hookKeyboard, installed());
    // A spy whose answer changes says so.
    none.m_nMask = CExtHookSpy::hookCallWndProc;
    // Brings the hooks in line with the changed mask without a new registration: the keyboard bit
    // comes from one spy, the new bit from the other.
    CExtHookSpy::SyncHooks();
    EXPECT_EQ((UINT)(CExtHookSpy::hookKeyboard | CExtHookSpy::hookCallWndProc), installed());
    CExtHookSpy::Unregister(&keys);
    CExtHookSpy::Unregister(&none);
    EXPECT_EQ(0u, installed());
}

TEST_F(HookSpyTest, KeysReachSpiesNewestFirstAndASwallowedKeyNeverReachesTheWindow)
{
    CLogSpy older("O"), newer("N");
    CExtHookSpy::Register(&older);
    CExtHookSpy::Register(&newer);
    SendKey(kKey);
    ASSERT_TRUE(PumpUntilLogged(Entry("wnd", WM_KEYUP)));
    const std::string down = std::to_string(WM_KEYDOWN), up = std::to_string(WM_KEYUP);
    // The whole log is compared, so the order is fixed too: the newer spy goes through all three
    // of its callbacks before the older one gets its first, and the window comes last.
    EXPECT_EQ((HookLog{"pre:N:" + down, "proc:N:" + down, "key:N:" + down, "pre:O:" + down, "proc:O:" + down,
                       "key:O:" + down, Entry("wnd", WM_KEYDOWN), "pre:N:" + up, "proc:N:" + up, "key:N:" + up,
                       "pre:O:" + up, "proc:O:" + up, "key:O:" + up, Entry("wnd", WM_KEYUP)}),
              TestLog());
    ASSERT_EQ(2u, newer.m_keys.size());
    EXPECT_EQ(m_hWnd, newer.m_keys[0].hwnd);
    EXPECT_EQ((WPARAM)kKey, newer.m_keys[0].wParam);
    EXPECT_EQ(1, LOWORD(newer.m_keys[0].lParam)); // repeat count low, key flags high
    EXPECT_EQ(0, HIWORD(newer.m_keys[0].lParam) & KF_UP);
    EXPECT_NE(0, HIWORD(newer.m_keys[1].lParam) & KF_UP);

    newer.m_bSwallowKeys = true;
    TestLog().clear();
    SendKey(kKey);
    SendKey(VK_F8); // a key nobody swallows marks the end
    // A swallowed F7 release never gets to the window, so the key-up entry waited for here is that
    // of F8.
    ASSERT_TRUE(PumpUntilLogged(Entry("wnd", WM_KEYUP)));
    EXPECT_EQ(0, Count("key:O:" + down));
    // F8 alone gives 1 - 1 = 0. If the F7 press had got through as well, the count would be 2 and
    // the result 1.
    EXPECT_EQ(0, Count(Entry("wnd", WM_KEYDOWN)) - 1); // only F8 reached the window
    CExtHookSpy::Unregister(&older);
    CExtHookSpy::Unregister(&newer);
}

// A spy that leaves the list while it handles a key gets no further call
// for it, and the walk starts again from the head.
TEST_F(HookSpyTest, ASpyUnregisteringItselfRestartsTheWalk)
{
    CLogSpy a("A"), b("B"), c("C");
    CExtHookSpy::Register(&a);
    CExtHookSpy::Register(&b);
    CExtHookSpy::Register(&c); // order: C, B, A
    // Leaves the list in the middle of the walk, on the press only. The m_bInKeyboard check keeps
    // a call from outside the keyboard hook from unregistering the spy too early.
    b.m_onPre = [&](MSG* pMSG)
    {
        if (b.m_bInKeyboard && pMSG->message == WM_KEYDOWN)
            CExtHookSpy::Unregister(&b);
        return false;
    };
    SendKey(kKey);
    ASSERT_TRUE(PumpUntilLogged(Entry("wnd", WM_KEYUP)));
    const std::string down = std::to_string(WM_KEYDOWN);
    HookLog downs;
    // Keeps the spies' entries for the press. WM_KEYDOWN is 256, so "key:C:256" stays, while
    // "key:C:257" has another ending and "wnd:256" is the window's own.
    for (const std::string& e : TestLog())
        if (e.size() > down.size() && e.compare(e.size() - down.size(), down.size(), down) == 0 &&
            e.rfind("wnd", 0) != 0)
            downs.push_back(e);
    // B stops after its first callback, and C is called a second time for the same press because
    // the walk begins again at the head, before A gets its turn.
    EXPECT_EQ((HookLog{"pre:C:" + down, "proc:C:" + down, "key:C:" + down, "pre:B:" + down, "pre:C:" + down,
                       "proc:C:" + down, "key:C:" + down, "pre:A:" + down, "proc:A:" + down, "key:A:" + down}),
              downs);
    EXPECT_TRUE(b.m_keys.empty());
    CExtHookSpy::Unregister(&a);
    CExtHookSpy::Unregister(&c);
}

TEST_F(HookSpyTest, ClicksCarryTheScreenPointAndTheClientPointAndDoubleClicksReachNoSpy)
{
    CLogSpy spy("S");
    CExtHookSpy::Register(&spy);
    const POINT ptIn = ClientToScreenPt(30, 40);
    // Both clicks go in one batch at one point, close enough in time for the system to make a
    // double click of them. The window class has CS_DBLCLKS, so the second press arrives as
    // WM_LBUTTONDBLCLK.
    SendMouse({MouseInput(ptIn, 0), MouseInput(ptIn, MOUSEEVENTF_LEFTDOWN), MouseInput(ptIn, MOUSEEVENTF_LEFTUP),
               MouseInput(ptIn, MOUSEEVENTF_LEFTDOWN), MouseInput(ptIn, MOUSEEVENTF_LEFTUP)});
    g_nLoggedMin = WM_LBUTTONDOWN;
    g_nLoggedMax = WM_LBUTTONDBLCLK;
    ASSERT_TRUE(PumpUntilLogged(Entry("wnd", WM_LBUTTONUP), 2));
    EXPECT_EQ(1, Count(Entry("wnd", WM_LBUTTONDBLCLK)));
    std::vector<UINT> seen;
    for (const MSG& m : spy.m_clicks)
        seen.push_back(m.message);
    // Four button messages reach the window but three reach the spy: the double click is missing,
    // its release is not.
    EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONUP}), seen);
    ASSERT_FALSE(spy.m_clicks.empty());
    const MSG& m = spy.m_clicks[0];
    EXPECT_EQ(m_hWnd, m.hwnd);
    // The point in lParam is two signed 16-bit halves. The cast keeps a negative screen coordinate
    // negative.
    EXPECT_EQ(ptIn.x, (short)LOWORD(m.lParam));
    EXPECT_EQ(ptIn.y, (short)HIWORD(m.lParam));
    EXPECT_EQ(30, m.pt.x);
    EXPECT_EQ(40, m.pt.y);
    CExtHookSpy::Unregister(&spy);
}

TEST_F(HookSpyTest, ANonClientClickGivesANegativeClientPointAndCanBeSwallowed)
{
    CLogSpy spy("S");
    spy.m_bSwallowNcClicks = true;
    CExtHookSpy::Register(&spy);
    RECT rcWindow;
    ::GetWindowRect(m_hWnd, &rcWindow);
    const POINT ptFrame = {(rcWindow.left + rcWindow.right) / 2, rcWindow.top + 1};
    // Makes sure that the point, one pixel below the top edge, really is on the frame. Elsewhere
    // the click would not be a non-client one and the later checks would mean nothing.
    ASSERT_EQ(HTBORDER, ::SendMessage(m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(ptFrame.x, ptFrame.y)));
    // This range runs from the non-client button messages up to WM_KEYUP, so it logs both the
    // click and the F8 that ends the input.
    g_nLoggedMin = WM_NCLBUTTONDOWN;
    g_nLoggedMax = WM_KEYUP;
    SendMouse({MouseInput(ptFrame, MOUSEEVENTF_LEFTDOWN), MouseInput(ptFrame, MOUSEEVENTF_LEFTUP)});
    SendKey(VK_F8);
    ASSERT_TRUE(PumpUntilLogged(Entry("wnd", WM_KEYUP)));
    auto it = std::find_if(spy.m_clicks.begin(), spy.m_clicks.end(),
                           [](const MSG& m) { return m.message == WM_NCLBUTTONDOWN; });
    ASSERT_NE(spy.m_clicks.end(), it);
    EXPECT_EQ(m_hWnd, it->hwnd);
    EXPECT_EQ(ptFrame.x, (short)LOWORD(it->lParam));
    EXPECT_EQ(ptFrame.y, (short)HIWORD(it->lParam));
    // The frame lies above the client area, so its client y is below zero. With the click at y =
    // 151 and a client area starting at 153 it would be -2.
    EXPECT_EQ(ptFrame.y - ClientToScreenPt(0, 0).y, it->pt.y);
    EXPECT_GT(0, it->pt.y);
    EXPECT_EQ(0, Count(Entry("wnd", WM_NCLBUTTONDOWN))); // swallowed: discarded
    EXPECT_EQ(1, Count(Entry("wnd", WM_NCLBUTTONUP)));
    CExtHookSpy::Unregister(&spy);
}

TEST_F(HookSpyTest, TheWheelReachesSpiesOnlyOnWindows2000OrLater)
{
    CLogSpy spy("S");
    CExtHookSpy::Register(&spy);
    const POINT pt = ClientToScreenPt(50, 60);
    g_nLoggedMin = g_nLoggedMax = WM_MOUSEWHEEL;
    // mouseData is unsigned, so the negative delta is passed as its bit pattern.
    // GET_WHEEL_DELTA_WPARAM below reads it back as a signed value.
    SendMouse({MouseInput(pt, MOUSEEVENTF_WHEEL, (DWORD)-WHEEL_DELTA)});
    ASSERT_TRUE(PumpUntilLogged(Entry("wnd", WM_MOUSEWHEEL)));
    ASSERT_EQ(1u, spy.m_wheels.size());
    EXPECT_EQ(m_hWnd, spy.m_wheels[0].hwnd);
    EXPECT_EQ(-WHEEL_DELTA, GET_WHEEL_DELTA_WPARAM(spy.m_wheels[0].wParam));
    EXPECT_EQ(0u, LOWORD(spy.m_wheels[0].wParam));
    EXPECT_EQ(pt.x, (short)LOWORD(spy.m_wheels[0].lParam));
    EXPECT_EQ(pt.y, (short)HIWORD(spy.m_wheels[0].lParam));

    // With this answer the window still gets the wheel message but the spy's count stays at 1.
    // TearDown puts the default query back.
    CExtHookSpy::SetOsQuery([] { return false; });
    TestLog().clear();
    SendMouse({MouseInput(pt, MOUSEEVENTF_WHEEL, WHEEL_DELTA)});
    ASSERT_TRUE(PumpUntilLogged(Entry("wnd", WM_MOUSEWHEEL)));
    EXPECT_EQ(1u, spy.m_wheels.size());
    CExtHookSpy::Unregister(&spy);
}

TEST_F(HookSpyTest, MouseMovesCarryTheCursorInClientCoordinates)
{
    CLogSpy spy("S");
    CExtHookSpy::Register(&spy);
    g_nLoggedMin = g_nLoggedMax = WM_MOUSEMOVE;
    SendMouse({MouseInput(ClientToScreenPt(70, 80), 0)});
    ASSERT_TRUE(PumpUntilLogged(Entry("wnd", WM_MOUSEMOVE)));
    ASSERT_FALSE(spy.m_moves.empty());
    // Other moves can come before the one sent here, so the last one is examined.
    const MSG& m = spy.m_moves.back();
    EXPECT_EQ(m_hWnd, m.hwnd);
    EXPECT_EQ(70, m.pt.x);
    EXPECT_EQ(80, m.pt.y);
    // For a move lParam holds the client point as well, unlike a click, where it holds the screen
    // point.
    EXPECT_EQ(MAKELPARAM(70, 80), m.lParam);
    CExtHookSpy::Unregister(&spy);
}

TEST_F(HookSpyTest, PostedAndSentMessagesReachTheMessageHooks)
{
    CLogSpy spy("S");
    CExtHookSpy::Register(&spy);
    g_nLoggedMin = WM_APP;
    g_nLoggedMax = WM_APP + 100;
    ::PostMessage(m_hWnd, WM_APP + 7, 1, 2);
    ::SendMessage(m_hWnd, WM_APP + 8, 3, 4);
    ::PostMessage(m_hWnd, WM_APP + 9, 0, 0);
    ASSERT_TRUE(PumpUntilLogged(Entry("wnd", WM_APP + 9)));
    ASSERT_EQ(1u, spy.m_got.size());
    EXPECT_EQ(m_hWnd, spy.m_got[0].hwnd);
    EXPECT_EQ(1u, spy.m_got[0].wParam);
    // The spy saw the message without handling it, so the window got it unchanged.
    EXPECT_EQ(1, Count(Entry("wnd", WM_APP + 7)));
    ASSERT_EQ(1u, spy.m_sent.size());
    EXPECT_EQ(3u, spy.m_sent[0].wParam);
    EXPECT_EQ(4, spy.m_sent[0].lParam);
    ASSERT_EQ(1u, spy.m_returned.size());
    EXPECT_EQ(m_hWnd, spy.m_returned[0].hwnd);

    // A spy that handles a posted message may change it on its way.
    spy.m_bSwallowPosted = true;
    // The entry for WM_APP + 9 from the first half would otherwise end the next wait at once.
    TestLog().clear();
    ::PostMessage(m_hWnd, WM_APP + 7, 1, 2);
    ::PostMessage(m_hWnd, WM_APP + 9, 0, 0);
    ASSERT_TRUE(PumpUntilLogged(Entry("wnd", WM_APP + 9)));
    EXPECT_EQ(0, Count(Entry("wnd", WM_APP + 7)));
    CExtHookSpy::Unregister(&spy);
}

} // namespace
