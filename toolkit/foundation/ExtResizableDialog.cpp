#include "ExtResizableDialog.h"

#include "bars/ExtControlBar.h"
#include "bars/ExtDynAutoHideSlider.h"

IMPLEMENT_DYNCREATE(CExtResizableDialog, CExtResDlg)

BEGIN_MESSAGE_MAP(CExtResizableDialog, CExtResDlg)
END_MESSAGE_MAP()

CExtResizableDialog::CExtResizableDialog() : m_nIdleFlags(0)
{
    m_nWsFlags |= ExtWSImpl::WS_GRIPPER_SHOWN;
}

CExtResizableDialog::CExtResizableDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : Layers(nIDTemplate, pParentWnd), m_nIdleFlags(0)
{
    m_nWsFlags |= ExtWSImpl::WS_GRIPPER_SHOWN;
}

void CExtResizableDialog::OnOK()
{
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
    m_nIdleFlags |= IDLE_UPDATE;
}

// A dialog shown inside a bar or an auto-hide slider lets that host see its
// keys first (its accelerators, Escape); Tab stays the dialog's own.
bool CExtResizableDialog::PreTranslateInHost(MSG* pMsg)
{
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
    if (CExtControlBar::PreTranslateDialogBars(this, pMsg))
        return TRUE;
    return Layers::PreTranslateMessage(pMsg);
}

LRESULT CExtResizableDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
        m_nIdleFlags &= ~IDLE_UPDATE;
    bool idle = false;
    if (m_nIdleFlags & IDLE_UPDATE)
    {
        MSG* current = AfxGetCurrentMessage();
        idle = current != NULL && AfxGetApp() != NULL && AfxGetApp()->IsIdleMessage(current);
    }
    HWND self = m_hWnd;
    LRESULT result = Layers::WindowProc(message, wParam, lParam);
    // The message may have destroyed the window and its object.
    if (idle && ::IsWindow(self) && CWnd::FromHandlePermanent(self) == this && !(m_nIdleFlags & IDLE_RUNNING))
    {
        m_nIdleFlags |= IDLE_RUNNING;
        CExtControlBar::UpdateChildBarsCmdUI(this, true);
        m_nIdleFlags &= ~IDLE_RUNNING;
    }
    return result;
}
