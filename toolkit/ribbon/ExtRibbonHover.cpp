// Ribbon input through the tool bar's and the menu bar's machinery: the
// hover point over the file button and the wheel seen by the frame's filter.
#include <afxwin.h>

#include "ExtRibbonButtons.h"
#include "ExtRibbonGallery.h"
#include "ExtRibbonPage.h"

namespace
{
// The first window up the parent chain that is not a child window.
HWND TopLevelAbove(HWND hwnd)
{
    HWND h = ::GetParent(hwnd);
    while (h != NULL && (::GetWindowLong(h, GWL_STYLE) & WS_CHILD) != 0)
        h = ::GetParent(h);
    return h;
}
} // namespace

bool CExtRibbonPage::UpdateHover(int x, int y, bool)
{
    return CExtMenuControlBar::UpdateHover(x, y, false);
}

bool CExtRibbonBar::UpdateHover(int x, int y, bool bUpdateWindow)
{
    CPoint point(x, y);
    if (GetSafeHwnd() != NULL)
        ResolveClientPoint(point);
    // Over the file button the frame may own the point (its caption or a
    // sizing border): then no button of the bar is hot there.
    if (m_pFileButton != NULL && m_pFileButton->Rect().PtInRect(point) && !IsCaptionComposited())
    {
        CPoint screen(point);
        ClientToScreen(&screen);
        const LPARAM lParam = MAKELPARAM(screen.x, screen.y);
        const HWND self = m_hWnd, top = TopLevelAbove(m_hWnd);
        const bool client = ::SendMessage(self, WM_NCHITTEST, 0, lParam) == HTCLIENT && ::IsWindow(self) &&
                            (top == NULL || ::SendMessage(top, WM_NCHITTEST, 0, lParam) == HTCLIENT);
        if (!::IsWindow(self))
            return false;
        if (!client)
            point.SetPoint(32767, 32767);
    }
    return CExtRibbonPage::UpdateHover(point.x, point.y, bUpdateWindow);
}

bool CExtRibbonBar::FilterFrameMessage(MSG* pMsg)
{
    if (pMsg != NULL && pMsg->message == WM_MOUSEWHEEL && GetSafeHwnd() != NULL)
    {
        const CPoint point((short)LOWORD(pMsg->lParam), (short)HIWORD(pMsg->lParam));
        const HWND under = ::WindowFromPoint(point);
        if (under != NULL && (under == m_hWnd || under == ::GetParent(m_hWnd)) &&
            OnRibbonMouseWheel(LOWORD(pMsg->wParam), (short)HIWORD(pMsg->wParam), point))
            return true;
    }
    return CExtRibbonPage::FilterFrameMessage(pMsg);
}
