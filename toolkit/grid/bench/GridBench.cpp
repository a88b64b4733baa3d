// A mapped memory provider in the shapes the program uses: the mileage
// report (20,000 rows of 14 text cells) and two hours of waypoints at 1 Hz
// (7,200 rows of 6). Times each step and counts raw bytes through the
// allocators' raw-memory operations; once with cells that hold their own
// text and once with provider-string cells sharing the block allocator.
#include "ExtAlloc.h"
#include "ExtGridCellText.h"
#include "ExtMDP.h"

#include <malloc.h>

#include <cstdio>

namespace
{
SIZE_T g_nRaw = 0, g_nPeak = 0;

class CountedAlloc : public CExtAlloc
{
public:
    explicit CountedAlloc(ULONG n) : CExtAlloc(n, NULL, false, true) {}

protected:
    void* RawAlloc(size_t cb) override
    {
        void* p = CExtAlloc::RawAlloc(cb);
        if (p)
            Add(_msize(p));
        return p;
    }
    void RawFree(void* p) override
    {
        g_nRaw -= _msize(p);
        CExtAlloc::RawFree(p);
    }
    void* RawRealloc(void* p, size_t cb) override
    {
        size_t nOld = _msize(p);
        void* q = CExtAlloc::RawRealloc(p, cb);
        if (q)
        {
            g_nRaw -= nOld;
            Add(_msize(q));
        }
        return q;
    }

private:
    static void Add(SIZE_T n)
    {
        g_nRaw += n;
        if (g_nRaw > g_nPeak)
            g_nPeak = g_nRaw;
    }
};

double Now()
{
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart * 1000.0 / (double)f.QuadPart;
}

void Run(const char* pName, ULONG nRows, ULONG nCols, CRuntimeClass* pClass)
{
    g_nRaw = g_nPeak = 0;
    CountedAlloc* pCells = new CountedAlloc(256);
    CountedAlloc* pTables = new CountedAlloc(1);
    CExtMDP<>* p = new CExtMDP<>(NULL, pCells, pTables, 32);
    printf("%-22s %-22s", pName, pClass->m_lpszClassName);

    double t = Now();
    p->InsertStoredColumns(0, nCols);
    p->InsertStoredRows(0, nRows);
    CString s;
    for (ULONG r = 0; r < nRows; r++)
        for (ULONG c = 0; c < nCols; c++)
        {
            // Distinct keys in column 1, few values in column 2 (ties for the second key).
            ULONG v = (r * 7919u + c * 104729u) % 100003u;
            if (c == 2)
                s.Format(L"Customer %u", v % 37);
            else
                s.Format(L"%u.%03u km %c", v, (r * 31u) % 1000u, L'A' + c);
            p->GetStoredCell((LONG)c, (LONG)r, pClass)->SetText(s);
        }
    printf(" fill %8.1f", Now() - t);

    CExtGridDataSortOrder o1, o2;
    o1.Add(1, true);
    t = Now();
    p->SetProviderSortOrder(o1, false);
    printf(" sort1 %7.1f", Now() - t);
    o2.Add(2, false);
    o2.Add(1, true);
    t = Now();
    p->SetProviderSortOrder(o2, false);
    printf(" sort2 %7.1f", Now() - t);

    t = Now();
    for (LONG r = (LONG)nRows - 1; r >= 0; r -= 2)
        p->RemoveStoredRows((ULONG)r, 1);
    printf(" remove %8.1f", Now() - t);

    t = Now();
    delete p;
    double lfDestroy = Now() - t;
    pCells->HeapMinimize();
    printf(" destroy %6.1f ms  peak raw %6.1f MB, left %u bytes\n", lfDestroy, g_nPeak / 1048576.0, (unsigned)g_nRaw);
    pCells->Release();
    pTables->Release();
}
} // namespace

int main()
{
    printf("times in ms\n");
    for (CRuntimeClass* pClass : {RUNTIME_CLASS(CExtGridCellString), RUNTIME_CLASS(CExtGridCellStringDM)})
    {
        Run("mileage 20000 x 14", 20000, 14, pClass);
        Run("waypoints 7200 x 6", 7200, 6, pClass);
    }
    return 0;
}
