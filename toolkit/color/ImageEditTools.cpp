/*
 * Turns tool codes into GDI drawing calls and into history reasons. Brushes and lines are first
 * split into a kind and a size: circles become one pen line, squares and diagonals are stamped at
 * each point of the walk from a to b. Shapes read their outline, fill and form from the tool
 * number. Pens and brushes live for one call, and the state that lasts between calls is that of
 * the random generator.
 */
#include "ImageEditTools.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
enum StrokeKind
{
    SK_CIRCLE,
    SK_SQUARE,
    SK_LEFT_DIAGONAL,
    SK_RIGHT_DIAGONAL
};

// Brushes 5-16 and lines 20-31 share one layout: four kinds of three sizes.
void StrokeOf(int tool, StrokeKind& kind, int& size)
{
    // Tool 9 gives index 4, so kind 1 (square) and step 1, side 4. Tool 26 gives index 6, a left
    // diagonal of size 1.
    int index = tool >= IET_LINE_FIRST ? tool - IET_LINE_FIRST : tool - IET_BRUSH_FIRST;
    kind = (StrokeKind)(index / 3);
    int step = index % 3;
    static const int circleBrush[] = {2, 4, 6};
    static const int circleLine[] = {1, 2, 3};
    static const int square[] = {2, 4, 6};
    if (kind == SK_CIRCLE)
        size = tool >= IET_LINE_FIRST ? circleLine[step] : circleBrush[step];
    else if (kind == SK_SQUARE)
        size = square[step];
    else
        size = step + 1;
}

// GDI does not delete a pen or brush that is still selected, so the scope of this object has to
// end before DeleteObject is called.
class CGdiSelect
{
public:
    CGdiSelect(HDC dc, HGDIOBJ object) : m_dc(dc), m_old(::SelectObject(dc, object)) {}
    ~CGdiSelect() { ::SelectObject(m_dc, m_old); }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

void DrawLine(HDC dc, CPoint a, CPoint b, int width, COLORREF colour)
{
    HPEN pen = ::CreatePen(PS_SOLID, width, colour);
    {
        CGdiSelect select(dc, pen);
        ::MoveToEx(dc, a.x, a.y, NULL);
        ::LineTo(dc, b.x, b.y);
    }
    ::DeleteObject(pen);
}

void StampSquare(HDC dc, CPoint at, int side, COLORREF colour)
{
    HBRUSH brush = ::CreateSolidBrush(colour);
    RECT rect = {at.x, at.y, at.x + side, at.y + side};
    ::FillRect(dc, &rect, brush);
    ::DeleteObject(brush);
}

// LineTo leaves out its end point, so a stamp covers 2 * d pixels: with d = 1 at (5, 5) the left
// diagonal sets (4, 6) and (5, 5).
void StampDiagonal(HDC dc, CPoint at, StrokeKind kind, int d, COLORREF colour)
{
    if (kind == SK_LEFT_DIAGONAL)
        DrawLine(dc, CPoint(at.x - d, at.y + d), CPoint(at.x + d, at.y - d), 1, colour);
    else
        DrawLine(dc, CPoint(at.x + d, at.y + d), CPoint(at.x - d, at.y - d), 1, colour);
}

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

void DrawStamped(HDC dc, StrokeKind kind, int size, CPoint a, CPoint b, COLORREF colour)
{
    std::vector<CPoint> walk = ImageEditStampWalk(a, b);
    bool xMajor = std::abs(b.x - a.x) > std::abs(b.y - a.y);
    for (size_t i = 0; i < walk.size(); ++i)
    {
        CPoint at = walk[i];
        if (kind == SK_SQUARE)
        {
            StampSquare(dc, at, size, colour);
            continue;
        }
        StampDiagonal(dc, at, kind, size, colour);
        if (i == 0)
            continue;
        CPoint prev = walk[i - 1];
        if (std::abs(at.x - prev.x) != 1 || std::abs(at.y - prev.y) != 1)
            continue;
        // A diagonal step leaves a hole between two parallel strokes: one more stamp closes it.
        CPoint extra = at;
        // The extra stamp goes on one of the two pixels that touch both points. For a step from
        // (1, 1) to (2, 2) in a mostly horizontal stroke it is (1, 2) for the left diagonal and
        // (2, 1) for the right one.
        if (kind == SK_LEFT_DIAGONAL)
        {
            if (xMajor)
                extra.x += Sign(prev.x - at.x);
            else
                extra.y += Sign(prev.y - at.y);
        }
        else if (xMajor)
            extra.y -= Sign(b.y - a.y);
        else
            extra.x -= Sign(b.x - a.x);
        StampDiagonal(dc, extra, kind, size, colour);
    }
}
} // namespace

bool ImageEditIsDrawingTool(int tool)
{
    return tool >= IET_PENCIL && tool <= IET_SHAPE_LAST;
}

UINT ImageEditToolReason(int tool)
{
    if (tool == IET_FILL)
        return IER_FILL;
    if (tool == IET_PENCIL)
        return IER_PENCIL;
    if (tool >= IET_BRUSH_FIRST && tool <= IET_BRUSH_LAST)
        return IER_BRUSH;
    if (tool >= IET_AIRBRUSH_FIRST && tool <= IET_AIRBRUSH_LAST)
        return IER_AIRBRUSH;
    if (tool >= IET_LINE_FIRST && tool <= IET_LINE_LAST)
        return IER_LINE;
    if (tool >= 62 && tool <= 64)
        return 11 + 3 * (tool - 62);
    if (tool >= IET_SHAPE_FIRST && tool <= 61)
    {
        // Each shape kind owns three reasons (outline, outline and fill,
        // filled); the filled one belongs to tools 62-64 above.
        int group = (tool - IET_SHAPE_FIRST) / 5;
        // Groups 0 to 5 give 9, 10, 12, 13, 15 and 16; group / 2 skips the numbers 11 and 14,
        // which tools 62 and 63 return.
        return 9 + group + group / 2;
    }
    return IER_NONE;
}

void ImageEditAirbrushParams(int tool, int& radius, int& dots)
{
    static const int radii[] = {4, 7, 13};
    static const int counts[] = {5, 10, 20};
    // Tested before the tables are read, since another tool would index outside them.
    bool airbrush = tool >= IET_AIRBRUSH_FIRST && tool <= IET_AIRBRUSH_LAST;
    radius = airbrush ? radii[tool - IET_AIRBRUSH_FIRST] : 0;
    dots = airbrush ? counts[tool - IET_AIRBRUSH_FIRST] : 0;
}

std::vector<CPoint> ImageEditStampWalk(CPoint a, CPoint b)
{
    int adx = std::abs(b.x - a.x), ady = std::abs(b.y - a.y);
    int n = std::max(adx, ady);
    std::vector<CPoint> walk;
    walk.reserve(n + 1);
    for (int i = 0; i <= n; ++i)
    {
        // The longer axis moves one pixel per step and MulDiv rounds the other to the nearest: (0,
        // 0) to (4, 2) visits (0, 0), (1, 1), (2, 1), (3, 2) and (4, 2). When a equals b, the zero
        // test avoids a division by zero and one point results.
        int u = adx > ady ? i : (adx == 0 ? 0 : ::MulDiv(i, adx, ady));
        int v = adx > ady ? (ady == 0 ? 0 : ::MulDiv(i, ady, adx)) : i;
        // u and v are distances from a, so on an axis where b is smaller they are subtracted and
        // the walk still runs from a to b.
        walk.push_back(
            CPoint(std::min(a.x, b.x) + (b.x < a.x ? adx - u : u), std::min(a.y, b.y) + (b.y < a.y ? ady - v : v)));
    }
    return walk;
}

void ImageEditDrawStroke(HDC dc, int tool, CPoint a, CPoint b, COLORREF colour)
{
    StrokeKind kind;
    int size;
    StrokeOf(tool, kind, size);
    if (kind != SK_CIRCLE)
    {
        DrawStamped(dc, kind, size, a, b, colour);
        return;
    }
    DrawLine(dc, a, b, size, colour);
    // The one-pixel pen stops short of b; the round ends of wider pens cover it.
    if (tool == IET_LINE_FIRST)
        ::SetPixelV(dc, b.x, b.y, colour);
}

void ImageEditDrawPencil(HDC dc, CPoint from, CPoint to, COLORREF colour)
{
    DrawLine(dc, from, to, 1, colour);
    ::SetPixelV(dc, to.x, to.y, colour);
}

void ImageEditDrawShape(HDC dc, int tool, CPoint a, CPoint b, COLORREF fore, COLORREF back, bool right)
{
    (a.x > b.x ? a.x : b.x) += 1;
    (a.y > b.y ? a.y : b.y) += 1;
    // GDI leaves out the right and bottom edges, hence the added one: (2, 3) and (5, 3) give (2,
    // 3, 6, 4), and two equal points still span one pixel.
    CRect rect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    bool filledOnly = tool >= 62;
    // Tool 49 is offset 17: local 7 means pen width 3 with a fill, and 17 / 10 below makes it a
    // rounded rectangle.
    int local = filledOnly ? -1 : (tool - IET_SHAPE_FIRST) % 10;
    int penWidth = filledOnly ? 0 : local % 5 + 1;
    bool fill = filledOnly || local >= 5;
    COLORREF penColour = right ? back : fore;
    COLORREF fillColour = filledOnly ? fore : back;
    if (right)
        fillColour = fillColour == fore ? back : fore;
    // With a null pen GDI draws the figure one pixel smaller at the right and bottom, which this
    // makes up for.
    if (filledOnly)
        rect.InflateRect(0, 0, 1, 1);
    HPEN pen = penWidth > 0 ? ::CreatePen(PS_SOLID, penWidth, penColour) : (HPEN)::GetStockObject(NULL_PEN);
    HBRUSH brush = fill ? ::CreateSolidBrush(fillColour) : (HBRUSH)::GetStockObject(NULL_BRUSH);
    {
        CGdiSelect selectPen(dc, pen);
        CGdiSelect selectBrush(dc, brush);
        int kind = filledOnly ? tool - 62 : (tool - IET_SHAPE_FIRST) / 10;
        if (kind == 0)
            ::Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
        else if (kind == 1)
            ::RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom, rect.Width() / 2, rect.Height() / 2);
        else
            ::Ellipse(dc, rect.left, rect.top, rect.right, rect.bottom);
    }
    if (penWidth > 0)
        ::DeleteObject(pen);
    if (fill)
        ::DeleteObject(brush);
}

void ImageEditFloodFill(HDC dc, CPoint at, COLORREF colour)
{
    // FLOODFILLSURFACE spreads for as long as it meets this colour, so it has to be read before
    // anything is painted.
    COLORREF surface = ::GetPixel(dc, at.x, at.y);
    HBRUSH brush = ::CreateSolidBrush(colour);
    {
        CGdiSelect select(dc, brush);
        ::ExtFloodFill(dc, at.x, at.y, surface, FLOODFILLSURFACE);
    }
    ::DeleteObject(brush);
}

unsigned CImageEditRandom::Next()
{
    // xorshift: uniform enough for scattering dots, and reproducible from a seed.
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    // Dropping the top bit keeps the result non-negative as an int; the state itself keeps all its
    // bits.
    return m_state & 0x7FFFFFFF;
}

void ImageEditSpray(HDC dc, CPoint centre, int radius, int dots, COLORREF colour, CImageEditRandom& random)
{
    // Also keeps the modulo below from dividing by zero.
    if (radius < 1 || dots < 1)
        return;
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < dots; ++i)
    {
        // Radius 4 gives distances 0 to 3. As the distance is uniform, dots lie denser near the
        // centre.
        int r = (int)(random.Next() % (unsigned)radius);
        double angle = (random.Next() % 1024) * 2 * pi / 1024;
        ::SetPixelV(dc, centre.x + (int)(std::cos(angle) * r), centre.y + (int)(std::sin(angle) * r), colour);
    }
}
