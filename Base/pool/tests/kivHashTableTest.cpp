/*
 * Drives kivHashTable_C through five small callbacks over a plain struct; the table reaches keys,
 * hashes and chain links through them. The tests cover the order within one chain, removal, growth
 * and odd arguments. Because the table holds addresses of the callers' entries, each test keeps
 * its items in place while the table is in use.
 */
#include "kivHashTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// A keyed item with its own bucket link, as the table's users keep them.
struct Item
{
    uint32_t key;
    int tag;
    Item* next;
};

// Must agree with KeyHash for equal keys, or a search would look in another bucket than the one
// the entry was put in.
uint32_t ItemHash(void* e)
{
    return static_cast<Item*>(e)->key;
}
uint32_t KeyHash(const void* k)
{
    return *static_cast<const uint32_t*>(k);
}
bool ItemEquals(void* e, const void* k)
{
    return static_cast<Item*>(e)->key == *static_cast<const uint32_t*>(k);
}
void* ItemNext(void* e)
{
    return static_cast<Item*>(e)->next;
}
void* ItemSetNext(void* e, void* n)
{
    static_cast<Item*>(e)->next = static_cast<Item*>(n);
    return e;
}

class HashTableTest : public ::testing::Test
{
protected:
    kivHashTable_C table{ItemHash, KeyHash, ItemEquals, ItemNext, ItemSetNext, 8, 1};

    Item* Find(uint32_t key, bool unlink = false) { return static_cast<Item*>(table.Find(&key, unlink)); }
};

TEST_F(HashTableTest, FindsAddedEntriesNewestFirstAndRemovesByIdentity)
{
    // 3, 11 and 19 share bucket 3 of 8.
    Item a{3, 1, nullptr}, b{11, 2, nullptr}, c{19, 3, nullptr}, a2{3, 4, nullptr};
    for (Item* i : {&a, &b, &c, &a2})
        EXPECT_TRUE(table.Add(i));
    EXPECT_EQ(table.GetCount(), 4);
    EXPECT_EQ(Find(11), &b);
    EXPECT_EQ(Find(19), &c);
    EXPECT_EQ(Find(3), &a2); // head of the chain wins
    EXPECT_EQ(Find(4), nullptr);

    // Remove takes that very entry, not just any with an equal key.
    EXPECT_TRUE(table.Remove(&a));
    EXPECT_FALSE(table.Remove(&a));
    EXPECT_EQ(Find(3), &a2);
    EXPECT_EQ(Find(11), &b);
    EXPECT_EQ(table.GetCount(), 3);

    // Find with unlink hands the entry out and forgets it.
    EXPECT_EQ(Find(3, true), &a2);
    EXPECT_EQ(Find(3), nullptr);
    EXPECT_EQ(Find(19), &c);
    // The chain is now c, b, so this unlinks at the tail, while taking a2 out above unlinked at
    // the head.
    EXPECT_EQ(Find(11, true), &b);
    EXPECT_EQ(Find(19), &c);
    EXPECT_EQ(table.GetCount(), 1);
}

TEST_F(HashTableTest, DoublesWhenChainsWouldPassFourOnAverage)
{
    EXPECT_EQ(table.GetBucketCount(), 8u);
    EXPECT_EQ(table.GetThreshold(), 32);
    // Sized before the first Add, because a later reallocation would move items whose addresses
    // the table and the links hold.
    std::vector<Item> items(200);
    for (uint32_t i = 0; i < items.size(); ++i)
    {
        items[i] = {i * 7u, static_cast<int>(i), nullptr};
        table.Add(&items[i]);
        if (i == 31)
        {
            EXPECT_EQ(table.GetBucketCount(), 8u); // 32 entries fit before growing
        }
        if (i == 32)
        {
            EXPECT_EQ(table.GetBucketCount(), 16u);
        }
    }
    // Growth comes with entries 33, 65 and 129, each one past four per bucket: 8, 16, 32, then 64
    // buckets, whose limit is 64 * 4 = 256.
    EXPECT_EQ(table.GetBucketCount(), 64u);
    EXPECT_EQ(table.GetThreshold(), 256);
    EXPECT_EQ(table.GetCount(), 200);
    for (Item& it : items)
        EXPECT_EQ(Find(it.key), &it) << it.key;
}

TEST(HashTable, ZeroBucketsStillWorks)
{
    kivHashTable_C t(ItemHash, KeyHash, ItemEquals, ItemNext, ItemSetNext, 0, 1);
    Item a{5, 0, nullptr};
    EXPECT_TRUE(t.Add(&a));
    uint32_t k = 5;
    EXPECT_EQ(t.Find(&k), &a);
    EXPECT_FALSE(t.Add(nullptr));
}

} // namespace
