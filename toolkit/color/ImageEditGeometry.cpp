/*
 * Converts between client coordinates and picture pixels, and places, hit-tests and chooses
 * cursors for the eight frame handles. A client position is pixel * zoom + margin + offset -
 * scroll, and the reverse divides by the zoom, which must not be 0. Layout fills in margin and
 * offset from the image size and zoom, so it has to run after those are set and before any
 * conversion. Hit testing builds on the same rectangle conversion and handle placement.
 */
#include "ImageEditGeometry.h"

#include <algorithm>

namespace
{
int Clamp(int value, int low, int high)
{
    // The low bound wins if the bounds cross: for an empty picture, 0 to -1 gives 0.
    return std::max(low, std::min(value, high));
}
} // namespace

void CImageEditMapping::Layout(DWORD style, CSize visible)
{
    margin = (style & IEWS_MARGIN) ? CSize(IE_HANDLE_SIZE, IE_HANDLE_SIZE) : CSize(0, 0);
    offset = CSize(0, 0);
    if ((style & IEWS_CENTER) == 0)
        return;
    // The total includes the margin, so the margin must be set first.
    CSize total = TotalSize();
    // A picture of 200 in a view of 300 is moved by 50; one larger than the view gets 0 and is
    // scrolled instead.
    offset.cx = std::max(0, (int)(visible.cx - total.cx) / 2);
    offset.cy = std::max(0, (int)(visible.cy - total.cy) / 2);
}

CPoint CImageEditMapping::ClientToPixel(CPoint client, bool clamp) const
{
    int z = (int)zoom;
    // At zoom 8 with a scroll of 16 and no margin or offset, client 20 gives 36 / 8 = 4;
    // PixelToClient turns 4 into 16, that pixel's left edge.
    CPoint pixel((client.x + scroll.x - margin.cx - offset.cx) / z, (client.y + scroll.y - margin.cy - offset.cy) / z);
    if (clamp)
        pixel = CPoint(Clamp(pixel.x, 0, image.cx - 1), Clamp(pixel.y, 0, image.cy - 1));
    return pixel;
}

CPoint CImageEditMapping::PixelToClient(CPoint pixel, bool clamp) const
{
    if (clamp)
        pixel = CPoint(Clamp(pixel.x, 0, image.cx - 1), Clamp(pixel.y, 0, image.cy - 1));
    int z = (int)zoom;
    return CPoint(pixel.x * z + margin.cx + offset.cx - scroll.x, pixel.y * z + margin.cy + offset.cy - scroll.y);
}

CRect CImageEditMapping::PixelRectToClient(const RECT& rect, bool clamp) const
{
    CPoint topLeft = PixelToClient(CPoint(rect.left, rect.top), clamp);
    // Right and bottom are one past the last pixel; clamping would pull them back to the last one,
    // so pass false to keep the full extent.
    CPoint bottomRight = PixelToClient(CPoint(rect.right, rect.bottom), clamp);
    return CRect(topLeft, bottomRight);
}

CSize CImageEditMapping::TotalSize() const
{
    return CSize(image.cx * (int)zoom + 2 * margin.cx, image.cy * (int)zoom + 2 * margin.cy);
}

CSize CImageEditMapping::PageSize(CSize visible) const
{
    int z = (int)zoom;
    CSize total = TotalSize();
    // Zero means that the picture fits in this direction. Otherwise a page is cut to whole pixels:
    // 300 at zoom 8 gives 37 * 8 = 296.
    return CSize(total.cx <= visible.cx ? 0 : visible.cx / z * z, total.cy <= visible.cy ? 0 : visible.cy / z * z);
}

// Handles run clockwise from the top left corner and lie just outside the rectangle. Painting and
// hit testing rely on this numbering.
void ImageEditCalcHandleRects(const RECT& rect, CRect handles[8])
{
    CRect r(rect);
    if (r.IsRectEmpty())
    {
        // Empty rectangles contain no point, so they can never be hit.
        for (int i = 0; i < 8; ++i)
            handles[i].SetRectEmpty();
        return;
    }
    const int hx = IE_HANDLE_SIZE, hy = IE_HANDLE_SIZE;
    int across = r.right + hx - r.left;
    int down = r.bottom + hy - r.top;
    handles[0] = CRect(r.left - hx, r.top - hy, r.left, r.top);
    handles[1] = handles[0] + CPoint(across / 2, 0);
    handles[2] = handles[0] + CPoint(across, 0);
    handles[3] = handles[2] + CPoint(0, down / 2);
    handles[4] = handles[2] + CPoint(0, down);
    handles[5] = handles[1] + CPoint(0, down);
    handles[6] = handles[0] + CPoint(0, down);
    handles[7] = handles[0] + CPoint(0, down / 2);
}

LPCTSTR ImageEditHandleCursor(int handle)
{
    switch (handle)
    {
    case 0:
    case 4:
        return IDC_SIZENWSE;
    case 1:
    case 5:
        return IDC_SIZENS;
    case 2:
    case 6:
        return IDC_SIZENESW;
    case 3:
    case 7:
        return IDC_SIZEWE;
    case IE_HANDLE_BODY:
    case IE_HIT_BODY:
        return IDC_SIZEALL;
    }
    return NULL;
}

int ImageEditHitTestHandles(const CImageEditMapping& map, DWORD style, CPoint client, const RECT& pixelRect,
                            LPCTSTR* cursor)
{
    if (cursor != NULL)
        *cursor = NULL;
    CRect rect(pixelRect);
    bool wholeImage = rect.IsRectEmpty();
    if (wholeImage)
    {
        // This is an equality test: the three styles must be set and the remaining bits of the
        // mask clear.
        if ((style & 0x001E) != (IEWS_MARGIN | IEWS_IMAGE_FRAME | IEWS_IMAGE_RESIZE))
            return -1;
        rect = CRect(0, 0, map.image.cx, map.image.cy);
    }
    rect = map.PixelRectToClient(rect, false);
    rect.right += 1;
    rect.bottom += 1;
    int hit = -1;
    // Only a real selection has a body to grab; a hit here skips the handle loop.
    if (!wholeImage && rect.PtInRect(client))
        hit = IE_HIT_BODY;
    CRect handles[8];
    ImageEditCalcHandleRects(rect, handles);
    for (int i = 0; hit == -1 && i < 8; ++i)
    {
        if (!handles[i].PtInRect(client))
            continue;
        // Only the right, bottom right and bottom handles resize a whole picture, matching those
        // drawn filled.
        if (wholeImage && (i < 3 || i > 5))
            return -1;
        hit = i;
    }
    if (hit != -1 && cursor != NULL)
        *cursor = ImageEditHandleCursor(hit);
    return hit;
}

UINT ImageEditToolCursorId(int tool)
{
    static const struct
    {
        int first, last;
        UINT id;
    } rows[] = {
        {0, 0, 30186},   {1, 1, 30181},   {2, 2, 30178},   {3, 3, 30182},   {4, 4, 30180},
        {5, 16, 30185},  {17, 19, 30183}, {20, 31, 30179}, {32, 41, 30176}, {62, 62, 30176},
        {42, 51, 30184}, {63, 63, 30184}, {52, 61, 30177}, {64, 64, 30177},
    };
    // Related tools share a cursor, so 62 gives the same id as 32 to 41; an unknown tool gives 0.
    for (const auto& row : rows)
    {
        if (tool >= row.first && tool <= row.last)
            return row.id;
    }
    return 0;
}
