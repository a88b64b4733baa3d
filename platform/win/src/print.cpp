/*
 * Runs the Windows print dialogs, holds the record of a print job and maps printer units onto
 * another DC for a preview. CPrintInfo owns a CPrintDialog, whose structure carries the printer
 * DC, the page range and the two memory blocks that name and set up the printer. CPreviewDC pairs
 * the printer's DC, asked for its measures, with the DC drawn on; its ratio and offset must be set
 * before the mapping and the clip are made. The application object keeps the chosen printer's
 * blocks, fetched when first asked for and replaced when the user confirms the setup dialog.
 */
#include <afxwin.h>
#include <zvwin_print.h>

// Zero tells the common dialog to handle the message itself.
UINT_PTR CALLBACK AfxCommDlgProc(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
{
    memset(&m_pd, 0, sizeof(m_pd));
    m_pd.lStructSize = sizeof(m_pd);
    // Both kinds of dialog start out asking for a DC; AfxDoPrintSetup takes that flag off again.
    m_pd.Flags = dwFlags | (bPrintSetupOnly ? (DWORD)(PD_PRINTSETUP | PD_RETURNDC) : (DWORD)PD_RETURNDC);
    m_pd.hwndOwner = pParentWnd != NULL ? pParentWnd->GetSafeHwnd() : NULL;
    m_pd.hInstance = AfxGetInstanceHandle();
    m_pd.nMinPage = m_pd.nMaxPage = 1;
    m_pd.nFromPage = m_pd.nToPage = 1;
    m_pd.nCopies = 1;
}

// PrintDlg returns zero for a cancelled dialog and for an error alike, so both come back as
// IDCANCEL.
INT_PTR CPrintDialog::DoModal()
{
    if (m_pd.hwndOwner == NULL)
        m_pd.hwndOwner = AfxGetMainWnd() != NULL ? AfxGetMainWnd()->GetSafeHwnd() : NULL;
    return ::PrintDlgW(&m_pd) ? IDOK : IDCANCEL;
}

// Fetches the default printer without showing a dialog. PrintDlg wants hDevMode and hDevNames to
// be NULL for this. The flags are put back afterwards, so a later DoModal does show the dialog.
BOOL CPrintDialog::GetDefaults()
{
    DWORD flags = m_pd.Flags;
    m_pd.Flags = (flags | PD_RETURNDEFAULT) & ~(DWORD)(PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK);
    BOOL ok = ::PrintDlgW(&m_pd);
    m_pd.Flags = flags;
    return ok;
}

// The DC is left in m_pd.hDC, where a CPrintInfo that owns this dialog finds and deletes it. It is
// NULL when no printer is named.
HDC CPrintDialog::CreatePrinterDC()
{
    m_pd.hDC = AfxCreateDC(m_pd.hDevNames, m_pd.hDevMode);
    return m_pd.hDC;
}

// Copies one of the three names out of the block: 0 driver, 1 device, 2 port; other values of
// which are not allowed. A missing or unlockable block gives an empty string.
static CString DevNamesPart(HGLOBAL hDevNames, int which)
{
    CString text;
    if (hDevNames == NULL)
        return text;
    const DEVNAMES* names = (const DEVNAMES*)::GlobalLock(hDevNames);
    if (names == NULL)
        return text;
    const WORD offsets[3] = {names->wDriverOffset, names->wDeviceOffset, names->wOutputOffset};
    // The offsets count characters from the start of the structure, hence the cast before the
    // addition. An offset of 4 is 8 bytes, just past the four WORDs. The text is copied before the
    // block is unlocked.
    text = (LPCWSTR)names + offsets[which];
    ::GlobalUnlock(hDevNames);
    return text;
}

CString CPrintDialog::GetDriverName() const
{
    return DevNamesPart(m_pd.hDevNames, 0);
}

CString CPrintDialog::GetDeviceName() const
{
    return DevNamesPart(m_pd.hDevNames, 1);
}

CString CPrintDialog::GetPortName() const
{
    return DevNamesPart(m_pd.hDevNames, 2);
}

// An upper page of 0xFFFF stands for a length not yet known; the preview's GetLastPage tests for
// that value.
CPrintInfo::CPrintInfo()
    : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION)), m_bDocObject(FALSE),
      m_bPreview(FALSE), m_bDirect(FALSE), m_bContinuePrinting(TRUE), m_nCurPage(1), m_nNumPreviewPages(0),
      m_lpUserData(NULL), m_rectDraw(0, 0, 0, 0)
{
    m_pPD->m_pd.nFromPage = 1;
    m_pPD->m_pd.nToPage = 0xFFFF;
    m_pPD->m_pd.nMinPage = 1;
    m_pPD->m_pd.nMaxPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo()
{
    // The record owns the DC only while no one detached it.
    if (m_pPD->m_pd.hDC != NULL)
        ::DeleteDC(m_pPD->m_pd.hDC);
    delete m_pPD;
}

CPreviewDC::CPreviewDC() : m_nScaleNum(1), m_nScaleDen(1), m_ptTopLeft(0, 0) {}

// Having a printer DC to ask is what marks this DC as printing.
void CPreviewDC::SetAttribDC(HDC hDC)
{
    m_hAttribDC = hDC;
    m_bPrinting = hDC != NULL;
}

void CPreviewDC::SetOutputDC(HDC hDC)
{
    m_hDC = hDC;
}

// Only forgets the handle; whoever supplied it still has to delete it.
void CPreviewDC::ReleaseOutputDC()
{
    m_hDC = NULL;
}

void CPreviewDC::SetScaleRatio(int nNumerator, int nDenominator)
{
    m_nScaleNum = nNumerator;
    // A denominator of zero or less becomes 1, since MulDiv cannot divide by zero.
    m_nScaleDen = nDenominator > 0 ? nDenominator : 1;
}

void CPreviewDC::SetTopLeftOffset(CSize sizeTop)
{
    m_ptTopLeft = CPoint(sizeTop.cx, sizeTop.cy);
}

static int ScreenDpi(HDC hdc, int index)
{
    int dpi = hdc != NULL ? ::GetDeviceCaps(hdc, index) : 0;
    return dpi > 0 ? dpi : 96;
}

// Converts by resolution first, then by the ratio, rounding each time. With a 600 dpi printer, a
// 96 dpi screen and a ratio of 1 to 2, 4800 becomes 768 and then 384.
CSize CPreviewDC::PrinterToScreen(CSize size) const
{
    int px = ScreenDpi(m_hAttribDC, LOGPIXELSX), py = ScreenDpi(m_hAttribDC, LOGPIXELSY);
    int sx = ScreenDpi(m_hDC, LOGPIXELSX), sy = ScreenDpi(m_hDC, LOGPIXELSY);
    return CSize(::MulDiv(::MulDiv(size.cx, sx, px), m_nScaleNum, m_nScaleDen),
                 ::MulDiv(::MulDiv(size.cy, sy, py), m_nScaleNum, m_nScaleDen));
}

// Sets up the same conversion as PrinterToScreen, but for GDI to apply: at 600 and 96 dpi with a
// ratio of 1 to 2, 1200 units cover 96 pixels. The mapping mode must come first, because GDI
// ignores the extents in the fixed modes.
void CPreviewDC::PrepareMapping()
{
    int px = ScreenDpi(m_hAttribDC, LOGPIXELSX), py = ScreenDpi(m_hAttribDC, LOGPIXELSY);
    int sx = ScreenDpi(m_hDC, LOGPIXELSX), sy = ScreenDpi(m_hDC, LOGPIXELSY);
    ::SetMapMode(m_hDC, MM_ANISOTROPIC);
    ::SetWindowOrgEx(m_hDC, 0, 0, NULL);
    ::SetWindowExtEx(m_hDC, px * m_nScaleDen, py * m_nScaleDen, NULL);
    ::SetViewportExtEx(m_hDC, sx * m_nScaleNum, sy * m_nScaleNum, NULL);
    ::SetViewportOrgEx(m_hDC, m_ptTopLeft.x, m_ptTopLeft.y, NULL);
}

void CPreviewDC::ClipToPage()
{
    if (m_hAttribDC == NULL || m_hDC == NULL)
        return;
    CSize page = PrinterToScreen(CSize(::GetDeviceCaps(m_hAttribDC, HORZRES), ::GetDeviceCaps(m_hAttribDC, VERTRES)));
    // Clip rectangles are in device units of the output.
    CRgn rgn;
    // The region is intersected with the clip already there, so it can only narrow the drawing
    // area.
    rgn.CreateRectRgn(m_ptTopLeft.x, m_ptTopLeft.y, m_ptTopLeft.x + page.cx, m_ptTopLeft.y + page.cy);
    ::ExtSelectClipRgn(m_hDC, (HRGN)rgn.GetSafeHandle(), RGN_AND);
}

// The caller must delete the DC it gets. The result is NULL without a names block or when the
// driver fails; without a mode block the driver's default settings apply.
HDC AFXAPI AfxCreateDC(HGLOBAL hDevNames, HGLOBAL hDevMode)
{
    if (hDevNames == NULL)
        return NULL;
    const DEVNAMES* names = (const DEVNAMES*)::GlobalLock(hDevNames);
    if (names == NULL)
        return NULL;
    const DEVMODEW* mode = hDevMode != NULL ? (const DEVMODEW*)::GlobalLock(hDevMode) : NULL;
    HDC hdc = ::CreateDCW((LPCWSTR)names + names->wDriverOffset, (LPCWSTR)names + names->wDeviceOffset,
                          (LPCWSTR)names + names->wOutputOffset, mode);
    if (mode != NULL)
        ::GlobalUnlock(hDevMode);
    ::GlobalUnlock(hDevNames);
    return hdc;
}

// Clearing the handles makes the next GetPrinterDeviceDefaults ask Windows for the default printer
// again.
void CWinApp::ResetPrinterDefaults()
{
    if (m_hDevMode != NULL)
        ::GlobalFree(m_hDevMode);
    if (m_hDevNames != NULL)
        ::GlobalFree(m_hDevNames);
    m_hDevMode = m_hDevNames = NULL;
}

// Lends the stored handles: the structure gets the same blocks the application keeps, so the
// caller must not free them. On FALSE the structure is left as it was.
BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLGW* pPrintDlg)
{
    if (m_hDevNames == NULL)
    {
        PRINTDLGW pd;
        memset(&pd, 0, sizeof(pd));
        pd.lStructSize = sizeof(pd);
        pd.Flags = PD_RETURNDEFAULT;
        if (!::PrintDlgW(&pd))
            return FALSE;
        m_hDevMode = pd.hDevMode;
        m_hDevNames = pd.hDevNames;
    }
    pPrintDlg->hDevMode = m_hDevMode;
    pPrintDlg->hDevNames = m_hDevNames;
    return TRUE;
}

void CWinApp::OnFilePrintSetup()
{
    AfxDoPrintSetup(AfxGetMainWnd());
}

BOOL AFXAPI AfxGetPrinterDeviceDefaults(PRINTDLGW* pPrintDlg)
{
    CWinApp* pApp = AfxGetApp();
    return pApp != NULL && pApp->GetPrinterDeviceDefaults(pPrintDlg);
}

void AFXAPI AfxResetPrinterDefaults()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->ResetPrinterDefaults();
}

BOOL AFXAPI AfxDoPrintSetup(CWnd* pParentWnd)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return FALSE;
    CPrintDialog dlg(TRUE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                     pParentWnd);
    // The result is not checked: with no default printer the handles stay NULL and the dialog
    // still opens.
    pApp->GetPrinterDeviceDefaults(&dlg.m_pd);
    // Setup only chooses a printer, so no DC is requested that would then have to be deleted.
    dlg.m_pd.Flags &= ~(DWORD)PD_RETURNDC;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    // The dialog worked on the application's own blocks and may hand back others, so both handles
    // are stored again.
    pApp->m_hDevMode = dlg.m_pd.hDevMode;
    pApp->m_hDevNames = dlg.m_pd.hDevNames;
    return TRUE;
}

// One record for the whole process, built on the first call.
CPrintToInfo& AFXAPI AfxGetPrintToInfo()
{
    static CPrintToInfo info;
    return info;
}
