// GDI wrappers: objects (pens, brushes, fonts, bitmaps, regions, palettes)
// and device contexts. FromHandle gives temporary wrappers that the thread
// frees at idle time; Attach makes a wrapper own a handle.
#pragma once

#include "zvwin_types.h"

// Gives GDI handles C++ owners with typed create and query calls. The create members written out
// here pass the result of a Win32 call straight to Attach and return what it reports, so creation
// and ownership are one step. The handle then sits in m_hObject of the base class, where the
// inline queries read it, and the base destructor deletes it. Wrappers from FromHandle are the
// exception in lifetime: they serve for short use and must not be stored.
class CWnd;
class CDC;
class CBitmap;

// The class library lets GetSafeHandle-style members run on a null object
// pointer; the test sits out of line so the compiler cannot fold it away.
BOOL AFXAPI AfxIsNullObject(const void* p);

// A window or GDI resource could not be made.
class CResourceException : public CSimpleException
{
    DECLARE_DYNAMIC(CResourceException)
public:
    explicit CResourceException(BOOL bAutoDelete = TRUE) : CSimpleException(bAutoDelete) {}

protected:
    LPCTSTR DefaultMessage() const override;
};
[[noreturn]] void AFXAPI AfxThrowResourceException();

class CGdiObject : public CObject
{
    DECLARE_DYNCREATE(CGdiObject)
public:
    CGdiObject() : m_hObject(NULL) {}
    // Take a drawing object out of its device context before the wrapper goes out of scope: GDI
    // does not delete a pen, brush, font or bitmap that is still selected. Use Detach when the
    // handle must outlive the wrapper.
    virtual ~CGdiObject() { DeleteObject(); }

    HGDIOBJ m_hObject;
    operator HGDIOBJ() const { return AfxIsNullObject(this) ? NULL : m_hObject; }
    // Gives NULL for a null wrapper pointer as well as for an empty wrapper, so callers can pass
    // on an optional object without a test of their own.
    HGDIOBJ GetSafeHandle() const { return AfxIsNullObject(this) ? NULL : m_hObject; }

    static CGdiObject* PASCAL FromHandle(HGDIOBJ hObject);
    static void PASCAL DeleteTempMap();
    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();

    // Returns the number of bytes stored, 0 on failure. With a NULL buffer it returns the size
    // needed, which helps for data of variable length.
    int GetObject(int nCount, LPVOID lpObject) const { return ::GetObject(m_hObject, nCount, lpObject); }
    UINT GetObjectType() const { return (UINT)::GetObjectType(m_hObject); }
    BOOL CreateStockObject(int nIndex) { return Attach(::GetStockObject(nIndex)); }
    BOOL UnrealizeObject() { return ::UnrealizeObject(m_hObject); }
    // Compares handles, not contents: two pens created with the same arguments are unequal, while
    // two empty wrappers are equal.
    BOOL operator==(const CGdiObject& obj) const { return obj.m_hObject == m_hObject; }
    BOOL operator!=(const CGdiObject& obj) const { return obj.m_hObject != m_hObject; }
    // Deletes the handle unless it is a stock object (deleting those is a no-op anyway).
    BOOL DeleteObject();
};

class CPen : public CGdiObject
{
    DECLARE_DYNAMIC(CPen)
public:
    // The cast is not checked at run time. CPen adds no data of its own, so what is read through
    // the result is m_hObject in the base.
    static CPen* PASCAL FromHandle(HPEN hPen) { return (CPen*)CGdiObject::FromHandle(hPen); }
    CPen() {}
    // A constructor cannot return the result of Attach. Where failure must be tested, use the
    // default constructor and then CreatePen.
    CPen(int nPenStyle, int nWidth, COLORREF crColor) { Attach(::CreatePen(nPenStyle, nWidth, crColor)); }
    // The width counts in logical units for a geometric pen and must be 1 for a cosmetic one. The
    // style array applies with PS_USERSTYLE and has nStyleCount entries.
    CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount = 0, const DWORD* lpStyle = NULL)
    {
        Attach(::ExtCreatePen(nPenStyle, nWidth, pLogBrush, nStyleCount, lpStyle));
    }
    // Write black as RGB(0, 0, 0): a bare 0 also converts to the LOGBRUSH pointer of the other
    // overload, and the call is ambiguous.
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
    {
        return Attach(::CreatePen(nPenStyle, nWidth, crColor));
    }
    BOOL CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount = 0,
                   const DWORD* lpStyle = NULL)
    {
        return Attach(::ExtCreatePen(nPenStyle, nWidth, pLogBrush, nStyleCount, lpStyle));
    }
    BOOL CreatePenIndirect(LPLOGPEN lpLogPen) { return Attach(::CreatePenIndirect(lpLogPen)); }
    operator HPEN() const { return (HPEN)GetSafeHandle(); }
    // Fits pens made from a style, width and colour; a pen from ExtCreatePen is described by
    // EXTLOGPEN.
    int GetLogPen(LOGPEN* pLogPen) { return GetObject(sizeof(LOGPEN), pLogPen); }
    int GetExtLogPen(EXTLOGPEN* pLogPen) { return GetObject(sizeof(EXTLOGPEN), pLogPen); }
};

class CBrush : public CGdiObject
{
    DECLARE_DYNAMIC(CBrush)
public:
    static CBrush* PASCAL FromHandle(HBRUSH hBrush) { return (CBrush*)CGdiObject::FromHandle(hBrush); }
    CBrush() {}
    explicit CBrush(COLORREF crColor) { Attach(::CreateSolidBrush(crColor)); }
    CBrush(int nIndex, COLORREF crColor) { Attach(::CreateHatchBrush(nIndex, crColor)); }
    explicit CBrush(CBitmap* pBitmap);
    BOOL CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
    BOOL CreateHatchBrush(int nIndex, COLORREF crColor) { return Attach(::CreateHatchBrush(nIndex, crColor)); }
    BOOL CreateBrushIndirect(const LOGBRUSH* lpLogBrush) { return Attach(::CreateBrushIndirect(lpLogBrush)); }
    BOOL CreatePatternBrush(CBitmap* pBitmap);
    // In a packed DIB the pixel bits follow the header and colour table directly in one block.
    // nUsage tells whether that table holds RGB values or palette indexes.
    BOOL CreateDIBPatternBrush(const void* lpPackedDIB, UINT nUsage)
    {
        return Attach(::CreateDIBPatternBrushPt(lpPackedDIB, nUsage));
    }
    // This brush is shared and belongs to the system, unlike one from CreateSolidBrush, and it
    // follows later changes of the system colour.
    BOOL CreateSysColorBrush(int nIndex) { return Attach(::GetSysColorBrush(nIndex)); }
    operator HBRUSH() const { return (HBRUSH)GetSafeHandle(); }
    int GetLogBrush(LOGBRUSH* pLogBrush) { return GetObject(sizeof(LOGBRUSH), pLogBrush); }
};

class CFont : public CGdiObject
{
    DECLARE_DYNAMIC(CFont)
public:
    static CFont* PASCAL FromHandle(HFONT hFont) { return (CFont*)CGdiObject::FromHandle(hFont); }
    CFont() {}
    // Success does not prove that the face is installed: GDI picks the closest match when the font
    // is selected into a device context.
    BOOL CreateFontIndirect(const LOGFONT* lpLogFont) { return Attach(::CreateFontIndirect(lpLogFont)); }
    // A positive nHeight is the height of the character cell, a negative one that of the
    // characters without internal leading; 0 asks for a default size.
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                    BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                    BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename)
    {
        return Attach(::CreateFont(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, cStrikeOut,
                                   nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, lpszFacename));
    }
    // nPointSize in tenths of a point, converted through the screen or pDC.
    BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = NULL);
    BOOL CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC = NULL);
    operator HFONT() const { return (HFONT)GetSafeHandle(); }
    int GetLogFont(LOGFONT* pLogFont) { return GetObject(sizeof(LOGFONT), pLogFont); }
};

class CBitmap : public CGdiObject
{
    DECLARE_DYNAMIC(CBitmap)
public:
    static CBitmap* PASCAL FromHandle(HBITMAP hBitmap) { return (CBitmap*)CGdiObject::FromHandle(hBitmap); }
    CBitmap() {}
    BOOL LoadBitmap(LPCTSTR lpszResourceName);
    BOOL LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCE(nIDResource)); }
    // The NULL instance selects the bitmaps predefined by the system (OBM_ ids) instead of the
    // program's own resources.
    BOOL LoadOEMBitmap(UINT nIDBitmap) { return Attach(::LoadBitmap(NULL, MAKEINTRESOURCE(nIDBitmap))); }
    // Rows in lpBits are padded to 16 bits: a monochrome row 9 pixels wide takes 2 bytes, one of
    // 17 pixels takes 4.
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
    {
        return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
    }
    BOOL CreateBitmapIndirect(LPBITMAP lpBitmap) { return Attach(::CreateBitmapIndirect(lpBitmap)); }
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    // Makes an ordinary compatible bitmap; nothing marks it as discardable.
    BOOL CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight)
    {
        return CreateCompatibleBitmap(pDC, nWidth, nHeight);
    }
    operator HBITMAP() const { return (HBITMAP)GetSafeHandle(); }
    int GetBitmap(BITMAP* pBitMap) { return GetObject(sizeof(BITMAP), pBitMap); }
    DWORD SetBitmapBits(DWORD dwCount, const void* lpBits)
    {
        return ::SetBitmapBits((HBITMAP)m_hObject, dwCount, lpBits);
    }
    DWORD GetBitmapBits(DWORD dwCount, LPVOID lpBits) const
    {
        return ::GetBitmapBits((HBITMAP)m_hObject, dwCount, lpBits);
    }
    // Returns the previous dimension. The value is a note in tenths of a millimetre kept with the
    // bitmap; it does not change the size in pixels.
    CSize SetBitmapDimension(int nWidth, int nHeight)
    {
        // Starts at zero so that the result is 0 by 0 if the call fails and leaves s alone.
        SIZE s = {0, 0};
        ::SetBitmapDimensionEx((HBITMAP)m_hObject, nWidth, nHeight, &s);
        return s;
    }
    CSize GetBitmapDimension() const
    {
        SIZE s = {0, 0};
        ::GetBitmapDimensionEx((HBITMAP)m_hObject, &s);
        return s;
    }
};

class CPalette : public CGdiObject
{
    DECLARE_DYNAMIC(CPalette)
public:
    static CPalette* PASCAL FromHandle(HPALETTE hPalette) { return (CPalette*)CGdiObject::FromHandle(hPalette); }
    CPalette() {}
    BOOL CreatePalette(LPLOGPALETTE lpLogPalette) { return Attach(::CreatePalette(lpLogPalette)); }
    BOOL CreateHalftonePalette(CDC* pDC);
    operator HPALETTE() const { return (HPALETTE)GetSafeHandle(); }
    int GetEntryCount() const
    {
        // For a palette GetObject stores a 16-bit entry count, hence the WORD. The initial 0 is
        // what an empty wrapper returns.
        WORD n = 0;
        GetObject(sizeof(WORD), &n);
        return n;
    }
    UINT GetPaletteEntries(UINT nStart, UINT nCount, LPPALETTEENTRY lp) const
    {
        return ::GetPaletteEntries((HPALETTE)m_hObject, nStart, nCount, lp);
    }
    // New entries do not reach the screen until the palette is realized again.
    UINT SetPaletteEntries(UINT nStart, UINT nCount, LPPALETTEENTRY lp)
    {
        return ::SetPaletteEntries((HPALETTE)m_hObject, nStart, nCount, lp);
    }
    UINT GetNearestPaletteIndex(COLORREF c) const { return ::GetNearestPaletteIndex((HPALETTE)m_hObject, c); }
    BOOL ResizePalette(UINT nNumEntries) { return ::ResizePalette((HPALETTE)m_hObject, nNumEntries); }
};

class CRgn : public CGdiObject
{
    DECLARE_DYNAMIC(CRgn)
public:
    static CRgn* PASCAL FromHandle(HRGN hRgn) { return (CRgn*)CGdiObject::FromHandle(hRgn); }
    CRgn() {}
    operator HRGN() const { return (HRGN)GetSafeHandle(); }
    // The right and bottom edges lie outside the region: (0, 0, 10, 10) covers 0 to 9 in both
    // directions.
    BOOL CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }
    BOOL CreateRectRgnIndirect(LPCRECT lpRect) { return Attach(::CreateRectRgnIndirect(lpRect)); }
    BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateEllipticRgn(x1, y1, x2, y2)); }
    BOOL CreateEllipticRgnIndirect(LPCRECT lpRect) { return Attach(::CreateEllipticRgnIndirect(lpRect)); }
    BOOL CreatePolygonRgn(const POINT* lpPoints, int nCount, int nMode)
    {
        return Attach(::CreatePolygonRgn(lpPoints, nCount, nMode));
    }
    // nCount is the number of polygons, not of points. Two triangles take six points, lpPolyCounts
    // {3, 3} and nCount 2.
    BOOL CreatePolyPolygonRgn(const POINT* lpPoints, const INT* lpPolyCounts, int nCount, int nPolyFillMode)
    {
        return Attach(::CreatePolyPolygonRgn(lpPoints, lpPolyCounts, nCount, nPolyFillMode));
    }
    // x3 and y3 are the full width and height of the corner ellipse, so 20 gives a radius of 10.
    BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3)
    {
        return Attach(::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3));
    }
    // nCount is the size of pRgnData in bytes. A NULL lpXForm means no transformation.
    BOOL CreateFromData(const XFORM* lpXForm, int nCount, const RGNDATA* pRgnData)
    {
        return Attach(::ExtCreateRegion(lpXForm, nCount, pRgnData));
    }
    BOOL CreateFromPath(CDC* pDC);
    // Changes the existing region in place and creates none, so the wrapper must already hold a
    // handle.
    void SetRectRgn(int x1, int y1, int x2, int y2) { ::SetRectRgn((HRGN)m_hObject, x1, y1, x2, y2); }
    void SetRectRgn(LPCRECT r) { ::SetRectRgn((HRGN)m_hObject, r->left, r->top, r->right, r->bottom); }
    // The result replaces the region this wrapper already holds, so create one first, if only an
    // empty one. This wrapper may also be one of the sources. Returns the kind of region,
    // NULLREGION for an empty result, or ERROR.
    int CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode)
    {
        return ::CombineRgn((HRGN)m_hObject, (HRGN)pRgn1->GetSafeHandle(), (HRGN)pRgn2->GetSafeHandle(), nCombineMode);
    }
    int CopyRgn(const CRgn* pRgnSrc)
    {
        // RGN_COPY reads the first source alone, so the second may be NULL. The target must hold a
        // region here too.
        return ::CombineRgn((HRGN)m_hObject, (HRGN)pRgnSrc->GetSafeHandle(), NULL, RGN_COPY);
    }
    BOOL EqualRgn(const CRgn* pRgn) const { return ::EqualRgn((HRGN)m_hObject, (HRGN)pRgn->GetSafeHandle()); }
    int OffsetRgn(int x, int y) { return ::OffsetRgn((HRGN)m_hObject, x, y); }
    int OffsetRgn(POINT p) { return ::OffsetRgn((HRGN)m_hObject, p.x, p.y); }
    int GetRgnBox(LPRECT lpRect) const { return ::GetRgnBox((HRGN)m_hObject, lpRect); }
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion((HRGN)m_hObject, x, y); }
    BOOL PtInRegion(POINT p) const { return ::PtInRegion((HRGN)m_hObject, p.x, p.y); }
    // True if any part of the rectangle overlaps the region; it need not lie inside.
    BOOL RectInRegion(LPCRECT lpRect) const { return ::RectInRegion((HRGN)m_hObject, lpRect); }
    // Takes the buffer before the size, the reverse of the Win32 call. Call it with NULL first to
    // get the bytes needed, then with a buffer of that size; 0 means failure. CreateFromData turns
    // the data back into a region.
    int GetRegionData(LPRGNDATA lpRgnData, int nCount) const
    {
        return (int)::GetRegionData((HRGN)m_hObject, nCount, lpRgnData);
    }
};
