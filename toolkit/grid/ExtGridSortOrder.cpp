/*
 * Holds the key list of a sort and keeps its indexes on the same series while rows or columns are
 * inserted, removed, moved or swapped. The whole state is one array in which position matters:
 * copying, merging and loading rebuild or extend it, and the adjusting methods rewrite its indexes
 * in place. Those methods compare indexes and positions directly, so a caller must bring both to
 * the same origin first. Loading checks the stored key count against the bytes available before it
 * adds a key.
 */
#include "ExtGridSortOrder.h"

// VERSIONABLE_SCHEMA makes MFC pass an object stored under another schema to Serialize instead of
// throwing by itself, so Serialize has to check the number.
IMPLEMENT_SERIAL(CExtGridDataSortOrder, CObject, VERSIONABLE_SCHEMA | 1)

CExtGridDataSortOrder::CExtGridDataSortOrder() {}

CExtGridDataSortOrder::CExtGridDataSortOrder(const CExtGridDataSortOrder& other)
{
    Assign(other);
}

CExtGridDataSortOrder::~CExtGridDataSortOrder() {}

CExtGridDataSortOrder& CExtGridDataSortOrder::operator=(const CExtGridDataSortOrder& other)
{
    Assign(other);
    return *this;
}

bool CExtGridDataSortOrder::operator==(const CExtGridDataSortOrder& other) const
{
    if (GetCount() != other.GetCount())
        return false;
    for (INT_PTR i = 0; i < GetCount(); i++)
        if (GetAt(i) != other.GetAt(i))
            return false;
    return true;
}

bool CExtGridDataSortOrder::IsValid() const
{
    for (INT_PTR i = 0; i < GetCount(); i++)
        for (INT_PTR j = i + 1; j < GetCount(); j++)
            if (GetAt(i) == GetAt(j))
                return false;
    return true;
}

INT_PTR CExtGridDataSortOrder::FindKey(LONG nRowColNo) const
{
    for (INT_PTR i = 0; i < GetCount(); i++)
        if (GetAt(i).m_nRowColNo == nRowColNo)
            return i;
    return -1;
}

void CExtGridDataSortOrder::Assign(const CExtGridDataSortOrder& other)
{
    // Without this test, assigning an order to itself would empty the source before the copy.
    if (&other == this)
        return;
    m_arrItems.RemoveAll();
    for (INT_PTR i = 0; i < other.GetCount(); i++)
        m_arrItems.Add(other.GetAt(i));
}

void CExtGridDataSortOrder::Merge(const CExtGridDataSortOrder& other, bool bInvert)
{
    // An empty order takes the other's directions as they are, even with bInvert, as it holds
    // nothing to toggle.
    if (IsEmpty())
    {
        Assign(other);
        return;
    }
    CExtGridDataSortOrder copy(other); // other may be this
    for (INT_PTR i = 0; i < copy.GetCount(); i++)
    {
        const ITEM_INFO& key = copy.GetAt(i);
        INT_PTR nHeld = FindKey(key.m_nRowColNo);
        if (nHeld < 0)
            m_arrItems.Add(key);
        else if (bInvert)
            ElementAt(nHeld).m_bAscending = !ElementAt(nHeld).m_bAscending;
        else
            ElementAt(nHeld).m_bAscending = key.m_bAscending;
    }
}

void CExtGridDataSortOrder::AdjustForInsertRemove(LONG nPos, LONG nCount, bool bInsert)
{
    if (nCount == 0)
        return;
    // Runs backwards because RemoveAt shifts the later keys down. Removing 2 series at 3 drops the
    // keys on 3 and 4 and turns 6 into 4.
    for (INT_PTR i = GetCount() - 1; i >= 0; i--)
    {
        LONG& n = ElementAt(i).m_nRowColNo;
        if (bInsert)
        {
            if (n >= nPos)
                n += nCount;
        }
        else if (n >= nPos && n < nPos + nCount)
            m_arrItems.RemoveAt(i);
        else if (n >= nPos + nCount)
            n -= nCount;
    }
}

// nTo counts positions before the move, so a series going up lands at nTo - 1: a move from 2 to 5
// turns 2 into 4, 3 into 2 and 4 into 3, while 5 stays.
void CExtGridDataSortOrder::AdjustForMove(LONG nFrom, LONG nTo)
{
    for (INT_PTR i = 0; i < GetCount(); i++)
    {
        LONG& n = ElementAt(i).m_nRowColNo;
        if (nFrom < nTo)
        {
            if (n == nFrom)
                n = nTo - 1;
            else if (n > nFrom && n < nTo)
                n--;
        }
        else if (nTo < nFrom)
        {
            if (n == nFrom)
                n = nTo;
            else if (n >= nTo && n < nFrom)
                n++;
        }
    }
}

void CExtGridDataSortOrder::AdjustForSwap(LONG nIndex1, LONG nIndex2)
{
    for (INT_PTR i = 0; i < GetCount(); i++)
    {
        LONG& n = ElementAt(i).m_nRowColNo;
        if (n == nIndex1)
            n = nIndex2;
        else if (n == nIndex2)
            n = nIndex1;
    }
}

void CExtGridDataSortOrder::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring())
    {
        ar << (DWORD)GetCount();
        for (INT_PTR i = 0; i < GetCount(); i++)
        {
            ar << (LONG)GetAt(i).m_nRowColNo;
            ar << (BYTE)(GetAt(i).m_bAscending ? 1 : 0);
        }
        return;
    }
    // Read as an object the schema is known (1 so far); read directly it is not.
    UINT nSchema = ar.GetObjectSchema();
    if (nSchema != (UINT)-1 && nSchema > 1)
        AfxThrowArchiveException(CArchiveException::badSchema);
    Empty();
    DWORD nCount = 0;
    ar >> nCount;
    // A key takes 5 bytes: refuse a count the rest of the file cannot hold
    // before allocating anything for it.
    CFile* pFile = ar.GetFile();
    // Stays at the maximum when there is no file or its length cannot be read;
    // MaxKeysUnknownLength is the limit then.
    ULONGLONG nLeft = (ULONGLONG)-1;
    TRY
    {
        if (pFile)
            nLeft = pFile->GetLength() - pFile->GetPosition();
    }
    CATCH_ALL(e)
    {
        e->Delete();
        nLeft = (ULONGLONG)-1;
    }
    END_CATCH_ALL
    bool bTooMany =
        nLeft != (ULONGLONG)-1 ? (ULONGLONG)nCount * 5 > nLeft + ar.GetBufferedBytes() : nCount > MaxKeysUnknownLength;
    if (bTooMany)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    for (DWORD i = 0; i < nCount; i++)
    {
        ITEM_INFO key;
        BYTE nDir = 0;
        ar >> key.m_nRowColNo;
        ar >> nDir;
        key.m_bAscending = (nDir & 1) != 0;
        m_arrItems.Add(key);
    }
}
