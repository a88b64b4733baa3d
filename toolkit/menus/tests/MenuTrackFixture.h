// The receiver frame and fixture of the menu tracking tests: a frame that
// records the menu messages it gets, and a profile of commands 1001..1009.
#pragma once

#include <afxwin.h>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <vector>

#include "ExtCmdManager.h"
#include "MenusTestUtil.h"
#include "PopupMenuSite.h"
#include "PopupSeams.h"
#include "SoundPlayer.h"
#include "toolbars/ExtCustomizeCmdTreeNode.h"
#include "toolbars/ExtCustomizeSite.h"

namespace
{

typedef CExtPopupMenuWnd::MENUITEMDATA Item;
const TCHAR kProfile[] = _T("MenuTrackTests");

struct Recorded
{
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    DWORD prepareFlags;
    bool menusGone; // no menu window existed when it arrived
};

bool AnyMenuWindow()
{
    for (POSITION pos = CExtPopupMenuWnd::g_listAllMenus->GetHeadPosition(); pos != NULL;)
    {
        CExtPopupMenuWnd* menu = CExtPopupMenuWnd::g_listAllMenus->GetNext(pos);
        if (menu->GetSafeHwnd() != NULL && ::IsWindow(menu->GetSafeHwnd()))
            return true;
    }
    return false;
}

// A frame that records the menu messages it gets and lets a test react.
class ReceiverFrame : public CFrameWnd
{
public:
    std::vector<Recorded> log;
    std::vector<UINT> prompts; // status prompts by command id
    std::function<void(UINT, WPARAM, LPARAM)> react;

    int Count(UINT msg) const
    {
        int n = 0;
        for (const Recorded& r : log)
            n += r.msg == msg;
        return n;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        const bool menuMessage =
            message == CExtPopupMenuWnd::g_nMsgPrepareMenu || message == CExtPopupMenuWnd::g_nMsgPrepareOneMenuLevel ||
            message == CExtPopupMenuWnd::g_nMsgNotifyMenuClosed || message == CExtPopupMenuWnd::g_nMsgPopupDrawItem ||
            message == WM_COMMAND || message == CExtPopupMenuWnd::g_nMsgCreateInplaceEdit ||
            message == CExtPopupMenuWnd::g_nMsgRibbonFileMenuButtonQuery ||
            message == CExtPopupMenuWnd::g_nMsgNotifyMenuExpanded ||
            message == CExtPopupMenuWnd::g_nMsgRibbonFileMenuButtonInvocation;
        if (message == CExtCustomizeSite::g_nMsgQueryCustomizeSite && m_pSite != NULL)
        {
            *(CExtCustomizeSite**)wParam = m_pSite;
            return 1;
        }
        if (message == WM_SETMESSAGESTRING && lParam == 0)
            prompts.push_back((UINT)wParam);
        if (message == WM_KEYDOWN || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP)
            log.push_back({message, wParam, lParam, 0, !AnyMenuWindow()});
        if ((message == CExtPopupBaseWnd::g_nMsgTranslateMouseClickEvent ||
             message == CExtPopupBaseWnd::g_nMsgTranslateMouseWheelEvent) &&
            !::InSendMessage())
        {
            log.push_back({message, wParam, lParam, 0, false});
            if (m_bTakeMouse)
            {
                BYTE& flags = message == CExtPopupBaseWnd::g_nMsgTranslateMouseWheelEvent
                                  ? ((CExtPopupMenuWnd::TRANSLATE_MOUSE_WHEEL_EVENT_DATA*)wParam)->m_nFlags
                                  : ((CExtPopupMenuWnd::TRANSLATE_MOUSE_EVENT_DATA*)wParam)->m_nFlags;
                flags |= CExtPopupMenuWnd::TRANSLATE_MOUSE_EVENT_DATA::kHandled;
                return 0;
            }
        }
        if (message == CExtPopupBaseWnd::g_nMsgTranslateKeyboardEvent && m_bTakeKeys && !::InSendMessage())
        {
            ((CExtPopupMenuWnd::TRANSLATE_KEYBOARD_EVENT_DATA*)wParam)->m_nFlags |=
                CExtPopupMenuWnd::TRANSLATE_KEYBOARD_EVENT_DATA::kHandled;
            log.push_back({message, wParam, lParam, 0, false});
            return 0;
        }
        if (menuMessage || message == CExtPopupMenuWnd::g_nMsgPopupNext || message == CExtPopupMenuWnd::g_nMsgPopupPrev)
        {
            DWORD flags = 0;
            if (message == CExtPopupMenuWnd::g_nMsgPrepareMenu ||
                message == CExtPopupMenuWnd::g_nMsgPrepareOneMenuLevel)
                flags = ((CExtPopupMenuWnd::PREPARE_MENU_DATA*)wParam)->m_dwFlags;
            log.push_back({message, wParam, lParam, flags, !AnyMenuWindow()});
            const HWND self = m_hWnd;
            if (react)
                react(message, wParam, lParam);
            // The reaction may have destroyed (and deleted) this frame.
            if (!::IsWindow(self))
                return 0;
            if (message == WM_COMMAND)
                return 0;
            if (message == CExtPopupMenuWnd::g_nMsgPopupDrawItem)
                return m_bPaintItems ? 1 : 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }

public:
    CExtCustomizeSite* m_pSite = NULL; // answers the site query when set
    bool m_bPaintItems = false;
    bool m_bTakeKeys = false;
    bool m_bTakeMouse = false;
    afx_msg void OnUpdateDisable(CCmdUI* ui) { ui->Enable(FALSE); }
    afx_msg void OnAny(UINT) {}
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ReceiverFrame, CFrameWnd)
    ON_COMMAND_RANGE(1001, 1099, OnAny)
    ON_UPDATE_COMMAND_UI(1009, OnUpdateDisable)
END_MESSAGE_MAP()

// Every test gets a receiver bound to a profile with commands 1001..1009
// ("Command N", accelerator "Ctrl+N" for 1001), and no animation or fade.
class MenuTrackTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QuickMenus(true);
        m_menusBefore = CExtPopupMenuWnd::g_listAllMenus->GetCount();
        m_frame = new ReceiverFrame;
        ASSERT_TRUE(m_frame->Create(NULL, _T("receiver"), WS_OVERLAPPEDWINDOW, CRect(100, 100, 500, 400)));
        g_CmdManagerHolder->SetupProfile(kProfile, m_frame->m_hWnd);
        for (UINT id = 1001; id <= 1009; ++id)
        {
            CExtCmdItem* cmd = g_CmdManagerHolder->AllocCommand(kProfile, id);
            ASSERT_NE(nullptr, cmd);
            cmd->m_sMenuText.Format(_T("Command &%u"), id - 1000);
            if (id == 1001)
                cmd->m_sAccelText = _T("Ctrl+N");
        }
    }
    void TearDown() override
    {
        CExtPopupMenuWnd::CancelMenuTracking();
        PaintTestPump();
        if (::IsWindow(m_hFrame()))
            m_frame->DestroyWindow();
        g_CmdManagerHolder->RemoveProfile(kProfile, true);
        QuickMenus(false);
        EXPECT_EQ(m_menusBefore, CExtPopupMenuWnd::g_listAllMenus->GetCount());
    }
    HWND m_hFrame() const { return m_frame != NULL ? m_frame->m_hWnd : NULL; }

    // A menu: Command 1, separator, Command 2, submenu "&Sub" { Command 3, Command 4 }.
    CExtPopupMenuWnd* MakeMenu(CExtPopupMenuWnd* menu = new CExtPopupMenuWnd)
    {
        menu->CreatePopupMenu(m_frame->m_hWnd);
        menu->InsertItem(1001);
        menu->InsertItem(0);
        menu->InsertItem(1002);
        menu->InsertItem(Item::kSubmenuID, -1, _T("&Sub"));
        CExtPopupMenuWnd* sub = menu->GetItemPopup(3);
        sub->InsertItem(1003);
        sub->InsertItem(1004);
        return menu;
    }

    // Hides rarely used items, with the given commands rarely used and the
    // basic ones always shown.
    static void Personalise(std::initializer_list<UINT> rarely, std::initializer_list<UINT> basic = {})
    {
        CExtPopupMenuWnd::g_bHideRarelyUsedItems = true;
        for (UINT id : rarely)
        {
            CExtCmdItem* cmd = g_CmdManagerHolder->GetCommand(kProfile, id);
            cmd->SetBasic(false);
            cmd->SetStateFlag(CExtCmdItem::STATE_FORCE_RARELY, true);
        }
        for (UINT id : basic)
            g_CmdManagerHolder->GetCommand(kProfile, id)->SetBasic(true);
    }

public:
    // Pumps until the condition holds or about two seconds passed.
    static bool PumpUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 400 && !done(); ++i)
        {
            PaintTestPump();
            ::Sleep(5);
        }
        return done();
    }
    // A menu takes keys only once its opening has ticked, even without animation.
    static bool PumpUntilAtRest()
    {
        return PumpUntil([] { return g_PopupMenuSite.GetAnimatingMenu() == NULL; });
    }

protected:
    PopupOptionsScope m_options;
    ReceiverFrame* m_frame = NULL;
    INT_PTR m_menusBefore = 0;
};

// A menu test with a receiver frame of its own, of class R: made and shown
// in front with the cursor parked in a corner, destroyed after the menus.
template <class R> class ReceiverMenuTest : public MenuTrackTest
{
protected:
    R* m_receiver = NULL;
    // ready(R&) runs between the frame's creation and its showing.
    void MakeReceiver(
        LPCTSTR title, const std::function<void(R&)>& ready = [](R&) {})
    {
        MenuTrackTest::SetUp();
        ::SetCursorPos(1270, 1010);
        m_receiver = new R;
        ASSERT_TRUE(m_receiver->Create(NULL, title, WS_OVERLAPPEDWINDOW, CRect(100, 100, 500, 400)));
        ready(*m_receiver);
        m_receiver->ShowWindow(SW_SHOW);
        m_receiver->SetForegroundWindow();
        PaintTestPump();
    }
    void TearDown() override
    {
        CExtPopupMenuWnd::CancelMenuTracking();
        PaintTestPump();
        if (::IsWindow(m_receiver->GetSafeHwnd()))
            m_receiver->DestroyWindow();
        ::SetCursorPos(1270, 1010);
        MenuTrackTest::TearDown();
    }
};

} // namespace
