// The gradient records of the colour control that show a panel over a strip:
// the HSL mixer, the basic hue panel, the roller and the six axis planes,
// with the cached bitmaps they are drawn from.
#include <algorithm>
#include <cmath>

#include "ExtColorCtrl.h"
#include "paint/ExtBitmap.h"
#include "paint/PaintManager.h"

typedef CExtColorCtrl C;

namespace
{
// PaintWheel fills the corners with this colour and PaintPanelCache masks out the same one, so the
// two uses must stay equal.
const COLORREF kWhite = RGB(255, 255, 255);
// Dividing an atan2 result by this gives the hue as a fraction of a turn, from -0.5 to 0.5.
const double kTwoPi = 6.28318530717958;

// At 8 bits or fewer the samples are 4 x 4 squares the palette dithers.
bool LowColor()
{
    return CExtPaintManager::GetDisplayBitsPerPixel() <= 8;
}

} // namespace

C::CColorCache::CColorCache() : m_pOld(NULL), m_pBits(NULL), m_nWidth(0), m_nHeight(0) {}

// Starts from a clean state, so it can be called again for a new size. It prefers a 32-bit DIB
// section whose memory Set writes directly, and otherwise uses a device bitmap with m_pBits left
// NULL. On false neither a DC nor a bitmap is held.
bool C::CColorCache::CreateCacheBitmap(CDC* dc, int width, int height)
{
    Free();
    m_nWidth = std::max(1, width);
    m_nHeight = std::max(1, height);
    if (!m_dc.CreateCompatibleDC(dc))
        return false;
    if (g_bDibFill && !LowColor())
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = m_nWidth;
        info.bmiHeader.biHeight = -m_nHeight; // top-down: row y at y x width
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = NULL;
        HBITMAP dib = ::CreateDIBSection(dc->GetSafeHdc(), &info, DIB_RGB_COLORS, &bits, NULL, 0);
        if (dib != NULL)
        {
            m_bitmap.Attach(dib);
            m_pBits = (DWORD*)bits;
        }
    }
    // The handle is NULL both when the DIB was not wanted and when creating it failed, so this one
    // test covers both fallbacks.
    if (m_bitmap.GetSafeHandle() == NULL && !m_bitmap.CreateCompatibleBitmap(dc, m_nWidth, m_nHeight))
    {
        m_dc.DeleteDC();
        return false;
    }
    // The DC's own bitmap is kept because Free must put it back before ours can be deleted.
    m_pOld = m_dc.SelectObject(&m_bitmap);
    return true;
}

// The order matters: GDI does not delete a bitmap that is still selected into a DC. m_pBits points
// into the DIB's memory and is cleared because that memory goes with the bitmap.
void C::CColorCache::Free()
{
    if (m_dc.GetSafeHdc() != NULL)
    {
        if (m_pOld != NULL)
            m_dc.SelectObject(m_pOld);
        m_dc.DeleteDC();
    }
    m_pOld = NULL;
    m_bitmap.DeleteObject();
    m_pBits = NULL;
}

// GDI may batch its drawing calls. Flushing them first keeps an earlier fill, such as the wheel's
// white ground, from landing on top of pixels written straight to memory.
void C::CColorCache::BeginPixels()
{
    if (m_pBits != NULL)
        ::GdiFlush();
}

void C::CColorCache::Set(int x, int y, COLORREF colour)
{
    if (m_pBits == NULL)
    {
        m_dc.SetPixelV(x, y, colour);
        return;
    }
    // SetPixelV clips by itself but a raw write does not; the wheel loop runs from centre minus
    // radius to centre plus radius and relies on this check.
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return;
    // A COLORREF holds red in the low byte while the DIB wants blue there, so the two change
    // places: RGB(255, 0, 0) is 0x0000FF and is stored as 0xFF0000. Rows of 32-bit pixels need no
    // padding, so the stride is the width.
    m_pBits[y * m_nWidth + x] = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

// The right and bottom edges are exclusive, so x = 8 covers columns 6 to 9 and samples four apart
// meet without a gap.
void C::CColorCache::SetSquare(int x, int y, COLORREF colour)
{
    CBrush brush(colour);
    CRect square(x - 2, y - 2, x + 2, y + 2);
    m_dc.FillRect(&square, &brush);
}

C::hsl_panel_data_t::hsl_panel_data_t()
    : m_bPanelValid(false), m_bStripValid(false), m_nPanelX(0), m_nPanelY(0), m_nPanelWidth(10), m_nPanelHeight(10),
      m_nStripWidth(10), m_nStripHeight(10), m_nStripHeightConfig(20), m_nMargin(4)
{
}

// Also ends a drag in progress, because its positions were measured against the old layout.
void C::hsl_panel_data_t::FreeBitmaps()
{
    m_panel.Free();
    m_strip.Free();
    m_bPanelValid = m_bStripValid = false;
    m_nDragState = DRAG_NONE;
}

void C::hsl_panel_data_t::Layout(CDC* dc, CPalette* palette, int width, int height, bool keep)
{
    // This compares against the size of the previous layout, so it has to run before the base
    // call. With an unchanged size the bitmaps survive and the builders below redraw just what is
    // marked stale.
    if (width != m_nWidth || height != m_nHeight)
        FreeBitmaps();
    any_picker_data_t::Layout(dc, palette, width, height, keep);
    // Never below 1: the gradients divide by these sizes.
    m_nPanelWidth = m_nStripWidth = std::max(1, m_nWidth - 2 * m_nMargin);
    // The three margins lie above the panel, between panel and strip, and below the strip. A 200 x
    // 200 control with margin 4 and strip 20 gets a panel of 192 x 168, and the strip runs from
    // 176 to 196.
    m_nPanelHeight = std::max(1, m_nHeight - 3 * m_nMargin - m_nStripHeightConfig);
    m_nStripHeight = m_nStripHeightConfig;
    BuildPanel(dc, palette);
    BuildStrip(dc, palette);
}

// Runs fill when the cache is stale or has no bitmap, and reuses a bitmap of the right size. The
// flag is set after a completed fill; if the bitmap can't be created the function returns early
// and the next call tries again.
template <class F>
void C::hsl_panel_data_t::BuildCache(CColorCache& cache, bool& valid, CDC* dc, CPalette* palette, int width, int height,
                                     F fill)
{
    if (valid && !cache.IsEmpty())
        return;
    // The same lower limit of 1 as in CreateCacheBitmap is applied here; without it a zero size
    // would never match and the bitmap would be made anew on each fill.
    if (cache.IsEmpty() || cache.m_nWidth != std::max(1, width) || cache.m_nHeight != std::max(1, height))
        if (!cache.CreateCacheBitmap(dc, width, height))
            return;
    CPalette* old = NULL;
    if (palette != NULL)
    {
        old = cache.m_dc.SelectPalette(palette, FALSE);
        cache.m_dc.RealizePalette();
    }
    fill();
    // The palette belongs to the caller, so the cache DC must not keep it selected after the fill.
    if (old != NULL)
        cache.m_dc.SelectPalette(old, FALSE);
    valid = true;
}

// The strip does not vary from top to bottom, so colourAt is asked once per column. It gets
// columns up to m_nStripWidth - 1, so a fraction x / width stays just below 1.
template <class F> void C::hsl_panel_data_t::BuildStripColumns(CDC* dc, CPalette* palette, F colourAt)
{
    BuildCache(m_strip, m_bStripValid, dc, palette, m_nStripWidth, m_nStripHeight,
               [&]
               {
                   const int step = LowColor() ? 4 : 1;
                   for (int x = m_nStripWidth - 1; x >= 0; x -= step)
                   {
                       CRect column(x, 0, x + step, m_nStripHeight);
                       m_strip.m_dc.FillSolidRect(&column, colourAt(x));
                   }
               });
}

// Fills the panel from a function of the pixel position. Palette displays take one sample per 4 x
// 4 block, while other displays evaluate each pixel.
template <class F> void C::hsl_panel_data_t::BuildPanelPixels(CDC* dc, CPalette* palette, F colourAt)
{
    BuildCache(m_panel, m_bPanelValid, dc, palette, m_nPanelWidth, m_nPanelHeight,
               [&]
               {
                   if (LowColor())
                   {
                       for (int y = 0; y < m_nPanelHeight; y += 4)
                           for (int x = 0; x < m_nPanelWidth; x += 4)
                               m_panel.SetSquare(x, y, colourAt(x, y));
                       return;
                   }
                   m_panel.BeginPixels();
                   for (int y = 0; y < m_nPanelHeight; ++y)
                       for (int x = 0; x < m_nPanelWidth; ++x)
                           m_panel.Set(x, y, colourAt(x, y));
               });
}

// Hue runs across and saturation falls from top to bottom, with lightness fixed at 0.5. Nothing
// here depends on the current colour, so the bitmap stays valid while the user drags.
void C::hsl_panel_data_t::BuildPanel(CDC* dc, CPalette* palette)
{
    const double pw = m_nPanelWidth, ph = m_nPanelHeight;
    BuildCache(m_panel, m_bPanelValid, dc, palette, m_nPanelWidth, m_nPanelHeight,
               [&]
               {
                   // The mixer samples every point even on palette displays.
                   const bool low = LowColor();
                   m_panel.BeginPixels();
                   for (int y = 0; y < m_nPanelHeight; ++y)
                       for (int x = 0; x < m_nPanelWidth; ++x)
                       {
                           const COLORREF colour = CExtBitmap::HLSToRGB(x / pw, 0.5, (ph - y - 1) / ph);
                           if (low)
                               m_panel.SetSquare(x, y, colour);
                           else
                               m_panel.Set(x, y, colour);
                       }
               });
}

// Shows the whole lightness range for the current hue and saturation, which is why code that
// changes either of them must clear m_bStripValid.
void C::hsl_panel_data_t::BuildStrip(CDC* dc, CPalette* palette)
{
    const double sw = m_nStripWidth;
    BuildStripColumns(dc, palette, [&](int x) { return CExtBitmap::HLSToRGB(m_fHue, x / sw, m_fSaturation); });
}

// A white frame inside a black one stays visible on both light and dark colours. The black frame
// lies one pixel outside the given size.
void C::hsl_panel_data_t::DrawMarker(POINT centre, CDC& dc, SIZE size)
{
    CRect rect(CPoint(centre.x - size.cx / 2, centre.y - size.cy / 2), size);
    dc.Draw3dRect(&rect, kWhite, kWhite);
    rect.InflateRect(1, 1);
    dc.Draw3dRect(&rect, RGB(0, 0, 0), RGB(0, 0, 0));
}

void C::hsl_panel_data_t::PaintPanelCache(CDC& dc)
{
    dc.BitBlt(m_nMargin, m_nMargin, m_panel.m_nWidth, m_panel.m_nHeight, &m_panel.m_dc, 0, 0, SRCCOPY);
}

// Drags just clear the valid flags; the stale bitmap is redrawn by the two build calls here,
// before anything is copied. If a bitmap could not be made, its area is left alone and the markers
// are still drawn.
void C::hsl_panel_data_t::Paint(CDC* dc, CPalette* palette)
{
    CPalette* old = NULL;
    if (palette != NULL)
    {
        old = dc->SelectPalette(palette, FALSE);
        dc->RealizePalette();
    }
    BuildPanel(dc, palette);
    BuildStrip(dc, palette);
    const int stripTop = m_nPanelHeight + 2 * m_nMargin;
    if (!m_panel.IsEmpty())
        PaintPanelCache(*dc);
    if (!m_strip.IsEmpty())
        dc->BitBlt(m_nMargin, stripTop, m_strip.m_nWidth, m_strip.m_nHeight, &m_strip.m_dc, 0, 0, SRCCOPY);
    DrawMarker(PanelMarker(), *dc, CSize(6, 6));
    DrawMarker(CPoint(StripMarker(), stripTop + m_nStripHeight / 2), *dc, CSize(6, m_nStripHeight));
    if (old != NULL)
        dc->SelectPalette(old, FALSE);
}

// Uses the stored position instead of deriving it from the colour, so OnMouseMove and ColorStored
// have to keep m_nPanelX and m_nPanelY current.
POINT C::hsl_panel_data_t::PanelMarker() const
{
    return {m_nMargin + m_nPanelX, m_nMargin + m_nPanelY};
}

int C::hsl_panel_data_t::StripMarker() const
{
    return m_nMargin + (int)(m_nStripWidth * m_fLightness);
}

// Inverts the mapping of BuildPanel. In a panel 168 high a saturation of 0.5 gives row 168 - 84 -
// 1 = 83, and that row was painted with (168 - 83 - 1) / 168 = 0.5. The strip shows this hue and
// saturation, so it becomes stale.
void C::hsl_panel_data_t::ColorStored()
{
    m_nPanelX = (int)(m_nPanelWidth * m_fHue);
    m_nPanelY = m_nPanelHeight - (int)(m_nPanelHeight * m_fSaturation) - 1;
    m_bStripValid = false;
}

void C::hsl_panel_data_t::OnMouseDown(UINT flags, int x, int y)
{
    if (!m_bPanelValid)
        return;
    // The part that is pressed is fixed for the whole drag, even if the pointer later crosses into
    // the other one. With a panel height of 168 and margin 4, y = 177 and below is the strip; the
    // gap above it counts as panel.
    m_nDragState = y - 2 * m_nMargin > m_nPanelHeight ? DRAG_STRIP : DRAG_PANEL;
    // The press counts as the first drag step, so a single click already picks a colour; the
    // button flag is added so that OnMouseMove accepts it.
    OnMouseMove(flags | MK_LBUTTON, x, y);
}

// Turns a control coordinate into an offset in the panel or strip. The limit itself is allowed, so
// dragging to the far right edge gives a fraction of exactly 1.0.
int C::hsl_panel_data_t::ClampX(int x, int limit) const
{
    return std::min(std::max(x - m_nMargin, 0), limit);
}

int C::hsl_panel_data_t::ClampY(int y) const
{
    return std::min(std::max(y - m_nMargin, 0), m_nPanelHeight);
}

// The held coordinate comes from the last applied position, so this must run before OnMouseMove
// stores the new one. With both keys down the marker stays where it is.
void C::hsl_panel_data_t::ApplyAxisKeys(UINT flags, int& x, int& y) const
{
    // Ctrl moves along the vertical only, Shift along the horizontal only.
    if (flags & MK_CONTROL)
        x = m_nPanelX;
    if (flags & MK_SHIFT)
        y = m_nPanelY;
}

void C::hsl_panel_data_t::OnMouseMove(UINT flags, int x, int y)
{
    if ((flags & MK_LBUTTON) == 0 || !CanDrag())
        return;
    if (m_nDragState == DRAG_STRIP)
        DragStrip(ClampX(x, m_nStripWidth));
    else if (m_nDragState == DRAG_PANEL)
    {
        int px = ClampX(x, m_nPanelWidth), py = ClampY(y);
        ApplyAxisKeys(flags, px, py);
        DragPanel(px, py);
        m_nPanelX = px;
        m_nPanelY = py;
    }
}

// Neither bitmap becomes stale: the panel is painted at a fixed lightness and the strip already
// covers the full range.
void C::hsl_panel_data_t::DragStrip(int x)
{
    m_fLightness = (double)x / m_nStripWidth;
    m_clr = CExtBitmap::HLSToRGB(m_fHue, m_fLightness, m_fSaturation);
}

// The top edge, y = 0, gives saturation 1 and y = m_nPanelHeight gives 0. The strip depends on
// both values set here and is rebuilt at the next paint.
void C::hsl_panel_data_t::DragPanel(int x, int y)
{
    m_fSaturation = (double)(m_nPanelHeight - y) / m_nPanelHeight;
    m_fHue = (double)x / m_nPanelWidth;
    m_clr = CExtBitmap::HLSToRGB(m_fHue, m_fLightness, m_fSaturation);
    m_bStripValid = false;
}

// Basic hue: saturation across, lightness down, hues in the strip.

void C::hsl_basic_hue_data_t::BuildPanel(CDC* dc, CPalette* palette)
{
    // The top row comes out nearly white and the bottom row black. The hue is the one colour value
    // used, so this panel is stale when the hue changes and not otherwise.
    const double pw = m_nPanelWidth, ph = m_nPanelHeight;
    BuildPanelPixels(dc, palette,
                     [&](int x, int y) { return CExtBitmap::HLSToRGB(m_fHue, (ph - y - 1) / ph, x / pw); });
}

// Full-strength hues that do not depend on the current colour, so no drag makes this strip stale.
void C::hsl_basic_hue_data_t::BuildStrip(CDC* dc, CPalette* palette)
{
    const double sw = m_nStripWidth;
    BuildStripColumns(dc, palette, [&](int x) { return CExtBitmap::HLSToRGB(x / sw, 0.5, 1.0); });
}

// Computed from the colour each time, unlike the mixer's stored position. A saturation of 0.25 on
// a panel 192 wide gives 4 + 48 = 52.
POINT C::hsl_basic_hue_data_t::PanelMarker() const
{
    return {m_nMargin + (int)(m_nPanelWidth * m_fSaturation),
            m_nMargin + m_nPanelHeight - (int)(m_nPanelHeight * m_fLightness)};
}

int C::hsl_basic_hue_data_t::StripMarker() const
{
    return m_nMargin + (int)(m_nStripWidth * m_fHue);
}

void C::hsl_basic_hue_data_t::DragStrip(int x)
{
    m_fHue = (double)x / m_nStripWidth;
    m_clr = CExtBitmap::HLSToRGB(m_fHue, m_fLightness, m_fSaturation);
    m_bPanelValid = false;
}

// Neither the panel nor the strip is painted from these two values, so both bitmaps stay valid.
void C::hsl_basic_hue_data_t::DragPanel(int x, int y)
{
    m_fLightness = (double)(m_nPanelHeight - y) / m_nPanelHeight;
    m_fSaturation = (double)x / m_nPanelWidth;
    m_clr = CExtBitmap::HLSToRGB(m_fHue, m_fLightness, m_fSaturation);
}

// Roller: the hue by angle and the saturation by distance on a wheel.

C::hsl_roller_data_t::hsl_roller_data_t() : m_nCenterX(0), m_nCenterY(0), m_nRadius(1) {}

void C::hsl_roller_data_t::BuildPanel(CDC* dc, CPalette* palette)
{
    BuildCache(m_panel, m_bPanelValid, dc, palette, m_nPanelWidth, m_nPanelHeight, [&] { PaintWheel(); });
}

// Besides painting, this records the centre, radius and regions that PanelMarker, InOuter and
// DragWheel use, so those depend on a wheel having been painted. All of them are in panel
// coordinates, without the margin.
void C::hsl_roller_data_t::PaintWheel()
{
    m_panel.m_dc.FillSolidRect(0, 0, m_panel.m_nWidth, m_panel.m_nHeight, kWhite);
    const int cx = m_nPanelWidth / 2, cy = m_nPanelHeight / 2;
    // At least 1: the saturation divides by the squared radius.
    const int r = std::max(1, (std::min(m_nPanelWidth, m_nPanelHeight) - m_nMargin) / 2);
    m_nCenterX = cx;
    m_nCenterY = cy;
    m_nRadius = r;
    // A CRgn must give up its old region before a new one is created in it, and this method runs
    // again after a size change.
    m_rgnWheel.DeleteObject();
    m_rgnOuter.DeleteObject();
    m_rgnWheel.CreateEllipticRgn(cx - r, cy - r, cx + r, cy + r);
    // The hit region is 18 pixels wider than the wheel, so a drag can run slightly past the rim
    // and still pick the fully saturated edge.
    m_rgnOuter.CreateEllipticRgn(cx - r - 18, cy - r - 18, cx + r + 18, cy + r + 18);
    const bool low = LowColor();
    // The 4 x 4 squares would otherwise stick out over the round edge.
    if (low)
        m_panel.m_dc.SelectClipRgn(&m_rgnWheel);
    m_panel.BeginPixels();
    const double r2 = (double)r * r;
    for (int j = cy - r; j <= cy + r; ++j)
        for (int i = cx - r; i <= cx + r; ++i)
        {
            const int dx = cx - i, dy = cy - j;
            const int d2 = dx * dx + dy * dy;
            if (d2 > r * r || (low && ((i & 3) != 0 || (j & 3) != 0)))
                continue;
            // Centre minus point is used for both differences, so hue 0 lies to the left of the
            // centre and 0.25 straight above it. Saturation grows with the squared distance: at 41
            // pixels of a radius of 82 it is 1681 / 6724 = 0.25.
            const COLORREF colour = CExtBitmap::HLSToRGB(std::atan2((double)dy, (double)dx) / kTwoPi, 0.5, d2 / r2);
            if (low)
                m_panel.SetSquare(i, j, colour);
            else
                m_panel.Set(i, j, colour);
        }
    if (low)
        m_panel.m_dc.SelectClipRgn(NULL);
}

void C::hsl_roller_data_t::PaintPanelCache(CDC& dc)
{
    // White corners outside the wheel show the control's background.
    CExtPaintManager::CopyBitmapMasked(dc.GetSafeHdc(), m_nMargin, m_nMargin, m_panel.m_nWidth, m_panel.m_nHeight,
                                       m_panel.m_dc.GetSafeHdc(), 0, 0, m_panel.m_nWidth, m_panel.m_nHeight, kWhite);
}

// The square root undoes the squared distance used in PaintWheel: a saturation of 0.25 puts the
// marker at half the radius. The subtraction matches the same left and upward directions.
POINT C::hsl_roller_data_t::PanelMarker() const
{
    const double reach = std::sqrt(m_fSaturation) * m_nRadius;
    return {m_nCenterX + m_nMargin - (int)(std::cos(kTwoPi * m_fHue) * reach),
            m_nCenterY + m_nMargin - (int)(std::sin(kTwoPi * m_fHue) * reach)};
}

// Takes panel coordinates, so callers take off the margin first. Before the wheel has been painted
// there is no region and the answer is false.
bool C::hsl_roller_data_t::InOuter(int x, int y) const
{
    return m_rgnOuter.GetSafeHandle() != NULL && const_cast<CRgn&>(m_rgnOuter).PtInRegion(x, y);
}

void C::hsl_roller_data_t::OnMouseDown(UINT flags, int x, int y)
{
    if (!m_bPanelValid)
        return;
    if (InOuter(x - m_nMargin, y - m_nMargin))
        m_nDragState = DRAG_PANEL;
    else
        m_nDragState = y - 2 * m_nMargin > m_nPanelHeight ? DRAG_STRIP : DRAG_NONE;
    OnMouseMove(flags | MK_LBUTTON, x, y);
}

void C::hsl_roller_data_t::OnMouseMove(UINT flags, int x, int y)
{
    if ((flags & MK_LBUTTON) == 0 || !m_bPanelValid)
        return;
    // When the pointer leaves the outer region the colour stays as it was, but the drag state is
    // kept, so picking resumes once the pointer comes back.
    if (m_nDragState == DRAG_STRIP)
        DragStrip(ClampX(x, m_nStripWidth));
    else if (m_nDragState == DRAG_PANEL && InOuter(x - m_nMargin, y - m_nMargin))
        DragWheel(x, y);
}

void C::hsl_roller_data_t::DragWheel(int x, int y)
{
    // Here the margin is added to the centre because x and y are still control coordinates; the
    // signs must match those in PaintWheel, or the colour picked would differ from the colour
    // shown.
    const int dx = m_nCenterX + m_nMargin - x, dy = m_nCenterY + m_nMargin - y;
    const double hue = std::atan2((double)dy, (double)dx) / kTwoPi;
    const double d2 = (double)dx * dx + (double)dy * dy;
    const double saturation = m_nRadius < (int)std::sqrt(d2) ? 1.0 : d2 / ((double)m_nRadius * m_nRadius);
    // The colour round trip may move the lightness; the wheel never does.
    const double lightness = m_fLightness;
    SetHLS(hue, lightness, saturation);
    SetColor(CExtBitmap::HLSToRGB(hue, lightness, saturation));
    m_fLightness = lightness;
}

// Axis planes: two channels across and down, the third fixed.

namespace
{
// Channel indices (0 red or cyan, 1 green or magenta, 2 blue or yellow) that
// the plane's x and y set, by fixed channel.
const int kPlaneU[3] = {1, 0, 0};
// With channel 1 fixed, for example, x sets channel 0 and y sets channel 2.
const int kPlaneV[3] = {2, 2, 1};
} // namespace

C::xyz_plain_data_t::xyz_plain_data_t(int axis) : m_nAxis(axis) {}

// Both the painting and DragPanel use this, so the colour picked is the colour shown. Inverted
// planes work on the complement and turn back at the end. The fixed channel comes from m_clr; x =
// 96 on a panel 192 wide gives 96 * 255 / 192 = 127.
COLORREF C::xyz_plain_data_t::GetPlaneColor(int x, int y) const
{
    const int u = std::min(x * 255 / m_nPanelWidth, 255), v = std::min(y * 255 / m_nPanelHeight, 255);
    const int fixed = m_nAxis % 3;
    COLORREF shown = IsInverted() ? CExtBitmap::InvertColor(m_clr) : m_clr;
    shown = SetChannel(SetChannel(shown, kPlaneU[fixed], u), kPlaneV[fixed], v);
    return IsInverted() ? CExtBitmap::InvertColor(shown) : shown;
}

// The other two channels are zero, so the strip runs from black to the full channel, or from white
// to the full ink when inverted. It does not depend on m_clr and needs no rebuild when the colour
// changes.
COLORREF C::xyz_plain_data_t::GetStripColor(int x) const
{
    const int s = std::min(x * 255 / m_nStripWidth, 255);
    const COLORREF value = (COLORREF)s << (8 * (m_nAxis % 3));
    return IsInverted() ? CExtBitmap::InvertColor(value) : value;
}

// Without scaling the results are channel values from 0 to 255. With it they are pixel offsets
// that still lack the margin: 128 on a width of 192 gives 96.
void C::xyz_plain_data_t::GetMarkerPos(int& x, int& y, int& strip, bool scaled) const
{
    const int fixed = m_nAxis % 3;
    const COLORREF shown = IsInverted() ? CExtBitmap::InvertColor(m_clr) : m_clr;
    x = GetChannel(shown, kPlaneU[fixed]);
    y = GetChannel(shown, kPlaneV[fixed]);
    strip = GetChannel(shown, fixed);
    if (!scaled)
        return;
    x = (int)(x / 255.0 * m_nPanelWidth);
    y = (int)(y / 255.0 * m_nPanelHeight);
    strip = (int)(strip / 255.0 * m_nStripWidth);
}

// On an inverted plane the value is an amount of ink, so 255 on the first axis channel leaves red
// at 0.
void C::xyz_plain_data_t::SetAxisValue(int value)
{
    const COLORREF shown = IsInverted() ? CExtBitmap::InvertColor(m_clr) : m_clr;
    const COLORREF next = SetChannel(shown, m_nAxis % 3, value);
    m_clr = IsInverted() ? CExtBitmap::InvertColor(next) : next;
}

void C::xyz_plain_data_t::BuildPanel(CDC* dc, CPalette* palette)
{
    BuildPanelPixels(dc, palette, [&](int x, int y) { return GetPlaneColor(x, y); });
}

void C::xyz_plain_data_t::BuildStrip(CDC* dc, CPalette* palette)
{
    BuildStripColumns(dc, palette, [&](int x) { return GetStripColor(x); });
}

POINT C::xyz_plain_data_t::PanelMarker() const
{
    int x, y, strip;
    GetMarkerPos(x, y, strip, true);
    return {m_nMargin + x, m_nMargin + y};
}

int C::xyz_plain_data_t::StripMarker() const
{
    int x, y, strip;
    GetMarkerPos(x, y, strip, true);
    return m_nMargin + strip;
}

void C::xyz_plain_data_t::DragStrip(int x)
{
    SetAxisValue(std::min(x * 255 / m_nStripWidth, 255));
    // Every panel pixel contains the fixed channel that was just changed.
    m_bPanelValid = false;
}

// Sets the two channels the panel spans and leaves the fixed one, so the panel bitmap remains
// valid.
void C::xyz_plain_data_t::DragPanel(int x, int y)
{
    m_clr = GetPlaneColor(x, y);
}
