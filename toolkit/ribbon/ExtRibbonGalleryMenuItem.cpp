// A popup-menu item made from a gallery node: its child popup is a gallery
// popup (the gallery above the node's children) for the ribbon page that
// owns the menu.
#include "ExtRibbonGallery.h"
#include "ExtRibbonNode.h"
#include "ExtRibbonPage.h"

#include "ExtCmdManager.h"
#include "menus/PopupMenuItems.h"
#include "paint/PaintManager.h"

namespace
{
CExtRibbonPage* RibbonPageOf(HWND hWnd)
{
    return hWnd != NULL && ::IsWindow(hWnd) ? DYNAMIC_DOWNCAST(CExtRibbonPage, CWnd::FromHandlePermanent(hWnd)) : NULL;
}

// The given window, the item's receiver, else the receiver of the nearest
// parent menu that has one; only a ribbon page counts.
CExtRibbonPage* OwnerPageOf(CExtPopupMenuWnd* menu, CExtPopupMenuItemData* item, HWND given)
{
    if (CExtRibbonPage* page = RibbonPageOf(given))
        return page;
    if (item->m_hWndCmdReceiver != NULL)
        return RibbonPageOf(item->m_hWndCmdReceiver);
    for (CExtPopupMenuWnd* m = menu; m != NULL; m = m->m_pWndParentMenu)
        if (m->m_hWndCmdReceiver != NULL)
            return RibbonPageOf(m->m_hWndCmdReceiver);
    return NULL;
}
} // namespace

bool CExtRibbonNodeGallery::OnMenuItemBinding(CExtPopupMenuWnd* menu, LPARAM itemData, LPARAM receiver, LPARAM index)
{
    (void)index;
    CExtPopupMenuItemData* item = reinterpret_cast<CExtPopupMenuItemData*>(itemData);
    CExtRibbonPage* page = item != NULL ? OwnerPageOf(menu, item, (HWND)receiver) : NULL;
    if (page == NULL)
        return false;
    CExtRibbonGalleryPopupMenuWnd* popup = new CExtRibbonGalleryPopupMenuWnd(page->GetSafeHwnd());
    popup->TakeNodeSizes(this);
    RECT border = {0, 0, 0, 0};
    if (CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager())
        pm->GetMenuBorderMetrics(border, popup);
    popup->m_sizeControl.cx += ::GetSystemMetrics(SM_CXVSCROLL) + border.left + border.right;
    popup->ApplyControlSizeLimits();
    item->DestroyPopup();
    item->m_pPopup = popup;
    item->m_nCmdID = CExtPopupMenuItemData::kSubmenuID;
    popup->m_hWndCmdReceiver = item->m_hWndCmdReceiver;
    CExtCmdItem* cmd = g_CmdManagerHolder->GetCommand(g_CmdManagerHolder->GetProfileNameForWnd(item->m_hWndCmdReceiver),
                                                      GetCmdID(true));
    item->SetText(GetTextInMenu(cmd));
    item->Measure();
    return true;
}
