// The special parts of popup menus that the program does not switch on:
// the expand button of menus hiding rarely used items, the tear-off bar, the
// resize bar of resizable menus, the Office 2007 caption band and the
// rounded corners of ribbon menus.
#include <afxext.h>

#include "PaintBaseDraw.h"
#include "PaintGlyphs.h"
#include "PaintPartsDraw.h"
#include "PaintRecords.h"
#include "menus/PopupMenuItems.h"
#include "menus/PopupMenuWnd.h"

using namespace zvpaint;

namespace
{

// Gives NULL both for no source and for a source that is not a popup menu, so callers need only
// one test.
CExtPopupMenuWnd* MenuOf(CObject* source)
{
    return source != NULL ? DYNAMIC_DOWNCAST(CExtPopupMenuWnd, source) : NULL;
}

// Weights of the Office 2003 expand button's shading: 255 leaves the pixel.
const BYTE kExpandShade[16][16] = {
    {255, 255, 255, 255, 255, 234, 234, 198, 198, 198, 198, 255, 255, 255, 255, 255},
    {255, 255, 255, 234, 252, 252, 234, 234, 198, 180, 144, 144, 198, 255, 255, 255},
    {255, 255, 234, 252, 252, 252, 234, 234, 198, 180, 144, 126, 108, 180, 255, 255},
    {255, 234, 252, 252, 252, 252, 234, 234, 198, 180, 144, 126, 108, 108, 198, 255},
    {255, 234, 252, 252, 252, 252, 234, 198, 198, 180, 144, 126, 108, 90, 90, 255},
    {234, 234, 234, 234, 234, 234, 234, 198, 180, 180, 144, 126, 108, 90, 72, 180},
    {198, 234, 234, 234, 234, 234, 198, 198, 180, 144, 126, 108, 90, 90, 72, 108},
    {180, 198, 198, 198, 198, 198, 180, 180, 144, 126, 126, 108, 90, 72, 72, 72},
    {180, 180, 180, 180, 180, 180, 144, 144, 126, 126, 108, 90, 90, 72, 54, 54},
    {180, 144, 144, 144, 144, 144, 144, 126, 126, 108, 108, 90, 72, 54, 36, 90},
    {198, 126, 126, 126, 126, 126, 126, 126, 108, 90, 72, 54, 54, 36, 36, 126},
    {255, 126, 108, 108, 108, 108, 108, 72, 72, 54, 54, 36, 36, 18, 18, 255},
    {255, 198, 90, 90, 90, 72, 72, 54, 54, 36, 36, 18, 18, 0, 108, 255},
    {255, 255, 144, 54, 54, 54, 36, 36, 18, 18, 18, 0, 0, 54, 255, 255},
    {255, 255, 255, 126, 36, 36, 18, 18, 18, 0, 0, 0, 72, 255, 255, 255},
    {255, 255, 255, 255, 255, 90, 36, 18, 0, 0, 54, 255, 255, 255, 255, 255},
};

// The expand button's rectangle with an odd width made even on the far side.
CRect EvenExpandRect(const RECT& rect, bool rtl)
{
    // With an even width the 16 pixel shading sits exactly in the middle. A width of 23 becomes
    // 22, leaving 3 pixels on each side. The column is taken from the right edge, or from the left
    // one in right-to-left menus.
    CRect r(rect);
    if (r.Width() % 2 != 0)
    {
        if (rtl)
            ++r.left;
        else
            --r.right;
    }
    return r;
}

// The icon column of the menu's last item, when it has one.
int LastItemIconColumn(CExtPopupMenuWnd* menu)
{
    const int count = menu != NULL ? (int)menu->m_items.GetSize() : 0;
    // The count is tested first, so an empty menu never indexes its item list. Zero stands for no
    // menu, no items or no icon column.
    return count > 0 && menu->m_items[count - 1]->m_nIconAreaWidth > 0 ? menu->m_items[count - 1]->m_nIconAreaWidth : 0;
}

// The flag may sit on any menu up the parent chain, so a submenu opened from a ribbon menu gets
// the ribbon look too.
bool IsRibbonMenu(CObject* source)
{
    CExtPopupMenuWnd* menu = MenuOf(source);
    for (; menu != NULL; menu = menu->m_pWndParentMenu)
        if ((menu->m_dwTrackFlags & CExtPopupMenuWnd::kTrackFadeOutChain) != 0)
            return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Expand button

namespace
{

// The flat item look of a menu's expand button (XP and Office 2003).
void PaintMenuExpandFace(CExtPaintManagerXP& pm, CDC& dc, const RECT& rect, bool pressed, bool selected,
                         CObject* source, LPARAM param)
{
    typedef CExtPaintManager PM;
    CExtPopupMenuWnd* menu = MenuOf(source);
    const int column = LastItemIconColumn(menu);
    CRect button(rect);
    // One pixel is left free at each side. The record for the unpressed look receives both this
    // rectangle and the full one.
    button.DeflateRect(1, 0);
    if (pressed)
    {
        PM::MenuItemPaintRec item;
        item.selected = true;
        // The first of the two painters that reports success ends the work; the push button below
        // is the last resort for themes that offer neither.
        if (pm.PaintMenuItemSkin(dc, item, button) || pm.PaintMenuItemHighlight(dc, item, button))
            return;
        PM::PushButtonPaintRec push(source, true, button, _T(""), NULL, true, false, true, false, false, true, false,
                                    false, ZV_PM_ALIGN_HCENTER | ZV_PM_ALIGN_VCENTER, NULL, false, 0, false);
        push.param = param;
        pm.PaintPushButton(dc, push);
        return;
    }
    // The unpressed button is drawn as a menu item without text, with the last item's icon column,
    // so that the column continues through it.
    PM::MenuItemPaintRec item(source, button, rect, column, _T(""), _T(""), NULL, false, selected, false, false, false,
                              true, false, false, false, 0, NULL);
    item.param = param;
    pm.PaintMenuItem(dc, item);
}

// The tear-off bar's background, without its bottom line, in `r`; false when
// nothing of the bar is left to draw.
bool FillTearOffBar(CExtPaintManager& pm, CDC& dc, const RECT& rect, bool on, CObject* source, LPARAM param, CRect& r)
{
    // The bottom row is left unpainted. A bar 6 pixels high gets 5 filled rows, while one of a
    // single row yields false and the caller stops.
    r = rect;
    --r.bottom;
    if (r.IsRectEmpty())
        return false;
    dc.FillSolidRect(&r, pm.GetColor(on ? 1001 : 2000, source, param));
    return true;
}

} // namespace

// Only the pressed state changes the look here; hovering does not. The glyph is drawn last, on top
// of either background.
auto CExtPaintManager::PaintMenuExpandButton(CDC& dc, const RECT& rect, bool pressed, bool hover, CObject* source,
                                             LPARAM param) -> void
{
    (void)hover;
    CRect r(rect);
    if (pressed)
    {
        CRect face(r);
        // The narrower face keeps the pressed frame one pixel away from both sides of the menu.
        face.DeflateRect(1, 0);
        ::FillRect(dc.GetSafeHdc(), &face, GetStockBrush(9));
        dc.Draw3dRect(&face, GetColor(1006, source, param), GetColor(1009, source, param));
    }
    else
    {
        MenuItemPaintRec item(source, r, r, 0, _T(""), _T(""), NULL, false, false, false, false, false, true, false,
                              false, false, 0, NULL);
        item.param = param;
        PaintMenuItem(dc, item);
    }
    const COLORREF ink[2] = {RGB(0, 0, 0), GetColor(1018, source, param)};
    PaintGlyphCentered(dc, r, MenuExpandGlyph, ink);
}

void CExtPaintManagerXP::PaintMenuExpandButton(CDC& dc, const RECT& rect, bool pressed, bool hover, CObject* source,
                                               LPARAM param)
{
    (void)hover;
    CExtPopupMenuWnd* menu = MenuOf(source);
    const CRect r = EvenExpandRect(rect, menu != NULL && menu->IsRightToLeft());
    // Hovering is deliberately not forwarded: the unselected look is requested in every case,
    // whereas the Office 2003 version passes hover on.
    PaintMenuExpandFace(*this, dc, r, pressed, false, source, param);
    // The glyph is centred in the same evened rectangle as the face, so the two stay aligned.
    const COLORREF ink[2] = {RGB(0, 0, 0), GetColor(1018, source, param)};
    PaintGlyphCentered(dc, r, MenuExpandGlyph, ink);
}

// Paints the flat face, then a shaded 16 x 16 disc blended between two theme colours, then the
// glyph. The order is fixed by the overlap, since each layer covers part of the one before.
void CExtPaintManagerOffice2003::PaintMenuExpandButton(CDC& dc, const RECT& rect, bool pressed, bool hover,
                                                       CObject* source, LPARAM param)
{
    // With 256 colours or fewer the many blended shades cannot be shown properly, and high
    // contrast asks for plain colours, so both use the XP look.
    if (IsHighContrast() || GetDCBitsPerPixel(dc) <= 8)
    {
        CExtPaintManagerXP::PaintMenuExpandButton(dc, rect, pressed, hover, source, param);
        return;
    }
    CExtPopupMenuWnd* menu = MenuOf(source);
    const CRect r = EvenExpandRect(rect, menu != NULL && menu->IsRightToLeft());
    PaintMenuExpandFace(*this, dc, r, pressed, hover, source, param);
    const COLORREF light = GetColor(3037, source, param), dark = GetColor(3038, source, param);
    // Centres the 16 x 16 table. A height of 19 leaves one row above and two below, because the
    // division rounds down.
    const int x0 = r.left + (r.Width() - 16) / 2, y0 = r.top + (r.Height() - 16) / 2;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            // Weight 0 gives the pure dark colour, and larger weights move towards the light one.
            const int w = kExpandShade[y][x];
            if (w == 255)
                continue;
            // Worked per channel in signed integers, so the light colour may also be the darker of
            // the two. With dark 0, light 200 and weight 126 the result is 0 + 25200 / 255 = 98.
            const int red = GetRValue(dark) - (GetRValue(dark) - GetRValue(light)) * w / 255;
            const int green = GetGValue(dark) - (GetGValue(dark) - GetGValue(light)) * w / 255;
            const int blue = GetBValue(dark) - (GetBValue(dark) - GetBValue(light)) * w / 255;
            dc.SetPixel(x0 + x, y0 + y, RGB(red, green, blue));
        }
    const COLORREF ink[2] = {RGB(0, 0, 0), GetColor(1018, source, param)};
    PaintGlyphCentered(dc, r, MenuExpandGlyph, ink);
}

// ---------------------------------------------------------------------------
// Tear-off bar

auto CExtPaintManager::PaintMenuTearOffBar(CDC& dc, const RECT& rect, bool hover, bool pressed, CObject* source,
                                           LPARAM param) -> void
{
    (void)hover, (void)pressed;
    // The left column and the bottom row stay as the menu background left them.
    const CRect r(rect.left + 1, rect.top, rect.right, rect.bottom - 1);
    if (!r.IsRectEmpty())
        dc.FillSolidRect(&r, GetColor(COLOR_HIGHLIGHT, source, param));
}

void CExtPaintManagerXP::PaintMenuTearOffBar(CDC& dc, const RECT& rect, bool hover, bool pressed, CObject* source,
                                             LPARAM param)
{
    // Hovered and pressed share one look in this theme.
    const bool on = hover || pressed;
    CRect r;
    if (!FillTearOffBar(*this, dc, rect, on, source, param, r))
        return;
    // The handle is 33 pixels wide and centred. In a bar 100 pixels wide it runs from 33 to 66.
    CRect handle(r.left + (r.Width() - 33) / 2, r.top, 0, r.bottom);
    handle.right = handle.left + 33;
    if (on)
    {
        const COLORREF frame = GetColor(2004, source, param);
        dc.Draw3dRect(&r, frame, frame);
        // Two rows are kept free here instead of one, because the frame drawn just above already
        // takes the outermost row.
        handle.DeflateRect(0, 2);
        dc.FillSolidRect(&handle, GetColor(COLOR_BTNTEXT, source, param));
    }
    else
    {
        handle.DeflateRect(0, 1);
        dc.FillSolidRect(&handle, GetColor(COLOR_3DSHADOW, source, param));
    }
}

void CExtPaintManagerOffice2003::PaintMenuTearOffBar(CDC& dc, const RECT& rect, bool hover, bool pressed,
                                                     CObject* source, LPARAM param)
{
    // High contrast uses the XP bar, whose solid handle needs no dot colours.
    if (IsHighContrast())
    {
        CExtPaintManagerXP::PaintMenuTearOffBar(dc, rect, hover, pressed, source, param);
        return;
    }
    const bool on = hover || pressed;
    CRect r;
    if (!FillTearOffBar(*this, dc, rect, on, source, param, r))
        return;
    CRect dots(r);
    // The dots normally keep 36 pixels off each end. A bar 80 pixels wide would leave only 8 for
    // them, which is under 10, so the margin drops to 10 and 60 pixels remain.
    dots.DeflateRect(36, 0);
    if (dots.Width() < 10)
    {
        dots = r;
        dots.DeflateRect(10, 0);
    }
    // A band of three rows, the height of one dot with its shadow. In a fill of 7 rows it leaves
    // two above and two below.
    dots.top = r.top + (r.Height() - 3) / 2;
    dots.bottom = dots.top + 3;
    if (on)
    {
        const COLORREF frame = GetColor(2004, source, param);
        dc.Draw3dRect(&r, frame, frame);
    }
    // Bars of 20 pixels or less have no room for dots, but they still get the fill and, when
    // active, the frame.
    if (dots.IsRectEmpty())
        return;
    const COLORREF dot = GetColor(3003, source, param), shade = GetColor(3002, source, param);
    // A 2 x 2 dot every 4 pixels, its shadow one pixel right and below.
    for (int x = dots.left; x + 3 < dots.right; x += 4)
    {
        // Shadow and dot overlap in one pixel, so the shadow must be drawn first. Together they
        // cover 3 x 3 pixels, which the loop condition keeps inside the band: a width of 28 holds
        // seven dots, the last starting at 24.
        dc.FillSolidRect(x + 1, dots.top + 1, 2, 2, shade);
        dc.FillSolidRect(x, dots.top, 2, 2, dot);
    }
}

// ---------------------------------------------------------------------------
// Resize bar

auto CExtPaintManager::GetMenuResizeBarMetrics(int& barHeight, int& gripperWidth, CExtPopupMenuWnd* menu, LPARAM param)
    -> UINT
{
    (void)param;
    // Cleared first, so that a menu which cannot be resized, or no menu at all, reports a bar of
    // no size.
    barHeight = gripperWidth = 0;
    const DWORD flags = menu != NULL ? menu->m_dwTrackFlags : 0;
    if ((flags & CExtPopupMenuWnd::kTrackResizable) == 0)
        return 0;
    barHeight = 10;
    // A menu that resizes only in height has no corner to grab, so its gripper width stays 0. The
    // return value is 0 on every path; the results are in the two references.
    if ((flags & CExtPopupMenuWnd::kTrackResizeHeightOnly) == 0)
        gripperWidth = 10;
    return 0;
}

UINT CExtPaintManagerOffice2007_Impl::GetMenuResizeBarMetrics(int& barHeight, int& gripperWidth, CExtPopupMenuWnd* menu,
                                                              LPARAM param)
{
    // PaintMenuResizeBar does not use the skins in high contrast either, so the sizes must come
    // from the base as well.
    if (IsHighContrast())
        return CExtPaintManager::GetMenuResizeBarMetrics(barHeight, gripperWidth, menu, param);
    const DWORD flags = menu != NULL ? menu->m_dwTrackFlags : 0;
    if ((flags & CExtPopupMenuWnd::kTrackResizable) == 0)
        return 0;
    // An empty skin is measured by the size fallback image.
    auto sizeOf = [this](int skin)
    { return !m_skins[skin].IsEmpty() ? m_skins[skin].GetSize() : m_skins[eSkinMenuResizeGripper].GetSize(); };
    // The sizes come from the same images that PaintMenuResizeBar draws, so the space reserved
    // matches what is painted. The gripper width is taken from the corner image and not from the
    // bar.
    if ((flags & CExtPopupMenuWnd::kTrackResizeHeightOnly) != 0)
        barHeight = sizeOf(eSkinMenuResizeBarHeight).cy;
    else
    {
        barHeight = sizeOf(eSkinMenuResizeBar).cy;
        gripperWidth = sizeOf(eSkinMenuResizeCorner).cx;
    }
    return 0;
}

auto CExtPaintManager::PaintMenuResizeBar(CDC& dc, const RECT& barRect, CExtPopupMenuWnd* menu, LPARAM param) -> void
{
    const DWORD flags = menu != NULL ? menu->m_dwTrackFlags : 0;
    if (!IsVisibleIn(dc, barRect) || (flags & CExtPopupMenuWnd::kTrackResizable) == 0)
        return;
    if ((flags & CExtPopupMenuWnd::kTrackResizeHeightOnly) != 0)
    {
        // A bar for height only looks like an idle tear-off bar, with neither hover nor press
        // passed on.
        PaintMenuTearOffBar(dc, barRect, false, false, menu, param);
        return;
    }
    int height = 0, gripper = 0;
    // The width is queried instead of fixed, so that the grip agrees with the layout of the menu.
    GetMenuResizeBarMetrics(height, gripper, menu, param);
    // The grip takes the right end over the full height: in a bar from 0 to 200 with a gripper of
    // 10 it covers 190 to 200.
    const CRect grip(barRect.right - gripper, barRect.top, barRect.right, barRect.bottom);
    PaintResizingGripper(dc, grip, menu, param);
}

void CExtPaintManagerOffice2007_Impl::PaintMenuResizeBar(CDC& dc, const RECT& barRect, CExtPopupMenuWnd* menu,
                                                         LPARAM param)
{
    const DWORD flags = menu != NULL ? menu->m_dwTrackFlags : 0;
    const bool heightOnly = (flags & CExtPopupMenuWnd::kTrackResizeHeightOnly) != 0;
    // The background image depends on the resize mode, and the test below checks the chosen image,
    // so a theme may supply one of them without the other.
    CExtBitmapCache& back = m_skins[heightOnly ? eSkinMenuResizeBarHeight : eSkinMenuResizeBar];
    if (IsHighContrast() || back.IsEmpty() || (flags & CExtPopupMenuWnd::kTrackResizable) == 0 ||
        !IsVisibleIn(dc, barRect))
    {
        // The base also repeats the visibility and flag tests, so a bar that is hidden or belongs
        // to a fixed menu ends there without drawing.
        CExtPaintManager::PaintMenuResizeBar(dc, barRect, menu, param);
        return;
    }
    const RECT none = {0, 0, 0, 0};
    back.AlphaBlendSkinParts(dc.GetSafeHdc(), barRect, none, 2, true, true, 255);
    if (heightOnly)
    {
        // The dots are an optional layer over the background; without their image the bar stays
        // plain.
        if (!m_skins[eSkinMenuResizeDots].IsEmpty())
            m_skins[eSkinMenuResizeDots].AlphaBlendSkinParts(dc.GetSafeHdc(), barRect, none, 1, true, true, 255);
        return;
    }
    CExtBitmapCache& corner = m_skins[eSkinMenuResizeCorner];
    if (corner.IsEmpty())
        return;
    const CSize size = corner.GetSize();
    // The corner keeps its natural size and sits at the bottom right. A 10 x 10 image in a 200 x
    // 12 bar covers 190 to 200 across and 2 to 12 down.
    const CRect at(barRect.right - size.cx, barRect.bottom - size.cy, barRect.right, barRect.bottom);
    if (dc.RectVisible(&at))
        corner.AlphaBlendSkinParts(dc.GetSafeHdc(), at, none, 1, true, true, 255);
}

// ---------------------------------------------------------------------------
// Ribbon menu borders

namespace
{
// Looks only at the menu's own flag, unlike IsRibbonMenu, so submenus of such a menu do not count.
bool IsApplicationMenu(CObject* source)
{
    CExtPopupMenuWnd* menu = MenuOf(source);
    return menu != NULL && (menu->m_dwTrackFlags & CExtPopupMenuWnd::kTrackRibbonFileMenu) != 0;
}

// Both must hold, the popup's class and the R1 manager. PaintMenuBorder then uses the Office 2003
// border, and ClipMenuCorners makes the same test to leave the corners uncut, so the two have to
// change together.
bool IsRelease1RibbonPopup(CExtPaintManager& pm, CObject* source)
{
    return IsKindOfClassNamed(source, "CExtRibbonPopupMenuWnd") &&
           pm.IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2007_R1));
}
} // namespace

void CExtPaintManagerOffice2007_Impl::PaintMenuBorder(CDC& dc, const RECT& rect, CObject* source, LPARAM param)
{
    if (::IsRectEmpty(&rect))
        return;
    const bool application = IsApplicationMenu(source);
    CExtBitmapCache& skin = m_skins[application ? eSkinMenuWindowBorder : eSkinMenuBorder];
    // The Office 2003 border serves every case the skin cannot: high contrast, ordinary menus, a
    // missing image and R1 ribbon popups. Application menus are exempt from the last test.
    if (IsHighContrast() || !IsRibbonMenu(source) || skin.IsEmpty() ||
        (!application && IsRelease1RibbonPopup(*this, source)))
    {
        CExtPaintManagerOffice2003::PaintMenuBorder(dc, rect, source, param);
        return;
    }
    const RECT margins = application ? RECT{0, 0, 0, 0} : RECT{3, 3, 3, 3};
    skin.AlphaBlendSkinParts(dc.GetSafeHdc(), rect, margins, 2, false, true, 255);
}

RECT& CExtPaintManagerOffice2007_Impl::GetMenuBorderMetrics(RECT& margins, CObject* source, LPARAM param)
{
    if (IsHighContrast() || !IsRibbonMenu(source))
        return CExtPaintManagerOffice2003::GetMenuBorderMetrics(margins, source, param);
    // The space the border takes from the menu, which is not the 3 pixel margin used for slicing
    // the skin. The caller's own rectangle is filled and returned.
    const int m = IsApplicationMenu(source) ? 0 : 1;
    ::SetRect(&margins, m, m, m, m);
    return margins;
}

// ---------------------------------------------------------------------------
// Caption band and ribbon corners

void CExtPaintManagerOffice2007_Impl::PaintMenuCaption(CDC& dc, const RECT& rect, const wchar_t* text,
                                                       CExtPopupMenuWnd* menu, LPARAM param)
{
    CExtBitmapCache& skin = m_skins[eSkinMenuCaption];
    if (IsHighContrast() || skin.IsEmpty())
    {
        CExtPaintManager::PaintMenuCaption(dc, rect, text, menu, param);
        return;
    }
    if (!IsVisibleIn(dc, rect))
        return;
    // The band reaches 2 pixels past the rectangle at the left, top and right, but not below,
    // where the items begin. A rectangle of 2, 2, 198, 22 gives a band of 0, 0, 200, 22.
    const CRect band(rect.left - 2, rect.top - 2, rect.right + 2, rect.bottom);
    const RECT none = {0, 0, 0, 0};
    skin.AlphaBlendSkinParts(dc.GetSafeHdc(), band, none, 2, true, true, 255);
    // Tested only after the band is painted, so a caption without text still shows its background.
    if (IsTextEmpty(text))
        return;
    CRect r(rect);
    // The text is inset from the original rectangle and not from the widened band.
    r.DeflateRect(10, 0);
    CFont* font = GetDefaultFont(menu);
    DcTextState saved(dc);
    FontScope scope(dc, font != NULL ? (HFONT)font->GetSafeHandle() : NULL);
    dc.SetTextColor(m_clrMenuCaptionText);
    dc.SetBkMode(TRANSPARENT);
    // Right-to-left menus align the caption to the right edge; without the flag DrawText aligns to
    // the left.
    const UINT rtl = menu != NULL && menu->IsRightToLeft() ? DT_RIGHT : 0;
    // Vertical centring works only together with the single-line flag. Text that is too long ends
    // in an ellipsis.
    dc.DrawText(text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_END_ELLIPSIS | rtl);
}

void CExtPaintManagerOffice2007_Impl::ClipMenuCorners(CExtPopupMenuWnd* menu, CDC& dc, int pass, LPARAM param)
{
    (void)param;
    // Only pass 0 does anything, and only for ribbon menus that use the skinned border.
    if (pass != 0 || menu == NULL || IsHighContrast() || !IsRibbonMenu(menu) ||
        (IsKindOfClassNamed(menu, "CExtRibbonPopupMenuWnd") && IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2007_R1))))
        return;
    CRect r;
    menu->GetWindowRect(&r);
    // Moves the screen rectangle to the origin, as the drawing below counts from the window's top
    // left corner. A window at 300, 200 to 500, 600 becomes 0, 0 to 200, 400.
    r.OffsetRect(-r.left, -r.top);
    // Single corner pixels taken out of the clip region, so that later painting leaves them alone.
    // For a 200 x 400 menu they are (0, 0), (0, 399) and (199, 0). The bottom right corner is
    // handled below, with the shadow.
    const POINT cut[3] = {{r.left, r.top}, {r.left, r.bottom - 1}, {r.right - 1, r.top}};
    for (const POINT& p : cut)
        dc.ExcludeClipRect(p.x, p.y, p.x + 1, p.y + 1);
    if (menu->IsShadowEnabled())
    {
        // The bottom right pixel and its two neighbours, (199, 399), (198, 399) and (199, 398) in
        // the same example, take a grey that blends into the shadow.
        const POINT shade[3] = {{r.right - 1, r.bottom - 1}, {r.right - 2, r.bottom - 1}, {r.right - 1, r.bottom - 2}};
        const COLORREF c = dc.GetNearestColor(RGB(164, 164, 164));
        for (const POINT& p : shade)
        {
            // The pixel has to be set before it is excluded, because clipping would swallow it
            // afterwards. The exclusion then protects the grey from the menu's own painting.
            dc.SetPixel(p, c);
            dc.ExcludeClipRect(p.x, p.y, p.x + 1, p.y + 1);
        }
    }
}
