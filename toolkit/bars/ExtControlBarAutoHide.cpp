// A control bar's auto-hide mode: into its side's auto-hide area and back
// (a tab group goes as a whole).
#include "BarsInternal.h"
#include "ExtControlBar.h"
#include "ExtDockBar.h"
#include "ExtDynAutoHideArea.h"
#include "ExtDynAutoHideSlider.h"
#include "ExtDynTabControlBar.h"
#include "ExtDynamicControlBar.h"
#include "PaintManager.h"

using namespace ExtBars;

namespace
{

// Switches a docked bar between its place in the row and a tab in the auto-hide area of its side,
// and slides it out on command. SetAutoHideMode passes a tab group member's request to the group,
// moves the bar into or out of the area, updates the 0x10 bit of m_nNcFlags, then reports the
// visibility change and lays the frame out. Calls into the frame or area may destroy the bar, so
// the window handle is saved first and tested with IsLive before members are touched again.
CExtDynAutoHideArea* AreaOfDockBar(CDockBar* pDockBar)
{
    CExtDockBar* p = DYNAMIC_DOWNCAST(CExtDockBar, pDockBar);
    return p != NULL ? DYNAMIC_DOWNCAST(CExtDynAutoHideArea, p->GetAutoHideArea()) : NULL;
}

// Marks the item of the bar whose tab is the active one of its group.
void MarkActiveItem(CExtControlBar* pBar)
{
    CExtControlBar* pActive = pBar;
    CExtDynTabControlBar* pGroup = DYNAMIC_DOWNCAST(CExtDynTabControlBar, pBar);
    if (pGroup != NULL)
    {
        int nSel = pGroup->m_wndTabs.GetSelectionIndex();
        CExtDynTabWnd::TAB_ITEM_INFO* pItem = pGroup->m_wndTabs.ItemGet(nSel);
        // With no selected tab, or a temporary one selected, no item is marked.
        if (pItem == NULL || (pItem->GetItemStyle() & CExtDynTabWnd::kItemTemporary) != 0)
            return;
        pActive = (CExtControlBar*)pItem->LParamGet();
    }
    if (pActive == NULL)
        return;
    CExtDynAutoHideArea* pArea = NULL;
    // Climbs from the bar's own dock bar and passes over the inner dock bars of containers, since
    // the area is looked up from the first CExtDockBar that is not a CExtDockDynBar.
    for (CWnd* p = pActive->m_pDockBar; p != NULL; p = p->GetParent())
        if (p->IsKindOf(RUNTIME_CLASS(CExtDockBar)) && !p->IsKindOf(RUNTIME_CLASS(CExtDockDynBar)))
        {
            pArea = AreaOfDockBar((CDockBar*)p);
            break;
        }
    int n = pArea != NULL ? pArea->ItemFindByLParam((LPARAM)pActive, -1, true, true) : -1;
    if (n >= 0)
        pArea->ItemGet(n)->ModifyItemStyle(0, CExtDynAutoHideArea::kItemActive);
}

void CancelFrameSlider(CExtDynAutoHideArea* pArea)
{
    // The slider is searched for among the area's siblings by window class name; the first match
    // is cancelled and ends the search.
    CWnd* pParent = pArea->GetParent();
    for (HWND h = pParent != NULL ? ::GetWindow(pParent->m_hWnd, GW_CHILD) : NULL; h != NULL;
         h = ::GetWindow(h, GW_HWNDNEXT))
    {
        TCHAR szClass[64] = {0};
        ::GetClassName(h, szClass, 63);
        if (lstrcmp(szClass, CExtDynAutoHideSlider::g_szClassName) == 0)
        {
            ::SendMessage(h, WM_CANCELMODE, 0, 0);
            return;
        }
    }
}

void HideGroupMembers(CExtControlBar* pBar, CFrameWnd* pFrame)
{
    CExtDynControlBar* pGroup = DYNAMIC_DOWNCAST(CExtDynControlBar, pBar);
    CExtDockDynTabBar* pInner = pGroup != NULL ? DYNAMIC_DOWNCAST(CExtDockDynTabBar, pGroup->GetInnerDockBar()) : NULL;
    if (pInner == NULL || pFrame == NULL)
        return;
    // The members are copied to an array first, so hiding them does not disturb the walk.
    ExtControlBarArray_t arr;
    pInner->GetBarsInTabOrder(arr);
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
        if (arr[i]->IsVisible())
            pFrame->ShowControlBar(arr[i], FALSE, TRUE);
}

} // namespace

bool CExtControlBar::SetAutoHideMode(bool bAutoHide, bool bUnused, bool bRecalcLayout, bool bKeepHidden)
{
    if (m_hWnd == NULL || m_pDockBar == NULL || m_pDockBar->m_bFloating)
        return false;
    // A fixed bar can neither enter nor leave; asking it to leave while it is not in the mode
    // passes on to the next test and counts as success.
    if ((bAutoHide || IsAutoHideMode()) && (IsFixedMode() || IsFixedDockStyle()))
        return false;
    if (IsAutoHideMode() == bAutoHide)
        return true;
    if (m_pDockBar->IsKindOf(RUNTIME_CLASS(CExtDockDynTabBar)))
    {
        CExtControlBar* pGroup = AsExtBar(m_pDockBar->GetParent());
        if (pGroup == NULL)
            return false;
        // With zero here RebalanceRowOnShow takes no length from the neighbours when the group
        // shows again.
        pGroup->m_nHiddenRowExtent = 0;
        return pGroup->SetAutoHideMode(bAutoHide, bUnused, bRecalcLayout, bAutoHide || bKeepHidden);
    }
    CExtDynAutoHideArea* pArea = AreaOfDockBar(m_pDockBar);
    CFrameWnd* pFrame = m_pDockSite;
    if (pArea == NULL || pFrame == NULL)
        return false;
    HWND hWnd = m_hWnd;
    if (bAutoHide)
    {
        if (IsVisible())
            pFrame->ShowControlBar(this, FALSE, TRUE);
        pFrame->DelayRecalcLayout(TRUE);
        pArea->AppendControlBar(this, bKeepHidden);
        if (!IsLive(hWnd, this))
            return false;
        MarkActiveItem(this);
    }
    else
    {
        // The content must be back in the bar before the bar shows again.
        CExtDynAutoHideSlider* pSlider = pArea->GetSlider();
        CExtControlBar* pShown = pSlider != NULL && pSlider->m_hWnd != NULL ? pSlider->GetBar() : NULL;
        // pShown may be this bar itself or a member of this tab group, whose dock bar is then a
        // child of this.
        if (pShown != NULL &&
            (pShown == this || (pShown->m_pDockBar != NULL && pShown->m_pDockBar->GetParent() == this)))
        {
            pSlider->SlideBar(pShown, false, false);
            if (!IsLive(hWnd, this))
                return false;
        }
        pFrame->DelayRecalcLayout(TRUE);
        pArea->RemoveControlBar(this, bKeepHidden);
        if (!IsLive(hWnd, this))
            return false;
        if (bKeepHidden)
        {
            CancelFrameSlider(pArea);
            HideGroupMembers(this, pFrame);
        }
    }
    if (!IsLive(hWnd, this))
        return false;
    m_nNcFlags = (BYTE)(bAutoHide ? (m_nNcFlags | 0x10) : (m_nNcFlags & ~0x10));
    UpdateOleControlFlags(pFrame);
    // Out of auto-hide already, so the members' state changes do not come back here.
    if (!bAutoHide)
        CExtDynamicControlBar::FollowAutoHideLeave(this, bKeepHidden);
    if (!IsLive(hWnd, this))
        return false;
    if (!bRecalcLayout)
        return true;
    // OnVisibilityChanged returns at once while the 0x10 bit is set, so the bit is dropped for
    // this call and put back below when entering; otherwise the bar's row length would not be
    // noted for its return.
    m_nNcFlags &= ~0x10;
    OnVisibilityChanged();
    if (!IsLive(hWnd, this))
        return false;
    if (bAutoHide)
        m_nNcFlags |= 0x10;
    pFrame->RecalcLayout(TRUE);
    if (!IsAutoHideMode())
    {
        RepositionNcButtons();
        PostMessage(WM_NCPAINT);
        PostMessage(WM_TIMER, 4101);
    }
    CExtPaintManager::PumpPaintMessagesAll();
    return true;
}

void CExtControlBar::ShowInAutoHideSlider()
{
    if (CExtDynAutoHideSlider::FindSliderShowing(this) != NULL)
        return;
    int nIndex = -1;
    CExtDynAutoHideArea* pArea = CExtDynAutoHideArea::FindBarArea(this, &nIndex);
    if (pArea == NULL || nIndex < 0)
        return;
    HWND hWnd = m_hWnd;
    BYTE nOld = pArea->m_nAreaFlags;
    pArea->m_nAreaFlags |= CExtDynAutoHideArea::kForceActivation; // a command, not a hover
    // Taken before SetSelection, since pArea may be gone afterwards and its m_hWnd could not be
    // read.
    HWND hArea = pArea->m_hWnd;
    pArea->SetSelection(nIndex, true, true);
    if (!IsLive(hArea, pArea) || !IsLive(hWnd, this))
        return;
    pArea->m_nAreaFlags = nOld;
    CExtDynAutoHideSlider* pSlider = pArea->GetSlider();
    if (pSlider != NULL && pSlider->m_hWnd != NULL && pSlider->IsShown() && IsFocusChangeAllowed(pSlider->m_hWnd))
        pSlider->SetFocus();
}
