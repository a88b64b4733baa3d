// Handle table, identifier index and per-type object tables.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "kivObj.h"
#include "kivObjTable.h"

namespace
{

// Makes up a distinct address for each number, 16 bytes apart. No database lies behind it, so the
// pointer may be stored and compared but not read through.
kivDB_C* FakeDb(int i)
{
    return reinterpret_cast<kivDB_C*>(static_cast<uintptr_t>(0x1000 + i * 16));
}

TEST(HandleTable, HandsOutHandles1To254ThenRefusesAndReusesFreedHandle)
{
    kivHandleTable_C* table = kivHandleTable_C::Instance(true);
    ASSERT_NE(table, nullptr);
    // The table is shared by the process. A handle still in use would shift the numbers expected
    // below, so the test stops here if it is not empty.
    ASSERT_EQ(table->GetUsedCount(), 0) << "another test left a database open";

    for (int i = 1; i <= 254; ++i)
    {
        ASSERT_EQ(table->Register(FakeDb(i)), i);
        EXPECT_EQ(table->Get((uint8_t)i), FakeDb(i));
    }
    // 0 is the answer when no handle is left; the table stays as it was.
    EXPECT_EQ(table->Register(FakeDb(255)), 0);
    EXPECT_EQ(table->GetUsedCount(), 254);

    table->Unregister(7);
    EXPECT_EQ(table->Get(7), nullptr);
    // Handle 7 is the only free one, so the next database must get it, and Get must return the new
    // owner instead of the old.
    EXPECT_EQ(table->Register(FakeDb(300)), 7);
    EXPECT_EQ(table->Get(7), FakeDb(300));

    // Handles 0 and 255 never name a database; unregistering them is harmless.
    EXPECT_EQ(table->Get(0), nullptr);
    EXPECT_EQ(table->Get(255), nullptr);
    table->Unregister(0);
    table->Unregister(255);
    EXPECT_EQ(table->GetUsedCount(), 254);

    // Freed out of order, the lowest free handle comes first.
    for (int h = 254; h >= 1; --h)
        table->Unregister((uint8_t)h);
    EXPECT_EQ(table->GetUsedCount(), 0);
    EXPECT_EQ(table->GetNextFree(), 1);
}

// The download worker opens a store while the user-interface thread opens
// and closes others; two stores must never get the same handle.
TEST(HandleTable, ConcurrentRegistrationNeverSharesAHandle)
{
    kivHandleTable_C* table = kivHandleTable_C::Instance(true);
    // Each thread writes its own element, and the results are read after both joins, so the flags
    // need no lock.
    bool clash[2] = {false, false};
    auto worker = [&](int t)
    {
        for (int i = 0; i < 20000 && !clash[t]; ++i)
        {
            // One thread uses numbers 1000 to 1049, the other 2000 to 2049. The addresses do not
            // overlap, so a handle given to both shows up as a foreign pointer in Get.
            kivDB_C* me = FakeDb(1000 * (t + 1) + i % 50);
            uint8_t h = table->Register(me);
            // 0 means that no handle was given out, so there is nothing to check or to return.
            if (h == 0)
                continue;
            // Looking several times before the handle is returned gives the other thread more
            // chance to overwrite it.
            for (int k = 0; k < 3; ++k)
                clash[t] = clash[t] || table->Get(h) != me;
            table->Unregister(h);
        }
    };
    std::thread a(worker, 0), b(worker, 1);
    a.join();
    b.join();
    EXPECT_FALSE(clash[0] || clash[1]);
    EXPECT_EQ(table->GetUsedCount(), 0);
}

// An identifier is its own slot number, so the capacity has to be greater than the highest one.
// 255 still fits into 256 slots, while 256 needs 512; 30000 needs 118 blocks of 256, which is
// 30208.
TEST(IdIndex, CapacityIsAMultipleOf256AboveTheHighestIdentifier)
{
    struct Case
    {
        uint32_t expected, capacity;
    } cases[] = {{0, 256}, {255, 256}, {256, 512}, {30000, 30208}};
    for (const Case& c : cases)
    {
        kivIdIndex_C index(c.expected);
        EXPECT_EQ(index.GetCapacity(), c.capacity) << c.expected;
    }

    kivIdIndex_C index(0);
    // The vector has its full size before any address is taken, so the records stay where they are
    // and lie one behind the other, as the index requires within a run.
    std::vector<kivObj_C> recs(300);
    for (uint32_t i = 0; i < recs.size(); ++i)
        recs[i].m_nID = i + 1;
    // The first record inserted may lie in the middle of a run; those before it need not be there.
    index.Insert(&recs[254]); // id 255
    EXPECT_EQ(index.GetCapacity(), 256u);
    index.Insert(&recs[255]); // id 256
    EXPECT_EQ(index.GetCapacity(), 512u);
    EXPECT_EQ(index.Lookup(255), &recs[254]);
    EXPECT_EQ(index.Lookup(256), &recs[255]);
    EXPECT_EQ(index.Lookup(0), nullptr);
    // 257 exists in the vector but was not inserted, so it must not be found merely because its
    // address could be worked out.
    EXPECT_EQ(index.Lookup(257), nullptr);
}

// One address per run of identifiers: a record that does not lie where its
// run puts it is refused rather than found in the wrong place.
TEST(IdIndex, ARecordAwayFromItsPlaceInTheRunIsRefused)
{
    std::vector<kivObj_C> recs(4);
    for (uint32_t i = 0; i < recs.size(); ++i)
        recs[i].m_nID = i + 1;
    kivIdIndex_C index(0);
    ASSERT_TRUE(index.Insert(&recs[0]));
    ASSERT_TRUE(index.Insert(&recs[1]));
    // The record claims identifier 3 but does not lie behind the first two, where &recs[2] is.
    kivObj_C stray;
    stray.m_nID = 3;
    EXPECT_FALSE(index.Insert(&stray));
    EXPECT_EQ(index.Lookup(3), nullptr);
    // A refused record leaves no trace: the highest identifier stays 2, and the proper record 3
    // can still be inserted.
    EXPECT_EQ(index.GetHighest(), 2u);
    ASSERT_TRUE(index.Insert(&recs[2]));
    EXPECT_EQ(index.Lookup(3), &recs[2]);
}

// Runs one table of POI records under database handle 3, set up and then initialised empty for
// each test.
class ObjTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The record size is that of the derived type, so neighbouring records lie
        // sizeof(kivPOI_C) apart, not sizeof(kivObj_C).
        table.Setup(3, kivTypePOI, sizeof(kivPOI_C));
        ASSERT_TRUE(table.Init(0));
    }
    // Returns the records in the order made, so in a fresh table identifier n is at position n -
    // 1. It expects no freed records, as one taken from the free list would fail the check.
    std::vector<kivObj_C*> Make(uint32_t n)
    {
        std::vector<kivObj_C*> out;
        for (uint32_t i = 0; i < n; ++i)
        {
            // Starts as true so that the check proves NewObj really wrote false.
            bool reused = true;
            kivObj_C* rec = table.NewObj(&reused);
            EXPECT_FALSE(reused);
            out.push_back(rec);
        }
        return out;
    }
    kivObjTable_C table;
};

TEST_F(ObjTableTest, NewRecordsCarryHandleTypeAndDenseIdentifiers)
{
    auto recs = Make(3);
    for (uint32_t i = 0; i < 3; ++i)
    {
        ASSERT_NE(recs[i], nullptr);
        EXPECT_EQ(recs[i]->GetID(), i + 1);
        EXPECT_EQ(recs[i]->GetDBHandle(), 3);
        EXPECT_EQ(recs[i]->GetType(), kivTypePOI);
        EXPECT_EQ(table.GetById(i + 1), recs[i]);
    }
    table.Free(recs[1]);
    // Count(true) leaves deleted records out, Count(false) includes them.
    EXPECT_EQ(table.Count(true), 2u);
    EXPECT_EQ(table.Count(false), 3u);
    EXPECT_EQ(table.GetById(2), recs[1]) << "a deleted record stays reachable by id";
    EXPECT_TRUE(recs[1]->IsDeleted());
    EXPECT_EQ(table.GetById(0), nullptr);
    EXPECT_EQ(table.GetById(4), nullptr);
}

TEST_F(ObjTableTest, FreedIdentifiersAreReusedLastFreedFirst)
{
    auto recs = Make(10);
    table.Free(recs[4]); // id 5
    table.Free(recs[8]); // id 9
    EXPECT_EQ(table.GetFreeCount(), 2u);

    bool reused = false;
    // The free list works as a stack: 9 was freed after 5 and comes back first. Once the list is
    // empty, numbering goes on at 11, after the ten records made.
    kivObj_C* a = table.NewObj(&reused);
    EXPECT_TRUE(reused);
    EXPECT_EQ(a, recs[8]);
    EXPECT_EQ(a->GetID(), 9u);
    EXPECT_FALSE(a->IsDeleted());
    kivObj_C* b = table.NewObj(&reused);
    EXPECT_TRUE(reused);
    EXPECT_EQ(b, recs[4]);
    EXPECT_EQ(b->GetID(), 5u);
    EXPECT_EQ(table.GetFreeCount(), 0u);
    EXPECT_EQ(table.NewObj(&reused)->GetID(), 11u);
    EXPECT_FALSE(reused);
}

// Beyond 20480 identifiers records used to share index buckets and reuse could
// hand back the wrong deleted record. Every freed identifier must come back
// as exactly its own record.
TEST_F(ObjTableTest, ReuseReturnsTheExactRecordPast20480Identifiers)
{
    auto recs = Make(45000);
    // Pairs that shared a bucket of a 20480-slot index, freed interleaved.
    const uint32_t freed[] = {5, 20485, 40965, 100, 20580, 30000, 44999, 20480, 40960};
    for (uint32_t id : freed)
        table.Free(recs[id - 1]);
    // Walks the list backwards, because the last identifier freed is the first to return.
    for (int i = (int)(sizeof(freed) / sizeof(freed[0])) - 1; i >= 0; --i)
    {
        bool reused = false;
        kivObj_C* rec = table.NewObj(&reused);
        ASSERT_TRUE(reused);
        EXPECT_EQ(rec, recs[freed[i] - 1]) << freed[i];
        EXPECT_EQ(rec->GetID(), freed[i]);
        EXPECT_FALSE(rec->IsDeleted());
    }
    for (uint32_t id = 1; id <= 45000; id += 997)
        EXPECT_EQ(table.GetById(id), recs[id - 1]);
    // The steps of 997 do not land on the last identifier, so it is checked on its own.
    EXPECT_EQ(table.GetById(45000), recs[44999]);
}

TEST_F(ObjTableTest, LoadingRebuildsTheFreeListHighestFirst)
{
    // Starts the table again, this time with room for the identifiers about to be loaded.
    ASSERT_TRUE(table.Init(30000));
    for (uint32_t id = 1; id <= 30000; ++id)
    {
        bool deleted = id == 3 || id == 20483 || id == 29999;
        // Deleted records have to be created as well; leaving one out would break the unbroken
        // sequence that CreateLoaded insists on.
        ASSERT_NE(table.CreateLoaded(id, deleted), nullptr) << id;
    }
    // After 30000 the next one must be 30001, so 30002 is refused and the counts below do not
    // change.
    EXPECT_EQ(table.CreateLoaded(30002, false), nullptr) << "identifiers come in order";
    EXPECT_EQ(table.Count(false), 30000u);
    EXPECT_EQ(table.Count(true), 29997u);
    for (uint32_t id = 1; id <= 30000; id += 1234)
    {
        kivObj_C* rec = table.GetById(id);
        ASSERT_NE(rec, nullptr);
        if (!rec->IsDeleted())
        {
            EXPECT_EQ(rec->GetID(), id);
        }
    }
    // Loading puts the deleted identifiers on the free list in rising order, and the last one put
    // there comes out first.
    const uint32_t expectOrder[] = {29999, 20483, 3};
    for (uint32_t id : expectOrder)
    {
        bool reused = false;
        kivObj_C* rec = table.NewObj(&reused);
        EXPECT_TRUE(reused);
        EXPECT_EQ(rec->GetID(), id);
        EXPECT_EQ(table.GetById(id), rec);
    }
}

TEST_F(ObjTableTest, ARecordTakenBackAtTheStartOfARunIsFoundWhenMadeAgain)
{
    const uint32_t run = kivIdIndex_C::kRun;
    // Fills the first run completely, so the next record, run + 1, opens a new one and sets the
    // address from which that run is reckoned.
    auto recs = Make(run);
    kivObj_C* first = table.NewObj(nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetID(), run + 1);
    // Unlike Free, this takes the identifier back altogether: the record is no longer found by it.
    // The index has to forget the run's address too, or a new record at another address would be
    // refused.
    ASSERT_TRUE(table.DropNewest(first));
    EXPECT_EQ(table.GetById(run + 1), nullptr);
    kivObj_C* again = table.NewObj(nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetID(), run + 1);
    EXPECT_EQ(table.GetById(run + 1), again);
    // The last record of the full run before it must not be affected.
    EXPECT_EQ(table.GetById(run), recs.back());
}

TEST_F(ObjTableTest, ResetDropsEverything)
{
    Make(5);
    // Drops the records and their memory pool, so NewObj has to return null until Init has run
    // again.
    table.Reset();
    EXPECT_EQ(table.Count(false), 0u);
    EXPECT_EQ(table.GetById(1), nullptr);
    EXPECT_EQ(table.NewObj(nullptr), nullptr) << "no pool until the next Init";
}

} // namespace
