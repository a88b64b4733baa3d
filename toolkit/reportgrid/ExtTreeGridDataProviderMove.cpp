// CExtTreeGridDataProvider: moving, copying and sorting subtrees. A subtree
// always keeps its node rows, cells and store rows together.
#include "ExtTreeGridDataProvider.h"

namespace
{
// Whether the children of a node are displayed.
bool ShowsChildren(const CExtTreeGridCellNode* pNode)
{
    // A node without a parent counts as displayed here, so for the root the expanded flag alone
    // decides.
    return (pNode->GetParentNode() == NULL || pNode->IsDisplayed()) && pNode->IsExpanded();
}

// Climbs the parent links from pNode. A node lies in its own subtree, so moving a node into itself
// is caught as well; a null pNode gives false.
bool IsInSubtree(const CExtTreeGridCellNode* pNode, const CExtTreeGridCellNode* pTop)
{
    for (const CExtTreeGridCellNode* p = pNode; p; p = p->GetParentNode())
        if (p == pTop)
            return true;
    return false;
}
} // namespace

// Only answers the question and leaves the tree as it is. The root, having no parent, is refused;
// a null new parent means the root.
bool CExtTreeGridDataProvider::CanMoveNode(CExtTreeGridCellNode* pNode, CExtTreeGridCellNode* pNewParent, LONG nIndex,
                                           bool bAllowIntoSubtree, bool* p_bIntoSubtree)
{
    if (p_bIntoSubtree)
        *p_bIntoSubtree = false;
    if (pNode == NULL || pNode->GetParentNode() == NULL)
        return false;
    if (pNewParent == NULL)
        pNewParent = GetRootNode();
    if (pNewParent == pNode->GetParentNode())
    {
        // Under the same parent the last possible place is n - 1, since the node is itself one of
        // the n children. With 4 children and the node at 3, index -1 becomes 3 and the answer is
        // false: nothing would change.
        LONG n = pNewParent->GetChildCount();
        if (nIndex < 0 || nIndex >= n)
            nIndex = n - 1;
        return nIndex != pNode->GetSiblingIndex();
    }
    // The climb is skipped when moving into the subtree is allowed and the caller did not ask to
    // be told about it.
    if ((!bAllowIntoSubtree || p_bIntoSubtree) && IsInSubtree(pNewParent, pNode))
    {
        if (p_bIntoSubtree)
            *p_bIntoSubtree = true;
        return bAllowIntoSubtree;
    }
    return true;
}

bool CExtTreeGridDataProvider::MoveNode(CExtTreeGridCellNode* pNode, CExtTreeGridCellNode* pNewParent, LONG nIndex)
{
    if (pNode == NULL || pNode->GetParentNode() == NULL)
        return false;
    if (pNewParent == NULL)
        pNewParent = GetRootNode();
    // A move never changes whether the subtree is displayed; a hidden node is
    // judged by where it stands, so that hidden siblings can be sorted too.
    CExtTreeGridCellNode* pOldParent = pNode->GetParentNode();
    // Both parents must agree on showing their children, because the block is put back into the
    // displayed list exactly when it was taken out of it. A target inside the node's own subtree
    // would make a cycle of parent links.
    if (ShowsChildren(pOldParent) != ShowsChildren(pNewParent) || IsInSubtree(pNewParent, pNode))
        return false;
    LONG n = pNewParent->GetChildCount();
    if (nIndex < 0 || nIndex > n)
        nIndex = n;
    INT nOldIndex = pNode->GetSiblingIndex();
    bool bShown = pNode->IsDisplayed();
    // Both lists are in pre-order, so a node and its descendants form one contiguous block. With 3
    // descendants, 1 of them displayed, the blocks are 4 and 2 entries long.
    LONG nBlockAll = pNode->m_nTotalCount + 1, nBlockShown = pNode->m_nDisplayedCount + 1;
    // The source position has to be read before Unlink, while the tree still describes the old
    // order.
    LONG nSrcAll = pNode->GetRowIndex(false, true);
    NodeList blockAll, blockShown;
    for (LONG k = 0; k < nBlockAll; k++)
        blockAll.Add(m_arrAllNodes[nSrcAll + k]);
    m_arrAllNodes.RemoveAt(nSrcAll, nBlockAll);
    if (bShown)
    {
        LONG nSrcShown = pNode->GetRowIndex(true, false);
        for (LONG k = 0; k < nBlockShown; k++)
            blockShown.Add(m_arrDisplayed[nSrcShown + k]);
        m_arrDisplayed.RemoveAt(nSrcShown, nBlockShown);
    }
    // This depends on the hidden flag, not on bShown: a node that is not hidden passes on its
    // count even when bShown is false.
    LONG nShownDelta = pNode->IsHidden() ? 0 : nBlockShown;
    AddDescendants(pOldParent, -nBlockAll);
    AddDisplayed(pOldParent, -nShownDelta);
    Unlink(pNode);
    // nIndex counts positions with the node still in place; unlinking shifts later siblings down
    // by one. Moving B of A B C D to index 3 links it at 2 and gives A C B D.
    Link(pNode, pNewParent, (pNewParent == pOldParent && nIndex > nOldIndex) ? nIndex - 1 : nIndex);
    AddDescendants(pNewParent, nBlockAll);
    AddDisplayed(pNewParent, nShownDelta);
    // The tree now has the new order while the list lacks the block, so this index is the
    // insertion point in the shortened list.
    LONG nDstAll = pNode->GetRowIndex(false, true);
    m_arrAllNodes.InsertAt(nDstAll, &blockAll);
    if (bShown)
        m_arrDisplayed.InsertAt(pNode->GetRowIndex(true, false), &blockShown);
    // The store rows follow the block, one row at a time.
    ULONG nOuter = StoreOuterRows();
    for (LONG k = 0; k < nBlockAll && nDstAll != nSrcAll; k++)
    {
        // Moving up, source and target advance together: a block of 2 from 5 to 2 moves 5 to 2,
        // then 6 to 3. Moving down, each removal brings the next block row to the same source, so
        // from 2 to 5 the call is 2 to 7, twice.
        if (nDstAll < nSrcAll)
            m_store.MoveSeries(false, nOuter + nSrcAll + k, nOuter + nDstAll + k);
        else
            m_store.MoveSeries(false, nOuter + nSrcAll, nOuter + nDstAll + nBlockAll);
    }
    return true;
}

bool CExtTreeGridDataProvider::CopyNodeCells(CExtTreeGridCellNode* pSource, CExtTreeGridCellNode* pCopy)
{
    // A store row is the outer row count plus the position among all nodes. Both positions are
    // looked up here, after the copy was inserted, because that may have shifted the source.
    ULONG nOuter = StoreOuterRows();
    ULONG nSrcRow = nOuter + (ULONG)pSource->GetRowIndex(false, true);
    ULONG nDstRow = nOuter + (ULONG)pCopy->GetRowIndex(false, true);
    ULONG nCols = m_store.GetStoredColumnCount();
    // Reserved columns are not copied, and a null source cell leaves the copy's cell untouched.
    for (ULONG c = m_nReservedColumns; c < nCols; c++)
    {
        CExtGridCell* pCell = m_store.GetStoredCell((LONG)c, (LONG)nSrcRow);
        if (pCell && !m_store.SetStoredCellRange(c, nDstRow, 1, 1, pCell, true))
            return false;
    }
    return true;
}

// Copies the node, then its children recursively, then its cells. Each level removes its own
// partial copy on failure, so a failed call leaves no copied nodes behind.
CExtTreeGridCellNode* CExtTreeGridDataProvider::CopyNode(CExtTreeGridCellNode* pSource,
                                                         CExtTreeGridCellNode* pNewParent,
                                                         CExtTreeGridCellNode* pExcluded, LONG nIndex, INT nExpandMode,
                                                         bool bCopyCells)
{
    if (pSource == NULL || pSource->GetParentNode() == NULL)
        return NULL;
    CExtTreeGridCellNode* pCopy = InsertNodes(pNewParent, nIndex, 1);
    if (pCopy == NULL)
        return NULL;
    // Copying into the source's own subtree must not copy the copy.
    if (pExcluded == NULL)
        pExcluded = pCopy;
    bool bExpand = nExpandMode == 2 || (nExpandMode == 3 && pSource->IsExpanded());
    ExpandNode(pCopy, bExpand ? 2 : 1);
    // The count is taken after the insertion. Copying a node with 2 children into itself gives 3
    // here, and the loop skips the new one through pExcluded.
    INT nChildren = pSource->GetChildCount();
    for (INT i = 0; i < nChildren; i++)
    {
        CExtTreeGridCellNode* pChild = pSource->GetChildAt(i);
        if (pChild != pExcluded && CopyNode(pChild, pCopy, pExcluded, -1, nExpandMode, bCopyCells) == NULL)
        {
            RemoveNode(pCopy, false);
            return NULL;
        }
    }
    if (bCopyCells && !CopyNodeCells(pSource, pCopy))
    {
        RemoveNode(pCopy, false);
        return NULL;
    }
    return pCopy;
}

CExtTreeGridCellNode* CExtTreeGridDataProvider::MoveOrCopyNode(CExtTreeGridCellNode* pNode,
                                                               CExtTreeGridCellNode* pNewParent, LONG nIndex,
                                                               bool bMove, bool bByCopy, bool bCopyCells,
                                                               INT nExpandMode, bool bAllowIntoSubtree,
                                                               bool* p_bIntoSubtree)
{
    // A move passes false, so a target in the node's own subtree is refused whatever
    // bAllowIntoSubtree says.
    if (!CanMoveNode(pNode, pNewParent, nIndex, bMove ? false : bAllowIntoSubtree, p_bIntoSubtree))
        return NULL;
    if (pNewParent == NULL)
        pNewParent = GetRootNode();
    if (nIndex < 0 || nIndex > pNewParent->GetChildCount())
        nIndex = pNewParent->GetChildCount();
    // A direct move keeps the same node object; bCopyCells and nExpandMode play no part.
    if (bMove && !bByCopy)
        return MoveNode(pNode, pNewParent, nIndex) ? pNode : NULL;
    CExtTreeGridCellNode* pCopy = CopyNode(pNode, pNewParent, NULL, nIndex, nExpandMode, bCopyCells);
    // The source goes only after the copy has succeeded. The caller must continue with the
    // returned node, not pNode.
    if (pCopy && bMove)
        RemoveNode(pNode, false);
    return pCopy;
}

// --- sorting children ---------------------------------------------------------

bool CExtTreeGridDataProvider::IsSortOrderValid(const CExtGridDataSortOrder& order)
{
    LONG nCols = (LONG)GetStoredColumnCount();
    for (INT_PTR i = 0; i < order.GetCount(); i++)
        if (order.GetAt(i).m_nRowColNo < 0 || order.GetAt(i).m_nRowColNo >= nCols)
            return false;
    return true;
}

int CExtTreeGridDataProvider::CompareCells(const CExtGridCell* pCell1, const CExtGridCell* pCell2)
{
    return GetInnerStore().CompareCells(pCell1, pCell2);
}

// Later keys count only while earlier ones are equal. If all are equal, the addresses of the first
// key's cells decide, regardless of direction, so 0 remains for identical pointers, such as two
// null cells.
int CExtTreeGridDataProvider::CompareChildren(LONG nIndex1, LONG nIndex2, CExtTreeGridCellNode* pNode,
                                              const CExtGridDataSortOrder& order)
{
    if (nIndex1 == nIndex2)
        return 0;
    CExtTreeGridCellNode* pChild1 = pNode->GetChildAt(nIndex1);
    CExtTreeGridCellNode* pChild2 = pNode->GetChildAt(nIndex2);
    int nTieBreak = 0;
    for (INT_PTR i = 0; i < order.GetCount(); i++)
    {
        const CExtGridDataSortOrder::ITEM_INFO& key = order.GetAt(i);
        CExtGridCell* pCell1 = GetNodeCell(pChild1, key.m_nRowColNo, NULL, true, true);
        CExtGridCell* pCell2 = GetNodeCell(pChild2, key.m_nRowColNo, NULL, true, true);
        int r = key.m_bAscending ? CompareCells(pCell1, pCell2) : CompareCells(pCell2, pCell1);
        if (r != 0)
            return r;
        if (i == 0)
            nTieBreak = pCell1 < pCell2 ? -1 : (pCell1 > pCell2 ? 1 : 0);
    }
    return nTieBreak;
}

// Moves the higher child to the lower index instead of exchanging the two: positions 1 and 3 of A
// B C D give A D B C. The indexes must differ, or CanMoveNode refuses and this returns false.
bool CExtTreeGridDataProvider::SwapChildren(LONG nIndex1, LONG nIndex2, ULONG& nMoves, ITreeDataProviderEvents* pEvents,
                                            CExtTreeGridCellNode* pNode)
{
    if (pEvents)
        pEvents->OnTreeSortMove(pNode->GetChildAt(nIndex1), pNode->GetChildAt(nIndex2), nMoves);
    nMoves++;
    LONG nLow = nIndex1 < nIndex2 ? nIndex1 : nIndex2;
    LONG nHigh = nIndex1 < nIndex2 ? nIndex2 : nIndex1;
    return MoveOrCopyNode(pNode->GetChildAt(nHigh), pNode, nLow, true, false, true, 3, true) != NULL;
}

bool CExtTreeGridDataProvider::QuickSortChildren(CExtTreeGridCellNode* pNode, ITreeDataProviderEvents* pEvents,
                                                 const CExtGridDataSortOrder& order, ULONG& nMoves, LONG nLow,
                                                 LONG nHigh)
{
    if (nLow > nHigh)
        return true;
    LONG nMid = (nLow + nHigh) / 2, i = nLow, j = nHigh;
    do
    {
        // The bounds keep both scans inside nLow to nHigh, whatever the comparisons return.
        while (i < nHigh && CompareChildren(i, nMid, pNode, order) < 0)
            i++;
        while (j > nLow && CompareChildren(j, nMid, pNode, order) > 0)
            j--;
        if (j < i)
            break;
        // Children that compare equal stay put, so they add nothing to nMoves.
        if (i != j && CompareChildren(i, j, pNode, order) != 0)
        {
            if (nMid == i)
                nMid = j;
            else if (nMid == j)
                nMid = i;
            if (!SwapChildren(i, j, nMoves, pEvents, pNode))
                return false;
        }
        i++;
        j--;
    } while (i <= j);
    if (nLow < j && !QuickSortChildren(pNode, pEvents, order, nMoves, nLow, j))
        return false;
    if (i < nHigh && !QuickSortChildren(pNode, pEvents, order, nMoves, i, nHigh))
        return false;
    return true;
}

// Orders the direct children only; each takes its subtree along unchanged. With fewer than two
// children or an empty order it succeeds without sending events.
bool CExtTreeGridDataProvider::SortChildren(CExtTreeGridCellNode* pNode, const CExtGridDataSortOrder& order,
                                            ITreeDataProviderEvents* pEvents)
{
    if (pNode == NULL)
        pNode = GetRootNode();
    if (pNode == NULL || order.IsEmpty() || pNode->GetChildCount() < 2)
        return true;
    if (!IsSortOrderValid(order))
        return false;
    if (pEvents)
        pEvents->OnTreeSortBegin();
    // Whole passes until one moves nothing: a move shifts the children
    // between, so one pass alone need not leave them sorted.
    bool bOk = true;
    for (;;)
    {
        // Counting restarts with each pass, and so do the numbers sent to OnTreeSortMove.
        ULONG nMoves = 0;
        if (!QuickSortChildren(pNode, pEvents, order, nMoves, 0, pNode->GetChildCount() - 1))
        {
            bOk = false;
            break;
        }
        if (nMoves == 0)
            break;
    }
    // Sent after a failure too, so each begin has its end. Moves made before the failure stay in
    // place.
    if (pEvents)
        pEvents->OnTreeSortEnd();
    return bOk;
}
