// Showing a menu level: the prepare messages, the system-menu commands
// brought up to date, the placement against the point or the area the menu
// opens from (inside the monitor's work area), the joined region, and the
// start of the appearance animation.
#include "PopupMenuWnd.h"

#include "ExtCmdManager.h"
#include "PopupControlMenuWnd.h"
#include "PopupMenuSite.h"
#include "PopupSeams.h"

namespace
{
// The window a ribbon file menu's submenus cover: its hosted control, else the menu itself.
HWND ContentWindowOf(CExtPopupMenuWnd* menu)
{
    // A menu without a live hosted control answers with its own window. That handle can still be
    // NULL, in which case GetWindowRect fails in CalcPlacementOnce and the normal fitting is used.
    const CExtPopupControlMenuWnd* control = DYNAMIC_DOWNCAST(CExtPopupControlMenuWnd, menu);
    if (control != NULL && ::IsWindow(control->GetControlHwnd()))
        return control->GetControlHwnd();
    return menu->GetSafeHwnd();
}

// Close of an MDI child shows its own accelerator text.
const TCHAR kMdiCloseAccel[] = _T("Ctrl+F4");

// Text of an entry of a window's system menu, without line breaks.
bool SystemMenuEntry(HWND wnd, UINT id, CString& text, UINT& state)
{
    // FALSE asks for the menu in use instead of resetting it to the default. The handle belongs to
    // the window and must not be destroyed here.
    HMENU menu = ::GetSystemMenu(wnd, FALSE);
    if (menu == NULL)
        return false;
    TCHAR buf[1025] = {};
    MENUITEMINFO mii = {};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_STATE | MIIM_STRING;
    mii.dwTypeData = buf;
    // One less than the buffer, so the zeroed last character remains a terminator however long the
    // text is.
    mii.cch = 1024;
    if (!::GetMenuItemInfo(menu, id, FALSE, &mii))
        return false;
    text = buf;
    // Tabs inside the text are kept: SyncSystemCommands splits the accelerator off at the last
    // one.
    text.Remove(_T('\r'));
    text.Remove(_T('\n'));
    text.Trim();
    state = mii.fState;
    return true;
}

// Whether a system command is enabled for the window (ShowLevel step 4);
// false in known gives "leave it alone".
bool SystemCommandEnabled(HWND wnd, UINT id, bool& known)
{
    // The length has to be set before the call. If the call fails, showCmd stays zero and IsIconic
    // and IsZoomed decide alone.
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof(wp);
    ::GetWindowPlacement(wnd, &wp);
    const DWORD style = (DWORD)::GetWindowLong(wnd, GWL_STYLE);
    const DWORD ex = (DWORD)::GetWindowLong(wnd, GWL_EXSTYLE);
    const bool minimized = wp.showCmd == SW_SHOWMINIMIZED || ::IsIconic(wnd);
    const bool maximized = wp.showCmd == SW_SHOWMAXIMIZED || ::IsZoomed(wnd);
    const bool locked = CExtPopupMenuWnd::g_bFrameLocked;
    known = true;
    switch (id)
    {
    case SC_SIZE:
    case SC_MOVE:
        return !minimized && !maximized && !locked;
    case SC_MINIMIZE:
        return (style & WS_MINIMIZEBOX) != 0 && !minimized;
    case SC_MAXIMIZE:
        return (style & WS_MAXIMIZEBOX) != 0 && !maximized && !locked;
    case SC_CLOSE:
    {
        // Here the state comes from the system menu entry itself. A window without such an entry
        // counts as one that can be closed.
        CString text;
        UINT state = 0;
        return !SystemMenuEntry(wnd, SC_CLOSE, text, state) || (state & (MFS_GRAYED | MFS_DISABLED)) == 0;
    }
    case SC_RESTORE:
        return (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0 && (minimized || maximized);
    case SC_CONTEXTHELP:
        return (ex & WS_EX_CONTEXTHELP) != 0;
    }
    known = false;
    return false;
}
} // namespace

// Lets the command receiver change or cancel the menu before it shows. The flags travel both ways:
// the caller's go out in data and the handler's answer is read back from it. Without a receiver
// the show goes on. False means cancelled or destroyed, so the caller has to return without
// touching a member.
bool CExtPopupMenuWnd::SendPrepare(UINT msg, DWORD flags)
{
    const HWND receiver = m_hWndCmdReceiver, self = m_hWnd;
    if (!::IsWindow(receiver))
        return true;
    PREPARE_MENU_DATA data = {flags, this};
    ::SendMessage(receiver, msg, (WPARAM)&data, (LPARAM)this);
    // The handler may have destroyed the tree: look only at copies.
    if (!IsLiveMenu(this) || (self != NULL && !::IsWindow(self)))
        return false;
    if ((data.m_dwFlags & PREPARE_MENU_DATA::kCancel) != 0)
        return false;
    // The item list is synchronised first, so that the command update that follows works on the
    // changed items.
    if ((data.m_dwFlags & PREPARE_MENU_DATA::kChanged) != 0)
    {
        SyncItems();
        UpdateItemsCmdUI();
    }
    return true;
}

// Brings each system command of this level in line with the window it acts on: first the enabled
// state, then text and accelerator. Both the shared command and the item are written, so the two
// stay equal. Items without a live receiver are skipped.
void CExtPopupMenuWnd::SyncSystemCommands()
{
    for (int i = 0; i < GetItemCount(); ++i)
    {
        MENUITEMDATA& item = *m_items[i];
        const UINT id = item.IsPopup() ? 0 : item.m_nCmdID;
        if (!CExtCmdItem::IsSystemCommand(id) || !::IsWindow(item.m_hWndCmdReceiver))
            continue;
        const HWND wnd = item.m_hWndCmdReceiver;
        bool known = false;
        const bool enabled = SystemCommandEnabled(wnd, id, known);
        const LPCTSTR profile = g_CmdManagerHolder->GetProfileNameForWnd(wnd);
        CExtCmdItem* cmd = g_CmdManagerHolder->GetCommand(profile, id);
        // The command is allocated before known is tested, so a system command whose state is left
        // alone still gets its entry.
        if (cmd == NULL)
            cmd = g_CmdManagerHolder->AllocCommand(profile, id);
        if (!known || cmd == NULL)
            continue;
        cmd->Enable(enabled);
        item.m_nState2 = enabled ? (BYTE)(item.m_nState2 | MENUITEMDATA::kEnabled)
                                 : (BYTE)(item.m_nState2 & ~MENUITEMDATA::kEnabled);
        CString text;
        UINT state = 0;
        if (!SystemMenuEntry(wnd, id, text, state))
            continue;
        CString menuText = text, accel;
        // "&Close\tAlt+F4" splits into the text "&Close" and the accelerator "Alt+F4". Without a
        // tab the whole string is the text and the accelerator becomes empty.
        const int tab = text.ReverseFind(_T('\t'));
        if (tab >= 0)
        {
            menuText = text.Left(tab);
            accel = text.Mid(tab + 1);
        }
        menuText.Trim();
        accel.Trim();
        // FromHandlePermanent finds only windows that already have an MFC object and creates no
        // temporary one, which could not be recognised as a CMDIChildWnd.
        if (id == SC_CLOSE && DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(wnd)) != NULL)
            accel = kMdiCloseAccel;
        cmd->m_sMenuText = menuText;
        cmd->m_sAccelText = accel;
        item.m_sText = menuText;
        item.m_sAccelText = accel;
        item.UpdateMnemonic();
        if ((state & MFS_DEFAULT) != 0)
            SetItemDefault(i, true);
        else
            item.Measure();
    }
}

// Takes a level from its item list to a visible window. The order matters: handlers may change the
// items, the items give the size, and the size gives the point that the placement starts from.
// False means cancelled, failed or destroyed on the way, so after it the object may be gone.
bool CExtPopupMenuWnd::ShowLevel(UINT nTrackFlags, int x, int y, LPCRECT pAreaNotToCover, LPVOID pCookie,
                                 PaintCombinedContentFn paint, bool bCookieToTheme)
{
    m_bTreeDone = false;
    const bool showAll = !g_bHideRarelyUsedItems || (nTrackFlags & kTrackShowAll) != 0;
    if (GetSafeHwnd() != NULL)
        CExtPopupBaseWnd::DestroyWindow();
    const bool customize = IsCustomizeMode() || (nTrackFlags & kTrackForCustomize) != 0;
    if (!customize)
    {
        // The root of a tree sends the message for the whole menu first and then the one for its
        // own level; a submenu sends just the second. In customize mode neither is sent and system
        // commands are not refreshed.
        const bool root = g_PopupMenuSite.GetTopMenu() == this || m_pWndParentMenu == NULL;
        if (root && !SendPrepare(g_nMsgPrepareMenu, 0))
            return false;
        if (!SendPrepare(g_nMsgPrepareOneMenuLevel, PREPARE_MENU_DATA::kOneLevel))
            return false;
        SyncSystemCommands();
    }
    // A fresh tracking state; the level keeps its tree flags.
    m_nCurIndex = m_nPendingHover = m_nLastHover = -1;
    m_nScrollOffset = 0;
    m_bScrolling = false;
    // Just the bits in 0x30000 carry over. An old value of 0x20004 with new flags of 0x1 gives
    // 0x20001, so the old alignment is dropped.
    m_dwTrackFlags = nTrackFlags | (m_dwTrackFlags & 0x30000);
    m_pfnItemPaintCallback = (void*)paint;
    m_pCallbackCookie = pCookie;
    m_bCallbackEnabled = bCookieToTheme;
    const bool parentExpanded = m_pWndParentMenu != NULL && m_pWndParentMenu->m_bExpanded;
    // A top-level menu expands on its own settings, a submenu follows its parent. A submenu of a
    // parent that is not expanded matches neither branch and keeps its state.
    if ((m_bTopLevel && showAll) || (!m_bTopLevel && parentExpanded))
    {
        m_bExpanded = true;
        m_bHasHiddenItems = false;
        SyncItems();
    }
    else if (m_bTopLevel)
    {
        m_bExpanded = false;
        SyncItems();
    }
    POINT pt = {x, y};
    // One negative coordinate is enough to take the whole point from the cursor, so (-1, -1) means
    // "at the mouse". With kTrackFadeOutChain the point is used as given, even if negative, as it
    // can be on a monitor left of the primary one.
    if ((x < 0 || y < 0) && (nTrackFlags & kTrackFadeOutChain) == 0 && !::GetCursorPos(&pt))
        return false;
    m_ptRequested = pt;
    // Without an area, a box of 6 by 6 pixels around the point is stored: (100, 50) gives (97, 47,
    // 103, 53). The flag stays false, so the fitting goes by the point and not by the box.
    if (pAreaNotToCover != NULL)
    {
        m_rcExcludeArea = *pAreaNotToCover;
        m_bExcludeAreaValid = true;
    }
    else
    {
        ::SetRect(&m_rcExcludeArea, pt.x - 3, pt.y - 3, pt.x + 3, pt.y + 3);
        m_bExcludeAreaValid = false;
    }
    const UINT combine = nTrackFlags & kTrackCombineMask;
    CExtPaintManager* pm = GetMenuPaintManager();
    // Joining is either demanded by the flags or left to the theme, which is asked only for
    // kTrackCombineByTheme. CalcPlacementOnce can still switch it off.
    m_bMenuPlacement = combine == kTrackCombineJoined || (combine == kTrackCombineByTheme && pm != NULL &&
                                                          pm->IsMenuJoinedToArea(this, (LPARAM)GetCallbackCookie()));
    SIZE size;
    GetLevelWindowSize(size);
    if (m_bExcludeAreaValid)
    {
        int align = (int)(nTrackFlags & kTrackAlignMask);
        // In a right-to-left tree whose top menu opens below (4) or above (6) its area, submenus
        // open to the left, whatever alignment they were given.
        if (IsRightToLeft() && m_pWndParentMenu != NULL)
        {
            const CExtPopupMenuWnd* top = this;
            while (top->m_pWndParentMenu != NULL)
                top = top->m_pWndParentMenu;
            const int topAlign = (int)(top->m_dwTrackFlags & kTrackAlignMask);
            if (topAlign == 4 || topAlign == 6)
                align = 3;
        }
        const RECT& a = m_rcExcludeArea;
        // 1 is right of the area, 3 left, 4 below and 6 above; 2 and 5 centre the menu on the
        // requested point. With an area of (10, 20, 110, 42) and a size of 150 by 200, alignment 4
        // gives (10, 42) and 6 gives (10, -178). The work area is not considered yet.
        switch (align)
        {
        case 1:
            pt.x = a.right, pt.y = a.top;
            break;
        case 2:
            pt.x -= size.cx / 2;
            break;
        case 3:
            pt.x = a.left - size.cx, pt.y = a.top;
            break;
        case 4:
            pt.x = a.left, pt.y = a.bottom;
            break;
        case 5:
            pt.y -= size.cy / 2;
            break;
        case 6:
            pt.x = a.left, pt.y = a.top - size.cy;
            break;
        }
        // CalcPlacementOnce builds its rectangle from this member, so the aligned point has to be
        // stored before the placement runs.
        m_ptRequested = pt;
    }
    CWnd* parent = CWnd::FromHandle(m_hWndCmdReceiver);
    if (!CreatePopupWindow(m_pWndParentMenu != NULL ? m_pWndParentMenu : parent))
        return false;
    // The steps below can run handlers that destroy the menu. The copied handle can be tested
    // afterwards without reading the object.
    const HWND self = m_hWnd;
    if (customize)
        RegisterCustomizeTarget();
    if ((nTrackFlags & kTrackSelectFirst) != 0)
    {
        SelectFirstOnShow(false);
        if (!::IsWindow(self))
            return false;
    }
    m_nFinishSound = 2; // "MenuPopup"
    // Customizing and keyboard tracking of the menu bar override the global animation setting. A
    // result of atNone is stored as atInstant.
    int type = ((nTrackFlags & kTrackNoAnimation) != 0 || customize) ? atNone : g_nMenuAnimationType;
    if (CExtPopupToolbarTracking::Get().IsMenuBarKeyboardTracking())
        type = atNone;
    m_nAnimationType = type == atNone ? atInstant : type;
    // Where layered windows are not blended the menu paints its shadow,
    // over a picture of what lies beneath (its own surface holds none).
    if (!CExtShadowCtrl::g_bLayeredBlended && IsShadowEnabled())
        TakeImageOfOwnWindows();
    // A composed desktop gives the first frames no picture of what the menu
    // covers once it shows: the screen is taken before.
    else if (g_PaintManagerHolder.m_dwmApi.IsCompositionEnabled())
        TakeDesktopImage();
    const bool fade = IsFadeOutEnabled();
    decltype(&::SetLayeredWindowAttributes) setAlpha = g_PaintManagerHolder.m_pfnSetLayeredWindowAttributes;
    // Alpha 1 of 255 keeps the window practically invisible until its first picture is painted;
    // the full 255 is set after that.
    if (fade && setAlpha != NULL)
        setAlpha(self, 0, 1, LWA_ALPHA);
    StartAnimation();
    if (!::IsWindow(self))
        return false;
    ApplyWindowRegion();
    if (!g_PaintManagerHolder.m_bLayeredWindowsAvailable)
        CExtPaintManager::PumpPaintMessagesAll();
    if (!::IsWindow(self))
        return false;
    // Shown without activation, so the active window keeps its active title bar while the menu is
    // open.
    SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // The first picture now, not when the queue gets to it.
    if (::IsWindow(self))
        UpdateWindow();
    if (!::IsWindow(self))
        return false;
    if (fade && setAlpha != NULL)
        setAlpha(self, 0, 255, LWA_ALPHA);
    if (!customize)
        TakeFocus();
    // Only a top-level menu starts the timer that reveals rarely used items; submenus take their
    // expansion from the parent when they are shown.
    if (m_bTopLevel && m_bHasHiddenItems && !m_bExpanded && g_nAutoExpandDelay > 0)
        SetTimer(kExpandTimer, ScaledPeriod((UINT)g_nAutoExpandDelay));
    return true;
}

// Window size of the level including margins and shadow. The tear-off bar is not part of it, so
// CalcPlacementOnce adds that height itself. The result goes into the argument, which is also
// returned.
SIZE& CExtPopupMenuWnd::GetLevelWindowSize(SIZE& size)
{
    RECT g;
    GetMenuMargins(g);
    const int shadow = GetShadowSize();
    CExtPaintManager* pm = GetMenuPaintManager();
    // With hidden items, one more row is reserved at the height of a menu check.
    const int expand = (m_bHasHiddenItems && pm != NULL) ? pm->GetMenuCheckHeight() : 0;
    size.cx = m_sizeContent.cx + m_nLeftAreaWidth + g.left + g.right + shadow;
    size.cy = m_sizeContent.cy + expand + g.top + g.bottom + shadow;
    // Keeps a level without content from collapsing: with a shadow of 4, neither side falls below
    // 18 pixels.
    size.cx = (std::max)(size.cx, (LONG)(shadow * 2 + 10));
    size.cy = (std::max)(size.cy, (LONG)(shadow * 2 + 10));
    size.cy += 1;
    bool anyDisplayed = false;
    for (int i = 0; i < GetItemCount() && !anyDisplayed; ++i)
        anyDisplayed = m_items[i]->IsDisplayed();
    if (!anyDisplayed)
        size.cy += 1;
    if (const CExtPopupMenuWnd* file = GetRibbonFileMenuParent())
    {
        // A submenu of a ribbon file menu is at least as large as that menu's minimum, less the
        // shadow: a least width of 400 with a shadow of 4 gives 396.
        const SIZE least = file->GetMinResizeSize();
        size.cx = (std::max)(size.cx, (LONG)(least.cx - shadow));
        size.cy = (std::max)(size.cy, (LONG)(least.cy - shadow));
    }
    return size;
}

void CExtPopupMenuWnd::ApplyWindowRegion()
{
    // Only a joined placement builds this region. Other menus have none and keep their plain
    // rectangle.
    if (m_rgnWindow.GetSafeHandle() == NULL)
        return;
    // The window owns the region it is given: it gets a copy.
    CRgn copy;
    copy.CreateRectRgn(0, 0, 0, 0);
    copy.CopyRgn(&m_rgnWindow);
    if (SetWindowRgn((HRGN)copy.Detach(), FALSE) == 0)
        copy.DeleteObject();
}

// Repeats CalcPlacementOnce until a pass succeeds. A pass that fails has changed the flags it
// depends on, so the next one takes a different path.
RECT& CExtPopupMenuWnd::CalcPlacementRect(RECT& rect)
{
    // The placement runs again when alignment or joining had to change;
    // each rerun settles one of them, so two passes more are enough.
    for (int pass = 0; pass < 4; ++pass)
    {
        bool again = false;
        if (CalcPlacementOnce(rect, again) && !again)
            return rect;
        // A failure that asks for no rerun means the window was destroyed while it was being
        // hidden. The rectangle is then empty.
        if (!again)
            break;
    }
    return rect;
}

namespace
{
// Repaints at once the part of a visible top-level window under the rectangle.
BOOL CALLBACK RedrawCoveredPart(HWND hWnd, LPARAM lParam)
{
    const RECT& covered = *(const RECT*)lParam;
    // The common part is in screen coordinates until it is mapped to the window, because
    // RedrawWindow expects client coordinates.
    RECT rc, common;
    // TRUE keeps EnumWindows going: a hidden or untouched window must not end the walk for those
    // behind it.
    if (!::IsWindowVisible(hWnd) || !::GetWindowRect(hWnd, &rc) || !::IntersectRect(&common, &rc, &covered))
        return TRUE;
    ::MapWindowPoints(NULL, hWnd, (POINT*)&common, 2);
    // Another thread's window paints on its own: waiting for it could hang the menu.
    const bool ours = ::GetWindowThreadProcessId(hWnd, NULL) == ::GetCurrentThreadId();
    ::RedrawWindow(hWnd, &common, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | (ours ? RDW_UPDATENOW : 0));
    return TRUE;
}
} // namespace

// Takes a window that is already up off the screen before it is placed elsewhere. True means the
// placement may run again, either because there is no window yet or because it survived; the
// caller passes this on as again.
bool CExtPopupMenuWnd::HideForNewPlacement()
{
    const HWND self = GetSafeHwnd();
    if (self == NULL)
        return true;
    CRect covered;
    ::GetWindowRect(self, &covered);
    ShowWindow(SW_HIDE);
    // The windows it covered show their own picture there now, not after the
    // next placement; they need not be the receiver's.
    ::EnumWindows(&RedrawCoveredPart, (LPARAM)&covered);
    // Hiding and the immediate repaints run window procedures, which may destroy the menu, hence
    // the test on the copied handle.
    return ::IsWindow(self) != FALSE;
}

// One pass: pick the monitor, settle the alignment, fit into the work area, line up with the area,
// then build the joined region. The screen rectangle goes to rect and the item area to
// m_rcContent. False with again set means that alignment or joining was changed and the pass must
// be repeated.
bool CExtPopupMenuWnd::CalcPlacementOnce(RECT& rect, bool& again)
{
    again = false;
    ::SetRectEmpty(&rect);
    CExtPaintManager::MonitorInfoRec mon;
    // The area decides the monitor first, then the parent's window, then the point. A submenu
    // without an area therefore stays on its parent's monitor even if its point lies beyond the
    // edge.
    if (m_bExcludeAreaValid)
        CExtPaintManager::GetMonitorParms(mon, m_rcExcludeArea);
    else if (m_pWndParentMenu != NULL && m_pWndParentMenu->GetSafeHwnd() != NULL)
        CExtPaintManager::GetMonitorParmsForHwnd(mon, m_pWndParentMenu->m_hWnd);
    else
        CExtPaintManager::GetMonitorParmsFromPoint(mon, m_ptRequested);
    const CRect work = g_bUseDesktopWorkArea ? mon.m_rcWorkArea : mon.m_rcMonitor;
    SIZE size;
    GetLevelWindowSize(size);
    if (IsTearOffEnabled())
        size.cy += GetTearOffBarHeight();
    int align = (int)(m_dwTrackFlags & kTrackAlignMask);
    if (m_pWndParentMenu != NULL && align == 0 && !m_bMenuPlacement)
    {
        const DWORD parentFlags = m_pWndParentMenu->m_dwTrackFlags;
        if ((parentFlags & kTrackAlignMask) != 0)
            m_dwTrackFlags |= parentFlags & ~(kTrackAlignMask | 0x30000u | 0xC000000u);
        else if (m_pWndParentMenu->m_pWndParentMenu != NULL &&
                 m_pWndParentMenu->m_pWndParentMenu->GetSafeHwnd() != NULL && m_pWndParentMenu->GetSafeHwnd() != NULL)
        {
            CRect p, gp;
            m_pWndParentMenu->GetWindowRect(&p);
            m_pWndParentMenu->m_pWndParentMenu->GetWindowRect(&gp);
            // Nested submenus go on in the direction the chain already takes. A parent centred at
            // 300 with its own parent at 500 has moved left, so this level gets 3.
            align = p.CenterPoint().x < gp.CenterPoint().x ? 3 : 1;
        }
    }
    const int shadow = GetShadowSize();
    const bool rtl = IsRightToLeft();
    CRect r(m_ptRequested, size);
    const CRect area(m_rcExcludeArea);
    const bool hasArea = m_bExcludeAreaValid;
    int overlap = 0;
    // Joined menus share a border line with the area. Below an area ending at 42 the menu starts
    // at 41, and overlap keeps that 1 for the alignment and the side test further down.
    if (m_bMenuPlacement)
    {
        if (align == 4)
            overlap = 1;
        else if (align == 1)
            overlap = 1;
        else if (align == 6)
            overlap = -shadow - 1;
        else if (align == 3 && !(rtl && m_pWndParentMenu != NULL))
            overlap = -shadow - 1;
        if (align == 4)
            r.OffsetRect(0, -1);
        else if (align == 1)
            r.OffsetRect(-1, 0);
        else if (align == 6)
            r.OffsetRect(0, shadow + 1);
        else if (align == 3 && overlap != 0)
            r.OffsetRect(shadow + 1, 0);
    }
    // Lines up the right edges, leaving the shadow outside. An area 100 wide, a menu 154 wide and
    // a shadow of 4 give a shift of -50.
    if (rtl && (align == 4 || align == 6))
        r.OffsetRect(area.Width() - r.Width() + shadow, 0);
    CExtPopupMenuWnd* file = GetRibbonFileMenuParent();
    CRect content;
    if (file != NULL && ::GetWindowRect(ContentWindowOf(file), &content))
    {
        // Not fitted: the submenu lies over the file menu's content, like a page of it.
        const SIZE least = file->GetMinResizeSize();
        r = CRect(content.TopLeft(),
                  CSize((std::max)(size.cx, least.cx) - shadow, (std::max)(size.cy, least.cy) - shadow));
        // This path returns before any joining, so a side or region from an earlier placement has
        // to be cleared here.
        m_nExcludeSide = 0;
        m_rgnWindow.DeleteObject();
        m_rcContent = CRect(0, 0, r.Width() - shadow, r.Height() - shadow);
        rect = r;
        return true;
    }
    // Fitting into the work area.
    if (r.bottom > work.bottom)
    {
        // With an area, the menu first grows upwards from the area's lower edge and is then pushed
        // to the bottom of the work area if it is still too low. Without one it flips above the
        // point: at y 1000 with a height of 200 and a work area ending at 1040, the top becomes
        // 800.
        if (hasArea)
        {
            RECT g;
            GetMenuMargins(g);
            r.OffsetRect(0, area.Height() - r.Height() + (m_bMenuPlacement ? shadow : g.top + shadow));
        }
        if (r.bottom > work.bottom)
            r.OffsetRect(0, hasArea ? work.bottom - r.bottom : -r.Height());
    }
    // Comes after the bottom step, so for a menu taller than the work area the upper edge wins.
    if (r.top < work.top)
        r.OffsetRect(0, work.top - r.top);
    // A submenu changes to the other side of its area. With the area from 200 to 350 and a menu
    // 120 wide starting at 350, the shift of -270 puts it at 80 to 200. If it still sticks out, it
    // slides to the edge.
    if (r.right > work.right)
    {
        if (hasArea && m_pWndParentMenu != NULL)
            r.OffsetRect(-(area.Width() + r.Width()), 0);
        if (r.right > work.right)
            r.OffsetRect(hasArea ? work.right - r.right : -r.Width(), 0);
    }
    // Mirrors the step before. A submenu that found no room on the left can return to the right
    // and is finally held at the left edge.
    if (r.left < work.left)
    {
        if (hasArea && m_pWndParentMenu != NULL)
            r.OffsetRect(area.Width() + r.Width(), 0);
        if (r.left < work.left)
            r.OffsetRect(work.left - r.left, 0);
    }
    CRect tmp;
    // Fitting may have pushed the menu over its area or torn a joined one away from it. The chosen
    // side is restored where the room is larger than the menu. A joined menu goes through this
    // even when nothing overlaps.
    if ((hasArea || m_bMenuPlacement) && (tmp.IntersectRect(&r, &area) || m_bMenuPlacement))
    {
        const int roomRight = (std::max)(0L, work.right - area.right);
        const int roomLeft = (std::max)(0L, area.left - work.left);
        const int roomBelow = (std::max)(0L, work.bottom - area.bottom);
        const int roomAbove = (std::max)(0L, area.top - work.top);
        switch (align)
        {
        case 1:
            if (roomRight > r.Width())
                r.OffsetRect(area.right - overlap - r.left, 0);
            break;
        case 3:
            if (roomLeft > r.Width())
                r.OffsetRect(area.left + overlap - r.right, 0);
            break;
        case 4:
            if (roomBelow > r.Height())
                r.OffsetRect(0, area.bottom - overlap - r.top);
            else
            {
                // Too tall for the room below: drop it above the area instead.
                m_dwTrackFlags = (m_dwTrackFlags & ~kTrackAlignMask) | 6;
                // The rerun reads the alignment from the flags. Alignment 6 has no step back to 4,
                // so the passes cannot alternate between the two.
                again = HideForNewPlacement();
                return false;
            }
            break;
        case 6:
            if (roomAbove > r.Height())
                r.OffsetRect(0, area.top + overlap - r.bottom);
            break;
        }
    }
    const CPoint before = r.TopLeft();
    PushRectInto(r, work);
    if (r.TopLeft() != before && m_pWndParentMenu == NULL)
    {
        // Pushed away from its button, a top-level menu no longer belongs to it.
        m_bExcludeAreaValid = false;
        // With joining off, the side search below is skipped and the menu comes out as a plain
        // rectangle.
        m_bMenuPlacement = false;
    }
    // What does not fit is cut off and reached by scrolling. A menu of 1300 from top 0 in a work
    // area ending at 1040 gets a height of 1040.
    if (r.bottom > work.bottom)
    {
        r.bottom = work.bottom;
        m_bScrolling = true;
    }
    m_nExcludeSide = 0;
    m_rgnWindow.DeleteObject();
    CRect window = r;
    CRect layout(0, 0, r.Width(), r.Height());
    if (m_bMenuPlacement)
    {
        // Finds the edge that touches the area, exactly or by the overlap: 1 is a menu below it, 2
        // above, 3 left and 4 right. Later tests replace earlier ones, so where two edges match,
        // left or right wins.
        int side = 0;
        if (r.bottom - overlap == area.top || r.bottom == area.top)
            side = 2;
        if (r.top + overlap == area.bottom || r.top == area.bottom)
            side = 1;
        if (r.left + overlap == area.right || r.left == area.right)
            side = 4;
        if (r.right - overlap == area.left || r.right == area.left)
            side = 3;
        // No edge touches, so there is nothing to join. The rerun places the menu as a separate
        // one, without the border shift.
        if (side == 0)
        {
            m_bMenuPlacement = false;
            again = true;
            return false;
        }
        m_nExcludeSide = side;
        CRect areaShadow = area;
        if (m_pWndParentMenu == NULL || side == 1 || side == 2)
            areaShadow.bottom += shadow;
        if (m_pWndParentMenu == NULL || side == 3 || side == 4)
            areaShadow.right += shadow;
        // The window spans menu and area, and the region leaves out the corners that belong to
        // neither. For a top-level menu at (10, 41, 160, 241), an area of (10, 20, 60, 42) and a
        // shadow of 4, the window is (10, 20, 160, 241), with parts (0, 21, 150, 221) and (0, 0,
        // 54, 26).
        window.UnionRect(&r, &areaShadow);
        CRgn a, b;
        CRect rMenu = r, rArea = areaShadow;
        rMenu.OffsetRect(-window.left, -window.top);
        rArea.OffsetRect(-window.left, -window.top);
        // If a region cannot be made, the menu is still shown, just not joined.
        if (!a.CreateRectRgnIndirect(&rMenu) || !b.CreateRectRgnIndirect(&rArea) ||
            !m_rgnWindow.CreateRectRgn(0, 0, 0, 0) || m_rgnWindow.CombineRgn(&a, &b, RGN_OR) == ERROR)
        {
            m_rgnWindow.DeleteObject();
            m_bMenuPlacement = false;
            again = true;
            return false;
        }
        layout = rMenu;
        if (m_pWndParentMenu != NULL && side == 3)
            window.OffsetRect(shadow + 1, 0);
        else if (m_pWndParentMenu != NULL && side == 4)
            window.OffsetRect(-2, 0);
    }
    // The shadow stays inside the window but outside the content. m_rcContent is relative to the
    // window, while rect is in screen coordinates.
    layout.right -= shadow;
    layout.bottom -= shadow;
    m_rcContent = layout;
    rect = window;
    return true;
}
