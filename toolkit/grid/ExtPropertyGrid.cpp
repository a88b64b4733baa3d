// Property values in a property grid window: row synchronisation, the name
// and compound cells.
#include "ExtPropertyGrid.h"

#include "ExtGridInputUtil.h"
#include "paint/PaintManager.h"

// Keeps the rows of a property grid in step with the property items behind them and draws the name
// column. Two pointer maps tie each registered item to its tree row; SyncGridRow fills them, the
// name cell reads them through RowItem, and OnTreeNodeDestroyed clears them. After an edit or a
// reset, SyncAllGrids runs SyncGrid over the windows the owner lists, copying the items' cells
// into column 1 of the rows. A row that was not registered has no item, so copying skips it and
// the name cell paints it as an ordinary string cell.
IMPLEMENT_DYNCREATE(CExtPropertyGridWndBase, CExtTreeGridWnd)
IMPLEMENT_SERIAL(CExtPropertyGridCellArea, CExtGridCellStringDM, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtPropertyGridCellCompound, CExtGridCellString, VERSIONABLE_SCHEMA | 1)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtPropertyGridCellArea)
EXT_GRID_CELL_IMPLEMENT_CLONE(CExtPropertyGridCellCompound)

namespace
{
// Set on a value cell by every assignment and reset.
const DWORD kAssignedBit = 4;
// Set on a mixed value's grid cell while its sources differ.
const DWORD kMixedBit = 8;
// The paint manager's colour of category rows.
const int kCategoryColor = 1000;

CExtGridCell* ValueGridCell(CExtPropertyGridWndBase& wndGrid, HTREEITEMGRID hItem)
{
    // Column 1 holds the values. A null row handle gives a null cell, so callers can pass the
    // result of a failed PropertyItemToTreeItem straight in.
    return hItem != NULL ? wndGrid.GetItemCell(hItem, 1, 0, NULL, true, true) : NULL;
}

// Overwrites the contents of an existing cell instead of replacing the object, so pointers to the
// target stay valid. If either side is missing, nothing is copied or marked.
void CopyMarked(CExtGridCell* pTo, CExtGridCell* pFrom)
{
    if (pTo == NULL || pFrom == NULL)
        return;
    pTo->CopyFrom(*pFrom);
    // The bit is set after the copy, so nothing CopyFrom brings along can undo it.
    pTo->ModifyStyleEx(kAssignedBit, 0);
}

void SetMixedMarker(CExtGridCell* pCell, bool bMixed)
{
    // ModifyStyleEx takes the bits to add first and the bits to remove second, so exactly one
    // argument carries the bit and a stale marker is cleared as surely as a new one is set.
    if (pCell != NULL)
        pCell->ModifyStyleEx(bMixed ? kMixedBit : 0, bMixed ? 0 : kMixedBit);
}

// Writes the item's text both to its row in this window and to its own active cell, so that grid
// and model agree. An item without a row here still gets its active cell updated.
void SetOwnText(CExtPropertyGridWndBase& wndGrid, CExtPropertyItem& item)
{
    CString sText;
    item.ActiveTextGet(sText);
    if (CExtGridCell* pCell = ValueGridCell(wndGrid, wndGrid.PropertyItemToTreeItem(&item)))
        pCell->SetText(sText);
    if (CExtGridCell* pActive = item.ActiveCellGet())
        pActive->SetText(sText);
}

bool IsCategory(const CExtPropertyItem* pItem)
{
    return pItem != NULL && pItem->IsKindOf(RUNTIME_CLASS(CExtPropertyCategory));
}

} // namespace

// --- the window ----------------------------------------------------------------

CExtPropertyGridWndBase::CExtPropertyGridWndBase() : m_dwPropertyOptions(0) {}

// Null means that the item has no row in this window. That is normal for the sources of a mixed
// value, whose row is registered to the mixed value itself.
HTREEITEMGRID CExtPropertyGridWndBase::PropertyItemToTreeItem(const CExtPropertyItem* pItem) const
{
    void* p = NULL;
    return m_mapItemToTree.Lookup((void*)pItem, p) ? (HTREEITEMGRID)p : NULL;
}

CExtPropertyItem* CExtPropertyGridWndBase::PropertyItemFromTreeItem(HTREEITEMGRID hItem) const
{
    void* p = NULL;
    return m_mapTreeToItem.Lookup((void*)hItem, p) ? (CExtPropertyItem*)p : NULL;
}

CExtPropertyItem* CExtPropertyGridWndBase::PropertyItemFromRow(LONG nRowNo)
{
    HTREEITEMGRID hItem = GetItemAtRow(nRowNo);
    return hItem != NULL ? PropertyItemFromTreeItem(hItem) : NULL;
}

// Binds both directions. If the row belonged to another item, that item's entry is dropped first:
// when row R passes from item A to item B, A no longer finds R, and R leads to B. Registering the
// same pair again changes nothing.
bool CExtPropertyGridWndBase::PropertyItemRegister(CExtPropertyItem* pItem, HTREEITEMGRID hItem)
{
    if (pItem == NULL || hItem == NULL)
        return false;
    void* pOld = NULL;
    if (m_mapTreeToItem.Lookup(hItem, pOld) && pOld != pItem)
        m_mapItemToTree.RemoveKey(pOld);
    m_mapItemToTree.SetAt(pItem, hItem);
    m_mapTreeToItem.SetAt(hItem, pItem);
    return true;
}

void CExtPropertyGridWndBase::PropertyRowExpand(LONG nRowNo, INT nAction)
{
    // A row number without a tree item is ignored.
    if (HTREEITEMGRID hItem = GetItemAtRow(nRowNo))
        ExpandItem(hItem, nAction, true);
}

// Runs while the node pointer is still a valid key; without it the maps would hand out a row that
// is gone. The base class is called last, after the maps have let go of the node.
void CExtPropertyGridWndBase::OnTreeNodeDestroyed(CExtTreeGridCellNode* pNode)
{
    void* pItem = NULL;
    if (m_mapTreeToItem.Lookup(pNode, pItem))
    {
        m_mapTreeToItem.RemoveKey(pNode);
        void* pTree = NULL;
        // The item may have been bound to a newer row in the meantime. Its entry is removed only
        // if it still names the dying node, so the newer binding survives.
        if (m_mapItemToTree.Lookup(pItem, pTree) && pTree == pNode)
            m_mapItemToTree.RemoveKey(pItem);
    }
    CExtTreeGridWnd::OnTreeNodeDestroyed(pNode);
}

// --- rows ----------------------------------------------------------------------

bool CExtPropertyItem::SyncGridRow(CExtPropertyGridWndBase& wndGrid, HTREEITEMGRID hItem, LONG, CExtGridCell* pCell)
{
    // The item's expanded flag decides and the tree row follows. ExpandItem is called only when
    // the two differ, with 1 to collapse and 2 to expand.
    bool bShownExpanded = wndGrid.IsItemExpanded(hItem);
    if (bShownExpanded && !IsExpanded())
        wndGrid.ExpandItem(hItem, 1, true);
    else if (!bShownExpanded && IsExpanded())
    {
        // Expanding must not move the focus to the new rows.
        wndGrid.LockFocus(true);
        wndGrid.ExpandItem(hItem, 2, true);
        // Must pair with the lock above, or the window would be left with its focus locked.
        wndGrid.LockFocus(false);
    }
    if (pCell != NULL)
    {
        pCell->ModifyStyle(0, 0x11800000);
        // The marker starts out cleared for every kind of item; the mixed override sets it again
        // afterwards where the sources differ.
        pCell->ModifyStyleEx(0, kMixedBit);
    }
    return wndGrid.PropertyItemRegister(this, hItem);
}

// The order matters. The first source prepares the row as it would its own, but in doing so it
// clears the mixed marker and registers itself for the row. The marker is therefore set after that
// call, and this view is registered last to take the row back.
bool CExtPropertyValueMixed::SyncGridRow(CExtPropertyGridWndBase& wndGrid, HTREEITEMGRID hItem, LONG nColNo,
                                         CExtGridCell* pCell)
{
    CExtPropertyItem::SyncGridRow(wndGrid, hItem, nColNo, pCell);
    if (m_arrSources.GetSize() > 0)
        m_arrSources[0]->SyncGridRow(wndGrid, hItem, nColNo, pCell);
    SetMixedMarker(pCell, IsActiveValueMixed());
    // The row shows this view, not its first source.
    return wndGrid.PropertyItemRegister(this, hItem);
}

void CExtPropertyValueCompound::SyncGrid(CExtPropertyGridWndBase& wndGrid, bool bReset, bool bDeep)
{
    // Without bDeep the loop does not run at all, and only the compound's own text or reset is
    // handled below.
    for (INT i = 0; bDeep && i < (INT)m_arrParts.GetSize(); i++)
    {
        CExtPropertyItem* pPart = m_arrParts[i];
        // A nested compound goes first, because its own SyncGrid rewrites the text of its active
        // cell, which is then copied to its row further down.
        if (CExtPropertyValueCompound* pCompound = DYNAMIC_DOWNCAST(CExtPropertyValueCompound, pPart))
            pCompound->SyncGrid(wndGrid, bReset, bDeep);
        HTREEITEMGRID hPart = wndGrid.PropertyItemToTreeItem(pPart);
        if (hPart == NULL)
            continue;
        // On a reset the default goes into the active cell before the active cell goes into the
        // grid, so the row shows the default value. Swapping the two copies would leave the old
        // value on screen.
        if (bReset)
            CopyMarked(pPart->ActiveCellGet(), pPart->DefaultCellGet());
        CopyMarked(ValueGridCell(wndGrid, hPart), pPart->ActiveCellGet());
    }
    if (bReset)
    {
        ResetToDefault();
        return;
    }
    SetOwnText(wndGrid, *this);
}

void CExtPropertyValueCompound::SyncAllGrids(CExtPropertyGridOwner& owner, bool bReset, bool bDeep)
{
    // The owner fills the array. The same bReset and bDeep are passed on for each window, since
    // one store can be shown in several grids at once.
    CExtPropertyGridOwner::GridArray arrGrids;
    owner.GetGridWindows(arrGrids);
    for (INT i = 0; i < (INT)arrGrids.GetSize(); i++)
        SyncGrid(*arrGrids[i], bReset, bDeep);
}

void CExtPropertyValueMixedCompound::SyncGrid(CExtPropertyGridWndBase& wndGrid, bool bReset, bool bDeep)
{
    // Runs before any cell is copied, so the grid cell and its mixed marker are worked out from
    // the values after the reset.
    if (bReset)
        ResetToDefault();
    CExtPropertyValueMixed* pPart = bDeep ? MixedPartGetAt(0) : NULL;
    if (pPart != NULL)
    {
        if (CExtPropertyValueMixedCompound* pCompound = DYNAMIC_DOWNCAST(CExtPropertyValueMixedCompound, pPart))
            pCompound->SyncGrid(wndGrid, bReset, bDeep);
        HTREEITEMGRID hPart = wndGrid.PropertyItemToTreeItem(pPart);
        if (hPart != NULL)
        {
            if (bReset)
                CopyMarked(pPart->ActiveCellGet(), pPart->DefaultCellGet());
            CExtGridCell* pGridCell = ValueGridCell(wndGrid, hPart);
            CopyMarked(pGridCell, pPart->ActiveCellGet());
            // Set after the copy for the same reason as the assigned bit: the marker has to
            // describe the current sources, not whatever the copied cell carried.
            SetMixedMarker(pGridCell, pPart->IsActiveValueMixed());
        }
    }
    if (!bReset)
        SetOwnText(wndGrid, *this);
}

void CExtPropertyValueMixedCompound::SyncAllGrids(CExtPropertyGridOwner& owner, bool bReset, bool bDeep)
{
    CExtPropertyGridOwner::GridArray arrGrids;
    owner.GetGridWindows(arrGrids);
    for (INT i = 0; i < (INT)arrGrids.GetSize(); i++)
        SyncGrid(*arrGrids[i], bReset, bDeep);
}

// --- the name cell -------------------------------------------------------------

CExtPropertyGridCellArea::CExtPropertyGridCellArea(CExtGridDataProvider* pDataProvider)
    : CExtGridCellStringDM(pDataProvider)
{
    // The check mark stands for the expanded state, as OnMouseClick reads it, so a new name cell
    // starts out expanded.
    ModifyStyle(__EGCS_CHECKED, 0);
}

// Gives null for a window that is not a property grid, for outer rows (a row type other than 0)
// and for unregistered rows. The const is cast away because PropertyItemFromRow is not a const
// method.
CExtPropertyItem* CExtPropertyGridCellArea::RowItem(const CExtGridWnd& wndGrid, LONG nRowNo, INT nRowType)
{
    CExtPropertyGridWndBase* pGrid =
        DYNAMIC_DOWNCAST(CExtPropertyGridWndBase, const_cast<CObject*>((const CObject*)&wndGrid));
    if (pGrid == NULL || nRowType != 0)
        return NULL;
    return pGrid->PropertyItemFromRow(nRowNo);
}

bool CExtPropertyGridCellArea::PaintBackground(const CExtGridWnd& wndGrid, CDC& dc, LONG nVisibleColNo,
                                               LONG nVisibleRowNo, LONG nColNo, LONG nRowNo, INT nColType, INT nRowType,
                                               const RECT& rcCellExtra, const RECT& rcCell, const RECT& rcVisibleRange,
                                               DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const
{
    // Category rows are filled in whichever column this cell paints, while the strip is drawn by
    // column 0 alone. The base class paints last, on top of both.
    const CExtPropertyGridWndBase* pGrid =
        DYNAMIC_DOWNCAST(CExtPropertyGridWndBase, const_cast<CObject*>((const CObject*)&wndGrid));
    if (pGrid != NULL)
    {
        COLORREF clrTheme = g_PaintManagerHolder->GetColor(kCategoryColor);
        if (IsCategory(RowItem(wndGrid, nRowNo, nRowType)))
        {
            if (pGrid->m_brushCategory.GetSafeHandle() != NULL)
                dc.FillRect(&rcCell, const_cast<CBrush*>(&pGrid->m_brushCategory));
            else
                dc.FillSolidRect(&rcCell, clrTheme);
        }
        if (nColNo == 0)
        {
            CRect rcClient;
            ::GetClientRect(pGrid->GetSafeHwnd(), &rcClient);
            // Spans from the window's left edge to the left edge of the cell. With the client area
            // starting at 0 and the cell at 18, the strip is 18 pixels wide; a cell that starts at
            // 0 leaves it empty and nothing is drawn.
            CRect rcStrip(rcClient.left, rcCell.top, rcCell.left, rcCell.bottom);
            if (!rcStrip.IsRectEmpty())
            {
                if (pGrid->m_brushStrip.GetSafeHandle() != NULL)
                    dc.FillRect(&rcStrip, const_cast<CBrush*>(&pGrid->m_brushStrip));
                else
                    dc.FillSolidRect(&rcStrip, clrTheme);
            }
        }
    }
    return CExtGridCellStringDM::PaintBackground(wndGrid, dc, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType,
                                                 nRowType, rcCellExtra, rcCell, rcVisibleRange, dwAreaFlags,
                                                 dwHelperPaintFlags);
}

HFONT CExtPropertyGridCellArea::GetPaintFont(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType,
                                             INT nRowType, bool& bFontMustBeDestroyed) const
{
    CExtPropertyItem* pItem = RowItem(wndGrid, nRowNo, nRowType);
    const CExtPropertyGridWndBase* pGrid =
        DYNAMIC_DOWNCAST(CExtPropertyGridWndBase, const_cast<CObject*>((const CObject*)&wndGrid));
    // Categories are bold regardless of options; other items need both the option bit and a
    // modified value.
    bool bBold = IsCategory(pItem) ||
                 (pItem != NULL && pGrid != NULL &&
                  (pGrid->m_dwPropertyOptions & CExtPropertyGridWndBase::OPT_MODIFIED_BOLD) && pItem->IsModified());
    if (!bBold)
        return CExtGridCellStringDM::GetPaintFont(wndGrid, nColNo, nRowNo, nColType, nRowType, bFontMustBeDestroyed);
    // The bold font belongs to the paint manager and is shared, so the caller must not destroy it.
    bFontMustBeDestroyed = false;
    return (HFONT)g_PaintManagerHolder->m_fontDefaultBold.GetSafeHandle();
}

COLORREF CExtPropertyGridCellArea::GetTextColor(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType,
                                                INT nRowType, DWORD dwAreaFlags, DWORD dwHelperPaintFlags) const
{
    const CExtPropertyGridWndBase* pGrid =
        DYNAMIC_DOWNCAST(CExtPropertyGridWndBase, const_cast<CObject*>((const CObject*)&wndGrid));
    // The category colour applies unless the plain text option is set; other rows fall through to
    // the base colour.
    if (pGrid != NULL && (pGrid->m_dwPropertyOptions & CExtPropertyGridWndBase::OPT_CATEGORY_PLAIN_TEXT) == 0 &&
        IsCategory(RowItem(wndGrid, nRowNo, nRowType)))
        return const_cast<CExtPropertyGridWndBase*>(pGrid)->GetThemeColor(COLOR_3DDKSHADOW);
    return CExtGridCellStringDM::GetTextColor(wndGrid, nColNo, nRowNo, nColType, nRowType, dwAreaFlags,
                                              dwHelperPaintFlags);
}

CRect CExtPropertyGridCellArea::GetIconMargins(const CExtGridWnd& wndGrid, LONG nColNo, LONG nRowNo, INT nColType,
                                               INT nRowType) const
{
    CRect margins = CExtGridCellStringDM::GetIconMargins(wndGrid, nColNo, nRowNo, nColType, nRowType);
    CExtPropertyItem* pItem = RowItem(wndGrid, nRowNo, nRowType);
    if (pItem == NULL || IsCategory(pItem))
        return margins;
    // Walks up through the parents and counts compounds of either kind. A part of a compound that
    // itself sits in a compound gets 2 * 14 = 28 added to the left margin; categories on the way
    // add nothing.
    for (CExtPropertyItem* p = pItem->ParentGet(); p != NULL; p = p->ParentGet())
        if (p->IsKindOf(RUNTIME_CLASS(CExtPropertyValueCompound)) ||
            p->IsKindOf(RUNTIME_CLASS(CExtPropertyValueMixedCompound)))
            margins.left += kCompoundIndent;
    return margins;
}

bool CExtPropertyGridCellArea::OnMouseClick(CExtGridWnd& wndGrid, const CExtGridHitTestInfo& htInfo, UINT nButton,
                                            UINT nEvent, UINT nFlags)
{
    if ((GetStyle() & __EGCS_NO_INPUT) != 0)
        return false;
    CExtPropertyGridWndBase* pGrid = DYNAMIC_DOWNCAST(CExtPropertyGridWndBase, &wndGrid);
    // A click with Shift or Ctrl held is left to the base class, as is one outside the check part
    // or on a cell without a check style.
    bool bPlainLeft = nButton == 1 && (nEvent == 1 || nEvent == 2) && (nFlags & (MK_SHIFT | MK_CONTROL)) == 0;
    if (pGrid == NULL || !bPlainLeft || (htInfo.m_dwAreaFlags & CExtGridHitTestInfo::PART_CHECK) == 0 ||
        (GetStyle() & __EGCS_CHK_MASK) == 0)
        return CExtGridCellStringDM::OnMouseClick(wndGrid, htInfo, nButton, nEvent, nFlags);
    if ((htInfo.m_dwAreaFlags & CExtGridHitTestInfo::AREA_DATA) != 0)
        zvgrid::FocusAndSelect(wndGrid, htInfo.m_nColNo, htInfo.m_nRowNo);
    // A cleared check means the row is collapsed, so the click expands it (2); a set check
    // collapses it (1).
    pGrid->PropertyRowExpand(htInfo.m_nRowNo, (GetStyle() & __EGCS_CHECKED) == 0 ? 2 : 1);
    return true;
}

void CExtPropertyGridCellArea::HitTestParts(const CExtGridWnd& wndGrid, CExtGridHitTestInfo& htInfo,
                                            const POINT& ptClient) const
{
    // The base class has to fill in the flags first, since the edge bits are then taken away on
    // category rows, which therefore report no left or right cell edge.
    CExtGridCellStringDM::HitTestParts(wndGrid, htInfo, ptClient);
    if ((htInfo.m_dwAreaFlags & CExtGridHitTestInfo::AREA_DATA) != 0 &&
        IsCategory(RowItem(wndGrid, htInfo.m_nRowNo, 0)))
        htInfo.m_dwAreaFlags &= ~(CExtGridHitTestInfo::EDGE_LEFT | CExtGridHitTestInfo::EDGE_RIGHT);
}

CExtPropertyGridCellCompound::CExtPropertyGridCellCompound(CExtGridDataProvider* pDataProvider)
    : CExtGridCellString(pDataProvider)
{
}
