// Frame layout with 2, 10 and 30 fixed bars in the top rows and a status
// bar, one hide and show of a bar with its layout passes, and one drag step
// of a tool bar sliding in the first of three rows. Prints milliseconds per
// operation. Also a container of 10 panels resized across 2000 pixels, and
// one drop-target step of a panel dragged over a frame with 10 panels.
#include <afxext.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "ExtControlBar.h"
#include "ExtDockBar.h"
#include "ExtDynControlBar.h"
#include "ToolkitLifetime.h"
#include "paint/bench/BenchApp.h"

namespace
{
CBenchApp theApp(_T("ZvControlBarBench"));

// A tool-bar stand-in of a fixed natural size.
class CBenchBar : public CExtControlBar
{
public:
    CBenchBar() { m_dwBarFlags |= kFixedMode; }
    CSize CalcFixedLayout(BOOL, BOOL bHorz) override { return bHorz ? CSize(120, 24) : CSize(24, 120); }
    CSize GetMinDockedSize(bool bHorz) const override { return bHorz ? CSize(30, 24) : CSize(24, 30); }
    OuterRowData* GetOuterRowData() override { return &m_row; }
    OuterRowData m_row;
};

void Measure(int nBars)
{
    CFrameWnd* pFrame = new CFrameWnd;
    pFrame->Create(NULL, _T("bench"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 700));
    CStatusBar* pStatus = new CStatusBar;
    pStatus->m_bAutoDelete = TRUE;
    pStatus->Create(pFrame);
    static const UINT indicators[] = {ID_SEPARATOR};
    pStatus->SetIndicators(indicators, 1);
    CExtControlBar::FrameEnableDocking(pFrame);
    CBenchBar* pFirst = NULL;
    for (int i = 0; i < nBars; i++)
    {
        CBenchBar* pBar = new CBenchBar;
        pBar->m_bAutoDelete = TRUE;
        pBar->Create(_T("bar"), pFrame, 0xE800 + i, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_DYNAMIC);
        pBar->EnableDocking(CBRS_ALIGN_ANY);
        pBar->DockControlBar(AFX_IDW_DOCKBAR_TOP, 0, NULL, false);
        if (pFirst == NULL)
            pFirst = pBar;
    }
    pFrame->RecalcLayout();
    const int rounds = 200;
    double t0 = Now();
    for (int r = 0; r < rounds; r++)
        pFrame->RecalcLayout();
    double tLayout = (Now() - t0) / rounds;
    t0 = Now();
    for (int r = 0; r < rounds; r++)
    {
        pFrame->ShowControlBar(pFirst, FALSE, FALSE);
        pFrame->ShowControlBar(pFirst, TRUE, FALSE);
    }
    double tShowHide = (Now() - t0) / rounds;
    printf("%2d bars: RecalcLayout %.3f ms, hide and show of a bar %.3f ms\n", nBars, tLayout, tShowHide);
    pFrame->DestroyWindow();
}

// One tracked point of a tool-bar drag (live placement and re-layout) with
// ten bars in three top rows.
void MeasureDragStep()
{
    CFrameWnd* pFrame = new CFrameWnd;
    pFrame->Create(NULL, _T("bench"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700));
    CExtControlBar::FrameEnableDocking(pFrame);
    CExtDockBar* pTop = DYNAMIC_DOWNCAST(CExtDockBar, pFrame->GetControlBar(AFX_IDW_DOCKBAR_TOP));
    CBenchBar* pBars[10] = {};
    for (int i = 0; i < 10; i++)
    {
        CBenchBar* pBar = pBars[i] = new CBenchBar;
        pBar->m_bAutoDelete = TRUE;
        pBar->Create(_T("bar"), pFrame, 0xE800 + i, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_DYNAMIC);
        pBar->EnableDocking(CBRS_ALIGN_ANY);
        pBar->DockControlBar(AFX_IDW_DOCKBAR_TOP, 0, NULL, false);
        if (i == 4 || i == 7) // rows of 4, 3 and 3 bars
            pTop->DockControlBarInNewRow(pBars[i - 1], pBar, false);
    }
    pFrame->RecalcLayout();
    CExtControlBar::InternalDraggingState_t state;
    state.m_pBar = pBars[0];
    CRect rc;
    pBars[0]->GetWindowRect(&rc);
    // The median resists the other programs sharing the display server.
    std::vector<double> steps;
    for (int r = 0; r < 100; r++)
    {
        double t0 = Now();
        state.CalcState(CPoint(rc.left + 10 + (r % 2) * 40, rc.CenterPoint().y), false);
        steps.push_back(Now() - t0);
    }
    std::sort(steps.begin(), steps.end());
    printf("drag step, 10 bars in 3 rows: median %.3f ms, fastest %.3f ms\n", steps[steps.size() / 2], steps[0]);
    pFrame->DestroyWindow();
}
// The median of n runs of fn, in milliseconds.
template <class F> double Median(int n, F fn)
{
    std::vector<double> t;
    for (int r = 0; r < n; r++)
    {
        double t0 = Now();
        fn(r);
        t.push_back(Now() - t0);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

void MeasureContainer()
{
    // One row of 10 panels brought from 100 to 2100 pixels and back, pixel by pixel.
    double ms = Median(21,
                       [](int r)
                       {
                           ExtDynLayout::Row row;
                           row.bars.assign(10, ExtDynLayout::Bar{r % 2 ? 210 : 10, 10, false});
                           ExtDynLayout::DistributeLengths(row, r % 2 ? 100 : 2100);
                       });
    printf("container of 10 panels resized across 2000 pixels: median %.3f ms\n", ms);
}

void MeasurePanelDragStep()
{
    CFrameWnd* pFrame = new CFrameWnd;
    pFrame->Create(NULL, _T("bench"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 700));
    CExtControlBar::FrameEnableDocking(pFrame);
    std::vector<CExtControlBar*> panels;
    for (int i = 0; i < 10; i++)
    {
        CExtControlBar* p = new CExtControlBar;
        p->m_bAutoDelete = TRUE;
        p->Create(_T("panel"), pFrame, 0xE820 + i,
                  WS_CHILD | WS_VISIBLE | CBRS_LEFT | CBRS_GRIPPER | CBRS_SIZE_DYNAMIC);
        p->EnableDocking(CBRS_ALIGN_ANY);
        p->DockControlBar(i % 2 ? AFX_IDW_DOCKBAR_RIGHT : AFX_IDW_DOCKBAR_LEFT, 0, NULL, false);
        panels.push_back(p);
    }
    pFrame->RecalcLayout();
    CExtControlBar::g_nDockMarkerTypeOverride = 0;
    CExtControlBar::InternalDraggingState_t state;
    state.m_pBar = panels[0];
    CRect rc;
    panels[9]->GetWindowRect(&rc);
    double ms = Median(100, [&](int r) { state.CalcState(CPoint(rc.left + 10 + (r % 2) * 40, rc.top + 50), false); });
    printf("drop-target step, panel over a frame with 10 panels: median %.3f ms\n", ms);
    CExtControlBar::g_nDockMarkerTypeOverride = -1;
    pFrame->DestroyWindow();
}
} // namespace

int main()
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    ExtToolkitStartUp();
    for (int n : {2, 10, 30})
        Measure(n);
    MeasureDragStep();
    MeasureContainer();
    MeasurePanelDragStep();
    ExtToolkitTearDown();
    return 0;
}
