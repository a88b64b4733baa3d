// The mileage report without windows: the trips of a filter in report order,
// the automatic odometer, the texts of the grid's cells and total line, the
// CSV text and the workbook cells. The grid window (MilReportListWnd.h)
// shows what this computes; tests drive it on a real workspace.
#pragma once

#include <afx.h>
#include <afxtempl.h>

#include "SportDate.h"
#include "utList.h"

class CSportTrack;
class CSportUser;
struct CExportExcelData;

// Column fields as stored in the registry list of the report's columns.
enum MilReportField_E
{
    kFieldUserName = 0,
    kFieldTripName,
    kFieldStartTime,
    kFieldStartAddress,
    kFieldEndAddress,
    kFieldEndTime,
    kFieldMileage,
    kFieldReimbursement,
    kFieldTime,
    kFieldType,
    kFieldComments,
    kFieldExpense,
    kFieldBeginMileage,
    kFieldEndMileage,
    kReportFieldCount
};

// The 25 captions, in the order the work area hands them over.
enum MilReportCaption_E
{
    kCapStartTime = 0,
    kCapStartAddress,
    kCapEndAddress,
    kCapEndTime,
    kCapMileage,
    kCapReimbursement,
    kCapTime,
    kCapType,
    kCapTripTime,
    kCapTrips,
    kCapComments,
    kCapTripName,
    kCapKm,
    kCapMiles,
    kCapExpense,
    kCapTotalAmount,
    kCapDate,
    kCapCategory,
    kCapAmount,
    kCapDescription,
    kCapUserName,
    kCapEdit,
    kCapViewDetail,
    kCapBeginMileage,
    kCapEndMileage,
    kCaptionCount
};

// Distance of one trip in km, its total time in seconds.
double GetTripDistance(CSportTrack* trip);
double GetTripSeconds(CSportTrack* trip);
// Rate of the trip's purpose times its distance in the user's unit; 0
// without rates or for a purpose outside 0..7.
double GetTripReimbursement(CSportTrack* trip);
// Sum of the amounts of the trip's expenses.
double GetTrackExpenseTotal(CSportTrack* trip);
// The number (formatted with format) in the user's currency format; empty
// when the conversion fails.
CString FormatCurrency(double value, LPCWSTR format);
// Spreadsheet column letters of a 1-based column: A..Z, AA, AB, ...
CString SpreadsheetColumn(int column);
// "<workspace>csv\track_<local time>.csv", or "..._(n).csv" when taken; the
// folder is created. The workspace ends with a backslash.
CString MakeFallbackCsvPath(const CString& workspace, const SYSTEMTIME& now);
// The text of one CSV field: quoted, inner quotes doubled, then a comma.
CString CsvField(const CString& value);

class CMilReport
{
public:
    CMilReport();
    ~CMilReport();
    CMilReport(const CMilReport&) = delete;
    CMilReport& operator=(const CMilReport&) = delete;

    // The filter: user (null: every user), purpose 0..7 or 8 for all, span.
    void SetFilter(CSportUser* user, int purpose, const CSportDateSpan& span);
    // Collects the trips of the filter (by user, then start time) and
    // computes their odometer; the number of trips.
    int Collect();
    utList_C<CSportTrack>& GetTrips() { return m_Trips; }
    int GetTripCount() const { return m_nRowCount; }

    // The text of a field's cell (the grid's texts).
    CString GetCellText(CSportTrack* trip, int field) const;
    // Field 8's caption is "<Time> (HH:MM)".
    CString GetFieldCaption(int field) const;
    static int GetFieldWidth(int field);
    // "Mileage: ...     ...     <n> Trips" of the collected trips.
    CString GetTotalLine();

    // The whole CSV file's text (CR LF line ends).
    CString BuildCsv();
    // Writes BuildCsv in the ANSI code page over the file; false with the
    // reason when the file cannot be written.
    bool WriteCsv(LPCWSTR path, CString& error);
    // The workbook's cells over the configured fields; sheet 2 holds the
    // expenses when showExpenses.
    void BuildWorkbook(const CArray<int, int>& fields, bool showExpenses, CExportExcelData& data);

    // Walks the trips in report order: begin from "FieldBeginMileage", else
    // the previous end; writes the two automatic attributes only when their
    // text changes. The number of attributes written.
    static int ComputeAutoMileage(utList_C<CSportTrack>& trips);

    CString m_Captions[kCaptionCount];
    // Labels of the workbook's rows 1 to 5 (driver and car).
    CString m_Labels[5];
    CSportUser* m_pUser;
    int m_nPurpose;
    CSportDateSpan m_Span;

private:
    CString FormatLocal(const FILETIME& t) const;
    CString WorkbookText(CSportTrack* trip, int field) const;
    void AddExpenseSheet(CExportExcelData& data);

    utList_C<CSportTrack> m_Trips;
    int m_nRowCount;
};
