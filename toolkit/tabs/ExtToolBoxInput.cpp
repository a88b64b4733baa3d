// The tool box's messages: mouse presses and releases, hover with tips and
// the full-size popup, the arrow buttons' auto-repeat, the wheel, keys, the
// cancel rules and in-place editing of a caption or list item.
#include "ExtToolBoxWnd.h"
#include "ItemTextEdit.h"
#include "navigation/ExtContentExpandWnd.h"
#include "paint/PaintManager.h"

#include <windowsx.h>

#include <algorithm>

// Turns window messages into presses, hover, scrolling, key moves and in-place editing. WindowProc
// hands each message to a handler, and the handlers share the pressed item, the hovered item, the
// arrow button bits and the editor's handle. A press is recorded on button down, may become a drag
// on a move, and is completed on button up. WM_CANCELMODE is the common way to drop all of this,
// so handlers send it before they start something new. The editor is a child window that reports
// back to the box when it ends, and it must not be touched after that.
typedef CExtToolBoxWnd::TOOLBOX_ITEM_DATA Item;

// ---------------------------------------------------------------------------
// Window procedure

BOOL CExtToolBoxWnd::PreTranslateMessage(MSG* msg)
{
    // The tip control has to see the mouse messages before they are dispatched, or it cannot time
    // its tips.
    if (TipsInUse())
        m_wndToolTip.RelayEvent(msg);
    return CExtScrollWnd::PreTranslateMessage(msg);
}

LRESULT CExtToolBoxWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The macros keep the sign, which matters under capture, when the cursor can be left of or
    // above the window. For the wheel message the point is in screen coordinates.
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    if (message == CExtContentExpandWnd::g_nMsgPaintItemContent)
        return OnPaintPopupContent(wParam);
    switch (message)
    {
    case WM_DESTROY:
    case WM_NCDESTROY:
        StopAllItemAnimations();
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
    {
        // The editor stands at a fixed place over its item, so it has to go before the content
        // moves beneath it.
        StopAllItemAnimations();
        DestroyEditor(m_hWndEditor);
        const LRESULT result = CExtScrollWnd::WindowProc(message, wParam, lParam);
        UpdateToolBoxWnd(false, false);
        return result;
    }
    case WM_NOTIFY:
    {
        const NMHDR* header = (const NMHDR*)lParam;
        if (header != NULL && header->code == TTN_SHOW && header->hwndFrom == m_wndToolTip.GetSafeHwnd())
        {
            // Raises the tip above other windows without moving, sizing or activating it.
            m_wndToolTip.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            return 0;
        }
        break;
    }
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
    case WM_SHOWWINDOW:
    {
        // The base class goes first, so that the layout below works with the new size. The cancel
        // drops hover, press and editor, whose positions belong to the old layout.
        const LRESULT result = CExtScrollWnd::WindowProc(message, wParam, lParam);
        if (IsWindowVisible())
        {
            SendMessage(WM_CANCELMODE);
            UpdateToolBoxWnd(true, message != WM_SHOWWINDOW);
        }
        return result;
    }
    case WM_CANCELMODE:
    {
        const LRESULT result = CExtScrollWnd::WindowProc(message, wParam, lParam);
        OnCancelModeMessage();
        return result;
    }
    case WM_CAPTURECHANGED:
        // lParam is the window that gains the capture. Taking it ourselves cancels nothing.
        if ((HWND)lParam != m_hWnd)
            CancelIfBusy();
        break;
    case WM_KILLFOCUS:
        // Focus that moves to a child, such as the editor, does not count as leaving the box.
        if ((HWND)wParam == NULL || !::IsChild(m_hWnd, (HWND)wParam))
            CancelIfBusy();
        break;
    case WM_LBUTTONDOWN:
        OnLeftDown(point);
        return 0;
    case WM_LBUTTONUP:
        OnLeftUp(point);
        return 0;
    case WM_LBUTTONDBLCLK:
        OnDoubleClick(point);
        return 0;
    case WM_MOUSEMOVE:
        OnMove(point, (UINT)wParam);
        return 0;
    case WM_MOUSEWHEEL:
    {
        const UINT keys = GET_KEYSTATE_WPARAM(wParam);
        const short delta = GET_WHEEL_DELTA_WPARAM(wParam);
        // A wheel step that the box does not use goes on to the base class, for example in tree
        // mode.
        if (!HandleMouseWheel(keys, delta, true))
            CExtScrollWnd::HandleMouseWheel(keys, delta, point.x, point.y);
        return 0;
    }
    case WM_KEYDOWN:
        OnKeyDown((UINT)wParam);
        return 0;
    case WM_TIMER:
        // The box's own three timers are taken here; other ids are offered to the item animations
        // and then to the base class.
        if (wParam == kTimerHover || wParam == kTimerRepeat || wParam == kTimerRedraw)
        {
            OnTimerMessage(wParam);
            return 0;
        }
        if (OnAnimationTimer((UINT)wParam))
            return 0;
        break;
    default:
        break;
    }
    return CExtScrollWnd::WindowProc(message, wParam, lParam);
}

void CExtToolBoxWnd::CancelIfBusy()
{
    // An open editor alone does not count as busy, so a change of focus or capture does not drop
    // the typed text through this path.
    if (m_pPressedItem != NULL || m_pHoverItem != NULL || (m_nState & (kStateUpHeld | kStateDownHeld)) != 0)
        SendMessage(WM_CANCELMODE);
}

void CExtToolBoxWnd::OnCancelModeMessage()
{
    // "ended" records that something was dropped and a redraw is due; "release" records that a
    // press or an arrow was held, which is when the capture was taken.
    bool ended = false, release = false;
    if (m_hWndEditor != NULL)
    {
        DestroyEditor(m_hWndEditor);
        ended = true;
    }
    if (m_pHoverItem != NULL)
    {
        m_pHoverItem->ModifyItemStyle(0, Item::kHover);
        m_pHoverItem = NULL;
        ended = true;
    }
    if (m_pPressedItem != NULL)
    {
        Item* pressed = m_pPressedItem;
        // The pointer is cleared before the style changes, so a cancel that arrives in between
        // finds no press.
        m_pPressedItem = NULL;
        pressed->ModifyItemStyle(0, Item::kPressed);
        ended = release = true;
    }
    if ((m_nState & kStateButtons) != 0)
    {
        m_nRepeatCount = 0;
        m_nState &= ~kStateButtons;
        KillTimer(kTimerRepeat);
        ended = release = true;
    }
    // Done even when nothing was in progress, since a tip or popup can be left over on its own.
    HideTipAndPopup();
    m_ptPress = CPoint(-1, -1);
    if (!ended)
        return;
    // Releasing sends WM_CAPTURECHANGED, which leads to CancelIfBusy. The state is already cleared
    // by now, so that call does not start another cancel.
    if (release && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    UpdateToolBoxWnd(false, false);
    // A second, late redraw of the whole window including its frame; OnTimerMessage stops this
    // timer on its first tick.
    SetTimer(kTimerRedraw, 1, NULL);
}

// ---------------------------------------------------------------------------
// Mouse

void CExtToolBoxWnd::OnLeftDown(CPoint point)
{
    if (m_hWndEditor != NULL)
    {
        CRect editor;
        ::GetWindowRect(m_hWndEditor, &editor);
        ScreenToClient(&editor);
        // A click within the editor's rectangle leaves the edit running.
        if (editor.PtInRect(point))
            return;
    }
    // The order matters. Focus moving to the box makes the editor apply its text and end itself,
    // after which m_hWndEditor is NULL and DestroyEditor has nothing to do. Destroying first would
    // lose the text.
    if (::GetFocus() != m_hWnd)
        SetFocus();
    DestroyEditor(m_hWndEditor);
    m_ptPress = CPoint(-1, -1);
    if (Item* hit = HitTest(point.x, point.y))
    {
        // A press still recorded here never got its release; its mark is removed before the new
        // item takes over. Otherwise, pressing a row that is already selected, or the active
        // caption, tries to open the editor. If none opens, the click goes on as a normal press.
        if (m_pPressedItem != NULL)
            m_pPressedItem->ModifyItemStyle(0, Item::kPressed);
        else if (hit->Is(Item::kSelected) || hit == m_pActiveGroup)
        {
            SendMessage(WM_CANCELMODE);
            m_hWndEditor = OnStartItemTextEdit(hit);
            // A press that opened the editor must not keep the mouse from it.
            if (m_hWndEditor != NULL)
                return;
        }
        // The start point is kept for the drag test in OnMove; (-1, -1) means that there is none.
        m_ptPress = point;
        m_pPressedItem = hit;
        hit->ModifyItemStyle(Item::kPressed, 0);
        // With the capture, the release arrives here even if the cursor has left the window.
        CWnd::SetCapture();
        UpdateToolBoxWnd(true, false);
        return;
    }
    // The held bit says which arrow the press began on, the hot bit that the cursor is over it. An
    // arrow that cannot scroll takes no press.
    bool up;
    if (::PtInRect(&m_rcDown, point) && CanScroll(false))
        up = false, m_nState |= kStateDownHeld | kStateDownHot;
    else if (::PtInRect(&m_rcUp, point) && CanScroll(true))
        up = true, m_nState |= kStateUpHeld | kStateUpHot;
    else
        return;
    m_nRepeatCount = 0;
    UpdateToolBoxWnd(true, false);
    CWnd::SetCapture();
    // The press itself does not scroll; the steps come from OnRepeatTimer.
    SetTimer(kTimerRepeat, GetScrollTimerPeriod(up), NULL);
}

void CExtToolBoxWnd::OnLeftUp(CPoint point)
{
    // This release belongs to the press that opened the editor, so it must not select or click
    // anything.
    if (m_hWndEditor != NULL)
        return;
    if (Item* pressed = m_pPressedItem)
    {
        // Cleared first, because selecting the item or releasing the capture can lead back to
        // CancelIfBusy, which would treat a remaining press as one to cancel.
        m_pPressedItem = NULL;
        pressed->ModifyItemStyle(0, Item::kPressed);
        // A click counts when the button is released over the item it was pressed on. Sliding off
        // before the release just takes back the pressed look.
        if (HitTest(point.x, point.y) == pressed)
        {
            if (IsTreeMode() && pressed->IsGroup())
                ExpandGroup(pressed, 3, true, !m_wndScrollBar.IsWindowVisible());
            else
                ItemSelect(pressed, true, true);
            // Called after the selection or expansion, so the handler finds the new state. The
            // item is not used again after this call.
            OnItemClick(pressed);
        }
        else
            UpdateToolBoxWnd(true, false);
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        m_ptPress = CPoint(-1, -1);
        return;
    }
    if ((m_nState & (kStateUpHeld | kStateDownHeld)) != 0)
    {
        KillTimer(kTimerRepeat);
        // The bits go before the capture is released, for the same reason as the pressed item
        // above.
        m_nState &= ~kStateButtons;
        m_nRepeatCount = 0;
        UpdateToolBoxWnd(true, false);
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        return;
    }
    // A release with no press and no held arrow can still open the editor, on a selected row or
    // the active caption.
    Item* hit = HitTest(point.x, point.y);
    if (hit != NULL && (hit->Is(Item::kSelected) || hit == m_pActiveGroup) && !IsSwitchAnimating())
    {
        SendMessage(WM_CANCELMODE);
        m_hWndEditor = OnStartItemTextEdit(hit);
    }
}

void CExtToolBoxWnd::OnDoubleClick(CPoint point)
{
    if (Item* hit = HitTest(point.x, point.y))
    {
        SendMessage(WM_CANCELMODE);
        m_hWndEditor = OnStartItemTextEdit(hit);
    }
}

void CExtToolBoxWnd::OnMove(CPoint point, UINT keys)
{
    if (m_pPressedItem != NULL)
    {
        Item* pressed = m_pPressedItem;
        // Copied because the cancel below resets m_ptPress and m_pPressedItem, while
        // OnStartItemDrag still needs both.
        const CPoint start(m_ptPress);
        if (start.x >= 0 && OnQueryStartItemDrag(pressed, start.x, start.y, point.x, point.y, keys))
        {
            m_ptPress = CPoint(-1, -1);
            SendMessage(WM_CANCELMODE);
            OnStartItemDrag(pressed, start.x, start.y, point.x, point.y, keys);
        }
        // While an item is pressed, the hover does not change.
        return;
    }
    if ((m_nState & (kStateUpHeld | kStateDownHeld)) != 0 || IsSwitchAnimating() || m_hWndEditor != NULL || !CanHover())
        return;
    Item* hit = HitTest(point.x, point.y);
    if (hit != NULL && hit != m_pHoverItem)
    {
        // The timer is started when hover begins; moving from one item to the next leaves it
        // running.
        const bool first = m_pHoverItem == NULL;
        hit->ModifyItemStyle(Item::kHover, 0);
        UpdateToolBoxWnd(true, false);
        if (first)
            SetTimer(kTimerHover, 50, NULL);
    }
    else if (hit == NULL && m_pHoverItem != NULL)
        SendMessage(WM_CANCELMODE);
}

void CExtToolBoxWnd::OnTimerMessage(UINT_PTR id)
{
    if (id == kTimerRepeat)
        return OnRepeatTimer();
    if (id == kTimerRedraw)
    {
        // One tick is enough; without this the window would be redrawn on each tick.
        KillTimer(kTimerRedraw);
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_FRAME);
        return;
    }
    if (m_pHoverItem == NULL)
    {
        KillTimer(kTimerHover);
        return;
    }
    // The hover is left alone during a press, but the timer keeps running to resume the check
    // afterwards.
    if (m_pPressedItem != NULL || (m_nState & (kStateUpHeld | kStateDownHeld)) != 0)
        return;
    // No mouse move arrives once the cursor is outside the window, so its position is polled. The
    // hover also ends when another item has come to lie under a still cursor.
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    if (!CExtScrollWnd::GetContentRect().PtInRect(cursor) || HitTest(cursor.x, cursor.y) != m_pHoverItem)
    {
        KillTimer(kTimerHover);
        SendMessage(WM_CANCELMODE);
    }
}

void CExtToolBoxWnd::OnRepeatTimer()
{
    const bool up = (m_nState & kStateUpHeld) != 0;
    if (!up && (m_nState & kStateDownHeld) == 0)
    {
        KillTimer(kTimerRepeat);
        return;
    }
    // A new layout can take the arrows away while one is held; the press is then dropped.
    if (::IsRectEmpty(&m_rcUp) || ::IsRectEmpty(&m_rcDown))
    {
        KillTimer(kTimerRepeat);
        SendMessage(WM_CANCELMODE);
        return;
    }
    const BYTE hot = up ? kStateUpHot : kStateDownHot;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    const bool inside = ::PtInRect(up ? &m_rcUp : &m_rcDown, cursor) != FALSE;
    // Reacts to the cursor crossing the button's edge. Leaving it clears the hot bit and the
    // repeat count, and later ticks stop at the test below. Coming back sets the bit again, and
    // scrolling goes on with the next tick.
    if (inside != ((m_nState & hot) != 0))
    {
        // Outside the held button it shows released and waits for the cursor.
        m_nState ^= hot;
        if (!inside)
            m_nRepeatCount = 0;
        Invalidate();
        return;
    }
    if (!inside)
        return;
    // The step is signed and the result is kept within 0 and the limit: position 10 with step 5
    // and limit 12 gives 12, position 2 with step -5 gives 0.
    const int position = std::max(0, std::min(m_nScrollPos + GetScrollStep(up), m_nScrollLimit));
    ++m_nRepeatCount;
    // At the end of the range the timer runs on, but nothing is laid out or redrawn.
    if (position == m_nScrollPos)
        return;
    m_nScrollPos = position;
    UpdateToolBoxWnd(true, false);
}

// ---------------------------------------------------------------------------
// Hover, tips and the full-size popup

bool CExtToolBoxWnd::TipsInUse() const
{
    // The handle test covers the time before the tip window is created, so callers may use
    // m_wndToolTip without a check of their own.
    return (m_dwStyle & (kTipGroup | kTipGridItem | kTipListItem)) != 0 && m_wndToolTip.GetSafeHwnd() != NULL;
}

void CExtToolBoxWnd::HideTipAndPopup()
{
    if (TipsInUse())
    {
        // The box registers a single tool, with id 1, and moves it from item to item.
        m_wndToolTip.DelTool(this, 1);
        CancelToolTips();
    }
    m_pPopup->DestroyExpandWnd();
}

void CExtToolBoxWnd::OnHoverItemChanged(Item*, Item* item)
{
    if (item == NULL || !CanHover())
        HideTipAndPopup();
    else
    {
        const CRect rect = GetItemRect(item);
        CRect visible(rect);
        // Captions outside tree mode lie outside the content area, so they are not cut to it. An
        // item scrolled out of view ends up with an empty rectangle and gets neither popup nor
        // tip.
        if (IsTreeMode() || !item->IsGroup())
            visible.IntersectRect(&visible, &m_rcContent);
        const bool popup = !visible.IsRectEmpty() && item->NeedsFullSizePopup();
        if (popup)
        {
            CRect full(rect);
            // Same place and height as the item but with its full width, so the popup lies exactly
            // over the item's start.
            full.right = full.left + item->m_nWidth;
            // Activate takes the owner's client coordinates.
            m_pPopup->Activate(full, this, 0x84F);
        }
        if (!visible.IsRectEmpty() && TipsInUse())
        {
            // The old tool goes first because the new one has the same id. No tip is shown next to
            // a popup.
            m_wndToolTip.DelTool(this, 1);
            if (popup || !item->NeedsToolTip())
                CancelToolTips();
            else
                m_wndToolTip.AddTool(this, item->GetText(), &visible, 1);
        }
        if (!popup)
            m_pPopup->DestroyExpandWnd();
    }
    // A floating mini frame repaints late, or the hover mark stays drawn.
    CWnd* frame = GetSafeHwnd() != NULL ? GetParentFrame() : NULL;
    if (frame != NULL && frame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
        SetTimer(kTimerRedraw, 1, NULL);
}

LRESULT CExtToolBoxWnd::OnPaintPopupContent(WPARAM wParam)
{
    // The popup shows the hovered item, painted by the same code into the popup's DC. Returning 0
    // means that nothing was painted.
    if (m_pHoverItem == NULL || wParam == 0)
        return 0;
    CExtContentExpandWnd::PAINT_ITEM_CONTENT& content = *(CExtContentExpandWnd::PAINT_ITEM_CONTENT*)wParam;
    m_pHoverItem->Paint(content.m_dc, content.m_rcItem);
    return 1;
}

// ---------------------------------------------------------------------------
// Wheel and keys

bool CExtToolBoxWnd::HandleMouseWheel(UINT flags, short delta, LONG x, LONG y)
{
    // For callers other than the window's own message: the cursor must then be over the box or its
    // popup, and the base class gets what the box leaves.
    return HandleMouseWheel(flags, delta, false) || CExtScrollWnd::HandleMouseWheel(flags, delta, x, y);
}

bool CExtToolBoxWnd::HandleMouseWheel(UINT keys, short delta, bool fromMessage)
{
    if (GetSafeHwnd() == NULL || !IsWindowVisible() || !IsWindowEnabled())
        return false;
    if (IsTreeMode() && (m_dwStyle & kTreeScrollBar) != 0)
        UpdateToolBoxWnd(false, false);
    if (!fromMessage)
    {
        CPoint cursor;
        ::GetCursorPos(&cursor);
        const HWND under = ::WindowFromPoint(cursor);
        // The popup covers the hovered item, so being over it counts as being over the box. The
        // NULL test is needed because a popup without a window has a NULL handle too, and the two
        // would match.
        if (under != m_hWnd && (under == NULL || under != m_pPopup->GetSafeHwnd()))
            return false;
    }
    if ((keys & MK_CONTROL) != 0)
    {
        // Away from the user goes back to the previous group.
        ActivateNextGroup(delta > 0);
        return true;
    }
    if (IsTreeMode())
        return false;
    const bool up = delta > 0;
    // At the end of the range, or with a delta of 0, the message is left to the caller.
    if ((up && !CanScroll(true)) || (!up && (delta == 0 || !CanScroll(false))))
        return false;
    // The rows are about to move under the cursor, so hover, tip, popup and editor are dropped
    // first.
    SendMessage(WM_CANCELMODE);
    // One message is one step, whatever its delta.
    const int position = std::max(0, std::min(m_nScrollPos + GetScrollStep(up), m_nScrollLimit));
    if (position != m_nScrollPos)
    {
        m_nScrollPos = position;
        UpdateToolBoxWnd(true, false);
    }
    return true;
}

bool CExtToolBoxWnd::OnKeyDown(UINT key)
{
    // Active group and selection are noted before the key is handled; comparing them afterwards
    // gives the return value, true if either one changed.
    Item* active = FindActiveGroup();
    Item* selected = active != NULL ? active->GetSelectedChild() : NULL;
    const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
    switch (key)
    {
    case VK_TAB:
        if ((m_dwStyle & kOneSelection) != 0)
        {
            if (ctrl)
                ActivateNextGroup(true);
            else
                SelectNeighbourItem(false, true, false, false);
        }
        else if ((GetStyle() & WS_POPUP) == 0 && GetParent() != NULL)
        {
            SendMessage(WM_CANCELMODE);
            // With lParam 0, wParam is the direction: nonzero goes to the previous control, so
            // Shift+Tab moves backwards.
            GetParent()->SendMessage(WM_NEXTDLGCTL, ::GetKeyState(VK_SHIFT) < 0, 0);
        }
        break;
    case VK_PRIOR:
    case VK_NEXT:
        SelectItemPage(key == VK_PRIOR);
        break;
    case VK_HOME:
    case VK_END:
        if (ctrl)
            ActivateEdgeGroup(key == VK_HOME);
        else
            SelectEdgeItem(key == VK_HOME);
        break;
    case VK_LEFT:
    case VK_RIGHT:
        SelectNeighbourItem(key == VK_LEFT, false, false, true);
        break;
    case VK_UP:
    case VK_DOWN:
        if (ctrl)
            ActivateNextGroup(key == VK_UP);
        else
            SelectNeighbourItem(key == VK_UP, true, false, false);
        break;
    default:
        return false;
    }
    Item* nowActive = FindActiveGroup();
    if (nowActive != active)
        return true;
    return (nowActive != NULL ? nowActive->GetSelectedChild() : NULL) != selected;
}

// ---------------------------------------------------------------------------
// In-place editing

bool CExtToolBoxWnd::StartItemEdit(Item* item)
{
    // The root is not an item the user can see, so it cannot be edited.
    if (item == NULL || item == m_pRoot || GetSafeHwnd() == NULL || !IsWindowVisible())
        return false;
    // Also closes an editor that is still open on another item.
    SendMessage(WM_CANCELMODE);
    FocusToolBox();
    if (!item->IsGroup() && !item->Is(Item::kSelected))
    {
        // A row is selected before it is edited, and stays selected even if no editor opens.
        item->ModifyItemStyle(Item::kSelected, 0);
        UpdateToolBoxWnd(true, true);
    }
    else
        RecalcLayout(false, 0);
    m_hWndEditor = OnStartItemTextEdit(item);
    return m_hWndEditor != NULL;
}

HWND CExtToolBoxWnd::OnStartItemTextEdit(Item* item)
{
    if (item == NULL || !item->Is(Item::kEditable) || !item->Is(Item::kVisible) || GetSafeHwnd() == NULL)
        return NULL;
    const bool group = item->IsGroup();
    // Rows can be edited just in a list-style group that is the active one; grid cells show no
    // text to edit.
    if (!group && (!item->m_pParent->Is(Item::kList) || item->m_pParent != m_pActiveGroup))
        return NULL;
    // The item's rectangle is read next, so the layout has to be up to date.
    RecalcLayout(false, 0);
    CRect r = GetItemRect(item);
    // Follows the text position in OnPaintItem: 3 pixels, the scaled icon, 3 more.
    r.DeflateRect(3, 2);
    CExtCmdIcon& icon = item->GetIcon();
    if (!icon.IsEmpty())
        r.left += GetPaintManager()->ScaleByDpi(icon.GetSize().cx, 0) + 3;
    // Captions stand outside the items' area; they only stay in the window.
    const CRect area = group && !IsTreeMode() ? CExtScrollWnd::GetContentRect() : CRect(m_rcContent);
    // An editor that sticks out is moved first and cut afterwards: with r from 90 to 110 and the
    // area ending at 100, it moves up to 80 to 100 at full height. The cuts below handle an item
    // larger than the area.
    if (r.top < area.top)
        r.OffsetRect(0, area.top - r.top);
    else if (r.bottom > area.bottom)
        r.OffsetRect(0, area.bottom - r.bottom);
    r.top = std::max(r.top, area.top);
    r.left = std::max(r.left, area.left);
    r.right = std::min(r.right, area.right);
    // Too small to type in, so no editor is opened.
    if (r.Width() <= 9 || r.Height() <= 9)
        return NULL;
    CItemTextEditWnd* editor = new CItemTextEditWnd(item);
    if (!editor->Create(WS_CHILD | ES_AUTOHSCROLL, r, this, 1))
        return NULL;
    return StartItemTextEdit(*editor, item->GetFont(), item->GetText());
}

bool CExtToolBoxWnd::OnItemTextEditDone(Item*, bool)
{
    // Called from within EndEdit, which still has to read the text, so the close is posted instead
    // of sent. Clearing the handle tells the box that editing is over.
    if (m_hWndEditor != NULL && ::IsWindow(m_hWndEditor))
        ::PostMessage(m_hWndEditor, WM_CLOSE, 0, 0);
    m_hWndEditor = NULL;
    return true;
}

void CExtToolBoxWnd::DestroyEditor(HWND editor)
{
    // Cleared before the window goes, so messages sent during its destruction find no editor. The
    // parameter is a copy and stays valid.
    if (editor == m_hWndEditor)
        m_hWndEditor = NULL;
    if (editor == NULL || !::IsWindow(editor))
        return;
    // Destroyed, not ended: the typed text is dropped.
    if (CItemTextEditWnd* wnd = dynamic_cast<CItemTextEditWnd*>(CWnd::FromHandlePermanent(editor)))
        wnd->m_nFlags |= 0x01;
    ::DestroyWindow(editor);
}

BOOL CExtToolBoxWnd::CItemTextEditWnd::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // A window that cannot be made still gets PostNcDestroy, which deletes us.
    return CEdit::Create(style, rect, parent, id);
}

void CExtToolBoxWnd::CItemTextEditWnd::EndEdit(bool apply)
{
    // Bit 0x01 marks the edit as ended. Moving the focus and destroying the window both send
    // WM_KILLFOCUS, which calls this method again; the second call stops here.
    if ((m_nFlags & 0x01) != 0)
        return;
    m_nFlags |= 0x01;
    CExtToolBoxWnd* box = m_pItem->GetToolBoxWnd();
    if (apply && box != NULL)
    {
        // The box may refuse by returning false. The text is then not stored, but the editor still
        // closes.
        if (box->OnItemTextEditDone(m_pItem, true))
        {
            CString text;
            GetWindowText(text);
            m_pItem->SetText(text);
            box->UpdateToolBoxWnd(true, false);
        }
        box->FocusToolBox();
    }
    // This also deletes the object, so callers must not use a member after EndEdit returns.
    DestroyWindow();
}

LRESULT CExtToolBoxWnd::CItemTextEditWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (EndsOnLeavingTheProgram(*this, message, wParam))
        return 0;
    CExtToolBoxWnd* box = m_pItem->GetToolBoxWnd();
    switch (message)
    {
    case WM_GETDLGCODE:
        // Makes a dialog hand over Enter, Escape, Tab and the arrow keys instead of acting on them
        // itself.
        return DLGC_WANTALLKEYS;
    case WM_CHAR:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_TAB)
            return 0; // handled as keys; no beep
        break;
    case WM_KEYDOWN:
        switch (wParam)
        {
        case VK_RETURN:
            EndEdit(true);
            return 0;
        case VK_ESCAPE:
            // The focus loss that follows ends the edit and keeps the text.
            box->FocusToolBox();
            return 0;
        case VK_TAB:
            box->SendMessage(WM_NEXTDLGCTL, ::GetKeyState(VK_SHIFT) < 0, 0);
            return 0;
        case VK_HOME:
        case VK_END:
            // Plain Home and End move the caret as usual. With Ctrl they fall through and leave
            // the editor like the keys below.
            if (::GetKeyState(VK_CONTROL) >= 0)
                break;
            // fall through
        case VK_PRIOR:
        case VK_NEXT:
        case VK_UP:
        case VK_DOWN:
        {
            // Read before EndEdit, which deletes this object. The text is applied, and then the
            // same key goes to the box, so Down, for example, moves on to the next item.
            const HWND target = box->GetSafeHwnd();
            EndEdit(true);
            return ::IsWindow(target) ? ::SendMessage(target, WM_KEYDOWN, wParam, lParam) : 0;
        }
        default:
            break;
        }
        break;
    case WM_KILLFOCUS:
        // The text is kept if the focus goes to the box itself and dropped if it goes anywhere
        // else. The base class is not called, as the window may be gone by now.
        EndEdit((HWND)wParam == box->GetSafeHwnd());
        return 0;
    case WM_NCDESTROY:
        // Ended without the box's answer: the box must not keep the handle.
        if (box->m_hWndEditor == m_hWnd)
            box->m_hWndEditor = NULL;
        break;
    default:
        break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}
