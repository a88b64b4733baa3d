// The report grid's pages: measuring every cell on the printer, cutting rows
// and data columns into page bands and recording each page into the cache.
#include <algorithm>
#include "ExtPPVW.h"
#include "ExtPPVWContainerWnd.h"
#include "ExtPPVWHostWnd.h"
#include "ExtPPVWLayout.h"
#include "paint/PaintManager.h"

#include <vector>

namespace ExtPPVWReport
{
// The row and column counts are looked up in CExtGridWnd, the base class. An empty grid answers
// false, and RenderPages repeats the test before touching the printer.
bool IsPrintingAvailable(CExtReportGridWnd& grid)
{
    if (grid.GetSafeHwnd() == NULL || (grid.GetScrollItemStyleEx() & (1u << 28)) != 0)
        return false;
    if (grid.GetHorzScrollType() == 3 || grid.GetVertScrollType() == 3)
        return false;
    return static_cast<CExtGridWnd&>(grid).GetColumnCount() > 0 && static_cast<CExtGridWnd&>(grid).GetRowCount() > 0;
}

// Walks the tree depth first, so each parent stands before its children. hItem itself is not
// added, which keeps the root out of the list; a hidden child is skipped with its whole subtree.
bool CollectPrintableNodes(CExtReportGridWnd& grid, HTREEITEMGRID hItem, CTypedPtrArray<CPtrArray, HTREEITEMGRID>& arr)
{
    if (!grid.OnQueryItemPrintable(hItem))
        return false;
    LONG nCount = grid.GetChildItemCount(hItem);
    for (LONG i = 0; i < nCount; i++)
    {
        HTREEITEMGRID hChild = grid.GetChildItem(hItem, i);
        if (hChild == NULL || hChild->IsHidden())
            continue;
        // The child is added before it is asked. If it turns out not printable, its call added
        // nothing, and cutting the array back to nAt removes just that child: added at index 3,
        // the size returns to 3.
        INT_PTR nAt = arr.Add(hChild);
        if (!CollectPrintableNodes(grid, hChild, arr))
            arr.SetSize(nAt);
    }
    return true;
}

// If the root is not printable the list stays empty, and RenderPages then answers false.
void GetPrintableNodes(CExtReportGridWnd& grid, CTypedPtrArray<CPtrArray, HTREEITEMGRID>& arr)
{
    arr.RemoveAll();
    CollectPrintableNodes(grid, grid.GetRootItem(), arr);
}

// Adds up the indents from the node to just below the root, where a negative value stands for the
// provider's default. With a default of 16, a group with its own 10 under one with -1 gets 26. A
// node without children gets 0.
INT GetNodeIndent(CExtReportGridWnd& grid, HTREEITEMGRID hItem)
{
    if (hItem == NULL || grid.GetChildItemCount(hItem) == 0)
        return 0;
    HTREEITEMGRID hRoot = grid.GetRootItem();
    CExtTreeGridDataProvider* pProvider = grid.GetTreeDataProvider();
    INT nDefault = pProvider != NULL ? pProvider->GetDefaultIndent() : 0;
    INT nIndent = 0;
    for (HTREEITEMGRID h = hItem; h != NULL && h != hRoot; h = grid.GetParentItem(h))
    {
        INT n = h->GetIndent();
        nIndent += n < 0 ? nDefault : n;
    }
    return nIndent;
}

// One rendering: the measured tables and the page geometry.
struct ReportPages
{
    // The references and pInfo are borrowed and must outlive the rendering. The constructor reads
    // the printer DC through info, so RenderPages checks that for null beforehand.
    CExtReportGridWnd& grid;
    CExtPPVW_Printable& printable;
    CPrintInfo* pInfo;
    HDC hdcPrinter;
    CDC dcMeasure;
    LONG nLeft, nRight, nColumns, nTop, nBottom;
    CTypedPtrArray<CPtrArray, HTREEITEMGRID> rows;
    // A data column the grid shows with no width prints nowhere.
    std::vector<bool> hiddenColumns;
    // colWidths holds the left outer columns, then the data columns, then the right outer ones.
    // rowHeights, previewWidths and previewHeights run parallel to rows. The heights are as
    // measured; OutputScaleY is applied where rows advance.
    std::vector<int> colWidths, rowHeights, previewWidths, previewHeights, headerHeights, footerHeights;
    int nHeaderTotal = 0, nFooterTotal = 0, nMinColumn = 40, nMinRow = 10;
    CSize page;
    CRect rcFrame;
    DWORD dwPaintFlags = 0;
    HFONT hGroupFont = NULL;

    ReportPages(CExtReportGridWnd& g, CExtPPVW_Printable& p, CPrintInfo* info)
        : grid(g), printable(p), pInfo(info), hdcPrinter(info->m_pPD->m_pd.hDC)
    {
        nLeft = grid.GetOuterColumnCountLeft();
        nRight = grid.GetOuterColumnCountRight();
        nColumns = static_cast<CExtGridWnd&>(grid).GetColumnCount();
        nTop = grid.GetOuterRowCountTop();
        nBottom = grid.GetOuterRowCountBottom();
        hiddenColumns.assign((size_t)nColumns, false);
        for (LONG c = 0; c < nColumns; c++)
        {
            INT before = 0, after = 0;
            // The grid may hold a different column layout by the next rendering, so the answer is
            // taken once here and kept for this one.
            hiddenColumns[(size_t)c] = grid.GetColumnExtent(c, before, after) <= 0;
        }
    }
    // dcMeasure only borrows the printer DC, and the CDC destructor would delete it if the handles
    // stayed in.
    ~ReportPages() { dcMeasure.m_hDC = dcMeasure.m_hAttribDC = NULL; }

    int Column(int c) const { return colWidths[(size_t)(nLeft + c)]; }
    bool IsHidden(LONG c) const { return hiddenColumns[(size_t)c]; }
    // A row with children is a group row: it prints a caption instead of cells.
    bool IsDataItem(int r) { return grid.GetChildItemCount(rows[r]) == 0; }
    CExtGridCell* OuterCell(int r, int i, int side) { return grid.GetItemCell(rows[r], i, side, NULL, false); }
    // All cells are measured on the printer DC and scaled here, so the stored sizes are already
    // adjusted by MeasureScaleX and MeasureScaleY.
    CSize MeasureCell(CExtGridCell* pCell, LONG col, LONG row, INT colType, INT rowType)
    {
        CSize size = pCell->Measure(grid, dcMeasure, col, row, col, row, colType, rowType, 0, dwPaintFlags);
        return CSize(printable.MeasureScaleX(size.cx), printable.MeasureScaleY(size.cy));
    }
    CSize CaptionExtent(CDC& dc, const CString& text)
    {
        CRect rc(0, 0, 0, 0);
        HGDIOBJ old = ::SelectObject(dc.m_hDC, hGroupFont);
        ::DrawTextW(dc.m_hDC, text, text.GetLength(), &rc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        ::SelectObject(dc.m_hDC, old);
        return rc.Size();
    }
    // Outer columns never get narrower than nMinColumn. Data columns have no such minimum and are
    // widened without this method.
    void WidenOuter(int index, int width)
    {
        colWidths[(size_t)index] = std::max(colWidths[(size_t)index], std::max(nMinColumn, width));
    }
    bool MeasureRows();
    void MeasureOuterRows(std::vector<int>& heights, int nCount, INT rowType, int& total);
    bool Record(int nPage, int nColumnBands, const std::vector<int>& rowBreaks, const std::vector<int>& colBreaks,
                bool& bStop);
    void PaintCell(CDC& dc, CExtGridCell* pCell, LONG col, LONG row, INT colType, INT rowType, const CRect& rc,
                   DWORD dwArea);
    int PaintOuterRow(CDC& dc, int y, LONG row, INT rowType, int height, int nDataOrigin, int c0, int c1);
};

// First pass over the rows: finds each row's height and widens colWidths to the widest cell. It
// relies on colWidths having been zeroed, because it only raises values. False means OnProgress
// asked to stop.
bool ReportPages::MeasureRows()
{
    const int n = (int)rows.GetSize();
    rowHeights.assign((size_t)n, 0);
    previewWidths.assign((size_t)n, 0);
    previewHeights.assign((size_t)n, 0);
    for (int r = 0; r < n; r++)
    {
        if (!printable.ReportProgress(0, 2, -1, -1, -1, r, n, -1, -1))
            return false;
        HTREEITEMGRID hItem = rows[r];
        int height = 0;
        if (IsDataItem(r))
        {
            for (LONG c = 0; c < nColumns; c++)
            {
                // A hidden column is never measured, so its width stays 0 and takes no room when
                // the columns are cut into bands.
                CExtGridCell* pCell = IsHidden(c) ? NULL : grid.GetItemCell(hItem, c, 0, NULL, false);
                if (pCell == NULL)
                    continue;
                CSize size = MeasureCell(pCell, c, r, 0, 0);
                colWidths[(size_t)(nLeft + c)] = std::max(Column(c), (int)size.cx);
                height = std::max(height, (int)size.cy);
            }
            CExtReportGridItem* pItem = grid.GetItemOfNode(hItem);
            // The preview text gets its own width and height. It is drawn below the row, so it
            // neither widens a column nor counts in rowHeights.
            CExtGridCell* pPreview = grid.GetPreviewMode() && pItem != NULL ? pItem->GetPreviewCell() : NULL;
            if (pPreview != NULL)
            {
                CSize size = MeasureCell(pPreview, 0, r, 0, 0);
                previewWidths[(size_t)r] = size.cx;
                previewHeights[(size_t)r] = size.cy;
            }
        }
        else
        {
            CString caption = grid.GetGroupRowCaption(grid.GetItemOfNode(hItem));
            // Only the height of a caption matters here; a long one does not widen the columns.
            height = std::max(0, printable.MeasureScaleY(CaptionExtent(dcMeasure, caption).cy));
        }
        // One counter covers both sides. With 1 left, 5 data and 2 right columns, i = 2 is right
        // column 1 and goes to colWidths index 1 + 5 + 1 = 7, the last of the eight.
        for (LONG i = 0; i < nLeft + nRight; i++)
        {
            bool bLeft = i < nLeft;
            CExtGridCell* pCell = OuterCell(r, bLeft ? i : i - nLeft, bLeft ? -1 : 1);
            if (pCell == NULL)
                continue;
            CSize size = MeasureCell(pCell, bLeft ? i : i - nLeft, r, bLeft ? -1 : 1, 0);
            WidenOuter(bLeft ? i : nLeft + nColumns + (i - nLeft), size.cx);
            height = std::max(height, (int)size.cy);
        }
        rowHeights[(size_t)r] = height;
    }
    return true;
}

// Measures the header rows (rowType -1) or footer rows (1). It widens the same colWidths as
// MeasureRows, so both must be finished before the columns are cut into bands.
void ReportPages::MeasureOuterRows(std::vector<int>& heights, int nCount, INT rowType, int& total)
{
    heights.assign((size_t)nCount, 0);
    total = 0;
    for (int t = 0; t < nCount; t++)
    {
        int height = nMinRow;
        // c runs across all three column groups, and nLeft + c is the index in colWidths. With 1
        // left and 5 data columns, c = -1 is left column 0 at index 0, and c = 5 is right column 0
        // at index 6.
        for (LONG c = -nLeft; c < nColumns + nRight; c++)
        {
            INT colType = c < 0 ? -1 : c >= nColumns ? 1 : 0;
            LONG col = c < 0 ? c + nLeft : c >= nColumns ? c - nColumns : c;
            CExtGridCell* pCell = colType == 0 && IsHidden(col) ? NULL : grid.GetCell(col, t, colType, rowType);
            if (pCell == NULL)
                continue;
            CSize size = MeasureCell(pCell, col, t, colType, rowType);
            if (colType == 0)
                colWidths[(size_t)(nLeft + c)] = std::max(Column(c), (int)size.cx);
            else
                WidenOuter(nLeft + c, size.cx);
            height = std::max(height, (int)size.cy);
        }
        heights[(size_t)t] = height;
        // Rows advance by their drawn height, so the bands count that.
        total += printable.OutputScaleY(height);
    }
}

// A missing cell leaves its place empty; the caller still moves on by the column width. The
// background comes first so that the content lies on top.
void ReportPages::PaintCell(CDC& dc, CExtGridCell* pCell, LONG col, LONG row, INT colType, INT rowType, const CRect& rc,
                            DWORD dwArea)
{
    if (pCell == NULL)
        return;
    CRect range(0, 0, nColumns, (LONG)rows.GetSize());
    pCell->PaintBackground(grid, dc, col, row, col, row, colType, rowType, rc, rc, range, dwArea, dwPaintFlags);
    pCell->Paint(grid, dc, col, row, col, row, colType, rowType, rc, rc, range, dwArea, dwPaintFlags);
}

// Paints one header or footer row across the page and answers how far y has to move. The outer
// columns are repeated on every page, while the data columns are just c0 to c1 of this page's
// band.
int ReportPages::PaintOuterRow(CDC& dc, int y, LONG row, INT rowType, int height, int nDataOrigin, int c0, int c1)
{
    const DWORD dwLeft = rowType < 0 ? 0x105 : 0x106, dwData = rowType < 0 ? 0x101 : 0x102,
                dwRight = rowType < 0 ? 0x109 : 0x10A;
    int x = 0;
    for (LONG i = 0; i < nLeft; i++)
    {
        int w = colWidths[(size_t)i];
        PaintCell(dc, grid.GetCell(i, row, -1, rowType), i, row, -1, rowType, CRect(x, y, x + w, y + height), dwLeft);
        x += printable.OutputScaleX(w);
    }
    // Starts the data cells where they start in the body rows, so headings stand above their
    // columns.
    x = std::max(x, nDataOrigin);
    for (int c = c0; c <= c1; c++)
    {
        if (IsHidden(c))
            continue;
        int w = Column(c);
        PaintCell(dc, grid.GetCell(c, row, 0, rowType), c, row, 0, rowType, CRect(x, y, x + w, y + height), dwData);
        x += printable.OutputScaleX(w);
    }
    for (LONG i = 0; i < nRight; i++)
    {
        int w = colWidths[(size_t)(nLeft + nColumns + i)];
        PaintCell(dc, grid.GetCell(i, row, 1, rowType), i, row, 1, rowType, CRect(x, y, x + w, y + height), dwRight);
        x += printable.OutputScaleX(w);
    }
    return printable.OutputScaleY(height);
}

// Closing ends the metafile DC and gives the metafile itself, which then needs its own deletion.
// Null means the recording failed.
static HANDLE CloseMetafile(HDC hdcMeta, bool bEnhanced)
{
    return bEnhanced ? (HANDLE)::CloseEnhMetaFile(hdcMeta) : (HANDLE)::CloseMetaFile(hdcMeta);
}

// Frees only the handle; a metafile on disk keeps its file, which Record has to delete separately.
static void DeleteMetafile(HANDLE hMeta, bool bEnhanced)
{
    if (hMeta == NULL)
        return;
    if (bEnhanced)
        ::DeleteEnhMetaFile((HENHMETAFILE)hMeta);
    else
        ::DeleteMetaFile((HMETAFILE)hMeta);
}

// Records page k, counted from zero, as one row band crossed with one column band. False is a
// failure that throws away the whole recording; a stop by the user answers true with bStop set and
// leaves the slot unfilled.
bool ReportPages::Record(int k, int nColumnBands, const std::vector<int>& rowBreaks, const std::vector<int>& colBreaks,
                         bool& bStop)
{
    const int nPageCount = ExtPPVW::BandCount(rowBreaks) * nColumnBands;
    const int rb = ExtPPVW::RowBandOfPage(k, nColumnBands), cb = ExtPPVW::ColumnBandOfPage(k, nColumnBands);
    // The breaks are stored as pairs of first and last index, both included. With row breaks 0,
    // 11, 12, 20, band 1 holds rows 12 to 20.
    const int r0 = rowBreaks[(size_t)(2 * rb)], r1 = rowBreaks[(size_t)(2 * rb + 1)];
    const int c0 = colBreaks[(size_t)(2 * cb)], c1 = colBreaks[(size_t)(2 * cb + 1)];
    CString strFile = printable.IsFileMode() ? printable.GenerateFileName(k) : CString();
    // A null name makes the metafile in memory. That happens in memory mode and also when no file
    // name came back.
    LPCWSTR file = strFile.IsEmpty() ? NULL : (LPCWSTR)strFile;
    const bool bEnhanced = printable.IsEnhancedFormat();
    HDC hdcMeta = bEnhanced ? ::CreateEnhMetaFileW(NULL, file, &rcFrame, NULL) : ::CreateMetaFileW(file);
    if (hdcMeta == NULL)
        return false;
    CDC dc;
    dc.m_hDC = hdcMeta;
    // Output goes to the metafile while questions about the device go to the printer, since a
    // metafile DC cannot answer them properly.
    dc.m_hAttribDC = hdcPrinter;
    ::SetBkMode(hdcMeta, TRANSPARENT);
    int nSaved = ::SaveDC(hdcMeta);
    printable.OnPrepareDC(&dc, pInfo);
    // Group captions and preview text may be wider than a column band, so they appear once, on the
    // first page across.
    const bool bFirstOfBand = cb == 0;
    // The body starts below the space reserved for the header rows. Those are painted after it,
    // because nDataOrigin is learned from the first body row.
    int y = nHeaderTotal, nDataOrigin = 0;
    for (int l = r0; l <= r1; l++)
    {
        if (!printable.ReportProgress(1, 2, k, nPageCount, nColumnBands, l, (int)rows.GetSize(), r0, r1))
        {
            bStop = true;
            break;
        }
        HTREEITEMGRID hItem = rows[l];
        const int h = rowHeights[(size_t)l];
        int x = 0;
        for (LONG i = 0; i < nLeft; i++)
        {
            int w = colWidths[(size_t)i];
            PaintCell(dc, OuterCell(l, i, -1), i, l, -1, 0, CRect(x, y, x + w, y + h), 0x104);
            x += printable.OutputScaleX(w);
        }
        if (l == r0)
            nDataOrigin = x;
        const int indent = printable.MeasureScaleX(GetNodeIndent(grid, hItem));
        if (IsDataItem(l))
        {
            for (int c = c0; c <= c1; c++)
            {
                if (IsHidden(c))
                    continue;
                int w = Column(c);
                CRect rc(x, y, x + w, y + h);
                if (grid.IsTreeColumn(c))
                    rc.left += indent;
                PaintCell(dc, grid.GetItemCell(hItem, c, 0, NULL, false), c, l, 0, 0, rc, 0x200);
                x += printable.OutputScaleX(w);
            }
            CExtReportGridItem* pItem = grid.GetItemOfNode(hItem);
            CExtGridCell* pPreview = grid.GetPreviewMode() && pItem != NULL ? pItem->GetPreviewCell() : NULL;
            if (bFirstOfBand && pPreview != NULL)
                PaintCell(dc, pPreview, 0, l, 0, 0,
                          CRect(0, y + h, previewWidths[(size_t)l], y + h + previewHeights[(size_t)l]), 0x200);
        }
        else
        {
            if (bFirstOfBand)
            {
                CString caption = grid.GetGroupRowCaption(grid.GetItemOfNode(hItem));
                // Measured on the printer: a classic metafile measures nothing.
                CSize extent = CaptionExtent(dcMeasure, caption);
                // The rectangle follows the caption's own size and not the columns, so a long
                // caption runs on across them.
                CRect rc(x + indent, y, x + indent + extent.cx, y + extent.cy);
                HGDIOBJ old = ::SelectObject(hdcMeta, hGroupFont);
                COLORREF clrOld = ::SetTextColor(hdcMeta, RGB(0, 0, 0));
                ::DrawTextW(hdcMeta, caption, caption.GetLength(), &rc, DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
                ::SetTextColor(hdcMeta, clrOld);
                ::SelectObject(hdcMeta, old);
            }
            // Nothing is painted here, but x moves past the data columns so that the right outer
            // cells line up with those of the data rows. Hidden columns add 0.
            for (int c = c0; c <= c1; c++)
                x += printable.OutputScaleX(Column(c));
        }
        for (LONG i = 0; i < nRight; i++)
        {
            int w = colWidths[(size_t)(nLeft + nColumns + i)];
            PaintCell(dc, OuterCell(l, i, 1), i, l, 1, 0, CRect(x, y, x + w, y + h), 0x108);
            x += printable.OutputScaleX(w);
        }
        // The step must match rowSizes in RenderInto, or the rows would no longer fit the band
        // that was cut for them. For h = 17 and a preview text of 12 it is 20 + 12 = 32.
        y += printable.OutputScaleY(h) + previewHeights[(size_t)l];
    }
    if (bStop)
    {
        // A page cut short is abandoned: the preview shows it blank, never half drawn.
        ::RestoreDC(hdcMeta, nSaved);
        // The handles are taken out of dc before the metafile is closed, because closing ends the
        // DC and the CDC destructor would otherwise delete it again.
        dc.m_hDC = dc.m_hAttribDC = NULL;
        DeleteMetafile(CloseMetafile(hdcMeta, bEnhanced), bEnhanced);
        if (!strFile.IsEmpty())
            ::DeleteFileW(strFile);
        return true;
    }
    int yHeader = 0;
    for (int t = 0; t < nTop; t++)
        yHeader += PaintOuterRow(dc, yHeader, t, -1, headerHeights[(size_t)t], nDataOrigin, c0, c1);
    // Footer rows follow directly below the last body row, not at the foot of the sheet. Their
    // height was already taken off the space for rows.
    for (int b = 0; b < nBottom; b++)
        y += PaintOuterRow(dc, y, b, 1, footerHeights[(size_t)b], nDataOrigin, c0, c1);
    ::RestoreDC(hdcMeta, nSaved);
    dc.m_hDC = dc.m_hAttribDC = NULL;
    HANDLE hMeta = CloseMetafile(hdcMeta, bEnhanced);
    if (hMeta == NULL)
        return false;
    // In file mode the cache takes over the handle even on failure, so it must not be used or
    // deleted here afterwards.
    return printable.SetPage(k, hMeta, file);
}

// Sets up the geometry, measures, cuts the bands and records the pages, in that order, since each
// step needs the one before. False can leave a recording open only if the caller still has to end
// it; RenderPages checks for that.
static bool RenderInto(ReportPages& pages)
{
    HDC hdc = pages.hdcPrinter;
    const int sx = ExtPPVW::ScreenPixelsPerInch(LOGPIXELSX), sy = ExtPPVW::ScreenPixelsPerInch(LOGPIXELSY);
    // A DC that reports 0 would make MulDiv fail with -1, so the divisor is at least 1.
    const int px = std::max(1, ::GetDeviceCaps(hdc, LOGPIXELSX)), py = std::max(1, ::GetDeviceCaps(hdc, LOGPIXELSY));
    const int hres = ::GetDeviceCaps(hdc, HORZRES), vres = ::GetDeviceCaps(hdc, VERTRES);
    const int offx = ::GetDeviceCaps(hdc, PHYSICALOFFSETX), offy = ::GetDeviceCaps(hdc, PHYSICALOFFSETY);
    // The page in screen pixels, less the unprintable offset on both sides. A printer with 600
    // dots per inch, 4800 dots across and an offset of 100 gives 768 - 32 = 736 at 96 pixels per
    // inch.
    pages.page =
        CSize(::MulDiv(hres, sx, px) - ::MulDiv(2 * offx, sx, px), ::MulDiv(vres, sy, py) - ::MulDiv(2 * offy, sy, py));
    // The same area in hundredths of a millimetre, the unit CreateEnhMetaFileW expects: (4800 -
    // 200) dots at 600 per inch are 19473.
    pages.rcFrame = CRect(0, 0, ::MulDiv(hres - 2 * offx, 2540, px), ::MulDiv(vres - 2 * offy, 2540, py));
    pages.nMinColumn = g_PaintManagerHolder->ScaleByDpi(40, 0);
    pages.nMinRow = g_PaintManagerHolder->ScaleByDpi(10, 1);
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    // Both fonts belong to the paint manager, so they are only borrowed and never deleted here.
    pages.hGroupFont = (HFONT)((pages.grid.GetReportStyle() & CExtReportGridWnd::RS_BOLD_GROUP_CAPTIONS) != 0
                                   ? pm->m_fontDefaultBold.GetSafeHandle()
                                   : pm->m_fontDefault.GetSafeHandle());
    pages.dwPaintFlags =
        pages.printable.m_dwExtraPaintFlags | 0x1000 |
        (pages.printable.GetPreviewHost() != NULL && pages.printable.GetPreviewHost()->GetSafeHwnd() != NULL ? 0x0800
                                                                                                             : 0x0400);
    pages.colWidths.assign((size_t)(pages.nLeft + pages.nColumns + pages.nRight), 0);
    if (!pages.MeasureRows())
        return false;
    pages.MeasureOuterRows(pages.headerHeights, pages.nTop, -1, pages.nHeaderTotal);
    pages.MeasureOuterRows(pages.footerHeights, pages.nBottom, 1, pages.nFooterTotal);
    // The outer columns and the header and footer rows are repeated on every page, so their size
    // comes off the page before the rest is shared out. If less than one pixel remains, nothing
    // can be printed.
    int nOuter = 0;
    for (LONG i = 0; i < pages.nLeft; i++)
        nOuter += pages.colWidths[(size_t)i];
    for (LONG i = 0; i < pages.nRight; i++)
        nOuter += pages.colWidths[(size_t)(pages.nLeft + pages.nColumns + i)];
    const int availableWidth = pages.page.cx - nOuter;
    const int availableHeight = pages.page.cy - (pages.nHeaderTotal + pages.nFooterTotal);
    if (availableWidth < 1 || availableHeight < 1)
        return false;
    std::vector<int> rowSizes((size_t)pages.rows.GetSize());
    // A row and its preview text form one size, so a page break cannot separate them.
    for (size_t r = 0; r < rowSizes.size(); r++)
        rowSizes[r] = pages.printable.OutputScaleY(pages.rowHeights[r]) + pages.previewHeights[r];
    std::vector<int> colSizes(pages.colWidths.begin() + pages.nLeft,
                              pages.colWidths.begin() + pages.nLeft + pages.nColumns);
    std::vector<int> rowBreaks = ExtPPVW::CutIntoBands(rowSizes, availableHeight);
    std::vector<int> colBreaks = ExtPPVW::CutIntoBands(colSizes, availableWidth);
    // Each row band is printed once for each column band: 3 by 2 gives 6 pages. The product is
    // formed in 64 bits, so it cannot overflow before the limit is tested. That limit has to fit a
    // WORD, the type of the page fields below.
    const long long nCount = (long long)ExtPPVW::BandCount(rowBreaks) * ExtPPVW::BandCount(colBreaks);
    if (nCount < 1 || nCount > ExtPPVW::kMaxPageCount || !pages.printable.BeginRecording((int)nCount))
        return false;
    bool bStop = false;
    for (int k = 0; k < (int)nCount && !bStop; k++)
    {
        if (!pages.Record(k, ExtPPVW::BandCount(colBreaks), rowBreaks, colBreaks, bStop))
        {
            // One failed page discards all of them. RenderPages then finds the cache no longer
            // recording and does not end it a second time.
            pages.printable.EndRecording(false);
            return false;
        }
    }
    CPrintInfo* pInfo = pages.pInfo;
    // The full count is stored even after a stop, so the pages not recorded still have numbers and
    // show blank.
    pInfo->m_nNumPreviewPages = (WORD)nCount;
    PRINTDLGW& pd = pInfo->m_pPD->m_pd;
    // Page numbers start at 1 here, and OnPrint subtracts this minimum to find the cache slot. The
    // range also becomes the default of the printer dialog.
    pd.nMinPage = pd.nFromPage = 1;
    pd.nMaxPage = pd.nToPage = (WORD)nCount;
    return true;
}

// Needs a record with a printer DC, a printable grid and at least one printable row; otherwise it
// returns before OnPageRenderingBegin. Past that point OnPageRenderingEnd follows in each case,
// with true for a failure.
bool RenderPages(CExtReportGridWnd& grid, CExtPPVW_Printable& printable, CPrintInfo* pInfo)
{
    if (pInfo == NULL || pInfo->m_pPD->m_pd.hDC == NULL || !IsPrintingAvailable(grid))
        return false;
    ReportPages pages(grid, printable, pInfo);
    GetPrintableNodes(grid, pages.rows);
    if (pages.rows.GetSize() == 0)
        return false;
    HCURSOR hOldCursor = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
    pages.dcMeasure.m_hDC = pages.dcMeasure.m_hAttribDC = pages.hdcPrinter;
    pages.dcMeasure.m_bPrinting = TRUE;
    // OnPrepareDC, OnPageRenderingBegin and the measuring may change the printer DC, which is
    // later printed on, so its state is saved here and restored after RenderInto.
    const int nSaved = ::SaveDC(pages.hdcPrinter);
    printable.OnPrepareDC(&pages.dcMeasure, NULL);
    printable.OnPageRenderingBegin(pages.dcMeasure, pInfo);
    bool bOk = RenderInto(pages);
    ::RestoreDC(pages.hdcPrinter, nSaved);
    // Ending the recording also makes the pages readable, because GetPage answers null while it
    // runs.
    if (bOk)
        printable.EndRecording(true);
    else if (printable.IsRecording())
        printable.EndRecording(false);
    printable.OnPageRenderingEnd(!bOk);
    ::SetCursor(hOldCursor);
    return bOk;
}

// Lets the preview take over messages that reach the grid beneath it. True means the message is
// finished and lResult is the answer; false leaves it to the grid.
bool PreviewWindowProc(CExtReportGridWnd& grid, CExtPPVW_Printable& printable, UINT message, WPARAM wParam,
                       LPARAM lParam, LRESULT& lResult)
{
    CExtPPVW_ContainerWnd* pContainer = printable.GetPreviewContainer();
    if (!printable.IsPreviewContainerAlive())
        return false;
    CExtPPVW_HostWnd* pHost = printable.GetPreviewHost();
    switch (message)
    {
    case WM_SETCURSOR:
        // Only while the preview covers the grid: the grid's own cursors stay.
        ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
        lResult = TRUE;
        return true;
    case WM_SETFOCUS:
        pContainer->SetFocus();
        lResult = 0;
        return true;
    case WM_SIZE:
    {
        // The default handling runs first, so GetClientRect already gives the new size when the
        // container is moved to cover it.
        lResult = grid.DefWindowProc(message, wParam, lParam);
        CRect rc;
        grid.GetClientRect(&rc);
        pContainer->MoveWindow(&rc);
        printable.SyncPreviewScrollBars();
        return true;
    }
    case CExtPPVW_Printable::WM_IDLEUPDATECMDUI_PPV:
        if (pHost != NULL && pHost->GetSafeHwnd() != NULL)
            pHost->SendMessage(message, wParam, lParam);
        lResult = 0;
        return true;
    // Swallowed, so the covered grid neither opens its menu nor scrolls under the preview.
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
        lResult = 0;
        return true;
    case WM_NCCALCSIZE:
        // Once HidePrintableBars has removed the scroll styles, answering 0 leaves the proposed
        // rectangle unchanged. The client area, and with it the preview, then fills the whole
        // window.
        if ((grid.GetStyle() & (WS_HSCROLL | WS_VSCROLL)) == 0)
        {
            lResult = 0;
            return true;
        }
        return false;
    case WM_KEYDOWN:
        // Escape closes the preview only while the host window lives; every other key goes on to
        // the grid.
        if (wParam == VK_ESCAPE && pHost != NULL && pHost->GetSafeHwnd() != NULL)
        {
            pHost->ClosePreview();
            lResult = 0;
            return true;
        }
        return false;
    }
    (void)lParam;
    return false;
}

// To be called only while the container is alive, as it is used without a test. The host updates
// its scroll bars first, then the container is laid over the client area again, above the other
// children.
void RecalcPreviewLayout(CExtReportGridWnd& grid, CExtPPVW_Printable& printable)
{
    CExtPPVW_ContainerWnd* pContainer = printable.GetPreviewContainer();
    CExtPPVW_HostWnd* pHost = printable.GetPreviewHost();
    if (pHost != NULL && pHost->GetSafeHwnd() != NULL)
        pHost->UpdateScrollBarState();
    CRect rc;
    grid.GetClientRect(&rc);
    pContainer->SetWindowPos(&CWnd::wndTop, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOACTIVATE);
}

BOOL PreTranslatePreview(CExtPPVW_Printable& printable, MSG* pMsg)
{
    if (!printable.IsPreviewContainerAlive())
        return FALSE;
    return printable.GetPreviewContainer()->PreTranslateMessage(pMsg);
}

// bRouted tells the caller whether the preview was asked at all. With FALSE and bRouted set, the
// container had the command and did not handle it; with bRouted clear, no preview window exists
// and the grid routes it as usual.
BOOL RoutePreviewCommand(CExtPPVW_Printable& printable, UINT nID, int nCode, void* pExtra,
                         AFX_CMDHANDLERINFO* pHandlerInfo, bool& bRouted)
{
    bRouted = printable.IsPreviewContainerAlive();
    if (!bRouted)
        return FALSE;
    return printable.GetPreviewContainer()->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
} // namespace ExtPPVWReport
