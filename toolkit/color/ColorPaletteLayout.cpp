/*
 * Works out where the colour cells and the foreground and background swatches of a palette lie,
 * and which of them a point falls on, with no window involved. Nothing is cached: the answers are
 * computed from the public fields on each call, so a changed style, size or colour list counts
 * from the next call on. The column count comes first, and rows, cell positions, content height
 * and row ranges follow from it through virtual calls. With swatches on, the top left 2 by 2
 * places are reserved and the colour indexes flow around them. Hit testing combines these parts
 * and applies the scroll position.
 */
#include "ColorPaletteLayout.h"

#include <algorithm>

CExtColorPaletteLayout::CExtColorPaletteLayout()
    : style(ECPWS_DEFAULT), minColumns(1), maxColumns(0x7FFF), foreground(RGB(0, 0, 0)), background(RGB(255, 255, 255)),
      content(0, 0), scrollY(0), cell(15, 15), gap(3, 3), margin(3, 3)
{
}

int CExtColorPaletteLayout::GetMinColumns() const
{
    // The swatch block is two places wide, so fewer than two columns could not hold it.
    return (style & ECPWS_SWATCHES) ? std::max(minColumns, 2) : minColumns;
}

int CExtColorPaletteLayout::GetMaxColumns() const
{
    return (style & ECPWS_SWATCHES) ? std::max(maxColumns, 2) : maxColumns;
}

int CExtColorPaletteLayout::CalcColumnCount() const
{
    return ColumnsFor(GetMinColumns(), GetMaxColumns());
}

int CExtColorPaletteLayout::ColumnsFor(int low, int high) const
{
    // Clamped here as well as in the getters, because a caller may pass bounds of its own.
    if (style & ECPWS_SWATCHES)
    {
        low = std::max(low, 2);
        high = std::max(high, 2);
    }
    int available = content.cx - 2 * margin.cx;
    if (cell.cx + gap.cx >= available)
        return low;
    // The last column needs no gap after it, hence the added gap. With cell 15, gap 3, margin 3
    // and content width 200, available is 194 and (194 + 3) / 18 gives 10 columns.
    int columns = (available + gap.cx) / (cell.cx + gap.cx);
    return columns >= low ? std::min(high, columns) : low;
}

int CExtColorPaletteLayout::Places() const
{
    // Counts grid places, not colours: the swatch block uses up four of them.
    return (int)colors.size() + ((style & ECPWS_SWATCHES) ? 4 : 0);
}

// A derived palette's column count of 0 or less reads as one column.
int CExtColorPaletteLayout::Columns() const
{
    return std::max(CalcColumnCount(), 1);
}

int CExtColorPaletteLayout::Rows() const
{
    int columns = Columns();
    return (Places() + columns - 1) / columns;
}

int CExtColorPaletteLayout::CenterShift(int columns, const SIZE& cellSize, const SIZE& gapSize,
                                        const SIZE& marginSize) const
{
    if ((style & ECPWS_CENTER) == 0)
        return 0;
    // Ten default columns make 10 * 18 + 6 - 3 = 183, so a content width of 200 shifts the grid by
    // 8. A grid as wide as the content or wider stays at the left.
    int grid = columns * (cellSize.cx + gapSize.cx) + 2 * marginSize.cx - gapSize.cx;
    return grid < content.cx ? (content.cx - grid) / 2 : 0;
}

CRect CExtColorPaletteLayout::GetCellRect(int index) const
{
    return CellRectFor(index, Columns(), cell, gap, margin);
}

CRect CExtColorPaletteLayout::CellRectFor(int index, int columns, const SIZE& cellSize, const SIZE& gapSize,
                                          const SIZE& marginSize) const
{
    columns = std::max(columns, 1);
    int place = index;
    // Skips the reserved block. In 10 columns, indexes 0 to 7 take places 2 to 9 of the first row,
    // and index 8 takes place 12, the third column of the second row. GetRowCells holds the
    // inverse of this mapping, so the two must change together.
    if (style & ECPWS_SWATCHES)
        place = index < columns - 2 ? index + 2 : index + 4;
    CRect rect(CPoint(0, 0), cellSize);
    rect.OffsetRect((place % columns) * (cellSize.cx + gapSize.cx) + marginSize.cx +
                        CenterShift(columns, cellSize, gapSize, marginSize),
                    (place / columns) * (cellSize.cy + gapSize.cy) + marginSize.cy);
    return rect;
}

void CExtColorPaletteLayout::GetSpecialRects(CRect& area, CRect& fore, CRect& back) const
{
    area = CRect(0, 0, 2 * cell.cx + gap.cx, 2 * cell.cy + gap.cy);
    area.OffsetRect(margin.cx + CenterShift(Columns(), cell, gap, margin), margin.cy);
    fore = CRect(CPoint(area.left + (area.Width() - cell.cx) / 2, area.top + (area.Height() - cell.cy) / 2), cell);
    back = fore;
    if (style & ECPWS_BACKGROUND)
    {
        // The two squares move apart but still overlap: with cell 15 they start 4 and 14 into the
        // 33 wide area, sharing 5 pixels each way.
        int shift = cell.cx / 3;
        fore.OffsetRect(-shift, -shift);
        back.OffsetRect(shift, shift);
    }
}

int CExtColorPaletteLayout::CalcContentHeight() const
{
    int n = Places(), columns = Columns();
    // With 30 colours, swatches and 10 columns, 34 places make 4 rows: 4 * 18 + 6 - 3 = 75, one
    // margin below the last cell.
    int height = Rows() * (cell.cy + gap.cy) + 2 * margin.cy;
    if (n % columns != 0)
        height -= gap.cy;
    return height;
}

int CExtColorPaletteLayout::ScrollHeight() const
{
    return (style & ECPWS_NO_SCROLL) ? 0 : CalcContentHeight();
}

int CExtColorPaletteLayout::PageStep(int page)
{
    const int step = 18;
    // A large page keeps 18 pixels of the previous view: 100 becomes 82. Pages from 18 to 54 stay
    // as they are, and smaller ones rise to 18.
    if (page > 3 * step)
        return page - step;
    return page < step ? step : page;
}

bool CExtColorPaletteLayout::GetVisibleRows(int& first, int& last, bool& swatches) const
{
    first = last = 0;
    swatches = false;
    // Without colours nothing is visible, the swatches included.
    if (colors.empty() || content.cx <= 0 || content.cy - 2 * margin.cy <= 0)
        return false;
    int h = cell.cy + gap.cy;
    int lastRow = Rows() - 1;
    first = std::min(scrollY / h, lastRow);
    // The extra row covers one that is cut off at the bottom, and the clamp to lastRow keeps the
    // range inside the grid.
    last = std::min(first + (int)(content.cy - 2 * margin.cy) / h + 1, lastRow);
    swatches = (style & ECPWS_SWATCHES) && first < 2;
    return true;
}

bool CExtColorPaletteLayout::GetRowCells(int row, int& first, int& last) const
{
    int count = (int)colors.size();
    if (count == 0 || row < 0 || row >= Rows())
        return false;
    int c = Columns();
    if ((style & ECPWS_SWATCHES) == 0)
    {
        first = row * c;
        last = std::min(first + c - 1, count - 1);
        return first < count;
    }
    // In two columns the swatch block fills the first two rows completely.
    if (c == 2 && row < 2)
        return false;
    if (row == 0)
    {
        first = 0;
        last = c - 3;
    }
    else if (row == 1)
    {
        first = c - 2;
        last = 2 * c - 5;
    }
    else
    {
        // From the third row on, the four reserved places all lie before the row. In 10 columns
        // the rows hold 0 to 7, 8 to 15, then 16 to 25.
        first = row * c - 4;
        last = (row + 1) * c - 5;
    }
    // A row can exist only because of the swatch places: 7 colours in 10 columns fill 11 places,
    // yet row 1 would begin at index 8.
    if (first >= count)
        return false;
    last = std::min(last, count - 1);
    return true;
}

int CExtColorPaletteLayout::HitTest(CPoint client, CRect* cellOut, COLORREF* colour) const
{
    if (cellOut != NULL)
        cellOut->SetRectEmpty();
    if (colour != NULL)
        *colour = 0;
    int first, last;
    bool swatches;
    if (!GetVisibleRows(first, last, swatches))
        return ECP_HIT_NONE;
    const CPoint shift(0, -scrollY);
    if (swatches)
    {
        CRect area, fore, back;
        GetSpecialRects(area, fore, back);
        if ((area + shift).PtInRect(client))
        {
            const struct
            {
                bool shown;
                CRect rect;
                int hit;
                COLORREF colour;
            } squares[] = {{true, fore, ECP_HIT_FOREGROUND, foreground},
                           {(style & ECPWS_BACKGROUND) != 0, back, ECP_HIT_BACKGROUND, background}};
            // Foreground comes first, so it wins where the squares overlap. A point in the area
            // but on neither square goes on to the cells.
            for (const auto& square : squares)
            {
                if (!square.shown || !(square.rect + shift).PtInRect(client))
                    continue;
                if (cellOut != NULL)
                    *cellOut = square.rect + shift;
                if (colour != NULL)
                    *colour = square.colour;
                return square.hit;
            }
        }
    }
    for (int row = first; row <= last; ++row)
    {
        int from, to;
        if (!GetRowCells(row, from, to))
            continue;
        for (int index = from; index <= to; ++index)
        {
            CRect rect = GetCellRect(index) + shift;
            // One cell decides for its whole row, since CellRectFor gives all cells of a row the
            // same top and bottom.
            if (client.y < rect.top || client.y >= rect.bottom)
                break;
            if (!rect.PtInRect(client))
                continue;
            if (cellOut != NULL)
                *cellOut = rect;
            if (colour != NULL)
                *colour = colors[index];
            return index;
        }
    }
    return ECP_HIT_NONE;
}

int CExtColorPaletteLayout::FindColor(COLORREF colour) const
{
    // Cells take precedence over the swatches, so a foreground colour that is also in the list
    // yields its index.
    auto it = std::find(colors.begin(), colors.end(), colour);
    if (it != colors.end())
        return (int)(it - colors.begin());
    if ((style & ECPWS_SWATCHES) && colour == foreground)
        return ECP_HIT_FOREGROUND;
    if ((style & ECPWS_SWATCHES) && (style & ECPWS_BACKGROUND) && colour == background)
        return ECP_HIT_BACKGROUND;
    return ECP_HIT_NONE;
}

bool CExtColorPaletteLayout::RemoveDuplicates()
{
    std::vector<COLORREF> kept;
    for (COLORREF colour : colors)
    {
        // Order is kept and later indexes move down: in red, blue, red, green, green goes from 3
        // to 2. An index held from before the call may then name another colour.
        if (std::find(kept.begin(), kept.end(), colour) == kept.end())
            kept.push_back(colour);
    }
    bool removed = kept.size() != colors.size();
    colors.swap(kept);
    return removed;
}

CString CExtColorPaletteLayout::GetCellTipText(int index, COLORREF colour) const
{
    CString text;
    text.Format(_T("#%02X%02X%02X"), GetRValue(colour), GetGValue(colour), GetBValue(colour));
    // Swatch hits are negative codes and get the colour alone. The index is printed from zero:
    // cell 4 of 40 reads (4/40).
    if (index >= 0 && !colors.empty())
    {
        CString count;
        count.Format(_T(" (%d/%d)"), index, (int)colors.size());
        text += count;
    }
    return text;
}
