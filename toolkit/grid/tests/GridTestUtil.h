// Shared by the grid tests: an allocator that counts raw memory, the bytes
// an archive writes, and a provider's table filled and read as text.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ExtAlloc.h"
#include "ExtGridCellText.h"
#include "ExtGridDataProvider.h"

// What was written to the memory file, which is left empty.
inline std::string MemFileBytes(CMemFile& f)
{
    ULONGLONG n = f.GetLength();
    BYTE* p = f.Detach();
    std::string s((const char*)p, (size_t)n);
    free(p);
    return s;
}

// The bytes write(CArchive&) stores.
template <class Write> std::string ArchivedBytes(Write write)
{
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        write(ar);
    }
    return MemFileBytes(f);
}

// Counts raw memory through the virtual raw operations; can fail on demand.
class CountingAlloc : public CExtAlloc
{
public:
    CountingAlloc(ULONG n, IMalloc* pOuter = NULL, bool bRelease = false, bool bZero = true)
        : CExtAlloc(n, pOuter, bRelease, bZero)
    {
    }
    int m_nLive = 0;
    int m_nAllocs = 0;
    int m_nFailAfter = -1; // raw allocations that still succeed, -1 for all

protected:
    void* RawAlloc(size_t cb) override
    {
        if (m_nFailAfter == 0)
            return NULL;
        if (m_nFailAfter > 0)
            m_nFailAfter--;
        m_nLive++;
        m_nAllocs++;
        return CExtAlloc::RawAlloc(cb);
    }
    void RawFree(void* p) override
    {
        m_nLive--;
        CExtAlloc::RawFree(p);
    }
    void* RawRealloc(void* p, size_t cb) override
    {
        if (m_nFailAfter == 0)
            return NULL;
        if (m_nFailAfter > 0)
            m_nFailAfter--;
        return CExtAlloc::RawRealloc(p, cb);
    }
};

// cols x rows of string cells, each text the column letter and row number.
inline void FillLettered(CExtGridDataProvider& p, ULONG nCols, ULONG nRows)
{
    p.InsertStoredColumns(0, nCols);
    p.InsertStoredRows(0, nRows);
    for (ULONG c = 0; c < nCols; c++)
        for (ULONG r = 0; r < nRows; r++)
        {
            CString t;
            t.Format(L"%c%u", L'a' + c, r);
            CExtGridCell* pCell = p.GetStoredCell((LONG)c, (LONG)r, RUNTIME_CLASS(CExtGridCellString));
            ASSERT_NE(nullptr, pCell);
            pCell->SetText(t);
        }
}

// The stored texts row by row, each row ended by '|' and its cells split by
// between; a missing cell reads as missing, an empty text as empty.
inline std::wstring StoredTable(CExtGridDataProvider& p, LPCWSTR missing, LPCWSTR empty = L"", LPCWSTR between = L"")
{
    std::wstring s;
    for (ULONG r = 0; r < p.GetStoredRowCount(); r++)
    {
        for (ULONG c = 0; c < p.GetStoredColumnCount(); c++)
        {
            if (c > 0)
                s += between;
            CExtGridCell* pCell = p.GetStoredCell((LONG)c, (LONG)r);
            CString t;
            if (pCell)
                pCell->GetText(t);
            s += pCell ? (t.IsEmpty() ? empty : (LPCWSTR)t) : missing;
        }
        s += L"|";
    }
    return s;
}
