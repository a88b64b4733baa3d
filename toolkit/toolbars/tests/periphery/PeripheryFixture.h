// Fixture of the bar periphery tests: a frame that records the registered
// messages it receives and docks an empty tool bar at the top; tests insert
// their own buttons. The bar's customize mode is a switch of the test.
#pragma once

#include <afxext.h>
#include <afxpriv.h>
#include <gtest/gtest.h>

#include <vector>

#include "../../../bars/tests/FrameTeardown.h"
#include "../../../../platform/win/tests/test_util.h"
#include "../../../paint/tests/PaintTestHarness.h"
#include "ExtCmdManager.h"
#include "ExtToolControlBar.h"
#include "ToolkitLifetime.h"

class CPeripheryFrame : public CFrameWnd
{
public:
    struct Received
    {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Received> m_received;
    std::vector<UINT> m_commands;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= 0xC000 && message <= 0xFFFF)
            m_received.push_back({message, wParam, lParam});
        if (message == WM_COMMAND && LOWORD(wParam) >= 0x9000)
        {
            m_commands.push_back(LOWORD(wParam));
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    // The test commands are always enabled: the bar disables a command without a handler.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (nID >= 0x9000 && nID < 0xA000 && nCode == CN_UPDATE_COMMAND_UI && pExtra != NULL)
        {
            ((CCmdUI*)pExtra)->Enable(TRUE);
            return TRUE;
        }
        return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};

class CPeripheryBar : public CExtToolControlBar
{
public:
    bool m_bCustomize = false;
    bool IsCustomizeMode() override { return m_bCustomize; }
    bool m_bMenuBarLike = false;
    bool IsMenuBarLike() const override { return m_bMenuBarLike; }
};

struct PeripheryFrame
{
    static constexpr LPCTSTR kProfile = _T("PeripheryTests");
    CPeripheryFrame* pFrame = nullptr;
    CWnd* pPane = nullptr;
    CPeripheryBar* pBar = nullptr;

    void Create(int cx = 600)
    {
        ExtToolkitStartUp();
        pFrame = new CPeripheryFrame;
        ASSERT_TRUE(pFrame->Create(NULL, _T("periphery"), WS_OVERLAPPEDWINDOW, CRect(20, 20, 20 + cx + 16, 300)));
        pPane = new CWnd;
        ASSERT_TRUE(pPane->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), pFrame, AFX_IDW_PANE_FIRST));
        g_CmdManagerHolder->SetupProfile(kProfile, pFrame->m_hWnd);
        ASSERT_TRUE(CExtControlBar::FrameEnableDocking(pFrame));
        pBar = new CPeripheryBar;
        pBar->m_bAutoDelete = TRUE;
        ASSERT_TRUE(pBar->Create(NULL, pFrame, AFX_IDW_TOOLBAR, 0x50002814));
        pBar->EnableDocking(CBRS_ALIGN_ANY);
        pFrame->DockControlBar(pBar, AFX_IDW_DOCKBAR_TOP);
        pFrame->ShowWindow(SW_SHOWNA);
        PumpPending();
    }
    // A command of the frame's profile with a tool-bar text.
    void AddCommand(UINT id, LPCTSTR text = _T(""))
    {
        CExtCmdItem* item = g_CmdManagerHolder->AllocCommand(kProfile, id);
        ASSERT_NE(item, nullptr);
        item->m_sToolbarText = item->m_sMenuText = text;
    }
    // Inserts at the end and lays the bar out.
    template <typename T> T* Insert(T* button)
    {
        pBar->InsertSpecButton(-1, button, false);
        Relayout();
        return button;
    }
    void Relayout()
    {
        pFrame->RecalcLayout();
        pBar->Invalidate();
        PumpPending();
    }
    void Destroy()
    {
        DestroyFrameAndPane(pFrame, pPane);
        pBar = nullptr;
        PumpPending();
        g_CmdManagerHolder->RemoveProfile(kProfile, true);
    }
};

class PeripheryTest : public testing::Test
{
protected:
    PeripheryFrame f;
    void SetUp() override { f.Create(); }
    void TearDown() override { f.Destroy(); }
};
