/*
 * Runs the frame tests' windows under a controlled theme and composition state. SetUp installs the
 * theme before a test makes windows, MakeFrame remembers their handles, and TearDown destroys what
 * is left and checks that no frame object survives. The frame's WindowProc records or alters
 * chosen messages before or after the base class handles them. Cursor helpers move the real
 * cursor, and hit tests read it back, so CursorAt has to come before HitTest.
 */
#include "FrameTestUtil.h"

#include <shellapi.h>

int CTestNcFrame::s_nAlive = 0;

LRESULT CTestNcFrame::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_SYSCOMMAND)
    {
        m_sysCommands.push_back(wParam);
        if (m_bSwallowSysCommand)
            return 0;
    }
    if (msg == WM_GETMINMAXINFO && m_bProbeNestedHitTest)
    {
        // Cleared before sending, since the nested hit test could ask for the track sizes again
        // and recurse without end.
        m_bProbeNestedHitTest = false;
        POINT pt;
        ::GetCursorPos(&pt);
        m_nestedHitTest = SendMessage(WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    }
    if (msg == WM_GETMINMAXINFO && m_bFixedTrackSize)
    {
        // The base class goes first because it fills the structure; an earlier change could be
        // overwritten.
        const LRESULT r = CExtNCW<CFrameWnd>::WindowProc(msg, wParam, lParam);
        MINMAXINFO* mmi = (MINMAXINFO*)lParam;
        mmi->ptMinTrackSize = mmi->ptMaxTrackSize;
        return r;
    }
    if (msg == WM_SIZE)
    {
        ++m_nSizeCount;
        m_sizeTypes.push_back(wParam);
        if (m_bRepostSize)
            PostMessage(WM_SIZE, wParam, lParam); // never settles
    }
    return CExtNCW<CFrameWnd>::WindowProc(msg, wParam, lParam);
}

void NcFrameTest::SetUp()
{
    m_theme = new CTestFrameTheme;
    g_PaintManagerHolder.InstallPaintManager(m_theme);
    FakeComposition::s_result = S_OK;
    FakeComposition::s_enabled = FALSE;
    m_composition.reset(new FakeComposition(g_PaintManagerHolder.m_dwmApi));
}

void NcFrameTest::TearDown()
{
    // A test may have destroyed its window already, so each handle is checked first.
    for (HWND h : m_windows)
        if (::IsWindow(h))
            ::DestroyWindow(h);
    Pump();
    m_composition.reset();
    EXPECT_EQ(0, CTestNcFrame::s_nAlive);
}

void NcFrameTest::InstallBaseTheme()
{
    g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
    // The test theme has been replaced, so the pointer must not be used after this.
    m_theme = NULL;
}

CTestNcFrame* NcFrameTest::MakeFrame(DWORD style, CRect rect, bool visible)
{
    CTestNcFrame* frame = new CTestNcFrame;
    if (!frame->Create(NULL, _T("Frame test"), style, rect))
        return NULL;
    m_windows.push_back(frame->GetSafeHwnd());
    if (visible)
        frame->ShowWindow(SW_SHOWNORMAL);
    Pump();
    return frame;
}

void NcFrameTest::CursorAt(CWnd* wnd, POINT pt)
{
    CRect w;
    wnd->GetWindowRect(&w);
    ::SetCursorPos(w.left + pt.x, w.top + pt.y);
}

void NcFrameTest::Pump()
{
    PaintTestPump();
}

void NcFrameTest::PumpFor(DWORD ms)
{
    const DWORD start = ::GetTickCount();
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32.
    while (::GetTickCount() - start < ms)
    {
        Pump();
        ::Sleep(5);
    }
    Pump();
}

bool NcFrameTest::HasRegion(HWND h)
{
    HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
    const int type = ::GetWindowRgn(h, rgn);
    ::DeleteObject(rgn);
    // GetWindowRgn needs an existing region to copy into and returns ERROR when the window has
    // none.
    return type != ERROR;
}

LRESULT NcFrameTest::HitTest(CWnd* wnd)
{
    POINT pt;
    ::GetCursorPos(&pt);
    return wnd->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
}

CRect NcFrameTest::MaximizedArea(HWND h)
{
    MONITORINFO mi = {sizeof(mi)};
    ::GetMonitorInfo(::MonitorFromWindow(h, MONITOR_DEFAULTTONEAREST), &mi);
    CRect r(mi.rcWork);
    APPBARDATA abd = {sizeof(abd)};
    if (::SHAppBarMessage(ABM_GETSTATE, &abd) == (ABS_AUTOHIDE | ABS_ALWAYSONTOP) &&
        ::SHAppBarMessage(ABM_GETTASKBARPOS, &abd))
    {
        if (abd.uEdge == ABE_LEFT)
            r.left += 1;
        else if (abd.uEdge == ABE_TOP)
            r.top += 1;
        else if (abd.uEdge == ABE_RIGHT)
            r.right -= 1;
        else if (abd.uEdge == ABE_BOTTOM)
            r.bottom -= 1;
    }
    return r;
}
