// GDI objects and device contexts.
#include "zvwin_impl.h"

using namespace zvwin;

// Wraps GDI handles and device contexts in C++ objects, with a handle map for each of the two
// kinds that leads from a handle back to its object. Attach enters a handle in the map, Detach
// removes it and hands it to the caller, and deletion goes through Detach so the map never
// outlives the handle. A CDC carries an output handle and an attribute handle, equal after Attach;
// state changes go to both when they differ, while drawing uses the output handle. The window DC
// classes acquire their handle in the constructor and must detach it before the CDC destructor
// runs.
IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

// ---------------------------------------------------------------------------
// CGdiObject

CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject)
{
    // A handle without a permanent object gets a temporary wrapper. DeleteTempMap frees those, so
    // the returned pointer must not be kept for long.
    return (CGdiObject*)zvwin::FromHandle(hkGdi, hObject);
}

void PASCAL CGdiObject::DeleteTempMap()
{
    DeleteTemporaries(hkGdi);
}

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    // Refusing NULL lets the creation methods pass a GDI result straight in: a failed call becomes
    // FALSE and the object keeps what it had.
    if (hObject == NULL)
        return FALSE;
    // Replacing a handle we own would leak it.
    if (m_hObject != NULL && m_hObject != hObject)
        DeleteObject();
    m_hObject = hObject;
    SetPermanent(hkGdi, hObject, this);
    return TRUE;
}

// Ownership goes to the caller, who then has to delete the handle.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    if (h != NULL)
        RemovePermanent(hkGdi, h, this);
    m_hObject = NULL;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == NULL)
        return FALSE;
    // Detach runs before the deletion, so the map entry is gone by the time Windows may give the
    // same handle value to a new object.
    return ::DeleteObject(Detach());
}

CBrush::CBrush(CBitmap* pBitmap)
{
    Attach(::CreatePatternBrush((HBITMAP)pBitmap->GetSafeHandle()));
}

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    return Attach(::CreatePatternBrush((HBITMAP)pBitmap->GetSafeHandle()));
}

// The size is in tenths of a point, so 120 means 12 points. lfHeight carries that unit only until
// CreatePointFontIndirect converts it.
BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC)
{
    LOGFONT lf;
    ZeroMemory(&lf, sizeof(lf));
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = nPointSize;
    // Copies at most LF_FACESIZE - 1 characters and always ends the name with a null; a longer
    // name is cut.
    lstrcpyn(lf.lfFaceName, lpszFaceName, LF_FACESIZE);
    return CreatePointFontIndirect(&lf, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC)
{
    // Without a DC the screen's resolution is used, and that borrowed DC is released below.
    HDC hDC = pDC != NULL ? pDC->m_hAttribDC : ::GetDC(NULL);
    // The height is rewritten, so the work is done on a copy and the caller's structure stays
    // unchanged.
    LOGFONT lf = *lpLogFont;
    // Tenths of a point to logical units through the device's resolution.
    POINT pt = {0, 0};
    // 720 is 72 points per inch times ten. At 96 pixels per inch, 120 tenths give 96 * 120 / 720 =
    // 16 pixels.
    pt.y = ::MulDiv(::GetDeviceCaps(hDC, LOGPIXELSY), lf.lfHeight, 720);
    ::DPtoLP(hDC, &pt, 1);
    // DPtoLP also applies the origins of the mapping. Converting the zero point and subtracting it
    // leaves a pure length.
    POINT ptOrg = {0, 0};
    ::DPtoLP(hDC, &ptOrg, 1);
    // A negative height asks for the character height without internal leading, which is what a
    // point size means; the 16 pixels above become -16 in MM_TEXT.
    lf.lfHeight = -abs(pt.y - ptOrg.y);
    if (pDC == NULL)
        ::ReleaseDC(NULL, hDC);
    return CreateFontIndirect(&lf);
}

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName)
{
    // The bitmap must be loaded from the module that holds it, so that module is looked up first.
    HINSTANCE h = FindResourceModule(lpszResourceName, RT_BITMAP);
    if (h == NULL)
        return FALSE;
    return Attach(::LoadBitmap(h, lpszResourceName));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return Attach(::CreateCompatibleBitmap(pDC->GetSafeHdc(), nWidth, nHeight));
}

BOOL CPalette::CreateHalftonePalette(CDC* pDC)
{
    return Attach(::CreateHalftonePalette(pDC->GetSafeHdc()));
}

BOOL CRgn::CreateFromPath(CDC* pDC)
{
    // PathToRegion uses up the path: afterwards the DC no longer has one.
    return Attach(::PathToRegion(pDC->GetSafeHdc()));
}

// ---------------------------------------------------------------------------
// CDC

CDC::~CDC()
{
    // Runs after the destructors of the derived classes. CPaintDC, CClientDC and CWindowDC have
    // detached by then, so DeleteDC is not called on a DC that has to be released in another way.
    if (m_hDC != NULL)
        ::DeleteDC(Detach());
}

CDC* PASCAL CDC::FromHandle(HDC hDC)
{
    return (CDC*)zvwin::FromHandle(hkDC, hDC);
}

void PASCAL CDC::DeleteTempMap()
{
    DeleteTemporaries(hkDC);
}

BOOL CDC::Attach(HDC hDC)
{
    // Unlike CGdiObject::Attach, this does not delete a handle already held, so the object should
    // be empty when it is called.
    if (hDC == NULL)
        return FALSE;
    m_hDC = hDC;
    // With both handles equal, the setters below make a single call. They make two only after
    // something has set the handles apart.
    m_hAttribDC = hDC;
    SetPermanent(hkDC, hDC, this);
    return TRUE;
}

HDC CDC::Detach()
{
    HDC h = m_hDC;
    if (h != NULL)
        RemovePermanent(hkDC, h, this);
    m_hDC = NULL;
    m_hAttribDC = NULL;
    return h;
}

BOOL CDC::DeleteDC()
{
    if (m_hDC == NULL)
        return FALSE;
    return ::DeleteDC(Detach());
}

CWnd* CDC::GetWindow() const
{
    return CWnd::FromHandle(::WindowFromDC(m_hDC));
}

HGDIOBJ CDC::SelectObject(HGDIOBJ hObject)
{
    if (hObject == NULL)
        return NULL;
    HGDIOBJ hOld = NULL;
    // With separate handles the object is selected into both, and the result is the one from the
    // attribute DC because that call comes second.
    if (m_hDC != m_hAttribDC)
        hOld = ::SelectObject(m_hDC, hObject);
    if (m_hAttribDC != NULL)
        hOld = ::SelectObject(m_hAttribDC, hObject);
    return hOld;
}

CGdiObject* CDC::SelectGdiObject(HGDIOBJ hObject)
{
    // The previous object may come back as a temporary wrapper, good for selecting it back soon
    // but not for storing.
    return CGdiObject::FromHandle(SelectObject(hObject));
}

COLORREF CDC::SetBkColor(COLORREF c)
{
    // Stays the result if neither handle is set, the same value SetBkColor gives on failure.
    COLORREF old = CLR_INVALID;
    if (m_hDC != m_hAttribDC)
        old = ::SetBkColor(m_hDC, c);
    if (m_hAttribDC != NULL)
        old = ::SetBkColor(m_hAttribDC, c);
    return old;
}

COLORREF CDC::SetTextColor(COLORREF c)
{
    COLORREF old = CLR_INVALID;
    if (m_hDC != m_hAttribDC)
        old = ::SetTextColor(m_hDC, c);
    if (m_hAttribDC != NULL)
        old = ::SetTextColor(m_hAttribDC, c);
    return old;
}

// The setters below act on both handles, as output and measuring must agree.
#define ZV_DC_BOTH(expr_out, expr_attr, T, init)                                                                       \
    T old = init;                                                                                                      \
    if (m_hDC != m_hAttribDC)                                                                                          \
        old = expr_out;                                                                                                \
    if (m_hAttribDC != NULL)                                                                                           \
        old = expr_attr;                                                                                               \
    return old;

int CDC::SetBkMode(int nBkMode)
{
    // The macro declares a local variable and ends with a return, so it has to be the last
    // statement of a method. Its start value is returned when there is no handle; 0 is also what
    // this Win32 call returns on failure.
    ZV_DC_BOTH(::SetBkMode(m_hDC, nBkMode), ::SetBkMode(m_hAttribDC, nBkMode), int, 0)
}
int CDC::SetPolyFillMode(int nMode)
{
    ZV_DC_BOTH(::SetPolyFillMode(m_hDC, nMode), ::SetPolyFillMode(m_hAttribDC, nMode), int, 0)
}
int CDC::SetROP2(int nDrawMode)
{
    ZV_DC_BOTH(::SetROP2(m_hDC, nDrawMode), ::SetROP2(m_hAttribDC, nDrawMode), int, 0)
}
int CDC::SetStretchBltMode(int nMode)
{
    ZV_DC_BOTH(::SetStretchBltMode(m_hDC, nMode), ::SetStretchBltMode(m_hAttribDC, nMode), int, 0)
}
// For SetTextAlign and SetLayout 0 is a valid old setting, so those two start from GDI_ERROR, the
// failure value of their Win32 calls.
int CDC::SetMapMode(int nMapMode){ZV_DC_BOTH(::SetMapMode(m_hDC, nMapMode), ::SetMapMode(m_hAttribDC, nMapMode), int,
                                             0)} UINT CDC::SetTextAlign(UINT nFlags){
    ZV_DC_BOTH(::SetTextAlign(m_hDC, nFlags), ::SetTextAlign(m_hAttribDC, nFlags), UINT,
               GDI_ERROR)} DWORD CDC::SetLayout(DWORD dwLayout){
    ZV_DC_BOTH(::SetLayout(m_hDC, dwLayout), ::SetLayout(m_hAttribDC, dwLayout), DWORD, GDI_ERROR)}

CPoint CDC::SetViewportOrg(int x, int y)
{
    // Returned as it is when there is no handle. Otherwise it receives the old origin, the
    // attribute DC's if the two handles differ.
    POINT p = {0, 0};
    if (m_hDC != m_hAttribDC)
        ::SetViewportOrgEx(m_hDC, x, y, &p);
    if (m_hAttribDC != NULL)
        ::SetViewportOrgEx(m_hAttribDC, x, y, &p);
    return p;
}

CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    POINT p = {0, 0};
    // Each DC is moved from its own current origin, so two handles that started apart stay apart
    // by the same distance.
    if (m_hDC != m_hAttribDC)
        ::OffsetViewportOrgEx(m_hDC, nWidth, nHeight, &p);
    if (m_hAttribDC != NULL)
        ::OffsetViewportOrgEx(m_hAttribDC, nWidth, nHeight, &p);
    return p;
}

CSize CDC::SetViewportExt(int cx, int cy)
{
    SIZE s = {0, 0};
    if (m_hDC != m_hAttribDC)
        ::SetViewportExtEx(m_hDC, cx, cy, &s);
    if (m_hAttribDC != NULL)
        ::SetViewportExtEx(m_hAttribDC, cx, cy, &s);
    return s;
}

CSize CDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom)
{
    SIZE s = {0, 0};
    // Each extent is multiplied by its numerator and divided by its denominator: 3 and 2 turn 100
    // into 150. The old extent is returned, not the new one.
    if (m_hDC != m_hAttribDC)
        ::ScaleViewportExtEx(m_hDC, xNum, xDenom, yNum, yDenom, &s);
    if (m_hAttribDC != NULL)
        ::ScaleViewportExtEx(m_hAttribDC, xNum, xDenom, yNum, yDenom, &s);
    return s;
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT p = {0, 0};
    if (m_hDC != m_hAttribDC)
        ::SetWindowOrgEx(m_hDC, x, y, &p);
    if (m_hAttribDC != NULL)
        ::SetWindowOrgEx(m_hAttribDC, x, y, &p);
    return p;
}

CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight)
{
    POINT p = {0, 0};
    // As with the viewport origin, the shift is relative to each handle's own value, but here it
    // is in logical units.
    if (m_hDC != m_hAttribDC)
        ::OffsetWindowOrgEx(m_hDC, nWidth, nHeight, &p);
    if (m_hAttribDC != NULL)
        ::OffsetWindowOrgEx(m_hAttribDC, nWidth, nHeight, &p);
    return p;
}

CSize CDC::SetWindowExt(int cx, int cy)
{
    SIZE s = {0, 0};
    if (m_hDC != m_hAttribDC)
        ::SetWindowExtEx(m_hDC, cx, cy, &s);
    if (m_hAttribDC != NULL)
        ::SetWindowExtEx(m_hAttribDC, cx, cy, &s);
    return s;
}

CSize CDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom)
{
    SIZE s = {0, 0};
    if (m_hDC != m_hAttribDC)
        ::ScaleWindowExtEx(m_hDC, xNum, xDenom, yNum, yDenom, &s);
    if (m_hAttribDC != NULL)
        ::ScaleWindowExtEx(m_hAttribDC, xNum, xDenom, yNum, yDenom, &s);
    return s;
}

void CDC::DPtoLP(LPSIZE lpSize) const
{
    CSize sizeWinExt = GetWindowExt();
    CSize sizeVpExt = GetViewportExt();
    // A zero extent cannot be divided by, so the size is then left unchanged.
    if (sizeVpExt.cx != 0 && sizeVpExt.cy != 0)
    {
        // Only the ratio of the extents matters, as a size has no origin: a window extent of 1000
        // over a viewport extent of 500 turns 50 pixels into 100 units. The absolute values keep a
        // mapping with an upward y axis from making the height negative.
        lpSize->cx = ::MulDiv(lpSize->cx, abs(sizeWinExt.cx), abs(sizeVpExt.cx));
        lpSize->cy = ::MulDiv(lpSize->cy, abs(sizeWinExt.cy), abs(sizeVpExt.cy));
    }
}

void CDC::LPtoDP(LPSIZE lpSize) const
{
    CSize sizeWinExt = GetWindowExt();
    CSize sizeVpExt = GetViewportExt();
    if (sizeWinExt.cx != 0 && sizeWinExt.cy != 0)
    {
        // The inverse of DPtoLP, so the divisor checked is the window extent: with 1000 over 500,
        // 100 units become 50 pixels.
        lpSize->cx = ::MulDiv(lpSize->cx, abs(sizeVpExt.cx), abs(sizeWinExt.cx));
        lpSize->cy = ::MulDiv(lpSize->cy, abs(sizeVpExt.cy), abs(sizeWinExt.cy));
    }
}

// HIMETRIC units are hundredths of a millimetre: 2540 per inch.
void CDC::DPtoHIMETRIC(LPSIZE lpSize) const
{
    int cxPerInch = GetDeviceCaps(LOGPIXELSX);
    int cyPerInch = GetDeviceCaps(LOGPIXELSY);
    // MulDiv returns -1 for a zero divisor, so the size is left alone if the resolution is not
    // known. At 96 pixels per inch, 48 pixels become 1270.
    if (cxPerInch > 0 && cyPerInch > 0)
    {
        lpSize->cx = ::MulDiv(lpSize->cx, 2540, cxPerInch);
        lpSize->cy = ::MulDiv(lpSize->cy, 2540, cyPerInch);
    }
}

void CDC::HIMETRICtoDP(LPSIZE lpSize) const
{
    int cxPerInch = GetDeviceCaps(LOGPIXELSX);
    int cyPerInch = GetDeviceCaps(LOGPIXELSY);
    // The divisor is a constant here, so no check is needed. 1270 at 96 pixels per inch gives 48
    // pixels back.
    lpSize->cx = ::MulDiv(lpSize->cx, cxPerInch, 2540);
    lpSize->cy = ::MulDiv(lpSize->cy, cyPerInch, 2540);
}

void CDC::LPtoHIMETRIC(LPSIZE lpSize) const
{
    // Pixels are the step in between, so the order is fixed. The value is rounded twice and may
    // not survive a round trip exactly.
    LPtoDP(lpSize);
    DPtoHIMETRIC(lpSize);
}

void CDC::HIMETRICtoLP(LPSIZE lpSize) const
{
    HIMETRICtoDP(lpSize);
    DPtoLP(lpSize);
}

int CDC::ExcludeUpdateRgn(CWnd* pWnd)
{
    return ::ExcludeUpdateRgn(m_hDC, pWnd->GetSafeHwnd());
}

CPoint CDC::MoveTo(int x, int y)
{
    POINT p = {0, 0};
    if (m_hDC != m_hAttribDC)
        ::MoveToEx(m_hDC, x, y, &p);
    if (m_hAttribDC != NULL)
        ::MoveToEx(m_hAttribDC, x, y, &p);
    return p;
}

BOOL CDC::LineTo(int x, int y)
{
    // The line is drawn on the output DC only. A separate attribute DC just has its position moved
    // to the end point, so the current positions of both still agree.
    if (m_hAttribDC != NULL && m_hAttribDC != m_hDC)
        ::MoveToEx(m_hAttribDC, x, y, NULL);
    return ::LineTo(m_hDC, x, y);
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    // An opaque ExtTextOut fills with the background colour without a brush.
    COLORREF old = ::SetBkColor(m_hDC, clr);
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, lpRect, NULL, 0, NULL);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    // A negative width or height gives a rectangle that reaches left or up from the point;
    // Draw3dRect relies on this.
    RECT r = {x, y, x + cx, y + cy};
    FillSolidRect(&r, clr);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft,
               clrBottomRight);
}

// Fills four strips one unit thick. For 10 by 5 at (0, 0) the top covers x 0 to 8 and the left
// side y 0 to 3, while the right side is column 9 and the bottom row 4, both at full length. The
// top right and bottom left corners thus get the bottom right colour.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

void CDC::DrawDragRect(LPCRECT lpRect, SIZE size, LPCRECT lpRectLast, SIZE sizeLast, CBrush* pBrush, CBrush* pBrushLast)
{
    // Draws the frame of lpRect (and erases the one of lpRectLast) by XOR.
    HBRUSH hHalftone = NULL;
    if (pBrush == NULL)
    {
        WORD pattern[8];
        // The rows alternate between 0x5555 and 0xAAAA, which makes a checkerboard. CreateBitmap
        // expects each row padded to 16 bits, hence a WORD for 8 pixels.
        for (int i = 0; i < 8; i++)
            pattern[i] = (WORD)(0x5555 << (i & 1));
        HBITMAP hBmp = ::CreateBitmap(8, 8, 1, 1, pattern);
        // The brush does not need the bitmap once it is created, so the bitmap can be deleted
        // right away.
        hHalftone = ::CreatePatternBrush(hBmp);
        ::DeleteObject(hBmp);
    }
    HBRUSH hBrush = pBrush != NULL ? (HBRUSH)pBrush->GetSafeHandle() : hHalftone;
    // Without a brush of its own the old frame is drawn with the new frame's brush; erasing works
    // only if that matches the brush it was first drawn with.
    HBRUSH hBrushLast = pBrushLast != NULL ? (HBRUSH)pBrushLast->GetSafeHandle() : hBrush;
    // The four bands must not overlap, since inverting a corner twice would cancel it. The sides
    // therefore leave out the top and bottom bands: with a height of 20 and s.cy of 2 they start 2
    // down and are 16 high.
    auto frame = [this](LPCRECT r, SIZE s, HBRUSH hbr)
    {
        HGDIOBJ hOld = ::SelectObject(m_hDC, hbr);
        ::PatBlt(m_hDC, r->left, r->top, r->right - r->left, s.cy, PATINVERT);
        ::PatBlt(m_hDC, r->left, r->bottom - s.cy, r->right - r->left, s.cy, PATINVERT);
        ::PatBlt(m_hDC, r->left, r->top + s.cy, s.cx, r->bottom - r->top - 2 * s.cy, PATINVERT);
        ::PatBlt(m_hDC, r->right - s.cx, r->top + s.cy, s.cx, r->bottom - r->top - 2 * s.cy, PATINVERT);
        ::SelectObject(m_hDC, hOld);
    };
    // Drawing the old frame again with the same rectangle, thickness and brush restores the pixels
    // beneath it.
    if (lpRectLast != NULL)
        frame(lpRectLast, sizeLast, hBrushLast);
    if (lpRect != NULL)
        frame(lpRect, size, hBrush);
    // Only the brush made here is deleted; brushes passed in stay with the caller.
    if (hHalftone != NULL)
        ::DeleteObject(hHalftone);
}

BOOL CDC::TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                         int nSrcWidth, int nSrcHeight, UINT clrTransparent)
{
    return ::TransparentBlt(m_hDC, xDest, yDest, nDestWidth, nDestHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc, nSrcWidth,
                            nSrcHeight, clrTransparent);
}

BOOL CDC::AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                     int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend)
{
    return ::AlphaBlend(m_hDC, xDest, yDest, nDestWidth, nDestHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc, nSrcWidth,
                        nSrcHeight, blend);
}

BOOL CDC::GradientFill(TRIVERTEX* pVertices, ULONG nVertices, void* pMesh, ULONG nMeshElements, DWORD dwMode)
{
    return ::GradientFill(m_hDC, pVertices, nVertices, pMesh, nMeshElements, dwMode);
}

int CDC::DrawTextEx(const CString& str, LPRECT lpRect, UINT nFormat, LPDRAWTEXTPARAMS lpDTParams)
{
    // DrawTextEx may write into the text (DT_MODIFYSTRING): give it a copy.
    CString copy(str);
    int n = copy.GetLength();
    // DT_MODIFYSTRING together with an ellipsis can add up to four characters, so the buffer has
    // that much spare room. A changed text stays in the copy and does not reach the caller.
    int r = DrawTextEx(copy.GetBuffer(n + 4), n, lpRect, nFormat, lpDTParams);
    copy.ReleaseBuffer();
    return r;
}

int CDC::GetTextFace(CString& rString) const
{
    // The first call has no buffer and only asks for the length, which includes the terminating
    // null.
    int n = ::GetTextFace(m_hAttribDC, 0, NULL);
    if (n <= 0)
    {
        rString.Empty();
        return 0;
    }
    n = ::GetTextFace(m_hAttribDC, n, rString.GetBuffer(n));
    rString.ReleaseBuffer();
    return n;
}

// ---------------------------------------------------------------------------
// Window DCs

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd())
{
    ZeroMemory(&m_ps, sizeof(m_ps));
    // If this throws, the destructor of CPaintDC does not run, so EndPaint is not called for a
    // BeginPaint that failed.
    if (!Attach(::BeginPaint(m_hWnd, &m_ps)))
        AfxThrowResourceException();
}

CPaintDC::~CPaintDC()
{
    if (m_hDC != NULL)
    {
        ::EndPaint(m_hWnd, &m_ps);
        // Has to happen before the CDC destructor, which would otherwise call DeleteDC on a handle
        // that EndPaint has already given back.
        Detach();
    }
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd())
{
    // A NULL window handle asks for the DC of the whole screen.
    if (!Attach(::GetDC(m_hWnd)))
        AfxThrowResourceException();
}

CClientDC::~CClientDC()
{
    // ReleaseDC needs the window the DC came from. The handle saved at construction is used, so
    // the CWnd object need not exist any more.
    if (m_hDC != NULL)
        ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd())
{
    // Unlike CClientDC, this DC covers the whole window, with caption and borders, and its origin
    // is the window's top left corner.
    if (!Attach(::GetWindowDC(m_hWnd)))
        AfxThrowResourceException();
}

CWindowDC::~CWindowDC()
{
    if (m_hDC != NULL)
        ::ReleaseDC(m_hWnd, Detach());
}

IMPLEMENT_DYNAMIC(CResourceException, CSimpleException)

LPCTSTR CResourceException::DefaultMessage() const
{
    return _T("A system resource could not be created.");
}

void AFXAPI AfxThrowResourceException()
{
    // Thrown as a pointer to a heap object, so the handler that ends the exception has to call its
    // Delete method.
    throw new CResourceException;
}
