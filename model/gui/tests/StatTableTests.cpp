// The statistics table under Xvfb on a small workspace: trips on 2024-03-07
// (two, of two purposes), 03-08, 03-21 and 04-02, in day, week, month and
// trip modes, compared with the statistics of the same trips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SportStatTableWnd.h"
#include "StatLabels.h"
#include "FiveTrips.h"
#include "TripTestUtil.h"
#include "menus/PopupMenuWnd.h"
#include "paint/PaintManager.h"
#include "paint/tests/PaintTestHarness.h"

namespace
{
// Unlike the chart tests, each test here gets a real window in SetUp. Run drives the table through
// its public fields, and the helpers read the result back as the cell texts in display order.
class StatTable : public FiveTripsTest
{
protected:
    CSportStatTableWnd table;

    void SetUp() override
    {
        WorkspaceTest::SetUp();
        // Installed before the table is created and removed only after it is destroyed, so the
        // window has a paint manager for its whole life; the table registers its theme font from
        // it.
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        for (int kind = 1; kind <= kStatKindCount; kind++)
        {
            // Labels such as "Stat 8" carry their kind number, so a column title shows directly
            // which statistic the table chose for it.
            CString label;
            label.Format(L"Stat %d", kind);
            m_dm->m_Labels.Set(kind, label);
        }
        // 2024-03-07 is a Thursday; the weeks run Sunday to Saturday.
        AddTrips();
        ASSERT_TRUE(table.CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, _T(""), WS_POPUP | WS_VISIBLE, 0, 0, 900, 300,
                                   NULL, NULL));
    }
    void TearDown() override
    {
        // A test that stopped early can leave the header menu open, so tracking ends before the
        // window that owns the menu is destroyed.
        CExtPopupMenuWnd::CancelMenuTracking();
        table.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
        WorkspaceTest::TearDown();
    }
    void Run(int kind, CSportDate from, CSportDate to, int purpose = CSportStatTableWnd::ALL_PURPOSES)
    {
        table.m_nPeriodKind = kind;
        table.m_StartDate = from;
        table.m_EndDate = to;
        table.m_nTripTypeFilter = purpose;
        // Drops the trips of the previous run. The tests never fill this list themselves, so what
        // the next rows show comes from Update.
        table.m_Trips.RemoveAll();
        table.Update();
    }
    // The row is the displayed one, so after a sort this returns the text in its new place. A
    // missing cell reads as an empty text.
    CString Cell(LONG row, int column)
    {
        POSITION pos = table.m_Columns.FindIndex(column);
        CExtReportGridColumn* col = (CExtReportGridColumn*)table.m_Columns.GetAt(pos);
        CString text;
        CExtGridCell* cell = table.GetItemCell(col, table.GetItemAtRow(row));
        if (cell != NULL)
            cell->GetText(text);
        return text;
    }
    std::vector<std::wstring> Labels()
    {
        std::vector<std::wstring> out;
        // The qualified name picks the row count of the grid base class, whatever a class derived
        // from it declares under the same name.
        for (LONG r = 0; r < table.CExtGridWnd::GetRowCount(); r++)
            out.push_back((LPCWSTR)Cell(r, 0));
        return out;
    }
    // Every statistic cell of the row against the figures of the trips.
    void ExpectFigures(LONG row, std::vector<CSportTrack*> trips)
    {
        utList_C<CSportTrack> list;
        for (CSportTrack* t : trips)
            list.AddTail(t);
        // The statistic kinds in column order. Column 0 holds the period label, hence i + 1: kind
        // 8, at index 5, is in column 6. Expected texts come from the same calculation and format
        // functions, so this checks which trips a row groups and which kind a column shows, not
        // the arithmetic.
        const int kinds[] = {1, 2, 3, 4, 5, 8, 9, 13, 15};
        for (int i = 0; i < 9; i++)
            EXPECT_EQ(FormatStatValue(CalcTrackListStat(list, kinds[i]), kinds[i]), Cell(row, i + 1))
                << "row " << row << " kind " << kinds[i];
    }
};
} // namespace

TEST_F(StatTable, TenColumnsTitledByTheStatisticLabelsWithTheirWidths)
{
    Run(CSportStatTableWnd::PERIOD_DAY, {2024, 3, 7}, {2024, 3, 7});
    ASSERT_EQ(10, table.m_Columns.GetCount());
    const wchar_t* titles[] = {L"Date",   L"Stat 1", L"Stat 2", L"Stat 3",  L"Stat 4",
                               L"Stat 5", L"Stat 8", L"Stat 9", L"Stat 13", L"Stat 15"};
    const int widths[] = {120, 90, 90, 90, 120, 120, 120, 90, 90, 140};
    POSITION pos = table.m_Columns.GetHeadPosition();
    for (int i = 0; i < 10; i++)
    {
        CExtReportGridColumn* col = (CExtReportGridColumn*)table.m_Columns.GetNext(pos);
        EXPECT_EQ(CString(titles[i]), col->GetName());
        INT width = 0;
        EXPECT_TRUE(col->GetExtent(width));
        EXPECT_EQ(widths[i], width) << i;
        EXPECT_TRUE(col->IsActive());
    }
    // A second update rebuilds rather than adds, also the theme font.
    Run(CSportStatTableWnd::PERIOD_DAY, {2024, 3, 7}, {2024, 3, 8});
    // Two updates have run by now; columns that were added instead of rebuilt would make 20, and a
    // font registered twice would make the entry count below 2.
    EXPECT_EQ(10, table.GetColumnCount(true, true));
    CExtGridDataProvider* provider = table.GetDataProvider();
    ASSERT_NE(nullptr, provider);
    EXPECT_EQ(1, provider->GetFontEntryCount());
    ASSERT_EQ(0, table.m_nFontIndex);
    // Both start zeroed, so a failed read of the registered font leaves an empty face name that
    // does not match. Face and height are compared, as two equal fonts may have different handles.
    LOGFONT registered = {}, theme = {};
    ::GetObject(provider->GetFontEntry(0), sizeof(registered), &registered);
    g_PaintManagerHolder->m_fontNormal.GetLogFont(&theme);
    EXPECT_STREQ(theme.lfFaceName, registered.lfFaceName);
    EXPECT_EQ(theme.lfHeight, registered.lfHeight);
}

TEST_F(StatTable, EachModeGivesOneRowPerPeriodWithTrips)
{
    struct Case
    {
        int kind;
        CSportDate from, to;
        int purpose;
        std::vector<std::wstring> labels;
        // The trips expected in each row, parallel to labels. Periods without trips get no row
        // here, while the chart shows them as zero bars: 03-06 to 03-09 gives two rows, for the
        // 7th and the 8th.
        std::vector<std::vector<CSportTrack*>> trips;
    } cases[] = {
        {CSportStatTableWnd::PERIOD_DAY, {2024, 3, 6}, {2024, 3, 9}, 8, {L"2024/3/7", L"2024/3/8"}, {{a, b}, {c}}},
        {CSportStatTableWnd::PERIOD_DAY, {2024, 3, 6}, {2024, 3, 9}, 4, {L"2024/3/7"}, {{b}}},
        // The middle week has no trip; the first week reaches before the start date.
        {CSportStatTableWnd::PERIOD_WEEK,
         {2024, 3, 6},
         {2024, 3, 23},
         8,
         {L"2024/3/3 ~ 2024/3/9", L"2024/3/17 ~ 2024/3/23"},
         {{a, b, c}, {d}}},
        {CSportStatTableWnd::PERIOD_MONTH,
         {2024, 2, 1},
         {2024, 4, 30},
         8,
         {L"2024/Mar", L"2024/Apr"},
         {{a, b, c, d}, {e}}},
        {CSportStatTableWnd::PERIOD_MONTH, {2024, 2, 1}, {2024, 4, 30}, 0, {L"2024/Mar"}, {{a, c, d}}},
        {CSportStatTableWnd::PERIOD_TRIP,
         {2024, 3, 1},
         {2024, 3, 31},
         8,
         {L"3/7 A", L"3/7 B", L"3/8 C", L"3/21 D"},
         {{a}, {b}, {c}, {d}}},
    };
    for (const Case& k : cases)
    {
        // Uses the first label, so each case needs at least one; ranges that give no rows have
        // their own test below.
        SCOPED_TRACE(k.labels[0] + L" purpose " + std::to_wstring(k.purpose));
        Run(k.kind, k.from, k.to, k.purpose);
        // Must stop on a difference, because the loop below reads as many rows as there are
        // expected trip lists.
        ASSERT_EQ(k.labels, Labels());
        for (LONG r = 0; r < (LONG)k.trips.size(); r++)
            ExpectFigures(r, k.trips[r]);
    }
}

TEST_F(StatTable, EmptyRangesAndNoActiveUserKeepTheColumnsWithoutRows)
{
    // The end lies before the start, so there is not even a period to look at.
    Run(CSportStatTableWnd::PERIOD_DAY, {2024, 3, 9}, {2024, 3, 7});
    EXPECT_EQ(0, table.m_nCount);
    EXPECT_EQ(10, table.GetColumnCount(true, false));
    EXPECT_EQ(0, table.CExtGridWnd::GetRowCount());
    // This range does have weeks, but none holds a trip, and the outcome is the same: columns
    // without rows.
    Run(CSportStatTableWnd::PERIOD_WEEK, {2024, 5, 1}, {2024, 5, 31});
    EXPECT_EQ(10, table.GetColumnCount(true, false));
    EXPECT_EQ(0, table.CExtGridWnd::GetRowCount());

    // The range used below spans all five trips, so only the missing user can leave the table
    // empty, in each of the four modes.
    m_dm->m_pActiveUser = NULL;
    for (int kind : {0, 1, 2, 3})
    {
        Run(kind, {2024, 3, 1}, {2024, 4, 30});
        EXPECT_EQ(10, table.GetColumnCount(true, false)) << kind;
        EXPECT_EQ(0, table.CExtGridWnd::GetRowCount()) << kind;
    }
}

TEST_F(StatTable, TheHeaderMenuSortsTheTable)
{
    Run(CSportStatTableWnd::PERIOD_DAY, {2024, 3, 6}, {2024, 3, 9});
    CExtReportGridColumn* date = (CExtReportGridColumn*)table.m_Columns.GetHead();
    // Opening the menu records the date column as the context column, and cancelling must not
    // clear it. The command sent below carries no column and depends on that record; it turns the
    // rows from ascending to descending dates.
    ASSERT_TRUE(table.TrackContextMenu(date, CPoint(50, 20)));
    CExtPopupMenuWnd::CancelMenuTracking();
    PaintTestPump();
    EXPECT_EQ(date, table.GetContextColumn());
    table.SendMessage(WM_COMMAND, 30454);
    EXPECT_EQ((std::vector<std::wstring>{L"2024/3/8", L"2024/3/7"}), Labels());
}

// A selection made in the last table must not highlight the rows of the next
// one; each row carries its period index for whoever reads the rows back.
TEST_F(StatTable, ARebuildClearsTheSelectionAndEachRowCarriesItsPeriodIndex)
{
    auto capture = [&](PaintDib& dib)
    {
        // RDW_UPDATENOW paints before the call returns, so the copy taken from the window shows
        // the current state and not an earlier one.
        table.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PaintTestPump();
        CClientDC dc(&table);
        dib.dc().BitBlt(0, 0, dib.width(), dib.height(), &dc, 0, 0, SRCCOPY);
    };
    // Counts the pixels that differ. The size of the first bitmap sets the bounds, so both must be
    // equally large, as the three client-sized bitmaps below are.
    auto differing = [](PaintDib& one, PaintDib& two)
    {
        int n = 0;
        for (int y = 0; y < one.height(); y++)
            for (int x = 0; x < one.width(); x++)
                n += one.Px(x, y) != two.Px(x, y);
        return n;
    };
    CRect client;
    table.GetClientRect(&client);
    PaintDib plain(client.Width(), client.Height()), selected(client.Width(), client.Height()),
        rebuilt(client.Width(), client.Height());

    // Day mode, 03-06 to 03-09: rows for the 7th (period 1) and the 8th (period 2).
    Run(CSportStatTableWnd::PERIOD_DAY, {2024, 3, 6}, {2024, 3, 9});
    capture(plain);
    ASSERT_EQ(2, table.CExtGridWnd::GetRowCount());
    // The rectangle is inclusive in the grid's cell coordinates: columns 0 to 9 and rows 0 to 1,
    // which is the whole table.
    ASSERT_TRUE(table.SelectRange(CRect(0, 0, 9, 1), true, false, false));
    ASSERT_TRUE(table.IsCellSelected(3, 1));
    capture(selected);
    // Proves that a selection is visible in a capture at all; without it, finding no difference
    // after the rebuild would mean nothing.
    EXPECT_GT(differing(plain, selected), 0) << "the selection shows before the rebuild";

    Run(CSportStatTableWnd::PERIOD_DAY, {2024, 3, 6}, {2024, 3, 9});
    EXPECT_EQ(0, table.GetSelectionRegionCount());
    // The painting state is asked for separately from the region count, cell by cell, since it
    // decides what gets highlighted.
    for (LONG r = 0; r < 2; r++)
        for (LONG c = 0; c < 10; c++)
            EXPECT_FALSE(table.IsCellSelectedForPaint(c, r)) << c << " " << r;
    capture(rebuilt);
    EXPECT_EQ(0, differing(plain, rebuilt)) << "the rebuilt table looks as one never selected";

    // The period index counts from the start date and includes periods without a row: 03-06 is
    // period 0 and has no trips, so the first row carries 1. Row number and period index must not
    // be mixed up.
    const LPARAM indexes[] = {1, 2};
    for (LONG r = 0; r < 2; r++)
        EXPECT_EQ(indexes[r], table.GetItemAtRow(r)->GetLParam()) << r;
    // Trip mode counts the trips.
    Run(CSportStatTableWnd::PERIOD_TRIP, {2024, 3, 1}, {2024, 3, 31});
    // Each trip in the range has a row, so here the index equals the row number, 0 to 3 for A to
    // D.
    for (LONG r = 0; r < 4; r++)
        EXPECT_EQ(r, table.GetItemAtRow(r)->GetLParam()) << r;
}
