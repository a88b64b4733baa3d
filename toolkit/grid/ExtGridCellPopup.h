// The popups a value cell opens from its drop-down button (month calendar,
// colours): the cell is focused first, then the popup is tracked modally at
// the cell's bottom-right corner with the cell as the one whose drop-down
// is open.
#pragma once

#include "ExtGridCell.h"
#include "ExtGridInputUtil.h"
#include "ExtGridWnd.h"
#include "menus/PopupMenuWnd.h"

// An inner cell becomes focused and selected and is repainted at once.
inline void FocusCellForPopup(CExtGridCell::DropDownTrackInfo& info)
{
    if (info.m_nColType != 0 || info.m_nRowType != 0)
        return;
    zvgrid::FocusAndSelect(info.m_wndGrid, info.m_nColNo, info.m_nRowNo);
    info.m_wndGrid.InvalidateRect(&info.m_rcRepaint);
    info.m_wndGrid.UpdateNow();
}

// True when the popup's choice may be applied: tracking worked, the grid
// lives and no one cleared the open drop-down's cell (which this clears
// when it is still the cell). A popup that failed to track is destroyed.
inline bool TrackCellPopup(CExtPopupMenuWnd* popup, CExtGridCell& cell, CExtGridCell::DropDownTrackInfo& info,
                           UINT* pnResultCode = NULL)
{
    CExtGridWnd& grid = info.m_wndGrid;
    const HWND hGrid = grid.GetSafeHwnd();
    CRect screen = info.m_rcCell;
    grid.ClientToScreen(&screen);
    CExtGridCell::g_pCellMenuTracking = &cell;
    if (!popup->TrackPopupMenu(CExtPopupMenuWnd::kTrackModal | 3, screen.right + popup->GetShadowSize(), screen.bottom,
                               NULL, NULL, NULL, pnResultCode))
    {
        if (CExtPopupMenuWnd::IsLiveMenu(popup))
            popup->DestroyWindow();
        CExtGridCell::g_pCellMenuTracking = NULL;
        return false;
    }
    if (!::IsWindow(hGrid) || CExtGridCell::g_pCellMenuTracking == NULL)
        return false;
    if (CExtGridCell::g_pCellMenuTracking == &cell)
        CExtGridCell::g_pCellMenuTracking = NULL;
    return true;
}

// After a change from the popup: repaint the cell and tell the grid.
inline bool CompleteCellPopup(CExtGridCell& cell, CExtGridCell::DropDownTrackInfo& info)
{
    info.m_wndGrid.InvalidateRect(&info.m_rcRepaint);
    info.m_wndGrid.OnCellInputComplete(cell, info.m_nColNo, info.m_nRowNo, info.m_nColType, info.m_nRowType);
    return cell.OnDropDownTracked(info);
}
