#include "ProfileBikeDlg.h"

#include "ProfileRes.h"

CProfileBikeDlg::CProfileBikeDlg() : CExtResizableDialog(IDD_PROFILE_BIKE, NULL) {}

BOOL CProfileBikeDlg::OnInitDialog()
{
    CExtResizableDialog::OnInitDialog();
    ShowSizeGrip(false);
    return TRUE;
}
