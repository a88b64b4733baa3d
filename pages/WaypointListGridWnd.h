// CWaypointListGridWnd: the report grid of the waypoint list, one row per
// recorded point of the selected trip (number, date/time, latitude,
// longitude, speed, course). It follows the selected trip (1005), focuses the
// row of an announced point (1009) and announces a clicked row's point (1009,
// 1010). A trip selected while the grid is hidden is filled at its next paint.
#pragma once

#include "ReportGridHelpers.h"

#include "ExtPPVW.h"

#include <afxtempl.h>

class CSportTrack;
class CExtReportGridColumn;

class CWaypointListGridWnd : public CExtPPVW<CExtReportGridWnd>
{
public:
    CWaypointListGridWnd();
    ~CWaypointListGridWnd() override;

    // Shows the trip (null: none). Unless forced, a hidden grid only keeps
    // the trip and fills at its next paint.
    void FillWaypoints(CSportTrack* trip, bool force);
    void Clear();
    // Focuses the row of the point (a waypoint object) when it is listed.
    void SelectPointRow(void* point);

    // Half-open 45-degree sectors starting at each direction; "--" outside
    // 0..360 and for a non-number.
    static CString CompassText(double degrees);

    CSportTrack* GetTrack() const { return m_pTrack; }
    bool IsFillPending() const { return m_bFillPending; }
    int GetNotifyId() const { return m_nNotifyId; }

    static void OnAppNotify(int sender, int code, void* data, void* user);

    // The row background of a point above the speed limit.
    static const COLORREF kSpeedingColor = RGB(255, 61, 61);

protected:
    bool OnCellMouseClick(UINT button, UINT event, UINT keyFlags, LONG x, LONG y) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void RegisterListColumns();
    void FillRow(CExtReportGridItem* item, int index, double limit, double& bearing);

    CMapPtrToPtr m_mapPointToItem;
    CTypedPtrList<CPtrList, CExtReportGridColumn*> m_columns;
    CSportTrack* m_pTrack;
    bool m_bFillPending;
    int m_nBias;
    int m_nLatLongUnit;
    int m_nNotifyId;
};
