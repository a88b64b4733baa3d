// The mileage report without windows, on a real workspace: filters and row
// order, cell texts, the odometer chain, totals, the CSV bytes and the
// workbook cells.
#include <cmath>

#include "ExportExcel.h"
#include "MilReport.h"
#include "Reimbursement.h"
#include "StatLabels.h"
#include "TripExpense.h"
#include "TripTestUtil.h"
#include "UnitFormatter.h"

namespace
{

// Seconds in a day: Trip multiplies its day offset by this to get the times it hands to P.
// Fractions work too, so day 1.5 becomes 129600 seconds.
const double kDay = 86400.0;

// Builds an expected amount with the user locale's own currency rules, so a long number such as
// "6.000000" comes back as "$6.00" under en-US. The zeroed buffer makes a failed conversion return
// an empty string instead of garbage.
CString Currency(LPCWSTR format, double value)
{
    CString number;
    number.Format(format, value);
    wchar_t buffer[100] = {};
    GetCurrencyFormatW(LOCALE_USER_DEFAULT, 0, number, NULL, buffer, 100);
    return buffer;
}

CString CellAt(CExportExcelData& data, int row, int column, int sheet = 1)
{
    POSITION pos = data.m_Cells.GetHeadPosition();
    while (pos)
    {
        CExportExcelCell* cell = data.m_Cells.GetNext(pos);
        if (cell->m_nRow == row && cell->m_nColumn == column && cell->m_nSheet == sheet)
            return cell->m_strText;
    }
    return L"<none>";
}

// Adds each comparison as 0 or 1. Comparing the count with an exact number catches stray cells
// that lookups by position would miss.
int SheetCellCount(CExportExcelData& data, int sheet)
{
    int n = 0;
    POSITION pos = data.m_Cells.GetHeadPosition();
    while (pos)
        n += data.m_Cells.GetNext(pos)->m_nSheet == sheet;
    return n;
}

} // namespace

class MilReportTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        // The formatter is a singleton that outlives each test, so the unit is set here rather
        // than relying on what the previous test left.
        CUnitFormatter::Instance().m_distanceUnit = CUnitFormatter::Kilometres;
        // Captions are matched to the report by position alone, so the order here must follow the
        // caption constants. More strings than kCaptionCount do not compile, but fewer would leave
        // null pointers at the end.
        const LPCWSTR captions[kCaptionCount] = {
            L"Start Time",    L"Start Address", L"End Address", L"End Time",      L"Mileage",
            L"Reimbursement", L"Time",          L"Type",        L"Trip Time",     L"Trips",
            L"Comments",      L"Trip Name",     L"km",          L"miles",         L"Expense",
            L"Total Amount",  L"Date",          L"Category",    L"Amount",        L"Description",
            L"User Name",     L"Edit...",       L"View Detail", L"Begin Mileage", L"End Mileage"};
        for (int i = 0; i < kCaptionCount; ++i)
            m_report.m_Captions[i] = captions[i];
    }

    // A trip of km kilometres north on the day (days after 2024-03-07),
    // lasting seconds.
    CSportTrack* Trip(LPCWSTR name, double day, double km, double seconds, int purpose = 0)
    {
        // Two points are enough: the distance is the gap between them and the duration is the
        // difference of their times. Day 0 appears in the report as 2024/03/07 08:00, so day 1
        // with 600 seconds runs from 08:00 to 08:10 on 8 March.
        std::vector<Pt> pts = {P(0, day * kDay, 60), P(km, day * kDay + seconds, 60)};
        return MakeTrip(name, pts, purpose);
    }

    // Sets both ends of the period, with months counted from 1. The end day is included: a span
    // from 7 March to 7 March still finds a trip made that day. Call it before SetFilter, which
    // takes m_span.
    void Span(int y1, int m1, int d1, int y2, int m2, int d2)
    {
        m_span.m_nStartYear = y1, m_span.m_nStartMonth = m1, m_span.m_nStartDay = d1;
        m_span.m_nEndYear = y2, m_span.m_nEndMonth = m2, m_span.m_nEndDay = d2;
    }

    std::vector<CString> Names()
    {
        std::vector<CString> names;
        // Walks the list in stored order, so a comparison with the result checks the sorting as
        // well as the selection. It shows what the last Collect left behind.
        utListNode_S* pos = m_report.GetTrips().GetHeadPosition();
        while (pos)
            names.push_back(utList_C<CSportTrack>::GetNext(pos)->GetName());
        return names;
    }

    CMilReport m_report;
    CSportDateSpan m_span;
};

TEST_F(MilReportTest, FiltersKeepUserThenStartTimeOrderAndThePurposesAsked)
{
    // Kept because m_user is replaced below, and new trips belong to whoever m_user names at that
    // moment.
    CSportUser* first = m_user;
    // The trips are made out of time order on purpose: B is on day 2, A on day 1 and P on day 1.5.
    // Late falls on 16 April, outside the March span. S starts on day 0, before all the others,
    // yet must come last because its user was added second.
    ASSERT_NE(Trip(L"B", 2, 3, 600, CSportObj::Commute), nullptr);
    ASSERT_NE(Trip(L"A", 1, 3, 600, CSportObj::Business), nullptr);
    ASSERT_NE(Trip(L"P", 1.5, 3, 600, CSportObj::Private), nullptr);
    ASSERT_NE(Trip(L"Late", 40, 3, 600, CSportObj::Business), nullptr);
    m_user = m_dm->AddNewUser(L"Second");
    ASSERT_NE(Trip(L"S", 0, 3, 600, CSportObj::Business), nullptr);
    Span(2024, 3, 7, 2024, 3, 31);

    struct Case
    {
        // A null user selects the trips of every user.
        CSportUser* user;
        // 8 lets every purpose through, while a CSportObj purpose keeps only trips of that kind.
        int purpose;
        std::vector<CString> names;
    } cases[] = {
        {nullptr, 8, {L"A", L"P", L"B", L"S"}},          {first, 8, {L"A", L"P", L"B"}},
        {nullptr, CSportObj::Business, {L"A", L"S"}},    {nullptr, CSportObj::Private, {L"P"}},
        {reinterpret_cast<CSportUser*>(&m_span), 8, {}}, // a user not in the data manager's list
    };
    for (const Case& c : cases)
    {
        // One report object serves all the cases, so each Collect has to replace the previous
        // rows. The last case shows this best: it follows a filter that found P and must end with
        // an empty list.
        m_report.SetFilter(c.user, c.purpose, m_span);
        EXPECT_EQ(m_report.Collect(), (int)c.names.size());
        EXPECT_EQ(Names(), c.names) << "purpose " << c.purpose;
    }
}

TEST_F(MilReportTest, OdometerRestartsAtManualBeginsAndAnUnchangedRefillWritesNothing)
{
    CSportTrack* a = Trip(L"A", 0, 10, 600);
    CSportTrack* b = Trip(L"B", 1, 20, 600);
    CSportTrack* c = Trip(L"C", 2, 30, 600);
    ASSERT_TRUE(a && b && c);
    // Only A and C get a manual begin. B has none and must take its begin from where A ended.
    a->SetField(L"FieldBeginMileage", L"1000");
    c->SetField(L"FieldBeginMileage", L"2000");
    Span(2024, 3, 1, 2024, 3, 31);
    m_report.SetFilter(nullptr, 8, m_span);
    m_report.Collect();
    // A runs from 1000 over 10 km to 1010, B continues from there over 20 km to 1030, and C drops
    // the chain for its manual 2000 and ends at 2030.
    const double expected[3][2] = {{1000, 1010}, {1010, 1030}, {2000, 2030}};
    CSportTrack* trips[3] = {a, b, c};
    for (int i = 0; i < 3; ++i)
    {
        // The automatic values are already there after Collect, with no separate call to
        // ComputeAutoMileage. The tolerance allows for distances computed from coordinates.
        EXPECT_NEAR(trips[i]->GetBeginMileageAuto(), expected[i][0], 0.01) << i;
        EXPECT_NEAR(trips[i]->GetEndMileageAuto(), expected[i][1], 0.01) << i;
    }
    EXPECT_EQ(m_report.GetCellText(b, kFieldBeginMileage), L"1010.0 km");
    // The result counts what had to be changed, so a second pass over the same trips gives 0.
    EXPECT_EQ(CMilReport::ComputeAutoMileage(m_report.GetTrips()), 0);
    // A manual begin on the second trip moves only its chain.
    b->SetField(L"FieldBeginMileage", L"1500");
    // The 2 stands for B's begin, from 1010 to 1500, and B's end, from 1030 to 1520. C keeps its
    // values because its own manual begin cuts it off from B.
    EXPECT_EQ(CMilReport::ComputeAutoMileage(m_report.GetTrips()), 2);
}

TEST_F(MilReportTest, CellTextsAndTotalLineFollowUnitsRatesAndExpenses)
{
    ASSERT_NE(m_dm->m_pReimbursement, nullptr);
    m_dm->m_pReimbursement->m_dRates[CSportObj::Business] = 0.5;
    // 5459 seconds are 1 h 30 min 59 s. The odd 59 seconds show that both the duration and the end
    // time drop seconds instead of rounding up to 01:31 and 09:31.
    CSportTrack* trip = Trip(L"Office", 0, 12, 90 * 60 + 59, CSportObj::Business);
    ASSERT_NE(trip, nullptr);
    trip->SetNote(L"line one\r\nline two");
    ASSERT_NE(trip->AddExpense(2024, 3, 7, L"Parking", L"Garage", 4.25), nullptr);
    Span(2024, 3, 7, 2024, 3, 7);
    m_report.SetFilter(nullptr, 8, m_span);
    ASSERT_EQ(m_report.Collect(), 1);
    // The measured distance is only close to 12, so the expected amounts below are worked out from
    // it and not from the round number.
    double km = GetTripDistance(trip);
    ASSERT_NEAR(km, 12.0, 0.01);

    EXPECT_EQ(m_report.GetCellText(trip, kFieldTime), L"01:30");
    EXPECT_EQ(m_report.GetCellText(trip, kFieldStartTime), L"2024/03/07 08:00");
    EXPECT_EQ(m_report.GetCellText(trip, kFieldEndTime), L"2024/03/07 09:30");
    EXPECT_EQ(m_report.GetCellText(trip, kFieldMileage), L"12.0 km");
    EXPECT_EQ(m_report.GetCellText(trip, kFieldReimbursement), Currency(L"%f", km * 0.5));
    // The line above builds its expectation with the locale at hand; this literal also fixes what
    // that locale must produce.
    EXPECT_EQ(m_report.GetCellText(trip, kFieldReimbursement), L"$6.00"); // pinned en-US locale
    EXPECT_EQ(m_report.GetCellText(trip, kFieldExpense), Currency(L"%.2f", 4.25));
    EXPECT_EQ(m_report.GetCellText(trip, kFieldComments), L"line one\r\nline two");
    EXPECT_EQ(m_report.GetCellText(trip, kFieldUserName), L"Driver");
    EXPECT_EQ(m_report.GetFieldCaption(kFieldTime), L"Time (HH:MM)");
    // The total amount is reimbursement plus expenses: 12 km at 0.5 gives 6.00, and 4.25 for
    // parking makes 10.25.
    EXPECT_EQ(m_report.GetTotalLine(), L"Mileage: 12.0 km     Reimbursement: $6.00     Expense: $4.25     "
                                       L"Total Amount: $10.25     1 Trips");

    // The unit changes without a new Collect, so cell texts must read it each time they are asked
    // for. The rate applies to the distance in the unit shown: the same 0.5 is now paid per mile.
    CUnitFormatter::Instance().m_distanceUnit = CUnitFormatter::Miles;
    CString miles;
    miles.Format(L"%.1f mi", km * CUnitFormatter::MilesPerKm);
    EXPECT_EQ(m_report.GetCellText(trip, kFieldMileage), miles);
    EXPECT_EQ(m_report.GetCellText(trip, kFieldReimbursement), Currency(L"%f", km * CUnitFormatter::MilesPerKm * 0.5));
    // Puts the shared formatter back for tests outside this fixture, whose setup may not choose a
    // unit.
    CUnitFormatter::Instance().m_distanceUnit = CUnitFormatter::Kilometres;
}

TEST_F(MilReportTest, EmptyReportTotalsZero)
{
    Span(2030, 1, 1, 2030, 1, 2);
    m_report.SetFilter(nullptr, 8, m_span);
    EXPECT_EQ(m_report.Collect(), 0);
    EXPECT_EQ(m_report.GetTotalLine(), L"Mileage: 0.0 km     Reimbursement: $0.00     Expense: $0.00     "
                                       L"Total Amount: $0.00     0 Trips");
    // With no trips the CSV still has its heading line, a blank line and the totals. The heading
    // ends in a comma, as the data lines do.
    EXPECT_EQ(m_report.BuildCsv(),
              L"User Name,Trip Name,Start Time,Start Address,End Address,End Time,Mileage,Reimbursement,"
              L"Time (HH:MM),Type,Comments,\r\n\r\nToal - Mileage: 0.0 km Reimbursement: $0.00 Trip Time: "
              L"00hr:00min Count: 0\r\n");
    CExportExcelData data;
    CArray<int, int> fields;
    fields.Add(kFieldMileage);
    fields.Add(kFieldType);
    m_report.BuildWorkbook(fields, true, data);
    // Without trips the two headings are the whole first sheet. They move up to row 1, since there
    // are no car rows above them.
    EXPECT_EQ(SheetCellCount(data, 1), 2);
    EXPECT_EQ(CellAt(data, 1, 1), L"Mileage");
    EXPECT_EQ(CellAt(data, 1, 2), L"Type");
    // The five headings of the expense sheet, written because the second argument asks for that
    // sheet, even with no expense to list.
    EXPECT_EQ(SheetCellCount(data, 2), 5);
    data.DeleteCells();
}

TEST_F(MilReportTest, CsvQuotesCommasQuotesAndLineBreaksAndWritesAnsiBytes)
{
    CSportTrack* trip = Trip(L"Home, \"work\"", 0, 5, 3600, CSportObj::Others);
    ASSERT_NE(trip, nullptr);
    trip->SetNote(L"first\r\nsecond \x263A");
    // The literal is split because "e" is a hex digit: in one piece the escape would swallow it
    // and name a different character.
    trip->SetStartPlace(L"Bahnhofstra\xDF"
                        L"e 1");
    Span(2024, 3, 7, 2024, 3, 7);
    m_report.SetFilter(nullptr, 8, m_span);
    ASSERT_EQ(m_report.Collect(), 1);
    CString csv = m_report.BuildCsv();
    // Inner quotes are doubled, the line break stays inside its quoted field, and mileage appears
    // as a bare number without its unit. The smiley is still intact here, since only WriteCsv
    // converts to the code page.
    CString expected = L"User Name,Trip Name,Start Time,Start Address,End Address,End Time,Mileage,Reimbursement,"
                       L"Time (HH:MM),Type,Comments,\r\n"
                       L"\"Driver\",\"Home, \"\"work\"\"\",\"2024/03/07 08:00\",\"Bahnhofstra\xDF"
                       L"e 1\",\"\",\"2024/03/07 09:00\",\"5.000\",\"$0.00\",\"01hr:00min\",\"Others\","
                       L"\"first\r\nsecond \x263A\",\r\n"
                       L"\r\nToal - Mileage: 5.0 km Reimbursement: $0.00 Trip Time: 01hr:00min Count: 1\r\n";
    EXPECT_EQ(csv, expected);

    CString path = m_dir.Path() + L"\\report.csv", error;
    ASSERT_TRUE(m_report.WriteCsv(path, error)) << (LPCSTR)CStringA(error);
    CFile file(path, CFile::modeRead);
    // The file is read as raw bytes so that line ends and single-byte characters are compared
    // exactly as written.
    std::string bytes((size_t)file.GetLength(), '\0');
    file.Read(&bytes[0], (UINT)bytes.size());
    // The smiley has no code-page character: "#"; the sharp s is 0xDF.
    EXPECT_NE(bytes.find("\"first\r\nsecond #\",\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("Bahnhofstra\xDF"
                         "e 1"),
              std::string::npos);
    // The heading starts at the very first byte, so no byte order mark may precede it.
    EXPECT_EQ(bytes.substr(0, 10), "User Name,");
    // WriteCsv does not create a missing folder: it returns false and fills in the error text.
    EXPECT_FALSE(m_report.WriteCsv(m_dir.Path() + L"\\missing\\report.csv", error));
    EXPECT_FALSE(error.IsEmpty());
}

TEST_F(MilReportTest, WorkbookHasCarRowsHeadingDataAndSumsOverExactlyTheDataRows)
{
    m_user->SetMakeOfCar(L"Make");
    for (int i = 0; i < 5; ++i)
    {
        CString name;
        name.Format(L"T%d", i);
        CSportTrack* trip = Trip(name, i, 2 + i, 600);
        ASSERT_NE(trip, nullptr);
        if (i == 0)
        {
            ASSERT_NE(trip->AddExpense(2024, 3, 7, L"Toll", L"Bridge", 3), nullptr);
        }
    }
    Span(2024, 3, 1, 2024, 3, 31);
    m_report.SetFilter(nullptr, 8, m_span);
    ASSERT_EQ(m_report.Collect(), 5);
    CArray<int, int> fields;
    // 99 and -1 match no field and must be skipped without leaving a gap. Trip name, type, mileage
    // and expense therefore land in columns 1 to 4.
    for (int f : {(int)kFieldTripName, 99, (int)kFieldType, (int)kFieldMileage, (int)kFieldExpense, -1})
        fields.Add(f);
    CExportExcelData data;
    m_report.BuildWorkbook(fields, false, data);
    EXPECT_EQ(CellAt(data, 1, 1), L"Driver Name");
    EXPECT_EQ(CellAt(data, 1, 2), L"Driver");
    EXPECT_EQ(CellAt(data, 2, 2), L"Make");
    EXPECT_EQ(CellAt(data, 7, 3), L"Mileage");
    EXPECT_EQ(CellAt(data, 8, 1), L"T0");
    EXPECT_EQ(CellAt(data, 8, 3), L"2.000");
    EXPECT_EQ(CellAt(data, 8, 4), L"$3.00");
    // Data starts at row 8 below the heading in row 7, so five trips fill rows 8 to 12 and the
    // sums go to row 13. Text columns such as the trip name get no sum.
    EXPECT_EQ(CellAt(data, 13, 3), L"=SUM(C8:C12)");
    EXPECT_EQ(CellAt(data, 13, 4), L"=SUM(D8:D12)");
    EXPECT_EQ(CellAt(data, 13, 1), L"<none>");
    EXPECT_EQ(SheetCellCount(data, 2), 0);
    // Both sheets are named even though the expense sheet was not asked for and has no cells.
    EXPECT_EQ(data.m_SheetNames[1], L"Mileage");
    EXPECT_EQ(data.m_SheetNames[2], L"Expense");
    // The same data object is filled again below, and CellAt returns the first match, so the cells
    // of this build must go first.
    data.DeleteCells();

    // Repeated fields reach past column Z.
    fields.RemoveAll();
    for (int i = 0; i < 27; ++i)
        fields.Add(kFieldType);
    // After 27 type columns this is column 28, which is AB: 26 single letters, then AA, then AB.
    fields.Add(kFieldReimbursement);
    m_report.BuildWorkbook(fields, true, data);
    EXPECT_EQ(CellAt(data, 13, 28), L"=SUM(AB8:AB12)");
    // On the expense sheet row 1 holds the headings and T0's toll is in row 2. Its date has no
    // leading zeros, unlike the trip times.
    EXPECT_EQ(CellAt(data, 2, 1, 2), L"T0");
    EXPECT_EQ(CellAt(data, 2, 2, 2), L"2024/3/7");
    EXPECT_EQ(CellAt(data, 2, 4, 2), L"$3.00");
    data.DeleteCells();
}

TEST(MilReportText, SpreadsheetColumnLetters)
{
    // The letters count in base 26 without a zero, so the edges lie where Z rolls over: 52 is 1 ×
    // 26 + 26, AZ, and 702 is 26 × 26 + 26, ZZ, after which a third letter begins.
    const struct
    {
        int column;
        LPCWSTR letters;
    } cases[] = {{1, L"A"},   {26, L"Z"},  {27, L"AA"},  {28, L"AB"},
                 {52, L"AZ"}, {53, L"BA"}, {702, L"ZZ"}, {703, L"AAA"}};
    for (const auto& c : cases)
        EXPECT_EQ(SpreadsheetColumn(c.column), c.letters) << c.column;
}

TEST(MilReportText, FallbackNamesCountUpWithinOneSecond)
{
    TempFolder dir;
    // The trailing backslash is required, because "csv\" is appended directly to the workspace
    // path.
    CString workspace = dir.Path() + L"\\";
    // SYSTEMTIME puts the day of the week third, so the 0 is skipped and 13 is the day: 13
    // December 2026, 05:04:03.
    SYSTEMTIME now = {2026, 12, 0, 13, 5, 4, 3, 0};
    CString first = MakeFallbackCsvPath(workspace, now);
    EXPECT_EQ(first, workspace + L"csv\\track_20261213_050403.csv");
    // Creating the file makes the name taken, which forces the "_(1)" below. It also needs the csv
    // folder to exist already, since CFile creates no folders.
    CFile(first, CFile::modeCreate | CFile::modeWrite).Close();
    EXPECT_EQ(MakeFallbackCsvPath(workspace, now), workspace + L"csv\\track_20261213_050403_(1).csv");
}

// The CSV of a report with a comma, a double quote, a line break and a
// character outside the code page, handed to the host's standard CSV reader
// (check_report_csv.py) with the field values it must find; without
// ZV_REPORT_CSV_DIR only the file is written.
TEST_F(MilReportTest, CsvReadBackGivesTheFieldValues)
{
    CSportTrack* trip = Trip(L"Home, \"work\"", 0, 5, 3600, CSportObj::Others);
    ASSERT_NE(trip, nullptr);
    trip->SetNote(L"first\r\nsecond \x263A");
    ASSERT_NE(Trip(L"Plain", 1, 2, 1800, CSportObj::Business), nullptr);
    Span(2024, 3, 1, 2024, 3, 31);
    m_report.SetFilter(nullptr, 8, m_span);
    ASSERT_EQ(m_report.Collect(), 2);
    wchar_t dir[MAX_PATH] = {};
    // The call returns 0 when the variable is not set, and the file then goes to the test's own
    // folder.
    CString folder = ::GetEnvironmentVariableW(L"ZV_REPORT_CSV_DIR", dir, MAX_PATH) ? CString(dir) : m_dir.Path();
    CString error;
    ASSERT_TRUE(m_report.WriteCsv(folder + L"\\report.csv", error)) << (LPCSTR)CStringA(error);

    // These values are pasted into JSON as they stand, so quotes and line breaks are already
    // escaped for it. The "#" is what the smiley becomes in the written file.
    const char* rows[][11] = {{"User Name", "Trip Name", "Start Time", "Start Address", "End Address", "End Time",
                               "Mileage", "Reimbursement", "Time (HH:MM)", "Type", "Comments"},
                              {"Driver", "Home, \\\"work\\\"", "2024/03/07 08:00", "", "", "2024/03/07 09:00", "5.000",
                               "$0.00", "01hr:00min", "Others", "first\\r\\nsecond #"},
                              {"Driver", "Plain", "2024/03/08 08:00", "", "", "2024/03/08 08:30", "2.000", "$0.00",
                               "00hr:30min", "Business", ""}};
    std::string json = "{\"rows\": [";
    // The bounds 3 and 11 repeat the size of the table above and must change with it.
    for (size_t r = 0; r < 3; ++r)
    {
        json += r ? ", [" : "[";
        for (int c = 0; c < 11; ++c)
            json += std::string(c ? ", \"" : "\"") + rows[r][c] + "\"";
        // The trailing comma of every line makes an empty last field.
        json += ", \"\"]";
    }
    // The totals cover both trips: 5 + 2 = 7 km, and 60 + 30 minutes make 01hr:30min.
    json += "], \"total\": \"Toal - Mileage: 7.0 km Reimbursement: $0.00 Trip Time: 01hr:30min Count: 2\"}";
    CFile expect(folder + L"\\report.expect.json", CFile::modeCreate | CFile::modeWrite);
    expect.Write(json.data(), (UINT)json.size());
}
