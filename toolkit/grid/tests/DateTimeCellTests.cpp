// Date-time and duration cells: texts by locale, display and clock mode and
// hidden parts, pattern surgery and the fallback date text, setting from
// parts and text, the picker's selection, stepping limits, comparisons,
// and the stored forms.
#include "ExtGridCellDateTime.h"
#include "ExtGridWnd.h"
#include "ValueCellTestUtil.h"
#include "controls/ExtDatePickerWnd.h"

namespace
{
// Hides the parts whose bits are set; may refuse every change.
class PartsDateTime : public CExtGridCellDateTime
{
public:
    // Bit n hides part n, so the masks are built as 1u << PART_x. Zero shows the whole value.
    DWORD hidden = 0;
    bool refuse = false;
    bool IsPartVisible(int part) const override { return (hidden & (1u << part)) == 0; }
    // Returning false here makes the cell drop the new value before it is stored, which is how the
    // refused case of SetDateTimeParts is reached.
    bool OnValueChanging(const COleDateTime&, const COleDateTime&) override { return !refuse; }
};

class PartsDuration : public CExtGridCellDuration
{
public:
    DWORD hidden = 0;
    bool IsPartVisible(int part) const override { return (hidden & (1u << part)) == 0; }
};

// Chosen so that mistakes show: hour 14 reads differently on a twelve-hour clock, day and month
// differ so that their order is visible, and the one-digit day, month and second reveal a leading
// zero that is missing or unwanted.
const COleDateTime kSample(2024, 3, 5, 14, 30, 9);

// A COleDateTimeSpan counts in days, so a second is 1/86400 of its unit.
double Seconds(double s)
{
    return s / 86400.0;
}

// The text depends on the thread's language, so the caller must hold a PinnedLanguage while it
// calls this.
std::wstring DurationText(double days, DWORD hidden = 0)
{
    PartsDuration cell;
    cell.hidden = hidden;
    cell.SetDuration(COleDateTimeSpan(days));
    return CellText(cell);
}
} // namespace

TEST(DateTimeCell, TextFollowsLocaleDisplayModeClockModeAndHiddenParts)
{
    const DWORD seconds = 1u << CExtGridCellDateTime::PART_SECOND;
    const DWORD designator = 1u << CExtGridCellDateTime::PART_DESIGNATOR;
    const DWORD year = 1u << CExtGridCellDateTime::PART_YEAR;
    const DWORD hour = 1u << CExtGridCellDateTime::PART_HOUR;
    struct Case
    {
        WORD language;
        // Display 0 gives date and time, 1 the time alone, 2 the date alone. Clock 0 forces twelve
        // hours, 1 forces twenty-four, and 2 keeps what the locale's own pattern says.
        int display, clock;
        // A hidden part takes a separator with it: without the hour, 2:30:09 PM becomes 30:09 PM,
        // and without the year, 3/5/2024 becomes 3/5 with no slash left over.
        DWORD hidden;
        const wchar_t* text;
    } cases[] = {
        {kEnglishUS, 0, 2, 0, L"3/5/2024 2:30:09 PM"},
        {kEnglishUS, 2, 2, 0, L"3/5/2024"},
        {kEnglishUS, 1, 1, 0, L"14:30:09"}, // h:mm:ss tt becomes H:mm:ss
        {kEnglishUS, 1, 0, 0, L"2:30:09 PM"},
        {kEnglishUS, 1, 1, seconds, L"14:30"},
        {kEnglishUS, 1, 0, designator, L"2:30:09"},
        {kEnglishUS, 1, 0, hour, L"30:09 PM"},
        {kEnglishUS, 2, 2, year, L"3/5"},
        {kGerman, 0, 2, 0, L"5.3.2024 14:30:09"}, // Wine's pattern is d.M.yyyy
        {kGerman, 1, 0, 0, L"02:30:09"},          // HH:mm:ss becomes hh:mm:ss
        {kGerman, 2, 2, year, L"5.3"},
    };
    for (const Case& c : cases)
    {
        // Declared before the cell so that it is in force while the text is built, and destroyed
        // at the end of each pass so that the next case can pin its own language.
        PinnedLanguage pinned(c.language);
        PartsDateTime cell;
        cell.hidden = c.hidden;
        cell.SetDisplayMode(c.display);
        cell.SetClockMode(c.clock);
        ASSERT_TRUE(cell.SetDateTime(kSample));
        EXPECT_EQ(CellText(cell), c.text) << c.language << " " << c.display << " " << c.clock << " " << c.hidden;
    }
}

// The run of the letter goes together with the separator before it, or with the one after it when
// the run opens the pattern. Upper and lower case count as one letter: removing h from hH:mm
// leaves mm.
TEST(DateTimeCell, RemoveFormatItemTakesTheRunAndOneWholeSeparator)
{
    struct Case
    {
        // The separator may be longer than one character and must go whole. Taking y out of "yyyy.
        // MM. dd" with ". " leaves "MM. dd", without a stray blank in front.
        const wchar_t *pattern, *separator;
        wchar_t letter;
        const wchar_t* result;
    } cases[] = {
        {L"HH:mm:ss", L":", L's', L"HH:mm"},
        {L"yyyy/MM/dd", L"/", L'y', L"MM/dd"}, // no separator before: the one after goes
        {L"M/d/yyyy", L"/", L'd', L"M/yyyy"},
        {L"h:mm:ss tt", L" ", L't', L"h:mm:ss"},
        {L"hH:mm", L":", L'h', L"mm"}, // a mixed run goes at once
        {L"yyyy. MM. dd", L". ", L'y', L"MM. dd"},
        {L"dd. MM. yyyy", L". ", L'y', L"dd. MM"},
        {L"dd. MM. yyyy", L". ", L'd', L"MM. yyyy"},
        {L"HH:mm", L":", L's', L"HH:mm"}, // letter absent
        {L"", L":", L'h', L""},
        {L"mm", L":", L'm', L""},
    };
    for (const Case& c : cases)
    {
        // RemoveFormatItem edits its argument in place, so it gets a copy and the case's own
        // pattern stays intact for the failure message.
        CString pattern = c.pattern;
        CExtGridCellDateTime::RemoveFormatItem(pattern, c.letter, c.separator);
        // A wchar_t sent to a narrow stream would not print as a letter, so it is narrowed first;
        // the letters used here are all ASCII.
        EXPECT_EQ(std::wstring(pattern), c.result) << c.pattern << " without " << (char)c.letter;
    }
}

// The length of a run picks the form: d gives 5 and dd gives 05, yy gives 24 and yyyy gives 2024.
// A single y also gives the full four digits.
TEST(DateTimeCell, FallbackDateTextReplacesThePatternLetters)
{
    SYSTEMTIME st = {};
    st.wYear = 2024;
    st.wMonth = 3;
    st.wDay = 5;
    struct Case
    {
        const wchar_t *pattern, *text;
    } cases[] = {
        {L"d/M/yyyy", L"5/3/2024"},
        {L"dd.MM.yy", L"05.03.24"},
        {L"y-MM-dd", L"2024-03-05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(CExtGridCellDateTime::FormatDateFallback(c.pattern, st)), c.text) << c.pattern;
}

TEST(DateTimeCell, NewCellIsNullUntilSetAndTextParsesInTheUserLocale)
{
    CExtGridCellDateTime cell;
    EXPECT_EQ(CellText(cell), L"");
    OwnedVariant var;
    cell.GetVariant(var);
    EXPECT_EQ(var.vt, VT_EMPTY);
    // Stepping needs a value to start from, so a null cell refuses both directions.
    EXPECT_FALSE(cell.CanStepUp());
    EXPECT_FALSE(cell.CanStepDown());

    // The text is written in the same user locale that SetText reads, so the test holds whatever
    // the machine's regional settings are.
    const CString typed = kSample.Format(0, LOCALE_USER_DEFAULT);
    cell.SetText(typed);
    EXPECT_FALSE(cell.IsEmpty());
    EXPECT_EQ(cell.GetDateTime().GetStatus(), COleDateTime::valid);
    // Parsing rebuilds the DATE from its parts and may differ in the last bits. The tolerance of
    // 1e-9 days is under a tenth of a millisecond, far below the one-second resolution of the
    // text.
    EXPECT_NEAR(cell.GetDateTime().m_dt, kSample.m_dt, 1e-9);
    cell.GetVariant(var);
    EXPECT_EQ(var.vt, VT_DATE);

    const COleDateTime typedValue = cell.GetDateTime();
    cell.SetText(_T("not a date"));
    EXPECT_EQ(cell.GetDateTime(), typedValue) << "an unreadable text changes nothing";

    // Emptying resets the status of the value as well as the text, so a later GetDateTime reports
    // null and not the old date.
    cell.SetEmpty();
    EXPECT_EQ(CellText(cell), L"");
    EXPECT_EQ(cell.GetDateTime().GetStatus(), COleDateTime::null);
}

// The result is an error code: 0 for success, 1 for failure. An impossible date and a refused
// change both return 1 and differ in what they leave behind, which the status column tells apart.
TEST(DateTimeCell, SetDateTimePartsReportsSuccessOnlyForAStoredValidValue)
{
    struct Case
    {
        int year, month, day;
        bool refuse;
        int result;
        // Month 13 and 30 February are stored and marked invalid, while a refused change leaves
        // the null status the new cell began with.
        COleDateTime::DateTimeStatus status;
    } cases[] = {
        {2024, 3, 5, false, 0, COleDateTime::valid},
        {2024, 13, 1, false, 1, COleDateTime::invalid},
        {2023, 2, 30, false, 1, COleDateTime::invalid},
        {2024, 3, 5, true, 1, COleDateTime::null}, // refused: nothing changes
    };
    for (const Case& c : cases)
    {
        PartsDateTime cell;
        cell.refuse = c.refuse;
        EXPECT_EQ(cell.SetDateTimeParts(c.year, c.month, c.day, 10, 0, 0), c.result) << c.month << "/" << c.day;
        EXPECT_EQ(cell.GetDateTime().GetStatus(), c.status) << c.month << "/" << c.day;
        EXPECT_EQ(cell.IsEmpty(), c.result != 0) << "only a valid value clears the empty flag";
    }
    PartsDateTime invalid;
    invalid.SetDateTimeParts(2024, 13, 1, 0, 0, 0);
    OwnedVariant var;
    invalid.GetVariant(var);
    // An invalid value reads as VT_ERROR, whereas a null one reads as VT_EMPTY, so a caller can
    // tell a bad date from none. The text is empty for both.
    EXPECT_EQ(var.vt, VT_ERROR);
    EXPECT_EQ(CellText(invalid), L"");
}

// The picker reports through a static procedure that gets the selection record as a WPARAM and the
// cell as its cookie. Later steps call OnPickerSelection directly with the same record.
TEST(DateTimeCell, PickingADayKeepsTheTimeAndNoneMakesTheValueNull)
{
    CExtGridCellDateTime cell;
    cell.SetDateTime(COleDateTime(2020, 1, 1, 14, 30, 0));
    CExtDatePickerWnd::SELECTION_NOTIFY_DATA data = {};
    data.m_dtBegin = data.m_dtEnd = COleDateTime(2024, 3, 5, 0, 0, 0);
    EXPECT_FALSE(CExtGridCellDateTime::DatePickerSelectProc(0, &cell)) << "no record";
    // With flag 0 the selection is still in progress: the call is accepted, but the cell keeps
    // 2020. Flag 1 makes it final and stores it.
    data.m_nFlags = 0;
    EXPECT_TRUE(CExtGridCellDateTime::DatePickerSelectProc((WPARAM)&data, &cell));
    EXPECT_EQ(cell.GetDateTime(), COleDateTime(2020, 1, 1, 14, 30, 0)) << "not final";
    data.m_nFlags = 1;
    EXPECT_TRUE(CExtGridCellDateTime::DatePickerSelectProc((WPARAM)&data, &cell));
    // The date comes from the picked day and 14:30 from the old value, so choosing another day
    // does not reset the time to midnight.
    EXPECT_EQ(cell.GetDateTime(), COleDateTime(2024, 3, 5, 14, 30, 0));

    // A null begin date is how the picker says that no day is chosen; it clears the value and,
    // with it, the time that was being kept.
    data.m_dtBegin.SetStatus(COleDateTime::null);
    EXPECT_TRUE(cell.OnPickerSelection(&data));
    EXPECT_EQ(cell.GetDateTime().GetStatus(), COleDateTime::null);

    // Without a value of its own the cell takes the picked date whole.
    data.m_dtBegin = COleDateTime(2024, 3, 6, 0, 0, 0);
    EXPECT_TRUE(cell.OnPickerSelection(&data));
    EXPECT_EQ(cell.GetDateTime(), COleDateTime(2024, 3, 6, 0, 0, 0));
    EXPECT_EQ(cell.GetPickerStyle(), 0x1E1Fu);
}

TEST(DateTimeCell, StepsByOneDayWithinTheCalendar)
{
    CExtGridCellDateTime cell;
    cell.SetDateTime(COleDateTime(2024, 3, 1, 8, 0, 0));
    EXPECT_TRUE(cell.CanStepDown());
    EXPECT_TRUE(cell.StepDown());
    // 2024 is a leap year, so one day before 1 March is 29 February. The hour stays at 8.
    EXPECT_EQ(cell.GetDateTime(), COleDateTime(2024, 2, 29, 8, 0, 0));
    // One more day would fall in the year 10000, beyond what COleDateTime can hold, so the step is
    // refused and the value stays as it was.
    cell.SetDateTime(COleDateTime(9999, 12, 31, 12, 0, 0));
    EXPECT_FALSE(cell.CanStepUp());
    EXPECT_FALSE(cell.StepUp());
    EXPECT_EQ(cell.GetDateTime(), COleDateTime(9999, 12, 31, 12, 0, 0));
    // COleDateTime accepts years from 100 to 9999, so the constructor marks the year 99 invalid,
    // and an invalid value cannot be stepped.
    cell.SetDateTime(COleDateTime(99, 12, 31, 0, 0, 0)); // invalid
    EXPECT_FALSE(cell.CanStepDown());
}

TEST(DateTimeCell, CellsWithoutValidValuesSortFirst)
{
    CExtGridCellDateTime none, early, late, before1900;
    early.SetDateTime(COleDateTime(2024, 3, 5, 8, 0, 0));
    late.SetDateTime(COleDateTime(2024, 3, 5, 9, 0, 0));
    // For DATE values before 30 December 1899 the fraction still counts forward within the day:
    // 18:00 on the 29th is -1.75 and 12:00 is -1.5. Comparing the raw numbers would put the
    // evening before noon.
    before1900.SetDateTime(COleDateTime(1899, 12, 29, 18, 0, 0)); // a negative DATE
    EXPECT_EQ(none.Compare(early), -1);
    EXPECT_EQ(early.Compare(none), 1);
    EXPECT_EQ(early.Compare(late), -1);
    EXPECT_EQ(late.Compare(early), 1);
    EXPECT_EQ(before1900.Compare(early), -1);
    EXPECT_EQ(COleDateTime(1899, 12, 29, 12, 0, 0) < COleDateTime(1899, 12, 29, 18, 0, 0), true);
    CExtGridCellDateTime earlyCopy;
    earlyCopy.CopyFrom(early);
    EXPECT_EQ(early.Compare(earlyCopy), 0);
}

// The value is first rounded to whole seconds and then split, so carries run through: 59.6 seconds
// become 60 and show as 00:01:00, and 3599.5 become 3600 and show as 01:00:00.
TEST(DurationCell, TextSplitsRoundedSecondsIntoDaysAndClockParts)
{
    const DWORD days = 1u << CExtGridCellDuration::PART_DAYS;
    PinnedLanguage pinned(kEnglishUS);
    // The days label is the toolkit string when this program carries it.
    CString label;
    if (!g_ResourceManagerHolder->LoadString(label, 30465) || label.IsEmpty())
        label = _T(" Days");
    const std::wstring d(label);
    struct Case
    {
        // The largest case, 3615897 days, is 312413500800 seconds, so the split needs arithmetic
        // wider than 32 bits. The smallest, 0.000005 days, is 0.432 seconds and rounds to zero.
        double days;
        // Hiding the days moves them into the hours and does not drop them: two days read as 48:00
        // once the seconds are hidden too.
        DWORD hidden;
        std::wstring text;
    } cases[] = {
        {1.5, 0, L"1" + d + L" 12:00:00"},
        {1.0 + 2.0 / 24 + 3.0 / 1440 + Seconds(4), 0, L"1" + d + L" 02:03:04"},
        {0.000005, 0, L"0" + d + L" 00:00:00"},
        {Seconds(59.6), days, L"00:01:00"},
        {Seconds(0.5), days, L"00:00:01"}, // exact halves go away from zero
        {Seconds(2.5), days, L"00:00:03"},
        {Seconds(3599.5), days, L"01:00:00"},
        {3615897.0, 0, L"3615897" + d + L" 00:00:00"}, // more seconds than 32 bits hold
        {2.0, days | (1u << CExtGridCellDuration::PART_SECONDS), L"48:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DurationText(c.days, c.hidden), c.text) << c.days;
}

TEST(DurationCell, TextInputStoresNonNegativeDaysAndMarksOutOfRangeInvalid)
{
    struct Case
    {
        const wchar_t* text;
        // Negative numbers and unreadable text become zero. Even -4000000 ends as a valid zero and
        // is not marked out of range. 3615898 keeps its number but is marked invalid, one day
        // above the largest value that still counts as valid.
        double days;
        COleDateTimeSpan::DateTimeSpanStatus status;
    } cases[] = {
        {L"1.5", 1.5, COleDateTimeSpan::valid},
        {L"-2", 0.0, COleDateTimeSpan::valid},
        {L"-4000000", 0.0, COleDateTimeSpan::valid},
        {L"abc", 0.0, COleDateTimeSpan::valid},
        {L"3615898", 3615898.0, COleDateTimeSpan::invalid},
    };
    for (const Case& c : cases)
    {
        CExtGridCellDuration cell;
        cell.SetText(c.text);
        EXPECT_DOUBLE_EQ(cell.GetDuration().GetTotalDays(), c.days) << c.text;
        EXPECT_EQ(cell.GetDuration().GetStatus(), c.status) << c.text;
        // Unlike the date cell, which ignores text it cannot read, the duration cell takes "abc"
        // as zero and stops being empty.
        EXPECT_FALSE(cell.IsEmpty()) << c.text;
    }
    CExtGridCellDuration invalid;
    invalid.SetText(_T("3615898"));
    EXPECT_EQ(CellText(invalid), L"");
    OwnedVariant var;
    invalid.GetVariant(var);
    EXPECT_EQ(var.vt, VT_ERROR);
    CExtGridCellDuration half;
    // The variant carries whole seconds, not days, with the same rounding as the text: 2.5 seconds
    // come out as 3.0.
    half.SetDuration(COleDateTimeSpan(Seconds(2.5)));
    half.GetVariant(var);
    ASSERT_EQ(var.vt, VT_R8);
    EXPECT_EQ(var.dblVal, 3.0);
}

TEST(DurationCell, StepsStayWithinRangeAndNeverBelowZero)
{
    struct Case
    {
        // A step is one day and may not cross zero: 0.5 cannot step down because it would reach
        // -0.5, while 1.0 may go to exactly 0. At 3615897 a step up would leave the valid range.
        double days;
        bool up, down;
    } cases[] = {
        {0.0, true, false},
        {0.5, true, false},
        {1.0, true, true},
        {3615897.0, false, true},
    };
    for (const Case& c : cases)
    {
        CExtGridCellDuration cell;
        cell.SetDuration(COleDateTimeSpan(c.days));
        EXPECT_EQ(cell.CanStepUp(), c.up) << c.days;
        EXPECT_EQ(cell.CanStepDown(), c.down) << c.days;
    }
    CExtGridCellDuration fresh;
    EXPECT_FALSE(fresh.CanStepUp()) << "a new cell is empty";
    fresh.SetDuration(COleDateTimeSpan(1.0));
    EXPECT_TRUE(fresh.StepDown());
    EXPECT_EQ(fresh.GetDuration().GetTotalDays(), 0.0);

    CExtGridCellDuration shorter, longer;
    shorter.SetDuration(COleDateTimeSpan(1.0));
    longer.SetDuration(COleDateTimeSpan(2.0));
    EXPECT_EQ(shorter.Compare(longer), -1);
    EXPECT_EQ(longer.Compare(shorter), 1);
}

TEST(DateTimeCells, StoredFormsRoundTripAndEndWithTheValueRecords)
{
    CExtGridCellDateTime dt;
    dt.SetDateTime(kSample);
    dt.SetDisplayMode(2);
    dt.SetClockMode(1);
    const std::string bytes = SerializedBytes(dt);
    // Copying the date cell into a base class cell and storing that gives the bytes both share.
    // Its length shows where the date cell's own records begin, without a fixed offset.
    CExtGridCellEx base;
    base.CopyFrom(dt);
    const std::string head = SerializedBytes(base);
    // Fatal on failure, because substr below throws if the stored bytes are shorter than the head.
    ASSERT_EQ(bytes.size(), head.size() + 20);
    const DATE date = kSample.m_dt;
    // The expected tail is four zero bytes, the eight-byte DATE, then display mode 2 and clock
    // mode 1 as little-endian four-byte integers: 4 + 8 + 4 + 4 = 20.
    std::string tail(4, '\0');
    tail += std::string((const char*)&date, 8);
    // The explicit length is needed because the literal contains zero bytes; without it the string
    // would end after the first byte.
    tail += std::string("\x02\0\0\0\x01\0\0\0", 8);
    EXPECT_EQ(Hex(bytes.substr(head.size())), Hex(tail));
    CExtGridCellDateTime loaded;
    DeserializeBytes(loaded, bytes);
    EXPECT_EQ(loaded.GetDateTime(), kSample);
    EXPECT_EQ(loaded.GetDisplayMode(), 2);
    EXPECT_EQ(loaded.GetClockMode(), 1);

    CExtGridCellDuration du;
    du.SetDuration(COleDateTimeSpan(1.25));
    du.SetStepCarry(true);
    const std::string spanBytes = SerializedBytes(du);
    EXPECT_EQ(spanBytes.back(), '\x01');
    std::string flagged = spanBytes;
    flagged.back() = '\x07'; // any non-zero byte sets the flag
    CExtGridCellDuration loadedSpan;
    DeserializeBytes(loadedSpan, flagged);
    EXPECT_EQ(loadedSpan.GetDuration().GetTotalDays(), 1.25);
    // The 7 that was read is reduced to the single known flag, so storing the cell again writes 1
    // and gives the original bytes back.
    EXPECT_EQ(loadedSpan.GetFlags(), CExtGridCellDuration::kStepCarry);
    EXPECT_EQ(std::string(SerializedBytes(loadedSpan)), spanBytes);
}
