#include "utList.h"

#include <new>
#include <stdlib.h>
#include <string.h>

namespace
{

unsigned RoundUp(unsigned n)
{
    return (n + UT_ALLOC_ALIGN - 1) / UT_ALLOC_ALIGN * UT_ALLOC_ALIGN;
}

} // namespace

// ---- utMemBlock_C ----

utMemBlock_C::utMemBlock_C(unsigned size)
    : m_size(size), m_remaining(size), m_base(nullptr), m_position(nullptr), m_next(nullptr)
{
    if (size)
    {
        m_base = static_cast<unsigned char*>(calloc(size, 1));
        if (!m_base)
            m_size = m_remaining = 0;
    }
    m_position = m_base;
}

utMemBlock_C::~utMemBlock_C()
{
    free(m_base);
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

utFixedAlloc_C::utFixedAlloc_C(unsigned itemSize, unsigned n)
    : m_blockBytes(0), m_itemSize(0), m_itemsPerBlock(0), m_maxPerBlock(0), m_blocks(nullptr), m_freeList(nullptr),
      m_touched(nullptr)
{
    m_itemsPerBlock = (n / 64 + 1) * 64;
    m_itemSize = itemSize < UT_ALLOC_ALIGN ? UT_ALLOC_ALIGN : RoundUp(itemSize);
    m_blockBytes = m_itemSize * m_itemsPerBlock;
    AddBlock();
}

utFixedAlloc_C::~utFixedAlloc_C()
{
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

bool utFixedAlloc_C::AddBlock()
{
    unsigned perBlock = m_itemsPerBlock;
    if (m_blocks && m_maxPerBlock > perBlock)
    {
        unsigned doubled = perBlock * 2 < perBlock ? m_maxPerBlock : perBlock * 2;
        unsigned next = doubled < m_maxPerBlock ? doubled : m_maxPerBlock;
        if (next <= ~0u / m_itemSize)
            perBlock = next;
    }
    utMemBlock_C* block = new (std::nothrow) utMemBlock_C(m_itemSize * perBlock);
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
    m_touched = block->GetBase();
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
