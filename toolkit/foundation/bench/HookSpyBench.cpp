// What the hook spies' thread hooks cost the messages of a large tree: the
// fill of a visible tree view with 10,000 items (one insert message each)
// with no spy, with a spy of every hook, and with a spy of input hooks only.
// Run by hand (hook_spy_bench.exe); prints the figures, asserts nothing.
#include <afxcmn.h>

#include "HookSpy.h"

#include <algorithm>
#include <stdio.h>
#include <vector>

namespace
{
class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp(_T("ZvHookSpyBench")) {}
};
CBenchApp theApp;

const int kItems = 10000;

// Listens to the keyboard only, as the tab page container does.
class CKeySpy : public CExtHookSpy
{
public:
    UINT GetHookMask() const override { return hookKeyboard; }
};

double FillMillis(CTreeCtrl& tree)
{
    std::vector<double> runs;
    for (int r = 0; r < 5; ++r)
    {
        tree.DeleteAllItems();
        LARGE_INTEGER f, a, b;
        ::QueryPerformanceFrequency(&f);
        ::QueryPerformanceCounter(&a);
        HTREEITEM parent = TVI_ROOT;
        for (int i = 0; i < kItems; ++i)
        {
            if (i % 100 == 0)
                parent = tree.InsertItem(_T("month"), TVI_ROOT);
            {
                TVINSERTSTRUCT ins = {};
                ins.hParent = parent;
                ins.hInsertAfter = TVI_LAST;
                ins.item.mask = TVIF_TEXT | TVIF_PARAM;
                ins.item.pszText = const_cast<LPTSTR>(_T("trip"));
                ins.item.lParam = i;
                tree.InsertItem(&ins);
            }
        }
        ::QueryPerformanceCounter(&b);
        runs.push_back((b.QuadPart - a.QuadPart) * 1000.0 / f.QuadPart);
    }
    std::sort(runs.begin(), runs.end());
    return runs[2];
}

} // namespace

int main()
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    CWnd host;
    host.CreateEx(0, AfxRegisterWndClass(0), _T("bench"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 600), NULL,
                  0);
    CTreeCtrl tree;
    tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(0, 0, 300, 600), &host, 1000);
    const double none = FillMillis(tree);
    double all = 0, keys = 0;
    {
        CExtHookSpy spy(true);
        all = FillMillis(tree);
    }
    {
        CKeySpy spy;
        CExtHookSpy::Register(&spy);
        keys = FillMillis(tree);
    }
    printf("tree fill, %d items (median of 5): no spy %.0f ms, spy of every hook %.0f ms, keyboard spy %.0f ms\n",
           kItems, none, all, keys);
    host.DestroyWindow();
    return 0;
}
