// Run-time classes and object serialisation of the ready-made collections.
#include <afx.h>

// IMPLEMENT_SERIAL lets ReadObject create the class by name, with 0 as the schema number in the
// archive. The IMPLEMENT_DYNAMIC classes only carry run-time type information, and WriteClass
// refuses them.
IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_SERIAL(CUIntArray, CObject, 0)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_SERIAL(CStringList, CObject, 0)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)
IMPLEMENT_SERIAL(CMapStringToOb, CObject, 0)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToWord, CObject)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapWordToOb, CObject)

void CObArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        // The elements go through the archive's object map, so one object held in two slots comes
        // back as one object.
        ar.WriteCount((DWORD_PTR)m_nSize);
        for (INT_PTR i = 0; i < m_nSize; i++)
            ar << m_pData[i];
    }
    else
    {
        DWORD_PTR n = ar.ReadCount();
        // Sizes the array first, replacing its old length; the loop then fills the slots in place.
        SetSize((INT_PTR)n);
        for (INT_PTR i = 0; i < m_nSize; i++)
            ar >> m_pData[i];
    }
}

void CObList::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar.WriteCount((DWORD_PTR)m_nCount);
        for (CNode* p = m_pNodeHead; p != NULL; p = p->pNext)
            ar << p->data;
    }
    else
    {
        DWORD_PTR n = ar.ReadCount();
        while (n-- > 0)
        {
            CObject* pOb;
            ar >> pOb;
            // Appends in stored order; nodes already in the list stay in front.
            AddTail(pOb);
        }
    }
}

void CMapStringToOb::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar.WriteCount((DWORD_PTR)m_nCount);
        for (CAssoc* p = NextAssoc(NULL); p != NULL; p = NextAssoc(p))
            ar << p->key << p->value;
    }
    else
    {
        DWORD_PTR n = ar.ReadCount();
        while (n-- > 0)
        {
            CString key;
            CObject* pOb;
            ar >> key >> pOb;
            // Entries already in the map stay unless a loaded key replaces them, so the order of
            // storing does not matter.
            SetAt(key, pOb);
        }
    }
}
