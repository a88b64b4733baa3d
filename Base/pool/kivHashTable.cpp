/*
 * Chains caller-supplied entries into buckets by hash modulo the bucket count, reaching an entry's
 * hash and link only through the callbacks given to the constructor. Look-up and removal each walk
 * one chain and share the unlinking step, while insertion may first double the bucket array and
 * relink the chains. The entry count and the threshold decide when that happens, and without a
 * bucket array these operations report failure.
 */
#include "kivHashTable.h"

#include <cstdlib>

kivHashTable_C::kivHashTable_C(kivHashEntryFn entryHash, kivHashKeyFn keyHash, kivHashCompareFn compare,
                               kivHashNextFn next, kivHashSetNextFn setNext, uint32_t bucketCount, int32_t mode)
    : m_mode(mode), m_bucketCount(bucketCount ? bucketCount : 1), // no modulo by zero
      m_threshold(0), m_count(0), m_buckets(nullptr), m_entryHash(entryHash), m_keyHash(keyHash), m_compare(compare),
      m_next(next), m_setNext(setNext)
{
    m_buckets = static_cast<void**>(calloc(m_bucketCount, sizeof(void*)));
    // Four entries per bucket: 512 buckets give 2048. The product is taken in 64 bits so that a
    // huge bucket count is capped at the int32_t maximum and does not wrap.
    uint64_t limit = 4ull * m_bucketCount;
    m_threshold = limit > 0x7FFFFFFFull ? 0x7FFFFFFF : static_cast<int32_t>(limit);
}

kivHashTable_C::~kivHashTable_C()
{
    free(m_buckets);
}

void* kivHashTable_C::Find(const void* key, bool unlink)
{
    if (!m_buckets)
        return nullptr;
    void** link = &m_buckets[BucketOf(m_keyHash(key))];
    void* prev = nullptr;
    for (void* e = *link; e; prev = e, e = m_next(e))
    {
        if (!m_compare(e, key))
            continue;
        if (unlink)
            Unlink(link, prev, e);
        return e;
    }
    return nullptr;
}

bool kivHashTable_C::Add(void* entry)
{
    if (!entry || !m_buckets)
        return false;
    if (m_count >= m_threshold)
        Grow();
    // Picked only after Grow, which changes the bucket count and with it the entry's bucket.
    void** head = &m_buckets[BucketOf(m_entryHash(entry))];
    m_setNext(entry, *head);
    *head = entry;
    ++m_count;
    return true;
}

bool kivHashTable_C::Remove(void* entry)
{
    if (!entry || !m_buckets)
        return false;
    void** link = &m_buckets[BucketOf(m_entryHash(entry))];
    void* prev = nullptr;
    for (void* e = *link; e; prev = e, e = m_next(e))
    {
        if (e != entry)
            continue;
        Unlink(link, prev, e);
        return true;
    }
    return false;
}

void kivHashTable_C::Unlink(void** head, void* prev, void* e)
{
    void* after = m_next(e);
    if (prev)
        m_setNext(prev, after);
    else
        *head = after;
    m_setNext(e, nullptr);
    --m_count;
}

void kivHashTable_C::Grow()
{
    if (m_bucketCount > 0x0FFFFFFFu)
        return; // the threshold would no longer fit
    uint32_t newCount = m_bucketCount * 2;
    void** fresh = static_cast<void**>(calloc(newCount, sizeof(void*)));
    if (!fresh)
        return; // keep the old buckets; chains just get longer
    for (uint32_t b = 0; b < m_bucketCount; ++b)
    {
        void* e = m_buckets[b];
        while (e)
        {
            // Saved first, since m_setNext overwrites the link this walk follows. When 512 buckets
            // become 1024, hash 600 moves from bucket 88 to bucket 600.
            void* after = m_next(e);
            void** head = &fresh[m_entryHash(e) % newCount];
            m_setNext(e, *head);
            *head = e;
            e = after;
        }
    }
    free(m_buckets);
    m_buckets = fresh;
    m_bucketCount = newCount;
    m_threshold = static_cast<int32_t>(4 * newCount);
}
