// CTripExpenseGridListWnd: the report grid of a trip's expenses in the trip
// property dialog: date, category, amount in the user's currency and
// description; each row's item data is its CTripExpense.
#pragma once

#include <afxcoll.h>
#include <afxtempl.h>

#include "ExtPPVW.h"
#include "utList.h"

class CActivityTrackPropDlg;
class CTripExpense;

class CTripExpenseGridListWnd : public CExtPPVW<CExtReportGridWnd>
{
public:
    explicit CTripExpenseGridListWnd(CActivityTrackPropDlg* owner);
    ~CTripExpenseGridListWnd() override;

    // Shows the expenses in list order (replacing what was shown).
    void FillExpenses(utList_C<CTripExpense>& expenses);
    void ClearGrid();
    // The selected rows' expenses in row order; their count.
    INT GetSelectedItems(CPtrList& items);

protected:
    // Bound to a dialog's custom control: the window existed before this
    // object, so the report grid's creation-time set-up runs here.
    void PreSubclassWindow() override;

    CActivityTrackPropDlg* m_pOwner;
    CTypedPtrList<CPtrList, CExtReportGridColumn*> m_columns;
};

// "%.2f" of the amount as currency of the user's locale; empty when the
// system cannot format it.
CString FormatExpenseAmount(double amount);
