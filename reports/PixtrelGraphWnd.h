// CPixtrelGraphWnd: the program's graph window. Builds the point data from a
// store line (elapsed times, metres, stopped time, ascent and descent, the
// curve values) and talks to the rest of the program on the photo list of
// the notification hub: picked points go out as codes 9 (the waypoint) and
// 13 (its longitude and latitude), a line chosen in the line list as 8;
// codes 0 and 1 (a project, or none) show its first line, 3 and 11 mark the
// data stale (3 also repaints), 8 shows the line passed, 12 takes new unit
// settings into the unit formatter (the distance unit as an int, or none when
// the formatter already holds them).
#pragma once

#include "GraphWnd.h"

class kivProject_C;

enum
{
    GN_PROJECT_OPENED = 0,
    GN_PROJECT_CHANGED = 1,
    GN_DATA_CHANGED = 3,
    GN_LINE_SHOWN = 8,
    GN_WAYPOINT_PICKED = 9,
    GN_PHOTOS_BOUND = 11,
    GN_UNITS_CHANGED = 12,
    GN_POSITION_PICKED = 13,
};

class CPixtrelGraphWnd : public CGraphWnd
{
public:
    CPixtrelGraphWnd();
    ~CPixtrelGraphWnd() override;

    void BuildPointData() override;
    void OnPointPicked(kivWayPoint_C* wp, int index) override;
    // The owner's line list changed its selection: show and announce the line.
    void OnLineListChanged();

    kivProject_C* m_pProject;
    int m_nNotifyId;

protected:
    void FillLineList() override;

private:
    static void OnPhotoNotify(int sender, int code, void* data, void* user);
    void ShowFirstLine(kivProject_C* project);
    // The photo manager's photos bound to points of the line, in its order.
    void ListPhotos();
};
