// CExtPopupMenuSite: the process's bookkeeping of popup menus. It knows
// the open tree's top menu, the menu with the keyboard focus, the menu still
// animating, where the chosen command goes, the two thread hooks that route
// input to the open tree, the menus fading out after their tree closed, and
// the tip window shared by menus and controls.
#pragma once

#include <afxwin.h>
#include <afxtempl.h>

#include "ExplicitGlobal.h"

class CExtPopupMenuWnd;
class CExtPopupMenuTipWnd;

class CExtPopupMenuSite
{
public:
    CExtPopupMenuSite();
    virtual ~CExtPopupMenuSite();

    bool IsEmpty() const { return m_pTopMenu == NULL; }
    CExtPopupMenuWnd* GetTopMenu() const { return m_pTopMenu; }
    bool IsClosing() const { return m_bClosing; }
    CExtPopupMenuWnd* GetFocusMenu() const { return IsEmpty() ? NULL : m_pFocusMenu; }
    CExtPopupMenuWnd* GetAnimatingMenu() const { return IsEmpty() ? NULL : m_pAnimatingMenu; }
    bool IsTopPopup(CExtPopupMenuWnd* menu) const;
    static CExtPopupMenuWnd* GetValidTopMenu();

    void SetFocusMenu(CExtPopupMenuWnd* menu);
    void SetAnimatingMenu(CExtPopupMenuWnd* menu);
    // The menu last opened was opened by the mouse, not by the keyboard
    // (its opener says so); cleared when the tree closes.
    void SetOpenedByMouse(bool on) { m_bOpenedByMouse = on; }
    bool IsOpenedByMouse() const { return m_bOpenedByMouse; }
    // Closes another open tree first; the new top menu gets the hooks.
    void SetTopMenu(CExtPopupMenuWnd* menu);
    void SetResultPointer(UINT* result) { m_pResult = result; }
    UINT* GetResultPointer() const { return m_pResult; }
    void SetHooks(bool bInstall);
    HHOOK GetMouseHook() const { return m_hMouseHook; }
    HHOOK GetKeyboardHook() const { return m_hKeyboardHook; }

    void AddFadingMenu(CExtPopupMenuWnd* menu) { m_mapFading.SetAt(menu, false); }
    void RemoveFadingMenu(CExtPopupMenuWnd* menu) { m_mapFading.RemoveKey(menu); }
    bool IsFadingMenu(CExtPopupMenuWnd* menu) const
    {
        bool value;
        return m_mapFading.Lookup(menu, value) != FALSE;
    }
    INT_PTR GetFadingCount() const { return m_mapFading.GetCount(); }

    // The shared tip window, made on first request; null when that failed.
    CExtPopupMenuTipWnd* GetTipWnd();
    CExtPopupMenuTipWnd* PeekTipWnd() const { return m_pTipWnd; }

    void CloseTopMenu();
    // Leaves the tree without closing or deleting the top menu (a menu whose
    // showing failed stays its caller's).
    void ForgetTopMenu();

protected:
    bool m_bClosing;
    bool m_bOpenedByMouse;
    CExtPopupMenuTipWnd* m_pTipWnd;
    CExtPopupMenuWnd* m_pTopMenu;
    CExtPopupMenuWnd* m_pFocusMenu;
    CExtPopupMenuWnd* m_pAnimatingMenu;
    HHOOK m_hMouseHook;
    HHOOK m_hKeyboardHook;
    UINT* m_pResult;
    CMap<CExtPopupMenuWnd*, CExtPopupMenuWnd*, bool, bool> m_mapFading;
};

// Built and destroyed by the toolkit's start-up and teardown; code that runs
// without them builds it on first use.
extern CExtExplicitGlobal<CExtPopupMenuSite> g_PopupMenuSiteSlot;
#define g_PopupMenuSite (g_PopupMenuSiteSlot.Get())
