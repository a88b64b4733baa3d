// The MDI frame of the menu-bar button tests: the class library's MDI pair
// with a menu bar docked on one side; children are made, maximised and
// restored through the MDI client.
#pragma once

#include "ExtBarMdiButtons.h"
#include "ExtMenuControlBar.h"
#include "PeripheryFixture.h"

// A frame of the class library's MDI pair with a menu bar docked on top.
struct MdiMenuFrame
{
    CMDIFrameWnd* frame = nullptr;
    CExtMenuControlBar* bar = nullptr;
    MdiMenuFrame(UINT dockBar = AFX_IDW_DOCKBAR_TOP)
    {
        ExtToolkitStartUp();
        frame = new CMDIFrameWnd;
        EXPECT_TRUE(frame->Create(NULL, _T("mdi"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 700, 460)));
        g_CmdManagerHolder->SetupProfile(PeripheryFrame::kProfile, frame->m_hWnd);
        EXPECT_TRUE(CExtControlBar::FrameEnableDocking(frame));
        bar = new CExtMenuControlBar;
        bar->m_bAutoDelete = TRUE;
        EXPECT_TRUE(bar->Create(NULL, frame, 23366, 0x50002800));
        bar->EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(bar, dockBar);
        frame->RecalcLayout();
        PumpPending();
    }
    ~MdiMenuFrame()
    {
        frame->DestroyWindow();
        PumpPending();
        g_CmdManagerHolder->RemoveProfile(PeripheryFrame::kProfile, true);
    }
    CMDIChildWnd* NewChild(DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, DWORD exStyle = 0)
    {
        CMDIChildWnd* child = new CMDIChildWnd;
        EXPECT_TRUE(child->Create(NULL, _T("doc"), style, CRect(0, 0, 200, 150), frame));
        if (exStyle != 0)
            child->ModifyStyleEx(0, exStyle);
        child->MDIActivate();
        PumpPending();
        return child;
    }
    CExtBarMdiDocButton* Doc() const
    {
        CExtBarMdiDocButton* b = DYNAMIC_DOWNCAST(CExtBarMdiDocButton, bar->GetButtonPtr(0));
        return b != nullptr && !b->IsKindOf(RUNTIME_CLASS(CExtBarMdiRightButton)) ? b : nullptr;
    }
    CExtBarMdiRightButton* Right() const
    {
        for (int i = 0; i < bar->GetButtonsCount(); ++i)
            if (CExtBarMdiRightButton* b = DYNAMIC_DOWNCAST(CExtBarMdiRightButton, bar->GetButtonPtr(i)))
                return b;
        return nullptr;
    }
    void Maximize(CMDIChildWnd* child)
    {
        ::SendMessage(frame->m_hWndMDIClient, WM_MDIMAXIMIZE, (WPARAM)child->m_hWnd, 0);
    }
    void Restore(CMDIChildWnd* child)
    {
        ::SendMessage(frame->m_hWndMDIClient, WM_MDIRESTORE, (WPARAM)child->m_hWnd, 0);
    }
    void Sync()
    {
        bar->SyncMdiButtons(false);
        PumpPending();
    }
};
