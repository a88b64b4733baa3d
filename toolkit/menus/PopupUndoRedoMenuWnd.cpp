// The undo/redo drop-down and its run-selecting list.
#include "PopupUndoRedoMenuWnd.h"

#include <algorithm>

#include "controls/ExtDatePickerHeaderPopupWnd.h"

// Dynamic creation builds the object without arguments, so each class needs a constructor that can
// be called that way; the menu has one through the default arguments in its declaration.
IMPLEMENT_DYNCREATE(CExtPopupUndoRedoMenuWnd, CExtPopupControlMenuWnd)
IMPLEMENT_DYNCREATE(CExtPopupUndoRedoListBox, CExtPopupInplaceListBox)

CExtPopupUndoRedoMenuWnd::CExtPopupUndoRedoMenuWnd(LPARAM lParamCookie, DWORD dwListBoxStyles)
    : m_lParamCookie(lParamCookie), m_dwListBoxStyles(dwListBoxStyles), m_pCbFooterText(NULL),
      m_pFooterTextCookie(NULL), m_pCbSelection(NULL), m_pSelectionCookie(NULL), m_pCbInitContent(NULL),
      m_pInitContentCookie(NULL), m_pCbDrawItem(NULL), m_pCbMeasureItem(NULL), m_pDrawMeasureCookie(NULL),
      m_nSelectedCount(0)
{
}

HWND CExtPopupUndoRedoMenuWnd::OnCreateChildControl(const RECT& rect)
{
    // The callbacks and cookies are copied before Create, so they are already in place for
    // whatever the list asks of them while its window comes up. Callbacks set on the menu after
    // this point do not reach the list.
    CExtPopupUndoRedoListBox* list = new CExtPopupUndoRedoListBox;
    list->m_pCbSelection = m_pCbSelection;
    list->m_pSelectionCookie = m_pSelectionCookie;
    list->m_pCbInitContent = m_pCbInitContent;
    list->m_pInitContentCookie = m_pInitContentCookie;
    list->m_pCbDrawItem = m_pCbDrawItem;
    list->m_pCbMeasureItem = m_pCbMeasureItem;
    list->m_pDrawMeasureCookie = m_pDrawMeasureCookie;
    list->m_lParamCookie = m_lParamCookie;
    // On failure the list object is still this method's to free, and NULL tells the caller there
    // is no control. On success only the window handle is returned.
    if (!list->Create(m_dwListBoxStyles, rect, this, 1))
    {
        delete list;
        return NULL;
    }
    // Picks up a selection made during creation. While m_hWndControl is still NULL this only
    // stores the count, and the first DoPaint shows it.
    SetSelectedCount(list->GetSelCount());
    if (IsRightToLeft())
        list->ModifyStyleEx(0, WS_EX_LAYOUTRTL, SWP_FRAMECHANGED);
    return list->GetSafeHwnd();
}

RECT& CExtPopupUndoRedoMenuWnd::GetControlRect(RECT& rect)
{
    CExtPopupControlMenuWnd::GetControlRect(rect);
    // A one-pixel frame around the list.
    ::OffsetRect(&rect, 1, 1);
    return rect;
}

SIZE& CExtPopupUndoRedoMenuWnd::GetLevelWindowSize(SIZE& size)
{
    // Adds one pixel of frame on each side plus the footer, matching the offset in GetControlRect.
    // With the default footer height of 24, a base size of 100 x 200 becomes 102 x 226.
    CExtPopupControlMenuWnd::GetLevelWindowSize(size);
    size.cx += 2;
    size.cy += GetFooterHeight() + 2;
    return size;
}

RECT CExtPopupUndoRedoMenuWnd::GetFooterRect() const
{
    const RECT rc = {m_rcControl.left, m_rcControl.bottom, m_rcControl.right, m_rcControl.bottom + GetFooterHeight()};
    return rc;
}

void CExtPopupUndoRedoMenuWnd::DoPaint(CDC* pDC, bool bUseMemoryDC)
{
    // The base paints first, so the footer is drawn over its background and not erased by it.
    CExtPopupControlMenuWnd::DoPaint(pDC, bUseMemoryDC);
    if (pDC != NULL && m_hWndControl != NULL)
        PaintFooter(*pDC, GetFooterRect());
}

void CExtPopupUndoRedoMenuWnd::PaintFooter(CDC& dc, const RECT& rect)
{
    CExtPaintManager* pm = GetMenuPaintManager();
    // An override of GetFooterHeight that returns 0 gives an empty rectangle, and the footer is
    // then skipped.
    if (pm == NULL || ::IsRectEmpty(&rect))
        return;
    CString text;
    // The owner's text counts only if the callback returns true; otherwise Format replaces
    // whatever it left in the string.
    if (m_pCbFooterText == NULL || !m_pCbFooterText(text, *this, m_pFooterTextCookie))
        text.Format(_T("Undo %d Actions"), GetSelectedCount());
    pm->PaintUndoRedoCaption(dc, rect, text, this, 0);
}

void CExtPopupUndoRedoMenuWnd::SetSelectedCount(int count)
{
    // The count is stored even without a window, so a later DoPaint finds it. With one, the footer
    // is painted directly and does not wait for the next WM_PAINT.
    m_nSelectedCount = count;
    if (GetSafeHwnd() == NULL || m_hWndControl == NULL)
        return;
    CClientDC dc(this);
    PaintFooter(dc, GetFooterRect());
}

// ---------------------------------------------------------------------------
// The list

CExtPopupUndoRedoListBox::CExtPopupUndoRedoListBox()
    : m_nTimerFlags(0), m_nPeriodUp(0), m_nPeriodDown(0), m_bButtonHeld(false)
{
}

void CExtPopupUndoRedoListBox::SelectUpTo(int index)
{
    // LB_SELITEMRANGEEX with a first index above the last removes the selection from that range,
    // so this clears the old run before the new one is set.
    const int count = GetCount();
    if (count > 0)
        SendMessage(LB_SELITEMRANGEEX, count - 1, 0);
    // Entry 0 alone goes through SetSel, because a range from 0 to 0 has no order to tell
    // selecting from clearing. A negative index adds no selection.
    if (index == 0)
        SetSel(0, TRUE);
    else if (index > 0)
        SendMessage(LB_SELITEMRANGEEX, 0, index);
    // A list box sends no LBN_SELCHANGE for selection changes made by message, so the handler is
    // called by hand.
    OnSelChange();
}

void CExtPopupUndoRedoListBox::StopAutoScroll()
{
    // Only timers whose bit is set are killed, so a call with none running does nothing.
    if ((m_nTimerFlags & 0x02) != 0)
        KillTimer(kTimerScrollDown);
    if ((m_nTimerFlags & 0x01) != 0)
        KillTimer(kTimerScrollUp);
    m_nTimerFlags = 0;
}

LRESULT CExtPopupUndoRedoListBox::OnSelChange()
{
    // A callback that returns true has dealt with the change: neither the footer count nor the
    // notification follows. It may also have destroyed the window, hence the check after it.
    if (m_pCbSelection != NULL && m_pCbSelection(*this, m_pSelectionCookie, kSelChange))
        return 0;
    if (GetSafeHwnd() == NULL)
        return 0;
    if (auto* menu = dynamic_cast<CExtPopupUndoRedoMenuWnd*>(GetPopupMenu()))
        menu->SetSelectedCount(GetSelCount());
    return NotifyCurSel(g_nMsgPopupListBoxSelChange);
}

int CExtPopupUndoRedoListBox::GetLastVisible() const
{
    // Heights can differ from entry to entry, so each rectangle is measured from the top entry on.
    // With a client height of 100 and entries of 30, the bottoms are 30, 60, 90 and 120, giving
    // top + 3. If all entries fit the result is the last one, and an empty list gives -1.
    const int count = GetCount();
    CRect client;
    GetClientRect(&client);
    for (int i = std::max(0, GetTopIndex()); i < count; ++i)
    {
        CRect rc;
        GetItemRect(i, &rc);
        if (rc.bottom >= client.bottom)
            return i;
    }
    return count - 1;
}

void CExtPopupUndoRedoListBox::PaintList()
{
    CExtPopupControlMenuWnd* menu = GetPopupMenu();
    CExtPaintManager* pm = menu != NULL ? menu->GetMenuPaintManager() : NULL;
    PaintBuffered(pm != NULL ? pm->GetColor(COLOR_WINDOW) : ::GetSysColor(COLOR_WINDOW),
                  [this](CDC& dc, const CRect&)
                  {
                      // The list box paints its entries (owner-drawn through the menu) into our DC.
                      CListBox::DefWindowProc(WM_PAINT, (WPARAM)dc.m_hDC, 0);
                  });
}

void CExtPopupUndoRedoListBox::StartAutoScroll(UINT timer, int distance)
{
    const UINT period = CExtDatePickerHeaderPopupWnd::GetScrollDelay(distance);
    const BYTE bit = timer == kTimerScrollUp ? 0x01 : 0x02;
    UINT& current = timer == kTimerScrollUp ? m_nPeriodUp : m_nPeriodDown;
    // Setting a timer again restarts its countdown, so mouse moves that leave the period unchanged
    // must not touch it, or steady movement would keep putting off the next step.
    if ((m_nTimerFlags & bit) != 0 && current == period)
        return;
    if ((m_nTimerFlags & bit) != 0)
        KillTimer(timer);
    current = period;
    m_nTimerFlags |= bit;
    SetTimer(timer, CExtPopupBaseWnd::ScaledPeriod(period), NULL);
}

LRESULT CExtPopupUndoRedoListBox::OnListMouseMove(CPoint point)
{
    if (GetCount() <= 0)
        return 0;
    // The selection is a run from entry 0, so its count alone identifies it: pointing at entry 3
    // needs 4 selected. Comparing first avoids a new selection and callback on each small move.
    const int index = ItemFromClient(point);
    if (index >= 0 && GetSelCount() != index + 1)
        SelectUpTo(index);
    // Auto-scrolling needs the button held, since the capture then delivers points outside the
    // client area. The selection callbacks may have closed the window by now.
    if (!m_bButtonHeld || GetSafeHwnd() == NULL)
        return 0;
    CRect client;
    GetClientRect(&client);
    if (point.y < 0)
        StartAutoScroll(kTimerScrollUp, -point.y);
    else if (point.y >= client.bottom)
        StartAutoScroll(kTimerScrollDown, point.y - client.bottom);
    else
        StopAutoScroll();
    return 0;
}

void CExtPopupUndoRedoListBox::OnScrollTimer(UINT timer)
{
    const int top = GetTopIndex();
    // Each tick moves the view and the end of the run by one entry. Scrolling up from top entry 5
    // selects 0 to 4 and makes 4 the top; at either end of the list a tick changes nothing.
    if (timer == kTimerScrollUp)
    {
        if (top > 0)
        {
            SelectUpTo(top - 1);
            SetTopIndex(top - 1);
        }
        return;
    }
    const int last = GetLastVisible();
    if (last + 1 < GetCount())
    {
        SelectUpTo(last + 1);
        SetTopIndex(top + 1);
    }
}

LRESULT CExtPopupUndoRedoListBox::ScrollAndFollow(UINT message, WPARAM wParam, LPARAM lParam, int code)
{
    if (code == SB_ENDSCROLL)
        CExtPopupInplaceListBox::WindowProc(message, wParam, lParam);
    // The top index, not the scroll bar: a list box without redraw leaves
    // its scroll bar as it was until redraw is on again.
    const int before = GetTopIndex();
    // Redraw stays off until the selection has followed the scroll, so the step in between is not
    // seen.
    SetRedraw(FALSE);
    const LRESULT r = CExtPopupInplaceListBox::WindowProc(message, wParam, lParam);
    const int after = GetTopIndex();
    const bool up = code == SB_LINEUP || code == SB_PAGEUP || code == SB_TOP;
    const bool down = code == SB_LINEDOWN || code == SB_PAGEDOWN || code == SB_BOTTOM;
    if (after != before)
    {
        // Wheel and thumb codes name no direction, so the change of the top index decides. If the
        // wheel moves the top from 3 to 6 and entry 10 is the last visible, entries 0 to 10 become
        // selected.
        const bool towardsTop = up || (!down && after < before);
        const int target = towardsTop ? GetTopIndex() : GetLastVisible();
        if (target >= 0 && GetSelCount() != target + 1)
            SelectUpTo(target);
    }
    SetRedraw(TRUE);
    // Nothing was drawn while redraw was off, so the whole list is repainted.
    Invalidate();
    return r;
}

LRESULT CExtPopupUndoRedoListBox::RetranslateUndoKey(UINT key)
{
    // All values are taken before anything changes. The run starts at 0, so its last entry is s -
    // 1; t and v are the first and last visible entries.
    const int n = GetCount(), s = GetSelCount(), t = GetTopIndex(), v = GetLastVisible();
    switch (key)
    {
    case VK_UP:
        // Shrinks the run by one but keeps at least one entry: with s = 3 the new end is entry 1,
        // and with s = 1 nothing happens.
        if (s - 2 >= 0)
        {
            SelectUpTo(s - 2);
            if (s - 2 < t)
                SetTopIndex(s - 2);
        }
        break;
    case VK_DOWN:
        if (s < n)
        {
            // The entry after the run has index s. With t = 0, v = 4 and s = 5, entry 5 joins and
            // the top moves to 1.
            SelectUpTo(s);
            if (s > v)
                SetTopIndex(t + s - v);
        }
        break;
    case VK_HOME:
        SelectUpTo(0);
        SetTopIndex(0);
        break;
    case VK_END:
        if (s < n)
        {
            SelectUpTo(n - 1);
            SetTopIndex(n - 1);
        }
        break;
    case VK_PRIOR:
        if (s > 1)
        {
            // Moves the end back by one entry less than a page, stopping at 0. With s = 10, t = 5
            // and v = 9 the new end is 5, so the view stays.
            const int e = std::max(0, s - 1 - (v - t));
            SelectUpTo(e);
            if (e < t)
                SetTopIndex(e);
        }
        break;
    case VK_NEXT:
        if (s < n)
        {
            // A page is p entries and the end moves by p - 1. With t = 0, v = 4 and s = 5, p is 5,
            // the end goes from 4 to 8 and the top becomes 4.
            const int p = v - t + 1;
            const int e = std::min(n - 1, s - 2 + p);
            SelectUpTo(e);
            if (e > v)
                SetTopIndex(e - p + 1);
        }
        break;
    }
    return 0;
}

LRESULT CExtPopupUndoRedoListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    typedef CExtPopupControlMenuWnd::CONTROLINPUTRETRANSLATEINFO Info;
    switch (message)
    {
    // PaintList fills the background in its buffer, so erasing here would only add flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        PaintList();
        return 0;
    case WM_MOUSEMOVE:
        // The casts to short keep the sign: with the mouse captured, a point above the list has a
        // negative y.
        return OnListMouseMove(CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
    case WM_TIMER:
        if (wParam != kTimerScrollUp && wParam != kTimerScrollDown)
            break;
        OnScrollTimer((UINT)wParam);
        return 0;
    case WM_LBUTTONDOWN:
        if (GetCount() > 0)
        {
            SetCapture();
            m_bButtonHeld = true;
        }
        return 0;
    case WM_LBUTTONUP:
    {
        StopAutoScroll();
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        // The flag is read and cleared before OnSelEndOK, and a release without a press in this
        // list confirms nothing.
        const bool held = m_bButtonHeld;
        m_bButtonHeld = false;
        if (GetCount() > 0 && held)
            OnSelEndOK();
        return 0;
    }
    case WM_CANCELMODE:
        StopAutoScroll();
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        OnSelEndCancel(false);
        return 0;
    case WM_DESTROY:
        StopAutoScroll();
        break;
    case WM_VSCROLL:
        return ScrollAndFollow(message, wParam, lParam, LOWORD(wParam));
    default:
        // wParam is used as a pointer below, so it must not be zero and the message must not have
        // been sent by another thread. A message number of 0 is WM_NULL and never counts as a
        // match.
        if (message != CExtPopupControlMenuWnd::g_nMsgControlInputRetranslate || message == 0 || wParam == 0 ||
            ::InSendMessage())
            break;
        const Info& info = *(const Info*)wParam;
        // The wheel has no scroll bar code; -1 matches none, which leaves the direction to the top
        // index.
        if (info.m_nKind == Info::kMouseWheel)
            return ScrollAndFollow(message, wParam, lParam, -1);
        if (info.m_nKind == Info::kKeyboard)
        {
            switch (info.m_nChar)
            {
            case VK_UP:
            case VK_DOWN:
            case VK_HOME:
            case VK_END:
            case VK_PRIOR:
            case VK_NEXT:
                return RetranslateUndoKey((UINT)info.m_nChar);
            }
        }
        break;
    }
    return CExtPopupInplaceListBox::WindowProc(message, wParam, lParam);
}
