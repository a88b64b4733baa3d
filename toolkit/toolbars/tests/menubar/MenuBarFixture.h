// Fixture of the menu-bar tests: a frame built like the application's (menu
// bar, then a tool bar, both docked at the top), focused, with keys sent
// through SendInput to the frame itself (it has no view to take the focus).
// It records the commands it receives.
#pragma once

#include <afxext.h>
#include <afxpriv.h>
#include <gtest/gtest.h>

#include <vector>

#include "../../../../platform/win/tests/test_util.h"
#include "ExtCmdManager.h"
#include "ExtMenuControlBar.h"
#include "PopupMenuSite.h"
#include "PopupMenuWnd.h"
#include "ToolkitLifetime.h"
#include "menubar_ids.h"

class CMenuTestFrame : public CFrameWnd
{
public:
    std::vector<UINT> m_commands;
    std::vector<UINT> m_sysCommands;
    int m_nPrepared = 0;                 // system menus announced to the frame
    int m_nLayouts = 0;                  // RecalcLayout calls
    CWnd* m_pDestroyOnCommand = nullptr; // destroyed by the next command
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const UINT id = LOWORD(wParam);
        if (id >= ID_MB_NEW && id <= ID_MB_ZOOM)
        {
            m_commands.push_back(id);
            if (CWnd* victim = m_pDestroyOnCommand)
            {
                m_pDestroyOnCommand = nullptr;
                victim->DestroyWindow();
            }
            return TRUE;
        }
        return CFrameWnd::OnCommand(wParam, lParam);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SYSCOMMAND)
            m_sysCommands.push_back(UINT(wParam & 0xFFF0));
        if (message == CExtMenuControlBar::g_nMsgPrepareSystemMenu && message != 0)
            m_nPrepared++;
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    void RecalcLayout(BOOL bNotify = TRUE) override
    {
        m_nLayouts++;
        CFrameWnd::RecalcLayout(bNotify);
    }

protected:
    afx_msg void OnAny(UINT) {}
    afx_msg void OnUpdateAny(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
    DECLARE_MESSAGE_MAP()
};

inline const TCHAR* kMenuProfile = _T("MenuBarTests");

inline void SendKey(WORD vk, bool up)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = (WORD)::MapVirtualKey(vk, MAPVK_VK_TO_VSC);
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &in, sizeof(in));
}

// Dispatches what arrives for about ms milliseconds.
inline void PumpFor(DWORD ms)
{
    const DWORD start = ::GetTickCount();
    do
    {
        PumpPending();
        ::Sleep(5);
    } while (::GetTickCount() - start < ms);
}

// Presses and releases each key in turn ("+" joins keys held together is
// left to the caller: a list of downs and ups).
inline void Keys(std::initializer_list<std::pair<WORD, bool>> events, DWORD settle = 120)
{
    for (const auto& e : events)
    {
        SendKey(e.first, e.second);
        PumpFor(30);
    }
    PumpFor(settle);
}
inline void Tap(WORD vk, DWORD settle = 120)
{
    Keys({{vk, false}, {vk, true}}, settle);
}

struct MenuBarFrame
{
    CMenuTestFrame* pFrame = nullptr;
    CExtMenuControlBar* pBar = nullptr;
    CExtToolControlBar* pToolBar = nullptr;

    void Create(UINT menuId = IDR_MAIN_MENU, bool bToolBar = false)
    {
        ExtToolkitStartUp();
        pFrame = new CMenuTestFrame;
        ASSERT_TRUE(pFrame->Create(NULL, _T("menubar"), WS_OVERLAPPEDWINDOW, CRect(40, 40, 640, 400)));
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(menuId));
        ::SetMenu(pFrame->m_hWnd, menu.Detach());
        g_CmdManagerHolder->SetupProfile(kMenuProfile, pFrame->m_hWnd);
        g_CmdManagerHolder->LoadCommandsFromMenuResource(kMenuProfile, menuId);
        ASSERT_TRUE(CExtControlBar::FrameEnableDocking(pFrame));
        if (pBar == nullptr)
            pBar = new CExtMenuControlBar;
        pBar->m_bAutoDelete = TRUE;
        ASSERT_TRUE(pBar->Create(NULL, pFrame, 23366, 0x50002800));
        pBar->EnableDocking(CBRS_ALIGN_TOP);
        pFrame->DockControlBar(pBar, AFX_IDW_DOCKBAR_TOP);
        if (bToolBar)
        {
            CExtCmdItem* zoom = g_CmdManagerHolder->AllocCommand(kMenuProfile, ID_MB_ZOOM);
            ASSERT_NE(nullptr, zoom);
            zoom->m_sToolbarText = _T("&Zoom");
            pToolBar = new CExtToolControlBar;
            pToolBar->m_bAutoDelete = TRUE;
            ASSERT_TRUE(pToolBar->Create(NULL, pFrame, AFX_IDW_TOOLBAR, 0x50002814));
            const UINT ids[] = {ID_MB_ZOOM};
            ASSERT_TRUE(pToolBar->SetButtonsFromArray(ids, 1));
            pToolBar->EnableDocking(CBRS_ALIGN_TOP);
            pFrame->DockControlBar(pToolBar, AFX_IDW_DOCKBAR_TOP);
        }
        pFrame->ShowWindow(SW_SHOW);
        pFrame->RecalcLayout();
        Focus();
    }
    void Focus()
    {
        // A pointer left over a button would move an open menu there.
        ::SetCursorPos(1000, 900);
        ::SetForegroundWindow(pFrame->m_hWnd);
        ::SetActiveWindow(pFrame->m_hWnd);
        ::SetFocus(pFrame->m_hWnd);
        PumpFor(100);
    }
    void Destroy()
    {
        CExtPopupMenuWnd::CancelMenuTracking();
        PumpPending();
        if (pFrame != nullptr && pFrame->m_hWnd != NULL)
            pFrame->DestroyWindow();
        pFrame = nullptr;
        pBar = nullptr;
        pToolBar = nullptr;
        PumpPending();
        g_CmdManagerHolder->RemoveProfile(kMenuProfile, true);
        CExtMenuControlBar::g_bAltReleaseSuppressed = false;
        CExtMenuControlBar::g_bKeypadCodePending = false;
    }
    // The open top-level popup menu, or null.
    static CExtPopupMenuWnd* TopMenu()
    {
        return CExtPopupMenuWnd::IsMenuTracking() ? g_PopupMenuSite.GetTopMenu() : nullptr;
    }
    // The screen rectangle of a button.
    CRect ScreenRect(int i) const
    {
        CRect rc = pBar->GetButtonPtr(i)->Rect();
        pBar->ClientToScreen(&rc);
        return rc;
    }
    bool Pressed(int i) const { return (pBar->GetButtonStyle(i) & CExtBarButton::kStylePressed) != 0; }
};

class MenuBarTest : public ::testing::Test, public MenuBarFrame
{
protected:
    void TearDown() override { Destroy(); }
};
