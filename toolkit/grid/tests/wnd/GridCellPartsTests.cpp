// A data-bound grid's cells: the grid's appearance hooks, measuring, the
// part rectangles a grid reports, parts found where they are painted, glyphs
// from the paint manager, tips and the content-expand popup, and the scroll
// state the provider is told about.
#include <gtest/gtest.h>

#include <vector>

#include "ExtGridCellText.h"
#include "ExtGridDataProviderMemory.h"
#include "ExtGridWnd.h"
#include "ExtMDP.h"
#include "GridWndTestUtil.h"
#include "menus/PopupTipWnd.h"
#include "paint/PaintGlyphs.h"
#include "paint/tests/PaintTestHarness.h"

namespace
{
typedef CExtGridHitTestInfo H;

// The paint hooks answer from public fields, so a test sets a field, paints and looks at the
// pixels. With the colours left at -1 the theme's own colours appear, which the selection test
// relies on.
class CHookGrid : public CExtGridWnd
{
public:
    COLORREF m_textColor = COLORREF(-1), m_bkColor = COLORREF(-1);
    // Columns count from 0 here, so the default -1 matches none of the columns the tests paint.
    LONG m_ownForegroundColumn = -1; // this column's cells are painted by the grid
    LONG m_ownBackgroundColumn = -1; // this column's backgrounds are claimed, left unpainted
    // A set of bits, one for each text phase that was reported, so repeated calls for several
    // cells do not change the result.
    int m_textPhases = 0;
    HFONT m_font = NULL;

    // The window goes while this class is still whole. Left to the CWnd destructor, it would be
    // destroyed after the overrides here had ceased to exist, and messages sent during destruction
    // would no longer reach them.
    ~CHookGrid() override
    {
        if (GetSafeHwnd() != NULL)
            DestroyWindow();
    }
    COLORREF OnGetTextColor(const CExtGridCell&, CDC*, LONG, LONG, INT, INT, DWORD, DWORD) override
    {
        return m_textColor;
    }
    COLORREF OnGetBkColor(const CExtGridCell&, LONG, LONG, INT, INT, DWORD, DWORD) override { return m_bkColor; }
    bool OnPaintCellForeground(const CExtGridCell&, CDC&, LONG, LONG, LONG column, LONG, INT, INT, const RECT&,
                               const RECT&, const RECT&, DWORD, DWORD) override
    {
        // True means the grid has painted the cell's foreground itself. Nothing is drawn here, so
        // a claimed cell shows its background without text.
        return column == m_ownForegroundColumn;
    }
    bool OnPaintCellBackground(const CExtGridCell&, CDC&, LONG, LONG, LONG column, LONG, INT, INT, const RECT&,
                               const RECT&, const RECT&, DWORD, DWORD) override
    {
        return column == m_ownBackgroundColumn;
    }
    bool OnPaintCellText(const CExtGridCell&, CDC&, LONG, LONG, INT, INT, const RECT&, DWORD, DWORD, INT phase) override
    {
        // Returning false leaves the drawing to the cell, so recording the phase does not alter
        // what is painted.
        m_textPhases |= 1 << phase;
        return false;
    }
    HFONT OnGetPaintFont(const CExtGridCell&, LONG, LONG, INT, INT, bool& destroy) override
    {
        // Clearing the flag tells the caller not to delete the font: this object only lends it
        // out.
        destroy = false;
        return m_font;
    }
};

// Tests build cells with Cell, find them with CellRect, and paint the whole grid into a bitmap to
// count pixels. In the calls, column and row types of 0 mean the data area, and a type of -1 means
// the left or top header band.
class CellParts : public ThemedGridTest<CHookGrid>
{
protected:
    CExtGridCell* Cell(LONG column, LONG row, LPCTSTR text, DWORD style = 0)
    {
        // Asking with a runtime class creates the cell when none is there. Positions a test does
        // not ask for stay without a cell, and the part rectangle test uses that.
        CExtGridCell* cell = grid.GetCell(column, row, 0, 0, RUNTIME_CLASS(CExtGridCellString));
        cell->SetText(text);
        cell->ModifyStyle(style);
        return cell;
    }
    void Paint(PaintDib& dib)
    {
        // The background has to come first, since the foreground pass draws over it.
        grid.PaintBackground(dib.dc(), false);
        grid.PaintForeground(dib.dc(), false);
    }
    CRect CellRect(LONG column, LONG row)
    {
        CRect rc;
        // EXPECT is used because ASSERT needs a function that returns void. A failed lookup is
        // recorded and the test runs on with whatever rectangle came back.
        EXPECT_TRUE(grid.CalcCellRect(column, row, 0, 0, NULL, &rc));
        return rc;
    }
    // Expected colours are read from the installed paint manager, so the tests hold whatever the
    // system colours are.
    static COLORREF Theme(int index) { return g_PaintManagerHolder.GetPaintManager()->GetColor(index); }
};

// Right and bottom are exclusive, as in Win32 rectangles, so a cell of one colour gives exactly
// Width times Height. Each match adds 1, because the comparison converts to 0 or 1.
int PixelsOf(PaintDib& dib, const RECT& r, COLORREF color)
{
    int n = 0;
    for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x)
            n += dib.Px(x, y) == color;
    return n;
}

// Columns 0 and 1 are painted by their cells in the hook's colours. Column 2 has its foreground
// claimed, so blue must be found there and red must not.
TEST_F(CellParts, TheGridsHooksDecideColoursAndWhoPaints)
{
    for (LONG c = 0; c < 3; ++c)
        Cell(c, 1, _T("WWWW"));
    const COLORREF red = RGB(200, 0, 0), blue = RGB(0, 0, 190);
    grid.m_textColor = red;
    grid.m_bkColor = blue;
    grid.m_ownForegroundColumn = 2;
    PaintDib dib(400, 200);
    Paint(dib);
    EXPECT_GT(PixelsOf(dib, CellRect(0, 1), red), 0);
    EXPECT_GT(PixelsOf(dib, CellRect(0, 1), blue), 0);
    // the grid claimed column 2's foreground: its background is there, no text
    EXPECT_EQ(0, PixelsOf(dib, CellRect(2, 1), red));
    EXPECT_GT(PixelsOf(dib, CellRect(2, 1), blue), 0);
    // Phases 0 and 1 were both reported: 1 << 0 is 1, 1 << 1 is 2, and together they make 3.
    EXPECT_EQ(3, grid.m_textPhases);
}

TEST_F(CellParts, TheGridPaintsSelectionAndLinesOnlyUnderCellsThatPaintNoBackground)
{
    // The cells have no text, because a single text pixel would spoil the full-area comparisons
    // below.
    for (LONG c = 0; c < 3; ++c)
        Cell(c, 1, _T(""));
    grid.ModifyScrollItemStyle(CExtGridBaseWnd::GRID_SHOW_SELECTION_ALWAYS, 0, false);
    // This rectangle counts cells, not pixels, and both ends are included: columns 0 to 2 of row
    // 1.
    grid.SelectRange(CRect(0, 1, 2, 1), true, false, false);
    grid.m_ownBackgroundColumn = 2;
    PaintDib dib(400, 200);
    Paint(dib);
    const COLORREF selected = Theme(COLOR_BTNFACE);
    const CRect declined = CellRect(0, 1), claimed = CellRect(2, 1);
    // The count must equal the cell's whole area, so a line or any other colour inside the
    // rectangle would fail the test as well.
    EXPECT_EQ(declined.Width() * declined.Height(), PixelsOf(dib, declined, selected));
    EXPECT_EQ(0, PixelsOf(dib, claimed, selected));
    EXPECT_EQ(claimed.Width() * claimed.Height(), PixelsOf(dib, claimed, Theme(COLOR_WINDOW)))
        << "the claimed cell keeps the window's background";
}

TEST_F(CellParts, MeasureAddsEveryPartToTheText)
{
    CClientDC dc(&grid);
    // Text is measured in the grid's font. Without selecting it the metrics would describe the
    // DC's default font and the expected sizes would be wrong. The old font goes back in before
    // the DC is released.
    HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), grid.GetGridFont());
    TEXTMETRIC tm = {};
    dc.GetTextMetrics(&tm);
    CSize km = dc.GetTextExtent(_T("Km"));
    ::SelectObject(dc.GetSafeHdc(), old);
    // Each button is expected to be as wide as a vertical scroll bar.
    const LONG bar = ::GetSystemMetrics(SM_CXVSCROLL);
    // Worked example: with "Km" 16 wide, a text height of 13 and a scroll bar width of 17, plain
    // text measures 24 by 17, the sort arrow makes it 38 by 17, and two buttons make it 58 by 17.
    // Empty text has no padding of its own, so only the margins, 4, remain.
    struct Case
    {
        const char* name;
        LPCTSTR text;
        DWORD style;
        CSize expected;
    } cases[] = {
        // text + 4, margins 2 + 2; the sample's height + 4
        {"empty", _T(""), 0, CSize(4, tm.tmHeight + 4)},
        {"text", _T("Km"), 0, CSize(km.cx + 8, tm.tmHeight + 4)},
        {"sort arrow", _T("Km"), __EGCS_SORT_ARROW, CSize(km.cx + 8 + 14, std::max(14L, tm.tmHeight + 4))},
        {"focus arrow", _T("Km"), __EGCS_HDR_FOCUS_ARROW_DISPLAY, CSize(km.cx + 8 + 12, tm.tmHeight + 4)},
        {"two buttons", _T("Km"), __EGCS_BUTTON_ELLIPSIS | __EGCS_BUTTON_DROPDOWN,
         CSize(km.cx + 8 + 2 * bar, std::max(bar, tm.tmHeight + 4))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CExtGridCellString cell;
        cell.SetText(c.text);
        cell.ModifyStyle(c.style);
        EXPECT_EQ(c.expected, cell.Measure(grid, dc, 0, 0, 0, 0, 0, 0, 0x200, 0));
    }
    // Buttons shown only on focus or hover take no room in a measure.
    grid.ModifyGridStyle(0x100, 0x80, false);
    // The ellipsis style is set, yet the expected width is that of the text alone, with no scroll
    // bar width added.
    CExtGridCellString cell;
    cell.SetText(_T("Km"));
    cell.ModifyStyle(__EGCS_BUTTON_ELLIPSIS);
    EXPECT_EQ(km.cx + 8, cell.Measure(grid, dc, 0, 0, 0, 0, 0, 0, 0x200, 0).cx);
}

TEST_F(CellParts, CellRectsReportThePartsOfTheCellsLayout)
{
    // The check box is expected left of the text and the ellipsis button at the right edge. The
    // other six parts are not in the style, so their rectangles must come back empty.
    Cell(1, 1, _T("trip"), __EGCS_BUTTON_ELLIPSIS | __EGCS_CHK_CHECK);
    CRect cell, extra, text, rest, icon, check, ellipsis, dropDown, up, down, focus, sort;
    ASSERT_TRUE(grid.CalcCellRects(1, 1, 0, 0, &cell, &extra, &text, &rest, &icon, &check, &ellipsis, &dropDown, &up,
                                   &down, &focus, &sort));
    EXPECT_EQ(CellRect(1, 1), cell);
    const LONG bar = ::GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_EQ(cell.right, ellipsis.right);
    EXPECT_EQ(bar, ellipsis.Width());
    EXPECT_FALSE(check.IsRectEmpty());
    EXPECT_LT(check.right, text.left);
    // The text may touch the button, but it must not run under it.
    EXPECT_LE(text.right, ellipsis.left);
    for (const CRect* empty : {&icon, &dropDown, &up, &down, &focus, &sort})
        EXPECT_TRUE(empty->IsRectEmpty());
    // No cell there: the rectangles, but no parts; stale parts are cleared.
    text = CRect(1, 2, 3, 4);
    // NULL skips a rectangle the caller does not want, and the trailing ones may be left out. The
    // text rectangle was filled beforehand, so finding it empty shows that the call cleared it.
    ASSERT_TRUE(grid.CalcCellRects(2, 2, 0, 0, &cell, NULL, &text));
    EXPECT_EQ(CellRect(2, 2), cell);
    EXPECT_TRUE(text.IsRectEmpty());
    // Column 7 is refused. The cell rectangle still holds the previous result, so it too must have
    // been cleared by the failing call.
    EXPECT_FALSE(grid.CalcCellRects(7, 0, 0, 0, &cell));
    EXPECT_TRUE(cell.IsRectEmpty());
}

// A button shown on the hovered cell must be found where it is painted.
TEST_F(CellParts, HitTestingSeesButtonsThatHoverShows)
{
    Cell(1, 1, _T("trip"), __EGCS_BUTTON_ELLIPSIS);
    grid.ModifyGridStyle(0x800, 0x80, false);
    grid.ModifyScrollItemStyleEx(0x1 | 0x40, 0, false);
    CRect rc = CellRect(1, 1);
    // Three pixels in from the right edge lies on the ellipsis button, which ends at the cell's
    // right edge.
    CPoint onButton(rc.right - 3, rc.top + 5);
    CExtGridHitTestInfo before(onButton);
    grid.HitTest(before, false, false);
    EXPECT_EQ(0u, before.m_dwAreaFlags & H::PART_BUTTON);
    // Setting the hover record by hand stands in for a mouse move. The same point is then tested
    // again, so only the hover state can make the button appear.
    grid.m_htHover = before;
    CExtGridHitTestInfo hovered(onButton);
    grid.HitTest(hovered, false, false);
    EXPECT_NE(0u, hovered.m_dwAreaFlags & H::PART_BUTTON);
    EXPECT_EQ(0, hovered.m_nButtonType);
}

TEST_F(CellParts, APressedHeaderLightsItsColumnAsTheExtendedStyleAsks)
{
    CRect header;
    // Row 0 with row type -1 is the first row of the top header band.
    ASSERT_TRUE(grid.CalcCellRect(1, 0, 0, -1, NULL, &header));
    // The outer drag record is filled by a hit test on the header, which puts the grid in the
    // state of a header held down without any mouse input.
    grid.m_htOuterDrag = CExtGridHitTestInfo(header.CenterPoint());
    grid.HitTest(grid.m_htOuterDrag, false, false);
    const COLORREF pressed = Theme(COLOR_3DDKSHADOW);
    CRect data = CellRect(1, 1), other = CellRect(2, 1);
    struct Case
    {
        DWORD ex;
        bool dataPressed;
    } cases[] = {{0, false}, {0x1, true}};
    for (const Case& c : cases)
    {
        // The low four extended bits are cleared before the case's own bit is set, so nothing
        // carries over from the previous case.
        grid.ModifyGridStyleEx(c.ex, 0xF, false);
        PaintDib dib(400, 200);
        Paint(dib);
        // The samples lie three pixels in from the corner, clear of the cell's edges. The header
        // is lit in both cases, the data cell below it only with bit 0x1, and the neighbouring
        // column in neither.
        EXPECT_EQ(pressed, dib.Px(header.left + 3, header.top + 3)) << c.ex;
        EXPECT_EQ(c.dataPressed, dib.Px(data.left + 3, data.top + 3) == pressed) << c.ex;
        EXPECT_NE(pressed, dib.Px(other.left + 3, other.top + 3)) << c.ex;
    }
    // The record is cleared so that the grid does not still count a header as pressed while the
    // fixture is taken down.
    grid.m_htOuterDrag.Reset();
}

TEST_F(CellParts, AClickOnTheCheckBoxPartTogglesTheCheck)
{
    CExtGridCell* cell = Cell(1, 1, _T("paid"), __EGCS_CHK_CHECK);
    CRect rc = CellRect(1, 1);
    // Eight pixels in from the left falls inside the check box. In a cell starting at 0 the box
    // covers x from 2 up to 15, as the theme test further down shows.
    CExtGridHitTestInfo hit(CPoint(rc.left + 8, rc.CenterPoint().y));
    grid.HitTest(hit, false, false);
    ASSERT_NE(0u, hit.m_dwAreaFlags & H::PART_CHECK);
    EXPECT_TRUE(grid.OnCellMouseClick(1, 1, 0, hit.m_ptClient.x, hit.m_ptClient.y));
    EXPECT_NE(0u, cell->GetStyle() & __EGCS_CHECKED);
}

TEST_F(CellParts, ArrowsAndButtonsAreTheThemesGlyphs)
{
    struct Case
    {
        const char* name;
        INT columnType, rowType;
        DWORD style;
        int glyph;
        COLORREF color;
    } cases[] = {
        {"focus arrow of a left header", -1, 0, __EGCS_HDR_FOCUS_ARROW_DISPLAY, 5, RGB(0, 0, 0)},
        {"focus arrow of a top header", 0, -1, __EGCS_HDR_FOCUS_ARROW_DISPLAY, 3, RGB(0, 0, 0)},
        {"classic ascending sort arrow", 0, -1, __EGCS_SORT_ARROW, 41, Theme(COLOR_BTNSHADOW)},
        {"classic descending sort arrow", 0, -1, __EGCS_SORT_ARROW | __EGCS_SORT_DESCENDING, 42,
         Theme(COLOR_BTNSHADOW)},
    };
    // With cell (0, 0) focused, the header of column 0 and the header of row 0 are the ones that
    // show a focus arrow.
    grid.SetFocusedCell(CPoint(0, 0));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CExtGridCellString cell;
        cell.ModifyStyle(c.style);
        PaintDib dib(60, 20);
        dib.dc().SetTextColor(RGB(0, 0, 0));
        CRect rc(0, 0, 60, 20);
        // A negative column type means a header of the left band; the other cases are top headers.
        DWORD area = H::AREA_OUTER | (c.columnType < 0 ? H::AREA_LEFT : H::AREA_TOP);
        cell.Paint(grid, dib.dc(), 0, 0, 0, 0, c.columnType, c.rowType, rc, rc, rc, area, 0);
        const CExtPaintManager::GlyphRec& glyph = *CExtPaintManager::GlyphTable[c.glyph];
        // The expected count comes from the glyph itself: its pixels with index 1. Equality also
        // demands that nothing else in the 60 by 20 area has that colour.
        int inked = 0;
        for (int y = 0; y < glyph.glyphHeight; ++y)
            for (int x = 0; x < glyph.glyphWidth; ++x)
                inked += glyph.GetPixelIndex(x, y) == 1;
        EXPECT_EQ(inked, PixelsOf(dib, rc, c.color));
    }
}

TEST_F(CellParts, TipsAndTheExpandPopupComeFromTheHoveredCell)
{
    Cell(0, 1, _T("A long trip along the coast road"));
    Cell(1, 1, _T("ok"));
    Cell(2, 1, _T(""));
    // The long text does not fit its column, so it gets a tip and a popup. The short text fits and
    // gets only a tip. The empty cell gets neither.
    struct Case
    {
        LONG column;
        bool tip, expand;
    } cases[] = {{0, true, true}, {1, true, false}, {2, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.column);
        CRect rc = CellRect(c.column, 1);
        CExtGridHitTestInfo hit(CPoint(rc.left + 10, rc.CenterPoint().y));
        grid.HitTest(hit, false, false);
        CExtPopupMenuTipWnd* tip = grid.GetTipWnd();
        ASSERT_NE(nullptr, tip); // the grid's default tips use the shared tip window
        // A marker text shows whether the tip window was written to: when the tip is declined, it
        // must still read "stale".
        tip->SetText(_T("stale"));
        EXPECT_EQ(c.tip, grid.ShowCellTooltip(hit));
        CString text;
        grid.GetCell(c.column, 1)->GetText(text);
        EXPECT_EQ(c.tip ? text : CString(_T("stale")), tip->GetText());
        tip->Hide();
        grid.m_htContentExpand = hit;
        EXPECT_EQ(c.expand, grid.ExpandCellContent(hit, 0));
        // The popup window must exist exactly when the call reported success.
        EXPECT_EQ(c.expand, grid.m_wndContentExpand.GetSafeHwnd() != NULL);
        // The popup has a shadow: a layered window of its own, or room at its
        // right and bottom where it paints one.
        CExtContentExpandWnd& expand = grid.m_wndContentExpand;
        if (c.expand && expand.m_ctrlShadow.IsAvailable())
        {
            EXPECT_NE((HWND)NULL, expand.m_ctrlShadow.GetSafeHwnd());
        }
        // This also runs when no popup was opened, and no shadow window may be left in either
        // case.
        grid.HideContentExpand();
        EXPECT_EQ((HWND)NULL, expand.m_ctrlShadow.GetSafeHwnd());
    }
}

TEST_F(CellParts, ScrollingClosesTheExpandPopupWhileAStillGridKeepsIt)
{
    Cell(0, 1, _T("A long trip along the coast road"));
    CRect rc = CellRect(0, 1);
    CExtGridHitTestInfo hit(CPoint(rc.left + 10, rc.CenterPoint().y));
    grid.HitTest(hit, false, false);
    grid.m_htContentExpand = hit;
    ASSERT_TRUE(grid.ExpandCellContent(hit, 0));
    grid.ScrollBy(0, 0);
    EXPECT_NE((HWND)NULL, grid.m_wndContentExpand.GetSafeHwnd()) << "no delta, nothing moved under the popup";
    // Scrolling by one row moves the cell from under the popup, so the popup closes and the record
    // of the expanded cell is cleared with it.
    grid.ScrollBy(0, 1);
    EXPECT_EQ((HWND)NULL, grid.m_wndContentExpand.GetSafeHwnd());
    EXPECT_TRUE(grid.m_htContentExpand.IsNoCellHit());
}

// Records the boxes the theme is asked to draw.
class CCheckRecorder : public CExtPaintManager
{
public:
    std::vector<int> m_states;
    CRect m_box;
    void PaintCheckBoxGlyph(CDC&, CheckRadioPaintRec& rec) override
    {
        m_states.push_back(rec.state);
        m_box = rec.boxRect;
    }
    // Radio buttons are recorded with 100 added, so both kinds share one list: 107 is a radio
    // button in state 7.
    void PaintRadioButtonGlyph(CDC&, CheckRadioPaintRec& rec) override { m_states.push_back(100 + rec.state); }
};

TEST_F(CellParts, TheThemeDrawsCheckBoxesInTheirHotAndDisabledStates)
{
    // The pointer is kept only to read the recording. The object is handed to the holder and not
    // deleted here.
    CCheckRecorder* recorder = new CCheckRecorder;
    g_PaintManagerHolder.InstallPaintManager(recorder);
    // A checked box goes from state 1 to 7 when hot and to 10 when it takes no input, even under
    // the full highlight of 3. Highlight 1 is the column alone, which leaves an unchecked box in
    // state 0.
    struct Case
    {
        DWORD style, highlight;
        std::vector<int> states;
    } cases[] = {
        {__EGCS_CHK_CHECK | __EGCS_CHECKED, 0, {1}},
        {__EGCS_CHK_CHECK | __EGCS_CHECKED, 3, {7}},
        {__EGCS_CHK_CHECK, 1, {0}}, // hovered column only: not hot
        {__EGCS_CHK_INDETERMINATE, 3, {8}},
        {__EGCS_CHK_CHECK | __EGCS_CHECKED | __EGCS_NO_INPUT, 3, {10}},
        {__EGCS_CHK_RADIO | __EGCS_CHECKED, 3, {107}},
        {__EGCS_CHK_CHECK | __EGCS_CHECKED, 0x400 | 3, {}}, // classic output draws its own
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.style << " " << c.highlight);
        CExtGridCellString cell;
        cell.ModifyStyle(c.style);
        // The recorder is shared by all cases, so its list is emptied before each paint.
        recorder->m_states.clear();
        PaintDib dib(60, 20);
        CRect rc(0, 0, 60, 20);
        cell.Paint(grid, dib.dc(), 0, 0, 0, 0, 0, 0, rc, rc, rc, CExtGridBaseWnd::GRID_AREA_DATA, c.highlight);
        EXPECT_EQ(c.states, recorder->m_states);
        if (!c.states.empty() && c.states[0] < 100)
        {
            // The box is 13 by 13, starts 2 from the left and is centred vertically: (20 - 13) / 2
            // gives 3, so it ends at 15 and 16.
            EXPECT_EQ(CRect(2, 3, 15, 16), recorder->m_box);
        }
    }
}

TEST_F(CellParts, ADraggedHeadersImageIsRaisedWhileTheHeaderShowsPressed)
{
    grid.GetCell(1, 0, 0, -1, RUNTIME_CLASS(CExtGridCellString))->SetText(_T("H"));
    CRect header;
    ASSERT_TRUE(grid.CalcCellRect(1, 0, 0, -1, NULL, &header));
    CExtGridHitTestInfo hit(header.CenterPoint());
    grid.HitTest(hit, false, false);
    ASSERT_EQ(1, hit.m_nColNo);
    grid.m_htOuterDrag = hit; // as during the drag: the header itself paints pressed
    PaintDib dib(60, 20);
    CRect rc(0, 0, 60, 20);
    // The image is painted into its own rectangle at the origin, wherever the header is in the
    // grid.
    grid.PaintOuterCellDragImage(dib.dc(), hit.m_nVisibleColNo, hit.m_nVisibleRowNo, 1, 0, rc, hit.m_dwAreaFlags);
    grid.m_htOuterDrag.Reset();
    // A raised edge is light at the top left and dark at the bottom right; (59, 19) is the last
    // pixel of the image. The fill is sampled at x 55, away from the short text.
    EXPECT_EQ(Theme(COLOR_BTNHIGHLIGHT), dib.Px(0, 0));
    EXPECT_EQ(Theme(COLOR_BTNSHADOW), dib.Px(59, 19));
    EXPECT_EQ(Theme(COLOR_BTNFACE), dib.Px(55, 10)) << "not the pressed fill";
}

class CStateProvider : public CExtMDP<CExtGridDataProviderMemory>
{
public:
    int m_calls = 0;
    CExtScrollItemWnd::SCROLLSTATE m_next, m_old;
    // The states arrive as untyped pointers. They are copied because the test reads them after the
    // call has returned, and only the latest pair is kept.
    bool ScrollStateChanging(const void* next, const void* old) override
    {
        ++m_calls;
        m_next = *static_cast<const CExtScrollItemWnd::SCROLLSTATE*>(next);
        m_old = *static_cast<const CExtScrollItemWnd::SCROLLSTATE*>(old);
        return true;
    }
};

TEST_F(CellParts, TheProviderSeesOnlyAxesThatScrollByItems)
{
    CHookGrid own;
    CStateProvider* provider = new CStateProvider;
    own.m_pDataProvider = provider; // the grid owns it from here
    // columns by pixels, rows by items
    ASSERT_TRUE(MakeGridWindow(own, 0x1 | 0x8, 300, 200));
    // Thirty columns and sixty rows are more than a window of 300 by 200 shows, so both axes have
    // somewhere to scroll.
    own.InsertColumns(0, 30, false);
    own.InsertRows(0, 60, true);
    own.SetScrollPositions(40, 5, true);
    ASSERT_GT(provider->m_calls, 0);
    // The grid was scrolled 40 pixels sideways, yet the provider sees position and limit 0 on that
    // axis. The row axis comes through with its position of 5.
    EXPECT_EQ(0, provider->m_next.m_nPosH);
    EXPECT_EQ(0, provider->m_next.m_nLimitH);
    EXPECT_EQ(5, provider->m_next.m_nPosV);
    EXPECT_GT(provider->m_next.m_nLimitV, 0);
    // The old state is masked in the same way as the new one.
    EXPECT_EQ(0, provider->m_old.m_nLimitH);
}
} // namespace
