// Tool-bar speed: placing the buttons and sizing a 100-button bar docked,
// floating by width and floating by height (the widening search), painting
// a 30-button bar, and one hover-polling tick. Buttons are plain commands
// with 16 x 16 icons registered in the frame's profile.
#include <afxext.h>

#include <cstdio>

#include "ToolkitLifetime.h"
#include "foundation/ExtCmdManager.h"
#include "paint/ExtCmdIcon.h"
#include "paint/bench/MedianTiming.h"
#include "BenchIcon.h"
#include "toolbars/ExtToolControlBar.h"

namespace
{

// Builds a 100-button bar, times its layout while docked, floats it and times the layout again,
// then destroys it and builds a 30-button bar for painting and hover. The order matters: floating
// changes the state the docked figures depend on, and both bars use the same command ids and
// window id. Painting goes to an off-screen bitmap of the bar's client size.
class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp(_T("ZvToolBarBench")) {}
};
CBenchApp theApp;

const UINT kFirstId = 0x9100;

// A bar of n buttons, a separator after every tenth.
CExtToolControlBar* MakeBar(CFrameWnd* frame, int n)
{
    const CExtCmdIcon icon = MakeBenchIcon();
    CArray<UINT, UINT> ids;
    for (int i = 0; i < n; i++)
    {
        const UINT id = kFirstId + i;
        // The second bar reuses the first 30 ids of the first one, so a command that already
        // exists is taken over and not allocated again.
        CExtCmdItem* item = g_CmdManagerHolder->GetCommand(_T("bench"), id);
        if (item == NULL)
            item = g_CmdManagerHolder->AllocCommand(_T("bench"), id);
        item->m_sTipTool.Format(_T("Command %d"), i);
        g_CmdManagerHolder->SetCommandIcon(_T("bench"), id, icon);
        ids.Add(id);
        // Id 0 stands for a separator. 100 buttons give 110 entries, 30 give 33, with a separator
        // at the very end.
        if (i % 10 == 9)
            ids.Add(0);
    }
    CExtToolControlBar* bar = new CExtToolControlBar;
    // The bar deletes itself when its window is destroyed, so main calls DestroyWindow and never
    // delete.
    bar->m_bAutoDelete = TRUE;
    bar->Create(NULL, frame, AFX_IDW_TOOLBAR, 0x50002814);
    bar->SetButtonsFromArray(ids.GetData(), (int)ids.GetSize());
    bar->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
    frame->RecalcLayout();
    return bar;
}

void Report(const char* what, double micros)
{
    std::printf("%-44s %10.1f us\n", what, micros);
}

} // namespace

int main()
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    ExtToolkitStartUp();
    CFrameWnd* frame = new CFrameWnd;
    frame->Create(NULL, _T("bench"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 400));
    g_CmdManagerHolder->SetupProfile(_T("bench"), frame->m_hWnd);
    CExtControlBar::FrameEnableDocking(frame);
    frame->ShowWindow(SW_SHOWNA);

    CExtToolControlBar* bar = MakeBar(frame, 100);
    Report("docked 100: RecalcButtonPositions", ZvMedianMicros([&](int) { bar->RecalcButtonPositions(); }, 50));
    Report("docked 100: CalcLayoutSize", ZvMedianMicros([&](int) { bar->CalcFixedLayout(FALSE, TRUE); }, 50));
    bar->FloatControlBar(CPoint(100, 100));
    Report("floating 100: CalcLayoutSize by width 300",
           ZvMedianMicros([&](int) { bar->CalcDynamicLayout(300, LM_HORZ); }, 20));
    // With LM_LENGTHY the length given is a height, so the bar has to find a width that fits it;
    // without the flag, as above, it is the width.
    Report("floating 100: CalcLayoutSize by height 200",
           ZvMedianMicros([&](int) { bar->CalcDynamicLayout(200, LM_HORZ | LM_LENGTHY); }, 20));
    Report("floating 100: RecalcButtonPositions", ZvMedianMicros([&](int) { bar->RecalcButtonPositions(); }, 50));
    bar->DestroyWindow();

    CExtToolControlBar* small = MakeBar(frame, 30);
    CClientDC screen(small);
    CRect rc;
    small->GetClientRect(&rc);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bmp;
    // Made compatible with the screen DC, because a fresh memory DC holds a monochrome bitmap and
    // would yield another one.
    bmp.CreateCompatibleBitmap(&screen, rc.Width(), rc.Height());
    CBitmap* old = dc.SelectObject(&bmp);
    Report("docked 30: DoPaint", ZvMedianMicros([&](int) { small->DoPaint(&dc); }, 50));
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back before
    // the destructors run.
    dc.SelectObject(old);
    Report("hover polling tick", ZvMedianMicros([&](int) { small->UpdateHover(); }, 200));

    // The windows go first, while the toolkit they use is still up.
    frame->DestroyWindow();
    ExtToolkitTearDown();
    return 0;
}
