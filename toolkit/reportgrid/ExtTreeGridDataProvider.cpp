// CExtTreeGridDataProvider: the store layout, index mapping, and the tree
// operations insert, remove, expand and collapse (hiding lives in the node).
#include "ExtTreeGridDataProvider.h"

#include <algorithm>

// Presents a tree as the rows of a flat cell store. Store column 0 holds the node cells, row 0
// holds the root, and below the outer rows there is one store row per node in preorder.
// m_arrAllNodes mirrors those rows, while m_arrDisplayed lists just the nodes that have a grid
// row, so a grid row is mapped through its displayed node to a store row. Insert, remove, expand
// and hide must keep the store, both lists, the links and the two counters in step. The root is
// made on first use, through GetInnerStore.
IMPLEMENT_DYNAMIC(CExtTreeGridDataProvider, CExtGridDataProvider)

CExtTreeGridDataProvider::CExtTreeGridDataProvider()
    : m_pRoot(NULL), m_nReservedColumns(1), m_nReservedRows(1), m_pNodeRTC(RUNTIME_CLASS(CExtTreeGridCellNode)),
      m_nDefaultIndent(19), m_pOwner(NULL)
{
    // Nodes know the store as their data provider; this pointer leads their destructor from there
    // to this object.
    m_store.m_pHost = this;
}

CExtTreeGridDataProvider::~CExtTreeGridDataProvider()
{
    // Nodes destroyed with the store must not call back into a half-destroyed provider.
    m_pOwner = NULL;
    // With m_pHost cleared, node destructors skip OnNodeDestroyed. The store is a member, so it is
    // destroyed only after this body has run.
    m_store.m_pHost = NULL;
    m_arrAllNodes.RemoveAll();
    m_arrDisplayed.RemoveAll();
}

// --- store and mapping ------------------------------------------------------

CExtGridDataProviderMemory& CExtTreeGridDataProvider::GetInnerStore()
{
    // On first use the reserved column and row must exist before the root cell can be made at 0,
    // 0. If an insertion fails, the store comes back without a root, so callers of GetRootNode
    // have to test for NULL.
    if (m_pRoot == NULL && m_store.GetStoredColumnCount() == 0)
    {
        if (!m_store.InsertStoredColumns(0, m_nReservedColumns) || !m_store.InsertStoredRows(0, m_nReservedRows))
            return m_store;
        m_store.SetOuterTotals(m_nReservedColumns, m_nReservedRows);
    }
    if (m_pRoot == NULL)
    {
        m_pRoot = dynamic_cast<CExtTreeGridCellNode*>(m_store.GetStoredCell(0, 0, m_pNodeRTC, true, true));
        if (m_pRoot)
        {
            // The root has to be expanded from the start: AddDisplayed stops at a collapsed node,
            // and InsertNodes gives displayed rows only to children of an expanded parent.
            m_pRoot->SetExpandedFlag(true);
            OnNodeCreated(m_pRoot);
        }
    }
    return m_store;
}

CExtTreeGridCellNode* CExtTreeGridDataProvider::GetRootNode()
{
    GetInnerStore();
    return m_pRoot;
}

ULONG CExtTreeGridDataProvider::StoreOuterColumns()
{
    ULONG nCols = 0;
    GetInnerStore().GetOuterTotals(&nCols, NULL);
    return nCols;
}

ULONG CExtTreeGridDataProvider::StoreOuterRows()
{
    ULONG nRows = 0;
    GetInnerStore().GetOuterTotals(NULL, &nRows);
    return nRows;
}

// The store's outer total includes the reserved rows, so they are taken off here: a total of 3
// with 1 reserved leaves 2.
ULONG CExtTreeGridDataProvider::GridOuterRows()
{
    return StoreOuterRows() - m_nReservedRows;
}

// Reserved columns come first in the store, so with 1 reserved the grid's column 0 is store column
// 1.
LONG CExtTreeGridDataProvider::MapColumnToStore(LONG nColNo)
{
    return nColNo + (LONG)m_nReservedColumns;
}

// Outer rows shift past the reserved ones, and later rows go through the displayed node. With 1
// reserved and 1 outer row, grid row 0 is store row 1, and grid row 3 is entry 2 of
// m_arrDisplayed; if that node's full index is 5, its store row is 2 + 5 = 7. A row past the last
// displayed node gives -1.
LONG CExtTreeGridDataProvider::MapRowToStore(LONG nRowNo)
{
    LONG nOuter = (LONG)GridOuterRows();
    if (nRowNo < nOuter)
        return (LONG)m_nReservedRows + nRowNo;
    LONG k = nRowNo - nOuter;
    if (k >= (LONG)m_arrDisplayed.GetSize())
        return -1;
    return (LONG)StoreOuterRows() + GetNodeIndex(m_arrDisplayed[k]);
}

// The hint is a guess checked against the list. Inserting or removing nodes shifts later ones
// without touching their hints, and a stale hint is caught because its slot is past the end or
// holds another node. Only then is the index counted again by walking the links.
LONG CExtTreeGridDataProvider::GetNodeIndex(CExtTreeGridCellNode* pNode)
{
    LONG nHint = pNode->m_nAllIndexHint;
    if (nHint >= 0 && nHint < (LONG)m_arrAllNodes.GetSize() && m_arrAllNodes[nHint] == pNode)
        return nHint;
    pNode->m_nAllIndexHint = pNode->GetRowIndex(false, true);
    return pNode->m_nAllIndexHint;
}

ULONG CExtTreeGridDataProvider::GetDisplayedNodeCount()
{
    return (ULONG)m_arrDisplayed.GetSize();
}

CExtTreeGridCellNode* CExtTreeGridDataProvider::GetNodeAtRow(ULONG nRowNo)
{
    // The displayed list answers in O(1).
    ULONG nOuter = GridOuterRows();
    // The subtraction is unsigned, so rows before nOuter must be ruled out first or they would
    // wrap to huge numbers.
    if (nRowNo < nOuter || nRowNo - nOuter >= (ULONG)m_arrDisplayed.GetSize())
        return NULL;
    return m_arrDisplayed[(INT_PTR)(nRowNo - nOuter)];
}

// Takes a row number counted from the first row after the outer ones, and gives 0 when no node is
// there. A negative node indent means the default: with 19 throughout, a top-level node gets 19
// and its child 38.
INT CExtTreeGridDataProvider::GetRowIndent(ULONG nDataRowNo)
{
    INT nIndent = 0;
    for (CExtTreeGridCellNode* p = GetNodeAtRow(nDataRowNo + GridOuterRows()); p && p->GetParentNode();
         p = p->GetParentNode())
        nIndent += p->GetIndent() < 0 ? m_nDefaultIndent : p->GetIndent();
    return nIndent;
}

// --- provider slots -----------------------------------------------------------

LPTSTR CExtTreeGridDataProvider::AllocString(INT nCharCount)
{
    return GetInnerStore().AllocString(nCharCount);
}

void CExtTreeGridDataProvider::FreeString(LPTSTR pStr)
{
    GetInnerStore().FreeString(pStr);
}

bool CExtTreeGridDataProvider::InsertStoredColumns(ULONG nColNo, ULONG nInsertCount)
{
    return GetInnerStore().InsertStoredColumns((ULONG)MapColumnToStore((LONG)nColNo), nInsertCount);
}

bool CExtTreeGridDataProvider::InsertStoredRows(ULONG nRowNo, ULONG nInsertCount)
{
    if (nRowNo > StoreOuterRows())
        return false;
    return m_store.InsertStoredRows(nRowNo, nInsertCount);
}

ULONG CExtTreeGridDataProvider::GetStoredColumnCount()
{
    return GetInnerStore().GetStoredColumnCount() - StoreOuterColumns();
}

// Nodes that are hidden or lie under a collapsed or hidden ancestor keep their store rows but are
// not counted here.
ULONG CExtTreeGridDataProvider::GetStoredRowCount()
{
    return GridOuterRows() + GetDisplayedNodeCount();
}

bool CExtTreeGridDataProvider::RemoveStoredColumns(ULONG nColNo, ULONG nRemoveCount)
{
    return GetInnerStore().RemoveStoredColumns((ULONG)MapColumnToStore((LONG)nColNo), nRemoveCount);
}

// Refuses each call: nodes leave through RemoveNode, which keeps the lists, links and counters in
// step with the store.
bool CExtTreeGridDataProvider::RemoveStoredRows(ULONG, ULONG)
{
    return false;
}

void CExtTreeGridDataProvider::CompactStorage()
{
    GetInnerStore().CompactStorage();
}

bool CExtTreeGridDataProvider::BindRowDefaultCell(ULONG nRowNo, CExtGridCell* pCell)
{
    LONG nRow = nRowNo == (ULONG)-1 ? -1 : MapRowToStore((LONG)nRowNo);
    return GetInnerStore().BindRowDefaultCell((ULONG)nRow, pCell);
}

bool CExtTreeGridDataProvider::BindColumnDefaultCell(ULONG nColNo, CExtGridCell* pCell)
{
    // The value -1 is passed on unmapped. With 1 reserved column, mapping would turn it into store
    // column 0, where the nodes live.
    ULONG nCol = nColNo == (ULONG)-1 ? nColNo : (ULONG)MapColumnToStore((LONG)nColNo);
    return GetInnerStore().BindColumnDefaultCell(nCol, pCell);
}

void CExtTreeGridDataProvider::UnbindRowDefaultCells()
{
    GetInnerStore().UnbindRowDefaultCells();
}

void CExtTreeGridDataProvider::UnbindColumnDefaultCells()
{
    GetInnerStore().UnbindColumnDefaultCells();
}

CExtGridCell* CExtTreeGridDataProvider::GetRowDefaultCell(ULONG nRowNo)
{
    LONG nRow = nRowNo == (ULONG)-1 ? -1 : MapRowToStore((LONG)nRowNo);
    return GetInnerStore().GetRowDefaultCell((ULONG)nRow);
}

CExtGridCell* CExtTreeGridDataProvider::GetColumnDefaultCell(ULONG nColNo)
{
    ULONG nCol = nColNo == (ULONG)-1 ? nColNo : (ULONG)MapColumnToStore((LONG)nColNo);
    return GetInnerStore().GetColumnDefaultCell(nCol);
}

CExtGridCell* CExtTreeGridDataProvider::GetStoredCell(LONG nColNo, LONG nRowNo, CRuntimeClass* pInitRTC,
                                                      bool bAutoFindValue, bool bUseColumnDefaultValue)
{
    // Called for its side effect: the root and the outer totals must exist before rows are mapped
    // and m_store is used directly.
    GetInnerStore();
    if (nColNo < 0 || nRowNo < 0)
        return NULL;
    LONG nStoreRow = MapRowToStore(nRowNo);
    if (nStoreRow < 0)
        return NULL;
    return m_store.GetStoredCell(MapColumnToStore(nColNo), nStoreRow, pInitRTC, bAutoFindValue, bUseColumnDefaultValue);
}

bool CExtTreeGridDataProvider::SetStoredCellRange(ULONG nColNo, ULONG nRowNo, ULONG nColCount, ULONG nRowCount,
                                                  const CExtGridCell* pCellNewValue, bool bReplace,
                                                  CRuntimeClass* pInitRTC, bool bAutoFindValue,
                                                  bool bUseColumnDefaultValue, ULONG* p_nUpdatedCellsCount)
{
    GetInnerStore();
    LONG nStoreRow = MapRowToStore((LONG)nRowNo);
    if (nStoreRow < 0)
        return false;
    return m_store.SetStoredCellRange((ULONG)MapColumnToStore((LONG)nColNo), (ULONG)nStoreRow, nColCount, nRowCount,
                                      pCellNewValue, bReplace, pInitRTC, bAutoFindValue, bUseColumnDefaultValue,
                                      p_nUpdatedCellsCount);
}

bool CExtTreeGridDataProvider::SetOuterTotals(ULONG nOuterColumnTotal, ULONG nOuterRowTotal)
{
    // The caller's totals leave out the reserved part, so it is added here and taken off again in
    // GetOuterTotals.
    return GetInnerStore().SetOuterTotals(nOuterColumnTotal + m_nReservedColumns, nOuterRowTotal + m_nReservedRows);
}

void CExtTreeGridDataProvider::GetOuterTotals(ULONG* p_nOuterColumnTotal, ULONG* p_nOuterRowTotal) const
{
    // Even a query may have to create the root and the reserved cells, which needs a non-const
    // object.
    CExtTreeGridDataProvider* pThis = const_cast<CExtTreeGridDataProvider*>(this);
    if (p_nOuterColumnTotal)
        *p_nOuterColumnTotal = pThis->StoreOuterColumns() - m_nReservedColumns;
    if (p_nOuterRowTotal)
        *p_nOuterRowTotal = pThis->GridOuterRows();
}

LONG CExtTreeGridDataProvider::GetIconEntryCount() const
{
    // Icon and font entries do not depend on the row layout, so these calls go straight to m_store
    // and create no root.
    return m_store.GetIconEntryCount();
}

CExtGridProviderIcon* CExtTreeGridDataProvider::GetIconEntry(LONG nIndex)
{
    return m_store.GetIconEntry(nIndex);
}

LONG CExtTreeGridDataProvider::InsertIconEntry(CExtGridProviderIcon* pIcon, LONG nPos, bool bCopyIcon)
{
    return m_store.InsertIconEntry(pIcon, nPos, bCopyIcon);
}

LONG CExtTreeGridDataProvider::RemoveIconEntries(LONG nFirst, LONG nCount)
{
    return m_store.RemoveIconEntries(nFirst, nCount);
}

LONG CExtTreeGridDataProvider::GetFontEntryCount() const
{
    return m_store.GetFontEntryCount();
}

HFONT CExtTreeGridDataProvider::GetFontEntry(LONG nIndex)
{
    return m_store.GetFontEntry(nIndex);
}

LONG CExtTreeGridDataProvider::InsertFontEntry(HFONT hFont, LONG nPos, bool bCopyFont)
{
    return m_store.InsertFontEntry(hFont, nPos, bCopyFont);
}

LONG CExtTreeGridDataProvider::RemoveFontEntries(LONG nFirst, LONG nCount)
{
    return m_store.RemoveFontEntries(nFirst, nCount);
}

// Sort requests are accepted without effect. Store rows have to stay in the preorder that
// m_arrAllNodes mirrors, so they must not be reordered on their own.
bool CExtTreeGridDataProvider::ReapplySortOrder(bool, IDataProviderEvents*)
{
    return true;
}

bool CExtTreeGridDataProvider::SetProviderSortOrder(const CExtGridDataSortOrder&, bool, IDataProviderEvents*)
{
    return true;
}

bool CExtTreeGridDataProvider::GetProviderSortOrder(CExtGridDataSortOrder& order, bool)
{
    order.Empty();
    return true;
}

bool CExtTreeGridDataProvider::MoveSeries(bool bColumns, ULONG nRowColNoSrc, ULONG nRowColNoDst,
                                          IDataProviderEvents* pEvents)
{
    // A row move reports success and changes nothing, for the same reason: the tree decides the
    // row order.
    if (!bColumns)
        return true;
    return GetInnerStore().MoveSeries(true, (ULONG)MapColumnToStore((LONG)nRowColNoSrc),
                                      (ULONG)MapColumnToStore((LONG)nRowColNoDst), pEvents);
}

// --- counters and links -------------------------------------------------------

void CExtTreeGridDataProvider::AddDescendants(CExtTreeGridCellNode* pNode, LONG nDelta)
{
    // The walk takes in pNode itself and the root. m_nTotalCount counts descendants whether or not
    // they are collapsed or hidden, so nothing stops it early.
    for (; pNode; pNode = pNode->m_pParent)
        pNode->m_nTotalCount += nDelta;
}

void CExtTreeGridDataProvider::AddDisplayed(CExtTreeGridCellNode* pNode, LONG nDelta)
{
    // A collapsed node keeps a count of 0, so the walk ends there. A hidden node still takes the
    // change, because SetHidden needs its count to bring the rows back, but nothing above it does.
    for (; pNode && pNode->IsExpanded(); pNode = pNode->m_pParent)
    {
        pNode->m_nDisplayedCount = std::max(0L, pNode->m_nDisplayedCount + nDelta);
        if (pNode->IsHidden())
            return;
    }
}

// Works out from the children how many rows the node has, or would have if expanded, since a
// collapsed node's own count is 0. Three children, one hidden and the others with counts 0 and 4,
// give 1 + 5 = 6.
LONG CExtTreeGridDataProvider::ShownChildRows(CExtTreeGridCellNode* pNode) const
{
    LONG nRows = 0;
    for (INT i = 0; i < pNode->GetChildCount(); i++)
    {
        CExtTreeGridCellNode* c = pNode->GetChildAt(i);
        if (!c->IsHidden())
            nRows += 1 + c->m_nDisplayedCount;
    }
    return nRows;
}

// Appends the displayed descendants in preorder, the order m_arrDisplayed needs, without the node
// itself. It looks only from pNode downwards, so the caller has to know that pNode is displayed.
void CExtTreeGridDataProvider::CollectDisplayedSubtree(CExtTreeGridCellNode* pNode, NodeList& list)
{
    if (!pNode->IsExpanded())
        return;
    for (INT i = 0; i < pNode->GetChildCount(); i++)
    {
        CExtTreeGridCellNode* c = pNode->GetChildAt(i);
        if (c->IsHidden())
            continue;
        list.Add(c);
        CollectDisplayedSubtree(c, list);
    }
}

void CExtTreeGridDataProvider::Relink(CExtTreeGridCellNode* pParent, INT nFrom)
{
    INT nCount = pParent->GetChildCount();
    // Starts one child early, because the child before the change needs a new m_pNext: a change at
    // 3 begins at 2. It runs to the end, as the later indexes may have shifted.
    for (INT i = std::max(0, nFrom - 1); i < nCount; i++)
    {
        CExtTreeGridCellNode* c = pParent->GetChildAt(i);
        c->m_nSiblingIndex = i;
        c->m_pPrev = i > 0 ? pParent->GetChildAt(i - 1) : NULL;
        c->m_pNext = i + 1 < nCount ? pParent->GetChildAt(i + 1) : NULL;
    }
}

// Takes the node out of its parent's child list only; the caller adjusts the row lists, counters
// and store rows. m_nSiblingIndex must be current, because it picks the entry to remove.
void CExtTreeGridDataProvider::Unlink(CExtTreeGridCellNode* pNode)
{
    CExtTreeGridCellNode* pParent = pNode->m_pParent;
    INT nIndex = pNode->m_nSiblingIndex;
    pParent->m_arrChildren.RemoveAt(nIndex);
    pNode->m_pNext = pNode->m_pPrev = NULL;
    pNode->m_pParent = NULL;
    Relink(pParent, nIndex);
}

void CExtTreeGridDataProvider::Link(CExtTreeGridCellNode* pNode, CExtTreeGridCellNode* pParent, INT nIndex)
{
    pParent->m_arrChildren.InsertAt(nIndex, pNode);
    pNode->m_pParent = pParent;
    Relink(pParent, nIndex);
}

// --- tree operations ----------------------------------------------------------

CExtTreeGridCellNode* CExtTreeGridDataProvider::InsertNodes(CExtTreeGridCellNode* pParent, LONG nIndex, ULONG nCount)
{
    if (nCount == 0)
        return NULL;
    CExtTreeGridCellNode* pRoot = GetRootNode();
    if (pRoot == NULL)
        return NULL;
    if (pParent == NULL)
        pParent = pRoot;
    LONG n = pParent->GetChildCount();
    // An index outside 0 to n appends.
    if (nIndex < 0 || nIndex > n)
        nIndex = n;
    // The new rows are placed relative to an anchor: index 0 goes right behind the parent's row,
    // index n behind its whole subtree, and anything between takes the row of the child now there.
    // Appending to a parent at full index 4 with 3 descendants gives 4 + 3 + 1 = 8. The root has
    // no row, so its offset lacks the 1.
    bool bRoot = pParent == pRoot;
    CExtTreeGridCellNode* pAnchor = pParent;
    LONG nOffAll = 0, nOffShown = 0;
    if (nIndex == 0)
        nOffAll = nOffShown = bRoot ? 0 : 1;
    else if (nIndex == n)
    {
        nOffAll = pParent->m_nTotalCount + (bRoot ? 0 : 1);
        nOffShown = pParent->m_nDisplayedCount + (bRoot ? 0 : 1);
    }
    else
        pAnchor = pParent->GetChildAt(nIndex);
    // Positions are worked out before anything changes, because GetRowIndex relies on links and
    // counts that the insertion alters.
    LONG p = pAnchor->GetRowIndex(false, true) + nOffAll;
    // Hidden earlier siblings hold no displayed rows, so the shown position
    // counts only the shown ones.
    bool bShown = pParent->IsDisplayed() && pParent->IsExpanded();
    // The value -1 marks a parent whose children are not on show: the new nodes get store rows but
    // no displayed ones.
    LONG q = bShown ? pAnchor->GetRowIndex(true, false) + nOffShown : -1;
    ULONG nStoreRow = StoreOuterRows() + (ULONG)p;
    if (!m_store.InsertStoredRows(nStoreRow, nCount))
        return NULL;
    CExtTreeGridCellNode* pFirst = NULL;
    for (ULONG k = 0; k < nCount; k++)
    {
        CExtTreeGridCellNode* pNode =
            dynamic_cast<CExtTreeGridCellNode*>(m_store.GetStoredCell(0, nStoreRow + k, m_pNodeRTC, true, true));
        if (pNode == NULL)
        {
            // Out of memory half way: give back the rows not yet made nodes.
            m_store.RemoveStoredRows(nStoreRow + k, nCount - k);
            nCount = k;
            break;
        }
        // The hook runs before the node is linked, so it sees a node without a parent.
        OnNodeCreated(pNode);
        // The index is known here, so GetNodeIndex can answer without a walk, even before Relink
        // has set the sibling links.
        pNode->m_nAllIndexHint = p + (LONG)k;
        m_arrAllNodes.InsertAt(p + k, pNode);
        if (q >= 0)
            m_arrDisplayed.InsertAt(q + k, pNode);
        pNode->m_pParent = pParent;
        pParent->m_arrChildren.InsertAt(nIndex + k, pNode);
        if (pFirst == NULL)
            pFirst = pNode;
    }
    if (nCount == 0)
        return NULL;
    // By now nCount is the number of nodes really made. The sibling links are set once for the
    // whole run rather than per node.
    Relink(pParent, nIndex);
    AddDescendants(pParent, (LONG)nCount);
    AddDisplayed(pParent, (LONG)nCount);
    return pFirst;
}

// Works bottom up: each child first loses its own descendants but stays as a leaf, so the children
// then fill m neighbouring rows that go in one block. The node itself stays if it is the root or
// bChildrenOnly is set. The result counts the removed descendants, not the node: with 2 children,
// one of which has 3 of its own, it is 5.
ULONG CExtTreeGridDataProvider::RemoveNode(CExtTreeGridCellNode* pNode, bool bChildrenOnly)
{
    if (pNode == NULL)
        return 0;
    bool bRoot = pNode->m_pParent == NULL;
    bool bKeep = bChildrenOnly || bRoot;
    LONG nOffset = bRoot ? 0 : 1;
    // Hidden nodes have no displayed row. Showing each node first, here and in the recursive
    // calls, gives one displayed row per child wherever the parent is shown expanded, so removing
    // m rows below is exact.
    pNode->SetHidden(this, false);
    ULONG nRemoved = 0;
    // These calls keep the child itself, so the child count does not change during the loop.
    for (INT i = 0; i < pNode->GetChildCount(); i++)
        nRemoved += RemoveNode(pNode->GetChildAt(i), true);
    LONG m = pNode->GetChildCount();
    // A kept leaf moves no rows: skip the sibling walks, or emptying a flat
    // list would cost a walk per item.
    if (m == 0 && bKeep)
        return nRemoved;
    // Positions are taken once the deeper rows are gone but while the node is still linked, since
    // GetRowIndex walks those links.
    LONG p = bRoot ? 0 : GetNodeIndex(pNode);
    bool bDisplayed = bRoot || pNode->IsDisplayed();
    LONG q = bDisplayed ? pNode->GetRowIndex(true, false) : -1;
    ULONG nStoreOuter = StoreOuterRows();
    if (m > 0)
    {
        bool bShownExpanded = bDisplayed && pNode->IsExpanded();
        m_arrAllNodes.RemoveAt(p + nOffset, m);
        // The children start one row behind the node, or at row 0 for the root, which is what
        // nOffset stands for. If they were not on show, there are no displayed rows to take out.
        if (bShownExpanded)
            m_arrDisplayed.RemoveAt(q + nOffset, m);
        pNode->m_arrChildren.RemoveAll();
        AddDescendants(pNode, -m);
        AddDisplayed(pNode, -m);
        if (!bShownExpanded && !bRoot)
            pNode->SetExpandedFlag(false);
        nRemoved += (ULONG)m;
        // The store gives up the child cells last, when neither list nor the child array refers to
        // them any more.
        m_store.RemoveStoredRows(nStoreOuter + (ULONG)(nOffset + p), (ULONG)m);
    }
    if (bKeep)
        return nRemoved;
    // Kept in a local because Unlink clears m_pParent, while the counters from the parent upwards
    // still have to drop by 1.
    CExtTreeGridCellNode* pParent = pNode->m_pParent;
    Unlink(pNode);
    m_arrAllNodes.RemoveAt(p);
    if (bDisplayed)
        m_arrDisplayed.RemoveAt(q);
    AddDescendants(pParent, -1);
    AddDisplayed(pParent, -1);
    if (!bDisplayed && pParent->m_pParent && pParent->GetChildCount() == 0)
        pParent->SetExpandedFlag(false);
    m_store.RemoveStoredRows(nStoreOuter + (ULONG)p, 1);
    return nRemoved;
}

// An nAction of 2 expands, 3 toggles and any other value collapses. The result is false for a NULL
// node or when the state would not change.
bool CExtTreeGridDataProvider::ExpandNode(CExtTreeGridCellNode* pNode, INT nAction)
{
    if (pNode == NULL)
        return false;
    bool bExpand = nAction == 2 || (nAction == 3 && !pNode->IsExpanded());
    if (bExpand == pNode->IsExpanded())
        return false;
    bool bDisplayed = pNode->m_pParent == NULL || pNode->IsDisplayed();
    LONG c = ShownChildRows(pNode);
    // Counted only when rows move: a leaf's flag alone costs nothing.
    LONG nAt = (bDisplayed && c > 0 && pNode->m_pParent) ? pNode->GetRowIndex(true, false) + 1 : 0;
    if (bExpand)
    {
        // The flag has to be set first, because CollectDisplayedSubtree finds nothing in a
        // collapsed node.
        pNode->SetExpandedFlag(true);
        if (bDisplayed && c > 0)
        {
            NodeList sub;
            CollectDisplayedSubtree(pNode, sub);
            m_arrDisplayed.InsertAt(nAt, &sub);
        }
        // The counters change even when the node is not displayed, so that a later expansion of an
        // ancestor finds the right numbers. A hidden node keeps the change to itself.
        pNode->m_nDisplayedCount = c;
        if (!pNode->IsHidden())
            AddDisplayed(pNode->m_pParent, c);
        return true;
    }
    // With the node at displayed row 4 and c = 6, nAt is 5 and rows 5 to 10 go. This needs the
    // flag and counts as they were, so it precedes the changes below.
    if (bDisplayed && c > 0)
        m_arrDisplayed.RemoveAt(nAt, c);
    pNode->SetExpandedFlag(false);
    pNode->m_nDisplayedCount = 0;
    if (!pNode->IsHidden())
        AddDisplayed(pNode->m_pParent, -c);
    return true;
}

// --- column and row reservation -------------------------------------------------

ULONG CExtTreeGridDataProvider::GetReservedColumnCount() const
{
    return m_nReservedColumns;
}

ULONG CExtTreeGridDataProvider::GetReservedRowCount() const
{
    return m_nReservedRows;
}

// At least 1 column stays reserved, because store column 0 holds the node cells, and the root must
// exist already. The change is made at the end of the reserved range: going from 4 to 2 removes
// store columns 2 and 3.
bool CExtTreeGridDataProvider::SetReservedColumnCount(ULONG nCount)
{
    if (nCount < 1 || m_pRoot == NULL)
        return false;
    ULONG nOld = m_nReservedColumns;
    if (nCount == nOld)
        return true;
    bool bOk = nCount < nOld ? m_store.RemoveStoredColumns(nCount, nOld - nCount)
                             : m_store.InsertStoredColumns(nOld, nCount - nOld);
    if (!bOk)
        return false;
    // The store's outer total includes the reserved columns, so it moves by the same amount and
    // the grid's own outer count stays as it was.
    ULONG nCols = 0, nRows = 0;
    m_store.GetOuterTotals(&nCols, &nRows);
    m_store.SetOuterTotals(nCols - nOld + nCount, nRows);
    m_nReservedColumns = nCount;
    return true;
}

// Row 0 holds the root and cannot be given up. Node indexes count from the end of the outer rows,
// so hints and both node lists stay valid when the reserved rows change.
bool CExtTreeGridDataProvider::SetReservedRowCount(ULONG nCount)
{
    if (nCount < 1 || m_pRoot == NULL)
        return false;
    ULONG nOld = m_nReservedRows;
    if (nCount == nOld)
        return true;
    bool bOk =
        nCount < nOld ? m_store.RemoveStoredRows(nCount, nOld - nCount) : m_store.InsertStoredRows(nOld, nCount - nOld);
    if (!bOk)
        return false;
    ULONG nCols = 0, nRows = 0;
    m_store.GetOuterTotals(&nCols, &nRows);
    m_store.SetOuterTotals(nCols, nRows - nOld + nCount);
    m_nReservedRows = nCount;
    return true;
}

// Turns data columns into reserved ones. Position 0 is refused, since the node cells must stay in
// store column 0.
bool CExtTreeGridDataProvider::MoveColumnsToReserved(ULONG nFirstColNo, ULONG nCount, ULONG nReservedPos)
{
    ULONG nData = GetStoredColumnCount();
    if (nReservedPos < 1 || nReservedPos > m_nReservedColumns || nFirstColNo >= nData || nFirstColNo + nCount > nData)
        return false;
    if (nCount == 0)
        return true;
    ULONG nOuter = StoreOuterColumns();
    // Each move to the left shifts the columns in between by one, so the next source is still at
    // its old number. With 2 outer columns, first column 3 and reserved position 1, the moves are
    // 5 to 1 and 6 to 2.
    for (ULONG k = 0; k < nCount; k++)
        m_store.MoveSeries(true, nOuter + nFirstColNo + k, nReservedPos + k);
    ULONG nRows = 0;
    // The moves only reorder columns. Raising the outer total is what shifts the border, so that
    // the moved ones no longer count as data columns.
    m_store.GetOuterTotals(NULL, &nRows);
    m_store.SetOuterTotals(nOuter + nCount, nRows);
    m_nReservedColumns += nCount;
    return true;
}

bool CExtTreeGridDataProvider::MoveColumnsFromReserved(ULONG nReservedPos, ULONG nCount, ULONG nColNo)
{
    if (nReservedPos < 1 || nReservedPos >= m_nReservedColumns || nReservedPos + nCount > m_nReservedColumns)
        return false;
    if (nCount == 0)
        return true;
    if (nColNo > GetStoredColumnCount())
        return false;
    ULONG nOuter = StoreOuterColumns();
    // Each move takes the column at the reserved position to just before the
    // target, so the columns arrive in their reserved order.
    for (ULONG k = 0; k < nCount; k++)
        m_store.MoveSeries(true, nReservedPos, nOuter + nColNo);
    // The border moves back over the columns just handed out. The outer total and
    // m_nReservedColumns must fall together, as the grid's own outer count is their difference.
    ULONG nRows = 0;
    m_store.GetOuterTotals(NULL, &nRows);
    m_store.SetOuterTotals(nOuter - nCount, nRows);
    m_nReservedColumns -= nCount;
    return true;
}

// --- node cells ---------------------------------------------------------------

CRuntimeClass* CExtTreeGridDataProvider::GetNodeRuntimeClass()
{
    return m_pNodeRTC;
}

// An empty hook, called for the root and for each inserted node.
void CExtTreeGridDataProvider::OnNodeCreated(CExtTreeGridCellNode*) {}

void CExtTreeGridDataProvider::OnNodeDestroyed(CExtTreeGridCellNode* pNode)
{
    if (m_pOwner)
        m_pOwner->OnTreeNodeDestroyed(pNode);
}

// Finds the cell by the node's full index rather than a grid row, so it also works for nodes that
// are hidden or under a collapsed parent. nColNo counts from the first data column: with 3 store
// outer columns, -1 is store column 2. The root has no row among the nodes and gives NULL.
CExtGridCell* CExtTreeGridDataProvider::GetNodeCell(CExtTreeGridCellNode* pNode, LONG nColNo, CRuntimeClass* pInitRTC,
                                                    bool bAutoFindValue, bool bUseColumnDefaultValue)
{
    if (pNode == NULL || pNode->m_pParent == NULL)
        return NULL;
    LONG nCol = nColNo + (LONG)StoreOuterColumns();
    LONG nRow = GetNodeIndex(pNode) + (LONG)StoreOuterRows();
    return m_store.GetStoredCell(nCol, nRow, pInitRTC, bAutoFindValue, bUseColumnDefaultValue);
}

CExtGridCell* CExtTreeGridDataProvider::SetNodeCell(CExtTreeGridCellNode* pNode, LONG nColNo,
                                                    const CExtGridCell* pCellNewValue, bool bReplace,
                                                    CRuntimeClass* pInitRTC)
{
    if (pNode == NULL || pNode->m_pParent == NULL)
        return NULL;
    LONG nCol = nColNo + (LONG)StoreOuterColumns();
    LONG nRow = GetNodeIndex(pNode) + (LONG)StoreOuterRows();
    if (nCol < 0)
        return NULL;
    // The class to create is passed on only when no new value is given.
    CRuntimeClass* pRTC = pCellNewValue ? NULL : pInitRTC;
    if (!m_store.SetStoredCellRange((ULONG)nCol, (ULONG)nRow, 1, 1, pCellNewValue, bReplace, pRTC, true, true))
        return NULL;
    return m_store.GetStoredCell(nCol, nRow, pRTC, false, true);
}
