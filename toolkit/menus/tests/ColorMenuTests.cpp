// The colour menu: its default table, grid sizes and keyboard navigation,
// and choices by mouse and keyboard, which reach the result pointers and
// the notifications but never a WM_COMMAND.
#include "MenuInput.h"
#include "MenuTrackFixture.h"
#include "PopupColorMenuWnd.h"

namespace
{

typedef CExtPopupColorMenuWnd ColorMenu;

// Records the colour notifications and every WM_COMMAND.
class ColorReceiver : public CFrameWnd
{
public:
    // Message and wParam in order of arrival, so back() is the latest notification.
    std::vector<std::pair<UINT, WPARAM>> got;
    std::vector<UINT> commands;
    LPARAM lastCookie = 0;

protected:
    // Colour notifications are answered here and go no further. A WM_COMMAND is noted and still
    // passed on, so the frame handles it as usual.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == ColorMenu::g_nMsgNotifyColorChanged || message == ColorMenu::g_nMsgNotifyColorChangedFinally ||
            message == ColorMenu::g_nMsgNotifyCustColor)
        {
            got.push_back({message, wParam});
            lastCookie = lParam;
            return 0;
        }
        if (message == WM_COMMAND)
            commands.push_back(LOWORD(wParam));
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

class ColorMenuTest : public ReceiverMenuTest<ColorReceiver>
{
protected:
    void SetUp() override
    {
        // The receiver answers the profile's commands, 1001 among them.
        MakeReceiver(_T("colours"),
                     [](ColorReceiver& receiver) { g_CmdManagerHolder->SetupProfile(kProfile, receiver.m_hWnd); });
    }
    // A menu whose first colour's value is also command 1001 of the receiver.
    ColorMenu* Open()
    {
        ColorMenu* menu = new ColorMenu;
        // Joins the 40 default colours as entry 40, the index the click test uses.
        menu->AddColor(new ColorMenu::COLORREF_TABLE_ENTRY(0, kCommandColour, _T("Command colour")));
        menu->m_pClrValueFinal = &m_chosen;
        menu->m_lParamCookie = 42;
        menu->m_clrDefault = RGB(1, 2, 3);
        EXPECT_TRUE(menu->CreatePopupMenu(m_receiver->m_hWnd));
        EXPECT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300, NULL, NULL, NULL, &m_result));
        EXPECT_TRUE(PumpUntilAtRest());
        return menu;
    }
    // Cell and button rectangles are in client coordinates, while the mouse helpers are given
    // screen positions. The copy leaves the caller's rectangle unchanged.
    static POINT Center(ColorMenu* menu, const RECT& rc)
    {
        CRect r(rc);
        menu->ClientToScreen(&r);
        return r.CenterPoint();
    }
    int Count(UINT msg) const
    {
        int n = 0;
        for (const auto& g : m_receiver->got)
            n += g.first == msg;
        return n;
    }

    static constexpr COLORREF kCommandColour = 0x000003E9; // low word 1001
    // Start values that no test expects from a choice, so a result that was never written shows
    // up.
    COLORREF m_chosen = (COLORREF)-1;
    UINT m_result = 12345;
};

} // namespace

TEST(ColorMenuTable, FortyNamedColoursInTableOrder)
{
    ColorMenu menu;
    // Stops the test on a wrong count, before the loops below read entries by index.
    ASSERT_EQ(40, menu.GetColorCount());
    EXPECT_EQ(8, menu.GetColumnCount());
    EXPECT_EQ(CSize(8, 5), CSize(menu.GetGridSize()));
    struct Row
    {
        int index;
        UINT id;
        const wchar_t* name;
        COLORREF color;
    } rows[] = {
        {0, 30302, L"Black", RGB(0, 0, 0)},
        {1, 30303, L"Brown", RGB(165, 42, 0)},
        {15, 30325, L"Grey - 50", RGB(102, 102, 102)},
        {16, 30318, L"Red", RGB(255, 0, 0)},
        {23, 30317, L"Grey - 40", RGB(127, 127, 127)},
        {36, 30338, L"Pale turquoise", RGB(175, 238, 238)},
        {35, 30337, L"Pale green ", RGB(152, 251, 152)},
        {39, 30341, L"White", RGB(255, 255, 255)},
    };
    for (const Row& r : rows)
    {
        const ColorMenu::COLORREF_TABLE_ENTRY* e = menu.GetColorEntry(r.index);
        ASSERT_NE(nullptr, e);
        EXPECT_EQ(r.id, e->m_nNameResId) << r.index;
        EXPECT_STREQ(r.name, e->m_sName.GetString()) << r.index;
        EXPECT_EQ(r.color, menu.GetColorAt(r.index)) << r.index;
        EXPECT_STREQ(r.name, menu.GetColorName(r.index).GetString()) << r.index;
    }
    // Entries 15 and 23 have exchanged ids: 15 has 30325 and 23 has 30317, where counting up from
    // 30302 would give the reverse. The rows above check those two.
    for (int i = 1; i < 40; ++i)
        if (i != 15 && i != 23)
        {
            EXPECT_EQ(30302u + i, menu.GetColorEntry(i)->m_nNameResId) << i;
        }
    // Indexes outside the table give null, 0 or an empty name. The 0 equals black, so a colour
    // value alone does not reveal a bad index.
    EXPECT_EQ(nullptr, menu.GetColorEntry(40));
    EXPECT_EQ(0u, menu.GetColorAt(-1));
    EXPECT_TRUE(menu.GetColorName(99).IsEmpty());
    EXPECT_EQ(16, menu.FindColorIndex(RGB(255, 0, 0)));
    EXPECT_EQ(-1, menu.FindColorIndex(RGB(1, 2, 3)));
}

TEST(ColorMenuTable, GridSizesAndKeyboardNavigation)
{
    // Left and right wrap within a row, up and down within a column, and cells missing from a
    // short last row are skipped. With 20 colours in 8 columns, up from 5 gives 13, because 21
    // does not exist, while up from 2 gives 18. A start outside the table gives 0, other keys keep
    // the index, and an empty table gives -1. Fewer colours than columns make the grid narrower.
    struct Case
    {
        int colours, columns;
        CSize grid;
        int from;
        UINT key;
        int to;
    } cases[] = {
        {40, 8, CSize(8, 5), 0, VK_UP, 32},
        {5, 8, CSize(5, 1), 0, VK_UP, 0},
        {5, 8, CSize(5, 1), 3, VK_DOWN, 3},
        {5, 8, CSize(5, 1), 0, VK_LEFT, 4},
        {5, 8, CSize(5, 1), 4, VK_RIGHT, 0},
        {10, 8, CSize(8, 2), 3, VK_DOWN, 3},
        {10, 8, CSize(8, 2), 1, VK_DOWN, 9},
        {10, 8, CSize(8, 2), 0, VK_UP, 8},
        {10, 8, CSize(8, 2), 8, VK_LEFT, 9},
        {20, 8, CSize(8, 3), 5, VK_UP, 13},
        {20, 8, CSize(8, 3), 2, VK_UP, 18},
        {20, 8, CSize(8, 3), 13, VK_DOWN, 5},
        {20, 8, CSize(8, 3), 17, VK_DOWN, 1},
        {20, 8, CSize(8, 3), 16, VK_LEFT, 19},
        {20, 8, CSize(8, 3), 19, VK_RIGHT, 16},
        {20, 8, CSize(8, 3), 7, VK_RIGHT, 0},
        {20, 8, CSize(8, 3), 25, VK_UP, 0},
        {20, 8, CSize(8, 3), 4, VK_F1, 4},
        {6, 3, CSize(3, 2), 5, VK_DOWN, 2},
        {6, 1, CSize(1, 6), 3, VK_LEFT, 3},
        {6, 1, CSize(1, 6), 5, VK_DOWN, 0},
        // A column count of 0 is taken as 1: no division by zero.
        {4, 0, CSize(1, 4), 1, VK_DOWN, 2},
        {0, 8, CSize(0, 0), 0, VK_DOWN, -1},
    };
    for (const Case& c : cases)
    {
        ColorMenu menu;
        // Clears the default table, so the counts in the cases are exact.
        menu.RemoveAllColors();
        for (int i = 0; i < c.colours; ++i)
            menu.AddColor(new ColorMenu::COLORREF_TABLE_ENTRY(0, RGB(i, i, i), _T("")));
        menu.SetColumnCount(c.columns);
        SCOPED_TRACE(testing::Message() << c.colours << " in " << c.columns << " from " << c.from);
        if (c.colours > 0)
        {
            EXPECT_EQ(c.grid, CSize(menu.GetGridSize()));
        }
        EXPECT_EQ(c.to, menu.GetNextColorIndex(c.from, c.key));
    }
}

TEST_F(ColorMenuTest, AClickedColourReachesTheResultsAndNotificationsButNoCommand)
{
    ColorMenu* menu = Open();
    ASSERT_TRUE(menu->GetSafeHwnd() != NULL);
    {
        // Each cell shows its colour inside its spacing.
        CRect client;
        menu->GetClientRect(&client);
        CClientDC screen(menu);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap bmp;
        bmp.CreateCompatibleBitmap(&screen, client.Width(), client.Height());
        CBitmap* old = dc.SelectObject(&bmp);
        // Painting into a bitmap keeps other windows on the screen out of the pixels read below.
        menu->DoPaint(&dc, false);
        for (int i : {0, 16, 39, 40})
        {
            const CPoint mid = CRect(menu->GetColorCellRect(i)).CenterPoint();
            EXPECT_EQ(menu->GetColorAt(i), dc.GetPixel(mid)) << i;
        }
        dc.SelectObject(old);
    }
    // Moving over cells previews them; over the custom button it does not.
    MoveTo(Center(menu, menu->GetColorCellRect(1)));
    // Leaves cell 1 for the button; the count of exactly one shows that the button sent no
    // preview.
    MoveTo(Center(menu, menu->m_rcCustColorText));
    // Has to stop the test on failure, because the next check reads got[0].
    ASSERT_EQ(1, Count(ColorMenu::g_nMsgNotifyColorChanged));
    EXPECT_EQ(menu->GetColorAt(1), m_receiver->got[0].second);
    EXPECT_EQ(42, m_receiver->lastCookie);
    ClickAt(Center(menu, menu->GetColorCellRect(40)));
    // From the click on, the pointer is only compared with the live menus and no longer used to
    // reach the menu.
    EXPECT_TRUE(PumpUntil([menu]() { return !CExtPopupMenuWnd::IsLiveMenu(menu); }));
    // Gives a late message time to arrive; without it the check for no commands could pass too
    // early.
    PumpFor(50);
    EXPECT_EQ(kCommandColour, m_chosen);
    // A click also returns the colour as the tracking result. The value 1001 is a command of the
    // receiver, so a menu that sent its result as a command would be caught by the last check.
    EXPECT_EQ((UINT)kCommandColour, m_result);
    ASSERT_EQ(1, Count(ColorMenu::g_nMsgNotifyColorChangedFinally));
    EXPECT_EQ((WPARAM)kCommandColour, m_receiver->got.back().second);
    EXPECT_TRUE(m_receiver->commands.empty());
}

TEST_F(ColorMenuTest, TheTwoButtonsGiveTheirCodesAndEnterOnNothingOnlyEnds)
{
    // The custom button yields -2 both as colour and as result. The default button yields the
    // default colour, but -3 as its result.
    struct Case
    {
        bool custom;
        COLORREF chosen;
        UINT msg;
        WPARAM wParam;
    } cases[] = {
        {true, (COLORREF)-2, ColorMenu::g_nMsgNotifyCustColor, 0},
        {false, RGB(1, 2, 3), ColorMenu::g_nMsgNotifyColorChangedFinally, (WPARAM)RGB(1, 2, 3)},
    };
    for (const Case& c : cases)
    {
        m_receiver->got.clear();
        ColorMenu* menu = Open();
        ClickAt(Center(menu, c.custom ? menu->m_rcCustColorText : menu->m_rcDefColorText));
        EXPECT_TRUE(PumpUntil([menu]() { return !CExtPopupMenuWnd::IsLiveMenu(menu); }));
        PumpFor(50);
        // m_chosen is not reset between the cases; their expected values differ, so a leftover
        // from the first cannot satisfy the second.
        EXPECT_EQ(c.chosen, m_chosen);
        EXPECT_EQ(c.custom ? (UINT)-2 : (UINT)-3, m_result);
        ASSERT_FALSE(m_receiver->got.empty());
        // The last message is checked, not the first, so previews sent on the way to the button do
        // not matter.
        EXPECT_EQ(c.msg, m_receiver->got.back().first);
        EXPECT_EQ(c.wParam, m_receiver->got.back().second);
    }
    // Enter with nothing hovered ends the tree with 0 and tells nobody.
    MoveTo(CPoint(1270, 1010));
    // The pointer was moved far from the menu's position at 300, 300 first, so no cell is hovered
    // when the menu opens.
    m_receiver->got.clear();
    // The last case left the default colour here; resetting it shows that Enter writes nothing.
    m_chosen = (COLORREF)-1;
    ColorMenu* menu = Open();
    TypeKeys({VK_RETURN});
    EXPECT_TRUE(PumpUntil([menu]() { return !CExtPopupMenuWnd::IsLiveMenu(menu); }));
    PumpFor(50);
    EXPECT_EQ(0u, m_result);
    EXPECT_EQ((COLORREF)-1, m_chosen);
    EXPECT_TRUE(m_receiver->got.empty());
    EXPECT_TRUE(m_receiver->commands.empty());
}

TEST_F(ColorMenuTest, ArrowsPreviewAndEnterChoosesTheHoveredCell)
{
    ColorMenu* menu = Open();
    // The first arrow only enters the grid at cell 0. Each of the three steps previews a cell, and
    // down adds the 8 columns: 1 + 8 = 9.
    TypeKeys({VK_RIGHT, VK_RIGHT, VK_DOWN});
    EXPECT_EQ(9, menu->GetHoverIndex()); // nothing, 0, 1, then one row down
    EXPECT_EQ(3, Count(ColorMenu::g_nMsgNotifyColorChanged));
    TypeKeys({VK_RETURN});
    EXPECT_TRUE(PumpUntil([menu]() { return !CExtPopupMenuWnd::IsLiveMenu(menu); }));
    PumpFor(50);
    EXPECT_EQ(RGB(255, 104, 32), m_chosen); // "Orange", entry 9
    ASSERT_EQ(1, Count(ColorMenu::g_nMsgNotifyColorChangedFinally));
    // Unlike a click, Enter leaves the tracking result at 0; the colour arrives through the
    // pointer and the final notification.
    EXPECT_EQ(0u, m_result);
    EXPECT_TRUE(m_receiver->commands.empty());
}
