// The window frame of the ribbon tests: a frame window with a command
// profile of the fixture tree's commands and a ribbon bar docked on top.
#pragma once

#include <afxext.h>
#include <gtest/gtest.h>

#include "ExtCmdManager.h"
#include "ribbon/ExtRibbonPage.h"

// Creates the frame and its profile and docks the bar, which then deletes
// itself with its window. Wrap in ASSERT_NO_FATAL_FAILURE.
inline void DockRibbonInFrame(CFrameWnd* frame, CExtRibbonBar* bar, LPCTSTR profile, const CRect& rect)
{
    ASSERT_TRUE(frame->Create(NULL, _T("ribbon"), WS_OVERLAPPEDWINDOW, rect));
    g_CmdManagerHolder->SetupProfile(profile, frame->m_hWnd);
    for (UINT id : {101u, 102u, 201u, 301u, 401u})
    {
        CExtCmdItem* item = g_CmdManagerHolder->AllocCommand(profile, id);
        ASSERT_NE(nullptr, item);
        item->m_sToolbarText.Format(_T("Command %u"), id);
    }
    ASSERT_TRUE(CExtControlBar::FrameEnableDocking(frame));
    bar->m_bAutoDelete = TRUE;
    ASSERT_TRUE(bar->Create(NULL, frame, AFX_IDW_TOOLBAR, 0x50002814));
    bar->EnableDocking(CBRS_ALIGN_TOP);
    frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
}
