// CExtPopupMenuWnd: one level of a themed popup menu. What is here so far:
// the process-wide menu switches the popup base reads, and the chain
// operations the base calls.
#pragma once

#include "PopupBaseWnd.h"

class CExtPopupMenuWnd : public CExtPopupBaseWnd
{
    DECLARE_DYNCREATE(CExtPopupMenuWnd)
public:
    CExtPopupMenuWnd();
    virtual ~CExtPopupMenuWnd();

    // Type of the next show animation of every popup (the customize page stores it).
    static int g_nMenuAnimationType;
    // All popup shadows on or off.
    static bool g_bMenuShadows;
    // Placement keeps popups inside the monitor's work area, not the whole monitor.
    static bool g_bUseDesktopWorkArea;

    // The toolkit's own item paint callback; none while menu painting is not built.
    static void* GetOwnItemPaintCallback() { return NULL; }

    // Brings this menu and its parents to the top of the z-order.
    void RedrawMenuChain();

    CExtPopupMenuWnd* m_pWndParentMenu;
};
