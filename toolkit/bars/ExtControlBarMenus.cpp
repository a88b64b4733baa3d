// The bars' context menus: the event record told to the frame before and
// after the standard content, the panels menu listing the frame's bars, the
// right-click entry points of bars, dock bars and floating captions, the
// Menu caption button's menu and the "Add or Remove Buttons" submenu.
#include "ExtControlBar.h"

#include "BarsInternal.h"
#include "ExtBarNcAreaButton.h"
#include "ExtCmdManager.h"
#include "ExtDockBar.h"
#include "ExtDynControlBar.h"
#include "ExtMiniDockFrameWnd.h"
#include "PopupMenuItems.h"
#include "PopupMenuWnd.h"
#include "ResourceManager.h"
#include "ExtToolControlBar.h"

using namespace ExtBars;

namespace
{

// Menus here are built around one event record that is sent to a target window twice, before and
// after the standard content; a non-zero answer to the first send replaces that content. The
// right-click handlers lead to TrackPanelsMenu, which creates the popup, has FillPanelsMenu list
// the bars, runs an optional focus step and then tracks it. The Menu caption button nests the same
// list as a submenu and adds the button branch, which depends on the bar's customize site. A popup
// that could not be inserted or tracked is deleted by the code that created it.
bool IsSeparatorAt(CExtPopupMenuWnd* pMenu, int nPos)
{
    // The range test lets callers pass GetItemCount() - 1 for an empty menu: the index is then -1
    // and the answer is false.
    return nPos >= 0 && nPos < pMenu->GetItemCount() && pMenu->GetItem(nPos).IsSeparator();
}

// Records go by pointer: only to windows of this thread.
bool IsOwnThreadWindow(HWND hWnd)
{
    return hWnd != NULL && ::IsWindow(hWnd) && ::GetWindowThreadProcessId(hWnd, NULL) == ::GetCurrentThreadId();
}

// The fallback covers both a missing resource and an empty one, so the item does not end up
// without text.
CString LoadToolkitString(UINT nID, LPCTSTR strFallback)
{
    CString str;
    if (!g_ResourceManagerHolder->LoadString(str, nID) || str.IsEmpty())
        str = strFallback;
    return str;
}

} // namespace

CExtControlBar::POPUP_MENU_EVENT_DATA::POPUP_MENU_EVENT_DATA(WORD nType, CExtPopupMenuWnd* pMenu, CWnd* pSrc, CPoint pt,
                                                             UINT nMsgID, CObject* pObjectSrc)
    : m_nHelperNotificationType(nType), m_pPopupMenuWnd(pMenu), m_pWndEventSrc(pSrc), m_nMsgID(nMsgID),
      m_pObjectSrc(pObjectSrc), m_pWndInitialTarget(NULL), m_bPostNotification(false), m_ptScreen(pt)
{
    // Callers here pass (-1, -1) when they have no position; the cursor position is taken then, or
    // (0, 0) if it cannot be read.
    if (pt.x < 0 || pt.y < 0)
    {
        if (!::GetCursorPos(&m_ptScreen))
            m_ptScreen = CPoint(0, 0);
    }
}

// Types 0 to 6, 11 and 14 count as bar lists. The Menu caption button's own menu is type 10 and
// does not, while the panels submenu inside it is sent as type 11 and does.
bool CExtControlBar::POPUP_MENU_EVENT_DATA::IsControlBarMenuListNotification() const
{
    return m_nHelperNotificationType <= 6 || m_nHelperNotificationType == 11 || m_nHelperNotificationType == 14;
}

// Picks the receiver in a fixed order: the dock site of the source bar, the target kept from an
// earlier send, then the frame around the source window or its plain parent. Returns true when the
// receiver answers with a non-zero result.
bool CExtControlBar::POPUP_MENU_EVENT_DATA::NotifyTarget(bool bPostNotification)
{
    m_bPostNotification = bPostNotification;
    CWnd* pTarget = NULL;
    CExtControlBar* pBar = m_pWndEventSrc != NULL ? DYNAMIC_DOWNCAST(CExtControlBar, m_pWndEventSrc) : NULL;
    if (pBar != NULL)
        pTarget = pBar->m_pDockSite;
    if (pTarget == NULL)
        pTarget = m_pWndInitialTarget;
    if (pTarget == NULL && m_pWndEventSrc != NULL && m_pWndEventSrc->m_hWnd != NULL)
    {
        CFrameWnd* pFrame = m_pWndEventSrc->GetParentFrame();
        // A floating window sits in a mini frame, so the search climbs one level to the frame that
        // owns it.
        if (pFrame != NULL && pFrame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)))
            pFrame = pFrame->GetParentFrame();
        pTarget = pFrame != NULL ? (CWnd*)pFrame : m_pWndEventSrc->GetParent();
    }
    // Keeping the target lets the second send reach the same window even if the source window has
    // lost its parent in between.
    m_pWndInitialTarget = pTarget;
    // No target, an unregistered message and a window of another thread all count as not handled,
    // so the standard content is built.
    if (pTarget == NULL || g_nMsgConstructPopupMenu == 0 || !IsOwnThreadWindow(pTarget->m_hWnd))
        return false;
    return pTarget->SendMessage(g_nMsgConstructPopupMenu, (WPARAM)this, 0) != 0;
}

// Appends an item under the bar's control ID. A false result tells FillPanelsMenu that nothing was
// added, so the bar does not influence where the next separator goes.
bool CExtControlBar::PutToPopupMenu(CExtPopupMenuWnd* pMenu)
{
    if (!(m_dwBarFlags & kInPanelsMenu) || g_bLockAllBars || pMenu == NULL)
        return false;
    return pMenu->InsertItem((UINT)GetDlgCtrlID(), -1);
}

bool CExtControlBar::FillPanelsMenu(CFrameWnd* pFrame, CExtPopupMenuWnd* pMenu, WORD nType, CWnd* pSrc, UINT nMsgID,
                                    CObject* pObjectSrc)
{
    if (pFrame == NULL || pFrame->m_hWnd == NULL || pMenu == NULL)
        return false;
    // The handle is kept because the receiver's code runs inside NotifyTarget and may destroy the
    // frame; pFrame must not be used before the check below.
    HWND hFrame = pFrame->m_hWnd;
    POPUP_MENU_EVENT_DATA data(nType, pMenu, pSrc, CPoint(-1, -1), nMsgID, pObjectSrc);
    // When the receiver handles the first send, the bar list is skipped, but the separator
    // clean-up and the second send still take place.
    if (!data.NotifyTarget(false))
    {
        if (!::IsWindow(hFrame))
            return false;
        LPCTSTR strProfile = g_CmdManagerHolder->GetProfileNameForWnd(hFrame);
        bool bInOleInPlace = IsOleInPlaceActive(pFrame);
        bool bAny = false, bLastFixed = false;
        for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos != NULL;)
        {
            CExtControlBar* pBar = AsExtBar((CControlBar*)pFrame->m_listControlBars.GetNext(pos));
            // Containers and tab groups are listed through their member bars;
            // an auto-hidden bar is listed, a temporarily hidden one is not.
            if (pBar == NULL || pBar->m_hWnd == NULL || !::IsWindow(pBar->m_hWnd) || (pBar->m_nStateFlags & tempHide) ||
                pBar->IsKindOf(RUNTIME_CLASS(CExtDynControlBar)) ||
                (bInOleInPlace && (pBar->m_dwStyle & CBRS_HIDE_INPLACE)))
                continue;
            CString strText;
            pBar->GetWindowText(strText);
            if (strText.IsEmpty())
                continue;
            bool bFixed = pBar->IsFixedDockStyle();
            // A separator marks each change between fixed and resizable bars in the frame's list
            // order. Fixed, fixed, resizable gives one separator, before the third item.
            if (bAny && bFixed != bLastFixed)
                pMenu->InsertItem(0, -1);
            UINT nID = (UINT)pBar->GetDlgCtrlID();
            // The item is inserted by ID, so its command must exist and carry the bar's current
            // caption before PutToPopupMenu runs.
            CExtCmdItem* pCmd = strProfile != NULL ? g_CmdManagerHolder->GetCommand(strProfile, nID) : NULL;
            if (pCmd == NULL && strProfile != NULL)
                pCmd = g_CmdManagerHolder->AllocCommand(strProfile, nID);
            if (pCmd != NULL)
                pCmd->m_sMenuText = strText;
            if (pBar->PutToPopupMenu(pMenu))
            {
                // Both flags change only after a successful insert. If a resizable bar following a
                // fixed one is refused, the next resizable bar adds a second separator; the
                // clean-up below merges the two.
                bAny = true;
                bLastFixed = bFixed;
            }
        }
    }
    // Walking from the end keeps deletions from shifting indexes still to be visited. With
    // separators at 2, 3 and 4, items 4 and 3 go and 2 stays.
    for (int i = pMenu->GetItemCount() - 1; i > 0; i--)
        if (IsSeparatorAt(pMenu, i) && IsSeparatorAt(pMenu, i - 1))
            pMenu->DeleteItem(i);
    // The second send comes after doubled separators are merged, and trailing ones are trimmed
    // only afterwards, so separators the receiver leaves at the end go as well.
    data.NotifyTarget(true);
    while (IsSeparatorAt(pMenu, pMenu->GetItemCount() - 1))
        pMenu->DeleteItem(pMenu->GetItemCount() - 1);
    // True does not mean that the menu has items; TrackPanelsMenu checks the count itself.
    return true;
}

// The conditions run in order and stop at the first failure, so the focus step is not run for an
// empty menu. Once tracking has succeeded, the popup is no longer touched or deleted here.
bool CExtControlBar::TrackPanelsMenu(HWND hReceiver, CFrameWnd* pFrame, WORD nType, UINT nMsgID, CWnd* pSrc, CPoint pt,
                                     CObject* pCookie, std::function<bool()> focus)
{
    if (pFrame == NULL || hReceiver == NULL)
        return false;
    CExtPopupMenuWnd* pMenu = new CExtPopupMenuWnd;
    if (!pMenu->CreatePopupMenu(hReceiver) || !FillPanelsMenu(pFrame, pMenu, nType, pSrc, nMsgID) ||
        pMenu->GetItemCount() == 0 || (focus && !focus()))
    {
        delete pMenu;
        return false;
    }
    if (!pMenu->TrackPopupMenu(CExtPopupMenuWnd::kTrackOwnerDraw, pt.x, pt.y, NULL, pCookie))
    {
        delete pMenu;
        return false;
    }
    return true;
}

// Blocks the menu in customize mode and in context help mode, where a click on a bar has another
// meaning.
bool CExtControlBar::IsPanelsMenuBlocked(CWnd* pWnd)
{
    CExtCustomizeSite* pSite = pWnd != NULL ? CExtCustomizeSite::FindCustomizeSite(pWnd->m_hWnd) : NULL;
    return (pSite != NULL && pSite->IsCustomizeMode()) || IsContextHelpMode(pWnd);
}

// nType is 1 for a click on the bar's client side and for a context menu request, and 2 for a
// non-client click; it also selects the focus step below.
bool CExtControlBar::OpenPanelsMenuFromBar(WORD nType)
{
    CFrameWnd* pFrame = FindDockingFrame();
    if (pFrame == NULL || (m_dwBarFlags & kNonFrameParent) || IsPanelsMenuBlocked(this))
        return false;
    // Commands go to the bar's explicit owner if it has one, otherwise to its parent.
    CWnd* pReceiver = m_hWndOwner != NULL ? CWnd::FromHandle(m_hWndOwner) : GetParent();
    if (pReceiver == NULL)
        return false;
    CPoint pt;
    ::GetCursorPos(&pt);
    // Handles are copied for the focus step because it runs after the receiver has been notified,
    // and it pumps messages itself.
    HWND hBar = m_hWnd, hReceiver = pReceiver->m_hWnd;
    auto focus = [this, hBar, hReceiver, nType]()
    {
        // After a non-client click the focus goes to the receiver; after a client click it goes to
        // the bar's first child, if focus changes are allowed there.
        if (nType == 2)
        {
            if (IsFocusChangeAllowed(hReceiver))
                ::SetFocus(hReceiver);
            return true;
        }
        CWnd* pChild = GetWindow(GW_CHILD);
        if (pChild != NULL && IsFocusChangeAllowed(pChild->m_hWnd))
            pChild->SetFocus();
        CExtPopupMenuWnd::PumpPendingMessages();
        // Pumped messages may have destroyed the bar, so handle and object are checked before the
        // bar is used again. Returning false makes TrackPanelsMenu delete the menu instead of
        // showing it.
        if (!IsLive(hBar, this))
            return false;
        // Redraws the caption at once, so that it shows the focus change before the menu opens.
        SendMessage(WM_NCPAINT);
        return true;
    };
    return TrackPanelsMenu(hReceiver, pFrame, nType, WM_RBUTTONUP, this, pt, this, focus);
}

void CExtControlBar::OnContextMenu(CWnd* pWnd, CPoint point)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    ClientToScreen(&rcClient);
    // Inside the client area the content has had its chance; the dock bar
    // behind must not open its menu instead.
    (void)pWnd;
    if (!rcClient.PtInRect(point) && !PassesRightClickOn())
        OpenPanelsMenuFromBar(1);
}

// True means the click belongs to the default handling: the bar has a parent that is not a frame,
// there is no docking frame, or context help is active.
bool CExtControlBar::PassesRightClickOn()
{
    return (m_dwBarFlags & kNonFrameParent) || FindDockingFrame() == NULL || IsContextHelpMode(this);
}

// Fixed bars and CExtPanelControlBar open the menu from their client area; other resizable bars
// pass the click to the base class.
void CExtControlBar::OnRButtonUp(UINT nFlags, CPoint point)
{
    // A resizable panel leaves a click in its client area to its content.
    if (PassesRightClickOn() || (IsResizableExtBar(this) && !IsKindOfClassNamed(this, "CExtPanelControlBar")))
    {
        CControlBar::OnRButtonUp(nFlags, point);
        return;
    }
    OpenPanelsMenuFromBar(1);
}

void CExtControlBar::OnNcRButtonUp(UINT nHitTest, CPoint point)
{
    if (PassesRightClickOn())
    {
        CControlBar::OnNcRButtonUp(nHitTest, point);
        return;
    }
    // Type 2 makes the focus step choose the receiver rather than the bar's child.
    OpenPanelsMenuFromBar(2);
}

void CExtDockBar::OnContextMenu(CWnd*, CPoint point)
{
    // The first docked bar supplies the window that receives the commands, so a dock bar without
    // bars opens no menu.
    CControlBar* pFirst = GetDockedControlBar(GetFirstBarPos());
    CFrameWnd* pFrame = DockSiteFrame();
    if (pFirst == NULL || pFrame == NULL || CExtControlBar::IsPanelsMenuBlocked(this))
        return;
    CWnd* pReceiver = pFirst->GetOwner() != NULL ? pFirst->GetOwner() : pFirst->GetParent();
    if (pReceiver == NULL)
        return;
    HWND hReceiver = pReceiver->m_hWnd;
    CExtControlBar::TrackPanelsMenu(hReceiver, pFrame, 0, WM_CONTEXTMENU, this, point, this,
                                    [hReceiver]()
                                    {
                                        ::SetFocus(hReceiver);
                                        return true;
                                    });
}

// m_arrBars also holds NULL row breaks and entries that are not bar pointers, so IsBarEntry must
// pass before the cast. For {NULL, A, NULL} with a live A the result is 1; without any live bar it
// is -1.
int CExtDockBar::GetFirstBarPos() const
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); i++)
        if (IsBarEntry(m_arrBars[i]) && ((CControlBar*)m_arrBars[i])->m_hWnd != NULL)
            return (int)i;
    return -1;
}

bool CExtMiniDockFrameWnd::OpenCaptionPanelsMenu()
{
    CExtControlBar* pBar = GetFloatingBar();
    CPoint pt;
    if (pBar == NULL || !::GetCursorPos(&pt) || CExtControlBar::IsPanelsMenuBlocked(this))
        return false;
    CFrameWnd* pFrame = pBar->FindDockingFrame();
    if (pFrame == NULL)
        return false;
    // Commands go to the docking frame, not to the mini frame, and no focus step is given.
    return CExtControlBar::TrackPanelsMenu(pFrame->m_hWnd, pFrame, 5, WM_NCRBUTTONDOWN, this, pt, this, nullptr);
}

// ---------------------------------------------------------------------------
// The Menu caption button and "Add or Remove Buttons"

bool CExtBarNcAreaButtonMenu::BuildMenu(CExtPopupMenuWnd* pMenu, CFrameWnd* pFrame)
{
    CExtControlBar::POPUP_MENU_EVENT_DATA data(10, pMenu, m_pBar, CPoint(-1, -1), WM_NCLBUTTONDOWN, this);
    if (!data.NotifyTarget(false))
    {
        CExtPopupMenuWnd* pSub = new CExtPopupMenuWnd;
        CString strPanels = LoadToolkitString(30009, _T("&Show/hide panels"));
        if (!pSub->CreatePopupMenu(pFrame->m_hWnd) || !pMenu->InsertPopup(pSub, -1, strPanels, CExtCmdIcon()))
            delete pSub;
        else
        {
            // The item was appended, so it is the last one. Its index is taken now because a
            // failed fill has to remove this very item.
            const int nItem = pMenu->GetItemCount() - 1;
            pMenu->SetItemUserMark(nItem, true);
            // An empty list keeps its item: only a failed fill takes it away.
            if (!CExtControlBar::FillPanelsMenu(pFrame, pSub, 11, m_pBar, WM_NCLBUTTONDOWN, this))
                pMenu->DeleteItem(nItem);
        }
        // This part does not depend on whether the panels submenu could be added.
        CExtDockBar::BuildAddRemoveButtonsMenu(pMenu, m_pBar);
    }
    data.NotifyTarget(true);
    return pMenu->GetItemCount() > 0;
}

// Returns false when an argument is missing or the bar is not a tool bar. True covers the
// remaining cases, including those where nothing was added because the bar has no site,
// registration or profile.
bool CExtDockBar::BuildAddRemoveButtonsMenu(CExtPopupMenuWnd* pMenu, CExtControlBar* pBar)
{
    if (pMenu == NULL || pBar == NULL || !IsKindOfClassNamed(pBar, "CExtToolControlBar"))
        return false;
    CExtCustomizeSite* pSite = CExtCustomizeSite::FindCustomizeSite(pBar->m_hWnd);
    if (pSite == NULL || !pSite->IsBarRegistered(pBar))
        return true;
    const HWND hWndReceiver = pSite->GetFrame() != NULL ? pSite->GetFrame()->GetSafeHwnd() : pBar->m_hWnd;
    LPCTSTR profileName = g_CmdManagerHolder->GetProfileNameForWnd(pBar->m_hWnd);
    if (profileName == NULL)
        return true;
    // The commands must be loaded before 30190 is looked up below, since its text becomes the
    // submenu's title.
    g_CmdManagerHolder->LoadCommandsFromMenuResource(profileName, 30188, true, true);
    pSite->SetResetBar(pBar);
    // Stays false if GetToolbarInfo does not set it, so the bar is then treated as a standard one
    // and gets its button lists.
    bool bUserDefined = false;
    pSite->GetToolbarInfo(pBar, NULL, NULL, NULL, &bUserDefined);
    CExtCmdItem* pItem = g_CmdManagerHolder->GetCommand(profileName, 30190);
    const CString strTitle =
        pItem != NULL && !pItem->m_sMenuText.IsEmpty() ? pItem->m_sMenuText : CString(_T("&Add/remove buttons"));
    CExtPopupMenuWnd* pSub = new CExtPopupMenuWnd;
    if (!pSub->CreatePopupMenu(hWndReceiver) || !pSub->InsertItem(30189, -1, NULL, (const CExtCmdIcon*)NULL))
    {
        delete pSub;
        return true;
    }
    // Item 0 is the 30189 item only at this moment; FillAddRemoveBars inserts the bar submenus in
    // front of it.
    pSub->GetItem(0).m_nState1 |= CExtPopupMenuItemData::kForcedDisplayed;
    if (!bUserDefined)
        FillAddRemoveBars(pSub, pSite, pBar);
    if (!pMenu->InsertPopup(pSub, -1, strTitle, CExtCmdIcon()))
        delete pSub;
    return true;
}

namespace
{
// Picking "Reset Toolbar" in a bar's submenu names that bar to the site;
// the command itself then reaches the frame.
bool PickResetBar(CExtPopupMenuWnd*, CExtPopupMenuItemData* pItem)
{
    CExtControlBar* pBar = (CExtControlBar*)pItem->m_pCbItem;
    CExtCustomizeSite* pSite = pBar != NULL ? CExtCustomizeSite::FindCustomizeSite(pBar->GetSafeHwnd()) : NULL;
    if (pSite != NULL)
        pSite->SetResetBar(pBar);
    return false;
}

bool AppendResetItem(CExtPopupMenuWnd* pMenu, int nPos, CExtControlBar* pBar)
{
    if (!pMenu->InsertItem(30213, nPos, NULL, (const CExtCmdIcon*)NULL))
        return false;
    // A negative position appends, so the new item is then the last one: in a menu that had 4
    // items it is found at index 4.
    CExtPopupMenuItemData& item = pMenu->GetItem(nPos < 0 ? pMenu->GetItemCount() - 1 : nPos);
    item.m_nState1 |= CExtPopupMenuItemData::kForcedDisplayed;
    // The bar pointer travels with the item, and PickResetBar reads it back when the item is
    // picked.
    item.m_pCbItem = pBar;
    item.m_pCbCommandHook = PickResetBar;
    return true;
}

// GetToolbarInfo must run before bUserDefined is read, so the order of these conditions matters.
// User-defined bars are left out.
bool OffersButtons(CExtCustomizeSite* pSite, CExtToolControlBar* pBar)
{
    bool bUserDefined = false;
    return pBar != NULL && pSite->IsBarRegistered(pBar) && pBar->HasCustomizableButtons() &&
           pSite->GetToolbarInfo(pBar, NULL, NULL, NULL, &bUserDefined) && !bUserDefined;
}
} // namespace

// One submenu per customizable tool bar of the bar's row (the bar alone
// when it floats), each with its buttons and its own reset item.
void CExtDockBar::FillAddRemoveBars(CExtPopupMenuWnd* pSub, CExtCustomizeSite* pSite, CExtControlBar* pBar)
{
    CArray<CExtToolControlBar*, CExtToolControlBar*> bars;
    CDockBar* pDockBar = pBar->m_pDockBar;
    // A floating bar has no row neighbours to offer. The cast relies on BuildAddRemoveButtonsMenu
    // having checked the bar's class by name.
    if (pBar->IsFloating() || pDockBar == NULL)
        bars.Add((CExtToolControlBar*)pBar);
    else
    {
        INT_PTR at = 0;
        for (INT_PTR i = 0; i < pDockBar->m_arrBars.GetSize(); i++)
            if (pDockBar->m_arrBars[i] == pBar)
                at = i;
        // NULL entries separate rows. In {NULL, A, B, NULL, C, NULL} with B as the bar, the start
        // moves from index 2 to 1, and the walk below takes A and B and stops at the NULL before
        // C.
        while (at > 0 && pDockBar->m_arrBars[at - 1] != NULL)
            at--;
        for (INT_PTR i = at; i < pDockBar->m_arrBars.GetSize() && pDockBar->m_arrBars[i] != NULL; i++)
            if (IsBarEntry(pDockBar->m_arrBars[i]))
                if (CExtToolControlBar* p = DYNAMIC_DOWNCAST(CExtToolControlBar, (CObject*)pDockBar->m_arrBars[i]))
                    bars.Add(p);
    }
    int nInserted = 0;
    for (INT_PTR i = 0; i < bars.GetSize(); i++)
    {
        if (!OffersButtons(pSite, bars[i]))
            continue;
        CExtPopupMenuWnd* pBarMenu = new CExtPopupMenuWnd;
        CString strName;
        bars[i]->GetWindowText(strName);
        if (!pBarMenu->CreatePopupMenu(pSub->m_hWndCmdReceiver))
        {
            delete pBarMenu;
            continue;
        }
        bars[i]->FillChevronCustomizeMenu(pBarMenu);
        pBarMenu->InsertItem(0, -1); // separator
        AppendResetItem(pBarMenu, -1, bars[i]);
        // nInserted is both the count and the insert position, so the submenus stand in row order
        // at the front. A submenu that was not inserted still belongs to this code.
        if (!pSub->InsertPopup(pBarMenu, nInserted, strName, CExtCmdIcon()))
        {
            delete pBarMenu;
            continue;
        }
        nInserted++;
    }
    // With two submenus the result is bar, bar, separator, then the 30189 item. With none, a reset
    // item for the bar itself is appended after the 30189 item.
    if (nInserted > 0)
        pSub->InsertItem(0, nInserted); // separator
    else
        AppendResetItem(pSub, -1, pBar);
}
