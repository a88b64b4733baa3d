// Chained hash table that knows its entries only through five functions.
// Entries carry their own bucket link; the table never owns them.
#pragma once

#include <cstdint>

// Hash of an entry, hash of a key, entry-equals-key, next of an entry and
// set-next of an entry (returns the entry).
typedef uint32_t (*kivHashEntryFn)(void* entry);
typedef uint32_t (*kivHashKeyFn)(const void* key);
typedef bool (*kivHashCompareFn)(void* entry, const void* key);
typedef void* (*kivHashNextFn)(void* entry);
typedef void* (*kivHashSetNextFn)(void* entry, void* next);

class kivHashTable_C
{
public:
    kivHashTable_C(kivHashEntryFn entryHash, kivHashKeyFn keyHash, kivHashCompareFn compare, kivHashNextFn next,
                   kivHashSetNextFn setNext, uint32_t bucketCount, int32_t mode);
    ~kivHashTable_C();

    kivHashTable_C(const kivHashTable_C&) = delete;
    kivHashTable_C& operator=(const kivHashTable_C&) = delete;

    // First entry of the key's bucket equal to the key, or null; with unlink
    // set the entry is also taken out of its chain.
    void* Find(const void* key, bool unlink = false);
    // Links the entry at the head of its bucket, growing the table first when
    // the average chain would pass four entries. False only when the table
    // has no bucket array (its allocation failed).
    bool Add(void* entry);
    // Unlinks that very entry; true when it was in the table.
    bool Remove(void* entry);

    uint32_t GetBucketCount() const { return m_bucketCount; }
    int32_t GetThreshold() const { return m_threshold; }
    int32_t GetCount() const { return m_count; }
    int32_t GetMode() const { return m_mode; }
    bool IsValid() const { return m_buckets != nullptr; }

private:
    void Grow();
    // Takes e out of the chain that starts at head; prev is the entry before it (null: none).
    void Unlink(void** head, void* prev, void* e);
    uint32_t BucketOf(uint32_t hash) const { return hash % m_bucketCount; }

    int32_t m_mode;
    uint32_t m_bucketCount;
    int32_t m_threshold;
    int32_t m_count;
    void** m_buckets;
    kivHashEntryFn m_entryHash;
    kivHashKeyFn m_keyHash;
    kivHashCompareFn m_compare;
    kivHashNextFn m_next;
    kivHashSetNextFn m_setNext;
};
