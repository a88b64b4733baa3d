// Fixtures of the docking-layer tests: a fixed-size test bar, the program's
// own frame set-up (two bars docked at the top, a status bar, a pane) and
// a readable form of a dock bar's array.
#pragma once

#include "../test_util.h"
#include "dock_dump.h"
#include "dock_ids.h"

#include <afxext.h>

#include <map>
#include <string>

// A bar with a fixed size in each orientation; counts its objects and its
// idle updates.
class CTestBar : public CControlBar
{
public:
    static inline int s_nLive = 0;
    CTestBar(CSize sizeHorz, CSize sizeVert = CSize(0, 0)) : m_sizeHorz(sizeHorz), m_sizeVert(sizeVert) { s_nLive++; }
    ~CTestBar() override { s_nLive--; }

    BOOL Create(CWnd* pParent, UINT nID, LPCTSTR lpszName, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP)
    {
        m_dwStyle = dwStyle & CBRS_ALL;
        return CWnd::Create(NULL, lpszName, dwStyle & ~CBRS_ALL, CRect(0, 0, 0, 0), pParent, nID);
    }
    CSize CalcFixedLayout(BOOL, BOOL bHorz) override
    {
        m_nLayouts++;
        if (m_pfnOnLayout)
            m_pfnOnLayout();
        return bHorz ? m_sizeHorz : m_sizeVert;
    }
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL) override
    {
        m_nUpdates++;
        m_pLastTarget = pTarget;
    }

    CSize m_sizeHorz, m_sizeVert;
    int m_nLayouts = 0;
    int m_nUpdates = 0;
    CFrameWnd* m_pLastTarget = nullptr;
    std::function<void()> m_pfnOnLayout;
};

// A floating frame class that counts its objects.
class CCountingMiniFrame : public CMiniDockFrameWnd
{
    DECLARE_DYNCREATE(CCountingMiniFrame)
public:
    static inline int s_nLive = 0;
    CCountingMiniFrame() { s_nLive++; }
    ~CCountingMiniFrame() override { s_nLive--; }
};

inline CDockBar* DockBarOf(CFrameWnd* pFrame, UINT nID)
{
    return DYNAMIC_DOWNCAST(CDockBar, pFrame->GetControlBar(nID));
}

// The program's frame: a pane, a full-row "menu bar" and a "tool bar" docked
// at the top in that order, a status bar with a message pane and one
// indicator, docking enabled on every side.
struct AppFrame
{
    CFrameWnd* pFrame = nullptr;
    CWnd* pPane = nullptr;
    CTestBar* pMenuBar = nullptr;
    CTestBar* pToolBar = nullptr;
    CStatusBar* pStatus = nullptr;

    void Create(CFrameWnd* pNewFrame, CSize sizeFrame, CSize sizeToolBar = CSize(100, 30))
    {
        pFrame = pNewFrame;
        ASSERT_TRUE(pFrame->Create(NULL, _T("dock"), WS_OVERLAPPEDWINDOW, CRect(CPoint(20, 20), sizeFrame)));
        pPane = new CWnd;
        ASSERT_TRUE(pPane->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), pFrame, AFX_IDW_PANE_FIRST));
        pMenuBar = new CTestBar(CSize(32767, 20));
        pMenuBar->m_bAutoDelete = TRUE;
        ASSERT_TRUE(pMenuBar->Create(pFrame, 23366, _T("Menu")));
        pToolBar = new CTestBar(sizeToolBar, CSize(sizeToolBar.cy, sizeToolBar.cx));
        pToolBar->m_bAutoDelete = TRUE;
        ASSERT_TRUE(pToolBar->Create(pFrame, AFX_IDW_TOOLBAR, _T("Tools"),
                                     WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC));
        pStatus = new CStatusBar;
        pStatus->m_bAutoDelete = TRUE;
        ASSERT_TRUE(pStatus->Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR));
        static const UINT indicators[] = {ID_SEPARATOR, IDS_LOCATION};
        ASSERT_TRUE(pStatus->SetIndicators(indicators, 2));
        pMenuBar->EnableDocking(CBRS_ALIGN_TOP);
        pToolBar->EnableDocking(CBRS_ALIGN_TOP);
        pFrame->EnableDocking(CBRS_ALIGN_ANY);
        pFrame->m_pFloatingFrameClass = RUNTIME_CLASS(CCountingMiniFrame);
        pFrame->DockControlBar(pMenuBar);
        pFrame->DockControlBar(pToolBar);
        pFrame->RecalcLayout();
    }
    CDockBar* Top() const { return DockBarOf(pFrame, AFX_IDW_DOCKBAR_TOP); }
    void Destroy()
    {
        if (pFrame != nullptr && pFrame->m_hWnd != NULL)
            pFrame->DestroyWindow();
        delete pPane;
        pFrame = nullptr;
        pPane = nullptr;
        PumpPending();
    }
};

// Runs the idle pass of the message loop (command-UI updates, delayed layouts).
inline void RunIdle()
{
    PumpPending();
    AfxGetApp()->OnIdle(0);
    PumpPending();
}
