// The Report page's Export Excel command: through the test spreadsheet
// server (registered for the test's own duration; its workbooks are read
// back on the host by platform/xlauto/tests/check_xlsx.py), and without it,
// the CSV file in the workspace opened through the ".csv" association.
#include "ReportPageFixture.h"

#include <objbase.h>

#include <fstream>

#include "../../platform/xlauto/tests/XlTestSupport.h"
#include "ProjectMgr.h"
#include "UnitFormatter.h"

namespace
{

// The shape of the DLL's register and unregister exports. GetProcAddress returns an untyped
// pointer, so the calling convention has to be right here.
typedef HRESULT(__stdcall* ServerFn)();

// The workbook's expectation: rows 1 to 5, the heading, the data rows and
// the sums, as the report sends them.
struct SheetText
{
    // A reference into the expectation, so copies of SheetText, such as the one CarRows takes, add
    // to the same sheet. It dangles once the sheets vector grows and moves its elements, so finish
    // with one SheetText before adding the next sheet.
    std::vector<std::pair<std::pair<int, int>, std::wstring>>& cells;
    void Add(int row, int column, const CString& text) { cells.push_back({{row, column}, (LPCWSTR)text}); }
};

} // namespace

class ReportWorkbook : public ReportPageTest
{
protected:
    void SetUp() override
    {
        ReportPageTest::SetUp();
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        m_dll = ::LoadLibraryW(xltest::FindServerDll(L"..\\..\\platform\\xlauto\\zvxlauto.dll").c_str());
        ASSERT_NE(m_dll, nullptr) << "build the zvxlauto target first";
        ServerFn registerServer = reinterpret_cast<ServerFn>(::GetProcAddress(m_dll, "DllRegisterServer"));
        // Stored before registration is tried, so that TearDown, which GoogleTest runs even after
        // a failed SetUp, can undo a partial registration.
        m_unregister = reinterpret_cast<ServerFn>(::GetProcAddress(m_dll, "DllUnregisterServer"));
        ASSERT_TRUE(registerServer && m_unregister);
        ASSERT_EQ(registerServer(), S_OK);
        ::SetEnvironmentVariableW(L"ZV_XLAUTO_OUT", m_out.Path().c_str());
        CUnitFormatter::Instance().m_distanceUnit = CUnitFormatter::Kilometres;
        m_user->SetMakeOfCar(L"Volvo");
        // Only Business gets a rate here; the Medical trip below is expected to earn zero.
        m_dm->m_pReimbursement->m_dRates[CSportObj::Business] = 0.5;
    }
    void TearDown() override
    {
        // Still null if SetUp stopped before the export was found.
        if (m_unregister != nullptr)
            m_unregister();
        ::SetEnvironmentVariableW(L"ZV_XLAUTO_OUT", nullptr);
        ::CoUninitialize();
        // ShowFields saves its column choice outside the page object, so an empty list is saved
        // over it before the next test.
        CArray<int, int> none;
        SaveReportGridFields(none);
        ReportPageTest::TearDown();
    }

    void ShowFields(const std::vector<int>& list, bool expenses)
    {
        CArray<int, int> fields;
        for (int f : list)
            fields.Add(f);
        // The columns are saved first and the report is filled last, by ShowMarch, so the grid is
        // built with the new choice.
        SaveReportGridFields(fields);
        // BM_SETCHECK changes the box without sending a click notification, which is why the
        // handler is called by hand on the next line.
        Area().GetDlgItem(IDC_WA_SHOW_EXPENSES)->SendMessage(BM_SETCHECK, expenses ? BST_CHECKED : BST_UNCHECKED);
        Area().OnShowExpenseItems();
        ShowMarch();
    }
    // Runs the command and hands the workbook with its expectation to the
    // host's reader; the workbook must exist either way.
    void ExportAndHand(const xltest::Expectation& expect, const wchar_t* name)
    {
        ::DeleteFileW(m_out.File(L"Book1.xlsx").c_str());
        // The previous Book1.xlsx has just been deleted, so the file found afterwards must come
        // from this export. That matters when one test exports twice.
        Area().OnExportExcel();
        ASSERT_TRUE(xltest::FileExists(m_out.File(L"Book1.xlsx"))) << "no workbook was written";
        EXPECT_TRUE(xltest::HandToReader(m_out.File(L"Book1.xlsx"), expect, name));
    }
    // Rows 1 to 5: the labels and the first trip's user and car.
    void CarRows(SheetText sheet)
    {
        const LPCWSTR labels[5] = {L"Driver Name", L"The make of the car", L"The model of the car",
                                   L"The registration number of the car",
                                   L"The period during which the car was available"};
        for (int r = 0; r < 5; ++r)
            sheet.Add(r + 1, 1, labels[r]);
        // The first trip's user and the make set in SetUp. Rows 3 to 5 get a label but no expected
        // value.
        sheet.Add(1, 2, L"Driver");
        sheet.Add(2, 2, L"Volvo");
    }

    HMODULE m_dll = nullptr;
    ServerFn m_unregister = nullptr;
    // The server writes its workbooks here; SetUp passes it the path through ZV_XLAUTO_OUT.
    xltest::TempFolder m_out;
};

TEST_F(ReportWorkbook, TripsWithSumsAndTheExpenseSheetWhenShown)
{
    CSportTrack* a = Trip(L"A", 1, 3, CSportObj::Business);
    // The quotes and comma in the name must reach the cell unchanged, without the doubling a CSV
    // file needs.
    CSportTrack* b = Trip(L"B \"Nord\", West", 2, 5, CSportObj::Medical);
    ASSERT_TRUE(a && b);
    ASSERT_NE(a->AddExpense(2024, 3, 8, L"Toll", L"Bridge", 2), nullptr);
    // The check box decides only whether the second sheet is there. The Expense column on the
    // first sheet is expected in both rounds.
    for (bool expenses : {false, true})
    {
        ShowFields({kFieldTripName, kFieldMileage, kFieldReimbursement, kFieldExpense}, expenses);
        xltest::Expectation e;
        e.sheets.push_back({L"Mileage", {}, false});
        SheetText mileage{e.sheets[0].cells};
        CarRows(mileage);
        const LPCWSTR heading[4] = {L"Trip Name", L"Mileage", L"Reimbursement", L"Expense"};
        for (int c = 0; c < 4; ++c)
            mileage.Add(7, c + 1, heading[c]);
        // Mileage has three decimals, reimbursement six and expense two: 3 km at 0.5 gives
        // "$1.500000". A trip without expenses shows "$0.00", not an empty cell.
        const LPCWSTR rows[2][4] = {{L"A", L"3.000", L"$1.500000", L"$2.00"},
                                    {L"B \"Nord\", West", L"5.000", L"$0.000000", L"$0.00"}};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c)
                mileage.Add(8 + r, c + 1, rows[r][c]);
        // Two trips fill rows 8 and 9, so the sums stand in row 10.
        mileage.Add(10, 2, L"=SUM(B8:B9)");
        mileage.Add(10, 3, L"=SUM(C8:C9)");
        mileage.Add(10, 4, L"=SUM(D8:D9)");
        if (expenses)
        {
            // Growing the vector may move the first sheet, so mileage must not be used from here
            // on.
            e.sheets.push_back({L"Expense", {}, false});
            SheetText sheet{e.sheets[1].cells};
            const LPCWSTR head[5] = {L"Trip Name", L"Date", L"Category", L"Amount", L"Description"};
            // One row only, because trip B has no expenses.
            const LPCWSTR row[5] = {L"A", L"2024/3/8", L"Toll", L"$2.00", L"Bridge"};
            for (int c = 0; c < 5; ++c)
            {
                sheet.Add(1, c + 1, head[c]);
                sheet.Add(2, c + 1, row[c]);
            }
        }
        ExportAndHand(e, expenses ? L"report_with_expenses" : L"report_trips_only");
    }
}

TEST_F(ReportWorkbook, RepeatedFieldsReachPastColumnZ)
{
    ASSERT_NE(Trip(L"A", 1, 3, CSportObj::Business), nullptr);
    ASSERT_NE(Trip(L"B", 2, 4, CSportObj::Business), nullptr);
    // 27 type columns push the mileage to column 28, AB, where the sum formula needs a two-letter
    // column name.
    std::vector<int> fields(27, kFieldType);
    fields.push_back(kFieldMileage);
    ShowFields(fields, false);
    xltest::Expectation e;
    e.sheets.push_back({L"Mileage", {}, false});
    SheetText sheet{e.sheets[0].cells};
    CarRows(sheet);
    for (int c = 1; c <= 27; ++c)
    {
        sheet.Add(7, c, L"Type");
        sheet.Add(8, c, L"Business");
        sheet.Add(9, c, L"Business");
    }
    sheet.Add(7, 28, L"Mileage");
    sheet.Add(8, 28, L"3.000");
    sheet.Add(9, 28, L"4.000");
    sheet.Add(10, 28, L"=SUM(AB8:AB9)");
    ExportAndHand(e, L"report_past_z");
}

TEST_F(ReportWorkbook, EmptyReportHasTheHeadingRowOnly)
{
    ShowFields({kFieldTripName, kFieldMileage}, false);
    xltest::Expectation e;
    e.sheets.push_back({L"Mileage", {}, false});
    SheetText sheet{e.sheets[0].cells};
    // With no trips there is no car to describe, so the heading moves from row 7 to row 1 and no
    // sums follow.
    sheet.Add(1, 1, L"Trip Name");
    sheet.Add(1, 2, L"Mileage");
    ExportAndHand(e, L"report_empty");
}

// Without the spreadsheet program the report goes to a CSV file in the
// workspace, opened through the ".csv" association, which the test points
// at a recorder: the shell's command line appends the file name to a log.
class ReportCsvFallback : public ReportPageTest
{
protected:
    void SetUp() override
    {
        ReportPageTest::SetUp();
        CLSID clsid;
        // The export takes the CSV path only when this lookup fails, so a registered server would
        // make the test pointless.
        ASSERT_TRUE(FAILED(::CLSIDFromProgID(L"Excel.Application", &clsid))) << "the spreadsheet server is registered";
        m_log = m_dir.Path() + L"\\launched.txt";
        wchar_t old[256] = {};
        LONG size = sizeof old;
        // Notes whether ".csv" had a default value, because TearDown either writes that value back
        // or removes the key.
        m_hadCsv = ::RegQueryValueW(HKEY_CLASSES_ROOT, L".csv", old, &size) == ERROR_SUCCESS;
        m_oldCsv = old;
        CString command;
        // Format turns "%%1" into "%1", which the shell later replaces with the name of the file
        // being opened.
        command.Format(L"cmd.exe /c echo %%1>>\"%s\"", (LPCWSTR)m_log);
        // The extension points to the test's own class, and the class holds the open command; the
        // shell needs both to find the recorder.
        ASSERT_EQ(::RegSetValueW(HKEY_CLASSES_ROOT, L".csv", REG_SZ, kProgId, 0), ERROR_SUCCESS);
        ASSERT_EQ(::RegSetValueW(HKEY_CLASSES_ROOT, CString(kProgId) + L"\\shell\\open\\command", REG_SZ, command, 0),
                  ERROR_SUCCESS);
    }
    void TearDown() override
    {
        ::RegDeleteTreeW(HKEY_CLASSES_ROOT, kProgId);
        if (m_hadCsv)
            ::RegSetValueW(HKEY_CLASSES_ROOT, L".csv", REG_SZ, m_oldCsv, 0);
        else
            ::RegDeleteTreeW(HKEY_CLASSES_ROOT, L".csv");
        ReportPageTest::TearDown();
    }

    // The recorded lines, once there are count of them (the shell starts
    // the recorder asynchronously).
    std::vector<CString> Recorded(size_t count)
    {
        std::vector<CString> lines;
        // Polls up to 100 times at 100 ms, about ten seconds. On a timeout it returns what it has,
        // so callers must check the size.
        for (int i = 0; i < 100 && lines.size() < count; ++i)
        {
            ::Sleep(100);
            // The whole log is read again on each round, so lines from the previous round must go
            // or they would count twice.
            lines.clear();
            std::ifstream in((LPCSTR)CStringA(m_log));
            std::string line;
            while (std::getline(in, line))
            {
                CString text(line.c_str());
                // Removes the quotes the shell may put around the path, and the carriage return or
                // blank that echo can leave at the end.
                text.Trim(L" \r\"");
                if (!text.IsEmpty())
                    lines.push_back(text);
            }
        }
        return lines;
    }

    static constexpr LPCWSTR kProgId = L"ZvTest.CsvRecorder";
    CString m_log;
    bool m_hadCsv = false;
    CString m_oldCsv;
};

TEST_F(ReportCsvFallback, ExportWritesTheWorkspaceCsvCountsUpAndOpensIt)
{
    ASSERT_NE(Trip(L"A, \"quoted\"", 1, 3), nullptr);
    ShowMarch();
    // One export at a time: two shells appending to the log at once collide.
    Area().OnExportExcel();
    ASSERT_EQ(Recorded(1).size(), 1u) << "the first file was not opened";
    Area().OnExportExcel();
    // Relies on m_strWorkspaceDir ending in a backslash.
    const CString folder = CProjectMgr::g_PrjMgr()->m_strWorkspaceDir + L"csv\\";
    std::vector<CString> files;
    WIN32_FIND_DATAW fd;
    HANDLE find = ::FindFirstFileW(folder + L"track_*.csv", &fd);
    ASSERT_NE(find, INVALID_HANDLE_VALUE) << "no CSV file in the workspace";
    do
        files.push_back(fd.cFileName);
    while (::FindNextFileW(find, &fd));
    ::FindClose(find);
    ASSERT_EQ(files.size(), 2u);
    // Puts the first export first even within one second, since "." sorts before "_": "….csv"
    // comes before "…_(1).csv".
    std::sort(files.begin(), files.end());
    // track_YYYYMMDD_HHMMSS.csv; a second export within the same second
    // adds "_(1)".
    EXPECT_EQ(files[0].GetLength(), 25);
    // The first 21 characters are the name up to the seconds, without ".csv". If they differ, the
    // exports fell in different seconds and no suffix is expected.
    if (files[1].Left(21) == files[0].Left(21))
    {
        EXPECT_EQ(files[1], files[0].Left(21) + L"_(1).csv");
    }

    std::vector<CString> launched = Recorded(2);
    ASSERT_EQ(launched.size(), 2u);
    // Both lists are sorted and share one folder, so equal positions must name the same file. Case
    // is ignored, as in Windows paths.
    std::sort(launched.begin(), launched.end());
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(launched[i].CompareNoCase(folder + files[i]), 0) << (LPCSTR)CStringA(launched[i]);

    CFile csv(folder + files[0], CFile::modeRead);
    std::string bytes((size_t)csv.GetLength(), '\0');
    csv.Read(&bytes[0], (UINT)bytes.size());
    // The embedded quotes are doubled and the whole name is quoted, so its comma does not split
    // the field.
    EXPECT_NE(bytes.find("\"A, \"\"quoted\"\"\""), std::string::npos) << bytes;
}
