// The themed window frame of the Office 2007 looks: region, metrics, hit
// rectangles, caption layout and painting. The base theme declines the frame
// (its answers come from the operation table); so does every look in high
// contrast, where the standard frame stays readable.
#include "PaintManager.h"

#include "ExtBitmap.h"
#include "ExtCmdIcon.h"

namespace
{

// A maximised MDI child has WS_CHILD set, so it answers false here although IsZoomedWnd answers
// true for it. Code that drops the borders or moves the caption for a maximised window relies on
// this difference. A null window or one without a handle answers false.
bool IsTopLevelZoomed(const CWnd* window)
{
    HWND h = window != NULL ? window->GetSafeHwnd() : NULL;
    return h != NULL && (::GetWindowLong(h, GWL_STYLE) & WS_CHILD) == 0 && ::IsZoomed(h);
}

// True for maximised child windows as well as top-level ones. Use it where only the maximised
// state matters, not whether the borders have been dropped.
bool IsZoomedWnd(const CWnd* window)
{
    HWND h = window != NULL ? window->GetSafeHwnd() : NULL;
    return h != NULL && ::IsZoomed(h);
}

// A window without a handle yields 0, so a test for any style bit simply fails and callers need no
// check of their own.
DWORD StyleOf(const CWnd* window)
{
    HWND h = window != NULL ? window->GetSafeHwnd() : NULL;
    return h != NULL ? (DWORD)::GetWindowLong(h, GWL_STYLE) : 0;
}

DWORD ExStyleOf(const CWnd* window)
{
    HWND h = window != NULL ? window->GetSafeHwnd() : NULL;
    return h != NULL ? (DWORD)::GetWindowLong(h, GWL_EXSTYLE) : 0;
}

// Mirrors a rectangle inside the span [left, right): exclusive right edges map
// onto exclusive right edges, so a mirrored rectangle keeps its pixels.
void MirrorInside(RECT& r, LONG left, LONG right)
{
    // An empty rectangle stands for an element that is not there, so it is left as it is.
    // Otherwise, in the span 0 to 200, a rectangle from 10 to 30 becomes 170 to 190: the old right
    // edge gives the new left one and the width stays 20.
    if (::IsRectEmpty(&r))
        return;
    const LONG l = left + (right - r.right), rr = left + (right - r.left);
    r.left = l;
    r.right = rr;
}

// The manager's caption font; the stock GUI font before the fonts are set up.
HFONT CaptionFont(const CExtPaintManager& pm)
{
    HFONT font = (HFONT)pm.m_fontCaption.GetSafeHandle();
    return font != NULL ? font : (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
}

RECT MakeRect(LONG l, LONG t, LONG r, LONG b)
{
    RECT rc = {l, t, r, b};
    return rc;
}

} // namespace

// Bundles what the frame code needs for one activation state. The bitmap member points into
// m_skins, so the result must not outlive the manager or be kept across a change of its skins. The
// caption height is handed out unscaled; callers apply ScaleByDpi where they need device pixels.
CExtPaintManagerOffice2007_Impl::NcFrameSkin CExtPaintManagerOffice2007_Impl::NcFrameSkinOf(bool active)
{
    const Skin id = active ? eSkinFrameActive : eSkinFrameInactive;
    const int i = active ? 0 : 1;
    NcFrameSkin skin = {&m_skins[id], m_skinMetrics[id].m_rcMargins, m_nFrameCaptionHeight[i],
                        m_clrFrameCaptionText[i]};
    return skin;
}

bool CExtPaintManagerOffice2007_Impl::IsNcFrameSupported(const CWnd* window, LPARAM param)
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2003::IsNcFrameSupported(window, param);
    return window != NULL && window->GetSafeHwnd() != NULL;
}

// Shapes the window from the active skin whatever the activation state, so the outline does not
// change when focus moves. NULL means no special shape, which is the answer for a maximised
// top-level window and for a skin with no bitmap.
HRGN CExtPaintManagerOffice2007_Impl::GetNcFrameWindowRgn(const RECT& windowRect, CWnd* window, LPARAM param)
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2003::GetNcFrameWindowRgn(windowRect, window, param);
    if (IsTopLevelZoomed(window))
        return NULL;
    const NcFrameSkin skin = NcFrameSkinOf(true);
    if (skin.m_bitmap->IsEmpty())
        return NULL;
    RECT margins = skin.m_margins;
    // The caption belongs to the fixed upper part of the skin, so its height is added to the top
    // margin before the region is generated.
    margins.top += skin.m_captionHeight;
    return skin.m_bitmap->GenerateSkinFrameRgn(false, windowRect, NULL, margins, 0, 0);
}

int CExtPaintManagerOffice2007_Impl::GetNcFrameCaptionHeight(bool active, CWnd* window, LPARAM param)
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2003::GetNcFrameCaptionHeight(active, window, param);
    return ScaleByDpi(NcFrameSkinOf(active).m_captionHeight, 1);
}

// Either output pointer may be NULL. The two results differ only at the top: with a top margin of
// 4 and a scaled caption height of 25, borders gets 4 and ncArea gets 29. The active skin is used
// throughout so that the layout stays put when activation changes.
void CExtPaintManagerOffice2007_Impl::GetNcFrameMetrics(RECT* borders, RECT* ncArea, CWnd* window, LPARAM param)
{
    if (IsHighContrast())
    {
        CExtPaintManagerOffice2003::GetNcFrameMetrics(borders, ncArea, window, param);
        return;
    }
    const NcFrameSkin skin = NcFrameSkinOf(true);
    // Only a maximised top-level window loses its borders. A maximised child keeps the skin
    // margins, which is why the caption layout still adds borders.left and nc.right in its
    // maximised branches.
    RECT m = IsTopLevelZoomed(window) ? MakeRect(0, 0, 0, 0) : skin.m_margins;
    if (borders != NULL)
        *borders = m;
    if (ncArea != NULL)
    {
        *ncArea = m;
        ncArea->top += ScaleByDpi(skin.m_captionHeight, 1);
    }
}

// Answers in screen coordinates, or relative to the window's own top left corner when screenCoords
// is false. An empty rectangle means the area does not exist for this window, for example a sizing
// edge on a maximised window, or a hit code not handled in the switch.
RECT CExtPaintManagerOffice2007_Impl::GetNcFrameHitTestRect(UINT hitTest, bool screenCoords, bool resizableX,
                                                            bool resizableY, CExtCmdIcon* icon, CWnd* window,
                                                            const MINMAXINFO* minMax, LPARAM param)
{
    if (IsHighContrast() || window == NULL || window->GetSafeHwnd() == NULL)
        return CExtPaintManagerOffice2003::GetNcFrameHitTestRect(hitTest, screenCoords, resizableX, resizableY, icon,
                                                                 window, minMax, param);
    HWND hWnd = window->GetSafeHwnd();
    RECT b = {}, nc = {};
    GetNcFrameMetrics(&b, &nc, window, param);
    RECT w = {};
    ::GetWindowRect(hWnd, &w);
    if (!screenCoords)
        ::OffsetRect(&w, -w.left, -w.top);
    const DWORD style = StyleOf(window);
    const bool zoomed = IsZoomedWnd(window);
    // Without desktop composition the caption of a maximised top-level window is moved up by the
    // skin's top margin. PaintNcFrame tests the same condition when it moves the frame and the
    // text, so the two must be changed together.
    const int shiftUp = (!g_PaintManagerHolder.m_dwmApi.IsCompositionEnabled() && IsTopLevelZoomed(window))
                            ? NcFrameSkinOf(true).m_margins.top
                            : 0;

    // The caller's flags are questioned only when the window has a sizing border and at least one
    // flag is false. If both are true they are taken as given and no message is sent.
    if ((style & WS_THICKFRAME) != 0 && (!resizableX || !resizableY))
    {
        MINMAXINFO mmi = {};
        bool known = false;
        if (minMax != NULL)
        {
            mmi = *minMax;
            known = true;
        }
        else
        {
            MonitorInfoRec monitor;
            GetMonitorParmsForWnd(monitor, window);
            const LONG areaW = monitor.m_rcWorkArea.right - monitor.m_rcWorkArea.left,
                       areaH = monitor.m_rcWorkArea.bottom - monitor.m_rcWorkArea.top;
            // Start values for the query, so that fields the window does not fill in still hold
            // usable limits: the work area as the maximum and the system's minimum tracking size
            // as the minimum.
            mmi.ptMaxSize.x = mmi.ptMaxTrackSize.x = areaW;
            mmi.ptMaxSize.y = mmi.ptMaxTrackSize.y = areaH;
            mmi.ptMinTrackSize.x = ::GetSystemMetrics(SM_CXMINTRACK);
            mmi.ptMinTrackSize.y = ::GetSystemMetrics(SM_CYMINTRACK);
            // A window that handles the message (answers 0) keeps the caller's flags.
            known = ::SendMessage(hWnd, WM_GETMINMAXINFO, 0, (LPARAM)&mmi) != 0;
        }
        if (known)
        {
            // An axis can be resized only if its tracking limits leave room. A minimum and maximum
            // width both of 400 make the width fixed, while heights from 300 to 600 keep the
            // vertical edges active. This replaces both flags, including one the caller passed as
            // true.
            resizableX = mmi.ptMinTrackSize.x < mmi.ptMaxTrackSize.x;
            resizableY = mmi.ptMinTrackSize.y < mmi.ptMaxTrackSize.y;
        }
    }

    const bool both = resizableX && resizableY;
    // Insets that leave the corners to the corner codes. When an axis is fixed its inset is 0, so
    // the edges of the other axis run the full length of the window and leave no dead spot in the
    // corners.
    const LONG t = resizableY ? b.top : 0, bb = resizableY ? b.bottom : 0;
    const LONG l = resizableX ? b.left : 0, r = resizableX ? b.right : 0;
    RECT out = {};
    switch (hitTest)
    {
    case HTCAPTION:
        // The sizing strips are cut out of the caption only where they are active. The bottom
        // stays at nc.top in every case, so a fixed height makes the caption area taller rather
        // than moving it.
        out = MakeRect(w.left + (!zoomed && resizableX ? b.left : 0), w.top + (!zoomed && resizableY ? b.top : 0),
                       w.right - (!zoomed && resizableX ? b.right : 0), w.top + nc.top);
        ::OffsetRect(&out, 0, -shiftUp);
        break;
    case HTSYSMENU:
        if ((style & WS_SYSMENU) != 0)
        {
            int width = 0;
            // With no icon the width stays 0 and the rectangle is empty, so the system menu area
            // cannot be hit. An icon 16 wide gives 18 before scaling.
            if (icon != NULL && !icon->IsEmpty())
                width = ScaleByDpi(icon->GetSize().cx + 2, 1);
            const LONG x = w.left + l;
            out = MakeRect(x, w.top + t, x + width, w.top + nc.top);
            ::OffsetRect(&out, 0, -shiftUp);
            // The area was built from the left edge; in a right-to-left window the icon sits on
            // the other side, so it is mirrored within the window's width.
            if ((ExStyleOf(window) & WS_EX_LAYOUTRTL) != 0)
                MirrorInside(out, w.left, w.right);
        }
        break;
    case HTLEFT:
        if (!zoomed && resizableX)
            out = MakeRect(w.left, w.top + t, w.left + b.left, w.bottom - bb);
        break;
    case HTRIGHT:
        if (!zoomed && resizableX)
            out = MakeRect(w.right - b.right, w.top + t, w.right, w.bottom - bb);
        break;
    case HTTOP:
        if (!zoomed && resizableY)
            out = MakeRect(w.left + l, w.top, w.right - r, w.top + b.top);
        break;
    case HTTOPLEFT:
        if (!zoomed && both)
            out = MakeRect(w.left, w.top, w.left + b.left, w.top + b.top);
        break;
    case HTTOPRIGHT:
        if (!zoomed && both)
            out = MakeRect(w.right - b.right, w.top, w.right, w.top + b.top);
        break;
    case HTBOTTOM:
        if (!zoomed && resizableY)
            out = MakeRect(w.left + l, w.bottom - b.bottom, w.right - r, w.bottom);
        break;
    case HTBOTTOMLEFT:
        if (!zoomed && both)
            out = MakeRect(w.left, w.bottom - b.bottom, w.left + b.left, w.bottom);
        break;
    case HTBOTTOMRIGHT:
        if (!zoomed && both)
            out = MakeRect(w.right - b.right, w.bottom - b.bottom, w.right, w.bottom);
        break;
    default:
        break;
    }
    return out;
}

// Works out every position left to right in window coordinates, starting from the caption
// rectangle, and mirrors them all at the end for right-to-left windows. Any output pointer may be
// NULL, and elements the window lacks come back empty, which PaintNcFrame takes as a sign to skip
// them.
void CExtPaintManagerOffice2007_Impl::CalcNcFrameCaptionLayout(CExtCmdIcon* icon, const wchar_t* text, UINT textFlags,
                                                               RECT* iconRect, RECT* textRect, RECT* helpRect,
                                                               RECT* minimizeRect, RECT* maximizeRect, RECT* closeRect,
                                                               CWnd* window, const MINMAXINFO* minMax, LPARAM param)
{
    // The base runs first and its results stand in high contrast or without a window. Otherwise
    // the rectangles are overwritten below, except helpRect, which keeps the base's answer.
    CExtPaintManagerOffice2003::CalcNcFrameCaptionLayout(icon, text, textFlags, iconRect, textRect, helpRect,
                                                         minimizeRect, maximizeRect, closeRect, window, minMax, param);
    if (IsHighContrast() || window == NULL || window->GetSafeHwnd() == NULL)
        return;
    RECT iconR = {}, textR = {}, minR = {}, maxR = {}, closeR = {};
    RECT borders = {}, nc = {};
    GetNcFrameMetrics(&borders, &nc, window, param);
    const RECT c = GetNcFrameHitTestRect(HTCAPTION, false, true, true, icon, window, minMax, param);
    textR = c;
    const bool zoomed = IsZoomedWnd(window);
    const DWORD style = StyleOf(window);
    const NcFrameSkin skin = NcFrameSkinOf(true);

    if ((style & WS_SYSMENU) != 0)
    {
        const int bw = ScaleByDpi(skin.m_captionHeight - 2, 1), bh = ScaleByDpi(skin.m_captionHeight - 3, 1);
        // Buttons are laid out from the right edge inwards. With c.right at 300, a button width of
        // 23 and a window that is not maximised, close takes 276 to 299, maximise 253 to 276 and
        // minimise 230 to 253, so the text ends at 226.
        const LONG right = c.right - (zoomed ? nc.right : 1);
        closeR = MakeRect(right - bw, c.top, right, c.top + bh);
        if (zoomed)
            ::OffsetRect(&closeR, -2, 5);
        // Taken after the maximised offset, so each further button starts from the moved edge and
        // its own shift of -2 leaves a gap of 2 pixels. A missing maximise box lets the minimise
        // button take its place.
        LONG leftmost = closeR.left;
        if ((style & WS_MAXIMIZEBOX) != 0)
        {
            maxR = MakeRect(leftmost - bw, c.top, leftmost, c.top + bh);
            if (zoomed)
                ::OffsetRect(&maxR, -2, 5);
            leftmost = maxR.left;
        }
        if ((style & WS_MINIMIZEBOX) != 0)
        {
            minR = MakeRect(leftmost - bw, c.top, leftmost, c.top + bh);
            if (zoomed)
                ::OffsetRect(&minR, -2, 5);
            leftmost = minR.left;
        }
        textR.right = leftmost - 4;

        const CSize iconSize = icon != NULL && !icon->IsEmpty() ? icon->GetSize() : CSize(0, 0);
        if (iconSize.cx >= 1 && iconSize.cy >= 1)
        {
            const int iw = ScaleByDpi(iconSize.cx, 1), ih = ScaleByDpi(iconSize.cy, 1);
            const LONG x = c.left + (zoomed ? borders.left : 0);
            // Centres the icon in the caption: a caption 30 high and an icon 16 high put it 7
            // pixels below the top.
            const LONG y = c.top + ((c.bottom - c.top) - ih) / 2;
            iconR = MakeRect(x, y, x + iw, y + ih);
            if (zoomed)
                ::OffsetRect(&iconR, 4, 3);
            textR.left = iconR.right + 4;
        }
        else
        {
            textR.left += 4 + (zoomed ? borders.left : 0);
            if (zoomed)
            {
                textR.left += 4;
                textR.top += 3;
            }
        }
    }
    else
    {
        // Without a system menu there are no buttons and no icon, so the text gets the whole
        // caption less a gap of 4 at each end.
        textR.right -= 4;
        textR.left += 4 + (zoomed ? borders.left : 0);
        if (zoomed)
        {
            textR.top += 3 + skin.m_margins.top;
            textR.left += 4;
        }
    }

    // Must stay after all the placement above, which assumes left to right. The rectangles are
    // relative to the window, hence the span from 0 to its width.
    if ((ExStyleOf(window) & WS_EX_LAYOUTRTL) != 0)
    {
        RECT wr = {};
        ::GetWindowRect(window->GetSafeHwnd(), &wr);
        const LONG width = wr.right - wr.left;
        for (RECT* r : {&iconR, &textR, &minR, &maxR, &closeR})
            MirrorInside(*r, 0, width);
    }
    if (iconRect != NULL)
        *iconRect = iconR;
    if (textRect != NULL)
        *textRect = textR;
    if (minimizeRect != NULL)
        *minimizeRect = minR;
    if (maximizeRect != NULL)
        *maximizeRect = maxR;
    if (closeRect != NULL)
        *closeRect = closeR;
}

void CExtPaintManagerOffice2007_Impl::PaintNcFrame(CDC& dc, CExtCmdIcon* icon, const wchar_t* text, UINT textFlags,
                                                   const RECT& windowRect, const RECT& clientRect, const RECT& iconRect,
                                                   const RECT& textRect, const RECT& helpRect, const RECT& minimizeRect,
                                                   const RECT& maximizeRect, const RECT& closeRect, bool active,
                                                   bool enabled, bool maximized, int helpState, int minimizeState,
                                                   int maximizeState, int closeState, CWnd* window, LPARAM param)
{
    if (IsHighContrast())
    {
        CExtPaintManagerOffice2003::PaintNcFrame(
            dc, icon, text, textFlags, windowRect, clientRect, iconRect, textRect, helpRect, minimizeRect, maximizeRect,
            closeRect, active, enabled, maximized, helpState, minimizeState, maximizeState, closeState, window, param);
        return;
    }
    HDC hDC = dc.GetSafeHdc();
    if (hDC == NULL)
        return;
    // The stretch mode belongs to the caller's device context and is put back on the last line, so
    // a return added in between would have to restore it too.
    const int oldStretch = ::SetStretchBltMode(hDC, g_PaintManagerHolder.m_bOsNT ? HALFTONE : COLORONCOLOR);
    const NcFrameSkin skin = NcFrameSkinOf(active);
    const int caption = ScaleByDpi(skin.m_captionHeight, 1);

    RECT frame = windowRect, textR = textRect;
    if (IsTopLevelZoomed(window) && !g_PaintManagerHolder.m_dwmApi.IsCompositionEnabled())
    {
        // The borders of a maximised window lie outside the screen.
        frame.left -= skin.m_margins.left;
        frame.top -= skin.m_margins.top;
        frame.right += skin.m_margins.right;
        ::OffsetRect(&textR, 0, skin.m_margins.top);
    }
    const CSize bmpSize = skin.m_bitmap->GetSize();
    skin.m_bitmap->DrawSkinParts(hDC, frame, MakeRect(0, 0, bmpSize.cx, bmpSize.cy), skin.m_margins, caption,
                                 skin.m_captionHeight, true, true, SRCCOPY);

    if (icon != NULL && !icon->IsEmpty() && !::IsRectEmpty(&iconRect) && ::RectVisible(hDC, &iconRect))
    {
        const CSize want(iconRect.right - iconRect.left, iconRect.bottom - iconRect.top);
        const CSize have = icon->GetSize();
        if (have != want)
        {
            // Scaling is done on a local copy rather than on the caller's icon. If it fails, the
            // icon is painted unscaled at its own size from the same corner.
            CExtCmdIcon scaled(*icon);
            if (scaled.Scale(want) && !scaled.IsEmpty())
                scaled.Paint(this, hDC, iconRect.left, iconRect.top, want.cx, want.cy);
            else
                icon->Paint(this, hDC, iconRect.left, iconRect.top, have.cx, have.cy);
        }
        else
            icon->Paint(this, hDC, iconRect.left, iconRect.top, have.cx, have.cy);
    }

    // A text colour of COLORREF(-1) marks a look that draws no caption text at all.
    if (skin.m_textColor != COLORREF(-1) && text != NULL && text[0] != 0 && !::IsRectEmpty(&textR) &&
        ::RectVisible(hDC, &textR))
    {
        UINT flags = textFlags;
        // Swaps left and right alignment for right-to-left windows. DT_LEFT is 0, so left
        // alignment can only be recognised by DT_RIGHT being absent. Centred text is left
        // untouched and does not get DT_RTLREADING either.
        if ((ExStyleOf(window) & WS_EX_LAYOUTRTL) != 0 && (flags & DT_CENTER) == 0)
        {
            if ((flags & DT_RIGHT) != 0)
                flags &= ~DT_RIGHT;
            else
                flags |= DT_RIGHT;
            flags |= DT_RTLREADING;
        }
        HGDIOBJ oldFont = ::SelectObject(hDC, CaptionFont(*this));
        const int oldMode = ::SetBkMode(hDC, TRANSPARENT);
        const COLORREF oldColor = ::SetTextColor(hDC, skin.m_textColor);
        RECT r = textR;
        ::DrawTextW(hDC, text, -1, &r, flags | DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE);
        ::SetTextColor(hDC, oldColor);
        ::SetBkMode(hDC, oldMode);
        ::SelectObject(hDC, oldFont);
    }

    const bool iconic = window != NULL && window->GetSafeHwnd() != NULL && ::IsIconic(window->GetSafeHwnd());
    // The entries hold references to the caller's rectangles, so the array is good only for the
    // duration of this call.
    struct Button
    {
        const RECT& rect;
        int state;
        Skin glyph;
    } buttons[] = {
        {minimizeRect, minimizeState, iconic ? eSkinGlyphRestore : eSkinGlyphMinimize},
        {maximizeRect, maximizeState, maximized ? eSkinGlyphRestore : eSkinGlyphMaximize},
        {closeRect, closeState, eSkinGlyphClose},
    };
    const RECT backMargins = {3, 3, 3, 3};
    const RECT noMargins = {0, 0, 0, 0};
    const bool unscaled = g_PaintManagerHolder.m_nDpiX == 96;
    for (const Button& b : buttons)
    {
        if (::IsRectEmpty(&b.rect) || !::RectVisible(hDC, &b.rect))
            continue;
        // State 0 is disabled, 2 hovered and 3 pressed; any other value shows the normal row,
        // chosen by whether the frame is active. Hovered and pressed buttons get their background
        // first, so that the glyph is blended on top of it.
        int row = active ? kNcRowNormalActive : kNcRowNormalInactive;
        if (b.state == 2)
        {
            m_skins[eSkinCaptionButtonHover].AlphaBlendSkinParts(hDC, b.rect, backMargins, 2, true, false, 255);
            row = kNcRowHover;
        }
        else if (b.state == 3)
        {
            m_skins[eSkinCaptionButtonPressed].AlphaBlendSkinParts(hDC, b.rect, backMargins, 2, true, false, 255);
            row = kNcRowPressed;
        }
        else if (b.state == 0)
            row = kNcRowDisabled;
        // A glyph skin without a row for the state (the four-row skins have
        // no inactive row) shows its normal row rather than reading past its end.
        if (row >= m_skinMetrics[b.glyph].m_nFrames)
            row = kNcRowNormalActive;
        // One glyph row per state, the cell size from the skin's metrics.
        const SIZE cellSize = m_skinMetrics[b.glyph].m_sizeFrame;
        // Rows are stacked from the top of the glyph bitmap: with cells 13 high, row 2 covers 26
        // to 39.
        const RECT cell = MakeRect(0, row * cellSize.cy, cellSize.cx, (row + 1) * cellSize.cy);
        m_skins[b.glyph].AlphaBlendSkinPartsEx(hDC, b.rect, cell, noMargins, unscaled ? 1 : 2, true, false, 255);
    }
    ::SetStretchBltMode(hDC, oldStretch);
}
