/*
 * Keeps a store's typed records in memory and passes their creations, changes and deletions on to
 * the table manager, which writes the rows. A creator takes a record from its type's table, fills
 * the fields, and lets FinishCreate write the row and then enter the record in the look-up index.
 * Deletion runs the other way: out of the index, fields cleared, row marked, record freed. The
 * index finds links, values and attributes by keys computed from the records' own fields, so a key
 * field may change only between KeyChanging and KeyChanged. Records, index and table manager share
 * the string pool and memory block that OpenImpl sets up and Close tears down, and nearly all
 * public calls give null, zero or false while the store is not open.
 */
#include "kivDB.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <new>
#include <thread>
#include <vector>

#include "kivObjTable.h"
#include "kivStringPool.h"
#include "kivTableMgr.h"
#include "utList.h"

// ---------------------------------------------------------------------------
// Look-up index of links, values and attributes.
//
// Every datum of a trip is a value row found by (object, definition), and
// every attribute by (owner, name); walking all rows for each look-up makes
// start-up and reports grow with trips x rows. The index maps those keys to
// the live records in memory. It is built after the rows are loaded and
// kept current by the creation, deletion and key setters.

namespace
{

// Two words hold a whole key, so equality is exact and settles the cases where different keys
// share a hash.
struct Key_S
{
    uint64_t a; // type, start (owner) type, end type, start (owner) id
    uint64_t b; // end id, or the interned name of an attribute
    bool operator==(const Key_S& o) const { return a == o.a && b == o.b; }
};

// Mixes both words and then folds the high bits down, because IdSet_C keeps only the low 32 bits
// of the result and picks the home slot from the lowest of those. Without the fold, types and
// owners, which sit high in the key, would spread the slots poorly.
struct KeyHash_S
{
    size_t operator()(const Key_S& k) const
    {
        uint64_t h = k.a * 0x9E3779B97F4A7C15ull;
        h ^= (k.b + 0x632BE59BD9B4E019ull) + (h << 6) + (h >> 2);
        return (size_t)(h ^ (h >> 29));
    }
};

// Values count as links: FullLinkKey and StartLinkKey read both kinds through kivLink_C, so the
// start and end fields must mean the same in both.
bool IsLinkKind(uint8_t kind)
{
    return kind == kivKindLink || kind == kivKindVal;
}
// The three attribute kinds differ in their value only; FullPropKey reads owner and name of all
// three through kivProp_C.
bool IsPropKind(uint8_t kind)
{
    return kind == kivKindPropInt || kind == kivKindPropDouble || kind == kivKindPropText;
}

// The fields take separate bits, so no two different links share a key. Type 5, start type 2 with
// id 7, end type 3 with id 9 gives a = 0x0005020300000007 and b = 9.
Key_S LinkKey(uint8_t type, uint8_t startType, uint32_t startId, uint8_t endType, uint32_t endId)
{
    return Key_S{((uint64_t)type << 48) | ((uint64_t)startType << 40) | ((uint64_t)endType << 32) | startId, endId};
}

// The end's bits stay zero, so all links of one type leaving one object share this key.
// StartLinkKey must build it the same way, or look-ups by start would miss.
Key_S StartKey(uint8_t type, uint8_t startType, uint32_t startId)
{
    return Key_S{((uint64_t)type << 48) | ((uint64_t)startType << 40) | startId, 0};
}

// The name enters as its address, not its characters. It must therefore be the pooled pointer from
// InternText; the same text in another buffer gives a different key.
Key_S PropKey(uint8_t type, uint8_t ownerType, uint32_t ownerId, const wchar_t* name)
{
    return Key_S{((uint64_t)type << 48) | ((uint64_t)ownerType << 40) | ownerId, (uint64_t)(uintptr_t)name};
}

bool ById(const kivObj_C* a, const kivObj_C* b)
{
    return a->m_nID < b->m_nID;
}

} // namespace

namespace
{

// The identifiers of one type's records, found by a key computed from the
// records themselves: open addressing over slots of an identifier and its
// key's hash, so the index holds no copy of a key and no node per record
// (eight bytes a slot, at most half of the slots used), and a probe reads a
// record only when the hashes agree. Several records may share a key; they
// sit in the run of slots that starts at the key's home.
class IdSet_C
{
public:
    typedef Key_S (*KeyOf_T)(const kivObj_C*);

    IdSet_C(kivObjTable_C* table, KeyOf_T keyOf) : m_table(table), m_keyOf(keyOf) {}

    // The smallest power of two, at least 16, that leaves half the slots free: 8 records need 16
    // slots, 9 records need 32. Home and the probe loops mask with the size minus one, which works
    // for powers of two only.
    static size_t SlotsFor(size_t n)
    {
        size_t want = 16;
        while (want < 2 * n)
            want *= 2;
        return want;
    }

    // Grows only; a request the present slots already cover does nothing, so slots adopted
    // beforehand are kept.
    void Reserve(size_t n)
    {
        size_t want = SlotsFor(n);
        if (want > m_slots.size())
            Rehash(want);
    }

    // Zero-filled slots made ahead, taken while the set is still empty.
    void Adopt(std::vector<uint64_t>& slots)
    {
        // A set in use must keep its slots, since a swap would drop the records placed in them.
        // Slots whose allocation failed arrive empty and fail the size test.
        if (m_used == 0 && slots.size() > m_slots.size())
            m_slots.swap(slots);
    }

    void Add(const kivObj_C* rec)
    {
        // Growing before placing keeps at least half of the slots empty, which is what ends every
        // probe loop. With 16 slots the eighth record still fits (2 * 8 = 16), and the ninth
        // doubles them to 32. Nothing here looks for the record first: adding it twice gives it
        // two slots and makes Collect return it twice.
        if (2 * (m_used + 1) > m_slots.size())
            Rehash(m_slots.empty() ? 16 : 2 * m_slots.size());
        uint32_t hash = HashOf(m_keyOf(rec));
        Place(Slot(hash, rec->m_nID));
        ++m_used;
    }

    // Before the record's key changes: the slot is found by its key.
    void Remove(const kivObj_C* rec)
    {
        // A record that was never added is no error: the walk from its home reaches an empty slot
        // and the set stays as it was. FinishCreate relies on this when it drops a record not yet
        // indexed.
        if (m_slots.empty())
            return;
        size_t mask = m_slots.size() - 1;
        size_t i = Home(HashOf(m_keyOf(rec)));
        // An identifier occurs once per set, so comparing identifiers is enough and no record but
        // the given one is read. An empty slot carries identifier 0, which does not match, so the
        // body gets to test for it.
        for (; IdIn(m_slots[i]) != rec->m_nID; i = (i + 1) & mask)
        {
            if (!m_slots[i])
                return;
        }
        // Later slots of the run move up into the gap when their home does not
        // lie after it, so no record is cut off from its home by an empty slot.
        for (size_t j = (i + 1) & mask; m_slots[j]; j = (j + 1) & mask)
        {
            size_t home = Home(HashIn(m_slots[j]));
            // True when the home lies after the gap i and up to j, counted round the end of the
            // array; such a slot must stay. With 16 slots, i = 14 and j = 1, a home of 15 stays,
            // while a home of 13 moves into the gap, as its probe would otherwise stop at 14.
            bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (!between)
            {
                m_slots[i] = m_slots[j];
                i = j;
            }
        }
        // By now i is the last gap that the moves left behind, not necessarily the removed
        // record's own slot.
        m_slots[i] = 0;
        --m_used;
    }

    // Live records under the key, in id order.
    void Collect(const Key_S& key, std::vector<kivObj_C*>& out) const
    {
        // Sorts only what this call appended; entries the caller already had in the vector keep
        // their places. The sort is needed because slot order depends on the history of additions
        // and removals.
        size_t first = out.size();
        ForKey(key, [&](kivObj_C* rec) { out.push_back(rec); });
        std::sort(out.begin() + (long)first, out.end(), ById);
    }

    // The live record with the lowest id under the key.
    kivObj_C* First(const Key_S& key) const
    {
        // Looks at the whole run, since the lowest identifier may sit anywhere in it, but needs no
        // list and no sort.
        kivObj_C* best = nullptr;
        ForKey(key,
               [&](kivObj_C* rec)
               {
                   if (!best || rec->m_nID < best->m_nID)
                       best = rec;
               });
        return best;
    }

private:
    static uint32_t HashOf(const Key_S& key) { return (uint32_t)KeyHash_S()(key); }
    // The identifier fills the low half. As identifiers start at 1, a used slot is not zero even
    // when its hash is, which leaves zero free to mean empty.
    static uint64_t Slot(uint32_t hash, uint32_t id) { return (uint64_t)hash << 32 | id; }
    static uint32_t IdIn(uint64_t slot) { return (uint32_t)slot; }
    static uint32_t HashIn(uint64_t slot) { return (uint32_t)(slot >> 32); }
    // Valid only once slots exist: with none, the mask would wrap to all ones. The callers test
    // for that or grow the set first.
    size_t Home(uint32_t hash) const { return hash & (m_slots.size() - 1); }
    kivObj_C* Rec(uint32_t id) const { return m_table->GetById(id); }

    // Takes the first free slot from the home onwards. It neither grows the set nor counts, so
    // that Rehash can use it as well; without a free slot it would not end.
    void Place(uint64_t slot)
    {
        size_t mask = m_slots.size() - 1;
        size_t i = Home(HashIn(slot));
        while (m_slots[i])
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }

    // Hands each live record under the key to take, in slot order. take must not add to or remove
    // from the set, as that could move the slots being walked.
    template <class F> void ForKey(const Key_S& key, F take) const
    {
        if (m_slots.empty())
            return;
        size_t mask = m_slots.size() - 1;
        uint32_t hash = HashOf(key);
        for (size_t i = Home(hash); m_slots[i]; i = (i + 1) & mask)
        {
            // Runs of different homes can merge, so foreign slots are met here and skipped without
            // touching their records.
            if (HashIn(m_slots[i]) != hash)
                continue;
            kivObj_C* rec = Rec(IdIn(m_slots[i]));
            // Equal 32-bit hashes do not prove equal keys, so the record's own key decides.
            if (rec && !rec->IsDeleted() && m_keyOf(rec) == key)
                take(rec);
        }
    }

    // The kept hashes place every slot anew without reading a record.
    void Rehash(size_t count)
    {
        // The new array is allocated before anything is changed, so running out of memory leaves
        // the set as it was. count must be a power of two greater than the number of used slots.
        std::vector<uint64_t> old(count, 0);
        old.swap(m_slots);
        for (uint64_t slot : old)
            if (slot)
                Place(slot);
    }

    // Borrowed from the table manager; the set neither frees it nor reads it on destruction.
    kivObjTable_C* m_table;
    KeyOf_T m_keyOf;
    std::vector<uint64_t> m_slots; // 0: empty
    // Counts occupied slots, and decides when to grow and whether Adopt may still swap.
    size_t m_used = 0;
};

// Reads the record's present fields. Change one of them while the record is in a set and its slot
// can no longer be found.
Key_S FullLinkKey(const kivObj_C* rec)
{
    const kivLink_C* l = static_cast<const kivLink_C*>(rec);
    return LinkKey(rec->m_nType, l->fStartType, l->fStartID, l->fEndType, l->fEndID);
}

Key_S StartLinkKey(const kivObj_C* rec)
{
    const kivLink_C* l = static_cast<const kivLink_C*>(rec);
    return StartKey(rec->m_nType, l->fStartType, l->fStartID);
}

// Relies on fName being a pooled pointer, which NewProp ensures for the attributes created here.
Key_S FullPropKey(const kivObj_C* rec)
{
    const kivProp_C* p = static_cast<const kivProp_C*>(rec);
    return PropKey(rec->m_nType, p->fObjType, p->fObjID, p->fName);
}

} // namespace

// Holds up to two sets per type: links and values by whole key and by start, attributes by whole
// key. Opening a store runs Prepare, the load of the rows, TakePrepared and AddLoaded in that
// order; afterwards Add and Remove follow single records.
class kivLinkIndex_C
{
public:
    explicit kivLinkIndex_C(const kivDB_C* db) : m_db(db) {}
    // Joins the helper before the members go: it writes into m_prepared, and destroying a thread
    // that is still joinable ends the process.
    ~kivLinkIndex_C() { TakePrepared(); }

    // Makes the slots of the large sets for the saved counts on a helper
    // thread while this one loads the rows: the first touch of fresh pages
    // is most of the cost of a large index. The helper only fills vectors of
    // its own; TakePrepared joins it before any set sees them.
    void Prepare(const kivTableMgr_C& mgr)
    {
        for (uint32_t row = 1; row <= mgr.GetTypeCount(); ++row)
        {
            const kivTableRow_S* r = mgr.GetRow(row);
            // Besides skipping empty types, this keeps the unsigned subtraction below from
            // wrapping to a huge count.
            if (!r || r->savedCount <= r->savedFree)
                continue;
            // 40,000 saved rows with 5,000 free leave 35,000 records and 131,072 slots, enough to
            // be prepared. 16,384 records need 32,768 slots and are left for Reserve.
            size_t want = IdSet_C::SlotsFor(r->savedCount - r->savedFree);
            if (want < kPreparedSlots)
                continue;
            // Full and Start may create the set, so they run here, on the loading thread, before
            // the helper exists. A link type yields two entries, one for each of its sets.
            for (IdSet_C* set : {Full(r->type, r->kind), Start(r->type, r->kind)})
                if (set)
                    m_prepared.push_back(Prepared_S{set, want, {}});
        }
        if (m_prepared.empty())
            return;
        // Without a helper the list is dropped, and AddLoaded makes the slots itself through
        // Reserve.
        try
        {
            // From here until the join, m_prepared belongs to the helper. Adding or removing
            // entries meanwhile would move the vectors it is filling.
            m_helper = std::thread(
                [this]
                {
                    for (Prepared_S& p : m_prepared)
                    {
                        // An exception that left the thread's function would end the process, so
                        // it is caught for each entry and the remaining ones still get their
                        // slots.
                        try
                        {
                            p.slots.assign(p.want, 0);
                        }
                        catch (...)
                        {
                            // Out of memory: the set grows in place as before.
                        }
                    }
                });
        }
        catch (...)
        {
            m_prepared.clear();
        }
    }

    void TakePrepared()
    {
        // After the join the thread is no longer joinable and the list is empty, so a second call,
        // such as the destructor's, does nothing.
        if (m_helper.joinable())
            m_helper.join();
        for (Prepared_S& p : m_prepared)
            p.set->Adopt(p.slots);
        m_prepared.clear();
    }

    // Room for n records of the type without growing.
    void Reserve(uint8_t type, uint8_t kind, size_t n)
    {
        // Types that are neither link nor attribute have no sets, and both branches pass them by.
        if (IdSet_C* full = Full(type, kind))
            full->Reserve(n);
        if (IdSet_C* start = Start(type, kind))
            start->Reserve(n);
    }

    // Every live record of every loaded table. Each set is filled by one
    // thread in id order, as one by one, so its slots come out the same; the
    // large sets are filled side by side, each on a thread of its own.
    void AddLoaded(const kivTableMgr_C& mgr)
    {
        struct Job_S
        {
            IdSet_C* set;
            kivObjTable_C* table;
        };
        std::vector<Job_S> large;
        for (uint32_t row = 1; row <= mgr.GetTypeCount(); ++row)
        {
            const kivTableRow_S* r = mgr.GetRow(row);
            if (!r || !r->table || !(IsLinkKind(r->kind) || IsPropKind(r->kind)))
                continue;
            // Slots for every loaded key at once, not regrown step by step.
            Reserve(r->type, r->kind, r->table->Count(true));
            for (IdSet_C* set : {Full(r->type, r->kind), Start(r->type, r->kind)})
            {
                if (!set)
                    continue;
                // The identifier count, freed ones included, is what AddAll walks, so it measures
                // the work. Small sets are filled at once, before any helper starts. For a large
                // link table two threads may read the same records, but each writes to its own
                // set.
                if (r->table->GetIdCount() >= kThreadedAdds)
                    large.push_back(Job_S{set, r->table});
                else
                    AddAll(set, r->table);
            }
        }
        if (large.empty())
            return;
        std::vector<std::thread> helpers;
        // One entry per job, sized before the threads start, so each thread writes only its own
        // entry and no lock is needed.
        std::vector<std::exception_ptr> failures(large.size());
        // Catches everything because an exception may not leave a thread. The lambda refers to
        // large and failures, so both must outlive the helpers.
        auto run = [&large, &failures](size_t i)
        {
            try
            {
                AddAll(large[i].set, large[i].table);
            }
            catch (...)
            {
                failures[i] = std::current_exception();
            }
        };
        // Starts at 1, as this thread takes job 0 itself; a single large set thus starts no thread
        // at all.
        for (size_t i = 1; i < large.size(); ++i)
        {
            // If the exception got out here, the helpers already running would be destroyed
            // unjoined, which ends the process.
            try
            {
                helpers.emplace_back(run, i);
            }
            catch (...)
            {
                // No thread to spare: this one fills the set.
                run(i);
            }
        }
        run(0);
        for (std::thread& t : helpers)
            t.join();
        // Only after all helpers are joined, since they still use the locals of this call. When
        // several jobs failed, the first in job order is reported.
        for (std::exception_ptr& failure : failures)
            if (failure)
                std::rethrow_exception(failure);
    }

    // The key fields must be final by now, as both sets compute the key from them.
    void Add(kivObj_C* rec, uint8_t kind)
    {
        if (IdSet_C* full = Full(rec->m_nType, kind))
            full->Add(rec);
        if (IdSet_C* start = Start(rec->m_nType, kind))
            start->Add(rec);
    }

    // Must come while the fields still hold the key under which the record was added.
    void Remove(kivObj_C* rec, uint8_t kind)
    {
        if (IdSet_C* full = Full(rec->m_nType, kind))
            full->Remove(rec);
        if (IdSet_C* start = Start(rec->m_nType, kind))
            start->Remove(rec);
    }

    // Live records of the type under the key (links and attributes by their
    // whole key, or links by their start only), in id order.
    void Collect(uint8_t type, bool startOnly, const Key_S& key, std::vector<kivObj_C*>& out)
    {
        // The kind decides which key function the set uses. A type that is not indexed has no set,
        // and out is left unchanged.
        uint8_t kind = m_db->GetKind(type);
        if (IdSet_C* set = startOnly ? Start(type, kind) : Full(type, kind))
            set->Collect(key, out);
    }

    kivObj_C* First(uint8_t type, bool startOnly, const Key_S& key)
    {
        uint8_t kind = m_db->GetKind(type);
        IdSet_C* set = startOnly ? Start(type, kind) : Full(type, kind);
        return set ? set->First(key) : nullptr;
    }

private:
    IdSet_C* Full(uint8_t type, uint8_t kind)
    {
        if (IsLinkKind(kind))
            return Set(m_full[type], type, FullLinkKey);
        if (IsPropKind(kind))
            return Set(m_full[type], type, FullPropKey);
        return nullptr;
    }
    IdSet_C* Start(uint8_t type, uint8_t kind)
    {
        return IsLinkKind(kind) ? Set(m_start[type], type, StartLinkKey) : nullptr;
    }
    // Creates the set on first use. A type without an object table gives null and nothing is
    // remembered, so a later call tries again.
    IdSet_C* Set(std::unique_ptr<IdSet_C>& set, uint8_t type, IdSet_C::KeyOf_T keyOf)
    {
        if (!set)
        {
            kivObjTable_C* table = m_db->GetObjTable(type);
            if (!table)
                return nullptr;
            set.reset(new IdSet_C(table, keyOf));
        }
        return set.get();
    }

    // Identifiers run from 1 without gaps up to GetIdCount; freed ones are skipped, as they have
    // no key worth finding.
    static void AddAll(IdSet_C* set, const kivObjTable_C* table)
    {
        for (uint32_t id = 1; id <= table->GetIdCount(); ++id)
        {
            kivObj_C* rec = table->GetById(id);
            if (rec && !rec->IsDeleted())
                set->Add(rec);
        }
    }

    // Below this many slots a set is made in place at no cost worth a thread.
    static const size_t kPreparedSlots = 1 << 16;
    // Below this many records a set is filled at no cost worth a thread.
    static const uint32_t kThreadedAdds = 1 << 14;

    // want is fixed before the helper starts, and slots is filled by it. After a failed allocation
    // slots stays empty, which Adopt ignores.
    struct Prepared_S
    {
        IdSet_C* set;
        size_t want;
        std::vector<uint64_t> slots;
    };

    const kivDB_C* m_db;
    // Indexed directly by the one-byte type, so 256 entries cover every value without a range
    // check.
    std::unique_ptr<IdSet_C> m_full[256];  // links and attributes by their whole key
    std::unique_ptr<IdSet_C> m_start[256]; // links by their start
    std::vector<Prepared_S> m_prepared;
    std::thread m_helper;
};

// ---------------------------------------------------------------------------
// Life cycle

namespace
{
// Process-wide, so that a database opened at the address of a closed one
// never repeats its stamps.
std::atomic<uint64_t> g_stampClock{0};
} // namespace

kivDB_C::kivDB_C()
    : m_state(eNotOpened), m_handle(0), m_path(nullptr), m_owner(nullptr), m_tableMgr(nullptr), m_block(nullptr),
      m_pool(nullptr)
{
    std::memset(m_summaryDirty, 0, sizeof m_summaryDirty);
    TouchAll();
}

// The increment is atomic and yields a value no other call gets, so a stamp that still compares
// equal shows that this type was not touched in between.
void kivDB_C::Touch(uint8_t type)
{
    m_stamps[type] = ++g_stampClock;
}

// All types share one fresh stamp; stamps are compared per type, so sharing does no harm.
void kivDB_C::TouchAll()
{
    uint64_t stamp = ++g_stampClock;
    for (uint64_t& s : m_stamps)
        s = stamp;
}

kivDB_C::~kivDB_C()
{
    Close();
}

bool kivDB_C::Open(const kivTypeRow_S* types, const wchar_t* path, kivProject_C* owner)
{
    // A failed open also leaves a state other than eNotOpened, so the next attempt first clears
    // what remains of it, including the kept log.
    if (m_state != eNotOpened)
        Close();
    kivHandleTable_C::Instance(true);
    TouchAll();
    m_owner = owner;
    if (OpenImpl(types, path))
    {
        // Set only after OpenImpl has finished. The Close after a failure therefore sees another
        // state and does not write summary rows.
        m_state = eOpen;
        return true;
    }
    // Close empties the log; keep the reason of the failure for the caller.
    utString_C reason(m_log);
    Close();
    m_log = reason;
    m_state = eOpenFailed;
    return false;
}

// A plain function with an untyped pointer, as the table manager's Open expects for its callback.
// It uses m_index, so OpenImpl must create the index before that call.
void kivDB_C::PrepareIndex(void* self, const kivTableMgr_C& mgr)
{
    static_cast<kivDB_C*>(self)->m_index->Prepare(mgr);
}

// Builds the store from the bottom up: pool and block, table manager, handle, index, rows. A
// failing step just returns false and leaves the parts in place, since Open then calls Close,
// which copes with a half-built store.
bool kivDB_C::OpenImpl(const kivTypeRow_S* types, const wchar_t* path)
{
    m_pool = new (std::nothrow) kivStringPool_C(kPoolBlockSize);
    m_block = new (std::nothrow) utMemBlock_C(kBlockSize);
    if (!m_pool || !m_block || !m_block->GetBase())
        return false;
    if (path)
        m_path = InternText(path);
    // The table manager lives inside the memory block, so it is never deleted: Close runs its
    // destructor by hand and then releases the block.
    void* mem = Alloc(sizeof(kivTableMgr_C));
    if (!mem)
        return false;
    m_tableMgr = new (mem) kivTableMgr_C();
    // Every record reaches its database through the handle: without one the
    // store cannot work, so the open fails rather than leave records that
    // resolve to no database.
    m_handle = kivHandleTable_C::Instance(true)->Register(this);
    if (m_handle == 0)
    {
        m_log = L"no free database handle: too many stores are open.";
        return false;
    }
    m_index.reset(new kivLinkIndex_C(this));
    bool opened = m_tableMgr->Open(this, types, m_path, &PrepareIndex, this);
    // Runs after a failed load too, so the helper is joined before anything is torn down. It must
    // precede AddLoaded, because a set takes prepared slots only while it is empty.
    m_index->TakePrepared();
    if (!opened)
        return false;
    m_index->AddLoaded(*m_tableMgr);
    return true;
}

// Each part is tested or may be null, so closing twice, or after an open that stopped half-way, is
// harmless.
void kivDB_C::Close()
{
    if (m_tableMgr)
    {
        // The summary rows need the table manager and its file, so they are written before it
        // closes.
        if (m_state == eOpen)
            FlushSummaries();
        m_tableMgr->Close();
        m_tableMgr->~kivTableMgr_C();
        m_tableMgr = nullptr;
    }
    if (m_handle)
    {
        if (kivHandleTable_C* table = kivHandleTable_C::Instance(false))
            table->Unregister(m_handle);
    }
    // The tables are already gone here. That is fine because destroying the index touches only its
    // own slots and reads no record.
    m_index.reset();
    // Comes after the table manager's destructor, as that object sits in this block.
    delete m_block;
    m_block = nullptr;
    delete m_pool;
    m_pool = nullptr;
    m_log.Empty();
    std::memset(m_summaryDirty, 0, sizeof m_summaryDirty);
    // The path was interned, so its text went with the pool.
    m_path = nullptr;
    m_state = eNotOpened;
    m_handle = 0;
    m_owner = nullptr;
    // Stamps a caller kept from the open store no longer match, so nothing derived from its
    // records passes for current.
    TouchAll();
}

bool kivDB_C::Save()
{
    if (!IsOpen())
        return false;
    // Inside the open transaction, so the commit never holds rows that the
    // summary does not count.
    FlushSummaries();
    return m_tableMgr->Save();
}

bool kivDB_C::FlushSummaries()
{
    bool ok = true;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int type = 1; type < 256; ++type)
    {
        if (m_summaryDirty[type])
        {
            m_summaryDirty[type] = 0;
            // The call stands before "&& ok", so one failure does not keep the remaining types
            // from being written.
            ok = m_tableMgr->UpdateSummaryRow((uint8_t)type) && ok;
        }
    }
    return ok;
}

kivDB_C* kivDB_C::FromHandle(uint8_t handle)
{
    kivHandleTable_C* table = kivHandleTable_C::Instance(false);
    return table ? table->Get(handle) : nullptr;
}

// Null stays null, so optional texts pass straight through. The pointer belongs to the pool and
// holds until Close; records store it without freeing it.
const wchar_t* kivDB_C::InternText(const wchar_t* text)
{
    if (!text || !m_pool)
        return nullptr;
    return m_pool->Intern(text);
}

const wchar_t* kivDB_C::GetTypeName(uint8_t type) const
{
    return m_tableMgr ? m_tableMgr->NameOf(type) : nullptr;
}

uint8_t kivDB_C::GetKind(uint8_t type) const
{
    return m_tableMgr ? m_tableMgr->KindOf(type) : 0;
}

// Memory from the block is given back only as a whole, in Close.
void* kivDB_C::Alloc(uint32_t n)
{
    return m_block ? m_block->Alloc(n) : nullptr;
}

kivObjTable_C* kivDB_C::GetObjTable(uint8_t type) const
{
    return m_tableMgr ? m_tableMgr->ObjectTableOf(type) : nullptr;
}

// ---------------------------------------------------------------------------
// Records

kivObj_C* kivDB_C::NewObj(uint8_t type, bool* reused)
{
    // Set before the first return, so the caller reads a defined value even when it gets no
    // record. True means the identifier already has a row, which FinishCreate must update rather
    // than insert.
    if (reused)
        *reused = false;
    if (!IsOpen())
        return nullptr;
    kivObjTable_C* table = GetObjTable(type);
    if (!table)
        return nullptr;
    kivObj_C* rec = table->NewObj(reused);
    if (rec)
        MarkSummary(type);
    return rec;
}

// A failed write counts as a change too: it may have rolled the file back.
bool kivDB_C::InsertObj(kivObj_C* rec)
{
    if (!IsOpen() || !rec)
        return false;
    Touch(rec->m_nType);
    return m_tableMgr->InsertRow(rec);
}

bool kivDB_C::UpdateObj(kivObj_C* rec)
{
    if (!IsOpen() || !rec)
        return false;
    Touch(rec->m_nType);
    return m_tableMgr->UpdateRow(rec);
}

void kivDB_C::ClearFields(kivObj_C* rec)
{
    uint8_t kind = GetKind(rec->m_nType);
    uint32_t size = kivGetKindRecSize(kind);
    // An unknown kind may report a size smaller than the common part, and the subtraction in the
    // memset would then wrap.
    if (size <= sizeof(kivObj_C))
        return;
    // These survive a delete: a control point keeps its name and a line its
    // group byte; a waypoint's run-time fields belong to the geometry tree.
    const wchar_t* cpName = nullptr;
    uint8_t isGroup = 0;
    double level = 0;
    void* segNode = nullptr;
    if (kind == kivKindCP)
        cpName = static_cast<kivCP_C*>(rec)->fName;
    else if (kind == kivKindLine)
        isGroup = static_cast<kivLine_C*>(rec)->fIsGroup;
    else if (kind == kivKindWP)
    {
        level = static_cast<kivWayPoint_C*>(rec)->m_dLevel;
        segNode = static_cast<kivWayPoint_C*>(rec)->m_pSegNode;
    }
    // Starts behind the common part, so type and identifier survive, which DeleteObj needs to
    // write the row and free the record. Texts are pool pointers, so zeroing them leaks nothing.
    std::memset(reinterpret_cast<char*>(rec) + sizeof(kivObj_C), 0, size - sizeof(kivObj_C));
    if (kind == kivKindCP)
        static_cast<kivCP_C*>(rec)->fName = cpName;
    else if (kind == kivKindLine)
        static_cast<kivLine_C*>(rec)->fIsGroup = isGroup;
    else if (kind == kivKindWP)
    {
        static_cast<kivWayPoint_C*>(rec)->m_dLevel = level;
        static_cast<kivWayPoint_C*>(rec)->m_pSegNode = segNode;
    }
    // The flag lies in the common part, out of the memset's reach. For links, values, waypoints
    // and GPS logs it is left as it is.
    if (kind != kivKindLink && kind != kivKindVal && kind != kivKindWP && kind != kivKindGPSLog)
        rec->m_nUserFlag = 0;
}

void kivDB_C::DeleteObj(kivObj_C* rec, bool keepRow)
{
    // A deleted record is already on the free list; a second delete would
    // loop the list.
    if (!IsOpen() || !rec || rec->IsDeleted())
        return;
    kivObjTable_C* table = GetObjTable(rec->m_nType);
    // Turns away a record of another store: its identifier may exist here too, but it leads to a
    // different address.
    if (!table || table->GetById(rec->m_nID) != rec)
        return;
    uint8_t kind = GetKind(rec->m_nType);
    Touch(rec->m_nType);
    // Before ClearFields, which wipes the key the index needs to find the slot.
    if (m_index)
        m_index->Remove(rec, kind);
    ClearFields(rec);
    if (!keepRow)
    {
        // The row stays in the file, marked and with its fields cleared, so the identifiers keep
        // running without a gap. With keepRow the file already holds such a row and is not written
        // again.
        rec->m_bZero = 1;
        UpdateObj(rec);
    }
    // Read before Free, so that marking the summary does not depend on what Free leaves in the
    // record.
    uint8_t type = rec->m_nType;
    table->Free(rec);
    MarkSummary(type);
}

kivObj_C* kivDB_C::GetObj(uint8_t type, uint32_t id) const
{
    // Identifiers start at 1, and 0 stands for "no object" in reference fields. Deleted records
    // are not filtered out here, unlike in GetFirstObj, so a caller with an old identifier must
    // test for that.
    if (!IsOpen() || id == 0)
        return nullptr;
    kivObjTable_C* table = GetObjTable(type);
    return table ? table->GetById(id) : nullptr;
}

kivObj_C* kivDB_C::GetFirstObj(uint8_t type) const
{
    if (!IsOpen())
        return nullptr;
    kivObjTable_C* table = GetObjTable(type);
    if (!table)
        return nullptr;
    // The walk ends at the first identifier without a record, the end of the table. With 1 and 2
    // deleted and 3 live it returns record 3.
    for (uint32_t id = 1;; ++id)
    {
        kivObj_C* rec = table->GetById(id);
        if (!rec || !rec->IsDeleted())
            return rec;
    }
}

kivObj_C* kivDB_C::GetNextObj(const kivObj_C* cur) const
{
    // A deleted record ends the walk, so a loop that deletes as it goes must fetch the next record
    // before deleting the current one.
    if (!IsOpen() || !cur || cur->IsDeleted())
        return nullptr;
    kivObjTable_C* table = GetObjTable(cur->m_nType);
    if (!table)
        return nullptr;
    for (uint32_t id = cur->m_nID + 1;; ++id)
    {
        kivObj_C* rec = table->GetById(id);
        if (!rec || !rec->IsDeleted())
            return rec;
    }
}

uint32_t kivDB_C::CountObj(uint8_t type) const
{
    kivObjTable_C* table = IsOpen() ? GetObjTable(type) : nullptr;
    return table ? table->Count(true) : 0;
}

// ---------------------------------------------------------------------------
// Creation

kivObj_C* kivDB_C::NewRecord(uint8_t type, uint8_t kind, bool* reused)
{
    // The kind must match because the creators cast the result to that kind's record class and
    // write its fields.
    if (!IsOpen() || GetKind(type) != kind)
        return nullptr;
    return NewObj(type, reused);
}

kivObj_C* kivDB_C::FinishCreate(kivObj_C* rec, bool reused)
{
    // All fields must be set by now: they are written to the row here and give the index key
    // below. A null result means the record is gone again and must not be used.
    bool written = reused ? UpdateObj(rec) : InsertObj(rec);
    uint8_t kind = GetKind(rec->m_nType);
    if (!written)
    {
        if (reused)
        {
            // The row is still the deleted one.
            DeleteObj(rec, true);
        }
        else if (GetObjTable(rec->m_nType)->DropNewest(rec))
        {
            // The new identifier is taken back: the summary rows keep
            // counting only rows the file holds, and the file still opens.
        }
        else
        {
            // A new identifier needs its row, or the file would miss it at
            // the next load: write the row as deleted, then free it.
            ClearFields(rec);
            // The mark is for the row only. It is taken off the record again so that DeleteObj
            // receives it in the same state as in the reused case.
            rec->m_bZero = 1;
            InsertObj(rec);
            rec->m_bZero = 0;
            DeleteObj(rec, true);
        }
        return nullptr;
    }
    // Only after the row is written, so a record whose write failed cannot be found through the
    // index.
    if (m_index)
        m_index->Add(rec, kind);
    return rec;
}

namespace
{
// Turns an optional object into a reference field, where 0 means none.
uint32_t IdOf(const kivObj_C* o)
{
    return o ? o->m_nID : 0;
}
uint8_t TypeOf(const kivObj_C* o)
{
    return o ? o->m_nType : 0;
}
// The two ends of a link or value record.
template <class R> void SetEnds(R* rec, const kivObj_C* start, const kivObj_C* end)
{
    // A missing end is stored as type 0 with identifier 0.
    rec->fStartType = TypeOf(start);
    rec->fStartID = IdOf(start);
    rec->fEndType = TypeOf(end);
    rec->fEndID = IdOf(end);
}
} // namespace

kivType_C* kivDB_C::CreateType(uint8_t type, const wchar_t* name, const wchar_t* icon, kivType_C* parent,
                               uint8_t userFlag)
{
    // The pattern of all creators: NewRecord may hand out a formerly deleted record, so each field
    // is set before FinishCreate, and reused is passed along to choose between update and insert.
    bool reused = false;
    kivType_C* rec = static_cast<kivType_C*>(NewRecord(type, kivKindType, &reused));
    if (!rec)
        return nullptr;
    rec->fName = InternText(name);
    rec->fIcon = InternText(icon);
    rec->fParentID = IdOf(parent);
    rec->m_nUserFlag = userFlag;
    return static_cast<kivType_C*>(FinishCreate(rec, reused));
}

kivTagFileD_C* kivDB_C::CreateTagOrFile(uint8_t type, const wchar_t* name, const wchar_t* description, uint8_t kind,
                                        const wchar_t* userText)
{
    bool reused = false;
    kivTagFileD_C* rec = static_cast<kivTagFileD_C*>(NewRecord(type, kivKindTagFile, &reused));
    if (!rec)
        return nullptr;
    rec->fName = InternText(name);
    rec->fDescription = InternText(description);
    // The kind parameter is stored as data in fObjType; the record's own kind is kivKindTagFile.
    rec->fObjType = kind;
    rec->fUserText = InternText(userText);
    return static_cast<kivTagFileD_C*>(FinishCreate(rec, reused));
}

// Creates a value definition and links it into its chain. Inserting C (id 3) after A (id 1), which
// is followed by B (id 2), gives C the previous id 1 and next id 2, then sets A's next and B's
// previous to 3. With neither predecessor nor parent it stands alone.
kivValD_C* kivDB_C::CreateValD(uint8_t type, const wchar_t* name, kivType_C* parent, uint8_t objType,
                               kivValD_C* predecessor, uint8_t userFlag)
{
    bool reused = false;
    kivValD_C* rec = static_cast<kivValD_C*>(NewRecord(type, kivKindValD, &reused));
    if (!rec)
        return nullptr;
    rec->fName = InternText(name);
    rec->fParentID = IdOf(parent);
    rec->fObjType = objType;
    rec->m_nUserFlag = userFlag;
    // Chain: after the predecessor, or in front of the type's first.
    kivValD_C* next = nullptr;
    if (predecessor)
    {
        rec->fPrevID = predecessor->m_nID;
        rec->fNextID = predecessor->fNextID;
        // Fetched now, because the predecessor's next field is overwritten further down.
        next = predecessor->GetNext();
    }
    else if (parent)
    {
        next = parent->GetFirstValD();
        rec->fNextID = IdOf(next);
    }
    // The neighbours are changed only after the new row is written, so a failed creation leaves
    // the chain as it was.
    if (!FinishCreate(rec, reused))
        return nullptr;
    // With a predecessor the parent's first definition stays the same; only an insertion in front
    // changes it.
    if (predecessor)
        predecessor->SetField(predecessor->fNextID, rec->m_nID, true);
    else if (parent)
        parent->SetValID(rec->m_nID, true);
    if (next && next != rec)
        next->SetField(next->fPrevID, rec->m_nID, true);
    return rec;
}

// Either end may be null. A link without an end is found by its start, or by FindLink with zeros
// for the end.
kivLink_C* kivDB_C::CreateLink(uint8_t type, kivObj_C* start, kivObj_C* end)
{
    bool reused = false;
    kivLink_C* rec = static_cast<kivLink_C*>(NewRecord(type, kivKindLink, &reused));
    if (!rec)
        return nullptr;
    SetEnds(rec, start, end);
    return static_cast<kivLink_C*>(FinishCreate(rec, reused));
}

// Does not check whether the object already has a value for this definition. A second one becomes
// a further row, and FindLink then returns the one with the lower identifier.
kivVal_C* kivDB_C::CreateVal(uint8_t type, kivObj_C* start, kivObj_C* end, const wchar_t* value)
{
    bool reused = false;
    kivVal_C* rec = static_cast<kivVal_C*>(NewRecord(type, kivKindVal, &reused));
    if (!rec)
        return nullptr;
    SetEnds(rec, start, end);
    rec->fValue = InternText(value);
    return static_cast<kivVal_C*>(FinishCreate(rec, reused));
}

kivCP_C* kivDB_C::CreateCP(uint8_t type, const wchar_t* name, kivMap_C* map, const kivPoint_C& pos,
                           const kivGeoPoint_C& geo)
{
    bool reused = false;
    kivCP_C* rec = static_cast<kivCP_C*>(NewRecord(type, kivKindCP, &reused));
    if (!rec)
        return nullptr;
    // Only longitude and latitude are kept; the altitude in geo is not stored for a control point.
    rec->fName = InternText(name);
    rec->fParentID = IdOf(map);
    rec->fPosX = pos.x;
    rec->fPosY = pos.y;
    rec->fLongitude = geo.x;
    rec->fLatitude = geo.y;
    return static_cast<kivCP_C*>(FinishCreate(rec, reused));
}

kivPOI_C* kivDB_C::CreatePOI(uint8_t type, const wchar_t* name, const kivPoint_C& pos, const kivGeoPoint_C& geo,
                             kivType_C* poiType, kivMap_C* map, uint8_t userFlag)
{
    bool reused = false;
    kivPOI_C* rec = static_cast<kivPOI_C*>(NewRecord(type, kivKindPOI, &reused));
    if (!rec)
        return nullptr;
    rec->fName = InternText(name);
    rec->m_nPixelX = pos.x;
    rec->m_nPixelY = pos.y;
    rec->fRealLong = geo.x;
    rec->fRealLati = geo.y;
    rec->fAltitude = geo.z;
    rec->fTypeID = IdOf(poiType);
    rec->fMapID = IdOf(map);
    rec->m_nUserFlag = userFlag;
    return static_cast<kivPOI_C*>(FinishCreate(rec, reused));
}

kivVP_C* kivDB_C::CreateVP(uint8_t type, const wchar_t* name, kivType_C* vpType, kivLine_C* line, kivPOI_C* poi,
                           kivWayPoint_C* wp, kivVP_C* next, int32_t order)
{
    bool reused = false;
    kivVP_C* rec = static_cast<kivVP_C*>(NewRecord(type, kivKindVP, &reused));
    if (!rec)
        return nullptr;
    rec->fName = InternText(name);
    rec->fTypeID = IdOf(vpType);
    rec->fParentID = IdOf(line);
    rec->fPOIID = IdOf(poi);
    rec->fWPID = IdOf(wp);
    rec->fVPID = IdOf(next);
    rec->fOrder = order;
    return static_cast<kivVP_C*>(FinishCreate(rec, reused));
}

kivWayPoint_C* kivDB_C::CreateWP(uint8_t type, kivLine_C* line, const kivPoint_C& pos, const kivGeoPoint_C& geo,
                                 kivMap_C* map, kivWayPoint_C* next, kivGPSLog_C* log, int32_t order,
                                 double temperature, double mbar, double bpm, double rpm, double mbarAlti,
                                 double rpmSpeed)
{
    return MakeWP(type, line, pos, geo, map, next, false, log, order, temperature, mbar, bpm, rpm, mbarAlti, rpmSpeed);
}

// For appending a run: the record already refers to the waypoint that will be created next, so it
// needs no second write to link it. The caller must follow up with that waypoint or correct the
// link.
kivWayPoint_C* kivDB_C::CreateWPLinkedAhead(uint8_t type, kivLine_C* line, const kivPoint_C& pos,
                                            const kivGeoPoint_C& geo, kivMap_C* map, kivGPSLog_C* log, int32_t order,
                                            double temperature, double mbar, double bpm, double rpm, double mbarAlti,
                                            double rpmSpeed)
{
    return MakeWP(type, line, pos, geo, map, nullptr, true, log, order, temperature, mbar, bpm, rpm, mbarAlti,
                  rpmSpeed);
}

kivWayPoint_C* kivDB_C::MakeWP(uint8_t type, kivLine_C* line, const kivPoint_C& pos, const kivGeoPoint_C& geo,
                               kivMap_C* map, kivWayPoint_C* next, bool linkAhead, kivGPSLog_C* log, int32_t order,
                               double temperature, double mbar, double bpm, double rpm, double mbarAlti,
                               double rpmSpeed)
{
    bool reused = false;
    kivWayPoint_C* rec = static_cast<kivWayPoint_C*>(NewRecord(type, kivKindWP, &reused));
    if (!rec)
        return nullptr;
    rec->fParentID = IdOf(line);
    rec->fPosX = pos.x;
    rec->fPosY = pos.y;
    rec->fLongitude = geo.x;
    rec->fLatitude = geo.y;
    rec->fAltitude = geo.z;
    rec->fMapID = IdOf(map);
    // Asked after NewRecord has taken this record's own identifier; asked earlier, the answer
    // could be this very record. With linkAhead set, next is not looked at.
    rec->fNextID = linkAhead ? GetObjTable(type)->PeekNextId() : IdOf(next);
    rec->fGPSLogID = IdOf(log);
    rec->fOrder = order;
    rec->fTemperature = temperature;
    rec->fMBar = mbar;
    rec->fBPM = bpm;
    rec->fRPM = rpm;
    rec->fMBarAlti = mbarAlti;
    rec->fRPMSpeed = rpmSpeed;
    // ClearFields keeps these two across a delete, so a reused record would otherwise bring along
    // the old level and a pointer into the former line's geometry tree.
    rec->m_dLevel = 0;
    rec->m_pSegNode = nullptr;
    return static_cast<kivWayPoint_C*>(FinishCreate(rec, reused));
}

kivGPSLog_C* kivDB_C::CreateGPSLog(uint8_t type, uint32_t time1, uint32_t time2, double speed, double gx, double gy,
                                   double gz)
{
    bool reused = false;
    kivGPSLog_C* rec = static_cast<kivGPSLog_C*>(NewRecord(type, kivKindGPSLog, &reused));
    if (!rec)
        return nullptr;
    rec->fGPSTime1 = time1;
    rec->fGPSTime2 = time2;
    rec->fGPSSpeed = speed;
    rec->fGSensorX = gx;
    rec->fGSensorY = gy;
    rec->fGSensorZ = gz;
    return static_cast<kivGPSLog_C*>(FinishCreate(rec, reused));
}

kivVStyle_C* kivDB_C::CreateVStyle(uint8_t type, const wchar_t* name, uint8_t defineType, uint16_t styleType,
                                   int32_t pattern, int32_t width, int32_t height, uint32_t fColor, uint32_t bColor,
                                   uint32_t oColor, int32_t fontSize, const wchar_t* fontName,
                                   const wchar_t* patternName, const wchar_t* iconName)
{
    bool reused = false;
    kivVStyle_C* rec = static_cast<kivVStyle_C*>(NewRecord(type, kivKindVStyle, &reused));
    if (!rec)
        return nullptr;
    rec->fName = InternText(name);
    rec->fVSDefineType = defineType;
    rec->fVSStyleType = styleType;
    rec->fVSPattern = pattern;
    rec->fVSWidth = width;
    rec->fVSHeight = height;
    rec->fVSFColor = fColor;
    rec->fVSBColor = bColor;
    rec->fVSOColor = oColor;
    rec->fVSFontSize = fontSize;
    rec->fVSFontName = InternText(fontName);
    rec->fVSPatternName = InternText(patternName);
    rec->fVSIconName = InternText(iconName);
    return static_cast<kivVStyle_C*>(FinishCreate(rec, reused));
}

kivLine_C* kivDB_C::CreateLineRec(uint8_t type, const wchar_t* name, kivType_C* lineType, kivLine_C* parent,
                                  kivVP_C* ownerVP, kivMap_C* map, uint8_t isGroup)
{
    bool reused = false;
    kivLine_C* rec = static_cast<kivLine_C*>(NewRecord(type, kivKindLine, &reused));
    if (!rec)
        return nullptr;
    rec->fName = InternText(name);
    rec->fTypeID = IdOf(lineType);
    rec->fParentID = IdOf(parent);
    rec->fVPID = IdOf(ownerVP);
    rec->fMapID = IdOf(map);
    // Must be set even when zero, since the group byte survives a delete and a reused record may
    // still carry the old one.
    rec->fIsGroup = isGroup;
    return static_cast<kivLine_C*>(FinishCreate(rec, reused));
}

kivMap_C* kivDB_C::CreateMap(uint8_t type, const wchar_t* name, const wchar_t* file, kivMap_C* parent, uint8_t global)
{
    bool reused = false;
    kivMap_C* rec = static_cast<kivMap_C*>(NewRecord(type, kivKindMap, &reused));
    if (!rec)
        return nullptr;
    rec->fName = InternText(name);
    rec->fFile = InternText(file);
    rec->fParentID = IdOf(parent);
    rec->fMapGlobal = global;
    return static_cast<kivMap_C*>(FinishCreate(rec, reused));
}

namespace
{
// Common part of the three attribute creators; the caller adds the value and calls FinishCreate.
// NewRecord comes in as a member pointer formed inside the class, where its access is checked, so
// this free function needs no access of its own.
template <class P>
P* NewProp(kivDB_C* db, uint8_t type, uint8_t kind, kivObj_C* owner, const wchar_t* name, uint32_t userFlag,
           bool* reused, kivObj_C* (kivDB_C::*newRecord)(uint8_t, uint8_t, bool*))
{
    // Owner type and identifier are part of the key, so an attribute without an owner could not be
    // looked up.
    if (!owner)
        return nullptr;
    P* rec = static_cast<P*>((db->*newRecord)(type, kind, reused));
    if (!rec)
        return nullptr;
    rec->fName = db->InternText(name);
    rec->fObjType = owner->m_nType;
    rec->fObjID = owner->m_nID;
    if (userFlag)
        rec->fUserFlag = userFlag;
    return rec;
}
} // namespace

kivPropInt_C* kivDB_C::CreatePropInt(uint8_t type, kivObj_C* owner, const wchar_t* name, int32_t value,
                                     uint32_t userFlag)
{
    bool reused = false;
    kivPropInt_C* rec =
        NewProp<kivPropInt_C>(this, type, kivKindPropInt, owner, name, userFlag, &reused, &kivDB_C::NewRecord);
    if (!rec)
        return nullptr;
    // Set before FinishCreate, so the row is written once, with its value.
    rec->fValue = value;
    return static_cast<kivPropInt_C*>(FinishCreate(rec, reused));
}

kivPropDouble_C* kivDB_C::CreatePropDouble(uint8_t type, kivObj_C* owner, const wchar_t* name, double value,
                                           uint32_t userFlag)
{
    bool reused = false;
    kivPropDouble_C* rec =
        NewProp<kivPropDouble_C>(this, type, kivKindPropDouble, owner, name, userFlag, &reused, &kivDB_C::NewRecord);
    if (!rec)
        return nullptr;
    rec->fValue = value;
    return static_cast<kivPropDouble_C*>(FinishCreate(rec, reused));
}

kivPropText_C* kivDB_C::CreatePropText(uint8_t type, kivObj_C* owner, const wchar_t* name, const wchar_t* value,
                                       uint32_t userFlag)
{
    bool reused = false;
    kivPropText_C* rec =
        NewProp<kivPropText_C>(this, type, kivKindPropText, owner, name, userFlag, &reused, &kivDB_C::NewRecord);
    if (!rec)
        return nullptr;
    rec->fValue = InternText(value);
    return static_cast<kivPropText_C*>(FinishCreate(rec, reused));
}

// ---------------------------------------------------------------------------
// Look-ups

void kivDB_C::KeyChanging(kivObj_C* rec)
{
    // Call before a key field is altered. To move a value from definition 3 to 4, the slot under 3
    // must go first; otherwise it stays at the old hash, where neither a look-up nor a later
    // Remove finds it. Deleted records are not in the index and are passed over.
    if (m_index && rec && !rec->IsDeleted())
        m_index->Remove(rec, GetKind(rec->m_nType));
}

// The second half of the pair. Called without KeyChanging before it, it would give the record a
// second slot.
void kivDB_C::KeyChanged(kivObj_C* rec)
{
    if (m_index && rec && !rec->IsDeleted())
        m_index->Add(rec, GetKind(rec->m_nType));
}

int kivDB_C::FindLinks(utPtrList_C& list, uint8_t type, uint8_t startType, uint32_t startId, uint8_t endType,
                       uint32_t endId) const
{
    if (!IsOpen() || !m_index || !IsLinkKind(GetKind(type)))
        return 0;
    std::vector<kivObj_C*> found;
    // An end type of 0 means any end and uses the set keyed by start; endId is then ignored.
    if (endType != 0)
        m_index->Collect(type, false, LinkKey(type, startType, startId, endType, endId), found);
    else
        m_index->Collect(type, true, StartKey(type, startType, startId), found);
    // Appended behind whatever the list already holds, in identifier order; the returned count
    // covers only the new entries.
    for (kivObj_C* rec : found)
        list.AddTail(rec);
    return (int)found.size();
}

// Here an end type of 0 is no wildcard: it matches only links stored without an end. Among several
// matches the lowest identifier wins.
kivLink_C* kivDB_C::FindLink(uint8_t type, uint8_t startType, uint32_t startId, uint8_t endType, uint32_t endId) const
{
    if (!IsOpen() || !m_index || !IsLinkKind(GetKind(type)))
        return nullptr;
    return static_cast<kivLink_C*>(m_index->First(type, false, LinkKey(type, startType, startId, endType, endId)));
}

kivLink_C* kivDB_C::FindFirstLink(uint8_t type, uint8_t startType, uint32_t startId) const
{
    if (!IsOpen() || !m_index || !IsLinkKind(GetKind(type)))
        return nullptr;
    return static_cast<kivLink_C*>(m_index->First(type, true, StartKey(type, startType, startId)));
}

kivProp_C* kivDB_C::FindProp(uint8_t type, const kivObj_C* owner, const wchar_t* name)
{
    if (!IsOpen() || !m_index || !owner || !name || !IsPropKind(GetKind(type)))
        return nullptr;
    // The key compares names by address, so the caller's text is first exchanged for its pooled
    // pointer.
    const wchar_t* pooled = InternText(name);
    return static_cast<kivProp_C*>(m_index->First(type, false, PropKey(type, owner->m_nType, owner->m_nID, pooled)));
}

// The counterpart of FindProp that asks the table manager for all attributes of the owner and
// picks by name. It does not need the index, but walks every attribute of that owner.
kivProp_C* kivDB_C::FindPropByQuery(uint8_t type, const kivObj_C* owner, const wchar_t* name)
{
    if (!IsOpen() || !owner || !name)
        return nullptr;
    const wchar_t* pooled = InternText(name);
    utList_C<kivObj_C> list;
    if (QueryAttributes(list, type, owner->m_nType, owner->m_nID) == 0)
        return nullptr;
    utListNode_S* pos = list.GetHeadPosition();
    while (pos)
    {
        kivProp_C* prop = static_cast<kivProp_C*>(utList_C<kivObj_C>::GetNext(pos));
        // Comparing addresses is enough, as both names come from the pool.
        if (prop && prop->fName == pooled)
            return prop;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Queries

int kivDB_C::QueryAll(uint8_t type, utPtrList_C& list)
{
    // The queries from here on go to the table manager rather than to the index. They test the
    // type first and answer 0 for one that does not fit.
    if (!IsOpen() || !GetObjTable(type))
        return 0;
    return m_tableMgr->QueryAllLive(list, type);
}

int kivDB_C::QueryByRef(utPtrList_C& list, uint8_t type, uint8_t refType, uint32_t refId, uint8_t refType2,
                        uint32_t refId2)
{
    if (!IsOpen() || !GetObjTable(type))
        return 0;
    return m_tableMgr->QueryByRelation(list, type, refType, refId, refType2, refId2);
}

int kivDB_C::QueryMaps(utPtrList_C& list, uint8_t type, int globalFilter, int calFilter, const wchar_t* name,
                       uint32_t parentId)
{
    if (!IsOpen() || GetKind(type) != kivKindMap)
        return 0;
    // The table manager takes the parent before the name, the reverse of this method; the same
    // reordering of arguments occurs in several queries below.
    return m_tableMgr->QueryMaps(list, type, globalFilter, calFilter, parentId, name);
}

int kivDB_C::QueryPOIs(utPtrList_C& list, uint8_t type, const kivIntRect_C* pix, const kivGeoRect_C* geo,
                       uint32_t mapId, const wchar_t* name)
{
    if (!IsOpen() || GetKind(type) != kivKindPOI)
        return 0;
    return m_tableMgr->QueryPOIs(list, type, mapId, name, pix, geo);
}

int kivDB_C::QueryCPs(utPtrList_C& list, uint8_t type, const kivIntRect_C* pix, const kivGeoRect_C* geo,
                      uint32_t parentId, const wchar_t* name)
{
    if (!IsOpen() || GetKind(type) != kivKindCP)
        return 0;
    return m_tableMgr->QueryControlPoints(list, type, parentId, name, pix, geo);
}

int kivDB_C::QueryWPs(utPtrList_C& list, uint8_t type, uint32_t lineId, uint32_t mapId, const kivIntRect_C* pix,
                      const kivGeoRect_C* geo, int32_t orderLow, int32_t orderHigh)
{
    if (!IsOpen() || GetKind(type) != kivKindWP)
        return 0;
    return m_tableMgr->QueryWaypoints(list, type, lineId, mapId, pix, geo, orderLow, orderHigh);
}

int kivDB_C::QueryVPs(utPtrList_C& list, uint8_t type, uint32_t lineId, uint32_t poiId, uint32_t wpId,
                      const wchar_t* name)
{
    if (!IsOpen() || GetKind(type) != kivKindVP)
        return 0;
    return m_tableMgr->QueryViewPoints(list, type, lineId, poiId, wpId, name);
}

int kivDB_C::QueryLines(utPtrList_C& list, uint8_t type, uint32_t parentId, uint32_t vpId, bool groupsOnly,
                        uint32_t mapId, const wchar_t* name)
{
    if (!IsOpen() || GetKind(type) != kivKindLine)
        return 0;
    // Map and group filter change places on the way to the table manager. An integer and a bool
    // convert into each other silently, so the compiler would not object to a mix-up.
    return m_tableMgr->QueryLines(list, type, parentId, vpId, mapId, groupsOnly, name);
}

int kivDB_C::QueryLinks(utPtrList_C& list, uint8_t type, uint8_t startType, uint32_t startId, uint8_t endType,
                        uint32_t endId)
{
    if (!IsOpen() || !IsLinkKind(GetKind(type)))
        return 0;
    // Same question as FindLinks, but answered by the table manager instead of the index.
    return m_tableMgr->QueryLinks(list, type, startType, startId, endType, endId);
}

int kivDB_C::QueryAttributes(utPtrList_C& list, uint8_t type, uint8_t ownerType, uint32_t ownerId)
{
    if (!IsOpen() || !IsPropKind(GetKind(type)))
        return 0;
    return m_tableMgr->QueryAttributesOf(list, type, ownerType, ownerId);
}

bool kivStubFalse(void*, void*)
{
    return false;
}
