// The grid window in the program's two list shapes: 14 columns by 20,000
// rows (the mileage report) and 6 by 7,200 (waypoints), each with two top
// header rows of text cells. Times one paint of a 1280x1024 memory DC at
// several scroll positions, 10,000 hit tests at random points, a best fit of
// one column over all rows and a filter row hiding most rows. Run by
// hand (gridwnd_bench.exe).
#include <stdio.h>

#include <random>

#include "ExtGridCellHeader.h"
#include "ExtGridCellText.h"
#include "ExtGridWnd.h"
#include "paint/PaintManager.h"
#include "paint/bench/MedianTiming.h"

namespace
{
class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp(_T("ZvGridWndBench")) {}
};
CBenchApp theApp;

void Fill(CExtGridWnd& grid, LONG columns, LONG rows)
{
    grid.SetOuterRowCountTop(2, false);
    grid.InsertColumns(0, columns, false);
    grid.InsertRows(0, rows, false);
    CString text;
    for (LONG c = 0; c < columns; ++c)
    {
        text.Format(_T("Column %ld"), c);
        grid.GetCell(c, 0, 0, -1, RUNTIME_CLASS(CExtGridCellString))->SetText(text);
        grid.GetCell(c, 1, 0, -1, RUNTIME_CLASS(CExtGridCellHeaderFilter))->SetText(_T("km"));
        for (LONG r = 0; r < rows; ++r)
        {
            text.Format(_T("%ld.%ld"), r, c);
            grid.GetCell(c, r, 0, 0, RUNTIME_CLASS(CExtGridCellString))->SetText(text);
        }
    }
    grid.UpdateScrollBars();
}

void Run(LONG columns, LONG rows)
{
    CExtGridWnd grid;
    grid.CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, _T(""), WS_POPUP, 0, 0, 1280, 1024, NULL, NULL);
    grid.ModifyScrollItemStyle(0xA | CExtGridBaseWnd::GRID_SEL_CELLS | CExtGridBaseWnd::GRID_HORZ_LINES |
                                   CExtGridBaseWnd::GRID_VERT_LINES,
                               0xFFFFFFFF, true);
    Fill(grid, columns, rows);
    grid.SetFocusedCell(CPoint(1, 1));
    CDC dc;
    dc.CreateCompatibleDC(NULL);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 1280;
    bmi.bmiHeader.biHeight = -1024;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = NULL;
    HBITMAP dib = ::CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = ::SelectObject(dc, dib);
    const LONG positions[] = {0, rows / 2, rows - 10};
    for (LONG pos : positions)
    {
        grid.SetScrollPositions(0, pos);
        double paint = ZvMedianMicros(
            [&](int)
            {
                grid.PaintBackground(dc, true);
                grid.PaintForeground(dc, true);
            },
            20);
        printf("%ld x %ld, row %ld: paint %.0f us\n", columns, rows, pos, paint);
    }
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(0, 1279), y(0, 1023);
    std::vector<CPoint> points;
    for (int i = 0; i < 10000; ++i)
        points.push_back(CPoint(x(random), y(random)));
    double hit = ZvMedianMicros(
        [&](int i)
        {
            CExtGridHitTestInfo info(points[i]);
            grid.HitTest(info, true, true);
        },
        10000);
    printf("%ld x %ld: hit test %.2f us\n", columns, rows, hit);
    double fit = ZvMedianMicros([&](int) { grid.BestFitColumn(1, 0, true, true, false, false); }, 3);
    printf("%ld x %ld: best fit of one column %.1f ms\n", columns, rows, fit / 1000);
    // The filter row keeps the rows whose first cell holds a 5.
    CExtGridCellHeaderFilter* filter = DYNAMIC_DOWNCAST(CExtGridCellHeaderFilter, grid.GetCell(0, 1, 0, -1));
    double filtered = 0;
    if (filter != NULL)
    {
        filter->m_arrConditions[CExtGridCellHeaderFilter::CONTAINS] = _T("5");
        filtered = ZvMedianMicros([&](int) { grid.ApplyFiltersToRows(1, true, false); }, 3);
    }
    printf("%ld x %ld: filter row applied %.1f ms (%ld rows left)\n", columns, rows, filtered / 1000,
           grid.GetRowCount());
    ::SelectObject(dc, old);
    ::DeleteObject(dib);
    grid.DestroyWindow();
}
} // namespace

int main()
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
    Run(14, 20000);
    Run(6, 7200);
    g_PaintManagerHolder.InstallPaintManager(NULL);
    return 0;
}
