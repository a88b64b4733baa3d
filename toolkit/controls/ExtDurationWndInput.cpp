// CExtDurationWnd: mouse, keys, stepping, typing, the clipboard and the
// window messages.
#include "ExtDurationWnd.h"

#include "ExtControlHelpers.h"
#include "PopupMenuWnd.h"

#include <algorithm>

namespace
{
// Turns mouse, key, wheel, timer and clipboard input into a selected field and a new duration.
// WindowProc passes each kind of message to a handler, and the edits go through ApplyFieldNumber
// or StepFocusedItem, which work on the total in seconds and hand it to SetDurationSeconds. The
// handlers share the focused field, the field being typed into, the tracking state, the repeat
// direction and the mouse capture, so a press has to be ended by OnButtonUp or CancelTracking,
// which reset the last three together. The two times are in milliseconds.
const UINT kRepeatPause = 500, kRepeatPeriod = 100;

CPoint PointOf(LPARAM lParam)
{
    // The casts keep the sign, because under capture the pointer can be left of or above the
    // editor: a low word of 0xFFFB must read as -5, not 65531.
    return CPoint((short)LOWORD(lParam), (short)HIWORD(lParam));
}

bool KeyDown(int key)
{
    return (::GetKeyState(key) & 0x8000) != 0;
}
} // namespace

// ---------------------------------------------------------------------------
// Fields: selection, stepping, typing

CExtDurationWnd::ITEM_INFO* CExtDurationWnd::ItemAt(CPoint point) const
{
    // Labels are found too; SelectItem turns a label into the field it belongs to.
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        if (m_arrItems[i]->IsVisible() && m_arrItems[i]->m_rcRect.PtInRect(point))
            return m_arrItems[i];
    return NULL;
}

void CExtDurationWnd::SelectItem(ITEM_INFO* item)
{
    // A label cannot hold the focus, so the field it is attached to takes it. A label attached to
    // no field clears the selection.
    if (item != NULL && item->IsLabel())
    {
        ITEM_INFO* owner = NULL;
        for (INT_PTR i = 0; i < m_arrItems.GetSize() && owner == NULL; ++i)
            for (INT_PTR j = 0; j < m_arrItems[i]->m_arrAttached.GetSize(); ++j)
                if (m_arrItems[i]->m_arrAttached[j] == item)
                    owner = m_arrItems[i];
        item = owner;
    }
    // Leaving a half-typed field settles it first. Selecting the same field again skips this, but
    // still ends the typing below, so the next digit starts a new number.
    if (m_pTypingItem != NULL && m_pTypingItem != item)
        CommitTypedYear();
    m_pFocusedItem = item;
    m_pTypingItem = NULL;
    if (GetSafeHwnd() != NULL)
        Invalidate();
    OnItemSelected();
}

void CExtDurationWnd::SelectNextItem(bool forward, bool wrap)
{
    CArray<ITEM_INFO*, ITEM_INFO*> fields;
    // Stays -1 when nothing is focused or the focused field is hidden.
    INT_PTR current = -1;
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        if (!m_arrItems[i]->IsLabel() && m_arrItems[i]->IsVisible())
        {
            if (m_arrItems[i] == m_pFocusedItem)
                current = fields.GetSize();
            fields.Add(m_arrItems[i]);
        }
    const INT_PTR n = fields.GetSize();
    if (n == 0)
        return;
    INT_PTR next = current < 0 ? (forward ? 0 : n - 1) : current + (forward ? 1 : -1);
    if (next < 0 || next >= n)
    {
        if (!wrap)
            return;
        // Adding n first keeps the remainder from being negative: with three fields, -1 becomes 2
        // and 3 becomes 0.
        next = (next + n) % n;
    }
    SelectItem(fields[next]);
}

void CExtDurationWnd::ApplyFieldNumber(const ITEM_INFO* item, int number)
{
    const LONGLONG unit = UnitSeconds(item->m_nKind);
    // Swaps this field's share of the total for the new one, so the other fields keep theirs. With
    // 1 h 30 min, typing 45 minutes gives 5400 - 1800 + 2700 = 6300 seconds. It relies on m_nValue
    // matching m_spanValue.
    const LONGLONG total = TotalSeconds(m_spanValue.GetTotalDays()) - (LONGLONG)item->m_nValue * unit + number * unit;
    // A total out of range is dropped without a message and the old value stays.
    if (total >= 0 && total < kMaxTotalSeconds)
        SetDurationSeconds(total);
}

void CExtDurationWnd::StepFocusedItem(int delta)
{
    ITEM_INFO* item = m_pFocusedItem;
    // The range test relies on DAY to SECOND being consecutive in ItemKind.
    if (item == NULL || item->m_nKind < DAY || item->m_nKind > SECOND)
        return;
    if (GetStepCarry())
    {
        // With carry on, the whole total moves, so larger fields follow: 1:59:00 plus one minute
        // is 7140 + 60 = 7200 seconds, or 2:00:00.
        const LONGLONG total = TotalSeconds(m_spanValue.GetTotalDays()) + delta * UnitSeconds(item->m_nKind);
        if (total >= 0 && total < kMaxTotalSeconds)
            SetDurationSeconds(total);
        return;
    }
    LONGLONG number = (LONGLONG)item->m_nValue + delta;
    // Without carry only this field changes. Days stop at zero, while the smaller units wrap.
    if (item->m_nKind == DAY)
        number = std::max(0LL, number);
    else
    {
        // Minutes go from 59 up to 0 and from 0 down to 59, leaving the hours alone. The first
        // visible field has no larger one before it, so it may grow past the top, such as from 23
        // to 24 hours.
        const int top = item->m_nKind == HOUR ? 23 : 59;
        if (number < 0)
            number = top;
        else if (number > top && !IsFirstVisibleField(item))
            number = 0;
    }
    if (number <= INT_MAX)
        ApplyFieldNumber(item, (int)number);
}

void CExtDurationWnd::OnDigit(int digit)
{
    ITEM_INFO* item = m_pFocusedItem;
    if (IsReadOnly() || item == NULL || item->IsLabel())
        return;
    // A digit extends the number only while typing goes on in the same field: 4 then 5 gives 45.
    // The first digit after a selection replaces the old number. The 64-bit product cannot
    // overflow for an int value.
    const LONGLONG typed = item == m_pTypingItem ? (LONGLONG)item->m_nValue * 10 + digit : digit;
    const int number = LimitFieldNumber(item->m_nKind, typed, IsFirstVisibleField(item), digit);
    m_pTypingItem = item;
    ApplyFieldNumber(item, number);
}

// ---------------------------------------------------------------------------
// Clipboard

CString CExtDurationWnd::ClipboardText() const
{
    CString text;
    if (!::OpenClipboard(m_hWnd))
        return text;
    // The clipboard keeps ownership of this handle, so the text is copied while locked and the
    // handle is never freed here.
    HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
    const wchar_t* p = data != NULL ? (const wchar_t*)::GlobalLock(data) : NULL;
    if (p != NULL)
    {
        text = p;
        ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    return text;
}

void CExtDurationWnd::CopyFocusedItem()
{
    if (m_pFocusedItem == NULL || !::OpenClipboard(m_hWnd))
        return;
    CString text = GetItemText(m_pFocusedItem);
    text.Remove(L' ');
    // The extra character is the terminating null that CF_UNICODETEXT requires.
    const size_t bytes = (text.GetLength() + 1) * sizeof(wchar_t);
    // SetClipboardData requires movable memory.
    HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    void* p = mem != NULL ? ::GlobalLock(mem) : NULL;
    // The clipboard is emptied only once the new text is ready, so a failed allocation leaves its
    // old contents in place.
    if (p != NULL)
    {
        memcpy(p, (LPCTSTR)text, bytes);
        ::GlobalUnlock(mem);
        ::EmptyClipboard();
        // On success the system owns the block; it may be freed here only when the call fails.
        if (::SetClipboardData(CF_UNICODETEXT, mem) == NULL)
            ::GlobalFree(mem);
    }
    else if (mem != NULL)
        ::GlobalFree(mem);
    ::CloseClipboard();
}

void CExtDurationWnd::PasteToFocusedItem()
{
    ITEM_INFO* item = m_pFocusedItem;
    if (item == NULL || item->IsLabel())
        return;
    // Reads the leading number, so "12 min" gives 12. Text without one, an empty or unavailable
    // clipboard, zero and negative numbers all leave the field unchanged.
    const LONGLONG n = _wtoi64(ClipboardText());
    if (n <= 0)
        return;
    LONGLONG number = std::min<LONGLONG>(n, INT_MAX);
    // Too large a number is cut to the top of the field: 75 pasted into minutes after an hour
    // field becomes 59, but stays 75 when minutes come first.
    if (item->m_nKind != DAY && !IsFirstVisibleField(item))
        number = std::min<LONGLONG>(number, item->m_nKind == HOUR ? 23 : 59);
    ApplyFieldNumber(item, (int)number);
}

// ---------------------------------------------------------------------------
// Mouse

void CExtDurationWnd::StopRepeat()
{
    // Cleared before the timers are killed, because a timer message already queued may still
    // arrive; WindowProc then finds 0 and does not step.
    m_nRepeatDirection = 0;
    if (GetSafeHwnd() == NULL)
        return;
    KillTimer(TIMER_REPEAT);
    KillTimer(TIMER_REPEAT_PAUSE);
}

void CExtDurationWnd::SetTrackingState(int state, int animation)
{
    // Mouse moves that stay over the same part end here and start no new fade.
    if (state == m_nTrackingState)
        return;
    // The state changes inside the callback so that the old look can be taken before it. The
    // hovered bit is set for any state but idle and must change along with it.
    ExtAnimateLookChange(this, this, animation,
                         [this, state]()
                         {
                             m_nTrackingState = state;
                             m_nFlags = state != TS_IDLE ? (m_nFlags | 0x08) : (m_nFlags & ~0x08);
                         });
}

bool CExtDurationWnd::IsPressedState(int state)
{
    return state == TS_DROP_PRESSED || state == TS_UP_PRESSED || state == TS_DOWN_PRESSED;
}

void CExtDurationWnd::OnButtonDown(CPoint point)
{
    // Comes before the read-only test, so a read-only editor still takes the focus on a click.
    if ((GetStyle() & WS_TABSTOP) != 0)
        SetFocus();
    if (IsReadOnly())
        return;
    if (ITEM_INFO* item = ItemAt(point))
        SelectItem(item);
    int state = TS_IDLE;
    switch (HitTest(point))
    {
    case HT_DROP_BUTTON:
        StopRepeat();
        state = TS_DROP_PRESSED;
        break;
    case HT_SPIN_UP:
    case HT_SPIN_DOWN:
    {
        const bool up = HitTest(point) == HT_SPIN_UP;
        state = up ? TS_UP_PRESSED : TS_DOWN_PRESSED;
        // The direction must be set before the timer runs, since a tick that finds 0 stops the
        // repeat. The first step is made at once, without waiting for the pause.
        m_nRepeatDirection = up ? 1 : 2;
        StepFocusedItem(up ? 1 : -1);
        SetTimer(TIMER_REPEAT_PAUSE, kRepeatPause, NULL);
        break;
    }
    default:
        StopRepeat();
        break;
    }
    // Capture makes sure the button-up arrives even when the pointer has left the editor.
    if (state != TS_IDLE)
        SetCapture();
    SetTrackingState(state, state != TS_IDLE ? 2 : 3);
}

void CExtDurationWnd::OnButtonUp(CPoint point)
{
    (void)point;
    // Saved because the reset below loses which button was pressed. The drop-down opens last, when
    // timers and capture are already released.
    const int state = m_nTrackingState;
    StopRepeat();
    SetTrackingState(TS_IDLE, 3);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (state == TS_DROP_PRESSED && !IsReadOnly())
        DropDown();
}

void CExtDurationWnd::OnMouseMoveTo(CPoint point, bool checkHover)
{
    if (checkHover && !CExtPopupMenuWnd::IsHoverAllowed(m_hWnd, ::GetActiveWindow(), true, true, false))
        return;
    const int state = m_nTrackingState;
    // A pressed button keeps its state until release or cancel, wherever the pointer goes.
    if (IsPressedState(state))
        return;
    // Hit codes not listed below, such as HT_BUTTON_STRIP, keep the current state.
    int next = state;
    switch (HitTest(point))
    {
    case HT_NOWHERE:
        next = TS_IDLE;
        break;
    case HT_FIELDS:
        next = TS_HOVER;
        break;
    case HT_DROP_BUTTON:
        next = TS_DROP_HOVER;
        break;
    case HT_SPIN_UP:
        next = TS_UP_HOVER;
        break;
    case HT_SPIN_DOWN:
        next = TS_DOWN_HOVER;
        break;
    default:
        break;
    }
    SetTrackingState(next, next != TS_IDLE ? 0 : 1);
    // The capture tells us when the pointer leaves the editor.
    if (next != TS_IDLE && ::GetCapture() != m_hWnd)
        SetCapture();
    else if (next == TS_IDLE && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void CExtDurationWnd::CancelTracking()
{
    // Guards against re-entry: ReleaseCapture sends WM_CAPTURECHANGED at once, which can lead back
    // here through WindowProc.
    if ((m_nFlags & 0x10) != 0)
        return;
    m_nFlags |= 0x10;
    if (GetSafeHwnd() != NULL)
    {
        StopRepeat();
        SetTrackingState(TS_IDLE, IsPressedState(m_nTrackingState) ? 3 : 1);
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
    }
    m_nFlags &= ~0x10;
}

// ---------------------------------------------------------------------------
// Keys

bool CExtDurationWnd::OnKey(UINT key)
{
    const bool ctrl = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT);
    switch (key)
    {
    case VK_TAB:
        // WM_GETDLGCODE claims all keys, so the dialog no longer handles Tab and the focus must be
        // moved here. A wParam of 1 means the previous control.
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_NEXTDLGCTL, shift ? 1 : 0, 0);
        return true;
    case VK_HOME:
    case VK_END:
        // With no current field, SelectNextItem starts from an end: Home picks the first field and
        // End the last.
        m_pFocusedItem = NULL;
        SelectNextItem(key == VK_HOME);
        return true;
    case VK_LEFT:
        SelectNextItem(false);
        return true;
    // Separator keys act like the right arrow, so typing "1.30" fills two neighbouring fields.
    case VK_RIGHT:
    case VK_DECIMAL:
    case VK_DIVIDE:
    case VK_OEM_COMMA:
    case VK_OEM_MINUS:
    case VK_OEM_PERIOD:
    case VK_OEM_2:
        SelectNextItem(true);
        return true;
    case VK_UP:
    case VK_DOWN:
        if (!IsReadOnly() && GetStatus() == STATUS_VALID)
            StepFocusedItem(key == VK_UP ? 1 : -1);
        return true;
    case VK_F4:
        if (!IsReadOnly())
            DropDown();
        return true;
    case VK_INSERT:
        if (ctrl)
            CopyFocusedItem();
        else if (shift && !IsReadOnly())
            PasteToFocusedItem();
        // Plain Insert is reported as unhandled and goes on to the default processing. Copying
        // works in a read-only editor, pasting does not.
        return ctrl || shift;
    case 'C':
        if (ctrl)
            CopyFocusedItem();
        return ctrl;
    case 'V':
        if (ctrl && !IsReadOnly())
            PasteToFocusedItem();
        return ctrl;
    default:
        break;
    }
    // The virtual key codes of the top-row digits equal their characters, so the subtraction gives
    // 0 to 9.
    if (key >= '0' && key <= '9')
        OnDigit(key - '0');
    else if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        OnDigit(key - VK_NUMPAD0);
    else
        return false;
    return true;
}

// ---------------------------------------------------------------------------
// Messages

LRESULT CExtDurationWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The pointer may have moved while the menu was open, so the hover state is worked out again
    // from its present position, without the hover check.
    if (message == CExtPopupMenuWnd::g_nMsgNotifyMenuClosed && GetSafeHwnd() != NULL)
    {
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        OnMouseMoveTo(pt, false);
    }
    if (ExtPaintClientMessage(this, message, wParam, [this](CDC& dc, const CRect& client) { PaintEditor(dc, client); }))
        return 0;
    if (ExtMessageEndsTracking(m_hWnd, message, wParam, lParam, m_nTrackingState != TS_IDLE))
        CancelTracking();
    switch (message)
    {
    case WM_ERASEBKGND:
        // Reports the background as erased, which avoids flicker before PaintEditor draws.
        return TRUE;
    case WM_SIZE:
    {
        const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
        CRect client;
        GetClientRect(&client);
        SetRect(client);
        UpdateLayout(true, true);
        return r;
    }
    case WM_SETFONT:
        m_hFont = (HFONT)wParam;
        UpdateLayout(true, LOWORD(lParam) != 0);
        return 0;
    case WM_GETFONT:
        return (LRESULT)m_hFont;
    case WM_ENABLE:
    case WM_SETFOCUS:
        Invalidate();
        break;
    case WM_KILLFOCUS:
        // CommitTypedYear does nothing in this class; it is a hook for derived editors.
        if (m_pTypingItem != NULL)
            CommitTypedYear();
        Invalidate();
        break;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_DISPLAYCHANGE:
    case WM_THEMECHANGED:
        ExtRelaySystemChange(this, message, wParam, lParam);
        UpdateLayout(true, true);
        break;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click, and must count as a press so
    // that fast clicks on a spin button each make a step.
    case WM_LBUTTONDBLCLK:
        OnButtonDown(PointOf(lParam));
        return 0;
    case WM_LBUTTONUP:
        OnButtonUp(PointOf(lParam));
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMoveTo(PointOf(lParam), true);
        return 0;
    case WM_MOUSEWHEEL:
    {
        // The high word is signed. Only its direction counts, so one message makes one step
        // however far the wheel turned.
        const short delta = (short)HIWORD(wParam);
        if (IsReadOnly() || delta == 0)
            break;
        StepFocusedItem(delta > 0 ? 1 : -1);
        return 0;
    }
    case WM_KEYDOWN:
        if (OnKey((UINT)wParam))
            return 0;
        break;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
    case WM_TIMER:
        if (wParam == TIMER_REPEAT_PAUSE || wParam == TIMER_REPEAT)
        {
            // The first tick ends the pause, starts the faster timer and also steps: a held button
            // steps at about 0, 500, 600 and 700 ms.
            if (wParam == TIMER_REPEAT_PAUSE)
            {
                KillTimer(TIMER_REPEAT_PAUSE);
                SetTimer(TIMER_REPEAT, kRepeatPeriod, NULL);
            }
            if (m_nRepeatDirection != 0)
                StepFocusedItem(m_nRepeatDirection == 1 ? 1 : -1);
            else
                StopRepeat();
            return 0;
        }
        // Other timer ids are offered to the animation before the default processing.
        if (OnAnimationTimer((UINT)wParam))
            return 0;
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
