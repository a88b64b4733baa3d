// CExtMenuControlBar: creation and attachment, the buttons built from the
// menu, the one-shot timers and the themed system menus.
#include "ExtMenuControlBar.h"

#include "ExtBarMdiButtons.h"

#include "ExtCmdManager.h"
#include "ExtMiniDockFrameWnd.h"
#include "PopupMenuWnd.h"
#include "ResourceManager.h"

namespace
{
// Turns a frame's menu into toolbar buttons and keeps them in step with the active MDI child.
// OnCreate takes over the menu, hooks the frame windows and looks for the MDI client.
// UpdateMenuBar rebuilds the buttons from the bound command tree or, without one, from the current
// menu. SyncMdiButtons adds or removes the extra buttons of a maximized child, and
// SyncActiveChildHook moves the window hook to the active child. Deferred work is posted as
// WM_TIMER messages, with pending bits in m_nOptionsA to drop repeats. The last methods show
// system menus as popups.
const UINT_PTR kTimerSyncMdi = 13, kTimerUpdate = 14, kTimerMdiClient = 15, kTimerRemoveMenu = 16;
// Size of the item text buffer in characters; GetMenuItemInfo is told one less.
const int kMenuTextMax = 1024;

// The text with every "&" gone, trimmed after each pass.
CString StripAmpersands(CString text)
{
    // "&Window " becomes "Window". A doubled "&&", which a menu shows as one ampersand, is removed
    // as well, so the result is meant for comparing names and not for display.
    text.Trim();
    while (text.Find(_T('&')) >= 0)
    {
        text.Remove(_T('&'));
        text.Trim();
    }
    return text;
}
} // namespace

// While this id is 0, TrackSystemMenu sends no message before it shows the popup.
UINT CExtMenuControlBar::g_nMsgPrepareSystemMenu = 0;
bool CExtMenuControlBar::g_bAltReleaseSuppressed = false;
bool CExtMenuControlBar::g_bKeypadCodePending = false;

IMPLEMENT_DYNCREATE(CExtMenuControlBar, CExtToolControlBar)

BEGIN_MESSAGE_MAP(CExtMenuControlBar, CExtToolControlBar)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CExtMenuControlBar::CExtMenuControlBar()
    : CExtHookSink(true), m_nMdiCmdId(0), m_hWndHooked(NULL), m_nTrackingFlags(0), m_nTrackingIndex(-1),
      m_nPressedIndex(-1), m_pMenuInfo(NULL), m_nOptionsA(0xCC), m_nOptionsB(kOptBChildSysMenu | kOptBDocButtonClose),
      m_hWndMdiClient(NULL), m_bKeyTaken(false), m_hWndDockFrame(NULL), m_hWndTopParent(NULL)
{
}

CExtMenuControlBar::~CExtMenuControlBar()
{
    // The buttons go first because SetButtonsFromMenu gave them submenu handles that belong to the
    // menus destroyed next.
    RemoveAllButtons();
    if (m_menuDoc.GetSafeHmenu() != NULL)
        m_menuDoc.DestroyMenu();
    if (m_menuFrame.GetSafeHmenu() != NULL)
        m_menuFrame.DestroyMenu();
}

LRESULT CExtMenuControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The test for 0 matters because an id still at 0 would match WM_NULL.
    if (message == g_nMsgTrackButtonMenu && message != 0)
        return OnTrackButtonMenuMsg(wParam, lParam);
    return CExtToolControlBar::WindowProc(message, wParam, lParam);
}

int CExtMenuControlBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CExtToolControlBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    CFrameWnd* frame = FindDockingFrame();
    // Without a docking frame, or in a dialog, the parent window is hooked instead and the frame
    // and MDI setup below is skipped.
    if (frame == NULL || IsDialogMode())
    {
        m_dwBarFlags |= kNonFrameParent;
        CWnd* parent = GetParent();
        // PreSubclassWindow may have hooked the parent already; a handle set there is kept.
        if (m_hWndHooked == NULL && parent != NULL)
        {
            m_hWndHooked = parent->m_hWnd;
            if (!IsWindowHooked(m_hWndHooked))
                HookWindow(m_hWndHooked);
        }
        return 0;
    }
    // GetMenu has no defined result for a child window, so the style is tested first.
    if ((frame->GetStyle() & WS_CHILD) == 0 && ::GetMenu(frame->m_hWnd) != NULL)
    {
        // The bar takes the menu over: it builds its buttons from it, then detaches it from the
        // frame, and destroys it in LoadMenuBar or the destructor. Once detached, the menu is no
        // longer destroyed along with the frame window.
        m_menuFrame.Attach(::GetMenu(frame->m_hWnd));
        UpdateMenuBar(false);
        ::SetMenu(frame->m_hWnd, NULL);
    }
    CWnd* top = FindTopLevelParent(frame);
    m_hWndDockFrame = frame->m_hWnd;
    m_hWndTopParent = top != NULL ? top->m_hWnd : NULL;
    // A failed hook still returns 0, so the bar is created, but the MDI setup below does not run.
    if (top != NULL && !HookWindow(top->m_hWnd))
        return 0;
    // When the frame is its own top-level parent it was hooked just above and must not be hooked
    // twice.
    if (top != frame && !HookWindow(frame->m_hWnd))
        return 0;
    if (frame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)) || IsMdiMode())
    {
        m_nOptionsA |= kOptMdi;
        HWND client = FindMdiClient();
        if (client != NULL)
            HookMdiClient(client);
        else
            SetTimer(kTimerMdiClient, 10, NULL); // a frame may make its client after its bars
    }
    return 0;
}

HWND CExtMenuControlBar::FindMdiClient() const
{
    if (IsDialogMode())
        return NULL;
    CFrameWnd* frame = FindDockingFrame();
    if (frame == NULL)
        return NULL;
    // An MFC MDI frame knows its client, which may still be NULL here. For other frames the direct
    // children are searched by class name.
    if (CMDIFrameWnd* mdi = DYNAMIC_DOWNCAST(CMDIFrameWnd, frame))
        return mdi->m_hWndMDIClient;
    for (HWND child = ::GetWindow(frame->m_hWnd, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT))
    {
        TCHAR cls[512] = {};
        ::GetClassName(child, cls, 511);
        ::CharLower(cls);
        // A lower-case substring match, so a class whose name merely contains "MDIClient" is found
        // too.
        if (_tcsstr(cls, _T("mdiclient")) != NULL)
            return child;
    }
    return NULL;
}

void CExtMenuControlBar::OnDestroy()
{
    // The command shared by the MDI buttons is removed while the window still exists, since the
    // profile name is looked up by its handle.
    if (m_nMdiCmdId != 0)
    {
        if (LPCTSTR profile = g_CmdManagerHolder->GetProfileNameForWnd(m_hWnd))
            g_CmdManagerHolder->RemoveCommand(profile, m_nMdiCmdId);
        m_nMdiCmdId = 0;
    }
    // The hooks are dropped before the base class handles the destruction.
    RemoveAllWindowHooks();
    CExtToolControlBar::OnDestroy();
}

void CExtMenuControlBar::PreSubclassWindow()
{
    CExtToolControlBar::PreSubclassWindow();
    // Covers a bar in dialog mode that is attached to an existing window and so never gets
    // WM_CREATE.
    if (!IsDialogMode() || m_hWndHooked != NULL)
        return;
    if (CWnd* parent = GetParent())
    {
        m_hWndHooked = parent->m_hWnd;
        if (!IsWindowHooked(m_hWndHooked))
            HookWindow(m_hWndHooked);
    }
}

BOOL CExtMenuControlBar::PreTranslateMessage(MSG* pMsg)
{
    // In dialog mode the filter sees the message before the base class does, and a message it
    // takes goes no further.
    if (IsDialogMode() && FilterFrameMessage(pMsg))
        return TRUE;
    return CExtToolControlBar::PreTranslateMessage(pMsg);
}

void CExtMenuControlBar::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent)
    {
    case kTimerSyncMdi:
        KillTimer(nIDEvent);
        // The pending bit decides, not the message: when PostUpdateMenuBar has cleared it in the
        // meantime, the message still arrives and does nothing.
        if ((m_nOptionsA & kOptSyncPending) == 0)
            return;
        m_nOptionsA &= ~kOptSyncPending;
        SyncActiveChildHook();
        return;
    case kTimerUpdate:
        KillTimer(nIDEvent);
        if ((m_nOptionsA & kOptUpdatePending) == 0)
            return;
        // Cleared before the rebuild, so a request made during UpdateMenuBar can post a new
        // message.
        m_nOptionsA &= ~kOptUpdatePending;
        UpdateMenuBar(true);
        return;
    case kTimerMdiClient:
        KillTimer(nIDEvent);
        // Something else may have hooked the client since the timer was set. If none is found,
        // HookMdiClient gets NULL and returns false.
        if (m_hWndMdiClient == NULL)
            HookMdiClient(FindMdiClient());
        return;
    case kTimerRemoveMenu:
        KillTimer(nIDEvent);
        RemoveFrameMenu();
        return;
    default:
        CExtToolControlBar::OnTimer(nIDEvent);
    }
}

void CExtMenuControlBar::PostSyncMdiButtons()
{
    // A pending update also covers this request, because UpdateMenuBar calls SyncActiveChildHook
    // itself in MDI mode.
    if ((m_nOptionsA & (kOptSyncPending | kOptUpdatePending)) != 0 || GetSafeHwnd() == NULL)
        return;
    m_nOptionsA |= kOptSyncPending;
    PostMessage(WM_TIMER, kTimerSyncMdi);
}

void CExtMenuControlBar::PostUpdateMenuBar()
{
    if ((m_nOptionsA & kOptUpdatePending) != 0 || GetSafeHwnd() == NULL)
        return;
    // Sets the update bit and withdraws a pending sync in one step. Its message stays in the
    // queue, but OnTimer then ignores it.
    m_nOptionsA = BYTE((m_nOptionsA & ~kOptSyncPending) | kOptUpdatePending);
    PostMessage(WM_TIMER, kTimerUpdate);
}

void CExtMenuControlBar::SetWindowListMenuName(LPCTSTR name)
{
    // Stored in the same stripped form that SetButtonsFromMenu gives the item texts, so "&Window"
    // and "Window" match.
    m_strWindowListName = StripAmpersands(name != NULL ? name : _T(""));
}

CMenu* CExtMenuControlBar::GetCurrentMenu() const
{
    // A document menu takes precedence over the frame's menu for as long as it has a handle.
    if (m_menuDoc.GetSafeHmenu() != NULL)
        return const_cast<CMenu*>(&m_menuDoc);
    if (m_menuFrame.GetSafeHmenu() != NULL)
        return const_cast<CMenu*>(&m_menuFrame);
    return NULL;
}

CExtCustomizeSite::MENU_INFO* CExtMenuControlBar::DetachMenuInfo()
{
    // Gives the pointer back and clears the member without deleting anything; SetMenuInfo likewise
    // returns the old pointer undeleted.
    CExtCustomizeSite::MENU_INFO* info = m_pMenuInfo;
    m_pMenuInfo = NULL;
    return info;
}

CExtCustomizeSite::MENU_INFO* CExtMenuControlBar::SetMenuInfo(CExtCustomizeSite::MENU_INFO* info)
{
    CExtCustomizeSite::MENU_INFO* old = m_pMenuInfo;
    m_pMenuInfo = info;
    return old;
}

void CExtMenuControlBar::SyncMenuInfo()
{
    CExtCustomizeSite* site = GetBarCustomizeSite();
    if (site == NULL)
        return;
    CExtCustomizeSite::MENU_INFO* info = site->MenuInfoGetActiveForFrame();
    if (info != m_pMenuInfo)
        SetMenuInfo(info);
}

bool CExtMenuControlBar::SetButtonsFromMenu(LPCTSTR profile)
{
    CMenu* menu = GetCurrentMenu();
    // No menu is not an error: the bar is simply left without menu buttons.
    if (menu == NULL)
        return true;
    const int count = menu->GetMenuItemCount();
    for (int i = 0; i < count; i++)
    {
        TCHAR text[kMenuTextMax] = {};
        MENUITEMINFO mii = {};
        mii.cbSize = sizeof(mii);
        mii.fMask = 0x3F;
        mii.dwTypeData = text;
        mii.cch = kMenuTextMax - 1;
        if (!::GetMenuItemInfo(menu->m_hMenu, i, TRUE, &mii))
            return false;
        // In reversed order each item is inserted at the front and pushes the earlier ones back,
        // so File, Edit, View ends up as View, Edit, File.
        const int at = IsReversedOrder() ? 0 : i;
        // An item with neither a submenu nor an id is treated as a separator, which is inserted as
        // command 0.
        if (mii.hSubMenu == NULL && mii.wID == 0)
        {
            if (!InsertButton(at, 0, false))
                return false;
            continue;
        }
        bool enable = false;
        if (mii.hSubMenu == NULL)
        {
            // A plain command already registered in the profile is used under its own id. One that
            // is unknown gets a new command further down when kOptAllocUnknown is set.
            CExtCmdItem* known = profile != NULL ? g_CmdManagerHolder->GetCommand(profile, mii.wID) : NULL;
            if (known != NULL || (m_nOptionsA & kOptAllocUnknown) == 0)
            {
                // An unregistered command without the allocation option is skipped.
                if (known != NULL && !InsertButton(at, mii.wID, false))
                    return false;
                continue;
            }
            enable = true;
        }
        // Submenus have no usable command id of their own, so each gets a newly allocated one.
        // Without a profile this fails and ends the build, leaving the buttons made so far.
        CExtCmdItem* item = profile != NULL ? g_CmdManagerHolder->AllocCommand(profile, 0) : NULL;
        if (item == NULL)
            return false;
        // Marks the command as made by this bar, so that the next UpdateMenuBar can find it by
        // mask and remove it.
        item->SetStateFlag(kCmdMenuBarPopup);
        item->SetBasic();
        if (enable)
            item->Enable();
        // Both sides are compared without ampersands. A match later has the list of MDI windows
        // appended to the button's menu.
        const bool windowList =
            IsMdiMode() && !m_strWindowListName.IsEmpty() && StripAmpersands(text) == m_strWindowListName;
        if (item->m_sToolbarText.IsEmpty())
            item->m_sToolbarText = text;
        if (item->m_sMenuText.IsEmpty())
            item->m_sMenuText = text;
        if (!InsertButton(at, item->m_nCmdID, false))
            return false;
        if (mii.hSubMenu != NULL)
            SetButtonMenu(at, mii.hSubMenu, false, false, false);
        if (windowList)
            SetButtonAppendMdiWindowsMenu(at);
    }
    return true;
}

bool CExtMenuControlBar::UpdateMenuBar(bool bRelayout)
{
    // The buttons are cleared before the commands they refer to are removed from the profile.
    SetButtonsFromArray(NULL, 0);
    LPCTSTR profile = g_CmdManagerHolder->GetProfileNameForWnd(GetSafeHwnd());
    if (profile != NULL)
        g_CmdManagerHolder->RemoveCommandsByMask(profile, kCmdMenuBarPopup, 0);
    // Must run before the test below, which chooses the source of the buttons by m_pMenuInfo.
    SyncMenuInfo();
    if (m_pMenuInfo != NULL && m_pMenuInfo->GetNode() != NULL)
    {
        // The bound command tree's build ends with its own chevron.
        if (!SetButtons(m_pMenuInfo->GetNode()))
            return false;
    }
    else
    {
        if (!SetButtonsFromMenu(profile))
            return false;
        EnsureContentExpandButton();
    }
    if (IsMdiMode())
    {
        // Clearing the bar also removed the MDI buttons, so they are put back here. If that
        // changed anything, a layout is forced even when the caller asked for none.
        if (!IsDockSiteOleInPlaceActive() && SyncMdiButtons(false))
            bRelayout = true;
        SyncActiveChildHook();
    }
    if (!bRelayout || m_pDockSite == NULL)
        return true;
    m_pDockSite->RecalcLayout();
    // A mini dock frame around the bar gets SWP_FRAMECHANGED, which makes it recompute its
    // non-client area without moving or resizing.
    if (CFrameWnd* mini = GetParentFrame())
        if (mini != m_pDockSite && mini->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)))
            mini->SetWindowPos(NULL, 0, 0, 0, 0,
                               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    Invalidate();
    RecalcButtonPositions();
    UpdateWindow();
    return true;
}

bool CExtMenuControlBar::LoadMenuBar(UINT nResourceID)
{
    // Both old menus are destroyed before any check, so they are gone even when the method returns
    // false.
    if (m_menuDoc.GetSafeHmenu() != NULL)
        m_menuDoc.DestroyMenu();
    if (m_menuFrame.GetSafeHmenu() != NULL)
        m_menuFrame.DestroyMenu();
    if (!IsDialogMode() && GetSafeHwnd() == NULL)
        return false;
    if (!g_ResourceManagerHolder->LoadMenu(&m_menuFrame, nResourceID))
        return false;
    LPCTSTR profile = g_CmdManagerHolder->GetProfileNameForWnd(GetSafeHwnd());
    // The commands have to be in the profile before UpdateMenuBar runs, since SetButtonsFromMenu
    // looks plain items up there.
    if (profile == NULL || !g_CmdManagerHolder->LoadCommandsFromMenu(profile, m_menuFrame.m_hMenu, false, true, true))
        return false;
    return UpdateMenuBar(true);
}

void CExtMenuControlBar::RemoveFrameMenu()
{
    // Runs for every frame message: the cheap menu test comes first.
    if (IsDialogMode() || m_hWndDockFrame == NULL || ::GetMenu(m_hWndDockFrame) == NULL)
        return;
    // During OLE in-place activation the frame's menu is left where it is.
    if (IsDockSiteOleInPlaceActive())
        return;
    ::SetMenu(m_hWndDockFrame, NULL);
    // The rebuild is posted and not run here, because this method can be called from within the
    // handling of another message.
    PostUpdateMenuBar();
}

bool CExtMenuControlBar::HasMdiDocButton() const
{
    CExtBarButton* first = GetButtonPtr(0);
    // The right-hand button is excluded explicitly because IsKindOf also accepts derived classes.
    return first != NULL && first->IsKindOf(RUNTIME_CLASS(CExtBarMdiDocButton)) &&
           !first->IsKindOf(RUNTIME_CLASS(CExtBarMdiRightButton));
}

// A hidden child counts too, unless the class library's frame made it and
// holds it pseudo-inactive (it is being created or closed).
bool CExtMenuControlBar::IsAcceptedMdiChild(HWND hChild) const
{
    if (::GetWindowLong(hChild, GWL_STYLE) & WS_VISIBLE)
        return true;
    CWnd* frame = CWnd::FromHandlePermanent(m_hWndDockFrame);
    // A hidden child is accepted only under an MFC MDI frame, where the pseudo-inactive state can
    // be asked for.
    if (frame == NULL || !frame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
        return false;
    CMDIChildWnd* child = DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(hChild));
    // A child that is not a permanent MFC object has no such state and is accepted.
    return child == NULL || !child->m_bPseudoInactive;
}

HWND CExtMenuControlBar::GetActiveMdiChild(bool* pbMaximized) const
{
    // Set first, so each early return reports false and the caller never reads an old value.
    if (pbMaximized != NULL)
        *pbMaximized = false;
    if (!IsMdiMode() || m_hWndMdiClient == NULL || !::IsWindow(m_hWndMdiClient))
        return NULL;
    BOOL maximized = FALSE;
    HWND child = (HWND)::SendMessage(m_hWndMdiClient, WM_MDIGETACTIVE, 0, (LPARAM)&maximized);
    if (child == NULL || !IsAcceptedMdiChild(child))
        return NULL;
    if (pbMaximized != NULL)
        *pbMaximized = maximized != FALSE;
    return child;
}

bool CExtMenuControlBar::SyncMdiButtons(bool bRecalc)
{
    if (!AreMdiButtonsEnabled())
    {
        RequestRecalc();
        return true;
    }
    // The buttons stay as they are during a drag; OnDragFinished calls this method again
    // afterwards.
    if (GetDraggedBar() != NULL)
        return false;
    bool maximized = false;
    const HWND child = GetActiveMdiChild(&maximized);
    const int count = GetButtonsCount();
    CExtBarMdiDocButton* doc = DYNAMIC_DOWNCAST(CExtBarMdiDocButton, GetButtonPtr(0));
    if (doc != NULL && doc->IsKindOf(RUNTIME_CLASS(CExtBarMdiRightButton)))
        doc = NULL;
    // The right button is the last one, or the one before the chevron.
    int rightPos = count - 1;
    // With 6 buttons and a chevron at index 5, the right button is looked for at index 4.
    if (DYNAMIC_DOWNCAST(CExtBarMdiRightButton, GetButtonPtr(rightPos)) == NULL && count > 1 &&
        (m_nOptionsA & kOptNoChevron) == 0)
        rightPos = count - 2;
    CExtBarMdiRightButton* right = DYNAMIC_DOWNCAST(CExtBarMdiRightButton, GetButtonPtr(rightPos));
    bool changed = false;
    if (child != NULL && maximized)
    {
        // One command is allocated on first need and shared by both MDI buttons. It outlives them
        // and is kept until OnDestroy.
        if (m_nMdiCmdId == 0)
        {
            LPCTSTR profile = g_CmdManagerHolder->GetProfileNameForWnd(m_hWnd);
            CExtCmdItem* item = profile != NULL ? g_CmdManagerHolder->AllocCommand(profile, 0) : NULL;
            if (item != NULL)
            {
                item->SetBasic();
                m_nMdiCmdId = item->m_nCmdID;
            }
        }
        // The right button is inserted before the document button: count was taken earlier, and an
        // insertion at index 0 would make it one too small.
        if (right == NULL)
        {
            // After the last button, before the chevron when there is one.
            const int at = GetContentExpandButton() != NULL ? FindButtonIndex(GetContentExpandButton()) : count;
            right = new CExtBarMdiRightButton(this, m_nMdiCmdId);
            InsertSpecButton(at < 0 ? count : at, right, false);
            changed = true;
        }
        HMENU sys = ::GetSystemMenu(child, FALSE);
        // A child without a system menu gets no document button, but it still gets the right one.
        if (doc == NULL && sys != NULL && ::IsMenu(sys))
        {
            doc = new CExtBarMdiDocButton(this, m_nMdiCmdId);
            doc->m_nOptions = (m_nOptionsB & kOptBDocButtonClose) != 0 ? CExtBarMdiDocButton::kOptDblClickCloses : 0;
            doc->SetMenu(sys, false, false);
            InsertSpecButton(0, doc, false);
            changed = true;
        }
    }
    else
    {
        // The pointers are cleared with the removal so that SetChildWindow below is not called on
        // a removed button. Each index is looked up just before its use, as removals shift the
        // rest.
        if (right != NULL)
            RemoveButton(FindButtonIndex(right), false), right = NULL, changed = true;
        if (doc != NULL)
            RemoveButton(FindButtonIndex(doc), false), doc = NULL, changed = true;
    }
    if (right != NULL)
        right->SetChildWindow(child);
    if (doc != NULL)
        doc->SetChildWindow(child);
    // With bRecalc the layout is requested here and the result is false even after a change;
    // otherwise true tells the caller to lay out the bar.
    if (bRecalc)
    {
        RequestRecalc();
        return false;
    }
    return changed;
}

bool CExtMenuControlBar::SyncActiveChildHook()
{
    // In dialog mode m_hWndHooked holds the parent window, which must not be exchanged for an MDI
    // child.
    if (IsDialogMode() || GetDraggedBar() != NULL)
        return true;
    HWND child = GetActiveMdiChild();
    if (child == m_hWndHooked)
        return true;
    // The old hook is released before the handle is overwritten, as nothing else here remembers
    // it. A NULL child just leaves the bar without a child hook.
    if (m_hWndHooked != NULL)
        HookWindow(m_hWndHooked, true);
    m_hWndHooked = child;
    if (child != NULL)
        HookWindow(child);
    RecalcButtonPositions();
    return true;
}

bool CExtMenuControlBar::HookMdiClient(HWND hWndMdiClient)
{
    if (hWndMdiClient == NULL || !HookWindow(hWndMdiClient))
        return false;
    // Must be set before SyncActiveChildHook, which reaches the active child through this handle.
    // The frame-change call then makes the client recompute its non-client area with the hook
    // already in place.
    m_hWndMdiClient = hWndMdiClient;
    ::SetWindowPos(hWndMdiClient, NULL, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return SyncActiveChildHook();
}

CExtBarContentExpandButton* CExtMenuControlBar::CreateContentExpandButton()
{
    // NULL means that the bar has no chevron; IsMultiRowLayout answers true for the same option
    // outside dialogs and floating bars.
    if ((m_nOptionsA & kOptNoChevron) != 0)
        return NULL;
    return CExtToolControlBar::CreateContentExpandButton();
}

bool CExtMenuControlBar::IsMirroredLayout() const
{
    return g_ResourceManagerHolder->IsRightToLeft() != 0;
}

bool CExtMenuControlBar::IsReversedOrder() const
{
    return g_ResourceManagerHolder->IsRightToLeft() != 0;
}

CSize CExtMenuControlBar::GetDefaultButtonSize() const
{
    // The two sizes are the same with width and height exchanged: 22 x 19 when docked
    // horizontally, otherwise 19 x 22.
    return IsDockedHorizontally() ? CSize(22, 19) : CSize(19, 22);
}

void CExtMenuControlBar::RequestRecalc()
{
    CExtToolControlBar::RequestRecalc();
    CFrameWnd* site = m_pDockSite;
    // Only a floating bar goes on to lay out the dock site. The m_bInRecalcLayout test keeps a
    // request made during a layout from starting another inside it.
    if (GetSafeHwnd() == NULL || site == NULL || !IsFloating() || site->m_bInRecalcLayout || !site->IsWindowVisible())
        return;
    bool bLocked = false;
    if (LookupFrameLayoutLock(site, &bLocked) && bLocked)
        return;
    CWnd* top = site->GetTopLevelParent();
    if (top != NULL && top->IsIconic())
        return;
    site->RecalcLayout();
}

bool CExtMenuControlBar::IsMultiRowLayout() const
{
    if (IsDialogMode())
        return false;
    const bool inDockBar = m_pDockBar != NULL;
    // The order decides: a floating bar in a dock bar is refused even in customize mode.
    if (inDockBar && IsFloating())
        return false;
    if (inDockBar && const_cast<CExtMenuControlBar*>(this)->IsCustomizeMode())
        return true;
    return (m_nOptionsA & kOptNoChevron) != 0;
}

void CExtMenuControlBar::OnDragStarted()
{
    // Menu tracking is ended before the base class starts the drag.
    ExitTrackingMode(true);
    if (g_bMenuTracking)
        CancelAllTracking();
    CExtToolControlBar::OnDragStarted();
}

void CExtMenuControlBar::OnDragFinished(InternalDraggingState_t& applied, InternalDraggingState_t& candidate,
                                        bool bCancel)
{
    CExtToolControlBar::OnDragFinished(applied, candidate, bCancel);
    // The window is tested again because the base call may have ended it. MDI changes that
    // SyncMdiButtons skipped during the drag are caught up here.
    if (IsMdiMode() && ::IsWindow(m_hWnd))
    {
        SyncMdiButtons(true);
        RecalcButtonPositions();
    }
}

bool CExtMenuControlBar::TrackFrameSystemMenu(const POINT* pt, bool bSelectFirst)
{
    if ((m_nOptionsA & kOptThemedSysMenu) == 0)
        return false;
    CFrameWnd* frame = FindDockingFrame();
    CWnd* top = frame != NULL ? FindTopLevelParent(frame) : NULL;
    if (top == NULL)
        return false;
    g_bMenuTracking = true;
    SetMenuTrackingButton(-1);
    // The handle is kept in a local because the bar may be destroyed while the menu is being
    // shown; the member is written only if the window still exists.
    const HWND self = m_hWnd;
    const bool shown = TrackSystemMenu(top, pt, bSelectFirst);
    if (::IsWindow(self))
        m_nTrackingFlags = BYTE(shown ? m_nTrackingFlags | 2 : m_nTrackingFlags & ~2);
    return shown;
}

bool CExtMenuControlBar::TrackSystemMenu(CWnd* pWnd, const POINT* pt, bool bSelectFirst, const RECT* exclude,
                                         int nTrackFlags, bool bCombined)
{
    ExitTrackingMode(true);
    // The tracking state and button are read before CancelAllTracking, since they are used again
    // further down to set up the new popup.
    const bool wasTracking = g_bMenuTracking;
    const int savedButton = GetMenuTrackingButton();
    CancelAllTracking();
    if (pWnd == NULL || pWnd->GetSafeHwnd() == NULL)
        return false;
    const HWND hWnd = pWnd->m_hWnd;
    HMENU sys = ::GetSystemMenu(hWnd, FALSE);
    if (sys == NULL)
        return false;
    CExtPopupMenuWnd* popup = new CExtPopupMenuWnd;
    // Until TrackPopupMenu succeeds the popup belongs to this method, which deletes it on each
    // failing path.
    if (!popup->CreatePopupMenu(hWnd) || !popup->UpdateFromMenu(hWnd, CMenu::FromHandle(sys), false, true, true))
    {
        delete popup;
        return false;
    }
    const bool rtl = (::GetWindowLong(hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    CPoint at;
    if (pt != NULL)
        at = *pt;
    else
    {
        CRect rcWnd;
        ::GetWindowRect(hWnd, &rcWnd);
        CPoint client(0, 0);
        ::ClientToScreen(hWnd, &client);
        // Without a given point the menu opens at the top of the client area, one frame width in
        // from the window's edge. For a left edge at 100 and a frame width of 4, x is 104; a
        // right-to-left window counts from the right edge.
        at.x = rtl ? rcWnd.right - ::GetSystemMetrics(SM_CXFRAME) : rcWnd.left + ::GetSystemMetrics(SM_CXFRAME);
        at.y = client.y;
    }
    // nTrackFlags is used only if one of its low four bits is set. A value of 0x20 is therefore
    // dropped whole, and the default of 3 or 4 is chosen by the window's direction.
    UINT flags = (nTrackFlags != -1 && (nTrackFlags & 0xF) != 0) ? UINT(nTrackFlags) : (rtl ? 3u : 4u);
    if (bSelectFirst)
        flags |= CExtPopupMenuWnd::kTrackSelectFirst;
    if (wasTracking)
        flags |= 0x100;
    ::SetFocus(hWnd);
    g_bMenuTracking = bSelectFirst;
    if (savedButton >= 0)
        SetMenuTrackingButton(savedButton);
    CWnd* target = m_pDockSite != NULL ? (CWnd*)m_pDockSite : GetParent();
    // Sent after the popup is filled and before it is shown, so the receiver gets the complete
    // menu and can still change it.
    if (target != NULL && g_nMsgPrepareSystemMenu != 0)
        target->SendMessage(g_nMsgPrepareSystemMenu, (WPARAM)popup, (LPARAM)pWnd);
    if (rtl && !bCombined)
        at.x += popup->GetShadowSize();
    // Without an exclusion rectangle an empty one at the final point is used, so it must be
    // computed after the right-to-left shift.
    CRect rcExclude = exclude != NULL ? CRect(*exclude) : CRect(at, at);
    popup->m_hWndNotify = m_hWnd;
    flags |= 0x800 | (bCombined ? 0x20 : 0);
    // Only a combined menu gets the bar and its paint callback, with which the popup can draw the
    // tracked button.
    if (!popup->TrackPopupMenu(flags, at.x, at.y, &rcExclude,
                               bCombined ? (LPVOID) static_cast<CExtToolControlBar*>(this) : NULL,
                               bCombined ? &CExtToolControlBar::PaintTrackedButtonInMenu : NULL))
    {
        delete popup;
        CancelAllTracking();
        return false;
    }
    g_bMenuTracking = true;
    return true;
}

bool CExtMenuControlBar::TrackChildSystemMenu(const POINT* pt, bool bSelectFirst)
{
    if ((m_nOptionsB & kOptBChildSysMenu) == 0 || !IsMdiMode())
        return false;
    HWND child = GetActiveMdiChild();
    // Takes only a child that already has a permanent MFC object; for any other window no menu is
    // shown and the result is false.
    CWnd* wnd = child != NULL ? CWnd::FromHandlePermanent(child) : NULL;
    if (wnd == NULL)
        return false;
    g_bMenuTracking = true;
    SetMenuTrackingButton(-1);
    const HWND self = m_hWnd;
    const bool shown = TrackSystemMenu(wnd, pt, bSelectFirst);
    // As in TrackFrameSystemMenu, the bar's own member is written only if its window outlived the
    // call.
    if (::IsWindow(self))
        m_nTrackingFlags = BYTE(shown ? m_nTrackingFlags | 2 : m_nTrackingFlags & ~2);
    return shown;
}
