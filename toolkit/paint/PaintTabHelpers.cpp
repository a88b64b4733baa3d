// The tab strips' shared painters: an item (outline, icon, caption, close
// icon), a strip button (glyph and frame) and the client area with its band
// next to the page. Each theme chooses the colours; these draw them, and a
// colour of -1 draws nothing.
#include "PaintBaseDraw.h"
#include "PaintGlyphs.h"

#include "ExtCmdIcon.h"

#include <algorithm>

using namespace zvpaint;

namespace
{

typedef CExtPaintManager::GlyphRec Glyph;

// Strip-button glyphs: the left-pointing ones are data, the others turned copies.
const UINT kFilledLeft[81] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, //
    0, 0, 0, 0, 0, 1, 0, 0, 0, //
    0, 0, 0, 0, 1, 1, 0, 0, 0, //
    0, 0, 0, 1, 1, 1, 0, 0, 0, //
    0, 0, 1, 1, 1, 1, 0, 0, 0, //
    0, 0, 0, 1, 1, 1, 0, 0, 0, //
    0, 0, 0, 0, 1, 1, 0, 0, 0, //
    0, 0, 0, 0, 0, 1, 0, 0, 0, //
    0, 0, 0, 0, 0, 0, 0, 0, 0, //
};
const UINT kHollowLeft[81] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, //
    0, 0, 0, 0, 0, 1, 0, 0, 0, //
    0, 0, 0, 0, 1, 1, 0, 0, 0, //
    0, 0, 0, 1, 0, 1, 0, 0, 0, //
    0, 0, 1, 0, 0, 1, 0, 0, 0, //
    0, 0, 0, 1, 0, 1, 0, 0, 0, //
    0, 0, 0, 0, 1, 1, 0, 0, 0, //
    0, 0, 0, 0, 0, 1, 0, 0, 0, //
    0, 0, 0, 0, 0, 0, 0, 0, 0, //
};
const UINT kHome[49] = {
    1, 0, 0, 0, 1, 0, 0, //
    1, 0, 0, 1, 1, 0, 0, //
    1, 0, 1, 1, 1, 0, 0, //
    1, 1, 1, 1, 1, 0, 0, //
    1, 0, 1, 1, 1, 0, 0, //
    1, 0, 0, 1, 1, 0, 0, //
    1, 0, 0, 0, 1, 0, 0, //
};
const UINT kTabList[49] = {
    1, 1, 1, 1, 1, 1, 1, //
    0, 0, 0, 0, 0, 0, 0, //
    1, 1, 1, 1, 1, 1, 1, //
    0, 0, 0, 0, 0, 0, 0, //
    1, 1, 1, 1, 1, 1, 1, //
    0, 1, 1, 1, 1, 1, 0, //
    0, 0, 0, 1, 0, 0, 0, //
};
const UINT kClose[81] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, //
    0, 1, 1, 0, 0, 0, 1, 1, 0, //
    0, 0, 1, 1, 0, 1, 1, 0, 0, //
    0, 0, 0, 1, 1, 1, 0, 0, 0, //
    0, 0, 0, 0, 1, 0, 0, 0, 0, //
    0, 0, 0, 1, 1, 1, 0, 0, 0, //
    0, 0, 1, 1, 0, 1, 1, 0, 0, //
    0, 1, 1, 0, 0, 0, 1, 1, 0, //
    0, 0, 0, 0, 0, 0, 0, 0, 0, //
};
const UINT kHelp[81] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, //
    0, 0, 0, 1, 1, 1, 0, 0, 0, //
    0, 0, 1, 1, 0, 1, 1, 0, 0, //
    0, 0, 0, 0, 0, 1, 1, 0, 0, //
    0, 0, 0, 0, 1, 1, 0, 0, 0, //
    0, 0, 0, 1, 1, 0, 0, 0, 0, //
    0, 0, 0, 0, 0, 0, 0, 0, 0, //
    0, 0, 0, 1, 1, 0, 0, 0, 0, //
    0, 0, 0, 0, 0, 0, 0, 0, 0, //
};

// Sources before their turned copies.
const Glyph g_filledLeft(9, 9, 2, kFilledLeft);
// Objects in one source file are built in the order of their definitions, so moving a turned copy
// above its source would copy a glyph that has not been constructed.
const Glyph g_filledUp(g_filledLeft, 90);
const Glyph g_filledRight(g_filledLeft, 180);
const Glyph g_filledDown(g_filledLeft, 270);
const Glyph g_hollowLeft(9, 9, 2, kHollowLeft);
const Glyph g_hollowUp(g_hollowLeft, 90);
const Glyph g_hollowRight(g_hollowLeft, 180);
const Glyph g_hollowDown(g_hollowLeft, 270);
const Glyph g_homeH(7, 7, 2, kHome);
const Glyph g_homeV(g_homeH, 90);
// The end glyph is the home glyph turned by half a circle, so a change to kHome alters all four
// home and end glyphs.
const Glyph g_endH(g_homeH, 180);
// Turned from the horizontal source by 270 degrees, which is the vertical home glyph's 90 plus the
// half turn.
const Glyph g_endV(g_homeH, 270);
const Glyph g_tabList(7, 7, 2, kTabList);
const Glyph g_close(9, 9, 2, kClose);
const Glyph g_help(9, 9, 2, kHelp);

// Compared with the hitCode passed to CommonPaintTabButton, so the values must stay equal to the
// codes its callers use.
enum
{
    kHitPrevious = -4,
    kHitNext = -5,
    kHitHelp = -6,
    kHitClose = -7,
    kHitTabList = -8,
    kHitHome = -9,
    kHitEnd = -10,
};

// Only the previous and next buttons have a separate disabled shape; the other glyphs ignore the
// enabled flag. In a vertical strip previous points up and next points down. An unknown code gives
// NULL, which the caller takes as no glyph.
const Glyph* StripButtonGlyph(LONG hitCode, bool horizontal, bool enabled)
{
    switch (hitCode)
    {
    case kHitPrevious:
        return horizontal ? (enabled ? &g_filledLeft : &g_hollowLeft) : (enabled ? &g_filledUp : &g_hollowUp);
    case kHitNext:
        return horizontal ? (enabled ? &g_filledRight : &g_hollowRight) : (enabled ? &g_filledDown : &g_hollowDown);
    case kHitHome:
        return horizontal ? &g_homeH : &g_homeV;
    case kHitEnd:
        return horizontal ? &g_endH : &g_endV;
    case kHitTabList:
        return &g_tabList;
    case kHitClose:
        return &g_close;
    case kHitHelp:
        return &g_help;
    default:
        return NULL;
    }
}

// LineTo leaves out its end pixel: a line from (0, 0) to (5, 0) paints x 0 to 4. The point lists
// of the callers therefore end one pixel beyond the last one wanted. At least one point is
// required.
void SolidLine(CDC& dc, COLORREF color, const POINT* points, int count)
{
    CPen pen(PS_SOLID, 1, color);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(points[0]);
    for (int i = 1; i < count; ++i)
        dc.LineTo(points[i]);
    // The old pen goes back before the local one is destroyed, since a pen still selected in a DC
    // must not be deleted.
    dc.SelectObject(old);
}

// The plain fills in this file go through here, which is how a theme switches off a background,
// band or separator by passing -1.
void FillUnlessUnset(CDC& dc, const RECT& r, COLORREF color)
{
    if (color != COLORREF(-1))
        dc.FillSolidRect(&r, color);
}

// The outline of a selected item: open towards the page, filled one pixel into it.
void OutlineSelected(CDC& dc, const CRect& r, bool topOrLeft, bool horizontal, COLORREF bk, COLORREF light,
                     COLORREF dark)
{
    const int l = r.left, t = r.top, rr = r.right, b = r.bottom;
    POINT tl[3], br[3];
    int ntl, nbr;
    CRect fill;
    if (horizontal && topOrLeft)
    {
        // Example with left 10, top 5, right 60, bottom 25: the light line runs up x 9 and along y
        // 5, the dark one down x 59 to y 24. The fill covers x 10 to 58 and y 6 to 25, and row 25
        // is the first one below the item, which opens it to the page.
        tl[0] = {l - 1, b + 1}, tl[1] = {l - 1, t}, tl[2] = {rr, t}, ntl = 3;
        br[0] = {rr - 1, t}, br[1] = {rr - 1, b}, nbr = 2;
        fill.SetRect(l, t + 1, rr - 1, b + 1);
    }
    else if (horizontal)
    {
        // Mirror of the top case: the open side is above, so with a top of 5 the fill starts at
        // row 4. The dark line is drawn second and takes over the corner pixel at the bottom left.
        tl[0] = {l - 1, t - 2}, tl[1] = {l - 1, b}, ntl = 2;
        br[0] = {l - 1, b - 1}, br[1] = {rr - 1, b - 1}, br[2] = {rr - 1, t - 2}, nbr = 3;
        fill.SetRect(l, t - 1, rr - 1, b - 1);
    }
    else if (topOrLeft)
    {
        // For a left strip the open side is the right one: the fill reaches x = right, one column
        // past the item, while the outline's top edge lies one row above it.
        tl[0] = {rr, t - 1}, tl[1] = {l, t - 1}, tl[2] = {l, b}, ntl = 3;
        br[0] = {l, b - 1}, br[1] = {rr, b - 1}, nbr = 2;
        fill.SetRect(l + 1, t, rr + 1, b - 1);
    }
    else
    {
        // For a right strip the open side is the left one, so the fill starts at left - 1.
        tl[0] = {l - 1, t - 1}, tl[1] = {rr, t - 1}, ntl = 2;
        br[0] = {rr - 1, t - 1}, br[1] = {rr - 1, b - 1}, br[2] = {l - 1, b - 1}, nbr = 3;
        fill.SetRect(l - 1, t, rr - 1, b - 1);
    }
    // Light and dark go together: if either is unset, no outline is drawn at all, though the fill
    // below still may be.
    if (light != COLORREF(-1) && dark != COLORREF(-1))
    {
        SolidLine(dc, light, tl, ntl);
        SolidLine(dc, dark, br, nbr);
    }
    // The fill rectangles stop short of the outline pixels in all four layouts, so filling after
    // the lines does not erase them.
    FillUnlessUnset(dc, fill, bk);
}

void Outline(CDC& dc, const CRect& item, bool topOrLeft, bool horizontal, bool selected, bool groupMode, COLORREF bk,
             COLORREF light, COLORREF dark, COLORREF separator)
{
    if (groupMode)
    {
        CRect r(item);
        if (horizontal)
        {
            // Widened by one pixel so that adjoining items share a border: items at 10 to 60 and
            // 60 to 110 both draw a line at x 60. The strip's cross direction grows by 2 on both
            // sides.
            ++r.right;
            r.InflateRect(0, 2);
        }
        else
        {
            ++r.bottom;
            r.InflateRect(2, 0);
        }
        FillUnlessUnset(dc, r, bk);
        if (light != COLORREF(-1) && dark != COLORREF(-1))
            dc.Draw3dRect(&r, light, dark);
        return;
    }
    if (selected)
    {
        OutlineSelected(dc, item, topOrLeft, horizontal, bk, light, dark);
        return;
    }
    // An unselected item gets no background, only a one-pixel separator at its trailing edge, 2
    // pixels shorter at both ends. An item from 10 to 60 and 5 to 25 paints column 59, rows 7 to
    // 22.
    if (horizontal)
        FillUnlessUnset(dc, CRect(item.right - 1, item.top + 2, item.right, item.bottom - 2), separator);
    else
        FillUnlessUnset(dc, CRect(item.left + 2, item.bottom - 1, item.right - 2, item.bottom), separator);
}

void VerticalCaption(CDC& dc, CRect text, bool centered, bool inverted, int textWidth, int textHeight, HFONT font,
                     LPCTSTR caption)
{
    // Turned text is written with every "&" dropped, so "A&&B" shows "AB";
    // the first "&" marks the underlined character either way.
    CString shown(caption);
    // ExtTextOut gives "&" no special meaning, unlike DrawText, so the marks are removed by hand
    // and the underline is drawn separately at the end.
    shown.Remove(_T('&'));
    const int mark = CString(caption).Find(_T('&'));
    const UINT oldAlign = dc.GetTextAlign();
    POINT ref;
    if (centered)
    {
        dc.SetTextAlign(TA_CENTER | TA_BASELINE);
        // The reference point lies on the baseline, so the rectangle is moved across by half the
        // text height to bring the letters towards the middle. The same moved rectangle also clips
        // the output.
        text.OffsetRect(inverted ? textHeight / 2 : -textHeight / 2, 0);
        ref = text.CenterPoint();
    }
    else
    {
        dc.SetTextAlign(TA_BASELINE);
        text.OffsetRect(inverted ? textHeight / 2 : -textHeight / 2, 0);
        ref.x = text.CenterPoint().x;
        // Inverted text runs upwards and so starts at its lower end. With a top of 20 and a text
        // width of 50 it starts at y 66, while text running downwards starts at y 24.
        ref.y = inverted ? text.top + textWidth - 4 : text.top + 4;
    }
    dc.ExtTextOut(ref.x, ref.y, ETO_CLIPPED, &text, shown, shown.GetLength(), NULL);
    dc.SetTextAlign(oldAlign);
    // Moves the top to where the centred text begins, because the underline is measured from it:
    // height 80 and width 50 give 15. This has to wait until after the output, which uses the
    // rectangle for clipping.
    if (centered)
        text.OffsetRect(0, (text.Height() - textWidth) / 2);

    if (mark < 0)
        return;
    // Measured on the caption without that "&", reading "&&" as one "&".
    CString rest(caption);
    rest.Delete(mark);
    CString underlined;
    StripCaptionMnemonic(rest, underlined);
    // The two widths bound the underlined character. For "Sa&ve" the mark is 2, so w1 measures
    // "Sa" and w2 measures "Sav", and the line spans the difference along the strip.
    const int w1 = CExtPaintManager::MeasureTextRect(dc, font, underlined.Left(mark), DT_SINGLELINE).right;
    const int w2 = CExtPaintManager::MeasureTextRect(dc, font, underlined.Left(mark + 1), DT_SINGLELINE).right;
    const int hD = CExtPaintManager::MeasureTextRect(dc, font, underlined, DT_SINGLELINE).bottom;
    const int across = (text.Width() - hD) / 2;
    POINT line[2];
    if (!inverted)
    {
        const int x = text.left + across + 6;
        line[0] = {x, text.top + 4 + w1}, line[1] = {x, text.top + 4 + w2};
    }
    else
    {
        const int x = text.left + across + textHeight - 3;
        line[0] = {x, text.top + textWidth - 4 - w1}, line[1] = {x, text.top + textWidth - 4 - w2};
    }
    // Uses the DC's current text colour, so the caller must have set it beforehand, as
    // CommonPaintTabItem does.
    SolidLine(dc, dc.GetTextColor(), line, 2);
}

} // namespace

void CExtPaintManager::CommonPaintTabItem(CDC& dc, const RECT& itemsArea, bool topOrLeft, bool horizontal,
                                          bool selected, bool enabled, bool centeredText, bool groupMode,
                                          bool activeInGroup, bool invertedVerticalText, bool drawIcon,
                                          const RECT& itemRect, int textWidth, int textHeight, CFont* font,
                                          LPCTSTR text, CExtCmdIcon* icon, CExtCmdIcon* closeIcon, int closeIconState,
                                          const RECT& closeRect, COLORREF textColor, COLORREF bkColor,
                                          COLORREF borderLight, COLORREF borderDark, COLORREF separator, bool ellipsis,
                                          CObject* source, bool iconCenteredAcross)
{
    (void)itemsArea;
    (void)source;
    const CRect item(itemRect);
    // The outline comes first, since its fill would otherwise cover the icon, caption and close
    // icon painted below.
    Outline(dc, item, topOrLeft, horizontal, selected, groupMode, bkColor, borderLight, borderDark, separator);

    CRect content(item);
    content.DeflateRect(2, 2);
    CSize iconSize(0, 0);
    if (drawIcon && icon != NULL)
        iconSize = icon->GetSize();
    CRect caption(content);
    if (horizontal)
    {
        // Example: an item from 0 to 100 has content from 2 to 98; an icon 16 wide moves the
        // caption's left to 21, and a close icon at 80 ends it there. The minimum keeps the
        // caption inside the content when the close icon lies further out.
        if (iconSize.cx > 0)
            caption.left += iconSize.cx + 3;
        if (closeIcon != NULL)
            caption.right = std::min<LONG>(caption.right, closeRect.left);
    }
    else
    {
        if (iconSize.cy > 0)
            caption.top += iconSize.cy + 3;
        if (closeIcon != NULL)
            caption.bottom = std::min<LONG>(caption.bottom, closeRect.top);
        // Widens the side opposite to the shift that VerticalCaption makes, as that rectangle also
        // clips. For inverted text 14 high the left edge moves by -6 + 7 = 1 pixel instead of 7,
        // so less of the strip is cut off.
        if (invertedVerticalText)
            caption.left -= 6;
        else
            caption.right += 6;
    }
    const bool usable = caption.Width() >= 1 && caption.Height() >= 1;

    // An icon longer than the content along the strip is left out, not cut. Only that direction is
    // checked.
    if (drawIcon && icon != NULL && (horizontal ? content.Width() >= iconSize.cx : content.Height() >= iconSize.cy))
    {
        // The visual-style looks centre the icon across the strip, the others keep it at the outer edge.
        const int across = iconCenteredAcross ? ZV_PM_ALIGN_VCENTER : ZV_PM_ALIGN_TOP;
        // When no room is left for a caption, the icon is centred along the strip as well.
        // Inactive items in group mode keep their place even then.
        const int align = (usable || (groupMode && !activeInGroup)) ? across : across | ZV_PM_ALIGN_HCENTER;
        g_PaintManagerHolder->PaintIcon(dc, horizontal, icon, content, false, enabled, false, align, false, NULL, NULL,
                                        NULL, COLORREF(-1));
    }

    if (usable && !IsTextEmpty(text))
    {
        const COLORREF oldColor = dc.SetTextColor(textColor);
        const int oldMode = dc.SetBkMode(TRANSPARENT);
        HFONT hfont = font != NULL ? (HFONT)font->GetSafeHandle() : NULL;
        {
            FontScope scope(dc, hfont);
            if (horizontal)
            {
                UINT flags = DT_SINGLELINE | DT_VCENTER;
                if (ellipsis)
                    flags |= DT_END_ELLIPSIS;
                // Centres only a caption that fits. Centring a longer one would cut off its
                // beginning; kept at the left, it shows its start and, if asked, an ellipsis.
                if (centeredText && MeasureTextRect(dc, hfont, text, DT_SINGLELINE).right <= caption.Width())
                    flags |= DT_CENTER;
                dc.DrawText(text, -1, &caption, flags);
            }
            else
                VerticalCaption(dc, caption, centeredText, invertedVerticalText, textWidth, textHeight, hfont, text);
        }
        dc.SetBkMode(oldMode);
        dc.SetTextColor(oldColor);
    }

    // Does not depend on the caption or icon having room, so a very narrow item still shows its
    // close icon.
    if (closeIcon != NULL && dc.RectVisible(&closeRect))
        closeIcon->PaintRect(g_PaintManagerHolder.GetPaintManager(), dc.GetSafeHdc(), closeRect, closeIconState);
}

void CExtPaintManager::CommonPaintTabButton(CDC& dc, const RECT& rect, LONG hitCode, bool topOrLeft, bool horizontal,
                                            bool enabled, bool hover, bool pushed, bool groupMode, COLORREF glyphColor,
                                            COLORREF topLeft, COLORREF bottomRight, bool noFrame)
{
    (void)topOrLeft;
    (void)groupMode;
    // A code without a glyph skips only the drawing of the glyph; the frame below can still
    // appear.
    if (const Glyph* glyph = StripButtonGlyph(hitCode, horizontal, enabled))
    {
        const COLORREF colors[2] = {0, glyphColor};
        g_PaintManagerHolder->PaintGlyphCentered(dc, rect, *glyph, colors);
    }
    // Hovered and pushed buttons take the same path, so a pushed look has to come from the two
    // colours the caller passes.
    if (!noFrame && (hover || pushed))
        dc.Draw3dRect(&rect, topLeft, bottomRight);
}

void CExtPaintManager::CommonPaintTabClientArea(CDC& dc, const RECT& clientRect, const RECT& itemsArea,
                                                const RECT& nearBorderArea, DWORD orientation, bool groupMode,
                                                COLORREF client, COLORREF nearBorder, COLORREF line)
{
    (void)itemsArea;
    CRect edge(nearBorderArea);
    // Picks a one-pixel line on one side of the band: for a band from y 20 to 25, orientation 0
    // gives row 20 and orientation 1 gives row 24. Any value other than 0, 1 or 2 is treated as
    // right.
    switch (orientation)
    {
    case 0: // top
        edge.bottom = edge.top + 1;
        break;
    case 1: // bottom
        edge.top = edge.bottom - 1;
        break;
    case 2: // left
        edge.right = edge.left + 1;
        break;
    default: // right
        edge.left = edge.right - 1;
        break;
    }
    // The order matters because the areas may overlap: the band is painted over the client fill
    // and the line over the band. Group mode stops after the first fill and has neither band nor
    // line.
    FillUnlessUnset(dc, clientRect, client);
    if (groupMode)
        return;
    FillUnlessUnset(dc, nearBorderArea, nearBorder);
    FillUnlessUnset(dc, edge, line);
}
