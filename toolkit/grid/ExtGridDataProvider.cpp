/*
 * Implements the parts of a provider that don't depend on how cells are stored: copying text into
 * the provider's string memory, the answers for an axis that has no data beyond its stored range,
 * and the default cells bound to columns and rows. Both kinds of default cell go through the same
 * two helpers, which keep clones made in GetCellAllocator() and destroy them with that same
 * allocator. That function is pure virtual here, so a derived class must free the default cells in
 * its own destructor; the one below only empties the maps.
 */
#include "ExtGridDataProvider.h"

IMPLEMENT_DYNAMIC(CExtGridDataProvider, CObject)
IMPLEMENT_DYNAMIC(CExtGridDataProviderBL, CExtGridDataProvider)

CExtGridDataProvider::CExtGridDataProvider() {}

CExtGridDataProvider::~CExtGridDataProvider() {}

void CExtGridDataProvider::Serialize(CArchive& ar)
{
    (void)ar;
}

LPTSTR CExtGridDataProvider::DuplicateString(LPCTSTR pStr)
{
    if (pStr == NULL)
        return NULL;
    size_t nLen = _tcslen(pStr);
    // AllocString counts in INT and the terminator adds one, so 0x7FFFFFFE characters is the
    // longest text that still fits.
    if (nLen >= 0x7FFFFFFF)
        return NULL;
    LPTSTR pCopy = AllocString((INT)nLen + 1);
    if (pCopy == NULL)
        return NULL;
    memcpy(pCopy, pStr, (nLen + 1) * sizeof(TCHAR));
    return pCopy;
}

bool CExtGridDataProvider::ScrollStateChanging(const void*, const void*)
{
    return true;
}

bool CExtGridDataProvider::IsRangeAtStart(bool bHorz)
{
    return IsRangeAtStartDefault(bHorz);
}

bool CExtGridDataProvider::IsRangeAtStartDefault(bool)
{
    return true;
}

bool CExtGridDataProvider::IsRangeAtEnd(bool bHorz)
{
    return IsRangeAtEndDefault(bHorz);
}

bool CExtGridDataProvider::IsRangeAtEndDefault(bool)
{
    return true;
}

ULONG CExtGridDataProvider::GetOpenEndedColumnCount()
{
    return GetStoredColumnCount();
}

ULONG CExtGridDataProvider::GetOpenEndedRowCount()
{
    return GetStoredRowCount();
}

bool CExtGridDataProvider::SwapSeries(ULONG, ULONG, ULONG&, IDataProviderEvents*, bool)
{
    return false;
}

// ---------------------------------------------------------------------------

CExtGridDataProviderBL::CExtGridDataProviderBL()
    : m_nOuterColumnTotal(0), m_nOuterRowTotal(0), m_mapColumnDefaults(10), m_mapRowDefaults(10)
{
    m_mapColumnDefaults.InitHashTable(17);
    m_mapRowDefaults.InitHashTable(17);
}

CExtGridDataProviderBL::~CExtGridDataProviderBL()
{
    // The cells were destroyed by the storage layer while its allocator lived.
    m_mapColumnDefaults.RemoveAll();
    m_mapRowDefaults.RemoveAll();
}

// The map owns its cells: a null pCell unbinds and destroys the held one, and answers false when
// nothing was bound. On a failed clone the old cell stays bound.
bool CExtGridDataProviderBL::SetDefaultCell(DefaultValueMap& map, ULONG nIndex, CExtGridCell* pCell)
{
    CExtGridCell* pHeld = NULL;
    map.Lookup(nIndex, pHeld);
    if (pCell == NULL)
    {
        if (pHeld == NULL)
            return false;
        map.RemoveKey(nIndex);
        CExtGridCell::InstanceDestroy(pHeld, GetCellAllocator(), false);
        return true;
    }
    // Rebinding the held cell itself changes nothing: it already lives in the map and needs no
    // second clone.
    if (pCell == pHeld)
        return true;
    CExtGridCell* pClone = pCell->Clone(GetCellAllocator());
    if (pClone == NULL)
        return false;
    pClone->SetDataProvider(this);
    if (pHeld)
        CExtGridCell::InstanceDestroy(pHeld, GetCellAllocator(), false);
    map.SetAt(nIndex, pClone);
    return true;
}

void CExtGridDataProviderBL::FreeDefaultCells(DefaultValueMap& map)
{
    POSITION pos = map.GetStartPosition();
    while (pos)
    {
        ULONG nIndex = 0;
        CExtGridCell* pCell = NULL;
        map.GetNextAssoc(pos, nIndex, pCell);
        CExtGridCell::InstanceDestroy(pCell, GetCellAllocator(), false);
    }
    // Until this call the map still holds pointers to destroyed cells, so nothing may look up a
    // default during the walk above.
    map.RemoveAll();
}

bool CExtGridDataProviderBL::BindRowDefaultCell(ULONG nRowNo, CExtGridCell* pCell)
{
    return SetDefaultCell(m_mapRowDefaults, nRowNo, pCell);
}

bool CExtGridDataProviderBL::BindColumnDefaultCell(ULONG nColNo, CExtGridCell* pCell)
{
    return SetDefaultCell(m_mapColumnDefaults, nColNo, pCell);
}

void CExtGridDataProviderBL::UnbindRowDefaultCells()
{
    FreeDefaultCells(m_mapRowDefaults);
}

void CExtGridDataProviderBL::UnbindColumnDefaultCells()
{
    FreeDefaultCells(m_mapColumnDefaults);
}

// Lookup leaves pCell alone when the key is missing, so an unbound row answers null. The cell
// stays the map's own.
CExtGridCell* CExtGridDataProviderBL::GetRowDefaultCell(ULONG nRowNo)
{
    CExtGridCell* pCell = NULL;
    m_mapRowDefaults.Lookup(nRowNo, pCell);
    return pCell;
}

CExtGridCell* CExtGridDataProviderBL::GetColumnDefaultCell(ULONG nColNo)
{
    CExtGridCell* pCell = NULL;
    m_mapColumnDefaults.Lookup(nColNo, pCell);
    return pCell;
}

bool CExtGridDataProviderBL::SetOuterTotals(ULONG nOuterColumnTotal, ULONG nOuterRowTotal)
{
    m_nOuterColumnTotal = nOuterColumnTotal;
    m_nOuterRowTotal = nOuterRowTotal;
    return false;
}

void CExtGridDataProviderBL::GetOuterTotals(ULONG* p_nOuterColumnTotal, ULONG* p_nOuterRowTotal) const
{
    if (p_nOuterColumnTotal)
        *p_nOuterColumnTotal = m_nOuterColumnTotal;
    if (p_nOuterRowTotal)
        *p_nOuterRowTotal = m_nOuterRowTotal;
}
