// CExtReportGridWnd: storing and loading the layout and the filter state.
#include "ExtReportGridWnd.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
// Writes a report grid's layout and its column filters to an archive and reads them back.
// LayoutStateSerialize uses one fixed field order both ways: a flag word, four zero words, the
// column records, the active columns, then the sort order if asked for. Loading gathers all of it
// into locals and compares it with the registered columns before the grid is changed.
// FilterStateSerialize relies instead on a sorted list of column keys, built the same way on both
// sides, and accepts only an exact match. In both, DropException decides whether an MFC exception
// goes on to the caller or becomes false.
enum : DWORD
{
    kHasSortOrder = 0x1,
    kHasAlignment = 0x2,
    kPreview = 0x4,
    kGroupAreaVisible = 0x8,
    kColumnInSortOrder = 0x20,
};

// One column as read from the archive, held until the whole state has been checked. The extent
// defaults match what the storing side writes when a column reports none, and pColumn stays NULL
// for a column the grid does not know.
struct ColumnRecord
{
    CString sCategory, sName;
    DWORD dwFlags = 0, dwAlign = 0, dwWidth = 10, dwMin = 10, dwMax = 0x7FFF;
    double lfPercent = 0.5;
    CExtReportGridColumn* pColumn = NULL;
};

// Packs the column's abilities into bits 0x1 to 0x10, which leaves 0x20 free for
// kColumnInSortOrder in the same stored word. A column that is only sortable and draggable gives
// 0x1 | 0x4 = 0x5.
DWORD ColumnFlags(const CExtReportGridColumn* pColumn)
{
    return (pColumn->IsSortable() ? 0x1 : 0) | (pColumn->IsGroupable() ? 0x2 : 0) | (pColumn->IsDraggable() ? 0x4 : 0) |
           (pColumn->IsListedInColumnMenu() ? 0x8 : 0) | (pColumn->IsUserAlignable() ? 0x10 : 0);
}

DWORD ReadDword(CArchive& ar)
{
    DWORD dw = 0;
    ar >> dw;
    return dw;
}

// Every registered column once, sorted by category, then name.
std::vector<CExtReportGridWnd::StringPair_t> SortedKeys(CExtReportGridWnd& grid)
{
    std::vector<CExtReportGridWnd::StringPair_t> keys;
    POSITION pos = grid.GetFirstColumnPosition(NULL, true, true);
    while (pos != NULL)
    {
        CExtReportGridColumn* pColumn = grid.GetNextColumn(pos, NULL, true, true);
        if (pColumn != NULL)
            keys.push_back(CExtReportGridWnd::StringPair_t(pColumn->GetCategory(), pColumn->GetName()));
    }
    // Sorting must come before unique, which drops only adjacent equals. The result does not
    // depend on registration order, so position i means the same key when storing and when
    // loading.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

// An exception a state raised: thrown on when the caller allows it, else
// deleted and answered with false. Runs inside the catch only.
bool DropException(CException* e, bool bEnableThrowExceptions)
{
    // A bare throw passes on the same exception object, so it must not be deleted on this path.
    if (bEnableThrowExceptions)
        throw;
    e->Delete();
    return false;
}
} // namespace

bool CExtReportGridWnd::LayoutStateSerialize(CArchive& ar, bool bWithAlignment, bool bWithSortOrder,
                                             bool bEnableThrowExceptions, bool* pbMismatch)
{
    try
    {
        if (ar.IsStoring())
        {
            CExtReportGridSortOrder& order = GetSortOrder();
            ar << (DWORD)((bWithSortOrder ? kHasSortOrder : 0) | (bWithAlignment ? kHasAlignment : 0) |
                          (GetPreviewMode() ? kPreview : 0) | (IsGroupAreaVisible() ? kGroupAreaVisible : 0));
            // The loader reads and drops the same number of words, so both loops must change
            // together.
            for (int i = 0; i < 4; i++)
                ar << (DWORD)0;
            ar << (DWORD)GetColumnCount(true, true);
            POSITION pos = GetFirstColumnPosition(NULL, true, true);
            while (pos != NULL)
            {
                CExtReportGridColumn* pColumn = GetNextColumn(pos, NULL, true, true);
                ar << pColumn->GetCategory() << pColumn->GetName();
                ar << (DWORD)(ColumnFlags(pColumn) |
                              (bWithSortOrder && order.Find(pColumn) >= 0 ? kColumnInSortOrder : 0));
                // The mask keeps four two-bit fields that loading hands out separately: 0x3 text
                // horizontal, 0x30 text vertical, 0x300 icon horizontal, 0x3000 icon vertical. A
                // masked style of 0x0121 gives 0x1, 0x20, 0x100 and 0.
                if (bWithAlignment)
                    ar << (DWORD)(pColumn->GetStyle() & 0x3333);
                INT nWidth = 10, nMin = 10, nMax = 0x7FFF;
                double lfPercent = 0.5;
                // The second argument picks the extent: 0 the width, -1 the minimum, 1 the
                // maximum. The default is set again after a failed call, so the stored value does
                // not depend on what the call left in the variable.
                if (!pColumn->GetExtent(nWidth, 0))
                    nWidth = 10;
                if (!pColumn->GetExtent(nMin, -1))
                    nMin = 10;
                if (!pColumn->GetExtent(nMax, 1))
                    nMax = 0x7FFF;
                if (!pColumn->GetExtentPercent(lfPercent))
                    lfPercent = 0.5;
                ar << (DWORD)nWidth << (DWORD)nMin << (DWORD)nMax << lfPercent;
            }
            CExtReportGridDataProvider* pProvider = GetReportDataProvider();
            const INT nActive = pProvider != NULL ? pProvider->GetActiveColumnCount() : 0;
            // The active columns are listed apart from the records because their order is itself
            // part of the layout. Without a provider the count is 0.
            ar << (DWORD)nActive;
            for (INT i = 0; i < nActive; i++)
            {
                CExtReportGridColumn* pColumn = pProvider->GetActiveColumn(i);
                ar << pColumn->GetCategory() << pColumn->GetName();
            }
            if (bWithSortOrder)
            {
                ar << (DWORD)order.GetCount() << (DWORD)order.GetGroupCount();
                for (INT i = 0; i < order.GetCount(); i++)
                {
                    bool bAscending = true;
                    CExtReportGridColumn* pColumn = order.GetAt(i, &bAscending);
                    ar << pColumn->GetCategory() << pColumn->GetName() << (BYTE)(bAscending ? 1 : 0);
                }
            }
            return true;
        }

        const DWORD dwFlags = ReadDword(ar);
        for (int i = 0; i < 4; i++)
            ReadDword(ar);
        const bool bReadAlignment = bWithAlignment || (dwFlags & kHasAlignment) != 0;
        const bool bReadOrder = bWithSortOrder || (dwFlags & kHasSortOrder) != 0;
        bool bMismatch = false;
        std::vector<ColumnRecord> records(ReadDword(ar));
        for (ColumnRecord& r : records)
        {
            ar >> r.sCategory >> r.sName >> r.dwFlags;
            if (bReadAlignment)
                ar >> r.dwAlign;
            ar >> r.dwWidth >> r.dwMin >> r.dwMax >> r.lfPercent;
            r.pColumn = FindColumn(r.sName, r.sCategory);
            // Only the sortable and groupable bits must agree: a stored 0x7 against a present 0x3
            // passes, while 0x3 against 0x1 is a mismatch. An unknown column is tolerated unless a
            // sort order is being read and used it.
            if (r.pColumn != NULL)
                bMismatch = bMismatch || (ColumnFlags(r.pColumn) & 0x3) != (r.dwFlags & 0x3);
            else if (bReadOrder && (r.dwFlags & kColumnInSortOrder) != 0)
                bMismatch = true;
        }
        std::vector<CExtReportGridColumn*> shown;
        for (DWORD i = ReadDword(ar); i > 0; i--)
        {
            CString sCategory, sName;
            ar >> sCategory >> sName;
            if (CExtReportGridColumn* pColumn = FindColumn(sName, sCategory))
                shown.push_back(pColumn);
        }
        CExtReportGridSortOrder order;
        if (bReadOrder)
        {
            // Declarators are initialised left to right, so the column count is read before the
            // group count, as they were stored.
            const DWORD nCount = ReadDword(ar), nGroups = ReadDword(ar);
            // Each entry is read even after a mismatch, so the archive ends up positioned behind
            // this state. Unknown and repeated columns are left out of the order.
            for (DWORD i = 0; i < nCount; i++)
            {
                CString sCategory, sName;
                BYTE nAscending = 1;
                ar >> sCategory >> sName >> nAscending;
                CExtReportGridColumn* pColumn = FindColumn(sName, sCategory);
                if (!bMismatch && pColumn != NULL && order.Find(pColumn) < 0)
                    order.Insert(pColumn, order.GetCount(), nAscending != 0);
            }
            // Entries may have been left out, so the group count is taken only if it still fits: 2
            // groups with 1 column left are not applied.
            if ((INT)nGroups <= order.GetCount())
                order.SetGroupCount((INT)nGroups);
        }
        if (pbMismatch != NULL)
            *pbMismatch = bMismatch;
        if (bMismatch)
        {
            // Thrown inside the try, so the catch below receives it and DropException throws it
            // on.
            if (bEnableThrowExceptions)
                AfxThrowArchiveException(CArchiveException::genericException);
            return false;
        }

        // Everything is read: apply.
        CExtReportGridDataProvider* pProvider = GetReportDataProvider();
        // Taking the last active column each time empties the list. The break ends the loop when a
        // column refuses, since the count might then never reach 0.
        while (pProvider != NULL && pProvider->GetActiveColumnCount() > 0)
            if (!ActivateColumnObject(pProvider->GetActiveColumn(pProvider->GetActiveColumnCount() - 1), false, -1,
                                      false))
                break;
        for (const ColumnRecord& r : records)
        {
            if (r.pColumn == NULL)
                continue;
            if (bReadAlignment)
            {
                SetColumnIconAlignHorz(r.pColumn, r.dwAlign & 0x300, false);
                SetColumnIconAlignVert(r.pColumn, r.dwAlign & 0x3000, false);
                SetColumnTextAlignHorz(r.pColumn, r.dwAlign & 0x3, false);
                SetColumnTextAlignVert(r.pColumn, r.dwAlign & 0x30, false);
            }
            r.pColumn->SetExtent((INT)r.dwWidth, 0);
            r.pColumn->SetExtent((INT)r.dwMin, -1);
            r.pColumn->SetExtent((INT)r.dwMax, 1);
            r.pColumn->SetExtentPercent(r.lfPercent);
        }
        for (CExtReportGridColumn* pColumn : shown)
            ActivateColumnObject(pColumn, true, -1, false);
        if (bReadOrder)
            SetSortOrder(order, false, GetSafeHwnd() != NULL);
        else
            RegroupItems(GetSafeHwnd() != NULL);
        EnablePreview((dwFlags & kPreview) != 0, GetSafeHwnd() != NULL);
        ShowGroupArea((dwFlags & kGroupAreaVisible) != 0);
        return true;
    }
    catch (CException* e)
    {
        return DropException(e, bEnableThrowExceptions);
    }
}

// Stores version 0, the column count, the sorted keys and then each column's filter in key order.
// No key is written next to a filter, so loading must find the same keys in the same order before
// a column may read; otherwise a filter would land in the wrong column.
bool CExtReportGridWnd::FilterStateSerialize(CArchive& ar, bool bRedraw, bool bEnableThrowExceptions)
{
    try
    {
        const std::vector<StringPair_t> keys = SortedKeys(*this);
        if (ar.IsStoring())
        {
            ar << (DWORD)0 << (DWORD)GetColumnCount(true, true);
            for (const auto& k : keys)
                ar << k.first << k.second;
            // The pair holds the category first, while FindColumn takes the name first.
            for (const auto& k : keys)
                FindColumn(k.second, k.first)->SerializeFilter(ar);
            return true;
        }
        const DWORD dwVersion = ReadDword(ar), nCount = ReadDword(ar);
        // The count has to equal both the registered columns and the distinct keys, so two columns
        // sharing a category and name make the load fail.
        bool bFailed = dwVersion != 0 || nCount != (DWORD)GetColumnCount(true, true) || nCount != (DWORD)keys.size();
        for (DWORD i = 0; !bFailed && i < nCount; i++)
        {
            CString sCategory, sName;
            ar >> sCategory >> sName;
            bFailed = sCategory != keys[i].first || sName != keys[i].second;
        }
        if (bFailed)
        {
            if (bEnableThrowExceptions)
                AfxThrowUserException();
            return false;
        }
        for (const auto& k : keys)
            FindColumn(k.second, k.first)->SerializeFilter(ar);
        RegroupItems(false);
        if (bRedraw && GetSafeHwnd() != NULL)
        {
            UpdateScrollBars();
            Invalidate();
        }
        return true;
    }
    catch (CException* e)
    {
        return DropException(e, bEnableThrowExceptions);
    }
}
