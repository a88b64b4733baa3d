// The tab strip of a tab group: member items, switching, the keys, the
// double click that floats a member, dragging a member out by its tab, the
// context menu of members, and the OLE drop target that selects a tab a
// drag rests on.
#include "ExtDynTabControlBar.h"

#include "BarsInternal.h"
#include "ExtCmdManager.h"
#include "PopupMenuWnd.h"

using namespace ExtBars;

// Tabs and member bars are tied together by the item's LPARAM, which holds the bar pointer;
// GetBarAt and ItemFindByLParam translate between the two. Keys, menu commands and resting drags
// end in SetSelection, and OnSelectionChange then asks the group for leave and afterwards has it
// show the new member. Items marked temporary belong to a running drag, and the mouse, key and
// menu paths skip them by calling GetBarAt with true. Dragging and the context menu can run code
// that destroys the strip, so both save the window handle first and test it with IsLive
// afterwards.
IMPLEMENT_DYNCREATE(CExtDynTabWnd, CExtTabWnd)

bool CExtDynTabWnd::g_bEnableKeys = true;
bool CExtDynTabWnd::g_bEnableDropTarget = true;

CExtDynTabWnd::CExtDynTabWnd() : m_nDragIndex(-1)
{
    // Set here, before any window exists, so the target already knows its strip when WM_CREATE
    // registers it.
    m_dropTarget.m_pTabWnd = this;
}

CExtDynTabControlBar* CExtDynTabWnd::GetGroup() const
{
    // GetParent needs a window, hence the handle test. A parent of another class gives NULL as
    // well, so callers must check the result.
    return m_hWnd != NULL ? DYNAMIC_DOWNCAST(CExtDynTabControlBar, GetParent()) : NULL;
}

CExtControlBar* CExtDynTabWnd::GetBarAt(int nIndex, bool bSkipTemporary) const
{
    // Callers pass the result of a hit test straight in, so a negative index becomes NULL before
    // ItemGet sees it.
    TAB_ITEM_INFO* pItem = nIndex >= 0 ? ItemGet(nIndex) : NULL;
    if (pItem == NULL || (bSkipTemporary && (pItem->GetItemStyle() & kItemTemporary)))
        return NULL;
    return (CExtControlBar*)GetItemLParam(nIndex);
}

int CExtDynTabWnd::CountVisibleItems() const
{
    int n = 0;
    for (int i = 0; i < GetItemCount(); i++)
        n += ItemGet(i)->IsVisible() ? 1 : 0;
    return n;
}

int CExtDynTabWnd::HitTestScreen(POINT ptScreen)
{
    CPoint pt = ptScreen;
    ScreenToClient(&pt);
    int n = ItemHitTest(pt);
    // Every negative answer is folded into -1, the one value callers need to know.
    return n >= 0 ? n : -1;
}

void CExtDynTabWnd::RemoveTemporaryItems(bool bUpdate)
{
    // Backwards, because a removal moves the later items down. With temporary items at 2 and 3, an
    // upward loop would remove 2, find the other one moved to 2 and go on with 3, leaving it
    // behind.
    for (int i = GetItemCount() - 1; i >= 0; i--)
        if (ItemGet(i)->GetItemStyle() & kItemTemporary)
            ItemRemove(i, 1, false);
    UpdateTabWnd(bUpdate);
}

bool CExtDynTabWnd::HasTemporaryItems() const
{
    for (int i = 0; i < GetItemCount(); i++)
        if (ItemGet(i)->GetItemStyle() & kItemTemporary)
            return true;
    return false;
}

// With members A and B, B selected, followed by two preview items, index 1 gives false because
// temporary items exist, index 2 gives true because B before it is not temporary, and index 3
// gives false. Once the preview is gone index 1 gives true again.
bool CExtDynTabWnd::IsItemPaintedSelected(int nIndex) const
{
    TAB_ITEM_INFO* pItem = nIndex >= 0 ? ItemGet(nIndex) : NULL;
    if (pItem == NULL)
        return false;
    if ((pItem->GetItemStyle() & kItemTemporary) == 0)
        return nIndex == GetSelectionIndex() && !HasTemporaryItems();
    TAB_ITEM_INFO* pPrev = nIndex > 0 ? ItemGet(nIndex - 1) : NULL;
    return pPrev == NULL || (pPrev->GetItemStyle() & kItemTemporary) == 0;
}

void CExtDynTabWnd::DrawItem(CDC* dc, const RECT& strip, int index, TAB_ITEM_INFO* item, bool topOrLeft,
                             bool horizontal, bool, bool centerText, bool grouped, bool groupCurrent, bool rotated90,
                             const RECT& itemRect, const SIZE& textSize, CFont* font, LPCTSTR text, CExtCmdIcon* icon)
{
    // The bar is looked up without temporary items, so a preview tab gets NULL here and is never
    // drawn flashing. The unnamed parameter is the base's own selected flag; IsItemPaintedSelected
    // replaces it below.
    if (DrawFlashingBarItem(this, GetBarAt(index, true), dc, strip, index, item, topOrLeft, horizontal, centerText,
                            grouped, groupCurrent, rotated90, itemRect, textSize, font, text, icon))
        return;
    CExtTabWnd::DrawItem(dc, strip, index, item, topOrLeft, horizontal, IsItemPaintedSelected(index), centerText,
                         grouped, groupCurrent, rotated90, itemRect, textSize, font, text, icon);
}

bool ExtBars::DrawFlashingBarItem(CExtTabWnd* pStrip, CExtControlBar* pBar, CDC* dc, const RECT& strip, int index,
                                  CExtTabWnd::TAB_ITEM_INFO* item, bool topOrLeft, bool horizontal, bool centerText,
                                  bool grouped, bool groupCurrent, bool rotated90, const RECT& itemRect,
                                  const SIZE& textSize, CFont* font, LPCTSTR text, CExtCmdIcon* icon)
{
    bool bHighlighted = false;
    // A flashing bar alternates between highlighted and plain. In the plain phase this returns
    // false and the caller draws the ordinary tab, which is what makes the blinking.
    if (pBar == NULL || pBar->m_hWnd == NULL || !pBar->IsCaptionFlashing(&bHighlighted) || !bHighlighted)
        return false;
    if ((item->GetItemStyle() & __ETWI_CENTERED_TEXT) != 0)
        centerText = true;
    const COLORREF none = COLORREF(-1);
    // The constant true stands where DrawItem has its selected flag, so a highlighted tab has the
    // shape of a selected one even when another member is selected.
    g_PaintManagerHolder.GetPaintManager()->PaintTabItem(
        *dc, strip, topOrLeft, horizontal, true, centerText, grouped, groupCurrent, rotated90, itemRect, textSize, font,
        text, icon, pStrip, (LPARAM)index, pBar->m_clrFlashText, pBar->m_clrFlashBack, none, none, none);
    return true;
}

// Returns the tab's index, or -1 when the bar has no tab here. The index says that the tab exists,
// not that the group agreed to the switch.
int CExtDynTabWnd::SelectBar(CExtControlBar* pBar)
{
    int n = ItemFindByLParam((LPARAM)pBar);
    if (n < 0)
        return -1;
    // The first argument removes styles and the second adds them. The item must be visible before
    // the selection moves: OnSelectionChange shows a member only while some item is visible, so
    // selecting the sole, still hidden tab would show nothing.
    ItemGet(n)->ModifyItemStyle(kItemInvisible, 0);
    SetSelection(n, true, true);
    if (pBar->m_hWnd != NULL && pBar->IsFocusChangeAllowed(pBar->m_hWnd))
        pBar->SetFocus();
    return n;
}

bool CExtDynTabWnd::OnSelectionChange(int oldIndex, int newIndex, bool before)
{
    CExtDynTabControlBar* pGroup = GetGroup();
    // Before the switch either side can refuse. The group is asked first, and once it says no the
    // base is not asked at all.
    if (before)
        return (pGroup == NULL || pGroup->OnTabSwitch(oldIndex, newIndex, true)) &&
               CExtTabWnd::OnSelectionChange(oldIndex, newIndex, before);
    CExtTabWnd::OnSelectionChange(oldIndex, newIndex, before);
    // The new index can be -1 when the selection is cleared, and then no member is shown.
    // Otherwise the member is shown first, so OnTabSwitch already finds it in place.
    if (pGroup != NULL && newIndex >= 0 && newIndex < GetItemCount() && CountVisibleItems() > 0)
    {
        pGroup->ShowSelectedMember(newIndex);
        pGroup->OnTabSwitch(oldIndex, newIndex, false);
    }
    return true;
}

CExtCmdIcon* ExtBars::ItemBarIcon(const CExtTabWnd* pStrip, int nIndex)
{
    CExtControlBar* pBar = nIndex >= 0 ? (CExtControlBar*)pStrip->GetItemLParam(nIndex) : NULL;
    LPCTSTR strProfile = pStrip->m_hWnd != NULL ? g_CmdManagerHolder->GetProfileNameForWnd(pStrip->m_hWnd) : NULL;
    if (pBar == NULL || pBar->m_hWnd == NULL || strProfile == NULL)
        return NULL;
    // The icon belongs to the command whose ID equals the bar's control ID, in the profile of the
    // strip's window. Without a profile or a bar window there is none.
    return g_CmdManagerHolder->GetCommandIcon(strProfile, pBar->GetDlgCtrlID());
}

void ExtBars::ItemBarText(const CExtTabWnd* pStrip, int nIndex, CString& strText)
{
    CExtControlBar* pBar = nIndex >= 0 ? (CExtControlBar*)pStrip->GetItemLParam(nIndex) : NULL;
    // Emptied first, so an item without a live bar gets an empty text and not the one left from
    // the previous call.
    strText.Empty();
    if (pBar != NULL && pBar->m_hWnd != NULL)
        pBar->GetBarCaption(strText);
}

LPCTSTR CExtDynTabWnd::GetItemText(const TAB_ITEM_INFO* item) const
{
    // The returned pointer leads into m_strItemText, which the next call overwrites. A caller that
    // needs two texts at once must copy the first.
    ItemBarText(this, ItemGetIndexOf(item), m_strItemText);
    return m_strItemText;
}

CExtCmdIcon* CExtDynTabWnd::GetItemIcon(TAB_ITEM_INFO* item)
{
    return ItemBarIcon(this, ItemGetIndexOf(item));
}

bool CExtDynTabWnd::OnItemMouseButton(int index, bool pressed, int button, UINT keyFlags)
{
    if (button != 1)
        return false; // only the left button switches members
    return CExtTabWnd::OnItemMouseButton(index, pressed, button, keyFlags);
}

// ---------------------------------------------------------------------------
// Keys, double click, drag

bool CExtDynTabWnd::CycleSelection(bool bNext)
{
    int nSel = GetSelectionIndex(), nCount = GetItemCount();
    if (nSel < 0)
        return false;
    for (int k = 1; k < nCount; k++)
    {
        // Walks round the ring without coming back to the start. With four tabs and tab 1
        // selected, next tries 2, 3, 0 and previous tries 0, 3, 2, since (1 + 4 - 1) % 4 is 0.
        int i = (nSel + (bNext ? k : nCount - k)) % nCount;
        TAB_ITEM_INFO* pItem = ItemGet(i);
        CExtControlBar* pBar = GetBarAt(i, true);
        if (pItem->IsVisible() && pBar != NULL && pBar->IsWindowVisible())
        {
            CancelToolTips();
            SelectBar(pBar);
            break;
        }
    }
    // True even when no other member could be selected, so the key is used up by the strip. Only a
    // strip without a selection lets it pass on.
    return true;
}

BOOL CExtDynTabWnd::PreTranslateMessage(MSG* pMsg)
{
    // Ctrl must be the only modifier held; with Shift or Alt the key goes to the base.
    if (g_bEnableKeys && pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_PRIOR || pMsg->wParam == VK_NEXT) &&
        (::GetKeyState(VK_CONTROL) & 0x8000) && !(::GetKeyState(VK_SHIFT) & 0x8000) &&
        !(::GetKeyState(VK_MENU) & 0x8000))
    {
        if (CycleSelection(pMsg->wParam == VK_NEXT))
            return TRUE;
    }
    return CExtTabWnd::PreTranslateMessage(pMsg);
}

// The strip takes its mouse messages before any message map.
LRESULT CExtDynTabWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The casts keep the sign, as coordinates are negative on a monitor left of or above the
    // primary one. The point is in client coordinates for the double click but in screen
    // coordinates for WM_CONTEXTMENU.
    CPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
    switch (message)
    {
    case WM_CREATE:
    {
        // The base goes first, and -1 means the window is not going to exist, so nothing is
        // registered for it.
        LRESULT r = CExtTabWnd::WindowProc(message, wParam, lParam);
        if (r != -1 && g_bEnableDropTarget)
            m_dropTarget.Register(this); // refused without OLE on this thread
        return r;
    }
    case WM_DESTROY:
        // Revoked while the window handle is still valid. The target has a handle only if
        // registration succeeded.
        if (m_dropTarget.m_hWnd != NULL)
            m_dropTarget.Revoke();
        break;
    case WM_LBUTTONDBLCLK:
    {
        // The base sees the click while the tab is still there. Floating the member can change the
        // strip, so only the saved result is used afterwards.
        LRESULT r = CExtTabWnd::WindowProc(message, wParam, lParam);
        OnMemberDblClk(pt);
        return r;
    }
    case WM_CONTEXTMENU:
        OnContextMenu(CWnd::FromHandle((HWND)wParam), pt);
        return 0;
    case WM_COMMAND:
        // A zero lParam marks a command from a menu or an accelerator; notifications from child
        // controls go on to the base.
        if (lParam == 0 && OnMemberCommand(LOWORD(wParam)))
            return 0;
        break;
    default:
        break;
    }
    return CExtTabWnd::WindowProc(message, wParam, lParam);
}

bool CExtDynTabWnd::OnMemberCommand(UINT nID)
{
    for (int i = 0; i < GetItemCount(); i++)
    {
        CExtControlBar* pBar = GetBarAt(i, true);
        if (pBar != NULL && pBar->m_hWnd != NULL && (UINT)pBar->GetDlgCtrlID() == nID)
        {
            SelectBar(pBar);
            return true;
        }
    }
    return false;
}

void CExtDynTabWnd::OnMemberDblClk(CPoint point)
{
    int n = ItemHitTest(point);
    CExtControlBar* pBar = GetBarAt(n, true);
    // Floated straight away: the bar's own toggle refuses a bar inside a
    // floating frame, which every member of a floating group is.
    if (pBar != NULL && pBar->IsDockingChangeAllowed())
        pBar->FloatControlBarAtLastPos(CBRS_ALIGN_TOP);
}

bool CExtDynTabWnd::CanDragItem(int index) const
{
    return GetBarAt(index, true) != NULL;
}

void CExtDynTabWnd::DoItemDrag(int index)
{
    CExtControlBar* pBar = GetBarAt(index, true);
    if (pBar == NULL)
        return;
    CPoint pt;
    ::GetCursorPos(&pt);
    // Both kinds of mouse tracking end before StartDrag takes over the mouse.
    OnPushTrackingStop(true);
    OnHoverTrackingStop(true);
    HWND hSelf = m_hWnd;
    // For the length of the drag the tab counts as a preview: GetBarAt skips it when told to, and
    // no member's tab is painted selected.
    ItemGet(index)->ModifyItemStyle(0, kItemTemporary);
    pBar->StartDrag(pt, CPoint(0, 0), 0, 0);
    // The drag can end with this strip destroyed, and then no member may be touched.
    if (!IsLive(hSelf, this))
        return;
    // Items may have come, gone or moved during the drag, so the old index proves nothing and the
    // mark is taken off all of them.
    for (int i = 0; i < GetItemCount(); i++)
        ItemGet(i)->ModifyItemStyle(kItemTemporary, 0);
    UpdateTabWnd(true);
}

// ---------------------------------------------------------------------------
// Context menu

void CExtDynTabWnd::OnContextMenu(CWnd*, CPoint point)
{
    CExtDynTabControlBar* pGroup = GetGroup();
    if (pGroup == NULL || CExtControlBar::IsPanelsMenuBlocked(this))
        return;
    CFrameWnd* pSite = pGroup->m_pDockSite;
    if (pSite == NULL)
        return;
    // This method owns the menu until TrackPopupMenu succeeds; every earlier way out has to delete
    // it.
    CExtPopupMenuWnd* pMenu = new CExtPopupMenuWnd;
    if (!pMenu->CreatePopupMenu(m_hWnd))
    {
        delete pMenu;
        return;
    }
    HWND hSelf = m_hWnd;
    CExtControlBar::POPUP_MENU_EVENT_DATA data(9, pMenu, this, point, WM_CONTEXTMENU);
    // A true answer means the receiver has dealt with the menu, and the member list is left out.
    // The second notification below comes in either case, after the items are in.
    if (!data.NotifyTarget(false) && IsLive(hSelf, this))
    {
        for (int i = 0; i < GetItemCount(); i++)
        {
            CExtControlBar* pBar = GetBarAt(i, true);
            if (pBar == NULL || !(pBar->m_dwBarFlags & CExtControlBar::kInPanelsMenu))
                continue;
            CString strText;
            pBar->GetBarCaption(strText);
            // The item's command carries the member's caption, as in the panels menu.
            UINT nID = (UINT)pBar->GetDlgCtrlID();
            LPCTSTR strProfile = g_CmdManagerHolder->GetProfileNameForWnd(m_hWnd);
            CExtCmdItem* pCmd = strProfile != NULL ? g_CmdManagerHolder->GetCommand(strProfile, nID) : NULL;
            if (pCmd == NULL && strProfile != NULL)
                pCmd = g_CmdManagerHolder->AllocCommand(strProfile, nID);
            if (pCmd != NULL)
                pCmd->m_sMenuText = strText;
            // The strip itself receives the command, and OnMemberCommand finds the member again by
            // this ID.
            pMenu->InsertItem(nID, -1, strText, (const CExtCmdIcon*)NULL, m_hWnd);
        }
    }
    data.NotifyTarget(true);
    if (!IsLive(hSelf, this) || pMenu->GetItemCount() == 0)
    {
        delete pMenu;
        return;
    }
    if (pGroup->IsFocusChangeAllowed(pSite->m_hWnd))
        pSite->SetFocus();
    if (!pMenu->TrackPopupMenu(0x800, point.x, point.y))
        delete pMenu;
}

// ---------------------------------------------------------------------------
// OLE drop target

void CExtDynTabWnd::OnDragHover(CPoint ptClient)
{
    int n = ItemHitTest(ptClient);
    CExtControlBar* pBar = GetBarAt(n, true);
    if (pBar == NULL)
        return;
    // A negative delay means the member is not to be selected by a drag, zero selects it at once,
    // and a positive value is the wait before it is selected.
    int d = pBar->GetDragOverActivationDelay(n);
    if (d < 0)
        return;
    if (d == 0)
    {
        if (GetSelectionIndex() != n)
            SetSelection(n, true, true);
        return;
    }
    // A drag reports again and again while it rests on a tab. A wait already running for this tab
    // is left alone, so that repeated calls do not start it anew.
    if (GetHoverSelectIndex() != n && GetSelectionIndex() != n)
        ScheduleHoverSelect(n, (UINT)d);
}
