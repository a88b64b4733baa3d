// The parts grids hand to the theme: buttons inside cells, sort arrows, the
// header (outer) cells, the report grid's column headers, group-by area and
// caption colour, and the default text line heights. Base, Office 2003 and
// Office 2007 bodies; an answer of false leaves the classic look to the grid.
#include "PaintManager.h"

#include "PaintBaseDraw.h"
#include "PaintGlyphs.h"
#include "PaintPartsDraw.h"
#include "PaintSubjectQueries.h"
#include "grid/ExtGridBaseWnd.h"
#include "reportgrid/ExtReportGridWnd.h"

using namespace zvpaint;

namespace
{

// Glyph table entries of the cell buttons and sort arrows.
enum
{
    // These numbers index GlyphTable directly, so an entry moved in the table has to be renumbered
    // here too.
    kGlyphDropDown = 3,
    kGlyphSpinUp = 36,
    kGlyphSpinDown = 37,
    kGlyphEllipsis = 40,
    kGlyphSortUp = 41,
    kGlyphSortDown = 42,
    kGlyphSortDownTurned = 43,
    kGlyphSortUpTurned = 44,
    kGlyphFlatDown = 56,
    kGlyphFlatUp = 57,
    kGlyphFlatUpTurned = 58,
    kGlyphFlatDownTurned = 59,
};

// Takes the glyph away from button kind 0; its face and focus rectangle are painted as before. The
// other kinds ignore the bit.
const DWORD kNoEllipsisStyle = 0x10000;

// Whether the cell button gets a face: the bitmap kinds show none while idle.
bool HasButtonFace(INT kind, bool pushed, bool hover, bool focused, bool enabled)
{
    // Kinds 4 and 5 need to be enabled and also hovered, pushed or focused. Kind 4 disabled under
    // the mouse has no face, while kind 1 in the same state has one. The answer concerns the face
    // alone: callers paint the bitmap or glyph either way.
    return !((kind == 4 || kind == 5) && !(enabled && (hover || pushed || focused)));
}

// The glyph of a cell button (bitmap kinds excluded), NULL for none.
const CExtPaintManager::GlyphRec* CellButtonGlyph(INT kind, DWORD cellStyle)
{
    switch (kind)
    {
    case 0:
        // NULL makes PaintCellButtonContent return without painting, so the button stays blank.
        return (cellStyle & kNoEllipsisStyle) != 0 ? NULL : CExtPaintManager::GlyphTable[kGlyphEllipsis];
    case 1:
        return CExtPaintManager::GlyphTable[kGlyphDropDown];
    case 2:
        return CExtPaintManager::GlyphTable[kGlyphSpinUp];
    case 3:
        return CExtPaintManager::GlyphTable[kGlyphSpinDown];
    default:
        return NULL;
    }
}

// Glyph or bitmap of a cell button in `area`; disabled glyphs are embossed.
void PaintCellButtonContent(CExtPaintManager& pm, CDC& dc, const RECT& area, INT kind, bool enabled,
                            COLORREF lightColor, COLORREF shadowColor, COLORREF textColor, DWORD cellStyle)
{
    // The bitmap kinds look the same enabled or disabled, as this branch reads neither the flag
    // nor the colours. It must come before the glyph lookup, which has no entry for them.
    if (kind == 4 || kind == 5)
    {
        CExtBitmap& bmp = kind == 4 ? pm.m_bmpGridButton4 : pm.m_bmpGridButton5;
        if (bmp.IsEmpty())
            return;
        const CSize size = bmp.GetSize();
        // A 16 pixel wide bitmap in an area from 10 to 30 starts at 10 + (20 - 16) / 2 = 12. One
        // 24 pixels wide gives 10 - 2 = 8 and overhangs both sides, since nothing here scales or
        // clips it.
        const int x = area.left + ((area.right - area.left) - size.cx) / 2;
        const int y = area.top + ((area.bottom - area.top) - size.cy) / 2;
        bmp.AlphaBlend(dc.GetSafeHdc(), x, y, size.cx, size.cy, 0, 0, size.cx, size.cy, 255);
        return;
    }
    const CExtPaintManager::GlyphRec* glyph = CellButtonGlyph(kind, cellStyle);
    if (glyph == NULL)
        return;
    if (enabled)
    {
        // Slot 0 stands for the transparent index and is just a filler; slot 1 colours the glyph.
        // With two slots, a glyph used here must hold no index above 1.
        const COLORREF colors[2] = {0, textColor};
        pm.PaintGlyphCentered(dc, area, *glyph, colors);
        return;
    }
    // The light copy goes one pixel right and down and is painted first. The shadow copy then
    // covers the overlap, leaving a light rim at the lower right; the reverse order would spoil
    // the embossed look.
    RECT light = area;
    ::OffsetRect(&light, 1, 1);
    const COLORREF lightColors[2] = {0, lightColor};
    pm.PaintGlyphCentered(dc, light, *glyph, lightColors);
    const COLORREF shadowColors[2] = {0, shadowColor};
    pm.PaintGlyphCentered(dc, area, *glyph, shadowColors);
}

// Sort arrows: the classic hollow arrows or the flat filled ones; a turned
// ascending arrow is the turned down arrow.
const CExtPaintManager::GlyphRec& SortArrow(bool flat, bool turned, bool ascending)
{
    // Example: flat, turned and ascending gives kGlyphFlatDownTurned (59), while flat, unturned
    // and ascending gives kGlyphFlatUp (57). The table entry is dereferenced unchecked, so the
    // glyphs must be built before the first arrow is painted.
    int index;
    if (flat)
        index = turned ? (ascending ? kGlyphFlatDownTurned : kGlyphFlatUpTurned)
                       : (ascending ? kGlyphFlatUp : kGlyphFlatDown);
    else
        index = turned ? (ascending ? kGlyphSortDownTurned : kGlyphSortUpTurned)
                       : (ascending ? kGlyphSortUp : kGlyphSortDown);
    return *CExtPaintManager::GlyphTable[index];
}

// Cell buttons 0-3 as visual-style parts while controls are themed; false
// when styles are off or the part cannot be drawn.
bool PaintCellButtonPart(CDC& dc, const RECT& rect, INT kind, bool pushed, bool hover, bool focused, bool enabled,
                         CObject* source)
{
    struct Part
    {
        const wchar_t* cls;
        int part;
    };
    // Indexed by button kind, so the order of the rows has to follow kinds 0 to 3.
    static const Part kParts[4] = {
        {L"BUTTON", BP_PUSHBUTTON}, {L"COMBOBOX", CP_DROPDOWNBUTTON}, {L"SPIN", SPNP_UP}, {L"SPIN", SPNP_DOWN}};
    CExtUxTheme& ux = g_PaintManagerHolder.m_themeApi;
    // The range test has to stay ahead of the kParts lookup, because kinds 4 and 5 also arrive
    // here and would read past the array.
    if (kind < 0 || kind > 3 || !ux.IsControlsThemed(true))
        return false;
    // Disabled beats pushed and pushed beats hover: an enabled button both pushed and hovered gets
    // 3. Focus matters just for an idle kind 0, which moves from 1 to 5, the default-button look.
    int state = !enabled ? 4 : pushed ? 3 : hover ? 2 : 1;
    if (kind == 0 && state == 1 && focused)
        state = 5;
    // A source without a window is accepted; the theme is then opened with a NULL window handle.
    CWnd* wnd = zvpaint::RecordWindow(source);
    if (ux.OpenThemeData(wnd != NULL ? wnd->GetSafeHwnd() : NULL, kParts[kind].cls) == NULL)
        return false;
    // The result is kept in a variable so that the theme data is closed after a failed draw as
    // well. A false answer makes PaintGridCellButton paint the classic face instead.
    const bool drawn = ux.DrawThemeBackground(dc.GetSafeHdc(), kParts[kind].part, state, &rect, &rect) == S_OK;
    ux.CloseThemeData();
    return drawn;
}

// Shared by the grid and report grid arrows below and by zvpaint::PaintFlatSortArrow. It needs one
// colour, unlike the hollow arrows, whose caller passes a whole table.
void PaintFlatArrow(CExtPaintManager& pm, CDC& dc, const RECT& rect, bool turned, bool ascending, COLORREF color)
{
    const COLORREF colors[2] = {0, color};
    pm.PaintGlyphCentered(dc, rect, SortArrow(true, turned, ascending), colors);
}
} // namespace

// Entry point for other source files, which cannot reach PaintFlatArrow in the unnamed namespace.
void zvpaint::PaintFlatSortArrow(CExtPaintManager& pm, CDC& dc, const RECT& rect, bool turned, bool ascending,
                                 COLORREF color)
{
    PaintFlatArrow(pm, dc, rect, turned, ascending, color);
}

namespace
{

// A one-pixel line, drawn when not empty and visible.
void Line(CDC& dc, const RECT& r, COLORREF color)
{
    if (IsVisibleIn(dc, r))
        FillColor(dc, r, color);
}

// The separator at a header cell's right edge, 3 pixels short at both ends.
void ShortSeparator(CDC& dc, const RECT& r, COLORREF color)
{
    // In a cell 20 pixels high the line is 14 pixels long. At a height of 6 nothing is left of it,
    // and Line drops the empty rectangle.
    Line(dc, RECT{r.right - 1, r.top + 3, r.right, r.bottom - 3}, color);
}

// Bit values, to be combined with |; kFrame is the sum of the four sides, 1 + 2 + 4 + 8.
enum Edge
{
    kLeft = 1,
    kTop = 2,
    kRight = 4,
    kBottom = 8,
    kFrame = 15
};

// The lines lie inside r, whose right and bottom are exclusive, hence the - 1 on those sides. Two
// adjoining sides share a corner pixel, which is harmless as both use the same colour.
void EdgeLines(CDC& dc, const RECT& r, int edges, COLORREF color)
{
    if (edges & kLeft)
        Line(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, color);
    if (edges & kTop)
        Line(dc, RECT{r.left, r.top, r.right, r.top + 1}, color);
    if (edges & kRight)
        Line(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, color);
    if (edges & kBottom)
        Line(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, color);
}

// The three code tests compare whole values, not bits, so a code matches at most one of them.
bool IsHeaderRowCode(INT code)
{
    return code == 0x101 || code == 0x102;
}

// PaintOuterCellLines pairs 0x104 with the left outer columns and 0x108 with the right ones.
bool IsHeaderColumnCode(INT code)
{
    return code == 0x104 || code == 0x108;
}

// Each corner code joins a row code and a column code: 0x105 is 0x101 | 0x104, and 0x10A is 0x102
// | 0x108.
bool IsCornerCode(INT code)
{
    return code == 0x105 || code == 0x106 || code == 0x109 || code == 0x10A;
}

} // namespace

// ---------------------------------------------------------------------------
// Base bodies

auto CExtPaintManager::PaintGridCellButton(CDC& dc, const RECT& rect, INT buttonKind, bool pushed, bool hover,
                                           bool focused, bool enabled, COLORREF faceColor, COLORREF lightColor,
                                           COLORREF shadowColor, COLORREF windowColor, COLORREF textColor,
                                           DWORD cellStyle, CObject* source, LPARAM param) -> bool
{
    (void)param;
    // Refused before anything is drawn, so the caller starts from an untouched rectangle.
    if (source == NULL)
        return false;
    const bool face = HasButtonFace(buttonKind, pushed, hover, focused, enabled);
    bool themed = false;
    if (face)
    {
        // Laid under the visual-style part, which may leave pixels uncovered, for example at
        // rounded corners. If the part cannot be drawn, the classic face below covers this fill.
        FillColor(dc, rect, windowColor);
        themed = PaintCellButtonPart(dc, rect, buttonKind, pushed, hover, focused, enabled, source);
    }
    if (themed)
    {
        // The style draws every glyph but the ellipsis.
        if (buttonKind == 0)
            PaintCellButtonContent(*this, dc, rect, buttonKind, enabled, lightColor, shadowColor, textColor, cellStyle);
    }
    else if (face)
    {
        // Swapping the light and shadow colours for a pushed button turns the raised edge into a
        // sunken one.
        FillColor(dc, rect, faceColor);
        if (pushed)
            Frame3d(dc, rect, shadowColor, lightColor);
        else
            Frame3d(dc, rect, lightColor, shadowColor);
    }
    // Keeps the content clear of the frame; a pushed button shifts it down by one. A 20 x 20
    // button at the origin gives 2 to 18 both ways, and 3 to 19 vertically when pushed.
    RECT area = rect;
    ::InflateRect(&area, -2, -2);
    if (pushed)
        ::OffsetRect(&area, 0, 1);
    // Bitmap kinds come through here with or without a face, because PaintCellButtonPart turns
    // them down and themed stays false.
    if (!themed)
        PaintCellButtonContent(*this, dc, area, buttonKind, enabled, lightColor, shadowColor, textColor, cellStyle);
    if (buttonKind == 0 && focused)
    {
        RECT focus = rect;
        ::InflateRect(&focus, -3, -3);
        if (pushed)
        {
            SIZE offset = {0, 0};
            GetPushedOffset(offset);
            ::OffsetRect(&focus, -offset.cx, -offset.cy);
        }
        // DrawFocusRect takes its dot pattern from the text and background colours of the DC.
        // Fixed black and white make it independent of what was painted before, and the caller's
        // colours are put back afterwards.
        const COLORREF text = dc.SetTextColor(RGB(0, 0, 0)), bk = dc.SetBkColor(RGB(255, 255, 255));
        dc.DrawFocusRect(&focus);
        dc.SetTextColor(text);
        dc.SetBkColor(bk);
    }
    return true;
}

auto CExtPaintManager::PaintGridSortArrow(CDC& dc, const RECT& rect, bool turned, bool ascending,
                                          const COLORREF* colors, CObject* cell, LPARAM param) -> bool
{
    (void)cell, (void)param;
    // The table comes from the caller and is handed on as it is, so it needs an entry for each
    // index the hollow arrows use.
    if (colors == NULL)
        return false;
    PaintGlyphCentered(dc, rect, SortArrow(false, turned, ascending), colors);
    return true;
}

auto CExtPaintManager::GetReportGridColumnTextColor(CObject* column, DWORD stateFlags) -> COLORREF
{
    // COLORREF(-1) means no answer. A NULL column ends here as well, since dynamic_cast of NULL
    // yields NULL.
    if (dynamic_cast<CExtReportGridColumn*>(column) == NULL)
        return COLORREF(-1);
    return GetColor((stateFlags & 0x80) != 0 ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
}

namespace
{
// The report grid a header source belongs to: the grid itself or a column's owner.
CExtReportGridWnd* ReportGridOf(CObject* source, bool& column)
{
    // The two results are independent: a column whose owner is no report grid sets column to true
    // and still returns NULL. Callers therefore have to test the grid separately.
    CExtReportGridColumn* pColumn = dynamic_cast<CExtReportGridColumn*>(source);
    column = pColumn != NULL;
    if (pColumn != NULL)
        return dynamic_cast<CExtReportGridWnd*>(pColumn->GetOwner());
    return dynamic_cast<CExtReportGridWnd*>(source);
}

// A column header drawn as a chip (group area, data-area flag) gets a frame, not separators.
bool PaintsAsChip(CExtReportGridWnd* grid)
{
    // Either of the two low bits is enough. Without a grid the answer is false, so such a column
    // is treated as a plain header.
    return grid != NULL && (grid->GetPaintStateBits() & 3) != 0;
}
} // namespace

// cx follows the bold flag, while cy is measured with the normal font in both cases. A font with a
// tmHeight of 13 gives 15; with bold false the two values agree.
CSize& CExtPaintManager::GetDefaultFontHeights(CSize& heights, bool bold)
{
    CWindowDC dc(NULL);
    TEXTMETRIC tm = {};
    {
        // The inner block ends this scope before the normal font is selected, so the two font
        // selections never overlap.
        zvpaint::FontScope scope(dc, (HFONT)(bold ? m_fontDefaultBold : m_fontDefault).GetSafeHandle());
        dc.GetTextMetrics(&tm);
        heights.cx = tm.tmHeight + 2;
    }
    zvpaint::FontScope scope(dc, (HFONT)m_fontDefault.GetSafeHandle());
    dc.GetTextMetrics(&tm);
    heights.cy = tm.tmHeight + 2;
    return heights;
}

// ---------------------------------------------------------------------------
// Office 2003

auto CExtPaintManagerOffice2003::PaintReportGridHeaderBackground(CDC& dc, const RECT& rect, CObject* source,
                                                                 LPARAM param) -> bool
{
    (void)param;
    bool column = false;
    CExtReportGridWnd* grid = ReportGridOf(source, column);
    CExtBitmap& bmp = CExtReportGridWnd::GetHeaderBitmap();
    // All refusals come before the first drawing call, so an answer of false leaves the header
    // unpainted for the grid.
    if (IsHighContrast() || grid == NULL || bmp.IsEmpty())
        return false;
    // The bottom margin of 4 equals the 4 pixels by which the separators below stop short of the
    // lower edge.
    const RECT margins = {0, 0, 0, 4};
    bmp.DrawSkinPartsRect(dc.GetSafeHdc(), rect, margins, 2, true, false, SRCCOPY);
    if (column && !PaintsAsChip(grid))
    {
        // A white line at the left and a grey one at the right: where two headers touch, the grey
        // end of one and the white start of the next read as a groove.
        FillColor(dc, RECT{rect.left, rect.top + 2, rect.left + 1, rect.bottom - 4},
                  dc.GetNearestColor(RGB(255, 255, 255)));
        FillColor(dc, RECT{rect.right - 1, rect.top + 2, rect.right, rect.bottom - 4},
                  dc.GetNearestColor(RGB(172, 168, 153)));
    }
    return true;
}

// ---------------------------------------------------------------------------
// Office 2007

void CExtPaintManagerOffice2007_Impl::InitGridColors(bool lunaBlue)
{
    // Both tables are read through the kGrid... indices, so their order has to match that
    // enumeration. An entry missing at the end would compile and silently become 0, which is
    // black.
    static const COLORREF kLunaBlue[kGridColorCount] = {
        RGB(197, 222, 255), RGB(252, 253, 255), RGB(154, 198, 255), RGB(154, 198, 255), RGB(154, 198, 255),
        RGB(197, 222, 255), RGB(252, 253, 255), RGB(101, 147, 207), RGB(154, 198, 255), RGB(154, 198, 255),
        RGB(0, 0, 0),       RGB(213, 228, 242), RGB(21, 74, 147),
    };
    static const COLORREF kOthers[kGridColorCount] = {
        RGB(212, 215, 220), RGB(253, 253, 253), RGB(145, 153, 164), RGB(145, 153, 164), RGB(145, 153, 164),
        RGB(212, 215, 220), RGB(253, 253, 253), RGB(76, 83, 92),    RGB(145, 153, 164), RGB(145, 153, 164),
        RGB(0, 0, 0),       RGB(235, 235, 235), RGB(70, 70, 70),
    };
    // The Office 2007 painting below reads m_clrGridHeader without a check, so this has to run
    // before the first grid is painted.
    const COLORREF* set = lunaBlue ? kLunaBlue : kOthers;
    for (int i = 0; i < kGridColorCount; ++i)
        m_clrGridHeader[i] = set[i];
}

auto CExtPaintManagerOffice2007_Impl::PaintGridCellButton(CDC& dc, const RECT& rect, INT buttonKind, bool pushed,
                                                          bool hover, bool focused, bool enabled, COLORREF faceColor,
                                                          COLORREF lightColor, COLORREF shadowColor,
                                                          COLORREF windowColor, COLORREF textColor, DWORD cellStyle,
                                                          CObject* source, LPARAM param) -> bool
{
    // High contrast goes back to the inherited body, which works with the colours passed in
    // instead of the Office 2007 look.
    if (IsHighContrast())
        return CExtPaintManagerOffice2003::PaintGridCellButton(dc, rect, buttonKind, pushed, hover, focused, enabled,
                                                               faceColor, lightColor, shadowColor, windowColor,
                                                               textColor, cellStyle, source, param);
    if (HasButtonFace(buttonKind, pushed, hover, focused, enabled))
    {
        // The face is an ordinary push button of this theme, painted before the glyph so that the
        // glyph ends up on top. Focus is passed on for kind 0 alone, the same kind that gets a
        // focus rectangle in the base body.
        PushButtonPaintRec rec;
        rec.source = source;
        rec.hover = hover;
        rec.pushed = pushed;
        rec.enabled = enabled;
        rec.focused = buttonKind == 0 && focused;
        rec.transparent = true;
        rec.bounds = rect;
        PaintPushButton(dc, rec);
    }
    // Unlike in the base body, a pushed button does not move its content here.
    RECT area = rect;
    ::InflateRect(&area, -2, -2);
    PaintCellButtonContent(*this, dc, area, buttonKind, enabled, lightColor, shadowColor, textColor, cellStyle);
    return true;
}

auto CExtPaintManagerOffice2007_Impl::PaintGridSortArrow(CDC& dc, const RECT& rect, bool turned, bool ascending,
                                                         const COLORREF* colors, CObject* cell, LPARAM param) -> bool
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2003::PaintGridSortArrow(dc, rect, turned, ascending, colors, cell, param);
    // The caller's colour table is not used on this path, so a NULL table is no reason to refuse.
    PaintFlatArrow(*this, dc, rect, turned, ascending, m_clrGridHeader[kGridSortArrow]);
    return true;
}

auto CExtPaintManagerOffice2007_Impl::PaintGridOuterCellBackground(CDC& dc, const RECT& rect, LONG columnIndex,
                                                                   LONG rowIndex, INT cellX, INT cellY,
                                                                   INT outerAreaCode, DWORD stateFlags, CObject* grid,
                                                                   LPARAM param) -> bool
{
    (void)param;
    CExtGridBaseWnd* gridWnd = DYNAMIC_DOWNCAST(CExtGridBaseWnd, grid);
    if (IsHighContrast() || gridWnd == NULL)
        return false;
    // COLORREF(-1) marks that there is no custom colour. The grid is asked only for cells with two
    // non-negative indices; the rest keep the theme background.
    COLORREF custom = COLORREF(-1);
    if (columnIndex >= 0 && rowIndex >= 0)
        custom = gridWnd->GetCellBackgroundColor(dc, columnIndex, rowIndex, columnIndex, rowIndex, cellX, cellY,
                                                 (DWORD)outerAreaCode, stateFlags);
    const bool hasCustom = custom != COLORREF(-1);
    if (hasCustom && (stateFlags & 0x180) == 0)
        FillColor(dc, rect, custom);
    else
    {
        PaintGradientRect(dc, rect, m_clrGridHeader[kGridHeaderFirst], m_clrGridHeader[kGridHeaderSecond], true);
        if (hasCustom)
            FillColor(dc, rect, custom);
        else if ((stateFlags & 0x180) != 0)
        {
            // Each bit spares one pixel line of the gradient: with both 0x80 and 0x100 set, a 50 x
            // 20 cell is filled 49 x 19, leaving the last column and the last row showing.
            RECT r = rect;
            if (stateFlags & 0x80)
                --r.right;
            if (stateFlags & 0x100)
                --r.bottom;
            FillColor(dc, r, gridWnd->GetThemeColor(COLOR_3DDKSHADOW));
        }
        else
        {
            // The highest group wins: flags 0x14 hold bits from 0x30 and 0x0C and give -3, while
            // 0x05 gives -2. With no bit set, or when the grid returns no brush, the gradient
            // stays visible. The brush is not deleted here.
            const int brush = (stateFlags & 0x30) ? -3 : (stateFlags & 0x0C) ? -2 : (stateFlags & 0x03) ? -1 : 0;
            HBRUSH h = brush != 0 ? gridWnd->GetThemeBrush(brush) : NULL;
            if (h != NULL)
                ::FillRect(dc.GetSafeHdc(), &rect, h);
        }
    }
    // Comes last, because the fills above would cover the lines.
    PaintOuterCellLines(dc, rect, columnIndex, rowIndex, outerAreaCode, stateFlags, grid);
    return true;
}

void CExtPaintManagerOffice2007_Impl::PaintOuterCellLines(CDC& dc, const RECT& rect, LONG columnIndex, LONG rowIndex,
                                                          INT code, DWORD stateFlags, CObject* grid)
{
    const COLORREF line = m_clrGridHeader[kGridHeaderLine];
    // This flag overrides the position rules below: the cell gets a full frame whatever its
    // indices and code.
    if (stateFlags & 0x200)
        return EdgeLines(dc, rect, kFrame, line);
    // Lines exist for cells with both indices non-negative and for areas with both negative. If
    // just one is negative, neither branch applies and nothing is drawn.
    if (columnIndex >= 0 && rowIndex >= 0)
    {
        if (IsHeaderRowCode(code))
        {
            ShortSeparator(dc, rect, m_clrGridHeader[kGridShortSeparator]);
            // Each row draws its own bottom line and just row 0 adds a top one, so adjoining rows
            // share a single line instead of showing two.
            EdgeLines(dc, rect, kBottom | (rowIndex == 0 ? kTop : 0), line);
        }
        else if (IsHeaderColumnCode(code))
        {
            const CExtGridBaseWnd* gridWnd = DYNAMIC_DOWNCAST(CExtGridBaseWnd, grid);
            // Used to find the last outer column on the cell's side. Without a grid the count is
            // 0, and as columnIndex is not negative here, no column then counts as last.
            const LONG count = gridWnd == NULL ? 0
                               : code == 0x104 ? gridWnd->GetOuterColumnCountLeft()
                                               : gridWnd->GetOuterColumnCountRight();
            // With three columns, index 0 gets left, bottom and the short separator, index 1
            // bottom and separator, and index 2 bottom and a full right line.
            int edges = kBottom | (columnIndex == 0 ? kLeft : 0);
            if (columnIndex == count - 1)
                edges |= kRight;
            else
                ShortSeparator(dc, rect, m_clrGridHeader[kGridShortSeparator]);
            EdgeLines(dc, rect, edges, line);
        }
        else if (IsCornerCode(code))
            EdgeLines(dc, rect, kFrame, line);
    }
    else if (columnIndex < 0 && rowIndex < 0)
    {
        if (IsHeaderRowCode(code))
            EdgeLines(dc, rect, kTop | kBottom, line);
        else if (IsHeaderColumnCode(code))
            EdgeLines(dc, rect, kLeft | kRight | kBottom, line);
        else if (IsCornerCode(code))
            EdgeLines(dc, rect, kFrame, line);
    }
}

auto CExtPaintManagerOffice2007_Impl::PaintReportGridHeaderBackground(CDC& dc, const RECT& rect, CObject* source,
                                                                      LPARAM param) -> bool
{
    (void)param;
    if (IsHighContrast())
        return false;
    // The outermost pixel is left out of the gradient; the frame or the separator is drawn there.
    RECT inner = rect;
    ::InflateRect(&inner, -1, -1);
    PaintGradientRect(dc, inner, m_clrGridHeader[kGridReportFirst], m_clrGridHeader[kGridReportSecond], true);
    bool column = false;
    CExtReportGridWnd* grid = ReportGridOf(source, column);
    // A source that is not a column, such as the grid itself, gets the frame too. ReportGridOf
    // must run first, since it sets column.
    if (!column || PaintsAsChip(grid))
        FrameColor(dc, rect, m_clrGridHeader[kGridReportFrame]);
    else
        ShortSeparator(dc, rect, m_clrGridHeader[kGridReportSeparator]);
    return true;
}

auto CExtPaintManagerOffice2007_Impl::PaintReportGridSortArrow(CDC& dc, const RECT& rect, bool ascending,
                                                               CObject* column, LPARAM param) -> bool
{
    (void)column, (void)param;
    if (IsHighContrast())
        return false;
    // Report headers use the unturned arrows, in a colour entry separate from the one for plain
    // grids.
    PaintFlatArrow(*this, dc, rect, false, ascending, m_clrGridHeader[kGridReportSortArrow]);
    return true;
}

auto CExtPaintManagerOffice2007_Impl::PaintReportGridGroupAreaBackground(CDC& dc, const RECT& rect,
                                                                         const wchar_t* hintText, CObject* groupAreaWnd,
                                                                         LPARAM param) -> bool
{
    (void)groupAreaWnd, (void)param;
    if (IsHighContrast())
        return false;
    FillColor(dc, rect, m_clrGridHeader[kGridGroupArea]);
    // A NULL or empty hint still counts as painted: the area is filled and the answer is true.
    if (hintText != NULL && hintText[0] != 0)
    {
        // Without a vertical alignment flag the text hangs from the top, 5 pixels in from the left
        // and the top. DT_NOCLIP lets a long hint run past this rectangle.
        RECT t = {rect.left + 5, rect.top + 5, rect.right, rect.bottom - 5};
        // Transparent mode keeps the area colour visible behind the letters. Mode and colour are
        // both restored, as the DC belongs to the caller.
        const int mode = dc.SetBkMode(TRANSPARENT);
        const COLORREF old = dc.SetTextColor(m_clrGridHeader[kGridGroupAreaText]);
        ::DrawTextW(dc.GetSafeHdc(), hintText, -1, &t, DT_SINGLELINE | DT_NOCLIP);
        dc.SetTextColor(old);
        dc.SetBkMode(mode);
    }
    return true;
}

auto CExtPaintManagerOffice2007_Impl::GetReportGridColumnTextColor(CObject* column, DWORD stateFlags) -> COLORREF
{
    if (IsHighContrast())
        return CExtPaintManagerOffice2003::GetReportGridColumnTextColor(column, stateFlags);
    if (dynamic_cast<CExtReportGridColumn*>(column) == NULL)
        return COLORREF(-1);
    // Bit 0x80 picks the same highlight colour as the base body; the theme's own colour replaces
    // just the normal one.
    return (stateFlags & 0x80) != 0 ? GetColor(COLOR_HIGHLIGHTTEXT) : m_clrGridHeader[kGridReportColumnText];
}
