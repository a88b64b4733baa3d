/*
 * Keeps grid cells in memory as a table of column pointers, each column an array of cell pointers
 * by row, with null for arrays and cells that don't exist. Public calls check indexes, storage
 * helpers shift the pointers, and then the keys of the sort orders are adjusted to follow their
 * series. The arrays share one row count and one capacity, so rows are resized for the whole table
 * at once. Sorting runs one quicksort, either swapping stored series in place or permuting row
 * numbers over copied keys. Cells, strings and tables come from three allocators, some of which
 * may be the same object.
 */
#include "ExtGridDataProviderMemory.h"

#include "ExtAlloc.h"
#include "ExtGridCellText.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_map>
#include <vector>

IMPLEMENT_DYNAMIC(CExtGridDataProviderMemory, CExtGridDataProviderBL)

namespace
{
// Throws the MFC memory exception instead of returning null, so the constructor can handle the
// failure of any of its allocators in one catch block.
IMalloc* NewAllocator(ULONG nEntriesPerBlock)
{
    CExtAlloc* p = new (std::nothrow) CExtAlloc(nEntriesPerBlock, NULL, false, true);
    if (p == NULL)
        AfxThrowMemoryException();
    return p;
}

// Quicksort of the series nLow..nHigh by index; the pivot is an index and
// follows its series. Recurses into the smaller part, loops over the larger
// one, so an unlucky order cannot exhaust the stack. Every sort of the store
// runs this one routine, so that equal series end in the same order however
// they are moved.
template <class Compare, class Swap> bool QuickSortRange(LONG nLow, LONG nHigh, Compare compare, Swap swap)
{
    while (nLow < nHigh)
    {
        // The midpoint is formed in 64 bits so that the sum cannot overflow a LONG. For the keys 3
        // 1 2, m is 1 (key 1): i stops at 0 and j at 1, the swap gives 1 3 2 and moves m to 0,
        // then i = 1 and j = 0 end the pass. The left part is empty, so the loop goes on with
        // 1..2, where one more swap gives 1 2 3.
        LONG i = nLow, j = nHigh, m = (LONG)(((LONGLONG)nLow + nHigh) / 2);
        while (i <= j)
        {
            while (i < nHigh && compare(i, m) < 0)
                i++;
            while (j > nLow && compare(j, m) > 0)
                j--;
            if (i <= j)
            {
                if (i != j && compare(i, j) != 0)
                {
                    // m is an index, so when the pivot's own series is about to move, m must move
                    // with it; otherwise the rest of the pass would compare against another
                    // series.
                    if (m == i)
                        m = j;
                    else if (m == j)
                        m = i;
                    if (!swap(i, j))
                        return false;
                }
                i++;
                j--;
            }
        }
        // The part recursed into is at most half of the range, so the depth stays near the base-2
        // logarithm of the count, about 31 for the largest LONG range.
        if (j - nLow < nHigh - i)
        {
            if (nLow < j && !QuickSortRange(nLow, j, compare, swap))
                return false;
            nLow = i;
        }
        else
        {
            if (i < nHigh && !QuickSortRange(i, nHigh, compare, swap))
                return false;
            nHigh = j;
        }
    }
    return true;
}

// The key cells of the rows a sort orders, read once. Two cells of exactly
// CExtGridCellString order by text first, so their texts are copied side by
// side and most comparisons visit no cell. Cells of one text that compare
// equal both ways with the first cell of that text have equal attributes,
// so they compare equal to each other too. Otherwise cells compare as the
// store's own CompareCells. Throws std::bad_alloc.
class CSortKeys
{
public:
    // The order must have at least one key, since CompareRows reads the first key's cell for its
    // tie-break, and it must outlive this object, which keeps a reference. Each table is one flat
    // array, row after row: with 3 keys, key 1 of row 2 sits at 2 * 3 + 1 = 7.
    CSortKeys(CExtGridDataProviderMemory& store, const CExtGridDataSortOrder& order, ULONG nRows)
        : m_store(store), m_order(order), m_nKeys((size_t)order.GetCount()), m_firstOf(m_nKeys)
    {
        m_cells.resize((size_t)nRows * m_nKeys);
        m_textAt.resize(m_cells.size(), kNone);
        m_classOf.resize(m_cells.size(), kNone);
        m_texts.reserve(m_cells.size() * 8);
    }

    // Key k of row r (from 0); a key's cells lie together in the store.
    void Set(ULONG r, size_t k, CExtGridCell* pCell)
    {
        size_t x = (size_t)r * m_nKeys + k;
        m_cells[x] = pCell;
        // The class test is exact, because a derived class may compare in its own way. Other
        // cells, and cells without a text buffer, keep kNone and are compared in full.
        LPCTSTR p =
            pCell && pCell->GetRuntimeClass() == RUNTIME_CLASS(CExtGridCellString) ? pCell->GetTextBuffer() : NULL;
        if (p == NULL)
            return;
        // An offset and not a pointer, because the insert below may reallocate m_texts. ClassOf
        // later keeps views into that buffer, so every Set call has to come before the first
        // comparison.
        m_textAt[x] = m_texts.size();
        m_classOf[x] = kUnknown;
        m_texts.insert(m_texts.end(), p, p + _tcslen(p) + 1);
    }

    // As CompareSeries: the keys in turn, then the first key's cells.
    int CompareRows(ULONG a, ULONG b)
    {
        // a and b are row numbers from the time the keys were read, not present positions; the
        // caller maps positions through its permutation.
        if (a == b)
            return 0;
        size_t x = (size_t)a * m_nKeys, y = (size_t)b * m_nKeys;
        for (size_t k = 0; k < m_nKeys; k++)
        {
            int n = m_order.GetAt(k).m_bAscending ? CompareKeys(x + k, y + k) : CompareKeys(y + k, x + k);
            if (n != 0)
                return n;
        }
        // x and y are the first key's cells. Two rows that share one default cell, or both lack a
        // cell, stay equal; others are ordered by cell address, as CompareSeries does, so both
        // ways of sorting settle ties alike.
        if (m_cells[x] == m_cells[y])
            return 0;
        return (UINT_PTR)m_cells[x] < (UINT_PTR)m_cells[y] ? -1 : 1;
    }

private:
    // In m_textAt kNone marks a cell without a copied text, and in m_classOf one that belongs to
    // no class; kUnknown marks a class not yet worked out. Neither can be a real index or offset.
    static constexpr size_t kNone = (size_t)-1;
    static constexpr size_t kUnknown = (size_t)-2;

    int CompareCells(size_t x, size_t y)
    {
        return m_store.CExtGridDataProviderMemory::CompareCells(m_cells[x], m_cells[y]);
    }

    int CompareKeys(size_t x, size_t y)
    {
        if (m_textAt[x] != kNone && m_textAt[y] != kNone)
        {
            // Code units compare as unsigned 16-bit values. The terminators take part, so "ab"
            // sorts before "abc", and the loop ends only when both texts end together.
            for (const TCHAR *p = &m_texts[m_textAt[x]], *q = &m_texts[m_textAt[y]]; *p || *q; p++, q++)
                if ((WORD)*p != (WORD)*q)
                    return (WORD)*p < (WORD)*q ? -1 : 1;
            // The texts are the same here. Sharing a class proves the cells equal without visiting
            // them; otherwise their other attributes decide in CompareCells.
            size_t c = ClassOf(x);
            if (c != kNone && c == ClassOf(y))
                return 0;
        }
        return CompareCells(x, y);
    }

    size_t ClassOf(size_t x)
    {
        if (m_classOf[x] != kUnknown)
            return m_classOf[x];
        std::basic_string_view<TCHAR> text(&m_texts[m_textAt[x]]);
        // x % m_nKeys is the key's number, as each key has its own map. emplace inserts x only
        // when the text is new and otherwise hands back the cell that was there first.
        size_t first = m_firstOf[x % m_nKeys].emplace(text, x).first->second;
        // Equality is tested both ways because Compare need not be symmetric. A cell that differs
        // from the first one is given kNone for good, so it is compared in full each time.
        bool bSame = first == x || (CompareCells(x, first) == 0 && CompareCells(first, x) == 0);
        return m_classOf[x] = bSame ? first : kNone;
    }

    CExtGridDataProviderMemory& m_store;
    const CExtGridDataSortOrder& m_order;
    size_t m_nKeys;
    std::vector<CExtGridCell*> m_cells;
    std::vector<size_t> m_textAt;
    std::vector<size_t> m_classOf;
    std::vector<TCHAR> m_texts;
    std::vector<std::unordered_map<std::basic_string_view<TCHAR>, size_t>> m_firstOf;
};
} // namespace

// Given allocators get a reference added, and missing ones are made or shared. With all three null
// and alignment 1, cells get their own allocator while strings and tables share a second; with
// alignment 8, strings share the cells' allocator and tables get their own. An alignment of 0 or 1
// means no rounding.
CExtGridDataProviderMemory::CExtGridDataProviderMemory(IMalloc* pMallocStrings, IMalloc* pMallocCells,
                                                       IMalloc* pMallocTables, ULONG nStringAlignment)
    : m_pMallocStrings(pMallocStrings), m_pMallocCells(pMallocCells), m_pMallocTables(pMallocTables),
      m_nStringAlignment(nStringAlignment < 2 ? 1 : nStringAlignment), m_nColCount(0), m_nRowCount(0),
      m_nRowCapacity(0), m_pppColumns(NULL)
{
    if (m_pMallocStrings)
        m_pMallocStrings->AddRef();
    if (m_pMallocCells)
        m_pMallocCells->AddRef();
    if (m_pMallocTables)
        m_pMallocTables->AddRef();
    bool bNewStrings = false;
    try
    {
        if (m_pMallocCells == NULL)
            m_pMallocCells = NewAllocator(256);
        if (m_pMallocStrings == NULL)
        {
            if (m_nStringAlignment > 1)
            {
                m_pMallocStrings = m_pMallocCells;
                m_pMallocStrings->AddRef();
            }
            else
            {
                m_pMallocStrings = NewAllocator(1);
                bNewStrings = true;
            }
        }
        if (m_pMallocTables == NULL)
        {
            if (bNewStrings)
            {
                m_pMallocTables = m_pMallocStrings;
                m_pMallocTables->AddRef();
            }
            else
                m_pMallocTables = NewAllocator(1);
        }
    }
    catch (CException*)
    {
        if (m_pMallocStrings)
            m_pMallocStrings->Release();
        if (m_pMallocCells)
            m_pMallocCells->Release();
        if (m_pMallocTables)
            m_pMallocTables->Release();
        // The destructor doesn't run for an object whose constructor throws, so the references
        // have to be given back above.
        throw;
    }
}

CExtGridDataProviderMemory::~CExtGridDataProviderMemory()
{
    // Cells go first, while the arrays and allocators behind them are still there. The virtual
    // calls in here resolve to this class, as a derived part is already gone.
    if (m_nColCount && m_nRowCount)
        SetStoredCellRange(0, 0, m_nColCount, m_nRowCount, NULL, false, NULL, false, false, NULL);
    FreeAllStorage(true);
    // This must happen here and not in the base destructor: FreeDefaultCells calls
    // GetCellAllocator, which is pure virtual in the base, and the clones live in m_pMallocCells.
    FreeDefaultCells(m_mapColumnDefaults);
    FreeDefaultCells(m_mapRowDefaults);
    m_pMallocStrings->Release();
    m_pMallocCells->Release();
    m_pMallocTables->Release();
}

LPTSTR CExtGridDataProviderMemory::AllocString(INT nCharCount)
{
    if (nCharCount <= 0)
        return NULL;
    // nCharCount has to include the terminator. The count is rounded up to a multiple of the
    // alignment, in characters: 5 with alignment 4 gives (5 + 3) / 4 * 4 = 8. 64-bit arithmetic
    // keeps the rounding from wrapping.
    ULONGLONG n = (ULONGLONG)nCharCount;
    if (m_nStringAlignment > 1)
        n = (n + m_nStringAlignment - 1) / m_nStringAlignment * m_nStringAlignment;
    return (LPTSTR)m_pMallocStrings->Alloc((SIZE_T)(n * sizeof(TCHAR)));
}

void CExtGridDataProviderMemory::FreeString(LPTSTR pStr)
{
    if (pStr)
        m_pMallocStrings->Free(pStr);
}

ULONG CExtGridDataProviderMemory::GetStoredColumnCount()
{
    return m_nColCount;
}

ULONG CExtGridDataProviderMemory::GetStoredRowCount()
{
    return m_nRowCount;
}

void CExtGridDataProviderMemory::CompactStorage()
{
    m_pMallocStrings->HeapMinimize();
    m_pMallocCells->HeapMinimize();
    m_pMallocTables->HeapMinimize();
}

IMalloc* CExtGridDataProviderMemory::GetCellAllocator()
{
    return m_pMallocCells;
}

bool CExtGridDataProviderMemory::HasColumnArray(ULONG nColNo) const
{
    return nColNo < m_nColCount && m_pppColumns[nColNo] != NULL;
}

// ---------------------------------------------------------------------------
// Storage helpers

void CExtGridDataProviderMemory::FreeColumnArray(CExtGridCell** pArray)
{
    if (pArray == NULL)
        return;
    // Reads m_nRowCount slots, so the row count must still be the one the array was filled under.
    // The caller clears its own pointer.
    for (ULONG r = 0; r < m_nRowCount; r++)
        if (pArray[r])
            CExtGridCell::InstanceDestroy(pArray[r], m_pMallocCells, false);
    m_pMallocTables->Free(pArray);
}

// Hands back the column's array and with bAllocate makes a missing one, but doesn't enter a new
// array in m_pppColumns; callers must do that or it leaks.
CExtGridCell** CExtGridDataProviderMemory::GetColumnArray(ULONG nColNo, bool bAllocate)
{
    if (nColNo >= m_nColCount)
        return NULL;
    CExtGridCell** pArray = m_pppColumns[nColNo];
    if (pArray || !bAllocate || m_nRowCount == 0)
        return pArray;
    // Rows counted while there were no columns have no room yet.
    ULONG nLength = m_nRowCapacity > m_nRowCount ? m_nRowCapacity : m_nRowCount;
    pArray = (CExtGridCell**)m_pMallocTables->Alloc(nLength * sizeof(CExtGridCell*));
    if (pArray == NULL)
        return NULL;
    memset(pArray, 0, nLength * sizeof(CExtGridCell*));
    m_nRowCapacity = nLength;
    return pArray;
}

// Brings one column to nRowCount rows and nCapacity slots while m_nRowCount and m_nRowCapacity
// still hold the old figures, which tell how far to destroy and where grown memory starts.
// SetRowCount updates them once every column has followed.
bool CExtGridDataProviderMemory::ResizeColumnArray(ULONG nColNo, ULONG nRowCount, ULONG nCapacity)
{
    CExtGridCell** pArray = m_pppColumns[nColNo];
    if (pArray == NULL)
    {
        if (nRowCount == 0)
            return true;
        pArray = (CExtGridCell**)m_pMallocTables->Alloc(nCapacity * sizeof(CExtGridCell*));
        if (pArray == NULL)
            return false;
        memset(pArray, 0, nCapacity * sizeof(CExtGridCell*));
        m_pppColumns[nColNo] = pArray;
        return true;
    }
    for (ULONG r = nRowCount; r < m_nRowCount; r++)
    {
        if (pArray[r])
            CExtGridCell::InstanceDestroy(pArray[r], m_pMallocCells, false);
        pArray[r] = NULL;
    }
    if (nRowCount == 0)
    {
        m_pMallocTables->Free(pArray);
        m_pppColumns[nColNo] = NULL;
        return true;
    }
    if (nCapacity == m_nRowCapacity)
        return true;
    CExtGridCell** pNew = (CExtGridCell**)m_pMallocTables->Realloc(pArray, nCapacity * sizeof(CExtGridCell*));
    if (pNew == NULL)
        return false;
    // A table allocator given by the caller may not clear grown memory.
    if (nCapacity > m_nRowCapacity)
        memset(pNew + m_nRowCapacity, 0, (nCapacity - m_nRowCapacity) * sizeof(CExtGridCell*));
    m_pppColumns[nColNo] = pNew;
    return true;
}

bool CExtGridDataProviderMemory::SetRowCount(ULONG nRowCount)
{
    ULONG nOld = m_nRowCount, nOldCapacity = m_nRowCapacity;
    // Grow by half again, shrink when three quarters would stand empty.
    ULONG nCapacity = m_nRowCapacity;
    // Capacity 8 and 9 rows gives max(9, 8 + 4) = 12; capacity 100 stays at 25 rows but becomes 24
    // at 24 rows, as 24 < 100 / 4. The gap between the two limits keeps alternating inserts and
    // removals from reallocating each time.
    if (nRowCount == 0)
        nCapacity = 0;
    else if (nRowCount > nCapacity)
        nCapacity =
            (ULONG)std::max<ULONGLONG>(nRowCount, std::min<ULONGLONG>(0x7FFFFFFF, nCapacity + nCapacity / 2ull));
    else if (nRowCount < nCapacity / 4)
        nCapacity = nRowCount;
    for (ULONG c = m_nColCount; c-- > 0;)
    {
        if (ResizeColumnArray(c, nRowCount, nCapacity))
            continue;
        // Put the columns already resized back to the old row count.
        ULONG nSave = m_nRowCount;
        // ResizeColumnArray takes the members as the present state, and for the columns already
        // done that is the new size, so the members are set to it for the way back and restored
        // afterwards.
        m_nRowCount = nRowCount;
        m_nRowCapacity = nCapacity;
        for (ULONG k = c + 1; k < m_nColCount; k++)
            ResizeColumnArray(k, nOld, nOldCapacity);
        m_nRowCount = nSave;
        m_nRowCapacity = nOldCapacity;
        return false;
    }
    m_nRowCount = nRowCount;
    m_nRowCapacity = nCapacity;
    return true;
}

ULONG CExtGridDataProviderMemory::InsertColumnsStorage(ULONG nColNo, ULONG nCount, bool bNoArrays)
{
    if (nCount == 0)
        return 0;
    ULONGLONG nNew = (ULONGLONG)m_nColCount + nCount;
    if (nNew > 0x7FFFFFFF)
        return 0;
    SIZE_T cb = (SIZE_T)nNew * sizeof(CExtGridCell**);
    CExtGridCell*** pTable = m_pppColumns == NULL ? (CExtGridCell***)m_pMallocTables->Alloc(cb)
                                                  : (CExtGridCell***)m_pMallocTables->Realloc(m_pppColumns, cb);
    if (pTable == NULL)
        return 0;
    m_pppColumns = pTable;
    if (nColNo < m_nColCount)
        memmove(pTable + nColNo + nCount, pTable + nColNo, (m_nColCount - nColNo) * sizeof(CExtGridCell**));
    memset(pTable + nColNo, 0, nCount * sizeof(CExtGridCell**));
    // Has to be raised before the loop: GetColumnArray refuses columns at or past m_nColCount.
    m_nColCount = (ULONG)nNew;
    if (!bNoArrays && m_nRowCount > 0)
    {
        // A column whose array cannot be had stays without one.
        for (ULONG c = nColNo; c < nColNo + nCount; c++)
            pTable[c] = GetColumnArray(c, true);
    }
    return nCount;
}

bool CExtGridDataProviderMemory::RemoveColumnsStorage(ULONG nColNo, ULONG nCount, bool bShrink)
{
    for (ULONG c = nColNo; c < nColNo + nCount; c++)
    {
        FreeColumnArray(m_pppColumns[c]);
        m_pppColumns[c] = NULL;
    }
    ULONG nAfter = m_nColCount - nColNo - nCount;
    memmove(m_pppColumns + nColNo, m_pppColumns + nColNo + nCount, nAfter * sizeof(CExtGridCell**));
    // The move may leave copies of the last pointers behind; clearing them keeps an array from
    // being reachable, and freed, twice.
    memset(m_pppColumns + m_nColCount - nCount, 0, nCount * sizeof(CExtGridCell**));
    if (!bShrink)
        return true;
    m_nColCount -= nCount;
    if (m_nColCount == 0)
    {
        m_pMallocTables->Free(m_pppColumns);
        m_pppColumns = NULL;
        return true;
    }
    CExtGridCell*** pTable =
        (CExtGridCell***)m_pMallocTables->Realloc(m_pppColumns, m_nColCount * sizeof(CExtGridCell**));
    if (pTable == NULL)
        return false; // the larger table still serves
    m_pppColumns = pTable;
    return true;
}

// Frees the arrays and their cells but keeps m_nRowCount for the caller to settle; without
// bFreeTable the columns stay, each with no array.
void CExtGridDataProviderMemory::FreeAllStorage(bool bFreeTable)
{
    for (ULONG c = 0; c < m_nColCount; c++)
    {
        FreeColumnArray(m_pppColumns[c]);
        m_pppColumns[c] = NULL;
    }
    if (bFreeTable)
    {
        if (m_pppColumns)
            m_pMallocTables->Free(m_pppColumns);
        m_pppColumns = NULL;
        m_nColCount = 0;
    }
}

bool CExtGridDataProviderMemory::InsertRowsStorage(ULONG nRowNo, ULONG nCount)
{
    ULONG nOld = m_nRowCount;
    if ((ULONGLONG)nOld + nCount > 0x7FFFFFFF)
        return false;
    if (!SetRowCount(nOld + nCount))
        return false;
    if (nOld == 0)
        return true;
    for (ULONG c = 0; c < m_nColCount; c++)
    {
        CExtGridCell** pArray = m_pppColumns[c];
        if (pArray == NULL)
            continue;
        memmove(pArray + nRowNo + nCount, pArray + nRowNo, (nOld - nRowNo) * sizeof(CExtGridCell*));
        memset(pArray + nRowNo, 0, nCount * sizeof(CExtGridCell*));
    }
    return true;
}

bool CExtGridDataProviderMemory::RemoveRowsStorage(ULONG nRowNo, ULONG nCount, bool bShrink)
{
    for (ULONG c = 0; c < m_nColCount; c++)
    {
        CExtGridCell** pArray = m_pppColumns[c];
        if (pArray == NULL)
            continue;
        for (ULONG r = nRowNo; r < nRowNo + nCount; r++)
            if (pArray[r])
                CExtGridCell::InstanceDestroy(pArray[r], m_pMallocCells, false);
        memmove(pArray + nRowNo, pArray + nRowNo + nCount, (m_nRowCount - nRowNo - nCount) * sizeof(CExtGridCell*));
        // The tail must be null before SetRowCount: ResizeColumnArray destroys what it finds past
        // the new end, and stale copies there would destroy cells that are still in use.
        memset(pArray + m_nRowCount - nCount, 0, nCount * sizeof(CExtGridCell*));
    }
    if (!bShrink)
        return true;
    return SetRowCount(m_nRowCount - nCount);
}

// ---------------------------------------------------------------------------
// Insertion and removal

bool CExtGridDataProviderMemory::InsertStoredColumns(ULONG nColNo, ULONG nInsertCount)
{
    if (nInsertCount == 0)
        return true;
    if (nColNo > m_nColCount)
        return false;
    if (InsertColumnsStorage(nColNo, nInsertCount, false) != nInsertCount)
        return false;
    m_sortOrderRows.AdjustForInsertRemove((LONG)nColNo, (LONG)nInsertCount, true);
    return true;
}

bool CExtGridDataProviderMemory::InsertStoredRows(ULONG nRowNo, ULONG nInsertCount)
{
    if (nInsertCount == 0)
        return true;
    if (m_nColCount == 0)
    {
        // Without columns there is nothing to shift, so only the count grows and nRowNo is not
        // looked at; GetColumnArray makes room when a column arrives.
        if ((ULONGLONG)m_nRowCount + nInsertCount > 0x7FFFFFFF)
            return false;
        m_nRowCount += nInsertCount;
        return true;
    }
    if (nRowNo > m_nRowCount)
        return false;
    if (!InsertRowsStorage(nRowNo, nInsertCount))
        return false;
    m_sortOrderColumns.AdjustForInsertRemove((LONG)nRowNo, (LONG)nInsertCount, true);
    return true;
}

// Inserts one empty row before each listed row. The numbers are those before the insertion, in
// ascending order; duplicates give several rows at one place, and m_nRowCount appends.
bool CExtGridDataProviderMemory::InsertRowsBefore(const ULONG* pRowNos, ULONG nCount)
{
    if (nCount == 0)
        return true;
    if (pRowNos == NULL || (ULONGLONG)m_nRowCount + nCount > 0x7FFFFFFF)
        return false;
    for (ULONG k = 0; k < nCount; k++)
        if (pRowNos[k] > m_nRowCount || (k > 0 && pRowNos[k] < pRowNos[k - 1]))
            return false;
    if (m_nColCount == 0)
        return CExtGridDataProviderMemory::InsertStoredRows(pRowNos[0], nCount);
    ULONG nOld = m_nRowCount;
    if (!SetRowCount(nOld + nCount))
        return false;
    for (ULONG c = 0; c < m_nColCount; c++)
    {
        CExtGridCell** pArray = m_pppColumns[c];
        if (pArray == NULL)
            continue;
        // From the end: each run of rows moves once, by the gaps before it.
        ULONG nSrc = nOld, nDst = nOld + nCount;
        // Rows A B C D with {1, 3}: D moves from 3 to 5 and slot 4 is cleared, then B C move from
        // 1 to 2 and slot 1 is cleared, giving A _ B C _ D. Rows before the first listed one don't
        // move.
        for (ULONG k = nCount; k-- > 0;)
        {
            ULONG nLength = nSrc - pRowNos[k];
            nDst -= nLength;
            nSrc = pRowNos[k];
            memmove(pArray + nDst, pArray + nSrc, nLength * sizeof(CExtGridCell*));
            pArray[--nDst] = NULL;
        }
    }
    // Each earlier insertion has shifted the later ones by one, hence + k: {1, 3} is applied as 1
    // and then 4.
    for (ULONG k = 0; k < nCount; k++)
        m_sortOrderColumns.AdjustForInsertRemove((LONG)(pRowNos[k] + k), 1, true);
    return true;
}

bool CExtGridDataProviderMemory::RemoveStoredColumns(ULONG nColNo, ULONG nRemoveCount)
{
    if (nColNo >= m_nColCount)
        return false;
    if (nRemoveCount == 0)
        return true;
    if ((ULONGLONG)nColNo + nRemoveCount > m_nColCount)
        return false;
    if (nColNo == 0 && nRemoveCount == m_nColCount)
    {
        FreeAllStorage(true);
        m_sortOrderRows.Empty();
        return true;
    }
    if (!RemoveColumnsStorage(nColNo, nRemoveCount, true))
        return false;
    m_sortOrderRows.AdjustForInsertRemove((LONG)nColNo, (LONG)nRemoveCount, false);
    return true;
}

bool CExtGridDataProviderMemory::RemoveStoredRows(ULONG nRowNo, ULONG nRemoveCount)
{
    if (nRowNo >= m_nRowCount)
        return false;
    if (nRemoveCount == 0)
        return true;
    if ((ULONGLONG)nRowNo + nRemoveCount > m_nRowCount)
        return false;
    if (nRowNo == 0 && nRemoveCount == m_nRowCount)
    {
        // The table of columns is kept if there are columns, so they survive with null arrays. The
        // row count is cleared afterwards, because FreeColumnArray needs the old one.
        FreeAllStorage(m_nColCount == 0);
        m_nRowCount = 0;
        m_sortOrderColumns.Empty();
        return true;
    }
    if (m_nColCount == 0)
    {
        m_nRowCount -= nRemoveCount;
        m_sortOrderColumns.Empty();
        return true;
    }
    if (!RemoveRowsStorage(nRowNo, nRemoveCount, true))
        return false;
    m_sortOrderColumns.AdjustForInsertRemove((LONG)nRowNo, (LONG)nRemoveCount, false);
    return true;
}

// ---------------------------------------------------------------------------
// Cells

CExtGridCell* CExtGridDataProviderMemory::MakeDefaultClone(ULONG nColNo, ULONG nRowNo, bool bUseColumnDefaultValue)
{
    // Stored indexes: the base layer's maps, whatever mapping a derived
    // provider puts in front of its own lookups.
    CExtGridCell* pDefault = bUseColumnDefaultValue ? CExtGridDataProviderBL::GetColumnDefaultCell(nColNo)
                                                    : CExtGridDataProviderBL::GetRowDefaultCell(nRowNo);
    if (pDefault == NULL)
        return NULL;
    CExtGridCell* pCell = pDefault->Clone(m_pMallocCells);
    if (pCell)
        pCell->SetDataProvider(this);
    return pCell;
}

CExtGridCell* CExtGridDataProviderMemory::GetStoredCell(LONG nColNo, LONG nRowNo, CRuntimeClass* pInitRTC,
                                                        bool bAutoFindValue, bool bUseColumnDefaultValue)
{
    if (nColNo < 0 || nRowNo < 0 || (ULONG)nColNo >= m_nColCount || (ULONG)nRowNo >= m_nRowCount)
        return NULL;
    CExtGridCell** pArray = m_pppColumns[nColNo];
    if (pArray == NULL)
    {
        if (pInitRTC == NULL && !bAutoFindValue)
            return NULL;
        pArray = GetColumnArray((ULONG)nColNo, true);
        if (pArray == NULL)
            return NULL;
        m_pppColumns[nColNo] = pArray;
    }
    // A reference into the array, so the assignments below store the new cell. A cell already
    // there wins over pInitRTC and the defaults.
    CExtGridCell*& pSlot = pArray[nRowNo];
    if (pSlot)
        return pSlot;
    if (pInitRTC)
    {
        CExtGridCell* pCell = CExtGridCell::InstanceCreate(pInitRTC, m_pMallocCells, false);
        if (pCell == NULL)
            return NULL;
        pCell->SetDataProvider(this);
        pSlot = pCell;
        return pCell;
    }
    if (bAutoFindValue)
    {
        pSlot = MakeDefaultClone((ULONG)nColNo, (ULONG)nRowNo, bUseColumnDefaultValue);
        return pSlot;
    }
    return NULL;
}

// Decides what one slot gets: a null value destroys its cell, bReplace puts in a clone, and
// otherwise an existing cell keeps its object and copies the value. An empty slot starts from
// pInitRTC, then from the default cell if wanted, and as a last resort from a clone of the value.
bool CExtGridDataProviderMemory::SetOneCell(CExtGridCell*& pSlot, const CExtGridCell* pCellNewValue, bool bReplace,
                                            CRuntimeClass* pInitRTC, bool bAutoFindValue, bool bUseColumnDefaultValue,
                                            ULONG nColNo, ULONG nRowNo)
{
    if (pCellNewValue == NULL)
    {
        CExtGridCell::InstanceDestroy(pSlot, m_pMallocCells, false);
        pSlot = NULL;
        return true;
    }
    if (bReplace)
    {
        // Cloned before the old cell is destroyed, so a failure leaves the slot as it was, and the
        // new value may even be the very cell in the slot.
        CExtGridCell* pCell = pCellNewValue->Clone(m_pMallocCells);
        if (pCell == NULL)
            return false;
        pCell->SetDataProvider(this);
        if (pSlot)
            CExtGridCell::InstanceDestroy(pSlot, m_pMallocCells, false);
        pSlot = pCell;
        return true;
    }
    if (pSlot)
    {
        pSlot->CopyFrom(*pCellNewValue);
        return true;
    }
    CExtGridCell* pCell = NULL;
    if (pInitRTC)
    {
        pCell = CExtGridCell::InstanceCreate(pInitRTC, m_pMallocCells, false);
        if (pCell == NULL)
            return false;
        pCell->SetDataProvider(this);
        pCell->CopyFrom(*pCellNewValue);
    }
    else
    {
        if (bAutoFindValue)
            pCell = MakeDefaultClone(nColNo, nRowNo, bUseColumnDefaultValue);
        if (pCell)
            pCell->CopyFrom(*pCellNewValue);
        else
        {
            pCell = pCellNewValue->Clone(m_pMallocCells);
            if (pCell == NULL)
                return false;
            pCell->SetDataProvider(this);
        }
    }
    pSlot = pCell;
    return true;
}

bool CExtGridDataProviderMemory::SetStoredCellRange(ULONG nColNo, ULONG nRowNo, ULONG nColCount, ULONG nRowCount,
                                                    const CExtGridCell* pCellNewValue, bool bReplace,
                                                    CRuntimeClass* pInitRTC, bool bAutoFindValue,
                                                    bool bUseColumnDefaultValue, ULONG* p_nUpdatedCellsCount)
{
    if (p_nUpdatedCellsCount)
        *p_nUpdatedCellsCount = 0;
    if (nColCount == 0 || nRowCount == 0)
        return false;
    if ((ULONGLONG)nColNo + nColCount > m_nColCount || (ULONGLONG)nRowNo + nRowCount > m_nRowCount)
        return false;
    try
    {
        for (ULONG c = nColNo; c < nColNo + nColCount; c++)
        {
            CExtGridCell** pArray = m_pppColumns[c];
            if (pArray == NULL)
            {
                if (pCellNewValue == NULL)
                    continue;
                pArray = GetColumnArray(c, true);
                if (pArray == NULL)
                    return false;
                m_pppColumns[c] = pArray;
            }
            for (ULONG r = nRowNo; r < nRowNo + nRowCount; r++)
            {
                if (pCellNewValue == NULL && pArray[r] == NULL)
                    continue;
                // A failure stops halfway: cells already set keep their new value, and the counter
                // tells how many there are.
                if (!SetOneCell(pArray[r], pCellNewValue, bReplace, pInitRTC, bAutoFindValue, bUseColumnDefaultValue, c,
                                r))
                    return false;
                if (p_nUpdatedCellsCount)
                    (*p_nUpdatedCellsCount)++;
            }
        }
    }
    catch (CException* e)
    {
        e->Delete();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Sorting and moving

bool CExtGridDataProviderMemory::CheckSortOrder(const CExtGridDataSortOrder& order, bool bColumns)
{
    // Keys count along the other axis: columns are sorted by the cells of key rows, so their limit
    // is the row count.
    ULONG nLimit = bColumns ? m_nRowCount : m_nColCount;
    for (INT_PTR i = 0; i < order.GetCount(); i++)
    {
        LONG n = order.GetAt(i).m_nRowColNo;
        if (n < 0 || (ULONG)n >= nLimit)
            return false;
    }
    return true;
}

bool CExtGridDataProviderMemory::GetProviderSortOrder(CExtGridDataSortOrder& order, bool bColumns)
{
    order = bColumns ? m_sortOrderColumns : m_sortOrderRows;
    return true;
}

bool CExtGridDataProviderMemory::SetProviderSortOrder(const CExtGridDataSortOrder& order, bool bColumns,
                                                      IDataProviderEvents* pEvents)
{
    if (!order.IsValid() || !CheckSortOrder(order, bColumns))
        return false;
    CExtGridDataSortOrder& held = bColumns ? m_sortOrderColumns : m_sortOrderRows;
    // An equal order is not applied again, even if cells have changed since; ReapplySortOrder is
    // the call for that.
    if (held == order)
        return true;
    held = order;
    // Not the virtual one: a mapped provider has wrapped the events already.
    return SortOrderApply(bColumns, pEvents);
}

bool CExtGridDataProviderMemory::ReapplySortOrder(bool bColumns, IDataProviderEvents* pEvents)
{
    return SortOrderApply(bColumns, pEvents);
}

bool CExtGridDataProviderMemory::SortOrderApply(bool bColumns, IDataProviderEvents* pEvents)
{
    const CExtGridDataSortOrder& order = bColumns ? m_sortOrderColumns : m_sortOrderRows;
    if (order.IsEmpty())
        return true;
    if (!CheckSortOrder(order, bColumns))
        return false;
    ULONG nCount = bColumns ? GetStoredColumnCount() : GetStoredRowCount();
    if (nCount < 2)
        return true;
    ULONG nOuterCols = 0, nOuterRows = 0;
    GetOuterTotals(&nOuterCols, &nOuterRows);
    // The outer series stay in front: with 2 outer rows and 10 stored rows, 2..9 is sorted.
    ULONG nFirst = bColumns ? nOuterCols : nOuterRows;
    if (pEvents)
        pEvents->OnSortEnter(bColumns);
    ULONG nSwapCounter = 0;
    // The order may change under the sort (swaps re-point its keys): sort by a copy.
    CExtGridDataSortOrder copy(order);
    bool bResult = QuickSortSeries(bColumns, pEvents, copy, nSwapCounter, (LONG)nFirst, (LONG)nCount - 1);
    if (pEvents)
        pEvents->OnSortLeave(bColumns);
    return bResult;
}

CExtGridCell* CExtGridDataProviderMemory::FindCellOrDefault(ULONG nColNo, ULONG nRowNo)
{
    // Looks only: nothing is cloned into the store, so sorting a sparse grid doesn't fill it. The
    // column's default comes before the row's.
    if (nColNo < m_nColCount && nRowNo < m_nRowCount && m_pppColumns[nColNo] && m_pppColumns[nColNo][nRowNo])
        return m_pppColumns[nColNo][nRowNo];
    CExtGridCell* pCell = CExtGridDataProviderBL::GetColumnDefaultCell(nColNo);
    if (pCell == NULL)
        pCell = CExtGridDataProviderBL::GetRowDefaultCell(nRowNo);
    return pCell;
}

CExtGridCell* CExtGridDataProviderMemory::GetSeriesKeyCell(bool bColumns, LONG nSeries, LONG nKey)
{
    if (bColumns)
        return FindCellOrDefault((ULONG)nSeries, (ULONG)nKey);
    return FindCellOrDefault((ULONG)nKey, (ULONG)nSeries);
}

int CExtGridDataProviderMemory::CompareCells(const CExtGridCell* pCell1, const CExtGridCell* pCell2)
{
    // A missing cell sorts before any cell, and two missing ones are equal.
    if (pCell1 == NULL || pCell2 == NULL)
        return (pCell1 == pCell2) ? 0 : (pCell1 == NULL ? -1 : 1);
    return pCell1->Compare(*pCell2, __EGCS_CHK_MASK | __EGCS_CHECKED, 0);
}

int CExtGridDataProviderMemory::CompareSeries(ULONG nRowColNo1, ULONG nRowColNo2, bool bColumns,
                                              const CExtGridDataSortOrder& order)
{
    if (nRowColNo1 == nRowColNo2)
        return 0;
    for (INT_PTR i = 0; i < order.GetCount(); i++)
    {
        const CExtGridDataSortOrder::ITEM_INFO& key = order.GetAt(i);
        CExtGridCell* pCell1 = GetSeriesKeyCell(bColumns, (LONG)nRowColNo1, key.m_nRowColNo);
        CExtGridCell* pCell2 = GetSeriesKeyCell(bColumns, (LONG)nRowColNo2, key.m_nRowColNo);
        // Descending order swaps the operands rather than negating the result, so a missing cell
        // then comes last.
        int n = key.m_bAscending ? CompareCells(pCell1, pCell2) : CompareCells(pCell2, pCell1);
        if (n != 0)
            return n;
    }
    if (order.IsEmpty())
        return 0;
    // Full ties are settled by the address of the first key's cells. A cell keeps its address when
    // its series is swapped, so the answer stays the same during the sort.
    LONG nKey = order.GetAt(0).m_nRowColNo;
    CExtGridCell* pCell1 = GetSeriesKeyCell(bColumns, (LONG)nRowColNo1, nKey);
    CExtGridCell* pCell2 = GetSeriesKeyCell(bColumns, (LONG)nRowColNo2, nKey);
    if (pCell1 == pCell2)
        return 0;
    return (UINT_PTR)pCell1 < (UINT_PTR)pCell2 ? -1 : 1;
}

bool CExtGridDataProviderMemory::QuickSortSeries(bool bColumns, IDataProviderEvents* pEvents,
                                                 const CExtGridDataSortOrder& order, ULONG& nSwapCounter, LONG nLow,
                                                 LONG nHigh)
{
    return QuickSortRange(
        nLow, nHigh, [&](LONG a, LONG b) { return CompareSeries((ULONG)a, (ULONG)b, bColumns, order); },
        [&](LONG a, LONG b) { return SwapSeriesForSort((ULONG)a, (ULONG)b, nSwapCounter, pEvents, bColumns); });
}

// Sorts the rows behind the outer ones once, raising no events and leaving the held row order as
// it is. The keys are read first, a permutation is sorted, and the cells are moved at the end;
// should std::bad_alloc be thrown, the rows are swapped in place.
bool CExtGridDataProviderMemory::SortStoredRows(const CExtGridDataSortOrder& order)
{
    if (!order.IsValid() || !CheckSortOrder(order, false))
        return false;
    ULONG nOuterCols = 0, nOuterRows = 0;
    GetOuterTotals(&nOuterCols, &nOuterRows);
    ULONG nCount = GetStoredRowCount();
    if (order.IsEmpty() || nCount < 2 || nOuterRows + 1 >= nCount)
        return true;
    CExtGridDataSortOrder copy(order);
    ULONG nSwapCounter = 0, nRows = nCount - nOuterRows;
    // A bound row default makes a missing key depend on the row's place.
    if (m_mapRowDefaults.GetCount() == 0 && m_pppColumns != NULL)
    {
        try
        {
            CSortKeys keys(*this, copy, nRows);
            for (INT_PTR k = 0; k < copy.GetCount(); k++)
                for (ULONG r = 0; r < nRows; r++)
                    keys.Set(r, (size_t)k, FindCellOrDefault((ULONG)copy.GetAt(k).m_nRowColNo, nOuterRows + r));
            std::vector<ULONG> perm(nRows);
            // perm[i] is the data row, by its old number, that belongs at place i. Rows c a b end
            // as {1, 2, 0}.
            for (ULONG r = 0; r < nRows; r++)
                perm[r] = r;
            QuickSortRange(
                0, (LONG)nRows - 1, [&](LONG i, LONG j) { return keys.CompareRows(perm[i], perm[j]); },
                [&](LONG i, LONG j)
                {
                    std::swap(perm[i], perm[j]);
                    return true;
                });
            MoveRows(nOuterRows, perm);
            return true;
        }
        catch (const std::bad_alloc&)
        {
            // Nothing has moved yet: sort in place instead.
        }
    }
    return QuickSortSeries(false, NULL, copy, nSwapCounter, (LONG)nOuterRows, (LONG)nCount - 1);
}

void CExtGridDataProviderMemory::MoveRows(ULONG nFirst, const std::vector<ULONG>& perm)
{
    // The only allocation here, and it comes before any pointer moves; SortStoredRows counts on
    // that when it falls back after std::bad_alloc.
    std::vector<CExtGridCell*> moved(perm.size());
    for (ULONG c = 0; c < m_nColCount; c++)
    {
        CExtGridCell** pArray = m_pppColumns[c];
        if (pArray == NULL)
            continue;
        for (size_t r = 0; r < perm.size(); r++)
            moved[r] = pArray[nFirst + perm[r]];
        std::copy(moved.begin(), moved.end(), pArray + nFirst);
    }
    // Row keys of the column order follow their rows, as swaps move them.
    for (INT_PTR i = 0; i < m_sortOrderColumns.GetCount(); i++)
    {
        LONG& n = m_sortOrderColumns.ElementAt(i).m_nRowColNo;
        if (n < (LONG)nFirst || n >= (LONG)(nFirst + perm.size()))
            continue;
        // The new place of old row n is where perm holds its number. With nFirst 1 and perm {1, 2,
        // 0}, key row 3 has offset 2, which is found at 1, and becomes row 2.
        size_t r = std::find(perm.begin(), perm.end(), (ULONG)n - nFirst) - perm.begin();
        n = (LONG)(nFirst + r);
    }
}

bool CExtGridDataProviderMemory::SwapSeries(ULONG nRowColNo1, ULONG nRowColNo2, ULONG& nSwapCounter,
                                            IDataProviderEvents* pEvents, bool bColumns)
{
    return SwapSeriesForSort(nRowColNo1, nRowColNo2, nSwapCounter, pEvents, bColumns);
}

bool CExtGridDataProviderMemory::SwapSeriesForSort(ULONG nRowColNo1, ULONG nRowColNo2, ULONG& nSwapCounter,
                                                   IDataProviderEvents* pEvents, bool bColumns)
{
    if (m_pppColumns == NULL)
    {
        nSwapCounter++;
        return true;
    }
    ULONG nLimit = bColumns ? m_nColCount : m_nRowCount;
    if (nRowColNo1 >= nLimit || nRowColNo2 >= nLimit)
        return false;
    // Raised before the swap and before the counter goes up, so a listener still finds the old
    // contents and the first swap of a sort has number 0.
    if (pEvents)
        pEvents->OnSeriesSwapped(bColumns, nRowColNo1, nRowColNo2, nSwapCounter);
    if (bColumns)
    {
        CExtGridCell** p = m_pppColumns[nRowColNo1];
        m_pppColumns[nRowColNo1] = m_pppColumns[nRowColNo2];
        m_pppColumns[nRowColNo2] = p;
    }
    else
    {
        for (ULONG c = 0; c < m_nColCount; c++)
        {
            CExtGridCell** pArray = m_pppColumns[c];
            if (pArray == NULL)
                continue;
            CExtGridCell* p = pArray[nRowColNo1];
            pArray[nRowColNo1] = pArray[nRowColNo2];
            pArray[nRowColNo2] = p;
        }
    }
    // The order whose keys index the swapped kind: rows for a column swap.
    CExtGridDataSortOrder& keys = bColumns ? m_sortOrderRows : m_sortOrderColumns;
    keys.AdjustForSwap((LONG)nRowColNo1, (LONG)nRowColNo2);
    nSwapCounter++;
    return true;
}

// nTo is the place to insert before, counted before the move, so nCount means the end, and both
// nFrom and nFrom + 1 leave everything as it is without an event.
bool CExtGridDataProviderMemory::MoveSeries(bool bColumns, ULONG nFrom, ULONG nTo, IDataProviderEvents* pEvents)
{
    ULONG nCount = bColumns ? m_nColCount : m_nRowCount;
    if (nFrom >= nCount || nTo > nCount)
        return false;
    if (m_pppColumns == NULL || nFrom == nTo || nTo == nFrom + 1)
        return true;
    auto move = [&](void* pBase, size_t cbItem)
    {
        BYTE* p = (BYTE*)pBase;
        BYTE tmp[sizeof(void*)];
        memcpy(tmp, p + nFrom * cbItem, cbItem);
        // A B C D from 0 to 3: B C slide down and A lands at nTo - 1 = 2, giving B C A D. From 3
        // to 1: B C slide up and D lands at 1, giving A D B C.
        if (nFrom < nTo)
        {
            memmove(p + nFrom * cbItem, p + (nFrom + 1) * cbItem, (nTo - 1 - nFrom) * cbItem);
            memcpy(p + (nTo - 1) * cbItem, tmp, cbItem);
        }
        else
        {
            memmove(p + (nTo + 1) * cbItem, p + nTo * cbItem, (nFrom - nTo) * cbItem);
            memcpy(p + nTo * cbItem, tmp, cbItem);
        }
    };
    if (bColumns)
        move(m_pppColumns, sizeof(CExtGridCell**));
    else
        for (ULONG c = 0; c < m_nColCount; c++)
            if (m_pppColumns[c])
                move(m_pppColumns[c], sizeof(CExtGridCell*));
    CExtGridDataSortOrder& keys = bColumns ? m_sortOrderRows : m_sortOrderColumns;
    if (!keys.IsEmpty())
        keys.AdjustForMove((LONG)nFrom, (LONG)nTo);
    if (pEvents)
        pEvents->OnSeriesMoved(bColumns, nFrom, nTo);
    return true;
}
