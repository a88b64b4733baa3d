// CExtImageEditWnd: the pixel editor window. It shows the picture of its
// model (history, tools, selection) enlarged by an integer zoom in a scroll
// window, with a pixel grid, the selection frame and its handles, and a
// cursor per tool; mouse and keys become model edits in picture pixels.
#pragma once

#include "ExtScrollBar.h"
#include "ExtScrollWnd.h"
#include "ImageEditModel.h"
#include "ImageSurface.h"

#define __EXT_IMAGEEDITWND_CLASS_NAME _T("Calvadi-ImageEditWindow")

class CExtImageEditWnd : public CExtScrollWnd, public CImageEditModel
{
    DECLARE_DYNCREATE(CExtImageEditWnd)
public:
    typedef CImageEditRecord IMAGEEDITDATA;
    typedef CImageSurfaceDC CSurfaceDC;
    CExtImageEditWnd();
    ~CExtImageEditWnd() override;
    static bool RegisterWndClass();

    virtual bool CreateScrollBarControls();
    DWORD GetEditStyle() const { return EditStyle; }
    virtual DWORD ModifyEditStyle(DWORD remove, DWORD add, bool redraw);
    UINT GetZoom() const { return m_zoom; }
    virtual void SetZoom(UINT zoom, bool redraw);
    virtual void PaintGrid(CDC& dc);
    // The theme's inherited background (its client-area painter with the
    // option IEO_CLIENT_BACKGROUND), else colour 1000 over the clip box;
    // clientOrigin is the viewport origin of unscrolled client coordinates.
    void PaintBackground(CDC& dc, CPoint clientOrigin);
    virtual void PaintTransparentBackground(CDC& dc) { (void)dc; }
    virtual void PaintSelectionFrame(CDC& dc, const RECT& pixelRect);
    virtual void PaintTrackingBand();
    virtual bool OnMouseButton(bool pressed, UINT keyFlags, int x, int y);
    virtual bool OnMouseDrag(UINT keyFlags, int x, int y);
    // The cursor for the point under the mouse; true when one was set.
    bool UpdateCursor() override;
    virtual int HitTestHandles(CPoint client, const RECT& pixelRect, LPCTSTR* cursorOut) const;
    // `rect` in client coordinates, right and bottom one past the last pixel.
    virtual void CalcHandleRects(const RECT& rect, CRect handles[8]) const;
    virtual CSize GetHandleSize() const { return CSize(IE_HANDLE_SIZE, IE_HANDLE_SIZE); }
    CImageEditMapping GetMapping() const;
    // Client and picture coordinates at the zoom, with margin, centring and
    // scrolling; sizes only scale.
    virtual void ClientSizeToPixels(LONG& cx, LONG& cy) const;
    virtual void ClientRectToPixels(RECT& rect, bool clamp) const;
    virtual CPoint ClientToPixel(CPoint client, bool clamp) const { return GetMapping().ClientToPixel(client, clamp); }
    virtual void PixelSizeToClient(LONG& cx, LONG& cy) const;
    virtual void PixelRectToClient(RECT& rect, bool clamp) const;
    virtual CPoint PixelToClient(CPoint pixel, bool clamp) const { return GetMapping().PixelToClient(pixel, clamp); }
    // The 8 x 8 pattern (0 band, 1 whole picture, 2 selection and grid).
    static HBRUSH CreatePatternBrush(int kind);

    // Model overrides: the window ends drags with a cancel mode and repaints.
    int SetTool(int tool) override;
    int StepHistory(int steps) override;
    bool CopyToClipboard(bool selectionOnly) { return CImageEditModel::CopyToClipboard(m_hWnd, selectionOnly); }
    bool CutToClipboard(bool selectionOnly) { return CImageEditModel::CutToClipboard(m_hWnd, selectionOnly); }
    bool PasteFromClipboard();

    // The picture operations with a redraw switch: false leaves the window
    // unpainted until the caller refreshes it (a dialog setting up several
    // windows with their redraw off).
    using CImageEditModel::ClearImage;
    using CImageEditModel::DeleteSelection;
    using CImageEditModel::ResizeImage;
    using CImageEditModel::SetImageBitmap;
    using CImageEditModel::SetSelection;
    void SetSelection(const RECT* rect, bool redraw);
    bool DeleteSelection(bool selectionOnly, bool redraw, bool* deleted);
    void SetImageBitmap(HBITMAP bitmap, bool redraw);
    void ClearImage(bool redraw);
    bool ResizeImage(int cx, int cy, HBRUSH brush, bool redraw);
    // A bitmap resource found by the resource manager becomes the picture;
    // false when none loads.
    bool LoadImageResource(LPCTSTR resource, bool redraw);
    bool LoadImageResource(UINT id, bool redraw) { return LoadImageResource(MAKEINTRESOURCE(id), redraw); }
    bool CutToClipboard(bool selectionOnly, bool redraw);
    virtual bool PasteFromClipboard(bool redraw);

    // CExtScrollWnd
    CScrollBar* GetScrollBarCtrl(int nBar) const override;
    CSize GetTotalSize() const override;
    CSize GetPageSize(int direction) const override;
    CSize GetLineSize(int direction) const override;
    bool HandleMouseWheel(UINT flags, short delta, LONG x, LONG y) override;
    void PaintContent(CDC& dc) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void CaptureMouse(bool capture) override;
    void FocusOnClick() override;
    void StartAirbrushTimer() override;
    void StopAirbrushTimer() override;
    void RefreshAll() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PreSubclassWindow() override;
    void PostNcDestroy() override;
    CSize VisibleSize() const;
    void EndZoomBand();
    // The zoom tool's right-button press zooms out by one step.
    bool ZoomOutOnPress(CPoint pixel, int handle, UINT keyFlags);
    bool DragBand(CPoint pixel, UINT keyFlags);

    afx_msg void OnCancelMode();
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

    UINT m_zoom;
    bool m_styleFromWindow;
    bool m_bHoldRefresh = false; // set while an operation runs without redraw
    CExtScrollBar m_wndScrollBarH;
    CExtScrollBar m_wndScrollBarV;
};
