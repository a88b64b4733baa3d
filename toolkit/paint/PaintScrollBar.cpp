// The scroll bar's paint record (layout, hit testing, skinned, zoom-slider
// and classic painting), the scroll-bar skins and their loading, and the
// theme answers that choose a skin and the zoom slider's metrics.
#include "PaintManager.h"

#include <algorithm>

#include "PaintPartsDraw.h"
#include "PaintSubjectQueries.h"
#include "scroll/ExtScrollBar.h"
#include "ResourceManager.h"

using namespace zvpaint;

namespace
{

// Stands for an area that does not exist. Empty() is true for it, so hit testing and painting pass
// over such an area without a flag of its own.
const RECT kNoRect = {0, 0, 0, 0};
// The installed look, the one whose scroll-bar skins are loaded here.
const UINT kLunaBlueThemeId = 29909;

// A reversed rectangle counts as empty too, which matters where margins larger than the area have
// been taken off it.
bool Empty(const RECT& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

int Length(const RECT& r, bool horizontal)
{
    return horizontal ? r.right - r.left : r.bottom - r.top;
}

// Insets `r` by the chosen sides of `m`.
RECT Inset(const RECT& r, const RECT& m, bool left, bool top, bool right, bool bottom)
{
    RECT out = r;
    if (left)
        out.left += m.left;
    if (top)
        out.top += m.top;
    if (right)
        out.right -= m.right;
    if (bottom)
        out.bottom -= m.bottom;
    return out;
}

// MulDiv in 64 bits (page sizes are unsigned), rounded like MulDiv.
int MulDiv64(long long a, long long b, long long c)
{
    if (c == 0)
        return 0;
    const long long p = a * b;
    // Adding half the divisor rounds halves away from zero, given a positive `c`: 7 * 5 / 2 gives
    // (35 + 1) / 2 = 18, and -35 / 2 gives -18. The callers pass a range that they have found to
    // be above 0.
    return (int)((p >= 0 ? p + c / 2 : p - c / 2) / c);
}

bool LoadArt(CExtBitmap& bitmap, UINT id)
{
    // An id of 0 counts as no image and never reaches the resource manager.
    if (id == 0 || !g_ResourceManagerHolder->LoadBitmap(bitmap, id))
        return false;
    bitmap.SetPreMultiplied(true);
    return true;
}

// Row `row` of `source`, each row `height` pixels high.
void CutRow(CExtBitmap& target, const CExtBitmap& source, int row, int height)
{
    const CSize size = source.GetSize();
    const RECT part = {0, row * height, size.cx, (row + 1) * height};
    // A row that is not wholly inside the image empties the target, so no old picture is left in
    // it. With 45 pixels and rows of 15, row 2 ends at 45 and is cut, while row 3 would end at 60
    // and is refused.
    if (source.IsEmpty() || height <= 0 || part.bottom > size.cy)
        return target.Empty();
    target.FromBitmapPart(source, &part);
}

// Loads an image and turns it by 270 degrees when asked.
void LoadTurned(CExtBitmap& target, UINT id, bool rotate)
{
    // The image is loaded into a local bitmap first, since the turn reads from one bitmap and
    // writes to another. If loading fails the target is emptied.
    CExtBitmap loaded;
    if (!LoadArt(loaded, id))
        return target.Empty();
    if (!rotate)
    {
        target.AssignFromOther(loaded);
        return;
    }
    const CSize size = loaded.GetSize();
    target.CreateRotated(loaded, 270, 1, size.cx, size.cy, false, false);
}

// Turns the thumb image to suit the side where the slider is docked. The top side and unknown ids
// give 0, which LoadZoomSkin takes as no turn needed.
int ZoomAngle(UINT dockBarId)
{
    switch (dockBarId)
    {
    case AFX_IDW_DOCKBAR_BOTTOM:
        return 180;
    case AFX_IDW_DOCKBAR_LEFT:
        return 270;
    case AFX_IDW_DOCKBAR_RIGHT:
        return 90;
    default:
        return 0;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// PAINTSCROLLBARDATA: reading and layout

CExtPaintManager::PAINTSCROLLBARDATA::PAINTSCROLLBARDATA(CExtScrollBar* bar, bool pressed, int tracked, int selector)
    : horizontal(false), enabled(false), trackedPressed(pressed), lightSkin(true), trackedPart(tracked),
      barRect(kNoRect), pageBeforeRect(kNoRect), pageAfterRect(kNoRect), firstButtonRect(kNoRect),
      secondButtonRect(kNoRect), thumbRect(kNoRect), trackRect(kNoRect), scrollBar(bar), skinSelector(selector),
      scrollInfo()
{
    // Leaving here or at the next test keeps the empty rectangles of the initialiser list, with
    // which HitTest finds nothing.
    if (bar == NULL)
        return;
    const int type = bar->GetBarAlignment();
    CWnd* wnd = bar;
    if (type < 0 || type > 3 || wnd == NULL || wnd->GetSafeHwnd() == NULL)
        return;
    // Alignments 0 and 1 are the horizontal ones, 2 and 3 the vertical ones.
    horizontal = type <= 1;
    ::GetClientRect(wnd->GetSafeHwnd(), &barRect);
    enabled = ::IsWindowEnabled(wnd->GetSafeHwnd()) != FALSE;
    SCROLLINFO raw = {};
    raw.cbSize = sizeof(raw);
    if (enabled)
    {
        raw.fMask = SIF_ALL;
        // If the full query fails, range and position are read one by one. There is then no page
        // size, which Layout meets with a thumb as long as a button, and the track position is
        // taken to be the plain position.
        if (!::GetScrollInfo(wnd->GetSafeHwnd(), SB_CTL, &raw))
        {
            ::GetScrollRange(wnd->GetSafeHwnd(), SB_CTL, &raw.nMin, &raw.nMax);
            raw.nPage = 0;
            raw.nPos = raw.nTrackPos = ::GetScrollPos(wnd->GetSafeHwnd(), SB_CTL);
        }
    }
    // A `fixedThumb` of -1 asks Layout to work the thumb out from the page size. A value of 0 or
    // more is used as the length itself.
    int button = 0, minThumb = 0, fixedThumb = -1;
    bar->GetAxisMetrics(horizontal, button, minThumb);
    if (IsZoomBar())
    {
        CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
        SCROLLBARSKINDATA* skin = pm->GetScrollBarSkinData(horizontal, wnd, 0, false);
        if (skin != NULL)
        {
            // State 2 of parts 1 and 3 holds the images of the first button and the thumb. The
            // slider takes its lengths from them, so button and thumb areas suit the art that
            // PaintSkinned draws.
            const CSize b = skin->GetPart(2, 1).GetSize(), t = skin->GetPart(2, 3).GetSize();
            const int axis = horizontal ? 0 : 1;
            button = pm->ScaleByDpi(horizontal ? b.cx : b.cy, axis);
            minThumb = horizontal ? t.cx : t.cy;
            fixedThumb = pm->ScaleByDpi(minThumb, axis);
        }
        else
            fixedThumb = minThumb;
    }
    Layout(raw, button, fixedThumb, minThumb);
}

CExtPaintManager::PAINTSCROLLBARDATA::~PAINTSCROLLBARDATA() {}

// Works from the scroll values to rectangles: normalise the range, choose a thumb length, cut the
// buttons off both ends, place the thumb, then settle overlapping buttons. All areas are reset
// first, so whatever a later step does not reach stays empty.
void CExtPaintManager::PAINTSCROLLBARDATA::Layout(const SCROLLINFO& raw, int buttonSize, int fixedThumb, int minThumb)
{
    scrollInfo = raw;
    scrollInfo.cbSize = sizeof(scrollInfo);
    pageBeforeRect = pageAfterRect = firstButtonRect = secondButtonRect = thumbRect = trackRect = kNoRect;
    // Work on a copy that starts at 0; a disabled bar has no range at all.
    long long max = 0, pos = 0, track = 0, page = 0;
    if (enabled)
    {
        // The subtraction is done in 64 bits because a range from a large negative to a large
        // positive value does not fit an int.
        max = (long long)raw.nMax - raw.nMin;
        pos = (long long)raw.nPos - raw.nMin;
        track = (long long)raw.nTrackPos - raw.nMin;
        page = raw.nPage;
    }
    // A page equal to the range, say 10 of 0..10, would fail the max > page test below and get
    // just the minimum thumb. Raising max to 11 makes the thumb proportional and the span 2. The
    // last position, 1, becomes 2 as well, so the thumb still reaches the end. The upper limit
    // leaves room for the increment.
    if (0 < max && max < 0x7FFFFFFE && page > 0 && page == max)
    {
        ++max;
        if (pos > 0)
            ++pos;
        if (track > 0)
            ++track;
    }
    // The last position the thumb can take. A range of 0..100 with a page of 20 gives 81.
    const long long span = max - page + 1;
    int thumb = 0;
    bool proportional = false;
    if (fixedThumb >= 0)
        thumb = fixedThumb;
    else if (span > 0)
    {
        // With no page size there is nothing to be in proportion to, so the thumb is as long as a
        // button, or 6 pixels if the buttons have no length.
        if (page == 0)
            thumb = buttonSize != 0 ? buttonSize : 6;
        else
            proportional = max > page;
    }
    // Clearing both values removes the thumb of a disabled bar, even the fixed one of a zoom
    // slider. The page areas are made along with the thumb, so they vanish too.
    if (!enabled)
        thumb = minThumb = 0;
    // A stale track position would put the thumb outside the track.
    track = std::max(0LL, std::min(track, std::max(0LL, span)));

    RECT r = barRect;
    firstButtonRect = secondButtonRect = barRect;
    if (horizontal)
    {
        r.left += buttonSize;
        r.right -= buttonSize;
        firstButtonRect.right = firstButtonRect.left + buttonSize;
        secondButtonRect.left = secondButtonRect.right - buttonSize;
    }
    else
    {
        r.top += buttonSize;
        r.bottom -= buttonSize;
        firstButtonRect.bottom = firstButtonRect.top + buttonSize;
        secondButtonRect.top = secondButtonRect.bottom - buttonSize;
    }
    const int length = Length(r, horizontal);
    // With 5 pixels or less between the buttons no thumb is placed and no page areas arise.
    if (length > 5)
    {
        // The thumb takes the share of the track that the page takes of the range: 200 pixels with
        // a page of 20 in 100 give 40.
        if (thumb == 0 && proportional)
            thumb = MulDiv64(length, page, max);
        if (enabled)
            thumb = std::max(thumb, minThumb);
        if (thumb != 0)
        {
            // Scales the position to the pixels the thumb can travel. With a length of 200, a
            // thumb of 40 and a span of 81, track 27 gives 160 * 27 / 81 = 53 and track 81 gives
            // 160, the very end. The inner max keeps a thumb longer than the track from moving
            // backwards.
            const int shift = span > 0 ? MulDiv64(std::max(0, length - thumb), track, span) : 0;
            thumbRect = r;
            RECT before = r, after = r;
            if (horizontal)
            {
                thumbRect.left = r.left + shift;
                thumbRect.right = thumbRect.left + thumb;
                before.right = thumbRect.left;
                after.left = thumbRect.right;
            }
            else
            {
                thumbRect.top = r.top + shift;
                thumbRect.bottom = thumbRect.top + thumb;
                before.bottom = thumbRect.top;
                after.top = thumbRect.bottom;
            }
            // At the first position there is nothing to page back to, so that area stays empty and
            // cannot be hit; the test after it does the same at the last position.
            if (track > 0)
                pageBeforeRect = before;
            if (track < span)
                pageAfterRect = after;
        }
    }
    if (!Empty(firstButtonRect) && !Empty(secondButtonRect))
    {
        RECT overlap = {};
        // A bar shorter than its two buttons gives each of them half. With 20 pixels and buttons
        // of 17 the areas 0..17 and 3..20 meet at 10, and thumb and page areas are dropped for
        // want of room.
        if (::IntersectRect(&overlap, &firstButtonRect, &secondButtonRect))
        {
            if (horizontal)
                firstButtonRect.right = secondButtonRect.left =
                    firstButtonRect.left + (secondButtonRect.right - firstButtonRect.left) / 2;
            else
                firstButtonRect.bottom = secondButtonRect.top =
                    firstButtonRect.top + (secondButtonRect.bottom - firstButtonRect.top) / 2;
            thumbRect = pageBeforeRect = pageAfterRect = kNoRect;
        }
    }
    // Taken after the overlap is settled, because it runs from one button to the other. It does
    // not depend on a thumb, so a disabled bar still has a track to paint.
    trackRect = barRect;
    if (horizontal)
    {
        trackRect.left = firstButtonRect.right;
        trackRect.right = secondButtonRect.left;
    }
    else
    {
        trackRect.top = firstButtonRect.bottom;
        trackRect.bottom = secondButtonRect.top;
    }
}

CWnd* CExtPaintManager::PAINTSCROLLBARDATA::GetWindow() const
{
    return scrollBar;
}

bool CExtPaintManager::PAINTSCROLLBARDATA::IsZoomBar() const
{
    return scrollBar != NULL && scrollBar->IsKindOf(RUNTIME_CLASS(CExtZoomScrollBar));
}

// ---------------------------------------------------------------------------
// Hit testing

int CExtPaintManager::PAINTSCROLLBARDATA::HitTest(POINT point) const
{
    if (Empty(barRect))
        return kNone;
    // The part codes must be consecutive for this loop, and the first area that holds the point
    // wins. PaintSkinned also uses them as indexes, so their order cannot be changed here alone.
    for (int part = kFirstButton; part <= kPageAfter; ++part)
    {
        const RECT r = GetAreaRect(part);
        if (!Empty(r) && ::PtInRect(&r, point))
            return part;
    }
    return kNone;
}

// Also stores the answer, so the next painting shows the part under the point as tracked. The
// pressed flag is left alone.
int CExtPaintManager::PAINTSCROLLBARDATA::HitTestAndTrack(POINT point)
{
    trackedPart = HitTest(point);
    return trackedPart;
}

RECT CExtPaintManager::PAINTSCROLLBARDATA::GetAreaRect(int part) const
{
    switch (part)
    {
    case kFirstButton:
        return firstButtonRect;
    case kSecondButton:
        return secondButtonRect;
    case kThumb:
        return thumbRect;
    case kPageBefore:
        return pageBeforeRect;
    case kPageAfter:
        return pageAfterRect;
    default:
        return kNoRect;
    }
}

RECT CExtPaintManager::PAINTSCROLLBARDATA::GetTrackedAreaRect() const
{
    return GetAreaRect(trackedPart);
}

// ---------------------------------------------------------------------------
// Painting

bool CExtPaintManager::PAINTSCROLLBARDATA::Paint(CDC& dc, CExtPaintManager* pm)
{
    if (pm == NULL || !IsVisibleIn(dc, barRect))
        return false;
    // A theme that returns no skin, as the Office one does in high contrast, sends the bar to the
    // classic painting below.
    SCROLLBARSKINDATA* skin = pm->GetScrollBarSkinData(horizontal, GetWindow(), skinSelector, lightSkin);
    if (skin != NULL)
        return PaintSkinned(dc, pm, *skin, 255);
    if (IsZoomBar())
        PaintZoomClassic(dc, pm);
    else
        PaintClassic(dc, pm);
    return true;
}

// Walks nine entries: 0 to 5 are the surfaces of track, buttons, thumb and page areas, 6 to 8 the
// glyphs on the two buttons and the gripper on the thumb. The glyphs come last because they must
// lie on top of the surfaces.
bool CExtPaintManager::PAINTSCROLLBARDATA::PaintSkinned(CDC& dc, CExtPaintManager* pm, SCROLLBARSKINDATA& skin,
                                                        BYTE alpha)
{
    if (!IsVisibleIn(dc, barRect))
        return false;
    if (pm == NULL)
        pm = g_PaintManagerHolder.GetPaintManager();
    const bool zoom = IsZoomBar();
    if (zoom)
    {
        PaintZoomBackground(dc, pm);
        PaintZoomLines(dc, pm, &skin);
    }
    if (!skin.backgroundBitmap.IsEmpty())
        skin.backgroundBitmap.DrawSkinPartsRect(dc.GetSafeHdc(), barRect, skin.backgroundEdges, 2, true, true, SRCCOPY);
    // State 0 is a disabled bar, 1 a bar at rest and 2 a bar of which some part is tracked. The
    // tracked part itself rises to 3 or 4 further down.
    const int baseState = !enabled ? 0 : (trackedPart == kNone ? 1 : 2);
    const RECT* rects[SCROLLBARSKINDATA::kParts] = {&trackRect,       &firstButtonRect,  &secondButtonRect,
                                                    &thumbRect,       &pageBeforeRect,   &pageAfterRect,
                                                    &firstButtonRect, &secondButtonRect, &thumbRect};
    const RECT& m = skin.partMargins;
    const bool h = horizontal;
    for (int i = 0; i < SCROLLBARSKINDATA::kParts; ++i)
    {
        // Maps a glyph to the part it lies on: 6, 7 and 8 become 1, 2 and 3. A glyph therefore
        // shares the area and the tracked state of its button or thumb.
        const int code = i <= 5 ? i : i - 5;
        int type = i <= 5 ? 2 : 1;
        if (zoom && code >= 1 && code <= 3)
            type = 1;
        // The margins are not taken off where a part meets the track. A horizontal first button
        // keeps its right edge, the second its left edge, and the thumb loses height but no
        // length.
        RECT r = *rects[i];
        if (code == kFirstButton)
            r = h ? Inset(r, m, true, true, false, true) : Inset(r, m, true, true, true, false);
        else if (code == kSecondButton)
            r = h ? Inset(r, m, false, true, true, true) : Inset(r, m, true, false, true, true);
        else if (code == kThumb)
            r = h ? Inset(r, m, false, true, false, true) : Inset(r, m, true, false, true, false);
        if (Empty(r))
            continue;
        // Only the tracked part is shown hovered (3) or pressed (4). Code 0, the track, is left
        // out and keeps the state of the bar as a whole.
        const int state = (enabled && code != 0 && code == trackedPart) ? (trackedPressed ? 4 : 3) : baseState;
        RECT edges = {};
        COLORREF color = COLORREF(-1);
        CExtBitmap& image = skin.GetPart(state, i, &edges, &color);
        // The fill lies under the part's image. Glyph entries are skipped, since a fill there
        // would cover the surface painted earlier in this loop.
        if (i <= 5 && color != COLORREF(-1))
            FillColor(dc, r, color);
        if (image.IsEmpty())
            continue;
        const CSize size = image.GetSize();
        const bool fits = size.cx < (r.right - r.left) - edges.left - edges.right &&
                          size.cy < (r.bottom - r.top) - edges.top - edges.bottom;
        // Outside the zoom slider a glyph is left out when it does not fit strictly inside its
        // area, less its edges.
        if (type != 2 && !zoom && !fits)
            continue;
        // A gripper needs room on the thumb.
        if (i == 8 && !Empty(thumbRect) && (h ? size.cx : size.cy) >= Length(thumbRect, h) - 4)
            break;
        if (zoom && pm->IsDpiScalingEnabled(0) && pm->IsDpiScalingEnabled(1) && g_PaintManagerHolder.m_nDpiX > 96 &&
            g_PaintManagerHolder.m_nDpiY > 96)
        {
            // At a higher resolution the slider's images grow to 7/8 of the fully scaled size. If
            // 16 pixels scale to 24, w is 21, and the rectangle moves back by (21 - 16) / 2 = 2 so
            // that the growth spreads to both sides. Type 2 then makes the image fill this
            // rectangle.
            const int w = ::MulDiv(pm->ScaleByDpi(size.cx, 0), 7, 8), hh = ::MulDiv(pm->ScaleByDpi(size.cy, 1), 7, 8);
            if (w != size.cx || hh != size.cy)
            {
                r = RECT{r.left, r.top, r.left + w, r.top + hh};
                ::OffsetRect(&r, -(w - size.cx) / 2, -(hh - size.cy) / 2);
                type = 2;
            }
        }
        image.AlphaBlendSkinParts(dc.GetSafeHdc(), r, edges, type, true, true, alpha);
    }
    return true;
}

// Tries three sources in turn: the status bar pane that holds the slider, the background inherited
// from the bar around it, and a plain theme colour.
void CExtPaintManager::PAINTSCROLLBARDATA::PaintZoomBackground(CDC& dc, CExtPaintManager* pm)
{
    CWnd* wnd = GetWindow();
    CExtStatusControlBar* statusBar = NULL;
    CWnd* barWindow = NULL;
    int pane = -1;
    RECT paneRect = {};
    if (wnd != NULL && wnd->GetSafeHwnd() != NULL &&
        ExtPaintSubjectQueries().GetZoomSliderStatusPane(wnd, statusBar, barWindow, pane, paneRect) &&
        barWindow != NULL && barWindow->GetSafeHwnd() != NULL)
    {
        // The bar draws in its own coordinates: move the origin so its pane lines up with the slider.
        POINT origin = {0, 0};
        ::MapWindowPoints(barWindow->GetSafeHwnd(), wnd->GetSafeHwnd(), &origin, 1);
        RECT barClient = {};
        ::GetClientRect(barWindow->GetSafeHwnd(), &barClient);
        const int saved = dc.SaveDC();
        // The clip is set before the origin moves, while barRect still means the slider's own
        // area. A clip region is kept in device units, so the later shift does not move it.
        dc.IntersectClipRect(&barRect);
        // For a slider at (300, 4) in the bar, `origin` is (-300, -4). A pane drawn at x = 300 in
        // bar coordinates then lands at the slider's left edge.
        dc.OffsetViewportOrg(origin.x, origin.y);
        pm->PaintStatusBarBackground(dc, barClient, statusBar);
        pm->PaintStatusBarPane(dc, pane, paneRect, statusBar);
        dc.RestoreDC(saved);
        return;
    }
    bool painted = false;
    if (wnd != NULL && pm->IsInheritedBackgroundEnabled(wnd))
    {
        // Leaving out the child areas changes the clip region, so the DC is saved and restored
        // around it, whatever the painting answers.
        const int saved = dc.SaveDC();
        CExtPaintManager::ExcludeChildAreas(dc.GetSafeHdc(), wnd->GetSafeHwnd(),
                                            CExtPaintManager::ExcludeChildFilterPaintThrough);
        painted = pm->PaintBarAreaBackground(true, dc, wnd);
        dc.RestoreDC(saved);
    }
    if (!painted)
        FillColor(dc, barRect, pm->GetColor(1000));
}

// Draws a line along the middle of the track and a short tick across it near the centre, in the
// dark colour and then in the light one a pixel further right and down, which gives an engraved
// look.
void CExtPaintManager::PAINTSCROLLBARDATA::PaintZoomLines(CDC& dc, CExtPaintManager* pm, SCROLLBARSKINDATA* skin)
{
    const RECT& t = trackRect;
    const int w = t.right - t.left, h = t.bottom - t.top;
    const CSize thumb = skin != NULL ? skin->GetPart(2, 3).GetSize() : CSize(0, 0);
    RECT line, tick;
    if (horizontal)
    {
        line = RECT{t.left, t.top + h / 2 + 1, t.right, t.top + h / 2 + 2};
        ::OffsetRect(&line, 0, -1);
        // In a track 100 x 20 the tick starts at x = 50, y = 8 and is 7 pixels high. With a thumb
        // 11 wide the shift is -2 + 5 - 2 = 1 across and -2 up, so it ends at x = 51, y = 6 to 13.
        // Without a skin the thumb counts as 0.
        tick = RECT{t.left + w / 2, t.top + (h - 7) / 2 + 2, t.left + w / 2 + 1, t.top + (h - 7) / 2 + 9};
        ::OffsetRect(&tick, -2 + thumb.cx / 2 - 2, -2);
    }
    else
    {
        line = RECT{t.left + w / 2 + 1, t.top, t.left + w / 2 + 2, t.bottom};
        ::OffsetRect(&line, -1, 0);
        tick = RECT{t.left + (w - 7) / 2 + 1, t.top + h / 2, t.left + (w - 7) / 2 + 8, t.top + h / 2 + 1};
        ::OffsetRect(&tick, 0, -1 + thumb.cy / 2 - 2);
    }
    COLORREF dark, light;
    if (skin == NULL)
    {
        dark = pm->GetColor(COLOR_BTNSHADOW);
        light = pm->GetColor(COLOR_BTNHIGHLIGHT);
    }
    else
    {
        dark = enabled ? skin->zoomDarkColor : skin->zoomDarkDisabledColor;
        light = enabled ? skin->zoomLightColor : skin->zoomLightDisabledColor;
    }
    // A colour of -1 means not set, and that half of the engraving is left out.
    if (dark != COLORREF(-1))
    {
        FillColor(dc, line, dark);
        FillColor(dc, tick, dark);
    }
    if (light != COLORREF(-1))
    {
        ::OffsetRect(&line, 1, 1);
        ::OffsetRect(&tick, 1, 1);
        FillColor(dc, line, light);
        FillColor(dc, tick, light);
    }
}

void CExtPaintManager::PAINTSCROLLBARDATA::PaintZoomClassic(CDC& dc, CExtPaintManager* pm)
{
    PaintZoomBackground(dc, pm);
    PaintZoomLines(dc, pm, NULL);
    // The thumb comes last, so that it lies over a button it may touch.
    const int codes[3] = {kSecondButton, kFirstButton, kThumb};
    for (int code : codes)
    {
        const RECT r = GetAreaRect(code);
        if (Empty(r))
            continue;
        // Buttons get an even diameter and the thumb an odd one: 17 pixels give 16 for a button
        // and 17 for the thumb.
        int side = std::min(r.right - r.left, r.bottom - r.top) & ~1;
        if (code == kThumb)
            ++side;
        const POINT c = {r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
        const RECT circle = {c.x - side / 2, c.y - side / 2, c.x - side / 2 + side, c.y - side / 2 + side};
        const bool tracked = enabled && code == trackedPart;
        const bool pressed = tracked && trackedPressed;
        HBRUSH brush = NULL;
        bool own = false;
        // An untracked part needs a brush of its own, which must be deleted afterwards. The
        // tracked one borrows the paint manager's brush, and `own` keeps that from being
        // destroyed.
        if (!tracked)
        {
            brush = ::CreateSolidBrush(pm->GetColor(COLOR_BTNFACE));
            own = true;
        }
        else
            brush = pm->GetStockBrush(pressed ? 2 : 0);
        // The null pen leaves the disc without an outline, because the two shaded rings below form
        // its rim.
        HGDIOBJ oldPen = ::SelectObject(dc.GetSafeHdc(), ::GetStockObject(NULL_PEN));
        HGDIOBJ oldBrush = ::SelectObject(dc.GetSafeHdc(), brush != NULL ? brush : ::GetStockObject(NULL_BRUSH));
        ::Ellipse(dc.GetSafeHdc(), circle.left, circle.top, circle.right + 1, circle.bottom + 1);
        ::SelectObject(dc.GetSafeHdc(), oldBrush);
        ::SelectObject(dc.GetSafeHdc(), oldPen);
        // Must follow the restoring of the old brush, as a brush should not be deleted while it is
        // selected into a DC.
        if (own)
            ::DeleteObject(brush);
        const COLORREF hi = pm->GetColor(COLOR_BTNHIGHLIGHT), dk = pm->GetColor(COLOR_3DDKSHADOW),
                       sh = pm->GetColor(COLOR_BTNSHADOW);
        // Pressing swaps the light and the dark side, in this ring and in the one a pixel further
        // in, so the raised button looks sunk.
        CExtPaintManager::PaintShadedEllipse(dc.GetSafeHdc(), c, side / 2, side / 2, pressed ? dk : hi,
                                             pressed ? hi : dk);
        CExtPaintManager::PaintShadedEllipse(dc.GetSafeHdc(), c, side / 2 - 1, side / 2 - 1, pressed ? sh : hi,
                                             pressed ? hi : sh);
        // Half the length of an arm of the sign. A diameter of 16 gives (8 - 1) / 2 = 3, a stroke
        // of 7 pixels through the centre. Discs too small for a stroke stay blank.
        const int half = (side / 2 - 1) / 2;
        if (half < 1 || code == kThumb)
            continue;
        const COLORREF sign = enabled ? pm->GetColor(COLOR_BTNTEXT) : pm->GetColor(1017);
        FillColor(dc, RECT{c.x - half, c.y, c.x + half + 1, c.y + 1}, sign);
        // The second button gets the upright stroke as well, making a plus; the first stays a
        // minus.
        if (code == kSecondButton)
            FillColor(dc, RECT{c.x, c.y - half, c.x + 1, c.y + half + 1}, sign);
    }
}

namespace
{

typedef CExtPaintManager::PAINTSCROLLBARDATA ScrollData;

// Visual-style state of an arrow button: normal, hot, pressed, disabled, or
// "hover" (another part tracked, newer systems only).
int ArrowState(const ScrollData& d, int code)
{
    // Each arrow has four states in a row, and `base` is the first: 1 up, 5 down, 9 left, 13
    // right. A pressed left arrow is 9 + 2 = 11.
    const int base =
        d.horizontal ? (code == ScrollData::kFirstButton ? 9 : 13) : (code == ScrollData::kFirstButton ? 1 : 5);
    if (!d.enabled)
        return base + 3;
    if (d.trackedPart == code)
        return base + (d.trackedPressed ? 2 : 1);
    // Reached just when the arrow itself is not tracked, so a tracked part here is another one.
    // These states stand outside the groups of four and so have numbers of their own.
    if (d.trackedPart != ScrollData::kNone && g_PaintManagerHolder.m_bOsVistaLater)
        return d.horizontal ? (code == ScrollData::kFirstButton ? 19 : 20)
                            : (code == ScrollData::kFirstButton ? 17 : 18);
    return base;
}

// Pages and thumb share one scale: 1 normal, 2 hot, 3 pressed, 4 disabled.
int PartState(const ScrollData& d, int code)
{
    if (!d.enabled)
        return 4;
    if (d.trackedPart == code)
        return d.trackedPressed ? 3 : 2;
    return 1;
}

// The classic bar's buttons, pages and thumb as visual-style parts; false
// when styles are off or the class does not open.
bool PaintClassicThemed(CDC& dc, const ScrollData& d)
{
    CExtUxTheme& ux = g_PaintManagerHolder.m_themeApi;
    if (!ux.IsControlsThemed(true))
        return false;
    CWnd* wnd = d.GetWindow();
    // Falls back to the desktop window, so that the class can be opened for a bar without a
    // window.
    HWND hwnd = wnd != NULL && wnd->GetSafeHwnd() != NULL ? wnd->GetSafeHwnd() : ::GetDesktopWindow();
    if (ux.OpenThemeData(hwnd, L"SCROLLBAR") == NULL)
        return false;
    struct Part
    {
        RECT rect;
        int part, state;
    };
    const bool enabled = d.enabled;
    // Painted in this order, which puts the gripper over the thumb. A disabled bar passes empty
    // rectangles for both, and the loop skips them.
    const Part parts[] = {
        {d.GetAreaRect(ScrollData::kFirstButton), SBP_ARROWBTN, ArrowState(d, ScrollData::kFirstButton)},
        {d.GetAreaRect(ScrollData::kSecondButton), SBP_ARROWBTN, ArrowState(d, ScrollData::kSecondButton)},
        {d.GetAreaRect(ScrollData::kPageAfter), d.horizontal ? 4 : 6,
         PartState(d, ScrollData::kPageAfter)},
        {d.GetAreaRect(ScrollData::kPageBefore), d.horizontal ? 5 : 7,
         PartState(d, ScrollData::kPageBefore)},
        {enabled ? d.thumbRect : RECT{}, d.horizontal ? SBP_THUMBBTNHORZ : SBP_THUMBBTNVERT,
         PartState(d, ScrollData::kThumb)},
        {enabled ? d.thumbRect : RECT{}, d.horizontal ? SBP_GRIPPERHORZ : SBP_GRIPPERVERT, 0},
    };
    for (const Part& p : parts)
        if (!::IsRectEmpty(&p.rect) && dc.RectVisible(&p.rect))
            ux.DrawThemeBackground(dc.GetSafeHdc(), p.part, p.state, &p.rect, &p.rect);
    // No path leaves between a successful opening and this line, so the theme handle is always
    // closed.
    ux.CloseThemeData();
    return true;
}

} // namespace

void CExtPaintManager::PAINTSCROLLBARDATA::PaintClassic(CDC& dc, CExtPaintManager* pm)
{
    // The whole bar is filled first. This shows through wherever the later steps draw nothing,
    // such as the track of a bar without a thumb. The brush belongs to the paint manager and is
    // not deleted here.
    HBRUSH halftone = pm->GetStockBrush(0);
    if (halftone != NULL)
        ::FillRect(dc.GetSafeHdc(), &barRect, halftone);
    // If the themed parts could be drawn the work is done; otherwise the system's frame controls
    // below draw the bar.
    if (PaintClassicThemed(dc, *this))
        return;
    const bool flatOption = false;
    const UINT first = horizontal ? DFCS_SCROLLLEFT : DFCS_SCROLLUP;
    const UINT second = horizontal ? DFCS_SCROLLRIGHT : DFCS_SCROLLDOWN;
    const struct
    {
        int code;
        UINT state;
    } buttons[2] = {{kFirstButton, first}, {kSecondButton, second}};
    for (const auto& b : buttons)
    {
        RECT r = GetAreaRect(b.code);
        if (Empty(r))
            continue;
        UINT state = b.state;
        if (enabled && trackedPart == b.code && trackedPressed)
            state |= DFCS_PUSHED | DFCS_FLAT;
        if (!enabled)
            state |= DFCS_INACTIVE;
        if (trackedPart == kNone && flatOption)
            state |= DFCS_FLAT;
        ::DrawFrameControl(dc.GetSafeHdc(), &r, DFC_SCROLL, state);
    }
    // In this branch page areas have no drawing of their own until pressed, when the one held down
    // is filled with another brush over the common background.
    if ((trackedPart == kPageBefore || trackedPart == kPageAfter) && trackedPressed)
    {
        RECT r = GetAreaRect(trackedPart);
        HBRUSH pressed = pm->GetStockBrush(10);
        if (pressed != NULL && !Empty(r))
            ::FillRect(dc.GetSafeHdc(), &r, pressed);
    }
    if (enabled && !Empty(thumbRect))
    {
        RECT r = thumbRect;
        ::DrawFrameControl(dc.GetSafeHdc(), &r, DFC_BUTTON, DFCS_BUTTONPUSH);
    }
}

// ---------------------------------------------------------------------------
// SCROLLBARSKINDATA

CExtPaintManager::SCROLLBARSKINDATA::SCROLLBARSKINDATA()
{
    // Sets the colours to -1, the mark for no colour. Zero would mean black, and PaintSkinned
    // would fill the parts with it.
    Empty();
}

CExtPaintManager::SCROLLBARSKINDATA::~SCROLLBARSKINDATA()
{
    Empty();
}

void CExtPaintManager::SCROLLBARSKINDATA::Empty()
{
    for (int s = 0; s < kStates; ++s)
        for (int p = 0; p < kParts; ++p)
        {
            partBitmaps[s][p].Empty();
            partEdges[s][p] = kNoRect;
            partColors[s][p] = COLORREF(-1);
        }
    zoomLightColor = zoomDarkColor = zoomLightDisabledColor = zoomDarkDisabledColor = COLORREF(-1);
    backgroundBitmap.Empty();
    backgroundEdges = partMargins = kNoRect;
}

// Looks for the image in the wanted state and then in lower ones, so a skin may leave out states
// that look alike. A gripper loaded for states 1, 3 and 4 answers state 2 with its image of state
// 1.
CExtBitmap& CExtPaintManager::SCROLLBARSKINDATA::GetPart(int state, int part, RECT* edges, COLORREF* color)
{
    state = std::max(0, std::min(state, (int)kStates - 1));
    part = std::max(0, std::min(part, (int)kParts - 1));
    if (color != NULL)
        *color = COLORREF(-1);
    // Ends at state 0 at the latest, whose image may be empty, so callers must test it. The edges
    // come from the state that supplied the image. The colour is the first one set on the way down
    // and may come from a higher state.
    for (;; --state)
    {
        if (color != NULL && *color == COLORREF(-1))
            *color = partColors[state][part];
        if (!partBitmaps[state][part].IsEmpty() || state == 0)
        {
            if (edges != NULL)
                *edges = partEdges[state][part];
            return partBitmaps[state][part];
        }
    }
}

// Fills the two buttons and the thumb from images of three rows, which become states 2, 3 and 4.
// The ids arrive with the second button first, and the table below puts them right.
void CExtPaintManager::SCROLLBARSKINDATA::LoadZoomSkin(UINT secondButtonId, UINT firstButtonId, UINT thumbId,
                                                       COLORREF light, COLORREF dark, COLORREF lightDisabled,
                                                       COLORREF darkDisabled, UINT dockBarId, bool flag)
{
    (void)flag;
    Empty();
    zoomLightColor = light;
    zoomDarkColor = dark;
    zoomLightDisabledColor = lightDisabled;
    zoomDarkDisabledColor = darkDisabled;
    const struct
    {
        UINT id;
        int part;
    } rows[3] = {{secondButtonId, 2}, {firstButtonId, 1}, {thumbId, 3}};
    for (const auto& row : rows)
    {
        CExtBitmap image;
        // An image that does not load leaves its part empty in all states, and the other parts
        // still load.
        if (!LoadArt(image, row.id))
            continue;
        // A picture 48 high gives rows of 16.
        const int height = image.GetSize().cy / 3;
        for (int k = 0; k < 3; ++k)
            CutRow(partBitmaps[2 + k][row.part], image, k, height);
        // At rest the part looks as it does on a hot bar. The disabled state is the same picture
        // turned grey with its alpha adjusted by -0.25.
        partBitmaps[1][row.part].AssignFromOther(partBitmaps[2][row.part]);
        CExtBitmapCache& grey = partBitmaps[0][row.part];
        grey.AssignFromOther(partBitmaps[2][row.part]);
        grey.MakeMono();
        grey.AdjustAlpha(-0.25);
    }
    const int angle = ZoomAngle(dockBarId);
    if (angle == 0)
        return;
    // Just the thumb, part 3, is turned; the button images are the same for all docks. The copy is
    // needed because the turned picture goes back into the bitmap it is made from.
    for (int s = 0; s < kStates; ++s)
    {
        CExtBitmap source;
        source.AssignFromOther(partBitmaps[s][3]);
        if (source.IsEmpty())
            continue;
        const CSize size = source.GetSize();
        partBitmaps[s][3].CreateRotated(source, angle, 1, size.cx, size.cy, false, false);
    }
}

// For skins whose button and gripper images have rows of one height, which is passed on for both.
void CExtPaintManager::SCROLLBARSKINDATA::LoadSkinSameCellHeight(
    UINT buttonsId, UINT gripperId, int cellHeight, const RECT& edges, COLORREF fill, COLORREF pressedPageFill,
    UINT firstGlyphId, UINT firstGlyphDisabledId, UINT secondGlyphId, UINT secondGlyphDisabledId, bool rotate,
    UINT backgroundId, UINT pressedPageId, const RECT& backgroundEdgesIn, const RECT& margins)
{
    LoadSkin(buttonsId, cellHeight, gripperId, cellHeight, edges, fill, pressedPageFill, firstGlyphId,
             firstGlyphDisabledId, secondGlyphId, secondGlyphDisabledId, rotate, backgroundId, pressedPageId,
             backgroundEdgesIn, margins);
}

void CExtPaintManager::SCROLLBARSKINDATA::LoadSkin(UINT buttonsId, int buttonsCellHeight, UINT gripperId,
                                                   int gripperCellHeight, const RECT& edges, COLORREF fill,
                                                   COLORREF pressedPageFill, UINT firstGlyphId,
                                                   UINT firstGlyphDisabledId, UINT secondGlyphId,
                                                   UINT secondGlyphDisabledId, bool rotate, UINT backgroundId,
                                                   UINT pressedPageId, const RECT& backgroundEdgesIn,
                                                   const RECT& margins)
{
    // Must come first: it clears images and edges of an earlier skin that the steps below would
    // not overwrite.
    Empty();
    // The fill goes to all states and parts, and -1 means none. The next line then gives the two
    // page areas their own colour while pressed.
    for (int s = 0; s < kStates; ++s)
        for (int p = 0; p < kParts; ++p)
            partColors[s][p] = fill;
    partColors[4][4] = partColors[4][5] = pressedPageFill;
    CExtBitmap buttons, gripper;
    // A failed load is not tested here. It leaves the strip empty, and CutRow then empties the
    // parts taken from it.
    LoadArt(buttons, buttonsId);
    LoadArt(gripper, gripperId);
    // Row 0: the normal thumb and the buttons while the bar is hot; rows 1
    // and 2: buttons and thumb hovered and pressed.
    const struct
    {
        int row, state, part;
    } cells[8] = {{0, 1, 3}, {0, 2, 1}, {0, 2, 2}, {1, 3, 1}, {1, 3, 2}, {1, 3, 3}, {2, 4, 1}, {2, 4, 2}};
    for (const auto& c : cells)
    {
        CutRow(partBitmaps[c.state][c.part], buttons, c.row, buttonsCellHeight);
        partEdges[c.state][c.part] = edges;
    }
    // Completes the cells above: the pressed thumb shares row 2 with the pressed buttons. With
    // rows of 15 that is pixels 30 to 44.
    CutRow(partBitmaps[4][3], buttons, 2, buttonsCellHeight);
    partEdges[4][3] = edges;
    // The three gripper rows go to the normal, hovered and pressed thumb. State 2 has no image and
    // falls back to state 1 through GetPart.
    const int gripperStates[3] = {1, 3, 4};
    for (int k = 0; k < 3; ++k)
        CutRow(partBitmaps[gripperStates[k]][8], gripper, k, gripperCellHeight);
    const struct
    {
        UINT id;
        int state, part;
    } glyphs[4] = {
        {firstGlyphId, 1, 6}, {firstGlyphDisabledId, 0, 6}, {secondGlyphId, 1, 7}, {secondGlyphDisabledId, 0, 7}};
    // Glyphs exist for states 1 and 0 alone, so a hovered or pressed button finds its glyph in
    // state 1.
    for (const auto& g : glyphs)
        LoadTurned(partBitmaps[g.state][g.part], g.id, rotate);
    LoadTurned(backgroundBitmap, backgroundId, rotate);
    // The page areas have an image just for the pressed state; in others the search of GetPart
    // ends empty and the background shows. Both areas use the same picture, so it is loaded once
    // and copied.
    LoadTurned(partBitmaps[4][5], pressedPageId, rotate);
    partBitmaps[4][4].AssignFromOther(partBitmaps[4][5]);
    backgroundEdges = backgroundEdgesIn;
    partMargins = margins;
}

// ---------------------------------------------------------------------------
// The paint manager's answers

auto CExtPaintManager::PaintScrollBar(CDC& dc, PAINTSCROLLBARDATA& data) -> bool
{
    return data.Paint(dc, this);
}

void CExtPaintManagerOffice2007_Impl::LoadScrollBarSkins()
{
    // Emptied before the choice of look, so neither branch starts with images of an earlier load.
    for (SCROLLBARSKINDATA& skin : m_scrollBarSkins)
        skin.Empty();
    // Called by each look's constructor, so this is the look being built.
    if (GetThemeId() != kLunaBlueThemeId)
    {
        LoadOtherScrollBarSkins();
        return;
    }
    // The order is that of the dock positions 0 to 3, which GetScrollBarSkinData adds to
    // kScrollSkinZoomTop. Changing it would give sliders a thumb turned for another side.
    const UINT docks[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT};
    for (int i = 0; i < 4; ++i)
        m_scrollBarSkins[kScrollSkinZoomTop + i].LoadZoomSkin(29254, 29257, 29251, RGB(222, 226, 236),
                                                              RGB(116, 150, 194), RGB(179, 200, 230),
                                                              RGB(127, 164, 211), docks[i], true);
    const RECT one = {1, 1, 1, 1};
    // One row for each set: the track's background and the image of a pressed page area. Set 0 is
    // the light variant and set 1 the other, stored 2 places further on, where
    // GetScrollBarSkinData looks for it.
    const UINT backgrounds[2][2] = {{29065, 29067}, {29068, 29069}};
    for (int set = 0; set < 2; ++set)
    {
        // Uses the same glyph and background ids as the vertical skin but asks for them to be
        // turned, so one set of pictures serves both directions. Button and gripper strips have
        // their own ids.
        m_scrollBarSkins[kScrollSkinHorizontal + 2 * set].LoadSkin(
            29055, 15, 29059, 8, RECT{5, 3, 5, 3}, COLORREF(-1), COLORREF(-1), 29064, 29063, 29062, 29061, true,
            backgrounds[set][0], backgrounds[set][1], RECT{0, 2, 0, 2}, one);
        m_scrollBarSkins[kScrollSkinVertical + 2 * set].LoadSkin(
            29056, 21, 29060, 8, RECT{3, 5, 3, 5}, COLORREF(-1), COLORREF(-1), 29064, 29063, 29062, 29061, false,
            backgrounds[set][0], backgrounds[set][1], RECT{2, 0, 2, 0}, one);
    }
}

auto CExtPaintManagerOffice2007_Impl::GetScrollBarSkinData(bool horizontal, CObject* scrollBar, LPARAM param,
                                                           bool lightVariant) -> SCROLLBARSKINDATA*
{
    (void)param;
    // Without a skin the bar is drawn with system colours, as high contrast needs.
    if (IsHighContrast())
        return NULL;
    SCROLLBARSKINDATA* skin;
    CExtPaintSubjectQueries& q = ExtPaintSubjectQueries();
    if (scrollBar != NULL && scrollBar->IsKindOf(RUNTIME_CLASS(CExtZoomScrollBar)))
    {
        const int dock = q.GetZoomBarDockPosition(scrollBar);
        // An unknown dock position falls back to the bar's direction: 0, top, for a horizontal
        // slider and 2, left, for a vertical one.
        const int index = (dock >= 0 && dock <= 3) ? dock : (horizontal ? 0 : 2);
        skin = &m_scrollBarSkins[kScrollSkinZoomTop + index];
    }
    else
        skin = &m_scrollBarSkins[(horizontal ? kScrollSkinHorizontal : kScrollSkinVertical) + (lightVariant ? 0 : 2)];
    // Points into the theme's own array, so the caller must not delete it. A skin whose images
    // failed to load is still returned, with empty parts.
    return skin;
}

auto CExtPaintManagerOffice2007_Impl::GetScrollBarMetrics(INT& horizontalHeight, INT& verticalWidth,
                                                          INT& horizontalArrowWidth, INT& verticalArrowHeight,
                                                          INT& minThumbWidth, INT& minThumbHeight,
                                                          CExtScrollBar* scrollBar, LPARAM param) -> bool
{
    (void)param;
    // For bars other than zoom sliders the answer is false and the six values are left untouched.
    if (IsHighContrast() || scrollBar == NULL || !scrollBar->IsKindOf(RUNTIME_CLASS(CExtZoomScrollBar)))
        return false;
    SCROLLBARSKINDATA& skin = m_scrollBarSkins[kScrollSkinZoomTop];
    const CSize button = skin.GetPart(2, 1).GetSize(), thumb = skin.GetPart(2, 3).GetSize();
    // Leaves one pixel on either side of the button: an image 16 x 16 makes the bar 18 thick.
    horizontalHeight = button.cy + 2;
    verticalWidth = button.cx + 2;
    horizontalArrowWidth = button.cx;
    verticalArrowHeight = button.cy;
    minThumbWidth = thumb.cx;
    minThumbHeight = thumb.cy;
    // Missing images have size 0, so the arrow and thumb values fail this test although the
    // thickness would still be 2. The outputs are already overwritten by then, so on false the
    // caller must not use them.
    return horizontalHeight >= 1 && verticalWidth >= 1 && horizontalArrowWidth >= 1 && verticalArrowHeight >= 1 &&
           minThumbWidth >= 1 && minThumbHeight >= 1;
}
