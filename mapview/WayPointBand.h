// CWayPointBand: the rubber band of the map canvas. While a waypoint is
// dragged it holds the waypoint and its neighbours and draws dotted segments
// from them to the cursor in the view's XOR DC; it can also collect clicked
// points for the ends of a line and write them into the store. And
// DrawVertexMarker, the square marker of track vertices.
#pragma once

#include <afxtempl.h>
#include <afxwin.h>

#include "kivGeo.h"

class AreaMapWnd_V;
class kivLine_C;
class kivPOI_C;
class kivType_C;
class kivWayPoint_C;

struct WayPoint_S
{
    kivPoint_C pt;
    kivWayPoint_C* pWP; // null for a new point
    kivPOI_C* pPOI;     // the place the point is snapped to, or null
};

// A 7 x 7 square with a black border: dark red when strong, light blue for a
// segment midpoint, white otherwise.
void DrawVertexMarker(CDC* dc, const kivPoint_C& pt, bool strong, bool midpoint);

class CWayPointBand
{
public:
    enum
    {
        eBeforeFirst = 1,
        eAfterLast = 2,
        eAroundPoint = 0
    };

    explicit CWayPointBand(AreaMapWnd_V* view);

    void Reset();
    // False when the line has no waypoints.
    bool BeginEdit(kivLine_C* line, kivWayPoint_C* wp, int kind);
    void AddPoint(const kivPoint_C& pt, kivPOI_C* poi);
    void DrawRubber(CDC* dc, const kivPoint_C& cursor);
    // Writes the band's points into its line; false without a line or points.
    bool Commit();
    kivLine_C* CreateLine(const wchar_t* name, kivType_C* type, COLORREF colour, int width, int pattern);
    void DrawPolyline(CDC* dc, bool withMarkers);
    void RemoveWayPoint(kivWayPoint_C* wp);

    kivLine_C* GetLine() const { return m_pLine; }
    kivWayPoint_C* GetWayPoint() const { return m_pWP; }
    int GetCount() const { return (int)m_points.GetCount(); }
    const WayPoint_S& GetAt(int index) const;
    int GetKind() const { return m_nKind; }

private:
    void AddBandWayPoint(kivWayPoint_C* wp);
    void LinkPOI(WayPoint_S& p, kivWayPoint_C* pred);
    HPEN CreateLinePen(int width, int pattern, bool dotted) const;

    AreaMapWnd_V* m_pView;
    CList<WayPoint_S, const WayPoint_S&> m_points;
    POSITION m_current;
    int m_nKind;
    kivLine_C* m_pLine;
    kivWayPoint_C* m_pWP;
};
