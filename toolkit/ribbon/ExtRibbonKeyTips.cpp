// Ribbon key tips: Alt shows the labels of the tab line (file button, quick
// access, tab pages, right side); a tab page's label selects its page and
// shows the labels of its groups; leaving the keyboard mode hides them all
// and arms the tab line again. The quick access buttons get their labels
// from an automatic table, by position.
#include <afxwin.h>

#include "ExtRibbonButtons.h"
#include "ExtRibbonGallery.h"
#include "ExtRibbonPage.h"
#include "ExtRibbonPopupMenuWnd.h"
#include "menus/PopupMenuWnd.h"
#include "menus/PopupTipWnd.h"
#include "paint/PaintManager.h"
#include "toolbars/ExtCustomizeCmdTreeNode.h"

namespace
{
// A collapsed group shows its own label instead of its children's; an
// expanded one shows only its children's.
void DisplayGroupKeyTips(CExtBarButton* button, bool show, const CExtCustomizeCmdKeyTip& chain, HDWP* defer)
{
    bool own = show, children = show;
    if (CExtRibbonButtonGroup* group = DYNAMIC_DOWNCAST(CExtRibbonButtonGroup, button))
    {
        own = show && group->IsGroupCollapsed();
        children = show && !group->IsGroupCollapsed();
    }
    button->KeyTipDisplay(own, chain, defer);
    for (int i = 0; i < button->ChildButtonGetCount(); i++)
        if (CExtBarButton* child = button->ChildButtonGetAt(i))
            DisplayGroupKeyTips(child, children, chain, defer);
}
} // namespace

CString CExtRibbonPage::GetQuickAccessKeyTipText(int index)
{
    CString text;
    if (index < 0 || index >= kQuickAccessKeyTipCount)
        return text;
    if (index < 9)
        text.Format(_T("%d"), index + 1);
    else if (index < 18)
        text.Format(_T("0%d"), 18 - index);
    else
        text.Format(_T("%d%c"), (index - 18) / 26, _T('A') + (index - 18) % 26);
    return text;
}

void CExtRibbonPage::AssignQuickAccessKeyTips()
{
    int next = 0;
    for (int i = 0; i < GetQuickAccessButtonCount(); i++)
    {
        CExtBarButton* button = GetQuickAccessButton(i);
        if (button == NULL || !button->IsVisible() || button->IsHidden())
            continue;
        CExtCustomizeCmdKeyTip* tip = button->KeyTipGetInfo();
        if (tip != NULL)
            tip->Empty();
        else
        {
            CExtCustomizeCmdTreeNode* node = button->GetCmdNode();
            if (node == NULL)
                continue;
            tip = new CExtCustomizeCmdKeyTip;
            node->SetKeyTip(tip);
        }
        if (button != (CExtBarButton*)m_pQuickAccessExpand)
            tip->SetKeyText(GetQuickAccessKeyTipText(next++));
    }
}

void CExtRibbonPage::ShowKeyTips(bool topLevel, bool groups)
{
    if (GetSafeHwnd() == NULL)
        return;
    const bool any = topLevel || groups;
    if (CExtPopupMenuTipWnd* tipWnd = DYNAMIC_DOWNCAST(CExtPopupMenuTipWnd, GetToolTipWnd()))
        tipWnd->Hide();
    HDWP batch = NULL;
    if (any)
    {
        SetKeyTipMode(true);
        CExtPaintManager::PumpPaintMessagesAll();
        batch = ::BeginDeferWindowPos(64);
    }
    else
        SetKeyTipMode(false);
    HDWP* defer = batch != NULL ? &batch : NULL;
    const CExtCustomizeCmdKeyTip& chain = GetKeyTip();

    if (CExtRibbonBar* bar = DYNAMIC_DOWNCAST(CExtRibbonBar, this))
        if (CExtBarButton* file = (CExtBarButton*)bar->GetFileButton())
            file->KeyTipDisplay(topLevel, chain, defer);
    for (const Buttons_t* list : {&m_arrQuickAccess, &m_arrRight, &m_arrTabPages})
        for (INT_PTR i = 0; i < list->GetSize(); i++)
            list->GetAt(i)->KeyTipDisplay(topLevel, chain, defer);
    for (INT_PTR i = 0; i < m_arrGroups.GetSize(); i++)
        DisplayGroupKeyTips(m_arrGroups[i], groups, chain, defer);

    if (batch != NULL)
    {
        ::EndDeferWindowPos(batch);
        CExtPaintManager::PumpPaintMessagesAll();
    }
    if (any)
        CExtPopupMenuTipWnd::ApplyLayeredAlphaToAll(RUNTIME_CLASS(CExtPopupKeyTipWnd));
}

bool CExtRibbonPage::OnKeyboardAccessStart(HDWP* pDefer)
{
    (void)pDefer; // the display batches its own moves
    MSG msg;
    if (::PeekMessage(&msg, NULL, WM_ACTIVATEAPP, WM_ACTIVATEAPP, PM_NOREMOVE) && msg.wParam == FALSE)
        return true; // the application is losing activation
    if (GetSafeHwnd() == NULL || !CExtPopupMenuWnd::IsHoverAllowed(m_hWnd, ::GetActiveWindow()))
        return false;
    ClearKeyTip();
    AssignQuickAccessKeyTips();
    const bool top = m_bTopLevelKeyTips && !IsPopupHosted();
    ShowKeyTips(top, !top);
    return true;
}

void CExtRibbonPage::OnKeyboardAccessEnd()
{
    ShowKeyTips(false, false);
    ClearKeyTip();
    m_bTopLevelKeyTips = true;
}

void CExtRibbonButtonTabPage::KeyTipInvokeAction(bool& bContinue)
{
    bContinue = false;
    CExtRibbonBar* bar = DYNAMIC_DOWNCAST(CExtRibbonBar, GetBar());
    if (bar == NULL || bar->GetSafeHwnd() == NULL)
        return;
    if (!bar->IsMinimizedPagePopupEnabled() || bar->IsRibbonExpanded())
    {
        bar->ShowKeyTips(false, false);
        bar->SetTopLevelKeyTipsArmed(false);
        OnDeliverCmd();
        if (!::IsWindow(bar->m_hWnd))
            return;
        bar->ClearKeyTip();
        bar->ShowKeyTips(false, true);
        // The bar stays in keyboard mode for the groups' labels.
        bContinue = true;
        return;
    }
    const int index = bar->FindTabPageButton(this);
    if (index >= 0 && index != bar->GetSelectedTabPageIndex())
        bar->SelectTabPage(index);
    // The popup takes the keyboard and the key tips over from the bar.
    if (!bar->ShowMinimizedPagePopup(this, true) && ::IsWindow(bar->m_hWnd))
    {
        bar->ShowKeyTips(false, false);
        bar->SetTopLevelKeyTipsArmed(false);
    }
}

bool CExtRibbonPage::FilterFrameKey(LRESULT& lResult, HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    const bool key = nMessage >= WM_KEYFIRST && nMessage <= WM_KEYLAST;
    if (!key && nMessage != WM_ACTIVATE && nMessage != WM_SETFOCUS && nMessage != WM_KILLFOCUS &&
        nMessage != WM_ACTIVATEAPP && nMessage != WM_MOUSEWHEEL)
        return false;
    // The page's two sinks (menu bar and site) both watch the frame and share
    // one handler: the second sight of the same message is not filtered again.
    MSG msg = {hWnd, nMessage, wParam, lParam, (DWORD)::GetMessageTime(), {0, 0}};
    const MSG& last = m_msgLastFrameKey;
    if (last.hwnd == msg.hwnd && last.message == msg.message && last.wParam == msg.wParam &&
        last.lParam == msg.lParam && last.time == msg.time)
        return false;
    m_msgLastFrameKey = msg;
    if (!FilterFrameMessage(&msg))
        return false;
    lResult = 0;
    return true;
}
