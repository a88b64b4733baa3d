// CExtGridCellHeaderFilter: the filter menu (sort items, the clear command,
// the eight text conditions as edit fields) and what its commands and edit
// fields do to the cell and the grid; the callbacks the menu's edit fields and
// the value-collecting workers use.
#include "ExtGridCellHeader.h"

#include <memory>

#include "ExtGridWnd.h"
#include "foundation/ExtToolkitString.h"
#include "menus/PopupControlMenuWnd.h"
#include "menus/PopupMenuItems.h"
#include "menus/PopupMenuWnd.h"
#include "paint/ExtCmdIcon.h"
#include "paint/PaintManager.h"

namespace
{
typedef CExtGridCellHeaderFilter F;

// The ids serve as command ids and string ids, and for the sort and clear commands as bitmap ids
// too. The eight conditions take kFirstCondition + i, 30607 to 30614, and kCellValue follows at
// 30615, so a ninth condition would collide with it.
const UINT kSortAscending = 30600, kSortDescending = 30601, kClearFilter = 30602, kTextFilters = 30603,
           kValueFilters = 30604, kFirstCondition = 30607, kCellValue = 30615;

// Indexed by Condition, so the order has to match the enum. Format puts the caption in place of
// the one %s in each label.
const LPCTSTR kConditionLabels[F::CONDITION_COUNT] = {
    _T("%s is equal to:"), _T("%s is not equal to:"),  _T("%s begins with:"), _T("%s does not begin with:"),
    _T("%s contains:"),    _T("%s does not contain:"), _T("%s ends with:"),   _T("%s does not end with:"),
};

// A menu picture: the bitmap of the command's id, magenta transparent.
CExtCmdIcon CommandIcon(UINT id)
{
    CExtCmdIcon icon;
    HBITMAP bmp =
        (HBITMAP)::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    // A missing bitmap leaves the icon as constructed, and the menu item is still added.
    if (bmp != NULL)
    {
        icon.AssignFromHBITMAP(bmp, RGB(255, 0, 255));
        ::DeleteObject(bmp);
    }
    return icon;
}

// The open filter menu's tracking record and the cell's hit record; the edit
// fields and the value list report to them. A menu built from a hit record
// alone keeps its tracking record here.
struct FilterMenuContext
{
    CExtGridCell::DropDownTrackInfo* info = NULL;
    std::unique_ptr<CExtGridCell::DropDownTrackInfo> owned;
    CExtGridHitTestInfo hit;
};
// One context serves the whole program, so it describes one filter menu at a time and building
// another replaces it. It has to be ended when the menu closes, because info may point at a record
// that belongs to the caller.
FilterMenuContext g_filterMenu;

// Gives the grid style bit that must be set before sort items are offered. The row type is tested
// first; with row type 0 a negative column type has its own bit, so types -1 and 0 give 0x2000000.
DWORD SortPermission(INT columnType, INT rowType)
{
    if (rowType != 0)
        return 0x1000000;
    return columnType < 0 ? 0x2000000 : 0x4000000;
}
} // namespace

CExtGridHitTestInfo CExtGridCellHeaderFilter::HitOf(const DropDownTrackInfo& info)
{
    typedef CExtGridHitTestInfo H;
    // The point is the middle of the cell, not the mouse position. The area flags are rebuilt from
    // the column and row types, because BuildFilterMenu and OnFilterMenuCommand read the types
    // back from the hit record.
    H hit(info.m_rcCell.CenterPoint());
    hit.m_nColNo = info.m_nColNo;
    hit.m_nRowNo = info.m_nRowNo;
    hit.m_nVisibleColNo = info.m_nVisibleColNo;
    hit.m_nVisibleRowNo = info.m_nVisibleRowNo;
    hit.m_rcItem = info.m_rcCell;
    hit.m_rcExtra = info.m_rcRepaint;
    hit.m_dwAreaFlags = H::AreaOfTypes(info.m_nColType, info.m_nRowType);
    return hit;
}

CExtGridCell::DropDownTrackInfo* CExtGridCellHeaderFilter::GetFilterMenuTrackInfo()
{
    return g_filterMenu.info;
}

bool CExtGridCellHeaderFilter::BuildFilterMenu(CExtPopupMenuWnd& menu, CExtGridWnd& grid,
                                               const CExtGridHitTestInfo& hit)
{
    if (!IsFilterMenuEnabled())
        return false;
    // The former context goes first. The new record is kept in g_filterMenu and not on the stack,
    // because the menu's callbacks use it after this call has returned; EndFilterMenu releases it.
    EndFilterMenu();
    g_filterMenu.owned.reset(new DropDownTrackInfo(*this, grid, hit.m_rcExtra, hit.m_rcItem, hit.m_nColNo, hit.m_nRowNo,
                                                   hit.GetColumnType(), hit.GetRowType()));
    g_filterMenu.owned->m_nVisibleColNo = hit.m_nVisibleColNo;
    g_filterMenu.owned->m_nVisibleRowNo = hit.m_nVisibleRowNo;
    return BuildFilterMenu(menu, *g_filterMenu.owned);
}

bool CExtGridCellHeaderFilter::BuildFilterMenu(CExtPopupMenuWnd& menu, DropDownTrackInfo& info)
{
    if (!IsFilterMenuEnabled())
        return false;
    // The other overload passes the owned record itself, which must survive this line. A record
    // from elsewhere takes its place, and the owned one is released.
    if (g_filterMenu.owned.get() != &info)
        g_filterMenu.owned.reset();
    // The context is set before any item is added and stays set when a later step fails, so a
    // caller that gets false still has to call EndFilterMenu, as TrackDropDownList does.
    g_filterMenu.info = &info;
    const CExtGridHitTestInfo hit = HitOf(info);
    g_filterMenu.hit = hit;
    CExtGridWnd& grid = info.m_wndGrid;
    CString caption;
    GetText(caption);
    if (caption.IsEmpty())
        caption = ExtToolkitString(kCellValue, _T("Cell value"));
    INT columnType = hit.GetColumnType(), rowType = hit.GetRowType();
    if ((m_nFilterFlags & FILTER_SORT_ITEMS) != 0 && (GetStyleEx() & 0x1) == 0 &&
        (grid.GetGridStyle() & SortPermission(columnType, rowType)) != 0)
    {
        // The check mark shows the sort in force: an arrow without the descending style marks A to
        // Z, an arrow with it marks Z to A, and without an arrow neither item is marked.
        bool arrow = (GetStyle() & __EGCS_SORT_ARROW) != 0, descending = (GetStyle() & __EGCS_SORT_DESCENDING) != 0;
        if (!menu.InsertItemWithText(kSortAscending, -1, ExtToolkitString(kSortAscending, _T("&Sort A to Z")), NULL,
                                     CommandIcon(kSortAscending), arrow && !descending ? 1 : 0) ||
            !menu.InsertItemWithText(kSortDescending, -1, ExtToolkitString(kSortDescending, _T("S&ort Z to A")), NULL,
                                     CommandIcon(kSortDescending), arrow && descending ? 1 : 0) ||
            !menu.InsertItem(0, -1))
            return false;
    }
    // The clear command is offered when either kind of filter is enabled, whether or not a filter
    // is set at the moment.
    if ((m_nFilterFlags & (FILTER_TEXT | FILTER_VALUES)) != 0)
    {
        CString clear;
        clear.Format(ExtToolkitString(kClearFilter, _T("&Clear Filter From %s")), (LPCTSTR)caption);
        if (!menu.InsertItemWithText(kClearFilter, -1, clear, NULL, CommandIcon(kClearFilter)))
            return false;
    }
    if ((m_nFilterFlags & FILTER_TEXT) != 0 && !AddTextFilterMenu(menu, grid, caption))
        return false;
    if ((m_nFilterFlags & FILTER_VALUES) != 0)
        return AddValueFilterMenu(menu, info);
    return true;
}

bool CExtGridCellHeaderFilter::AddValueFilterMenu(CExtPopupMenuWnd& menu, DropDownTrackInfo& info)
{
    CExtPopupListBoxMenuWnd* list = CreateDropDownMenu(info);
    if (list == NULL)
        return false;
    CExtCmdIcon none;
    // The list popup belongs to this method until the insertion succeeds, so a failure has to
    // delete it here.
    if (!menu.InsertPopup(list, -1, ExtToolkitString(kValueFilters, _T("&Value Filters")), none))
    {
        delete list;
        return false;
    }
    return true;
}

bool CExtGridCellHeaderFilter::AddTextFilterMenu(CExtPopupMenuWnd& menu, CExtGridWnd& grid, const CString& caption)
{
    // The parent menu does not know the child until InsertPopup at the end succeeds, so each
    // failure before that deletes it here.
    CExtPopupMenuWnd* child = new CExtPopupMenuWnd;
    if (!child->CreatePopupMenu(grid.GetSafeHwnd()))
    {
        delete child;
        return false;
    }
    // A negative m_nEditWidth stands for the default of 100, while zero is taken as it is. The
    // width is scaled for the display only when there is a paint manager.
    INT width = m_nEditWidth < 0 ? 100 : m_nEditWidth;
    if (CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager())
        width = pm->ScaleByDpi(width, 0);
    for (int i = 0; i < CONDITION_COUNT; ++i)
    {
        CString label;
        label.Format(ExtToolkitString(kFirstCondition + i, kConditionLabels[i]), (LPCTSTR)caption);
        CExtCmdIcon none;
        if (!child->InsertItemWithText(kFirstCondition + i, -1, label, NULL, none))
        {
            delete child;
            return false;
        }
        // The item just appended is the last one. It gets pointers to the cell and to the cell's
        // own condition string, so the cell must live as long as the menu can use its fields. The
        // cookie is how the static callbacks find the cell again.
        CExtPopupMenuWnd::MENUITEMDATA& item = child->GetItem(child->GetItemCount() - 1);
        item.m_pInplaceText = &m_arrConditions[i];
        item.m_nInplaceWidth = width;
        item.m_pCbInplaceValidate = FilterEditVerifyProc;
        item.m_pCbInplaceChanged = FilterEditValueProc;
        item.m_pCbInplaceKey = FilterEditPaintProc;
        item.m_pInplaceCookie = this;
    }
    CExtCmdIcon none;
    if (!menu.InsertPopup(child, -1, ExtToolkitString(kTextFilters, _T("Text &Filters")), none))
    {
        delete child;
        return false;
    }
    return true;
}

bool CExtGridCellHeaderFilter::OnFilterEditVerify(CWnd* edit, const CString& before, const CString& after)
{
    // Any text is accepted. Only a changed one is passed on, so leaving a field as it was does not
    // make the grid filter again.
    if (before != after)
        OnFilterEditChanged(edit, after, false);
    return true;
}

void CExtGridCellHeaderFilter::OnFilterEditChanged(CWnd* edit, const CString& text, bool ignore)
{
    // FilterEditValueProc passes ignore as true for each keystroke, so a half-typed condition is
    // neither stored nor applied.
    if (ignore || edit == NULL || edit->GetSafeHwnd() == NULL)
        return;
    // Id 30609 gives 2, which is BEGINS_WITH. An id outside the eight would index past the end of
    // m_arrConditions.
    int condition = edit->GetDlgCtrlID() - (int)kFirstCondition;
    if (condition < 0 || condition >= CONDITION_COUNT)
        return;
    m_arrConditions[condition] = text;
    // The condition is stored even without an open menu record; only telling the grid needs the
    // record and a grid window that still exists.
    if (g_filterMenu.info != NULL && ::IsWindow(g_filterMenu.info->m_wndGrid.GetSafeHwnd()))
        g_filterMenu.info->m_wndGrid.OnFilterChanged(this, g_filterMenu.hit);
}

bool CExtGridCellHeaderFilter::OnFilterEditPaint(LRESULT*, UINT, WPARAM, LPARAM, CWnd*)
{
    return false;
}

bool CExtGridCellHeaderFilter::OnFilterMenuCommand(CExtGridWnd& grid, const CExtGridHitTestInfo& hit, UINT command)
{
    if (command == kClearFilter)
    {
        // The filter is emptied before the grid is told, so that the grid finds the new state when
        // it asks the cell about its rows.
        ClearFilter();
        grid.OnFilterChanged(this, hit);
        return true;
    }
    if (command != kSortAscending && command != kSortDescending)
        return false;
    // A header in an outer row sorts the rows by its column, in an outer column the columns by its row.
    bool columnsSorted = hit.GetColumnType() != 0;
    // A header in an outer row over column 3 has column type 0, so the index is 3 and the rows are
    // sorted. A header in an outer column at row 5 gives index 5 and sorts the columns.
    LONG index = columnsSorted ? hit.m_nRowNo : hit.m_nColNo;
    bool ascending = command == kSortAscending;
    bool merge = (grid.GetGridStyle() & (columnsSorted ? 0x400000 : 0x200000)) != 0;
    // The grid is asked first. When it answers true the command counts as handled and no sort
    // order is set here.
    if (grid.QueryFilterOption(index, columnsSorted, ascending, merge))
        return true;
    CExtGridDataSortOrder order;
    order.Add(index, ascending);
    return grid.SetSortOrder(order, columnsSorted, merge, false, true);
}

void CExtGridCellHeaderFilter::EndFilterMenu()
{
    // The pointer may refer to the owned record, so both are dropped together. With no menu open
    // this changes nothing, which lets BuildFilterMenu call it up front.
    g_filterMenu.info = NULL;
    g_filterMenu.owned.reset();
    g_filterMenu.hit.Reset();
}

// ---------------------------------------------------------------------------
// Callbacks of the menu's edit fields and the value collectors

bool CExtGridCellHeaderFilter::FilterEditPaintProc(LRESULT* result, UINT message, WPARAM wParam, LPARAM lParam,
                                                   CWnd* edit, void* cookie)
{
    F* cell = static_cast<F*>(cookie);
    return cell != NULL && cell->OnFilterEditPaint(result, message, wParam, lParam, edit);
}

bool CExtGridCellHeaderFilter::FilterEditVerifyProc(CWnd* edit, void* cookie, const CString& before,
                                                    const CString& after)
{
    F* cell = static_cast<F*>(cookie);
    // Without a cell the edit is accepted, so the field can still commit.
    return cell == NULL || cell->OnFilterEditVerify(edit, before, after);
}

void CExtGridCellHeaderFilter::FilterEditValueProc(CWnd* edit, void* cookie, const CString& text)
{
    // Typing only: the value counts once the field commits (the verify callback).
    if (F* cell = static_cast<F*>(cookie))
        cell->OnFilterEditChanged(edit, text, true);
}

void CExtGridCellHeaderFilter::CollectColumnValuesProc(CExtArray& values, CExtGridWnd& grid, LONG column)
{
    grid.CollectColumnValues(values, column);
}

void CExtGridCellHeaderFilter::CollectRowValuesProc(CExtArray& values, CExtGridWnd& grid, LONG row)
{
    grid.CollectRowValues(values, row);
}
