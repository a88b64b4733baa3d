// Tab strip mouse handling on a real strip: presses, the close button, the
// drag threshold and loop, selection on hover and the font message.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <vector>

#include "ExtTabWnd.h"
#include "menus/PopupMenuSite.h"
#include "menus/PopupTipWnd.h"

namespace
{
// Stands between the mouse code and its effects: a close click or a drag start is written to a
// vector, so a test can compare which item was chosen and how many times.
class CMouseTabWnd : public CExtTabWnd
{
public:
    std::vector<int> m_closed;
    std::vector<int> m_drags;
    // While this is false, DoItemDrag returns right after recording the index. A test can then
    // drive OnMouseTrack past the threshold without entering the base class's drag loop, which
    // would wait for mouse messages.
    bool m_bRealDrag = false;
    void DoItemDrag(int index) override
    {
        m_drags.push_back(index);
        if (m_bRealDrag)
            CExtTabWnd::DoItemDrag(index);
    }

protected:
    // The empty override leaves the SIZE it is handed unchanged.
    void AdjustItemSize(TAB_ITEM_INFO*, CDC&, SIZE&) override {}
    // The base method is not called, so a close click here removes nothing from the strip and the
    // indexes stay as they were.
    void OnItemCloseButtonClick(int index) override { m_closed.push_back(index); }
};

// Runs a message loop for about ms milliseconds so that timers can fire. The signed difference
// keeps the test right when the tick counter wraps: from 0xFFFFFFF0 with 32 ms, end is 0x10, and
// the difference still starts at 32 and falls to 0.
void Pump(DWORD ms)
{
    const DWORD end = ::GetTickCount() + ms;
    MSG msg;
    while ((LONG)(end - ::GetTickCount()) > 0)
    {
        // The NULL window takes messages for any window of this thread. The queue is drained
        // first, then the short sleep keeps the wait from spinning.
        while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        ::Sleep(5);
    }
}

class TabMouse : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The parent is visible and has no frame, so the strip occupies real screen space where
        // the cursor can be placed. A failed ASSERT here skips the test body, but TearDown still
        // runs.
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), _T("mouse parent"), WS_POPUP | WS_VISIBLE,
                                      CRect(0, 0, 700, 200), NULL, 0));
        ASSERT_TRUE(m_tab.Create(&m_parent, CRect(0, 0, 600, 30), 100));
        for (int i = 0; i < 5; ++i)
        {
            CString text;
            text.Format(_T("Item %d"), i);
            m_tab.ItemInsert(text);
        }
        // Item rectangles come from the layout, so it has to be computed before a test calls
        // Centre.
        m_tab.UpdateTabWnd(false);
        ASSERT_TRUE(m_tab.RecalcLayout());
    }
    void TearDown() override
    {
        m_tab.DestroyWindow();
        m_parent.DestroyWindow();
    }
    // The point is in the strip's client coordinates and reflects the current layout. Call it
    // again after a style, size or order change; a kept result would point at the old place.
    CPoint Centre(int index) { return m_tab.GetItemClientRect(m_tab.ItemGet(index)).CenterPoint(); }
    // The point is passed by value, so the conversion to screen coordinates does not disturb the
    // caller's copy.
    void CursorAt(CPoint client)
    {
        m_tab.ClientToScreen(&client);
        ::SetCursorPos(client.x, client.y);
    }

    CWnd m_parent;
    CMouseTabWnd m_tab;
};

TEST_F(TabMouse, ARightPressSelectsButReportsNotHandled)
{
    const struct
    {
        int button;
        int item;
        // The expected return value of the press. It is independent of the selection: the row with
        // button 2 returns false and still selects item 3.
        bool handled;
    } cases[] = {{2, 3, false}, {1, 1, true}, {16, 4, true}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.handled, m_tab.OnMouseButton(Centre(c.item), true, c.button, 0)) << c.button;
        EXPECT_EQ(c.item, m_tab.GetSelectionIndex()) << c.button;
        // The release ends the press, so the next row starts with no button held.
        m_tab.OnMouseButton(Centre(c.item), false, c.button, 0);
    }
}

TEST_F(TabMouse, ACloseButtonPressSelectsAndFiresOnlyWhenReleasedOnIt)
{
    // The style gives the items close buttons, so the layout is computed again before a close
    // rectangle is read.
    m_tab.ModifyTabWndStyleEx(0, __ETWS_EX_CLOSE_ON_TABS);
    m_tab.UpdateTabWnd(false);
    ASSERT_TRUE(m_tab.RecalcLayout());
    // Selecting item 0 first makes the selection caused by the press on item 2 visible.
    m_tab.SetSelection(0);
    const CRect close = m_tab.ItemGet(2)->GetCloseButtonRect();
    ASSERT_FALSE(close.IsRectEmpty());
    // Pressed on the close button, released elsewhere on the item.
    CursorAt(close.CenterPoint());
    m_tab.OnMouseButton(close.CenterPoint(), true, 1, 0);
    EXPECT_EQ(2, m_tab.GetSelectionIndex()) << "the press selects the item";
    // The selection is moved away between press and release. Had it stayed on 2, a release that
    // wrongly selected the item would go unnoticed.
    m_tab.SetSelection(0);
    m_tab.OnMouseButton(CPoint(close.left - 8, close.top), false, 1, 0);
    EXPECT_TRUE(m_tab.m_closed.empty());
    EXPECT_EQ(0, m_tab.GetSelectionIndex()) << "the release selects nothing";
    m_tab.OnMouseButton(close.CenterPoint(), true, 1, 0);
    m_tab.OnMouseButton(close.CenterPoint(), false, 1, 0);
    // One entry after two presses: the first release, 8 pixels left of the button, added nothing,
    // and the second added item 2 once.
    EXPECT_EQ(std::vector<int>{2}, m_tab.m_closed);
}

TEST_F(TabMouse, ADragStartsAfterMoreThanFivePixels)
{
    m_tab.ModifyTabWndStyle(0, __ETWS_ITEM_DRAGGING);
    const CPoint press = Centre(1);
    CursorAt(press);
    m_tab.OnMouseButton(press, true, 1, 0);
    // Both offsets are exactly 5 pixels, on different axes and in different directions, so they
    // lie on the limit without passing it. The later offset of 6 is the first beyond it.
    m_tab.OnMouseTrack(MK_LBUTTON, press + CPoint(5, 0));
    m_tab.OnMouseTrack(MK_LBUTTON, press + CPoint(0, -5));
    EXPECT_TRUE(m_tab.m_drags.empty());
    m_tab.OnMouseTrack(MK_LBUTTON, press + CPoint(6, 0));
    // The recorded index is that of the pressed item. m_bRealDrag is still false, so no drag loop
    // runs here.
    EXPECT_EQ(std::vector<int>{1}, m_tab.m_drags);
}

TEST_F(TabMouse, DraggingMovesTheItemStepByStepAndKeepsItSelected)
{
    m_tab.ModifyTabWndStyle(0, __ETWS_ITEM_DRAGGING);
    m_tab.m_bRealDrag = true;
    m_tab.SetSelection(0);
    // Taken before the drag, from the original order. The same holds for the points posted below,
    // because no item moves until DoItemDrag runs.
    const CPoint target = Centre(3);
    // Wine adds a move of its own where the real cursor is: put it there too.
    CursorAt(CPoint(target.x - 2, target.y));
    // Across two items, then back and forth over the boundary it just passed.
    for (int index : {1, 2, 3})
    {
        const CPoint pt = Centre(index);
        // Posted rather than sent, so the moves wait in the queue for the loop inside DoItemDrag
        // to read them.
        m_tab.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    }
    m_tab.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(target.x - 2, target.y));
    // The release must already be queued when DoItemDrag is called, since nothing else in this
    // test would end the loop.
    m_tab.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(target.x, target.y));
    m_tab.DoItemDrag(0);
    EXPECT_FALSE(m_tab.IsDragging());
    // The index of the dragged item changes as it moves, so the selection is checked by its text.
    EXPECT_EQ(CString(_T("Item 0")), m_tab.ItemGet(m_tab.GetSelectionIndex())->GetText());
    // Collects the last digit of each caption. The start is 01234; "12304" means item 0 landed at
    // index 3, and "12034" means it landed at index 2.
    CString order;
    for (int i = 0; i < 5; ++i)
        order += CString(m_tab.ItemGet(i)->GetText()).Right(1);
    // Each posted move is the last one queued when it is read, so the item
    // lands where the last move put it.
    EXPECT_TRUE(order == _T("12304") || order == _T("12034")) << (LPCTSTR)order;
}

TEST_F(TabMouse, HoverSelectionWaitsAndNeedsTheCursorStillThere)
{
    m_tab.ModifyTabWndStyle(0, __ETWS_HOVER_SELECT);
    m_tab.SetSelection(0);
    // Resting on an item selects it after the delay.
    CursorAt(Centre(2));
    m_tab.OnMouseTrack(0, Centre(2));
    // The hovered item is pending at once, while the selection stays on 0 until the timer message
    // is dispatched by Pump.
    EXPECT_EQ(2, m_tab.GetHoverSelectIndex());
    EXPECT_EQ(0, m_tab.GetSelectionIndex());
    Pump(400);
    EXPECT_EQ(2, m_tab.GetSelectionIndex());
    // An item the cursor is not on when the timer fires is not selected.
    ASSERT_TRUE(m_tab.ScheduleHoverSelect(4, 20));
    Pump(150);
    EXPECT_EQ(2, m_tab.GetSelectionIndex());
    EXPECT_NE(4, m_tab.GetHoverSelectIndex());
    // The strip holds indexes 0 to 4, so 9 is refused.
    EXPECT_FALSE(m_tab.ScheduleHoverSelect(9, 20));
}

TEST(TabCursor, TheStripSetsTheArrowUnlessItsFrameIsInContextHelpMode)
{
    // Allocated with new because a CFrameWnd deletes itself when its window is destroyed.
    // DestroyWindow at the end therefore frees it, and the pointer must not be used afterwards.
    CFrameWnd* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(NULL, _T("help frame"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    CExtTabWnd tab;
    ASSERT_TRUE(tab.Create(frame, CRect(0, 0, 300, 30), 100));
    // A cursor unlike the arrow is set before each message. If it is still there afterwards, the
    // strip left the cursor alone.
    HCURSOR wait = ::LoadCursor(NULL, IDC_WAIT);
    for (BOOL helpMode : {FALSE, TRUE})
    {
        frame->m_bHelpMode = helpMode;
        ::SetCursor(wait);
        const LRESULT result = tab.SendMessage(WM_SETCURSOR, (WPARAM)tab.m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(helpMode ? 0 : 1, result) << helpMode;
        EXPECT_EQ(helpMode ? wait : ::LoadCursor(NULL, IDC_ARROW), ::GetCursor()) << helpMode;
    }
    frame->m_bHelpMode = FALSE;
    tab.DestroyWindow();
    frame->DestroyWindow();
}

TEST_F(TabMouse, SetFontWithoutRedrawLaysOutButDoesNotRepaint)
{
    // Empties the update region first, so GetUpdateRect below reports just what WM_SETFONT
    // invalidated.
    m_tab.UpdateWindow();
    m_tab.ValidateRect(NULL);
    HFONT font = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    // The zero lParam asks for no redraw. The layout must still be current afterwards, because the
    // new font can change item widths.
    m_tab.SendMessage(WM_SETFONT, (WPARAM)font, 0);
    EXPECT_EQ((LRESULT)font, m_tab.SendMessage(WM_GETFONT));
    EXPECT_FALSE(m_tab.IsLayoutDirty());
    EXPECT_FALSE(::GetUpdateRect(m_tab.m_hWnd, NULL, FALSE));
    EXPECT_EQ(MA_NOACTIVATE, m_tab.SendMessage(WM_MOUSEACTIVATE, (WPARAM)m_parent.m_hWnd, 0));
}

// What the strip shows as a tip: its text and target, from either the shared
// popup tip window (screen coordinates) or the strip's own tool tip control.
struct ShownTip
{
    CString text;
    CRect screen;
};

ShownTip TipOf(CExtTabWnd& tab, bool menuTips)
{
    ShownTip shown;
    if (menuTips)
    {
        CExtPopupMenuTipWnd* tip = g_PopupMenuSite.PeekTipWnd();
        // An empty exclude area is read as no tip, even when the window object exists.
        if (tip != NULL && !::IsRectEmpty(&tip->m_rcExcludeArea))
        {
            shown.text = tip->GetText();
            shown.screen = tip->m_rcExcludeArea;
        }
        return shown;
    }
    HWND control = NULL;
    // Tool tip controls are top-level windows, so they are found among the desktop's children. The
    // owner may be the strip or its parent, and both are accepted.
    for (HWND w = ::GetWindow(::GetDesktopWindow(), GW_CHILD); w != NULL; w = ::GetWindow(w, GW_HWNDNEXT))
    {
        TCHAR cls[64] = {};
        ::GetClassName(w, cls, 64);
        if (::GetWindow(w, GW_OWNER) == ::GetParent(tab.m_hWnd) || ::GetWindow(w, GW_OWNER) == tab.m_hWnd)
            if (lstrcmpi(cls, TOOLTIPS_CLASS) == 0)
                control = w;
    }
    TCHAR buffer[256] = {};
    TOOLINFO ti = {};
    ti.cbSize = sizeof(ti);
    ti.hwnd = tab.m_hWnd;
    ti.uId = 1;
    // The control copies the tip text into this buffer, so it has to be supplied before the query.
    ti.lpszText = buffer;
    if (control != NULL && ::SendMessage(control, TTM_GETTOOLINFO, 0, (LPARAM)&ti))
    {
        shown.text = buffer;
        shown.screen = ti.rect;
        // The tool's rectangle is in client coordinates; converting it lets both kinds of tip be
        // compared on the screen.
        tab.ClientToScreen(&shown.screen);
    }
    return shown;
}

TEST_F(TabMouse, TipsShowOwnTextFullTextOfTruncatedItemsAndButtonNames)
{
    // Five equal-width items in 150 pixels cannot show their full captions, which gives item 3 a
    // tip without any text of its own.
    m_tab.MoveWindow(0, 0, 150, 30);
    m_tab.ModifyTabWndStyle(0, __ETWS_EQUAL_WIDTHS | __ETWS_SHOW_BTN_CLOSE);
    m_tab.ItemGet(1)->SetTooltipText(_T("Own tip"));
    m_tab.UpdateTabWnd(false);
    ASSERT_TRUE(m_tab.RecalcLayout());
    ASSERT_TRUE(m_tab.ItemGet(3)->IsTruncated());
    m_parent.SetForegroundWindow();
    m_parent.SetActiveWindow();
    const CRect close = *m_tab.GetButtonRect(CExtTabWnd::__ETWH_BUTTON_CLOSE);
    ASSERT_FALSE(close.IsRectEmpty());

    for (bool menuTips : {true, false})
    {
        SCOPED_TRACE(menuTips ? "shared tip window" : "tool tip control");
        // This switch is shared by all strips, so it is set back to true after the loop. The
        // checks inside the loop are EXPECTs, which do not return early and skip that.
        CExtTabWnd::g_bUseMenuTips = menuTips;
        auto screenOf = [this](CRect rc, int grow)
        {
            rc.InflateRect(grow, grow);
            m_tab.ClientToScreen(&rc);
            return rc;
        };
        // The shared window's area for an item is 4 pixels larger on each side; the tool tip
        // control uses the item rectangle as it is. The strip button is not enlarged in either
        // mode.
        const int grow = menuTips ? 4 : 0;
        struct
        {
            CPoint at;
            CString text;
            CRect screen;
        } const cases[] = {
            {Centre(1), _T("Own tip"), screenOf(m_tab.GetItemClientRect(m_tab.ItemGet(1)), grow)},
            {Centre(3), _T("Item 3"), screenOf(m_tab.GetItemClientRect(m_tab.ItemGet(3)), grow)},
            {close.CenterPoint(), CExtTabWnd::GetStripButtonText(CExtTabWnd::__ETWH_BUTTON_CLOSE), screenOf(close, 0)},
        };
        for (const auto& c : cases)
        {
            CursorAt(c.at);
            m_tab.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(c.at.x, c.at.y));
            ShownTip tip = TipOf(m_tab, menuTips);
            EXPECT_EQ(c.text, tip.text);
            EXPECT_EQ(c.screen, tip.screen) << (LPCTSTR)c.text;
        }
        // Leaving the strip's items hides the tip.
        const CPoint outside(m_tab.GetStripRect().left + 1, 29);
        m_tab.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(outside.x, outside.y));
        EXPECT_TRUE(TipOf(m_tab, menuTips).text.IsEmpty());
        m_tab.SendMessage(WM_CANCELMODE);
    }
    CExtTabWnd::g_bUseMenuTips = true;
}
TEST_F(TabMouse, WithHoverSelectionTheTipWaitsUntilTheItemIsPending)
{
    m_tab.ModifyTabWndStyle(0, __ETWS_HOVER_SELECT);
    m_tab.ItemGet(1)->SetTooltipText(_T("Own tip"));
    m_tab.ItemGet(2)->SetTooltipText(_T("Other tip"));
    m_tab.SetSelection(0);
    m_parent.SetForegroundWindow();
    m_parent.SetActiveWindow();
    CursorAt(Centre(1));
    m_tab.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(Centre(1).x, Centre(1).y));
    EXPECT_EQ(1, m_tab.GetHoverSelectIndex());
    EXPECT_TRUE(TipOf(m_tab, true).text.IsEmpty()) << "the move that schedules shows no tip";
    // The second move stays on item 1, which is already pending, so it shows the tip instead of
    // scheduling again.
    m_tab.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(Centre(1).x + 1, Centre(1).y));
    EXPECT_EQ(CString(_T("Own tip")), TipOf(m_tab, true).text);
    // Moving on to the next item schedules it and hides the tip of the last.
    CursorAt(Centre(2));
    m_tab.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(Centre(2).x, Centre(2).y));
    EXPECT_EQ(2, m_tab.GetHoverSelectIndex());
    EXPECT_TRUE(TipOf(m_tab, true).text.IsEmpty());
    // SendMessage calls the window procedure directly and no message loop runs here, so the hover
    // timer has had no chance to change the selection.
    EXPECT_EQ(0, m_tab.GetSelectionIndex());
    // Withdraws the pending selection of item 2 before the window goes away.
    m_tab.ScheduleHoverSelect(-1, 0);
    m_tab.SendMessage(WM_CANCELMODE);
}
} // namespace
