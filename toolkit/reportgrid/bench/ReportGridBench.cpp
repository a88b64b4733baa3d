// The report grid as the lists use it: registering and filling the items of
// a 2-hour trip at 1 Hz (7,200 items, six text cells), regrouping by two keys,
// collapsing and expanding every group, and removing half of the rows, at
// 5,000 and 50,000 items; grouping is timed five times from the flat list.
// Run by hand (reportgrid_bench.exe).
#include <stdio.h>

#include <algorithm>
#include <vector>

#include "ExtGridCellText.h"
#include "ExtReportGridWnd.h"
#include "paint/PaintManager.h"

namespace
{
class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp(_T("ZvReportGridBench")) {}
};
CBenchApp theApp;

double Now()
{
    LARGE_INTEGER f, t;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&t);
    return t.QuadPart * 1000.0 / f.QuadPart;
}

struct List
{
    CExtReportGridWnd grid;
    CExtReportGridColumn* cols[6] = {};

    List() { grid.CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, _T(""), WS_POPUP, 0, 0, 1280, 1024, NULL, NULL); }
    ~List() { grid.DestroyWindow(); }

    // Returns milliseconds for registering and filling.
    double Fill(LONG nItems)
    {
        double t0 = Now();
        CString text;
        for (int c = 0; c < 6; c++)
        {
            text.Format(_T("Column %d"), c);
            cols[c] = grid.RegisterColumn(text, _T(""), true, false);
        }
        CTypedPtrArray<CPtrArray, CExtReportGridItem*> items;
        items.SetSize(nItems);
        grid.RegisterItems(items, false, false);
        for (LONG i = 0; i < nItems; i++)
            for (int c = 0; c < 6; c++)
            {
                // Columns 1 and 2 repeat, so that they group: 10 and 7 values.
                if (c == 1)
                    text.Format(_T("Day %ld"), i % 10);
                else if (c == 2)
                    text.Format(_T("Hour %ld"), i % 7);
                else
                    text.Format(_T("%ld.%d"), i, c);
                grid.GetItemCell(cols[c], items[i], RUNTIME_CLASS(CExtGridCellString))->SetText(text);
            }
        return Now() - t0;
    }
};

void Run(LONG nItems)
{
    List list;
    double tFill = list.Fill(nItems);
    double t0 = Now();
    list.grid.RegroupItems(true);
    double tFlat = Now() - t0;
    CExtReportGridSortOrder order;
    order.Insert(list.cols[1], -1, true);
    order.Insert(list.cols[2], -1, true);
    order.Insert(list.cols[0], -1, true);
    order.SetGroupCount(2);
    // The median of five groupings from the flat list; the machine is shared.
    std::vector<double> groupings;
    for (int run = 0; run < 5; run++)
    {
        if (run > 0)
            list.grid.SetSortOrder(CExtReportGridSortOrder(), false, true);
        t0 = Now();
        list.grid.SetSortOrder(order, false, true);
        groupings.push_back(Now() - t0);
    }
    std::sort(groupings.begin(), groupings.end());
    double tGroup = groupings[2];
    // The rows in display order, so that builds can be compared for the
    // same groups and order.
    unsigned long long checksum = 1469598103934665603ull;
    CString text;
    for (LONG r = 0; r < list.grid.CExtGridWnd::GetRowCount(); r++)
    {
        CExtReportGridItem* item = list.grid.GetItemAtRow(r);
        CExtGridCell* cell = item ? list.grid.GetItemCell(list.cols[0], item) : NULL;
        text.Empty();
        if (cell)
            cell->GetText(text);
        for (int i = 0; i <= text.GetLength(); i++)
            checksum = (checksum ^ (i < text.GetLength() ? text[i] : 0x2028)) * 1099511628211ull;
    }
    t0 = Now();
    list.grid.ExpandAllItems(NULL, 1, true);
    double tCollapse = Now() - t0;
    t0 = Now();
    list.grid.ExpandAllItems(NULL, 2, true);
    double tExpand = Now() - t0;
    LONG nRows = list.grid.CExtGridWnd::GetRowCount();
    list.grid.SelectRange(CRect(0, 0, 0, nRows / 2 - 1), true, false, false);
    t0 = Now();
    list.grid.UnregisterSelectedItems(true);
    double tRemove = Now() - t0;
    LONG nLeft = list.grid.CExtGridWnd::GetRowCount();
    // Emptying a flat list, as a list does before it is filled again.
    List flat;
    flat.Fill(nItems);
    t0 = Now();
    flat.grid.UnregisterAllItems(false);
    double tClear = Now() - t0;
    printf("%6ld items: register+fill %8.1f ms, regroup flat %7.1f ms, group by 2 keys %8.1f ms, "
           "collapse all %7.1f ms, expand all %7.1f ms, remove half %8.1f ms (%ld -> %ld rows), empty flat list %7.1f "
           "ms\n",
           nItems, tFill, tFlat, tGroup, tCollapse, tExpand, tRemove, nRows, nLeft, tClear);
    printf("%6ld items grouped by 2 keys in %.1f ms (median of 5, %.1f to %.1f) against the goal of 500 ms (x%.2f); "
           "rows in order, checksum %016llx\n",
           nItems, tGroup, groupings.front(), groupings.back(), tGroup / 500.0, checksum);
}
} // namespace

int main()
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
    for (LONG n : {5000L, 7200L, 50000L})
        Run(n);
    g_PaintManagerHolder.InstallPaintManager(NULL);
    return 0;
}
