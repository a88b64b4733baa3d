// A theme that accepts the themed frame, for the frame's tests: fixed
// borders and caption, a rectangular region, the caption layout of the
// theme contract (close rightmost, then maximize and minimize 4 pixels
// apart, icon left, text between), hit-test rectangles that are empty where
// the area does not apply, and a paint that records its arguments.
#pragma once

#include <afxwin.h>

#include "paint/PaintManager.h"

// The metrics, hit-test rectangles and caption layout are computed apart from one another but from
// the same constants, so a change to one has to be matched in the other two. For a restored window
// of 300 by 200 the client runs from 4,28 to 296,196.
class CTestFrameTheme : public CExtPaintManager
{
public:
    enum
    {
        kBorder = 4,
        kCaption = 24,
        kButtonW = 20,
        kButtonH = 18,
        kGap = 4,
    };
    static const COLORREF kFrameColor = RGB(200, 30, 40);
    struct PaintCall
    {
        // PaintNcFrame fills these members by position; a new order here would swap rectangles
        // silently.
        RECT window, client, icon, text, help, minimize, maximize, close;
        bool active, enabled, maximized, hasIcon;
        int helpState, minimizeState, maximizeState, closeState;
        // A copy, since the caller's text need not outlive the paint.
        CString text_;
    };

    bool m_bSupported = true; // false plays high contrast
    int m_nPaintCount = 0;
    // Rises when a region is handed out, not when one is declined.
    int m_nRegionCount = 0;
    PaintCall m_last = {};

    bool IsNcFrameSupported(const CWnd* window, LPARAM = 0) override
    {
        return m_bSupported && window != NULL && window->GetSafeHwnd() != NULL;
    }
    HRGN GetNcFrameWindowRgn(const RECT& rc, CWnd* window, LPARAM = 0) override
    {
        if (!m_bSupported || Zoomed(window))
            return NULL;
        ++m_nRegionCount;
        // A new region each time, and no handle is kept here, so the caller owns it.
        return ::CreateRectRgn(rc.left, rc.top, rc.right, rc.bottom);
    }
    int GetNcFrameCaptionHeight(bool, CWnd*, LPARAM = 0) override { return kCaption; }
    void GetNcFrameMetrics(RECT* borders, RECT* ncArea, CWnd* window, LPARAM = 0) override
    {
        RECT b = {kBorder, kBorder, kBorder, kBorder};
        // A maximized top-level window loses its borders but keeps the caption: 0 at the sides and
        // 24 on top. A maximized child keeps its 4 pixel borders, with 28 on top.
        if (Zoomed(window) && (window->GetStyle() & WS_CHILD) == 0)
            ::SetRectEmpty(&b);
        if (borders)
            *borders = b;
        if (ncArea)
        {
            *ncArea = b;
            ncArea->top += kCaption;
        }
    }
    void PaintNcFrame(CDC& dc, CExtCmdIcon* icon, const wchar_t* text, UINT, const RECT& windowRect,
                      const RECT& clientRect, const RECT& iconRect, const RECT& textRect, const RECT& helpRect,
                      const RECT& minimizeRect, const RECT& maximizeRect, const RECT& closeRect, bool active,
                      bool enabled, bool maximized, int helpState, int minimizeState, int maximizeState, int closeState,
                      CWnd*, LPARAM = 0) override
    {
        ++m_nPaintCount;
        dc.FillSolidRect(&windowRect, kFrameColor);
        m_last = {windowRect,   clientRect,    iconRect,      textRect,   helpRect,     minimizeRect,
                  maximizeRect, closeRect,     active,        enabled,    maximized,    icon != NULL,
                  helpState,    minimizeState, maximizeState, closeState, CString(text)};
    }
    RECT GetNcFrameHitTestRect(UINT hit, bool, bool, bool, CExtCmdIcon*, CWnd* window, const MINMAXINFO* mmi = NULL,
                               LPARAM = 0) override
    {
        RECT r = {};
        // Only the size is used; the result is in window coordinates, counted from 0,0 at the
        // window's top left corner.
        CRect w;
        window->GetWindowRect(&w);
        const int cx = w.Width(), cy = w.Height();
        const DWORD style = window->GetStyle();
        const bool zoomed = Zoomed(window);
        // A window whose smallest and largest track widths are equal cannot be made wider, so its
        // side edges and corners are switched off. Without mmi the style and the maximized state
        // decide.
        const bool sizeX =
            (style & WS_THICKFRAME) && !zoomed && !(mmi && mmi->ptMinTrackSize.x == mmi->ptMaxTrackSize.x);
        const bool sizeY =
            (style & WS_THICKFRAME) && !zoomed && !(mmi && mmi->ptMinTrackSize.y == mmi->ptMaxTrackSize.y);
        switch (hit)
        {
        case HTCAPTION:
            ::SetRect(&r, kBorder, kBorder, cx - kBorder, kBorder + kCaption);
            break;
        case HTSYSMENU:
            if (style & WS_SYSMENU)
                ::SetRect(&r, kBorder, kBorder, kBorder + 20, kBorder + kCaption);
            break;
        // The edges stop 4 pixels short of the corners, so that the two do not overlap. At 300 by
        // 200, left is 0,4 to 4,196 and bottom right is 296,196 to 300,200.
        case HTLEFT:
            if (sizeX)
                ::SetRect(&r, 0, kBorder, kBorder, cy - kBorder);
            break;
        case HTRIGHT:
            if (sizeX)
                ::SetRect(&r, cx - kBorder, kBorder, cx, cy - kBorder);
            break;
        case HTTOP:
            if (sizeY)
                ::SetRect(&r, kBorder, 0, cx - kBorder, kBorder);
            break;
        case HTBOTTOM:
            if (sizeY)
                ::SetRect(&r, kBorder, cy - kBorder, cx - kBorder, cy);
            break;
        case HTTOPLEFT:
            if (sizeX && sizeY)
                ::SetRect(&r, 0, 0, kBorder, kBorder);
            break;
        case HTTOPRIGHT:
            if (sizeX && sizeY)
                ::SetRect(&r, cx - kBorder, 0, cx, kBorder);
            break;
        case HTBOTTOMLEFT:
            if (sizeX && sizeY)
                ::SetRect(&r, 0, cy - kBorder, kBorder, cy);
            break;
        case HTBOTTOMRIGHT:
            if (sizeX && sizeY)
                ::SetRect(&r, cx - kBorder, cy - kBorder, cx, cy);
            break;
        }
        return r;
    }
    void CalcNcFrameCaptionLayout(CExtCmdIcon* icon, const wchar_t*, UINT, RECT* iconRect, RECT* textRect,
                                  RECT* helpRect, RECT* minimizeRect, RECT* maximizeRect, RECT* closeRect, CWnd* window,
                                  const MINMAXINFO* = NULL, LPARAM = 0) override
    {
        // Emptied first, so a part that is left out stays empty. The pointers are not checked: all
        // six must be valid.
        for (RECT* r : {iconRect, textRect, helpRect, minimizeRect, maximizeRect, closeRect})
            ::SetRectEmpty(r);
        CRect w;
        window->GetWindowRect(&w);
        const DWORD style = window->GetStyle();
        // Centres the buttons in the caption: 4 + (24 - 18) / 2 = 7.
        const int top = kBorder + (kCaption - kButtonH) / 2;
        // This edge moves left past each button that is placed. At width 400 it starts at 394:
        // close takes 374 to 394, maximize 350 to 370, minimize 326 to 346, and the text ends at
        // 322. A missing maximize box costs no gap; minimize moves into its place.
        int right = w.Width() - kBorder - 2;
        // Without a system menu no buttons are placed, whatever the box styles say.
        if (style & WS_SYSMENU)
        {
            ::SetRect(closeRect, right - kButtonW, top, right, top + kButtonH);
            right = closeRect->left - kGap;
            if (style & WS_MAXIMIZEBOX)
            {
                ::SetRect(maximizeRect, right - kButtonW, top, right, top + kButtonH);
                right = maximizeRect->left - kGap;
            }
            if (style & WS_MINIMIZEBOX)
            {
                ::SetRect(minimizeRect, right - kButtonW, top, right, top + kButtonH);
                right = minimizeRect->left - kGap;
            }
        }
        int left = kBorder + 2;
        // A 16 pixel icon from 6 to 22 pushes the text to 24; without one the text starts at 6.
        if (icon != NULL && !icon->IsEmpty())
        {
            ::SetRect(iconRect, left, kBorder + 4, left + 16, kBorder + 20);
            left = iconRect->right + 2;
        }
        ::SetRect(textRect, left, kBorder, right, kBorder + kCaption);
    }

private:
    static bool Zoomed(CWnd* window) { return window != NULL && ::IsZoomed(window->GetSafeHwnd()); }
};
