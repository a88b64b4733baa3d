/*
 * Collects the trips of one user or of all users for a period and purpose, and renders them as
 * cell texts, a total line, CSV or spreadsheet cells. SetFilter comes first, then Collect, which
 * fills m_Trips and m_nRowCount and updates the automatic mileage fields. The output methods read
 * that state, so they show the trips collected last. They share the per-trip functions for
 * distance, time, reimbursement and expenses, so the figures agree across the formats. Localized
 * headings come from m_Captions, which is only read here.
 */
#include "MilReport.h"

#include <windows.h>

#include "ExportExcel.h"
#include "Reimbursement.h"
#include "SportDataMgr.h"
#include "SportObj.h"
#include "SportTrack.h"
#include "SportUser.h"
#include "StatLabels.h"
#include "StdioFileEx.h"
#include "TripExpense.h"
#include "UnitFormatter.h"

namespace
{

// Wraps the trip in a list of one, so a single trip goes through the same calculation as the
// totals.
double OneTripStat(CSportTrack* trip, int kind)
{
    utList_C<CSportTrack> one;
    one.AddTail(trip);
    return CalcTrackListStat(one, kind);
}

// The precise form returns the bare number, for the CSV and the workbook; the other form adds the
// unit.
CString Distance(double km, bool precise)
{
    CString value, unit;
    CUnitFormatter::Instance().FormatDistance(km, value, unit, precise);
    if (precise)
        return value;
    CString text;
    text.Format(L"%s %s", (LPCWSTR)value, (LPCWSTR)unit);
    return text;
}

// Seconds are cut off, not rounded, and hours run past 24: 3725 gives 01:02 and 90000 gives 25:00.
CString HoursMinutes(double seconds)
{
    int s = (int)seconds;
    CString text;
    text.Format(L"%.2d:%.2d", s / 3600, (s % 3600) / 60);
    return text;
}

// The purpose's stored English name, as the CSV has always written it.
const wchar_t* PurposeName(int purpose)
{
    static const wchar_t* const names[] = {L"Business", L"Charity", L"Commute", L"Medical",
                                           L"Personal", L"Others",  L"Public"};
    // Purposes 0 to 6 have a name in the table; 7 and values out of range become Private.
    return purpose >= 0 && purpose < 7 ? names[purpose] : L"Private";
}

// True for folders as well as files; MakeFallbackCsvPath uses it for both.
bool PathTaken(const CString& path)
{
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

double GetTripDistance(CSportTrack* trip)
{
    return OneTripStat(trip, kStatTotalDistance);
}

double GetTripSeconds(CSportTrack* trip)
{
    return OneTripStat(trip, kStatTotalTime);
}

// The rate for the trip's type is multiplied by the distance as ConvertDistance returns it, not by
// the raw value from GetTripDistance, so rates have to be in that converted unit. Without a rate
// table the amount is 0.
double GetTripReimbursement(CSportTrack* trip)
{
    CSportReimbursement* rates = CSportDataMgr::GetInstance()->m_pReimbursement;
    if (rates == nullptr)
        return 0.0;
    double rate = rates->GetRate((int)trip->GetSportType());
    return CUnitFormatter::Instance().ConvertDistance(GetTripDistance(trip)) * rate;
}

double GetTrackExpenseTotal(CSportTrack* trip)
{
    double sum = 0.0;
    utListNode_S* pos = trip->GetExpenses().GetHeadPosition();
    while (pos)
        sum += utList_C<CTripExpense>::GetNext(pos)->m_dAmount;
    return sum;
}

// The value is first printed as plain digits, the input GetCurrencyFormatW expects, and the user's
// locale then adds symbol and grouping. The format argument decides how many decimals reach it: %f
// passes six, %.2f rounds beforehand. If the call fails, for example because the result exceeds
// the buffer, the text is empty.
CString FormatCurrency(double value, LPCWSTR format)
{
    CString number;
    number.Format(format, value);
    wchar_t buffer[100] = {};
    if (GetCurrencyFormatW(LOCALE_USER_DEFAULT, 0, number, NULL, buffer, 100) == 0)
        return CString();
    return buffer;
}

// Columns count from 1 and there is no digit for zero, hence the n - 1. For 28, 27 % 26 = 1 gives
// B and n becomes 1, which gives A, so the result is AB. 26 gives Z, and 0 or less gives an empty
// string.
CString SpreadsheetColumn(int column)
{
    CString letters;
    for (int n = column; n > 0; n = (n - 1) / 26)
        letters.Insert(0, (wchar_t)(L'A' + (n - 1) % 26));
    return letters;
}

// The workspace path must end in a backslash, because the folder name is appended directly. The
// file name carries the time to the second; if it is taken, _(1), _(2) and so on are tried until a
// name is free.
CString MakeFallbackCsvPath(const CString& workspace, const SYSTEMTIME& now)
{
    CString folder = workspace + L"csv\\";
    if (!PathTaken(folder))
        CreateDirectoryW(folder, NULL);
    CString base;
    base.Format(L"%strack_%04u%02u%02u_%02u%02u%02u", (LPCWSTR)folder, now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond);
    CString path = base + L".csv";
    for (int n = 1; PathTaken(path); ++n)
        path.Format(L"%s_(%d).csv", (LPCWSTR)base, n);
    return path;
}

CString CsvField(const CString& value)
{
    // Standard quoting: spreadsheet programs read inner quotes doubled, and
    // line breaks of a note stay inside the quotes.
    CString quoted = value;
    // Inner quotes are doubled before the outer ones are added, or those would be doubled too. The
    // value a"b becomes "a""b" followed by a comma.
    quoted.Replace(L"\"", L"\"\"");
    return L"\"" + quoted + L"\",";
}

// Purpose 8 stands for all purposes, so a report without SetFilter is not limited by purpose.
CMilReport::CMilReport() : m_pUser(nullptr), m_nPurpose(8), m_nRowCount(0)
{
    const LPCWSTR labels[5] = {L"Driver Name", L"The make of the car", L"The model of the car",
                               L"The registration number of the car", L"The period during which the car was available"};
    for (int i = 0; i < 5; ++i)
        m_Labels[i] = labels[i];
}

CMilReport::~CMilReport()
{
    m_Trips.RemoveAll();
}

void CMilReport::SetFilter(CSportUser* user, int purpose, const CSportDateSpan& span)
{
    m_pUser = user;
    m_nPurpose = purpose;
    m_Span = span;
}

// Rebuilds the trip list from scratch, so repeated calls do not add up. Trips are appended user by
// user, and the mileage chain is then computed in that order. Returns the number of trips.
int CMilReport::Collect()
{
    m_Trips.RemoveAll();
    utList_C<CSportUser> users;
    CSportDataMgr::GetInstance()->FindUser(nullptr, users);
    struTrackFilter filter = {};
    filter.bByRange = 1;
    filter.nFromYear = m_Span.m_nStartYear;
    filter.nFromMonth = m_Span.m_nStartMonth;
    filter.nFromDay = m_Span.m_nStartDay;
    filter.nToYear = m_Span.m_nEndYear;
    filter.nToMonth = m_Span.m_nEndMonth;
    filter.nToDay = m_Span.m_nEndDay;
    filter.bByPurpose = 1;
    // Purpose 8 sets all eight flags, 3 sets only bPurpose[3], and a value outside 0 to 8 sets
    // none.
    for (int p = 0; p < 8; ++p)
        filter.bPurpose[p] = m_nPurpose == 8 || m_nPurpose == p;
    utListNode_S* pos = users.GetHeadPosition();
    while (pos)
    {
        CSportUser* user = utList_C<CSportUser>::GetNext(pos);
        // Users are compared by address, so the filter must hold the manager's own object; a copy
        // would match nobody.
        if (m_pUser == nullptr || m_pUser == user)
            user->FilterTracks(filter, m_Trips, true);
    }
    m_nRowCount = m_Trips.GetCount() < 0 ? 0 : m_Trips.GetCount();
    if (m_nRowCount > 0)
        ComputeAutoMileage(m_Trips);
    return m_nRowCount;
}

// Chains odometer readings in list order. A trip with an entered begin mileage starts there; a
// later one without starts where the previous trip ended. Distances of 10, 5 and 8 with entries
// 100, none and 200 give 100 to 110, 110 to 115 and 200 to 208. Returns how many fields were
// written, at most two per trip.
int CMilReport::ComputeAutoMileage(utList_C<CSportTrack>& trips)
{
    int written = 0;
    double end = 0.0;
    bool first = true;
    utListNode_S* pos = trips.GetHeadPosition();
    while (pos)
    {
        CSportTrack* trip = utList_C<CSportTrack>::GetNext(pos);
        double begin = SportParseDouble(trip->GetField(L"FieldBeginMileage"));
        if (!first && begin <= 0.0)
            begin = end;
        first = false;
        end = begin + GetTripDistance(trip);
        // A refill of an unchanged report must not write to the store.
        CString beginText, endText;
        beginText.Format(L"%f", begin);
        endText.Format(L"%f", end);
        if (trip->GetField(L"FieldBeginMileageAuto") != beginText)
            trip->SetDoubleField(begin, L"FieldBeginMileageAuto"), ++written;
        if (trip->GetField(L"FieldEndMileageAuto") != endText)
            trip->SetDoubleField(end, L"FieldEndMileageAuto"), ++written;
    }
    return written;
}

CString CMilReport::FormatLocal(const FILETIME& t) const
{
    int y, mo, d, h, mi, s;
    FileTimeToLocalParts(t, y, mo, d, h, mi, s, 0, false);
    CString text;
    text.Format(L"%d/%.2d/%.2d %.2d:%.2d", y, mo, d, h, mi);
    return text;
}

// Gives the text for display, with amounts in the user's currency format. BuildCsv and
// WorkbookText replace some fields with forms of their own. An unknown field gives an empty text.
CString CMilReport::GetCellText(CSportTrack* trip, int field) const
{
    FILETIME start = {}, end = {};
    // The time span is fetched just for the two columns that show it.
    if (field == kFieldStartTime || field == kFieldEndTime)
        trip->GetTimeSpan(start, end, true);
    switch (field)
    {
    case kFieldUserName:
        return trip->GetUser() ? trip->GetUser()->GetName() : CString();
    case kFieldTripName:
        return trip->GetName();
    case kFieldStartTime:
        return FormatLocal(start);
    case kFieldStartAddress:
        return trip->GetStartPlace();
    case kFieldEndAddress:
        return trip->GetEndPlace();
    case kFieldEndTime:
        return FormatLocal(end);
    case kFieldMileage:
        return FormatStatValue(GetTripDistance(trip), kStatTotalDistance);
    case kFieldReimbursement:
        return FormatCurrency(GetTripReimbursement(trip), L"%f");
    case kFieldTime:
        return HoursMinutes(GetTripSeconds(trip));
    case kFieldType:
        return GetTripTypeText((int)trip->GetSportType());
    case kFieldComments:
        return trip->GetNote();
    case kFieldExpense:
        return FormatCurrency(GetTrackExpenseTotal(trip), L"%.2f");
    case kFieldBeginMileage:
        return Distance(trip->GetBeginMileageAuto(), false);
    case kFieldEndMileage:
        return Distance(trip->GetEndMileageAuto(), false);
    }
    return CString();
}

CString CMilReport::GetFieldCaption(int field) const
{
    // Indexed by field number, so the entries must stay in the order of the kField constants.
    static const int captions[kReportFieldCount] = {kCapUserName,     kCapTripName,  kCapStartTime, kCapStartAddress,
                                                    kCapEndAddress,   kCapEndTime,   kCapMileage,   kCapReimbursement,
                                                    kCapTime,         kCapType,      kCapComments,  kCapExpense,
                                                    kCapBeginMileage, kCapEndMileage};
    if (field < 0 || field >= kReportFieldCount)
        return CString();
    // Time alone gets a fixed suffix that names its format, matching what HoursMinutes prints.
    if (field != kFieldTime)
        return m_Captions[captions[field]];
    CString text;
    text.Format(L"%s (HH:MM)", (LPCWSTR)m_Captions[kCapTime]);
    return text;
}

int CMilReport::GetFieldWidth(int field)
{
    // Indexed by field number like the captions; a new field needs an entry in both tables.
    static const int widths[kReportFieldCount] = {70, 160, 110, 160, 160, 110, 80, 60, 100, 80, 100, 120, 70, 70};
    return field >= 0 && field < kReportFieldCount ? widths[field] : 0;
}

// Reimbursement is summed trip by trip because the rate depends on each trip's type. Sums are
// formatted once at the end, so they may differ from the sum of the displayed cells: three amounts
// of 1.004 show as 1.00 each but total 3.01 with two decimals.
CString CMilReport::GetTotalLine()
{
    double reimbursement = 0.0, expenses = 0.0;
    utListNode_S* pos = m_Trips.GetHeadPosition();
    while (pos)
    {
        CSportTrack* trip = utList_C<CSportTrack>::GetNext(pos);
        reimbursement += GetTripReimbursement(trip);
        expenses += GetTrackExpenseTotal(trip);
    }
    CString line;
    line.Format(L"%s: %s     %s: %s     %s: %s     %s: %s     %d %s", (LPCWSTR)m_Captions[kCapMileage],
                (LPCWSTR)FormatStatValue(CalcTrackListStat(m_Trips, kStatTotalDistance), kStatTotalDistance),
                (LPCWSTR)m_Captions[kCapReimbursement], (LPCWSTR)FormatCurrency(reimbursement, L"%f"),
                (LPCWSTR)m_Captions[kCapExpense], (LPCWSTR)FormatCurrency(expenses, L"%.2f"),
                (LPCWSTR)m_Captions[kCapTotalAmount], (LPCWSTR)FormatCurrency(reimbursement + expenses, L"%.2f"),
                m_nRowCount, (LPCWSTR)m_Captions[kCapTrips]);
    return line;
}

CString CMilReport::BuildCsv()
{
    // The heading ends in a comma because CsvField puts one after every field, the last one
    // included.
    CString text = L"User Name,Trip Name,Start Time,Start Address,End Address,End Time,Mileage,Reimbursement,"
                   L"Time (HH:MM),Type,Comments,\r\n";
    double reimbursement = 0.0;
    utListNode_S* pos = m_Trips.GetHeadPosition();
    while (pos)
    {
        CSportTrack* trip = utList_C<CSportTrack>::GetNext(pos);
        double amount = GetTripReimbursement(trip);
        reimbursement += amount;
        text += CsvField(GetCellText(trip, kFieldUserName));
        text += CsvField(trip->GetName());
        text += CsvField(GetCellText(trip, kFieldStartTime));
        text += CsvField(trip->GetStartPlace());
        text += CsvField(trip->GetEndPlace());
        text += CsvField(GetCellText(trip, kFieldEndTime));
        // Mileage is written without its unit, unlike the display cell.
        text += CsvField(Distance(GetTripDistance(trip), true));
        text += CsvField(FormatCurrency(amount, L"%f"));
        text += CsvField(FormatStatValue(GetTripSeconds(trip), kStatTotalTime));
        // The type is written with its fixed English name, not with the text GetCellText shows.
        text += CsvField(PurposeName((int)trip->GetSportType()));
        text += CsvField(trip->GetNote());
        text += L"\r\n";
    }
    CString total;
    total.Format(L"\r\nToal - Mileage: %s Reimbursement: %s Trip Time: %s Count: %d\r\n",
                 (LPCWSTR)FormatStatValue(CalcTrackListStat(m_Trips, kStatTotalDistance), kStatTotalDistance),
                 (LPCWSTR)FormatCurrency(reimbursement, L"%f"),
                 (LPCWSTR)FormatStatValue(CalcTrackListStat(m_Trips, kStatTotalTime), kStatTotalTime), m_nRowCount);
    return text + total;
}

// An existing file at the path is overwritten. If the file cannot be opened, error receives the
// system's message and the result is false; on success error is left as it was.
bool CMilReport::WriteCsv(LPCWSTR path, CString& error)
{
    CString text = BuildCsv();
    CStdioFileEx file;
    CFileException fe;
    // Binary mode: the text carries its own CR LF.
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &fe))
    {
        wchar_t message[512] = {};
        fe.GetErrorMessage(message, 512);
        error = message;
        return false;
    }
    file.SetCodePage(CP_ACP);
    file.WriteString(text);
    file.Close();
    return true;
}

// The three columns that BuildWorkbook sums get forms independent of the user's locale: a bare
// number for mileage, and a dollar sign with plain digits for the amounts. Other fields use the
// display text.
CString CMilReport::WorkbookText(CSportTrack* trip, int field) const
{
    CString text;
    switch (field)
    {
    case kFieldMileage:
        return Distance(GetTripDistance(trip), true);
    case kFieldReimbursement:
        text.Format(L"%c%f", L'$', GetTripReimbursement(trip));
        return text;
    case kFieldExpense:
        text.Format(L"%c%.2f", L'$', GetTrackExpenseTotal(trip));
        return text;
    }
    return GetCellText(trip, field);
}

// Fills sheet 1 with a driver block, a heading row, one row per trip and a sum row. The given
// fields choose the columns and their order.
void CMilReport::BuildWorkbook(const CArray<int, int>& fields, bool showExpenses, CExportExcelData& data)
{
    int row = 1;
    CSportTrack* first = m_Trips.GetHead();
    // With trips, the block taken from the first trip's user fills rows 1 to 5, row 6 stays empty
    // and the heading goes to row 7. Without trips the heading is row 1.
    if (first != nullptr && m_nRowCount > 0)
    {
        CSportUser* user = first->GetUser();
        const LPCWSTR values[5] = {user ? (LPCWSTR)user->GetName() : L"", user ? (LPCWSTR)user->m_strMakeOfCar : L"",
                                   user ? (LPCWSTR)user->m_strModelOfCar : L"", user ? (LPCWSTR)user->m_strRegNum : L"",
                                   user ? (LPCWSTR)user->m_strCarPeriod : L""};
        for (int i = 0; i < 5; ++i)
        {
            data.AddCell(i + 1, 1, m_Labels[i], 1);
            data.AddCell(i + 1, 2, values[i], 1);
        }
        row = 7;
    }
    const int heading = row;
    // Columns count from 1, so 0 in sumColumns means that the field was not chosen and gets no
    // sum.
    int column = 0, sumColumns[3] = {0, 0, 0};
    for (INT_PTR i = 0; i < fields.GetSize(); ++i)
    {
        int field = fields[i];
        // Unknown fields take up no column. The row loop below applies the same test, which keeps
        // the cells under their headings.
        if (field < 0 || field >= kReportFieldCount)
            continue;
        data.AddCell(heading, ++column, GetFieldCaption(field), 1);
        if (field == kFieldMileage)
            sumColumns[0] = column;
        else if (field == kFieldReimbursement)
            sumColumns[1] = column;
        else if (field == kFieldExpense)
            sumColumns[2] = column;
    }
    int r = heading + 1;
    utListNode_S* pos = m_Trips.GetHeadPosition();
    while (pos)
    {
        CSportTrack* trip = utList_C<CSportTrack>::GetNext(pos);
        int c = 0;
        for (INT_PTR i = 0; i < fields.GetSize(); ++i)
            if (fields[i] >= 0 && fields[i] < kReportFieldCount)
                data.AddCell(r, ++c, WorkbookText(trip, fields[i]), 1);
        ++r;
    }
    // After the loop r is the row below the last trip. With the heading in row 7 and three trips,
    // the data is in rows 8 to 10 and column 7 gets =SUM(G8:G10) in row 11. Without trips the
    // range would end above its start, so no formula is added.
    if (m_nRowCount > 0)
        for (int sc : sumColumns)
            if (sc > 0)
            {
                CString letters = SpreadsheetColumn(sc), formula;
                formula.Format(L"=SUM(%s%d:%s%d)", (LPCWSTR)letters, heading + 1, (LPCWSTR)letters, r - 1);
                data.AddCell(r, sc, formula, 1);
            }
    if (showExpenses)
        AddExpenseSheet(data);
    // The index is the sheet number passed to AddCell, so entry 0 is not named here. Both names
    // are set even if the expense sheet was not requested.
    data.m_SheetNames.SetSize(3);
    data.m_SheetNames[1] = L"Mileage";
    data.m_SheetNames[2] = L"Expense";
}

// Writes one row per expense to sheet 2 under a caption row, repeating the trip's name. The row
// number runs on across trips, and a trip without expenses leaves no row.
void CMilReport::AddExpenseSheet(CExportExcelData& data)
{
    const int captions[5] = {kCapTripName, kCapDate, kCapCategory, kCapAmount, kCapDescription};
    for (int c = 0; c < 5; ++c)
        data.AddCell(1, c + 1, m_Captions[captions[c]], 2);
    int row = 2;
    utListNode_S* pos = m_Trips.GetHeadPosition();
    while (pos)
    {
        CSportTrack* trip = utList_C<CSportTrack>::GetNext(pos);
        utListNode_S* e = trip->GetExpenses().GetHeadPosition();
        while (e)
        {
            CTripExpense* expense = utList_C<CTripExpense>::GetNext(e);
            CString date, amount;
            date.Format(L"%d/%d/%d", expense->m_nYear, expense->m_nMonth, expense->m_nDay);
            amount.Format(L"%c%.2f", L'$', expense->m_dAmount);
            data.AddCell(row, 1, trip->GetName(), 2);
            data.AddCell(row, 2, date, 2);
            data.AddCell(row, 3, expense->m_strCategory, 2);
            data.AddCell(row, 4, amount, 2);
            data.AddCell(row, 5, expense->m_strDescription, 2);
            ++row;
        }
    }
}
