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

} // namespace
