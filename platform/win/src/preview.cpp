// The print preview window of a view: the current page on a sheet, drawn by
// the view's own printing code through a preview DC.
#include <afxwin.h>
#include <zvwin_print.h>
#include <zvwin_view.h>

namespace
{
// Sizes in pixels: the room left free around the sheet, then the width and height of a button in
// the bar at the top.
const int kMargin = 16;
const int kButtonWidth = 80;
const int kButtonHeight = 22;

// A missing DC or a useless answer gives 96, so the result is above zero and GetSheetRect can
// divide by it.
int Dpi(HDC hdc, int index)
{
    const int dpi = hdc != NULL ? ::GetDeviceCaps(hdc, index) : 0;
    return dpi > 0 ? dpi : 96;
}
} // namespace

BEGIN_MESSAGE_MAP(CPrintPreviewWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_KEYDOWN()
    ON_WM_DESTROY()
    ON_COMMAND(ID_PREVIEW_PRINT, OnPreviewPrint)
    ON_COMMAND(ID_PREVIEW_NEXT, OnPreviewNext)
    ON_COMMAND(ID_PREVIEW_PREV, OnPreviewPrev)
    ON_COMMAND(ID_PREVIEW_CLOSE, OnPreviewClose)
END_MESSAGE_MAP()

void CView::OnFilePrintPreview()
{
    // The record is freed here only when preparing fails; otherwise Open takes it over, and the
    // caller must not touch it again.
    CPrintInfo* info = new CPrintInfo;
    info->m_bPreview = TRUE;
    if (!OnPreparePrinting(info) || info->m_pPD->m_pd.hDC == NULL)
    {
        delete info;
        return;
    }
    CPrintPreviewWnd::Open(this, info);
}

// Takes over pInfo but only borrows the view. The printer DC is attached to m_dcPrint for use by
// the view, while pInfo keeps the duty to delete it.
CPrintPreviewWnd::CPrintPreviewWnd(CView* pView, CPrintInfo* pInfo)
    : m_pView(pView), m_hView(pView->GetSafeHwnd()), m_pInfo(pInfo), m_nPage(pInfo->GetMinPage()), m_bEnded(false)
{
    m_dcPrint.Attach(pInfo->m_pPD->m_pd.hDC);
    m_dcPrint.m_bPrinting = TRUE;
}

CPrintPreviewWnd::~CPrintPreviewWnd()
{
    // The record deletes the printer DC.
    m_dcPrint.Detach();
    delete m_pInfo;
}

// Owns pInfo from the first line on. On success the window frees itself and the record in
// PostNcDestroy; on failure the job is ended, both are deleted and the result is null.
CPrintPreviewWnd* CPrintPreviewWnd::Open(CView* pView, CPrintInfo* pInfo)
{
    CPrintPreviewWnd* wnd = new CPrintPreviewWnd(pView, pInfo);
    // The view may still change the page range here. The constructor has already read the first
    // page, so the ShowPage call below fits m_nPage to the range as it now stands.
    pView->OnBeginPrinting(&wnd->m_dcPrint, pInfo);
    HWND owner = ::GetAncestor(pView->GetSafeHwnd(), GA_ROOT);
    CRect rc(0, 0, 640, 480);
    if (owner != NULL)
    {
        CRect ownerRect;
        ::GetWindowRect(owner, &ownerRect);
        // The preview covers its owner exactly. An owner smaller than 320 by 240, such as a
        // minimised one, leaves the default of 640 by 480 at the screen's corner.
        if (ownerRect.Width() >= 320 && ownerRect.Height() >= 240)
            rc = ownerRect;
    }
    LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(NULL, IDC_ARROW));
    if (!wnd->CreateEx(0, cls, L"Print Preview", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN,
                       rc.left, rc.top, rc.Width(), rc.Height(), owner, NULL))
    {
        // No window, no PostNcDestroy: the job ends here.
        pView->OnEndPrinting(&wnd->m_dcPrint, pInfo);
        delete wnd;
        return nullptr;
    }
    const struct
    {
        UINT id;
        LPCWSTR text;
    } buttons[] = {{ID_PREVIEW_PRINT, L"&Print..."},
                   {ID_PREVIEW_PREV, L"Pre&v Page"},
                   {ID_PREVIEW_NEXT, L"&Next Page"},
                   {ID_PREVIEW_CLOSE, L"&Close"}};
    // Each step is a button plus a gap of 4, so the buttons start at 4, 88, 172 and 256.
    int x = 4;
    for (const auto& b : buttons)
    {
        ::CreateWindowExW(0, L"BUTTON", b.text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x,
                          (kBarHeight - kButtonHeight) / 2, kButtonWidth, kButtonHeight, wnd->m_hWnd,
                          (HMENU)(UINT_PTR)b.id, AfxGetInstanceHandle(), NULL);
        x += kButtonWidth + 4;
    }
    // The buttons must exist by now, because ShowPage looks them up to enable or disable them.
    wnd->ShowPage(wnd->m_nPage);
    wnd->ShowWindow(SW_SHOW);
    wnd->SetFocus();
    return wnd;
}

// A range of 2 to 5 gives 5, while 2 to 0xFFFF gives 2. The result is not below the first page,
// which the clamping in ShowPage relies on.
UINT CPrintPreviewWnd::GetLastPage() const
{
    // A job whose length is not known shows its first page, as it prints.
    const UINT first = m_pInfo->GetMinPage(), last = m_pInfo->GetMaxPage();
    return last == 0xFFFF || last < first ? first : last;
}

// A window handle can be reused after the view is gone, so a live handle is not enough: it must
// still map to the same view object. m_pView may be used only after this returns true.
bool CPrintPreviewWnd::ViewAlive() const
{
    return m_hView != NULL && ::IsWindow(m_hView) && CWnd::FromHandlePermanent(m_hView) == m_pView;
}

void CPrintPreviewWnd::ShowPage(UINT page)
{
    const UINT first = m_pInfo->GetMinPage(), last = GetLastPage();
    // With pages 1 to 3, a request for 4 shows 3 and a request for 0 shows 1, so callers need not
    // check the upper end.
    m_nPage = page < first ? first : (page > last ? last : page);
    if (m_hWnd == NULL)
        return;
    if (HWND prev = ::GetDlgItem(m_hWnd, ID_PREVIEW_PREV))
        ::EnableWindow(prev, m_nPage > first);
    if (HWND next = ::GetDlgItem(m_hWnd, ID_PREVIEW_NEXT))
        ::EnableWindow(next, m_nPage < last);
    Invalidate(FALSE);
}

// Gives the place of the sheet in client pixels, centred below the button bar with the page's
// proportions kept. The result is empty when the printer reports no page size or the window leaves
// no room.
CRect CPrintPreviewWnd::GetSheetRect(const CRect& client) const
{
    HDC printer = m_dcPrint.m_hDC;
    HDC screen = ::GetDC(NULL);
    // The page in screen pixels at its real size, then fitted into the room.
    const CSize page(::MulDiv(::GetDeviceCaps(printer, HORZRES), Dpi(screen, LOGPIXELSX), Dpi(printer, LOGPIXELSX)),
                     ::MulDiv(::GetDeviceCaps(printer, VERTRES), Dpi(screen, LOGPIXELSY), Dpi(printer, LOGPIXELSY)));
    ::ReleaseDC(NULL, screen);
    const CSize room(client.Width() - 2 * kMargin, client.Height() - kBarHeight - 2 * kMargin);
    if (page.cx <= 0 || page.cy <= 0 || room.cx <= 0 || room.cy <= 0)
        return CRect(0, 0, 0, 0);
    CSize sheet;
    // Compares the two proportions by cross-multiplying, in 64 bits so that the products do not
    // overflow. A page of 816 by 1056 in a room of 600 by 400 gives 633600 against 326400, so the
    // height limits: the sheet is 309 by 400.
    if ((LONGLONG)room.cx * page.cy <= (LONGLONG)room.cy * page.cx)
        sheet = CSize(room.cx, ::MulDiv(page.cy, room.cx, page.cx));
    else
        sheet = CSize(::MulDiv(page.cx, room.cy, page.cy), room.cy);
    const CPoint topLeft(client.left + (client.Width() - sheet.cx) / 2,
                         client.top + kBarHeight + kMargin + (room.cy - sheet.cy) / 2);
    return CRect(topLeft, sheet);
}

// Paints from back to front: backdrop, bar, sheet, then the view's page. The DC state is saved
// around the view's drawing, so the mapping and clipping set for it are gone when OnPaint copies
// the bitmap in plain pixels.
void CPrintPreviewWnd::Draw(CDC& dc, const CRect& client)
{
    dc.FillSolidRect(client, ::GetSysColor(COLOR_APPWORKSPACE));
    dc.FillSolidRect(client.left, client.top, client.Width(), kBarHeight, ::GetSysColor(COLOR_BTNFACE));
    const CRect sheet = GetSheetRect(client);
    if (sheet.IsRectEmpty())
        return;
    // The border is one pixel of the black rectangle left showing around the white one.
    CRect frame = sheet;
    frame.InflateRect(1, 1);
    dc.FillSolidRect(frame, RGB(0, 0, 0));
    dc.FillSolidRect(sheet, RGB(255, 255, 255));
    // Without its view the window still paints, with a blank sheet.
    if (!ViewAlive())
        return;

    const CSize page(m_dcPrint.GetDeviceCaps(HORZRES), m_dcPrint.GetDeviceCaps(VERTRES));
    CPreviewDC preview;
    preview.SetAttribDC(m_dcPrint.m_hDC);
    preview.SetOutputDC(dc.m_hDC);
    // Printer units to screen pixels: the sheet's width over the page's
    // width at its real size.
    const int saved = ::SaveDC(dc.m_hDC);
    // At a ratio of 1 to 1 PrinterToScreen gives the page's real size on screen, which then serves
    // as the denominator. A page 4800 dots wide at 600 dpi is 768 pixels at 96 dpi; a sheet of 384
    // gives the ratio 384 to 768, half size. Ratio and offset must both be set before
    // PrepareMapping and ClipToPage read them.
    preview.SetScaleRatio(1, 1);
    const CSize real = preview.PrinterToScreen(page);
    preview.SetScaleRatio(sheet.Width(), real.cx > 0 ? real.cx : 1);
    preview.SetTopLeftOffset(CSize(sheet.left, sheet.top));
    preview.PrepareMapping();
    preview.ClipToPage();
    // The page number and drawing area must be in the record before the view's two calls, which
    // receive it.
    m_pInfo->m_nCurPage = m_nPage;
    m_pInfo->m_rectDraw.SetRect(0, 0, page.cx, page.cy);
    m_pView->OnPrepareDC(&preview, m_pInfo);
    m_pView->OnPrint(&preview, m_pInfo);
    ::RestoreDC(dc.m_hDC, saved);
    // The DCs belong to their owners.
    preview.ReleaseOutputDC();
    preview.ReleaseAttribDC();
}

void CPrintPreviewWnd::OnPaint()
{
    // Draws into a memory bitmap and copies it over in one step, so the half-drawn page does not
    // flicker on screen.
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CDC mem;
    mem.CreateCompatibleDC(&paint);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&paint, client.Width(), client.Height());
    CBitmap* old = mem.SelectObject(&bmp);
    Draw(mem, client);
    paint.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    // The bitmap must leave the DC before the two are destroyed, since GDI does not delete a
    // selected bitmap.
    mem.SelectObject(old);
}

// Claims the background as erased, because Draw fills the whole client area itself.
BOOL CPrintPreviewWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CPrintPreviewWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    switch (nChar)
    {
    // Closing deletes this object, so nothing may follow the call but the return.
    case VK_ESCAPE:
        OnPreviewClose();
        return;
    case VK_NEXT:
        OnPreviewNext();
        return;
    case VK_PRIOR:
        OnPreviewPrev();
        return;
    default:
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
    }
}

// Runs while m_dcPrint and the record still exist; PostNcDestroy deletes them later.
void CPrintPreviewWnd::OnDestroy()
{
    // Once, and only while the view is there to be told.
    if (!m_bEnded && ViewAlive())
        m_pView->OnEndPrinting(&m_dcPrint, m_pInfo);
    m_bEnded = true;
    CWnd::OnDestroy();
}

void CPrintPreviewWnd::OnPreviewPrint()
{
    // The handle is copied to a local because DestroyWindow deletes this object, members included.
    const HWND view = ViewAlive() ? m_hView : NULL;
    DestroyWindow();
    // This object is gone: the view prints once the message comes round.
    if (view != NULL)
        ::PostMessageW(view, WM_COMMAND, ID_FILE_PRINT, 0);
}

void CPrintPreviewWnd::OnPreviewNext()
{
    ShowPage(m_nPage + 1);
}

// Page numbers are unsigned: with a first page of 0, going back from it would wrap round and
// ShowPage would clamp to the last page.
void CPrintPreviewWnd::OnPreviewPrev()
{
    if (m_nPage > m_pInfo->GetMinPage())
        ShowPage(m_nPage - 1);
}

void CPrintPreviewWnd::OnPreviewClose()
{
    DestroyWindow();
}

// The last call the window gets, so the object must have been made with new, as Open does.
void CPrintPreviewWnd::PostNcDestroy()
{
    delete this;
}
