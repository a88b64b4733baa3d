// Auto-complete of the combo's edit part and the filter popup.
#include "ExtComboBoxFilterPopup.h"

#include <algorithm>

#include "ExtControlBar.h"
#include "ExtPopupSeam.h"
#include "MemoryDC.h"
#include "PaintManager.h"
#include "PopupMenuWnd.h"

namespace
{
// In this order, so that "http://www." items lose both parts.
const LPCTSTR kIgnoredPrefixes[] = {_T("http://"),    _T("http://www."), _T("ftp://"),
                                    _T("ftp://www."), _T("file://"),     _T("www.")};

// Sends WM_COMMAND in the form a combo's own notifications have: control ID in the low word, code
// in the high word, window handle in lParam. The parent's handler has finished when this returns.
// Without a parent nothing is sent.
void NotifyOwnerOf(CWnd* combo, UINT code)
{
    CWnd* parent = combo->GetParent();
    if (parent != NULL)
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(combo->GetDlgCtrlID(), code), (LPARAM)combo->m_hWnd);
}
} // namespace

// ---------------------------------------------------------------------------
// CExtComboBoxBase: auto-complete

bool CExtComboBoxBase::FilterMatches(LPCTSTR itemText, LPCTSTR typed)
{
    // Empty typed text matches nothing; the zero-length comparison below would otherwise accept
    // the whole list.
    if (itemText == NULL || typed == NULL || *typed == 0)
        return false;
    LPCTSTR reduced = itemText;
    for (LPCTSTR prefix : kIgnoredPrefixes)
    {
        size_t length = _tcslen(prefix);
        if (_tcsnicmp(reduced, prefix, length) == 0)
            reduced += length;
    }
    return _tcsnicmp(reduced, typed, _tcslen(typed)) == 0;
}

// Finds the first item that begins with the typed text and highlights it in the drop-down list.
// With `complete` the item's text also replaces the typed text, its added tail selected so that
// the next key overwrites it. Without `complete` the text stays as typed and only the highlight
// moves.
LRESULT CExtComboBoxBase::OnAutoComplete(bool complete)
{
    CExtComboEditCtrlHook* edit = GetInnerEditCtrl();
    if (edit == NULL)
        return 0;
    // Read before the text is set again below, because setting the text loses the caret and
    // selection. The two halves are 16-bit positions.
    DWORD sel = GetEditSel();
    int start = (short)LOWORD(sel), end = (short)HIWORD(sel);
    bool validSel = sel != (DWORD)CB_ERR;
    CString typed;
    GetWindowText(typed);
    int length = typed.GetLength();
    // FindString matches prefixes regardless of case and searches the whole list when started at
    // -1. With no match, CB_ERR passed to LB_SETCURSEL clears the list's highlight.
    int index = typed.IsEmpty() ? CB_ERR : FindString(-1, typed);
    // Painting is off while text and selection change in separate steps, so the halfway states
    // don't flash. It must be switched on again on every path, hence the single exit at the end.
    edit->SetRedraw(FALSE);
    if (m_wndPopupList.GetSafeHwnd() != NULL)
        m_wndPopupList.SendMessage(LB_SETCURSEL, index);
    if (index == CB_ERR)
    {
        SetWindowText(typed);
        if (validSel)
            SetEditSel(start, end);
    }
    else
    {
        CString item;
        GetLBText(index, item);
        SetWindowText(complete ? item : typed);
        // With the caret at the end, everything past the typed length is selected: "ne" completed
        // to "news" selects "ws". If nothing was added, the same call just puts the caret at the
        // end. A caret further left means the user is editing inside the text, and it stays where
        // it was.
        if (!validSel || end >= length)
            SetEditSel(length, -1);
        else
            SetEditSel(start, end);
    }
    edit->SetRedraw(TRUE);
    edit->Invalidate();
    edit->UpdateWindow();
    return 0;
}

// Feeds both helpers after the edit text changes: the filter popup is refreshed at once, while
// auto-complete is posted and so runs after the current message has been dealt with. The popup is
// left alone while the combo's own list is dropped down.
void CExtComboBoxBase::OnEditUpdate()
{
    CExtComboEditCtrlHook* edit = GetInnerEditCtrl();
    if ((m_nOptions & OPT_FILTER_POPUP) && edit != NULL && !GetDroppedState())
    {
        CString text;
        edit->GetWindowText(text);
        int start = 0, end = 0;
        edit->GetSel(start, end);
        // Selected text is not counted as typed, since it may be a completed tail or a previewed
        // item. "news" with "ws" selected filters by "ne".
        if (start < end)
            text.Delete(start, end - start);
        // Leading blanks don't take part in the filter. Text of blanks alone becomes empty, which
        // makes ShowFilterPopup hide the popup.
        text.TrimLeft();
        ShowFilterPopup(text);
    }
    if (m_nOptions & OPT_AUTO_COMPLETE)
        PostMessage(WM_AUTO_COMPLETE, (m_nOptions & OPT_COMPLETE_NOW) ? 1 : 0);
}

// ---------------------------------------------------------------------------
// CExtComboBoxBase: the filter popup

CExtComboBoxFilterPopupListBox* CExtComboBoxBase::CreateFilterPopup()
{
    // The popup is created on first use and then reused; hiding keeps its window. An object whose
    // window has gone is deleted and built anew.
    if (m_pFilterPopup != NULL && m_pFilterPopup->GetSafeHwnd() != NULL)
        return m_pFilterPopup;
    delete m_pFilterPopup;
    m_pFilterPopup = new CExtComboBoxFilterPopupListBox(this);
    if (!m_pFilterPopup->CreateEx(WS_EX_TOPMOST | WS_EX_WINDOWEDGE, _T("LISTBOX"), _T(""), 0x80A00160,
                                  CRect(0, 0, 0, 0), this, 0))
    {
        // The pointer goes back to NULL on failure, because the other popup methods test it before
        // use.
        delete m_pFilterPopup;
        m_pFilterPopup = NULL;
        return NULL;
    }
    // A stock font belongs to the system, so nobody has to delete it.
    m_pFilterPopup->SetFont(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return m_pFilterPopup;
}

// Rebuilds the rows from the combo's items that match `text`; an empty text just leaves the list
// empty. Painting is held back until the list is complete.
void CExtComboBoxBase::UpdateFilterPopupItems(LPCTSTR text)
{
    if (m_pFilterPopup == NULL || m_pFilterPopup->GetSafeHwnd() == NULL)
        return;
    m_pFilterPopup->SetRedraw(FALSE);
    m_pFilterPopup->ResetContent();
    if (text != NULL && *text != 0)
    {
        for (int i = 0; i < GetCount(); ++i)
        {
            CString item;
            GetLBText(i, item);
            if (!FilterMatches(item, text))
                continue;
            // Adding the string makes the popup's WindowProc insert the row's record at the index
            // returned here. Only that index may be used to bind it, as the row number differs
            // from `i` once an item has been skipped.
            int added = m_pFilterPopup->AddString(item);
            if (added >= 0 && added < m_pFilterPopup->m_arrItems.GetSize())
            {
                m_pFilterPopup->m_arrItems[added]->m_pComboItem = GetItemRecord(i);
                // The row was first measured while still unbound. Now that it points to its combo
                // item, the height has to be taken again.
                m_pFilterPopup->RemeasureItem(added);
            }
        }
    }
    m_pFilterPopup->SetRedraw(TRUE);
    m_pFilterPopup->Invalidate();
    m_pFilterPopup->UpdateWindow();
}

void CExtComboBoxBase::ShowFilterPopup(LPCTSTR text)
{
    CExtComboBoxFilterPopupListBox* popup = CreateFilterPopup();
    if (popup == NULL)
        return;
    // The rows are refreshed before the visibility test, so a popup already on screen follows the
    // typing without being moved or resized.
    UpdateFilterPopupItems(text);
    if (text == NULL || *text == 0 || popup->GetCount() == 0)
    {
        HideFilterPopup();
        return;
    }
    if (popup->IsWindowVisible())
        return;
    CRect combo;
    GetWindowRect(&combo);
    // The maximum-size hint doubles as the first size.
    CSize first = GetFilterPopupMaxSize();
    first.cx = first.cx < 1 ? 150 : first.cx;
    first.cy = first.cy < 1 ? 100 : first.cy;
    // The size is worked out only while none is stored; later the size saved by HideFilterPopup is
    // used, which keeps what the user dragged. With no maximum set and a combo 240 wide, the width
    // is max(150, 240) = 240 and the height max(100, 160) = 160.
    if (m_sizeFilterPopup.cx <= 0)
        m_sizeFilterPopup.cx = std::max((int)first.cx, combo.Width());
    if (m_sizeFilterPopup.cy <= 0)
        m_sizeFilterPopup.cy = std::max((int)first.cy, MulDiv(combo.Width(), 2, 3));
    // GetHookMask answers from this flag, so it has to change before SyncHooks is called.
    m_bFilterPopupHooked = true;
    CExtHookSpy::SyncHooks();
    // Opens directly below the combo, in screen coordinates. SWP_NOACTIVATE leaves the focus in
    // the edit, so typing goes on.
    popup->SetWindowPos(NULL, combo.left, combo.bottom, m_sizeFilterPopup.cx, m_sizeFilterPopup.cy,
                        SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
}

// Hides the window without destroying it and does nothing when it is not showing, so repeated
// calls are harmless to the stored size and the hooks.
void CExtComboBoxBase::HideFilterPopup()
{
    if (m_pFilterPopup == NULL || m_pFilterPopup->GetSafeHwnd() == NULL || !m_pFilterPopup->IsWindowVisible())
        return;
    CRect rc;
    m_pFilterPopup->GetWindowRect(&rc);
    m_sizeFilterPopup = rc.Size();
    m_pFilterPopup->SetWindowPos(NULL, 0, 0, 0, 0,
                                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    m_bFilterPopupHooked = false;
    CExtHookSpy::SyncHooks();
}

// Carries the popup's current row over to the combo. Both the arrow-key preview (`chosen` false)
// and the final choice (`chosen` true) come through here.
void CExtComboBoxBase::SelectFilterPopupItem(bool chosen)
{
    if (m_pFilterPopup == NULL || m_pFilterPopup->GetSafeHwnd() == NULL)
        return;
    // Row numbers of the popup and the combo differ, so the item is looked up through its record.
    // A row without one leaves the combo as it is; SetCurSel(-1) would clear it.
    const LB_ITEM* record = m_pFilterPopup->GetComboItem(m_pFilterPopup->GetCurSel());
    const int index = record != NULL ? FindItemRecord(record) : -1;
    if (index < 0)
        return;
    CExtComboEditCtrlHook* edit = GetInnerEditCtrl();
    if (edit != NULL)
        edit->SetRedraw(FALSE);
    SetCurSel(index);
    // A preview is selected as a whole, so the next typed character replaces it and OnEditUpdate
    // does not take it for typed text.
    if (!chosen)
        SetEditSel(0, -1);
    if (edit != NULL)
    {
        edit->SetRedraw(TRUE);
        edit->Invalidate();
        edit->UpdateWindow();
    }
}

void CExtComboBoxBase::OnFilterPopupSelChanged()
{
    SelectFilterPopupItem(false);
}

void CExtComboBoxBase::OnFilterPopupItemChosen()
{
    if (m_pFilterPopup == NULL || m_pFilterPopup->GetSafeHwnd() == NULL)
        return;
    // The combo's selection is set and the popup hidden before the parent is told, so its
    // CBN_SELENDOK handler already finds the new state.
    SelectFilterPopupItem(true);
    HideFilterPopup();
    NotifyOwnerOf(this, CBN_SELENDOK);
}

// Handles keys and the wheel for the visible popup, which never takes the focus itself. True means
// the message has been used up and should not reach the edit as well; with the popup hidden, every
// message is left alone.
bool CExtComboBoxBase::PreTranslateFilterPopupKey(MSG* pMsg)
{
    CExtComboBoxFilterPopupListBox* popup = m_pFilterPopup;
    if (popup == NULL || popup->GetSafeHwnd() == NULL || !popup->IsWindowVisible())
        return false;
    HWND focus = ::GetFocus();
    bool focusInside = focus != NULL && (focus == m_hWnd || ::IsChild(m_hWnd, focus));
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN) && focusInside)
    {
        if (pMsg->wParam == VK_ESCAPE)
            HideFilterPopup();
        else
        {
            // Enter without a highlighted row takes the first match.
            if (popup->GetCurSel() < 0 && popup->GetCount() > 0)
                popup->SetCurSel(0);
            OnFilterPopupItemChosen();
        }
        return true;
    }
    bool scroll = pMsg->message == WM_MOUSEWHEEL ||
                  (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_PRIOR || pMsg->wParam == VK_NEXT ||
                                                   pMsg->wParam == VK_UP || pMsg->wParam == VK_DOWN));
    if (!scroll)
        return false;
    // The message is passed to the popup, whose own key handling picks the row. Changing a list
    // box selection from code sends no notification, so the index is compared before and after to
    // learn whether the combo must follow. Turning the wheel may scroll without changing it.
    int before = popup->GetCurSel();
    popup->SetRedraw(FALSE);
    popup->SendMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
    popup->SetRedraw(TRUE);
    popup->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
    if (popup->GetCurSel() != before)
        OnFilterPopupSelChanged();
    return true;
}

// Decides by message alone; OnHookSpyMessage has already checked that the window is the combo, its
// parent or a child of the combo.
bool CExtComboBoxBase::ClosesFilterPopup(const MSG& msg) const
{
    switch (msg.message)
    {
    case WM_DESTROY:
    case WM_SIZE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_CLOSE:
    case WM_ACTIVATEAPP:
    case WM_CANCELMODE:
    case WM_NEXTDLGCTL:
    case WM_STYLECHANGING:
    case WM_STYLECHANGED:
    case WM_NCDESTROY:
    case WM_SYSCOMMAND:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        return true;
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    {
        const WINDOWPOS* pos = (const WINDOWPOS*)msg.lParam;
        return pos != NULL && (pos->flags & (SWP_NOSIZE | SWP_NOMOVE)) == 0;
    }
    case WM_ACTIVATE:
    case WM_MOUSEACTIVATE:
        // Activation messages of the combo's children, such as its edit, keep the popup open;
        // those of the combo itself or its parent close it.
        return !::IsChild(m_hWnd, msg.hwnd);
    default:
        // Any other message closes the popup once a menu is being tracked or a control bar is
        // being dragged.
        return ExtGetPopupSeam().isMenuTracking() || CExtControlBar::GetDraggedBar() != NULL;
    }
}

bool CExtComboBoxBase::OnHookSpyPreProcessMessage(MSG* pMSG)
{
    // Both hook routes share one test. If a message arrives by both, the second call finds the
    // popup hidden and returns false.
    return OnHookSpyMessage(pMSG);
}

bool CExtComboBoxBase::OnHookSpyMessage(MSG* pMSG)
{
    // Sees every message of the thread while registered: a few comparisons
    // before anything else.
    CExtComboBoxFilterPopupListBox* popup = m_pFilterPopup;
    if (popup == NULL || popup->m_hWnd == NULL || pMSG == NULL || pMSG->hwnd == NULL ||
        !::IsWindowVisible(popup->m_hWnd))
        return false;
    HWND hwnd = pMSG->hwnd;
    if (hwnd != m_hWnd && hwnd != ::GetParent(m_hWnd) && !::IsChild(m_hWnd, hwnd))
        return false;
    if (!ClosesFilterPopup(*pMSG))
        return false;
    HideFilterPopup();
    return true;
}

// ---------------------------------------------------------------------------
// CExtComboBoxFilterPopupListBox

IMPLEMENT_DYNAMIC(CExtComboBoxFilterPopupListBox, CListBox)

CExtComboBoxFilterPopupListBox::CExtComboBoxFilterPopupListBox(CExtComboBoxBase* combo)
    : m_pCombo(combo), m_nResize(0), m_ptLast(0, 0), m_hCursorWE(::LoadCursor(NULL, IDC_SIZEWE)),
      m_hCursorNS(::LoadCursor(NULL, IDC_SIZENS)), m_hCursorNWSE(::LoadCursor(NULL, IDC_SIZENWSE))
{
}

CExtComboBoxFilterPopupListBox::~CExtComboBoxFilterPopupListBox()
{
    DeleteAllItems();
    // Shared system cursors: DestroyCursor leaves them alone.
    ::DestroyCursor(m_hCursorWE);
    ::DestroyCursor(m_hCursorNS);
    ::DestroyCursor(m_hCursorNWSE);
}

void CExtComboBoxFilterPopupListBox::DeleteAllItems()
{
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        delete m_arrItems[i];
    m_arrItems.RemoveAll();
}

CExtComboBoxBase::LB_ITEM* CExtComboBoxFilterPopupListBox::GetComboItem(int index) const
{
    return index >= 0 && index < m_arrItems.GetSize() ? m_arrItems[index]->m_pComboItem : NULL;
}

// Takes client coordinates but tests against the whole window, because the grip strip lies outside
// the client area. Returns 0 outside the window. The corner is tested first, as it overlaps both
// edges. For a 240 x 160 window with 17-pixel scroll bars and 2-pixel edges, the corner starts at
// x 223, y 143, the bottom edge at y 158 and the right edge at x 238.
int CExtComboBoxFilterPopupListBox::HitTest(CPoint point) const
{
    CRect window;
    GetWindowRect(&window);
    ClientToScreen(&point);
    if (!window.PtInRect(point))
        return 0;
    CPoint pt = point - window.TopLeft();
    int cx = window.Width(), cy = window.Height();
    if (pt.x >= cx - ::GetSystemMetrics(SM_CXVSCROLL) && pt.y >= cy - ::GetSystemMetrics(SM_CYVSCROLL))
        return HTBOTTOMRIGHT;
    if (pt.y >= cy - ::GetSystemMetrics(SM_CYEDGE))
        return HTBOTTOM;
    if (pt.x >= cx - ::GetSystemMetrics(SM_CXEDGE))
        return HTRIGHT;
    return HTCLIENT;
}

void CExtComboBoxFilterPopupListBox::CancelResize()
{
    // Releasing the capture sends WM_CAPTURECHANGED, which leads back here through WM_CANCELMODE.
    // The second pass no longer holds the capture, so it ends there.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    m_nResize = 0;
    m_ptLast = CPoint(0, 0);
    Invalidate();
    UpdateWindow();
}

// A press starts a resize on the grip or an edge; a release ends it or, with no resize running,
// chooses the row under the mouse. Returns true when the list box must not see the message, false
// to pass it on.
bool CExtComboBoxFilterPopupListBox::OnMouseButton(CPoint point, bool down, int button)
{
    if (button != VK_LBUTTON)
        return false;
    CRect client;
    GetClientRect(&client);
    if (down || m_nResize != 0)
    {
        int hit = HitTest(point);
        bool wasResizing = m_nResize != 0;
        m_nResize = 0;
        m_ptLast = CPoint(0, 0);
        if (down)
        {
            if (hit == HTBOTTOMRIGHT)
                m_nResize = RESIZE_WIDTH | RESIZE_HEIGHT;
            else if (hit == HTRIGHT)
                m_nResize = RESIZE_WIDTH;
            else if (hit == HTBOTTOM)
                m_nResize = RESIZE_HEIGHT;
            if (m_nResize != 0)
            {
                m_ptLast = point;
                SetCapture();
                return true;
            }
        }
        else if (wasResizing && ::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        if (!client.PtInRect(point))
            return false;
        // A press inside the client area does nothing yet, as the choice is made on release. A
        // release that ends a resize must not choose the row it happens to be over.
        if (down || wasResizing)
            return true;
    }
    if (GetCount() == 0)
        return true;
    BOOL outside = TRUE;
    int index = (int)ItemFromPoint(point, outside);
    if (outside)
        return true;
    const CExtComboBoxBase::LB_ITEM* record = GetComboItem(index);
    // A click on a disabled item is swallowed and the popup stays open.
    if (record != NULL && !record->IsEnabled())
        return true;
    SetCurSel(index);
    m_pCombo->OnFilterPopupItemChosen();
    return true;
}

bool CExtComboBoxFilterPopupListBox::OnMouseMove(CPoint point)
{
    if (ExtGetPopupSeam().isMenuTracking() || !CExtPopupMenuWnd::IsHoverAllowed(m_hWnd, ::GetActiveWindow()))
        return false;
    // Windows also sends WM_MOUSEMOVE when the pointer has not moved, for instance after a window
    // appears beneath it. Without this test a resting mouse would take back a selection made by
    // key.
    if (point == m_ptLast)
        return true;
    CRect client;
    GetClientRect(&client);
    if (m_nResize == 0)
    {
        if (!client.PtInRect(point))
            return false;
        const int index = HoverItem(point, client);
        // Hovering moves only the popup's highlight; the combo is not changed until the row is
        // chosen.
        if (index >= 0 && index != GetCurSel())
        {
            SetRedraw(FALSE);
            SetCurSel(index);
            SetRedraw(TRUE);
            RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
        }
        m_ptLast = point;
        return true;
    }
    CRect window;
    GetWindowRect(&window);
    CPoint screen = point;
    ClientToScreen(&screen);
    // The limits are exclusive, and a negative maximum means none. With the default minimum of 40
    // x 20, dragging to a width of 30 keeps the last accepted width. Width and height are checked
    // separately, so one can follow the mouse while the other has stopped.
    CSize minSize = m_pCombo->GetFilterPopupMinSize(), maxSize = m_pCombo->GetFilterPopupMaxSize();
    CSize size = window.Size();
    int cx = screen.x - window.left, cy = screen.y - window.top;
    if ((m_nResize & RESIZE_WIDTH) && cx > minSize.cx && (maxSize.cx < 0 || cx < maxSize.cx))
        size.cx = cx;
    if ((m_nResize & RESIZE_HEIGHT) && cy > minSize.cy && (maxSize.cy < 0 || cy < maxSize.cy))
        size.cy = cy;
    m_ptLast = point;
    if (size != window.Size())
    {
        SetWindowPos(NULL, 0, 0, size.cx, size.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING);
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
    }
    return true;
}

// Returns the row for a mouse position, -1 for an empty list. Rows can differ in height, so their
// rectangles are walked from the top visible one instead of dividing by a fixed height. With three
// 16-pixel rows, y 20 gives row 1 and y 60, below them all, gives row 2.
int CExtComboBoxFilterPopupListBox::HoverItem(CPoint point, const CRect& client) const
{
    const int count = GetCount(), top = GetTopIndex();
    if (count <= 0 || top < 0 || top >= count)
        return -1;
    CRect item;
    if (GetItemRect(top, &item) == LB_ERR)
        return -1;
    // Above the first visible item: the one before it, scrolling back.
    if (point.y < item.top)
        return std::max(0, top - 1);
    int last = top;
    for (int i = top; i < count && GetItemRect(i, &item) != LB_ERR && item.top < client.bottom; ++i)
    {
        if (point.y < item.bottom)
            return i;
        last = i;
    }
    // Below the last visible item: the next one, or the last of the list.
    return std::min(count - 1, last + 1);
}

bool CExtComboBoxFilterPopupListBox::OnKey(UINT key)
{
    int current = GetCurSel();
    // Rows not bound to a combo item count as enabled. With row 1 disabled, Down moves from row 0
    // to row 2.
    int target = ExtEnabledItemForKey(key, current, GetCount(),
                                      [this](int i)
                                      {
                                          const CExtComboBoxBase::LB_ITEM* record = GetComboItem(i);
                                          return record == NULL || record->IsEnabled();
                                      });
    if (target >= 0 && target != current)
        SetCurSel(target);
    // True even when nothing moved, since the list box's own key handling would stop on disabled
    // rows.
    return true;
}

// Paints the strip that WM_NCCALCSIZE takes from the client area, with the gripper in it. Runs
// after the default frame painting, over which it draws.
void CExtComboBoxFilterPopupListBox::OnNcPaintGrip()
{
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    ClientToScreen(&client);
    if (window == client)
        return;
    CWindowDC dc(this);
    CRect inner = client;
    // A window DC has its origin at the window's top left corner, so the screen rectangle is
    // shifted to match. The scroll bars are then added to the excluded area, or the fill would
    // cover them.
    inner.OffsetRect(-window.TopLeft());
    DWORD style = GetStyle();
    if (style & WS_VSCROLL)
        inner.right += ::GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL)
        inner.bottom += ::GetSystemMetrics(SM_CYHSCROLL);
    dc.ExcludeClipRect(&inner);
    CRect rc(0, 0, window.Width(), window.Height());
    // Leaves the outermost pixel of the frame as the default painting drew it.
    rc.DeflateRect(1, 1);
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    dc.FillSolidRect(&rc, pm->GetColor(COLOR_WINDOW, this));
    pm->PaintResizingGripper(dc, rc, this);
}

void CExtComboBoxFilterPopupListBox::DrawItem(LPDRAWITEMSTRUCT dis)
{
    // An item number of -1, which owner-drawn lists use for "no item", is turned away by the
    // signed comparison.
    if ((int)dis->itemID < 0 || (int)dis->itemID >= GetCount())
        return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    CRect item = dis->rcItem;
    CRect fill = item;
    if ((int)dis->itemID == GetCount() - 1)
    {
        CRect client;
        GetClientRect(&client);
        // The last row also fills the space below it down to the client's bottom.
        fill.bottom = std::max(fill.bottom, client.bottom);
    }
    dc->FillSolidRect(&fill, g_PaintManagerHolder->GetColor(COLOR_WINDOW, this));
    CExtComboBoxBase::LB_ITEM* record = GetComboItem((int)dis->itemID);
    CExtComboBoxBase::LB_ITEM text;
    if (record == NULL)
    {
        CString s;
        GetText((int)dis->itemID, s);
        text.InsertCell(s);
        record = &text;
    }
    m_pCombo->DrawItemCells(*dc, item, m_pCombo->GetItemMargins(), dis->itemState, record);
}

void CExtComboBoxFilterPopupListBox::MeasureItem(LPMEASUREITEMSTRUCT mis)
{
    const CSize margins = m_pCombo->GetItemMargins();
    const int comboIndex = m_pCombo->FindItemRecord(GetComboItem((int)mis->itemID));
    if (comboIndex >= 0)
    {
        // The combo measures its own item, whatever index it has here.
        MEASUREITEMSTRUCT combo = *mis;
        // MeasureItemCells goes by the combo's index, so it gets a copy with that number in place
        // of the popup's. The margins are added on both sides: a content width of 60 with the
        // default margin of 2 gives 64.
        combo.itemID = (UINT)comboIndex;
        m_pCombo->MeasureItemCells(&combo);
        mis->itemWidth = combo.itemWidth + 2 * margins.cx;
        mis->itemHeight = combo.itemHeight + 2 * margins.cy;
        return;
    }
    // Not yet bound to a combo item: the height of a line of the combo's font.
    CClientDC dc(this);
    HGDIOBJ old = dc.SelectObject(m_pCombo->QueryFont());
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    dc.SelectObject(old);
    // At least 16 pixels plus margins, so a 13-pixel font still gets a 16-pixel row.
    mis->itemHeight = std::max(16, (int)tm.tmHeight) + 2 * margins.cy;
}

void CExtComboBoxFilterPopupListBox::RemeasureItem(int index)
{
    MEASUREITEMSTRUCT mis = {ODT_LISTBOX, 0, (UINT)index};
    MeasureItem(&mis);
    SetItemHeight(index, mis.itemHeight);
}

// Draws the visible rows into a memory DC in place of the list box's own painting. The whole
// client area is filled first, which is why WM_ERASEBKGND can skip erasing.
void CExtComboBoxFilterPopupListBox::OnPaintItems()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CExtMemoryDC mem(&paint, &client, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_SURFACE);
    mem.FillSolidRect(&client, g_PaintManagerHolder->GetColor(COLOR_WINDOW, this));
    HGDIOBJ oldFont = mem.SelectObject((HFONT)SendMessage(WM_GETFONT));
    int current = GetCurSel();
    for (int i = GetTopIndex(); i >= 0 && i < GetCount(); ++i)
    {
        DRAWITEMSTRUCT dis = {ODT_LISTBOX, 0, (UINT)i, ODA_DRAWENTIRE, 0, m_hWnd, mem.GetSafeHdc()};
        GetItemRect(i, &dis.rcItem);
        if (dis.rcItem.top >= client.bottom)
            break;
        // GetSel returns -1 on error, so only a positive value counts as selected.
        if (GetSel(i) > 0)
            dis.itemState |= ODS_SELECTED;
        if (i == current)
            dis.itemState |= ODS_FOCUS;
        DrawItem(&dis);
    }
    mem.SelectObject(oldFont);
}

LRESULT CExtComboBoxFilterPopupListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    CPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
    switch (message)
    {
    case WM_MOUSEACTIVATE:
        // A click must not activate the popup, or the edit would lose the focus, and that closes
        // the popup.
        return MA_NOACTIVATE;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCLBUTTONUP:
        // Non-client mouse messages carry screen coordinates, while OnMouseButton expects client
        // ones.
        ScreenToClient(&pt);
        if (OnMouseButton(pt, message != WM_NCLBUTTONUP, VK_LBUTTON))
            return 0;
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
        if (OnMouseButton(pt, message != WM_LBUTTONUP, VK_LBUTTON))
            return 0;
        break;
    case WM_MOUSEMOVE:
        if (OnMouseMove(pt))
            return 0;
        break;
    case WM_NCHITTEST:
    {
        CPoint client = pt;
        ScreenToClient(&client);
        int hit = HitTest(client);
        // The grip and edges are reported as client area, so their clicks arrive as plain button
        // messages and OnMouseButton does the resizing in place of the system.
        return hit == HTCLIENT ? CListBox::WindowProc(message, wParam, lParam) : HTCLIENT;
    }
    case WM_SETCURSOR:
    {
        // WM_SETCURSOR carries no position in lParam, so the pointer is asked for directly.
        CPoint cursor;
        ::GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        int hit = HitTest(cursor);
        HCURSOR cur = hit == HTBOTTOMRIGHT ? m_hCursorNWSE
                      : hit == HTRIGHT     ? m_hCursorWE
                      : hit == HTBOTTOM    ? m_hCursorNS
                                           : NULL;
        if (cur != NULL)
        {
            ::SetCursor(cur);
            return TRUE;
        }
        break;
    }
    case WM_CANCELMODE:
    {
        LRESULT result = CListBox::WindowProc(message, wParam, lParam);
        CancelResize();
        return result;
    }
    case WM_CAPTURECHANGED:
    {
        LRESULT result = CListBox::WindowProc(message, wParam, lParam);
        // Capture lost to another window ends a running resize. The test leaves the resize alone
        // if this window still holds the capture.
        if (::GetCapture() != m_hWnd)
            SendMessage(WM_CANCELMODE);
        return result;
    }
    case WM_ACTIVATEAPP:
        ExtCancelModeOnDeactivate(this, wParam);
        break;
    case WM_NCCALCSIZE:
    {
        LRESULT result = CListBox::WindowProc(message, wParam, lParam);
        RECT* rc = (RECT*)lParam; // both forms start with the client rectangle
        // Reserves the grip strip at the bottom. The clamp keeps the height from going negative,
        // as it would for the empty rectangle the window is created with.
        rc->bottom = std::max(rc->top, rc->bottom - GRIP_HEIGHT);
        return result;
    }
    case WM_NCPAINT:
    {
        LRESULT result = CListBox::WindowProc(message, wParam, lParam);
        OnNcPaintGrip();
        return result;
    }
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT:
        OnPaintItems();
        return 0;
    case WM_KEYDOWN:
        if (wParam >= VK_PRIOR && wParam <= VK_DOWN && OnKey((UINT)wParam))
            return 0;
        break;
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_ADDFILE:
    {
        // The list box adds the row first because only its result tells where the row went.
        // m_arrItems must hold one record for each row in the same order; a failed call returns a
        // negative value and adds none.
        LRESULT index = CListBox::WindowProc(message, wParam, lParam);
        if (index >= 0)
        {
            m_arrItems.InsertAt((INT_PTR)std::min((int)index, (int)m_arrItems.GetSize()), new LB_ITEM);
            RemeasureItem((int)index);
        }
        return index;
    }
    case LB_DELETESTRING:
    {
        LRESULT result = CListBox::WindowProc(message, wParam, lParam);
        // The record goes only if the row was really removed, which keeps the two lists in step.
        if (result != LB_ERR && (INT_PTR)wParam < m_arrItems.GetSize())
        {
            delete m_arrItems[(INT_PTR)wParam];
            m_arrItems.RemoveAt((INT_PTR)wParam);
        }
        return result;
    }
    case LB_RESETCONTENT:
    {
        LRESULT result = CListBox::WindowProc(message, wParam, lParam);
        // The records are deleted after the rows, so no row is left without its record in between.
        DeleteAllItems();
        return result;
    }
    default:
        break;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}
