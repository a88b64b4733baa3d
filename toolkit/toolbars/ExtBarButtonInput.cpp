// CExtBarButton: clicks, executing the command, the drop-down menu, hover
// status text and tool tips.
#include "ExtBarButton.h"

#include "ExtCmdManager.h"
#include "ExtCustomizeCmdTreeNode.h"
#include "ExtToolControlBar.h"
#include "PopupMenuWnd.h"

namespace
{
const UINT kIdleMessage = 0xE001; // AFX_IDS_IDLEMESSAGE

bool IsUsableId(UINT id)
{
    return id != 0 && (id & 0x80000000) == 0;
}
} // namespace

bool CExtBarButton::IsHoverTrackAllowed() const
{
    return m_pBar != NULL && m_pBar->AllowsMenuSwitchOnHover(this);
}

CExtPopupMenuWnd* CExtBarButton::CreatePopupMenuWnd()
{
    return new CExtPopupMenuWnd;
}

UINT CExtBarButton::GetTrackPopupFlags() const
{
    if (m_pBar == NULL)
        return 4;
    UINT flags = m_pBar->IsKeyTipMode() ? 0x10000000 : 0;
    DWORD align = m_pBar->m_dwStyle & CBRS_ALIGN_ANY;
    if (m_pBar->IsFloating())
        align = CBRS_ALIGN_TOP;
    if (align & CBRS_ALIGN_LEFT)
        flags |= 1;
    else if (align & CBRS_ALIGN_RIGHT)
        flags |= 3;
    else if (align & CBRS_ALIGN_BOTTOM)
        flags |= 6;
    else
        flags |= 4;
    return flags;
}

void CExtBarButton::RedrawButton(bool bUpdateNow)
{
    if (m_pBar == NULL)
        return;
    if (IsVisible() && !IsHidden())
        m_pBar->RedrawButton(m_pBar->FindButtonIndex(this));
    if (bUpdateNow && m_pBar->GetSafeHwnd() != NULL)
        m_pBar->UpdateWindow();
}

void CExtBarButton::OnClick(CPoint point, bool bDown)
{
    if (m_pBar == NULL || m_pBar->IsCustomizeMode())
        return;
    const bool onArrow = IsSeparatedDropDown() && RectDropDown().PtInRect(point);
    if (IsDisabled() && !(IsAbleToTrackMenu() && onArrow))
        return;
    CWnd* target = GetCmdTargetWnd();
    if (bDown)
    {
        const bool wasTracked = g_pTrackingMenuButton == this;
        const bool alreadyOpen = CExtToolControlBar::g_bMenuTracking && m_pBar->GetMenuTrackingButton() >= 0 &&
                                 m_pBar->GetButtonPtr(m_pBar->GetMenuTrackingButton()) == this;
        if (!alreadyOpen)
            CExtToolControlBar::CancelAllTracking();
        SetDropDownPartActive(false);
        if (IsSeparatedDropDown())
            SetDropDownPartActive(onArrow);
        if (IsAbleToTrackMenu() && (!IsSeparatedDropDown() || onArrow))
        {
            if (alreadyOpen)
                return;
            CExtToolControlBar::g_bMenuTrackingExpanded = false;
            if (wasTracked)
            {
                // A second press closes the menu.
                CExtPopupMenuWnd::CancelMenuTracking();
                g_pTrackingMenuButton = NULL;
                return;
            }
            OnTrackPopup(point, false, false);
            return;
        }
        if (target != NULL)
            CExtControlBar::ShowCommandStatusText(target, m_nCmdID);
        return;
    }
    if (target != NULL)
        CExtControlBar::ShowCommandStatusText(target, kIdleMessage);
    const bool upOnArrow = IsDropDownPartActive() && onArrow;
    SetDropDownPartActive(false);
    if ((IsAbleToTrackMenu() && !IsSeparatedDropDown()) || upOnArrow)
        return;
    if (m_pCtrl != NULL && m_pCtrl->GetSafeHwnd() != NULL && m_pCtrl->IsWindowVisible())
    {
        if (CWnd::GetCapture() == m_pBar)
            m_pBar->SendMessage(WM_CANCELMODE);
        return;
    }
    OnDeliverCmd();
}

bool CExtBarButton::OnDeliverCmd()
{
    if (m_pBar == NULL || m_pBar->OnDeliverButtonCmd(this))
        return true;
    if (!IsUsableId(m_nCmdID))
        return false;
    CExtCmdItem* item = GetCmdItem();
    if (item == NULL)
        return false;
    CWnd* target = GetCmdTargetWnd();
    return target != NULL && item->Deliver(target);
}

bool CExtBarButton::OnDblClick(CPoint)
{
    if (g_pTrackingMenuButton == this)
    {
        CExtPopupMenuWnd::CancelMenuTracking();
        g_pTrackingMenuButton = NULL;
    }
    return false;
}

int CExtBarButton::OnTrackPopup(CPoint point, bool bSelectAny, bool bForceNoAnimation)
{
    CExtToolControlBar* bar = m_pBar;
    if (bar == NULL || bar->GetSafeHwnd() == NULL || bar->IsCustomizeMode())
        return -1;
    if (m_pCtrl != NULL)
    {
        if (m_pCtrl->GetSafeHwnd() != NULL)
            m_pCtrl->SendMessage(CExtToolControlBar::g_nMsgContinueTrackMenu, (WPARAM)this, bSelectAny);
        return -1;
    }
    if (!IsAbleToTrackMenu())
        return -1;
    const int index = bar->FindButtonIndex(this);
    const bool saved = CExtToolControlBar::g_bMenuTracking;
    if (saved && bar->GetMenuTrackingButton() == index)
        return -1;
    CExtToolControlBar::CancelAllTracking();
    CExtPopupMenuWnd::CancelMenuTracking();
    CWnd* target = GetCmdTargetWnd();
    CExtPopupMenuWnd* popup = CreatePopupMenuWnd();
    UINT flags = GetTrackPopupFlags() | 0x800 | 0x20 | (bForceNoAnimation ? 0x8000 : 0) | (bSelectAny ? 0x40 : 0);
    bool built = false;
    const HWND hTarget = target != NULL ? target->GetSafeHwnd() : NULL;
    if (m_pNode != NULL)
        built = popup->LoadFromMenu(hTarget, m_pNode, true);
    else if (m_hMenu != NULL)
    {
        CMenu* menu = CMenu::FromHandle(m_hMenu);
        if (IsMenuBarPopup())
            menu = menu->GetSubMenu(0);
        built = menu != NULL && popup->UpdateFromMenu(hTarget, menu, false, true, false);
    }
    if (built && IsAppendMdiWindowsMenu() && !bar->IsCustomizeMode())
        popup->AppendMdiWindowsList(hTarget);
    CExtToolControlBar::g_bMenuTracking = saved;
    CRect rcExclude = m_rc;
    bar->ClientToScreen(&rcExclude);
    bar->ClientToScreen(&point);
    if (CExtToolControlBar::g_bMenuTrackingExpanded)
        flags |= 0x100;
    bar->SetMenuTrackingButton(index);
    if (IsSeparatedDropDown())
        SetDropDownPartActive(true);
    const HWND hBar = bar->m_hWnd;
    popup->m_hWndNotify = hBar;
    g_pTrackingMenuButton = this;
    const bool autoChange = IsAutoChangeID() && !CExtControlBar::IsContextHelpMode(bar);
    if (!autoChange)
    {
        // The menu posts the chosen command to its receiver itself.
        if (!built || !popup->TrackPopupMenu(flags, rcExclude.left, rcExclude.bottom, &rcExclude, bar))
        {
            g_pTrackingMenuButton = NULL;
            delete popup;
            CExtToolControlBar::CancelAllTracking();
            return -1;
        }
        CExtToolControlBar::g_bMenuTracking = true;
        if (::IsWindow(hBar))
            bar->SetMenuTrackingButton(index);
        return -1;
    }
    CExtToolControlBar::g_bMenuTracking = true;
    UINT chosen = 0;
    const bool ok =
        built && popup->TrackPopupMenu(flags | 0x280, rcExclude.left, rcExclude.bottom, &rcExclude, bar, NULL, &chosen);
    if (!built)
        delete popup;
    g_pTrackingMenuButton = NULL;
    // The wait may have destroyed the bar (and this button with it).
    if (!::IsWindow(hBar))
        return -1;
    CExtToolControlBar::CancelAllTracking();
    if (!ok)
        return -1;
    ModifyStyle(0, kStylePressed);
    bar->Invalidate();
    if (chosen != 0)
    {
        SetCmdID(chosen, true, false);
        if (m_pNode != NULL)
            SetCmdNode(m_pNode);
        CFrameWnd* frame = bar->GetParentFrame();
        if (frame != NULL)
            frame->RecalcLayout();
        else
            bar->RecalcButtonPositions();
        OnDeliverCmd();
        if (::IsWindow(hBar))
            bar->UpdateButtonCmdUI(index);
    }
    return -1;
}

void CExtBarButton::OnHover(CPoint point, bool bHover, bool& bSuspendTips)
{
    bSuspendTips = false;
    if (m_pBar == NULL || m_pBar->IsCustomizeMode())
        return;
    CWnd* target = GetCmdTargetWnd();
    const bool popupOpen = CExtPopupMenuWnd::IsMenuTracking();
    if (!bHover)
    {
        if (!popupOpen)
            SetDropDownPartActive(false);
        if (target != NULL)
            CExtControlBar::ShowCommandStatusText(target, kIdleMessage);
        return;
    }
    if (!popupOpen)
        SetDropDownPartActive(IsSeparatedDropDown() && RectDropDown().PtInRect(point));
    if (CExtToolControlBar::g_bMenuTracking)
    {
        if (IsHoverTrackAllowed())
            OnTrackPopup(point, false, false);
        return;
    }
    if (target == NULL)
        return;
    const bool idle = m_pBar->IsMenuBarLike() || IsContentExpandButton() || !IsUsableId(m_nCmdID);
    CExtControlBar::ShowCommandStatusText(target, idle ? kIdleMessage : m_nEffectiveCmdID);
}

int CExtBarButton::OnToolHitTest(CPoint point, TOOLINFO* pTI)
{
    if (!IsDisplayScreenTip())
        return -1;
    SetDropDownPartActive(IsSeparatedDropDown() && RectDropDown().PtInRect(point));
    CExtCmdItem* item = GetCmdItem();
    if (item == NULL || item->m_sTipTool.IsEmpty())
        return -1;
    if (pTI != NULL)
    {
        CString text = item->m_sTipTool;
        if (IsDisplayShortcutKeysOnScreenTip() && !item->m_sAccelText.IsEmpty())
            text += _T(" (") + item->m_sAccelText + _T(")");
        pTI->rect = m_rc;
        pTI->uId = m_nEffectiveCmdID;
        pTI->hwnd = m_pBar->GetSafeHwnd();
        const size_t len = (size_t)text.GetLength() + 1;
        LPTSTR copy = (LPTSTR)malloc(len * sizeof(TCHAR));
        if (copy != NULL)
            memcpy(copy, (LPCTSTR)text, len * sizeof(TCHAR));
        pTI->lpszText = copy != NULL ? copy : LPSTR_TEXTCALLBACK;
    }
    return (int)m_nEffectiveCmdID;
}

int CExtBarButton::OnHelpHitTest(CPoint point)
{
    if (IsSeparator())
        return -1;
    if (IsAbleToTrackMenu())
    {
        if (m_pBar == NULL || !CExtControlBar::IsContextHelpMode(m_pBar))
            return -3;
        OnTrackPopup(point, false, false);
        return -3;
    }
    return GetCmdItem() != NULL ? (int)m_nCmdID : -1;
}

bool CExtBarButton::PutToPopupMenu(CExtPopupMenuWnd* popup)
{
    if (m_pCtrl != NULL)
    {
        if (m_pCtrl->GetSafeHwnd() != NULL &&
            m_pCtrl->SendMessage(CExtControlBar::g_nMsgPutToPopupMenu, (WPARAM)popup) != 0)
            return true;
    }
    CWnd* target = GetCmdTargetWnd();
    const HWND hTarget = target != NULL ? target->GetSafeHwnd() : NULL;
    CExtCmdItem* item = GetCmdItem();
    if (IsAbleToTrackMenu())
    {
        CString text = item != NULL ? item->m_sMenuText : CString();
        if (text.IsEmpty() && item != NULL)
            text = item->m_sToolbarText;
        CExtPopupMenuWnd* sub = new CExtPopupMenuWnd;
        bool built = false;
        if (m_pNode != NULL)
            built = sub->LoadFromMenu(hTarget, m_pNode, false);
        else if (m_hMenu != NULL)
        {
            CMenu* menu = CMenu::FromHandle(m_hMenu);
            if (IsMenuBarPopup())
                menu = menu->GetSubMenu(0);
            built = menu != NULL && sub->UpdateFromMenu(hTarget, menu, false, false, false);
        }
        if (!built || !popup->InsertPopup(sub, -1, text, GetIconOrEmpty()))
        {
            delete sub;
            return false;
        }
        return true;
    }
    if (IsSeparator())
        return true;
    const int pos = popup->GetItemCount();
    if ((popup->m_dwTrackFlags & 0x10000) == 0)
        return popup->InsertItem(m_nEffectiveCmdID, -1, (LPCTSTR)NULL, (const CExtCmdIcon*)NULL, hTarget);
    if (!popup->InsertItemWithText(m_nEffectiveCmdID, -1, GetText(), _T(""), GetIconOrEmpty(),
                                   (m_nStyle & kStyleChecked) ? 1 : 0, hTarget))
        return false;
    popup->EnableItem(pos, !IsDisabled());
    return true;
}
