// The month list over a caption of the date picker: its rows at the year
// edges, the scroll timers by distance, and the modal loop that picks a month.
#include "DatePickerFixture.h"
#include "ExtDatePickerHeaderPopupWnd.h"

#include "paint/tests/PaintTestHarness.h"

namespace
{
TEST(DatePickerMonthList, ScrollPeriodShortensWithDistance)
{
    // The cases lie on both sides of the steps at 10, 20 and 40: distance 9 still gives 500, 10
    // gives 300. Far out the period levels off, 400 giving the same 50 as 40.
    const struct
    {
        int distance;
        UINT period;
    } cases[] = {{0, 500}, {9, 500}, {10, 300}, {19, 300}, {20, 200}, {30, 100}, {39, 100}, {40, 50}, {400, 50}};
    for (const auto& c : cases)
        EXPECT_EQ(c.period, CExtDatePickerHeaderPopupWnd::GetScrollDelay(c.distance)) << c.distance;
}

class DatePickerMonthListPopup : public DatePicker
{
protected:
    // Screen point in the middle of row k of an open popup (its client area).
    static CPoint RowPoint(CExtDatePickerHeaderPopupWnd& popup, int row)
    {
        // With rows 20 high, row 2 gives y = 2 * 20 + 10 = 50. The point is then turned into
        // screen coordinates, which TrackPointer takes.
        CPoint pt(popup.GetWindowSize().cx / 3, row * popup.GetRowHeight() + popup.GetRowHeight() / 2);
        popup.ClientToScreen(&pt);
        return pt;
    }
};

TEST_F(DatePickerMonthListPopup, RowsBeforeTheFirstYearStayBlankAndTimersFollowThePointer)
{
    Create(1, 1);
    CExtDatePickerHeaderPopupWnd popup(&m_picker, false);
    ASSERT_TRUE(popup.Create(CRect(100, 100, 200, 120)));
    // Month 13 and year 99 are refused; 100 is the first year COleDateTime can hold.
    EXPECT_FALSE(popup.SetMonthYear(13, 2000));
    EXPECT_FALSE(popup.SetMonthYear(1, 99));
    // The month that is set sits in row 3, so February 100 puts January 100 in row 2 and leaves
    // the two rows above without a month.
    ASSERT_TRUE(popup.SetMonthYear(2, 100));

    // Rows 0 and 1 would be November and December 99.
    CRect client;
    popup.GetClientRect(&client);
    PaintDib dib(client.Width(), client.Height());
    popup.SendMessage(WM_PRINTCLIENT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT);
    // Taken through GetNearestColor because the pixels read back hold the colour as the bitmap
    // could store it.
    const COLORREF back = dib.dc().GetNearestColor(g_PaintManagerHolder.GetPaintManager()->GetColor(COLOR_WINDOW));
    auto rowIsBlank = [&](int row)
    {
        for (int y = row * popup.GetRowHeight(); y < (row + 1) * popup.GetRowHeight(); ++y)
            for (int x = 0; x < client.Width(); ++x)
                if (dib.Px(x, y) != back)
                    return false;
        return true;
    };
    EXPECT_TRUE(rowIsBlank(0));
    EXPECT_TRUE(rowIsBlank(1));
    EXPECT_FALSE(rowIsBlank(2));

    int month = 0, year = 0;
    // A blank row cannot be hovered, so no month is reported for it.
    popup.TrackPointer(RowPoint(popup, 1));
    EXPECT_FALSE(popup.GetHoveredMonth(month, year));
    popup.TrackPointer(RowPoint(popup, 2));
    ASSERT_TRUE(popup.GetHoveredMonth(month, year));
    EXPECT_EQ(1, month);
    EXPECT_EQ(100, year);

    // Above the list the upward timer runs; its ticks stop at January 100.
    CRect window;
    popup.GetClientRect(&window);
    popup.ClientToScreen(&window);
    // 25 pixels above the list falls between the steps at 20 and 30, hence the 200 below.
    popup.TrackPointer(CPoint(window.left + 5, window.top - 25));
    EXPECT_EQ(200u, popup.GetTimerPeriod(CExtDatePickerHeaderPopupWnd::TIMER_SCROLL_UP));
    EXPECT_EQ(0u, popup.GetTimerPeriod(CExtDatePickerHeaderPopupWnd::TIMER_SCROLL_DOWN));
    // The ticks are sent by hand, so the test does not wait. The first goes from February to
    // January, the other two find nothing earlier.
    for (int i = 0; i < 3; ++i)
        popup.SendMessage(WM_TIMER, CExtDatePickerHeaderPopupWnd::TIMER_SCROLL_UP);
    popup.GetMonthYear(month, year);
    EXPECT_EQ(1, month);
    EXPECT_EQ(100, year);

    // Crossing to the other side swaps the timers; so small a distance gives the slowest period.
    popup.TrackPointer(CPoint(window.left + 5, window.bottom + 2));
    EXPECT_EQ(0u, popup.GetTimerPeriod(CExtDatePickerHeaderPopupWnd::TIMER_SCROLL_UP));
    EXPECT_EQ(500u, popup.GetTimerPeriod(CExtDatePickerHeaderPopupWnd::TIMER_SCROLL_DOWN));
    popup.SendMessage(WM_TIMER, CExtDatePickerHeaderPopupWnd::TIMER_SCROLL_DOWN);
    popup.GetMonthYear(month, year);
    EXPECT_EQ(2, month);
    // Back over a row, the scrolling stops.
    popup.TrackPointer(RowPoint(popup, 3));
    EXPECT_EQ(0u, popup.GetTimerPeriod(CExtDatePickerHeaderPopupWnd::TIMER_SCROLL_DOWN));
}

TEST_F(DatePickerMonthListPopup, ReleasingOverAMonthShowsItWhereTheCaptionWasAndOtherInputCancels)
{
    Create(2, 1);
    const struct
    {
        UINT endMessage;
        int rightMonth, rightYear; // the right-hand month afterwards
    } cases[] = {
        // Row 5 is two months after the clicked March 2024.
        {WM_LBUTTONUP, 5, 2024},
        {WM_KEYDOWN, 3, 2024},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.endMessage);
        // February on the left puts March on the right, whose caption is pressed.
        m_picker.SetCurrentDate(2024, 2, 1, false);
        const auto* right = m_picker.GetMonths()[1];
        ASSERT_EQ(3, right->m_nMonth);
        const CPoint down = right->m_rcCaption.CenterPoint();

        // Where the popup will open: centred on the caption, rows below the frame.
        CExtDatePickerHeaderPopupWnd probe(&m_picker, true);
        CRect caption = right->m_rcCaption;
        m_picker.ClientToScreen(&caption);
        // The probe is never created as a window, it only supplies measurements. A shadow of its
        // own is not part of the list, so those 3 pixels come off before the height is halved.
        const int shadow = probe.PaintsOwnShadow() ? 3 : 0;
        const CSize body = probe.GetWindowSize() - CSize(shadow, shadow);
        // The top of the popup is the caption's centre less half the height. One frame pixel, five
        // rows and half a row further down is the middle of row 5. The clicked March is row 3, so
        // row 5 is May.
        CPoint over(caption.CenterPoint().x,
                    caption.CenterPoint().y - body.cy / 2 + 1 + 5 * probe.GetRowHeight() + probe.GetRowHeight() / 2);
        m_picker.ScreenToClient(&over);

        // Posted, not sent: the press runs a modal loop that has to find the move and the ending
        // message already queued, and a sent press would not return before that loop ended.
        m_picker.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(down.x, down.y));
        m_picker.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(over.x, over.y));
        // The key is queued ahead of the release, so the popup is gone before the release could
        // choose May.
        if (c.endMessage == WM_KEYDOWN)
            m_picker.PostMessage(WM_KEYDOWN, VK_SHIFT, 0);
        m_picker.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(over.x, over.y));
        PaintTestPump();

        EXPECT_EQ(nullptr, CExtDatePickerHeaderPopupWnd::g_pOpen);
        EXPECT_EQ(c.rightMonth, m_picker.GetMonths()[1]->m_nMonth);
        EXPECT_EQ(c.rightYear, m_picker.GetMonths()[1]->m_nYear);
        // Both months move together: April and May in the first case, February and March in the
        // second.
        EXPECT_EQ(c.rightMonth - 1, m_picker.GetMonths()[0]->m_nMonth);
    }
}
} // namespace
