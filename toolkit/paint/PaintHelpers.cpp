// The paint manager's static drawing helpers: text measuring, gradients, HLS
// recolouring, pattern bitmaps and colour icons, monitor geometry, child
// exclusion and printing, the paint pump, masked copies and the small pixel
// drawings. None of them depends on the installed theme or keeps state.
#include "PaintManager.h"

#include <cmath>

#include "ExtBitmap.h"
#include "PaintDib32.h"

using zvpaint::CreateDib32;

namespace
{
const double kPi = 3.14159265358979323846;
}

namespace
{

// The depth the helpers draw for: the holder's forced depth (tests) or the context's.
int ContextBitsPerPixel(CDC& dc)
{
    if (g_PaintManagerHolder.m_nForcedDisplayBitsPerPixel > 0)
        return g_PaintManagerHolder.m_nForcedDisplayBitsPerPixel;
    return dc.GetDeviceCaps(BITSPIXEL);
}

void FillBand(CDC& dc, const RECT& band, COLORREF color, bool palette)
{
    if (!palette)
    {
        dc.FillSolidRect(&band, color);
        return;
    }
    // A brush, so that the palette dithers.
    CBrush brush(color);
    dc.FillRect(&band, &brush);
}

// A 32-bit copy of a bitmap; each pixel then goes through the function.
template <typename F> HBITMAP Copy32(HBITMAP source, F pixel)
{
    BITMAP info = {};
    // A NULL or dead handle and an empty bitmap all give NULL. The source keeps its pixels, and
    // the copy belongs to the caller.
    if (source == NULL || ::GetObject(source, sizeof(info), &info) == 0 || info.bmWidth <= 0 || info.bmHeight <= 0)
        return NULL;
    HDC srcDc = ::CreateCompatibleDC(NULL);
    HDC dstDc = ::CreateCompatibleDC(NULL);
    DWORD* bits = NULL;
    HBITMAP copy = (srcDc != NULL && dstDc != NULL) ? CreateDib32(dstDc, info.bmWidth, info.bmHeight, &bits) : NULL;
    if (copy != NULL)
    {
        // GDI lets a bitmap be selected into one DC at a time, so source must not be held by
        // another DC when this runs.
        HGDIOBJ oldSrc = ::SelectObject(srcDc, source);
        HGDIOBJ oldDst = ::SelectObject(dstDc, copy);
        ::BitBlt(dstDc, 0, 0, info.bmWidth, info.bmHeight, srcDc, 0, 0, SRCCOPY);
        ::SelectObject(srcDc, oldSrc);
        ::SelectObject(dstDc, oldDst);
        ::GdiFlush();
        // GDI batches its drawing, so the flush has to come before the pixels are read directly.
        // The 32-bit rows have no padding, and one index therefore covers the whole bitmap.
        for (LONG i = 0; i < (LONG)info.bmWidth * info.bmHeight; ++i)
            bits[i] = pixel(bits[i]);
    }
    if (srcDc != NULL)
        ::DeleteDC(srcDc);
    if (dstDc != NULL)
        ::DeleteDC(dstDc);
    return copy;
}

// A DIB pixel keeps blue in its low byte, a COLORREF keeps red there: 0x00FF8000 becomes RGB(255,
// 128, 0), which is stored as 0x000080FF.
COLORREF ColorOfPixel(DWORD v)
{
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// The inverse of ColorOfPixel. The top byte, which a COLORREF does not carry, is taken from
// keepHigh; passing 0 clears it.
DWORD PixelOfColor(COLORREF c, DWORD keepHigh)
{
    return (keepHigh & 0xFF000000) | ((DWORD)GetRValue(c) << 16) | ((DWORD)GetGValue(c) << 8) | GetBValue(c);
}

} // namespace

// The result is moved to the origin, so right and bottom are the text's width and height. NULL
// text gives an empty rectangle, and DT_CALCRECT makes DrawText measure without drawing.
RECT CExtPaintManager::MeasureTextRect(CDC& dc, HFONT font, LPCTSTR text, UINT flags)
{
    RECT r = {0, 0, 0, 0};
    if (text == NULL)
        return r;
    // Without a font the DC's current one is measured, and old stays NULL so that nothing is
    // selected back.
    HGDIOBJ old = font != NULL ? ::SelectObject(dc.GetSafeHdc(), font) : NULL;
    if (text[0] != 0 && _tcschr(text, _T('\t')) != NULL)
        flags |= DT_EXPANDTABS;
    flags |= DT_CALCRECT;
    ::DrawText(dc.GetSafeHdc(), text, -1, &r, flags);
    if (old != NULL)
        ::SelectObject(dc.GetSafeHdc(), old);
    ::OffsetRect(&r, -r.left, -r.top);
    return r;
}

int CExtPaintManager::MeasureTextWidth(CDC& dc, HFONT font, LPCTSTR text)
{
    RECT r = MeasureTextRect(dc, font, text, DT_SINGLELINE | DT_CALCRECT);
    return r.right - r.left;
}

// The colour first lies at the left, or at the bottom when vertical, and second at the opposite
// side. GradientFill does the work where it is available and then steps plays no part; otherwise
// solid bands are painted.
void CExtPaintManager::PaintGradientRect(CDC& dc, const RECT& rect, COLORREF first, COLORREF second, bool vertical,
                                         UINT steps)
{
    if (g_PaintManagerHolder.m_pfnGradientFill != NULL && g_PaintManagerHolder.m_bOsNT)
    {
        // Vertex 0 is the top-left corner, so a vertical gradient has to begin there with second.
        const COLORREF topLeft = vertical ? second : first, bottomRight = vertical ? first : second;
        TRIVERTEX v[2] = {};
        v[0].x = rect.left;
        v[0].y = rect.top;
        // COLOR16 channels span 16 bits, so an 8-bit value moves to the high byte: 255 becomes
        // 0xFF00.
        v[0].Red = COLOR16(GetRValue(topLeft) << 8);
        v[0].Green = COLOR16(GetGValue(topLeft) << 8);
        v[0].Blue = COLOR16(GetBValue(topLeft) << 8);
        v[1].x = rect.right;
        v[1].y = rect.bottom;
        v[1].Red = COLOR16(GetRValue(bottomRight) << 8);
        v[1].Green = COLOR16(GetGValue(bottomRight) << 8);
        v[1].Blue = COLOR16(GetBValue(bottomRight) << 8);
        GRADIENT_RECT gr = {0, 1};
        g_PaintManagerHolder.m_pfnGradientFill(dc.GetSafeHdc(), v, 2, &gr, 1,
                                               vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
        return;
    }
    if (rect.left >= rect.right || rect.top >= rect.bottom)
        return;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    const UINT extent = (UINT)(vertical ? height : width);
    // More bands than pixels would leave some without any area. A step count of 0 paints nothing.
    steps = std::min(steps, extent);
    if (steps == 0)
        return;
    const bool palette = ContextBitsPerPixel(dc) <= 8;
    // Dithering needs some room to show, so on a palette device thin bands are merged. For 100
    // pixels in 64 steps, 100 / 64 is 1, and steps becomes 25. An extent under 4 gives 0, hence
    // the second test ahead of the division.
    if (palette && extent / steps < 4)
        steps = extent / 4;
    if (steps == 0)
        return;
    int edge = vertical ? rect.bottom : rect.left; // where the previous band ended
    for (UINT n = 0; n < steps; ++n)
    {
        // The weights give pure first in band 0, but the last band still holds one part of it:
        // with 4 steps it mixes one part first with three parts second.
        const UINT r = steps - n;
        const COLORREF c = RGB((GetRValue(first) * r + GetRValue(second) * n) / steps,
                               (GetGValue(first) * r + GetGValue(second) * n) / steps,
                               (GetBValue(first) * r + GetBValue(second) * n) / steps);
        // The last band is stretched to the far edge, so rounding in MulDiv leaves no strip
        // unpainted.
        const bool last = n + 1 == steps;
        RECT band = rect;
        if (vertical)
        {
            // Vertical bands stack upwards from the bottom, each starting where the previous one
            // ended.
            band.bottom = edge;
            band.top = last ? rect.top : rect.bottom - ::MulDiv((int)n, height, (int)steps) - 1;
            if (band.top > band.bottom)
                break;
            edge = band.top;
        }
        else
        {
            band.left = edge;
            // A width of 100 in 4 steps ends the bands at left + 1, 26, 51 and 100.
            band.right = last ? rect.right : rect.left + ::MulDiv((int)n, width, (int)steps) + 1;
            if (band.right < band.left)
                break;
            edge = band.right;
        }
        FillBand(dc, band, c, palette);
    }
}

void CExtPaintManager::PaintGradientRect2(CDC& dc, const RECT& rect, COLORREF color1, COLORREF color2, COLORREF color3,
                                          bool vertical, int numerator, int denominator, UINT steps)
{
    RECT a = rect, b = rect;
    if (vertical)
    {
        // Both parts share the split line, so they neither overlap nor leave a gap. Here color1 is
        // the top colour; each pair is passed in reverse because PaintGradientRect starts a
        // vertical gradient at the bottom.
        a.bottom = b.top = rect.top + ::MulDiv(rect.bottom - rect.top, numerator, denominator);
        PaintGradientRect(dc, a, color2, color1, true, steps);
        PaintGradientRect(dc, b, color3, color2, true, steps);
    }
    else
    {
        // MulDiv rounds to the nearest pixel: 7/15 of a width of 100 puts the split at 47.
        a.right = b.left = rect.left + ::MulDiv(rect.right - rect.left, numerator, denominator);
        PaintGradientRect(dc, a, color1, color2, false, steps);
        PaintGradientRect(dc, b, color2, color3, false, steps);
    }
}

COLORREF CExtPaintManager::AdjustColorHLS(COLORREF color, double hue, double lightness, double saturation)
{
    return CExtBitmap::AdjustColorHLS(color, hue, lightness, saturation);
}

HBITMAP CExtPaintManager::ColorizeBitmap(HBITMAP source, COLORREF key, COLORREF target)
{
    // Hue and saturation come from target and lightness from each pixel, so the picture's shading
    // survives the new colour.
    double th = 0, ts = 0, tl = 0;
    CExtBitmap::RGBToHLS(target, &th, &ts, &tl);
    // The whole 32-bit value is compared, top byte included, so a key pixel is recognised when its
    // top byte is 0. Recoloured pixels also come out with a top byte of 0.
    const DWORD keyPixel = PixelOfColor(key, 0);
    return Copy32(source,
                  [&](DWORD v)
                  {
                      if (v == keyPixel)
                          return v;
                      double h = 0, s = 0, l = 0;
                      CExtBitmap::RGBToHLS(ColorOfPixel(v), &h, &s, &l);
                      return PixelOfColor(CExtBitmap::HLSToRGB(th, l, ts), 0);
                  });
}

HBITMAP CExtPaintManager::CreateAdjustedBitmapHLS(HBITMAP source, COLORREF key, COLORREF tolerance, double hue,
                                                  double lightness, double saturation)
{
    // NULL here can also mean that there is nothing to change. A caller that must tell this from a
    // failure tests the three amounts first, as AdjustBitmapHLS does.
    if (source == NULL || (hue == 0.0 && lightness == 0.0 && saturation == 0.0))
        return NULL;
    // Memory byte i (blue, green, red) is compared with COLORREF byte i (red, green, blue).
    BYTE low[3], high[3];
    for (int i = 0; i < 3; ++i)
    {
        // The range reaches upwards from the key: a key byte of 250 with tolerance 10 keeps 250 to
        // 255, and tolerance 0 keeps the exact value.
        low[i] = BYTE(key >> (8 * i));
        high[i] = (BYTE)std::min(255, low[i] + int(BYTE(tolerance >> (8 * i))));
    }
    return Copy32(source,
                  [&](DWORD v)
                  {
                      // All three channels have to lie in range for the pixel to stay; one outside
                      // is enough to have it adjusted.
                      bool kept = true;
                      for (int i = 0; i < 3 && kept; ++i)
                      {
                          const BYTE b = BYTE(v >> (8 * i));
                          kept = b >= low[i] && b <= high[i];
                      }
                      if (kept)
                          return v;
                      // The 32-bit value read as a COLORREF, as the adjustment has always taken it.
                      const COLORREF adjusted = AdjustColorHLS(COLORREF(v & 0x00FFFFFF), hue, lightness, saturation);
                      // The top byte survives here, unlike in ColorizeBitmap.
                      return (v & 0xFF000000) | (adjusted & 0x00FFFFFF);
                  });
}

bool CExtPaintManager::AdjustBitmapHLS(CBitmap* bitmap, COLORREF key, COLORREF tolerance, double hue, double lightness,
                                       double saturation)
{
    if (bitmap == NULL || bitmap->GetSafeHandle() == NULL)
        return false;
    // No adjustment counts as success, and the bitmap keeps its handle.
    if (hue == 0.0 && lightness == 0.0 && saturation == 0.0)
        return true;
    HBITMAP adjusted =
        CreateAdjustedBitmapHLS((HBITMAP)bitmap->GetSafeHandle(), key, tolerance, hue, lightness, saturation);
    if (adjusted == NULL)
        return false;
    // The old bitmap goes once the new one exists, so a failure leaves the object as it was. It
    // must not be selected into a DC at this point, and a raw handle taken from it earlier is dead
    // afterwards.
    bitmap->DeleteObject();
    bitmap->Attach(adjusted);
    return true;
}

HBITMAP CExtPaintManager::CreatePatternBitmap(COLORREF background, COLORREF foreground, int xMask, int yMask,
                                              int xSkipMask, int ySkipMask, COLORREF skip)
{
    if (skip == COLORREF(-1))
        skip = background; // as passed, before -1 is resolved
    // The value -1 asks for the system colour, button face here and button highlight for the
    // foreground.
    if (background == COLORREF(-1))
        background = ::GetSysColor(COLOR_BTNFACE);
    if (foreground == COLORREF(-1))
        foreground = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    HDC screen = ::GetDC(NULL);
    if (screen == NULL)
        return NULL;
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 16, 16);
    HDC dc = bitmap != NULL ? ::CreateCompatibleDC(screen) : NULL;
    ::ReleaseDC(NULL, screen);
    if (dc == NULL)
    {
        if (bitmap != NULL)
            ::DeleteObject(bitmap);
        return NULL;
    }
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            COLORREF c;
            // The skip masks are tested first and win over the pattern.
            if ((x & xSkipMask) != 0 || (y & ySkipMask) != 0)
                c = skip;
            else
            {
                // The row bit flips what the column bit chose. With both masks 1 this gives a
                // checkerboard: (1,0) and (0,1) are foreground, (0,0) and (1,1) background.
                // Coordinates stop at 15, so mask bits above 8 have no effect.
                bool fore = (x & xMask) != 0;
                if ((y & yMask) != 0)
                    fore = !fore;
                c = fore ? foreground : background;
            }
            ::SetPixelV(dc, x, y, c);
        }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return bitmap;
}

namespace
{

// A 16 x 16 icon from a colour bitmap compatible with the screen and a
// monochrome mask, each prepared by the function on its own memory context.
template <typename F> HICON MakeColorIcon(F draw)
{
    HDC screen = ::GetDC(NULL);
    if (screen == NULL)
        return NULL;
    // Made from the screen DC on purpose: a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that would have no colours.
    HBITMAP color = ::CreateCompatibleBitmap(screen, 16, 16);
    HBITMAP mask = ::CreateBitmap(16, 16, 1, 1, NULL);
    HDC colorDc = ::CreateCompatibleDC(screen);
    HDC maskDc = ::CreateCompatibleDC(screen);
    ::ReleaseDC(NULL, screen);
    HICON icon = NULL;
    // Drawing needs all four objects. If one is missing the result is NULL, and the code below
    // releases whatever was made.
    if (color != NULL && mask != NULL && colorDc != NULL && maskDc != NULL)
    {
        HGDIOBJ oldColor = ::SelectObject(colorDc, color);
        HGDIOBJ oldMask = ::SelectObject(maskDc, mask);
        draw(colorDc, maskDc);
        ::SelectObject(colorDc, oldColor);
        ::SelectObject(maskDc, oldMask);
        // CreateIconIndirect copies both bitmaps, so they are deleted below while the icon lives
        // on. They have to be out of their DCs first. The caller destroys the icon.
        ICONINFO ii = {};
        ii.fIcon = TRUE;
        ii.hbmColor = color;
        ii.hbmMask = mask;
        icon = ::CreateIconIndirect(&ii);
    }
    if (colorDc != NULL)
        ::DeleteDC(colorDc);
    if (maskDc != NULL)
        ::DeleteDC(maskDc);
    if (color != NULL)
        ::DeleteObject(color);
    if (mask != NULL)
        ::DeleteObject(mask);
    return icon;
}

// An opaque ExtTextOut without text paints the rectangle in the background colour and needs no
// brush. Right and bottom are exclusive, and the DC's background colour stays changed afterwards.
void Fill(HDC dc, int l, int t, int r, int b, COLORREF c)
{
    RECT rc = {l, t, r, b};
    ::SetBkColor(dc, c);
    ::ExtTextOut(dc, 0, 0, ETO_OPAQUE, &rc, NULL, 0, NULL);
}

} // namespace

HICON CExtPaintManager::CreateColorIcon(COLORREF color)
{
    return MakeColorIcon(
        [&](HDC colorDc, HDC maskDc)
        {
            // Black in an icon mask means opaque and white lets the screen through, so an
            // all-black mask shows the full square.
            Fill(maskDc, 0, 0, 16, 16, RGB(0, 0, 0));
            Fill(colorDc, 0, 0, 16, 16, color);
        });
}

HICON CExtPaintManager::CreateTextColorIcon(COLORREF color, HFONT font, TCHAR letter)
{
    return MakeColorIcon(
        [&](HDC colorDc, HDC maskDc)
        {
            // Black colour under a white mask leaves the screen as it is, so the icon starts out
            // fully transparent.
            Fill(colorDc, 0, 0, 16, 16, RGB(0, 0, 0));
            Fill(maskDc, 0, 0, 16, 16, RGB(255, 255, 255));
            const TCHAR text[2] = {letter, 0};
            // The letter goes in black onto both bitmaps: in the mask it opens the letter's shape,
            // in the colour bitmap it supplies black for it.
            for (HDC dc : {colorDc, maskDc})
            {
                HGDIOBJ old = font != NULL ? ::SelectObject(dc, font) : NULL;
                ::SetBkMode(dc, TRANSPARENT);
                ::SetTextColor(dc, RGB(0, 0, 0));
                // The letter is centred in the top 12 rows. The colour bar below takes rows 13 to
                // 15 and columns 2 to 13.
                RECT r = {0, 0, 16, 12};
                ::DrawText(dc, text, 1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
                if (old != NULL)
                    ::SelectObject(dc, old);
            }
            Fill(colorDc, 2, 13, 14, 16, color);
            Fill(maskDc, 2, 13, 14, 16, RGB(0, 0, 0));
        });
}

HICON CExtPaintManager::CreateFrameColorIcon(COLORREF color)
{
    return MakeColorIcon(
        [&](HDC colorDc, HDC maskDc)
        {
            Fill(maskDc, 0, 0, 16, 16, RGB(255, 255, 255));
            Fill(colorDc, 0, 0, 16, 16, RGB(0, 0, 0));
            // An opaque block from (1,2) to (14,13) is hollowed out from (3,4) to (12,11), leaving
            // a ring two pixels thick. Each step is done in both bitmaps, because colour left
            // under a white mask would be combined with the screen.
            Fill(colorDc, 1, 2, 15, 14, color);
            Fill(maskDc, 1, 2, 15, 14, RGB(0, 0, 0));
            Fill(colorDc, 3, 4, 13, 12, RGB(0, 0, 0));
            Fill(maskDc, 3, 4, 13, 12, RGB(255, 255, 255));
        });
}

// ---------------------------------------------------------------------------
// Monitors

namespace
{

void FromMonitor(CExtPaintManager::MonitorInfoRec& info, HMONITOR monitor)
{
    MONITORINFO mi = {};
    // GetMonitorInfo fails unless cbSize tells it which structure it has been given.
    mi.cbSize = sizeof(mi);
    if (monitor == NULL || !::GetMonitorInfo(monitor, &mi))
    {
        CExtPaintManager::GetPrimaryMonitorParms(info);
        return;
    }
    info.m_rcMonitor = mi.rcMonitor;
    info.m_rcWorkArea = mi.rcWork;
    info.m_bPrimaryMonitor = (mi.dwFlags & MONITORINFOF_PRIMARY) != 0;
}

} // namespace

void CExtPaintManager::GetMonitorParms(MonitorInfoRec& info, const RECT& rect)
{
    FromMonitor(info, ::MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST));
}

void CExtPaintManager::GetMonitorParmsFromPoint(MonitorInfoRec& info, POINT point)
{
    FromMonitor(info, ::MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST));
}

void CExtPaintManager::GetMonitorParmsForHwnd(MonitorInfoRec& info, HWND wnd)
{
    RECT r = {0, 0, 0, 0};
    // Without a usable window the lookup uses an empty rectangle at the origin, which is the
    // primary monitor's top-left corner.
    if (wnd == NULL || !::GetWindowRect(wnd, &r))
        ::SetRectEmpty(&r);
    GetMonitorParms(info, r);
}

void CExtPaintManager::GetMonitorParmsForWnd(MonitorInfoRec& info, CWnd* wnd)
{
    GetMonitorParmsForHwnd(info, wnd != NULL ? wnd->GetSafeHwnd() : NULL);
}

// Takes the monitor from the desktop window, whose rectangle is that of the primary monitor.
// FromMonitor falls back on this function when it gets no monitor data.
void CExtPaintManager::GetPrimaryMonitorParms(MonitorInfoRec& info)
{
    ::GetWindowRect(::GetDesktopWindow(), &info.m_rcMonitor);
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &info.m_rcWorkArea, 0);
    info.m_bPrimaryMonitor = true;
}

RECT CExtPaintManager::AlignRectToArea(const RECT& rect, const RECT& area, bool keepInside)
{
    CRect r(rect);
    // These four tests concern a rectangle wholly beyond an edge: it is brought back inside,
    // touching that edge. Everything here is an offset, so the size stays the same, and a partly
    // visible rectangle is not moved yet.
    if (r.left >= area.right)
        r.OffsetRect(area.right - r.right, 0);
    if (r.top >= area.bottom)
        r.OffsetRect(0, area.bottom - r.bottom);
    if (r.right <= area.left)
        r.OffsetRect(area.left - r.left, 0);
    if (r.bottom <= area.top)
        r.OffsetRect(0, area.top - r.top);
    if (keepInside)
    {
        // In an area from 0 to 100, a rectangle at 90 to 130 moves to 60 to 100. Left and top are
        // tested last so that an oversized one keeps its top-left corner in view: 150 wide, it
        // goes to -50 first and then to 0.
        if (r.right > area.right)
            r.OffsetRect(area.right - r.right, 0);
        if (r.bottom > area.bottom)
            r.OffsetRect(0, area.bottom - r.bottom);
        if (r.left < area.left)
            r.OffsetRect(area.left - r.left, 0);
        if (r.top < area.top)
            r.OffsetRect(0, area.top - r.top);
    }
    return r;
}

RECT CExtPaintManager::AlignRectToMonitor(const RECT& rect, bool useWorkArea, bool keepInside)
{
    MonitorInfoRec info;
    // The monitor is chosen from the rectangle's position before any move.
    GetMonitorParms(info, rect);
    return AlignRectToArea(rect, useWorkArea ? info.m_rcWorkArea : info.m_rcMonitor, keepInside);
}

// ---------------------------------------------------------------------------
// Child windows

void CExtPaintManager::ExcludeChildAreas(HDC dc, HWND parent, ExcludeChildFilter filter, LPARAM value)
{
    if (dc == NULL || !::IsWindow(parent))
        return;
    // This walk covers direct children; deeper windows lie within their parents' areas.
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT))
    {
        const LONG style = ::GetWindowLong(child, GWL_STYLE);
        if ((style & WS_VISIBLE) == 0 || (style & WS_CHILD) == 0)
            continue;
        // A filter that returns true leaves the child's area open to painting.
        if (filter != NULL && filter(dc, parent, child, value))
            continue;
        // GetWindowRect answers in screen coordinates and the mapping turns them into the parent's
        // client coordinates, so dc must have its origin at the parent's client corner. The
        // exclusions stay in dc after the return.
        RECT r;
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(NULL, parent, (POINT*)&r, 2);
        ::ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    }
}

bool CExtPaintManager::ExcludeChildFilterPaintThrough(HDC, HWND, HWND child, LPARAM)
{
    return IsChildPaintedThrough(child);
}

bool CExtPaintManager::IsChildPaintedThrough(HWND child)
{
    TCHAR name[261] = {};
    ::GetClassName(child, name, 260);
    // Window class names are not case-sensitive, hence the comparison without case.
    for (LPCTSTR through : {_T("Calvadi-SizeGripper"), _T("SysTabControl32"), _T("msctls_trackbar32"), _T("Static")})
        if (_tcsicmp(name, through) == 0)
            return true;
    if (_tcsicmp(name, _T("Button")) != 0)
        return false;
    if (g_PaintManagerHolder.m_bTaskbandColorsValid)
        return true;
    // The low four bits of a button's style hold its kind. Kinds 0 to 7 cover push buttons up to
    // the group box, and 9 is the automatic radio button; an owner-drawn button is 11 and is not
    // painted through.
    const LONG kind = ::GetWindowLong(child, GWL_STYLE) & 0xF;
    return kind <= 7 || kind == 9;
}

// Dispatches the waiting messages of each wanted kind, in the order non-client, erase, paint, and
// returns how many were dispatched.
int CExtPaintManager::PumpPaintMessages(HWND wnd, bool nonClient, bool erase, bool paint)
{
    // A window that never validates gets its WM_PAINT back for ever: give up
    // on a message when the same window returns this many times in a row.
    const int kSameWindowLimit = 4;
    const int kMessageLimit = 1000;
    const struct
    {
        bool wanted;
        UINT message;
    } kinds[] = {{nonClient, WM_NCPAINT}, {erase, WM_ERASEBKGND}, {paint, WM_PAINT}};
    int dispatched = 0;
    for (const auto& kind : kinds)
    {
        if (!kind.wanted)
            continue;
        // The repeat count starts afresh for each kind of message.
        HWND last = NULL;
        int repeats = 0;
        MSG msg;
        // The first peek leaves the message queued, so one that is given up remains for the normal
        // message loop. The outer limit also stops windows that take turns and so never build up a
        // run of repeats.
        for (int n = 0; n < kMessageLimit && ::PeekMessage(&msg, wnd, kind.message, kind.message, PM_NOREMOVE); ++n)
        {
            // A fifth message in a row for the same window ends this kind, after four have been
            // dispatched.
            repeats = msg.hwnd == last ? repeats + 1 : 1;
            last = msg.hwnd;
            if (repeats > kSameWindowLimit)
                break;
            if (!::PeekMessage(&msg, wnd, kind.message, kind.message, PM_REMOVE))
                break;
            ::DispatchMessage(&msg);
            ++dispatched;
        }
    }
    return dispatched;
}

int CExtPaintManager::PumpPaintMessagesAll(bool nonClient, bool erase, bool paint)
{
    // With a NULL window PeekMessage takes messages for any window of the calling thread.
    return PumpPaintMessages(NULL, nonClient, erase, paint);
}

void CExtPaintManager::PrintChildren(HWND wnd, UINT message, HDC dc, LPARAM flags, bool recursive, HWND wndAsked,
                                     LPARAM value)
{
    if (!::IsWindow(wnd) || dc == NULL)
        return;
    RECT wr, cr;
    ::GetWindowRect(wnd, &wr);
    ::GetClientRect(wnd, &cr);
    ::MapWindowPoints(wnd, NULL, (POINT*)&cr, 2);
    const bool nonClient = (flags & PRF_NONCLIENT) != 0;
    // With PRF_NONCLIENT the DC's origin is the window's corner, so it is first moved to the
    // client corner: a border of 8 and a caption reaching down to 30 give ox 8 and oy 30.
    const int ox = cr.left - wr.left, oy = cr.top - wr.top;
    if (nonClient && (ox != 0 || oy != 0))
        ::OffsetViewportOrgEx(dc, ox, oy, NULL);
    for (HWND child = ::GetWindow(wnd, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT))
    {
        if ((::GetWindowLong(child, GWL_STYLE) & WS_VISIBLE) == 0)
            continue;
        RECT cwr, ccr;
        ::GetWindowRect(child, &cwr);
        ::GetClientRect(child, &ccr);
        ::MapWindowPoints(child, NULL, (POINT*)&ccr, 2);
        // A child starting 20 pixels right of the parent's client edge gives dx = -20, so the
        // origin moves 20 to the right. The child's window corner counts with PRF_NONCLIENT, its
        // client corner otherwise.
        const int dx = nonClient ? cr.left - cwr.left : cr.left - ccr.left;
        const int dy = nonClient ? cr.top - cwr.top : cr.top - ccr.top;
        if (dx != 0 || dy != 0)
            ::OffsetViewportOrgEx(dc, -dx, -dy, NULL);
        ::SendMessage(child, message, (WPARAM)dc, flags);
        // The origin now lies at the child's corner, which is where the nested call expects it for
        // its own window.
        if (recursive)
            PrintChildren(child, message, dc, flags, true, wndAsked, value);
        // Offsets add up, so this one is taken back before the next sibling is placed.
        if (dx != 0 || dy != 0)
            ::OffsetViewportOrgEx(dc, dx, dy, NULL);
    }
    if (nonClient && (ox != 0 || oy != 0))
        ::OffsetViewportOrgEx(dc, -ox, -oy, NULL);
}

HBITMAP CExtPaintManager::PrintWindowToBitmap(HWND wnd, UINT message, LPARAM flags, HDC background,
                                              const RECT* backgroundRect)
{
    if (!::IsWindow(wnd))
        return NULL;
    RECT r;
    // The bitmap covers the frame as well when the non-client area is to be printed, and the
    // client area alone otherwise.
    if ((flags & PRF_NONCLIENT) != 0)
        ::GetWindowRect(wnd, &r);
    else
        ::GetClientRect(wnd, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0)
        return NULL;
    HDC dc = ::CreateCompatibleDC(NULL);
    if (dc == NULL)
        return NULL;
    DWORD* bits = NULL;
    HBITMAP bitmap = CreateDib32(dc, width, height, &bits);
    if (bitmap != NULL)
    {
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        // The background goes in first, so it shows wherever the window leaves pixels unpainted.
        // backgroundRect is in the coordinates of the background DC and lands at the bitmap's
        // top-left corner.
        if (background != NULL && backgroundRect != NULL && !::IsRectEmpty(backgroundRect))
            ::BitBlt(dc, 0, 0, backgroundRect->right - backgroundRect->left,
                     backgroundRect->bottom - backgroundRect->top, background, backgroundRect->left,
                     backgroundRect->top, SRCCOPY);
        ::SendMessage(wnd, message, (WPARAM)dc, flags);
        ::SelectObject(dc, old);
    }
    ::DeleteDC(dc);
    return bitmap;
}

HBITMAP CExtPaintManager::CaptureScreenBitmap(const RECT& screenRect, void** bitsOut)
{
    // Cleared before the first test, so an early return leaves NULL and not a stale pointer.
    if (bitsOut != NULL)
        *bitsOut = NULL;
    if (::IsRectEmpty(&screenRect))
        return NULL;
    HDC screen = ::GetDC(NULL);
    if (screen == NULL)
        return NULL;
    HDC dc = ::CreateCompatibleDC(screen);
    DWORD* bits = NULL;
    const int width = screenRect.right - screenRect.left, height = screenRect.bottom - screenRect.top;
    HBITMAP bitmap = dc != NULL ? CreateDib32(dc, width, height, &bits) : NULL;
    if (bitmap != NULL)
    {
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        ::BitBlt(dc, 0, 0, width, height, screen, screenRect.left, screenRect.top, SRCCOPY);
        ::SelectObject(dc, old);
        // The pixels belong to the bitmap: the pointer is good until the caller deletes the
        // returned handle.
        if (bitsOut != NULL)
            *bitsOut = bits;
    }
    if (dc != NULL)
        ::DeleteDC(dc);
    ::ReleaseDC(NULL, screen);
    return bitmap;
}

void CExtPaintManager::CopyBitmapMasked(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                                        int srcWidth, int srcHeight, COLORREF transparent)
{
    if (dst == NULL || src == NULL)
        return;
    // Decided before the negative sizes are replaced, since a negative width or height asks for an
    // unscaled copy at the source's size.
    const bool blit = (width == srcWidth && height == srcHeight) || width < 0 || height < 0;
    if (width < 0)
        width = srcWidth;
    if (height < 0)
        height = srcHeight;
    if (width <= 0 || height <= 0)
        return;
    // Two off-screen buffers: colour and monochrome.
    HDC colorDc = ::CreateCompatibleDC(dst);
    HDC maskDc = ::CreateCompatibleDC(dst);
    HBITMAP color = ::CreateCompatibleBitmap(dst, width, height);
    HBITMAP mask = ::CreateBitmap(width, height, 1, 1, NULL);
    if (colorDc != NULL && maskDc != NULL && color != NULL && mask != NULL)
    {
        HGDIOBJ oldColor = ::SelectObject(colorDc, color);
        HGDIOBJ oldMask = ::SelectObject(maskDc, mask);
        // The mask is made from this buffer: in a copy to monochrome, pixels equal to the
        // background colour become 1 and the others 0. The AND, with black for 1 and white for 0,
        // then blackens the transparent pixels in the colour buffer.
        if (blit)
            ::BitBlt(colorDc, 0, 0, width, height, src, srcX, srcY, SRCCOPY);
        else
            ::StretchBlt(colorDc, 0, 0, width, height, src, srcX, srcY, srcWidth, srcHeight, SRCCOPY);
        ::SetBkColor(colorDc, transparent);
        ::BitBlt(maskDc, 0, 0, width, height, colorDc, 0, 0, SRCCOPY);
        ::SetBkColor(colorDc, RGB(0, 0, 0));
        ::SetTextColor(colorDc, RGB(255, 255, 255));
        ::BitBlt(colorDc, 0, 0, width, height, maskDc, 0, 0, SRCAND);
        // Now a 1 in the mask expands to white and a 0 to black. The AND keeps the destination
        // under transparent pixels and clears the rest to black; the OR then adds the picture,
        // which is black where transparent.
        const COLORREF oldBk = ::SetBkColor(dst, RGB(255, 255, 255));
        const COLORREF oldText = ::SetTextColor(dst, RGB(0, 0, 0));
        ::BitBlt(dst, x, y, width, height, maskDc, 0, 0, SRCAND);
        ::BitBlt(dst, x, y, width, height, colorDc, 0, 0, SRCPAINT);
        ::SetBkColor(dst, oldBk);
        ::SetTextColor(dst, oldText);
        ::SelectObject(colorDc, oldColor);
        ::SelectObject(maskDc, oldMask);
    }
    if (color != NULL)
        ::DeleteObject(color);
    if (mask != NULL)
        ::DeleteObject(mask);
    if (colorDc != NULL)
        ::DeleteDC(colorDc);
    if (maskDc != NULL)
        ::DeleteDC(maskDc);
}

// ---------------------------------------------------------------------------
// Small pixel drawings

namespace
{

COLORREF ShadowOf(CDC& dc, COLORREF color)
{
    // The shadow is the colour's complement, so red, RGB(255, 0, 0), gets cyan, matched to what
    // the DC can show.
    return dc.GetNearestColor(RGB(255 - GetRValue(color), 255 - GetGValue(color), 255 - GetBValue(color)));
}

} // namespace

void CExtPaintManager::PaintCheckMark(CDC& dc, int x, int y, COLORREF color)
{
    const COLORREF shadow = ShadowOf(dc, color);
    // The short stroke runs down to the right for three columns, two pixels thick, with a shadow
    // pixel under each column.
    for (int i = 0; i < 3; ++i)
    {
        dc.SetPixel(x + i, y + i + 2, color);
        dc.SetPixel(x + i, y + i + 3, color);
        dc.SetPixel(x + i, y + i + 4, shadow);
    }
    // The long stroke climbs for four columns, from y + 3 at x + 3 to y at x + 6. The mark and its
    // shadow fill a square of 7 by 7.
    for (int i = 0; i < 4; ++i)
    {
        dc.SetPixel(x + 3 + i, y - i + 3, color);
        dc.SetPixel(x + 3 + i, y - i + 4, color);
        dc.SetPixel(x + 3 + i, y - i + 5, shadow);
    }
}

void CExtPaintManager::PaintRadioDot(CDC& dc, int x, int y, COLORREF color)
{
    const COLORREF shadow = ShadowOf(dc, color);
    CPen shadowPen(PS_SOLID, 1, shadow), pen(PS_SOLID, 1, color);
    CBrush shadowBrush(shadow), brush(color);
    CPen* oldPen = dc.SelectObject(&shadowPen);
    CBrush* oldBrush = dc.SelectObject(&shadowBrush);
    // The shadow is drawn first, one pixel down and right, so the dot painted next covers all but
    // its rim.
    dc.Ellipse(x + 1, y + 1, x + 7, y + 7);
    dc.SelectObject(&pen);
    dc.SelectObject(&brush);
    dc.Ellipse(x, y, x + 6, y + 6);
    // The old objects go back before the local pens and brushes are destroyed, as GDI cannot
    // delete an object that is still selected.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

void CExtPaintManager::PaintSoft3dRect(CDC& dc, int x, int y, int width, int height, COLORREF topLeft,
                                       COLORREF bottomRight)
{
    // Each side stops one pixel short of the corners, which leaves the four corner pixels
    // unpainted and gives the soft look. A width of 10 makes a top line of 8.
    dc.FillSolidRect(x + 1, y, width - 2, 1, topLeft);
    dc.FillSolidRect(x, y + 1, 1, height - 2, topLeft);
    dc.FillSolidRect(x + width - 1, y + 1, 1, height - 2, bottomRight);
    dc.FillSolidRect(x + 1, y + height - 1, width - 2, 1, bottomRight);
}

void CExtPaintManager::PaintSoft3dRect(CDC& dc, const RECT& rect, COLORREF topLeft, COLORREF bottomRight)
{
    PaintSoft3dRect(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, topLeft, bottomRight);
}

namespace
{

int FirstEven(int from)
{
    return (from & 1) != 0 ? from + 1 : from; // also right for negative odd numbers
}

} // namespace

void CExtPaintManager::PaintDotLineH(CDC& dc, int xFrom, int xTo, int y, COLORREF color)
{
    // Dots sit on even coordinates whatever the start, so separate lines stay in step. From 3 to 8
    // the dots are at 4 and 6; xTo itself is excluded.
    for (int x = FirstEven(xFrom); x < xTo; x += 2)
        dc.SetPixel(x, y, color);
}

void CExtPaintManager::PaintDotLineV(CDC& dc, int x, int yFrom, int yTo, COLORREF color)
{
    for (int y = FirstEven(yFrom); y < yTo; y += 2)
        dc.SetPixel(x, y, color);
}

COLORREF CExtPaintManager::GetShadedEllipseColor(double angle, COLORREF light, COLORREF dark)
{
    // The light lies at -2.356, about minus three quarters of pi. As y grows downwards on the
    // screen, that is the upper left.
    double c = -2.356 - angle;
    if (c < -kPi)
        c = c + 6.293;
    else if (c > kPi)
        c = 6.293 - c;
    // This maps the cosine to 0 to 1: full light towards the light, fully dark on the opposite
    // side, and an even mix at right angles to it.
    const double d = (std::cos(c) + 1.0) * 0.5;
    const auto mix = [d](BYTE darkChannel, BYTE lightChannel)
    { return BYTE(darkChannel * (1.0 - d) + lightChannel * d); };
    return RGB(mix(GetRValue(dark), GetRValue(light)), mix(GetGValue(dark), GetGValue(light)),
               mix(GetBValue(dark), GetBValue(light)));
}

void CExtPaintManager::PaintShadedEllipse(HDC dc, POINT center, int radiusX, int radiusY, COLORREF light, COLORREF dark)
{
    if (dc == NULL || radiusX < 0 || radiusY < 0)
        return;
    const auto plot = [&](int x, int y)
    {
        // One quarter is computed and mirrored to the other three, but each pixel gets the angle
        // of its own quarter, so the shading is not mirrored. At a = pi / 4 the upper-left pixel
        // has about -2.356, the lightest spot.
        const double a = std::atan2((double)y, (double)x);
        ::SetPixelV(dc, center.x + x, center.y + y, GetShadedEllipseColor(a, light, dark));
        ::SetPixelV(dc, center.x - x, center.y + y, GetShadedEllipseColor(kPi - a, light, dark));
        ::SetPixelV(dc, center.x - x, center.y - y, GetShadedEllipseColor(a - kPi, light, dark));
        ::SetPixelV(dc, center.x + x, center.y - y, GetShadedEllipseColor(-a, light, dark));
    };
    // Integer midpoint ellipse from (radiusX, 0); decisions scaled by 4 to stay integral.
    const long long a2 = (long long)radiusX * radiusX, b2 = (long long)radiusY * radiusY;
    // Throughout, sx equals 2 * b2 * x and sy equals 2 * a2 * y. Each change of x or y must update
    // its partner, because the loop test and the decision value p both rely on them.
    long long x = radiusX, y = 0, sx = 2 * b2 * x, sy = 0;
    // Steeper than 45 degrees: step y, sometimes x.
    long long p = 4 * a2 - 4 * b2 * radiusX + b2;
    // For radii 2 and 2 this loop plots (2,0) and (2,1), and the second one (1,2) and (0,2).
    while (sx > sy)
    {
        plot((int)x, (int)y);
        ++y;
        sy += 2 * a2;
        // The sign of p tells whether the midpoint between the two candidate pixels lies on or
        // outside the ellipse; if so, x moves inwards as well.
        if (p >= 0)
        {
            --x;
            sx -= 2 * b2;
            p -= 4 * sx;
        }
        p += 4 * (sy + a2);
    }
    // Then step x down to 0, sometimes y.
    p = 4 * b2 * (x - 1) * (x - 1) + a2 * (2 * y + 1) * (2 * y + 1) - 4 * a2 * b2;
    while (x >= 0)
    {
        plot((int)x, (int)y);
        --x;
        sx -= 2 * b2;
        // Here the test is reversed: a midpoint on or inside the ellipse means that y has to grow
        // to stay on the curve.
        if (p <= 0)
        {
            ++y;
            sy += 2 * a2;
            p += 4 * sy;
        }
        p += 4 * (b2 - sx);
    }
}
