// The RGB and CMY cubes of the colour control: three faces cached in one
// bitmap, an inner box and three handles that each move one channel.
#include <algorithm>

#include "ExtColorCtrl.h"
#include "paint/ExtBitmap.h"
#include "paint/PaintManager.h"

typedef CExtColorCtrl C;

namespace
{
const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

// Builds a GDI region for a single test; a region that cannot be created counts as a miss. The
// cast is there because CreatePolygonRgn takes a non-const pointer.
bool InPolygon(const POINT (&pts)[4], int x, int y)
{
    CRgn rgn;
    return rgn.CreatePolygonRgn(const_cast<POINT*>(pts), 4, ALTERNATE) && rgn.PtInRegion(x, y);
}
} // namespace

C::rgb_cube_data_t::rgb_cube_data_t()
    : m_sizeHandle{4, 4}, m_rcCube(), m_nMargin(5), m_ptTop(), m_ptLeft(), m_ptRight(), m_ptCenter(), m_ptR(), m_ptG(),
      m_ptB(), m_ptRGB(), m_ptRG(), m_ptRB(), m_ptGB()
{
}

// Used in both directions: stored colour to cube colour, and back in OnMouseMove, which relies on
// InvertColor undoing itself.
COLORREF C::rgb_cube_data_t::Shown(COLORREF colour) const
{
    return IsInverted() ? CExtBitmap::InvertColor(colour) : colour;
}

void C::rgb_cube_data_t::FreeCache()
{
    m_cube.Free();
    m_nDragState = DRAG_NONE;
}

// The sizes are compared before the base call, which receives the new ones. At an unchanged size
// the bitmap stays and just the handles are recomputed.
void C::rgb_cube_data_t::Layout(CDC* dc, CPalette* palette, int width, int height, bool keep)
{
    if (width != m_nWidth || height != m_nHeight)
        m_cube.Free();
    any_picker_data_t::Layout(dc, palette, width, height, keep);
    BuildCubeBitmap(dc, palette);
    UpdateHandles();
}

// Computes the cube's geometry and draws its faces together, and does nothing while a bitmap is
// cached. A change of size must therefore free m_cube first, as Layout does.
void C::rgb_cube_data_t::BuildCubeBitmap(CDC* dc, CPalette* palette)
{
    if (!m_cube.IsEmpty())
        return;
    CRect rc(0, 0, m_nWidth, m_nHeight);
    rc.DeflateRect(m_nMargin, m_nMargin);
    // Centres a square in the space left by the margin. For 200 x 120 the margin leaves 190 x 110,
    // this step 110 x 110 and the next two 107 x 107.
    if (rc.Width() > rc.Height())
        rc.DeflateRect((rc.Width() - rc.Height()) / 2, 0);
    else
        rc.DeflateRect(0, (rc.Height() - rc.Width()) / 2);
    // 3, not the remainder: the faces' half-slope steps want this.
    if (rc.Width() % 4 != 0)
        rc.right -= 3;
    if (rc.Height() % 4 != 0)
        rc.bottom -= 3;
    // The geometry is stored before the bitmap is created, so handles and dragging still work if
    // creation fails.
    m_rcCube = rc;
    const int cx = (rc.left + rc.right) / 2, H = rc.Height(), W = rc.Width();
    // For a cube 100 high with its top at 0, the left and right corners lie at 75 and the centre,
    // where the three faces meet, at 50.
    m_ptTop = {cx, rc.top};
    m_ptLeft = {rc.left, rc.bottom - H / 4};
    m_ptRight = {rc.right, rc.bottom - H / 4};
    m_ptCenter = {cx, (rc.top + rc.bottom) / 2};
    if (!m_cube.CreateCacheBitmap(dc, W, H))
        return;
    CPalette* old = NULL;
    if (palette != NULL)
    {
        old = m_cube.m_dc.SelectPalette(palette, FALSE);
        m_cube.m_dc.RealizePalette();
    }
    // White marks what lies outside the cube: Paint masks it out and PickFace rejects it.
    m_cube.m_dc.FillSolidRect(0, 0, m_cube.m_nWidth, m_cube.m_nHeight, kWhite);
    const bool low = CExtPaintManager::GetDisplayBitsPerPixel() <= 8;
    auto put = [&](int x, int y, COLORREF colour)
    {
        colour = Shown(colour);
        if (low)
            m_cube.SetSquare(x, y, colour);
        else
            m_cube.Set(x, y, colour);
    };
    // Has to follow the fill, or a fill still queued in GDI could land on top of pixels written
    // directly.
    m_cube.BeginPixels();
    // p and q run over the two channels of a face, scaled to 0..255. With H = 100, n is 50, and p
    // = 50, q = 0 puts pure red in row 0, the top corner.
    const int n = H / 2;
    for (int p = 0; n > 0 && p <= n; ++p)
        for (int q = 0; q <= n; ++q)
        {
            const int pv = p * 255 / n, qv = q * 255 / n;
            put(W / 2 - 1 - q, q / 2 + n - p, RGB(pv, qv, 0));
            put(W / 2 + q, q / 2 + n - p, RGB(pv, 0, qv));
            // One pixel per step would leave holes: in the middle column p = q = 0, 1, 2, 3 gives
            // row offsets 0, 0, 2, 2. The second write, one pixel to the left, fills such rows
            // from the neighbouring column.
            const int bx = W / 2 + p - q, by = p / 2 + n + q / 2;
            put(bx, by, RGB(0, qv, pv));
            put(bx - 1, by, RGB(0, qv, pv));
        }
    if (old != NULL)
        m_cube.m_dc.SelectPalette(old, FALSE);
    UpdateHandles();
}

// Places the handles along the axes from the centre in proportion to the shown channels; before
// the first layout there is no cube and the points stay as they are. Dividing by 510 gives the
// half slope: with k = 50, blue 128 lies 25 right of the centre and 12 below it.
void C::rgb_cube_data_t::UpdateHandles()
{
    if (::IsRectEmpty(&m_rcCube))
        return;
    const int k = (m_rcCube.bottom - m_rcCube.top) / 2;
    const COLORREF shown = Shown(m_clr);
    const int r = GetRValue(shown), g = GetGValue(shown), b = GetBValue(shown);
    const int cx = m_ptCenter.x, cy = m_ptCenter.y;
    m_ptR = {cx, cy - k * r / 255};
    m_ptG = {cx - k * g / 255, cy + k * g / 510};
    m_ptB = {cx + k * b / 255, cy + k * b / 510};
    // The box corners add up the offsets of their channels. Red moves points vertically, so it
    // changes y alone.
    m_ptRG = {m_ptG.x, m_ptR.y + k * g / 510};
    m_ptRB = {m_ptB.x, m_ptR.y + k * b / 510};
    m_ptGB = {m_ptG.x + k * b / 255, cy + k * g / 510 + k * b / 510};
    m_ptRGB = {m_ptGB.x, m_ptGB.y + m_ptR.y - cy};
}

void C::rgb_cube_data_t::Paint(CDC* dc, CPalette* palette)
{
    CPalette* old = NULL;
    if (palette != NULL)
    {
        old = dc->SelectPalette(palette, FALSE);
        dc->RealizePalette();
    }
    // Rebuilds the bitmap if FreeCache dropped it since the last layout.
    BuildCubeBitmap(dc, palette);
    if (!m_cube.IsEmpty())
        CExtPaintManager::CopyBitmapMasked(dc->GetSafeHdc(), m_rcCube.left, m_rcCube.top, m_cube.m_nWidth,
                                           m_cube.m_nHeight, m_cube.m_dc.GetSafeHdc(), 0, 0, m_cube.m_nWidth,
                                           m_cube.m_nHeight, kWhite);
    CGdiObject* oldPen = dc->SelectStockObject(BLACK_PEN);
    const POINT axes[3][2] = {{m_ptTop, m_ptCenter}, {m_ptCenter, m_ptRight}, {m_ptLeft, m_ptCenter}};
    for (const auto& axis : axes)
        dc->Polyline(axis, 2);
    dc->SelectStockObject(WHITE_PEN);
    // These eight edges and the one below make nine of the box's twelve; the other three lie on
    // the axes between the centre and the handles.
    const POINT box[9] = {m_ptRG, m_ptG, m_ptGB, m_ptB, m_ptRB, m_ptR, m_ptRG, m_ptRGB, m_ptRB};
    dc->Polyline(box, 9);
    const POINT last[2] = {m_ptRGB, m_ptGB};
    dc->Polyline(last, 2);
    dc->SelectObject(oldPen);
    CBrush black(kBlack), white(kWhite);
    const POINT handles[3] = {m_ptR, m_ptG, m_ptB};
    for (int i = 0; i < 3; ++i)
    {
        // The red handle's square is one pixel larger.
        const int grow = i == 0 ? 5 : 4;
        CRect square(handles[i].x - 4, handles[i].y - 4, handles[i].x + grow, handles[i].y + grow);
        dc->FrameRect(&square, &black);
        square.DeflateRect(1, 1);
        dc->FrameRect(&square, &white);
    }
    if (old != NULL)
        dc->SelectPalette(old, FALSE);
}

// Handles are tested before faces because they are drawn over them. When the shown colour is black
// all three sit on the centre, and red, tested first, takes the press.
void C::rgb_cube_data_t::OnMouseDown(UINT flags, int x, int y)
{
    m_nDragState = DRAG_NONE;
    const POINT handles[3] = {m_ptR, m_ptG, m_ptB};
    for (int i = 0; i < 3; ++i)
    {
        const CRect square(handles[i].x - m_sizeHandle.cx, handles[i].y - m_sizeHandle.cy,
                           handles[i].x + m_sizeHandle.cx, handles[i].y + m_sizeHandle.cy);
        if (square.PtInRect(CPoint(x, y)))
        {
            m_nDragState = DRAG_CUBE_FIRST + i;
            // The press already counts as a move, so the channel jumps to the pointer. The drag
            // state must be set before this call.
            OnMouseMove(flags | MK_LBUTTON, x, y);
            return;
        }
    }
    // Palette displays show dithered faces whose pixels are not the colours.
    if (CExtPaintManager::GetDisplayBitsPerPixel() > 8)
        PickFace(flags, x, y);
}

// Takes the colour from the cached bitmap. It starts no drag, so moving on after a face click
// changes nothing.
bool C::rgb_cube_data_t::PickFace(UINT flags, int x, int y)
{
    const int H = m_rcCube.bottom - m_rcCube.top;
    // The faces are red-green, red-blue and green-blue; kLacking depends on this order.
    const POINT faces[3][4] = {
        {m_ptLeft, {m_rcCube.left, m_rcCube.top + H / 4}, m_ptTop, m_ptCenter},
        {m_ptRight, {m_rcCube.right, m_rcCube.top + H / 4}, m_ptTop, m_ptCenter},
        {m_ptLeft, {m_ptCenter.x, m_ptLeft.y + H / 4}, m_ptRight, m_ptCenter},
    };
    // The channel each face lacks (COLORREF order: 0 red, 1 green, 2 blue).
    static const int kLacking[3] = {2, 1, 0};
    for (int f = 0; f < 3; ++f)
    {
        if (!InPolygon(faces[f], x, y))
            continue;
        if (m_cube.IsEmpty())
            return false;
        COLORREF colour = m_cube.m_dc.GetPixel(x - m_rcCube.left, y - m_rcCube.top);
        if (colour == kWhite || colour == CLR_INVALID)
            return false;
        // With Ctrl the missing channel keeps its present value: from RGB(10, 20, 30), picking
        // RGB(200, 100, 0) gives RGB(200, 100, 30). The pixel went through Shown when drawn, so it
        // is not converted again.
        if (flags & MK_CONTROL)
            colour = SetChannel(colour, kLacking[f], GetChannel(m_clr, kLacking[f]));
        SetColor(colour);
        return true;
    }
    return false;
}

// Follows one coordinate, y for red and x for the other two, clamped to the axis. The equality
// tests keep a cube without extent from dividing by zero.
void C::rgb_cube_data_t::OnMouseMove(UINT, int x, int y)
{
    const int top = m_ptTop.y, left = m_ptLeft.x, right = m_ptRight.x;
    const int cx = m_ptCenter.x, cy = m_ptCenter.y;
    int value = 0;
    switch (m_nDragState)
    {
    case DRAG_CUBE_FIRST:
        if (top == cy)
            return;
        y = std::min(std::max(y, top), cy);
        // Both differences are zero or negative, so the result runs from 0 to 255. With top 5 and
        // centre 55, y = 30 gives 127.
        value = (y - cy) * 255 / (top - cy);
        break;
    case DRAG_CUBE_FIRST + 1:
        if (left == cx)
            return;
        x = std::min(std::max(x, left), cx);
        value = (x - cx) * 255 / (left - cx);
        break;
    case DRAG_CUBE_FIRST + 2:
        if (right == cx)
            return;
        x = std::min(std::max(x, cx), right);
        value = (cx - x) * 255 / (cx - right);
        break;
    default:
        return;
    }
    const int channel = m_nDragState - DRAG_CUBE_FIRST;
    const COLORREF shown = Shown(m_clr);
    if ((int)((shown >> (8 * channel)) & 0xFF) == value)
        return;
    // Writes m_clr without SetColor, so ColorStored does not run and the handles are moved here.
    m_clr = Shown(SetChannel(shown, channel, value));
    UpdateHandles();
}
