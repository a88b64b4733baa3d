/*
 * Paints the frame's work area in one buffered pass: OnPaint hands Draw a memory DC, the client
 * rectangle and the look that CurrentLook reads from the paint manager, and OnEraseBkgnd leaves
 * the background to that same pass.
 */
#include "ChildView.h"

#include "MemoryDC.h"
#include "paint/PaintManager.h"

BEGIN_MESSAGE_MAP(CChildView, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CChildView::CChildView() : m_nUnused(0) {}

BOOL CChildView::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CWnd::PreCreateWindow(cs))
        return FALSE;
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    cs.style &= ~WS_BORDER;
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(NULL, IDC_ARROW),
                                       reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), NULL);
    return TRUE;
}

ChildViewLook_S CChildView::CurrentLook()
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    return {pm->GetColor(COLOR_WINDOW), pm->GetColor(COLOR_3DSHADOW), pm->GetColor(COLOR_3DHIGHLIGHT),
            pm->GetPageNavigatorCaptionHeight()};
}

void CChildView::Draw(CDC& dc, const CRect& client, const ChildViewLook_S& look)
{
    dc.FillSolidRect(&client, look.window);
    dc.Draw3dRect(&client, look.shadow, look.highlight);
    // One pixel in from each edge keeps the 3D frame visible: a client of 200 by 100 with a
    // caption height of 20 gives the strip (1, 1, 199, 21).
    CRect caption(client.left + 1, client.top + 1, client.right - 1, client.top + 1 + look.captionHeight);
    dc.FillSolidRect(&caption, look.shadow);
    const int mode = dc.SetBkMode(TRANSPARENT);
    const COLORREF text = dc.SetTextColor(look.highlight);
    CRect textRect = caption;
    textRect.left += 6;
    dc.DrawText(L"Diagrams", -1, &textRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    // The DC gets back the text colour and background mode it came with.
    dc.SetTextColor(text);
    dc.SetBkMode(mode);
}

void CChildView::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CExtMemoryDC dc(&paint, &client);
    Draw(dc, client, CurrentLook());
}

BOOL CChildView::OnEraseBkgnd(CDC*)
{
    // Nonzero tells Windows the background is done; Draw fills the whole client, so erasing first
    // would only flicker.
    return TRUE;
}
