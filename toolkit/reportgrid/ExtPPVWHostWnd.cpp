/*
 * Shows the recorded report pages on screen as sheets of paper and runs the preview's commands.
 * SetPrintView prepares the print record and the printer DC and has the printable produce its
 * pages; PositionPage then works out each sheet's rectangle and scale, and OnDraw plays the pages
 * through a preview DC that measures on the printer and draws on the window. A placement whose
 * scale.cx is 0 is out of date, and page, mode and size changes reset it to that. Closing the
 * preview destroys the view, so no member may be touched after ClosePreview.
 */
#include <algorithm>
#include "ExtPPVWHostWnd.h"

#include "ExtPPVW.h"
#include "ExtPPVWContainerWnd.h"
#include "ExtPPVWToolBar.h"
#include "ExtCmdManager.h"
#include "MemoryDC.h"
#include "menus/WndShadow.h"
#include "paint/PaintManager.h"

#include <windowsx.h>

IMPLEMENT_DYNCREATE(CExtPPVW_HostWnd, CScrollView)

static const wchar_t kHostClass[] = L"Calvadi-PrintPreview";
static const int kSheetShadow = 6;

CExtPPVW_HostWnd::CExtPPVW_HostWnd()
    : m_pPreviewState(NULL), m_pToolBar(NULL), m_dwViewFlags(VF_CLIENT_BACKGROUND | VF_ZOOM_SLIDER), m_pPrintable(NULL),
      m_pPreviewDC(NULL), m_nPageMode(0), m_nViewMode(ExtPPVW::VM_MAGNIFY), m_nZoom(7), m_pPreviewInfo(NULL),
      m_nPagesPerScreen(1), m_nMaxPages(8), m_nPages(0), m_nCurrentPage(1), m_nColumns(1), m_nRows(1), m_nGap(10),
      m_sizePrinterPPI(0, 0)
{
    // CScrollView centres contents smaller than the window. OnDraw works out the same origin
    // itself when it places a page during the paint.
    m_bCenter = TRUE;
    HINSTANCE hInst = AfxGetResourceHandle();
    m_hZoomCursor = ::LoadCursor(hInst, MAKEINTRESOURCE(IDC_ZOOM_IN));
    m_hWrapCursor = ::LoadCursor(hInst, MAKEINTRESOURCE(IDC_WRAP));
    // scale.cx and scale.cy are numerator and denominator: 0 marks a page not yet placed, and 1
    // keeps the denominator from being zero.
    for (PageRecord& page : m_pageInfo)
        page = PageRecord{CRect(0, 0, 0, 0), CSize(0, 0), CSize(0, 1), CSize(0, 1)};
}

CExtPPVW_HostWnd::~CExtPPVW_HostWnd()
{
    ReleasePrintResources();
    delete m_pPreviewState;
    ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
    // The arrow was set just before because a cursor still in use must not be destroyed.
    if (m_hZoomCursor != NULL)
        ::DestroyCursor(m_hZoomCursor);
    if (m_hWrapCursor != NULL)
        ::DestroyCursor(m_hWrapCursor);
}

BOOL CExtPPVW_HostWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!ExtPPVW_RegisterWindowClass(kHostClass))
        return FALSE;
    cs.lpszClass = kHostClass;
    return CWnd::PreCreateWindow(cs);
}

void CExtPPVW_HostWnd::PostNcDestroy()
{
    // The view must be created with new, since it frees itself once its window is gone.
    delete this;
}

CScrollBar* CExtPPVW_HostWnd::GetScrollBarCtrl(int nBar) const
{
    CExtPPVW_ContainerWnd* pContainer = dynamic_cast<CExtPPVW_ContainerWnd*>(GetParent());
    return pContainer != NULL ? pContainer->GetScrollBarCtrl(nBar) : NULL;
}

// Makes a new print record, has the printable fill the page cache and goes to the record's current
// page. Earlier resources must be released first, because the pointers are overwritten. On false
// the printer DC is not attached, so OnDraw draws nothing; the new record and preview DC stay
// until ReleasePrintResources.
bool CExtPPVW_HostWnd::SetPrintView(CExtPPVW_Printable* pPrintable)
{
    m_pPrintable = pPrintable;
    m_pPreviewInfo = new CPrintInfo;
    PRINTDLGW& pd = m_pPreviewInfo->m_pPD->m_pd;
    pd.nCopies = 1;
    pd.Flags = (pd.Flags | PD_PRINTSETUP) & ~(DWORD)PD_RETURNDC;
    m_pPreviewInfo->m_bPreview = TRUE;
    // The direct mark and the chosen printer must be on the record before OnPreparePrinting looks
    // for a printer DC.
    pPrintable->ApplyDirectPrinting(m_pPreviewInfo);
    m_pPreviewDC = new CPreviewDC;
    if (!pPrintable->OnPreparePrinting(m_pPreviewInfo))
        return false;
    // m_dcPrint only borrows the handle. The record keeps it too, which is why
    // ReleasePrintResources detaches instead of deleting.
    m_dcPrint.Attach(pd.hDC);
    m_dcPrint.m_hAttribDC = pd.hDC;
    m_dcPrint.m_bPrinting = TRUE;
    // Text metrics and device capabilities come from the printer, while drawing goes to whatever
    // output DC is set. A window DC serves here for the length of OnBeginPrinting alone.
    m_pPreviewDC->SetAttribDC(pd.hDC);
    int nSaved = m_dcPrint.SaveDC();
    HWND hWndDC = m_hWnd;
    HDC hdcWnd = ::GetDC(hWndDC);
    m_pPreviewDC->SetOutputDC(hdcWnd);
    pPrintable->OnBeginPrinting(m_pPreviewDC, m_pPreviewInfo);
    m_pPreviewDC->ReleaseOutputDC();
    ::ReleaseDC(hWndDC, hdcWnd);
    m_dcPrint.RestoreDC(nSaved);
    m_sizePrinterPPI = CSize(::GetDeviceCaps(pd.hDC, LOGPIXELSX), ::GetDeviceCaps(pd.hDC, LOGPIXELSY));
    // One page mode shows one page whatever the document's length.
    m_nPages = 1;
    m_nPagesPerScreen = 1;
    // Gives the scroll view a mapping mode and a token size, which it needs before PositionPage
    // sets the real ones.
    if (m_hWnd != NULL)
        SetScrollSizes(MM_TEXT, CSize(1, 1));
    SetCurrentPage((int)m_pPreviewInfo->m_nCurPage, true);
    pPrintable->SyncPreviewScrollBars();
    return true;
}

// Detach comes first, because the record holds the same printer DC and m_dcPrint would otherwise
// delete it too. Clearing the pointers lets a second call do nothing.
void CExtPPVW_HostWnd::ReleasePrintResources()
{
    m_dcPrint.Detach();
    m_dcPrint.m_hAttribDC = NULL;
    delete m_pPreviewInfo;
    m_pPreviewInfo = NULL;
    delete m_pPreviewDC;
    m_pPreviewDC = NULL;
}

// Rebuilds the record and the pages, for example after a printer change, and keeps the view mode
// and zoom. On false the old pages are already gone.
bool CExtPPVW_HostWnd::ReinitializePreview()
{
    if (m_pPreviewInfo == NULL || m_pPrintable == NULL)
        return false;
    ReleasePrintResources();
    if (!SetPrintView(m_pPrintable))
        return false;
    SetCurrentPage((int)m_pPreviewInfo->m_nCurPage, true);
    return true;
}

ExtPPVW::PreviewGeometry CExtPPVW_HostWnd::Geometry() const
{
    ExtPPVW::PreviewGeometry g;
    CRect rc(0, 0, 0, 0);
    if (m_hWnd != NULL)
        GetClientRect(&rc);
    g.client = rc.Size();
    g.columns = m_nColumns;
    g.rows = m_nRows;
    g.pageMode = m_nPageMode;
    g.viewMode = m_nViewMode;
    g.zoom = m_nZoom;
    g.gap = m_nGap;
    return g;
}

CSize CExtPPVW_HostWnd::CalcScaleRatio(int cxScreen, int cyScreen, int cxPage, int cyPage)
{
    return ExtPPVW::CalcScaleRatio(cxScreen, cyScreen, cxPage, cyPage);
}

void CExtPPVW_HostWnd::PositionPage(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nMaxPages || m_dcPrint.m_hDC == NULL)
        return;
    PageRecord& page = m_pageInfo[nIndex];
    CSize paper(::GetDeviceCaps(m_dcPrint.m_hDC, PHYSICALWIDTH), ::GetDeviceCaps(m_dcPrint.m_hDC, PHYSICALHEIGHT));
    // A device without paper (a display standing in for the printer): its area.
    if (paper.cx <= 0 || paper.cy <= 0)
        paper = CSize(::GetDeviceCaps(m_dcPrint.m_hDC, HORZRES), ::GetDeviceCaps(m_dcPrint.m_hDC, VERTRES));
    // A resolution of 0 becomes 1 so that MulDiv does not divide by zero.
    int ppx = m_sizePrinterPPI.cx > 0 ? m_sizePrinterPPI.cx : 1,
        ppy = m_sizePrinterPPI.cy > 0 ? m_sizePrinterPPI.cy : 1;
    // Paper size in screen pixels at full size: 5100 dots at 600 per inch are 8.5 inches, which is
    // 816 pixels on a screen with 96 per inch.
    page.unscaled = CSize(::MulDiv(paper.cx, ExtPPVW::ScreenPixelsPerInch(LOGPIXELSX), ppx),
                          ::MulDiv(paper.cy, ExtPPVW::ScreenPixelsPerInch(LOGPIXELSY), ppy));
    ExtPPVW::PreviewGeometry g = Geometry();
    g.unscaled = page.unscaled;
    ExtPPVW::PagePlacement placed = ExtPPVW::PositionPage(g, nIndex);
    page.rect = placed.rect;
    page.scale = placed.scale;
    page.fitting = placed.fitting;
    if (m_nViewMode != ExtPPVW::VM_FIT_PAGE && m_hWnd != NULL)
        SetScrollSizes(MM_TEXT, placed.scrollSize, ExtPPVW::PageCell(g), sizeDefault);
}

void CExtPPVW_HostWnd::OnDisplayPageNumber(int, int) {}

void CExtPPVW_HostWnd::SetViewMode(int nPageMode, int nViewMode, int nZoom)
{
    if (nPageMode == m_nPageMode && nViewMode == m_nViewMode && nZoom == m_nZoom)
        return;
    m_nPageMode = nPageMode;
    m_nViewMode = nViewMode;
    m_nZoom = std::max(0, std::min(nZoom, ExtPPVW::kZoomSteps - 1));
    ExtPPVW::PageModeInfo info = ExtPPVW::GetPageModeInfo(nPageMode);
    int nDocPages = m_pPreviewInfo != NULL ? std::max(1, (int)m_pPreviewInfo->m_nNumPreviewPages) : 1;
    m_nPagesPerScreen = info.pages;
    // A mode for four sheets with a document of three pages keeps 4 per screen but draws 3.
    m_nPages = std::min(info.pages, nDocPages);
    m_nColumns = info.columns;
    m_nRows = info.rows;
    if (nViewMode == ExtPPVW::VM_FIT_PAGE)
    {
        if (CScrollBar* pBar = GetScrollBarCtrl(SB_VERT))
        {
            pBar->EnableWindow(TRUE);
            pBar->ShowWindow(SW_SHOWNA);
        }
    }
    SetCurrentPage(m_nCurrentPage, true);
    UpdateScrollBarState();
    if (m_pPrintable != NULL)
        m_pPrintable->SyncPreviewScrollBars();
    // The container's WM_SIZE handler lays everything out again, since the new mode may need other
    // scroll bars.
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_SIZE);
}

void CExtPPVW_HostWnd::SetCurrentPage(int nPage, bool bResetPositions)
{
    if (m_pPreviewInfo == NULL)
        return;
    int nMin = (int)m_pPreviewInfo->GetMinPage(), nMax = (int)m_pPreviewInfo->GetMaxPage();
    // Pages out of range are held at the ends: with pages 1 to 5, 9 becomes 5 and 0 becomes 1.
    // Callers step by one without checking and rely on this. An empty range gives the minimum.
    m_nCurrentPage = std::max(nMin, std::min(nPage, nMax));
    if (bResetPositions)
    {
        // Marks every placement out of date, so the next paint places the pages again.
        for (PageRecord& page : m_pageInfo)
            page.scale.cx = 0;
    }
    if (m_nViewMode == ExtPPVW::VM_FIT_PAGE && m_hWnd != NULL)
    {
        CScrollBar* pBar = GetScrollBarCtrl(SB_VERT);
        if (pBar != NULL && pBar->GetScrollPos() != m_nCurrentPage)
            pBar->SetScrollPos(m_nCurrentPage, FALSE);
    }
    m_strPageLabel = ExtPPVW::FormatPageLabel(m_nCurrentPage, m_nPagesPerScreen, nMin, nMax);
    if (m_pToolBar != NULL && m_pToolBar->GetSafeHwnd() != NULL && m_pPrintable != NULL)
    {
        // The tool bar takes its page label from the command's text, so the text must be set
        // before the bar is asked to recalculate.
        CExtCmdItem* pCmd = g_CmdManagerHolder->GetCommand(m_pPrintable->m_strPpvCommandProfileName, ID_PAGE_NUMBER);
        if (pCmd != NULL)
            pCmd->m_sToolbarText = m_strPageLabel;
        m_pPrintable->SyncPreviewScrollBars();
        // The page label's width changes with its text.
        m_pToolBar->RequestRecalc();
        m_pToolBar->RedrawToolBar();
    }
    if (m_pPrintable != NULL)
        m_pPrintable->SyncPreviewScrollBars();
    if (m_hWnd != NULL)
    {
        Invalidate(FALSE);
        PostMessage(CExtPPVW_Printable::WM_IDLEUPDATECMDUI_PPV, TRUE, 0);
    }
}

void CExtPPVW_HostWnd::UpdateScrollBarState()
{
    if (m_hWnd == NULL)
        return;
    bool bFitPage = m_nViewMode == ExtPPVW::VM_FIT_PAGE;
    if (CScrollBar* pBar = GetScrollBarCtrl(SB_HORZ))
        pBar->EnableWindow(!bFitPage);
    if (CScrollBar* pBar = GetScrollBarCtrl(SB_VERT))
    {
        // In fit page mode the bar turns pages, so it is enabled only if the document has more
        // pages than the screen holds. Pages 1 to 5 with 4 per screen give 4 >= 4 and enable it;
        // pages 1 to 4 give 3 and disable it.
        if (bFitPage && m_pPreviewInfo != NULL)
            pBar->EnableWindow((int)m_pPreviewInfo->GetMaxPage() - (int)m_pPreviewInfo->GetMinPage() >=
                               m_nPagesPerScreen);
        else if (m_nViewMode == ExtPPVW::VM_MAGNIFY)
            pBar->EnableWindow(TRUE);
    }
    PostMessage(CExtPPVW_Printable::WM_IDLEUPDATECMDUI_PPV, TRUE, 0);
}

void CExtPPVW_HostWnd::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    // CScrollView would apply the scroll sizes of the last placement. While that is out of date
    // the DC is left alone and OnDraw works out the origin itself.
    if (m_nViewMode == ExtPPVW::VM_FIT_PAGE)
        CView::OnPrepareDC(pDC, pInfo);
    else if (m_pageInfo[0].scale.cx != 0)
        CScrollView::OnPrepareDC(pDC, pInfo);
}

// Moves by repainting the whole client area instead of shifting its pixels. With bDoScroll FALSE
// it only reports whether a scroll would move anything.
BOOL CExtPPVW_HostWnd::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    CPoint pos = GetScrollPosition();
    CPoint next = pos;
    const int bars[2] = {SB_HORZ, SB_VERT};
    const DWORD styles[2] = {WS_HSCROLL, WS_VSCROLL};
    const LONG deltas[2] = {sizeScroll.cx, sizeScroll.cy};
    LONG* targets[2] = {&next.x, &next.y};
    for (int i = 0; i < 2; i++)
    {
        CScrollBar* pBar = GetScrollBarCtrl(bars[i]);
        bool bActive = pBar != NULL ? pBar->IsWindowEnabled() != FALSE : (GetStyle() & styles[i]) != 0;
        // A disabled bar does not move. From 90, a step of 50 with a limit of 100 ends at 100.
        if (bActive)
            *targets[i] = std::max(0, std::min((int)(*targets[i] + deltas[i]), GetBarLimit(bars[i])));
    }
    if (next == pos)
        return FALSE;
    if (bDoScroll)
    {
        Invalidate(FALSE);
        SetBarPos(SB_HORZ, next.x);
        SetBarPos(SB_VERT, next.y);
    }
    return TRUE;
}

void CExtPPVW_HostWnd::DrawSheet(CDC& dc, const CRect& rect)
{
    if (rect.IsRectEmpty())
        return;
    CPen pen(PS_SOLID, 2, ::GetSysColor(COLOR_WINDOWFRAME));
    HGDIOBJ oldPen = ::SelectObject(dc.m_hDC, pen.GetSafeHandle());
    HGDIOBJ oldBrush = ::SelectObject(dc.m_hDC, ::GetStockObject(HOLLOW_BRUSH));
    ::Rectangle(dc.m_hDC, rect.left, rect.top, rect.right, rect.bottom);
    ::SelectObject(dc.m_hDC, oldBrush);
    ::SelectObject(dc.m_hDC, oldPen);
    // Half of each side must exceed the shadow: a sheet 13 pixels wide gives 6 and gets none, 14
    // gives 7 and gets one if the height allows.
    if (rect.Width() / 2 > kSheetShadow && rect.Height() / 2 > kSheetShadow)
    {
        // Drawn fresh every paint: the background under it was just repainted.
        CExtWndShadow shadow;
        const CRect none(0, 0, 0, 0);
        shadow.Paint(g_PaintManagerHolder.GetPaintManager(), dc, rect, none, none, kSheetShadow, 75, 100, false, false);
    }
    CRect inside(rect.left + 1, rect.top + 1, rect.right - 2, rect.bottom - 2);
    dc.FillSolidRect(&inside, RGB(255, 255, 255));
}

// Draws up to m_nPages sheets from the current page on. Each pass saves and restores both the
// printer DC and the target, so that one page's mapping and fonts do not reach the next.
void CExtPPVW_HostWnd::OnDraw(CDC* pDC)
{
    if (m_pPrintable == NULL || m_dcPrint.m_hDC == NULL || m_pPreviewInfo == NULL || m_pPreviewDC == NULL)
        return;
    CPrintInfo* pInfo = m_pPreviewInfo;
    pInfo->m_bContinuePrinting = TRUE;
    int nMin = (int)pInfo->GetMinPage(), nMax = (int)pInfo->GetMaxPage();
    CPoint ptEntryOrigin(0, 0);
    ::GetViewportOrgEx(pDC->m_hDC, &ptEntryOrigin);
    CRect rcClient;
    GetClientRect(&rcClient);
    // With pages 1 to 5 and page 4 current, a mode with three sheets draws 4 and 5 and stops
    // before 6.
    for (int i = 0; i < m_nPages && m_nCurrentPage + i <= nMax - nMin + 1; i++)
    {
        int nSavedPrinter = m_dcPrint.SaveDC();
        m_pPreviewDC->SetOutputDC(pDC->m_hDC);
        pInfo->m_nCurPage = (UINT)(m_nCurrentPage + i);
        if ((int)pInfo->m_nCurPage <= nMax)
            m_pPrintable->OnPrepareDC(m_pPreviewDC, pInfo);
        // The printable area in printer dots, the space into which OnPrint plays the page.
        pInfo->m_rectDraw =
            CRect(0, 0, ::GetDeviceCaps(m_dcPrint.m_hDC, HORZRES), ::GetDeviceCaps(m_dcPrint.m_hDC, VERTRES));
        int nSavedTarget = pDC->SaveDC();
        CPoint origin = ptEntryOrigin;
        // Placing the page can change the scroll sizes, so the origin taken on entry no longer
        // holds and is worked out again: minus the scroll position, or half the spare room where
        // the contents are smaller than the window.
        if (m_pageInfo[i].scale.cx == 0)
        {
            PositionPage(i);
            origin = CPoint(0, 0);
            if (m_nViewMode != ExtPPVW::VM_FIT_PAGE)
            {
                origin = -GetScrollPosition();
                if (m_totalDev.cx < rcClient.Width())
                    origin.x = (rcClient.Width() - m_totalDev.cx) / 2;
                if (m_totalDev.cy < rcClient.Height())
                    origin.y = (rcClient.Height() - m_totalDev.cy) / 2;
            }
        }
        ::SetMapMode(pDC->m_hDC, MM_TEXT);
        ::SetViewportOrgEx(pDC->m_hDC, origin.x, origin.y, NULL);
        ::SetWindowOrgEx(pDC->m_hDC, 0, 0, NULL);
        const PageRecord& page = m_pageInfo[i];
        DrawSheet(*pDC, page.rect);
        pDC->RestoreDC(nSavedTarget);
        OnDisplayPageNumber(m_nCurrentPage, i + 1);
        if (!page.rect.IsRectEmpty())
        {
            int nSaved = pDC->SaveDC();
            // The ratio must be set before PrinterToScreen uses it. The printable area starts
            // inside the paper, hence the offset: 100 dots at 16/100 are 16 pixels, and with the
            // sheet at 20, 1 for the frame and an origin of 5 the left edge is 42.
            m_pPreviewDC->SetScaleRatio(page.scale.cx, page.scale.cy);
            CSize offset(::GetDeviceCaps(m_dcPrint.m_hDC, PHYSICALOFFSETX),
                         ::GetDeviceCaps(m_dcPrint.m_hDC, PHYSICALOFFSETY));
            CSize screenOffset = m_pPreviewDC->PrinterToScreen(offset);
            m_pPreviewDC->SetTopLeftOffset(
                CSize(screenOffset.cx + page.rect.left + 1 + origin.x, screenOffset.cy + page.rect.top + 1 + origin.y));
            m_pPreviewDC->PrepareMapping();
            m_pPreviewDC->ClipToPage();
            m_pPrintable->OnPrint(m_pPreviewDC, pInfo);
            pDC->RestoreDC(nSaved);
        }
        m_pPreviewDC->ReleaseOutputDC();
        m_dcPrint.RestoreDC(nSavedPrinter);
    }
    pInfo->m_nCurPage = (UINT)m_nCurrentPage;
}

void CExtPPVW_HostWnd::PaintClient(CDC& dc)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    dc.FillSolidRect(&rcClient, g_PaintManagerHolder->GetColor(1000));
    if (m_pPrintable == NULL || m_pPrintable->GetPrintableFlag(CExtPPVW_Printable::PF_PRINTING))
        return;
    // Pages are left out when the cells with their gaps and 16 spare pixels do not fit: one column
    // with a gap of 10 in a window 800 wide needs a cell of at most 773.
    CSize cell = ExtPPVW::PageCell(Geometry());
    if ((cell.cx + m_nGap) * m_nColumns + 16 >= rcClient.Width() ||
        (cell.cy + m_nGap) * m_nRows + 16 >= rcClient.Height())
        return;
    int nSaved = dc.SaveDC();
    ::SetViewportOrgEx(dc.m_hDC, 0, 0, NULL);
    OnPrepareDC(&dc);
    OnDraw(&dc);
    dc.RestoreDC(nSaved);
}

int CExtPPVW_HostWnd::HitTestPage(CPoint point) const
{
    // Sheet rectangles are stored unscrolled, so a client position of 50 in a view scrolled by 200
    // is tested at 250.
    if (m_nViewMode != ExtPPVW::VM_FIT_PAGE)
        point += GetScrollPosition();
    for (int i = 0; i < m_nPages; i++)
    {
        if (m_pageInfo[i].rect.PtInRect(point))
            return i;
    }
    return -1;
}

void CExtPPVW_HostWnd::ScrollPages(UINT nSBCode, UINT nPos)
{
    if (m_pPreviewInfo == NULL)
        return;
    int nPage = m_nCurrentPage;
    // A step past either end is left to SetCurrentPage to limit. Other codes, such as
    // SB_ENDSCROLL, change nothing.
    switch (nSBCode)
    {
    case SB_LINEUP:
    case SB_PAGEUP:
        nPage--;
        break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
        nPage++;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        nPage = (int)nPos;
        break;
    case SB_TOP:
        nPage = (int)m_pPreviewInfo->GetMinPage();
        break;
    case SB_BOTTOM:
        nPage = (int)m_pPreviewInfo->GetMaxPage();
        break;
    default:
        return;
    }
    SetCurrentPage(nPage, true);
}

void CExtPPVW_HostWnd::ClosePreview()
{
    CExtPPVW_Printable* pPrintable = m_pPrintable;
    if (m_pPreviewInfo != NULL)
        m_pPreviewInfo->m_nCurPage = (UINT)m_nCurrentPage;
    // Destroys this view.
    if (pPrintable != NULL)
        pPrintable->OnEndPrintPreview(m_pPreviewDC, m_pPreviewInfo, CPoint(0, 0), this);
}

BOOL CExtPPVW_HostWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE)
    {
        ClosePreview();
        return TRUE;
    }
    return CScrollView::PreTranslateMessage(pMsg);
}

LRESULT CExtPPVW_HostWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_PAINT:
    case WM_PRINT:
    case WM_PRINTCLIENT:
        ExtPPVW_PaintBuffered(*this, message, wParam, [this](CDC& dc, const CRect&) { PaintClient(dc); });
        return 0;
    case WM_ERASEBKGND:
        return 1;
    // Answered here because the default procedure would pass the context menu message up to the
    // parent windows.
    case WM_CONTEXTMENU:
    case WM_NCCALCSIZE:
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE)
        {
            ClosePreview();
            return 0;
        }
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        Invalidate(FALSE);
        if (m_nViewMode == ExtPPVW::VM_FIT_PAGE)
        {
            if (message == WM_VSCROLL)
                ScrollPages(LOWORD(wParam), (UINT)(short)HIWORD(wParam));
            return 0;
        }
        break;
    case WM_SIZE:
    {
        LRESULT lResult = CScrollView::WindowProc(message, wParam, lParam);
        // Every placement depends on the client size. Those on screen are redone now, so that the
        // scroll sizes are right before the next paint; the rest stay marked.
        for (PageRecord& page : m_pageInfo)
            page.scale.cx = 0;
        for (int i = 0; i < m_nPages; i++)
            PositionPage(i);
        if (m_pPrintable != NULL)
            m_pPrintable->SyncPreviewScrollBars();
        return lResult;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (m_nViewMode == ExtPPVW::VM_MAGNIFY && HitTestPage(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))) >= 0)
        {
            // Clicks on a sheet step the zoom and wrap round: left takes 7 to 8 and 14 to 0, right
            // takes 7 to 6 and 0 to 14.
            int nZoom =
                message == WM_LBUTTONDOWN ? (m_nZoom >= 14 ? 0 : m_nZoom + 1) : (m_nZoom <= 0 ? 14 : m_nZoom - 1);
            SetViewMode(m_nPageMode, m_nViewMode, nZoom);
            return 0;
        }
        break;
    case WM_SETCURSOR:
        if (m_nViewMode == ExtPPVW::VM_MAGNIFY && LOWORD(lParam) == HTCLIENT)
        {
            CPoint pt;
            ::GetCursorPos(&pt);
            ScreenToClient(&pt);
            // At step 14 a left click wraps to 0, hence the other cursor. A cursor that failed to
            // load falls back to the arrow.
            HCURSOR hCursor = m_nZoom >= 14 ? m_hWrapCursor : HitTestPage(pt) >= 0 ? m_hZoomCursor : NULL;
            ::SetCursor(hCursor != NULL ? hCursor : ::LoadCursor(NULL, IDC_ARROW));
            return TRUE;
        }
        break;
    case WM_DESTROY:
        if (m_pToolBar != NULL)
        {
            // The member is cleared first so that nothing called while the bar is being destroyed
            // uses it.
            CWnd* pBar = (CWnd*)m_pToolBar;
            m_pToolBar = NULL;
            if (pBar->GetSafeHwnd() != NULL)
                pBar->DestroyWindow();
        }
        break;
    case CExtPPVW_Printable::WM_IDLEUPDATECMDUI_PPV:
        return 0;
    }
    return CScrollView::WindowProc(message, wParam, lParam);
}

// Answers for the preview's own commands; false means the command is not one of them. Without a
// record the range is 1 to 0, which disables both page steps.
bool CExtPPVW_HostWnd::QueryCommandState(UINT nID, bool& bEnabled, bool& bChecked) const
{
    bEnabled = true;
    bChecked = false;
    int nMin = m_pPreviewInfo != NULL ? (int)m_pPreviewInfo->GetMinPage() : 1;
    int nMax = m_pPreviewInfo != NULL ? (int)m_pPreviewInfo->GetMaxPage() : 0;
    if (nID >= (UINT)ID_PAGE_MODE_FIRST && nID < (UINT)ID_PAGE_MODE_FIRST + 7)
    {
        int nMode = (int)(nID - ID_PAGE_MODE_FIRST);
        bEnabled = ExtPPVW::IsPageModeEnabled(nMode, nMin, nMax);
        bChecked = m_nPageMode == nMode;
        return true;
    }
    if (nID >= (UINT)ID_FIT_WIDTH && nID <= (UINT)ID_MAGNIFY)
    {
        // Relies on the ids from ID_FIT_WIDTH to ID_MAGNIFY running in the order of the view mode
        // values, as ExecuteCommand does.
        bChecked = m_nViewMode == (int)(nID - ID_FIT_WIDTH);
        return true;
    }
    switch (nID)
    {
    case ID_PREV_PAGE:
    case ID_PREVIEW_PREV:
        bEnabled = nMin < m_nCurrentPage;
        return true;
    case ID_NEXT_PAGE:
    case ID_PREVIEW_NEXT:
        // The last sheet on screen decides: page 3 of 5 with three sheets already shows page 5, so
        // there is no next.
        bEnabled = m_nCurrentPage + m_nPages - 1 < nMax;
        return true;
    case ID_ZOOM_IN:
    case ID_PREVIEW_ZOOMIN:
        bEnabled = m_nViewMode == ExtPPVW::VM_MAGNIFY && m_nZoom < 14;
        return true;
    case ID_ZOOM_OUT:
    case ID_PREVIEW_ZOOMOUT:
        bEnabled = m_nViewMode == ExtPPVW::VM_MAGNIFY && m_nZoom > 0;
        return true;
    case ID_ZOOM_SLIDER:
        bEnabled = m_nViewMode == ExtPPVW::VM_MAGNIFY;
        return true;
    case ID_PAGE_MARGINS:
        bEnabled = m_pPrintable != NULL;
        bChecked = m_pPrintable != NULL && m_pPrintable->GetPrintableFlag(CExtPPVW_Printable::PF_PAGE_MARGINS);
        return true;
    case ID_PRINT:
    case ID_PREVIEW_PRINT:
    case ID_OPTIONS:
    case CExtPPVW_Printable::ID_PRINT_SETUP:
    case ID_CLOSE:
    case ID_PREVIEW_CLOSE:
        return true;
    }
    return false;
}

void CExtPPVW_HostWnd::ExecuteCommand(UINT nID)
{
    if (nID >= (UINT)ID_PAGE_MODE_FIRST && nID < (UINT)ID_PAGE_MODE_FIRST + 7)
    {
        SetViewMode((int)(nID - ID_PAGE_MODE_FIRST), m_nViewMode, m_nZoom);
        return;
    }
    if (nID >= (UINT)ID_FIT_WIDTH && nID <= (UINT)ID_MAGNIFY)
    {
        int nZoom = m_nZoom;
        if (nID == ID_MAGNIFY && m_pToolBar != NULL && m_pToolBar->m_wndZoomSlider.GetSafeHwnd() != NULL)
            nZoom = m_pToolBar->GetSliderPos(false);
        SetViewMode(m_nPageMode, (int)(nID - ID_FIT_WIDTH), nZoom);
        return;
    }
    switch (nID)
    {
    case ID_PREV_PAGE:
    case ID_PREVIEW_PREV:
        SetCurrentPage(m_nCurrentPage - 1, true);
        break;
    case ID_NEXT_PAGE:
    case ID_PREVIEW_NEXT:
        SetCurrentPage(m_nCurrentPage + 1, true);
        break;
    case ID_ZOOM_IN:
    case ID_PREVIEW_ZOOMIN:
        SetViewMode(m_nPageMode, m_nViewMode, m_nZoom + 1);
        break;
    case ID_ZOOM_OUT:
    case ID_PREVIEW_ZOOMOUT:
        SetViewMode(m_nPageMode, m_nViewMode, m_nZoom - 1);
        break;
    case ID_ZOOM_SLIDER:
        PostMessage(CExtPPVW_Printable::WM_IDLEUPDATECMDUI_PPV, TRUE, 0);
        break;
    case ID_PAGE_MARGINS:
        m_pPrintable->ModifyPrintableFlags(
            m_pPrintable->GetPrintableFlag(CExtPPVW_Printable::PF_PAGE_MARGINS) ? 0
                                                                                : CExtPPVW_Printable::PF_PAGE_MARGINS,
            m_pPrintable->GetPrintableFlag(CExtPPVW_Printable::PF_PAGE_MARGINS) ? CExtPPVW_Printable::PF_PAGE_MARGINS
                                                                                : 0);
        Invalidate(FALSE);
        break;
    case ID_PRINT:
    case ID_PREVIEW_PRINT:
    {
        // The pointer and the window handle are copied because the view may be gone after DoPrint.
        // IsWindow is asked before the comparison, and only a view that is still the printable's
        // host closes itself.
        CExtPPVW_Printable* pPrintable = m_pPrintable;
        HWND hWndSelf = m_hWnd;
        if (CWnd* pParent = GetParent())
            pParent->ShowWindow(SW_HIDE);
        pPrintable->DoPrint(pPrintable->GetPrintableFlag(CExtPPVW_Printable::PF_DIALOG_FROM_PREVIEW));
        if (::IsWindow(hWndSelf) && pPrintable->GetPreviewHost() == this)
            ClosePreview();
        break;
    }
    case ID_OPTIONS:
    case CExtPPVW_Printable::ID_PRINT_SETUP:
    {
        CPrintDialog& dlg = *m_pPreviewInfo->m_pPD;
        DWORD dwFlags = dlg.m_pd.Flags;
        // Shows the setup form of the dialog and asks it for no DC. The old flags return on
        // cancel.
        dlg.m_pd.Flags = (dwFlags | PD_PRINTSETUP) & ~(DWORD)PD_RETURNDC;
        dlg.m_pd.hwndOwner = m_hWnd;
        if (dlg.DoModal() == IDOK)
        {
            // The choice becomes the program's printer, which the rebuild reads.
            if (CWinApp* pApp = AfxGetApp())
            {
                pApp->m_hDevMode = dlg.m_pd.hDevMode;
                pApp->m_hDevNames = dlg.m_pd.hDevNames;
            }
            // The application now holds the handles, so the record gives them up before the
            // rebuild deletes it.
            dlg.m_pd.hDevMode = dlg.m_pd.hDevNames = NULL;
            CExtPaintManager::PumpPaintMessagesAll();
            // Deletes the record that dlg belongs to, so dlg must not be used from here on.
            ReinitializePreview();
        }
        else
            dlg.m_pd.Flags = dwFlags;
        break;
    }
    case ID_CLOSE:
    case ID_PREVIEW_CLOSE:
        ClosePreview();
        break;
    }
}

BOOL CExtPPVW_HostWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    bool bEnabled = false, bChecked = false;
    if (QueryCommandState(nID, bEnabled, bChecked))
    {
        if (nCode == (int)CN_UPDATE_COMMAND_UI && pExtra != NULL)
        {
            CCmdUI* pCmdUI = static_cast<CCmdUI*>(pExtra);
            pCmdUI->Enable(bEnabled ? TRUE : FALSE);
            pCmdUI->SetCheck(bChecked ? 1 : 0);
            return TRUE;
        }
        if (nCode == (int)CN_COMMAND)
        {
            // With pHandlerInfo the caller only asks whether a handler exists, so nothing runs. A
            // disabled command is still taken, which keeps it from reaching other handlers.
            if (pHandlerInfo == NULL && bEnabled)
                ExecuteCommand(nID);
            return TRUE;
        }
    }
    return CScrollView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
