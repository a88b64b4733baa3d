// Fixtures of the container and tab-group tests: a resizable test panel
// with settable minimum sizes, and a checker that walks every dock bar of a
// frame (containers' inner dock bars included) and reports each broken
// invariant as a line of text.
#pragma once

#include "BarsFixture.h"
#include "ExtDynTabControlBar.h"

#include <climits>
#include <set>
#include <sstream>
#include <string>

class CTestPanel : public CExtControlBar
{
public:
    int m_nMinW = 20, m_nMinH = 20;
    bool m_bTabs = true;
    int GetMinWidth() const override { return m_nMinW; }
    int GetMinHeight() const override { return m_nMinH; }
    bool CanTabWith(CExtControlBar* p) const override { return m_bTabs && CExtControlBar::CanTabWith(p); }

    // The caption-button hooks count the calls and answer m_bTakeHooks.
    int m_nHookCalls = 0;
    bool m_bTakeHooks = false;
    bool Hook()
    {
        ++m_nHookCalls;
        return m_bTakeHooks;
    }
    bool OnNcAreaButtonClick(CExtBarNcAreaButton*, CPoint) override { return Hook(); }
    void OnNcAreaButtonClickDone(CExtBarNcAreaButton*, CPoint) override { Hook(); }
    bool OnQueryNcAreaButtonVisibility(CExtBarNcAreaButton*, bool*) override { return Hook(); }
    bool OnPaintNcAreaButton(CExtBarNcAreaButton*, CDC&) override { return Hook(); }
    bool OnNcAreaButtonHitTest(CExtBarNcAreaButton*, UINT*, CPoint) override { return Hook(); }
    bool OnNcAreaButtonQueryCursor(CExtBarNcAreaButton*, HCURSOR*, CPoint) override { return Hook(); }
    bool OnNcAreaButtonReposition(CExtBarNcAreaButton*, CExtBarNcAreaButton*) override { return Hook(); }
    bool OnNcAreaButtonToolHitTest(CExtBarNcAreaButton*, int*, CPoint, TOOLINFO*) override { return Hook(); }

    // The drag-over activation delay; INT_MIN keeps the bar's default.
    int m_nDragDelay = INT_MIN;
    int GetDragOverActivationDelay(int n) const override
    {
        return m_nDragDelay != INT_MIN ? m_nDragDelay : CExtControlBar::GetDragOverActivationDelay(n);
    }

    // Created in pFrame and docked at nSide (its own row).
    static CTestPanel* Make(CFrameWnd* pFrame, UINT nID, LPCTSTR strName, UINT nSide)
    {
        CTestPanel* p = new CTestPanel;
        p->m_bAutoDelete = TRUE;
        if (!p->Create(strName, pFrame, nID, WS_CHILD | WS_VISIBLE | CBRS_LEFT | CBRS_GRIPPER | CBRS_SIZE_DYNAMIC))
            return nullptr;
        p->EnableDocking(CBRS_ALIGN_ANY);
        p->m_dwBarFlags |= kInPanelsMenu;
        if (!p->DockControlBar(nSide, 0))
            return nullptr;
        return p;
    }
};

inline bool IsInAllBars(CExtControlBar* p)
{
    for (INT_PTR i = 0; i < CExtControlBar::g_AllBars->GetSize(); i++)
        if (CExtControlBar::g_AllBars->GetAt(i) == p)
            return true;
    return false;
}

// Every problem of the frame's dock bars, one per line; empty when sound.
class DockChecker
{
public:
    std::string Check(CFrameWnd* pFrame)
    {
        m_out.str("");
        m_seen.clear();
        for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos != NULL;)
        {
            CObject* p = (CObject*)pFrame->m_listControlBars.GetNext(pos);
            if (p->IsKindOf(RUNTIME_CLASS(CExtDockDynBar)))
                m_out << "an inner dock bar is in the frame's list\n";
            else if (p->IsKindOf(RUNTIME_CLASS(CExtDockBar)))
                Walk((CExtDockBar*)p);
        }
        return m_out.str();
    }

private:
    void Walk(CDockBar* pDock)
    {
        if (!pDock->IsArrayValid())
            m_out << "array of dock bar " << pDock->GetDlgCtrlID() << " is broken\n";
        for (INT_PTR i = 1; i < pDock->m_arrBars.GetSize(); i++)
        {
            void* e = pDock->m_arrBars[i];
            if ((UINT_PTR)e < 0x10000)
                continue;
            CControlBar* pBar = (CControlBar*)e;
            if (!m_seen.insert(pBar).second)
                m_out << "a bar stands in two dock bars\n";
            if (pBar->m_pDockBar != pDock)
                m_out << "a bar's dock bar is not the one holding it\n";
            if (::GetParent(pBar->m_hWnd) != pDock->m_hWnd)
                m_out << "a bar's window is not a child of its dock bar\n";
            CExtControlBar* pExt = DYNAMIC_DOWNCAST(CExtControlBar, pBar);
            if (pExt != nullptr && !IsInAllBars(pExt))
                m_out << "a docked bar is missing from the bar list\n";
            CExtDynControlBar* pC = DYNAMIC_DOWNCAST(CExtDynControlBar, pBar);
            if (pC == nullptr)
                continue;
            CExtDockDynBar* pInner = pC->GetInnerDockBar();
            if (pInner == nullptr || ::GetParent(pInner->m_hWnd) != pC->m_hWnd)
            {
                m_out << "a container lost its inner dock bar\n";
                continue;
            }
            ExtControlBarArray_t arr;
            pC->GetInnerBars(arr);
            if (arr.GetSize() < 2)
                m_out << "a container holds " << arr.GetSize() << " bars\n";
            Walk(pInner);
        }
    }
    std::ostringstream m_out;
    std::set<CControlBar*> m_seen;
};

// The thread's visible top-level windows and hidden ones of the toolkit's classes.
inline int CountThreadWindows()
{
    int n = 0;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM l) -> BOOL
        {
            TCHAR cls[64] = {};
            ::GetClassName(h, cls, 64);
            if (::IsWindowVisible(h) || _tcsncmp(cls, _T("Calvadi"), 7) == 0)
                ++*(int*)l;
            return TRUE;
        },
        (LPARAM)&n);
    return n;
}

// A test over one frame with panels: its layout pass and the checker.
class PanelFrameTest : public testing::Test
{
public:
    void Relayout()
    {
        f.pFrame->RecalcLayout();
        PumpPending();
    }
    std::string Problems() { return DockChecker().Check(f.pFrame); }

    BarsFrame f;
};
