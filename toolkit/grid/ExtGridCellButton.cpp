/*
 * Lays out and paints a text cell as a single button face. Paint gets the part rectangles from
 * CalcLayout, then draws the face, icon, check box and text in that order, so the later parts lie
 * on top of the face. An empty rectangle means that the part is absent, and Paint skips it. The
 * layout is worked out again at each paint and is not stored in the cell.
 */
#include "ExtGridCellButton.h"

#include <algorithm>

#include "ExtGridWnd.h"

IMPLEMENT_SERIAL(CExtGridCellButton, CExtGridCellString, VERSIONABLE_SCHEMA | 1)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtGridCellButton)

CExtGridCellButton::CExtGridCellButton(CExtGridDataProvider* pDataProvider) : CExtGridCellString(pDataProvider)
{
    ModifyStyle(__EGCS_READ_ONLY | __EGCS_BUTTON_ELLIPSIS);
}

// Fills an array that must have room for RECT_COUNT entries; a NULL array is ignored. All entries
// are emptied first, so the slots this cell does not use, and every slot after an early return,
// read as absent.
void CExtGridCellButton::CalcLayout(const CExtGridWnd& grid, CDC& dc, LONG column, LONG row, INT columnType,
                                    INT rowType, const RECT&, const RECT& rcCell, RECT* rects, DWORD, DWORD) const
{
    if (rects == NULL)
        return;
    // CRect adds no data to RECT, so the caller's array can be handled as CRect objects.
    CRect* r = reinterpret_cast<CRect*>(rects);
    for (int i = 0; i < RECT_COUNT; ++i)
        r[i].SetRectEmpty();
    CRect face = rcCell;
    // Gives up one pixel on the right and at the bottom where the grid draws its lines, so the
    // face does not paint over them.
    face.right -= grid.HasVertGridLines() ? 1 : 0;
    face.bottom -= grid.HasHorzGridLines() ? 1 : 0;
    if (face.IsRectEmpty())
        return;
    r[RECT_FACE] = face;
    CRect rest = face;
    const CSize icon = GetIconSize();
    const CSize check = MeasureCheckBox(grid, dc, column, row, columnType, rowType);
    if (icon.cx > 0 || check.cx > 0)
    {
        // With both parts, 2 pixels separate them: an icon 16 wide and a box 13 wide need 31. A
        // box alone gets 3 more pixels to keep the text away, so 16; an icon alone needs just its
        // own width.
        const LONG width = icon.cx + check.cx + (check.cx > 0 ? (icon.cx > 0 ? 2 : 3) : 0);
        // The block starts 3 pixels inside the face, and its right edge is held at the face's edge
        // when the cell is narrow.
        CRect block(face.left + 3, face.top, std::min(face.left + 3 + width, face.right),
                    face.top + std::max(icon.cy, check.cy));
        const DWORD vert = GetStyle() & __EGCS_ICA_VERT_MASK;
        // Style 0x2000 moves the block to the bottom, 0x1000 leaves it at the top, and other
        // values centre it: a block 16 high in a face 20 high moves down by 2.
        block.OffsetRect(0, vert == 0x2000   ? face.Height() - block.Height()
                            : vert == 0x1000 ? 0
                                             : (face.Height() - block.Height()) / 2);
        if ((GetStyle() & __EGCS_ICA_HORZ_MASK) == 0x200)
        {
            // Puts the block 3 pixels from the right edge: in a face from 0 to 100, a block at
            // 3-19 moves by 78 to 81-97. The text then gets the space on its left instead of its
            // right.
            block.OffsetRect(face.right - 3 - block.right, 0);
            rest.right = block.left;
        }
        else
            rest.left = block.right;
        if (icon.cx > 0)
            r[RECT_ICON] = CRect(block.left, block.top, block.left + icon.cx, block.top + icon.cy);
        if (check.cx > 0)
        {
            // The 2 pixels after the icon are the gap already counted in the block's width; change
            // both together.
            const LONG left = icon.cx > 0 ? block.left + icon.cx + 2 : block.left;
            r[RECT_CHECK] = CRect(left, block.top, left + check.cx, block.top + check.cy);
        }
    }
    const CRect margins = GetTextMargins(grid, column, row, columnType, rowType);
    rest.DeflateRect(margins.left, margins.top, margins.right, margins.bottom);
    // If the margins use up the remaining space, the text slot stays empty and Paint draws no
    // text.
    if (!rest.IsRectEmpty())
        r[RECT_TEXT] = rest;
}

// The result is four distances for the left, top, right and bottom sides, not a rectangle on the
// screen.
CRect CExtGridCellButton::GetTextMargins(const CExtGridWnd&, LONG, LONG, INT, INT) const
{
    return CRect(4, 4, 4, 4);
}

COLORREF CExtGridCellButton::GetTextColor(const CExtGridWnd& grid, LONG column, LONG row, INT columnType, INT rowType,
                                          DWORD areaFlags, DWORD highlight) const
{
    // The face never takes the selection's text colour.
    return CExtGridCellString::GetTextColor(grid, column, row, columnType, rowType, areaFlags,
                                            highlight & ~(DWORD)0x1C0);
}

HWND CExtGridCellButton::CreateInplaceControl(CExtGridWnd&, LONG, LONG, LONG, LONG, INT, INT, const RECT&, const RECT&,
                                              const RECT&, LONG, LONG)
{
    return NULL;
}

// Type 0 is the face and is drawn here; other types go to the base after the background has been
// filled.
void CExtGridCellButton::PaintButton(const CExtGridWnd& grid, CDC& dc, INT type, const RECT& rc, LONG column, LONG row,
                                     INT columnType, INT rowType, DWORD areaFlags, DWORD highlight) const
{
    CExtGridWnd& wnd = const_cast<CExtGridWnd&>(grid);
    dc.FillSolidRect(&rc, wnd.GetThemeColor(COLOR_WINDOW));
    if (type != 0)
    {
        CExtGridCellString::PaintButton(grid, dc, type, rc, column, row, columnType, rowType, areaFlags,
                                        highlight & ~(DWORD)0x1C00);
        return;
    }
    // The face without the ellipsis glyph.
    const bool pushed = (GetStyle() & __EGCS_PRESSED_ELLIPSIS) != 0 && (GetStyle() & __EGCS_NO_INPUT) == 0;
    CRect face = rc;
    dc.FillSolidRect(&face, wnd.GetThemeColor(COLOR_BTNFACE));
    const COLORREF light = wnd.GetThemeColor(COLOR_BTNHIGHLIGHT), shadow = wnd.GetThemeColor(COLOR_BTNSHADOW);
    // Swapping the light and shadow edges makes the face look sunken. The pressed style has no
    // effect here while the cell refuses input.
    dc.Draw3dRect(&face, pushed ? shadow : light, pushed ? light : shadow);
}

void CExtGridCellButton::Paint(const CExtGridWnd& grid, CDC& dc, LONG, LONG, LONG column, LONG row, INT columnType,
                               INT rowType, const RECT& rcCellExtra, const RECT& rcCell, const RECT&, DWORD areaFlags,
                               DWORD highlight) const
{
    if (::IsRectEmpty(&rcCell) || !dc.RectVisible(&rcCell))
        return;
    CRect r[RECT_COUNT];
    CalcLayout(grid, dc, column, row, columnType, rowType, rcCellExtra, rcCell, r, areaFlags, highlight);
    if (r[RECT_FACE].IsRectEmpty())
        return;
    PaintButton(grid, dc, 0, r[RECT_FACE], column, row, columnType, rowType, areaFlags, highlight);
    if (!r[RECT_ICON].IsRectEmpty())
        PaintIcon(grid, dc, r[RECT_ICON], column, row, columnType, rowType, areaFlags, highlight);
    if (!r[RECT_CHECK].IsRectEmpty())
        PaintCheck(grid, dc, r[RECT_CHECK], column, row, columnType, rowType, areaFlags, highlight);
    // The empty flag and the undefined role suppress the text alone; the face, icon and check box
    // are still painted.
    if (!r[RECT_TEXT].IsRectEmpty() && !IsEmpty() && (GetStyleEx() & __EGCS_EX_UNDEFINED_ROLE) == 0)
        PaintText(grid, dc, column, row, columnType, rowType, r[RECT_TEXT], areaFlags, highlight);
}
