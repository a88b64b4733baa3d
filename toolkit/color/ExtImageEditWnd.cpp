/*
 * Puts a scrolling, zoomed window around the image model. Mouse messages are turned into image
 * pixels through GetMapping and go to the model as press, drag and release, while the zoom and
 * selection tools also get a tracking band painted over the picture. Zoom, scroll position and
 * EditStyle all feed the mapping, so a change to them needs the scroll bars updated and the window
 * repainted, which RefreshAll does unless m_bHoldRefresh is set. Cancel mode, lost capture or
 * focus, a context menu, resizing and moving end a running drag.
 */
#include "ExtImageEditWnd.h"
#include "ColorWndClass.h"

#include <algorithm>

#include "paint/PaintManager.h"
#include "ResourceManager.h"
#include "menus/PopupMenuSite.h"
#include "menus/PopupTipWnd.h"

IMPLEMENT_DYNCREATE(CExtImageEditWnd, CExtScrollWnd)

BEGIN_MESSAGE_MAP(CExtImageEditWnd, CExtScrollWnd)
    ON_WM_CANCELMODE()
    ON_WM_CAPTURECHANGED()
    ON_WM_LBUTTONDOWN()
    ON_WM_MBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MBUTTONUP()
    ON_WM_RBUTTONUP()
    ON_WM_CONTEXTMENU()
    ON_WM_SIZE()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_KILLFOCUS()
    ON_WM_MOUSEMOVE()
    ON_WM_KEYDOWN()
    ON_WM_SETCURSOR()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CExtImageEditWnd::CExtImageEditWnd() : m_zoom(1), m_styleFromWindow(true)
{
    RegisterWndClass();
    // The off-screen buffer covers the whole client area.
    m_nScrollWndFlagsA |= SCRW_A_PAINT_CLIENT_ONLY;
}

CExtImageEditWnd::~CExtImageEditWnd() {}

bool CExtImageEditWnd::RegisterWndClass()
{
    static bool registered = false;
    if (!registered)
        registered = ColorRegisterWndClass(__EXT_IMAGEEDITWND_CLASS_NAME, CS_GLOBALCLASS | CS_DBLCLKS, IDC_CROSS);
    return registered;
}

BOOL CExtImageEditWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!RegisterWndClass() || !CExtScrollWnd::PreCreateWindow(cs))
        return FALSE;
    // Set after the base class has run, so that its own choice of class cannot replace this one.
    cs.lpszClass = __EXT_IMAGEEDITWND_CLASS_NAME;
    return TRUE;
}

void CExtImageEditWnd::PreSubclassWindow()
{
    CExtScrollWnd::PreSubclassWindow();
    // The low 16 bits of a window style belong to the control. They move into EditStyle once and
    // are cleared from the window: 0x50010003 gives an EditStyle of 0x0003 and leaves 0x50010000.
    // The flag keeps a second pass from reading the cleared bits back as zero.
    if (m_styleFromWindow)
    {
        DWORD style = GetStyle();
        EditStyle = style & 0xFFFF;
        ModifyStyle(0xFFFF, 0);
        m_styleFromWindow = false;
    }
    // A control that can be reached by Tab also takes the focus on a click.
    if ((EditStyle & IEWS_FOCUS_ON_CLICK) == 0 && (GetStyle() & WS_TABSTOP) != 0)
        EditStyle |= IEWS_FOCUS_ON_CLICK;
    // With WS_EX_LAYOUTRTL client x would count from the right edge, so mirroring is switched off.
    ModifyStyleEx(WS_EX_LAYOUTRTL | WS_EX_RTLREADING, 0, SWP_FRAMECHANGED);
    if (!CreateScrollBarControls())
        AfxThrowMemoryException();
}

void CExtImageEditWnd::PostNcDestroy()
{
    // The object outlives its window and returns to the empty state for reuse.
    ClearImage();
    PreviousTool = 0;
    // Calls the model directly, because the override's cancel message needs a window.
    CImageEditModel::SetTool(IET_SELECT);
    m_zoom = 1;
    // The next window supplies EditStyle afresh; PreSubclassWindow overwrites the old value as a
    // whole.
    m_styleFromWindow = true;
}

bool CExtImageEditWnd::CreateScrollBarControls()
{
    // The bars start with empty rectangles and get their places from RecalcBarsLayout, once they
    // are linked to each other.
    CRect none(0, 0, 0, 0);
    if (!m_wndScrollBarV.Create(WS_CHILD | WS_VISIBLE | SBS_VERT | SBS_RIGHTALIGN, none, this, 1) ||
        !m_wndScrollBarH.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ | SBS_BOTTOMALIGN, none, this, 2))
        return false;
    m_wndScrollBarV.m_nAlignment = 3;
    m_wndScrollBarH.m_nAlignment = 1;
    m_wndScrollBarV.LinkSiblingBar(&m_wndScrollBarH);
    m_wndScrollBarH.LinkSiblingBar(&m_wndScrollBarV);
    RecalcBarsLayout(NULL, true, NULL);
    return true;
}

CScrollBar* CExtImageEditWnd::GetScrollBarCtrl(int nBar) const
{
    const CExtScrollBar& bar = nBar == SB_HORZ ? m_wndScrollBarH : m_wndScrollBarV;
    return bar.GetSafeHwnd() != NULL ? const_cast<CExtScrollBar*>(&bar) : NULL;
}

// Bits are removed before others are added, so a bit named in both ends up set: 0x05 with 0x04
// removed and 0x02 added gives 0x03. Returns the style before the change.
DWORD CExtImageEditWnd::ModifyEditStyle(DWORD remove, DWORD add, bool redraw)
{
    DWORD old = EditStyle;
    EditStyle = (old & ~remove) | add;
    if (redraw)
        RefreshAll();
    return old;
}

// Limits the zoom to 1 to 16, so 0 becomes 1 and 40 becomes 16. Without redraw the scroll bars
// still belong to the old zoom, and the caller has to update them.
void CExtImageEditWnd::SetZoom(UINT zoom, bool redraw)
{
    zoom = std::max(1u, std::min(zoom, 16u));
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    if (redraw)
        RefreshAll();
}

CSize CExtImageEditWnd::VisibleSize() const
{
    return const_cast<CExtImageEditWnd*>(this)->GetContentRect().Size();
}

// Built anew on every call, so it cannot go stale after a zoom, scroll or resize. Before the
// window exists it is laid out for a visible size of 0 by 0.
CImageEditMapping CExtImageEditWnd::GetMapping() const
{
    CImageEditMapping map;
    map.zoom = m_zoom;
    map.image = GetImageSize();
    if (GetSafeHwnd() != NULL)
        map.scroll = const_cast<CExtImageEditWnd*>(this)->GetScrollPosPoint();
    map.Layout(EditStyle, GetSafeHwnd() != NULL ? VisibleSize() : CSize(0, 0));
    return map;
}

CSize CExtImageEditWnd::GetTotalSize() const
{
    return GetMapping().TotalSize();
}

CSize CExtImageEditWnd::GetPageSize(int) const
{
    return GetMapping().PageSize(VisibleSize());
}

CSize CExtImageEditWnd::GetLineSize(int) const
{
    // One line step scrolls by exactly one image pixel, 8 client pixels at zoom 8.
    return CSize(m_zoom, m_zoom);
}

int CExtImageEditWnd::HitTestHandles(CPoint client, const RECT& pixelRect, LPCTSTR* cursorOut) const
{
    return ImageEditHitTestHandles(GetMapping(), EditStyle, client, pixelRect, cursorOut);
}

void CExtImageEditWnd::CalcHandleRects(const RECT& rect, CRect handles[8]) const
{
    ImageEditCalcHandleRects(rect, handles);
}

void CExtImageEditWnd::ClientSizeToPixels(LONG& cx, LONG& cy) const
{
    // Parts of a pixel are dropped: at zoom 4 a width of 11 becomes 2. The cast keeps the division
    // signed, so -8 gives -2; with an unsigned zoom it would turn into a huge positive number.
    cx /= (LONG)m_zoom;
    cy /= (LONG)m_zoom;
}

void CExtImageEditWnd::PixelSizeToClient(LONG& cx, LONG& cy) const
{
    cx *= (LONG)m_zoom;
    cy *= (LONG)m_zoom;
}

void CExtImageEditWnd::ClientRectToPixels(RECT& rect, bool clamp) const
{
    const CPoint a = ClientToPixel(CPoint(rect.left, rect.top), clamp);
    const CPoint b = ClientToPixel(CPoint(rect.right, rect.bottom), clamp);
    ::SetRect(&rect, a.x, a.y, b.x, b.y);
}

void CExtImageEditWnd::PixelRectToClient(RECT& rect, bool clamp) const
{
    const CPoint a = PixelToClient(CPoint(rect.left, rect.top), clamp);
    const CPoint b = PixelToClient(CPoint(rect.right, rect.bottom), clamp);
    ::SetRect(&rect, a.x, a.y, b.x, b.y);
}

// Paints at once through UpdateWindow, so callers can draw a tracking band over the finished
// picture right after it. While refresh is held the request is dropped, not kept for later.
void CExtImageEditWnd::RefreshAll()
{
    if (GetSafeHwnd() == NULL || m_bHoldRefresh)
        return;
    Invalidate();
    UpdateScrollBars();
    UpdateWindow();
}

int CExtImageEditWnd::SetTool(int tool)
{
    // Sent, not posted, so OnCancelMode has ended a running drag before the tool changes.
    if (GetSafeHwnd() != NULL)
        SendMessage(WM_CANCELMODE);
    return CImageEditModel::SetTool(tool);
}

int CExtImageEditWnd::StepHistory(int steps)
{
    if (steps != 0 && GetSafeHwnd() != NULL)
        SendMessage(WM_CANCELMODE);
    int moved = CImageEditModel::StepHistory(steps);
    if (moved != 0)
    {
        // The record stepped to may have another image size. The bars are updated here as well
        // because RefreshAll does nothing while refresh is held.
        UpdateScrollBars();
        RefreshAll();
    }
    return moved;
}

bool CExtImageEditWnd::PasteFromClipboard()
{
    // The paste goes to the pixel at the top left of the visible part, kept within the image, so
    // it appears in view even when scrolled.
    CPoint at = ClientToPixel(CPoint(0, 0), true);
    return CImageEditModel::PasteFromClipboard(m_hWnd, at);
}

namespace
{
// Holds the window's refresh while an operation runs without redraw.
class CRefreshHold
{
public:
    // Holds nest: if an outer call runs without redraw, an inner one with redraw true stays held
    // as well. The destructor puts back the earlier value and does not repaint.
    CRefreshHold(bool& hold, bool redraw) : m_hold(hold), m_old(hold) { m_hold = m_old || !redraw; }
    ~CRefreshHold() { m_hold = m_old; }

private:
    bool& m_hold;
    const bool m_old;
};
} // namespace

void CExtImageEditWnd::SetImageBitmap(HBITMAP bitmap, bool redraw)
{
    CRefreshHold hold(m_bHoldRefresh, redraw);
    CImageEditModel::SetImageBitmap(bitmap);
}

void CExtImageEditWnd::SetSelection(const RECT* rect, bool redraw)
{
    CRefreshHold hold(m_bHoldRefresh, redraw);
    CImageEditModel::SetSelection(rect);
}

bool CExtImageEditWnd::DeleteSelection(bool selectionOnly, bool redraw, bool* deleted)
{
    CRefreshHold hold(m_bHoldRefresh, redraw);
    return CImageEditModel::DeleteSelection(selectionOnly, deleted);
}

void CExtImageEditWnd::ClearImage(bool redraw)
{
    CRefreshHold hold(m_bHoldRefresh, redraw);
    CImageEditModel::ClearImage();
}

bool CExtImageEditWnd::ResizeImage(int cx, int cy, HBRUSH brush, bool redraw)
{
    CRefreshHold hold(m_bHoldRefresh, redraw);
    return CImageEditModel::ResizeImage(cx, cy, brush);
}

bool CExtImageEditWnd::LoadImageResource(LPCTSTR resource, bool redraw)
{
    CExtBitmap image;
    // Until the bitmap has been made nothing is changed, so on a failure the current image stays.
    if (!g_ResourceManagerHolder->LoadBitmap(image, resource) || image.IsEmpty())
        return false;
    HBITMAP bitmap = image.CreateHBITMAP();
    if (bitmap == NULL)
        return false;
    SetImageBitmap(bitmap, redraw);
    return true;
}

bool CExtImageEditWnd::CutToClipboard(bool selectionOnly, bool redraw)
{
    CRefreshHold hold(m_bHoldRefresh, redraw);
    return CutToClipboard(selectionOnly);
}

bool CExtImageEditWnd::PasteFromClipboard(bool redraw)
{
    CRefreshHold hold(m_bHoldRefresh, redraw);
    return PasteFromClipboard();
}

// ---- input ----

void CExtImageEditWnd::CaptureMouse(bool capture)
{
    if (GetSafeHwnd() == NULL)
        return;
    // The capture is released only when this window has it, so that of another window is left
    // alone. Releasing it leads to OnCaptureChanged, which ends the tracking.
    if (capture)
        CExtMouseCaptureSink::SetCapture(m_hWnd);
    else if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void CExtImageEditWnd::FocusOnClick()
{
    if ((EditStyle & IEWS_FOCUS_ON_CLICK) == 0 || GetSafeHwnd() == NULL)
        return;
    HWND focus = ::GetFocus();
    // The focus stays put when this window or one of its children already has it.
    if (focus != m_hWnd && !::IsChild(m_hWnd, focus))
        SetFocus();
}

void CExtImageEditWnd::StartAirbrushTimer()
{
    UINT id = 0, interval = 0;
    QueryAirbrushParams(&id, &interval, GetTrackingTool(), NULL, NULL);
    if (GetSafeHwnd() != NULL)
        SetTimer(id, interval, NULL);
}

void CExtImageEditWnd::StopAirbrushTimer()
{
    UINT id = 0;
    // Starting, stopping and OnTimer all ask for the id in this way, so QueryAirbrushParams must
    // give the same id each time.
    QueryAirbrushParams(&id, NULL, 0, NULL, NULL);
    if (GetSafeHwnd() != NULL)
        KillTimer(id);
}

bool CExtImageEditWnd::ZoomOutOnPress(CPoint pixel, int handle, UINT keyFlags)
{
    // After the selection move and the handles; outside the picture only while a drag runs.
    if ((EditStyle & IEWS_READ_ONLY) != 0 || GetTool() != IET_ZOOM || (keyFlags & MK_RBUTTON) == 0 ||
        (keyFlags & MK_LBUTTON) != 0 || handle >= 0)
        return false;
    if (Shown().HasSelection() && Shown().SelectionRect.PtInRect(pixel))
        return false;
    if (GetTrackingTool() < 0 && !Shown().ImageRect().PtInRect(pixel))
        return false;
    // At zoom 1 nothing changes, but the press still counts as handled and does not reach
    // PressPixel.
    if (m_zoom > 1)
        SetZoom(m_zoom - 1, true);
    UpdateCursor();
    return true;
}

bool CExtImageEditWnd::OnMouseButton(bool pressed, UINT keyFlags, int x, int y)
{
    CPoint pixel = ClientToPixel(CPoint(x, y), false);
    if (!pressed)
    {
        // The band is dealt with before ReleasePixel, while the tracking state still describes it.
        // Drags of a handle have no band.
        if ((EditStyle & IEWS_READ_ONLY) == 0 && (keyFlags & (MK_LBUTTON | MK_RBUTTON)) != 0 && GetDragHandle() < 0)
        {
            // A middle button alone leaves the band where it is.
            if (GetTrackingTool() == IET_ZOOM)
                EndZoomBand();
            else if (GetTrackingTool() == IET_SELECT)
                PaintTrackingBand();
        }
        return ReleasePixel(keyFlags);
    }
    int handle = HitTestHandles(CPoint(x, y), Shown().SelectionRect, NULL);
    if (ZoomOutOnPress(pixel, handle, keyFlags))
        return true;
    bool acted = PressPixel(pixel, handle, keyFlags);
    if (acted && GetDragHandle() < 0 && (GetTrackingTool() == IET_ZOOM || GetTrackingTool() == IET_SELECT))
    {
        // The band goes on after the refresh, which would otherwise paint over it.
        RefreshAll();
        PaintTrackingBand();
    }
    return acted;
}

bool CExtImageEditWnd::DragBand(CPoint pixel, UINT keyFlags)
{
    const CPoint old = TrackedPoint(1), next = BandPoint(pixel);
    // The mouse moved within the same pixel, so scrolling and repainting are saved.
    if (next == old)
    {
        UpdateCursor();
        return true;
    }
    PaintTrackingBand();
    DragPixel(pixel, keyFlags);
    // One zoomed pixel beyond the new point, the way the drag goes, comes into view.
    const CPoint ahead(next.x + (next.x > old.x ? 1 : -1), next.y + (next.y > old.y ? 1 : -1));
    // For a drag from (5, 5) to (7, 3) this brings pixel (8, 2) into view, so the view scrolls
    // ahead of the mouse.
    ScrollPointIntoView(PixelToClient(ahead, false));
    RefreshAll();
    PaintTrackingBand();
    return true;
}

bool CExtImageEditWnd::OnMouseDrag(UINT keyFlags, int x, int y)
{
    // The tool of the running drag decides here, not the selected one.
    const int tool = GetTrackingTool();
    if ((EditStyle & IEWS_READ_ONLY) == 0 && (keyFlags & (MK_LBUTTON | MK_RBUTTON)) != 0 && GetDragHandle() < 0 &&
        (tool == IET_ZOOM || tool == IET_SELECT))
        return DragBand(ClientToPixel(CPoint(x, y), false), keyFlags);
    return DragPixel(ClientToPixel(CPoint(x, y), false), keyFlags);
}

void CExtImageEditWnd::EndZoomBand()
{
    PaintTrackingBand();
    CRect band = TrackingBand();
    // A band this small is taken as a click and leaves the zoom alone.
    if (band.Width() < 2 || band.Height() < 2)
        return;
    // Right and bottom grow by one, so the pixels at the far corner count too: columns 2 to 9
    // become 8 wide instead of 7.
    band.InflateRect(0, 0, 1, 1);
    // The visible content shrinks as the scroll bars come, so both are read at each step.
    auto fits = [&]()
    {
        const CSize visible = VisibleSize(), margin = GetMapping().margin;
        return band.Width() * (int)m_zoom + 2 * margin.cx < visible.cx &&
               band.Height() * (int)m_zoom + 2 * margin.cy < visible.cy;
    };
    auto zoomTo = [&](UINT zoom)
    {
        // The bars follow at once, because the next call of fits depends on the size they leave
        // visible.
        SetZoom(zoom, false);
        UpdateScrollBars();
    };
    // Keeps the zoom levels tried on the way off the screen.
    SetRedraw(FALSE);
    if (!fits())
    {
        while (m_zoom > 1 && !fits())
            zoomTo(m_zoom - 1);
    }
    else
    {
        // Goes one step too far and then back. With a band 20 wide, no margin and 100 visible,
        // zoom 4 needs 80 and fits, zoom 5 needs 100 and does not, so the result is 4.
        while (m_zoom < 16 && fits())
            zoomTo(m_zoom + 1);
        if (!fits())
            zoomTo(m_zoom - 1);
    }
    // The top left corner comes last, so it wins when the band is too large to show both corners.
    ScrollPointIntoView(PixelToClient(band.BottomRight(), false));
    ScrollPointIntoView(PixelToClient(band.TopLeft(), false));
    SetRedraw(TRUE);
    // Switching redraw back on does not repaint what changed meanwhile, so this has to follow.
    RefreshAll();
}

bool CExtImageEditWnd::HandleMouseWheel(UINT flags, short delta, LONG x, LONG y)
{
    // The wheel is consumed without effect when the style forbids it or a drag is running.
    if ((EditStyle & IEWS_NO_WHEEL) != 0 || GetTrackingTool() >= 0)
        return true;
    CancelToolTips();
    CExtPopupMenuTipWnd* tip = g_PopupMenuSite.PeekTipWnd();
    if (tip != NULL && tip->GetSafeHwnd() != NULL && tip->IsWindowVisible())
        tip->Hide();
    if ((flags & MK_CONTROL) == 0)
        return CExtScrollWnd::HandleMouseWheel(flags, delta, x, y);
    // With Ctrl, turning the wheel down zooms in and turning it up zooms out. The lower limit is
    // applied before the subtraction: zoom 1 becomes 2 - 1 = 1 and never 0.
    UINT zoom = delta < 0 ? std::min(m_zoom + 1, 16u) : std::max(m_zoom, 2u) - 1;
    if (zoom != m_zoom)
        SetZoom(zoom, true);
    return true;
}

BOOL CExtImageEditWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN)
    {
        // GetKeyState sets the sign bit for a key that is down, so the combined value is negative
        // if at least one of the three is.
        bool modifiers = (::GetKeyState(VK_CONTROL) | ::GetKeyState(VK_SHIFT) | ::GetKeyState(VK_MENU)) < 0;
        // Escape is offered to the editor before a parent dialog can translate it into Cancel. If
        // OnEscapeKey has no use for it, it goes on as usual.
        if (pMsg->wParam == VK_ESCAPE && OnEscapeKey())
            return TRUE;
        if (pMsg->wParam == VK_DELETE && !modifiers && OnDeleteKey())
            return TRUE;
    }
    return CExtScrollWnd::PreTranslateMessage(pMsg);
}

bool CExtImageEditWnd::UpdateCursor()
{
    if (GetSafeHwnd() == NULL)
        return false;
    CPoint at;
    ::GetCursorPos(&at);
    // Another window under the cursor, a scroll bar for example, keeps its own cursor.
    if (::WindowFromPoint(at) != m_hWnd)
        return false;
    ScreenToClient(&at);
    LPCTSTR system = NULL;
    if ((EditStyle & IEWS_READ_ONLY) != 0 || IsImageEmpty())
        system = IDC_ARROW;
    else if (GetDragHandle() >= 0)
        system = ImageEditHandleCursor(GetDragHandle());
    else if (GetTrackingTool() < 0)
        HitTestHandles(at, Shown().SelectionRect, &system);
    // No arrow or handle cursor applied, so the tool decides, with that of a running drag before
    // the selected one. If its cursor cannot be loaded, a cross is shown.
    if (system == NULL)
    {
        int tool = GetTrackingTool() >= 0 ? GetTrackingTool() : GetTool();
        UINT id = ImageEditToolCursorId(tool);
        HINSTANCE module = id != 0 ? g_ResourceManagerHolder->FindResource(RT_GROUP_CURSOR, MAKEINTRESOURCE(id)) : NULL;
        HCURSOR cursor = module != NULL ? ::LoadCursor(module, MAKEINTRESOURCE(id)) : NULL;
        ::SetCursor(cursor != NULL ? cursor : ::LoadCursor(NULL, IDC_CROSS));
        return true;
    }
    ::SetCursor(::LoadCursor(NULL, system));
    return true;
}

// ---- messages ----

void CExtImageEditWnd::OnCancelMode()
{
    CExtScrollWnd::OnCancelMode();
    // Of the handlers here only this one passes true. SetTool and StepHistory come through it as
    // well, while lost capture or focus, a context menu, resizing and moving pass false.
    EndTracking(true);
}

void CExtImageEditWnd::OnCaptureChanged(CWnd* pWnd)
{
    // Taking the capture again by this same window is no loss and must not end the drag.
    if (pWnd != this)
        EndTracking(false);
    CExtScrollWnd::OnCaptureChanged(pWnd);
}

void CExtImageEditWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    FocusOnClick();
    OnMouseButton(true, nFlags, point.x, point.y);
}

void CExtImageEditWnd::OnMButtonDown(UINT nFlags, CPoint point)
{
    // All three buttons share one path for a press; nFlags tells which of them are down.
    OnLButtonDown(nFlags, point);
}

void CExtImageEditWnd::OnRButtonDown(UINT nFlags, CPoint point)
{
    OnLButtonDown(nFlags, point);
}

void CExtImageEditWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    // The flags of a button-up message no longer contain the released button. It is added back so
    // that OnMouseButton can tell which one ended the drag.
    OnMouseButton(false, nFlags | MK_LBUTTON, point.x, point.y);
}

void CExtImageEditWnd::OnMButtonUp(UINT nFlags, CPoint point)
{
    OnMouseButton(false, nFlags | MK_MBUTTON, point.x, point.y);
}

void CExtImageEditWnd::OnRButtonUp(UINT nFlags, CPoint point)
{
    OnMouseButton(false, nFlags | MK_RBUTTON, point.x, point.y);
}

void CExtImageEditWnd::OnContextMenu(CWnd* pWnd, CPoint point)
{
    EndTracking(false);
    CExtScrollWnd::OnContextMenu(pWnd, point);
}

void CExtImageEditWnd::OnSize(UINT nType, int cx, int cy)
{
    // A new size changes the mapping, and the points of a running drag would no longer match the
    // picture.
    if (GetTrackingTool() >= 0)
        EndTracking(false);
    CExtScrollWnd::OnSize(nType, cx, cy);
}

void CExtImageEditWnd::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    if (GetTrackingTool() >= 0)
        EndTracking(false);
    CExtScrollWnd::OnWindowPosChanged(lpwndpos);
}

void CExtImageEditWnd::OnKillFocus(CWnd* pNewWnd)
{
    CExtScrollWnd::OnKillFocus(pNewWnd);
    EndTracking(false);
}

void CExtImageEditWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    OnMouseDrag(nFlags, point.x, point.y);
}

void CExtImageEditWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    bool modifiers = (::GetKeyState(VK_CONTROL) | ::GetKeyState(VK_SHIFT) | ::GetKeyState(VK_MENU)) < 0;
    // Catches the keys that did not pass through PreTranslateMessage, such as a message sent
    // directly to the window.
    if (nChar == VK_ESCAPE)
        OnEscapeKey();
    else if (nChar == VK_DELETE && !modifiers)
        OnDeleteKey();
    else
        CExtScrollWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

BOOL CExtImageEditWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // Scroll bars and borders are left to the base class.
    if (nHitTest == HTCLIENT && UpdateCursor())
        return TRUE;
    return CExtScrollWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CExtImageEditWnd::OnTimer(UINT_PTR nIDEvent)
{
    UINT id = 0;
    QueryAirbrushParams(&id, NULL, 0, NULL, NULL);
    if (nIDEvent != id)
    {
        CExtScrollWnd::OnTimer(nIDEvent);
        return;
    }
    // GetAsyncKeyState reports the physical buttons, while mouse messages follow the user's swap
    // setting. With swapped buttons the physical right one is therefore read as left.
    bool left = ::GetAsyncKeyState(::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON) < 0;
    bool right = ::GetAsyncKeyState(::GetSystemMetrics(SM_SWAPBUTTON) ? VK_LBUTTON : VK_RBUTTON) < 0;
    // Repaints only when the tick reports a change.
    if (AirbrushTick(left, right))
        RefreshAll();
}
