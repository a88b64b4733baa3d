// Ribbon layout on 10 tab pages of 8 groups with 6 buttons each, in a bar
// docked in a shown frame: the width swept from wide to narrow and back,
// with and without the width cache. Prints layouts per second and how many
// times the groups were measured per layout.
#include <afxext.h>
#include <afxwin.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "ExtCmdManager.h"
#include "ExtRibbonButtons.h"
#include "ExtRibbonNode.h"
#include "ExtRibbonPage.h"
#include "ToolkitLifetime.h"
#include "paint/bench/BenchApp.h"

// A button measured from its text in the DC, as the theme would: large with
// the text below a 32-pixel icon, medium beside a 16-pixel one, small the
// icon alone.
class CBenchButton : public CExtRibbonButton
{
    DECLARE_DYNCREATE(CBenchButton)
public:
    CSize MeasureRibbonButton(CDC& dc, int mode) override
    {
        if (mode < 0)
            mode = GetRibbonSizeMode();
        if (mode == CExtRibbonNode::modeSmall)
            return CSize(22, 22);
        const CSize text = dc.GetTextExtent(CExtBarButton::GetText());
        return mode == CExtRibbonNode::modeLarge ? CSize(std::max<int>(42, text.cx + 8), 66) : CSize(text.cx + 28, 22);
    }
};
IMPLEMENT_DYNCREATE(CBenchButton, CExtRibbonButton)

class CBenchNode : public CExtRibbonNode
{
public:
    using CExtRibbonNode::CExtRibbonNode;
    CRuntimeClass* GetButtonRuntimeClass() override { return RUNTIME_CLASS(CBenchButton); }
};

namespace
{
CBenchApp theApp(_T("ZvRibbonLayoutBench"));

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
                group->InsertNode(NULL, new CBenchNode(id, id, NULL, 0, text, text));
            }
        }
    }
    pages->SetSelectedPage(0);
    return root;
}

class CCountingBar : public CExtRibbonBar
{
public:
    CSize MeasureGroups(CDC& dc, int x, int y, int* count) override
    {
        m_measures++;
        return CExtRibbonBar::MeasureGroups(dc, x, y, count);
    }
    long m_measures = 0;
};

// Layouts per second over sweeps from 1600 down to 200 pixels and back.
double Sweep(CCountingBar& page, CDC& dc, bool cache)
{
    page.EnableLayoutCache(cache);
    page.m_measures = 0;
    int layouts = 0;
    const double t0 = Now();
    for (int round = 0; round < 5; round++)
    {
        for (int w = 1600; w >= 200; w -= 8, layouts++)
            page.LayoutInClient(dc, CRect(0, 0, w, 120));
        for (int w = 200; w <= 1600; w += 8, layouts++)
            page.LayoutInClient(dc, CRect(0, 0, w, 120));
    }
    const double rate = layouts * 1000.0 / (Now() - t0);
    std::printf("%s the width cache: %.0f layouts/s, %.1f group measurements per layout\n", cache ? "with" : "without",
                rate, (double)page.m_measures / layouts);
    return rate;
}
} // namespace

int main()
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    ExtToolkitStartUp();
    {
        std::unique_ptr<CExtRibbonNode> root(BuildTree());
        CFrameWnd* frame = new CFrameWnd;
        frame->Create(NULL, _T("ribbon"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 1700, 300));
        CExtControlBar::FrameEnableDocking(frame);
        // The commands have texts, so that the buttons measure as they would.
        g_CmdManagerHolder->SetupProfile(_T("RibbonBench"), frame->m_hWnd);
        for (UINT id = 1000; id < 1000 + 10 * 8 * 6; id++)
            if (CExtCmdItem* item = g_CmdManagerHolder->AllocCommand(_T("RibbonBench"), id))
                item->m_sToolbarText.Format(_T("Command %u"), id);
        CCountingBar* bar = new CCountingBar;
        bar->m_bAutoDelete = TRUE;
        bar->Create(NULL, frame, AFX_IDW_TOOLBAR, 0x50002814);
        bar->EnableDocking(CBRS_ALIGN_TOP);
        frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
        frame->ShowWindow(SW_SHOWNA);
        bar->SetButtons(root.get());
        {
            CClientDC dc(bar);
            std::printf("groups on the page: %d, tab pages: %d\n", bar->GetGroupButtonCount(),
                        bar->GetTabPageButtonCount());
            Sweep(*bar, dc, true);
            Sweep(*bar, dc, false);
        }
        bar->SetButtons(NULL);
        frame->DestroyWindow();
        g_CmdManagerHolder->RemoveProfile(_T("RibbonBench"), true);
    }
    return 0;
}
