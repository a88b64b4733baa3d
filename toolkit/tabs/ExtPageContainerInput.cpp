// The page container's painting, the wheel, drag-scrolling, pressing and
// releasing captions, and cancel mode.
#include <algorithm>

#include "ExtPageContainerWnd.h"
#include "navigation/ExtContentExpandWnd.h"

namespace
{
// The paint manager's page slots take the record as an opaque pointer: it is
// not a CObject, so a painter never downcasts it.
CObject* AsPaintSubject(CExtPageContainerWnd::PAGE_ITEM_INFO* item)
{
    return reinterpret_cast<CObject*>(item);
}
} // namespace

// ---------------------------------------------------------------------------
// Painting

void CExtPageContainerWnd::DoPaint(CDC* dc, const RECT& client)
{
    // The layout must be current first, because the painting below reads the item rectangles, the
    // strip and the scroll position.
    RecalcLayout();
    CExtMemoryDC memory(dc, &client);
    CExtPaintManager::ExcludeChildAreas(dc->GetSafeHdc(), m_hWnd);
    OnPaintEntire(memory, client);
}

// Paints from back to front: background, then each page, then the scroll strip, which therefore
// lies over any page it overlaps.
void CExtPageContainerWnd::OnPaintEntire(CDC& dc, const RECT& client)
{
    if (!dc.RectVisible(&client))
        return;
    OnPaintBackground(dc, client);
    for (int i = 0; i < GetPageCount(); ++i)
    {
        PAGE_ITEM_INFO* item = m_arrPages[i];
        // Hidden pages, pages without an area and pages outside the clip region are skipped.
        if (!item->IsVisible() || ::IsRectEmpty(&item->m_rcItem) || !dc.RectVisible(&item->m_rcItem))
            continue;
        OnPaintItemFrame(dc, item, item->m_rcItem, item->m_rcCaption, item->m_rcPage);
        OnPaintItemExtra(dc, item, item->m_rcItem, item->m_rcCaption, item->m_rcPage);
        OnPaintCaptionBackground(dc, item, item->m_rcCaption);
        OnPaintCaptionContent(dc, item, item->m_rcCaption);
    }
    // An empty strip rectangle means there is no scroll strip to draw.
    if (!::IsRectEmpty(&m_rcStrip))
    {
        OnPaintScrollStrip(dc, m_rcStrip, m_nScrollPos, m_nScrollLimit);
        OnPaintScrollThumb(dc, m_rcStrip, m_nScrollPos, m_nScrollLimit);
    }
}

void CExtPageContainerWnd::OnPaintBackground(CDC& dc, const RECT& client)
{
    GetPaintManager()->PaintPageContainerBackground(dc, client, this, 0);
}

void CExtPageContainerWnd::OnPaintItemFrame(CDC& dc, PAGE_ITEM_INFO* item, const RECT& itemRect,
                                            const RECT& captionRect, const RECT& pageRect)
{
    GetPaintManager()->PaintPageContainerPageFrame(dc, AsPaintSubject(item), itemRect, captionRect, pageRect, this, 0);
}

void CExtPageContainerWnd::OnPaintItemExtra(CDC& dc, PAGE_ITEM_INFO* item, const RECT& itemRect,
                                            const RECT& captionRect, const RECT& pageRect)
{
    GetPaintManager()->PaintPageContainerPageExtra(dc, AsPaintSubject(item), itemRect, captionRect, pageRect, this, 0);
}

void CExtPageContainerWnd::OnPaintCaptionBackground(CDC& dc, PAGE_ITEM_INFO* item, const RECT& captionRect)
{
    GetPaintManager()->PaintPageContainerCaptionBackground(dc, AsPaintSubject(item), captionRect, this, 0);
}

void CExtPageContainerWnd::OnPaintCaptionContent(CDC& dc, PAGE_ITEM_INFO* item, const RECT& captionRect)
{
    GetPaintManager()->PaintPageContainerCaptionContent(dc, AsPaintSubject(item), captionRect, this, 0);
}

void CExtPageContainerWnd::OnPaintScrollStrip(CDC& dc, const RECT& strip, int position, int limit)
{
    GetPaintManager()->PaintPageContainerScrollTrack(dc, strip, position, limit, this, 0);
}

void CExtPageContainerWnd::OnPaintScrollThumb(CDC& dc, const RECT& strip, int position, int limit)
{
    GetPaintManager()->PaintPageContainerScrollThumb(dc, strip, position, limit, this, 0);
}

// ---------------------------------------------------------------------------
// Wheel and drag-scrolling

bool CExtPageContainerWnd::HandleMouseWheel(int delta, bool fromPreTranslate)
{
    // A wheel turn is refused while a drag-scroll or a press is under way, and when there is
    // nothing to scroll. Returning false lets PreTranslateMessage pass the message on.
    if (GetSafeHwnd() == NULL || !IsWindowVisible() || !IsWindowEnabled() || (m_nState & kStateDragScroll) != 0 ||
        m_pPressedItem != NULL || m_nScrollLimit <= 0)
        return false;
    if (fromPreTranslate)
    {
        CPoint cursor;
        ::GetCursorPos(&cursor);
        // The wheel message may have been sent to a window other than the one under the cursor, so
        // the position decides. Over a page window the handle differs from m_hWnd, and the wheel
        // is left to that page.
        HWND under = ::WindowFromPoint(cursor);
        if (under != m_hWnd && under != m_pPopup->GetSafeHwnd())
            return false;
    }
    // Turning the wheel away from the user moves towards the first page.
    int step = -delta;
    OnQueryWheelStep(step);
    CancelActions();
    ScrollBy(step, true);
    return true;
}

BOOL CExtPageContainerWnd::PreTranslateMessage(MSG* msg)
{
    // The tooltip control sees the mouse only through relayed messages, so without this line the
    // full-caption tip would not appear.
    if ((m_dwStyle & kFullCaptionTip) != 0 && m_wndToolTip.GetSafeHwnd() != NULL)
        m_wndToolTip.SendMessage(TTM_RELAYEVENT, 0, (LPARAM)msg);
    if (msg->message == WM_MOUSEWHEEL && GetSafeHwnd() != NULL &&
        (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd)) &&
        HandleMouseWheel(GET_WHEEL_DELTA_WPARAM(msg->wParam), true))
        return TRUE;
    return CWnd::PreTranslateMessage(msg);
}

// Tells whether a press at this screen point starts a drag-scroll. The press, the cursor shape and
// the page hook share this test, so they agree on which points scroll.
bool CExtPageContainerWnd::IsDragScrollPoint(const POINT& screen)
{
    const bool fill = (m_dwStyle & (kAccordion | kFill)) == (kAccordion | kFill);
    if (GetSafeHwnd() == NULL || !IsWindowVisible() || !IsWindowEnabled() || m_nScrollLimit <= 0 ||
        GetPageCount() == 0 || fill || (m_dwStyle & kNoDragScroll) != 0)
        return false;
    CPoint client(screen);
    ScreenToClient(&client);
    HIT_TEST_INFO info(client);
    HitTest(info);
    if ((info.m_dwHit & kHitCaptionAny) != 0)
        return false;
    // Gaps and empty background scroll. From here on the hit is exactly a page, so m_pItem can be
    // used.
    if (info.m_dwHit != kHitPage)
        return true;
    HWND page = info.m_pItem->GetSafePageHwnd();
    if (page == NULL)
        return true;
    // A page can claim the point for scrolling by answering this message with a non-zero value;
    // wParam points to the hit test result.
    if (::SendMessage(page, g_nMsgQueryCancelResetDragCursor, (WPARAM)&info, 0) != 0)
        return true;
    // The bare surface of a dialog page scrolls; its controls keep the mouse.
    CWnd* wnd = CWnd::FromHandlePermanent(page);
    // A page without a permanent MFC object gives NULL and does not scroll. Over a control inside
    // the dialog WindowFromPoint returns the control, so the comparison fails.
    return wnd != NULL && wnd->IsKindOf(RUNTIME_CLASS(CDialog)) && ::WindowFromPoint(screen) == page;
}

void CExtPageContainerWnd::StartDragScroll(CPoint screen)
{
    // Must come before the new state is set, because cancelling also ends a drag-scroll.
    CancelActions();
    m_nState |= kStateDragScroll;
    // OnMove measures from this fixed pair of cursor and scroll position rather than adding up
    // single moves, so rounding or skipped moves do not build up.
    m_ptDragStart = screen;
    m_nDragStartScrollPos = m_nScrollPos;
    CExtMouseCaptureSink::SetCapture(m_hWnd);
    OnSetScrollCursor(true);
}

// ---------------------------------------------------------------------------
// Mouse

void CExtPageContainerWnd::OnPressItem(PAGE_ITEM_INFO* item)
{
    CancelActions();
    // With kNoPress nothing is recorded as pressed, so the release takes the branch of OnLeftUp
    // that only handles the focus.
    if ((m_dwStyle & kNoPress) != 0 || item == NULL)
        return;
    m_pPressedItem = item;
    item->m_nFlags |= PAGE_ITEM_INFO::kPressed;
    // With the capture, the release arrives even when the cursor has left the window.
    CExtMouseCaptureSink::SetCapture(m_hWnd);
    UpdatePageContainerWnd(true);
}

void CExtPageContainerWnd::OnLeftDown(CPoint client)
{
    HIT_TEST_INFO info(client);
    HitTest(info);
    CPoint screen(client);
    ClientToScreen(&screen);
    if ((info.m_dwHit & kHitCaptionAny) != 0)
    {
        CancelActions();
        OnPressItem(info.m_pItem);
        // Set after OnPressItem, whose cancelling resets the drag anchor to -1.
        if ((m_dwStyle & kCaptionDrag) != 0)
            m_ptDragStart = screen;
        return;
    }
    if ((m_dwStyle & kNoDragScroll) == 0 && IsDragScrollPoint(screen))
        StartDragScroll(screen);
}

void CExtPageContainerWnd::OnMove(CPoint client, UINT keys)
{
    CPoint screen(client);
    ClientToScreen(&screen);
    if ((m_nState & kStateDragScroll) != 0)
    {
        const bool horizontal = (m_dwStyle & kHorizontal) != 0;
        const int moved = horizontal ? m_ptDragStart.x - screen.x : m_ptDragStart.y - screen.y;
        const int before = m_nScrollPos;
        // ScrollBy takes a distance, so the current position is subtracted from the target. With a
        // start position of 40, a move of 30 and a current position of 60, the target is 70 and
        // the step is 10.
        ScrollBy(m_nDragStartScrollPos + moved - m_nScrollPos, true);
        // At a limit the anchor follows the cursor, so moving back responds at once.
        if (m_nScrollPos == before)
        {
            m_ptDragStart = screen;
            m_nDragStartScrollPos = m_nScrollPos;
        }
        return;
    }
    if (m_pPressedItem == NULL)
    {
        if (!CanHover())
            return;
        HIT_TEST_INFO info(client);
        HitTest(info);
        // Only entering a different caption starts a hover; the end of a hover is noticed by the
        // timer.
        if ((info.m_dwHit & kHitCaptionAny) != 0 && info.m_pItem != m_pHoverItem)
            OnHoverItem(info.m_pItem);
        return;
    }
    {
        // An x of -1 means no anchor is set, so no drag can start.
        if ((m_dwStyle & kCaptionDrag) != 0 && m_ptDragStart.x != -1 &&
            OnQueryStartItemDrag(m_pPressedItem, m_ptDragStart.x, m_ptDragStart.y, screen.x, screen.y, keys))
        {
            // Both values are copied because CancelActions clears the pressed item and the anchor
            // before OnStartItemDrag needs them.
            PAGE_ITEM_INFO* item = m_pPressedItem;
            const POINT start = m_ptDragStart;
            CancelActions();
            OnStartItemDrag(item, start.x, start.y, screen.x, screen.y, keys);
        }
    }
}

void CExtPageContainerWnd::OnLeftUp(CPoint client, UINT keys)
{
    if ((m_nState & kStateDragScroll) != 0)
    {
        CancelActions();
        return;
    }
    if (m_pPressedItem == NULL)
    {
        if ((m_dwStyle & kClickKeepsFocus) == 0)
            SetFocus();
        if ((m_dwStyle & kCaptionDrag) != 0)
            m_ptDragStart = {-1, -1};
        return;
    }
    HIT_TEST_INFO info(client);
    HitTest(info);
    // Counts as a click only when the button goes up over the caption it was pressed on. This has
    // to be worked out before CancelActions forgets the pressed item.
    PAGE_ITEM_INFO* released =
        (info.m_dwHit & kHitCaptionAny) != 0 && info.m_pItem == m_pPressedItem ? info.m_pItem : NULL;
    CancelActions();
    if ((keys & MK_CONTROL) != 0)
    {
        // Ctrl+release edits the caption under the cursor instead of toggling.
        if (info.m_pItem != NULL)
            m_hWndEditor = OnStartItemTextEdit(info.m_pItem);
        return;
    }
    const int index = PageFind(released);
    if (index >= 0)
        PageExpand(index, !released->IsExpanded(), true, true);
    // PageExpand can run page code that destroys the container, so the window is checked before
    // any focus change.
    if ((m_dwStyle & kClickKeepsFocus) != 0 || GetSafeHwnd() == NULL)
        return;
    // A release away from the pressed caption toggles nothing and leaves no page.
    released = PageGetAt(index);
    HWND page = released != NULL ? released->GetSafePageHwnd() : NULL;
    // Focus goes into the page only if it is now open and enabled; after a collapse the container
    // takes it.
    if ((m_dwStyle & kPageTakesFocus) != 0 && page != NULL && released->IsExpanded() && ::IsWindowEnabled(page))
        ::SetFocus(page);
    else
        SetFocus();
}

bool CExtPageContainerWnd::OnSetCursorMessage()
{
    // While a caption is being edited the container sets no cursor of its own.
    if (m_hWndEditor != NULL)
        return false;
    CPoint screen;
    ::GetCursorPos(&screen);
    // The argument tells OnSetScrollCursor whether a drag is running or merely possible at this
    // point.
    if (IsDragScrollPoint(screen))
        return OnSetScrollCursor((m_nState & kStateDragScroll) != 0);
    CPoint client(screen);
    ScreenToClient(&client);
    HIT_TEST_INFO info(client);
    HitTest(info);
    return (info.m_dwHit & kHitCaptionAny) != 0 && OnSetItemCursor(info.m_pItem);
}

// Ends whatever is in progress: editing, tip, popup, hover, press and drag-scroll. Each part is
// tested first, so calling it with nothing active is harmless apart from a repaint.
void CExtPageContainerWnd::OnCancelMode()
{
    if ((m_nState & kStateCancelMode) != 0)
        return;
    // Destroying windows and releasing the capture can send messages that lead back here; the flag
    // makes such nested calls return at once.
    m_nState |= kStateCancelMode;
    if (m_hWndEditor != NULL)
    {
        if (::IsWindow(m_hWndEditor))
            ::DestroyWindow(m_hWndEditor);
        m_hWndEditor = NULL;
        Invalidate();
    }
    if ((m_dwStyle & kFullCaptionTip) != 0 && m_wndToolTip.GetSafeHwnd() != NULL)
        m_wndToolTip.DelTool(this, 1);
    CancelToolTips();
    m_pPopup->DestroyExpandWnd();
    if (m_pHoverItem != NULL)
        OnHoverItemLeave(m_pHoverItem);
    if (m_pPressedItem != NULL)
        OnReleaseItem(m_pPressedItem);
    m_ptDragStart = {-1, -1};
    if ((m_nState & kStateDragScroll) != 0)
    {
        // Cleared before the layout request, so that code it reaches no longer sees a drag in
        // progress.
        m_nState &= ~kStateDragScroll;
        m_nDragStartScrollPos = 0;
        UpdatePageContainerWnd(false);
    }
    // Only the container's own capture is released; one held by another window stays.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    m_nState &= ~kStateCancelMode;
    // A layout still pending at this point is carried out now; otherwise repainting the
    // invalidated areas is enough.
    if ((m_nState & kStateLayoutPending) != 0)
        UpdatePageContainerWnd(true);
    else
        UpdateWindow();
}
