// Fixtures of the control-bar tests: small fixed bars that answer the tool
// bar's questions (natural size, minimum docked size, row record, full-row
// mode for a menu-bar stand-in), a frame with a view pane and a status bar,
// and the shared helpers to pump and read a dock bar's array.
#pragma once

#include <afxext.h>
#include <afxpriv.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../../../platform/win/tests/dock/dock_dump.h"
#include "../../../platform/win/tests/test_util.h"
#include "ExtControlBar.h"
#include "ExtDockBar.h"
#include "ExtMiniDockFrameWnd.h"
#include "FrameTeardown.h"
#include "ToolkitLifetime.h"

// A tool-bar stand-in: a fixed bar of a natural length and thickness that
// may shrink to its minimum length.
class CTestToolBar : public CExtControlBar
{
public:
    CTestToolBar(int nLength = 200, int nThick = 24, int nMinLength = 40)
        : m_nLength(nLength), m_nThick(nThick), m_nMinLength(nMinLength)
    {
        m_dwBarFlags |= kFixedMode;
    }
    BOOL CreateBar(CWnd* pParent, UINT nID, LPCTSTR strName, DWORD dwExtra = 0)
    {
        m_bAutoDelete = TRUE;
        return Create(strName, pParent, nID,
                      WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_GRIPPER | CBRS_SIZE_DYNAMIC | dwExtra);
    }
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override
    {
        if ((nMode & LM_COMMIT) && nLength > 0 && !(nMode & LM_LENGTHY))
            m_nLength = nLength;
        return (nMode & LM_HORZ) ? CSize(m_nLength, m_nThick) : CSize(m_nThick, m_nLength);
    }
    CSize CalcFixedLayout(BOOL, BOOL bHorz) override { return CalcDynamicLayout(-1, bHorz ? LM_HORZ : 0); }
    CSize GetMinDockedSize(bool bHorz) const override
    {
        return bHorz ? CSize(m_nMinLength, m_nThick) : CSize(m_nThick, m_nMinLength);
    }
    OuterRowData* GetOuterRowData() override { return &m_row; }
    bool IsRowThicknessAdjustable() const override { return true; }
    bool IsFullRowMode() const override { return m_bFullRow; }
    bool IsShowContentWhenDragging() const override { return true; } // as tool bars
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisable) override
    {
        m_nUpdates++;
        m_pLastTarget = pTarget;
        CExtControlBar::OnUpdateCmdUI(pTarget, bDisable);
    }

    int m_nLength, m_nThick, m_nMinLength;
    bool m_bFullRow = false;
    OuterRowData m_row;
    int m_nUpdates = 0;
    CFrameWnd* m_pLastTarget = nullptr;
};

// A frame with a view pane, a status bar and docking enabled by the toolkit.
struct BarsFrame
{
    CFrameWnd* pFrame = nullptr;
    CWnd* pPane = nullptr;
    CStatusBar* pStatus = nullptr;

    // pUse: a frame object of a test's own class (deleted with its window).
    void Create(CSize size = CSize(640, 400), bool bStatus = true, CFrameWnd* pUse = nullptr)
    {
        ExtToolkitStartUp();
        pFrame = pUse != nullptr ? pUse : new CFrameWnd;
        ASSERT_TRUE(pFrame->Create(NULL, _T("bars"), WS_OVERLAPPEDWINDOW, CRect(CPoint(40, 40), size)));
        pPane = new CWnd;
        ASSERT_TRUE(pPane->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), pFrame, AFX_IDW_PANE_FIRST));
        if (bStatus)
        {
            pStatus = new CStatusBar;
            pStatus->m_bAutoDelete = TRUE;
            ASSERT_TRUE(pStatus->Create(pFrame));
            static const UINT indicators[] = {ID_SEPARATOR};
            ASSERT_TRUE(pStatus->SetIndicators(indicators, 1));
        }
        ASSERT_TRUE(CExtControlBar::FrameEnableDocking(pFrame));
        pFrame->ShowWindow(SW_SHOWNA);
    }
    // A tool-bar stand-in docked at the top.
    CTestToolBar* AddBar(UINT nID, int nLength, int nMinLength = 40, bool bFullRow = false)
    {
        CTestToolBar* pBar = new CTestToolBar(nLength, 24, nMinLength);
        pBar->m_bFullRow = bFullRow;
        if (!pBar->CreateBar(pFrame, nID, bFullRow ? _T("Menu") : _T("Tools")))
            return nullptr;
        pBar->EnableDocking(CBRS_ALIGN_ANY);
        pFrame->DockControlBar(pBar, AFX_IDW_DOCKBAR_TOP);
        return pBar;
    }
    // A resizable panel (a plain toolkit bar) docked at a side, joining
    // that side's last row.
    CExtControlBar* AddPanel(UINT nID, UINT nSide)
    {
        CExtControlBar* pPanel = new CExtControlBar;
        pPanel->m_bAutoDelete = TRUE;
        if (!pPanel->Create(_T("Panel"), pFrame, nID,
                            WS_CHILD | WS_VISIBLE | CBRS_LEFT | CBRS_GRIPPER | CBRS_SIZE_DYNAMIC))
            return nullptr;
        pPanel->EnableDocking(CBRS_ALIGN_ANY);
        if (!pPanel->DockControlBar(nSide, 0))
            return nullptr;
        return pPanel;
    }
    CExtDockBar* Side(UINT nID) const { return DYNAMIC_DOWNCAST(CExtDockBar, pFrame->GetControlBar(nID)); }
    CExtDockBar* Top() const { return Side(AFX_IDW_DOCKBAR_TOP); }
    void Destroy()
    {
        DestroyFrameAndPane(pFrame, pPane);
        PumpPending();
    }
};
