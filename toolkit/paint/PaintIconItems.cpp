// Two parts of the drawing interface that no window of the program uses yet:
// a square button with an arrow and an item of an icon beside a text (hover,
// pressed and selected looks). Themes with the bar-area backgrounds switched
// on (bits 1 and 3 of m_backgroundFlags) draw the faces as push buttons.
#include <afxext.h>

#include <algorithm>

#include "ExtCmdIcon.h"
#include "MemoryDC.h"
#include "PaintBaseDraw.h"
#include "PaintGlyphs.h"

using namespace zvpaint;

namespace
{

typedef CExtPaintManager::IconTextItemPaintRec IconItem;

// A partly clipped rectangle still counts as visible; only an empty one, or one wholly outside the
// clipping region, lets the painters skip their work.
bool Visible(CDC& dc, const RECT& r)
{
    return !::IsRectEmpty(&r) && dc.RectVisible(&r);
}

// A raised or pressed push-button face drawn off-screen over `rect`.
void PaintButtonFace(CExtPaintManager& pm, CDC& dc, const RECT& rect, bool hover, bool pushed, CObject* source,
                     LPARAM param)
{
    CExtPaintManager::PushButtonPaintRec face(source, true, rect, _T(""), NULL, false, hover, pushed, false, true, true,
                                              false, false, ZV_PM_ALIGN_HCENTER, NULL, false, 0, false);
    // The constructor call above carries `source` but not `param`, so it has to be stored before
    // the record reaches PaintPushButton.
    face.param = param;
    CExtMemoryDC buffer(&dc, &rect, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_SURFACE);
    pm.PaintPushButton(buffer, face);
}

// The icon the item shows: the preferred one unless it is missing or empty.
CExtCmdIcon* ItemIcon(const IconItem& item)
{
    // With kPreferIcon clear, altIcon is tried first. If it is empty and icon is not, the second
    // test returns icon; NULL comes back only when neither has an image.
    CExtCmdIcon* first = (item.itemFlags & IconItem::kPreferIcon) ? item.icon : item.altIcon;
    if (first != NULL && !first->IsEmpty())
        return first;
    if (item.icon != NULL && !item.icon->IsEmpty())
        return item.icon;
    return item.altIcon != NULL && !item.altIcon->IsEmpty() ? item.altIcon : NULL;
}

} // namespace

auto CExtPaintManager::PaintArrowButton(CDC& dc, bool horizontal, const RECT& rect, bool towardsStart, bool hover,
                                        bool pushed, CObject* source, LPARAM param) -> void
{
    if (!Visible(dc, rect))
        return;
    // Entries 2 and 3 serve the vertical button, 4 and 5 the horizontal one, the lower of each
    // pair pointing towards the start.
    const GlyphRec& glyph = *GlyphTable[horizontal ? (towardsStart ? 4 : 5) : (towardsStart ? 2 : 3)];
    CRect glyphRect(rect);
    const COLORREF ink[2] = {0, GetColor(COLOR_BTNTEXT, source, param)};
    if (m_backgroundFlags & 0x02)
    {
        // The face covers the whole rectangle, so the glyph must follow it. On this path a pushed
        // glyph stays centred; the one-pixel shift belongs to the plain drawing below.
        PaintButtonFace(*this, dc, rect, hover, pushed, source, param);
        PaintGlyphCentered(dc, glyphRect, glyph, ink);
        return;
    }
    dc.FillSolidRect(&rect, GetColor(COLOR_BTNFACE, source, param));
    // Outer top-left, outer bottom-right, inner top-left, inner bottom-right.
    int frame[4] = {COLOR_BTNHIGHLIGHT, COLOR_3DSHADOW, COLOR_BTNFACE, COLOR_BTNFACE};
    if (pushed)
    {
        glyphRect.OffsetRect(1, 1);
        const int down[4] = {COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT, COLOR_3DSHADOW, COLOR_BTNFACE};
        std::copy(down, down + 4, frame);
    }
    else if (hover)
    {
        const int hot[4] = {COLOR_BTNFACE, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT, COLOR_3DSHADOW};
        std::copy(hot, hot + 4, frame);
    }
    PaintGlyphCentered(dc, glyphRect, glyph, ink);
    CRect r(rect);
    dc.Draw3dRect(&r, GetColor(frame[0], source, param), GetColor(frame[1], source, param));
    // The second ring lies just inside the first: a 20 by 20 button gets its inner ring at 18 by
    // 18.
    r.DeflateRect(1, 1);
    dc.Draw3dRect(&r, GetColor(frame[2], source, param), GetColor(frame[3], source, param));
}

// Icon cell, hover or pressed face, and the text (across or turned), or in
// the selection pass only the box around a selected item's text.
auto CExtPaintManager::PaintIconTextItem(CDC& dc, IconTextItemPaintRec& item) -> void
{
    // Derived themes count as well, so the Office 2003, Studio and Office 2007 looks take the XP
    // branches, while CExtPaintManagerNativeXP does not.
    const bool xp = IsKindOf(RUNTIME_CLASS(CExtPaintManagerXP)) != FALSE;
    const bool selected = (item.itemFlags & IconItem::kSelected) != 0;
    // The box is an opaque fill over the text area, so this pass has to come before the item's
    // normal pass or it would hide the text.
    if (item.itemFlags & IconItem::kSelectionPass)
    {
        if (selected && Visible(dc, item.textRect))
        {
            CRect box(item.textRect);
            box.InflateRect(2, 2);
            dc.FillSolidRect(&box, GetColor(COLOR_INFOBK, item.source, item.param));
            const COLORREF frame = GetColor(COLOR_3DDKSHADOW, item.source, item.param);
            dc.Draw3dRect(&box, frame, frame);
        }
        return;
    }
    if (!Visible(dc, item.itemRect))
        return;
    if (Visible(dc, item.iconRect))
        PaintIconTextItemIcon(dc, item, xp);
    if (!item.text.IsEmpty() && Visible(dc, item.textRect))
        PaintIconTextItemText(dc, item, xp, selected);
}

void CExtPaintManager::PaintIconTextItemIcon(CDC& dc, IconTextItemPaintRec& item, bool xp)
{
    const bool hover = (item.itemFlags & IconItem::kHover) != 0, pressed = (item.itemFlags & IconItem::kPressed) != 0;
    // An idle item gets no face at all. A hovered or pressed one gets the push-button face when
    // bit 3 is set, else the flat fill and frame below; flags of 0x02 alone still give the flat
    // face.
    const bool flatFace = (hover || pressed) && (m_backgroundFlags & 0x08) == 0;
    CRect r(item.iconRect);
    r.InflateRect(2, 2);
    if ((hover || pressed) && !flatFace)
        PaintButtonFace(*this, dc, r, hover, pressed, item.source, item.param);
    if (flatFace)
    {
        // Outside the XP family hover and pressed share one fill, so only the order of the edge
        // colours at the end tells them apart.
        const int fill = xp ? (pressed ? 2003 : 1001) : COLOR_3DSHADOW;
        dc.FillSolidRect(&r, GetColor(fill, item.source, item.param));
    }
    const CRect cell(item.iconRect);
    if (CExtCmdIcon* icon = ItemIcon(item))
        icon->Paint(this, dc.GetSafeHdc(), cell.left, cell.top, cell.Width(), cell.Height(), 0);
    if (!flatFace)
        return;
    if (xp)
    {
        const COLORREF frame = GetColor(2004, item.source, item.param);
        dc.Draw3dRect(&r, frame, frame);
        return;
    }
    const COLORREF dark = GetColor(COLOR_3DDKSHADOW, item.source, item.param);
    const COLORREF face = GetColor(COLOR_BTNFACE, item.source, item.param);
    dc.Draw3dRect(&r, pressed ? dark : face, pressed ? face : dark);
}

void CExtPaintManager::PaintIconTextItemText(CDC& dc, IconTextItemPaintRec& item, bool xp, bool selected)
{
    DcTextState state(dc);
    FontScope font(dc, item.font);
    // The override beats even the selected colour. Without it, selected text takes COLOR_INFOTEXT
    // to match the COLOR_INFOBK box of the selection pass.
    COLORREF color = m_clrBarAreaOverride;
    if (color == COLORREF(-1))
        color = GetColor(selected ? COLOR_INFOTEXT : xp ? COLOR_BTNTEXT : COLOR_BTNHIGHLIGHT, item.source, item.param);
    dc.SetTextColor(color);
    dc.SetBkMode(TRANSPARENT);
    const CRect t(item.textRect);
    if (item.itemFlags & IconItem::kVerticalText)
    {
        const bool fromTop = (item.layoutFlags & IconItem::kLayoutTextFromTop) != 0;
        CRect v(t);
        v.InflateRect(3, 0);
        const int d = t.Width() / 2;
        // The shift moves the baseline from the middle to one side. For a text rectangle from x
        // 100 to 120, d is 10 and the middle 110: text from the top is written at x 102, text from
        // the bottom at 120. ExtTextOut does not turn anything itself; the turn has to come from
        // the selected font.
        v.OffsetRect(fromTop ? 2 - d : d, 0);
        const UINT align = dc.SetTextAlign(TA_BASELINE);
        const int y = fromTop ? v.top + 4 : v.top + t.Height() - 4;
        dc.ExtTextOut((v.left + v.right) / 2, y, ETO_CLIPPED, &v, item.text, item.text.GetLength(), NULL);
        dc.SetTextAlign(align);
        return;
    }
    CRect clip(item.textClipRect);
    // The text is held one pixel inside the clip rectangle on both sides: a clip of 10 to 60 and a
    // text rectangle of 5 to 80 leave 11 to 59. The ellipsis is fitted to that width, and nothing
    // is drawn when the two do not overlap.
    clip.DeflateRect(1, 0);
    CRect r(std::max(clip.left, t.left), t.top, std::min(clip.right, t.right), t.bottom);
    if (r.left < r.right)
        dc.DrawText(item.text, &r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}
