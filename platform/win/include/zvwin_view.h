// CView without a document: a child window that paints through OnDraw and
// prints the same drawing through the print commands, and CScrollView, which scrolls that drawing with either its own scroll bars or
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

    // Printing: OnPreparePrinting gets the printer DC into the record (FALSE
    // stops the job); OnBeginPrinting, then for each page OnPrepareDC and
    // OnPrint (OnDraw by default), then OnEndPrinting. A job whose last page
    // is not known prints one page.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    // The default printer for a direct job, else the print dialog; FALSE when
    // no printer DC comes of it.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);

protected:
    friend class CDocument;
    CDocument* m_pDocument;

    // The print commands for a view's message map: ID_FILE_PRINT asks for
    // the printer, ID_FILE_PRINT_DIRECT takes the default one.
    afx_msg void OnFilePrint();
    // ID_FILE_PRINT_PREVIEW: prepares like a direct job (m_bPreview set) and
    // shows the pages in a CPrintPreviewWnd; nothing without a printer DC.
    afx_msg void OnFilePrintPreview();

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
