// The modal drag of a report column out of the group area (a chip) or out of
// the column chooser (a row): the drag image that follows the mouse, the drop
// marker, the cursor, and the target under the mouse (an edge of a header
// cell, a grouping level of the group area, or nothing). The source window
// carries out the drop by the state shown when the loop ends; the order
// arithmetic of a drop into the group area is shared here too.
#pragma once

#include "ExtReportGridWnd.h"
#include "navigation/ExtContentExpandWnd.h"

class CExtReportGridGroupAreaWnd;

class CExtReportGridColumnDrag
{
public:
    enum Target
    {
        kNoTarget,
        kHeaderTarget,
        kAreaTarget
    };
    enum Result
    {
        kCancelled, // a key, a gone window, or an ending message before the drag began
        kClick,     // the left button came up before the mouse moved the drag threshold
        kDropped
    };

    // pArea is the group area when it is a drop target, else null.
    CExtReportGridColumnDrag(CExtReportGridWnd& grid, CWnd& source, CExtReportGridColumn& column,
                             CExtReportGridGroupAreaWnd* pArea);
    ~CExtReportGridColumnDrag();

    // Runs the loop on a press at ptPress (source client coordinates). The
    // image appears over rcImage (source client coordinates) when the drag
    // begins and moves with the mouse. Capture is released on every exit.
    Result Run(CPoint ptPress, const CRect& rcImage);
    // Image and marker gone, capture released; the destructor does it too.
    void Finish();

    // The image of the drag that runs from hOwner, painted on request of its
    // content-expand window; false when no such drag runs.
    static bool PaintImage(HWND hOwner, WPARAM paintRecord);

    // The column inserted as grouping level nIndex of the order (moved there
    // when present, keeping its direction; an earlier grouping entry lowers
    // the index). False when nothing would change.
    static bool InsertGroupLevel(CExtReportGridSortOrder& order, CExtReportGridColumn* pColumn, INT nIndex);
    // The index a header-cell drop activates the column at.
    static INT HeaderDropIndex(const CExtGridHitTestInfo& hit);

    // Before the threshold is passed the drag waits (chips); rows drag at once.
    bool m_bWaitThreshold;
    // A grouping level whose own position and the next show no marker, or -1.
    INT m_nOwnLevel;
    // The cursor shown over no target.
    HCURSOR m_hCursorOutside;

    Target m_target;
    CExtGridHitTestInfo m_htHeader;
    INT m_nAreaIndex;
    CPoint m_ptLast;

private:
    void Track(CPoint pt);
    bool TrackHeader(CPoint pt);
    void TrackArea(CPoint pt);
    void MoveImage(CPoint pt);
    bool BeginImage();

    CExtReportGridWnd& m_grid;
    CWnd& m_source;
    CExtReportGridColumn& m_column;
    CExtReportGridGroupAreaWnd* m_pArea;
    HWND m_hSource, m_hGrid, m_hArea;
    bool m_bDragging;
    CPoint m_ptPress;
    CRect m_rcImage;
    CExtContentExpandWnd m_image, m_marker;
};
