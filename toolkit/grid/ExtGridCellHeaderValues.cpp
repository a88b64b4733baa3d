// CExtGridCellHeaderFilter: the filter menu opened from the drop-down button,
// and its value list: "(Show All)" and the column's (row's) values with check
// boxes, whose checks are the shown values of the filter.
#include "ExtGridCellHeader.h"

#include <algorithm>

#include "ExtGridWnd.h"
#include "foundation/ExtToolkitString.h"
#include "menus/PopupControlMenuWnd.h"
#include "menus/PopupInplaceListBox.h"
#include "menus/WndShadow.h"
#include "paint/PaintManager.h"
#include "paint/PaintRecords.h"

namespace
{
const UINT kShowAll = 30605;
// The drop-down button's slot in the cell layout.
const int kDropDownSlot = 8, kLayoutSlots = 10;
// Gap between the check box and the item's text.
const int kCheckGap = 4;

typedef CExtPaintManager::CheckRadioPaintRec CheckRec;

// Check box states of the paint records: +1 checked, +6 hot, disabled from 9.
int CheckState(bool checked, bool hot, bool enabled)
{
    // Disabled boxes have no hot state, so the hot flag is ignored for them. An enabled box that
    // is checked and hot gives 1 + 6 = 7.
    if (!enabled)
        return checked ? 10 : 9;
    return (checked ? 1 : 0) + (hot ? 6 : 0);
}

// The theme's check box, as a list item shows it.
CSize CheckBoxSize()
{
    // The record names no window and an empty rectangle, since the size is also needed before a
    // list exists; a screen DC is enough for measuring.
    CheckRec rec(NULL, 0, false, false, CRect(0, 0, 0, 0), _T(""), false, false, true, false, 0, NULL, true);
    SIZE size = {13, 13};
    CWindowDC screen(NULL);
    g_PaintManagerHolder->GetCheckBoxSize(size, screen, rec);
    return size;
}
} // namespace

// Builds the menu, tracks it until it closes, then runs the chosen command. While the menu is open
// the grid or this cell may be destroyed, so after tracking the window handle is tested first,
// then the tracking pointer, and only then are the cell's members used again.
bool CExtGridCellHeaderFilter::TrackDropDownList(DropDownTrackInfo& info)
{
    if (!IsFilterMenuEnabled())
        return false;
    CExtGridWnd& grid = info.m_wndGrid;
    // The handle is kept in a local so that the test after tracking does not have to touch the
    // grid object.
    const HWND hGrid = grid.GetSafeHwnd();
    if (hGrid == NULL)
        return false;
    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    // A menu without items counts as a failure as well. It has not been tracked yet, so it is
    // deleted directly and the context that BuildFilterMenu may have set is ended.
    if (!menu->CreatePopupMenu(hGrid) || !BuildFilterMenu(*menu, info) || menu->GetItemCount() == 0)
    {
        EndFilterMenu();
        delete menu;
        return false;
    }
    // This has to be set before tracking starts, because a null pointer afterwards is the sign
    // that the cell has gone.
    g_pCellMenuTracking = this;
    // The menu opens under the drop-down button, its right edge on the button's.
    CRect rects[kLayoutSlots];
    {
        CClientDC dc(&grid);
        const CExtGridHitTestInfo hit = HitOf(info);
        CalcLayout(grid, dc, info.m_nColNo, info.m_nRowNo, info.m_nColType, info.m_nRowType, info.m_rcRepaint,
                   info.m_rcCell, rects, hit.m_dwAreaFlags);
    }
    // When the layout gives the button no room, the menu is placed by the whole cell instead.
    CRect button = rects[kDropDownSlot];
    if (button.IsRectEmpty())
        button = info.m_rcCell;
    grid.ClientToScreen(&button);
    menu->SyncItems();

    SIZE size = {0, 0};
    menu->GetLevelWindowSize(size);
    CRect exclude = button;
    // The rectangle keeps the button's size but moves so that a menu starting at its left edge
    // ends at the button's right edge. With a button from 300 to 316 and a menu 200 wide the shift
    // is 16 - 200 = -184, so the left edge is 116 and the menu ends at 316.
    exclude.OffsetRect(button.Width() - size.cx, 0);
    CExtShadowCtrl shadow;
    UINT flags = CExtPopupMenuWnd::kTrackModal | CExtPopupMenuWnd::kTrackResultOnly | 4;
    if (!shadow.IsAvailable())
        flags |= CExtPopupMenuWnd::kTrackNoShadow;
    UINT command = 0;
    const CPoint at = button.CenterPoint();
    if (!menu->TrackPopupMenu(flags, at.x, at.y, &exclude, this, NULL, &command))
    {
        g_pCellMenuTracking = NULL;
        EndFilterMenu();
        // A failed call may already have destroyed the menu, so the pointer is used only if the
        // menu is still listed as live.
        if (CExtPopupMenuWnd::IsLiveMenu(menu))
            menu->DestroyWindow();
        return false;
    }
    EndFilterMenu();
    if (!::IsWindow(hGrid))
        return false;
    grid.InvalidateRect(&info.m_rcCell);
    // A cell destroyed while its menu was open cleared the pointer: leave it alone.
    if (g_pCellMenuTracking == NULL)
        return false;
    // Another cell may have become the tracked one in the meantime, and its mark must stay.
    if (g_pCellMenuTracking == this)
        g_pCellMenuTracking = NULL;
    // Zero means that no command was chosen. The hit record is made anew from info, because
    // EndFilterMenu has already reset the stored one.
    if (command != 0)
        OnFilterMenuCommand(grid, HitOf(info), command);
    return OnDropDownTracked(info);
}

// ---------------------------------------------------------------------------
// The value list

bool CExtGridCellHeaderFilter::GetOfferedValues(CExtArray& values, DropDownTrackInfo& info) const
{
    values.RemoveAll();
    if ((m_nFilterFlags & FILTER_VALUES_FROM_GRID) == 0)
    {
        values.CopyFrom(m_arrStoredValues);
        return true;
    }
    // A header in an outer row lists its column's values, in an outer column its row's.
    if (info.m_nRowType != 0)
        return info.m_wndGrid.CollectColumnValues(values, info.m_nColNo);
    return info.m_wndGrid.CollectRowValues(values, info.m_nRowNo);
}

bool CExtGridCellHeaderFilter::GetValueItemCheck(int index, CExtPopupInplaceListBox& list) const
{
    // An index out of range reads as unchecked. A list box reports a bad index as -1, which the
    // test for non-zero would take as checked.
    if (index < 0 || index >= list.GetCount())
        return false;
    return list.GetItemData(index) != 0;
}

void CExtGridCellHeaderFilter::SetValueItemCheck(int index, bool check, CExtPopupInplaceListBox& list,
                                                 DropDownTrackInfo& info)
{
    const int count = list.GetCount();
    if (index < 0 || index >= count)
        return;
    // Item 0 switches the whole list: checking it fills the shown values with the offered ones,
    // unchecking it empties them, and the items' checks follow.
    if (index == 0)
    {
        CExtArray values;
        // A grid that refuses its values leaves the filter as it is.
        if (check && !GetOfferedValues(values, info))
            return;
        m_arrShownValues.RemoveAll();
        if (check)
        {
            // The values are added one by one through InsertSorted, which keeps the order and
            // skips duplicates.
            for (INT_PTR i = 0; i < values.GetSize(); ++i)
                m_arrShownValues.InsertSorted(values[i]);
            m_nFilterFlags |= FILTER_SHOW_ALL;
        }
        else
            m_nFilterFlags &= ~FILTER_SHOW_ALL;
        for (int i = 0; i < count; ++i)
            list.SetItemData(i, check ? 1 : 0);
        return;
    }
    list.SetItemData(index, check ? 1 : 0);
    CString text;
    list.GetText(index, text);
    if (check)
        m_arrShownValues.InsertSorted(text);
    else
        m_arrShownValues.RemoveText(text);
    // The count includes the "(Show All)" item. With four values the list has 5 items, and 5 == 4
    // + 1 holds only while four values are shown; after one is unchecked, 5 == 3 + 1 fails and
    // item 0 loses its check.
    const bool all = count == m_arrShownValues.GetSize() + 1;
    if (all)
        m_nFilterFlags |= FILTER_SHOW_ALL;
    else
        m_nFilterFlags &= ~FILTER_SHOW_ALL;
    list.SetItemData(0, all ? 1 : 0);
}

bool CExtGridCellHeaderFilter::OnDropDownInitContent(CExtPopupInplaceListBox& list, DropDownTrackInfo& info)
{
    CExtArray values;
    if (!GetOfferedValues(values, info))
        return false;
    const bool all = (m_nFilterFlags & FILTER_SHOW_ALL) != 0;
    // While all is shown, the shown values are refreshed from what is offered now. Unchecking one
    // item then leaves the others in the list; with an old or empty list they would be rejected
    // too.
    if (all)
        m_arrShownValues.CopyFrom(values);
    // This must be the first string added, since the click handling takes index 0 as the item that
    // switches all. Its check is provisional and is set again below, once the values are known.
    list.SetItemData(list.AddString(ExtToolkitString(kShowAll, _T("(Show All)"))), 1);
    CString caption;
    GetText(caption);
    int selected = -1;
    for (INT_PTR i = 0; i < values.GetSize(); ++i)
    {
        const int at = list.AddString(values[i]);
        list.SetItemData(at, all || m_arrShownValues.Find(values[i]) >= 0 ? 1 : 0);
        // The first value equal to the header's own text becomes the selected item; without a
        // match nothing is selected.
        if (selected < 0 && values[i] == caption)
            selected = at;
    }
    if (selected >= 0)
        list.SetCurSel(selected);
    list.SetItemData(0, values.GetSize() == m_arrShownValues.GetSize() ? 1 : 0);
    return CExtGridCellHeader::OnDropDownInitContent(list, info);
}

bool CExtGridCellHeaderFilter::OnDropDownSelEndOK(CExtPopupInplaceListBox& list, DropDownTrackInfo& info)
{
    // Enter closes the menu; the checks are the result, never the caption.
    info.m_bAccepted = true;
    info.m_nAcceptedIndex = list.GetCurSel();
    return false;
}

bool CExtGridCellHeaderFilter::OnDropDownItemClick(CExtPopupInplaceListBox& list, DropDownTrackInfo& info)
{
    // The current selection is taken as the clicked item. A click that leaves nothing selected is
    // still reported as handled.
    const int sel = list.GetCurSel();
    if (sel < 0 || sel >= list.GetCount())
        return true;
    SetValueItemCheck(sel, !GetValueItemCheck(sel, list), list, info);
    list.Invalidate();
    // The new checks are painted at once, before the grid starts on its possibly longer filtering.
    list.UpdateWindow();
    if (::IsWindow(info.m_wndGrid.GetSafeHwnd()))
        info.m_wndGrid.OnFilterChanged(this, HitOf(info));
    return true;
}

CSize CExtGridCellHeaderFilter::GetDropDownDefaultSize(const CExtGridWnd& wndGrid,
                                                       CExtPopupListBoxMenuWnd* pPopup) const
{
    // Room for the check box is added to the usual size: a base of 120 by 16 with a 13 by 13 box
    // becomes 137 by 16.
    const CSize check = CheckBoxSize(), base = CExtGridCellHeader::GetDropDownDefaultSize(wndGrid, pPopup);
    return CSize(base.cx + check.cx + kCheckGap, std::max(base.cy, check.cy));
}

void CExtGridCellHeaderFilter::MeasureDropDownCheck(CSize& sizeCheck, CDC*, const CExtGridWnd&) const
{
    sizeCheck = CheckBoxSize();
}

bool CExtGridCellHeaderFilter::OnDropDownMeasureItem(CExtPopupInplaceListBox& list, DropDownTrackInfo& info,
                                                     LPMEASUREITEMSTRUCT pMIS)
{
    if (!CExtGridCellHeader::OnDropDownMeasureItem(list, info, pMIS))
        return false;
    CSize check;
    MeasureDropDownCheck(check, NULL, info.m_wndGrid);
    // The same width plus gap is used when the item is drawn, so the two have to change together
    // or the text is cut off.
    pMIS->itemWidth += check.cx + kCheckGap;
    pMIS->itemHeight = std::max<UINT>(pMIS->itemHeight, check.cy);
    return true;
}

bool CExtGridCellHeaderFilter::OnDropDownDrawItem(CExtPopupInplaceListBox& list, DropDownTrackInfo& info,
                                                  LPDRAWITEMSTRUCT pDIS)
{
    const int item = (int)pDIS->itemID;
    // An empty list can ask for item -1, for example to draw the focus; it has no check, so the
    // base draws it.
    if (item < 0 || item >= list.GetCount())
        return CExtGridCellHeader::OnDropDownDrawItem(list, info, pDIS);
    CDC* dc = CDC::FromHandle(pDIS->hDC);
    CSize check;
    MeasureDropDownCheck(check, dc, info.m_wndGrid);
    const CSize margins = GetDropDownItemMargins();
    // The item as usual, right of the check box column.
    DRAWITEMSTRUCT text = *pDIS;
    // With a 13 pixel box the text starts 17 pixels further right. The limit keeps the left edge
    // from passing the right one in a very narrow list.
    text.rcItem.left = std::min(text.rcItem.right, text.rcItem.left + check.cx + kCheckGap);
    if (!CExtGridCellHeader::OnDropDownDrawItem(list, info, &text))
        return false;
    // The base has painted only the shifted rectangle, so the strip to its left is filled here
    // before the box goes on it.
    CRect column(pDIS->rcItem.left, pDIS->rcItem.top, text.rcItem.left, pDIS->rcItem.bottom);
    // Below the last item the strip runs on to the bottom of the client area, so that the check
    // box column has no break under a short list.
    if (item == list.GetCount() - 1)
    {
        CRect client;
        list.GetClientRect(&client);
        column.bottom = std::max(column.bottom, client.bottom);
    }
    dc->FillSolidRect(&column, info.m_wndGrid.GetThemeColor(COLOR_WINDOW));
    const bool enabled = list.IsItemEnabled(item), selected = (pDIS->itemState & ODS_SELECTED) != 0;
    const bool checked = GetValueItemCheck(item, list);
    // The box is centred in the item's own height, not in the lengthened strip: in an item 20 high
    // a 13 pixel box starts 3 pixels down.
    CRect box(column.left + margins.cx, pDIS->rcItem.top + (CRect(pDIS->rcItem).Height() - check.cy) / 2, 0, 0);
    box.right = box.left + check.cx;
    box.bottom = box.top + check.cy;
    // The selected item is drawn with the hot check box state.
    CheckRec rec(&list, CheckState(checked, selected, enabled), false, false, box, _T(""), selected, checked, enabled,
                 false, 0, NULL, true);
    rec.boxRect = box;
    g_PaintManagerHolder->PaintCheckBoxGlyph(*dc, rec);
    return true;
}
