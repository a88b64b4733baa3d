/*
 * Gives the three empty pages their MFC run-time class data and hides their size grip.
 */
#include "EmptyPageDlgs.h"

IMPLEMENT_DYNAMIC(CComparisonPageDlg, CExtResizableDialog)
IMPLEMENT_DYNAMIC(CRoutePlanPageDlg, CExtResizableDialog)
IMPLEMENT_DYNAMIC(CWorkoutPageDlg, CExtResizableDialog)

BOOL CEmptyPageDlg::OnInitDialog()
{
    CExtResizableDialog::OnInitDialog();
    ShowSizeGrip(false);
    return TRUE;
}
