// The navigation pane's mouse, cursor, menus and commands.
#include "ExtPageNavigatorOptionsDlg.h"
#include "ExtPageNavigatorWnd.h"

#include "ExtCmdManager.h"
#include "ResourceManager.h"
#include "ToolkitArt.h"
#include "menus/PopupMenuWnd.h"
#include "paint/ExtBitmap.h"
#include "tabs/ExtTabWnd.h"

#include <cmath>

namespace
{
// Turns mouse, menu and command messages into state bits, selection and layout changes.
// HandleInputMessage dispatches: moves set hot bits or drag the splitter, presses set pressed bits
// and take the capture, and releases act on what was pressed. The menus come back twice, first
// with the prepare message, when item entries are added, then with a command id. In m_nStateFlags
// 0x08 means something is hot, 0x10 a splitter drag, 0x20 the mouse over a movable splitter and
// 0x40 a cancel in progress.
const UINT kCmdFewer = 30375;
const UINT kCmdMore = 30376;
const UINT kCmdAddRemove = 30377;
const UINT kCmdOptions = 30407;
const UINT_PTR kMenuClosedTimer = 1;

struct MenuCommand
{
    UINT id;
    UINT stringId;
    const wchar_t* fallback;
};
// The order here is the order in the configuration menu. TrackContextMenu takes entry 2 by index,
// so moving the options entry would change the right-click menu.
const MenuCommand kMenuCommands[] = {
    {kCmdMore, 30372, L"Show &More Buttons"},
    {kCmdFewer, 30373, L"Show &Fewer Buttons"},
    {kCmdOptions, 30408, L"Na&vigation Pane Options..."},
    {kCmdAddRemove, 30374, L"&Add or Remove Buttons"},
};

// By name: the same ids as the menu's, whether or not the toolkit's start-up
// has registered them yet.
UINT PrepareMenuMessage()
{
    static const UINT msg = ::RegisterWindowMessage(_T("CExtPopupMenuWnd::g_nMsgPrepareMenu"));
    return msg;
}

UINT MenuClosedMessage()
{
    static const UINT msg = ::RegisterWindowMessage(_T("CExtPopupMenuWnd::g_nMsgNotifyMenuClosed"));
    return msg;
}

CPoint CursorInClient(HWND wnd)
{
    // Reads where the cursor is now, not the position stored in the message, so a delayed message
    // is handled at the current place.
    CPoint pt;
    ::GetCursorPos(&pt);
    ::ScreenToClient(wnd, &pt);
    return pt;
}

// The built-in icon of "Show More" or "Show Fewer", once per profile.
void SetBuiltInIcon(LPCTSTR profile, UINT id)
{
    // An icon already set for the command is kept, so an application's own choice survives and
    // later calls return here.
    if (CExtCmdIcon* own = g_CmdManagerHolder->GetCommandIcon(profile, id))
        if (!own->IsEmpty())
            return;
    const unsigned char* bytes = id == kCmdMore ? g_arrNavigatorMoreIcon[0] : g_arrNavigatorFewerIcon[0];
    const UINT size = (UINT)sizeof(g_arrNavigatorMoreIcon[0]);
    CExtBitmap bitmap;
    if (!bitmap.LoadFromBuffer(bytes, size))
        return;
    ExtKeyOutMagenta(bitmap);
    CExtCmdIcon icon;
    icon.m_bmpNormal.FromBitmapPart(bitmap);
    g_CmdManagerHolder->SetCommandIcon(profile, id, icon);
}

CString ItemLine(const CExtPageNavigatorWnd::PAGE_ITEM_INFO* item)
{
    return item->GetText();
}
} // namespace

// ---------------------------------------------------------------------------
// Helpers

void CExtPageNavigatorWnd::CaptureMouse()
{
    // With the capture held, moves outside the window still arrive, which is how hot marks get
    // cleared when the mouse leaves. Taking it again while already held is skipped.
    if (::GetCapture() != m_hWnd)
        CExtMouseCaptureSink::SetCapture(m_hWnd);
}

void CExtPageNavigatorWnd::ReleaseMouse()
{
    // Another window's capture is left alone. ReleaseCapture sends WM_CAPTURECHANGED before it
    // returns, so callers must clear the drag bit 0x10 first or the handler sends WM_CANCELMODE.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void CExtPageNavigatorWnd::ClearItemBits(BYTE bits)
{
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        m_arrItems[i]->m_nFlags &= (BYTE)~bits;
}

void CExtPageNavigatorWnd::ClearPaneBits(BYTE bits)
{
    // Goes through the panes of all items, not just the selected one, so no mark stays behind on a
    // pane that went out of view when the selection changed.
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        for (INT_PTR p = 0; p < m_arrItems[i]->m_arrPanes.GetSize(); ++p)
            m_arrItems[i]->m_arrPanes[p]->m_nState &= (BYTE)~bits;
}

CExtPageNavigatorWnd::ITEM_PANE_INFO* CExtPageNavigatorWnd::HitTestPaneCaption(CPoint point) const
{
    // Hit code 1 is the area where pane captions lie. Only the selected item's collapsible panes
    // can answer.
    if (m_pSelectedItem == NULL || HitTest(point) != 1)
        return NULL;
    for (INT_PTR i = 0; i < m_pSelectedItem->m_arrPanes.GetSize(); ++i)
    {
        ITEM_PANE_INFO* pane = m_pSelectedItem->m_arrPanes[i];
        if (pane->IsCollapsible() && pane->m_rcCaption.PtInRect(point))
            return pane;
    }
    return NULL;
}

int CExtPageNavigatorWnd::GetMaxExpandedCount() const
{
    const int expandedHeight = GetExpandedItemHeight();
    if (expandedHeight <= 0)
        return 0;
    // With a client height of 400, a bottom row of 30 and a splitter of 10, the room is 360. A
    // minimum pane area of 100 leaves 260, and items 32 high then give 8, cut to the number of
    // visible items if that is lower.
    const int room = std::max(0, m_rcClient.Height() - GetBottomRowHeight() - GetSplitterHeight());
    return std::min(ItemGetVisibleCount(), std::max(0, room - m_nMinPaneAreaHeight) / expandedHeight);
}

// ---------------------------------------------------------------------------
// Mouse

bool CExtPageNavigatorWnd::OnNavigatorMouseMove(CPoint point)
{
    if (CExtPopupMenuWnd::IsMenuTracking())
        return false;
    if ((m_nStateFlags & 0x10) != 0)
    {
        const int expandedHeight = GetExpandedItemHeight();
        if (expandedHeight <= 0)
            return true;
        const double exact =
            double(m_rcClient.Height() - point.y - GetBottomRowHeight() - GetSplitterHeight()) / expandedHeight;
        // With height 400, bottom row 30, splitter 10 and items of 32, y = 250 gives 110 / 32 =
        // 3.4. Below the splitter's top edge this becomes 4, otherwise 3. Rounding against the
        // direction of travel means the count changes only after a full item height, so the
        // splitter does not flicker between two counts.
        const int n = (int)(point.y > m_rcSplitter.top ? std::ceil(exact) : std::floor(exact));
        // A count out of range is ignored rather than clamped, and an unchanged one causes no new
        // layout.
        if (n != ItemGetExpandedCount() && n <= GetMaxExpandedCount() && n >= 0)
        {
            m_nExpandedCountRequested = n;
            UpdateLayout(true);
        }
        return true;
    }
    const BYTE oldState = m_nStateFlags;
    m_nStateFlags &= ~0x08;
    bool repaint = false;
    const int hit = HitTest(point);
    if (hit == 1)
    {
        ClearItemBits(0x08);
        if (ITEM_PANE_INFO* pane = HitTestPaneCaption(point))
        {
            if ((m_nStateFlags & 0x10) == 0)
                CaptureMouse();
            if ((pane->m_nState & 0x01) == 0)
                repaint = true;
            ClearPaneBits(0x01);
            pane->m_nState |= 0x01;
            m_nStateFlags |= 0x08;
        }
        else
        {
            bool wasHot = false;
            // The old hot marks must be read before ClearPaneBits wipes them, or the caption that
            // just lost the mouse would not be redrawn.
            for (INT_PTR i = 0; m_pSelectedItem != NULL && i < m_pSelectedItem->m_arrPanes.GetSize(); ++i)
                wasHot = wasHot || (m_pSelectedItem->m_arrPanes[i]->m_nState & 0x01) != 0;
            ClearPaneBits(0x01);
            repaint = wasHot || (oldState & 0x08) != 0;
        }
    }
    else if (hit == 3 || hit == 4)
    {
        ClearPaneBits(0x01);
        PAGE_ITEM_INFO* item = HitTestItem(point);
        if (item != NULL)
        {
            CaptureMouse();
            // Repaints only when the item becomes hot, not on each move within it.
            if ((item->m_nFlags & 0x08) == 0)
                repaint = true;
            ClearItemBits(0x08);
            item->m_nFlags |= 0x08;
            m_nStateFlags |= 0x08;
        }
        else
        {
            ClearItemBits(0x08);
            repaint = (oldState & 0x08) != 0;
        }
    }
    else
    {
        ClearItemBits(0x08);
        ClearPaneBits(0x01);
        repaint = true;
    }
    // A pressed item or pane keeps the capture even when the mouse is off it, so that the button
    // release still reaches this window.
    if ((m_nStateFlags & 0x08) == 0 && GetPressedItem() == NULL && GetPressedPane() == NULL)
        ReleaseMouse();
    const bool onSplitter = hit == 5 && (m_nSplitterFlags & 0x03) == 0x03;
    m_nStateFlags = (BYTE)(onSplitter ? (m_nStateFlags | 0x20) : (m_nStateFlags & ~0x20));
    // Windows sends no WM_SETCURSOR while the mouse is captured, so it is sent by hand when the
    // hot or the splitter bit changed. The mask 0x28 picks out those two.
    if (((oldState ^ m_nStateFlags) & 0x28) != 0)
        SendMessage(WM_SETCURSOR, (WPARAM)m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    if (repaint)
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    return true;
}

void CExtPageNavigatorWnd::FocusOnClick()
{
    // Climbs to the first window that is not a child. If the focus is already somewhere inside
    // that window it stays there, so a click does not take it from a pane's control.
    HWND top = m_hWnd;
    while (top != NULL && (::GetWindowLong(top, GWL_STYLE) & WS_CHILD) != 0)
        top = ::GetParent(top);
    if (top == NULL)
    {
        SetFocus();
        return;
    }
    HWND focus = ::GetFocus();
    if (focus == top || (focus != NULL && ::IsChild(top, focus)))
        return;
    if (CExtPopupMenuWnd::IsHoverAllowed(m_hWnd, ::GetActiveWindow(), true, true, true))
        return;
    ::SetFocus(top);
}

bool CExtPageNavigatorWnd::OnNavigatorMouseClick(CPoint point, bool pressed, int button, UINT keys)
{
    (void)keys;
    if (pressed)
        FocusOnClick();
    if (button == 2)
    {
        // The context menu opens on release; the press is reported as unhandled.
        if (pressed)
            return false;
        CPoint screen = point;
        ClientToScreen(&screen);
        return TrackContextMenu(screen);
    }
    if (button != 1)
        return false;
    if ((GetStyle() & WS_TABSTOP) != 0)
        SetFocus();
    // The order matters: with the drag bit still set, releasing the capture would look like an
    // interrupted drag and trigger a cancel.
    m_nStateFlags &= ~0x10;
    ReleaseMouse();
    switch (HitTest(point))
    {
    case 1:
    {
        ClearItemBits(0x28);
        ITEM_PANE_INFO* pane = HitTestPaneCaption(point);
        if (pressed && pane != NULL)
        {
            CaptureMouse();
            ClearPaneBits(0x02);
            pane->m_nState |= 0x02;
        }
        else if (!pressed)
        {
            // Read before the bits are cleared. The pane toggles only if the press began on the
            // same caption where the button is now released.
            const bool toggle = pane != NULL && (pane->m_nState & 0x02) != 0;
            // A press released elsewhere must not leave its pane pressed.
            ClearPaneBits(0x03);
            if (toggle)
                pane->Expand(2, true);
        }
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        return true;
    }
    case 3:
    case 4:
    {
        ClearPaneBits(0x03);
        PAGE_ITEM_INFO* item = HitTestItem(point);
        if (pressed)
        {
            if (item != NULL)
            {
                CaptureMouse();
                ClearItemBits(0x20);
                item->m_nFlags |= 0x20;
                // The selected item is already painted as pushed, so pressing it changes nothing
                // on screen.
                if (item != m_pSelectedItem)
                    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
            }
            return true;
        }
        // Must be taken before ClearItemBits. A release selects an item only if the press was on
        // that item, so dragging off before letting go cancels the click.
        const bool wasPressed = item != NULL && (item->m_nFlags & 0x20) != 0;
        ClearItemBits(0x20);
        if (item != NULL && item->IsConfigItem())
            TrackConfigMenu();
        else if (wasPressed && item != m_pSelectedItem)
            SelectItemImpl(item);
        UpdateLayout(true);
        return true;
    }
    case 5:
        ClearItemBits(0x28);
        ClearPaneBits(0x03);
        // Both splitter bits are needed to start a drag, the same test that OnNavigatorMouseMove
        // uses for the cursor.
        if (pressed && (m_nSplitterFlags & 0x03) == 0x03)
        {
            CaptureMouse();
            m_nStateFlags |= 0x10;
        }
        return true;
    default:
        ClearItemBits(0x28);
        ClearPaneBits(0x03);
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        return false;
    }
}

bool CExtPageNavigatorWnd::OnSetCursorMessage()
{
    // During a drag the splitter cursor stays, wherever the mouse is. Without a drag it also needs
    // at least one item.
    if ((m_nStateFlags & 0x10) != 0 || ((m_nStateFlags & 0x20) != 0 && ItemGetCount() > 0))
    {
        ::SetCursor(m_hCursorSplitter);
        return true;
    }
    const CPoint pt = CursorInClient(m_hWnd);
    const int hit = HitTest(pt);
    const bool overItem = (hit == 3 || hit == 4) && HitTestItem(pt) != NULL;
    if ((overItem || HitTestPaneCaption(pt) != NULL) && m_hCursorItem != NULL)
    {
        ::SetCursor(m_hCursorItem);
        return true;
    }
    return false;
}

void CExtPageNavigatorWnd::OnCancelModeMessage()
{
    // Releasing the capture or other steps below can send messages back to this window; 0x40 makes
    // a nested cancel return at once.
    if ((m_nStateFlags & 0x40) != 0)
        return;
    m_nStateFlags |= 0x40;
    // 0x38 clears hot, drag and splitter bits together. It comes before ReleaseMouse, so that
    // WM_CAPTURECHANGED finds no drag left to cancel.
    m_nStateFlags &= ~0x38;
    ReleaseMouse();
    ClearItemBits(0x28);
    ClearPaneBits(0x03);
    m_nStateFlags &= ~0x40;
    if (m_hWnd != NULL)
        Invalidate(FALSE);
}

// ---------------------------------------------------------------------------
// Menus

bool CExtPageNavigatorWnd::TrackNavigatorMenu(CExtPopupMenuWnd* menu, CPoint screen)
{
    // The low four bits are the alignment code: 3 for a right-to-left window, 1 otherwise.
    const UINT flags = (GetExStyle() & WS_EX_LAYOUTRTL) != 0 ? 0x103 : 0x101;
    // Items with their own texts skip the menu's command update: their
    // states come from this window's own update handlers.
    for (int i = 0; i < menu->GetItemCount(); ++i)
    {
        CExtPopupMenuWnd::MENUITEMDATA* item = menu->m_items[i];
        if (item->IsSeparator() || item->IsPopup())
            continue;
        CExtPopupMenuWnd::CExtPopupMenuCmdUI ui(menu, item);
        ui.m_nID = item->GetCmdID();
        ui.m_nIndex = (UINT)i;
        ui.m_nIndexMax = (UINT)menu->GetItemCount();
        ui.DoUpdate(this, FALSE);
    }
    // Once this succeeds the menu must not be touched here. After a failure the pointer is checked
    // first, so a menu that is already gone is not deleted again.
    if (menu->TrackPopupMenu(flags, screen.x, screen.y))
        return true;
    // A menu that could not be shown stays ours.
    if (CExtPopupMenuWnd::IsLiveMenu(menu))
        delete menu;
    return false;
}

bool CExtPageNavigatorWnd::TrackContextMenu(CPoint screen)
{
    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    menu->CreatePopupMenu(m_hWnd);
    const MenuCommand& cmd = kMenuCommands[2];
    CString text;
    if (!g_ResourceManagerHolder->LoadString(text, cmd.stringId))
        text = cmd.fallback;
    // The command is allocated only if the profile lacks it, so one the application registered
    // keeps its settings.
    if (g_CmdManagerHolder->GetCommand(m_strProfileName, cmd.id) == NULL)
        g_CmdManagerHolder->AllocCommand(m_strProfileName, cmd.id);
    menu->InsertItemWithText(cmd.id, -1, text, NULL, CExtCmdIcon(), 0, m_hWnd);
    return TrackNavigatorMenu(menu, screen);
}

bool CExtPageNavigatorWnd::TrackConfigMenu()
{
    PAGE_ITEM_INFO* config = GetConfigItem();
    if (config == NULL)
        return false;
    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    menu->CreatePopupMenu(m_hWnd);
    for (const MenuCommand& cmd : kMenuCommands)
    {
        CString text;
        if (!g_ResourceManagerHolder->LoadString(text, cmd.stringId))
            text = cmd.fallback;
        if (g_CmdManagerHolder->GetCommand(m_strProfileName, cmd.id) == NULL)
            g_CmdManagerHolder->AllocCommand(m_strProfileName, cmd.id);
        // Has to run before the icon is read below, or the first menu shown would lack the
        // built-in pictures.
        if (cmd.id == kCmdMore || cmd.id == kCmdFewer)
            SetBuiltInIcon(m_strProfileName, cmd.id);
        CExtCmdIcon icon;
        if (CExtCmdIcon* own = g_CmdManagerHolder->GetCommandIcon(m_strProfileName, cmd.id))
            icon = *own;
        menu->InsertItemWithText(cmd.id, -1, text, NULL, icon, 0, m_hWnd);
    }
    const CRect& button = config->m_rcButton;
    CPoint screen(button.right + 1, button.top + button.Width() / 2);
    ClientToScreen(&screen);
    // The button stays hot but no longer pressed while its menu is open. The menu closed message
    // takes the hot bit away again.
    config->m_nFlags = (BYTE)((config->m_nFlags & ~0x20) | 0x08);
    Invalidate(FALSE);
    return TrackNavigatorMenu(menu, screen);
}

// Completes the menu just before it is shown. The add or remove command becomes a submenu with
// every item, checked when visible, and visible items without room for a button are appended at
// the end. The ids given here are the ones OnCommandRange decodes, so the two must change
// together.
void CExtPageNavigatorWnd::OnPrepareMenu(CExtPopupMenuWnd* menu)
{
    if (menu == NULL)
        return;
    const int n = ItemGetCount();
    const int pos = menu->FindItemByCmdID(kCmdAddRemove);
    if (pos > 0)
    {
        // Text and icon are copied out first because DeleteItem removes the entry they belong to;
        // the submenu then takes over both and the position.
        const CString text = menu->GetItemText(pos);
        const CExtCmdIcon icon = menu->GetItemIcon(pos);
        CExtPopupMenuWnd* sub = new CExtPopupMenuWnd;
        sub->m_hWndCmdReceiver = m_hWnd;
        for (int raw = 1; raw <= n; ++raw)
        {
            PAGE_ITEM_INFO* item = m_arrItems[raw];
            // With 4 items, item 2 gets id 4 + 2 = 6, apart from the ids 1 to 4 that select an
            // item.
            sub->InsertItemWithText((UINT)(n + raw), -1, ItemLine(item), NULL, item->m_iconSmall,
                                    item->IsVisible() ? 1 : 0, m_hWnd);
        }
        menu->DeleteItem(pos);
        // The submenu belongs to the menu only once it has been inserted; until then it must be
        // deleted here.
        if (!menu->InsertPopup(sub, pos, text, icon))
            delete sub;
    }
    if (ItemGetShownCount() >= ItemGetVisibleCount())
        return;
    menu->InsertItem(0, -1);
    for (int raw = 1; raw <= n; ++raw)
    {
        PAGE_ITEM_INFO* item = m_arrItems[raw];
        if (!item->IsVisible() || item->IsShown())
            continue;
        menu->InsertItemWithText((UINT)raw, -1, ItemLine(item), NULL, item->m_iconSmall,
                                 item == m_pSelectedItem ? 1 : 0, m_hWnd);
    }
}

// ---------------------------------------------------------------------------
// Commands

bool CExtPageNavigatorWnd::OnCommandRange(UINT id)
{
    // Ids 1 to n select an item, and n + 1 to 2n show or hide one. With n = 4, id 3 selects item
    // 3, while id 7 toggles item 7 - 4 = 3. Anything else, such as the fixed menu commands, is
    // refused and goes on to OnCmdMsg.
    const int n = ItemGetCount();
    if (id >= 1 && id <= (UINT)n)
    {
        PAGE_ITEM_INFO* item = m_arrItems[id];
        if (item != m_pSelectedItem)
            SelectItemImpl(item);
        return true;
    }
    if (id > (UINT)n && id <= (UINT)(2 * n))
    {
        PAGE_ITEM_INFO* item = m_arrItems[id - n];
        item->SetVisible(!item->IsVisible(), false);
        UpdateLayout(true);
        return true;
    }
    return false;
}

BOOL CExtPageNavigatorWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (nCode == (int)CN_UPDATE_COMMAND_UI && pExtra != NULL)
    {
        CCmdUI* ui = (CCmdUI*)pExtra;
        const int count = ItemGetCount();
        const int expanded = ItemGetExpandedCount();
        switch (nID)
        {
        case kCmdFewer:
            ui->Enable(expanded > 0);
            return TRUE;
        case kCmdMore:
            ui->Enable(expanded < count && ItemGetShownCount() > 0);
            return TRUE;
        case kCmdOptions:
            ui->Enable(count > 0);
            return TRUE;
        default:
            break;
        }
    }
    // MFC passes a handler info pointer when it only asks whether a handler exists. Running the
    // command then would carry it out without a click.
    if (nCode == CN_COMMAND && pHandlerInfo == NULL)
    {
        switch (nID)
        {
        // Both commands change only the requested count and leave it to UpdateLayout to apply it.
        // Fewer stops at 0.
        case kCmdFewer:
            m_nExpandedCountRequested = std::max(0, m_nExpandedCountRequested - 1);
            UpdateLayout(true);
            return TRUE;
        case kCmdMore:
            ++m_nExpandedCountRequested;
            UpdateLayout(true);
            return TRUE;
        case kCmdOptions:
            OnShowOptionsDialog();
            return TRUE;
        default:
            break;
        }
    }
    return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CExtPageNavigatorWnd::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip control learns of mouse movement from relayed messages, so they are passed on
    // before normal translation.
    if (m_wndToolTip.GetSafeHwnd() != NULL)
        m_wndToolTip.RelayEvent(pMsg);
    return CWnd::PreTranslateMessage(pMsg);
}

// ---------------------------------------------------------------------------
// Messages

bool CExtPageNavigatorWnd::HandleInputMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    // Registered message ids are known only at run time, so they cannot be case labels and are
    // compared ahead of the switch.
    if (message == PrepareMenuMessage())
    {
        OnPrepareMenu((CExtPopupMenuWnd*)lParam);
        return true;
    }
    if (message == MenuClosedMessage())
    {
        if (PAGE_ITEM_INFO* config = GetConfigItem())
            config->m_nFlags &= ~0x08;
        Invalidate(FALSE);
        // Menu tracking may still be active when this message arrives. The timer repeats every 10
        // ms until tracking has ended, then stops itself and repaints once more.
        SetTimer(kMenuClosedTimer, 10, NULL);
        return true;
    }
    switch (message)
    {
    case WM_COMMAND:
        // Only the menus' item ids: a pane control's notification is not one.
        return lParam == 0 && HIWORD(wParam) == 0 && OnCommandRange(LOWORD(wParam));
    case WM_PAINT:
        OnPaintMessage();
        return true;
    case WM_PRINT:
    case WM_PRINTCLIENT:
        result = OnPrintMessage((HDC)wParam, lParam);
        return true;
    case WM_ERASEBKGND:
        // Painting covers the background itself, so claiming the erase as done avoids a flash of
        // plain colour.
        result = 1;
        return true;
    case WM_MOUSEMOVE:
        return OnNavigatorMouseMove(CursorInClient(m_hWnd));
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click. Treating it as a press lets fast
    // clicks toggle a pane each time.
    case WM_LBUTTONDBLCLK:
        return OnNavigatorMouseClick(CursorInClient(m_hWnd), true, 1, (UINT)wParam);
    case WM_LBUTTONUP:
        return OnNavigatorMouseClick(CursorInClient(m_hWnd), false, 1, (UINT)wParam);
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        return OnNavigatorMouseClick(CursorInClient(m_hWnd), true, 2, (UINT)wParam);
    case WM_RBUTTONUP:
        return OnNavigatorMouseClick(CursorInClient(m_hWnd), false, 2, (UINT)wParam);
    case WM_SETCURSOR:
        if (OnSetCursorMessage())
        {
            result = TRUE;
            return true;
        }
        return false;
    case WM_CAPTURECHANGED:
        // Losing the capture to another window in the middle of a splitter drag ends the drag, as
        // no button release would arrive here.
        if ((m_nStateFlags & 0x10) != 0 && (HWND)lParam != m_hWnd)
            SendMessage(WM_CANCELMODE);
        return false;
    case WM_CANCELMODE:
        OnCancelModeMessage();
        return false;
    case WM_TIMER:
        if (wParam != kMenuClosedTimer)
            return false;
        if (!CExtPopupMenuWnd::IsMenuTracking())
        {
            KillTimer(kMenuClosedTimer);
            Invalidate(FALSE);
        }
        return true;
    case WM_NOTIFY:
    {
        NMHDR* hdr = (NMHDR*)lParam;
        // Notifications from pane controls are passed on; only the tooltip's own are answered
        // here.
        if (hdr == NULL || hdr->hwndFrom != m_wndToolTip.GetSafeHwnd())
            return false;
        if (hdr->code == TTN_SHOW)
        {
            ::SetWindowPos(hdr->hwndFrom, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
            return true;
        }
        if (hdr->code == TTN_NEEDTEXT)
        {
            NMTTDISPINFO* info = (NMTTDISPINFO*)lParam;
            // Tool ids start at 1 and GetItem counts from 0, so tool 3 asks for item 2.
            PAGE_ITEM_INFO* item = GetItem((int)hdr->idFrom - 1);
            if (item == NULL)
                return false;
            // The text is cut to fit the structure's own buffer, terminator included. Pointing
            // lpszText at that buffer means no other string has to outlive the call.
            lstrcpyn(info->szText, item->m_strTooltip, (int)(sizeof(info->szText) / sizeof(info->szText[0])));
            info->lpszText = info->szText;
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

void CExtPageNavigatorWnd::OnShowOptionsDialog()
{
    CExtPageNavigatorOptionsDlg dlg(this);
    dlg.DoModal();
}
