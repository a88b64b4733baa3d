/*
 * Provides the dialog base that also works embedded in a control bar or an auto-hide slider.
 * Keyboard messages go to such a host first, then to the dialog's own bars, then to the layers
 * below. WindowProc runs inside the idle helper, which judges idleness before a message and
 * updates child bars after it, once PreSubclassWindow has enabled it.
 */
#include "ExtResizableDialog.h"

#include "bars/ExtControlBar.h"
#include "bars/ExtDynAutoHideSlider.h"

IMPLEMENT_DYNCREATE(CExtResizableDialog, CExtResDlg)

BEGIN_MESSAGE_MAP(CExtResizableDialog, CExtResDlg)
END_MESSAGE_MAP()

bool CExtIdleBarsUpdate::IsIdleNow() const
{
    if (!(m_nFlags & IDLE_UPDATE))
        return false;
    MSG* current = AfxGetCurrentMessage();
    return current != NULL && AfxGetApp() != NULL && AfxGetApp()->IsIdleMessage(current);
}

void CExtIdleBarsUpdate::UpdateBars(CWnd* wnd, HWND self)
{
    // The message may have destroyed the window and its object.
    if (!::IsWindow(self) || CWnd::FromHandlePermanent(self) != wnd || (m_nFlags & IDLE_RUNNING))
        return;
    // Updating the bars can send messages that come back through Around; the bit makes such a
    // nested call return at once.
    m_nFlags |= IDLE_RUNNING;
    CExtControlBar::UpdateChildBarsCmdUI(wnd, true);
    m_nFlags &= ~IDLE_RUNNING;
}

CExtResizableDialog::CExtResizableDialog()
{
    m_nWsFlags |= ExtWSImpl::WS_GRIPPER_SHOWN;
}

CExtResizableDialog::CExtResizableDialog(UINT nIDTemplate, CWnd* pParentWnd) : Layers(nIDTemplate, pParentWnd)
{
    m_nWsFlags |= ExtWSImpl::WS_GRIPPER_SHOWN;
}

void CExtResizableDialog::OnOK()
{
    // The base handler ends the dialog, which would hide an embedded one inside its host.
    if (GetStyle() & WS_CHILD)
        return;
    Layers::OnOK();
}

void CExtResizableDialog::OnCancel()
{
    if (GetStyle() & WS_CHILD)
        return;
    Layers::OnCancel();
}

void CExtResizableDialog::PreSubclassWindow()
{
    Layers::PreSubclassWindow();
    EnableToolTips(TRUE);
    m_idle.Enable();
}

// A dialog shown inside a bar or an auto-hide slider lets that host see its
// keys first (its accelerators, Escape); Tab stays the dialog's own.
bool CExtResizableDialog::PreTranslateInHost(MSG* pMsg)
{
    // Only a visible child dialog offers its keys to a host; a top-level one skips the lookup.
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST || pMsg->wParam == VK_TAB ||
        (GetStyle() & (WS_CHILD | WS_VISIBLE)) != (WS_CHILD | WS_VISIBLE))
        return false;
    CWnd* host = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
    return host != NULL &&
           (host->IsKindOf(RUNTIME_CLASS(CExtControlBar)) || host->IsKindOf(RUNTIME_CLASS(CExtDynAutoHideSlider))) &&
           host->PreTranslateMessage(pMsg);
}

BOOL CExtResizableDialog::PreTranslateMessage(MSG* pMsg)
{
    if (PreTranslateInHost(pMsg))
        return TRUE;
    // The bars come before the layers so that their keys are not used up by ordinary dialog
    // navigation.
    if (CExtControlBar::PreTranslateDialogBars(this, pMsg))
        return TRUE;
    return Layers::PreTranslateMessage(pMsg);
}

LRESULT CExtResizableDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return m_idle.Around(this, message, [&] { return Layers::WindowProc(message, wParam, lParam); });
}
