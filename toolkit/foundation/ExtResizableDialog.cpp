#include "ExtResizableDialog.h"

#include "bars/ExtControlBar.h"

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

BOOL CExtResizableDialog::PreTranslateMessage(MSG* pMsg)
{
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
