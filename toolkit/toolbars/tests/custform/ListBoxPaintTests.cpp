// The command list's entries paint their text, plain and highlighted, both
// when drawn into a memory bitmap and when the list window paints itself.
#include "../../../ribbon/tests/gallery/DibTestUtil.h"
#include "ExtCustomizeListBoxes.h"
#include "PaintManager.h"
#include "SiteFixture.h"

namespace
{
class ListBoxPaintTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        theme = g_PaintManagerHolder->GetRuntimeClass();
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS |
                                    LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                                CRect(10, 10, 260, 200), pFrame, 1002));
        for (int i = 0; i < pFrame->CategoryGetCount() && open == nullptr; i++)
            open = pFrame->CategoryGetAt(i)->FindNodeDeep(ID_S_OPEN);
        ASSERT_NE(open, nullptr);
        ASSERT_EQ(list.AddCmdNode(open), 0);
        ASSERT_EQ(list.AddCmdNode(NULL), 1);
    }
    void TearDown() override
    {
        g_PaintManagerHolder.InstallPaintManagerByClass(theme);
        list.DestroyWindow();
        SiteTest::TearDown();
    }
    // Pixels of the text column that differ from the entry's own fill (its right end).
    static int Ink(Dib& dib, const CRect& item, int textLeft)
    {
        const COLORREF fill = dib.At(item.right - 3, item.CenterPoint().y);
        int ink = 0;
        for (int y = item.top + 2; y < item.bottom - 2; y++)
            for (int x = textLeft; x < item.right - 4; x++)
                ink += dib.At(x, y) != fill ? 1 : 0;
        return ink;
    }
    CExtCustomizeCommandListBox list;
    CExtCustomizeCmdTreeNode* open = nullptr;
    CRuntimeClass* theme = nullptr;
};

// The themes that cut the text area from the record's row once drew no text
// here: the list passed only the icon column as that row.
TEST_F(ListBoxPaintTest, EntriesDrawTheirTextPlainAndHighlightedInEveryMenuLook)
{
    CRect client;
    list.GetClientRect(&client);
    for (CRuntimeClass* theme :
         {RUNTIME_CLASS(CExtPaintManager), RUNTIME_CLASS(CExtPaintManagerXP), RUNTIME_CLASS(CExtPaintManagerOffice2003),
          RUNTIME_CLASS(CExtPaintManagerOffice2007_R1)})
    {
        ASSERT_TRUE(g_PaintManagerHolder.InstallPaintManagerByClass(theme));
        for (int index : {0, 1})
            for (UINT state : {0u, (UINT)(ODS_SELECTED | ODS_FOCUS)})
            {
                Dib dib(client.Width(), client.Height());
                CRect item;
                list.GetItemRect(index, &item);
                DRAWITEMSTRUCT dis = {
                    ODT_LISTBOX, 1002, (UINT)index, ODA_DRAWENTIRE, state, list.m_hWnd, dib.dc().GetSafeHdc(), item, 0};
                list.DrawItem(&dis);
                EXPECT_GT(Ink(dib, item, item.left + list.m_nTextIndent + 4), 20)
                    << theme->m_lpszClassName << " entry " << index << " state " << state;
            }
    }
}

TEST_F(ListBoxPaintTest, TheWindowsOwnPaintingShowsTheText)
{
    ASSERT_TRUE(g_PaintManagerHolder.InstallPaintManagerByClass(RUNTIME_CLASS(CExtPaintManagerOffice2003)));
    list.SetCurSel(0);
    CRect client;
    list.GetClientRect(&client);
    Dib dib(client.Width(), client.Height());
    list.SendMessage(WM_PRINTCLIENT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT | PRF_ERASEBKGND);
    for (int index : {0, 1})
    {
        CRect item;
        list.GetItemRect(index, &item);
        EXPECT_GT(Ink(dib, item, item.left + list.m_nTextIndent + 4), 20) << "entry " << index;
    }
}

TEST_F(ListBoxPaintTest, EntriesStandOnTheThemesBackgroundForTheList)
{
    ASSERT_TRUE(g_PaintManagerHolder.InstallPaintManagerByClass(RUNTIME_CLASS(CExtPaintManager)));
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    ASSERT_NE(pm->GetColor(1000, &list), pm->GetColor(COLOR_WINDOW, &list));
    CRect client, item;
    list.GetClientRect(&client);
    list.GetItemRect(0, &item);
    Dib dib(client.Width(), client.Height());
    DRAWITEMSTRUCT dis = {ODT_LISTBOX, 1002, 0, ODA_DRAWENTIRE, 0, list.m_hWnd, dib.dc().GetSafeHdc(), item, 0};
    list.DrawItem(&dis);
    // The entry is drawn one pixel in from each side: the background shows there.
    EXPECT_EQ(pm->GetColor(1000, &list), dib.At(item.left, item.CenterPoint().y));
    EXPECT_EQ(pm->GetColor(1000, &list), dib.At(item.right - 1, item.CenterPoint().y));
}
} // namespace
