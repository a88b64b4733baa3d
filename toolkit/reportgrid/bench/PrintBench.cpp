// Printing a long report: measuring and recording a 10,000-row, 8-column
// report into page files, then opening the preview on it; time and peak
// memory. The printer is the display standing in (a memory DC), as in the
// tests. Run by hand: wine print_bench.exe
#include <stdio.h>

#include "ExtGridCellText.h"
#include "ExtPPVW.h"
#include "paint/PaintManager.h"

#include <psapi.h>

namespace
{
// Fills a grid with 80,000 text cells, then times DoPrintPreview and the first paint separately
// and compares the process's peak memory before and after. The exit code is 1 when the preview
// does not open.
class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp(_T("ZvPrintBench")) {}
};
// The CWinApp constructor registers this object with MFC, so AfxGetApp already finds it when main
// starts.
CBenchApp theApp;

double Now()
{
    LARGE_INTEGER f, t;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&t);
    return t.QuadPart * 1000.0 / f.QuadPart;
}

double PeakMegabytes()
{
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof(pmc);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &pmc, sizeof(pmc));
    // The peak never falls during a process's life, so the later reading shows just the growth
    // beyond the earlier one.
    return pmc.PeakWorkingSetSize / (1024.0 * 1024.0);
}

class CBenchList : public CExtPPVW<CExtReportGridWnd>
{
public:
    bool IsPrinterAvailable() override { return true; }
    bool OnPreparePrinting(CPrintInfo* pInfo) override
    {
        // A DC that is already set is kept; otherwise one is supplied before the base class
        // prepares the job.
        if (pInfo->m_pPD->m_pd.hDC == NULL)
            pInfo->m_pPD->m_pd.hDC = ::CreateCompatibleDC(NULL);
        return CExtPPVW<CExtReportGridWnd>::OnPreparePrinting(pInfo);
    }
};
} // namespace

int main()
{
    g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
    CBenchList grid;
    grid.CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, _T("Bench"), WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, NULL, NULL);
    const int nRows = 10000, nCols = 8;
    CExtReportGridColumn* cols[nCols];
    CString text;
    for (int c = 0; c < nCols; c++)
    {
        text.Format(_T("Column %d"), c);
        cols[c] = grid.RegisterColumn(text, _T(""), true, false);
    }
    CTypedPtrArray<CPtrArray, CExtReportGridItem*> items;
    // The array's size tells RegisterItems how many items to create; it fills the slots that the
    // loop below reads.
    items.SetSize(nRows);
    grid.RegisterItems(items, false, false);
    for (int i = 0; i < nRows; i++)
        for (int c = 0; c < nCols; c++)
        {
            text.Format(_T("%d.%d km"), i, c);
            grid.GetItemCell(cols[c], items[i], RUNTIME_CLASS(CExtGridCellString))->SetText(text);
        }
    grid.RegroupItems(false);
    // Read after filling, so the report's own data is already part of the first figure.
    double before = PeakMegabytes();
    double t0 = Now();
    bool ok = grid.DoPrintPreview(true, false);
    double t1 = Now();
    int pages = grid.GetPageCount();
    // Both calls paint before they return, so t2 includes the child windows as well.
    grid.UpdateWindow();
    ::RedrawWindow(grid.m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    double t2 = Now();
    printf("preview %s: %d rows x %d columns -> %d pages; rendering and opening %.0f ms, first paint %.0f ms\n",
           ok ? "open" : "FAILED", nRows, nCols, pages, t1 - t0, t2 - t1);
    printf("peak working set %.1f MB before, %.1f MB after\n", before, PeakMegabytes());
    if (grid.IsPrintPreviewMode())
        grid.OnEndPrintPreview(NULL, NULL, CPoint(0, 0), grid.GetPreviewHost());
    // The window goes before the paint manager it was created under is removed.
    grid.DestroyWindow();
    g_PaintManagerHolder.InstallPaintManager(NULL);
    return ok ? 0 : 1;
}
