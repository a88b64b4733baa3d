// Line geometry: the segments of a line under its node of the project's
// tree, kept up to date when single waypoints come and go, and the boxes,
// lengths and counts read from them.
#include "kivGeoNode.h"
#include "kivStoreInt.h"

using namespace kivInt;

namespace
{

// Cuts a line's waypoint chain into segments of at most kFull waypoints under the line's tree
// node, where neighbouring segments share the waypoint at which they meet. Readers of boxes,
// lengths and counts go through EnsureSegments, which creates the node and its segments on first
// need. InsertWPGeometry expects the chain to hold the new waypoint already, while
// RemoveWPGeometry expects it to hold the old one still. Boxes are worked out again by
// RebuildBoxes when a reader finds the node's box no longer valid.
const int kFull = kivGeoNode_C::kMaxSegmentWP;

// Boxes meet when their ranges overlap on both axes, touching included. A
// box of no area (a single point, a straight north-south run) still meets.
bool RangesOverlap(const kivGeoRect_C& a, double minX, double minY, double maxX, double maxY)
{
    return !(maxX < a.min.x || minX > a.max.x || maxY < a.min.y || minY > a.max.y);
}

} // namespace

// Hands back the node the line already has, or hangs a new one behind the root's last child and
// stores it in the line. The result is null for a group line without a node, and when there is no
// project or root, so callers must test it.
kivGeoNode_C* kivInt::EnsureLineNode(kivLine_C* line)
{
    if (!line)
        return nullptr;
    if (kivGeoNode_C* node = line->GetGeoNode())
        return node;
    if (line->IsGroup())
        return nullptr;
    kivProject_C* project = line->GetProject();
    kivGeoNode_C* root = project ? project->GetRootNode() : nullptr;
    if (!root)
        return nullptr;
    kivGeoNode_C* node = project->NewNode(true, false);
    if (!node)
        return nullptr;
    root->AddChild(node, root->GetLastChild());
    line->SetGeoNode(node);
    return node;
}

kivGeoNode_C* kivInt::EnsureSegments(const kivLine_C* line)
{
    // The cast lets const readers such as GetWPCount set off the first build.
    kivLine_C* l = const_cast<kivLine_C*>(line);
    kivGeoNode_C* node = line ? line->GetGeoNode() : nullptr;
    if (!node && line && line->f1stWPID)
        node = EnsureLineNode(l);
    // Existing children stop a second build. The node may still come back childless, for instance
    // when the line has no waypoints, so callers loop over the children and never count on one.
    if (node && !node->GetFirstChild() && line->f1stWPID && line->GetFirstWP())
        l->BuildSegments();
    return node;
}

kivGeoNode_C* kivLine_C::GetFirstSegment() const
{
    kivGeoNode_C* node = GetGeoNode();
    return node ? node->GetFirstChild() : nullptr;
}

// Starts a segment that holds just first and stands behind after. When first already ends the
// segment before, it is from then on the shared waypoint and counts in both.
kivGeoNode_C* kivLine_C::NewSegment(kivWayPoint_C* first, kivGeoNode_C* after)
{
    kivGeoNode_C* node = GetGeoNode();
    kivProject_C* project = GetProject();
    if (!node || !project)
        return nullptr;
    kivGeoNode_C* seg = project->NewNode(false, true);
    if (!seg)
        return nullptr;
    seg->AppendWP(first, nullptr);
    node->AddChild(seg, after);
    node->InvalidateUp();
    return seg;
}

// Puts a second segment right behind seg and lets SplitSegment share out the waypoints; the later
// half is returned. A segment that is not a child of this line's node is refused.
kivGeoNode_C* kivLine_C::SplitSegmentNode(kivGeoNode_C* seg)
{
    kivGeoNode_C* node = GetGeoNode();
    kivProject_C* project = GetProject();
    if (!node || !project || !seg || seg->GetParent() != node)
        return nullptr;
    kivGeoNode_C* half = project->NewNode(false, true);
    if (!half)
        return nullptr;
    node->AddChild(half, seg);
    if (!seg->SplitSegment(half))
    {
        // The half is already among the children, so it must be unhooked as well as freed, or
        // later walks would run into it.
        FreeSegment(half);
        return nullptr;
    }
    return half;
}

void kivLine_C::FreeSegment(kivGeoNode_C* seg)
{
    if (!seg)
        return;
    if (kivGeoNode_C* parent = seg->GetParent())
        parent->RemoveChild(seg);
    if (kivProject_C* project = GetProject())
        project->FreeNode(seg);
}

// If kFull were 4, ten waypoints would become 1-4, 4-7 and 7-10: each later segment opens with the
// last waypoint of the one before. A node that has children is left alone and gives false.
bool kivLine_C::BuildSegments()
{
    kivGeoNode_C* node = EnsureLineNode(this);
    kivDB_C* db = DBOf(this);
    if (!node || !db || node->GetFirstChild())
        return false;
    kivWayPoint_C* last = GetLastWP();
    kivWayPoint_C* q = nullptr;
    kivGeoNode_C* seg = nullptr;
    // The limit ends the walk even if the chain's links run in a circle.
    uint32_t limit = WalkLimit(db, kivTypeWP);
    for (kivWayPoint_C* wp = GetFirstWP(); wp && limit; wp = wp->GetNext(), --limit)
    {
        if (seg && seg->GetWPCount() < kFull)
        {
            seg->AppendWP(wp, q);
        }
        else if (q)
        {
            // A full segment: the next one starts with the shared waypoint.
            seg = NewSegment(q, seg);
            if (!seg)
                return false;
            seg->AppendWP(wp, q);
        }
        else
        {
            seg = NewSegment(wp, nullptr);
            if (!seg)
                return false;
        }
        // q trails wp by one: it is the waypoint to append behind and, once a segment is full, the
        // one to share.
        q = wp;
        if (wp == last)
            break;
    }
    node->InvalidateUp();
    return true;
}

// Frees the segments, then clears the waypoints' pointers to them, which would otherwise lead to
// freed nodes. The second step follows the chain, so the chain must still be intact. The line
// keeps its own node.
void kivLine_C::ClearGeometry()
{
    kivGeoNode_C* node = GetGeoNode();
    if (!node)
        return;
    kivProject_C* project = GetProject();
    for (kivGeoNode_C* seg = node->GetFirstChild(); seg;)
    {
        // Taken before the free, after which seg can no longer be asked for its sibling.
        kivGeoNode_C* next = seg->GetNextSibling();
        if (project)
            project->FreeNode(seg);
        seg = next;
    }
    node->ClearChildren();
    node->InvalidateUp();
    if (kivDB_C* db = DBOf(this))
    {
        uint32_t limit = WalkLimit(db, kivTypeWP);
        kivWayPoint_C* last = GetLastWP();
        for (kivWayPoint_C* wp = GetFirstWP(); wp && limit; wp = wp->GetNext(), --limit)
        {
            wp->SetSegNode(nullptr);
            if (wp == last)
                break;
        }
    }
}

// Returns how many segments hold wp: 0, 1 or 2. A shared waypoint names the later of its two
// segments, so standing first there with a sibling in front means it also ends that sibling, which
// goes to prev.
int kivLine_C::FindWPSegments(const kivWayPoint_C* wp, kivGeoNode_C** seg, kivGeoNode_C** prev) const
{
    if (seg)
        *seg = nullptr;
    if (prev)
        *prev = nullptr;
    kivGeoNode_C* s = wp ? wp->GetSegment() : nullptr;
    if (!s || s->GetParent() != GetGeoNode())
        return 0;
    if (seg)
        *seg = s;
    if (wp == s->GetFirstWP() && s->GetPrevSibling())
    {
        if (prev)
            *prev = s->GetPrevSibling();
        return 2;
    }
    return 1;
}

bool kivLine_C::InsertWPGeometry(kivWayPoint_C* wp, kivWayPoint_C* anchor)
{
    kivGeoNode_C* node = EnsureLineNode(this);
    if (!node || !wp)
        return false;
    kivGeoNode_C* first = node->GetFirstChild();
    if (!first)
    {
        // A line that had waypoints but no segments yet gets them all.
        if (GetFirstWP() != wp || GetLastWP() != wp)
            return BuildSegments();
        return NewSegment(wp, nullptr) != nullptr;
    }
    if (!anchor)
    {
        // A new head joins the first segment, so that it shares its step to
        // the old head and is counted with it.
        if (first->GetWPCount() >= kFull && !SplitSegmentNode(first))
            return false;
        first->AppendWP(wp, nullptr);
        return true;
    }
    kivGeoNode_C* seg = anchor->GetSegment();
    if (!seg || seg->GetParent() != node)
        return false;
    if (seg->GetWPCount() >= kFull)
    {
        // At the very end of the line nothing needs splitting: a fresh segment takes the anchor as
        // its shared first waypoint and wp as its second.
        if (anchor == seg->GetLastWP() && !seg->GetNextSibling())
        {
            seg = NewSegment(anchor, seg);
        }
        else
        {
            // The split counts along the chain, which already holds wp: take
            // it out in memory for the split.
            const uint32_t linked = anchor->fNextID;
            if (linked == wp->GetID())
                anchor->fNextID = wp->fNextID;
            SplitSegmentNode(seg);
            anchor->fNextID = linked;
            // Asked again because the split may have handed the anchor to the new half.
            seg = anchor->GetSegment();
        }
        if (!seg)
            return false;
    }
    seg->AppendWP(wp, anchor);
    return true;
}

namespace
{

// A segment left with no waypoint goes; so does one left with a single
// waypoint that a neighbour shares, which then names that neighbour.
void TidySegment(kivLine_C* line, kivGeoNode_C* seg)
{
    kivGeoNode_C* node = line->GetGeoNode();
    if (!seg || !node || seg->GetParent() != node)
        return;
    if (seg->GetWPCount() <= 0 || !seg->GetFirstWP())
    {
        line->FreeSegment(seg);
        return;
    }
    // A line's only segment stays even with one waypoint, since no other segment holds it.
    if (seg->GetWPCount() != 1 || node->GetChildCount() < 2)
        return;
    kivWayPoint_C* only = seg->GetFirstWP();
    kivGeoNode_C* next = seg->GetNextSibling();
    kivGeoNode_C* prev = seg->GetPrevSibling();
    kivGeoNode_C* keeper = nullptr;
    // The next segment is tried first, which keeps the rule FindWPSegments relies on: a shared
    // waypoint names the later segment.
    if (next && next->GetFirstWP() == only)
        keeper = next;
    else if (prev && prev->GetLastWP() == only)
        keeper = prev;
    if (!keeper)
        return;
    // Must come before the free, or the waypoint would be left naming a freed node.
    only->SetSegNode(keeper);
    line->FreeSegment(seg);
}

} // namespace

// Taking C out of [A B C][C D E] gives [A B D][D E]: the successor becomes the shared waypoint.
// Out of [A B C][C D] it gives [A B D][D], and TidySegment then drops the lone [D].
bool kivLine_C::RemoveWPGeometry(kivWayPoint_C* wp)
{
    kivGeoNode_C* seg = nullptr;
    kivGeoNode_C* prev = nullptr;
    if (!FindWPSegments(wp, &seg, &prev))
        return false;
    // Called while the chain still holds wp.
    kivWayPoint_C* succ = wp != GetLastWP() ? wp->GetNext() : nullptr;
    if (prev)
        prev->ReplaceLastWP(succ);
    seg->RemoveWP(wp);
    wp->SetSegNode(nullptr);
    TidySegment(this, prev);
    TidySegment(this, seg);
    return true;
}

// Walks the waypoints only of segments whose own box is stale and reuses the other boxes, so a
// small edit costs one or two segments and not the whole line. The result tells whether the line
// has a geographic box.
bool kivLine_C::RebuildBoxes()
{
    kivGeoNode_C* node = GetGeoNode();
    if (!node)
        return false;
    kivGeoRect_C g;
    kivIntRect_C b;
    for (kivGeoNode_C* seg = node->GetFirstChild(); seg; seg = seg->GetNextSibling())
    {
        if (!seg->IsBoxValid())
        {
            seg->ResetBoxes();
            int steps = seg->GetWPCount();
            for (kivWayPoint_C* wp = seg->GetFirstWP(); wp && steps > 0; wp = wp->GetNext(), --steps)
            {
                seg->UpdateBoxes(wp, kivGeoNode_C::eExtend);
                if (wp == seg->GetLastWP())
                    break;
            }
            seg->SetBoxValid(true);
        }
        // Point by point, so that a segment without area still counts.
        if (seg->HasGeoBox())
        {
            g.Extend(seg->m_dGeoMinX, seg->m_dGeoMinY);
            g.Extend(seg->m_dGeoMaxX, seg->m_dGeoMaxY);
        }
        // A pixel minimum of -1 means not set; extending by it would drag the line's box to -1.
        if (seg->m_nPixMinX != -1 && seg->m_nPixMinY != -1)
        {
            b.Extend(seg->m_nPixMinX, seg->m_nPixMinY);
            b.Extend(seg->m_nPixMaxX, seg->m_nPixMaxY);
        }
    }
    node->SetGeoBox(g, true);
    node->SetPixelBox(b, true);
    return g.IsValid();
}

bool kivLine_C::GetBoundingBox(kivGeoRect_C& box)
{
    kivGeoNode_C* node = EnsureSegments(this);
    if (!node)
        return false;
    if (!node->IsBoxValid())
        RebuildBoxes();
    return node->GetGeoBox(box);
}

bool kivLine_C::GetPixelBox(kivIntRect_C& box)
{
    kivGeoNode_C* node = EnsureSegments(this);
    if (!node)
        return false;
    if (!node->IsBoxValid())
        RebuildBoxes();
    return node->GetPixelBox(box);
}

namespace
{
// The segments of the line that pass keep, added to list; their count.
template <class Keep> int CollectSegments(kivLine_C* line, utList_C<kivGeoNode_C>& list, Keep keep)
{
    // Has to come first, as it may create the very segments that are searched.
    kivGeoNode_C* node = EnsureSegments(line);
    if (!node)
        return 0;
    // Stale segment boxes would hide segments from the search.
    if (!node->IsBoxValid())
        line->RebuildBoxes();
    int n = 0;
    for (kivGeoNode_C* seg = node->GetFirstChild(); seg; seg = seg->GetNextSibling())
    {
        if (!keep(seg))
            continue;
        // The list is added to and not emptied, so the returned count can be smaller than the
        // list.
        list.AddTail(seg);
        ++n;
    }
    return n;
}
} // namespace

int kivLine_C::GetSegments(utList_C<kivGeoNode_C>& list, const kivGeoRect_C& box)
{
    return CollectSegments(this, list,
                           [&box](const kivGeoNode_C* seg)
                           {
                               // A box that is not valid selects every segment. With a valid one,
                               // a segment without a geographic box is left out.
                               return !box.IsValid() ||
                                      (seg->HasGeoBox() && RangesOverlap(box, seg->m_dGeoMinX, seg->m_dGeoMinY,
                                                                         seg->m_dGeoMaxX, seg->m_dGeoMaxY));
                           });
}

int kivLine_C::GetSegmentsInPixelBox(utList_C<kivGeoNode_C>& list, const kivIntRect_C& box)
{
    return CollectSegments(this, list,
                           [&box](const kivGeoNode_C* seg)
                           {
                               // A box without area selects every segment. Otherwise one whose
                               // left edge is unset is left out, and touching edges count as a
                               // hit.
                               return !box.IsArea() || !(seg->m_nPixMinX == -1 || seg->m_nPixMaxX < box.min.x ||
                                                         seg->m_nPixMinX > box.max.x || seg->m_nPixMaxY < box.min.y ||
                                                         seg->m_nPixMinY > box.max.y);
                           });
}

// The shared waypoints make the sum complete: the step across a border lies inside exactly one
// segment.
double kivLine_C::GetLength()
{
    double len = 0.0;
    if (kivGeoNode_C* node = EnsureSegments(this))
    {
        for (kivGeoNode_C* seg = node->GetFirstChild(); seg; seg = seg->GetNextSibling())
            len += seg->GetLength();
    }
    return len;
}

// Adds the lengths of the segments before the waypoint's own, then the single steps inside it.
// With 40 and 50 in front and 7 covered inside, the result is 97. A waypoint of another line gives
// 0, just as the first one does.
double kivLine_C::GetDistanceToWP(const kivWayPoint_C* wp)
{
    if (!wp || wp->GetLineID() != GetID() || wp->GetID() == f1stWPID)
        return 0.0;
    if (wp->GetID() == fLstWPID)
        return GetLength();
    kivGeoNode_C* node = EnsureSegments(this);
    // Read after EnsureSegments, which may only now have given the waypoint its segment.
    kivGeoNode_C* seg = wp->GetSegment();
    if (!seg || !node || seg->GetParent() != node)
        return 0.0;
    double d = 0.0;
    for (kivGeoNode_C* s = node->GetFirstChild(); s && s != seg; s = s->GetNextSibling())
        d += s->GetLength();
    int steps = seg->GetWPCount();
    for (kivWayPoint_C* cur = seg->GetFirstWP(); cur && cur != wp && steps > 0; --steps)
    {
        kivWayPoint_C* next = cur->GetNext();
        if (!next)
            break;
        d += kivGeoPointDistance(cur->GetGeoPoint(), next->GetGeoPoint());
        cur = next;
    }
    return d;
}

int kivLine_C::GetWPCount() const
{
    kivGeoNode_C* node = EnsureSegments(this);
    if (!node)
        return 0;
    int n = 0, segs = 0;
    for (kivGeoNode_C* seg = node->GetFirstChild(); seg; seg = seg->GetNextSibling())
    {
        n += seg->GetWPCount();
        ++segs;
    }
    // Each border waypoint was counted twice, once on either side. Segments of 4, 4 and 3
    // waypoints add up to 11 and share two, which leaves 9.
    return segs ? n - (segs - 1) : 0;
}
