// Geometry of the colour palette without its window: the column count, the
// cell and swatch rectangles, the content height, the visible rows and the
// hit test, from the style, the colours, the content size and the scroll
// position. Rectangles are in content coordinates (unscrolled) unless said.
#pragma once

#include <afxwin.h>
#include <vector>

enum
{
    ECPWS_SWATCHES = 0x01,
    ECPWS_BACKGROUND = 0x02,
    ECPWS_NO_DUPLICATES = 0x04,
    ECPWS_NO_SCROLL = 0x08,
    ECPWS_TOOLTIPS = 0x10,
    ECPWS_FOCUS_ON_CLICK = 0x20,
    ECPWS_CENTER = 0x40,
    ECPWS_DEFAULT = 0x57,
};

enum
{
    ECP_HIT_NONE = -1,
    ECP_HIT_FOREGROUND = -2,
    ECP_HIT_BACKGROUND = -3,
};

class CExtColorPaletteLayout
{
public:
    CExtColorPaletteLayout();
    virtual ~CExtColorPaletteLayout() {}

    int GetMinColumns() const;
    int GetMaxColumns() const;
    // The geometry slots. Each answer builds on the others through these
    // virtuals, so a palette window can route them to its own overridable
    // operations and a derived palette's answer reaches every other one.
    virtual int CalcColumnCount() const;
    virtual CRect GetCellRect(int index) const;
    virtual void GetSpecialRects(CRect& area, CRect& fore, CRect& back) const;
    virtual int CalcContentHeight() const;
    virtual bool GetVisibleRows(int& first, int& last, bool& swatches) const;
    virtual bool GetRowCells(int row, int& first, int& last) const;
    // The plain arithmetic behind the first two slots, with the column
    // bounds, or the column count and metrics, given by the caller.
    int ColumnsFor(int minColumns, int maxColumns) const;
    CRect CellRectFor(int index, int columns, const SIZE& cellSize, const SIZE& gapSize, const SIZE& marginSize) const;
    // In client coordinates (the scroll position is taken off the rectangles).
    int HitTest(CPoint client, CRect* cell, COLORREF* colour) const;
    int FindColor(COLORREF colour) const;
    // Keeps the first of equal colours; returns whether any went.
    bool RemoveDuplicates();
    // "#RRGGBB", with " (index/count)" for a cell.
    CString GetCellTipText(int index, COLORREF colour) const;
    // Total height for the scroll window (0 with ECPWS_NO_SCROLL) and its page, one axis.
    int ScrollHeight() const;
    static int PageStep(int page);

    DWORD style;
    int minColumns;
    int maxColumns;
    COLORREF foreground;
    COLORREF background;
    std::vector<COLORREF> colors;
    CSize content; // size of the content rectangle
    int scrollY;
    CSize cell, gap, margin;

private:
    int Places() const;
    int Columns() const;
    int Rows() const;
    int CenterShift(int columns, const SIZE& cellSize, const SIZE& gapSize, const SIZE& marginSize) const;
};
