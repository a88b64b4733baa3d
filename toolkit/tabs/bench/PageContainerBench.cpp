// A page container with 100 captioned pages, every tenth one open: a full
// re-layout, a layout after scrolling to the far end, and a paint of the
// whole client area into a memory DC, each timed over many rounds.
// Prints milliseconds per operation.
#include <afxwin.h>

#include <cstdio>

#include "paint/bench/BenchApp.h"
#include "ExtPageContainerWnd.h"
#include "ToolkitLifetime.h"

namespace
{
CBenchApp theApp(_T("ZvPageContainerBench"));
} // namespace

int main()
{
    StartBenchToolkit();
    {
        CWnd parent;
        parent.CreateEx(0, AfxRegisterWndClass(0), _T("bench"), WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 700), NULL, 0);
        CExtPageContainerWnd pc;
        pc.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 700), &parent, 1);
        pc.m_dwStyle = CExtPageContainerWnd::kScrollStrip | CExtPageContainerWnd::kFramedPages;
        for (int i = 0; i < 100; ++i)
        {
            HWND page =
                ::CreateWindowEx(0, _T("STATIC"), _T(""), WS_CHILD, 0, 0, 280, 120, pc.m_hWnd, NULL, NULL, NULL);
            CString text;
            text.Format(_T("Customer visits of week %d"), i);
            pc.PageInsert(page, text, NULL, -1, i % 10 == 0, true, false);
        }
        const int rounds = 200;
        double t0 = Now();
        for (int i = 0; i < rounds; ++i)
            pc.UpdatePageContainerWnd(false), pc.RecalcLayout();
        std::printf("layout of 100 pages: %.3f ms\n", (Now() - t0) / rounds);

        t0 = Now();
        for (int i = 0; i < rounds; ++i)
        {
            pc.ScrollBy(i % 2 == 0 ? 100000 : -100000, false);
            pc.RecalcLayout();
        }
        std::printf("scroll to an end and lay out: %.3f ms (limit %d)\n", (Now() - t0) / rounds, pc.GetScrollLimit());

        CClientDC screen(&pc);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&screen, 300, 700);
        CBitmap* old = dc.SelectObject(&bitmap);
        t0 = Now();
        for (int i = 0; i < rounds; ++i)
            pc.SendMessage(WM_PRINTCLIENT, (WPARAM)dc.GetSafeHdc(), PRF_CLIENT);
        std::printf("paint of the client area: %.3f ms\n", (Now() - t0) / rounds);
        dc.SelectObject(old);
        pc.DestroyWindow();
        parent.DestroyWindow();
    }
    ExtToolkitTearDown();
    return 0;
}
