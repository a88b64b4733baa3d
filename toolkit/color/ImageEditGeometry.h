// Coordinates of the image edit window without the window: the mapping
// between client points and picture pixels at a zoom, with margin, centring
// and scrolling; the scroll metrics; the eight selection handles and their
// hit test; and the cursor of each tool and handle.
#pragma once

#include <afxwin.h>

// Edit style bits of the image edit window.
enum
{
    IEWS_CENTER = 0x0001,
    IEWS_READ_ONLY = 0x0002,
    IEWS_MARGIN = 0x0004,
    IEWS_IMAGE_FRAME = 0x0008,
    IEWS_IMAGE_RESIZE = 0x0010,
    IEWS_FOCUS_ON_CLICK = 0x0020,
    IEWS_GRID = 0x0040,
    IEWS_GRID_SOLID = 0x0080,
    IEWS_NO_WHEEL = 0x0100,
    IEWS_FRAME_3D = 0x0200,
    IEWS_DEFAULT = 0x005D,
};

struct CImageEditMapping
{
    CImageEditMapping() : zoom(1), margin(0, 0), offset(0, 0), scroll(0, 0), image(0, 0) {}
    // Fills margin and centring offset from the style and the visible content size.
    void Layout(DWORD style, CSize visible);

    CPoint ClientToPixel(CPoint client, bool clamp) const;
    CPoint PixelToClient(CPoint pixel, bool clamp) const;
    CRect PixelRectToClient(const RECT& rect, bool clamp) const;
    CSize TotalSize() const;
    CSize PageSize(CSize visible) const;

    UINT zoom;
    CSize margin;
    CSize offset;
    CPoint scroll;
    CSize image;
};

enum
{
    IE_HANDLE_SIZE = 7,
    IE_HANDLE_BODY = 8, // the selection itself, for moving
    IE_HIT_BODY = -2,
};

// `rect` in client coordinates, right and bottom one past the last pixel.
void ImageEditCalcHandleRects(const RECT& rect, CRect handles[8]);
// Handle number 0..7, IE_HIT_BODY inside a selection, or -1; `pixelRect` is
// the selection in pixels (empty: the whole picture, when the style offers it).
int ImageEditHitTestHandles(const CImageEditMapping& map, DWORD style, CPoint client, const RECT& pixelRect,
                            LPCTSTR* cursor);
// System cursor of a handle (IE_HANDLE_BODY and IE_HIT_BODY: move).
LPCTSTR ImageEditHandleCursor(int handle);
// Cursor resource of a tool code, 0 for none.
UINT ImageEditToolCursorId(int tool);
