// CView without a document: a child window that paints through OnDraw, and
// CScrollView, which scrolls that drawing with either its own scroll bars or
// the controls a derived view names in GetScrollBarCtrl.
#pragma once

#include <afxwin.h>

struct CPrintInfo;

class CView : public CWnd
{
    DECLARE_DYNAMIC(CView)

public:
    CView();
    virtual ~CView();

    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnInitialUpdate() {}
    // Called before OnDraw on screen and for every printed page.
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = NULL);
    // NULL until a document adds the view (CDocument::AddView).
    CDocument* GetDocument() const { return m_pDocument; }

protected:
    friend class CDocument;
    CDocument* m_pDocument;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // A view owned by no one deletes itself with its window.
    void PostNcDestroy() override;
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};

// Sizes are in logical units of the mapping mode; positions are kept in
// device pixels, as the scroll bars hold them.
class CScrollView : public CView
{
    DECLARE_DYNAMIC(CScrollView)

public:
    // Marks "use the default": a tenth (line) or the client size (page).
    static const SIZE sizeDefault;

    CScrollView();

    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                        const SIZE& sizeLine = sizeDefault);
    CPoint GetScrollPosition() const;
    void ScrollToPosition(POINT pt);
    CSize GetTotalSize() const { return m_totalLog; }
    CSize GetPageSize() const { return m_pageDev; }
    CSize GetLineSize() const { return m_lineDev; }
    // Centres a drawing smaller than the client area.
    void SetCenter(BOOL bCenter) { m_bCenter = bCenter; }

    // NULL: the window's own scroll bar.
    virtual CScrollBar* GetScrollBarCtrl(int nBar) const;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = NULL) override;
    virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE);
    virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);

protected:
    int m_nMapMode;
    CSize m_totalLog;
    CSize m_totalDev;
    CSize m_pageDev;
    CSize m_lineDev;
    BOOL m_bCenter;
    BOOL m_bInsideUpdate;

    int GetBarPos(int nBar) const;
    void SetBarPos(int nBar, int nPos);
    int GetBarLimit(int nBar) const;
    void UpdateBars();

    afx_msg void OnSize(UINT nType, int cx, int cy);
    // Makes the view its frame's active view.
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()
};
