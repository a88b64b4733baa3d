// The container strip's right-click menu: who owns it, the frame's two
// notifications, the tab it selects first, and the command it sends.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <vector>

#include "ExtControlBar.h"
#include "ExtTabPageContainerWnd.h"
#include "PopupMenuWnd.h"
#include "ToolkitLifetime.h"

namespace
{
// Dispatches what is already queued, including messages the handlers post meanwhile, and returns
// once the queue is empty rather than waiting for more.
void PumpAll()
{
    MSG msg;
    while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

// Takes part in the strip menu as the application's frames do: it may take
// the first notification and fill the menu in the second; it records both
// and the commands it receives.
class CMenuFrame : public CFrameWnd
{
public:
    struct Event
    {
        WORD type;
        UINT msg;
        bool post;
        CWnd* source;
        CPoint point;
        // The strip's selection at the moment of the notification, so a test can tell whether the
        // tab was selected before the menu was built.
        int selectionSeen;
    };
    // The answer to both notifications. With false, the test expects no second notification and no
    // menu.
    bool m_bTake = true;
    // Command IDs appended in this order during the second notification. A 0 is inserted like the
    // others and is expected back in its place.
    std::vector<UINT> m_fill;
    std::vector<Event> m_events;
    std::vector<UINT> m_commands;
    // Set in SetUp before any right-click, because WindowProc reads the selection through it on
    // every notification.
    CExtTabWnd* m_pStrip = nullptr;
    // Borrowed from the latest notification. The menu may be gone later, so Tick asks IsLiveMenu
    // before using it.
    CExtPopupMenuWnd* m_pMenu = nullptr;
    bool m_bFocusedAfterBuild = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // While the message ID is still zero, WM_NULL would match it and its wParam would be read
        // as a pointer. The second test keeps that out.
        if (message == CExtControlBar::g_nMsgConstructPopupMenu && message != 0)
        {
            auto* data = (CExtControlBar::POPUP_MENU_EVENT_DATA*)wParam;
            m_events.push_back({data->m_nHelperNotificationType, data->m_nMsgID, data->m_bPostNotification,
                                data->m_pWndEventSrc, data->m_ptScreen, m_pStrip->GetSelectionIndex()});
            m_pMenu = data->m_pPopupMenuWnd;
            if (data->m_bPostNotification)
                for (UINT id : m_fill)
                    data->m_pPopupMenuWnd->InsertItemWithText(id, -1, _T("Item"), NULL, (HICON)NULL);
            return m_bTake ? 1 : 0;
        }
        // Focus counts only when the latest notification was the second one, so activating the
        // frame during SetUp does not set the flag.
        if (message == WM_SETFOCUS && !m_events.empty() && m_events.back().post)
            m_bFocusedAfterBuild = true;
        // A zero lParam marks a command from a menu or accelerator, since control notifications
        // carry their window handle. Returning here keeps the command from being routed further.
        if (message == WM_COMMAND && lParam == 0)
        {
            m_commands.push_back(LOWORD(wParam));
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

// What the tracked menu looked like; the timer then picks a command.
struct Tracked
{
    // A timer callback has no parameter for user data, so RightClick publishes its local record
    // here for as long as the tick may run.
    static Tracked* current;
    CMenuFrame* frame = nullptr;
    bool seen = false;
    std::vector<UINT> ids;
    UINT pick = 0;
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD)
    {
        ::KillTimer(NULL, id);
        CExtPopupMenuWnd* menu = current->frame->m_pMenu;
        // The order matters: the pointer must be known to be live before GetSafeHwnd is called on
        // it.
        if (CExtPopupMenuWnd::IsLiveMenu(menu) && menu->GetSafeHwnd() != NULL && CExtPopupMenuWnd::IsMenuTracking())
        {
            current->seen = true;
            for (int i = 0; i < menu->GetItemCount(); ++i)
                current->ids.push_back(menu->GetItemCmdID(i));
            if (current->pick != 0)
            {
                menu->EndTracking(current->pick);
                return;
            }
        }
        // Reached when no command is to be picked or the expected menu is not up. Ending whatever
        // is tracked lets the SendMessage in RightClick return.
        CExtPopupMenuWnd::CancelMenuTracking();
    }
};
Tracked* Tracked::current = nullptr;

class StripMenu : public testing::Test
{
protected:
    void SetUp() override
    {
        ExtToolkitStartUp(); // the registered messages
        m_frame = new CMenuFrame;
        ASSERT_TRUE(m_frame->Create(NULL, _T("Strip menu"), WS_OVERLAPPEDWINDOW, CRect(40, 40, 520, 360)));
        ASSERT_TRUE(m_container.Create(m_frame, CRect(0, 0, 460, 300), AFX_IDW_PANE_FIRST));
        m_container.SetOrientation(0);
        for (LPCTSTR caption : {_T("First"), _T("Second"), _T("Third")})
        {
            HWND page = ::CreateWindowEx(0, _T("STATIC"), caption, WS_CHILD, 0, 0, 10, 10, m_container.m_hWnd, NULL,
                                         ::GetModuleHandle(NULL), NULL);
            ASSERT_TRUE(m_container.PageInsert(page, caption));
        }
        m_frame->m_pStrip = m_container.GetSafeTabWindow();
        m_frame->ShowWindow(SW_SHOW);
        m_frame->UpdateWindow();
        PumpAll();
    }
    void TearDown() override
    {
        Tracked::current = nullptr;
        m_frame->DestroyWindow(); // deletes itself
    }
    // Right-clicks tab `item` (or the keyboard's menu key with -1) and
    // reports what was tracked.
    Tracked RightClick(int item, UINT pick = 0)
    {
        CExtTabWnd* strip = m_container.GetSafeTabWindow();
        CPoint pt(-1, -1);
        if (item >= 0)
        {
            pt = strip->ItemGet(item)->GetItemRect().CenterPoint();
            strip->ClientToScreen(&pt);
        }
        m_clicked = pt;
        Tracked tracked;
        tracked.pick = pick;
        tracked.frame = m_frame;
        m_frame->m_pMenu = nullptr;
        Tracked::current = &tracked;
        // The timer must be running before the message is sent: SendMessage does not return while
        // the menu tracks, so only a tick dispatched by the menu's own loop can inspect and close
        // it.
        const UINT_PTR timer = ::SetTimer(NULL, 0, 100, &Tracked::Tick);
        // MAKELPARAM keeps the low 16 bits of each coordinate, so (-1, -1) becomes 0xFFFFFFFF, the
        // value Windows sends for the keyboard.
        strip->SendMessage(WM_CONTEXTMENU, (WPARAM)strip->m_hWnd, MAKELPARAM(pt.x, pt.y));
        ::KillTimer(NULL, timer);
        // Delivers anything posted while the menu closed before the test reads the frame's
        // records. KillTimer leaves an already queued tick in place, so Tracked::current is
        // cleared only afterwards.
        PumpAll();
        Tracked::current = nullptr;
        return tracked;
    }

    CMenuFrame* m_frame = nullptr;
    CExtTabPageContainerWnd m_container;
    CPoint m_clicked;
};

TEST_F(StripMenu, RightClickSelectsTheTabThenTracksTheFramesMenuAndSendsItsCommand)
{
    m_frame->m_fill = {0x8101, 0, 0x8102};
    const Tracked tracked = RightClick(2, 0x8102);
    EXPECT_EQ(2, m_container.GetSelectedPageIndex());
    ASSERT_EQ(2u, m_frame->m_events.size());
    for (size_t i = 0; i < 2; ++i)
    {
        const CMenuFrame::Event& e = m_frame->m_events[i];
        EXPECT_EQ(16, e.type);
        EXPECT_EQ((UINT)WM_CONTEXTMENU, e.msg);
        EXPECT_EQ(i == 1, e.post);
        EXPECT_EQ(m_container.GetSafeTabWindow(), e.source);
        EXPECT_EQ(m_clicked, e.point);
        // The tab was selected before the menu was built.
        EXPECT_EQ(2, e.selectionSeen);
    }
    ASSERT_TRUE(tracked.seen);
    EXPECT_EQ((std::vector<UINT>{0x8101, 0, 0x8102}), tracked.ids);
    EXPECT_TRUE(m_frame->m_bFocusedAfterBuild);
    // Comparing the whole vector also checks that the command arrives exactly once.
    EXPECT_EQ(std::vector<UINT>{0x8102}, m_frame->m_commands);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
}

TEST_F(StripMenu, NoMenuShowsWhenNobodyBuildsItOrItStaysEmptyOrHelpModeIsOn)
{
    const struct
    {
        const char* name;
        bool take;
        std::vector<UINT> fill;
        bool helpMode;
        // How far the exchange gets: a refused first notification ends it at 1, an accepted one
        // leads to the second even if the menu stays empty, and help mode stops it at 0.
        size_t events;
    } cases[] = {
        {"not taken", false, {0x8101}, false, 1},
        {"taken, left empty", true, {}, false, 2},
        {"context help", true, {0x8101}, true, 0},
    };
    for (const auto& c : cases)
    {
        m_frame->m_events.clear();
        m_frame->m_bTake = c.take;
        m_frame->m_fill = c.fill;
        m_frame->m_bHelpMode = c.helpMode;
        const Tracked tracked = RightClick(-1);
        // Help mode must not leak into the next case or into the frame's destruction.
        m_frame->m_bHelpMode = FALSE;
        EXPECT_FALSE(tracked.seen) << c.name;
        EXPECT_EQ(c.events, m_frame->m_events.size()) << c.name;
        EXPECT_TRUE(m_frame->m_commands.empty()) << c.name;
    }
    // The keyboard's menu key selects no tab.
    EXPECT_EQ(0, m_container.GetSelectedPageIndex());
}

// The owner of the strip's menu: the frame, else the dialog holding the container.
TEST(StripMenuOwner, IsTheParentFrameOrTheContainersParent)
{
    CFrameWnd* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(NULL, _T("Owner")));
    CExtTabPageContainerWnd inFrame;
    ASSERT_TRUE(inFrame.Create(frame, CRect(0, 0, 200, 100)));
    EXPECT_EQ(frame, CExtTabPageContainerWnd::FindContextMenuOwner(inFrame.GetSafeTabWindow()));

    // A plain popup without a parent, so there is no frame to find above the container and the
    // search has to fall back to the container's own parent.
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, AfxRegisterWndClass(0), _T("Top"), WS_POPUP, CRect(0, 0, 300, 200), NULL, 0));
    CExtTabPageContainerWnd inTop;
    ASSERT_TRUE(inTop.Create(&top, CRect(0, 0, 200, 100)));
    EXPECT_EQ(&top, CExtTabPageContainerWnd::FindContextMenuOwner(inTop.GetSafeTabWindow()));
    EXPECT_EQ(nullptr, CExtTabPageContainerWnd::FindContextMenuOwner(nullptr));
    top.DestroyWindow();
    frame->DestroyWindow();
}
} // namespace
