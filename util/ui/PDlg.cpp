/*
 * Holds the progress window and the state its owners share with it. Texts set before the window
 * exists wait in the members until OnInitDialog copies them under the lock and applies them. A
 * click on the button raises the cancel flag without ending the dialog.
 */
#include "PDlg.h"

#include "PDlgRes.h"

namespace
{
std::atomic<int> g_timeScalePermille(1000);
} // namespace

IMPLEMENT_DYNAMIC(CPDlg, CExtResizableDialog)

BEGIN_MESSAGE_MAP(CPDlg, CExtNCW<CExtResizableDialog>)
    ON_BN_CLICKED(IDOK, OnCancelClicked)
END_MESSAGE_MAP()

CPDlg::CPDlg(CWnd* pParent)
    : CExtNCW<CExtResizableDialog>(IDD_PDLG, pParent), m_strTitle(_T("Please wait...")), m_strCancelText(_T("Cancel")),
      m_bCancelled(false), m_bBusy(false), m_bRunning(false), m_bShow(false)
{
}

void CPDlg::SetTimeScale(double scale)
{
    // Rounds to the nearest thousandth: 0.25 is stored as 250, and Wait(500) then sleeps 125 ms.
    g_timeScalePermille.store((int)(scale * 1000.0 + 0.5));
}

void CPDlg::Wait(DWORD ms)
{
    ::Sleep((DWORD)((unsigned long long)ms * (unsigned)g_timeScalePermille.load() / 1000));
}

HWND CPDlg::GetLiveWindow() const
{
    HWND h = m_hWnd;
    return h != NULL && ::IsWindow(h) ? h : NULL;
}

bool CPDlg::LabelsExist() const
{
    HWND one = m_label1.m_hWnd, two = m_label2.m_hWnd;
    return one != NULL && two != NULL && ::IsWindow(one) && ::IsWindow(two);
}

void CPDlg::AcquireBusy()
{
    // exchange returns the old value, so only the thread that found false goes on. A thread that
    // already holds busy would wait for itself for ever.
    while (m_bBusy.exchange(true))
        Wait(300);
}

void CPDlg::DoDataExchange(CDataExchange* pDX)
{
    CExtNCW<CExtResizableDialog>::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PDLG_PROGRESS, m_progress);
    DDX_Control(pDX, IDOK, m_cancel);
    DDX_Control(pDX, IDC_PDLG_LABEL1, m_label1);
    DDX_Control(pDX, IDC_PDLG_LABEL2, m_label2);
}

BOOL CPDlg::OnInitDialog()
{
    CExtNCW<CExtResizableDialog>::OnInitDialog();
    m_cancel.SetDrawFocusRect(false);
    m_csTexts.Lock();
    CString title = m_strTitle, cancel = m_strCancelText, one = m_strText1, two = m_strText2;
    m_csTexts.Unlock();
    // A title equal to the first text is blanked, as the label shows it already.
    if (!title.IsEmpty())
        SetWindowText(title == one ? CString() : title);
    if (!cancel.IsEmpty())
        m_cancel.SetWindowText(cancel);
    if (!one.IsEmpty())
        m_label1.SetWindowText(one);
    if (!two.IsEmpty())
        m_label2.SetWindowText(two);
    return TRUE;
}

void CPDlg::OnCancelClicked()
{
    m_bCancelled.store(true);
    m_csTexts.Lock();
    CString cancel = m_strCancelText;
    m_csTexts.Unlock();
    m_cancel.SetWindowText(cancel);
}
