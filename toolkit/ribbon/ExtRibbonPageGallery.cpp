// The ribbon page's gallery events: a page hosted in a ribbon popup passes
// them on to the page that opened the popup; an item click ends the menus.
#include "ExtRibbonGallery.h"
#include "ExtRibbonPage.h"
#include "ExtRibbonPopupMenuWnd.h"

#include "menus/PopupMenuWnd.h"

// Finds the way from a popup-hosted page back to the page that opened it, and relays gallery
// events along it. GetHostPopup reads the popup from the window parent, GetGalleryEventsOwner asks
// that popup for its owner page, and the event methods call their own counterpart there, so an
// event climbs until a page has no owner. An item click does more: after the relay it posts a
// registered message carrying a menu handle. EndGalleryMenus takes such a handle and closes the
// host popup, the menu tracking and finally that menu.
CExtRibbonPopupMenuWnd* CExtRibbonPage::GetHostPopup() const
{
    if (!IsPopupHosted() || m_hWnd == NULL || !::IsWindow(m_hWnd))
        return NULL;
    return DYNAMIC_DOWNCAST(CExtRibbonPopupMenuWnd, CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
}

// Returns NULL for a page outside a popup, which ends the relay. If page A opens a popup holding
// page B, B gets A here and A gets NULL.
CExtRibbonPage* CExtRibbonPage::GetGalleryEventsOwner() const
{
    CExtRibbonPopupMenuWnd* popup = GetHostPopup();
    CExtRibbonPage* owner = popup != NULL ? popup->GetOwnerPage() : NULL;
    // A page named as its own owner counts as having none; otherwise each event would call itself
    // endlessly.
    return owner != this ? owner : NULL;
}

void CExtRibbonPage::OnGalleryCreated(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup)
{
    if (CExtRibbonPage* owner = GetGalleryEventsOwner())
        owner->OnGalleryCreated(gallery, popup);
}

void CExtRibbonPage::OnGalleryItemInserted(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup,
                                           CExtToolBoxWnd::Item* item)
{
    if (CExtRibbonPage* owner = GetGalleryEventsOwner())
        owner->OnGalleryItemInserted(gallery, popup, item);
}

void CExtRibbonPage::OnGalleryItemRemoved(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup,
                                          CExtToolBoxWnd::Item* item)
{
    if (CExtRibbonPage* owner = GetGalleryEventsOwner())
        owner->OnGalleryItemRemoved(gallery, popup, item);
}

void CExtRibbonPage::OnGalleryExpandedChanged(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup,
                                              CExtToolBoxWnd::Item* oldItem, CExtToolBoxWnd::Item* newItem)
{
    if (CExtRibbonPage* owner = GetGalleryEventsOwner())
        owner->OnGalleryExpandedChanged(gallery, popup, oldItem, newItem);
}

void CExtRibbonPage::OnGallerySelectionChanged(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup,
                                               CExtToolBoxWnd::Item* oldItem, CExtToolBoxWnd::Item* newItem)
{
    if (CExtRibbonPage* owner = GetGalleryEventsOwner())
        owner->OnGallerySelectionChanged(gallery, popup, oldItem, newItem);
}

void CExtRibbonPage::OnGalleryHoverChanged(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup,
                                           CExtToolBoxWnd::Item* oldItem, CExtToolBoxWnd::Item* newItem)
{
    if (CExtRibbonPage* owner = GetGalleryEventsOwner())
        owner->OnGalleryHoverChanged(gallery, popup, oldItem, newItem);
}

// The owner page hears of the click first and runs this same method, so it also posts its own
// message, ahead of the one from the hosted page.
void CExtRibbonPage::OnGalleryItemClicked(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup,
                                          CExtToolBoxWnd::Item* item)
{
    // A click reported while the gallery popup handles a key press is not the user's.
    if (popup != NULL && (popup->GetGalleryFlags() & CExtRibbonGalleryPopupMenuWnd::flagKeyInProgress) != 0)
        return;
    if (CExtRibbonPage* owner = GetGalleryEventsOwner())
        owner->OnGalleryItemClicked(gallery, popup, item);
    HWND galleryMenu = NULL;
    // Only a page outside a popup looks for a menu around the gallery. A gallery whose parent is
    // not a popup menu, such as one placed straight on the page, leaves the handle NULL.
    if (!IsPopupHosted() && gallery != NULL && gallery->GetSafeHwnd() != NULL)
    {
        const HWND parent = ::GetParent(gallery->GetSafeHwnd());
        if (DYNAMIC_DOWNCAST(CExtPopupMenuWnd, CWnd::FromHandlePermanent(parent)) != NULL)
            galleryMenu = parent;
    }
    // Ending the menus now would destroy the gallery inside its own click.
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        ::PostMessage(m_hWnd, GalleryMenusEndMessage(), 0, (LPARAM)galleryMenu);
}

UINT CExtRibbonPage::GalleryMenusEndMessage()
{
    // Registered once, on the first call. The number is known only at run time, so it cannot serve
    // as a case label or in a plain ON_MESSAGE entry.
    static const UINT message = ::RegisterWindowMessage(_T("ExtRibbonPage::GalleryMenusEnd"));
    return message;
}

// Accepts a NULL handle, in which case only the host popup and the running menu tracking are
// ended.
void CExtRibbonPage::EndGalleryMenus(HWND galleryMenu)
{
    if (CExtRibbonPopupMenuWnd* host = GetHostPopup())
    {
        CExtRibbonPage* owner = host->GetOwnerPage();
        // The host popup is destroyed here only while its owner page still has a window. The
        // page's own window goes with it as a child, so the steps below rely on the argument and
        // not on m_hWnd.
        if (owner != NULL && owner->GetSafeHwnd() != NULL && host->GetSafeHwnd() != NULL)
            host->DestroyWindow();
    }
    CExtToolControlBar::CancelAllTracking();
    // Closing the tree first: the gallery's menu is usually its top menu.
    CExtPopupMenuWnd::CancelMenuTracking();
    // The handle is tested again because the cancelling above may already have destroyed this
    // menu. A handle, unlike a stored pointer, can be checked after its window is gone.
    if (galleryMenu != NULL && ::IsWindow(galleryMenu))
        if (CExtPopupMenuWnd* menu = DYNAMIC_DOWNCAST(CExtPopupMenuWnd, CWnd::FromHandlePermanent(galleryMenu)))
            menu->DestroyWindow();
}
