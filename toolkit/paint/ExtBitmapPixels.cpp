// CExtBitmap pixel, colour and region operations and the colour helpers.
#include "ExtBitmap.h"

#include "PaintManager.h"

#include <algorithm>
#include <math.h>
#include <vector>

namespace
{
// Calls f(x, y, quad) with each pixel of r as GetPixel reads it.
template <typename F> void ForEachPixel(const CExtBitmap& bitmap, const RECT& r, F f)
{
    // r must already be clipped to the bitmap, as ClipRect does. The result of GetPixel is not
    // checked here. The callback gets a local copy, so a change reaches the bitmap only if the
    // callback stores it.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
        {
            RGBQUAD q = {};
            bitmap.GetPixel(x, y, q);
            f(x, y, q);
        }
}

// The range runs upwards from base only: base 100 with tolerance 20 accepts 100 to 120 but not 99.
// The sum is an int, so base 250 with tolerance 20 stops at 255 instead of wrapping.
bool InRange(BYTE c, BYTE base, BYTE tolerance)
{
    return c >= base && c <= std::min(255, base + tolerance);
}

// tolerance is a packed colour too, with a separate upward range for each channel.
bool ColorInRange(COLORREF c, COLORREF base, COLORREF tolerance)
{
    return InRange(GetRValue(c), GetRValue(base), GetRValue(tolerance)) &&
           InRange(GetGValue(c), GetGValue(base), GetGValue(tolerance)) &&
           InRange(GetBValue(c), GetBValue(base), GetBValue(tolerance));
}

// A positive k moves v that share of the way to 1, a negative k shrinks it towards 0: 0.4 becomes
// 0.7 with k 0.5 and 0.2 with k -0.5. The clamp covers k outside -1 to 1.
double Adjust(double v, double k)
{
    v = k > 0 ? v + (1 - v) * k : k < 0 ? v * (1 + k) : v;
    return std::min(1.0, std::max(0.0, v));
}

// t is a fraction of a full turn. The channel climbs from m1 to m2 in the first sixth, holds m2 up
// to a half, falls back until two thirds and then stays at m1. It wraps once only, so t must lie
// between -1 and 2.
double HlsChannel(double m1, double m2, double t)
{
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (6 * t < 1)
        return m1 + (m2 - m1) * 6 * t;
    if (2 * t < 1)
        return m2;
    if (3 * t < 2)
        return m1 + (m2 - m1) * (2.0 / 3 - t) * 6;
    return m1;
}

// Same curve as HlsChannel with t in degrees, also wrapped by one turn at most.
double HlsChannelDegrees(double m1, double m2, double t)
{
    if (t > 360)
        t -= 360;
    if (t < 0)
        t += 360;
    if (t < 60)
        return m1 + (m2 - m1) * t / 60;
    if (t < 180)
        return m2;
    if (t < 240)
        return m1 + (m2 - m1) * (240 - t) / 60;
    return m1;
}

// RGBQUAD starts with blue while COLORREF starts with red, hence the reordering. COLORREF carries
// no alpha, so it is passed separately.
RGBQUAD QuadOf(COLORREF c, BYTE alpha)
{
    RGBQUAD q = {GetBValue(c), GetGValue(c), GetRValue(c), alpha};
    return q;
}

// Rectangles of one region, turned into the region in chunks.
class RegionBuilder
{
public:
    explicit RegionBuilder(bool oneAtATime) : m_chunk(oneAtATime ? 1 : 2000) {}
    // Only frees a region that was never fetched, because Finish clears m_result.
    ~RegionBuilder()
    {
        if (m_result != NULL)
            ::DeleteObject(m_result);
    }
    void Add(const RECT& r)
    {
        m_rects.push_back(r);
        if ((int)m_rects.size() >= m_chunk)
            Flush();
    }
    // The caller owns the returned region. It is NULL if no rectangle was added.
    HRGN Finish()
    {
        Flush();
        HRGN r = m_result;
        m_result = NULL;
        return r;
    }

private:
    void Flush()
    {
        if (m_rects.empty())
            return;
        // ExtCreateRegion expects the header and the rectangles in one contiguous block.
        std::vector<BYTE> data(sizeof(RGNDATAHEADER) + m_rects.size() * sizeof(RECT));
        RGNDATA* rd = (RGNDATA*)data.data();
        rd->rdh.dwSize = sizeof(RGNDATAHEADER);
        rd->rdh.iType = RDH_RECTANGLES;
        rd->rdh.nCount = (DWORD)m_rects.size();
        rd->rdh.nRgnSize = (DWORD)(m_rects.size() * sizeof(RECT));
        // Start from a real rectangle, so that the bounds cover just the rectangles of this chunk.
        RECT bounds = m_rects[0];
        for (const RECT& r : m_rects)
            ::UnionRect(&bounds, &bounds, &r);
        rd->rdh.rcBound = bounds;
        memcpy(rd->Buffer, m_rects.data(), m_rects.size() * sizeof(RECT));
        HRGN part = ::ExtCreateRegion(NULL, (DWORD)data.size(), rd);
        m_rects.clear();
        if (part == NULL)
            return;
        // The first part becomes the result itself. Later parts are merged into it and deleted,
        // since CombineRgn does not take them over.
        if (m_result == NULL)
            m_result = part;
        else
        {
            ::CombineRgn(m_result, m_result, part, RGN_OR);
            ::DeleteObject(part);
        }
    }
    int m_chunk;
    std::vector<RECT> m_rects;
    HRGN m_result = NULL;
};

} // namespace

// A NULL rect means the whole bitmap. For a 100 x 50 bitmap, {-10, 40, 20, 80} becomes {0, 40, 20,
// 50}. False means nothing is left to process, but out has been written anyway.
bool CExtBitmap::ClipRect(const RECT* rect, RECT& out) const
{
    const CSize size = GetSize();
    out = rect != NULL ? *rect : RECT{0, 0, size.cx, size.cy};
    out.left = std::max(out.left, 0L);
    out.top = std::max(out.top, 0L);
    out.right = std::min(out.right, (LONG)size.cx);
    out.bottom = std::min(out.bottom, (LONG)size.cy);
    return out.right > out.left && out.bottom > out.top;
}

// Premultiplied colours are scaled by their old alpha, so they have to be divided back before
// alpha or colours are edited. The methods here that call this leave the bitmap unmultiplied
// afterwards.
void CExtBitmap::DivideBack()
{
    if (IsPreMultiplied())
    {
        PreMultiplyRGBChannels(false);
        SetPreMultiplied(false);
    }
}

// Both checks come before DivideBack, so a refused call leaves the pixels alone. After true, out
// is not empty and the colours are straight.
bool CExtBitmap::BeginAlphaEdit(const RECT* rect, RECT& out)
{
    if (GetBPP() != 32 || !ClipRect(rect, out))
        return false;
    DivideBack();
    return true;
}

// Turns each of n parts of pw x ph clockwise by angle on its own and lays the results out in a row
// or a column. source must be another object, because this one is emptied before the pixels are
// read.
bool CExtBitmap::CreateRotated(const CExtBitmap& source, int angle, int n, int pw, int ph, bool sourceSideBySide,
                               bool resultSideBySide)
{
    if (source.IsEmpty() || source.GetBPP() < 16 || n < 1 || pw < 1 || ph < 1 ||
        (angle != 0 && angle != 90 && angle != 180 && angle != 270 && angle != 360))
        return false;
    const CSize size = source.GetSize();
    // The product is widened to 64 bits so that a large n cannot overflow and slip past the check.
    // Four 16 x 16 parts side by side need a source of at least 64 x 16.
    if ((sourceSideBySide ? (LONGLONG)pw * n > size.cx || ph > size.cy : pw > size.cx || (LONGLONG)ph * n > size.cy))
        return false; // the parts must lie inside the source
    // A quarter turn swaps the sides: a 16 x 20 part becomes 20 x 16.
    const bool turned = angle == 90 || angle == 270;
    const int rw = turned ? ph : pw, rh = turned ? pw : ph;
    const DWORD* prefix = (const DWORD*)source.m_pDib;
    BYTE* block = AllocDIB(resultSideBySide ? rw * n : rw, resultSideBySide ? rh : rh * n, source.GetBPP(), prefix[0],
                           prefix[1], prefix[2], prefix[3], prefix[4]);
    if (block == NULL)
        return false;
    // The old content is dropped only once the new block exists, so a failed allocation leaves
    // this bitmap as it was.
    Empty();
    Attach(block);
    // Stored values are moved as they are.
    const bool pre = IsPreMultiplied();
    SetPreMultiplied(false);
    // The source is const for the caller, yet its premultiplied flag is switched off during the
    // copy and put back after the loop. Nothing else may use the source meanwhile, and an early
    // return added in between would have to restore the flag.
    CExtBitmap& src = const_cast<CExtBitmap&>(source);
    const bool srcPre = src.IsPreMultiplied();
    src.SetPreMultiplied(false);
    for (int k = 0; k < n; ++k)
    {
        const int sx = sourceSideBySide ? k * pw : 0, sy = sourceSideBySide ? 0 : k * ph;
        const int dx = resultSideBySide ? k * rw : 0, dy = resultSideBySide ? 0 : k * rh;
        for (int i = 0; i < ph; ++i)
            for (int j = 0; j < pw; ++j)
            {
                RGBQUAD q = {};
                src.GetPixel(sx + j, sy + i, q);
                // Angles 0 and 360 keep this position. For a 16 x 20 part turned by 90, rw is 20,
                // so the top left pixel (0, 0) goes to (19, 0), the top right.
                int x = j, y = i;
                if (angle == 90)
                    x = rw - 1 - i, y = j;
                else if (angle == 180)
                    x = rw - 1 - j, y = rh - 1 - i;
                else if (angle == 270)
                    x = i, y = rh - 1 - j;
                StorePixel(dx + x, dy + y, q, true, true, true, true);
            }
    }
    src.SetPreMultiplied(srcPre);
    SetPreMultiplied(pre);
    OnContentChanged();
    return true;
}

void CExtBitmap::AdjustAlpha(double x, const RECT* rect)
{
    RECT r;
    if (GetBPP() < 16 || x == 0 || !ClipRect(rect, r))
        return;
    DivideBack();
    if (GetBPP() != 32)
        return; // only 32 bits keep an alpha
    ForEachPixel(*this, r,
                 [&](int px, int py, RGBQUAD& q)
                 {
                     // Fully transparent pixels stay transparent, even when x raises the alpha of
                     // the others.
                     if (q.rgbReserved == 0)
                         return;
                     double d = q.rgbReserved / 255.0;
                     // x is a share of the remaining distance: alpha 100 with x 0.5 gives 177.5,
                     // which the cast cuts to 177.
                     d = x > 0 ? d + (1 - d) * x : d * (1 + x);
                     BYTE a = (BYTE)(std::min(1.0, std::max(0.0, d)) * 255);
                     if (a != q.rgbReserved)
                     {
                         q.rgbReserved = a;
                         StorePixel(px, py, q, false, false, false, true);
                     }
                 });
    OnContentChanged();
}

// color is the lower end of the matched range, not its middle, as ColorInRange only looks upwards.
void CExtBitmap::SetAlphaForColorRange(COLORREF color, COLORREF tolerance, BYTE alpha, const RECT* rect)
{
    RECT r;
    if (!BeginAlphaEdit(rect, r))
        return;
    ForEachPixel(*this, r,
                 [&](int x, int y, RGBQUAD& q)
                 {
                     if (ColorInRange(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue), color, tolerance))
                     {
                         q.rgbReserved = alpha;
                         StorePixel(x, y, q, false, false, false, true);
                     }
                 });
    OnContentChanged();
}

void CExtBitmap::SetAlphaInRect(const RECT* rect, BYTE alpha, COLORREF transparent, COLORREF opaque)
{
    RECT r;
    if (!BeginAlphaEdit(rect, r))
        return;
    ForEachPixel(*this, r,
                 [&](int x, int y, RGBQUAD& q)
                 {
                     COLORREF c = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
                     // -1 means that no key is given. RGB leaves the top byte zero, so a key of -1
                     // matches no pixel. If both keys are the same colour, transparent wins
                     // because it is tested first.
                     q.rgbReserved = (transparent == COLORREF(-1) && opaque == COLORREF(-1)) ? alpha
                                     : c == transparent                                      ? 0
                                     : c == opaque                                           ? 255
                                                                                             : alpha;
                     StorePixel(x, y, q, false, false, false, true);
                 });
    OnContentChanged();
}

// Zero for all three shifts returns before DivideBack, so the bitmap is not touched. The shifts
// work as in Adjust, so hue moves towards 0 or 1 and does not wrap round.
void CExtBitmap::AdjustHLS(COLORREF excluded, COLORREF tolerance, double dh, double dl, double ds, const RECT* rect)
{
    RECT r;
    if (GetBPP() < 16 || (dh == 0 && dl == 0 && ds == 0) || !ClipRect(rect, r))
        return;
    DivideBack();
    ForEachPixel(*this, r,
                 [&](int x, int y, RGBQUAD& q)
                 {
                     COLORREF c = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
                     // With excluded at -1 every pixel is changed. Otherwise pixels from excluded
                     // up to excluded plus tolerance are kept.
                     if (excluded == COLORREF(-1) || !ColorInRange(c, excluded, tolerance))
                         StorePixel(x, y, QuadOf(AdjustColorHLS(c, dh, dl, ds), q.rgbReserved), true, true, true,
                                    false);
                 });
    OnContentChanged();
}

// Each pixel keeps its own lightness and takes hue and saturation from tint, so a grey tint yields
// a grey picture. Unlike AdjustHLS, excluded must match exactly.
void CExtBitmap::Colorize(COLORREF excluded, COLORREF tint, const RECT* rect)
{
    RECT r;
    if (GetBPP() < 16 || !ClipRect(rect, r))
        return;
    DivideBack();
    double ht = 0, st = 0, lt = 0;
    RGBToHLS(tint, &ht, &st, &lt);
    ForEachPixel(*this, r,
                 [&](int x, int y, RGBQUAD& q)
                 {
                     COLORREF c = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
                     if (excluded != COLORREF(-1) && c == excluded)
                         return;
                     double h = 0, s = 0, l = 0;
                     RGBToHLS(c, &h, &s, &l);
                     StorePixel(x, y, QuadOf(HLSToRGB(ht, l, st), q.rgbReserved), true, true, true, false);
                 });
    OnContentChanged();
}

// A tint of -1 gives plain grey. DivideBack is not called here, so the premultiplied state is left
// as it is.
void CExtBitmap::MakeMono(COLORREF tint, const RECT* rect)
{
    RECT r;
    if (GetBPP() < 16 || !ClipRect(rect, r))
        return;
    double ht = 0, st = 0, lt = 0;
    if (tint != COLORREF(-1))
        RGBToHLS(tint, &ht, &st, &lt);
    ForEachPixel(*this, r,
                 [&](int x, int y, RGBQUAD& q)
                 {
                     // The weights add up to 1, so the sum fits a byte; the minimum guards against
                     // rounding.
                     BYTE g = (BYTE)std::min(255.0, 0.3 * q.rgbBlue + 0.5 * q.rgbGreen + 0.2 * q.rgbRed);
                     COLORREF c = RGB(g, g, g);
                     if (tint != COLORREF(-1))
                     {
                         double h = 0, s = 0, l = 0;
                         // Grey has no hue or saturation of its own, so only its lightness is
                         // used.
                         RGBToHLS(c, &h, &s, &l);
                         c = HLSToRGB(ht, l, st);
                     }
                     // Written through the straight-colour path, as read.
                     StorePixel(x, y, QuadOf(c, q.rgbReserved), true, true, true, true);
                 });
    OnContentChanged();
}

// Builds a region of all pixels outside the key range; the caller must delete it. key and
// tolerance hold blue in the low byte, the order of the pixel bytes, and not red as in a COLORREF.
// The result is NULL for an empty bitmap or if every pixel matches the key.
HRGN CExtBitmap::GenerateRgn(bool mirror, DWORD key, DWORD tolerance) const
{
    if (IsEmpty())
        return NULL;
    if (GetBPP() != 32)
    {
        // The scan below steps four bytes per pixel, so other depths go through a converted copy
        // and this bitmap stays unchanged.
        CExtBitmap copy(*this);
        return copy.Make32() ? copy.GenerateRgn(mirror, key, tolerance) : NULL;
    }
    const CSize size = GetSize();
    RegionBuilder builder(g_PaintManagerHolder.m_bOsNT4);
    // Compares the stored bytes directly and ignores the fourth one, alpha.
    auto outside = [&](const BYTE* p)
    {
        return !(InRange(p[0], (BYTE)key, (BYTE)tolerance) && InRange(p[1], (BYTE)(key >> 8), (BYTE)(tolerance >> 8)) &&
                 InRange(p[2], (BYTE)(key >> 16), (BYTE)(tolerance >> 16)));
    };
    for (int y = size.cy - 1; y >= 0; --y) // from the bottom row up
    {
        const BYTE* line = GetScanLine(y);
        // The loop has no step of its own: the body moves x past either one key pixel or a whole
        // run.
        for (int x = 0; x < size.cx;)
        {
            if (!outside(line + 4 * x))
            {
                ++x;
                continue;
            }
            int start = x;
            while (x < size.cx && outside(line + 4 * x))
                ++x;
            // One rectangle per run keeps the count low. In a row of 10, columns 3 to 5 give left
            // 3 and right 6; mirrored, that is left 4 and right 7.
            RECT r = {start, y, x, y + 1};
            if (mirror)
                r.left = size.cx - x, r.right = size.cx - start;
            builder.Add(r);
        }
    }
    return builder.Finish();
}

// Starts from the rectangle D and cuts out the corner pixels whose alpha lies from lo to hi, both
// included. Only the four corners, sized by the margins M, are examined. The caller owns the
// region; NULL is also returned when no corner pixel matches.
HRGN CExtBitmap::GenerateSkinFrameRgn(bool mirror, const RECT& D, const RECT* srcRect, const RECT& M, BYTE lo,
                                      BYTE hi) const
{
    if (IsEmpty())
        return NULL;
    const CSize size = GetSize();
    const RECT S = srcRect != NULL ? *srcRect : RECT{0, 0, size.cx, size.cy};
    // Source and target corners have the same size, so pixels map one to one without scaling.
    struct Corner
    {
        RECT src, dst;
    } corners[4] = {
        {{S.left, S.top, S.left + M.left, S.top + M.top}, {D.left, D.top, D.left + M.left, D.top + M.top}},
        {{S.left, S.bottom - M.bottom, S.left + M.left, S.bottom},
         {D.left, D.bottom - M.bottom, D.left + M.left, D.bottom}},
        {{S.right - M.right, S.top, S.right, S.top + M.top}, {D.right - M.right, D.top, D.right, D.top + M.top}},
        {{S.right - M.right, S.bottom - M.bottom, S.right, S.bottom},
         {D.right - M.right, D.bottom - M.bottom, D.right, D.bottom}},
    };
    HRGN result = NULL;
    for (const Corner& c : corners)
    {
        HRGN corner = NULL;
        for (int y = c.src.top; y < c.src.bottom; ++y)
            for (int x = c.src.left; x < c.src.right; ++x)
            {
                RGBQUAD q = {};
                if (!GetPixel(x, y, q) || q.rgbReserved < lo || q.rgbReserved > hi)
                    continue;
                int dx = c.dst.left + (x - c.src.left), dy = c.dst.top + (y - c.src.top);
                // Flips inside this corner's own target rectangle: with left 0 and right 8, column
                // 2 becomes 5.
                if (mirror)
                    dx = c.dst.left + c.dst.right - 1 - dx;
                HRGN pixel = ::CreateRectRgn(dx, dy, dx + 1, dy + 1);
                if (pixel == NULL)
                    continue;
                if (corner == NULL)
                    corner = pixel;
                else
                {
                    ::CombineRgn(corner, corner, pixel, RGN_OR);
                    ::DeleteObject(pixel);
                }
            }
        if (corner == NULL)
            continue;
        // D is turned into a region only when the first corner has something to cut.
        if (result == NULL)
            result = ::CreateRectRgnIndirect(&D);
        if (result != NULL)
            ::CombineRgn(result, result, corner, RGN_DIFF);
        ::DeleteObject(corner);
    }
    return result;
}

// ---------------------------------------------------------------------------
// Colour helpers

void CExtBitmap::RGBToHLS(COLORREF color, double* hue, double* saturation, double* lightness)
{
    // All results run from 0 to 1, with hue as a fraction of a turn. Outputs passed as NULL are
    // skipped.
    const double r = GetRValue(color) / 255.0, g = GetGValue(color) / 255.0, b = GetBValue(color) / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    double h = 0, s = 0, l = (mx + mn) / 2;
    // Greys keep hue and saturation 0, which also avoids dividing by zero below.
    if (mx != mn)
    {
        s = l < 0.5 ? (mx - mn) / (mx + mn) : (mx - mn) / (2 - mx - mn);
        // The largest channel picks the sector, in sixths of a turn: pure blue gives 4, so hue
        // 0.667. Reds leaning to blue come out negative and are moved up by one turn.
        h = r == mx ? (g - b) / (mx - mn) : g == mx ? 2 + (b - r) / (mx - mn) : 4 + (r - g) / (mx - mn);
        h /= 6;
        if (h < 0)
            h += 1;
    }
    if (hue != NULL)
        *hue = h;
    if (saturation != NULL)
        *saturation = s;
    if (lightness != NULL)
        *lightness = l;
}

COLORREF CExtBitmap::HLSToRGB(double h, double l, double s)
{
    if (s == 0)
    {
        BYTE v = (BYTE)(l * 255);
        return RGB(v, v, v);
    }
    // m2 is the highest channel value and m1 the lowest; their average is l.
    const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double m1 = 2 * l - m2;
    // Red and blue read the same curve a third of a turn either side of green. For h 0, l 0.5, s
    // 1, m1 is 0 and m2 is 1, which gives (255, 0, 0). Fractions are cut off, not rounded.
    return RGB((BYTE)(HlsChannel(m1, m2, h + 1.0 / 3) * 255), (BYTE)(HlsChannel(m1, m2, h) * 255),
               (BYTE)(HlsChannel(m1, m2, h - 1.0 / 3) * 255));
}

// Mind the order: RGBToHLS returns saturation before lightness, while HLSToRGB takes lightness
// first. A grey has hue 0, so raising its saturation tints it red.
COLORREF CExtBitmap::AdjustColorHLS(COLORREF color, double dh, double dl, double ds)
{
    double h = 0, s = 0, l = 0;
    RGBToHLS(color, &h, &s, &l);
    return HLSToRGB(Adjust(h, dh), Adjust(l, dl), Adjust(s, ds));
}

// Same calculation as HLSToRGB, but hue is in degrees; l and s still run from 0 to 1.
COLORREF CExtBitmap::HLSToRGBDegrees(double hue, double l, double s)
{
    if (s == 0)
    {
        BYTE v = (BYTE)(l * 255);
        return RGB(v, v, v);
    }
    const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double m1 = 2 * l - m2;
    return RGB((BYTE)(HlsChannelDegrees(m1, m2, hue + 120) * 255), (BYTE)(HlsChannelDegrees(m1, m2, hue) * 255),
               (BYTE)(HlsChannelDegrees(m1, m2, hue - 120) * 255));
}

// a is the weight of c1 out of 255: 255 gives c1 and 0 gives c2. Channels 200 and 100 with a 51
// mix to 120. The clamp keeps results in a byte when a is out of range.
COLORREF CExtBitmap::BlendColors(COLORREF c1, COLORREF c2, int a)
{
    auto mix = [a](int x, int y) { return (BYTE)std::min(255, std::max(0, (x * a + y * (255 - a)) / 255)); };
    return RGB(mix(GetRValue(c1), GetRValue(c2)), mix(GetGValue(c1), GetGValue(c2)), mix(GetBValue(c1), GetBValue(c2)));
}

COLORREF CExtBitmap::BlendColorsByRatio(COLORREF c1, COLORREF c2, int ratio)
{
    // Below 100 the ratio is a percentage of c1, from 100 on it counts thousandths. So 99 means 99
    // percent but 100 means only 10 percent, and all of c1 needs 1000.
    const int d = ratio < 100 ? 100 : 1000, half = d / 2;
    // Adding half rounds to nearest: 200 and 101 at ratio 50 give 151. Nothing is clamped, so
    // ratio must stay within 0 to 1000.
    auto mix = [&](int x, int y) { return (BYTE)((x * ratio + y * (d - ratio) + half) / d); };
    return RGB(mix(GetRValue(c1), GetRValue(c2)), mix(GetGValue(c1), GetGValue(c2)), mix(GetBValue(c1), GetBValue(c2)));
}

COLORREF CExtBitmap::InvertColor(COLORREF c)
{
    return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c));
}
