// The tree provider: random sequences of tree operations against a checker
// that recomputes every list and counter, and the edge cases that a counter
// or a list position gets wrong first.
#include "TreeTestUtil.h"

#include <map>
#include <random>

using namespace treetest;

namespace
{
typedef CExtTreeGridCellNode Node;

// A provider with one data column whose cells name their nodes.
struct Tree : CExtTreeGridDataProvider::INodeOwner, CExtTreeGridDataProvider::ITreeDataProviderEvents
{
    CExtTreeGridDataProvider p;
    // Add enters a node and OnTreeNodeDestroyed takes it out. A test that makes nodes another way
    // must enter them itself before calling CheckCells.
    std::map<Node*, std::wstring> names; // what column 0 of each live node must say
    int nSortMoves = 0;

    Tree()
    {
        p.SetOwner(this);
        p.InsertStoredColumns(0, 1);
    }
    // The map is declared after the provider and so is destroyed before it. Letting go of the
    // owner here keeps a late node callback from reaching a dead map.
    ~Tree() override { p.SetOwner(NULL); }
    void OnTreeNodeDestroyed(Node* pNode) override { names.erase(pNode); }
    void OnTreeSortBegin() override {}
    void OnTreeSortEnd() override {}
    // Counts only while the tree is passed to SortChildren as its events object.
    void OnTreeSortMove(Node*, Node*, ULONG) override { nSortMoves++; }

    // A NULL parent means the root and index -1 the end.
    Node* Add(Node* pParent, const wchar_t* name, LONG nIndex = -1)
    {
        Node* pNode = p.InsertNodes(pParent, nIndex, 1);
        EXPECT_NE(nullptr, pNode);
        SetCellText(p, pNode, name);
        names[pNode] = name;
        return pNode;
    }
    // The displayed rows by name, separated by blanks.
    std::wstring Shown()
    {
        std::wstring s;
        for (INT_PTR i = 0; i < p.GetDisplayedNodes().GetSize(); i++)
            s += (i ? L" " : L"") + CellText(p, p.GetDisplayedNodes()[i]);
        return s;
    }
    std::wstring Children(Node* pNode)
    {
        std::wstring s;
        for (INT i = 0; i < pNode->GetChildCount(); i++)
            s += (i ? L" " : L"") + CellText(p, pNode->GetChildAt(i));
        return s;
    }
    // Every node's cell still names it, and no destroyed node is remembered.
    void CheckCells(const std::string& where)
    {
        // The loop only visits remembered nodes, so the sizes are compared first: a node without
        // an entry, or an entry whose node has gone without a callback, shows up here.
        EXPECT_EQ((size_t)p.GetAllNodes().GetSize(), names.size()) << where;
        for (auto& e : names)
            EXPECT_EQ(e.second, CellText(p, e.first)) << where;
    }
};

// Lists the names below pNode, parents before children and hidden nodes included, but not pNode
// itself. The order matches PreOrder, so the two results can be paired by index.
void PreOrderNames(Tree& t, Node* pNode, std::vector<std::wstring>& out)
{
    for (INT i = 0; i < pNode->GetChildCount(); i++)
    {
        out.push_back(CellText(t.p, pNode->GetChildAt(i)));
        PreOrderNames(t, pNode->GetChildAt(i), out);
    }
}
} // namespace

TEST(TreeProvider, RandomTreeOperationsKeepListsCountersAndStoreRowsInStep)
{
    // Fixed seeds make a failure repeatable. The generator's sequence is set by the standard, and
    // pick takes a plain remainder because the library's distributions may differ between
    // platforms.
    for (unsigned seed = 1; seed <= 6; seed++)
    {
        Tree t;
        std::mt19937 rng(seed);
        // Gives 0 to n - 1; n must be above 0.
        auto pick = [&](int n) { return (int)(rng() % (unsigned)n); };
        // With bRootToo the root comes up one time in five, and also when the tree is empty.
        // Without it the result is NULL for an empty tree. The root has to be offered separately
        // because it is not in the list of nodes.
        auto anyNode = [&](bool bRootToo) -> Node*
        {
            INT_PTR n = t.p.GetAllNodes().GetSize();
            if (n == 0 || (bRootToo && pick(5) == 0))
                return bRootToo ? t.p.GetRootNode() : NULL;
            return t.p.GetAllNodes()[pick((int)n)];
        };
        // Unique names let a cell that ended up on the wrong node be noticed.
        int nNext = 0;
        for (int step = 0; step < 250; step++)
        {
            int op = pick(9);
            std::string where =
                "seed " + std::to_string(seed) + " step " + std::to_string(step) + " op " + std::to_string(op);
            // A tree of fewer than three nodes always grows, so the other branches have nodes to
            // work on.
            if (op <= 1 || t.p.GetAllNodes().GetSize() < 3)
            {
                Node* pParent = anyNode(true);
                int nCount = 1 + pick(3);
                // The child count itself is a valid index and means the end, hence the + 1.
                LONG nIndex = pick(2) ? -1 : pick(pParent->GetChildCount() + 1);
                Node* pFirst = t.p.InsertNodes(pParent, nIndex, (ULONG)nCount);
                ASSERT_NE(nullptr, pFirst) << where;
                for (INT k = 0; k < nCount; k++)
                {
                    Node* pNode = pParent->GetChildAt(pFirst->GetSiblingIndex() + k);
                    std::wstring name = L"n" + std::to_wstring(nNext++);
                    SetCellText(t.p, pNode, name.c_str());
                    t.names[pNode] = name;
                }
            }
            else if (op == 2 && pick(3) == 0)
            {
                Node* pNode = anyNode(true);
                // RemoveNode(node, false) takes the node away with its subtree but returns only
                // the number of descendants: a node with four below it returns 4 though five go.
                // The value -1 selects the other form, which empties the node and keeps it. The
                // root has no parent and always gets that form.
                LONG nExpected = pNode->GetParentNode() && !pick(2) ? pNode->GetDescendantCount(false) : -1;
                ULONG nRemoved = t.p.RemoveNode(pNode, nExpected < 0);
                if (nExpected >= 0)
                {
                    EXPECT_EQ((ULONG)nExpected, nRemoved) << where;
                }
            }
            else if (op == 3 || op == 4)
                t.p.ExpandNode(anyNode(false), 1 + pick(3));
            else if (op == 5)
            {
                Node* pNode = anyNode(false);
                pNode->SetHidden(&t.p, !pNode->IsHidden());
            }
            else if (op == 6)
            {
                Node* pNode = anyNode(false);
                Node* pParent = anyNode(true);
                LONG nIndex = pick(2) ? -1 : pick(pParent->GetChildCount() + 1);
                // Taken before the move, because a move by copy destroys the source nodes and
                // their names leave the map with them.
                std::vector<std::wstring> before;
                before.push_back(CellText(t.p, pNode));
                PreOrderNames(t, pNode, before);
                bool bByCopy = pick(2) != 0;
                Node* pResult = t.p.MoveOrCopyNode(pNode, pParent, nIndex, true, bByCopy, true, 3, false);
                // A plain move keeps the node objects, so their entries stay right. Only a move by
                // copy makes new nodes that must be entered.
                if (pResult && bByCopy)
                {
                    // The copy holds the source's cells, row for row.
                    std::vector<Node*> copy(1, pResult);
                    PreOrder(pResult, false, copy);
                    // The loop below reads before[i] for each copied node, so a difference in size
                    // has to stop the test.
                    ASSERT_EQ(before.size(), copy.size()) << where;
                    for (size_t i = 0; i < copy.size(); i++)
                        t.names[copy[i]] = before[i];
                }
            }
            else if (op == 7)
            {
                Node* pNode = anyNode(true);
                CExtGridDataSortOrder order;
                order.Add(0, pick(2) == 0);
                ASSERT_TRUE(t.p.SortChildren(pNode, order, &t)) << where;
                // Ordered neighbours make the whole row ordered. The names compare as text, so n10
                // comes before n9.
                for (INT i = 1; i < pNode->GetChildCount(); i++)
                {
                    int r = CellText(t.p, pNode->GetChildAt(i - 1)).compare(CellText(t.p, pNode->GetChildAt(i)));
                    EXPECT_TRUE(order.GetAt(0).m_bAscending ? r <= 0 : r >= 0) << where;
                }
            }
            else
            {
                // Reached by op 8 and also by the two thirds of op 2 that skip the removal, so the
                // tree gains copies more often than it loses branches.
                Node* pNode = anyNode(false);
                if (pNode)
                    t.p.CopyNode(pNode, anyNode(true), NULL, -1, pick(4), true);
                // Copies of copies get names later; give this one the source's now.
                std::vector<Node*> all = ToVector(t.p.GetAllNodes());
                // The names are read from the new nodes themselves. That proves nothing about this
                // copy, but it lets later steps check that the cells stay with their nodes.
                for (Node* n : all)
                    if (!t.names.count(n))
                        t.names[n] = CellText(t.p, n);
            }
            CheckTree(t.p, where);
            t.CheckCells(where);
            // Stops at the first bad step, so the message names the operation that broke the tree
            // and not one that merely ran into the damage.
            if (HasFailure())
                return;
        }
    }
}

TEST(TreeProvider, AFreshProviderBuildsItsRootOnTheFirstQuestion)
{
    CExtTreeGridDataProvider p;
    // Asked before anything has touched the root; the row count alone must not need it.
    EXPECT_EQ(0u, p.GetStoredRowCount());
    ASSERT_NE(nullptr, p.GetRootNode());
    EXPECT_TRUE(p.GetRootNode()->IsExpanded());
    EXPECT_EQ(0, p.GetRootNode()->GetIndentLevel());
    // Inserting no nodes gives null. The root likewise has no cell, even when a cell class is
    // passed.
    EXPECT_EQ(nullptr, p.InsertNodes(NULL, -1, 0));
    EXPECT_EQ(nullptr, p.GetNodeCell(p.GetRootNode(), 0, RUNTIME_CLASS(CExtGridCellString)));
}

TEST(TreeProvider, ChildrenOfACollapsedParentAppearOnlyWhenItIsExpanded)
{
    Tree t;
    Node* a = t.Add(NULL, L"a");
    t.Add(NULL, L"z");
    for (const wchar_t* n : {L"b", L"c", L"d"})
        t.Add(a, n);
    EXPECT_EQ(L"a z", t.Shown());
    // The full count includes children that are not shown.
    EXPECT_EQ(3, a->GetDescendantCount(false));
    // This 2 is the state of a collapsed node with children. It is not the 2 of ExpandNode, where
    // 1 collapses, 2 expands and 3 toggles.
    EXPECT_EQ(2, a->GetExpandState());
    EXPECT_TRUE(t.p.ExpandNode(a, 2));
    EXPECT_EQ(L"a b c d z", t.Shown());
    // The result tells whether anything changed: expanding an expanded node returns false.
    EXPECT_FALSE(t.p.ExpandNode(a, 2));
    EXPECT_TRUE(t.p.ExpandNode(a, 3));
    EXPECT_EQ(L"a z", t.Shown());
    EXPECT_TRUE(t.p.ExpandNode(a, 3));
    EXPECT_EQ(L"a b c d z", t.Shown());
    CheckTree(t.p, "expand");
}

TEST(TreeProvider, HidingAndShowingASubtreeRestoresTheSameRowsInPlace)
{
    Tree t;
    t.Add(NULL, L"x");
    Node* a = t.Add(NULL, L"a");
    Node* b = t.Add(a, L"b");
    t.Add(b, L"c");
    t.Add(b, L"d");
    t.Add(a, L"e");
    t.Add(NULL, L"y");
    t.p.ExpandNode(a, 2);
    t.p.ExpandNode(b, 2);
    // Shown below a are b, c, d and e. Hiding a takes these rows away with its own, and the
    // expansion of a and b is kept, so showing it brings back all five.
    EXPECT_EQ(4, a->GetDescendantCount(true));
    a->SetHidden(&t.p, true);
    EXPECT_EQ(L"x y", t.Shown());
    a->SetHidden(&t.p, false);
    EXPECT_EQ(L"x a b c d e y", t.Shown());

    // Hidden inside a collapsed subtree: expanding does not show it.
    t.p.ExpandNode(a, 1);
    // No row changes now, as b is already out of sight below a. The hidden flag must still be
    // remembered for the next expansion.
    b->SetHidden(&t.p, true);
    EXPECT_EQ(L"x a y", t.Shown());
    t.p.ExpandNode(a, 2);
    EXPECT_EQ(L"x a e y", t.Shown());
    // A hidden node reports indent level 0, whatever its depth.
    EXPECT_EQ(0, b->GetIndentLevel());
    CheckTree(t.p, "hide");
}

TEST(TreeProvider, NodesInsertedAfterAHiddenSiblingLandAtTheirShownPlace)
{
    Tree t;
    Node* a = t.Add(NULL, L"a");
    t.Add(a, L"a1");
    t.p.ExpandNode(a, 2);
    t.Add(NULL, L"b");
    a->SetHidden(&t.p, true);
    // Index 1 counts the hidden a, so c goes between a and b. On screen neither a nor its expanded
    // child a1 takes a row, and c must come out as row 0, not 1 or 2.
    t.Add(NULL, L"c", 1);
    t.Add(NULL, L"d");
    EXPECT_EQ(L"c b d", t.Shown());
    CheckTree(t.p, "insert after hidden");
}

TEST(TreeProvider, RemovingNodesKeepsTheRootAndTheRightExpansionStates)
{
    Tree t;
    Node* top = t.Add(NULL, L"top");
    Node* mid = t.Add(top, L"mid");
    t.Add(mid, L"leaf1");
    t.Add(mid, L"leaf2");
    Node* shown = t.Add(NULL, L"shown");
    t.Add(shown, L"s1");
    t.p.ExpandNode(mid, 2); // expanded below a collapsed ancestor
    t.p.ExpandNode(shown, 2);

    // Passing true removes the two leaves and keeps mid. Emptied below a collapsed ancestor, mid
    // loses its expanded state, while the visible node emptied next keeps it, so s2 appears as
    // soon as it is added.
    EXPECT_EQ(2u, t.p.RemoveNode(mid, true));
    EXPECT_FALSE(mid->IsExpanded());
    EXPECT_EQ(1u, t.p.RemoveNode(shown, true));
    EXPECT_TRUE(shown->IsExpanded());
    t.Add(shown, L"s2");
    EXPECT_EQ(L"top shown s2", t.Shown());

    // A hidden node is shown, then removed.
    top->SetHidden(&t.p, true);
    // The 1 is mid, still below top; top goes too but is not counted.
    EXPECT_EQ(1u, t.p.RemoveNode(top, false));
    EXPECT_EQ(L"shown s2", t.Shown());
    CheckTree(t.p, "remove");

    // For the root even false only empties it. The 2 counts "shown" and s2, and the owner hears of
    // both, which leaves the map empty.
    EXPECT_EQ(2u, t.p.RemoveNode(t.p.GetRootNode(), false));
    EXPECT_EQ(0u, t.p.GetStoredRowCount());
    EXPECT_TRUE(t.names.empty());
    CheckTree(t.p, "remove all");
}

TEST(TreeProvider, RowsOfTheGridMapThroughOuterRowsAndIndents)
{
    Tree t;
    t.p.SetOuterTotals(0, 2);
    t.p.InsertStoredRows(1, 2); // the grid's two header rows
    Node* a = t.Add(NULL, L"a");
    Node* b = t.Add(a, L"b");
    Node* c = t.Add(b, L"c");
    t.p.ExpandNode(a, 2);
    t.p.ExpandNode(b, 2);
    // Two header rows plus three nodes. Grid rows include the headers, so a, b and c are rows 2, 3
    // and 4, and row 1 has no node.
    EXPECT_EQ(5u, t.p.GetStoredRowCount());
    EXPECT_EQ(c, t.p.GetNodeAtRow(4));
    EXPECT_EQ(nullptr, t.p.GetNodeAtRow(1));
    CString text;
    t.p.GetStoredCell(0, 4)->GetText(text);
    EXPECT_EQ(L"c", std::wstring(text));
    // GetRowIndent counts from the first row below the headers, so 2 is c. The indents along the
    // path add up: 3 * 19 = 57, and with 5 for c itself, 19 + 19 + 5 = 43. The level stays 3,
    // since it counts depth and not width.
    EXPECT_EQ(57, t.p.GetRowIndent(2));
    c->SetIndent(5);
    EXPECT_EQ(43, t.p.GetRowIndent(2));
    EXPECT_EQ(3, c->GetIndentLevel());
    CheckTree(t.p, "outer rows");
}

TEST(TreeProvider, WalkersFollowTheShownTree)
{
    Tree t;
    Node* a = t.Add(NULL, L"a");
    Node* a1 = t.Add(a, L"a1");
    Node* a2 = t.Add(a, L"a2");
    Node* b = t.Add(NULL, L"b");
    t.p.ExpandNode(a, 2);
    // The expected neighbours when walking the shown rows a, a1, a2, b in both directions.
    struct Row
    {
        Node* from;
        Node* next;
        Node* prev;
    } rows[] = {{a, a1, NULL}, {a1, a2, a}, {a2, b, a1}, {b, NULL, a2}};
    for (const Row& r : rows)
    {
        EXPECT_EQ(r.next, r.from->GetNextNode(false, true, false)) << CellText(t.p, r.from).c_str();
        // Walking back from the first row ends at the root, which the table writes as NULL.
        Node* prev = r.from->GetPrevNode(false, true, false);
        EXPECT_EQ(r.prev, prev == t.p.GetRootNode() ? NULL : prev) << CellText(t.p, r.from).c_str();
    }
    t.p.ExpandNode(a, 1);
    EXPECT_EQ(b, a->GetNextNode(false, true, false));
    EXPECT_EQ(a, b->GetPrevNode(false, true, false));
    a2->SetHidden(&t.p, true);
    // The first argument keeps the walk among siblings, so it does not go on to b. The third
    // decides whether the hidden a2 counts.
    EXPECT_EQ(nullptr, a1->GetNextNode(true, false, false));
    EXPECT_EQ(a2, a1->GetNextNode(true, false, true));
}

// --- moving, copying and sorting ----------------------------------------------

TEST(TreeMove, CanMoveNodeRefusesNoChangeAndMovesIntoTheOwnSubtree)
{
    Tree t;
    Node* a = t.Add(NULL, L"a");
    Node* a1 = t.Add(a, L"a1");
    Node* a2 = t.Add(a, L"a2");
    Node* b = t.Add(NULL, L"b");
    // "allow" permits a target inside the node's own subtree, and "into" is what the call should
    // report about that, whether or not the move is allowed. The root cannot be moved even with
    // "allow".
    struct Row
    {
        Node* node;
        Node* parent;
        LONG index;
        bool allow;
        bool can;
        bool into;
    } rows[] = {
        {a1, a, 0, false, false, false},  // where it stands
        {a2, a, -1, false, false, false}, // last to the end
        {a2, a, 0, false, true, false},
        {a, a1, -1, false, false, true},
        {a, a1, -1, true, true, true},
        {b, a, 1, false, true, false},
        {t.p.GetRootNode(), a, 0, true, false, false},
    };
    for (const Row& r : rows)
    {
        // Starts at the opposite of the expected value, so a call that fails to set it is caught.
        bool bInto = !r.into;
        EXPECT_EQ(r.can, t.p.CanMoveNode(r.node, r.parent, r.index, r.allow, &bInto)) << CellText(t.p, r.node).c_str();
        EXPECT_EQ(r.into, bInto) << CellText(t.p, r.node).c_str();
    }
}

TEST(TreeMove, MovingByCopyReplacesTheSourceAndCopyingIntoItselfCopiesOnce)
{
    Tree t;
    Node* a = t.Add(NULL, L"a");
    t.Add(a, L"a1");
    t.Add(a, L"a2");
    Node* b = t.Add(NULL, L"b");
    t.p.ExpandNode(a, 2);

    // The result is a new node under b, and the old a and its children are destroyed. The new
    // nodes are entered by hand before CheckCells; the expanded state should have come along.
    Node* pCopy = t.p.MoveOrCopyNode(a, b, -1, true, true, true, 3, false);
    ASSERT_NE(nullptr, pCopy);
    t.names[pCopy] = L"a";
    t.names[pCopy->GetChildAt(0)] = L"a1";
    t.names[pCopy->GetChildAt(1)] = L"a2";
    EXPECT_EQ(L"b", t.Children(t.p.GetRootNode()));
    EXPECT_EQ(L"a1 a2", t.Children(pCopy));
    EXPECT_TRUE(pCopy->IsExpanded());
    t.CheckCells("moved by copy");

    // The target lies inside the source. The copy must hold just a1 and a2 as they were before,
    // not itself as well, or copying would not end.
    Node* pInner = t.p.MoveOrCopyNode(pCopy, pCopy, 0, false, false, true, 2, true);
    ASSERT_NE(nullptr, pInner);
    EXPECT_EQ(L"a a1 a2", t.Children(pCopy));
    EXPECT_EQ(L"a1 a2", t.Children(pInner));
    CheckTree(t.p, "copy into itself");
}

TEST(TreeMove, SortingMovesWholeSubtreesAndStopsAfterAPassWithoutMoves)
{
    Tree t;
    Node* b = t.Add(NULL, L"b");
    t.Add(b, L"b1");
    t.Add(NULL, L"a");
    t.p.ExpandNode(b, 2);
    CExtGridDataSortOrder order;
    order.Add(0, true);
    ASSERT_TRUE(t.p.SortChildren(NULL, order, &t));
    // One move is enough to put a before b, and b takes its shown child b1 along.
    EXPECT_EQ(1, t.nSortMoves);
    EXPECT_EQ(L"a b b1", t.Shown());
    CheckTree(t.p, "sorted");

    // Children without key cells keep their order; a hidden child is sorted too.
    Node* p = t.Add(NULL, L"p");
    // Three nodes without cells compare as equal, so nothing may move.
    Node* q1 = t.p.InsertNodes(p, -1, 3);
    t.nSortMoves = 0;
    ASSERT_TRUE(t.p.SortChildren(p, order, &t));
    EXPECT_EQ(q1, p->GetChildAt(0));
    EXPECT_EQ(0, t.nSortMoves);
    // The other two still have no text and sort before "z", so q1 goes from place 0 to 2 although
    // it is hidden.
    SetCellText(t.p, q1, L"z");
    q1->SetHidden(&t.p, true);
    ASSERT_TRUE(t.p.SortChildren(p, order, &t));
    EXPECT_EQ(q1, p->GetChildAt(2));
    EXPECT_TRUE(q1->IsHidden());
    CheckTree(t.p, "sorted with hidden");
    // The key names column 5 of a tree with one column, so the sort is refused.
    EXPECT_FALSE(t.p.SortChildren(
        p,
        []
        {
            CExtGridDataSortOrder o;
            o.Add(5, true);
            return o;
        }(),
        &t));
}
