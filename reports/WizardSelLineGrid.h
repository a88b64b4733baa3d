// The download wizard's trip list: one row per downloaded line, with date,
// start time and distance, or one row per log file of a logger mounted as a
// drive; each with its check box and trip-type choice. Shows a CImportRows
// and writes the boxes and choices back into it.
#pragma once

#include "ImportRows.h"
#include "WizardSelGrid.h"

class CWizardSelLineGridListWnd : public CWizardSelGridListWnd
{
public:
    // Rebuilds the columns and rows from the rows given (the grid keeps
    // the pointer); the header box starts with the initial-check state.
    void FillGrid(CImportRows* rows, bool initialCheck);
    // The trip-type choice of a row; -1 for none.
    int GetRowTripType(int row);

protected:
    void StoreRows() override;

    CImportRows* m_pRows = nullptr;
    int m_nTypeColumn = -1;
};
