/*
 * Tests COleDateTime and COleDateTimeSpan: conversion between calendar parts and DATE values,
 * range limits, arithmetic, archive layout and formatting. The recurring difficulty is that a DATE
 * before 30 December 1899 has a negative day number while its fraction still counts forward from
 * midnight. Such values do not sort or add like ordinary numbers, and many of the cases sit on
 * that boundary.
 */
#include <afx.h>
#include <gtest/gtest.h>

namespace
{

struct DateCase
{
    int y, mo, d, h, mi, s;
    // Whole days from 30 December 1899, with the time of day as the size of the fraction. For 28
    // December at noon the day is -2 and the time 0.5, giving -2.5 and not -1.5.
    DATE dt;
    int weekday; // 1 Sunday
};

TEST(DateTime, PartsAndDateValuesAroundTheEpochAndYearEdges)
{
    const DateCase cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0, 7},       {1899, 12, 31, 0, 0, 0, 1.0, 1},
        {1899, 12, 29, 0, 0, 0, -1.0, 6},      {1899, 12, 29, 6, 0, 0, -1.25, 6},
        {1899, 12, 30, 18, 0, 0, 0.75, 7},     {1899, 12, 28, 12, 0, 0, -2.5, 5},
        {1900, 3, 1, 0, 0, 0, 61.0, 5},        {2000, 2, 29, 0, 0, 0, 36585.0, 3},
        {100, 1, 1, 0, 0, 0, -657434.0, 6},    {100, 3, 1, 0, 0, 0, -657375.0, 2},
        {9999, 12, 31, 0, 0, 0, 2958465.0, 6}, {9999, 12, 31, 23, 59, 59, 2958465.0 + 86399.0 / 86400.0, 6},
    };
    for (const DateCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.mo << "-" << c.d);
        COleDateTime built(c.y, c.mo, c.d, c.h, c.mi, c.s);
        ASSERT_EQ(COleDateTime::valid, built.GetStatus());
        // The tolerance is under a tenth of a millisecond, needed because times such as
        // 86399/86400 have no exact binary form.
        EXPECT_NEAR(c.dt, built.m_dt, 1e-9);
        COleDateTime read(c.dt);
        EXPECT_EQ(c.y, read.GetYear());
        EXPECT_EQ(c.mo, read.GetMonth());
        EXPECT_EQ(c.d, read.GetDay());
        EXPECT_EQ(c.h, read.GetHour());
        EXPECT_EQ(c.mi, read.GetMinute());
        EXPECT_EQ(c.s, read.GetSecond());
        EXPECT_EQ(c.weekday, read.GetDayOfWeek());
    }
}

TEST(DateTime, RejectsPartsAndValuesOutsideTheCalendar)
{
    // Covers a year on either side of the range 100 to 9999, century years that are not leap
    // years, a thirteenth month and a 31st of April.
    const int bad[][3] = {{99, 12, 31}, {10000, 1, 1}, {1900, 2, 29}, {100, 2, 29}, {2001, 13, 1}, {2001, 4, 31}};
    for (const auto& b : bad)
    {
        COleDateTime t;
        // SetDate returns 1 for rejected parts and 0 for accepted ones, so the result is not a
        // success flag.
        EXPECT_EQ(1, t.SetDate(b[0], b[1], b[2])) << b[0] << "-" << b[1] << "-" << b[2];
        EXPECT_EQ(COleDateTime::invalid, t.GetStatus());
        EXPECT_EQ(-1, t.GetYear());
    }
    // One day outside each end of the range used in the table above.
    EXPECT_EQ(COleDateTime::invalid, COleDateTime(-657435.0).GetStatus());
    EXPECT_EQ(COleDateTime::invalid, COleDateTime(2958466.0).GetStatus());
    COleDateTime leap;
    EXPECT_EQ(0, leap.SetDate(2000, 2, 29));
    EXPECT_EQ(29, COleDateTime::DaysInMonth(400, 2));
    EXPECT_EQ(28, COleDateTime::DaysInMonth(100, 2));
}

TEST(DateTime, ArithmeticAndOrderFollowTheTimeLineAcrossNegativeValues)
{
    // -1.25 is 29 Dec 1899 06:00: later than -1.0 although smaller.
    const COleDateTime midnight(-1.0), morning(-1.25), epoch(0.0);
    EXPECT_TRUE(morning > midnight);
    EXPECT_TRUE(morning < epoch);
    EXPECT_NEAR(0.25, (morning - midnight).GetTotalDays(), 1e-12);
    EXPECT_NEAR(0.75, (epoch - morning).GetTotalDays(), 1e-12);
    // Half a day forward from 29 Dec 06:00 is 18:00 the same day.
    const COleDateTime evening = morning + COleDateTimeSpan(0.5);
    EXPECT_NEAR(-1.75, evening.m_dt, 1e-12);
    EXPECT_EQ(18, evening.GetHour());
    // On a continuous time line -1.25 lies 0.75 days before the epoch, so adding one day gives
    // 0.25. Adding 1.0 to the raw value would give -0.25, which also reads as 06:00 on 30 December
    // but is stored differently.
    EXPECT_EQ(COleDateTime(1899, 12, 30, 6, 0, 0), morning + COleDateTimeSpan(1.0));
    const COleDateTime past = COleDateTime(9999, 12, 31, 0, 0, 0) + COleDateTimeSpan(1.0);
    EXPECT_EQ(COleDateTime::invalid, past.GetStatus());
    COleDateTime nothing;
    nothing.SetStatus(COleDateTime::null);
    // A null operand makes the sum null, not invalid, so the two states stay distinguishable.
    EXPECT_EQ(COleDateTime::null, (nothing + COleDateTimeSpan(1.0)).GetStatus());
    const COleDateTimeSpan span(1, 2, 3, 4);
    EXPECT_EQ(1, span.GetDays());
    EXPECT_EQ(2, span.GetHours());
    EXPECT_EQ(3, span.GetMinutes());
    EXPECT_EQ(4, span.GetSeconds());
}

TEST(DateTime, ArchiveFormIsStatusThenValue)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        COleDateTime nothing(2.5);
        // Setting the status leaves the value 2.5 in place, and the archive must carry both.
        nothing.SetStatus(COleDateTime::null);
        ar << COleDateTime(-1.25) << nothing << COleDateTimeSpan(-3.5);
    }
    // Three records of 12 bytes: a 4-byte status followed by an 8-byte double, for dates and spans
    // alike.
    ASSERT_EQ(36u, (UINT)file.GetLength());
    file.SeekToBegin();
    BYTE bytes[12];
    file.Read(bytes, 12);
    EXPECT_EQ(0, *(LONG*)bytes);
    EXPECT_EQ(-1.25, *(double*)(bytes + 4));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    COleDateTime a, b;
    COleDateTimeSpan c;
    ar >> a >> b >> c;
    EXPECT_EQ(-1.25, a.m_dt);
    EXPECT_EQ(COleDateTime::null, b.GetStatus());
    EXPECT_EQ(2.5, b.m_dt);
    EXPECT_EQ(-3.5, c.GetTotalDays());
}

TEST(DateTime, FormatUsesTheGivenLocale)
{
    const COleDateTime t(2024, 3, 5, 14, 7, 9);
    // Locale 0x0409 is US English, so the month comes first without leading zeros; the flag drops
    // the time part. Passing the locale keeps the result independent of the machine's settings.
    EXPECT_EQ(CString(L"3/5/2024"), t.Format(VAR_DATEVALUEONLY, MAKELCID(0x0409, SORT_DEFAULT)));
    COleDateTime nothing;
    nothing.SetStatus(COleDateTime::null);
    EXPECT_TRUE(nothing.Format().IsEmpty());
}

} // namespace
