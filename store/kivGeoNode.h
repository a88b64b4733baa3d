// Nodes of a project's geometry tree: the root, one container per line and
// one segment per run of at most 512 consecutive waypoints of a line. Each
// node caches a pixel box, a geographic box and a length; edits mark the
// caches not valid and they are rebuilt when asked.
//
// Nodes are carved zero-filled from the project's pool and never constructed
// or destroyed, so the class is plain data with no virtual functions.
#pragma once

#include <cstdint>

#include "kivGeo.h"
#include "utList.h"

class kivWayPoint_C;

class kivGeoNode_C
{
public:
    // Waypoints of a full segment, counting both ends.
    static constexpr int kMaxSegmentWP = 512;
    // Box update modes: grow the box by the point, or test whether the point
    // lies on the box's edge.
    enum
    {
        eExtend = 0,
        eTest = 1
    };

    void Init(bool container, bool segment);
    void ResetBoxes();
    void ClearChildren();

    bool IsContainer() const { return m_bContainer != 0; }
    bool IsSegment() const { return m_bSegment != 0; }
    bool IsBoxValid() const { return m_bBoxValid != 0; }
    bool IsLengthValid() const { return m_bLenValid != 0; }
    void SetBoxValid(bool valid) { m_bBoxValid = valid ? 1 : 0; }

    // Boxes. The geographic box is normalised through a kivGeoRect_C.
    void SetGeoBox(double x1, double y1, double x2, double y2, bool valid);
    void SetGeoBox(const kivGeoRect_C& box, bool valid);
    // Copies the box out; true when it is a valid (area) box.
    bool GetGeoBox(kivGeoRect_C& box) const;
    void SetPixelBox(int x1, int y1, int x2, int y2, bool valid);
    void SetPixelBox(const kivIntRect_C& box, bool valid);
    // True when the box is an area.
    bool GetPixelBox(kivIntRect_C& box) const;
    bool HasGeoBox() const;

    // Extend mode: true when the box grew. Test mode: true when the point
    // lies on the box's edge. Points without a position are ignored.
    bool UpdateGeoBox(double lon, double lat, int mode);
    bool UpdateGeoBox(const kivGeoPoint_C& p, const kivGeoPoint_C& q, int mode);
    bool UpdatePixelBox(int x, int y, int mode);
    bool UpdatePixelBox(const kivPoint_C& p, const kivPoint_C& q, int mode);
    bool UpdateBoxes(const kivPoint_C& pix, const kivGeoPoint_C& geo, int mode);
    // A waypoint's pixel and geographic position.
    bool UpdateBoxes(const kivWayPoint_C* wp, int mode);
    // Both boxes of a child node (extend), or whether the child's box touches
    // this node's edge (test).
    bool UpdateBoxes(const kivGeoNode_C* child, int mode);

    // This node's box and every ancestor's become not valid.
    void InvalidateUp();
    void InvalidateAncestors();

    // Children of a container.
    bool AddChild(kivGeoNode_C* child, kivGeoNode_C* after);
    bool RemoveChild(kivGeoNode_C* child);
    kivGeoNode_C* GetParent() const { return m_pParent; }
    kivGeoNode_C* GetPrevSibling() const { return m_pPrev; }
    kivGeoNode_C* GetNextSibling() const { return m_pNext; }
    kivGeoNode_C* GetFirstChild() const { return m_pFirstChild; }
    kivGeoNode_C* GetLastChild() const { return m_pLastChild; }
    int GetChildCount() const { return m_nChildren; }
    void SetPrevSibling(kivGeoNode_C* prev) { m_pPrev = prev; }

    // Sum of the great-circle distances between consecutive waypoints (a
    // container: of its children), recomputed when not valid.
    double GetLength();
    void SetLength(double length, bool valid);
    void SetLengthValid(bool valid) { m_bLenValid = valid ? 1 : 0; }

    // Waypoints of a segment. The line's chain is relinked before a
    // waypoint is appended and after one is removed.
    void AppendWP(kivWayPoint_C* wp, kivWayPoint_C* pred);
    void RemoveWP(kivWayPoint_C* wp);
    void ReplaceLastWP(kivWayPoint_C* newLast);
    // Moves the second half of a segment into the empty segment given; both
    // keep the split waypoint.
    bool SplitSegment(kivGeoNode_C* node);
    // Container operations: the child takes over its next (previous)
    // sibling's waypoints; returns the emptied sibling for the pool, or null.
    kivGeoNode_C* MergeNext(kivGeoNode_C* child);
    kivGeoNode_C* MergePrev(kivGeoNode_C* child);

    // Waypoints from first to last; with a level 0..17 only those whose level
    // is not -1 and not above it. Returns the number appended.
    int GetWPList(utList_C<kivWayPoint_C>& list, int level) const;
    // The waypoint before wp between first and last, or null.
    kivWayPoint_C* GetPrevInSegment(const kivWayPoint_C* wp) const;
    void SetLastWP(kivWayPoint_C* wp, bool count);
    void SetWPCount(int n) { m_nWP = n; }
    int GetWPCount() const { return m_nWP; }
    kivWayPoint_C* GetFirstWP() const { return m_pFirstWP; }
    kivWayPoint_C* GetLastWP() const { return m_pLastWP; }

    // Fields, in order.
    kivGeoNode_C* m_pParent;
    kivGeoNode_C* m_pPrev;
    kivGeoNode_C* m_pNext;
    kivGeoNode_C* m_pFirstChild;
    kivGeoNode_C* m_pLastChild;
    uint8_t m_bBoxValid;
    uint8_t m_bLenValid;
    uint8_t m_bContainer;
    uint8_t m_bSegment;
    int32_t m_nPixMinX, m_nPixMinY, m_nPixMaxX, m_nPixMaxY; // -1: not set
    double m_dGeoMinX, m_dGeoMinY, m_dGeoMaxX, m_dGeoMaxY;  // -5000: not set
    double m_dLength;                                       // km
    int32_t m_nWP;
    int32_t m_nChildren;
    kivWayPoint_C* m_pFirstWP;
    kivWayPoint_C* m_pLastWP;
};
