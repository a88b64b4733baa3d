/*
 * Implements an MFC view that shows a map over a background bitmap and lets the user zoom, pan,
 * box-select and draw band lines with mouse and keys. Centre and zoom level live in the shared
 * CMapScale, not in the view. Zooming and panning write a new view into that scale, set
 * m_bScaleChanged and ask for a repaint, and Paint then builds the picture in a memory bitmap
 * before copying it out. A mouse gesture runs from press through moves to release: the press picks
 * a mode, the moves update a band or an offset, and the release carries out the action chosen by
 * the m_b... flags.
 */
#include "AreaMapWnd.h"

#include <cstdlib>

#include "MapScale.h"
#include "ResString.h"
#include "kivObj.h"
#include "kivProject.h"
#include "paint/ExtBitmap.h"
#include "ThinFrame.h"
#include "ZvImage.h"
#include "paint/PaintManager.h"

namespace
{
const COLORREF kCanvasColour = RGB(242, 239, 233);
const COLORREF kBackgroundColour = RGB(204, 204, 204);
// Width in pixels of the skin's frame, used both to grow the band rectangle and as the margins of
// the skin's fixed edges.
const int kSkinBorder = 31;
const UINT_PTR kDragTimer = 555;
// Altitude given to points that come from a pixel, since a screen position carries no height.
const double kNoAltitude = -5000;

// Moves of up to 4 pixels on both axes are still a click.
bool Beyond(CPoint a, CPoint b)
{
    return std::abs(a.x - b.x) > 4 || std::abs(a.y - b.y) > 4;
}

// Lets a drag run in any direction: the corners may come in any order and the result has left <=
// right and top <= bottom.
CRect Normalised(CPoint a, CPoint b)
{
    CRect r(a, b);
    r.NormalizeRect();
    return r;
}

// Returns a bitmap the caller must free with DeleteObject, or NULL if it can't be created.
HBITMAP CreateFilledBitmap(int width, int height, COLORREF colour)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so the first pixel in memory is the top left
    // one.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    if (!bmp)
        return NULL;
    // COLORREF keeps red in its low byte while a 32-bit DIB keeps blue there, so the channels are
    // put in place one by one. RGB(242, 239, 233) becomes 0xFFF2EFE9, with the top byte as opaque
    // alpha.
    const DWORD pixel = 0xFF000000 | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    DWORD* p = static_cast<DWORD*>(bits);
    // Rows of 32-bit pixels need no padding, so the whole bitmap can be filled as one run.
    for (int i = 0; i < width * height; ++i)
        p[i] = pixel;
    return bmp;
}
// A top-down 32-bit bitmap of the picture's pixels.
HBITMAP CreatePictureBitmap(const ZvImage& picture)
{
    const int width = picture.GetWidth(), height = picture.GetHeight();
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    if (!bmp)
        return NULL;
    // The loop steps four bytes per pixel with no gap between rows, so it relies on the picture's
    // pixels being tightly packed.
    const uint8_t* src = picture.GetBits();
    uint8_t* dst = static_cast<uint8_t*>(bits);
    const size_t count = size_t(width) * size_t(height);
    for (size_t i = 0; i < count; ++i, src += 4, dst += 4)
    {
        // Red and blue change places for the DIB's byte order: source bytes 10, 20, 30, 255 are
        // stored as 30, 20, 10, 255.
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
        dst[3] = src[3];
    }
    return bmp;
}
} // namespace

IMPLEMENT_DYNAMIC(AreaMapWnd_V, CView)

BEGIN_MESSAGE_MAP(AreaMapWnd_V, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDBLCLK()
    ON_COMMAND(ID_MAP_ZOOM_IN, OnZoomIn)
    ON_COMMAND(ID_MAP_ZOOM_OUT, OnZoomOut)
    ON_COMMAND(ID_MAP_AREA_SELECT, OnAreaSelection)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

AreaMapWnd_V::AreaMapWnd_V()
    : m_pMap(nullptr), m_pScale(&CMapScale::GetInstance()), m_pInnerBar(nullptr), m_bgBitmap(NULL),
      m_pBandSkin(new CExtBitmap), m_pXorDC(nullptr), m_band(this), m_nMode(eIdle), m_bSizeChanged(false),
      m_bInnerBar(false), m_pPendingWP(nullptr)
{
    // m_bgBitmap must already be NULL when the body runs, because ResetView calls DropBackground,
    // which deletes any handle it finds.
    m_pBandSkin->LoadFromResource(MAKEINTRESOURCE(kMapBandSkin), RT_BITMAP, AfxGetResourceHandle(), true);
    // The derived view's reset runs once its own part exists.
    AreaMapWnd_V::ResetView();
}

// Frees what the view owns. The scale is a shared instance and the map is only borrowed, so
// neither is deleted here.
AreaMapWnd_V::~AreaMapWnd_V()
{
    delete m_pXorDC;
    delete m_pInnerBar;
    DropBackground();
    delete m_pBandSkin;
}

// Returns the view to its state without a map: gesture flags, band and background go, while the
// centre and zoom level held by the scale stay as they are.
void AreaMapWnd_V::ResetView()
{
    m_pMap = nullptr;
    m_band.Reset();
    DropBackground();
    m_ptPan = CPoint(0, 0);
    m_bZoomBox = m_bAreaSelect = m_bLineDraw = m_bPendingClick = false;
    m_bBandDrawn = m_bPanning = m_bDragStarted = m_bBandDrag = false;
    m_rcView.SetRectEmpty();
    m_rcBand.SetRectEmpty();
    m_nMode = eIdle;
    m_bHalfTone = true;
    m_pPendingWP = nullptr;
    m_bScaleChanged = false;
}

// Can be called repeatedly, since handle and size are cleared together. A NULL m_bgBitmap is the
// sign for the rest of the class that there is no background.
void AreaMapWnd_V::DropBackground()
{
    if (m_bgBitmap)
        DeleteObject(m_bgBitmap);
    m_bgBitmap = NULL;
    m_bgSize = CSize(0, 0);
}

BOOL AreaMapWnd_V::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CView::PreCreateWindow(cs))
        return FALSE;
    // Clipping children keeps the view's painting off its child windows, such as the inner tool
    // bar.
    cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    // The standard borders are removed because WindowProc reserves and paints a one-pixel frame of
    // its own.
    cs.style &= ~WS_BORDER;
    cs.dwExStyle &= ~(WS_EX_STATICEDGE | WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME);
    // Without CS_DBLCLKS the window would get no double-click messages, and zooming by double
    // click would stop working.
    cs.lpszClass = AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW));
    return TRUE;
}

LRESULT AreaMapWnd_V::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCALCSIZE)
    {
        // lParam points to a RECT or to an NCCALCSIZE_PARAMS depending on wParam. The latter
        // begins with the same rectangle, so one cast serves both.
        RECT* r = reinterpret_cast<RECT*>(lParam);
        // Leaves one pixel on each side for the frame: a window 200 pixels wide gets a client area
        // of 198.
        InflateRect(r, -1, -1);
        return 0;
    }
    if (message == WM_NCPAINT)
    {
        PaintBorder();
        return 0;
    }
    return CView::WindowProc(message, wParam, lParam);
}

void AreaMapWnd_V::PaintBorder()
{
    CRect window, client;
    if (!GetNcFrameRects(this, window, client))
        return;
    CWindowDC dc(this);
    // Keeps the frame painting from touching the client area.
    dc.ExcludeClipRect(&client);
    g_PaintManagerHolder->PaintWndBorder(dc, window, this);
}

// Only printing comes here: the screen is painted by the derived view.
void AreaMapWnd_V::OnDraw(CDC* dc)
{
    if (GetDocument() != NULL)
        Paint(dc);
}

BOOL AreaMapWnd_V::OnPreparePrinting(CPrintInfo* info)
{
    return DoPreparePrinting(info);
}

void AreaMapWnd_V::OnBeginPrinting(CDC*, CPrintInfo*) {}

void AreaMapWnd_V::OnEndPrinting(CDC*, CPrintInfo*) {}

int AreaMapWnd_V::OnCreate(LPCREATESTRUCT cs)
{
    // Returning -1 makes window creation fail, so the tool bar and buttons are only made once the
    // base view exists.
    if (CView::OnCreate(cs) == -1)
        return -1;
    CreateInnerToolBar();
    CreateToolButtons();
    return 0;
}

// ---------------------------------------------------------------------------
// Conversions.

kivGeoPoint_C AreaMapWnd_V::PixelToGeoPoint(const CPoint& pt) const
{
    double lon = 0, lat = 0;
    // The scale counts rows from below the tool bar. With a bar 30 pixels high, view pixel (100,
    // 130) is (100, 100) to the scale.
    m_pScale->PixelToGeo(pt.x, pt.y - ToolBarHeight(), lon, lat);
    return kivGeoPoint_C(lon, lat, kNoAltitude);
}

// The inverse of PixelToGeoPoint: it adds back the tool bar height that the other subtracts, so
// both must change together.
kivPoint_C AreaMapWnd_V::GeoToPixelPoint(const kivGeoPoint_C& geo) const
{
    int x = 0, y = 0;
    m_pScale->GeoToPixel(geo.x, geo.y, x, y);
    return kivPoint_C(x, y + ToolBarHeight());
}

// Converts each corner separately and passes them on as bottom left, top left, top right, bottom
// right.
kivGeoRect_C AreaMapWnd_V::PixelRectToGeoRect(const CRect& rect) const
{
    const kivGeoPoint_C a = PixelToGeoPoint(CPoint(rect.left, rect.bottom));
    const kivGeoPoint_C b = PixelToGeoPoint(CPoint(rect.left, rect.top));
    const kivGeoPoint_C c = PixelToGeoPoint(CPoint(rect.right, rect.top));
    const kivGeoPoint_C d = PixelToGeoPoint(CPoint(rect.right, rect.bottom));
    return kivGeoRect_C(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y);
}

// Fills quad in the order of the box's GetCorner indexes; the caller provides room for four
// points.
void AreaMapWnd_V::GeoRectToPixelQuad(const kivGeoRect_C& box, CPoint quad[4]) const
{
    for (int i = 0; i < 4; ++i)
    {
        const kivPoint_C p = GeoToPixelPoint(box.GetCorner(i));
        quad[i] = CPoint(p.x, p.y);
    }
}

// ---------------------------------------------------------------------------
// Painting.

void AreaMapWnd_V::Paint(CDC* dc, const CRect* area)
{
    CRect rect;
    if (area)
        rect = *area;
    else if (!GetSafeHwnd() || !GetUpdateRect(&rect) || rect.IsRectEmpty())
    {
        GetClientRect(&rect);
        rect.OffsetRect(0, ToolBarHeight());
    }
    if (!m_bgBitmap)
        return;
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap buffer;
    buffer.CreateCompatibleBitmap(dc, rect.Width(), rect.Height());
    CBitmap* oldBitmap = mem.SelectObject(&buffer);
    // The memory DC's origin is the rectangle's top left.
    mem.SetViewportOrg(-rect.left, -rect.top);
    mem.SetBkMode(TRANSPARENT);
    const bool halftone = m_bHalfTone || UsesGlobalMap();
    const int oldStretch = halftone ? mem.SetStretchBltMode(HALFTONE) : 0;
    mem.FillSolidRect(&rect, kCanvasColour);
    // The order sets the layers: background, then objects, then the band line on top.
    DrawBackground(&mem, rect);
    DrawObjects(&mem, rect);
    DrawBandLine(&mem, rect);
    if (halftone)
        mem.SetStretchBltMode(oldStretch);
    // The source position of BitBlt is in logical units, so the origin must be back at zero for
    // (0, 0) to mean the buffer's corner.
    mem.SetViewportOrg(0, 0);
    dc->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &mem, 0, 0, SRCCOPY);
    // The buffer has to be deselected before its destructor runs, as GDI won't delete a bitmap
    // that is still selected into a DC.
    mem.SelectObject(oldBitmap);
    if ((m_bZoomBox || m_bAreaSelect) && !m_rcBand.IsRectEmpty() && !m_pBandSkin->IsEmpty())
    {
        // The skin is blended straight onto the target after the copy. Its frame lies outside the
        // band: one spanning 100 to 200 gets a skin from 69 to 231.
        CRect skin = m_rcBand;
        skin.InflateRect(kSkinBorder, kSkinBorder);
        const CRect margins(kSkinBorder, kSkinBorder, kSkinBorder, kSkinBorder);
        m_pBandSkin->AlphaBlendSkinParts(dc->GetSafeHdc(), skin, margins, 0, true, false, 255);
    }
    m_bBandDrawn = false;
}

void AreaMapWnd_V::InvalidateView()
{
    // FALSE skips erasing the background, which avoids flicker because Paint covers the area from
    // its buffer.
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// Creates the DC on first use and keeps it for the view's lifetime, so callers must not delete it.
// Returns null while there is no window.
CDC* AreaMapWnd_V::GetXorDC()
{
    if (!m_pXorDC && GetSafeHwnd())
    {
        m_pXorDC = new CClientDC(this);
        // With this mode, drawing the same shape a second time restores the pixels beneath, so a
        // line can be removed without a repaint.
        m_pXorDC->SetROP2(R2_NOTXORPEN);
        m_pXorDC->SetBkMode(TRANSPARENT);
    }
    return m_pXorDC;
}

// ---------------------------------------------------------------------------
// Zoom and pan.

void AreaMapWnd_V::SetCentreLevel(const kivGeoPoint_C& centre, int level)
{
    m_pScale->SetView(centre.x, centre.y, level, m_rcView.Width(), m_rcView.Height());
    m_bScaleChanged = true;
}

void AreaMapWnd_V::ZoomIn()
{
    if (m_pScale->m_nZoomLevel >= CMapScale::MaxLevel)
        return;
    CancelTransient();
    SetCentreLevel(kivGeoPoint_C(m_pScale->m_dCentreLon, m_pScale->m_dCentreLat, 0), m_pScale->m_nZoomLevel + 1);
    InvalidateView();
    OnViewChanged();
}

void AreaMapWnd_V::ZoomOut()
{
    if (m_pScale->m_nZoomLevel <= 0)
        return;
    CancelTransient();
    // Called while the scale still holds the old level.
    BeforeZoomOut();
    SetCentreLevel(kivGeoPoint_C(m_pScale->m_dCentreLon, m_pScale->m_dCentreLat, 0), m_pScale->m_nZoomLevel - 1);
    InvalidateView();
    OnViewChanged();
}

void AreaMapWnd_V::OnZoomIn()
{
    ZoomIn();
}

void AreaMapWnd_V::OnZoomOut()
{
    ZoomOut();
}

void AreaMapWnd_V::OnAreaSelection()
{
    ToggleAreaSelection();
}

void AreaMapWnd_V::ToggleAreaSelection()
{
    CancelTransient();
    m_bAreaSelect = !m_bAreaSelect;
    m_nMode = m_bAreaSelect ? eAreaSelect : eIdle;
}

// Unlike ToggleAreaSelection, this doesn't call CancelTransient. A pending click or line drawing
// can therefore outlast the zoom, and OnLButtonUp goes back to its mode afterwards.
void AreaMapWnd_V::ToggleZoomBox()
{
    m_bZoomBox = !m_bZoomBox;
    m_nMode = m_bZoomBox ? eZoomBox : eIdle;
}

// Moves the centre by m_ptPan pixels: the centre is turned into a pixel, shifted and turned back.
// The offset isn't cleared, so a second call moves the view again. Without a map the centre stays
// put.
void AreaMapWnd_V::ApplyPanOffset()
{
    if (m_pMap && m_ptPan != CPoint(0, 0))
    {
        int x = 0, y = 0;
        // Both conversions use the scale directly, so the tool bar height plays no part.
        m_pScale->GeoToPixel(m_pScale->m_dCentreLon, m_pScale->m_dCentreLat, x, y);
        double lon = 0, lat = 0;
        m_pScale->PixelToGeo(x + m_ptPan.x, y + m_ptPan.y, lon, lat);
        m_pScale->SetView(lon, lat, m_pScale->m_nZoomLevel, m_rcView.Width(), m_rcView.Height());
    }
    m_bScaleChanged = true;
}

// A positive offset moves the centre right or down, so the map's contents appear to move left or
// up.
void AreaMapWnd_V::PanBy(CPoint offset)
{
    if (offset == CPoint(0, 0))
        return;
    CancelTransient();
    m_ptPan = offset;
    // Runs before the scale changes, so the old view can still be read from it.
    OnBeforePan(offset);
    ApplyPanOffset();
    InvalidateView();
}

void AreaMapWnd_V::ZoomToRect(const CRect& rect)
{
    // All three points are converted before SetCentreLevel, which changes what a pixel stands for.
    const kivGeoPoint_C a = PixelToGeoPoint(rect.TopLeft());
    const kivGeoPoint_C b = PixelToGeoPoint(rect.BottomRight());
    const kivGeoPoint_C centre = PixelToGeoPoint(rect.CenterPoint());
    // The minimum and maximum are taken because the corner that is on top in pixels needn't have
    // the smaller latitude.
    const int level = m_pScale->FitZoomLevel(std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y),
                                             std::max(a.y, b.y), m_rcView.Width(), m_rcView.Height());
    SetCentreLevel(centre, level);
    InvalidateView();
    OnViewChanged();
}

void AreaMapWnd_V::CentreOn(CPoint pt)
{
    const kivGeoPoint_C centre = PixelToGeoPoint(pt);
    m_pScale->SetCentre(centre.x, centre.y);
    m_bScaleChanged = true;
    InvalidateView();
}

// Recomputes the map area below the tool bar and hands its size to the scale, keeping centre and
// level. A client area of 800 x 600 with a 30-pixel bar gives a view 570 high. The fallback is
// used when there is no window or its client area is empty.
void AreaMapWnd_V::UpdateViewRect(const CRect* fallback)
{
    CRect rect;
    if (GetSafeHwnd())
        GetClientRect(&rect);
    if (rect.IsRectEmpty() && fallback)
        rect = *fallback;
    rect.top += ToolBarHeight();
    // With a zero width or height, as when the window is minimised, the previous rectangle is
    // kept.
    if (rect.right > 0 && rect.bottom > 0)
        m_rcView = rect;
    m_pScale->SetView(m_pScale->m_dCentreLon, m_pScale->m_dCentreLat, m_pScale->m_nZoomLevel, m_rcView.Width(),
                      m_rcView.Height());
    m_bScaleChanged = true;
}

// ---------------------------------------------------------------------------
// Map and background.

void AreaMapWnd_V::SetMap(kivLine_C* line)
{
    m_pMap = line ? line->GetMap() : nullptr;
    if (m_pMap && m_pMap->IsUsable() && m_pMap->IsGlobal())
        ZoomToMapBox(line);
}

bool AreaMapWnd_V::ZoomToMapBox(kivLine_C* line)
{
    if (!m_pMap)
        return false;
    m_pMap->SetSize(kivPoint_C(1000, 1000));
    kivGeoRect_C box = m_pMap->GetGeoRect();
    // The map's own box must be valid even when the line's box would replace it below.
    if (!box.IsValid())
        return false;
    kivGeoRect_C lineBox;
    // The line's box wins only if the line has a geo node and can supply one; otherwise the view
    // fits the whole map.
    if (line && line->GetGeoNode() && line->GetBoundingBox(lineBox))
        box = lineBox;
    const int level = m_pScale->FitZoomLevel(box.GetMin().x, box.GetMax().x, box.GetMin().y, box.GetMax().y,
                                             m_rcView.Width(), m_rcView.Height());
    // The centre is the middle of the box: longitudes 10 to 20 give 15.
    SetCentreLevel(kivGeoPoint_C((box.GetMin().x + box.GetMax().x) / 2, (box.GetMin().y + box.GetMax().y) / 2, 0),
                   level);
    if (!m_bgBitmap)
        CreateBackground();
    return true;
}

bool AreaMapWnd_V::ZoomToMap()
{
    if (!m_pMap)
        return false;
    const kivGeoRect_C box = m_pMap->GetGeoRect();
    if (!box.IsValid())
        return false;
    const int level = m_pScale->FitZoomLevel(box.GetMin().x, box.GetMax().x, box.GetMin().y, box.GetMax().y,
                                             m_rcView.Width(), m_rcView.Height());
    SetCentreLevel(kivGeoPoint_C((box.GetMin().x + box.GetMax().x) / 2, (box.GetMin().y + box.GetMax().y) / 2, 0),
                   level);
    InvalidateView();
    return true;
}

bool AreaMapWnd_V::CreateBackground()
{
    DropBackground();
    const kivPoint_C size = m_pMap ? m_pMap->GetSize() : kivPoint_C(1000, 1000);
    // Each side falls back on its own, so a map size of (0, 600) gives a bitmap of 1000 x 600.
    const int width = size.x > 0 ? size.x : 1000, height = size.y > 0 ? size.y : 1000;
    m_bgBitmap = CreateFilledBitmap(width, height, kBackgroundColour);
    if (m_bgBitmap)
        m_bgSize = CSize(width, height);
    m_ptPan = CPoint(0, 0);
    // Keeps the map's size equal to the bitmap's, and leaves it alone if the bitmap couldn't be
    // made.
    if (m_pMap && m_bgBitmap)
        m_pMap->SetSize(kivPoint_C(width, height));
    OnViewChanged();
    return m_bgBitmap != NULL;
}

bool AreaMapWnd_V::LoadBackgroundImage(const wchar_t* path, bool force)
{
    static CString s_lastPath;
    static bool s_warned = false;
    HCURSOR old = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
    if (!(force && s_lastPath != path))
    {
        DropBackground();
        // Any picture the image layer reads: BMP, JPEG, PNG, GIF, TIFF.
        ZvImage picture;
        if (path && picture.Load(path))
        {
            m_bgBitmap = CreatePictureBitmap(picture);
            if (m_bgBitmap)
            {
                m_bgSize = CSize(picture.GetWidth(), picture.GetHeight());
                s_lastPath = path;
            }
        }
    }
    ::SetCursor(old);
    if (!m_bgBitmap)
    {
        // The warning appears once, then stays quiet until a load succeeds. The flag is static, so
        // all views share it.
        if (!s_warned)
        {
            CString text;
            text.Format(LoadResString(2000), path);
            MessageBoxW(text, LoadResString(2001), MB_OK | MB_ICONWARNING);
            s_warned = true;
        }
        return false;
    }
    s_warned = false;
    m_ptPan = CPoint(0, 0);
    m_bScaleChanged = true;
    if (m_pMap)
        m_pMap->SetSize(kivPoint_C(m_bgSize.cx, m_bgSize.cy));
    OnViewChanged();
    return true;
}

// Draws the background at a tenth of its size in the top left corner of the DC: 1000 x 1000
// becomes 100 x 100.
void AreaMapWnd_V::DrawBackgroundThumbnail(CDC* dc)
{
    if (!m_bgBitmap)
        return;
    CDC src;
    src.CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(src.GetSafeHdc(), m_bgBitmap);
    // A constant alpha of 200 out of 255 lets some of the target show through; the final 0 means
    // the bitmap's own alpha bytes are ignored.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 200, 0};
    AlphaBlend(dc->GetSafeHdc(), 0, 0, m_bgSize.cx / 10, m_bgSize.cy / 10, src.GetSafeHdc(), 0, 0, m_bgSize.cx,
               m_bgSize.cy, blend);
    // Releases m_bgBitmap, which must not stay selected if DropBackground is to delete it.
    SelectObject(src.GetSafeHdc(), old);
}

bool AreaMapWnd_V::GetBackgroundGeoRect(kivGeoRect_C& box) const
{
    box = kivGeoRect_C();
    if (!m_bgBitmap)
        return false;
    box = PixelRectToGeoRect(CRect(0, 0, m_bgSize.cx, m_bgSize.cy));
    return true;
}

// ---------------------------------------------------------------------------
// Mouse and keys.

void AreaMapWnd_V::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    if (m_bInnerBar && m_pInnerBar && m_pInnerBar->GetSafeHwnd())
    {
        // The bar is laid out before its rectangle is read; GetWindowRect gives that rectangle in
        // screen coordinates.
        RepositionBars(0, 0xFFFF, 0);
        m_pInnerBar->GetWindowRect(&m_rcInnerBar);
    }
    UpdateViewRect();
    InvalidateView();
}

// Each arrow key moves the view by a tenth of the client size, 60 pixels for a height of 600.
// Below 10 pixels the division gives 0 and PanBy does nothing.
void AreaMapWnd_V::PanDown()
{
    CRect client;
    GetClientRect(&client);
    PanBy(CPoint(0, client.Height() / 10));
}

void AreaMapWnd_V::PanLeft()
{
    CRect client;
    GetClientRect(&client);
    PanBy(CPoint(-client.Width() / 10, 0));
}

void AreaMapWnd_V::PanRight()
{
    CRect client;
    GetClientRect(&client);
    PanBy(CPoint(client.Width() / 10, 0));
}

void AreaMapWnd_V::PanUp()
{
    CRect client;
    GetClientRect(&client);
    PanBy(CPoint(0, -client.Height() / 10));
}

void AreaMapWnd_V::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    switch (key)
    {
    case VK_RETURN:
        // Enter is swallowed only if OnEnterKey handles it. The other keys go on to the base class
        // even after they have acted here.
        if (OnEnterKey())
            return;
        break;
    case VK_LEFT:
        PanLeft();
        break;
    case VK_UP:
        PanUp();
        break;
    case VK_RIGHT:
        PanRight();
        break;
    case VK_DOWN:
        PanDown();
        break;
    case VK_DELETE:
        DeleteSelection();
        break;
    default:
        break;
    }
    CView::OnKeyDown(key, repeat, flags);
}

void AreaMapWnd_V::OnLButtonDown(UINT flags, CPoint pt)
{
    CView::OnLButtonDown(flags, pt);
    m_ptPan = CPoint(0, 0);
    m_ptPress = m_ptLast = pt;
    if (m_bZoomBox)
        m_nMode = eZoomBox;
    else if (m_bAreaSelect)
        m_nMode = eAreaSelect;
    else
    {
        CancelTransient();
        // An ordinary press starts as a possible pan. It becomes one only when the cursor moves
        // beyond the click tolerance; otherwise the release is treated as a click.
        m_nMode = ePan;
        m_bPanning = false;
    }
    // Capture brings the moves and the release here even outside the window, and marks the gesture
    // as ours for OnMouseMove and OnLButtonUp.
    SetCapture();
}

void AreaMapWnd_V::OnMouseMove(UINT flags, CPoint pt)
{
    CView::OnMouseMove(flags, pt);
    HoverAt(pt.x, pt.y);
    // The band follows the cursor with no button held, so this comes before the capture test.
    if (m_nMode == eLineDraw || m_nMode == eBandDrag)
        BandMoveTo(pt.x, pt.y);
    if (GetCapture() != this)
        return;
    if (m_bZoomBox || m_bAreaSelect)
    {
        m_rcBand = Normalised(m_ptPress, pt);
        InvalidateView();
    }
    else if (m_nMode == eObjectDrag)
    {
        InvalidateView();
        if (m_bDragStarted)
            CancelTransient();
        // Here the offset is the whole distance from the press, while panning below uses the step
        // since the last move.
        m_ptPan = pt - m_ptPress;
        if (!m_bDragStarted && Beyond(pt, m_ptPress))
        {
            m_bDragStarted = true;
            InvalidateView();
        }
    }
    else if (m_nMode == ePan)
    {
        // Last position minus new one, so the map follows the hand: moving from x 100 to 110 gives
        // -10, which shifts the centre left and the contents right.
        m_ptPan = m_ptLast - pt;
        if (Beyond(pt, m_ptPress))
        {
            m_bPanning = true;
            ApplyPanOffset();
            InvalidateView();
        }
    }
    m_ptLast = pt;
}

// The band point keeps the cursor's position; a POI found there is passed along with it, and for
// any other object, or none, null is passed.
void AreaMapWnd_V::AddSnappedBandPoint(CPoint pt)
{
    kivObj_C* obj = ObjectAt(pt.x, pt.y);
    kivPOI_C* poi = obj && obj->GetType() == kivTypePOI ? static_cast<kivPOI_C*>(obj) : nullptr;
    m_band.AddPoint(kivPoint_C(pt.x, pt.y), poi);
}

void AreaMapWnd_V::OnLButtonUp(UINT flags, CPoint pt)
{
    // A double click ends with a second release. OnLButtonDblClk takes no capture, so that release
    // stops here and doesn't select or add a point.
    if (GetCapture() != this)
        return;
    ReleaseCapture();
    // The mode is idle unless a branch below restores it. The branches are tried in order of
    // priority, so a pan made during a pending click or line drawing moves the map and leaves that
    // action waiting.
    m_nMode = eIdle;
    if (m_bZoomBox)
    {
        m_rcBand.SetRectEmpty();
        ZoomToRect(Normalised(m_ptPress, pt));
        m_bZoomBox = false;
        if (m_bPendingClick)
            m_nMode = eClick;
        if (m_bLineDraw)
            m_nMode = eLineDraw;
        UpdateZoomButtons();
    }
    else if (m_bAreaSelect)
    {
        m_rcBand.SetRectEmpty();
        SelectInRect(Normalised(m_ptPress, pt));
        // Area selection works once per toggle and switches itself off, as the zoom box does
        // above.
        m_bAreaSelect = false;
    }
    else if (m_bDragStarted)
    {
        m_bDragStarted = false;
        MoveSelectionTo(pt);
    }
    else if (m_bPanning)
    {
        m_bPanning = false;
        m_ptPan = m_ptLast - pt;
        ApplyPanOffset();
        InvalidateView();
        m_ptLast = pt;
        if (m_bPendingClick)
            m_nMode = eClick;
        if (m_bLineDraw)
            m_nMode = eLineDraw;
    }
    else if (m_bPendingClick)
    {
        OnClickAt(pt);
        m_bPendingClick = false;
    }
    else if (m_bBandDrag)
    {
        if (Beyond(pt, m_ptPress))
            MoveBandPointTo(&pt);
        m_bBandDrag = false;
        // Reset comes after MoveBandPointTo, so the band is still intact during that call.
        m_band.Reset();
    }
    else if (m_bLineDraw)
    {
        m_nMode = eLineDraw;
        AddSnappedBandPoint(pt);
        InvalidateView();
    }
    else
        SelectAt(pt, (flags & MK_CONTROL) != 0, (flags & MK_SHIFT) != 0, true, false);
}

void AreaMapWnd_V::OnTimer(UINT_PTR id)
{
    if (id != kDragTimer)
    {
        CView::OnTimer(id);
        return;
    }
    // Makes the timer fire once. If the button is still dragging an object and the cursor has
    // moved at all, the drag starts, even within the click tolerance.
    KillTimer(kDragTimer);
    CPoint cursor;
    GetCursorPos(&cursor);
    // GetCursorPos gives screen coordinates, but m_ptPress is in client coordinates.
    ScreenToClient(&cursor);
    if (m_nMode == eObjectDrag && cursor != m_ptPress)
        m_bDragStarted = true;
}

void AreaMapWnd_V::OnLButtonDblClk(UINT flags, CPoint pt)
{
    (void)flags;
    // While a line is being drawn, a double click finishes it instead of zooming.
    if (m_bLineDraw)
    {
        AddSnappedBandPoint(pt);
        if (m_band.GetCount() > 0)
            MoveBandPointTo(nullptr);
        else
            OnClickAt(pt);
        m_bLineDraw = false;
        m_band.Reset();
        return;
    }
    // The clicked point becomes the centre first, because ZoomIn keeps whatever centre the scale
    // holds.
    SetCentreLevel(PixelToGeoPoint(pt), m_pScale->m_nZoomLevel);
    ZoomIn();
}

void AreaMapWnd_V::OnRButtonDblClk(UINT flags, CPoint pt)
{
    (void)flags;
    const kivGeoPoint_C centre = PixelToGeoPoint(pt);
    m_pScale->SetCentre(centre.x, centre.y);
    m_bScaleChanged = true;
    ZoomOut();
}

void AreaMapWnd_V::CInnerToolControlBar::RecalcButtonPositions()
{
    // The base layout runs first, and the buttons are then moved from the places it gave them: a
    // left edge at 10 ends up at 15. Hidden buttons and those with the tested style bit stay where
    // they are.
    CExtToolControlBar::RecalcButtonPositions();
    for (int i = 0; i < GetButtonsCount(); ++i)
    {
        CExtBarButton* button = GetButton(i);
        if (!button || !button->IsVisible() || (button->GetStyle() & 0x80000))
            continue;
        CRect rect = button->Rect();
        rect.OffsetRect(5, 0);
        button->SetRect(rect);
    }
}
