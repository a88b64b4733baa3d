// A tool box with 50 groups of 40 items: a full classic layout, a tree
// layout with every group open, and a paint of the whole client area into a
// memory DC in both modes, each timed over many rounds. Prints milliseconds
// per operation.
#include <afxwin.h>

#include <cstdio>

#include "paint/bench/BenchApp.h"
#include "ExtToolBoxWnd.h"
#include "ToolkitLifetime.h"

namespace
{
CBenchApp theApp(_T("ZvToolBoxBench"));

double TimeLayout(CExtToolBoxWnd& box, int rounds)
{
    const double start = Now();
    for (int i = 0; i < rounds; ++i)
        box.UpdateToolBoxWnd(false, false), box.RecalcLayout(false, 0);
    return (Now() - start) / rounds;
}

double TimePaint(CExtToolBoxWnd& box, CDC& dc, int rounds)
{
    const double start = Now();
    for (int i = 0; i < rounds; ++i)
        box.SendMessage(WM_PRINTCLIENT, (WPARAM)dc.GetSafeHdc(), PRF_CLIENT);
    return (Now() - start) / rounds;
}
} // namespace

int main()
{
    StartBenchToolkit();
    {
        CWnd parent;
        parent.CreateEx(0, AfxRegisterWndClass(0), _T("bench"), WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 700), NULL, 0);
        CExtToolBoxWnd box;
        box.Create(&parent, CRect(0, 0, 300, 700), 1, WS_CHILD | WS_VISIBLE, CExtToolBoxWnd::kDefaultStyle);
        typedef CExtToolBoxWnd::TOOLBOX_ITEM_DATA Item;
        Item* last = NULL;
        for (int g = 0; g < 50; ++g)
        {
            CString text;
            text.Format(_T("Vehicles of region %d"), g);
            Item* group = box.ItemInsert(NULL, text);
            if (g % 2 == 1)
                group->ModifyItemStyle(0, Item::kList); // every other group is an icon grid
            for (int i = 0; i < 40; ++i)
            {
                text.Format(_T("Trip %d of region %d"), i, g);
                last = box.ItemInsert(group, text);
            }
        }
        box.ItemSelect(last, true, true);
        const int rounds = 100;
        std::printf("classic layout, 50 groups of 40 items: %.3f ms\n", TimeLayout(box, rounds));

        CClientDC screen(&box);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&screen, 300, 700);
        CBitmap* old = dc.SelectObject(&bitmap);
        std::printf("classic paint of the client area: %.3f ms\n", TimePaint(box, dc, rounds));

        box.ModifyToolBoxWndStyle(CExtToolBoxWnd::kTreeMode | CExtToolBoxWnd::kTreeScrollBar, 0, false);
        box.ExpandAllGroups(2, true, false);
        std::printf("tree layout, every group open: %.3f ms\n", TimeLayout(box, rounds));
        std::printf("tree paint of the client area: %.3f ms\n", TimePaint(box, dc, rounds));
        dc.SelectObject(old);
        box.DestroyWindow();
        parent.DestroyWindow();
    }
    ExtToolkitTearDown();
    return 0;
}
