#include "utList.h"

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <stdlib.h>
#include <string.h>
#include <thread>
#include <vector>

namespace
{

unsigned RoundUp(unsigned n)
{
    return (n + UT_ALLOC_ALIGN - 1) / UT_ALLOC_ALIGN * UT_ALLOC_ALIGN;
}

} // namespace

// ---- recycled runs ----
//
// A store of a million records takes and gives back some 150 MB at a time.
// The first touch of a fresh page costs a fault (tens of microseconds on a
// virtual machine), a page already in place costs nothing, so large freed
// runs wait here for the next pool or index of the same size instead of
// going back to the system. Runs unused for half a minute, and the oldest
// beyond the bound, are freed at the next take or give.

namespace
{

const size_t kRecycleMin = size_t(1) << 20;
const size_t kRecycleMax = size_t(256) << 20;
const DWORD kRecycleAgeMs = 30000;

class RunCache_C
{
public:
    void* Take(size_t bytes)
    {
        void* p = nullptr;
        std::vector<void*> expired;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            Expire(expired);
            // The smallest run that fits with at most an eighth to spare (an
            // index sized to a loaded count takes the run of one grown by
            // doubling); newest first among equals, its pages being the
            // likeliest still in place.
            size_t best = m_runs.size();
            for (size_t i = m_runs.size(); i-- > 0;)
            {
                size_t have = m_runs[i].bytes;
                if (have >= bytes && have - bytes <= bytes / 8 && (best == m_runs.size() || have < m_runs[best].bytes))
                    best = i;
            }
            if (best < m_runs.size())
            {
                p = m_runs[best].p;
                m_total -= m_runs[best].bytes;
                m_runs.erase(m_runs.begin() + best);
            }
        }
        for (void* e : expired)
            free(e);
        if (p)
            memset(p, 0, bytes);
        return p;
    }

    bool Give(void* p, size_t bytes)
    {
        if (bytes > kRecycleMax)
            return false;
        std::vector<void*> expired;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            Expire(expired);
            while (!m_runs.empty() && m_total + bytes > kRecycleMax)
            {
                expired.push_back(m_runs.front().p);
                m_total -= m_runs.front().bytes;
                m_runs.erase(m_runs.begin());
            }
            m_runs.push_back(Run_S{p, bytes, GetTickCount()});
            m_total += bytes;
        }
        for (void* e : expired)
            free(e);
        return true;
    }

    // Every run waiting, whatever its age, goes back to the system.
    void ReleaseAll()
    {
        std::vector<Run_S> runs;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            runs.swap(m_runs);
            m_total = 0;
        }
        for (const Run_S& r : runs)
            free(r.p);
    }

private:
    struct Run_S
    {
        void* p;
        size_t bytes;
        DWORD freedAt;
    };

    // Runs are kept in the order they were given.
    void Expire(std::vector<void*>& out)
    {
        DWORD now = GetTickCount();
        size_t n = 0;
        while (n < m_runs.size() && now - m_runs[n].freedAt > kRecycleAgeMs)
        {
            out.push_back(m_runs[n].p);
            m_total -= m_runs[n].bytes;
            ++n;
        }
        m_runs.erase(m_runs.begin(), m_runs.begin() + n);
    }

    std::mutex m_lock;
    std::vector<Run_S> m_runs;
    size_t m_total = 0;
};

// Never destroyed: pools owned by static objects may give their runs back
// after static destructors have run.
RunCache_C& Runs()
{
    static RunCache_C* s_runs = new RunCache_C;
    return *s_runs;
}

} // namespace

void* utAllocZeroed(size_t bytes)
{
    if (bytes >= kRecycleMin)
    {
        if (void* p = Runs().Take(bytes))
            return p;
    }
    return calloc(bytes, 1);
}

void utReleaseRecycledRuns()
{
    Runs().ReleaseAll();
}

void utFreeZeroed(void* p, size_t bytes)
{
    if (!p)
        return;
    if (bytes >= kRecycleMin && Runs().Give(p, bytes))
        return;
    free(p);
}

// ---- utMemBlock_C ----

utMemBlock_C::utMemBlock_C(unsigned size)
    : m_size(size), m_remaining(size), m_base(nullptr), m_position(nullptr), m_next(nullptr)
{
    if (size)
    {
        m_base = static_cast<unsigned char*>(utAllocZeroed(size));
        if (!m_base)
            m_size = m_remaining = 0;
    }
    m_position = m_base;
}

utMemBlock_C::~utMemBlock_C()
{
    utFreeZeroed(m_base, m_size);
}

void* utMemBlock_C::Alloc(unsigned n)
{
    unsigned rounded = RoundUp(n);
    if (rounded < n || !m_base || m_remaining < rounded)
        return nullptr;
    void* p = m_position;
    m_position += rounded;
    m_remaining -= rounded;
    return p;
}

bool utMemBlock_C::Contains(const void* p) const
{
    const unsigned char* q = static_cast<const unsigned char*>(p);
    return m_base && q >= m_base && q < m_base + m_size;
}

// ---- utFixedAlloc_C ----

// The next block, made and first touched on a helper thread while the pool
// fills the one before. One helper serves the pool until the pool stops
// growing: a thread of its own per block cost more first touches (its
// stack and the system's bookkeeping) than a small block saves. The helper
// alone uses a block until Take hands it over, so the two never share
// memory.
struct utFixedAlloc_C::Warm_S
{
    // Smaller blocks are not worth a thread.
    static const unsigned kMinBytes = 1u << 20;

    std::mutex lock;
    std::condition_variable wake; // the helper waits for a request or the end
    std::condition_variable done; // callers wait for the request in hand
    std::thread worker;
    bool noThread = false;
    bool quit = false;
    unsigned want = 0; // bytes of the block asked for, 0 when none is in hand
    utMemBlock_C* spare = nullptr;
    bool touched = false;
    std::atomic<bool> stop{false};

    ~Warm_S() { Finish(); }

    void Start(unsigned size)
    {
        Discard();
        if (size < kMinBytes || !Running())
            return;
        {
            std::lock_guard<std::mutex> guard(lock);
            stop = false;
            want = size;
        }
        wake.notify_one();
    }

    bool Running()
    {
        if (!worker.joinable() && !noThread)
        {
            quit = false;
            try
            {
                worker = std::thread([this] { Serve(); });
            }
            catch (...)
            {
                // No thread: blocks are made when they are needed, as without warming.
                noThread = true;
            }
        }
        return worker.joinable();
    }

    void Serve()
    {
        std::unique_lock<std::mutex> guard(lock);
        for (;;)
        {
            wake.wait(guard, [this] { return quit || want != 0; });
            if (quit)
                return;
            unsigned bytes = want;
            guard.unlock();
            bool full = false;
            utMemBlock_C* block = Prepare(bytes, full);
            guard.lock();
            spare = block;
            touched = full;
            want = 0;
            done.notify_all();
        }
    }

    utMemBlock_C* Prepare(unsigned bytes, bool& full)
    {
        utMemBlock_C* block = new (std::nothrow) utMemBlock_C(bytes);
        full = false;
        if (block && block->GetBase())
        {
            volatile unsigned char* p = block->GetBase();
            unsigned i = 0;
            for (; i < bytes && !stop.load(std::memory_order_relaxed); i += 4096)
                p[i] = 0;
            full = i >= bytes;
            if (full)
                p[bytes - 1] = 0;
        }
        return block;
    }

    // The prepared block when it has the size asked for, else null; waits
    // for the block in hand.
    utMemBlock_C* Take(unsigned size, bool& wasTouched)
    {
        std::unique_lock<std::mutex> guard(lock);
        done.wait(guard, [this] { return want == 0; });
        utMemBlock_C* block = spare;
        spare = nullptr;
        wasTouched = touched;
        touched = false;
        guard.unlock();
        if (block && (block->GetSize() != size || !block->GetBase()))
        {
            delete block;
            block = nullptr;
        }
        return block;
    }

    // Drops the block in hand or prepared; the helper stays.
    void Discard()
    {
        stop = true;
        bool unused = false;
        delete Take(0, unused);
    }

    // Drops the block and ends the helper; the next Start makes a new one.
    void Finish()
    {
        Discard();
        if (worker.joinable())
        {
            {
                std::lock_guard<std::mutex> guard(lock);
                quit = true;
            }
            wake.notify_one();
            worker.join();
        }
    }
};

utFixedAlloc_C::utFixedAlloc_C(unsigned itemSize, unsigned n)
    : m_blockBytes(0), m_itemSize(0), m_itemsPerBlock(0), m_maxPerBlock(0), m_unit(0), m_capacity(0), m_expected(0),
      m_blocks(nullptr), m_freeList(nullptr), m_touched(nullptr), m_warm(nullptr)
{
    m_itemsPerBlock = (n / 64 + 1) * 64;
    m_unit = m_itemsPerBlock;
    m_itemSize = itemSize < UT_ALLOC_ALIGN ? UT_ALLOC_ALIGN : RoundUp(itemSize);
    m_blockBytes = m_itemSize * m_itemsPerBlock;
    AddBlock();
}

utFixedAlloc_C::~utFixedAlloc_C()
{
    // The helper thread must be gone before anything else is freed.
    delete m_warm;
    while (m_blocks)
    {
        utMemBlock_C* next = m_blocks->GetNext();
        delete m_blocks;
        m_blocks = next;
    }
}

void utFixedAlloc_C::SetGrowth(unsigned maxPerBlock)
{
    m_maxPerBlock = maxPerBlock;
}

void utFixedAlloc_C::SetWarmAhead(bool on)
{
    if (!on)
    {
        delete m_warm;
        m_warm = nullptr;
    }
    else if (!m_warm)
    {
        m_warm = new (std::nothrow) Warm_S;
    }
}

void utFixedAlloc_C::ReleaseSpare()
{
    if (m_warm)
        m_warm->Finish();
}

void utFixedAlloc_C::SetExpected(unsigned items)
{
    // Items still free in the newest block count towards the run.
    unsigned left = m_blocks ? m_blocks->GetRemaining() / m_itemSize : 0;
    m_expected = items > left ? m_capacity + (items - left) : 0;
}

unsigned utFixedAlloc_C::NextPerBlock() const
{
    unsigned perBlock = m_itemsPerBlock;
    if (m_blocks && m_maxPerBlock > perBlock)
    {
        unsigned doubled = perBlock * 2 < perBlock ? m_maxPerBlock : perBlock * 2;
        unsigned next = doubled < m_maxPerBlock ? doubled : m_maxPerBlock;
        if (next <= ~0u / m_itemSize)
            perBlock = next;
    }
    if (m_blocks && m_expected > m_capacity)
    {
        unsigned rest = (m_expected - m_capacity + m_unit - 1) / m_unit * m_unit;
        if (rest < perBlock)
            perBlock = rest;
    }
    return perBlock;
}

bool utFixedAlloc_C::AddBlock()
{
    unsigned perBlock = NextPerBlock();
    bool touched = false;
    utMemBlock_C* block = m_warm ? m_warm->Take(m_itemSize * perBlock, touched) : nullptr;
    if (!block)
    {
        touched = false;
        block = new (std::nothrow) utMemBlock_C(m_itemSize * perBlock);
    }
    if (!block)
        return false;
    if (!block->GetBase())
    {
        delete block;
        return false;
    }
    m_itemsPerBlock = perBlock;
    m_blockBytes = m_itemSize * perBlock;
    block->SetNext(m_blocks);
    m_blocks = block;
    m_capacity += perBlock;
    m_touched = touched ? block->GetBase() + block->GetSize() : block->GetBase();
    // The block that completes a run readies nothing after it.
    bool runEnds = m_expected != 0 && m_capacity >= m_expected;
    if (runEnds)
        m_expected = 0;
    if (m_warm && !runEnds)
        m_warm->Start(m_itemSize * NextPerBlock());
    return true;
}

// The pages of the newest block are first touched a mebibyte at a time, ahead
// of the items cut from it: page faults taken in one run cost far less than
// the same faults spread among other work (several times less under a
// virtual machine). Only bytes not yet handed out are written, with the 0
// they already hold.
void utFixedAlloc_C::TouchAhead()
{
    const unsigned kStep = 1u << 20, kPage = 4096;
    utMemBlock_C* b = m_blocks;
    unsigned char* pos = b->GetBase() + (b->GetSize() - b->GetRemaining());
    if (pos < m_touched)
        return;
    unsigned char* end = b->GetBase() + b->GetSize();
    unsigned char* to = unsigned(end - pos) > kStep ? pos + kStep : end;
    for (unsigned char* p = pos; p < to; p += kPage)
        *static_cast<volatile unsigned char*>(p) = 0;
    if (to > pos)
        *static_cast<volatile unsigned char*>(to - 1) = 0;
    m_touched = to;
}

void* utFixedAlloc_C::Alloc()
{
    if (m_freeList)
    {
        void** item = static_cast<void**>(m_freeList);
        m_freeList = *item;
        *item = nullptr;
        return item;
    }
    // Items are cut from the newest block as they are asked for, so its memory
    // is first touched when used (blocks come zero-filled).
    void* item = m_blocks ? m_blocks->Alloc(m_itemSize) : nullptr;
    if (!item && AddBlock())
        item = m_blocks->Alloc(m_itemSize);
    if (item)
        TouchAhead();
    return item;
}

void utFixedAlloc_C::Free(void* item)
{
    if (!item)
        return;
    memset(item, 0, m_itemSize);
    *static_cast<void**>(item) = m_freeList;
    m_freeList = item;
}

// ---- utPtrList_C ----

void utPtrList_C::RemoveAll()
{
    delete m_pool;
    m_pool = nullptr;
    m_head = m_tail = nullptr;
    m_count = 0;
}

utListNode_S* utPtrList_C::Add(void* data, bool atHead)
{
    if (!m_pool)
    {
        m_pool = new (std::nothrow) utFixedAlloc_C(sizeof(utListNode_S), 64);
        if (!m_pool)
            return nullptr;
    }
    utListNode_S* node = static_cast<utListNode_S*>(m_pool->Alloc());
    if (!node)
        return nullptr;
    node->data = data;
    if (atHead)
    {
        node->prev = nullptr;
        node->next = m_head;
        if (m_head)
            m_head->prev = node;
        else
            m_tail = node;
        m_head = node;
    }
    else
    {
        node->next = nullptr;
        node->prev = m_tail;
        if (m_tail)
            m_tail->next = node;
        else
            m_head = node;
        m_tail = node;
    }
    ++m_count;
    return node;
}

utListNode_S* utPtrList_C::Find(const void* data, utListNode_S* after) const
{
    for (utListNode_S* node = after ? after->next : m_head; node; node = node->next)
        if (node->data == data)
            return node;
    return nullptr;
}

void utPtrList_C::Unlink(utListNode_S* node)
{
    if (node == m_head)
        m_head = node->next;
    else
        node->prev->next = node->next;
    if (node == m_tail)
        m_tail = node->prev;
    else
        node->next->prev = node->prev;
    if (m_head)
        m_head->prev = nullptr;
    --m_count;
    m_pool->Free(node);
}

bool utPtrList_C::Remove(const void* data)
{
    utListNode_S* node = Find(data, nullptr);
    if (!node)
        return false;
    Unlink(node);
    return true;
}

void utPtrList_C::RemoveNode(utListNode_S* node)
{
    if (node)
        Unlink(node);
}

void* utPtrList_C::PopHead()
{
    if (!m_count)
        return nullptr;
    void* data = m_head->data;
    Unlink(m_head);
    return data;
}
