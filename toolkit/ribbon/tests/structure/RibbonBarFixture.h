// A ribbon bar docked in a shown frame, with commands 101-401 in the frame's
// profile and the fixture node tree.
#pragma once

#include <afxext.h>
#include <afxpriv.h>
#include <gtest/gtest.h>

#include <memory>

#include "../../../../platform/win/tests/test_util.h"
#include "../node/RibbonTestUtil.h"
#include "ExtCmdManager.h"
#include "ToolkitLifetime.h"
#include "ribbon/ExtRibbonButtons.h"
#include "ribbon/ExtRibbonPage.h"

inline const LPCTSTR kProfile = _T("RibbonStructure");

class RibbonStructureTest : public ::testing::Test
{
protected:
    CFrameWnd* m_pFrame = nullptr;
    CExtRibbonBar* m_pBar = nullptr;
    RibbonFixtureTree m_tree;

    void SetUp() override
    {
        ExtToolkitStartUp();
        m_pFrame = new CFrameWnd;
        ASSERT_TRUE(m_pFrame->Create(NULL, _T("ribbon"), WS_OVERLAPPEDWINDOW, CRect(40, 40, 840, 440)));
        g_CmdManagerHolder->SetupProfile(kProfile, m_pFrame->m_hWnd);
        for (UINT id : {101u, 102u, 201u, 301u, 401u})
        {
            CExtCmdItem* item = g_CmdManagerHolder->AllocCommand(kProfile, id);
            ASSERT_NE(nullptr, item);
            item->m_sToolbarText.Format(_T("Command %u"), id);
        }
        ASSERT_TRUE(CExtControlBar::FrameEnableDocking(m_pFrame));
        m_pBar = new CExtRibbonBar;
        m_pBar->m_bAutoDelete = TRUE;
        ASSERT_TRUE(m_pBar->Create(NULL, m_pFrame, AFX_IDW_TOOLBAR, 0x50002814));
        m_pBar->EnableDocking(CBRS_ALIGN_TOP);
        m_pFrame->DockControlBar(m_pBar, AFX_IDW_DOCKBAR_TOP);
        m_pFrame->ShowWindow(SW_SHOWNA);
        PumpPending();
    }
    void TearDown() override
    {
        if (m_pFrame != nullptr && m_pFrame->m_hWnd != NULL)
            m_pFrame->DestroyWindow();
        PumpPending();
        g_CmdManagerHolder->RemoveProfile(kProfile, true);
    }
    CExtCustomizeCmdTreeNode* GroupNode(int i) { return m_pBar->GetGroupButton(i)->GetCmdNode(); }
};
