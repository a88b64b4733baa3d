// The in-place list box of list box menus: item records, the owner
// protocol, keys and mouse.
#include "PopupInplaceListBox.h"

#include <algorithm>

#include "PopupMenuSite.h"
#include "PopupSeams.h"
#include "foundation/ExtKeyState.h"

IMPLEMENT_DYNCREATE(CExtPopupInplaceListBox, CListBox)

UINT CExtPopupInplaceListBox::g_nMsgPopupListBoxInitContent = 0;
// Notify drops a message whose id is 0, so these notifications go out only once their ids have
// been set.
UINT CExtPopupInplaceListBox::g_nMsgPopupListBoxItemMeasure = 0;
UINT CExtPopupInplaceListBox::g_nMsgPopupListBoxItemDraw = 0;
UINT CExtPopupInplaceListBox::g_nMsgPopupListBoxSelEndOK = 0;
UINT CExtPopupInplaceListBox::g_nMsgPopupListBoxSelEndCancel = 0;
UINT CExtPopupInplaceListBox::g_nMsgPopupListBoxSelChange = 0;
UINT CExtPopupInplaceListBox::g_nMsgPopupListBoxItemClick = 0;

// These handlers run when WindowProc hands a message to CListBox::WindowProc; what WindowProc
// answers itself does not get here.
BEGIN_MESSAGE_MAP(CExtPopupInplaceListBox, CListBox)
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

namespace
{
typedef CExtPopupControlMenuWnd::CONTROLINPUTRETRANSLATEINFO RetranslateInfo;

using zvtk::IsKeyDown;

// The character a key types for the type-ahead search: letters and digits.
TCHAR TypeAheadChar(UINT key)
{
    // The virtual key codes of letters and digits equal their upper-case characters, so they need
    // no conversion. VK_NUMPAD3 becomes '3' below; 0 means that the key is not part of the search.
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return (TCHAR)key;
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        return (TCHAR)('0' + key - VK_NUMPAD0);
    return 0;
}
} // namespace

CExtPopupInplaceListBox::CExtPopupInplaceListBox() : m_lParamCookie(0), m_bEnded(false)
{
    DetachCallbacks();
}

CExtPopupInplaceListBox::~CExtPopupInplaceListBox()
{
    RemoveAllRecords();
}

// Used by the constructor for the initial state as well. Afterwards the list still sends its
// registered messages, with a cookie of 0.
void CExtPopupInplaceListBox::DetachCallbacks()
{
    ClearListBoxCallbacks(*this);
    m_lParamCookie = 0;
}

// The object goes with its window, so it has to be created with new. Methods that call out
// therefore keep m_hWnd in a local and test that before they touch a member again.
void CExtPopupInplaceListBox::PostNcDestroy()
{
    delete this;
}

// Gives NULL before the window exists and under a parent that is not a control menu, so callers
// have to test the result.
CExtPopupControlMenuWnd* CExtPopupInplaceListBox::GetPopupMenu() const
{
    if (GetSafeHwnd() == NULL)
        return NULL;
    CWnd* parent = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
    if (parent == NULL || !parent->IsKindOf(RUNTIME_CLASS(CExtPopupControlMenuWnd)))
        return NULL;
    return static_cast<CExtPopupControlMenuWnd*>(parent);
}

HWND CExtPopupInplaceListBox::GetReceiver() const
{
    CExtPopupControlMenuWnd* menu = GetPopupMenu();
    return menu != NULL ? menu->m_hWndCmdReceiver : NULL;
}

// Returns 0 when nothing could be sent, the same as a receiver that answers 0. The record is on
// this stack frame, so a receiver must not keep its address after the call.
LRESULT CExtPopupInplaceListBox::Notify(UINT nMsg, LPARAM value)
{
    const HWND receiver = GetReceiver();
    if (nMsg == 0 || receiver == NULL || !::IsWindow(receiver))
        return 0;
    POPUPLISTBOXNOTIFY data = {this, value};
    return ::SendMessage(receiver, nMsg, (WPARAM)&data, m_lParamCookie);
}

LRESULT CExtPopupInplaceListBox::NotifyCurSel(UINT nMsg)
{
    // Without a selection the value sent is LB_ERR, which is -1.
    return Notify(nMsg, (LPARAM)GetCurSel());
}

// ---------------------------------------------------------------------------
// Item records

CExtPopupInplaceListBox::POPUPLISTBOXITEM* CExtPopupInplaceListBox::GetRecord(int index) const
{
    // The index is checked against both counts because they can differ for a moment: while
    // CListBox is still adding a string, the item may exist before its record does.
    if (GetSafeHwnd() == NULL || index < 0 || index >= GetCount() || index >= m_arrItems.GetSize())
        return NULL;
    return m_arrItems[index];
}

void CExtPopupInplaceListBox::InsertRecord(int index)
{
    POPUPLISTBOXITEM* record = new POPUPLISTBOXITEM;
    // An index outside the array appends the record instead of failing.
    if (index < 0 || index > m_arrItems.GetSize())
        m_arrItems.Add(record);
    else
        m_arrItems.InsertAt(index, record);
}

void CExtPopupInplaceListBox::RemoveAllRecords()
{
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        delete m_arrItems[i];
    m_arrItems.RemoveAll();
}

COLORREF CExtPopupInplaceListBox::GetItemTextColor(int index) const
{
    const POPUPLISTBOXITEM* record = GetRecord(index);
    // -1 stands for "no record", as no record can be read for a bad index.
    return record != NULL ? record->m_clrText : (COLORREF)-1;
}

COLORREF CExtPopupInplaceListBox::GetItemBkColor(int index) const
{
    const POPUPLISTBOXITEM* record = GetRecord(index);
    return record != NULL ? record->m_clrBack : (COLORREF)-1;
}

bool CExtPopupInplaceListBox::IsItemEnabled(int index) const
{
    if (GetSafeHwnd() == NULL || index < 0 || index >= GetCount())
        return false;
    // An existing item without a record counts as enabled, whereas an index outside the list was
    // refused above.
    const POPUPLISTBOXITEM* record = GetRecord(index);
    return record == NULL || record->IsEnabled();
}

void CExtPopupInplaceListBox::SetItemTextColor(int index, COLORREF color)
{
    if (POPUPLISTBOXITEM* record = GetRecord(index))
        record->m_clrText = color;
}

void CExtPopupInplaceListBox::SetItemBkColor(int index, COLORREF color)
{
    if (POPUPLISTBOXITEM* record = GetRecord(index))
        record->m_clrBack = color;
}

void CExtPopupInplaceListBox::EnableItem(int index, bool enable)
{
    // Bit 0x01 is the enabled state and the other bits are kept: flags of 0x03 become 0x02 when
    // the item is disabled.
    if (POPUPLISTBOXITEM* record = GetRecord(index))
        record->m_nFlags = (BYTE)(enable ? (record->m_nFlags | 0x01) : (record->m_nFlags & ~0x01));
}

// ---------------------------------------------------------------------------
// The owner protocol

void CExtPopupInplaceListBox::DrawItem(LPDRAWITEMSTRUCT dis)
{
    // A callback that returns true has drawn the item; otherwise the receiver is asked with the
    // same structure.
    if (m_pCbDrawItem != NULL && m_pCbDrawItem(*this, m_pDrawMeasureCookie, dis))
        return;
    Notify(g_nMsgPopupListBoxItemDraw, (LPARAM)dis);
}

void CExtPopupInplaceListBox::MeasureItem(LPMEASUREITEMSTRUCT mis)
{
    if (m_pCbMeasureItem != NULL && m_pCbMeasureItem(*this, m_pDrawMeasureCookie, mis))
        return;
    Notify(g_nMsgPopupListBoxItemMeasure, (LPARAM)mis);
}

// Reports a new selection in three steps: the callback, which can end it by returning true, then
// the parent menu's current item, which takes over the selected text, and last the receiver.
LRESULT CExtPopupInplaceListBox::OnSelChange()
{
    const HWND self = m_hWnd;
    if (m_pCbSelection != NULL && m_pCbSelection(*this, m_pSelectionCookie, kSelChange))
        return 0;
    // The callback may have destroyed the list, and this object with it, so the test uses the
    // local handle.
    if (!::IsWindow(self))
        return 0;
    CExtPopupControlMenuWnd* menu = GetPopupMenu();
    CExtPopupMenuWnd* parent = menu != NULL ? menu->m_pWndParentMenu : NULL;
    if (parent != NULL && CExtPopupMenuWnd::IsLiveMenu(parent))
    {
        const int cur = parent->GetCurrentIndex();
        if (cur >= 0 && cur < parent->GetItemCount())
        {
            CExtPopupMenuWnd::MENUITEMDATA& item = parent->GetItem(cur);
            CString text;
            const int sel = GetCurSel();
            // Without LBS_HASSTRINGS the list would return item data instead of text, so the text
            // stays empty and the item's display is cleared below.
            if ((GetStyle() & LBS_HASSTRINGS) != 0 && GetCount() > 0 && sel >= 0)
                GetText(sel, text);
            if (!text.IsEmpty() && item.IsInplace())
            {
                item.m_sInplaceDisplay = text;
                item.m_nState4 |= CExtPopupMenuWnd::MENUITEMDATA::kInplaceDisplay;
            }
            else
            {
                item.m_sInplaceDisplay.Empty();
                item.m_nState4 &= ~CExtPopupMenuWnd::MENUITEMDATA::kInplaceDisplay;
            }
        }
        if (parent->GetSafeHwnd() != NULL)
        {
            // Painted directly, so the parent shows the new text before the receiver hears of the
            // change.
            CClientDC dc(parent);
            parent->DoPaint(&dc, true);
        }
    }
    return NotifyCurSel(g_nMsgPopupListBoxSelChange);
}

void CExtPopupInplaceListBox::CloseMenu()
{
    CExtPopupControlMenuWnd* menu = GetPopupMenu();
    if (menu == NULL)
        return;
    // Both ways can destroy the list as well, so callers must not use members after this call.
    if (menu->IsFadeOutEnabled())
        menu->DestroyWindow();
    else
        menu->SendMessage(WM_CANCELMODE);
}

void CExtPopupInplaceListBox::OnSelEndOK()
{
    if (m_bEnded)
        return;
    // Set before anything is called: closing the menu destroys this window, and the WM_DESTROY
    // that follows runs OnSelEndCancel, which then returns at once instead of reporting a cancel
    // after an OK.
    m_bEnded = true;
    const HWND self = m_hWnd;
    // By returning true the callback takes over the rest too: no notification, no closing and no
    // end of the tracking.
    if (m_pCbSelection != NULL && m_pCbSelection(*this, m_pSelectionCookie, kSelEndOK))
        return;
    if (::IsWindow(self))
    {
        NotifyCurSel(g_nMsgPopupListBoxSelEndOK);
        // The receiver may have closed the menu itself while it handled the notification.
        if (::IsWindow(self))
            CloseMenu();
    }
    // Touches no member, so it can run even when the list has been deleted above.
    CExtPopupToolbarTracking::Get().CancelAllTracking();
}

// Ends the list without a choice, once per window, as m_bEnded is shared with OnSelEndOK. During
// WM_DESTROY the window is already going, so that branch closes nothing and sends no notification.
void CExtPopupInplaceListBox::OnSelEndCancel(bool bFromDestroy)
{
    if (m_bEnded)
        return;
    m_bEnded = true;
    if (bFromDestroy)
    {
        CExtPopupControlMenuWnd* menu = GetPopupMenu();
        CExtPopupMenuSite* site = g_PopupMenuSiteSlot.Peek();
        // When the top menu goes, the callback hears kDestroyedAsTopMenu and its result is
        // ignored; any other menu just drops its callbacks.
        const bool top = menu != NULL && site != NULL && site->GetTopMenu() == menu;
        if (top)
        {
            if (m_pCbSelection != NULL)
                m_pCbSelection(*this, m_pSelectionCookie, kDestroyedAsTopMenu);
        }
        else if (menu != NULL)
            menu->ResetPopupCallbacks();
        return;
    }
    const HWND self = m_hWnd;
    if (m_pCbSelection != NULL && m_pCbSelection(*this, m_pSelectionCookie, kSelEndCancel))
        return;
    if (::IsWindow(self))
    {
        NotifyCurSel(g_nMsgPopupListBoxSelEndCancel);
        if (::IsWindow(self))
            if (CExtPopupControlMenuWnd* menu = GetPopupMenu())
                menu->SendMessage(WM_CANCELMODE);
    }
    CExtPopupToolbarTracking::Get().CancelAllTracking();
}

// True means that the click was dealt with and the list stays open; on false OnLButtonUp goes on
// to OnSelEndOK. A callback decides alone, and without one a receiver's answer above 0 counts as
// true.
bool CExtPopupInplaceListBox::OnItemClick()
{
    if (m_pCbItemClick != NULL)
        return m_pCbItemClick(*this, m_pItemClickCookie);
    if (GetSafeHwnd() == NULL)
        return false;
    return NotifyCurSel(g_nMsgPopupListBoxItemClick) > 0;
}

// ---------------------------------------------------------------------------
// Window procedure

void CExtPopupInplaceListBox::PaintBuffered(COLORREF back,
                                            const std::function<void(CDC& dc, const CRect& client)>& draw)
{
    CPaintDC paintDC(this);
    CRect client;
    GetClientRect(&client);
    CDC dc;
    dc.CreateCompatibleDC(&paintDC);
    CBitmap bmp;
    // An empty client area still gets a 1 x 1 bitmap, so there is something to select into the
    // memory DC.
    bmp.CreateCompatibleBitmap(&paintDC, std::max(1, client.Width()), std::max(1, client.Height()));
    CBitmap* oldBmp = dc.SelectObject(&bmp);
    dc.FillSolidRect(&client, back);
    draw(dc, client);
    paintDC.BitBlt(0, 0, client.Width(), client.Height(), &dc, 0, 0, SRCCOPY);
    // The bitmap is destroyed before the DC, in reverse order of declaration, and must not be
    // selected at that point.
    dc.SelectObject(oldBmp);
}

void CExtPopupInplaceListBox::PaintOwnerDrawn()
{
    PaintBuffered(::GetSysColor(COLOR_WINDOW), [this](CDC& dc, const CRect& client) { PaintItems(dc, client); });
}

void CExtPopupInplaceListBox::PaintItems(CDC& dc, const CRect& client)
{
    // A new memory DC starts with the system font, so the list's own font has to be selected for
    // the drawing code.
    const HFONT font = (HFONT)SendMessage(WM_GETFONT);
    const HGDIOBJ oldFont = font != NULL ? ::SelectObject(dc.m_hDC, font) : NULL;
    const int count = GetCount(), cur = GetCurSel();
    // Starts at the first visible item and stops at the first one below the client area, so the
    // cost does not grow with the length of the list.
    for (int i = std::max(0, GetTopIndex()); i < count; ++i)
    {
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_LISTBOX;
        dis.CtlID = (UINT)GetDlgCtrlID();
        dis.itemID = (UINT)i;
        dis.itemAction = ODA_DRAWENTIRE;
        // GetSel returns -1 on an error, which the test for > 0 keeps from counting as selected.
        dis.itemState = (GetSel(i) > 0 ? ODS_SELECTED : 0) | (i == cur ? ODS_FOCUS : 0);
        dis.hwndItem = m_hWnd;
        dis.hDC = dc.m_hDC;
        GetItemRect(i, &dis.rcItem);
        if (dis.rcItem.top > client.bottom)
            break;
        // What the parent's reflection of WM_DRAWITEM would do for this list.
        DrawItem(&dis);
    }
    if (oldFont != NULL)
        ::SelectObject(dc.m_hDC, oldFont);
}

LRESULT CExtPopupInplaceListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool ownerDrawn = (GetStyle() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
    // The buffered paint fills the whole client area, so erasing first would only flicker.
    if (ownerDrawn && message == WM_ERASEBKGND)
        return 0;
    if (ownerDrawn && message == WM_PAINT)
    {
        PaintOwnerDrawn();
        return 0;
    }
    switch (message)
    {
    case WM_CREATE:
    {
        // Lets a list end once again for each window it gets.
        m_bEnded = false;
        const LRESULT r = CListBox::WindowProc(message, wParam, lParam);
        CExtPopupControlMenuWnd* menu = GetPopupMenu();
        CExtPaintManager* pm = menu != NULL ? menu->GetMenuPaintManager() : NULL;
        // The font is set before the content is filled in, so code that measures items while they
        // are added can already ask for it.
        if (pm != NULL && pm->m_fontNormal.GetSafeHandle() != NULL)
            SendMessage(WM_SETFONT, (WPARAM)pm->m_fontNormal.GetSafeHandle(), FALSE);
        if (m_pCbInitContent == NULL || !m_pCbInitContent(*this, m_pInitContentCookie))
        {
            const HWND receiver = GetReceiver();
            if (g_nMsgPopupListBoxInitContent != 0 && receiver != NULL && ::IsWindow(receiver))
                ::SendMessage(receiver, g_nMsgPopupListBoxInitContent, (WPARAM)this, m_lParamCookie);
        }
        return r;
    }
    case WM_DESTROY:
        // The window and its parent still exist here, so GetPopupMenu can find the menu whose
        // callbacks are to be handled.
        OnSelEndCancel(true);
        break;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    // Right and middle buttons do nothing in the list, and CListBox does not see them.
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        return 0;
    case WM_CANCELMODE:
        // Capture taken by OnLButtonDown is given back before the cancel, which may delete this
        // object.
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        OnSelEndCancel(false);
        return 0;
    case LB_ADDSTRING:
    case LB_ADDFILE:
    case LB_INSERTSTRING:
    {
        // The list decides the position first, since a sorted one may put the string anywhere; the
        // record then goes to the index it returned. Error results are negative and add no record.
        const LRESULT r = CListBox::WindowProc(message, wParam, lParam);
        if (r >= 0)
            InsertRecord((int)r);
        return r;
    }
    case LB_DELETESTRING:
    {
        const LRESULT r = CListBox::WindowProc(message, wParam, lParam);
        // Removing the record at the same index keeps later records in step with their items,
        // which also move up by one.
        if (r != LB_ERR && (INT_PTR)wParam < m_arrItems.GetSize())
        {
            delete m_arrItems[(INT_PTR)wParam];
            m_arrItems.RemoveAt((INT_PTR)wParam);
        }
        return r;
    }
    case LB_RESETCONTENT:
    {
        const LRESULT r = CListBox::WindowProc(message, wParam, lParam);
        RemoveAllRecords();
        return r;
    }
    default:
        // Records carry pointers: only this thread's menu may send them.
        if (message == CExtPopupControlMenuWnd::g_nMsgControlInputRetranslate && message != 0)
            return (wParam == 0 || ::InSendMessage()) ? 0 : OnRetranslate(*(const RetranslateInfo*)wParam);
        break;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}

// Dispatches what the menu intercepted. Clicks and unknown kinds are answered with 0 and leave the
// pass flag as it was.
LRESULT CExtPopupInplaceListBox::OnRetranslate(const RetranslateInfo& info)
{
    switch (info.m_nKind)
    {
    case RetranslateInfo::kMouseMove:
    {
        POINT pt = {(int)info.m_x, (int)info.m_y};
        ClientToScreen(&pt);
        // A window lying over the list owns the point, so the move is not taken.
        if (::WindowFromPoint(pt) != m_hWnd)
            return 0;
        // The move is sent to the list by hand below, so the original must not arrive as well.
        info.SetPass(false);
        CRect client;
        GetClientRect(&client);
        const POINT ptClient = {(int)info.m_x, (int)info.m_y};
        // A point in the window but outside its client area is treated as on the scroll bar.
        // WM_MOUSEMOVE takes client coordinates, WM_NCMOUSEMOVE screen coordinates, hence the two
        // points.
        if (client.PtInRect(ptClient))
            SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(ptClient.x, ptClient.y));
        else
            SendMessage(WM_NCMOUSEMOVE, HTVSCROLL, MAKELPARAM(pt.x, pt.y));
        return 1;
    }
    case RetranslateInfo::kMouseClick:
        return 0;
    case RetranslateInfo::kMouseWheel:
        return RetranslateWheel(info);
    case RetranslateInfo::kKeyboard:
        return RetranslateKey(info);
    default:
        return 0;
    }
}

LRESULT CExtPopupInplaceListBox::RetranslateWheel(const RetranslateInfo& info)
{
    const int count = GetCount();
    const short delta = info.GetWheelDelta();
    if (!g_PaintManagerHolder.m_bOsWin2000Later || (GetStyle() & WS_VSCROLL) == 0 || count <= 0 || delta == 0)
        return 1;
    // A setting of 1 or 2 scrolls 2 lines, 3 also scrolls 2, and 4 scrolls 3. Of the delta only
    // the sign matters.
    int lines = (int)std::max(2u, g_PaintManagerHolder.GetMouseWheelScrollLines());
    if (lines > 2)
        --lines;
    const int top = GetTopIndex();
    // Clamped to the items: from top 1, scrolling up by 2 stops at 0; with 10 items, scrolling
    // down from 9 stays at 9.
    const int next = std::min(count - 1, std::max(0, delta > 0 ? top - lines : top + lines));
    // Scrolled here: passing the wheel on as well would let a list under
    // the pointer scroll a second time.
    if (next != top)
        SetTopIndex(next);
    info.SetPass(false);
    return 0;
}

// Alt, pressed or held, cancels the list. Ctrl combinations are left alone, and so are Shift
// combinations other than Shift+Tab.
LRESULT CExtPopupInplaceListBox::RetranslateKey(const RetranslateInfo& info)
{
    UINT key = (UINT)info.m_nChar;
    if (key == VK_MENU || IsKeyDown(VK_MENU))
    {
        OnSelEndCancel(false);
        return 1;
    }
    if (key == VK_CONTROL || IsKeyDown(VK_CONTROL))
        return 0;
    const bool shift = key == VK_SHIFT || IsKeyDown(VK_SHIFT);
    if (shift && key != VK_TAB)
        return 0;
    switch (key)
    {
    case VK_ESCAPE:
        OnSelEndCancel(false);
        return 1;
    case VK_RETURN:
        OnSelEndOK();
        return 1;
    case VK_SPACE:
        // The result is ignored, so Space alone does not end the list as a click does.
        OnItemClick();
        return 1;
    case VK_RIGHT:
        return 1;
    case VK_LEFT:
        // Left goes back to the parent menu. The parent pointer is fetched first because the
        // return may destroy this menu and the list; after it only the parent is used, once it is
        // known to be live. Without a parent the key is swallowed.
        if (CExtPopupControlMenuWnd* menu = GetPopupMenu())
            if (CExtPopupMenuWnd* parent = menu->m_pWndParentMenu)
            {
                CExtPopupControlMenuWnd::ReturnToParent(menu);
                if (CExtPopupMenuWnd::IsLiveMenu(parent) && parent->GetSafeHwnd() != NULL)
                    parent->TakeFocus();
            }
        return 1;
    case VK_TAB:
        // Tab walks down the list and Shift+Tab up.
        key = shift ? VK_UP : VK_DOWN;
        break;
    default:
        break;
    }
    const HWND self = m_hWnd;
    const int before = GetCurSel();
    // SetCurSel, which the key handlers use, makes the list send no selection notification, so the
    // index is compared before and after to report a change. The handle is tested first in case
    // the list is gone.
    WindowProc(WM_KEYDOWN, key, (LPARAM)info.m_nMessageOrFlags);
    if (::IsWindow(self) && GetCurSel() != before)
        OnSelChange();
    return 0;
}

// ---------------------------------------------------------------------------
// Keys and mouse

int CExtPopupInplaceListBox::FindEnabled(int from, int step) const
{
    // A start outside the list ends the loop at once with -1. With item 2 disabled, a search from
    // 2 by step 1 gives 3. The step must not be 0.
    const int count = GetCount();
    for (int i = from; i >= 0 && i < count; i += step)
        if (IsItemEnabled(i))
            return i;
    return -1;
}

int CExtPopupInplaceListBox::FindTypeAhead(TCHAR ch) const
{
    const int count = GetCount();
    if (count <= 0 || (GetStyle() & LBS_HASSTRINGS) == 0)
        return -1;
    const int cur = GetCurSel();
    // Starting after the current item makes repeated presses walk through the matches. With 5
    // items and item 3 current the order is 4, 0, 1, 2, 3, so the current item is tried last.
    const int start = (cur < 0 || cur >= count - 1) ? 0 : cur + 1;
    // Given a value whose high word is zero, CharUpper converts that single character instead of
    // reading a string.
    const TCHAR wanted = (TCHAR)(UINT_PTR)::CharUpper((LPTSTR)(UINT_PTR)ch);
    for (int n = 0; n < count; ++n)
    {
        const int i = (start + n) % count;
        if (!IsItemEnabled(i))
            continue;
        CString text;
        GetText(i, text);
        if (!text.IsEmpty() && (TCHAR)(UINT_PTR)::CharUpper((LPTSTR)(UINT_PTR)text[0]) == wanted)
            return i;
    }
    return -1;
}

void CExtPopupInplaceListBox::SelectByKey(UINT key)
{
    const int count = GetCount(), cur = GetCurSel();
    int target = -1;
    switch (key)
    {
    // Page Up acts as Home and Page Down as End: they go to the first or last enabled item, not by
    // a page.
    case VK_PRIOR:
    case VK_HOME:
        target = FindEnabled(0, 1);
        break;
    case VK_NEXT:
    case VK_END:
        target = FindEnabled(count - 1, -1);
        break;
    case VK_UP:
    case VK_LEFT:
        // Without a selection Up begins at the last item and Down at the first. From item 0, Up
        // searches from -1, finds nothing and keeps the selection.
        target = FindEnabled(cur < 0 ? count - 1 : cur - 1, -1);
        break;
    case VK_DOWN:
    case VK_RIGHT:
        target = FindEnabled(cur < 0 ? 0 : cur + 1, 1);
        break;
    default:
        return;
    }
    if (target >= 0 && target != cur)
        SetCurSel(target);
}

void CExtPopupInplaceListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Letters and digits end here even when nothing matches, so CListBox does not handle the same
    // key press.
    if (const TCHAR ch = TypeAheadChar(nChar))
    {
        const int found = FindTypeAhead(ch);
        if (found >= 0 && found != GetCurSel())
            SetCurSel(found);
        return;
    }
    switch (nChar)
    {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
        SelectByKey(nChar);
        return;
    default:
        CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
    }
}

int CExtPopupInplaceListBox::ItemFromClient(CPoint point) const
{
    CRect client;
    GetClientRect(&client);
    // ItemFromPoint gives the nearest item even for a point outside, so such points are refused
    // first.
    if (!client.PtInRect(point) || GetCount() <= 0)
        return -1;
    BOOL outside = TRUE;
    const int index = (int)ItemFromPoint(point, outside);
    return outside ? -1 : index;
}

void CExtPopupInplaceListBox::OnLButtonDown(UINT nFlags, CPoint point)
{
    (void)nFlags;
    const int index = ItemFromClient(point);
    // A press takes the capture and leaves the selection alone; the choice is made on release.
    // With the capture, moves beyond the edges still arrive and can scroll the list.
    if (index >= 0 && IsItemEnabled(index))
        SetCapture();
}

// The selection follows the pointer with no button held, as in a menu.
void CExtPopupInplaceListBox::OnMouseMove(UINT nFlags, CPoint point)
{
    (void)nFlags;
    const int count = GetCount();
    if (count <= 0)
        return;
    int index = ItemFromClient(point);
    if (index < 0)
    {
        // Dragging past an edge scrolls one item per move.
        if (::GetCapture() != m_hWnd)
            return;
        BOOL outside = TRUE;
        const int nearest = (int)ItemFromPoint(point, outside);
        const int top = GetTopIndex();
        // With item 4 on top, a point above the list selects item 3, and SetCurSel scrolls it into
        // view. At either end of the list the index is -1 and nothing happens.
        if (point.y < 0)
            index = top > 0 ? top - 1 : -1;
        else if (nearest >= top)
            index = nearest + 1 < count ? nearest + 1 : -1;
    }
    // Moves within the selected item stop here, so they do not repeat the change notification.
    if (index < 0 || index == GetCurSel() || !IsItemEnabled(index))
        return;
    SetCurSel(index);
    // Kept as the last step, because its callback or receiver may delete this object.
    OnSelChange();
}

void CExtPopupInplaceListBox::OnLButtonUp(UINT nFlags, CPoint point)
{
    (void)nFlags;
    // Released before the item is looked at, so a release outside the list or on a disabled item
    // gives the capture back too.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    const int index = ItemFromClient(point);
    if (index < 0 || !IsItemEnabled(index))
        return;
    // The choice is final unless the click handler answers true.
    if (!OnItemClick())
        OnSelEndOK();
}

void CExtPopupInplaceListBox::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    const int index = ItemFromClient(point);
    // Double clicks outside the items or on a disabled one are dropped here.
    if (index >= 0 && IsItemEnabled(index))
        CListBox::OnLButtonDblClk(nFlags, point);
}
