/*
 * Turns texts into lasting pointers by copying a new one behind a small header in a memory block
 * and chaining that header into a hash table. Interning first recognises the pool's own pointers,
 * then asks the table, and only then takes block space, with separately allocated copies for texts
 * the blocks cannot take. An address-ordered index over the blocks serves the pointer check and
 * gives way to a plain walk when it cannot be built.
 */
#include "kivStringPool.h"

#include "kivHashTable.h"
#include "utList.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace
{

const uint32_t kLaterBlockSize = 4096;
const uint32_t kBuckets = 512;

// Header of a pooled text; the units and their terminator follow it.
struct PoolEntry_S
{
    PoolEntry_S* next; // next entry of the same bucket
    uint32_t hash;
};

inline wchar_t* EntryText(PoolEntry_S* e)
{
    return reinterpret_cast<wchar_t*>(e + 1);
}

// Entries are kept 8-byte aligned so that their link pointer is too.
inline uint32_t EntryBytes(uint32_t units)
{
    // With a 16-byte header, 4 units need 16 + 8 + 2 = 26 bytes and take 32.
    uint32_t n = static_cast<uint32_t>(sizeof(PoolEntry_S)) + 2 * units + 2;
    return (n + 7u) & ~7u;
}

// Look-up key: the text with its hash computed once.
struct PoolKey_S
{
    const wchar_t* text;
    uint32_t length;
    uint32_t hash;
};

uint32_t EntryHash(void* entry)
{
    return static_cast<PoolEntry_S*>(entry)->hash;
}

uint32_t KeyHash(const void* key)
{
    return static_cast<const PoolKey_S*>(key)->hash;
}

bool EntryEqualsKey(void* entry, const void* key)
{
    PoolEntry_S* e = static_cast<PoolEntry_S*>(entry);
    const PoolKey_S* k = static_cast<const PoolKey_S*>(key);
    // Hashes 5 and 517 share bucket 5 of 512, so chain neighbours are told apart here before their
    // texts are touched.
    if (e->hash != k->hash)
        return false;
    const wchar_t* t = EntryText(e);
    return memcmp(t, k->text, k->length * sizeof(wchar_t)) == 0 && t[k->length] == 0;
}

void* EntryNext(void* entry)
{
    return static_cast<PoolEntry_S*>(entry)->next;
}

void* EntrySetNext(void* entry, void* next)
{
    static_cast<PoolEntry_S*>(entry)->next = static_cast<PoolEntry_S*>(next);
    return entry;
}

const wchar_t s_emptyText[1] = {0};

} // namespace

const wchar_t* kivStringPool_C::EmptyText()
{
    return s_emptyText;
}

uint32_t kivStringPool_C::HashText(const wchar_t* text)
{
    // For "ab" h becomes 97, then 98 + 9 * 97 = 971; long texts simply wrap in uint32_t.
    uint32_t h = 0;
    if (text)
        for (; *text; ++text)
            h = static_cast<uint16_t>(*text) + 9u * h;
    return h;
}

uint32_t kivStringPool_C::GetEntryBytes(uint32_t units)
{
    return EntryBytes(units);
}

struct kivStringPool_C::Sorted_S
{
    // bases[i] is the start of blocks[i], so both vectors must change at the same position.
    std::vector<uintptr_t> bases; // ascending
    std::vector<const utMemBlock_C*> blocks;
};

kivStringPool_C::kivStringPool_C(uint32_t blockSize)
    : m_reserved(0), m_used(0), m_table(nullptr), m_blocks(nullptr), m_large(nullptr), m_sorted(nullptr)
{
    // Created before the first AddBlock, which would otherwise leave that block out of the index.
    m_sorted = new (std::nothrow) Sorted_S;
    if (utMemBlock_C* b = new (std::nothrow) utMemBlock_C(blockSize))
    {
        AddBlock(b);
        m_reserved += blockSize;
    }
    m_table =
        new (std::nothrow) kivHashTable_C(EntryHash, KeyHash, EntryEqualsKey, EntryNext, EntrySetNext, kBuckets, 1);
}

kivStringPool_C::~kivStringPool_C()
{
    while (m_blocks)
    {
        utMemBlock_C* next = m_blocks->GetNext();
        delete m_blocks;
        m_blocks = next;
    }
    // The table can go after its entries, as its destructor frees only the bucket array.
    delete m_table;
    delete m_sorted;
    while (m_large)
    {
        LargeText_S* next = m_large->next;
        free(m_large->copy);
        delete m_large;
        m_large = next;
    }
}

bool kivStringPool_C::IsPooled(const void* p) const
{
    if (!p)
        return false;
    // The empty text is a static outside the blocks, so the search below would miss it.
    if (p == s_emptyText)
        return true;
    if (m_sorted)
    {
        const std::vector<uintptr_t>& bases = m_sorted->bases;
        // upper_bound finds the first base above p, so only the block before it can hold p. With
        // bases 100 and 300, p = 150 gives i = 1 and block 0 is asked; i = 0 means p lies below
        // every block.
        size_t i = std::upper_bound(bases.begin(), bases.end(), uintptr_t(p)) - bases.begin();
        return i > 0 && m_sorted->blocks[i - 1]->Contains(p);
    }
    for (utMemBlock_C* b = m_blocks; b; b = b->GetNext())
        if (b->Contains(p))
            return true;
    return false;
}

void kivStringPool_C::AddBlock(utMemBlock_C* block)
{
    block->SetNext(m_blocks);
    m_blocks = block;
    if (!m_sorted)
        return;
    try
    {
        std::vector<uintptr_t>& bases = m_sorted->bases;
        uintptr_t base = uintptr_t(block->GetBase());
        size_t at = std::upper_bound(bases.begin(), bases.end(), base) - bases.begin();
        bases.insert(bases.begin() + at, base);
        m_sorted->blocks.insert(m_sorted->blocks.begin() + at, block);
    }
    catch (...)
    {
        // Out of memory: fall back to walking the blocks.
        delete m_sorted;
        // A failed second insert would leave the two vectors out of step, so the whole index is
        // given up; IsPooled sees the null and walks m_blocks.
        m_sorted = nullptr;
    }
}

bool kivStringPool_C::IsLargeText(const void* p) const
{
    for (LargeText_S* r = m_large; r; r = r->next)
        if (r->copy == p)
            return true;
    return false;
}

const wchar_t* kivStringPool_C::AddLargeText(const wchar_t* text, uint32_t n)
{
    LargeText_S* r = new (std::nothrow) LargeText_S;
    if (!r)
        return s_emptyText;
    // calloc zeroes the extra unit, which serves as the terminator because memcpy fills only n
    // units.
    r->copy = static_cast<wchar_t*>(calloc(static_cast<size_t>(n) + 1, sizeof(wchar_t)));
    if (!r->copy)
    {
        delete r;
        return s_emptyText;
    }
    memcpy(r->copy, text, static_cast<size_t>(n) * sizeof(wchar_t));
    r->next = m_large;
    m_large = r;
    return r->copy;
}

const wchar_t* kivStringPool_C::Intern(const wchar_t* text)
{
    if (!text || !*text)
        return s_emptyText;

    // A pointer this pool handed out comes back unchanged, also when it is a
    // large text or lies in a block bigger than the newest one.
    if (IsPooled(text) || IsLargeText(text))
        return text;

    size_t len = wcslen(text);
    if (len > 0x3FFFFFF0u)
        return s_emptyText; // beyond what the 32-bit figures can count
    uint32_t n = static_cast<uint32_t>(len);
    uint32_t bytes = EntryBytes(n);

    // Looked up before the size test: a long text that already sits in a
    // big first block keeps its one pointer.
    PoolKey_S key = {text, n, HashText(text)};
    if (m_table)
    {
        if (void* found = m_table->Find(&key))
            return EntryText(static_cast<PoolEntry_S*>(found));
    }

    // Too long for a block: a separate copy, not entered in the table.
    if (!m_blocks || bytes > m_blocks->GetSize())
        return AddLargeText(text, n);

    void* mem = nullptr;
    // Blocks are tried newest first, so a short text can still use space left in an older one.
    for (utMemBlock_C* b = m_blocks; b && !mem; b = b->GetNext())
        mem = b->Alloc(bytes);
    if (!mem)
    {
        // The text may fit the size of a larger first block that has no room left; a new block of
        // kLaterBlockSize could not hold it.
        if (bytes > kLaterBlockSize)
            return AddLargeText(text, n);
        utMemBlock_C* b = new (std::nothrow) utMemBlock_C(kLaterBlockSize);
        if (!b)
            return s_emptyText;
        AddBlock(b);
        m_reserved += kLaterBlockSize;
        mem = b->Alloc(bytes);
        if (!mem)
            return s_emptyText;
    }
    // Counts header and padding too; large texts enter neither m_used nor m_reserved.
    m_used += bytes;

    PoolEntry_S* e = static_cast<PoolEntry_S*>(mem);
    e->next = nullptr;
    // Stored so that growing the table can move the entry without rereading its text.
    e->hash = key.hash;
    wchar_t* copy = EntryText(e);
    memcpy(copy, text, static_cast<size_t>(n) * sizeof(wchar_t));
    copy[n] = 0;
    if (m_table)
        m_table->Add(e);
    return copy;
}

uint32_t kivStringPool_C::GetMemoryUsage(uint32_t& total) const
{
    total += m_reserved;
    return m_used;
}

int kivStringPool_C::GetBlockCount() const
{
    int n = 0;
    for (utMemBlock_C* b = m_blocks; b; b = b->GetNext())
        ++n;
    return n;
}

int kivStringPool_C::GetLargeTextCount() const
{
    int n = 0;
    for (LargeText_S* r = m_large; r; r = r->next)
        ++n;
    return n;
}
