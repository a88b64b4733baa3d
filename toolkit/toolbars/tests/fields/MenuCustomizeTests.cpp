// Menus in customize mode: the drop mark, drops, moves, drags out and the
// item context menu, against the command tree of the frame's Edit menu
// (Cut, Copy, Find >, Cut).
#include "FieldsFixture.h"

#include "ExtCustomizeCmdTreeNode.h"
#include "paint/tests/PaintTestHarness.h"

#include <algorithm>

namespace
{
typedef CExtCustomizeCmdTreeNode Node;

TCHAR Letter(Node* node)
{
    switch (node->GetCmdID(false))
    {
    case ID_S_CUT:
        return _T('X');
    case ID_S_COPY:
        return _T('C');
    case ID_S_ZOOM:
        return _T('Z');
    default:
        return _T('F');
    }
}

// The children as letters, "|" before a group start.
CString Order(Node* node)
{
    CString out;
    for (int i = 0; i < node->GetNodeCount(); ++i)
    {
        if ((node->GetNodeAt(i)->GetFlags() & 0x10) != 0)
            out += _T('|');
        out += Letter(node->GetNodeAt(i));
    }
    return out;
}

// The menu's items as letters, "|" for a separator.
CString Items(CExtPopupMenuWnd* menu)
{
    CString out;
    for (int i = 0; i < menu->GetItemCount(); ++i)
    {
        CExtPopupMenuWnd::MENUITEMDATA& item = menu->GetItem(i);
        out += item.IsSeparator() ? _T('|') : item.m_pNode != NULL ? Letter(item.m_pNode) : _T('?');
    }
    return out;
}

CPoint ItemPoint(CExtPopupMenuWnd* menu, int index, bool upper)
{
    RECT rc;
    menu->GetItemRect(index, &rc);
    const int h = rc.bottom - rc.top;
    return CPoint((rc.left + rc.right) / 2, upper ? rc.top + h / 4 : rc.bottom - 1 - h / 4);
}
} // namespace

class MenuCustomizeTest : public FieldsTest
{
protected:
    Node* Edit() { return MenuNode(1); }
    Node* Zoom() { return pFrame->CategoryFindRoot(_T("View"))->GetNodeAt(0); }
    // Edit back to Cut, Copy, Find, Cut (its initial tree); group start as given.
    void ResetEdit(int groupAt = -1)
    {
        pFrame->SetCustomizePopupState(-2);
        Edit()->CopyChildrenFrom(pFrame, *pFrame->MenuInfoGetDefault()->GetNode(true)->GetNodeAt(1));
        for (int i = 0; i < Edit()->GetNodeCount(); ++i)
            Edit()->GetNodeAt(i)->ModifyFlags(i == groupAt ? 0x10 : 0, i == groupAt ? 0 : 0x10);
    }
    // The Edit menu with a drag of the command at position started, as a press starts it.
    CExtPopupMenuWnd* OpenAndPress(int position)
    {
        CExtPopupMenuWnd* menu = Open(Edit());
        if (menu == nullptr)
            return nullptr;
        Node* node = Edit()->GetNodeAt(position);
        menu->m_pDragSourceNode = node;
        menu->m_bDragStarted = true;
        pFrame->SetDraggedNode(node);
        return menu;
    }
    CExtPopupMenuWnd* Open(Node* node)
    {
        pFrame->SetCustomizePopupState(-2);
        CExtPopupMenuWnd* menu = pFrame->TrackCustomizePopup(node, NULL, 100, 100, 0);
        PumpPending();
        return menu;
    }
};

TEST_F(MenuCustomizeTest, TheMarkFollowsTheItemHalfAndCtrlMeansCopy)
{
    ResetEdit();
    CExtPopupMenuWnd* menu = Open(Edit());
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(menu->IsCustomizeMode());
    CExtCustomizeSite::CCmdDragInfo zoom(NULL, Zoom());
    struct Row
    {
        CPoint point;
        DWORD keys;
        int mark, effect;
    };
    const Row rows[] = {
        {ItemPoint(menu, 1, true), 0, 1, 2},
        {ItemPoint(menu, 1, false), MK_CONTROL, 2, 1},
        {ItemPoint(menu, 0, true), MK_CONTROL, 0, 1},
        {CPoint(-50, -50), 0, -1, 0}, // outside every item
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.effect, menu->OnCustomizeDragOver(zoom, row.point, row.keys)) << row.point.y;
        EXPECT_EQ(row.mark, menu->m_nDropInsertIndex) << row.point.y;
    }
    menu->OnCustomizeDragLeave();
    EXPECT_EQ(-1, menu->m_nDropInsertIndex);
    // A menu never takes itself or a node that contains it.
    CExtCustomizeSite::CCmdDragInfo self(NULL, Edit()), root(NULL, Edit()->GetParentNode());
    EXPECT_EQ(0, menu->OnCustomizeDragOver(self, ItemPoint(menu, 1, true), 0));
    EXPECT_EQ(0, menu->OnCustomizeDragOver(root, ItemPoint(menu, 1, true), 0));
}

TEST_F(MenuCustomizeTest, ADropInsertsACloneWhereTheMarkIsAndKeepsTheGroups)
{
    // Items: Cut Copy --- Find Cut (the separator is Find's group start).
    struct Row
    {
        int item;
        bool upper;
        LPCTSTR order;
    };
    const Row rows[] = {
        {0, true, _T("ZXC|FX")},   // first position: no group start, even from a grouped source
        {3, true, _T("XC|ZFX")},   // under the separator: first of that group
        {2, true, _T("XC|ZFX")},   // on the separator: the same
        {4, false, _T("XC|FX|Z")}, // after the last item, with its own group start
    };
    Zoom()->ModifyFlags(0x10);
    for (const Row& row : rows)
    {
        ResetEdit(2);
        CExtPopupMenuWnd* menu = Open(Edit());
        ASSERT_NE(nullptr, menu);
        ASSERT_STREQ(_T("XC|FX"), Items(menu));
        CExtCustomizeSite::CCmdDragInfo zoom(NULL, Zoom());
        menu->OnCustomizeDragOver(zoom, ItemPoint(menu, row.item, row.upper), 0);
        EXPECT_TRUE(menu->OnCustomizeDrop(zoom, ItemPoint(menu, row.item, row.upper), 2)) << row.order;
        EXPECT_STREQ(row.order, Order(Edit()));
        EXPECT_NE(Zoom(), Edit()->FindNodeDeep(ID_S_ZOOM)); // a clone went in
        EXPECT_STREQ(row.order, Items(menu)) << row.order;
        EXPECT_EQ(-1, menu->m_nDropInsertIndex);
    }
    Zoom()->ModifyFlags(0, 0x10);
    // Without a mark nothing is dropped.
    ResetEdit();
    CExtPopupMenuWnd* menu = Open(Edit());
    CExtCustomizeSite::CCmdDragInfo zoom(NULL, Zoom());
    EXPECT_FALSE(menu->OnCustomizeDrop(zoom, CPoint(0, 0), 2));
    EXPECT_STREQ(_T("XCFX"), Order(Edit()));
}

// Over a separator the mark shows under the separator's line, and the
// command lands there; the separator's own painting leaves the mark whole.
TEST_F(MenuCustomizeTest, ACommandDroppedOnASeparatorLandsUnderItWhereTheMarkShows)
{
    ResetEdit(2);
    CExtPopupMenuWnd* menu = Open(Edit());
    ASSERT_NE(nullptr, menu);
    ASSERT_STREQ(_T("XC|FX"), Items(menu));
    CRect copy, separator, find, client;
    ASSERT_TRUE(menu->GetItemRect(1, &copy, true));
    ASSERT_TRUE(menu->GetItemRect(2, &separator, true));
    ASSERT_TRUE(menu->GetItemRect(3, &find, true));
    menu->GetClientRect(&client);
    CExtPaintManager* pm = menu->GetMenuPaintManager();
    const COLORREF ink = pm->GetColor(COLOR_BTNTEXT, pm);
    PaintDib dib(client.Width(), client.Height());
    // Whether a row is ink in its middle half, where no text reaches.
    auto inkRow = [&](int y)
    {
        for (int x = copy.left + copy.Width() / 4; x < copy.right - copy.Width() / 4; ++x)
            if (dib.Px(x, y) != ink)
                return false;
        return true;
    };
    CExtCustomizeSite::CCmdDragInfo zoom(NULL, Zoom());
    const CPoint onSeparator(copy.CenterPoint().x, separator.top);
    menu->OnCustomizeDragOver(zoom, onSeparator, 0);
    menu->DoPaint(&dib.dc(), false);
    int mark = -1;
    for (int y = copy.bottom - 4; y < find.top + 4 && mark < 0; ++y)
        mark = inkRow(y) ? y : -1;
    EXPECT_GE(mark, separator.top) << copy.bottom << " " << find.top;
    EXPECT_TRUE(menu->OnCustomizeDrop(zoom, onSeparator, 2));
    EXPECT_STREQ(_T("XC|ZFX"), Order(Edit()));
    EXPECT_STREQ(_T("XC|ZFX"), Items(menu));
    pFrame->SetCustomizePopupState(-2);
}

// A drag that names a source command puts a copy of the node with that
// command in, and leaves the dragged node as it was.
TEST_F(MenuCustomizeTest, ADroppedCopyTakesTheSourceCommandTheDragCarries)
{
    ResetEdit();
    CExtPopupMenuWnd* menu = Open(Edit());
    ASSERT_NE(nullptr, menu);
    const UINT zoomId = Zoom()->GetCmdID(false);
    CExtCustomizeSite::CCmdDragInfo data(NULL, Zoom(), ID_S_CUT);
    // Through the drag's data object, as the site passes it on.
    CExtCustomizeSite::CCmdDropTarget relay(menu, pFrame);
    COleDataSource source;
    source.CacheGlobalData(pFrame->GetCommandFormat(), CExtCustomizeSite::WriteDragData(data));
    COleDataObject object;
    object.Attach(source.GetDataObject(), TRUE);
    const CPoint at = ItemPoint(menu, 1, true);
    EXPECT_NE(DROPEFFECT_NONE, relay.OnDragOver(menu, &object, 0, at));
    EXPECT_TRUE(relay.OnDrop(menu, &object, DROPEFFECT_COPY, at));
    EXPECT_STREQ(_T("XXCFX"), Order(Edit()));
    EXPECT_EQ(UINT(ID_S_CUT), Edit()->GetNodeAt(1)->GetCmdID(true));
    EXPECT_EQ(zoomId, Zoom()->GetCmdID(false));
    EXPECT_EQ(zoomId, Zoom()->GetCmdID(true));
    pFrame->SetCustomizePopupState(-2);
}

TEST_F(MenuCustomizeTest, AMoveLeavesOneCommandAndItsOwnPlaceChangesNothing)
{
    struct Row
    {
        int item;
        bool upper;
        DWORD effect;
        LPCTSTR order;
    };
    // Copy (position 1) dragged within the menu.
    const Row rows[] = {
        {3, false, DROPEFFECT_MOVE, _T("XFXC")},  // moved to the end
        {3, false, DROPEFFECT_COPY, _T("XCFXC")}, // Ctrl held: copied
        {1, true, DROPEFFECT_MOVE, _T("XCFX")},   // onto itself
        {0, false, DROPEFFECT_MOVE, _T("XCFX")},  // right after its predecessor: the same place
    };
    for (const Row& row : rows)
    {
        ResetEdit();
        CExtPopupMenuWnd* menu = OpenAndPress(1);
        ASSERT_NE(nullptr, menu);
        Node* copy = Edit()->GetNodeAt(1);
        CExtCustomizeSite::CCmdDragInfo data(NULL, copy);
        const CPoint at = ItemPoint(menu, row.item, row.upper);
        menu->OnCustomizeDragOver(data, at, row.effect == DROPEFFECT_COPY ? MK_CONTROL : 0);
        EXPECT_TRUE(menu->OnCustomizeDrop(data, at, 2));
        bool keep = false;
        menu->OnCustomizeDragComplete(row.effect, false, &keep);
        pFrame->SetDraggedNode(NULL);
        EXPECT_STREQ(row.order, Order(Edit())) << row.order;
        EXPECT_STREQ(row.order, Items(menu)) << row.order;
    }
}

TEST_F(MenuCustomizeTest, ADragOutTakesTheCommandAndTheSeparatorAboveItUnlessRefusedOrCopied)
{
    struct Row
    {
        int groupAt;
        DWORD effect;
        bool refused;
        LPCTSTR order;
    };
    // Copy dragged over its menu, then dropped elsewhere.
    const Row rows[] = {
        {1, DROPEFFECT_NONE, false, _T("XFX")},  // dropped on no target: gone with its separator
        {1, DROPEFFECT_MOVE, false, _T("XFX")},  // moved to another target
        {2, DROPEFFECT_MOVE, false, _T("X|FX")}, // the separator under it stays with Find
        {1, DROPEFFECT_COPY, false, _T("X|CFX")}, {1, DROPEFFECT_NONE, true, _T("X|CFX")}, // a target refused it
    };
    for (const Row& row : rows)
    {
        ResetEdit(row.groupAt);
        CExtPopupMenuWnd* menu = OpenAndPress(1);
        ASSERT_NE(nullptr, menu);
        Node* copy = Edit()->GetNodeAt(1);
        CExtCustomizeSite::CCmdDragInfo data(NULL, copy);
        menu->OnCustomizeDragOver(data, ItemPoint(menu, 2, true), 0);
        menu->OnCustomizeDragLeave();
        if (row.refused)
        {
            // The site records a refusal when a target's drop fails.
            CExtCustomizeSite::CCmdDropTarget relay(menu, pFrame);
            COleDataSource source;
            source.CacheGlobalData(pFrame->GetCommandFormat(), CExtCustomizeSite::WriteDragData(data));
            COleDataObject object;
            object.Attach(source.GetDataObject(), TRUE);
            menu->m_nDropInsertIndex = -1;
            EXPECT_FALSE(relay.OnDrop(menu, &object, DROPEFFECT_MOVE, CPoint(0, 0)));
        }
        bool keep = false;
        menu->OnCustomizeDragComplete(row.effect, false, &keep);
        pFrame->SetDraggedNode(NULL);
        EXPECT_STREQ(row.order, Order(Edit())) << row.effect;
        EXPECT_STREQ(row.order, Items(menu)) << row.effect;
        EXPECT_TRUE(menu->IsWindowVisible());
    }
}

TEST_F(MenuCustomizeTest, TheItemContextMenuChangesTheNodeAndTheMenuFollows)
{
    struct Row
    {
        int groupAt, action, item;
        LPCTSTR order;
        bool notFirst;
    };
    const Row rows[] = {
        {-1, 1, 1, _T("X|CFX"), true}, // "Begin a Group"
        {-1, 2, 1, _T("XFX"), true},   // the command leaves the menu
        {2, 2, 1, _T("XFX"), true},    // and so does the separator under it
        {1, 2, 2, _T("XFX"), true},    // or above it
        {-1, 0, 0, _T("XCFX"), false}, // cancelled: nothing changes
    };
    for (const Row& row : rows)
    {
        ResetEdit(row.groupAt);
        Frame()->m_nItemMenuAction = row.action;
        CExtPopupMenuWnd* menu = Open(Edit());
        ASSERT_NE(nullptr, menu);
        const CPoint at = ItemPoint(menu, row.item, true);
        menu->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
        PumpPending();
        EXPECT_STREQ(row.order, Order(Edit())) << row.action;
        EXPECT_STREQ(row.order, Items(menu)) << row.action;
        EXPECT_EQ(row.notFirst, Frame()->m_bItemMenuNotFirst);
        EXPECT_EQ(nullptr, pFrame->GetActiveItem());
    }
}

// A command dragged over a bar's menu button can be dropped into its menu;
// moving on to a plain button closes that menu, but never the menu the
// dragged command comes from.
TEST_F(MenuCustomizeTest, ADragOverAMenuButtonOpensItsMenuUntilItMovesOnToAPlainButton)
{
    Frame()->SetCustomizing(true);
    CExtBarButton* menuButton = pBar->GetButtonPtr(ButtonIndex(ID_S_CUT));
    CExtBarButton* plain = pBar->GetButtonPtr(ButtonIndex(ID_S_COPY));
    Node* node = menuButton->GetCmdNode();
    node->CopyChildrenFrom(pFrame, *Edit());
    pFrame->SetDraggedNode(Zoom());
    EXPECT_NE(0, menuButton->OnCustomizeCalcDropPos(menuButton->Rect().CenterPoint(), true));
    PumpPending();
    EXPECT_EQ(node, pFrame->GetCustomizePopupNode());
    EXPECT_NE(0, plain->OnCustomizeCalcDropPos(plain->Rect().CenterPoint(), true));
    EXPECT_EQ(nullptr, pFrame->GetCustomizePopup());

    ASSERT_NE(nullptr, Open(Edit()));
    pFrame->SetDraggedNode(Edit()->GetNodeAt(0));
    plain->OnCustomizeCalcDropPos(plain->Rect().CenterPoint(), true);
    EXPECT_EQ(Edit(), pFrame->GetCustomizePopupNode());
    pFrame->SetDraggedNode(NULL);
    pFrame->SetCustomizePopupState(-2);
}

// The bar button whose menu is open for customizing is framed as a drag
// source is, and only while that menu stays open.
TEST_F(MenuCustomizeTest, TheButtonWhoseMenuIsOpenForCustomizingIsFramed)
{
    CExtBarButton* button = pBar->GetButtonPtr(ButtonIndex(ID_S_CUT));
    Node* node = button->GetCmdNode();
    node->CopyChildrenFrom(pFrame, *Edit());
    CRect client;
    pBar->GetClientRect(&client);
    CClientDC screen(NULL);
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&screen, client.Width(), client.Height());
    CBitmap* old = mem.SelectObject(&bmp);
    CExtPaintManager* pm = pBar->GetPaintManager();
    const COLORREF ink = pm->GetColor(COLOR_BTNTEXT, pm);
    const CRect rc = button->Rect();
    // Both rings of the frame: the corner and one pixel in.
    auto framed = [&]()
    {
        pBar->DoPaint(&mem);
        return mem.GetPixel(rc.left, rc.top) == ink && mem.GetPixel(rc.left + 1, rc.top + 1) == ink &&
               mem.GetPixel(rc.right - 1, rc.bottom - 1) == ink;
    };
    EXPECT_FALSE(framed());
    ASSERT_NE(nullptr, Open(node));
    EXPECT_TRUE(framed());
    pFrame->SetCustomizePopupState(1); // parked: hidden, no longer open
    EXPECT_FALSE(framed());
    pFrame->SetCustomizePopupState(-2);
    mem.SelectObject(old);
}

// The drop mark and the drag-source frame show on button-style items as on
// plain ones (a button-style item paints itself as a push button).
TEST_F(MenuCustomizeTest, TheMarkIsOnTheScreenAsSoonAsTheDragMovesNotAtTheNextPaintMessage)
{
    ResetEdit();
    CExtPopupMenuWnd* menu = Open(Edit());
    ASSERT_NE(nullptr, menu);
    const COLORREF ink = menu->GetMenuPaintManager()->GetColor(COLOR_BTNTEXT, menu->GetMenuPaintManager());
    CRect rc;
    ASSERT_TRUE(menu->GetItemRect(1, &rc));
    auto screenInk = [&]()
    {
        CClientDC dc(menu);
        int n = 0;
        for (int y = (std::max)(0, (int)rc.top - 6); y < rc.top + 3; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                n += dc.GetPixel(x, y) == ink ? 1 : 0;
        return n;
    };
    const int plain = screenInk();
    CExtCustomizeSite::CCmdDragInfo zoom(NULL, Zoom());
    menu->OnCustomizeDragOver(zoom, ItemPoint(menu, 1, true), 0);
    ASSERT_EQ(1, menu->m_nDropInsertIndex);
    // No message was handled since the move.
    EXPECT_GT(screenInk(), plain + rc.Width());
    menu->OnCustomizeDragLeave();
    EXPECT_EQ(plain, screenInk());
    pFrame->SetCustomizePopupState(-2);
}

TEST_F(MenuCustomizeTest, TheDropMarkAndTheSourceFrameShowOnPlainAndButtonStyleItems)
{
    typedef CExtPopupMenuWnd::MENUITEMDATA Item;
    ResetEdit();
    CExtPopupMenuWnd* menu = Open(Edit());
    ASSERT_NE(nullptr, menu);
    CRect client;
    menu->GetClientRect(&client);
    CExtPaintManager* pm = menu->GetMenuPaintManager();
    const COLORREF ink = pm->GetColor(COLOR_BTNTEXT, pm);
    CRect rc;
    ASSERT_TRUE(menu->GetItemRect(1, &rc));
    PaintDib dib(client.Width(), client.Height());
    // Ink pixels of the rows about the item's top edge.
    auto markInk = [&]()
    {
        int n = 0;
        for (int y = (std::max)(0, (int)rc.top - 6); y < rc.top + 3; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                n += dib.Px(x, y) == ink ? 1 : 0;
        return n;
    };
    // The frame's inner ring: the outer one lies on the item's edge, which its neighbours share.
    auto framed = [&]()
    {
        return dib.Px(rc.left + 1, rc.top + 1) == ink && dib.Px(rc.CenterPoint().x, rc.top + 1) == ink &&
               dib.Px(rc.right - 2, rc.bottom - 2) == ink;
    };
    for (bool button : {false, true})
    {
        Item& item = menu->GetItem(1);
        item.m_nState1 =
            button ? BYTE(item.m_nState1 | Item::kButtonStyle) : BYTE(item.m_nState1 & ~Item::kButtonStyle);
        menu->m_nDropInsertIndex = -1;
        menu->m_pDragSourceNode = NULL;
        menu->DoPaint(&dib.dc(), false);
        const int plain = markInk();
        EXPECT_FALSE(framed()) << button;
        menu->m_nDropInsertIndex = 1;
        menu->DoPaint(&dib.dc(), false);
        EXPECT_GT(markInk(), plain + rc.Width()) << button;
        menu->m_nDropInsertIndex = -1;
        menu->m_pDragSourceNode = item.m_pNode;
        menu->DoPaint(&dib.dc(), false);
        EXPECT_TRUE(framed()) << button;
        // The item a right press selected, while its context menu is open.
        menu->m_pDragSourceNode = NULL;
        pFrame->SetActiveItem(item.m_pNode, menu->m_hWnd);
        menu->DoPaint(&dib.dc(), false);
        EXPECT_TRUE(framed()) << button;
        pFrame->SetActiveItem(NULL, NULL);
    }
    menu->m_pDragSourceNode = NULL;
    pFrame->SetCustomizePopupState(-2);
}
