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
#include "ribbon/ExtRibbonGallery.h"
#include "ribbon/ExtRibbonPage.h"
#include "RibbonBarHost.h"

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
        m_pFrame = MakeFrame();
        ASSERT_TRUE(m_pFrame->Create(NULL, _T("ribbon"), WS_OVERLAPPEDWINDOW, CRect(40, 40, 840, 440)));
        ASSERT_TRUE(DockRibbonBar(m_pFrame, kProfile, m_pBar, MakeBar()));
    }
    // The frame and the bar a test works with; plain ones by default.
    virtual CFrameWnd* MakeFrame() { return new CFrameWnd; }
    virtual CExtRibbonBar* MakeBar() { return nullptr; }
    void TearDown() override
    {
        if (m_pFrame != nullptr && m_pFrame->m_hWnd != NULL)
            m_pFrame->DestroyWindow();
        PumpPending();
        g_CmdManagerHolder->RemoveProfile(kProfile, true);
    }
    CExtCustomizeCmdTreeNode* GroupNode(int i) { return m_pBar->GetGroupButton(i)->GetCmdNode(); }
};
