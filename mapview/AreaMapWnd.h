// AreaMapWnd_V: the map canvas. Draws store objects over a plain background
// in the geometry of the shared CMapScale, pans with the mouse and the arrow
// keys, zooms by command, double click and zoom box, selects by click and
// area box, drags objects and runs the waypoint rubber band. What is drawn,
// hit and edited is decided by the derived view (CMainAreaMapWnd).
#pragma once

#include <afxwin.h>
#include <zvwin_view.h>

#include "WayPointBand.h"
#include "kivGeo.h"

class CMapScale;
class CExtBitmap;
class kivLine_C;
class kivMap_C;
class kivObj_C;

// The toolkit's border template: the view draws its own one-pixel border.
template <class T> class CExtWRB : public T
{
};

enum : UINT
{
    ID_MAP_ZOOM_IN = 144,
    ID_MAP_ZOOM_OUT = 151,
    ID_MAP_AREA_SELECT = 336,
    kMapBandSkin = 2003,
};

class AreaMapWnd_V : public CExtWRB<CView>
{
    DECLARE_DYNAMIC(AreaMapWnd_V)

public:
    enum Mode
    {
        eIdle = 0,
        ePan = 1,
        eZoomBox = 2,
        eClick = 3,
        eLineDraw = 4,
        eBandDrag = 5,
        eHover = 6,
        eObjectDrag = 7,
        eAreaSelect = 8
    };

    AreaMapWnd_V();
    ~AreaMapWnd_V() override;

    // Slots in order after the platform view's own.
    virtual void ResetView();
    virtual void DrawObject(CDC* dc, kivObj_C* obj, bool withLabel, bool selected) = 0;
    virtual bool ShowsMidpoints() = 0;
    virtual void UpdateZoomButtons() = 0;
    virtual void ZoomIn();
    virtual void CreateToolButtons() {}
    virtual int SelectInRect(const CRect& rect) = 0;
    virtual bool Unused8() = 0;
    virtual void Unused9(int) = 0;
    virtual void CancelTransient() = 0;
    virtual void AfterBandMove() = 0;
    virtual void DeleteSelection() = 0;
    virtual void InvalidateView();
    virtual void HoverAt(int x, int y) = 0;
    virtual kivObj_C* ObjectAt(int x, int y) = 0;
    virtual void HighlightObject(kivObj_C* obj, CPoint offset) = 0;
    virtual void BandMoveTo(int x, int y) = 0;
    virtual bool SelectAt(CPoint pt, bool ctrl, bool shift, bool click, bool allowInsert) = 0;
    virtual bool OnBeforePan(CPoint offset) = 0;
    virtual void DrawObjects(CDC* dc, const CRect& rect) = 0;
    virtual void DrawBandLine(CDC* dc, const CRect& rect) = 0;
    virtual void OnViewChanged() = 0;
    virtual bool UsesGlobalMap() = 0;
    virtual void DrawBackground(CDC* dc, const CRect& rect) = 0;
    virtual bool OnClickAt(CPoint) { return false; }
    virtual bool MoveSelectionTo(CPoint pt) = 0;
    virtual bool MoveBandPointTo(const CPoint* pt) = 0;
    virtual void BeforeZoomOut() {}
    virtual bool OnEnterKey() { return false; }
    virtual void CreateInnerToolBar() {}

    kivMap_C* GetMap() const { return m_pMap; }
    CMapScale& GetScale() const { return *m_pScale; }
    int GetMode() const { return m_nMode; }
    bool HasBackground() const { return m_bgBitmap != NULL; }

    // Conversions between client pixels and longitude/latitude.
    kivGeoPoint_C PixelToGeoPoint(const CPoint& pt) const;
    kivPoint_C GeoToPixelPoint(const kivGeoPoint_C& geo) const;
    kivGeoRect_C PixelRectToGeoRect(const CRect& rect) const;
    void GeoRectToPixelQuad(const kivGeoRect_C& box, CPoint quad[4]) const;

    void ZoomOut();
    void ToggleAreaSelection();
    void ToggleZoomBox();
    void PanBy(CPoint offset);
    // A tenth of the window's width or height; the arrow keys use them.
    void PanDown();
    void PanLeft();
    void PanRight();
    void PanUp();
    void ZoomToRect(const CRect& rect);
    void UpdateViewRect(const CRect* fallback = nullptr);
    void SetMap(kivLine_C* line);
    bool ZoomToMapBox(kivLine_C* line);
    bool ZoomToMap();
    bool CreateBackground();
    void CentreOn(CPoint pt);
    bool LoadBackgroundImage(const wchar_t* path, bool force);
    void DrawBackgroundThumbnail(CDC* dc);
    bool GetBackgroundGeoRect(kivGeoRect_C& box) const;

    // The canvas into the DC: background colour, objects, band line, then
    // the selection box skin over the band rectangle. Without a rectangle,
    // the window's update rectangle, else the client area.
    void Paint(CDC* dc, const CRect* area = nullptr);

    // The inner tool bar: every visible button without style bit 0x80000
    // sits 5 pixels further right. No view creates it.
    class CInnerToolControlBar;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDraw(CDC* dc) override;
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;

    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnLButtonDown(UINT flags, CPoint pt);
    afx_msg void OnLButtonUp(UINT flags, CPoint pt);
    afx_msg void OnMouseMove(UINT flags, CPoint pt);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint pt);
    afx_msg void OnRButtonDblClk(UINT flags, CPoint pt);
    afx_msg void OnZoomIn();
    afx_msg void OnZoomOut();
    afx_msg void OnAreaSelection();
    DECLARE_MESSAGE_MAP()

    void ApplyPanOffset();
    void PaintBorder();
    void DropBackground();
    CDC* GetXorDC();
    void SetCentreLevel(const kivGeoPoint_C& centre, int level);
    void AddSnappedBandPoint(CPoint pt);
    int ToolBarHeight() const { return m_rcInnerBar.Height(); }

    kivMap_C* m_pMap;
    CMapScale* m_pScale;
    CRect m_rcView;
    CRect m_rcInnerBar;
    CInnerToolControlBar* m_pInnerBar; // made by a view's CreateInnerToolBar; deleted here
    HBITMAP m_bgBitmap;                // 32-bit background picture; a map is loaded while it exists
    CSize m_bgSize;
    CRect m_rcBand;
    CExtBitmap* m_pBandSkin;
    CDC* m_pXorDC;
    CWayPointBand m_band;
    int m_nMode;
    bool m_bZoomBox;
    bool m_bAreaSelect;
    bool m_bLineDraw;
    bool m_bDragStarted;
    bool m_bPanning;
    bool m_bBandDrag;
    bool m_bBandDrawn;
    bool m_bScaleChanged;
    bool m_bSizeChanged;
    bool m_bHalfTone;
    bool m_bInnerBar;
    bool m_bPendingClick;
    CPoint m_ptPress;
    CPoint m_ptLast;
    CPoint m_ptPan;
    kivWayPoint_C* m_pPendingWP;
    CPoint m_ptMidpoint;
};

#include "toolbars/ExtToolControlBar.h"

class AreaMapWnd_V::CInnerToolControlBar : public CExtToolControlBar
{
public:
    // After the base layout, visible buttons without style bit 0x80000 sit
    // 5 pixels further right.
    void RecalcButtonPositions() override;
};
