// CExtMDP: the provider every grid window makes for itself. It stores cells
// as the memory provider does and can map each axis: a list of visible
// series pointing at stored ones, so series can be hidden without losing
// their cells. While an axis mapping is off everything passes through.
//
// Invariants while a mapping is on: visible-to-stored is strictly
// increasing, stored-to-visible has one entry per stored series (negative
// when hidden), and stored-to-visible(visible-to-stored(v)) == v.
#pragma once

#include "ExtGridDataProviderMemory.h"

#include <vector>

// Translates visible indexes to stored ones in front of the base provider, so callers work with a
// shorter list while hidden cells stay stored. Each axis has a pair of vectors that are filled
// with the identity when its mapping is switched on and emptied when it is switched off. Hiding
// changes only these vectors; inserting, removing and moving change the base storage first and
// then adjust the vectors to match. Calls made with the BASE:: prefix take stored indexes, while
// the overrides take visible ones, so mixing the two would translate twice or not at all.
template <class BASE = CExtGridDataProviderMemory> class CExtMDP : public BASE
{
public:
    typedef typename BASE::IDataProviderEvents IDataProviderEvents;

    // The first two bits say which mappings are on; the other two let RemoveMapped switch a
    // mapping off by itself.
    enum
    {
        MapColumns = 0x01,
        MapRows = 0x02,
        AutoReleaseColumns = 0x04,
        AutoReleaseRows = 0x08,
    };

    // Passes sort events on with indexes translated from stored to visible.
    class IDataProviderEventsMapped : public IDataProviderEvents
    {
    public:
        // The inner receiver may be NULL, so callers can pass this object on without testing
        // theirs. It keeps a reference to the mapping and is built on the stack for the length of
        // one call.
        IDataProviderEventsMapped(IDataProviderEvents* pInner, const CExtMDP_MappingAPI& api)
            : m_pInner(pInner), m_api(api)
        {
        }
        void OnSortEnter(bool bColumns) override
        {
            if (m_pInner)
                m_pInner->OnSortEnter(bColumns);
        }
        void OnSortLeave(bool bColumns) override
        {
            if (m_pInner)
                m_pInner->OnSortLeave(bColumns);
        }
        void OnSeriesSwapped(bool bColumns, ULONG n1, ULONG n2, ULONG nSwapCounter) override
        {
            if (m_pInner)
                m_pInner->OnSeriesSwapped(bColumns, ToVisible(bColumns, n1), ToVisible(bColumns, n2), nSwapCounter);
        }
        void OnSeriesMoved(bool bColumns, ULONG nFrom, ULONG nTo) override
        {
            if (m_pInner)
                m_pInner->OnSeriesMoved(bColumns, ToVisible(bColumns, nFrom), ToVisible(bColumns, nTo));
        }

    private:
        ULONG ToVisible(bool bColumns, ULONG n) const
        {
            // Translation uses the maps as they are when the event arrives. MoveSeries rebuilds
            // them only after the base call, so events raised during that call are expressed in
            // the indexes from before the move.
            return (ULONG)(bColumns ? m_api.ColumnStoredToVisible((LONG)n) : m_api.RowStoredToVisible((LONG)n));
        }
        IDataProviderEvents* m_pInner;
        const CExtMDP_MappingAPI& m_api;
    };

    CExtMDP(IMalloc* pMallocStrings = NULL, IMalloc* pMallocCells = NULL, IMalloc* pMallocTables = NULL,
            ULONG nStringAlignment = 32, BYTE nFlags = AutoReleaseColumns | AutoReleaseRows)
        : BASE(pMallocStrings, pMallocCells, pMallocTables, nStringAlignment),
          m_nFlags((BYTE)(nFlags & (AutoReleaseColumns | AutoReleaseRows)))
    {
    }

    BYTE GetMappingFlags() const { return m_nFlags; }

    // --- mapping interface ------------------------------------------------------
    bool IsColumnMappingEnabled() const override { return (m_nFlags & MapColumns) != 0; }
    bool IsRowMappingEnabled() const override { return (m_nFlags & MapRows) != 0; }
    bool EnableColumnMapping(bool bEnable = true) override { return EnableMapping(true, bEnable); }
    bool EnableRowMapping(bool bEnable = true) override { return EnableMapping(false, bEnable); }
    LONG ColumnVisibleToStored(LONG n) const override { return VisibleToStored(true, n); }
    LONG RowVisibleToStored(LONG n) const override { return VisibleToStored(false, n); }
    LONG ColumnStoredToVisible(LONG n) const override { return StoredToVisible(true, n); }
    LONG RowStoredToVisible(LONG n) const override { return StoredToVisible(false, n); }
    bool HideMappedColumns(ULONG nFirst, ULONG nCount) override { return HideMapped(true, nFirst, nCount); }
    bool HideMappedRows(ULONG nFirst, ULONG nCount) override { return HideMapped(false, nFirst, nCount); }
    ULONG GetUnmappedCount(bool bColumns) override { return StoredCount(bColumns); }
    CExtGridCell* GetUnmappedCell(LONG nColNo, LONG nRowNo) override
    {
        // Goes straight to the base with stored indexes, which makes cells of hidden series
        // reachable too.
        return BASE::GetStoredCell(nColNo, nRowNo, NULL, true, true);
    }

    // --- provider operations --------------------------------------------------------
    ULONG GetStoredColumnCount() override
    {
        // While mapped this is the visible count. Code that needs the real number has to use
        // StoredCount or GetUnmappedCount.
        return IsColumnMappingEnabled() ? (ULONG)m_v2s[1].size() : BASE::GetStoredColumnCount();
    }
    ULONG GetStoredRowCount() override
    {
        return IsRowMappingEnabled() ? (ULONG)m_v2s[0].size() : BASE::GetStoredRowCount();
    }

    CExtGridCell* GetStoredCell(LONG nColNo, LONG nRowNo, CRuntimeClass* pInitRTC = NULL, bool bAutoFindValue = false,
                                bool bUseColumnDefaultValue = true) override
    {
        // The visible count maps to the insertion point after the last
        // visible series, which may be a hidden one: no cell lies there.
        if (nColNo < 0 || nRowNo < 0 || (ULONG)nColNo >= GetStoredColumnCount() || (ULONG)nRowNo >= GetStoredRowCount())
            return NULL;
        return BASE::GetStoredCell(ColumnVisibleToStored(nColNo), RowVisibleToStored(nRowNo), pInitRTC, bAutoFindValue,
                                   bUseColumnDefaultValue);
    }

    bool SetStoredCellRange(ULONG nColNo, ULONG nRowNo, ULONG nColCount, ULONG nRowCount,
                            const CExtGridCell* pCellNewValue = NULL, bool bReplace = false,
                            CRuntimeClass* pInitRTC = NULL, bool bAutoFindValue = true,
                            bool bUseColumnDefaultValue = true, ULONG* p_nUpdatedCellsCount = NULL) override
    {
        // With both axes unmapped, visible and stored ranges are the same and the base can handle
        // the block in one call.
        if (!IsColumnMappingEnabled() && !IsRowMappingEnabled())
            return BASE::SetStoredCellRange(nColNo, nRowNo, nColCount, nRowCount, pCellNewValue, bReplace, pInitRTC,
                                            bAutoFindValue, bUseColumnDefaultValue, p_nUpdatedCellsCount);
        if (p_nUpdatedCellsCount)
            *p_nUpdatedCellsCount = 0;
        if (nColCount == 0 || nRowCount == 0)
            return true;
        // The sums are taken in 64 bits, so a large start plus a count cannot wrap around and pass
        // the test.
        if ((ULONGLONG)nColNo + nColCount > GetStoredColumnCount() ||
            (ULONGLONG)nRowNo + nRowCount > GetStoredRowCount())
            return false;
        for (ULONG c = nColNo; c < nColNo + nColCount; c++)
        {
            LONG sc = ColumnVisibleToStored((LONG)c);
            if (sc < 0)
                continue;
            for (ULONG r = nRowNo; r < nRowNo + nRowCount; r++)
            {
                LONG sr = RowVisibleToStored((LONG)r);
                if (sr < 0)
                    continue;
                ULONG nTouched = 0;
                // Neighbours in the visible range may have hidden series between them in storage,
                // so the block is written cell by cell. If one cell fails the method stops, and
                // the cells already written keep their new value.
                if (!BASE::SetStoredCellRange((ULONG)sc, (ULONG)sr, 1, 1, pCellNewValue, bReplace, pInitRTC,
                                              bAutoFindValue, bUseColumnDefaultValue, &nTouched))
                    return false;
                if (p_nUpdatedCellsCount)
                    *p_nUpdatedCellsCount += nTouched;
            }
        }
        return true;
    }

    bool InsertStoredColumns(ULONG nPos, ULONG nCount) override { return InsertMapped(true, nPos, nCount); }
    bool InsertStoredRows(ULONG nPos, ULONG nCount) override { return InsertMapped(false, nPos, nCount); }
    bool RemoveStoredColumns(ULONG nPos, ULONG nCount) override { return RemoveMapped(true, nPos, nCount); }
    bool RemoveStoredRows(ULONG nPos, ULONG nCount) override { return RemoveMapped(false, nPos, nCount); }

    // Defaults are kept under stored indexes; callers bind with what they see.
    bool BindColumnDefaultCell(ULONG nColNo, CExtGridCell* pCell) override
    {
        return BASE::BindColumnDefaultCell((ULONG)ColumnVisibleToStored((LONG)nColNo), pCell);
    }
    bool BindRowDefaultCell(ULONG nRowNo, CExtGridCell* pCell) override
    {
        return BASE::BindRowDefaultCell((ULONG)RowVisibleToStored((LONG)nRowNo), pCell);
    }
    CExtGridCell* GetColumnDefaultCell(ULONG nColNo) override
    {
        return BASE::GetColumnDefaultCell((ULONG)ColumnVisibleToStored((LONG)nColNo));
    }
    CExtGridCell* GetRowDefaultCell(ULONG nRowNo) override
    {
        return BASE::GetRowDefaultCell((ULONG)RowVisibleToStored((LONG)nRowNo));
    }

    bool SetProviderSortOrder(const CExtGridDataSortOrder& order, bool bColumns,
                              IDataProviderEvents* pEvents = NULL) override
    {
        // Keys of a column order are rows, of a row order columns.
        CExtGridDataSortOrder stored;
        for (INT_PTR i = 0; i < order.GetCount(); i++)
        {
            // The first key that cannot be translated ends the list; the more significant keys
            // before it still apply.
            LONG n = KeyVisibleToStored(!bColumns, order.GetAt(i).m_nRowColNo);
            if (n < 0)
                break;
            stored.Add(n, order.GetAt(i).m_bAscending);
        }
        IDataProviderEventsMapped events(pEvents, *this);
        return BASE::SetProviderSortOrder(stored, bColumns, &events);
    }

    bool GetProviderSortOrder(CExtGridDataSortOrder& order, bool bColumns) override
    {
        order.Empty();
        CExtGridDataSortOrder stored;
        if (!BASE::GetProviderSortOrder(stored, bColumns))
            return false;
        for (INT_PTR i = 0; i < stored.GetCount(); i++)
        {
            LONG n = bColumns ? RowStoredToVisible(stored.GetAt(i).m_nRowColNo)
                              : ColumnStoredToVisible(stored.GetAt(i).m_nRowColNo);
            // One hidden key makes the whole order unreportable: the caller gets an empty order
            // and false, not a shortened list.
            if (n < 0)
            {
                order.Empty();
                return false;
            }
            order.Add(n, stored.GetAt(i).m_bAscending);
        }
        return true;
    }

    bool ReapplySortOrder(bool bColumns, IDataProviderEvents* pEvents = NULL) override
    {
        IDataProviderEventsMapped events(pEvents, *this);
        return BASE::ReapplySortOrder(bColumns, &events);
    }

    bool MoveSeries(bool bColumns, ULONG nFrom, ULONG nTo, IDataProviderEvents* pEvents = NULL) override
    {
        if (!IsMapped(bColumns))
        {
            IDataProviderEventsMapped events(pEvents, *this);
            return BASE::MoveSeries(bColumns, nFrom, nTo, &events);
        }
        ULONG nVisible = (ULONG)V2S(bColumns).size();
        // The source must be a visible series, while the target is an insertion point and may
        // equal the visible count.
        if (nFrom >= nVisible || nTo > nVisible)
            return false;
        ULONG sFrom = (ULONG)V2S(bColumns)[nFrom];
        // Moving to the visible end means the stored end, behind any hidden series there. With
        // five stored series and the last one hidden, target 4 becomes stored position 5.
        ULONG sTo = nTo == nVisible ? StoredCount(bColumns) : (ULONG)V2S(bColumns)[nTo];
        IDataProviderEventsMapped events(pEvents, *this);
        if (!BASE::MoveSeries(bColumns, sFrom, sTo, &events))
            return false;
        // Hidden marks travel with their stored series.
        std::vector<bool> hidden(StoredCount(bColumns));
        for (size_t s = 0; s < hidden.size(); s++)
            hidden[s] = S2V(bColumns)[s] < 0;
        // Inserting a series before itself or directly behind itself changes nothing. Otherwise
        // taking it out shifts later ones down by one, hence the minus one: moving 1 to before 4
        // erases at 1 and inserts at 3.
        if (sFrom != sTo && sTo != sFrom + 1)
        {
            bool b = hidden[sFrom];
            hidden.erase(hidden.begin() + sFrom);
            hidden.insert(hidden.begin() + (sFrom < sTo ? sTo - 1 : sTo), b);
        }
        Rebuild(bColumns, hidden);
        return true;
    }

    bool SwapSeries(ULONG n1, ULONG n2, ULONG& nSwapCounter, IDataProviderEvents* pEvents, bool bColumns) override
    {
        IDataProviderEventsMapped events(pEvents, *this);
        // Only the events are wrapped here; the indexes are still visible ones and get translated
        // in SwapSeriesForSort.
        return SwapSeriesForSort(n1, n2, nSwapCounter, &events, bColumns);
    }

protected:
    bool SwapSeriesForSort(ULONG n1, ULONG n2, ULONG& nSwapCounter, IDataProviderEvents* pEvents,
                           bool bColumns) override
    {
        LONG s1 = SeriesVisibleToStored(bColumns, (LONG)n1);
        LONG s2 = SeriesVisibleToStored(bColumns, (LONG)n2);
        if (s1 < 0 || s2 < 0)
            return false;
        // The contents of two stored series change places while the maps stay as they are, so
        // hidden series keep their positions during a sort. The event receiver is passed on
        // without wrapping it a second time.
        return BASE::SwapSeriesForSort((ULONG)s1, (ULONG)s2, nSwapCounter, pEvents, bColumns);
    }

    CExtGridCell* GetSeriesKeyCell(bool bColumns, LONG nSeries, LONG nKey) override
    {
        LONG s = SeriesVisibleToStored(bColumns, nSeries);
        if (s < 0)
            return NULL;
        // Only the series is translated. The key is already a stored index, because
        // SetProviderSortOrder translated it before handing the order to the base.
        return BASE::GetSeriesKeyCell(bColumns, s, nKey);
    }

private:
    // Index 1 holds the column maps, index 0 the row maps.
    std::vector<LONG>& V2S(bool bColumns) { return m_v2s[bColumns ? 1 : 0]; }
    std::vector<LONG>& S2V(bool bColumns) { return m_s2v[bColumns ? 1 : 0]; }
    const std::vector<LONG>& V2S(bool bColumns) const { return m_v2s[bColumns ? 1 : 0]; }
    const std::vector<LONG>& S2V(bool bColumns) const { return m_s2v[bColumns ? 1 : 0]; }
    bool IsMapped(bool bColumns) const { return (m_nFlags & (bColumns ? MapColumns : MapRows)) != 0; }
    // The BASE:: prefix matters: the overrides would return the visible count while a mapping is
    // on.
    ULONG StoredCount(bool bColumns) { return bColumns ? BASE::GetStoredColumnCount() : BASE::GetStoredRowCount(); }
    LONG SeriesVisibleToStored(bool bColumns, LONG n) const
    {
        return bColumns ? ColumnVisibleToStored(n) : RowVisibleToStored(n);
    }
    LONG KeyVisibleToStored(bool bColumnKeys, LONG n) const
    {
        return bColumnKeys ? ColumnVisibleToStored(n) : RowVisibleToStored(n);
    }

    bool EnableMapping(bool bColumns, bool bEnable)
    {
        BYTE nBit = bColumns ? MapColumns : MapRows;
        if (!bEnable)
        {
            m_nFlags &= (BYTE)~nBit;
            // Clearing the maps forgets which series were hidden, so switching the mapping on
            // again starts with everything visible.
            V2S(bColumns).clear();
            S2V(bColumns).clear();
            return true;
        }
        // Enabling twice keeps the present maps. HideMapped relies on this, as it enables the
        // mapping on every call.
        if (m_nFlags & nBit)
            return true;
        ULONG n = StoredCount(bColumns);
        V2S(bColumns).resize(n);
        S2V(bColumns).resize(n);
        // Starts as the identity, with nothing hidden.
        for (ULONG i = 0; i < n; i++)
            V2S(bColumns)[i] = S2V(bColumns)[i] = (LONG)i;
        m_nFlags |= nBit;
        return true;
    }

    LONG VisibleToStored(bool bColumns, LONG v) const
    {
        if (!IsMapped(bColumns))
            return v;
        const std::vector<LONG>& map = V2S(bColumns);
        if (v < 0 || (size_t)v > map.size())
            return -1;
        // The visible count is accepted as an insertion point and maps to one past the last
        // visible series. With visible-to-stored 0, 1, 3 the index 3 gives 4, and an empty map
        // gives 0.
        if ((size_t)v == map.size())
            return map.empty() ? 0 : map.back() + 1;
        return map[v];
    }

    LONG StoredToVisible(bool bColumns, LONG s) const
    {
        if (!IsMapped(bColumns))
            return s;
        const std::vector<LONG>& map = S2V(bColumns);
        if (s < 0 || (size_t)s > map.size())
            return -1;
        // The stored count is the matching end position and maps to the visible count. Hidden
        // series return the negative entry found in the map.
        if ((size_t)s == map.size())
            return (LONG)V2S(bColumns).size();
        return map[s];
    }

    bool HideMapped(bool bColumns, ULONG nFirst, ULONG nCount)
    {
        ULONG nVisible = bColumns ? GetStoredColumnCount() : GetStoredRowCount();
        if ((ULONGLONG)nFirst + nCount > nVisible)
            return false;
        if (nCount == 0)
            return true;
        // The mapping is created on the first real hide, so an empty or invalid request never
        // switches it on.
        EnableMapping(bColumns, true);
        std::vector<LONG>& v2s = V2S(bColumns);
        std::vector<LONG>& s2v = S2V(bColumns);
        // Runs from the back, so erasing an entry does not shift those still to be hidden. Hiding
        // visible 1 and 2 of five series leaves visible-to-stored 0, 3, 4 and stored-to-visible 0,
        // -1, -1, 1, 2.
        for (ULONG v = nFirst + nCount; v-- > nFirst;)
        {
            LONG s = v2s[v];
            v2s.erase(v2s.begin() + v);
            s2v[s] = -1;
            // Visible series behind the hidden one move up by one place; hidden ones keep their
            // negative mark.
            for (size_t k = (size_t)s + 1; k < s2v.size(); k++)
                if (s2v[k] >= 0)
                    s2v[k]--;
        }
        return true;
    }

    void Rebuild(bool bColumns, const std::vector<bool>& hidden)
    {
        std::vector<LONG>& v2s = V2S(bColumns);
        std::vector<LONG>& s2v = S2V(bColumns);
        v2s.clear();
        // Everything starts as hidden, and visible series are then numbered in stored order, which
        // keeps visible-to-stored strictly increasing.
        s2v.assign(hidden.size(), -1);
        for (size_t s = 0; s < hidden.size(); s++)
        {
            if (hidden[s])
                continue;
            s2v[s] = (LONG)v2s.size();
            v2s.push_back((LONG)s);
        }
    }

    bool InsertMapped(bool bColumns, ULONG nPos, ULONG nCount)
    {
        if (!IsMapped(bColumns))
            return bColumns ? BASE::InsertStoredColumns(nPos, nCount) : BASE::InsertStoredRows(nPos, nCount);
        if (nCount == 0)
            return true;
        std::vector<LONG>& v2s = V2S(bColumns);
        std::vector<LONG>& s2v = S2V(bColumns);
        if (nPos > v2s.size())
            return false;
        // New series go directly before the stored series now visible at nPos, or to the stored
        // end when nPos is the visible count. Hidden series in front of that point stay in front.
        ULONG s = nPos == v2s.size() ? StoredCount(bColumns) : (ULONG)v2s[nPos];
        bool bDone = bColumns ? BASE::InsertStoredColumns(s, nCount) : BASE::InsertStoredRows(s, nCount);
        if (!bDone)
            return false;
        // Existing entries are shifted before the new ones are inserted, or the new ones would be
        // shifted as well. With visible-to-stored 0, 1, 3, 4, inserting one at visible 2 takes
        // stored 3: the map becomes 0, 1, 4, 5 and then 0, 1, 3, 4, 5.
        for (size_t k = 0; k < v2s.size(); k++)
            if ((ULONG)v2s[k] >= s)
                v2s[k] += (LONG)nCount;
        for (size_t k = 0; k < s2v.size(); k++)
            if (s2v[k] >= (LONG)nPos)
                s2v[k] += (LONG)nCount;
        for (ULONG i = 0; i < nCount; i++)
        {
            v2s.insert(v2s.begin() + nPos + i, (LONG)(s + i));
            s2v.insert(s2v.begin() + s + i, (LONG)(nPos + i));
        }
        return true;
    }

    bool RemoveMapped(bool bColumns, ULONG nPos, ULONG nCount)
    {
        if (!IsMapped(bColumns))
            return bColumns ? BASE::RemoveStoredColumns(nPos, nCount) : BASE::RemoveStoredRows(nPos, nCount);
        std::vector<LONG>& v2s = V2S(bColumns);
        std::vector<LONG>& s2v = S2V(bColumns);
        // A start at or past the visible count is refused even when nothing is to be removed,
        // because this test comes before the one for zero.
        if (nPos >= v2s.size())
            return false;
        if (nCount == 0)
            return true;
        if ((ULONGLONG)nPos + nCount > v2s.size())
            return false;
        // Series are removed one at a time from the back, since hidden ones may lie between them
        // and must survive. If the base refuses one, those already removed stay removed and the
        // maps still match the storage.
        for (ULONG v = nPos + nCount; v-- > nPos;)
        {
            LONG s = v2s[v];
            bool bDone = bColumns ? BASE::RemoveStoredColumns((ULONG)s, 1) : BASE::RemoveStoredRows((ULONG)s, 1);
            if (!bDone)
                return false;
            v2s.erase(v2s.begin() + v);
            // Every stored index behind the removed one drops by one. Removing visible 1 from 0,
            // 1, 3, 4 leaves 0, 2, 3.
            for (size_t k = v; k < v2s.size(); k++)
                v2s[k]--;
            s2v.erase(s2v.begin() + s);
            for (size_t k = (size_t)s; k < s2v.size(); k++)
                if (s2v[k] >= 0)
                    s2v[k]--;
        }
        ULONG nOuterCols = 0, nOuterRows = 0;
        this->GetOuterTotals(&nOuterCols, &nOuterRows);
        BYTE nAuto = bColumns ? AutoReleaseColumns : AutoReleaseRows;
        // Once only outer series remain visible the mapping is dropped, and the axis passes
        // straight through to the base again.
        if ((m_nFlags & nAuto) && v2s.size() == (bColumns ? nOuterCols : nOuterRows))
            EnableMapping(bColumns, false);
        return true;
    }

    // Stored index for each visible series; empty while the axis is unmapped.
    std::vector<LONG> m_v2s[2];
    // Visible index for each stored series, negative when hidden. Its length has to follow the
    // base's stored count through every insert and remove.
    std::vector<LONG> m_s2v[2];
    BYTE m_nFlags;
};
