// Device contexts. CDC keeps one output handle and one attribute handle;
// both are the same except for print preview style uses.
#pragma once

#include "zvwin_gdi.h"

// Wraps a GDI device context handle and forwards drawing, selection, mapping, clipping, text and
// print calls to it. Drawing goes to m_hDC, while measuring, coordinate conversion and many state
// queries read m_hAttribDC, so the two must agree on font and mapping for layout to match output.
// A handle comes in through Attach, which the Create functions call, or through the separate
// output and attribute setters. Typed SelectObject overloads funnel into SelectGdiObject, and
// convenience overloads forward to a virtual one where there is one, so an override covers both.
// The derived classes tie the context's lifetime to a window and keep the window handle next to
// it.
class CDC : public CObject
{
    // Dynamic creation needs a constructor without arguments, which CDC has; the window-bound
    // classes below take a CWnd and so use DECLARE_DYNAMIC instead.
    DECLARE_DYNCREATE(CDC)
public:
    HDC m_hDC;
    HDC m_hAttribDC;
    // The constructor sets this to FALSE, and StartDoc below does not change it, so IsPrinting
    // does not by itself tell whether a document is open.
    BOOL m_bPrinting;

    CDC() : m_hDC(NULL), m_hAttribDC(NULL), m_bPrinting(FALSE) {}
    virtual ~CDC();

    // Lets a CDC be passed straight to GDI functions. The test on this makes a null CDC reference
    // convert to a NULL handle instead of reading m_hDC.
    operator HDC() const { return AfxIsNullObject(this) ? NULL : m_hDC; }
    // Callable through a NULL CDC pointer, which the blit functions and CreateCompatibleDC below
    // use to turn a missing CDC into a NULL HDC.
    HDC GetSafeHdc() const { return AfxIsNullObject(this) ? NULL : m_hDC; }
    CWnd* GetWindow() const;

    static CDC* PASCAL FromHandle(HDC hDC);
    // The process's 50% checker brush, for drag trackers drawn with PATINVERT.
    static CBrush* PASCAL GetHalftoneBrush();
    static void PASCAL DeleteTempMap();
    BOOL Attach(HDC hDC);
    virtual HDC Detach();
    // Replaces only the attribute handle and does not free the previous one, so whoever owns that
    // handle must still keep track of it.
    virtual void SetAttribDC(HDC hDC) { m_hAttribDC = hDC; }
    virtual void SetOutputDC(HDC hDC) { m_hDC = hDC; }
    // Clears the field without deleting the handle. Until another is set, calls such as
    // GetTextExtent or DPtoLP pass NULL to GDI and fail.
    virtual void ReleaseAttribDC() { m_hAttribDC = NULL; }
    virtual void ReleaseOutputDC() { m_hDC = NULL; }
    BOOL IsPrinting() const { return m_bPrinting; }

    BOOL CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData)
    {
        // A failed creation yields NULL, which goes to Attach unchecked here; the caller learns of
        // it only from the returned BOOL.
        return Attach(::CreateDC(lpszDriverName, lpszDeviceName, lpszOutput, (const DEVMODE*)lpInitData));
    }
    // An information context answers queries such as GetDeviceCaps more cheaply than a full
    // context but cannot be drawn on.
    BOOL CreateIC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData)
    {
        return Attach(::CreateIC(lpszDriverName, lpszDeviceName, lpszOutput, (const DEVMODE*)lpInitData));
    }
    // A NULL pDC gives a memory context compatible with the screen. A new memory context holds a 1
    // by 1 monochrome bitmap, so select a bitmap of the needed size before drawing.
    BOOL CreateCompatibleDC(CDC* pDC) { return Attach(::CreateCompatibleDC(pDC->GetSafeHdc())); }
    BOOL DeleteDC();

    // Returns an identifier for RestoreDC, or 0 on failure. Only the output handle's state is
    // saved, so a separate attribute handle keeps its own settings.
    int SaveDC() { return ::SaveDC(m_hDC); }
    // A positive value names a SaveDC result and a negative one counts back from the top: -1
    // restores the latest save. States saved after the restored one are discarded.
    virtual BOOL RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }
    int GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hAttribDC, nIndex); }
    CPoint GetBrushOrg() const
    {
        // Zeroed first so that a failed query returns (0, 0) rather than uninitialised values; the
        // other point and size getters do the same.
        POINT p = {0, 0};
        ::GetBrushOrgEx(m_hDC, &p);
        return p;
    }
    // Returns the previous origin so the caller can put it back. The origin is in device units and
    // decides where pattern brushes start, so adjoining areas need the same one for their patterns
    // to line up.
    CPoint SetBrushOrg(int x, int y)
    {
        POINT p = {0, 0};
        ::SetBrushOrgEx(m_hDC, x, y, &p);
        return p;
    }
    CPoint SetBrushOrg(POINT pt) { return SetBrushOrg(pt.x, pt.y); }

    // Selection returns temporary wrappers of the previous objects.
    CPen* SelectObject(CPen* pPen) { return (CPen*)SelectGdiObject(pPen->GetSafeHandle()); }
    // The cast holds because GDI hands back the previous object of the same kind as the one
    // selected. Select that object back before deleting the new brush, since an object should not
    // be deleted while selected.
    CBrush* SelectObject(CBrush* pBrush) { return (CBrush*)SelectGdiObject(pBrush->GetSafeHandle()); }
    virtual CFont* SelectObject(CFont* pFont) { return (CFont*)SelectGdiObject(pFont->GetSafeHandle()); }
    CBitmap* SelectObject(CBitmap* pBitmap) { return (CBitmap*)SelectGdiObject(pBitmap->GetSafeHandle()); }
    // Bypasses SelectGdiObject because, for a region, GDI returns a complexity code such as
    // SIMPLEREGION and not a previous object. GDI clips with a copy, so the region can be deleted
    // afterwards.
    int SelectObject(CRgn* pRgn) { return (int)(INT_PTR)::SelectObject(m_hDC, pRgn->GetSafeHandle()); }
    CGdiObject* SelectObject(CGdiObject* pObject) { return SelectGdiObject(pObject->GetSafeHandle()); }
    HGDIOBJ SelectObject(HGDIOBJ hObject);
    // Suits stock pens, brushes and fonts; a palette cannot be selected this way and has to go
    // through SelectPalette.
    virtual CGdiObject* SelectStockObject(int nIndex) { return SelectGdiObject(::GetStockObject(nIndex)); }
    CPen* GetCurrentPen() const { return CPen::FromHandle((HPEN)::GetCurrentObject(m_hDC, OBJ_PEN)); }
    CBrush* GetCurrentBrush() const { return CBrush::FromHandle((HBRUSH)::GetCurrentObject(m_hDC, OBJ_BRUSH)); }
    CFont* GetCurrentFont() const { return CFont::FromHandle((HFONT)::GetCurrentObject(m_hDC, OBJ_FONT)); }
    CBitmap* GetCurrentBitmap() const { return CBitmap::FromHandle((HBITMAP)::GetCurrentObject(m_hDC, OBJ_BITMAP)); }
    CPalette* GetCurrentPalette() const { return CPalette::FromHandle((HPALETTE)::GetCurrentObject(m_hDC, OBJ_PAL)); }
    // Selecting only makes the palette current; RealizePalette must follow before its colours are
    // mapped to the device. Returns the previous palette for restoring.
    CPalette* SelectPalette(CPalette* pPalette, BOOL bForceBackground)
    {
        return CPalette::FromHandle(::SelectPalette(m_hDC, (HPALETTE)pPalette->GetSafeHandle(), bForceBackground));
    }
    UINT RealizePalette() { return ::RealizePalette(m_hDC); }

    // Colours and modes
    COLORREF GetNearestColor(COLORREF c) const { return ::GetNearestColor(m_hAttribDC, c); }
    // The colour and mode getters here read the attribute handle, so with two handles they report
    // its state, not that of the output.
    COLORREF GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
    int GetBkMode() const { return ::GetBkMode(m_hAttribDC); }
    int GetPolyFillMode() const { return ::GetPolyFillMode(m_hAttribDC); }
    int GetROP2() const { return ::GetROP2(m_hAttribDC); }
    int GetStretchBltMode() const { return ::GetStretchBltMode(m_hAttribDC); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hAttribDC); }
    virtual COLORREF SetBkColor(COLORREF c);
    int SetBkMode(int nBkMode);
    int SetPolyFillMode(int nMode);
    int SetROP2(int nDrawMode);
    int SetStretchBltMode(int nMode);
    virtual COLORREF SetTextColor(COLORREF c);
    COLORREF GetDCBrushColor() const { return ::GetDCBrushColor(m_hDC); }
    // Takes effect only while the stock DC_BRUSH is selected or passed to a fill. It allows solid
    // colours to be changed without creating a brush for each.
    COLORREF SetDCBrushColor(COLORREF c) { return ::SetDCBrushColor(m_hDC, c); }
    COLORREF GetDCPenColor() const { return ::GetDCPenColor(m_hDC); }
    COLORREF SetDCPenColor(COLORREF c) { return ::SetDCPenColor(m_hDC, c); }
    DWORD GetLayout() const { return ::GetLayout(m_hDC); }
    DWORD SetLayout(DWORD dwLayout);
    int GetGraphicsMode() const { return ::GetGraphicsMode(m_hDC); }
    // GM_ADVANCED must be set before SetWorldTransform or ModifyWorldTransform can succeed. Going
    // back to GM_COMPATIBLE works only once the world transform is the identity again.
    int SetGraphicsMode(int iMode) { return ::SetGraphicsMode(m_hDC, iMode); }
    // Applied to the output handle only. DPtoLP and LPtoDP use the attribute handle, so they take
    // this transform into account only while both handles are the same.
    BOOL SetWorldTransform(const XFORM* pXform) { return ::SetWorldTransform(m_hDC, pXform); }
    BOOL ModifyWorldTransform(const XFORM* pXform, DWORD iMode) { return ::ModifyWorldTransform(m_hDC, pXform, iMode); }
    BOOL GetWorldTransform(XFORM* pXform) const { return ::GetWorldTransform(m_hDC, pXform); }

    // Mapping
    int GetMapMode() const { return ::GetMapMode(m_hAttribDC); }
    CPoint GetViewportOrg() const
    {
        POINT p = {0, 0};
        ::GetViewportOrgEx(m_hAttribDC, &p);
        return p;
    }
    virtual int SetMapMode(int nMapMode);
    virtual CPoint SetViewportOrg(int x, int y);
    // Forwards to the virtual overload, so a derived class needs to override only the two-integer
    // form. Such an override hides this one for calls made through the derived type.
    CPoint SetViewportOrg(POINT pt) { return SetViewportOrg(pt.x, pt.y); }
    virtual CPoint OffsetViewportOrg(int nWidth, int nHeight);
    CSize GetViewportExt() const
    {
        SIZE s = {0, 0};
        ::GetViewportExtEx(m_hAttribDC, &s);
        return s;
    }
    virtual CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }
    virtual CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);
    CPoint GetWindowOrg() const
    {
        POINT p = {0, 0};
        ::GetWindowOrgEx(m_hAttribDC, &p);
        return p;
    }
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT pt) { return SetWindowOrg(pt.x, pt.y); }
    CPoint OffsetWindowOrg(int nWidth, int nHeight);
    // Together with the viewport extent this sets the scale. With both origins at 0, a window
    // extent of 100 and a viewport extent of 200, logical 50 maps to 50 * 200 / 100 = device 100.
    CSize GetWindowExt() const
    {
        SIZE s = {0, 0};
        ::GetWindowExtEx(m_hAttribDC, &s);
        return s;
    }
    virtual CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }
    virtual CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom);
    void DPtoLP(LPPOINT lpPoints, int nCount = 1) const { ::DPtoLP(m_hAttribDC, lpPoints, nCount); }
    // Treats the RECT as two points, left/top and right/bottom. The result is not normalised: in a
    // mode whose y axis points up, such as MM_LOMETRIC, top comes out greater than bottom.
    void DPtoLP(LPRECT lpRect) const { ::DPtoLP(m_hAttribDC, (LPPOINT)lpRect, 2); }
    void DPtoLP(LPSIZE lpSize) const;
    void LPtoDP(LPPOINT lpPoints, int nCount = 1) const { ::LPtoDP(m_hAttribDC, lpPoints, nCount); }
    void LPtoDP(LPRECT lpRect) const { ::LPtoDP(m_hAttribDC, (LPPOINT)lpRect, 2); }
    void LPtoDP(LPSIZE lpSize) const;
    void DPtoHIMETRIC(LPSIZE lpSize) const;
    void LPtoHIMETRIC(LPSIZE lpSize) const;
    void HIMETRICtoDP(LPSIZE lpSize) const;
    void HIMETRICtoLP(LPSIZE lpSize) const;

    // Regions and clipping
    BOOL FillRgn(CRgn* pRgn, CBrush* pBrush)
    {
        return ::FillRgn(m_hDC, (HRGN)pRgn->GetSafeHandle(), (HBRUSH)pBrush->GetSafeHandle());
    }
    BOOL FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight)
    {
        return ::FrameRgn(m_hDC, (HRGN)pRgn->GetSafeHandle(), (HBRUSH)pBrush->GetSafeHandle(), nWidth, nHeight);
    }
    BOOL InvertRgn(CRgn* pRgn) { return ::InvertRgn(m_hDC, (HRGN)pRgn->GetSafeHandle()); }
    // Takes no brush argument because it paints with the one currently selected, unlike FillRgn.
    BOOL PaintRgn(CRgn* pRgn) { return ::PaintRgn(m_hDC, (HRGN)pRgn->GetSafeHandle()); }
    // Returns a region type as well as the box: NULLREGION means that nothing is visible and
    // painting can be skipped, ERROR that the call failed. The box is in logical units.
    virtual int GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }
    virtual BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
    BOOL PtVisible(POINT pt) const { return PtVisible(pt.x, pt.y); }
    virtual BOOL RectVisible(LPCRECT lpRect) const { return ::RectVisible(m_hDC, lpRect); }
    // The region is read in device units, unlike the logical coordinates of IntersectClipRect. GDI
    // keeps a copy, and a NULL region handle removes the clip region.
    int SelectClipRgn(CRgn* pRgn) { return ::SelectClipRgn(m_hDC, (HRGN)pRgn->GetSafeHandle()); }
    // Combines the region with the current clip by nMode, for instance RGN_AND or RGN_DIFF. A NULL
    // region handle is accepted only with RGN_COPY, which resets the clip.
    int SelectClipRgn(CRgn* pRgn, int nMode) { return ::ExtSelectClipRgn(m_hDC, (HRGN)pRgn->GetSafeHandle(), nMode); }
    int ExcludeClipRect(int x1, int y1, int x2, int y2) { return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2); }
    int ExcludeClipRect(LPCRECT r) { return ::ExcludeClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
    int ExcludeUpdateRgn(CWnd* pWnd);
    // Can only shrink the clip area. To widen it again, wrap the call in SaveDC and RestoreDC or
    // select a new clip region.
    int IntersectClipRect(int x1, int y1, int x2, int y2) { return ::IntersectClipRect(m_hDC, x1, y1, x2, y2); }
    int IntersectClipRect(LPCRECT r) { return ::IntersectClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
    int OffsetClipRgn(int x, int y) { return ::OffsetClipRgn(m_hDC, x, y); }
    int OffsetClipRgn(SIZE s) { return ::OffsetClipRgn(m_hDC, s.cx, s.cy); }
    // pRgn must already hold a valid region, which GDI overwrites. Returns 1 when a clip region
    // was copied, 0 when none is set and -1 on error, so a plain truth test would take an error
    // for success.
    int GetClipRgn(CRgn* pRgn) const { return ::GetClipRgn(m_hDC, (HRGN)pRgn->GetSafeHandle()); }
    UINT GetBoundsRect(LPRECT lpRectBounds, UINT flags) { return ::GetBoundsRect(m_hDC, lpRectBounds, flags); }
    UINT SetBoundsRect(LPCRECT lpRectBounds, UINT flags) { return ::SetBoundsRect(m_hDC, lpRectBounds, flags); }

    // Lines and figures
    CPoint GetCurrentPosition() const
    {
        POINT p = {0, 0};
        ::GetCurrentPositionEx(m_hAttribDC, &p);
        return p;
    }
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT pt) { return MoveTo(pt.x, pt.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT pt) { return LineTo(pt.x, pt.y); }
    // The first four values bound the ellipse; the last two pairs give radial lines whose
    // crossings with it are the start and end. They need not lie on the curve.
    BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
    {
        return ::Arc(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
    }
    BOOL Arc(LPCRECT r, POINT ptStart, POINT ptEnd)
    {
        return ::Arc(m_hDC, r->left, r->top, r->right, r->bottom, ptStart.x, ptStart.y, ptEnd.x, ptEnd.y);
    }
    BOOL Polyline(const POINT* lpPoints, int nCount) { return ::Polyline(m_hDC, lpPoints, nCount); }
    // lpPolyPoints holds one point count for each of the nCount polylines, each at least 2. Counts
    // of 3 and 2 consume five entries of lpPoints.
    BOOL PolyPolyline(const POINT* lpPoints, const DWORD* lpPolyPoints, int nCount)
    {
        return ::PolyPolyline(m_hDC, lpPoints, lpPolyPoints, nCount);
    }
    // Needs 3n + 1 points for n curves, so two curves take 7. PolyBezierTo starts at the current
    // position and takes 3n, or 6.
    BOOL PolyBezier(const POINT* lpPoints, int nCount) { return ::PolyBezier(m_hDC, lpPoints, nCount); }
    BOOL PolyBezierTo(const POINT* lpPoints, int nCount) { return ::PolyBezierTo(m_hDC, lpPoints, nCount); }
    // Starts at the current position and moves it to the last point; Polyline neither uses nor
    // changes it.
    BOOL PolylineTo(const POINT* lpPoints, int nCount) { return ::PolylineTo(m_hDC, lpPoints, nCount); }
    // Angles are in degrees, counterclockwise from the x axis. A line from the current position to
    // the start of the arc is drawn first.
    BOOL AngleArc(int x, int y, int nRadius, float fStartAngle, float fSweepAngle)
    {
        return ::AngleArc(m_hDC, x, y, nRadius, fStartAngle, fSweepAngle);
    }
    // The right and bottom edges are left out: a rectangle of 0, 0, 10, 10 fills pixels 0 to 9
    // each way when one logical unit is one pixel.
    void FillRect(LPCRECT lpRect, CBrush* pBrush) { ::FillRect(m_hDC, lpRect, (HBRUSH)pBrush->GetSafeHandle()); }
    void FrameRect(LPCRECT lpRect, CBrush* pBrush) { ::FrameRect(m_hDC, lpRect, (HBRUSH)pBrush->GetSafeHandle()); }
    void InvertRect(LPCRECT lpRect) { ::InvertRect(m_hDC, lpRect); }
    BOOL DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }
    BOOL DrawIcon(POINT pt, HICON hIcon) { return ::DrawIcon(m_hDC, pt.x, pt.y, hIcon); }
    // DST_BITMAP is added here, so nFlags should carry only state flags such as DSS_DISABLED.
    // hBrush is used only with DSS_MONO.
    BOOL DrawState(CPoint pt, CSize size, HBITMAP hBitmap, UINT nFlags, HBRUSH hBrush = NULL)
    {
        return ::DrawState(m_hDC, hBrush, NULL, (LPARAM)hBitmap, 0, pt.x, pt.y, size.cx, size.cy, nFlags | DST_BITMAP);
    }
    BOOL DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, HBRUSH hBrush = NULL)
    {
        return ::DrawState(m_hDC, hBrush, NULL, (LPARAM)hIcon, 0, pt.x, pt.y, size.cx, size.cy, nFlags | DST_ICON);
    }
    // An nTextLen of 0 tells GDI to take the string as null-terminated. With bPrefixText, an
    // ampersand underlines the next character; pass FALSE to show ampersands as they are.
    BOOL DrawState(CPoint pt, CSize size, LPCTSTR lpszText, UINT nFlags, BOOL bPrefixText = TRUE, int nTextLen = 0,
                   HBRUSH hBrush = NULL)
    {
        return ::DrawState(m_hDC, hBrush, NULL, (LPARAM)lpszText, (WPARAM)nTextLen, pt.x, pt.y, size.cx, size.cy,
                           nFlags | (bPrefixText ? DST_PREFIXTEXT : DST_TEXT));
    }
    // The rectangle is not const because BF_ADJUST shrinks it to the area inside the edge.
    BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) { return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags); }
    BOOL DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState)
    {
        return ::DrawFrameControl(m_hDC, lpRect, nType, nState);
    }
    // Drawn by XOR, so a second call with the same rectangle erases it. Calls must therefore be
    // paired, with nothing repainted in between.
    void DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }
    BOOL Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
    {
        return ::Chord(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
    }
    BOOL Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
    BOOL Ellipse(LPCRECT r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }
    BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
    {
        return ::Pie(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
    }
    BOOL Polygon(const POINT* lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }
    // Counts are INT here but DWORD in PolyPolyline, as GDI declares them. Each polygon is closed
    // automatically and needs at least 2 points.
    BOOL PolyPolygon(const POINT* lpPoints, const INT* lpPolyCounts, int nCount)
    {
        return ::PolyPolygon(m_hDC, lpPoints, lpPolyCounts, nCount);
    }
    // Outlines with the current pen and fills with the current brush, so select a NULL_BRUSH to
    // get the outline alone.
    BOOL Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
    BOOL Rectangle(LPCRECT r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
    BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
    {
        return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3);
    }
    // pt carries the width and height of the corner ellipse, not a position.
    BOOL RoundRect(LPCRECT r, POINT pt) { return ::RoundRect(m_hDC, r->left, r->top, r->right, r->bottom, pt.x, pt.y); }

    // Solid fills and 3-D frames used throughout the toolkit's painting.
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
    void DrawDragRect(LPCRECT lpRect, SIZE size, LPCRECT lpRectLast, SIZE sizeLast, CBrush* pBrush = NULL,
                      CBrush* pBrushLast = NULL);

    // Bitmaps
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
    {
        // Only raster operations without a source, such as PATCOPY, PATINVERT or BLACKNESS, are
        // valid here.
        return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
    }
    // A NULL pSrcDC passes a NULL source handle, which suits only raster operations that use no
    // source.
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
    {
        return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc, dwRop);
    }
    // How pixels are merged or dropped depends on this context's stretch mode. Source and
    // destination sizes of opposite sign mirror the image.
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight, DWORD dwRop)
    {
        return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc, nSrcWidth, nSrcHeight,
                            dwRop);
    }
    // The mask must be monochrome. Its 1 bits choose the foreground operation and its 0 bits the
    // background one, both packed into dwRop by MAKEROP4.
    BOOL MaskBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, CBitmap& maskBitmap, int xMask,
                 int yMask, DWORD dwRop)
    {
        return ::MaskBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc, (HBITMAP)maskBitmap.m_hObject,
                         xMask, yMask, dwRop);
    }
    BOOL TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                        int nSrcWidth, int nSrcHeight, UINT clrTransparent);
    BOOL AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                    int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend);
    BOOL GradientFill(TRIVERTEX* pVertices, ULONG nVertices, void* pMesh, ULONG nMeshElements, DWORD dwMode);
    // Returns CLR_INVALID for a point outside the clip region, so check for that before using the
    // colour.
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF GetPixel(POINT pt) const { return ::GetPixel(m_hDC, pt.x, pt.y); }
    COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
    COLORREF SetPixel(POINT pt, COLORREF c) { return ::SetPixel(m_hDC, pt.x, pt.y, c); }
    BOOL SetPixelV(int x, int y, COLORREF c) { return ::SetPixelV(m_hDC, x, y, c); }
    // Here c is the boundary colour at which the fill stops. ExtFloodFill with FLOODFILLSURFACE
    // instead fills the connected area that has colour c.
    BOOL FloodFill(int x, int y, COLORREF c) { return ::FloodFill(m_hDC, x, y, c); }
    BOOL ExtFloodFill(int x, int y, COLORREF c, UINT nFillType) { return ::ExtFloodFill(m_hDC, x, y, c, nFillType); }

    // Text
    virtual BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount)
    {
        return ::TextOut(m_hDC, x, y, lpszString, nCount);
    }
    BOOL TextOut(int x, int y, const CString& str) { return TextOut(x, y, (LPCTSTR)str, str.GetLength()); }
    // With ETO_OPAQUE and an nCount of 0, this fills lpRect with the background colour, a cheap
    // solid fill that needs no brush. lpDxWidths, when given, sets the distance between
    // characters.
    virtual BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount,
                            LPINT lpDxWidths)
    {
        return ::ExtTextOut(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
    }
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, LPINT lpDxWidths)
    {
        return ExtTextOut(x, y, nOptions, lpRect, (LPCTSTR)str, (UINT)str.GetLength(), lpDxWidths);
    }
    virtual CSize TabbedTextOut(int x, int y, LPCTSTR lpszString, int nCount, int nTabPositions,
                                LPINT lpnTabStopPositions, int nTabOrigin)
    {
        // GDI packs the extent into one value, width in the low word and height in the high word:
        // 0x00100050 is 80 wide and 16 high.
        return CSize(
            (DWORD)::TabbedTextOut(m_hDC, x, y, lpszString, nCount, nTabPositions, lpnTabStopPositions, nTabOrigin));
    }
    // With DT_CALCRECT nothing is drawn and lpRect is resized to fit the text. An nCount of -1
    // means a null-terminated string.
    virtual int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
    {
        return ::DrawText(m_hDC, lpszString, nCount, lpRect, nFormat);
    }
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
    {
        return DrawText((LPCTSTR)str, str.GetLength(), lpRect, nFormat);
    }
    // The string is not const because DT_MODIFYSTRING with an ellipsis flag writes the shortened
    // text back. GDI may add up to four characters, so the buffer needs that much spare room.
    virtual int DrawTextEx(LPTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat, LPDRAWTEXTPARAMS lpDTParams)
    {
        return ::DrawTextEx(m_hDC, lpszString, nCount, lpRect, nFormat, lpDTParams);
    }
    int DrawTextEx(const CString& str, LPRECT lpRect, UINT nFormat, LPDRAWTEXTPARAMS lpDTParams);
    CSize GetTextExtent(LPCTSTR lpszString, int nCount) const
    {
        SIZE s = {0, 0};
        ::GetTextExtentPoint32(m_hAttribDC, lpszString, nCount, &s);
        return s;
    }
    CSize GetTextExtent(const CString& str) const { return GetTextExtent((LPCTSTR)str, str.GetLength()); }
    // Measures with the output handle's font, where GetTextExtent uses the attribute handle's; the
    // results can differ when the handles do.
    CSize GetOutputTextExtent(LPCTSTR lpszString, int nCount) const
    {
        SIZE s = {0, 0};
        ::GetTextExtentPoint32(m_hDC, lpszString, nCount, &s);
        return s;
    }
    CSize GetOutputTextExtent(const CString& str) const { return GetOutputTextExtent((LPCTSTR)str, str.GetLength()); }
    CSize GetTabbedTextExtent(LPCTSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions) const
    {
        return CSize((DWORD)::GetTabbedTextExtent(m_hAttribDC, lpszString, nCount, nTabPositions, lpnTabStopPositions));
    }
    // When lpfnOutput is NULL, GDI draws with TextOut and lpData must point to the string;
    // otherwise lpData is passed to the callback as is.
    BOOL GrayString(CBrush* pBrush, BOOL(CALLBACK* lpfnOutput)(HDC, LPARAM, int), LPARAM lpData, int nCount, int x,
                    int y, int nWidth, int nHeight)
    {
        return ::GrayString(m_hDC, (HBRUSH)pBrush->GetSafeHandle(), (GRAYSTRINGPROC)lpfnOutput, lpData, nCount, x, y,
                            nWidth, nHeight);
    }
    UINT GetTextAlign() const { return ::GetTextAlign(m_hAttribDC); }
    UINT SetTextAlign(UINT nFlags);
    int GetTextFace(int nCount, LPTSTR lpszFacename) const { return ::GetTextFace(m_hAttribDC, nCount, lpszFacename); }
    int GetTextFace(CString& rString) const;
    BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const { return ::GetTextMetrics(m_hAttribDC, lpMetrics); }
    BOOL GetOutputTextMetrics(LPTEXTMETRIC lpMetrics) const { return ::GetTextMetrics(m_hDC, lpMetrics); }
    // nBreakExtra is the total space to spread over nBreakCount break characters, so 12 over 4
    // adds 3 to each. Reset with 0, 0 before an unrelated line, as GDI carries rounding error
    // forward.
    int SetTextJustification(int nBreakExtra, int nBreakCount)
    {
        return ::SetTextJustification(m_hDC, nBreakExtra, nBreakCount);
    }
    int GetTextCharacterExtra() const { return ::GetTextCharacterExtra(m_hAttribDC); }
    int SetTextCharacterExtra(int nCharExtra) { return ::SetTextCharacterExtra(m_hDC, nCharExtra); }
    // lpBuffer must hold nLastChar - nFirstChar + 1 integers, for example 26 for 'A' to 'Z'.
    BOOL GetCharWidth(UINT nFirstChar, UINT nLastChar, LPINT lpBuffer) const
    {
        return ::GetCharWidth(m_hAttribDC, nFirstChar, nLastChar, lpBuffer);
    }
    BOOL GetCharABCWidths(UINT nFirstChar, UINT nLastChar, LPABC lpabc) const
    {
        return ::GetCharABCWidths(m_hAttribDC, nFirstChar, nLastChar, lpabc);
    }
    // Call with a NULL buffer and size 0 to learn the number of bytes needed, then again to fetch
    // them. GDI_ERROR signals failure.
    DWORD GetFontData(DWORD dwTable, DWORD dwOffset, LPVOID lpData, DWORD cbData) const
    {
        return ::GetFontData(m_hDC, dwTable, dwOffset, lpData, cbData);
    }
    // The structure is followed by strings, so its size varies: call first with a NULL pointer to
    // get the size, allocate that much, then call again.
    UINT GetOutlineTextMetrics(UINT cbData, LPOUTLINETEXTMETRIC lpotm) const
    {
        return ::GetOutlineTextMetrics(m_hAttribDC, cbData, lpotm);
    }

    // Scrolling and paths
    BOOL ScrollDC(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip, CRgn* pRgnUpdate, LPRECT lpRectUpdate)
    {
        // The strip uncovered by the scroll is not repainted; it is reported through pRgnUpdate
        // and lpRectUpdate for the caller to redraw.
        return ::ScrollDC(m_hDC, dx, dy, lpRectScroll, lpRectClip, (HRGN)pRgnUpdate->GetSafeHandle(), lpRectUpdate);
    }
    BOOL AbortPath() { return ::AbortPath(m_hDC); }
    // Discards an existing path and starts recording. Until EndPath, figure calls add to the path
    // instead of drawing, and the fill, stroke and clip functions below need EndPath to have been
    // called.
    BOOL BeginPath() { return ::BeginPath(m_hDC); }
    BOOL CloseFigure() { return ::CloseFigure(m_hDC); }
    BOOL EndPath() { return ::EndPath(m_hDC); }
    // Closes open figures and consumes the path. To both outline and fill, use StrokeAndFillPath,
    // since a StrokePath after this finds no path.
    BOOL FillPath() { return ::FillPath(m_hDC); }
    BOOL FlattenPath() { return ::FlattenPath(m_hDC); }
    BOOL StrokeAndFillPath() { return ::StrokeAndFillPath(m_hDC); }
    BOOL StrokePath() { return ::StrokePath(m_hDC); }
    BOOL WidenPath() { return ::WidenPath(m_hDC); }
    BOOL SelectClipPath(int nMode) { return ::SelectClipPath(m_hDC, nMode); }
    // An nCount of 0 returns the number of points without copying, which gives the size for both
    // arrays. Returns -1 if the buffers are too small or an error occurs.
    int GetPath(LPPOINT lpPoints, LPBYTE lpTypes, int nCount) const
    {
        return ::GetPath(m_hDC, lpPoints, lpTypes, nCount);
    }

    // Printing
    int StartDoc(LPDOCINFO lpDocInfo) { return ::StartDoc(m_hDC, lpDocInfo); }
    // Valid only between StartDoc and EndDoc, and each page must be finished by EndPage. A result
    // of 0 or less means failure, so do not test it merely for non-zero.
    int StartPage() { return ::StartPage(m_hDC); }
    int EndPage() { return ::EndPage(m_hDC); }
    int EndDoc() { return ::EndDoc(m_hDC); }
    // Ends the job and discards it where possible; use it in place of EndDoc after an error or
    // cancellation.
    int AbortDoc() { return ::AbortDoc(m_hDC); }
    int Escape(int nEscape, int nCount, LPCSTR lpszInData, LPVOID lpOutData)
    {
        return ::Escape(m_hDC, nEscape, nCount, lpszInData, lpOutData);
    }

    BOOL PlayMetaFile(HMETAFILE hMF) { return ::PlayMetaFile(m_hDC, hMF); }
    // The picture is scaled to lpBounds, given in logical units, whereas the HMETAFILE overload
    // takes no rectangle.
    BOOL PlayMetaFile(HENHMETAFILE hEnhMetaFile, LPCRECT lpBounds)
    {
        return ::PlayEnhMetaFile(m_hDC, hEnhMetaFile, lpBounds);
    }

protected:
    // Common path for the typed SelectObject overloads and SelectStockObject. Callers cast the
    // result to the type they selected, so it must wrap an object of that same kind.
    CGdiObject* SelectGdiObject(HGDIOBJ hObject);
};

// BeginPaint/EndPaint around a window's WM_PAINT.
class CPaintDC : public CDC
{
    DECLARE_DYNAMIC(CPaintDC)
public:
    // Use only while handling WM_PAINT: BeginPaint validates the update region, so elsewhere it
    // would swallow a pending repaint.
    explicit CPaintDC(CWnd* pWnd);
    virtual ~CPaintDC();
    // EndPaint needs the structure BeginPaint filled, so it lives as long as the object. Its
    // rcPaint member lets a handler limit drawing to the invalid area.
    PAINTSTRUCT m_ps;

protected:
    HWND m_hWnd;
};

// GetDC/ReleaseDC of a window's client area (NULL window: the screen).
class CClientDC : public CDC
{
    DECLARE_DYNAMIC(CClientDC)
public:
    explicit CClientDC(CWnd* pWnd);
    virtual ~CClientDC();

protected:
    // ReleaseDC needs the window as well as the context, and must run on the thread that called
    // GetDC. Keep such objects local and short-lived.
    HWND m_hWnd;
};

// GetWindowDC/ReleaseDC of a whole window (NULL window: the screen).
class CWindowDC : public CDC
{
    DECLARE_DYNAMIC(CWindowDC)
public:
    // The origin is the window's top-left corner, not the client area's, so the caption and
    // borders can be drawn on and client coordinates must be offset.
    explicit CWindowDC(CWnd* pWnd);
    virtual ~CWindowDC();

protected:
    HWND m_hWnd;
};
