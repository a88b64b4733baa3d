// A ribbon bar docked at the top of a test frame, with the commands of the
// fixture tree in a profile of that frame.
#pragma once

#include <afxext.h>
#include <afxpriv.h>
#include <gtest/gtest.h>

#include "../../../../platform/win/tests/test_util.h"
#include "ExtCmdManager.h"
#include "ribbon/ExtRibbonPage.h"

// made, when given, is the bar object to dock (a test's subclass).
inline ::testing::AssertionResult DockRibbonBar(CFrameWnd* frame, LPCTSTR profile, CExtRibbonBar*& bar,
                                                CExtRibbonBar* made = nullptr)
{
    g_CmdManagerHolder->SetupProfile(profile, frame->m_hWnd);
    for (UINT id : {101u, 102u, 201u, 301u, 401u})
    {
        CExtCmdItem* item = g_CmdManagerHolder->AllocCommand(profile, id);
        if (item == NULL)
            return ::testing::AssertionFailure() << "no command " << id;
        item->m_sToolbarText.Format(_T("Command %u"), id);
    }
    if (!CExtControlBar::FrameEnableDocking(frame))
        return ::testing::AssertionFailure() << "no docking";
    bar = made != nullptr ? made : new CExtRibbonBar;
    bar->m_bAutoDelete = TRUE;
    if (!bar->Create(NULL, frame, AFX_IDW_TOOLBAR, 0x50002814))
        return ::testing::AssertionFailure() << "no bar";
    bar->EnableDocking(CBRS_ALIGN_TOP);
    frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
    frame->ShowWindow(SW_SHOWNA);
    PumpPending();
    return ::testing::AssertionSuccess();
}
