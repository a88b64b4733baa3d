// The grid data provider interface and its base-logic layers: the icon table
// (CExtGDPI), the font table (CExtGDPF) and outer totals with default-value
// cells (CExtGridDataProviderBL). Indexes are stored indexes: outer columns
// [left][right] and rows [top][bottom] come before the data.
//
// Index and count errors are answered by boolean or null results, never by
// exceptions. Single-threaded (the UI thread).
#pragma once

#include <afxwin.h>
#include <afxtempl.h>
#include <objidl.h>

#include "ExtGridCell.h"
#include "paint/ExtCmdIcon.h"
#include "ExtGridSortOrder.h"

// Index mapping between the indexes a grid sees and the stored ones. Every
// provider but the mapped one keeps these trivial answers.
class CExtMDP_MappingAPI
{
public:
    virtual ~CExtMDP_MappingAPI() {}
    virtual bool IsColumnMappingEnabled() const { return false; }
    virtual bool IsRowMappingEnabled() const { return false; }
    virtual bool EnableColumnMapping(bool bEnable = true)
    {
        (void)bEnable;
        return false;
    }
    virtual bool EnableRowMapping(bool bEnable = true)
    {
        (void)bEnable;
        return false;
    }
    virtual LONG ColumnVisibleToStored(LONG nVisibleColNo) const
    {
        (void)nVisibleColNo;
        return 0;
    }
    virtual LONG RowVisibleToStored(LONG nVisibleRowNo) const
    {
        (void)nVisibleRowNo;
        return 0;
    }
    virtual LONG ColumnStoredToVisible(LONG nStoredColNo) const
    {
        (void)nStoredColNo;
        return 0;
    }
    virtual LONG RowStoredToVisible(LONG nStoredRowNo) const
    {
        (void)nStoredRowNo;
        return 0;
    }
    virtual bool HideMappedColumns(ULONG nFirstVisibleColNo, ULONG nCount)
    {
        (void)nFirstVisibleColNo;
        (void)nCount;
        return false;
    }
    virtual bool HideMappedRows(ULONG nFirstVisibleRowNo, ULONG nCount)
    {
        (void)nFirstVisibleRowNo;
        (void)nCount;
        return false;
    }
    // Every stored series by its unmapped index, hidden ones too: a filter's
    // value list must still offer the values that hid them.
    virtual ULONG GetUnmappedCount(bool bColumns)
    {
        (void)bColumns;
        return 0;
    }
    virtual CExtGridCell* GetUnmappedCell(LONG nColNo, LONG nRowNo)
    {
        (void)nColNo;
        (void)nRowNo;
        return NULL;
    }
};

class CExtGridDataProvider : public CObject, public CExtMDP_MappingAPI
{
    DECLARE_DYNAMIC(CExtGridDataProvider)
public:
    // What sorting and moving tell the grid. Indexes are the calling
    // provider's (visible ones through the mapped provider's adapter).
    class IDataProviderEvents
    {
    public:
        virtual ~IDataProviderEvents() {}
        virtual void OnSortEnter(bool bColumns) = 0;
        virtual void OnSortLeave(bool bColumns) = 0;
        virtual void OnSeriesSwapped(bool bColumns, ULONG nRowColNo1, ULONG nRowColNo2, ULONG nSwapCounter) = 0;
        virtual void OnSeriesMoved(bool bColumns, ULONG nRowColNoSrc, ULONG nRowColNoDst) = 0;
    };

    CExtGridDataProvider();
    ~CExtGridDataProvider() override;

    // Providers are not serialised as a whole.
    void Serialize(CArchive& ar) override;

    // String memory: nCharCount UTF-16 units, or null.
    virtual LPTSTR AllocString(INT nCharCount) = 0;
    virtual void FreeString(LPTSTR pStr) = 0;
    // A copy of the text in the provider's string memory; null for a null
    // text or when memory runs out.
    LPTSTR DuplicateString(LPCTSTR pStr);

    virtual bool InsertStoredColumns(ULONG nColNo, ULONG nInsertCount) = 0;
    virtual bool InsertStoredRows(ULONG nRowNo, ULONG nInsertCount) = 0;
    virtual ULONG GetStoredColumnCount() = 0;
    virtual ULONG GetStoredRowCount() = 0;
    virtual bool RemoveStoredColumns(ULONG nColNo, ULONG nRemoveCount) = 0;
    virtual bool RemoveStoredRows(ULONG nRowNo, ULONG nRemoveCount) = 0;
    virtual void CompactStorage() = 0;
    virtual bool BindRowDefaultCell(ULONG nRowNo, CExtGridCell* pCell) = 0;
    virtual bool BindColumnDefaultCell(ULONG nColNo, CExtGridCell* pCell) = 0;
    virtual void UnbindRowDefaultCells() = 0;
    virtual void UnbindColumnDefaultCells() = 0;
    virtual CExtGridCell* GetRowDefaultCell(ULONG nRowNo) = 0;
    virtual CExtGridCell* GetColumnDefaultCell(ULONG nColNo) = 0;
    virtual CExtGridCell* GetStoredCell(LONG nColNo, LONG nRowNo, CRuntimeClass* pInitRTC = NULL,
                                        bool bAutoFindValue = false, bool bUseColumnDefaultValue = true) = 0;
    virtual bool SetStoredCellRange(ULONG nColNo, ULONG nRowNo, ULONG nColCount, ULONG nRowCount,
                                    const CExtGridCell* pCellNewValue = NULL, bool bReplace = false,
                                    CRuntimeClass* pInitRTC = NULL, bool bAutoFindValue = true,
                                    bool bUseColumnDefaultValue = true, ULONG* p_nUpdatedCellsCount = NULL) = 0;
    virtual bool SetOuterTotals(ULONG nOuterColumnTotal, ULONG nOuterRowTotal) = 0;
    virtual void GetOuterTotals(ULONG* p_nOuterColumnTotal, ULONG* p_nOuterRowTotal) const = 0;
    // Open-ended axes. The two states are the grid's scroll-state records.
    virtual bool ScrollStateChanging(const void* pNewScrollState, const void* pOldScrollState);
    virtual bool IsRangeAtStart(bool bHorz);
    virtual bool IsRangeAtStartDefault(bool bHorz);
    virtual bool IsRangeAtEnd(bool bHorz);
    virtual bool IsRangeAtEndDefault(bool bHorz);
    virtual ULONG GetOpenEndedColumnCount();
    virtual ULONG GetOpenEndedRowCount();
    virtual LONG GetIconEntryCount() const = 0;
    virtual CExtGridProviderIcon* GetIconEntry(LONG nIndex) = 0;
    virtual LONG InsertIconEntry(CExtGridProviderIcon* pIcon, LONG nPos = -1, bool bCopyIcon = true) = 0;
    virtual LONG RemoveIconEntries(LONG nFirst = 0, LONG nCount = -1) = 0;
    virtual LONG GetFontEntryCount() const = 0;
    virtual HFONT GetFontEntry(LONG nIndex) = 0;
    virtual LONG InsertFontEntry(HFONT hFont, LONG nPos = -1, bool bCopyFont = true) = 0;
    virtual LONG RemoveFontEntries(LONG nFirst = 0, LONG nCount = -1) = 0;
    virtual bool ReapplySortOrder(bool bColumns, IDataProviderEvents* pEvents = NULL) = 0;
    virtual bool SetProviderSortOrder(const CExtGridDataSortOrder& order, bool bColumns,
                                      IDataProviderEvents* pEvents = NULL) = 0;
    virtual bool GetProviderSortOrder(CExtGridDataSortOrder& order, bool bColumns) = 0;
    virtual bool MoveSeries(bool bColumns, ULONG nRowColNoSrc, ULONG nRowColNoDst,
                            IDataProviderEvents* pEvents = NULL) = 0;
    virtual bool SwapSeries(ULONG nRowColNo1, ULONG nRowColNo2, ULONG& nSwapCounter, IDataProviderEvents* pEvents,
                            bool bColumns);
};

// Icon table layer: owned icons, null entries allowed.
template <class BASE> class CExtGDPI : public BASE
{
public:
    ~CExtGDPI() override { RemoveIconEntries(0, -1); }

    LONG GetIconEntryCount() const override { return (LONG)m_arrIcons.GetSize(); }
    CExtGridProviderIcon* GetIconEntry(LONG nIndex) override
    {
        if (nIndex < 0 || nIndex >= GetIconEntryCount())
            return NULL;
        return m_arrIcons[nIndex];
    }
    LONG InsertIconEntry(CExtGridProviderIcon* pIcon, LONG nPos = -1, bool bCopyIcon = true) override
    {
        if (pIcon == NULL)
            return -1;
        LONG nCount = GetIconEntryCount();
        if (nPos < 0 || nPos > nCount)
            nPos = nCount;
        CExtGridProviderIcon* pEntry = bCopyIcon ? new CExtGridProviderIcon(*pIcon) : pIcon;
        m_arrIcons.InsertAt(nPos, pEntry);
        return nPos;
    }
    LONG RemoveIconEntries(LONG nFirst = 0, LONG nCount = -1) override
    {
        LONG nSize = GetIconEntryCount();
        if (nFirst < 0 || nCount == 0 || nSize == 0 || nFirst >= nSize)
            return 0;
        if (nCount < 0 || nCount > nSize - nFirst)
            nCount = nSize - nFirst;
        for (LONG i = nFirst; i < nFirst + nCount; i++)
            delete m_arrIcons[i];
        m_arrIcons.RemoveAt(nFirst, nCount);
        return nCount;
    }

protected:
    CArray<CExtGridProviderIcon*, CExtGridProviderIcon*> m_arrIcons;
};

// Font table layer: handles, deleted on removal when owned.
template <class BASE> class CExtGDPF : public BASE
{
public:
    struct CExtGDPFFont
    {
        HFONT m_hFont;
        BYTE m_nFlags; // bit 0: the table owns the handle
        CExtGDPFFont(HFONT hFont = NULL, bool bOwned = false) : m_hFont(hFont), m_nFlags(bOwned ? 1 : 0) {}
        void Destroy()
        {
            if ((m_nFlags & 1) && m_hFont)
                DeleteObject(m_hFont);
            m_hFont = NULL;
        }
    };

    ~CExtGDPF() override { RemoveFontEntries(0, -1); }

    LONG GetFontEntryCount() const override { return (LONG)m_arrFonts.GetSize(); }
    HFONT GetFontEntry(LONG nIndex) override
    {
        if (nIndex < 0 || nIndex >= GetFontEntryCount())
            return NULL;
        return m_arrFonts[nIndex].m_hFont;
    }
    LONG InsertFontEntry(HFONT hFont, LONG nPos = -1, bool bCopyFont = true) override
    {
        if (hFont == NULL)
            return -1;
        LONG nCount = GetFontEntryCount();
        if (nPos < 0 || nPos > nCount)
            nPos = nCount;
        CExtGDPFFont entry(hFont, false);
        if (bCopyFont)
        {
            LOGFONT lf;
            if (!GetObject(hFont, sizeof(lf), &lf))
                return -1;
            HFONT hCopy = CreateFontIndirect(&lf);
            if (!hCopy)
                return -1;
            entry = CExtGDPFFont(hCopy, true);
        }
        m_arrFonts.InsertAt(nPos, entry);
        return nPos;
    }
    LONG RemoveFontEntries(LONG nFirst = 0, LONG nCount = -1) override
    {
        LONG nSize = GetFontEntryCount();
        if (nFirst < 0 || nCount == 0 || nSize == 0 || nFirst >= nSize)
            return 0;
        if (nCount < 0 || nCount > nSize - nFirst)
            nCount = nSize - nFirst;
        for (LONG i = nFirst; i < nFirst + nCount; i++)
            m_arrFonts.ElementAt(i).Destroy();
        m_arrFonts.RemoveAt(nFirst, nCount);
        return nCount;
    }

protected:
    CArray<CExtGDPFFont, const CExtGDPFFont&> m_arrFonts;
};

// Outer totals and the default-value cells of columns and rows (owned
// clones in the provider's cell allocator).
class CExtGridDataProviderBL : public CExtGDPF<CExtGDPI<CExtGridDataProvider>>
{
    DECLARE_DYNAMIC(CExtGridDataProviderBL)
public:
    typedef CMap<ULONG, ULONG, CExtGridCell*, CExtGridCell*> DefaultValueMap;

    CExtGridDataProviderBL();
    ~CExtGridDataProviderBL() override;

    bool BindRowDefaultCell(ULONG nRowNo, CExtGridCell* pCell) override;
    bool BindColumnDefaultCell(ULONG nColNo, CExtGridCell* pCell) override;
    void UnbindRowDefaultCells() override;
    void UnbindColumnDefaultCells() override;
    CExtGridCell* GetRowDefaultCell(ULONG nRowNo) override;
    CExtGridCell* GetColumnDefaultCell(ULONG nColNo) override;
    // Records both totals and answers false: the grid then inserts or
    // removes the stored outer series itself.
    bool SetOuterTotals(ULONG nOuterColumnTotal, ULONG nOuterRowTotal) override;
    void GetOuterTotals(ULONG* p_nOuterColumnTotal, ULONG* p_nOuterRowTotal) const override;
    virtual IMalloc* GetCellAllocator() = 0;

protected:
    bool SetDefaultCell(DefaultValueMap& map, ULONG nIndex, CExtGridCell* pCell);
    void FreeDefaultCells(DefaultValueMap& map);

    ULONG m_nOuterColumnTotal;
    ULONG m_nOuterRowTotal;
    DefaultValueMap m_mapColumnDefaults;
    DefaultValueMap m_mapRowDefaults;
};
