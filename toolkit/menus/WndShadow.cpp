/*
 * Paints a soft or dithered shadow along the right and bottom edges of a rectangle on a DC. A
 * paint stores its arguments in members shared by the later steps and captures the clean bands
 * once. It then either copies finished bands from the cache or composes a picture in memory,
 * darkens it and puts it back around the window. Captured and finished bands fit one geometry
 * only, so Reset has to come before painting a moved or resized window.
 */
#include "WndShadow.h"

#include <math.h>

#include "PaletteScope.h"
#include "PopupBaseWnd.h"
#include "PopupMenuWnd.h"
#include "ToolkitArt.h"
#include "paint/PaintManager.h"

// The caller owns the returned bitmap and has to delete it; the pixels behind bits live only as
// long as the bitmap does.
HBITMAP MakeTopDownDib(int cx, int cy, DWORD** bits)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = cx;
    // A negative height stores the top line first, so pixel (x, y) is bits[y * cx + x]; 32-bit
    // lines have no padding. DarkenBands indexes the pixels by this rule.
    bmi.bmiHeader.biHeight = -cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* p = NULL;
    HBITMAP h = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, &p, NULL, 0);
    *bits = h != NULL ? (DWORD*)p : NULL;
    return h;
}

namespace
{

// Copies an area of the DC into a new compatible bitmap.
bool CopyFromDC(CDC& dc, CBitmap& bmp, int x, int y, int cx, int cy)
{
    CDC mem;
    // bmp must hold no bitmap yet, because MFC attaches the new handle to it. CachePainted deletes
    // its old bitmaps first for this reason.
    if (!mem.CreateCompatibleDC(&dc) || !bmp.CreateCompatibleBitmap(&dc, cx, cy))
        return false;
    CBitmap* old = mem.SelectObject(&bmp);
    mem.BitBlt(0, 0, cx, cy, &dc, x, y, SRCCOPY);
    // A bitmap can be selected into one DC at a time, so bmp has to leave mem before CopyToDC can
    // select it again.
    mem.SelectObject(old);
    return true;
}

// The size comes from the bitmap itself, so it must have been captured at the size now wanted. An
// empty bitmap draws nothing.
void CopyToDC(CDC& dc, CBitmap& bmp, int x, int y)
{
    BITMAP info = {};
    if (bmp.GetSafeHandle() == NULL || !bmp.GetBitmap(&info))
        return;
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* old = mem.SelectObject(&bmp);
    dc.BitBlt(x, y, info.bmWidth, info.bmHeight, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
}

// Where the bands and corners of one shadow are painted; the joined-shape
// rules narrow or extend the ordinary ranges.
struct BandPlan
{
    int rightFrom[64], rightTo; // right band column i: lines rightFrom[i] .. rightTo - 1
    int rightSkipFrom;          // right band column i skips lines rightSkipFrom .. +i-1 (-1 none)
    // Bottom band line i covers columns bottomFrom[i] .. bottomTo - 1, counted from the left edge
    // of the window.
    int bottomFrom[64], bottomTo;
    bool bottomRight, bottomLeft, topRight;
};

// Starts from the plan of a free-standing window and, when joined, changes it by how R1 lies
// against its neighbour R2. W is the same window in the coordinates being painted, so differences
// to R1 carry positions of R2 over. The tests form an ordered chain: the second right-edge and
// bottom-edge branches rely on the first having failed, and the first match wins.
void PlanBands(BandPlan& plan, int w, int h, int S, const CRect& W, const CRect& R1, const CRect& R2, bool joined)
{
    for (int i = 0; i < S && i < 64; ++i)
        plan.rightFrom[i] = plan.bottomFrom[i] = 2 * S + 1;
    plan.rightTo = h;
    plan.bottomTo = w;
    plan.rightSkipFrom = -1;
    plan.bottomRight = plan.bottomLeft = plan.topRight = true;
    if (!joined)
        return;
    if (R1.right == R2.right && R1.top < R2.top)
    {
        // R1 is the upper of two windows with a common right edge. Its band runs S lines further
        // down in place of the round corner, so the shadow continues along the lower window.
        plan.rightTo = h + S;
        plan.bottomRight = false;
    }
    else if (R1.right == R2.right)
    {
        // R1 is the lower one: its band starts straight at line S + 1, without the round start.
        for (int i = 0; i < S && i < 64; ++i)
            plan.rightFrom[i] = S + 1;
        plan.topRight = false;
    }
    else if (R1.left == R2.left && R2.bottom >= R1.top - 1 && R2.top < R1.top && R2.right >= R1.right)
    {
        for (int i = 0; i < S && i < 64; ++i)
            plan.rightFrom[i] = i + 1;
        plan.topRight = false;
    }
    else if (R1.left == R2.left && R1.bottom >= R2.top - 1 && R1.top < R2.top && R1.right >= R2.right)
    {
        for (int i = 0; i < S && i < 64; ++i)
            plan.bottomFrom[i] = (W.right - R1.right + R2.right) - W.left + i + 1;
        plan.bottomLeft = false;
    }
    else if (R1.bottom == R2.bottom && R1.left < R2.left)
    {
        plan.bottomTo = w + S;
        plan.bottomRight = false;
    }
    else if (R1.bottom == R2.bottom)
    {
        for (int i = 0; i < S && i < 64; ++i)
            plan.bottomFrom[i] = S + 1;
        plan.bottomLeft = false;
    }
    else if (R1.right == R2.left + 1)
        plan.rightSkipFrom = W.top - R1.top + R2.bottom;
    else if (R1.left == R2.right - 1)
    {
        // R1 shares one column with a window on its left, so the bottom band starts on a diagonal
        // instead of a round corner.
        for (int i = 0; i < S && i < 64; ++i)
            plan.bottomFrom[i] = i + 1;
        plan.bottomLeft = false;
    }
}

} // namespace

// ---------------------------------------------------------------------------

CExtWndShadow::CExtWndShadow() : m_nSize(0), m_nBrightnessMin(0), m_nBrightnessMax(100), m_bCache(false), m_bTint(false)
{
}

CExtWndShadow::~CExtWndShadow()
{
    Reset();
}

// The clip region goes too, because PaintImpl builds it once from the window rectangle and then
// keeps it.
void CExtWndShadow::Reset()
{
    m_bmpBackRight.DeleteObject();
    m_bmpBackBottom.DeleteObject();
    m_bmpDoneRight.DeleteObject();
    m_bmpDoneBottom.DeleteObject();
    m_rcWindow.SetRectEmpty();
    m_rgnClip.DeleteObject();
    m_bCache = m_bTint = false;
}

// Includes the S x S corner below the window, as BottomBandRect does. CaptureBackground and
// CachePainted copy the same two areas, so a change to the extent has to be made in all of them.
void CExtWndShadow::RightBandRect(RECT& r) const
{
    ::SetRect(&r, m_rcWindow.right, m_rcWindow.top, m_rcWindow.right + m_nSize, m_rcWindow.bottom + m_nSize);
}

void CExtWndShadow::BottomBandRect(RECT& r) const
{
    ::SetRect(&r, m_rcWindow.left, m_rcWindow.bottom, m_rcWindow.right + m_nSize, m_rcWindow.bottom + m_nSize);
}

bool CExtWndShadow::Paint(CExtPaintManager* pm, CDC& dc, const RECT& rcWindow, const RECT& rcExclude1,
                          const RECT& rcExclude2, int nSize, int nBrightnessMin, int nBrightnessMax, bool bCache,
                          bool bTint, HWND hWndA, HWND hWndB, const RECT* pRectB)
{
    m_rcWindow = rcWindow;
    m_rcExclude1 = rcExclude1;
    m_rcExclude2 = rcExclude2;
    m_nSize = nSize;
    m_nBrightnessMin = nBrightnessMin;
    m_nBrightnessMax = nBrightnessMax;
    m_bCache = bCache;
    m_bTint = bTint;
    return PaintImpl(pm, dc, hWndA, hWndB, pRectB);
}

void CExtWndShadow::TakeBackground(CDC& beneath, const RECT& rcWindow, int nSize)
{
    if (m_bmpBackRight.GetSafeHandle() != NULL || nSize <= 0 || ::IsRectEmpty(&rcWindow))
        return;
    // CaptureBackground reads just these two members; Paint sets them again along with the rest.
    m_rcWindow = rcWindow;
    m_nSize = nSize;
    CaptureBackground(beneath);
}

void CExtWndShadow::CaptureBackground(CDC& dc)
{
    // The first capture stays until Reset. A later one would read bands that already hold the
    // shadow.
    if (m_bmpBackRight.GetSafeHandle() != NULL)
        return;
    const int S = m_nSize, w = m_rcWindow.Width(), h = m_rcWindow.Height();
    if (!CopyFromDC(dc, m_bmpBackRight, m_rcWindow.right, m_rcWindow.top, S, h + S) ||
        !CopyFromDC(dc, m_bmpBackBottom, m_rcWindow.left, m_rcWindow.bottom, w + S, S))
    {
        // Keep both bitmaps or neither, since the test above looks at the right one alone.
        m_bmpBackRight.DeleteObject();
        m_bmpBackBottom.DeleteObject();
    }
}

bool CExtWndShadow::PaintImpl(CExtPaintManager* pm, CDC& dc, HWND hWndA, HWND hWndB, const RECT* pRectB)
{
    if (m_nSize <= 0 || m_rcWindow.IsRectEmpty())
        return true;
    // Clearing both handles also lets the cached bands be used below.
    if (hWndA == NULL || hWndB == NULL || !::IsWindow(hWndA) || !::IsWindowVisible(hWndB))
        hWndA = hWndB = NULL;
    // Has to come before anything is drawn, while the bands on dc are still bright.
    CaptureBackground(dc);
    if (m_rgnClip.GetSafeHandle() == NULL && !m_rcExclude1.IsRectEmpty() && !m_rcExclude2.IsRectEmpty())
    {
        RECT r1, r2;
        RightBandRect(r1);
        BottomBandRect(r2);
        CRgn a, b;
        a.CreateRectRgnIndirect(&r1);
        b.CreateRectRgnIndirect(&r2);
        // CombineRgn needs an existing destination region, hence the empty one made first.
        if (!m_rgnClip.CreateRectRgn(0, 0, 0, 0) || m_rgnClip.CombineRgn(&a, &b, RGN_OR) == ERROR)
            m_rgnClip.DeleteObject();
    }
    const bool clipped = m_rgnClip.GetSafeHandle() != NULL;
    if (clipped)
        ::ExtSelectClipRgn(dc.GetSafeHdc(), (HRGN)m_rgnClip.GetSafeHandle(), RGN_AND);
    bool ok;
    // Cached bands are copied as they are, whatever brightness or tint was passed this time. With
    // a window B the picture is composed anew.
    if (m_bmpDoneRight.GetSafeHandle() != NULL && hWndB == NULL)
    {
        CopyToDC(dc, m_bmpDoneRight, m_rcWindow.right, m_rcWindow.top);
        CopyToDC(dc, m_bmpDoneBottom, m_rcWindow.left, m_rcWindow.bottom);
        ok = true;
    }
    else if (CExtPaintManager::GetDisplayBitsPerPixel() <= 8)
        ok = PaintDithered(dc, hWndA, hWndB, pRectB);
    else
        ok = PaintSoft(pm, dc, hWndA, hWndB, pRectB);
    if (clipped)
        dc.SelectClipRgn(NULL);
    return ok;
}

bool CExtWndShadow::ComposeWindowB(CDC& dcImage, HWND hWndA, HWND hWndB, const RECT* pRectB)
{
    if (hWndB == NULL)
        return true;
    // The window rectangle is in client coordinates of A and that of B in screen coordinates, so
    // the first is converted. If the window lands at screen x 300 and B is at 310, B is drawn at
    // column 10.
    CRect rcWnd(m_rcWindow);
    ::ClientToScreen(hWndA, (POINT*)&rcWnd.left);
    ::ClientToScreen(hWndA, (POINT*)&rcWnd.right);
    CRect rcB;
    if (pRectB != NULL)
        rcB = *pRectB;
    else
        ::GetWindowRect(hWndB, &rcB);
    HBITMAP printed = CExtPaintManager::PrintWindowToBitmap(hWndB, WM_PRINTCLIENT, 0x1E);
    if (printed == NULL)
        return false;
    CDC mem;
    mem.CreateCompatibleDC(&dcImage);
    HGDIOBJ old = ::SelectObject(mem, printed);
    dcImage.BitBlt(rcB.left - rcWnd.left, rcB.top - rcWnd.top, rcB.Width(), rcB.Height(), &mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteObject(printed);
    return true;
}

void CExtWndShadow::DarkenBands(DWORD* bits, int width, int height, COLORREF tint)
{
    const int S = m_nSize, w = m_rcWindow.Width(), h = m_rcWindow.Height();
    const int mn = m_nBrightnessMin, range = m_nBrightnessMax - m_nBrightnessMin;
    int tr = 0, tg = 0, tb = 0;
    if (tint != COLORREF(-1))
    {
        tr = GetRValue(tint);
        tg = GetGValue(tint);
        tb = GetBValue(tint);
    }
    auto darken = [&](int x, int y, int b)
    {
        // Positions outside the picture are dropped here, so the loops below need no limits of
        // their own for small windows.
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        DWORD& px = bits[y * width + x];
        int r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, bl = px & 0xFF;
        if (tint == COLORREF(-1))
        {
            r = r * b / 100;
            g = g * b / 100;
            bl = bl * b / 100;
        }
        else
        {
            // The tint raises the factor of each channel towards 100. With b = 75, a tint channel
            // of 255 leaves the pixel channel unchanged, 128 gives 88 percent and 0 the plain 75.
            r = r * std::min(100, b + ::MulDiv(100 - b, tr, 255)) / 100;
            g = g * std::min(100, b + ::MulDiv(100 - b, tg, 255)) / 100;
            bl = bl * std::min(100, b + ::MulDiv(100 - b, tb, 255)) / 100;
        }
        px = (px & 0xFF000000) | ((DWORD)r << 16) | ((DWORD)g << 8) | (DWORD)bl;
    };
    BandPlan plan;
    PlanBands(plan, w, h, S, m_rcWindow, m_rcExclude1, m_rcExclude2,
              !m_rcExclude1.IsRectEmpty() && !m_rcExclude2.IsRectEmpty());
    for (int i = 0; i < S; ++i)
    {
        // For S = 4 and brightness 75 to 100 the lines get 75, 81, 87 and 93 percent, darkest next
        // to the window.
        const int b = BandBrightness(i, S, mn, m_nBrightnessMax);
        for (int x = plan.bottomFrom[i < 64 ? i : 63]; x < plan.bottomTo; ++x)
            darken(x, h + i, b);
        for (int y = plan.rightFrom[i < 64 ? i : 63]; y < plan.rightTo; ++y)
        {
            // Column i leaves out i lines from rightSkipFrom on: column 0 none, column 3 three.
            if (plan.rightSkipFrom >= 0 && y >= plan.rightSkipFrom && y < plan.rightSkipFrom + i)
                continue;
            darken(w + i, y, b);
        }
        for (int j = 0; j < S; ++j)
        {
            const int dd = i * i + j * j;
            if (dd > S * S)
                continue;
            // Brightness in a corner follows the whole-number distance from its centre, which
            // matches the band steps. For S = 4, i = 3 and j = 2 give distance 3 and 93 percent; i
            // = 3 and j = 3 lie outside the circle.
            const int bc = mn + (int)floor(sqrt((double)dd)) * range / S;
            if (plan.bottomRight)
                darken(w + i, h + j, bc);
            if (plan.bottomLeft)
                darken(2 * S - i, h + j, bc);
            if (plan.topRight)
                darken(w + i, 2 * S - j, bc);
        }
    }
}

void CExtWndShadow::CachePainted(CDC& dc, bool& ok)
{
    if (!m_bCache)
        return;
    m_bmpDoneRight.DeleteObject();
    m_bmpDoneBottom.DeleteObject();
    const int S = m_nSize, w = m_rcWindow.Width(), h = m_rcWindow.Height();
    if (!CopyFromDC(dc, m_bmpDoneRight, m_rcWindow.right, m_rcWindow.top, S, h + S) ||
        !CopyFromDC(dc, m_bmpDoneBottom, m_rcWindow.left, m_rcWindow.bottom, w + S, S))
    {
        m_bmpDoneRight.DeleteObject();
        m_bmpDoneBottom.DeleteObject();
        // The shadow is already on dc at this point; false reports that the copy could not be
        // kept.
        ok = false;
    }
}

bool CExtWndShadow::PaintSoft(CExtPaintManager* pm, CDC& dc, HWND hWndA, HWND hWndB, const RECT* pRectB)
{
    const int S = m_nSize, w = m_rcWindow.Width(), h = m_rcWindow.Height();
    const int cx = w + S, cy = h + S;
    CDC mem;
    if (!mem.CreateCompatibleDC(&dc))
        return false;
    DWORD* bits = NULL;
    HBITMAP dib = MakeTopDownDib(cx, cy, &bits);
    if (dib == NULL)
        return false;
    HGDIOBJ old = ::SelectObject(mem, dib);
    bool ok = ComposeBackground(mem, dc, cx, cy, hWndA, hWndB, pRectB);
    if (ok)
    {
        ::GdiFlush();
        // GDI may batch its calls, so the flush above has to stand between the last drawing into
        // the DIB and direct access to its pixels.
        const COLORREF tint = m_bTint && pm != NULL ? pm->GetMenuShadowColor() : COLORREF(-1);
        DarkenBands(bits, cx, cy, tint);
        PutShadow(dc, mem, cx, cy, ok);
    }
    ::SelectObject(mem, old);
    ::DeleteObject(dib);
    return ok;
}

bool CExtWndShadow::ComposeBackground(CDC& mem, CDC& dc, int cx, int cy, HWND hWndA, HWND hWndB, const RECT* pRectB)
{
    // Takes the whole area, bands included; the captured bands then replace whatever shadow dc
    // already shows.
    mem.BitBlt(0, 0, cx, cy, &dc, m_rcWindow.left, m_rcWindow.top, SRCCOPY);
    // Always computed on clean background: never darken twice.
    CopyToDC(mem, m_bmpBackRight, m_rcWindow.Width(), 0);
    CopyToDC(mem, m_bmpBackBottom, 0, m_rcWindow.Height());
    return ComposeWindowB(mem, hWndA, hWndB, pRectB);
}

void CExtWndShadow::PutShadow(CDC& dc, CDC& mem, int cx, int cy, bool& ok)
{
    // The picture in mem covers the window as well, so the window is cut out of the clip and its
    // contents on dc stay untouched.
    dc.ExcludeClipRect(&m_rcWindow);
    if (m_rgnClip.GetSafeHandle() != NULL)
        ::ExtSelectClipRgn(dc.GetSafeHdc(), (HRGN)m_rgnClip.GetSafeHandle(), RGN_AND);
    dc.BitBlt(m_rcWindow.left, m_rcWindow.top, cx, cy, &mem, 0, 0, SRCCOPY);
    // Drops the entire clip region, so a caller with a clip of its own has to select it again
    // after painting.
    dc.SelectClipRgn(NULL);
    CachePainted(dc, ok);
}

bool CExtWndShadow::PaintDithered(CDC& dc, HWND hWndA, HWND hWndB, const RECT* pRectB)
{
    m_bmpDoneRight.DeleteObject();
    m_bmpDoneBottom.DeleteObject();
    const int S = m_nSize, w = m_rcWindow.Width(), h = m_rcWindow.Height();
    const int cx = w + S, cy = h + S;
    static const WORD rows[8] = {0x55, 0xFF, 0xAA, 0xFF, 0x55, 0xFF, 0xAA, 0xFF};
    CBitmap pattern;
    CBrush brush;
    CDC mem;
    CBitmap image;
    if (!pattern.CreateBitmap(8, 8, 1, 1, rows) || !brush.CreatePatternBrush(&pattern) ||
        !mem.CreateCompatibleDC(&dc) || !image.CreateCompatibleBitmap(&dc, cx, cy))
        return false;
    CBitmap* old = mem.SelectObject(&image);
    // Declared after mem, so it is destroyed while that DC still exists.
    CExtPaletteScope palette(mem);
    bool ok = ComposeBackground(mem, dc, cx, cy, hWndA, hWndB, pRectB);
    if (ok)
    {
        // The dithered shadow is at most 4 pixels deep, and S pixels for smaller sizes, which
        // keeps it inside the picture.
        const int d = S < 4 ? S : 4;
        CBrush* oldBrush = mem.SelectObject(&brush);
        mem.PatBlt(d, h, w, d, 0x00A000C9);
        mem.PatBlt(w, d, d, h - d, 0x00A000C9);
        mem.SelectObject(oldBrush);
        PutShadow(dc, mem, cx, cy, ok);
    }
    mem.SelectObject(old);
    return ok;
}
