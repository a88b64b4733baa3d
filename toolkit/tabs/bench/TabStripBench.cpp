// Layout of a strip with 500 items: a full re-layout, keeping the far end in
// view and a paint of the scrolled strip, the same wrapped into rows, timed
// over many rounds; and the cost per key of the thread keyboard hook with 22
// page containers alive.
// Prints milliseconds or microseconds per operation.
#include <afxwin.h>

#include <cstdio>

#include "paint/bench/BenchApp.h"
#include "ExtTabPageContainerWnd.h"
#include "ExtTabWnd.h"
#include "HookSpy.h"
#include "ToolkitLifetime.h"

namespace
{
CBenchApp theApp(_T("ZvTabStripBench"));
} // namespace

int main()
{
    StartBenchToolkit();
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
        tab.SetSelection(250, true, false);
        CClientDC dc(&tab);
        CRect client;
        tab.GetClientRect(&client);
        t0 = Now();
        for (int r = 0; r < rounds; ++r)
            tab.PaintTabWnd(&dc, client);
        std::printf("500 items, scrolled to the middle: paint %.3f ms\n", (Now() - t0) / rounds);
        // Several rows: every item placed, none scrolled away.
        tab.ModifyTabWndStyle(0, __ETWS_MULTI_ROW, false);
        tab.MoveWindow(0, 0, 800, 1000);
        tab.GetClientRect(&client);
        t0 = Now();
        for (int r = 0; r < rounds; ++r)
        {
            tab.UpdateTabWnd(false);
            tab.RecalcLayout();
        }
        layout = (Now() - t0) / rounds;
        t0 = Now();
        for (int r = 0; r < rounds; ++r)
            tab.PaintTabWnd(&dc, client);
        std::printf("500 items in rows (%d high): layout %.3f ms, paint %.3f ms\n", tab.GetStripRect().Height(), layout,
                    (Now() - t0) / rounds);
        tab.DestroyWindow();
        parent.DestroyWindow();
    }
    {
        // 22 containers, as the application's dialogs hold; a key that is
        // none of theirs goes through every container's hook operation.
        CWnd parent;
        parent.CreateEx(0, AfxRegisterWndClass(0), _T("bench"), WS_POPUP, CRect(0, 0, 400, 300), NULL, 0);
        CExtTabPageContainerWnd containers[22];
        for (CExtTabPageContainerWnd& c : containers)
            c.Create(&parent, CRect(0, 0, 300, 200), 0);
        MSG msg = {};
        msg.hwnd = parent.m_hWnd;
        msg.message = WM_KEYDOWN;
        msg.wParam = 'A';
        const int keys = 20000;
        double t0 = Now();
        for (int k = 0; k < keys; ++k)
            for (CExtTabPageContainerWnd& c : containers)
                c.OnHookSpyKeyMsg(&msg);
        std::printf("keyboard hook with 22 containers: %.3f us per key\n", (Now() - t0) * 1000.0 / keys);
        for (CExtTabPageContainerWnd& c : containers)
            c.DestroyWindow();
        parent.DestroyWindow();
    }
    ExtToolkitTearDown();
    return 0;
}
