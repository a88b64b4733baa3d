// The picker record base and the records made of cells: the honeycomb of
// basic colours, the grey, RGB and CMY mixers and the comparison view.
#include <cmath>

#include "ExtColorCtrl.h"
#include "paint/ExtBitmap.h"

typedef CExtColorCtrl C;

namespace
{
const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

// Half away from zero, as the hexagon corners are placed.
int RoundAway(float v)
{
    // The cast cuts towards zero, so the rounding is done on the absolute value: -2.5 gives -3,
    // where casting v + 0.5 would give -2.
    const int r = (int)(std::fabs(v) + 0.5f);
    return v < 0 ? -r : r;
}

COLORREF Grey(int level)
{
    // The factor copies the level into all three channels, 0x40 giving 0x404040. Levels must stay
    // within 0 to 255, or they spill into the next channel.
    return (COLORREF)level * 0x010101;
}
} // namespace

C::any_picker_data_t::any_picker_data_t()
    : m_nDragState(DRAG_NONE), m_nWidth(50), m_nHeight(50), m_clr(kWhite), m_clr2(kWhite), m_fLightness(1.0),
      m_fSaturation(0.0), m_fHue(0.0)
{
}

void C::any_picker_data_t::Layout(CDC*, CPalette*, int width, int height, bool)
{
    // Keeps the stored size at 1 or more, so the derived layouts, which call this first and then
    // read m_nWidth and m_nHeight, never start from zero or less.
    m_nWidth = width < 1 ? 1 : width;
    m_nHeight = height < 1 ? 1 : height;
}

void C::any_picker_data_t::OnMouseUp(UINT, int, int)
{
    m_nDragState = DRAG_NONE;
}

void C::any_picker_data_t::SetColor(COLORREF colour)
{
    m_clr = colour;
    CExtBitmap::RGBToHLS(colour, &m_fHue, &m_fSaturation, &m_fLightness);
    // Called last, once the RGB and HLS forms of the colour have both been renewed.
    ColorStored();
}

void C::any_picker_data_t::SetHLS(double hue, double lightness, double saturation)
{
    // The values are stored as given, not computed back from m_clr: a grey RGB value has no hue,
    // so the round trip would lose it.
    m_fHue = hue;
    m_fLightness = lightness;
    m_fSaturation = saturation;
    m_clr = CExtBitmap::HLSToRGB(hue, lightness, saturation);
    ColorStored();
}

C::cell_t::cell_t(COLORREF colour) : m_clr(colour), m_rc(), m_nShape(1), m_pts(), m_bPolygon(true) {}

// Corners run clockwise from the upper left, and the offsets in DrawHexagon rely on that order.
// Size 20 at (100, 100) gives f = 5.77, so the sides run from y 94 to 107 and the tips lie at 90
// and 111.
void C::cell_t::SetHexagon(int x, int y, int size)
{
    const int half = size / 2;
    const float f = size * 0.57735026f * 0.5f;
    const int top = RoundAway(y - f), bottom = RoundAway(y + f) + 1;
    m_pts[0] = {x - half, top};
    m_pts[1] = {x, y - size / 2};
    m_pts[2] = {x + half, top};
    m_pts[3] = {x + half, bottom};
    m_pts[4] = {x, y + size / 2 + 1};
    m_pts[5] = {x - half, bottom};
}

bool C::cell_t::HitTest(int x, int y) const
{
    CRgn rgn;
    if (m_bPolygon)
        rgn.CreatePolygonRgn(const_cast<POINT*>(m_pts), 6, ALTERNATE);
    else
        rgn.CreateRectRgnIndirect(&m_rc);
    // If the region could not be created, the cell counts as missed.
    return rgn.GetSafeHandle() != NULL && rgn.PtInRegion(x, y);
}

void C::cell_t::DrawHexagon(CDC& dc, bool selected) const
{
    if (!selected)
    {
        // Uses the pen and brush that Draw selected, both in the cell's own colour, so no separate
        // outline shows.
        dc.Polygon(m_pts, 6);
        return;
    }
    static const POINT kOut[6] = {{-2, -1}, {0, -2}, {2, -1}, {2, 1}, {0, 2}, {-2, 1}};
    POINT outer[6];
    for (int i = 0; i < 6; ++i)
        outer[i] = {m_pts[i].x + kOut[i].x, m_pts[i].y + kOut[i].y};
    CRgn rgnOuter, rgnCell;
    rgnOuter.CreatePolygonRgn(outer, 6, ALTERNATE);
    rgnCell.CreatePolygonRgn(const_cast<POINT*>(m_pts), 6, ALTERNATE);
    CBrush white(kWhite), black(kBlack), own(m_clr);
    // The larger white hexagon goes down first and the cell over it, then the frames. Its rim
    // reaches up to two pixels past the cell onto the neighbours.
    dc.FillRgn(&rgnOuter, &white);
    dc.FillRgn(&rgnCell, &own);
    dc.FrameRgn(&rgnOuter, &white, 3, 3);
    dc.FrameRgn(&rgnOuter, &black, 1, 1);
    dc.FrameRgn(&rgnCell, &black, 1, 1);
}

void C::cell_t::DrawRect(CDC& dc, CPalette* palette, bool selected) const
{
    if (selected)
    {
        static const COLORREF kFrames[3] = {kBlack, kWhite, kBlack};
        // The frames are filled from the largest inwards, each covering the middle of the one
        // before. After the cell is filled, one-pixel rings of black, white and black remain.
        for (int i = 0; i < 3; ++i)
        {
            CRect frame(m_rc);
            frame.InflateRect(3 - i, 3 - i);
            dc.FillSolidRect(&frame, kFrames[i]);
        }
    }
    if (palette != NULL)
    {
        CBrush brush(m_clr);
        dc.FillRect(&m_rc, &brush);
    }
    else
        dc.FillSolidRect(&m_rc, m_clr);
}

void C::cell_t::Draw(CDC& dc, CPalette* palette, bool selected) const
{
    const int saved = dc.SaveDC();
    dc.SetBkMode(TRANSPARENT);
    CBrush brush(m_clr);
    CPen pen(PS_SOLID, 0, m_clr);
    dc.SelectObject(&brush);
    dc.SelectObject(&pen);
    if (m_bPolygon)
        DrawHexagon(dc, selected);
    else
        DrawRect(dc, palette, selected);
    // Must run before brush and pen are destroyed at the end of the scope, as a GDI object should
    // not be deleted while selected. It also undoes the background colour set by FillSolidRect.
    dc.RestoreDC(saved);
}

int C::cell_based_data_t::CalcAngleDegrees(int dx, int dy)
{
    // The fraction is cut off and the sign kept: (3, 4) gives 53 and (3, -4) gives -53. As y grows
    // downwards on screen, positive angles lie below the centre.
    return (int)(std::atan2((double)dy, (double)dx) * 180.0 / 3.14159265358979323846);
}

void C::cell_based_data_t::LayoutBasicColors(bool keep)
{
    const int w = m_nWidth, h = m_nHeight;
    const int l = std::min(w / 16, (h - 10) / 16) + 2;
    const int cx = w / 2, cy = (h - 2 * l - 10) / 2;
    // One centre cell, 6 * (1 + 2 + 3 + 4 + 5 + 6) = 126 ring cells, a large white, 15 greys and a
    // large black make 144. The fixed indexes 127 to 143 below depend on this sum.
    m_cells.SetSize(144);
    auto place = [&](int index, int x, int y, int size, COLORREF colour)
    {
        cell_t& cell = m_cells[index];
        cell.SetHexagon(x, y, size);
        cell.m_bPolygon = true;
        // With keep only the geometry is renewed and the cells hold on to their colours.
        if (!keep)
            cell.m_clr = colour;
    };
    place(0, cx, cy, l, kWhite);
    static const float kSteps[6][2] = {{-0.5f, 0.8660254f}, {-1.0f, 0.0f}, {-0.5f, -0.8660254f},
                                       {0.5f, -0.8660254f}, {1.0f, 0.0f},  {0.5f, 0.8660254f}};
    int index = 1;
    // Each ring starts to the right of the centre and walks six sides of as many steps as its
    // number. The hue comes from the angle of the cell, and the lightness falls from about 0.96 in
    // ring 1 to 0.24 in ring 6.
    for (int ring = 1; ring <= 6; ++ring)
    {
        int x = cx + ring * l, y = cy;
        const double lightness = (7 - ring) / 7.0 + 0.1;
        for (int side = 0; side < 6; ++side)
            for (int k = 0; k < ring; ++k)
            {
                place(index++, x, y, l, CExtBitmap::HLSToRGBDegrees(CalcAngleDegrees(x - cx, y - cy), lightness, 1.0));
                x += (int)(kSteps[side][0] * l);
                y += (int)(kSteps[side][1] * l);
            }
    }
    const int y0 = h - l - 5;
    int x = (w - l / 2 - (15 * l) / 2 - 3 * l) / 2;
    place(127, x, y0, 2 * l, kWhite);
    x += 2 * l;
    const int d = (int)(l / 2.3);
    for (int j = 1; j <= 15; ++j)
    {
        // Odd cells sit above the line and even ones below, half a cell apart, so they interlock.
        // The levels go from 240 down to 30.
        place(127 + j, x, (j & 1) ? y0 - d : y0 + d, l, Grey(255 - 15 * j));
        x += l / 2;
    }
    place(143, x + (3 * l) / 2 - 1, y0, 2 * l, kBlack);
}

void C::cell_based_data_t::Layout(CDC* dc, CPalette* palette, int width, int height, bool keep)
{
    any_picker_data_t::Layout(dc, palette, width, height, keep);
    LayoutBasicColors(keep);
}

void C::cell_based_data_t::LayoutMixerColumns(int columns, bool keep)
{
    const int w = m_nWidth, h = m_nHeight;
    // For a width of 300, each column is 80 wide and the three start at 10, 110 and 210.
    const int width = w / 3 - 20, middle = w / 2 - width / 2;
    // Cells are at least two pixels high, so in a low window they overlap. At height 276 the tops
    // are one pixel apart and each cell covers the lower half of the one before.
    const int height = std::max(2, (h - 20) / 256);
    m_cells.SetSize(256 * columns);
    for (int c = 0; c < columns; ++c)
    {
        // One column is the middle one; three add one on each side.
        const int left = columns == 1 ? middle : middle + (c - 1) * (w / 3);
        for (int i = 0; i < 256; ++i)
        {
            cell_t& cell = m_cells[c * 256 + i];
            const int top = i * (h - 20) / 256 + 10;
            cell.m_rc = {left, top, left + width, top + height};
            if (keep)
                continue;
            cell.m_bPolygon = false;
            cell.m_nShape = 0;
        }
    }
}

int C::cell_based_data_t::HitTestCells(int x, int y) const
{
    // The first match wins, so where mixer cells overlap the lower index is returned.
    for (INT_PTR i = 0; i < m_cells.GetSize(); ++i)
        if (m_cells[i].HitTest(x, y))
            return (int)i;
    return -1;
}

void C::cell_based_data_t::PaintCells(CDC& dc, CPalette* palette, const int* selected, int selectedCount)
{
    CPalette* old = NULL;
    if (palette != NULL)
    {
        old = dc.SelectPalette(palette, FALSE);
        dc.RealizePalette();
    }
    for (INT_PTR i = 0; i < m_cells.GetSize(); ++i)
        m_cells[i].Draw(dc, palette, false);
    // Selected cells are drawn again after all others, because their markers reach over neighbours
    // that would otherwise paint on top. Indexes out of range are skipped, which lets callers pass
    // -1.
    for (int i = 0; i < selectedCount; ++i)
        if (selected[i] >= 0 && selected[i] < m_cells.GetSize())
            m_cells[selected[i]].Draw(dc, palette, true);
    if (old != NULL)
        dc.SelectPalette(old, FALSE);
}

void C::cell_based_data_t::Paint(CDC* dc, CPalette* palette)
{
    // A colour found twice (white in the centre and in the row) is marked twice.
    int selected[2] = {-1, -1}, found = 0;
    for (INT_PTR i = 0; i < m_cells.GetSize() && found < 2; ++i)
        if (m_cells[i].m_clr == m_clr)
            selected[found++] = (int)i;
    PaintCells(*dc, palette, selected, found);
}

void C::cell_based_data_t::OnMouseDown(UINT flags, int x, int y)
{
    // The press is handled as the first move of a drag, so clicking and dragging pick a colour by
    // the same path.
    m_nDragState = DRAG_CELLS;
    OnMouseMove(flags | MK_LBUTTON, x, y);
}

void C::cell_based_data_t::OnMouseMove(UINT, int x, int y)
{
    if (m_nDragState != DRAG_CELLS)
        return;
    const int hit = HitTestCells(x, y);
    // Between cells the last colour picked stays.
    if (hit >= 0)
        SetColor(m_cells[hit].m_clr);
}

void C::grayscale_mixer_data_t::Layout(CDC* dc, CPalette* palette, int width, int height, bool keep)
{
    any_picker_data_t::Layout(dc, palette, width, height, keep);
    LayoutMixerColumns(1, keep);
    if (!keep)
        for (int i = 0; i < 256; ++i)
            m_cells[i].m_clr = Grey(i);
}

void C::grayscale_mixer_data_t::Paint(CDC* dc, CPalette* palette)
{
    const int r = GetRValue(m_clr);
    const bool grey = r == GetGValue(m_clr) && r == GetBValue(m_clr);
    // A colour with unequal channels has no cell here, so nothing is marked.
    PaintCells(*dc, palette, &r, grey ? 1 : 0);
}

void C::rgb_mixer_data_t::Layout(CDC* dc, CPalette* palette, int width, int height, bool keep)
{
    any_picker_data_t::Layout(dc, palette, width, height, keep);
    LayoutMixerColumns(3, keep);
    if (keep)
        return;
    for (int i = 0; i < 256; ++i)
    {
        const COLORREF levels[3] = {(COLORREF)i, (COLORREF)i << 8, (COLORREF)i << 16};
        // Column and level give the index c * 256 + i. Paint and OnMouseMove apply InvertColor
        // again to get back to the level, so they match these cells only as long as it undoes
        // itself.
        for (int c = 0; c < 3; ++c)
            m_cells[c * 256 + i].m_clr = IsInverted() ? CExtBitmap::InvertColor(levels[c]) : levels[c];
    }
}

void C::rgb_mixer_data_t::Paint(CDC* dc, CPalette* palette)
{
    const COLORREF shown = IsInverted() ? CExtBitmap::InvertColor(m_clr) : m_clr;
    // Marks one cell per column: when not inverted, RGB(10, 20, 30) selects 10, 276 and 542.
    const int selected[3] = {GetRValue(shown), 256 + GetGValue(shown), 512 + GetBValue(shown)};
    PaintCells(*dc, palette, selected, 3);
}

void C::rgb_mixer_data_t::OnMouseMove(UINT, int x, int y)
{
    if (m_nDragState != DRAG_CELLS)
        return;
    const int hit = HitTestCells(x, y);
    if (hit < 0)
        return;
    COLORREF shown = IsInverted() ? CExtBitmap::InvertColor(m_clr) : m_clr;
    // Only the channel of the column under the mouse changes and the other two keep their values.
    // Hit 300 is channel 1 at level 44.
    const int channel = hit / 256;
    shown = SetChannel(shown, channel, hit - 256 * channel);
    // Stored directly: nothing reads the mixers' HLS view.
    m_clr = IsInverted() ? CExtBitmap::InvertColor(shown) : shown;
}

void C::diff_data_t::LayoutCells(bool keep)
{
    m_cells.SetSize(2);
    const int w = m_nWidth, h = m_nHeight;
    m_cells[0].m_rc = {0, 0, w, h / 2};
    // Both halves get the same height: 51 is split into 25 and 25, and the last pixel row stays
    // background.
    m_cells[1].m_rc = {0, h / 2, w, 2 * (h / 2)};
    if (keep)
        return;
    m_cells[0].m_clr = m_clr;
    m_cells[1].m_clr = m_clr2;
    for (int i = 0; i < 2; ++i)
    {
        m_cells[i].m_bPolygon = false;
        m_cells[i].m_nShape = 0;
    }
}

void C::diff_data_t::Layout(CDC* dc, CPalette* palette, int width, int height, bool keep)
{
    any_picker_data_t::Layout(dc, palette, width, height, keep);
    LayoutCells(keep);
}

void C::diff_data_t::Paint(CDC* dc, CPalette* palette)
{
    // A comparison has no selection, so no cell gets a marker.
    PaintCells(*dc, palette, NULL, 0);
}
