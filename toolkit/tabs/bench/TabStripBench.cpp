// Layout of a strip with 500 items: a full re-layout, and keeping the far
// end in view, timed over many rounds. Prints milliseconds per operation.
#include <afxwin.h>

#include <cstdio>

#include "ExtTabWnd.h"
#include "ToolkitLifetime.h"

namespace
{
class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp(_T("ZvTabStripBench")) {}
};
CBenchApp theApp;

double Now()
{
    LARGE_INTEGER f, c;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&c);
    return (double)c.QuadPart * 1000.0 / (double)f.QuadPart;
}
} // namespace

int main()
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    ExtToolkitStartUp();
    {
        CWnd parent;
        parent.CreateEx(0, AfxRegisterWndClass(0), _T("bench"), WS_POPUP, CRect(0, 0, 800, 100), NULL, 0);
        CExtTabWnd tab;
        tab.Create(&parent, CRect(0, 0, 800, 30), 100);
        tab.SetBoldSelection(true);
        for (int i = 0; i < 500; ++i)
        {
            CString text;
            text.Format(_T("Trip %d"), i);
            tab.ItemInsert(text);
        }
        const int rounds = 200;
        double t0 = Now();
        for (int r = 0; r < rounds; ++r)
        {
            tab.UpdateTabWnd(false);
            tab.RecalcLayout();
        }
        double layout = (Now() - t0) / rounds;
        t0 = Now();
        for (int r = 0; r < rounds; ++r)
            tab.SetSelection(r % 2 == 0 ? 499 : 0, true, false);
        double select = (Now() - t0) / rounds;
        std::printf("500 items: layout %.3f ms, select and scroll into view %.3f ms (scroll limit %d)\n", layout,
                    select, tab.GetScrollMaxPos());
        tab.DestroyWindow();
        parent.DestroyWindow();
    }
    ExtToolkitTearDown();
    return 0;
}
