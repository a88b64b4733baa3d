/*
 * Implements IMalloc in two modes. In single mode each allocation is its own heap piece with a
 * header, kept in a hash set under its data address. In block mode each requested size has a
 * linked list of blocks with a bitmap of used entries, and a second hash set leads from any
 * address to the block around it. Free, Realloc, GetSize and DidAlloc look the pointer up in these
 * sets before touching its memory, so an unknown pointer is refused. The size map points at one
 * block of each list, and code that releases a block has to keep that pointer valid.
 */
#include "ExtAlloc.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
const size_t kAlign = CExtAlloc::DataAlign;
const unsigned kChunkShift = 12;

size_t RoundUp(size_t n, size_t a)
{
    // Works for any nonzero step, not just powers of two: 20 rounded to 16 is (20 + 15) / 16 * 16
    // = 32. Sizes close to the maximum wrap around, so a caller must limit them.
    return (n + a - 1) / a * a;
}

uint32_t HashPointer(uintptr_t v)
{
    uint64_t x = (uint64_t)v * 0x9E3779B97F4A7C15ull;
    // Aligned addresses share their low zero bits. The upper half of the product depends on the
    // whole address, so it spreads them better.
    return (uint32_t)(x >> 32);
}
} // namespace

// Single mode: [header][data]; the header also links the allocation into
// the allocator's set.
struct CExtAlloc::LARGE_HEADER
{
    SIZE_T nSize;
    CExtAlloc* pOwner;
    // Has to stay the third pointer-sized field, because LargeNext and LargeSetNext reach it as
    // index 2.
    LARGE_HEADER* pHashNext;
    // Fills the header up to 4 * 8 = 32 bytes with 8-byte pointers. The set callbacks add a fixed
    // 32 to get from header to data.
    SIZE_T nReserved;
};

// Block mode: [BLOCK][bitmap][entries][chunk nodes]. Each entry is a 16-byte
// head holding the back offset to the block, then the data.
struct CExtAlloc::BLOCK
{
    CExtAlloc* pOwner;
    // Links the blocks of one entry size. The size map may point into the middle of the list, so
    // walks have to go both ways.
    BLOCK* pNext;
    BLOCK* pPrev;
    // The size as requested, before rounding. It is the key in the size map and the answer of
    // GetSize.
    SIZE_T nEntrySize;
    // Distance between two entries: the head plus the rounded data size.
    SIZE_T nStride;
    SIZE_T nEntriesOffset;
    // Lies in the same heap piece as the block and is freed with it. It also marks the end of the
    // entries, which ChunkEquals uses as its limit.
    CHUNK_NODE* pNodes;
    SIZE_T nNodes;
    SIZE_T nUsed; // entries marked in the bitmap
};

struct CExtAlloc::CHUNK_NODE
{
    // The address divided by 4096, so it numbers a piece of the address space rather than pointing
    // at it.
    uintptr_t nChunk;
    BLOCK* pBlock;
    CHUNK_NODE* pHashNext;
};

namespace
{
const size_t kEntryHead = 16;

// Set of single-mode allocations, keyed by the data address.
uint32_t LargeEntryHash(void* e)
{
    // Hashes the data address, 32 bytes behind the header, so that a stored entry and a lookup by
    // user pointer give the same value.
    return HashPointer((uintptr_t)e + 32);
}
uint32_t LargeKeyHash(const void* k)
{
    return HashPointer((uintptr_t)k);
}
bool LargeEquals(void* e, const void* k)
{
    return (const char*)e + 32 == (const char*)k;
}
void* LargeNext(void* e)
{
    return ((void**)e)[2];
}
void* LargeSetNext(void* e, void* n)
{
    ((void**)e)[2] = n;
    return e;
}
} // namespace

// The creator holds the first reference. The entry count is capped because each block carries a
// bitmap of that many bits.
CExtAlloc::CExtAlloc(ULONG nEntriesPerBlock, IMalloc* pOuter, bool bReleaseEmptyBlocks, bool bZeroFill)
    : m_pOuter(pOuter), m_nRefCount(1),
      m_nEntriesPerBlock(nEntriesPerBlock > MaxEntriesPerBlock ? (ULONG)MaxEntriesPerBlock : nEntriesPerBlock),
      m_nBitmapBytes(0), m_nOptions(0), m_mapBlocks(10),
      m_setLarge(LargeEntryHash, LargeKeyHash, LargeEquals, LargeNext, LargeSetNext, 64, 0),
      m_setChunks(ChunkEntryHash, ChunkKeyHash, ChunkEquals, ChunkNext, ChunkSetNext, 64, 0)
{
    static_assert(sizeof(LARGE_HEADER) == 32, "hash callbacks and data alignment assume this layout");
    if (bReleaseEmptyBlocks)
        m_nOptions |= OptReleaseEmptyBlocks;
    if (bZeroFill)
        m_nOptions |= OptZeroFill;
    // One bit per entry, rounded up to whole bytes: 100 entries need 12 + 1 = 13 bytes.
    if (m_nEntriesPerBlock > 1)
        m_nBitmapBytes = m_nEntriesPerBlock / 8 + ((m_nEntriesPerBlock % 8) ? 1 : 0);
    m_mapBlocks.InitHashTable(10);
}

CExtAlloc::~CExtAlloc()
{
    // Blocks still holding entries stay allocated: their owners must free
    // the entries before the last release.
    if (IsBlockMode())
        SmallHeapMinimize();
    m_mapBlocks.RemoveAll();
}

void* CExtAlloc::RawAlloc(size_t cb)
{
    return malloc(cb);
}

void CExtAlloc::RawFree(void* p)
{
    free(p);
}

void* CExtAlloc::RawRealloc(void* p, size_t cb)
{
    return realloc(p, cb);
}

// ---------------------------------------------------------------------------
// IUnknown

STDMETHODIMP CExtAlloc::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_NOINTERFACE;
    *ppv = NULL;
    // With an outer object, IUnknown has to come from it, so that clients see one identity. This
    // test must stay ahead of the general one below, which would hand out this object instead.
    if (riid == IID_IUnknown && m_pOuter)
    {
        m_pOuter->AddRef();
        *ppv = static_cast<IUnknown*>(m_pOuter);
        return S_OK;
    }
    if (riid == IID_IUnknown || riid == IID_IMalloc)
    {
        AddRef();
        *ppv = static_cast<IMalloc*>(this);
        return S_OK;
    }
    // Interfaces not known here are left to the outer object, which sets the result pointer
    // itself.
    if (m_pOuter)
        return m_pOuter->QueryInterface(riid, ppv);
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CExtAlloc::AddRef()
{
    return ++m_nRefCount;
}

STDMETHODIMP_(ULONG) CExtAlloc::Release()
{
    // The count is copied because the member no longer exists after the delete.
    ULONG n = --m_nRefCount;
    if (n == 0)
        delete this;
    return n;
}

// ---------------------------------------------------------------------------
// IMalloc

STDMETHODIMP_(void*) CExtAlloc::Alloc(SIZE_T cb)
{
    if (cb == 0)
        return NULL;
    return IsBlockMode() ? SmallAlloc(cb) : LargeAlloc(cb);
}

STDMETHODIMP_(void*) CExtAlloc::Realloc(void* pv, SIZE_T cb)
{
    // Neither case allocates or frees: a null pointer is not treated as Alloc, and a zero size
    // leaves the old memory allocated.
    if (!pv || cb == 0)
        return NULL;
    return IsBlockMode() ? SmallRealloc(pv, cb) : LargeRealloc(pv, cb);
}

STDMETHODIMP_(void) CExtAlloc::Free(void* pv)
{
    if (!pv)
        return;
    if (IsBlockMode())
        SmallFree(pv);
    else
        LargeFree(pv);
}

STDMETHODIMP_(SIZE_T) CExtAlloc::GetSize(void* pv)
{
    // A null pointer gives -1, while a pointer that is not found gives 0.
    if (!pv)
        return (SIZE_T)-1;
    return IsBlockMode() ? SmallGetSize(pv) : LargeGetSize(pv);
}

STDMETHODIMP_(int) CExtAlloc::DidAlloc(void* pv)
{
    if (!pv)
        return -1;
    return IsBlockMode() ? SmallDidAlloc(pv) : LargeDidAlloc(pv);
}

STDMETHODIMP_(void) CExtAlloc::HeapMinimize()
{
    if (IsBlockMode())
        SmallHeapMinimize();
}

// ---------------------------------------------------------------------------
// Single mode

void* CExtAlloc::LargeAlloc(SIZE_T cb)
{
    // Without this limit, adding the header would wrap and a tiny piece would be allocated for a
    // huge request.
    if (cb > (SIZE_T)-1 - sizeof(LARGE_HEADER))
        return NULL;
    LARGE_HEADER* h = (LARGE_HEADER*)RawAlloc(sizeof(LARGE_HEADER) + cb);
    if (!h)
        return NULL;
    h->nSize = cb;
    h->pOwner = this;
    h->pHashNext = NULL;
    h->nReserved = 0;
    if (m_nOptions & OptZeroFill)
        memset(h + 1, 0, cb);
    m_setLarge.Add(h);
    return h + 1;
}

void CExtAlloc::LargeFree(void* pv)
{
    // The second argument also takes the entry out of the set. A pointer that is unknown or
    // already freed is not found, and nothing happens.
    LARGE_HEADER* h = (LARGE_HEADER*)m_setLarge.Find(pv, true);
    if (h)
        RawFree(h);
}

SIZE_T CExtAlloc::LargeGetSize(void* pv)
{
    LARGE_HEADER* h = (LARGE_HEADER*)m_setLarge.Find(pv);
    return h ? h->nSize : 0;
}

int CExtAlloc::LargeDidAlloc(void* pv)
{
    return m_setLarge.Find(pv) ? 1 : 0;
}

void* CExtAlloc::LargeRealloc(void* pv, SIZE_T cb)
{
    if (cb > (SIZE_T)-1 - sizeof(LARGE_HEADER))
        return NULL;
    // The header leaves the set before the realloc, because a moved block would leave a dangling
    // link in the hash chain. The hash depends on the address as well, so the result has to be
    // added anew.
    LARGE_HEADER* h = (LARGE_HEADER*)m_setLarge.Find(pv, true);
    if (!h)
        return NULL;
    SIZE_T nOld = h->nSize;
    LARGE_HEADER* hNew = (LARGE_HEADER*)RawRealloc(h, sizeof(LARGE_HEADER) + cb);
    if (!hNew)
    {
        m_setLarge.Add(h); // the old block is still valid and still ours
        return NULL;
    }
    hNew->nSize = cb;
    hNew->pOwner = this;
    hNew->pHashNext = NULL;
    // Clears just the part that was added: growing from 10 to 30 bytes zeroes bytes 10 to 29.
    if ((m_nOptions & OptZeroFill) && cb > nOld)
        memset((BYTE*)(hNew + 1) + nOld, 0, cb - nOld);
    m_setLarge.Add(hNew);
    return hNew + 1;
}

// ---------------------------------------------------------------------------
// Block mode

BYTE* CExtAlloc::BlockBitmap(const BLOCK* pBlock) const
{
    return (BYTE*)(pBlock + 1);
}

BYTE* CExtAlloc::EntryData(const BLOCK* pBlock, ULONG nIndex) const
{
    // Skips the header and bitmap, then nIndex whole entries, then the head of the entry itself.
    return (BYTE*)pBlock + pBlock->nEntriesOffset + pBlock->nStride * nIndex + kEntryHead;
}

// Block set: every 4 KB piece a block covers has a node, so the block of any
// address is found by the piece it lies in, without reading the address.
uint32_t CExtAlloc::ChunkEntryHash(void* e)
{
    return HashPointer(((CHUNK_NODE*)e)->nChunk);
}

uint32_t CExtAlloc::ChunkKeyHash(const void* k)
{
    // The key is a full address and is shifted here, while a node stores its number already
    // shifted. Both hash to the same value.
    return HashPointer((uintptr_t)k >> kChunkShift);
}

bool CExtAlloc::ChunkEquals(void* e, const void* k)
{
    const CHUNK_NODE* n = (const CHUNK_NODE*)e;
    if (n->nChunk != ((uintptr_t)k >> kChunkShift))
        return false;
    // Several small blocks can share a piece: the address must lie inside
    // this node's block, whose entries end where its nodes begin.
    const BYTE* pStart = (const BYTE*)n->pBlock;
    const BYTE* pEnd = (const BYTE*)n->pBlock->pNodes;
    return (const BYTE*)k >= pStart && (const BYTE*)k < pEnd;
}

void* CExtAlloc::ChunkNext(void* e)
{
    return ((CHUNK_NODE*)e)->pHashNext;
}

void* CExtAlloc::ChunkSetNext(void* e, void* n)
{
    ((CHUNK_NODE*)e)->pHashNext = (CHUNK_NODE*)n;
    return e;
}

CExtAlloc::BLOCK* CExtAlloc::FindBlockOf(const void* pv, ULONG* pnIndex) const
{
    CHUNK_NODE* n = (CHUNK_NODE*)const_cast<kivHashTable_C&>(m_setChunks).Find(pv);
    if (!n)
        return NULL;
    BLOCK* b = n->pBlock;
    uintptr_t nFirst = (uintptr_t)b + b->nEntriesOffset + kEntryHead;
    uintptr_t p = (uintptr_t)pv;
    // Only the exact start of an entry's data is accepted. With a stride of 48, the offsets 0, 48
    // and 96 pass and 50 does not.
    if (p < nFirst || (p - nFirst) % b->nStride != 0)
        return NULL;
    ULONG nIndex = (ULONG)((p - nFirst) / b->nStride);
    if (nIndex >= m_nEntriesPerBlock)
        return NULL;
    // A freed entry of a live block is stale: not ours to answer for.
    if (!(BlockBitmap(b)[nIndex / 8] & (1 << (nIndex % 8))))
        return NULL;
    if (pnIndex)
        *pnIndex = nIndex;
    return b;
}

CExtAlloc::BLOCK* CExtAlloc::FindOrCreateBlock(SIZE_T cb)
{
    BLOCK* pCur = NULL;
    // The lookup uses the exact size, so requests of 20 and 24 bytes use different blocks even if
    // they round to the same stride.
    m_mapBlocks.Lookup(cb, pCur);
    if (pCur)
    {
        BLOCK* pFound = NULL;
        for (BLOCK* b = pCur; b && !pFound; b = b->pNext)
            if (BlockHasFreeEntry(b))
                pFound = b;
        for (BLOCK* b = pCur->pPrev; b && !pFound; b = b->pPrev)
            if (BlockHasFreeEntry(b))
                pFound = b;
        if (pFound)
        {
            // Remembers the block with room, so the next request of this size finds it at once.
            if (pFound != pCur)
                m_mapBlocks[cb] = pFound;
            return pFound;
        }
    }

    SIZE_T nStride = kEntryHead + RoundUp(cb, kAlign);
    // Limits the data to a quarter of the SIZE_T range, which leaves room for the heads, padding
    // and nodes added below. The stride above may have wrapped for a larger size, but it is not
    // used then.
    if (cb > ((SIZE_T)-1 / 4) / m_nEntriesPerBlock)
        return NULL;
    SIZE_T nEntriesOffset = RoundUp(sizeof(BLOCK) + m_nBitmapBytes, kAlign);
    SIZE_T nNodesOffset = nEntriesOffset + nStride * m_nEntriesPerBlock;
    // The block covers the pieces from its start to its last entry byte.
    uintptr_t nPieces = ((nNodesOffset + ((SIZE_T)1 << kChunkShift) - 1) >> kChunkShift) + 1;
    // Room is reserved for one piece more than the length needs, since a block can start anywhere
    // in a piece. For 5000 bytes that is 2 + 1 = 3, which is used when the block starts at offset
    // 4000 and ends at 8999.
    SIZE_T nRaw = nNodesOffset + nPieces * sizeof(CHUNK_NODE);
    BLOCK* b = (BLOCK*)RawAlloc(nRaw);
    if (!b)
        return NULL;
    // Gives null links and a bitmap with every entry free. The nodes behind this range are filled
    // in one by one below.
    memset(b, 0, nNodesOffset);
    b->pOwner = this;
    b->nEntrySize = cb;
    b->nStride = nStride;
    b->nEntriesOffset = nEntriesOffset;
    for (ULONG i = 0; i < m_nEntriesPerBlock; i++)
        *(SIZE_T*)((BYTE*)b + nEntriesOffset + nStride * i) = nEntriesOffset + nStride * i;

    b->pNodes = (CHUNK_NODE*)((BYTE*)b + nNodesOffset);
    uintptr_t nFirst = (uintptr_t)b >> kChunkShift;
    uintptr_t nLast = ((uintptr_t)b + nNodesOffset - 1) >> kChunkShift;
    // The number of pieces really covered, which may be less than the room reserved. ReleaseBlock
    // must remove exactly these.
    b->nNodes = (SIZE_T)(nLast - nFirst + 1);
    for (SIZE_T i = 0; i < b->nNodes; i++)
    {
        b->pNodes[i].nChunk = nFirst + i;
        b->pNodes[i].pBlock = b;
        b->pNodes[i].pHashNext = NULL;
        m_setChunks.Add(&b->pNodes[i]);
    }
    b->nUsed = 0;

    // The new block goes right behind the current one, whose list is full. The map still points at
    // the full block until a later request finds the free one and switches over.
    if (pCur)
    {
        b->pNext = pCur->pNext;
        if (pCur->pNext)
            pCur->pNext->pPrev = b;
        pCur->pNext = b;
        b->pPrev = pCur;
    }
    else
    {
        m_mapBlocks[cb] = b;
    }
    return b;
}

bool CExtAlloc::BlockHasFreeEntry(const BLOCK* pBlock) const
{
    return pBlock->nUsed < m_nEntriesPerBlock;
}

bool CExtAlloc::IsBlockEmpty(const BLOCK* pBlock) const
{
    return pBlock->nUsed == 0;
}

SIZE_T CExtAlloc::GetBlockSize(const BLOCK* pBlock)
{
    return pBlock ? pBlock->nEntrySize : 0;
}

void* CExtAlloc::TakeFreeEntry(BLOCK* pBlock, bool bMark)
{
    BYTE* bits = BlockBitmap(pBlock);
    for (ULONG i = 0; i < m_nEntriesPerBlock; i++)
    {
        if (bits[i / 8] == 0xFF)
        {
            // Skips a full byte: 7 here and 1 from the loop. The index is at the first bit of a
            // byte at this point, because a byte with a free bit would have returned or been
            // walked bit by bit.
            i += 7;
            continue;
        }
        if (bits[i / 8] & (1 << (i % 8)))
            continue;
        if (bMark)
        {
            bits[i / 8] |= (BYTE)(1 << (i % 8));
            // The counter and the bitmap must change together, since the full and empty checks
            // read the counter alone.
            pBlock->nUsed++;
        }
        return EntryData(pBlock, i);
    }
    return NULL;
}

void CExtAlloc::ReleaseBlock(BLOCK* pBlock)
{
    if (!pBlock)
        return;
    if (pBlock->pPrev)
        pBlock->pPrev->pNext = pBlock->pNext;
    if (pBlock->pNext)
        pBlock->pNext->pPrev = pBlock->pPrev;
    // The nodes live inside the block, so they have to leave the set before the memory goes. The
    // size map is not touched here and must be corrected by the caller.
    for (SIZE_T i = 0; i < pBlock->nNodes; i++)
        m_setChunks.Remove(&pBlock->pNodes[i]);
    RawFree(pBlock);
}

void* CExtAlloc::SmallAlloc(SIZE_T cb)
{
    BLOCK* b = FindOrCreateBlock(cb);
    if (!b)
        return NULL;
    void* p = TakeFreeEntry(b, true);
    // A reused entry still holds its former content, so it is cleared on every allocation and not
    // just when the block is new.
    if (p && (m_nOptions & OptZeroFill))
        memset(p, 0, cb);
    return p;
}

void CExtAlloc::SmallFree(void* pv)
{
    ULONG nIndex = 0;
    BLOCK* b = FindBlockOf(pv, &nIndex);
    // Covers foreign pointers and entries already freed, whose bit is no longer set.
    if (!b)
        return;
    BlockBitmap(b)[nIndex / 8] &= (BYTE) ~(1 << (nIndex % 8));
    b->nUsed--;
    // The block may be released in this call, so it must not be used afterwards.
    TidyAfterFree(b);
}

// Every free tidies its list, so a list of several blocks never holds an
// empty one: only the block just freed from can have become empty, and
// releasing it alone leaves the list as the full walk would.
void CExtAlloc::TidyAfterFree(BLOCK* pBlock)
{
    if (!IsBlockEmpty(pBlock))
        return;
    // Read now, because the block may be gone before the map is updated.
    SIZE_T nSize = pBlock->nEntrySize;
    if (pBlock->pNext || pBlock->pPrev)
    {
        BLOCK* pRemaining = pBlock->pNext ? pBlock->pNext : pBlock->pPrev;
        BLOCK* pCur = NULL;
        m_mapBlocks.Lookup(nSize, pCur);
        ReleaseBlock(pBlock);
        // Compares the address alone; the released block is not read. The map must move on to a
        // neighbour if it pointed here.
        if (pCur == pBlock)
            m_mapBlocks[nSize] = pRemaining;
        return;
    }
    if (m_nOptions & OptReleaseEmptyBlocks)
    {
        ReleaseBlock(pBlock);
        // Without this the map would keep pointing at the released block.
        ForgetSize(nSize);
    }
}

void CExtAlloc::ForgetSize(SIZE_T nEntrySize)
{
    m_mapBlocks.RemoveKey(nEntrySize);
}

SIZE_T CExtAlloc::SmallGetSize(void* pv)
{
    BLOCK* b = FindBlockOf(pv, NULL);
    return b ? b->nEntrySize : 0;
}

int CExtAlloc::SmallDidAlloc(void* pv)
{
    return FindBlockOf(pv, NULL) ? 1 : 0;
}

void* CExtAlloc::SmallRealloc(void* pv, SIZE_T cb)
{
    BLOCK* b = FindBlockOf(pv, NULL);
    SIZE_T nOld = b ? b->nEntrySize : 0;
    // Alloc refuses zero sizes, so 0 can only mean that the pointer is not a live entry.
    if (nOld == 0)
        return NULL;
    if (nOld == cb)
        return pv;
    // SmallAlloc may move blocks around; the old entry stays marked meanwhile.
    void* pNew = SmallAlloc(cb);
    if (!pNew)
        return NULL;
    // The copy has to come before the free, which may release the whole block that holds the old
    // data. Shrinking copies the new size, growing the old one.
    memcpy(pNew, pv, nOld < cb ? nOld : cb);
    SmallFree(pv);
    if ((m_nOptions & OptZeroFill) && cb > nOld)
        memset((BYTE*)pNew + nOld, 0, cb - nOld);
    return pNew;
}

void CExtAlloc::SmallHeapMinimize()
{
    // The sizes to drop are collected first and removed after the walk, so that the map does not
    // change while it is being iterated.
    CArray<SIZE_T, SIZE_T> drop;
    POSITION pos = m_mapBlocks.GetStartPosition();
    while (pos)
    {
        SIZE_T nSize = 0;
        BLOCK* b = NULL;
        m_mapBlocks.GetNextAssoc(pos, nSize, b);
        // A sole block of its size is enough to check, since a free already releases an empty
        // block that has neighbours.
        if (b && !b->pNext && !b->pPrev && IsBlockEmpty(b))
        {
            ReleaseBlock(b);
            drop.Add(nSize);
        }
    }
    for (INT_PTR i = 0; i < drop.GetSize(); i++)
        ForgetSize(drop[i]);
}

int CExtAlloc::GetBlockCount(SIZE_T nEntrySize) const
{
    BLOCK* pCur = NULL;
    if (!m_mapBlocks.Lookup(nEntrySize, pCur) || !pCur)
        return 0;
    int n = 0;
    for (BLOCK* b = pCur; b; b = b->pNext)
        n++;
    // Starts at the previous block, because the loop above has counted the current one.
    for (BLOCK* b = pCur->pPrev; b; b = b->pPrev)
        n++;
    return n;
}

int CExtAlloc::GetBlockCount() const
{
    int n = 0;
    POSITION pos = m_mapBlocks.GetStartPosition();
    while (pos)
    {
        SIZE_T nSize = 0;
        BLOCK* b = NULL;
        m_mapBlocks.GetNextAssoc(pos, nSize, b);
        n += GetBlockCount(nSize);
    }
    return n;
}

bool CExtAlloc::IsValidMemory(const void* pv, SIZE_T cb, bool bRead, bool bWrite)
{
    if (pv == NULL)
        return false;
    // With no access asked for, any pointer that is not null passes.
    if (!bRead && !bWrite)
        return true;
    const DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                            PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    // Copy-on-write pages count as writable, since a write succeeds and gives the process its own
    // copy.
    const DWORD kWritable = PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    const BYTE* p = static_cast<const BYTE*>(pv);
    const BYTE* end = p + cb;
    // A length of zero skips the loop and counts as valid.
    while (p < end)
    {
        MEMORY_BASIC_INFORMATION mbi;
        if (::VirtualQuery(p, &mbi, sizeof(mbi)) == 0 || mbi.State != MEM_COMMIT ||
            (mbi.Protect & (PAGE_GUARD | PAGE_NOACCESS)) != 0)
            return false;
        if ((bRead && (mbi.Protect & kReadable) == 0) || (bWrite && (mbi.Protect & kWritable) == 0))
            return false;
        // Jumps to the end of the run of pages with equal attributes, so a range over several
        // regions is checked region by region. The answer holds for the moment of the call, as
        // protection can change later.
        p = static_cast<const BYTE*>(mbi.BaseAddress) + mbi.RegionSize;
    }
    return true;
}
