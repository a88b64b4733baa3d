/*
 * Runs popup menu windows from construction through opening animation, shadow and repainting to
 * fade-out and deletion. Menus link upward through m_pWndParentMenu, and several settings are
 * answered by asking up that chain; the open child is found through the current item. A shared
 * site tracks the top menu and the fading ones, and a global list records the constructed menus.
 * With fading on, DestroyWindow keeps the window and a timer drives FadeOutStep to the end.
 * Sending or pumping messages can destroy a menu, so a handle copied beforehand is tested
 * afterwards.
 */
#include "PopupMenuWnd.h"
#include "PopupAppearing.h"

#include "PopupMenuSite.h"
#include "PopupSeams.h"
#include "bars/ExtControlBar.h"
#include "PopupTipWnd.h"
#include "paint/PaintManager.h"
#include "ribbon/ExtRibbonPage.h"

IMPLEMENT_DYNCREATE(CExtPopupMenuWnd, CExtPopupBaseWnd)

int CExtPopupMenuWnd::g_nMenuAnimationType = CExtPopupBaseWnd::atFade;
bool CExtPopupMenuWnd::g_bMenuShadows = true;
bool CExtPopupMenuWnd::g_bUseDesktopWorkArea = true;
// Personalized menus until the program's start-up turns them off.
bool CExtPopupMenuWnd::g_bHideRarelyUsedItems = true;
bool CExtPopupMenuWnd::g_bHighlightRarelyUsedItems = true;
bool CExtPopupMenuWnd::g_bLargeIcons = false;
bool CExtPopupMenuWnd::g_bImplicitMnemonics = false;
bool CExtPopupMenuWnd::g_bIdleWhileTracking = false;
bool CExtPopupMenuWnd::g_bItemContextHelp = false;
// The constructor copies this count and the period below into each menu, so a change affects only
// menus constructed later. A count or period of zero or less turns fading off in IsFadeOutEnabled.
int CExtPopupMenuWnd::g_nFadeOutStepCount = 8;
int CExtPopupMenuWnd::g_nFadeOutPeriod = 20;
// Registry of constructed menu objects: the constructor adds, the destructor removes, and
// IsLiveMenu looks pointers up in it.
CExtExplicitGlobal<CList<CExtPopupMenuWnd*, CExtPopupMenuWnd*>> CExtPopupMenuWnd::g_listAllMenus;
CExtExplicitGlobal<CMap<CExtPopupMenuWnd*, CExtPopupMenuWnd*, int, int>> CExtPopupMenuWnd::g_mapFocusChanges;
// The message ids here start at 0, which is WM_NULL, so they need real values before a menu sends
// them; otherwise the receiver gets a message that means nothing.
UINT CExtPopupMenuWnd::g_nMsgNotifyMenuClosed = 0;
UINT CExtPopupMenuWnd::g_nMsgPrepareMenu = 0;
UINT CExtPopupMenuWnd::g_nMsgPrepareOneMenuLevel = 0;
UINT CExtPopupMenuWnd::g_nMsgPopupDrawItem = 0;
UINT CExtPopupMenuWnd::g_nMsgPopupDrawBackground = 0;
UINT CExtPopupMenuWnd::g_nMsgPopupDrawLeftArea = 0;
UINT CExtPopupMenuWnd::g_nMsgPrepareDesktopBk = 0;
UINT CExtPopupMenuWnd::g_nMsgItemCoveringNotification = 0;
UINT CExtPopupMenuWnd::g_nMsgNotifyMenuExpanded = 0;
UINT CExtPopupMenuWnd::g_nMsgRibbonFileMenuButtonQuery = 0;
UINT CExtPopupMenuWnd::g_nMsgRibbonFileMenuButtonInvocation = 0;
bool CExtPopupMenuWnd::g_bMdiListUseCheckMark = false;
bool CExtPopupMenuWnd::g_bAnimateExpanding = true;
int CExtPopupMenuWnd::g_nSubmenuCloseDelay = 300;
int CExtPopupMenuWnd::g_nSubmenuOpenDelay = 300;
int CExtPopupMenuWnd::g_nAutoExpandDelay = 4000;
bool CExtPopupMenuWnd::g_bFrameLocked = false;

BEGIN_MESSAGE_MAP(CExtPopupMenuWnd, CExtPopupBaseWnd)
    ON_WM_TIMER()
    ON_WM_NCDESTROY()
    ON_WM_CANCELMODE()
    ON_WM_NCHITTEST()
    ON_WM_SETCURSOR()
    ON_WM_SHOWWINDOW()
    ON_WM_ACTIVATEAPP()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(kMsgStartResize, OnStartResize)
    ON_MESSAGE(kMsgStartTearOff, OnStartTearOff)
END_MESSAGE_MAP()

CExtPopupMenuWnd::CExtPopupMenuWnd()
    : m_pWndParentMenu(NULL), m_hWndCmdReceiver(NULL), m_hWndNotify(NULL), m_dwTrackFlags(0), m_bTopLevel(false),
      m_bFadingOut(false), m_bRebuildShadow(false), m_rcContent(), m_nFadeStep(0),
      m_nFadeStepCount(g_nFadeOutStepCount), m_nFadeStepPeriod(g_nFadeOutPeriod), m_bDeleteOnNcDestroy(false)
{
    // InitMenuState does not reset the node and drag fields, so they get their start values here.
    m_pNode = m_pDragSourceNode = NULL;
    m_nLeftAreaWidth = 0;
    m_nDropInsertIndex = -1;
    m_bDragStarted = m_bDragLeftMenu = m_bDraggedOverSelf = m_bDropKeptSource = false;
    m_ptDragStart.x = m_ptDragStart.y = 0;
    m_nDragSourceIndex = -1;
    m_sizeMenuCaption.cx = m_sizeMenuCaption.cy = 0;
    InitMenuState();
    // From here on IsLiveMenu accepts this object, until the destructor takes it out again.
    g_listAllMenus->AddTail(this);
}

// Puts the tracking state back to its start values. The code here leaves the parent link, the
// command and notify windows and the registry entry alone, so it does not detach a menu from its
// chain.
void CExtPopupMenuWnd::InitMenuState()
{
    InitAnimation();
    m_bExcludeAreaValid = false;
    m_bTopLevel = m_bScrolling = m_bHasHiddenItems = m_bExpanded = m_bDelayedClosePending = false;
    m_bTreeDone = m_bSuppressTips = false;
    m_pCustomizeSite = NULL;
    m_dwTrackFlags = 0;
    // -1 stands for no item. Code that uses m_nCurIndex tests it against both 0 and GetItemCount()
    // before indexing m_items.
    m_nCurIndex = m_nPendingHover = m_nLastHover = -1;
    m_nScrollOffset = 0;
    m_bResizing = false;
    m_nScrollStep = 5;
    m_nScrollAccel = 0;
    m_nExpandHover = 0;
    m_sizeResizeMin.cx = m_sizeResizeMin.cy = 10;
    // 0x7FFF is 32767, so the upper resize limit is in practice no limit, while the lower one is
    // 10 in each direction.
    m_sizeResizeMax.cx = m_sizeResizeMax.cy = 0x7FFF;
    ::SetRectEmpty(&m_rcScrollUp);
    ::SetRectEmpty(&m_rcScrollDown);
    ::SetRectEmpty(&m_rcExpandButton);
    ::SetRectEmpty(&m_rcTearOffBar);
    ::SetRectEmpty(&m_rcRibbonOptionsButton);
    ::SetRectEmpty(&m_rcRibbonExitButton);
    m_pfnItemPaintCallback = NULL;
    m_pCallbackCookie = NULL;
    m_bCallbackEnabled = false;
}

CExtPopupMenuWnd::~CExtPopupMenuWnd()
{
    // Child menus belong to their items: deleting a menu deletes its tree.
    EmptyItems(true);
    // After teardown the list is gone: nothing to leave.
    if (CList<CExtPopupMenuWnd*, CExtPopupMenuWnd*>* list = g_listAllMenus.Peek())
    {
        POSITION pos = list->Find(this);
        if (pos != NULL)
            list->RemoveAt(pos);
    }
    // StartFadeOut hands the root menu to the site, so a menu must be withdrawn before its memory
    // goes or the site would keep a dangling pointer. Peek may give null, in which case there is
    // nothing to withdraw.
    if (CExtPopupMenuSite* site = g_PopupMenuSiteSlot.Peek())
        site->RemoveFadingMenu(this);
}

// Compares addresses only and does not read through the pointer, so it may be asked about a menu
// that has already been deleted. Null gives false, and so does a registry that is already gone.
// The search is linear in the number of menus.
bool CExtPopupMenuWnd::IsLiveMenu(const CExtPopupMenuWnd* menu)
{
    CList<CExtPopupMenuWnd*, CExtPopupMenuWnd*>* list = g_listAllMenus.Peek();
    return menu != NULL && list != NULL && list->Find(const_cast<CExtPopupMenuWnd*>(menu)) != NULL;
}

// Checks both the window and the object, since either can go without the other. Take the handle
// from the menu before the risky call, because m_hWnd cannot be read from a deleted object.
bool CExtPopupMenuWnd::IsAlive(HWND self, const CExtPopupMenuWnd* menu)
{
    return self != NULL && ::IsWindow(self) && IsLiveMenu(menu);
}

bool CExtPopupMenuWnd::IsMenuTracking()
{
    CExtPopupMenuSite* site = g_PopupMenuSiteSlot.Peek();
    return site != NULL && !site->IsEmpty();
}

// Returns true when there is nothing left to cancel, when closing is already under way, or after
// asking the site to close. It returns false only when an open menu is held by a tear-off in
// progress.
bool CExtPopupMenuWnd::CancelMenuTracking()
{
    CExtPopupMenuSite* site = g_PopupMenuSiteSlot.Peek();
    if (site == NULL || site->IsEmpty() || site->IsClosing())
        return true;
    if (GetTearOffTracker() != NULL)
        return false;
    site->CloseTopMenu();
    return true;
}

// Tells whether hWndOther, or a window above it, is also above hWnd. The outer walk starts at the
// parent of hWnd but the inner one at hWndOther itself, so the order of arguments matters: for a
// bar in a visible top-level frame, (bar, frame) gives true, while (frame, bar) gives false
// because the frame has no parent to start from.
bool CExtPopupMenuWnd::IsHoverAllowed(HWND hWnd, HWND hWndOther, bool bCheckEnabled, bool bCheckVisible,
                                      bool bFailWhileMenuTracking)
{
    if (bFailWhileMenuTracking && IsMenuTracking())
        return false;
    if (!::IsWindow(hWnd) || !::IsWindow(hWndOther))
        return false;
    if (bCheckEnabled && (!::IsWindowEnabled(hWnd) || !::IsWindowEnabled(hWndOther)))
        return false;
    // Reads the style bit instead of calling IsWindowVisible, so a window whose own bit is set
    // passes even while a parent is hidden.
    if (bCheckVisible && ((::GetWindowLong(hWnd, GWL_STYLE) & WS_VISIBLE) == 0 ||
                          (::GetWindowLong(hWndOther, GWL_STYLE) & WS_VISIBLE) == 0))
        return false;
    // A window takes part in the match if it is visible or a popup; a hidden child window is
    // stepped over and the walk goes on to its parent.
    auto counts = [](HWND h) { return (::GetWindowLong(h, GWL_STYLE) & (WS_VISIBLE | WS_POPUP)) != 0; };
    for (HWND a = ::GetParent(hWnd); a != NULL; a = ::GetParent(a))
    {
        if (!counts(a))
            continue;
        for (HWND b = hWndOther; b != NULL; b = ::GetParent(b))
            if (counts(b) && a == b)
                return true;
    }
    return false;
}

// Empties the message queue and, if asked, runs idle work until OnIdle reports that none is left.
// Handlers run from inside this call, so a caller must check that its own window and object still
// exist afterwards.
void CExtPopupMenuWnd::PumpPendingMessages(bool bIdle)
{
    CWinThread* thread = AfxGetThread();
    MSG msg;
    // Never waits: a message seen by the look-ahead can be eaten by a hook
    // when removed (under Wine input being handled by a hook is still in
    // the queue), and a blocking get would then wait for the next input.
    while (::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
    {
        // This is MFC's per-thread current message, filled in place so that handlers asking MFC
        // for the message being handled see the right one.
        MSG& current = *AfxGetCurrentMessage();
        if (!::PeekMessage(&current, NULL, 0, 0, PM_REMOVE))
            break;
        if (current.message == WM_QUIT)
        {
            // The program's own loop must still see the quit, with its exit code.
            ::PostQuitMessage((int)current.wParam);
            // Leaves before the idle work as well, and without reading further: peeking on would
            // take the reposted quit out of the queue again.
            return;
        }
        // WM_KICKIDLE carries no work of its own; it is dropped here, and idle work is done below
        // only when bIdle is set.
        if (current.message == WM_KICKIDLE)
            continue;
        // Works on a copy, because a nested message loop inside a handler overwrites MFC's shared
        // message.
        msg = current;
        if (thread != NULL && thread->PreTranslateMessage(&msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    // OnIdle gets a rising count from 0 and returns nonzero while it wants another call, so the
    // empty body is intentional.
    if (bIdle && thread != NULL)
        for (LONG count = 0; thread->OnIdle(count); ++count)
        {
        }
}

// True if this menu or an ancestor carries the flag. Unlike IsFadeOutEnabled, it ignores whether
// fading is possible at the moment.
bool CExtPopupMenuWnd::IsFadeOutChain() const
{
    for (const CExtPopupMenuWnd* menu = this; menu != NULL; menu = menu->m_pWndParentMenu)
        if ((menu->m_dwTrackFlags & kTrackFadeOutChain) != 0)
            return true;
    return false;
}

// Tests the reasons against fading first, then looks for the flag here, then asks the parent,
// which applies its own reasons in turn. So a menu without the flag does not fade under a parent
// with kTrackNoFadeOut, but a menu with its own flag does not consult the parent at all.
bool CExtPopupMenuWnd::IsFadeOutEnabled() const
{
    if (IsItemFocusChanging())
        return false;
    if (!g_PaintManagerHolder.m_bLayeredWindowsAvailable ||
        g_PaintManagerHolder.m_pfnSetLayeredWindowAttributes == NULL)
        return false;
    if (m_nFadeStepCount <= 0 || m_nFadeStepPeriod <= 0 || (m_dwTrackFlags & kTrackNoFadeOut) != 0)
        return false;
    // A page shown in a popup closes with its popup: its menus may not linger.
    const CExtRibbonPage* page = DYNAMIC_DOWNCAST(CExtRibbonPage, CWnd::FromHandlePermanent(m_hWndNotify));
    if (page != NULL && page->IsPopupHosted())
        return false;
    if ((m_dwTrackFlags & kTrackFadeOutChain) != 0)
        return true;
    return m_pWndParentMenu != NULL && m_pWndParentMenu->IsFadeOutEnabled();
}

void CExtPopupMenuWnd::AdjustAnimationType(int& type)
{
    if (IsFadeOutChain())
        type = atInstant;
}

// The root of the chain decides for its submenus, so a submenu cannot run in the other direction
// from its parent.
bool CExtPopupMenuWnd::IsRightToLeft() const
{
    return m_pWndParentMenu != NULL ? m_pWndParentMenu->IsRightToLeft() : CExtPopupBaseWnd::IsRightToLeft();
}

bool CExtPopupMenuWnd::IsCustomizeMode() const
{
    if ((m_dwTrackFlags & kTrackForCustomize) != 0)
        return true;
    return m_pWndParentMenu != NULL && m_pWndParentMenu->IsCustomizeMode();
}

// The nearest menu with a site of its own wins; null means that neither this menu nor an ancestor
// has one.
CExtCustomizeSite* CExtPopupMenuWnd::GetCustomizeSite() const
{
    if (m_pCustomizeSite != NULL)
        return m_pCustomizeSite;
    return m_pWndParentMenu != NULL ? m_pWndParentMenu->GetCustomizeSite() : NULL;
}

bool CExtPopupMenuWnd::IsContextHelpMode() const
{
    if ((m_dwTrackFlags & kTrackContextHelp) != 0)
        return true;
    return m_pWndParentMenu != NULL && m_pWndParentMenu->IsContextHelpMode();
}

bool CExtPopupMenuWnd::IsShadowEnabled() const
{
    return CExtPopupBaseWnd::IsShadowEnabled() && (m_dwTrackFlags & kTrackNoShadow) == 0;
}

bool CExtPopupMenuWnd::IsShadowWindowEnabled() const
{
    return CExtPopupBaseWnd::IsShadowWindowEnabled() && (m_dwTrackFlags & kTrackNoShadowWindow) == 0;
}

void CExtPopupMenuWnd::StartAnimation()
{
    // Copied because ending the hover or hiding tips can destroy the window, after which only the
    // local handle may be tested.
    const HWND self = m_hWnd;
    if (!IsCustomizeMode() && self != NULL)
    {
        HoverItem(-1);
        HideTips(false);
        if (!::IsWindow(self))
            return;
    }
    CExtPopupBaseWnd::StartAnimation();
    if (!IsCustomizeMode() && self != NULL && ::IsWindow(self))
    {
        // The base class may finish the animation within its call. The site then gets null and the
        // mark is removed, so a menu that opened at once is not left recorded as animating.
        g_PopupMenuSite.SetAnimatingMenu(m_bAnimationDone ? NULL : this);
        MarkAppearing(!m_bAnimationDone);
    }
}

void CExtPopupMenuWnd::MarkAppearing(bool appearing)
{
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return;
    if (appearing)
        ::SetPropW(m_hWnd, kPopupAppearingProp, reinterpret_cast<HANDLE>(1));
    else
        ::RemovePropW(m_hWnd, kPopupAppearingProp);
}

void CExtPopupMenuWnd::OnAnimationFinished()
{
    CExtPopupBaseWnd::OnAnimationFinished();
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return;
    MarkAppearing(false);
    Invalidate(FALSE);
    TakeFocus();
    if (!IsShadowWindowEnabled())
        return;
    // The flag is cleared and the old shadow destroyed first, so that the test below finds no
    // shadow window and creates a fresh one.
    if (m_bRebuildShadow)
    {
        m_bRebuildShadow = false;
        if (m_wndShadow.GetSafeHwnd() != NULL)
            m_wndShadow.DestroyWindow();
    }
    if (m_wndShadow.GetSafeHwnd() == NULL)
        m_wndShadow.Create(m_hWnd, g_PaintManagerHolder->GetMenuShadowSize());
}

void CExtPopupMenuWnd::NotifyMenuClosed()
{
    // Copies first: a receiver may close or delete the tree from inside.
    const HWND receiver = m_hWndCmdReceiver, notify = m_hWndNotify;
    const LPARAM self = (LPARAM)this;
    // After this send only the locals are used. The receiver gets the menu's address as LPARAM,
    // and a window that is both receiver and notify target is told once.
    if (::IsWindow(receiver))
        ::SendMessage(receiver, g_nMsgNotifyMenuClosed, 0, self);
    if (notify != receiver && ::IsWindow(notify))
        ::SendMessage(notify, g_nMsgNotifyMenuClosed, 0, self);
}

void CExtPopupMenuWnd::TellBarsMenuClosed()
{
    CExtPopupToolbarTracking& bars = CExtPopupToolbarTracking::Get();
    bars.BroadcastMenuClosed();
    if (bars.IsMenuTracking())
        bars.CancelAllTracking();
}

void CExtPopupMenuWnd::DestroyInplaceEdits()
{
    // The count is read again on each pass, since destroying an edit can run code that changes the
    // items.
    for (int i = 0; i < GetItemCount(); ++i)
    {
        // Forgotten first: an edit that deletes itself must not be reached again.
        CWnd* edit = m_items[i]->m_pWndInplace;
        m_items[i]->m_pWndInplace = NULL;
        if (edit != NULL && edit->GetSafeHwnd() != NULL)
            edit->DestroyWindow();
    }
}

// With fading enabled this returns TRUE while the window still exists: it announces the close and
// starts the timer, and FadeOutStep finishes the job later. A caller must not take TRUE to mean
// that the window is gone. Without fading the base class destroys it at once.
BOOL CExtPopupMenuWnd::DestroyWindow()
{
    ShowKeyTips(false);
    // A fading menu keeps its window a while; its edits must not outlive the tracking.
    DestroyInplaceEdits();
    if (IsFadeOutEnabled())
    {
        const HWND self = m_hWnd;
        if (m_bTopLevel)
        {
            if (CExtPopupMenuTipWnd* tip = g_PopupMenuSite.PeekTipWnd())
                tip->Hide();
            NotifyMenuClosed();
            // The notice may have closed or deleted this menu, so the object and the window are
            // both tested before a member is touched. The same test follows TellBarsMenuClosed.
            if (!IsLiveMenu(this) || (self != NULL && !::IsWindow(self)))
                return TRUE;
            HWND owner = self != NULL ? ::GetWindow(self, GW_OWNER) : NULL;
            if (owner == NULL && self != NULL)
                owner = ::GetParent(self);
            CExtControlBar::ShowCommandStatusText(CWnd::FromHandle(owner), 0xE001);
            TellBarsMenuClosed();
            if (!IsLiveMenu(this) || (self != NULL && !::IsWindow(self)))
                return TRUE;
        }
        // A menu with an open submenu does not start its own fade: FadeOutStep walks from the
        // deepest menu upward, so the submenu's timer dims this one too.
        const bool openSubmenu = m_nCurIndex >= 0 && m_nCurIndex < GetItemCount() &&
                                 m_items[m_nCurIndex]->m_pPopup != NULL &&
                                 m_items[m_nCurIndex]->m_pPopup->GetSafeHwnd() != NULL;
        // m_bFadingOut keeps a second call from restarting a fade that is already running.
        if (!m_bFadingOut && !openSubmenu)
        {
            if (g_PopupMenuSite.GetTopMenu() == this && (m_dwTrackFlags & kTrackStandalone) == 0)
                g_PopupMenuSite.CloseTopMenu();
            // Closing the top menu through the site may have destroyed this window, and a timer
            // needs a live one.
            if (self != NULL && ::IsWindow(self))
                StartFadeOut();
        }
        return TRUE;
    }
    if (GetSafeHwnd() != NULL && IsCustomizeMode())
        UnregisterCustomizeTarget();
    return CExtPopupBaseWnd::DestroyWindow();
}

// Marks the whole chain upward as fading but sets the timer on this menu only; the site is given
// the root. One timer thus keeps the levels dimming in step.
void CExtPopupMenuWnd::StartFadeOut()
{
    for (CExtPopupMenuWnd* menu = this; menu != NULL; menu = menu->m_pWndParentMenu)
        menu->m_bFadingOut = true;
    CExtPopupMenuWnd* root = this;
    while (root->m_pWndParentMenu != NULL)
        root = root->m_pWndParentMenu;
    g_PopupMenuSite.AddFadingMenu(root);
    m_nFadeStep = 0;
    SetTimer(kFadeOutTimer, ScaledPeriod((UINT)m_nFadeStepPeriod));
}

// One timer tick. With 8 steps, the ticks at m_nFadeStep 0 to 7 each set a lower level of opacity
// on the visible windows of the chain, and the ninth tick takes the teardown path below. The
// object may be deleted on return.
void CExtPopupMenuWnd::FadeOutStep()
{
    const int n = m_nFadeStepCount;
    if (m_nFadeStep < n)
    {
        const BYTE alpha = FadeAlpha(m_nFadeStep, n);
        decltype(&::SetLayeredWindowAttributes) setAlpha = g_PaintManagerHolder.m_pfnSetLayeredWindowAttributes;
        for (CExtPopupMenuWnd* menu = this; menu != NULL; menu = menu->m_pWndParentMenu)
        {
            const HWND h = menu->GetSafeHwnd();
            if (h == NULL || !::IsWindowVisible(h))
                continue;
            // The first tick prepares each window: it must be layered before an alpha can be
            // applied, and transparent and disabled so that a fading menu no longer takes mouse or
            // keyboard input.
            if (m_nFadeStep == 0)
            {
                menu->m_bFadingOut = true;
                const DWORD ex = (DWORD)::GetWindowLong(h, GWL_EXSTYLE);
                if ((ex & (WS_EX_LAYERED | WS_EX_TRANSPARENT)) != (WS_EX_LAYERED | WS_EX_TRANSPARENT))
                    ::SetWindowLong(h, GWL_EXSTYLE, ex | WS_EX_LAYERED | WS_EX_TRANSPARENT);
                ::EnableWindow(h, FALSE);
            }
            if (setAlpha != NULL)
                setAlpha(h, 0, alpha, LWA_ALPHA);
            if (menu->m_wndShadow.GetSafeHwnd() != NULL && menu->m_wndShadow.IsWindowVisible())
                menu->m_wndShadow.SetAlpha(alpha);
        }
        // Taken before the pump because m_hWnd cannot be read once the object is gone.
        const HWND self = m_hWnd;
        CExtPaintManager::PumpPaintMessagesAll();
        // The pump may have run anything: touch nothing once this menu is gone.
        if (!::IsWindow(self) || !IsLiveMenu(this))
            return;
        ++m_nFadeStep;
        return;
    }
    KillTimer(kFadeOutTimer);
    if (m_wndShadow.GetSafeHwnd() != NULL)
        m_wndShadow.DestroyWindow();
    for (CExtPopupMenuWnd* menu = m_pWndParentMenu; IsLiveMenu(menu); menu = menu->m_pWndParentMenu)
        if (menu->GetSafeHwnd() != NULL && ::IsWindow(menu->GetSafeHwnd()))
            menu->DestroyWindow();
    BuildItemsFromMenu(NULL, false);
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
    {
        // Deleted by PostNcDestroy, the one place a window object may go
        // while its own message is being handled.
        m_bDeleteOnNcDestroy = true;
        DestroyWindow();
        return;
    }
    // Reached when the window is already gone, for instance destroyed along with its owner. No
    // PostNcDestroy will follow, so the object is deleted here.
    delete this;
}

// Deletes the object if FadeOutStep asked for it. Otherwise it announces the close for a top-level
// menu that did not fade; with fading enabled, DestroyWindow has already sent that notice, so it
// is skipped here.
void CExtPopupMenuWnd::PostNcDestroy()
{
    if (m_bDeleteOnNcDestroy)
    {
        delete this;
        return;
    }
    if (IsCustomizeMode() || !m_bTopLevel || IsFadeOutEnabled())
        return;
    NotifyMenuClosed();
    CExtPopupMenuSite* site = g_PopupMenuSiteSlot.Peek();
    if (site != NULL && !site->IsEmpty() && !site->IsClosing() && (m_dwTrackFlags & kTrackStandalone) == 0)
        site->CloseTopMenu();
}

void CExtPopupMenuWnd::OnCancelMode()
{
    if (GetTearOffTracker() != NULL || IsCustomizeMode())
        return;
    // Set before closing, so that DestroyWindow removes this window at once instead of starting a
    // fade. Submenus without a fade flag of their own follow suit through IsFadeOutEnabled.
    m_dwTrackFlags |= kTrackNoFadeOut;
    const HWND self = m_hWnd;
    if ((m_dwTrackFlags & kTrackStandalone) == 0 && !m_bFadingOut && g_PopupMenuSite.GetTopMenu() == this)
        g_PopupMenuSite.CloseTopMenu();
    if (!::IsWindow(self))
        TellBarsMenuClosed();
}

void CExtPopupMenuWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kFadeOutTimer)
    {
        // The last tick may delete this object, so nothing may follow this call but the return.
        FadeOutStep();
        return;
    }
    if (nIDEvent == kCloseTimer || nIDEvent == kOpenTimer || nIDEvent == kExpandTimer || nIDEvent == kScrollTimer ||
        nIDEvent == kExpandHoverTimer)
    {
        OnMenuTimer(nIDEvent);
        return;
    }
    CExtPopupBaseWnd::OnTimer(nIDEvent);
}

void CExtPopupMenuWnd::OnNcDestroy()
{
    // A window destroyed with its parent never passed DestroyWindow.
    UnregisterCustomizeTarget();
    UpdateFooterKeyTip(kHitRibbonOptions, false, NULL);
    UpdateFooterKeyTip(kHitRibbonExit, false, NULL);
    m_bDelayedClosePending = false;
    // The site must not keep a fading menu whose window is gone, even if the object itself lives
    // on.
    if (CExtPopupMenuSite* site = g_PopupMenuSiteSlot.Peek())
        site->RemoveFadingMenu(this);
    CExtPopupBaseWnd::OnNcDestroy();
}

namespace
{
// The open submenu of the menu's current item, null when none.
CExtPopupMenuWnd* OpenChildOf(CExtPopupMenuWnd* menu)
{
    // The index may be -1 or stale after items have changed, so it is checked against both ends. A
    // submenu that exists but has no window does not count as open.
    const int cur = menu->m_nCurIndex;
    if (cur < 0 || cur >= menu->GetItemCount() || !menu->m_items[cur]->IsPopup())
        return NULL;
    CExtPopupMenuWnd* child = menu->m_items[cur]->m_pPopup;
    return child != NULL && child->GetSafeHwnd() != NULL ? child : NULL;
}

// Draws straight to the client area without waiting for WM_PAINT, so the result is on screen when
// this returns.
void PaintNow(CExtPopupMenuWnd* menu)
{
    if (menu->GetSafeHwnd() == NULL)
        return;
    CClientDC dc(menu);
    menu->DoPaint(&dc, true);
}
} // namespace

// Redraws the submenus below this menu from the deepest up, then this menu and its ancestors. With
// A opening B, B opening C and C opening D, a call on B paints D, C, B, A, and places B behind C
// and A behind B on the way.
void CExtPopupMenuWnd::RedrawMenuChain()
{
    CArray<CExtPopupMenuWnd*, CExtPopupMenuWnd*> below;
    for (CExtPopupMenuWnd* child = OpenChildOf(this); child != NULL; child = OpenChildOf(child))
        below.Add(child);
    for (INT_PTR i = below.GetSize() - 1; i >= 0; --i)
        PaintNow(below[i]);
    // Each menu stays directly behind its child, so the chain never covers itself.
    CExtPopupMenuWnd* front = below.GetSize() > 0 ? below[0] : NULL;
    // The front pointer moves up together with the menu, so each one is placed behind the level
    // just below it; a level without a window is skipped.
    for (CExtPopupMenuWnd* menu = this; menu != NULL; front = menu, menu = menu->m_pWndParentMenu)
    {
        if (menu->GetSafeHwnd() == NULL)
            continue;
        if (front != NULL && front->GetSafeHwnd() != NULL)
            menu->SetWindowPos(front, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE);
        PaintNow(menu);
    }
}

void CExtPopupMenuWnd::ShowMenuChain(int nCmdShow)
{
    for (CExtPopupMenuWnd* menu = this; menu != NULL; menu = OpenChildOf(menu))
        if (menu->GetSafeHwnd() != NULL)
            menu->ShowWindow(nCmdShow);
}

// Hides this menu, then does the same for its parent before showing itself again. For a chain A,
// B, C called on C, the hiding runs C, B, A, the window beneath is repainted, and the showing runs
// A, B, C. A menu with its own shadow window is not hidden.
void CExtPopupMenuWnd::ReshowInstantly()
{
    m_shadow.Reset();
    m_shadowExclude.Reset();
    if (GetSafeHwnd() == NULL)
        return;
    if (m_wndShadow.GetSafeHwnd() == NULL)
        ShowWindow(SW_HIDE);
    if (m_pWndParentMenu != NULL)
        m_pWndParentMenu->ReshowInstantly();
    else if (CWnd* top = GetTopLevelParent())
    {
        top->UpdateWindow();
        // Lets the uncovered windows paint while the menus are hidden; the menus come back only
        // after this.
        CExtPaintManager::PumpPaintMessagesAll();
    }
    SetWindowPos(NULL, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_SHOWWINDOW |
                     SWP_NOOWNERZORDER);
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

CExtPopupMenuSite& CExtPopupMenuWnd::GetSite()
{
    return g_PopupMenuSite;
}

void CExtPopupMenuWnd::OnActivateApp(BOOL bActive, DWORD dwThreadID)
{
    // Switching applications, either way, closes the tree this menu is part of.
    (void)bActive, (void)dwThreadID;
    const CExtPopupMenuWnd* root = this;
    while (root->m_pWndParentMenu != NULL)
        root = root->m_pWndParentMenu;
    // A tree that is neither the site's current one nor standalone is left alone. The root's flags
    // count here, not those of the submenu that got the message.
    if (root != g_PopupMenuSite.GetTopMenu() && (root->m_dwTrackFlags & kTrackStandalone) == 0)
        return;
    // A tree already closing gets this while its windows go.
    if (g_PopupMenuSite.IsClosing() || m_bTreeDone)
        return;
    MarkTreeDone();
    CloseMenuTree(false);
}
