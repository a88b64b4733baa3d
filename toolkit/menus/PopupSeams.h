// What the popups ask of classes that come later (tool bars and the menu
// bar). The questions go through one narrow interface; while nothing is
// installed the defaults answer as a program without those classes must: no
// tool bar tracking a menu.
#pragma once

#include <afxwin.h>

// Tool-bar and menu-bar tracking state.
class CExtPopupToolbarTracking
{
public:
    virtual ~CExtPopupToolbarTracking() {}
    // A tool bar or the menu bar tracks a drop-down menu.
    virtual bool IsMenuTracking() { return false; }
    // The menu bar tracks with the keyboard.
    virtual bool IsMenuBarKeyboardTracking() { return false; }
    // The bar button whose drop-down menu is open, and forgetting it.
    virtual void* GetTrackingMenuButton() { return NULL; }
    virtual void ClearTrackingMenuButton() {}
    // Whether the bar under the screen point has the tracked button there.
    virtual bool IsTrackingButtonAt(POINT ptScreen)
    {
        (void)ptScreen;
        return false;
    }
    // The menu bar's document button (of a maximised child window) lies under the screen point.
    virtual bool IsMdiDocButtonAt(POINT ptScreen)
    {
        (void)ptScreen;
        return false;
    }
    virtual void CancelAllTracking() {}
    virtual void BroadcastMenuClosed() {}
    virtual void ExitMenuBarTracking() {}
    virtual void OnMenuBarKeyboardAccessEnd() {}

    static CExtPopupToolbarTracking& Get();
    static void Install(CExtPopupToolbarTracking* tracking);
};
