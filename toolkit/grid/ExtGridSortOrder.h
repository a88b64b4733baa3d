// CExtGridDataSortOrder: the ordered keys {index, ascending} by which a
// provider sorts rows (keys are columns) or columns (keys are rows). Kept
// by value in providers and grids; serialisable, schema 1 versionable.
#pragma once

#include <afxwin.h>
#include <afxtempl.h>

class CExtGridDataSortOrder : public CObject
{
    DECLARE_SERIAL(CExtGridDataSortOrder)
public:
    struct ITEM_INFO
    {
        LONG m_nRowColNo;
        bool m_bAscending;

        ITEM_INFO(LONG nRowColNo = -1, bool bAscending = true) : m_nRowColNo(nRowColNo), m_bAscending(bAscending) {}
        bool operator==(const ITEM_INFO& other) const
        {
            return m_nRowColNo == other.m_nRowColNo && m_bAscending == other.m_bAscending;
        }
        bool operator!=(const ITEM_INFO& other) const { return !(*this == other); }
    };

    CExtGridDataSortOrder();
    CExtGridDataSortOrder(const CExtGridDataSortOrder& other);
    ~CExtGridDataSortOrder() override;
    CExtGridDataSortOrder& operator=(const CExtGridDataSortOrder& other);

    bool operator==(const CExtGridDataSortOrder& other) const;
    bool operator!=(const CExtGridDataSortOrder& other) const { return !(*this == other); }

    void Serialize(CArchive& ar) override;

    INT_PTR GetCount() const { return m_arrItems.GetSize(); }
    const ITEM_INFO& GetAt(INT_PTR nPos) const { return m_arrItems.ElementAt(nPos); }
    ITEM_INFO& ElementAt(INT_PTR nPos) { return m_arrItems.ElementAt(nPos); }
    void Add(const ITEM_INFO& item) { m_arrItems.Add(item); }
    void Add(LONG nRowColNo, bool bAscending) { m_arrItems.Add(ITEM_INFO(nRowColNo, bAscending)); }
    void RemoveAt(INT_PTR nPos) { m_arrItems.RemoveAt(nPos); }

    bool IsEmpty() const { return m_arrItems.GetSize() == 0; }
    void Empty() { m_arrItems.RemoveAll(); }
    // No two keys with the same index and the same direction.
    bool IsValid() const;
    // Position of the first key on that index, or -1.
    INT_PTR FindKey(LONG nRowColNo) const;
    void Assign(const CExtGridDataSortOrder& other);
    // Appends keys on new indexes; keys on held indexes keep their place and
    // take the other's direction, or toggle theirs with bInvert.
    void Merge(const CExtGridDataSortOrder& other, bool bInvert);
    // Keys follow an insertion or removal of nCount series at nPos.
    void AdjustForInsertRemove(LONG nPos, LONG nCount, bool bInsert);
    // Keys follow a move of series nFrom before the series at nTo.
    void AdjustForMove(LONG nFrom, LONG nTo);
    // Keys follow an exchange of two series.
    void AdjustForSwap(LONG nIndex1, LONG nIndex2);

    // Loading refuses key counts above this when the archive's length is unknown.
    enum
    {
        MaxKeysUnknownLength = 0x100000
    };

protected:
    CArray<ITEM_INFO, const ITEM_INFO&> m_arrItems;
};
