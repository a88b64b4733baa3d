// CExtMenuControlBar: the keyboard filter of the frame, the tracking mode
// (one button highlighted without a popup) and the mouse in that mode.
#include "ExtMenuControlBar.h"

#include "ExtCmdManager.h"
#include "ExtCustomizeTips.h"
#include "PopupMenuWnd.h"

namespace
{
// Turns the keyboard into menu bar actions: Alt alone highlights a button, letters open one by
// mnemonic or key tip, and arrows move along the row. FilterFrameMessage takes the hook's messages
// and gives keys to FilterKey, whose order of tests decides which handler sees a key first. In
// tracking mode (bit 1 of m_nTrackingFlags) m_nTrackingIndex is the wanted button and
// m_nPressedIndex the one drawn pressed; UpdateTrackingButtons brings them together. The mode is
// entered through the message TrackButtonMenu sends or posts, and left through ExitTrackingMode.
// Two static flags carry what happened between an Alt press and its release.
bool IsKeypadKey(UINT vk)
{
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return true;
    // With Num Lock off the keypad digits arrive as the navigation codes below. With it on, those
    // codes come from the separate keys and are no part of a typed character code.
    if ((::GetKeyState(VK_NUMLOCK) & 1) != 0)
        return false;
    switch (vk)
    {
    case VK_INSERT:
    case VK_END:
    case VK_DOWN:
    case VK_NEXT:
    case VK_LEFT:
    case VK_CLEAR:
    case VK_RIGHT:
    case VK_HOME:
    case VK_UP:
    case VK_PRIOR:
        return true;
    default:
        return false;
    }
}

// In tracking mode these keys go to NavigateTracking instead of being looked up as mnemonics, and
// they hide the key tips.
bool IsNavigationKey(UINT vk)
{
    switch (vk)
    {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_F4:
    case VK_RETURN:
    case VK_SPACE:
    case VK_ESCAPE:
    case VK_TAB:
        return true;
    default:
        return false;
    }
}

// The messages the filter acts on; every other one passes at once (this
// runs for each message of the frame).
bool IsFilteredMessage(UINT message)
{
    if (message >= WM_KEYFIRST && message <= WM_KEYLAST)
        return true;
    // The range starts just above WM_MOUSEMOVE, so plain pointer movement passes without further
    // work.
    if (message >= WM_LBUTTONDOWN && message <= 0x20D)
        return true;
    switch (message)
    {
    case WM_QUERYOPEN:
    case WM_ACTIVATE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ACTIVATEAPP:
    case WM_COMMAND:
    case WM_CONTEXTMENU:
        return true;
    default:
        return false;
    }
}

// Makes the focused window drop a mode such as a capture or an open list before the bar takes the
// keyboard. It does nothing while a popup menu is tracking.
void CancelFocusMode()
{
    if (CExtPopupMenuWnd::IsMenuTracking())
        return;
    if (HWND focus = ::GetFocus())
        ::SendMessage(focus, WM_CANCELMODE, 0, 0);
}
} // namespace

// The flag is a bit mask: 1 finds a bar in keyboard tracking mode, 2 one whose system menu is
// open.
CExtMenuControlBar* CExtMenuControlBar::FindBar(BYTE nTrackingFlag)
{
    // A list not yet built holds no bars, so the answer is null without asking for the list.
    if (!CExtControlBar::g_AllBars.IsBuilt())
        return NULL;
    ExtControlBarArray_t& all = CExtControlBar::g_AllBars.Get();
    for (INT_PTR i = 0; i < all.GetSize(); i++)
    {
        CExtMenuControlBar* bar = DYNAMIC_DOWNCAST(CExtMenuControlBar, all[i]);
        if (bar != NULL && (bar->m_nTrackingFlags & nTrackingFlag) != 0)
            return bar;
    }
    return NULL;
}

CExtMenuControlBar* CExtMenuControlBar::FindKeyboardTrackingBar()
{
    return FindBar(1);
}

bool CExtMenuControlBar::IsMenuBarTracking()
{
    CExtBarButton* tracked = CExtBarButton::g_pTrackingMenuButton;
    if (g_bMenuTracking && tracked != NULL && tracked->GetBar() != NULL && tracked->GetBar()->IsMenuBarLike())
        return true;
    // The system menu the arrows reached past the last button is the bar's too.
    if (g_bMenuTracking && FindBar(2) != NULL)
        return true;
    return FindKeyboardTrackingBar() != NULL;
}

void CExtMenuControlBar::StopAllTracking()
{
    // The loop ends because ExitTrackingMode clears the very bit the search looks for; an override
    // that left the bit set would loop forever.
    while (CExtMenuControlBar* bar = FindKeyboardTrackingBar())
        bar->ExitTrackingMode(true);
    CancelAllTracking();
}

// Leaves open drop-downs alone, unlike StopAllTracking, and ends only the highlight without a
// popup.
void CExtMenuControlBar::LeaveAllKeyboardModes()
{
    while (CExtMenuControlBar* bar = FindKeyboardTrackingBar())
        bar->ExitTrackingMode(true);
}

// Touches bit 1 alone: flags of 3 become 2 when the mode goes off, so an open system menu stays
// recorded. It announces nothing; callers pair it with OnKeyboardAccessStart or
// OnKeyboardAccessEnd.
void CExtMenuControlBar::SetTrackingMode(bool on)
{
    m_nTrackingFlags = BYTE(on ? m_nTrackingFlags | 1 : m_nTrackingFlags & ~1);
}

// With the mode on, moves the pressed look from m_nPressedIndex to m_nTrackingIndex; with it off,
// takes the look away and resets both to -1. Going from button 2 to 4, button 2 is released, 4 is
// pressed, and m_nPressedIndex becomes 4.
void CExtMenuControlBar::UpdateTrackingButtons(bool bRedraw)
{
    // No button is wanted or drawn, so a mode still on has nothing to show and is ended here.
    if (m_nTrackingIndex < 0 && m_nPressedIndex < 0)
    {
        if (IsTrackingMode())
        {
            SetTrackingMode(false);
            OnKeyboardAccessEnd();
        }
        return;
    }
    if (IsComboDroppedDown())
        ::SendMessage(::GetFocus(), CB_SHOWDROPDOWN, FALSE, 0);
    if (IsTrackingMode())
    {
        if (m_nTrackingIndex == m_nPressedIndex)
            return;
        if (CExtBarButton* old = GetButtonPtr(m_nPressedIndex))
        {
            // The button's ModifyStyle takes the bits to set first and the bits to clear second,
            // the reverse of CWnd::ModifyStyle.
            old->ModifyStyle(0, CExtBarButton::kStylePressed | CExtBarButton::kStyleChecked);
            if (bRedraw)
                RedrawButton(m_nPressedIndex);
        }
        if (CExtBarButton* now = GetButtonPtr(m_nTrackingIndex))
        {
            now->ModifyStyle(CExtBarButton::kStylePressed);
            if (bRedraw)
                RedrawButton(m_nTrackingIndex);
        }
        m_nPressedIndex = m_nTrackingIndex;
        return;
    }
    if (CExtBarButton* b = GetButtonPtr(m_nTrackingIndex))
    {
        b->ModifyStyle(0, CExtBarButton::kStylePressed);
        if (bRedraw)
            RedrawButton(m_nTrackingIndex);
    }
    m_nTrackingIndex = m_nPressedIndex = -1;
}

// The mode is cleared before the update on purpose: UpdateTrackingButtons then takes its clearing
// branch and resets both indexes. With the mode still on it would keep the highlight. A second
// call returns at once, so OnKeyboardAccessEnd is not repeated.
void CExtMenuControlBar::ExitTrackingMode(bool bRedraw)
{
    if (!IsTrackingMode())
        return;
    SetTrackingMode(false);
    OnKeyboardAccessEnd();
    UpdateTrackingButtons(bRedraw);
}

// Does not open a menu itself: it hands the index to OnTrackButtonMenuMsg, which opens a popup or
// only highlights the button. The two unnamed parameters are ignored.
bool CExtMenuControlBar::TrackButtonMenu(int nIndex, bool, bool, bool bNoAnimation)
{
    if (g_bMenuTracking && nIndex == GetMenuTrackingButton())
        return true;
    if (!EnsureBarVisible())
        return false;
    ExitTrackingMode(true);
    // Posting lets the caller finish first; sending completes the work before this returns. The
    // result is true in both cases, even if the handler then refuses the request.
    if ((m_nOptionsA & kOptPostTrack) != 0)
        PostMessage(g_nMsgTrackButtonMenu, (WPARAM)nIndex, bNoAnimation ? 1 : 0);
    else
        SendMessage(g_nMsgTrackButtonMenu, (WPARAM)nIndex, bNoAnimation ? 1 : 0);
    return true;
}

// A docked bar answers with its docking frame, a dialog's bar with its owner or, lacking one, its
// parent. The result can be null, which IsFrameEnabled counts as disabled.
HWND CExtMenuControlBar::GetTargetWindow() const
{
    if (!IsDialogMode())
    {
        CFrameWnd* frame = FindDockingFrame();
        return frame != NULL ? frame->m_hWnd : NULL;
    }
    CWnd* owner = GetOwner();
    return owner != NULL ? owner->m_hWnd : ::GetParent(m_hWnd);
}

bool CExtMenuControlBar::IsFrameEnabled() const
{
    HWND target = GetTargetWindow();
    return target != NULL && ::IsWindowEnabled(target);
}

LRESULT CExtMenuControlBar::OnTrackButtonMenuMsg(WPARAM wParam, LPARAM lParam)
{
    // Checked on arrival, since a posted request may come after the frame was disabled or the
    // buttons were removed.
    if (!IsFrameEnabled() || GetButtonsCount() == 0)
        return 0;
    const int index = (int)wParam;
    CExtBarButton* b = GetButtonPtr(index);
    if (b == NULL)
    {
        ExitTrackingMode(true);
        CancelAllTracking();
        return 0;
    }
    // A popup is opened only when one is already tracking, so moving along the row swaps menus.
    // Otherwise the button is just highlighted.
    if (b->IsAbleToTrackMenu() && CExtPopupMenuWnd::IsMenuTracking())
    {
        // The qualified base call is required: the override would send this same message again and
        // never reach a popup.
        CExtToolControlBar::TrackButtonMenu(index, true, false, lParam != 0);
        return 0;
    }
    CancelAllTracking();
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    const bool was = IsTrackingMode();
    if (!was)
        CancelFocusMode();
    // The index must be set before the update below: with both indexes at -1,
    // UpdateTrackingButtons would switch the new mode off again.
    m_nTrackingIndex = index;
    if (!was)
    {
        SetTrackingMode(true);
        OnKeyboardAccessStart();
    }
    UpdateTrackingButtons(true);
    return 0;
}

// Looks at the focused window and its parent, because in an editable combo box the focus is on the
// edit control inside it.
bool CExtMenuControlBar::IsComboDroppedDown() const
{
    HWND focus = ::GetFocus();
    for (int level = 0; focus != NULL && level < 2; level++, focus = ::GetParent(focus))
    {
        TCHAR cls[16] = {};
        ::GetClassName(focus, cls, 15);
        if (lstrcmpi(cls, _T("ComboBox")) != 0)
            continue;
        // The low two bits hold the combo's type. A simple combo shows its list all the time, so
        // only the two drop-down types are asked whether the list is open.
        const LONG style = ::GetWindowLong(focus, GWL_STYLE) & 3;
        return (style == CBS_DROPDOWN || style == CBS_DROPDOWNLIST) &&
               ::SendMessage(focus, CB_GETDROPPEDSTATE, 0, 0) != 0;
    }
    return false;
}

// True swallows the message. Handles what is not a key here and leaves key presses and releases to
// FilterKey.
bool CExtMenuControlBar::FilterFrameMessage(MSG* pMsg)
{
    if (GetSafeHwnd() == NULL)
        return false;
    const UINT message = pMsg->message;
    if (!IsFilteredMessage(message))
        return false;
    // Sent to a minimised window about to be restored. The rebuild is posted so that it runs after
    // the window has opened.
    if (message == WM_QUERYOPEN)
    {
        if (m_pDockSite != NULL)
            PostUpdateMenuBar();
        return false;
    }
    if (!IsDialogMode() && !IsFrameEnabled())
        return false;
    switch (message)
    {
    case WM_ACTIVATE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ACTIVATEAPP:
        // Focus or activation moved while Alt may be down, as with Alt+Tab; the release that
        // follows must not highlight the bar.
        g_bAltReleaseSuppressed = true;
        return false;
    default:
        break;
    }
    const bool customize = IsCustomizeMode();
    // While customizing with no popup open, the keyboard is kept from the frame altogether.
    if (message >= WM_KEYFIRST && message <= WM_KEYLAST && customize && !CExtPopupMenuWnd::IsMenuTracking() &&
        GetBarCustomizeSite() != NULL)
        return true;
    const bool preview = !IsDialogMode() && !customize && IsDockSiteInPrintPreview();
    if (message == WM_CHAR || message == WM_SYSCHAR || message == WM_DEADCHAR || message == WM_SYSDEADCHAR)
    {
        // The hook sees keys after the loop translated them: the character of
        // a key the bar took must not reach the frame (as SC_KEYMENU).
        const bool eat = m_bKeyTaken;
        // The flag serves one character message: it is cleared whether or not that character is
        // dropped.
        m_bKeyTaken = false;
        return eat;
    }
    // A menu command issued with Alt still held would be followed by a lone Alt release; this
    // marks that release to be ignored.
    if (message == WM_COMMAND && HIWORD(pMsg->wParam) == 0)
        g_bAltReleaseSuppressed = (::GetAsyncKeyState(VK_MENU) & 0x8000) != 0;
    else if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP)
    {
        const HWND self = m_hWnd;
        const bool taken = FilterKey(pMsg, preview);
        // The key's command may have destroyed an auto-deleting bar: then
        // there is no flag left to set.
        if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && ::IsWindow(self) &&
            CWnd::FromHandlePermanent(self) == this)
            m_bKeyTaken = taken;
        return taken;
    }
    else if (message == WM_CONTEXTMENU)
        return g_bMenuTracking || IsTrackingMode() || customize;
    // A mouse press ends the mode, but the click itself still goes on to its window.
    if (message >= WM_LBUTTONDOWN && message <= 0x20D && IsTrackingMode() && !customize)
        ExitTrackingMode(true);
    return false;
}

// The order matters: keypad codes and the help key come before the early exit for plain typing,
// key tips before mnemonics, and Alt alone before Alt with another key.
bool CExtMenuControlBar::FilterKey(MSG* pMsg, bool bPrintPreview)
{
    const UINT message = pMsg->message;
    const bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
    const bool alt = (HIWORD(pMsg->lParam) & KF_ALTDOWN) != 0;
    const UINT vk = (UINT)pMsg->wParam;
    const bool customize = IsCustomizeMode();
    // Alt with keypad digits types a character by its code. For Alt, 6, 5, the 6 sets the pending
    // flag and each digit passes through.
    if (alt && !IsTrackingMode() && (message == WM_KEYDOWN || message == WM_KEYUP) && IsKeypadKey(vk))
    {
        g_bKeypadCodePending = true;
        g_bAltReleaseSuppressed = false;
        return false;
    }
    // The first key message that is not part of the code, normally the Alt release, clears the
    // flag and passes, so typing a code does not highlight the bar.
    if (g_bKeypadCodePending)
    {
        g_bKeypadCodePending = false;
        return false;
    }
    if (!customize && GetHelpHotKey() != NULL && FilterHelpKey(vk, up))
        return true;
    // Key states are read only where needed: under Wine each read asks the server.
    if (!alt && !IsTrackingMode() && vk != VK_MENU)
        return false;
    const bool ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if (!customize && IsTrackingMode() && IsKeyTipMode() && ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')))
        if (FilterKeyTipKey(vk, up))
            return true;
    const bool bComboDropped = IsComboDroppedDown();
    // With Ctrl or Shift down, Alt is not alone; AltGr, which reports Ctrl and Alt together, thus
    // never starts the mode.
    if (vk == VK_MENU && !ctrl && !shift)
    {
        if (customize)
            return true;
        return FilterAltAlone(up, bPrintPreview, bComboDropped);
    }
    if (!IsDialogMode() && alt && (vk == VK_SPACE || (IsMdiMode() && (vk == VK_SUBTRACT || vk == VK_OEM_MINUS))))
        return FilterSystemMenuKey(pMsg, up, vk);
    // An open combo list and print preview keep their keys, so neither arrows nor mnemonics are
    // taken from them.
    if ((bPrintPreview || bComboDropped) && !customize)
        return false;
    if (!alt)
    {
        if (!IsTrackingMode())
            return false;
        if (IsNavigationKey(vk))
        {
            if (customize)
                return false;
            // The press navigates; the release is swallowed so that the frame does not see half a
            // keystroke.
            return up ? true : NavigateTracking(vk, alt, shift);
        }
    }
    return FilterMnemonic(pMsg, up, alt, vk);
}

// Finds the button under the pointer, whatever has the focus, and opens help for its command. Any
// failed test returns false, and the key goes on as an ordinary one.
bool CExtMenuControlBar::FilterHelpKey(UINT nVK, bool bUp)
{
    const ACCEL* accel = GetHelpHotKey();
    if (accel == NULL || accel->key != nVK)
        return false;
    const BYTE state =
        BYTE(((::GetKeyState(VK_SHIFT) & 0x8000) ? FSHIFT : 0) | ((::GetKeyState(VK_CONTROL) & 0x8000) ? FCONTROL : 0) |
             ((::GetKeyState(VK_MENU) & 0x8000) ? FALT : 0));
    // The modifiers must match exactly: a hot key of Shift+F1 does not answer to Ctrl+Shift+F1.
    if ((accel->fVirt & (FSHIFT | FCONTROL | FALT)) != state)
        return false;
    // The button under the pointer, on a tool bar of this bar's frame.
    POINT pt;
    ::GetCursorPos(&pt);
    CWnd* wnd = CWnd::FromHandlePermanent(::WindowFromPoint(pt));
    CExtToolControlBar* bar = DYNAMIC_DOWNCAST(CExtToolControlBar, wnd);
    if (bar == NULL)
        return false;
    // Docked bars must share the docking frame; bars in a dialog have none and must share the
    // parent.
    if (m_pDockSite != NULL ? bar->m_pDockSite != m_pDockSite : bar->GetParent() != GetParent())
        return false;
    bar->ScreenToClient(&pt);
    CExtBarButton* button = bar->GetButtonPtr(bar->HitTestButton(pt.x, pt.y));
    if (button == NULL || button->IsSeparator())
        return false;
    const UINT id = button->GetCmdID(false);
    LPCTSTR profile = g_CmdManagerHolder->GetProfileNameForWnd(bar->m_hWnd);
    CExtCmdItem* item = profile != NULL ? g_CmdManagerHolder->GetCommand(profile, id) : NULL;
    // A command allocated for a popup button stands for no action of its own, so no help is asked
    // for it.
    if (item == NULL || item->IsStateFlag(kCmdMenuBarPopup))
        return false;
    // Help opens on the press; the release is only swallowed.
    if (!bUp)
        if (CWinApp* app = AfxGetApp())
            app->WinHelp(id, HELP_CONTEXT);
    return true;
}

// Acts on the release, since only then is it known that Alt was pressed alone. The press clears
// g_bAltReleaseSuppressed, and anything that uses Alt in between sets it again. Alt down, Alt up
// highlights the bar; Alt down, an unmatched letter, Alt up does not.
bool CExtMenuControlBar::FilterAltAlone(bool bUp, bool bPrintPreview, bool bComboDropped)
{
    if (bPrintPreview || bComboDropped)
        return false;
    if (IsTrackingMode())
    {
        // Already in the mode, Alt leaves it on the release; the press is swallowed too, so the
        // system does not start its own menu mode.
        if (bUp)
            ExitTrackingMode(true);
        return true;
    }
    if (!bUp)
    {
        g_bAltReleaseSuppressed = false;
        return false;
    }
    if (g_bAltReleaseSuppressed)
        return false;
    if (g_bMenuTracking || GetButtonsCount() == 0)
        return true;
    CancelFocusMode();
    g_bMenuTrackingExpanded = false;
    if (!IsDialogMode())
    {
        CFrameWnd* frame = FindDockingFrame();
        CWnd* top = frame != NULL ? FindTopLevelParent(frame) : NULL;
        HWND fg = ::GetForegroundWindow();
        const HWND hFrame = frame != NULL ? frame->m_hWnd : NULL, hTop = top != NULL ? top->m_hWnd : NULL;
        bool found = fg == hFrame || fg == hTop;
        // Goes up from the foreground window through parents and owners, so a floating window
        // owned by the frame counts as the frame's. In another window's foreground the release is
        // swallowed without a highlight.
        for (HWND w = fg; !found && w != NULL; w = ::GetParent(w))
            found = w == hFrame || w == hTop;
        if (!found)
            return true;
    }
    // NavigateByKey may name a button for Alt itself; without a valid one the first visible button
    // is used.
    int index = NavigateByKey(VK_MENU, -1);
    if (GetButtonPtr(index) == NULL)
    {
        index = -1;
        for (int i = 0; i < GetButtonsCount() && index < 0; i++)
            if (GetButtonPtr(i)->IsVisibleLeaf())
                index = i;
    }
    // With no visible button the release is not taken.
    if (index < 0)
        return false;
    TrackButtonMenu(index, false);
    return true;
}

// Alt+Space opens the frame's menu and Alt+minus the active MDI child's. Both leave the tracking
// mode first, so the highlight does not stay under the menu.
bool CExtMenuControlBar::FilterSystemMenuKey(MSG* pMsg, bool bUp, UINT nVK)
{
    HWND active = ::GetActiveWindow();
    CFrameWnd* frame = FindDockingFrame();
    if (bUp)
    {
        // A release is swallowed without a menu when customizing, with no active window, or when a
        // popup window other than the docking frame is active.
        const bool refuse =
            IsCustomizeMode() || active == NULL ||
            ((frame == NULL || active != frame->m_hWnd) && (::GetWindowLong(active, GWL_STYLE) & WS_POPUP) != 0);
        if (refuse)
            return true;
    }
    g_bMenuTrackingExpanded = false;
    ExitTrackingMode(true);
    if (nVK == VK_SPACE)
        return TrackFrameSystemMenu(NULL, true);
    if (pMsg->message == WM_KEYDOWN)
        return true;
    // Without an active child there is no menu to open; the coming Alt release is then ignored as
    // well.
    if (pMsg->message == WM_SYSKEYDOWN && GetActiveMdiChild() == NULL)
    {
        g_bAltReleaseSuppressed = true;
        return true;
    }
    return TrackChildSystemMenu(NULL, true);
}

bool CExtMenuControlBar::IsSiblingBar(CExtToolControlBar* other) const
{
    if (m_pDockSite != NULL)
        return other->m_pDockSite == m_pDockSite;
    return ::GetParent(other->m_hWnd) == ::GetParent(m_hWnd) && other->IsWindowVisible();
}

// Opens the menu of a button on this bar or a sibling, or runs its command if it has no menu. The
// tracking mode ends first in both cases.
void CExtMenuControlBar::OpenButtonFromKeyboard(CExtToolControlBar* bar, int index)
{
    CExtBarButton* b = bar->GetButtonPtr(index);
    if (b == NULL)
        return;
    CancelFocusMode();
    ExitTrackingMode(true);
    if (b->IsAbleToTrackMenu())
    {
        g_bMenuTrackingExpanded = false;
        // The base method opens the popup directly, where a menu bar's override would only
        // highlight the button. The pointer option is this bar's, even for a sibling's button.
        bar->CExtToolControlBar::TrackButtonMenu(index, true, false, (m_nOptionsA & kOptNoPointerPos) != 0);
        return;
    }
    g_bAltReleaseSuppressed = (::GetAsyncKeyState(VK_MENU) & 0x8000) != 0;
    // Last on purpose: the command may destroy the bar, and no member is read after it.
    b->OnDeliverCmd();
}

// A letter or digit typed while the key tips show: narrows them or, when it
// completes one button's tip, runs that button and leaves the tracking mode.
// False when no tip has the key, so the key goes on as a mnemonic.
bool CExtMenuControlBar::FilterKeyTipKey(UINT nVK, bool bUp)
{
    // Key tips act on the press alone, so the release is swallowed.
    if (bUp)
        return true;
    const HWND self = m_hWnd;
    // A copy: running the completed button clears the bar's own chain.
    CExtCustomizeCmdKeyTip chain(GetKeyTip());
    bool bContinue = false;
    const int index = FindButtonByKeyTip(nVK, chain, true, bContinue);
    if (!::IsWindow(self))
        return true;
    // A completed tip that showed the next level of tips (a ribbon tab page's
    // groups) keeps the keyboard mode, with a fresh chain.
    if (index >= 0 && bContinue && IsKeyTipMode())
    {
        ClearKeyTip();
        return true;
    }
    CExtBarButton* b = GetButtonPtr(index);
    if (b == NULL)
        return false;
    const CExtCustomizeCmdKeyTip* tip = b->KeyTipGetInfo();
    // The typed keys are only the start of the tip: for a tip of two keys after one key, 2 > 1, so
    // the chain is stored and the tips are narrowed to it.
    if (tip != NULL && tip->GetKeyCount() > chain.GetKeyCount())
    {
        SetKeyTip(chain);
        FilterKeyTips(GetKeyTip());
        return true;
    }
    // The tip is complete and its button has run. The click may already have ended the mode, and
    // then only the keyboard access is closed.
    if (IsTrackingMode())
        ExitTrackingMode(false);
    else
        OnKeyboardAccessEnd();
    return true;
}

// Translates the key to a character and looks for it on this bar first, then on its siblings; the
// first hit opens. Without a hit the key goes on to the frame.
bool CExtMenuControlBar::FilterMnemonic(MSG* pMsg, bool bUp, bool bAlt, UINT nVK)
{
    if (IsCustomizeMode())
        return false;
    if (bUp)
        return true;
    BYTE state[256] = {};
    ::GetKeyboardState(state);
    WCHAR chars[4] = {};
    const UINT scan = (HIWORD(pMsg->lParam) & 0xFF);
    // The current keyboard layout does the translation, so mnemonics follow what the key types.
    // Only a result of exactly one character counts: a dead key (negative), no character or
    // several give 0.
    const int n = ::ToUnicodeEx(nVK, scan, state, chars, 4, 0, ::GetKeyboardLayout(0));
    WCHAR ch = n == 1 ? chars[0] : 0;
    if (ch != 0)
    {
        ::CharUpperBuffW(&ch, 1);
        const HWND self = m_hWnd;
        int hit = FindButtonByMnemonic((TCHAR)ch);
        if (hit >= 0)
        {
            OpenButtonFromKeyboard(this, hit);
            return true;
        }
        ExtControlBarArray_t& all = CExtControlBar::g_AllBars.Get();
        // The bar's window is tested on each round, and the first match ends the loop, because
        // opening a button may change the list.
        for (INT_PTR i = 0; i < all.GetSize() && ::IsWindow(self); i++)
        {
            CExtToolControlBar* other = DYNAMIC_DOWNCAST(CExtToolControlBar, all[i]);
            if (other == NULL || other == this || other->GetSafeHwnd() == NULL || !IsSiblingBar(other))
                continue;
            hit = other->FindButtonByMnemonic((TCHAR)ch);
            if (hit >= 0)
            {
                OpenButtonFromKeyboard(other, hit);
                return true;
            }
        }
        // Alt was used with a letter no bar knows, so its release must not highlight the bar.
        g_bAltReleaseSuppressed = true;
        return false;
    }
    // Here the key gave no character, such as an arrow or function key. Outside the mode it passes
    // on; inside it is swallowed, and Alt+Up or Alt+Down opens the button.
    g_bAltReleaseSuppressed = true;
    if (!IsTrackingMode())
        return false;
    if (!bAlt)
        return true;
    if (nVK == VK_UP || nVK == VK_DOWN)
        return NavigateTracking(nVK, bAlt, false);
    return true;
}

// Every key that gets here is taken. NavigateByKey gets the first chance to move the highlight;
// only when it returns a negative index do the standard keys below apply.
bool CExtMenuControlBar::NavigateTracking(UINT nVK, bool bAlt, bool bShift)
{
    const int count = GetButtonsCount();
    // Moving with the keys leaves the key tips behind.
    if (IsNavigationKey(nVK) || (nVK >= VK_F1 && nVK <= VK_F24))
        for (int i = 0; i < count; i++)
            GetButtonPtr(i)->KeyTipHide();
    int found = NavigateByKey(nVK, m_nTrackingIndex);
    if (found >= 0)
    {
        m_nTrackingIndex = found >= count ? 0 : found;
        UpdateTrackingButtons(true);
        return true;
    }
    // Alt+Up and Alt+Down act as F4, and Tab as an arrow (left with Shift), so the switch needs no
    // cases of its own for them.
    if (bAlt && (nVK == VK_UP || nVK == VK_DOWN))
        nVK = VK_F4;
    if (nVK == VK_TAB)
        nVK = bShift ? VK_LEFT : VK_RIGHT;
    switch (nVK)
    {
    case VK_RETURN:
    case VK_SPACE:
    case VK_UP:
    case VK_DOWN:
    case VK_F4:
    {
        CExtBarButton* b = GetButtonPtr(m_nTrackingIndex);
        if (CExtPopupMenuWnd::IsMenuTracking() || b == NULL)
            return true;
        // Copied because ExitTrackingMode resets m_nTrackingIndex to -1 before the menu is opened.
        const int index = m_nTrackingIndex;
        if (b->IsAbleToTrackMenu())
        {
            CancelFocusMode();
            ExitTrackingMode(false);
            CExtToolControlBar::TrackButtonMenu(index, true, false, (m_nOptionsA & kOptNoPointerPos) != 0);
            return true;
        }
        // On a button without a menu only Enter and Space click; Up, Down and F4 are swallowed and
        // the highlight stays.
        if (nVK == VK_RETURN || nVK == VK_SPACE)
        {
            const HWND self = m_hWnd;
            b->OnClick(CPoint(0, 0), false);
            // The click can destroy the bar, and then there is no mode left to leave.
            if (!::IsWindow(self))
                return true;
            ExitTrackingMode(true);
        }
        return true;
    }
    case VK_ESCAPE:
        ExitTrackingMode(true);
        return true;
    case VK_LEFT:
    case VK_RIGHT:
    {
        int next = GetNextVisibleButton(m_nTrackingIndex, nVK == VK_RIGHT, true);
        // Wraps at both ends: with 5 buttons, a result of -1 becomes 4 and one of 5 becomes 0.
        m_nTrackingIndex = next < 0 ? count - 1 : next >= count ? 0 : next;
        UpdateTrackingButtons(true);
        return true;
    }
    default:
        UpdateTrackingButtons(true);
        return true;
    }
}

void CExtMenuControlBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A press on the button whose menu is open is ignored, so the base class does not start
    // tracking the same button again.
    if (!IsTrackingMode() && HitTestButton(point.x, point.y) == GetMenuTrackingButton() && GetMenuTrackingButton() >= 0)
        return;
    CExtToolControlBar::OnLButtonDown(nFlags, point);
}

void CExtMenuControlBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    const bool was = IsTrackingMode();
    // Leaves the mode without redrawing, since the base class may change the buttons next; the
    // whole bar is invalidated afterwards if its window still exists.
    ExitTrackingMode(false);
    const HWND self = m_hWnd;
    CExtToolControlBar::OnLButtonUp(nFlags, point);
    if (was && ::IsWindow(self))
        Invalidate();
}

void CExtMenuControlBar::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!IsTrackingMode())
    {
        CExtControlBar::OnMouseMove(nFlags, point);
        return;
    }
    const int hit = HitTestButton(point.x, point.y);
    // In tracking mode the highlight follows the pointer. Gaps between buttons and the button
    // already highlighted change nothing, so it does not flicker on each small move.
    if (hit >= 0 && hit != m_nTrackingIndex)
        TrackButtonMenu(hit);
}
