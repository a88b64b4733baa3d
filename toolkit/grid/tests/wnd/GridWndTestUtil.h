// Shared by the grid window tests: readable rectangles and points in
// failures, a grid window made as a top-level popup, and a fixture around a
// small themed grid.
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "ExtGridBaseWnd.h"
#include "paint/PaintManager.h"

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

// A 400 x 200 grid of 3 x 3 cells with one outer column and row, painted
// from a paint manager of its own while the test runs.
template <class Grid> class ThemedGridTest : public testing::Test
{
protected:
    Grid grid;
    void SetUp() override
    {
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        ASSERT_TRUE(MakeGridWindow(grid, 0xA | CExtGridBaseWnd::GRID_SEL_CELLS, 400, 200));
        // Other test programs change system colours of the shared session
        // while this one runs: paint from the paint manager's copy instead.
        grid.ModifyScrollItemStyleEx(CExtScrollItemWnd::SISTYLE_EX_THEME_COLORS, 0, false);
        grid.SetOuterColumnCountLeft(1, false);
        grid.SetOuterRowCountTop(1, false);
        grid.InsertColumns(0, 3, false);
        grid.InsertRows(0, 3, true);
    }
    void TearDown() override
    {
        grid.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
    }
};
