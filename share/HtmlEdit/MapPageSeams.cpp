/*
 * Forwards each call through a global pointer that starts null and is tested on every call, so an
 * owner may install or clear its function at run time, and callers get a neutral result until
 * then.
 */
#include "MapPageSeams.h"

RunCustomerEditDlg_F g_pfnRunCustomerEditDlg = nullptr;
RunTrackEditDlg_F g_pfnRunTrackEditDlg = nullptr;
GetTripPlayPanel_F g_pfnGetTripPlayPanel = nullptr;
GetMarkerInfo_F g_pfnGetMarkerInfo = nullptr;

INT_PTR RunCustomerEditDlg(CCustomer* customer, CWnd* parent)
{
    return g_pfnRunCustomerEditDlg ? g_pfnRunCustomerEditDlg(customer, parent) : IDCANCEL;
}

void RunTrackEditDlg(CSportTrack* track, CWnd* parent)
{
    if (g_pfnRunTrackEditDlg)
        g_pfnRunTrackEditDlg(track, parent);
}

ITripPlayPanel* GetTripPlayPanel()
{
    return g_pfnGetTripPlayPanel ? g_pfnGetTripPlayPanel() : nullptr;
}

bool GetChartMarkerInfo(void* chartWnd, MarkerInfo_S& info)
{
    return g_pfnGetMarkerInfo ? g_pfnGetMarkerInfo(chartWnd, info) : false;
}
