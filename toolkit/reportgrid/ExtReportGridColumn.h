// CExtReportGridColumn: the header cell of one report grid column. Its text
// is the column's name; it adds a category, its owner and the permissions
// the sort, group and column features consult. IExtReportGridOwner is what
// the report model asks of the grid that owns it.
#pragma once

#include "ExtGridCellHeader.h"
#include "ExtTreeGridDataProvider.h"

class CExtReportGridColumn;
class CExtReportGridItem;
class CExtReportGridSortOrder;

// The report grid window implements this; the model never needs a window.
class IExtReportGridOwner
{
public:
    virtual ~IExtReportGridOwner() {}
    virtual void OnTreeNodeDestroyed(CExtTreeGridCellNode* pNode) = 0;
    virtual bool ChangeColumnNames(LPCTSTR sName, LPCTSTR sCategory, LPCTSTR sNewName, LPCTSTR sNewCategory,
                                   bool bRedraw) = 0;
    virtual void OnCannotGroupOrSort(const CExtReportGridSortOrder& order, INT nIndex, bool bGrouping) = 0;
    virtual void OnItemRegistered(CExtReportGridItem* pItem) = 0;
    // The extra space of a report row; false for none.
    virtual bool GetRowExtraSpace(CExtReportGridItem* pItem, INT& nValue, bool bWhich) = 0;
};

class CExtReportGridColumn : public CExtGridCellHeaderFilter
{
    DECLARE_SERIAL(CExtReportGridColumn)
public:
    enum
    {
        FlagActive = 0x01,
        FlagGroupable = 0x02,
        FlagAscending = 0x04,
        FlagInColumnMenu = 0x08,
        FlagUserAlignable = 0x10,
        FlagsStored = 0x1F,
    };
    enum
    {
        StyleExNotSortable = 0x1,
        StyleExNotDraggable = 0x2,
        StyleExKeepVisibleWhenGrouped = 0x2000,
    };

    explicit CExtReportGridColumn(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    virtual CString GetName() const;
    virtual void SetName(LPCTSTR sName);
    virtual CString GetCategory() const;
    virtual void SetCategory(LPCTSTR sCategory);
    virtual void SetNameAndCategory(LPCTSTR sName, LPCTSTR sCategory);
    virtual bool IsListedInColumnMenu() const;
    virtual void SetListedInColumnMenu(bool bSet);
    virtual bool IsUserAlignable() const;
    virtual void SetUserAlignable(bool bSet);
    virtual bool IsGroupable() const;
    virtual void SetGroupable(bool bSet);
    virtual bool IsSortable() const;
    virtual void SetSortable(bool bSet);
    virtual bool IsDraggable() const;
    virtual void SetDraggable(bool bSet);
    virtual bool IsAscending() const;
    virtual void SetAscending(bool bSet);
    // The chip's size in the group area: the column width (75 without one) or
    // the header content when wider, by the owner's header row height (23 without an owner).
    virtual CSize& MeasureGroupChip(CSize& size);

    bool IsActive() const { return (m_nFlags & FlagActive) != 0; }
    void SetActiveFlag(bool bSet) { SetFlag(FlagActive, bSet); }
    INT GetMenuCommandId() const { return m_nMenuCmdId; }
    void SetMenuCommandId(INT nId) { m_nMenuCmdId = nId; }
    IExtReportGridOwner* GetOwner() const { return m_pOwner; }
    void SetOwner(IExtReportGridOwner* pOwner) { m_pOwner = pOwner; }

    // The order a header click asks for (plain, or Shift to add a key),
    // built from the live order.
    void BuildHeaderClickOrder(const CExtReportGridSortOrder& live, bool bShift, CExtReportGridSortOrder& out);

    // A click on the header sorts through the report order; a drag moves on.
    bool OnOuterCellTrackEnd(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo, INT nMouseButton, UINT nFlags,
                             bool bReleasedInside, bool bDragStarted) override;
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CExtGridCell& other) override;
    void SetText(LPCTSTR str, bool bAllowChangeDataType = false) override;
    bool PaintBackground(const CExtGridWnd& wndGrid, CDC& dc, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo,
                         LONG nRowNo, INT nColType, INT nRowType, const RECT& rcCellExtra, const RECT& rcCell,
                         const RECT& rcVisibleRange, DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const override;
    void PaintSortArrow(const CExtGridWnd& wndGrid, CDC& dc, const RECT& rcSortArrow, LONG nColNo, LONG nRowNo,
                        INT nColType, INT nRowType, DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const override;
    COLORREF GetTextColor(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                          DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const override;
    // A right-button release the cell leaves alone opens the owner's context menu.
    bool OnMouseClick(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo, UINT nButton, UINT nEvent,
                      UINT nFlags) override;

protected:
    void SetFlag(BYTE nFlag, bool bSet) { m_nFlags = bSet ? (m_nFlags | nFlag) : (m_nFlags & ~nFlag); }
    void StoreText(LPCTSTR str) { CExtGridCellHeaderFilter::SetText(str ? str : _T("")); }

    INT m_nMenuCmdId;
    BYTE m_nFlags;
    CString m_strCategory;
    IExtReportGridOwner* m_pOwner;
};
