// Shared by the grid tests: an allocator that counts raw memory.
#pragma once

#include "ExtAlloc.h"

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
