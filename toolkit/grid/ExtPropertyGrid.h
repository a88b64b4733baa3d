// What property values need of the window that shows them, and the two cells
// of that window: CExtPropertyGridWndBase is a tree grid whose rows are
// registered property items (column 0 the names, column 1 the values);
// CExtPropertyGridOwner lists the windows that show one store.
// CExtPropertyGridCellArea is the name cell, CExtPropertyGridCellCompound the
// text cell of compound values.
#pragma once

#include "ExtGridCellText.h"
#include "ExtPropertyStore.h"
#include "ExtTreeGridWnd.h"

class CExtPropertyGridWndBase : public CExtTreeGridWnd
{
    DECLARE_DYNCREATE(CExtPropertyGridWndBase)
public:
    // Option bits of the cells: category text in the base colour, modified
    // values in bold.
    enum
    {
        OPT_CATEGORY_PLAIN_TEXT = 0x4,
        OPT_MODIFIED_BOLD = 0x8,
    };

    CExtPropertyGridWndBase();

    virtual HTREEITEMGRID PropertyItemToTreeItem(const CExtPropertyItem* pItem) const;
    virtual CExtPropertyItem* PropertyItemFromTreeItem(HTREEITEMGRID hItem) const;
    // The item of a data row; null for outer rows and unregistered ones.
    virtual CExtPropertyItem* PropertyItemFromRow(LONG nRowNo);
    // Binds a row's tree item to its property item; true when bound.
    virtual bool PropertyItemRegister(CExtPropertyItem* pItem, HTREEITEMGRID hItem);
    // The name cell's click: nAction 1 collapse, 2 expand.
    virtual void PropertyRowExpand(LONG nRowNo, INT nAction);

    void OnTreeNodeDestroyed(CExtTreeGridCellNode* pNode) override;

    DWORD m_dwPropertyOptions;
    // Category rows and the strip left of the name column; none: the theme.
    CBrush m_brushCategory;
    CBrush m_brushStrip;

protected:
    CMapPtrToPtr m_mapItemToTree;
    CMapPtrToPtr m_mapTreeToItem;
};

class CExtPropertyGridOwner
{
public:
    typedef CTypedPtrArray<CPtrArray, CExtPropertyGridWndBase*> GridArray;
    virtual ~CExtPropertyGridOwner() {}
    virtual void GetGridWindows(GridArray& arrGrids) = 0;
};

class CExtPropertyGridCellArea : public CExtGridCellStringDM
{
    DECLARE_SERIAL(CExtPropertyGridCellArea)
public:
    explicit CExtPropertyGridCellArea(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()

    bool PaintBackground(const CExtGridWnd& wndGrid, CDC& dc, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo,
                         LONG nRowNo, INT nColType, INT nRowType, const RECT& rcCellExtra, const RECT& rcCell,
                         const RECT& rcVisibleRange, DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const override;
    HFONT GetPaintFont(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                       bool& bFontMustBeDestroyed) const override;
    COLORREF GetTextColor(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                          DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const override;
    // A value row moves right by kCompoundIndent for each compound around it.
    CRect GetIconMargins(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType,
                         INT nRowType) const override;
    enum
    {
        kCompoundIndent = 14
    };
    bool OnMouseClick(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo, UINT nButton, UINT nEvent,
                      UINT nFlags) override;
    void HitTestParts(const CExtGridWnd& wndGrid, CExtGridHitTestInfo& htInfo, const POINT& ptClient) const override;

protected:
    static CExtPropertyItem* RowItem(const CExtGridWnd& wndGrid, LONG nRowNo, INT nRowType);
};

class CExtPropertyGridCellCompound : public CExtGridCellString
{
    DECLARE_SERIAL(CExtPropertyGridCellCompound)
public:
    explicit CExtPropertyGridCellCompound(CExtGridDataProvider* pDataProvider = NULL);
    EXT_GRID_CELL_DECLARE_CLONE()
};
