// Header cells of a grid's outer rows and columns. CExtGridCellHeader is the
// caption (text in provider memory, extent, weight, colour and font layers;
// never empty). CExtGridCellHeaderFilter adds a filter: eight text conditions
// and a value list, stored after the header's data; the grid asks it row by
// row whether a text is filtered out. CExtArray is the sorted string list the
// filter keeps its values in.
#pragma once

#include "ExtGridCellText.h"

class CExtPopupMenuWnd;

// Strings kept in code-unit order without duplicates while the sort flag is
// set; an unsorted, non-empty array appends.
class CExtArray : public CArray<CString, LPCTSTR>
{
public:
    explicit CExtArray(bool sorted = true, bool ascending = true) : m_bSorted(sorted), m_bAscending(ascending) {}

    bool IsSorted() const { return m_bSorted; }
    bool IsAscending() const { return m_bAscending; }
    // -1, 0 or +1 in code-unit order.
    static int CompareElements(const CString& a, const CString& b);
    void SwapElements(INT_PTR a, INT_PTR b);
    // The index of the text, or -1; a binary search while sorted.
    INT_PTR Find(LPCTSTR text) const;
    // False when the text was there already.
    bool InsertSorted(LPCTSTR text);
    bool RemoveText(LPCTSTR text);
    // Quicksort with the middle element as pivot; sets the sort flag.
    void Sort(bool ascending = true);
    void CopyFrom(const CExtArray& other);
    int CompareWith(const CExtArray& other) const;

private:
    INT_PTR LowerBound(LPCTSTR text) const;
    void QuickSort(INT_PTR first, INT_PTR last);
    bool m_bSorted, m_bAscending;
};

class CExtGridCellHeader : public CExtGCF<CExtGCC<CExtGCP<CExtGCE<CExtGridCellStringDM>>>>
{
    DECLARE_SERIAL(CExtGridCellHeader)
public:
    typedef CExtGCF<CExtGCC<CExtGCP<CExtGCE<CExtGridCellStringDM>>>> Base;

    explicit CExtGridCellHeader(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    bool IsEmpty() const override;
};

class CExtGridCellHeaderFilter : public CExtGridCellHeader
{
    DECLARE_SERIAL(CExtGridCellHeaderFilter)
public:
    enum : BYTE
    {
        FILTER_VALUES_FROM_GRID = 0x01,
        FILTER_SHOW_ALL = 0x02,
        FILTER_SORT_ITEMS = 0x04,
        FILTER_TEXT = 0x08,
        FILTER_VALUES = 0x10,
        FILTER_DEFAULT = 0x1F,
    };
    // The eight text conditions, in their order.
    enum Condition
    {
        IS_EQUAL,
        IS_NOT_EQUAL,
        BEGINS_WITH,
        NOT_BEGINS_WITH,
        CONTAINS,
        NOT_CONTAINS,
        ENDS_WITH,
        NOT_ENDS_WITH,
        CONDITION_COUNT,
    };

    explicit CExtGridCellHeaderFilter(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    void CopyFrom(const CExtGridCell& other) override;
    int Compare(const CExtGridCell& other, DWORD dwStyleMask = __EGCS_CHK_MASK, DWORD dwStyleExMask = 0) const override;
    void Serialize(CArchive& ar) override;
    void SetEmpty(bool bEmpty = true) override;
    INT GetButtonWidth(const CExtGridWnd& wndGrid, INT nButtonType, LONG nColNo = -1, LONG nRowNo = -1,
                       INT nColType = 0, INT nRowType = 0, DWORD dwAreaFlags = 0,
                       DWORD dwHelperPaintFlags = 0) const override;
    void CalcLayout(const CExtGridWnd& wndGrid, CDC& dc, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                    const RECT& rcCellExtra, const RECT& rcCell, RECT* pRects, DWORD dwAreaFlags,
                    DWORD dwHelperPaintFlags = 0) const override;
    void PaintButton(const CExtGridWnd& wndGrid, CDC& dc, INT nButtonType, const RECT& rcButton, LONG nColNo,
                     LONG nRowNo, INT nColType, INT nRowType, DWORD dwAreaFlags,
                     DWORD dwHelperPaintFlags) const override;

    // True when the cell's text is rejected by the filter.
    virtual bool IsCellFilteredOut(const CExtGridCell& cell) const;
    virtual bool IsTextFilteredOut(LPCTSTR text) const;
    virtual bool IsRejectedByTextFilter(LPCTSTR text) const;
    virtual bool IsRejectedByValueFilter(LPCTSTR text) const;
    virtual bool IsFilterActive() const;
    // Empties the conditions and the shown values, shows all; the stored values stay.
    virtual void ClearFilter();
    virtual bool IsFilterMenuEnabled() const;
    // The filter state after the header's data. Loading a state of another
    // schema, or counts the archive cannot hold, raises the archive exception.
    virtual void SerializeFilter(CArchive& ar);

    // The filter menu for the cell at hit; false when nothing can be offered
    // or an item cannot be added. EndFilterMenu forgets the open menu.
    virtual bool BuildFilterMenu(CExtPopupMenuWnd& menu, CExtGridWnd& grid, const CExtGridHitTestInfo& hit);
    virtual bool BuildFilterMenu(CExtPopupMenuWnd& menu, DropDownTrackInfo& info);
    static void EndFilterMenu();
    // The tracking record of the open filter menu, or null.
    static DropDownTrackInfo* GetFilterMenuTrackInfo();
    // The drop-down button opens the filter menu instead of a list; a chosen
    // sort or clear command runs when the menu closes.
    using CExtGridCellHeader::TrackDropDownList;
    bool TrackDropDownList(DropDownTrackInfo& info) override;

    // The value list of the menu: item 0 is "(Show All)", then the values;
    // an item's data is its check.
    CSize GetDropDownDefaultSize(const CExtGridWnd& wndGrid, CExtPopupListBoxMenuWnd* pPopup) const override;
    void MeasureDropDownCheck(CSize& sizeCheck, CDC* pDC, const CExtGridWnd& wndGrid) const override;
    bool OnDropDownInitContent(CExtPopupInplaceListBox& list, DropDownTrackInfo& info) override;
    bool OnDropDownSelEndOK(CExtPopupInplaceListBox& list, DropDownTrackInfo& info) override;
    bool OnDropDownItemClick(CExtPopupInplaceListBox& list, DropDownTrackInfo& info) override;
    bool OnDropDownDrawItem(CExtPopupInplaceListBox& list, DropDownTrackInfo& info, LPDRAWITEMSTRUCT pDIS) override;
    bool OnDropDownMeasureItem(CExtPopupInplaceListBox& list, DropDownTrackInfo& info,
                               LPMEASUREITEMSTRUCT pMIS) override;
    virtual bool GetValueItemCheck(int index, CExtPopupInplaceListBox& list) const;
    virtual void SetValueItemCheck(int index, bool check, CExtPopupInplaceListBox& list, DropDownTrackInfo& info);
    // A chosen sort or clear command of the menu; false for other commands.
    virtual bool OnFilterMenuCommand(CExtGridWnd& grid, const CExtGridHitTestInfo& hit, UINT command);
    // The condition edit fields: the control id (30607-30614) names the condition.
    virtual bool OnFilterEditVerify(CWnd* edit, const CString& before, const CString& after);
    virtual void OnFilterEditChanged(CWnd* edit, const CString& text, bool ignore);
    // Every message of a condition field passes here first; true (with
    // *result) takes it over. The base leaves it to the menu.
    virtual bool OnFilterEditPaint(LRESULT* result, UINT message, WPARAM wParam, LPARAM lParam, CWnd* edit);

    static bool FilterEditPaintProc(LRESULT* result, UINT message, WPARAM wParam, LPARAM lParam, CWnd* edit,
                                    void* cookie);
    static bool FilterEditVerifyProc(CWnd* edit, void* cookie, const CString& before, const CString& after);
    static void FilterEditValueProc(CWnd* edit, void* cookie, const CString& text);
    static void CollectColumnValuesProc(CExtArray& values, CExtGridWnd& grid, LONG column);
    static void CollectRowValuesProc(CExtArray& values, CExtGridWnd& grid, LONG row);

    CString m_arrConditions[CONDITION_COUNT];
    CExtArray m_arrShownValues, m_arrStoredValues;
    BYTE m_nFilterFlags;
    INT m_nEditWidth;

private:
    bool AddTextFilterMenu(CExtPopupMenuWnd& menu, CExtGridWnd& grid, const CString& caption);
    bool AddValueFilterMenu(CExtPopupMenuWnd& menu, DropDownTrackInfo& info);
    // The values the list offers: from the grid (false when it refuses) or the stored ones.
    bool GetOfferedValues(CExtArray& values, DropDownTrackInfo& info) const;
    // The cell's place as the grid's hit record.
    static CExtGridHitTestInfo HitOf(const DropDownTrackInfo& info);
};
