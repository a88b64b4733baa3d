// CSplitterWnd: a static splitter. Rows and columns of panes (any
// dynamically creatable window class), separated by bars; each row and
// column has an ideal and a minimum size, and a pane narrower than its
// minimum is hidden. Painting goes through the virtual OnDrawSplitter for
// every part and DrawAllSplitBars for the whole, so a derived class themes
// them. A bar is dragged with the mouse: a tracker drawn through the
// virtual OnInvertTracker follows it, the release applies the new size and
// Escape cancels. With WS_HSCROLL / WS_VSCROLL in the creation style each
// column (row) gets a scroll bar shared by its panes, made through the
// virtual CreateScrollBarCtrl.
#pragma once

#include "zvwin_wnd.h"

class CSplitterWnd : public CWnd
{
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    enum ESplitType
    {
        splitBox = 0,
        splitBar = 1,
        splitIntersection = 2,
        splitBorder = 3,
    };

    CSplitterWnd();
    ~CSplitterWnd() override;

    virtual BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                              UINT nID = AFX_IDW_PANE_FIRST);
    // A pane of a dynamically creatable CWnd class, made a child with the
    // pane's id; false when the class cannot be made or the window fails.
    virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }
    CWnd* GetPane(int row, int col) const;
    void SetColumnInfo(int col, int cxIdeal, int cxMin);
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    virtual void RecalcLayout();

    // Rectangle of a pane in the splitter's client coordinates (empty when
    // it is hidden).
    CRect GetPaneRect(int row, int col) const;

    virtual void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect);
    virtual void DrawAllSplitBars(CDC* pDC, int cxInside, int cyInside);
    // Inverts the tracker rectangle (splitter client coordinates).
    virtual void OnInvertTracker(const CRect& rect);
    // A scroll bar child of the splitter with the given style and id.
    virtual BOOL CreateScrollBarCtrl(DWORD dwStyle, UINT nID);

    // 0 nowhere; 101 + c the bar after column c; 201 + r the bar after row r.
    int HitTest(CPoint pt) const;
    bool IsTracking() const { return m_bTracking; }
    // The shared scroll bar of a column (horizontal) or row (vertical).
    CWnd* GetScrollBarCtrl(int index, bool horizontal) const;

protected:
    struct CRowColInfo
    {
        int nMinSize;
        int nIdealSize;
        int nCurSize;
    };

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void GetInsideRect(CRect& rect) const;
    void LayoutScrollBars(CRect& inside) const;
    void OnPaintSplitter();
    // The shared scroll messages: every pane of the bar's column (row)
    // scrolls from the same start position.
    virtual void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    virtual void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void StartTracking(int hit, CPoint pt);
    void StopTracking(BOOL bAccept);
    CRect GetBarRect(int hit) const;
    void TrackTo(CPoint pt);

    bool m_bTracking;
    int m_nTrackHit;
    CRect m_rectTracker;
    CPoint m_ptTrackOffset;
    bool m_bHasHScroll, m_bHasVScroll;

    int m_nRows, m_nCols;
    // Bar metrics a derived class may change before the first layout.
    int m_cxSplitter, m_cySplitter;       // drawn bar width and height
    int m_cxSplitterGap, m_cySplitterGap; // space between panes
    int m_cxBorder, m_cyBorder;           // outer border
    CRowColInfo* m_pColInfo;
    CRowColInfo* m_pRowInfo;
};
