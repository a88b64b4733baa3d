// The trip map view's drawing, hit testing and selection rules.
#include "MainAreaMapWnd.h"

#include "MapObjHdl.h"
#include "MapScale.h"
#include "SportTrack.h"
#include "kivObj.h"
#include "kivProject.h"

namespace
{
const COLORREF kLabelColour = RGB(0, 0, 128);
const COLORREF kHoverColour = RGB(128, 0, 0);
// Half the side of the hit square and also the greatest distance that counts as a hit. A pointer
// at x = 100 searches from 96 to 104.
const int kHitHalf = 4;

bool IsPlace(const kivObj_C* obj)
{
    return obj && (obj->GetType() == kivTypePOI || obj->GetType() == kivTypeCP);
}

bool IsWayPoint(const kivObj_C* obj)
{
    return obj && obj->GetType() == kivTypeWP;
}

// Returns null for a null object as well as for another type, so callers can test and cast in one
// step.
kivWayPoint_C* AsWayPoint(kivObj_C* obj)
{
    return IsWayPoint(obj) ? reinterpret_cast<kivWayPoint_C*>(obj) : nullptr;
}

// Objects of the given types inside the box, at the level.
void QueryBox(kivProject_C* project, kivMap_C* map, const kivGeoRect_C& box, std::initializer_list<uint8_t> types,
              int level, utList_C<kivObj_C>& out)
{
    // One flag per type, shifted by one because types count from 1: type 3 sets set[2]. The types
    // passed must therefore lie between 1 and kivTypeCount.
    uint8_t set[kivTypeCount] = {};
    for (uint8_t t : types)
        set[t - 1] = 1;
    // Without a project the list is left as it came, so callers passing an empty one find nothing.
    if (project)
        project->GetObjByCoordA(out, map, &box, set, nullptr, level);
}

// Signed comparison of the two logged time halves, in the order returned.
bool LoggedEarlier(kivWayPoint_C* a, kivWayPoint_C* b)
{
    uint32_t a1 = 0, a2 = 0, b1 = 0, b2 = 0;
    double speed;
    a->GetGPSLog(a1, a2, speed);
    b->GetGPSLog(b1, b2, speed);
    // The second half decides only when the first halves are equal: (5, 10) comes before (5, 20),
    // and (4, 90) before both. Equal times give false in both directions.
    if ((int32_t)a1 != (int32_t)b1)
        return (int32_t)a1 < (int32_t)b1;
    return (int32_t)a2 < (int32_t)b2;
}
} // namespace

bool CMainAreaMapWnd::UsesGlobalMap()
{
    return m_pMap && m_pMap->IsGlobal();
}

// The central rule for what the user can pick, and the base of the drawing rules below. With a
// trip, only its own line and the waypoints of that line pass. Without one, any line or waypoint
// does. Places and view points are refused in both cases.
bool CMainAreaMapWnd::CanSelect(kivObj_C* obj)
{
    if (!obj || IsPlace(obj) || obj->GetType() == kivTypeVP)
        return false;
    kivLine_C* trackLine = m_pTrack ? m_pTrack->GetTrackLine() : nullptr;
    if (obj->GetType() == kivTypeLine)
        return !m_pTrack || obj == (kivObj_C*)trackLine;
    if (kivWayPoint_C* wp = AsWayPoint(obj))
        return !m_pTrack || wp->GetLine() == trackLine;
    return false;
}

bool CMainAreaMapWnd::CanDraw(kivObj_C* obj)
{
    // DrawObjects draws the head and the hovered object separately, later and in their own style,
    // so they are left out of the general pass.
    if (obj == GetFirstSelected() || (m_bHoverPass && obj == m_pHovered))
        return false;
    return CanSelect(obj);
}

bool CMainAreaMapWnd::CanDrawLabel(kivObj_C* obj)
{
    return obj && obj->GetType() != kivTypeCP && obj->GetType() != kivTypeLine && CanDraw(obj);
}

bool CMainAreaMapWnd::CanDrawHead(kivObj_C* obj)
{
    // During a band drag the selected line is left out here, and DrawBandLine draws the band's
    // line.
    return CanSelect(obj) && !(obj->GetType() == kivTypeLine && m_bBandDrag);
}

bool CMainAreaMapWnd::IsSelected(kivObj_C* obj) const
{
    return m_selection.Find(obj) != nullptr;
}

void CMainAreaMapWnd::ClearSelection()
{
    m_selection.RemoveAll();
}

// ---------------------------------------------------------------------------
// Hit test.

kivObj_C* CMainAreaMapWnd::HitTestAt(int x, int y, bool allowInsert)
{
    const CRect square(x - kHitHalf, y - kHitHalf, x + kHitHalf, y + kHitHalf);
    // ShowsMidpoints is false in this class, so allowInsert reaches HitTest as false whatever the
    // caller passes.
    return HitTest(square, CPoint(x, y), allowInsert && ShowsMidpoints());
}

// Works in two steps: it finds the nearest selectable object in the square, then, if that is a
// line, looks for a vertex of it under the pointer.
kivObj_C* CMainAreaMapWnd::HitTest(const CRect& square, CPoint pt, bool allowInsert)
{
    // Every hit test starts by forgetting the pending vertex, so after a miss or a hit between
    // vertices it is null. OnLButtonDown and DeleteSelection depend on this.
    m_pPendingWP = nullptr;
    if (!m_pMap)
        return nullptr;
    utList_C<kivObj_C> found;
    // Waypoints are not asked for here; they are reached through their line by PickVertex below.
    QueryBox(GetProject(), m_pMap, PixelRectToGeoRect(square), {kivTypePOI, kivTypeLine}, m_pScale->m_nZoomLevel,
             found);
    kivObj_C* head = GetFirstSelected();
    kivObj_C* best = nullptr;
    double bestDistance = -1;
    for (utListNode_S* pos = found.GetHeadPosition(); pos;)
    {
        kivObj_C* obj = utList_C<kivObj_C>::GetNext(pos);
        if (!CanSelect(obj))
            continue;
        kivObjHdlHolder hdl;
        MakeObjHandler(hdl, obj);
        const double d = hdl ? hdl->Distance(*this, square, pt) : -1;
        // A negative distance means no hit. With kHitHalf at 4, a distance of exactly 4 still
        // counts and 4.5 does not.
        if (d < 0 || d > kHitHalf)
            continue;
        if (head && head->GetType() == kivTypeLine && IsPlace(obj))
        {
            kivLineHdl_C selected(static_cast<kivLine_C*>(head));
            const double lineDistance = selected.Distance(*this, square, pt);
            if (lineDistance >= 0 && lineDistance < kHitHalf)
                continue;
        }
        if (!best || d < bestDistance || (IsPlace(obj) && best->GetType() == kivTypeLine))
        {
            best = obj;
            bestDistance = d;
        }
    }
    if (best && best->GetType() == kivTypeLine)
    {
        kivLineHdl_C line(static_cast<kivLine_C*>(best));
        if (kivWayPoint_C* wp = line.PickVertex(*this, square, pt, m_ptMidpoint, allowInsert))
        {
            // Returning the vertex instead of the line lets the user select single waypoints.
            // Remembering it tells OnLButtonDown to start a rubber band drag.
            m_pPendingWP = wp;
            return (kivObj_C*)wp;
        }
    }
    return best;
}

// ---------------------------------------------------------------------------
// Selection.

bool CMainAreaMapWnd::SelectAt(CPoint pt, bool ctrl, bool shift, bool, bool allowInsert)
{
    kivObj_C* hit = HitTestAt(pt.x, pt.y, allowInsert);
    if (hit)
    {
        Select(hit, ctrl, shift);
        return true;
    }
    CancelTransient();
    ClearSelection();
    m_nMode = eIdle;
    InvalidateView();
    return false;
}

bool CMainAreaMapWnd::Select(kivObj_C* obj, bool ctrl, bool shift)
{
    // A refused object leaves the selection and the mode unchanged.
    if (!CanSelect(obj))
        return false;
    // Shift wins when both keys are down.
    if (shift)
        SelectRange(obj);
    else if (ctrl)
        SelectAdd(obj);
    else
        SelectOnly(obj);
    m_nMode = eHover;
    InvalidateView();
    return true;
}

void CMainAreaMapWnd::SelectOnly(kivObj_C* obj)
{
    ClearSelection();
    m_selection.AddTail(obj);
}

// Selects the waypoints between the head and the clicked one, both included. The clicked one
// always becomes the new head, so it is the one later moves act on.
void CMainAreaMapWnd::SelectRange(kivObj_C* obj)
{
    kivWayPoint_C* first = AsWayPoint(GetFirstSelected());
    kivWayPoint_C* clicked = AsWayPoint(obj);
    // A range needs two waypoints of the same line; otherwise the click selects just the one
    // object.
    if (!first || !clicked || first->GetLine() != clicked->GetLine())
    {
        SelectOnly(obj);
        return;
    }
    // The walk below only goes forward, so it must start at the earlier waypoint. With equal times
    // it starts at the old head.
    kivWayPoint_C* from = LoggedEarlier(clicked, first) ? clicked : first;
    kivWayPoint_C* to = from == clicked ? first : clicked;
    ClearSelection();
    const int level = m_pScale->m_nZoomLevel;
    // Follows the waypoints of the current zoom level. For A, B, C, D with B as head and D
    // clicked, the walk adds B and C, and D then goes in front: D, B, C. With D as head and B
    // clicked, the result is B, C, D.
    for (kivWayPoint_C* wp = from; wp && wp != to; wp = wp->GetNextWP(level))
        if (wp == clicked)
            m_selection.AddHead((kivObj_C*)wp);
        else
            m_selection.AddTail((kivObj_C*)wp);
    // The loop stops before the end waypoint, so it is added here. This also covers a click on the
    // head itself, where the loop adds nothing.
    if (to == clicked)
        m_selection.AddHead((kivObj_C*)to);
    else
        m_selection.AddTail((kivObj_C*)to);
}

void CMainAreaMapWnd::SelectAdd(kivObj_C* obj)
{
    kivObj_C* head = GetFirstSelected();
    kivWayPoint_C* a = AsWayPoint(head);
    kivWayPoint_C* b = AsWayPoint(obj);
    // Mixed kinds or waypoints of different lines cannot share a selection, so such a click starts
    // a new one. !a != !b is true when exactly one of the two is a waypoint.
    if (!head || (!a != !b) || (a && b && a->GetLine() != b->GetLine()))
    {
        SelectOnly(obj);
        return;
    }
    // Ctrl+click toggles.
    if (!m_selection.Remove(obj))
        m_selection.AddHead(obj);
}

// Replaces the selection with the trip's waypoints inside the box, in the order the query returns
// them, so the first one found becomes the head. Returns the number selected, 0 without a trip.
int CMainAreaMapWnd::SelectInRect(const CRect& rect)
{
    ClearSelection();
    if (m_pTrack)
    {
        utList_C<kivObj_C> found;
        QueryBox(GetProject(), m_pMap, PixelRectToGeoRect(rect), {kivTypePOI, kivTypeWP}, m_pScale->m_nZoomLevel,
                 found);
        kivLine_C* line = m_pTrack->GetTrackLine();
        for (utListNode_S* pos = found.GetHeadPosition(); pos;)
        {
            kivWayPoint_C* wp = AsWayPoint(utList_C<kivObj_C>::GetNext(pos));
            if (wp && wp->GetLine() == line)
                m_selection.AddTail((kivObj_C*)wp);
        }
    }
    InvalidateView();
    return m_selection.GetCount();
}

// ---------------------------------------------------------------------------
// Drawing.

void CMainAreaMapWnd::DrawObjects(CDC* dc, const CRect& rect)
{
    if (!m_pMap)
        return;
    dc->SetBkMode(TRANSPARENT);
    const kivGeoRect_C box = PixelRectToGeoRect(rect);
    const int level = m_pScale->m_nZoomLevel;
    utList_C<kivObj_C> lines, places;
    QueryBox(GetProject(), m_pMap, box, {kivTypeLine}, level, lines);
    for (utListNode_S* pos = lines.GetHeadPosition(); pos;)
    {
        kivObj_C* obj = utList_C<kivObj_C>::GetNext(pos);
        kivObjHdlHolder hdl;
        MakeObjHandler(hdl, obj);
        if (hdl && CanDraw(obj))
            hdl->Draw(*this, dc, CPoint(0, 0), false, false);
    }
    // Places are never selectable here, so neither pass draws one; the
    // passes stay for places that view points do not refer to.
    QueryBox(GetProject(), m_pMap, box, {kivTypePOI}, level, places);
    for (int pass = 0; pass < 2; ++pass)
        for (utListNode_S* pos = places.GetHeadPosition(); pos;)
        {
            kivObj_C* obj = utList_C<kivObj_C>::GetNext(pos);
            utList_C<kivVP_C> vps;
            // Places with view points are skipped in both passes.
            if (static_cast<kivPOI_C*>(obj)->GetVPList(vps) > 0)
                continue;
            kivObjHdlHolder hdl;
            MakeObjHandler(hdl, obj);
            if (pass == 0 && CanDrawLabel(obj))
                hdl->DrawLabel(*this, dc, CPoint(0, 0), &m_fonts[2], 2, kLabelColour);
            else if (pass == 1 && CanDraw(obj))
                hdl->Draw(*this, dc, CPoint(0, 0), false, false);
        }
    kivObj_C* head = GetFirstSelected();
    for (utListNode_S* pos = m_selection.GetHeadPosition(); pos;)
    {
        kivObj_C* obj = utList_C<kivObj_C>::GetNext(pos);
        kivObjHdlHolder hdl;
        MakeObjHandler(hdl, obj);
        // The head waits until after this loop, so that it lies on top of the rest of the
        // selection.
        if (obj != head && hdl)
            hdl->Draw(*this, dc, CPoint(0, 0), true, false);
    }
    if (head && CanDrawHead(head))
    {
        kivObjHdlHolder hdl;
        MakeObjHandler(hdl, head);
        // While an object is dragged, the head is drawn shifted by m_ptPan; the object itself
        // moves only when it is dropped.
        hdl->Draw(*this, dc, m_bDragStarted ? m_ptPan : CPoint(0, 0), true, true);
        if (head->GetType() != kivTypeLine && head->GetType() != kivTypeWP)
            hdl->DrawLabel(*this, dc, CPoint(0, 0), &m_fonts[3], 3, kLabelColour);
    }
    if (m_bHoverPass && m_pHovered && CanSelect(m_pHovered))
    {
        kivObjHdlHolder hdl;
        MakeObjHandler(hdl, m_pHovered);
        // A hovered line that is also the head has just been drawn as selected. Drawing it again
        // in the plain style would cover that, so it only gets its label.
        const bool headLine = m_pHovered == head && m_pHovered->GetType() == kivTypeLine;
        if (!headLine)
            hdl->Draw(*this, dc, CPoint(0, 0), false, false);
        hdl->DrawLabel(*this, dc, CPoint(0, 0), &m_fonts[3], 3, kHoverColour);
    }
}

void CMainAreaMapWnd::DrawObject(CDC* dc, kivObj_C* obj, bool withLabel, bool selected)
{
    kivObjHdlHolder hdl;
    MakeObjHandler(hdl, obj);
    if (!hdl)
        return;
    // For a selected object the label comes last and lies on top, in the larger font 3. Otherwise
    // the label, if wanted, comes first and the object may cover it.
    if (selected)
    {
        hdl->Draw(*this, dc, CPoint(0, 0), false, false);
        hdl->DrawLabel(*this, dc, CPoint(0, 0), &m_fonts[3], 3, kLabelColour);
        return;
    }
    if (withLabel)
        hdl->DrawLabel(*this, dc, CPoint(0, 0), &m_fonts[2], 2, kLabelColour);
    hdl->Draw(*this, dc, CPoint(0, 0), false, false);
}

void CMainAreaMapWnd::HighlightObject(kivObj_C* obj, CPoint offset)
{
    kivObjHdlHolder hdl;
    MakeObjHandler(hdl, obj);
    if (!hdl || !GetSafeHwnd())
        return;
    // Draws straight to the window, so the highlight lasts only until the area is repainted.
    CClientDC dc(this);
    hdl->Draw(*this, &dc, offset, false, false);
    hdl->DrawLabel(*this, &dc, offset, &m_fonts[3], 3, kHoverColour);
}

void CMainAreaMapWnd::DrawBandLine(CDC* dc, const CRect&)
{
    // Nothing to draw without a map, or while the band has no points or no line.
    if (!m_pMap || m_band.GetCount() == 0 || !m_band.GetLine())
        return;
    kivLineHdl_C hdl(m_band.GetLine());
    hdl.Draw(*this, dc, CPoint(0, 0), false, true);
}
