// Serialisation of the collection templates and the ready-made collections
// (CStringArray, CPtrList, CMapStringToPtr ...). Included by afx.h.
#pragma once

// Moves collections to and from a CArchive as a count followed by the elements, and declares the
// ready-made collection classes. The container Serialize methods handle the count and their own
// structure, then pass elements to SerializeElements. That function does nothing for a count of
// zero or less, copies trivially copyable types as raw bytes, and uses the archive operators <<
// and >> for other types. Both directions must keep the same order, since nothing but the leading
// count describes the data.
template <class TYPE> void AFXAPI SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount)
{
    if (nCount <= 0)
        return;
    if constexpr (std::is_trivially_copyable<TYPE>::value)
    {
        // Plain values travel as their bytes, in pieces that fit a UINT.
        BYTE* p = reinterpret_cast<BYTE*>(pElements);
        // Widened before multiplying: 0x40000000 elements of 4 bytes make 0x100000000 bytes, which
        // would wrap to 0 in 32 bits.
        ULONGLONG nBytes = (ULONGLONG)nCount * sizeof(TYPE);
        while (nBytes > 0)
        {
            // Caps a piece at 0x40000000 bytes. A block of 0xA0000000 bytes goes out as two full
            // pieces and a last one of 0x20000000.
            UINT n = (UINT)(nBytes > 0x40000000u ? 0x40000000u : nBytes);
            // A short read throws, and the elements filled before that point keep their new bytes.
            if (ar.IsStoring())
                ar.Write(p, n);
            else if (ar.Read(p, n) != n)
                AfxThrowArchiveException(CArchiveException::endOfFile);
            p += n;
            nBytes -= n;
        }
    }
    else
    {
        for (; nCount-- > 0; pElements++)
        {
            // Both branches are compiled whatever the direction, so an element type that is not
            // trivially copyable needs both operators.
            if (ar.IsStoring())
                ar << *pElements;
            else
                ar >> *pElements;
        }
    }
}

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::Serialize(CArchive& ar)
{
    // The count goes first because loading must size the array before there is storage to read the
    // elements into. After SetSize, m_nSize holds the loaded count, so the call below serves both
    // directions.
    if (ar.IsStoring())
        ar.WriteCount((DWORD_PTR)m_nSize);
    else
        SetSize((INT_PTR)ar.ReadCount(), -1);
    SerializeElements<TYPE>(ar, m_pData, m_nSize);
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar.WriteCount((DWORD_PTR)m_nCount);
        // Nodes are not contiguous in memory, so elements are passed on one at a time.
        for (CNode* p = m_pNodeHead; p != NULL; p = p->pNext)
            SerializeElements<TYPE>(ar, &p->data, 1);
    }
    else
    {
        // Loading appends behind the current tail and does not clear the list, so nodes already
        // present stay in front of the loaded ones.
        DWORD_PTR n = ar.ReadCount();
        while (n-- > 0)
        {
            // The node is linked in before its data is read. If the read throws, the node is
            // already reachable from the list and is not lost.
            CNode* p = NewNodeDefault(m_pNodeTail, NULL);
            if (m_pNodeTail)
                m_pNodeTail->pNext = p;
            else
                m_pNodeHead = p;
            m_pNodeTail = p;
            SerializeElements<TYPE>(ar, &p->data, 1);
        }
    }
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar.WriteCount((DWORD_PTR)m_nCount);
        for (CAssoc* p = NextAssoc(NULL); p != NULL; p = NextAssoc(p))
        {
            // The cast is needed because SerializeElements takes a non-const pointer for both
            // directions; when storing it only reads the key.
            SerializeElements<KEY>(ar, const_cast<KEY*>(&p->key), 1);
            SerializeElements<VALUE>(ar, &p->value, 1);
        }
    }
    else
    {
        DWORD_PTR n = ar.ReadCount();
        while (n-- > 0)
        {
            // Key and value are read completely into locals first, since the entry's place in the
            // map depends on the finished key. SetAt replaces the value of a key that already
            // exists, while entries under other keys remain.
            KEY key{};
            VALUE value{};
            SerializeElements<KEY>(ar, &key, 1);
            SerializeElements<VALUE>(ar, &value, 1);
            SetAt(key, value);
        }
    }
}

// ---------------------------------------------------------------------------
// Ready-made collections

#define ZVMFC_ARRAY(name, type, argtype)                                                                               \
    class name : public CArray<type, argtype>                                                                          \
    {                                                                                                                  \
        DECLARE_SERIAL(name)                                                                                           \
    public:                                                                                                            \
        name() {}                                                                                                      \
    };

// The numeric arrays take the raw byte path. CStringArray holds CString, which is not trivially
// copyable, so its elements go through the archive operators.
ZVMFC_ARRAY(CByteArray, BYTE, BYTE)
ZVMFC_ARRAY(CWordArray, WORD, WORD)
ZVMFC_ARRAY(CDWordArray, DWORD, DWORD)
ZVMFC_ARRAY(CUIntArray, UINT, UINT)
ZVMFC_ARRAY(CStringArray, CString, LPCTSTR)
#undef ZVMFC_ARRAY

class CPtrArray : public CArray<void*, void*>
{
    // DECLARE_DYNAMIC supplies runtime type information only, without the archive object support
    // that DECLARE_SERIAL adds.
    DECLARE_DYNAMIC(CPtrArray)
public:
    CPtrArray() {}
};

class CObArray : public CArray<CObject*, CObject*>
{
    DECLARE_SERIAL(CObArray)
public:
    CObArray() {}
    // Overridden because CObject* is itself trivially copyable: the inherited version would store
    // the pointer bytes, which have no meaning when loaded again. CObList and CMapStringToOb
    // override it for the same reason.
    void Serialize(CArchive& ar) override;
};

class CPtrList : public CList<void*, void*>
{
    DECLARE_DYNAMIC(CPtrList)
public:
    // Explicit, so an integer does not silently convert to a list; the block size is simply passed
    // to the base class.
    explicit CPtrList(INT_PTR nBlockSize = 10) : CList<void*, void*>(nBlockSize) {}
};

class CObList : public CList<CObject*, CObject*>
{
    DECLARE_SERIAL(CObList)
public:
    explicit CObList(INT_PTR nBlockSize = 10) : CList<CObject*, CObject*>(nBlockSize) {}
    void Serialize(CArchive& ar) override;
};

class CStringList : public CList<CString, LPCTSTR>
{
    DECLARE_SERIAL(CStringList)
public:
    explicit CStringList(INT_PTR nBlockSize = 10) : CList<CString, LPCTSTR>(nBlockSize) {}
};

#define ZVMFC_MAP(name, key, argkey, value, argvalue, decl)                                                            \
    class name : public CMap<key, argkey, value, argvalue>                                                             \
    {                                                                                                                  \
        decl(name) public : explicit name(INT_PTR nBlockSize = 10) : CMap<key, argkey, value, argvalue>(nBlockSize) {} \
    };

// The last argument names the declaration macro to expand, so string-to-string maps get
// DECLARE_SERIAL and the others here get DECLARE_DYNAMIC.
ZVMFC_MAP(CMapStringToPtr, CString, LPCTSTR, void*, void*, DECLARE_DYNAMIC)
ZVMFC_MAP(CMapStringToString, CString, LPCTSTR, CString, LPCTSTR, DECLARE_SERIAL)
ZVMFC_MAP(CMapPtrToPtr, void*, void*, void*, void*, DECLARE_DYNAMIC)
ZVMFC_MAP(CMapPtrToWord, void*, void*, WORD, WORD, DECLARE_DYNAMIC)
ZVMFC_MAP(CMapWordToPtr, WORD, WORD, void*, void*, DECLARE_DYNAMIC)
ZVMFC_MAP(CMapWordToOb, WORD, WORD, CObject*, CObject*, DECLARE_DYNAMIC)
#undef ZVMFC_MAP

class CMapStringToOb : public CMap<CString, LPCTSTR, CObject*, CObject*>
{
    DECLARE_SERIAL(CMapStringToOb)
public:
    explicit CMapStringToOb(INT_PTR nBlockSize = 10) : CMap<CString, LPCTSTR, CObject*, CObject*>(nBlockSize) {}
    void Serialize(CArchive& ar) override;
};
