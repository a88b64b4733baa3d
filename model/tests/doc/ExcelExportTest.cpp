// The workbook export against the test spreadsheet server, which the tests
// register in the test Wine prefix for their own duration. The written
// workbooks are also handed to the independent reader on the host (see
// platform/xlauto/tests/check_xlsx.py).
#include <gtest/gtest.h>

#include <windows.h>

#include <objbase.h>
#include <string.h>

#include <string>
#include <vector>

#include "../../../platform/xlauto/tests/XlTestSupport.h"
#include "ExportExcel.h"
#include "ModelGlobals.h"

namespace
{

// Texts of the message boxes in the order they came; a null text is kept as an empty one.
std::vector<std::wstring> g_messages;

// Stands in for the message box, so an export that fails in a test returns at once instead of
// waiting for a click.
int CaptureMessage(LPCWSTR text, UINT)
{
    g_messages.push_back(text ? text : L"");
    return IDOK;
}

const wchar_t kProgIdKey[] = L"Software\\Classes\\Excel.Application";
// A class that is not there (AProgramThatCannotStartIsReported).
const wchar_t kMissingClass[] = L"{2B0B6C1E-2A53-4C34-9A5A-9F1D3E8C4B10}";

// Removes what an interrupted run of that test may have left.
void RemoveLeftOverRegistration()
{
    wchar_t value[64] = {};
    DWORD size = sizeof value - sizeof(wchar_t);
    // The key is deleted only when its CLSID is the made-up class above. A registration of a real
    // program or of the test server is left as it is.
    if (RegGetValueW(HKEY_LOCAL_MACHINE, (std::wstring(kProgIdKey) + L"\\CLSID").c_str(), nullptr, RRF_RT_REG_SZ,
                     nullptr, value, &size) == ERROR_SUCCESS &&
        _wcsicmp(value, kMissingClass) == 0)
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kProgIdKey);
}

// Each test registers the server anew and removes it again, so a test may unregister it or put
// something else in its place without affecting the next one.
class ExcelExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        m_dll = LoadLibraryW(xltest::FindServerDll(L"..\\platform\\xlauto\\zvxlauto.dll").c_str());
        ASSERT_NE(nullptr, m_dll) << "build the zvxlauto target first";
        m_register = reinterpret_cast<Fn>(GetProcAddress(m_dll, "DllRegisterServer"));
        m_unregister = reinterpret_cast<Fn>(GetProcAddress(m_dll, "DllUnregisterServer"));
        ASSERT_TRUE(m_register && m_unregister);
        // Has to come before m_register, because the server refuses to register over a class ID
        // that is not its own.
        RemoveLeftOverRegistration();
        ASSERT_EQ(S_OK, m_register());
        // The server takes its settings from the environment: the folder for Book1.xlsx and for
        // the log of calls, and the number of sheets in a new workbook. Passing null removes a
        // variable, so the sheet count falls back to one.
        SetEnvironmentVariableW(L"ZV_XLAUTO_OUT", m_out.Path().c_str());
        SetEnvironmentVariableW(L"ZV_XLAUTO_SHEETS", nullptr);
        m_oldBox = g_pfnModelMessageBox;
        g_pfnModelMessageBox = CaptureMessage;
        g_messages.clear();
    }
    void TearDown() override
    {
        g_pfnModelMessageBox = m_oldBox;
        // TearDown also runs when SetUp stopped early, and then the pointer may still be null. Two
        // tests have already unregistered the server themselves, so the result is not checked.
        if (m_unregister)
            m_unregister();
        SetEnvironmentVariableW(L"ZV_XLAUTO_OUT", nullptr);
        SetEnvironmentVariableW(L"ZV_XLAUTO_SHEETS", nullptr);
        CoUninitialize();
    }

    std::wstring Workbook() const { return m_out.File(L"Book1.xlsx"); }
    std::string Calls() const { return xltest::ReadText(m_out.File(L"Book1.calls.txt")); }

    // Export, then the expectation of what the workbook holds (sheets in
    // order with their names; the cells of each sheet as sent).
    xltest::Expectation Expect(const CExportExcelData& data, std::vector<std::wstring> sheetNames)
    {
        // Sheet numbers in the cells count from 1 and the vector from 0, so index 0 collects the
        // cells with m_nSheet 1. Cells on a sheet beyond the given names are left out. Each sheet
        // is first expected to have fitted columns; a test changes that where it does not hold.
        xltest::Expectation e;
        for (size_t i = 0; i < sheetNames.size(); ++i)
        {
            e.sheets.push_back({sheetNames[i], {}, true});
            POSITION pos = data.m_Cells.GetHeadPosition();
            while (pos)
            {
                const CExportExcelCell* c = data.m_Cells.GetNext(pos);
                if (c->m_nSheet == int(i) + 1)
                    e.sheets[i].cells.push_back({{c->m_nRow, c->m_nColumn}, (LPCWSTR)c->m_strText});
            }
        }
        return e;
    }

    typedef HRESULT(__stdcall* Fn)();
    HMODULE m_dll = nullptr;
    Fn m_register = nullptr;
    Fn m_unregister = nullptr;
    ModelMessageBox_F m_oldBox = nullptr;
    xltest::TempFolder m_out;
};

// Cells as the report page builds them: the driver and car block, the trips
// with a sum formula, and the expense items on a second sheet.
void FillReport(CExportExcelData& data)
{
    const wchar_t* block[][2] = {{L"Driver", L"Jana M\u00fcller"},
                                 {L"Make", L"Volvo"},
                                 {L"Model", L"V70"},
                                 {L"Registration", L"AB-123"},
                                 {L"Available", L"2026-01-01 - 2026-03-31"}};
    // Rows and columns of a cell count from 1: labels go to column 1 and values to column 2, in
    // rows 1 to 5.
    for (int r = 0; r < 5; ++r)
    {
        data.AddCell(r + 1, 1, block[r][0], 1);
        data.AddCell(r + 1, 2, block[r][1], 1);
    }
    const wchar_t* trips[][3] = {{L"Date", L"Purpose", L"Distance"},
                                 {L"2026-01-05", L"Business", L"12.5"},
                                 {L"2026-01-06", L"Customer \"Nord\" & Co", L"101.25"},
                                 {L"2026-01-07", L"Medical", L"7"}};
    // The table starts at row 7 with its headings, so row 6 stays empty and the three trips fill
    // rows 8 to 10.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            data.AddCell(r + 7, c + 1, trips[r][c], 1);
    data.AddCell(11, 2, L"Total", 1);
    // Adds up the trips without the heading in row 7: 12.5 + 101.25 + 7 = 120.75. The cell is sent
    // as a formula, not as that result.
    data.AddCell(11, 3, L"=SUM(C8:C10)", 1);
    data.AddCell(1, 1, L"Date", 2);
    data.AddCell(1, 2, L"Category", 2);
    data.AddCell(1, 3, L"Amount", 2);
    data.AddCell(2, 1, L"2026-01-05", 2);
    data.AddCell(2, 2, L"Parking \u20ac", 2);
    data.AddCell(2, 3, L"4.50", 2);
    // Names are looked up by sheet number, which starts at 1, so entry 0 is only a filler: entry 1
    // names sheet 1 and entry 2 names sheet 2.
    data.m_SheetNames.Add(L"");
    data.m_SheetNames.Add(L"Mileage");
    data.m_SheetNames.Add(L"Expense");
}

} // namespace

TEST_F(ExcelExport, ReportRoundTripsIntoANewWorkbook)
{
    CExportExcelData data;
    FillReport(data);
    ExportToExcel(data);
    EXPECT_TRUE(g_messages.empty()) << (g_messages.empty() ? "" : xltest::Utf8(g_messages[0]));
    ASSERT_TRUE(xltest::FileExists(Workbook()));
    std::string calls = Calls();
    // The new workbook had one sheet: the second is added behind it.
    EXPECT_NE(std::string::npos, calls.find("Sheets.Add Sheet2\nSheets.Item 1\nSheet[1].Name=Mileage\n"));
    // The double equals sign is no slip: the log writes one before the value, and the formula
    // brings its own.
    EXPECT_NE(std::string::npos, calls.find("Sheet[1].Cells(11,3)==SUM(C8:C10)\nSheet[1].AutoFit\n"
                                            "Sheets.Item 2\nSheet[2].Name=Expense\n"));
    // The workbook is marked as saved before the program becomes visible, and both happen only
    // after the last sheet is done.
    EXPECT_NE(std::string::npos, calls.find("Sheet[2].AutoFit\nWorkbook.Saved=1\nApplication.Visible=-1\n"));
    EXPECT_TRUE(xltest::HandToReader(Workbook(), Expect(data, {L"Mileage", L"Expense"}), L"excel_report"));
    data.DeleteCells();
    EXPECT_TRUE(data.m_Cells.IsEmpty());
}

TEST_F(ExcelExport, EarlierSheetsAreVisitedAndUnnamedOnesKeepTheirNames)
{
    // The new workbook now starts with three sheets, so the export finds sheet 2 there and has
    // none to add.
    SetEnvironmentVariableW(L"ZV_XLAUTO_SHEETS", L"3");
    CExportExcelData data;
    data.AddCell(2, 2, L"only on sheet 2", 2);
    data.AddCell(1, 1, L"=1+1", 2);
    data.m_SheetNames.Add(L"");
    data.m_SheetNames.Add(L"Trips"); // nothing for sheet 2: it keeps its name
    ExportToExcel(data);
    EXPECT_TRUE(g_messages.empty());
    std::string calls = Calls();
    // Sheet 1 has no cells, yet it is still visited on the way to sheet 2 and gets its name and
    // its column fit.
    EXPECT_NE(std::string::npos, calls.find("Sheets.Item 1\nSheet[1].Name=Trips\nSheet[1].AutoFit\nSheets.Item 2\n"));
    EXPECT_EQ(std::string::npos, calls.find("Sheets.Add"));
    // The visits end at the highest sheet number that has cells, here 2.
    EXPECT_EQ(std::string::npos, calls.find("Sheets.Item 3"));
    xltest::Expectation e = Expect(data, {L"Trips", L"Sheet2", L"Sheet3"});
    // Sheet 3 was never visited, so its columns keep their default widths.
    e.sheets[2].fitted = false;
    EXPECT_TRUE(xltest::HandToReader(Workbook(), e, L"excel_sheet2_only"));
    data.DeleteCells();
}

TEST_F(ExcelExport, EmptyListShowsTheDefaultWorkbook)
{
    CExportExcelData data;
    ExportToExcel(data);
    EXPECT_TRUE(g_messages.empty());
    // The whole log is compared, not a part of it: with no cells, no sheet may be touched at all.
    EXPECT_EQ("Workbooks.Add\nWorkbook.Saved=1\nApplication.Visible=-1\n", Calls());
    xltest::Expectation e;
    e.sheets.push_back({L"Sheet1", {}, false});
    EXPECT_TRUE(xltest::HandToReader(Workbook(), e, L"excel_empty"));
}

TEST_F(ExcelExport, WithoutTheProgramOnlyTheFirstMessageIsShown)
{
    // Without the registration the program's name cannot be resolved. The export has to stop
    // there, with one message, no second one about the failed start, and no workbook.
    ASSERT_EQ(S_OK, m_unregister());
    CExportExcelData data;
    data.AddCell(1, 1, L"x", 1);
    ExportToExcel(data);
    ASSERT_EQ(1u, g_messages.size());
    EXPECT_EQ(L"MS Excel is not installed on this computer (error code is 0x800401F3).", g_messages[0]);
    EXPECT_FALSE(xltest::FileExists(Workbook()));
    data.DeleteCells();
}

TEST_F(ExcelExport, AProgramThatCannotStartIsReported)
{
    // The id names a class that is not there. The server refuses to take
    // over a registration that is not its own.
    ASSERT_EQ(S_OK, m_unregister());
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, (std::wstring(kProgIdKey) + L"\\CLSID").c_str(), 0,
                                             nullptr, 0, KEY_WRITE, nullptr, &key, nullptr));
    // sizeof counts the terminating zero, which the data of a REG_SZ value should include. This
    // works because kMissingClass is an array and not a pointer.
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(kMissingClass), sizeof kMissingClass);
    RegCloseKey(key);
    EXPECT_NE(S_OK, m_register());

    CExportExcelData data;
    ExportToExcel(data);
    // Removed before the checks, because a failing ASSERT would leave the test with the false
    // registration still in place.
    RemoveLeftOverRegistration();
    ASSERT_EQ(1u, g_messages.size());
    // Position 0 means the message starts with this text. Of the code only the leading 8 that
    // marks a failed HRESULT is fixed; the remaining digits are left open.
    EXPECT_EQ(0u, g_messages[0].find(L"Failed to run MS Excel application (error code is 0x8"))
        << xltest::Utf8(g_messages[0]);
}

TEST_F(ExcelExport, RefusedCallsEndTheExportWithTheComErrorAndKeepEarlierCells)
{
    struct Case
    {
        const char* what;
        int row;
        const wchar_t* sheetName;
        const char* lastCall;
    } cases[] = {
        {"row 0", 0, L"Mileage", "Sheet[1].Cells(1,1)=kept\n"},
        {"bad sheet name", 1, L"Bad/Name", "Sheets.Item 1\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_messages.clear();
        DeleteFileW(Workbook().c_str());
        CExportExcelData data;
        data.AddCell(1, 1, L"kept", 1);
        data.AddCell(c.row, 2, L"refused", 1);
        data.m_SheetNames.Add(L"");
        data.m_SheetNames.Add(c.sheetName);
        ExportToExcel(data);
        ASSERT_EQ(1u, g_messages.size());
        std::string text = xltest::Utf8(g_messages[0]);
        // Both numbers are the same 32-bit code, once signed and once in hex: 0x800A03EC is
        // 2148140012, and less 4294967296 that is -2146827284.
        EXPECT_EQ(0u, text.find("COM error caught (hr=-2146827284=0x800A03EC, wCode=0, description=\"")) << text;
        EXPECT_NE(std::string::npos,
                  text.find("\", helpfile=\"\", helpctx=0=0x00000000, source=\"Zentrova test spreadsheet\" )"))
            << text;
        // The program was left with what it got; the workbook was not shown.
        std::string calls = Calls();
        // True only when the log ends with lastCall, so nothing may follow the refused call,
        // neither marking the workbook as saved nor showing the program.
        EXPECT_EQ(calls.size() - strlen(c.lastCall), calls.rfind(c.lastCall)) << calls;
        data.DeleteCells();
    }
}
