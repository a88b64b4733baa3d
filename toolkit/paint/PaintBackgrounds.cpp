// Backgrounds: the frame-wide gradient behind bar areas, the bar-area walk
// that finds the container whose picture continues under a window, control
// and dock bar client areas, and plain client areas.
#include "PaintManager.h"

#include "PaintBarAreaWalk.h"
#include "PaintSubjectQueries.h"
#include "bars/ExtControlBar.h"

namespace
{

class NoSuchObjects : public CExtPaintSubjectQueries
{
};

NoSuchObjects g_noSuchObjects;
// Is never NULL: ExtSetPaintSubjectQueries turns NULL into the default object, so
// ExtPaintSubjectQueries can dereference it untested.
CExtPaintSubjectQueries* g_pQueries = &g_noSuchObjects;

bool IsChildWnd(HWND h)
{
    return (::GetWindowLong(h, GWL_STYLE) & WS_CHILD) != 0;
}

// A mirrored DC counts x from the right edge, so painters that care about left and right swap
// their colours and pieces when this holds.
bool IsRtlDc(CDC& dc)
{
    return (::GetLayout(dc.GetSafeHdc()) & LAYOUT_RTL) != 0;
}

bool Visible(CDC& dc, const RECT& r)
{
    return !::IsRectEmpty(&r) && ::RectVisible(dc.GetSafeHdc(), &r);
}

void Fill(CDC& dc, const RECT& r, COLORREF c)
{
    HBRUSH brush = ::CreateSolidBrush(c);
    ::FillRect(dc.GetSafeHdc(), &r, brush);
    ::DeleteObject(brush);
}

// The client rectangle of `window`, or its window rectangle moved to (0,0).
RECT TargetRect(HWND window, bool clientArea)
{
    RECT r = {};
    if (clientArea)
        ::GetClientRect(window, &r);
    else
    {
        ::GetWindowRect(window, &r);
        ::OffsetRect(&r, -r.left, -r.top);
    }
    return r;
}

// `container`'s client rectangle in `window`'s client or window coordinates.
// The toolkit bar a window is, or NULL.
CExtControlBar* ExtBarOf(const CWnd* w)
{
    // NULL in gives NULL out, so the helpers below accept a window that is missing or isn't a
    // toolkit bar and answer NULL or false for it.
    return DYNAMIC_DOWNCAST(CExtControlBar, const_cast<CWnd*>(w));
}

CWnd* DockBarOf(const CWnd* w)
{
    CExtControlBar* bar = ExtBarOf(w);
    return bar != NULL ? bar->m_pDockBar : NULL;
}

bool HasDockSite(const CWnd* w)
{
    CExtControlBar* bar = ExtBarOf(w);
    return bar != NULL && bar->m_pDockSite != NULL;
}

bool IsBarFloating(const CWnd* w)
{
    CExtControlBar* bar = ExtBarOf(w);
    return bar != NULL && bar->IsFloating();
}

bool IsBarDocked(const CWnd* w)
{
    CExtControlBar* bar = ExtBarOf(w);
    return bar != NULL && bar->IsDocked();
}

bool IsBarDockedHorizontally(const CWnd* w)
{
    CExtControlBar* bar = ExtBarOf(w);
    return bar != NULL && bar->IsDockedHorizontally();
}

bool IsBarDockedVertically(const CWnd* w)
{
    CExtControlBar* bar = ExtBarOf(w);
    return bar != NULL && bar->IsDockedVertically();
}

bool HasVisibleGripper(const CWnd* w)
{
    CExtControlBar* bar = ExtBarOf(w);
    return bar != NULL && bar->IsBarWithGripper();
}

// Tells where the container's client area lies as seen from the window, so a gradient laid over
// the whole container joins up in each window painted from it. With the container's client area at
// screen (100,50), 800 by 600, and the window's origin at (120,90), the result is
// (-20,-40,780,560); negative edges are normal.
RECT ContainerArea(HWND container, HWND window, bool clientArea)
{
    RECT r = {};
    ::GetClientRect(container, &r);
    ::MapWindowPoints(container, NULL, (POINT*)&r, 2);
    if (clientArea)
        ::MapWindowPoints(NULL, window, (POINT*)&r, 2);
    else
    {
        RECT w = {};
        ::GetWindowRect(window, &w);
        ::OffsetRect(&r, -w.left, -w.top);
    }
    return r;
}

} // namespace

// Climbs from the target to the first window whose background should show through. A frame or a
// window that isn't a child ends the climb with the kind at its default; a docked or floating tool
// bar above the target ends it earlier with its own kind. False means the parents ran out.
bool zvpaint::FindBarAreaContainer(HWND target, BarAreaContainer& out)
{
    for (HWND h = target; h != NULL; h = ::GetParent(h))
    {
        CWnd* w = CWnd::FromHandlePermanent(h);
        if (!IsChildWnd(h) || (w != NULL && w->IsKindOf(RUNTIME_CLASS(CFrameWnd))))
        {
            out.container = h;
            return true;
        }
        // The target itself is skipped, or a tool bar would be named as the container of its own
        // background.
        if (h == target || w == NULL || !IsKindOfClassNamed(w, "CExtToolControlBar") || DockBarOf(w) == NULL)
            continue;
        // Menu, panel and ribbon page bars are passed over, so their children take the background
        // that lies behind the bar.
        if (IsKindOfClassNamed(w, "CExtPanelControlBar") || IsKindOfClassNamed(w, "CExtMenuControlBar") ||
            zvpaint::IsRibbonPageBar(w))
            continue;
        if (HasDockSite(w))
        {
            out.container = h;
            out.bar = w;
            if (IsBarFloating(w))
                out.kind = BarAreaContainer::kFloatingToolBar;
            else
            {
                out.kind = BarAreaContainer::kDockedToolBar;
                // Set only for a docked bar; a floating one is painted the same way whatever its
                // orientation.
                out.horizontal = IsBarDockedHorizontally(w);
            }
            return true;
        }
    }
    return false;
}

RECT zvpaint::BarAreaRect(HWND container, HWND window, bool clientArea)
{
    return ContainerArea(container, window, clientArea);
}

CExtPaintSubjectQueries& ExtPaintSubjectQueries()
{
    return *g_pQueries;
}

// Returns the previous object so a caller can put it back later. Only the pointer is stored, so
// the object must outlive its use here.
CExtPaintSubjectQueries* ExtSetPaintSubjectQueries(CExtPaintSubjectQueries* queries)
{
    CExtPaintSubjectQueries* old = g_pQueries;
    g_pQueries = queries != NULL ? queries : &g_noSuchObjects;
    return old;
}

// ---------------------------------------------------------------------------
// Base

int CExtPaintManager::GetDCBitsPerPixel(CDC& dc)
{
    // A forced depth above 0 overrides the device, so the low-colour branches can be reached on
    // any display.
    if (g_PaintManagerHolder.m_nForcedDisplayBitsPerPixel > 0)
        return g_PaintManagerHolder.m_nForcedDisplayBitsPerPixel;
    return ::GetDeviceCaps(dc.GetSafeHdc(), BITSPIXEL);
}

bool CExtPaintManager::PaintFrameAreaBackground(bool clientArea, CDC& dc, const RECT& frameArea, const RECT& paintRect,
                                                LPARAM param)
{
    (void)clientArea, (void)paintRect, (void)param;
    Fill(dc, frameArea, GetColor(1000));
    return true;
}

bool CExtPaintManager::PaintClientAreaBackground(CDC& dc, CWnd* window, LPARAM param)
{
    (void)param;
    if (window == NULL || window->GetSafeHwnd() == NULL)
        return true;
    RECT r = {};
    ::GetClientRect(window->GetSafeHwnd(), &r);
    if (Visible(dc, r))
        Fill(dc, r, ::GetSysColor(COLOR_BTNFACE));
    return true;
}

void CExtPaintManager::PaintControlBarClientArea(CDC& dc, const RECT& rect, CObject* source, LPARAM param)
{
    if (!Visible(dc, rect))
        return;
    // Only a ribbon page bar tries the inherited picture here; other bars get the flat colour. If
    // that attempt reports false the fill below takes over.
    if (source != NULL && IsKindOfClassNamed(source, "CExtToolControlBar") &&
        zvpaint::IsRibbonPageBar(static_cast<CWnd*>(source)) && PaintInheritedBackground(true, dc, source, param))
        return;
    Fill(dc, rect, GetColor(1000));
}

void CExtPaintManager::PaintDockBarClientArea(CDC& dc, const RECT& rect, CObject* source, LPARAM param)
{
    if (!Visible(dc, rect) || PaintInheritedBackground(true, dc, source, param))
        return;
    Fill(dc, rect, GetColor(1000));
}

// ---------------------------------------------------------------------------
// Office 2003 (the live look takes these)

bool CExtPaintManagerOffice2003::IsInheritedBackgroundEnabled(CObject* source, LPARAM param)
{
    if (IsHighContrast())
        return CExtPaintManagerXP::IsInheritedBackgroundEnabled(source, param);
    // At 8 bits or less there are too few colours for a continued gradient, so the inherited
    // picture is switched off.
    return GetDisplayBitsPerPixel() > 8;
}

bool CExtPaintManagerOffice2003::PaintFrameAreaBackground(bool clientArea, CDC& dc, const RECT& frameArea,
                                                          const RECT& paintRect, LPARAM param)
{
    if (IsHighContrast())
        return CExtPaintManagerXP::PaintFrameAreaBackground(clientArea, dc, frameArea, paintRect, param);
    const COLORREF c1 = GetColor(3001), c0 = GetColor(3000);
    if (c0 == c1)
    {
        Fill(dc, frameArea, c0);
        return true;
    }
    // The gradient stops after 686 pixels; wider frames continue plain.
    const int kGradientWidth = 686;
    RECT gradient = frameArea, plain = frameArea;
    ::SetRectEmpty(&plain);
    const bool rtl = IsRtlDc(dc);
    // At a width of 1000 from x 0 the gradient takes 0 to 686 and the plain part 686 to 1000.
    // Exactly 686 also splits, but leaves the plain part empty.
    if (frameArea.right - frameArea.left > kGradientWidth - 1)
    {
        plain = frameArea;
        // Mirrored, the gradient sits at the right end with its colours swapped, so colour 3000
        // still meets the plain part.
        if (rtl)
        {
            gradient.left = frameArea.right - kGradientWidth;
            plain.right = gradient.left;
        }
        else
        {
            gradient.right = frameArea.left + kGradientWidth;
            plain.left = gradient.right;
        }
    }
    if (rtl)
        PaintGradientRect(dc, gradient, c0, c1, false, 64);
    else
        PaintGradientRect(dc, gradient, c1, c0, false, 64);
    // At 16 bits or less the plain part is dithered like the gradient's end, so no seam shows.
    if (!::IsRectEmpty(&plain) && GetDCBitsPerPixel(dc) <= 16)
        PaintGradientRect(dc, plain, c0, c0, false, 64);
    else if (!::IsRectEmpty(&plain))
        Fill(dc, plain, c0);
    return true;
}

// True means the caller needs no other background, even if nothing was visible; false leaves the
// painting to the caller. An inherited picture wins, then the floating-row hook, then the gradient
// of the container that FindBarAreaContainer names.
bool CExtPaintManagerOffice2003::PaintBarAreaBackground(bool clientArea, CDC& dc, CWnd* window, LPARAM param)
{
    if (IsHighContrast())
        return CExtPaintManagerXP::PaintBarAreaBackground(clientArea, dc, window, param);
    if (PaintInheritedBackground(clientArea, dc, window, param))
        return true;
    if (!IsInheritedBackgroundEnabled(window, 0))
        return false;
    HWND target = window != NULL ? window->GetSafeHwnd() : NULL;
    if (target == NULL)
        return false;
    zvpaint::BarAreaContainer found;
    if (!zvpaint::FindBarAreaContainer(target, found))
        return false;
    const HWND container = found.container;
    const bool horizontal = found.horizontal;
    CExtPaintSubjectQueries& q = ExtPaintSubjectQueries();
    if (q.PaintFloatingToolBarRows(dc, window, clientArea))
        return true;
    // The whole container is painted in the target's coordinates, not just the target, so the
    // gradient's phase matches what the container and its other children show.
    const RECT area = ContainerArea(container, target, clientArea);
    if (!Visible(dc, area))
        return true;
    switch (found.kind)
    {
    case zvpaint::BarAreaContainer::kFloatingToolBar:
    {
        // First colour at the bottom: colour 3000 shows at the top.
        COLORREF top = GetColor(3000), bottom = GetColor(3001);
        if (IsRtlDc(dc))
            std::swap(top, bottom);
        PaintGradientRect(dc, area, bottom, top, true, 256);
        break;
    }
    case zvpaint::BarAreaContainer::kDockedToolBar:
        // Without scheme colours, 3015 lies at the top of a horizontal bar and at the left of a
        // vertical one. The arguments trade places because a vertical gradient takes its bottom
        // colour first.
        if (UseThemeSchemeColors())
            PaintGradientRect2(dc, area, GetColor(3039), GetColor(3040), GetColor(3041), horizontal, 5, 11, 256);
        else if (horizontal)
            PaintGradientRect(dc, area, GetColor(3017), GetColor(3015), true, 256);
        else
            PaintGradientRect(dc, area, GetColor(3015), GetColor(3017), false, 256);
        break;
    // Reached when the climb ended at a frame or a window that isn't a child, which shares the
    // frame gradient.
    default:
        PaintFrameAreaBackground(clientArea, dc, area, TargetRect(target, true), 0);
        break;
    }
    return true;
}

void CExtPaintManagerOffice2003::PaintDockBarClientArea(CDC& dc, const RECT& rect, CObject* source, LPARAM param)
{
    if (!Visible(dc, rect))
        return;
    // The frame gradient is for outer dock bars on deeper displays; the rest, NULL included, takes
    // the parent look.
    if (IsHighContrast() || source == NULL || !IsKindOfClassNamed(source, "CExtDockOuterBar") ||
        GetDisplayBitsPerPixel() <= 8)
    {
        CExtPaintManagerXP::PaintDockBarClientArea(dc, rect, source, param);
        return;
    }
    CWnd* dockBar = static_cast<CWnd*>(source);
    CFrameWnd* frame = dockBar->GetParentFrame();
    if (dockBar->GetSafeHwnd() == NULL || frame == NULL || frame->GetSafeHwnd() == NULL)
        return;
    const RECT frameArea = ContainerArea(frame->GetSafeHwnd(), dockBar->GetSafeHwnd(), true);
    if (!Visible(dc, frameArea))
        return;
    if (!PaintInheritedBackground(true, dc, source, param))
        PaintFrameAreaBackground(true, dc, frameArea, rect, 0);
}

// Decides first whether the bar gets the tool bar look. If so, the area background goes down and,
// for a bar in a dock bar that is no menu or panel bar, a rounded gradient band on top. Otherwise
// the bar shows an inherited background or the parent look.
void CExtPaintManagerOffice2003::PaintControlBarClientArea(CDC& dc, const RECT& rect, CObject* source, LPARAM param)
{
    if (!Visible(dc, rect))
        return;
    if (IsHighContrast())
    {
        CExtPaintManagerXP::PaintControlBarClientArea(dc, rect, source, param);
        return;
    }
    // Stays NULL for anything but a tool bar, and toolBarLook is set only where it isn't NULL, so
    // the branch below can use bar freely.
    CWnd* bar = source != NULL && IsKindOfClassNamed(source, "CExtToolControlBar") ? static_cast<CWnd*>(source) : NULL;
    bool toolBarLook = false;
    HWND frame = NULL;
    if (bar != NULL && bar->GetSafeHwnd() != NULL)
    {
        const bool menuOrPanel =
            IsKindOfClassNamed(bar, "CExtMenuControlBar") || IsKindOfClassNamed(bar, "CExtPanelControlBar");
        CWnd* dockBar = DockBarOf(bar);
        if (menuOrPanel)
            toolBarLook = true;
        else if (dockBar == NULL)
        {
            // A popup has an owner, a child has none and falls back to its parent. From there the
            // search wants a frame: the window itself, or the parent frame if it is a child.
            HWND owner = ::GetWindow(bar->GetSafeHwnd(), GW_OWNER);
            if (owner == NULL)
                owner = ::GetParent(bar->GetSafeHwnd());
            if (owner != NULL)
            {
                CWnd* ow = CWnd::FromHandlePermanent(owner);
                if (ow != NULL && ow->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
                    frame = owner;
                else if (IsChildWnd(owner))
                {
                    CWnd* o = CWnd::FromHandle(owner);
                    CFrameWnd* f = o->GetParentFrame();
                    frame = f != NULL ? f->GetSafeHwnd() : NULL;
                }
            }
            CWnd* fw = frame != NULL ? CWnd::FromHandlePermanent(frame) : NULL;
            HWND top = frame != NULL ? ::GetDlgItem(frame, 59419) : NULL;
            CWnd* topBar = top != NULL ? CWnd::FromHandlePermanent(top) : NULL;
            // An undocked bar gets the look when no owner or frame was found, when it floats in a
            // mini dock frame, or when the frame's item 59419 is an outer dock bar. Otherwise it
            // blends in through the inherited path.
            if (owner == NULL || frame == NULL || (fw != NULL && IsKindOfClassNamed(fw, "CExtMiniDockFrameWnd")) ||
                (topBar != NULL && IsKindOfClassNamed(topBar, "CExtDockOuterBar")))
                toolBarLook = true;
        }
        else if (zvpaint::IsRibbonPageBar(bar))
            toolBarLook = false;
        else if (!IsBarFloating(bar) && HasDockSite(bar))
            toolBarLook = true;
    }
    if (toolBarLook && GetDisplayBitsPerPixel() > 8)
    {
        HWND hb = bar->GetSafeHwnd();
        if (frame == NULL)
        {
            if (DockBarOf(bar) == NULL)
                frame = ::GetParent(hb);
            else
            {
                CFrameWnd* f = bar->GetParentFrame();
                frame = f != NULL ? f->GetSafeHwnd() : NULL;
            }
        }
        if (frame == NULL)
            return;
        const RECT frameArea = ContainerArea(frame, hb, true);
        if (!Visible(dc, frameArea))
            return;
        // Anything not docked vertically counts as horizontal, floating bars too.
        const bool horizontal = !(IsBarDocked(bar) && IsBarDockedVertically(bar));
        // Comes first because the band drawn later has rounded corners, and this background must
        // show in them.
        PaintBarAreaBackground(true, dc, bar, 0);
        if (IsKindOfClassNamed(bar, "CExtMenuControlBar") || IsKindOfClassNamed(bar, "CExtPanelControlBar") ||
            DockBarOf(bar) == NULL)
            return;
        // The band is the whole window in client coordinates, so with a 2-pixel border it starts
        // at (-2,-2). The gradient then runs over the full bar instead of starting anew at the
        // client edge.
        RECT band = {};
        ::GetWindowRect(hb, &band);
        ::MapWindowPoints(NULL, hb, (POINT*)&band, 2);
        SIZE corner = {4, 4};
        if (g_PaintManagerHolder.m_bOsWin9x)
        {
            if (corner.cx >= 1 && corner.cx <= 4)
                corner.cx += 3;
            if (corner.cy >= 1 && corner.cy <= 4)
                corner.cy += 3;
        }
        const int w = rect.right - rect.left, h = rect.bottom - rect.top;
        HRGN clip = NULL;
        if (corner.cx > 0 && corner.cy > 0 && IsBarDocked(bar))
        {
            // The added strip squares off the corners at the gripper's end, left or top, and only
            // the far end stays rounded. On a horizontal bar 200 by 26 it is (0,0,6,25).
            if (HasVisibleGripper(bar))
            {
                clip = ::CreateRoundRectRgn(0, 0, w, h, corner.cx, corner.cy);
                HRGN strip = horizontal ? ::CreateRectRgn(0, 0, corner.cx + 2, h - 1)
                                        : ::CreateRectRgn(0, 0, w - 1, corner.cy + 2);
                ::CombineRgn(clip, clip, strip, RGN_OR);
                ::DeleteObject(strip);
            }
            else
                clip = ::CreateRoundRectRgn(0, 0, w - 1, h - 1, corner.cx, corner.cy);
        }
        // Selecting copies the region, so the handle remains ours and is deleted after the band is
        // drawn.
        if (clip != NULL)
            ::SelectClipRgn(dc.GetSafeHdc(), clip);
        // The gradient runs across the bar: top to bottom on a horizontal bar.
        PaintBarGradient(dc, band, horizontal, source, param, COLORREF(-1), COLORREF(-1));
        if (clip != NULL)
        {
            ::SelectClipRgn(dc.GetSafeHdc(), NULL);
            ::DeleteObject(clip);
        }
        return;
    }
    // The inherited path.
    CWnd* wnd = source != NULL && source->IsKindOf(RUNTIME_CLASS(CWnd)) ? static_cast<CWnd*>(source) : NULL;
    if (wnd != NULL && IsInheritedBackgroundEnabled(source, param) && PaintBarAreaBackground(true, dc, wnd, 0))
        return;
    CExtPaintManagerXP::PaintControlBarClientArea(dc, rect, source, param);
}

// ---------------------------------------------------------------------------
// Office 2007

bool CExtPaintManagerOffice2007_Impl::PaintFrameAreaBackground(bool clientArea, CDC& dc, const RECT& frameArea,
                                                               const RECT& paintRect, LPARAM param)
{
    if (IsHighContrast())
        return CExtPaintManager::PaintFrameAreaBackground(clientArea, dc, frameArea, paintRect, param);
    const NcFrameSkin skin = NcFrameSkinOf(true);
    // With a frame skin, the workspace is filled from the skin's middle; a missing bitmap or a
    // failed draw ends in the Office 2003 gradient.
    if (m_bFrameWorkspace && !skin.m_bitmap->IsEmpty())
    {
        HDC hDC = dc.GetSafeHdc();
        // The stretch mode belongs to the caller's DC, so the old one is kept and put back whether
        // or not drawing worked.
        const int oldMode = ::SetStretchBltMode(hDC, g_PaintManagerHolder.m_bOsNT ? HALFTONE : COLORONCOLOR);
        const CSize size = skin.m_bitmap->GetSize();
        // Source rectangle inside the bitmap, below the caption and within the borders: 100 by 80
        // with margins of 5 and a caption of 20 gives (5,25,95,75).
        const RECT middle = {skin.m_margins.left, skin.m_margins.top + skin.m_captionHeight,
                             size.cx - skin.m_margins.right, size.cy - skin.m_margins.bottom};
        const RECT none = {0, 0, 0, 0};
        bool drawn = false;
        if (g_PaintManagerHolder.m_bOsWin2000Later)
            drawn = skin.m_bitmap->DrawRects(hDC, frameArea, middle, SRCCOPY) != (int)GDI_ERROR;
        else
            drawn = skin.m_bitmap->DrawSkinPartsEx(hDC, frameArea, middle, none, 2, true, true, SRCCOPY);
        ::SetStretchBltMode(hDC, oldMode);
        if (drawn)
            return true;
    }
    return CExtPaintManagerOffice2003::PaintFrameAreaBackground(clientArea, dc, frameArea, paintRect, param);
}

bool CExtPaintManagerOffice2007_Impl::PaintClientAreaBackground(CDC& dc, CWnd* window, LPARAM param)
{
    // All three colours and the bitmap must be present, as COLORREF(-1) marks an unset colour; a
    // partial set uses the plain look.
    const bool themed = !IsHighContrast() && !m_skins[eSkinClientArea].IsEmpty() &&
                        m_clrClientAreaGradient[0] != COLORREF(-1) && m_clrClientAreaGradient[1] != COLORREF(-1) &&
                        m_clrClientAreaGradient[2] != COLORREF(-1);
    if (!themed || window == NULL || window->GetSafeHwnd() == NULL)
        return CExtPaintManagerOffice2003::PaintClientAreaBackground(dc, window, param);
    RECT area = {};
    ::GetClientRect(window->GetSafeHwnd(), &area);
    if (!Visible(dc, area))
        return true;
    HDC hDC = dc.GetSafeHdc();
    const CSize size = m_skins[eSkinClientArea].GetSize();
    if (m_bClientAreaBitmapOnTop)
    {
        // The band has the bitmap's own height, so it isn't stretched vertically. If the window is
        // shorter, no rest remains and the gradient is skipped.
        const RECT band = {area.left, area.top, area.right, area.top + size.cy};
        // The left part keeps its size; the last 8 columns stretch over the rest.
        const RECT margins = {size.cx - 8, 0, 0, 0};
        m_skins[eSkinClientArea].DrawSkinPartsRect(hDC, band, margins, 2, true, false, SRCCOPY);
        if (band.bottom < area.bottom)
        {
            const RECT rest = {area.left, band.bottom, area.right, area.bottom};
            PaintGradientRect2(dc, rest, m_clrClientAreaGradient[0], m_clrClientAreaGradient[1],
                               m_clrClientAreaGradient[2], true, 2, 3, 256);
        }
    }
    else
    {
        // Gradient first: the bitmap is drawn over it and would be covered in the other order.
        PaintGradientRect2(dc, area, m_clrClientAreaGradient[0], m_clrClientAreaGradient[1], m_clrClientAreaGradient[2],
                           true, 2, 3, 256);
        const RECT none = {0, 0, 0, 0};
        m_skins[eSkinClientArea].DrawSkinPartsRect(hDC, area, none, 5, true, false, SRCCOPY);
    }
    return true;
}
