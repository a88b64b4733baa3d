// CExtReportGridItem and CExtReportGridSortOrder.
#include "ExtReportGridDataProvider.h"

// Implements the report grid's row node and the ordered column list behind grouping and sorting. A
// row may carry one preview cell, which is made lazily or by copying or loading, and which takes
// its memory from the allocator of the store holding the row. A row reports its own destruction to
// its owner when the provider has no owner window to do so. The sort order keeps two parallel
// arrays, columns and directions, plus the number of leading entries that are grouping levels. Its
// setters refuse a column that is already listed elsewhere and pass the direction on to the column
// object.
IMPLEMENT_SERIAL(CExtReportGridItem, CExtTreeGridCellNode, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_DYNCREATE(CExtReportGridSortOrder, CObject)

CExtReportGridItem::CExtReportGridItem(CExtGridDataProvider* pDataProvider)
    : CExtTreeGridCellNode(pDataProvider), m_pPreviewCell(NULL), m_pOwner(NULL)
{
}

CExtReportGridItem::~CExtReportGridItem()
{
    DestroyPreviewCell();
    // A provider with an owner window tells that window itself.
    CExtReportGridDataProvider* pProvider = GetReportProvider();
    if (m_pOwner && (pProvider == NULL || pProvider->GetOwner() == NULL))
        m_pOwner->OnTreeNodeDestroyed(this);
}

EXT_GRID_CELL_IMPLEMENT_CLONE(CExtReportGridItem)

CExtGridDataProviderMemory* CExtReportGridItem::GetStore() const
{
    return dynamic_cast<CExtGridDataProviderMemory*>(m_pDataProvider);
}

CExtReportGridDataProvider* CExtReportGridItem::GetReportProvider() const
{
    // The row's own provider is the inner store, so the report provider is reached through that
    // store's host pointer. Any other kind of provider gives null, which callers have to expect.
    CExtTreeGridDataProvider::CInnerStore* pStore =
        dynamic_cast<CExtTreeGridDataProvider::CInnerStore*>(m_pDataProvider);
    return pStore ? dynamic_cast<CExtReportGridDataProvider*>(pStore->m_pHost) : NULL;
}

INT CExtReportGridItem::GetItemStoreRow(bool bDisplayed) const
{
    CExtReportGridDataProvider* pProvider = GetReportProvider();
    // Without grouping levels the place among the siblings serves as the row number and bDisplayed
    // has no effect.
    if (pProvider == NULL || pProvider->GetLiveSortOrder().GetGroupCount() == 0)
        return GetSiblingIndex();
    return GetRowIndex(bDisplayed, true);
}

void CExtReportGridItem::DestroyPreviewCell()
{
    // Destroyed even without an owner, so that a dropped owner leaks nothing.
    CExtGridDataProviderMemory* pStore = GetStore();
    // The cell came from the store's allocator and has to go back to the same one, so nothing is
    // freed without a store.
    if (m_pPreviewCell == NULL || pStore == NULL)
        return;
    CExtGridCell::InstanceDestroy(m_pPreviewCell, pStore->GetCellAllocator(), false);
    m_pPreviewCell = NULL;
}

CExtGridCell* CExtReportGridItem::GetPreviewCell(const CExtGridCell* pPrototype)
{
    // An existing cell wins, so the prototype matters only on the first call. A null prototype
    // makes this a plain query.
    if (m_pPreviewCell || pPrototype == NULL || m_pOwner == NULL)
        return m_pPreviewCell;
    CExtGridDataProviderMemory* pStore = GetStore();
    if (pStore == NULL)
        return NULL;
    CExtGridCell* pCell = pPrototype->Clone(pStore->GetCellAllocator());
    if (pCell == NULL)
        return NULL;
    pCell->SetDataProvider(pStore);
    // The second argument holds the bits to clear, so the new cell is not flagged empty even if
    // the prototype was.
    pCell->ModifyStyleEx(0, __EGCS_EX_EMPTY);
    m_pPreviewCell = pCell;
    return pCell;
}

bool CExtReportGridItem::AccessExtraSpace(INT& nValue, bool bGet, bool bAfter)
{
    // Extra space can only be read, since the owner works it out for each row; a request to set it
    // leaves nValue alone.
    if (!bGet)
        return false;
    if (m_pOwner)
        return m_pOwner->GetRowExtraSpace(this, nValue, bAfter);
    nValue = 0;
    return false;
}

void CExtReportGridItem::CopyFrom(const CExtGridCell& other)
{
    // Done before the base copy, while the row still has the store its old preview came from.
    DestroyPreviewCell();
    CExtTreeGridCellNode::CopyFrom(other);
    const CExtReportGridItem* pSrc = dynamic_cast<const CExtReportGridItem*>(&other);
    CExtGridDataProviderMemory* pStore = GetStore();
    if (pSrc == NULL || pSrc->m_pPreviewCell == NULL || m_pOwner == NULL || pStore == NULL)
        return;
    // Cloned with this row's allocator, not the source's, because DestroyPreviewCell frees through
    // this row's store.
    m_pPreviewCell = pSrc->m_pPreviewCell->Clone(pStore->GetCellAllocator());
    if (m_pPreviewCell)
        m_pPreviewCell->SetDataProvider(pStore);
}

void CExtReportGridItem::Serialize(CArchive& ar)
{
    CExtTreeGridCellNode::Serialize(ar);
    if (ar.IsStoring())
    {
        // Bit 0 of this DWORD says whether a cell follows; the loading branch below must read the
        // same sequence.
        ar << (DWORD)(m_pPreviewCell ? 1 : 0);
        if (m_pPreviewCell)
            CExtGridCell::InstanceStore(*m_pPreviewCell, ar, true);
        return;
    }
    DestroyPreviewCell();
    DWORD dwHas = 0;
    ar >> dwHas;
    if ((dwHas & 1) == 0)
        return;
    CExtGridDataProviderMemory* pStore = GetStore();
    IMalloc* pMalloc = pStore ? pStore->GetCellAllocator() : NULL;
    CExtGridCell* pCell = CExtGridCell::InstanceLoad(ar, pMalloc, true);
    if (pStore == NULL)
    {
        // Read to keep the archive in step, but there is no store to keep it in.
        CExtGridCell::InstanceDestroy(pCell, NULL, false);
        return;
    }
    pCell->SetDataProvider(pStore);
    m_pPreviewCell = pCell;
}

// --- sort order ---------------------------------------------------------------

CExtReportGridSortOrder::CExtReportGridSortOrder() : m_nGroupCount(0) {}

// CObject cannot be copied, so the base is default constructed and CopyFrom fills in the rest.
CExtReportGridSortOrder::CExtReportGridSortOrder(const CExtReportGridSortOrder& other) : CObject(), m_nGroupCount(0)
{
    CopyFrom(other);
}

CExtReportGridSortOrder& CExtReportGridSortOrder::operator=(const CExtReportGridSortOrder& other)
{
    CopyFrom(other);
    return *this;
}

void CExtReportGridSortOrder::CopyFrom(const CExtReportGridSortOrder& other)
{
    // The MFC arrays must not be copied onto themselves.
    if (&other == this)
        return;
    m_arrColumns.Copy(other.m_arrColumns);
    m_arrAscending.Copy(other.m_arrAscending);
    m_nGroupCount = other.m_nGroupCount;
}

bool CExtReportGridSortOrder::IsEqual(const CExtReportGridSortOrder& other) const
{
    if (GetCount() != other.GetCount() || m_nGroupCount != other.m_nGroupCount)
        return false;
    for (INT i = 0; i < GetCount(); i++)
        if (m_arrColumns[i] != other.m_arrColumns[i] || m_arrAscending[i] != other.m_arrAscending[i])
            return false;
    return true;
}

void CExtReportGridSortOrder::RemoveAll()
{
    m_arrColumns.RemoveAll();
    m_arrAscending.RemoveAll();
    m_nGroupCount = 0;
}

bool CExtReportGridSortOrder::IsEmpty() const
{
    return m_arrColumns.GetSize() == 0;
}

INT CExtReportGridSortOrder::GetCount() const
{
    return (INT)m_arrColumns.GetSize();
}

INT CExtReportGridSortOrder::GetGroupCount() const
{
    return m_nGroupCount;
}

bool CExtReportGridSortOrder::SetGroupCount(INT nCount)
{
    // Out-of-range counts are refused, not clamped: with 3 entries 0 to 3 pass, and 4 leaves the
    // old count.
    if (nCount < 0 || nCount > GetCount())
        return false;
    m_nGroupCount = nCount;
    return true;
}

CExtReportGridColumn* CExtReportGridSortOrder::GetAt(INT nPos, bool* p_bAscending) const
{
    if (nPos < 0 || nPos >= GetCount())
        return NULL;
    if (p_bAscending)
        *p_bAscending = m_arrAscending[nPos];
    return m_arrColumns[nPos];
}

bool CExtReportGridSortOrder::SetAt(CExtReportGridColumn* pColumn, INT nPos, bool bAscending)
{
    if (pColumn == NULL || nPos < 0 || nPos >= GetCount())
        return false;
    INT nAt = Find(pColumn);
    // The same column at nPos is fine and just changes direction; at another position it would
    // become a duplicate.
    if (nAt >= 0 && nAt != nPos)
        return false;
    m_arrColumns[nPos] = pColumn;
    m_arrAscending[nPos] = bAscending;
    // Columns are shared by pointer, so editing even a temporary order changes the direction held
    // by the column itself.
    pColumn->SetAscending(bAscending);
    return true;
}

bool CExtReportGridSortOrder::Insert(CExtReportGridColumn* pColumn, INT nPos, bool bAscending)
{
    if (pColumn == NULL || Find(pColumn) >= 0)
        return false;
    // Any position out of range means append: with 2 entries both -1 and 5 become 2.
    if (nPos < 0 || nPos > GetCount())
        nPos = GetCount();
    m_arrColumns.InsertAt(nPos, pColumn);
    m_arrAscending.InsertAt(nPos, bAscending);
    pColumn->SetAscending(bAscending);
    return true;
}

bool CExtReportGridSortOrder::Remove(INT nPos, INT nCount)
{
    if (nCount == 0)
        return true;
    // Comparing with the entries left avoids adding nPos and nCount, which could overflow. Of 3
    // entries, at most 2 can go from position 1.
    if (nPos < 0 || nCount < 0 || nPos >= GetCount() || nCount > GetCount() - nPos)
        return false;
    m_arrColumns.RemoveAt(nPos, nCount);
    m_arrAscending.RemoveAt(nPos, nCount);
    return true;
}

INT CExtReportGridSortOrder::Find(const CExtReportGridColumn* pColumn) const
{
    for (INT i = 0; i < GetCount(); i++)
        if (m_arrColumns[i] == pColumn)
            return i;
    return -1;
}

bool CExtReportGridSortOrder::IsValid(const IExtReportGridOwner* pGrid, bool bNoDuplicates, bool) const
{
    for (INT i = 0; i < GetCount(); i++)
    {
        if (pGrid && (m_arrColumns[i] == NULL || m_arrColumns[i]->GetOwner() != pGrid))
            return false;
        // Find returns the first occurrence, so a repeat betrays itself: in A, B, A the entry at 2
        // is found at 0.
        if (bNoDuplicates && Find(m_arrColumns[i]) != i)
            return false;
    }
    return true;
}

bool CExtReportGridSortOrder::RemoveColumn(const CExtReportGridColumn* pColumn)
{
    INT nPos = Find(pColumn);
    return nPos >= 0 && Remove(nPos, 1);
}
