// The seven gallery events (the OnGalleryEvent hooks) as the ribbon page
// hears them (the page implements them; a popup-hosted page passes them on
// to its owner page).
#pragma once

#include "tabs/ExtToolBoxWnd.h"

class CExtRibbonGalleryWnd;
class CExtRibbonGalleryPopupMenuWnd;

// Each hook is pure virtual, so a class stays abstract until it defines them all, and a hook added
// here must be added to each concrete implementer.
class IExtRibbonGalleryEvents
{
public:
    virtual ~IExtRibbonGalleryEvents() {}
    virtual void OnGalleryCreated(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup) = 0;
    // A click needs no mouse: on Enter, HandleGalleryKey passes the active group's selected child
    // to the gallery's OnItemClick.
    virtual void OnGalleryItemClicked(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup,
                                      CExtToolBoxWnd::Item* item) = 0;
    virtual void OnGalleryItemInserted(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup,
                                       CExtToolBoxWnd::Item* item) = 0;
    virtual void OnGalleryItemRemoved(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup,
                                      CExtToolBoxWnd::Item* item) = 0;
    virtual void OnGalleryExpandedChanged(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup,
                                          CExtToolBoxWnd::Item* oldItem, CExtToolBoxWnd::Item* newItem) = 0;
    // Allow for a null oldItem: EnterGallery calls the gallery's OnSelectionChanged with NULL and
    // the new item, whatever was selected before. LeaveGallery clears the selected styles without
    // making that call itself.
    virtual void OnGallerySelectionChanged(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup,
                                           CExtToolBoxWnd::Item* oldItem, CExtToolBoxWnd::Item* newItem) = 0;
    virtual void OnGalleryHoverChanged(CExtRibbonGalleryWnd* gallery, CExtRibbonGalleryPopupMenuWnd* popup,
                                       CExtToolBoxWnd::Item* oldItem, CExtToolBoxWnd::Item* newItem) = 0;
};
