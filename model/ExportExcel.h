// Export of the report's cells to a new spreadsheet workbook through the
// spreadsheet program's automation server; the workbook is left open in the
// program for the user, nothing is written to disk here.
#pragma once

#include <afx.h>

// One cell: 1-based row, column and sheet; the text goes in unchanged, so
// "=..." becomes a formula.
class CExportExcelCell
{
public:
    CExportExcelCell(int row, int column, LPCWSTR text, int sheet)
        : m_nRow(row), m_nColumn(column), m_strText(text ? text : L""), m_nSheet(sheet)
    {
    }

    int m_nRow;
    int m_nColumn;
    CString m_strText;
    int m_nSheet;
};

// Built on the caller's stack. The caller owns the cells (DeleteCells frees
// them after the export).
struct CExportExcelData
{
    // Visited in insertion order.
    CList<CExportExcelCell*, CExportExcelCell*> m_Cells;
    // Element n names worksheet n; element 0 is not used, an empty element
    // keeps the sheet's own name.
    CStringArray m_SheetNames;

    void AddCell(int row, int column, LPCWSTR text, int sheet);
    void DeleteCells();
};

// Starts the spreadsheet program, fills one worksheet per sheet number, fits
// the columns and shows the new workbook. Every failure ends in a message box.
void ExportToExcel(CExportExcelData& data);
