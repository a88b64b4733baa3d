// A combo cell's list items drawn into a memory bitmap: the indent, the
// list icon (the selected one while highlighted) and the text after it.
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

namespace
{
const COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

// A 32-bit top-down bitmap selected into a memory DC.
class Dib
{
public:
    Dib(int width, int height) : m_width(width)
    {
        BITMAPINFO bmi = {};
        bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
        m_bitmap = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, &m_bits, NULL, 0);
        m_dc = ::CreateCompatibleDC(NULL);
        m_old = ::SelectObject(m_dc, m_bitmap);
    }
    ~Dib()
    {
        ::SelectObject(m_dc, m_old);
        ::DeleteDC(m_dc);
        ::DeleteObject(m_bitmap);
    }
    HDC dc() const { return m_dc; }
    COLORREF pixel(int x, int y) const
    {
        const DWORD v = static_cast<const DWORD*>(m_bits)[y * m_width + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }

private:
    int m_width;
    void* m_bits = NULL;
    HBITMAP m_bitmap;
    HDC m_dc;
    HGDIOBJ m_old;
};

class ComboCellList : public testing::Test
{
protected:
    CExtGridWnd grid;
    CExtPopupInplaceListBox list;
    void SetUp() override
    {
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        ASSERT_TRUE(CExtScrollItemWnd::RegisterWindowClass());
        ASSERT_TRUE(MakeGridWindow(grid, CExtGridBaseWnd::GRID_SEL_CELLS, 300, 200));
        ASSERT_TRUE(list.Create(WS_CHILD | LBS_HASSTRINGS | LBS_OWNERDRAWVARIABLE, CRect(0, 0, 200, 100), &grid, 1));
    }
    void TearDown() override
    {
        list.DestroyWindow();
        grid.DestroyWindow();
    }
};

TEST_F(ComboCellList, AnItemIsDrawnAfterItsIndentWithItsIconThenItsText)
{
    CExtGridCellComboBox cell;
    cell.AddString(_T("item"));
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
        DRAWITEMSTRUCT dis = {ODT_LISTBOX, 1, 0, ODA_DRAWENTIRE, c.state, list.m_hWnd, dc, {0, 0, width, height}, 0};
        ::GdiFlush();
        ASSERT_TRUE(cell.OnDropDownDrawItem(list, info, &dis));
        ::GdiFlush();
        // Indent 2 x 10, then one pixel, then the 16 x 16 icon centred.
        EXPECT_EQ(window, pixel(20, 10)) << c.state;
        EXPECT_EQ(c.icon, pixel(21, 2)) << c.state;
        EXPECT_EQ(c.icon, pixel(36, 17)) << c.state;
        EXPECT_EQ(window, pixel(37, 10)) << c.state;
        EXPECT_EQ(window, pixel(21, 1)) << c.state;
        // The text part starts three pixels after the icon.
        const COLORREF textBack = c.state == ODS_SELECTED ? grid.GetThemeColor(COLOR_HIGHLIGHT) : window;
        EXPECT_EQ(textBack, pixel(41, 1)) << c.state;
        EXPECT_EQ(window, pixel(39, 1)) << c.state;
    }
}

TEST_F(ComboCellList, AFontFaceItemShowsItsListIconBeforeItsKindGlyph)
{
    CExtGridCellFontFaceName cell;
    ASSERT_GT(cell.GetItemCount(), 0);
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
    EXPECT_EQ(kRed, dib.pixel(1, 2));
    EXPECT_EQ(kRed, dib.pixel(16, 17));
    for (int x = 17; x < 22; ++x)
        EXPECT_EQ(window, dib.pixel(x, 10)) << x;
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
    mutable std::vector<HFONT> fonts;
    HFONT GetListItemFont(const CExtGridWnd&, INT) const override
    {
        LOGFONT lf = {};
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
    int top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (dib.pixel(x, y) != window)
            {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_GE(bottom - top, 20) << top << " " << bottom;
    ASSERT_EQ(2u, cell.fonts.size());
    for (HFONT font : cell.fonts)
        EXPECT_EQ(0u, ::GetObjectType(font));
}

} // namespace
