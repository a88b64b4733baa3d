// CExtTreeGridWnd: the item interface, focus that follows the item, keys and
// mouse for expanding, and the outline painting of the tree column.
#include "ExtTreeGridWnd.h"

#include <algorithm>

#include "paint/PaintManager.h"

// Presents a tree of items as the rows of a grid, with the nodes held by a data provider and each
// displayed node taking one data row. Calls that change the tree go to the provider first; then
// the row count, the scroll bars and the picture are brought up to date, in that order. Row
// numbers shift whenever a branch opens, closes or sorts, so focus is remembered as an item and
// turned back into a row afterwards. Clicks, keys and painting meet in the same helpers for indent
// and button position. One counter, m_nTreeLayoutSuspend, switches the indent and immediate
// updates off during resizing.
IMPLEMENT_DYNCREATE(CExtTreeGridWnd, CExtGridWnd)

namespace
{
// Check boxes and cell buttons keep their clicks; an icon is part of the row.
const DWORD kPartFlags = CExtGridHitTestInfo::PART_CHECK | CExtGridHitTestInfo::PART_BUTTON;
} // namespace

// Bit 0x2 of the tree style fills the drawn expand button with the window colour; bit 0x1, off
// here, gives items of zero indent a button area.
CExtTreeGridWnd::CExtTreeGridWnd() : m_nTreeStyle(0x2), m_nFocusLock(0), m_nTreeLayoutSuspend(0) {}

CExtGridDataProvider* CExtTreeGridWnd::QueryDataProvider()
{
    return MakeDataProvider<CExtTreeGridDataProvider>([this](CExtTreeGridDataProvider& provider)
                                                      { provider.SetOwner(this); });
}

// The cast yields NULL when the provider is of another type, which is why the callers test the
// result.
CExtTreeGridDataProvider* CExtTreeGridWnd::GetTreeDataProvider()
{
    return dynamic_cast<CExtTreeGridDataProvider*>(QueryDataProvider());
}

void CExtTreeGridWnd::PreSubclassWindow()
{
    CExtGridWnd::PreSubclassWindow();
    InitRootItem();
}

// While the counter is raised, UpdateNow does nothing and ContentLeft reports cells without
// indent, so the base class resizes plain columns.
void CExtTreeGridWnd::TrackResize(bool start, bool end, const CPoint* point)
{
    m_nTreeLayoutSuspend++;
    CExtGridWnd::TrackResize(start, end, point);
    ResumeTreeLayout();
}

void CExtTreeGridWnd::ApplyExtent(bool column, LONG index, INT extent)
{
    m_nTreeLayoutSuspend++;
    CExtGridWnd::ApplyExtent(column, index, extent);
    ResumeTreeLayout();
}

void CExtTreeGridWnd::ResumeTreeLayout()
{
    // The counter drops even when there is no window, so each raise stays paired. With nested
    // calls it goes 2, 1, 0 and only the last one updates and repaints.
    if (--m_nTreeLayoutSuspend > 0 || GetSafeHwnd() == NULL)
        return;
    UpdateScrollBars();
    Invalidate();
}

void CExtTreeGridWnd::UpdateNow()
{
    if (m_nTreeLayoutSuspend == 0)
        CExtGridWnd::UpdateNow();
}

// The base class measures the cell content alone. Data cells of the tree column also need their
// indent: content 80 wide at indent 32 asks for 112.
void CExtTreeGridWnd::OnBestFitColumnMeasure(LONG column, LONG row, INT columnType, INT rowType, CSize& size)
{
    CExtGridWnd::OnBestFitColumnMeasure(column, row, columnType, rowType, size);
    CExtTreeGridDataProvider* pProvider = GetTreeDataProvider();
    if (columnType == 0 && rowType == 0 && pProvider && IsTreeColumn(column))
        size.cx += pProvider->GetRowIndent((ULONG)row);
}

// Besides returning the count this stores it in m_nCountOfRows, hence the const_cast. Other
// methods call it just for that effect after the tree has changed.
LONG CExtTreeGridWnd::GetRowCount() const
{
    CExtTreeGridWnd* pThis = const_cast<CExtTreeGridWnd*>(this);
    CExtTreeGridDataProvider* pProvider = pThis->GetTreeDataProvider();
    LONG nCount = pProvider ? (LONG)pProvider->GetDisplayedNodeCount() : 0;
    pThis->m_nCountOfRows = nCount;
    return nCount;
}

// Rows mirror displayed nodes and cannot be removed by number; RemoveItem takes nodes out instead.
LONG CExtTreeGridWnd::RemoveRows(LONG, LONG, bool)
{
    return 0;
}

bool CExtTreeGridWnd::IsRowHeightUniform() const
{
    DWORD dwStyle = GetScrollItemStyle();
    if ((dwStyle & GRID_UNIFORM_HEIGHT) != 0)
        return true;
    // Without the uniform style, rows still count as uniform when either bit of 0x500000 is set
    // and there is an outer column on the left or right.
    return (dwStyle & 0x500000) != 0 && (GetOuterColumnCountLeft() > 0 || GetOuterColumnCountRight() > 0);
}

LONG CExtTreeGridWnd::GetRowExtent(LONG row, INT& extraBefore, INT& extraAfter) const
{
    CExtTreeGridWnd* pThis = const_cast<CExtTreeGridWnd*>(this);
    // Uniform rows never ask the item for its height; they and rows without an item take the base
    // class result.
    HTREEITEMGRID hItem = IsRowHeightUniform() ? NULL : pThis->GetItemAtRow(row);
    if (hItem == NULL)
        return CExtGridWnd::GetRowExtent(row, extraBefore, extraAfter);
    INT nExtent = 0;
    hItem->GetExtent(nExtent);
    extraBefore = extraAfter = 0;
    hItem->GetExtraSpace(extraBefore, false);
    hItem->GetExtraSpace(extraAfter, true);
    // The total includes the space around the row: a height of 20 with 2 before and 3 after gives
    // 25.
    return nExtent + extraBefore + extraAfter;
}

bool CExtTreeGridWnd::GetRowExtentRange(LONG row, INT& minimum, INT& maximum) const
{
    HTREEITEMGRID hItem = IsRowHeightUniform() ? NULL : const_cast<CExtTreeGridWnd*>(this)->GetItemAtRow(row);
    if (hItem == NULL)
        return CExtGridWnd::GetRowExtentRange(row, minimum, maximum);
    hItem->GetExtent(minimum, -1);
    hItem->GetExtent(maximum, 1);
    // True only if the item leaves a range between its smallest and largest height; equal limits
    // mean there is nothing to resize.
    return minimum != maximum;
}

// --- items ----------------------------------------------------------------------

HTREEITEMGRID CExtTreeGridWnd::GetRootItem()
{
    CExtTreeGridDataProvider* pProvider = GetTreeDataProvider();
    return pProvider ? pProvider->GetRootNode() : NULL;
}

HTREEITEMGRID CExtTreeGridWnd::GetItemAtRow(LONG nDataRow)
{
    CExtTreeGridDataProvider* pProvider = GetTreeDataProvider();
    if (pProvider == NULL || nDataRow < 0 || nDataRow >= (LONG)pProvider->GetDisplayedNodeCount())
        return NULL;
    // The provider numbers its rows with the outer rows first, so data row 3 with one outer row on
    // top and none at the bottom is provider row 4. The range test above uses the data row, before
    // this shift.
    return pProvider->GetNodeAtRow((ULONG)(nDataRow + GetOuterRowCountTop() + GetOuterRowCountBottom()));
}

HTREEITEMGRID CExtTreeGridWnd::GetParentItem(HTREEITEMGRID hItem)
{
    return hItem ? hItem->GetParentNode() : NULL;
}

HTREEITEMGRID CExtTreeGridWnd::GetNextItemEx(HTREEITEMGRID hItem, bool bSiblingsOnly, bool bExpandedOnly,
                                             bool bIntoChildren, bool bIncludeHidden)
{
    return hItem ? hItem->GetNextNodeEx(bSiblingsOnly, bExpandedOnly, bIntoChildren, bIncludeHidden) : NULL;
}

HTREEITEMGRID CExtTreeGridWnd::GetPrevItemEx(HTREEITEMGRID hItem, bool bSiblingsOnly, bool bExpandedOnly,
                                             bool bIntoChildren, bool bIncludeHidden)
{
    return hItem ? hItem->GetPrevNodeEx(bSiblingsOnly, bExpandedOnly, bIntoChildren, bIncludeHidden) : NULL;
}

HTREEITEMGRID CExtTreeGridWnd::GetNextItem(HTREEITEMGRID hItem, bool bSiblingsOnly, bool bExpandedOnly,
                                           bool bIncludeHidden)
{
    HTREEITEMGRID h = hItem ? hItem->GetNextNode(bSiblingsOnly, bExpandedOnly, bIncludeHidden) : NULL;
    // The root has no row of its own, so reaching it ends the walk with NULL. The Ex variants pass
    // the provider's result on unfiltered.
    return h == GetRootItem() ? NULL : h;
}

HTREEITEMGRID CExtTreeGridWnd::GetPrevItem(HTREEITEMGRID hItem, bool bSiblingsOnly, bool bExpandedOnly,
                                           bool bIncludeHidden)
{
    HTREEITEMGRID h = hItem ? hItem->GetPrevNode(bSiblingsOnly, bExpandedOnly, bIncludeHidden) : NULL;
    return h == GetRootItem() ? NULL : h;
}

LONG CExtTreeGridWnd::GetChildItemCount(HTREEITEMGRID hItem)
{
    return hItem ? hItem->GetChildCount() : 0;
}

HTREEITEMGRID CExtTreeGridWnd::GetChildItem(HTREEITEMGRID hItem, LONG nIndex)
{
    // An index outside 0 to count - 1 gives NULL instead of reaching GetChildAt.
    return hItem && nIndex >= 0 && nIndex < hItem->GetChildCount() ? hItem->GetChildAt(nIndex) : NULL;
}

HTREEITEMGRID CExtTreeGridWnd::GetFirstSiblingItem(HTREEITEMGRID hItem)
{
    return hItem ? hItem->GetFirstSibling() : NULL;
}

HTREEITEMGRID CExtTreeGridWnd::GetLastSiblingItem(HTREEITEMGRID hItem)
{
    return hItem ? hItem->GetLastSibling() : NULL;
}

HTREEITEMGRID CExtTreeGridWnd::GetFirstChildItem(HTREEITEMGRID hItem)
{
    return hItem ? hItem->GetFirstChild() : NULL;
}

HTREEITEMGRID CExtTreeGridWnd::GetLastChildItem(HTREEITEMGRID hItem)
{
    return hItem ? hItem->GetLastChild() : NULL;
}

void CExtTreeGridWnd::AfterChange(bool bRedraw)
{
    if (GetSafeHwnd() == NULL)
        return;
    // The count has to be fresh before the scroll bars are computed from it. Without a window
    // nothing here runs, so callers that need the count regardless call GetRowCount themselves.
    GetRowCount();
    UpdateScrollBars();
    if (bRedraw)
        Invalidate();
}

HTREEITEMGRID CExtTreeGridWnd::InsertItems(HTREEITEMGRID hParent, LONG nIndex, LONG nCount, bool bRedraw)
{
    CExtTreeGridDataProvider* pProvider = GetTreeDataProvider();
    if (pProvider == NULL || nCount <= 0)
        return NULL;
    HTREEITEMGRID hFirst = pProvider->InsertNodes(hParent, nIndex, (ULONG)nCount);
    // Refreshed even with bRedraw false, so a run of inserts keeps the count right while scroll
    // bars and painting wait for the final call.
    GetRowCount();
    if (bRedraw)
        AfterChange(true);
    return hFirst;
}

bool CExtTreeGridWnd::CanMoveItem(HTREEITEMGRID hItem, HTREEITEMGRID hNewParent, LONG nIndex, bool bAllowIntoSubtree,
                                  bool* p_bIntoSubtree)
{
    CExtTreeGridDataProvider* pProvider = GetTreeDataProvider();
    // An item can't become its own parent; deeper cases, such as a target inside the item's
    // subtree, are left to the provider.
    if (hItem == NULL || hItem == hNewParent || pProvider == NULL)
        return false;
    return pProvider->CanMoveNode(hItem, hNewParent, nIndex, bAllowIntoSubtree, p_bIntoSubtree);
}

HTREEITEMGRID CExtTreeGridWnd::MoveItem(HTREEITEMGRID hItem, HTREEITEMGRID hNewParent, LONG nIndex, bool bMove,
                                        bool bCopyCells, INT nExpandMode, bool bAllowIntoSubtree, bool bRedraw,
                                        bool* p_bIntoSubtree)
{
    CExtTreeGridDataProvider* pProvider = GetTreeDataProvider();
    if (hItem == NULL || pProvider == NULL)
        return NULL;
    HTREEITEMGRID hResult = pProvider->MoveOrCopyNode(hItem, hNewParent, nIndex, bMove, true, bCopyCells, nExpandMode,
                                                      bAllowIntoSubtree, p_bIntoSubtree);
    // A refused move leaves the window untouched. After a successful one the count and scroll bars
    // are updated even when bRedraw is false.
    if (hResult)
        AfterChange(bRedraw);
    return hResult;
}

bool CExtTreeGridWnd::SortChildItems(HTREEITEMGRID hItem, const CExtGridDataSortOrder& order, bool bKeepFocus,
                                     bool bRedraw)
{
    CExtTreeGridDataProvider* pProvider = GetTreeDataProvider();
    if (pProvider == NULL)
        return false;
    // Has to be read before sorting, because it looks the item up by the focused row and sorting
    // puts other items on that row.
    HTREEITEMGRID hFocus = bKeepFocus ? GetFocusedItem() : NULL;
    if (!pProvider->SortChildren(hItem, order, this))
        return false;
    AfterChange(false);
    if (hFocus)
    {
        SetFocusedCell(CPoint(-1, -1), false, false, false, false);
        SetFocusedItem(hFocus, false);
    }
    if (bRedraw && GetSafeHwnd())
        Invalidate();
    return true;
}

ULONG CExtTreeGridWnd::RemoveItem(HTREEITEMGRID hItem, bool bChildrenOnly, bool bRedraw)
{
    CExtTreeGridDataProvider* pProvider = GetTreeDataProvider();
    if (hItem == NULL || pProvider == NULL)
        return 0;
    ULONG nRemoved = pProvider->RemoveNode(hItem, bChildrenOnly);
    AfterChange(bRedraw);
    return nRemoved;
}

CExtGridCell* CExtTreeGridWnd::GetItemCell(HTREEITEMGRID hItem, LONG nColNo, INT nColType, CRuntimeClass* pInitRTC,
                                           bool bAutoFindValue, bool bUseColumnDefaultValue)
{
    CExtTreeGridDataProvider* pProvider = GetTreeDataProvider();
    // The root is the one node without a parent and has no cells to hand out.
    if (hItem == NULL || hItem->GetParentNode() == NULL || pProvider == NULL || nColNo < 0)
        return NULL;
    LONG nLeft = GetOuterColumnCountLeft(), nRight = GetOuterColumnCountRight();
    LONG nLimit = nColType < 0 ? nLeft : nColType > 0 ? nRight : GetColumnCount();
    if (nColNo >= nLimit)
        return NULL;
    // Outer columns lie at negative provider columns, left ones first. With 2 left and 1 right,
    // left 0 and 1 become -3 and -2, right 0 becomes -1, and data columns keep their number from
    // 0.
    LONG nCol = nColType < 0 ? nColNo - nLeft - nRight : nColType > 0 ? nColNo - nRight : nColNo;
    return pProvider->GetNodeCell(hItem, nCol, pInitRTC, bAutoFindValue, bUseColumnDefaultValue);
}

bool CExtTreeGridWnd::SetItemCell(HTREEITEMGRID hItem, LONG nColNo, INT nColType, const CExtGridCell* pCellNewValue,
                                  bool bReplace, CRuntimeClass* pInitRTC)
{
    CExtTreeGridDataProvider* pProvider = GetTreeDataProvider();
    if (hItem == NULL || hItem->GetParentNode() == NULL || pProvider == NULL || nColNo < 0)
        return false;
    LONG nLeft = GetOuterColumnCountLeft(), nRight = GetOuterColumnCountRight();
    LONG nLimit = nColType < 0 ? nLeft : nColType > 0 ? nRight : GetColumnCount();
    if (nColNo >= nLimit)
        return false;
    // Same column mapping as in GetItemCell; the two must stay in step or a cell would be written
    // in one place and read from another.
    LONG nCol = nColType < 0 ? nColNo - nLeft - nRight : nColType > 0 ? nColNo - nRight : nColNo;
    return pProvider->SetNodeCell(hItem, nCol, pCellNewValue, bReplace, pInitRTC) != NULL;
}

// OnKeyEvent reads 1 as expanded and 2 as collapsed; a null item gives 0, which is neither.
INT CExtTreeGridWnd::GetItemExpandState(HTREEITEMGRID hItem)
{
    return hItem ? hItem->GetExpandState() : 0;
}

// False for the root as well as for null, as in the two tests that follow.
bool CExtTreeGridWnd::IsItemDisplayed(HTREEITEMGRID hItem) const
{
    return hItem && hItem->GetParentNode() && hItem->IsDisplayed();
}

bool CExtTreeGridWnd::IsItemExpanded(HTREEITEMGRID hItem) const
{
    return hItem && hItem->GetParentNode() && hItem->IsExpanded();
}

bool CExtTreeGridWnd::IsItemHidden(HTREEITEMGRID hItem) const
{
    return hItem && hItem->GetParentNode() && hItem->IsHidden();
}

LONG CExtTreeGridWnd::GetItemRow(HTREEITEMGRID hItem)
{
    // An item inside a closed branch has no row and gives -1; callers test for that or open the
    // branch first.
    return IsItemDisplayed(hItem) ? hItem->GetRowIndex(true, false) : -1;
}

bool CExtTreeGridWnd::HasRootItem()
{
    return GetRootItem() != NULL;
}

HTREEITEMGRID CExtTreeGridWnd::InitRootItem()
{
    return GetRootItem();
}

// The answer reaches PaintOutline as bLines: false drops the dotted lines but leaves the expand
// button.
bool CExtTreeGridWnd::OnQueryDrawOutline(CDC&, LONG, LONG, const RECT&)
{
    return true;
}

bool CExtTreeGridWnd::OnQueryItemPrintable(HTREEITEMGRID hItem)
{
    return hItem && (hItem->GetStyleEx() & 0x1000) == 0;
}

void CExtTreeGridWnd::OnTreeNodeDestroyed(CExtTreeGridCellNode*) {}

// Hit testing, painting and best fit all ask here, so the indent applies to the same column in
// each of them.
bool CExtTreeGridWnd::IsTreeColumn(LONG nColNo) const
{
    return nColNo == 0;
}

// A false answer leaves the item open and makes OnKeyEvent report the key as unhandled. Only the
// arrow keys ask; the numeric plus and minus keys do not.
bool CExtTreeGridWnd::OnQueryKeyCollapse(HTREEITEMGRID, LONG)
{
    return true;
}

bool CExtTreeGridWnd::OnQueryKeyExpand(HTREEITEMGRID, LONG)
{
    return true;
}

bool CExtTreeGridWnd::OnQueryKeyFocusParent(HTREEITEMGRID, LONG)
{
    return true;
}

// --- expanding and focus ----------------------------------------------------------

void CExtTreeGridWnd::ExpandItem(HTREEITEMGRID hItem, INT nAction, bool bRedraw)
{
    CExtTreeGridDataProvider* pProvider = GetTreeDataProvider();
    if (hItem == NULL || pProvider == NULL)
        return;
    HTREEITEMGRID hFocus = GetFocusedItem();
    // Action 2 expands and 3 toggles, so 3 collapses only an item that is open now; other values
    // count as collapsing.
    bool bCollapse = nAction != 2 && (nAction != 3 || hItem->IsExpanded());
    // A focused item below the closing one is about to lose its row. The walk up its parents finds
    // that case and moves the focus to the closing item; focus elsewhere in the tree stays where
    // it is.
    if (hFocus && hFocus != hItem && bCollapse)
        for (HTREEITEMGRID p = hFocus->GetParentNode(); p; p = p->GetParentNode())
            if (p == hItem)
            {
                hFocus = hItem;
                break;
            }
    if (!pProvider->ExpandNode(hItem, nAction))
        return;
    GetRowCount();
    if (hFocus)
    {
        // The rows moved: the focus goes back to its item.
        m_nFocusRow = -1;
        // Clearing the stored row first keeps SetFocusedItemAndColumn from taking a stale row
        // number for a match and returning early. The column is kept.
        SetFocusedItem(hFocus, bRedraw);
    }
    if (bRedraw && GetSafeHwnd())
    {
        UpdateScrollBars();
        ScrollExpandedItemIntoView(hItem, bRedraw);
    }
}

void CExtTreeGridWnd::ScrollExpandedItemIntoView(HTREEITEMGRID hItem, bool bRedraw)
{
    if (GetSafeHwnd() == NULL)
        return;
    LONG nRow = GetItemRow(hItem);
    LONG nFirst = 0, nLast = 0, yFirst = 0;
    GetVisibleRowRange(nFirst, nLast, yFirst);
    // An item above the view only needs to be brought back in; its branch is not considered.
    if (nRow >= 0 && nRow < nFirst)
    {
        EnsureVisibleRow(nRow, bRedraw);
        return;
    }
    if (nRow >= 0)
    {
        // Last row of the open branch: an item on row 10 with 5 displayed descendants ends at 15,
        // which lies outside a view that stops at row 12.
        LONG nEnd = nRow + (hItem->IsExpanded() ? hItem->GetDescendantCount(true) : 0);
        if (nEnd > nLast)
        {
            // The end is scrolled in first and the item second, so with a branch taller than the
            // view the item itself stays visible. Only the second call redraws.
            EnsureVisibleRow(nEnd, false);
            EnsureVisibleRow(nRow, bRedraw);
            return;
        }
    }
    if (bRedraw)
        Invalidate();
}

void CExtTreeGridWnd::ExpandAllItems(HTREEITEMGRID hItem, INT nAction, bool bRedraw)
{
    if (hItem == NULL)
        hItem = GetRootItem();
    if (hItem == NULL)
        return;
    // Children go first and without redraw, so the outermost call does the single repaint. A null
    // item stands for the whole tree.
    for (INT i = 0; i < hItem->GetChildCount(); i++)
        ExpandAllItems(hItem->GetChildAt(i), nAction, false);
    // The root cannot be expanded or collapsed as a row, so it only gets the general update.
    if (hItem->GetParentNode())
        ExpandItem(hItem, nAction, bRedraw);
    else
        AfterChange(bRedraw);
}

HTREEITEMGRID CExtTreeGridWnd::GetFocusedItem()
{
    CPoint pt = GetFocusedCell();
    // Covers both no focus, with row -1, and a focused row past the end after the tree has shrunk.
    return pt.y >= 0 && pt.y < GetRowCount() ? GetItemAtRow(pt.y) : NULL;
}

bool CExtTreeGridWnd::IsFocusLocked() const
{
    return m_nFocusLock > 0;
}

void CExtTreeGridWnd::LockFocus(bool bLock)
{
    // Locks nest: two locks need two unlocks before the focus can move again.
    m_nFocusLock += bLock ? 1 : -1;
}

bool CExtTreeGridWnd::EnsureItemVisible(HTREEITEMGRID hItem, bool bRedraw)
{
    CExtTreeGridDataProvider* pProvider = GetTreeDataProvider();
    if (hItem == NULL || pProvider == NULL)
        return false;
    // Opens the parents up to but not including the root; the item itself keeps its state. It
    // gives the item a row but does not scroll to it.
    for (HTREEITEMGRID p = hItem->GetParentNode(); p && p->GetParentNode(); p = p->GetParentNode())
        pProvider->ExpandNode(p, 2);
    GetRowCount();
    if (bRedraw)
        AfterChange(true);
    return true;
}

bool CExtTreeGridWnd::SetFocusedItemAndColumn(HTREEITEMGRID hItem, LONG nColNo, bool bRedraw)
{
    if (hItem == NULL || hItem->GetParentNode() == NULL)
        return false;
    // While locked the focus stays put, yet the result is true and a requested redraw still
    // happens.
    if (IsFocusLocked())
    {
        if (bRedraw)
            AfterChange(true);
        return true;
    }
    CPoint pt = GetFocusedCell();
    // False here means the focus is already on this item and column, not that the call failed.
    if (hItem->IsDisplayed() && pt.y == GetItemRow(hItem) && pt.x == nColNo)
        return false;
    // Has to come before the row is looked up, since GetItemRow gives -1 for an item in a closed
    // branch.
    EnsureItemVisible(hItem, false);
    if (bRedraw)
        AfterChange(false);
    SetFocusedCell(CPoint(nColNo, GetItemRow(hItem)), bRedraw, bRedraw, true, bRedraw);
    return true;
}

void CExtTreeGridWnd::SetFocusedItem(HTREEITEMGRID hItem, bool bRedraw)
{
    if (hItem)
        SetFocusedItemAndColumn(hItem, GetFocusedCell().x, bRedraw);
}

void CExtTreeGridWnd::SetItemHidden(HTREEITEMGRID hItem, bool bHide, bool bRedraw)
{
    CExtTreeGridDataProvider* pProvider = GetTreeDataProvider();
    if (hItem == NULL || hItem->GetParentNode() == NULL || pProvider == NULL || hItem->IsHidden() == bHide)
        return;
    // Taken before hiding, while the focused row still belongs to this item.
    HTREEITEMGRID hFocus = GetFocusedItem();
    hItem->SetHidden(pProvider, bHide);
    GetRowCount();
    if (hFocus)
    {
        bool bLost = false;
        // The walk starts at the focused item itself, so hiding it or any of its parents clears
        // the focus. When an item is shown again the loop does not run and the focus follows its
        // item to the new row.
        for (HTREEITEMGRID p = hFocus; bHide && p; p = p->GetParentNode())
            bLost = bLost || p == hItem;
        m_nFocusRow = -1;
        if (bLost)
            SetFocusedCell(CPoint(-1, -1), false, false, false, false);
        else
            SetFocusedItem(hFocus, false);
    }
    AfterChange(bRedraw);
}

void CExtTreeGridWnd::ExpandRow(LONG nDataRow, const CExtGridHitTestInfo&, INT nAction)
{
    HTREEITEMGRID hItem = GetItemAtRow(nDataRow);
    if (hItem)
        ExpandItem(hItem, nAction, true);
}

// --- keys and mouse ---------------------------------------------------------------

bool CExtTreeGridWnd::OnKeyEvent(bool down, UINT key, UINT repeat, UINT flags)
{
    // The base class has first refusal; a key it handles never reaches the tree.
    if (CExtGridWnd::OnKeyEvent(down, key, repeat, flags))
        return true;
    if (!down)
        return false;
    if (key != VK_LEFT && key != VK_RIGHT && key != VK_ADD && key != VK_SUBTRACT)
        return false;
    HTREEITEMGRID hItem = GetFocusedItem();
    // With no focused item these four keys are swallowed.
    if (hItem == NULL)
        return true;
    LONG nCol = GetFocusedCell().x;
    bool bExpanded = hItem->GetExpandState() == 1, bCollapsed = hItem->GetExpandState() == 2;
    switch (key)
    {
    case VK_LEFT:
        if (bExpanded)
        {
            if (!OnQueryKeyCollapse(hItem, nCol))
                return false;
            ExpandItem(hItem, 1, true);
            return true;
        }
        // On a closed item or a leaf, Left moves to the parent. Items directly below the root have
        // no parent row to go to, so the key is passed back as unhandled.
        if (hItem->GetParentNode() == GetRootItem() || !OnQueryKeyFocusParent(hItem, nCol))
            return false;
        SetFocusedItem(hItem->GetParentNode(), true);
        return true;
    case VK_RIGHT:
        // A leaf is neither expanded nor collapsed, so Right is unhandled there, as it is on an
        // item already open.
        if (!bCollapsed || !OnQueryKeyExpand(hItem, nCol))
            return false;
        ExpandItem(hItem, 2, true);
        return true;
    case VK_SUBTRACT:
        // Unlike the arrows, minus and plus count as handled even when there is nothing to change.
        if (bExpanded)
            ExpandItem(hItem, 1, true);
        return true;
    // Only VK_ADD can arrive here, because the other keys were filtered out above.
    default:
        if (bCollapsed)
            ExpandItem(hItem, 2, true);
        return true;
    }
}

bool CExtTreeGridWnd::OnCellMouseClick(UINT button, UINT event, UINT keyFlags, LONG x, LONG y)
{
    if (button != 1)
        return CExtGridWnd::OnCellMouseClick(button, event, keyFlags, x, y);
    CExtGridHitTestInfo hit(CPoint(x, y));
    HitTest(hit, false, false);
    if (hit.IsNoCellHit() || hit.m_rcItem.IsRectEmpty())
        return false;
    // Clicks on a check box or cell button skip the expanding code and go to the base class.
    if (hit.IsDataCellHit() && (hit.m_dwAreaFlags & kPartFlags) == 0)
    {
        HTREEITEMGRID hItem = GetItemAtRow(hit.m_nRowNo);
        bool bPressOnOutline = event == 1 && (hit.m_dwAreaFlags & HT_OUTLINE) != 0;
        bool bDouble = event == 2;
        // A single press toggles only on the expand button, not on the rest of the outline. A
        // double click toggles from anywhere in the row, provided the item has children.
        if (hItem && (bPressOnOutline || bDouble) &&
            ((event == 1 && (hit.m_dwAreaFlags & HT_EXPAND_BUTTON) != 0) || (bDouble && hItem->GetChildCount() > 0)))
        {
            ExpandRow(hit.m_nRowNo, hit, 3);
            return true;
        }
    }
    return CExtGridWnd::OnCellMouseClick(button, event, keyFlags, x, y);
}

// --- hit testing and painting -------------------------------------------------------

LONG CExtTreeGridWnd::ContentLeft(LONG nRow, const RECT& rcCell)
{
    CExtTreeGridDataProvider* pProvider = GetTreeDataProvider();
    // During a resize or an edge hit test the cell counts as having no indent. Otherwise a cell
    // starting at 40 with indent 32 has its content at 72.
    if (m_nTreeLayoutSuspend > 0 || pProvider == NULL)
        return rcCell.left;
    return rcCell.left + pProvider->GetRowIndent((ULONG)nRow);
}

CRect CExtTreeGridWnd::ButtonRect(HTREEITEMGRID hItem, const RECT& rcContent)
{
    CExtTreeGridDataProvider* pProvider = GetTreeDataProvider();
    if (hItem == NULL || hItem->GetChildCount() == 0 || pProvider == NULL)
        return CRect(0, 0, 0, 0);
    // A negative indent means the provider's default. The button area is one indent wide, just
    // left of the content: content at 72 with indent 16 gives 56 to 72.
    INT l = hItem->GetIndent() < 0 ? pProvider->GetDefaultIndent() : hItem->GetIndent();
    CRect rc(rcContent.left - l, rcContent.top, rcContent.left, rcContent.bottom);
    // At indent 0 the rectangle would be empty and the button neither drawn nor hit; style bit 0x1
    // widens it to the left by the default indent.
    if (l == 0 && (m_nTreeStyle & 0x1) != 0)
        rc.left -= pProvider->GetDefaultIndent();
    return rc;
}

CExtGridHitTestInfo& CExtTreeGridWnd::HitTest(CExtGridHitTestInfo& hit, bool convertLeadingEdges, bool dropFirstEdges,
                                              bool markSecondHalf)
{
    bool bSuspend = dropFirstEdges || markSecondHalf;
    if (bSuspend)
        m_nTreeLayoutSuspend++;
    CExtGridWnd::HitTest(hit, convertLeadingEdges, dropFirstEdges, markSecondHalf);
    // Lowered directly rather than through ResumeTreeLayout, which would repaint on a mere hit
    // test. It must happen before ContentLeft is called below, or the outline would have no width.
    if (bSuspend)
        m_nTreeLayoutSuspend--;
    // Hits on a cell edge keep their meaning for resizing and get no outline flags.
    if (!hit.IsDataCellHit() || !IsTreeColumn(hit.m_nColNo) ||
        (hit.m_dwAreaFlags & CExtGridHitTestInfo::EDGE_MASK) != 0)
        return hit;
    CRect rcContent(hit.m_rcItem);
    rcContent.left = ContentLeft(hit.m_nRowNo, hit.m_rcItem);
    CPoint pt = hit.m_ptClient;
    // The outline runs from the cell's left edge up to, but not including, the content's left
    // edge.
    if (pt.x < hit.m_rcItem.left || pt.x >= rcContent.left)
        return hit;
    hit.m_dwAreaFlags |= HT_OUTLINE;
    HTREEITEMGRID hItem = GetItemAtRow(hit.m_nRowNo);
    CRect rcButton = ButtonRect(hItem, rcContent);
    if (!rcButton.IsRectEmpty() && rcButton.PtInRect(pt))
    {
        // Added on top of HT_OUTLINE, which OnCellMouseClick also requires before it toggles.
        hit.m_dwAreaFlags |= HT_EXPAND_BUTTON;
        if (!hItem->IsExpanded())
            hit.m_dwAreaFlags |= HT_BUTTON_COLLAPSED;
    }
    return hit;
}

void CExtTreeGridWnd::PaintCell(CDC& dc, LONG visibleColumn, LONG visibleRow, LONG column, LONG row, const RECT& full,
                                const RECT& cell, const RECT& range, DWORD areaCode, DWORD highlight)
{
    bool bTree = areaCode == CExtGridHitTestInfo::AREA_DATA && IsTreeColumn(column);
    CRect rcContent(cell);
    // In a column narrower than the indent the content shrinks to zero width instead of turning
    // inside out: content at 72 in a cell ending at 60 starts at 60.
    if (bTree)
        rcContent.left = std::min(ContentLeft(row, cell), (LONG)cell.right);
    CExtGridWnd::PaintCell(dc, visibleColumn, visibleRow, column, row, full, rcContent, range, areaCode, highlight);
    if (!bTree)
        return;
    HTREEITEMGRID hItem = GetItemAtRow(row);
    if (hItem == NULL)
        return;
    PaintOutline(dc, hItem, rcContent, OnQueryDrawOutline(dc, column, row, cell));
}

namespace
{
// Every other pixel, from the first even coordinate, so dots line up.
void DotsH(CDC& dc, LONG x0, LONG x1, LONG y, COLORREF clr)
{
    // An odd start moves up by one, also for negative coordinates: 5 to 10 paints 6 and 8, and -3
    // starts at -2.
    for (LONG x = x0 + (x0 & 1); x < x1; x += 2)
        dc.SetPixelV(x, y, clr);
}

void DotsV(CDC& dc, LONG x, LONG y0, LONG y1, COLORREF clr)
{
    for (LONG y = y0 + (y0 & 1); y < y1; y += 2)
        dc.SetPixelV(x, y, clr);
}
} // namespace

void CExtTreeGridWnd::PaintOutline(CDC& dc, HTREEITEMGRID hItem, const RECT& rcContent, bool bLines)
{
    // Used without a test because the item was found through this same provider.
    CExtTreeGridDataProvider* pProvider = GetTreeDataProvider();
    COLORREF clrLine = g_PaintManagerHolder->GetColor(COLOR_3DSHADOW);
    LONG h = rcContent.bottom - rcContent.top, xRight = rcContent.left;
    // Works from the item up to the top level and from right to left, one indent column per level.
    for (HTREEITEMGRID pLevel = hItem; pLevel && pLevel->GetParentNode(); pLevel = pLevel->GetParentNode())
    {
        bool bOwn = pLevel == hItem;
        INT l = pLevel->GetIndent() < 0 ? pProvider->GetDefaultIndent() : pLevel->GetIndent();
        // With content at 72, indent 16 and row height 20, the column starts at 56, its line runs
        // at 64, and the branch leaves it 8 below the top.
        LONG xLeft = xRight - l, xMid = xLeft + l / 2, half = std::min((LONG)l, h) / 2;
        if (bLines && bOwn)
            DotsH(dc, xMid, xRight, rcContent.top + half, clrLine);
        // A later sibling that is not hidden means the line must continue into the rows below, so
        // it fills the full height. A parent without one leaves its column blank.
        if (bLines && pLevel->GetNextNodeEx(true, false, false, false))
        {
            DotsV(dc, xMid, rcContent.top + half, rcContent.bottom, clrLine);
            DotsV(dc, xMid, rcContent.top, rcContent.top + half, clrLine);
        }
        else if (bLines && bOwn)
            DotsV(dc, xMid, rcContent.top, rcContent.top + half, clrLine);
        // Drawn after the item's own lines so that the button covers them where they cross.
        if (bOwn)
        {
            CRect rcButton = ButtonRect(hItem, rcContent);
            if (!rcButton.IsRectEmpty())
                PaintExpandButton(dc, hItem, hItem->IsExpanded(), rcButton);
        }
        // The next parent's column ends where this one begins.
        xRight = xLeft;
    }
}

void CExtTreeGridWnd::PaintExpandButton(CDC& dc, HTREEITEMGRID, bool bExpanded, const RECT& rcButton)
{
    CRect rc(rcButton);
    // Both icons must be set; with just one, the drawn box is used for both states so they match.
    if (!m_iconExpanded.IsEmpty() && !m_iconCollapsed.IsEmpty())
    {
        CExtCmdIcon& icon = bExpanded ? m_iconExpanded : m_iconCollapsed;
        CSize size = icon.GetSize();
        icon.Paint(g_PaintManagerHolder.operator->(), dc.GetSafeHdc(), rc.left + (rc.Width() - size.cx) / 2,
                   rc.top + (rc.Height() - size.cy) / 2, size.cx, size.cy);
        return;
    }
    COLORREF clrFrame = g_PaintManagerHolder->GetColor(COLOR_3DDKSHADOW);
    COLORREF clrFill = g_PaintManagerHolder->GetColor(COLOR_WINDOW);
    // Centres a 9 by 9 box: in an area from 56 to 72, (16 - 9) / 2 is 3, so the box starts at 59.
    LONG x0 = rc.left + (rc.Width() - 9) / 2, y0 = rc.top + (rc.Height() - 9) / 2;
    for (LONG i = 0; i < 9; i++)
        for (LONG j = 0; j < 9; j++)
        {
            bool bFrame = i == 0 || j == 0 || i == 8 || j == 8;
            // Here i runs across and j down. The bar at j 4 makes the minus; a collapsed item adds
            // the one at i 4, which turns it into a plus.
            bool bBar = (j == 4 && i >= 2 && i <= 6) || (!bExpanded && i == 4 && j >= 2 && j <= 6);
            if (bFrame || bBar)
                dc.SetPixelV(x0 + i, y0 + j, clrFrame);
            else if ((m_nTreeStyle & 0x2) != 0)
                dc.SetPixelV(x0 + i, y0 + j, clrFill);
        }
}
