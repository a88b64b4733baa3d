// Timings of the navigation pane's layout with the application's four items
// and their panes: RecalcLayout alone, and a selection switch (both
// notifications, pane moves and the redraw). Run by hand
// (navigation_bench.exe).
#include "ExtContentExpandWnd.h"
#include "paint/bench/MedianTiming.h"
#include "ExtPageNavigatorWnd.h"

#include <algorithm>
#include <stdio.h>
#include <vector>

namespace
{
// Builds a real navigator under a hidden parent window and times it in place: layout, selection,
// painting through a memory DC, then repeated opening and closing of the content-expand popup. The
// application object and AfxWinInit come first because the MFC windows need them. The navigator
// timings share one window, so a measurement starts from the state the previous one left. The
// popup loop also reads the process's GDI object count before and after, so handles that are not
// released show up as growth.
class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp(_T("ZvNavigationBench")) {}
};
CBenchApp theApp;

} // namespace

int main()
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    CWnd parent;
    parent.CreateEx(0, AfxRegisterWndClass(0), _T("bench"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 700), NULL, 0);
    CExtPageNavigatorWnd nav;
    nav.Create(&parent, CRect(0, 0, 230, 600));
    nav.SetConfigItemVisible(false, false);
    // A height of -1 marks the pane that fills what the fixed ones leave. count tells how many
    // entries of heights are used, since the rest are zero; 1 + 3 + 2 + 2 gives the 8 panes named
    // in the output.
    const struct
    {
        LPCTSTR caption;
        int heights[3];
        int count;
    } items[] = {{_T("Report"), {-1}, 1},
                 {_T("Trip Details"), {210, -1, 96}, 3},
                 {_T("Customer List"), {-1, 80}, 2},
                 {_T("User Profile"), {-1, 75}, 2}};
    for (const auto& it : items)
    {
        CExtPageNavigatorWnd::PAGE_ITEM_INFO* item = nav.ItemInsert(-1, it.caption);
        for (int p = 0; p < it.count; ++p)
            item->PaneInsert(::CreateWindowEx(0, _T("STATIC"), _T(""), WS_CHILD, 0, 0, 1, 1, parent.m_hWnd, NULL,
                                              ::GetModuleHandle(NULL), NULL),
                             -1, _T(""), it.heights[p]);
    }
    nav.SetItemsExpandedCount(2);
    double layout = ZvMedianMicros([&](int) { nav.RecalcLayout(); }, 2000);
    // Cycling through the four indices keeps successive runs from reselecting the item already
    // shown, which would leave the switch itself out of the timing.
    double select = ZvMedianMicros([&](int i) { nav.SelectItem(i % 4); }, 200);
    printf("navigator RecalcLayout (4 items, 8 panes): %.1f us\n", layout);
    printf("navigator SelectItem (notify, move, redraw): %.1f us\n", select);
    {
        CClientDC dc(&nav);
        CRect client;
        nav.GetClientRect(&client);
        double paint = ZvMedianMicros(
            [&](int)
            {
                CExtMemoryDC mem(&dc, &client);
                nav.DoPaint(mem, client);
            },
            200);
        printf("navigator DoPaint into a memory DC: %.1f us\n", paint);
    }
    {
        CExtContentExpandWnd popup;
        const DWORD before = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
        LARGE_INTEGER freq, a, b;
        ::QueryPerformanceFrequency(&freq);
        ::QueryPerformanceCounter(&a);
        for (int i = 0; i < 1000; ++i)
        {
            // The item moves down by up to 49 pixels and starts again, while its size stays 100 by
            // 20.
            popup.Activate(CRect(10, 10 + i % 50, 110, 30 + i % 50), &parent, 0x3EFE05F);
            popup.DestroyExpandWnd();
        }
        ::QueryPerformanceCounter(&b);
        const DWORD after = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
        printf("content-expand popup: 1000 Activate/DestroyExpandWnd cycles %.1f ms, GDI objects %lu -> %lu\n",
               (b.QuadPart - a.QuadPart) * 1e3 / freq.QuadPart, (unsigned long)before, (unsigned long)after);
    }
    nav.DestroyWindow();
    parent.DestroyWindow();
    return 0;
}
