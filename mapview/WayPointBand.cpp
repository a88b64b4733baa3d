/*
 * Holds a list of points in view pixels, each with an optional waypoint and place, and draws or
 * stores them. BeginEdit fills the list from a line at the current zoom level, AddPoint extends it
 * at the end chosen by the kind, and Commit walks it from the head, creating waypoints for points
 * that have none. CreateLine makes a new line and passes the same list through Commit. The kind
 * set by BeginEdit steers AddPoint, DrawRubber and Commit alike, so it must not change between
 * them.
 */
#include "WayPointBand.h"

#include <vector>

#include "AreaMapWnd.h"
#include "MapScale.h"
#include "kivObj.h"

void DrawVertexMarker(CDC* dc, const kivPoint_C& pt, bool strong, bool midpoint)
{
    const COLORREF fill = strong ? RGB(128, 0, 0) : midpoint ? RGB(189, 222, 252) : RGB(255, 255, 255);
    HDC hdc = dc->GetSafeHdc();
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ oldPen = SelectObject(hdc, pen);
    HGDIOBJ oldBrush = SelectObject(hdc, brush);
    Rectangle(hdc, pt.x - 3, pt.y - 3, pt.x + 3, pt.y + 3);
    // The old objects go back first, because GDI cannot properly delete a pen or brush that is
    // still selected.
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

CWayPointBand::CWayPointBand(AreaMapWnd_V* view) : m_pView(view), m_points(10)
{
    Reset();
}

void CWayPointBand::Reset()
{
    m_pLine = nullptr;
    m_current = nullptr;
    m_pWP = nullptr;
    m_nKind = eAfterLast;
    m_points.RemoveAll();
}

// The index must lie between 0 and GetCount() - 1; FindIndex gives a null position otherwise,
// which GetAt cannot take.
const WayPoint_S& CWayPointBand::GetAt(int index) const
{
    return m_points.GetAt(m_points.FindIndex(index));
}

void CWayPointBand::AddBandWayPoint(kivWayPoint_C* wp)
{
    kivVP_C* vp = wp->GetVP();
    const WayPoint_S p = {m_pView->GeoToPixelPoint(wp->GetGeoPoint()), wp, vp ? vp->GetPOI() : nullptr};
    // BeginEdit sets m_pWP before it adds points, so the match here can record the dragged
    // waypoint's list position. It stays null when that waypoint is not among the points added.
    POSITION pos = m_points.AddTail(p);
    if (wp == m_pWP)
        m_current = pos;
}

bool CWayPointBand::BeginEdit(kivLine_C* line, kivWayPoint_C* wp, int kind)
{
    Reset();
    m_pLine = line;
    m_pWP = wp;
    m_nKind = kind;
    // The line, waypoint and kind stay set even on a false return, with an empty list. AddPoint
    // can still collect points then, which is how a band without a line gets its points for
    // CreateLine.
    if (!line || !line->GetFirstWP())
        return false;
    const int level = m_pView->GetScale().m_nZoomLevel;
    if (kind != eAroundPoint || !wp)
    {
        utList_C<kivWayPoint_C> list;
        line->GetWPList(list, false, level);
        for (utListNode_S* pos = list.GetHeadPosition(); pos;)
            AddBandWayPoint(list.GetNext(pos));
        return true;
    }
    if (kivWayPoint_C* prev = wp->GetPrevWP(level))
        AddBandWayPoint(prev);
    AddBandWayPoint(wp);
    if (kivWayPoint_C* next = wp->GetNextWP(level))
        AddBandWayPoint(next);
    return true;
}

void CWayPointBand::AddPoint(const kivPoint_C& pt, kivPOI_C* poi)
{
    kivPoint_C at = pt;
    if (poi)
        at = m_pView->GeoToPixelPoint(poi->GetGeoPoint());
    const bool head = m_nKind == eBeforeFirst;
    // A point on the same pixel as the end being extended is dropped, so a repeated click adds no
    // second vertex. The earlier entry keeps its own place, even if this call brings another.
    if (!m_points.IsEmpty() && (head ? m_points.GetHead() : m_points.GetTail()).pt == at)
        return;
    const WayPoint_S p = {at, nullptr, poi};
    // Clicks 1, 2, 3 before a first waypoint A end up as 3, 2, 1, A, which is the order along the
    // line.
    if (head)
        m_points.AddHead(p);
    else
        m_points.AddTail(p);
}

HPEN CWayPointBand::CreateLinePen(int width, int pattern, bool dotted) const
{
    uint8_t r = 0, g = 0, b = 255, a = 255;
    kivVStyle_C* style = m_pLine ? m_pLine->GetVStyle() : nullptr;
    if (style)
        style->GetFColor(r, g, b, a);
    LOGBRUSH brush = {BS_SOLID, RGB(r, g, b), 0};
    // A geometric pen is used because a cosmetic one cannot be wider than one pixel. The mask
    // keeps stray bits of the pattern out of the other pen flags. The caller deletes the pen.
    return ExtCreatePen(PS_GEOMETRIC | (dotted ? PS_DOT : (pattern & PS_STYLE_MASK)), width, &brush, 0, NULL);
}

// In an XOR DC a second call with the same cursor erases the first, so the band must stay
// unchanged between the two.
void CWayPointBand::DrawRubber(CDC* dc, const kivPoint_C& cursor)
{
    if (m_points.IsEmpty())
        return;
    HDC hdc = dc->GetSafeHdc();
    HPEN pen = CreateLinePen(3, 0, true);
    HGDIOBJ old = SelectObject(hdc, pen);
    auto segment = [hdc](const kivPoint_C& a, const kivPoint_C& b)
    {
        MoveToEx(hdc, a.x, a.y, NULL);
        LineTo(hdc, b.x, b.y);
    };
    if (m_nKind == eBeforeFirst)
        segment(m_points.GetHead().pt, cursor);
    else if (m_nKind == eAfterLast)
        segment(m_points.GetTail().pt, cursor);
    else if (m_current)
    {
        // GetPrev and GetNext return the current entry and move the position on, so each copy ends
        // at a neighbour, or at null at an end of the list. An end waypoint therefore gets one
        // segment.
        POSITION prev = m_current, next = m_current;
        m_points.GetPrev(prev);
        m_points.GetNext(next);
        if (prev)
            segment(m_points.GetAt(prev).pt, cursor);
        if (next)
            segment(cursor, m_points.GetAt(next).pt);
    }
    SelectObject(hdc, old);
    DeleteObject(pen);
    if (m_pLine)
        DrawVertexMarker(dc, cursor, true, false);
}

// Brings the waypoint's stored place link in line with the band: creates it, deletes it, or points
// it at another place. Nothing is done when both already agree.
void CWayPointBand::LinkPOI(WayPoint_S& p, kivWayPoint_C* pred)
{
    (void)pred;
    kivVP_C* vp = p.pWP->GetVP();
    if (p.pPOI && !vp)
        kivVP_C::CreateVPAt(m_pLine->GetProject(), p.pPOI->GetName(), nullptr, m_pLine, p.pPOI, p.pWP);
    else if (!p.pPOI && vp)
        vp->DeleteVP();
    else if (p.pPOI && vp && vp->GetPOI() != p.pPOI)
        vp->SetPOI(p.pPOI);
}

bool CWayPointBand::Commit()
{
    if (!m_pLine || m_points.IsEmpty())
        return false;
    kivProject_C* project = m_pLine->GetProject();
    kivWayPoint_C* pred = nullptr;
    for (POSITION pos = m_points.GetHeadPosition(); pos;)
    {
        // Taken by reference, so the new waypoint is kept in the list and a second Commit does not
        // insert the point again.
        WayPoint_S& p = m_points.GetNext(pos);
        if (!p.pWP)
        {
            // Pixels become map positions only here, so the view must still show the area and zoom
            // at which the points were added.
            const kivGeoPoint_C geo = m_pView->PixelToGeoPoint(CPoint(p.pt.x, p.pt.y));
            // Points collected before the first waypoint go to the head
            // (AddWP); the others follow their predecessor or the tail.
            if (!pred && m_nKind == eBeforeFirst)
                p.pWP = kivWayPoint_C::AddWP(project, m_pLine, p.pt, geo, m_pLine->GetMap(), 0, 0, 0, 0, 0, false);
            else
                p.pWP =
                    kivWayPoint_C::InsertWP(project, m_pLine, p.pt, geo, m_pLine->GetMap(), pred, 0, 0, 0, 0, 0, false);
        }
        if (p.pWP)
        {
            LinkPOI(p, pred);
            // The predecessor advances over old and new waypoints alike. With 3, 2, 1, A, point 3
            // goes to the head, 2 follows 3 and 1 follows 2. A point that could not be created is
            // passed over, and the next one follows the last that was.
            pred = p.pWP;
        }
    }
    return true;
}

kivLine_C* CWayPointBand::CreateLine(const wchar_t* name, kivType_C* type, COLORREF colour, int width, int pattern)
{
    kivProject_C* project = m_pView->GetMap() ? m_pView->GetMap()->GetProject() : nullptr;
    if (!project || m_points.IsEmpty())
        return nullptr;
    kivLine_C* line = kivLine_C::CreateLine(project, name, type, m_pView->GetMap(), nullptr);
    if (!line)
        return nullptr;
    if (kivVStyle_C* style = kivVStyle_C::CreateObjStyle(project, line))
    {
        style->SetFColor(GetRValue(colour), GetGValue(colour), GetBValue(colour), 255);
        style->SetWidth(width, true);
        style->SetPattern(pattern, true);
    }
    m_pLine = line;
    m_nKind = eAfterLast;
    // Waypoints from an earlier edit belong to another line; clearing them makes Commit create a
    // new one for every point of this line.
    for (POSITION pos = m_points.GetHeadPosition(); pos;)
        m_points.GetNext(pos).pWP = nullptr;
    Commit();
    return line;
}

void CWayPointBand::DrawPolyline(CDC* dc, bool withMarkers)
{
    if (m_points.IsEmpty())
        return;
    kivVStyle_C* style = m_pLine ? m_pLine->GetVStyle() : nullptr;
    HPEN pen = CreateLinePen(style ? style->GetWidth() : 3, style ? style->GetPattern() : 0, false);
    HDC hdc = dc->GetSafeHdc();
    HGDIOBJ old = SelectObject(hdc, pen);
    // Two runs, split at the band's waypoint.
    std::vector<POINT> run;
    for (POSITION pos = m_points.GetHeadPosition(); pos;)
    {
        const WayPoint_S& p = m_points.GetNext(pos);
        run.push_back(POINT{p.pt.x, p.pt.y});
        if (p.pWP && p.pWP == m_pWP && run.size() > 1)
        {
            Polyline(hdc, run.data(), (int)run.size());
            // The last point stays as the start of the next run. With A, B, C, D and B as the
            // band's waypoint, the runs are A-B and B-C-D.
            run.erase(run.begin(), run.end() - 1);
        }
    }
    if (run.size() > 1)
        Polyline(hdc, run.data(), (int)run.size());
    SelectObject(hdc, old);
    DeleteObject(pen);
    // A default point must count as invalid: that keeps a midpoint marker from being drawn before
    // the first vertex.
    kivPoint_C prev;
    for (POSITION pos = m_points.GetHeadPosition(); pos;)
    {
        const WayPoint_S& p = m_points.GetNext(pos);
        if (p.pPOI)
            m_pView->DrawObject(dc, (kivObj_C*)p.pPOI, false, false);
        if (withMarkers && prev.IsValid() && m_pView->ShowsMidpoints())
            DrawVertexMarker(dc, kivPoint_C((prev.x + p.pt.x) / 2, (prev.y + p.pt.y) / 2), false, true);
        if (withMarkers)
            DrawVertexMarker(dc, p.pt, false, false);
        prev = p.pt;
    }
}

void CWayPointBand::RemoveWayPoint(kivWayPoint_C* wp)
{
    for (POSITION pos = m_points.GetHeadPosition(); pos;)
    {
        POSITION at = pos;
        if (m_points.GetNext(pos).pWP == wp)
        {
            // DrawRubber reads this position, so it must not outlive its entry. With it null, a
            // band around a point draws no segments.
            if (at == m_current)
                m_current = nullptr;
            m_points.RemoveAt(at);
            return;
        }
    }
}
