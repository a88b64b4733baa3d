// Map object handlers: one per store record kind (place, waypoint, line) for
// drawing the record and its label or information box, measuring how far a
// pixel is from it and giving its name and map. The views make a handler,
// use it and drop it at once. Distances are in view pixels.
#pragma once

#include <afxwin.h>

#include <memory>
#include <vector>

#include "kivGeo.h"

class AreaMapWnd_V;
class CRouteIconList;
class kivLine_C;
class kivMap_C;
class kivObj_C;
class kivPOI_C;
class kivWayPoint_C;

// The route icon list the place handler draws from; start-up sets it (none
// draws no route icons).
extern CRouteIconList* g_pMapRouteIcons;

double PixelDistance(const CPoint& a, const CPoint& b);
// Distance of p from the segment a-b; a segment whose ends share a pixel
// counts as that pixel.
double PointSegmentDistance(const CPoint& a, const CPoint& b, const CPoint& p);
// The text ("&" shown as itself) with a one-pixel white outline, its top
// left at the point moved by the size index on both axes.
void DrawOutlinedText(CDC* dc, CFont* font, CPoint pt, const CString& text, int sizeIndex, COLORREF colour);

class kivObjHdl_V
{
public:
    explicit kivObjHdl_V(kivObj_C* obj) : m_pObj(obj) {}
    virtual ~kivObjHdl_V() {}

    virtual void GetName(CString& name) = 0;
    virtual kivMap_C* GetMap() = 0;
    virtual bool DrawLabel(AreaMapWnd_V& view, CDC* dc, CPoint offset, CFont* font, int sizeIndex, COLORREF colour) = 0;
    virtual bool Draw(AreaMapWnd_V& view, CDC* dc, CPoint offset, bool selected, bool emphasis) = 0;
    virtual bool MoveBy(AreaMapWnd_V& view, CPoint offset) = 0;
    // -1 when the object is not near enough to measure.
    virtual double Distance(AreaMapWnd_V& view, const CRect& hit, CPoint pt) = 0;

protected:
    kivObj_C* m_pObj;
};

class kivPOIHdl_C : public kivObjHdl_V
{
public:
    explicit kivPOIHdl_C(kivPOI_C* poi);
    void GetName(CString& name) override;
    kivMap_C* GetMap() override;
    bool DrawLabel(AreaMapWnd_V& view, CDC* dc, CPoint offset, CFont* font, int sizeIndex, COLORREF colour) override;
    bool Draw(AreaMapWnd_V& view, CDC* dc, CPoint offset, bool selected, bool emphasis) override;
    bool MoveBy(AreaMapWnd_V& view, CPoint offset) override;
    double Distance(AreaMapWnd_V& view, const CRect& hit, CPoint pt) override;
    virtual void GetIconName(CString& name);

private:
    kivPOI_C* POI() const;
    bool ShownOn(AreaMapWnd_V& view);
};

class kivWayPointHdl_C : public kivObjHdl_V
{
public:
    explicit kivWayPointHdl_C(kivWayPoint_C* wp) : kivObjHdl_V((kivObj_C*)wp) {}
    void GetName(CString& name) override;
    kivMap_C* GetMap() override;
    bool DrawLabel(AreaMapWnd_V& view, CDC* dc, CPoint offset, CFont* font, int sizeIndex, COLORREF colour) override;
    bool Draw(AreaMapWnd_V& view, CDC* dc, CPoint offset, bool selected, bool emphasis) override;
    bool MoveBy(AreaMapWnd_V&, CPoint) override { return true; }
    double Distance(AreaMapWnd_V& view, const CRect& hit, CPoint pt) override;

private:
    kivWayPoint_C* WP() const;
};

class kivLineHdl_C : public kivObjHdl_V
{
public:
    explicit kivLineHdl_C(kivLine_C* line) : kivObjHdl_V((kivObj_C*)line) {}
    void GetName(CString& name) override;
    kivMap_C* GetMap() override;
    bool DrawLabel(AreaMapWnd_V& view, CDC* dc, CPoint offset, CFont* font, int sizeIndex, COLORREF colour) override;
    bool Draw(AreaMapWnd_V& view, CDC* dc, CPoint offset, bool selected, bool emphasis) override;
    bool MoveBy(AreaMapWnd_V&, CPoint) override { return false; }
    double Distance(AreaMapWnd_V& view, const CRect& hit, CPoint pt) override;

    // The waypoint whose vertex (at the view's level) lies nearest the point
    // within one square width, or none. Where the view shows midpoints a
    // midpoint may win: its pixel goes out and, when allowed, a waypoint is
    // inserted there and returned.
    kivWayPoint_C* PickVertex(AreaMapWnd_V& view, const CRect& hit, CPoint pt, CPoint& midpoint, bool allowInsert);
    bool DrawPolyline(AreaMapWnd_V& view, CDC* dc, bool selected);

private:
    kivLine_C* Line() const;
};

// The lines of a waypoint's information box: the trip's name, then, with a
// logged record, its local time, the time since the line's start, speed and
// altitude in the "DistanceUnit" option's units.
std::vector<CString> WayPointInfoLines(kivWayPoint_C* wp);

// The name of the trip registered for a line; empty without one.
CString TripNameOfLine(const kivLine_C* line);

// out becomes a copy of the platform string the object keeps in the member
// Member (empty for no object); returns out. One function for every class
// that keeps a text that way: CopyStringMember<&C::m_strName>(object, out).
template <auto Member, class T> CString& CopyStringMember(const T* object, CString& out)
{
    out = object ? CString(object->*Member) : CString();
    return out;
}

typedef std::unique_ptr<kivObjHdl_V> kivObjHdlHolder;
// Places, waypoints and lines get a handler; other records leave it empty.
void MakeObjHandler(kivObjHdlHolder& holder, kivObj_C* obj);
