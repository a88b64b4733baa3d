// The two trip-selection lists in a window of their own: what they show of
// their page's rows, and the header box and row boxes written back into the
// rows the wizards read.
#include "ExtGridCellCheck.h"
#include "RegOptions.h"
#include "StatLabels.h"
#include "TripTestUtil.h"
#include "UnitFormatter.h"
#include "WizardSelLineGrid.h"
#include "WizardSelTrackGrid.h"
#include "paint/PaintManager.h"

namespace
{

// Holds one of the list windows in a popup of 500 by 300 pixels, together with the paint manager
// it draws with. A constructor cannot return a result, so the test has to check created before it
// uses the grid.
template <class T> class GridHost
{
public:
    GridHost()
    {
        // The paint manager must be there before the window is created and may go only after the
        // window is destroyed, so the destructor undoes the two steps in reverse order.
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        created = grid.CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, _T(""), WS_POPUP | WS_VISIBLE, 0, 0, 500, 300, NULL,
                                NULL) != FALSE;
    }
    ~GridHost()
    {
        grid.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
    // A left click where the grid says the box of a cell is: the header
    // row's (row -1) or a data row's, in the first column.
    bool ClickBox(int row)
    {
        int rowHeight = grid.GetDefaultRowHeight();
        // This is where the search for the box starts. With rows of 20 pixels the header starts at
        // 0 and data row 1 at 20 + 3 + 20 = 43.
        int top = row < 0 ? 0 : grid.GetDefaultRowHeight() + 3 + row * rowHeight;
        for (int y = top + 1; y < top + rowHeight; ++y)
            for (int x = 1; x < 22; ++x)
            {
                // Points are tried one by one until the grid itself reports a check box there, so
                // the test need not know the box's exact place. If none is found the method
                // returns false and nothing is clicked.
                CExtGridHitTestInfo hit(CPoint(x, y));
                grid.HitTest(hit, false, false);
                if ((hit.m_dwAreaFlags & CExtGridHitTestInfo::PART_CHECK) == 0)
                    continue;
                grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
                grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
                return true;
            }
        return false;
    }
    T grid;
    bool created = false;
};

CImportRows FileRows(std::initializer_list<const wchar_t*> paths)
{
    CStringList files;
    for (const wchar_t* p : paths)
        files.AddTail(p);
    CImportRows rows;
    // There are no downloaded lines here, only files. All rows start checked and with trip type 3.
    rows.Fill(utList_C<kivLine_C>(), files, true, 3);
    return rows;
}

std::vector<bool> ChecksOf(const CImportRows& rows)
{
    std::vector<bool> out;
    for (const CImportRow& r : rows.Rows())
        out.push_back(r.bChecked);
    return out;
}

// The unit and the trip type texts are shared by the whole program, so the fixture sets known ones
// and puts the unit back and the texts to empty before the workspace is torn down.
class SelGridTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        m_savedUnit = CUnitFormatter::Instance().m_distanceUnit;
        CUnitFormatter::Instance().m_distanceUnit = CUnitFormatter::Kilometres;
        // Nine texts are expected. The last three stay empty, which leaves six types, 0 to 5, to
        // choose from.
        const CString types[9] = {L"Business", L"Charity", L"Commute", L"Medical", L"Personal", L"Others"};
        SetTripTypeTexts(types);
    }
    void TearDown() override
    {
        SetTripTypeTexts(std::vector<CString>(9).data());
        CUnitFormatter::Instance().m_distanceUnit = m_savedUnit;
        WorkspaceTest::TearDown();
    }
    int m_savedUnit = 0;
};

TEST_F(SelGridTest, DownloadedLinesShowSixColumnsAndLogFilesThreeEachRowWithItsBoxAndType)
{
    utList_C<kivLine_C> lines;
    // Three points 0.5 km apart make a line of 1.0 km, and five points one of 2.0 km; these are
    // the distances read at the end.
    lines.AddTail(AddLine(Main(), L"Morning", Straight(3, 0.5, 60, 30)));
    lines.AddTail(AddLine(Main(), L"Evening", Straight(5, 0.5, 60, 30, 3600)));
    CImportRows lineRows;
    lineRows.Fill(lines, CStringList(), true, 4);
    CImportRows fileRows = FileRows({L"R:\\SESSION\\GPSLog\\A.BIN", L"R:\\SESSION\\GPSLog\\B.BIN"});
    struct Case
    {
        CImportRows* rows;
        std::vector<std::wstring> headers;
        std::vector<std::wstring> names;
        int type;
        const wchar_t* typeText;
    } cases[] = {
        {&lineRows,
         {L"", L"Trip Name", L"Date", L"Start Time", L"Total Distance", L"Trip Type"},
         {L"Morning", L"Evening"},
         4,
         L"Personal"},
        {&fileRows, {L"", L"Trip Name", L"Trip Type"}, {L"A.BIN", L"B.BIN"}, 3, L"Medical"},
    };
    GridHost<CWizardSelLineGridListWnd> host;
    ASSERT_TRUE(host.created);
    // As its page's template does.
    host.grid.SendMessage(WM_SETFONT, (WPARAM)::GetStockObject(ANSI_FIXED_FONT), FALSE);
    // The same grid is filled with both kinds of rows in turn, so a fill has to replace the
    // columns as well as the rows, from six down to three.
    for (Case& c : cases)
    {
        host.grid.FillGrid(c.rows, true);
        // The fill must put the theme's font back over the one set above by WM_SETFONT.
        EXPECT_EQ(host.grid.GetGridFont(), (HFONT)g_PaintManagerHolder->m_fontNormal.GetSafeHandle());
        ASSERT_EQ((int)c.headers.size(), host.grid.GetListColumnCount());
        for (int col = 0; col < (int)c.headers.size(); ++col)
        {
            EXPECT_EQ(c.headers[col], std::wstring(host.grid.GetReportDataProvider()->GetActiveColumn(col)->GetName()));
        }
        ASSERT_EQ(2, host.grid.GetListRowCount());
        EXPECT_TRUE(host.grid.IsHeaderChecked());
        for (int row = 0; row < 2; ++row)
        {
            EXPECT_TRUE(host.grid.IsRowChecked(row));
            EXPECT_EQ(c.names[row], std::wstring(host.grid.GetRowText(row, 1)));
            EXPECT_EQ(c.type, host.grid.GetRowTripType(row));
            // The type is the last column in both layouts, so its index is derived from the number
            // of headers.
            EXPECT_EQ(c.typeText, std::wstring(host.grid.GetRowText(row, (int)c.headers.size() - 1)));
        }
    }
    host.grid.FillGrid(&lineRows, true);
    EXPECT_EQ(L"1.0 km", std::wstring(host.grid.GetRowText(0, 4)));
    EXPECT_EQ(L"2.0 km", std::wstring(host.grid.GetRowText(1, 4)));
    EXPECT_FALSE(host.grid.GetRowText(0, 2).IsEmpty());
    EXPECT_FALSE(host.grid.GetRowText(0, 3).IsEmpty());
}

TEST_F(SelGridTest, ColumnsKeepTheirWidthsInAListNarrowerThanThemAll)
{
    utList_C<kivLine_C> lines;
    lines.AddTail(AddLine(Main(), L"Track2026/12/06_07:30:15", Straight(3, 0.5, 60, 30)));
    CImportRows rows;
    rows.Fill(lines, CStringList(), true, 4);
    GridHost<CWizardSelLineGridListWnd> host; // 500 pixels for 612 of columns
    ASSERT_TRUE(host.created);
    host.grid.FillGrid(&rows, true);
    std::vector<LONG> widths;
    for (LONG col = 0; col < host.grid.GetListColumnCount(); ++col)
    {
        INT before = 0, after = 0;
        widths.push_back(host.grid.GetColumnExtent(col, before, after));
    }
    // The widths add up to 612, more than the window has. The columns must keep them and not be
    // shrunk to fit.
    EXPECT_EQ((std::vector<LONG>{22, 150, 120, 120, 100, 100}), widths);
}

TEST_F(SelGridTest, AChosenTypeOutsideTheListLeavesTheRowsWithoutAChoice)
{
    // With six types the valid ones are 0 to 5. These values are the first two past the end and a
    // negative one, and each must give -1 and an empty text.
    for (int type : {6, 7, -1})
    {
        CStringList files;
        files.AddTail(L"C:\\log\\A.BIN");
        CImportRows rows;
        rows.Fill(utList_C<kivLine_C>(), files, false, type);
        GridHost<CWizardSelLineGridListWnd> host;
        ASSERT_TRUE(host.created);
        host.grid.FillGrid(&rows, false);
        EXPECT_EQ(-1, host.grid.GetRowTripType(0)) << type;
        EXPECT_TRUE(host.grid.GetRowText(0, 2).IsEmpty()) << type;
        EXPECT_FALSE(host.grid.IsRowChecked(0));
    }
}

TEST(SelGridClickTest, TheHeaderBoxSetsEveryRowAndARowBoxItsOwnInTheRows)
{
    CImportRows rows = FileRows({L"C:\\a.BIN", L"C:\\b.BIN", L"C:\\c.BIN"});
    GridHost<CWizardSelLineGridListWnd> host;
    ASSERT_TRUE(host.created);
    host.grid.FillGrid(&rows, true);

    // The first click on the header box clears the rows, as they all start checked, and the second
    // sets them again. The result is read from the rows themselves, since the wizards read those
    // and not the grid.
    ASSERT_TRUE(host.ClickBox(-1));
    EXPECT_FALSE(host.grid.IsHeaderChecked());
    EXPECT_EQ(std::vector<bool>({false, false, false}), ChecksOf(rows));
    ASSERT_TRUE(host.ClickBox(-1));
    EXPECT_EQ(std::vector<bool>({true, true, true}), ChecksOf(rows));

    ASSERT_TRUE(host.ClickBox(1));
    EXPECT_EQ(std::vector<bool>({true, false, true}), ChecksOf(rows));
    EXPECT_FALSE(host.grid.IsRowChecked(1));
    // A new fill shows the rows as they are now.
    host.grid.FillGrid(&rows, true);
    EXPECT_FALSE(host.grid.IsRowChecked(1));
}

TEST_F(SelGridTest, TripsShowTheirLocalStartUncheckedAndTheHeaderBoxChecksThemAll)
{
    // The last argument moves the start by seconds. 169500 is 1 day 23:05 and 25372740 is 293 days
    // 15:59, which counted from 08:00 local time on 2024/3/7 give the two starts expected below.
    std::vector<CSportTrack*> trips = {MakeTrip(L"Early", Straight(3, 0.5, 60, 30, 169500)),
                                       MakeTrip(L"Late", Straight(5, 0.5, 60, 30, 25372740))};
    ASSERT_NE(nullptr, trips[0]);
    ASSERT_NE(nullptr, trips[1]);
    struct Row
    {
        const wchar_t *name, *date, *time, *distance;
    } expected[] = {
        {L"Early", L"2024/3/9", L"07:05", L"1.0 km"},
        {L"Late", L"2024/12/25", L"23:59", L"2.0 km"},
    };
    // The list starts with the wrong length and all set, so the fill must both cut it to two
    // entries and clear them.
    std::vector<bool> checked(5, true);
    GridHost<CWizardSelTrackGridListWnd> host;
    ASSERT_TRUE(host.created);
    // The grid writes later clicks into this same list, so the list has to live as long as the
    // grid uses it.
    host.grid.FillGrid(&trips, &checked);
    ASSERT_EQ(5, host.grid.GetListColumnCount());
    ASSERT_EQ(2, host.grid.GetListRowCount());
    EXPECT_EQ(std::vector<bool>({false, false}), checked);
    for (int row = 0; row < 2; ++row)
    {
        EXPECT_EQ(expected[row].name, std::wstring(host.grid.GetRowText(row, 1)));
        EXPECT_EQ(expected[row].date, std::wstring(host.grid.GetRowText(row, 2)));
        EXPECT_EQ(expected[row].time, std::wstring(host.grid.GetRowText(row, 3)));
        EXPECT_EQ(expected[row].distance, std::wstring(host.grid.GetRowText(row, 4)));
    }
    ASSERT_TRUE(host.ClickBox(-1));
    EXPECT_EQ(std::vector<bool>({true, true}), checked);

    std::vector<CSportTrack*> none;
    // An empty fill keeps the five columns, drops the rows and empties the list of checks with
    // them.
    host.grid.FillGrid(&none, &checked);
    EXPECT_EQ(5, host.grid.GetListColumnCount());
    EXPECT_EQ(0, host.grid.GetListRowCount());
    EXPECT_TRUE(checked.empty());
}

} // namespace
