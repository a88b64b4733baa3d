// Shared pieces of the frame tests: a fixture that installs the test theme
// with composition forced off, a themed frame window that records what
// reaches it, and small helpers for the cursor and the message queue.
#pragma once

#include <afxwin.h>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "ExtNcFrame.h"
#include "TestFrameTheme.h"
#include "paint/tests/PaintTestHarness.h"

// A frame on the themed frame. It can swallow system commands (so a test
// counts them without their effect) and probes a hit test nested in the
// frame's own WM_GETMINMAXINFO round trip.
class CTestNcFrame : public CExtNCW<CFrameWnd>
{
public:
    static int s_nAlive;
    std::vector<WPARAM> m_sysCommands;
    bool m_bSwallowSysCommand = false;
    bool m_bProbeNestedHitTest = false;
    LRESULT m_nestedHitTest = -1;
    bool m_bRepostSize = false;
    bool m_bFixedTrackSize = false;
    int m_nSizeCount = 0;
    std::vector<WPARAM> m_sizeTypes;

    CTestNcFrame() { ++s_nAlive; }
    ~CTestNcFrame() override { --s_nAlive; }

    using CExtNcFrameImpl::GetHitTestRect;
    using CExtNcFrameImpl::m_nOptions;
    using CExtNcFrameImpl::m_nState;
    using CExtNcFrameImpl::m_rcClose;
    using CExtNcFrameImpl::m_rcMaximize;
    using CExtNcFrameImpl::m_rcMinimize;
    using CFrameWnd::CalcWindowRect;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

inline void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

class NcFrameTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A visible frame at rect (screen) with the style; owned by the window.
    CTestNcFrame* MakeFrame(DWORD style = WS_OVERLAPPEDWINDOW, CRect rect = CRect(100, 100, 500, 400),
                            bool visible = true);
    // Installs a theme that declines the frame (the base theme).
    void InstallBaseTheme();
    // Puts the cursor at a point in window coordinates of the frame.
    static void CursorAt(CWnd* wnd, POINT ptWindow);
    static CPoint Center(const RECT& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
    static void Pump();
    // Pumps for about ms milliseconds.
    static void PumpFor(DWORD ms);
    static bool HasRegion(HWND h);
    // WM_NCHITTEST at the cursor, as the system sends it.
    static LRESULT HitTest(CWnd* wnd);
    // The work area of the window's monitor less the one-pixel strip kept
    // free over an auto-hiding taskbar.
    static CRect MaximizedArea(HWND h);

    CTestFrameTheme* m_theme = NULL;
    std::unique_ptr<FakeComposition> m_composition;
    std::vector<HWND> m_windows;
};
