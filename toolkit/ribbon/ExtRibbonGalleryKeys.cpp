// The gallery popup's keyboard: the keyboard is either in the gallery
// (flag bit 0) or in the menu items below it. Up and Down cross between
// the two at the edges; Enter in the gallery reports its selected item as
// clicked; letters and digits in the gallery only serve key tips.
#include "ExtRibbonGallery.h"

#include "menus/PopupMenuItems.h"
#include "menus/PopupMenuSite.h"

namespace
{
typedef CExtToolBoxWnd::Item Item;

Item* EdgeChild(Item* parent, bool last)
{
    return parent != NULL ? parent->GetItem(last ? Item::kLastChild : Item::kFirstChild, 0, true) : NULL;
}
} // namespace

int CExtRibbonGalleryPopupMenuWnd::FindEdgeMenuItem(bool last) const
{
    const int count = GetItemCount();
    for (int k = 0; k < count; ++k)
    {
        const int i = last ? count - 1 - k : k;
        if (IsItemSelectable(i))
            return i;
    }
    return -1;
}

void CExtRibbonGalleryPopupMenuWnd::EnterGallery(bool atLast)
{
    ResetCurrentItem(true);
    m_nFlags |= flagKeyboardInGallery;
    CExtRibbonGalleryWnd& gallery = m_wndGallery;
    if (gallery.GetSafeHwnd() == NULL)
        return;
    Item* group = EdgeChild(gallery.GetRootItem(), atLast);
    if (group == NULL)
        return;
    gallery.ItemSelect(group, false, false);
    Item* item = EdgeChild(group, atLast);
    if (item == NULL)
        return;
    gallery.ItemSelect(item, true, true);
    gallery.OnSelectionChanged(NULL, item);
    gallery.UpdateScrollBars();
}

void CExtRibbonGalleryPopupMenuWnd::LeaveGallery(bool toLast)
{
    m_nFlags &= ~flagKeyboardInGallery;
    if (m_wndGallery.GetSafeHwnd() != NULL)
    {
        for (Item* g = EdgeChild(m_wndGallery.GetRootItem(), false); g != NULL; g = g->m_pNext)
            for (Item* i = g->m_pFirstChild; i != NULL; i = i->m_pNext)
                i->ModifyItemStyle(0, Item::kSelected);
        m_wndGallery.Invalidate();
    }
    const int target = FindEdgeMenuItem(toLast);
    if (target >= 0)
        SetCurrentItem(target, false, true, false);
}

bool CExtRibbonGalleryPopupMenuWnd::IsKeyTipKey(UINT nVirtualKey)
{
    return (nVirtualKey >= 'A' && nVirtualKey <= 'Z') || (nVirtualKey >= '0' && nVirtualKey <= '9');
}

bool CExtRibbonGalleryPopupMenuWnd::MatchItemKeyTip(UINT nVirtualKey)
{
    // The items answer only while this menu or a parent is tracked with key tips.
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetItem(i).ProcessKeyTipChar((WCHAR)nVirtualKey, m_keyTipTyped))
            return true;
    return false;
}

bool CExtRibbonGalleryPopupMenuWnd::HandleGalleryKey(UINT nVirtualKey)
{
    if (GetSafeHwnd() == NULL)
        return false;
    // Only the popup the keyboard is in: the top of the site's tree, or
    // one tracked on its own.
    if (g_PopupMenuSite.GetTopMenu() != this && (m_dwTrackFlags & kTrackStandalone) == 0)
        return false;
    m_nFlags |= flagKeyInProgress;
    const bool up = nVirtualKey == VK_UP, vertical = up || nVirtualKey == VK_DOWN;
    if ((m_nFlags & flagKeyboardInGallery) != 0)
    {
        if (m_wndGallery.GetSafeHwnd() != NULL && m_wndGallery.OnKeyDown(nVirtualKey))
            return true;
        if (nVirtualKey == VK_RETURN)
        {
            m_nFlags &= ~flagKeyInProgress;
            Item* group = m_wndGallery.GetSafeHwnd() != NULL ? m_wndGallery.GetActiveGroup() : NULL;
            Item* selected = group != NULL ? group->GetSelectedChild() : NULL;
            if (selected != NULL)
                m_wndGallery.OnItemClick(selected);
            return true;
        }
        if (vertical && FindEdgeMenuItem(false) >= 0)
        {
            LeaveGallery(up);
            return true;
        }
        return IsKeyTipKey(nVirtualKey) && MatchItemKeyTip(nVirtualKey);
    }
    const int cur = GetCurrentIndex();
    if (vertical && (cur >= 0 || (m_nFlags & flagFileMenuLayout) != 0))
    {
        // Past the first item going up, or the last going down: the gallery.
        const int next = FindNavigationTarget(up ? -103 : -102);
        const bool pastEdge = next < 0 || cur < 0 || (up ? next >= cur : next <= cur);
        if (!pastEdge)
            return false;
        EnterGallery(up);
        return true;
    }
    const HWND self = m_hWnd;
    bool passOn = false;
    const bool taken = CExtPopupMenuWnd::TranslateKeyboardEvent(nVirtualKey, 1, 0, passOn);
    if (!taken && ::IsWindow(self))
        m_nFlags |= flagKeyboardInGallery;
    return true;
}

bool CExtRibbonGalleryPopupMenuWnd::OnHookSpyKeyMsg(MSG* pMSG)
{
    if (pMSG == NULL || pMSG->message != WM_KEYDOWN)
        return false;
    return HandleGalleryKey((UINT)pMSG->wParam);
}

bool CExtRibbonGalleryPopupMenuWnd::TranslateKeyboardEvent(UINT nVirtualKey, UINT nRepeatCount, UINT nKeyFlags,
                                                           bool& bPassOn)
{
    if ((m_nFlags & flagKeyboardInGallery) == 0)
    {
        if ((nKeyFlags & KF_UP) == 0 && HandleGalleryKey(nVirtualKey))
            return true;
        return CExtPopupMenuWnd::TranslateKeyboardEvent(nVirtualKey, nRepeatCount, nKeyFlags, bPassOn);
    }
    if (nVirtualKey == VK_ESCAPE)
        return CExtPopupMenuWnd::TranslateKeyboardEvent(nVirtualKey, nRepeatCount, nKeyFlags, bPassOn);
    const bool alnum = IsKeyTipKey(nVirtualKey);
    if (alnum && MatchItemKeyTip(nVirtualKey))
        return true;
    // The gallery's keys are the spy's; a key it leaves ends here unhandled.
    if ((nKeyFlags & KF_UP) == 0 && !alnum && HandleGalleryKey(nVirtualKey))
        return true;
    bPassOn = true;
    return false;
}
