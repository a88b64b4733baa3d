/*
 * Connects a view window to its document and draws that document on screen or paper. Painting and
 * printing both end in OnDraw, so an override of that one method serves both. A print job runs
 * inside OnFilePrint, which calls OnPreparePrinting, OnBeginPrinting, then OnPrepareDC and OnPrint
 * for each page, and lastly OnEndPrinting. These calls share one CPrintInfo, and an override can
 * end the job by clearing its m_bContinuePrinting.
 */
#include <afxwin.h>
#include <zvwin_print.h>
#include <zvwin_view.h>

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CView::CView() : m_pDocument(NULL) {}

CView::~CView()
{
    if (m_pDocument != NULL)
        m_pDocument->RemoveView(this);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    // Without an active view, the pane's view, which the framework makes active.
    CWnd* active =
        m_pViewActive != NULL ? m_pViewActive : CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST));
    CView* view = DYNAMIC_DOWNCAST(CView, active);
    return view != NULL ? view->GetDocument() : NULL;
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == NULL)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
    cs.style |= WS_CLIPSIBLINGS;
    return CWnd::PreCreateWindow(cs);
}

// The view must be made with new, as it deletes itself once its window is gone; the destructor
// then takes it out of the document.
void CView::PostNcDestroy()
{
    delete this;
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnDraw(&dc);
}

void CView::OnPrepareDC(CDC*, CPrintInfo*) {}

// Accepts the job without making a printer DC, and OnFilePrint stops when that DC is null, so a
// view that prints overrides this, for example to call DoPreparePrinting.
BOOL CView::OnPreparePrinting(CPrintInfo*)
{
    return TRUE;
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CView::OnPrint(CDC* pDC, CPrintInfo*)
{
    OnDraw(pDC);
}

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    CPrintDialog* pd = pInfo->m_pPD;
    // No default printer: a direct job or a preview asks like any other.
    if ((pInfo->m_bDirect || pInfo->m_bPreview) && AfxGetPrinterDeviceDefaults(&pd->m_pd) &&
        pd->CreatePrinterDC() != NULL)
        return TRUE;
    pd->m_pd.Flags |= PD_RETURNDC;
    if (pd->m_pd.hwndOwner == NULL)
        pd->m_pd.hwndOwner = ::GetAncestor(m_hWnd, GA_ROOT);
    return pd->DoModal() == IDOK && pd->m_pd.hDC != NULL;
}

void CView::OnFilePrint()
{
    CPrintInfo info;
    const MSG* msg = GetCurrentMessage();
    info.m_bDirect = msg != NULL && msg->message == WM_COMMAND && LOWORD(msg->wParam) == ID_FILE_PRINT_DIRECT;
    if (!OnPreparePrinting(&info) || info.m_pPD->m_pd.hDC == NULL)
        return;
    CDC dc;
    dc.Attach(info.m_pPD->m_pd.hDC);
    dc.m_bPrinting = TRUE;
    OnBeginPrinting(&dc, &info);
    const bool spooled = !info.m_bDocObject;
    CString title;
    GetWindowText(title);
    DOCINFOW doc = {sizeof(doc)};
    doc.lpszDocName = title.IsEmpty() ? AfxGetAppName() : (LPCWSTR)title;
    bool ok = !spooled || ::StartDocW(dc.m_hDC, &doc) > 0;
    const PRINTDLGW& pd = info.m_pPD->m_pd;
    // With a known length and a chosen range of 3 to 5, the loop prints pages 3, 4 and 5; without
    // a range it uses the limits in info.
    const UINT first = (pd.Flags & PD_PAGENUMS) != 0 ? pd.nFromPage : info.GetMinPage();
    const UINT last = (pd.Flags & PD_PAGENUMS) != 0 ? pd.nToPage : info.GetMaxPage();
    // An unknown length prints the first page only.
    const UINT end = info.GetMaxPage() == 0xFFFF ? first : last;
    for (UINT page = first; ok && page <= end && info.m_bContinuePrinting; ++page)
    {
        info.m_nCurPage = page;
        OnPrepareDC(&dc, &info);
        // OnPrepareDC can find the end of the document, so the flag is tested again before
        // StartPage would add an empty page.
        if (!info.m_bContinuePrinting)
            break;
        info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        dc.DPtoLP(&info.m_rectDraw);
        ok = !spooled || ::StartPage(dc.m_hDC) > 0;
        if (!ok)
            break;
        OnPrint(&dc, &info);
        ok = !spooled || ::EndPage(dc.m_hDC) > 0;
    }
    if (spooled)
    {
        if (ok)
            ::EndDoc(dc.m_hDC);
        else
            ::AbortDoc(dc.m_hDC);
    }
    OnEndPrinting(&dc, &info);
    dc.Detach();
}
