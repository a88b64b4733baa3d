/*
 * Opens, runs and closes print preview and printing for one printable window. DoPrintPreview
 * creates a host view and a container; a preview gives them windows over the printable, while
 * plain printing leaves them windowless and goes straight on to DoPrint. The host's SetPrintView
 * supplies the print record, and OnPrint later plays the cached pages or draws margin lines.
 * OnEndPrintPreview takes everything down: windows, hidden scroll bars, cached pages. The host
 * pointer says that a run is open, and PF_PREVIEW_ACTIVE that a preview is completely built.
 */
#include <algorithm>
#include "ExtPPVW.h"

#include "ExtCmdManager.h"
#include "ExtPPVWContainerWnd.h"
#include "ExtPPVWHostWnd.h"
#include "ExtPPVWToolBar.h"
#include "paint/PaintManager.h"

#include <zvwin_frame.h>

CExtPPVW_Printable::CExtPPVW_Printable()
    : m_dwExtraPaintFlags(0), m_pWndPpvContainer(NULL), m_pWndPpvHost(NULL), m_nHiddenBars(0),
      m_dwRemovedScrollStyles(0), m_dwPrintableFlags(PF_ENABLED | PF_PREVIEW_TOGGLES), m_bDirectPending(false)
{
    // The object's address makes the name unique among living printables, so two open previews do
    // not share one command profile.
    m_strPpvCommandProfileName.Format(L"CExtPPVW_Printable::m_strPpvCommandProfileName = %p", (const void*)this);
}

CExtPPVW_Printable::~CExtPPVW_Printable()
{
    // The profile exists only once a preview was opened.
    if (g_CmdManagerHolder->GetProfile(m_strPpvCommandProfileName) != NULL)
        g_CmdManagerHolder->RemoveProfile(m_strPpvCommandProfileName, true);
    RemoveAllPages();
}

// Also true while printing without a preview, when the host exists but has no window. Code that
// wants to send it messages must test GetSafeHwnd as well.
bool CExtPPVW_Printable::IsPrintPreviewMode() const
{
    return m_pWndPpvHost != NULL;
}

bool CExtPPVW_Printable::IsPreviewContainerAlive() const
{
    return m_pWndPpvContainer != NULL && m_pWndPpvContainer->GetSafeHwnd() != NULL;
}

// Device names already held by the application settle the question; otherwise it is asked for the
// default printer, and a failure there means no printer.
bool CExtPPVW_Printable::IsPrinterAvailable()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return false;
    if (pApp->m_hDevNames != NULL)
        return true;
    PRINTDLGW pd;
    memset(&pd, 0, sizeof(pd));
    pd.lStructSize = sizeof(pd);
    return pApp->GetPrinterDeviceDefaults(&pd) != FALSE;
}

bool CExtPPVW_Printable::IsPrintingAvailable()
{
    return GetPrintableFlag(PF_ENABLED) && IsPrinterAvailable();
}

// Old pages are dropped first, even when the call then fails. A DC already in the record, such as
// one ApplyDirectPrinting can put there, is kept; otherwise one is made for the default printer.
bool CExtPPVW_Printable::OnPreparePrinting(CPrintInfo* pInfo)
{
    RemoveAllPages();
    if (pInfo == NULL)
        return false;
    if (pInfo->m_pPD->m_pd.hDC != NULL)
        return true;
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL || !pApp->GetPrinterDeviceDefaults(&pInfo->m_pPD->m_pd))
        return false;
    return pInfo->m_pPD->CreatePrinterDC() != NULL;
}

void CExtPPVW_Printable::OnPageRenderingBegin(CDC&, CPrintInfo*) {}

// Measuring (phase 0) fills 0 to 50 percent and recording (phase 1) 50 to 100. Row 5 of 20 gives
// 12.5 while measuring and 62.5 while recording. Pages are counted instead of rows only if
// nRowCount is negative, and values out of range give 50.
double CExtPPVW_Printable::ComputeProgressPercent(int nPhase, int nKind, int nPage, int nPageCount, int, int nRow,
                                                  int nRowCount, int, int)
{
    if (nKind != 2)
        return 50.0;
    int current = nRow, count = nRowCount;
    if (nRowCount < 0 && nPageCount > 0)
    {
        current = nPage;
        count = nPageCount;
    }
    if (count <= 0 || current < 0 || current >= count)
        return 50.0;
    return (double)current * 50.0 / (double)count + (nPhase == 1 ? 50.0 : 0.0);
}

bool CExtPPVW_Printable::ReportProgress(int nPhase, int nKind, int nPage, int nPageCount, int nPagesAcross, int nRow,
                                        int nRowCount, int nFirstRow, int nLastRow)
{
    return OnProgress(
        ComputeProgressPercent(nPhase, nKind, nPage, nPageCount, nPagesAcross, nRow, nRowCount, nFirstRow, nLastRow));
}

// An override answers false to stop. During measuring this makes the whole rendering fail; during
// recording the finished pages are kept and the rendering still counts as done.
bool CExtPPVW_Printable::OnProgress(double)
{
    return true;
}

// The argument is true when the rendering failed; RenderPages passes the negated result.
void CExtPPVW_Printable::OnPageRenderingEnd(bool) {}

void CExtPPVW_Printable::OnBeginPrinting(CDC*, CPrintInfo*) {}

// PrintJob::Finish calls this on every exit, including a failed StartDocW, so the cached pages do
// not outlive the job.
void CExtPPVW_Printable::OnEndPrinting(CDC*, CPrintInfo*)
{
    RemoveAllPages();
}

void CExtPPVW_Printable::OnPrintPreviewStarting(bool) {}

// An override must accept a null record: RenderPages passes none while measuring. For each printed
// page the call comes twice, before and after StartPage.
void CExtPPVW_Printable::OnPrepareDC(CDC*, CPrintInfo*) {}

int CExtPPVW_Printable::MeasureScaleX(int nValue) const
{
    return ::MulDiv(nValue, 1, 1);
}

// MulDiv rounds to the nearest whole number, so a measured height of 20 is stored as 17.
int CExtPPVW_Printable::MeasureScaleY(int nValue) const
{
    return ::MulDiv(nValue, 85, 100);
}

int CExtPPVW_Printable::OutputScaleX(int nValue) const
{
    return ::MulDiv(nValue, 1, 1);
}

// Roughly undoes MeasureScaleY: 17 becomes 20. Cells are painted 17 high while the next row starts
// 20 further down.
int CExtPPVW_Printable::OutputScaleY(int nValue) const
{
    return ::MulDiv(nValue, 92, 78);
}

// Plays the cached page into the rectangle PrintPages or the preview prepared, then draws the
// margin lines if they are switched on. A page that GetPage does not supply leaves the sheet
// without its content but is no error.
void CExtPPVW_Printable::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (pDC == NULL || pInfo == NULL)
        return;
    if (GetPageCount() > 0)
    {
        // Pages count from the record's minimum, cache slots from zero: page 3 with a minimum of 1
        // is slot 2.
        int nIndex = (int)pInfo->m_nCurPage - (int)pInfo->GetMinPage();
        if (HANDLE hPage = GetPage(nIndex))
        {
            // An enhanced metafile is stretched to m_rectDraw, while a classic one plays at its
            // recorded coordinates. ReleasePage must follow each successful GetPage, since in file
            // mode the page stays loaded while held.
            if (IsEnhancedFormat())
                ::PlayEnhMetaFile(pDC->m_hDC, (HENHMETAFILE)hPage, &pInfo->m_rectDraw);
            else
                ::PlayMetaFile(pDC->m_hDC, (HMETAFILE)hPage);
            ReleasePage(nIndex);
        }
    }
    if (!GetPrintableFlag(PF_PAGE_MARGINS) || m_pWndPpvHost == NULL || pDC->m_hAttribDC == NULL)
        return;
    CPoint page(::GetDeviceCaps(pDC->m_hAttribDC, HORZRES), ::GetDeviceCaps(pDC->m_hAttribDC, VERTRES));
    CPen pen(PS_DOT, 1, ::GetSysColor(COLOR_WINDOWFRAME));
    // The old pen has to be selected back before the function ends, because the CPen destructor
    // cannot delete a pen still in use by the DC.
    HGDIOBJ old = ::SelectObject(pDC->m_hDC, pen.GetSafeHandle());
    const CRect& r = pInfo->m_rectDraw;
    const POINT lines[4][2] = {{{r.left, 0}, {r.left, page.y}},
                               {{r.right, 0}, {r.right, page.y}},
                               {{0, r.top}, {page.x, r.top}},
                               {{0, r.bottom}, {page.x, r.bottom}}};
    for (const auto& line : lines)
    {
        ::MoveToEx(pDC->m_hDC, line[0].x, line[0].y, NULL);
        ::LineTo(pDC->m_hDC, line[1].x, line[1].y);
    }
    ::SelectObject(pDC->m_hDC, old);
}

CWnd* CExtPPVW_Printable::GetAppMainWnd()
{
    return AfxGetMainWnd();
}

// Without a window the title is empty. DoPrint uses the text as the spooler's document name and in
// the status dialog.
CString CExtPPVW_Printable::GetDocumentTitle()
{
    CString title;
    CWnd* pWnd = GetPrintableWnd();
    if (pWnd != NULL && pWnd->GetSafeHwnd() != NULL)
        pWnd->GetWindowText(title);
    return title;
}

// In fit-page mode the vertical bar counts pages instead of pixels; in other modes it is left
// alone.
void CExtPPVW_Printable::SyncPreviewScrollBars()
{
    if (m_pWndPpvHost == NULL || m_pWndPpvHost->GetSafeHwnd() == NULL || m_pWndPpvContainer == NULL ||
        m_pWndPpvHost->GetViewMode() != ExtPPVW::VM_FIT_PAGE)
        return;
    CScrollBar* pBar = m_pWndPpvContainer->GetScrollBarCtrl(SB_VERT);
    CPrintInfo* pInfo = m_pWndPpvHost->GetPrintInfo();
    if (pBar == NULL || pInfo == NULL)
        return;
    int nMin = (int)pInfo->GetMinPage(), nMax = (int)pInfo->GetMaxPage();
    int nPagesPerScreen = ExtPPVW::GetPageModeInfo(m_pWndPpvHost->GetPageMode()).pages;
    SCROLLINFO si = {sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
    pBar->GetScrollInfo(&si);
    SCROLLINFO want = si;
    want.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    want.nMin = nMin;
    // The last position is the one that still fills the screen: 10 pages at 2 per screen stop at
    // 9, which shows 9 and 10. With nPage at 1 the thumb can reach nMax itself.
    want.nMax = std::max(nMax - nPagesPerScreen + 1, nMin);
    want.nPage = 1;
    want.nPos = m_pWndPpvHost->GetCurrentPage();
    // Written only on a difference, which spares redrawing the bar on every size change.
    if (want.nMin != si.nMin || want.nMax != si.nMax || want.nPage != si.nPage || want.nPos != si.nPos)
        pBar->SetScrollInfo(&want, TRUE);
}

// Records what it hides so that RestorePrintableBars brings back just that: bit 0 for the
// horizontal bar control, bit 1 for the vertical, and the window's own scroll styles separately.
// The printable must have a window.
void CExtPPVW_Printable::HidePrintableBars()
{
    CWnd* pWnd = GetPrintableWnd();
    CExtScrollWnd* pScroll = dynamic_cast<CExtScrollWnd*>(pWnd);
    const int bars[2] = {SB_HORZ, SB_VERT};
    for (int i = 0; i < 2; i++)
    {
        CScrollBar* pBar = pScroll != NULL ? pScroll->GetScrollBarCtrl(bars[i]) : NULL;
        if (pBar != NULL && pBar->IsWindowVisible())
        {
            pBar->ShowWindow(SW_HIDE);
            m_nHiddenBars |= (BYTE)(1 << i);
        }
    }
    DWORD dwStyle = pWnd->GetStyle() & (WS_HSCROLL | WS_VSCROLL);
    if (dwStyle != 0)
    {
        m_dwRemovedScrollStyles = dwStyle;
        pWnd->ModifyStyle(
            dwStyle, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    }
}

// Does nothing if no bar was hidden, so OnEndPrintPreview may call it after plain printing too. If
// the window is gone, the marks are just cleared.
void CExtPPVW_Printable::RestorePrintableBars()
{
    CWnd* pWnd = GetPrintableWnd();
    if (pWnd == NULL || pWnd->GetSafeHwnd() == NULL)
    {
        m_nHiddenBars = 0;
        m_dwRemovedScrollStyles = 0;
        return;
    }
    CExtScrollWnd* pScroll = dynamic_cast<CExtScrollWnd*>(pWnd);
    const int bars[2] = {SB_HORZ, SB_VERT};
    for (int i = 0; i < 2; i++)
    {
        CScrollBar* pBar = pScroll != NULL ? pScroll->GetScrollBarCtrl(bars[i]) : NULL;
        if ((m_nHiddenBars & (1 << i)) != 0 && pBar != NULL && !pBar->IsWindowVisible())
            pBar->ShowWindow(SW_SHOWNA);
    }
    m_nHiddenBars = 0;
    if (m_dwRemovedScrollStyles != 0)
    {
        // The field is cleared before ModifyStyle, whose frame change sends messages; a nested
        // call then finds nothing left to restore.
        DWORD dwStyle = m_dwRemovedScrollStyles;
        m_dwRemovedScrollStyles = 0;
        pWnd->ModifyStyle(
            0, dwStyle, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    }
}

// Makes only the C++ objects; DoPrintPreview creates the windows. On false the caller deletes
// whatever the two members hold.
bool CExtPPVW_Printable::CreatePreviewWindows(CRuntimeClass* pHostClass, CPrintPreviewState* pState)
{
    CWnd* pWnd = GetPrintableWnd();
    CCreateContext context;
    context.m_pNewViewClass = pHostClass;
    context.m_pCurrentFrame = dynamic_cast<CFrameWnd*>(pWnd);
    if (context.m_pCurrentFrame == NULL)
        context.m_pCurrentFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    // The cast is unchecked, so pHostClass has to be CExtPPVW_HostWnd or derive from it. If no
    // host comes out, nobody takes over pState and it is deleted here.
    m_pWndPpvHost = (CExtPPVW_HostWnd*)pHostClass->CreateObject();
    if (m_pWndPpvHost == NULL)
    {
        delete pState;
        return false;
    }
    m_pWndPpvHost->m_pPreviewState = pState;
    m_pWndPpvContainer = new CExtPPVW_ContainerWnd;
    return pWnd != NULL && pWnd->GetSafeHwnd() != NULL;
}

void CExtPPVW_Printable::ApplyDirectPrinting(CPrintInfo* pInfo)
{
    // The host view creates the record; the direct mark waits for it.
    if (pInfo == NULL || !m_bDirectPending)
        return;
    // Cleared at once so that the mark counts for one record only.
    m_bDirectPending = false;
    pInfo->m_bDirect = TRUE;
    CPrintToInfo& printTo = AfxGetPrintToInfo();
    if (!printTo.IsSet())
        return;
    CDC dc;
    // Detach hands the DC to the print record; left in the local CDC it would be deleted on
    // return. If CreateDC fails, the record keeps the DC value it had.
    if (dc.CreateDC(printTo.m_strDriverName, printTo.m_strPrinterName, printTo.m_strPortName, NULL))
        pInfo->m_pPD->m_pd.hDC = dc.Detach();
}

// With bPreview the call returns while the preview stays open; without it, the printing and the
// cleanup happen inside the call. A preview already open is left as it is and answers true.
bool CExtPPVW_Printable::DoPrintPreview(bool bPreview, bool bDirect, CRuntimeClass* pHostClass,
                                        CPrintPreviewState* pState)
{
    if (m_pWndPpvHost != NULL && m_pWndPpvHost->GetSafeHwnd() != NULL)
        return true;
    if (!IsPrintingAvailable())
        return false;
    if (bPreview)
        CExtPaintManager::PumpPaintMessagesAll();
    if (pHostClass == NULL)
        pHostClass = RUNTIME_CLASS(CExtPPVW_HostWnd);
    if (pState == NULL)
        pState = new CPrintPreviewState;
    if (!CreatePreviewWindows(pHostClass, pState))
    {
        delete m_pWndPpvHost;
        m_pWndPpvHost = NULL;
        delete m_pWndPpvContainer;
        m_pWndPpvContainer = NULL;
        return false;
    }
    CWnd* pWnd = GetPrintableWnd();
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (bPreview)
    {
        if (!m_pWndPpvContainer->Create(NULL, L"", dwStyle, CRect(0, 0, 0, 0), pWnd, ID_PPV_CONTAINER))
        {
            delete m_pWndPpvContainer;
            m_pWndPpvContainer = NULL;
            delete m_pWndPpvHost;
            m_pWndPpvHost = NULL;
            return false;
        }
        if (!m_pWndPpvHost->Create(NULL, L"", dwStyle, CRect(0, 0, 0, 0), m_pWndPpvContainer, ID_PPV_CONTAINER))
        {
            // A failed creation deleted the view through PostNcDestroy.
            m_pWndPpvHost = NULL;
            m_pWndPpvContainer->DestroyWindow();
            delete m_pWndPpvContainer;
            m_pWndPpvContainer = NULL;
            return false;
        }
    }
    m_pWndPpvContainer->m_pWndHost = m_pWndPpvHost;
    m_pWndPpvContainer->SyncBarBackground();
    if (bPreview)
    {
        CRect rcClient;
        pWnd->GetClientRect(&rcClient);
        m_pWndPpvContainer->SetWindowPos(&CWnd::wndTop, rcClient.left, rcClient.top, rcClient.Width(),
                                         rcClient.Height(), SWP_NOACTIVATE);
        HidePrintableBars();
        g_CmdManagerHolder->SetupProfile(m_strPpvCommandProfileName);
        g_CmdManagerHolder->AttachWndToProfile(m_strPpvCommandProfileName, m_pWndPpvHost->m_hWnd);
    }
    else
        m_nHiddenBars = 0;
    // Set before SetPrintView, because the record that takes the mark does not exist earlier.
    m_bDirectPending = bDirect;
    OnPrintPreviewStarting(bPreview);
    // If the host refuses the view, everything is taken down again, yet the answer is still true.
    if (!m_pWndPpvHost->SetPrintView(this))
    {
        OnEndPrintPreview(NULL, NULL, CPoint(0, 0), m_pWndPpvHost);
        return true;
    }
    if (bPreview)
        CreatePreviewToolBar();
    m_pWndPpvHost->SetCurrentPage((int)m_pWndPpvHost->GetPrintInfo()->m_nCurPage, true);
    if (!bPreview)
    {
        DoPrint(GetPrintableFlag(PF_DIALOG_WITHOUT_PREVIEW));
        // DoPrint dispatches messages while it works, so the printable's window may have been
        // destroyed by now, and then nothing more is touched.
        if (pWnd->GetSafeHwnd() == NULL || !::IsWindow(pWnd->GetSafeHwnd()))
            return false;
        OnEndPrintPreview(NULL, NULL, CPoint(0, 0), m_pWndPpvHost);
        return true;
    }
    SyncPreviewScrollBars();
    m_pWndPpvContainer->RecalcBarsLayout(NULL, true);
    m_pWndPpvContainer->SetFocus();
    // Set last, so RefreshPrintPreview refuses to rebuild a preview that is still being put
    // together.
    ModifyPrintableFlags(PF_PREVIEW_ACTIVE, 0);
    m_pWndPpvContainer->m_bRouteCommands = true;
    m_pWndPpvHost->PostMessage(WM_IDLEUPDATECMDUI_PPV, TRUE, 0);
    return true;
}

// Ignores its arguments, so callers may pass null. A second call finds both pointers null and only
// repeats the harmless rest, such as RemoveAllPages.
bool CExtPPVW_Printable::OnEndPrintPreview(CDC*, CPrintInfo*, POINT, CExtPPVW_HostWnd*)
{
    ModifyPrintableFlags(0, PF_PREVIEW_ACTIVE);
    bool bHadFocus = false;
    if (m_pWndPpvHost != NULL)
    {
        CExtPPVW_HostWnd* pHost = m_pWndPpvHost;
        // The member is cleared before the window is destroyed, so messages sent during the
        // destruction no longer reach the dying host through it.
        m_pWndPpvHost = NULL;
        if (pHost->GetSafeHwnd() != NULL)
        {
            bHadFocus = ::GetFocus() == pHost->m_hWnd;
            pHost->DestroyWindow(); // deletes the view
        }
        else
            delete pHost;
    }
    if (m_pWndPpvContainer != NULL)
    {
        // Unlike the host, the container is deleted here even after DestroyWindow, so it must not
        // delete itself. It goes after the host, which is its child window.
        CExtPPVW_ContainerWnd* pContainer = m_pWndPpvContainer;
        m_pWndPpvContainer = NULL;
        pContainer->m_bRouteCommands = false;
        pContainer->m_pWndHost = NULL;
        if (pContainer->GetSafeHwnd() != NULL)
            pContainer->DestroyWindow();
        delete pContainer;
    }
    RestorePrintableBars();
    CWnd* pWnd = GetPrintableWnd();
    if (bHadFocus && pWnd != NULL && pWnd->GetSafeHwnd() != NULL)
        pWnd->SetFocus();
    RemoveAllPages();
    return true;
}

bool CExtPPVW_Printable::RefreshPrintPreview()
{
    if (!GetPrintableFlag(PF_PREVIEW_ACTIVE) || !IsPreviewContainerAlive() || m_pWndPpvHost == NULL ||
        m_pWndPpvHost->GetSafeHwnd() == NULL)
        return false;
    return m_pWndPpvHost->ReinitializePreview();
}

void CExtPPVW_Printable::CreatePreviewToolBar()
{
    if (m_pWndPpvHost == NULL || m_pWndPpvHost->GetSafeHwnd() == NULL || !IsPreviewContainerAlive() ||
        m_pWndPpvHost->m_pToolBar != NULL)
        return;
    CExtPPVW_ToolBar* pBar = new CExtPPVW_ToolBar;
    // A bar already present makes the call return above, so a second call adds no second bar.
    m_pWndPpvHost->m_pToolBar = pBar;
    if (!pBar->Build(m_pWndPpvContainer, m_pWndPpvHost, m_strPpvCommandProfileName))
    {
        // The preview goes on without its tool bar.
        m_pWndPpvHost->m_pToolBar = NULL;
        if (pBar->GetSafeHwnd() != NULL)
            pBar->DestroyWindow();
        delete pBar;
        return;
    }
    if (pBar->m_wndZoomSlider.GetSafeHwnd() != NULL)
        m_pWndPpvHost->SetViewMode(m_pWndPpvHost->GetPageMode(), m_pWndPpvHost->GetViewMode(),
                                   pBar->GetSliderPos(false));
    m_pWndPpvContainer->RecalcBarsLayout(NULL, true);
}

// True means the command was dealt with. The range test relies on the four print commands having
// neighbouring numbers; any other ID between them would be swallowed without effect.
bool CExtPPVW_Printable::HandlePrintCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (nID < ID_PRINT_SETUP || nID > ID_PRINT_PREVIEW)
        return false;
    if (nCode == (int)CN_UPDATE_COMMAND_UI)
    {
        if (pExtra == NULL)
            return false;
        CCmdUI* pCmdUI = static_cast<CCmdUI*>(pExtra);
        pCmdUI->Enable(IsPrintingAvailable() ? TRUE : FALSE);
        if (nID == ID_PRINT_PREVIEW)
            pCmdUI->SetCheck(GetPrintableFlag(PF_PREVIEW_TOGGLES) && IsPrintPreviewMode() ? 1 : 0);
        return true;
    }
    if (nCode != (int)CN_COMMAND)
        return false;
    // Asked only whether a handler exists.
    if (pHandlerInfo != NULL)
        return true;
    CExtPaintManager::PumpPaintMessagesAll();
    // The command is still reported as handled when printing is unavailable, so it is not routed
    // any further.
    if (!IsPrintingAvailable())
        return true;
    switch (nID)
    {
    case ID_PRINT_SETUP:
        if (IsPrintPreviewMode() && m_pWndPpvHost->GetSafeHwnd() != NULL)
            m_pWndPpvHost->SendMessage(WM_COMMAND, ID_PRINT_SETUP);
        else if (CWinApp* pApp = AfxGetApp())
            pApp->OnFilePrintSetup();
        break;
    case ID_PRINT:
    case ID_PRINT_DIRECT:
        // An open preview has to be closed first, since DoPrintPreview returns at once while a
        // host window exists and nothing would print.
        if (IsPrintPreviewMode())
            OnEndPrintPreview(NULL, NULL, CPoint(0, 0), m_pWndPpvHost);
        DoPrintPreview(false, nID == ID_PRINT_DIRECT);
        break;
    case ID_PRINT_PREVIEW:
        // Without PF_PREVIEW_TOGGLES a repeated command reaches DoPrintPreview, which leaves the
        // open preview alone.
        if (GetPrintableFlag(PF_PREVIEW_TOGGLES) && IsPrintPreviewMode())
            OnEndPrintPreview(NULL, NULL, CPoint(0, 0), m_pWndPpvHost);
        else
            DoPrintPreview(true, false);
        break;
    }
    return true;
}
