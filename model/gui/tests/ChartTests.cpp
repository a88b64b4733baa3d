// The chart under Xvfb on a small workspace: trips on 2024-03-07 (two, of
// purposes 0 and 4), 03-08, 03-21 and 04-02; its values, texts, notifications,
// painting into a memory bitmap and the hovered bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChartWnd.h"
#include "DateRecord.h"
#include "NotifyCenter.h"
#include "StatLabels.h"
#include "FiveTrips.h"
#include "TripTestUtil.h"
#include "paint/tests/PaintTestHarness.h"

namespace
{
// The painting tests compare exact pixel values with these. Value labels are drawn in kFill too,
// so finding that colour above a bar means finding its label.
const COLORREF kBack = RGB(220, 220, 226), kOdd = RGB(228, 228, 234), kFill = RGB(120, 120, 255),
               kHoverFill = RGB(80, 80, 255), kAverageColour = RGB(128, 64, 0);

// The chart is a plain member and gets no window in SetUp. Tests of values, labels and
// notifications work on its data alone; only the painting and hover tests call Create first.
class Chart : public FiveTripsTest
{
protected:
    CChartWnd chart;

    void SetUp() override
    {
        // The workspace comes first: AddTrips builds the trips in it and makes m_user the active
        // user, from whom the chart takes its trips.
        WorkspaceTest::SetUp();
        AddTrips();
    }
    void TearDown() override
    {
        // Only tests that called Create have a window here. It goes before the workspace whose
        // trips it shows.
        if (chart.GetSafeHwnd() != NULL)
            chart.DestroyWindow();
        WorkspaceTest::TearDown();
    }
    // Sets each input before the one Update call, so no half-changed range is evaluated. It leaves
    // m_bEnabled true, so later notifications rebuild this chart as well.
    void Run(int period, int kind, CSportDate from, CSportDate to, int purpose = STAT_ALL_PURPOSES)
    {
        chart.m_nPeriodKind = period;
        chart.m_nValueKind = kind;
        chart.m_StartDate = from;
        chart.m_EndDate = to;
        chart.m_nTripTypeFilter = purpose;
        chart.m_bEnabled = true;
        chart.Update();
    }
    std::vector<double> Values()
    {
        // m_pValues is null when there are no bars, which becomes an empty vector here. The copy
        // stays valid when a later Update replaces the array.
        return chart.m_pValues ? std::vector<double>(chart.m_pValues, chart.m_pValues + chart.m_nCount)
                               : std::vector<double>();
    }
    std::vector<std::wstring> Labels(bool shortForm)
    {
        std::vector<std::wstring> out;
        // The trip is handed over beside the index because in trip mode the label is made of the
        // trip's own date and name, as in "C 03/08".
        for (int i = 0; i < chart.m_nCount; i++)
            out.push_back((LPCWSTR)chart.FormatPeriodLabel(i, chart.TripAt(i), shortForm));
        return out;
    }
    // Shown, but wholly off the screen: the X server never maps it, so no
    // expose can invalidate it behind a test's back (the tests draw it through
    // WM_PRINTCLIENT).
    void Create(int width, int height)
    {
        // The right edge ends 100 pixels left of the virtual screen: with its origin at 0 and a
        // width of 490, x is -590 and the window ends at -100.
        const int x = ::GetSystemMetrics(SM_XVIRTUALSCREEN) - width - 100;
        ASSERT_TRUE(
            chart.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE, x, 0, width, height, NULL, NULL));
        PaintTestPump();
    }
    void Print(PaintDib& dib) { chart.SendMessage(WM_PRINTCLIENT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT); }
};
} // namespace

TEST_F(Chart, BarsPerPeriodKindAndValueKind)
{
    // The five trips have the same points and pace and differ only in start, name and purpose, so
    // the distance and time of A stand for each of them. The day with A and B then expects 2 *
    // tripKm.
    utList_C<CSportTrack> one;
    one.AddTail(a);
    const double tripKm = CalcTrackListStat(one, kStatTotalDistance);
    const double tripSec = CalcTrackListStat(one, kStatTotalTime);
    one.RemoveAll();
    struct Case
    {
        int period, kind;
        CSportDate from, to;
        int purpose;
        // One value per period, empty periods included. Weeks from 03-06 to 03-23 give 3 for 03-03
        // to 03-09 (A, B, C), 0 for the next week and 1 for D. Purpose 8 counts all the trips;
        // purpose 0 drops B and E, so March falls from 4 to 3 and April from 1 to 0.
        std::vector<double> values;
    } cases[] = {
        {STAT_PERIOD_DAY, 7, {2024, 3, 6}, {2024, 3, 9}, 8, {0, 2, 1, 0}},
        {STAT_PERIOD_DAY, 7, {2024, 3, 6}, {2024, 3, 9}, 4, {0, 1, 0, 0}},
        {STAT_PERIOD_DAY, 0, {2024, 3, 7}, {2024, 3, 8}, 8, {2 * tripKm, tripKm}},
        {STAT_PERIOD_DAY, 1, {2024, 3, 8}, {2024, 3, 8}, 8, {tripSec}},
        {STAT_PERIOD_WEEK, 7, {2024, 3, 6}, {2024, 3, 23}, 8, {3, 0, 1}},
        {STAT_PERIOD_MONTH, 7, {2024, 2, 1}, {2024, 4, 30}, 8, {0, 4, 1}},
        {STAT_PERIOD_MONTH, 7, {2024, 2, 1}, {2024, 4, 30}, 0, {0, 3, 0}},
        {STAT_PERIOD_TRIP, 7, {2024, 3, 1}, {2024, 3, 31}, 8, {1, 1, 1, 1}},
        {STAT_PERIOD_TRIP, 0, {2024, 4, 1}, {2024, 4, 30}, 8, {tripKm}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(testing::Message() << "period " << k.period << " kind " << k.kind << " purpose " << k.purpose);
        Run(k.period, k.kind, k.from, k.to, k.purpose);
        // Must stop the test on a mismatch, since the loop below indexes values by the expected
        // size.
        ASSERT_EQ((int)k.values.size(), chart.m_nCount);
        std::vector<double> values = Values();
        for (size_t i = 0; i < k.values.size(); i++)
            EXPECT_NEAR(k.values[i], values[i], 1e-9) << i;
        // The average covers positive bars only: {0, 2, 1, 0} gives 3 / 2 = 1.5 and not 0.75, with
        // a maximum of 2. Without a positive bar both are 0.
        double sum = 0, n = 0, max = 0;
        for (double v : k.values)
            if (v > 0)
                sum += v, n++, max = std::max(max, v);
        EXPECT_NEAR(n ? sum / n : 0, chart.m_dAverage, 1e-9);
        EXPECT_NEAR(max, chart.m_dMaxValue, 1e-9);
    }
}

// A range without bars ends the update: the scale and unit of the last
// bars stay as they were (nothing draws them), while the values go.
TEST_F(Chart, ARangeWithoutBarsKeepsTheLastScaleAndUnit)
{
    // Starts with a time kind so that the unit is "hr:min". The ranges below ask for kind 7, whose
    // unit is "#", so a unit taken too early would show.
    Run(STAT_PERIOD_DAY, CChartWnd::VALUE_TOTAL_TIME, {2024, 3, 7}, {2024, 3, 8});
    ASSERT_EQ(2, chart.m_nCount);
    const double max = chart.m_dMaxValue, average = chart.m_dAverage, step = chart.m_dStep;
    ASSERT_GT(max, 0);
    ASSERT_EQ(CString(L"hr:min"), chart.m_strUnit);

    struct Case
    {
        // Two ways to get no bars: an end before the start, in days and in months, and a trip
        // range in May that holds none of the trips.
        int period;
        CSportDate from, to;
    } cases[] = {{STAT_PERIOD_DAY, {2024, 3, 9}, {2024, 3, 7}},
                 {STAT_PERIOD_MONTH, {2024, 5, 1}, {2024, 3, 1}},
                 {STAT_PERIOD_TRIP, {2024, 5, 1}, {2024, 5, 31}}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.period);
        Run(k.period, 7, k.from, k.to);
        EXPECT_EQ(0, chart.m_nCount);
        EXPECT_EQ(nullptr, chart.m_pValues);
        // Exact comparison of doubles is right here, as the members must be untouched and not
        // computed again.
        EXPECT_EQ(max, chart.m_dMaxValue);
        EXPECT_EQ(average, chart.m_dAverage);
        EXPECT_EQ(step, chart.m_dStep);
        EXPECT_EQ(CString(L"hr:min"), chart.m_strUnit) << "not the unit of the count";
    }
    Create(400, 300);
    // The bitmap starts in a colour the chart does not paint with, so a changed pixel at its
    // centre would reveal any drawing there.
    PaintDib dib(400, 300, RGB(1, 2, 3));
    Print(dib);
    EXPECT_EQ(RGB(1, 2, 3), dib.Px(200, 150)) << "no bars: nothing drawn";

    // The next range with bars takes its own scale and unit.
    Run(STAT_PERIOD_DAY, 7, {2024, 3, 6}, {2024, 3, 9});
    EXPECT_EQ(2, chart.m_dMaxValue);
    EXPECT_EQ(1, chart.m_dStep);
    EXPECT_EQ(CString(L"#"), chart.m_strUnit);
}

TEST_F(Chart, WeightIsTheMeanOfTheDailyRecordsOfTheSpan)
{
    // The week 03-03 to 03-09 has records of 80 and 82 and gives 81: the sum is divided by the two
    // records, not by seven days. The next week has no trip at all and still gives 90, so weight
    // does not depend on trips.
    m_user->GetDateRecord(2024, 3, 4)->m_dWeight = 80;
    m_user->GetDateRecord(2024, 3, 6)->m_dWeight = 82;
    m_user->GetDateRecord(2024, 3, 12)->m_dWeight = 90;
    Run(STAT_PERIOD_WEEK, CChartWnd::VALUE_WEIGHT, {2024, 3, 3}, {2024, 3, 16});
    EXPECT_EQ((std::vector<double>{81, 90}), Values());
}

TEST_F(Chart, StepsComeFromTheCandidateLists)
{
    struct Case
    {
        int kind;
        // Ten steps cover the ordinary maxima: 95 fits 10 * 10, 101 needs 10 * 15, and 10800
        // seconds take 1200. A maximum of 0 still gives a positive step. The huge values 1e9 and
        // 5e9 get a step although ten of them do not reach the maximum.
        double max, step;
    } cases[] = {{0, 95, 10},      {0, 101, 15},     {0, 0, 1},  {7, 3, 1},
                 {0, 1e9, 100000}, {1, 10800, 1200}, {2, 0, 60}, {1, 5e9, 36000000}};
    for (const Case& k : cases)
        EXPECT_EQ(k.step, CChartWnd::StepFor(k.kind, k.max)) << k.kind << " " << k.max;
}

TEST_F(Chart, PeriodLabelsInShortAndLongForm)
{
    // The range crosses a year end: the short form names only the month, the long form adds the
    // year.
    Run(STAT_PERIOD_MONTH, 7, {2013, 11, 1}, {2014, 2, 28});
    EXPECT_EQ((std::vector<std::wstring>{L"Nov", L"Dec", L"Jan", L"Feb"}), Labels(true));
    EXPECT_EQ((std::vector<std::wstring>{L"2013 Nov", L"2013 Dec", L"2014 Jan", L"2014 Feb"}), Labels(false));
    // Weeks are labelled from Sunday to Saturday even where the range begins inside one:
    // 2024-02-28 is a Wednesday, so its label starts at 02/25 and, past the leap day, ends at
    // 03/02.
    Run(STAT_PERIOD_WEEK, 7, {2024, 2, 28}, {2024, 3, 6});
    EXPECT_EQ((std::vector<std::wstring>{L"02/25", L"03/03"}), Labels(true));
    EXPECT_EQ((std::vector<std::wstring>{L"02/25 - 03/02", L"03/03 - 03/09"}), Labels(false));
    Run(STAT_PERIOD_DAY, 7, {2024, 2, 29}, {2024, 3, 1});
    EXPECT_EQ((std::vector<std::wstring>{L"29", L"1"}), Labels(true));
    EXPECT_EQ((std::vector<std::wstring>{L"2024/02/29", L"2024/03/01"}), Labels(false));
    // Trip indexes count within the range. A and B lie before 03-08, so bar 0 is C.
    Run(STAT_PERIOD_TRIP, 7, {2024, 3, 8}, {2024, 4, 30});
    EXPECT_EQ((std::vector<std::wstring>{L"3/8", L"3/21", L"4/2"}), Labels(true));
    EXPECT_EQ((std::vector<std::wstring>{L"C 03/08", L"D 03/21", L"E 04/02"}), Labels(false));
}

TEST_F(Chart, ValueTextsAndUnitsPerKind)
{
    struct Case
    {
        int kind;
        // Times drop the odd 59 seconds and let hours pass 24. Kcal and metres are cut to whole
        // numbers (512.9 gives 512, 87.6 gives 87), while speed is rounded to one decimal (42.26
        // gives 42.3).
        double value;
        const wchar_t* unit;
        const wchar_t* text;
    } cases[] = {
        {1, 3 * 3600 + 25 * 60 + 59, L"hr:min", L"03hr:25min"},
        {2, 27 * 3600, L"hr:min", L"27hr:00min"},
        {3, 512.9, L"Kcal", L"512 Kcal"},
        {4, 87.6, L"m", L"87 m"},
        {5, 42.26, L"km/h", L"42.3 km/h"},
        {7, 3, L"#", L"#(3)"},
    };
    for (const Case& k : cases)
    {
        // Needed before FormatValue because unit and format follow the chart's current value kind;
        // the value formatted is the table's and not that of a bar.
        Run(STAT_PERIOD_DAY, k.kind, {2024, 3, 7}, {2024, 3, 7});
        EXPECT_EQ(CString(k.unit), chart.m_strUnit) << k.kind;
        EXPECT_EQ(CString(k.text), chart.FormatValue(k.value)) << k.kind;
    }
    // Heart rate and weight keep the unit of the kind before them.
    Run(STAT_PERIOD_DAY, 8, {2024, 3, 7}, {2024, 3, 7});
    // The "#" is left over from kind 7, the last row of the table, so this expectation depends on
    // the order of the cases.
    EXPECT_EQ(CString(L"#"), chart.m_strUnit);
    EXPECT_EQ(CString(), chart.FormatValue(120));
}

TEST_F(Chart, TripAndCommandNotificationsRebuildOnlyOnceEnabled)
{
    // The fields are set directly because Run would enable the chart and update it at once, which
    // would hide whether a notification did the work.
    chart.m_nPeriodKind = STAT_PERIOD_DAY;
    chart.m_nValueKind = 7;
    chart.m_StartDate = {2024, 3, 7};
    chart.m_EndDate = {2024, 3, 8};
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_TRACKS_CHANGED, nullptr);
    EXPECT_EQ(0, chart.m_nCount);
    chart.m_bEnabled = true;
    // Now enabled, yet these two codes must not rebuild: the count stays 0 although the range
    // holds trips.
    for (int code : {NC_DISPLAY_OPTIONS_CHANGED, NC_USERS_CHANGED})
    {
        CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, code, nullptr);
        EXPECT_EQ(0, chart.m_nCount) << code;
    }
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_TRACKS_CHANGED, nullptr);
    EXPECT_EQ((std::vector<double>{2, 1}), Values());
    // Changing the end date does nothing by itself; the command notification picks it up, and the
    // third day appears as a bar of 0.
    chart.m_EndDate = {2024, 3, 9};
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_OPTIONS_CHANGED_BY_COMMAND, nullptr);
    EXPECT_EQ((std::vector<double>{2, 1, 0}), Values());
}

TEST_F(Chart, NoUserOrNoProjectGivesNoBarsAndAnEmptyPicture)
{
    m_dm->m_pActiveUser = NULL;
    Run(STAT_PERIOD_DAY, 7, {2024, 3, 6}, {2024, 3, 9});
    EXPECT_EQ(0, chart.m_nCount);
    EXPECT_EQ(nullptr, chart.m_pValues);
    Create(400, 300);
    PaintDib dib(400, 300, RGB(1, 2, 3));
    Print(dib);
    EXPECT_EQ(RGB(1, 2, 3), dib.Px(200, 150));
    // The point lies well inside the client area, but without bars there is no index to hover, so
    // it stays -1.
    chart.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(200, 150));
    EXPECT_EQ(-1, chart.m_nHoverIndex);
}

TEST_F(Chart, PaintsGridBarsAverageAndValueLabels)
{
    // Four days: 0, 2, 1, 0 trips; step 1, average 1.5.
    Run(STAT_PERIOD_DAY, 7, {2024, 3, 6}, {2024, 3, 9});
    Create(490, 355);
    PaintDib dib(490, 355);
    Print(dib);
    // Plot 45..445 x 35..335: rows of 30 pixels, columns of 100.
    EXPECT_EQ(CRect(45, 35, 445, 335), chart.m_rcPlot);
    EXPECT_EQ(30, chart.m_nRowHeight);
    EXPECT_EQ(100, chart.m_nColumnWidth);
    EXPECT_EQ(kBack, dib.Px(5, 5));
    // Grid rows, in an empty column (bar 0 has the value 0).
    EXPECT_EQ(kBack, dib.Px(80, 320)); // row 0
    EXPECT_EQ(kOdd, dib.Px(80, 300));  // row 1
    EXPECT_EQ(kBack, dib.Px(80, 260)); // row 2
    EXPECT_EQ(kOdd, dib.Px(80, 50));   // row 9
    // Bar 1 (value 2) reaches y 275, bar 2 (value 1) y 305.
    EXPECT_EQ(kFill, dib.Px(195, 300));
    EXPECT_EQ(kFill, dib.Px(195, 280));
    EXPECT_NE(kFill, dib.Px(195, 270));
    EXPECT_EQ(kFill, dib.Px(295, 320));
    EXPECT_NE(kFill, dib.Px(295, 300));
    // Average line at 335 - 45 = 290, over the empty column.
    EXPECT_EQ(kAverageColour, dib.Px(70, 290));
    // Value label "#(2)" above bar 1, in the bar colour; none above the empty bar 0.
    bool label = false, labelOverEmpty = false;
    // Searches the 25 pixels above the top of bar 1 for a single pixel in the label colour, so the
    // result does not hang on where the font places its strokes.
    for (int y = 250; y < 275; y++)
        for (int x = 146; x < 245; x++)
            label |= dib.Px(x, y) == kFill;
    for (int y = 310; y < 335; y++)
        for (int x = 46; x < 145; x++)
            labelOverEmpty |= dib.Px(x, y) == kFill;
    EXPECT_TRUE(label);
    EXPECT_FALSE(labelOverEmpty);

    // Without a positive value there is no average line.
    Run(STAT_PERIOD_DAY, 7, {2024, 5, 6}, {2024, 5, 9});
    PaintDib empty(490, 355);
    Print(empty);
    for (int y = 36; y < 335; y++)
        EXPECT_NE(kAverageColour, empty.Px(70, y)) << y;
}

TEST_F(Chart, NarrowBarsTouchAndSkipLabels)
{
    // 200 days on a 490-pixel window: columns of 2 pixels, no gap, no value labels.
    Run(STAT_PERIOD_DAY, 7, {2024, 1, 1}, {2024, 7, 18});
    ASSERT_EQ(200, chart.m_nCount);
    Create(490, 355);
    PaintDib dib(490, 355);
    Print(dib);
    EXPECT_EQ(2, chart.m_nColumnWidth);
    // Day 2024-03-07 (index 66) holds two trips: its bar starts right at its slot.
    const int x = 45 + 400 * 66 / 200;
    // At y 330 the grid is in row 0, which has the background colour, so a differing pixel comes
    // from the bar. Both pixels of the slot must differ: there is no gap.
    EXPECT_NE(kBack, dib.Px(x + 1, 330));
    EXPECT_NE(kBack, dib.Px(x, 330));
    // The period labels overlap: far fewer of them than bars are drawn, so
    // most slots below the axis stay the background colour.
    int inked = 0;
    for (int i = 0; i < 200; i++)
    {
        // Probes one pixel column per slot in the strip under the axis; 2 / 4 is 0 in integer
        // arithmetic, so it is the first pixel of the slot.
        const int lx = 45 + 2 / 4 + 400 * i / 200;
        for (int y = 337; y < 350; y++)
            if (dib.Px(lx, y) != kBack)
            {
                inked++;
                break;
            }
    }
    EXPECT_LT(inked, 120);
}

TEST_F(Chart, HoverComesFromXAndRepaintsOnlyOnAChange)
{
    Run(STAT_PERIOD_DAY, 7, {2024, 3, 6}, {2024, 3, 9});
    Create(490, 355);
    PaintDib first(490, 355);
    Print(first);
    struct Move
    {
        // The index is (x - 45) / 100 inside the plot and y is ignored: x 150 gives 1 even at y
        // 10, above the plot. The right edge is outside, so 444 gives 3 and 445 gives -1. Whether
        // a move repaints depends on the one before it, so the order of the rows matters.
        int x, y, hover;
        bool repaint;
    } moves[] = {
        {20, 200, -1, false}, {150, 10, 1, true},  {199, 340, 1, false}, {250, 200, 2, true},
        {445, 200, -1, true}, {444, 200, 3, true}, {46, 200, 0, true},
    };
    for (const Move& m : moves)
    {
        // Empties the update region first, so that GetUpdateRect reports only what this one move
        // invalidated.
        chart.ValidateRect(NULL);
        chart.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(m.x, m.y));
        EXPECT_EQ(m.hover, chart.m_nHoverIndex) << m.x;
        CRect update;
        EXPECT_EQ(m.repaint, chart.GetUpdateRect(&update) != FALSE) << m.x;
    }
    // Hovered bar 1 in its own colours, its value on the window background above it.
    chart.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(150, 200));
    PaintDib dib(490, 355);
    Print(dib);
    EXPECT_EQ(kHoverFill, dib.Px(195, 300));
    EXPECT_EQ(kFill, dib.Px(295, 320));
    bool hoverText = false;
    // The hovered value has a text colour of its own, searched for in the 50 pixels above the
    // bar's top at 275.
    for (int y = 225; y < 275; y++)
        for (int x = 146; x < 245; x++)
            hoverText |= dib.Px(x, y) == RGB(0, 0, 120);
    EXPECT_TRUE(hoverText);
}

TEST_F(Chart, ConstructedWithoutAWindowItStaysSilent)
{
    CChartWnd* extra = new CChartWnd;
    extra->m_bEnabled = true;
    extra->m_StartDate = {2024, 3, 7};
    extra->m_EndDate = {2024, 3, 8};
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_TRACKS_CHANGED, nullptr);
    // The notification finds an enabled chart with a valid range, and handling it must not need or
    // create a window.
    EXPECT_EQ(NULL, extra->GetSafeHwnd());
    delete extra;
    // Its registration is blank now: another notification reaches no freed chart.
    CNotifyCenter::GetInstance()->Notify(NC_NO_SENDER, NC_TRACKS_CHANGED, nullptr);
}
