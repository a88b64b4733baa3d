/*
 * Builds a report grid of check boxes and texts and keeps its own row and column pointers, so
 * cells are addressed by insertion index. A derived class calls BeginFill, adds the columns with
 * the check column first, then the rows, sets the cells and calls EndFill. Header clicks and
 * finished cell edits both end in StoreRows, where the derived class copies the cells into its
 * model. The free functions at the end produce the date, time and distance texts for those cells.
 */
#include "WizardSelGrid.h"

#include "ExtGridCellCheck.h"
#include "ExtGridCellText.h"
#include "Photo.h"
#include "ResString.h"
#include "UnitFormatter.h"

namespace
{
const wchar_t kCategory[] = L"Trips";
const int kCheckWidth = 22;
// FILETIME counts in units of 100 ns: 60 s times 10,000,000.
const uint64_t kTicksPerMinute = 600000000ull;
} // namespace

CWizardSelGridListWnd::CWizardSelGridListWnd() {}

void CWizardSelGridListWnd::PreSubclassWindow()
{
    CExtPPVW<CExtReportGridWnd>::PreSubclassWindow();
    // A grid made by a dialog template never sees its WM_CREATE.
    InitializeOnce();
}

void CWizardSelGridListWnd::ResetGrid()
{
    // These pointers are dropped before the grid unregisters the objects behind them; m_Columns is
    // still needed for the loop below and is cleared last.
    m_pHeaderCheck = nullptr;
    m_Items.clear();
    if (GetSafeHwnd())
        ClearFocus(false);
    UnregisterAllItems(false);
    for (CExtReportGridColumn* column : m_Columns)
        UnregisterColumn(column, false);
    m_Columns.clear();
}

void CWizardSelGridListWnd::BeginFill()
{
    BeginWaitCursor();
    // Without the reset, a second fill would append its columns and rows to the old ones.
    if (!m_Columns.empty() || !m_Items.empty())
        ResetGrid();
    // No font of its own: the list draws with the theme's default font, not
    // the one its page's template hands every control.
    if (GetSafeHwnd())
        SendMessage(WM_SETFONT, 0, FALSE);
    // The columns keep their widths and the list scrolls sideways: fitted
    // into the page they were squeezed until the trip names were cut.
    SetHorzScrollType(SCROLL_TYPE_PIXEL, false);
}

void CWizardSelGridListWnd::EndFill()
{
    // The flag is true only when a window exists, so the grid can also be filled without one.
    // EndWaitCursor pairs with the call in BeginFill, so each BeginFill needs an EndFill.
    RegroupItems(GetSafeHwnd() != NULL);
    EndWaitCursor();
}

void CWizardSelGridListWnd::AddCheckColumn(bool checked)
{
    CExtReportGridColumn* column = RegisterColumn(L"", kCategory, true, false);
    if (!column)
        return;
    // Kinds -1, 0 and 1 are the minimum, current and maximum extent; giving all three the same
    // value fixes the column's width.
    for (int kind = -1; kind <= 1; ++kind)
        column->SetExtent(kCheckWidth, kind);
    column->SetSortable(false);
    column->SetGroupable(false);
    // The old check type and checked bit are removed in the same call, so the box starts in just
    // the state asked for.
    column->ModifyStyle(__EGCS_CHK_CHECK | (checked ? __EGCS_CHECKED : 0), __EGCS_CHK_MASK | __EGCS_CHECKED);
    m_pHeaderCheck = column;
    m_Columns.push_back(column);
}

void CWizardSelGridListWnd::AddTextColumn(UINT textId, int width)
{
    CExtReportGridColumn* column = RegisterColumn(LoadResString(textId), kCategory, true, false);
    if (!column)
        return;
    column->SetExtent(width, 0);
    m_Columns.push_back(column);
}

void CWizardSelGridListWnd::AddRows(int count)
{
    CTypedPtrArray<CPtrArray, CExtReportGridItem*> items;
    items.SetSize(count);
    // If registration fails, m_Items gains nothing, and later setters for those rows find no cell
    // and do nothing.
    if (count <= 0 || !RegisterItems(items, false, false))
        return;
    for (int i = 0; i < count; ++i)
        m_Items.push_back(items[i]);
}

CExtGridCell* CWizardSelGridListWnd::GetRowCell(int row, int column, CRuntimeClass* cellClass)
{
    // An index outside the stored rows or columns gives null, which setters ignore and readers
    // report as unchecked or as empty text.
    if (row < 0 || row >= (int)m_Items.size() || column < 0 || column >= (int)m_Columns.size())
        return nullptr;
    return GetItemCell(m_Columns[column], m_Items[row], cellClass);
}

void CWizardSelGridListWnd::SetRowCheck(int row, bool checked)
{
    if (auto* cell = dynamic_cast<CExtGridCellCheckBox*>(GetRowCell(row, 0, RUNTIME_CLASS(CExtGridCellCheckBox))))
        cell->SetCheck(checked ? 1 : 0);
}

void CWizardSelGridListWnd::SetRowText(int row, int column, const CString& text)
{
    if (CExtGridCell* cell = GetRowCell(row, column, RUNTIME_CLASS(CExtGridCellString)))
        cell->SetText(text);
}

bool CWizardSelGridListWnd::IsRowChecked(int row)
{
    auto* cell = dynamic_cast<CExtGridCellCheckBox*>(GetRowCell(row, 0));
    return cell && cell->GetCheck() == 1;
}

CString CWizardSelGridListWnd::GetRowText(int row, int column)
{
    CString text;
    if (CExtGridCell* cell = GetRowCell(row, column))
        cell->GetText(text);
    return text;
}

bool CWizardSelGridListWnd::IsHeaderChecked() const
{
    return m_pHeaderCheck && (m_pHeaderCheck->GetStyle() & __EGCS_CHECKED) != 0;
}

void CWizardSelGridListWnd::CheckAllRows(bool checked)
{
    for (int row = 0; row < (int)m_Items.size(); ++row)
        SetRowCheck(row, checked);
    // Stored once after the loop, so the model is not rewritten for every row.
    StoreRows();
    if (GetSafeHwnd())
        Invalidate();
}

bool CWizardSelGridListWnd::OnCellMouseClick(UINT button, UINT event, UINT keyFlags, LONG x, LONG y)
{
    // The base class handles the click first, because the header box's state is read afterwards
    // and copied to the rows.
    bool handled = CExtPPVW<CExtReportGridWnd>::OnCellMouseClick(button, event, keyFlags, x, y);
    CExtGridHitTestInfo hit(CPoint(x, y));
    HitTest(hit, false, false);
    const DWORD header = CExtGridHitTestInfo::AREA_OUTER | CExtGridHitTestInfo::AREA_TOP;
    // Both area bits must be set: together they mean the header strip above the data rows.
    if (!hit.IsNoCellHit() && (hit.m_dwAreaFlags & header) == header && m_pHeaderCheck)
    {
        CheckAllRows(IsHeaderChecked());
        return true;
    }
    return handled;
}

void CWizardSelGridListWnd::OnCellInputComplete(CExtGridCell& cell, LONG column, LONG row, INT columnType, INT rowType,
                                                HWND editor)
{
    CExtPPVW<CExtReportGridWnd>::OnCellInputComplete(cell, column, row, columnType, rowType, editor);
    // Runs after the base class has finished the input, so StoreRows reads the cells afterwards.
    StoreRows();
}

CString FormatSystemDate(uint64_t utc, int biasMinutes)
{
    // The bias is widened to 64 bits before multiplying, since 60 minutes already make
    // 36,000,000,000 ticks. A bias of -60 adds an hour: 08:30 UTC shows as 09:30.
    return FormatDateText(utc - (int64_t)biasMinutes * (int64_t)kTicksPerMinute).c_str();
}

CString FormatSystemTime(uint64_t utc, int biasMinutes)
{
    return FormatTimeText(utc - (int64_t)biasMinutes * (int64_t)kTicksPerMinute).c_str();
}

CString FormatSelDistance(double km)
{
    CString value, unit, text;
    CUnitFormatter::Instance().FormatDistance(km, value, unit, false);
    text.Format(L"%s %s", value.GetString(), unit.GetString());
    return text;
}
