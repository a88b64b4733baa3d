/*
 * Fills a report grid with one row for each trip expense. FillExpenses empties the grid, registers
 * the columns, then registers as many items as the list holds and writes the cell texts. Each row
 * also carries the address of its expense, which the grid does not own, so the expenses must
 * outlive the rows.
 */
#include "TripExpenseGridListWnd.h"

#include "ActivityWaitCursor.h"
#include "ExtGridCellText.h"
#include "ReportGridHelpers.h"
#include "ResString.h"
#include "TripExpense.h"
#include "TripPageRes.h"

namespace
{
// The order is that of texts[] in FillExpenses; change both together.
const struct
{
    UINT header;
    int width;
} kColumns[] = {
    {IDS_EXPENSE_DATE, 120}, {IDS_EXPENSE_CATEGORY, 80}, {IDS_EXPENSE_AMOUNT, 70}, {IDS_EXPENSE_DESCRIPTION, 150}};

// Grid lines both ways, pixel-wise horizontal and item-wise vertical scrolling.
const DWORD kScrollStyle = 0x0C000000 | 0x1 | 0x8;
} // namespace

// GetCurrencyFormatW wants plain digits with a point as decimal sign, hence the detour through
// %.2f. The user's locale then adds symbol and grouping; a failure gives an empty text.
CString FormatExpenseAmount(double amount)
{
    CString number;
    number.Format(L"%.2f", amount);
    wchar_t text[100] = {};
    if (::GetCurrencyFormatW(LOCALE_USER_DEFAULT, 0, number, NULL, text, 100) == 0)
        return CString();
    return text;
}

CTripExpenseGridListWnd::CTripExpenseGridListWnd(CActivityTrackPropDlg* owner) : m_pOwner(owner), m_columns(10) {}

CTripExpenseGridListWnd::~CTripExpenseGridListWnd() {}

void CTripExpenseGridListWnd::PreSubclassWindow()
{
    CExtPPVW<CExtReportGridWnd>::PreSubclassWindow();
    InitializeOnce();
}

void CTripExpenseGridListWnd::ClearGrid()
{
    ClearReportGrid(*this);
    m_columns.RemoveAll();
}

INT CTripExpenseGridListWnd::GetSelectedItems(CPtrList& items)
{
    // The leading :: is needed, as the member of the same name hides the helper.
    return ::GetSelectedItems(*this, items);
}

void CTripExpenseGridListWnd::FillExpenses(utList_C<CTripExpense>& expenses)
{
    CActivityWaitCursor wait;
    // Columns are tested too, because an empty list leaves columns without rows.
    if (GetRowCount() > 0 || GetColumnCount(true, true) > 0)
        ClearGrid();
    ModifyScrollItemStyle(kScrollStyle, 0, false);
    ModifyGridStyle(0x1000, 0, false);
    m_columns.RemoveAll();
    CExtReportGridColumn* columns[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        columns[i] = RegisterColumn(LoadResString(kColumns[i].header), NULL, true, false);
        if (columns[i] == nullptr)
            return;
        columns[i]->SetExtent(kColumns[i].width);
        m_columns.AddTail(columns[i]);
    }
    CTypedPtrArray<CPtrArray, CExtReportGridItem*> items;
    items.SetSize(expenses.GetCount());
    // An empty list registers nothing and still ends with the column headings shown.
    if (items.GetSize() > 0 && !RegisterItems(items, false, false))
        return;
    int row = 0;
    utListNode_S* pos = expenses.GetHeadPosition();
    while (CTripExpense* expense = utList_C<CTripExpense>::GetNext(pos))
    {
        CExtReportGridItem* item = items[row++];
        item->SetLParam((LPARAM)expense);
        CString texts[4];
        texts[0].Format(L"%d/%d/%d", expense->m_nYear, expense->m_nMonth, expense->m_nDay);
        texts[1] = expense->m_strCategory;
        texts[2] = FormatExpenseAmount(expense->m_dAmount);
        texts[3] = expense->m_strDescription;
        for (int i = 0; i < 4; ++i)
            GetItemCell(columns[i], item, RUNTIME_CLASS(CExtGridCellString))->SetText(texts[i]);
    }
    RegroupItems(true);
}
