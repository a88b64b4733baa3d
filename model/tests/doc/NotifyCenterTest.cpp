/*
 * Checks the order, skipping and entry reuse of two process-wide callback lists. Callbacks append
 * what they receive to g_calls, and the tests then compare the receivers found there. Entries
 * freed by earlier tests stay in the lists, so tests that depend on order or on consecutive ids
 * first use up the free ones with filler receivers numbered 999 and filter those out of the
 * results.
 */
#include <gtest/gtest.h>

#include <vector>

#include "NotifyCenter.h"

namespace
{

struct Call
{
    int receiver;
    int sender;
    int code;
    void* data;
};

std::vector<Call> g_calls;

// The receiver number travels as the user pointer itself, cast through intptr_t; nothing is
// allocated or dereferenced.
void Record(int sender, int code, void* data, void* user)
{
    g_calls.push_back({(int)(intptr_t)user, sender, code, data});
}

// Registrations of one test, undone at its end so the process-wide lists
// only hold free entries for the next test.
class NotifyCenterTest : public ::testing::Test
{
protected:
    void SetUp() override { g_calls.clear(); }
    void TearDown() override
    {
        // An id can come up here after it was already unregistered, or twice when a freed entry
        // was reused, so Unregister has to accept repeated ids.
        for (auto& r : m_regs)
            r.first->Unregister(r.second);
    }
    int Reg(CNotifyCenter* nc, int receiver, NotifyCallback_F cb = &Record)
    {
        int id = nc->Register(cb, (void*)(intptr_t)receiver);
        m_regs.push_back({nc, id});
        return id;
    }
    // Takes every free entry of the list, so that the next registrations
    // get fresh entries in front of the head.
    void FillFree(CNotifyCenter* nc)
    {
        for (;;)
        {
            // A reused entry keeps its old id, whereas a fresh one takes the next counter value.
            // An id equal to the counter therefore ends the loop, with that last filler registered
            // as well.
            int id = Reg(nc, 999);
            if (id == CNotifyCenter::GetCounter())
                break;
        }
    }
    std::vector<std::pair<CNotifyCenter*, int>> m_regs;
};

TEST_F(NotifyCenterTest, SenderIsSkippedAndNewestIsCalledFirst)
{
    CNotifyCenter* nc = CNotifyCenter::GetInstance();
    FillFree(nc);
    // The declarators run left to right, so with no free entries left the ids are consecutive and
    // c is the newest.
    int a = Reg(nc, 1), b = Reg(nc, 2), c = Reg(nc, 3);
    EXPECT_EQ(a + 1, b);
    EXPECT_EQ(b + 1, c);
    NotifyKindObj_S data = {0, nullptr};
    g_calls.clear();

    nc->Notify(b, NC_TRACKS_CHANGED, &data);
    std::vector<int> receivers;
    for (const Call& call : g_calls)
    {
        if (call.receiver == 999)
            continue;
        receivers.push_back(call.receiver);
        EXPECT_EQ(b, call.sender);
        EXPECT_EQ(NC_TRACKS_CHANGED, call.code);
        EXPECT_EQ(&data, call.data);
    }
    // The walk goes from newest to oldest, 3, 2, 1, and leaves out receiver 2 because its id b was
    // given as the sender.
    EXPECT_EQ((std::vector<int>{3, 1}), receivers);

    g_calls.clear();
    nc->Notify(NC_NO_SENDER, NC_USERS_CHANGED, nullptr);
    receivers.clear();
    for (const Call& call : g_calls)
        if (call.receiver != 999)
            receivers.push_back(call.receiver);
    EXPECT_EQ((std::vector<int>{3, 2, 1}), receivers);
}

TEST_F(NotifyCenterTest, UnregisteredEntryIsReusedWithItsId)
{
    CNotifyCenter* nc = CNotifyCenter::GetPhotoInstance();
    FillFree(nc);
    int first = Reg(nc, 1);
    int second = Reg(nc, 2);
    EXPECT_EQ(first + 1, second);
    int counter = CNotifyCenter::GetCounter();

    // Freeing first leaves one free entry in the list. The next registration must take it, so it
    // returns the same id and the shared counter stands still.
    nc->Unregister(first);
    int third = nc->Register(&Record, (void*)3);
    m_regs.push_back({nc, third});
    EXPECT_EQ(first, third);
    EXPECT_EQ(counter, CNotifyCenter::GetCounter());

    g_calls.clear();
    nc->Notify(second, 7, nullptr);
    bool sawThird = false, sawSecond = false;
    for (const Call& call : g_calls)
    {
        sawThird = sawThird || call.receiver == 3;
        sawSecond = sawSecond || call.receiver == 2;
    }
    EXPECT_TRUE(sawThird);
    EXPECT_FALSE(sawSecond);
}

TEST_F(NotifyCenterTest, BothListsShareTheCounter)
{
    int a = Reg(CNotifyCenter::GetInstance(), 1);
    int b = Reg(CNotifyCenter::GetPhotoInstance(), 2);
    EXPECT_NE(a, b);
    // A callback on one list is never called by the other.
    CNotifyCenter::GetPhotoInstance()->Notify(NC_NO_SENDER, 3, nullptr);
    for (const Call& call : g_calls)
        EXPECT_NE(1, call.receiver);
}

// The callback is a plain function without access to the fixture, so the list and the id to drop
// are passed in globals, set before Notify runs.
CNotifyCenter* g_center = nullptr;
int g_victim = 0;

// Records its own call, then removes another entry of the list while Notify is still walking it.
void UnregisterVictim(int, int, void*, void* user)
{
    g_calls.push_back({(int)(intptr_t)user, 0, 0, nullptr});
    g_center->Unregister(g_victim);
}

TEST_F(NotifyCenterTest, EntryUnregisteredDuringTheWalkIsNotCalled)
{
    g_center = CNotifyCenter::GetInstance();
    // The victim is registered first, so it lies behind the unregistering
    // callback in the walk.
    FillFree(g_center);
    g_victim = Reg(g_center, 1);
    Reg(g_center, 2, &UnregisterVictim);
    g_calls.clear();

    g_center->Notify(NC_NO_SENDER, NC_TRACK_SELECTED, nullptr);
    std::vector<int> receivers;
    for (const Call& call : g_calls)
        if (call.receiver != 999)
            receivers.push_back(call.receiver);
    // Receiver 2 is newer and runs first, removing receiver 1 before the walk gets there. A walk
    // over a copy taken at the start would give {2, 1}.
    EXPECT_EQ((std::vector<int>{2}), receivers);
}

} // namespace
