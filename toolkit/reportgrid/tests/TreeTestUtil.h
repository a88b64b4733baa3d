// Shared by the tree and report tests: a checker that recomputes both node
// lists, the counters, the links and the store rows from the tree itself.
#pragma once

#include <gtest/gtest.h>

#include "ExtGridCellText.h"
#include "ExtTreeGridDataProvider.h"

#include <string>
#include <vector>

namespace treetest
{
// Appends what lies below pNode, parents first, without pNode itself.
inline void PreOrder(CExtTreeGridCellNode* pNode, bool bShownOnly, std::vector<CExtTreeGridCellNode*>& out)
{
    // A collapsed node adds no shown rows. The root, known by its missing parent, is let through
    // whatever its state.
    if (bShownOnly && pNode->GetParentNode() && !pNode->IsExpanded())
        return;
    for (INT i = 0; i < pNode->GetChildCount(); i++)
    {
        CExtTreeGridCellNode* c = pNode->GetChildAt(i);
        // Leaving out a hidden node leaves out its whole subtree, expanded or not.
        if (bShownOnly && c->IsHidden())
            continue;
        out.push_back(c);
        PreOrder(c, bShownOnly, out);
    }
}

inline std::vector<CExtTreeGridCellNode*> ToVector(const CExtTreeGridDataProvider::NodeList& list)
{
    return std::vector<CExtTreeGridCellNode*>(list.GetData(), list.GetData() + list.GetSize());
}

// Checks one node's links and counters; returns its total count.
inline LONG CheckNode(CExtTreeGridCellNode* pNode, const std::string& where)
{
    // Both sums are built from the children up. A child with four descendants adds 5 to the total,
    // or nothing to the shown sum if it is hidden.
    LONG nTotal = 0, nShown = 0;
    for (INT i = 0; i < pNode->GetChildCount(); i++)
    {
        CExtTreeGridCellNode* c = pNode->GetChildAt(i);
        EXPECT_EQ(pNode, c->GetParentNode()) << where;
        EXPECT_EQ(i, c->GetSiblingIndex()) << where;
        EXPECT_EQ(i > 0 ? pNode->GetChildAt(i - 1) : nullptr, c->GetPrevSibling()) << where;
        EXPECT_EQ(i + 1 < pNode->GetChildCount() ? pNode->GetChildAt(i + 1) : nullptr, c->GetNextSibling()) << where;
        nTotal += 1 + CheckNode(c, where);
        // The child's own shown count can be used here, because the call above has just checked
        // it.
        if (!c->IsHidden())
            nShown += 1 + c->GetDescendantCount(true);
    }
    EXPECT_EQ(nTotal, pNode->GetDescendantCount(false)) << where;
    // A collapsed node must report 0 shown descendants, however many it would show when expanded.
    EXPECT_EQ(pNode->IsExpanded() ? nShown : 0, pNode->GetDescendantCount(true)) << where;
    return nTotal;
}

// Both lists, every counter and link, and the node of every store row.
inline void CheckTree(CExtTreeGridDataProvider& p, const std::string& where)
{
    CExtTreeGridCellNode* pRoot = p.GetRootNode();
    // Ends only this function; a caller that must stop has to ask HasFailure.
    ASSERT_NE(nullptr, pRoot);
    EXPECT_TRUE(pRoot->IsExpanded()) << where;
    EXPECT_FALSE(pRoot->IsHidden()) << where;
    CheckNode(pRoot, where);
    std::vector<CExtTreeGridCellNode*> all, shown;
    PreOrder(pRoot, false, all);
    PreOrder(pRoot, true, shown);
    EXPECT_EQ(all, ToVector(p.GetAllNodes())) << where;
    EXPECT_EQ(shown, ToVector(p.GetDisplayedNodes())) << where;
    // The inner store has its own outer rows. After them, column 0 holds the nodes themselves, one
    // row each in full tree order, so a collapsed or hidden node keeps its store row.
    ULONG nOuterRows = 0;
    p.GetInnerStore().GetOuterTotals(NULL, &nOuterRows);
    for (size_t i = 0; i < all.size(); i++)
    {
        EXPECT_EQ(all[i], p.GetInnerStore().GetStoredCell(0, (LONG)(nOuterRows + i))) << where << " store row " << i;
        EXPECT_EQ((INT)i, all[i]->GetRowIndex(false, true)) << where;
    }
    for (size_t i = 0; i < shown.size(); i++)
        EXPECT_EQ((INT)i, shown[i]->GetRowIndex(true, false)) << where;
    // The grid counts its header rows and the shown nodes only, so this total changes when a node
    // is expanded while the store rows stay.
    ULONG nGridOuterRows = 0;
    p.GetOuterTotals(NULL, &nGridOuterRows);
    EXPECT_EQ(nGridOuterRows + shown.size(), p.GetStoredRowCount()) << where;
}

inline std::wstring CellText(CExtTreeGridDataProvider& p, CExtTreeGridCellNode* pNode, LONG nCol = 0)
{
    // Looks the cell up without naming a class to create. A missing cell and an empty one both
    // read as "".
    CExtGridCell* pCell = p.GetNodeCell(pNode, nCol, NULL, false, true);
    if (pCell == NULL)
        return L"";
    CString s;
    pCell->GetText(s);
    return (LPCTSTR)s;
}

inline void SetCellText(CExtTreeGridDataProvider& p, CExtTreeGridCellNode* pNode, LPCTSTR text, LONG nCol = 0)
{
    // Naming a class lets the provider create a missing cell, so this works on a node just
    // inserted.
    CExtGridCell* pCell = p.GetNodeCell(pNode, nCol, RUNTIME_CLASS(CExtGridCellString));
    ASSERT_NE(nullptr, pCell);
    pCell->SetText(text);
}
} // namespace treetest
