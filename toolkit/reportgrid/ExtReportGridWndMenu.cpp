// CExtReportGridWnd: the header's context menu (sorting, grouping, showing
// and hiding columns, the field chooser, alignment, best fit), its commands
// and update rules, and the per-window command profile with the menu icons.
#include "ExtReportGridWnd.h"

#include "foundation/ExtCmdManager.h"
#include "foundation/ResourceManager.h"
#include "menus/PopupMenuWnd.h"

namespace
{
// Builds the header's context menu from a resource and carries out its commands on the column it
// was opened for. TrackContextMenu builds the menu and stores that column in m_pContextColumn,
// which the command and update handlers read later; it is NULL when the menu was opened beside the
// columns. Sorting, grouping and removal edit the sort order, in which the first GetGroupCount()
// entries are the group levels and the rest plain sorting. Edits made directly on the live order
// must be followed by RegroupItems, while an edited copy goes through SetSortOrder.
const UINT kIconCommands[] = {CExtReportGridWnd::ID_SORT_ASCENDING, CExtReportGridWnd::ID_SORT_DESCENDING,
                              CExtReportGridWnd::ID_GROUP_BY, CExtReportGridWnd::ID_GROUP_BY_BOX,
                              CExtReportGridWnd::ID_FIELD_CHOOSER};

// A column submenu item was chosen: toggle the column, the menu stays open.
bool OnColumnItem(CExtPopupMenuWnd*, CExtPopupMenuItemData* pItem)
{
    // The callback gets no grid pointer, so the grid is found through the item's receiver window,
    // which BuildContextMenu sets to the grid's own handle.
    CExtReportGridWnd* pGrid = dynamic_cast<CExtReportGridWnd*>(CWnd::FromHandlePermanent(pItem->m_hWndCmdReceiver));
    if (pGrid == NULL)
        return false;
    CExtReportGridColumn* pFound = NULL;
    POSITION pos = pGrid->GetFirstColumnPosition(NULL, true, true);
    while (pos != NULL && pFound == NULL)
    {
        CExtReportGridColumn* pColumn = pGrid->GetNextColumn(pos, NULL, true, true);
        // The id was stored in the column when the submenu was built; it is the link between the
        // item and its column.
        if (pColumn != NULL && (UINT)pColumn->GetMenuCommandId() == pItem->m_nCmdID)
            pFound = pColumn;
    }
    if (pFound == NULL)
        return false;
    // The item's check mark is flipped here by hand, and the new state decides whether the column
    // is shown or hidden.
    pItem->m_nState2 ^= CExtPopupMenuItemData::kChecked;
    const bool bChecked = (pItem->m_nState2 & CExtPopupMenuItemData::kChecked) != 0;
    pGrid->ActivateColumnObject(pFound, bChecked, -1, false);
    pGrid->UpdateScrollBars();
    pGrid->Invalidate();
    return true;
}

// Where a text goes among items sorted by text; equal texts keep their order.
int SortedPosition(CExtPopupMenuWnd& menu, const CString& sText)
{
    // Among "Date" and "Size", "Name" gets position 1, while "Type" gets -1, which the caller uses
    // to append. Compare is case sensitive, so "apple" sorts after "Size".
    for (int i = 0; i < menu.GetItemCount(); i++)
        if (menu.GetItemText(i).Compare(sText) > 0)
            return i;
    return -1;
}
} // namespace

// The alignment commands share one pair of handlers through a range, so their ids must stay
// consecutive and in the order of kAlignments.
BEGIN_MESSAGE_MAP(CExtReportGridWnd, CExtTreeGridWnd)
    ON_COMMAND(ID_SORT_ASCENDING, OnSortAscending)
    ON_UPDATE_COMMAND_UI(ID_SORT_ASCENDING, OnUpdateSortAscending)
    ON_COMMAND(ID_SORT_DESCENDING, OnSortDescending)
    ON_UPDATE_COMMAND_UI(ID_SORT_DESCENDING, OnUpdateSortDescending)
    ON_COMMAND(ID_GROUP_BY, OnGroupBy)
    ON_UPDATE_COMMAND_UI(ID_GROUP_BY, OnUpdateGroupBy)
    ON_COMMAND(ID_GROUP_BY_BOX, OnGroupByBox)
    ON_UPDATE_COMMAND_UI(ID_GROUP_BY_BOX, OnUpdateGroupByBox)
    ON_COMMAND(ID_BEST_FIT, OnBestFit)
    ON_UPDATE_COMMAND_UI(ID_BEST_FIT, OnUpdateBestFit)
    ON_COMMAND(ID_REMOVE_COLUMN, OnRemoveColumn)
    ON_UPDATE_COMMAND_UI(ID_REMOVE_COLUMN, OnUpdateRemoveColumn)
    ON_COMMAND(ID_FIELD_CHOOSER, OnFieldChooser)
    ON_UPDATE_COMMAND_UI(ID_FIELD_CHOOSER, OnUpdateFieldChooser)
    ON_COMMAND_RANGE(ID_ALIGN_LEFT, ID_ALIGN_BY_TYPE, OnAlign)
    ON_UPDATE_COMMAND_UI_RANGE(ID_ALIGN_LEFT, ID_ALIGN_BY_TYPE, OnUpdateAlign)
END_MESSAGE_MAP()

void CExtReportGridWnd::PreSubclassWindow()
{
    // MFC calls this with the window handle already attached, both for created and for subclassed
    // windows, so the profile can be set up with it.
    CExtTreeGridWnd::PreSubclassWindow();
    RegisterCommandProfile();
}

void CExtReportGridWnd::RegisterCommandProfile()
{
    const CString sProfile = GetCommandProfileName();
    if (!g_CmdManagerHolder->SetupProfile(sProfile, GetSafeHwnd()))
        return;
    g_CmdManagerHolder->LoadCommandsFromMenuResource(sProfile, IDR_CONTEXT_MENU);
    CExtBitmap bmpIcons;
    if (g_ResourceManagerHolder->LoadBitmap(bmpIcons, (UINT)IDB_CONTEXT_MENU_ICONS))
    {
        // The icons lie side by side in 16 pixel cells, in the order of kIconCommands. The third
        // command, ID_GROUP_BY, takes x 32 to 48; reordering the array without the bitmap would
        // swap icons.
        CRect rc(0, 0, 16, 16);
        for (UINT nCmd : kIconCommands)
        {
            g_CmdManagerHolder->SetCommandIconFromBitmap(sProfile, nCmd, bmpIcons, RGB(255, 0, 255), &rc);
            rc.OffsetRect(16, 0);
        }
    }
    // Every command of the profile shows without expanding the menu.
    CExtCmdProfile* pProfile = g_CmdManagerHolder->GetProfile(sProfile);
    if (pProfile != NULL)
    {
        CArray<UINT, UINT> arrIds;
        for (POSITION pos = pProfile->m_cmds.GetStartPosition(); pos != NULL;)
        {
            UINT nId = 0;
            CExtCmdItem* pCmd = NULL;
            pProfile->m_cmds.GetNextAssoc(pos, nId, pCmd);
            arrIds.Add(nId);
        }
        // SetBasicCommands gets a bare pointer without a count, so a zero id ends the list.
        arrIds.Add(0);
        pProfile->SetBasicCommands(arrIds.GetData());
    }
}

void CExtReportGridWnd::UnregisterCommandProfile()
{
    g_CmdManagerHolder->RemoveProfile(GetCommandProfileName(), true);
}

bool CExtReportGridWnd::TrackContextMenu(CExtReportGridColumn* pColumn, CPoint ptScreen)
{
    return TrackContextMenu(this, pColumn, ptScreen, NULL, NULL, 0);
}

// Returns false when the style flag is off, the grid has no window, or the menu cannot be built or
// started. The popup is allocated here and must be deleted on the paths where it did not take
// ownership of itself.
bool CExtReportGridWnd::TrackContextMenu(CWnd* pWndAsk, CExtReportGridColumn* pColumn, CPoint ptScreen, LPCRECT prcItem,
                                         LPCRECT prcExclude, DWORD dwTrackFlags)
{
    (void)prcItem;
    if ((m_dwReportStyle & RS_CONTEXT_MENU) == 0 || GetSafeHwnd() == NULL)
        return false;
    CExtPopupMenuWnd* pPopup = new CExtPopupMenuWnd;
    try
    {
        if (!pPopup->CreatePopupMenu(GetSafeHwnd()) || !BuildContextMenu(pPopup, pWndAsk, pColumn, dwTrackFlags))
        {
            delete pPopup;
            return false;
        }
        // Set before tracking starts, because the update handlers need the column to enable and
        // check the items.
        m_pContextColumn = pColumn;
        // From here the open menu owns itself; only a refused start leaves it with us.
        if (!pPopup->TrackPopupMenu(dwTrackFlags, ptScreen.x, ptScreen.y, prcExclude))
        {
            // A refused start may already have destroyed the menu, so the pointer is checked for a
            // live object before it is deleted.
            if (CExtPopupMenuWnd::IsLiveMenu(pPopup))
                delete pPopup;
            return false;
        }
    }
    catch (CException* e)
    {
        e->Delete();
        if (CExtPopupMenuWnd::IsLiveMenu(pPopup) && pPopup->GetSafeHwnd() == NULL)
            delete pPopup;
        return false;
    }
    return true;
}

// Loads the resource menu and replaces its ID_COLUMNS placeholder with a submenu of columns, or
// just drops it if RS_COLUMN_SUBMENU is off. After false, the caller deletes the popup.
bool CExtReportGridWnd::BuildContextMenu(CExtPopupMenuWnd* pPopup, CWnd*, CExtReportGridColumn*, DWORD)
{
    if (pPopup == NULL || !pPopup->LoadMenuResource(GetSafeHwnd(), IDR_CONTEXT_MENU))
        return false;
    int nColumnsPos = pPopup->FindItemByCmdID(ID_COLUMNS);
    if (nColumnsPos >= 0)
    {
        const CString sText = pPopup->GetItemText(nColumnsPos);
        // The placeholder's text and position are kept, so the submenu appears in the same place
        // under the same caption.
        pPopup->DeleteItem(nColumnsPos);
        if ((m_dwReportStyle & RS_COLUMN_SUBMENU) != 0)
        {
            CExtPopupMenuWnd* pSub = new CExtPopupMenuWnd;
            if (!pPopup->InsertPopup(pSub, nColumnsPos, sText, CExtCmdIcon()))
            {
                delete pSub;
                return false;
            }
            pSub = pPopup->GetItemPopup(nColumnsPos);
            CExtReportGridSortOrder& order = GetSortOrder();
            // Ids are given out in column order, not menu order. Starting at 1000, columns Size
            // and Date get 1000 and 1001, though the menu lists Date first.
            INT nNextId = m_nFirstColumnMenuCmd;
            POSITION pos = GetFirstColumnPosition(NULL, true, true);
            while (pos != NULL)
            {
                CExtReportGridColumn* pColumn = GetNextColumn(pos, NULL, true, true);
                if (pColumn == NULL || !pColumn->IsListedInColumnMenu())
                    continue;
                INT nAt = order.Find(pColumn);
                // Columns that are group levels are left out; those used for plain sorting are
                // still listed.
                if (nAt >= 0 && nAt < order.GetGroupCount())
                    continue;
                const CString sName = pColumn->GetName();
                const int nPos = SortedPosition(*pSub, sName);
                if (!pSub->InsertItemWithText((UINT)nNextId, nPos, sName, NULL, CExtCmdIcon(),
                                              pColumn->IsActive() ? 1 : 0, GetSafeHwnd()))
                    return false;
                // Position -1 means the item was appended, so it is fetched as the last one.
                CExtPopupMenuItemData& item = pSub->GetItem(nPos < 0 ? pSub->GetItemCount() - 1 : nPos);
                // The callback is stored as an untyped pointer. The compiler cannot check it, so
                // OnColumnItem must keep the signature the menu calls it with.
                item.m_pCbItem = (void*)&OnColumnItem;
                pColumn->SetMenuCommandId(nNextId++);
            }
        }
    }
    const int nArrangePos = pPopup->FindItemByCmdID(30452);
    if (nArrangePos >= 0)
        pPopup->DeleteItem(nArrangePos);
    // Deleting items above can leave a separator as the first entry.
    if (pPopup->GetItemCount() > 0 && pPopup->GetItem(0).IsSeparator())
        pPopup->DeleteItem(0);
    return true;
}

// --- commands ---------------------------------------------------------------------------

void CExtReportGridWnd::SortContextColumn(bool bAscending)
{
    CExtReportGridColumn* pColumn = m_pContextColumn;
    if (pColumn == NULL || !pColumn->IsSortable())
        return;
    // A reference to the order in use, so SetAt below acts on the grid at once, while the branch
    // for a new column works on a copy.
    CExtReportGridSortOrder& live = GetSortOrder();
    bool bWasAscending = true;
    const INT nPos = live.Find(pColumn);
    if (nPos < 0)
    {
        CExtReportGridSortOrder copy(live);
        copy.Insert(pColumn, copy.GetCount(), bAscending);
        SetSortOrder(copy, false, true);
        return;
    }
    live.GetAt(nPos, &bWasAscending);
    if (bWasAscending == bAscending)
        return;
    live.SetAt(pColumn, nPos, bAscending);
    RegroupItems(true);
}

void CExtReportGridWnd::UpdateSortContextColumn(CCmdUI* pCmdUI, bool bAscending)
{
    CExtReportGridColumn* pColumn = m_pContextColumn;
    const bool bEnable = pColumn != NULL && pColumn->IsSortable();
    bool bAsc = true;
    // A column that cannot be sorted, or is not in the order, gets -1 and so a check mark on
    // neither direction.
    const INT nPos = bEnable ? GetSortOrder().Find(pColumn) : -1;
    if (nPos >= 0)
        GetSortOrder().GetAt(nPos, &bAsc);
    pCmdUI->Enable(bEnable);
    pCmdUI->SetCheck(nPos >= 0 && bAsc == bAscending ? 1 : 0);
}

void CExtReportGridWnd::OnSortAscending()
{
    SortContextColumn(true);
}

void CExtReportGridWnd::OnSortDescending()
{
    SortContextColumn(false);
}

void CExtReportGridWnd::OnUpdateSortAscending(CCmdUI* pCmdUI)
{
    UpdateSortContextColumn(pCmdUI, true);
}

void CExtReportGridWnd::OnUpdateSortDescending(CCmdUI* pCmdUI)
{
    UpdateSortContextColumn(pCmdUI, false);
}

// Toggles the context column as a group level. With order A, B, C and two groups, choosing B
// leaves A, C with one group and shows B again; choosing C instead makes it the third group.
void CExtReportGridWnd::OnGroupBy()
{
    CExtReportGridColumn* pColumn = m_pContextColumn;
    if (pColumn == NULL || !pColumn->IsGroupable())
        return;
    CExtReportGridSortOrder& live = GetSortOrder();
    const INT nGroups = live.GetGroupCount();
    const INT nPos = live.Find(pColumn);
    if (nPos >= 0 && nPos < nGroups)
    {
        // Ungrouping is always allowed, also at the group limit.
        live.SetGroupCount(nGroups - 1);
        // The group count was lowered first, so it does not exceed the number of levels even when
        // the last one is removed.
        live.Remove(nPos);
        ActivateColumnObject(pColumn, true, -1, false);
        RegroupItems(true);
        return;
    }
    // Checked before anything changes, so a refused grouping leaves the order and the column as
    // they were.
    if (nGroups >= GetMaxGroupCount())
    {
        OnGroupLimitReached();
        return;
    }
    bool bAscending = true;
    if (nPos >= 0)
    {
        // A column already used for plain sorting keeps its direction as a group. It sits behind
        // the groups, so removing it does not shift them and nGroups remains the right insert
        // position.
        live.GetAt(nPos, &bAscending);
        live.Remove(nPos);
    }
    // The menu always hides the newly grouped column, whatever the report style says.
    ActivateColumnObject(pColumn, false, -1, false);
    live.Insert(pColumn, nGroups, bAscending);
    live.SetGroupCount(nGroups + 1);
    RegroupItems(true);
}

void CExtReportGridWnd::OnUpdateGroupBy(CCmdUI* pCmdUI)
{
    CExtReportGridColumn* pColumn = m_pContextColumn;
    CExtReportGridSortOrder& live = GetSortOrder();
    const INT nPos = pColumn != NULL ? live.Find(pColumn) : -1;
    const bool bGrouping = nPos >= 0 && nPos < live.GetGroupCount();
    // At the group limit the item is greyed out, for ungrouping too: the
    // group area and Remove This Column still take a level away.
    const bool bEnable = pColumn != NULL && pColumn->IsGroupable() && live.GetGroupCount() < GetMaxGroupCount();
    pCmdUI->Enable(bEnable);
    pCmdUI->SetCheck(bEnable && bGrouping ? 1 : 0);
}

void CExtReportGridWnd::OnGroupByBox()
{
    ShowGroupArea(!IsGroupAreaVisible());
}

void CExtReportGridWnd::OnUpdateGroupByBox(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(IsGroupAreaVisible() ? 1 : 0);
}

namespace
{
bool CanBestFit(CExtReportGridColumn* pColumn)
{
    // The two queries ask for the lower and upper limit of the width. If they agree, say 80 and
    // 80, there is nothing to fit; 40 and 300 allow it.
    INT nMin = 0, nMax = 0;
    return pColumn != NULL && pColumn->IsActive() && pColumn->GetExtent(nMin, -1) && pColumn->GetExtent(nMax, 1) &&
           nMin != nMax;
}
} // namespace

void CExtReportGridWnd::OnBestFit()
{
    if (!CanBestFit(m_pContextColumn))
        return;
    CExtReportGridDataProvider* pProvider = GetReportDataProvider();
    // BestFitColumn takes an index among the active columns, not an object, and a column that is
    // not found there is left alone.
    const INT nIndex = pProvider != NULL ? pProvider->FindActiveColumn(m_pContextColumn) : -1;
    if (nIndex >= 0)
        BestFitColumn(nIndex, 0, true, true, false, true);
}

void CExtReportGridWnd::OnUpdateBestFit(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanBestFit(m_pContextColumn));
}

// Takes the column out of the sort order, if it is there, and then hides it. The rows are
// regrouped only if the order changed.
void CExtReportGridWnd::OnRemoveColumn()
{
    CExtReportGridColumn* pColumn = m_pContextColumn;
    if (pColumn == NULL)
        return;
    CExtReportGridSortOrder& live = GetSortOrder();
    const INT nPos = live.Find(pColumn);
    if (nPos >= 0)
    {
        if (nPos < live.GetGroupCount())
        {
            // Removing a group level must also lower the group count, or the next plain sort level
            // would slide into the groups.
            live.SetGroupCount(live.GetGroupCount() - 1);
            live.Remove(nPos);
            ActivateColumnObject(pColumn, true, -1, false);
        }
        else
            live.Remove(nPos);
        RegroupItems(true);
    }
    ActivateColumnObject(pColumn, false, -1, true);
}

void CExtReportGridWnd::OnUpdateRemoveColumn(CCmdUI* pCmdUI)
{
    CExtReportGridColumn* pColumn = m_pContextColumn;
    // A grouped column may be hidden yet still removable, so being in the sort order is enough to
    // enable the command.
    pCmdUI->Enable(pColumn != NULL && (pColumn->IsActive() || GetSortOrder().Find(pColumn) >= 0));
}

void CExtReportGridWnd::OnFieldChooser()
{
    ShowColumnChooser(!IsColumnChooserVisible());
}

void CExtReportGridWnd::OnUpdateFieldChooser(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(IsColumnChooserVisible() ? 1 : 0);
}

namespace
{
// Left, centre, right and by type, in command order.
const DWORD kAlignments[] = {1, 3, 2, 0};
} // namespace

void CExtReportGridWnd::OnAlign(UINT nID)
{
    // The range check also protects the table lookup below, whose index is the distance from
    // ID_ALIGN_LEFT.
    if (m_pContextColumn == NULL || nID < ID_ALIGN_LEFT || nID > ID_ALIGN_BY_TYPE)
        return;
    SetColumnTextAlignHorz(m_pContextColumn, kAlignments[nID - ID_ALIGN_LEFT], true);
}

void CExtReportGridWnd::OnUpdateAlign(CCmdUI* pCmdUI)
{
    CExtReportGridColumn* pColumn = m_pContextColumn;
    const bool bEnable = pColumn != NULL && pColumn->IsUserAlignable();
    pCmdUI->Enable(bEnable);
    // The low two bits of the style hold the alignment. A style of 0x12 gives 2, which matches the
    // third command, so Right is checked. With no column, bEnable is false and the pointer is not
    // read.
    pCmdUI->SetCheck(bEnable && (pColumn->GetStyle() & 0x3) == kAlignments[pCmdUI->m_nID - ID_ALIGN_LEFT] ? 1 : 0);
}

bool CExtReportGridWnd::OnCellMouseClick(UINT button, UINT event, UINT keyFlags, LONG x, LONG y)
{
    // The base class goes first, and a click it handled opens no menu here.
    if (CExtTreeGridWnd::OnCellMouseClick(button, event, keyFlags, x, y))
        return true;
    if (button != 2 || event != 0 || (keyFlags & (MK_SHIFT | MK_CONTROL)) != 0)
        return false;
    CExtGridHitTestInfo hit(CPoint(x, y));
    // The base hit test is called on purpose: this class's own override can report column 0 for an
    // empty header band, and the click would no longer count as hitting no cell.
    CExtTreeGridWnd::HitTest(hit, false, false);
    LONG nRow = -1;
    CRect rcRow;
    if (!hit.IsNoCellHit() || !HitTestHeaderBand(CPoint(x, y), nRow, rcRow))
        return false;
    CPoint pt(x, y);
    ClientToScreen(&pt);
    // With a NULL column the commands for sorting, grouping, fitting, removing and aligning are
    // greyed out, while the group box and the field chooser stay available.
    return TrackContextMenu(this, NULL, pt, NULL, NULL, 0);
}
