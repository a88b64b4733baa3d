// DoPrint: one spooler job from the cached pages, with the modeless status
// dialog 30722 and the process-wide abort flag.
#include <algorithm>
#include "ExtPPVW.h"

#include "ExtButton.h"
#include "ExtNcFrame.h"
#include "ExtPPVWHostWnd.h"
#include "ExtResizableDialog.h"
#include "controls/ExtLabel.h"
#include "paint/PaintManager.h"

#include <afxdlgs.h>
#include <zvwin_loop.h>

namespace
{
enum
{
    IDD_PRINTING = 30722,
    IDC_DOCUMENT = 201,
    IDC_PRINTER = 202,
    IDC_PORT = 203,
    IDC_PAGE = 204,
};

// A missing string resource leaves the text empty, because LoadString's result is not checked.
CString LoadText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

// Replace fills in each %1 of the resource text: a text like "on %1" with the port LPT1: gives "on
// LPT1:". The result is never used as a printf format, so percent signs in a file or port name
// stay as they are.
CString FormatOne(UINT nID, const CString& arg)
{
    CString text = LoadText(nID);
    text.Replace(L"%1", arg);
    return text;
}
} // namespace

// Static because the spooler callback receives no pointer to the job. ShowStatus clears it once
// the dialog exists, and Cancel sets it.
bool CExtPPVW_Printable::g_bPrintAbort = false;

class CExtPPVW_Printable::_PrintingDialog : public CExtNCW<CExtResizableDialog>
{
public:
    class _DynamicLabel : public CExtLabelDynamic
    {
    };
    class _DynamicButton : public CExtButtonDynamic
    {
    };

    _PrintingDialog() {}
    BOOL OnInitDialog() override
    {
        if (CWinApp* pApp = AfxGetApp())
            SetWindowText(pApp->m_pszAppName != NULL ? pApp->m_pszAppName : L"");
        CenterWindow(GetParent());
        ShowSizeGrip(false);
        return CExtNCW<CExtResizableDialog>::OnInitDialog();
    }
    // Stops nothing by itself: PrintAbortProc sees the flag, and PrintPages then ends with an
    // error.
    void OnCancel() override
    {
        g_bPrintAbort = true;
        CExtNCW<CExtResizableDialog>::OnCancel();
    }
    // Themed controls over the template's statics and buttons.
    void SubclassControls()
    {
        for (CWnd* pChild = GetWindow(GW_CHILD); pChild != NULL; pChild = pChild->GetWindow(GW_HWNDNEXT))
        {
            wchar_t cls[32] = {0};
            ::GetClassNameW(pChild->m_hWnd, cls, 32);
            HWND hWnd = pChild->m_hWnd;
            // A control with a permanent CWnd is already attached to an object, and a window
            // handle can be attached to one object only.
            if (CWnd::FromHandlePermanent(hWnd) != NULL)
                continue;
            if (_wcsicmp(cls, L"STATIC") == 0)
                (new _DynamicLabel)->SubclassWindow(hWnd);
            else if (_wcsicmp(cls, L"BUTTON") == 0)
                (new _DynamicButton)->SubclassWindow(hWnd);
        }
    }
};

// Dispatches waiting messages during the job, which is how a click on Cancel arrives. GDI calls it
// through SetAbortProc and PrintPages calls it after each page; FALSE cancels the job.
BOOL CALLBACK CExtPPVW_Printable::PrintAbortProc(HDC, int)
{
    if (g_bPrintAbort)
        return FALSE;
    MSG msg;
    // PM_NOREMOVE only looks and leaves the message for AfxPumpNestedMessage. The flag is tested
    // after each message because that one may have been the Cancel click.
    while (::PeekMessageW(&msg, NULL, 0, 0, PM_NOREMOVE))
    {
        if (!AfxPumpNestedMessage() || g_bPrintAbort)
            return FALSE;
    }
    return !g_bPrintAbort;
}

namespace
{
// Everything DoPrint holds while the job runs, released on every exit.
struct PrintJob
{
    CExtPPVW_Printable& printable;
    CPrintInfo* pInfo;
    CDC dcPrint;
    CWnd* pMainWnd = NULL;
    CExtPPVW_Printable::_PrintingDialog* pDialog = NULL;

    bool bAttached = false;
    bool bFinished = false;

    PrintJob(CExtPPVW_Printable& p, CPrintInfo* info) : printable(p), pInfo(info) {}
    ~PrintJob() { Finish(); }
    // May be called twice: DoPrint calls it by hand before its error message, and the destructor
    // call then stops at bFinished. It needs the printable and pInfo still alive.
    void Finish()
    {
        if (bFinished)
            return;
        bFinished = true;
        // The main window is enabled before the status dialog is destroyed; with its owner still
        // disabled, Windows would activate some other application's window.
        if (pMainWnd != NULL && pMainWnd->GetSafeHwnd() != NULL)
            pMainWnd->EnableWindow(TRUE);
        printable.OnEndPrinting(&dcPrint, pInfo);
        if (pDialog != NULL)
        {
            if (pDialog->GetSafeHwnd() != NULL)
                pDialog->DestroyWindow();
            delete pDialog;
        }
        // The handle belongs to the print record, and the CDC destructor would delete it if it
        // stayed in dcPrint. The document object case was never attached and needs just the
        // clearing below.
        if (bAttached)
            dcPrint.Detach();
        dcPrint.m_hDC = dcPrint.m_hAttribDC = NULL;
        // Cleared on every exit: a printable stuck "printing" draws no preview.
        printable.ModifyPrintableFlags(0, CExtPPVW_Printable::PF_PRINTING);
    }
    void ShowStatus(const CString& strTitle, const CString& strPort);
    bool PrintPages();
};

void PrintJob::ShowStatus(const CString& strTitle, const CString& strPort)
{
    pDialog = new CExtPPVW_Printable::_PrintingDialog;
    // The job goes on without a status dialog if this fails; PrintPages and Finish test pDialog
    // for null.
    if (!pDialog->Create(IDD_PRINTING, printable.GetPrintableWnd()))
    {
        delete pDialog;
        pDialog = NULL;
        return;
    }
    pDialog->ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    pDialog->SubclassControls();
    CExtPPVW_Printable::g_bPrintAbort = false;
    pDialog->SetDlgItemText(IDC_DOCUMENT, strTitle);
    pDialog->SetDlgItemText(IDC_PRINTER, pInfo->m_pPD->GetDeviceName());
    pDialog->SetDlgItemText(IDC_PORT, strPort);
    pDialog->ShowWindow(SW_SHOW);
    pDialog->UpdateWindow();
}

bool PrintJob::PrintPages()
{
    const PRINTDLGW& pd = pInfo->m_pPD->m_pd;
    const int nMin = pd.nMinPage, nMax = pd.nMaxPage;
    // Both ends are brought into the allowed range: with pages 1 to 12, a request for 0 to 40
    // becomes 1 to 12. A request from 5 to 3 prints backwards: nStep is -1, nLimit is 2, and the
    // loop takes 5, 4, 3.
    int nStart = std::min(std::max((int)pd.nFromPage, nMin), nMax);
    int nEnd = std::min(std::max((int)pd.nToPage, nMin), nMax);
    const int nStep = nEnd < nStart ? -1 : 1;
    // nLimit is the first page not printed. An end of 0xFFFF is not stepped past, and OnPrepareDC
    // can stop the loop earlier by clearing m_bContinuePrinting.
    const int nLimit = nEnd == 0xFFFF ? 0xFFFF : nEnd + nStep;
    const CString strPageFormat = LoadText(AFX_IDS_PRINTPAGENUM);
    bool bError = false;
    for (int nPage = nStart; nPage != nLimit; nPage += nStep)
    {
        pInfo->m_nCurPage = (UINT)nPage;
        printable.OnPrepareDC(&dcPrint, pInfo);
        // Stopping here is no error: bError stays false, and DoPrint closes the document normally
        // with the pages already sent.
        if (!pInfo->m_bContinuePrinting)
            break;
        if (pDialog != NULL)
        {
            CString text;
            text.Format(strPageFormat, (UINT)nPage);
            pDialog->SetDlgItemText(IDC_PAGE, text);
        }
        pInfo->m_rectDraw = CRect(0, 0, dcPrint.GetDeviceCaps(HORZRES), dcPrint.GetDeviceCaps(VERTRES));
        ::DPtoLP(dcPrint.m_hAttribDC, (LPPOINT)&pInfo->m_rectDraw, 2);
        if (!pInfo->m_bDocObject && ::StartPage(dcPrint.m_hDC) < 0)
        {
            bError = true;
            break;
        }
        // Prepared a second time because StartPage can reset device context attributes on some
        // Windows versions. The first call served the m_bContinuePrinting test and the DPtoLP
        // conversion.
        printable.OnPrepareDC(&dcPrint, pInfo);
        printable.OnPrint(&dcPrint, pInfo);
        if (pInfo->m_bDocObject)
            continue;
        // Asking the abort procedure directly lets Cancel take effect between pages, whether or
        // not GDI called it during the page.
        if (::EndPage(dcPrint.m_hDC) < 0 || !CExtPPVW_Printable::PrintAbortProc(dcPrint.m_hDC, 0))
        {
            bError = true;
            break;
        }
    }
    return !bError;
}
} // namespace

// Needs the host view and its print record, so DoPrintPreview sets those up first. Answers true
// once the page loop has run, even if the job was cancelled in it; false means no record, a
// dismissed dialog or a failed StartDocW.
bool CExtPPVW_Printable::DoPrint(bool bShowPrinterDialog)
{
    CPrintInfo* pInfo = m_pWndPpvHost != NULL ? m_pWndPpvHost->GetPrintInfo() : NULL;
    if (pInfo == NULL)
        return false;
    CString strOutput;
    if ((pInfo->m_pPD->m_pd.Flags & PD_PRINTTOFILE) != 0 && !pInfo->m_bDocObject)
    {
        CFileDialog dlg(FALSE, LoadText(AFX_IDS_PRINTDEFAULTEXT), LoadText(AFX_IDS_PRINTDEFAULT),
                        OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LoadText(AFX_IDS_PRINTFILTER));
        CString strCaption = LoadText(AFX_IDS_PRINTCAPTION);
        dlg.m_ofn.lpstrTitle = strCaption;
        if (dlg.DoModal() != IDOK)
        {
            OnEndPrintPreview(NULL, pInfo, CPoint(0, 0), m_pWndPpvHost);
            return false;
        }
        strOutput = dlg.GetPathName();
    }
    const CString strTitle = GetDocumentTitle();
    DOCINFOW docInfo;
    memset(&docInfo, 0, sizeof(docInfo));
    docInfo.cbSize = sizeof(docInfo);
    // docInfo only points into strTitle and strOutput, so both must stay alive and unchanged until
    // StartDocW. A null lpszOutput sends the job to the printer's own port.
    docInfo.lpszDocName = strTitle;
    docInfo.lpszOutput = strOutput.IsEmpty() ? NULL : (LPCWSTR)strOutput;
    CString strPort;
    if (!strOutput.IsEmpty())
    {
        wchar_t fileTitle[261] = {0};
        ::GetFileTitleW(strOutput, fileTitle, 260);
        strPort = FormatOne(AFX_IDS_PRINTTOFILE, fileTitle);
    }
    else
        strPort = FormatOne(AFX_IDS_PRINTONPORT, pInfo->m_pPD->GetPortName());
    if (bShowPrinterDialog)
    {
        CPrintDialog dlg(FALSE);
        dlg.m_pd = pInfo->m_pPD->m_pd;
        dlg.m_pd.lStructSize = sizeof(dlg.m_pd);
        dlg.m_pd.hInstance = AfxGetInstanceHandle();
        dlg.m_pd.lpfnPrintHook = (LPPRINTHOOKPROC)AfxCommDlgProc;
        dlg.m_pd.lpfnSetupHook = (LPSETUPHOOKPROC)AfxCommDlgProc;
        dlg.m_pd.Flags = 0x1C3114;
        if (dlg.DoModal() != IDOK)
            return false;
        // The dialog may have made a DC for another printer. The old one is deleted only if the
        // handle differs, since otherwise the record goes on using it.
        HDC hOld = pInfo->m_pPD->m_pd.hDC;
        if (hOld != NULL && hOld != dlg.m_pd.hDC)
            ::DeleteDC(hOld);
        pInfo->m_pPD->m_pd = dlg.m_pd;
    }
    // Finish clears this flag again, so the PrintJob has to exist before the first return below.
    ModifyPrintableFlags(PF_PRINTING, 0);
    PrintJob job(*this, pInfo);
    if (!pInfo->m_bDocObject)
    {
        job.bAttached = job.dcPrint.Attach(pInfo->m_pPD->m_pd.hDC) != FALSE;
        job.dcPrint.m_hAttribDC = pInfo->m_pPD->m_pd.hDC;
        job.dcPrint.m_bPrinting = TRUE;
    }
    else
        job.dcPrint.m_hDC = job.dcPrint.m_hAttribDC = pInfo->m_pPD->m_pd.hDC;
    OnBeginPrinting(&job.dcPrint, pInfo);
    // The abort procedure must be set before StartDocW for this job to use it.
    if (!pInfo->m_bDocObject)
        ::SetAbortProc(job.dcPrint.m_hDC, PrintAbortProc);
    // Messages are dispatched during the job, so the main window is disabled to keep its commands
    // out of reach meanwhile.
    job.pMainWnd = GetAppMainWnd();
    if (job.pMainWnd != NULL && job.pMainWnd->GetSafeHwnd() != NULL)
        job.pMainWnd->EnableWindow(FALSE);
    else
        job.pMainWnd = NULL;
    job.ShowStatus(strTitle, strPort);
    // Not only SP_ERROR: a DC that is no printer answers 0, and nothing was started.
    if (!pInfo->m_bDocObject && ::StartDocW(job.dcPrint.m_hDC, &docInfo) <= 0)
    {
        // Finish has to come first: it still uses pInfo, which came from the host that
        // OnEndPrintPreview destroys, and it enables the main window before the message box opens.
        CWnd* pWnd = GetPrintableWnd();
        job.Finish();
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT, MB_OK | MB_ICONSTOP);
        if (pWnd != NULL && ::IsWindow(pWnd->GetSafeHwnd()))
            OnEndPrintPreview(NULL, NULL, CPoint(0, 0), m_pWndPpvHost);
        return false;
    }
    bool bOk = job.PrintPages();
    if (!pInfo->m_bDocObject)
    {
        // Both calls need the handle in dcPrint, which the PrintJob destructor takes out only
        // after this.
        if (bOk)
            ::EndDoc(job.dcPrint.m_hDC);
        else
            ::AbortDoc(job.dcPrint.m_hDC);
    }
    return true;
}
