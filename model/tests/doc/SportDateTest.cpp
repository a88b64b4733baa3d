/*
 * Pins the date arithmetic of SportDate.h to worked calendar dates. A table of cases drives
 * CSportDateSpan::SetPeriod, and plain tests cover the day, week and month numbering, the shift of
 * a UTC FILETIME to local parts and the splitting of durations. Spans are compared through
 * ExpectSpan, whose two ends both belong to the span.
 */
#include <gtest/gtest.h>

#include "SportDate.h"

namespace
{

struct Ymd
{
    int y, m, d;
};

// A one-day span has the same date at both ends. The checks are EXPECTs, so one wrong span reports
// all the parts that differ.
void ExpectSpan(const CSportDateSpan& s, Ymd from, Ymd to)
{
    EXPECT_EQ(from.y, s.m_nStartYear);
    EXPECT_EQ(from.m, s.m_nStartMonth);
    EXPECT_EQ(from.d, s.m_nStartDay);
    EXPECT_EQ(to.y, s.m_nEndYear);
    EXPECT_EQ(to.m, s.m_nEndMonth);
    EXPECT_EQ(to.d, s.m_nEndDay);
}

struct PeriodCase
{
    // Held as int rather than as a named period, so that the table can also pass numbers outside
    // the known kinds.
    int kind;
    Ymd date;
    Ymd from;
    Ymd to;
};

class PeriodTest : public ::testing::TestWithParam<PeriodCase>
{
};

TEST_P(PeriodTest, Span)
{
    const PeriodCase& c = GetParam();
    CSportDateSpan s;
    s.SetPeriod(c.kind, c.date.y, c.date.m, c.date.d);
    ExpectSpan(s, c.from, c.to);
}

// Weeks run from Sunday to Saturday: 2024-01-03 is a Wednesday, so its week starts on 2023-12-31.
// Past months keep the day of the month but stop at the month's end: 2024-03-31 less one month is
// 2024-02-29. Past days are counted exactly: 30 days before 2024-03-01 is 2024-01-31, as February
// has 29 days. The unknown kinds 13 and -1 leave an all-zero span.
INSTANTIATE_TEST_SUITE_P(
    MonthAndLeapYearEdges, PeriodTest,
    ::testing::Values(PeriodCase{PERIOD_THIS_WEEK, {2024, 1, 3}, {2023, 12, 31}, {2024, 1, 6}},
                      PeriodCase{PERIOD_THIS_WEEK, {2023, 12, 31}, {2023, 12, 31}, {2024, 1, 6}},
                      PeriodCase{PERIOD_THIS_MONTH, {2024, 2, 15}, {2024, 2, 1}, {2024, 2, 29}},
                      PeriodCase{PERIOD_THIS_MONTH, {2023, 2, 15}, {2023, 2, 1}, {2023, 2, 28}},
                      PeriodCase{PERIOD_THIS_MONTH, {2023, 12, 5}, {2023, 12, 1}, {2023, 12, 31}},
                      PeriodCase{PERIOD_THIS_YEAR, {2024, 7, 4}, {2024, 1, 1}, {2024, 12, 31}},
                      PeriodCase{PERIOD_LAST_WEEK, {2024, 1, 3}, {2023, 12, 24}, {2023, 12, 30}},
                      PeriodCase{PERIOD_LAST_MONTH, {2024, 1, 15}, {2023, 12, 1}, {2023, 12, 31}},
                      PeriodCase{PERIOD_LAST_MONTH, {2024, 3, 31}, {2024, 2, 1}, {2024, 2, 29}},
                      PeriodCase{PERIOD_LAST_YEAR, {2024, 2, 29}, {2023, 1, 1}, {2023, 12, 31}},
                      PeriodCase{PERIOD_PAST_MONTH, {2024, 3, 31}, {2024, 2, 29}, {2024, 3, 31}},
                      PeriodCase{PERIOD_PAST_MONTH, {2024, 1, 15}, {2023, 12, 15}, {2024, 1, 15}},
                      PeriodCase{PERIOD_PAST_3_MONTHS, {2024, 5, 31}, {2024, 2, 29}, {2024, 5, 31}},
                      PeriodCase{PERIOD_PAST_6_MONTHS, {2024, 3, 31}, {2023, 9, 30}, {2024, 3, 31}},
                      PeriodCase{PERIOD_PAST_YEAR, {2024, 2, 29}, {2023, 2, 28}, {2024, 2, 29}},
                      PeriodCase{PERIOD_PAST_30_DAYS, {2024, 3, 1}, {2024, 1, 31}, {2024, 3, 1}},
                      PeriodCase{PERIOD_PAST_60_DAYS, {2024, 3, 1}, {2024, 1, 1}, {2024, 3, 1}},
                      PeriodCase{PERIOD_PAST_90_DAYS, {2023, 3, 1}, {2022, 12, 1}, {2023, 3, 1}},
                      PeriodCase{13, {2024, 3, 1}, {0, 0, 0}, {0, 0, 0}},
                      PeriodCase{-1, {2024, 3, 1}, {0, 0, 0}, {0, 0, 0}}));

TEST(SportDateTest, DayWeekAndMonthIndexes)
{
    // Day 0 is Sunday 2000-01-02, so that whole weeks start at multiples of 7.
    EXPECT_EQ(0, GetDayIndex(2000, 1, 2));
    EXPECT_EQ(7, GetDayIndex(2000, 1, 9));
    EXPECT_EQ(59, GetDayIndex(2000, 3, 1)); // 2000 is a leap year
    // Both dates are Saturdays, the last day of their week: day 6 is still week 0 and day 13 is
    // week 1.
    EXPECT_EQ(0, GetWeekIndex(2000, 1, 8));
    EXPECT_EQ(1, GetWeekIndex(2000, 1, 15));

    CSportDateSpan s;
    // The month index is (year - 1) * 12 + month - 1: 2023 * 12 + 11 = 24287 for December 2024.
    s.SetMonthIndex(24287);
    ExpectSpan(s, {2024, 12, 1}, {2024, 12, 31});
    s.SetMonthIndex(24289);
    ExpectSpan(s, {2025, 2, 1}, {2025, 2, 28});
    s.SetDayIndex(59);
    ExpectSpan(s, {2000, 3, 1}, {2000, 3, 1});
    s.SetWeekIndex(1);
    ExpectSpan(s, {2000, 1, 9}, {2000, 1, 15});
    // Round trip through the numbering at a leap day.
    s.SetDayIndex(GetDayIndex(2024, 2, 29));
    ExpectSpan(s, {2024, 2, 29}, {2024, 2, 29});
}

// The parts are taken as UTC and must form a valid date.
FILETIME MakeTime(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    SYSTEMTIME st = {};
    st.wYear = (WORD)y;
    st.wMonth = (WORD)mo;
    st.wDay = (WORD)d;
    st.wHour = (WORD)h;
    st.wMinute = (WORD)mi;
    st.wSecond = (WORD)s;
    st.wMilliseconds = (WORD)ms;
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    return ft;
}

TEST(SportDateTest, LocalPartsAndSpans)
{
    int y, mo, d, h, mi, s;
    // Bias -480 with daylight saving: 9 hours ahead of UTC.
    FileTimeToLocalParts(MakeTime(2024, 2, 28, 23, 30, 0), y, mo, d, h, mi, s, -480, true);
    // The bias is in minutes and is subtracted from UTC: 480 + 60 = 540 minutes are added, so
    // 23:30 becomes 08:30 on the leap day.
    EXPECT_EQ(2024, y);
    EXPECT_EQ(2, mo);
    EXPECT_EQ(29, d);
    EXPECT_EQ(8, h);
    EXPECT_EQ(30, mi);
    // Bias 300 without daylight saving: 5 hours behind, into the last year.
    FileTimeToLocalParts(MakeTime(2024, 1, 1, 2, 0, 0), y, mo, d, h, mi, s, 300, false);
    EXPECT_EQ(2023, y);
    EXPECT_EQ(12, mo);
    EXPECT_EQ(31, d);
    EXPECT_EQ(21, h);

    // The span is 2:05:59.9; the part of a second is dropped, not rounded up to 2:06:00.
    SplitTimeSpan(MakeTime(2024, 1, 1, 10, 0, 0), MakeTime(2024, 1, 1, 12, 5, 59, 900), h, mi, s);
    EXPECT_EQ(2, h);
    EXPECT_EQ(5, mi);
    EXPECT_EQ(59, s);
    // The unit is 100 ns, so a second is 10000000. Hours do not wrap at 24: 30 hours stay 30.
    SplitDuration(36000000000ull * 30 + 600000000ull * 59 + 10000000ull * 1, h, mi, s);
    EXPECT_EQ(30, h);
    EXPECT_EQ(59, mi);
    EXPECT_EQ(1, s);
}

} // namespace
