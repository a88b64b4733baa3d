// What the gallery popup's hook spy does with the mouse: a click or wheel
// ends a key press in progress; the wheel scrolls the gallery only when the
// gallery takes it (galleries refuse it, so it goes on to the menu).
#include "ExtRibbonGallery.h"

bool CExtRibbonGalleryPopupMenuWnd::OnHookSpyMouseWheelMsg(MSG* pMSG)
{
    m_nFlags &= ~flagKeyInProgress;
    if (pMSG == NULL || GetSafeHwnd() == NULL || m_wndGallery.GetSafeHwnd() == NULL)
        return false;
    const UINT keys = LOWORD(pMSG->wParam);
    const short delta = (short)HIWORD(pMSG->wParam);
    if (!m_wndGallery.HandleMouseWheel(keys, delta, (short)LOWORD(pMSG->lParam), (short)HIWORD(pMSG->lParam)))
        return false;
    m_wndGallery.UpdateToolBoxWnd(true, false);
    return true;
}

bool CExtRibbonGalleryPopupMenuWnd::OnHookSpyMouseClickMsg(MSG* pMSG)
{
    (void)pMSG;
    m_nFlags &= ~flagKeyInProgress;
    return false;
}
