// The page container's hover (highlight, full caption in the popup or a tip,
// the watching timers) and the messages of its hooked page windows.
#include "ExtPageContainerWnd.h"
#include "navigation/ExtContentExpandWnd.h"

// Highlights the caption under the cursor, shows its full text when it is cut off, and picks out
// the messages of hooked page windows that concern the container. OnHoverItem starts a 20 ms
// timer, and OnTimerMessage repeats the hit test on each tick until the cursor has left the
// caption. Messages of hooked pages come in through OnHookWndMsg, which finds the page's record;
// OnPageWndHookMsg then reacts to focus and relays presses, releases and wheel turns that belong
// to scrolling.
void CExtPageContainerWnd::OnHoverItem(PAGE_ITEM_INFO* item)
{
    CancelActions();
    m_pHoverItem = item;
    if ((m_dwStyle & kHover) != 0)
        item->m_nFlags |= PAGE_ITEM_INFO::kHovered;
    InvalidateRect(&item->m_rcCaption);
    // Polling is needed because mouse moves stop arriving once the cursor is outside the window,
    // and the hover would never end.
    SetTimer(666, 20, NULL);
    const CRect caption(item->m_rcCaption);
    const bool horizontal = (m_dwStyle & kHorizontal) != 0;
    // A caption 80 wide whose m_sizeCaption.cx is 120 counts as cut, and the popup rectangle then
    // extends to left + 120. Horizontal containers compare heights instead.
    const bool cut = !caption.IsRectEmpty() && (horizontal ? caption.Height() < item->m_sizeCaption.cy
                                                           : caption.Width() < item->m_sizeCaption.cx);
    if (cut && (m_dwStyle & kFullCaptionPopup) != 0)
    {
        CRect full(caption);
        if (horizontal)
            full.bottom = full.top + item->m_sizeCaption.cy;
        else
            full.right = full.left + item->m_sizeCaption.cx;
        OnShowFullCaption(*m_pPopup, caption, full);
    }
    else if (cut && (m_dwStyle & kFullCaptionTip) != 0 && m_wndToolTip.GetSafeHwnd() != NULL)
    {
        LPCTSTR text = item->GetText();
        // Registered as tool 1, the id that OnHoverItemLeave and OnCancelMode delete.
        if (text != NULL)
            m_wndToolTip.AddTool(this, text, &caption, 1);
    }
    if ((m_nState & kStateLayoutPending) != 0)
        UpdatePageContainerWnd(true);
    else
        UpdateWindow();
}

// Works on m_pHoverItem and ignores its argument. Without a hovered item it still stops the watch
// timer and repaints.
void CExtPageContainerWnd::OnHoverItemLeave(PAGE_ITEM_INFO*)
{
    KillTimer(666);
    if (m_pHoverItem != NULL)
    {
        if ((m_dwStyle & kFullCaptionTip) != 0 && m_wndToolTip.GetSafeHwnd() != NULL)
            m_wndToolTip.DelTool(this, 1);
        CancelToolTips();
        m_pPopup->DestroyExpandWnd();
        InvalidateRect(&m_pHoverItem->m_rcCaption);
        m_pHoverItem->m_nFlags &= ~PAGE_ITEM_INFO::kHovered;
        m_pHoverItem = NULL;
    }
    // A floating mini frame repaints late, or the hover mark stays drawn.
    CWnd* frame = GetParentFrame();
    if (frame != NULL && frame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
        SetTimer(667, 1, NULL);
    else
        UpdateWindow();
}

void CExtPageContainerWnd::OnShowFullCaption(CExtContentExpandWnd& popup, const RECT&, const RECT& full)
{
    popup.Activate(full, this, CExtContentExpandWnd::kResetFlags, NULL);
}

void CExtPageContainerWnd::OnTimerMessage(UINT_PTR id)
{
    if (id == 666)
    {
        CPoint cursor;
        ::GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        HIT_TEST_INFO info(cursor);
        HitTest(info);
        // Staying on the same page is not enough: the cursor must still be over its caption, or
        // the hover is cancelled.
        if (m_pHoverItem != NULL && info.m_pItem == m_pHoverItem && (info.m_dwHit & kHitCaptionAny) != 0)
            return;
        KillTimer(666);
        CancelActions();
    }
    else if (id == 667)
    {
        // A window timer repeats until it is killed, so this makes the late repaint happen once.
        KillTimer(667);
        if ((m_nState & kStateLayoutPending) != 0)
            UpdatePageContainerWnd(true);
        else
        {
            Invalidate();
            UpdateWindow();
        }
    }
}

LRESULT CExtPageContainerWnd::OnPaintPopupContent(WPARAM wParam)
{
    if (m_pHoverItem == NULL)
        return 0;
    CExtContentExpandWnd::PAINT_ITEM_CONTENT& content = *(CExtContentExpandWnd::PAINT_ITEM_CONTENT*)wParam;
    // The popup is drawn by the same two methods as the caption in the container, only with the
    // popup's larger rectangle, so both look alike.
    OnPaintCaptionBackground(content.m_dc, m_pHoverItem, content.m_rcItem);
    OnPaintCaptionContent(content.m_dc, m_pHoverItem, content.m_rcItem);
    return 1;
}

bool CExtPageContainerWnd::OnHookWndMsg(LRESULT& result, HWND hooked, UINT message, WPARAM& wParam, LPARAM& lParam)
{
    if (GetSafeHwnd() != NULL && GetPageCount() > 0)
    {
        const int index = PageFindByHwnd(hooked);
        // Whatever the page handler does not take goes on to the base class.
        if (index >= 0 && OnPageWndHookMsg(result, m_arrPages[index], message, wParam, lParam))
            return true;
    }
    return CExtHookSink::OnHookWndMsg(result, hooked, message, wParam, lParam);
}

LRESULT CExtPageContainerWnd::RelayToContainer(UINT message, WPARAM wParam)
{
    // Button messages carry a point relative to the page window, so the position is read afresh
    // and converted to the container's client coordinates.
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    return SendMessage(message, wParam, MAKELPARAM(cursor.x, cursor.y));
}

bool CExtPageContainerWnd::OnPageWndHookMsg(LRESULT& result, PAGE_ITEM_INFO* item, UINT message, WPARAM& wParam,
                                            LPARAM&)
{
    if (!item->IsVisible() || !item->IsExpanded())
        return false;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    switch (message)
    {
    case WM_SETFOCUS:
        if ((m_dwStyle & kPageTakesFocus) != 0)
            EnsurePageVisible(PageFind(item), true);
        // Scrolling the page into view is a side effect only; the page still has to process its
        // own focus message.
        return false;
    case WM_LBUTTONDOWN:
    {
        if (!IsDragScrollPoint(cursor))
            return false;
        HWND page = item->GetSafePageHwnd();
        HWND focus = ::GetFocus();
        // The press is answered here, so the focus change a click would normally cause has to be
        // made by hand. Focus already inside the container is left where it is.
        if (page != NULL && ::IsWindowEnabled(page) && (m_dwStyle & kPageTakesFocus) != 0)
            ::SetFocus(page);
        else if (focus != m_hWnd && !::IsChild(m_hWnd, focus))
            SetFocus();
        // Pressing the bare surface of a page scrolls the stack.
        result = RelayToContainer(message, wParam);
        return true;
    }
    case WM_LBUTTONUP:
        // Only a release that ends a drag-scroll is relayed; other releases stay with the page.
        if ((m_nState & kStateDragScroll) == 0)
            return false;
        result = RelayToContainer(message, wParam);
        return true;
    case WM_MOUSEWHEEL:
        if (!IsDragScrollPoint(cursor))
            return false;
        result = RelayToContainer(message, wParam);
        return true;
    default:
        return false;
    }
}
