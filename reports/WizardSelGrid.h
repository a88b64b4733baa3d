// The list behind both wizards' trip-selection pages: a report grid whose
// first column holds a check box per row and one in its header. A click on
// the header sets every row's box to the header box's state. The derived
// lists fill the rows from their page's model and write every change of a
// box or choice back into it, so the model is what the wizard reads.
#pragma once

#include <cstdint>
#include <vector>

#include "ExtPPVW.h"

class CExtGridCellCheckBox;

class CWizardSelGridListWnd : public CExtPPVW<CExtReportGridWnd>
{
public:
    CWizardSelGridListWnd();

    // Forgets the header box, removes every row and column, clears the focus.
    void ResetGrid();
    int GetListRowCount() const { return (int)m_Items.size(); }
    int GetListColumnCount() const { return (int)m_Columns.size(); }
    bool IsRowChecked(int row);
    CString GetRowText(int row, int column);
    // Null until the grid was filled.
    CExtReportGridColumn* GetHeaderCheck() const { return m_pHeaderCheck; }
    bool IsHeaderChecked() const;
    // What a click on the header does.
    void CheckAllRows(bool checked);

protected:
    // Resets a filled grid; a wait cursor shows until EndFill.
    void BeginFill();
    void AddCheckColumn(bool checked);
    void AddTextColumn(UINT textId, int width);
    void AddRows(int count);
    void SetRowCheck(int row, bool checked);
    // Shows the rows, unsorted and ungrouped.
    void EndFill();
    void SetRowText(int row, int column, const CString& text);
    CExtGridCell* GetRowCell(int row, int column, CRuntimeClass* cellClass = NULL);
    // The model takes the rows' boxes and choices.
    virtual void StoreRows() = 0;

    bool OnCellMouseClick(UINT button, UINT event, UINT keyFlags, LONG x, LONG y) override;
    void OnCellInputComplete(CExtGridCell& cell, LONG column, LONG row, INT columnType, INT rowType,
                             HWND editor = NULL) override;
    void PreSubclassWindow() override;

    CExtReportGridColumn* m_pHeaderCheck = nullptr;
    std::vector<CExtReportGridColumn*> m_Columns;
    // In the model's order, whatever order the grid shows them in.
    std::vector<CExtReportGridItem*> m_Items;
};

// The date and time texts of a FILETIME value in the system's default
// locale, shifted by bias minutes (UTC = local + bias); empty when it cannot
// be formatted.
CString FormatSystemDate(uint64_t utc, int biasMinutes);
CString FormatSystemTime(uint64_t utc, int biasMinutes);
// "%s %s": the distance in the user's unit, with its unit.
CString FormatSelDistance(double km);
