// Window hook chains: order of sinks, swallowing, attach and detach rules,
// auto-delete sinks at WM_NCDESTROY, sinks leaving during a walk, typed
// routing and the saved procedure.
#include "HookSink.h"
#include "HookTestUtil.h"

#include <algorithm>
#include <functional>
#include <set>

namespace
{

// Lies in the range Windows leaves to applications, so the system does not send it by itself and
// the expected logs stay exact.
const UINT kMsg = WM_APP + 1;

// A sink that writes its calls to the shared test log, so a test can compare the whole order of
// events with one list. Tests give it behaviour through m_onMsg and m_onPost instead of deriving
// further classes.
class CLogSink : public CExtHookSink
{
public:
    explicit CLogSink(const char* name, bool bDetailed = false) : CExtHookSink(bDetailed), m_name(name) {}
    // Logged before the base destructor runs, so "~name" marks the start of the sink's
    // destruction.
    ~CLogSink() override { TestLog().push_back("~" + m_name); }

    bool IsAutoDeleteHookWndSink() override { return m_bAutoDelete; }
    // Logs first, so a message that m_onMsg swallows still shows up. A true from m_onMsg ends the
    // handling here; otherwise the base class decides.
    bool OnHookWndMsg(LRESULT& lResult, HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam) override
    {
        if (nMessage >= g_nLoggedMin && nMessage <= g_nLoggedMax)
            TestLog().push_back(Entry(m_name.c_str(), nMessage));
        if (m_onMsg && m_onMsg(lResult, nMessage, wParam, lParam))
            return true;
        return CExtHookSink::OnHookWndMsg(lResult, hWnd, nMessage, wParam, lParam);
    }
    void OnPostHookWndMsg(LRESULT lResult, HWND, UINT nMessage, WPARAM, LPARAM) override
    {
        // The entry carries the result the sink was handed, so a test can check that the window's
        // answer reached the post walk.
        if (nMessage >= g_nLoggedMin && nMessage <= g_nLoggedMax)
            TestLog().push_back(Entry(("post" + m_name).c_str(), nMessage) + "=" + std::to_string(lResult));
        if (m_onPost)
            m_onPost(nMessage);
    }
    void OnHookWndNcDestroy() override { TestLog().push_back("ncdestroy:" + m_name); }
    void OnHookWndAttach(HWND) override { TestLog().push_back("attach:" + m_name); }
    void OnHookWndDetach(HWND) override { TestLog().push_back("detach:" + m_name); }

    // Typed handlers answer with a code naming them and their arguments.
    bool OnHookCmdMsg(LRESULT& lResult, HWND, WORD wNotifyCode, WORD wID, HWND hWndCtrl) override
    {
        // Packs three values into one number: code 3, id 42 and a non-null control give 300000 +
        // 420 + 1 = 300421.
        return Typed(lResult, "cmd", wNotifyCode * 100000 + wID * 10 + (hWndCtrl != NULL));
    }
    bool OnHookNotifyMsg(LRESULT& lResult, HWND, INT nIdCtrl, LPNMHDR p) override
    {
        // Control id 9 with notification code 5 gives 95; a null header counts as code 0.
        return Typed(lResult, "notify", nIdCtrl * 10 + (p != NULL ? (LONG_PTR)p->code : 0));
    }
    bool OnHookPaintMsg(LRESULT& lResult, HWND, HDC hDC) override { return Typed(lResult, "paint", (LONG_PTR)hDC); }
    bool OnHookEraseBackgroundMsg(LRESULT& lResult, HWND, HDC hDC) override
    {
        return Typed(lResult, "erase", (LONG_PTR)hDC);
    }
    bool OnHookPrintMsg(LRESULT& lResult, HWND, HDC hDC) override { return Typed(lResult, "print", (LONG_PTR)hDC); }
    bool OnHookNcPaintMsg(LRESULT& lResult, HWND, HRGN hRgn) override
    {
        return Typed(lResult, "ncpaint", (LONG_PTR)hRgn);
    }

    std::string m_name;
    bool m_bAutoDelete = false;
    std::function<bool(LRESULT&, UINT, WPARAM&, LPARAM&)> m_onMsg;
    std::function<void(UINT)> m_onPost;

private:
    // Shared end of the typed handlers: logs the name and value, then swallows the message with
    // 4242, a result the tests can tell from the window's own.
    bool Typed(LRESULT& lResult, const char* what, LONG_PTR v)
    {
        TestLog().push_back(std::string(what) + ":" + std::to_string(v));
        lResult = 4242;
        return true;
    }
};

// Gives each test a fresh logging window and remembers its procedure from before any hook. At the
// end no chain may be left for that handle, whether the test or TearDown destroyed the window.
class HookSinkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TestLog().clear();
        // The callback is global, so it is reset here and in TearDown to keep one test's callback
        // from running for another test's window.
        g_pfnOnOriginalNcDestroy = NULL;
        m_hWnd = CreateLoggingWindow(WS_POPUP);
        ASSERT_NE(nullptr, m_hWnd);
        m_pfnOriginal = (WNDPROC)::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC);
    }
    void TearDown() override
    {
        // Some tests destroy the window themselves.
        if (::IsWindow(m_hWnd))
            ::DestroyWindow(m_hWnd);
        g_pfnOnOriginalNcDestroy = NULL;
        // The handle serves only as a lookup key here, as the window is already gone.
        EXPECT_EQ(nullptr, CExtHookSink::LookupChains(m_hWnd));
    }
    WNDPROC CurrentProc() const { return (WNDPROC)::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC); }

    HWND m_hWnd = NULL;
    WNDPROC m_pfnOriginal = NULL;
};

TEST_F(HookSinkTest, SinksSeeMessagesInOrderAndASwallowingSinkSkipsTheRest)
{
    CLogSink a("A"), b("B");
    ASSERT_TRUE(a.HookWindow(m_hWnd));
    // The third argument puts B in front of A although it was attached later.
    ASSERT_TRUE(b.HookWindow(m_hWnd, false, true)); // head: sees messages first
    TestLog().clear();

    const LRESULT nAnswer = OriginalAnswer(kMsg, 2, 3);
    EXPECT_EQ(nAnswer, ::SendMessage(m_hWnd, kMsg, 2, 3));
    const std::string post = "=" + std::to_string(nAnswer);
    // The post walk runs in the same direction as the first one, B then A, not in reverse.
    EXPECT_EQ((HookLog{Entry("B", kMsg), Entry("A", kMsg), Entry("wnd", kMsg), Entry("postB", kMsg) + post,
                       Entry("postA", kMsg) + post}),
              TestLog());

    // A sink may change the parameters the window gets.
    a.m_onMsg = [](LRESULT&, UINT, WPARAM& wParam, LPARAM&)
    {
        // wParam is a reference, so the window computes its answer from 7 and 3 although 2 and 3
        // were sent.
        wParam = 7;
        return false;
    };
    EXPECT_EQ(OriginalAnswer(kMsg, 7, 3), ::SendMessage(m_hWnd, kMsg, 2, 3));

    b.m_onMsg = [](LRESULT& lResult, UINT nMessage, WPARAM&, LPARAM&)
    {
        lResult = 77;
        return nMessage == kMsg;
    };
    TestLog().clear();
    EXPECT_EQ(77, ::SendMessage(m_hWnd, kMsg, 2, 3));
    // Swallowing also cancels the post walk: not even B, which set the result, gets a post call.
    EXPECT_EQ(HookLog{Entry("B", kMsg)}, TestLog());
}

// The second argument of HookWindow chooses detaching. Attaching needs a live window; detaching a
// sink that is not attached succeeds, except for a null handle, which fails both ways.
TEST_F(HookSinkTest, AttachAndDetachRulesAndTheProcedureComesBackAfterTheLastDetach)
{
    CLogSink a("A"), b("B");
    HWND hDead = CreateLoggingWindow(WS_POPUP);
    ::DestroyWindow(hDead);
    EXPECT_FALSE(a.HookWindow(NULL));
    EXPECT_FALSE(a.HookWindow(hDead));
    EXPECT_FALSE(a.HookWindow(NULL, true));
    EXPECT_TRUE(a.HookWindow(m_hWnd, true)); // not attached: nothing to do
    EXPECT_TRUE(a.HookWindow(hDead, true));
    // None of the calls above may subclass the window or leave an empty chain behind.
    EXPECT_EQ(m_pfnOriginal, CurrentProc());
    EXPECT_EQ(nullptr, CExtHookSink::LookupChains(m_hWnd));

    ASSERT_TRUE(a.HookWindow(m_hWnd));
    ASSERT_TRUE(a.HookWindow(m_hWnd)); // twice: one entry
    EXPECT_EQ(&CExtHookSink::HookChainsWndProc, CurrentProc());
    EXPECT_TRUE(a.IsWindowHooked(m_hWnd));
    EXPECT_FALSE(b.IsWindowHooked(m_hWnd));
    TestLog().clear();
    ::SendMessage(m_hWnd, kMsg, 0, 0);
    // A second entry for the same sink would make this count 2.
    EXPECT_EQ(1, std::count(TestLog().begin(), TestLog().end(), Entry("A", kMsg)));

    ASSERT_TRUE(b.HookWindow(m_hWnd));
    TestLog().clear();
    EXPECT_TRUE(a.HookWindow(m_hWnd, true));
    // B is still attached, so the window must stay subclassed; only the next detach empties the
    // chain and restores the procedure.
    EXPECT_EQ(&CExtHookSink::HookChainsWndProc, CurrentProc());
    EXPECT_TRUE(b.HookWindow(m_hWnd, true));
    EXPECT_EQ(m_pfnOriginal, CurrentProc());
    EXPECT_EQ(nullptr, CExtHookSink::LookupChains(m_hWnd));
    EXPECT_EQ((HookLog{"detach:A", "detach:B"}), TestLog());
    TestLog().clear();
    EXPECT_EQ(OriginalAnswer(kMsg, 1, 1), ::SendMessage(m_hWnd, kMsg, 1, 1));
    EXPECT_EQ(HookLog{Entry("wnd", kMsg)}, TestLog());
}

// A sink lists the windows it hooks, no one else's, and forgets a window
// that was unhooked or destroyed.
TEST_F(HookSinkTest, ASinkListsTheWindowsItHooksUntilTheyGo)
{
    // Collects the list into a set, so the comparisons do not depend on the order in which the
    // windows are reported.
    auto hooked = [](const CExtHookSink& sink)
    {
        CExtHookSink::HookedWndList_t list;
        sink.GetHookedWindows(list);
        std::set<HWND> windows;
        for (POSITION pos = list.GetHeadPosition(); pos != NULL;)
            windows.insert(list.GetNext(pos));
        return windows;
    };
    CLogSink a("A"), b("B");
    HWND hOther = CreateLoggingWindow(WS_POPUP);
    ASSERT_TRUE(a.HookWindow(m_hWnd));
    ASSERT_TRUE(a.HookWindow(hOther));
    ASSERT_TRUE(b.HookWindow(hOther));
    // hOther is shared by both sinks, yet B must not report m_hWnd, which only A hooks.
    EXPECT_EQ((std::set<HWND>{m_hWnd, hOther}), hooked(a));
    EXPECT_EQ((std::set<HWND>{hOther}), hooked(b));
    ::DestroyWindow(hOther);
    EXPECT_EQ(nullptr, CExtHookSink::LookupChains(hOther));
    // Destroying hOther drops it from both sinks without a detach call, while A keeps its other
    // window.
    EXPECT_EQ((std::set<HWND>{m_hWnd}), hooked(a));
    EXPECT_TRUE(hooked(b).empty());
    EXPECT_TRUE(a.HookWindow(m_hWnd, true));
    EXPECT_TRUE(hooked(a).empty());
}

// Covers the order at WM_NCDESTROY: the sinks are told in chain order, then the auto-delete sink
// is deleted, and only then does the window's own procedure run. pAuto must not be used after
// DestroyWindow.
TEST_F(HookSinkTest, AutoDeleteSinkIsDeletedBeforeTheWindowSeesNcDestroy)
{
    CLogSink* pAuto = new CLogSink("auto");
    pAuto->m_bAutoDelete = true;
    CLogSink kept("K");
    ASSERT_TRUE(pAuto->HookWindow(m_hWnd));
    ASSERT_TRUE(kept.HookWindow(m_hWnd));
    // The window's own procedure already runs unhooked.
    WNDPROC pfnAtNcDestroy = NULL;
    // A static pointer lets the callback below reach the local variable without capturing
    // anything.
    static WNDPROC* s_pSeen;
    s_pSeen = &pfnAtNcDestroy;
    g_pfnOnOriginalNcDestroy = [](HWND h) { *s_pSeen = (WNDPROC)::GetWindowLongPtr(h, GWLP_WNDPROC); };
    TestLog().clear();
    ::DestroyWindow(m_hWnd);
    // "~K" is absent because kept lives on the stack and outlasts this comparison.
    EXPECT_EQ((HookLog{"ncdestroy:auto", "ncdestroy:K", "~auto", Entry("wnd", WM_NCDESTROY)}), TestLog());
    EXPECT_EQ(m_pfnOriginal, pfnAtNcDestroy);
    EXPECT_EQ(nullptr, CExtHookSink::LookupChains(m_hWnd));
    EXPECT_FALSE(kept.IsWindowHooked(m_hWnd));
}

// The flag takes effect at the swallower's own turn: F, which stands before it, is notified, while
// S itself, L and the window's procedure are not. TearDown still expects the chain to be gone.
TEST_F(HookSinkTest, ASinkThatSwallowsNcDestroyHidesItFromLaterSinksAndTheWindow)
{
    CLogSink first("F"), swallower("S"), last("L");
    swallower.m_nHookSinkFlags |= CExtHookSink::flagSwallowNcDestroy;
    ASSERT_TRUE(first.HookWindow(m_hWnd));
    ASSERT_TRUE(swallower.HookWindow(m_hWnd));
    ASSERT_TRUE(last.HookWindow(m_hWnd));
    TestLog().clear();
    ::DestroyWindow(m_hWnd);
    EXPECT_EQ(HookLog{"ncdestroy:F"}, TestLog());
}

// Sinks leaving in the middle of either walk: the walk neither reads past
// the array nor calls a sink that is gone.
TEST_F(HookSinkTest, SinksLeavingDuringAWalkAreNotCalled)
{
    CLogSink a("A");
    CLogSink* pB = new CLogSink("B");
    CLogSink* pC = new CLogSink("C");
    ASSERT_TRUE(a.HookWindow(m_hWnd));
    ASSERT_TRUE(pB->HookWindow(m_hWnd));
    ASSERT_TRUE(pC->HookWindow(m_hWnd));
    // Deletes the two sinks that the running walk has yet to reach, so their destructors shrink
    // the chain while A is being called.
    a.m_onMsg = [&](LRESULT&, UINT nMessage, WPARAM&, LPARAM&)
    {
        if (nMessage == kMsg)
        {
            delete pB;
            delete pC;
        }
        return false;
    };
    TestLog().clear();
    EXPECT_EQ(OriginalAnswer(kMsg, 0, 0), ::SendMessage(m_hWnd, kMsg, 0, 0));
    const std::string post = "=" + std::to_string(OriginalAnswer(kMsg, 0, 0));
    // Each deleted sink leaves just its "~" entry. A detach call made from the base destructor
    // could no longer reach CLogSink's override.
    EXPECT_EQ((HookLog{Entry("A", kMsg), "~B", "~C", Entry("wnd", kMsg), Entry("postA", kMsg) + post}), TestLog());
    // The lambda captured pB and pC by reference, so left in place it would delete the new sinks
    // on the next message.
    a.m_onMsg = nullptr;

    // The same in the post walk.
    pB = new CLogSink("B");
    pC = new CLogSink("C");
    ASSERT_TRUE(pB->HookWindow(m_hWnd));
    ASSERT_TRUE(pC->HookWindow(m_hWnd));
    // B and C have already seen the message in the first walk when A's post call, the first of
    // that walk, deletes them; their own post calls must not follow.
    a.m_onPost = [&](UINT nMessage)
    {
        if (nMessage == kMsg)
        {
            delete pB;
            delete pC;
        }
    };
    TestLog().clear();
    ::SendMessage(m_hWnd, kMsg, 0, 0);
    EXPECT_EQ((HookLog{Entry("A", kMsg), Entry("B", kMsg), Entry("C", kMsg), Entry("wnd", kMsg),
                       Entry("postA", kMsg) + post, "~B", "~C"}),
              TestLog());

    // The post walk: the first sink detaches both; the chain is gone, the
    // walk stops and the window runs unhooked.
    CLogSink d("D");
    ASSERT_TRUE(d.HookWindow(m_hWnd));
    // With A and D in the chain, detaching D and then A removes the last sink from inside A's own
    // callback. D has seen the message but gets no post call.
    a.m_onPost = [&](UINT nMessage)
    {
        if (nMessage == kMsg)
        {
            d.HookWindow(m_hWnd, true);
            a.HookWindow(m_hWnd, true);
        }
    };
    TestLog().clear();
    ::SendMessage(m_hWnd, kMsg, 0, 0);
    EXPECT_EQ((HookLog{Entry("A", kMsg), Entry("D", kMsg), Entry("wnd", kMsg), Entry("postA", kMsg) + post, "detach:D",
                       "detach:A"}),
              TestLog());
    EXPECT_EQ(m_pfnOriginal, CurrentProc());
    EXPECT_EQ(nullptr, CExtHookSink::LookupChains(m_hWnd));
}

// DestroyWindow sends WM_NCDESTROY while kMsg is still being walked, so a nested walk tells both
// sinks and ends the chain. The outer walk must then stop, though the killer returned false.
TEST_F(HookSinkTest, AWindowDestroyedByASinkEndsTheWalkSafely)
{
    CLogSink killer("K"), after("N");
    ASSERT_TRUE(killer.HookWindow(m_hWnd));
    ASSERT_TRUE(after.HookWindow(m_hWnd));
    HWND hWnd = m_hWnd;
    killer.m_onMsg = [hWnd](LRESULT&, UINT nMessage, WPARAM&, LPARAM&)
    {
        // The destruction sends further messages through this same handler; the test for kMsg
        // keeps it from destroying the window again.
        if (nMessage == kMsg)
            ::DestroyWindow(hWnd);
        return false;
    };
    TestLog().clear();
    // N and the window never get kMsg, so no one supplies an answer and the result is 0.
    EXPECT_EQ(0, ::SendMessage(m_hWnd, kMsg, 0, 0));
    EXPECT_FALSE(::IsWindow(m_hWnd));
    EXPECT_EQ((HookLog{Entry("K", kMsg), "ncdestroy:K", "ncdestroy:N", Entry("wnd", WM_NCDESTROY)}), TestLog());
}

TEST_F(HookSinkTest, DetailedSinksRouteMessagesToTypedHandlers)
{
    CLogSink detailed("T", true);
    ASSERT_TRUE(detailed.HookWindow(m_hWnd));
    // The fields are the sender, its id 9 and the code 5, which produce the "notify:95" below.
    NMHDR nm = {m_hWnd, 9, 5};
    struct Case
    {
        UINT nMessage;
        WPARAM wParam;
        LPARAM lParam;
        std::string expected;
    };
    // The handle arguments are plain numbers that come back in decimal: 0x1230 is 4096 + 512 + 48
    // = 4656. They are never used for drawing, since the typed handlers swallow the messages.
    const Case cases[] = {
        {WM_PAINT, 0x1230, 0, "paint:4656"},
        {WM_ERASEBKGND, 0x1240, 0, "erase:4672"},
        {WM_NOTIFY, 9, (LPARAM)&nm, "notify:95"},
        {WM_NCPAINT, 0x1250, 0, "ncpaint:4688"},
        {WM_COMMAND, MAKEWPARAM(42, 3), (LPARAM)m_hWnd, "cmd:300421"},
        {WM_PRINT, 0x1260, 0, "print:4704"},
        {WM_PRINTCLIENT, 0x1270, 0, "print:4720"},
    };
    for (const Case& c : cases)
    {
        TestLog().clear();
        EXPECT_EQ(4242, ::SendMessage(m_hWnd, c.nMessage, c.wParam, c.lParam)) << c.expected;
        EXPECT_EQ(HookLog{c.expected}, TestLog());
    }

    // Without detailed hooks nothing is routed: the window answers.
    CLogSink plain("P");
    // The detailed sink has to leave first, or it would still answer WM_COMMAND with 4242.
    detailed.HookWindow(m_hWnd, true);
    ASSERT_TRUE(plain.HookWindow(m_hWnd));
    TestLog().clear();
    EXPECT_EQ(0, ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(42, 3), 0));
    // WM_COMMAND lies outside the range that the sinks log, so an empty log shows that no typed
    // handler ran.
    EXPECT_TRUE(TestLog().empty());
}

// Covers the three forms of CallOriginalWndProc: new parameters for the current message, another
// message altogether, and the current message as it came. The sink swallows kMsg, so the window's
// answers come from these nested calls alone.
TEST_F(HookSinkTest, CallOriginalWndProcRunsTheSavedProcedureForTheCurrentMessage)
{
    CLogSink a("A");
    ASSERT_TRUE(a.HookWindow(m_hWnd));
    LRESULT nNewParams = 0, nNewMessage = 0, nUnchanged = 0;
    a.m_onMsg = [&](LRESULT& lResult, UINT nMessage, WPARAM&, LPARAM&)
    {
        if (nMessage != kMsg)
            return false;
        nNewParams = a.CallOriginalWndProc(5, 6);
        nNewMessage = a.CallOriginalWndProc(WM_APP + 3, 1, 1);
        // Runs last on purpose of the check: an answer for 2 and 3 shows that the two calls before
        // it did not alter the current message.
        nUnchanged = a.CallOriginalWndProc();
        lResult = 1;
        return true;
    };
    // Taken by value, so the record can be compared after the nested calls have changed and
    // restored it.
    const MSG before = AfxGetThreadState()->m_lastSentMsg;
    EXPECT_EQ(1, ::SendMessage(m_hWnd, kMsg, 2, 3));
    EXPECT_EQ(OriginalAnswer(kMsg, 5, 6), nNewParams);
    EXPECT_EQ(OriginalAnswer(WM_APP + 3, 1, 1), nNewMessage);
    EXPECT_EQ(OriginalAnswer(kMsg, 2, 3), nUnchanged);
    // The thread's record of the last sent message is restored.
    const MSG after = AfxGetThreadState()->m_lastSentMsg;
    EXPECT_EQ(before.hwnd, after.hwnd);
    EXPECT_EQ(before.message, after.message);
}

// Deleting a sink differs from detaching it. The destructor empties the chain but leaves the
// window subclassed until WM_NCDESTROY, whereas a last detach restores the procedure at once.
TEST_F(HookSinkTest, ADeletedSinkLeavesItsWindowsSubclassedUntilTheirNcDestroy)
{
    HWND hOther = CreateLoggingWindow(WS_POPUP);
    CLogSink* pA = new CLogSink("A");
    ASSERT_TRUE(pA->HookWindow(m_hWnd));
    ASSERT_TRUE(pA->HookWindow(hOther));
    delete pA;
    EXPECT_EQ(&CExtHookSink::HookChainsWndProc, CurrentProc());
    ASSERT_NE(nullptr, CExtHookSink::LookupChains(m_hWnd));
    EXPECT_EQ(0, CExtHookSink::LookupChains(m_hWnd)->m_arrHookSinks.GetSize());
    TestLog().clear();
    // An empty chain must still pass messages on to the saved procedure.
    EXPECT_EQ(OriginalAnswer(kMsg, 1, 2), ::SendMessage(m_hWnd, kMsg, 1, 2));
    EXPECT_EQ(HookLog{Entry("wnd", kMsg)}, TestLog());
    ::DestroyWindow(hOther);
    EXPECT_EQ(nullptr, CExtHookSink::LookupChains(hOther));

    // RemoveAllWindowHooks leaves every window it hooks.
    HWND hThird = CreateLoggingWindow(WS_POPUP);
    CLogSink b("B");
    // m_hWnd still has the empty chain left by the deleted sink, while hThird gets its first one.
    ASSERT_TRUE(b.HookWindow(m_hWnd));
    ASSERT_TRUE(b.HookWindow(hThird));
    b.RemoveAllWindowHooks();
    EXPECT_FALSE(b.IsWindowHooked(m_hWnd));
    EXPECT_EQ(nullptr, CExtHookSink::LookupChains(hThird));
    EXPECT_EQ(m_pfnOriginal, (WNDPROC)::GetWindowLongPtr(hThird, GWLP_WNDPROC));
    ::DestroyWindow(hThird);

    // An auto-delete sink on two windows: deleted once, by its first detach.
    CLogSink* pAuto = new CLogSink("auto");
    pAuto->m_bAutoDelete = true;
    HWND hFourth = CreateLoggingWindow(WS_POPUP);
    ASSERT_TRUE(pAuto->HookWindow(hFourth));
    ASSERT_TRUE(pAuto->HookWindow(m_hWnd));
    TestLog().clear();
    pAuto->RemoveAllWindowHooks();
    // The first detach deletes the sink while RemoveAllWindowHooks still has another window to
    // deal with. A second "~auto" would mean a double delete, and pAuto is dangling from here on.
    EXPECT_EQ(1, std::count(TestLog().begin(), TestLog().end(), "~auto"));
    ::DestroyWindow(hFourth);
}

// A window of the class library under a hook chain: its message map runs
// as the saved procedure, and it is deleted once after the chain is gone.
class CLibraryWnd : public CWnd
{
public:
    ~CLibraryWnd() override { TestLog().push_back("~wnd"); }
    // Answers kMsg with 99 itself and leaves the rest to CWnd, so a result of 99 proves that the
    // library's procedure ran beneath the chain.
    LRESULT WindowProc(UINT nMessage, WPARAM wParam, LPARAM lParam) override
    {
        if (nMessage == kMsg)
        {
            TestLog().push_back(Entry("lib", nMessage));
            return 99;
        }
        return CWnd::WindowProc(nMessage, wParam, lParam);
    }
    void PostNcDestroy() override
    {
        TestLog().push_back(std::string("postncdestroy:") + (CExtHookSink::LookupChains(m_hWnd) ? "hooked" : "free"));
        // Needs an object made with new; nothing may touch a member after this line.
        delete this;
    }
};

TEST(HookSinkLibraryTest, AClassLibraryWindowKeepsItsMessagesAndLifetimeUnderAChain)
{
    TestLog().clear();
    CLibraryWnd* pWnd = new CLibraryWnd;
    ASSERT_TRUE(pWnd->CreateEx(0, AfxRegisterWndClass(0), _T("lib"), WS_POPUP, 0, 0, 50, 50, NULL, NULL));
    // Kept separately because the object deletes itself during DestroyWindow, so pWnd cannot be
    // asked for the handle afterwards.
    const HWND hWnd = pWnd->m_hWnd;
    CLogSink* pAuto = new CLogSink("auto");
    pAuto->m_bAutoDelete = true;
    ASSERT_TRUE(pAuto->HookWindow(hWnd));
    EXPECT_EQ(99, ::SendMessage(hWnd, kMsg, 0, 0));
    ::DestroyWindow(hWnd);
    // The sink is gone before the window object starts its own cleanup, and both are deleted
    // exactly once.
    EXPECT_EQ((HookLog{"attach:auto", Entry("auto", kMsg), Entry("lib", kMsg), Entry("postauto", kMsg) + "=99",
                       "ncdestroy:auto", "~auto", "postncdestroy:free", "~wnd"}),
              TestLog());
    EXPECT_EQ(nullptr, CExtHookSink::LookupChains(hWnd));
}

// After the toolkit's teardown destroyed the map, a window still
// subclassed gets 0 for every message instead of reaching freed memory,
// and a sink destroyed then has no chain to leave.
TEST_F(HookSinkTest, AfterTheMapIsDestroyedAHookedWindowIsAnsweredWithZero)
{
    CLogSink* pSink = new CLogSink("A");
    ASSERT_TRUE(pSink->HookWindow(m_hWnd));
    // Fetched while the map still exists, since destroying the map does not free the chain and no
    // lookup can find it later.
    CExtHookSink::HookChains_t* pChains = CExtHookSink::LookupChains(m_hWnd);
    CExtHookSink::g_mapHookChains.Destroy();
    // Peek reads the map without building it, so the check does not change what it tests.
    EXPECT_EQ(nullptr, CExtHookSink::g_mapHookChains.Peek());
    TestLog().clear();
    // The window's procedure is still HookChainsWndProc, which finds no chain and therefore no
    // saved procedure to call. Neither the sink nor the window logs anything.
    EXPECT_EQ(0, ::SendMessage(m_hWnd, kMsg, 1, 1));
    EXPECT_TRUE(TestLog().empty());
    delete pSink;
    // The sink's destructor must not bring the map back just to look for its windows.
    EXPECT_FALSE(CExtHookSink::g_mapHookChains.IsBuilt());

    // The next attach builds an empty map again.
    ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnOriginal);
    // The test frees the chain itself, after putting the original procedure back by hand so that
    // the next attach starts from an unhooked window.
    delete pChains;
    CLogSink b("B");
    ASSERT_TRUE(b.HookWindow(m_hWnd));
    EXPECT_TRUE(CExtHookSink::g_mapHookChains.IsBuilt());
    EXPECT_TRUE(b.IsWindowHooked(m_hWnd));
}

} // namespace
