// CExtGridCell: the division of a cell into focus arrow, buttons, icon, check
// box, sort arrow, text and rest, shared by painting and hit testing, and the
// classic painting of each part. Nothing is cached between calls.
#include <algorithm>

#include "ExtGridCell.h"
#include "ExtGridDataProvider.h"
#include "ExtGridWnd.h"
#include "paint/PaintManager.h"

namespace
{
typedef CExtGridHitTestInfo H;

// Indexes into the rectangle array that CalcLayout fills and that HitTestParts and Paint read. A
// part without room or not in use keeps an empty rectangle, which both readers take as absent. A
// new part goes before PART_COUNT, which sizes the arrays.
enum Part
{
    PART_REST,
    PART_TEXT,
    PART_FOCUS_ARROW,
    PART_ICON,
    PART_CHECK,
    PART_SORT_ARROW,
    PART_BUTTON_UP,
    PART_BUTTON_DOWN,
    PART_BUTTON_DROPDOWN,
    PART_BUTTON_ELLIPSIS,
    PART_COUNT,
};

// Mask of three highlight bits, 0x400, 0x800 and 0x1000. When one or more of them is set, the
// painting methods skip the paint manager's themed drawing and use plain GDI calls and table
// glyphs.
const DWORD kClassicOutput = 0x1C00;

// Entries of the paint manager's glyph table: the focus arrows are entries 2-5
// by their glyph number; buttons by type 0-3; the classic sort arrows.
const int kButtonGlyphs[4] = {40, 3, 36, 37};
// The first index is 1 for cells with a nonzero columnType, the second is 1 unless the descending
// style is set.
const int kSortGlyphs[2][2] = {{42, 41}, {44, 43}}; // [turned][ascending]

// The sample whose height every measured text line gets.
const TCHAR kSampleText[] = _T("AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz0123456789;[]{}\\/=+-_*&^%$#@!~");

// Paints nothing when the table has no glyph at the index. The index is not range checked here, so
// callers must pass a valid one.
void PaintTableGlyph(CDC& dc, const RECT& rc, int index, const COLORREF* colors)
{
    const CExtPaintManager::GlyphRec* glyph = CExtPaintManager::GlyphTable[index];
    if (glyph != NULL)
        g_PaintManagerHolder->PaintGlyphCentered(dc, rc, *glyph, colors);
}

// Glyph of the focus arrow: 5 left, 4 right, 3 top, 2 bottom band; -1 none.
int FocusArrowGlyph(const CExtGridCell& cell, const CExtGridWnd& grid, LONG column, LONG row, INT columnType,
                    INT rowType)
{
    // Exactly one of the two types must be nonzero. Inner cells have both zero and corners have
    // both nonzero, so the two comparisons are equal and the result is -1.
    if ((cell.GetStyle() & __EGCS_HDR_FOCUS_ARROW_DISPLAY) == 0 || (columnType != 0) == (rowType != 0))
        return -1;
    CPoint focus = grid.GetFocusedCell();
    // A cell in an outer column follows the focused row, a cell in an outer row the focused
    // column. The test for a negative index keeps such a cell from matching a focus position that
    // is negative too.
    if (columnType != 0 ? focus.y != row || row < 0 : focus.x != column || column < 0)
        return -1;
    if (columnType != 0)
        return columnType < 0 ? 5 : 4;
    return rowType < 0 ? 3 : 2;
}

// Cuts a strip of the given width off the right of rest and hands it out as part. With rest 0 to
// 100 and width 17, part becomes 83 to 100 and rest 0 to 83. If the strip does not fit, rest ends
// one pixel left of its own start, and CalcLayout then sees that no room is left.
void TakeRight(CRect& rest, CRect& part, INT width)
{
    part = rest;
    part.left = std::max(rest.left - 1, rest.right - width);
    rest.right = part.left;
}

// Prefers the cell's own buffer and asks GetText when that is null or empty. PaintText chooses its
// text in the same order, so measured and drawn text agree.
CString CellText(const CExtGridCell& cell)
{
    LPCTSTR buffer = cell.GetTextBuffer();
    if (buffer != NULL && *buffer != 0)
        return CString(buffer);
    CString text;
    cell.GetText(text);
    return text;
}
} // namespace

// ---------------------------------------------------------------------------
// Layout

void CExtGridCell::CalcLayout(const CExtGridWnd& grid, CDC& dc, LONG column, LONG row, INT columnType, INT rowType,
                              const RECT&, const RECT& rcCell, RECT* rects, DWORD areaFlags, DWORD highlight) const
{
    if (rects == NULL)
        return;
    // The cast relies on CRect adding no data members to RECT. The caller's array must hold
    // PART_COUNT entries, because the loop below clears that many.
    CRect* r = reinterpret_cast<CRect*>(rects);
    for (int i = 0; i < PART_COUNT; ++i)
        r[i].SetRectEmpty();
    CRect rest = rcCell;
    // A grid line takes the last pixel column or row of the cell, so the parts are laid out short
    // of it.
    rest.right -= grid.HasVertGridLines() ? 1 : 0;
    rest.bottom -= grid.HasHorzGridLines() ? 1 : 0;
    DWORD style = GetStyle();
    // Stores what is left as the rest part and reports whether it is empty. Calling it before an
    // early return leaves the remaining area available to hit testing and PaintRest.
    auto done = [&]()
    {
        r[PART_REST] = rest;
        return rest.IsRectEmpty() != FALSE;
    };
    if (done())
        return;
    // Focus arrow room: header cells only, never corners.
    bool header = (areaFlags & H::AREA_OUTER) != 0 && (columnType != 0) != (rowType != 0);
    // The room is kept either by the reserve style or because the arrow is showing right now. With
    // the reserve style the text does not shift when the focus moves to another row or column.
    CSize arrow = GetFocusArrowSize(grid, column, row, columnType, rowType, highlight);
    bool reserve = (style & __EGCS_HDR_FOCUS_ARROW_RESERVE_SPACE) != 0 ||
                   FocusArrowGlyph(*this, grid, column, row, columnType, rowType) >= 0;
    if (header && reserve && arrow.cx > 0)
    {
        // The arrow sits on the right edge when columnType is negative and on the left edge
        // otherwise. The clamp lets an arrow wider than the cell take the whole remaining width
        // without crossing its far edge.
        CRect& part = r[PART_FOCUS_ARROW];
        part = rest;
        if (columnType < 0)
            rest.right = part.left = std::max(rest.left, rest.right - arrow.cx);
        else
            rest.left = part.right = std::min(rest.right, rest.left + arrow.cx);
    }
    // Button type 2 stands here for the up and down pair together; hit testing and painting tell
    // them apart as types 2 and 3.
    INT ellipsis = GetButtonWidth(grid, 0, column, row, columnType, rowType, areaFlags, highlight);
    INT dropDown = GetButtonWidth(grid, 1, column, row, columnType, rowType, areaFlags, highlight);
    INT upDown = GetButtonWidth(grid, 2, column, row, columnType, rowType, areaFlags, highlight);
    // The order of these cuts is the order on screen from the right edge inwards. With a width of
    // 17 and rest 0 to 100, the ellipsis gets 83 to 100, the drop-down 66 to 83 and the up and
    // down pair 49 to 66.
    if (ellipsis > 0)
        TakeRight(rest, r[PART_BUTTON_ELLIPSIS], ellipsis);
    if (dropDown > 0)
        TakeRight(rest, r[PART_BUTTON_DROPDOWN], dropDown);
    if (upDown > 0)
    {
        CRect column2;
        TakeRight(rest, column2, upDown);
        // The two halves share the middle line without a gap. At an odd height the lower button
        // gets the extra pixel: 21 rows split into 10 and 11.
        LONG middle = column2.top + column2.Height() / 2;
        r[PART_BUTTON_UP] = CRect(column2.left, column2.top, column2.right, middle);
        r[PART_BUTTON_DOWN] = CRect(column2.left, middle, column2.right, column2.bottom);
    }
    // With two pixels or less left after the buttons, icon, check box, sort arrow and text are
    // given up and the rest part is stored empty. The buttons and the focus arrow keep their
    // rectangles.
    if (rest.left >= rest.right - 2)
    {
        rest.SetRectEmpty();
        done();
        return;
    }
    // The left icon margin is taken off even when the cell has neither icon nor check box, so it
    // also shifts the text.
    rest.left = std::min(rest.right, rest.left + GetIconMargins(grid, column, row, columnType, rowType).left);
    CSize iconSize = GetIconSize();
    CSize check = MeasureCheckBox(grid, dc, column, row, columnType, rowType);
    // Icon and check box are laid out as one block, icon first, and aligned together. This keeps
    // them side by side whatever the alignment bits say.
    if (iconSize.cx > 0 || check.cx > 0)
    {
        rest.left += 2;
        // An icon of 16 and a check box of 13 need 31 pixels, two of them the gap. A check box
        // alone gets 16, three more than its own width, and PaintCheck places the box inside that.
        LONG width = iconSize.cx + check.cx + (check.cx > 0 ? (iconSize.cx > 0 ? 2 : 3) : 0);
        CRect block(rest.left, rest.top, std::min(rest.left + width, rest.right - 2),
                    rest.top + std::max(iconSize.cy, check.cy));
        // 0x2000 puts the block at the bottom and 0x1000 at the top; other values centre it.
        // PaintCheck reads the same bits the same way.
        DWORD vert = style & __EGCS_ICA_VERT_MASK;
        LONG dy = vert == 0x2000   ? rest.Height() - block.Height()
                  : vert == 0x1000 ? 0
                                   : (rest.Height() - block.Height()) / 2;
        block.OffsetRect(0, dy);
        DWORD horz = style & __EGCS_ICA_HORZ_MASK;
        // 0x200 moves the block to the right edge and the text ends before it. 0x300 centres it
        // just for a cell without text, and rest is then not narrowed, so it still lies under the
        // block. With text, 0x300 falls through to the left placement.
        if (horz == 0x200)
        {
            block.OffsetRect(rest.right - block.right, 0);
            rest.right = block.left;
        }
        else if (horz == 0x300 && CellText(*this).IsEmpty())
            block.OffsetRect((rest.Width() - block.Width()) / 2, 0);
        else
            rest.left = block.right;
        if (iconSize.cx > 0)
        {
            r[PART_ICON] = CRect(block.left, block.top, std::min(block.left + iconSize.cx, block.right), block.bottom);
            // When the block was cut to fit a narrow cell, this rectangle can come out with left
            // beyond right. IsRectEmpty is then true and the check box is not painted.
            if (check.cx > 0)
                r[PART_CHECK] = CRect(r[PART_ICON].right + 2, block.top, block.right, block.bottom);
        }
        else
            r[PART_CHECK] = block;
    }
    if (done())
        return;
    // The arrow is cut off after the icon block, so a right-aligned icon lies further right than
    // the arrow. Paint compares the two positions for this reason.
    CSize sort = GetSortArrowWidth(grid, column, row, columnType, rowType);
    if (sort.cx > 0 && sort.cy > 0)
    {
        CRect& part = r[PART_SORT_ARROW];
        part = CRect(std::max(rest.left, rest.right - sort.cx), rest.top, rest.right, rest.top + sort.cy);
        part.OffsetRect(0, (rest.Height() - sort.cy) / 2);
        rest.right = part.left;
    }
    // Text needs more than four pixels of width and more than two of height. Below that the area
    // becomes the rest part, without the rest margins.
    if (rest.left >= rest.right - 4 || rest.top >= rest.bottom - 2)
    {
        done();
        return;
    }
    CRect text = rest;
    CRect textMargins = GetTextMargins(grid, column, row, columnType, rowType);
    // With this extended style the text part ends where the measured text ends, and the rest part
    // starts there. Without it both start from the same rectangle and overlap, so hit testing has
    // to try the text first.
    if ((GetStyleEx() & 0x200) != 0)
    {
        CSize size = MeasureText(grid, dc, column, row, columnType, rowType, 0);
        // The margins are added here because the deflation below removes them again. Text 40 wide
        // with side margins of 2 reserves 44 pixels and ends up with 40.
        text.right = std::min(rest.right, text.left + textMargins.left + size.cx + textMargins.right);
        rest.left = text.right;
    }
    text.DeflateRect(textMargins.left, textMargins.top, textMargins.right, textMargins.bottom);
    r[PART_TEXT] = text;
    CRect restMargins = GetRestMargins(grid, column, row, columnType, rowType);
    rest.DeflateRect(restMargins.left, restMargins.top, restMargins.right, restMargins.bottom);
    r[PART_REST] = rest;
}

// Returns the button's width if the cell has it and the grid style shows it at this moment,
// otherwise 0. The answer depends on focus, selection and highlight, so painting and hit testing
// must pass matching highlight bits to get the same layout.
INT CExtGridCell::GetButtonWidth(const CExtGridWnd& grid, INT buttonType, LONG column, LONG row, INT columnType,
                                 INT rowType, DWORD, DWORD highlight) const
{
    DWORD gridStyle = grid.GetGridStyle();
    // The mask covers bits 0x80 to 0x10000, which are the ones tested below. If none is set, no
    // button can show and the remaining work is skipped.
    if ((gridStyle & 0x1FF80) == 0)
        return 0;
    DWORD needed =
        buttonType == 0 ? __EGCS_BUTTON_ELLIPSIS : (buttonType == 1 ? __EGCS_BUTTON_DROPDOWN : __EGCS_BUTTON_UPDOWN);
    if ((GetStyle() & needed) == 0)
        return 0;
    const INT width = ::GetSystemMetrics(SM_CXVSCROLL);
    // This bit shows the cell's buttons regardless of focus, selection and highlight. It is also
    // the one case in which Measure counts them.
    if ((gridStyle & 0x80) != 0)
        return width;
    const CPoint focus = grid.GetFocusedCell();
    // Just the column's own type is tested, so a cell of an outer row above or below the focused
    // column also counts as being in that column. The same holds for rows.
    const bool focusColumn = columnType == 0 && column >= 0 && column == focus.x;
    const bool focusRow = rowType == 0 && row >= 0 && row == focus.y;
    // The conditions are alternatives, and one that holds is enough. Each pairs a grid style bit
    // with its state: 0x100 needs focused column and row together, 0x400 the column alone, 0x200
    // the row alone.
    const bool shown =
        ((gridStyle & 0x100) != 0 && focusColumn && focusRow) || ((gridStyle & 0x400) != 0 && focusColumn) ||
        ((gridStyle & 0x200) != 0 && focusRow) || ((gridStyle & 0x800) != 0 && (highlight & 3) == 3) ||
        ((gridStyle & 0x2000) != 0 && (highlight & 1) != 0) || ((gridStyle & 0x1000) != 0 && (highlight & 2) != 0) ||
        ((gridStyle & 0x4000) != 0 && columnType == 0 && rowType == 0 && column >= 0 && row >= 0 &&
         grid.IsCellSelected(column, row)) ||
        ((gridStyle & 0x10000) != 0 && (highlight & 4) != 0) || ((gridStyle & 0x8000) != 0 && (highlight & 8) != 0);
    return shown ? width : 0;
}

namespace
{
// Check state index: 0-2 normal, +3 pressed, +6 hot, +9 disabled; radio
// buttons have no third state.
int CheckStateIndex(const CExtGridCell& cell, bool hot = false, bool pressed = false)
{
    // Disabled wins over hot, and hot over pressed. A checked box that is hot gives 1 + 6 = 7; the
    // same box with no input allowed gives 1 + 9 = 10, hot or not.
    DWORD style = cell.GetStyle();
    DWORD kind = style & __EGCS_CHK_MASK;
    int state = (style & __EGCS_CHECKED) != 0 ? 1 : 0;
    // Extended style 0x8 shows the third state whatever the check.
    if (kind != __EGCS_CHK_RADIO && (kind == __EGCS_CHK_INDETERMINATE || (cell.GetStyleEx() & 0x8) != 0))
        state = 2;
    return state + ((style & __EGCS_NO_INPUT) != 0 ? 9 : (hot ? 6 : (pressed ? 3 : 0)));
}
} // namespace

// Gives zero size when the cell has no check box, which CalcLayout takes as absent. Layout,
// Measure and PaintCheck share this method, so the room reserved and the box drawn agree.
CSize CExtGridCell::MeasureCheckBox(const CExtGridWnd& grid, CDC& dc, LONG, LONG, INT, INT) const
{
    DWORD kind = GetStyle() & __EGCS_CHK_MASK;
    if (kind == 0)
        return CSize(0, 0);
    typedef CExtPaintManager::CheckRadioPaintRec Rec;
    Rec rec(&const_cast<CExtGridWnd&>(grid), CheckStateIndex(*this), false, false, CRect(0, 0, 0, 0), _T(""), false,
            (GetStyle() & __EGCS_CHECKED) != 0, (GetStyle() & __EGCS_NO_INPUT) == 0, false, 0, NULL, true);
    // 13 by 13 is the starting value handed to the paint manager, which receives the size by
    // reference.
    SIZE size = {13, 13};
    if (kind == __EGCS_CHK_RADIO)
        g_PaintManagerHolder->GetRadioButtonSize(size, dc, rec);
    else
        g_PaintManagerHolder->GetCheckBoxSize(size, dc, rec);
    return size;
}

CSize CExtGridCell::GetCheckBoxAreaSize(CDC* pDC, const CExtGridWnd& wndGrid) const
{
    // Without a device context the method calls itself once with a screen context, which is
    // released when the block ends.
    if (pDC == NULL)
    {
        CWindowDC screen(NULL);
        return GetCheckBoxAreaSize(&screen, wndGrid);
    }
    typedef CExtPaintManager::CheckRadioPaintRec Rec;
    CDC& dc = *pDC;
    CSize result(0, 0);
    // The larger extent of both box positions is taken in each direction, so the result fits a box
    // left or right of its text. The cell's own check style plays no part.
    for (bool boxOnRight : {true, false})
    {
        Rec rec(&const_cast<CExtGridWnd&>(wndGrid), Rec::BOX_UNCHECKED, boxOnRight, false, CRect(0, 0, 0, 0), _T(""),
                false, false, true, false, 0, NULL, true);
        SIZE size = {13, 13};
        g_PaintManagerHolder->GetCheckBoxSize(size, dc, rec);
        result.cx = std::max(result.cx, size.cx);
        result.cy = std::max(result.cy, size.cy);
    }
    return result;
}

namespace
{
// The paint font (or the grid's) selected for a measurement, put back after.
class MeasureFont
{
public:
    MeasureFont(const CExtGridCell& cell, const CExtGridWnd& grid, CDC& dc, LONG column, LONG row, INT columnType,
                INT rowType)
        : m_dc(dc)
    {
        // GetPaintFont reports through m_destroy whether the font must be deleted after use. The
        // member's initial false is set before this body runs, so the reported value stays.
        m_font = cell.GetPaintFont(grid, column, row, columnType, rowType, m_destroy);
        HFONT font = m_font != NULL ? m_font : const_cast<CExtGridWnd&>(grid).GetGridFont();
        m_old = font != NULL ? ::SelectObject(dc.GetSafeHdc(), font) : NULL;
    }
    ~MeasureFont()
    {
        // The old font goes back first, because a GDI font must not be deleted while it is
        // selected. The grid's own font is not deleted, since m_font is null when it was used.
        if (m_old != NULL)
            ::SelectObject(m_dc.GetSafeHdc(), m_old);
        if (m_destroy && m_font != NULL)
            ::DeleteObject(m_font);
    }

private:
    CDC& m_dc;
    HFONT m_font;
    HGDIOBJ m_old;
    bool m_destroy = false;
};

// Width and height of the text, and the sample's height, with the given flags.
CSize CalcText(CDC& dc, const CString& text, UINT flags, LONG width)
{
    CRect calc(0, 0, width, 0);
    if (text.IsEmpty())
        return CSize(0, 0);
    // With DT_CALCRECT nothing is drawn. Single-line text widens the rectangle to its own length,
    // while DT_WORDBREAK wraps at the given width and extends the height. DT_NOPREFIX measures an
    // ampersand as a character, as GetDrawTextFlags has it drawn.
    dc.DrawText(text, &calc, flags | DT_CALCRECT | DT_NOPREFIX);
    return calc.Size();
}

LONG SampleHeight(CDC& dc, UINT flags, LONG width)
{
    return CalcText(dc, kSampleText, flags, width).cy;
}

// Width at which wrapped text breaks. Outer columns are looked up by side, with a negative type as
// the first argument; for inner ones the extra extents before and after are discarded.
LONG AxisWidth(const CExtGridWnd& grid, LONG column, INT columnType)
{
    if (columnType != 0)
        return grid.GetOuterColumnWidth(columnType < 0, column);
    INT before = 0, after = 0;
    return grid.GetColumnExtent(column, before, after);
}
} // namespace

// Adds the parts' widths and takes the largest of their heights, as they stand side by side. Text
// 40 wide with side margins of 2, an icon of 16 and a check box of 13 gives 44 + 4 + 18 + 13 = 79.
CSize CExtGridCell::Measure(const CExtGridWnd& grid, CDC& dc, LONG, LONG, LONG column, LONG row, INT columnType,
                            INT rowType, DWORD, DWORD) const
{
    CSize icon = GetIconSize();
    if (icon.cx > 0)
        icon.cx += 2;
    bool wrap = (GetStyleEx() & 0x10) != 0;
    UINT flags = wrap ? DT_WORDBREAK : DT_SINGLELINE;
    LONG width = wrap ? AxisWidth(grid, column, columnType) : 0;
    CSize text;
    LONG sample;
    {
        // The inner block ends the font selection before the check box is measured on the same
        // device context.
        MeasureFont font(*this, grid, dc, column, row, columnType, rowType);
        text = CalcText(dc, CellText(*this), flags, width);
        sample = SampleHeight(dc, flags, width);
    }
    LONG w = text.cx > 0 ? text.cx + 4 : 0;
    // The sample's height is the minimum, so a cell without text is still as high as one with text
    // in the same font.
    LONG h = std::max(sample, (LONG)text.cy);
    h += h > 0 ? 4 : 0;
    CRect margins = GetTextMargins(grid, column, row, columnType, rowType);
    w += margins.left + margins.right;
    h += margins.top + margins.bottom;
    DWORD style = GetStyle();
    LONG buttons = 0, buttonHeight = 0;
    // Buttons that come and go with focus or highlight are not counted; when they appear they take
    // their room from the text.
    if ((grid.GetGridStyle() & 0x80) != 0)
        for (DWORD bit : {(DWORD)__EGCS_BUTTON_ELLIPSIS, (DWORD)__EGCS_BUTTON_DROPDOWN, (DWORD)__EGCS_BUTTON_UPDOWN})
            if ((style & bit) != 0)
            {
                buttons += ::GetSystemMetrics(SM_CXVSCROLL);
                buttonHeight = ::GetSystemMetrics(SM_CXVSCROLL);
            }
    CSize check = MeasureCheckBox(grid, dc, column, row, columnType, rowType);
    bool sort = (style & __EGCS_SORT_ARROW) != 0;
    bool focusArrow = (style & (__EGCS_HDR_FOCUS_ARROW_RESERVE_SPACE | __EGCS_HDR_FOCUS_ARROW_DISPLAY)) != 0;
    LONG cx = (sort ? 14 : 0) + (focusArrow ? 12 : 0) + check.cx + w + buttons + icon.cx;
    LONG cy = std::max({h, (LONG)icon.cy, buttonHeight, (LONG)check.cy, sort ? 14L : 0L, focusArrow ? 12L : 0L});
    return CSize(cx, cy);
}

CSize CExtGridCell::MeasureText(const CExtGridWnd& grid, CDC& dc, LONG column, LONG row, INT columnType, INT rowType,
                                DWORD) const
{
    CString text = CellText(*this);
    // Header cells with this style show their column or row number in place of their own text.
    // PaintText makes the same replacement.
    if ((GetStyle() & __EGCS_HDR_ROW_COLUMN_NUMBER) != 0 && (columnType != 0 || rowType != 0))
        FormatIndexText(text, column, row, columnType, rowType);
    bool wrap = (GetStyleEx() & 0x10) != 0;
    UINT flags = wrap ? DT_WORDBREAK : DT_SINGLELINE;
    LONG width = wrap ? AxisWidth(grid, column, columnType) : 0;
    MeasureFont font(*this, grid, dc, column, row, columnType, rowType);
    CSize size = CalcText(dc, text, flags, width);
    size.cy = std::max(size.cy, SampleHeight(dc, flags, width));
    return size;
}

// ---------------------------------------------------------------------------
// Hit testing

void CExtGridCell::HitTestParts(const CExtGridWnd& grid, CExtGridHitTestInfo& hit, const POINT& point) const
{
    // Without a valid item rectangle there is nothing to lay out, and the hit information is left
    // as it came.
    if (!hit.IsItemRectValid(false))
        return;
    CExtGridWnd& wnd = const_cast<CExtGridWnd&>(grid);
    CClientDC dc(&wnd);
    CRect rects[PART_COUNT];
    // Buttons shown on hover, focus or selection must be found where they are painted.
    CalcLayout(grid, dc, hit.m_nColNo, hit.m_nRowNo, hit.GetColumnType(), hit.GetRowType(), hit.m_rcExtra, hit.m_rcItem,
               rects, hit.m_dwAreaFlags, grid.GetHitHighlight(hit));
    // Flags from an earlier test are removed first, so that at most one part is reported. On a
    // grid line or in a margin no flag is set and the button type stays -1.
    hit.m_dwAreaFlags &= ~(DWORD)(H::PART_CHECK | H::PART_ICON | H::PART_BUTTON | H::PART_TEXT | H::PART_REST |
                                  H::PART_SORT_ARROW | H::PART_FOCUS_ARROW);
    hit.m_nButtonType = -1;
    struct Probe
    {
        int part;
        DWORD flag;
        INT button;
    } order[] = {
        {PART_BUTTON_ELLIPSIS, H::PART_BUTTON, 0},
        {PART_BUTTON_DROPDOWN, H::PART_BUTTON, 1},
        {PART_BUTTON_UP, H::PART_BUTTON, 2},
        {PART_BUTTON_DOWN, H::PART_BUTTON, 3},
        {PART_SORT_ARROW, H::PART_SORT_ARROW, -1},
        {PART_CHECK, H::PART_CHECK, -1},
        {PART_ICON, H::PART_ICON, -1},
        {PART_FOCUS_ARROW, H::PART_FOCUS_ARROW, -1},
        {PART_TEXT, H::PART_TEXT, -1},
        {PART_REST, H::PART_REST, -1},
    };
    // The first rectangle containing the point wins, so the order settles overlaps. A centred
    // check box is found before the rest part under it, and text before rest.
    for (const Probe& p : order)
        if (rects[p.part].PtInRect(point))
        {
            hit.m_dwAreaFlags |= p.flag;
            hit.m_nButtonType = p.button;
            hit.m_rcPart = rects[p.part];
            return;
        }
}

// ---------------------------------------------------------------------------
// Painting

bool CExtGridCell::PaintBackground(const CExtGridWnd& grid, CDC& dc, LONG visibleColumn, LONG visibleRow, LONG column,
                                   LONG row, INT columnType, INT rowType, const RECT& rcCellExtra, const RECT& rcCell,
                                   const RECT& range, DWORD areaFlags, DWORD highlight) const
{
    // The result tells whether a background was painted. The window's hook is asked first, then
    // the paint manager for outer cells, and last comes the plain raised face, which needs
    // highlight bit 0x200. Without that bit the method returns false.
    CRect rc = rcCell;
    if (rc.IsRectEmpty())
        return true;
    CExtGridWnd& wnd = const_cast<CExtGridWnd&>(grid);
    if (wnd.OnPaintCellBackground(*this, dc, visibleColumn, visibleRow, column, row, columnType, rowType, rcCellExtra,
                                  rcCell, range, areaFlags, highlight))
        return true;
    if ((areaFlags & H::AREA_OUTER) != 0 && (grid.GetScrollItemStyleEx() & CExtGridBaseWnd::GRIDEX_PM_COLORS) != 0 &&
        (highlight & kClassicOutput) == 0 &&
        g_PaintManagerHolder->PaintGridOuterCellBackground(dc, rc, column, row, columnType, rowType, (INT)areaFlags,
                                                           highlight, &wnd))
        return true;
    if ((highlight & 0x200) == 0)
        return false;
    dc.FillSolidRect(&rc, wnd.GetThemeColor(COLOR_BTNFACE));
    dc.Draw3dRect(&rc, wnd.GetThemeColor(COLOR_BTNHIGHLIGHT), wnd.GetThemeColor(COLOR_BTNSHADOW));
    return true;
}

void CExtGridCell::Paint(const CExtGridWnd& grid, CDC& dc, LONG visibleColumn, LONG visibleRow, LONG column, LONG row,
                         INT columnType, INT rowType, const RECT& rcCellExtra, const RECT& rcCell, const RECT& range,
                         DWORD areaFlags, DWORD highlight) const
{
    if (::IsRectEmpty(&rcCell) || !dc.RectVisible(&rcCell))
        return;
    // A hook that returns true replaces the whole foreground, and no part below is painted.
    if (const_cast<CExtGridWnd&>(grid).OnPaintCellForeground(*this, dc, visibleColumn, visibleRow, column, row,
                                                             columnType, rowType, rcCellExtra, rcCell, range, areaFlags,
                                                             highlight))
        return;
    CRect r[PART_COUNT];
    CalcLayout(grid, dc, column, row, columnType, rowType, rcCellExtra, rcCell, r, areaFlags, highlight);
    int glyph = FocusArrowGlyph(*this, grid, column, row, columnType, rowType);
    if (glyph >= 0 && !r[PART_FOCUS_ARROW].IsRectEmpty())
    {
        COLORREF color = GetTextColor(grid, column, row, columnType, rowType, areaFlags, highlight);
        // Entry 0 is the transparent colour. A text colour of -1 means that none was chosen, so
        // the arrow takes the context's current one.
        const COLORREF colors[2] = {0, color != COLORREF(-1) ? color : dc.GetTextColor()};
        PaintTableGlyph(dc, r[PART_FOCUS_ARROW], glyph, colors);
    }
    if (!r[PART_ICON].IsRectEmpty())
        PaintIcon(grid, dc, r[PART_ICON], column, row, columnType, rowType, areaFlags, highlight);
    if (!r[PART_CHECK].IsRectEmpty())
        PaintCheck(grid, dc, r[PART_CHECK], column, row, columnType, rowType, areaFlags, highlight);
    // The position in this array is the button type given to PaintButton, and it matches the types
    // HitTestParts reports.
    const int buttons[4] = {PART_BUTTON_ELLIPSIS, PART_BUTTON_DROPDOWN, PART_BUTTON_UP, PART_BUTTON_DOWN};
    for (int type = 0; type < 4; ++type)
        if (!r[buttons[type]].IsRectEmpty())
            PaintButton(grid, dc, type, r[buttons[type]], column, row, columnType, rowType, areaFlags, highlight);
    // With both present, the arrow is painted just when the icon starts left of it. An icon
    // aligned to the right edge therefore suppresses the arrow.
    if (!r[PART_SORT_ARROW].IsRectEmpty() &&
        (r[PART_ICON].IsRectEmpty() || r[PART_ICON].left < r[PART_SORT_ARROW].left))
        PaintSortArrow(grid, dc, r[PART_SORT_ARROW], column, row, columnType, rowType, areaFlags, highlight);
    if (!r[PART_TEXT].IsRectEmpty())
        PaintText(grid, dc, column, row, columnType, rowType, r[PART_TEXT], areaFlags, highlight);
    if (!r[PART_REST].IsRectEmpty())
        PaintRest(grid, dc, column, row, columnType, rowType, r[PART_REST], areaFlags, highlight);
}

UINT CExtGridCell::GetDrawTextFlags(const CExtGridWnd&, LONG, LONG, INT, INT, DWORD, DWORD highlight, bool) const
{
    DWORD style = GetStyle();
    UINT flags = DT_NOPREFIX;
    flags |= (GetStyleEx() & 0x10) != 0 ? DT_WORDBREAK : DT_SINGLELINE;
    if ((style & __EGCS_TEXT_ELLIPSIS) != 0)
        flags |= DT_END_ELLIPSIS;
    DWORD horz = style & __EGCS_TA_HORZ_MASK;
    flags |= horz == __EGCS_TA_HORZ_RIGHT ? DT_RIGHT : (horz == __EGCS_TA_HORZ_CENTER ? DT_CENTER : DT_LEFT);
    DWORD vert = style & __EGCS_TA_VERT_MASK;
    // DrawText honours DT_VCENTER and DT_BOTTOM just for single-line text, so wrapped text begins
    // at the top of its rectangle whatever the vertical style.
    flags |= vert == __EGCS_TA_VERT_TOP ? DT_TOP : (vert == __EGCS_TA_VERT_BOTTOM ? DT_BOTTOM : DT_VCENTER);
    // Classic output drops the ellipsis and clipping, so long text is drawn whole and may run past
    // its rectangle.
    if ((highlight & kClassicOutput) != 0)
        flags = (flags & ~(UINT)DT_END_ELLIPSIS) | DT_NOCLIP;
    return flags;
}

COLORREF CExtGridCell::GetTextColor(const CExtGridWnd& grid, LONG column, LONG row, INT columnType, INT rowType,
                                    DWORD areaFlags, DWORD highlight) const
{
    CExtGridWnd& wnd = const_cast<CExtGridWnd&>(grid);
    // The sources are tried from strongest to weakest: the window's hook, the cell's own state
    // colours, the highlight colour, the disabled colour. A result of -1 tells the caller to keep
    // the context's colour.
    COLORREF hooked = wnd.OnGetTextColor(*this, NULL, column, row, columnType, rowType, areaFlags, highlight);
    if (hooked != COLORREF(-1))
        return hooked;
    COLORREF own = GetStateTextColor(0);
    if (own == COLORREF(-1))
    {
        const DWORD hover = CExtGridBaseWnd::HL_HOVER_COLUMN | CExtGridBaseWnd::HL_HOVER_ROW;
        const bool outerCell = columnType != 0 || rowType != 0;
        // State colour 0 applies to any state and was tried first. Then 3 is for a cell with both
        // hover bits, 2 for a selected inner cell and 1 for the others. Hover is tested before
        // selection.
        own = GetStateTextColor((highlight & hover) == hover                     ? 3
                                : !outerCell && grid.IsCellSelected(column, row) ? 2
                                                                                 : 1);
    }
    if (own != COLORREF(-1))
        return own;
    // This comes before the disabled test, so a selected cell without input still gets the
    // highlight text colour while the grid has the focus. Outer cells react to the low six
    // highlight bits in place of selection.
    if ((highlight & CExtGridBaseWnd::HL_GRID_FOCUSED) != 0)
    {
        bool outer = columnType != 0 || rowType != 0;
        bool pressed = (highlight & (CExtGridBaseWnd::HL_PRESSED_COLUMN | CExtGridBaseWnd::HL_PRESSED_ROW)) != 0;
        bool selected = !outer && grid.IsCellSelected(column, row);
        bool lit = outer && (highlight & 0x3F) != 0;
        if (pressed || selected || lit)
            return wnd.GetThemeColor(COLOR_HIGHLIGHTTEXT);
    }
    if ((GetStyle() & __EGCS_NO_INPUT) != 0)
        return wnd.GetThemeColor(COLOR_GRAYTEXT);
    return COLORREF(-1);
}

void CExtGridCell::PaintText(const CExtGridWnd& grid, CDC& dc, LONG column, LONG row, INT columnType, INT rowType,
                             const RECT& rcText, DWORD areaFlags, DWORD highlight) const
{
    // Extended style 0x8 hides the text; the same bit makes CheckStateIndex show the third state.
    if (!dc.RectVisible(&rcText) || (GetStyleEx() & 0x8) != 0 || IsEmpty())
        return;
    // Draw from the cell's own buffer when it has one: no copy per paint.
    CString held;
    LPCTSTR text = GetTextBuffer();
    if ((areaFlags & H::AREA_OUTER) != 0 && (columnType != 0 || rowType != 0) &&
        (GetStyle() & __EGCS_HDR_ROW_COLUMN_NUMBER) != 0)
    {
        FormatIndexText(held, column, row, columnType, rowType);
        // From here text points into held, so held must not change or go out of scope before the
        // drawing is done.
        text = held;
    }
    else if (text == NULL || *text == 0)
    {
        GetText(held);
        text = held;
    }
    // Leaving before the font is fetched means there is nothing to restore or delete on this path.
    if (*text == 0)
        return;
    bool destroy = false;
    HFONT font = GetPaintFont(grid, column, row, columnType, rowType, destroy);
    HGDIOBJ oldFont = font != NULL ? dc.SelectObject(font) : NULL;
    CExtGridWnd& wnd = const_cast<CExtGridWnd&>(grid);
    // The hook runs twice, told apart by its last argument: 0 before the text and 1 after it. If
    // the first call returns true, it has replaced the drawing and the second call is not made.
    if (!wnd.OnPaintCellText(*this, dc, column, row, columnType, rowType, rcText, areaFlags, highlight, 0))
    {
        COLORREF color = GetTextColor(grid, column, row, columnType, rowType, areaFlags, highlight);
        // SetTextColor returns the former colour, or -1 on failure. One value thus covers both
        // "not changed" and "could not change", and the colour is put back in neither case.
        COLORREF oldColor = color != COLORREF(-1) ? dc.SetTextColor(color) : COLORREF(-1);
        CRect rc = rcText;
        UINT flags = GetDrawTextFlags(grid, column, row, columnType, rowType, areaFlags, highlight, false);
        dc.DrawText(text, -1, &rc, flags);
        if (oldColor != COLORREF(-1))
            dc.SetTextColor(oldColor);
        wnd.OnPaintCellText(*this, dc, column, row, columnType, rowType, rcText, areaFlags, highlight, 1);
    }
    // The old font must be back in the context before the cell's font is deleted.
    if (oldFont != NULL)
        dc.SelectObject(oldFont);
    if (destroy)
        ::DeleteObject(font);
}

void CExtGridCell::PaintIcon(const CExtGridWnd&, CDC& dc, const RECT& rc, LONG, LONG, INT, INT, DWORD, DWORD) const
{
    CExtGridProviderIcon* icon = GetIcon();
    if (icon == NULL || icon->IsEmpty() || !dc.RectVisible(&rc))
        return;
    CSize size = icon->GetSize();
    // The icon is drawn at its own size from the top left corner; the layout rectangle gives the
    // position and does not scale it.
    icon->Paint(g_PaintManagerHolder.GetPaintManager(), dc.GetSafeHdc(), rc.left, rc.top, size.cx, size.cy);
}

void CExtGridCell::PaintCheck(const CExtGridWnd& grid, CDC& dc, const RECT& rc, LONG column, LONG row, INT columnType,
                              INT rowType, DWORD, DWORD highlight) const
{
    DWORD style = GetStyle();
    DWORD kind = style & __EGCS_CHK_MASK;
    if (kind == 0 || !dc.RectVisible(&rc))
        return;
    CSize size = MeasureCheckBox(grid, dc, column, row, columnType, rowType);
    // The part can be larger than the box, for example beside a taller icon, so the box is aligned
    // again inside it by the cell's alignment bits.
    CRect box(rc.left, rc.top, rc.left + size.cx, rc.top + size.cy);
    DWORD vert = style & __EGCS_ICA_VERT_MASK, horz = style & __EGCS_ICA_HORZ_MASK;
    LONG height = rc.bottom - rc.top, width = rc.right - rc.left;
    // MulDiv rounds halves up where the horizontal division cuts them off. With three spare pixels
    // both ways, a centred box moves two down but one to the right.
    box.OffsetRect(0, vert == 0x2000 ? height - size.cy : vert == 0x1000 ? 0 : MulDiv(height - size.cy, 1, 2));
    box.OffsetRect(horz == 0x200 ? width - size.cx : horz == 0x300 ? (width - size.cx) / 2 : 0, 0);
    bool radio = kind == __EGCS_CHK_RADIO;
    const bool hot = (highlight & 3) == 3, enabled = (style & __EGCS_NO_INPUT) == 0;
    const int index = CheckStateIndex(*this, hot);
    if ((highlight & kClassicOutput) == 0)
    {
        // The theme draws the box in the looks of the program's other check boxes.
        CExtPaintManager::CheckRadioPaintRec rec(&const_cast<CExtGridWnd&>(grid), index, false, false, box, _T(""), hot,
                                                 (style & __EGCS_CHECKED) != 0, enabled, false, ZV_PM_ALIGN_VCENTER,
                                                 NULL, true);
        if (radio)
            g_PaintManagerHolder->PaintRadioButton(dc, rec);
        else
            g_PaintManagerHolder->PaintCheckButton(dc, rec);
        return;
    }
    // The classic path translates the same state index into frame control flags, so both looks
    // show the same check state.
    UINT state = CExtPaintManager::CheckRadioPaintRec::FrameControlFlagsFor(index, radio);
    state |= radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
    dc.DrawFrameControl(&box, DFC_BUTTON, state | DFCS_FLAT | DFCS_TRANSPARENT);
}

void CExtGridCell::PaintButton(const CExtGridWnd& grid, CDC& dc, INT type, const RECT& rc, LONG, LONG, INT, INT, DWORD,
                               DWORD highlight) const
{
    bool classic = (highlight & kClassicOutput) != 0;
    // Highlight bit 0x2000 removes the buttons, but just in classic output.
    if (!dc.RectVisible(&rc) || (classic && (highlight & 0x2000) != 0))
        return;
    CExtGridWnd& wnd = const_cast<CExtGridWnd&>(grid);
    const DWORD pressedBits[4] = {__EGCS_PRESSED_ELLIPSIS, __EGCS_PRESSED_DROPDOWN, __EGCS_PRESSED_UP,
                                  __EGCS_PRESSED_DOWN};
    bool enabled = (GetStyle() & __EGCS_NO_INPUT) == 0;
    // A disabled button is not drawn as pushed, even if its pressed bit is set. Just types 0 and 1
    // can be hot; the up and down buttons have no hover look.
    bool pushed = type >= 0 && type < 4 && (GetStyle() & pressedBits[type]) != 0 && enabled;
    bool hot = type >= 0 && type < 2 && (highlight & 3) == 3;
    COLORREF face = wnd.GetThemeColor(COLOR_BTNFACE), light = wnd.GetThemeColor(COLOR_BTNHIGHLIGHT),
             shadow = wnd.GetThemeColor(COLOR_BTNSHADOW), text = wnd.GetThemeColor(COLOR_BTNTEXT);
    if (!classic &&
        g_PaintManagerHolder->PaintGridCellButton(dc, rc, type, pushed, hot, false, enabled, face, light, shadow,
                                                  wnd.GetThemeColor(COLOR_WINDOW), text, highlight, &wnd))
        return;
    CRect r = rc;
    // Used for classic output or when the paint manager declines. A pushed button swaps the light
    // and shadow edges and moves its glyph one pixel down.
    dc.FillSolidRect(&r, face);
    dc.Draw3dRect(&r, pushed ? shadow : light, pushed ? light : shadow);
    r.DeflateRect(2, 2);
    if (pushed)
        r.OffsetRect(0, 1);
    // Unknown types end here with a plain frame, which also protects the index into kButtonGlyphs.
    // Highlight bit 0x10000 leaves out the ellipsis glyph.
    if (type < 0 || type > 3 || (type == 0 && (highlight & 0x10000) != 0))
        return;
    if (enabled)
    {
        const COLORREF glyphText[2] = {0, text};
        PaintTableGlyph(dc, r, kButtonGlyphs[type], glyphText);
        return;
    }
    // Disabled: embossed, the light copy one pixel down and right.
    const COLORREF glyphLight[2] = {0, light};
    // The light copy has to be painted first, as the shadow copy must lie on top of it.
    PaintTableGlyph(dc, r + CPoint(1, 1), kButtonGlyphs[type], glyphLight);
    const COLORREF glyphShadow[2] = {0, shadow};
    PaintTableGlyph(dc, r, kButtonGlyphs[type], glyphShadow);
}

void CExtGridCell::PaintSortArrow(const CExtGridWnd& grid, CDC& dc, const RECT& rc, LONG, LONG, INT columnType,
                                  INT rowType, DWORD, DWORD highlight) const
{
    DWORD style = GetStyle();
    // Inner cells get no arrow even with the sort style set; highlight bit 0x200 and extended
    // style 0x20 suppress it too.
    if (!dc.RectVisible(&rc) || (highlight & 0x200) != 0 || (columnType == 0 && rowType == 0) ||
        (style & __EGCS_SORT_ARROW) == 0 || (GetStyleEx() & 0x20) != 0)
        return;
    CExtGridWnd& wnd = const_cast<CExtGridWnd&>(grid);
    // Index 0 of a glyph's colour table is the transparent one.
    const COLORREF colors[4] = {0, wnd.GetThemeColor(COLOR_BTNSHADOW), wnd.GetThemeColor(COLOR_BTNHIGHLIGHT),
                                wnd.GetThemeColor(COLOR_3DDKSHADOW)};
    bool ascending = (style & __EGCS_SORT_DESCENDING) == 0;
    if ((highlight & kClassicOutput) == 0 && (grid.GetScrollItemStyleEx() & CExtGridBaseWnd::GRIDEX_PM_COLORS) != 0 &&
        g_PaintManagerHolder->PaintGridSortArrow(dc, rc, columnType != 0, ascending, colors,
                                                 const_cast<CExtGridCell*>(this)))
        return;
    // This bit stops just the table glyph; the paint manager has had its chance before.
    if ((highlight & 0x4000) != 0)
        return;
    // An ascending cell with a nonzero columnType takes entry [1][1], glyph 43; a descending one
    // with columnType 0 takes [0][0], glyph 42.
    PaintTableGlyph(dc, rc, kSortGlyphs[columnType != 0 ? 1 : 0][ascending ? 1 : 0], colors);
}
