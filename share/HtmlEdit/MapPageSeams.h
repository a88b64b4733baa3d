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

// The graph window's comparison of its two marks, as it fills it; the map
// page and the trip page's marker view read it.
struct MarkerInfo_S
{
    FILETIME time1 = {}, time2 = {}; // UTC
    int64_t timeDiff = 0;            // 100-ns units, positive
    double distance1 = 0;            // km
    double distance2 = 0;            // km
    double distanceDiff = 0;         // km, larger minus smaller
    double speed1 = 0, speed2 = 0;   // km/h
    double speedDiff = 0;            // km/h, 2 minus 1
    double averageSpeed = 0;         // km/h
    double acceleration = 0;         // m/s2
    double elevation1 = 0;           // m
    double elevation2 = 0;           // m
    double elevationDiff = 0;        // m, 2 minus 1
    double grade = 0;                // per cent
    double verticalSpeed = 0;        // m/min
    double latitude1 = 0, longitude1 = 0, latitude2 = 0, longitude2 = 0;
};
// chartWnd: the graph window that notification 1011 names. False when it
// shows no marks, has no data or a mark has no point; the graph window
// installs the function, and without it no chart has marks.
typedef bool (*GetMarkerInfo_F)(void* chartWnd, MarkerInfo_S& info);
extern GetMarkerInfo_F g_pfnGetMarkerInfo;
bool GetChartMarkerInfo(void* chartWnd, MarkerInfo_S& info);
