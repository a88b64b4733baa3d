// Shared by the grid window tests: readable rectangles and points in
// failures, and a grid window made as a top-level popup.
#pragma once

#include <ostream>

#include "ExtGridBaseWnd.h"

inline void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}
inline void PrintTo(const CPoint& p, std::ostream* os)
{
    *os << "(" << p.x << "," << p.y << ")";
}

// A plain CreateEx does not carry the scroll-item style: it is set after.
inline bool MakeGridWindow(CExtGridBaseWnd& grid, DWORD style, int cx, int cy)
{
    if (!grid.CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, _T(""), WS_POPUP | WS_VISIBLE, 0, 0, cx, cy, NULL, NULL))
        return false;
    grid.ModifyScrollItemStyle(style, 0xFFFFFFFF, true);
    return true;
}
