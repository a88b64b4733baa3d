// CExtAlloc: the IMalloc behind the grid's memory data provider. Single mode
// (entries per block 0 or 1) makes one heap block per allocation behind a
// header; block mode packs allocations of one size into blocks of equal
// entries tracked by a bitmap.
//
// Whether a pointer is this allocator's is decided by membership in its own
// sets (allocations in single mode, blocks in block mode): foreign, stale and
// plain-heap pointers are ignored without ever being read. Data is aligned
// for any object (16 bytes). Not thread-safe: the UI thread only.
#pragma once

#include <afxwin.h>
#include <afxtempl.h>
#include <objidl.h>

#include <cstdint>

#include "kivHashTable.h"

class CExtAlloc : public IMalloc
{
public:
    enum
    {
        MaxEntriesPerBlock = 10000,
        OptReleaseEmptyBlocks = 0x01,
        OptZeroFill = 0x02,
        DataAlign = 16,
    };

    // The reference count starts at 1. pOuter, when given, answers the
    // interfaces this object does not (it is not referenced).
    CExtAlloc(ULONG nEntriesPerBlock, IMalloc* pOuter, bool bReleaseEmptyBlocks, bool bZeroFill);

    // IMalloc
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD_(void*, Alloc)(SIZE_T cb) override;
    STDMETHOD_(void*, Realloc)(void* pv, SIZE_T cb) override;
    STDMETHOD_(void, Free)(void* pv) override;
    STDMETHOD_(SIZE_T, GetSize)(void* pv) override;
    STDMETHOD_(int, DidAlloc)(void* pv) override;
    STDMETHOD_(void, HeapMinimize)() override;

    virtual ~CExtAlloc();

    bool IsBlockMode() const { return m_nEntriesPerBlock > 1; }
    ULONG GetEntriesPerBlock() const { return m_nEntriesPerBlock; }
    ULONG GetBitmapBytes() const { return m_nBitmapBytes; }
    BYTE GetOptions() const { return m_nOptions; }
    ULONG GetRefCount() const { return m_nRefCount; }
    // Blocks currently held for one entry size, and in total (block mode).
    int GetBlockCount(SIZE_T nEntrySize) const;
    int GetBlockCount() const;

    // False for null, or when reading (writing) is asked and some page of
    // the range is not readable (writable).
    static bool IsValidMemory(const void* pv, SIZE_T cb, bool bRead, bool bWrite);

    // Single mode
    void* LargeAlloc(SIZE_T cb);
    void LargeFree(void* pv);
    SIZE_T LargeGetSize(void* pv);
    int LargeDidAlloc(void* pv);
    void* LargeRealloc(void* pv, SIZE_T cb);

    // Block mode
    struct BLOCK;
    void* SmallAlloc(SIZE_T cb);
    void SmallFree(void* pv);
    SIZE_T SmallGetSize(void* pv);
    int SmallDidAlloc(void* pv);
    void* SmallRealloc(void* pv, SIZE_T cb);
    void SmallHeapMinimize();
    BLOCK* FindOrCreateBlock(SIZE_T cb);
    void* TakeFreeEntry(BLOCK* pBlock, bool bMark);
    bool BlockHasFreeEntry(const BLOCK* pBlock) const;
    bool IsBlockEmpty(const BLOCK* pBlock) const;
    static SIZE_T GetBlockSize(const BLOCK* pBlock);
    void ReleaseBlock(BLOCK* pBlock);

protected:
    // Raw memory: the run-time heap. Overridden by tests to count or fail.
    virtual void* RawAlloc(size_t cb);
    virtual void RawFree(void* p);
    virtual void* RawRealloc(void* p, size_t cb);

private:
    struct LARGE_HEADER;
    struct CHUNK_NODE;

    static uint32_t ChunkEntryHash(void* e);
    static uint32_t ChunkKeyHash(const void* k);
    static bool ChunkEquals(void* e, const void* k);
    static void* ChunkNext(void* e);
    static void* ChunkSetNext(void* e, void* n);

    BLOCK* FindBlockOf(const void* pv, ULONG* pnIndex) const;
    BYTE* BlockBitmap(const BLOCK* pBlock) const;
    BYTE* EntryData(const BLOCK* pBlock, ULONG nIndex) const;
    void TidyAfterFree(BLOCK* pBlock);
    void ForgetSize(SIZE_T nEntrySize);

    IMalloc* m_pOuter;
    ULONG m_nRefCount;
    ULONG m_nEntriesPerBlock;
    ULONG m_nBitmapBytes;
    BYTE m_nOptions;
    CMap<SIZE_T, SIZE_T, BLOCK*, BLOCK*> m_mapBlocks;
    kivHashTable_C m_setLarge;  // single mode: live allocations
    kivHashTable_C m_setChunks; // block mode: 4 KB pieces of live blocks
};
