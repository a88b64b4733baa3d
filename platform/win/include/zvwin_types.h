// Value types of the window layer: sizes, points and rectangles that are
// layout-compatible with the Win32 SIZE, POINT and RECT records.
#pragma once

#include <afx.h>

// Value arithmetic for window geometry: operators with an assignment change the object, the others
// work on a copy and return it. Constructors and parameters take the raw Win32 structs, so results
// of API calls mix with these classes without casts. The classes add no data members and no
// virtual functions, and the casts between rectangle and points depend on that. Offsets move a
// rectangle, while a rectangle operand of plus or minus acts as four margins. Only NormalizeRect
// puts swapped edges in order, so the other methods work with the edges as they are.
class CSize;
class CPoint;
class CRect;

class CSize : public tagSIZE
{
public:
    CSize() { cx = cy = 0; }
    CSize(int initCX, int initCY)
    {
        cx = initCX;
        cy = initCY;
    }
    CSize(SIZE initSize)
    {
        cx = initSize.cx;
        cy = initSize.cy;
    }
    CSize(POINT initPt)
    {
        cx = initPt.x;
        cy = initPt.y;
    }
    // Both halves are read as signed 16-bit values, width from the low word: 0xFFFE0003 gives cx 3
    // and cy -2. Being explicit, it keeps a plain integer from turning into a size unnoticed.
    explicit CSize(DWORD dwSize)
    {
        cx = (short)LOWORD(dwSize);
        cy = (short)HIWORD(dwSize);
    }

    BOOL operator==(SIZE s) const { return cx == s.cx && cy == s.cy; }
    BOOL operator!=(SIZE s) const { return !(*this == s); }
    void operator+=(SIZE s)
    {
        cx += s.cx;
        cy += s.cy;
    }
    void operator-=(SIZE s)
    {
        cx -= s.cx;
        cy -= s.cy;
    }
    void SetSize(int CX, int CY)
    {
        cx = CX;
        cy = CY;
    }
    CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
    CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
    // Only declared here because CPoint and CRect are still incomplete types; the bodies follow
    // after CRect.
    inline CPoint operator+(POINT p) const;
    inline CPoint operator-(POINT p) const;
    inline CRect operator+(const RECT* r) const;
    inline CRect operator-(const RECT* r) const;
};

class CPoint : public tagPOINT
{
public:
    CPoint() { x = y = 0; }
    CPoint(int initX, int initY)
    {
        x = initX;
        y = initY;
    }
    CPoint(POINT initPt)
    {
        x = initPt.x;
        y = initPt.y;
    }
    CPoint(SIZE initSize)
    {
        x = initSize.cx;
        y = initSize.cy;
    }
    // From a message parameter: signed 16-bit halves, x in the low word.
    explicit CPoint(LPARAM dwPoint)
    {
        // The cast to short keeps the sign, which coordinates left of or above the origin need: a
        // low word of 0xFFF6 becomes -10, not 65526.
        x = (short)LOWORD(dwPoint);
        y = (short)HIWORD(dwPoint);
    }

    void Offset(int xOffset, int yOffset)
    {
        x += xOffset;
        y += yOffset;
    }
    void Offset(POINT p)
    {
        x += p.x;
        y += p.y;
    }
    void Offset(SIZE s)
    {
        x += s.cx;
        y += s.cy;
    }
    void SetPoint(int X, int Y)
    {
        x = X;
        y = Y;
    }
    BOOL operator==(POINT p) const { return x == p.x && y == p.y; }
    BOOL operator!=(POINT p) const { return !(*this == p); }
    void operator+=(SIZE s)
    {
        x += s.cx;
        y += s.cy;
    }
    void operator-=(SIZE s)
    {
        x -= s.cx;
        y -= s.cy;
    }
    void operator+=(POINT p)
    {
        x += p.x;
        y += p.y;
    }
    void operator-=(POINT p)
    {
        x -= p.x;
        y -= p.y;
    }
    CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
    CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
    CPoint operator-() const { return CPoint(-x, -y); }
    CPoint operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
    // The difference of two points is a distance, hence a CSize; subtracting a SIZE instead gives
    // another point.
    CSize operator-(POINT p) const { return CSize(x - p.x, y - p.y); }
    inline CRect operator+(const RECT* r) const;
    inline CRect operator-(const RECT* r) const;
};

class CRect : public tagRECT
{
public:
    CRect() { left = top = right = bottom = 0; }
    CRect(int l, int t, int r, int b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    CRect(const RECT& src) { ::CopyRect(this, &src); }
    CRect(LPCRECT src) { ::CopyRect(this, src); }
    // Right and bottom are exclusive edges: point (10, 20) with size (30, 40) gives 10, 20, 40,
    // 60.
    CRect(POINT pt, SIZE sz)
    {
        right = (left = pt.x) + sz.cx;
        bottom = (top = pt.y) + sz.cy;
    }
    CRect(POINT topLeft, POINT bottomRight)
    {
        left = topLeft.x;
        top = topLeft.y;
        right = bottomRight.x;
        bottom = bottomRight.y;
    }

    // Negative when left lies beyond right; call NormalizeRect first where a true extent is
    // needed.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(right - left, bottom - top); }
    // Views the first two LONGs of the rectangle as a point. The reference is into the rectangle
    // itself, so writing through it moves that corner alone and changes the size.
    CPoint& TopLeft() { return *((CPoint*)this); }
    // One CPoint further on lie right and bottom, which holds only while CPoint is exactly two
    // LONGs.
    CPoint& BottomRight() { return *((CPoint*)this + 1); }
    const CPoint& TopLeft() const { return *((const CPoint*)this); }
    const CPoint& BottomRight() const { return *((const CPoint*)this + 1); }
    // Integer division drops the fraction towards zero: edges 0 and 5 give 2, edges -5 and 0 give
    // -2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    void SwapLeftRight()
    {
        LONG t = left;
        left = right;
        right = t;
    }
    static void PASCAL SwapLeftRight(LPRECT r)
    {
        LONG t = r->left;
        r->left = r->right;
        r->right = t;
    }

    // Yields the object's own address, so an API function given a CRect as its output writes
    // straight into it.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    // Empty means a width or height of zero or less, null means four zero edges: 5, 5, 5, 9 is
    // empty but not null.
    BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
    BOOL IsRectNull() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
    // Points on the left and top edges count as inside, those on the right and bottom edges do
    // not. With swapped edges no point is inside.
    BOOL PtInRect(POINT pt) const { return ::PtInRect(this, pt); }
    void SetRect(int l, int t, int r, int b) { ::SetRect(this, l, t, r, b); }
    void SetRect(POINT topLeft, POINT bottomRight)
    {
        ::SetRect(this, topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }
    void SetRectEmpty() { ::SetRectEmpty(this); }
    void CopyRect(LPCRECT src) { ::CopyRect(this, src); }
    BOOL EqualRect(LPCRECT r) const { return ::EqualRect(this, r); }

    // Each side moves outwards, so the width grows by twice x and the height by twice y.
    void InflateRect(int x, int y) { ::InflateRect(this, x, y); }
    void InflateRect(SIZE s) { ::InflateRect(this, s.cx, s.cy); }
    // The argument holds four margins, not a position: each field says how far its own side moves
    // out.
    void InflateRect(LPCRECT r)
    {
        left -= r->left;
        top -= r->top;
        right += r->right;
        bottom += r->bottom;
    }
    void InflateRect(int l, int t, int r, int b)
    {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    // Nothing stops at zero: a width of 10 deflated by 6 becomes -2, with the edges swapped.
    void DeflateRect(int x, int y) { ::InflateRect(this, -x, -y); }
    void DeflateRect(SIZE s) { ::InflateRect(this, -s.cx, -s.cy); }
    void DeflateRect(LPCRECT r)
    {
        left += r->left;
        top += r->top;
        right -= r->right;
        bottom -= r->bottom;
    }
    void DeflateRect(int l, int t, int r, int b)
    {
        left += l;
        top += t;
        right -= r;
        bottom -= b;
    }
    void OffsetRect(int x, int y) { ::OffsetRect(this, x, y); }
    void OffsetRect(POINT p) { ::OffsetRect(this, p.x, p.y); }
    void OffsetRect(SIZE s) { ::OffsetRect(this, s.cx, s.cy); }
    // The bottom comes first because Height still needs the old top: 10 to 30 moved to 50 sets
    // bottom 70, then top 50.
    void MoveToY(int y)
    {
        bottom = Height() + y;
        top = y;
    }
    void MoveToX(int x)
    {
        right = Width() + x;
        left = x;
    }
    void MoveToXY(int x, int y)
    {
        MoveToX(x);
        MoveToY(y);
    }
    void MoveToXY(POINT p)
    {
        MoveToX(p.x);
        MoveToY(p.y);
    }
    // The axes are handled separately: 30, 10, 5, 40 becomes 5, 10, 30, 40.
    void NormalizeRect()
    {
        if (left > right)
        {
            LONG t = left;
            left = right;
            right = t;
        }
        if (top > bottom)
        {
            LONG t = top;
            top = bottom;
            bottom = t;
        }
    }
    // Without an overlap the result is set to empty and the return value is FALSE.
    BOOL IntersectRect(LPCRECT r1, LPCRECT r2) { return ::IntersectRect(this, r1, r2); }
    // An empty source is ignored, so the union starts from the other rectangle alone and is not
    // stretched to the origin.
    BOOL UnionRect(LPCRECT r1, LPCRECT r2) { return ::UnionRect(this, r1, r2); }
    // Cuts r2 off r1 only where r2 spans it fully in one direction; otherwise the remainder would
    // not be a rectangle and r1 is copied unchanged.
    BOOL SubtractRect(LPCRECT r1, LPCRECT r2) { return ::SubtractRect(this, r1, r2); }

    void operator=(const RECT& src) { ::CopyRect(this, &src); }
    BOOL operator==(const RECT& r) const { return ::EqualRect(this, &r); }
    BOOL operator!=(const RECT& r) const { return !::EqualRect(this, &r); }
    void operator+=(POINT p) { OffsetRect(p); }
    void operator+=(SIZE s) { OffsetRect(s); }
    // Unlike the point and size forms above, this grows the rectangle by margins instead of moving
    // it.
    void operator+=(LPCRECT r) { InflateRect(r); }
    void operator-=(POINT p) { OffsetRect(-p.x, -p.y); }
    void operator-=(SIZE s) { OffsetRect(-s.cx, -s.cy); }
    void operator-=(LPCRECT r) { DeflateRect(r); }
    // The destination may also be a source in the Win32 call, so no temporary is needed.
    void operator&=(const RECT& r) { ::IntersectRect(this, this, &r); }
    void operator|=(const RECT& r) { ::UnionRect(this, this, &r); }
    CRect operator+(POINT p) const
    {
        CRect t(*this);
        t.OffsetRect(p);
        return t;
    }
    CRect operator-(POINT p) const
    {
        CRect t(*this);
        t.OffsetRect(-p.x, -p.y);
        return t;
    }
    CRect operator+(SIZE s) const
    {
        CRect t(*this);
        t.OffsetRect(s);
        return t;
    }
    CRect operator-(SIZE s) const
    {
        CRect t(*this);
        t.OffsetRect(-s.cx, -s.cy);
        return t;
    }
    CRect operator+(LPCRECT r) const
    {
        CRect t(*this);
        t.InflateRect(r);
        return t;
    }
    CRect operator-(LPCRECT r) const
    {
        CRect t(*this);
        t.DeflateRect(r);
        return t;
    }
    CRect operator&(const RECT& r) const
    {
        CRect t;
        ::IntersectRect(&t, this, &r);
        return t;
    }
    CRect operator|(const RECT& r) const
    {
        CRect t;
        ::UnionRect(&t, this, &r);
        return t;
    }
    // Each edge is scaled and rounded to the nearest integer by itself, so the width can differ
    // from the scaled width: edges 1 and 2 at 1/2 both become 1. The global function gives -1 for
    // a zero divisor or an overflow, and needs its :: because this member hides it.
    CRect MulDiv(int nMultiplier, int nDivisor) const
    {
        return CRect(::MulDiv(left, nMultiplier, nDivisor), ::MulDiv(top, nMultiplier, nDivisor),
                     ::MulDiv(right, nMultiplier, nDivisor), ::MulDiv(bottom, nMultiplier, nDivisor));
    }
};

inline CPoint CSize::operator+(POINT p) const
{
    return CPoint(cx + p.x, cy + p.y);
}
inline CPoint CSize::operator-(POINT p) const
{
    return CPoint(cx - p.x, cy - p.y);
}
inline CRect CSize::operator+(const RECT* r) const
{
    return CRect(r) + *this;
}
// Moves the rectangle back by the size despite the operand order: (10, 5) minus 20, 20, 40, 40
// gives 10, 15, 30, 35.
inline CRect CSize::operator-(const RECT* r) const
{
    return CRect(r) - *this;
}
inline CRect CPoint::operator+(const RECT* r) const
{
    return CRect(r) + *this;
}
inline CRect CPoint::operator-(const RECT* r) const
{
    return CRect(r) - *this;
}
