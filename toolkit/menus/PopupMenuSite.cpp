/*
 * Keeps the state shared by the open popup tree: its top, focused and animating menus, the
 * thread's input hooks and one tip window. SetTopMenu closes the previous tree, stores the new top
 * and installs the hooks. CloseTopMenu reverses that and destroys a menu that does not fade, while
 * ForgetTopMenu only drops hooks and pointers. Menus still in the fading map are finished by the
 * destructor.
 */
#include "PopupMenuSite.h"

#include "PopupMenuWnd.h"
#include "PopupSeams.h"
#include "bars/ExtControlBar.h"
#include "PopupTipWnd.h"

CExtExplicitGlobal<CExtPopupMenuSite> g_PopupMenuSiteSlot;

CExtPopupMenuSite::CExtPopupMenuSite()
    : m_bClosing(false), m_bOpenedByMouse(false), m_pTipWnd(NULL), m_pTopMenu(NULL), m_pFocusMenu(NULL),
      m_pAnimatingMenu(NULL), m_hMouseHook(NULL), m_hKeyboardHook(NULL), m_pResult(NULL)
{
    m_mapFading.InitHashTable(17);
}

CExtPopupMenuSite::~CExtPopupMenuSite()
{
    CloseTopMenu();
    // Destroying a window can change the map, so each round starts from the beginning instead of
    // keeping a position.
    while (m_mapFading.GetCount() > 0)
    {
        POSITION pos = m_mapFading.GetStartPosition();
        CExtPopupMenuWnd* menu = NULL;
        bool value = false;
        m_mapFading.GetNextAssoc(pos, menu, value);
        // No further fade steps at exit.
        menu->m_nFadeStep = menu->m_nFadeStepCount;
        if (menu->GetSafeHwnd() != NULL && ::IsWindow(menu->GetSafeHwnd()))
        {
            menu->m_dwTrackFlags |= CExtPopupMenuWnd::kTrackNoFadeOut;
            menu->DestroyWindow(); // its window destruction leaves the map
        }
        // Guarantees that the map shrinks in every round, even if the window was already gone and
        // nothing else removed the entry.
        m_mapFading.RemoveKey(menu);
        // Its fade timer will not come again: the object goes here.
        if (CExtPopupMenuWnd::IsLiveMenu(menu))
        {
            menu->BuildItemsFromMenu(NULL, false);
            delete menu;
        }
    }
    if (m_pTipWnd != NULL)
    {
        if (m_pTipWnd->GetSafeHwnd() != NULL)
            m_pTipWnd->DestroyWindow();
        delete m_pTipWnd;
        m_pTipWnd = NULL;
    }
}

bool CExtPopupMenuSite::IsTopPopup(CExtPopupMenuWnd* menu) const
{
    if (menu == NULL || menu->GetSafeHwnd() == NULL)
        return false;
    if (menu == m_pTopMenu)
        return true;
    // A standalone menu counts as top only while the site holds no tree.
    return IsEmpty() && (menu->m_dwTrackFlags & CExtPopupMenuWnd::kTrackStandalone) != 0;
}

CExtPopupMenuWnd* CExtPopupMenuSite::GetValidTopMenu()
{
    CExtPopupMenuWnd* top = g_PopupMenuSite.GetTopMenu();
    if (top == NULL || top->GetSafeHwnd() == NULL || !::IsWindow(top->GetSafeHwnd()))
        return NULL;
    return top;
}

void CExtPopupMenuSite::SetFocusMenu(CExtPopupMenuWnd* menu)
{
    if (!IsEmpty())
        m_pFocusMenu = menu;
}

void CExtPopupMenuSite::SetAnimatingMenu(CExtPopupMenuWnd* menu)
{
    if (!IsEmpty())
        m_pAnimatingMenu = menu;
}

void CExtPopupMenuSite::SetTopMenu(CExtPopupMenuWnd* menu)
{
    if (!IsEmpty())
    {
        // Setting the same menu again must not close it. NULL closes the current tree and installs
        // nothing.
        if (menu == m_pTopMenu)
            return;
        CloseTopMenu();
    }
    if (menu == NULL)
        return;
    m_pTopMenu = menu;
    SetHooks(true);
}

void CExtPopupMenuSite::SetHooks(bool bInstall)
{
    if (bInstall)
    {
        // Each hook is tested by itself, so repeated calls install nothing twice and one that
        // failed earlier is tried again.
        if (m_hMouseHook == NULL)
            m_hMouseHook = ::SetWindowsHookEx(WH_MOUSE, &CExtPopupMenuWnd::MouseHookProc, NULL, ::GetCurrentThreadId());
        if (m_hKeyboardHook == NULL)
            m_hKeyboardHook =
                ::SetWindowsHookEx(WH_KEYBOARD, &CExtPopupMenuWnd::KeyboardHookProc, NULL, ::GetCurrentThreadId());
        return;
    }
    if (m_hMouseHook != NULL)
        ::UnhookWindowsHookEx(m_hMouseHook);
    if (m_hKeyboardHook != NULL)
        ::UnhookWindowsHookEx(m_hKeyboardHook);
    m_hMouseHook = m_hKeyboardHook = NULL;
}

CExtPopupMenuTipWnd* CExtPopupMenuSite::GetTipWnd()
{
    // Created on first use and owned by the site. A failed allocation returns NULL, so callers
    // have to test the result.
    if (m_pTipWnd == NULL)
        m_pTipWnd = new (std::nothrow) CExtPopupMenuTipWnd;
    return m_pTipWnd;
}

void CExtPopupMenuSite::CloseTopMenu()
{
    // The bar button survives only when the click that closes lands on it again.
    CExtPopupToolbarTracking& tracking = CExtPopupToolbarTracking::Get();
    if (tracking.GetTrackingMenuButton() != NULL)
    {
        POINT pt;
        const bool keep = m_pTopMenu != NULL && m_pTopMenu->m_nExcludeSide == 0 && ::GetCursorPos(&pt) &&
                          tracking.IsTrackingButtonAt(pt);
        if (!keep)
            tracking.ClearTrackingMenuButton();
    }
    // Destroying the menu or setting the status text can lead back here. The inner call leaves and
    // the outer one finishes.
    if (m_bClosing)
        return;
    if (m_pTipWnd != NULL)
        m_pTipWnd->Hide();
    m_bClosing = true;
    m_bOpenedByMouse = false;
    m_pFocusMenu = m_pAnimatingMenu = NULL;
    m_pResult = NULL;
    SetHooks(false);
    CExtPopupMenuWnd* top = m_pTopMenu;
    // A menu that fades out is not destroyed here; the site just lets go of it.
    if (top != NULL && !top->IsFadeOutEnabled())
    {
        top->BuildItemsFromMenu(NULL, true);
        const HWND hWnd = top->GetSafeHwnd();
        if (hWnd != NULL && ::IsWindow(hWnd))
        {
            HWND owner = ::GetWindow(hWnd, GW_OWNER);
            if (owner == NULL)
                owner = ::GetParent(hWnd);
            CExtControlBar::ShowCommandStatusText(CWnd::FromHandle(owner), 0xE001);
            // The window may have gone with the status text: test the copy.
            if (::IsWindow(hWnd))
                top->DestroyWindow();
        }
        // Destroying the window may already have deleted the object, so it is deleted only if
        // still registered as live.
        if (CExtPopupMenuWnd::IsLiveMenu(top))
            delete top;
    }
    m_pTopMenu = NULL;
    m_bClosing = false;
}

// Touches neither the menu's window nor its object, unlike CloseTopMenu.
void CExtPopupMenuSite::ForgetTopMenu()
{
    SetHooks(false);
    m_pTopMenu = m_pFocusMenu = m_pAnimatingMenu = NULL;
    m_pResult = NULL;
}
