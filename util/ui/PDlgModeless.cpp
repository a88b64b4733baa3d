#include "PDlg.h"

#include "PDlgRes.h"

CPDlgModeless::CPDlgModeless() : m_pDlg(new CPDlg), m_nRange(100) {}

CPDlgModeless::~CPDlgModeless()
{
    // Ended and destroyed without a hide: a hide waits (up to two seconds)
    // for a window manager to confirm it. Redraw off drops the visible bit
    // first, so the end's own hide finds nothing to hide.
    if (HWND h = m_pDlg->GetLiveWindow())
    {
        ::SendMessage(h, WM_SETREDRAW, FALSE, 0);
        m_pDlg->EndDialog(2);
        m_pDlg->DestroyWindow();
    }
    delete m_pDlg;
}

void CPDlgModeless::Show()
{
    if (m_pDlg->GetLiveWindow() != NULL || !m_pDlg->Create(IDD_PDLG, NULL))
        return;
    m_pDlg->ShowHostWindow(SW_SHOW);
    m_pDlg->m_cancel.ShowWindow(SW_HIDE);
}

void CPDlgModeless::SetTitle(LPCTSTR text)
{
    m_pDlg->m_strTitle = text != NULL ? text : _T("");
    if (HWND h = m_pDlg->GetLiveWindow())
        ::SetWindowText(h, m_pDlg->m_strTitle);
}

void CPDlgModeless::SetText(int line, LPCTSTR text)
{
    CString& field = line == 1 ? m_pDlg->m_strText1 : m_pDlg->m_strText2;
    field = text != NULL ? text : _T("");
    if (m_pDlg->LabelsExist())
        (line == 1 ? m_pDlg->m_label1 : m_pDlg->m_label2).SetWindowText(field);
}

void CPDlgModeless::SetProgress(int pos, int range)
{
    m_nRange = range;
    if (!::IsWindow(m_pDlg->m_progress.m_hWnd))
        return;
    m_pDlg->m_progress.SetRange32(0, range);
    m_pDlg->m_progress.SetPos(pos);
}

void CPDlgModeless::SetPos(int pos)
{
    SetProgress(pos, m_nRange);
}
