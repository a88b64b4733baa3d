// CExpenseListWnd: the read-only report list of the expenses of one user's
// (or every user's) trips in a date span, one row per expense, grouped by
// trip. The owner calls Fill when its filter changes; rows point at the
// expenses they show until the next fill.
#pragma once

#include <afxtempl.h>

#include "ExtPPVW.h"
#include "ExtReportGridWnd.h"

class CSportUser;
class CTripExpense;

class CExpenseListWnd : public CExtPPVW<CExtReportGridWnd>
{
public:
    CExpenseListWnd();
    ~CExpenseListWnd() override;

    // user null: every user. The span includes both days.
    void Fill(CSportUser* user, int y1, int m1, int d1, int y2, int m2, int d2);
    void Refill();

    int GetTripCount() const { return m_nTripCount; }
    // The expense a row shows; null for rows of no expense.
    static CTripExpense* ExpenseOf(CExtReportGridItem* item);
    // The currency text of an amount in the user's default locale.
    static CString FormatAmount(double amount);

protected:
    void ClearGrid();
    void RegisterColumns();
    void AddTripRows(class CSportTrack* track);

    CSportUser* m_pUser;
    int m_span[6];
    int m_nTripCount;
    CTypedPtrList<CPtrList, CExtReportGridColumn*> m_columns;
};
