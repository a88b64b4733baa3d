// The menu object's item interface: positions, texts split at the tab,
// mnemonics, states, separators, searching, export to a Win32 menu, and the
// command update through a receiver frame's handlers.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "ExtCmdManager.h"
#include "MenusTestUtil.h"
#include "toolbars/ExtCustomizeCmdTreeNode.h"

namespace
{

typedef CExtPopupMenuWnd::MENUITEMDATA Item;

// An icon argument for the items that need none.
CExtCmdIcon g_noIcon;

// A menu of own-text items: "&Open\tCtrl+O", separator, "Save &As", submenu "&Tools".
CExtPopupMenuWnd* MakeMenu()
{
    // The caller owns the menu and deletes it. Its items have the indices 0 to 3 in the order
    // below, and the tests use them by number.
    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    menu->InsertItemWithText(101, -1, _T("&Open"), _T("Ctrl+O"), g_noIcon);
    // Command id 0 makes a separator.
    menu->InsertItemWithText(0, -1, NULL, NULL, g_noIcon);
    menu->InsertItemWithText(102, -1, _T("Save &As"), NULL, g_noIcon);
    menu->InsertItemWithText(Item::kSubmenuID, -1, _T("&Tools"), NULL, g_noIcon);
    return menu;
}

} // namespace

TEST(MenuItems, MnemonicIsTheCharacterAfterTheFirstSingleAmpersand)
{
    struct Case
    {
        LPCTSTR text;
        // Expected in upper case, whatever the case in the text; 0 stands for no mnemonic.
        WCHAR mnemonic;
    } cases[] = {
        {_T("&Open"), L'O'},
        {_T("Save &as"), L'A'},
        {_T("R&&D &Tools"), L'T'},
        {_T("&&Both"), 0},
        {_T("Trailing&"), 0},
        {_T("Plain"), 0},
        {_T("&&&x"), L'X'},
        {_T(""), 0},
        {_T("&\x00E9t\x00E9"), 0x00C9},
    };
    // A doubled ampersand is a literal one and is skipped as a pair. In "&&&x" the first two form
    // the pair and the third marks x, giving X; in "Trailing&" nothing follows the mark, giving 0.
    for (const Case& c : cases)
    {
        Item item;
        // An item left with its default id is a separator and would drop the text, so the id is
        // set first.
        item.m_nCmdID = 5;
        item.SetText(c.text);
        EXPECT_EQ(c.mnemonic, item.GetMnemonic()) << (LPCSTR)CStringA(c.text);
    }
    // Implicit mnemonics: the first character of a text without ampersand.
    CExtPopupMenuWnd::g_bImplicitMnemonics = true;
    Item implicit;
    implicit.m_nCmdID = 5;
    implicit.SetText(_T("plain"));
    // The flag is off again before GetMnemonic is asked and the answer is still P, so the mnemonic
    // is worked out when the text is set and not when it is read.
    CExtPopupMenuWnd::g_bImplicitMnemonics = false;
    EXPECT_EQ(L'P', implicit.GetMnemonic());
    // Separators have no text and no mnemonic.
    Item separator;
    separator.SetText(_T("&X"));
    EXPECT_TRUE(separator.GetText().IsEmpty());
    EXPECT_EQ(0, separator.GetMnemonic());
}

TEST(MenuItems, TextsSplitAtTheFirstTab)
{
    CExtPopupMenuWnd* menu = MakeMenu();
    // Only the first tab splits: "&Print" becomes the label, and the shortcut keeps the second tab
    // as part of "Ctrl+P\tx".
    ASSERT_TRUE(menu->SetItemText(2, _T("&Print\tCtrl+P\tx")));
    EXPECT_STREQ(_T("&Print"), (LPCTSTR)menu->GetItemText(2));
    EXPECT_STREQ(_T("Ctrl+P\tx"), (LPCTSTR)menu->GetItemAccelText(2));
    // The mnemonic follows the new text; it was A from "Save &As" before.
    EXPECT_EQ(L'P', menu->GetItem(2).GetMnemonic());
    EXPECT_STREQ(_T("Ctrl+O"), (LPCTSTR)menu->GetItemAccelText(0));
    EXPECT_TRUE(menu->GetItemText(1).IsEmpty()); // separator
    EXPECT_TRUE(menu->GetItemText(9).IsEmpty()); // out of range
    EXPECT_FALSE(menu->SetItemText(9, _T("x")));
    delete menu;
}

TEST(MenuItems, InsertionPositions)
{
    CExtPopupMenuWnd* menu = MakeMenu();
    ASSERT_EQ(4, menu->GetItemCount());
    // At the count: appended; beyond it: refused, nothing changes.
    EXPECT_TRUE(menu->InsertItemWithText(103, 4, _T("Last"), NULL, g_noIcon));
    EXPECT_EQ(103u, menu->GetItemCmdID(4));
    // The menu has five items by now, so 5 would be the last position accepted and 6 is refused.
    EXPECT_FALSE(menu->InsertItemWithText(104, 6, _T("Far"), NULL, g_noIcon));
    EXPECT_FALSE(menu->InsertItem(0, 7));
    EXPECT_EQ(5, menu->GetItemCount());
    EXPECT_TRUE(menu->InsertItemWithText(105, 0, _T("First"), NULL, g_noIcon));
    EXPECT_EQ(105u, menu->GetItemCmdID(0));
    // The insertion at the front moved "&Open" from 0 to 1.
    EXPECT_EQ(1, menu->FindItemByCmdID(101));
    // The search begins behind the given index, so the item at 1 is not looked at itself.
    EXPECT_EQ(-1, menu->FindItemByCmdID(101, 1)); // no wrap-around
    // Stored indices must match the positions after insertions at the front as well as at the end.
    for (int i = 0; i < menu->GetItemCount(); ++i)
        EXPECT_EQ(i, menu->GetItem(i).m_nIndex);
    // A submenu item owns an empty child menu; its command id reads 0.
    CExtPopupMenuWnd* child = menu->GetItemPopup(4);
    // "&Tools" was at 3 and has moved to 4 with the insertion at the front.
    ASSERT_NE(nullptr, child);
    EXPECT_EQ(menu, child->m_pWndParentMenu);
    EXPECT_EQ(0u, menu->GetItemCmdID(4));
    EXPECT_TRUE(menu->DeleteItem(4));
    // The child goes with its item. Its pointer is only asked about here and must not be used any
    // more.
    EXPECT_FALSE(CExtPopupMenuWnd::IsLiveMenu(child));
    EXPECT_FALSE(menu->DeleteItem(10));
    delete menu;
}

// The theme's other constant eight is asked by nobody.
TEST(MenuLayout, TheTearOffBarIsAsHighAsTheThemesTearOffConstant)
{
    // The two constants differ, 12 and 30, so the height of the bar shows which one the layout
    // asked for.
    struct Theme : CExtPaintManager
    {
        int GetConstant96() override { return 12; }
        int GetConstantEight() override { return 30; }
    };
    // The class of the current paint manager is kept so that the global holder can be set back at
    // the end.
    CRuntimeClass* old = g_PaintManagerHolder.GetPaintManager()->GetRuntimeClass();
    g_PaintManagerHolder.InstallPaintManager(new Theme);
    CExtPopupMenuWnd menu;
    // Without this flag the menu is not asked to have a tear-off bar.
    menu.m_dwTrackFlags |= CExtPopupMenuWnd::kTrackTearOff;
    ::SetRect(&menu.m_rcContent, 0, 0, 100, 80);
    menu.RecalcLayout();
    EXPECT_EQ(12, menu.m_rcTearOffBar.bottom - menu.m_rcTearOffBar.top);
    g_PaintManagerHolder.InstallPaintManagerByClass(old);
}

TEST(MenuItems, CommandItemsComeFromTheReceiversProfile)
{
    HWND receiver = ::CreateWindowEx(0, _T("STATIC"), _T(""), WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    // Ties the profile to the window; the menu finds its commands through the receiver handle set
    // below.
    ASSERT_TRUE(g_CmdManagerHolder->SetupProfile(_T("menu-items"), receiver));
    CExtCmdItem cmd(201);
    cmd.m_sMenuText = _T("&Export");
    cmd.m_sAccelText = _T("Ctrl+E");
    ASSERT_TRUE(g_CmdManagerHolder->SetupCommand(_T("menu-items"), cmd));
    CExtPopupMenuWnd menu;
    menu.m_hWndCmdReceiver = receiver;
    // The command's own menu text wins over the text passed in.
    EXPECT_TRUE(menu.InsertItem(201, -1, _T("ignored")));
    EXPECT_STREQ(_T("&Export"), (LPCTSTR)menu.GetItemText(0));
    EXPECT_STREQ(_T("Ctrl+E"), (LPCTSTR)menu.GetItemAccelText(0));
    EXPECT_EQ(L'E', menu.GetItem(0).GetMnemonic());
    // An unknown command inserts nothing.
    EXPECT_FALSE(menu.InsertItem(202));
    EXPECT_EQ(1, menu.GetItemCount());
    // A separator ignores text and icon.
    EXPECT_TRUE(menu.InsertItem(0, -1, _T("text")));
    EXPECT_TRUE(menu.GetItemText(1).IsEmpty());
    // The icon of a position is never null.
    EXPECT_TRUE(menu.GetItemIcon(1).IsEmpty());
    // A position out of range yields an empty icon as well, without an exception.
    EXPECT_TRUE(menu.GetItemIcon(50).IsEmpty());
    // The command manager is global, so the test takes its profile out again.
    g_CmdManagerHolder->RemoveProfile(_T("menu-items"), true);
    ::DestroyWindow(receiver);
}

TEST(MenuItems, StatesBoldDefaultEnabledAndChecks)
{
    CExtPopupMenuWnd* menu = MakeMenu();
    EXPECT_TRUE(menu->SetItemDefault(0, true));
    EXPECT_TRUE(menu->IsItemDefault(0));
    // Making an item the default also makes it bold, and taking the default away below removes the
    // bold again.
    EXPECT_TRUE(menu->IsItemBold(0));
    EXPECT_TRUE(menu->SetItemDefault(0, false));
    EXPECT_FALSE(menu->IsItemBold(0));
    EXPECT_TRUE(menu->IsItemEnabled(0));
    EXPECT_FALSE(menu->IsItemEnabled(1)); // separator
    menu->EnableItem(0, false);
    EXPECT_FALSE(menu->IsItemEnabled(0));
    // The item is still disabled by EnableItem at this point; the forced bit wins over that.
    menu->GetItem(0).m_nState2 |= Item::kForcedEnabled;
    EXPECT_TRUE(menu->IsItemEnabled(0));
    EXPECT_TRUE(menu->IsItemEnabled(3)); // a submenu without command
    struct Case
    {
        // The last argument of InsertItemWithText picks the check state: 1, 2 and 3 each set
        // exactly one of the three bits, and 7 sets none of them.
        int kind;
        BYTE bits;
    } cases[] = {{1, Item::kChecked}, {2, Item::kIndeterminate}, {3, Item::kRadio}, {7, 0}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(menu->InsertItemWithText(300, 0, _T("c"), NULL, g_noIcon, c.kind));
        EXPECT_EQ(c.bits, menu->GetItem(0).m_nState2 & (Item::kChecked | Item::kIndeterminate | Item::kRadio))
            << c.kind;
        // Removes the trial item again, so every case inserts at the front of the same four items.
        menu->DeleteItem(0);
    }
    // GetItem and IsItemDisplayed throw for a bad index, whereas GetItemText and GetItemIcon
    // answer with something empty.
    EXPECT_THROW(menu->GetItem(9), CException*);
    EXPECT_THROW(menu->IsItemDisplayed(-1), CException*);
    delete menu;
}

// A submenu bound to a command takes that command's enabled state; any other
// submenu is enabled unless it is marked disabled as a submenu.
TEST(MenuItems, ASubmenuBoundToACommandIsEnabledOnlyAsItsCommandIs)
{
    HWND receiver = ::CreateWindowEx(0, _T("STATIC"), _T(""), WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(g_CmdManagerHolder->SetupProfile(_T("menu-enabled"), receiver));
    CExtCmdItem cmd(201);
    ASSERT_TRUE(g_CmdManagerHolder->SetupCommand(_T("menu-enabled"), cmd));
    // Command 201 is set up in the profile and 202 is not. The third node names the known command
    // but lacks the flag set on the other two.
    CExtCustomizeCmdTreeNode bound(201, 201), unknown(202, 202), plain(201, 201);
    bound.ModifyFlags(CExtCustomizeCmdTreeNode::flagSeparatedDropDown);
    unknown.ModifyFlags(CExtCustomizeCmdTreeNode::flagSeparatedDropDown);
    struct Case
    {
        const char* name;
        CExtCustomizeCmdTreeNode* node;
        // The first value goes to EnableItem, the second adds the submenu's own disabled mark.
        bool enabledBit, popupDisabled;
        bool enabled;
    } cases[] = {
        {"bound, command enabled", &bound, true, false, true},
        {"bound, command disabled", &bound, false, false, false},
        {"bound, marked disabled as a submenu", &bound, true, true, false},
        {"node names no known command", &unknown, false, false, true},
        {"node without a command of its own", &plain, false, false, true},
        {"no node", NULL, false, false, true},
        {"no node, marked disabled as a submenu", NULL, true, true, false},
    };
    // With the bound node the item's enabled bit decides, so false disables it. For the unknown,
    // plain and missing nodes the same false bit is ignored and the submenu stays enabled. The
    // submenu mark disables in both groups, even with the bit true.
    for (const Case& c : cases)
    {
        CExtPopupMenuWnd menu;
        menu.m_hWndCmdReceiver = receiver;
        ASSERT_TRUE(menu.InsertItem(Item::kSubmenuID, -1, _T("&Drop")));
        Item& item = menu.GetItem(0);
        item.m_hWndCmdReceiver = receiver;
        item.m_pNode = c.node;
        menu.EnableItem(0, c.enabledBit);
        if (c.popupDisabled)
            item.m_nState1 |= Item::kPopupDisabled;
        EXPECT_EQ(c.enabled, menu.IsItemEnabled(0)) << c.name;
        // The nodes are locals of the test, so the item lets go of its node before the menu is
        // destroyed.
        item.m_pNode = NULL;
    }
    g_CmdManagerHolder->RemoveProfile(_T("menu-enabled"), true);
    ::DestroyWindow(receiver);
}

TEST(MenuItems, SeparatorsAreRemovedAndSearchesWrap)
{
    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    // Ids 0, 1, 0, 2, 0 put separators at the front, in the middle and at the end.
    for (UINT id : {0u, 1u, 0u, 2u, 0u})
        menu->InsertItemWithText(id, -1, id == 1 ? _T("&Alpha") : _T("&Beta"), NULL, g_noIcon);
    EXPECT_EQ(3, menu->RemoveSeparators());
    ASSERT_EQ(2, menu->GetItemCount());
    // No item is selected after the removal.
    EXPECT_EQ(-1, menu->m_nCurIndex);
    menu->InsertItemWithText(3, -1, _T("&alpha two"), NULL, g_noIcon);
    menu->InsertItemWithText(4, -1, _T("&0 zero"), NULL, g_noIcon);
    // The menu now holds "&Alpha", "&Beta", "&alpha two" and "&0 zero" at 0 to 3. A start of -1
    // searches from the front.
    struct Case
    {
        WCHAR ch;
        int startAfter;
        bool wrap;
        int expected;
    } cases[] = {
        {L'a', -1, true, 0},  {L'a', 0, true, 2},   {L'a', 2, true, 0},
        {L'a', 2, false, 0},  {L'b', 1, true, -1}, // the start position never matches
        {L'0', -1, true, -1}, {L'q', -1, true, -1},
    };
    // 'a' after 0 finds 2; after 2 the search goes round and finds 0, with the third argument true
    // or false. The digit '0' finds nothing although item 3 has it behind its ampersand.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, menu->FindItemByMnemonic(c.ch, c.startAfter, c.wrap, true))
            << (char)c.ch << " after " << c.startAfter;
    // Disabled items are no candidates.
    menu->EnableItem(0, false);
    // With item 0 disabled the search goes on to 2, and a capital A matches the lower-case text.
    EXPECT_EQ(2, menu->FindItemByMnemonic(L'A', -1, true, true));
    EXPECT_EQ(1, menu->FindItemByText(_T("&Beta")));
    // The text search compares case, unlike the search by mnemonic.
    EXPECT_EQ(-1, menu->FindItemByText(_T("&beta")));
    // The only "&Beta" is the start position itself, which is skipped.
    EXPECT_EQ(-1, menu->FindItemByText(_T("&Beta"), 1));
    EXPECT_EQ(1, menu->FindItemByText(_T("&Beta"), 2)); // wraps
    EXPECT_EQ(-1, menu->FindItemByText(_T("")));
    delete menu;
}

TEST(MenuItems, ExportBuildsAWin32MenuOfTheItems)
{
    CExtPopupMenuWnd* menu = MakeMenu();
    // Gives the submenu one item, so that a deep export can be told from a shallow one.
    menu->GetItemPopup(3)->InsertItemWithText(150, -1, _T("&Options"), NULL, g_noIcon);
    for (bool deep : {true, false})
    {
        // A shallow export still creates the submenu, but leaves it empty: the child count is 1
        // for true and 0 for false.
        HMENU h = menu->ExportToMenu(deep);
        ASSERT_NE((HMENU)NULL, h);
        ASSERT_EQ(4, ::GetMenuItemCount(h));
        TCHAR text[64] = {};
        ::GetMenuString(h, 0, text, 64, MF_BYPOSITION);
        // Label and shortcut are joined again with a tab, the form Win32 menus use.
        EXPECT_STREQ(_T("&Open\tCtrl+O"), text);
        EXPECT_EQ(101u, ::GetMenuItemID(h, 0));
        EXPECT_TRUE((::GetMenuState(h, 1, MF_BYPOSITION) & MF_SEPARATOR) != 0);
        HMENU sub = ::GetSubMenu(h, 3);
        ASSERT_NE((HMENU)NULL, sub);
        EXPECT_EQ(deep ? 1 : 0, ::GetMenuItemCount(sub));
        ::DestroyMenu(h);
    }
    delete menu;
}

namespace
{

// A receiver whose message map gives each command id a different kind of update. 407 has no entry
// at all, and 405 has only a command handler.
class UpdateFrame : public CFrameWnd
{
public:
    afx_msg void OnUpdateDisable(CCmdUI* ui) { ui->Enable(FALSE); }
    afx_msg void OnUpdateIndeterminate(CCmdUI* ui) { ui->SetCheck(2); }
    afx_msg void OnUpdateRename(CCmdUI* ui) { ui->SetText(_T("&Renamed\tF2")); }
    afx_msg void OnUpdateRadio(CCmdUI* ui) { ui->SetRadio(TRUE); }
    // The body does not matter: MFC enables a command without an update handler when a command
    // handler for it exists.
    afx_msg void OnHandled() {}
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(UpdateFrame, CFrameWnd)
    ON_UPDATE_COMMAND_UI(401, OnUpdateDisable)
    ON_UPDATE_COMMAND_UI(402, OnUpdateIndeterminate)
    ON_UPDATE_COMMAND_UI(403, OnUpdateRename)
    ON_UPDATE_COMMAND_UI(404, OnUpdateRadio)
    ON_UPDATE_COMMAND_UI(406, OnUpdateDisable)
    ON_COMMAND(405, OnHandled)
END_MESSAGE_MAP()

} // namespace

TEST(MenuCommandUpdate, ReceiverHandlersEnableCheckAndRenameItems)
{
    // A CFrameWnd deletes itself when its window is destroyed, so it is created with new and ended
    // with DestroyWindow, not delete.
    UpdateFrame* frame = new UpdateFrame;
    ASSERT_TRUE(frame->Create(NULL, _T("update")));
    // The update reaches command items; own-text items keep their states.
    g_CmdManagerHolder->SetupProfile(_T("MenuCommandUpdate"), frame->m_hWnd);
    CExtPopupMenuWnd menu;
    menu.m_hWndCmdReceiver = frame->m_hWnd;
    for (UINT id : {401u, 402u, 403u, 404u, 405u, 406u, 407u})
    {
        // The command must be in the profile before InsertItem, which refuses unknown ids. The
        // text has no ampersand, so a mnemonic found later comes from the update.
        g_CmdManagerHolder->AllocCommand(_T("MenuCommandUpdate"), id)->m_sMenuText = _T("item");
        menu.InsertItem(id);
    }
    // Takes index 7 and shares id 401 with item 0, whose handler disables it; this one must stay
    // enabled.
    menu.InsertItemWithText(401, -1, _T("own"), NULL, g_noIcon);
    menu.GetItem(5).m_nState2 |= Item::kForcedEnabled; // 406 stays enabled
    menu.UpdateItemsCmdUI();
    EXPECT_FALSE(menu.IsItemEnabled(0));
    // SetCheck(2) sets both bits, while inserting an item with check kind 2 sets only the
    // indeterminate one.
    EXPECT_EQ(Item::kChecked | Item::kIndeterminate,
              menu.GetItem(1).m_nState2 & (Item::kChecked | Item::kIndeterminate));
    // The handler's text is split at the tab like any other: label here, shortcut next, and a
    // mnemonic taken from the new label.
    EXPECT_STREQ(_T("&Renamed"), (LPCTSTR)menu.GetItemText(2));
    EXPECT_STREQ(_T("F2"), (LPCTSTR)menu.GetItemAccelText(2));
    EXPECT_EQ(L'R', menu.GetItem(2).GetMnemonic());
    EXPECT_TRUE((menu.GetItem(3).m_nState2 & Item::kRadio) != 0);
    EXPECT_TRUE(menu.IsItemEnabled(4));  // a command handler: enabled
    EXPECT_TRUE(menu.IsItemEnabled(5));  // forced enabled
    EXPECT_FALSE(menu.IsItemEnabled(6)); // no handler at all: disabled
    EXPECT_TRUE(menu.IsItemEnabled(7));  // own texts: not updated

    // An item of the customize tree renames its node too: the next build keeps the name.
    CExtCustomizeCmdTreeNode node(403, 403);
    node.SetTextInMenu(_T("Old"));
    menu.GetItem(2).m_pNode = &node;
    // The update runs a second time, now with the node attached, so the handler's new text reaches
    // the node as well.
    menu.UpdateItemsCmdUI();
    // The node keeps the whole text with the tab, not just the label, and gives it for the menu
    // and for the toolbar.
    EXPECT_STREQ(_T("&Renamed\tF2"), (LPCTSTR)node.GetTextInMenu(NULL, true));
    EXPECT_STREQ(_T("&Renamed\tF2"), (LPCTSTR)node.GetTextInToolbar(NULL, true));
    // The node is a local declared after the menu and is destroyed before it, so the item must not
    // keep the pointer.
    menu.GetItem(2).m_pNode = NULL;
    frame->DestroyWindow();
    g_CmdManagerHolder->RemoveProfile(_T("MenuCommandUpdate"), true);
}

// An item with its own texts keeps its text and state through the update,
// but shows the command's current shortcut; a window command's item keeps
// its own shortcut.
TEST(MenuCommandUpdate, OwnTextItemsTakeTheCommandsShortcutOutsideWindowCommands)
{
    UpdateFrame* frame = new UpdateFrame;
    ASSERT_TRUE(frame->Create(NULL, _T("update")));
    g_CmdManagerHolder->SetupProfile(_T("OwnTextUpdate"), frame->m_hWnd);
    CExtPopupMenuWnd menu;
    menu.m_hWndCmdReceiver = frame->m_hWnd;
    // 401 is an ordinary command and SC_CLOSE a window command. Both items are inserted with F9
    // while their commands say Ctrl+F7, so the shown text tells which source won.
    const struct
    {
        UINT id;
        LPCTSTR shown;
    } cases[] = {{401, _T("Ctrl+F7")}, {SC_CLOSE, _T("F9")}};
    for (const auto& c : cases)
    {
        CExtCmdItem* cmd = g_CmdManagerHolder->AllocCommand(_T("OwnTextUpdate"), c.id);
        ASSERT_NE(nullptr, cmd);
        // Differs from the item's "&Own", so a label overwritten by the update would be noticed.
        cmd->m_sMenuText = _T("command");
        cmd->m_sAccelText = _T("Ctrl+F7");
        ASSERT_TRUE(menu.InsertItemWithText(c.id, -1, _T("&Own"), _T("F9"), g_noIcon));
    }
    // After this, item 0 shows Ctrl+F7 from its command, and item 1 still shows F9.
    menu.UpdateItemsCmdUI();
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_STREQ(cases[i].shown, (LPCTSTR)menu.GetItemAccelText(i)) << i;
        EXPECT_STREQ(_T("&Own"), (LPCTSTR)menu.GetItemText(i)) << i;
        EXPECT_TRUE(menu.IsItemEnabled(i)) << i; // 401's handler would disable it
    }
    frame->DestroyWindow();
    g_CmdManagerHolder->RemoveProfile(_T("OwnTextUpdate"), true);
}
