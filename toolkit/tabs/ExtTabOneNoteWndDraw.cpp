// CExtTabOneNoteWnd drawing: the content area in the selected item's colour
// and the slanted, coloured tabs.
#include "ExtTabOneNoteWnd.h"

#include <vector>

#include "PaintDib32.h"
#include "PaintManager.h"

namespace
{
// Outlines are built along (a) and across (c) the strip, c growing toward
// the content for top and left strips; vertical strips swap the axes.
struct AxisPoint
{
    int a, c;
};

// The tab rectangle in strip terms: E the slant's start, R the far end,
// T and B the edges across the strip (T the outer one for top and left).
struct TabFrame
{
    int E, R, T, B;
    // nearSide means a top or left strip, where the outline opens toward B; otherwise it opens
    // toward T.
    bool slanted, nearSide, selected;
};

std::vector<AxisPoint> OuterOutline(const TabFrame& f)
{
    // The path starts at the far end on the content edge, rounds the far corner, follows the outer
    // edge back and steps down to E. With T = 0 and B = 19 the slant then runs from (E, 3) to (E -
    // 15, 18), 15 pixels each way. The last point lies one pixel further because Polyline leaves
    // its end point undrawn.
    const int E = f.E, R = f.R, T = f.T, B = f.B;
    if (f.nearSide)
        return {{R + 1, B},
                {R + 1, T + 2},
                {R - 1, T},
                {E + 5, T},
                {E + 4, T + 1},
                {E + 3, T + 1},
                {E + 2, T + 2},
                {E + 1, T + 2},
                {E, T + 3},
                {f.slanted ? E - 15 : E, B - 1},
                {f.slanted ? E - 16 : E, B - 1}};
    // The same path for a bottom or right strip, opening toward T. With T = 0 and B = 19 this
    // slant goes 15 along but 14 across, so it is not an exact diagonal.
    return {{R, T},
            {R, B - 3},
            {R - 3, B},
            {E + 5, B},
            {E + 4, B - 1},
            {E + 3, B - 1},
            {E + 2, B - 2},
            {E + 1, B - 2},
            {E - 1, B - 4},
            {f.slanted ? E - 16 : E - 1, T + 1},
            {f.slanted ? E - 17 : E - 1, T + 1}};
}

std::vector<AxisPoint> InnerOutline(const TabFrame& f)
{
    // Runs one pixel inside the outer outline. Its first point must stay on the content edge,
    // since FillRegion moves that point.
    const int E = f.E, R = f.R, T = f.T, B = f.B;
    if (f.nearSide)
        return {{R, B},         {R, T + 2},     {R - 1, T + 1}, {E + 5, T + 1}, {E + 4, T + 2},
                {E + 3, T + 2}, {E + 2, T + 3}, {E + 1, T + 3}, {E, T + 4},     {f.slanted ? E - 14 : E, B - 1}};
    return {{R - 1, T},     {R - 1, B - 3}, {R - 3, B - 1}, {E + 5, B - 1}, {E + 4, B - 2},
            {E + 3, B - 2}, {E + 2, B - 3}, {E + 1, B - 3}, {E - 1, B - 5}, {f.slanted ? E - 15 : E - 1, T + 1}};
}

// Inside the inner outline, closed along the content edge; a selected tab
// also covers the line between strip and content.
std::vector<AxisPoint> FillRegion(const TabFrame& f)
{
    std::vector<AxisPoint> pts = InnerOutline(f);
    const int reach = f.selected ? 1 : 0;
    // With B = 19 a selected near-side tab closes at 20 and an unselected one at 19; on the other
    // side a selected tab closes at T - 1.
    const int edge = f.nearSide ? f.B + reach : f.T - reach;
    pts.front().c = edge;
    pts.push_back({pts.back().a, edge});
    pts.push_back({pts.front().a + 1, edge});
    // For an unselected tab this repeats the point before it and adds no area.
    pts.push_back({pts.front().a + 1, f.nearSide ? f.B : f.T});
    return pts;
}

// Swaps the axes for vertical strips, so one set of outlines serves both directions: a = 5, c = 2
// becomes x = 2, y = 5.
std::vector<POINT> ToClient(const std::vector<AxisPoint>& pts, bool horizontal)
{
    std::vector<POINT> out;
    out.reserve(pts.size());
    for (const AxisPoint& p : pts)
        out.push_back(horizontal ? POINT{p.a, p.c} : POINT{p.c, p.a});
    return out;
}

void Frame(CDC* dc, const std::vector<POINT>& pts, COLORREF color)
{
    CPen pen(PS_SOLID, 1, color);
    CPen* old = dc->SelectObject(&pen);
    dc->Polyline(pts.data(), (int)pts.size());
    // The pen must leave the DC before its destructor deletes it, since GDI does not delete a
    // selected pen properly.
    dc->SelectObject(old);
}

// Takes the pixels a 1-pixel polyline through pts sets inside bounds out of
// region. The line is drawn into a mask by the same rasteriser that frames
// the tab, so the fill ends exactly at the outline whatever its slope.
void ExcludePolylinePixels(CRgn& region, const std::vector<POINT>& pts, const CRect& bounds)
{
    DWORD* px = NULL;
    // The negative height asks for top-down rows, so row y of the mask is client row bounds.top +
    // y.
    HBITMAP mask = zvpaint::CreateDib32(NULL, bounds.Width(), -bounds.Height(), &px);
    // Without a mask the region stays as it was, and the fill may then cover the outline.
    if (mask == NULL)
        return;
    CDC dc;
    dc.CreateCompatibleDC(NULL);
    HGDIOBJ oldBitmap = ::SelectObject(dc.GetSafeHdc(), mask);
    // Moves the corner of bounds to pixel (0, 0), so the points can be drawn in client
    // coordinates.
    dc.SetViewportOrg(-bounds.left, -bounds.top);
    // GDI may batch its drawing, so it has to be flushed before the pixels are read straight from
    // memory.
    Frame(&dc, pts, RGB(255, 255, 255));
    ::GdiFlush();
    for (int y = 0; y < bounds.Height(); ++y)
        for (int x = 0; x < bounds.Width();)
        {
            // Only the three colour bytes count; the top byte is ignored.
            if ((px[y * bounds.Width() + x] & 0xFFFFFF) == 0)
            {
                ++x;
                continue;
            }
            // Neighbouring line pixels are removed as one rectangle to keep region operations few.
            // Pixels 4 to 6 give start = 4 and x = 7, which fits because a region's right edge is
            // exclusive.
            const int start = x;
            while (x < bounds.Width() && (px[y * bounds.Width() + x] & 0xFFFFFF) != 0)
                ++x;
            CRgn run;
            run.CreateRectRgn(bounds.left + start, bounds.top + y, bounds.left + x, bounds.top + y + 1);
            region.CombineRgn(&region, &run, RGN_DIFF);
        }
    ::SelectObject(dc.GetSafeHdc(), oldBitmap);
    ::DeleteObject(mask);
}

bool IsLowColor(CDC* dc)
{
    // At 256 colours or fewer, both the content area and the tabs switch to plain system colours,
    // so a selected tab still matches its content.
    return CExtPaintManager::GetDCBitsPerPixel(*dc) <= 8;
}

// "&&" becomes "&", a single "&" is dropped; mnemonic gets the index of the
// character after the first single "&" (-1 without one).
CString StripMnemonic(LPCTSTR text, int& mnemonic)
{
    // "A&&B &File" becomes "A&B File" with mnemonic 4, the place of the F in the result. Null text
    // gives an empty string and -1.
    CString out;
    mnemonic = -1;
    for (LPCTSTR p = text; p != NULL && *p != 0; ++p)
    {
        if (*p == _T('&'))
        {
            if (p[1] == _T('&'))
                ++p;
            else
            {
                // The index is the output length so far, because the next character appended will
                // land there. A trailing "&" marks nothing.
                if (mnemonic < 0 && p[1] != 0)
                    mnemonic = out.GetLength();
                continue;
            }
        }
        out += *p;
    }
    return out;
}
} // namespace

void CExtTabOneNoteWnd::PaintBackground(CDC* dc, const RECT& client, const RECT& /*strip*/, const RECT& remainder,
                                        int orientation, bool /*grouped*/)
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    // The whole client area is painted first; the line and the content then go over it. With no
    // remainder only this background shows.
    pm->PaintTabOneNoteBackground(*dc, client, this);
    const CRect rest(remainder);
    if (rest.IsRectEmpty())
        return;
    // The line on the strip's side of the content, and the content from there on.
    CRect line(client), content(client);
    // Only the edge of the remainder that faces the strip is used; the other sides run to the
    // client border. With orientation 0 and rest.top = 22, the line is row 21 and the content
    // starts at row 22.
    switch (orientation)
    {
    case 0:
        line.SetRect(client.left, rest.top - 1, client.right, rest.top);
        content.top = rest.top;
        break;
    case 1:
        line.SetRect(client.left, rest.bottom, client.right, rest.bottom + 1);
        content.bottom = rest.bottom;
        break;
    case 2:
        line.SetRect(rest.left - 1, client.top, rest.left, client.bottom);
        content.left = rest.left;
        break;
    default:
        line.SetRect(rest.right, client.top, rest.right + 1, client.bottom);
        content.right = rest.right;
        break;
    }
    dc->FillSolidRect(&line, pm->GetColor(COLOR_BTNSHADOW, this));
    const int sel = GetSelectionIndex();
    COLORREF fill = pm->GetColor(COLOR_BTNFACE, this);
    if (IsLowColor(dc))
        fill = pm->GetColor(sel >= 0 ? COLOR_WINDOW : COLOR_BTNFACE, this);
    else if (sel >= 0)
    {
        COLORREF second = COLORREF(-1);
        // Hover is passed as false so that the content keeps the item's own colour while the
        // pointer is over the tab.
        GetItemColors(sel, false, false, IsItemEnabled(sel), NULL, NULL, NULL, &second, NULL);
        if (second != COLORREF(-1))
            fill = second;
    }
    dc->FillSolidRect(&content, fill);
}

bool CExtTabOneNoteWnd::IsItemSlanted(int index, TAB_ITEM_INFO* item, bool selected, bool grouped) const
{
    // The remaining tabs get a straight side at E. A slant on them would reach back over the tab
    // before.
    return selected || index == 0 || (grouped && item->IsGroupStart());
}

void CExtTabOneNoteWnd::DrawItem(CDC* dc, const RECT& /*strip*/, int index, TAB_ITEM_INFO* item, bool topOrLeft,
                                 bool horizontal, bool selected, bool centerText, bool grouped, bool groupCurrent,
                                 bool /*rotated90*/, const RECT& itemRect, const SIZE& /*textSize*/, CFont* font,
                                 LPCTSTR text, CExtCmdIcon* icon)
{
    const bool enabled = item->IsEnabled();
    COLORREF frame1, frame2, gradient1, gradient2, textColor;
    GetItemColors(index, selected, index == GetHoverIndex(), enabled, &frame1, &frame2, &gradient1, &gradient2,
                  &textColor);
    const CRect rc(itemRect);
    TabFrame f;
    f.slanted = IsItemSlanted(index, item, selected, grouped);
    f.nearSide = topOrLeft;
    f.selected = selected;
    const int start = horizontal ? rc.left : rc.top;
    // The first tab starts its slant 16 in, the room AdjustItemSize added, so the foot lands on
    // its own edge. A later tab at 120 has E = 121, and if slanted its foot reaches back to 105,
    // over its neighbour.
    f.E = start + (index > 0 ? 1 : 0) + (index == 0 ? 16 : 0);
    f.R = horizontal ? rc.right : rc.bottom;
    f.T = horizontal ? rc.top : rc.left;
    f.B = horizontal ? rc.bottom : rc.right;

    const std::vector<POINT> outer = ToClient(OuterOutline(f), horizontal);
    const std::vector<POINT> inner = ToClient(InnerOutline(f), horizontal);
    Frame(dc, outer, frame2);
    Frame(dc, inner, frame1);

    // The slant's foot lies up to 17 pixels before E, outside the item rectangle, so the band is
    // widened along the strip. The clip region keeps the excess from being painted.
    CRect band(rc);
    if (horizontal)
        band.InflateRect(20, 0);
    else
        band.InflateRect(0, 20);
    // The selected tab's fill covers the line toward the content.
    band.InflateRect(1, 1);
    // The fill comes after the frames and lies inside the inner outline.
    const std::vector<POINT> fill = ToClient(FillRegion(f), horizontal);
    CRgn region;
    region.CreatePolygonRgn(const_cast<POINT*>(fill.data()), (int)fill.size(), WINDING);
    CRect maskBounds(band);
    // The mask must hold every outline pixel: one falling outside it would not be taken out of the
    // region and would be painted over.
    maskBounds.InflateRect(2, 2);
    ExcludePolylinePixels(region, outer, maskBounds);
    ExcludePolylinePixels(region, inner, maskBounds);
    CRgn clip;
    // GetClipRgn needs an existing region to copy into, so an empty one is made first.
    clip.CreateRectRgn(0, 0, 0, 0);
    // A result of 1 means that the DC had a clip region; 0 means that it had none.
    const bool hadClip = ::GetClipRgn(dc->GetSafeHdc(), (HRGN)clip.GetSafeHandle()) == 1;
    // Intersecting keeps the fill within whatever clip the caller had set.
    dc->SelectClipRgn(&region, RGN_AND);
    if (IsLowColor(dc))
        dc->FillSolidRect(&band,
                          g_PaintManagerHolder.GetPaintManager()->GetColor(selected ? COLOR_WINDOW : COLOR_BTNFACE));
    else
        CExtPaintManager::PaintGradientRect(*dc, band, topOrLeft ? gradient1 : gradient2,
                                            topOrLeft ? gradient2 : gradient1, horizontal, 256);
    // Selecting NULL removes clipping altogether, which is right only when there was none before.
    dc->SelectClipRgn(hadClip ? &clip : NULL);
    DrawItemContent(dc, index, item, rc, centerText, grouped, groupCurrent, font, text, icon, textColor);
}

void CExtTabOneNoteWnd::DrawItemContent(CDC* dc, int index, TAB_ITEM_INFO* item, const CRect& itemRect, bool centerText,
                                        bool grouped, bool groupCurrent, CFont* font, LPCTSTR text, CExtCmdIcon* icon,
                                        COLORREF textColor)
{
    const bool horizontal = IsHorizontal(), topOrLeft = IsTopOrLeft();
    CRect content(itemRect);
    if (horizontal)
    {
        // The first tab's content also skips the 16 pixels its slant takes up.
        content.left += 2 + (index == 0 ? 16 : 0);
        content.top += topOrLeft ? 1 : 0;
        content.right -= 1;
    }
    else
    {
        content.top += 2 + (index == 0 ? 16 : 0);
        content.left += topOrLeft ? 2 : 1;
        content.bottom -= 1;
    }
    CRect textRect(content);
    const CRect close = item->GetCloseButtonRect();
    CExtCmdIcon* closeGlyph = GetItemCloseButtonIcon(item);
    if (closeGlyph != NULL && !close.IsRectEmpty())
    {
        // The text ends where the close button begins. Taking the smaller value keeps a button
        // beyond the content from widening the text.
        if (horizontal)
            textRect.right = std::min(textRect.right, close.left);
        else
            textRect.bottom = std::min(textRect.bottom, close.top);
    }
    const bool noIcon = icon == NULL || icon->IsEmpty() || (GetTabWndStyle() & __ETWS_HIDE_ICONS) != 0;
    CRect iconRect(0, 0, 0, 0);
    if (noIcon)
    {
        if (!centerText)
            (horizontal ? textRect.left : textRect.top) += 4;
    }
    else
    {
        const CSize size = icon->GetSize();
        if (horizontal)
        {
            // The icon sits at the start and is centred across the strip. With content.left = 2
            // and a 16-pixel icon, it covers 2 to 18 and the text starts at 24.
            iconRect.SetRect(content.left, content.CenterPoint().y - size.cy / 2, content.left + size.cx, 0);
            iconRect.bottom = iconRect.top + size.cy;
            textRect.left = iconRect.right + 6;
        }
        else
        {
            iconRect.SetRect(content.CenterPoint().x - size.cx / 2, content.top, 0, content.top + size.cy);
            iconRect.right = iconRect.left + size.cx;
            textRect.top = iconRect.bottom + 3;
        }
        // A narrow tab crops the icon to the content; without any overlap the rectangle becomes
        // empty and no icon is painted from it.
        iconRect.IntersectRect(&iconRect, &content);
    }
    const int room = horizontal ? textRect.Width() : textRect.Height();
    // Text needs at least 16 pixels and no less than the icon's length. A content width of 36 with
    // a 16-pixel icon leaves 36 - 22 = 14, so the text is dropped.
    const bool drawText = room >= 16 && room >= (horizontal ? iconRect.Width() : iconRect.Height());
    // An icon left alone is centred at its full size, except in a grouped tab that is not current,
    // where it stays at the start.
    if (!drawText && !noIcon && (!grouped || groupCurrent))
    {
        const CSize size = icon->GetSize();
        iconRect.SetRect(content.CenterPoint().x - size.cx / 2, content.CenterPoint().y - size.cy / 2, 0, 0);
        iconRect.right = iconRect.left + size.cx;
        iconRect.bottom = iconRect.top + size.cy;
    }
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    if (!noIcon && !iconRect.IsRectEmpty())
        icon->Paint(pm, dc->GetSafeHdc(), iconRect.left, iconRect.top, iconRect.Width(), iconRect.Height(),
                    item->IsEnabled() ? CExtCmdIcon::eStateNormal : CExtCmdIcon::eStateDisabled);
    if (drawText && text != NULL && *text != 0)
    {
        CFont* oldFont = font != NULL ? dc->SelectObject(font) : NULL;
        const COLORREF oldColor = dc->SetTextColor(textColor);
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        if (horizontal)
            dc->DrawText(text, -1, &textRect,
                         DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | (centerText ? DT_CENTER : 0));
        else
        {
            // The item font is already turned for a vertical strip.
            int mnemonic = -1;
            // DrawText handles "&" itself but TextOut prints it, so here the text is stripped and
            // the mnemonic is marked by hand.
            const CString plain = StripMnemonic(text, mnemonic);
            const CSize extent = dc->GetTextExtent(plain);
            // Turned text runs down the screen and its line height extends left from x. With the
            // centre at 10 and a height of 14, x is 17 and the letters cover 3 to 17.
            const int x = textRect.CenterPoint().x + extent.cy / 2;
            // The text is centred along the tab, but one longer than the room starts at the top
            // instead of above it.
            const int y = textRect.top + std::max(0, (int)(textRect.Height() - extent.cx) / 2);
            dc->TextOut(x, y, plain);
            if (mnemonic >= 0)
            {
                // The two measured widths bracket the mnemonic character, giving the start and
                // length of its mark. The mark is a one-pixel vertical line at the left, which is
                // the foot of the turned letters.
                const int before = dc->GetTextExtent(plain.Left(mnemonic)).cx;
                const int through = dc->GetTextExtent(plain.Left(mnemonic + 1)).cx;
                dc->FillSolidRect(x - extent.cy, y + before, 1, through - before, textColor);
            }
        }
        // Mode, colour and font are put back because the caller goes on using the same DC.
        dc->SetBkMode(oldMode);
        dc->SetTextColor(oldColor);
        if (oldFont != NULL)
            dc->SelectObject(oldFont);
    }
    // A button wholly outside the clip area is skipped.
    if (closeGlyph != NULL && !close.IsRectEmpty() && dc->RectVisible(&close))
    {
        // The glyph moves one pixel down in a top strip or right in a left strip. It is a copy, so
        // the item's button rectangle does not change.
        CRect glyph(close);
        if (topOrLeft)
            glyph.OffsetRect(horizontal ? 0 : 1, horizontal ? 1 : 0);
        closeGlyph->Paint(pm, dc->GetSafeHdc(), glyph.left, glyph.top, glyph.Width(), glyph.Height(),
                          GetItemCloseButtonState(item));
    }
}
