// Seams from the map pages to windows built above this layer: the customer
// editor, the map editor, the trip play panel and the chart's marks. Each is
// a factory pointer that the owning window's code installs; without one the
// map pages behave as if the window did not exist (nothing opens, nothing is
// read).
#pragma once

#include <afxwin.h>

#include <cstdint>

class CCustomer;
class CSportTrack;

// The customer editor dialog as the customer map page's owner sees it.
class ICustomerEditDlg
{
public:
    virtual ~ICustomerEditDlg() {}
    // The customer shown; null when there is none.
    virtual CCustomer* GetCurrentCustomer() = 0;
    // A percent-encoded address found by the map; the dialog decodes it and
    // fills its address field only when that is empty, unless forced.
    virtual void SetAddressFromMap(const CString& encoded, bool force) = 0;
    // Shows the customer's coordinates again after the map moved them.
    virtual void UpdateCoordText() = 0;
};

// Shows the customer editor modally for a customer; the dialog's result.
typedef INT_PTR (*RunCustomerEditDlg_F)(CCustomer* customer, CWnd* parent);
extern RunCustomerEditDlg_F g_pfnRunCustomerEditDlg;
// IDCANCEL without an installed editor.
INT_PTR RunCustomerEditDlg(CCustomer* customer, CWnd* parent);

// Shows the map editor modally for a trip.
typedef void (*RunTrackEditDlg_F)(CSportTrack* track, CWnd* parent);
extern RunTrackEditDlg_F g_pfnRunTrackEditDlg;
void RunTrackEditDlg(CSportTrack* track, CWnd* parent);

// The trip play panel embedded in the main window.
class ITripPlayPanel
{
public:
    virtual ~ITripPlayPanel() {}
    virtual void SetEarthView(bool earth) = 0;
    virtual void UpdatePlayControls() = 0;
};
// Null while the main window or its panel does not exist.
typedef ITripPlayPanel* (*GetTripPlayPanel_F)();
extern GetTripPlayPanel_F g_pfnGetTripPlayPanel;
ITripPlayPanel* GetTripPlayPanel();

// The two chart marks compared; the page receives these fields.
struct MarkerInfo_S
{
    int64_t nTime1 = 0, nTime2 = 0;          // 100-ns counts since 1601-01-01 UTC
    double dDistance1 = 0, dDistance2 = 0;   // km
    double dSpeed1 = 0, dSpeed2 = 0;         // km/h
    double dElevation1 = 0, dElevation2 = 0; // m
    double dLat1 = 0, dLon1 = 0, dLat2 = 0, dLon2 = 0;
};
// The chart window's comparison of its two marks; false when it has none.
typedef bool (*GetMarkerInfo_F)(void* chartWnd, MarkerInfo_S& info);
extern GetMarkerInfo_F g_pfnGetMarkerInfo;
bool GetChartMarkerInfo(void* chartWnd, MarkerInfo_S& info);
