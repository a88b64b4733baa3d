// The expense list window.
#include "ExpenseListWnd.h"

#include "CustomerRes.h"
#include "ExtGridCellText.h"
#include "ResString.h"
#include "SportDataMgr.h"
#include "SportTrack.h"
#include "SportUser.h"
#include "TripExpense.h"

namespace
{
// The order is fixed: AddTripRows builds its texts in the same sequence and pairs them with the
// columns by position, so a new entry here needs a text at the same place there.
const struct
{
    UINT caption;
    int width;
} kColumns[] = {{IDS_EXPENSE_TRIP_NAME, 160},
                {IDS_EXPENSE_DATE, 120},
                {IDS_EXPENSE_CATEGORY, 160},
                {IDS_EXPENSE_AMOUNT, 100},
                {IDS_CUST_DESCRIPTION, 300}};
const int kColumnCount = sizeof(kColumns) / sizeof(kColumns[0]);

// The users the list covers: the filter user while the manager still lists
// it, or every user.
void CollectUsers(CSportUser* filter, utList_C<CSportUser>& out)
{
    utList_C<CSportUser> all;
    CSportDataMgr::GetInstance()->FindUser(NULL, all);
    for (utListNode_S* pos = all.GetHeadPosition(); pos;)
    {
        CSportUser* user = utList_C<CSportUser>::GetNext(pos);
        // The filter pointer is only compared, never followed, so a user the manager has dropped
        // matches nothing and gives an empty list.
        if (filter == nullptr || user == filter)
            out.AddTail(user);
    }
}
} // namespace

CExpenseListWnd::CExpenseListWnd() : m_pUser(nullptr), m_span{}, m_nTripCount(0), m_columns(10) {}

CExpenseListWnd::~CExpenseListWnd()
{
    m_columns.RemoveAll();
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
}

void CExpenseListWnd::Fill(CSportUser* user, int y1, int m1, int d1, int y2, int m2, int d2)
{
    // User and span are kept so that Refill can later repeat the same query without arguments.
    m_pUser = user;
    const int span[6] = {y1, m1, d1, y2, m2, d2};
    memcpy(m_span, span, sizeof(m_span));
    Refill();
}

CString CExpenseListWnd::FormatAmount(double amount)
{
    CString plain;
    plain.Format(L"%.2f", amount);
    wchar_t buffer[100] = L"";
    // The API expects plain digits with a point as decimal separator, which "%.2f" supplies:
    // 1234.5 becomes "1234.50", then "$1,234.50" under US settings. It returns 0 on failure, and
    // the plain text is shown instead.
    if (::GetCurrencyFormatW(LOCALE_USER_DEFAULT, 0, plain, NULL, buffer, 100) == 0)
        return plain;
    return buffer;
}

CTripExpense* CExpenseListWnd::ExpenseOf(CExtReportGridItem* item)
{
    return item == nullptr ? nullptr : (CTripExpense*)item->GetLParam();
}

// Leaves the old pointers in m_columns. RegisterColumns empties that list, so it has to run before
// the list is used again.
void CExpenseListWnd::ClearGrid()
{
    UnregisterAllItems(false);
    for (POSITION pos = m_columns.GetHeadPosition(); pos != NULL;)
        UnregisterColumn(m_columns.GetNext(pos), false);
    ClearSelection(false, false);
    ClearFocus(false);
}

void CExpenseListWnd::RegisterColumns()
{
    m_columns.RemoveAll();
    for (const auto& c : kColumns)
    {
        CExtReportGridColumn* column = RegisterColumn(LoadResString(c.caption), NULL, true, false);
        if (column == nullptr)
            continue;
        column->SetExtent(c.width);
        m_columns.AddTail(column);
    }
}

void CExpenseListWnd::AddTripRows(CSportTrack* track)
{
    utList_C<CTripExpense>& expenses = track->GetExpenses();
    const int count = expenses.GetCount();
    if (count == 0)
        return;
    CTypedPtrArray<CPtrArray, CExtReportGridItem*> items;
    // One item per expense is registered in a single call. If that fails, the trip gets no rows.
    items.SetSize(count);
    if (!RegisterItems(items, false, false))
        return;
    int j = 0;
    for (utListNode_S* pos = expenses.GetHeadPosition(); pos && j < count; ++j)
    {
        CTripExpense* e = utList_C<CTripExpense>::GetNext(pos);
        CString date;
        date.Format(L"%d/%d/%d", e->m_nYear, e->m_nMonth, e->m_nDay);
        // Only the trip's first row carries its name. Three expenses of a trip "Alps" give "Alps",
        // "" and "" in the first column.
        const CString texts[kColumnCount] = {j == 0 ? track->GetName() : CString(), date, e->m_strCategory,
                                             FormatAmount(e->m_dAmount), e->m_strDescription};
        int c = 0;
        for (POSITION cp = m_columns.GetHeadPosition(); cp != NULL && c < kColumnCount; ++c)
        {
            CExtGridCell* cell = GetItemCell(m_columns.GetNext(cp), items[j], RUNTIME_CLASS(CExtGridCellString));
            if (cell != nullptr)
                cell->SetText(texts[c]);
        }
        // The row keeps a bare pointer, which ExpenseOf casts back.
        items[j]->SetLParam((LPARAM)e);
    }
}

void CExpenseListWnd::Refill()
{
    utList_C<CSportUser> users;
    CollectUsers(m_pUser, users);
    struTrackFilter filter = {};
    filter.bByRange = 1;
    filter.nFromYear = m_span[0];
    filter.nFromMonth = m_span[1];
    filter.nFromDay = m_span[2];
    filter.nToYear = m_span[3];
    filter.nToMonth = m_span[4];
    filter.nToDay = m_span[5];
    utList_C<CSportTrack> tracks;
    for (utListNode_S* pos = users.GetHeadPosition(); pos;)
        utList_C<CSportUser>::GetNext(pos)->FilterTracks(filter, tracks, true);
    // Counts trips without expenses too, although AddTripRows adds no row for them.
    m_nTripCount = tracks.GetCount();

    BeginWaitCursor();
    if (GetRowCount() > 0 || GetColumnCount() > 0)
        ClearGrid();
    ModifyScrollItemStyle(0x0C000009, 0, false);
    ModifyGridStyle(0x1000, 0, false);
    RegisterColumns();
    for (utListNode_S* pos = tracks.GetHeadPosition(); pos;)
        AddTripRows(utList_C<CSportTrack>::GetNext(pos));
    // Grouping comes last, when the rows of every trip are in the grid.
    RegroupItems(true);
    EndWaitCursor();
}
