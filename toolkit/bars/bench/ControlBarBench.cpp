// Frame layout with 2, 10 and 30 fixed bars in the top rows and a status
// bar, and one hide and show of a bar with its layout passes. Prints
// milliseconds per operation.
#include <afxext.h>

#include <cstdio>

#include "ExtControlBar.h"
#include "ToolkitLifetime.h"

namespace
{
class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp(_T("ZvControlBarBench")) {}
};
CBenchApp theApp;

double Now()
{
    LARGE_INTEGER f, c;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&c);
    return (double)c.QuadPart * 1000.0 / (double)f.QuadPart;
}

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
} // namespace

int main()
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    ExtToolkitStartUp();
    for (int n : {2, 10, 30})
        Measure(n);
    ExtToolkitTearDown();
    return 0;
}
