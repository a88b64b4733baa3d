// Pool of interned UTF-16 texts: one copy per distinct text, so equal texts
// have equal pointers and names can be compared by pointer. Texts live until
// the pool is destroyed; nothing is ever removed.
#pragma once

#include <cstdint>

class kivHashTable_C;
class utMemBlock_C;

class kivStringPool_C
{
public:
    explicit kivStringPool_C(uint32_t blockSize);
    ~kivStringPool_C();

    kivStringPool_C(const kivStringPool_C&) = delete;
    kivStringPool_C& operator=(const kivStringPool_C&) = delete;

    // The pooled copy of the text; the shared empty text for null or "" and
    // when memory runs out.
    const wchar_t* Intern(const wchar_t* text);
    // True for the shared empty text and for pointers inside the pool's blocks.
    bool IsPooled(const void* p) const;

    // The pool's one empty text, handed out for null and "".
    static const wchar_t* EmptyText();
    // Hash of a text as the pool's table uses it: h = c + 9 * h per unit.
    static uint32_t HashText(const wchar_t* text);
    // Bytes a pooled text of that many units takes from a block.
    static uint32_t GetEntryBytes(uint32_t units);

    uint32_t GetReservedBytes() const { return m_reserved; }
    uint32_t GetUsedBytes() const { return m_used; }
    // Adds the reserved bytes to total and returns the used bytes.
    uint32_t GetMemoryUsage(uint32_t& total) const;

    kivHashTable_C* GetHashTable() const { return m_table; }
    int GetBlockCount() const;
    int GetLargeTextCount() const;

private:
    struct LargeText_S
    {
        wchar_t* copy;
        LargeText_S* next;
    };

    bool IsLargeText(const void* p) const;
    void AddBlock(utMemBlock_C* block);
    const wchar_t* AddLargeText(const wchar_t* text, uint32_t n);

    uint32_t m_reserved;
    uint32_t m_used;
    kivHashTable_C* m_table;
    utMemBlock_C* m_blocks;
    LargeText_S* m_large;
    // The blocks by address, so that IsPooled costs a binary search, not a
    // walk over every block for each text interned.
    struct Sorted_S;
    Sorted_S* m_sorted;
};
