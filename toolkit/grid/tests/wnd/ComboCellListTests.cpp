// A combo cell's list items drawn into a memory bitmap: the indent, the
// list icon (the selected one while highlighted) and the text after it.
#include <gtest/gtest.h>

#include "ExtGridCellCombo.h"
#include "ExtGridWnd.h"
#include "GridWndTestUtil.h"
#include "../ImageListTestUtil.h"
#include "menus/PopupInplaceListBox.h"
#include "paint/PaintManager.h"

namespace
{
const COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

TEST(ComboCellList, AnItemIsDrawnAfterItsIndentWithItsIconThenItsText)
{
    g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
    ASSERT_TRUE(CExtScrollItemWnd::RegisterWindowClass());
    CExtGridWnd grid;
    ASSERT_TRUE(MakeGridWindow(grid, CExtGridBaseWnd::GRID_SEL_CELLS, 300, 200));
    CExtPopupInplaceListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | LBS_HASSTRINGS | LBS_OWNERDRAWVARIABLE, CRect(0, 0, 200, 100), &grid, 1));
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
    BITMAPINFO bmi = {};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
    void* bits = NULL;
    HBITMAP dib = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, &bits, NULL, 0);
    HDC dc = ::CreateCompatibleDC(NULL);
    HGDIOBJ old = ::SelectObject(dc, dib);
    auto pixel = [&](int x, int y)
    {
        const DWORD v = static_cast<const DWORD*>(bits)[y * width + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    };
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
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(dib);
    list.DestroyWindow();
    grid.DestroyWindow();
}

} // namespace
