// The dynamic bar's state menu and its three caption buttons.
#include "BarsInternal.h"
#include "ExtDockBar.h"
#include "ExtDynAutoHideArea.h"
#include "ExtDynAutoHideSlider.h"
#include "ExtDynTabControlBar.h"
#include "ExtDynamicBarSite.h"
#include "ExtDynamicControlBar.h"
#include "PopupMenuWnd.h"
#include "ResourceManager.h"

using namespace ExtBars;

// The state menu is read from a resource, then its items are checked, greyed or removed to suit
// the bar's state and the site's document mode. A click on the menu button finds the dynamic bar
// to act for, lets a notification or PopulateStateMenu fill the popup, moves the focus and tracks
// it. The close and auto-hide buttons let their base class carry out the click and then bring the
// recorded dynamic state in line with it. Clicks can destroy the bar, so its window handle is
// saved beforehand and IsLive tells afterwards whether it still exists.
IMPLEMENT_DYNCREATE(CExtDynamicBarNcAreaButtonClose, CExtBarNcAreaButtonClose)
IMPLEMENT_DYNCREATE(CExtDynamicBarNcAreaButtonAutoHide, CExtBarNcAreaButtonAutoHide)
IMPLEMENT_DYNCREATE(CExtDynamicBarNcAreaButtonMenu, CExtBarNcAreaButtonMenu)

namespace
{

// A menu text as an item shows it: no line breaks, trimmed, and only the
// part before the last tab.
CString CleanMenuText(CString text)
{
    text.Remove(_T('\n'));
    text.Remove(_T('\r'));
    text.Trim();
    // "Hide \tShift+Esc" becomes "Hide", the second trim taking the blank before the tab. With
    // several tabs only the last part goes: "A\tB\tC" becomes "A\tB".
    const int nTab = text.ReverseFind(_T('\t'));
    if (nTab >= 0)
    {
        text = text.Left(nTab);
        text.Trim();
    }
    return text;
}

// Appends the command items of popup 30378; false when it cannot be loaded.
bool AppendStateItems(CExtPopupMenuWnd* pMenu, HWND hWndReceiver)
{
    CMenu menu;
    // The resource's top level is a menu bar, and the commands are in its first popup. That popup
    // belongs to the local menu object and is gone when this function returns.
    CMenu* pPopup =
        ExtResourceManagerHolder()->LoadMenu(&menu, CExtDynamicControlBar::kStateMenuID) ? menu.GetSubMenu(0) : NULL;
    if (pPopup == NULL)
        return false;
    const CExtCmdIcon none;
    for (int i = 0; i < (int)pPopup->GetMenuItemCount(); i++)
    {
        const UINT id = pPopup->GetMenuItemID(i);
        // Separators report 0 and submenus -1, so neither is carried over; only plain commands
        // are.
        if (id == 0 || id == (UINT)-1 || (int)id <= 0)
            continue;
        CString text;
        pPopup->GetMenuString(i, text, MF_BYPOSITION);
        pMenu->InsertItemWithText(id, -1, CleanMenuText(text), NULL, none, 0, hWndReceiver);
    }
    return true;
}

void SetItemCheck(CExtPopupMenuWnd* pMenu, int i, bool bCheck)
{
    // Taken by reference, so that the checked bit changes in the item itself while its other state
    // bits stay.
    BYTE& state = pMenu->GetItem(i).m_nState2;
    state = bCheck ? (BYTE)(state | CExtPopupMenuWnd::MENUITEMDATA::kChecked)
                   : (BYTE)(state & ~CExtPopupMenuWnd::MENUITEMDATA::kChecked);
}

void RemoveCommand(CExtPopupMenuWnd* pMenu, UINT id, bool bWithSeparatorBefore)
{
    for (int i = pMenu->GetItemCount() - 1; i >= 0; i--)
    {
        // A separator is passed over even if its ID happens to match.
        if (pMenu->GetItemCmdID(i) != id || pMenu->GetItem(i).IsSeparator())
            continue;
        pMenu->DeleteItem(i);
        if (bWithSeparatorBefore && i > 0 && pMenu->GetItem(i - 1).IsSeparator())
            pMenu->DeleteItem(i - 1);
    }
}

} // namespace

bool CExtDynamicControlBar::PopulateStateMenu(CExtPopupMenuWnd* pMenu, HWND hWndReceiver)
{
    CExtDynamicBarSite* pSite = GetBarSite();
    // A bar without a site is treated like a site without documents: there is no state menu, and
    // the caller's menu stays untouched.
    const int nMode = pSite != NULL ? pSite->GetDetachedMode() : CExtDynamicBarSite::kNoDocuments;
    if (pMenu == NULL || nMode == CExtDynamicBarSite::kNoDocuments)
        return false;
    // Marks where the state items begin, so that the caller's own items keep their checks and
    // enabling. With three commands already there, a separator goes in at 3 and the clean-up
    // starts at 4; an empty menu is loaded directly and cleaned from 0.
    int nFirst = pMenu->GetItemCount();
    if (nFirst > 0)
    {
        if (!pMenu->GetItem(nFirst - 1).IsSeparator())
            pMenu->InsertItem(0, -1);
        nFirst = pMenu->GetItemCount();
        if (!AppendStateItems(pMenu, hWndReceiver))
            return false;
    }
    else if (!pMenu->LoadMenuResource(hWndReceiver, kStateMenuID, true, true))
        return false;
    CleanUpStateMenu(pMenu, nFirst, nMode);
    return true;
}

// The system and frame commands (0xF000..0xF1EF) are already left out of
// the command-update pass by the menu itself.
void CExtDynamicControlBar::CleanUpStateMenu(CExtPopupMenuWnd* pMenu, int nFirst, int nMode)
{
    // An auto-hidden bar is not among these states, so its docking commands are shown but greyed.
    const bool bDocking =
        (m_nState == kFloating || m_nState == kDocked || m_nState == kDocument) && IsDockingChangeAllowed();
    // Auto Hide is open to a bar that is hidden that way already, or to one docked in the site's
    // own frame. A docked bar whose parent frame is another one, such as a floating frame, cannot
    // use it.
    const bool bAutoHide = (m_nState == kAutoHide || (m_nState == kDocked && GetParentFrame() == m_pDockSite)) &&
                           IsAutoHideButtonAllowed();
    for (int i = nFirst; i < pMenu->GetItemCount(); i++)
    {
        const UINT id = pMenu->GetItemCmdID(i);
        CExtPopupMenuWnd::MENUITEMDATA& item = pMenu->GetItem(i);
        switch (id)
        {
        case kCmdDockable:
        case kCmdFloating:
        case kCmdTabbedDocument:
        case kCmdMdiDocument:
        {
            // Both document commands stand for the one document state, so both get the check here;
            // one of them is removed after the loop.
            const int nState = id == kCmdDockable ? kDocked : id == kCmdFloating ? kFloating : kDocument;
            SetItemCheck(pMenu, i, m_nState == nState);
            pMenu->EnableItem(i, bDocking);
            break;
        }
        case kCmdAutoHide:
            SetItemCheck(pMenu, i, m_nState == kAutoHide);
            pMenu->EnableItem(i, bAutoHide);
            break;
        case kCmdHide:
            SetItemCheck(pMenu, i, false);
            pMenu->EnableItem(i, IsCloseButtonAllowed());
            break;
        default:
            // Commands not listed above are unchecked and greyed. Separators and submenus keep
            // their enabling.
            SetItemCheck(pMenu, i, false);
            if (!item.IsSeparator() && !item.IsPopup())
                pMenu->EnableItem(i, false);
        }
    }
    // Removal waits until the loop is done, because deleting an item inside it would shift the
    // indexes still to come. A site with MDI children loses the tabbed document command, any other
    // mode the MDI one.
    RemoveCommand(pMenu, nMode == CExtDynamicBarSite::kMdiChildren ? kCmdTabbedDocument : kCmdMdiDocument, false);
    if (!IsCloseButtonAllowed())
        RemoveCommand(pMenu, SC_CLOSE, true);
}

bool CExtDynamicControlBar::InsertCommandIntoMenu(CExtPopupMenuWnd* pMenu, int nIndex)
{
    // The bar's control ID serves as the command ID, so a bar without a window cannot be inserted.
    return pMenu != NULL && m_hWnd != NULL && pMenu->InsertItem((UINT)GetDlgCtrlID(), nIndex);
}

void CExtDynamicControlBar::CreateNcButtons()
{
    // A filled array is left as it is, so a second call adds no duplicates.
    if (m_arrNcButtons.GetSize() > 0)
        return;
    m_arrNcButtons.Add(new CExtDynamicBarNcAreaButtonClose(this));
    m_arrNcButtons.Add(new CExtDynamicBarNcAreaButtonAutoHide(this));
    m_arrNcButtons.Add(new CExtDynamicBarNcAreaButtonMenu(this));
}

// ---------------------------------------------------------------------------
// Caption buttons

bool CExtDynamicBarNcAreaButtonClose::OnNcAreaClicked(CPoint point)
{
    // A release outside the button is left to the base and changes no state.
    if (!IsInside(point))
        return CExtBarNcAreaButtonClose::OnNcAreaClicked(point);
    CExtControlBar* pBar = m_pBar;
    HWND hBar = pBar->m_hWnd;
    const bool bResult = CExtBarNcAreaButtonClose::OnNcAreaClicked(point);
    // Closing keeps the state: only the hidden flag changes.
    CExtDynamicControlBar* pDyn = DYNAMIC_DOWNCAST(CExtDynamicControlBar, pBar);
    // A true from OnNcAreaButtonClick means the click was handled elsewhere, and the state stays.
    // When the button belongs to a tab group pDyn is NULL, so nothing is recorded here.
    if (pDyn != NULL && IsLive(hBar, pBar) && !pBar->OnNcAreaButtonClick(this, point))
        pDyn->SetBarState(pDyn->GetBarState(), false);
    return bResult;
}

bool CExtDynamicBarNcAreaButtonAutoHide::OnNcAreaClicked(CPoint point)
{
    CExtControlBar* pBar = m_pBar;
    HWND hBar = pBar->m_hWnd;
    // Read before the base handles the click, since that can change the layout and with it the
    // button's place.
    const bool bInside = IsInside(point);
    const bool bResult = CExtBarNcAreaButtonAutoHide::OnNcAreaClicked(point);
    if (!bInside || !IsLive(hBar, pBar))
        return bResult;
    SetHoverPushed(false, false);
    // The states follow the mode the click gave.
    CExtControlBar* pOwner = pBar;
    // For a member of a tab group the mode is that of the whole group, so the group is asked in
    // its place.
    if (pBar->m_pDockBar != NULL && pBar->m_pDockBar->IsKindOf(RUNTIME_CLASS(CExtDockDynTabBar)))
        if (CExtControlBar* pGroup = pBar->GetTabContainer())
            pOwner = pGroup;
    // The mode is read back and not assumed to have flipped, so a click that changed nothing
    // leaves the states matching the real mode.
    const int nNew = pOwner->IsAutoHideMode() ? CExtDynamicControlBar::kAutoHide : CExtDynamicControlBar::kDocked;
    ExtControlBarArray_t arr;
    CExtDynControlBar* pGroup = DYNAMIC_DOWNCAST(CExtDynControlBar, pOwner);
    CExtDockDynTabBar* pInner = pGroup != NULL ? DYNAMIC_DOWNCAST(CExtDockDynTabBar, pGroup->GetInnerDockBar()) : NULL;
    // A group passes the result on to all its members: with three docked tabs, one click records
    // auto-hide for each of the three.
    if (pInner != NULL)
        pInner->GetBarsInTabOrder(arr);
    else
        arr.Add(pOwner);
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
    {
        CExtDynamicControlBar* p = DYNAMIC_DOWNCAST(CExtDynamicControlBar, arr[i]);
        // The base click has already done the move, so the state is only recorded. A member in the
        // document state keeps it.
        if (p != NULL && p->m_nState != CExtDynamicControlBar::kDocument)
            p->m_nState = nNew;
    }
    pBar->OnNcAreaButtonClickDone(this, point);
    return bResult;
}

// Looks for a dynamic bar in a fixed order: the button's own bar, the group's selected member,
// then the first dynamic member in tab order. NULL means there is none, and the click then opens
// no menu.
CExtDynamicControlBar* CExtDynamicBarNcAreaButtonMenu::GetTarget() const
{
    if (CExtDynamicControlBar* p = DYNAMIC_DOWNCAST(CExtDynamicControlBar, m_pBar))
        return p;
    CExtDynTabControlBar* pGroup = DYNAMIC_DOWNCAST(CExtDynTabControlBar, m_pBar);
    if (pGroup == NULL)
        return NULL;
    if (CExtDynamicControlBar* p = DYNAMIC_DOWNCAST(CExtDynamicControlBar, pGroup->GetSelectedMember()))
        return p;
    CExtDockDynTabBar* pInner = DYNAMIC_DOWNCAST(CExtDockDynTabBar, pGroup->GetInnerDockBar());
    ExtControlBarArray_t arr;
    if (pInner != NULL)
        pInner->GetBarsInTabOrder(arr);
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
        if (CExtDynamicControlBar* p = DYNAMIC_DOWNCAST(CExtDynamicControlBar, arr[i]))
            return p;
    return NULL;
}

bool CExtDynamicBarNcAreaButtonMenu::OnQueryVisibility() const
{
    bool bResult = false;
    // When the bar answers the query itself, that answer is final and none of the tests below are
    // made.
    if (m_pBar->OnQueryNcAreaButtonVisibility(const_cast<CExtDynamicBarNcAreaButtonMenu*>(this), &bResult))
        return bResult;
    CExtDynTabControlBar* pGroup = DYNAMIC_DOWNCAST(CExtDynTabControlBar, m_pBar);
    // Stricter than GetTarget: in a group the selected member itself must be dynamic, and another
    // dynamic member does not make the button appear.
    const bool bDynamic = m_pBar->IsKindOf(RUNTIME_CLASS(CExtDynamicControlBar)) ||
                          (pGroup != NULL && DYNAMIC_DOWNCAST(CExtDynamicControlBar, pGroup->GetSelectedMember()));
    return CExtBarNcAreaButton::OnQueryVisibility() && bDynamic && m_pBar->IsMenuButtonAllowed() &&
           !m_pBar->IsFixedMode();
}

void CExtDynamicControlBar::FocusForStateMenu()
{
    HWND hWnd = m_hWnd;
    // An auto-hidden bar is shown by the slider of its area, so the focus and the caption repaint
    // go there. Without a slider window there is nothing to do.
    if (IsAutoHideMode())
    {
        CExtDynAutoHideArea* pArea = CExtDynAutoHideArea::FindBarArea(this);
        CExtDynAutoHideSlider* pSlider = pArea != NULL ? pArea->GetSlider() : NULL;
        if (pSlider == NULL || pSlider->m_hWnd == NULL)
            return;
        if (IsFocusChangeAllowed(pSlider->m_hWnd))
            pSlider->SetFocus();
        if (::IsWindow(pSlider->m_hWnd))
            pSlider->SendMessage(WM_NCPAINT);
        return;
    }
    if (IsFocusChangeAllowed(hWnd))
        SetFocus();
    // Moving the focus runs message handlers, which may have destroyed the bar.
    if (!IsLive(hWnd, this))
        return;
    // The caption shows the bar active while its menu is open.
    m_nNcFlags |= 1;
    SendMessage(WM_NCPAINT);
    MSG msg;
    // Works off the waiting messages so that focus and paint changes are done before the menu
    // opens. Each dispatched message can destroy the bar, hence the test on every turn.
    while (IsLive(hWnd, this) && ::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
    {
        // Taking WM_QUIT out of the queue would hide it from the main message loop, so it is
        // posted again and the draining stops.
        if (msg.message == WM_QUIT)
        {
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        CWinThread* pThread = AfxGetThread();
        if (pThread == NULL || !pThread->PreTranslateMessage(&msg))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
}

bool CExtDynamicBarNcAreaButtonMenu::OnNcAreaClicked(CPoint point)
{
    ClickStart start = StartClick(point);
    if (start == kClickByHook)
        return true;
    CExtControlBar* pBar = m_pBar;
    HWND hBar = pBar->m_hWnd;
    CExtDynamicControlBar* pTarget = GetTarget();
    // No menu opens in these cases, but the click was started, so the bar is still told that it is
    // over.
    if (pTarget == NULL || start != kClickInside || pBar->IsCustomizeMode() || CExtControlBar::IsContextHelpMode(pBar))
    {
        pBar->OnNcAreaButtonClickDone(this, point);
        return false;
    }
    CRect rcWnd;
    GetBarNcAreaInfo(NULL, &rcWnd);
    CRect rcBtn = m_rcButton;
    // The button's rectangle is relative to the window's corner. With the window at (200, 100), a
    // button (150, 4, 166, 20) becomes (350, 104, 366, 120) with its centre at (358, 112), and one
    // pixel more on each side gives (349, 103, 367, 121).
    rcBtn.OffsetRect(rcWnd.TopLeft());
    CPoint ptCenter = rcBtn.CenterPoint();
    rcBtn.InflateRect(1, 1);
    CExtPopupMenuWnd* pMenu = new CExtPopupMenuWnd;
    bool bShown = pMenu->CreatePopupMenu(pTarget->m_hWnd);
    if (bShown)
    {
        CExtControlBar::POPUP_MENU_EVENT_DATA data(15, pMenu, pTarget, ptCenter, WM_NCLBUTTONDOWN, this);
        // A true from the first notification replaces the standard items. The second one is sent
        // only when the menu was filled one way or the other.
        bShown = data.NotifyTarget(false) || pTarget->PopulateStateMenu(pMenu, pTarget->m_hWnd);
        if (bShown)
            data.NotifyTarget(true);
        // The receivers may have destroyed the bar or emptied the menu; either way there is
        // nothing to open.
        bShown = bShown && IsLive(hBar, pBar) && pMenu->GetItemCount() > 0;
    }
    if (bShown)
    {
        SetHoverPushed(true, true);
        pTarget->FocusForStateMenu();
        CExtPaintManager::PumpPaintMessagesAll();
        // Tested once more, because FocusForStateMenu and the paint pump have dispatched messages
        // since the last test.
        bShown = IsLive(hBar, pBar) && pMenu->TrackPopupMenu(0x804, ptCenter.x, ptCenter.y, &rcBtn, this,
                                                             &CExtBarNcAreaButtonMenu::PaintOpenInMenu);
    }
    // Only a menu that was tracked has passed out of this method's hands; after any failure it is
    // deleted here.
    if (!bShown)
        delete pMenu;
    if (IsLive(hBar, pBar))
        pBar->OnNcAreaButtonClickDone(this, point);
    return bShown;
}
