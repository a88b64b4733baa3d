/*
 * Prepares the vehicle page: removes the size grip and puts a 16 by 16 icon on the remove button
 * if it loads.
 */
#include "ProfileBikeDlg.h"

#include "ProfileRes.h"

CProfileBikeDlg::CProfileBikeDlg() : CExtResizableDialog(IDD_PROFILE_BIKE, NULL) {}

BOOL CProfileBikeDlg::OnInitDialog()
{
    CExtResizableDialog::OnInitDialog();
    ShowSizeGrip(false);
    HICON icon = (HICON)::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_BIKE_REMOVE), IMAGE_ICON, 16, 16, 0);
    if (icon != NULL)
        SendDlgItemMessage(IDC_BIKE_REMOVE, BM_SETIMAGE, IMAGE_ICON, (LPARAM)icon);
    return TRUE;
}
