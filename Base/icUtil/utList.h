// Bump-allocated memory blocks, a pool of equal-sized items and a doubly
// linked list of pointers whose nodes come from such a pool.
#pragma once

#include <stddef.h>
#include <type_traits>

// Granularity of every carve: one pointer, so that items holding pointers
// (list nodes, free-list links, records) stay aligned.
const unsigned UT_ALLOC_ALIGN = sizeof(void*);

// Zero-filled memory for pools and indexes. Runs of a mebibyte or more are
// kept for a while when freed (up to a bound) and handed out again, zeroed,
// for the same size or one up to an eighth smaller: pages the process has
// touched once cost far less than fresh ones. Free with utFreeZeroed and the
// size asked for; both are thread-safe.
void* utAllocZeroed(size_t bytes);
void utFreeZeroed(void* p, size_t bytes);
// Gives the runs kept for reuse back to the system now: for the end of a
// large job (an import) after which nothing of their sizes comes soon.
void utReleaseRecycledRuns();

class utMemBlock_C
{
public:
    explicit utMemBlock_C(unsigned size);
    ~utMemBlock_C();
    utMemBlock_C(const utMemBlock_C&) = delete;
    utMemBlock_C& operator=(const utMemBlock_C&) = delete;

    // n rounded up to UT_ALLOC_ALIGN; null when it does not fit (nothing changes).
    void* Alloc(unsigned n);
    bool Contains(const void* p) const;
    void SetNext(utMemBlock_C* next) { m_next = next; }
    utMemBlock_C* GetNext() const { return m_next; }
    unsigned GetSize() const { return m_size; }
    unsigned GetRemaining() const { return m_remaining; }
    unsigned char* GetBase() const { return m_base; }

private:
    unsigned m_size;
    unsigned m_remaining;
    unsigned char* m_base;
    unsigned char* m_position;
    utMemBlock_C* m_next;
};

class utFixedAlloc_C
{
public:
    // A block holds (n / 64 + 1) * 64 items; the item size is rounded up to a
    // multiple of UT_ALLOC_ALIGN (at least one pointer for the free-list link).
    utFixedAlloc_C(unsigned itemSize, unsigned n);
    ~utFixedAlloc_C();
    utFixedAlloc_C(const utFixedAlloc_C&) = delete;
    utFixedAlloc_C& operator=(const utFixedAlloc_C&) = delete;

    void* Alloc();         // all-zero item, or null when out of memory
    void Free(void* item); // zeroes the item and keeps it for reuse
    bool AddBlock();
    // Each later block holds twice the items of the one before, up to
    // maxPerBlock (never fewer than now): a pool of a million records then
    // takes a few dozen allocations, not thousands.
    void SetGrowth(unsigned maxPerBlock);
    // From now on each block of a mebibyte or more is made, and each of its
    // pages first touched, on a helper thread while the block before it is
    // being filled; the caller then finds its pages ready. Costs the helper
    // and one prepared block that may never be used: ReleaseSpare frees both
    // when the pool stops growing for a while (they come again at the next
    // block).
    void SetWarmAhead(bool on);
    void ReleaseSpare();
    // The next items items cut from the pool come in one run (a table being
    // loaded): no block reaches past them and none is readied ahead beyond
    // them, so no memory is touched that the run does not use. The last
    // block of the run holds just the rest, in whole multiples of the first
    // block's item count; growth after the run goes on from there.
    void SetExpected(unsigned items);

    unsigned GetItemSize() const { return m_itemSize; }
    unsigned GetItemsPerBlock() const { return m_itemsPerBlock; }
    unsigned GetBlockBytes() const { return m_blockBytes; }
    utMemBlock_C* GetBlocks() const { return m_blocks; }

private:
    unsigned m_blockBytes;
    unsigned m_itemSize;
    unsigned m_itemsPerBlock;
    unsigned m_maxPerBlock;
    unsigned m_unit;     // items of the first block
    unsigned m_capacity; // items of every block
    unsigned m_expected; // capacity the run in progress needs, 0 without one
    utMemBlock_C* m_blocks;
    void* m_freeList;
    unsigned char* m_touched; // end of the touched part of the newest block
    struct Warm_S;
    Warm_S* m_warm; // the block being prepared ahead, when warming ahead

    void TouchAhead();
    unsigned NextPerBlock() const;
};

struct utListNode_S
{
    void* data;
    utListNode_S* prev;
    utListNode_S* next;
};

// The untyped list; utList_C gives it the element type.
class utPtrList_C
{
public:
    utPtrList_C() : m_head(nullptr), m_tail(nullptr), m_count(0), m_pool(nullptr) {}
    ~utPtrList_C() { RemoveAll(); }
    utPtrList_C(const utPtrList_C&) = delete;
    utPtrList_C& operator=(const utPtrList_C&) = delete;

    // Empties the list in one step by dropping the node pool; the data
    // pointers are never freed by the list.
    void RemoveAll();
    int GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    utListNode_S* GetHeadPosition() const { return m_head; }
    utListNode_S* GetTailPosition() const { return m_tail; }

    utListNode_S* Add(void* data, bool atHead);
    utListNode_S* AddHead(void* data) { return Add(data, true); }
    utListNode_S* AddTail(void* data) { return Add(data, false); }
    utListNode_S* Find(const void* data, utListNode_S* after = nullptr) const;
    bool Remove(const void* data);
    void RemoveNode(utListNode_S* node);

protected:
    void* HeadData() const { return m_count ? m_head->data : nullptr; }
    void* HeadDataUnchecked() const { return m_head->data; }
    void* PopHead();
    static void* NextData(utListNode_S*& pos)
    {
        if (!pos)
            return nullptr;
        void* data = pos->data;
        pos = pos->next;
        return data;
    }

private:
    void Unlink(utListNode_S* node);

    utListNode_S* m_head;
    utListNode_S* m_tail;
    int m_count;
    utFixedAlloc_C* m_pool;
};

template <class T> class utListT_C : public utPtrList_C
{
public:
    typedef T* Data_T;

    T* GetHead() const { return static_cast<T*>(HeadData()); }
    // Only for lists known to be non-empty.
    T* GetHeadUnchecked() const { return static_cast<T*>(HeadDataUnchecked()); }
    T* RemoveHead() { return static_cast<T*>(PopHead()); }
    static T* GetNext(utListNode_S*& pos) { return static_cast<T*>(NextData(pos)); }
    static T* GetAt(const utListNode_S* pos) { return pos ? static_cast<T*>(pos->data) : nullptr; }

    utListNode_S* Add(T* data, bool atHead) { return utPtrList_C::Add(ToVoid(data), atHead); }
    utListNode_S* AddHead(T* data) { return utPtrList_C::Add(ToVoid(data), true); }
    utListNode_S* AddTail(T* data) { return utPtrList_C::Add(ToVoid(data), false); }
    utListNode_S* Find(const T* data, utListNode_S* after = nullptr) const
    {
        return utPtrList_C::Find(static_cast<const void*>(data), after);
    }
    bool Remove(const T* data) { return utPtrList_C::Remove(static_cast<const void*>(data)); }

private:
    static void* ToVoid(T* p) { return const_cast<void*>(static_cast<const void*>(p)); }
};

// utList_C<X> and utList_C<X*> name the same list of X pointers.
template <class T> using utList_C = utListT_C<typename std::remove_pointer<T>::type>;
