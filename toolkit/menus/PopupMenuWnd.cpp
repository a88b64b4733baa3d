#include "PopupMenuWnd.h"

IMPLEMENT_DYNCREATE(CExtPopupMenuWnd, CExtPopupBaseWnd)

int CExtPopupMenuWnd::g_nMenuAnimationType = CExtPopupBaseWnd::atFade;
bool CExtPopupMenuWnd::g_bMenuShadows = true;
bool CExtPopupMenuWnd::g_bUseDesktopWorkArea = true;

CExtPopupMenuWnd::CExtPopupMenuWnd() : m_pWndParentMenu(NULL) {}

CExtPopupMenuWnd::~CExtPopupMenuWnd() {}

void CExtPopupMenuWnd::RedrawMenuChain()
{
    for (CExtPopupMenuWnd* menu = this; menu != NULL; menu = menu->m_pWndParentMenu)
    {
        if (menu->GetSafeHwnd() == NULL)
            continue;
        menu->SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
        menu->Invalidate(FALSE);
    }
}
