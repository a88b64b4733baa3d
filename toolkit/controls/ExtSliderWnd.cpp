/*
 * Restyles the system trackbar at two points where it asks its parent: the reflected colour
 * message, which gets a background brush, and the reflected custom draw notification, which lets
 * the paint manager draw tics, thumb and channel. The trackbar holds on to the brush it was given,
 * so SetBkColor, SetStyle and a paint manager change go through UpdateSliderWnd to make it ask
 * again. The object owns that brush in m_brush, and m_clrBrush records the solid colour it was
 * built for.
 */
#include "ExtSliderWnd.h"

#include "ExtControlHelpers.h"
#include "PaintManager.h"

IMPLEMENT_DYNCREATE(CExtSliderWnd, CSliderCtrl)

BEGIN_MESSAGE_MAP(CExtSliderWnd, CSliderCtrl)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CExtSliderWnd::CExtSliderWnd()
    : CExtWndPmBridge(this), m_clrBack(COLORREF(-1)), m_clrBrush(COLORREF(-1)), m_nSliderStyle(STYLE_SYSTEM)
{
}

// COLORREF(-1) hands the background back to the paint manager. The previous colour is returned so
// that a caller can restore it; without a window the colour is just stored for the first brush
// request.
COLORREF CExtSliderWnd::SetBkColor(COLORREF color)
{
    COLORREF old = m_clrBack;
    m_clrBack = color;
    if (GetSafeHwnd() != NULL)
        UpdateSliderWnd();
    return old;
}

void CExtSliderWnd::SetStyle(int style)
{
    m_nSliderStyle = style;
    if (GetSafeHwnd() != NULL)
        UpdateSliderWnd();
}

void CExtSliderWnd::UpdateSliderWnd()
{
    if (GetSafeHwnd() == NULL)
        return;
    if (GetParent() != NULL)
    {
        // Focus there and back makes the trackbar ask for its brush again,
        // which it does only while enabled.
        bool disabled = !IsWindowEnabled();
        if (disabled)
            EnableWindow(TRUE);
        HWND focus = ::GetFocus();
        // A focus change is needed in either case: if the slider has the focus it goes to the
        // parent and back, otherwise the slider takes it for a moment.
        if (focus == m_hWnd)
            GetParent()->SetFocus();
        else
            SetFocus();
        // Focus changes run handlers of other windows, so the old focus window is checked again
        // before it gets the focus back.
        if (focus != NULL && ::IsWindow(focus))
            ::SetFocus(focus);
        if (disabled)
            EnableWindow(FALSE);
    }
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ERASENOW);
}

void CExtSliderWnd::OnPaintManagerChanged(CExtPaintManager* pm)
{
    // A notification for a manager other than the installed one is ignored, since painting asks
    // the holder for the installed one.
    if (pm != g_PaintManagerHolder.GetPaintManager() || GetSafeHwnd() == NULL)
        return;
    SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // Unlike the redraw in UpdateSliderWnd, this one includes the frame and the child windows.
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    UpdateSliderWnd();
}

// ---------------------------------------------------------------------------
// Background

HBRUSH CExtSliderWnd::InheritedBackgroundBrush(CDC* pDC)
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    // An explicit colour wins over the inherited background. NULL makes CtlColor fall back to a
    // solid brush.
    if (m_clrBack != COLORREF(-1) || !pm->IsInheritedBackgroundEnabled(this))
        return NULL;
    CRect client;
    GetClientRect(&client);
    CDC mem;
    CBitmap bitmap;
    // An empty client area ends here, before a bitmap of no size is asked for.
    if (client.IsRectEmpty() || !mem.CreateCompatibleDC(pDC) ||
        !bitmap.CreateCompatibleBitmap(pDC, client.Width(), client.Height()))
        return NULL;
    CBitmap* old = mem.SelectObject(&bitmap);
    CExtPaintManager::ExcludeChildAreas(mem.GetSafeHdc(), m_hWnd);
    bool painted = pm->PaintBarAreaBackground(true, mem, this);
    // The bitmap has to leave the memory DC before a brush is made from it, and before the local
    // objects are destroyed.
    mem.SelectObject(old);
    if (!painted)
        return NULL;
    m_brush.DeleteObject();
    m_brush.CreatePatternBrush(&bitmap);
    // Marks the brush as a pattern, so that a later solid colour does not match the cached one and
    // builds a new brush.
    m_clrBrush = COLORREF(-1);
    return (HBRUSH)m_brush.GetSafeHandle();
}

HBRUSH CExtSliderWnd::CtlColor(CDC* pDC, UINT nCtlColor)
{
    // NULL from a reflected colour message leaves the answer to the parent.
    if (nCtlColor != CTLCOLOR_STATIC)
        return NULL;
    HBRUSH inherited = InheritedBackgroundBrush(pDC);
    if (inherited != NULL)
        return inherited;
    COLORREF back = m_clrBack != COLORREF(-1) ? m_clrBack : g_PaintManagerHolder->GetColor(1000, this);
    // The solid brush is reused while the colour stays the same; the inherited one above is
    // rebuilt on each request, as its picture may have changed.
    if (back != m_clrBrush || m_brush.GetSafeHandle() == NULL)
    {
        m_brush.DeleteObject();
        m_brush.CreateSolidBrush(back);
        m_clrBrush = back;
    }
    pDC->SetBkColor(back);
    return (HBRUSH)m_brush.GetSafeHandle();
}

// ---------------------------------------------------------------------------
// Custom draw

void CExtSliderWnd::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMCUSTOMDRAW* cd = (NMCUSTOMDRAW*)pNMHDR;
    *pResult = CDRF_DODEFAULT;
    // The item stages arrive only if this first stage asks for them; without this answer the
    // switch below would not be reached.
    if (cd->dwDrawStage == CDDS_PREPAINT)
    {
        *pResult = CDRF_NOTIFYITEMDRAW;
        return;
    }
    if (cd->dwDrawStage != CDDS_ITEMPREPAINT)
        return;
    CDC* dc = CDC::FromHandle(cd->hdc);
    bool painted = false;
    switch (cd->dwItemSpec)
    {
    case TBCD_TICS:
    {
        // The tics are given the whole client area, while thumb and channel get the rectangle from
        // the notification.
        CRect client;
        GetClientRect(&client);
        painted = PaintTics(*dc, client, cd->uItemState);
        break;
    }
    case TBCD_THUMB:
        painted = PaintThumb(*dc, CRect(cd->rc), cd->uItemState);
        break;
    case TBCD_CHANNEL:
        painted = PaintChannel(*dc, CRect(cd->rc), cd->uItemState);
        break;
    default:
        break;
    }
    // If nothing was painted, CDRF_DODEFAULT stands and the system draws the part itself.
    if (painted)
        *pResult = CDRF_SKIPDEFAULT;
}

bool CExtSliderWnd::PaintChannel(CDC& dc, const CRect& rect, UINT)
{
    if (!dc.RectVisible(&rect) || m_nSliderStyle != STYLE_THEMED)
        return false;
    return g_PaintManagerHolder->PaintSliderChannel(dc, rect, IsHorizontal(), IsWindowEnabled() != FALSE, this);
}

bool CExtSliderWnd::PaintThumb(CDC& dc, const CRect& rect, UINT itemState)
{
    DWORD style = GetStyle();
    if (!dc.RectVisible(&rect) || m_nSliderStyle != STYLE_THEMED || (style & TBS_NOTHUMB) != 0)
        return false;
    // Gives the sides the thumb points to. With neither flag the pair passed on is false, true;
    // with TBS_TOP it is true, false; with TBS_BOTH both are true.
    bool both = (style & TBS_BOTH) != 0, top = (style & TBS_TOP) != 0;
    // Hover is worked out from the live cursor position at paint time, whereas the pressed look
    // comes from the item state.
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    return g_PaintManagerHolder->PaintSliderThumb(dc, rect, IsHorizontal(), both || top, both || !top,
                                                  IsWindowEnabled() != FALSE, (itemState & CDIS_SELECTED) != 0,
                                                  ::GetFocus() == m_hWnd, rect.PtInRect(cursor) != FALSE, this);
}

bool CExtSliderWnd::PaintTics(CDC& dc, const CRect& rect, UINT)
{
    DWORD style = GetStyle();
    if (!dc.RectVisible(&rect) || (style & TBS_NOTICKS) != 0)
        return false;
    bool both = (style & TBS_BOTH) != 0, top = (style & TBS_TOP) != 0;
    return g_PaintManagerHolder->PaintSliderTics(dc, rect, IsHorizontal(), both || top, both || !top, this);
}

LRESULT CExtSliderWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_ENABLE:
    case WM_SETTEXT:
        return ExtRedrawAfter(this, CSliderCtrl::WindowProc(message, wParam, lParam));
    // Answered here, so the base class does not see changes to the focus and accelerator cues.
    case WM_UPDATEUISTATE:
        return 0;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_DISPLAYCHANGE:
    case WM_THEMECHANGED:
    {
        LRESULT result = CSliderCtrl::WindowProc(message, wParam, lParam);
        ExtRelaySystemChange(this, message, wParam, lParam);
        if (message != WM_THEMECHANGED)
            UpdateSliderWnd();
        return result;
    }
    default:
        return CSliderCtrl::WindowProc(message, wParam, lParam);
    }
}
