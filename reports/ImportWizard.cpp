/*
 * Runs a device download as a three-page wizard whose lists, track file name and logger root live
 * in the sheet. Leaving page 0 starts a worker that fills those members, while its progress
 * callback updates page 1. A timer on page 0 polls the busy flag and then opens page 2, or page 0
 * again after a failure. Page 2 turns the lists into rows, and Finish ends the dialog and imports
 * them. InitPages must run before the sheet is shown, and the sheet must outlive the worker.
 */
#include "ImportWizard.h"

#include <commctrl.h>

#include "GPSCmdObj.h"
#include "RegOptions.h"
#include "ReportsRes.h"
#include "ResString.h"
#include "SportDataMgr.h"
#include "StatLabels.h"
#include "TraceLog.h"
#include "UserTypePickers.h"
#include "kivObj.h"

namespace
{

const UINT_PTR kTimerId = 100;
const UINT kTimerMs = 500;

void SetItemText(CWnd* page, UINT id, UINT textId)
{
    if (CWnd* item = page->GetDlgItem(id))
        item->SetWindowText(LoadResString(textId));
}

// The wizard sheet a page belongs to, or null when it is not in one.
CPropertySheet* SheetOf(CPropertyPage* page)
{
    // A page that has not been created has no parent window to ask, so the handle is tested first.
    return page->GetSafeHwnd() ? page->GetParentSheet() : nullptr;
}

// Posts the button flags, so that they take effect after the page change that is calling this.
// Outside wizard mode nothing is posted.
void PostWizardButtons(CPropertyPage* page, DWORD buttons)
{
    CPropertySheet* sheet = SheetOf(page);
    if (sheet && sheet->IsWizard())
        sheet->PostMessage(PSM_SETWIZBUTTONS, 0, buttons);
}

int ShowReportsBox(CWnd* owner, UINT textId, UINT flags)
{
    // Without an owner window the box belongs to the thread's active window.
    HWND h = owner && owner->GetSafeHwnd() ? owner->GetSafeHwnd() : ::GetActiveWindow();
    return ::MessageBoxW(h, LoadResString(textId), LoadResString(IDS_RPT_DOWNLOAD_CAPTION), flags);
}

} // namespace

void AnchorPageControl(CExtResizablePropertyPage* page, UINT id, SIZE topLeft, SIZE bottomRight)
{
    if (page && page->GetDlgItem(id))
        page->AnchorDlgItem(id, topLeft, bottomRight);
}

void StartWizardSheet(CPropertySheet* sheet)
{
    sheet->CenterWindow();
    if (!sheet->IsWizard())
        sheet->PostMessage(PSM_SETWIZBUTTONS, 0, PSWIZB_BACK | PSWIZB_NEXT | PSWIZB_FINISH);
    for (UINT id : {(UINT)ID_WIZBACK, (UINT)ID_WIZFINISH})
        if (CWnd* button = sheet->GetDlgItem(id))
            button->EnableWindow(TRUE);
}

void SetPageIcon(CExtResizablePropertyPage* page, UINT id, UINT iconId)
{
    // LR_SHARED leaves the icon with the system, so it must not be destroyed here.
    HANDLE icon = ::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(iconId), IMAGE_ICON, 32, 32, LR_SHARED);
    if (icon && page && page->GetDlgItem(id))
        page->SendDlgItemMessage(id, STM_SETICON, (WPARAM)icon, 0);
}

std::atomic<bool> CImportWizard::s_bCancel{false};

// Returns 0 to ask the download to stop. Otherwise the text reaches page 1 through sent messages,
// so the worker stands still here until the window's thread handles them. A null text is shown as
// an empty one.
unsigned char ImportProgressTextProc(int percent, const wchar_t* text, void* user)
{
    if (CImportWizard::s_bCancel.load(std::memory_order_acquire))
        return 0;
    static_cast<CImportWizard*>(user)->m_progress.SetProgressText(percent, text ? text : L"");
    return 1;
}

// ---------------------------------------------------------------- page 0

BEGIN_MESSAGE_MAP(CImportWizardWelcomeView, CExtResizablePropertyPage)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CImportWizardWelcomeView::CImportWizardWelcomeView()
    : CExtResizablePropertyPage(IDD_IMPORT_WELCOME, IDS_RPT_DOWNLOAD_CAPTION)
{
}

// The worker holds a pointer to this page and must return before the page goes. With no thread
// running the call returns at once.
CImportWizardWelcomeView::~CImportWizardWelcomeView()
{
    WaitForWorker();
}

void CImportWizardWelcomeView::DoDataExchange(CDataExchange* pDX)
{
    CExtResizablePropertyPage::DoDataExchange(pDX);
    // Relies on the four label IDs being consecutive, starting at IDC_WIZ_LABEL1.
    for (int i = 0; i < 4; ++i)
        DDX_Control(pDX, IDC_WIZ_LABEL1 + i, m_labels[i]);
    DDX_Control(pDX, IDC_USER_LABEL, m_userLabel);
    DDX_Control(pDX, IDC_USER_LIST, m_users);
    DDX_Control(pDX, IDC_TYPE_LABEL, m_typeLabel);
    DDX_Control(pDX, IDC_TYPE_LIST, m_types);
}

BOOL CImportWizardWelcomeView::OnInitDialog()
{
    CExtResizablePropertyPage::OnInitDialog();
    AnchorPageControl(this, IDC_WIZ_ICON, AnchorLeftTop, AnchorLeftTop);
    SetPageIcon(this, IDC_WIZ_ICON, IDI_WIZ_DOWNLOAD);
    for (int i = 0; i < 4; ++i)
        AnchorPageControl(this, IDC_WIZ_LABEL1 + i, AnchorLeftTop, AnchorLeftTop);
    m_labels[3].SetFontBold(true);
    FillControls();
    return TRUE;
}

void CImportWizardWelcomeView::FillControls()
{
    SetWindowText(L"Download Tracks From Device");
    static const UINT texts[] = {IDS_RPT_GUIDE, IDS_RPT_GUIDE_READ, IDS_RPT_GUIDE_IMPORT, IDS_RPT_GUIDE_CONNECT};
    for (int i = 0; i < 4; ++i)
        m_labels[i].SetWindowText(LoadResString(texts[i]));
    m_userLabel.SetWindowText(LoadResString(IDS_RPT_DEFAULT_USER));
    m_typeLabel.SetWindowText(LoadResString(IDS_RPT_DEFAULT_TYPE));
    FillUserAndTypeLists(m_users, m_types);
}

BOOL CImportWizardWelcomeView::OnSetActive()
{
    BOOL ok = CExtResizablePropertyPage::OnSetActive();
    PostWizardButtons(this, PSWIZB_NEXT | PSWIZB_DISABLEDFINISH);
    return ok;
}

// Starts the download when page 0 is left. If the base class refuses the change, or a worker is
// still busy, nothing is stored and no second worker starts.
BOOL CImportWizardWelcomeView::OnKillActive()
{
    BOOL ok = CExtResizablePropertyPage::OnKillActive();
    if (!ok || IsBusy())
        return ok;
    // Stored before the download, because page 2 takes the default trip type from the settings and
    // ImportSelected takes the active user from the data manager.
    StoreUserAndType(m_users, m_types);
    m_pSheet = dynamic_cast<CImportWizard*>(SheetOf(this));
    if (m_pSheet)
    {
        PostWizardButtons(this, PSWIZB_DISABLEDFINISH);
        m_pSheet->m_Lines.RemoveAll();
    }
    // Busy before the thread and the first tick, so no tick sees a worker
    // that has not begun.
    m_bBusy.store(true, std::memory_order_release);
    m_hThread = ::CreateThread(nullptr, 0, &ReadLogThreadProc, this, 0, nullptr);
    if (!m_hThread)
        m_bBusy.store(false, std::memory_order_release);
    // The worker does not change pages itself. The first tick that finds it idle does so on the
    // window's thread, about half a second at most after it has finished.
    SetTimer(kTimerId, kTimerMs, nullptr);
    return ok;
}

DWORD WINAPI CImportWizardWelcomeView::ReadLogThreadProc(void* page)
{
    static_cast<CImportWizardWelcomeView*>(page)->ReadLog();
    return 0;
}

// Runs on the worker's thread. A mass-storage root takes precedence: its log files are listed and
// the result is 0. Without one the serial log is read into m_Lines, and the track file name is
// kept only if the result is 0. Without a sheet nothing is read.
void CImportWizardWelcomeView::ReadLog()
{
    CString root = FindMassStorageRoot(GetLoggerRootCandidates());
    if (m_pSheet && !root.IsEmpty())
    {
        ListLogFiles(root, m_pSheet->m_Files);
        m_pSheet->m_strLoggerRoot = root;
        m_nResult.store(0, std::memory_order_release);
    }
    else if (m_pSheet)
    {
        WriteTraceText(L">>> CGPSCmdObj::g_GetCmdObj()\r\n");
        utString_C file;
        // Starts as non-zero, so a download that leaves it untouched counts as failed.
        int result = 1;
        CGPSCmdObj::g_GetCmdObj().ReadDeviceLog(&m_pSheet->m_Lines, file, m_pfnProgress, m_pProgressUser, result);
        if (result == 0)
        {
            WriteTraceText(L">>> m_pSheet->SetDefaultType\r\n");
            WriteTraceText(L">>> m_pSheet->SetTrackFile\r\n");
            m_pSheet->m_strTrackFile = file.GetText();
        }
        m_nResult.store(result, std::memory_order_release);
    }
    WriteTraceText(L">>>CImportWizardWelcomeView::ReadLog() return\r\n");
    // Must stay last: this release store publishes the result and the sheet's members to the
    // thread that then sees IsBusy return false.
    m_bBusy.store(false, std::memory_order_release);
}

// Leaves the progress page once the worker is idle, then stops the timer and closes the thread
// handle. While the worker is busy a tick goes straight to the base class.
void CImportWizardWelcomeView::OnTimer(UINT_PTR id)
{
    if (id == kTimerId && !IsBusy())
    {
        CPropertySheet* sheet = SheetOf(this);
        if (sheet && sheet->IsWizard())
        {
            bool failed = m_nResult.load(std::memory_order_acquire) != 0;
            WriteTraceText(failed ? L">>> pSheet->SetActivePage(0)\r\n" : L">>> pSheet->SetActivePage(2)\r\n");
            // The numbers are page indexes in the order InitPages adds them: a failure returns to
            // page 0, a result of 0 opens the selection on page 2.
            sheet->SetActivePage(failed ? 0 : 2);
            WriteTraceText(L">>> CImportWizardWelcomeView::OnTimer return\r\n");
        }
        else
            WriteTraceText(L">>> pSheet == NULL\r\n");
        KillTimer(kTimerId);
        // This wait needs no message pump. The worker clears the busy flag after its last progress
        // call, so it cannot be blocked on a sent message. Setting the handle to null keeps
        // WaitForWorker from waiting on it again.
        if (m_hThread)
        {
            ::WaitForSingleObject(m_hThread, INFINITE);
            ::CloseHandle(m_hThread);
            m_hThread = NULL;
        }
    }
    CExtResizablePropertyPage::OnTimer(id);
}

void CImportWizardWelcomeView::WaitForWorker()
{
    if (!m_hThread)
        return;
    // The loop below dispatches messages, and OnTimer would close the same handle once the worker
    // is idle, so further ticks are stopped first.
    if (GetSafeHwnd())
        KillTimer(kTimerId);
    // WAIT_OBJECT_0 means the thread has ended. Any waiting input gives another value; the queue
    // is then drained and the wait starts again.
    while (::MsgWaitForMultipleObjects(1, &m_hThread, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
    {
        MSG msg;
        while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE))
        {
            // The quit message is posted again for the outer message loop, which would otherwise
            // miss it. The break leaves only the inner loop, so the wait for the worker goes on.
            if (msg.message == WM_QUIT)
            {
                ::PostQuitMessage((int)msg.wParam);
                break;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    ::CloseHandle(m_hThread);
    m_hThread = NULL;
}

// ---------------------------------------------------------------- page 1

CDlgImportProgress::CDlgImportProgress() : CExtResizablePropertyPage(IDD_IMPORT_PROGRESS, IDS_RPT_DOWNLOAD_CAPTION) {}

void CDlgImportProgress::DoDataExchange(CDataExchange* pDX)
{
    CExtResizablePropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROGRESS_LABEL, m_label);
    DDX_Control(pDX, IDC_PROGRESS_BAR, m_bar);
}

// Neither Back nor Next is enabled here; the page is left through OnTimer's page change or through
// Cancel.
BOOL CDlgImportProgress::OnSetActive()
{
    BOOL ok = CExtResizablePropertyPage::OnSetActive();
    PostWizardButtons(this, PSWIZB_DISABLEDFINISH);
    return ok;
}

void CDlgImportProgress::SetProgressText(int percent, const CString& text)
{
    // Progress may arrive before this page has a window; such an update is dropped. Plain
    // SendMessageW on the handles works from the worker's thread, whereas MFC's window maps are
    // kept per thread.
    HWND label = m_label.GetSafeHwnd();
    if (!label)
        return;
    ::SendMessageW(label, WM_SETTEXT, 0, (LPARAM)(LPCWSTR)text);
    ::SendMessageW(m_bar.GetSafeHwnd(), PBM_SETPOS, (WPARAM)percent, 0);
}

// ---------------------------------------------------------------- page 2

BEGIN_MESSAGE_MAP(CWizardSelLine, CExtResizablePropertyPage)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CWizardSelLine::CWizardSelLine() : CExtResizablePropertyPage(IDD_WIZARD_SEL, IDS_RPT_SELECT_TRIPS) {}

void CWizardSelLine::DoDataExchange(CDataExchange* pDX)
{
    CExtResizablePropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SEL_LABEL, m_label);
    DDX_Control(pDX, IDC_SEL_CLEAR, m_clearLog);
    DDX_Control(pDX, IDC_SEL_GRID, m_grid);
}

BOOL CWizardSelLine::OnInitDialog()
{
    CExtResizablePropertyPage::OnInitDialog();
    AnchorPageControl(this, IDC_SEL_LABEL, AnchorLeftTop, AnchorLeftTop);
    AnchorPageControl(this, IDC_SEL_GRID, AnchorLeftTop, AnchorRightBottom);
    // A one-time delay: the first tick does its work and kills the timer, so the page can appear
    // before the place look-ups start.
    SetTimer(kTimerId, kTimerMs, nullptr);
    FillRows();
    SetTexts();
    return TRUE;
}

void CWizardSelLine::SetTexts()
{
    SetWindowText(LoadResString(IDS_RPT_SELECT_TRIPS));
    SetItemText(this, IDC_SEL_CLEAR, IDS_RPT_CLEAR_LOG);
    SetItemText(this, IDC_SEL_LABEL, IDS_RPT_SELECT_IMPORT);
}

BOOL CWizardSelLine::OnSetActive()
{
    BOOL ok = CExtResizablePropertyPage::OnSetActive();
    PostWizardButtons(this, PSWIZB_BACK | PSWIZB_FINISH);
    // The rows are rebuilt at each activation to match the current lists, so checks and types
    // edited in the grid before that are reset.
    FillRows();
    return ok;
}

BOOL CWizardSelLine::OnKillActive()
{
    BOOL ok = CExtResizablePropertyPage::OnKillActive();
    PostWizardButtons(this, PSWIZB_BACK | PSWIZB_NEXT | PSWIZB_DISABLEDFINISH);
    return ok;
}

// Takes the sheet's lists, or empty ones while InitPages has not set the pointers. The rows are
// filled before the grid is, because the grid receives the address of m_Rows and works on that
// same object.
void CWizardSelLine::FillRows()
{
    static const utList_C<kivLine_C> noLines;
    static const CStringList noFiles;
    m_Rows.Fill(m_pLines ? *m_pLines : noLines, m_pFiles ? *m_pFiles : noFiles, m_bInitialCheck,
                GetDefaultSportTypeSetting());
    if (m_grid.GetSafeHwnd())
        m_grid.FillGrid(&m_Rows, m_bInitialCheck);
}

bool CWizardSelLine::IsClearLogChecked() const
{
    // Without a window the box counts as unchecked, so no clearing is asked for.
    return m_clearLog.GetSafeHwnd() && ::SendMessageW(m_clearLog.GetSafeHwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CWizardSelLine::OnTimer(UINT_PTR id)
{
    if (id == kTimerId)
    {
        // Queues place look-ups for the ends that no known place is near.
        for (utListNode_S* pos = m_pLines ? m_pLines->GetHeadPosition() : nullptr; pos;)
        {
            kivLine_C* line = utList_C<kivLine_C>::GetNext(pos);
            // A line without an end point contributes nothing for that end.
            for (kivWayPoint_C* wp : {line->GetFirstWP(), line->GetLastWP()})
                if (wp)
                    GetLocationName(wp->GetGeoPoint().GetY(), wp->GetGeoPoint().GetX(), 0.1);
        }
        KillTimer(kTimerId);
    }
    CExtResizablePropertyPage::OnTimer(id);
}

// ---------------------------------------------------------------- sheet

CImportWizard::CImportWizard(const wchar_t* caption, CWnd* parent, UINT firstPage)
    : CExtNCW<CExtResizablePropertySheet>(caption, parent, firstPage)
{
}

// Members are destroyed in reverse order of declaration, so the lists and strings the worker
// writes to would go before m_welcome's own destructor waits for it. The wait therefore has to
// happen here, while they still exist.
CImportWizard::~CImportWizard()
{
    m_welcome.WaitForWorker();
}

void CImportWizard::InitPages()
{
    // The flag is static and outlives a sheet; left set by an earlier Cancel, it would stop this
    // download at its first progress call.
    s_bCancel.store(false, std::memory_order_release);
    // The order fixes the page indexes that OnTimer passes to SetActivePage.
    AddPage(&m_welcome);
    AddPage(&m_progress);
    AddPage(&m_select);
    m_psh.dwFlags |= PSH_WIZARD | PSH_WIZARDHASFINISH;
    m_psh.dwSize = PROPSHEETHEADER_V1_SIZE;
    m_psh.hInstance = AfxGetInstanceHandle();
    // Page 2 points at the sheet's own lists, the same ones the worker fills, so nothing is copied
    // between the pages.
    m_select.m_pLines = &m_Lines;
    m_select.m_pFiles = &m_Files;
    m_welcome.m_pfnProgress = &ImportProgressTextProc;
    m_welcome.m_pProgressUser = this;
    m_select.m_bInitialCheck = true;
}

// Handles Back, Finish and Cancel ahead of the base class. Back and Finish return here and go no
// further; Cancel goes on to the base class after the worker has returned.
LRESULT CImportWizard::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
    {
        switch (LOWORD(wParam))
        {
        case ID_WIZBACK:
            return 0;
        case ID_WIZFINISH:
            OnFinish();
            return 0;
        case IDCANCEL:
            // Set before the wait below, so that the worker's next progress call returns 0 and the
            // download can end early.
            s_bCancel.store(true, std::memory_order_release);
            if (m_welcome.IsBusy())
            {
                // The worker writes into this sheet: it must return before
                // the dialog ends and the caller frees the sheet.
                for (UINT id : {(UINT)IDCANCEL, (UINT)ID_WIZBACK, (UINT)ID_WIZNEXT, (UINT)ID_WIZFINISH})
                    if (CWnd* button = GetDlgItem(id))
                        button->EnableWindow(FALSE);
                m_welcome.WaitForWorker();
            }
            break;
        }
    }
    LRESULT result = CExtNCW<CExtResizablePropertySheet>::WindowProc(message, wParam, lParam);
    if (message == WM_INITDIALOG)
        StartWizardSheet(this);
    return result;
}

void CImportWizard::OnFinish()
{
    // The box is read and the question asked before the dialog ends, while the page's controls
    // exist. The answer is used after the import.
    bool clear = m_select.IsClearLogChecked() && ShowReportsBox(this, IDS_RPT_CLEAR_ASK, MB_YESNO) == IDYES;
    EndDialog(ID_WIZFINISH);
    ImportSelected();
    if (!clear)
        return;
    // Only a saved import may cost the logger its log.
    if (m_Outcome.bRan && m_Outcome.bSaved)
        ClearLoggerLog();
    else
        ShowReportsBox(this, IDS_RPT_LOG_KEPT, MB_OK | MB_ICONEXCLAMATION);
}

void CImportWizard::ClearLoggerLog()
{
    // The root is set when log files were listed from a drive. If it is empty, the log is cleared
    // through the device commands instead.
    if (m_strLoggerRoot.IsEmpty())
    {
        CGPSCmdObj::g_GetCmdObj().ClearDeviceLog();
        return;
    }
    if (DeleteLoggerLogFiles(m_strLoggerRoot) != 0)
        ShowReportsBox(this, IDS_RPT_LOG_NOT_CLEARED, MB_OK | MB_ICONEXCLAMATION);
}

// Uses the rows as the grid left them and the user stored on leaving page 0. The outcome is kept
// in m_Outcome, where OnFinish and GetImportedSpan read it.
void CImportWizard::ImportSelected()
{
    ImportSelectedRows(CSportDataMgr::GetInstance()->m_pActiveUser, m_select.m_Rows, m_strTrackFile,
                       CImportSettings::FromOptions(), m_Outcome);
}

bool CImportWizard::GetImportedSpan(CImportedSpan& span) const
{
    return ComputeImportedSpan(m_Outcome.tracks, span);
}
