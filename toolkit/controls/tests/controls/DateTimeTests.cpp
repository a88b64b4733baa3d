// The date-time field editor: locale field order, two-digit years, stepping
// with and without carry, Home/End, AM/PM keys, the range clamp, Enter on a
// null editor, paste clamps and the drop-down calendar's answers.
#include "PopupControlMenuWnd.h"
#include "PopupMenuSite.h"
#include "ExtDatePickerWnd.h"
#include "ExtDateTimeWnd.h"
#include "ControlTestKit.h"

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

namespace
{
// Parent window that can refuse a change. The editor notifies it before a change with m_bChanged
// at 0 and after it with m_bChanged set. The first call is answered with m_nBeforeResult, where 0
// lets the change pass and -1 stops it.
class CVetoHost : public CWnd
{
public:
    LRESULT m_nBeforeResult = 0;
    int m_nChanged = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CExtDateTimeWnd::g_nMsgChangingNotification)
        {
            const auto* data = reinterpret_cast<const CExtDateTimeWnd::CHANGING_NOTIFICATION*>(wParam);
            // Adds 0 for the call made before a change, so the sum counts the changes that took
            // place.
            m_nChanged += data->m_bChanged;
            return data->m_bChanged == 0 ? m_nBeforeResult : 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class DateTimeEditor : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateTestHost(m_host, 600, 400));
        ASSERT_TRUE(m_field.Create(&m_host, CRect(5, 5, 305, 29), 100));
        // A fixed 24-hour format makes the hour field hold the stored hour, 0 to 23. Tests of the
        // twelve-hour format switch over themselves.
        m_field.SetTimeFormatMode(CExtDateTimeWnd::FORMAT_24_HOUR);
    }
    void TearDown() override
    {
        m_field.DestroyWindow();
        m_host.DestroyWindow();
    }
    // Sent straight to the window, so no message loop translates the key and no WM_CHAR follows:
    // digits and letters reach the editor as key codes.
    void Key(UINT key) { m_field.SendMessage(WM_KEYDOWN, key, 0); }
    // Selects one field inside the editor, the one that later keys act on.
    void Focus(int kind) { m_field.SelectItem(m_field.FindItem(kind)); }
    // A failed assertion leaves this helper, not the test that called it: the failure is reported
    // and the test goes on.
    void Set(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
    {
        ASSERT_TRUE(m_field.SetDateTimeParts(y, mo, d, h, mi, s));
    }
    COleDateTime Value() const { return m_field.GetDateTime(); }
    ThemeAndEnUsScope m_scope;
    CVetoHost m_host;
    CExtDateTimeWnd m_field;
};

TEST_F(DateTimeEditor, ADialogShowsTwoMonthsAndTheFieldsInTheLocalesOrder)
{
    using K = CExtDurationWnd::ItemKind;
    const struct
    {
        WORD language;
        int first, second, third;
    } cases[] = {
        {0x0409, K::MONTH, K::DAY, K::YEAR},
        {0x0407, K::DAY, K::MONTH, K::YEAR},
        {0x041D, K::YEAR, K::MONTH, K::DAY},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.language);
        // Set before Create, so that the new field is built in this language from the start.
        g_ResourceManagerHolder->SetPreferredLanguage(c.language);
        CExtDateTimeWnd field;
        ASSERT_TRUE(field.Create(&m_host, CRect(5, 40, 305, 64), 101));
        // An editor without a value has empty item rectangles, so it needs a date before the first
        // field's rectangle can be checked.
        field.SetDateTimeParts(2024, 3, 9, 14, 5, 0);
        std::vector<int> kinds;
        CRect firstField;
        bool labelBeforeFirst = false;
        // The items are fields with labels between them. Hidden ones are skipped and the kinds of
        // the fields collected in display order. A label met while the list is still empty would
        // stand before the first field.
        for (INT_PTR i = 0; i < field.GetItems().GetSize(); ++i)
        {
            const auto* item = field.GetItems()[i];
            if (!item->IsVisible())
                continue;
            if (item->IsLabel() && kinds.empty())
                labelBeforeFirst = true;
            if (!item->IsLabel())
            {
                if (kinds.empty())
                    firstField = item->m_rcRect;
                kinds.push_back(item->m_nKind);
            }
        }
        // Stops the test before kinds[2] could read past the end.
        ASSERT_GE(kinds.size(), 3u);
        EXPECT_EQ(c.first, kinds[0]);
        EXPECT_EQ(c.second, kinds[1]);
        EXPECT_EQ(c.third, kinds[2]);
        EXPECT_FALSE(labelBeforeFirst);
        EXPECT_FALSE(firstField.IsRectEmpty());
        field.DestroyWindow();
    }

    CExtDatePickerWnd picker;
    const CSize size = picker.CalcSizeForMonths(2, 1);
    ASSERT_TRUE(picker.Create(&m_host, CRect(CPoint(5, 80), size), 102, 2, 1, 2, 1));
    EXPECT_EQ(2, picker.GetMonths().GetSize());
    picker.DestroyWindow();
}

TEST_F(DateTimeEditor, ANewEditorIsNullUntilEnterGivesItTheCurrentTime)
{
    EXPECT_EQ(COleDateTime::null, m_field.GetDateTime().GetStatus());
    // With no value there is nothing to lay out, so the rectangles are all empty.
    for (INT_PTR i = 0; i < m_field.GetItems().GetSize(); ++i)
        EXPECT_TRUE(m_field.GetItems()[i]->m_rcRect.IsRectEmpty());
    // A step needs a value to start from, so Up leaves the editor null.
    Key(VK_UP);
    EXPECT_EQ(COleDateTime::null, m_field.GetDateTime().GetStatus());
    const COleDateTime before = COleDateTime::GetCurrentTime();
    Key(VK_RETURN);
    ASSERT_EQ(COleDateTime::valid, Value().GetStatus());
    // The difference is in days, so 5.0 / 86400 is five seconds; that allows for the time that
    // passes between the two readings of the clock.
    EXPECT_LE(std::fabs((Value() - before).GetTotalDays()), 5.0 / 86400);
    EXPECT_FALSE(m_field.FindItem(CExtDurationWnd::YEAR)->m_rcRect.IsRectEmpty());
}

TEST_F(DateTimeEditor, TwoDigitYearsAreCommittedWhenTheFocusLeaves)
{
    // The century depends on the number: 29 becomes 2029, but 35 becomes 1935.
    const struct
    {
        UINT first, second;
        int year;
    } cases[] = {{'2', '9', 2029}, {'3', '5', 1935}, {'0', '0', 2000}};
    for (const auto& c : cases)
    {
        Set(2024, 3, 15, 10, 0, 0);
        Focus(CExtDurationWnd::YEAR);
        Key(c.first);
        Key(c.second);
        // Two digits may be the start of a four-digit year, so they wait until the field is left.
        EXPECT_EQ(2024, Value().GetYear()) << "not yet";
        m_field.SendMessage(WM_KILLFOCUS);
        EXPECT_EQ(COleDateTime(c.year, 3, 15, 10, 0, 0), Value());
    }
    // Moving to another field commits too.
    Focus(CExtDurationWnd::YEAR);
    Key('7');
    Key('1');
    Focus(CExtDurationWnd::MONTH);
    EXPECT_EQ(1971, Value().GetYear());
    // Four digits within the range are taken as typed.
    Focus(CExtDurationWnd::YEAR);
    // The fourth digit completes the year, so it counts without leaving the field.
    for (UINT k : {'1', '9', '8', '7'})
        Key(k);
    EXPECT_EQ(1987, Value().GetYear());
}

TEST_F(DateTimeEditor, StepsWrapWithinTheirPartOrCarryIntoLargerOnes)
{
    using K = CExtDurationWnd::ItemKind;
    // Without carry a field wraps and the larger ones stay: a day after 31 January is 1 January.
    // With carry it is 1 February. A month or year step into a shorter month takes its last day,
    // so 31 March goes to 29 February 2024. The year does not wrap: 9999 stays 9999.
    const struct
    {
        int kind, delta;
        bool carry;
        COleDateTime from, to;
    } cases[] = {
        {K::DAY, 1, false, COleDateTime(2024, 1, 31, 8, 0, 0), COleDateTime(2024, 1, 1, 8, 0, 0)},
        {K::DAY, 1, true, COleDateTime(2024, 1, 31, 8, 0, 0), COleDateTime(2024, 2, 1, 8, 0, 0)},
        {K::DAY, -1, false, COleDateTime(2023, 2, 1, 8, 0, 0), COleDateTime(2023, 2, 28, 8, 0, 0)},
        {K::DAY, -1, true, COleDateTime(2024, 3, 1, 8, 0, 0), COleDateTime(2024, 2, 29, 8, 0, 0)},
        {K::MONTH, 1, false, COleDateTime(2024, 12, 31, 8, 0, 0), COleDateTime(2024, 1, 31, 8, 0, 0)},
        {K::MONTH, 1, true, COleDateTime(2024, 12, 31, 8, 0, 0), COleDateTime(2025, 1, 31, 8, 0, 0)},
        {K::MONTH, -1, false, COleDateTime(2024, 3, 31, 8, 0, 0), COleDateTime(2024, 2, 29, 8, 0, 0)},
        {K::YEAR, 1, false, COleDateTime(2024, 2, 29, 8, 0, 0), COleDateTime(2025, 2, 28, 8, 0, 0)},
        {K::YEAR, 1, false, COleDateTime(9999, 6, 1, 0, 0, 0), COleDateTime(9999, 6, 1, 0, 0, 0)},
        {K::HOUR, 1, false, COleDateTime(2024, 1, 31, 23, 0, 0), COleDateTime(2024, 1, 31, 0, 0, 0)},
        {K::HOUR, 1, true, COleDateTime(2024, 1, 31, 23, 0, 0), COleDateTime(2024, 2, 1, 0, 0, 0)},
        {K::SECOND, -1, true, COleDateTime(2024, 1, 1, 0, 0, 0), COleDateTime(2023, 12, 31, 23, 59, 59)},
        {K::MINUTE, -1, false, COleDateTime(2024, 1, 1, 0, 0, 0), COleDateTime(2024, 1, 1, 0, 59, 0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " delta " << c.delta << " carry " << c.carry);
        m_field.SetStepCarry(c.carry);
        // SetDateTime also returns false when the value is there already, which is no failure
        // here.
        ASSERT_TRUE(m_field.SetDateTime(c.from) || Value() == c.from);
        Focus(c.kind);
        Key(c.delta > 0 ? VK_UP : VK_DOWN);
        EXPECT_EQ(c.to, Value());
    }
}

TEST_F(DateTimeEditor, HomeAndEndTakeTheFieldsEndsAndClampTheDay)
{
    using K = CExtDurationWnd::ItemKind;
    // End takes the highest value of the field, Home the lowest. The day is cut only where the new
    // month is shorter: 30 January goes to 30 December, but 29 February 2024 goes to the 28th in
    // both year 100 and year 9999.
    const struct
    {
        int kind;
        UINT key;
        COleDateTime from, to;
    } cases[] = {
        {K::MONTH, VK_END, COleDateTime(2023, 1, 30, 8, 0, 0), COleDateTime(2023, 12, 30, 8, 0, 0)},
        {K::MONTH, VK_HOME, COleDateTime(2023, 3, 31, 8, 0, 0), COleDateTime(2023, 1, 31, 8, 0, 0)},
        {K::DAY, VK_END, COleDateTime(2023, 2, 3, 8, 0, 0), COleDateTime(2023, 2, 28, 8, 0, 0)},
        // Year 100 is not a leap year.
        {K::YEAR, VK_HOME, COleDateTime(2024, 2, 29, 8, 0, 0), COleDateTime(100, 2, 28, 8, 0, 0)},
        {K::YEAR, VK_END, COleDateTime(2024, 2, 29, 0, 0, 0), COleDateTime(9999, 2, 28, 0, 0, 0)},
        {K::HOUR, VK_END, COleDateTime(2023, 2, 3, 8, 0, 0), COleDateTime(2023, 2, 3, 23, 0, 0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " key " << c.key);
        m_field.SetDateTime(c.from);
        Focus(c.kind);
        Key(c.key);
        EXPECT_EQ(c.to, Value());
    }
    // Without a focused field Home selects the first field.
    m_field.SelectItem(NULL);
    // In en-US the month is the first field.
    Key(VK_HOME);
    EXPECT_EQ(m_field.FindItem(K::MONTH), m_field.GetFocusedItem());
}

TEST_F(DateTimeEditor, AmAndPmKeysMoveTheHourAcrossNoonInTwelveHourFormat)
{
    m_field.SetTimeFormatMode(CExtDateTimeWnd::FORMAT_12_HOUR);
    ASSERT_TRUE(m_field.FindItem(CExtDurationWnd::DESIGNATOR)->IsVisible());
    // The first and third numbers are stored hours, 0 to 23; shown is what the hour field holds, 1
    // to 12. Midnight and noon both show 12: noon with A becomes 0, midnight with P becomes 12.
    // The key for the half that is already set changes nothing, as with 13 and P.
    const struct
    {
        int hour;
        UINT key;
        int after, shown;
        const wchar_t* mark;
    } cases[] = {
        {12, 'A', 0, 12, L"AM"},
        {0, 'P', 12, 12, L"PM"},
        {13, 'P', 13, 1, L"PM"},
        {9, 'A', 9, 9, L"AM"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.hour);
        Set(2024, 5, 6, c.hour, 30, 0);
        Key(c.key);
        EXPECT_EQ(c.after, Value().GetHour());
        EXPECT_EQ(30, Value().GetMinute());
        EXPECT_EQ(c.shown, m_field.FindItem(CExtDurationWnd::HOUR)->m_nValue);
        EXPECT_EQ(CString(c.mark), m_field.GetItemText(m_field.FindItem(CExtDurationWnd::DESIGNATOR)));
    }
    m_field.SetTimeFormatMode(CExtDateTimeWnd::FORMAT_24_HOUR);
    EXPECT_FALSE(m_field.FindItem(CExtDurationWnd::DESIGNATOR)->IsVisible());
    Set(2024, 5, 6, 13, 0, 0);
    // With the designator hidden, the letter has no effect.
    Key('A');
    EXPECT_EQ(13, Value().GetHour());
}

TEST_F(DateTimeEditor, ValuesAreClampedIntoTheRangeAndTheParentMayVeto)
{
    // The upper limit is the midnight that begins 31 December 9999, so noon of that day comes back
    // as 0:00.
    ASSERT_TRUE(m_field.SetDateTime(COleDateTime(9999, 12, 31, 12, 0, 0)));
    EXPECT_EQ(COleDateTime(9999, 12, 31, 0, 0, 0), Value());
    // The same clamped value again changes nothing.
    const int changed = m_host.m_nChanged;
    // 18:00 is cut to the midnight already stored, so the call returns false and the parent is not
    // told of a change.
    EXPECT_FALSE(m_field.SetDateTime(COleDateTime(9999, 12, 31, 18, 0, 0)));
    EXPECT_EQ(changed, m_host.m_nChanged);

    m_field.SetRange(COleDateTime(2020, 1, 1, 0, 0, 0), COleDateTime(2030, 12, 31, 0, 0, 0));
    // A value below the range becomes the lower limit as a whole, time included.
    m_field.SetDateTime(COleDateTime(1999, 5, 5, 5, 5, 5));
    EXPECT_EQ(COleDateTime(2020, 1, 1, 0, 0, 0), Value());
    // 30 February is refused, not cut to the 29th.
    EXPECT_FALSE(m_field.SetDateTimeParts(2024, 2, 30, 0, 0, 0));

    // From here the host answers -1 before a change. Both ways in are stopped: the call, and the
    // key that would have given 2 January.
    m_host.m_nBeforeResult = -1;
    EXPECT_FALSE(m_field.SetDateTimeParts(2024, 6, 1, 0, 0, 0));
    Focus(CExtDurationWnd::DAY);
    Key(VK_UP);
    EXPECT_EQ(COleDateTime(2020, 1, 1, 0, 0, 0), Value());
}

TEST_F(DateTimeEditor, FebruaryOfTheFirstYearHasTwentyEightDaysAsTheValueClassSays)
{
    using K = CExtDurationWnd::ItemKind;
    // Year 100 is no leap year: every path that needs the month's length
    // stops at the 28th, so no step lands on a day that cannot be stored.
    const struct
    {
        int kind;
        UINT key;
        COleDateTime from, to;
    } cases[] = {
        {K::DAY, VK_UP, COleDateTime(100, 2, 28, 8, 0, 0), COleDateTime(100, 2, 1, 8, 0, 0)},
        {K::DAY, VK_DOWN, COleDateTime(100, 2, 1, 8, 0, 0), COleDateTime(100, 2, 28, 8, 0, 0)},
        {K::DAY, VK_END, COleDateTime(100, 2, 3, 8, 0, 0), COleDateTime(100, 2, 28, 8, 0, 0)},
        {K::MONTH, VK_DOWN, COleDateTime(100, 3, 31, 8, 0, 0), COleDateTime(100, 2, 28, 8, 0, 0)},
        {K::YEAR, VK_HOME, COleDateTime(2024, 2, 29, 8, 0, 0), COleDateTime(100, 2, 28, 8, 0, 0)},
        // The last year is no leap year either.
        {K::DAY, VK_UP, COleDateTime(9999, 2, 28, 0, 0, 0), COleDateTime(9999, 2, 1, 0, 0, 0)},
        {K::YEAR, VK_END, COleDateTime(2024, 2, 29, 0, 0, 0), COleDateTime(9999, 2, 28, 0, 0, 0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " key " << c.key);
        // The second row starts from what the first one leaves, 1 February at 8:00. SetDateTime
        // returns false there, so an equal value has to be accepted as well.
        ASSERT_TRUE(m_field.SetDateTime(c.from) || Value() == c.from);
        Focus(c.kind);
        Key(c.key);
        EXPECT_EQ(c.to, Value());
    }
    // Typing 29 into the day of February 100 restarts from the 9 and clamps.
    m_field.SetDateTime(COleDateTime(100, 2, 10, 0, 0, 0));
    Focus(K::DAY);
    // The 2 is a day in itself. Together with the 9 it would pass the 28th, so the second digit
    // starts over: the day goes from 10 to 2 to 9.
    Key('2');
    Key('9');
    EXPECT_EQ(COleDateTime(100, 2, 9, 0, 0, 0), Value());
}

TEST_F(DateTimeEditor, PasteClampsThePartAndItsDay)
{
    using K = CExtDurationWnd::ItemKind;
    // A pasted number is cut to the limits of its field, and the day to its month: month 13 gives
    // December, month 2 takes the 31st to 29 February, minute 75 gives 59 and hour -4 gives 0. A
    // pasted year is not widened as two typed digits are, so 50 is cut to 100.
    const struct
    {
        int kind;
        const wchar_t* text;
        COleDateTime to;
    } cases[] = {
        {K::MONTH, L"13", COleDateTime(2024, 12, 31, 10, 20, 30)},
        {K::MONTH, L"2", COleDateTime(2024, 2, 29, 10, 20, 30)},
        {K::DAY, L"40", COleDateTime(2024, 1, 31, 10, 20, 30)},
        {K::YEAR, L"50", COleDateTime(100, 1, 31, 10, 20, 30)},
        {K::MINUTE, L"75", COleDateTime(2024, 1, 31, 10, 59, 30)},
        {K::HOUR, L"x", COleDateTime(2024, 1, 31, 10, 20, 30)}, // no number: nothing changes
        {K::HOUR, L"-4", COleDateTime(2024, 1, 31, 0, 20, 30)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        Set(2024, 1, 31, 10, 20, 30);
        Focus(c.kind);
        PutClipboardText(m_field.GetSafeHwnd(), c.text);
        // WM_KEYDOWN does not say whether Ctrl is down, so it is held separately, until the end of
        // this pass of the loop.
        HeldKeys ctrl({VK_CONTROL});
        Key('V');
        EXPECT_EQ(c.to, Value());
    }
    m_field.SetTimeFormatMode(CExtDateTimeWnd::FORMAT_12_HOUR);
    Set(2024, 1, 31, 10, 20, 30);
    Focus(K::DESIGNATOR);
    // Lower case is accepted although the field shows PM; the paste further down moves 10 to 22.
    PutClipboardText(m_field.GetSafeHwnd(), L"pm");
    m_field.SendMessage(WM_KEYDOWN, VK_INSERT, 0); // Shift+Insert without Shift: nothing
    EXPECT_EQ(10, Value().GetHour());
    {
        // The inner block ends the hold on Shift before the result is read.
        HeldKeys shift({VK_SHIFT});
        Key(VK_INSERT);
    }
    EXPECT_EQ(22, Value().GetHour());
}

// The open date picker menu of the tree, or null.
CExtPopupDatePickerMenuWnd* OpenDateMenu()
{
    // Null comes back when there is no menu, when it has no window, and when the top menu is of
    // another class. The class has to be tested before the cast below.
    CExtPopupMenuWnd* top = g_PopupMenuSite.GetTopMenu();
    if (top == NULL || top->GetSafeHwnd() == NULL || !top->IsKindOf(RUNTIME_CLASS(CExtPopupDatePickerMenuWnd)))
        return NULL;
    return static_cast<CExtPopupDatePickerMenuWnd*>(top);
}

TEST_F(DateTimeEditor, F4DropsAMonthCalendarMenuWhoseChoiceKeepsTheTime)
{
    Set(2024, 7, 15, 9, 45, 10);
    // An extra style, to see that it arrives in the dropped picker.
    m_field.ModifyDropDownPickerStyle(CExtDatePickerWnd::DPS_NONE_BUTTON, 0);
    Key(VK_F4);
    CExtPopupDatePickerMenuWnd* menu = OpenDateMenu();
    ASSERT_NE(nullptr, menu);
    EXPECT_TRUE(menu->IsWindowVisible());
    EXPECT_EQ(m_field.GetSafeHwnd(), menu->m_hWndCmdReceiver);
    // FromHandlePermanent finds the object already attached to the handle and never makes a
    // temporary CWnd, which the cast would turn into a false picker.
    auto* picker = (CExtDatePickerWnd*)CWnd::FromHandlePermanent(menu->GetControlHwnd());
    ASSERT_NE(nullptr, picker);
    EXPECT_EQ(m_field.GetDropDownPickerStyle(), picker->GetPickerStyle());
    COleDateTime begin, end;
    // The calendar gets the day alone: its selection is at midnight, not at 9:45:10.
    picker->GetSelection(begin, end);
    EXPECT_EQ(COleDateTime(2024, 7, 15, 0, 0, 0), begin);
    // Right then Enter: the next day, final; the menu closes, the time stays.
    picker->SendMessage(WM_KEYDOWN, VK_RIGHT);
    // In the menu an arrow key moves the selection without deciding, so the editor still has the
    // 15th.
    EXPECT_EQ(COleDateTime(2024, 7, 15, 9, 45, 10), Value());
    picker->SendMessage(WM_KEYDOWN, VK_RETURN);
    // Runs what is left in the message queue before the new value and the closed menu are checked.
    CExtPopupMenuWnd::PumpPendingMessages();
    EXPECT_EQ(COleDateTime(2024, 7, 16, 9, 45, 10), Value());
    EXPECT_EQ(nullptr, OpenDateMenu());
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    // Back to the 15th, which the next part expects.
    Set(2024, 7, 15, 9, 45, 10);

    // A picker of its own, told directly, is shown the editor's day.
    {
        CExtDatePickerWnd picker;
        ASSERT_TRUE(picker.Create(&m_host, CRect(CPoint(5, 80), picker.CalcSizeForMonths(1, 1)), 102));
        // The picker is passed in wParam; the editor answers by setting its selection and turning
        // it to July.
        m_field.SendMessage(CExtDateTimeWnd::g_nMsgPopupDatePickerInitContent, (WPARAM)&picker);
        COleDateTime begin, end;
        picker.GetSelection(begin, end);
        EXPECT_EQ(COleDateTime(2024, 7, 15, 0, 0, 0), begin);
        EXPECT_EQ(7, picker.GetCurrentDate().GetMonth());
        picker.DestroyWindow();
    }

    // A final choice keeps the time; "None" makes the editor null; a non-final one is ignored.
    CExtDatePickerWnd::SELECTION_NOTIFY_DATA data = {};
    data.m_dtBegin = data.m_dtEnd = COleDateTime(2025, 1, 2, 0, 0, 0);
    // 0x02 by itself is a selection still being made, 0x03 one that is final.
    data.m_nFlags = 0x02;
    m_field.SendMessage(CExtDatePickerWnd::g_nMsgSelectionNotification, (WPARAM)&data);
    EXPECT_EQ(COleDateTime(2024, 7, 15, 9, 45, 10), Value());
    data.m_nFlags = 0x03;
    m_field.SendMessage(CExtDatePickerWnd::g_nMsgSelectionNotification, (WPARAM)&data);
    // The date comes from the notification, 9:45:10 from the value before.
    EXPECT_EQ(COleDateTime(2025, 1, 2, 9, 45, 10), Value());
    // A null begin and end is how the picker reports "None".
    data.m_dtBegin.SetStatus(COleDateTime::null);
    data.m_dtEnd.SetStatus(COleDateTime::null);
    m_field.SendMessage(CExtDatePickerWnd::g_nMsgSelectionNotification, (WPARAM)&data);
    EXPECT_EQ(COleDateTime::null, Value().GetStatus());
    // With the value gone, no field stays selected either.
    EXPECT_EQ(nullptr, m_field.GetFocusedItem());
}

TEST_F(DateTimeEditor, AReadOnlyEditorShowsItsCalendarButKeepsItsValue)
{
    Set(2024, 7, 15, 9, 45, 10);
    m_field.SetReadOnly(true);
    // The user's ways in stay shut: F4 and the button.
    Key(VK_F4);
    EXPECT_EQ(nullptr, OpenDateMenu());
    const CRect button = m_field.GetDropDownRect();
    ASSERT_FALSE(button.IsRectEmpty());
    const LPARAM at = MAKELPARAM(button.CenterPoint().x, button.CenterPoint().y);
    m_field.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    m_field.SendMessage(WM_LBUTTONUP, 0, at);
    EXPECT_EQ(nullptr, OpenDateMenu());

    // Asked directly, the calendar opens on the editor's day.
    m_field.DropDown();
    // DropDown opens the menu even for a read-only editor; it is the key and the button that are
    // blocked.
    CExtPopupDatePickerMenuWnd* menu = OpenDateMenu();
    ASSERT_NE(nullptr, menu);
    EXPECT_TRUE(menu->IsWindowVisible());
    auto* picker = (CExtDatePickerWnd*)CWnd::FromHandlePermanent(menu->GetControlHwnd());
    ASSERT_NE(nullptr, picker);
    COleDateTime begin, end;
    picker->GetSelection(begin, end);
    EXPECT_EQ(COleDateTime(2024, 7, 15, 0, 0, 0), begin);
    // A final choice closes the calendar and changes nothing.
    const int changed = m_host.m_nChanged;
    // The same keys as in the editable case. The menu closes as it does there, but the day stays
    // the 15th and the host hears of no change.
    picker->SendMessage(WM_KEYDOWN, VK_RIGHT);
    picker->SendMessage(WM_KEYDOWN, VK_RETURN);
    CExtPopupMenuWnd::PumpPendingMessages();
    EXPECT_EQ(nullptr, OpenDateMenu());
    EXPECT_EQ(COleDateTime(2024, 7, 15, 9, 45, 10), Value());
    EXPECT_EQ(changed, m_host.m_nChanged);

    // "None" is ignored as well.
    CExtDatePickerWnd::SELECTION_NOTIFY_DATA data = {};
    data.m_dtBegin.SetStatus(COleDateTime::null);
    data.m_dtEnd.SetStatus(COleDateTime::null);
    // Final, like the choice that turned the editable editor null.
    data.m_nFlags = 0x03;
    m_field.SendMessage(CExtDatePickerWnd::g_nMsgSelectionNotification, (WPARAM)&data);
    EXPECT_EQ(COleDateTime(2024, 7, 15, 9, 45, 10), Value());
    // Leaves no menu tracking behind for the next test, even when an EXPECT above has failed.
    CExtPopupMenuWnd::CancelMenuTracking();
}
} // namespace
