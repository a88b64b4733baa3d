// The native look's popup-menu items, tool-bar expand button and push-button
// captions: the base layouts in system colours with tool-bar button parts
// behind marks and highlights; the base bodies with styles off or when the
// tool-bar class cannot be opened.
#include "PaintNativeXPDraw.h"

#include "PaintGlyphs.h"
#include "PaintMenuItemParts.h"

using namespace zvnative;
using namespace zvmenuitem;

namespace
{

// Tool-bar button states of the style.
const int kHot = 2, kPressed = 3, kMixed = 3, kChecked = 5, kHotChecked = 6;

// A probe that draws nothing. The drawing calls take no theme handle, so the shared m_themeApi
// holds the open class itself; it is closed here because DrawPart opens it again for its own use.
bool CanOpen(CWnd* wnd, const wchar_t* cls)
{
    CExtUxTheme& ux = g_PaintManagerHolder.m_themeApi;
    if (ux.OpenThemeData(HandleOf(wnd), cls) == NULL)
        return false;
    ux.CloseThemeData();
    return true;
}

// PaintMenuItem and PaintMenuItemIcon both ask this, so an item's row and its icon area take the
// same look.
bool StyledToolBarParts(CObject* source)
{
    return StylesOn() && CanOpen(WindowOf(source), L"TOOLBAR");
}

void PaintMark(CExtPaintManager& pm, CDC& dc, const ItemRec& rec, const CRect& icon)
{
    // The mark starts 3 pixels up and left of the icon's centre. For an icon from 4 to 20 that is
    // 4 + 8 - 3 = 9.
    const int x = icon.left + icon.Width() / 2 - 3, y = icon.top + icon.Height() / 2 - 3;
    const COLORREF ink = ::GetSysColor(COLOR_BTNTEXT);
    // An item that is both checked and radio gets the check mark.
    if (rec.checked)
        pm.PaintCheckMark(dc, x, y, ink);
    else
        pm.PaintRadioDot(dc, x, y, ink);
}

} // namespace

void CExtPaintManagerNativeXP::PaintMenuItem(CDC& dc, MenuItemPaintRec& rec)
{
    if (!StyledToolBarParts(rec.source))
    {
        CExtPaintManager::PaintMenuItem(dc, rec);
        return;
    }
    const COLORREF text = ::GetSysColor(rec.selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    // Just the colours are chosen here; PaintBaseMenuItem does the layout and the drawing with
    // them.
    BaseItemLook look;
    look.fill = rec.selected ? ::GetSysColor(COLOR_HIGHLIGHT) : GetColor(1000, rec.source, rec.param);
    look.ink = look.glyphInk = text;
    look.splitHotInk = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    look.splitColdInk = ::GetSysColor(COLOR_BTNTEXT);
    look.narrowHighlight = true;
    PaintBaseMenuItem(dc, *this, rec, look);
}

void CExtPaintManagerNativeXP::PaintMenuItemIcon(CDC& dc, MenuItemPaintRec& rec)
{
    if (::IsRectEmpty(&rec.itemRect))
        return;
    if (!StyledToolBarParts(rec.source))
    {
        CExtPaintManager::PaintMenuItemIcon(dc, rec);
        return;
    }
    CWnd* wnd = WindowOf(rec.source);
    const bool rtl = IsMenuRtl(rec.source);
    // The check box is separate from the item's icon, so the method goes on afterwards and may
    // draw an icon with its own frame as well.
    if (rec.checkBoxArea && rec.checkBoxChecked)
    {
        const CRect box = MenuCheckBoxRect(rec, rtl);
        DrawPart(dc, wnd, L"TOOLBAR", TP_BUTTON, rec.selected ? kHotChecked : kChecked, box);
        PaintCheckMark(dc, box.left + box.Width() / 2 - 3, box.top + box.Height() / 2 - 3,
                       ::GetSysColor(COLOR_BTNTEXT));
    }
    const bool hasIcon = rec.icon != NULL && !rec.icon->IsEmpty();
    const bool marked = rec.checked || rec.radio;
    const CSize size = MenuIconSize(rec);
    const CRect icon = MenuIconRect(rec, size, rtl, 0);
    // The frame stands 2 pixels outside the icon: an icon from 4 to 20 is framed from 2 to 22.
    CRect frame(icon);
    frame.InflateRect(2, 2);
    // Selection is tested first, so a selected indeterminate item shows as hot and checked rather
    // than mixed. These frames are drawn for disabled items too, while the plain hot frame below
    // needs an enabled item with an icon.
    if (marked || rec.indeterminate)
        DrawPart(dc, wnd, L"TOOLBAR", TP_BUTTON,
                 rec.selected        ? kHotChecked
                 : rec.indeterminate ? kMixed
                                     : kChecked,
                 frame);
    else if (hasIcon && rec.selected && rec.enabled)
        DrawPart(dc, wnd, L"TOOLBAR", TP_BUTTON, kHot, frame);
    if (hasIcon)
        rec.icon->Paint(this, dc.GetSafeHdc(), icon.left, icon.top, size.cx, size.cy,
                        rec.enabled ? CExtCmdIcon::eStateNormal : CExtCmdIcon::eStateDisabled);
    else
        PaintSysCmdGlyph(dc, rec.sysCommandId, icon, rec.selected, false, rec.enabled);
    // With an icon present, the frame behind it is the sign that the item is checked. An item that
    // is just indeterminate gets the frame but no mark.
    if (marked && !hasIcon)
        PaintMark(*this, dc, rec, icon);
}

void CExtPaintManagerNativeXP::PaintMenuItemInPlaceField(CDC& dc, MenuItemPaintRec& rec)
{
    // StylesOn() is passed alone, without the probe for the "TOOLBAR" class that the other two
    // item methods make.
    PaintBaseInPlaceField(dc, *this, rec, StylesOn());
}

void CExtPaintManagerNativeXP::PaintToolbarExpandButton(CDC& dc, const RECT& rect, bool horizontalBar,
                                                        bool noHiddenButtons, bool enabled, bool pushed, bool hover,
                                                        CObject* source, LPARAM param, bool transparent)
{
    CRect r(rect);
    r.NormalizeRect();
    // Drawing the part is itself the test. With styles off it is not tried, and if it fails the
    // base body draws the whole button from the caller's original rectangle.
    if (!StylesOn() || !DrawPart(dc, WindowOf(source), L"TOOLBAR", TP_BUTTON, hover ? kHot : pushed ? kPressed : 1, r))
    {
        CExtPaintManager::PaintToolbarExpandButton(dc, rect, horizontalBar, noHiddenButtons, enabled, pushed, hover,
                                                   source, param, transparent);
        return;
    }
    const GlyphRec& arrow = horizontalBar ? g_glyphDropArrow : g_glyphDropArrow90;
    const GlyphRec& chevron = horizontalBar ? g_glyphChevron : MenuExpandGlyph;
    POINT arrowAt, chevronAt;
    // Both glyphs are placed whether or not the chevron will be drawn, so the arrow does not move
    // when buttons become hidden.
    PlaceExpandGlyphs(r, horizontalBar, arrow, chevron, 0, false, arrowAt, chevronAt);
    const COLORREF ink[2] = {0, ::GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT)};
    PaintGlyph(dc, arrowAt.x, arrowAt.y, arrow, ink);
    // The chevron tells the user that there are hidden buttons to reach, so it is left out when
    // there are none or the button is disabled.
    if (enabled && !noHiddenButtons)
        PaintGlyph(dc, chevronAt.x, chevronAt.y, chevron, ink);
}

void CExtPaintManagerNativeXP::PaintPushButtonText(CDC& dc, RECT& captionRect, PushButtonPaintRec& rec)
{
    CWnd* bar = WindowOf(rec.source);
    // The same condition under which PaintPushButton fills a menu-bar button with the highlight
    // colour. If the two drifted apart, highlight text could land on an unlit bar or normal text
    // on a lit one.
    const bool menuBarHighlight = StylesOn() && rec.enabled && (rec.hover || rec.pushed) && bar != NULL &&
                                  IsKindOfClassNamed(bar, "CExtMenuControlBar");
    if (!menuBarHighlight)
    {
        CExtPaintManager::PaintPushButtonText(dc, captionRect, rec);
        return;
    }
    // A lit menu-bar button writes in the highlight text colour unless the caller chose one.
    const COLORREF hover = rec.textColorHover, pressed = rec.textColorPressed;
    // The base body reads its colours from the record, so the lit colour is lent to it through the
    // fields that hold -1.
    const COLORREF lit = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    if (rec.textColorHover == COLORREF(-1))
        rec.textColorHover = lit;
    if (rec.textColorPressed == COLORREF(-1))
        rec.textColorPressed = lit;
    CExtPaintManager::PaintPushButtonText(dc, captionRect, rec);
    // The record belongs to the caller. A lit colour left in it would pass for the caller's own
    // choice the next time the record is painted.
    rec.textColorHover = hover;
    rec.textColorPressed = pressed;
}
