// The month calendar: the dates of a month grid, the year edges, the grid and
// its metrics, the buttons, painting and the selection notifications.
#include "DatePickerFixture.h"
#include "ExtDatePickerWnd.h"
#include "ExtAnimationParameters.h"
#include "PaintManager.h"
#include "ResourceManager.h"

#include "paint/tests/PaintTestHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Midnight, as in the picker's cells. COleDateTime compares the time of day too, so a stray hour
// would make equal days differ.
COleDateTime Day(int y, int m, int d)
{
    return COleDateTime(y, m, d, 0, 0, 0);
}

TEST(DatePickerMonthGrid, FirstCellNullCellsAndLastCellPerMonthWeekStartAndStyle)
{
    struct Case
    {
        int year, month, firstDay; // 0 Monday .. 6 Sunday
        // The month's place in the grid. With edgesOnly set, days of the previous month are filled
        // in only if first is true, days of the next month only if last is true.
        bool first, last, edgesOnly;
        COleDateTime firstCell, lastCell; // null when the cell shows nothing
        // How many of the 42 cells show nothing.
        int nulls;
    };
    // A default COleDateTime is a valid date, so the null status has to be set by hand.
    const COleDateTime none = []
    {
        COleDateTime d;
        d.SetStatus(COleDateTime::null);
        return d;
    }();
    // September 2024 with a Monday week: six August days lead, thirty days follow, six October
    // days fill up the 42 cells. A middle month loses both sixes, 12 nulls; the first or last
    // month of the grid loses one of them. January 100 begins on a Friday, so with a Sunday week
    // five cells stay null, then come its 31 days and six of February. December 9999 has two
    // leading days and 31 of its own, which leaves nine nulls.
    const Case cases[] = {
        // 1 September 2024 is a Sunday: a Sunday week starts one week earlier.
        {2024, 9, 0, true, true, false, Day(2024, 8, 26), Day(2024, 10, 6), 0},
        {2024, 9, 6, true, true, false, Day(2024, 8, 25), Day(2024, 10, 5), 0},
        // Neighbouring days only before the first and after the last month.
        {2024, 9, 0, false, false, true, none, none, 12},
        {2024, 9, 0, true, false, true, Day(2024, 8, 26), none, 6},
        {2024, 9, 0, false, true, true, none, Day(2024, 10, 6), 6},
        // Year 100 is not a leap year; nothing before 1 January 100 is shown.
        {100, 1, 6, true, true, false, none, Day(100, 2, 6), 5},
        {100, 2, 0, true, true, false, Day(100, 1, 25), Day(100, 3, 7), 0},
        // Nothing after 31 December 9999 (a Friday).
        {9999, 12, 0, true, true, false, Day(9999, 11, 29), none, 9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << " week " << c.firstDay << " edges "
                                        << c.edgesOnly << c.first << c.last);
        // Six weeks of seven days, whatever the length of the month.
        COleDateTime dates[42];
        CExtDatePickerWnd::BuildMonthDates(c.year, c.month, c.firstDay, c.first, c.last, c.edgesOnly, dates);
        EXPECT_EQ(c.firstCell, dates[0]);
        EXPECT_EQ(c.lastCell, dates[41]);
        int nulls = 0;
        for (const COleDateTime& d : dates)
            nulls += d.GetStatus() == COleDateTime::null;
        EXPECT_EQ(c.nulls, nulls);
    }
    // February 100 has 28 days: the 1st of March follows the 28th.
    COleDateTime feb[42];
    // 1 February 100 is a Monday, yet a whole week of January still leads. So the 1st is cell 7
    // and the 28th is cell 7 + 27 = 34.
    CExtDatePickerWnd::BuildMonthDates(100, 2, 0, true, true, false, feb);
    EXPECT_EQ(Day(100, 2, 28), feb[34]);
    EXPECT_EQ(Day(100, 3, 1), feb[35]);
}

TEST_F(DatePicker, GridOfMonthsFollowsTheCurrentDateAndStopsAtTheLastYear)
{
    Create(3, 1);
    // The day is kept as long as the grid can start with this month; the displayed range still
    // runs from the 1st to the end of the third month.
    m_picker.SetCurrentDate(2024, 11, 15, false);
    ASSERT_EQ(3, m_picker.GetMonths().GetSize());
    EXPECT_EQ(Day(2024, 11, 15), m_picker.GetCurrentDate());
    COleDateTime first, last;
    m_picker.GetDisplayedRange(first, last);
    EXPECT_EQ(Day(2024, 11, 1), first);
    EXPECT_EQ(Day(2025, 1, 31), last);
    EXPECT_EQ(1, m_picker.GetMonths()[2]->m_nMonth);
    EXPECT_EQ(2025, m_picker.GetMonths()[2]->m_nYear);
    // Edge days only on the outside of the grid (style 0x0400 is in the default).
    EXPECT_EQ(COleDateTime::null, m_picker.GetMonths()[1]->m_pDays[0]->m_date.GetStatus());

    // Three months that end with the last month of the calendar start in October, so the grid
    // moves back and the day becomes the 1st.
    m_picker.SetCurrentDate(9999, 12, 20, false);
    EXPECT_EQ(Day(9999, 10, 1), m_picker.GetCurrentDate());
    EXPECT_EQ(10, m_picker.GetMonths()[0]->m_nMonth);
    // Invalid dates are ignored.
    m_picker.SetCurrentDate(COleDateTime(-700000.0), false);
    // Day number -700000 lies below -657434, which is 1 January 100 and the earliest date
    // COleDateTime holds, so the call above changed nothing.
    EXPECT_EQ(Day(9999, 10, 1), m_picker.GetCurrentDate());
    EXPECT_FALSE(m_picker.EnsureVisible(COleDateTime(-700000.0)));
    EXPECT_TRUE(m_picker.EnsureVisible(Day(9999, 11, 3), false));
    EXPECT_EQ(Day(9999, 10, 1), m_picker.GetCurrentDate()); // already shown
    // A date outside the shown months becomes the current date with its day, where one already
    // shown leaves the grid alone.
    EXPECT_TRUE(m_picker.EnsureVisible(Day(2000, 2, 29), false));
    EXPECT_EQ(Day(2000, 2, 29), m_picker.GetCurrentDate());
}

TEST_F(DatePicker, MonthsKeepTheirMinimumSizeAndTheAutomaticGridStaysWithinItsBounds)
{
    Create(1, 1, CExtDatePickerWnd::DPS_DEFAULT | CExtDatePickerWnd::DPS_AUTO_GRID);
    CFont tiny;
    // CreatePointFont counts in tenths of a point, so this is a one-point font. Text that small
    // leaves it to the minimum size to decide.
    tiny.CreatePointFont(10, _T("Arial"));
    m_picker.SendMessage(WM_SETFONT, (WPARAM)tiny.GetSafeHandle(), FALSE);
    const CSize month = m_picker.GetMonthSize();
    EXPECT_GE(month.cx, 143);
    EXPECT_GE(month.cy, 125);
    const CSize two = m_picker.CalcSizeForMonths(2, 1);
    // The 8 extra pixels are added once per direction, not per month; the footer adds to the
    // height alone.
    EXPECT_EQ(2 * month.cx + 8, two.cx);
    EXPECT_EQ(month.cy + 8 + m_picker.GetFooterHeight(), two.cy);

    // From here on the grid may have one to three months across and one or two down.
    m_picker.SetMonthGridDimensions(1, 1, 3, 2, false);
    // The grid expected for each window size. Too small for a single month still gives one; the
    // exact size for two by two gives two by two; one pixel less in width drops a column; room for
    // far more is held to the upper bound of three by two.
    struct
    {
        int width, height, across, down;
    } sizes[] = {
        {10, 10, 1, 1},
        {2 * month.cx + 8, 2 * month.cy + 8 + m_picker.GetFooterHeight(), 2, 2},
        {2 * month.cx + 7, month.cy + 8 + m_picker.GetFooterHeight(), 1, 1},
        {9 * month.cx, 9 * month.cy, 3, 2},
    };
    for (const auto& s : sizes)
    {
        m_picker.SetWindowPos(NULL, 0, 0, s.width, s.height, SWP_NOZORDER | SWP_NOMOVE);
        CSize current;
        m_picker.GetMonthGridDimensions(NULL, NULL, &current);
        EXPECT_EQ(CSize(s.across, s.down), current) << s.width << "x" << s.height;
        // The month objects follow the grid, six of them at three by two.
        EXPECT_EQ(s.across * s.down, m_picker.GetMonths().GetSize());
    }
    // The picker lives on until TearDown but the font ends with this test, so the picker has to
    // let go of it first.
    m_picker.SendMessage(WM_SETFONT, 0, FALSE);
}

TEST_F(DatePicker, FooterButtonsSitEitherSideOfTheCentreTenPixelsApart)
{
    Create(2, 1, CExtDatePickerWnd::DPS_DEFAULT | CExtDatePickerWnd::DPS_NONE_BUTTON);
    const CRect today = m_picker.m_rcTodayButton, none = m_picker.m_rcNoneButton;
    const int centre = m_picker.m_rcMonthsArea.CenterPoint().x, w = m_picker.GetButtonSize().cx;
    // The two left edges lie w + 10 apart: with a centre of 150 and w = 60 they are at 115 and
    // 185.
    EXPECT_EQ(centre - w / 2 - 5, today.left);
    EXPECT_EQ(centre + w / 2 + 5, none.left);
    EXPECT_EQ(today.top, none.top);
    EXPECT_GE(today.top, m_picker.m_rcMonthsArea.bottom);
    // One button is centred alone.
    m_picker.ModifyPickerStyle(CExtDatePickerWnd::DPS_NONE_BUTTON, 0, false);
    // A button that is switched off has an empty rectangle, and Today moves 5 pixels to the right
    // to take the centre. The text of the hidden button can still be asked for.
    EXPECT_TRUE(m_picker.m_rcNoneButton.IsRectEmpty());
    EXPECT_EQ(centre - w / 2, m_picker.m_rcTodayButton.left);
    EXPECT_EQ(CString(L"Today"), m_picker.GetButtonText(CExtDatePickerWnd::BUTTON_TODAY));
    EXPECT_EQ(CString(L"None"), m_picker.GetButtonText(CExtDatePickerWnd::BUTTON_NONE));
}

TEST_F(DatePicker, AClickOnADayNotifiesTheParentAndFillsTheExternalRecord)
{
    Create(2, 1, CExtDatePickerWnd::DPS_DEFAULT | CExtDatePickerWnd::DPS_NONE_BUTTON);
    COleDateTime external[2];
    // The picker writes the begin and end of the selection into this array itself, besides
    // notifying the host.
    m_picker.m_pExternalSelection = external;
    m_picker.m_lParamCookie = 77;
    m_picker.SetCurrentDate(2024, 9, 1, false);
    // Drops whatever the calls above may have sent, so that the counts below belong to the click.
    m_host.m_notes.clear();
    // Month 1 is October, the right-hand one of the two.
    Click(CellCentre(1, Day(2024, 10, 17)));
    ASSERT_EQ(2u, m_host.m_notes.size());
    EXPECT_EQ(0x02, m_host.m_notes[0].flags); // the press selects
    EXPECT_EQ(0x03, m_host.m_notes[1].flags); // the release commits and closes
    EXPECT_EQ(77, m_host.m_notes[1].cookie);
    EXPECT_EQ(Day(2024, 10, 17), m_host.m_notes[1].end);
    EXPECT_EQ(Day(2024, 10, 17), external[0]);
    EXPECT_EQ(Day(2024, 10, 17), external[1]);
    // Counted since the host was made: creating the picker, setting the date and the whole click
    // together bring one cancel-mode message.
    EXPECT_EQ(1, m_host.m_nCancelModes);

    // A neighbouring month's day of a middle month does not count without 0x0200.
    m_picker.ModifyPickerStyle(
        CExtDatePickerWnd::DPS_OTHER_DAYS_AT_EDGES_ONLY | CExtDatePickerWnd::DPS_SHOW_OTHER_MONTH_DAYS, 0, false);
    m_host.m_notes.clear();
    // The cell in September's grid still carries 2 October, otherwise CellCentre would fail; a
    // click on it simply has no effect.
    Click(CellCentre(0, Day(2024, 10, 2)));
    EXPECT_TRUE(m_host.m_notes.empty());
    // With the style back, the same cell selects its date.
    m_picker.ModifyPickerStyle(0, CExtDatePickerWnd::DPS_SHOW_OTHER_MONTH_DAYS, false);
    Click(CellCentre(0, Day(2024, 10, 2)));
    ASSERT_FALSE(m_host.m_notes.empty());
    EXPECT_EQ(Day(2024, 10, 2), m_host.m_notes.back().end);

    // "None" clears and commits.
    m_host.m_notes.clear();
    // The button goes through a press and a release like a day does, and the external record is
    // cleared along with the selection.
    Click(m_picker.m_rcNoneButton.CenterPoint());
    ASSERT_EQ(2u, m_host.m_notes.size());
    EXPECT_EQ(COleDateTime::null, m_host.m_notes[1].begin.GetStatus());
    EXPECT_EQ(0x03, m_host.m_notes[1].flags);
    EXPECT_EQ(COleDateTime::null, external[0].GetStatus());
}

TEST_F(DatePicker, TodayReleasedElsewhereDoesNothingAndArrowsRepeatPerTick)
{
    Create(2, 1);
    m_picker.SetCurrentDate(2024, 3, 1, false);
    m_host.m_notes.clear();
    const CPoint today = m_picker.m_rcTodayButton.CenterPoint();
    // Pressed on Today but released at (2, 2): the button acts only if the release is over it as
    // well.
    m_picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(today.x, today.y));
    m_picker.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_TRUE(m_host.m_notes.empty());
    EXPECT_EQ(Day(2024, 3, 1), m_picker.GetCurrentDate());

    const CPoint next = m_picker.GetMonths()[1]->m_rcNextArrow.CenterPoint();
    // The press itself moves one month, March to April. The two ticks sent by hand add May and
    // June, so no real time has to pass.
    m_picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(next.x, next.y));
    EXPECT_EQ(Day(2024, 4, 1), m_picker.GetCurrentDate()); // one step at once
    m_picker.SendMessage(WM_TIMER, 1, 0);
    m_picker.SendMessage(WM_TIMER, 1, 0);
    EXPECT_EQ(Day(2024, 6, 1), m_picker.GetCurrentDate());
    m_picker.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(next.x, next.y));
    // A tick that comes in after the release must not move the grid.
    m_picker.SendMessage(WM_TIMER, 1, 0);
    EXPECT_EQ(Day(2024, 6, 1), m_picker.GetCurrentDate()); // none after release

    // The previous arrow stops at January 100, the next arrow when December 9999 is shown.
    m_picker.SetCurrentDate(100, 1, 5, false);
    const CPoint prev = m_picker.GetMonths()[0]->m_rcPrevArrow.CenterPoint();
    // The month cannot go back any further, but the day drops from the 5th to the 1st.
    Click(prev);
    EXPECT_EQ(Day(100, 1, 1), m_picker.GetCurrentDate());
    m_picker.SetCurrentDate(9999, 11, 1, false);
    // November on the left means that December 9999 is already on the right, so there is nothing
    // left to step to.
    Click(next);
    EXPECT_EQ(Day(9999, 11, 1), m_picker.GetCurrentDate());
}

TEST_F(DatePicker, ArrowKeysMoveTheSelectionAndShowIt)
{
    Create(1, 1);
    m_picker.SetCurrentDate(2024, 1, 1, false);
    // The last day of January, so that one step to the right has to cross into the next month and
    // take the grid along.
    m_picker.SetSelection(Day(2024, 1, 31), Day(2024, 1, 31), false, false);
    m_host.m_notes.clear();
    m_picker.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    COleDateTime begin, end;
    m_picker.GetSelection(begin, end);
    EXPECT_EQ(Day(2024, 2, 1), begin);
    EXPECT_EQ(Day(2024, 2, 1), end);
    EXPECT_EQ(Day(2024, 2, 1), m_picker.GetCurrentDate());
    ASSERT_FALSE(m_host.m_notes.empty());
    // The last note carries 0x03: here an arrow key commits by itself, without Enter.
    EXPECT_EQ(0x03, m_host.m_notes.back().flags);
    // Up goes back a week, from 1 February to 25 January.
    m_picker.SendMessage(WM_KEYDOWN, VK_UP, 0);
    m_picker.GetSelection(begin, end);
    EXPECT_EQ(Day(2024, 1, 25), end);
    // The time of day is ignored: 13:00 on the 25th counts as selected.
    EXPECT_TRUE(m_picker.IsDateSelected(COleDateTime(2024, 1, 25, 13, 0, 0)));
    EXPECT_FALSE(m_picker.IsDateSelected(Day(2024, 1, 26)));

    // Outside a menu Escape does nothing; Enter commits into the external record.
    COleDateTime external[2];
    m_picker.m_pExternalSelection = external;
    m_host.m_notes.clear();
    m_picker.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(m_host.m_notes.empty());
    m_picker.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    ASSERT_EQ(1u, m_host.m_notes.size());
    EXPECT_EQ(0x03, m_host.m_notes[0].flags);
    EXPECT_EQ(Day(2024, 1, 25), external[0]);
    EXPECT_EQ(Day(2024, 1, 25), external[1]);
    // The array ends with this test while the picker goes on until TearDown, so the pointer is
    // cleared.
    m_picker.m_pExternalSelection = NULL;
}

TEST_F(DatePicker, PaintsTheSelectionTodaysFrameAndGreyArrowsAtTheEnds)
{
    Create(1, 1, CExtDatePickerWnd::DPS_DEFAULT | CExtDatePickerWnd::DPS_SHOW_OTHER_MONTH_DAYS);
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    const COleDateTime today = COleDateTime::GetCurrentTime();
    const COleDateTime todayDay = Day(today.GetYear(), today.GetMonth(), today.GetDay());
    m_picker.SetCurrentDate(todayDay, false);
    // A week away but in the same month: the 15th gives the 8th, the 14th gives the 21st. This
    // keeps the selection and today's frame in separate cells of the one month shown.
    const COleDateTime other =
        todayDay.GetDay() > 14 ? todayDay - COleDateTimeSpan(7.0) : todayDay + COleDateTimeSpan(7.0);
    m_picker.SetSelection(other, other, false, false);
    CRect client;
    m_picker.GetClientRect(&client);
    PaintDib dib(client.Width(), client.Height());
    // Paints into the bitmap, so the pixels can be read back without going through the screen.
    m_picker.SendMessage(WM_PRINTCLIENT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT);
    CRect todayCell, selectedCell;
    for (const auto* d : m_picker.GetMonths()[0]->m_pDays)
    {
        if (d->m_date == todayDay)
            todayCell = d->m_rcCell;
        if (d->m_date == other)
            selectedCell = d->m_rcCell;
    }
    // The frame is read on the left edge of today's cell, half way down; the selection one pixel
    // inside the corner of its own cell.
    EXPECT_EQ(dib.dc().GetNearestColor(RGB(128, 0, 0)), dib.Px(todayCell.left, todayCell.top + todayCell.Height() / 2));
    EXPECT_EQ(dib.dc().GetNearestColor(pm->GetColor(1001, &m_picker)),
              dib.Px(selectedCell.left + 1, selectedCell.top + 1));

    // The arrow glyph colour: grey in January 100 only.
    auto arrowHasColour = [&](COLORREF colour)
    {
        const CRect r = m_picker.GetMonths()[0]->m_rcPrevArrow;
        // Painted afresh on each call, since the date changes between calls. One matching pixel
        // inside the arrow's rectangle is enough.
        m_picker.SendMessage(WM_PRINTCLIENT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (dib.Px(x, y) == dib.dc().GetNearestColor(colour))
                    return true;
        return false;
    };
    // January 100 has no month before it, so the arrow is grey; February 100 has one, so it gets
    // the normal text colour.
    m_picker.SetCurrentDate(100, 1, 1, false);
    EXPECT_TRUE(arrowHasColour(pm->GetColor(COLOR_BTNSHADOW, &m_picker)));
    m_picker.SetCurrentDate(100, 2, 1, false);
    EXPECT_TRUE(arrowHasColour(pm->GetColor(COLOR_BTNTEXT, &m_picker)));
}

TEST_F(DatePicker, LocaleGivesTheFirstWeekdayAndTheDayLetters)
{
    Create(1, 1);
    // The first day counts from 0 for Monday, so 6 is Sunday.
    struct
    {
        WORD language;
        int firstDay;
        const wchar_t* monday;
    } cases[] = {
        {0x0409, 6, L"M"}, {0x0407, 0, L"M"}, {0x0804, 0, L"\x4E00"}, // the last character of the abbreviated Monday
    };
    for (const auto& c : cases)
    {
        // The picker exists already: the language changes under it, and the next calls have to
        // answer for the new one.
        g_ResourceManagerHolder->SetPreferredLanguage(c.language);
        EXPECT_EQ(c.firstDay, m_picker.GetFirstDayOfWeek()) << c.language;
        EXPECT_EQ(CString(c.monday), m_picker.GetDayOfWeekName(1, true)) << c.language;
    }
    g_ResourceManagerHolder->SetPreferredLanguage(0x0407);
    m_picker.SetCurrentDate(2024, 9, 10, false);
    // With weeks from Monday, cell 0 is 26 August; a Sunday week would put the 25th there.
    EXPECT_EQ(Day(2024, 8, 26), m_picker.GetMonths()[0]->m_pDays[0]->m_date);
    EXPECT_EQ(CString(L"M\x00E4rz"), m_picker.GetMonthName(3));
    // Upper case has to turn the umlaut as well, not just the plain letters.
    EXPECT_EQ(CString(L"M\x00C4RZ"), m_picker.GetMonthName(3, true));
}

} // namespace

// A theme whose state changes fade in five steps.
class FadingTheme : public CExtPaintManager
{
public:
    // The arguments are ignored, so the same fade applies whatever the control or state.
    const CExtAnimationParameters* GetAnimationParameters(int, CObject*, LPARAM, LPARAM) const override
    {
        // Static, because the caller is handed a pointer to it.
        static const CExtAnimationParameters five(5, 40);
        return &five;
    }
};

TEST_F(DatePicker, HoverAndPressOfTheFooterButtonsFade)
{
    // Installed ahead of Create, so the picker has this theme from the start.
    g_PaintManagerHolder.InstallPaintManager(new FadingTheme);
    Create(1, 1);
    // A child window is visible only when its parent is shown too, hence both calls.
    m_picker.ShowWindow(SW_SHOW);
    m_host.ShowWindow(SW_SHOW);
    const CPoint today = m_picker.m_rcTodayButton.CenterPoint();
    m_picker.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(today.x, today.y));
    EXPECT_EQ(CExtDatePickerWnd::TS_TODAY_HOVER, m_picker.m_nTrackingState);
    EXPECT_NE(0u, m_picker.GetClientTimer(&m_picker)) << "hover fades in";
    // Stopped here and after the later steps, so that a timer found running next must come from
    // the next step.
    m_picker.StopClientAnimation(&m_picker);
    m_picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(today.x, today.y));
    EXPECT_EQ(CExtDatePickerWnd::TS_TODAY_PRESSED, m_picker.m_nTrackingState);
    EXPECT_NE(0u, m_picker.GetClientTimer(&m_picker)) << "the press fades";
    // Kind 2 goes with a press, kind 3 with leaving the hover further down.
    EXPECT_EQ(2, m_picker.GetAnimationType());
    m_picker.StopClientAnimation(&m_picker);
    // Cancel mode ends the press without a release: the state returns to idle, and that change
    // fades too.
    m_picker.SendMessage(WM_CANCELMODE);
    EXPECT_EQ(CExtDatePickerWnd::TS_IDLE, m_picker.m_nTrackingState);
    EXPECT_NE(0u, m_picker.GetClientTimer(&m_picker)) << "cancelling fades back";
    m_picker.StopClientAnimation(&m_picker);

    // A press away from a hover state the picker holds without the capture (losing the capture would
    // cancel first) fades back to idle with kind 3: no button was pressed.
    ASSERT_NE(m_picker.m_hWnd, ::GetCapture());
    m_picker.m_nTrackingState = CExtDatePickerWnd::TS_TODAY_HOVER;
    m_picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-5, -5));
    EXPECT_EQ(CExtDatePickerWnd::TS_IDLE, m_picker.m_nTrackingState);
    EXPECT_NE(0u, m_picker.GetClientTimer(&m_picker)) << "leaving the hover fades";
    EXPECT_EQ(3, m_picker.GetAnimationType());
    m_picker.StopClientAnimation(&m_picker);
    m_picker.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(-5, -5));
    // The picker goes before its theme is replaced; the DestroyWindow in TearDown then finds no
    // window. A plain paint manager is put in place for the tests that follow.
    m_picker.DestroyWindow();
    g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
}
