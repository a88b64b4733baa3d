// Collection templates: CArray, CList, CMap and the typed pointer wrappers.
// Included by afx.h; include <afxtempl.h> or <afx.h>, not this file.
#pragma once

#include <new>
#include <string.h>
#include <type_traits>
#include <utility>

// ---------------------------------------------------------------------------
// Element helpers

template <class TYPE> inline void AFXAPI ConstructElements(TYPE* pElements, INT_PTR nCount)
{
    // New elements start zeroed, then constructed, as the program expects of
    // arrays of plain values.
    if (nCount > 0)
        memset((void*)pElements, 0, (size_t)nCount * sizeof(TYPE));
    // The storage must be raw, because live elements would be overwritten by the memset without
    // being destroyed. The global placement form with a void pointer bypasses any operator new
    // that TYPE itself declares.
    for (; nCount-- > 0; pElements++)
        ::new ((void*)pElements) TYPE;
}

// Ends the elements' lifetime but leaves the memory allocated. Callers free the block themselves
// or keep the slots as spare capacity.
template <class TYPE> inline void AFXAPI DestructElements(TYPE* pElements, INT_PTR nCount)
{
    for (; nCount-- > 0; pElements++)
        pElements->~TYPE();
}

// Copies by assignment, so the destination elements must already be constructed; CArray calls
// SetSize first for that reason. It runs front to back, so an overlapping destination has to lie
// before the source.
template <class TYPE> inline void AFXAPI CopyElements(TYPE* pDest, const TYPE* pSrc, INT_PTR nCount)
{
    while (nCount-- > 0)
        *pDest++ = *pSrc++;
}

// Equality is whatever operator== means for the two types. Two raw text pointers therefore compare
// by address, while a CString key against a text pointer compares by characters.
template <class TYPE, class ARG_TYPE>
inline BOOL AFXAPI CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2)
{
    return *pElement1 == *pElement2;
}

template <class TYPE> void AFXAPI SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount);

// Hash of a key for CMap. Plain values hash by their bits; texts by their
// characters. Own key types add a specialisation.
template <class ARG_KEY> inline UINT AFXAPI HashKey(ARG_KEY key)
{
    // The specialisation is picked by the exact ARG_KEY the map was declared with; decay only
    // strips references and const for the tests below. Keys that compare equal must also hash
    // equal, since CMap compares hashes before it compares keys.
    typedef typename std::decay<ARG_KEY>::type K;
    // The low bits of aligned addresses hardly vary, so they are dropped: 0x1000 and 0x1010 give
    // 0x100 and 0x101, which fall into neighbouring buckets.
    if constexpr (std::is_pointer<K>::value)
        return (UINT)(((UINT_PTR)key) >> 4);
    else if constexpr (sizeof(K) > 4)
    {
        // Folds the upper half into the lower so that keys differing only above bit 31 still hash
        // apart: 0x0000000100000002 gives 1 ^ 2 = 3.
        ULONGLONG v = (ULONGLONG)key;
        return (UINT)(v ^ (v >> 32));
    }
    else
        return (UINT)(UINT_PTR)key;
}

// Multiplies by 33 (shift by 5 plus itself) and adds each character, wrapping on overflow: "ab"
// gives 97 * 33 + 98 = 3299. NULL hashes to 0, the same as an empty text.
inline UINT zvHashText(const wchar_t* key)
{
    UINT nHash = 0;
    if (key)
        while (*key)
            nHash = (nHash << 5) + nHash + (UINT)*key++;
    return nHash;
}
// Same sum as the wide version, so plain ASCII text hashes alike in both. The BYTE cast keeps
// characters above 127 from being sign-extended where char is signed.
inline UINT zvHashText(const char* key)
{
    UINT nHash = 0;
    if (key)
        while (*key)
            nHash = (nHash << 5) + nHash + (UINT)(BYTE)*key++;
    return nHash;
}

// Without these specialisations a text pointer would take the pointer branch of HashKey and hash
// by its address, so equal texts in different buffers would not find each other.
template <> inline UINT AFXAPI HashKey<LPCWSTR>(LPCWSTR key)
{
    return zvHashText(key);
}
template <> inline UINT AFXAPI HashKey<LPWSTR>(LPWSTR key)
{
    return zvHashText(key);
}
template <> inline UINT AFXAPI HashKey<LPCSTR>(LPCSTR key)
{
    return zvHashText(key);
}
template <> inline UINT AFXAPI HashKey<LPSTR>(LPSTR key)
{
    return zvHashText(key);
}
template <> inline UINT AFXAPI HashKey<CStringW>(CStringW key)
{
    return zvHashText(key.GetString());
}
// A map declared with a reference as ARG_KEY needs its own specialisation, because HashKey<const
// CStringW&> and HashKey<CStringW> are different functions. Both give the hash of the same
// characters passed as a plain pointer.
template <> inline UINT AFXAPI HashKey<const CStringW&>(const CStringW& key)
{
    return zvHashText(key.GetString());
}
template <> inline UINT AFXAPI HashKey<CStringA>(CStringA key)
{
    return zvHashText(key.GetString());
}
template <> inline UINT AFXAPI HashKey<const CStringA&>(const CStringA& key)
{
    return zvHashText(key.GetString());
}

// Throws CInvalidArgException for an index or position the caller got wrong.
[[noreturn]] void AFXAPI AfxThrowInvalidArgException();

// ---------------------------------------------------------------------------
// CArray

template <class TYPE, class ARG_TYPE = const TYPE&> class CArray : public CObject
{
public:
    CArray() : m_pData(NULL), m_nSize(0), m_nMaxSize(0), m_nGrowBy(0) {}
    // Destroys the elements and frees the block through SetSize(0).
    ~CArray() override { RemoveAll(); }

    INT_PTR GetSize() const { return m_nSize; }
    INT_PTR GetCount() const { return m_nSize; }
    BOOL IsEmpty() const { return m_nSize == 0; }
    // Is -1 for an empty array, so a loop running up to and including it does nothing.
    INT_PTR GetUpperBound() const { return m_nSize - 1; }
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1);
    void FreeExtra();
    // The -1 leaves the growth step as it was set, so a refilled array grows in the same way as
    // before.
    void RemoveAll() { SetSize(0, -1); }

    const TYPE& GetAt(INT_PTR nIndex) const
    {
        CheckIndex(nIndex);
        return m_pData[nIndex];
    }
    TYPE& GetAt(INT_PTR nIndex)
    {
        CheckIndex(nIndex);
        return m_pData[nIndex];
    }
    void SetAt(INT_PTR nIndex, ARG_TYPE newElement)
    {
        CheckIndex(nIndex);
        m_pData[nIndex] = newElement;
    }
    const TYPE& ElementAt(INT_PTR nIndex) const
    {
        CheckIndex(nIndex);
        return m_pData[nIndex];
    }
    // The reference points into the block and dangles once the array reallocates or the element is
    // removed, so don't hold it across Add, InsertAt, SetSize or FreeExtra.
    TYPE& ElementAt(INT_PTR nIndex)
    {
        CheckIndex(nIndex);
        return m_pData[nIndex];
    }
    // NULL while no block is allocated. Otherwise it is valid only until the next call that
    // reallocates or frees the block.
    const TYPE* GetData() const { return m_pData; }
    TYPE* GetData() { return m_pData; }

    void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement);
    INT_PTR Add(ARG_TYPE newElement);
    INT_PTR Append(const CArray& src);
    void Copy(const CArray& src);

    const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }

    void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1);
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1);
    void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray);

    void Serialize(CArchive& ar) override;

protected:
    // One block of m_nMaxSize slots. Slots below m_nSize hold constructed elements; those from
    // m_nSize up are raw memory and must be constructed before they are assigned.
    TYPE* m_pData;
    INT_PTR m_nSize;
    INT_PTR m_nMaxSize;
    // Slots to add when the block is full; 0 lets SetSize choose the step from the current size.
    INT_PTR m_nGrowBy;

    // Every indexed access goes through this check, in all builds. Index m_nSize is already out of
    // range; use SetAtGrow or Add to write there.
    void CheckIndex(INT_PTR nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nSize)
            AfxThrowInvalidArgException();
    }
    void Reallocate(INT_PTR nNewMax);
};

// Moves the elements into a new block of exactly nNewMax slots, for SetSize and FreeExtra. m_nSize
// stays unchanged, but every pointer or reference into the old block becomes invalid.
template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::Reallocate(INT_PTR nNewMax)
{
    // A negative count fails the first test, as m_nSize is never below 0. The second keeps the
    // byte count from wrapping around, which would give a block far too small.
    if (nNewMax < m_nSize || (ULONGLONG)nNewMax > (ULONGLONG)(SIZE_MAX / sizeof(TYPE)))
        AfxThrowMemoryException();
    // Stays NULL for a count of 0, which happens when FreeExtra is called after RemoveAt has taken
    // out the last element.
    TYPE* pNew = NULL;
    if (nNewMax > 0)
    {
        pNew = static_cast<TYPE*>(::operator new((size_t)nNewMax * sizeof(TYPE), std::nothrow));
        if (!pNew)
            AfxThrowMemoryException();
    }
    // Trivially copyable elements can be moved as bytes and need no destructor call. Others are
    // move-constructed one by one and their old copy destroyed, so types holding pointers into
    // themselves stay correct.
    if constexpr (std::is_trivially_copyable<TYPE>::value)
    {
        if (m_nSize > 0)
            memcpy((void*)pNew, (const void*)m_pData, (size_t)m_nSize * sizeof(TYPE));
    }
    else
    {
        for (INT_PTR i = 0; i < m_nSize; i++)
        {
            ::new ((void*)(pNew + i)) TYPE(std::move(m_pData[i]));
            m_pData[i].~TYPE();
        }
    }
    ::operator delete(m_pData);
    // The old block was released as raw memory just above; its elements have already been moved
    // out and destroyed, so no destructor may run on them again.
    m_pData = pNew;
    m_nMaxSize = nNewMax;
}

// All changes of size except RemoveAt's go through here. Growing constructs the new elements,
// shrinking destroys the surplus but keeps the block, and size 0 also frees the block. A negative
// nGrowBy keeps the current step.
template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::SetSize(INT_PTR nNewSize, INT_PTR nGrowBy)
{
    if (nNewSize < 0)
        AfxThrowInvalidArgException();
    if (nGrowBy >= 0)
        m_nGrowBy = nGrowBy;

    if (nNewSize == 0)
    {
        DestructElements(m_pData, m_nSize);
        ::operator delete(m_pData);
        m_pData = NULL;
        m_nSize = m_nMaxSize = 0;
        return;
    }
    if (nNewSize > m_nMaxSize)
    {
        INT_PTR nGrow = m_nGrowBy;
        if (nGrow == 0)
        {
            // Grow by an eighth of the size (at least 4), so adding one by
            // one stays cheap for long arrays.
            nGrow = m_nSize / 8;
            nGrow = nGrow < 4 ? 4 : nGrow;
        }
        INT_PTR nNewMax;
        // The first block holds exactly what is asked for, or m_nGrowBy slots if that is more.
        // Later blocks grow by the step or to the new size, whichever is larger. With the default
        // step, adding one by one gives capacities 1, 5, 9, 13; from 40 elements on the step is an
        // eighth, 5 at first.
        if (m_pData == NULL)
            nNewMax = nNewSize > m_nGrowBy ? nNewSize : m_nGrowBy;
        else
            nNewMax = m_nMaxSize + nGrow > nNewSize ? m_nMaxSize + nGrow : nNewSize;
        Reallocate(nNewMax);
    }
    if (nNewSize > m_nSize)
        ConstructElements(m_pData + m_nSize, nNewSize - m_nSize);
    else if (nNewSize < m_nSize)
        DestructElements(m_pData + nNewSize, m_nSize - nNewSize);
    // Set last, because Reallocate moves the old count of elements, and because a constructor that
    // throws then leaves the count covering only the elements that existed before.
    m_nSize = nNewSize;
}

// Shrinks the block to the elements in use; the next growth has to reallocate.
template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::FreeExtra()
{
    if (m_nSize != m_nMaxSize)
        Reallocate(m_nSize);
}

// Writes at any index from 0 up, extending the array when needed. With 3 elements, SetAtGrow(5, x)
// makes the size 6 and leaves elements 3 and 4 freshly constructed.
template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement)
{
    if (nIndex < 0)
        AfxThrowInvalidArgException();
    if (nIndex >= m_nSize)
    {
        TYPE copy(newElement); // the argument may live in this array
        // May free the block newElement refers to, so only the copy is used after this call.
        SetSize(nIndex + 1, -1);
        m_pData[nIndex] = std::move(copy);
        return;
    }
    // Within the current size nothing is reallocated, so the argument can be assigned directly.
    m_pData[nIndex] = newElement;
}

template <class TYPE, class ARG_TYPE> INT_PTR CArray<TYPE, ARG_TYPE>::Add(ARG_TYPE newElement)
{
    // The old size is the index of the new element, and SetAtGrow takes care of an argument that
    // lives in this array.
    INT_PTR nIndex = m_nSize;
    SetAtGrow(nIndex, newElement);
    return nIndex;
}

// Returns the index of the first appended element, which is the old size. Appending an array to
// itself throws, unlike Copy, which ignores it.
template <class TYPE, class ARG_TYPE> INT_PTR CArray<TYPE, ARG_TYPE>::Append(const CArray& src)
{
    if (this == &src)
        AfxThrowInvalidArgException();
    INT_PTR nOldSize = m_nSize;
    SetSize(m_nSize + src.m_nSize);
    CopyElements(m_pData + nOldSize, src.m_pData, src.m_nSize);
    return nOldSize;
}

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::Copy(const CArray& src)
{
    if (this == &src)
        return;
    // Elements that remain are assigned over rather than rebuilt, and the block is reused if it is
    // large enough. An empty source frees the block.
    SetSize(src.m_nSize);
    CopyElements(m_pData, src.m_pData, src.m_nSize);
}

// Inserts nCount copies of one value; a count of 0 throws. Past the end the array is extended
// first: with 2 elements, InsertAt(4, x, 2) makes the size 6, with elements 2 and 3 freshly
// constructed and x in 4 and 5.
template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount)
{
    if (nIndex < 0 || nCount <= 0)
        AfxThrowInvalidArgException();
    TYPE copy(newElement); // the argument may live in this array
    if (nIndex >= m_nSize)
    {
        SetSize(nIndex + nCount, -1);
    }
    else
    {
        INT_PTR nOldSize = m_nSize;
        SetSize(m_nSize + nCount, -1);
        // Works from the back so that no element is overwritten before it has moved. Inserting 2
        // at index 1 of 4 elements moves 3 to 5, 2 to 4 and 1 to 3.
        for (INT_PTR i = nOldSize - 1; i >= nIndex; i--)
            m_pData[i + nCount] = std::move(m_pData[i]);
    }
    for (INT_PTR i = 0; i < nCount; i++)
        m_pData[nIndex + i] = copy;
}

// Closes the gap by moving the tail down, then destroys the slots left at the end. RemoveAt(1, 2)
// on a b c d e moves d and e to 1 and 2, destroys slots 3 and 4 and leaves size 3. The block keeps
// its capacity.
template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::RemoveAt(INT_PTR nIndex, INT_PTR nCount)
{
    if (nIndex < 0 || nCount < 0 || nIndex + nCount > m_nSize)
        AfxThrowInvalidArgException();
    for (INT_PTR i = nIndex + nCount; i < m_nSize; i++)
        m_pData[i - nCount] = std::move(m_pData[i]);
    DestructElements(m_pData + m_nSize - nCount, nCount);
    m_nSize -= nCount;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR nStartIndex, const CArray* pNewArray)
{
    if (pNewArray == NULL || nStartIndex < 0 || pNewArray == this)
        AfxThrowInvalidArgException();
    if (pNewArray->GetSize() > 0)
    {
        // Opens the gap in one step by filling it with the first element, so the tail moves only
        // once; the loop then overwrites each place with its own value. An empty source changes
        // nothing.
        InsertAt(nStartIndex, pNewArray->GetAt(0), pNewArray->GetSize());
        for (INT_PTR i = 0; i < pNewArray->GetSize(); i++)
            SetAt(nStartIndex + i, pNewArray->GetAt(i));
    }
}

// ---------------------------------------------------------------------------
// CList

template <class TYPE, class ARG_TYPE = const TYPE&> class CList : public CObject
{
protected:
    // The member order matters to NewNode, which fills the node with a braced list. A POSITION is
    // the address of such a node, so it stays valid until that very element is removed, whatever
    // happens to the others.
    struct CNode
    {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    // Each node is allocated on its own, so the block size has no effect.
    explicit CList(INT_PTR nBlockSize = 10) : m_pNodeHead(NULL), m_pNodeTail(NULL), m_nCount(0) { (void)nBlockSize; }
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    TYPE& GetHead()
    {
        CheckNode(m_pNodeHead);
        return m_pNodeHead->data;
    }
    const TYPE& GetHead() const
    {
        CheckNode(m_pNodeHead);
        return m_pNodeHead->data;
    }
    TYPE& GetTail()
    {
        CheckNode(m_pNodeTail);
        return m_pNodeTail->data;
    }
    const TYPE& GetTail() const
    {
        CheckNode(m_pNodeTail);
        return m_pNodeTail->data;
    }

    TYPE RemoveHead();
    TYPE RemoveTail();
    POSITION AddHead(ARG_TYPE newElement);
    POSITION AddTail(ARG_TYPE newElement);
    void AddHead(CList* pNewList);
    void AddTail(CList* pNewList);
    void RemoveAll();

    POSITION GetHeadPosition() const { return (POSITION)m_pNodeHead; }
    POSITION GetTailPosition() const { return (POSITION)m_pNodeTail; }
    // Returns the element at the position and steps the position on, to NULL after the last one.
    // As the step is already taken, the caller may remove the returned element through a saved
    // copy of the old position. A NULL position throws.
    TYPE& GetNext(POSITION& rPosition)
    {
        CNode* p = Node(rPosition);
        rPosition = (POSITION)p->pNext;
        return p->data;
    }
    const TYPE& GetNext(POSITION& rPosition) const
    {
        CNode* p = Node(rPosition);
        rPosition = (POSITION)p->pNext;
        return p->data;
    }
    TYPE& GetPrev(POSITION& rPosition)
    {
        CNode* p = Node(rPosition);
        rPosition = (POSITION)p->pPrev;
        return p->data;
    }
    const TYPE& GetPrev(POSITION& rPosition) const
    {
        CNode* p = Node(rPosition);
        rPosition = (POSITION)p->pPrev;
        return p->data;
    }

    TYPE& GetAt(POSITION position) { return Node(position)->data; }
    const TYPE& GetAt(POSITION position) const { return Node(position)->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { Node(pos)->data = newElement; }
    void RemoveAt(POSITION position);

    POSITION InsertBefore(POSITION position, ARG_TYPE newElement);
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement);

    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = NULL) const;
    POSITION FindIndex(INT_PTR nIndex) const;

    void Serialize(CArchive& ar) override;

protected:
    CNode* m_pNodeHead;
    CNode* m_pNodeTail;
    INT_PTR m_nCount;

    static void CheckNode(const CNode* p)
    {
        if (p == NULL)
            AfxThrowInvalidArgException();
    }
    // Turns a position back into its node. Only NULL is detected, so the caller must pass a
    // position of a live element of this list.
    static CNode* Node(POSITION pos)
    {
        CNode* p = (CNode*)pos;
        CheckNode(p);
        return p;
    }
    // Sets the new node's own links and counts it; the caller must still point the neighbours, and
    // the head or tail, at it. The count rises only after the allocation and the copy have
    // succeeded.
    CNode* NewNode(CNode* pPrev, CNode* pNext, ARG_TYPE value)
    {
        CNode* p = new CNode{pNext, pPrev, TYPE(value)};
        m_nCount++;
        return p;
    }
    // Builds the node in raw memory so that ConstructElements can zero the data before
    // constructing it, as it does for new array elements. Linking is left to the caller, as with
    // NewNode.
    CNode* NewNodeDefault(CNode* pPrev, CNode* pNext)
    {
        CNode* p = static_cast<CNode*>(::operator new(sizeof(CNode)));
        p->pNext = pNext;
        p->pPrev = pPrev;
        ConstructElements(&p->data, 1);
        m_nCount++;
        return p;
    }
    // The node must already be unlinked, since neither the neighbours nor the head and tail are
    // touched here.
    void FreeNode(CNode* p)
    {
        delete p;
        m_nCount--;
    }
};

template <class TYPE, class ARG_TYPE> TYPE CList<TYPE, ARG_TYPE>::RemoveHead()
{
    CNode* pOld = m_pNodeHead;
    CheckNode(pOld);
    // The value is moved out before the node is deleted, because the caller gets it by value. An
    // empty list has thrown just above.
    TYPE value(std::move(pOld->data));
    m_pNodeHead = pOld->pNext;
    // When the last element goes, the tail must be cleared too; head and tail are either both NULL
    // or both set.
    if (m_pNodeHead)
        m_pNodeHead->pPrev = NULL;
    else
        m_pNodeTail = NULL;
    FreeNode(pOld);
    return value;
}

template <class TYPE, class ARG_TYPE> TYPE CList<TYPE, ARG_TYPE>::RemoveTail()
{
    CNode* pOld = m_pNodeTail;
    CheckNode(pOld);
    TYPE value(std::move(pOld->data));
    m_pNodeTail = pOld->pPrev;
    if (m_pNodeTail)
        m_pNodeTail->pNext = NULL;
    else
        m_pNodeHead = NULL;
    FreeNode(pOld);
    return value;
}

template <class TYPE, class ARG_TYPE> POSITION CList<TYPE, ARG_TYPE>::AddHead(ARG_TYPE newElement)
{
    CNode* p = NewNode(NULL, m_pNodeHead, newElement);
    // In an empty list the new node becomes the tail as well.
    if (m_pNodeHead)
        m_pNodeHead->pPrev = p;
    else
        m_pNodeTail = p;
    m_pNodeHead = p;
    return (POSITION)p;
}

template <class TYPE, class ARG_TYPE> POSITION CList<TYPE, ARG_TYPE>::AddTail(ARG_TYPE newElement)
{
    CNode* p = NewNode(m_pNodeTail, NULL, newElement);
    if (m_pNodeTail)
        m_pNodeTail->pNext = p;
    else
        m_pNodeHead = p;
    m_pNodeTail = p;
    return (POSITION)p;
}

// Walks the other list from its tail, so its order is kept: adding 1 2 to the front of 3 gives 1 2
// 3. The elements are copied and the other list is left as it is.
template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::AddHead(CList* pNewList)
{
    if (pNewList == NULL)
        AfxThrowInvalidArgException();
    POSITION pos = pNewList->GetTailPosition();
    INT_PTR n = pNewList->GetCount(); // stable if the list is this one
    while (pos != NULL && n-- > 0)
        AddHead(pNewList->GetPrev(pos));
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::AddTail(CList* pNewList)
{
    if (pNewList == NULL)
        AfxThrowInvalidArgException();
    POSITION pos = pNewList->GetHeadPosition();
    INT_PTR n = pNewList->GetCount();
    // When the list is added to itself the walk keeps meeting the new nodes and would never reach
    // NULL; the count taken beforehand ends it after the original elements.
    while (pos != NULL && n-- > 0)
        AddTail(pNewList->GetNext(pos));
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::RemoveAll()
{
    CNode* p = m_pNodeHead;
    while (p)
    {
        // The link must be read before the node holding it is deleted.
        CNode* pNext = p->pNext;
        delete p;
        p = pNext;
    }
    m_pNodeHead = m_pNodeTail = NULL;
    m_nCount = 0;
}

// Unlinks the node on both sides, with head and tail standing in for a missing neighbour. The
// position is invalid afterwards, so step past it with GetNext or GetPrev before the call.
template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::RemoveAt(POSITION position)
{
    CNode* pOld = Node(position);
    if (pOld == m_pNodeHead)
        m_pNodeHead = pOld->pNext;
    else
        pOld->pPrev->pNext = pOld->pNext;
    if (pOld == m_pNodeTail)
        m_pNodeTail = pOld->pPrev;
    else
        pOld->pNext->pPrev = pOld->pPrev;
    FreeNode(pOld);
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertBefore(POSITION position, ARG_TYPE newElement)
{
    // With no position the element goes to the very front; InsertAfter likewise puts it at the
    // very end.
    if (position == NULL)
        return AddHead(newElement);
    CNode* pOld = Node(position);
    // The new node is linked to both neighbours first, while pOld->pPrev still names the old one;
    // that link is changed last.
    CNode* p = NewNode(pOld->pPrev, pOld, newElement);
    if (pOld->pPrev)
        pOld->pPrev->pNext = p;
    else
        m_pNodeHead = p;
    pOld->pPrev = p;
    return (POSITION)p;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertAfter(POSITION position, ARG_TYPE newElement)
{
    if (position == NULL)
        return AddTail(newElement);
    CNode* pOld = Node(position);
    CNode* p = NewNode(pOld, pOld->pNext, newElement);
    if (pOld->pNext)
        pOld->pNext->pPrev = p;
    else
        m_pNodeTail = p;
    pOld->pNext = p;
    return (POSITION)p;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::Find(ARG_TYPE searchValue, POSITION startAfter) const
{
    // The search begins after startAfter, so passing the previous result back in finds the next
    // equal element. NULL starts at the head.
    CNode* p = startAfter ? ((CNode*)startAfter)->pNext : m_pNodeHead;
    for (; p != NULL; p = p->pNext)
        if (CompareElements(&p->data, &searchValue))
            return (POSITION)p;
    return NULL;
}

// Walks from the head, so the cost rises with the index. An index out of range gives NULL instead
// of throwing.
template <class TYPE, class ARG_TYPE> POSITION CList<TYPE, ARG_TYPE>::FindIndex(INT_PTR nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return NULL;
    CNode* p = m_pNodeHead;
    while (nIndex--)
        p = p->pNext;
    return (POSITION)p;
}

// ---------------------------------------------------------------------------
// CMap: a chained hash table. New entries go to the front of their chain;
// iteration runs through the buckets in order.

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE> class CMap : public CObject
{
public:
    typedef KEY BASE_KEY;
    typedef ARG_KEY BASE_ARG_KEY;
    typedef VALUE BASE_VALUE;
    typedef ARG_VALUE BASE_ARG_VALUE;

    // The part of an entry that callers may see. The key is const because changing it would leave
    // the entry in the wrong bucket. The protected constructor means pairs are made only as part
    // of a CAssoc, which PGetNextAssoc relies on for its cast.
    class CPair
    {
    public:
        const KEY key;
        VALUE value;

    protected:
        explicit CPair(ARG_KEY keyval) : key(keyval), value() {}
    };

protected:
    class CAssoc : public CPair
    {
        friend class CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>;
        CAssoc* pNext;
        // The full hash, not the bucket number. It lets Rehash and NextAssoc work out the bucket
        // without hashing again, and lets a search skip most unequal keys cheaply.
        UINT nHashValue;

    public:
        CAssoc(ARG_KEY keyval) : CPair(keyval), pNext(NULL), nHashValue(0) {}
    };

public:
    explicit CMap(INT_PTR nBlockSize = 10) : m_pHashTable(NULL), m_nHashTableSize(17), m_nCount(0), m_bAutoSize(true)
    {
        (void)nBlockSize;
    }
    ~CMap() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const;
    const CPair* PLookup(ARG_KEY key) const;
    CPair* PLookup(ARG_KEY key);

    VALUE& operator[](ARG_KEY key);
    // Adds the entry if the key is new, otherwise replaces only its value.
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key);
    void RemoveAll();

    // A marker rather than an entry; GetNextAssoc looks up the first entry when it sees it. NULL
    // means there is nothing to iterate.
    POSITION GetStartPosition() const { return m_nCount == 0 ? NULL : BEFORE_START_POSITION; }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const;
    const CPair* PGetFirstAssoc() const;
    CPair* PGetFirstAssoc();
    const CPair* PGetNextAssoc(const CPair* pAssocRet) const;
    CPair* PGetNextAssoc(const CPair* pAssocRet);

    UINT GetHashTableSize() const { return m_nHashTableSize; }
    // Sets the number of buckets; entries already present are kept.
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE);

    void Serialize(CArchive& ar) override;

protected:
    // Allocated on the first insertion or by InitHashTable, and NULL until then. m_nHashTableSize
    // is meaningful even without a table, as it gives the size to allocate.
    CAssoc** m_pHashTable;
    UINT m_nHashTableSize;
    INT_PTR m_nCount;
    bool m_bAutoSize;

    CAssoc* GetAssocAt(ARG_KEY key, UINT& nHashBucket, UINT& nHashValue) const;
    CAssoc* NextAssoc(const CAssoc* p) const;
    void Rehash(UINT nNewSize);
};

// Relinks the existing entries into a new table, so pointers and references to them stay valid.
// The order of buckets changes, though, so an iteration under way may skip or repeat entries.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Rehash(UINT nNewSize)
{
    if (nNewSize == 0)
        nNewSize = 1;
    // Allocated before anything is changed, so the map is intact if this throws. The parentheses
    // set every bucket to NULL.
    CAssoc** pNew = new CAssoc*[nNewSize]();
    if (m_pHashTable)
    {
        // Keep each chain's order so iteration stays stable per bucket.
        for (UINT b = 0; b < m_nHashTableSize; b++)
        {
            CAssoc* p = m_pHashTable[b];
            CAssoc* pRev = NULL;
            // The chain is reversed first because the second loop pushes entries to the front,
            // which reverses again: A B C becomes C B A and ends as A B C.
            while (p)
            {
                CAssoc* n = p->pNext;
                p->pNext = pRev;
                pRev = p;
                p = n;
            }
            for (p = pRev; p;)
            {
                CAssoc* n = p->pNext;
                UINT nb = p->nHashValue % nNewSize;
                p->pNext = pNew[nb];
                pNew[nb] = p;
                p = n;
            }
        }
        delete[] m_pHashTable;
    }
    m_pHashTable = pNew;
    m_nHashTableSize = nNewSize;
}

// A size of 0 falls back to 17. Without a table and with bAllocNow false only the size is noted,
// and the first insertion allocates.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::InitHashTable(UINT hashSize, BOOL bAllocNow)
{
    if (hashSize == 0)
        hashSize = 17;
    m_bAutoSize = m_nCount == 0 ? true : m_bAutoSize;
    if (m_pHashTable || bAllocNow)
        Rehash(hashSize);
    else
        m_nHashTableSize = hashSize;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc* CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetAssocAt(
    ARG_KEY key, UINT& nHashBucket, UINT& nHashValue) const
{
    // Both outputs are set even when nothing is found, so operator[] can reuse the hash for the
    // new entry.
    nHashValue = HashKey<ARG_KEY>(key);
    nHashBucket = nHashValue % m_nHashTableSize;
    if (m_pHashTable == NULL)
        return NULL;
    for (CAssoc* p = m_pHashTable[nHashBucket]; p != NULL; p = p->pNext)
        if (p->nHashValue == nHashValue && CompareElements(&p->key, &key))
            return p;
    return NULL;
}

// rValue is left untouched when the key is missing.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Lookup(ARG_KEY key, VALUE& rValue) const
{
    UINT b, h;
    CAssoc* p = GetAssocAt(key, b, h);
    if (p == NULL)
        return FALSE;
    rValue = p->value;
    return TRUE;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
const typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CPair* CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::PLookup(
    ARG_KEY key) const
{
    UINT b, h;
    return GetAssocAt(key, b, h);
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CPair* CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::PLookup(ARG_KEY key)
{
    UINT b, h;
    return GetAssocAt(key, b, h);
}

// Adds an entry with a value-initialised value when the key is missing, so reading through it can
// grow the map; use Lookup or PLookup to test for a key. The reference stays valid until the entry
// is removed.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
VALUE& CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::operator[](ARG_KEY key)
{
    UINT nBucket, nHash;
    CAssoc* p = GetAssocAt(key, nBucket, nHash);
    if (p != NULL)
        return p->value;
    // The table grows at an average of two entries per bucket: with 17 buckets, the 35th insertion
    // moves to 35. The upper limit keeps twice the size plus one within a UINT.
    if (m_pHashTable == NULL)
        Rehash(m_nHashTableSize);
    else if (m_bAutoSize && (UINT_PTR)m_nCount >= (UINT_PTR)m_nHashTableSize * 2 && m_nHashTableSize < 0x40000000u)
    {
        // Long chains make every lookup slow: double the buckets (odd count).
        Rehash(m_nHashTableSize * 2 + 1);
    }
    // Worked out again because Rehash may have changed the number of buckets since the search.
    nBucket = nHash % m_nHashTableSize;
    p = new CAssoc(key);
    p->nHashValue = nHash;
    p->pNext = m_pHashTable[nBucket];
    m_pHashTable[nBucket] = p;
    m_nCount++;
    return p->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveKey(ARG_KEY key)
{
    if (m_pHashTable == NULL)
        return FALSE;
    UINT nHash = HashKey<ARG_KEY>(key);
    // Points at the link that leads to the current entry, be it the bucket itself or the previous
    // entry's pNext, so removing the first entry needs no special case.
    CAssoc** ppPrev = &m_pHashTable[nHash % m_nHashTableSize];
    for (CAssoc* p = *ppPrev; p != NULL; p = p->pNext)
    {
        if (p->nHashValue == nHash && CompareElements(&p->key, &key))
        {
            *ppPrev = p->pNext;
            delete p;
            m_nCount--;
            return TRUE;
        }
        ppPrev = &p->pNext;
    }
    return FALSE;
}

// Frees the entries and the table but keeps the number of buckets, so the next insertion allocates
// a table of the same size.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE> void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveAll()
{
    if (m_pHashTable)
    {
        for (UINT b = 0; b < m_nHashTableSize; b++)
        {
            CAssoc* p = m_pHashTable[b];
            while (p)
            {
                CAssoc* n = p->pNext;
                delete p;
                p = n;
            }
        }
        delete[] m_pHashTable;
        m_pHashTable = NULL;
    }
    m_nCount = 0;
}

// The step behind all iteration: NULL gives the first entry, otherwise the next in the chain or
// the head of the next bucket in use. NULL comes back at the end.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc* CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::NextAssoc(
    const CAssoc* p) const
{
    if (m_pHashTable == NULL)
        return NULL;
    UINT b = 0;
    if (p != NULL)
    {
        if (p->pNext)
            return p->pNext;
        // The chain is finished, so the search goes on one bucket further: with 17 buckets, hash
        // 20 lies in bucket 3 and the scan resumes at 4.
        b = p->nHashValue % m_nHashTableSize + 1;
    }
    for (; b < m_nHashTableSize; b++)
        if (m_pHashTable[b])
            return m_pHashTable[b];
    return NULL;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
{
    if (rNextPosition == NULL)
        AfxThrowInvalidArgException();
    // The start marker is resolved only here. The result can still be NULL if the map was emptied
    // after GetStartPosition, and that throws.
    CAssoc* p = rNextPosition == BEFORE_START_POSITION ? NextAssoc(NULL) : (CAssoc*)rNextPosition;
    if (p == NULL)
        AfxThrowInvalidArgException();
    // The position moves on before the caller gets the entry, so the caller may remove the key
    // just returned. Removing the entry that comes next would leave the position dangling.
    rNextPosition = (POSITION)NextAssoc(p);
    rKey = p->key;
    rValue = p->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
const typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CPair* CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::PGetFirstAssoc() const
{
    return NextAssoc(NULL);
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CPair* CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::PGetFirstAssoc()
{
    return NextAssoc(NULL);
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
const typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CPair* CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::PGetNextAssoc(
    const CPair* pAssocRet) const
{
    // NULL ends the walk here instead of restarting it, although NextAssoc itself would take NULL
    // as a request for the first entry.
    return pAssocRet ? NextAssoc(static_cast<const CAssoc*>(pAssocRet)) : NULL;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CPair* CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::PGetNextAssoc(
    const CPair* pAssocRet)
{
    return pAssocRet ? NextAssoc(static_cast<const CAssoc*>(pAssocRet)) : NULL;
}

// ---------------------------------------------------------------------------
// Typed wrappers over the pointer collections

template <class BASE_CLASS, class TYPE> class CTypedPtrArray : public BASE_CLASS
{
public:
    TYPE GetAt(INT_PTR nIndex) const { return (TYPE)BASE_CLASS::GetAt(nIndex); }
    // The base's slot is reinterpreted as a TYPE, not converted, so TYPE must be a pointer type
    // with the same representation as the base's element. The reference versions in the list and
    // map wrappers depend on the same rule.
    TYPE& ElementAt(INT_PTR nIndex) { return (TYPE&)BASE_CLASS::ElementAt(nIndex); }
    void SetAt(INT_PTR nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
    void SetAtGrow(INT_PTR nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
    INT_PTR Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
    INT_PTR Append(const CTypedPtrArray& src) { return BASE_CLASS::Append(src); }
    void Copy(const CTypedPtrArray& src) { BASE_CLASS::Copy(src); }
    void InsertAt(INT_PTR nIndex, TYPE newElement, INT_PTR nCount = 1)
    {
        BASE_CLASS::InsertAt(nIndex, newElement, nCount);
    }
    // Accepting only an array of the same wrapper type keeps pointers of another type from being
    // mixed in.
    void InsertAt(INT_PTR nStartIndex, CTypedPtrArray* pNewArray) { BASE_CLASS::InsertAt(nStartIndex, pNewArray); }
    TYPE* GetData() { return (TYPE*)BASE_CLASS::GetData(); }
    const TYPE* GetData() const { return (const TYPE*)BASE_CLASS::GetData(); }
    TYPE operator[](INT_PTR nIndex) const { return (TYPE)BASE_CLASS::operator[](nIndex); }
    TYPE& operator[](INT_PTR nIndex) { return (TYPE&)BASE_CLASS::operator[](nIndex); }
};

template <class BASE_CLASS, class TYPE> class CTypedPtrList : public BASE_CLASS
{
public:
    explicit CTypedPtrList(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

    // The non-const version gives access to the slot itself, so the pointer in the list can be
    // replaced; the const one returns a copy of the pointer.
    TYPE& GetHead() { return (TYPE&)BASE_CLASS::GetHead(); }
    TYPE GetHead() const { return (TYPE)BASE_CLASS::GetHead(); }
    TYPE& GetTail() { return (TYPE&)BASE_CLASS::GetTail(); }
    TYPE GetTail() const { return (TYPE)BASE_CLASS::GetTail(); }
    TYPE RemoveHead() { return (TYPE)BASE_CLASS::RemoveHead(); }
    TYPE RemoveTail() { return (TYPE)BASE_CLASS::RemoveTail(); }
    POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(newElement); }
    POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(newElement); }
    void AddHead(CTypedPtrList* pNewList) { BASE_CLASS::AddHead(pNewList); }
    void AddTail(CTypedPtrList* pNewList) { BASE_CLASS::AddTail(pNewList); }
    TYPE& GetNext(POSITION& rPosition) { return (TYPE&)BASE_CLASS::GetNext(rPosition); }
    TYPE GetNext(POSITION& rPosition) const { return (TYPE)BASE_CLASS::GetNext(rPosition); }
    TYPE& GetPrev(POSITION& rPosition) { return (TYPE&)BASE_CLASS::GetPrev(rPosition); }
    TYPE GetPrev(POSITION& rPosition) const { return (TYPE)BASE_CLASS::GetPrev(rPosition); }
    TYPE& GetAt(POSITION position) { return (TYPE&)BASE_CLASS::GetAt(position); }
    TYPE GetAt(POSITION position) const { return (TYPE)BASE_CLASS::GetAt(position); }
    void SetAt(POSITION pos, TYPE newElement) { BASE_CLASS::SetAt(pos, newElement); }
    POSITION InsertBefore(POSITION position, TYPE newElement) { return BASE_CLASS::InsertBefore(position, newElement); }
    POSITION InsertAfter(POSITION position, TYPE newElement) { return BASE_CLASS::InsertAfter(position, newElement); }
};

template <class BASE_CLASS, class KEY, class VALUE> class CTypedPtrMap : public BASE_CLASS
{
public:
    explicit CTypedPtrMap(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

    // Looks up into a variable of the base's value type and casts only on success, so rValue keeps
    // its old content when the key is missing.
    BOOL Lookup(typename BASE_CLASS::BASE_ARG_KEY key, VALUE& rValue) const
    {
        typename BASE_CLASS::BASE_VALUE v;
        BOOL bFound = BASE_CLASS::Lookup(key, v);
        if (bFound)
            rValue = (VALUE)v;
        return bFound;
    }
    // Like the base operator, adds an entry when the key is missing.
    VALUE& operator[](typename BASE_CLASS::BASE_ARG_KEY key) { return (VALUE&)BASE_CLASS::operator[](key); }
    void SetAt(KEY key, VALUE newValue) { BASE_CLASS::SetAt(key, newValue); }
    BOOL RemoveKey(KEY key) { return BASE_CLASS::RemoveKey(key); }
    void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const
    {
        // The base fills variables of its own types, which are then cast to the typed ones;
        // rPosition is stepped on by the base.
        typename BASE_CLASS::BASE_KEY k;
        typename BASE_CLASS::BASE_VALUE v;
        BASE_CLASS::GetNextAssoc(rPosition, k, v);
        rKey = (KEY)k;
        rValue = (VALUE)v;
    }
};
