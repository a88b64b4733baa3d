// The navigation pane's items, panes, selection and geometry.
#include "ExtPageNavigatorWnd.h"

#include "ExtCmdManager.h"
#include "ResourceManager.h"
#include "paint/PaintManager.h"

#include <algorithm>

// Keeps the navigator's items in one array, with the configuration button at raw index 0 and the
// application items after it, and lays them out as full-width buttons, small buttons in a bottom
// row and the selected item's panes above. Changes to items, font, size or system settings end in
// UpdateLayout, which recalculates the rectangles, moves the selected item's pane windows and
// redraws on request. The rectangles and flags left by the last layout also serve the hit tests,
// the tooltips and the shown and expanded counts. Layout does nothing until OnNavigatorCreate has
// marked the window ready.
IMPLEMENT_DYNCREATE(CExtPageNavigatorWnd, CWnd)

UINT CExtPageNavigatorWnd::g_nMsgSelectionNotification =
    ::RegisterWindowMessage(_T("CExtPageNavigatorWnd::g_nMsgSelectionNotification"));
LPCTSTR CExtPageNavigatorWnd::g_strClassName = _T("Calvadi-PageNavigator");

namespace
{
const UINT kItemCursorId = 30264;
const UINT kConfigTipId = 30371;

// A process-wide counter makes the profile name unique for every live
// navigator, whatever the width of its address.
LONG g_nNextInstance = 0;

CRect ItemRectEmpty()
{
    return CRect(0, 0, 0, 0);
}
} // namespace

// ---------------------------------------------------------------------------
// Panes

CExtPageNavigatorWnd::ITEM_PANE_INFO::ITEM_PANE_INFO(CExtPageNavigatorWnd* navigator, HWND window, LPCTSTR caption,
                                                     int height)
    : m_hWnd(window), m_strCaption(caption != NULL ? caption : _T("")), m_nFlags(0x03), m_rcWindow(0, 0, 0, 0),
      m_rcCaption(0, 0, 0, 0), m_nHeight(height), m_nState(0), m_pNavigator(navigator), m_pItem(NULL)
{
}

// Leaves the window alone: the pane holds just its handle, so deleting a pane does not destroy
// what it displayed.
CExtPageNavigatorWnd::ITEM_PANE_INFO::~ITEM_PANE_INFO() {}

// Stores the expanded state as one byte. Loading changes the flag without moving or showing the
// window, so a layout has to follow.
void CExtPageNavigatorWnd::ITEM_PANE_INFO::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        BYTE expanded = IsExpanded() ? 1 : 0;
        ar << expanded;
    }
    else
    {
        BYTE expanded = 0;
        ar >> expanded;
        m_nFlags = (BYTE)((m_nFlags & ~0x01) | (expanded & 0x01));
    }
}

// Mode 0 collapses, 1 expands and 2 toggles. Other modes, or a pane without a live window, give
// false and change nothing.
bool CExtPageNavigatorWnd::ITEM_PANE_INFO::Expand(int mode, bool update)
{
    if (mode < 0 || mode > 2 || m_hWnd == NULL || !::IsWindow(m_hWnd))
        return false;
    bool expand = mode == 1 || (mode == 2 && !IsExpanded());
    m_nFlags = (BYTE)(expand ? (m_nFlags | 0x01) : (m_nFlags & ~0x01));
    // The layout runs before ShowWindow, so a pane of the selected item already has its new
    // rectangle when it appears.
    if (m_pNavigator != NULL)
        m_pNavigator->UpdateLayout(update);
    // A pane of an item that is not selected stays hidden: it would cover
    // the selected item's panes.
    bool selected = m_pNavigator != NULL && m_pItem != NULL && m_pNavigator->GetSelectedItem() == m_pItem;
    ::ShowWindow(m_hWnd, expand && selected ? SW_SHOW : SW_HIDE);
    return true;
}

// ---------------------------------------------------------------------------
// Items

CExtPageNavigatorWnd::PAGE_ITEM_INFO::PAGE_ITEM_INFO(CExtPageNavigatorWnd* navigator)
    : m_lParamOwner(0), m_nDefaultState(0x01), m_nInsertionIndex(0), m_nFlags(0x01), m_pNavigator(navigator),
      m_rcButton(0, 0, 0, 0), m_rcPaneArea(0, 0, 0, 0)
{
}

// The item owns its pane records, so pointers from PaneInsert and PaneGet end with it.
CExtPageNavigatorWnd::PAGE_ITEM_INFO::~PAGE_ITEM_INFO()
{
    for (INT_PTR i = 0; i < m_arrPanes.GetSize(); ++i)
        delete m_arrPanes[i];
    m_arrPanes.RemoveAll();
}

// Returns the caption's first line: "Mail\r\nInbox" gives "Mail".
CString CExtPageNavigatorWnd::PAGE_ITEM_INFO::GetText() const
{
    int end = m_strCaption.FindOneOf(_T("\r\n"));
    return end < 0 ? m_strCaption : m_strCaption.Left(end);
}

// Sets the flag without a layout and returns the former visibility. With setDefault the new value
// also becomes the one ItemsReset goes back to.
bool CExtPageNavigatorWnd::PAGE_ITEM_INFO::SetVisible(bool visible, bool setDefault)
{
    bool old = IsVisible();
    m_nFlags = (BYTE)(visible ? (m_nFlags | 0x01) : (m_nFlags & ~0x01));
    if (setDefault)
        m_nDefaultState = (BYTE)(visible ? (m_nDefaultState | 0x01) : (m_nDefaultState & ~0x01));
    return old;
}

CExtPageNavigatorWnd::ITEM_PANE_INFO* CExtPageNavigatorWnd::PAGE_ITEM_INFO::PaneGet(int index) const
{
    if (index < 0 || index >= m_arrPanes.GetSize())
        return NULL;
    return m_arrPanes[index];
}

CExtPageNavigatorWnd::ITEM_PANE_INFO* CExtPageNavigatorWnd::PAGE_ITEM_INFO::PaneInsert(HWND window, int position,
                                                                                       LPCTSTR caption, int height,
                                                                                       bool update)
{
    ITEM_PANE_INFO* pane = new ITEM_PANE_INFO(m_pNavigator, window, caption, height);
    pane->m_pItem = this;
    int count = (int)m_arrPanes.GetSize();
    // A position outside the list, such as -1, appends the pane.
    if (position < 0 || position > count)
        position = count;
    m_arrPanes.InsertAt(position, pane);
    HWND nav = m_pNavigator != NULL ? m_pNavigator->GetSafeHwnd() : NULL;
    // Pane rectangles are in the navigator's client coordinates, so the window has to be its child
    // for MoveWindow to place it correctly.
    if (window != NULL && nav != NULL && ::IsWindow(window) && ::GetParent(window) != nav)
        ::SetParent(window, nav);
    if (m_pNavigator != NULL && m_pNavigator->GetSelectedItem() == this)
        ShowPanes();
    else
        HidePanes();
    if (m_pNavigator != NULL)
        m_pNavigator->UpdateLayout(update);
    return pane;
}

// Fills the area from both ends. Panes are stacked from the top until the first expanded one with
// a negative height; later ones are taken off the bottom, and that pane gets what is left. With an
// area of 0 to 300, captions of 20 and captioned panes of height 100, -1 and 80, the first takes 0
// to 100, the third 220 to 300, and the second has its caption at 100 to 120 and its window at 120
// to 220.
void CExtPageNavigatorWnd::PAGE_ITEM_INFO::RecalcPanesLayout(const CRect& area)
{
    m_rcPaneArea = area;
    const int captionHeight = m_pNavigator != NULL ? m_pNavigator->GetItemPaneCaptionHeight() : 0;
    const int count = (int)m_arrPanes.GetSize();
    int t = area.top, b = area.bottom;
    int filling = -1;
    for (int i = 0; i < count; ++i)
    {
        ITEM_PANE_INFO* pane = m_arrPanes[i];
        pane->m_rcWindow.SetRectEmpty();
        pane->m_rcCaption.SetRectEmpty();
        // Once the space is used up, the remaining panes keep the empty rectangles just set.
        if (t >= b)
            continue;
        const int h = pane->m_strCaption.IsEmpty() ? 0 : captionHeight;
        const bool expanded = pane->IsExpanded();
        if (filling < 0 && expanded && pane->m_nHeight < 0)
        {
            // Its size depends on the panes still to come, so only its index is noted here.
            filling = i;
            continue;
        }
        const bool bottomUp = filling >= 0;
        int top, bottom;
        if (!bottomUp)
        {
            top = t;
            // With no filling pane before it, the last pane runs to the bottom when expanded, so
            // fixed heights leave no gap below.
            bottom = i == count - 1 ? b : (expanded ? t + pane->m_nHeight : t + h);
        }
        else
        {
            bottom = b;
            top = expanded ? b - pane->m_nHeight : b - h;
        }
        // Keeps the pane inside the free space. With 50 left, a pane of height 100 is cut to 50
        // instead of running over its neighbours.
        top = std::max(std::min(top, b), t);
        bottom = std::min(bottom, b);
        if (h > 0)
            pane->m_rcCaption.SetRect(area.left, top, area.right, std::min(top + h, b));
        if (expanded)
            pane->m_rcWindow.SetRect(area.left, std::min(top + h, std::max(bottom, top)), area.right,
                                     std::max(bottom, top));
        const int used = pane->m_rcWindow.Height() + pane->m_rcCaption.Height();
        if (bottomUp)
            b -= used;
        else if (!expanded && pane->m_nHeight < 0)
        {
            t = top + h;
            if (i > 0)
                m_arrPanes[i - 1]->m_rcWindow.bottom = top;
        }
        else
            t += used;
    }
    // The top and bottom stacks are final now, so the filling pane takes everything between them.
    if (filling >= 0 && t < b)
    {
        ITEM_PANE_INFO* pane = m_arrPanes[filling];
        const int h = pane->m_strCaption.IsEmpty() ? 0 : captionHeight;
        if (h > 0)
            pane->m_rcCaption.SetRect(area.left, t, area.right, std::min(t + h, b));
        pane->m_rcWindow.SetRect(area.left, std::min(t + h, b), area.right, b);
    }
}

void CExtPageNavigatorWnd::PAGE_ITEM_INFO::MovePaneWindows()
{
    for (INT_PTR i = 0; i < m_arrPanes.GetSize(); ++i)
    {
        ITEM_PANE_INFO* pane = m_arrPanes[i];
        // A pane window can be destroyed while its record still exists, so a dead handle is passed
        // over.
        if (pane->m_hWnd == NULL || !::IsWindow(pane->m_hWnd))
            continue;
        const CRect& rc = pane->m_rcWindow;
        ::MoveWindow(pane->m_hWnd, rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
    }
}

void CExtPageNavigatorWnd::PAGE_ITEM_INFO::ShowPanes()
{
    // Uses the area stored by the last layout, so the windows are placed before they become
    // visible.
    if (m_pNavigator != NULL)
        RecalcPanesLayout(m_rcPaneArea);
    MovePaneWindows();
    for (INT_PTR i = 0; i < m_arrPanes.GetSize(); ++i)
    {
        ITEM_PANE_INFO* pane = m_arrPanes[i];
        if (pane->m_hWnd == NULL || !::IsWindow(pane->m_hWnd))
            continue;
        if (pane->IsExpanded())
            ::ShowWindow(pane->m_hWnd, SW_SHOW);
        // GetFocus is NULL when no window of this thread has the focus, so showing panes does not
        // pull it over from another application.
        if (::GetFocus() != NULL)
            ::SetFocus(pane->m_hWnd);
    }
}

// Hides the windows but leaves the expanded flags alone, so ShowPanes can bring back the same
// panes.
void CExtPageNavigatorWnd::PAGE_ITEM_INFO::HidePanes()
{
    for (INT_PTR i = 0; i < m_arrPanes.GetSize(); ++i)
    {
        HWND h = m_arrPanes[i]->m_hWnd;
        if (h != NULL && ::IsWindow(h))
            ::ShowWindow(h, SW_HIDE);
    }
}

// ---------------------------------------------------------------------------
// The navigator

CExtPageNavigatorWnd::CExtPageNavigatorWnd()
    : m_hFont(NULL), m_lParamCookie(0), m_hWndNotifyTarget(NULL), m_nStateFlags(0), m_rcClient(0, 0, 0, 0),
      m_rcInner(0, 0, 0, 0), m_rcCaption(0, 0, 0, 0), m_rcBottomRow(0, 0, 0, 0), m_rcExpandedArea(0, 0, 0, 0),
      m_rcSplitter(0, 0, 0, 0), m_hCursorSplitter(NULL), m_hCursorItem(NULL), m_nMinPaneAreaHeight(200),
      m_nExpandedCountRequested(0), m_nSplitterFlags(0x03), m_pSelectedItem(NULL), m_nAutoDelete(0)
{
    // Registered here as well as in Create, so the class name is known for windows made by other
    // means, such as a dialog template.
    RegisterNavigatorClass();
    m_strProfileName.Format(_T("PageNavigator-%ld-%lu-%lu"), (long)::InterlockedIncrement(&g_nNextInstance),
                            (unsigned long)::GetCurrentThreadId(), (unsigned long)::GetCurrentProcessId());
    RegisterWithPaintManager();
}

CExtPageNavigatorWnd::~CExtPageNavigatorWnd()
{
    UnregisterFromPaintManager();
    // Called with false because there is no use in redrawing a navigator that is going away.
    ItemRemoveAll(true, false);
    if (m_hCursorSplitter != NULL)
        ::DestroyCursor(m_hCursorSplitter);
    if (m_hCursorItem != NULL)
        ::DestroyCursor(m_hCursorItem);
    if (m_wndToolTip.GetSafeHwnd() != NULL)
        m_wndToolTip.DestroyWindow();
    if (GetSafeHwnd() != NULL)
        DestroyWindow();
}

bool CExtPageNavigatorWnd::RegisterNavigatorClass()
{
    HINSTANCE instance = AfxGetInstanceHandle();
    WNDCLASS wc = {};
    // An existing registration counts as success, which makes repeated calls harmless.
    if (::GetClassInfo(instance, g_strClassName, &wc))
        return true;
    // Without CS_DBLCLKS the window would receive no double-click messages.
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = g_strClassName;
    return AfxRegisterClass(&wc) != FALSE;
}

void CExtPageNavigatorWnd::RegisterWithPaintManager()
{
    g_PaintManagerHolder.RegisterBridge(this);
}

void CExtPageNavigatorWnd::UnregisterFromPaintManager()
{
    if (CExtPaintManager::CExtPaintManagerAutoPtr* holder = g_PaintManagerHolderSlot.Peek())
        holder->UnregisterBridge(this);
}

CExtPaintManager* CExtPageNavigatorWnd::GetPaintManager()
{
    return g_PaintManagerHolder.GetPaintManager();
}

void CExtPageNavigatorWnd::OnPaintManagerChanged(CExtPaintManager* pm)
{
    // Starts at 1 because the configuration item at raw index 0 is not included in the icon
    // update.
    for (INT_PTR i = 1; i < m_arrItems.GetSize(); ++i)
    {
        m_arrItems[i]->m_iconLarge.SyncStateImages(pm);
        m_arrItems[i]->m_iconSmall.SyncStateImages(pm);
    }
    CExtPmBridge::OnPaintManagerChanged(pm);
}

bool CExtPageNavigatorWnd::Create(CWnd* parent, const RECT& rect, UINT id, DWORD style, CCreateContext* context)
{
    if (!RegisterNavigatorClass())
        return false;
    // Set before CWnd::Create because PreSubclassWindow runs inside that call. The bit tells it to
    // leave the setup to WM_CREATE.
    m_nStateFlags |= 0x01;
    if (!CWnd::Create(g_strClassName, NULL, style, rect, parent, id, context))
        return false;
    m_nStateFlags |= 0x02;
    return true;
}

void CExtPageNavigatorWnd::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    // Without the bit from Create, the window came about another way, for instance by subclassing
    // a dialog control, and the setup is done here.
    if ((m_nStateFlags & 0x01) == 0 && !OnNavigatorCreate())
        AfxThrowMemoryException();
}

// Prepares cursors, configuration item, command profile and tooltip. The 0x02 bit makes a second
// call return at once, so PreSubclassWindow and WM_CREATE may both get here. False means the
// profile or the tooltip failed, and both callers turn that into an exception.
bool CExtPageNavigatorWnd::OnNavigatorCreate()
{
    if ((m_nStateFlags & 0x02) != 0)
        return true;
    if (m_hCursorSplitter == NULL)
        m_hCursorSplitter = ::LoadCursor(NULL, IDC_SIZENS);
    if (m_hCursorItem == NULL)
    {
        HINSTANCE module = g_ResourceManagerHolder->FindResource(RT_GROUP_CURSOR, MAKEINTRESOURCE(kItemCursorId));
        if (module != NULL)
            m_hCursorItem = ::LoadCursor(module, MAKEINTRESOURCE(kItemCursorId));
        if (m_hCursorItem == NULL)
            m_hCursorItem = ::LoadCursor(NULL, MAKEINTRESOURCE(kItemCursorId));
    }
    // The configuration item must hold raw index 0 before application items arrive: ItemInsert
    // stores at position + 1 and ItemGetCount subtracts one. The size test keeps existing items
    // when the object gets another window.
    if (m_arrItems.GetSize() == 0)
    {
        PAGE_ITEM_INFO* config = new PAGE_ITEM_INFO(this);
        config->m_nFlags = 0x43;
        config->m_nDefaultState = 0x01;
        CString tip;
        if (!g_ResourceManagerHolder->LoadString(tip, kConfigTipId))
            tip = _T("Configure buttons");
        config->SetTooltipText(tip);
        m_arrItems.InsertAt(0, config);
    }
    if (!g_CmdManagerHolder->SetupProfile(m_strProfileName, m_hWnd))
        return false;
    if (m_wndToolTip.GetSafeHwnd() == NULL)
    {
        if (!m_wndToolTip.Create(this))
            return false;
        // A maximum width lets long tips wrap onto several lines. The control stays inactive until
        // RecalcTooltips has given it its tools.
        m_wndToolTip.SetMaxTipWidth(200);
        m_wndToolTip.Activate(FALSE);
    }
    // Must come before UpdateLayout, which returns at once while this bit is clear.
    m_nStateFlags |= 0x02;
    UpdateLayout(false);
    return true;
}

void CExtPageNavigatorWnd::PostNcDestroy()
{
    if (CExtCmdManager::CExtCmdManagerAutoPtr* holder = g_CmdManagerHolderSlot.Peek())
        (*holder)->RemoveProfile(m_strProfileName, true);
    // Stops further layouts and lets OnNavigatorCreate run again for a new window.
    m_nStateFlags &= ~0x02;
    CWnd::PostNcDestroy();
    // Has to stay the last step, since no member may be touched after it.
    if ((m_nAutoDelete & 0x01) != 0)
        delete this;
}

LRESULT CExtPageNavigatorWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT handled = 0;
    // Input handling gets the message first, but not before the setup is complete, as the items
    // and the tooltip do not exist until then.
    if ((m_nStateFlags & 0x02) != 0 && HandleInputMessage(message, wParam, lParam, handled))
        return handled;
    switch (message)
    {
    case WM_CREATE:
    {
        // The base class goes first, and its -1 stops the creation before any setup is done.
        LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        if (result == -1)
            return -1;
        if (!OnNavigatorCreate())
            AfxThrowMemoryException();
        return result;
    }
    case WM_SIZE:
        CWnd::WindowProc(message, wParam, lParam);
        UpdateLayout(true);
        return 0;
    case WM_SETFONT:
        // The font still belongs to the sender, as is usual for WM_SETFONT; the low word of lParam
        // says whether to redraw.
        m_hFont = (HFONT)wParam;
        UpdateLayout(LOWORD(lParam) != 0);
        return 0;
    case WM_GETFONT:
        return (LRESULT)m_hFont;
    case WM_SYSCOLORCHANGE:
        // The managers hear of the change first because the layout takes its heights from the
        // paint manager. The next three cases keep the same order.
        g_PaintManagerHolder.OnSysColorChange(this);
        g_CmdManagerHolder.OnSysColorChange(GetPaintManager(), this);
        UpdateLayout(false);
        break;
    case WM_SETTINGCHANGE:
        g_PaintManagerHolder.OnSettingChange(this, (UINT)wParam, (LPCTSTR)lParam);
        g_CmdManagerHolder.OnSettingChange(GetPaintManager(), this, (UINT)wParam, (LPCTSTR)lParam);
        UpdateLayout(false);
        break;
    case WM_DISPLAYCHANGE:
        g_PaintManagerHolder.OnDisplayChange(this, (INT)wParam, LOWORD(lParam), HIWORD(lParam));
        g_CmdManagerHolder.OnDisplayChange(GetPaintManager(), this, (INT)wParam, LOWORD(lParam), HIWORD(lParam));
        UpdateLayout(false);
        break;
    case WM_THEMECHANGED:
        g_PaintManagerHolder.OnThemeChanged(this, wParam, lParam);
        g_CmdManagerHolder.OnThemeChanged(GetPaintManager(), this, wParam, lParam);
        UpdateLayout(false);
        break;
    case WM_ACTIVATEAPP:
        // When the application loses activation, WM_CANCELMODE ends whatever is in progress; its
        // default handling releases the mouse capture.
        if (!wParam)
            SendMessage(WM_CANCELMODE);
        break;
    case WM_DESTROY:
        // Done while the handle is still valid. The profile itself is removed later, in
        // PostNcDestroy.
        g_CmdManagerHolder->DetachWndFromProfile(m_hWnd);
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Metrics

int CExtPageNavigatorWnd::GetItemPaneCaptionHeight() const
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    return pm != NULL ? pm->GetPageNavigatorPaneCaptionHeight() : 0;
}

int CExtPageNavigatorWnd::GetCaptionHeight() const
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    return pm != NULL ? pm->GetPageNavigatorCaptionHeight() : 0;
}

int CExtPageNavigatorWnd::GetSplitterHeight() const
{
    // A switched-off splitter has height 0, so its rectangle is empty and HitTest cannot return 5.
    if ((m_nSplitterFlags & 0x01) == 0)
        return 0;
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    return pm != NULL ? pm->GetPageNavigatorSplitterHeight() : 0;
}

HWND CExtPageNavigatorWnd::GetNotifyWnd() const
{
    // A target that has been destroyed is ignored and the parent gets the notifications instead.
    if (m_hWndNotifyTarget != NULL && ::IsWindow(m_hWndNotifyTarget))
        return m_hWndNotifyTarget;
    return m_hWnd != NULL ? ::GetParent(m_hWnd) : NULL;
}

// ---------------------------------------------------------------------------
// Items

CExtPageNavigatorWnd::PAGE_ITEM_INFO* CExtPageNavigatorWnd::GetItem(int rawIndex) const
{
    if (rawIndex < 0 || rawIndex >= m_arrItems.GetSize())
        return NULL;
    return m_arrItems[rawIndex];
}

int CExtPageNavigatorWnd::RawIndexOf(const PAGE_ITEM_INFO* item) const
{
    if (item == NULL)
        return -1;
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        if (m_arrItems[i] == item)
            return (int)i;
    return -1;
}

// Gives -1 for a selected item that is hidden, although m_pSelectedItem still points to it.
int CExtPageNavigatorWnd::GetSelectedRawIndex() const
{
    if (m_pSelectedItem == NULL || !m_pSelectedItem->IsVisible() || m_pSelectedItem->IsConfigItem())
        return -1;
    return RawIndexOf(m_pSelectedItem);
}

// Positions count application items from 0, and one outside the range appends: -1 with two items
// becomes position 2, raw index 3. The caption also serves as tooltip. The navigator owns the
// returned item.
CExtPageNavigatorWnd::PAGE_ITEM_INFO* CExtPageNavigatorWnd::ItemInsert(int position, LPCTSTR caption, HICON large,
                                                                       HICON small, LPARAM owner, bool update)
{
    const int count = ItemGetCount();
    if (position < 0 || position > count)
        position = count;
    PAGE_ITEM_INFO* item = new PAGE_ITEM_INFO(this);
    item->SetText(caption);
    item->SetTooltipText(caption);
    if (large != NULL)
        item->m_iconLarge.AssignFromHICON(large, true);
    if (small != NULL)
        item->m_iconSmall.AssignFromHICON(small, true);
    item->m_lParamOwner = owner;
    item->m_nInsertionIndex = position;
    m_arrItems.InsertAt(position + 1, item);
    // The first item is selected at once, so the notification window can be called before this
    // method returns.
    if (ItemGetCount() == 1 && m_pSelectedItem == NULL)
        SelectItemImpl(item);
    UpdateLayout(update);
    return item;
}

// Takes a raw index, in which the first application item is 1, unlike the positions of ItemInsert
// and ItemMove.
bool CExtPageNavigatorWnd::ItemRemove(int rawIndex, bool update)
{
    PAGE_ITEM_INFO* item = GetItem(rawIndex);
    if (item == NULL)
        return false;
    if (item == m_pSelectedItem)
        SelectItemImpl(NULL);
    m_arrItems.RemoveAt(rawIndex);
    delete item;
    UpdateLayout(update);
    return true;
}

// Removes from the back so that the remaining indexes stay valid. The selection is dropped without
// a notification, and the returned former size includes the configuration item.
int CExtPageNavigatorWnd::ItemRemoveAll(bool withConfigItem, bool update)
{
    const int former = (int)m_arrItems.GetSize();
    const int keep = withConfigItem ? 0 : std::min(1, former);
    for (int i = former - 1; i >= keep; --i)
    {
        PAGE_ITEM_INFO* item = m_arrItems[i];
        if (item == m_pSelectedItem)
            m_pSelectedItem = NULL;
        m_arrItems.RemoveAt(i);
        delete item;
    }
    UpdateLayout(update);
    return former;
}

// -1 clears the selection; index 0 is the first application item, at raw index 1. The result is
// false when the notification window answers -1.
bool CExtPageNavigatorWnd::SelectItem(int index)
{
    if (index < -1 || index > (int)m_arrItems.GetSize() - 1)
        return false;
    return SelectItemImpl(index < 0 ? NULL : GetItem(index + 1)) != -1;
}

// Changes the selection between two synchronous notifications. Phase 0 comes before the change,
// and an answer of -1 leaves the selection as it was; phase 1 comes after the panes have been
// swapped and laid out. Pressed marks are cleared first, so they go even when the change is
// refused.
LRESULT CExtPageNavigatorWnd::SelectItemImpl(PAGE_ITEM_INFO* item)
{
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
    {
        PAGE_ITEM_INFO* each = m_arrItems[i];
        each->m_nFlags &= ~0x20;
        for (INT_PTR p = 0; p < each->m_arrPanes.GetSize(); ++p)
            each->m_arrPanes[p]->m_nState &= ~0x02;
    }
    // The record lives on the stack, so the receiver must not keep its address. Its indexes leave
    // out the configuration item, and -1 stands for no selection.
    SELECTION_NOTIFICATION rec = {};
    rec.lParamCookie = m_lParamCookie;
    rec.nOldIndex = m_pSelectedItem != NULL ? RawIndexOf(m_pSelectedItem) - 1 : -1;
    rec.nNewIndex = item != NULL ? RawIndexOf(item) - 1 : -1;
    HWND target = GetNotifyWnd();
    if (target != NULL)
    {
        rec.nPhase = 0;
        if (::SendMessage(target, g_nMsgSelectionNotification, (WPARAM)&rec, m_lParamCookie) == -1)
            return -1;
    }
    if (m_pSelectedItem != NULL)
        m_pSelectedItem->HidePanes();
    m_pSelectedItem = item;
    if (item != NULL)
        item->ShowPanes();
    UpdateLayout(true);
    // Looked up again because the phase 0 handler may have destroyed or replaced the target.
    target = GetNotifyWnd();
    if (target == NULL)
        return 0;
    rec.nPhase = 1;
    return ::SendMessage(target, g_nMsgSelectionNotification, (WPARAM)&rec, m_lParamCookie);
}

void CExtPageNavigatorWnd::SetItemsExpandedCount(int count)
{
    // Stored as requested. RecalcLayout limits it anew each time, so a window that grows can show
    // the requested number again.
    m_nExpandedCountRequested = count;
    UpdateLayout(true);
}

bool CExtPageNavigatorWnd::SetConfigItemVisible(bool shown, bool update)
{
    PAGE_ITEM_INFO* config = GetConfigItem();
    if (config == NULL)
        return false;
    // The former state is returned, but false also stands for a missing configuration item.
    bool old = config->IsShown();
    config->m_nFlags = (BYTE)(shown ? (config->m_nFlags | 0x02) : (config->m_nFlags & ~0x02));
    UpdateLayout(update);
    return old;
}

bool CExtPageNavigatorWnd::IsConfigItemVisible() const
{
    PAGE_ITEM_INFO* config = GetConfigItem();
    return config != NULL && config->IsShown();
}

int CExtPageNavigatorWnd::ItemGetCount() const
{
    // Leaves out the configuration item, and stays at 0 while the array is still empty.
    return std::max(0, (int)m_arrItems.GetSize() - 1);
}

int CExtPageNavigatorWnd::ItemGetVisibleCount() const
{
    int n = 0;
    for (INT_PTR i = 1; i < m_arrItems.GetSize(); ++i)
        if (m_arrItems[i]->IsVisible())
            ++n;
    return n;
}

// Visible is the user's choice, while shown means that the last layout found room for a button.
// The result is therefore only as current as that layout.
int CExtPageNavigatorWnd::ItemGetShownCount() const
{
    int n = 0;
    for (INT_PTR i = 1; i < m_arrItems.GetSize(); ++i)
        if (m_arrItems[i]->IsVisible() && m_arrItems[i]->IsShown())
            ++n;
    return n;
}

int CExtPageNavigatorWnd::ItemGetExpandedCount() const
{
    int n = 0;
    for (INT_PTR i = 1; i < m_arrItems.GetSize(); ++i)
        if (m_arrItems[i]->IsVisible() && m_arrItems[i]->IsShown() && m_arrItems[i]->IsExpanded())
            ++n;
    return n;
}

CExtPageNavigatorWnd::PAGE_ITEM_INFO* CExtPageNavigatorWnd::GetPressedItem() const
{
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        if ((m_arrItems[i]->m_nFlags & 0x20) != 0)
            return m_arrItems[i];
    return NULL;
}

CExtPageNavigatorWnd::ITEM_PANE_INFO* CExtPageNavigatorWnd::GetPressedPane() const
{
    if (m_pSelectedItem == NULL)
        return NULL;
    for (INT_PTR i = 0; i < m_pSelectedItem->m_arrPanes.GetSize(); ++i)
        if ((m_pSelectedItem->m_arrPanes[i]->m_nState & 0x02) != 0)
            return m_pSelectedItem->m_arrPanes[i];
    return NULL;
}

bool CExtPageNavigatorWnd::ItemMove(int from, int to, bool updateInsertionIndex, bool update)
{
    const int count = ItemGetCount();
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return false;
    PAGE_ITEM_INFO* item = m_arrItems[from + 1];
    m_arrItems.RemoveAt(from + 1);
    // The target index counts after the removal: moving 0 to 2 in A, B, C, D gives B, C, A, D.
    m_arrItems.InsertAt(to + 1, item);
    if (updateInsertionIndex)
        item->m_nInsertionIndex = to;
    UpdateLayout(update);
    return true;
}

// Overwrites the place without deleting the item that was there and without a layout. The caller
// must put each item back exactly once, as the options dialog's OnOK does, and then call
// UpdateLayout.
bool CExtPageNavigatorWnd::ItemSetAt(int index, PAGE_ITEM_INFO* item)
{
    if (index < 0 || index >= ItemGetCount() || item == NULL)
        return false;
    m_arrItems[index + 1] = item;
    return true;
}

void CExtPageNavigatorWnd::ItemsReset(bool update)
{
    const int count = ItemGetCount();
    // Bubble sort on neighbours; equal insertion indexes keep their order. ItemMove gets false
    // twice, so the sort keys stay unchanged and one layout at the end is enough.
    for (int pass = 0; pass < count; ++pass)
        for (int i = 0; i + 1 < count; ++i)
            if (m_arrItems[i + 1]->m_nInsertionIndex > m_arrItems[i + 2]->m_nInsertionIndex)
                ItemMove(i, i + 1, false, false);
    for (int i = 1; i <= count; ++i)
        m_arrItems[i]->SetVisible((m_arrItems[i]->m_nDefaultState & 0x01) != 0);
    UpdateLayout(update);
}

// ---------------------------------------------------------------------------
// Layout

void CExtPageNavigatorWnd::UpdateLayout(bool redraw)
{
    // Lets items and settings change before the window is ready; OnNavigatorCreate runs the first
    // layout.
    if ((m_nStateFlags & 0x02) == 0 || m_hWnd == NULL || !::IsWindow(m_hWnd))
        return;
    RecalcLayout();
    // Only the selected item's panes can be on screen, so the windows of other items are moved
    // when ShowPanes runs.
    if (m_pSelectedItem != NULL)
        m_pSelectedItem->MovePaneWindows();
    if (redraw)
        RedrawWindow(NULL, NULL,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME);
}

// Clears the old results, picks the expanded items, stacks the areas up from the bottom edge,
// places the buttons and hands the rest to the panes.
void CExtPageNavigatorWnd::RecalcLayout()
{
    if ((m_nStateFlags & 0x04) != 0 || m_hWnd == NULL || !::IsWindow(m_hWnd))
        return;
    // Guards against re-entry. The bit is cleared on the last line, so an early return added in
    // between would block every later layout.
    m_nStateFlags |= 0x04;

    m_rcClient.SetRectEmpty();
    m_rcInner.SetRectEmpty();
    m_rcCaption.SetRectEmpty();
    m_rcBottomRow.SetRectEmpty();
    m_rcExpandedArea.SetRectEmpty();
    m_rcSplitter.SetRectEmpty();
    const int captionHeight = GetCaptionHeight();
    const int splitterHeight = GetSplitterHeight();
    const int expandedHeight = GetExpandedItemHeight();
    const int bottomHeight = GetBottomRowHeight();
    CSize small;
    GetSmallButtonSize(small);
    const int visible = ItemGetVisibleCount();
    GetClientRect(&m_rcClient);
    const int maximum = GetMaxExpandedCount();
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
    {
        PAGE_ITEM_INFO* item = m_arrItems[i];
        item->m_nFlags &= ~0x04;
        // For application items the shown flag is a result of this layout. For the configuration
        // item it is a setting made by SetConfigItemVisible and must survive.
        if (i > 0)
            item->m_nFlags &= ~0x02;
        item->m_rcButton = ItemRectEmpty();
    }

    int expanded = 0;
    if (visible > 0 && expandedHeight > 0)
    {
        // Limits the request to between 0 and the maximum; the first visible items in array order
        // become the expanded ones.
        const int wanted = std::max(0, std::min(m_nExpandedCountRequested, maximum));
        for (INT_PTR i = 1; i < m_arrItems.GetSize() && expanded < wanted; ++i)
            if (m_arrItems[i]->IsVisible())
            {
                // Sets shown (0x02) and expanded (0x04) together.
                m_arrItems[i]->m_nFlags |= 0x06;
                ++expanded;
            }
    }

    m_rcInner = m_rcClient;
    m_rcInner.DeflateRect(1, 1);
    m_rcCaption.SetRect(m_rcInner.left, m_rcInner.top, m_rcInner.right, m_rcInner.top + captionHeight);
    // Each area is measured from the one below it. With a client bottom of 400, a bottom row of 30
    // and two expanded items of 32, the row starts at 370 and the expanded area at 306, and the
    // splitter ends there.
    m_rcBottomRow.SetRect(m_rcClient.left, m_rcClient.bottom - bottomHeight, m_rcClient.right, m_rcClient.bottom);
    m_rcExpandedArea.SetRect(m_rcClient.left, m_rcBottomRow.top - expanded * expandedHeight, m_rcClient.right,
                             m_rcBottomRow.top);
    m_rcSplitter.SetRect(m_rcInner.left, m_rcExpandedArea.top - splitterHeight, m_rcInner.right, m_rcExpandedArea.top);

    int k = 0;
    for (INT_PTR i = 1; i < m_arrItems.GetSize(); ++i)
    {
        PAGE_ITEM_INFO* item = m_arrItems[i];
        if (!item->IsVisible() || !item->IsExpanded())
            continue;
        // Each button reaches one pixel into the next, so neighbours share a border line.
        item->m_rcButton.SetRect(m_rcClient.left, m_rcExpandedArea.top + expandedHeight * k, m_rcClient.right,
                                 m_rcExpandedArea.top + expandedHeight * (k + 1) + 1);
        ++k;
    }

    PAGE_ITEM_INFO* config = GetConfigItem();
    const int c = config != NULL && config->IsShown() ? 1 : 0;
    const int right = m_rcBottomRow.right, rowTop = m_rcBottomRow.top;
    if (visible > 0 && small.cx > 0)
    {
        // Counts the small buttons that fit beside the configuration button: an inner width of 198
        // and buttons of 22 give 9 - 1 = 8. Items beyond that get no button and do not count as
        // shown.
        const int m = m_rcInner.Width() / small.cx - c;
        if (m > 0)
        {
            const int s = std::min(visible - expanded, m);
            int j = 0;
            // Raw indexes below the expanded count hold only expanded or hidden items, so the
            // search can start there.
            for (INT_PTR i = std::max(1, expanded); i < m_arrItems.GetSize() && j < s; ++i)
            {
                PAGE_ITEM_INFO* item = m_arrItems[i];
                if (!item->IsVisible() || item->IsExpanded())
                    continue;
                item->m_nFlags |= 0x02;
                // The group is aligned to the right edge, next to the configuration button. With a
                // right edge of 200, width 20, c = 1 and s = 2, the buttons start at 140 and 160
                // and the configuration button at 180, before the shift by one pixel.
                item->m_rcButton.SetRect(right - (c + s - j) * small.cx, rowTop, right - (c + s - j - 1) * small.cx,
                                         rowTop + small.cy);
                item->m_rcButton.OffsetRect(-1, 1);
                ++j;
            }
        }
    }
    if (c != 0)
    {
        config->m_rcButton.SetRect(right - small.cx, rowTop, right, rowTop + small.cy);
        config->m_rcButton.OffsetRect(-1, 1);
    }

    // In a very low window the bottom can lie above the top; RecalcPanesLayout then leaves the
    // panes empty. Items that are not selected are laid out too, so their stored area is current
    // when they are selected.
    CRect paneArea(m_rcInner.left, m_rcCaption.bottom, m_rcInner.right, m_rcSplitter.top);
    for (INT_PTR i = 1; i < m_arrItems.GetSize(); ++i)
        m_arrItems[i]->RecalcPanesLayout(paneArea);

    RecalcTooltips();
    m_nStateFlags &= ~0x04;
}

void CExtPageNavigatorWnd::RecalcTooltips()
{
    if (m_wndToolTip.GetSafeHwnd() == NULL)
        return;
    // Deletes the first tool until none is left, and stops when the count does not fall, which
    // prevents an endless loop.
    for (int n = m_wndToolTip.GetToolCount(); n > 0; n = m_wndToolTip.GetToolCount())
    {
        TOOLINFO ti = {};
        ti.cbSize = sizeof(ti);
        if (!m_wndToolTip.SendMessage(TTM_ENUMTOOLS, 0, (LPARAM)&ti))
            break;
        m_wndToolTip.SendMessage(TTM_DELTOOL, 0, (LPARAM)&ti);
        if (m_wndToolTip.GetToolCount() >= n)
            break;
    }
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
    {
        PAGE_ITEM_INFO* item = m_arrItems[i];
        // Tips go to the small buttons in the bottom row and to the configuration button, not to
        // expanded items.
        if (!item->IsShown() || item->IsExpanded())
            continue;
        // The id is shifted by one because a tool with a rectangle needs a non-zero id, and raw
        // indexes start at 0.
        m_wndToolTip.AddTool(this, item->m_strTooltip, &item->m_rcButton, (UINT_PTR)(i + 1));
    }
    m_wndToolTip.Activate(TRUE);
}

// ---------------------------------------------------------------------------
// Hit tests

int CExtPageNavigatorWnd::HitTest(CPoint point) const
{
    // Results: 0 nothing, 1 the selected item's pane area, 2 caption, 3 bottom row, 4 expanded
    // items, 5 splitter. In a low window the areas can overlap, and the first test that matches
    // wins.
    if (!m_rcClient.PtInRect(point))
        return 0;
    if (m_rcCaption.PtInRect(point))
        return 2;
    if (m_rcBottomRow.PtInRect(point))
        return 3;
    if (m_rcExpandedArea.PtInRect(point))
        return 4;
    if (m_rcSplitter.PtInRect(point))
        return 5;
    if (m_pSelectedItem != NULL && m_pSelectedItem->m_rcPaneArea.PtInRect(point))
        return 1;
    return 0;
}

CExtPageNavigatorWnd::PAGE_ITEM_INFO* CExtPageNavigatorWnd::HitTestItem(CPoint point) const
{
    switch (HitTest(point))
    {
    case 1:
        // A point in the pane area counts as the selected item, even though it is not on a button.
        return m_pSelectedItem;
    case 3:
    case 4:
        // Expanded buttons share a border line, and the earlier item wins it: with buttons of 32
        // starting at 306, y = 338 still belongs to the first.
        for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
            if (m_arrItems[i]->m_rcButton.PtInRect(point))
                return m_arrItems[i];
        return NULL;
    default:
        return NULL;
    }
}
