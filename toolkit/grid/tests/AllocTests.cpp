// The block allocator: blocks made and released, layout answers, foreign and
// stale pointers, reference counting.
#include <gtest/gtest.h>

#include "ExtAlloc.h"
#include "GridTestUtil.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Exercises the allocator in its two modes: one raw allocation per entry, or blocks of equally
// sized entries tracked by a bitmap. Many tests loop over an entry count of 1 and a larger one, so
// that both modes must give the same answers. CountingAlloc shows the raw memory behind the calls
// through its count of live allocations and can be told to fail. The last tests cover COM
// identity, lifetime and the check of page protection.
bool IsZero(const void* p, size_t n)
{
    for (size_t i = 0; i < n; i++)
        if (((const BYTE*)p)[i])
            return false;
    return true;
}
} // namespace

// The bitmap has one bit per entry, rounded up to whole bytes: 12 entries need 2 bytes. Counts
// above 10000 are capped, so 20000 gives 10000 / 8 = 1250 bytes. With 0 or 1 entries there is no
// block mode and no bitmap.
TEST(ExtAlloc, ConstructionCapsEntriesAndSizesTheBitmap)
{
    struct Row
    {
        ULONG nAsked, nEntries, nBitmap;
        bool bBlockMode;
    } rows[] = {
        {0, 0, 0, false},     {1, 1, 0, false},           {2, 2, 1, true}, {8, 8, 1, true}, {12, 12, 2, true},
        {256, 256, 32, true}, {20000, 10000, 1250, true},
    };
    for (const Row& r : rows)
    {
        CExtAlloc a(r.nAsked, NULL, false, true);
        EXPECT_EQ(r.nEntries, a.GetEntriesPerBlock()) << r.nAsked;
        EXPECT_EQ(r.nBitmap, a.GetBitmapBytes()) << r.nAsked;
        EXPECT_EQ(r.bBlockMode, a.IsBlockMode()) << r.nAsked;
    }
}

// The block count is the number of allocations divided by the entries per block, rounded up: 25
// entries at 12 per block take 3 blocks. After everything is freed, one empty block stays for
// reuse unless bRelease is set.
TEST(ExtAlloc, BlocksAreMadeAndReleasedAsEntriesComeAndGo)
{
    struct Row
    {
        ULONG nEntries;
        SIZE_T nSize;
        int nAllocs;
        bool bRelease;
        int nBlocksFull, nBlocksAfterFree;
    } rows[] = {
        {256, 40, 256, false, 1, 1},    {256, 40, 257, false, 2, 1}, {256, 40, 257, true, 2, 0},
        {12, 100, 25, false, 3, 1},     {12, 100, 25, true, 3, 0},   {2, 1, 7, false, 4, 1},
        {10000, 8, 10001, false, 2, 1},
    };
    for (const Row& r : rows)
    {
        CountingAlloc a(r.nEntries, NULL, r.bRelease);
        std::vector<void*> v;
        for (int i = 0; i < r.nAllocs; i++)
        {
            v.push_back(a.Alloc(r.nSize));
            ASSERT_NE(nullptr, v.back());
        }
        EXPECT_EQ(r.nBlocksFull, a.GetBlockCount(r.nSize)) << r.nEntries << "/" << r.nAllocs;
        // In block mode each block is one raw allocation, so the two counts must agree.
        EXPECT_EQ(r.nBlocksFull, a.m_nLive);
        for (void* p : v)
            a.Free(p);
        EXPECT_EQ(r.nBlocksAfterFree, a.GetBlockCount(r.nSize)) << r.nEntries << "/" << r.nAllocs;
        EXPECT_EQ(r.nBlocksAfterFree, a.m_nLive);
        // Gives back the empty block that was kept, if there is one.
        a.HeapMinimize();
        EXPECT_EQ(0, a.m_nLive);
        EXPECT_EQ(0, a.GetBlockCount());
    }
}

// With 4 entries per block the 12 allocations fill three blocks in order, so indexes 4 to 7 make
// up the second one.
TEST(ExtAlloc, FreeingFromTheMiddleKeepsBlocksThatHoldEntries)
{
    CountingAlloc a(4);
    std::vector<void*> v;
    for (int i = 0; i < 12; i++)
        v.push_back(a.Alloc(24));
    EXPECT_EQ(3, a.GetBlockCount(24));
    for (int i = 4; i < 8; i++) // the whole second block
        a.Free(v[i]);
    EXPECT_EQ(2, a.GetBlockCount(24));
    // Empties the third block and leaves only v[3] in the first, which must therefore survive with
    // its size intact.
    for (int i : {0, 1, 2, 8, 9, 10, 11})
        a.Free(v[i]);
    EXPECT_EQ(1, a.GetBlockCount(24));
    EXPECT_EQ(1, a.DidAlloc(v[3]));
    EXPECT_EQ(24u, a.GetSize(v[3]));
    // The freed places are reused before a new block is made.
    int nBefore = a.m_nAllocs;
    // Three places are free beside v[3], so three more entries fit without raw memory being asked
    // for.
    for (int i = 0; i < 3; i++)
        EXPECT_NE(nullptr, a.Alloc(24));
    EXPECT_EQ(nBefore, a.m_nAllocs);
    EXPECT_EQ(1, a.GetBlockCount(24));
}

TEST(ExtAlloc, DifferentSizesNeverShareABlock)
{
    CountingAlloc a(256);
    void* p1 = a.Alloc(40);
    void* p2 = a.Alloc(48);
    void* p3 = a.Alloc(40);
    EXPECT_EQ(1, a.GetBlockCount(40));
    EXPECT_EQ(1, a.GetBlockCount(48));
    // Three entries but two raw blocks: both 40-byte entries share one.
    EXPECT_EQ(2, a.m_nLive);
    EXPECT_EQ(40u, a.GetSize(p1));
    EXPECT_EQ(48u, a.GetSize(p2));
    a.Free(p1);
    a.Free(p2);
    a.Free(p3);
}

// Entry counts 1 and 256 select the two modes. Growing from 20 to 100 bytes must keep the first 20
// and zero the other 80; shrinking to 10 keeps the first 10.
TEST(ExtAlloc, ReallocKeepsBytesAndClearsGrowthInBothModes)
{
    for (ULONG n : {1u, 256u})
    {
        CountingAlloc a(n);
        BYTE* p = (BYTE*)a.Alloc(20);
        ASSERT_NE(nullptr, p);
        EXPECT_TRUE(IsZero(p, 20));
        // The values 1 to 20 contain no zero, so lost bytes can't pass for cleared ones.
        for (int i = 0; i < 20; i++)
            p[i] = (BYTE)(i + 1);
        BYTE* q = (BYTE*)a.Realloc(p, 100);
        ASSERT_NE(nullptr, q) << n;
        for (int i = 0; i < 20; i++)
            EXPECT_EQ(i + 1, q[i]) << n;
        EXPECT_TRUE(IsZero(q + 20, 80)) << n;
        EXPECT_EQ(100u, a.GetSize(q)) << n;
        BYTE* r = (BYTE*)a.Realloc(q, 10);
        ASSERT_NE(nullptr, r);
        for (int i = 0; i < 10; i++)
            EXPECT_EQ(i + 1, r[i]) << n;
        EXPECT_EQ(r, (BYTE*)a.Realloc(r, 10)); // same size: same place
        // Unlike the C realloc, a size of 0 doesn't free and a NULL pointer doesn't allocate, so r
        // still has to be freed below.
        EXPECT_EQ(nullptr, a.Realloc(r, 0));
        EXPECT_EQ(nullptr, a.Realloc(NULL, 10));
        EXPECT_EQ(1, a.DidAlloc(r)) << "Realloc(p, 0) frees nothing";
        a.Free(r);
        a.HeapMinimize();
        EXPECT_EQ(0, a.m_nLive) << n;
    }
}

TEST(ExtAlloc, ForeignAndStalePointersAreIgnoredInBothModes)
{
    for (ULONG n : {1u, 256u})
    {
        CountingAlloc a(n), b(n);
        void* pA = a.Alloc(32);
        void* pB = b.Alloc(32);
        void* pHeap = malloc(64);
        BYTE local[64] = {};
        int nLiveA = a.m_nLive, nLiveB = b.m_nLive;
        // Covers another allocator's entry, a heap block, stack memory and an address one byte
        // into an entry of its own. Only the exact start of a live entry counts as owned.
        for (void* p : {pB, pHeap, (void*)(local + 16), (void*)((BYTE*)pA + 1)})
        {
            a.Free(p);
            EXPECT_EQ(0u, a.GetSize(p)) << n;
            EXPECT_EQ(0, a.DidAlloc(p)) << n;
            EXPECT_EQ(nullptr, a.Realloc(p, 64)) << n;
        }
        EXPECT_EQ(nLiveA, a.m_nLive);
        EXPECT_EQ(nLiveB, b.m_nLive);
        EXPECT_EQ(1, a.DidAlloc(pA));
        EXPECT_EQ(1, b.DidAlloc(pB));
        // Stale: freed once, then every answer is "not mine".
        a.Free(pA);
        EXPECT_EQ(0, a.DidAlloc(pA)) << n;
        EXPECT_EQ(0u, a.GetSize(pA)) << n;
        // A second Free of the same pointer must do nothing.
        a.Free(pA);
        EXPECT_EQ(nullptr, a.Realloc(pA, 8));
        // NULL has its own answer, -1, apart from the 0 given for foreign pointers.
        EXPECT_EQ((SIZE_T)-1, a.GetSize(NULL));
        EXPECT_EQ(-1, a.DidAlloc(NULL));
        a.Free(NULL);
        b.Free(pB);
        free(pHeap);
    }
}

// Neither mode reports padding: 13 bytes asked for are 13 bytes reported.
TEST(ExtAlloc, SingleModeReportsTheSizeAskedAndBlockModeTheEntrySize)
{
    CountingAlloc single(1), blocks(64);
    void* p = single.Alloc(13);
    void* q = blocks.Alloc(13);
    EXPECT_EQ(13u, single.GetSize(p));
    EXPECT_EQ(13u, blocks.GetSize(q));
    EXPECT_EQ(nullptr, single.Alloc(0));
    EXPECT_EQ(nullptr, blocks.Alloc(0));
    single.Free(p);
    blocks.Free(q);
    EXPECT_EQ(0, single.m_nLive);
}

TEST(ExtAlloc, DataIsAlignedForAnyObject)
{
    for (ULONG n : {1u, 3u, 256u})
    {
        CExtAlloc a(n, NULL, false, true);
        std::vector<void*> v;
        // Three entries of each size, so that later places in a block are checked as well as the
        // first.
        for (SIZE_T cb = 1; cb < 70; cb++)
            for (int k = 0; k < 3; k++)
            {
                void* p = a.Alloc(cb);
                EXPECT_EQ(0u, (UINT_PTR)p % 16) << n << " " << cb;
                v.push_back(p);
            }
        for (void* p : v)
            a.Free(p);
    }
}

TEST(ExtAlloc, ZeroFillIsAnOption)
{
    CExtAlloc a(8, NULL, false, false);
    BYTE* p = (BYTE*)a.Alloc(16);
    memset(p, 0xAB, 16);
    a.Free(p);
    a.Alloc(8); // keeps the block alive
    BYTE* q = (BYTE*)a.Alloc(16);
    EXPECT_EQ(0, a.GetOptions() & CExtAlloc::OptZeroFill);
    // Only the address is compared; without zero fill the content of a reused entry isn't
    // promised.
    EXPECT_EQ(p, q) << "the freed entry is reused";
    CExtAlloc z(8, NULL, false, true);
    EXPECT_EQ(CExtAlloc::OptZeroFill, z.GetOptions());
}

// A limit of 0 makes the next raw allocation fail, and -1 lifts the limit.
TEST(ExtAlloc, RawMemoryFailureGivesNull)
{
    for (ULONG n : {1u, 16u})
    {
        CountingAlloc a(n);
        a.m_nFailAfter = 0;
        EXPECT_EQ(nullptr, a.Alloc(10));
        a.m_nFailAfter = -1;
        void* p = a.Alloc(10);
        a.m_nFailAfter = 0;
        // 500 bytes can't be served from the block of 10-byte entries, so block mode needs raw
        // memory here too.
        EXPECT_EQ(nullptr, a.Realloc(p, 500)) << n;
        EXPECT_EQ(1, a.DidAlloc(p)) << "a failed Realloc keeps the block";
        a.m_nFailAfter = -1;
        a.Free(p);
    }
}

namespace
{
// An outer object that answers one more interface.
class Outer : public IMalloc
{
public:
    // The object lives on the stack, so the count is only recorded and Release deletes nothing.
    ULONG m_nRef = 1;
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        // IID_IMalloc is left out, which lets the test tell the allocator's own answer from the
        // outer object's.
        if (riid == IID_IStream || riid == IID_IUnknown)
        {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++m_nRef; }
    STDMETHOD_(ULONG, Release)() override { return --m_nRef; }
    STDMETHOD_(void*, Alloc)(SIZE_T) override { return NULL; }
    STDMETHOD_(void*, Realloc)(void*, SIZE_T) override { return NULL; }
    STDMETHOD_(void, Free)(void*) override {}
    STDMETHOD_(SIZE_T, GetSize)(void*) override { return 0; }
    STDMETHOD_(int, DidAlloc)(void*) override { return 0; }
    STDMETHOD_(void, HeapMinimize)() override {}
};

class DeleteCountingAlloc : public CExtAlloc
{
public:
    explicit DeleteCountingAlloc(int* pDeleted, IMalloc* pOuter = NULL)
        : CExtAlloc(1, pOuter, false, true), m_pDeleted(pDeleted)
    {
    }
    // Counts through a pointer to the test's variable, which can still be read once the object is
    // gone.
    ~DeleteCountingAlloc() override { (*m_pDeleted)++; }
    int* m_pDeleted;
};
} // namespace

// The count starts at 1 and the two successful queries raise it to 3. A failed query adds nothing
// and clears the output pointer. The third Release brings it to 0 and deletes the object.
TEST(ExtAlloc, ReferenceCountingAndInterfacesWithoutOuter)
{
    int nDeleted = 0;
    DeleteCountingAlloc* a = new DeleteCountingAlloc(&nDeleted);
    void* p = NULL;
    EXPECT_EQ(S_OK, a->QueryInterface(IID_IMalloc, &p));
    EXPECT_EQ(static_cast<IMalloc*>(a), p);
    EXPECT_EQ(S_OK, a->QueryInterface(IID_IUnknown, &p));
    EXPECT_EQ(static_cast<IMalloc*>(a), p);
    EXPECT_EQ(3u, a->GetRefCount());
    EXPECT_EQ(E_NOINTERFACE, a->QueryInterface(IID_IStream, &p));
    EXPECT_EQ(nullptr, p);
    EXPECT_EQ(E_NOINTERFACE, a->QueryInterface(IID_IMalloc, NULL));
    EXPECT_EQ(2u, a->Release());
    EXPECT_EQ(1u, a->Release());
    EXPECT_EQ(0, nDeleted);
    EXPECT_EQ(0u, a->Release());
    EXPECT_EQ(1, nDeleted);
}

// IID_IUnknown is answered by the outer object and raises its count to 2, while IID_IMalloc is
// answered by the allocator and raises its own. Interfaces the allocator doesn't know are passed
// on to the outer object.
TEST(ExtAlloc, InterfacesWithAnOuterObject)
{
    Outer outer;
    int nDeleted = 0;
    DeleteCountingAlloc* a = new DeleteCountingAlloc(&nDeleted, &outer);
    void* p = NULL;
    EXPECT_EQ(S_OK, a->QueryInterface(IID_IUnknown, &p));
    EXPECT_EQ(static_cast<IMalloc*>(&outer), p);
    EXPECT_EQ(2u, outer.m_nRef);
    EXPECT_EQ(S_OK, a->QueryInterface(IID_IMalloc, &p));
    EXPECT_EQ(static_cast<IMalloc*>(a), p);
    a->Release();
    EXPECT_EQ(S_OK, a->QueryInterface(IID_IStream, &p));
    EXPECT_EQ(static_cast<IMalloc*>(&outer), p);
    EXPECT_EQ(E_NOINTERFACE, a->QueryInterface(IID_IDispatch, &p));
    // The second Release of the allocator's own count, 1 plus the IMalloc query, so it is deleted
    // here whatever the outer count is.
    a->Release();
    EXPECT_EQ(1, nDeleted);
}

// The last two arguments ask for read and write access. Two adjoining pages with different
// protection show that the whole range is checked, not just its start.
TEST(ExtAlloc, MemoryChecksFollowThePagesProtection)
{
    SYSTEM_INFO si;
    ::GetSystemInfo(&si);
    const SIZE_T page = si.dwPageSize;
    BYTE* p = (BYTE*)::VirtualAlloc(NULL, 2 * page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    ASSERT_NE(nullptr, p);
    DWORD old = 0;
    ASSERT_TRUE(::VirtualProtect(p + page, page, PAGE_READONLY, &old));
    EXPECT_FALSE(CExtAlloc::IsValidMemory(NULL, 1, false, false));
    EXPECT_TRUE(CExtAlloc::IsValidMemory(p, page, true, true));
    EXPECT_TRUE(CExtAlloc::IsValidMemory(p, 2 * page, true, false));
    // Two bytes, the last of the writable page and the first of the read-only one.
    EXPECT_FALSE(CExtAlloc::IsValidMemory(p + page - 1, 2, false, true)) << "the range reaches the read-only page";
    ASSERT_TRUE(::VirtualProtect(p + page, page, PAGE_NOACCESS, &old));
    EXPECT_FALSE(CExtAlloc::IsValidMemory(p + page, 1, true, false));
    ::VirtualFree(p, 0, MEM_RELEASE);
}
