// Painting of the image edit window: picture, floating selection, grid,
// selection frame with handles, and the rubber band.
#include "ExtImageEditWnd.h"
#include "ColorWndClass.h"

#include "paint/PaintManager.h"

#include <algorithm>

namespace
{
COLORREF PmColor(CWnd* wnd, int index)
{
    return g_PaintManagerHolder.GetPaintManager()->GetColor(index, wnd);
}

void FillSolid(CDC& dc, const CRect& rect, COLORREF colour)
{
    dc.FillSolidRect(&rect, colour);
}
} // namespace

// The kind indexes the table directly, so only 0, 1 and 2 are valid. The caller owns the returned
// brush and must delete it, as the painting methods here do after use.
HBRUSH CExtImageEditWnd::CreatePatternBrush(int kind)
{
    static const BYTE rows[3][8] = {
        {0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00, 0x88},
        {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88},
        {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA},
    };
    // A monochrome bitmap wants word-aligned rows.
    WORD bits[8];
    // Each row byte lands in the low half of its word, which comes first in memory and so holds
    // the row's eight pixels; the other half is padding.
    for (int i = 0; i < 8; ++i)
        bits[i] = rows[kind][i];
    HBITMAP pattern = ::CreateBitmap(8, 8, 1, 1, bits);
    // The brush keeps its own copy of the pattern, so the bitmap can go at once.
    HBRUSH brush = ::CreatePatternBrush(pattern);
    ::DeleteObject(pattern);
    return brush;
}

// Paints from back to front. On entry the viewport origin is already shifted by the scroll
// position; each stage moves it to the coordinates it needs, and the last line puts it back for
// the caller.
void CExtImageEditWnd::PaintContent(CDC& dc)
{
    const CImageEditMapping map = GetMapping();
    const CPoint origin = dc.GetViewportOrg();
    PaintBackground(dc, origin + map.scroll);
    const CPoint picture(map.margin.cx + map.offset.cx, map.margin.cy + map.offset.cy);
    dc.SetViewportOrg(origin + picture);
    // Restoring this state later drops the clip set below, which would otherwise cut off the
    // selection frame and handles that lie outside the picture.
    const int saved = dc.SaveDC();
    const CImageEditRecord& record = Shown();
    CRect zoomed(0, 0, record.Width * (int)m_zoom, record.Height * (int)m_zoom);
    // The extra pixel on the right and bottom keeps the closing grid lines: 32 pixels at zoom 8
    // end at 256, where PaintGrid puts its last line.
    dc.IntersectClipRect(zoomed.left, zoomed.top, zoomed.right + 1, zoomed.bottom + 1);
    if (record.TransparentColor != CLR_NONE)
    {
        // The clip region is held in device units, so moving the origin here leaves it on the
        // picture.
        dc.SetViewportOrg(origin);
        PaintTransparentBackground(dc);
        dc.SetViewportOrg(origin + picture);
    }
    if (!record.IsEmpty())
        ImageDrawBitmap(dc, zoomed, (HBITMAP)record.GetSafeHandle(), CSize(record.Width, record.Height),
                        record.TransparentColor, COLORONCOLOR);
    // A floating selection has its own bitmap, drawn over the picture at the selection's place; at
    // zoom 8 a left edge of 3 lands at 24.
    if ((record.SelectionFlags & CImageEditRecord::SF_FLOATING) && record.HasSelectionBitmap() && record.HasSelection())
    {
        CRect target(record.SelectionRect.left * (int)m_zoom, record.SelectionRect.top * (int)m_zoom,
                     record.SelectionRect.right * (int)m_zoom, record.SelectionRect.bottom * (int)m_zoom);
        ImageDrawBitmap(dc, target, (HBITMAP)record.SelectionBitmap.GetSafeHandle(), record.SelectionRect.Size(),
                        GetSelectionKeyColor(), COLORONCOLOR);
    }
    PaintGrid(dc);
    dc.RestoreDC(saved);
    // While a new selection is being dragged out without a handle, the frame of the current one is
    // not painted.
    bool selecting = HasTrackedPoints() && GetTrackingTool() == IET_SELECT && GetDragHandle() < 0;
    if (!selecting)
    {
        // Client coordinates: the scroll window shifted the origin by the scroll position.
        dc.SetViewportOrg(origin + map.scroll);
        PaintSelectionFrame(dc, record.SelectionRect);
    }
    dc.SetViewportOrg(origin);
}

void CExtImageEditWnd::PaintBackground(CDC& dc, CPoint clientOrigin)
{
    // The theme paints in unscrolled client coordinates, around the scroll bars.
    const CPoint scrolled = dc.SetViewportOrg(clientOrigin);
    CRect clip;
    // The clip box comes back in logical coordinates, so it must be read after the origin has
    // moved.
    dc.GetClipBox(&clip);
    ColorPaintInheritedBackground(g_PaintManagerHolder.GetPaintManager(), dc, this, clip,
                                  (EditOptions & IEO_CLIENT_BACKGROUND) != 0);
    dc.SetViewportOrg(scrolled);
}

// Expects the origin at the picture's top left corner, as PaintContent sets it. Below zoom 4 no
// grid is drawn.
void CExtImageEditWnd::PaintGrid(CDC& dc)
{
    if ((EditStyle & IEWS_GRID) == 0 || m_zoom < 4)
        return;
    const CImageEditMapping map = GetMapping();
    // Lines stop at the visible edge. With 64 pixels at zoom 8 (512), a content right of 300, a
    // scroll of 40 and no margin or offset, w is min(512, 340) = 340.
    CRect content = GetContentRect();
    // The visible content's right and bottom, in the picture's coordinates.
    int w =
        std::min((int)(Shown().Width * m_zoom), (int)(content.right + map.scroll.x - map.margin.cx - map.offset.cx));
    int h =
        std::min((int)(Shown().Height * m_zoom), (int)(content.bottom + map.scroll.y - map.margin.cy - map.offset.cy));
    bool solid = (EditStyle & IEWS_GRID_SOLID) != 0;
    HBRUSH brush = solid ? (HBRUSH)::GetStockObject(BLACK_BRUSH) : CreatePatternBrush(2);
    int oldMode = dc.SetBkMode(TRANSPARENT);
    // The inclusive bound adds the closing line: 32 pixels at zoom 8 get 33 lines, from 0 to 256.
    for (int x = 0; x <= w; x += (int)m_zoom)
    {
        RECT line = {x, 0, x + 1, h + 1};
        ::FillRect(dc, &line, brush);
    }
    for (int y = 0; y <= h; y += (int)m_zoom)
    {
        RECT line = {0, y, w + 1, y + 1};
        ::FillRect(dc, &line, brush);
    }
    dc.SetBkMode(oldMode);
    // Only the pattern brush was created here; the black one is a stock object.
    if (!solid)
        ::DeleteObject(brush);
}

// An empty rectangle stands for the whole picture, which gets a frame only when both the margin
// and the frame style are set. The origin must be that of unscrolled client coordinates.
void CExtImageEditWnd::PaintSelectionFrame(CDC& dc, const RECT& pixelRect)
{
    CRect rect(pixelRect);
    bool wholeImage = rect.IsRectEmpty();
    if (wholeImage)
    {
        if ((EditStyle & (IEWS_MARGIN | IEWS_IMAGE_FRAME)) != (IEWS_MARGIN | IEWS_IMAGE_FRAME) || IsImageEmpty())
            return;
        rect = Shown().ImageRect();
    }
    PixelRectToClient(rect, false);
    // ImageEditHitTestHandles grows its rectangle by the same pixel, so change both together or
    // the handles will not react where they are drawn.
    rect.right += 1;
    rect.bottom += 1;
    if (wholeImage && (EditStyle & IEWS_FRAME_3D) != 0)
    {
        // The right and bottom sides have already moved by one, so 4 and 3 put the frame 4 pixels
        // outside the picture all round.
        rect.InflateRect(4, 4, 3, 3);
        dc.Draw3dRect(&rect, PmColor(this, COLOR_3DHIGHLIGHT), PmColor(this, COLOR_3DSHADOW));
        rect.InflateRect(1, 1);
        dc.Draw3dRect(&rect, PmColor(this, COLOR_3DFACE), PmColor(this, COLOR_3DDKSHADOW));
        return;
    }
    CRect handles[8];
    // Handles are placed before the rectangle is inflated below, since they adjoin the uninflated
    // one.
    CalcHandleRects(rect, handles);
    HBRUSH pattern = CreatePatternBrush(wholeImage ? 1 : 2);
    HGDIOBJ oldBrush = ::SelectObject(dc, pattern);
    // Inverting the inner rectangle and then the larger one cancels out inside, leaving a ring as
    // wide as a handle.
    dc.PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), PATINVERT);
    rect.InflateRect(GetHandleSize());
    dc.PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), PATINVERT);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(pattern);
    bool resizable = (EditStyle & IEWS_IMAGE_RESIZE) != 0 && (EditStyle & IEWS_READ_ONLY) == 0;
    for (int i = 0; i < 8; ++i)
    {
        // All handles of a selection are live, but a whole picture resizes only by 3 to 5 (right,
        // bottom right, bottom); the others are drawn hollow.
        if (!wholeImage || (resizable && i >= 3 && i <= 5))
        {
            FillSolid(dc, handles[i], PmColor(this, COLOR_HIGHLIGHT));
            continue;
        }
        FillSolid(dc, handles[i], PmColor(this, COLOR_WINDOW));
        COLORREF frame = PmColor(this, COLOR_3DDKSHADOW);
        dc.Draw3dRect(&handles[i], frame, frame);
    }
}

// The band is inverted onto the screen, so painting the same band a second time removes it. Each
// call also reports the band through OnSelectionChanged.
void CExtImageEditWnd::PaintTrackingBand()
{
    if (GetSafeHwnd() == NULL || !HasTrackedPoints())
        return;
    CRect band = GetMapping().PixelRectToClient(TrackingBand(), false);
    band.right += 1;
    band.bottom += 1;
    // The part outside the visible content is cut off, and the rectangle reported below is this
    // clipped one.
    band.IntersectRect(band, GetContentRect());
    CDC* dc = GetDCEx(NULL, DCX_CACHE | DCX_CLIPSIBLINGS | DCX_LOCKWINDOWUPDATE);
    if (dc != NULL)
    {
        HBRUSH pattern = CreatePatternBrush(0);
        HGDIOBJ old = ::SelectObject(*dc, pattern);
        dc->PatBlt(band.left, band.top, band.Width(), band.Height(), PATINVERT);
        ::SelectObject(*dc, old);
        ::DeleteObject(pattern);
        ReleaseDC(dc);
    }
    const CImageEditMapping map = GetMapping();
    CPoint topLeft = map.ClientToPixel(band.TopLeft(), false);
    CPoint bottomRight = map.ClientToPixel(band.BottomRight(), false);
    OnSelectionChanged(CRect(topLeft, bottomRight), true);
}
