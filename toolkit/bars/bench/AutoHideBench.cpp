// The auto-hide slider's slide in and slide out of a panel with its five
// animation steps (10 ms each at least), averaged over 10 runs. Prints
// milliseconds per slide; the target is well under 100 ms.
#include <afxext.h>

#include <cstdio>

#include "ExtControlBar.h"
#include "ExtDynAutoHideSlider.h"
#include "ToolkitLifetime.h"
#include "paint/bench/BenchApp.h"

namespace
{
CBenchApp theApp(_T("ZvAutoHideBench"));

} // namespace

int main()
{
    ExtToolkitStartUp();
    CFrameWnd* pFrame = new CFrameWnd;
    pFrame->Create(NULL, _T("bench"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 700));
    CExtControlBar::FrameEnableDocking(pFrame);
    pFrame->ShowWindow(SW_SHOWNA);
    CExtDynAutoHideSlider* pSlider = CExtDynAutoHideSlider::CreateFrameSet(pFrame);
    CExtControlBar* pPanel = new CExtControlBar;
    pPanel->m_bAutoDelete = TRUE;
    pPanel->Create(_T("Panel"), pFrame, 0xE901, WS_CHILD | WS_VISIBLE | CBRS_LEFT | CBRS_GRIPPER | CBRS_SIZE_DYNAMIC);
    pPanel->EnableDocking(CBRS_ALIGN_ANY);
    pPanel->DockControlBar(AFX_IDW_DOCKBAR_LEFT, 0);
    CWnd* pContent = new CWnd;
    pContent->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), pPanel, 1);
    pFrame->RecalcLayout();
    if (pSlider == NULL || !pPanel->SetAutoHideMode(true, false, true, true))
    {
        std::printf("set-up failed\n");
        return 1;
    }
    const int nRuns = 10;
    double dIn = 0, dOut = 0;
    for (int i = 0; i < nRuns; i++)
    {
        double t0 = Now();
        pSlider->SlideBar(pPanel, true, true);
        double t1 = Now();
        pSlider->SlideBar(pPanel, false, true);
        dIn += t1 - t0;
        dOut += Now() - t1;
    }
    std::printf("slide in: %.1f ms, slide out: %.1f ms (5 steps of %d ms)\n", dIn / nRuns, dOut / nRuns,
                CExtDynAutoHideSlider::g_nAnimationStepTime);
    pFrame->DestroyWindow();
    return 0;
}
