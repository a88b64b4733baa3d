// Menu frames: the popup menu's border and its metrics, the joint between a
// menu and the bar button that opened it, separator items and lines, scroll
// buttons and the caption band. Ribbon menus (never shown by the program)
// take the XP drawing.
#include <afxext.h>

#include "PaintBaseDraw.h"
#include "PaintPartsDraw.h"
#include "menus/PopupMenuWnd.h"
#include "toolbars/ExtToolControlBar.h"

using namespace zvpaint;

namespace
{

// A NULL source and a source of another class give the same NULL, so callers need only one test
// for "no popup menu".
CExtPopupMenuWnd* PopupOf(CObject* source)
{
    return source != NULL ? DYNAMIC_DOWNCAST(CExtPopupMenuWnd, source) : NULL;
}

bool IsRibbonAppMenu(CObject* source)
{
    // The NULL test has to stay first in the condition below, because the track flags are read
    // through the pointer. The class is matched by name and the flag must be set as well; a ribbon
    // popup without it gets the ordinary margins.
    CExtPopupMenuWnd* menu = PopupOf(source);
    return menu != NULL && IsKindOfClassNamed(menu, "CExtRibbonPopupMenuWnd") &&
           (menu->m_dwTrackFlags & CExtPopupMenuWnd::kTrackRibbonFileMenu) != 0;
}

void FrameIn(CDC& dc, const RECT& r, COLORREF c)
{
    dc.Draw3dRect(&r, c, c);
}

} // namespace

// ---------------------------------------------------------------------------
// Border and metrics

auto CExtPaintManager::PaintMenuBorder(CDC& dc, const RECT& rect, CObject* source, LPARAM param) -> void
{
    if (::IsRectEmpty(&rect))
        return;
    // The border is built from the outside in as nested one-pixel rings. Two bevel rings come
    // first, then two rings in the fill colour 1000, and the rectangle shrinks by one before each
    // new ring.
    CRect r(rect);
    dc.Draw3dRect(&r, GetColor(1000, source, param), GetColor(1012, source, param));
    r.DeflateRect(1, 1);
    dc.Draw3dRect(&r, GetColor(1006, source, param), GetColor(1009, source, param));
    for (int i = 0; i < 2; ++i)
    {
        r.DeflateRect(1, 1);
        FrameIn(dc, r, GetColor(1000, source, param));
    }
}

// One flat ring in colour 2008. The XP joints frame the button in the same colour, so the two
// outlines match where they meet.
void CExtPaintManagerXP::PaintMenuBorder(CDC& dc, const RECT& rect, CObject* source, LPARAM param)
{
    if (!::IsRectEmpty(&rect))
        FrameIn(dc, rect, GetColor(2008, source, param));
}

// Fills the caller's rectangle and returns the same one. The margin of 2 is the width of the two
// bevel rings in PaintMenuBorder, and a ribbon file menu has 28 more pixels at the bottom, 30 in
// all.
auto CExtPaintManager::GetMenuBorderMetrics(RECT& margins, CObject* source, LPARAM param) -> RECT&
{
    (void)param;
    ::SetRect(&margins, 2, 2, 2, IsRibbonAppMenu(source) ? 30 : 2);
    return margins;
}

// The margin of 1 is the single ring of the XP border; the ribbon file menu again adds 28 at the
// bottom, which gives 29. JointFrame has this one pixel built in, so the two must change together.
RECT& CExtPaintManagerXP::GetMenuBorderMetrics(RECT& margins, CObject* source, LPARAM param)
{
    (void)param;
    ::SetRect(&margins, 1, 1, 1, IsRibbonAppMenu(source) ? 29 : 1);
    return margins;
}

// ---------------------------------------------------------------------------
// Joint between a menu and its bar button

// Two raised rings around the button, open on the menu's side; the button
// reaches into the menu by the menu's border.
auto CExtPaintManager::PaintMenuButtonJoint(CDC& dc, const RECT& buttonRect, const RECT& menuRect, int jointSide,
                                            CObject* source, LPARAM param) -> void
{
    if (::IsRectEmpty(&buttonRect))
        return;
    RECT border = {};
    GetMenuBorderMetrics(border, source, param);
    CRect frame(buttonRect);
    // Indexed by jointSide: 1 has the menu below the button, 2 above, 3 to the left, 4 to the
    // right. The border taken is the menu's edge that faces the button, so a menu below gives its
    // top border. Slot 0 is a filler.
    const int open[5] = {0, border.top, border.bottom, border.right, border.left};
    // The range test guards the array index. With any other side nothing grows, no edge is left
    // out below, and the button gets closed rings.
    const int grow = jointSide >= 1 && jointSide <= 4 ? open[jointSide] : 0;
    switch (jointSide)
    {
    case 1:
        // With a button bottom of 30 and a top border of 2 the frame ends at 32.
        frame.bottom += grow;
        break;
    case 2:
        frame.top -= grow;
        break;
    case 3:
        frame.left -= grow;
        break;
    case 4:
        frame.right += grow;
        break;
    }
    // The clip region is changed next, so the DC state is saved here and put back at the end; an
    // early return in between would leave the menu clipped out for later drawing.
    const int state = dc.SaveDC();
    // The whole menu is excluded, border included, so no part of the grown frame can overwrite it.
    dc.ExcludeClipRect(&menuRect);
    dc.FillSolidRect(&frame, GetColor(1000, source, param));
    CRect ring(frame);
    for (int i = 0; i < 2; ++i)
    {
        // The outer ring pairs 1000 with 1009, the inner one 1006 with 1012; light goes on the top
        // and left, dark on the bottom and right.
        const COLORREF light = GetColor(i == 0 ? 1000 : 1006, source, param);
        const COLORREF dark = GetColor(i == 0 ? 1009 : 1012, source, param);
        // Each of the four tests drops the edge that faces the menu: side 2 has no top line, 3 no
        // left, 1 no bottom and 4 no right.
        if (jointSide != 2)
            dc.FillSolidRect(ring.left, ring.top, ring.Width(), 1, light);
        if (jointSide != 3)
            dc.FillSolidRect(ring.left, ring.top, 1, ring.Height(), light);
        if (jointSide != 1)
            dc.FillSolidRect(ring.left, ring.bottom - 1, ring.Width(), 1, dark);
        if (jointSide != 4)
            dc.FillSolidRect(ring.right - 1, ring.top, 1, ring.Height(), dark);
        ring.DeflateRect(1, 1);
    }
    dc.RestoreDC(state);
}

void CExtPaintManagerXP::PaintMenuButtonJoint(CDC& dc, const RECT& buttonRect, const RECT& menuRect, int jointSide,
                                              CObject* source, LPARAM param)
{
    if (::IsRectEmpty(&buttonRect))
        return;
    CRect frame = JointFrame(buttonRect, jointSide);
    CRect inner(menuRect);
    // Only the menu's inside is excluded here, unlike in the base joint. Its one-pixel border
    // stays paintable, so the pixel that JointFrame added can cover the border line where button
    // and menu touch.
    inner.DeflateRect(1, 1);
    const int state = dc.SaveDC();
    dc.ExcludeClipRect(&inner);
    dc.FillSolidRect(&frame, GetColor(2000, source, param));
    // The outline must follow the fill, which covers the whole frame including its edges.
    FrameIn(dc, frame, GetColor(2008, source, param));
    dc.RestoreDC(state);
}

// The button rectangle grown by one pixel towards the menu.
CRect CExtPaintManagerXP::JointFrame(const RECT& buttonRect, int jointSide)
{
    CRect frame(buttonRect);
    // A side outside 1 to 4 falls through and returns the button rectangle unchanged.
    switch (jointSide)
    {
    case 1:
        ++frame.bottom;
        break;
    case 2:
        --frame.top;
        break;
    case 3:
        --frame.left;
        break;
    case 4:
        ++frame.right;
        break;
    }
    return frame;
}

// The tool bar whose button opened `menu` (it is the menu's notify window), or NULL.
static CExtToolControlBar* JointBarOf(CExtPopupMenuWnd* menu)
{
    // The permanent map yields only windows that already have a C++ object attached. FromHandle
    // could make a temporary plain CWnd, which would never pass the class test below.
    CWnd* wnd = menu != NULL ? CWnd::FromHandlePermanent(menu->m_hWndNotify) : NULL;
    return wnd != NULL ? DYNAMIC_DOWNCAST(CExtToolControlBar, wnd) : NULL;
}

// A bar laid into a dialog (no dock site) keeps the plain XP joint.
static bool TakesOffice2003Joint(CExtToolControlBar* bar)
{
    // A menu with no tool bar behind it also counts as true and takes the Office 2003 joint.
    return bar == NULL || bar->m_pDockSite != NULL;
}

// Under an open chevron only the bar's rounded corner next to the menu is patched.
void CExtPaintManagerOffice2003::PaintChevronJointPatch(CDC& dc, const RECT& buttonRect, int jointSide,
                                                        CExtToolControlBar* bar, CObject* source, LPARAM param)
{
    // A bar with the floating gradient gets no patch at all, and neither does a side outside 1 to
    // 4.
    if (UsesFloatingBarGradient(bar))
        return;
    SIZE corner = {};
    GetRoundedCornerSize(corner);
    const CRect b(buttonRect);
    const int w = corner.cx, h = corner.cy;
    const COLORREF c = GetColor(3008, source, param);
    switch (jointSide)
    {
    case 1:
        // For a button ending at right 100 and bottom 24 with a 2 by 2 corner, this fills columns
        // 96 to 99 and rows 21 to 22, leaving the last row alone.
        dc.FillSolidRect(b.right - w - 2, b.bottom - h - 1, w + 2, h, c);
        break;
    case 2:
        // A menu above the button needs two patches, at the top right and the bottom right.
        dc.FillSolidRect(b.right - w - 2, b.top + 1, w + 2, h, c);
        dc.FillSolidRect(b.right - w, b.bottom - h - 1, w, h, c);
        break;
    case 3:
        dc.FillSolidRect(b.right - w, b.bottom - h - 1, w, h, c);
        break;
    case 4:
        dc.FillSolidRect(b.right - w - 2, b.bottom - h, w + 1, h, c);
        break;
    }
}

// Picks one of three drawings: the XP joint, the corner patch for a chevron, or a frame filled to
// suit the button. The order matters, since the later steps rely on what the first test has ruled
// out.
void CExtPaintManagerOffice2003::PaintMenuButtonJoint(CDC& dc, const RECT& buttonRect, const RECT& menuRect,
                                                      int jointSide, CObject* source, LPARAM param)
{
    if (::IsRectEmpty(&buttonRect))
        return;
    CExtPopupMenuWnd* menu = PopupOf(source);
    CExtToolControlBar* bar = JointBarOf(menu);
    // A missing menu leaves here, which is why the menu pointer can be used without a test further
    // down. The bar may still be NULL after this.
    if (IsHighContrast() || menu == NULL || GetDCBitsPerPixel(dc) <= 8 || !TakesOffice2003Joint(bar))
    {
        CExtPaintManagerXP::PaintMenuButtonJoint(dc, buttonRect, menuRect, jointSide, source, param);
        return;
    }
    const bool menuBar = bar != NULL && IsKindOfClassNamed(bar, "CExtMenuControlBar");
    // Stays NULL without a bar, so the chevron and icon tests below both check it first.
    CExtBarButton* tracked = bar != NULL ? bar->GetButton(bar->GetMenuTrackingButton()) : NULL;
    // The chevron of a menu bar is not patched; it goes on to the framed drawing.
    if (tracked != NULL && tracked->IsContentExpandButton() && !menuBar)
    {
        PaintChevronJointPatch(dc, buttonRect, jointSide, bar, source, param);
        return;
    }
    CRect frame = JointFrame(buttonRect, jointSide);
    CRect inner(menuRect);
    inner.DeflateRect(1, 1);
    // A button of the menu bar, or one that shows an icon, stays apart from its
    // menu; so does a button the menu's owner paints over.
    const CExtCmdIcon* icon = tracked != NULL ? tracked->GetIconPtr() : NULL;
    // A button that is open to its menu is filled with 2000, as in the XP joint, and one that
    // stays apart with 2001. With no tracked button there is no icon, so the bar type and the
    // callback decide alone.
    const bool open = !menuBar && (icon == NULL || icon->IsEmpty()) && menu->m_pfnItemPaintCallback == NULL;
    if (open && jointSide == 4)
    {
        // JointFrame has already added one pixel here, so the frame ends one short of the button:
        // a right edge of 100 becomes 101 and then 99.
        frame.right -= 2;
        inner.right -= 2;
    }
    else if (open && jointSide == 3)
    {
        // Cancels the pixel that JointFrame added, so the frame starts at the button's own left
        // edge. Sides 1 and 2 keep their grown frame.
        ++frame.left;
        ++inner.left;
    }
    const int state = dc.SaveDC();
    dc.ExcludeClipRect(&inner);
    dc.FillSolidRect(&frame, GetColor(open ? 2000 : 2001, source, param));
    FrameIn(dc, frame, GetColor(2008, source, param));
    dc.RestoreDC(state);
}

// ---------------------------------------------------------------------------
// Separators

// A two-pixel engraved line across the row, inset by half a small icon
// (ribbon gallery menus draw their own line with the ribbon).
auto CExtPaintManager::PaintMenuSeparator(CDC& dc, const RECT& itemRect, int iconColumnWidth, bool rarelyUsed,
                                          bool transparent, CObject* source, LPARAM param) -> void
{
    (void)iconColumnWidth;
    if (::IsRectEmpty(&itemRect))
        return;
    CRect r(itemRect);
    if (!transparent)
    {
        if (rarelyUsed)
        {
            // FromHandle gives a temporary wrapper that does not own the brush, so nothing is
            // deleted here and the pointer must not be kept.
            CBrush* band = CBrush::FromHandle(GetStockBrush(0));
            dc.FillRect(&r, band);
        }
        else
            dc.FillSolidRect(&r, GetColor(1000, source, param));
    }
    r.DeflateRect(::GetSystemMetrics(SM_CXSMICON) / 2, 0);
    // Puts the line on the two middle rows: a row from 100 with a height of 8 gives 103, and the
    // line covers 103 and 104.
    const int y = r.top + r.Height() / 2 - 1;
    // A rectangle two pixels high is all edge, so the first colour makes the upper row and the
    // second the lower one. On a rarely used row the upper colour changes from 1009 to 1000.
    dc.Draw3dRect(r.left, y, r.Width(), 2, GetColor(rarelyUsed ? 1000 : 1009, source, param),
                  GetColor(1006, source, param));
}

void CExtPaintManagerXP::PaintMenuSeparator(CDC& dc, const RECT& itemRect, int iconColumnWidth, bool rarelyUsed,
                                            bool transparent, CObject* source, LPARAM param)
{
    if (::IsRectEmpty(&itemRect))
        return;
    CExtPopupMenuWnd* menu = PopupOf(source);
    const bool rtl = menu != NULL && menu->IsRightToLeft();
    CRect column(itemRect), rest(itemRect);
    // The icon column lies at the reading start, on the right in a right-to-left menu, and the
    // rest of the row is what remains beside it.
    if (rtl)
    {
        column.left = column.right - iconColumnWidth;
        rest.right = column.left;
    }
    else
    {
        column.right = column.left + iconColumnWidth;
        rest.left = column.right;
    }
    if (!transparent)
    {
        // The ids come in groups of three, the first for normal rows and the one from index 3 for
        // rarely used rows.
        const int* gutter = m_gutterColorIds + (rarelyUsed ? 3 : 0);
        // The solid fill goes first because the gradient is conditional: with 8 bits per pixel or
        // fewer, or with a negative id in the group, this colour is what remains.
        dc.FillSolidRect(&column, GetColor(rarelyUsed ? 2006 : 1000, source, param));
        if (GetDCBitsPerPixel(dc) > 8 && gutter[0] >= 0 && gutter[1] >= 0 && gutter[2] >= 0)
            PaintGradientRect2(dc, column, GetColor(gutter[0], source, param), GetColor(gutter[1], source, param),
                               GetColor(gutter[2], source, param), false, 1, 2, 256);
    }
    dc.FillSolidRect(&rest, GetColor(2001, source, param));
    MenuItemPaintRec edge;
    edge.transparent = transparent;
    PaintMenuIconAreaEdge(dc, edge, column, rest);
    // The line starts three pixels away from the icon column and runs to the far end of the row.
    CRect line(rest);
    if (rtl)
        line.right -= 3;
    else
        line.left += 3;
    // A row from 40 to 46 gives 40 + 3 - 1 = 42, so the one-pixel line sits on the upper of the
    // two middle rows.
    line.top = itemRect.top + (itemRect.bottom - itemRect.top) / 2 - 1;
    line.bottom = line.top + 1;
    dc.FillSolidRect(&line, GetColor(2002, source, param));
}

auto CExtPaintManager::PaintSeparatorLine(CDC& dc, const RECT& rect, bool vertical, bool transparent, CObject* source,
                                          LPARAM param) -> void
{
    const CRect r(rect);
    if (vertical)
    {
        // A left edge of 10 and a width of 6 give 12, so the line takes columns 12 and 13. The
        // background is not filled in this look, whatever the transparent flag says.
        const int x = r.left + r.Width() / 2 - 1;
        dc.Draw3dRect(x, r.top, 2, r.Height(), GetColor(1009, source, param), GetColor(1006, source, param));
    }
    else
    {
        const int y = r.top + r.Height() / 2 - 1;
        dc.Draw3dRect(r.left, y, r.Width(), 2, GetColor(1009, source, param), GetColor(1006, source, param));
    }
    (void)transparent;
}

void CExtPaintManagerXP::PaintSeparatorLine(CDC& dc, const RECT& rect, bool vertical, bool transparent, CObject* source,
                                            LPARAM param)
{
    const CRect r(rect);
    if (!transparent)
        dc.FillSolidRect(&r, GetColor(1000, source, param));
    const COLORREF c = GetColor(2002, source, param);
    // The line stops one pixel short of both ends: a height of 20 from top 0 paints rows 1 to 18.
    if (vertical)
        dc.FillSolidRect(r.left + r.Width() / 2 - 1, r.top + 1, 1, r.Height() - 2, c);
    else
        dc.FillSolidRect(r.left + 1, r.top + r.Height() / 2 - 1, r.Width() - 2, 1, c);
}

// The two-pixel engraved line of bars and status bars; `shortenV` and
// `shortenH` take that many pixels off both ends (none for a status bar).
bool CExtPaintManagerOffice2003::PaintEngravedSeparator(CDC& dc, const RECT& rect, bool vertical, bool transparent,
                                                        CObject* source, LPARAM param, int shortenV, int shortenH)
{
    const bool statusBar = IsKindOfClassNamed(source, "CExtStatusControlBar");
    // All tests run before the first drawing call, so false means the DC is untouched and the
    // caller can draw the XP line instead. Besides the display conditions, the source must be a
    // status bar, a tool bar or a bar button.
    if (IsHighContrast() || GetDCBitsPerPixel(dc) <= 8 ||
        !(statusBar || IsKindOfClassNamed(source, "CExtToolControlBar") || IsKindOfClassNamed(source, "CExtBarButton")))
        return false;
    CRect r(rect);
    if (!transparent)
        dc.FillSolidRect(&r, GetColor(1000, source, param));
    CRect line(r);
    if (vertical)
    {
        // The line takes one pixel on each side of the centre: from 10 with a width of 6 the
        // centre is 13 and the line covers columns 12 and 13.
        const int c = r.left + r.Width() / 2;
        line.left = c - 1;
        line.right = c + 1;
        if (!statusBar)
            line.DeflateRect(0, shortenV);
    }
    else
    {
        const int c = r.top + r.Height() / 2;
        line.top = c - 1;
        line.bottom = c + 1;
        if (!statusBar)
            line.DeflateRect(shortenH, 0);
    }
    dc.Draw3dRect(&line, GetColor(3011, source, param), GetColor(3010, source, param));
    return true;
}

// Vertical lines lose two pixels at each end and horizontal ones three, so a vertical line in a
// 20-pixel bar is 16 long.
void CExtPaintManagerOffice2003::PaintSeparatorLine(CDC& dc, const RECT& rect, bool vertical, bool transparent,
                                                    CObject* source, LPARAM param)
{
    if (!PaintEngravedSeparator(dc, rect, vertical, transparent, source, param, 2, 3))
        CExtPaintManagerXP::PaintSeparatorLine(dc, rect, vertical, transparent, source, param);
}

// Cuts one pixel less at each end than the 2003 look, so 20 pixels leave a vertical line of 18.
// The fallback goes straight to XP, because the 2003 method would only repeat the tests that have
// just failed.
void CExtPaintManagerOffice2007_Impl::PaintSeparatorLine(CDC& dc, const RECT& rect, bool vertical, bool transparent,
                                                         CObject* source, LPARAM param)
{
    if (!PaintEngravedSeparator(dc, rect, vertical, transparent, source, param, 1, 2))
        CExtPaintManagerXP::PaintSeparatorLine(dc, rect, vertical, transparent, source, param);
}

// ---------------------------------------------------------------------------
// Scroll buttons

// The up ("t") or down ("u") Marlett arrow on a flat push button.
void CExtPaintManager::PaintMenuScrollArrow(CDC& dc, const RECT& rect, bool up, bool pushed, bool border,
                                            bool transparent, CObject* source, LPARAM param)
{
    // The arguments are matched by position and most are bools, so a swapped pair would still
    // compile. Only the pushed, border and transparent flags come from the caller.
    PushButtonPaintRec button(source, true, rect, up ? _T("t") : _T("u"), NULL, true, false, pushed, false, true,
                              border, false, false, ZV_PM_ALIGN_HCENTER | ZV_PM_ALIGN_VCENTER,
                              (HFONT)m_fontMarlett.GetSafeHandle(), false, 0, transparent);
    // The constructor call does not pass param, so it has to be set before painting.
    button.param = param;
    PaintPushButton(dc, button);
}

auto CExtPaintManager::PaintMenuScrollButton(CDC& dc, bool hover, bool pressed, bool up, const RECT& rect,
                                             CObject* source, LPARAM param) -> void
{
    // Hovering looks the same as pressing in the base look.
    PaintMenuScrollArrow(dc, rect, up, hover || pressed, true, false, source, param);
}

void CExtPaintManagerXP::PaintMenuScrollButton(CDC& dc, bool hover, bool pressed, bool up, const RECT& rect,
                                               CObject* source, LPARAM param)
{
    bool hooked = false;
    if (hover || pressed)
    {
        MenuItemPaintRec item;
        item.selected = true;
        // The skin is asked first, and the highlight is tried only when the skin reports false.
        hooked = PaintMenuItemSkin(dc, item, rect) || PaintMenuItemHighlight(dc, item, rect);
    }
    // Over a painted highlight the arrow is transparent and has no border or pushed look, so the
    // highlight stays visible. Otherwise an ordinary opaque button is drawn, pushed only while
    // pressed and not on mere hover.
    if (hooked)
        PaintMenuScrollArrow(dc, rect, up, false, false, true, source, param);
    else
        PaintMenuScrollArrow(dc, rect, up, pressed, true, false, source, param);
}

void CExtPaintManagerOffice2007_Impl::PaintMenuScrollButton(CDC& dc, bool hover, bool pressed, bool up,
                                                            const RECT& rect, CObject* source, LPARAM param)
{
    if (IsHighContrast())
    {
        CExtPaintManagerXP::PaintMenuScrollButton(dc, hover, pressed, up, rect, source, param);
        return;
    }
    bool pushed = false;
    if (hover || pressed)
    {
        MenuItemPaintRec item;
        item.selected = true;
        // The pushed look stands in for the highlight when that reports false. An idle button is
        // not pushed, and in every case the arrow is drawn transparent with a border.
        pushed = !PaintMenuItemHighlight(dc, item, rect);
    }
    PaintMenuScrollArrow(dc, rect, up, pushed, true, true, source, param);
}

// ---------------------------------------------------------------------------
// Caption band

auto CExtPaintManager::MeasureMenuCaption(SIZE& size, CDC& dc, const wchar_t* text, CExtPopupMenuWnd* menu,
                                          LPARAM param) -> SIZE&
{
    (void)param;
    // Cleared first so that an empty caption measures 0 by 0, without padding.
    size.cx = size.cy = 0;
    if (IsTextEmpty(text))
        return size;
    CFont* font = GetDefaultFont(menu);
    FontScope scope(dc, font != NULL ? (HFONT)font->GetSafeHandle() : NULL);
    CRect r(0, 0, 0, 0);
    dc.DrawText(text, -1, &r, DT_SINGLELINE | DT_CALCRECT);
    // The padding must cover the inset of PaintMenuCaption, which takes 8 pixels from each side. A
    // text of 80 by 13 measures 100 by 21, which leaves 84 pixels for the text.
    size.cx = r.Width() + 20;
    size.cy = r.Height() + 8;
    return size;
}

auto CExtPaintManager::PaintMenuCaption(CDC& dc, const RECT& rect, const wchar_t* text, CExtPopupMenuWnd* menu,
                                        LPARAM param) -> void
{
    if (!IsVisibleIn(dc, rect))
        return;
    CRect r(rect);
    // The band keeps two pixels free at the left, top and right but reaches the bottom edge: in
    // 100 by 21 it covers columns 2 to 97 and rows 2 to 20.
    dc.FillSolidRect(r.left + 2, r.top + 2, r.Width() - 4, r.Height() - 2, GetColor(COLOR_3DSHADOW, menu, param));
    r.DeflateRect(8, 0);
    // An empty caption still gets its band; only the text is left out.
    if (IsTextEmpty(text))
        return;
    CFont* font = GetDefaultFont(menu);
    // Declared before the colour and background mode change, so that the old values are put back
    // when the method ends.
    DcTextState saved(dc);
    FontScope scope(dc, font != NULL ? (HFONT)font->GetSafeHandle() : NULL);
    dc.SetTextColor(GetColor(COLOR_BTNHIGHLIGHT, menu, param));
    dc.SetBkMode(TRANSPARENT);
    const UINT rtl = menu != NULL && menu->IsRightToLeft() ? DT_RIGHT : 0;
    // DT_VCENTER works only together with DT_SINGLELINE. The text is centred in the full height of
    // the rectangle, not of the band, and a text that is too wide ends in an ellipsis.
    dc.DrawText(text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_END_ELLIPSIS | rtl);
}
