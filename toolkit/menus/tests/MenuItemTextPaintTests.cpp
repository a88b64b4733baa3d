// Popup menu items paint their text in every menu look, not only in the one
// that fills the row itself.
#include "MenuTrackFixture.h"
#include "PaintManager.h"

namespace
{

class MenuItemTextPaintTest : public MenuTrackTest
{
protected:
    void SetUp() override
    {
        MenuTrackTest::SetUp();
        m_theme = g_PaintManagerHolder->GetRuntimeClass();
    }
    void TearDown() override
    {
        g_PaintManagerHolder.InstallPaintManagerByClass(m_theme);
        MenuTrackTest::TearDown();
    }
    CRuntimeClass* m_theme = NULL;
};

// Pixels of the text column that differ from the row's fill at its far end.
int TextInk(PaintDib& dib, const CRect& item, int textLeft)
{
    const COLORREF fill = dib.Px(item.right - 3, item.CenterPoint().y);
    int ink = 0;
    for (int y = item.top + 2; y < item.bottom - 2; ++y)
        for (int x = textLeft; x < item.right - 4; ++x)
            ink += dib.Px(x, y) != fill ? 1 : 0;
    return ink;
}

// The looks that cut the text area out of the icon-area rectangle drew no
// text when that rectangle was only the icon column.
TEST_F(MenuItemTextPaintTest, ItemsDrawTheirTextPlainAndSelectedInEveryMenuLook)
{
    for (CRuntimeClass* theme :
         {RUNTIME_CLASS(CExtPaintManager), RUNTIME_CLASS(CExtPaintManagerXP), RUNTIME_CLASS(CExtPaintManagerOffice2003),
          RUNTIME_CLASS(CExtPaintManagerOffice2007_R1)})
    {
        ASSERT_TRUE(g_PaintManagerHolder.InstallPaintManagerByClass(theme));
        CExtPopupMenuWnd* menu = MakeMenu();
        ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300));
        CRect client;
        menu->GetClientRect(&client);
        for (int selected : {-1, 0})
        {
            menu->SetCurrentItem(selected, false);
            PaintDib dib(client.Width(), client.Height(), RGB(1, 2, 3));
            menu->DoPaint(&dib.dc(), false);
            for (int pos : {0, 2})
            {
                CRect item;
                ASSERT_TRUE(menu->GetItemRect(pos, &item));
                const int textLeft = item.left + menu->GetItem(pos).m_nIconAreaWidth + 4;
                EXPECT_GT(TextInk(dib, item, textLeft), 20)
                    << theme->m_lpszClassName << " item " << pos << " selected " << selected;
            }
        }
        CExtPopupMenuWnd::CancelMenuTracking();
        PaintTestPump();
    }
}

// A ribbon menu in the Office 2007 look leaves its corner pixels to what lies
// beneath and frames itself with its border skin, one pixel wide.
TEST_F(MenuItemTextPaintTest, ARibbonMenuKeepsItsCornersAndHasAOnePixelBorder)
{
    ASSERT_TRUE(g_PaintManagerHolder.InstallPaintManagerByClass(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue)));
    CExtPopupMenuWnd* menu = MakeMenu();
    ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation | 0x100000, 300, 300));
    RECT border = {};
    g_PaintManagerHolder->GetMenuBorderMetrics(border, menu);
    EXPECT_EQ(CRect(1, 1, 1, 1), CRect(border));
    CRect client;
    menu->GetClientRect(&client);
    const COLORREF under = RGB(1, 2, 3);
    PaintDib dib(client.Width(), client.Height(), under);
    menu->DoPaint(&dib.dc(), false);
    EXPECT_EQ(under, dib.Px(0, 0));
    EXPECT_NE(under, dib.Px(1, 0));
    EXPECT_NE(under, dib.Px(0, 1));
    CExtPopupMenuWnd::CancelMenuTracking();
    PaintTestPump();
}
} // namespace
