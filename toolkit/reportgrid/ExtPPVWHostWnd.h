// CExtPPVW_HostWnd: the preview view. Shows the cached pages of a printable
// as paper sheets (one to eight per screen, fit width/height/page or one of
// 15 zoom steps), pages through them, and carries the preview's commands.
// The geometry is ExtPPVW::PositionPage; this class adds the window.
#pragma once

#include "ExtPPVWLayout.h"

#include <zvwin_print.h>
#include <zvwin_view.h>

class CExtPPVW_Printable;
class CExtPPVW_ToolBar;

class CExtPPVW_HostWnd : public CScrollView
{
    DECLARE_DYNCREATE(CExtPPVW_HostWnd)
public:
    enum
    {
        ID_PREV_PAGE = 30549,
        ID_PAGE_NUMBER = 30550,
        ID_NEXT_PAGE = 30551,
        ID_PAGE_MODE_LABEL = 30552,
        ID_PAGE_MODE_FIRST = 30553, // One Page .. Eight Pages (4x2): 30553..30559
        ID_VIEW_MODE_LABEL = 30560,
        ID_FIT_WIDTH = 30561,
        ID_FIT_HEIGHT = 30562,
        ID_FIT_PAGE = 30563,
        ID_MAGNIFY = 30564,
        ID_ZOOM_LABEL = 30565,
        ID_ZOOM_IN = 30566,
        ID_ZOOM_OUT = 30567,
        ID_PAGE_MARGINS = 30568,
        ID_OPTIONS = 30569,
        ID_PRINT = 30570,
        ID_CLOSE = 30571,
        ID_ZOOM_SLIDER = 30572,
        IDC_ZOOM_IN = 30283,
        IDC_WRAP = 30284,
        VF_CLIENT_BACKGROUND = 0x01,
        VF_ZOOM_SLIDER = 0x02,
    };
    struct PageRecord
    {
        CRect rect;
        CSize unscaled;
        CSize scale; // cx 0: not positioned yet
        CSize fitting;
    };

    CExtPPVW_HostWnd();
    ~CExtPPVW_HostWnd() override;

    // Takes the printable, creates the record and renders the pages; false
    // when the rendering fails.
    virtual bool SetPrintView(CExtPPVW_Printable* pPrintable);
    virtual void SetViewMode(int nPageMode, int nViewMode, int nZoom);
    virtual void SetCurrentPage(int nPage, bool bResetPositions);
    virtual CSize CalcScaleRatio(int cxScreen, int cyScreen, int cxPage, int cyPage);
    virtual void PositionPage(int nIndex);
    virtual void OnDisplayPageNumber(int nPage, int nPosition);
    virtual void ReleasePrintResources();
    virtual bool ReinitializePreview();
    virtual void UpdateScrollBarState();
    // Stores the current page into the record and lets the printable close.
    void ClosePreview();

    void OnDraw(CDC* pDC) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = NULL) override;
    BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;
    CScrollBar* GetScrollBarCtrl(int nBar) const override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CPrintInfo* GetPrintInfo() const { return m_pPreviewInfo; }
    CExtPPVW_Printable* GetPrintable() const { return m_pPrintable; }
    int GetPageMode() const { return m_nPageMode; }
    int GetViewMode() const { return m_nViewMode; }
    int GetZoom() const { return m_nZoom; }
    int GetCurrentPage() const { return m_nCurrentPage; }
    int GetPagesShown() const { return m_nPages; }
    const PageRecord& GetPageRecord(int nIndex) const { return m_pageInfo[nIndex]; }
    // Whether a command of the view is enabled, and checked; false for
    // commands the view does not own.
    bool QueryCommandState(UINT nID, bool& bEnabled, bool& bChecked) const;
    // Sets the page label text; empty until a tool bar exists.
    const CString& GetPageLabel() const { return m_strPageLabel; }

    CPrintPreviewState* m_pPreviewState; // owned
    CExtPPVW_ToolBar* m_pToolBar;
    DWORD m_dwViewFlags;

protected:
    ExtPPVW::PreviewGeometry Geometry() const;
    void ExecuteCommand(UINT nID);
    void DrawSheet(CDC& dc, const CRect& rect);
    // Index of the page under the client point, -1 when none.
    int HitTestPage(CPoint point) const;
    void PaintClient(CDC& dc);
    void ScrollPages(UINT nSBCode, UINT nPos);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override;

    CExtPPVW_Printable* m_pPrintable;
    CDC m_dcPrint;
    CPreviewDC* m_pPreviewDC;
    int m_nPageMode;
    int m_nViewMode;
    int m_nZoom;
    CPrintInfo* m_pPreviewInfo; // owned
    int m_nPagesPerScreen;
    int m_nMaxPages;
    int m_nPages;
    int m_nCurrentPage;
    int m_nColumns;
    int m_nRows;
    int m_nGap;
    HCURSOR m_hZoomCursor;
    HCURSOR m_hWrapCursor;
    CSize m_sizePrinterPPI;
    PageRecord m_pageInfo[8];
    CString m_strPageLabel;
};
