#include <gtest/gtest.h>
#include <windows.h>
#include "utList.h"

#include <cstring>
#include <vector>

TEST(utMemBlock, BumpAllocation)
{
    utMemBlock_C block(64);
    unsigned char* a = (unsigned char*)block.Alloc(3);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(block.GetRemaining(), 64 - UT_ALLOC_ALIGN); // 3 bytes take one granule
    EXPECT_EQ(a[0] | a[1] | a[2], 0);
    EXPECT_EQ(block.Alloc(100), nullptr); // too big: nothing changes
    EXPECT_EQ(block.GetRemaining(), 64 - UT_ALLOC_ALIGN);
    void* b = block.Alloc(UT_ALLOC_ALIGN + 1);
    EXPECT_EQ((unsigned char*)b - a, (long)UT_ALLOC_ALIGN);
    EXPECT_EQ(block.GetRemaining(), 64 - 3 * UT_ALLOC_ALIGN);
    EXPECT_TRUE(block.Contains(a));
    EXPECT_TRUE(block.Contains(a + 63));
    EXPECT_FALSE(block.Contains(a + 64));
    EXPECT_EQ(uintptr_t(b) % UT_ALLOC_ALIGN, 0u);

    utMemBlock_C none(0);
    EXPECT_EQ(none.Alloc(1), nullptr);
    EXPECT_FALSE(none.Contains(nullptr));
}

// A large run given back is handed out again for the same size, zeroed;
// small runs and other sizes get their own zero-filled memory.
TEST(utAllocZeroed, LargeRunsComeBackZeroed)
{
    const size_t kBig = size_t(3) << 20;
    unsigned char* a = (unsigned char*)utAllocZeroed(kBig);
    ASSERT_NE(a, nullptr);
    memset(a, 0x5A, kBig);
    utFreeZeroed(a, kBig);
    unsigned char* other = (unsigned char*)utAllocZeroed(kBig + 64);
    unsigned char* b = (unsigned char*)utAllocZeroed(kBig);
    unsigned char* small = (unsigned char*)utAllocZeroed(100);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(b, a) << "the run is reused";
    EXPECT_NE(other, a);
    size_t nonZero = 0;
    for (size_t i = 0; i < kBig; ++i)
        nonZero += b[i] != 0;
    for (size_t i = 0; i < kBig + 64; ++i)
        nonZero += other[i] != 0;
    for (size_t i = 0; i < 100; ++i)
        nonZero += small[i] != 0;
    EXPECT_EQ(nonZero, 0u);
    memset(b, 0x5A, kBig);
    utFreeZeroed(b, kBig);
    utFreeZeroed(other, kBig + 64);
    utFreeZeroed(small, 100);
    utFreeZeroed(nullptr, kBig);

    // A run at most an eighth larger serves a smaller request, zeroed over it.
    const size_t kLess = kBig - kBig / 10;
    unsigned char* c = (unsigned char*)utAllocZeroed(kLess);
    EXPECT_EQ(c, a);
    nonZero = 0;
    for (size_t i = 0; i < kLess; ++i)
        nonZero += c[i] != 0;
    EXPECT_EQ(nonZero, 0u);
    utFreeZeroed(c, kLess);

    // Kept, its pages in place, until released; then the system has them back.
    auto committed = [](const void* p)
    {
        MEMORY_BASIC_INFORMATION info = {};
        return ::VirtualQuery(p, &info, sizeof(info)) == sizeof(info) && info.State == MEM_COMMIT;
    };
    EXPECT_TRUE(committed(c));
    utReleaseRecycledRuns();
    EXPECT_FALSE(committed(c));
}

TEST(utFixedAlloc, ItemSizesAndBlockCounts)
{
    struct Case
    {
        unsigned size, n, itemSize, perBlock;
    };
    const Case cases[] = {
        {1, 64, UT_ALLOC_ALIGN, 128}, {4, 0, UT_ALLOC_ALIGN, 64},         {6, 63, UT_ALLOC_ALIGN, 64},
        {24, 128, 24, 192},           {25, 64, 24 + UT_ALLOC_ALIGN, 128},
    };
    for (const Case& c : cases)
    {
        utFixedAlloc_C pool(c.size, c.n);
        EXPECT_EQ(pool.GetItemSize(), c.itemSize) << c.size;
        EXPECT_EQ(pool.GetItemsPerBlock(), c.perBlock) << c.size;
        EXPECT_EQ(pool.GetBlockBytes(), c.itemSize * c.perBlock) << c.size;
    }
}

// A pool of a million records grows its blocks by doubling; items are cut
// lazily and their pages touched ahead, which must never write into an item
// already handed out.
TEST(utFixedAlloc, GrowingBlocksKeepEveryItemIntact)
{
    utFixedAlloc_C pool(40, 64);
    pool.SetGrowth(4096);
    std::vector<unsigned> perBlock{pool.GetItemsPerBlock()};
    std::vector<unsigned char*> items;
    for (int i = 0; i < 100000; ++i)
    {
        unsigned char* item = (unsigned char*)pool.Alloc();
        ASSERT_NE(item, nullptr);
        if (pool.GetItemsPerBlock() != perBlock.back())
            perBlock.push_back(pool.GetItemsPerBlock());
        bool zero = true;
        for (int k = 0; k < 40; ++k)
            zero = zero && item[k] == 0;
        ASSERT_TRUE(zero) << i;
        memset(item, 1 + i % 250, 40);
        items.push_back(item);
    }
    EXPECT_EQ(perBlock, (std::vector<unsigned>{128, 256, 512, 1024, 2048, 4096}));
    int damaged = 0;
    for (size_t i = 0; i < items.size(); ++i)
        for (int k = 0; k < 40; ++k)
            if (items[i][k] != 1 + i % 250)
            {
                ++damaged;
                break;
            }
    EXPECT_EQ(damaged, 0);
    int blocks = 0;
    for (utMemBlock_C* b = pool.GetBlocks(); b; b = b->GetNext())
        ++blocks;
    EXPECT_EQ(blocks, 6 + (100000 - 8064 + 4095) / 4096); // 8064 items before the cap
}

// Blocks readied on a helper thread must be the same blocks, in the same
// sizes, as those made in place, come zero-filled, and never be written by
// the helper once items are cut from them; dropping the spare, or the pool
// itself, while the helper works must neither hang nor leak into items.
TEST(utFixedAlloc, BlocksReadiedAheadMatchBlocksMadeInPlace)
{
    const unsigned kSize = 48, kCount = 400000;
    utFixedAlloc_C plain(kSize, 64), warm(kSize, 64);
    plain.SetGrowth(65536);
    warm.SetGrowth(65536);
    warm.SetWarmAhead(true);
    std::vector<unsigned char*> items;
    std::vector<unsigned> plainBlocks, warmBlocks;
    bool allZero = true;
    for (unsigned i = 0; i < kCount; ++i)
    {
        ASSERT_NE(plain.Alloc(), nullptr);
        unsigned char* item = (unsigned char*)warm.Alloc();
        ASSERT_NE(item, nullptr);
        if (plainBlocks.empty() || plain.GetItemsPerBlock() != plainBlocks.back())
            plainBlocks.push_back(plain.GetItemsPerBlock());
        if (warmBlocks.empty() || warm.GetItemsPerBlock() != warmBlocks.back())
            warmBlocks.push_back(warm.GetItemsPerBlock());
        for (unsigned k = 0; k < kSize; ++k)
            allZero = allZero && item[k] == 0;
        memset(item, 1 + i % 251, kSize);
        items.push_back(item);
        if (i == kCount / 2)
            warm.ReleaseSpare(); // the pool stops growing for a while
    }
    EXPECT_TRUE(allZero);
    EXPECT_EQ(warmBlocks, plainBlocks);
    unsigned damaged = 0;
    for (size_t i = 0; i < items.size(); ++i)
        for (unsigned k = 0; k < kSize; ++k)
            if (items[i][k] != 1 + i % 251)
            {
                ++damaged;
                break;
            }
    EXPECT_EQ(damaged, 0u);

    // Destroyed right after a block was added, with the next one in the making.
    for (int round = 0; round < 20; ++round)
    {
        utFixedAlloc_C pool(kSize, 64);
        pool.SetGrowth(65536);
        pool.SetWarmAhead(true);
        for (unsigned i = 0; i < 40000u + round * 1000u; ++i)
            ASSERT_NE(pool.Alloc(), nullptr);
    }
}

// A run announced ahead (a table being loaded) ends its blocks with its last
// item, also with blocks readied on a helper; the pool grows on after it.
TEST(utFixedAlloc, AnnouncedRunEndsItsBlocksWithItsLastItem)
{
    const unsigned kSize = 32;
    for (unsigned run : {1u, 127u, 128u, 129u, 70000u, 410033u})
        for (bool warmAhead : {false, true})
        {
            utFixedAlloc_C pool(kSize, 64);
            pool.SetGrowth(65536);
            pool.SetExpected(run);
            pool.SetWarmAhead(warmAhead);
            std::vector<unsigned char*> items;
            for (unsigned i = 0; i < run; ++i)
            {
                unsigned char* item = (unsigned char*)pool.Alloc();
                ASSERT_NE(item, nullptr);
                memset(item, 1 + i % 251, kSize);
                items.push_back(item);
            }
            unsigned capacity = 0;
            for (utMemBlock_C* b = pool.GetBlocks(); b; b = b->GetNext())
                capacity += b->GetSize() / kSize;
            EXPECT_EQ(capacity, (run + 127) / 128 * 128) << run << " " << warmAhead;

            // Past the run: a new block, zero items, the run's items intact.
            for (unsigned i = 0; i < 1000; ++i)
            {
                unsigned char* item = (unsigned char*)pool.Alloc();
                ASSERT_NE(item, nullptr);
                for (unsigned k = 0; k < kSize; ++k)
                    ASSERT_EQ(item[k], 0) << run;
            }
            unsigned damaged = 0;
            for (size_t i = 0; i < items.size(); ++i)
                damaged += items[i][0] != 1 + i % 251 || items[i][kSize - 1] != 1 + i % 251;
            EXPECT_EQ(damaged, 0u) << run << " " << warmAhead;
        }
}

TEST(utFixedAlloc, ReuseZeroingAndNewBlocks)
{
    utFixedAlloc_C pool(40, 64);
    std::vector<unsigned char*> items;
    for (int i = 0; i < 128; ++i)
    {
        unsigned char* item = (unsigned char*)pool.Alloc();
        ASSERT_NE(item, nullptr);
        for (int k = 0; k < 40; ++k)
            EXPECT_EQ(item[k], 0);
        memset(item, 0xAB, 40);
        items.push_back(item);
    }
    utMemBlock_C* first = pool.GetBlocks();
    EXPECT_EQ(first->GetNext(), nullptr);
    unsigned char* extra = (unsigned char*)pool.Alloc(); // the 129th item
    EXPECT_NE(pool.GetBlocks(), first);
    EXPECT_EQ(pool.GetBlocks()->GetNext(), first);
    EXPECT_TRUE(pool.GetBlocks()->Contains(extra));
    EXPECT_EQ(items[5][39], 0xAB); // old items untouched

    pool.Free(items[5]);
    unsigned char* again = (unsigned char*)pool.Alloc();
    EXPECT_EQ(again, items[5]);
    bool zero = true;
    for (int k = 0; k < 40; ++k)
        zero = zero && again[k] == 0;
    EXPECT_TRUE(zero);
}

TEST(utList, AddFindRemove)
{
    int v[5] = {0, 1, 2, 3, 4};
    utList_C<int> list;
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.RemoveHead(), nullptr);
    list.AddTail(&v[1]);
    list.AddTail(&v[2]);
    list.AddHead(&v[0]);
    utListNode_S* tail = list.Add(&v[3], false);
    EXPECT_EQ(list.GetCount(), 4);

    std::vector<int> seen;
    for (utListNode_S* pos = list.GetHeadPosition(); pos;)
        seen.push_back(*list.GetNext(pos));
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
    utListNode_S* none = nullptr;
    EXPECT_EQ(list.GetNext(none), nullptr);

    EXPECT_EQ(list.Find(&v[2])->data, &v[2]);
    EXPECT_EQ(list.Find(&v[3], tail), nullptr);
    EXPECT_EQ(list.Find(&v[4]), nullptr);
    EXPECT_FALSE(list.Remove(&v[4]));
    EXPECT_TRUE(list.Remove(&v[2]));
    list.RemoveNode(tail);
    list.RemoveNode(nullptr);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetTailPosition()->data, &v[1]);
    EXPECT_EQ(list.RemoveHead(), &v[0]);
    EXPECT_EQ(list.GetHeadUnchecked(), &v[1]);
    EXPECT_EQ(list.GetHeadPosition()->prev, nullptr);

    // The only node gone: everything zero, the pool is kept.
    EXPECT_TRUE(list.Remove(&v[1]));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(list.GetTailPosition(), nullptr);
    list.AddTail(&v[4]);
    EXPECT_EQ(list.GetHead(), &v[4]);
}

TEST(utList, ManyNodesAndEmptyingInOneStep)
{
    std::vector<int> values(1000);
    utList_C<int*> list; // the same list type as utList_C<int>
    utList_C<int>* same = &list;
    for (int& v : values)
        same->AddTail(&v);
    EXPECT_EQ(list.GetCount(), 1000);
    int n = 0;
    for (utListNode_S* pos = list.GetHeadPosition(); pos; ++n)
        EXPECT_EQ(list.GetNext(pos), &values[size_t(n)]);
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetHead(), nullptr);
    list.AddHead(&values[7]);
    EXPECT_EQ(list.GetCount(), 1);
}
