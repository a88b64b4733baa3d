// The process-wide handle table of open databases and the per-type object
// tables that hand out identifiers, pool the records and find them by
// identifier.
#pragma once

#include <cstdint>

class kivDB_C;
class kivObj_C;
class utFixedAlloc_C;

// Gives each open database a one-byte handle (1..254) that every record
// stores. Created by the first database open and kept for the process.
class kivHandleTable_C
{
public:
    static const int kMaxHandles = 254;

    // The table, made on the first call with create set; null before that.
    static kivHandleTable_C* Instance(bool create);

    // The handle of the database, or 0 when all 254 handles are in use.
    uint8_t Register(kivDB_C* db);
    kivDB_C* Get(uint8_t handle) const;
    void Unregister(uint8_t handle);
    int GetUsedCount() const { return m_used; }
    uint8_t GetNextFree() const { return m_nextFree; }

private:
    kivHandleTable_C();

    uint8_t m_nextFree;
    uint8_t m_used;
    kivDB_C* m_slots[255];
};

// Finds a record by identifier with one pointer per run of 128 identifiers,
// not one per record: identifiers are dense (every one up to the highest is
// inserted, in order), and the records of a run lie side by side, stride
// bytes apart, as the object table's pool hands them out (each pool block
// holds a whole number of runs).
class kivIdIndex_C
{
public:
    static const uint32_t kRun = 128;

    // Records of the header's size apart.
    explicit kivIdIndex_C(uint32_t expected);
    kivIdIndex_C(uint32_t expected, uint32_t stride);
    ~kivIdIndex_C();
    kivIdIndex_C(const kivIdIndex_C&) = delete;
    kivIdIndex_C& operator=(const kivIdIndex_C&) = delete;

    // False when the run table could not grow, or when the record does not
    // lie where its run puts its identifier (nothing changes then).
    bool Insert(kivObj_C* rec);
    // Forgets the highest identifier.
    void RemoveHighest(uint32_t id);
    // Null for 0 and above the highest identifier.
    kivObj_C* Lookup(uint32_t id) const
    {
        if (id == 0 || id > m_highest)
            return nullptr;
        uintptr_t base = m_runs[(id - 1) / kRun];
        return base ? reinterpret_cast<kivObj_C*>(base + uintptr_t((id - 1) % kRun) * m_stride) : nullptr;
    }

    // Identifiers the run table has room for, a multiple of 256.
    uint32_t GetCapacity() const { return m_capacity; }
    uint32_t GetHighest() const { return m_highest; }
    // Capacity for n identifiers: the next multiple of 256 above n.
    static uint32_t CapacityFor(uint32_t n) { return (n / 256 + 1) * 256; }

private:
    bool Allocate(uint32_t capacity);

    uint32_t m_capacity;
    uint32_t m_highest;
    uint32_t m_stride;
    uintptr_t* m_runs; // address of each run's first record, 0 before it has one
};

// The records of one object type of one open database.
class kivObjTable_C
{
public:
    kivObjTable_C();
    ~kivObjTable_C();
    kivObjTable_C(const kivObjTable_C&) = delete;
    kivObjTable_C& operator=(const kivObjTable_C&) = delete;

    void Setup(uint8_t handle, uint8_t type, uint32_t recSize);
    // Empties the table and makes the pool and an index sized for the
    // expected number of identifiers.
    bool Init(uint32_t expected);
    // Drops every record with the pool and the index.
    void Reset();
    // Frees the block readied ahead for growth, once the table stops growing.
    void ReleaseSpare();

    // A record with a reused identifier (reused set) or a new one; null when
    // memory runs out.
    kivObj_C* NewObj(bool* reused);
    // Marks the record deleted and puts its identifier on the free list; the
    // record stays in place for reuse.
    void Free(kivObj_C* rec);
    // The identifier the next NewObj hands out (when memory lasts).
    uint32_t PeekNextId() const;
    // Takes back the record NewObj just made with a new identifier, as if it
    // had never been handed out; false (nothing done) for any other record.
    bool DropNewest(kivObj_C* rec);
    // The record of the identifier, live or deleted; null outside 1..count.
    kivObj_C* GetById(uint32_t id) const;
    // Loader only: the record of the next identifier (which must be count + 1).
    kivObj_C* CreateLoaded(uint32_t id, bool deleted);
    uint32_t Count(bool liveOnly) const { return liveOnly ? m_idCount - m_freeCount : m_idCount; }

    uint8_t GetDBHandle() const { return m_nDB; }
    uint8_t GetType() const { return m_nType; }
    uint32_t GetRecSize() const { return m_recSize; }
    uint32_t GetIdCount() const { return m_idCount; }
    uint32_t GetFreeCount() const { return m_freeCount; }
    uint32_t GetFreeHead() const { return m_freeHead; }
    const kivIdIndex_C* GetIndex() const { return m_index; }

private:
    kivObj_C* TakeRecord(uint32_t id);

    uint8_t m_nDB;
    uint8_t m_nType;
    uint32_t m_recSize;
    uint32_t m_idCount;
    uint32_t m_freeCount;
    uint32_t m_freeHead;
    utFixedAlloc_C* m_pool;
    kivIdIndex_C* m_index;
};
