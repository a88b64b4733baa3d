// Tab strips, separators and metric answers of the Studio looks, and the
// tab-button glyph colours and frame gap of the Office 2007 looks that the
// program can create but does not install.
#include "PaintManager.h"

#include "PaintBaseDraw.h"
#include "PaintNativeXPDraw.h"
#include "PaintSubjectQueries.h"
#include "ExtCmdIcon.h"

#include <vector>

namespace
{
// Measures and paints tab items, tab buttons, strip backgrounds and separators, mainly for the two
// Studio looks. Studio 2005 describes an item as a list of points, turns them to the strip's side,
// fills the shape and then adds the content. Studio 2008 tries the visual-style item first and
// falls back to a drawn box, so its metrics and its painting both depend on VisualStylesActive and
// have to agree. Facts about the strip, such as style bits, item count and hover index, are asked
// through ExtPaintSubjectQueries.
const COLORREF kNone = COLORREF(-1);
const COLORREF kStudioLight = RGB(252, 252, 254);
const DWORD kStyleGroupMode = 0x80;
const DWORD kStyleNoIcons = 0x2000000;

bool VisualStylesActive()
{
    return g_PaintManagerHolder.m_themeApi.IsControlsThemed(false);
}

CObject* TabObject(CExtTabWnd* tab)
{
    return ExtPaintSubjectQueries().GetTabWndObject(tab);
}

DWORD TabStyle(CExtTabWnd* tab)
{
    return ExtPaintSubjectQueries().GetTabWndStyle(TabObject(tab));
}

// The themed thickness of a tab item, or `fallback` when the part size is not had.
int ThemedTabThickness(CExtTabWnd* tab, CDC& dc, int fallback)
{
    CExtUxTheme& ux = g_PaintManagerHolder.m_themeApi;
    CObject* object = TabObject(tab);
    // An object that is not a window leaves the handle NULL, and the theme is then opened without
    // one.
    HWND hwnd =
        (object != NULL && object->IsKindOf(RUNTIME_CLASS(CWnd))) ? static_cast<CWnd*>(object)->GetSafeHwnd() : NULL;
    SIZE size = {0, 0};
    if (ux.OpenThemeData(hwnd, L"TAB") == NULL)
        return fallback;
    const HRESULT hr = ux.GetThemePartSize(dc.GetSafeHdc(), 1, 1, NULL, TS_TRUE, &size);
    // Closed before the result is looked at, so the theme data is released whether or not the size
    // query worked. The early return above has nothing to close, since opening failed there.
    ux.CloseThemeData();
    // A size of zero counts as a failure too, because it would make the tab items vanish.
    return SUCCEEDED(hr) && size.cy > 0 ? size.cy : fallback;
}
} // namespace

// ---------------------------------------------------------------------------
// Metric answers

auto CExtPaintManagerStudio2008::GetMenuIconAreaWidth() const -> int
{
    return 28;
}

auto CExtPaintManagerStudio2008::GetTabWndFrameGap(int& gap, DWORD orientation, CExtTabWnd* tabWnd) -> bool
{
    (void)orientation, (void)tabWnd;
    // On false, gap keeps whatever the caller had in it.
    if (!VisualStylesActive())
        return false;
    gap = 1;
    return true;
}

auto CExtPaintManagerOffice2007_R1::GetTabWndFrameGap(int& gap, DWORD orientation, CExtTabWnd* tabWnd) -> bool
{
    (void)orientation, (void)tabWnd;
    if (IsHighContrast())
        return false;
    // A gap of 0 returned with true is an answer in its own right, not the same as false, which
    // leaves gap untouched.
    gap = 0;
    return true;
}

auto CExtPaintManagerStudio2008::IsTabItemHoverPainted(CExtTabWnd* tabWnd, LPARAM param) -> bool
{
    (void)tabWnd, (void)param;
    return VisualStylesActive();
}

auto CExtPaintManagerStudio2005::GetTabStripMargins(CExtTabWnd* tabWnd, int& leadingIndent, int& trailingGap,
                                                    int& edgeDistance) -> void
{
    if (IsHighContrast())
        return CExtPaintManager::GetTabStripMargins(tabWnd, leadingIndent, trailingGap, edgeDistance);
    // Only strips in group mode are indented at the start; the other two margins are the same in
    // both modes.
    leadingIndent = (TabStyle(tabWnd) & kStyleGroupMode) != 0 ? 3 : 0;
    trailingGap = 2;
    edgeDistance = 2;
}

auto CExtPaintManagerStudio2008::GetTabStripMargins(CExtTabWnd* tabWnd, int& leadingIndent, int& trailingGap,
                                                    int& edgeDistance) -> void
{
    leadingIndent = trailingGap = 0;
    // The edge distance is 2 only for a strip that has neither visual styles nor group mode; in
    // the other three combinations it is 0.
    edgeDistance = (!VisualStylesActive() && (TabStyle(tabWnd) & kStyleGroupMode) == 0) ? 2 : 0;
}

auto CExtPaintManagerStudio2008::AdjustTabItemSize(CExtTabWnd* tabWnd, CObject* item, CDC& dc, SIZE& itemSize) -> void
{
    (void)item;
    const DWORD style = TabStyle(tabWnd);
    // Group mode items keep the size they came with.
    if ((style & kStyleGroupMode) != 0)
        return;
    // With visual styles the thickness comes from the theme, with 18 if it gives none; the drawn
    // box uses a fixed 21.
    const int thickness = VisualStylesActive() ? ThemedTabThickness(tabWnd, dc, 18) : 21;
    // The low two style bits hold the strip's side: 0 and 1 are horizontal, 2 and 3 vertical. The
    // thickness replaces the size across the strip, while 4 is added along it: without visual
    // styles, 60 by 17 on a horizontal strip becomes 64 by 21.
    const bool horizontal = (style & 3) < 2;
    if (horizontal)
    {
        itemSize.cy = thickness;
        itemSize.cx += 4;
    }
    else
    {
        itemSize.cx = thickness;
        itemSize.cy += 4;
    }
}

// ---------------------------------------------------------------------------
// Tab buttons and strip background

auto CExtPaintManagerOffice2007_R2_Obsidian::PaintTabButton(CDC& dc, const RECT& buttonRect, LONG hitCode,
                                                            bool topOrLeft, bool horizontal, bool enabled, bool hover,
                                                            bool pushed, bool groupMode, CObject* source, LPARAM param,
                                                            bool noFrame) -> void
{
    if (IsHighContrast())
        return CExtPaintManager::PaintTabButton(dc, buttonRect, hitCode, topOrLeft, horizontal, enabled, hover, pushed,
                                                groupMode, source, param, noFrame);
    // The two colours trade places in the call below when the button is pushed, which makes the
    // frame look sunken.
    const COLORREF hi = GetColor(COLOR_BTNHIGHLIGHT, source, param), dk = GetColor(COLOR_3DDKSHADOW, source, param);
    CommonPaintTabButton(dc, buttonRect, hitCode, topOrLeft, horizontal, enabled, hover, pushed, groupMode,
                         enabled ? RGB(255, 255, 255) : RGB(141, 141, 141), pushed ? dk : hi, pushed ? hi : dk,
                         noFrame);
}

auto CExtPaintManagerStudio2005::PaintTabButton(CDC& dc, const RECT& buttonRect, LONG hitCode, bool topOrLeft,
                                                bool horizontal, bool enabled, bool hover, bool pushed, bool groupMode,
                                                CObject* source, LPARAM param, bool noFrame) -> void
{
    // A hot or pushed button gets its face from the push-button painter, and the base call below
    // then adds the tab button on top. Disabled and idle buttons, and high contrast, go to the
    // base alone.
    if (!IsHighContrast() && enabled && (hover || pushed))
    {
        PushButtonPaintRec rec;
        rec.source = source;
        rec.bounds = buttonRect;
        rec.text = _T("");
        rec.hover = hover;
        rec.pushed = pushed;
        rec.enabled = enabled;
        // Fixed to true even on vertical strips, because the record describes only the button's
        // face and not the strip's direction.
        rec.horizontal = true;
        PaintPushButton(dc, rec);
        // The face already has its frame, so the base must not draw a second one over it.
        noFrame = true;
    }
    CExtPaintManager::PaintTabButton(dc, buttonRect, hitCode, topOrLeft, horizontal, enabled, hover, pushed, groupMode,
                                     source, param, noFrame);
}

auto CExtPaintManagerStudio2005::PaintTabStripBackground(CDC& dc, const RECT& clientRect, const RECT& itemsArea,
                                                         const RECT& nearBorderArea, DWORD orientation, bool groupMode,
                                                         CObject* source, LPARAM param) -> void
{
    // The base has to paint first, since it would otherwise cover the dark line drawn below.
    CExtPaintManager::PaintTabStripBackground(dc, clientRect, itemsArea, nearBorderArea, orientation, groupMode, source,
                                              param);
    if (!ExtPaintSubjectQueries().IsTabWnd(source))
        return;
    // The base draws the top and left strips' line in the light colour; this look keeps it dark.
    const RECT& c = clientRect;
    const RECT& i = itemsArea;
    // The line takes the first pixel row past the items, on the page side: an items area with
    // bottom 22 gets it at y 22. Left strips get the same at the items' right edge, and
    // orientations 1 and 3 keep what the base drew.
    if (orientation == 0)
        dc.FillSolidRect(c.left, i.bottom, c.right - c.left, 1, GetColor(COLOR_BTNSHADOW, source, param));
    else if (orientation == 2)
        dc.FillSolidRect(i.right, c.top, 1, c.bottom - c.top, GetColor(COLOR_BTNSHADOW, source, param));
}

// ---------------------------------------------------------------------------
// Separator lines

auto CExtPaintManagerStudio2005::PaintSeparatorLine(CDC& dc, const RECT& rect, bool vertical, bool transparent,
                                                    CObject* source, LPARAM param) -> void
{
    const bool toolBar = IsKindOfClassNamed(source, "CExtToolControlBar") || zvpaint::AsBarButton(source) != NULL;
    // The blended colour below needs more than a palette of 256 entries, so low-colour displays
    // and sources outside a tool bar use the Office 2003 line.
    if (!toolBar || GetDCBitsPerPixel(dc) <= 8)
        return CExtPaintManagerOffice2003::PaintSeparatorLine(dc, rect, vertical, transparent, source, param);
    const COLORREF a = GetColor(COLOR_BTNFACE, source, param), b = GetColor(COLOR_BTNSHADOW, source, param);
    // Weights the face colour with 144 of 255 and the shadow with the remaining 111. A face value
    // of 240 and a shadow value of 160 give 52320 / 255, which is 205. The weights add up to 255,
    // so the result stays within the byte range.
    auto mix = [](int x, int y) { return (x * 144 + y * (255 - 144)) / 255; };
    const COLORREF line =
        RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
    const CRect r(rect);
    if (vertical)
        dc.FillSolidRect(r.left + r.Width() / 2, r.top + 1, 1, r.Height() - 2, line);
    else
        dc.FillSolidRect(r.left + 1, r.top + r.Height() / 2, r.Width() - 4, 1, line);
}

// Content as every tab item has it, without outline, fill or separator;
// disabled captions take the colour id the look gives them.
static void PaintStudioTabContent(CExtPaintManager& pm, CDC& dc, const RECT& itemsArea, bool topOrLeft, bool horizontal,
                                  bool selected, bool centeredText, bool groupMode, bool activeInGroup,
                                  bool invertedVerticalText, const RECT& itemRect, const SIZE& textSize, CFont* font,
                                  const wchar_t* text, CExtCmdIcon* icon, CObject* source, LPARAM param,
                                  COLORREF forcedText, int disabledTextColor)
{
    CExtPaintSubjectQueries& q = ExtPaintSubjectQueries();
    const bool isTab = q.IsTabWnd(source);
    // A source that is no tab window, or an index without an item, counts as enabled. The order of
    // the tests matters: IsTabItemEnabled is asked only about an item known to exist.
    const bool enabled = !isTab || !q.HasTabItem(source, (LONG)param) || q.IsTabItemEnabled(source, (LONG)param);
    const bool drawIcon = icon != NULL && !icon->IsEmpty() && !(isTab && (q.GetTabWndStyle(source) & kStyleNoIcons));
    // A forced colour wins even for a disabled item; the look's disabled colour applies only
    // without one.
    const COLORREF textColor =
        forcedText != kNone ? forcedText : pm.GetColor(enabled ? COLOR_BTNTEXT : disabledTextColor, source, param);
    CExtPaintManager::CommonPaintTabItem(dc, itemsArea, topOrLeft, horizontal, selected, enabled, centeredText,
                                         groupMode, activeInGroup, invertedVerticalText, drawIcon, itemRect,
                                         textSize.cx, textSize.cy, font, text, icon, NULL, 0, RECT{0, 0, 0, 0},
                                         textColor, kNone, kNone, kNone, kNone, true, source);
}

// ---------------------------------------------------------------------------
// Studio 2005 tab items

// The outline of an item with the page below it, x along the strip and y
// across it (0 at the outer edge, h at the page): box tabs for styles 1 and 3,
// slanted document tabs for style 2.
static std::vector<POINT> StudioTabOutline(int style, int w, int h)
{
    // The left slant ends at x 9 and the right one starts at w - 10. With w = 60 and h = 19 the
    // flat top runs from 9 to 50, and the right slant goes down through 52,1 and 58,18 to 59,19.
    if (style == 2)
        return {{0, h},      {1, h - 1}, {6, 2},     {7, 1},         {9, 0},
                {w - 10, 0}, {w - 8, 1}, {w - 7, 2}, {w - 2, h - 1}, {w - 1, h}};
    // Both outer corners are cut by 2 pixels: with w = 60 the top runs from 2 to 57 and the sides
    // stand at x 0 and 59.
    return {{0, h}, {0, 2}, {2, 0}, {w - 3, 0}, {w - 1, 2}, {w - 1, h}};
}

// The outline turned to the strip's side within the item rectangle.
static std::vector<POINT> PlaceOutline(const std::vector<POINT>& local, const RECT& r, bool topOrLeft, bool horizontal)
{
    std::vector<POINT> out;
    for (const POINT& p : local)
    {
        // Bottom and right strips are mirrored, with - 1 because those RECT edges are exclusive.
        // For an item from y 10 to 29, so h = 19, a top strip puts y 0 at 10 and y 19 at 29; a
        // bottom strip puts them at 28 and 9. Either way the page end lands one pixel outside the
        // item.
        if (horizontal)
            out.push_back(topOrLeft ? POINT{r.left + p.x, r.top + p.y} : POINT{r.left + p.x, r.bottom - 1 - p.y});
        else
            out.push_back(topOrLeft ? POINT{r.left + p.y, r.top + p.x} : POINT{r.right - 1 - p.y, r.top + p.x});
    }
    return out;
}

auto CExtPaintManagerStudio2005::PaintTabItem(CDC& dc, const RECT& itemsArea, bool topOrLeft, bool horizontal,
                                              bool selected, bool centeredText, bool groupMode, bool activeInGroup,
                                              bool invertedVerticalText, const RECT& itemRect, const SIZE& textSize,
                                              CFont* font, const wchar_t* text, CExtCmdIcon* icon, CObject* source,
                                              LPARAM param, COLORREF forcedText, COLORREF forcedBackground1,
                                              COLORREF forcedBackground2, COLORREF forcedBorderLight,
                                              COLORREF forcedBorderDark) -> void
{
    // The forced background and border colours count only on this path; the drawing below honours
    // forcedText alone.
    if (IsHighContrast() || ::IsRectEmpty(&itemRect))
        return CExtPaintManagerXP::PaintTabItem(dc, itemsArea, topOrLeft, horizontal, selected, centeredText, groupMode,
                                                activeInGroup, invertedVerticalText, itemRect, textSize, font, text,
                                                icon, source, param, forcedText, forcedBackground1, forcedBackground2,
                                                forcedBorderLight, forcedBorderDark);
    // On vertical strips the item's height becomes the length w and its width the depth h, so the
    // outline can be built the same way for all four sides.
    const int w = horizontal ? itemRect.right - itemRect.left : itemRect.bottom - itemRect.top;
    const int h = horizontal ? itemRect.bottom - itemRect.top : itemRect.right - itemRect.left;
    const std::vector<POINT> shape =
        PlaceOutline(StudioTabOutline(m_nDockMarkerStyle, w, h), itemRect, topOrLeft, horizontal);
    const int saved = dc.SaveDC();
    // The outline's ends lie one pixel beyond the item on the page side, and this clip keeps them
    // from being drawn over the page.
    dc.IntersectClipRect(&itemRect);
    CRgn region;
    // If the region cannot be created, only the fill is lost: the outline and the content are
    // still drawn.
    if (region.CreatePolygonRgn(const_cast<POINT*>(shape.data()), (int)shape.size(), WINDING))
    {
        const int filling = dc.SaveDC();
        dc.SelectClipRgn(&region, RGN_AND);
        if (selected)
            dc.FillSolidRect(&itemRect, kStudioLight);
        else if (GetDCBitsPerPixel(dc) > 8)
            PaintGradientRect(dc, itemRect, GetColor(COLOR_3DLIGHT, source, param),
                              GetColor(COLOR_BTNHIGHLIGHT, source, param), horizontal, 256);
        else
            dc.FillSolidRect(&itemRect, GetColor(COLOR_BTNFACE, source, param));
        // The fill clip has to go before the outline is drawn. A polygon region leaves out the
        // pixels on its right and bottom edges, so part of the line would be cut off.
        dc.RestoreDC(filling);
    }
    CPen outline(PS_SOLID, 1, GetColor(COLOR_BTNSHADOW, source, param));
    dc.SelectObject(&outline);
    dc.Polyline(shape.data(), (int)shape.size());
    dc.SetPixel(shape.back(), GetColor(COLOR_BTNSHADOW, source, param));
    // This also takes the outline pen out of the device context before the pen is destroyed, and
    // lifts the item clip before the content is painted.
    dc.RestoreDC(saved);
    PaintStudioTabContent(*this, dc, itemsArea, topOrLeft, horizontal, selected, centeredText, groupMode, activeInGroup,
                          invertedVerticalText, itemRect, textSize, font, text, icon, source, param, forcedText, 1017);
}

// ---------------------------------------------------------------------------
// Studio 2005 client area and item sizes, which depend on the strip's items

auto CExtPaintManagerStudio2005::PaintTabClientArea(CDC& dc, const RECT& clientRect, const RECT& itemsArea,
                                                    const RECT& nearBorderArea, DWORD orientation, bool groupMode,
                                                    CObject* source, LPARAM param) -> void
{
    CExtPaintSubjectQueries::TabStripFacts facts = {};
    // hasSelection is read only if the query succeeded; without facts the strip is treated as
    // having no selection.
    const bool selection = ExtPaintSubjectQueries().GetTabStripFacts(source, NULL, NULL, facts) && facts.hasSelection;
    // The light band joins the selected item, which is filled the same colour, to its page.
    const COLORREF nearBorder = selection ? kStudioLight : GetColor(1000, source, param);
    // The helper reports whether it handled the strip. On false the XP painter takes over, and the
    // near-border colour chosen here is not used.
    if (!zvpaint::PaintTabClientAreaBarLike(*this, dc, clientRect, nearBorderArea, orientation, groupMode, source,
                                            nearBorder, param))
        CExtPaintManagerXP::PaintTabClientArea(dc, clientRect, itemsArea, nearBorderArea, orientation, groupMode,
                                               source, param);
}

auto CExtPaintManagerStudio2005::AdjustTabItemSize(CExtTabWnd* tabWnd, CObject* item, CDC& dc, SIZE& itemSize) -> void
{
    (void)dc;
    CExtPaintSubjectQueries::TabStripFacts facts = {};
    // Only style 2, the one with slanted document tabs, changes the size. The item's facts are
    // asked last, when the cheaper tests have passed.
    if (IsHighContrast() || m_nDockMarkerStyle != 2 ||
        !ExtPaintSubjectQueries().GetTabStripFacts(NULL, tabWnd, item, facts))
        return;
    // The outer items carry the slants that reach beyond the strip's ends.
    const int grow = facts.firstItem || facts.lastItem ? 12 : 0;
    // The growth goes along the strip, and the size across it is set to 19. On a horizontal strip
    // an outer item of 50 by 17 becomes 62 by 19 and an inner one 50 by 19. A single item, both
    // first and last, still grows by 12 and not 24.
    if (facts.horizontal)
    {
        itemSize.cx += grow;
        itemSize.cy = 19;
    }
    else
    {
        itemSize.cy += grow;
        itemSize.cx = 19;
    }
}

// ---------------------------------------------------------------------------
// Studio 2008 tab items

namespace
{
// The visual-style state of an item: disabled, selected, pressed, hot, normal.
int ThemedTabState(CObject* source, LPARAM param, bool selected)
{
    CExtPaintSubjectQueries& q = ExtPaintSubjectQueries();
    const LONG index = (LONG)param;
    // Tested first, so a disabled item looks disabled even while it is selected or under the
    // mouse.
    if (q.IsTabWnd(source) && q.HasTabItem(source, index) && !q.IsTabItemEnabled(source, index))
        return 4;
    if (selected)
        return 3;
    // The index >= 0 test keeps a negative param from matching a negative answer that means no
    // item. Pushed comes before hover, because a pressed item is normally under the mouse as well.
    if (q.GetTabPushedIndex(source) == index && index >= 0)
        return 5;
    if (q.GetTabHoverIndex(source) == index && index >= 0)
        return 2;
    return 1;
}

// The visual-style item of a strip of orientation 0 top, 1 bottom, 2 left or
// 3 right, drawn 2 pixels towards the page; a selected item instead grows by
// 2 over its neighbours and the page edge, but not past the strip's ends.
// Items of other strips and tinted ones go through a turned copy. False when
// the style cannot be had.
bool PaintThemedTab(CDC& dc, const RECT& itemRect, int orientation, int state, COLORREF tint, CObject* source,
                    LPARAM param)
{
    CRect r(itemRect);
    if (state != 3)
    {
        // Indexed by orientation as x and y shifts towards the page: a top item from y 0 to 18
        // moves to 2 to 20, a bottom one moves up by 2.
        const int toPage[4][2] = {{0, 2}, {0, -2}, {2, 0}, {-2, 0}};
        r.OffsetRect(toPage[orientation][0], toPage[orientation][1]);
    }
    else
    {
        CExtPaintSubjectQueries::TabStripFacts facts = {};
        const bool known = ExtPaintSubjectQueries().GetTabStripFacts(source, NULL, NULL, facts);
        // With three items, param 0 grows only at its trailing end, param 1 at both ends and param
        // 2 only at its leading end. A lone item grows at neither. If the facts are not known,
        // both ends grow.
        const int leading = known && param == 0 ? 0 : 2, trailing = known && param == facts.itemCount - 1 ? 0 : 2;
        // CRect takes left, top, right, bottom, so the ends along the strip are the first and
        // third values for horizontal strips and the second and fourth for vertical ones.
        if (orientation < 2)
            r.InflateRect(leading, 2, trailing, 2);
        else
            r.InflateRect(2, leading, 2, trailing);
    }
    CWnd* wnd = source != NULL && source->IsKindOf(RUNTIME_CLASS(CWnd)) ? static_cast<CWnd*>(source) : NULL;
    return zvnative::DrawTurnedPart(dc, zvnative::HandleOf(wnd), L"TAB", 1, state, r, orientation, tint);
}
} // namespace

// Without visual styles: an open box (four points) in the shadow colour with
// a light line inside; the selected item is filled light to join its page.
static void PaintStudio2008TabShape(CExtPaintManager& pm, CDC& dc, const RECT& itemRect, bool topOrLeft,
                                    bool horizontal, bool selected, CObject* source, LPARAM param)
{
    const int w = horizontal ? itemRect.right - itemRect.left : itemRect.bottom - itemRect.top;
    const int h = horizontal ? itemRect.bottom - itemRect.top : itemRect.right - itemRect.left;
    // Both outlines start and end at h, one pixel past the item on the page side, so with the clip
    // set below the box stays open towards the page.
    const std::vector<POINT> outer =
        PlaceOutline({{0, h}, {0, 0}, {w - 1, 0}, {w - 1, h}}, itemRect, topOrLeft, horizontal);
    const std::vector<POINT> inner =
        PlaceOutline({{1, h}, {1, 1}, {w - 2, 1}, {w - 2, h}}, itemRect, topOrLeft, horizontal);
    // The fill must come before the lines, which it would otherwise cover. An item that is not
    // selected gets no fill and shows the strip background.
    if (selected)
        dc.FillSolidRect(&itemRect, kStudioLight);
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(&itemRect);
    CPen light(PS_SOLID, 1, kStudioLight), dark(PS_SOLID, 1, pm.GetColor(COLOR_BTNSHADOW, source, param));
    dc.SelectObject(&light);
    dc.Polyline(inner.data(), (int)inner.size());
    dc.SelectObject(&dark);
    dc.Polyline(outer.data(), (int)outer.size());
    // Puts the original pen back before light and dark are destroyed at the end of the function.
    dc.RestoreDC(saved);
}

auto CExtPaintManagerStudio2008::PaintTabItem(CDC& dc, const RECT& itemsArea, bool topOrLeft, bool horizontal,
                                              bool selected, bool centeredText, bool groupMode, bool activeInGroup,
                                              bool invertedVerticalText, const RECT& itemRect, const SIZE& textSize,
                                              CFont* font, const wchar_t* text, CExtCmdIcon* icon, CObject* source,
                                              LPARAM param, COLORREF forcedText, COLORREF forcedBackground1,
                                              COLORREF forcedBackground2, COLORREF forcedBorderLight,
                                              COLORREF forcedBorderDark) -> void
{
    if (::IsRectEmpty(&itemRect))
        return;
    COLORREF tint = forcedBackground1, textColor = forcedText;
    // Has to run before tint is used for the themed item and before textColor gets its default
    // further down.
    zvnative::TakeForcedTabColors(source, (LONG)param, tint, textColor);
    // Group mode turns the items towards the other side of the strip.
    const bool towardsTop = groupMode ? !topOrLeft : topOrLeft;
    // A top strip in group mode gives towardsTop false and so orientation 1, the shape of a bottom
    // item; a left strip in group mode gives 3.
    const int orientation = horizontal ? (towardsTop ? 0 : 1) : (towardsTop ? 2 : 3);
    // PaintThemedTab is tried only with visual styles on, and themed stays false if it fails, so
    // the drawn box below also serves as its fallback.
    const bool themed =
        VisualStylesActive() &&
        PaintThemedTab(dc, itemRect, orientation, ThemedTabState(source, param, selected), tint, source, param);
    // The box takes towardsTop and not topOrLeft, so that group mode turns it the same way as the
    // themed item.
    if (!themed)
        PaintStudio2008TabShape(*this, dc, itemRect, towardsTop, horizontal, selected, source, param);
    CExtPaintSubjectQueries& q = ExtPaintSubjectQueries();
    const LONG index = (LONG)param;
    const bool enabled = !q.IsTabWnd(source) || !q.HasTabItem(source, index) || q.IsTabItemEnabled(source, index);
    // The default fills in only when no text colour was forced, so a forced colour also holds for
    // a disabled item.
    if (textColor == kNone)
        textColor = GetColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT, source, param);
    // The macro brings args into scope for the call below; nothing else in this method declares
    // it. The content painter is given -1 in place of the orientation when the drawn box was used.
    ZV_TAB_ITEM_ARGS
    zvnative::PaintThemedTabContent(dc, args, enabled, textColor, themed ? orientation : -1);
}
