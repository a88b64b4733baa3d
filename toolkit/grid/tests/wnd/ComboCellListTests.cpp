// A combo cell's list items drawn into a memory bitmap: the indent, the
// list icon (the selected one while highlighted) and the text after it; the
// check-list's boxes drawn by the theme in the item's state; the list's
// default size; the current item's colours in the grid's cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ExtGridCellCombo.h"
#include "ExtGridCellFont.h"
#include "ExtGridWnd.h"
#include "GridWndTestUtil.h"
#include "../ImageListTestUtil.h"
#include "menus/PopupInplaceListBox.h"
#include "paint/PaintManager.h"
#include "paint/PaintRecords.h"
#include "paint/tests/PaintTestHarness.h"

namespace
{
// In a COLORREF red is the lowest byte, so kRed is 0x000000FF and kBlue is 0x00FF0000.
const COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

// A 32-bit top-down bitmap selected into a memory DC.
class Dib
{
public:
    // The parts are built in an order the destructor undoes: section, then DC, then the selection
    // that ties them together.
    Dib(int width, int height) : m_width(width)
    {
        BITMAPINFO bmi = {};
        // The negative height makes row 0 the top row, and 32 bits per pixel leave no padding
        // between rows. pixel() relies on both when it indexes with y * width + x.
        bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
        m_bitmap = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, &m_bits, NULL, 0);
        m_dc = ::CreateCompatibleDC(NULL);
        // The bitmap the DC started with is kept, because a bitmap cannot be deleted while it is
        // selected into a DC.
        m_old = ::SelectObject(m_dc, m_bitmap);
    }
    ~Dib()
    {
        ::SelectObject(m_dc, m_old);
        ::DeleteDC(m_dc);
        ::DeleteObject(m_bitmap);
    }
    HDC dc() const { return m_dc; }
    // Reads the section's memory directly, so the caller must call GdiFlush first, or drawing
    // still batched by GDI may not have arrived. The coordinates are not checked against the size.
    COLORREF pixel(int x, int y) const
    {
        const DWORD v = static_cast<const DWORD*>(m_bits)[y * m_width + x];
        // A BI_RGB pixel holds red in bits 16 to 23 and blue in the lowest byte, the reverse of a
        // COLORREF. A stored 0x00FF0000 therefore comes back as RGB(255, 0, 0), which equals kRed.
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }

private:
    int m_width;
    void* m_bits = NULL;
    HBITMAP m_bitmap;
    HDC m_dc;
    HGDIOBJ m_old;
};

// Holds a grid window and a list box that is its child. The tests call the cell's measure and draw
// handlers themselves with hand-filled structures, so no window message has to arrive and the list
// need not be visible.
class ComboCellList : public testing::Test
{
protected:
    CExtGridWnd grid;
    CExtPopupInplaceListBox list;
    void SetUp() override
    {
        // Each test starts from an ordinary paint manager, whatever the test before it had
        // installed.
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        // A fatal failure in SetUp makes gtest skip the test body, so the bodies may take both
        // windows as given.
        ASSERT_TRUE(CExtScrollItemWnd::RegisterWindowClass());
        ASSERT_TRUE(MakeGridWindow(grid, CExtGridBaseWnd::GRID_SEL_CELLS, 300, 200));
        // The control ID 1 is the one the tests put in the second field of their draw and measure
        // structures.
        ASSERT_TRUE(list.Create(WS_CHILD | LBS_HASSTRINGS | LBS_OWNERDRAWVARIABLE, CRect(0, 0, 200, 100), &grid, 1));
    }
    void TearDown() override
    {
        // The list goes first because it is a child: destroying the grid would destroy its window
        // too.
        list.DestroyWindow();
        grid.DestroyWindow();
    }
};

TEST_F(ComboCellList, AnItemIsDrawnAfterItsIndentWithItsIconThenItsText)
{
    CExtGridCellComboBox cell;
    cell.AddString(_T("item"));
    // Different images for the two states let the colour alone tell which one was drawn: image 0
    // is red, image 1 is blue.
    cell.GetItem(0)->m_nIconList = 0;
    cell.GetItem(0)->m_nIconListSelected = 1;
    cell.GetItem(0)->m_nIndentLevel = 2;
    CImageList images;
    images.Attach(MakeColourImages({kRed, kBlue}));
    cell.SetImageList(&images);
    list.AddString(_T("item"));
    list.AddString(_T("tail")); // the first item is not the last: no fill to the bottom

    const int width = 200, height = 20;
    Dib dib(width, height);
    HDC dc = dib.dc();
    auto pixel = [&](int x, int y) { return dib.pixel(x, y); };
    CExtGridCell::DropDownTrackInfo info(cell, grid, CRect(0, 0, 100, 20), CRect(0, 0, 100, 20), 0, 0, 0, 0);
    const COLORREF window = grid.GetThemeColor(COLOR_WINDOW);
    struct Case
    {
        UINT state;
        COLORREF icon;
    } cases[] = {{0, kRed}, {ODS_SELECTED, kBlue}};
    for (const Case& c : cases)
    {
        // Item 0 is drawn in the whole 200 x 20 rectangle. Both cases share one bitmap, so the
        // second draw has to cover what the first one left.
        DRAWITEMSTRUCT dis = {ODT_LISTBOX, 1, 0, ODA_DRAWENTIRE, c.state, list.m_hWnd, dc, {0, 0, width, height}, 0};
        ::GdiFlush();
        ASSERT_TRUE(cell.OnDropDownDrawItem(list, info, &dis));
        ::GdiFlush();
        // Indent 2 x 10, then one pixel, then the 16 x 16 icon centred.
        EXPECT_EQ(window, pixel(20, 10)) << c.state;
        // Across, the icon starts at 2 x 10 + 1 = 21 and ends at 21 + 15 = 36. Down, it starts at
        // (20 - 16) / 2 = 2 and ends at 17. The two checks hit its opposite corners, so a shift by
        // one pixel in either direction fails.
        EXPECT_EQ(c.icon, pixel(21, 2)) << c.state;
        EXPECT_EQ(c.icon, pixel(36, 17)) << c.state;
        EXPECT_EQ(window, pixel(37, 10)) << c.state;
        EXPECT_EQ(window, pixel(21, 1)) << c.state;
        // The text part starts three pixels after the icon.
        const COLORREF textBack = c.state == ODS_SELECTED ? grid.GetThemeColor(COLOR_HIGHLIGHT) : window;
        // The icon ends before x = 37, so the text part begins at 40. Pixel 41 takes the highlight
        // while pixel 39, still in the gap, keeps the window colour even when the item is
        // selected.
        EXPECT_EQ(textBack, pixel(41, 1)) << c.state;
        EXPECT_EQ(window, pixel(39, 1)) << c.state;
    }
}

TEST_F(ComboCellList, AFontFaceItemShowsItsListIconBeforeItsKindGlyph)
{
    CExtGridCellFontFaceName cell;
    // The cell fills itself with items on construction; without at least one there would be
    // nothing to draw.
    ASSERT_GT(cell.GetItemCount(), 0);
    // Which face comes first depends on the fonts installed, so the test asks whether it has a
    // glyph instead of assuming one.
    const bool hasGlyph = cell.GetFontTypeGlyph(0) != NULL;
    cell.GetItem(0)->m_nIconList = 0;
    CImageList images;
    images.Attach(MakeColourImages({kRed}));
    cell.SetImageList(&images);
    list.AddString(_T("face"));
    list.AddString(_T("tail"));
    const int width = 200, height = 20;
    Dib dib(width, height);
    CExtGridCell::DropDownTrackInfo info(cell, grid, CRect(0, 0, 100, 20), CRect(0, 0, 100, 20), 0, 0, 0, 0);
    DRAWITEMSTRUCT dis = {ODT_LISTBOX, 1, 0, ODA_DRAWENTIRE, 0, list.m_hWnd, dib.dc(), {0, 0, width, height}, 0};
    ASSERT_TRUE(cell.OnDropDownDrawItem(list, info, &dis));
    ::GdiFlush();
    const COLORREF window = grid.GetThemeColor(COLOR_WINDOW);
    // One pixel in, the 16 x 16 icon centred; three pixels after it the
    // glyph's part begins, two more to the glyph.
    EXPECT_EQ(window, dib.pixel(0, 10));
    // With no indent the icon covers x from 1 to 16 and, centred in 20 rows, y from 2 to 17.
    EXPECT_EQ(kRed, dib.pixel(1, 2));
    EXPECT_EQ(kRed, dib.pixel(16, 17));
    // These five columns are the gap: 17 to 19 after the icon, then 20 and 21 before the glyph at
    // 22.
    for (int x = 17; x < 22; ++x)
        EXPECT_EQ(window, dib.pixel(x, 10)) << x;
    // Counts the pixels in columns 22 to 32 that are not background. The comparison works both
    // ways: a face without a glyph must leave these columns blank.
    int glyphInk = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 22; x < 33; ++x)
            glyphInk += dib.pixel(x, y) != window ? 1 : 0;
    EXPECT_EQ(hasGlyph, glyphInk > 0);
}

// A list whose items have a font of their own, 40 pixels high.
class TallFontCombo : public CExtGridCellComboBox
{
public:
    // Mutable because GetListItemFont is const. The handles are kept only to be looked up
    // afterwards; this class deletes none of them, so that is left to the caller of
    // GetListItemFont.
    mutable std::vector<HFONT> fonts;
    HFONT GetListItemFont(const CExtGridWnd&, INT) const override
    {
        LOGFONT lf = {};
        // A negative height asks for the character height without internal leading, so a line of
        // text can be taller than 40. That is why the measured heights are compared with "at
        // least".
        lf.lfHeight = -40;
        lstrcpy(lf.lfFaceName, _T("Tahoma"));
        fonts.push_back(::CreateFontIndirect(&lf));
        return fonts.back();
    }
};

TEST_F(ComboCellList, AnItemsOwnFontMeasuresAndDrawsItAndIsDeletedAfterwards)
{
    TallFontCombo cell;
    cell.AddString(_T("HHHH"));
    list.AddString(_T("HHHH"));
    CExtGridCell::DropDownTrackInfo info(cell, grid, CRect(0, 0, 100, 20), CRect(0, 0, 100, 20), 0, 0, 0, 0);
    // Item 0, with width and height starting at zero, so a height of 40 or more can only have been
    // written by the call.
    MEASUREITEMSTRUCT mis = {ODT_LISTBOX, 1, 0, 0, 0, 0};
    ASSERT_TRUE(cell.OnDropDownMeasureItem(list, info, &mis));
    EXPECT_GE(mis.itemHeight, 40u);

    const int width = 200, height = 60;
    Dib dib(width, height);
    DRAWITEMSTRUCT dis = {ODT_LISTBOX, 1, 0, ODA_DRAWENTIRE, 0, list.m_hWnd, dib.dc(), {0, 0, width, height}, 0};
    ASSERT_TRUE(cell.OnDropDownDrawItem(list, info, &dis));
    ::GdiFlush();
    // The letters' ink spans the rows a 40-pixel font fills.
    const COLORREF window = grid.GetThemeColor(COLOR_WINDOW);
    // The start values are inverted so that the first ink pixel sets both. If nothing is drawn,
    // bottom - top is -1 - 60 = -61 and the check below fails.
    int top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (dib.pixel(x, y) != window)
            {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // Capitals fill only part of the font's height, so 20 rows is a loose lower bound, not the
    // exact height of the ink.
    EXPECT_GE(bottom - top, 20) << top << " " << bottom;
    // One font for the measuring call and one for the drawing call. GetObjectType returns 0 for a
    // handle that no longer names a GDI object, which shows that each was deleted.
    ASSERT_EQ(2u, cell.fonts.size());
    for (HFONT font : cell.fonts)
        EXPECT_EQ(0u, ::GetObjectType(font));
}

// A theme whose check box is 17 x 11 unchecked and 15 x 19 checked, and
// which paints each box in a colour of its state.
class CheckTheme : public CExtPaintManager
{
public:
    struct Call
    {
        int state;
        CRect box;
    };
    // Static because the theme object is handed to the paint manager holder and the tests keep no
    // pointer to it. The record outlives each theme, so it has to be cleared before a test counts
    // calls.
    static std::vector<Call> s_calls;
    // Gives each state its own red value: state 0 is RGB(40, 7, 99) and state 10 is RGB(140, 7,
    // 99). A painted pixel thus names the state it was painted for.
    static COLORREF StateColour(int state) { return RGB(40 + state * 10, 7, 99); }
    void GetCheckBoxSize(SIZE& size, CDC&, CheckRadioPaintRec& rec) override
    {
        // Neither size contains the other: one is wider, the other higher. Code that asked for
        // only one of the two states would get a wrong width or a wrong height.
        size = rec.state == CheckRadioPaintRec::BOX_UNCHECKED ? CSize(17, 11) : CSize(15, 19);
    }
    void PaintCheckBoxGlyph(CDC& dc, CheckRadioPaintRec& rec) override
    {
        s_calls.push_back({rec.state, rec.boxRect});
        dc.FillSolidRect(&rec.boxRect, StateColour(rec.state));
    }
};
std::vector<CheckTheme::Call> CheckTheme::s_calls;

class CheckListItems : public ComboCellList
{
protected:
    CExtGridCellCheckListComboBox cell;
    void SetUp() override
    {
        // The base comes first, as it creates the list filled below and installs an ordinary
        // manager, which CheckTheme then replaces.
        ComboCellList::SetUp();
        g_PaintManagerHolder.InstallPaintManager(new CheckTheme);
        cell.AddString(_T("off"));
        cell.AddString(_T("on"));
        // Item 1 is the checked one; item 0 stays unchecked. The state numbers in the drawing test
        // depend on this.
        cell.SetItemCheck(1, 1);
        list.AddString(_T("off"));
        list.AddString(_T("on"));
        list.AddString(_T("tail")); // no item drawn here is the last: no fill to the bottom
        CheckTheme::s_calls.clear();
    }
    void TearDown() override
    {
        // The test theme is replaced before the base class destroys the windows.
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        ComboCellList::TearDown();
    }
};

TEST_F(CheckListItems, TheCheckIsMeasuredFromTheThemesCheckedAndUncheckedBoxes)
{
    CSize check;
    cell.MeasureDropDownCheck(check, NULL, grid);
    // The larger of each dimension: max(17, 15) = 17 and max(11, 19) = 19. No single box has this
    // size.
    EXPECT_EQ(CSize(17, 19), check);

    // The list item and the whole list leave room for the box and 4 pixels.
    CExtGridCellComboBox plain;
    // A plain combo with the same texts gives the baseline, so the differences below come from the
    // check box alone.
    plain.AddString(_T("off"));
    plain.AddString(_T("on"));
    CExtGridCell::DropDownTrackInfo info(cell, grid, CRect(0, 0, 100, 20), CRect(0, 0, 100, 20), 0, 0, 0, 0);
    // Both structures ask about item 1 and start out equal; each cell then fills in its own.
    MEASUREITEMSTRUCT withBox = {ODT_LISTBOX, 1, 1, 0, 0, 0}, without = withBox;
    ASSERT_TRUE(cell.OnDropDownMeasureItem(list, info, &withBox));
    ASSERT_TRUE(plain.OnDropDownMeasureItem(list, info, &without));
    EXPECT_EQ(without.itemWidth + 17 + 4, withBox.itemWidth);
    // The box widens the item by 17 + 4 = 21 pixels, but it raises the height only where the text
    // is lower than 19.
    EXPECT_EQ(std::max<UINT>(without.itemHeight, 19), withBox.itemHeight);
    const CSize plainSize = plain.GetDropDownDefaultSize(grid, NULL),
                boxedSize = cell.GetDropDownDefaultSize(grid, NULL);
    EXPECT_EQ(plainSize.cx + 17 + 4, boxedSize.cx);
    EXPECT_EQ(std::max<LONG>(plainSize.cy, 19), boxedSize.cy);
    // One short item is lower than the box: the box sets the height.
    CExtGridCellCheckListComboBox single;
    single.AddString(_T("x"));
    CExtGridCellComboBox singlePlain;
    singlePlain.AddString(_T("x"));
    // Guards the next check: if the plain item were already 19 pixels high, the box's influence
    // would not show.
    ASSERT_LT(singlePlain.GetDropDownDefaultSize(grid, NULL).cy, 19);
    EXPECT_EQ(19, single.GetDropDownDefaultSize(grid, NULL).cy);
}

TEST_F(CheckListItems, EachBoxIsTheThemesGlyphInTheItemsStateBeforeItsText)
{
    // Unchecked is 0, 6 when selected and 9 when disabled; the checked item has one more in each
    // case. Disabled wins over selected, so both disabled rows of an item expect the same state.
    const struct
    {
        int item;
        bool selected, enabled;
        int state;
    } cases[] = {
        {0, false, true, 0}, {0, true, true, 6}, {0, false, false, 9},  {0, true, false, 9},
        {1, false, true, 1}, {1, true, true, 7}, {1, false, false, 10}, {1, true, false, 10},
    };
    const COLORREF window = grid.GetThemeColor(COLOR_WINDOW), highlight = grid.GetThemeColor(COLOR_HIGHLIGHT);
    CExtGridCell::DropDownTrackInfo info(cell, grid, CRect(0, 0, 100, 24), CRect(0, 0, 100, 24), 0, 0, 0, 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.item << c.selected << c.enabled);
        // The enabled state lives in the list and lasts from case to case, so each case sets it,
        // also when it is true.
        list.EnableItem(c.item, c.enabled);
        CheckTheme::s_calls.clear();
        Dib dib(200, 24);
        DRAWITEMSTRUCT dis = {ODT_LISTBOX,
                              1,
                              (UINT)c.item,
                              ODA_DRAWENTIRE,
                              c.selected ? (UINT)ODS_SELECTED : 0u,
                              list.m_hWnd,
                              dib.dc(),
                              {0, 0, 200, 24},
                              0};
        ASSERT_TRUE(cell.OnDropDownDrawItem(list, info, &dis));
        ::GdiFlush();
        ASSERT_EQ(1u, CheckTheme::s_calls.size());
        // Exactly one glyph call was asserted just before, so index 0 is the box of this draw.
        EXPECT_EQ(c.state, CheckTheme::s_calls[0].state);
        // 2 pixels in, centred: (24 - 19) / 2 = 2 from the top.
        EXPECT_EQ(CRect(2, 2, 19, 21), CheckTheme::s_calls[0].box);
        // The theme fills the rectangle it is given, whose size is the common 17 x 19 and not the
        // 17 x 11 or 15 x 19 of the item's own state.
        EXPECT_EQ(CheckTheme::StateColour(c.state), dib.pixel(2, 2));
        EXPECT_EQ(window, dib.pixel(1, 10));
        // The text part starts 4 pixels after the box.
        EXPECT_EQ(window, dib.pixel(22, 3));
        // The box ends before x = 19, so the text part begins at 23: pixel 22 is still gap and
        // pixel 30 lies inside. A selected but disabled item keeps the window colour there.
        EXPECT_EQ(c.selected && c.enabled ? highlight : window, dib.pixel(30, 3));
    }
}

// Pixels of the item's top row, from x on, that differ from the colour.
int OtherPixelsOnTopRow(const Dib& dib, int from, int width, COLORREF colour)
{
    int n = 0;
    for (int x = from; x < width; ++x)
        n += dib.pixel(x, 0) != colour ? 1 : 0;
    return n;
}

TEST_F(CheckListItems, OnlyTheCheckListMarksASelectedDisabledItemWithAFocusRectangle)
{
    CExtGridCellComboBox plain;
    plain.AddString(_T("off"));
    plain.AddString(_T("on"));
    const COLORREF window = grid.GetThemeColor(COLOR_WINDOW), highlight = grid.GetThemeColor(COLOR_HIGHLIGHT);
    // For the check list the text part starts at 2 + 17 + 4 = 23; the plain combo has neither box
    // nor icon, so its text part starts at 0. The two differ only for a disabled item.
    const struct
    {
        CExtGridCellComboBox* cell;
        int textLeft;
        bool enabled;
        bool focus;
    } cases[] = {
        {&plain, 0, false, false},
        {&plain, 0, true, true},
        {&cell, 23, false, true},
        {&cell, 23, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.textLeft << c.enabled);
        list.EnableItem(0, c.enabled);
        CExtGridCell::DropDownTrackInfo info(*c.cell, grid, CRect(0, 0, 100, 24), CRect(0, 0, 100, 24), 0, 0, 0, 0);
        Dib dib(200, 24);
        DRAWITEMSTRUCT dis = {ODT_LISTBOX,     1, 0, ODA_DRAWENTIRE, ODS_SELECTED, list.m_hWnd, dib.dc(),
                              {0, 0, 200, 24}, 0};
        ASSERT_TRUE(c.cell->OnDropDownDrawItem(list, info, &dis));
        ::GdiFlush();
        // The item is selected in each case, so its text part is highlighted when enabled and
        // window coloured when not. Any other pixel on the top row counts as part of the focus
        // rectangle.
        const int dotted = OtherPixelsOnTopRow(dib, c.textLeft, 200, c.enabled ? highlight : window);
        EXPECT_EQ(c.focus, dotted > 0) << dotted;
    }
}

// Items measured in a font of 8 pixels beside a 16-pixel icon: 18 pixels each.
class IconCombo : public CExtGridCellComboBox
{
public:
    HFONT GetListItemFont(const CExtGridWnd&, INT) const override
    {
        LOGFONT lf = {};
        lf.lfHeight = -8;
        lstrcpy(lf.lfFaceName, _T("Tahoma"));
        return ::CreateFontIndirect(&lf);
    }
};

TEST_F(ComboCellList, TheListAsksForAboutTwoHundredPixelsAndMeasuresInTheItemsFont)
{
    CImageList images;
    images.Attach(MakeColourImages({kRed}));
    // Items are added up until the height reaches 200: 11 x 18 = 198 falls short, so a twelfth
    // makes 216, and with 30 items it stays there. An empty list still gets a height of 15.
    const struct
    {
        int items;
        LONG height;
    } cases[] = {{0, 15}, {1, 18}, {11, 198}, {12, 216}, {30, 216}};
    for (const auto& c : cases)
    {
        IconCombo cell;
        for (int i = 0; i < c.items; ++i)
        {
            cell.AddString(_T("x"));
            cell.GetItem(i)->m_nIconList = 0;
        }
        cell.SetImageList(&images);
        EXPECT_EQ(c.height, cell.GetDropDownDefaultSize(grid, NULL).cy) << c.items;
    }

    // The widest item in its own 40-pixel font decides the width.
    TallFontCombo tall;
    tall.AddString(_T("HHHH"));
    CExtGridCellComboBox plain;
    plain.AddString(_T("HHHH"));
    const CSize tallSize = tall.GetDropDownDefaultSize(grid, NULL),
                plainSize = plain.GetDropDownDefaultSize(grid, NULL);
    EXPECT_GE(tallSize.cy, 40);
    EXPECT_GT(tallSize.cx, plainSize.cx + 20);
    // One item was measured, so exactly one font was asked for.
    ASSERT_EQ(1u, tall.fonts.size());
    EXPECT_EQ(0u, ::GetObjectType(tall.fonts[0])) << "deleted after measuring";

    // The grid's font measures items without one of their own.
    CClientDC dc(&grid);
    // The grid's font is selected only for this measurement and the old one is put back before the
    // DC goes away.
    HGDIOBJ old = dc.SelectObject(grid.GetGridFont());
    const int textWidth = dc.GetTextExtent(_T("HHHH")).cx;
    dc.SelectObject(old);
    // The width is never below 50. A text of 40 pixels would give 40 + 4 + 3 + 30 = 77, while one
    // of 10 would give 47 and be raised to 50.
    EXPECT_EQ(std::max<LONG>(50, textWidth + 2 * 2 + 3 + 30), plainSize.cx);
}

// The current item's colours show in a cell that is not selected.
class ComboCellColours : public ThemedGridTest<CExtGridWnd>
{
};

TEST_F(ComboCellColours, TheCurrentItemsColoursReachTheCellUnlessItIsSelected)
{
    const COLORREF red = RGB(200, 0, 0), blue = RGB(0, 0, 190);
    CExtGridCellComboBox* cell =
        STATIC_DOWNCAST(CExtGridCellComboBox, grid.GetCell(1, 1, 0, 0, RUNTIME_CLASS(CExtGridCellComboBox)));
    // Both items have the same text, so switching between them changes nothing but the colours.
    cell->AddString(_T("WWWW"));
    cell->AddString(_T("WWWW"));
    cell->GetItem(1)->m_clrText = red;
    cell->GetItem(1)->m_clrBack = blue;
    // No current item, an item without colours, the coloured item, and the coloured item in a
    // selected cell, where the item's colours must give way.
    const struct
    {
        int current;
        bool selected;
        bool coloured;
    } cases[] = {{-1, false, false}, {0, false, false}, {1, false, true}, {1, true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.current << c.selected);
        // Also expected to succeed for -1, which leaves the combo without a current item.
        ASSERT_TRUE(cell->SetCurSel(c.current, true));
        grid.ClearSelection(false, false);
        if (c.selected)
            grid.SelectRange(CRect(1, 1, 1, 1), true, false, false);
        // Confirms that clearing and selecting had the intended effect before any colour is
        // judged.
        ASSERT_EQ(c.selected, grid.IsCellSelected(1, 1));
        const COLORREF text = cell->GetTextColor(grid, 1, 1, 0, 0, 0, 0),
                       back = cell->GetBkColor(grid, 1, 1, 0, 0, 0, 0);
        EXPECT_EQ(c.coloured, text == red);
        EXPECT_EQ(c.coloured, back == blue);
        PaintDib dib(400, 200);
        grid.PaintBackground(dib.dc(), false);
        grid.PaintForeground(dib.dc(), false);
        CRect rc;
        ASSERT_TRUE(grid.CalcCellRect(1, 1, 0, 0, NULL, &rc));
        // Only exact matches count, so blended pixels at the edges of letters do not.
        int reds = 0, blues = 0;
        for (LONG y = rc.top; y < rc.bottom; ++y)
            for (LONG x = rc.left; x < rc.right; ++x)
            {
                reds += dib.Px(x, y) == red;
                blues += dib.Px(x, y) == blue;
            }
        EXPECT_EQ(c.coloured, reds > 0) << reds;
        // More blue than one full row of the cell is required, so a stray line does not pass for a
        // filled background.
        EXPECT_EQ(c.coloured, blues > rc.Width()) << blues;
    }
}

} // namespace
