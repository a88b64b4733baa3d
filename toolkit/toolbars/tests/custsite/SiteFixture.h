// Fixture of the customization-site tests: a frame built like the
// application's (profile loaded from its menu, tool bar from RT_TOOLBAR,
// docking, the "Default" menu variant with its accelerators, customization
// enabled with 0x6F and the categories rebuilt). The frame records the
// commands it receives; its customize form is a plain modeless window.
#pragma once

#include <afxext.h>
#include <afxpriv.h>
#include <gtest/gtest.h>

#include <vector>

#include "../../../bars/tests/FrameTeardown.h"
#include "../../../../platform/win/tests/test_util.h"
#include "ExtBarButton.h"
#include "ExtCmdManager.h"
#include "ExtCustomizeCmdTreeNode.h"
#include "ExtCustomizeSite.h"
#include "ExtToolControlBar.h"
#include "ToolkitLifetime.h"
#include "custsite_ids.h"

class CSiteFrame : public CFrameWnd, public CExtCustomizeSite
{
public:
    std::vector<UINT> m_commands;
    bool m_bKeepOwnTable = false;
    bool m_bConfirmReset = true;
    int m_nFormsMade = 0;
    HWND m_hWndForm = NULL;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const UINT id = LOWORD(wParam);
        if ((id >= ID_S_OPEN && id <= ID_S_NOTEXT) || id == ID_S_PRINT || id == ID_S_EXIT)
        {
            m_commands.push_back(id);
            return TRUE;
        }
        return CFrameWnd::OnCommand(wParam, lParam);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == g_nMsgAssignAccelTable && message != 0)
            return m_bKeepOwnTable ? 1 : 0;
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    bool m_bRealForm = false; // the toolkit's customize form instead of the plain window
    HWND CreateCustomizeForm() override
    {
        if (m_bRealForm)
            return m_hWndForm = CExtCustomizeSite::CreateCustomizeForm();
        m_nFormsMade++;
        m_hWndForm = ::CreateWindowEx(0, _T("STATIC"), _T("form"), WS_POPUP | WS_VISIBLE, 600, 100, 200, 150, m_hWnd,
                                      NULL, NULL, NULL);
        return m_hWndForm;
    }
    bool ConfirmResetToolbar(CExtControlBar*) override { return m_bConfirmReset; }
    // Drags handed to the site; with m_bRecordDrags the modal drag does not run.
    struct Drag
    {
        ICustomizeDropSource* source;
        DWORD_PTR initialNode;
        CExtCustomizeCmdTreeNode* node;
        CRect start;
        bool dropStateClear; // no earlier drop, target or position left on the source bar
    };
    bool m_bRecordDrags = false;
    std::vector<Drag> m_drags;
    bool DoDragCommand(ICustomizeDropSource* source, DWORD_PTR initialNode, CExtCustomizeCmdTreeNode* node,
                       const RECT* startRect) override
    {
        if (!m_bRecordDrags)
            return CExtCustomizeSite::DoDragCommand(source, initialNode, node, startRect);
        CExtToolControlBar* bar = dynamic_cast<CExtToolControlBar*>(source);
        const bool clear = bar != nullptr && (bar->m_nCustomizeFlags & 0x01) == 0 &&
                           bar->m_pDropTargetButton == nullptr && bar->m_nDropPos == 0;
        m_drags.push_back({source, initialNode, node, startRect != NULL ? CRect(*startRect) : CRect(), clear});
        return false;
    }
    // The button context menu: "Begin a Group" chosen every time.
    int m_nContextMenus = 0;
    bool m_bRealContextMenu = false; // the toolkit's context menu instead
    bool ButtonContextMenu(CExtBarButton* button, CPoint point, CWnd* wnd) override
    {
        if (m_bRealContextMenu)
            return CExtCustomizeSite::ButtonContextMenu(button, point, wnd);
        m_nContextMenus++;
        EXPECT_EQ(button->GetCmdNode(), GetAuxObject());
        button->GetCmdNode()->ModifyFlags(button->GetCmdNode()->GetFlags() & 0x10 ? 0 : 0x10,
                                          button->GetCmdNode()->GetFlags() & 0x10);
        return true;
    }
    // With m_bRecordGroupToggles the toolkit's menu records whether it may
    // toggle a group mark and is cancelled.
    bool m_bRecordGroupToggles = false;
    std::vector<bool> m_groupToggles;
    bool ButtonContextMenu(CExtCustomizeCmdTreeNode* initial, CExtCustomizeCmdTreeNode* node, CExtCmdItem* cmd,
                           bool* deleteRequested, bool allowGroup, CObject* owner) override
    {
        if (!m_bRecordGroupToggles)
            return CExtCustomizeSite::ButtonContextMenu(initial, node, cmd, deleteRequested, allowGroup, owner);
        m_groupToggles.push_back(allowGroup);
        return false;
    }
    // Test access to the site's protected state.
    CExtCustomizeSite::MenuInfoArray_t& Variants() { return m_arrMenuInfo; }
    DWORD& CustomizeFlags() { return m_dwCustomizeFlags; }
};

// Types key, with the modifier held unless it is 0, through the input queue
// (the site's hooks see no posted keys), then lets the windows answer.
inline void SendKeyChord(WORD modifier, WORD key)
{
    INPUT in[4] = {};
    int n = 0;
    auto add = [&](WORD vk, bool up)
    {
        in[n].type = INPUT_KEYBOARD;
        in[n].ki.wVk = vk;
        in[n].ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        n++;
    };
    if (modifier != 0)
        add(modifier, false);
    add(key, false);
    add(key, true);
    if (modifier != 0)
        add(modifier, true);
    ::SendInput(n, in, sizeof(INPUT));
    for (int i = 0; i < 20; i++)
    {
        ::Sleep(10);
        PumpPending();
    }
}

// Moves the cursor by dx and ends the resizer's loop with end (a message
// posted to the capture window).
inline void ResizeBy(int dx, UINT end)
{
    HWND capture = ::GetCapture();
    ASSERT_NE(nullptr, capture);
    POINT pt;
    ::GetCursorPos(&pt);
    ::SetCursorPos(pt.x + dx, pt.y);
    ::PostMessage(capture, WM_MOUSEMOVE, 0, 0);
    ::PostMessage(capture, end, end == WM_KEYDOWN ? VK_SHIFT : 0, 0);
}

struct SiteFixture
{
    CSiteFrame* pFrame = nullptr;
    CWnd* pPane = nullptr;
    CExtToolControlBar* pBar = nullptr;

    static CExtCmdProfile* Profile() { return g_CmdManagerHolder->GetProfile(_T("SiteTests")); }

    // The frame's start-up; enable = false stops before EnableCustomization.
    // Tests with a site of their own set this before Create.
    CSiteFrame* (*pfnMakeFrame)() = nullptr;

    void Create(bool enable = true, int cx = 600)
    {
        ExtToolkitStartUp();
        pFrame = pfnMakeFrame != nullptr ? pfnMakeFrame() : new CSiteFrame;
        ASSERT_TRUE(pFrame->Create(NULL, _T("site"), WS_OVERLAPPEDWINDOW, CRect(20, 20, 20 + cx, 320)));
        pPane = new CWnd;
        ASSERT_TRUE(pPane->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), pFrame, AFX_IDW_PANE_FIRST));
        g_CmdManagerHolder->SetupProfile(_T("SiteTests"), pFrame->m_hWnd);
        ASSERT_TRUE(Profile()->LoadFromMenuResource(IDR_SITE_MENU));
        ASSERT_TRUE(CExtControlBar::FrameEnableDocking(pFrame));
        pBar = new CExtToolControlBar;
        pBar->m_bAutoDelete = TRUE;
        ASSERT_TRUE(pBar->Create(_T("Standard"), pFrame, AFX_IDW_TOOLBAR, 0x50002814));
        ASSERT_TRUE(pBar->LoadToolBar(IDR_SITE_BAR));
        pBar->EnableDocking(CBRS_ALIGN_ANY);
        pFrame->DockControlBar(pBar, AFX_IDW_DOCKBAR_TOP);
        ASSERT_TRUE(pFrame->MenuInfoAdd(pFrame, _T("Default"), IDR_SITE_MENU, true));
        ASSERT_TRUE(pFrame->MenuInfoLoadAccelTable(_T("Default"), IDR_SITE_MENU));
        if (enable)
        {
            ASSERT_TRUE(pFrame->EnableCustomization(pFrame, 0x6F));
            RebuildCategories();
        }
        pFrame->ShowWindow(SW_SHOWNA);
        pFrame->RecalcLayout();
        PumpPending();
    }
    void RebuildCategories()
    {
        pFrame->CategoryRemoveAll();
        pFrame->BuildCommandTreeFromMenu(IDR_SITE_MENU, false);
        pFrame->CategoryRemoveDuplicatesAll();
        pFrame->BuildAllCommandsCategory();
        pFrame->BuildNewMenuCategory();
    }
    // The application's language change.
    void ChangeLanguage()
    {
        RebuildCategories();
        pFrame->MenuInfoRemove(0, -1);
        ASSERT_TRUE(pFrame->MenuInfoAdd(pFrame, _T("Default"), IDR_SITE_MENU, true));
        ASSERT_TRUE(pFrame->MenuInfoLoadAccelTable(_T("Default"), IDR_SITE_MENU));
        pFrame->MenuInfoGetDefault()->ResetAccelTable();
        pFrame->SyncAccelTable(false);
    }
    int ButtonIndex(UINT id) const { return pBar->CommandToIndex(id); }
    void Destroy()
    {
        DestroyFrameAndPane(pFrame, pPane);
        pBar = nullptr;
        PumpPending();
        g_CmdManagerHolder->RemoveProfile(_T("SiteTests"), true);
    }
};

class SiteTest : public testing::Test, public SiteFixture
{
protected:
    void SetUp() override { Create(); }
    void TearDown() override { Destroy(); }
};
