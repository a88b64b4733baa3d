// CExtGridCell: the drop-down list under a cell. A popup list-box menu owned
// by the grid is tracked modally; its events come back to the cell's list
// callbacks with the tracking record, and an accepted item's text becomes the
// cell's value. Combo cells fill the list; the base list is empty.
#include "ExtGridCell.h"

#include <algorithm>

#include "ExtGridWnd.h"
#include "foundation/MemoryDC.h"
#include "menus/PopupControlMenuWnd.h"
#include "menus/PopupInplaceListBox.h"
#include "paint/PaintManager.h"
#include "paint/PaintRecords.h"

namespace
{
typedef CExtGridCell::DropDownTrackInfo Info;

// The cookie must be the address of a DropDownTrackInfo, as set in CreateDropDownMenu, and the
// record must outlive the tracking of the menu.
Info& InfoOf(void* cookie)
{
    return *(Info*)cookie;
}

// An owner-drawn list box without LBS_HASSTRINGS keeps only item data, so its items can't be read
// as text. The callbacks test this before they call GetText.
bool HasStrings(const CListBox& list)
{
    return (list.GetStyle() & LBS_HASSTRINGS) != 0;
}

// Used for both measuring and drawing, so that a text with tabs gets the width it is later drawn
// with.
UINT TabFlag(const CString& text)
{
    return text.Find(_T('\t')) >= 0 ? DT_EXPANDTABS : 0;
}

// The font one list item is measured and drawn in: the cell's own for the
// item, deleted here after use, else the grid's.
class ListItemFont
{
public:
    // GetListItemFont hands over ownership: an override must return a font made for this call, not
    // a shared one, since the destructor deletes it. The grid's font is only borrowed.
    ListItemFont(const CExtGridCell& cell, CExtGridWnd& grid, INT item)
        : m_own(cell.GetListItemFont(grid, item)), m_grid(grid.GetGridFont())
    {
    }
    ~ListItemFont()
    {
        if (m_own != NULL)
            ::DeleteObject(m_own);
    }
    CFont* Get() const { return CFont::FromHandle(m_own != NULL ? m_own : m_grid); }

private:
    HFONT m_own, m_grid;
};
} // namespace

// The visible column and row start out equal to the given column and row. The indexes start at -1,
// meaning no item. LBS_OWNERDRAWVARIABLE makes the list ask for the size of each item, and
// LBS_HASSTRINGS keeps the texts that the callbacks read back.
CExtGridCell::DropDownTrackInfo::DropDownTrackInfo(CExtGridCell& cell, CExtGridWnd& grid, const RECT& rcCellExtra,
                                                   const RECT& rcCell, LONG nColNo, LONG nRowNo, INT nColType,
                                                   INT nRowType)
    : m_cell(cell), m_wndGrid(grid), m_nKind(1), m_rcRepaint(rcCellExtra), m_rcCell(rcCell), m_nVisibleColNo(nColNo),
      m_nVisibleRowNo(nRowNo), m_nColNo(nColNo), m_nRowNo(nRowNo), m_nColType(nColType), m_nRowType(nRowType),
      m_dwListBoxStyles(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS |
                        LBS_OWNERDRAWVARIABLE),
      m_bAccepted(false), m_nAcceptedIndex(-1), m_nSelAtChange(-1), m_nSelAtStart(-1)
{
}

// Marks the record as accepted even when no usable item is selected. The raw index is kept in the
// record, while the return value is -1 unless the item exists and has text that can be read.
INT CExtGridCell::DropDownTrackInfo::AcceptSelection(const CListBox& list)
{
    const int sel = list.GetCurSel();
    m_bAccepted = true;
    m_nAcceptedIndex = sel;
    return HasStrings(list) && sel >= 0 && sel < list.GetCount() ? sel : -1;
}

void CExtGridCell::DropDownTrackInfo::CompleteInput(CExtGridCell& cell, const CListBox& list) const
{
    m_wndGrid.OnCellInputComplete(cell, m_nColNo, m_nRowNo, m_nColType, m_nRowType, list.GetSafeHwnd());
}

// The record can live on the stack because the menu is tracked modally: the callbacks that receive
// its address run before this call returns.
bool CExtGridCell::TrackDropDownList(CExtGridWnd& wndGrid, const RECT& rcCellExtra, const RECT& rcCell, LONG nColNo,
                                     LONG nRowNo, INT nColType, INT nRowType)
{
    DropDownTrackInfo info(*this, wndGrid, rcCellExtra, rcCell, nColNo, nRowNo, nColType, nRowType);
    return TrackDropDownList(info);
}

bool CExtGridCell::DropDownInitContentProc(CExtPopupInplaceListBox& list, void* cookie)
{
    return InfoOf(cookie).m_cell.OnDropDownInitContent(list, InfoOf(cookie));
}

// Passes each event of the list to the cell that opened it. An unknown kind is answered with false
// and changes nothing.
bool CExtGridCell::DropDownSelEndProc(CExtPopupInplaceListBox& list, void* cookie, int kind)
{
    Info& info = InfoOf(cookie);
    switch (kind)
    {
    case CExtPopupInplaceListBox::kSelChange:
        return info.m_cell.OnDropDownSelChange(list, info);
    case CExtPopupInplaceListBox::kSelEndOK:
        return info.m_cell.OnDropDownSelEndOK(list, info);
    case CExtPopupInplaceListBox::kSelEndCancel:
        return info.m_cell.OnDropDownSelEndCancel(list, info);
    case CExtPopupInplaceListBox::kDestroyedAsTopMenu:
        return info.m_cell.OnDropDownResult3(list, info);
    default:
        return false;
    }
}

bool CExtGridCell::DropDownItemActivateProc(CExtPopupInplaceListBox& list, void* cookie)
{
    return InfoOf(cookie).m_cell.OnDropDownItemClick(list, InfoOf(cookie));
}

bool CExtGridCell::DropDownDrawItemProc(CExtPopupInplaceListBox& list, void* cookie, LPDRAWITEMSTRUCT pDIS)
{
    return InfoOf(cookie).m_cell.OnDropDownDrawItem(list, InfoOf(cookie), pDIS);
}

bool CExtGridCell::DropDownMeasureItemProc(CExtPopupInplaceListBox& list, void* cookie, LPMEASUREITEMSTRUCT pMIS)
{
    return InfoOf(cookie).m_cell.OnDropDownMeasureItem(list, InfoOf(cookie), pMIS);
}

// Returns a menu that is ready to track, or NULL if the grid has no window or the popup can't be
// created. The list-box styles come from the record, so a caller can change them there before
// tracking.
CExtPopupListBoxMenuWnd* CExtGridCell::CreateDropDownMenu(DropDownTrackInfo& info) const
{
    HWND hGrid = info.m_wndGrid.GetSafeHwnd();
    if (hGrid == NULL)
        return NULL;
    CExtPopupListBoxMenuWnd* menu = new CExtPopupListBoxMenuWnd(0, info.m_dwListBoxStyles);
    if (!menu->CreatePopupMenu(hGrid))
    {
        // The popup was not created, so the object is still ours to delete.
        delete menu;
        return NULL;
    }
    // All callbacks share the one record as their cookie, and they are set before the menu is
    // tracked, when its events begin.
    menu->m_pCbSelection = &DropDownSelEndProc;
    menu->m_pSelectionCookie = &info;
    menu->m_pCbItemClick = &DropDownItemActivateProc;
    menu->m_pItemClickCookie = &info;
    menu->m_pCbInitContent = &DropDownInitContentProc;
    menu->m_pInitContentCookie = &info;
    menu->m_pCbDrawItem = &DropDownDrawItemProc;
    menu->m_pCbMeasureItem = &DropDownMeasureItemProc;
    menu->m_pDrawMeasureCookie = &info;
    RECT margins = {0, 0, 0, 0};
    menu->GetMenuMargins(margins);
    const CSize minimal = GetDropDownDefaultSize(info.m_wndGrid, menu);
    // The list is as wide as the cell less the menu's margins, but not narrower than the default
    // size. With margins of 2 on each side and a default of 150, a cell of 200 gives 196 and a
    // cell of 80 gives 150.
    menu->m_sizeControl.cx = std::max((LONG)minimal.cx, info.m_rcCell.Width() - margins.left - margins.right);
    menu->m_sizeControl.cy = minimal.cy;
    return menu;
}

// Returns false when the menu can't be opened, the grid's window is gone or nothing was accepted.
// After an accepted choice in this cell the result is that of OnDropDownTracked.
bool CExtGridCell::TrackDropDownList(DropDownTrackInfo& info)
{
    CExtGridWnd& grid = info.m_wndGrid;
    // The handle is kept apart from the grid object, so that it can still be tested after
    // tracking, when the object may no longer exist.
    HWND hGrid = grid.GetSafeHwnd();
    CExtPopupListBoxMenuWnd* menu = CreateDropDownMenu(info);
    if (menu == NULL)
        return false;
    CRect screen = info.m_rcCell;
    grid.ClientToScreen(&screen);
    // Set before tracking starts, so that code running inside the modal loop can tell which cell
    // has its list open.
    g_pCellMenuTracking = this;
    const CPoint at = screen.CenterPoint();
    if (!menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackModal | 4, at.x, at.y, &screen))
    {
        g_pCellMenuTracking = NULL;
        // After a failed start the menu may already have destroyed itself, so its pointer is
        // checked before use.
        if (CExtPopupMenuWnd::IsLiveMenu(menu))
            menu->DestroyWindow();
        return false;
    }
    // The list may have closed the grid, or this cell, from its callbacks.
    if (!::IsWindow(hGrid))
        return false;
    // The flag is in the record, not in the cell, so it can be read even if a callback removed the
    // cell. The tests below likewise compare the cell's address without reading its members.
    if (!info.m_bAccepted)
    {
        // Nothing accepted: the list is closed, so the cell no longer tracks one.
        if (g_pCellMenuTracking == this)
            g_pCellMenuTracking = NULL;
        return false;
    }
    if (g_pCellMenuTracking == this)
    {
        // Cleared first, so OnDropDownTracked already runs with no list marked as open.
        g_pCellMenuTracking = NULL;
        return OnDropDownTracked(info);
    }
    if (g_pCellMenuTracking != NULL)
        OnDropDownTracked(info);
    return true;
}

bool CExtGridCell::OnDropDownTracked(DropDownTrackInfo&)
{
    return true;
}

// Takes the larger width and the larger height of the two looks separately: 13 by 13 and 15 by 12
// would give 15 by 13. Without a DC from the caller, a screen DC is used.
void CExtGridCell::MeasureDropDownCheck(CSize& sizeCheck, CDC* pDC, const CExtGridWnd& wndGrid) const
{
    CWindowDC screen(NULL);
    CDC& dc = pDC != NULL ? *pDC : screen;
    // The paint record takes a non-const source object, hence the cast.
    CObject* source = const_cast<CExtGridWnd*>(&wndGrid);
    sizeCheck = CSize(0, 0);
    // The box may differ in size between its unchecked and checked looks.
    for (int state :
         {CExtPaintManager::CheckRadioPaintRec::BOX_UNCHECKED, CExtPaintManager::CheckRadioPaintRec::BOX_CHECKED})
    {
        CExtPaintManager::CheckRadioPaintRec rec(source, state, false, false, CRect(0, 0, 0, 0), _T(""), false,
                                                 state != 0, true, false, 0, NULL, true);
        SIZE size = {0, 0};
        g_PaintManagerHolder->GetCheckBoxSize(size, dc, rec);
        sizeCheck.cx = std::max(sizeCheck.cx, size.cx);
        sizeCheck.cy = std::max(sizeCheck.cy, size.cy);
    }
}

// Space on each side of an item's text: cx at left and right, cy at top and bottom. Measuring adds
// it twice and drawing deflates by it, so both must use this method or the text won't fit its row.
CSize CExtGridCell::GetDropDownItemMargins() const
{
    return CSize(2, 1);
}

// The width is a minimum that CreateDropDownMenu widens to the cell; the height is used as it is.
CSize CExtGridCell::GetDropDownDefaultSize(const CExtGridWnd&, CExtPopupListBoxMenuWnd*) const
{
    return CSize(150, 100);
}

// Notes the selection the list opens with and adds no items.
bool CExtGridCell::OnDropDownInitContent(CExtPopupInplaceListBox& list, DropDownTrackInfo& info)
{
    info.m_nSelAtStart = list.GetCurSel();
    return true;
}

// Only records the index. The cell's value stays as it is until OnDropDownSelEndOK.
bool CExtGridCell::OnDropDownSelChange(CExtPopupInplaceListBox& list, DropDownTrackInfo& info)
{
    info.m_nSelAtChange = list.GetCurSel();
    return false;
}

// The text is tried with ParseText first, so an empty or unacceptable one leaves the cell's value
// alone. The grid is told of the input only after SetText. Every path returns false; acceptance is
// reported through the record, which AcceptSelection has marked by then.
bool CExtGridCell::OnDropDownSelEndOK(CExtPopupInplaceListBox& list, DropDownTrackInfo& info)
{
    const int sel = info.AcceptSelection(list);
    if (sel < 0)
        return false;
    CString text;
    list.GetText(sel, text);
    if (text.IsEmpty() || ParseText(text) != S_OK)
        return false;
    SetText(text);
    info.CompleteInput(*this, list);
    return false;
}

bool CExtGridCell::OnDropDownSelEndCancel(CExtPopupInplaceListBox&, DropDownTrackInfo&)
{
    return false;
}

bool CExtGridCell::OnDropDownResult3(CExtPopupInplaceListBox&, DropDownTrackInfo&)
{
    return false;
}

bool CExtGridCell::OnDropDownItemClick(CExtPopupInplaceListBox&, DropDownTrackInfo&)
{
    return false;
}

// NULL means that the item uses the grid's font.
HFONT CExtGridCell::GetListItemFont(const CExtGridWnd&, INT) const
{
    return NULL;
}

// Returns false only for a list without strings. An index out of range or an empty text keeps the
// size of 12 by 12, so an empty item still has a row. Otherwise a text of 40 by 13 with the base
// margins gives an item of 44 by 15.
bool CExtGridCell::OnDropDownMeasureItem(CExtPopupInplaceListBox& list, DropDownTrackInfo& info,
                                         LPMEASUREITEMSTRUCT pMIS)
{
    if (!HasStrings(list))
        return false;
    pMIS->itemWidth = pMIS->itemHeight = 12;
    const int item = (int)pMIS->itemID;
    if (item < 0 || item >= list.GetCount())
        return true;
    CString text;
    list.GetText(item, text);
    if (text.IsEmpty())
        return true;
    CClientDC dc(&list);
    const ListItemFont font(*this, info.m_wndGrid, item);
    CFont* old = dc.SelectObject(font.Get());
    CRect rc(0, 0, 0, 0);
    // DT_CALCRECT draws nothing and grows the empty rectangle to the text's size. The font and the
    // tab flag must match those in DrawDropDownItem.
    dc.DrawText(text, &rc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | TabFlag(text));
    // The old font goes back before ListItemFont is destroyed, since a font should not be deleted
    // while a DC has it selected.
    dc.SelectObject(old);
    const CSize margins = GetDropDownItemMargins();
    pMIS->itemWidth = rc.Width() + margins.cx * 2;
    pMIS->itemHeight = rc.Height() + margins.cy * 2;
    return true;
}

bool CExtGridCell::OnDropDownDrawItem(CExtPopupInplaceListBox& list, DropDownTrackInfo& info, LPDRAWITEMSTRUCT pDIS)
{
    return DrawDropDownItem(list, info, pDIS, true);
}

// Draws one item in layers: window colour, the item's own background, text, then the focus frame.
// bFocusWhenDisabled decides whether a selected but disabled item gets the frame as well.
bool CExtGridCell::DrawDropDownItem(CExtPopupInplaceListBox& list, DropDownTrackInfo& info, LPDRAWITEMSTRUCT pDIS,
                                    bool bFocusWhenDisabled)
{
    // A list box can send an item number of -1, for instance when it is empty, and the cast makes
    // the range test below catch it.
    const int item = (int)pDIS->itemID;
    if (!HasStrings(list) || item < 0 || item >= list.GetCount())
        return false;
    CExtGridWnd& grid = info.m_wndGrid;
    CRect area = pDIS->rcItem;
    if (item == list.GetCount() - 1)
    {
        // The last item's background closes the list down to its bottom.
        CRect client;
        list.GetClientRect(&client);
        // If the last item ends at 60 in a list 100 high, the area reaches down to 100, so the
        // strip below is filled in the window colour.
        area.bottom = std::max(area.bottom, client.bottom);
    }
    CDC* target = CDC::FromHandle(pDIS->hDC);
    CExtMemoryDC dc(target, &area);
    dc.FillSolidRect(&area, grid.GetThemeColor(COLOR_WINDOW));
    const bool selected = (pDIS->itemState & ODS_SELECTED) != 0, enabled = list.IsItemEnabled(item);
    // A colour of -1 means that the item has none of its own and takes the theme's. Selection
    // overrides own colours: an enabled item gets the highlight pair, a disabled one grey text on
    // the window colour.
    COLORREF back = list.GetItemBkColor(item), text = list.GetItemTextColor(item);
    if (selected)
        back = grid.GetThemeColor(enabled ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    else if (back == (COLORREF)-1)
        back = grid.GetThemeColor(COLOR_WINDOW);
    if (selected || text == (COLORREF)-1)
        text = grid.GetThemeColor(!enabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
    CRect rcItem = pDIS->rcItem;
    // Fills only the item's own rectangle, so a highlight on the last item doesn't spread into the
    // strip below it.
    dc.FillSolidRect(&rcItem, back);
    CString str;
    list.GetText(item, str);
    const CSize margins = GetDropDownItemMargins();
    CRect rcText = rcItem;
    rcText.DeflateRect(margins.cx, margins.cy);
    const int mode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldText = dc.SetTextColor(text);
    const ListItemFont font(*this, grid, item);
    CFont* oldFont = dc.SelectObject(font.Get());
    dc.DrawText(str, &rcText, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | TabFlag(str));
    dc.SelectObject(oldFont);
    dc.SetTextColor(oldText);
    dc.SetBkMode(mode);
    if (selected && (enabled || bFocusWhenDisabled))
    {
        // The focus frame is drawn by XOR and depends on the DC's text and background colours, so
        // both are set to white and black first, whatever the item's colours are.
        dc.SetTextColor(RGB(255, 255, 255));
        dc.SetBkColor(RGB(0, 0, 0));
        dc.DrawFocusRect(&rcItem);
    }
    return true;
}
