// CExtReportGridDataProvider: where report columns live, item cells, order
// validation and regrouping the items under group rows.
#include "ExtReportGridDataProvider.h"

#include <vector>

// Stores report columns and items in one cell store and rebuilds the item tree under group rows
// when the order changes. Active columns follow the store's outer columns, hidden ones sit among
// the reserved columns, and the finders turn a column pointer into either position.
// SetLiveSortOrder validates and copies an order; Regroup then flattens the tree, sorts the store
// rows and has BuildGroups insert group rows. Store rows and m_arrAllNodes run in parallel: node i
// stands in row StoreOuterRows() + i, so a step that changes one must change the other.
IMPLEMENT_DYNCREATE(CExtReportGridDataProvider, CExtTreeGridDataProvider)

namespace
{
const DWORD kGroupCompareMask = __EGCS_CHK_MASK | __EGCS_CHECKED;
} // namespace

CExtReportGridDataProvider::CExtReportGridDataProvider()
{
    SetNodeRuntimeClass(RUNTIME_CLASS(CExtReportGridItem));
}

// Column keys live in m_liveOrder as column pointers, so a caller asking for the provider's own
// column order gets an empty one and success; a row order is refused.
bool CExtReportGridDataProvider::GetProviderSortOrder(CExtGridDataSortOrder& order, bool bColumns)
{
    if (!bColumns)
        return false;
    order.Empty();
    return true;
}

bool CExtReportGridDataProvider::MoveSeries(bool bColumns, ULONG nRowColNoSrc, ULONG nRowColNoDst,
                                            IDataProviderEvents* pEvents)
{
    if (!bColumns)
        return false;
    return CExtTreeGridDataProvider::MoveSeries(true, nRowColNoSrc, nRowColNoDst, pEvents);
}

// --- columns ------------------------------------------------------------------

INT CExtReportGridDataProvider::GetHiddenColumnCount()
{
    GetInnerStore();
    // Reserved column 0 holds the tree nodes, so it is not counted. With 4 reserved columns there
    // are 3 hidden ones, in store columns 1 to 3.
    return (INT)GetReservedColumnCount() - 1;
}

INT CExtReportGridDataProvider::GetActiveColumnCount()
{
    return (INT)GetStoredColumnCount();
}

CExtReportGridColumn* CExtReportGridDataProvider::GetActiveColumn(INT nIndex)
{
    if (nIndex < 0 || nIndex >= GetActiveColumnCount())
        return NULL;
    return dynamic_cast<CExtReportGridColumn*>(
        m_store.GetStoredCell(nIndex + (LONG)StoreOuterColumns(), (LONG)GetHeaderStoreRow()));
}

CExtReportGridColumn* CExtReportGridDataProvider::GetHiddenColumn(INT nIndex)
{
    if (nIndex < 0 || nIndex >= GetHiddenColumnCount())
        return NULL;
    return dynamic_cast<CExtReportGridColumn*>(m_store.GetStoredCell(nIndex + 1, (LONG)GetHeaderStoreRow()));
}

INT CExtReportGridDataProvider::FindActiveColumn(const CExtReportGridColumn* pColumn)
{
    // Null is refused before the search because GetActiveColumn can itself return null for a slot,
    // which would otherwise count as a match.
    if (pColumn == NULL)
        return -1;
    for (INT i = 0, n = GetActiveColumnCount(); i < n; i++)
        if (GetActiveColumn(i) == pColumn)
            return i;
    return -1;
}

INT CExtReportGridDataProvider::FindHiddenColumn(const CExtReportGridColumn* pColumn)
{
    if (pColumn == NULL)
        return -1;
    for (INT i = 0, n = GetHiddenColumnCount(); i < n; i++)
        if (GetHiddenColumn(i) == pColumn)
            return i;
    return -1;
}

// Active and hidden indexes both start at 0 but map to different store columns. With 5 outer
// columns, active index 2 is store column 7 and hidden index 2 is store column 3.
LONG CExtReportGridDataProvider::GetColumnStoreIndex(const CExtReportGridColumn* pColumn)
{
    INT nActive = FindActiveColumn(pColumn);
    if (nActive >= 0)
        return nActive + (LONG)StoreOuterColumns();
    INT nHidden = FindHiddenColumn(pColumn);
    return nHidden >= 0 ? nHidden + 1 : -1;
}

bool CExtReportGridDataProvider::ShowColumn(INT nHiddenIndex, INT nActivePos)
{
    // A negative position appends. A position equal to the count is valid too, since it names the
    // place after the last active column.
    if (nActivePos < 0)
        nActivePos = GetActiveColumnCount();
    if (nActivePos > GetActiveColumnCount() || nHiddenIndex < 0 || nHiddenIndex >= GetHiddenColumnCount())
        return false;
    return MoveColumnsFromReserved((ULONG)nHiddenIndex + 1, 1, (ULONG)nActivePos);
}

bool CExtReportGridDataProvider::HideColumn(INT nActiveIndex, INT nHiddenPos)
{
    if (nHiddenPos < 0)
        nHiddenPos = GetHiddenColumnCount();
    if (nActiveIndex < 0 || nActiveIndex >= GetActiveColumnCount() || nHiddenPos > GetHiddenColumnCount())
        return false;
    return MoveColumnsToReserved((ULONG)nActiveIndex, 1, (ULONG)nHiddenPos + 1);
}

// Takes an active or a hidden column. The live order holds plain pointers, so the column's key is
// dropped before the column leaves the store. The items are not regrouped here.
bool CExtReportGridDataProvider::RemoveColumn(CExtReportGridColumn* pColumn)
{
    INT nActive = FindActiveColumn(pColumn);
    INT nHidden = nActive < 0 ? FindHiddenColumn(pColumn) : -1;
    if (nActive < 0 && nHidden < 0)
        return false;
    INT nKey = m_liveOrder.Find(pColumn);
    if (nKey >= 0)
    {
        m_liveOrder.Remove(nKey, 1);
        if (nKey < m_liveOrder.GetGroupCount())
            m_liveOrder.SetGroupCount(m_liveOrder.GetGroupCount() - 1);
    }
    // Removal is addressed through active positions, so a hidden column first becomes active
    // column 0.
    if (nHidden >= 0)
    {
        if (!ShowColumn(nHidden, 0))
            return false;
        nActive = 0;
    }
    // Active indexes count after every outer column of the store, the grid's own included.
    return GetInnerStore().RemoveStoredColumns(StoreOuterColumns() + (ULONG)nActive, 1);
}

// --- item cells ---------------------------------------------------------------

CExtGridCell* CExtReportGridDataProvider::GetItemCellAt(INT nActiveIndex, CExtReportGridItem* pItem,
                                                        CRuntimeClass* pInitRTC, bool bAutoFindValue,
                                                        bool bUseColumnDefaultValue)
{
    if (pItem == NULL || nActiveIndex < 0)
        return NULL;
    if (pInitRTC == NULL)
        pInitRTC = RUNTIME_CLASS(CExtGridCell);
    return m_store.GetStoredCell(nActiveIndex + (LONG)StoreOuterColumns(), GetNodeIndex(pItem) + (LONG)StoreOuterRows(),
                                 pInitRTC, bAutoFindValue, bUseColumnDefaultValue);
}

bool CExtReportGridDataProvider::SetItemCellAt(INT nActiveIndex, CExtReportGridItem* pItem,
                                               const CExtGridCell* pCellNewValue, ULONG nColCount, ULONG nRowCount,
                                               bool bReplace, CRuntimeClass* pInitRTC)
{
    if (pItem == NULL || nActiveIndex < 0)
        return false;
    // The range runs right and down from the item's cell in store order, so while grouping is on
    // the rows below may be group rows.
    return m_store.SetStoredCellRange((ULONG)nActiveIndex + StoreOuterColumns(),
                                      (ULONG)GetNodeIndex(pItem) + StoreOuterRows(), nColCount, nRowCount,
                                      pCellNewValue, bReplace, pInitRTC);
}

CExtGridCell* CExtReportGridDataProvider::GetItemCell(CExtReportGridColumn* pColumn, CExtReportGridItem* pItem,
                                                      CRuntimeClass* pInitRTC, bool bAutoFindValue,
                                                      bool bUseColumnDefaultValue)
{
    LONG nCol = pItem ? GetColumnStoreIndex(pColumn) : -1;
    if (nCol < 0)
        return NULL;
    return m_store.GetStoredCell(nCol, GetNodeIndex(pItem) + (LONG)StoreOuterRows(), pInitRTC, bAutoFindValue,
                                 bUseColumnDefaultValue);
}

bool CExtReportGridDataProvider::SetItemCell(CExtReportGridColumn* pColumn, CExtReportGridItem* pItem,
                                             const CExtGridCell* pCellNewValue, bool bReplace, CRuntimeClass* pInitRTC)
{
    LONG nCol = pItem ? GetColumnStoreIndex(pColumn) : -1;
    if (nCol < 0)
        return false;
    return m_store.SetStoredCellRange((ULONG)nCol, (ULONG)GetNodeIndex(pItem) + StoreOuterRows(), 1, 1, pCellNewValue,
                                      bReplace, pInitRTC);
}

// --- the live order -------------------------------------------------------------

CExtReportGridSortOrder& CExtReportGridDataProvider::GetLiveSortOrder()
{
    // This is the live object itself. Edits made through it are neither validated nor applied to
    // the rows until Regroup is called.
    return m_liveOrder;
}

bool CExtReportGridDataProvider::ValidateSortOrder(const CExtReportGridSortOrder& order, IExtReportGridOwner* pGrid)
{
    for (INT i = 0; i < order.GetCount(); i++)
    {
        CExtReportGridColumn* pColumn = order.GetAt(i);
        if (pColumn == NULL)
            return false;
        bool bGrouping = i < order.GetGroupCount();
        // A grouping key must be both groupable and sortable, any later key only sortable. With a
        // group count of 1, key 0 faces both tests and key 1 just the second.
        if ((bGrouping && !pColumn->IsGroupable()) || !pColumn->IsSortable())
        {
            if (pGrid)
                pGrid->OnCannotGroupOrSort(order, i, bGrouping && !pColumn->IsGroupable());
            return false;
        }
        // The column is sought only in the list its active flag names, the same lookup Regroup
        // uses. A column missing there is refused without a report to the grid.
        if ((pColumn->IsActive() ? FindActiveColumn(pColumn) : FindHiddenColumn(pColumn)) < 0)
            return false;
    }
    return true;
}

bool CExtReportGridDataProvider::SetLiveSortOrder(const CExtReportGridSortOrder& order, bool bRegroup,
                                                  IExtReportGridOwner* pGrid)
{
    // Handing in the live order itself changes nothing and does not regroup, even if it was edited
    // in place.
    if (&order == &m_liveOrder)
        return true;
    if (!ValidateSortOrder(order, pGrid))
        return false;
    if (order.IsEqual(m_liveOrder))
        return true;
    // The new order is kept even when the regrouping after it returns false.
    m_liveOrder.CopyFrom(order);
    return bRegroup ? Regroup(NULL) : true;
}

// --- regrouping -----------------------------------------------------------------

void CExtReportGridDataProvider::SetSortMarks()
{
    INT nActive = GetActiveColumnCount(), nHidden = GetHiddenColumnCount();
    // Active and hidden columns are walked as one run: with 3 active columns, i = 3 is hidden
    // column 0.
    for (INT i = 0; i < nActive + nHidden; i++)
    {
        CExtReportGridColumn* pColumn = i < nActive ? GetActiveColumn(i) : GetHiddenColumn(i - nActive);
        if (pColumn == NULL)
            continue;
        bool bAscending = true;
        INT nKey = m_liveOrder.Find(pColumn);
        if (nKey < 0)
        {
            // The arguments are the bits to add, then the bits to remove, the reverse of
            // CWnd::ModifyStyle.
            pColumn->ModifyStyle(0, __EGCS_SORT_ARROW);
            continue;
        }
        m_liveOrder.GetAt(nKey, &bAscending);
        pColumn->ModifyStyle(__EGCS_SORT_ARROW | (bAscending ? 0 : __EGCS_SORT_DESCENDING),
                             bAscending ? __EGCS_SORT_DESCENDING : 0);
    }
}

// Reads the nodes back from store column 0 and makes each a direct child of the root, in row
// order. It needs a store without group rows in which every row already has a node, since the cast
// is unchecked. Every node ends up displayed, so hidden flags must be cleared beforehand, as
// Flatten does.
void CExtReportGridDataProvider::RebuildFlat()
{
    CExtTreeGridCellNode* pRoot = GetRootNode();
    ULONG nOuter = StoreOuterRows(), nRows = m_store.GetStoredRowCount();
    m_arrAllNodes.RemoveAll();
    pRoot->m_arrChildren.RemoveAll();
    CExtTreeGridCellNode* pPrev = NULL;
    for (ULONG r = nOuter; r < nRows; r++)
    {
        CExtTreeGridCellNode* pNode = static_cast<CExtTreeGridCellNode*>(m_store.GetStoredCell(0, (LONG)r));
        pNode->m_pParent = pRoot;
        pNode->m_pPrev = pPrev;
        pNode->m_pNext = NULL;
        if (pPrev)
            pPrev->m_pNext = pNode;
        pNode->m_nSiblingIndex = (INT)(r - nOuter);
        pNode->m_nAllIndexHint = (LONG)(r - nOuter);
        // The counts cover descendants only, not the node itself, so a leaf has 0.
        pNode->m_nTotalCount = pNode->m_nDisplayedCount = 0;
        pRoot->m_arrChildren.Add(pNode);
        m_arrAllNodes.Add(pNode);
        pPrev = pNode;
    }
    m_arrDisplayed.Copy(m_arrAllNodes);
    pRoot->m_nTotalCount = pRoot->m_nDisplayedCount = (LONG)m_arrAllNodes.GetSize();
}

void CExtReportGridDataProvider::Flatten(NodeList& hidden)
{
    ULONG nOuter = StoreOuterRows();
    // Group rows leave the store last first, so that earlier positions hold.
    for (INT_PTR i = m_arrAllNodes.GetSize() - 1; i >= 0; i--)
    {
        CExtTreeGridCellNode* pNode = m_arrAllNodes[i];
        // Having children is what marks a group row. An inner group goes before its parent but
        // stays in the parent's child array, so the parent still counts as a group at its turn.
        if (pNode->GetChildCount() == 0)
            continue;
        pNode->m_arrChildren.RemoveAll();
        m_arrAllNodes.RemoveAt(i);
        m_store.RemoveStoredRows(nOuter + (ULONG)i, 1);
    }
    // With the group rows gone, only real items are collected here. They join the flat list as
    // shown ones, and Regroup hides them again at the end.
    for (INT_PTR i = 0; i < m_arrAllNodes.GetSize(); i++)
        if (m_arrAllNodes[i]->IsHidden())
        {
            m_arrAllNodes[i]->ModifyStyleEx(0, 0x400);
            hidden.Add(m_arrAllNodes[i]);
        }
    RebuildFlat();
}

bool CExtReportGridDataProvider::SortStore(const CExtGridDataSortOrder& order)
{
    // Keys are plain store columns while the reservation is 0.
    ULONG nCols = 0, nRows = 0;
    m_store.GetOuterTotals(&nCols, &nRows);
    m_store.SetOuterTotals(0, nRows);
    bool bOk = m_store.SortStoredRows(order);
    // The totals are put back before the result is returned, so a failed sort leaves the column
    // layout as it was.
    m_store.SetOuterTotals(nCols, nRows);
    return bOk;
}

// Expects a flat list already sorted by the grouping columns. The first pass only reads cells and
// notes where groups start; then the rows are inserted, and the second pass links the tree.
bool CExtReportGridDataProvider::BuildGroups(const CArray<LONG, LONG>& groupColumns, IExtReportGridOwner* pGrid)
{
    CExtTreeGridCellNode* pRoot = GetRootNode();
    INT nLevels = (INT)groupColumns.GetSize();
    ULONG nOuter = StoreOuterRows();
    NodeList items;
    items.Copy(m_arrAllNodes);
    // Where groups start: before item k, one group row for each level from
    // firstNew[k] on. A group takes its value from its first item.
    std::vector<INT> firstNew(items.GetSize(), nLevels);
    std::vector<ULONG> groupRows;
    std::vector<CExtGridCell*> values(nLevels, NULL);
    // Example with two levels, one outer row and items (A,1), (A,2), (B,2): firstNew becomes 0, 1,
    // 0 and groupRows 1, 1, 2, 3, 3. The last item opens a new inner group although its second
    // value is unchanged, because its outer group is new.
    for (INT_PTR k = 0; k < items.GetSize(); k++)
    {
        LONG nRow = (LONG)(nOuter + (ULONG)k);
        // The first item opens every level, which also fills values before any Compare goes
        // through it.
        INT nFirstNew = k == 0 ? 0 : nLevels;
        for (INT lev = 0; lev < nLevels && nFirstNew == nLevels; lev++)
        {
            CExtGridCell* pCell = m_store.GetStoredCell(groupColumns[lev], nRow, RUNTIME_CLASS(CExtGridCell));
            if (pCell == NULL)
                return false;
            if (values[lev]->Compare(*pCell, kGroupCompareMask) != 0)
                nFirstNew = lev;
        }
        for (INT lev = nFirstNew; lev < nLevels; lev++)
        {
            values[lev] = m_store.GetStoredCell(groupColumns[lev], nRow, RUNTIME_CLASS(CExtGridCell));
            if (values[lev] == NULL)
                return false;
            groupRows.push_back((ULONG)nRow);
        }
        firstNew[k] = nFirstNew;
    }
    // All group rows at once: one at a time moves every later row each time.
    if (!m_store.InsertRowsBefore(groupRows.data(), (ULONG)groupRows.size()))
        return false;
    m_arrAllNodes.RemoveAll();
    pRoot->m_arrChildren.RemoveAll();
    pRoot->m_nTotalCount = 0;
    std::vector<CExtTreeGridCellNode*> chain(nLevels, NULL);
    auto append = [&](CExtTreeGridCellNode* pNode, CExtTreeGridCellNode* pParent)
    {
        pNode->m_pParent = pParent;
        pNode->m_pPrev = pParent->GetLastChild();
        pNode->m_pNext = NULL;
        if (pNode->m_pPrev)
            pNode->m_pPrev->m_pNext = pNode;
        pNode->m_nSiblingIndex = pParent->GetChildCount();
        pParent->m_arrChildren.Add(pNode);
        // Parents are appended before their children, so this walk reaches the root and each
        // ancestor's total stays right.
        for (CExtTreeGridCellNode* a = pParent; a; a = a->m_pParent)
            a->m_nTotalCount++;
        pNode->m_nAllIndexHint = (LONG)m_arrAllNodes.GetSize();
        m_arrAllNodes.Add(pNode);
    };
    for (INT_PTR k = 0; k < items.GetSize(); k++)
    {
        for (INT lev = firstNew[k]; lev < nLevels; lev++)
        {
            // The number of nodes linked so far gives the next store row. This holds only while
            // nodes are appended in exactly the order of the inserted rows.
            LONG nRow = (LONG)(nOuter + (ULONG)m_arrAllNodes.GetSize());
            CExtReportGridItem* pGroup = dynamic_cast<CExtReportGridItem*>(
                m_store.GetStoredCell(0, nRow, RUNTIME_CLASS(CExtReportGridItem), true, true));
            if (pGroup == NULL)
                return false;
            pGroup->SetOwner(pGrid);
            pGroup->SetExpandedFlag(true);
            append(pGroup, lev == 0 ? pRoot : chain[lev - 1]);
            chain[lev] = pGroup;
            // The grid is told once the group is linked to its parent; its children and displayed
            // count are not there yet.
            if (pGrid)
                pGrid->OnItemRegistered(pGroup);
        }
        append(items[k], nLevels ? chain[nLevels - 1] : pRoot);
    }
    // Every group row is expanded and nothing is hidden yet.
    for (INT_PTR i = 0; i < m_arrAllNodes.GetSize(); i++)
        m_arrAllNodes[i]->m_nDisplayedCount = m_arrAllNodes[i]->m_nTotalCount;
    pRoot->m_nDisplayedCount = pRoot->m_nTotalCount;
    m_arrDisplayed.Copy(m_arrAllNodes);
    return true;
}

bool CExtReportGridDataProvider::Regroup(IExtReportGridOwner* pGrid)
{
    if (GetRootNode() == NULL)
        return false;
    SetSortMarks();
    NodeList hidden;
    // Old group rows must leave before sorting, or they would be sorted among the items. With an
    // empty order the items simply stay flat in their present row order.
    Flatten(hidden);
    bool bOk = true;
    INT nGroups = m_liveOrder.GetGroupCount();
    if (!m_liveOrder.IsEmpty())
    {
        CExtGridDataSortOrder order;
        CArray<LONG, LONG> groupColumns;
        for (INT i = 0; i < m_liveOrder.GetCount() && bOk; i++)
        {
            bool bAscending = true;
            CExtReportGridColumn* pColumn = m_liveOrder.GetAt(i, &bAscending);
            INT nIndex = pColumn == NULL       ? -1
                         : pColumn->IsActive() ? FindActiveColumn(pColumn)
                                               : FindHiddenColumn(pColumn);
            // The same mapping as in GetColumnStoreIndex. A column that is not found gives -1,
            // which ends the loop and prevents the sort.
            LONG nStoreCol = nIndex < 0 ? -1 : nIndex + (pColumn->IsActive() ? (LONG)StoreOuterColumns() : 1);
            bOk = nStoreCol >= 0;
            order.Add(nStoreCol, bAscending);
            if (i < nGroups)
                groupColumns.Add(nStoreCol);
        }
        if (bOk && SortStore(order))
        {
            // Sorting moves store rows but not the node arrays, and BuildGroups takes its items
            // from those arrays.
            RebuildFlat();
            if (nGroups > 0)
                bOk = BuildGroups(groupColumns, pGrid);
        }
    }
    // Hidden items stay hidden even when the order is refused.
    for (INT_PTR i = 0; i < hidden.GetSize(); i++)
        hidden[i]->SetHidden(this, true);
    // Each new group has at least one item, so a group can be empty of shown items only if some
    // items are hidden.
    if (bOk && nGroups > 0 && hidden.GetSize() > 0)
        HideEmptyGroups(nGroups, 0, NULL);
    return bOk;
}

// Works from the innermost groups outward, so an outer group sees which of its inner groups have
// just been hidden. A null node means the root, at level 0.
void CExtReportGridDataProvider::HideEmptyGroups(INT nLevels, INT nLevel, CExtTreeGridCellNode* pNode)
{
    if (pNode == NULL)
        pNode = GetRootNode();
    INT nShown = 0;
    for (INT i = 0; i < pNode->GetChildCount(); i++)
    {
        CExtTreeGridCellNode* pChild = pNode->GetChildAt(i);
        // The level limit keeps the recursion off the items. With one level, the root visits its
        // groups but the groups do not visit their items; an item has no children and would be
        // hidden as empty.
        if (nLevel < nLevels)
            HideEmptyGroups(nLevels, nLevel + 1, pChild);
        if (!pChild->IsHidden())
            nShown++;
    }
    // The root has no parent and is never hidden.
    if (nShown == 0 && pNode->GetParentNode())
        pNode->SetHidden(this, true);
}
