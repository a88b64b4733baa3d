// The ribbon's right button: the page's and bar's mouse button messages,
// context menus asked of the owner bar from a popup-hosted page or a
// gallery, and the quick access content-expand button's menu.
#include <memory>

#include "ExtRibbonButtons.h"
#include "ExtRibbonGallery.h"
#include "ExtRibbonNode.h"
#include "ExtRibbonPage.h"
#include "PopupMenuWnd.h"

namespace
{
// Content-expand menu: on a ribbon page, fade the chain out and show all;
// owner draw; no command-UI pass (the items are the bar's own commands,
// which the frame would disable).
const UINT kExpandTrackFlags = 0x100100 | 0x800 | 0x400;

CPoint PointOf(LPARAM lParam)
{
    return CPoint((short)LOWORD(lParam), (short)HIWORD(lParam));
}
} // namespace

bool CExtRibbonPage::OnRibbonMouseButton(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    (void)wParam;
    result = 0;
    switch (message)
    {
    case WM_RBUTTONDOWN:
    {
        const CPoint point = PointOf(lParam);
        const int index = HitTestButton(point.x, point.y);
        // The key state is no tracking flag: the menus track with their own.
        TrackContextMenuAt(index >= 0 ? GetButtonPtr(index) : NULL, 0, point);
        return true;
    }
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        return true;
    case WM_MOUSEACTIVATE:
        if (!IsPopupHosted())
            return false;
        result = MA_NOACTIVATE;
        return true;
    }
    return false;
}

bool CExtRibbonPage::TrackContextMenuAt(CExtBarButton* button, UINT flags, CPoint point, bool buttonOnly)
{
    if (GetSafeHwnd() == NULL)
        return false;
    if (!IsPopupHosted())
    {
        CExtRibbonBar* bar = DYNAMIC_DOWNCAST(CExtRibbonBar, this);
        if (bar == NULL)
            return false;
        if (button != NULL && bar->TrackButtonContextMenu(button, flags, point))
            return true;
        return !buttonOnly && bar->TrackRibbonContextMenu(flags, point);
    }
    CExtRibbonBar* bar = DYNAMIC_DOWNCAST(CExtRibbonBar, GetOwnerRibbonPage());
    if (bar == NULL || bar->GetSafeHwnd() == NULL)
        return false;
    ClientToScreen(&point);
    bar->ScreenToClient(&point);
    CExtBarButton* same = button != NULL ? bar->FindSameCommandButton(button) : NULL;
    if (button != NULL && same == NULL && buttonOnly)
        return false;
    return bar->TrackContextMenuAt(same, flags, point, buttonOnly);
}

CExtBarButton* CExtRibbonPage::FindSameCommandButton(const CExtBarButton* button) const
{
    if (button == NULL)
        return NULL;
    const UINT id = button->GetCmdID(false);
    CExtCustomizeCmdTreeNode* node = button->GetCmdNode();
    const CString name = node != NULL ? CString(node->GetNodeName()) : CString();
    for (int i = 0; i < GetButtonsCount(); i++)
    {
        CExtBarButton* candidate = GetButtonPtr(i);
        if (candidate->GetRuntimeClass() != button->GetRuntimeClass() || candidate->GetCmdID(false) != id)
            continue;
        CExtCustomizeCmdTreeNode* other = candidate->GetCmdNode();
        // Groups often share id 0: their names tell them apart.
        if (id == 0 && (other == NULL || name != other->GetNodeName()))
            continue;
        return candidate;
    }
    return NULL;
}

bool CExtRibbonGalleryWnd::TrackGalleryContextMenu(CPoint point)
{
    CExtRibbonButtonGallery* button = GetOwnerButton();
    CExtRibbonPage* page = button != NULL ? DYNAMIC_DOWNCAST(CExtRibbonPage, button->GetBar()) : NULL;
    if (page == NULL || page->GetSafeHwnd() == NULL || GetSafeHwnd() == NULL)
        return false;
    ClientToScreen(&point);
    page->ScreenToClient(&point);
    return page->TrackContextMenuAt(button, 0, point, true);
}

void CExtRibbonButtonQuickAccessContentExpand::OnClick(CPoint point, bool bDown)
{
    // A menu closed elsewhere leaves the button marked as tracking.
    if (g_pTrackingMenuButton == this && !CExtPopupMenuWnd::IsMenuTracking())
        g_pTrackingMenuButton = NULL;
    CExtBarContentExpandButton::OnClick(point, bDown);
}

int CExtRibbonButtonQuickAccessContentExpand::OnTrackPopup(CPoint, bool bSelectAny, bool bForceNoAnimation)
{
    CExtRibbonBar* bar = DYNAMIC_DOWNCAST(CExtRibbonBar, GetBar());
    if (bar == NULL || bar->GetSafeHwnd() == NULL || bar->IsCustomizeMode() || IsDisabled())
        return -1;
    const int index = bar->FindButtonIndex(this);
    if (CExtToolControlBar::g_bMenuTracking && bar->GetMenuTrackingButton() == index &&
        CExtPopupMenuWnd::IsMenuTracking())
        return -1;
    // No target: the items for the whole toolbar, never add or remove.
    std::unique_ptr<CExtPopupMenuWnd> popup(bar->CreateQuickAccessMenu(NULL));
    if (popup == nullptr)
        return -1;
    const bool keyboard = CExtToolControlBar::g_bMenuTrackingExpanded;
    CExtToolControlBar::CancelAllTracking();
    CExtPopupMenuWnd::CancelMenuTracking();
    const UINT flags = CExtBarButton::GetTrackPopupFlags() | kExpandTrackFlags | (bSelectAny ? 0x40 : 0) |
                       (keyboard ? 0x100 : 0) | (bForceNoAnimation ? 0x8000 : 0);
    CRect rc = Rect();
    bar->ClientToScreen(&rc);
    bar->SetContextMenuTarget(-1);
    bar->SetMenuTrackingButton(index);
    popup->m_hWndNotify = bar->m_hWnd;
    g_pTrackingMenuButton = this;
    if (!popup->TrackPopupMenu(flags, rc.left, rc.bottom, &rc, bar))
    {
        g_pTrackingMenuButton = NULL;
        CExtToolControlBar::CancelAllTracking();
        return -1;
    }
    popup.release();
    CExtToolControlBar::g_bMenuTracking = true;
    return -1;
}
