/*
 * Works out page bands and preview sheet positions in integer arithmetic, keeping no state between
 * calls. For a sheet, PositionPage first finds the ratio that fits it into one cell, then a scale
 * for the view mode, and finally a rectangle from the sheet's index. Ratios travel as CSize pairs,
 * cx over cy, and are applied with MulDiv when pixel sizes are needed.
 */
#include <algorithm>
#include "ExtPPVWLayout.h"

namespace ExtPPVW
{
// Walks the sizes once, writing each band's last index together with the next band's first. Sizes
// 40, 40, 40 with 100 available give 0, 1, 2, 2: items 0 and 1 share a band and item 2 starts
// another.
std::vector<int> CutIntoBands(const std::vector<int>& sizes, int available)
{
    std::vector<int> breaks;
    const int n = (int)sizes.size();
    if (n == 0)
        return breaks;
    breaks.push_back(0);
    // 64 bits, so that adding up many large sizes cannot overflow.
    long long sum = 0;
    int start = 0;
    for (int i = 0; i < n; i++)
    {
        sum += sizes[i];
        if (sum > available && i > start)
        {
            // Item i overflows a band that already holds something, so the band ends before it and
            // i opens the next one.
            breaks.push_back(i - 1);
            breaks.push_back(i);
            sum = sizes[i];
            start = i;
        }
        // Alone and still too large: close its band right away.
        if (sum > available && i == start && i + 1 < n)
        {
            // An oversized last item is left to the final push; closing it here would open a band
            // at index n, past the end.
            breaks.push_back(i);
            breaks.push_back(i + 1);
            sum = 0;
            start = i + 1;
        }
    }
    breaks.push_back(n - 1);
    return breaks;
}

CSize CalcScaleRatio(int screenWidth, int screenHeight, int pageWidth, int pageHeight)
{
    // Filling the height is tried first; the width decides when the page would then be too wide. A
    // zero page height skips the test and yields a zero denominator, which PlacePage replaces with
    // 1.
    if (pageHeight != 0 && ::MulDiv(pageWidth, screenHeight, pageHeight) > screenWidth)
        return CSize(screenWidth, pageWidth);
    return CSize(screenHeight, pageHeight);
}

CSize ZoomRatio(int zoom, int n, int d)
{
    if (zoom < 0)
        zoom = 0;
    if (zoom >= kZoomSteps)
        zoom = kZoomSteps - 1;
    if (n < d)
    {
        // Steps 0 to 8 divide n + d by a shrinking number. For a fitting ratio of 500/1000, step 0
        // gives 150/1000 and step 8 gives 750/1000; step 9 is actual size.
        static const int div[9] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
        if (zoom < 9)
            return CSize((n + d) / div[zoom], d);
        if (zoom == 9)
            return CSize(1, 1);
        static const int mul2[5] = {3, 4, 6, 8, 10}; // doubled factors of 10..14
        return CSize(mul2[zoom - 10] * (n + d) / 2, d);
    }
    switch (zoom)
    {
    case 0:
        return CSize((n - d) / 6, d);
    case 1:
        return CSize((n - d) / 5, d);
    case 2:
        return CSize((n - d) / 4, d);
    case 3:
        return CSize((n - d) / 3, d);
    case 4:
        return CSize((n - d) / 2, d);
    case 5:
        return CSize((2 * n - d) / 2, d);
    case 6:
        return CSize((3 * n - d) / 2, d);
    case 7:
        return CSize((4 * n - d) / 3, d);
    case 8:
        return CSize((3 * n - d) / 2, d);
    case 9:
        return CSize(2 * n - d, d);
    case 10:
        return CSize(3 * n - d, d);
    case 11:
        return CSize(4 * n - d, d);
    case 12:
        return CSize(5 * n - d, d);
    default:
        return CSize(7 * n - d, d);
    }
}

PageModeInfo GetPageModeInfo(int pageMode)
{
    static const PageModeInfo modes[7] = {{1, 1, 1}, {2, 2, 1}, {3, 3, 1}, {4, 4, 1}, {4, 2, 2}, {6, 3, 2}, {8, 4, 2}};
    if (pageMode < 0 || pageMode > 6)
        pageMode = 0;
    return modes[pageMode];
}

bool IsPageModeEnabled(int pageMode, int nMinPage, int nMaxPage)
{
    // The span of pages a mode needs beyond the first.
    static const int needed[7] = {0, 1, 2, 3, 3, 5, 7};
    // Unlike GetPageModeInfo, which falls back to one page, an unknown mode is refused here. Pages
    // 1 to 4 span 3, which allows mode 4 (2x2) but not mode 5, which needs 5.
    if (pageMode < 0 || pageMode > 6)
        return false;
    return nMaxPage - nMinPage >= needed[pageMode];
}

CString FormatPageLabel(int current, int pagesPerScreen, int nMinPage, int nMaxPage)
{
    CString text;
    // The last page shown is capped at the document's end: page 10 of 1 to 10 with four per screen
    // reads "10-10/1-10".
    text.Format(L"%d-%d/%d-%d", current, std::min(nMaxPage, current + pagesPerScreen - 1), nMinPage, nMaxPage);
    return text;
}

CSize PageCell(const PreviewGeometry& g)
{
    // Two columns in an 800 pixel client with gap 10 leave (800 - 16 - 30 - 10) / 2 = 372 per
    // sheet. The floor of 4 below keeps a tiny window from producing zero or negative cells.
    int w = (g.client.cx - 16 - (g.columns + 1) * g.gap - 10) / g.columns;
    int h = (g.client.cy - 16 - (g.rows + 1) * g.gap - 10) / g.rows;
    return CSize(std::max(w, 4), std::max(h, 4));
}

static CSize ModeScale(const PreviewGeometry& g, int mode, CSize fitting)
{
    // The numerator is floored at 0 for clients narrower than the gaps. One column, client 800,
    // gap 10 and a sheet of 816 give 774/858, so the sheet becomes 736 wide.
    if (mode == VM_FIT_WIDTH)
        return CSize(std::max((int)(g.client.cx - g.gap * g.columns - 16), 0),
                     g.columns * (g.unscaled.cx + g.gap) + 32);
    if (mode == VM_FIT_HEIGHT)
        return CSize(std::max((int)(g.client.cy - g.gap * g.rows - 16), 0), g.rows * (g.unscaled.cy + g.gap) + 32);
    return ZoomRatio(g.zoom, fitting.cx, fitting.cy);
}

static PagePlacement PlacePage(const PreviewGeometry& g, int index, int mode, CSize fitting)
{
    PagePlacement p;
    p.fitting = fitting;
    p.scale = ModeScale(g, mode, fitting);
    int den = p.scale.cy != 0 ? p.scale.cy : 1;
    int w = ::MulDiv(g.unscaled.cx, p.scale.cx, den);
    int h = ::MulDiv(g.unscaled.cy, p.scale.cx, den);
    // The rectangle is 3 pixels larger than the scaled sheet each way; the w + 3 and h + 3 terms
    // below must stay in step with it.
    p.rect = CRect(8, 8, w + 11, h + 11);
    int column = index, row = 0;
    // Modes 4 and up have two rows, filled left to right: in mode 5 (3x2), index 4 lands in row 1,
    // column 1.
    if (g.pageMode >= 4 && index >= g.columns)
    {
        row = 1;
        column = index - g.columns;
    }
    // Room left over after all columns; negative means the sheets overflow the client and the
    // scroll size must grow.
    int fx = g.client.cx - g.columns * (w + 3 + g.gap) - 16;
    int fy = g.client.cy - g.rows * (h + 3 + g.gap) - 16;
    int x = 0, y = 0;
    if (mode == VM_FIT_WIDTH)
        x = std::max(fx / g.columns - 1, 0);
    else if (mode == VM_FIT_HEIGHT)
        y = std::max(fy / g.rows - 1, 0);
    if (fx > 0)
        x += fx / 2;
    if (fy > 0)
        y += fy / 2;
    p.rect.OffsetRect(x + column * (w + 3 + g.gap), y + row * (h + 3 + g.gap));
    // A single column is centred from its actual width, replacing the horizontal offset computed
    // above.
    if (mode == VM_FIT_WIDTH && g.columns == 1)
        p.rect.OffsetRect((g.client.cx - p.rect.Width()) / 2 - p.rect.left, 0);
    p.scrollSize = CSize(fx < 0 ? (w + 3 + g.gap) * g.columns + 16 : g.client.cx,
                         fy < 0 ? (h + 3 + g.gap) * g.rows + 16 : g.client.cy);
    return p;
}

PagePlacement PositionPage(const PreviewGeometry& g, int index)
{
    CSize cell = PageCell(g);
    CSize fitting = CalcScaleRatio(cell.cx, cell.cy, g.unscaled.cx, g.unscaled.cy);
    if (g.viewMode != VM_FIT_PAGE)
        return PlacePage(g, index, g.viewMode, fitting);
    // Fit page tries both fits and keeps the smaller. Cross-multiplying in 64 bits compares the
    // ratios without rounding or overflow.
    PagePlacement byWidth = PlacePage(g, index, VM_FIT_WIDTH, fitting);
    PagePlacement byHeight = PlacePage(g, index, VM_FIT_HEIGHT, fitting);
    // The smaller ratio is the one whose sheet fits both ways.
    bool widthSmaller =
        (long long)byWidth.scale.cx * byHeight.scale.cy < (long long)byHeight.scale.cx * byWidth.scale.cy;
    return widthSmaller ? byWidth : byHeight;
}
int ScreenPixelsPerInch(int index)
{
    HDC hdc = ::GetDC(NULL);
    int ppi = ::GetDeviceCaps(hdc, index);
    ::ReleaseDC(NULL, hdc);
    return ppi > 0 ? ppi : 96;
}
} // namespace ExtPPVW
