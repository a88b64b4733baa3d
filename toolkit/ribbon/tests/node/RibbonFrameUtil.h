// The window frame of the ribbon tests: a frame window with a command
// profile of the fixture tree's commands and a ribbon bar docked on top,
// the galleries the tests add to the tree, and the frame's teardown.
#pragma once

#include <afxext.h>
#include <gtest/gtest.h>

#include <initializer_list>

#include "../../../../platform/win/tests/test_util.h"
#include "ExtCmdManager.h"
#include "menus/PopupMenuWnd.h"
#include "ribbon/ExtRibbonNode.h"
#include "ribbon/ExtRibbonPage.h"
#include "RibbonTestUtil.h"

// Commands of the profile named "Command <id>" on the tool bar and, when
// asked, in menus too. Wrap in ASSERT_NO_FATAL_FAILURE.
inline void AllocRibbonCommands(LPCTSTR profile, std::initializer_list<UINT> ids, bool menuText = true)
{
    for (UINT id : ids)
    {
        CExtCmdItem* item = g_CmdManagerHolder->AllocCommand(profile, id);
        ASSERT_NE(nullptr, item);
        item->m_sToolbarText.Format(_T("Command %u"), id);
        if (menuText)
            item->m_sMenuText = item->m_sToolbarText;
    }
}

// Docks the bar, which then deletes itself with its window, on top of the
// frame. Wrap in ASSERT_NO_FATAL_FAILURE.
inline void DockRibbonBarOnTop(CFrameWnd* frame, CExtRibbonBar* bar)
{
    ASSERT_TRUE(CExtControlBar::FrameEnableDocking(frame));
    bar->m_bAutoDelete = TRUE;
    ASSERT_TRUE(bar->Create(NULL, frame, AFX_IDW_TOOLBAR, 0x50002814));
    bar->EnableDocking(CBRS_ALIGN_TOP);
    frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
}

// Creates the frame and its profile and docks the bar. Wrap in
// ASSERT_NO_FATAL_FAILURE.
inline void DockRibbonInFrame(CFrameWnd* frame, CExtRibbonBar* bar, LPCTSTR profile, const CRect& rect)
{
    ASSERT_TRUE(frame->Create(NULL, _T("ribbon"), WS_OVERLAPPEDWINDOW, rect));
    g_CmdManagerHolder->SetupProfile(profile, frame->m_hWnd);
    ASSERT_NO_FATAL_FAILURE(AllocRibbonCommands(profile, {101u, 102u, 201u, 301u, 401u}, false));
    ASSERT_NO_FATAL_FAILURE(DockRibbonBarOnTop(frame, bar));
}

// Shows the frame, in front when asked, with the bar's buttons made from
// the tree and laid out. Wrap in ASSERT_NO_FATAL_FAILURE.
inline void ShowRibbonTree(CFrameWnd* frame, CExtRibbonBar* bar, CExtRibbonNode* root, bool inFront)
{
    if (!inFront)
        frame->ShowWindow(SW_SHOWNA);
    ASSERT_TRUE(bar->SetButtons(root));
    if (inFront)
    {
        frame->ShowWindow(SW_SHOWNORMAL);
        frame->SetForegroundWindow();
    }
    frame->RecalcLayout();
    bar->RecalcButtonPositions();
}

// A gallery shown as a 120-pixel strip while the group has room, else as a
// large button.
inline CExtRibbonNodeGallery* NewStripGallery(UINT id, LPCTSTR text)
{
    CExtRibbonNodeGallery* gallery = new CExtRibbonNodeGallery(id, NULL, 0, text);
    CArray<DWORD, DWORD> rules;
    rules.Add(CExtRibbonNode::MakeRule(10, 120));
    rules.Add(CExtRibbonNode::MakeRule(0, 120));
    gallery->SetSizeRules(rules);
    return gallery;
}

// Ends the menus, destroys the frame with its bar and removes the profile;
// settle() runs after each step that leaves messages behind.
template <typename Settle> void CloseRibbonFrame(CFrameWnd* frame, LPCTSTR profile, Settle settle)
{
    CExtPopupMenuWnd::CancelMenuTracking();
    settle();
    if (frame != nullptr && frame->m_hWnd != NULL)
        frame->DestroyWindow();
    settle();
    g_CmdManagerHolder->RemoveProfile(profile, true);
}

// A ribbon test's frame, its bar and the tree the bar shows.
template <class Frame, class Bar> class RibbonFrameTest : public ::testing::Test
{
protected:
    Frame* m_pFrame = nullptr;
    Bar* m_pBar = nullptr;
    RibbonFixtureTree m_tree;
};
