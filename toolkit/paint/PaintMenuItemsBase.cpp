// Popup menu items in the base look: the highlighted row with raised and
// sunken icon frames, state-drawn texts, the Marlett sub-menu arrow and the
// in-place field framed as a control. Also the item texts both looks share.
#include <afxext.h>

#include <algorithm>

#include "PaintGlyphs.h"
#include "PaintMenuItemParts.h"

using namespace zvpaint;
using namespace zvmenuitem;

namespace
{

// One line of item text. The base look writes a text of the theme's own
// colour as state text, so that a disabled one comes out embossed.
void DrawLine(CDC& dc, CExtPaintManager& pm, const ItemRec& rec, LPCTSTR text, CRect r, UINT flags, bool rtl,
              bool baseLook)
{
    // The XP look, and a record with its own colour, write in the colour already set in the DC. A
    // disabled text with its own colour therefore does not come out embossed.
    if (!baseLook || rec.textColor != COLORREF(-1))
    {
        dc.DrawText(text, -1, &r, flags);
        return;
    }
    if (!rtl)
    {
        // DrawState gets a point and a size instead of a rectangle, so the text is measured first.
        // TRUE makes an ampersand mark the mnemonic, and the length 0 lets the function count the
        // characters itself.
        const CSize size = MeasureLine(dc, text, flags);
        dc.DrawState(r.TopLeft(), size, text, rec.enabled ? DSS_NORMAL : pm.m_nDisabledTextState, TRUE, 0,
                     (HBRUSH)NULL);
        return;
    }
    // DrawState takes no DrawText flags, so right-to-left text is embossed by hand. The light copy
    // goes down first, one pixel right and down, and the text in colour 1020 then covers all but
    // its edge.
    if (!rec.enabled)
    {
        const COLORREF ink = dc.SetTextColor(pm.GetColor(COLOR_BTNHIGHLIGHT, rec.source, rec.param));
        CRect raised(r);
        raised.OffsetRect(1, 1);
        dc.DrawText(text, -1, &raised, flags);
        dc.SetTextColor(ink);
        dc.SetTextColor(pm.GetColor(1020, rec.source, rec.param));
    }
    dc.DrawText(text, -1, &r, flags);
}

// The band of rarely used items: dithered, with a shadow line above and a light one below.
void PaintBand(CDC& dc, CExtPaintManager& pm, const ItemRec& rec, const RECT& row)
{
    const CRect r(row);
    ::FillRect(dc.GetSafeHdc(), &r, pm.GetStockBrush(0));
    // The record can leave out the two lines separately. They lie inside the row: for a row from 0
    // to 22 the shadow line is at y 0 and the light one at y 21, as the bottom edge is exclusive.
    if (!rec.noBandTopLine)
        dc.FillSolidRect(r.left, r.top, r.Width(), 1, pm.GetColor(COLOR_BTNSHADOW, rec.source, rec.param));
    if (!rec.noBandBottomLine)
        dc.FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, pm.GetColor(COLOR_BTNHIGHLIGHT, rec.source, rec.param));
}

// The Marlett arrow; a selected split item shows which part is hot.
void PaintArrow(CDC& dc, CExtPaintManager& pm, const ItemRec& rec, const RECT& textRect, const BaseItemLook& look,
                bool rtl)
{
    COLORREF ink = look.ink;
    CRect arrow = MenuArrowRect(rec, rtl);
    if (rec.arrowAsGlyph)
    {
        // The glyph form takes its colour from the look and returns before the split handling, so
        // it draws no divider and does not repaint a cold part.
        const COLORREF colors[2] = {0, look.glyphInk};
        pm.PaintGlyphCentered(dc, arrow,
                              rec.splitPopup ? CExtPaintManager::MenuSplitArrowGlyph : CExtPaintManager::MenuArrowGlyph,
                              colors);
        return;
    }
    if (rec.splitPopup && rec.selected)
    {
        ink = rec.arrowPartHot ? look.splitHotInk : look.splitColdInk;
        // The row highlight is already painted at this point. While the arrow part is not hot, its
        // area is put back to the unselected background, dithered in the band and colour 1000
        // elsewhere, so only the body looks selected. A hot part keeps the highlight.
        if (!rec.arrowPartHot)
        {
            CRect part(arrow.left, rec.itemRect.top, rec.itemRect.right, rec.itemRect.bottom);
            if (rtl)
                part = CRect(rec.itemRect.left, rec.itemRect.top, arrow.right, rec.itemRect.bottom);
            if (rec.iconAreaBand)
                ::FillRect(dc.GetSafeHdc(), &part, pm.GetStockBrush(0));
            else
                dc.FillSolidRect(&part, pm.GetColor(1000, rec.source, rec.param));
        }
    }
    else if (rec.splitPopup)
    {
        const int x = rtl ? arrow.right : arrow.left;
        pm.PaintSeparatorLine(dc, CRect(x, textRect.top, x, textRect.bottom), true, true, NULL, 0);
    }
    // The font must be Marlett, where 3 and 4 are the left and right arrows. Trimming 2 pixels
    // from the start side moves the centred arrow one pixel towards the item's end, to the right
    // or, in right-to-left menus, to the left.
    FontScope marlett(dc, (HFONT)pm.m_fontMarlett.GetSafeHandle());
    dc.SetTextColor(ink);
    (rtl ? arrow.right : arrow.left) += rtl ? -2 : 2;
    dc.DrawText(rtl ? _T("3") : _T("4"), 1, &arrow, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// The sunken, dithered check box at the item's start.
void PaintCheckBox(CDC& dc, CExtPaintManager& pm, const ItemRec& rec, bool rtl)
{
    const CRect box = MenuCheckBoxRect(rec, rtl);
    ::FillRect(dc.GetSafeHdc(), &box, pm.GetStockBrush(0));
    CExtPaintManager::PaintCheckMark(dc, box.left + box.Width() / 2 - 3, box.top + box.Height() / 2 - 3,
                                     pm.GetColor(1018, rec.source, rec.param));
    // The first colour goes to the top and left edges and the second to the bottom and right ones.
    // This order makes the box look sunken.
    dc.Draw3dRect(&box, pm.GetColor(1009, rec.source, rec.param), pm.GetColor(1006, rec.source, rec.param));
}

} // namespace

void zvmenuitem::DrawMenuItemTexts(CDC& dc, CExtPaintManager& pm, ItemRec& rec, const RECT& textRect, bool rtl,
                                   bool baseLook)
{
    const CRect t(textRect);
    const LPCTSTR text = TextOrEmpty(rec.text), accel = TextOrEmpty(rec.accelText);
    const UINT base = rtl ? DT_RIGHT | DT_RTLREADING : 0;
    const CSize caption = MeasureLine(dc, text, base);
    CRect captionRect(t), secondRect(t);
    if (!IsTextEmpty(rec.secondText))
        captionRect.bottom = secondRect.top = t.top + caption.cy;
    else
        captionRect.OffsetRect(0, (t.Height() - caption.cy) / 2);
    if (rtl)
        captionRect.left = captionRect.right - caption.cx;
    DrawLine(dc, pm, rec, text, captionRect, base | DT_SINGLELINE, rtl, baseLook);
    if (!IsTextEmpty(rec.secondText))
    {
        // The second line always takes the default font.
        FontScope second(dc, ThemeFont(pm.m_fontDefault, dc));
        DcTextState state(dc);
        // In the base look a disabled second line is greyed by colour alone, not embossed, and
        // this applies even if the record has its own text colour. Without DT_SINGLELINE in the
        // flags below, line breaks in the text are kept.
        if (baseLook && !rec.enabled)
            dc.SetTextColor(pm.GetColor(COLOR_BTNSHADOW, rec.source, rec.param));
        dc.DrawText(rec.secondText, -1, &secondRect, base);
    }
    if (!IsTextEmpty(accel))
    {
        // The accelerator gets a box as wide as its text plus 16 pixels at the item's far end. In
        // the XP look, with the area ending at 197 and a text 40 pixels wide, the box runs from
        // 136 to 192. The text sits at the box's inner side, which leaves the 16 pixels free
        // beyond it.
        const CSize size = MeasureLine(dc, accel, base);
        const int shift = baseLook ? 0 : 5;
        CRect a(t);
        a.OffsetRect(rtl ? shift : -shift, (t.Height() - size.cy) / 2);
        if (rtl)
            a.right = a.left + 16 + size.cx;
        else
            a.left = a.right - 16 - size.cx;
        DrawLine(dc, pm, rec, accel, a, base | DT_SINGLELINE, rtl, baseLook);
    }
}

CSize zvmenuitem::MenuIconSize(const ItemRec& rec)
{
    // An item without an icon still gets a 16 by 16 place, because the check mark, the radio dot
    // and the system command glyph are positioned by it.
    if (rec.icon == NULL || rec.icon->IsEmpty())
        return CSize(16, 16);
    CSize size = rec.icon->GetSize();
    // Icons up to 18 pixels wide are made at least as high as they are wide: 16 by 12 becomes 16
    // by 16, while 16 by 20 and 24 by 16 stay as they are.
    if (size.cx <= 18)
        size.cy = std::max(size.cx, size.cy);
    return size;
}

CRect zvmenuitem::MenuIconRect(const ItemRec& rec, CSize size, bool rtl, int nudge)
{
    const CRect item(rec.itemRect);
    // The icon is centred in its column and then moved by nudge. With a column of 24 and an icon
    // of 16 the offset is 4, or 3 with the nudge of -1 that the XP look passes.
    int dx = (rec.iconAreaWidth - size.cx) / 2 + nudge;
    // With a check box area the icon moves to the second half of the column and nudge is ignored.
    // For a column of 48 and an icon of 16 the offset is 24 - 2 + 4, which is 26.
    if (rec.checkBoxArea)
        dx = rec.iconAreaWidth / 2 - 2 + (rec.iconAreaWidth / 2 - size.cx) / 2;
    CRect icon(item.left, item.top, item.left + size.cx, item.top + size.cy);
    // Right to left, the icon is first set against the item's right edge and then moved inwards by
    // the same offset, which mirrors the left-to-right place.
    if (rtl)
        icon.OffsetRect(item.right - icon.right, 0);
    icon.OffsetRect(rtl ? -dx : dx, (item.Height() - size.cy) / 2);
    return icon;
}

void zvmenuitem::PaintMenuMarkGlyph(CDC& dc, CExtPaintManager& pm, const ItemRec& rec, const CRect& icon)
{
    const int x = icon.left + icon.Width() / 2 - 3, y = icon.top + icon.Height() / 2 - 3;
    const COLORREF ink = pm.GetColor(1018, rec.source, rec.param);
    // Checked wins if both flags are set. A caller must have made sure that at least one of them
    // is, as everything not checked gets the radio dot.
    if (rec.checked)
        pm.PaintCheckMark(dc, x, y, ink);
    else
        pm.PaintRadioDot(dc, x, y, ink);
}

// ---------------------------------------------------------------------------
// Base bodies

CRect zvmenuitem::MenuCheckBoxRect(const ItemRec& rec, bool rtl)
{
    const CRect item(rec.itemRect);
    const int h = item.Height();
    if (rtl)
        return CRect(item.right - h - 1, item.top + 1, item.right - 1, item.bottom - 1);
    return CRect(item.left + 1, item.top + 1, item.left + h - 1, item.bottom - 1);
}

// Shared body for the looks that differ only in what BaseItemLook holds. The order matters: column
// and band, highlight, texts, arrow, icon, field, with later steps drawn over earlier ones and
// PaintArrow repainting part of the highlight.
void zvmenuitem::PaintBaseMenuItem(CDC& dc, CExtPaintManager& pm, ItemRec& rec, const BaseItemLook& look)
{
    if (::IsRectEmpty(&rec.itemRect))
        return;
    const bool rtl = IsMenuRtl(rec.source);
    CRect row(rec.iconAreaRect);
    dc.FillSolidRect(&row, pm.GetColor(1000, rec.source, rec.param));
    if (rec.iconAreaBand)
        PaintBand(dc, pm, rec, row);

    // The highlight leaves the icon column to items with an icon or a mark.
    const bool marked = (rec.icon != NULL && !rec.icon->IsEmpty()) || rec.checked || rec.radio;
    CRect area(rec.itemRect);
    if (marked)
        (rtl ? area.right : area.left) += rtl ? -rec.iconAreaWidth : rec.iconAreaWidth;
    ++area.left;
    // An unselected item in the band is left alone so that its dithered background stays visible.
    // Other unselected items are filled too, with whatever fill the look gives.
    if (rec.selected || !rec.iconAreaBand)
    {
        CRect highlight(area);
        if (look.narrowHighlight)
        {
            highlight.InflateRect(0, 0, -1, 0);
            // A narrow highlight stops at the arrow while the arrow part of a selected split item
            // is not hot. The part beyond then keeps the background painted earlier.
            if (rec.selected && rec.splitPopup && rec.popup && !rec.arrowPartHot)
            {
                const CRect arrow = MenuArrowRect(rec, rtl);
                (rtl ? highlight.left : highlight.right) = rtl ? arrow.right : arrow.left;
            }
        }
        dc.FillSolidRect(&highlight, look.fill);
    }
    // An item without icon or mark gives up the icon column only now, after the highlight has
    // covered it. Texts therefore start at the same place in both cases: for an item from 0 to 200
    // with a column of 24, left to right, the area ends up as 31 to 194 either way.
    if (!marked)
        (rtl ? area.right : area.left) += rtl ? -rec.iconAreaWidth : rec.iconAreaWidth;
    area.DeflateRect(6, 3);

    {
        DcTextState state(dc);
        FontScope font(dc, rec.font != NULL ? rec.font : ThemeFont(pm.m_fontDefault, dc));
        dc.SetTextColor(rec.textColor != COLORREF(-1) ? rec.textColor : look.ink);
        dc.SetBkMode(TRANSPARENT);
        DrawMenuItemTexts(dc, pm, rec, area, rtl, true);
        if (rec.popup)
            PaintArrow(dc, pm, rec, area, look, rtl);
    }
    pm.PaintMenuItemIcon(dc, rec);
    pm.PaintMenuItemInPlaceField(dc, rec);
}

auto CExtPaintManager::PaintMenuItem(CDC& dc, MenuItemPaintRec& rec) -> void
{
    auto c = [&](int id) { return GetColor(id, rec.source, rec.param); };
    BaseItemLook look;
    look.fill = c(rec.selected ? COLOR_HIGHLIGHT : 1000);
    // Selection is tested before the disabled state, so a disabled selected item gets 1019 here.
    // The XP body tests in the other order and gives it 1020.
    look.ink = c(rec.selected ? 1019 : rec.enabled ? 1018 : 1020);
    look.glyphInk = c(rec.selected ? 1019 : 1018);
    look.splitHotInk = c(1006);
    look.splitColdInk = c(1018);
    look.narrowHighlight = false;
    PaintBaseMenuItem(dc, *this, rec, look);
}

auto CExtPaintManager::PaintMenuItemIcon(CDC& dc, MenuItemPaintRec& rec) -> void
{
    if (::IsRectEmpty(&rec.itemRect))
        return;
    const bool rtl = IsMenuRtl(rec.source);
    const bool hasIcon = rec.icon != NULL && !rec.icon->IsEmpty();
    const CSize size = MenuIconSize(rec);
    if (rec.checkBoxArea && rec.checkBoxChecked)
        PaintCheckBox(dc, *this, rec, rtl);
    const CRect icon = MenuIconRect(rec, size, rtl, 0);
    CRect frame(icon);
    frame.InflateRect(2, 2);
    const bool marked = rec.checked || rec.radio;
    // The indeterminate fill is chosen first and does not depend on the item being checked. The
    // frame and the mark further down still need a checked or radio item.
    if (rec.indeterminate)
        ::FillRect(dc.GetSafeHdc(), &frame, GetStockBrush(9));
    else if (marked)
        ::FillRect(dc.GetSafeHdc(), &frame, GetStockBrush(0));
    const COLORREF light = GetColor(1006, rec.source, rec.param), shade = GetColor(1009, rec.source, rec.param);
    if (!hasIcon)
        PaintSysCmdGlyph(dc, rec.sysCommandId, icon, rec.selected, false, rec.enabled);
    else
    {
        // The icon is painted at the adjusted size from MenuIconSize, which is also the size that
        // the frame was built around.
        rec.icon->Paint(this, dc.GetSafeHdc(), icon.left, icon.top, size.cx, size.cy,
                        rec.enabled ? CExtCmdIcon::eStateNormal : CExtCmdIcon::eStateDisabled);
        // The raised frame, light above and shade below, is for a selected enabled icon only.
        // Marked icons are left out because they get the sunken frame at the end, with the same
        // two colours swapped.
        if (rec.selected && rec.enabled && !marked)
            dc.Draw3dRect(&frame, light, shade);
    }
    if (!marked)
        return;
    if (!hasIcon)
        PaintMenuMarkGlyph(dc, *this, rec, icon);
    dc.Draw3dRect(&frame, shade, light);
}

auto CExtPaintManager::PaintMenuItemInPlaceField(CDC& dc, MenuItemPaintRec& rec) -> void
{
    PaintBaseInPlaceField(dc, *this, rec, false);
}

void zvmenuitem::PaintBaseInPlaceField(CDC& dc, CExtPaintManager& pm, ItemRec& rec, bool native)
{
    if (::IsRectEmpty(&rec.itemRect) || ::IsRectEmpty(&rec.extraRect))
        return;
    const bool rtl = IsMenuRtl(rec.source);
    CRect field(rec.extraRect);
    field.InflateRect(2, 2, 2, 3);
    // The button width is 0 for a field without a drop-down, so adding it here and taking it off
    // before the text is correct for both kinds. An extraRect of 100,4,160,18 becomes 98,2,162,21,
    // and a button 17 pixels wide moves the right edge to 179.
    const int drop = rec.popup ? pm.GetDropDownButtonWidth(rec.source, rec.param) : 0;
    field.right += drop;
    auto GetColor = [&](int id, CObject* source, LPARAM param) { return pm.GetColor(id, source, param); };
    dc.FillSolidRect(&field, GetColor(rec.enabled ? COLOR_WINDOW : COLOR_BTNFACE, rec.source, rec.param));
    const COLORREF window = GetColor(COLOR_WINDOW, rec.source, rec.param);
    CRect inner(field);
    inner.DeflateRect(2, 2);
    // The disabled state is handled before the drop-down case. Such a field gets a flat frame in
    // the window colour and, if it has a drop-down, just the arrow glyph instead of a combo frame.
    if (!rec.enabled)
    {
        dc.Draw3dRect(&inner, window, window);
        if (rec.popup)
        {
            const COLORREF ink[2] = {0, native ? ::GetSysColor(COLOR_BTNTEXT) : GetColor(1018, rec.source, rec.param)};
            pm.PaintGlyphCentered(dc, CRect(field.right - drop, field.top, field.right, field.bottom),
                                  CExtPaintManager::g_glyphDropArrow, ink);
        }
    }
    else if (rec.popup)
    {
        // The button counts as hot only while the item is selected. The enabled argument can be a
        // constant because the disabled case has been dealt with above.
        CExtPaintManager::ComboFramePaintRec combo(rec.source, field, rec.selected, rec.selected && rec.arrowPartHot,
                                                   true, false);
        combo.param = rec.param;
        pm.PaintComboFrame(dc, combo);
    }
    else if (native)
    {
        CRect inside(field);
        inside.DeflateRect(3, 3);
        CExtPaintManager::ControlFramePaintRec frame(rec.source, inside, rec.selected, rec.enabled, false, false);
        pm.PaintControlFrame(dc, frame);
    }
    else
    {
        const COLORREF face = GetColor(COLOR_BTNFACE, rec.source, rec.param);
        // The outer ring takes the face colour, and the inner one becomes sunken when the item is
        // selected. When idle both have the face colour, so the frame keeps its width and the text
        // does not move.
        dc.Draw3dRect(&field, face, face);
        CRect sunk(field);
        sunk.DeflateRect(1, 1);
        if (rec.selected)
            dc.Draw3dRect(&sunk, GetColor(COLOR_BTNSHADOW, rec.source, rec.param),
                          GetColor(COLOR_BTNHIGHLIGHT, rec.source, rec.param));
        else
            dc.Draw3dRect(&sunk, face, face);
    }
    field.right -= drop;
    if (rec.ownedText.IsEmpty())
        return;
    // Continuing the example without a button, the field 98,2,162,21 leaves 103,4,160,19 for the
    // text.
    field.left += 5;
    field.DeflateRect(0, 2, 2, 2);
    HFONT font = rec.font != NULL ? rec.font : ThemeFont(pm.m_fontDefault, dc);
    DcTextState state(dc);
    FontScope scope(dc, font);
    dc.SetTextColor(::GetSysColor(rec.enabled ? COLOR_WINDOWTEXT : COLOR_BTNSHADOW));
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(rec.ownedText, -1, &field,
                rtl ? DT_RIGHT | DT_RTLREADING | DT_SINGLELINE | DT_NOPREFIX : DT_SINGLELINE | DT_NOPREFIX);
}
