// The progress cell: text modes, comparison by fraction, the stored form,
// and the bar painted into a memory bitmap with the visual style forced on
// and off; a position beyond the range never paints outside the cell.
#include "ExtGridCellProgress.h"
#include "ExtGridWnd.h"
#include "ValueCellTestUtil.h"
#include "paint/ExtUxTheme.h"
#include "paint/tests/PaintTestHarness.h"

#include <uxtheme.h>
#include <vssym32.h>

namespace
{
// None of the bars or theme parts uses this colour, so a pixel that still has it was not painted.
const COLORREF kOutside = RGB(1, 2, 3);
// Different colours for background and chunk let a single pixel tell which theme part was drawn
// there last.
const COLORREF kThemeBackground = RGB(200, 200, 200);
const COLORREF kThemeChunk = RGB(0, 160, 0);

// Stands in for the theme's drawing function: it fills the part's rectangle with a flat colour and
// respects the clip, so the test can see where the cell allows painting.
HRESULT WINAPI FakeDrawBackground(HTHEME, HDC hdc, int part, int, const RECT* rect, const RECT* clip)
{
    CRect rc(*rect);
    // The clip is optional and may be null. If the two rectangles do not meet, the result is empty
    // and nothing is filled.
    if (clip != NULL)
        rc.IntersectRect(&rc, clip);
    ::SetBkColor(hdc, part == PP_CHUNK || part == PP_CHUNKVERT ? kThemeChunk : kThemeBackground);
    ::ExtTextOut(hdc, 0, 0, ETO_OPAQUE, &rc, NULL, 0, NULL);
    return S_OK;
}

// Gives fixed sizes, a chunk of 6 and 2 for any other metric, so the layout does not depend on the
// theme of the machine.
HRESULT WINAPI FakeMetric(HTHEME, HDC, int, int, int prop, int* value)
{
    *value = prop == TMT_PROGRESSCHUNKSIZE ? 6 : 2;
    return S_OK;
}

// Paints the cell into rcCell of a 100 x 40 bitmap filled with kOutside.
void PaintCell(PaintDib& dib, CExtGridCellProgress& cell, const CRect& rcCell)
{
    CExtGridWnd grid; // never created: painting needs none
    // Wipes the previous picture, so leftovers of an earlier bar cannot satisfy a later check.
    dib.Fill(kOutside);
    cell.PaintText(grid, dib.dc(), 0, 0, 0, 0, rcCell, 0, 0);
}

bool NothingOutside(PaintDib& dib, const CRect& rcCell)
{
    // The loops match the 100 x 40 bitmap of the test and must change with it. PtInRect leaves out
    // the right and bottom edges, so column 90 and row 35 count as outside for a cell of (10, 5,
    // 90, 35).
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 100; x++)
            if (!rcCell.PtInRect(CPoint(x, y)) && dib.Px(x, y) != kOutside)
                return false;
    return true;
}
} // namespace

TEST(ProgressCell, TextModesAndComparisonByFraction)
{
    // Mode 2 shows the percentage, 3 the position, 4 and 5 the label before one of these, 1 the
    // label alone and 0 nothing. 46 of 300 is 15.3 and shows as 15%. Equal limits give 0% instead
    // of a division by zero, and 150 of 100 is not cut back. An empty label adds no leading space.
    struct Case
    {
        int mode;
        const wchar_t* label;
        LONG lower, upper, position;
        const wchar_t* text;
    } cases[] = {
        {2, L"", 0, 100, 45, L"45%"},      {2, L"", 0, 300, 46, L"15%"},        {3, L"", 0, 100, 7, L"7"},
        {4, L"", 0, 100, 50, L"50%"},      {4, L"Copy", 0, 10, 5, L"Copy 50%"}, {5, L"Step", 0, 9, 3, L"Step 3"},
        {1, L"Label", 0, 10, 5, L"Label"}, {0, L"Label", 0, 10, 5, L""},        {2, L"", 5, 5, 5, L"0%"},
        {2, L"", 0, 100, 150, L"150%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            std::wstring(ProgressText(c.mode, c.label, ProgressFraction(c.lower, c.upper, c.position), c.position)),
            c.text);

    // The positions alone would order the cells the other way: 50 is more than 30, but 50 of 200
    // is just a quarter of its range.
    CExtGridCellProgress thirty, quarter;
    thirty.m_nPosition = 30;
    quarter.SetRange(0, 200);
    quarter.m_nPosition = 50;
    EXPECT_EQ(thirty.Compare(quarter), 1);
    EXPECT_EQ(quarter.Compare(thirty), -1);
    thirty.SetText(_T("x"));
    EXPECT_TRUE(thirty.IsEmpty()) << "the text leaves the empty flag";
}

TEST(ProgressCell, StoredFormRestoresRangePositionColoursAndFlags)
{
    CExtGridCellProgress cell;
    cell.SetText(_T("t"));
    // Setting the text does not clear the empty flag, so it is removed by hand here.
    cell.ModifyStyleEx(0, __EGCS_EX_EMPTY);
    cell.SetRange(-5, 50);
    cell.m_nPosition = 20;
    cell.m_nStep = 3;
    cell.m_clrBar = RGB(255, 0, 0);
    cell.m_clrTextOverBar = RGB(1, 1, 1);
    // Two of the four flags are set and two are left off, so the check after loading would notice
    // flags that were mixed up.
    cell.m_bVertical = cell.m_bTextInBar = true;
    cell.m_nTextMode = 4;
    CExtGridCellProgress back;
    DeserializeBytes(back, SerializedBytes(cell));
    LONG lower = 0, upper = 0;
    back.GetRange(lower, upper);
    EXPECT_EQ(lower, -5);
    EXPECT_EQ(upper, 50);
    EXPECT_EQ(back.m_nPosition, 20);
    EXPECT_EQ(back.m_nStep, 3);
    EXPECT_EQ(back.m_clrBar, RGB(255, 0, 0));
    // -1 marks a colour that is not set, and it must come back as such, not as a real colour.
    EXPECT_EQ(back.m_clrBarEnd, COLORREF(-1));
    EXPECT_EQ(back.m_clrTextOverBar, RGB(1, 1, 1));
    EXPECT_TRUE(back.m_bVertical && back.m_bTextInBar && !back.m_bReversed && !back.m_bGradientAcross);
    EXPECT_EQ(back.m_nTextMode, 4);
    EXPECT_EQ(CellText(back), L"t");
}

TEST(ProgressCell, TheBarStaysInTheCellWithAndWithoutTheVisualStyle)
{
    PaintDib dib(100, 40);
    const CRect rcCell(10, 5, 90, 35);
    CExtGridCellProgress cell;
    cell.ModifyStyleEx(0, __EGCS_EX_EMPTY);

    // Flat bar: red, half of a horizontal cell; then far beyond the range.
    cell.m_clrBar = cell.m_clrBarEnd = RGB(255, 0, 0);
    // The cell spans columns 10 to 90, so half of it ends at 50: column 30 is red and column 70
    // stays untouched.
    cell.m_nPosition = 50;
    PaintCell(dib, cell, rcCell);
    EXPECT_EQ(dib.Px(30, 20), RGB(255, 0, 0));
    EXPECT_EQ(dib.Px(70, 20), kOutside);
    cell.m_nPosition = 400;
    PaintCell(dib, cell, rcCell);
    EXPECT_EQ(dib.Px(88, 20), RGB(255, 0, 0));
    EXPECT_TRUE(NothingOutside(dib, rcCell)) << "a position beyond the range paints only the cell";
    // Rows run from 5 to 35 with the middle at 20, so row 10 must be filled and row 30 must not.
    cell.m_bVertical = cell.m_bReversed = true;
    cell.m_nPosition = 50;
    PaintCell(dib, cell, rcCell);
    EXPECT_EQ(dib.Px(50, 10), RGB(255, 0, 0)) << "vertical reversed fills the upper half";
    EXPECT_EQ(dib.Px(50, 30), kOutside);
    cell.m_bVertical = cell.m_bReversed = false;

    // Themed: the visual style's background and chunks, clipped to the cell less 3.
    CExtUxTheme& ux = g_PaintManagerHolder.m_themeApi;
    FakeVisualStyles fake(ux);
    FakeVisualStyles::s_themeActive = FakeVisualStyles::s_appThemed = true;
    FakeVisualStyles::s_appProperties = STAP_ALLOW_CONTROLS;
    // The theme object is global, so its version and function pointers are kept here and put back
    // at the end; otherwise later tests would draw with the fakes.
    const DWORD comctl = ux.m_nComCtlVersion;
    const auto draw = ux.m_pfnDrawThemeBackground;
    const auto metric = ux.m_pfnGetThemeMetric;
    // The high word is the major version; visual styles for common controls start with version 6.
    ux.m_nComCtlVersion = MAKELONG(0, 6);
    ux.m_pfnDrawThemeBackground = &FakeDrawBackground;
    ux.m_pfnGetThemeMetric = &FakeMetric;
    // With both colours unset the cell leaves the bar to the visual style.
    cell.m_clrBar = cell.m_clrBarEnd = COLORREF(-1);
    cell.m_nPosition = -300;
    PaintCell(dib, cell, rcCell);
    // This pixel lies in the 3-pixel border, where the background is drawn but chunks are clipped
    // away.
    EXPECT_EQ(dib.Px(11, 6), kThemeBackground);
    EXPECT_EQ(dib.Px(15, 20), kThemeChunk);
    // The cell less 3 runs from column 13 up to, but not including, 87, so 87 is the first column
    // past the chunks.
    EXPECT_EQ(dib.Px(87, 20), kThemeBackground) << "chunks stop inside the cell less 3 pixels";
    EXPECT_TRUE(NothingOutside(dib, rcCell));
    EXPECT_EQ(FakeVisualStyles::s_lastClassList, L"PROGRESS");

    // Colours set: the flat bar even with the visual style on.
    cell.m_clrBar = RGB(0, 0, 255);
    cell.m_clrBarEnd = RGB(0, 0, 255);
    cell.m_nPosition = 100;
    PaintCell(dib, cell, rcCell);
    EXPECT_EQ(dib.Px(50, 20), RGB(0, 0, 255));
    ux.m_nComCtlVersion = comctl;
    ux.m_pfnDrawThemeBackground = draw;
    ux.m_pfnGetThemeMetric = metric;
}
