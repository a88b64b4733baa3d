// Key tips of node-backed menu items and the node callbacks of drop-downs
// and in-place edits, with the frame's site and without any.
#include "FieldsFixture.h"

#include <memory>

#include "ExtCustomizeCmdTreeNode.h"
#include "ExtCustomizeTips.h"
#include "PopupColorMenuWnd.h"
#include "PopupInplaceListBox.h"
#include "PopupUndoRedoMenuWnd.h"

namespace
{
typedef CExtCustomizeCmdTreeNode Node;
typedef CExtPopupMenuWnd::MENUITEMDATA Item;

// Appends a node with the text "item" and, unless tip is null, a key tip made from that string.
// The tests do not delete the node or the tip after handing them over.
Node* AddNode(Node& root, UINT id, LPCTSTR tip)
{
    Node* node = new Node(id, id, NULL, 0, NULL, _T("item"));
    if (tip != NULL)
    {
        CExtCustomizeCmdKeyTip* keyTip = new CExtCustomizeCmdKeyTip;
        keyTip->SetKeyText(tip);
        node->SetKeyTip(keyTip);
    }
    root.InsertNode(NULL, node);
    return node;
}
} // namespace

TEST_F(FieldsTest, KeyTipsShowOverTheirItemsAndTypedKeysRunOnlyEnabledOnes)
{
    // Menu items keep pointers to their nodes, so the root is declared first and outlives the
    // menu.
    Node root;
    // The three nodes cover a tip of two keys, a tip of one key and no tip at all.
    AddNode(root, ID_S_OPEN, _T("OK"));
    AddNode(root, ID_S_SAVE, _T("S"));
    AddNode(root, ID_S_ZOOM, NULL);
    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    ASSERT_TRUE(menu->CreatePopupMenu(pFrame->m_hWnd));
    ASSERT_TRUE(menu->LoadFromMenu(pFrame->m_hWnd, &root));
    ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackKeyTips | CExtPopupMenuWnd::kTrackNoAnimation, 100, 100));
    // The handle is kept because the menu object may be gone once the command has run; IsWindow
    // can still be asked about the handle.
    const HWND hMenu = menu->m_hWnd;
    PumpPending();
    // The frame has no update handlers: the states are set here.
    menu->EnableItem(0, true);
    menu->EnableItem(1, false);
    menu->EnableItem(2, true);
    for (int i = 0; i < menu->GetItemCount(); ++i)
        menu->GetItem(i).UpdateKeyTips(true);
    Item& open = menu->GetItem(0);
    Item& save = menu->GetItem(1);
    Item& zoom = menu->GetItem(2);
    ASSERT_NE(nullptr, open.GetKeyTipWnd(true));
    EXPECT_TRUE(open.GetKeyTipWnd(true)->IsWindowVisible());
    EXPECT_EQ(nullptr, zoom.GetKeyTipWnd(true)); // no tip, no window
    // Collects the accepted keys across the calls. The three refused characters add nothing, so
    // the count is 1 after the O, and the K then completes "OK".
    CExtCustomizeCmdKeyTip typed;
    EXPECT_FALSE(zoom.ProcessKeyTipChar(L'O', typed));
    EXPECT_FALSE(save.ProcessKeyTipChar(L'S', typed)); // disabled: never completes
    EXPECT_FALSE(open.ProcessKeyTipChar(L'X', typed));
    // True means that the key fits, not that the tip is complete: no command has run at this
    // point.
    EXPECT_TRUE(open.ProcessKeyTipChar(L'O', typed));
    EXPECT_EQ(1, typed.GetKeyCount());
    EXPECT_TRUE(pFrame->m_commands.empty());
    EXPECT_TRUE(open.ProcessKeyTipChar(L'K', typed)); // the tip is complete: the command runs
    PumpPending();
    ASSERT_EQ(1u, pFrame->m_commands.size());
    EXPECT_EQ((UINT)ID_S_OPEN, pFrame->m_commands[0]);
    EXPECT_FALSE(::IsWindow(hMenu));
}

TEST_F(FieldsTest, AMenuInKeyTipModeShowsItsKeyTipsAndTheTypedKeysRunTheItem)
{
    Node root;
    AddNode(root, ID_S_OPEN, _T("OK"));
    AddNode(root, ID_S_SAVE, _T("S"));
    // Without key-tip mode no key tip shows.
    CExtPopupMenuWnd* plain = new CExtPopupMenuWnd;
    ASSERT_TRUE(plain->CreatePopupMenu(pFrame->m_hWnd));
    ASSERT_TRUE(plain->LoadFromMenu(pFrame->m_hWnd, &root));
    ASSERT_TRUE(plain->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 100, 100));
    PumpPending();
    EXPECT_FALSE(plain->IsKeyTipMode());
    EXPECT_EQ(nullptr, plain->GetItem(0).GetKeyTipWnd(true));
    EXPECT_FALSE(plain->ProcessKeyTipKey('O'));
    // The plain menu is cancelled and its messages pumped before a second menu is opened on the
    // same tree.
    CExtPopupMenuWnd::CancelMenuTracking();
    PumpPending();

    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    ASSERT_TRUE(menu->CreatePopupMenu(pFrame->m_hWnd));
    ASSERT_TRUE(menu->LoadFromMenu(pFrame->m_hWnd, &root));
    ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackKeyTips | CExtPopupMenuWnd::kTrackNoAnimation, 100, 100));
    const HWND hMenu = menu->m_hWnd;
    // A menu opened without animation still takes keys only after its first
    // tick; key tips and ProcessKeyTipKey work before.
    ASSERT_TRUE(PumpUntilMenuAtRest());
    menu->EnableItem(0, true);
    menu->EnableItem(1, true);
    EXPECT_TRUE(menu->IsKeyTipMode());
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_NE(nullptr, menu->GetItem(i).GetKeyTipWnd(true)) << i;
        EXPECT_TRUE(menu->GetItem(i).GetKeyTipWnd(true)->IsWindowVisible()) << i;
    }
    // Receives the index of the item whose tip matched, here 0 for the O.
    int item = -1;
    EXPECT_FALSE(menu->ProcessKeyTipKey('X', &item));
    // The menu itself remembers the typed O between calls, whereas the test above carries the keys
    // in its own object. That is why the K below can come in by another route and still complete
    // the tip.
    EXPECT_TRUE(menu->ProcessKeyTipKey('O', &item));
    EXPECT_EQ(0, item);
    EXPECT_TRUE(pFrame->m_commands.empty());
    // The second key comes through the menu's own key handling.
    bool passOn = false;
    EXPECT_TRUE(menu->TranslateKeyboardEvent('K', 1, 0, passOn));
    PumpPending();
    ASSERT_EQ(1u, pFrame->m_commands.size());
    EXPECT_EQ((UINT)ID_S_OPEN, pFrame->m_commands[0]);
    EXPECT_FALSE(::IsWindow(hMenu));
}

TEST_F(FieldsTest, NodeCallbacksForwardToTheWindowsSiteAndFallBackWithoutOne)
{
    Node node(ID_S_REPLACE, ID_S_REPLACE);
    // A bare window with no site behind it, used as the list's parent in the second pass. The
    // parent is what decides whether the callbacks find a site.
    CWnd plain;
    ASSERT_TRUE(plain.CreateEx(0, _T("STATIC"), _T("plain"), WS_POPUP, CRect(0, 0, 100, 100), NULL, 0));
    for (bool withSite : {true, false})
    {
        CExtPopupInplaceListBox list;
        CWnd* parent = withSite ? (CWnd*)pFrame : &plain;
        ASSERT_TRUE(list.Create(WS_CHILD | LBS_HASSTRINGS, CRect(0, 0, 80, 80), parent, 77));
        // Reset in each pass, so that the count shows whether this pass reached the site's hook.
        Frame()->m_nListContents = 0;
        // With x refused, the new text "ax" fails through the site while "ab" passes; without a
        // site both are accepted.
        Frame()->m_cRefused = _T('x');
        // The site's hook adds its one string when it is given no button, which is the case for a
        // node callback, so the list ends up with a single entry.
        EXPECT_EQ(withSite, Item::NodeListInitContent(list, &node)) << withSite;
        EXPECT_EQ(withSite ? 1 : 0, list.GetCount()) << withSite;
        EXPECT_EQ(withSite ? 1 : 0, Frame()->m_nListContents) << withSite;
        // Validation refuses only through a site; without one the text is accepted.
        EXPECT_EQ(!withSite, Item::NodeInplaceValidate(&list, &node, _T("a"), _T("ax"))) << withSite;
        EXPECT_TRUE(Item::NodeInplaceValidate(&list, &node, _T("a"), _T("ab"))) << withSite;
        // The default measure when the site declines: 10 x 10 without text.
        MEASUREITEMSTRUCT mis = {};
        // The list holds at most one string, at index 0, so item 5 has no text to measure.
        mis.itemID = 5;
        EXPECT_EQ(withSite, Item::NodeListItemMeasure(list, &node, &mis)) << withSite;
        if (withSite)
        {
            EXPECT_EQ(10u, mis.itemHeight);
            // A listed text grows by the site's margins on each side, by none when it gives none.
            CWindowDC screen(NULL);
            // The expected size is measured with the manager's normal font. DT_CALCRECT computes
            // the rectangle without drawing, and the old font is selected back before the device
            // context goes away.
            CFont* old = screen.SelectObject(&g_PaintManagerHolder->m_fontNormal);
            CRect text(0, 0, 0, 0);
            screen.DrawText(_T("from the site"), &text, DT_SINGLELINE | DT_CALCRECT);
            screen.SelectObject(old);
            // Margins count on both sides: 2 by 1 adds 4 to the width and 2 to the height, while 0
            // by 0 leaves the bare text size.
            for (const CSize margins : {CSize(2, 1), CSize(0, 0)})
            {
                Frame()->m_textMargins = margins;
                // Zeroed, so itemID is 0, the site's string.
                MEASUREITEMSTRUCT measured = {};
                ASSERT_TRUE(Item::NodeListItemMeasure(list, &node, &measured));
                EXPECT_EQ(UINT(text.Width() + 2 * margins.cx), measured.itemWidth) << margins.cx;
                EXPECT_EQ(UINT(text.Height() + 2 * margins.cy), measured.itemHeight) << margins.cy;
            }
        }
        // Destroyed within its pass, before the plain window that is its parent in the second one.
        list.DestroyWindow();
    }
    plain.DestroyWindow();
}

TEST_F(FieldsTest, ColourAndUndoNodesBecomeTheirOwnMenusAndNeedASite)
{
    Node root;
    Node* colour = new Node(ID_S_OPEN, ID_S_OPEN, &root);
    colour->ModifyFlags(Node::flagColorPopup | Node::flagColorDefaultItem);
    colour->SetTextInMenu(_T("Line colour"));
    Node* undo = new Node(ID_S_SAVE, ID_S_SAVE, &root);
    undo->ModifyFlags(Node::flagUndoRedo);
    undo->SetDropDownWidth(180);
    undo->SetDropDownHeight(90);
    root.InsertNode(NULL, colour);
    root.InsertNode(NULL, undo);
    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    // The menu is loaded without being created or tracked. It has no window whose closing could
    // end it, so the test deletes it itself further down.
    ASSERT_TRUE(menu->LoadFromMenu(pFrame->m_hWnd, &root));
    ASSERT_EQ(2, menu->GetItemCount());
    CExtPopupColorMenuWnd* colours = DYNAMIC_DOWNCAST(CExtPopupColorMenuWnd, menu->GetItemPopup(0));
    ASSERT_NE(nullptr, colours);
    EXPECT_TRUE(colours->m_bEnableBtnColorDefault);
    // The node carries the flag for the default button but none for the custom one, so just the
    // first is enabled.
    EXPECT_FALSE(colours->m_bEnableBtnColorCustom);
    EXPECT_EQ(colour, colours->m_pNode);
    EXPECT_STREQ(_T("Line colour"), (LPCTSTR)menu->GetItemText(0));
    ASSERT_NE(nullptr, menu->GetItem(0).GetIcon());
    EXPECT_FALSE(menu->GetItem(0).GetIcon()->IsEmpty()) << "the colour's icon";
    CExtPopupUndoRedoMenuWnd* list = DYNAMIC_DOWNCAST(CExtPopupUndoRedoMenuWnd, menu->GetItemPopup(1));
    ASSERT_NE(nullptr, list);
    // The drop-down size set on the node becomes the size of the list.
    EXPECT_EQ(CSize(180, 90), CSize(list->m_sizeControl));
    EXPECT_EQ(undo, list->m_pNode);
    delete menu;

    // Without a site neither node makes a menu.
    CExtPopupMenuWnd::MENUITEMDATA orphan(NULL);
    // The item has no parent menu and is given no window, so there is nothing through which a site
    // could be found, and the same nodes as above are refused.
    EXPECT_FALSE(orphan.UpdateFromCmdTreeNode(NULL, colour, 0));
    EXPECT_FALSE(orphan.UpdateFromCmdTreeNode(NULL, undo, 0));
}

// A field item of a menu has no button: the site's default answer stores the
// chosen string in the node and closes the open menu, yet answers false.
TEST_F(FieldsTest, AListChoiceOfAMenuFieldBecomesTheNodesTextAndClosesTheMenu)
{
    Node root;
    Node* field = AddNode(root, ID_S_REPLACE, NULL);
    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    ASSERT_TRUE(menu->CreatePopupMenu(pFrame->m_hWnd));
    ASSERT_TRUE(menu->LoadFromMenu(pFrame->m_hWnd, &root));
    ASSERT_TRUE(menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackNoAnimation, 100, 100));
    const HWND hMenu = menu->m_hWnd;
    PumpPending();
    CExtPopupInplaceListBox list;
    // The list is a child of the frame, which gives the callback its site. Without LBS_SORT the
    // strings keep the order in which they are added, so index 1 is "home".
    ASSERT_TRUE(list.Create(WS_CHILD | LBS_HASSTRINGS, CRect(0, 0, 80, 80), pFrame, 77));
    list.AddString(_T("office"));
    list.AddString(_T("home"));
    EXPECT_FALSE(Item::NodeListSelection(list, field, 1)); // nothing selected yet
    EXPECT_STREQ(_T(""), field->GetExtendedText());
    // SetCurSel sends the parent no selection notification, so the callback has to be called by
    // hand.
    list.SetCurSel(1);
    EXPECT_FALSE(Item::NodeListSelection(list, field, 1));
    EXPECT_STREQ(_T("home"), field->GetExtendedText());
    // The menu's closing is checked after the pending messages have been handled.
    PumpPending();
    EXPECT_FALSE(::IsWindow(hMenu));
    list.DestroyWindow();
}
