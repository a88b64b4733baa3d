#include "kivObjTable.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "kivObj.h"
#include "utList.h"

// ---------------------------------------------------------------------------
// Handle table

// The download worker opens its store while the user-interface thread opens
// and closes others: handing out and returning handles is serialised so that
// two stores never share one.
namespace
{
std::mutex& HandleLock()
{
    static std::mutex s_lock;
    return s_lock;
}
std::atomic<kivHandleTable_C*> s_table{nullptr};
} // namespace

kivHandleTable_C* kivHandleTable_C::Instance(bool create)
{
    kivHandleTable_C* table = s_table.load(std::memory_order_acquire);
    if (!table && create)
    {
        std::lock_guard<std::mutex> guard(HandleLock());
        table = s_table.load(std::memory_order_relaxed);
        if (!table)
        {
            table = new kivHandleTable_C();
            s_table.store(table, std::memory_order_release);
        }
    }
    return table;
}

kivHandleTable_C::kivHandleTable_C() : m_nextFree(1), m_used(0)
{
    for (auto& slot : m_slots)
        slot = nullptr;
}

uint8_t kivHandleTable_C::Register(kivDB_C* db)
{
    std::lock_guard<std::mutex> guard(HandleLock());
    if (m_used >= kMaxHandles || m_nextFree == 0)
        return 0;
    uint8_t handle = m_nextFree;
    m_slots[handle] = db;
    ++m_used;
    m_nextFree = 0;
    for (int h = handle + 1; h <= kMaxHandles; ++h)
    {
        if (!m_slots[h])
        {
            m_nextFree = (uint8_t)h;
            break;
        }
    }
    return handle;
}

kivDB_C* kivHandleTable_C::Get(uint8_t handle) const
{
    if (handle == 0 || handle > kMaxHandles)
        return nullptr;
    return m_slots[handle];
}

void kivHandleTable_C::Unregister(uint8_t handle)
{
    std::lock_guard<std::mutex> guard(HandleLock());
    if (handle == 0 || handle > kMaxHandles || !m_slots[handle])
        return;
    m_slots[handle] = nullptr;
    --m_used;
    if (m_nextFree == 0 || handle < m_nextFree)
        m_nextFree = handle;
}

// ---------------------------------------------------------------------------
// Identifier index

kivIdIndex_C::kivIdIndex_C(uint32_t expected) : kivIdIndex_C(expected, sizeof(kivObj_C)) {}

kivIdIndex_C::kivIdIndex_C(uint32_t expected, uint32_t stride)
    : m_capacity(0), m_highest(0), m_stride(stride), m_runs(nullptr)
{
    Allocate(CapacityFor(expected));
}

kivIdIndex_C::~kivIdIndex_C()
{
    free(m_runs);
}

bool kivIdIndex_C::Allocate(uint32_t capacity)
{
    uint32_t runs = capacity / kRun;
    uintptr_t* grown = static_cast<uintptr_t*>(calloc(runs, sizeof(uintptr_t)));
    if (!grown)
        return false;
    if (m_runs)
    {
        std::memcpy(grown, m_runs, m_capacity / kRun * sizeof(uintptr_t));
        free(m_runs);
    }
    m_runs = grown;
    m_capacity = capacity;
    return true;
}

bool kivIdIndex_C::Insert(kivObj_C* rec)
{
    uint32_t id = rec ? rec->m_nID : 0;
    if (id == 0)
        return false;
    if (id >= m_capacity)
    {
        // Grow geometrically so that a long run of new identifiers costs
        // amortised constant time; capacities stay multiples of 256.
        uint32_t want = CapacityFor(id);
        if (want < m_capacity * 2)
            want = m_capacity * 2;
        if (!Allocate(want))
            return false;
    }
    uintptr_t at = reinterpret_cast<uintptr_t>(rec);
    uintptr_t offset = uintptr_t((id - 1) % kRun) * m_stride;
    uintptr_t& base = m_runs[(id - 1) / kRun];
    if (!base)
        base = at - offset;
    else if (base + offset != at)
        return false;
    if (id > m_highest)
        m_highest = id;
    return true;
}

void kivIdIndex_C::RemoveHighest(uint32_t id)
{
    if (id == 0 || id != m_highest || id > m_capacity || !m_runs)
        return;
    // A run without records takes its place again from its next first record.
    if ((id - 1) % kRun == 0)
        m_runs[(id - 1) / kRun] = 0;
    --m_highest;
}

// ---------------------------------------------------------------------------
// Object table

namespace
{
// Blocks double up to about 2 MB (a power of two of records, at most 65536):
// a million waypoints then take a few dozen allocations of the system's,
// and the last block and the spare readied ahead, which may stay unused,
// are small beside the records.
unsigned GrowthFor(unsigned itemSize)
{
    const size_t most = 2u << 20;
    unsigned n = 65536;
    while (n > 128 && size_t(n) * itemSize > most)
        n /= 2;
    return n;
}
} // namespace

kivObjTable_C::kivObjTable_C()
    : m_nDB(0), m_nType(0), m_recSize(0), m_idCount(0), m_freeCount(0), m_freeHead(0), m_pool(nullptr), m_index(nullptr)
{
}

kivObjTable_C::~kivObjTable_C()
{
    Reset();
}

void kivObjTable_C::Setup(uint8_t handle, uint8_t type, uint32_t recSize)
{
    m_nDB = handle;
    m_nType = type;
    m_recSize = recSize;
}

bool kivObjTable_C::Init(uint32_t expected)
{
    delete m_index;
    delete m_pool;
    m_index = nullptr;
    m_pool = nullptr;
    m_idCount = m_freeCount = m_freeHead = 0;
    if (m_recSize < sizeof(kivObj_C))
        return false;
    m_pool = new utFixedAlloc_C(m_recSize, 64);
    m_pool->SetGrowth(GrowthFor(m_pool->GetItemSize()));
    // The loader asks for exactly the saved records: blocks end with them.
    // Set before warming starts, so that nothing is readied past them.
    m_pool->SetExpected(expected);
    // A large table's next block is readied on a helper thread while the
    // current one fills: first touches of fresh memory are most of the cost
    // of holding a million records, and a helper takes them beside the
    // caller's own work when a core is free.
    m_pool->SetWarmAhead(true);
    m_index = new kivIdIndex_C(expected, m_pool->GetItemSize());
    return m_index->GetCapacity() != 0;
}

void kivObjTable_C::ReleaseSpare()
{
    if (m_pool)
        m_pool->ReleaseSpare();
}

void kivObjTable_C::Reset()
{
    delete m_index;
    delete m_pool;
    m_index = nullptr;
    m_pool = nullptr;
    m_nDB = m_nType = 0;
    m_recSize = m_idCount = m_freeCount = m_freeHead = 0;
}

kivObj_C* kivObjTable_C::TakeRecord(uint32_t id)
{
    if (!m_pool || !m_index)
        return nullptr;
    kivObj_C* rec = static_cast<kivObj_C*>(m_pool->Alloc());
    if (!rec)
        return nullptr;
    rec->m_nDB = m_nDB;
    rec->m_nType = m_nType;
    rec->m_nID = id;
    if (!m_index->Insert(rec))
    {
        m_pool->Free(rec);
        return nullptr;
    }
    return rec;
}

kivObj_C* kivObjTable_C::NewObj(bool* reused)
{
    if (reused)
        *reused = false;
    if (m_freeCount > 0 && m_index)
    {
        uint32_t id = m_freeHead;
        kivObj_C* rec = m_index->Lookup(id);
        if (rec && rec->m_bZero)
        {
            m_freeHead = rec->m_nID;
            rec->m_nID = id;
            rec->m_bZero = 0;
            --m_freeCount;
            if (reused)
                *reused = true;
            return rec;
        }
        // A broken free list must not hand out a live record: forget it and
        // carry on with new identifiers.
        m_freeCount = 0;
        m_freeHead = 0;
    }
    kivObj_C* rec = TakeRecord(m_idCount + 1);
    if (rec)
        ++m_idCount;
    return rec;
}

uint32_t kivObjTable_C::PeekNextId() const
{
    // The same choice as NewObj's.
    if (m_freeCount > 0 && m_index)
    {
        kivObj_C* rec = m_index->Lookup(m_freeHead);
        if (rec && rec->m_bZero)
            return m_freeHead;
    }
    return m_idCount + 1;
}

void kivObjTable_C::Free(kivObj_C* rec)
{
    // The database frees a record once (it refuses to delete a deleted one).
    if (!rec || rec->m_nID == 0)
        return;
    rec->m_bZero = 1;
    uint32_t id = rec->m_nID;
    rec->m_nID = m_freeHead;
    m_freeHead = id;
    ++m_freeCount;
}

bool kivObjTable_C::DropNewest(kivObj_C* rec)
{
    if (!rec || !m_index || rec->m_nID == 0 || rec->m_nID != m_idCount || m_index->GetHighest() != rec->m_nID ||
        m_index->Lookup(rec->m_nID) != rec)
        return false;
    m_index->RemoveHighest(rec->m_nID);
    m_pool->Free(rec);
    --m_idCount;
    return true;
}

kivObj_C* kivObjTable_C::GetById(uint32_t id) const
{
    if (!m_index || id == 0 || id > m_idCount)
        return nullptr;
    return m_index->Lookup(id);
}

kivObj_C* kivObjTable_C::CreateLoaded(uint32_t id, bool deleted)
{
    if (id != m_idCount + 1)
        return nullptr;
    kivObj_C* rec = TakeRecord(id);
    if (!rec)
        return nullptr;
    ++m_idCount;
    if (deleted)
    {
        ++m_freeCount;
        rec->m_nID = m_freeHead;
        rec->m_bZero = 1;
        m_freeHead = id;
    }
    return rec;
}
