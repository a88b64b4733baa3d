/*
 * Pins down how kivStringPool_C turns equal texts into one shared pointer and when it does not.
 * Ordinary texts go into blocks and are found again through a hash table; texts too long for a
 * block become separate copies that are counted apart. Block growth, byte accounting and table
 * doubling are checked by interning numbered texts, then interning them again and comparing with
 * the pointers of the first pass.
 */
#include "kivStringPool.h"
#include "kivHashTable.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace
{

std::wstring Numbered(int i)
{
    return L"text-" + std::to_wstring(i);
}

TEST(StringPool, EqualTextsShareOnePointer)
{
    kivStringPool_C pool(4096);
    std::wstring a = L"abc", b = L"abc";
    const wchar_t* p = pool.Intern(a.c_str());
    EXPECT_NE(p, a.c_str());
    EXPECT_STREQ(p, L"abc");
    EXPECT_EQ(pool.Intern(b.c_str()), p);
    EXPECT_EQ(pool.Intern(p), p); // a pooled pointer comes back unchanged
    EXPECT_TRUE(pool.IsPooled(p));
    EXPECT_FALSE(pool.IsPooled(a.c_str()));

    // Case and length count.
    EXPECT_NE(pool.Intern(L"ABC"), p);
    EXPECT_NE(pool.Intern(L"ab"), p);
    EXPECT_NE(pool.Intern(L"abcd"), p);
    EXPECT_STREQ(pool.Intern(L"ab"), L"ab");
}

TEST(StringPool, NullAndEmptyGiveTheSharedEmptyText)
{
    kivStringPool_C a(1024), b(4096);
    const wchar_t* e = a.Intern(nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e[0], 0);
    EXPECT_EQ(a.Intern(L""), e);
    // Two pools of different sizes return the same pointer, so the empty text belongs to no single
    // pool and uses no block space.
    EXPECT_EQ(b.Intern(L""), e);
    EXPECT_EQ(kivStringPool_C::EmptyText(), e);
    EXPECT_TRUE(a.IsPooled(e));
    EXPECT_EQ(a.GetUsedBytes(), 0u);
}

TEST(StringPool, HashIsNineTimesPlusUnit)
{
    // Worked through: 97 for 'a', then 98 + 9 * 97 = 971, then 99 + 9 * 971 = 8838.
    EXPECT_EQ(kivStringPool_C::HashText(L"abc"), 8838u);
    EXPECT_EQ(kivStringPool_C::HashText(L""), 0u);
    // Wraps in 32 bits.
    std::wstring longText(40, L'\xFFFF');
    uint32_t h = 0;
    for (size_t i = 0; i < longText.size(); ++i)
        h = 0xFFFFu + 9u * h;
    EXPECT_EQ(kivStringPool_C::HashText(longText.c_str()), h);
}

TEST(StringPool, TextsTooLongForABlockAreSeparateCopies)
{
    kivStringPool_C pool(1024);
    // With 2-byte units this is 1200 bytes before the terminator, more than the 1024 the pool was
    // built with.
    std::wstring big(600, L'x');
    const wchar_t* p1 = pool.Intern(big.c_str());
    const wchar_t* p2 = pool.Intern(big.c_str());
    EXPECT_NE(p1, p2);
    EXPECT_EQ(std::wstring(p1), big);
    EXPECT_EQ(std::wstring(p2), big);
    EXPECT_EQ(pool.GetLargeTextCount(), 2);
    EXPECT_EQ(pool.GetUsedBytes(), 0u);
    EXPECT_FALSE(pool.IsPooled(p1));
    // Handing a large copy back does not copy it a third time.
    EXPECT_EQ(pool.Intern(p1), p1);
    EXPECT_EQ(pool.GetLargeTextCount(), 2);
}

TEST(StringPool, GrowsByBlocksOf4096AndKeepsEveryText)
{
    kivStringPool_C pool(1024);
    EXPECT_EQ(pool.GetReservedBytes(), 1024u);
    EXPECT_EQ(pool.GetBlockCount(), 1);

    std::vector<const wchar_t*> ptrs;
    uint32_t used = 0;
    for (int i = 0; i < 300; ++i)
    {
        std::wstring t = Numbered(i);
        ptrs.push_back(pool.Intern(t.c_str()));
        used += kivStringPool_C::GetEntryBytes(static_cast<uint32_t>(t.size()));
    }
    EXPECT_EQ(pool.GetUsedBytes(), used);
    int blocks = pool.GetBlockCount();
    // Units and terminators alone take 2 * (10 * 7 + 90 * 8 + 200 * 9) = 5180 bytes, more than the
    // 1024 + 4096 of two blocks.
    EXPECT_GT(blocks, 2);
    EXPECT_EQ(pool.GetReservedBytes(), 1024u + 4096u * (blocks - 1));
    EXPECT_LE(used, pool.GetReservedBytes());

    for (int i = 0; i < 300; ++i)
    {
        std::wstring t = Numbered(i);
        EXPECT_EQ(pool.Intern(t.c_str()), ptrs[i]) << i;
        EXPECT_EQ(std::wstring(ptrs[i]), t);
        EXPECT_TRUE(pool.IsPooled(ptrs[i]));
    }
    EXPECT_EQ(pool.GetUsedBytes(), used); // look-ups take nothing

    // Starts above zero to show that GetMemoryUsage adds the reserved bytes to the caller's sum,
    // while it returns the used bytes.
    uint32_t total = 100;
    EXPECT_EQ(pool.GetMemoryUsage(total), used);
    EXPECT_EQ(total, 100u + pool.GetReservedBytes());
}

// With hundreds of blocks, whose addresses the heap hands out in any order,
// every byte of every text is found in its block and copies never are.
TEST(StringPool, ManyBlocksStillKnowEveryPooledPointer)
{
    kivStringPool_C pool(1024);
    std::vector<const wchar_t*> ptrs;
    std::vector<std::wstring> copies;
    for (int i = 0; i < 20000; ++i)
    {
        copies.push_back(Numbered(i));
        ptrs.push_back(pool.Intern(copies.back().c_str()));
    }
    ASSERT_GT(pool.GetBlockCount(), 100);
    int wrong = 0;
    for (size_t i = 0; i < ptrs.size(); ++i)
    {
        size_t n = copies[i].size();
        // ptrs[i] + n is the terminator, the last unit of the text, so both ends must be found.
        // The copy has equal content at another address and must not count as pooled.
        wrong += !pool.IsPooled(ptrs[i]) || !pool.IsPooled(ptrs[i] + n) || pool.IsPooled(copies[i].c_str());
        wrong += pool.Intern(ptrs[i]) != ptrs[i];
    }
    EXPECT_EQ(wrong, 0);
}

TEST(StringPool, LongTextInABigFirstBlockKeepsItsPointer)
{
    // 3000 units fit the first block but not the later 4096-byte blocks.
    kivStringPool_C pool(8192);
    std::wstring big(3000, L'q');
    const wchar_t* p = pool.Intern(big.c_str());
    // Interns distinct short texts until a second block exists; only then does the limit for later
    // blocks come into play.
    for (int i = 0; pool.GetBlockCount() < 2; ++i)
        pool.Intern(Numbered(i).c_str());
    EXPECT_TRUE(pool.IsPooled(p));
    EXPECT_EQ(pool.Intern(p), p);
    // A fresh copy of the content must still find the old entry, although a new text of this
    // length would no longer fit a block.
    EXPECT_EQ(pool.Intern(big.c_str()), p);
    EXPECT_EQ(pool.GetLargeTextCount(), 0);
}

TEST(StringPool, TableDoublesAtThe2049thText)
{
    kivStringPool_C pool(4096);
    kivHashTable_C* table = pool.GetHashTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetBucketCount(), 512u);
    std::vector<const wchar_t*> ptrs;
    for (int i = 0; i < 2048; ++i)
        ptrs.push_back(pool.Intern(Numbered(i).c_str()));
    EXPECT_EQ(table->GetBucketCount(), 512u);
    EXPECT_EQ(table->GetCount(), 2048);
    // 512 buckets hold 4 * 512 = 2048 entries, so this one doubles the table. The loop below shows
    // that every entry is still found after the move.
    ptrs.push_back(pool.Intern(Numbered(2048).c_str()));
    EXPECT_EQ(table->GetBucketCount(), 1024u);
    EXPECT_EQ(table->GetCount(), 2049);
    for (int i = 0; i <= 2048; ++i)
        EXPECT_EQ(pool.Intern(Numbered(i).c_str()), ptrs[i]) << i;
}

} // namespace
