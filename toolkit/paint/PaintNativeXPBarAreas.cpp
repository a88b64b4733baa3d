// The native look's bar areas: the rebar background behind docked tool bars
// and their dock bars, the frames of docked and floating bars in window
// parts, and the gripper caption in system colours; the base bodies with
// styles off.
#include "PaintNativeXPDraw.h"

#include "PaintBarAreaWalk.h"
#include "PaintSubjectQueries.h"
#include "bars/ExtControlBar.h"

using namespace zvnative;

namespace
{

const int kRebarShadowColor = 3806;

CExtControlBar* BarOf(CObject* source)
{
    return source != NULL ? DYNAMIC_DOWNCAST(CExtControlBar, source) : NULL;
}

bool IsRibbonPageToolBar(CObject* source)
{
    return source != NULL && IsKindOfClassNamed(source, "CExtToolControlBar") &&
           zvpaint::IsRibbonPageBar(static_cast<CWnd*>(source));
}

// The dock bar a docked, fixed bar sits in, when it has a window; else NULL.
CWnd* RebarDockBar(CExtControlBar* bar)
{
    if (bar == NULL || bar->IsFloating() || !bar->IsFixedDockStyle())
        return NULL;
    CWnd* dock = bar->m_pDockBar;
    return dock != NULL && dock->GetSafeHwnd() != NULL ? dock : NULL;
}

// `other`'s window rectangle in `wnd`'s client or window coordinates.
RECT WindowRectIn(CWnd* other, CWnd* wnd, bool clientArea)
{
    RECT r = {};
    ::GetWindowRect(other->GetSafeHwnd(), &r);
    if (clientArea)
        ::MapWindowPoints(NULL, wnd->GetSafeHwnd(), (POINT*)&r, 2);
    else
    {
        // Window coordinates start at the top-left corner of wnd, frame included: a dock bar at
        // 100, 50 seen from a bar at 110, 52 starts at -10, -2.
        RECT w = {};
        ::GetWindowRect(wnd->GetSafeHwnd(), &w);
        ::OffsetRect(&r, -w.left, -w.top);
    }
    return r;
}

void FillFace(CDC& dc, const RECT& r)
{
    zvpaint::FillColor(dc, r, ::GetSysColor(COLOR_BTNFACE));
}

// The rebar behind a docked fixed bar, over its dock bar; false when it is not one or the part fails.
bool PaintRebarBehind(CDC& dc, CExtControlBar* bar, CWnd* wnd, bool clientArea)
{
    CWnd* dock = RebarDockBar(bar);
    // The part is laid out over the whole dock bar in this window's coordinates and the DC shows
    // only its own slice, so the background runs on from one bar to the next. wnd is used only
    // once a dock bar is found, so it may be NULL when bar is.
    return dock != NULL && DrawPart(dc, wnd, L"REBAR", 0, 0, WindowRectIn(dock, wnd, clientArea));
}

} // namespace

bool CExtPaintManagerNativeXP::IsInheritedBackgroundEnabled(CObject* source, LPARAM param)
{
    (void)source, (void)param;
    return true;
}

bool CExtPaintManagerNativeXP::PaintBarAreaBackground(bool clientArea, CDC& dc, CWnd* window, LPARAM param)
{
    if (!StylesOn())
        return CExtPaintManager::PaintBarAreaBackground(clientArea, dc, window, param);
    if (PaintInheritedBackground(clientArea, dc, window, param))
        return true;
    if (!IsInheritedBackgroundEnabled(window, 0))
        return false;
    const HWND target = HandleOf(window);
    zvpaint::BarAreaContainer found;
    // False leaves the background to the caller: the window has no handle, or no bar area
    // container was found for it.
    if (target == NULL || !zvpaint::FindBarAreaContainer(target, found))
        return false;
    if (ExtPaintSubjectQueries().PaintFloatingToolBarRows(dc, window, clientArea))
        return true;
    const RECT area = zvpaint::BarAreaRect(found.container, target, clientArea);
    // An empty or clipped-out area counts as painted, so the caller gets true though nothing is
    // drawn.
    if (::IsRectEmpty(&area) || !dc.RectVisible(&area))
        return true;
    const bool docked = found.kind == zvpaint::BarAreaContainer::kDockedToolBar;
    // Only a docked tool bar gets the rebar. Other containers, and a docked bar whose part cannot
    // be drawn, get the plain face colour over area.
    if (!docked || !PaintRebarBehind(dc, BarOf(found.bar), window, clientArea))
        FillFace(dc, area);
    return true;
}

void CExtPaintManagerNativeXP::PaintControlBarClientArea(CDC& dc, const RECT& rect, CObject* source, LPARAM param)
{
    if (!StylesOn())
    {
        CExtPaintManager::PaintControlBarClientArea(dc, rect, source, param);
        return;
    }
    if (::IsRectEmpty(&rect) || !dc.RectVisible(&rect))
        return;
    if (IsRibbonPageToolBar(source) && PaintInheritedBackground(true, dc, source, param))
        return;
    CExtControlBar* bar = BarOf(source);
    // A source that is no CExtControlBar leaves bar NULL; PaintRebarBehind then returns false and
    // the face colour fills the rectangle.
    if (!PaintRebarBehind(dc, bar, bar, true))
        FillFace(dc, rect);
}

void CExtPaintManagerNativeXP::PaintDockingFrame(CDC& dc, DockFramePaintRec& rec)
{
    CExtControlBar* bar = BarOf(rec.source);
    // This test stands before the one for styles, so a ribbon page tool bar with a dock bar gets
    // no frame in either mode.
    if (IsRibbonPageToolBar(rec.source) && bar->m_pDockBar != NULL)
        return;
    if (!StylesOn())
    {
        CExtPaintManager::PaintDockingFrame(dc, rec);
        return;
    }
    const CRect w(rec.windowRect), c(rec.clientRect);
    if (w.IsRectEmpty())
        return;
    // The clip is reduced to the ring between the window and client rectangles, so the fill and
    // the parts below leave the client area alone. RestoreDC at the end brings the caller's clip
    // back.
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(&w);
    dc.ExcludeClipRect(&c);
    FillFace(dc, w);
    CWnd* dock = !rec.floating && !rec.resizableBar ? RebarDockBar(bar) : NULL;
    if (dock != NULL)
    {
        CExtUxTheme& ux = g_PaintManagerHolder.m_themeApi;
        if (ux.OpenThemeData(HandleOf(bar), L"REBAR") != NULL)
        {
            const RECT behind = WindowRectIn(dock, bar, false);
            ux.DrawThemeBackground(dc.GetSafeHdc(), 0, 0, &behind, &behind);
            // The system shadow colour is set beforehand because the result of GetThemeColor is
            // not checked.
            COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
            ux.GetThemeColor(0, 0, kRebarShadowColor, &shadow);
            ux.CloseThemeData();
            dc.Draw3dRect(&w, ::GetSysColor(COLOR_BTNHIGHLIGHT), shadow);
        }
    }
    else if (rec.floating)
    {
        // A floating bar always shows the active frame.
        rec.barActive = true;
        // The caption and bottom parts take the full width, corners included, and the side parts
        // only the client's height. For a window of 200 by 100 with the client at 3, 20, 197, 97,
        // the left part is 0, 20, 3, 97 and the caption 0, 0, 200, 20.
        CWnd* wnd = WindowOf(rec.source);
        DrawPart(dc, wnd, L"WINDOW", WP_SMALLFRAMELEFT, FS_ACTIVE, CRect(w.left, c.top, c.left, c.bottom));
        DrawPart(dc, wnd, L"WINDOW", WP_SMALLFRAMERIGHT, FS_ACTIVE, CRect(c.right, c.top, w.right, c.bottom));
        DrawPart(dc, wnd, L"WINDOW", WP_SMALLCAPTION, 1, CRect(w.left, w.top, w.right, c.top));
        DrawPart(dc, wnd, L"WINDOW", WP_SMALLFRAMEBOTTOM, FS_ACTIVE, CRect(w.left, c.bottom, w.right, w.bottom));
    }
    dc.RestoreDC(saved);
}

// The caption of a panel or floating bar: system caption colours, and no fill
// behind a floating caption, which sits on the window caption part.
void zvnative::PaintGripperCaption(CExtPaintManagerNativeXP& pm, CDC& dc, CExtPaintManager::GripperPaintRec& rec)
{
    CRect g(rec.gripperRect);
    if (!rec.floating)
        g.DeflateRect(1, 1);
    const bool active = rec.barActive || rec.floating;
    if (rec.flashing)
        dc.FillSolidRect(&g, rec.flashBkColor);
    else if (!rec.floating && !rec.noBackground)
    {
        const COLORREF first = ::GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        const COLORREF second = ::GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
        // At 8 bits per pixel or fewer, the first colour alone replaces the gradient. Right to
        // left swaps the two ends only for a caption that is not at the side.
        if (CExtPaintManager::GetDCBitsPerPixel(dc) <= 8)
            dc.FillSolidRect(&g, first);
        else if (rec.sideCaption)
            pm.PaintGradientRect(dc, g, first, second, true, 256);
        else
            pm.PaintGradientRect(dc, g, rec.rightToLeft ? second : first, rec.rightToLeft ? first : second, false, 256);
    }
    // Only a docked resizable panel gets the regular caption font; floating bars and fixed ones
    // get the bold one.
    const bool floatingFont = !rec.resizableBar || rec.floating;
    pm.PaintGripperCaptionText(dc, rec, ::GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT),
                               floatingFont ? pm.m_fontCaptionBold : pm.m_fontCaption,
                               floatingFont ? pm.m_fontCaptionBoldVertBottom : pm.m_fontCaptionVertBottom);
}
