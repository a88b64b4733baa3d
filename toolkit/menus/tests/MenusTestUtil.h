// Helpers of the popup-menu tests: a popup that paints one colour, and
// a scope that restores the popup switches a test changes.
#pragma once

#include <afxwin.h>
#include <gtest/gtest.h>

#include "PopupBaseWnd.h"
#include "PopupMenuWnd.h"
#include "paint/tests/PaintTestHarness.h"

// A popup that paints its whole client area in one colour and counts paints.
class SolidPopup : public CExtPopupBaseWnd
{
public:
    explicit SolidPopup(COLORREF color = RGB(200, 100, 0)) : m_color(color) {}
    void DoPaint(CDC* pDC, bool bClientDC) override
    {
        ++m_nPaints;
        m_bLastClientDC = bClientDC;
        CRect r;
        GetClientRect(&r);
        pDC->FillSolidRect(&r, m_color);
    }
    bool CreateAt(int x, int y, int cx, int cy, bool visible = false)
    {
        return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, AfxRegisterWndClass(0), _T("popup"),
                        WS_POPUP | (visible ? WS_VISIBLE : 0), x, y, cx, cy, NULL, NULL) != FALSE;
    }
    COLORREF m_color;
    int m_nPaints = 0;
    bool m_bLastClientDC = false;
    using CExtPopupBaseWnd::OnAnimationTick;
};

// Restores the menu switches and the animation clock after a test.
class PopupOptionsScope
{
public:
    PopupOptionsScope()
        : m_type(CExtPopupMenuWnd::g_nMenuAnimationType), m_shadows(CExtPopupMenuWnd::g_bMenuShadows),
          m_clock(CExtPopupBaseWnd::g_pfnClock)
    {
    }
    ~PopupOptionsScope()
    {
        CExtPopupMenuWnd::g_nMenuAnimationType = m_type;
        CExtPopupMenuWnd::g_bMenuShadows = m_shadows;
        CExtPopupBaseWnd::g_pfnClock = m_clock;
    }

private:
    int m_type;
    bool m_shadows;
    clock_t (*m_clock)();
};

// Fast menus for tracking tests: time 50 times faster, no animation, no
// fade-out; the defaults come back afterwards.
inline void QuickMenus(bool on)
{
    CExtPopupBaseWnd::g_dTimeScale = on ? 0.02 : 1.0;
    CExtPopupMenuWnd::g_nFadeOutStepCount = on ? 0 : 8;
    if (on)
        CExtPopupMenuWnd::g_nMenuAnimationType = CExtPopupBaseWnd::atNone;
}

// A plain topmost window the system paints green, beneath a popup whose
// painted shadow must show it darkened.
struct CGreenGround
{
    HWND m_hWnd = NULL;
    WNDCLASS m_wc = {};
    CGreenGround(LPCTSTR className, int x, int y, int cx, int cy)
    {
        m_wc.lpfnWndProc = ::DefWindowProc;
        m_wc.hInstance = ::GetModuleHandle(NULL);
        m_wc.lpszClassName = className;
        m_wc.hbrBackground = ::CreateSolidBrush(RGB(0, 200, 0));
        ::RegisterClass(&m_wc);
        m_hWnd = ::CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, className, _T(""), WS_POPUP, x, y, cx, cy, NULL,
                                  NULL, m_wc.hInstance, NULL);
        if (m_hWnd != NULL)
        {
            ::ShowWindow(m_hWnd, SW_SHOWNA);
            ::UpdateWindow(m_hWnd);
        }
    }
    ~CGreenGround()
    {
        if (m_hWnd != NULL)
            ::DestroyWindow(m_hWnd);
        ::UnregisterClass(m_wc.lpszClassName, m_wc.hInstance);
        ::DeleteObject(m_wc.hbrBackground);
    }
    CGreenGround(const CGreenGround&) = delete;
    CGreenGround& operator=(const CGreenGround&) = delete;
};

// The shadow a window paints over a ground of green 200 into its own client
// area, s pixels wide: the right band beside the body and the bottom band
// below it are that green darkened, to no less than 70 %.
inline void ExpectOwnShadowBandsOverGreen(CWnd& wnd, int s)
{
    CRect rc;
    wnd.GetClientRect(&rc);
    CClientDC dc(&wnd);
    for (const CPoint& p : {CPoint(rc.right - s, rc.Height() / 2), CPoint(rc.Width() / 2, rc.bottom - s)})
    {
        const COLORREF c = dc.GetPixel(p);
        EXPECT_EQ(0, GetRValue(c)) << p.x << "," << p.y;
        EXPECT_EQ(0, GetBValue(c)) << p.x << "," << p.y;
        EXPECT_GE(GetGValue(c), 200 * 70 / 100) << p.x << "," << p.y;
        EXPECT_LT(GetGValue(c), 200) << p.x << "," << p.y;
    }
}
