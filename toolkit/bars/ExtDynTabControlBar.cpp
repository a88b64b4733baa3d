// The tab group: its members and their tab items, switching the visible
// member, the group's layout, caption and minimum size, and its inner dock
// bar that gives every member the whole area.
#include "ExtDynTabControlBar.h"
#include "ExtDynamicControlBar.h"

#include "BarsInternal.h"
#include "ExtCmdManager.h"
#include "ExtMiniDockFrameWnd.h"
#include "PaintManager.h"

#include <algorithm>

using namespace ExtBars;

// The run-time class data made here is what the DYNAMIC_DOWNCAST tests below depend on: GetGroup
// recognises a group by it, and EnsureSelection recognises the group's own kind of dock bar.
IMPLEMENT_DYNCREATE(CExtDynTabControlBar, CExtDynControlBar)
IMPLEMENT_DYNCREATE(CExtDynamicTabbedControlBar, CExtDynTabControlBar)
IMPLEMENT_DYNCREATE(CExtDockDynTabBar, CExtDockDynBar)

CExtDynamicTabbedControlBar::DynamicBarStateFn CExtDynamicTabbedControlBar::g_pfnDynamicBarState = NULL;
// Optional replacement for the built-in button set. While it is NULL, CreateNcButtons adds the
// close, auto-hide and menu buttons itself.
CExtDynamicTabbedControlBar::CreateDynamicNcButtonsFn CExtDynamicTabbedControlBar::g_pfnCreateDynamicNcButtons = NULL;

BEGIN_MESSAGE_MAP(CExtDynTabControlBar, CExtDynControlBar)
    ON_WM_CREATE()
    ON_WM_NCCALCSIZE()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CExtDynTabControlBar::CExtDynTabControlBar() {}

// FitChildWindow and ShowSelectedMember static_cast m_pWndDockBar to CExtDockDynTabBar without a
// test, so an override has to return that class or one derived from it.
CExtDockDynBar* CExtDynTabControlBar::CreateInnerDockBar()
{
    return new CExtDockDynTabBar;
}

int CExtDynTabControlBar::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CExtDynControlBar::OnCreate(lpcs) == -1)
        return -1;
    CRect rc;
    GetClientRect(&rc);
    // A provisional place: the bottom 14 pixels, at least 10 wide. A client area 100 high gives
    // top 86; one only 8 high gives max(0, -6) = 0, so the strip never starts above the client
    // area. FitChildWindow sets the real rectangle later.
    rc.top = std::max<LONG>(rc.top, rc.bottom - 14);
    rc.right = std::max<LONG>(rc.right, rc.left + 10);
    DWORD dwOrient = g_bTabsAtTop ? __ETWS_ORIENT_TOP : __ETWS_ORIENT_BOTTOM;
    // Returning -1 from OnCreate makes the creation of the whole window fail, so a group that was
    // created successfully has its strip.
    if (!m_wndTabs.Create(this, rc, 1, WS_CHILD | WS_VISIBLE, dwOrient | __ETWS_EQUAL_WIDTHS))
        return -1;
    return 0;
}

void CExtDynTabControlBar::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp)
{
    // A floating group keeps a one-pixel border: a 100 x 50 window gets a 98 x 48 client area.
    // rgrc[0] lies at the start of the structure, so the access is valid for both forms of
    // WM_NCCALCSIZE, including the one that passes a single RECT.
    if (IsFloating())
    {
        ::InflateRect(&lpncsp->rgrc[0], -1, -1);
        return;
    }
    CExtControlBar::OnNcCalcSize(bCalcValidRects, lpncsp);
}

// Passes the focus on to the selected member. When there is none, or it is hidden or refuses the
// change, the focus stays with the group.
void CExtDynTabControlBar::OnSetFocus(CWnd* pOldWnd)
{
    CExtControlBar::OnSetFocus(pOldWnd);
    CExtControlBar* pMember = GetSelectedMember();
    if (pMember != NULL && pMember->IsWindowVisible() && IsFocusChangeAllowed(pMember->m_hWnd))
        pMember->SetFocus();
}

BOOL CExtDynTabControlBar::PreTranslateMessage(MSG* pMsg)
{
    // The strip gets the message first; what it consumes reaches neither the group nor its
    // members.
    if (m_wndTabs.m_hWnd != NULL && m_wndTabs.PreTranslateMessage(pMsg))
        return TRUE;
    return CExtControlBar::PreTranslateMessage(pMsg);
}

// Gives NULL before the strip exists, and callers must expect NULL later too, for instance when no
// tab is selected.
CExtControlBar* CExtDynTabControlBar::GetSelectedMember() const
{
    if (m_wndTabs.m_hWnd == NULL)
        return NULL;
    return m_wndTabs.GetBarAt(m_wndTabs.GetSelectionIndex(), true);
}

// ---------------------------------------------------------------------------
// Items

void CExtDynTabControlBar::InsertTabItem(CExtDynTabWnd& strip, CExtControlBar* pBar, int nIndex, bool bTemporary,
                                         bool bUpdate)
{
    // A bar has one item at most. An existing item keeps its index and its style flags, even if
    // the caller now asks for another place or another temporary state.
    if (strip.ItemFindByLParam((LPARAM)pBar) >= 0)
    {
        strip.UpdateTabWnd(bUpdate);
        return;
    }
    // With 3 items, the indexes 0 to 2 are passed on as they are; 3 or more, or a negative one,
    // becomes -1.
    if (nIndex < 0 || nIndex >= strip.GetItemCount())
        nIndex = -1;
    DWORD dwStyle = bTemporary ? CExtDynTabWnd::kItemTemporary : 0;
    // IsWindowVisible is also false while a parent window is hidden, so a bar added to a hidden
    // group starts with an invisible item. OnMemberVisibilityChanged clears that flag later.
    if (!pBar->IsWindowVisible() || !pBar->IsTabVisible())
        dwStyle |= CExtDynTabWnd::kItemInvisible;
    LPCTSTR strProfile = g_CmdManagerHolder->GetProfileNameForWnd(strip.m_hWnd);
    // The icon is looked up only to decide on the no-icon flag; the item itself is inserted with
    // an empty icon and no text.
    CExtCmdIcon* pIcon =
        strProfile != NULL ? g_CmdManagerHolder->GetCommandIcon(strProfile, pBar->GetDlgCtrlID()) : NULL;
    if (pIcon == NULL || pIcon->IsEmpty())
        dwStyle |= CExtDynTabWnd::kItemNoIcon;
    // The bar's pointer is stored as the item's LPARAM. It is the key by which ItemFindByLParam
    // ties a bar to its tab, so an item must not outlast its bar.
    strip.ItemInsert(NULL, CExtCmdIcon(), dwStyle, nIndex, (LPARAM)pBar, false);
    strip.UpdateTabWnd(bUpdate);
}

void CExtDynTabControlBar::ShowDropPreview(CExtControlBar* pBar, int nIndex, bool bShow)
{
    if (m_wndTabs.m_hWnd == NULL)
        return;
    if (bShow)
    {
        if (pBar != NULL)
            InsertTemporaryItems(pBar, nIndex, true);
        return;
    }
    // A member dragged out by its tab has its own item marked temporary: that
    // item stays, only the preview's items go.
    CExtDockDynBar* pInner = GetInnerDockBar();
    // Runs from the end, so that removing an item does not shift the indexes still to be visited.
    for (int i = m_wndTabs.GetItemCount() - 1; i >= 0; i--)
    {
        CExtControlBar* pItemBar = m_wndTabs.GetBarAt(i, false);
        if ((m_wndTabs.ItemGet(i)->GetItemStyle() & CExtDynTabWnd::kItemTemporary) &&
            (pItemBar == NULL || pInner == NULL || pItemBar->m_pDockBar != pInner))
            m_wndTabs.ItemRemove(i, 1, false);
    }
    m_wndTabs.UpdateTabWnd(true);
}

void CExtDynTabControlBar::InsertTemporaryItems(CExtControlBar* pBar, int nIndex, bool bUpdate)
{
    // An index outside the range means the end: with 3 items, both -1 and 7 become 3. nIndex is
    // this method's own copy, so the caller does not see it advance.
    if (nIndex < 0 || nIndex > m_wndTabs.GetItemCount())
        nIndex = m_wndTabs.GetItemCount();
    InsertTemporaryItemsAt(pBar, nIndex);
    m_wndTabs.UpdateTabWnd(bUpdate);
}

// The index runs on through nested containers, so the preview's tabs come
// in the order a drop gives them.
void CExtDynTabControlBar::InsertTemporaryItemsAt(CExtControlBar* pBar, int& nIndex)
{
    CExtDynControlBar* pContainer = DYNAMIC_DOWNCAST(CExtDynControlBar, pBar);
    if (pContainer == NULL)
    {
        // The index moves on by one for each panel. A container with panels A and B dropped at 1
        // gives A index 1 and B index 2; at the end of the strip each is appended in turn, which
        // keeps the same order.
        InsertTabItem(m_wndTabs, pBar, nIndex++, true, false);
        return;
    }
    ExtControlBarArray_t arr;
    pContainer->GetInnerBars(arr);
    // Hidden or non-layout members of a container get no preview tab, and the index does not
    // advance for them.
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
        if (arr[i]->IsVisible() && arr[i]->IsDockLayoutMember())
            InsertTemporaryItemsAt(arr[i], nIndex);
}

void CExtDynTabControlBar::RemoveBarItem(CExtControlBar* pBar)
{
    int n = m_wndTabs.m_hWnd != NULL ? m_wndTabs.ItemFindByLParam((LPARAM)pBar) : -1;
    if (n < 0)
        return;
    // The removed item may have been the selected one, so a selection is looked for again
    // afterwards.
    m_wndTabs.ItemRemove(n, 1, true);
    EnsureSelection();
}

// Unlike RemoveBarItem, this does not call EnsureSelection, so the choice of the next tab is left
// to the caller.
void CExtDynTabControlBar::RemoveSelectedItem()
{
    int n = m_wndTabs.GetSelectionIndex();
    if (n >= 0)
        m_wndTabs.ItemRemove(n, 1, true);
}

// n counts visible items only. With the items visible, hidden, visible and n = 1, the first raises
// nSeen to 1, the hidden one is not counted, and the third matches, so index 2 is selected.
void CExtDynTabControlBar::SelectVisibleItem(int n, bool bEnsureVisible, bool bUpdate)
{
    int nCount = m_wndTabs.GetItemCount(), nSeen = 0, nAt = -1;
    for (int i = 0; i < nCount && nAt < 0; i++)
        if (m_wndTabs.ItemGet(i)->IsVisible() && nSeen++ == n)
            nAt = i;
    // Reached when there is no n-th visible item. A negative n picks the last item, a large one is
    // cut to the last index (5 of 3 items gives 2), and hidden items count here. An empty strip
    // gives -1 and nothing is selected.
    if (nAt < 0)
        nAt = n < 0 ? nCount - 1 : std::min(n, nCount - 1);
    if (nAt >= 0)
        m_wndTabs.SetSelection(nAt, bEnsureVisible, bUpdate);
}

// Has the inner dock bar select the topmost member that has a tab, if the strip has two or more
// items and none is selected. No sizes are copied.
void CExtDynTabControlBar::EnsureSelection()
{
    CExtDockDynTabBar* pInner = DYNAMIC_DOWNCAST(CExtDockDynTabBar, m_pWndDockBar);
    if (pInner != NULL)
        pInner->SyncMemberSizes(false, true);
}

// ---------------------------------------------------------------------------
// Members

void CExtDynTabControlBar::InsertBarAt(CExtControlBar* pBar, int nIndex, bool bRecalc)
{
    // Preview items go first. Otherwise InsertTabItem would find the bar's preview item and keep
    // it, temporary style included, and the index below would be checked against a count that
    // includes previews.
    m_wndTabs.RemoveTemporaryItems(false);
    nIndex = (nIndex < 0 || nIndex > m_wndTabs.GetItemCount()) ? m_wndTabs.GetItemCount() : nIndex;
    InsertBar(pBar, &nIndex);
    m_wndTabs.UpdateTabWnd(bRecalc);
    // Without bRecalc the members and tabs are in place but the group is not fitted; the caller
    // has to lay it out.
    if (bRecalc)
    {
        CExtDockBar::CompressCirclesInFrame(m_pDockSite);
        FitChildWindow(-1, -1, true);
        CExtPaintManager::PumpPaintMessagesAll();
    }
}

void CExtDynTabControlBar::InsertBar(CExtControlBar* pBar, int* pIndex)
{
    CExtDockBar* pHolder = DYNAMIC_DOWNCAST(CExtDockBar, m_pDockBar);
    // True only if this call sets the lock. In the recursion for a container's bars the holder is
    // already locked, so the inner calls leave it alone and the outermost one releases it, giving
    // one relayout instead of one for each bar.
    bool bLocked = pHolder != NULL && !pHolder->IsRelayoutLocked();
    if (bLocked)
        pHolder->LockRelayout(true);
    CExtDynControlBar* pContainer = DYNAMIC_DOWNCAST(CExtDynControlBar, pBar);
    if (pContainer != NULL)
    {
        // Members are always plain panels: a container is dissolved into them.
        // Its dock bar stays locked meanwhile: it must not dissolve the
        // container while its bars are still being taken out.
        CExtDockDynBar* pOther = pContainer->GetInnerDockBar();
        // The handle is read now so that the test after the loop need not fetch it from a dock bar
        // that may be gone by then.
        HWND hOther = pOther->m_hWnd;
        bool bOtherLocked = pOther->IsRelayoutLocked();
        pOther->LockRelayout(true);
        ExtControlBarArray_t arr;
        // Collected into a separate array first, because each InsertBar docks a bar elsewhere and
        // so changes the list of pOther. pIndex is shared by the calls, so the panels get
        // consecutive tabs.
        pOther->CollectBars(arr);
        for (INT_PTR i = 0; i < arr.GetSize(); i++)
            InsertBar(arr[i], pIndex);
        if (!bOtherLocked && IsLive(hOther, pOther))
        {
            // The lock has to go first: in a group's dock bar, OptimizeContainers returns at once
            // while the relayout is locked.
            pOther->LockRelayout(false);
            pOther->OptimizeContainers(); // the emptied container goes
        }
    }
    else
    {
        // A visible bar is hidden while it is docked and sized, so it is not seen at intermediate
        // places. One that was hidden before stays hidden.
        bool bWasShown = pBar->IsWindowVisible() && pBar->IsDockLayoutMember();
        if (bWasShown)
            pBar->ShowWindow(SW_HIDE);
        // Foresees the strip, which FitChildWindow shows from two visible items on: one is there
        // and this bar is the second. It is worked out before docking, while the strip still shows
        // the old state. The bar then gets its final height at once; a strip height of 28 takes 29
        // pixels.
        bool bStripAppears =
            bWasShown && !m_wndTabs.IsWindowVisible() && CalcTabStripHeight() > 0 && m_wndTabs.CountVisibleItems() >= 1;
        pBar->m_nTrackFlags |= kTrackDocking;
        m_pWndDockBar->DockControlBar(pBar, NULL, false);
        pBar->m_nTrackFlags &= ~kTrackDocking;
        UpdateOleControlFlags(pBar->m_pDockSite);
        if (!m_pWndDockBar->IsRelayoutLocked())
        {
            CRect rc;
            m_pWndDockBar->GetClientRect(&rc);
            if (bStripAppears)
                rc.bottom -= CalcTabStripHeight() + 1;
            pBar->MoveWindow(&rc, FALSE);
            pBar->FitChildWindow();
        }
        // Has to come before InsertTabItem, which reads the bar's visibility to decide whether its
        // tab is visible.
        if (bWasShown)
            pBar->ShowWindow(SW_SHOWNA);
        CExtDockBar::RemovePlaceHolderInFrame(m_pDockSite, (UINT)pBar->GetDlgCtrlID());
        InsertTabItem(m_wndTabs, pBar, *pIndex, false, false);
        (*pIndex)++;
    }
    if (bLocked && IsLive(pHolder->m_hWnd, pHolder))
        pHolder->LockRelayout(false);
}

// Brings a member's tab into line with its visibility. A newly shown member is selected; a hidden
// one that was selected hands the selection on; any other hidden one only loses its tab.
void CExtDynTabControlBar::OnMemberVisibilityChanged(CExtControlBar* pMember)
{
    if (m_pDockBar == NULL || m_wndTabs.m_hWnd == NULL)
        return;
    bool bShown = pMember->IsVisible() && pMember->IsDockLayoutMember();
    int i = m_wndTabs.ItemFindByLParam((LPARAM)pMember);
    if (i < 0)
        return;
    int s = m_wndTabs.GetSelectionIndex();
    // One case goes on although the item's flag already matches: a hidden member that is still
    // selected must give up the selection.
    CExtTabWnd::TAB_ITEM_INFO* pItem = m_wndTabs.ItemGet(i);
    // Called after every move of a member: only a change of visibility counts.
    if (pItem->IsVisible() == bShown && (bShown || i != s))
        return;
    if (bShown || i != s)
    {
        bool bWasInvisible = !pItem->IsVisible();
        // The first argument holds the styles to remove, the second those to add.
        pItem->ModifyItemStyle(bShown ? CExtDynTabWnd::kItemInvisible : 0, bShown ? 0 : CExtDynTabWnd::kItemInvisible);
        if (bShown && bWasInvisible)
            m_wndTabs.SetSelection(i, true, false);
    }
    else
    {
        // The next visible member in z-order takes the selection; when none
        // lies behind it the walk starts again at the top, so visible members
        // are never left without a selected tab.
        int nNext = -1;
        for (HWND h = ::GetWindow(pMember->m_hWnd, GW_HWNDNEXT); h != NULL && nNext < 0;
             h = ::GetWindow(h, GW_HWNDNEXT))
        {
            CExtControlBar* p = AsExtBar(CWnd::FromHandlePermanent(h));
            if (p != NULL && p->IsVisible() && p->IsDockLayoutMember())
                nNext = m_wndTabs.ItemFindByLParam((LPARAM)p);
        }
        if (nNext < 0)
            for (HWND h = ::GetWindow(pMember->m_hWnd, GW_HWNDFIRST); h != NULL && nNext < 0;
                 h = ::GetWindow(h, GW_HWNDNEXT))
            {
                CExtControlBar* p = AsExtBar(CWnd::FromHandlePermanent(h));
                if (p != NULL && p != pMember && p->IsVisible() && p->IsDockLayoutMember())
                    nNext = m_wndTabs.ItemFindByLParam((LPARAM)p);
            }
        // nNext is still -1 if no other member is visible, and the group is then left without a
        // selection. The tab is hidden only after the selection has moved, and its item is fetched
        // anew by index instead of using the pointer from before the switch.
        m_wndTabs.SetSelection(nNext, true, false);
        pItem = m_wndTabs.ItemGet(i);
        if (pItem != NULL)
            pItem->ModifyItemStyle(0, CExtDynTabWnd::kItemInvisible);
    }
    m_wndTabs.UpdateTabWnd(true);
    CMiniFrameWnd* pMini = DYNAMIC_DOWNCAST(CMiniFrameWnd, GetParentFrame());
    // The floating frame adapts later, at idle time, while the group's own children are fitted at
    // once below.
    if (pMini != NULL)
        pMini->DelayRecalcLayout(TRUE);
    FitChildWindow(-1, -1, true);
}

// ---------------------------------------------------------------------------
// Layout, switching, caption

int CExtDynTabControlBar::CalcTabStripHeight()
{
    if (m_wndTabs.m_hWnd == NULL)
        return 0;
    CRect rcClient, rcStrip;
    GetClientRect(&rcClient);
    m_wndTabs.CalcLayoutForRect(rcStrip, rcClient);
    int nExtent = rcStrip.Height();
    // The strip's own measure is not usable when it is empty or fills the whole client area, as
    // can happen while the group is still very small. The height then comes from the font: a text
    // height of 16 gives 22.
    if (nExtent <= 0 || nExtent >= rcClient.Height())
    {
        CClientDC dc(&m_wndTabs);
        TEXTMETRIC tm = {};
        dc.GetTextMetrics(&tm);
        nExtent = tm.tmHeight + 6;
    }
    // A theme may give the group's strip a margin of its own; the tab
    // window's gap at a frame edge is another measure.
    int nMargin = 4;
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    int nTheme = 0;
    if (pm != NULL && pm->GetTabStripMargin(nTheme, m_wndTabs.GetOrientation(), &m_wndTabs))
        nMargin = nTheme;
    // With an extent of 22 and the default margin of 4 the result is 28; a theme margin of 0 makes
    // it 24.
    return nExtent + nMargin + 2;
}

// Divides the area between the strip and the inner dock bar and then sizes the members.
// Non-negative cx and cy give the size to use; -1, -1 takes the current client area.
void CExtDynTabControlBar::FitChildWindow(int cx, int cy, bool bRepaint)
{
    if (m_wndTabs.m_hWnd == NULL || m_pWndDockBar == NULL || m_pWndDockBar->m_hWnd == NULL)
        return;
    // The tab side is a global setting, compared at each fit, so a change takes effect the next
    // time the group is laid out.
    int nOrient = g_bTabsAtTop ? __ETWS_ORIENT_TOP : __ETWS_ORIENT_BOTTOM;
    if (m_wndTabs.GetOrientation() != nOrient)
        m_wndTabs.SetOrientation(nOrient, false);
    CRect rc;
    GetClientRect(&rc);
    if (cx >= 0 && cy >= 0)
        rc.SetRect(0, 0, cx, cy);
    if (m_pDockBar != NULL && m_pDockBar->GetDlgCtrlID() == AFX_IDW_DOCKBAR_FLOAT)
        rc.DeflateRect(1, 1);
    int h = CalcTabStripHeight();
    CRect rcStrip = rc;
    if (g_bTabsAtTop)
        rcStrip.bottom = rcStrip.top + h + 1;
    else
        rcStrip.top = rcStrip.bottom - h - 1;
    // The strip is placed even when it is about to be hidden. In a 300 x 200 area with h = 28 and
    // tabs at the bottom it covers the rows from 171 to 200.
    m_wndTabs.SetWindowPos(NULL, rcStrip.left, rcStrip.top, rcStrip.Width(), rcStrip.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    // A single visible member needs no tabs and gets the whole area. With two or more, the dock
    // bar gives up h + 1 rows: in the example above it ends at 171, exactly where the strip
    // begins.
    bool bStrip = m_wndTabs.CountVisibleItems() > 1;
    m_wndTabs.ShowWindow(bStrip ? SW_SHOWNA : SW_HIDE);
    if (bStrip)
        (g_bTabsAtTop ? rc.top : rc.bottom) += g_bTabsAtTop ? h + 1 : -(h + 1);
    m_pWndDockBar->SetWindowPos(NULL, rc.left, rc.top, rc.Width(), rc.Height(),
                                SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
    CSize size = rc.Size();
    // Runs after the dock bar has its new size, because the members are sized from its client
    // area. The incoming value of size is overwritten, not used.
    static_cast<CExtDockDynTabBar*>(m_pWndDockBar)->LayoutMembers(&size, true);
    m_wndTabs.UpdateTabWnd(false);
    m_wndTabs.Invalidate();
    if (bRepaint)
        static_cast<CExtDockDynTabBar*>(m_pWndDockBar)->SyncMemberSizes(true, false);
}

// Accepts every switch.
bool CExtDynTabControlBar::OnTabSwitch(int, int, bool)
{
    return true;
}

// Switches by z-order: all members fill the same area, so raising one covers the others without
// hiding them. The search for a successor in OnMemberVisibilityChanged relies on this order.
// Focus, caption and layout follow.
void CExtDynTabControlBar::ShowSelectedMember(int nNew)
{
    CExtControlBar* pMember = m_wndTabs.GetBarAt(nNew, true); // a temporary item has no member yet
    if (pMember == NULL || pMember->m_hWnd == NULL || m_pWndDockBar == NULL || m_pWndDockBar->m_hWnd == NULL)
        return;
    CExtDockBar* pDock = DYNAMIC_DOWNCAST(CExtDockBar, pMember->m_pDockBar);
    // The dock bar is locked so that the change of z-order does not set off a relayout halfway
    // through the switch.
    if (pDock != NULL)
        pDock->LockRelayout(true);
    pMember->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (pDock != NULL)
        pDock->LockRelayout(false);
    if (pMember->IsFocusChangeAllowed(pMember->m_hWnd))
        pMember->SetFocus();
    RefreshNonClient();
    CSize size;
    static_cast<CExtDockDynTabBar*>(m_pWndDockBar)->LayoutMembers(&size, true);
    // The member's title is copied to the group and to the dock bar holding it, so windows that
    // show either text name the active member.
    CString strText;
    pMember->GetWindowText(strText);
    SetWindowText(strText);
    if (m_pDockBar != NULL)
        m_pDockBar->SetWindowText(strText);
    // The floating frame draws the caption in its non-client area, which a changed text further
    // down does not repaint by itself.
    if (DYNAMIC_DOWNCAST(CMiniDockFrameWnd, GetParentFrame()) != NULL)
        GetParentFrame()->SendMessage(WM_NCPAINT);
}

bool CExtDynTabControlBar::IsBarWithGripper(bool* pbGripperAtTop, bool* pbTextOnGripper) const
{
    if (pbGripperAtTop != NULL)
        *pbGripperAtTop = false;
    if (pbTextOnGripper != NULL)
        *pbTextOnGripper = false;
    CMiniFrameWnd* pMini = DYNAMIC_DOWNCAST(CMiniFrameWnd, GetParentFrame());
    if (pMini != NULL && IsVisible() && !IsFixedMode() && m_pDockBar != NULL)
    {
        // Alone in a floating frame: the frame shows the caption.
        int nOthers = 0;
        // Starts at 1 because entry 0 of an MFC dock bar's array is the empty row mark. Only other
        // visible resizable bars count: with one beside it the group needs its own caption to be
        // told apart.
        for (INT_PTR i = 1; i < m_pDockBar->m_arrBars.GetSize(); i++)
        {
            CControlBar* p = m_pDockBar->GetDockedControlBar((int)i);
            if (p != NULL && p != this && p->IsVisible() && IsResizableExtBar(p))
                nOthers++;
        }
        if (nOthers == 0)
            return false;
    }
    if (pbGripperAtTop != NULL)
        *pbGripperAtTop = true;
    if (pbTextOnGripper != NULL)
        *pbTextOnGripper = true;
    return true;
}

void CExtDynTabControlBar::GetBarCaption(CString& strCaption) const
{
    strCaption.Empty();
    CExtControlBar* pMember =
        m_wndTabs.m_hWnd != NULL ? m_wndTabs.GetBarAt(m_wndTabs.GetSelectionIndex(), false) : NULL;
    // Without a selected tab the topmost child window stands in, which is the member the user
    // sees. If that fails too, the caption stays empty.
    if (pMember == NULL && m_pWndDockBar != NULL && m_pWndDockBar->m_hWnd != NULL)
        pMember = AsExtBar(m_pWndDockBar->GetWindow(GW_CHILD));
    if (pMember != NULL && pMember->m_hWnd != NULL)
        pMember->GetBarCaption(strCaption);
}

bool CExtDynTabControlBar::IsCloseActiveTabOnly() const
{
    CExtControlBar* pMember = GetSelectedMember();
    return pMember != NULL ? pMember->IsCloseActiveTabOnly() : g_bCloseActiveTabOnly;
}

// Hiding with bActiveTabOnly closes just the selected member and leaves the group. Showing, hiding
// the whole group, or having no selected member goes to the base class.
void CExtDynTabControlBar::ShowBar(bool bShow, bool bDelay, bool bActiveTabOnly)
{
    CExtControlBar* pMember = GetSelectedMember();
    if (bShow || !bActiveTabOnly || pMember == NULL)
    {
        CExtDynControlBar::ShowBar(bShow, bDelay, bActiveTabOnly);
        return;
    }
    pMember->ShowBar(false, bDelay, false);
    CFrameWnd* pFrame = FindDockingFrame();
    if (pFrame != NULL && IsLive(pMember->m_hWnd, pMember))
        pFrame->ShowControlBar(pMember, FALSE, bDelay);
    // With bDelay the layout is left to the delayed processing; otherwise the frame is laid out
    // before this returns.
    if (!bDelay && GetParentFrame() != NULL)
        GetParentFrame()->RecalcLayout(TRUE);
}

// This and the following button handlers hand the base class the selected member, so that a button
// in the group's caption can act for the member behind it. The member can be NULL.
bool CExtDynTabControlBar::OnNcAreaButtonClick(CExtBarNcAreaButton* pBtn, CPoint pt)
{
    return CExtDynControlBar::OnNcAreaButtonClick(pBtn, pt, GetSelectedMember());
}

void CExtDynTabControlBar::OnNcAreaButtonClickDone(CExtBarNcAreaButton* pBtn, CPoint pt)
{
    // The member is looked up again, so if the click changed the selection, this step gets the new
    // member, not the one clicked for.
    CExtDynControlBar::OnNcAreaButtonClickDone(pBtn, pt, GetSelectedMember());
}

bool CExtDynTabControlBar::OnQueryNcAreaButtonVisibility(CExtBarNcAreaButton* pBtn, bool* pbVisible)
{
    return CExtDynControlBar::OnQueryNcAreaButtonVisibility(pBtn, pbVisible, GetSelectedMember());
}

bool CExtDynTabControlBar::OnPaintNcAreaButton(CExtBarNcAreaButton* pBtn, CDC& dc)
{
    return CExtDynControlBar::OnPaintNcAreaButton(pBtn, dc, GetSelectedMember());
}

bool CExtDynTabControlBar::OnNcAreaButtonHitTest(CExtBarNcAreaButton* pBtn, UINT* pnHit, CPoint pt)
{
    return CExtDynControlBar::OnNcAreaButtonHitTest(pBtn, pnHit, pt, GetSelectedMember());
}

bool CExtDynTabControlBar::OnNcAreaButtonQueryCursor(CExtBarNcAreaButton* pBtn, HCURSOR* phCursor, CPoint pt)
{
    return CExtDynControlBar::OnNcAreaButtonQueryCursor(pBtn, phCursor, pt, GetSelectedMember());
}

bool CExtDynTabControlBar::OnNcAreaButtonReposition(CExtBarNcAreaButton* pBtn, CExtBarNcAreaButton* pPrev)
{
    return CExtDynControlBar::OnNcAreaButtonReposition(pBtn, pPrev, GetSelectedMember());
}

bool CExtDynTabControlBar::OnNcAreaButtonToolHitTest(CExtBarNcAreaButton* pBtn, int* pnResult, CPoint pt, TOOLINFO* pTI)
{
    return CExtDynControlBar::OnNcAreaButtonToolHitTest(pBtn, pnResult, pt, pTI, GetSelectedMember());
}

// The members lie on top of each other, so each direction takes the largest minimum instead of a
// sum. A base of 40 x 30 with members of 120 x 20 and 60 x 90 gives 120 x 90. Hidden members do
// not count.
CSize CExtDynTabControlBar::CalcMinimumSize() const
{
    // The qualified calls bypass virtual dispatch and take the plain bar's limits as the starting
    // values.
    CSize size(CExtControlBar::GetMinWidth(), CExtControlBar::GetMinHeight());
    ExtControlBarArray_t arr;
    GetInnerBars(arr);
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
    {
        if (!arr[i]->IsVisible() || !arr[i]->IsDockLayoutMember())
            continue;
        size.cx = std::max<LONG>(size.cx, arr[i]->GetMinWidth());
        size.cy = std::max<LONG>(size.cy, arr[i]->GetMinHeight());
    }
    return size;
}

// ---------------------------------------------------------------------------
// The inner dock bar of a group

CExtDynTabControlBar* CExtDockDynTabBar::GetGroup() const
{
    // NULL before the window exists or when the parent is not a tab group; callers then skip the
    // group's part.
    return m_hWnd != NULL ? DYNAMIC_DOWNCAST(CExtDynTabControlBar, GetParent()) : NULL;
}

BOOL CExtDockDynTabBar::PreTranslateMessage(MSG* pMsg)
{
    CExtDynTabControlBar* pGroup = GetGroup();
    if (pGroup != NULL && pGroup->PreTranslateMessage(pMsg))
        return TRUE;
    return CExtDockDynBar::PreTranslateMessage(pMsg);
}

// The strip's order can differ from the order of docking in m_arrBars, so the tabs are followed.
// The bars are appended to arr, which is not emptied first.
void CExtDockDynTabBar::GetBarsInTabOrder(ExtControlBarArray_t& arr)
{
    CExtDynTabControlBar* pGroup = GetGroup();
    if (pGroup == NULL || pGroup->m_wndTabs.m_hWnd == NULL)
    {
        CExtDockDynBar::CollectBars(arr);
        return;
    }
    for (int i = 0; i < pGroup->m_wndTabs.GetItemCount(); i++)
    {
        CExtControlBar* p = pGroup->m_wndTabs.GetBarAt(i, true);
        // FindBar gives -1 for a bar that is not docked here, and 0 is the empty first entry, so
        // only values above 0 denote a member.
        if (p != NULL && FindBar(p) > 0)
            arr.Add(p);
    }
}

// Gives every member the whole client area at the origin. pSize receives the size of the dock
// bar's window, not that of the client area. bForce also has each member refit its own child.
void CExtDockDynTabBar::LayoutMembers(SIZE* pSize, bool bForce)
{
    CRect rc;
    GetClientRect(&rc);
    if (pSize != NULL)
    {
        CRect rcWnd;
        GetWindowRect(&rcWnd);
        *pSize = rcWnd.Size();
    }
    std::vector<CExtControlBar*> members;
    for (INT_PTR i = 1; i < m_arrBars.GetSize(); i++)
    {
        // The array also holds row marks and placeholders, which are control ids and not pointers,
        // so an entry must pass IsBarEntry before it is used as a bar.
        CExtControlBar* p = IsBarEntry(m_arrBars[i]) ? AsExtBar((CControlBar*)m_arrBars[i]) : NULL;
        if (p != NULL && p->m_hWnd != NULL)
            members.push_back(p);
    }
    if (bForce)
        for (CExtControlBar* p : members)
            p->m_nTrackFlags |= CExtControlBar::kTrackDocking;
    // The moves are gathered and applied in one step.
    HDWP hDWP = ::BeginDeferWindowPos((int)std::max<size_t>(1, members.size()));
    for (CExtControlBar* p : members)
    {
        // A failed DeferWindowPos returns NULL and the batch is lost; neither another move nor
        // EndDeferWindowPos may then be called with it.
        if (hDWP == NULL)
            break;
        // SWP_FRAMECHANGED makes a member recompute its non-client area even if its size is
        // unchanged. The z-order is kept, because it decides which member is seen.
        hDWP = ::DeferWindowPos(hDWP, p->m_hWnd, NULL, 0, 0, rc.Width(), rc.Height(),
                                SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    }
    if (hDWP != NULL)
        ::EndDeferWindowPos(hDWP);
    if (!bForce)
        return;
    // A second pass, so each child is fitted only after the members have been moved, and after its
    // bar's docking flag has been cleared.
    for (CExtControlBar* p : members)
    {
        p->m_nTrackFlags &= ~CExtControlBar::kTrackDocking;
        p->FitChildWindow(-1, -1, true);
    }
}

// Both arguments are ignored: the size is that of the window as it stands. The members are placed
// as a side effect, without refitting their children.
CSize CExtDockDynTabBar::CalcFixedLayout(BOOL, BOOL)
{
    CSize size;
    LayoutMembers(&size, false);
    return size;
}

// The two flags are independent. Copying gives every member the group's docked and floating sizes,
// so one that leaves the group carries the size it had there.
void CExtDockDynTabBar::SyncMemberSizes(bool bCopySizes, bool bEnsureSelection)
{
    CExtDynTabControlBar* pGroup = GetGroup();
    if (pGroup == NULL)
        return;
    ExtControlBarArray_t arr;
    CExtDockDynBar::CollectBars(arr);
    if (bCopySizes)
        for (INT_PTR i = 0; i < arr.GetSize(); i++)
        {
            CExtControlBar* p = arr[i];
            p->m_nDockedHorzLength = pGroup->m_nDockedHorzLength;
            p->m_nDockedHorzThickness = pGroup->m_nDockedHorzThickness;
            p->m_nDockedVertThickness = pGroup->m_nDockedVertThickness;
            p->m_nDockedVertLength = pGroup->m_nDockedVertLength;
            p->m_sizeFloated = pGroup->m_sizeFloated;
        }
    CExtDynTabWnd& strip = pGroup->m_wndTabs;
    // With fewer than two items the strip is not shown, so no selection is forced, and an existing
    // one is never replaced.
    if (!bEnsureSelection || strip.m_hWnd == NULL || strip.GetItemCount() < 2 || strip.GetSelectionIndex() >= 0)
        return;
    // Child windows come in z-order from the top, so the first one with a tab is the member
    // already in view, and the selected tab matches what is shown.
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
    {
        CExtControlBar* p = AsExtBar(CWnd::FromHandlePermanent(h));
        if (p != NULL && strip.ItemFindByLParam((LPARAM)p) >= 0)
        {
            strip.SelectBar(p);
            return;
        }
    }
}

void CExtDockDynTabBar::RecalcNestedLayout()
{
    if (m_bLockedRelayout)
        return;
    CExtDockDynBar::RecalcNestedLayout();
    // Follows the base layout so that the members receive the sizes the group has after it.
    SyncMemberSizes(true, false);
}

void CExtDockDynTabBar::OptimizeContainers()
{
    if (m_bLockedRelayout)
        return;
    // Members that left (floated or docked elsewhere) lose their tabs.
    CExtDynTabControlBar* pGroup = GetGroup();
    if (pGroup != NULL && pGroup->m_wndTabs.m_hWnd != NULL)
    {
        CExtDynTabWnd& strip = pGroup->m_wndTabs;
        // Goes backwards because items are removed on the way.
        for (int i = strip.GetItemCount() - 1; i >= 0; i--)
        {
            CExtControlBar* p = strip.GetBarAt(i, true);
            if (p != NULL && FindBar(p) <= 0)
                strip.ItemRemove(i, 1, false);
        }
        strip.UpdateTabWnd(false);
    }
    // The base class may dissolve the group and destroy this object, so the handle is kept in a
    // local and no member is touched until IsLive has confirmed the object. A selection is then
    // restored if the selected tab was among those removed.
    HWND hSelf = m_hWnd;
    CExtDockDynBar::OptimizeContainers();
    if (IsLive(hSelf, this))
        SyncMemberSizes(false, true);
}

// ---------------------------------------------------------------------------
// The group of dynamic bars

bool CExtDynamicTabbedControlBar::CanTabWithEx(CExtControlBar* pBar) const
{
    // A set hook replaces StateOf entirely. -1 stands for no bar at all.
    const int nState = pBar == NULL                   ? -1
                       : g_pfnDynamicBarState != NULL ? g_pfnDynamicBarState(pBar)
                                                      : CExtDynamicControlBar::StateOf(pBar);
    // States 0, 2 and above are refused here. State 1 and negative values still have to pass the
    // general CanTabWith test.
    if (nState >= 0 && nState != 1)
        return false;
    return CExtDynTabControlBar::CanTabWith(pBar);
}

void CExtDynamicTabbedControlBar::CreateNcButtons()
{
    // The buttons are made once; a later call leaves the existing set alone.
    if (NcButtonsGetCount() > 0)
        return;
    if (g_pfnCreateDynamicNcButtons != NULL)
    {
        // A hook that reports failure or adds nothing gets the base class's buttons, not the three
        // dynamic ones below.
        if (!g_pfnCreateDynamicNcButtons(this) || NcButtonsGetCount() == 0)
            CExtDynTabControlBar::CreateNcButtons();
        return;
    }
    NcButtonsAdd(new CExtDynamicBarNcAreaButtonClose(this));
    NcButtonsAdd(new CExtDynamicBarNcAreaButtonAutoHide(this));
    NcButtonsAdd(new CExtDynamicBarNcAreaButtonMenu(this));
}
