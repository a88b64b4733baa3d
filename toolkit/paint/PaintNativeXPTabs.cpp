// The native look's tab items and strip client area. The style only draws
// tab items standing on the top edge, so bottom, left and right items (and
// tinted ones) are drawn into an off-screen copy turned to stand on top.
#include "PaintNativeXPDraw.h"

#include "ExtBitmap.h"
#include "ExtCmdIcon.h"
#include "PaintDib32.h"
#include "PaintSubjectQueries.h"

using namespace zvnative;

namespace
{

const DWORD kTabGroupMode = 0x80, kTabNoIcons = 0x2000000;
// The property id that PaintTabClientArea asks the "EDIT" class for.
const int kEditBorderColor = 3801;

// Where pixel (x, y) of the upright copy (w along the strip, h across it,
// y = 0 on the far side from the page) lands in the on-screen area.
POINT TurnedPixel(int orientation, int x, int y, int w, int h)
{
    // For an area 20 wide and 60 high on the left, w is 60 and h is 20: upright (0, 0) lands at
    // (0, 59), the lower left corner, and (59, 0) at (0, 0). On the right, (0, 0) lands at (19,
    // 0). The mapping is one to one, so DrawTurnedPart uses it both to fetch and to put back
    // pixels.
    switch (orientation)
    {
    case 1: // bottom: half a turn
        return POINT{w - 1 - x, h - 1 - y};
    case 2: // left: a quarter turn to the left
        return POINT{y, w - 1 - x};
    case 3: // right: a quarter turn to the right
        return POINT{h - 1 - y, x};
    default:
        return POINT{x, y};
    }
}

// A 32-bit DIB selected into its own memory DC.
struct PixelSurface
{
    CDC dc;
    HBITMAP bitmap = NULL;
    // The bitmap the DC held at first; it stays NULL until Create has selected the DIB, which
    // tells the destructor whether there is anything to put back.
    HGDIOBJ old = NULL;
    // Points into the memory of `bitmap`, so it is valid just as long as that bitmap exists.
    DWORD* bits = NULL;
    int width = 0, height = 0;

    // For one call per surface, since the fields are overwritten without freeing what they held.
    // After a failure halfway the destructor still releases whatever was made.
    bool Create(CDC& like, int w, int h)
    {
        width = w, height = h;
        if (!dc.CreateCompatibleDC(&like))
            return false;
        bitmap = zvpaint::CreateDib32(like.GetSafeHdc(), w, h, &bits);
        if (bitmap == NULL)
            return false;
        old = ::SelectObject(dc.GetSafeHdc(), bitmap);
        return true;
    }
    // The old bitmap goes back first, because GDI does not delete a bitmap that is still selected
    // into a DC. The member `dc` is destroyed after this body has run, so it can still be used
    // here.
    ~PixelSurface()
    {
        if (old != NULL)
            ::SelectObject(dc.GetSafeHdc(), old);
        if (bitmap != NULL)
            ::DeleteObject(bitmap);
    }
    // The DIB is bottom-up.
    DWORD& At(int x, int y) { return bits[(height - 1 - y) * width + x]; }
};

void Darken(PixelSurface& area, CDC& dc, const RECT& rect, COLORREF tint)
{
    CExtBitmap copy;
    // The colours are changed in a copy. If the copy cannot be made, the item already on screen
    // stays as it is, without a tint.
    if (!copy.FromHBITMAP(area.bitmap) || !copy.Make32())
        return;
    copy.AdjustHLS(COLORREF(-1), 0, 0.0, -0.5, 0.0);
    copy.Colorize(COLORREF(-1), tint);
    copy.AlphaBlendRect(dc.GetSafeHdc(), rect, 64);
}

// The item rectangle as the style draws it: moved 2 towards the page, and a
// selected item grown by 2 on both sides across the strip and along it
// wherever it has a neighbour.
CRect ThemedItemRect(const RECT& itemRect, int orientation, bool selected, bool first, bool last)
{
    // A selected middle item on top at (100, 0, 160, 20) first moves to (100, 2, 160, 22) and then
    // grows to (98, 0, 162, 24). As the first item it would keep its left edge at 100, because
    // there is no neighbour to overlap.
    CRect r(itemRect);
    // One row for each orientation 0 to 3, so `orientation` must lie in that range.
    const int toPage[4][2] = {{0, 2}, {0, -2}, {2, 0}, {-2, 0}};
    r.OffsetRect(toPage[orientation][0], toPage[orientation][1]);
    if (!selected)
        return r;
    const bool horizontal = orientation < 2;
    const int leading = first ? 0 : 2, trailing = last ? 0 : 2;
    if (horizontal)
        r.InflateRect(leading, 2, trailing, 2);
    else
        r.InflateRect(2, leading, 2, trailing);
    return r;
}

} // namespace

bool zvnative::DrawTurnedPart(CDC& dc, HWND hwnd, const wchar_t* cls, int part, int state, const RECT& rect,
                              int orientation, COLORREF tint)
{
    const CRect area(rect);
    if (area.IsRectEmpty())
        return false;
    // An untinted top item already stands the way the style draws it and needs no copy.
    if (orientation == 0 && tint == COLORREF(-1))
        return DrawPartFor(dc, hwnd, cls, part, state, area);
    const bool across = orientation >= 2;
    // In the upright copy w runs along the strip and h across it, so the sides of a left or right
    // item are swapped: 20 by 60 on screen becomes 60 by 20.
    const int w = across ? area.Height() : area.Width(), h = across ? area.Width() : area.Height();
    PixelSurface screen, upright;
    if (!screen.Create(dc, area.Width(), area.Height()) || !upright.Create(dc, w, h))
        return false;
    // Start from what is on screen so that the part's transparent corners keep the strip.
    screen.dc.BitBlt(0, 0, area.Width(), area.Height(), &dc, area.left, area.top, SRCCOPY);
    ::GdiFlush();
    // GDI may hold drawing calls back in a batch. The flush above makes sure the copied screen is
    // in the DIB before its pixels are read directly.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const POINT p = TurnedPixel(orientation, x, y, w, h);
            upright.At(x, y) = screen.At(p.x, p.y);
        }
    // The part is drawn over the turned background at the copy's own origin. On failure the target
    // DC has not been touched yet, so the caller's picture is unchanged.
    if (!DrawPartFor(upright.dc, hwnd, cls, part, state, RECT{0, 0, w, h}))
        return false;
    ::GdiFlush();
    // The way back uses the same mapping with the two sides of the assignment swapped, again after
    // a flush because the part was drawn by GDI.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const POINT p = TurnedPixel(orientation, x, y, w, h);
            screen.At(p.x, p.y) = upright.At(x, y);
        }
    dc.BitBlt(area.left, area.top, area.Width(), area.Height(), &screen.dc, 0, 0, SRCCOPY);
    // The tint is blended after the plain item has reached the target, so it mixes with the
    // finished item.
    if (tint != COLORREF(-1))
        Darken(screen, dc, area, tint);
    return true;
}

void CExtPaintManagerNativeXP::PaintTabItem(CDC& dc, const RECT& itemsArea, bool topOrLeft, bool horizontal,
                                            bool selected, bool centeredText, bool groupMode, bool activeInGroup,
                                            bool invertedVerticalText, const RECT& itemRect, const SIZE& textSize,
                                            CFont* font, const wchar_t* text, CExtCmdIcon* icon, CObject* source,
                                            LPARAM param, COLORREF forcedText, COLORREF forcedBackground1,
                                            COLORREF forcedBackground2, COLORREF forcedBorderLight,
                                            COLORREF forcedBorderDark)
{
    CExtPaintSubjectQueries& q = ExtPaintSubjectQueries();
    const bool isTab = q.IsTabWnd(source);
    const DWORD style = isTab ? q.GetTabWndStyle(source) : 0;
    // Grouped tabs, whether asked for by the argument or by the window's style bit, are left to
    // the base body.
    if (!StylesOn() || groupMode || (style & kTabGroupMode) != 0)
    {
        CExtPaintManager::PaintTabItem(dc, itemsArea, topOrLeft, horizontal, selected, centeredText, groupMode,
                                       activeInGroup, invertedVerticalText, itemRect, textSize, font, text, icon,
                                       source, param, forcedText, forcedBackground1, forcedBackground2,
                                       forcedBorderLight, forcedBorderDark);
        return;
    }
    const LONG index = (LONG)param;
    // `param` carries the item's index. A source that is no tab window, or an index it does not
    // have, still gets a tab drawn, and that tab counts as enabled.
    const bool known = isTab && q.HasTabItem(source, index);
    const bool enabled = !known || q.IsTabItemEnabled(source, index);
    COLORREF tint = forcedBackground1, textColor = forcedText;
    // Colours forced by the item's dynamic bar replace the ones the caller forced.
    TakeForcedTabColors(source, index, tint, textColor);
    // Disabled wins over selected, and selected over pushed and hot. The pushed and hovered
    // indexes are read just for a real tab window.
    const int state = !enabled                                        ? 4
                      : selected                                      ? 3
                      : isTab && index == q.GetTabPushedIndex(source) ? 5
                      : isTab && index == q.GetTabHoverIndex(source)  ? 2
                                                                      : 1;
    const int orientation = horizontal ? (topOrLeft ? 0 : 1) : (topOrLeft ? 2 : 3);
    // An item not found in the window counts as the last one, so a selected one does not grow at
    // its trailing end.
    const bool first = index == 0, last = !known || !q.HasTabItem(source, index + 1);
    // This grown rectangle is for the part alone; the content below is laid out from the arguments
    // gathered by the macro.
    const CRect part = ThemedItemRect(itemRect, orientation, selected, first, last);
    CWnd* wnd = source != NULL && source->IsKindOf(RUNTIME_CLASS(CWnd)) ? static_cast<CWnd*>(source) : NULL;
    DrawTurnedPart(dc, HandleOf(wnd), L"TAB", TABP_TABITEM, state, part, orientation, tint);

    // No colour was forced, so the text follows the system's button text or grey text colour.
    if (textColor == COLORREF(-1))
        textColor = ::GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    ZV_TAB_ITEM_ARGS
    PaintThemedTabContent(dc, args, enabled, textColor, orientation);
}

void zvnative::PaintThemedTabContent(CDC& dc, const zvpaint::TabItemArgs& c, bool enabled, COLORREF textColor,
                                     int partOrientation)
{
    CExtPaintSubjectQueries& q = ExtPaintSubjectQueries();
    const LONG index = (LONG)c.param;
    const bool isTab = q.IsTabWnd(c.source);
    const bool known = isTab && q.HasTabItem(c.source, index);
    // Without a close icon the rectangle stays empty and the state 0, and that is what the shared
    // tab routine receives.
    CExtCmdIcon* close = known ? q.GetItemCloseButtonIcon(c.source, index) : nullptr;
    RECT closeRect = {0, 0, 0, 0};
    int closeState = 0;
    if (close != nullptr)
    {
        closeRect = q.GetTabItemCloseRect(c.source, index);
        closeState = q.GetItemCloseButtonState(c.source, index);
        // The close icon follows the item, which the style draws 2 pixels towards the page.
        if (partOrientation == 0 || partOrientation == 2)
            ::OffsetRect(&closeRect, partOrientation == 2 ? 2 : 0, partOrientation == 0 ? 2 : 0);
    }
    const DWORD style = isTab ? q.GetTabWndStyle(c.source) : 0;
    // An icon is drawn when it exists, has an image and the tab window's style does not turn icons
    // off.
    const bool drawIcon = c.icon != NULL && !c.icon->IsEmpty() && (style & kTabNoIcons) == 0;
    CExtPaintManager::CommonPaintTabItem(
        dc, c.itemsArea, c.topOrLeft, c.horizontal, c.selected, enabled, c.centeredText, c.groupMode, c.activeInGroup,
        c.inverted, drawIcon, c.itemRect, c.textSize.cx, c.textSize.cy, c.font, c.text, c.icon, close, closeState,
        closeRect, textColor, COLORREF(-1), COLORREF(-1), COLORREF(-1), COLORREF(-1), true, c.source, true);
}

void CExtPaintManagerNativeXP::PaintTabClientArea(CDC& dc, const RECT& clientRect, const RECT& itemsArea,
                                                  const RECT& nearBorderArea, DWORD orientation, bool groupMode,
                                                  CObject* source, LPARAM param)
{
    CWnd* wnd = source != NULL && source->IsKindOf(RUNTIME_CLASS(CWnd)) ? static_cast<CWnd*>(source) : NULL;
    // The style classes are opened for a window here, so a source that is not one goes to the base
    // body together with grouped tabs.
    if (groupMode || wnd == NULL || !StylesOn())
    {
        CExtPaintManager::PaintTabClientArea(dc, clientRect, itemsArea, nearBorderArea, orientation, groupMode, source,
                                             param);
        return;
    }
    // The background comes first, since the border drawing below goes on top of it. It is also all
    // that is left when the "EDIT" class cannot be opened.
    PaintBarAreaBackground(true, dc, wnd);
    CExtUxTheme& ux = g_PaintManagerHolder.m_themeApi;
    if (ux.OpenThemeData(wnd->GetSafeHwnd(), L"EDIT") == NULL)
        return;
    COLORREF border = COLORREF(-1);
    // The tab client area borrows its border colour from the edit box, part 1. If the style does
    // not define that colour, no border is drawn.
    const bool known = ux.GetThemeColor(1, 0, kEditBorderColor, &border) == S_OK;
    ux.CloseThemeData();
    if (known)
        CommonPaintTabClientArea(dc, clientRect, itemsArea, nearBorderArea, orientation, false, COLORREF(-1),
                                 COLORREF(-1), border);
}
