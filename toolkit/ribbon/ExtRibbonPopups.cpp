// Opening and closing the ribbon's popups from the pages: the minimised
// ribbon's tab page popup, a collapsed group's popup, the popup chain that
// a chosen command closes, and the menu-closed notifications.
#include <algorithm>
#include <memory>

#include "paint/PaintManager.h"
#include "paint/PaintRibbonRecords.h"
#include "ExtRibbonButtons.h"
#include "ExtRibbonNode.h"
#include "ExtRibbonPage.h"
#include "ExtRibbonPopupMenuWnd.h"
#include "menus/PopupMenuSite.h"

namespace
{
const UINT g_trackPagePopup = 0x188900;
const UINT g_trackGroupPopup = 0x188100;

bool HasWindow(const CExtRibbonPopupMenuWnd* popup)
{
    return popup != NULL && popup->HasWindow();
}

void DestroyPopupWindow(CExtRibbonPopupMenuWnd* popup)
{
    if (HasWindow(popup))
        popup->DestroyWindow();
}

// Shows a popup that the caller set up; on failure nothing stays tracked.
bool TrackRibbonPopup(CExtRibbonPopupMenuWnd* popup, UINT flags, CPoint at, const CRect& exclude)
{
    if (popup->TrackPopupMenu(flags, at.x, at.y, &exclude))
        return true;
    CExtToolControlBar::CancelAllTracking();
    CExtPopupMenuWnd::CancelMenuTracking();
    return false;
}

// A file menu's footer button through the theme: its width without a DC,
// else the button drawn into its place in the menu.
void MeasureOrPaintFileMenuButton(CExtPaintManager& pm, CExtPopupMenuWnd::RIBBON_FILE_MENU_BUTTON_QUERY& query)
{
    CExtPaintManager::RibbonFileMenuCommandRec rec;
    rec.source = query.m_pMenu;
    rec.dc = query.m_pDC;
    if (rec.dc != NULL)
    {
        const int hit = query.m_nButtonKind == CExtRibbonButtonFile::kFooterOptions
                            ? CExtPopupMenuWnd::kHitRibbonOptions
                            : CExtPopupMenuWnd::kHitRibbonExit;
        if (query.m_pMenu == NULL || !query.m_pMenu->GetItemRect(hit, &rec.rect))
            return;
        if ((query.m_nFlags & CExtPopupMenuWnd::RIBBON_FILE_MENU_BUTTON_QUERY::flagPressed) != 0)
            rec.flags = 3; // hover and pushed
    }
    pm.PaintRibbonFileMenuCommand(rec, query.m_icon.IsEmpty() ? NULL : &query.m_icon, query.m_strText,
                                  (LPARAM)query.m_nButtonKind);
    if (rec.dc == NULL)
        query.m_nValues[0] = rec.width;
}

int ButtonDepth(const CExtBarButton* button)
{
    int depth = 0;
    for (; button != NULL; button = button->GetParentButton())
        depth++;
    return depth;
}
} // namespace

// ---------------------------------------------------------------------------
// Owning and closing

void CExtRibbonPage::DeletePopups()
{
    CExtRibbonPopupMenuWnd** slots[] = {&m_pPopupGroup, &m_pPopupPage};
    for (CExtRibbonPopupMenuWnd** slot : slots)
    {
        std::unique_ptr<CExtRibbonPopupMenuWnd> popup(*slot);
        *slot = NULL;
        DestroyPopupWindow(popup.get());
    }
}

void CExtRibbonPage::ClosePopups()
{
    DestroyPopupWindow(m_pPopupGroup);
    CloseMinimizedPagePopup();
}

void CExtRibbonPage::CloseMinimizedPagePopup()
{
    DestroyPopupWindow(m_pPopupPage);
}

void CExtRibbonPage::ClosePopupChain()
{
    CExtRibbonPage* page = this;
    // Posted: the command that closes the chain is still on its way out.
    for (int guard = 0; page != NULL && page->IsPopupHosted() && guard < 64; guard++)
    {
        if (page->GetSafeHwnd() != NULL)
            if (HWND popup = ::GetParent(page->m_hWnd))
                ::PostMessage(popup, WM_CLOSE, 0, 0);
        const HWND owner = page->m_hWndOwner;
        page = ::IsWindow(owner) ? DYNAMIC_DOWNCAST(CExtRibbonPage, CWnd::FromHandlePermanent(owner)) : NULL;
    }
}

void CExtRibbonPage::OnMenuClosed()
{
    CExtMenuControlBar::OnMenuClosed();
    if ((!IsPopupHosted() || IsShowingMinimizedPage()) && HasWindow(m_pPopupGroup) && !m_pPopupGroup->IsInUse())
        m_pPopupGroup->DestroyWindow();
    if (!HasWindow(m_pPopupPage) || m_pPopupPage->IsInUse() || HasWindow(m_pPopupPage->GetRibbonPage().GetGroupPopup()))
        return;
    m_pPopupPage->DestroyWindow();
}

void CExtRibbonPage::OnRibbonMenuClosedMsg(WPARAM wParam, LPARAM lParam)
{
    // The pointer may have left while the menu had it: no button stays lit.
    if (CExtBarButton* hovered = GetButtonPtr(m_nBtnIdxHover))
    {
        hovered->SetHover(false);
        if (GetSafeHwnd() != NULL)
            InvalidateRect(hovered->Rect());
    }
    m_nBtnIdxHover = -1;
    if (wParam != 0 && IsPopupHosted())
        ClosePopupChain();
    if (HasWindow(m_pPopupPage))
    {
        CExtRibbonPopupMenuWnd* inner = m_pPopupPage->GetRibbonPage().GetGroupPopup();
        CExtRibbonPage& page = HasWindow(inner) ? inner->GetRibbonPage() : m_pPopupPage->GetRibbonPage();
        if (page.GetSafeHwnd() != NULL)
            page.OnRibbonMenuClosedMsg(wParam, lParam);
    }
    if (HasWindow(m_pPopupGroup) && m_pPopupGroup->GetRibbonPage().GetSafeHwnd() != NULL)
        m_pPopupGroup->GetRibbonPage().OnRibbonMenuClosedMsg(wParam, lParam);
}

LRESULT CExtRibbonPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == GalleryMenusEndMessage())
        return EndGalleryMenus((HWND)lParam), 0;
    LRESULT mouseResult = 0;
    if (OnRibbonMouseButton(message, wParam, lParam, mouseResult))
        return mouseResult;
    // No non-client area: the groups and the tab line reach the window's edges.
    if (message == WM_NCCALCSIZE)
        return 0;
    // The keyboard owns the buttons in keyboard mode: the mouse neither
    // hovers them nor opens their menus.
    if (message == WM_MOUSEMOVE && IsTrackingMode())
        return 0;
    if (message == WM_SYSCOLORCHANGE || message == WM_SETTINGCHANGE || message == WM_DISPLAYCHANGE ||
        message == WM_THEMECHANGED)
    {
        const LRESULT result = CExtMenuControlBar::WindowProc(message, wParam, lParam);
        NotifyRootOfSystemChange(message, wParam, lParam);
        return result;
    }
    if (message == WM_DESTROY)
    {
        ClosePopups();
        if (m_hWndOpener != NULL && ::IsWindow(m_hWndOpener))
            ::InvalidateRect(m_hWndOpener, NULL, TRUE);
        if (IsShowingMinimizedPage())
            CExtToolControlBar::CancelAllTracking();
    }
    else if (message == CExtCustomizeSite::g_nMsgQueryCustomizeSite && message != 0 && wParam != 0 &&
             !IsCustomizeMode())
    {
        // The page is the site of its own buttons.
        *(CExtCustomizeSite**)wParam = this;
        return 1;
    }
    else if (message == CExtCustomizeSite::g_nMsgSyncAccelTable && message != 0)
    {
        if (IsPopupHosted())
            return CExtMenuControlBar::WindowProc(message, wParam, lParam);
        SyncAccelTable(false);
        return 0;
    }
    else if (message == CExtPopupMenuWnd::g_nMsgNotifyMenuClosed && message != 0)
        OnRibbonMenuClosedMsg(wParam, lParam);
    else if (message == CExtPopupMenuWnd::g_nMsgRibbonFileMenuButtonQuery && message != 0)
    {
        auto* query = (CExtPopupMenuWnd::RIBBON_FILE_MENU_BUTTON_QUERY*)wParam;
        bool byFileButton = false;
        if (query == NULL ||
            !QueryFileMenuFooterButton(query->m_nButtonKind, query->m_icon, query->m_strText, &byFileButton))
            return 0;
        if (!byFileButton)
            MeasureOrPaintFileMenuButton(*CExtAnimationSite::GetPaintManager(), *query);
        query->m_nFlags |= CExtPopupMenuWnd::RIBBON_FILE_MENU_BUTTON_QUERY::flagAnswered;
        return 1;
    }
    else if (message == CExtPopupMenuWnd::g_nMsgRibbonFileMenuButtonInvocation && message != 0)
        return OnFileMenuFooterButton((DWORD)wParam), 1;
    else if (message == WM_MOUSEWHEEL && OnRibbonMouseWheel(LOWORD(wParam), (short)HIWORD(wParam),
                                                            CPoint((short)LOWORD(lParam), (short)HIWORD(lParam))))
        return 0;
    return CExtMenuControlBar::WindowProc(message, wParam, lParam);
}

void CExtRibbonPage::NotifyRootOfSystemChange(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pRibbonNode == NULL)
        return;
    // The tree's icons rebuild their state images with the new colours and metrics.
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    switch (message)
    {
    case WM_SYSCOLORCHANGE:
        m_pRibbonNode->OnSysColorChange(pm);
        break;
    case WM_SETTINGCHANGE:
        m_pRibbonNode->OnSettingChange(pm, (UINT)wParam, (LPCTSTR)lParam);
        break;
    case WM_DISPLAYCHANGE:
        m_pRibbonNode->OnDisplayChange(pm, (INT)wParam, (INT)LOWORD(lParam), (INT)HIWORD(lParam));
        break;
    case WM_THEMECHANGED:
        m_pRibbonNode->OnThemeChanged(pm, wParam, lParam);
        break;
    }
}

void CExtRibbonPage::OnPaintManagerChanged(CExtPaintManager* pm)
{
    CExtMenuControlBar::OnPaintManagerChanged(pm);
    if (m_pRibbonNode != NULL)
        m_pRibbonNode->OnSysColorChange(pm);
    m_dwLayoutFlags |= layoutResetPending;
}

void CExtRibbonPage::ActivateHostFrame()
{
    // A click in a popup's page leaves the focus where the popup found it.
    if (IsPopupHosted() || GetSafeHwnd() == NULL || !::IsWindow(GetSafeHwnd()))
        return;
    CExtMenuControlBar::ActivateHostFrame();
}

bool CExtRibbonPage::OnDeliverButtonCmd(CExtBarButton* button)
{
    // A command chosen in a popup closes the chain; the group around it
    // and the tab line are no commands.
    if (IsPopupHosted() && button != NULL && !button->IsKindOf(RUNTIME_CLASS(CExtRibbonButtonGroup)))
        ClosePopupChain();
    return CExtMenuControlBar::OnDeliverButtonCmd(button);
}

int CExtRibbonPage::HitTestButton(int x, int y) const
{
    // A group's rectangle holds its children: the deepest button wins.
    int best = -1, bestDepth = 0;
    for (int i = 0; i < GetButtonsCount(); i++)
    {
        CExtBarButton* b = GetButtonPtr(i);
        if (!b->IsVisible() || b->IsHidden() || !b->Rect().PtInRect(CPoint(x, y)))
            continue;
        const int depth = ButtonDepth(b);
        if (depth > bestDepth)
            best = i, bestDepth = depth;
    }
    return best;
}

// ---------------------------------------------------------------------------
// A collapsed group's popup

bool CExtRibbonButtonGroup::IsAbleToTrackMenu(bool) const
{
    return IsGroupCollapsed();
}

int CExtRibbonButtonGroup::OnTrackPopup(CPoint, bool bSelectAny, bool)
{
    CExtRibbonPage* page = GetRibbonPage();
    // A group hosting a control lets the control open its own drop-down.
    CWnd* ctrl = CtrlGet();
    if (ctrl != NULL)
    {
        if (page != NULL && !page->IsCustomizeMode() && !IsDisabled() && ctrl->GetSafeHwnd() != NULL)
            ctrl->SendMessage(CExtToolControlBar::g_nMsgContinueTrackMenu, (WPARAM)this, bSelectAny ? 1 : 0);
        return -1;
    }
    if (page != NULL && IsGroupCollapsed())
        page->ShowGroupPopup(this, bSelectAny);
    return -1;
}

bool CExtRibbonPage::ShowGroupPopup(CExtBarButton* button, bool byKeyboard)
{
    CExtRibbonButtonGroup* group = DYNAMIC_DOWNCAST(CExtRibbonButtonGroup, button);
    const int index = FindButtonIndex(group);
    if (group == NULL || index < 0 || GetSafeHwnd() == NULL || IsCustomizeMode() || group->IsDisabled())
        return false;
    std::unique_ptr<CExtRibbonNode> root(new CExtRibbonNode);
    CExtRibbonNode* copy = ExtRibbonCopyNode(group->GetCmdNode());
    if (copy == NULL)
        return false;
    root->InsertNode(NULL, copy);
    CExtPopupMenuWnd::CancelMenuTracking();
    DestroyPopupWindow(m_pPopupGroup);
    if (m_pPopupGroup == NULL)
        m_pPopupGroup = new CExtRibbonPopupMenuWnd(m_hWnd, group);
    CExtRibbonPopupMenuWnd* popup = m_pPopupGroup;
    popup->SetOpener(m_hWnd, group);
    popup->SetTabPageButton(NULL);
    CExtRibbonPage& page = popup->GetRibbonPage();
    page.SetPopupHost(m_hWnd, m_hWnd, false);
    page.SetButtons(root.release());
    page.ApplyGroupSizeLevel(NULL, CExtRibbonNode::kLevelMax, true, false, true);
    CClientDC dc(this);
    const CSize measured = page.MeasureGroups(dc, 0, 0);
    int height = page.GetGroupAreaHeight(NULL);
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    if (!IsShowingMinimizedPage() && (pm == NULL || !pm->IsRibbonGroupCaptionInPopup(group)))
        height -= GetGroupCaptionHeight(group);
    popup->m_sizeControl.cx = std::max(1, (int)measured.cx);
    popup->m_sizeControl.cy = std::max((int)measured.cy, height);
    if (!popup->CreatePopupMenu(m_hWnd))
        return false;
    CRect rc = group->Rect();
    ClientToScreen(&rc);
    // A popup opened from inside a popup: a menu-closed broadcast meanwhile
    // must not close the one it drops from.
    CExtRibbonPopupMenuWnd* host = IsPopupHosted() ? DYNAMIC_DOWNCAST(CExtRibbonPopupMenuWnd, GetParent()) : NULL;
    if (host != NULL)
        host->EnterUse();
    const bool shown =
        TrackRibbonPopup(popup, group->GetTrackPopupFlags() | g_trackGroupPopup, CPoint(rc.left, rc.bottom), rc);
    if (host != NULL)
        host->LeaveUse();
    if (!shown || !::IsWindow(m_hWnd))
        return shown;
    // The keyboard, if this page had it, moves into the popup.
    ExitTrackingMode(true);
    if (byKeyboard)
        page.TrackFirstReachableButton();
    else
        SetMenuTrackingButton(index);
    return true;
}

void CExtRibbonPage::TrackFirstReachableButton()
{
    for (int i = 0; i < GetButtonsCount(); i++)
    {
        if (!IsKeyboardReachable(GetButtonPtr(i)))
            continue;
        SetTrackingIndex(i);
        SetTrackingMode(true);
        UpdateTrackingButtons(true);
        return;
    }
}

// ---------------------------------------------------------------------------
// The minimised ribbon's tab page popup

bool CExtRibbonBar::ShowMinimizedPagePopup(CExtBarButton* tabButton, bool byKeyboard)
{
    if (!IsMinimizedPagePopupEnabled() || IsRibbonExpanded() || tabButton == NULL || GetSafeHwnd() == NULL)
        return false;
    std::unique_ptr<CExtRibbonNode> copy(ExtRibbonCopyNode(tabButton->GetCmdNode()));
    if (copy == NULL)
        return false;
    // Opened through a key tip: the keyboard and the key tips move into the popup.
    const bool keyTips = IsKeyTipMode();
    // A fade caught half-way would be painted under the popup.
    for (INT_PTR i = 0; i < GetClientCount(); i++)
        if (CExtAnimationClient* client = GetClientAt(i))
        {
            StopClientAnimation(client);
            client->ResetFrames();
        }
    CRect client;
    GetClientRect(&client);
    // Below the tab line, which sits under the caption band when integrated.
    const int tabBottom = client.top + GetTabLineTop() + GetTabLineHeight();
    // The theme's full group height: the minimised bar's own answer is only
    // its collapsed strip.
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    const int groupHeight = pm != NULL ? pm->GetRibbonGroupHeight(NULL) : 0;
    CRect rc(client.left, tabBottom, client.right, tabBottom + groupHeight);
    CRect exclude(client.left, client.top, client.right, tabBottom);
    ClientToScreen(&rc);
    ClientToScreen(&exclude);
    UpdateWindow();
    DestroyPopupWindow(m_pPopupPage);
    if (m_pPopupPage == NULL)
        m_pPopupPage = new CExtRibbonPopupMenuWnd(m_hWnd);
    CExtRibbonPopupMenuWnd* popup = m_pPopupPage;
    popup->SetOpener(m_hWnd, NULL);
    popup->SetTabPageButton(tabButton);
    CExtRibbonPage& page = popup->GetRibbonPage();
    page.SetPopupHost(m_hWnd, m_hWnd, true);
    if (!popup->CreatePopupMenu(m_hWnd))
        return false;
    page.SetButtons(copy.release());
    page.ApplyGroupSizeLevel(NULL, CExtRibbonNode::kLevelMax, true, false, true);
    popup->m_sizeControl = rc.Size();
    if (!TrackRibbonPopup(popup, g_trackPagePopup, rc.TopLeft(), exclude))
        return false;
    if (!::IsWindow(m_hWnd))
        return true;
    g_PopupMenuSite.SetOpenedByMouse(!keyTips && !byKeyboard);
    if (keyTips)
    {
        ExitTrackingMode(true);
        SetMenuTrackingButton(-1);
        Invalidate();
        if (page.GetSafeHwnd() != NULL)
        {
            page.SetTrackingMode(true);
            page.OnKeyboardAccessStart();
        }
        ShowKeyTips(false, false);
        SetTopLevelKeyTipsArmed(false);
    }
    else if (byKeyboard)
        page.TrackFirstReachableButton();
    else
        SetMenuTrackingButton(FindButtonIndex(tabButton));
    return true;
}

bool CExtRibbonBar::OnDeliverButtonCmd(CExtBarButton* button)
{
    CExtRibbonButtonTabPage* tab = DYNAMIC_DOWNCAST(CExtRibbonButtonTabPage, button);
    if (tab == NULL)
        return CExtRibbonPage::OnDeliverButtonCmd(button);
    CExtCustomizeCmdTreeNode* node = tab->GetCmdNode();
    CExtCustomizeCmdTreeNode* parent = node != NULL ? node->GetParentNode() : NULL;
    const bool pageNode = node != NULL && node->IsKindOf(RUNTIME_CLASS(CExtRibbonNodeTabPage)) && parent != NULL &&
                          parent->IsKindOf(RUNTIME_CLASS(CExtRibbonNodeTabPageCollection));
    const int index = pageNode ? parent->GetNodeIndex(node) : -1;
    if (index >= 0 && index != GetSelectedTabPageIndex())
        SelectTabPage(index, true);
    // The key tips stand where the current layout put their buttons.
    else if (!IsKeyTipMode())
        ResetGroupSizes();
    if (!IsMinimizedPagePopupEnabled())
        SetRibbonExpanded(true, true);
    // A keyboard-tracked tab opens its popup through its key tip or the keyboard.
    else if (!IsRibbonExpanded() && !(IsTrackingMode() && GetTrackingIndex() >= 0))
        ShowMinimizedPagePopup(tab, false);
    return true;
}
