// Command tree nodes: trees from menus, child editing and searching, copies
// that share nothing, display styles, command items in and out.
#include "TreeTestUtil.h"

#include <set>

#include "custmodel_ids.h"

namespace
{

typedef CExtCustomizeCmdTreeNode Node;

// Gives the node the same basic and effective id and appends it, since no position is passed. No
// test deletes a node after inserting it, so the returned pointer is good only while the node
// stays in its parent.
Node* Child(Node& parent, UINT id, DWORD flags = 0, LPCTSTR text = NULL)
{
    Node* node = new Node(id, id, NULL, flags, text);
    parent.InsertNode(NULL, node);
    return node;
}

// Gathers the addresses of the node and of its whole subtree by recursion. Two trees can then be
// compared by identity, which equal contents would not reveal.
void CollectNodes(Node& node, std::set<Node*>& nodes)
{
    nodes.insert(&node);
    for (int i = 0; i < node.GetNodeCount(); i++)
        CollectNodes(*node.GetNodeAt(i), nodes);
}

// Adds nothing to the base fixture but a suite name. Each test gets a new frame bound to a profile
// that already holds the commands of menu 700.
class MenuTreeTest : public ProfileFrameTest
{
};

} // namespace

TEST_F(MenuTreeTest, SubmenusGroupsAndTabsBecomeNodes)
{
    CMenu menu;
    // This is the same resource 700 that SetUp loaded into the profile, so the command ids in the
    // menu are known there. LoadMenuTree fails on an id the profile lacks.
    ASSERT_TRUE(menu.LoadMenu(IDR_TREE_MENU));
    Node root;
    ASSERT_TRUE(root.LoadMenuTree(m_frame, NULL, &menu, false));
    ASSERT_EQ(2, root.GetNodeCount());

    Node* file = root.GetNodeAt(0);
    EXPECT_EQ((DWORD)(Node::flagFromSubmenu | Node::flagPopup), file->GetFlags());
    EXPECT_EQ(CString(_T("&File")), file->GetTextInMenu(NULL));
    // Separators leave no node behind, only a group flag on the item that follows, so File counts
    // just Open, Save and the nested popup.
    ASSERT_EQ(3, file->GetNodeCount());
    Node* open = file->GetNodeAt(0);
    Node* save = file->GetNodeAt(1);
    Node* recent = file->GetNodeAt(2);
    EXPECT_EQ((UINT)ID_OPEN, open->GetCmdID());
    EXPECT_EQ(0u, open->GetFlags() & Node::flagGroupStart) << "a leading separator starts no group";
    EXPECT_EQ(CString(_T("&Open")), open->GetTextInMenu(NULL)) << "the accelerator text after TAB is dropped";
    EXPECT_EQ((UINT)ID_SAVE, save->GetCmdID());
    EXPECT_EQ((DWORD)Node::flagGroupStart, save->GetFlags() & Node::flagGroupStart);
    EXPECT_EQ((DWORD)(Node::flagFromSubmenu | Node::flagPopup), recent->GetFlags());
    ASSERT_EQ(1, recent->GetNodeCount());
    EXPECT_EQ((UINT)ID_RECENT, recent->GetNodeAt(0)->GetCmdID());
    EXPECT_EQ(recent, recent->GetNodeAt(0)->GetParentNode());

    Node* help = root.GetNodeAt(1);
    EXPECT_EQ((UINT)ID_HELP, help->GetCmdID());
    // The flags are masked here because only the absence of the two popup bits matters for a plain
    // command.
    EXPECT_EQ(0u, help->GetFlags() & (Node::flagFromSubmenu | Node::flagPopup));

    // A submenu gets a command of its own: basic, a popup, named after it.
    CExtCmdItem* item = m_profile->GetCommand(file->GetCmdID());
    ASSERT_NE(nullptr, item);
    EXPECT_TRUE(item->IsBasic());
    EXPECT_TRUE(item->IsStateFlag(0x100));
    EXPECT_EQ(CString(_T("&File")), item->m_sToolbarText);
    // A popup entry in a Windows menu has no command id of its own, so the load has to allocate
    // one for each submenu. If both popups got the same id, they would share a single command and
    // its text.
    EXPECT_NE(file->GetCmdID(), recent->GetCmdID());

    // The first submenu alone, and a second load replacing the first.
    ASSERT_TRUE(root.LoadMenuTree(m_frame, NULL, &menu, true));
    // Three children means the old two were dropped; appending would have given five. The pointers
    // taken from the first load belong to the replaced tree and are not used from here on.
    ASSERT_EQ(3, root.GetNodeCount());
    EXPECT_EQ((UINT)ID_OPEN, root.GetNodeAt(0)->GetCmdID());
}

TEST_F(MenuTreeTest, UnusableMenusAndReceiversFail)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_TREE_MENU));
    CMenu commandsOnly;
    ASSERT_TRUE(commandsOnly.CreatePopupMenu());
    commandsOnly.AppendMenu(MF_STRING, ID_OPEN, _T("Open"));
    // Placed between two known commands to show where a load stops: Open is already a node, 999
    // fails, and Save is not reached.
    commandsOnly.AppendMenu(MF_STRING, 999, _T("Not a command of the profile"));
    commandsOnly.AppendMenu(MF_STRING, ID_SAVE, _T("Save"));
    // Must live on the heap, because a CFrameWnd deletes itself when its window is destroyed. That
    // is why the test ends with DestroyWindow and no delete.
    CFrameWnd* unbound = new CFrameWnd;
    ASSERT_TRUE(unbound->Create(NULL, _T("no profile")));
    CMenu none;

    struct Case
    {
        const char* what;
        CWnd* receiver;
        CMenu* menu;
        bool firstSubmenu;
        // A failed load is not rolled back. The unknown command case keeps the one node made
        // before the failure, while the other cases fail before any node is made.
        int nodesLeft;
    } cases[] = {
        {"no menu", m_frame, NULL, false, 0},
        {"no menu handle", m_frame, &none, false, 0},
        {"no receiver", NULL, &menu, false, 0},
        {"receiver without profile", unbound, &menu, false, 0},
        {"no first submenu", m_frame, &commandsOnly, true, 0},
        {"unknown command", m_frame, &commandsOnly, false, 1},
    };
    for (const Case& c : cases)
    {
        // Each case starts with a new root, so the count afterwards comes from that load alone.
        Node root;
        EXPECT_FALSE(root.LoadMenuTree(c.receiver, NULL, c.menu, c.firstSubmenu)) << c.what;
        EXPECT_EQ(c.nodesLeft, root.GetNodeCount()) << c.what;
    }
    unbound->DestroyWindow();
}

TEST(NodeTreeTest, InsertRemoveAndFindClipTheirIndexes)
{
    Node parent;
    Child(parent, 1);
    Child(parent, 2);
    // Repeats id 1 on purpose: with the ids 1, 2, 1 the start index decides which of the two
    // matches a search returns.
    Node* third = new Node(1, 1);
    parent.InsertNode(NULL, third, 10);
    EXPECT_EQ(2, parent.GetNodeIndex(third)) << "a position past the end appends";
    EXPECT_EQ(&parent, third->GetParentNode());
    // The parent was built without flags, so the popup bit comes from inserting children.
    EXPECT_EQ((DWORD)Node::flagPopup, parent.GetFlags());

    struct Find
    {
        bool reverse;
        UINT id;
        // The start index itself is skipped. A reverse search for 1 from 2 passes over index 2 and
        // finds 0, and a forward search from 0 finds 2. With -1 or an index past the end the
        // search covers the whole list, so forward from 5 finds 0 and reverse from 10 begins at
        // the last child.
        int from;
        int expected;
    } finds[] = {
        {true, 1, -1, 2},  {true, 1, 2, 0},  {true, 1, 0, -1}, {true, 2, 10, 1},  {true, 7, -1, -1},
        {false, 1, -1, 0}, {false, 1, 0, 2}, {false, 1, 5, 0}, {false, 2, 1, -1},
    };
    for (const Find& f : finds)
        EXPECT_EQ(f.expected, f.reverse ? parent.FindNodeByCmdIDReverse(f.id, f.from, false)
                                        : parent.FindNodeByCmdID(f.id, f.from, false))
            << (f.reverse ? "reverse " : "forward ") << f.id << " from " << f.from;

    struct Removal
    {
        // The rows run in order on one parent, so each depends on what the earlier ones left. The
        // first three remove nothing; {1, 10} is cut to the two nodes after index 0; {0, -1} takes
        // the one that remains. A negative count means up to the end, but a negative start removes
        // nothing.
        int start, count, removed, left;
    } removals[] = {{5, 1, 0, 3}, {0, 0, 0, 3}, {-1, 1, 0, 3}, {1, 10, 2, 1}, {0, -1, 1, 0}};
    for (const Removal& r : removals)
    {
        EXPECT_EQ(r.removed, parent.RemoveNodes(r.start, r.count)) << r.start << "," << r.count;
        EXPECT_EQ(r.left, parent.GetNodeCount());
    }
    EXPECT_EQ((DWORD)Node::flagPopup, parent.GetFlags()) << "the popup flag stays when the children go";
    EXPECT_TRUE(parent.IsPopupNode());

    Node three;
    for (UINT id : {1u, 2u, 3u})
        Child(three, id);
    // Repeats the count of -1 with three children, since the last row of the table had only one
    // left and could not tell "all" from "one".
    EXPECT_EQ(3, three.RemoveNodes(0, -1));
    // MFC throws its exceptions by pointer, hence the pointer type. GetNodeAt does not return null
    // for a bad index, so callers have to check GetNodeCount first.
    EXPECT_THROW(three.GetNodeAt(0), CInvalidArgException*);
}

TEST(NodeTreeTest, DeepSearchesAndRangeRemovalWalkTheSubtrees)
{
    Node root;
    // The tree is 10 with children 11 and 12, then 20 beside it, and 30 below 12. Id 30 therefore
    // sits three levels under the root.
    Node* a = Child(root, 10);
    Child(*a, 11);
    Node* a2 = Child(*a, 12);
    Child(*a2, 30);
    Child(root, 20);
    EXPECT_EQ(a2->GetNodeAt(0), root.FindNodeDeep(30));
    // With the last argument false only the root's own children, 10 and 20, are looked at, so 30
    // is not found.
    EXPECT_EQ(nullptr, root.FindNodeDeep(30, -1, true, false));
    EXPECT_TRUE(root.IsAncestorOf(a2->GetNodeAt(0)));
    EXPECT_FALSE(a2->IsAncestorOf(a));
    EXPECT_FALSE(root.IsAncestorOf(&root));

    // The result counts the nodes matched by id, not all that vanish: 30 goes along with 12 but is
    // not counted. From here on a2 points to a removed node, while a stays because 10 is outside
    // the range.
    EXPECT_EQ(2, root.RemoveCmdIdRange(11, 19, true, true)) << "11 and 12 (with its child) go";
    EXPECT_EQ(0, a->GetNodeCount());
    EXPECT_EQ(nullptr, root.FindNodeDeep(30));
    // Equal bounds still remove a node, so both ends of the range are inclusive. Node 20 is a
    // direct child, so a search that stays on the top level is enough.
    EXPECT_EQ(1, root.RemoveCmdIdRange(20, 20, false, false));
}

TEST(NodeTreeTest, RemovingFromTheParentAndSwappingKeepGroupMarks)
{
    Node root;
    Child(root, 1, Node::flagGroupStart);
    // The extra bit 0x40 shows that only the group mark is taken from the next node and its other
    // flags are left alone.
    Child(root, 2, Node::flagGroupStart | 0x40);
    Child(root, 3);
    root.GetNodeAt(0)->RemoveFromParent(NULL, true);
    ASSERT_EQ(2, root.GetNodeCount());
    EXPECT_EQ(0x40u, root.GetNodeAt(0)->GetFlags()) << "the next node lost its group start";

    // Before the swap the order is 2 with 0x40, then 3 with 0. The nodes change places but the
    // masked bits do not, so 3 now carries 0x40 and 2 carries none.
    root.SwapNodes(0, 1, Node::flagGroupStart | 0x40);
    EXPECT_EQ(3u, root.GetNodeAt(0)->GetCmdID());
    EXPECT_EQ(0x40u, root.GetNodeAt(0)->GetFlags()) << "the masked bits stay with the position";
    EXPECT_EQ(0u, root.GetNodeAt(1)->GetFlags());
    // Equal indexes and an index past the end must both leave the order as it is, without an
    // exception.
    root.SwapNodes(1, 1);
    root.SwapNodes(0, 5);
    EXPECT_EQ(3u, root.GetNodeAt(0)->GetCmdID());
}

TEST(NodeTreeTest, CloneIsAnEqualTreeThatSharesNothing)
{
    Node root(0, 0, NULL, 0, NULL, NULL, _T("Root"));
    CExtCmdIcon icon = GreenIcon();
    // Gives nearly every field a distinct value, including different basic and effective ids, so
    // that a field lost or mixed up in the copy shows in the picture.
    Node* a = new Node(10, 11, NULL, 0x41, _T("Trips"), _T("&Trips"), NULL, 77, &icon, 120, 200, 300);
    root.InsertNode(NULL, a);
    Child(*a, 12, Node::flagGroupStart, _T("Open"));
    Child(root, 13);
    a->SetScreenTip(new CExtCustomizeCmdScreenTip, false, true);
    a->SetExtendedText(_T("not cloned"));

    std::unique_ptr<Node> copy(root.CloneNode(NULL, true));
    ASSERT_TRUE(copy != nullptr);
    // The picture covers ids, flags, texts, name, parameter and sizes at every level. It leaves
    // out icons and tips, so those are checked one by one below.
    EXPECT_EQ(Picture(root), Picture(*copy));
    EXPECT_EQ(nullptr, copy->GetParentNode());
    std::set<Node*> mine, theirs;
    CollectNodes(root, mine);
    CollectNodes(*copy, theirs);
    for (Node* node : theirs)
        EXPECT_EQ(0u, mine.count(node));
    Node* copiedA = copy->GetNodeAt(0);
    EXPECT_FALSE(copiedA->GetIcon().IsEmpty());
    EXPECT_NE(&a->GetIcon(), &copiedA->GetIcon());
    EXPECT_EQ(nullptr, copiedA->GetScreenTip()) << "tips are not part of a clone";
    EXPECT_STREQ(_T(""), copiedA->GetExtendedText());

    // The copy is then changed at three places: a child's text, a grandchild's flags and the child
    // list itself. The original's picture must not move for any of them.
    const CString before = Picture(root);
    copiedA->SetTextInMenu(_T("Changed"));
    copiedA->GetNodeAt(0)->ModifyFlags(0x100);
    copy->RemoveNodes(1, 1);
    EXPECT_EQ(before, Picture(root));

    // AssignFromOther copies everything but the parent, tips included.
    Node assigned;
    assigned.AssignFromOther(*a);
    EXPECT_EQ(Picture(*a), Picture(assigned));
    ASSERT_NE(nullptr, assigned.GetScreenTip());
    EXPECT_NE(a->GetScreenTip(), assigned.GetScreenTip());
    EXPECT_STREQ(_T("not cloned"), assigned.GetExtendedText());

    // Children copied from a node below the target survive the copy.
    root.CopyChildrenFrom(NULL, *a);
    EXPECT_EQ(1, root.GetNodeCount());
    EXPECT_EQ(12u, root.GetNodeAt(0)->GetCmdID());
}

TEST(NodeTreeTest, DisplayStyleChoosesBetweenImageAndText)
{
    CExtCmdIcon icon = GreenIcon();
    struct Case
    {
        // Passed as the node's flags, so the style is held in their two lowest bits. Styles 0 and
        // 1 look the same in a toolbar and differ only in the menu, where 1 shows no image.
        DWORD style;
        bool imageInToolbar;
        LPCTSTR toolbarText;
        bool imageInMenu;
    } cases[] = {
        {0, true, _T(""), true},
        {1, true, _T(""), false},
        {2, false, _T("Trips"), false},
        {3, true, _T("Trips"), true},
    };
    for (const Case& c : cases)
    {
        Node node(5, 5, NULL, c.style, _T("Trips"), NULL, NULL, 0, &icon);
        EXPECT_EQ(c.imageInToolbar, node.GetIconPtrInToolbar(NULL) != NULL) << c.style;
        EXPECT_EQ(CString(c.toolbarText), node.GetTextInToolbar(NULL)) << c.style;
        EXPECT_EQ(c.imageInMenu, node.GetIconPtrInMenu(NULL) != NULL) << c.style;
        // Passing true returns the stored text whatever the style, even where the toolbar would
        // show only the image. Picture reads the text the same way.
        EXPECT_EQ(CString(_T("Trips")), node.GetTextInToolbar(NULL, true));
    }
}

TEST(NodeTreeTest, CommandItemStateBecomesNodeFlags)
{
    struct Case
    {
        DWORD state;
        DWORD flagsBefore;
        // Compared with the complete flags, so a stale bit fails as surely as a missing one. In
        // the third row state 0x400 gives flag 0x800 and state 0x800 gives 0x1000. Flag 0x40 can
        // be set by an item but is not cleared by one without it, while 0x2000000 and 0x100000 are
        // cleared.
        DWORD flagsAfter;
    } cases[] = {
        {0x1400 | 0x2000, 0x80000, 0x800 | 0x2000 | 0x4000}, // combo, resizable
        {0x10000400, 0x2000, 0x80800},                       // date field
        {0x400 | 0x800, 0, 0x800 | 0x1000},                  // text field with its option
        {0x2000, 0, 0},                                      // resizable needs a field
        {0, 0x86800 | 0x1000, 0},                            // no field: field bits go
        {0x100 | 0x4000 | 0x20000 | 0x200000, 0, 0x4 | 0x8000 | 0x40 | 0x40000},
        {0, 0x40 | 0x200 | 0x2000000 | 0x100000, 0x40 | 0x200}, // add-only bits stay
        {0x40000000 | 0x8000 | 0x10000, 0x4000000, 0x2000000 | 0x10000 | 0x20000},
    };
    for (const Case& c : cases)
    {
        CExtCmdItem item(321);
        item.m_dwStateFlags = c.state;
        item.m_sMenuText = _T("&Menu");
        item.m_sToolbarText = _T("Bar");
        item.m_nLParamA = 9;
        item.m_nLParamB = 150;
        // Starts with two different ids and another text, so the checks below show that the item's
        // id replaces both and its text replaces the old one.
        Node node(1, 2, NULL, c.flagsBefore, _T("old"));
        node.AssignFromCmdItem(&item);
        EXPECT_EQ(c.flagsAfter, node.GetFlags()) << std::hex << c.state;
        EXPECT_EQ(321u, node.GetCmdID(false));
        EXPECT_EQ(321u, node.GetCmdID(true));
        EXPECT_EQ(CString(_T("Bar")), node.GetTextInToolbar(NULL, true));
        EXPECT_EQ(9u, node.GetLParam());
        EXPECT_EQ(150, node.GetTextFieldWidth());
    }
}

TEST_F(MenuTreeTest, RegisteringATreeMakesItsCommandsAndUnregisteringRemovesThem)
{
    Node root;
    Node* field =
        new Node(7000, 7000, NULL, Node::flagTextField | Node::flagSeparatedDropDown, _T("Find"), _T("&Find"));
    root.InsertNode(NULL, field);
    // A node whose two ids differ is registered under both, and the two commands must end up with
    // equal state flags.
    Node* twoIds = new Node(7001, 7002, NULL, Node::flagCheckBox, _T("Show"));
    root.InsertNode(NULL, twoIds);
    // Basic id 0 means none is assigned yet. Registering writes the id it picks back into the
    // node, while 7005 stays the effective one.
    Node* fresh = new Node(0, 7005, NULL, 0, _T("Fresh"));
    fresh->GetIcon() = GreenIcon();
    root.InsertNode(NULL, fresh);

    ASSERT_TRUE(root.RegisterInProfile(m_profile, true));
    CExtCmdItem* item = m_profile->GetCommand(7000);
    ASSERT_NE(nullptr, item);
    EXPECT_TRUE(item->IsBasic());
    EXPECT_EQ(CString(_T("&Find")), item->m_sMenuText);
    // The mask also takes in 0x1000, which must be clear: the field is a plain text field and not
    // a combo, whose state is 0x1400.
    EXPECT_EQ((DWORD)(0x400 | 0x20000), item->m_dwStateFlags & (0x400 | 0x20000 | 0x1400));
    CExtCmdItem* second = m_profile->GetCommand(7002);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(m_profile->GetCommand(7001)->m_dwStateFlags, second->m_dwStateFlags);
    EXPECT_EQ(CString(_T("Show")), second->m_sToolbarText);
    EXPECT_NE(0u, fresh->GetCmdID(false)) << "a node without a basic id gets a free one";
    EXPECT_EQ(7005u, fresh->GetCmdID(true));
    ASSERT_NE(nullptr, m_profile->GetCommandIcon(7005)) << "the icon goes under the effective id";

    // Has to be read before unregistering, which sets a node's basic id back to 0; afterwards the
    // id to look up would be lost.
    const UINT freshId = fresh->GetCmdID(false);
    ASSERT_TRUE(root.RegisterInProfile(m_profile, false));
    EXPECT_EQ(nullptr, m_profile->GetCommand(7000));
    EXPECT_EQ(nullptr, m_profile->GetCommand(7002));
    EXPECT_EQ(nullptr, m_profile->GetCommand(freshId));
    EXPECT_EQ(nullptr, m_profile->GetCommand(7005));
    EXPECT_EQ(0u, field->GetCmdID(false));
    EXPECT_FALSE(root.RegisterInProfile(NULL, true));
}

TEST_F(MenuTreeTest, DisplayTextIsOneCleanLineAndTheIconComesScaled)
{
    CExtCmdItem item(ID_SAVE);
    item.m_sMenuText = _T("&Save\r\nthe\ttrip");
    Node node(ID_SAVE, ID_SAVE, NULL, 0, _T("A&&B\tC"));
    CString text;
    EXPECT_TRUE(node.GetDisplayTextAndIcon(NULL, NULL, &item, &text, NULL));
    // The item's menu text wins over the node's own. The ampersand is dropped, and carriage
    // return, line feed and tab each become one space, which explains the two spaces after Save.
    EXPECT_EQ(CString(_T("Save  the trip")), text);
    EXPECT_TRUE(node.GetDisplayTextAndIcon(NULL, NULL, NULL, &text, NULL));
    // Both ampersands go, so a doubled one is not kept as a literal character.
    EXPECT_EQ(CString(_T("AB C")), text) << "without an item the node's own text";

    ASSERT_TRUE(m_profile->AssignCommandIcon(ID_SAVE, GreenIcon()));
    // Starts out filled so that the next call has to clear it. The call still returns true when it
    // finds no icon.
    CExtCmdIcon icon = GreenIcon();
    EXPECT_TRUE(node.GetDisplayTextAndIcon(NULL, NULL, NULL, NULL, &icon));
    EXPECT_TRUE(icon.IsEmpty()) << "no owner, no profile: no icon";
    // The node has no icon of its own. Through the frame the profile is found, and its 16 x 16
    // icon for ID_SAVE comes back at the requested 8 x 8.
    EXPECT_TRUE(node.GetDisplayTextAndIcon(m_frame, NULL, NULL, NULL, &icon, 8, 8));
    ASSERT_FALSE(icon.IsEmpty());
    EXPECT_EQ(CSize(8, 8), icon.GetSize());
}
