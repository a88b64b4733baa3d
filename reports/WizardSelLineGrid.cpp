/*
 * Shows import rows in one of two layouts: six columns for downloaded lines, three for log files
 * or an empty list. FillGrid chooses the layout and fills the cells; StoreRows writes boxes and
 * types back by index, so the CImportRows must outlive its use here and keep its row order.
 */
#include "WizardSelLineGrid.h"

#include "ExtGridCellCombo.h"
#include "RegOptions.h"
#include "ReportsRes.h"
#include "StatLabels.h"
#include "kivObj.h"

void CWizardSelLineGridListWnd::FillGrid(CImportRows* rows, bool initialCheck)
{
    BeginFill();
    m_pRows = rows;
    bool lines = rows && !rows->IsFileMode() && !rows->Rows().empty();
    AddCheckColumn(initialCheck);
    AddTextColumn(IDS_RPT_TRIP_NAME, 150);
    if (lines)
    {
        AddTextColumn(IDS_RPT_DATE, 120);
        AddTextColumn(IDS_RPT_START_TIME, 120);
        AddTextColumn(IDS_RPT_TOTAL_DISTANCE, 100);
    }
    AddTextColumn(IDS_RPT_TRIP_TYPE, 100);
    // The type column comes last in both layouts: index 5 with lines, 2 without.
    m_nTypeColumn = GetListColumnCount() - 1;
    int count = rows ? (int)rows->Rows().size() : 0;
    AddRows(count);
    int bias = lines ? GetDisplayTimeZoneBias() : 0;
    for (int i = 0; i < count; ++i)
    {
        const CImportRow& row = rows->Rows()[i];
        SetRowCheck(i, row.bChecked);
        if (row.pLine)
        {
            uint32_t high = 0, low = 0;
            row.pLine->GetTime(high, low);
            // The cast comes before the shift, because shifting a 32-bit value by 32 is undefined.
            uint64_t start = (uint64_t)high << 32 | low;
            SetRowText(i, 1, row.pLine->GetName());
            SetRowText(i, 2, FormatSystemDate(start, bias));
            SetRowText(i, 3, FormatSystemTime(start, bias));
            SetRowText(i, 4, FormatSelDistance(row.pLine->GetLength()));
        }
        else
        {
            // Without a backslash ReverseFind gives -1, so Mid(0) keeps the whole text;
            // "E:\LOG\001.BIN" becomes "001.BIN".
            SetRowText(i, 1, row.strPath.Mid(row.strPath.ReverseFind(L'\\') + 1));
        }
        auto* type = dynamic_cast<CExtGridCellComboBox*>(
            GetRowCell(i, m_nTypeColumn, RUNTIME_CLASS(CExtGridCellDropListComboBox)));
        if (!type)
            continue;
        for (int t = 0; t < kPickerTripTypes; ++t)
            type->AddString(GetTripTypeText(t), (DWORD)t);
        // Types were added in ascending order from 0, so the type number is also the list index.
        type->SetCurSel(row.nTripType);
    }
    EndFill();
}

int CWizardSelLineGridListWnd::GetRowTripType(int row)
{
    auto* type = dynamic_cast<CExtGridCellComboBox*>(GetRowCell(row, m_nTypeColumn));
    int sel = type ? type->GetCurSel() : -1;
    return sel >= 0 ? (int)type->GetItemData(sel) : -1;
}

void CWizardSelLineGridListWnd::StoreRows()
{
    if (!m_pRows)
        return;
    std::vector<CImportRow>& rows = m_pRows->Rows();
    // Stops at the shorter of grid and model, so neither is read past its end.
    for (int i = 0; i < GetListRowCount() && i < (int)rows.size(); ++i)
    {
        rows[i].bChecked = IsRowChecked(i);
        rows[i].nTripType = GetRowTripType(i);
    }
}
