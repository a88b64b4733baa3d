/*
 * Keeps a node's child links, waypoint range, boxes and length in step while waypoints and
 * children are added, removed, split off or merged. AppendWP extends the segment's own box at once
 * and marks the boxes above it not valid. A box alone cannot tell how far it should shrink, so the
 * removing methods test whether the item lay on an edge and then clear valid flags for a later
 * rebuild. Lengths are running sums where possible, otherwise GetLength sums them again. A node
 * holds just the ends and count of its waypoints, so the line's chain must be intact when it is
 * walked.
 */
#include "kivGeoNode.h"

#include <algorithm>

#include "kivObj.h"

namespace
{

const double kUnset = kivGeoPoint_C::kInvalid;

double Dist(const kivWayPoint_C* a, const kivWayPoint_C* b)
{
    // A missing waypoint counts as 0 km, so AppendWP can pass a null successor and add nothing for
    // it.
    if (!a || !b)
        return 0.0;
    return kivGeoPointDistance(a->GetGeoPoint(), b->GetGeoPoint());
}

bool PixelSet(int x, int y)
{
    // One coordinate of -1 is enough to make the whole point unset, whatever the other one holds.
    return x != -1 && y != -1;
}

} // namespace

// An empty node starts out valid with length 0. That lets AppendWP add distances to m_dLength from
// the first waypoint on without a full recount.
void kivGeoNode_C::Init(bool container, bool segment)
{
    m_pParent = m_pPrev = m_pNext = m_pFirstChild = m_pLastChild = nullptr;
    m_bBoxValid = 1;
    m_bLenValid = 1;
    m_bContainer = container ? 1 : 0;
    m_bSegment = segment ? 1 : 0;
    m_dLength = 0.0;
    m_nWP = 0;
    m_nChildren = 0;
    m_pFirstWP = m_pLastWP = nullptr;
    ResetBoxes();
}

void kivGeoNode_C::ResetBoxes()
{
    m_nPixMinX = m_nPixMinY = m_nPixMaxX = m_nPixMaxY = -1;
    m_dGeoMinX = m_dGeoMinY = m_dGeoMaxX = m_dGeoMaxY = kUnset;
}

// Drops the list without freeing or detaching the children: their m_pParent and sibling links stay
// as they are, and the caller has to deal with them.
void kivGeoNode_C::ClearChildren()
{
    ResetBoxes();
    m_nChildren = 0;
    m_pFirstChild = m_pLastChild = nullptr;
}

void kivGeoNode_C::SetGeoBox(double x1, double y1, double x2, double y2, bool valid)
{
    kivGeoRect_C r;
    r.SetBox(x1, y1, x2, y2);
    SetGeoBox(r, valid);
}

void kivGeoNode_C::SetGeoBox(const kivGeoRect_C& box, bool valid)
{
    m_dGeoMinX = box.min.x;
    m_dGeoMinY = box.min.y;
    m_dGeoMaxX = box.max.x;
    m_dGeoMaxY = box.max.y;
    m_bBoxValid = valid ? 1 : 0;
}

bool kivGeoNode_C::GetGeoBox(kivGeoRect_C& box) const
{
    if (HasGeoBox())
        box.SetBox(m_dGeoMinX, m_dGeoMinY, m_dGeoMaxX, m_dGeoMaxY);
    else
        box = kivGeoRect_C();
    return box.IsValid();
}

bool kivGeoNode_C::HasGeoBox() const
{
    // Both corners must be real positions. A box made from a single point passes, although it has
    // no area.
    return IsValidLonLat(m_dGeoMinX, m_dGeoMinY) && IsValidLonLat(m_dGeoMaxX, m_dGeoMaxY);
}

void kivGeoNode_C::SetPixelBox(int x1, int y1, int x2, int y2, bool valid)
{
    SetPixelBox(kivIntRect_C(x1, y1, x2, y2), valid);
}

void kivGeoNode_C::SetPixelBox(const kivIntRect_C& box, bool valid)
{
    m_nPixMinX = box.min.x;
    m_nPixMinY = box.min.y;
    m_nPixMaxX = box.max.x;
    m_nPixMaxY = box.max.y;
    m_bBoxValid = valid ? 1 : 0;
}

bool kivGeoNode_C::GetPixelBox(kivIntRect_C& box) const
{
    box.min = kivPoint_C(m_nPixMinX, m_nPixMinY);
    box.max = kivPoint_C(m_nPixMaxX, m_nPixMaxY);
    return box.IsArea();
}

bool kivGeoNode_C::UpdateGeoBox(double lon, double lat, int mode)
{
    // A waypoint without a position must not stretch the box to -5000.
    if (!IsValidLonLat(lon, lat))
        return false;
    if (mode == eTest)
    {
        if (!HasGeoBox())
            return false;
        // Exact comparison works because UpdateGeoBox copies its edges from point coordinates. In
        // a box of longitude 10..12 and latitude 49..50, the point (11, 49) lies on the edge,
        // while (11, 49.5) does not and can go without changing the box.
        return lon == m_dGeoMinX || lon == m_dGeoMaxX || lat == m_dGeoMinY || lat == m_dGeoMaxY;
    }
    if (!HasGeoBox())
    {
        // The first position replaces the unset values instead of being compared with them;
        // otherwise -5000 would remain the minimum.
        m_dGeoMinX = m_dGeoMaxX = lon;
        m_dGeoMinY = m_dGeoMaxY = lat;
        return true;
    }
    bool grew = false;
    if (lon < m_dGeoMinX)
    {
        m_dGeoMinX = lon;
        grew = true;
    }
    if (lon > m_dGeoMaxX)
    {
        m_dGeoMaxX = lon;
        grew = true;
    }
    if (lat < m_dGeoMinY)
    {
        m_dGeoMinY = lat;
        grew = true;
    }
    if (lat > m_dGeoMaxY)
    {
        m_dGeoMaxY = lat;
        grew = true;
    }
    return grew;
}

bool kivGeoNode_C::UpdateGeoBox(const kivGeoPoint_C& p, const kivGeoPoint_C& q, int mode)
{
    // Both calls run before their results are joined. A single || expression would skip q as soon
    // as p had grown the box.
    bool a = UpdateGeoBox(p.x, p.y, mode);
    bool b = UpdateGeoBox(q.x, q.y, mode);
    return a || b;
}

// Works like UpdateGeoBox, but on pixels and with PixelSet deciding whether a point or the stored
// box exists.
bool kivGeoNode_C::UpdatePixelBox(int x, int y, int mode)
{
    if (!PixelSet(x, y))
        return false;
    bool set = PixelSet(m_nPixMinX, m_nPixMinY) && PixelSet(m_nPixMaxX, m_nPixMaxY);
    if (mode == eTest)
    {
        if (!set)
            return false;
        return x == m_nPixMinX || x == m_nPixMaxX || y == m_nPixMinY || y == m_nPixMaxY;
    }
    if (!set)
    {
        m_nPixMinX = m_nPixMaxX = x;
        m_nPixMinY = m_nPixMaxY = y;
        return true;
    }
    bool grew = false;
    if (x < m_nPixMinX)
    {
        m_nPixMinX = x;
        grew = true;
    }
    if (x > m_nPixMaxX)
    {
        m_nPixMaxX = x;
        grew = true;
    }
    if (y < m_nPixMinY)
    {
        m_nPixMinY = y;
        grew = true;
    }
    if (y > m_nPixMaxY)
    {
        m_nPixMaxY = y;
        grew = true;
    }
    return grew;
}

bool kivGeoNode_C::UpdatePixelBox(const kivPoint_C& p, const kivPoint_C& q, int mode)
{
    bool a = UpdatePixelBox(p.x, p.y, mode);
    bool b = UpdatePixelBox(q.x, q.y, mode);
    return a || b;
}

bool kivGeoNode_C::UpdateBoxes(const kivPoint_C& pix, const kivGeoPoint_C& geo, int mode)
{
    bool a = UpdatePixelBox(pix.x, pix.y, mode);
    bool b = UpdateGeoBox(geo.x, geo.y, mode);
    return a || b;
}

bool kivGeoNode_C::UpdateBoxes(const kivWayPoint_C* wp, int mode)
{
    if (!wp)
        return false;
    return UpdateBoxes(wp->GetPos(), wp->GetGeoPoint(), mode);
}

bool kivGeoNode_C::UpdateBoxes(const kivGeoNode_C* child, int mode)
{
    if (!child)
        return false;
    bool r = false;
    if (child->HasGeoBox())
    {
        // Two opposite corners carry all four sides. Extending by both gives the union of the
        // boxes, and testing both finds a side that the two boxes share.
        r |= UpdateGeoBox(child->m_dGeoMinX, child->m_dGeoMinY, mode);
        r |= UpdateGeoBox(child->m_dGeoMaxX, child->m_dGeoMaxY, mode);
    }
    // No check is needed here, since UpdatePixelBox ignores a corner that is not set.
    r |= UpdatePixelBox(child->m_nPixMinX, child->m_nPixMinY, mode);
    r |= UpdatePixelBox(child->m_nPixMaxX, child->m_nPixMaxY, mode);
    return r;
}

void kivGeoNode_C::InvalidateUp()
{
    for (kivGeoNode_C* n = this; n; n = n->m_pParent)
        n->m_bBoxValid = 0;
}

// Leaves this node's own flag alone, for the case where its box has just been extended and only
// the boxes above lag behind.
void kivGeoNode_C::InvalidateAncestors()
{
    if (m_pParent)
        m_pParent->InvalidateUp();
}

// Without after, the child goes to the front; to append, pass the current last child. A given
// after must already be a child of this container, and child must not be linked elsewhere, because
// its old neighbours are not relinked here.
bool kivGeoNode_C::AddChild(kivGeoNode_C* child, kivGeoNode_C* after)
{
    if (!m_bContainer || !child)
        return false;
    child->m_pParent = this;
    if (!m_pFirstChild)
    {
        child->m_pPrev = child->m_pNext = nullptr;
        m_pFirstChild = m_pLastChild = child;
    }
    else if (!after)
    {
        child->m_pPrev = nullptr;
        child->m_pNext = m_pFirstChild;
        m_pFirstChild->m_pPrev = child;
        m_pFirstChild = child;
    }
    else if (after == m_pLastChild)
    {
        child->m_pPrev = after;
        child->m_pNext = nullptr;
        after->m_pNext = child;
        m_pLastChild = child;
    }
    else
    {
        child->m_pPrev = after;
        child->m_pNext = after->m_pNext;
        if (after->m_pNext)
            after->m_pNext->m_pPrev = child;
        after->m_pNext = child;
    }
    ++m_nChildren;
    m_bBoxValid = 0;
    return true;
}

bool kivGeoNode_C::RemoveChild(kivGeoNode_C* child)
{
    if (!child || child->m_pParent != this)
        return false;
    // With the sole child gone there is nothing left to cover, so the boxes return to unset
    // instead of being marked for a rebuild.
    if (m_nChildren <= 1)
    {
        ClearChildren();
    }
    else
    {
        if (child->m_pPrev)
            child->m_pPrev->m_pNext = child->m_pNext;
        else
            m_pFirstChild = child->m_pNext;
        if (child->m_pNext)
            child->m_pNext->m_pPrev = child->m_pPrev;
        else
            m_pLastChild = child->m_pPrev;
        --m_nChildren;
        // Boxes that the removed child touched may now be too large.
        const kivGeoNode_C* below = child;
        for (kivGeoNode_C* n = this; n; below = n, n = n->m_pParent)
        {
            // A node without a geographic box gives no evidence, so it counts as touching. The
            // climb stops at the first box whose edge was not reached, because shrinking the node
            // below cannot change it, or at one already marked.
            bool touched = !below->HasGeoBox() || n->UpdateBoxes(below, eTest);
            if (!n->m_bBoxValid || !touched)
                break;
            n->m_bBoxValid = 0;
        }
    }
    // Cleared last, because the relinking above reads these pointers.
    child->m_pParent = child->m_pPrev = child->m_pNext = nullptr;
    return true;
}

double kivGeoNode_C::GetLength()
{
    if (m_bLenValid)
        return m_dLength;
    double len = 0.0;
    if (m_bContainer)
    {
        // Neighbouring segments share a waypoint, so their sums join without a gap and no leg is
        // counted twice.
        for (kivGeoNode_C* c = m_pFirstChild; c; c = c->m_pNext)
            len += c->GetLength();
    }
    else if (m_pFirstWP)
    {
        // The count bounds the walk should the chain be damaged.
        const kivWayPoint_C* wp = m_pFirstWP;
        // Starts at 1 because n waypoints have n - 1 legs: three waypoints add two distances.
        for (int i = 1; i < m_nWP && wp != m_pLastWP; ++i)
        {
            const kivWayPoint_C* next = wp->GetNext();
            if (!next)
                break;
            len += Dist(wp, next);
            wp = next;
        }
    }
    m_dLength = len;
    m_bLenValid = 1;
    return len;
}

void kivGeoNode_C::SetLength(double length, bool valid)
{
    m_dLength = length;
    m_bLenValid = valid ? 1 : 0;
}

// A null pred puts wp in front of the first waypoint. The length is adjusted by the changed legs
// alone, and its valid flag is left as it was, so a stale length stays stale.
void kivGeoNode_C::AppendWP(kivWayPoint_C* wp, kivWayPoint_C* pred)
{
    if (!wp)
        return;
    bool grew = UpdateBoxes(wp, eExtend);
    wp->SetSegNode(this);
    if (m_nWP == 0 || !m_pFirstWP)
    {
        m_pFirstWP = m_pLastWP = wp;
        m_nWP = 0;
    }
    else if (pred)
    {
        m_dLength += Dist(pred, wp);
        if (pred == m_pLastWP)
        {
            m_pLastWP = wp;
        }
        else
        {
            // The chain already runs pred -> wp -> old successor of pred.
            kivWayPoint_C* succ = wp->GetNext();
            // An insertion swaps one leg for two. If pred to succ was 10 km, pred to wp is 6 and
            // wp to succ is 7, the length rises by 6 + 7 - 10 = 3; the 6 was added above.
            m_dLength += Dist(wp, succ) - Dist(pred, succ);
        }
    }
    else
    {
        m_dLength += Dist(wp, m_pFirstWP);
        m_pFirstWP = wp;
    }
    ++m_nWP;
    if (grew)
        InvalidateAncestors();
}

void kivGeoNode_C::RemoveWP(kivWayPoint_C* wp)
{
    if (!wp || m_nWP <= 0)
        return;
    // Tested while the box still includes wp; a waypoint strictly inside leaves the boxes valid.
    bool onEdge = UpdateBoxes(wp, eTest);
    if (m_nWP == 1)
    {
        m_pFirstWP = m_pLastWP = nullptr;
    }
    else
    {
        // The chain still holds wp: its successor and predecessor are known.
        kivWayPoint_C* prev = wp == m_pLastWP ? GetPrevInSegment(wp) : nullptr;
        // The predecessor had to be looked up first, since GetPrevInSegment walks from m_pFirstWP
        // for at most m_nWP steps and both change below.
        if (wp == m_pFirstWP)
            m_pFirstWP = wp->GetNext();
        if (wp == m_pLastWP)
            m_pLastWP = prev;
    }
    --m_nWP;
    m_bLenValid = 0;
    if (onEdge)
        InvalidateUp();
}

// A new last waypoint takes the place of the old one, so the count stays. Null shortens the
// segment by one and makes the waypoint before the old last its end.
void kivGeoNode_C::ReplaceLastWP(kivWayPoint_C* newLast)
{
    kivWayPoint_C* old = m_pLastWP;
    bool onEdge = old && UpdateBoxes(old, eTest);
    if (newLast)
    {
        m_pLastWP = newLast;
        if (UpdateBoxes(newLast, eTest))
            onEdge = true;
        // The new last may lie outside the box; a box that is too small
        // would hide the segment from box searches.
        if (UpdateBoxes(newLast, eExtend))
            InvalidateAncestors();
    }
    else if (old)
    {
        m_pLastWP = GetPrevInSegment(old);
        --m_nWP;
    }
    m_bLenValid = 0;
    if (onEdge)
        InvalidateUp();
}

bool kivGeoNode_C::SplitSegment(kivGeoNode_C* node)
{
    if (!node || m_nWP < 3 || !m_pFirstWP)
        return false;
    // k is the index of the split waypoint. With 10 waypoints k is 7: this node keeps 0..7 and the
    // other gets 7..9. With 3, the first formula gives 3, beyond the limit of 1, so k becomes 1
    // and both end up with two.
    int k = m_nWP / 2 + 2;
    if (k > m_nWP - 2)
        k = m_nWP / 2;
    kivWayPoint_C* split = m_pFirstWP;
    for (int i = 0; i < k && split; ++i)
        split = split->GetNext();
    if (!split)
        return false;
    kivWayPoint_C* oldLast = m_pLastWP;
    // A last waypoint shared with the next segment keeps naming that one.
    void* lastOwner = oldLast ? oldLast->GetSegNode() : nullptr;
    int oldCount = m_nWP;
    kivWayPoint_C* pred = nullptr;
    int moved = 0;
    for (kivWayPoint_C* wp = split; wp && moved < oldCount - k; wp = wp->GetNext())
    {
        // The first call finds node empty and later ones append behind pred, so node's box and
        // length build up as it fills. The split waypoint's segment pointer now names node.
        node->AppendWP(wp, pred);
        pred = wp;
        ++moved;
        if (wp == oldLast)
            break;
    }
    if (oldLast && lastOwner != this)
        oldLast->SetSegNode(lastOwner);
    m_pLastWP = split;
    // Index k is included, so both counts add up to one more than before: 8 + 3 for 10 waypoints.
    m_nWP = k + 1;
    // The box and length still cover the waypoints handed over.
    m_bLenValid = 0;
    InvalidateUp();
    return true;
}

kivGeoNode_C* kivGeoNode_C::MergeNext(kivGeoNode_C* child)
{
    if (!m_bContainer || !child || child->m_pParent != this)
        return nullptr;
    kivGeoNode_C* sib = child->m_pNext;
    if (!sib)
        return nullptr;
    if (sib->m_nWP > 1)
    {
        // The shared waypoint is counted once.
        int steps = sib->m_nWP;
        for (kivWayPoint_C* wp = sib->m_pFirstWP; wp && steps > 0; wp = wp->GetNext(), --steps)
        {
            // A last waypoint shared with the next segment keeps naming it.
            if (wp->GetSegNode() == sib)
                wp->SetSegNode(child);
            if (wp == sib->m_pLastWP)
                break;
        }
        child->m_pLastWP = sib->m_pLastWP;
        // Segments of 8 and 3 waypoints become one of 8 + 3 - 1 = 10. The container's box and
        // length need no change, as the same waypoints and legs remain below it.
        child->m_nWP += sib->m_nWP - 1;
        child->UpdateBoxes(sib, eExtend);
        if (!sib->m_bBoxValid)
            child->m_bBoxValid = 0;
        if (child->m_bLenValid && sib->m_bLenValid)
            child->m_dLength += sib->m_dLength;
        else
            child->m_bLenValid = 0;
    }
    child->m_pNext = sib->m_pNext;
    if (sib->m_pNext)
        sib->m_pNext->m_pPrev = child;
    if (sib == m_pLastChild)
        m_pLastChild = child;
    --m_nChildren;
    sib->m_pParent = sib->m_pPrev = sib->m_pNext = nullptr;
    return sib;
}

// The previous sibling is the one that survives and takes the waypoints; child itself is emptied,
// detached and returned.
kivGeoNode_C* kivGeoNode_C::MergePrev(kivGeoNode_C* child)
{
    if (!child || !child->m_pPrev)
        return nullptr;
    return MergeNext(child->m_pPrev);
}

int kivGeoNode_C::GetWPList(utList_C<kivWayPoint_C>& list, int level) const
{
    int n = 0;
    int steps = m_nWP;
    for (kivWayPoint_C* wp = m_pFirstWP; wp && steps > 0; wp = wp->GetNext(), --steps)
    {
        int l = wp->GetLevel();
        // With level 5, a waypoint of level 3 is listed, while those of level 8 or -1 are not.
        if (level < 0 || level > 17 || (l != -1 && l <= level))
        {
            list.AddTail(wp);
            ++n;
        }
        if (wp == m_pLastWP)
            break;
    }
    return n;
}

kivWayPoint_C* kivGeoNode_C::GetPrevInSegment(const kivWayPoint_C* wp) const
{
    if (!wp || wp == m_pFirstWP)
        return nullptr;
    int steps = m_nWP;
    // Searches forward from the first waypoint, so the cost grows with the position of wp. Null
    // also comes back when wp is not in this segment.
    for (kivWayPoint_C* cur = m_pFirstWP; cur && steps > 0 && cur != m_pLastWP; --steps)
    {
        kivWayPoint_C* next = cur->GetNext();
        if (next == wp)
            return cur;
        cur = next;
    }
    return nullptr;
}

void kivGeoNode_C::SetLastWP(kivWayPoint_C* wp, bool count)
{
    m_pLastWP = wp;
    if (count)
    {
        ++m_nWP;
        // The first counted waypoint is both ends of the segment.
        if (m_nWP == 1)
            m_pFirstWP = wp;
    }
}
