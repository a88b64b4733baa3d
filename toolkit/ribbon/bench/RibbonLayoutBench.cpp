// Ribbon layout on 10 tab pages of 8 groups with 6 buttons each: the width
// swept from wide to narrow and back, with and without the width cache.
// Prints layouts per second.
#include <afxwin.h>

#include <cstdio>
#include <memory>

#include "ExtRibbonNode.h"
#include "ExtRibbonPage.h"
#include "ToolkitLifetime.h"

namespace
{
class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp(_T("ZvRibbonLayoutBench")) {}
};
CBenchApp theApp;

double Now()
{
    LARGE_INTEGER f, c;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&c);
    return (double)c.QuadPart * 1000.0 / (double)f.QuadPart;
}

CExtRibbonNode* BuildTree()
{
    CExtRibbonNode* root = new CExtRibbonNode;
    CExtRibbonNodeTabPageCollection* pages = new CExtRibbonNodeTabPageCollection;
    root->InsertNode(NULL, pages);
    UINT id = 1000;
    for (int p = 0; p < 10; p++)
    {
        CString text;
        text.Format(_T("Page %d"), p);
        CExtRibbonNodeTabPage* page = new CExtRibbonNodeTabPage(0, NULL, text);
        pages->InsertNode(NULL, page);
        for (int g = 0; g < 8; g++)
        {
            text.Format(_T("Group %d"), g);
            CExtRibbonNodeGroup* group = new CExtRibbonNodeGroup(0, NULL, 0, text);
            group->SetCollapseLevel(g % 4);
            page->InsertNode(NULL, group);
            for (int b = 0; b < 6; b++, id++)
            {
                text.Format(_T("Command %u"), id);
                group->InsertNode(NULL, new CExtRibbonNode(id, id, NULL, 0, text, text));
            }
        }
    }
    pages->SetSelectedPage(0);
    return root;
}

// Layouts per second over sweeps from 1600 down to 200 pixels and back.
double Sweep(CExtRibbonPage& page, CDC& dc, bool cache)
{
    page.EnableLayoutCache(cache);
    int layouts = 0;
    const double t0 = Now();
    for (int round = 0; round < 5; round++)
    {
        for (int w = 1600; w >= 200; w -= 8, layouts++)
            page.LayoutInClient(dc, CRect(0, 0, w, 120));
        for (int w = 200; w <= 1600; w += 8, layouts++)
            page.LayoutInClient(dc, CRect(0, 0, w, 120));
    }
    return layouts * 1000.0 / (Now() - t0);
}
} // namespace

int main()
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    ExtToolkitStartUp();
    {
        std::unique_ptr<CExtRibbonNode> root(BuildTree());
        CExtRibbonPage page;
        page.SetButtons(root.get());
        CClientDC dc(CWnd::GetDesktopWindow());
        std::printf("groups on the page: %d\n", page.GetGroupButtonCount());
        std::printf("with the width cache: %.0f layouts/s\n", Sweep(page, dc, true));
        std::printf("without the width cache: %.0f layouts/s\n", Sweep(page, dc, false));
    }
    return 0;
}
