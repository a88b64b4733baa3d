// CExtReportGridGroupAreaWnd: the "group by" strip at the top of a report
// grid. One chip per grouping column in a descending staircase joined by
// connector lines, or a hint when nothing is grouped. Chips are dragged to
// reorder the levels, onto the header to ungroup and show the column, or
// elsewhere to ungroup and hide it; a click reverses the level's direction
// and a right click opens the grid's menu for that column. The grid owns
// the window; the object deletes itself when the window goes.
#pragma once

#include "ExtReportGridWnd.h"

#include <vector>

class CExtReportGridColumnDrag;

class CExtReportGridGroupAreaWnd : public CWnd
{
    DECLARE_DYNAMIC(CExtReportGridGroupAreaWnd)
public:
    explicit CExtReportGridGroupAreaWnd(CExtReportGridWnd* pGrid);
    ~CExtReportGridGroupAreaWnd() override;

    // Created hidden as the grid's child (control id 7001).
    virtual bool OnCreateAreaWindow() { return true; }
    bool CreateArea();

    virtual INT GetMinHeight() const { return m_nMinHeight; }
    virtual void SetMinHeight(INT n) { m_nMinHeight = n < 1 ? 1 : n; }
    virtual INT GetMaxChipWidth() const { return m_nMaxChipWidth; }
    virtual void SetMaxChipWidth(INT n) { m_nMaxChipWidth = n < 1 ? 1 : n; }
    virtual void GetMargins(INT& l, INT& t, INT& r, INT& b) const;
    virtual void SetMargins(INT l, INT t, INT r, INT b);
    // The owner grid's sort order; its first G entries are the chips. Null without a grid.
    virtual CExtReportGridSortOrder* GetGroupOrder();
    virtual void CalcIdealSize(CSize& size);
    virtual void CalcChipSize(CSize& size, CExtReportGridColumn* pColumn);
    virtual void GetChipSpacing(INT& dx, INT& dy) const;
    virtual void GetConnectorPen(CPen& pen, INT& nInset, INT& nDrop);
    // Client point; the chip index or -1, with its rectangle.
    virtual INT HitTestChip(CPoint pt, CRect* pRect = NULL);
    // Client point; where a dropped column would become a grouping level, or -1. Only x decides.
    virtual INT GetDropIndex(CPoint pt);
    // The vertical marker line of insertion index k (0..G): its top and height.
    virtual bool GetDropMarker(INT k, CPoint& pt, INT& nHeight);
    virtual void PaintArea(CDC& dc);

    // The chip column of this process being dragged, or null.
    static CExtReportGridColumn* GetDraggedChipColumn();

protected:
    // The chip rectangles in client coordinates, in grouping order.
    void ChipRects(std::vector<CRect>& rects);
    // The chip rectangles, when the visible area holds the client point.
    bool ChipRectsAt(CPoint pt, std::vector<CRect>& rects);
    // The modal chip drag, from a left press on chip nChip.
    void TrackChip(INT nChip, CPoint ptPress);
    // A click on a chip: that level's direction flips.
    void ReverseLevel(CExtReportGridColumn* pColumn);
    // After a drag: what the drop at the state shown means for the order.
    void DropChip(CExtReportGridColumn* pColumn, const CExtReportGridColumnDrag& drag);
    void PaintToDC(CDC& dc);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PreSubclassWindow() override;
    void PostNcDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CExtReportGridWnd* m_pGrid;
    CExtReportGridColumn* m_pDraggedColumn;
    BYTE m_nCreating;
    INT m_nMinHeight;
    INT m_nMaxChipWidth;
    INT m_nMargins[4];
};
