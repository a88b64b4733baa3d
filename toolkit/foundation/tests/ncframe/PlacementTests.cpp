// Emulated maximize, minimize and restore, placement in the profile, frame
// activation and the resynchronisation after theme and display changes.
#include "FrameTestUtil.h"

namespace
{
// Counts the cover windows a resynchronisation puts over a frame.
struct CoverCounter
{
    // The hook procedure gets no user pointer, so the handle and the count are static; two
    // counters alive at once would overwrite each other's handle.
    static inline HHOOK s_hook = NULL;
    static inline int s_count = 0;
    CoverCounter()
    {
        s_count = 0;
        // Hooks the calling thread alone, so covers created on another thread would not be
        // counted.
        s_hook = ::SetWindowsHookEx(WH_CBT, &Proc, NULL, ::GetCurrentThreadId());
    }
    ~CoverCounter() { ::UnhookWindowsHookEx(s_hook); }
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_CREATEWND)
        {
            TCHAR cls[32] = {};
            ::GetClassName((HWND)wParam, cls, 32);
            const CBT_CREATEWND* cw = (const CBT_CREATEWND*)lParam;
            // Class names ignore case. WS_POPUP keeps ordinary child labels, which share the
            // class, out of the count.
            if (lstrcmpi(cls, _T("Static")) == 0 && (cw->lpcs->style & WS_POPUP) != 0)
                ++s_count;
        }
        // A nonzero result for HCBT_CREATEWND would stop the window from being created, so the
        // answer is left to the next hook.
        return ::CallNextHookEx(s_hook, code, wParam, lParam);
    }
};
} // namespace

TEST_F(NcFrameTest, EmulatedMaximizeCoversTheWorkAreaAndReportsTheOldNormalRect)
{
    CTestNcFrame* frame = MakeFrame(WS_OVERLAPPEDWINDOW, CRect(100, 120, 500, 420));
    ASSERT_NE(nullptr, frame);
    const HWND h = frame->m_hWnd;
    frame->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    Pump();
    CRect window;
    frame->GetWindowRect(&window);
    EXPECT_EQ(MaximizedArea(h), window);
    EXPECT_TRUE(frame->GetStyle() & WS_MAXIMIZE);
    EXPECT_EQ(0u, frame->GetStyle() & WS_BORDER);
    WINDOWPLACEMENT wp;
    ASSERT_TRUE(CExtNcFrameImpl::QueryWindowPlacement(h, wp));
    // The placement must report the rectangle from before the maximize, not the area the window
    // covers now; the restore below returns to these same numbers.
    EXPECT_EQ(CRect(100, 120, 500, 420), CRect(wp.rcNormalPosition));

    // The maximize button now restores, and its tip says so.
    EXPECT_EQ(CString(_T("Restore")), CString(frame->GetCaptionButtonTip(SC_MAXIMIZE)));
    frame->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    Pump();
    frame->GetWindowRect(&window);
    EXPECT_EQ(CRect(100, 120, 500, 420), window);
    EXPECT_EQ(0u, frame->GetStyle() & WS_MAXIMIZE);
}

TEST_F(NcFrameTest, MinimizeThenRestoreBringsBackTheEarlierShowCommand)
{
    CTestNcFrame* frame = MakeFrame(WS_OVERLAPPEDWINDOW, CRect(100, 120, 500, 420));
    ASSERT_NE(nullptr, frame);
    const HWND h = frame->m_hWnd;
    frame->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    Pump();
    // Minimizing from the maximized state leaves two steps to undo: the first restore leads back
    // to maximized, the second to the normal rectangle.
    frame->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Pump();
    EXPECT_TRUE(::IsIconic(h));
    EXPECT_EQ(CString(_T("Restore")), CString(frame->GetCaptionButtonTip(SC_MINIMIZE)));
    frame->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    Pump();
    EXPECT_FALSE(::IsIconic(h));
    CRect window;
    frame->GetWindowRect(&window);
    EXPECT_EQ(MaximizedArea(h), window); // maximized again, as before the minimize
    EXPECT_TRUE(frame->GetStyle() & WS_MAXIMIZE);

    // With no saved show command a restore is a plain restore.
    frame->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    Pump();
    frame->GetWindowRect(&window);
    EXPECT_EQ(CRect(100, 120, 500, 420), window);
}

TEST_F(NcFrameTest, OnlyAPlainMaximizeWithoutCompositionIsEmulated)
{
    struct Case
    {
        const char* name;
        WPARAM command;
        BOOL composition;
        WPARAM firstSize; // an emulated maximize sizes a normal window
    };
    // SC_MAXIMIZE is 0xF030 and HTCAPTION is 2, so the second case sends 0xF032. The low four bits
    // are not part of the command itself, but a value that has any of them set is expected to take
    // the system's own maximize.
    const Case cases[] = {
        {"plain maximize", SC_MAXIMIZE, FALSE, SIZE_RESTORED},
        {"maximize from the caption", SC_MAXIMIZE | HTCAPTION, FALSE, SIZE_MAXIMIZED},
        {"composition on", SC_MAXIMIZE, TRUE, SIZE_MAXIMIZED},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        FakeComposition::s_enabled = k.composition;
        CTestNcFrame* frame = MakeFrame(WS_OVERLAPPEDWINDOW, CRect(100, 120, 500, 420));
        ASSERT_NE(nullptr, frame);
        // Creation may have recorded sizes already; once cleared, entry 0 is the first size
        // message of the maximize itself.
        frame->m_sizeTypes.clear();
        frame->SendMessage(WM_SYSCOMMAND, k.command, 0);
        Pump();
        ASSERT_FALSE(frame->m_sizeTypes.empty());
        EXPECT_EQ(k.firstSize, frame->m_sizeTypes[0]);
        EXPECT_TRUE(frame->IsZoomed());
        frame->DestroyWindow();
        FakeComposition::s_enabled = FALSE;
    }
}

TEST_F(NcFrameTest, ProfileTextOfSixNumbersRestoresThePlacement)
{
    struct Case
    {
        const char* name;
        LPCTSTR text; // NULL: nothing stored
        bool forceHidden;
        // Tells that an entry was found, not that it was applied: malformed text gives true and
        // leaves the window alone.
        bool result;
        CRect window;
        bool visible;
    };
    // Differs from the stored rectangle in all four numbers, so an unchanged window shows that the
    // text was not applied.
    const CRect start(50, 60, 350, 260);
    // The first four numbers are left, top, right and bottom: 10,20,630,470 is a window of 620 by
    // 450 at 10,20. Text with too few numbers or with anything after the sixth is refused as a
    // whole.
    const Case cases[] = {
        {"six numbers", _T("10,20,630,470,1,0"), false, true, CRect(10, 20, 630, 470), true},
        {"forced hidden", _T("10,20,630,470,1,0"), true, true, CRect(10, 20, 630, 470), false},
        {"three numbers", _T("10,20,630"), false, true, start, true},
        {"trailing garbage", _T("10,20,630,470,1,0x"), false, true, start, true},
        {"nothing stored", NULL, false, false, start, true},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        CTestNcFrame* frame = MakeFrame(WS_OVERLAPPEDWINDOW, start);
        ASSERT_NE(nullptr, frame);
        // A NULL text deletes the entry, so the last case does not read what the case before it
        // stored.
        AfxGetApp()->WriteProfileString(_T("Placement"), _T("Main"), k.text);
        EXPECT_EQ(k.result, CExtNcFrameImpl::LoadWindowPlacementFromProfile(frame->m_hWnd, _T("Placement"), _T("Main"),
                                                                            k.forceHidden));
        Pump();
        CRect window;
        frame->GetWindowRect(&window);
        EXPECT_EQ(k.window, window);
        EXPECT_EQ(k.visible, frame->IsWindowVisible() != FALSE);
        frame->DestroyWindow();
    }
}

TEST_F(NcFrameTest, SavedPlacementReadsBackAndBadArgumentsAreRefused)
{
    CTestNcFrame* frame = MakeFrame(WS_OVERLAPPEDWINDOW, CRect(30, 40, 330, 240));
    ASSERT_NE(nullptr, frame);
    const HWND h = frame->m_hWnd;
    ASSERT_TRUE(CExtNcFrameImpl::SaveWindowPlacementToProfile(h, _T("Placement"), _T("Saved")));
    EXPECT_EQ(CString(_T("30,40,330,240,1,0")), AfxGetApp()->GetProfileString(_T("Placement"), _T("Saved")));
    EXPECT_FALSE(CExtNcFrameImpl::SaveWindowPlacementToProfile(h, _T(""), _T("Saved")));
    EXPECT_FALSE(CExtNcFrameImpl::SaveWindowPlacementToProfile(h, _T("Placement"), NULL));
    EXPECT_FALSE(CExtNcFrameImpl::LoadWindowPlacementFromProfile(NULL, _T("Placement"), _T("Saved")));
    WINDOWPLACEMENT wp;
    EXPECT_FALSE(CExtNcFrameImpl::QueryWindowPlacement((HWND)(ULONG_PTR)0x7777, wp));
}

TEST_F(NcFrameTest, ActivateFrameShowsAnInvisibleFrameAndOnlyRaisesAVisibleOne)
{
    CTestNcFrame* frame = MakeFrame(WS_OVERLAPPEDWINDOW, CRect(100, 120, 500, 420), false);
    ASSERT_NE(nullptr, frame);
    EXPECT_FALSE(frame->IsWindowVisible());
    frame->ActivateFrame(-1);
    Pump();
    EXPECT_TRUE(frame->IsWindowVisible());
    WINDOWPLACEMENT wp;
    ASSERT_TRUE(CExtNcFrameImpl::QueryWindowPlacement(frame->m_hWnd, wp));
    EXPECT_EQ((UINT)SW_SHOWNORMAL, wp.showCmd);
    frame->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    Pump();
    // Activating a visible frame must leave its size state alone; showing it as normal again would
    // undo the maximize.
    frame->ActivateFrame(-1);
    Pump();
    CRect window;
    frame->GetWindowRect(&window);
    EXPECT_EQ(MaximizedArea(frame->m_hWnd), window);
}

TEST_F(NcFrameTest, ThemeChangeResynchronisesLaterOncePerWindowWithoutBlocking)
{
    CTestNcFrame* a = MakeFrame(WS_OVERLAPPEDWINDOW, CRect(100, 100, 400, 300));
    CTestNcFrame* b = MakeFrame(WS_OVERLAPPEDWINDOW, CRect(450, 100, 750, 300));
    ASSERT_TRUE(a != NULL && b != NULL);
    for (CTestNcFrame* f : {a, b})
    {
        // With a second of delay, a call that waited in place would exceed the 900 ms checked
        // below.
        f->GetPmBridge().m_nThemeChangeDelayMs = 1000;
        f->GetPmBridge().m_nDisplayChangeDelayMs = 1000;
        // Drift the frame away from the theme: the resynchronisation mends it.
        f->ModifyStyle(0, WS_BORDER);
        ::SetWindowRgn(f->m_hWnd, NULL, FALSE);
    }
    const bool wasVista = g_PaintManagerHolder.m_bOsVistaLater;
    g_PaintManagerHolder.m_bOsVistaLater = true;
    g_PaintManagerHolder.m_bRelaySystemChanges = true;
    CoverCounter covers;
    const DWORD start = ::GetTickCount();
    // Three notices arrive, all naming a, yet b has to be resynchronised too. They collapse into
    // one run for each window, which gives two covers instead of six.
    g_PaintManagerHolder.OnThemeChanged(a, 0, 0);
    g_PaintManagerHolder.OnDisplayChange(a, 32, 1280, 1024);
    g_PaintManagerHolder.OnThemeChanged(a, 0, 0);
    EXPECT_LT(::GetTickCount() - start, 900u); // nothing waited on this thread
    EXPECT_EQ(0, CoverCounter::s_count);
    EXPECT_TRUE(a->GetPmBridge().IsResyncPending());
    // Runs messages until neither window has work pending. The 100 rounds bound the wait, so a
    // flag that stays set fails the checks below instead of hanging the test.
    for (int i = 0; i < 100 && (a->GetPmBridge().IsResyncPending() || b->GetPmBridge().IsResyncPending()); ++i)
        PumpFor(50);
    Pump();
    g_PaintManagerHolder.m_bOsVistaLater = wasVista;
    EXPECT_EQ(2, CoverCounter::s_count); // once per window
    for (CTestNcFrame* f : {a, b})
    {
        EXPECT_FALSE(f->GetPmBridge().IsResyncPending());
        EXPECT_EQ(0u, f->GetStyle() & WS_BORDER);
        EXPECT_TRUE(HasRegion(f->m_hWnd));
        CRect window, client;
        f->GetWindowRect(&window);
        f->GetClientRect(&client);
        // For these windows, 200 pixels high: 200 - 24 - 2 * 4 = 168.
        EXPECT_EQ(window.Height() - CTestFrameTheme::kCaption - 2 * CTestFrameTheme::kBorder, client.Height());
    }
}

TEST_F(NcFrameTest, ResynchronisationEndsWhenSizeMessagesNeverSettle)
{
    CTestNcFrame* frame = MakeFrame();
    ASSERT_NE(nullptr, frame);
    // Caps the rounds of message flushing; without a cap, a queue that keeps refilling would not
    // let the call return.
    frame->GetPmBridge().m_nMaxFlushRounds = 20;
    frame->m_bRepostSize = true;
    frame->PostMessage(WM_SIZE, SIZE_RESTORED, 0);
    const int before = frame->m_nSizeCount;
    EXPECT_TRUE(frame->GetPmBridge().ResyncNcFrame());
    // Stopped before the last Pump, which must be able to empty the queue.
    frame->m_bRepostSize = false;
    // Allows two size messages for each of the 20 rounds.
    EXPECT_LE(frame->m_nSizeCount - before, 40);
    Pump();
}

TEST_F(NcFrameTest, ResyncWithoutAWindowReportsFalse)
{
    CExtPmBridgeNC orphan;
    EXPECT_FALSE(orphan.ResyncNcFrame());
}

// Moves the cursor when the loop under test dispatches its message, so
// the press point and the drag point differ as with real input.
static LRESULT CALLBACK CursorMoverProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_APP)
        ::SetCursorPos((int)w, (int)l);
    return ::DefWindowProc(h, m, w, l);
}

TEST_F(NcFrameTest, OwnMovingAndSizingLoopsFollowTheCursorUntilTheButtonIsReleased)
{
    struct Case
    {
        const char* name;
        BYTE option;
        UINT hit;
        POINT grab; // window coordinates
        SIZE drag;
        CRect expected;
    };
    const CRect start(100, 120, 400, 320);
    // Start is 300 by 200 at 100,120. Moving by 30,20 shifts all edges: 130,140,430,340. Dragging
    // the corner by 30,20 moves right to 430 and bottom to 340. Dragging the left edge by -20,7
    // moves left to 80 and ignores the 7. A move of 3,4 stays below the drag threshold and changes
    // nothing.
    const Case cases[] = {
        {"move", CExtNcFrameImpl::NCOPT_OWN_MOVING, HTCAPTION, {100, 12}, {30, 20}, CRect(130, 140, 430, 340)},
        {"move below the threshold", CExtNcFrameImpl::NCOPT_OWN_MOVING, HTCAPTION, {100, 12}, {3, 4}, start},
        {"size bottom right",
         CExtNcFrameImpl::NCOPT_OWN_SIZING,
         HTBOTTOMRIGHT,
         {298, 198},
         {30, 20},
         CRect(100, 120, 430, 340)},
        {"size left", CExtNcFrameImpl::NCOPT_OWN_SIZING, HTLEFT, {1, 100}, {-20, 7}, CRect(80, 120, 400, 320)},
    };
    WNDCLASS wc = {};
    wc.lpfnWndProc = &CursorMoverProc;
    wc.hInstance = ::GetModuleHandle(NULL);
    wc.lpszClassName = _T("ZvCursorMover");
    ::RegisterClass(&wc);
    // A message-only window: it is not shown and exists so that the posted WM_APP is dispatched by
    // whichever loop is running.
    const HWND mover = ::CreateWindow(wc.lpszClassName, _T(""), 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
    ASSERT_NE((HWND)NULL, mover);
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        CTestNcFrame* frame = MakeFrame(WS_OVERLAPPEDWINDOW, start);
        ASSERT_NE(nullptr, frame);
        frame->m_nOptions |= k.option;
        CursorAt(frame, k.grab);
        POINT from;
        ::GetCursorPos(&from);
        ::PostMessage(mover, WM_APP, from.x + k.drag.cx, from.y + k.drag.cy);
        // Everything is posted before the press, because SendMessage does not return until the
        // loop has ended. The loop then takes from the queue, in this order, the cursor jump, the
        // mouse move and the button release; swapping the first two would make the move see the
        // old position.
        frame->PostMessage(WM_MOUSEMOVE, 0, 0);
        frame->PostMessage(WM_LBUTTONUP, 0, 0);
        frame->SendMessage(WM_NCLBUTTONDOWN, k.hit, MAKELPARAM(from.x, from.y));
        Pump();
        CRect window;
        frame->GetWindowRect(&window);
        EXPECT_EQ(k.expected, window);
        // A finished loop has to give the capture back; if kept, it would draw later mouse input
        // to this frame.
        EXPECT_NE(frame->m_hWnd, ::GetCapture());
        frame->DestroyWindow();
    }
    ::DestroyWindow(mover);
}
