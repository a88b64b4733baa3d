// Building, preparing, measuring, placing, painting and ending a menu tree,
// driven through the menu's own operations with a recording receiver frame.
#include <memory>
#include <string>

#include "MenuInput.h"
#include "MenuTrackFixture.h"
#include "PopupAppearing.h"
#include "../../../platform/win/tests/test_util.h"

namespace
{

// Builds the Win32 source menu: separator, One (1001), two separators in a row, Own (1077, checked
// and greyed, accelerator after the tab), the Sub popup and Unregistered (1088). 1001 and 1003 are
// in the profile that SetUp fills, 1077 and 1088 are not. The caller destroys the returned menu,
// and DestroyMenu takes the attached popup with it.
HMENU MakeWin32Menu()
{
    HMENU menu = ::CreatePopupMenu();
    HMENU sub = ::CreatePopupMenu();
    ::AppendMenu(sub, MF_STRING, 1003, _T("Three"));
    ::AppendMenu(menu, MF_SEPARATOR, 0, NULL);
    ::AppendMenu(menu, MF_STRING, 1001, _T("One"));
    ::AppendMenu(menu, MF_SEPARATOR, 0, NULL);
    ::AppendMenu(menu, MF_SEPARATOR, 0, NULL);
    ::AppendMenu(menu, MF_STRING | MF_CHECKED | MF_GRAYED, 1077, _T("Own\tF7"));
    ::AppendMenu(menu, MF_STRING | MF_POPUP, (UINT_PTR)sub, _T("&Sub"));
    ::AppendMenu(menu, MF_STRING, 1088, _T("Unregistered"));
    return menu;
}

} // namespace

// Runs the same source menu through BuildItemsFromMenu twice, once with the texts of the command
// manager and once with the entries' own, and then through UpdateFromMenu. The seven entries
// become six items, since the two adjacent separators merge into one.
TEST_F(MenuTrackTest, BuildingFromAWin32MenuCollapsesSeparatorsAndLinksSubmenus)
{
    // Expected rows in item order after the merge. Id 0 stands for the separators at 0 and 2 and
    // also for the submenu at 4, so the text column is what tells them apart.
    struct Case
    {
        bool noRefToCmdMngr;
        int count;
        LPCTSTR texts[6];
        UINT ids[6];
    } cases[] = {
        // Registered texts win; an unregistered command keeps its id with empty texts.
        {false, 6, {_T(""), _T("Command &1"), _T(""), _T(""), _T("&Sub"), _T("")}, {0, 1001, 0, 1077, 0, 1088}},
        // Own texts: the entry's text, state and accelerator.
        {true, 6, {_T(""), _T("One"), _T(""), _T("Own"), _T("&Sub"), _T("Unregistered")}, {0, 1001, 0, 1077, 0, 1088}},
    };
    for (const Case& c : cases)
    {
        HMENU win32 = MakeWin32Menu();
        CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
        // BuildItemsFromMenu takes no receiver argument, so the handle has to be in place before
        // the call. The check on the submenu below expects the same handle there, so the build
        // passes it down.
        menu->m_hWndCmdReceiver = m_frame->m_hWnd;
        ASSERT_TRUE(menu->BuildItemsFromMenu(CMenu::FromHandle(win32), true, c.noRefToCmdMngr));
        // An assert and not an expectation, because the loop and the checks below index the items
        // up to 5.
        ASSERT_EQ(c.count, menu->GetItemCount());
        for (int i = 0; i < c.count; ++i)
        {
            EXPECT_STREQ(c.texts[i], (LPCTSTR)menu->GetItemText(i)) << i;
            EXPECT_EQ(c.ids[i], menu->GetItemCmdID(i)) << i;
        }
        EXPECT_TRUE(menu->GetItem(0).IsSeparator()); // a leading separator is kept
        // Index 4 is the submenu: separator, One, one merged separator, Own, Sub, Unregistered.
        // The child must point back at this menu, as the rest of the tree handling finds the
        // levels through that link.
        CExtPopupMenuWnd* sub = menu->GetItemPopup(4);
        ASSERT_NE(nullptr, sub);
        EXPECT_EQ(menu, sub->m_pWndParentMenu);
        EXPECT_EQ(1, sub->GetItemCount());
        EXPECT_EQ(m_frame->m_hWnd, sub->m_hWndCmdReceiver);
        // Accelerator and state are checked just for the build from the entries' own data:
        // "Own\tF7" is split at the tab, MF_GRAYED gives a disabled item and MF_CHECKED the
        // checked bit.
        if (c.noRefToCmdMngr)
        {
            EXPECT_STREQ(_T("F7"), (LPCTSTR)menu->GetItemAccelText(3));
            EXPECT_FALSE(menu->IsItemEnabled(3));
            EXPECT_TRUE((menu->GetItem(3).m_nState2 & Item::kChecked) != 0);
        }
        // The menu was not tracked, so the test still owns it. Deleting it must take the submenu
        // along too, as TearDown compares the number of entries in g_listAllMenus with the number
        // before the test.
        delete menu;
        ::DestroyMenu(win32);
    }
    // UpdateFromMenu registers the commands first, so nothing stays unregistered.
    HMENU win32 = MakeWin32Menu();
    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    ASSERT_TRUE(menu->UpdateFromMenu(m_frame->m_hWnd, CMenu::FromHandle(win32), false));
    // 1088 had an empty text in the first case above. Here the same build, also without asking for
    // own texts, finds the command that was just registered and shows its text.
    EXPECT_STREQ(_T("Unregistered"), (LPCTSTR)menu->GetItemText(5));
    EXPECT_NE(nullptr, g_CmdManagerHolder->GetCommand(kProfile, 1088));
    // Without a source menu the update reports failure. The object stays with the caller, who
    // deletes it next.
    EXPECT_FALSE(menu->UpdateFromMenu(m_frame->m_hWnd, NULL));
    delete menu;
    ::DestroyMenu(win32);
}

namespace
{
// A command tree node that counts how often a menu build calls it before and after binding its
// item. The first hook returns false, and the build then makes the item itself, as the four
// expected items of the test show.
class HookedNode : public CExtCustomizeCmdTreeNode
{
public:
    HookedNode(UINT id, CExtCustomizeCmdTreeNode* parent) : CExtCustomizeCmdTreeNode(id, id, parent) {}
    bool OnMenuItemBinding(CExtPopupMenuWnd*, LPARAM, LPARAM, LPARAM) override
    {
        ++binding;
        return false;
    }
    void OnMenuItemBound(CExtPopupMenuWnd*, LPARAM, LPARAM, LPARAM) override { ++bound; }
    int binding = 0, bound = 0;
};
} // namespace

// Loads a tree of two commands and one popup node. The group start flag on the second node puts a
// separator before it, so three nodes give four items: 1001, separator, 1002 and the popup.
TEST_F(MenuTrackTest, BuildingFromACommandTreeCallsTheNodeHooksAndSeparatesGroups)
{
    CExtCustomizeCmdTreeNode root;
    HookedNode* first = new HookedNode(1001, &root);
    HookedNode* second = new HookedNode(1002, &root);
    // Set before the tree is loaded, since the separators are worked out from the flags while the
    // items are built.
    second->ModifyFlags(CExtCustomizeCmdTreeNode::flagGroupStart);
    CExtCustomizeCmdTreeNode* popup = new CExtCustomizeCmdTreeNode(0, 0, &root);
    popup->ModifyFlags(CExtCustomizeCmdTreeNode::flagPopup);
    // This node has id 0, so there is no registered command to take a text from and it needs one
    // of its own.
    popup->SetTextInMenu(_T("&More"));
    root.InsertNode(NULL, first);
    root.InsertNode(NULL, second);
    root.InsertNode(NULL, popup);
    popup->InsertNode(NULL, new CExtCustomizeCmdTreeNode(1003, 1003, popup));

    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    ASSERT_TRUE(menu->LoadFromMenu(m_frame->m_hWnd, &root, true));
    ASSERT_EQ(4, menu->GetItemCount());
    EXPECT_EQ(1001u, menu->GetItemCmdID(0));
    EXPECT_TRUE(menu->GetItem(1).IsSeparator());
    EXPECT_EQ(1002u, menu->GetItemCmdID(2));
    // The node was given nothing but its id; "Ctrl+N" is the accelerator that SetUp registered for
    // 1001, so the item is filled from the command of the profile.
    EXPECT_STREQ(_T("Ctrl+N"), (LPCTSTR)menu->GetItemAccelText(0));
    EXPECT_STREQ(_T("&More"), (LPCTSTR)menu->GetItemText(3));
    ASSERT_NE(nullptr, menu->GetItemPopup(3));
    EXPECT_EQ(menu, menu->GetItemPopup(3)->m_pWndParentMenu);
    // Each hook must run exactly once for a node, so a build that bound the items twice would fail
    // here.
    EXPECT_EQ(1, first->binding);
    EXPECT_EQ(1, first->bound);
    EXPECT_EQ(1, second->bound);
    delete menu;
}

// Gives one item two key tips and compares the centre of each tip window with its anchor in screen
// coordinates: the first past the icon column, the second at the right end, both on the bottom
// edge of the item.
TEST_F(MenuTrackTest, AnItemsKeyTipsSitOnItsBottomEdgePastTheIconColumnAndAtTheRightEnd)
{
    CExtCustomizeCmdTreeNode root;
    CExtCustomizeCmdTreeNode* node = new CExtCustomizeCmdTreeNode(1001, 1001, &root);
    node->SetTextInMenu(_T("Open"));
    // The last argument of SetKeyTip picks the slot: "O" goes into the first and "P" into the
    // other. GetKeyTipWnd below is asked with the same flag.
    for (bool first : {true, false})
    {
        CExtCustomizeCmdKeyTip* tip = new CExtCustomizeCmdKeyTip;
        tip->SetKeyText(first ? _T("O") : _T("P"));
        node->SetKeyTip(tip, false, first);
    }
    root.InsertNode(NULL, node);
    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    ASSERT_TRUE(menu->CreatePopupMenu(m_frame->m_hWnd));
    ASSERT_TRUE(menu->LoadFromMenu(m_frame->m_hWnd, &root));
    ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackKeyTips | CExtPopupMenuWnd::kTrackNoAnimation, 300, 300));
    PaintTestPump();
    CExtPopupMenuWnd::MENUITEMDATA& item = menu->GetItem(0);
    item.UpdateKeyTips(true);
    CRect rcItem;
    ASSERT_TRUE(menu->GetItemRect(0, &rcItem));
    menu->ClientToScreen(&rcItem);
    // Both anchors have the y of the item's bottom edge. They are computed after ClientToScreen,
    // because the tip windows report their rectangles in screen coordinates.
    const CPoint anchors[2] = {CPoint(rcItem.left + item.m_nIconAreaWidth, rcItem.bottom),
                               CPoint(rcItem.right, rcItem.bottom)};
    for (int k = 0; k < 2; ++k)
    {
        CExtPopupKeyTipWnd* wnd = item.GetKeyTipWnd(k == 0);
        ASSERT_NE(nullptr, wnd) << k;
        CRect rcTip;
        wnd->GetWindowRect(&rcTip);
        // One pixel of tolerance covers the halving in CenterPoint. A tip from 100 to 115 has its
        // middle at 107.5 but reports 107.
        EXPECT_LE(std::abs(rcTip.CenterPoint().x - anchors[k].x), 1) << k;
        EXPECT_LE(std::abs(rcTip.CenterPoint().y - anchors[k].y), 1) << k;
    }
    CExtPopupMenuWnd::CancelMenuTracking();
}

// A menu that hangs below another one refuses CreatePopupMenu. MakeMenu gave the submenu two
// items, and the refused call still leaves it empty, so a caller must not count on its old content
// after the failure.
TEST_F(MenuTrackTest, ASubmenuCannotBecomeATreeRoot)
{
    CExtPopupMenuWnd* menu = MakeMenu();
    CExtPopupMenuWnd* sub = menu->GetItemPopup(3);
    EXPECT_FALSE(sub->CreatePopupMenu(m_frame->m_hWnd));
    EXPECT_EQ(0, sub->GetItemCount());
    delete menu;
}

// Follows the prepare messages in the log of the receiver. Tracking sends the tree-wide message
// and then one for the root level, and opening the submenu adds one more level message, so the log
// grows from two entries to three.
TEST_F(MenuTrackTest, PrepareMessagesGoToTheRootOnceAndToEveryLevelShown)
{
    CExtPopupMenuWnd* menu = MakeMenu();
    ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300));
    // The count is exact, so a further recorded message, such as a second tree-wide prepare, fails
    // the test. It also guards the indexing below.
    ASSERT_EQ(2u, m_frame->log.size());
    EXPECT_EQ(CExtPopupMenuWnd::g_nMsgPrepareMenu, m_frame->log[0].msg);
    EXPECT_EQ(0u, m_frame->log[0].prepareFlags);
    EXPECT_EQ((LPARAM)menu, m_frame->log[0].lParam);
    EXPECT_EQ(CExtPopupMenuWnd::g_nMsgPrepareOneMenuLevel, m_frame->log[1].msg);
    EXPECT_EQ(4u, m_frame->log[1].prepareFlags);
    // Opening the submenu prepares that level only.
    CExtPopupMenuWnd* sub = menu->GetItemPopup(3);
    // Index 3 is "&Sub" in MakeMenu, after Command 1, the separator and Command 2. With the second
    // argument true the submenu opens inside the call, so its window is checked without pumping.
    menu->SetCurrentItem(3, true);
    ASSERT_NE((HWND)NULL, sub->GetSafeHwnd());
    EXPECT_TRUE(sub->IsWindowVisible());
    ASSERT_EQ(3u, m_frame->log.size());
    EXPECT_EQ(CExtPopupMenuWnd::g_nMsgPrepareOneMenuLevel, m_frame->log[2].msg);
    EXPECT_EQ((LPARAM)sub, m_frame->log[2].lParam);
    EXPECT_TRUE(CExtPopupMenuWnd::CancelMenuTracking());
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
}

namespace
{
CRect WindowRectOf(HWND h)
{
    CRect rc;
    ::GetWindowRect(h, &rc);
    return rc;
}
} // namespace

// Opens the root and its submenu and then uses the operations that work on the whole open chain:
// hiding, showing, repainting in the right stacking order and bringing back a single hidden level.
TEST_F(MenuTrackTest, TheOpenChainHidesShowsAndRestacksAsOne)
{
    CExtPopupMenuWnd* menu = MakeMenu();
    ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300));
    CExtPopupMenuWnd* sub = menu->GetItemPopup(3);
    menu->SetCurrentItem(3, true);
    ASSERT_NE((HWND)NULL, sub->GetSafeHwnd());
    menu->ShowMenuChain(SW_HIDE);
    EXPECT_FALSE(menu->IsWindowVisible());
    EXPECT_FALSE(sub->IsWindowVisible());
    menu->ShowMenuChain(SW_SHOWNA);
    EXPECT_TRUE(menu->IsWindowVisible());
    EXPECT_TRUE(sub->IsWindowVisible());
    // Repainting the chain from the parent never lays the parent over its open submenu.
    menu->RedrawMenuChain();
    EXPECT_TRUE(IsAbove(sub->m_hWnd, menu->m_hWnd));
    // A hidden submenu shows again in place, its parent with it.
    const CRect before = WindowRectOf(sub->m_hWnd);
    // Hides just the submenu window, past the chain operation, so that ReshowInstantly has a level
    // to bring back. The rectangle taken before shows that it returns without being placed anew.
    sub->ShowWindow(SW_HIDE);
    sub->ReshowInstantly();
    EXPECT_TRUE(sub->IsWindowVisible());
    EXPECT_TRUE(menu->IsWindowVisible());
    EXPECT_EQ(before, WindowRectOf(sub->m_hWnd));
    EXPECT_EQ(&g_PopupMenuSite, &CExtPopupMenuWnd::GetSite());
    EXPECT_TRUE(CExtPopupMenuWnd::CancelMenuTracking());
}

// Opening a submenu with its first item selected keeps the item a submenu
// still hidden with its window already had.
TEST_F(MenuTrackTest, ASubmenuShownAgainKeepsItsCurrentItem)
{
    CExtPopupMenuWnd* menu = MakeMenu();
    ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300));
    CExtPopupMenuWnd* sub = menu->GetItemPopup(3);
    menu->SetCurrentItem(3, true, true, true);
    ASSERT_TRUE(sub->GetSafeHwnd() != NULL && sub->IsWindowVisible());
    // The fourth argument of SetCurrentItem asks for the first item of the opened submenu, which
    // is why index 0 is current here without a key or a hover.
    EXPECT_EQ(0, sub->GetCurrentIndex());
    sub->SetCurrentItem(1);
    sub->ShowWindow(SW_HIDE);
    // The same call as at the first opening, but now the submenu has a hidden window and item 1 as
    // its current one. A fresh selection would put it back to 0, and the test expects 1.
    menu->SetCurrentItem(3, true, true, true);
    EXPECT_TRUE(sub->IsWindowVisible());
    EXPECT_EQ(1, sub->GetCurrentIndex());
    EXPECT_TRUE(CExtPopupMenuWnd::CancelMenuTracking());
}

// A prepare handler runs inside TrackPopupMenu, before anything shows. The first half cancels the
// whole tree there; the second edits the level and checks that the window has the size of the
// edited items and not of the original ones.
TEST_F(MenuTrackTest, APrepareHandlerCancelsOrEditsTheLevelBeforeItShows)
{
    // Cancel: nothing shown, the caller keeps (and deletes) the menu.
    m_frame->react = [](UINT msg, WPARAM wParam, LPARAM)
    {
        if (msg == CExtPopupMenuWnd::g_nMsgPrepareMenu)
            ((CExtPopupMenuWnd::PREPARE_MENU_DATA*)wParam)->m_dwFlags |= CExtPopupMenuWnd::PREPARE_MENU_DATA::kCancel;
    };
    CExtPopupMenuWnd* menu = MakeMenu();
    EXPECT_FALSE(menu->TrackPopupMenu(0, 300, 300));
    EXPECT_EQ((HWND)NULL, menu->GetSafeHwnd());
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    // After a cancelled start the menu has no window but is still alive. The live check comes
    // before the delete because a menu that had been tracked may already be gone.
    ASSERT_TRUE(CExtPopupMenuWnd::IsLiveMenu(menu));
    delete menu;

    // Rename and remove as the main frame does, marking the menu changed.
    m_frame->react = [](UINT msg, WPARAM wParam, LPARAM lParam)
    {
        // The reaction sees every recorded message, so it picks out the level message. wParam
        // holds the prepare data and lParam the menu of the level, which is the object to edit.
        if (msg != CExtPopupMenuWnd::g_nMsgPrepareOneMenuLevel)
            return;
        CExtPopupMenuWnd* m = (CExtPopupMenuWnd*)lParam;
        m->SetItemText(0, _T("&Renamed"));
        m->DeleteItem(m->FindItemByCmdID(1002));
        ((CExtPopupMenuWnd::PREPARE_MENU_DATA*)wParam)->m_dwFlags |= CExtPopupMenuWnd::PREPARE_MENU_DATA::kChanged;
    };
    menu = MakeMenu();
    // A second menu with the same edits made by hand, which is never tracked and only supplies the
    // expected height. Deleting index 2 here matches deleting command 1002 in the handler.
    CExtPopupMenuWnd* reference = MakeMenu();
    reference->DeleteItem(2);
    reference->SetItemText(0, _T("&Renamed"));
    // As this menu is not tracked, its expanded state and the measuring of its items have to be
    // set off by hand before its size can be asked for.
    reference->m_bExpanded = true;
    reference->SyncItems();
    ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300));
    EXPECT_EQ(3, menu->GetItemCount());
    EXPECT_STREQ(_T("&Renamed"), (LPCTSTR)menu->GetItemText(0));
    CRect rc;
    menu->GetWindowRect(&rc);
    SIZE size;
    reference->GetLevelWindowSize(size);
    // Equal heights show that the level was measured again after the handler set kChanged. With
    // the old layout the window would still have the height of the row of Command 2.
    EXPECT_EQ(size.cy, rc.Height());
    delete reference;
}

// Computes the expected widths with the fonts of the theme and compares them with what the items
// measured. The widths are read without SyncItems, so inserting an item and changing its boldness
// must measure by themselves.
TEST_F(MenuTrackTest, ItemsMeasureWithTheThemeFontsAndTheirStates)
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    ASSERT_NE(nullptr, pm);
    // Returns the whole rectangle that DrawText calculates and not just a width, because the
    // height is needed below too. The old font goes back into the screen DC before the DC is
    // destroyed.
    auto textWidth = [&](LPCTSTR text, bool bold)
    {
        CWindowDC dc(NULL);
        CFont* old = dc.SelectObject(bold ? &pm->m_fontNormalBold : &pm->m_fontNormal);
        CRect r(0, 0, 0, 0);
        dc.DrawText(text, -1, &r, DT_CALCRECT | DT_SINGLELINE);
        dc.SelectObject(old);
        return r;
    };
    CExtPopupMenuWnd menu;
    CExtCmdIcon none;
    menu.InsertItemWithText(1, -1, _T("&Open"), _T("Ctrl+O"), none);
    menu.InsertItemWithText(2, -1, _T("R&&D"), NULL, none);
    menu.InsertItemWithText(3, -1, _T("Bold"), NULL, none);
    menu.InsertItemWithText(0, -1, NULL, NULL, none);
    menu.SetItemBold(2, true);
    const Item& open = menu.GetItem(0);
    const CRect openText = textWidth(_T("OpenCtrl+O"), false);
    // The fixed row height of 22 is expected for text up to 18 pixels high. A theme with a larger
    // font stops the test here instead of failing on the next line.
    ASSERT_LE(openText.Height(), 18);
    EXPECT_EQ(22, open.m_nHeight);
    // Text and accelerator are measured as one run and 70 is added for the rest of the row: if
    // "OpenCtrl+O" is 60 wide, the item is 130. The ampersand of the mnemonic adds no width.
    EXPECT_EQ(openText.Width() + 70, open.m_nWidth);
    // "&&" is measured as the one "&" it shows.
    EXPECT_EQ(textWidth(_T("R&D"), false).Width() + 70, menu.GetItem(1).m_nWidth);
    // A bold item is measured with the bold font and gets 75 instead of 70, so it is five pixels
    // wider than the difference of the fonts alone.
    EXPECT_EQ(textWidth(_T("Bold"), true).Width() + 75, menu.GetItem(2).m_nWidth);
    // A separator reports no width, so it cannot widen a menu; its height comes from the theme.
    EXPECT_EQ(0, menu.GetItem(3).m_nWidth);
    EXPECT_EQ(pm->GetMenuSeparatorHeight(), menu.GetItem(3).m_nHeight);
    // The accelerator is left out with the no-accelerator flag.
    menu.m_dwTrackFlags |= CExtPopupMenuWnd::kTrackNoAccelTextExport;
    // Changing the flag does not measure anything by itself, so the item is measured again by
    // hand. The width then drops by the accelerator while the 70 stays.
    menu.GetItem(0).Measure();
    EXPECT_EQ(textWidth(_T("Open"), false).Width() + 70, menu.GetItem(0).m_nWidth);
    // Three short items still make a menu 80 wide.
    CExtPopupMenuWnd narrow;
    for (int i = 0; i < 3; ++i)
        narrow.InsertItemWithText(10 + i, -1, _T("a"), NULL, none);
    narrow.SyncItems();
    EXPECT_EQ(80, narrow.m_sizeContent.cx);
}

// Checks which separators of the row 0, 0, 1, 0, 0, 2, 0 are displayed. The two at the start and
// the one at the end go, and of the pair between items 1 and 2 the first stays. The items remain
// in the menu; they are just not shown.
TEST_F(MenuTrackTest, SeparatorsAtTheEdgesOrInARowAreNotDisplayed)
{
    CExtPopupMenuWnd menu;
    CExtCmdIcon none;
    const UINT ids[] = {0, 0, 1, 0, 0, 2, 0};
    for (UINT id : ids)
        menu.InsertItemWithText(id, -1, _T("x"), NULL, none);
    menu.m_bExpanded = true;
    menu.SyncItems();
    const bool shown[] = {false, false, true, true, false, true, false};
    int height = 0;
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ(shown[i], menu.GetItem(i).IsDisplayed()) << i;
        if (shown[i])
            height += menu.GetItem(i).GetMeasuredHeight();
    }
    // The content height must be the sum of the displayed items, so an undisplayed separator
    // leaves no gap.
    EXPECT_EQ(height, menu.m_sizeContent.cy);
}

// Makes both commands rarely used, so that nothing but the expand button is left to show, then
// expands the menu and expects the items back.
TEST_F(MenuTrackTest, APersonalisedMenuOfRarelyUsedItemsShowsOnlyTheExpandButton)
{
    Personalise({1001, 1002});
    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    menu->CreatePopupMenu(m_frame->m_hWnd);
    menu->InsertItem(1001);
    menu->InsertItem(1002);
    menu->SyncItems();
    // The rest of the test depends on the profile reporting the command as rarely used. If it does
    // not, the untracked menu is deleted in the other branch and the final expectation fails with
    // a message that says why.
    const bool rarely = g_CmdManagerHolder->GetCommand(kProfile, 1001)->IsRarelyUsed();
    if (rarely)
    {
        EXPECT_FALSE(menu->IsItemDisplayed(0));
        EXPECT_FALSE(menu->IsItemDisplayed(1));
        EXPECT_TRUE(menu->m_bHasHiddenItems);
        ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300));
        EXPECT_FALSE(menu->m_bExpanded);
        // Lets the opening finish first, so that the expansion is not mixed with a menu that is
        // still appearing.
        PumpUntil([] { return g_PopupMenuSite.GetAnimatingMenu() == NULL; });
        menu->ExpandMenu();
        EXPECT_TRUE(menu->m_bExpanded);
        EXPECT_TRUE(menu->IsItemDisplayed(0));
    }
    else
        delete menu;
    CExtPopupMenuWnd::g_bHideRarelyUsedItems = false;
    EXPECT_TRUE(rarely) << "the profile did not report rarely used commands";
}

// Hiding the tips with a redraw paints the menu before the call returns,
// unless a menu is appearing: its animation paints it.
TEST_F(MenuTrackTest, HidingTheTipsWithARedrawRepaintsTheMenuAtOnce)
{
    CExtPopupMenuWnd* menu = MakeMenu();
    // Owner drawing makes the painting visible in the log: each painted command or submenu item
    // sends one draw message to the receiver.
    ASSERT_TRUE(
        menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation | CExtPopupMenuWnd::kTrackOwnerDraw, 300, 300));
    ASSERT_TRUE(PumpUntilAtRest());
    PaintTestPump();
    for (bool appearing : {false, true})
    {
        SCOPED_TRACE(appearing ? "while a menu appears" : "at rest");
        // Only the entry in the site is set, no animation runs. That is enough to make HideTips
        // believe that a menu is appearing.
        g_PopupMenuSite.SetAnimatingMenu(appearing ? menu : NULL);
        m_frame->log.clear();
        menu->HideTips(true);
        // There is no pump between the call and the count, so just painting done inside HideTips
        // is seen. The three messages are Command 1, Command 2 and Sub; the separator is not
        // offered to the owner.
        EXPECT_EQ(appearing ? 0 : 3, m_frame->Count(CExtPopupMenuWnd::g_nMsgPopupDrawItem));
    }
    // Takes back the entry made by hand, so that the site does not go on naming a menu that is
    // about to be closed.
    g_PopupMenuSite.SetAnimatingMenu(NULL);
    EXPECT_TRUE(CExtPopupMenuWnd::CancelMenuTracking());
}

// A driver in another process cannot see the site: the menu's mark says when
// its keys count, set before it shows and gone once the fade is over.
TEST_F(MenuTrackTest, AFadingMenuCarriesTheAppearingMarkUntilItTakesKeys)
{
    CExtPopupMenuWnd::g_nMenuAnimationType = CExtPopupBaseWnd::atFade;
    CExtPopupMenuWnd* menu = MakeMenu();
    // Flags of 0 leave out kTrackNoAnimation, so the fade type set above takes effect. The type is
    // put back right after the call and the fade that has started still runs to its end.
    ASSERT_TRUE(menu->TrackPopupMenu(0, 300, 300));
    const HWND wnd = menu->GetSafeHwnd();
    CExtPopupMenuWnd::g_nMenuAnimationType = CExtPopupBaseWnd::atNone;
    ASSERT_TRUE(::IsWindowVisible(wnd));
    EXPECT_EQ(menu, g_PopupMenuSite.GetAnimatingMenu());
    EXPECT_NE(nullptr, ::GetPropW(wnd, kPopupAppearingProp));
    PumpUntil([] { return g_PopupMenuSite.GetAnimatingMenu() == NULL; });
    // Reading a property of a destroyed window gives null as well, so the window must be shown to
    // exist before the missing mark means anything.
    ASSERT_TRUE(::IsWindow(wnd));
    EXPECT_EQ(nullptr, ::GetPropW(wnd, kPopupAppearingProp));
}

// Opens a menu at each corner of the work area and below a button near the top and the bottom
// edge. The menu has to stay inside the work area and lie on the expected side of the point or
// button.
TEST_F(MenuTrackTest, MenusArePlacedInsideTheWorkArea)
{
    CExtPaintManager::MonitorInfoRec mon;
    CExtPaintManager::GetMonitorParmsFromPoint(mon, CPoint(10, 10));
    const CRect work = mon.m_rcWorkArea;
    struct Case
    {
        POINT pt;
        bool useArea;
        UINT align;
        // Expected: the menu's corner relation to the point or area.
        bool above, left;
    } cases[] = {
        {{work.left + 5, work.top + 5}, false, 0, false, false},
        {{work.right - 5, work.top + 5}, false, 0, false, true},
        {{work.left + 5, work.bottom - 5}, false, 0, true, false},
        {{work.right - 5, work.bottom - 5}, false, 0, true, true},
        // A drop-down below a button near the bottom flips above it.
        {{work.left + 50, work.bottom - 30}, true, 4, true, false},
        {{work.left + 50, work.top + 30}, true, 4, false, false},
    };
    for (const Case& c : cases)
    {
        CExtPopupMenuWnd* menu = MakeMenu();
        // The button is 40 wide and 20 high and ends at the tested point. For the point 30 above
        // the bottom it spans bottom - 50 to bottom - 30, and the 30 pixels below cannot hold the
        // menu.
        CRect area(c.pt.x, c.pt.y - 20, c.pt.x + 40, c.pt.y);
        ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation | c.align, c.pt.x, c.pt.y,
                                         c.useArea ? &area : NULL));
        CRect rc;
        menu->GetWindowRect(&rc);
        EXPECT_TRUE(work.PtInRect(rc.TopLeft()) && rc.right <= work.right && rc.bottom <= work.bottom)
            << c.pt.x << "," << c.pt.y;
        // A menu above a button must end at the button's top, one above a bare point at the point
        // itself. The checks allow one pixel of overlap where the menu borders on a button or lies
        // above its reference.
        const int refY = c.useArea ? area.top : c.pt.y;
        if (c.above)
            EXPECT_LE(rc.bottom, refY + 1) << c.pt.x << "," << c.pt.y;
        else
            EXPECT_GE(rc.top, c.useArea ? area.bottom - 1 : c.pt.y) << c.pt.x << "," << c.pt.y;
        if (c.left)
            EXPECT_LE(rc.right, c.pt.x) << c.pt.x << "," << c.pt.y;
        else
            EXPECT_GE(rc.left, c.useArea ? area.left : c.pt.x) << c.pt.x << "," << c.pt.y;
        CExtPopupMenuWnd::CancelMenuTracking();
    }
}

// Sent to the far side of a very wide parent item, a submenu would hang off
// the screen: the last step pulls it back.
TEST_F(MenuTrackTest, ASubmenuSentPastAWideParentItemIsPulledBackOntoTheScreen)
{
    CExtPaintManager::MonitorInfoRec mon;
    CExtPaintManager::GetMonitorParmsFromPoint(mon, CPoint(10, 10));
    const CRect work = mon.m_rcWorkArea;
    CExtPopupMenuWnd* menu = MakeMenu();
    CExtPopupMenuWnd* sub = menu->GetItemPopup(3);
    // The size is given directly, so the placement can be calculated without tracking the menu or
    // measuring its items.
    sub->m_sizeContent = CSize(200, 80);
    // The parent item leaves just 20 pixels free on each side of the work area, so a submenu of
    // 200 fits on neither.
    const CRect item(work.left + 20, work.top + 100, work.right - 20, work.top + 120);
    sub->m_rcExcludeArea = item;
    sub->m_bExcludeAreaValid = true;
    sub->m_dwTrackFlags = 3; // to the left of the item
    SIZE size;
    sub->GetLevelWindowSize(size);
    // Starts with the position left of the item, which reaches at least 180 pixels past the left
    // edge. On the other side the submenu would begin near work.right - 20 and hang off there, so
    // it ends with its right edge on that of the work area.
    sub->m_ptRequested = CPoint(item.left - size.cx, item.top);
    CRect rc;
    sub->CalcPlacementRect(rc);
    EXPECT_EQ(work.right, rc.right);
    EXPECT_GE(rc.left, work.left);
    delete menu;
}

namespace
{
// A window that counts the paint messages it gets. Posted paints wait for a pump, so a count that
// rises without one means that somebody made the window update at once.
class PaintCountingPane : public CWnd
{
public:
    int paints = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        paints += message == WM_PAINT;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};
} // namespace

// A drop-down with no room below its button is hidden and placed above it;
// the window it covered, the receiver's or any other, must not show the old
// menu until the next pump.
TEST_F(MenuTrackTest, AMenuFlippedAboveItsButtonLetsTheWindowItCoveredRepaintAtOnce)
{
    m_frame->ShowWindow(SW_SHOW);
    // The menu opens from the bottom edge of this button, at y 150, and so covers part of the
    // frame, which spans 100,100 to 500,400 on the screen.
    const CRect button(150, 130, 200, 150);
    for (bool otherWindow : {false, true})
    {
        SCOPED_TRACE(otherWindow ? "another top-level window" : "the receiver");
        // Made anew for each round. As a topmost popup it is the other window that the menu
        // covers, and as a child it fills the client area of the receiver.
        PaintCountingPane pane;
        CRect client;
        m_frame->GetClientRect(&client);
        if (otherWindow)
            ASSERT_TRUE(pane.CreateEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, _T("STATIC"), _T(""), WS_POPUP | WS_VISIBLE,
                                      CRect(button.left - 20, button.bottom, 500, 700), NULL, 0));
        else
            ASSERT_TRUE(pane.Create(_T("STATIC"), _T(""), WS_CHILD | WS_VISIBLE, client, m_frame, 1));
        PaintTestPump();
        CExtPopupMenuWnd* menu = MakeMenu();
        ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation | 4, button.left, button.bottom, &button));
        PaintTestPump();
        ASSERT_TRUE(menu->IsWindowVisible());
        // The button moves to the bottom of the work area: no room below it.
        CExtPaintManager::MonitorInfoRec mon;
        CExtPaintManager::GetMonitorParmsFromPoint(mon, CPoint(10, 10));
        // The moved button ends exactly at the bottom of the work area, so nothing fits below it
        // and the placement has to flip. The exclusion area and the requested point are changed
        // together, as the calculation uses both.
        const CRect moved(150, mon.m_rcWorkArea.bottom - 20, 200, mon.m_rcWorkArea.bottom);
        menu->m_rcExcludeArea = moved;
        menu->m_ptRequested = CPoint(moved.left, moved.bottom);
        // Earlier paints were pumped away before this reset, so the count holds just what happens
        // inside CalcPlacementRect.
        pane.paints = 0;
        CRect rc;
        menu->CalcPlacementRect(rc);
        EXPECT_GT(pane.paints, 0);
        // The calculation hides the old window and leaves it hidden; showing it at the new place
        // is up to its caller.
        EXPECT_FALSE(menu->IsWindowVisible());
        // The alignment changes from 4, below the button, to 6, and the bottom of the new
        // rectangle meets the button's top.
        EXPECT_EQ(6u, menu->m_dwTrackFlags & CExtPopupMenuWnd::kTrackAlignMask);
        EXPECT_EQ(moved.top, rc.bottom);
        CExtPopupMenuWnd::CancelMenuTracking();
        PaintTestPump();
        // The pane is a local object, and in the second kind of round a child of the frame, so its
        // window goes before the next round and before the frame.
        pane.DestroyWindow();
    }
}

// A personalised menu hidden to grow lets the window it covered repaint at
// once, not at the next pump, and shows again from the same corner.
TEST_F(MenuTrackTest, AnExpandingMenuLetsTheWindowItCoveredRepaintAtOnce)
{
    // 1003 is marked basic and stays visible, while 1001 and 1002 are hidden. The menu thus opens
    // with one command and has two rows to gain when it expands.
    Personalise({1001, 1002}, {1003});
    m_frame->ShowWindow(SW_SHOW);
    PaintCountingPane pane;
    CRect client;
    m_frame->GetClientRect(&client);
    ASSERT_TRUE(pane.Create(_T("STATIC"), _T(""), WS_CHILD | WS_VISIBLE, client, m_frame, 1));
    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    menu->CreatePopupMenu(m_frame->m_hWnd);
    menu->InsertItem(1003);
    menu->InsertItem(1001);
    menu->InsertItem(1002);
    ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 150, 150));
    ASSERT_TRUE(PumpUntilAtRest());
    PaintTestPump();
    ASSERT_TRUE(menu->m_bHasHiddenItems);
    ASSERT_EQ((HWND)NULL, menu->m_wndShadow.GetSafeHwnd()) << "a shadow window keeps the menu up while it grows";
    const CRect before = WindowRectOf(menu->m_hWnd);
    // Set to zero right before expanding and read right after it, with no pump between, so that an
    // update left for the next pump would not count.
    pane.paints = 0;
    menu->ExpandMenu();
    EXPECT_GT(pane.paints, 0);
    ASSERT_TRUE(PumpUntilAtRest());
    PaintTestPump();
    const CRect after = WindowRectOf(menu->m_hWnd);
    EXPECT_TRUE(menu->IsWindowVisible());
    // The corner must stay where it was while the height grows by the rows that were hidden, which
    // shows that the menu was placed again from the same point.
    EXPECT_EQ(before.TopLeft(), after.TopLeft());
    EXPECT_GT(after.Height(), before.Height());
    CExtPopupMenuWnd::CancelMenuTracking();
    PaintTestPump();
    pane.DestroyWindow();
    CExtPopupMenuWnd::g_bHideRarelyUsedItems = false;
}

// On a composed desktop a menu takes the screen it will cover before it
// shows, for its first frames; otherwise it takes no picture of it.
TEST_F(MenuTrackTest, OnAComposedDesktopAMenuTakesTheScreenItCoversBeforeItShows)
{
    // Without shadows: a painted shadow takes its own picture of the windows below.
    CExtPopupMenuWnd::g_bMenuShadows = false;
    // Gives the screen below the menu a known colour, which the picture taken by the menu is
    // checked against.
    CGreenGround ground(_T("ZvComposedGround"), 250, 250, 300, 300);
    PaintTestPump();
    // Stands in for the composition functions of the paint manager holder, so that both states can
    // be tested whatever the desktop really does.
    FakeComposition composition(g_PaintManagerHolder.m_dwmApi);
    // Composed first: the screen under the menu is still the ground's alone.
    for (BOOL composed : {TRUE, FALSE})
    {
        SCOPED_TRACE(composed ? "composed" : "not composed");
        FakeComposition::s_enabled = composed;
        CExtPopupMenuWnd* menu = MakeMenu();
        ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300));
        CBitmap& shot = menu->m_bmpDesktop;
        // The bitmap exists exactly when composition is reported, so the uncomposed round must
        // leave it empty.
        ASSERT_EQ(composed != FALSE, shot.GetSafeHandle() != NULL);
        if (composed)
        {
            CDC mem;
            mem.CreateCompatibleDC(NULL);
            CBitmap* old = mem.SelectObject(&shot);
            // Green at 5,5 means that the picture was taken before the menu was on the screen; a
            // later one would hold the menu's own pixels. The bitmap is then selected out again,
            // because GDI allows a bitmap in one DC at a time.
            EXPECT_EQ(RGB(0, 200, 0), mem.GetPixel(5, 5));
            mem.SelectObject(old);
        }
        CExtPopupMenuWnd::CancelMenuTracking();
        PaintTestPump();
    }
    // The switch is static and outlives the local object, so it is turned off for whatever runs
    // next.
    FakeComposition::s_enabled = FALSE;
}

// Opens a menu of 120 rows, far more than fit on the screen. At a row height of 22 they would need
// 2640 pixels. The window has to be cut to the work area and become scrollable.
TEST_F(MenuTrackTest, AMenuTallerThanTheWorkAreaScrolls)
{
    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    menu->CreatePopupMenu(m_frame->m_hWnd);
    CExtCmdIcon none;
    for (int i = 0; i < 120; ++i)
        menu->InsertItemWithText(2000 + i, -1, _T("Item"), NULL, none);
    ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 10, 10));
    CExtPaintManager::MonitorInfoRec mon;
    CExtPaintManager::GetMonitorParmsFromPoint(mon, CPoint(10, 10));
    CRect rc;
    menu->GetWindowRect(&rc);
    EXPECT_TRUE(menu->m_bScrolling);
    EXPECT_LE(rc.bottom, mon.m_rcWorkArea.bottom);
    EXPECT_GE(rc.top, mon.m_rcWorkArea.top);
    // Scroll offsets start at 0 and run into the negative, so a minimum below 0 means that there
    // is something to scroll to.
    EXPECT_LT(menu->GetScrollMin(), 0);
    // At offset 0 the scroll-up button is never hit.
    EXPECT_NE(CExtPopupMenuWnd::kHitScrollUp, menu->HitTest(CRect(menu->m_rcScrollUp).CenterPoint()));
}

// The commands here are system commands that no update handler of the receiver knows, so their
// state has to come from the maximised window: it can be restored and closed but neither moved nor
// maximised again.
TEST_F(MenuTrackTest, TheSystemMenuOfAMaximisedWindowEnablesRestoreNotMaximize)
{
    m_frame->ShowWindow(SW_SHOWMAXIMIZED);
    PaintTestPump();
    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    menu->CreatePopupMenu(m_frame->m_hWnd);
    CExtCmdIcon none;
    for (UINT id : {(UINT)SC_RESTORE, (UINT)SC_MAXIMIZE, (UINT)SC_MOVE, (UINT)SC_CLOSE})
        menu->InsertItemWithText(id, -1, _T("x"), NULL, none);
    ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300));
    EXPECT_TRUE(menu->IsItemEnabled(0));
    EXPECT_FALSE(menu->IsItemEnabled(1));
    EXPECT_FALSE(menu->IsItemEnabled(2));
    EXPECT_TRUE(menu->IsItemEnabled(3));
    CExtPopupMenuWnd::CancelMenuTracking();
    m_frame->ShowWindow(SW_RESTORE);
}

namespace
{
// Records the menu painting calls of the installed theme's base.
class RecordingPaintManager : public CExtPaintManager
{
public:
    // One entry for each painting call in the order in which it arrives. The overrides add their
    // entry first and then let the base class paint, so the pixels are still those of the theme.
    std::vector<CString> calls;
    void PaintMenuItem(CDC& dc, MenuItemPaintRec& rec) override
    {
        calls.push_back(CString(_T("item:")) + rec.text);
        // Kept apart from the call list because few tests care for the marks. An item of a ribbon
        // menu with an open submenu gives "&Sub ribbon open".
        marks.push_back(std::string(CStringA(rec.text)) + (rec.ribbonMark ? " ribbon" : "") +
                        (rec.childVisible ? " open" : ""));
        CExtPaintManager::PaintMenuItem(dc, rec);
    }
    void PaintMenuSeparator(CDC& dc, const RECT& r, int w, bool rarely, bool transparent, CObject* source,
                            LPARAM param) override
    {
        calls.push_back(_T("separator"));
        CExtPaintManager::PaintMenuSeparator(dc, r, w, rarely, transparent, source, param);
    }
    void PaintMenuBorder(CDC& dc, const RECT& rect, CObject* source, LPARAM param) override
    {
        calls.push_back(_T("border"));
        CExtPaintManager::PaintMenuBorder(dc, rect, source, param);
    }
    void PaintMenuButtonJoint(CDC& dc, const RECT& buttonRect, const RECT& menuRect, int side, CObject* source,
                              LPARAM param) override
    {
        // Tells the two joint calls apart by their DC: "joint" went into the DC named in target,
        // "joint elsewhere" into some other one. A test has to set target to the DC that it hands
        // to DoPaint.
        calls.push_back(dc.GetSafeHdc() == target ? _T("joint") : _T("joint elsewhere"));
        CExtPaintManager::PaintMenuButtonJoint(dc, buttonRect, menuRect, side, source, param);
    }
    // A bottom band for the footer buttons of a ribbon file menu.
    RECT& GetMenuBorderMetrics(RECT& margins, CObject* source, LPARAM param) override
    {
        CExtPaintManager::GetMenuBorderMetrics(margins, source, param);
        // The downcast gives NULL for a missing source or one that is no menu, and such callers
        // keep the margins of the theme.
        CExtPopupMenuWnd* menu = DYNAMIC_DOWNCAST(CExtPopupMenuWnd, source);
        if (menu != NULL && menu->IsRibbonFileMenu())
            margins.bottom = 30;
        return margins;
    }
    void PaintPushButton(CDC& dc, PushButtonPaintRec& rec) override
    {
        calls.push_back(CString(_T("button:")) + rec.text + (rec.pushed ? _T(" pushed") : _T("")));
        CExtPaintManager::PaintPushButton(dc, rec);
    }
    bool IsMenuJoinedToArea(CObject* source, LPARAM param) override
    {
        // Notes who asked and with which parameter, and answers with the value that the test has
        // set instead of asking the base class.
        askedJoin.push_back(std::make_pair(source, param));
        return joins;
    }
    std::vector<std::string> marks; // each painted item's text and marks
    HDC target = NULL;
    bool joins = true;
    std::vector<std::pair<CObject*, LPARAM>> askedJoin;
};

// Installs the recording theme for its own lifetime. It remembers the class of the former paint
// manager, not the object, and its destructor installs a new one of that class. m_pm is handed to
// the holder and not deleted here.
class InstalledRecorder
{
public:
    // The class has to be read before the recorder is installed, since afterwards the holder would
    // name the recorder itself.
    InstalledRecorder() : m_old(g_PaintManagerHolder.GetPaintManager()->GetRuntimeClass())
    {
        m_pm = new RecordingPaintManager;
        g_PaintManagerHolder.InstallPaintManager(m_pm);
    }
    ~InstalledRecorder() { g_PaintManagerHolder.InstallPaintManagerByClass(m_old); }
    // Joins the calls with bars, such as "border|separator", so that one string comparison checks
    // both the calls and their order.
    CString Joined() const
    {
        CString out;
        for (const CString& call : m_pm->calls)
            out += (out.IsEmpty() ? _T("") : _T("|")) + call;
        return out;
    }
    RecordingPaintManager* m_pm;

private:
    CRuntimeClass* m_old;
};
} // namespace

// Paints a tracked menu into a bitmap twice, first by the theme alone and then with the owner
// taking the items, and compares the recorded calls. Menus paint themselves when they show, so the
// list is cleared before each DoPaint.
TEST_F(MenuTrackTest, PaintingDrawsBorderThenItemsInOrderAndOffersThemToTheOwner)
{
    InstalledRecorder recorder;
    CExtPopupMenuWnd* menu = MakeMenu();
    ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300));
    CRect client;
    menu->GetClientRect(&client);
    // Filled with a colour of its own, so a background pixel that was not painted differs from the
    // menu colour expected below.
    PaintDib dib(client.Width(), client.Height(), RGB(1, 2, 3));
    recorder.m_pm->calls.clear();
    menu->DoPaint(&dib.dc(), false);
    EXPECT_STREQ(_T("border|item:Command &1|separator|item:Command &2|item:&Sub"), (LPCTSTR)recorder.Joined());
    // The background is the theme's menu colour inside the content.
    CRect content;
    menu->GetContentRect(&content);
    const COLORREF bk = recorder.m_pm->GetMenuBackgroundColor(menu);
    EXPECT_EQ(bk, dib.Px(content.left + 4, content.top + 4));
    CExtPopupMenuWnd::CancelMenuTracking();

    // With the owner-draw flag every item goes to the receiver first; what it paints the theme does not.
    m_frame->log.clear();
    // The frame now answers each draw message with 1, which means that it has painted the item.
    // The theme is then left with the border and the separator, which is not offered to the owner.
    m_frame->m_bPaintItems = true;
    menu = MakeMenu();
    ASSERT_TRUE(
        menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation | CExtPopupMenuWnd::kTrackOwnerDraw, 300, 300));
    recorder.m_pm->calls.clear();
    m_frame->log.clear();
    menu->DoPaint(&dib.dc(), false);
    EXPECT_EQ(3, m_frame->Count(CExtPopupMenuWnd::g_nMsgPopupDrawItem));
    EXPECT_STREQ(_T("border|separator"), (LPCTSTR)recorder.Joined());
    m_frame->m_bPaintItems = false;
    CExtPopupMenuWnd::CancelMenuTracking();
}

// Opens a menu joined to a button and looks at the end of the call list. After the items the joint
// is painted twice, once in the DC given to DoPaint and once in another one.
TEST_F(MenuTrackTest, AJoinedMenuPaintsTheAreaItOpensFromAgainOverItsShadow)
{
    InstalledRecorder recorder;
    CExtPopupMenuWnd* menu = MakeMenu();
    const CRect button(300, 280, 360, 300);
    ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation | CExtPopupMenuWnd::kTrackCombineJoined, 300,
                                     300, &button));
    CRect client;
    menu->GetClientRect(&client);
    PaintDib dib(client.Width(), client.Height(), RGB(1, 2, 3));
    recorder.m_pm->target = dib.dc().GetSafeHdc();
    recorder.m_pm->calls.clear();
    menu->DoPaint(&dib.dc(), false);
    EXPECT_STREQ(_T("border|item:Command &1|separator|item:Command &2|item:&Sub|joint|joint elsewhere"),
                 (LPCTSTR)recorder.Joined());
    CExtPopupMenuWnd::CancelMenuTracking();
}

// A menu that leaves the joined look to the theme asks it once, handing it the
// opener's cookie only when the opener says so.
TEST_F(MenuTrackTest, TheThemeDecidesWhetherAMenuJoinsItsButtonWhenLeftToIt)
{
    InstalledRecorder recorder;
    const CRect button(300, 280, 360, 300);
    // Its address alone matters: it is a value that the theme could not have got from anywhere but
    // the opener.
    int cookie = 0;
    const UINT byTheme = CExtPopupMenuWnd::kTrackCombineByTheme, joined = CExtPopupMenuWnd::kTrackCombineJoined;
    // The field asked is how many times the theme must be consulted and param what it must be
    // handed. The last two cases settle the question by flag, so the theme's own answer, set to
    // the opposite, must have no effect.
    struct Case
    {
        const char* name;
        UINT combine;
        bool themeJoins, cookieToTheme;
        size_t asked;
        LPARAM param;
        bool isJoined;
    } cases[] = {
        {"the theme joins", byTheme, true, false, 1, 0, true},
        {"the theme keeps it apart", byTheme, false, false, 1, 0, false},
        {"the cookie goes to the theme", byTheme, true, true, 1, (LPARAM)&cookie, true},
        {"joined by the opener", joined, false, false, 0, 0, true},
        {"never joined", 0, true, false, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        recorder.m_pm->joins = c.themeJoins;
        recorder.m_pm->askedJoin.clear();
        CExtPopupMenuWnd* menu = MakeMenu();
        ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation | 4 | c.combine, button.left,
                                         button.bottom, &button, &cookie, NULL, NULL, c.cookieToTheme));
        // The same cookie is passed in all the cases, but the theme gets 0 for it unless the last
        // argument of TrackPopupMenu releases it.
        ASSERT_EQ(c.asked, recorder.m_pm->askedJoin.size());
        if (c.asked != 0)
        {
            EXPECT_EQ(menu, recorder.m_pm->askedJoin[0].first);
            EXPECT_EQ(c.param, recorder.m_pm->askedJoin[0].second);
        }
        // Joined, the window takes in the button and touches it from below.
        CRect rc;
        menu->GetWindowRect(&rc);
        // Joined menus have side 1 and a window that starts at or above the button's top of 280.
        // Menus kept apart have side 0 and start lower.
        EXPECT_EQ(c.isJoined ? 1 : 0, menu->m_nExcludeSide);
        EXPECT_EQ(c.isJoined, rc.top <= button.top);
        CExtPopupMenuWnd::CancelMenuTracking();
    }
}

// Button-style items paint pushed while selected (a submenu also while it is
// open) and while checked.
TEST_F(MenuTrackTest, ButtonStyleItemsArePushedWhenSelectedOrChecked)
{
    InstalledRecorder recorder;
    CExtPopupMenuWnd* menu = MakeMenu();
    // Index 1 is the separator and is left as it is.
    for (int i : {0, 2, 3})
        menu->GetItem(i).m_nState1 |= Item::kButtonStyle;
    menu->GetItem(0).m_nState2 |= Item::kChecked;
    ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300));
    // The bit is set directly because SetCurrentItem could open the submenu, and the test wants
    // the pushed look of a selected item without it.
    menu->GetItem(3).m_nState1 |= Item::kSelected; // its submenu stays closed
    CRect client;
    menu->GetClientRect(&client);
    PaintDib dib(client.Width(), client.Height(), RGB(1, 2, 3));
    recorder.m_pm->calls.clear();
    menu->DoPaint(&dib.dc(), false);
    // Command 1 is pushed for its check mark and Sub for its selection, while Command 2 has
    // neither. The separator is missing from the list, so among button-style items the theme is
    // not asked to paint it.
    EXPECT_STREQ(_T("border|button:Command &1 pushed|button:Command &2|button:&Sub pushed"),
                 (LPCTSTR)recorder.Joined());
    CExtPopupMenuWnd::CancelMenuTracking();
}

// An item tells the theme that it belongs to a ribbon file menu (by its own
// mark or its menu's) and that its submenu is showing.
TEST_F(MenuTrackTest, TheThemeSeesAnItemsRibbonMarkAndItsOpenSubmenu)
{
    // Item 0 carries the mark itself and so has it in both menus, while the others get it from the
    // menu's flag alone.
    struct Case
    {
        const char* name;
        DWORD trackFlags;
        std::vector<std::string> marks;
    } cases[] = {
        {"plain menu", 0, {"Command &1 ribbon", "Command &2", "&Sub open"}},
        {"ribbon file menu",
         CExtPopupMenuWnd::kTrackRibbonFileMenu,
         {"Command &1 ribbon", "Command &2 ribbon", "&Sub ribbon open"}},
    };
    InstalledRecorder recorder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CExtPopupMenuWnd* menu = MakeMenu();
        menu->GetItem(0).m_nState2 |= Item::kRibbonMark;
        ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation | c.trackFlags, 300, 300));
        menu->SetCurrentItem(3, true);
        ASSERT_TRUE(menu->GetItemPopup(3)->IsWindowVisible());
        CRect client;
        menu->GetClientRect(&client);
        PaintDib dib(client.Width(), client.Height(), RGB(1, 2, 3));
        recorder.m_pm->marks.clear();
        menu->DoPaint(&dib.dc(), false);
        EXPECT_EQ(c.marks, recorder.m_pm->marks);
        CExtPopupMenuWnd::CancelMenuTracking();
        PaintTestPump();
    }
}

// The owner painter hears of a rarely used item and its neighbours only while
// such items are highlighted; a row of buttons has no rarely used marks.
TEST_F(MenuTrackTest, TheOwnerHearsOfRarelyUsedItemsOnlyWhileTheyAreHighlighted)
{
    // Both options are global, so their values are kept and put back at the end. Hiding is turned
    // off for this test because a hidden item would not be painted at all.
    const bool hide = CExtPopupMenuWnd::g_bHideRarelyUsedItems;
    const bool highlight = CExtPopupMenuWnd::g_bHighlightRarelyUsedItems;
    CExtPopupMenuWnd::g_bHideRarelyUsedItems = false;
    CExtCmdItem* rare = g_CmdManagerHolder->GetCommand(kProfile, 1002);
    rare->SetBasic(false);
    rare->SetStateFlag(CExtCmdItem::STATE_FORCE_RARELY, true);
    ASSERT_TRUE(rare->IsRarelyUsed());
    for (UINT id : {1001u, 1003u})
        g_CmdManagerHolder->GetCommand(kProfile, id)->SetBasic(true);
    typedef CExtPopupMenuWnd::DRAWITEMDATA Data;
    // Masks out the other flags of the draw data, so that the comparison does not depend on
    // selection or similar states.
    const BYTE marks = Data::kRarely | Data::kRarelyPrev | Data::kRarelyNext;
    std::vector<BYTE> flags;
    m_frame->react = [&](UINT msg, WPARAM, LPARAM lParam)
    {
        if (msg == CExtPopupMenuWnd::g_nMsgPopupDrawItem)
            flags.push_back(((Data*)lParam)->m_nFlags & marks);
    };
    // The rarely used 1002 sits in the middle. In a column the item before it hears of a rarely
    // used next one, the item after it of a previous one.
    struct Case
    {
        const char* name;
        UINT layout;
        bool highlight;
        std::vector<BYTE> expected;
    } cases[] = {
        {"column", 0, true, {Data::kRarelyNext, Data::kRarely, Data::kRarelyPrev}},
        {"column, not highlighted", 0, false, {0, 0, 0}},
        {"row", CExtPopupMenuWnd::kTrackRowLayout, true, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CExtPopupMenuWnd::g_bHighlightRarelyUsedItems = c.highlight;
        CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
        menu->CreatePopupMenu(m_frame->m_hWnd);
        for (UINT id : {1001u, 1002u, 1003u})
            menu->InsertItem(id);
        ASSERT_TRUE(menu->TrackPopupMenu(
            CExtPopupMenuWnd::kTrackNoAnimation | CExtPopupMenuWnd::kTrackOwnerDraw | c.layout, 300, 300));
        CRect client;
        menu->GetClientRect(&client);
        PaintDib dib(client.Width(), client.Height(), RGB(1, 2, 3));
        // Showing the menu has already sent draw messages, so they are dropped and just the three
        // of DoPaint are compared.
        flags.clear();
        menu->DoPaint(&dib.dc(), false);
        EXPECT_EQ(c.expected, flags);
        CExtPopupMenuWnd::CancelMenuTracking();
    }
    // The reaction refers to local variables of this test, so it is removed before TearDown pumps
    // messages again.
    m_frame->react = nullptr;
    CExtPopupMenuWnd::g_bHighlightRarelyUsedItems = highlight;
    CExtPopupMenuWnd::g_bHideRarelyUsedItems = hide;
}

// With large menu icons the rows are measured for twice the icon, and the
// icon is painted that size, inside its row.
TEST_F(MenuTrackTest, LargeMenuIconsArePaintedAtTheSizeTheRowsAreMeasuredFor)
{
    // A colour that the menu does not otherwise use, so that the painted icon can be found again
    // by its pixels alone.
    const COLORREF red = RGB(255, 0, 0);
    PaintDib glyph(16, 16, red);
    CExtCmdIcon icon;
    ASSERT_TRUE(icon.AssignFromHBITMAP(glyph.bitmap()));
    const bool before = CExtPopupMenuWnd::g_bLargeIcons;
    for (bool large : {false, true})
    {
        CExtPopupMenuWnd::g_bLargeIcons = large;
        CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
        menu->CreatePopupMenu(m_frame->m_hWnd);
        menu->InsertItemWithText(1001, -1, _T("Red"), NULL, icon);
        menu->InsertItem(1002);
        ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300));
        CRect client, row;
        menu->GetClientRect(&client);
        ASSERT_TRUE(menu->GetItemRect(0, &row));
        PaintDib dib(client.Width(), client.Height(), RGB(1, 2, 3));
        menu->DoPaint(&dib.dc(), false);
        // Starts inside out, with the left at the far right and the right at 0, so that the first
        // red pixel sets all four sides. If none is found the size comes out negative and the
        // comparison fails.
        CRect box(client.Width(), client.Height(), 0, 0); // the red pixels' bounds
        // Right and bottom are stored one past the pixel. Red from x 4 to 19 gives 4 to 20 and so
        // a width of 16.
        for (int y = 0; y < client.Height(); ++y)
            for (int x = 0; x < client.Width(); ++x)
                if (dib.Px(x, y) == red)
                    box.SetRect((std::min)(box.left, (LONG)x), (std::min)(box.top, (LONG)y),
                                (std::max)(box.right, (LONG)x + 1), (std::max)(box.bottom, (LONG)y + 1));
        const int side = large ? 32 : 16;
        EXPECT_EQ(CSize(side, side), box.Size()) << large;
        EXPECT_GE(row.Height(), side + 4) << large;
        // PtInRect leaves out the right and bottom edges, so the last red pixel is tested and not
        // the corner one past it.
        EXPECT_TRUE(row.PtInRect(box.TopLeft()) && row.PtInRect(box.BottomRight() - CSize(1, 1))) << large;
        CExtPopupMenuWnd::CancelMenuTracking();
        PaintTestPump();
    }
    CExtPopupMenuWnd::g_bLargeIcons = before;
}

// The exit and options buttons in the bottom band of a ribbon file menu
// belong to whoever answers the query: their widths, then their painting.
TEST_F(MenuTrackTest, ARibbonFileMenuAsksItsReceiverThenItsNotifyWindowForItsFooterButtons)
{
    typedef CExtPopupMenuWnd::RIBBON_FILE_MENU_BUTTON_QUERY Query;
    ReceiverFrame* notify = new ReceiverFrame;
    ASSERT_TRUE(notify->Create(NULL, _T("notify"), WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100)));
    std::vector<CString> asked;
    // Makes a reaction that notes each button query under the name of its window but fills in the
    // width and sets the answered flag for one kind alone. A query with a DC is one for painting,
    // without a DC one for the width.
    auto answering = [&asked](LPCTSTR who, DWORD kind, int width)
    {
        return [&asked, who, kind, width](UINT msg, WPARAM wParam, LPARAM)
        {
            if (msg != CExtPopupMenuWnd::g_nMsgRibbonFileMenuButtonQuery)
                return;
            Query& q = *(Query*)wParam;
            CString entry;
            entry.Format(_T("%s %s%s"), who, q.m_nButtonKind == Query::kindExit ? _T("exit") : _T("options"),
                         q.m_pDC != NULL ? _T(" painting") : _T(""));
            asked.push_back(entry);
            if (q.m_nButtonKind == kind)
            {
                q.m_nValues[0] = width;
                q.m_nFlags |= Query::flagAnswered;
            }
        };
    };
    // Its theme gives a ribbon file menu a bottom margin of 30, which is the band that the two
    // buttons lie in.
    InstalledRecorder recorder;
    m_frame->react = answering(_T("receiver"), Query::kindExit, 70);
    notify->react = answering(_T("notify"), Query::kindOptions, 60);
    CExtPopupMenuWnd* menu = MakeMenu();
    menu->m_hWndNotify = notify->m_hWnd;
    ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation | CExtPopupMenuWnd::kTrackRibbonFileMenu |
                                         CExtPopupMenuWnd::kTrackRibbonOptions | CExtPopupMenuWnd::kTrackRibbonExit,
                                     300, 300));
    CRect exit, options;
    ASSERT_TRUE(menu->GetItemRect(CExtPopupMenuWnd::kHitRibbonExit, &exit));
    ASSERT_TRUE(menu->GetItemRect(CExtPopupMenuWnd::kHitRibbonOptions, &options));
    EXPECT_EQ(70, exit.Width());
    EXPECT_EQ(60, options.Width());
    // Exit is on the right and Options to its left with 5 pixels between them. Their widths of 70
    // and 60 come from two different windows.
    EXPECT_EQ(exit.left - 5, options.right);

    CRect client;
    menu->GetClientRect(&client);
    PaintDib dib(client.Width(), client.Height());
    asked.clear();
    menu->DoPaint(&dib.dc(), false);
    // The receiver answers for Exit, so the notify window is not asked about it. For Options the
    // receiver is asked first and leaves it open, and the query goes on to the notify window.
    const std::vector<CString> painting = {_T("receiver exit painting"), _T("receiver options painting"),
                                           _T("notify options painting")};
    EXPECT_EQ(painting, asked);
    CExtPopupMenuWnd::CancelMenuTracking();
    // Both reactions refer to the local list, so the frame that outlives this function loses its
    // reaction here and the other one is destroyed.
    m_frame->react = nullptr;
    notify->DestroyWindow();
}

// A submenu of a ribbon file menu does not cascade: it lies over the file
// menu's content, at least as large as the file menu's minimum size.
TEST_F(MenuTrackTest, ASubmenuOfARibbonFileMenuCoversTheMenuInsteadOfCascading)
{
    CExtPopupMenuWnd* menu = MakeMenu();
    menu->SetMinResizeSize(CSize(320, 240));
    ASSERT_TRUE(
        menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation | CExtPopupMenuWnd::kTrackRibbonFileMenu, 300, 300));
    PumpUntil([] { return g_PopupMenuSite.GetAnimatingMenu() == NULL; });
    menu->SetCurrentItem(3, true, true, true);
    CExtPopupMenuWnd* sub = menu->GetItemPopup(3);
    ASSERT_TRUE(sub != NULL && sub->GetSafeHwnd() != NULL && sub->IsWindowVisible());
    CRect parent, covering;
    menu->GetWindowRect(&parent);
    sub->GetWindowRect(&covering);
    const int shadow = sub->GetShadowSize();
    EXPECT_EQ(parent.TopLeft(), covering.TopLeft());
    // The minimum size of 320 by 240 set above counts the shadow, so the window itself is smaller
    // by its width.
    EXPECT_EQ(CSize(320 - shadow, 240 - shadow), covering.Size());
    // An ordinary submenu still opens beside its item.
    CExtPopupMenuWnd::CancelMenuTracking();
    PaintTestPump();
    menu = MakeMenu();
    ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300));
    PumpUntil([] { return g_PopupMenuSite.GetAnimatingMenu() == NULL; });
    menu->SetCurrentItem(3, true, true, true);
    sub = menu->GetItemPopup(3);
    ASSERT_TRUE(sub != NULL && sub->GetSafeHwnd() != NULL);
    menu->GetWindowRect(&parent);
    sub->GetWindowRect(&covering);
    // Beside the item means that the submenu starts about where the parent ends; the shadows of
    // both windows and two pixels of overlap are allowed for.
    EXPECT_GE(covering.left, parent.right - 2 * shadow - 2);
    CExtPopupMenuWnd::CancelMenuTracking();
}

// Selects and runs Command 2 and follows the result variable, the status prompts and the posted
// command. The second half repeats it with the flag that keeps the command from being posted.
TEST_F(MenuTrackTest, AChosenCommandArrivesAfterTheMenusAreGone)
{
    CExtPopupMenuWnd* menu = MakeMenu();
    // Starts with a value that is no command here, so the 0 expected after TrackPopupMenu shows
    // that the call itself clears it.
    UINT result = 99;
    const HWND notify = m_frame->m_hWnd;
    menu->m_hWndNotify = notify;
    ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300, NULL, NULL, NULL, &result));
    EXPECT_EQ(0u, result);
    menu->SetCurrentItem(2, false);
    EXPECT_EQ(1002u, m_frame->prompts.back());
    menu->ExecuteItem(menu->GetItem(2));
    EXPECT_EQ(1002u, result);
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    // The result is written inside ExecuteItem, but the command message reaches the frame later
    // through the queue, so it has to be pumped for.
    ASSERT_TRUE(PumpUntil([&] { return m_frame->Count(WM_COMMAND) > 0; }));
    const Recorded* command = NULL;
    for (const Recorded& r : m_frame->log)
        if (r.msg == WM_COMMAND)
            command = &r;
    ASSERT_NE(nullptr, command);
    EXPECT_EQ(1002u, LOWORD(command->wParam));
    EXPECT_TRUE(command->menusGone);
    EXPECT_GE(m_frame->Count(CExtPopupMenuWnd::g_nMsgNotifyMenuClosed), 1);
    // The prompt followed the selection to 1002; once the menu is closed the status line has to be
    // given its resting prompt again.
    EXPECT_EQ(0xE001u, m_frame->prompts.back());

    // The result-only flag writes the command and posts nothing.
    m_frame->log.clear();
    menu = MakeMenu();
    ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation | CExtPopupMenuWnd::kTrackResultOnly, 300, 300,
                                     NULL, NULL, NULL, &result));
    menu->ExecuteItem(menu->GetItem(0));
    EXPECT_EQ(1001u, result);
    // A condition that stays false pumps for the full 400 rounds of 5 milliseconds, about two
    // seconds, so that a command posted late would still be noticed.
    PumpUntil([] { return false; });
    EXPECT_EQ(0, m_frame->Count(WM_COMMAND));
}

TEST_F(MenuTrackTest, SystemCommandsShowTheirStandardPrompts)
{
    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    menu->CreatePopupMenu(m_frame->m_hWnd);
    CExtCmdIcon none;
    // SetUp registers 1001 to 1009 alone, so the system command needs an entry in the profile
    // before it can be inserted by its id.
    g_CmdManagerHolder->AllocCommand(kProfile, SC_CLOSE);
    menu->InsertItem(SC_CLOSE);
    menu->InsertItem(0);
    menu->InsertItem(Item::kSubmenuID, -1, _T("&Sub"));
    ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300));
    struct Case
    {
        int index;
        UINT prompt;
    } cases[] = {{0, 0xEF06}, {2, 0xE001}};
    for (const Case& c : cases)
    {
        // Cleared for each selection, so the last prompt cannot be one left over from an earlier
        // item.
        m_frame->prompts.clear();
        menu->SetCurrentItem(c.index, false);
        ASSERT_FALSE(m_frame->prompts.empty());
        EXPECT_EQ(c.prompt, m_frame->prompts.back()) << c.index;
    }
    CExtPopupMenuWnd::CancelMenuTracking();
}

// Replaces the sound function by one that notes the names and ends the menu with 0, as a menu
// closed without a choice does.
TEST_F(MenuTrackTest, EndingPlaysTheCommandSoundAlsoOnEscape)
{
    // The fake is a plain function without access to locals, so the list is static. It is cleared
    // because a repeated run in the same process would still find the old names.
    static std::vector<CString> sounds;
    sounds.clear();
    struct Fake
    {
        static BOOL WINAPI Play(LPCWSTR name, HMODULE, DWORD)
        {
            sounds.push_back(name != NULL ? CString(name) : CString());
            return TRUE;
        }
    };
    CExtSoundPlayer::PlaySoundFn saved = CExtSoundPlayer::g_pfnPlaySound;
    CExtSoundPlayer::g_pfnPlaySound = &Fake::Play;
    CExtPopupMenuWnd* menu = MakeMenu();
    UINT result = 7;
    ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300, NULL, NULL, NULL, &result));
    menu->EndTracking(0);
    EXPECT_EQ(0u, result);
    PumpUntil([] { return !sounds.empty(); });
    ::WaitForSingleObject(CExtSoundPlayer::g_SoundReadyEvent.Get(), 2000);
    // The wait above lets a sound that is being played finish before the real function is put
    // back. Setting the event again restores the ready state in case the wait used it up.
    CExtSoundPlayer::g_SoundReadyEvent.Get().SetEvent();
    CExtSoundPlayer::g_pfnPlaySound = saved;
    // Checked after the sound function is restored, so that a failure here does not leave the fake
    // installed for other tests.
    ASSERT_FALSE(sounds.empty());
    EXPECT_STREQ(_T("MenuCommand"), (LPCTSTR)sounds.back());
}

// Lets the real timers run: hovering opens the submenu after its delay, and selecting another item
// closes it after a second one, while the tree itself stays open.
TEST_F(MenuTrackTest, ASubmenuOpensAndClosesOnItsTimers)
{
    CExtPopupMenuWnd* menu = MakeMenu();
    ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300));
    CExtPopupMenuWnd* sub = menu->GetItemPopup(3);
    // The open delay fires only while the cursor rests on the item.
    CRect item;
    ASSERT_TRUE(menu->GetItemRect(3, &item));
    menu->ClientToScreen(&item);
    ::SetCursorPos(item.CenterPoint().x, item.CenterPoint().y);
    // Starts the open delay. The cursor was moved onto the item first, because the position is
    // checked when the timer fires and not when the hover begins.
    menu->HoverItem(3);
    ASSERT_TRUE(PumpUntil([&] { return sub->GetSafeHwnd() != NULL && sub->IsWindowVisible(); }));
    EXPECT_EQ(3, menu->GetCurrentIndex());
    // Another item keeps the submenu for the close delay, then closes it.
    menu->SetCurrentItem(0, false, true, false, true);
    EXPECT_NE((HWND)NULL, sub->GetSafeHwnd());
    // The last argument of SetCurrentItem asks for the delayed close, so at this point the window
    // is still there and just marked for closing.
    EXPECT_TRUE(sub->m_bDelayedClosePending);
    ASSERT_TRUE(PumpUntil([&] { return sub->GetSafeHwnd() == NULL; }));
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    CExtPopupMenuWnd::CancelMenuTracking();
}

// The submenu timers act on what holds when they fire. The test fires them
// itself: the real ones are stretched past the test's length.
TEST_F(MenuTrackTest, TheSubmenuTimersActOnWhatHoldsWhenTheyFire)
{
    Personalise({1001, 1002}, {1003, 1004});
    // Command 3, &Sub { Command 4 }, and the rarely used Command 1 and Command 2.
    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    menu->CreatePopupMenu(m_frame->m_hWnd);
    menu->InsertItem(1003);
    menu->InsertItem(Item::kSubmenuID, -1, _T("&Sub"));
    menu->GetItemPopup(1)->InsertItem(1004);
    menu->InsertItem(1001);
    menu->InsertItem(1002);
    CExtPopupMenuWnd* sub = menu->GetItemPopup(1);
    ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300));
    ASSERT_TRUE(PumpUntilAtRest());
    ASSERT_TRUE(menu->m_bHasHiddenItems);
    CExtPopupBaseWnd::g_dTimeScale = 1000.0;
    // Sends the timer message directly, so the handler has run by the time the call returns and
    // the result can be checked without pumping.
    auto fire = [](CExtPopupMenuWnd* m, UINT id) { m->SendMessage(WM_TIMER, id); };
    auto subOpen = [&] { return sub->GetSafeHwnd() != NULL && sub->IsWindowVisible(); };

    // A hover the cursor left before the open delay opens nothing.
    ::SetCursorPos(1270, 1010);
    menu->HoverItem(1);
    fire(menu, CExtPopupMenuWnd::kOpenTimer);
    EXPECT_FALSE(subOpen());
    // Index -1 means that no hover is waiting any more. The timer has dropped it and did not just
    // put it off.
    EXPECT_EQ(-1, menu->m_nPendingHover);

    // Resting on an item whose submenu is open never expands the menu.
    menu->SetCurrentItem(1, true, true, false);
    ASSERT_TRUE(subOpen());
    fire(menu, CExtPopupMenuWnd::kExpandTimer);
    EXPECT_FALSE(menu->m_bExpanded);

    // Coming back within the close delay keeps the submenu.
    menu->SetCurrentItem(0, false, true, false, true);
    ASSERT_TRUE(sub->m_bDelayedClosePending);
    bool switched = false;
    // The flag reports that the hover came back to a submenu waiting to close and called the
    // closing off. The close timer fired next must therefore do nothing.
    menu->HoverItem(1, &switched);
    EXPECT_TRUE(switched);
    EXPECT_FALSE(sub->m_bDelayedClosePending);
    fire(sub, CExtPopupMenuWnd::kCloseTimer);
    EXPECT_TRUE(subOpen());
    EXPECT_EQ(1, menu->GetCurrentIndex());

    // Resting on a command item expands the menu.
    menu->SetCurrentItem(0, false, true, false);
    // Without the fifth argument the submenu closes inside the call. That clears the way for the
    // expand timer, which did nothing while the submenu was open.
    EXPECT_FALSE(subOpen());
    fire(menu, CExtPopupMenuWnd::kExpandTimer);
    EXPECT_TRUE(menu->m_bExpanded);
    EXPECT_TRUE(menu->IsItemDisplayed(2));

    QuickMenus(true);
    CExtPopupMenuWnd::CancelMenuTracking();
    CExtPopupMenuWnd::g_bHideRarelyUsedItems = false;
}

TEST_F(MenuTrackTest, TheModalWaitReturnsOnlyAfterTheTreeClosed)
{
    // A timer callback that runs in the message loop of the modal call. It stops its own timer, so
    // it closes just the one tree it was set for.
    struct Closer
    {
        static void CALLBACK Close(HWND, UINT, UINT_PTR id, DWORD)
        {
            ::KillTimer(NULL, id);
            CExtPopupMenuWnd::CancelMenuTracking();
        }
    };
    CExtPopupMenuWnd* menu = MakeMenu();
    // Must be set before TrackPopupMenu, which does not return until the tree has closed.
    const UINT_PTR timer = ::SetTimer(NULL, 0, 50, &Closer::Close);
    ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation | CExtPopupMenuWnd::kTrackModal, 300, 300));
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    // The menu object goes with its tree, so the pointer must not be used after a modal call.
    EXPECT_FALSE(CExtPopupMenuWnd::IsLiveMenu(menu));
    ::KillTimer(NULL, timer);
    // A pending quit ends the wait (and closes the tree) instead of spinning; the quit stays queued.
    menu = MakeMenu();
    ::PostQuitMessage(3);
    ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation | CExtPopupMenuWnd::kTrackModal, 300, 300));
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    MSG quit;
    // Proves that the quit message is still there and takes it out of the queue, since the pumping
    // of later steps would otherwise run into it.
    EXPECT_TRUE(::PeekMessage(&quit, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
    // Without the flag it returns at once with the tree open.
    menu = MakeMenu();
    ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300));
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    CExtPopupMenuWnd::CancelMenuTracking();
}

// Closes the tree from within the prepare message and then destroys the receiver from within the
// closing notification. Both happen while menu code is still running further up the stack.
TEST_F(MenuTrackTest, HandlersThatCloseTheTreeOrDestroyTheReceiverAreSurvived)
{
    // A per-level prepare handler closes the tree: the menu is gone, nothing shows.
    m_frame->react = [](UINT msg, WPARAM, LPARAM)
    {
        if (msg == CExtPopupMenuWnd::g_nMsgPrepareOneMenuLevel)
            CExtPopupMenuWnd::CancelMenuTracking();
    };
    CExtPopupMenuWnd* menu = MakeMenu();
    EXPECT_FALSE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300));
    // The test allows for both outcomes of a tree closed during its start: it deletes the menu if
    // that is still alive and otherwise leaves the pointer alone.
    if (CExtPopupMenuWnd::IsLiveMenu(menu))
        delete menu;
    EXPECT_FALSE(AnyMenuWindow());

    // The closing notification destroys the receiver.
    m_frame->react = [this](UINT msg, WPARAM, LPARAM)
    {
        if (msg == CExtPopupMenuWnd::g_nMsgNotifyMenuClosed && ::IsWindow(m_frame->m_hWnd))
            m_frame->DestroyWindow();
    };
    menu = MakeMenu();
    // The frame object is deleted along with its window, so the handle is copied while the pointer
    // can still be used.
    const HWND frame = m_frame->m_hWnd;
    ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300));
    menu->SetCurrentItem(3, true);
    menu->GetItemPopup(3)->ExecuteItem(menu->GetItemPopup(3)->GetItem(0));
    PaintTestPump();
    EXPECT_FALSE(::IsWindow(frame));
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_FALSE(AnyMenuWindow());
    // Tells TearDown that there is no frame left; m_hFrame then gives NULL and the window is not
    // destroyed a second time.
    m_frame = NULL;
}

namespace
{

// A menu whose memory is spoiled, not freed, when it is deleted: a later
// call through it faults instead of finding the old object intact.
class SpoiledOnDelete : public CExtPopupMenuWnd
{
public:
    // Fills the object with 0xFF and keeps its memory, so the block is not handed out again. A
    // virtual call through an old pointer then reads an impossible table address and faults.
    static void operator delete(void* p, size_t size) { memset(p, 0xFF, size); }
};

// Global because the exception handler is a plain callback that cannot carry a reference to the
// test.
LONG g_accessFaults = 0;

// Counts faults also where the system swallows them (inside a window callback).
LONG CALLBACK CountAccessFault(EXCEPTION_POINTERS* e)
{
    if (e->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION)
        ++g_accessFaults;
    // The handler just counts and lets the search go on, so other handlers see the exception as
    // they would without it.
    return EXCEPTION_CONTINUE_SEARCH;
}

} // namespace

// Sends the activation message to the root and to the submenu, for gaining and for losing the
// activation. Each of the four combinations must close the whole tree without a call into a
// deleted menu.
TEST_F(MenuTrackTest, SwitchingApplicationsClosesTheTree)
{
    // The top menu's window takes the menu object with it while its own handler runs.
    for (bool toTop : {false, true})
        for (BOOL active : {TRUE, FALSE})
        {
            CExtPopupMenuWnd* menu = MakeMenu(new SpoiledOnDelete);
            ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300));
            menu->SetCurrentItem(3, true);
            CExtPopupMenuWnd* sub = menu->GetItemPopup(3);
            ASSERT_NE((HWND)NULL, sub->GetSafeHwnd());
            // A handle and not a menu pointer, since the objects may be gone once the message has
            // been handled.
            const HWND target = toTop ? menu->m_hWnd : sub->m_hWnd;
            g_accessFaults = 0;
            PVOID handler = ::AddVectoredExceptionHandler(1, CountAccessFault);
            ::SendMessage(target, WM_ACTIVATEAPP, active, 0);
            PaintTestPump();
            ::RemoveVectoredExceptionHandler(handler);
            EXPECT_EQ(0, g_accessFaults) << toTop << active;
            EXPECT_FALSE(::IsWindow(target)) << toTop << active;
            CExtPopupMenuWnd::CancelMenuTracking();
            EXPECT_FALSE(AnyMenuWindow()) << toTop << active;
        }
}

namespace
{

DWORD g_fakeNow = 0;
bool g_clockFrozen = false;
// Each reading moves on by 1000 milliseconds, so typed keys do not look like fast repeats.
// Freezing it gives all the following keys the same time.
DWORD FakeClock()
{
    if (!g_clockFrozen)
        g_fakeNow += 1000;
    return g_fakeNow;
}

// A menu bar whose drop-down menu is open.
class MenuBarDouble : public CExtPopupToolbarTracking
{
public:
    bool IsMenuTracking() override { return true; }
    // This answer is what sets the menu bar apart from the tool bar double below: it decides
    // whether Left and Right go on to neighbouring menus and whether the release of Alt is kept
    // from the frame.
    bool IsMenuBarKeyboardTracking() override { return true; }
};

// A tool bar (not the menu bar) whose button's drop-down menu is open.
class ToolBarDropDownDouble : public CExtPopupToolbarTracking
{
public:
    bool IsMenuTracking() override { return true; }
};

class RightToLeftMenu : public CExtPopupMenuWnd
{
public:
    bool IsRightToLeft() const override { return true; }
};

} // namespace

// Adds what typed keys need: a visible frame with the focus, a clock under the test's control and
// the cursor away from the menus. TrackKeyMenu opens the menu that the key tests share.
class MenuKeyboardTest : public MenuTrackTest
{
protected:
    void SetUp() override
    {
        MenuTrackTest::SetUp();
        m_clock = CExtPopupMenuWnd::g_pfnKeyClock;
        CExtPopupMenuWnd::g_pfnKeyClock = &FakeClock;
        g_clockFrozen = false;
        // Menus follow the mouse: keep the cursor away from them.
        ::SetCursorPos(1270, 1010);
        m_frame->ShowWindow(SW_SHOW);
        m_frame->SetForegroundWindow();
        m_frame->SetFocus();
        PaintTestPump();
    }
    void TearDown() override
    {
        CExtPopupMenuWnd::g_pfnKeyClock = m_clock;
        // Tests install doubles that are their own local variables, so the pointer is cleared
        // before the menus of the base class are closed.
        CExtPopupToolbarTracking::Install(NULL);
        MenuTrackTest::TearDown();
    }
    // Command &1, separator, Command &9 (disabled by its handler), Command &2,
    // &Sub { Command 3, Command 4 }, &Alpha, &Another, R&&D.
    // subNode, when given, is bound to "&Sub".
    CExtPopupMenuWnd* TrackKeyMenu(bool bRightToLeft = false, CExtCustomizeCmdTreeNode* subNode = NULL)
    {
        // The indices that the tests use are 0 Command 1, 1 separator, 2 Command 9 (disabled), 3
        // Command 2, 4 Sub, 5 Alpha, 6 Another and 7 R&D.
        CExtPopupMenuWnd* menu = bRightToLeft ? new RightToLeftMenu : new CExtPopupMenuWnd;
        menu->CreatePopupMenu(m_frame->m_hWnd);
        menu->InsertItem(1001);
        menu->InsertItem(0);
        menu->InsertItem(1009);
        menu->InsertItem(1002);
        menu->InsertItem(Item::kSubmenuID, -1, _T("&Sub"));
        menu->GetItemPopup(4)->InsertItem(1003);
        menu->GetItemPopup(4)->InsertItem(1004);
        CExtCmdIcon none;
        menu->InsertItemWithText(1005, -1, _T("&Alpha"), NULL, none);
        menu->InsertItemWithText(1006, -1, _T("&Another"), NULL, none);
        menu->InsertItemWithText(1007, -1, _T("R&&D"), NULL, none);
        // The item just points at the node, so the caller has to keep the node alive as long as
        // the menu.
        menu->GetItem(4).m_pNode = subNode;
        if (!menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300))
            return NULL;
        // Keys are ignored until the menu has appeared.
        PumpUntil([] { return g_PopupMenuSite.GetAnimatingMenu() == NULL; });
        return menu;
    }
    // Gives the last command that the frame received, or 0 when there was none since the log was
    // last cleared.
    UINT LastCommand() const
    {
        UINT id = 0;
        for (const Recorded& r : m_frame->log)
            if (r.msg == WM_COMMAND)
                id = LOWORD(r.wParam);
        return id;
    }
    DWORD (*m_clock)() = NULL;
};

// A command that pumps, as one that opens a dialog does, must not find the
// key that chose it still queued: the dialog would take that key as its own.
TEST_F(MenuKeyboardTest, TheKeyThatChoosesACommandIsGoneWhenTheCommandPumps)
{
    auto returns = [&]
    {
        int n = 0;
        for (const Recorded& r : m_frame->log)
            n += r.msg == WM_KEYDOWN && r.wParam == VK_RETURN;
        return n;
    };
    // Starts at -1, so a reaction that never pumped cannot pass for one that found no key.
    int commands = 0, returnsInPump = -1;
    m_frame->react = [&](UINT message, WPARAM, LPARAM)
    {
        if (message != WM_COMMAND)
            return;
        ++commands;
        const int before = returns();
        // Plays the part of a dialog: it handles whatever is queued while the command is still
        // being carried out. A Return left in the queue would be logged as a key of the frame
        // here.
        CExtPopupMenuWnd::PumpPendingMessages(false);
        returnsInPump = returns() - before;
    };
    // Keys reach the thread's hook only once the display has made the frame
    // the foreground window.
    ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == m_frame->m_hWnd; }));
    m_frame->log.clear();
    ASSERT_NE(nullptr, TrackKeyMenu());
    TypeKeys({VK_DOWN, VK_RETURN});
    ASSERT_TRUE(PumpUntil([&] { return commands > 0; }));
    m_frame->react = nullptr;
    EXPECT_EQ(1, commands);
    EXPECT_EQ(1001u, LastCommand());
    EXPECT_EQ(0, returnsInPump);
    EXPECT_EQ(0, returns()) << "the menu took the key";
}

// Types each sequence into a fresh menu and checks the selection, the focus menu, the open submenu
// and the command. A command of 0 means that none may arrive.
TEST_F(MenuKeyboardTest, KeySequencesMoveOpenCloseAndExecute)
{
    // From nothing, Down goes to 0, then past the separator and the disabled item to 3, then to 4,
    // so three Downs reach Sub. A goes to 5, then 6, then back to 5. The two current fields are
    // compared just while the tree is open.
    struct Case
    {
        const char* name;
        std::vector<WORD> keys;
        int current;    // of the top menu, when still tracking
        int subCurrent; // -2: the submenu is closed
        bool tracking;
        UINT command;
    } cases[] = {
        {"down", {VK_DOWN}, 0, -2, true, 0},
        {"down skips separator and disabled", {VK_DOWN, VK_DOWN}, 3, -2, true, 0},
        {"up from nothing takes the first", {VK_UP}, 0, -2, true, 0},
        {"up wraps to the last", {VK_DOWN, VK_UP}, 7, -2, true, 0},
        {"down wraps to the first", {VK_DOWN, VK_UP, VK_DOWN}, 0, -2, true, 0},
        {"tab is down", {VK_TAB, VK_TAB}, 3, -2, true, 0},
        {"shift tab is up", {VK_DOWN, VK_TAB | kShift}, 7, -2, true, 0},
        {"page keys do nothing", {VK_DOWN, VK_NEXT, VK_PRIOR}, 0, -2, true, 0},
        {"page keys without a current item do nothing", {VK_NEXT, VK_PRIOR}, -1, -2, true, 0},
        {"right opens the submenu", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT}, 4, 0, true, 0},
        {"down moves in the submenu", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN}, 4, 1, true, 0},
        {"escape closes only the submenu", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_ESCAPE}, 4, -2, true, 0},
        {"left closes only the submenu", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_LEFT}, 4, -2, true, 0},
        {"enter in the submenu executes",
         {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN},
         -1,
         -2,
         false,
         1004},
        {"escape at the top closes the tree", {VK_DOWN, VK_ESCAPE}, -1, -2, false, 0},
        {"alt closes the tree", {VK_MENU}, -1, -2, false, 0},
        {"enter executes", {VK_DOWN, VK_DOWN, VK_RETURN}, -1, -2, false, 1002},
        {"enter without a current or default item", {VK_RETURN}, -1, -2, true, 0},
        {"unique mnemonic executes", {'2'}, -1, -2, false, 1002},
        {"mnemonic of a submenu opens it", {'S'}, 4, 0, true, 0},
        {"duplicate mnemonic selects", {'A'}, 5, -2, true, 0},
        {"duplicate mnemonic cycles", {'A', 'A'}, 6, -2, true, 0},
        {"duplicate mnemonic wraps", {'A', 'A', 'A'}, 5, -2, true, 0},
        {"a double ampersand is no mnemonic", {'D'}, -1, -2, true, 0},
        {"disabled item's mnemonic", {'9'}, -1, -2, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_frame->log.clear();
        CExtPopupMenuWnd* menu = TrackKeyMenu();
        ASSERT_NE(nullptr, menu);
        TypeKeys(c.keys);
        EXPECT_EQ(c.tracking, CExtPopupMenuWnd::IsMenuTracking());
        if (c.tracking && CExtPopupMenuWnd::IsLiveMenu(menu))
        {
            EXPECT_EQ(c.current, menu->GetCurrentIndex());
            CExtPopupMenuWnd* sub = menu->GetItemPopup(4);
            const bool open = sub != NULL && sub->GetSafeHwnd() != NULL && sub->IsWindowVisible();
            EXPECT_EQ(c.subCurrent != -2, open);
            if (open)
            {
                EXPECT_EQ(c.subCurrent, sub->GetCurrentIndex());
                // Keys must go to the innermost open level: the submenu while it shows, otherwise
                // the top menu.
                EXPECT_EQ(sub, g_PopupMenuSite.GetFocusMenu());
            }
            else
                EXPECT_EQ(menu, g_PopupMenuSite.GetFocusMenu());
        }
        // Returns at once when no command is expected; otherwise it pumps until the posted command
        // has arrived.
        PumpUntil([&] { return c.command == 0 || m_frame->Count(WM_COMMAND) > 0; });
        EXPECT_EQ(c.command, LastCommand());
        // No key reaches the frame while the tree is open.
        EXPECT_EQ(0, m_frame->Count(WM_KEYDOWN));
        CExtPopupMenuWnd::CancelMenuTracking();
        PaintTestPump();
    }
}

// Enter runs the command of a split drop-down (its own command beside its
// list); a plain colour drop-down opens, and a mnemonic opens either.
TEST_F(MenuKeyboardTest, EnterRunsASplitDropDownsCommandAndOpensAnyOtherDropDown)
{
    typedef CExtCustomizeCmdTreeNode Node;
    const DWORD split = Node::flagSeparatedDropDown | Node::flagColorPopup;
    // Three Downs lead over 0 and 3 to index 4, the submenu item that carries the node, and Return
    // acts on it.
    const std::vector<WORD> enter = {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN};
    struct Case
    {
        const char* name;
        DWORD flags;
        std::vector<WORD> keys;
        UINT command;
    } cases[] = {
        {"enter on a split colour drop-down", split, enter, 1005},
        {"enter on a split list drop-down", Node::flagSeparatedDropDown | Node::flagUndoRedo, enter, 1005},
        {"enter on a plain colour drop-down", Node::flagColorPopup, enter, 0},
        {"mnemonic of a split colour drop-down", split, {'S'}, 0},
    };
    // Nodes outlive the menus that point at them.
    std::vector<std::unique_ptr<Node>> nodes;
    // Each round binds a new node 1005 to Sub, so the expected command can only come from the node
    // and not from the children 1003 and 1004.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_frame->log.clear();
        nodes.emplace_back(new Node(1005, 1005));
        nodes.back()->ModifyFlags(c.flags);
        CExtPopupMenuWnd* menu = TrackKeyMenu(false, nodes.back().get());
        ASSERT_NE(nullptr, menu);
        TypeKeys(c.keys);
        PumpUntil([&] { return c.command == 0 || m_frame->Count(WM_COMMAND) > 0; });
        EXPECT_EQ(c.command, LastCommand());
        const bool live = CExtPopupMenuWnd::IsLiveMenu(menu);
        CExtPopupMenuWnd* sub = live ? menu->GetItemPopup(4) : NULL;
        // Exactly one of the two must happen: either a command is sent and the submenu is not
        // open, or the submenu opens and no command is sent.
        EXPECT_EQ(c.command == 0, sub != NULL && sub->GetSafeHwnd() != NULL && sub->IsWindowVisible());
        CExtPopupMenuWnd::CancelMenuTracking();
        PaintTestPump();
    }
}

// A customize site that records the node activation it is asked for.
class ActivationSite : public CExtCustomizeSite
{
public:
    bool agree = true;
    std::vector<std::string> calls;
    CExtCustomizeCmdTreeNode* node = NULL;
    bool menusOpen = false; // a menu window existed at the query

    bool OnCmdNodeQueryActivation(CExtBarButton* button, CExtCustomizeCmdTreeNode* n, LPVOID item, bool flag) override
    {
        // The expected arguments are folded into the entry, so a call with others shows up as a
        // different string in the comparison of the lists.
        calls.push_back(button == NULL && item != NULL && flag ? "query" : "query with other arguments");
        node = n;
        // Taken at the moment of the query. Asking later could not tell whether the tree had
        // closed before the site was asked or just afterwards.
        menusOpen = AnyMenuWindow() || CExtPopupMenuWnd::IsMenuTracking();
        return agree;
    }
    bool OnCmdNodeActivate(CExtBarButton* button, CExtCustomizeCmdTreeNode* n, LPVOID item, bool flag) override
    {
        // The node must be the one that the query named before, so this also depends on the query
        // having come first.
        calls.push_back(button == NULL && n == node && item != NULL && flag ? "activate" : "activate other");
        return true;
    }
};

// With a customize site, Enter on a split colour drop-down closes the tree
// without a command and hands the node to the site; other items run as before.
TEST_F(MenuKeyboardTest, WithACustomizeSiteEnterOnASplitColourDropDownActivatesItsNodeThroughTheSite)
{
    typedef CExtCustomizeCmdTreeNode Node;
    const std::vector<WORD> enter = {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN};
    // When the site refuses, the activation is left out, but the tree closes all the same and no
    // command is sent.
    struct Case
    {
        const char* name;
        DWORD flags;
        bool agree;
        std::vector<std::string> calls;
        UINT command;
    } cases[] = {
        {"the site agrees", Node::flagSeparatedDropDown | Node::flagColorPopup, true, {"query", "activate"}, 0},
        {"the site refuses", Node::flagSeparatedDropDown | Node::flagColorPopup, false, {"query"}, 0},
        {"a split list drop-down runs its command", Node::flagSeparatedDropDown | Node::flagUndoRedo, true, {}, 1005},
    };
    std::vector<std::unique_ptr<Node>> nodes;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ActivationSite site;
        site.agree = c.agree;
        m_frame->m_pSite = &site;
        m_frame->log.clear();
        nodes.emplace_back(new Node(1005, 1005));
        nodes.back()->ModifyFlags(c.flags);
        ASSERT_NE(nullptr, TrackKeyMenu(false, nodes.back().get()));
        TypeKeys(enter);
        // Both conditions are needed: the closing comes first, and a command that is expected is
        // still on its way through the queue then.
        PumpUntil([&] { return !CExtPopupMenuWnd::IsMenuTracking() && (c.command == 0 || LastCommand() != 0); });
        EXPECT_EQ(c.calls, site.calls);
        if (!c.calls.empty())
        {
            EXPECT_EQ(nodes.back().get(), site.node);
            EXPECT_FALSE(site.menusOpen) << "the site was asked before the tree closed";
        }
        EXPECT_EQ(c.command, LastCommand());
        EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
        CExtPopupMenuWnd::CancelMenuTracking();
        PaintTestPump();
        // The site is local to this round, so the frame must stop handing it out before it goes.
        m_frame->m_pSite = NULL;
    }
}

// A drop-down that shows its last chosen child takes over the chosen child's
// command and, when the receiver knows it, the texts the child shows for it.
TEST_F(MenuKeyboardTest, ChoosingAChildOfADropDownThatShowsItsLastChoiceHandsTheParentItsCommandAndTexts)
{
    typedef CExtCustomizeCmdTreeNode Node;
    const DWORD shows = Node::flagSeparatedDropDown | Node::flagAutoChangeId;
    // 1003 has a registered text and passes it on. 1077 is unknown to the profile, so the parent
    // takes its id but stays "Pick". Without flagAutoChangeId the parent keeps both 1050 and its
    // text.
    struct Case
    {
        const char* name;
        DWORD parentFlags;
        UINT childCommand;
        UINT parentCommand;
        LPCTSTR parentText;
    } cases[] = {
        {"a registered command", shows, 1003, 1003, _T("Command &3")},
        {"a command the receiver does not know", shows, 1077, 1077, _T("Pick")},
        {"a parent that keeps its own command", Node::flagSeparatedDropDown, 1003, 1050, _T("Pick")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ActivationSite site;
        m_frame->m_pSite = &site;
        m_frame->log.clear();
        Node parent(1050, 1050, NULL, c.parentFlags, _T("Pick"), _T("Pick"));
        Node child(c.childCommand, c.childCommand, &parent);
        CExtPopupMenuWnd* menu = TrackKeyMenu();
        ASSERT_NE(nullptr, menu);
        // The node 1003 or 1077 is put on the item of command 1001. The receiver must get the
        // item's 1001 while the parent node takes the id of the child, so the two cannot be mixed
        // up.
        menu->GetItem(0).m_pNode = &child;
        TypeKeys({VK_DOWN, VK_RETURN});
        PumpUntil([&] { return LastCommand() != 0; });
        EXPECT_EQ(1001u, LastCommand());
        EXPECT_EQ(c.parentCommand, parent.GetCmdID(true));
        // The parameter chooses between the command in effect and the basic one. The choice
        // changes the first; the parent's own 1050 is kept.
        EXPECT_EQ(1050u, parent.GetCmdID(false));
        EXPECT_STREQ(c.parentText, (LPCTSTR)parent.GetTextInToolbar(NULL, true));
        EXPECT_STREQ(c.parentText, (LPCTSTR)parent.GetTextInMenu(NULL, true));
        // Taking over a command is no activation, so the site in place must not be asked for one.
        EXPECT_TRUE(site.calls.empty());
        CExtPopupMenuWnd::CancelMenuTracking();
        PaintTestPump();
        m_frame->m_pSite = NULL;
    }
}

// A customize site that records the drop targets menus register with it.
class DropTargetSite : public CExtCustomizeSite
{
public:
    std::vector<std::string> calls;
    bool RegisterDropTarget(ICustomizeDropTarget*, CWnd* wnd) override
    {
        calls.push_back(wnd != NULL && ::IsWindow(wnd->m_hWnd) ? "register" : "register without window");
        return true;
    }
    bool UnregisterDropTarget(ICustomizeDropTarget* target) override
    {
        // The menu itself is the drop target, so the cast finds the window whose state at this
        // moment is noted.
        CExtPopupMenuWnd* menu = dynamic_cast<CExtPopupMenuWnd*>(target);
        // DestroyWindow hides the window before it destroys it.
        calls.push_back(menu != NULL && menu->GetSafeHwnd() != NULL && ::IsWindowVisible(menu->GetSafeHwnd())
                            ? "unregister"
                            : "unregister once the window went");
        return true;
    }
};

// A customize menu is a drop target while it shows, and leaves the site's
// targets before its window goes.
TEST_F(MenuTrackTest, ACustomizeMenuLeavesTheDropTargetsBeforeItsWindowGoes)
{
    DropTargetSite site;
    m_frame->m_pSite = &site;
    CExtPopupMenuWnd* menu = MakeMenu();
    ASSERT_TRUE(
        menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation | CExtPopupMenuWnd::kTrackForCustomize, 300, 300));
    // Exactly one registration, and with a window that exists, by the time TrackPopupMenu returns.
    ASSERT_EQ(std::vector<std::string>{"register"}, site.calls);
    menu->DestroyWindow();
    ASSERT_GE(site.calls.size(), 2u);
    // The second entry has to be the removal made while the window was still visible. Further
    // entries are allowed, as the size check just asks for two.
    EXPECT_EQ("unregister", site.calls[1]);
    CExtPopupMenuWnd::CancelMenuTracking();
    PaintTestPump();
    // A customize menu's object outlives its window: its owner deletes it.
    ASSERT_TRUE(CExtPopupMenuWnd::IsLiveMenu(menu));
    delete menu;
    m_frame->m_pSite = NULL;
}

// In a personalised menu a hidden item's mnemonic shows the whole menu,
// unless it names one command alone: that command runs at once.
TEST_F(MenuKeyboardTest, AHiddenItemsMnemonicExpandsTheMenuUnlessItRunsItsOnlyCommand)
{
    Personalise({1002, 1005, 1006});
    // The items are inserted by id below, so their mnemonics come from these registered texts.
    // Both begin with A and therefore share one.
    g_CmdManagerHolder->GetCommand(kProfile, 1005)->m_sMenuText = _T("&Alpha");
    g_CmdManagerHolder->GetCommand(kProfile, 1006)->m_sMenuText = _T("&Another");
    // With all items shown, Alpha is at index 2. The key A belongs to two commands, so it expands
    // the menu and selects the first; 2 names Command 2 alone, which runs without an expansion.
    struct Case
    {
        const char* name;
        WORD key;
        int expansions;
        int current; // when still tracking
        UINT command;
    } cases[] = {
        {"a unique hidden command runs", '2', 0, -1, 1002},
        {"a shared mnemonic expands and selects", 'A', 1, 2, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_frame->log.clear();
        // Command &1, Command &2 (hidden), &Alpha (hidden), &Another (hidden).
        CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
        menu->CreatePopupMenu(m_frame->m_hWnd);
        menu->InsertItem(1001);
        menu->InsertItem(1002);
        menu->InsertItem(1005);
        menu->InsertItem(1006);
        ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 300, 300));
        PumpUntil([] { return g_PopupMenuSite.GetAnimatingMenu() == NULL; });
        ASSERT_TRUE(menu->m_bHasHiddenItems);
        ASSERT_FALSE(menu->IsItemDisplayed(1));
        ASSERT_FALSE(menu->IsItemDisplayed(2));
        TypeKeys({c.key});
        PumpUntil([&] { return c.command == 0 || m_frame->Count(WM_COMMAND) > 0; });
        EXPECT_EQ(c.expansions, m_frame->Count(CExtPopupMenuWnd::g_nMsgNotifyMenuExpanded));
        EXPECT_EQ(c.command, LastCommand());
        EXPECT_EQ(c.command == 0, CExtPopupMenuWnd::IsMenuTracking());
        if (c.command == 0 && CExtPopupMenuWnd::IsLiveMenu(menu))
        {
            EXPECT_EQ(c.current, menu->GetCurrentIndex());
            EXPECT_TRUE(menu->IsItemDisplayed(1));
        }
        CExtPopupMenuWnd::CancelMenuTracking();
        PaintTestPump();
    }
    CExtPopupMenuWnd::g_bHideRarelyUsedItems = false;
}

// In key-tip mode a ribbon file menu shows the key tips of its Options and
// Exit buttons; typing one asks the receiver to run that button and closes.
TEST_F(MenuKeyboardTest, TheKeyTipsOfARibbonFileMenusFooterButtonsRunThem)
{
    // Counts the visible key tip windows of this thread. FromHandlePermanent finds just windows
    // that already have an MFC object, so the search creates no temporary ones. The callback
    // cannot capture, so the counter travels through the parameter.
    auto shownKeyTips = []
    {
        int n = 0;
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND hWnd, LPARAM count)
            {
                CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
                if (wnd != NULL && wnd->IsKindOf(RUNTIME_CLASS(CExtPopupKeyTipWnd)) && ::IsWindowVisible(hWnd))
                    ++*(int*)count;
                return TRUE;
            },
            (LPARAM)&n);
        return n;
    };
    const struct
    {
        WORD key;
        WPARAM kind; // 0: no button
    } cases[] = {{'I', CExtPopupMenuWnd::RIBBON_FILE_MENU_BUTTON_QUERY::kindOptions},
                 {'X', CExtPopupMenuWnd::RIBBON_FILE_MENU_BUTTON_QUERY::kindExit},
                 {'Q', 0}};
    // Its footer, where the buttons sit, is as tall as in the ribbon.
    InstalledRecorder recorder;
    // Keys reach the thread's hook only once the frame is the foreground window.
    ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == m_frame->m_hWnd; }));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        m_frame->log.clear();
        CExtPopupMenuWnd* menu = MakeMenu();
        // The keys are added before tracking, as the tips are already expected once the menu has
        // come to rest.
        menu->m_keyTipOptions.AppendKey('I');
        menu->m_keyTipExit.AppendKey('X');
        ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation | CExtPopupMenuWnd::kTrackRibbonFileMenu |
                                             CExtPopupMenuWnd::kTrackRibbonOptions |
                                             CExtPopupMenuWnd::kTrackRibbonExit | CExtPopupMenuWnd::kTrackKeyTips,
                                         300, 300));
        PumpUntil([] { return g_PopupMenuSite.GetAnimatingMenu() == NULL; });
        EXPECT_EQ(2, shownKeyTips());
        TypeKeys({c.key});
        PumpUntil(
            [&] { return c.kind == 0 || m_frame->Count(CExtPopupMenuWnd::g_nMsgRibbonFileMenuButtonInvocation) > 0; });
        // Stays 0 when no invocation was logged, which is the expected value for Q, a key without
        // a tip.
        WPARAM invoked = 0;
        for (const Recorded& r : m_frame->log)
            if (r.msg == CExtPopupMenuWnd::g_nMsgRibbonFileMenuButtonInvocation)
                invoked = r.wParam;
        EXPECT_EQ(c.kind, invoked);
        EXPECT_EQ(c.kind == 0, CExtPopupMenuWnd::IsMenuTracking());
        EXPECT_EQ(c.kind == 0 ? 2 : 0, shownKeyTips());
        CExtPopupMenuWnd::CancelMenuTracking();
        PaintTestPump();
    }
}

TEST_F(MenuKeyboardTest, LeftAndRightAtTheTopAskTheMenuBarForItsNeighbours)
{
    MenuBarDouble bar;
    CExtPopupToolbarTracking::Install(&bar);
    CExtPopupMenuWnd* menu = TrackKeyMenu();
    ASSERT_NE(nullptr, menu);
    TypeKeys({VK_LEFT});
    ASSERT_TRUE(PumpUntil([&] { return m_frame->Count(CExtPopupMenuWnd::g_nMsgPopupPrev) == 1; }));
    // The message names the menu it comes from, so the receiver can tell which drop-down to leave.
    EXPECT_EQ((LPARAM)menu, m_frame->log.back().lParam);
    TypeKeys({VK_RIGHT});
    ASSERT_TRUE(PumpUntil([&] { return m_frame->Count(CExtPopupMenuWnd::g_nMsgPopupNext) == 1; }));
    // Right on a submenu item opens it instead.
    TypeKeys({'S'});
    // The S has opened the submenu, and the count must still be the 1 from the Right before it.
    EXPECT_EQ(1, m_frame->Count(CExtPopupMenuWnd::g_nMsgPopupNext));
    CExtPopupMenuWnd::CancelMenuTracking();

    // A right-to-left bar runs the other way: Left is its next menu.
    m_frame->log.clear();
    ASSERT_NE(nullptr, TrackKeyMenu(true));
    TypeKeys({VK_LEFT});
    ASSERT_TRUE(PumpUntil([&] { return m_frame->Count(CExtPopupMenuWnd::g_nMsgPopupNext) == 1; }));
    TypeKeys({VK_RIGHT});
    ASSERT_TRUE(PumpUntil([&] { return m_frame->Count(CExtPopupMenuWnd::g_nMsgPopupPrev) == 1; }));
    EXPECT_EQ(1, m_frame->Count(CExtPopupMenuWnd::g_nMsgPopupNext));
    CExtPopupMenuWnd::CancelMenuTracking();

    // Without a menu bar, or under a tool bar's drop-down, nothing is posted.
    ToolBarDropDownDouble toolBar;
    // The first round has no tracking at all, the second an open drop-down without keyboard
    // tracking of a menu bar. Neither may make the menu post a request for its neighbour.
    for (CExtPopupToolbarTracking* tracking : {(CExtPopupToolbarTracking*)NULL, (CExtPopupToolbarTracking*)&toolBar})
    {
        SCOPED_TRACE(tracking == NULL ? "no bar" : "a tool bar's drop-down");
        CExtPopupToolbarTracking::Install(tracking);
        m_frame->log.clear();
        ASSERT_NE(nullptr, TrackKeyMenu());
        TypeKeys({VK_LEFT, VK_RIGHT});
        PumpUntil([] { return false; });
        EXPECT_EQ(0, m_frame->Count(CExtPopupMenuWnd::g_nMsgPopupPrev) +
                         m_frame->Count(CExtPopupMenuWnd::g_nMsgPopupNext));
        CExtPopupMenuWnd::CancelMenuTracking();
        PaintTestPump();
    }
}

// A letter typed with Shift or Ctrl is no mnemonic; typed alone it acts.
TEST_F(MenuKeyboardTest, AMnemonicTypedWithShiftOrCtrlIsLeftAlone)
{
    CExtPopupMenuWnd* menu = TrackKeyMenu();
    ASSERT_NE(nullptr, menu);
    CExtPopupMenuWnd* sub = menu->GetItemPopup(4);
    TypeKeys({WORD(kShift | 'S'), WORD(kCtrl | 'S')});
    // Neither the selection nor the submenu may have changed after Shift+S and Ctrl+S, although S
    // is the mnemonic of index 4.
    EXPECT_EQ(-1, menu->GetCurrentIndex());
    EXPECT_EQ((HWND)NULL, sub->GetSafeHwnd());
    TypeKeys({'S'});
    EXPECT_EQ(4, menu->GetCurrentIndex());
    EXPECT_NE((HWND)NULL, sub->GetSafeHwnd());
}

TEST_F(MenuKeyboardTest, FastRepeatsAreDroppedAndAReceiverCanTakeKeysOver)
{
    CExtPopupMenuWnd* menu = TrackKeyMenu();
    ASSERT_NE(nullptr, menu);
    // The jump makes the first Down lie far behind the last key. With the clock frozen the next
    // two come at the same time and are dropped, so the selection stops at 0 instead of reaching
    // 4.
    g_fakeNow += 1000000;
    g_clockFrozen = true;
    TypeKeys({VK_DOWN, VK_DOWN, VK_DOWN});
    EXPECT_EQ(0, menu->GetCurrentIndex());
    g_clockFrozen = false;
    TypeKeys({VK_DOWN});
    EXPECT_EQ(3, menu->GetCurrentIndex());

    m_frame->m_bTakeKeys = true;
    TypeKeys({VK_DOWN, VK_ESCAPE});
    // The frame marks both keys as handled, so the menu leaves them alone: the selection stays at
    // 3 and even Escape does not close the tree. Keys typed before were not logged, as m_bTakeKeys
    // was off.
    EXPECT_EQ(2, m_frame->Count(CExtPopupBaseWnd::g_nMsgTranslateKeyboardEvent));
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(3, menu->GetCurrentIndex());
    m_frame->m_bTakeKeys = false;
    CExtPopupMenuWnd::CancelMenuTracking();
}

TEST_F(MenuKeyboardTest, AFocusMenuWithoutWindowNeverLocksTheKeyboard)
{
    // The focus is lost to no menu: keys go to the deepest live menu.
    CExtPopupMenuWnd* menu = TrackKeyMenu();
    ASSERT_NE(nullptr, menu);
    TypeKeys({VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT});
    CExtPopupMenuWnd* sub = menu->GetItemPopup(4);
    ASSERT_EQ(sub, g_PopupMenuSite.GetFocusMenu());
    // Takes the focus menu away while the submenu stays open. The next Down must find the submenu
    // again, make it the focus menu and move it from item 0 to 1.
    g_PopupMenuSite.SetFocusMenu(NULL);
    TypeKeys({VK_DOWN});
    EXPECT_EQ(sub, g_PopupMenuSite.GetFocusMenu());
    EXPECT_EQ(1, sub->GetCurrentIndex());

    // After any close the next key is the frame's own.
    for (int how = 0; how < 3; ++how)
    {
        SCOPED_TRACE(how);
        // The first round goes on with the tree left open above, whose submenu is why two Escapes
        // are needed. The later rounds find it closed and open a new one.
        if (!CExtPopupMenuWnd::IsMenuTracking())
        {
            ASSERT_NE(nullptr, TrackKeyMenu());
        }
        if (how == 0)
            TypeKeys({VK_ESCAPE, VK_ESCAPE});
        else if (how == 1)
            TypeKeys({'2'});
        else
            CExtPopupMenuWnd::CancelMenuTracking();
        PumpUntil([] { return !CExtPopupMenuWnd::IsMenuTracking(); });
        ASSERT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
        // With the hook gone, Q goes to the frame like an ordinary key and is logged exactly once.
        EXPECT_EQ((HHOOK)NULL, g_PopupMenuSite.GetKeyboardHook());
        m_frame->log.clear();
        m_frame->SetFocus();
        TypeKeys({'Q'});
        EXPECT_EQ(1, m_frame->Count(WM_KEYDOWN));
    }
}

// During a resize the keys reach neither the menu nor the frame: Down selects nothing, Escape does
// not close, and the frame logs no key. Once the flag is cleared Down works again.
TEST_F(MenuKeyboardTest, KeysAreConsumedWithoutEffectWhileTheMenuIsResized)
{
    CExtPopupMenuWnd* menu = TrackKeyMenu();
    ASSERT_NE(nullptr, menu);
    menu->m_bResizing = true;
    TypeKeys({VK_DOWN, VK_ESCAPE});
    EXPECT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(-1, menu->GetCurrentIndex());
    EXPECT_EQ(0, m_frame->Count(WM_KEYDOWN));
    menu->m_bResizing = false;
    TypeKeys({VK_DOWN});
    EXPECT_EQ(0, menu->GetCurrentIndex());
    CExtPopupMenuWnd::CancelMenuTracking();
}

TEST_F(MenuKeyboardTest, AKeyThatFindsNoLiveMenuIsSwallowedUnlessAModifierIsReleased)
{
    // The hook is gone once the tree closes; this is the key that reached it
    // while the tree was going.
    ASSERT_TRUE(g_PopupMenuSite.IsEmpty());
    MenuBarDouble menuBar;
    ToolBarDropDownDouble toolBar;
    // Calls the hook procedure directly; 1 means that the key is swallowed and 0 that it goes on.
    // In the key data bit 31 marks a release and bit 29 that Alt is held, so 0xE0000001 has both
    // and 0xC0000001 just the release.
    struct Case
    {
        const char* name;
        CExtPopupToolbarTracking* tracking;
        WPARAM key;
        LPARAM data;
        LRESULT result;
    } cases[] = {
        {"key-down", NULL, 'Q', 1, 1},
        {"key-up", NULL, 'Q', (LPARAM)0xC0000001, 1},
        {"key-down with alt", NULL, 'Q', (LPARAM)0x20000001, 1},
        {"key-up with alt", NULL, VK_MENU, (LPARAM)0xE0000001, 0},
        // The menu bar's keyboard tracking keeps every key; a tool bar's
        // drop-down does not.
        {"key-up with alt under the menu bar", &menuBar, VK_MENU, (LPARAM)0xE0000001, 1},
        {"key-up with alt under a tool bar", &toolBar, VK_MENU, (LPARAM)0xE0000001, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CExtPopupToolbarTracking::Install(c.tracking);
        EXPECT_EQ(c.result, CExtPopupMenuWnd::KeyboardHookProc(HC_ACTION, c.key, c.data));
    }
    // The doubles are locals of this test, so the installed pointer is cleared before they go out
    // of scope.
    CExtPopupToolbarTracking::Install(NULL);
}
