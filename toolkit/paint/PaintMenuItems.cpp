// Popup menu items: the icon column with its edge, the selection, caption,
// second line, accelerator and sub-menu arrow, the icon with its check frame,
// the in-place field, and the Office 2007 item and check skins (used only by
// ribbon menus). The XP body draws every look of the chain from XP on.
#include <afxext.h>

#include "PaintBaseDraw.h"
#include "PaintMenuItemParts.h"
#include "PaintPartsDraw.h"
#include "menus/PopupMenuWnd.h"

using namespace zvpaint;
using namespace zvmenuitem;

// The ribbon-menu track bit, in the menu itself or (inherited) in a parent menu.
static bool HasRibbonFlag(CObject* source, bool inherited)
{
    // With inherited set, the walk climbs m_pWndParentMenu until a menu carries the bit or the
    // chain ends. Without it the step yields NULL after the first pass, so just the menu's own bit
    // counts. A source for which MenuOf gives NULL answers false.
    for (CExtPopupMenuWnd* menu = MenuOf(source); menu != NULL; menu = inherited ? menu->m_pWndParentMenu : NULL)
        if ((menu->m_dwTrackFlags & 0x100000) != 0)
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// PaintMenuItem

void CExtPaintManagerXP::PaintMenuItem(CDC& dc, MenuItemPaintRec& rec)
{
    if (::IsRectEmpty(&rec.itemRect))
        return;
    const bool rtl = IsMenuRtl(rec.source);
    const COLORREF column = GetColor(rec.iconAreaBand ? 2006 : 1000, rec.source, rec.param);
    const COLORREF frame = GetColor(2004, rec.source, rec.param);
    // Disabled is tested before selected, so a disabled item under the selection takes 1020 and
    // not 1019. A textColor set in the record replaces this colour for the texts, but the Marlett
    // arrow still starts from itemText.
    const COLORREF itemText = GetColor(!rec.enabled ? 1020 : rec.selected ? 1019 : 1018, rec.source, rec.param);
    const COLORREF background = GetColor(2001, rec.source, rec.param);
    // The id table holds two runs of three: entries 0 to 2 serve an ordinary item and 3 to 5 an
    // item in the band. GradientIds decides whether that run is painted as a gradient or the
    // single column colour is used.
    const int* gutter = m_gutterColorIds + (rec.iconAreaBand ? 3 : 0);
    const bool gradient = GradientIds(dc, gutter, 3);

    const CRect iconColumn = IconColumnOf(rec, rtl), textArea = TextAreaOf(rec, rtl);
    // A transparent record keeps the background already in the DC. The selection, texts, icon and
    // field are still drawn over it.
    if (!rec.transparent)
    {
        if (gradient)
            PaintGradientRect2(dc, iconColumn, GetColor(gutter[0], rec.source, rec.param),
                               GetColor(gutter[1], rec.source, rec.param), GetColor(gutter[2], rec.source, rec.param),
                               false, 1, 2, 256);
        else
            dc.FillSolidRect(&iconColumn, column);
        dc.FillSolidRect(&textArea, background);
    }
    // The edge goes down before the skin and the highlight, because both of those cover the icon
    // column too. Drawn later, its lines would cut through the selected row.
    PaintMenuIconAreaEdge(dc, rec, iconColumn, textArea);
    // True means that the hook has painted the body, the arrow strip and any sub-menu arrow, so
    // the highlight and the Marlett arrow are both skipped. A highlight hook that returns true
    // replaces only the fill and frame, and the arrow still follows.
    const bool skinned = PaintMenuItemSkin(dc, rec, rec.itemRect);
    bool hooked = skinned;
    if (rec.selected && !skinned)
    {
        if (PaintMenuItemHighlight(dc, rec, rec.itemRect))
            hooked = true;
        else
        {
            dc.FillSolidRect(&rec.itemRect, GetColor(1001, rec.source, rec.param));
            dc.Draw3dRect(&rec.itemRect, frame, frame);
        }
    }

    // The text area is the row without the icon column, then 3 pixels less at each side, 1 less at
    // top and bottom, and 5 more at the start. With a rectangle of 0,0,200,22 and a column of 24,
    // left to right gives 32,1,197,21 and right to left gives 3,1,168,21.
    CRect t(rec.iconAreaRect);
    if (rtl)
        t.right -= rec.iconAreaWidth;
    else
        t.left += rec.iconAreaWidth;
    t.InflateRect(-3, -1);
    if (rtl)
        t.right -= 5;
    else
        t.left += 5;

    {
        HFONT font = rec.font != NULL ? rec.font : ThemeFont(m_fontDefault, dc);
        TextScope scope(dc, font, rec.textColor != COLORREF(-1) ? rec.textColor : itemText);
        PaintMenuItemTexts(dc, rec, t, rtl);
        if (rec.popup && !skinned)
            PaintMenuItemArrow(dc, rec, t, itemText, hooked, rtl);
    }
    // The icon and the field come last because they lie on top of the selection. The field also
    // fills its own background, which would hide anything drawn there after it.
    PaintMenuItemIcon(dc, rec);
    PaintMenuItemInPlaceField(dc, rec);
}

void CExtPaintManagerXP::PaintMenuItemTexts(CDC& dc, MenuItemPaintRec& rec, const RECT& textRect, bool rtl)
{
    DrawMenuItemTexts(dc, *this, rec, textRect, rtl, false);
}

void CExtPaintManagerXP::PaintMenuItemArrow(CDC& dc, MenuItemPaintRec& rec, const RECT& textRect, COLORREF itemText,
                                            bool hooked, bool rtl)
{
    CRect arrow = MenuArrowRect(rec, rtl);
    if (rec.arrowAsGlyph)
    {
        // The glyph form uses colour 1018 in every state and ignores itemText. It returns before
        // the split handling, so it gets neither a hot part nor a divider here.
        const COLORREF colors[2] = {0, GetColor(1018, rec.source, rec.param)};
        PaintGlyphCentered(dc, arrow, rec.splitPopup ? MenuSplitArrowGlyph : MenuArrowGlyph, colors);
        return;
    }
    COLORREF ink = itemText;
    if (rec.splitPopup && rec.selected)
    {
        ink = GetColor(1019, rec.source, rec.param);
        // The part stays one pixel inside the item, so the selection frame is not painted over.
        // For an arrow starting at 184 in an item of 0,0,200,22 it is 183,1,199,21, and the
        // divider is the single pixel column at 183.
        CRect part(arrow.left - 1, rec.itemRect.top + 1, rec.itemRect.right - 1, rec.itemRect.bottom - 1);
        if (rtl)
            part = CRect(rec.itemRect.left + 1, rec.itemRect.top + 1, arrow.right + 1, rec.itemRect.bottom - 1);
        // When a hook painted the selection, the hot fill is left out so that it does not cover
        // the hook's work. The divider is drawn in both cases.
        if (rec.arrowPartHot && !hooked)
            dc.FillSolidRect(&part, GetColor(2003, rec.source, rec.param));
        const int x = rtl ? part.right - 1 : part.left;
        dc.FillSolidRect(x, part.top, 1, part.Height(), GetColor(2004, rec.source, rec.param));
    }
    else if (rec.splitPopup)
    {
        const int x = rtl ? arrow.right : arrow.left;
        PaintSeparatorLine(dc, CRect(x, textRect.top, x, textRect.bottom), true, true, NULL, 0);
    }
    // In Marlett the characters 3 and 4 are the left and right arrows, so this font must be
    // selected before the text is drawn. Moving the left edge by 2 shifts the centred arrow one
    // pixel to the right in both directions.
    FontScope marlett(dc, (HFONT)m_fontMarlett.GetSafeHandle());
    dc.SetTextColor(ink);
    arrow.left += 2;
    dc.DrawText(rtl ? _T("3") : _T("4"), 1, &arrow, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CExtPaintManagerOffice2007_Impl::PaintMenuItem(CDC& dc, MenuItemPaintRec& rec)
{
    if (::IsRectEmpty(&rec.itemRect))
        return;
    // The colour is taken from the whole parent chain, so sub-menus of a ribbon menu get it as
    // well. It never overrides a colour the caller has set, and disabled items keep the theme's
    // 1020. The value is written into the caller's record and stays there after the call.
    if (!IsHighContrast() && rec.enabled && m_clrMenuText != COLORREF(-1) && rec.textColor == COLORREF(-1) &&
        HasRibbonFlag(rec.source, true))
        rec.textColor = m_clrMenuText;
    CExtPaintManagerXP::PaintMenuItem(dc, rec);
}

// ---------------------------------------------------------------------------
// PaintMenuItemIcon

void CExtPaintManagerXP::PaintMenuItemIcon(CDC& dc, MenuItemPaintRec& rec)
{
    if (::IsRectEmpty(&rec.itemRect))
        return;
    const bool rtl = IsMenuRtl(rec.source);
    // Check skins depend on the menu's own bit, unlike the ribbon text colour, which a sub-menu
    // inherits from its parents.
    const bool ownRibbon = HasRibbonFlag(rec.source, false);
    const COLORREF checkBack = GetColor(rec.selected ? 2003 : 1001, rec.source, rec.param);
    const COLORREF frameColor = GetColor(rec.selected ? 2005 : 2004, rec.source, rec.param);
    const bool hasIcon = rec.icon != NULL && !rec.icon->IsEmpty();
    const CSize size = MenuIconSize(rec);
    if (rec.checkBoxArea && rec.checkBoxChecked)
        PaintMenuLeftCheckBox(dc, rec, rtl, ownRibbon, checkBack);
    // The XP looks sit the icon one pixel further left than the base look.
    const CRect icon = MenuIconRect(rec, size, rtl, -1);
    // The frame stands 2 pixels outside the icon on each side, so a 16 by 16 icon gets a frame of
    // 20 by 20.
    CRect frame(icon);
    frame.InflateRect(2, 2);
    const bool marked = rec.checked || rec.radio;
    // The background of a marked icon has to go down before the icon. The skin replaces the plain
    // fill only in a menu with its own ribbon bit and only if PaintMenuCheckSkin reports success;
    // otherwise the fill is used.
    if (marked && !(ownRibbon && PaintMenuCheckSkin(dc, rec, frame, 1)))
        PaintMenuCheckFill(dc, rec, frame, checkBack);
    if (hasIcon)
        PaintIcon(dc, true, rec.icon, icon, marked, rec.enabled, rec.selected, 4, false, NULL, NULL, NULL, rec.bkColor);
    else
        PaintSysCmdGlyph(dc, rec.sysCommandId, icon, rec.selected, false, rec.enabled);
    if (!marked)
        return;
    // The check mark or radio dot appears only where there is no icon. With an icon, the fill and
    // the frame alone show the marked state.
    if (!hasIcon)
        PaintMenuMarkGlyph(dc, *this, rec, icon);
    dc.Draw3dRect(&frame, frameColor, frameColor);
}

// The fill behind a checked or radio icon: gradients by state, one solid
// colour for an indeterminate item.
void CExtPaintManagerXP::PaintMenuCheckFill(CDC& dc, MenuItemPaintRec& rec, const RECT& frame, COLORREF checkBack)
{
    int ids[2] = {3024, 3023};
    // Selection is tested first, so a selected indeterminate item takes the 3026 and 3025 pair.
    // The solid indeterminate colour is reached only while the item is not selected.
    if (rec.selected)
        ids[0] = 3026, ids[1] = 3025;
    else if (rec.indeterminate)
    {
        const COLORREF c = AdjustColorHLS(checkBack, 0.0, 0.5, 0.5);
        dc.FillSolidRect(&frame, dc.GetNearestColor(c));
        return;
    }
    // The gradient needs an Office 2003 manager or one derived from it, a DC with more than 8 bits
    // per pixel, and a colour index for both ids. If one of these is missing, the solid checkBack
    // fill is used.
    if (IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2003)) && GetDCBitsPerPixel(dc) > 8 &&
        GetColorIndex(ids[0]) >= 0 && GetColorIndex(ids[1]) >= 0)
        PaintGradientRect(dc, frame, GetColor(ids[0], rec.source, rec.param), GetColor(ids[1], rec.source, rec.param),
                          true, 256);
    else
        dc.FillSolidRect(&frame, checkBack);
}

void CExtPaintManagerXP::PaintMenuLeftCheckBox(CDC& dc, MenuItemPaintRec& rec, bool rtl, bool ownRibbon,
                                               COLORREF checkBack)
{
    const CRect& item = *reinterpret_cast<const CRect*>(&rec.itemRect);
    const int h = item.Height();
    // The item's height sets the size of the box. Left to right, an item 22 pixels high that
    // starts at 0,0 gets the box 1,1,21,21.
    CRect box(item.left + 1, item.top + 1, item.left + h - 1, item.bottom - 1);
    if (rtl)
        box = CRect(item.right - h - 1, item.top + 1, item.right - 1, item.bottom - 1);
    // A successful skin stands for the whole box, so the fill, the mark and the frame below are
    // all skipped.
    if (ownRibbon && PaintMenuCheckSkin(dc, rec, box, 0))
        return;
    PaintMenuCheckFill(dc, rec, box, checkBack);
    PaintCheckMark(dc, box.left + box.Width() / 2 - 3, box.top + box.Height() / 2 - 3,
                   GetColor(1018, rec.source, rec.param));
    const COLORREF c = GetColor(rec.selected ? 2005 : 2004, rec.source, rec.param);
    dc.Draw3dRect(&box, c, c);
}

// ---------------------------------------------------------------------------
// PaintMenuItemInPlaceField

void CExtPaintManagerXP::PaintMenuItemInPlaceField(CDC& dc, MenuItemPaintRec& rec)
{
    if (::IsRectEmpty(&rec.itemRect) || ::IsRectEmpty(&rec.extraRect))
        return;
    const bool rtl = IsMenuRtl(rec.source);
    CRect field(rec.extraRect);
    field.InflateRect(1, 2);
    const COLORREF fill = ::GetSysColor(rec.enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    const COLORREF idle = GetColor(rec.enabled ? 2011 : 2012, rec.source, rec.param);
    if (rec.popup)
    {
        // The combo frame has to enclose the drop-down button, so the field is widened by the
        // button's width first. The same width is taken off again afterwards to keep the text out
        // of the button. An unselected field gets the idle frame on top of the combo frame.
        const int w = GetDropDownButtonWidth(rec.source, rec.param);
        field.right += w;
        dc.FillSolidRect(&field, fill);
        ComboFramePaintRec combo(rec.source, field, rec.selected, rec.arrowPartHot, rec.enabled, false);
        PaintComboFrame(dc, combo);
        if (!rec.selected)
            dc.Draw3dRect(&field, idle, idle);
        field.right -= w;
    }
    else
    {
        dc.FillSolidRect(&field, fill);
        const COLORREF c = rec.selected ? GetColor(2004, rec.source, rec.param) : idle;
        dc.Draw3dRect(&field, c, c);
    }
    if (rec.ownedText.IsEmpty())
        return;
    // The text is not centred vertically, so the top inset places it. An extraRect of 100,4,160,18
    // grows to 99,2,161,20 above, and the text then gets 104,5,159,18. DT_NOPREFIX keeps an
    // ampersand in the field's text as a plain character.
    field.left += 5;
    field.top += 3;
    field.DeflateRect(0, 0, 2, 2);
    HFONT font = rec.font != NULL ? rec.font : ThemeFont(m_fontDefault, dc);
    TextScope scope(dc, font, ::GetSysColor(rec.enabled ? COLOR_WINDOWTEXT : COLOR_BTNSHADOW));
    dc.DrawText(rec.ownedText, -1, &field,
                rtl ? DT_RIGHT | DT_RTLREADING | DT_SINGLELINE | DT_NOPREFIX : DT_SINGLELINE | DT_NOPREFIX);
}

// ---------------------------------------------------------------------------
// Office 2007 hooks

void CExtPaintManagerOffice2007_Impl::PaintMenuIconAreaEdge(CDC& dc, MenuItemPaintRec& rec, const RECT& iconColumnRect,
                                                            const RECT& textAreaRect)
{
    (void)textAreaRect;
    if (rec.transparent || IsHighContrast())
        return;
    const RECT& c = iconColumnRect;
    // The first line takes the last pixel column inside the icon column and the second the first
    // one beyond it. For a column ending at 24 they are at 23 and 24. A colour of -1 leaves out
    // that line alone.
    if (m_clrMenuIconColumnLine[0] != COLORREF(-1))
        dc.FillSolidRect(c.right - 1, c.top, 1, c.bottom - c.top, m_clrMenuIconColumnLine[0]);
    if (m_clrMenuIconColumnLine[1] != COLORREF(-1))
        dc.FillSolidRect(c.right, c.top, 1, c.bottom - c.top, m_clrMenuIconColumnLine[1]);
}

bool CExtPaintManagerOffice2007_Impl::PaintMenuItemSkin(CDC& dc, MenuItemPaintRec& rec, const RECT& itemRect)
{
    if (IsHighContrast())
        return false;
    // Ordinary menus never take the skins; a record without a menu (the
    // expand button's) does.
    if (MenuOf(rec.source) != NULL && !HasRibbonFlag(rec.source, false))
        return false;
    const int body = rec.largeItem ? eSkinRibbonMenuItemLarge : eSkinRibbonMenuItem;
    const int arrowPart = rec.largeItem ? eSkinRibbonMenuArrowLarge : eSkinRibbonMenuArrow;
    // All five skins must be present, even those this item does not use. One empty skin sends
    // every item to the plain drawing, so a menu does not mix the two looks.
    for (int s : {(int)eSkinRibbonMenuItemLarge, (int)eSkinRibbonMenuArrowLarge, (int)eSkinRibbonMenuItem,
                  (int)eSkinRibbonMenuArrow, (int)eSkinRibbonMenuSubArrow})
        if (m_skins[s].IsEmpty())
            return false;
    const bool r1 = IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2007_R1));
    // Row 0 is the unselected state. A selected item that is not split uses row 2 for both parts
    // in R1 and row 1 elsewhere. For a selected split item, R1 keeps body row 2 and uses arrow row
    // 1 when hot and 2 when not; the others use body 2 with arrow 1 when hot, and body 1 with
    // arrow 2 when not.
    int bodyRow = rec.selected ? (r1 ? 2 : 1) : 0, arrowRow = bodyRow;
    if (rec.selected && rec.splitPopup)
    {
        if (r1)
            arrowRow = rec.arrowPartHot ? 1 : 2;
        else
        {
            bodyRow = rec.arrowPartHot ? 2 : 1;
            arrowRow = rec.arrowPartHot ? 1 : 2;
        }
    }
    // The last 16 pixels of the item belong to the arrow part, even when the item has no sub-menu.
    // The two rectangles meet without overlapping, so no pixel is blended twice.
    CRect bodyDst(itemRect), arrowDst(itemRect);
    bodyDst.right -= 16;
    arrowDst.left = arrowDst.right - 16;
    const SkinMetrics& bm = m_skinMetrics[body];
    const SkinMetrics& am = m_skinMetrics[arrowPart];
    // The states are stacked from top to bottom in the skin bitmap. With frames 22 pixels high,
    // row 2 is read from y 44 up to 66.
    CRect bodySrc(0, bodyRow * bm.m_sizeFrame.cy, bm.m_sizeFrame.cx, (bodyRow + 1) * bm.m_sizeFrame.cy);
    CRect arrowSrc(0, arrowRow * am.m_sizeFrame.cy, am.m_sizeFrame.cx, (arrowRow + 1) * am.m_sizeFrame.cy);
    // The margins are copied because the joined case sets some of them to 0. Doing that through bm
    // or am would change the stored metrics for later items.
    RECT bodyMargins = bm.m_rcMargins, arrowMargins = am.m_rcMargins;
    if (!rec.splitPopup)
    {
        // Joined: no border between body and arrow part.
        bodySrc.right -= bodyMargins.right;
        bodyMargins.right = 0;
        arrowSrc.left += arrowMargins.left;
        arrowMargins.left = 0;
    }
    m_skins[body].AlphaBlendSkinPartsEx(dc.GetSafeHdc(), bodyDst, bodySrc, bodyMargins, 2, true, false, 255);
    m_skins[arrowPart].AlphaBlendSkinPartsEx(dc.GetSafeHdc(), arrowDst, arrowSrc, arrowMargins, 2, true, false, 255);
    if (rec.popup)
    {
        // The 4 by 7 arrow is centred in the 16 pixel strip. In an item 22 pixels high it starts 6
        // pixels from the strip's left edge and 7 from its top.
        const int x = arrowDst.left + (arrowDst.Width() - 4) / 2, y = arrowDst.top + (arrowDst.Height() - 7) / 2;
        m_skins[eSkinRibbonMenuSubArrow].AlphaBlendRect(dc.GetSafeHdc(), CRect(x, y, x + 4, y + 7), 255);
    }
    return true;
}

bool CExtPaintManagerOffice2007_Impl::PaintMenuCheckSkin(CDC& dc, MenuItemPaintRec& rec, const RECT& rect, int kind)
{
    CExtBitmapCache& box = m_skins[eSkinMenuCheckBox];
    CExtBitmapCache& frame = m_skins[eSkinMenuCheckFrame];
    // Both check skins must be loaded whichever kind is asked for. On false the caller draws its
    // plain check instead.
    if (IsHighContrast() || box.IsEmpty() || frame.IsEmpty())
        return false;
    const int which = kind == 1 ? eSkinMenuCheckFrame : eSkinMenuCheckBox;
    const SkinMetrics& m = m_skinMetrics[which];
    // Row 0 is the enabled state and row 1 the disabled one. An indeterminate item uses the same
    // row at alpha 64 of 255, about a quarter of full strength.
    const int row = rec.enabled ? 0 : 1;
    const RECT src = {0, row * m.m_sizeFrame.cy, m.m_sizeFrame.cx, (row + 1) * m.m_sizeFrame.cy};
    m_skins[which].AlphaBlendSkinPartsEx(dc.GetSafeHdc(), rect, src, m.m_rcMargins, 1, true, true,
                                         rec.indeterminate ? 64 : 255);
    return true;
}
