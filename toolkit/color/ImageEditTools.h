// The drawing rules of the image editor's tools, on a device context holding
// the picture: tool codes and their history reasons, the stamp walk, brush
// and line strokes, shapes, the pencil, flood fill and airbrush dots.
#pragma once

#include <afxwin.h>
#include <vector>

enum
{
    IET_SELECT = 0,
    IET_PICK = 1,
    IET_FILL = 2,
    IET_ZOOM = 3,
    IET_PENCIL = 4,
    IET_BRUSH_FIRST = 5,
    IET_BRUSH_LAST = 16,
    IET_AIRBRUSH_FIRST = 17,
    IET_AIRBRUSH_LAST = 19,
    IET_LINE_FIRST = 20,
    IET_LINE_LAST = 31,
    IET_SHAPE_FIRST = 32,
    IET_SHAPE_LAST = 64,
    IET_COUNT = 65,
};

// History reasons of the editor's operations.
enum
{
    IER_NONE = 0,
    IER_TRANSPARENT_COLOR = 1,
    IER_IMAGE_RESIZE = 2,
    IER_SELECTION_RESIZE = 3,
    IER_FILL = 4,
    IER_PENCIL = 5,
    IER_BRUSH = 6,
    IER_AIRBRUSH = 7,
    IER_LINE = 8,
    IER_SELECTION_MOVE = 18,
    IER_DELETE = 19,
    IER_CUT_IMAGE = 20,
    IER_CUT_SELECTION = 21,
    IER_PASTE = 22,
    IER_COUNT = 23,
};

bool ImageEditIsDrawingTool(int tool);
// The reason a tool pushes when it starts, 0 for the tools that push none.
UINT ImageEditToolReason(int tool);
// Radius and dots per tick of an airbrush tool (0 and 0 for other tools).
void ImageEditAirbrushParams(int tool, int& radius, int& dots);

// The walk of a stamped stroke from a to b: max(|dx|, |dy|) + 1 points.
std::vector<CPoint> ImageEditStampWalk(CPoint a, CPoint b);
// Brush or line stroke of `tool` (5-16, 20-31) from a to b.
void ImageEditDrawStroke(HDC dc, int tool, CPoint a, CPoint b, COLORREF colour);
// Line from `from` to `to` with the end pixel set too.
void ImageEditDrawPencil(HDC dc, CPoint from, CPoint to, COLORREF colour);
// Shape `tool` (32-64) spanned by a and b; `right` swaps the colours.
void ImageEditDrawShape(HDC dc, int tool, CPoint a, CPoint b, COLORREF fore, COLORREF back, bool right);
// Fills the area of the colour at `at`.
void ImageEditFloodFill(HDC dc, CPoint at, COLORREF colour);

// Source of the airbrush's pseudo-random integers; seedable for tests.
class CImageEditRandom
{
public:
    explicit CImageEditRandom(unsigned seed = 1) { Seed(seed); }
    // Zero would stall the generator.
    void Seed(unsigned seed) { m_state = seed != 0 ? seed : 1; }
    unsigned Next();

private:
    unsigned m_state;
};
// Sets `dots` pixels within `radius` of `centre`.
void ImageEditSpray(HDC dc, CPoint centre, int radius, int dots, COLORREF colour, CImageEditRandom& random);
