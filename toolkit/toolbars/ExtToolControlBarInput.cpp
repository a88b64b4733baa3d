// CExtToolControlBar: mouse input, hover polling, drop-down menu tracking
// state shared by all tool bars, and the command update of the buttons.
#include "ExtToolControlBar.h"

#include <algorithm>
#include <cmath>

#include "ExtCmdManager.h"
#include "ExtCustomizeSite.h"
#include "ExtBarMdiButtons.h"
#include "ExtMenuControlBar.h"
#include "ExtMiniDockFrameWnd.h"
#include "PopupMenuSite.h"
#include "PopupMenuWnd.h"
#include "PopupMenuSite.h"
#include "PopupSeams.h"
#include "PaintManager.h"
#include "PopupTipWnd.h"

namespace
{
const UINT_PTR kTimerHover = 9950, kTimerDelayedLayout = 1092;

// Runs a frame's update handlers for one button.
class CExtToolControlBarCmdUI : public CCmdUI
{
public:
    CExtToolControlBarCmdUI(CExtToolControlBar* bar, int index)
    {
        m_pOther = bar;
        m_nIndex = index;
        m_nIndexMax = bar->GetButtonsCount();
        m_nID = bar->GetButtonPtr(index)->GetCmdID(true);
    }
    CExtToolControlBar* Bar() const { return (CExtToolControlBar*)m_pOther; }
    CExtCmdItem* Item() const
    {
        LPCTSTR profile = g_CmdManagerHolder->GetProfileNameForWnd(Bar()->GetSafeHwnd());
        return profile != NULL ? g_CmdManagerHolder->GetCommand(profile, m_nID) : NULL;
    }
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        if (Bar()->IsContentExpandButton(m_nIndex))
            return;
        const UINT style = Bar()->GetButtonStyle(m_nIndex);
        Bar()->SetButtonStyle(m_nIndex,
                              bOn ? style & ~CExtBarButton::kStyleDisabled : style | CExtBarButton::kStyleDisabled);
        if (CExtCmdItem* item = Item())
            item->Enable(bOn != FALSE);
    }
    void SetCheck(int nCheck) override
    {
        if (Bar()->IsContentExpandButton(m_nIndex))
            return;
        SetCheckStyle(nCheck);
        if (CExtCmdItem* item = Item())
            item->SetChecked(nCheck == 1 || nCheck == 2);
    }
    void SetRadio(BOOL bOn) override
    {
        SetCheckStyle(bOn ? 1 : 0);
        if (CExtCmdItem* item = Item())
            item->SetRadio(bOn != FALSE);
    }
    void SetText(LPCTSTR) override {}

private:
    void SetCheckStyle(int nCheck)
    {
        if (Bar()->IsContentExpandButton(m_nIndex))
            return;
        UINT style =
            Bar()->GetButtonStyle(m_nIndex) & ~(CExtBarButton::kStyleChecked | CExtBarButton::kStyleIndeterminate);
        style |= nCheck == 1 ? CExtBarButton::kStyleChecked : nCheck == 2 ? CExtBarButton::kStyleIndeterminate : 0;
        Bar()->SetButtonStyle(m_nIndex, style | 0x2);
    }
};

// The popups' questions about tool-bar tracking, answered by the tool bars.
class CToolBarTracking : public CExtPopupToolbarTracking
{
public:
    bool IsMenuTracking() override { return CExtToolControlBar::g_bMenuTracking; }
    void* GetTrackingMenuButton() override { return CExtBarButton::g_pTrackingMenuButton; }
    void ClearTrackingMenuButton() override { CExtBarButton::g_pTrackingMenuButton = NULL; }
    bool IsTrackingButtonAt(POINT ptScreen) override
    {
        CExtBarButton* button = CExtBarButton::g_pTrackingMenuButton;
        CExtToolControlBar* bar = button != NULL ? button->GetBar() : NULL;
        if (bar == NULL || bar->GetSafeHwnd() == NULL)
            return false;
        CPoint pt(ptScreen);
        bar->ScreenToClient(&pt);
        return button->Rect().PtInRect(pt) != FALSE;
    }
    bool IsMdiDocButtonAt(POINT ptScreen) override
    {
        CExtMenuControlBar* bar =
            DYNAMIC_DOWNCAST(CExtMenuControlBar, CWnd::FromHandlePermanent(::WindowFromPoint(ptScreen)));
        if (bar == NULL)
            return false;
        CPoint pt(ptScreen);
        bar->ScreenToClient(&pt);
        const int index = bar->HitTestButton(pt.x, pt.y);
        CExtBarButton* button = index >= 0 ? bar->GetButtonPtr(index) : NULL;
        return button != NULL && button->IsKindOf(RUNTIME_CLASS(CExtBarMdiDocButton));
    }
    void CancelAllTracking() override { CExtToolControlBar::CancelAllTracking(); }
    void BroadcastMenuClosed() override { CExtToolControlBar::BroadcastMenuClosed(); }
    bool IsMenuBarKeyboardTracking() override { return CExtMenuControlBar::IsMenuBarTracking(); }
    void ExitMenuBarTracking() override { CExtMenuControlBar::StopAllTracking(); }
    void OnMenuBarKeyboardAccessEnd() override { CExtMenuControlBar::LeaveAllKeyboardModes(); }
};
CToolBarTracking g_toolBarTracking;

// Runs f for every live tool bar; handlers may delete bars, so the list is
// re-read at each step.
template <typename F> void ForEachToolBar(F f)
{
    if (!CExtControlBar::g_AllBars.IsBuilt())
        return;
    ExtControlBarArray_t& all = CExtControlBar::g_AllBars.Get();
    for (INT_PTR i = 0; i < all.GetSize(); i++)
    {
        CExtControlBar* bar = all[i];
        if (bar != NULL && bar->IsKindOf(RUNTIME_CLASS(CExtToolControlBar)))
            f((CExtToolControlBar*)bar);
    }
}
} // namespace

BEGIN_MESSAGE_MAP(CExtToolControlBar, CExtControlBar)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_CANCELMODE()
    ON_WM_CAPTURECHANGED()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_RBUTTONUP()
    ON_WM_SETTINGCHANGE()
END_MESSAGE_MAP()

void CExtToolControlBar::BuildProcessData()
{
    CExtPopupToolbarTracking::Install(&g_toolBarTracking);
}

void CExtToolControlBar::FreeProcessData()
{
    if (&CExtPopupToolbarTracking::Get() == &g_toolBarTracking)
        CExtPopupToolbarTracking::Install(NULL);
}

void CExtToolControlBar::CancelAllTracking()
{
    g_bMenuTracking = false;
    // The expanded flag stays: a menu reached by switching from an expanded
    // one opens expanded too; a click or the menu bar's keys clear it.
    if (CExtBarButton::g_pTrackingMenuButton != NULL)
        CExtBarButton::g_pTrackingMenuButton->ModifyStyle(0, CExtBarButton::kStylePressed);
    CExtBarButton::g_pTrackingMenuButton = NULL;
    ForEachToolBar([](CExtToolControlBar* bar) { bar->SetMenuTrackingButton(-1); });
    // An open menu closes in its own time, not inside this call.
    CExtPopupMenuWnd* top = g_PopupMenuSiteSlot.IsBuilt() ? g_PopupMenuSite.GetTopMenu() : NULL;
    if (top != NULL && !g_PopupMenuSite.IsClosing() && top->GetSafeHwnd() != NULL)
        top->PostMessage(WM_CANCELMODE);
    CWnd::CancelToolTips();
    // The bars' own tip too: a press is often shorter than the tip's watch
    // period, and the command it runs may open a modal window over the tip.
    CExtPopupMenuTipWnd* tip = g_PopupMenuSiteSlot.IsBuilt() ? g_PopupMenuSite.PeekTipWnd() : NULL;
    if (tip != NULL && tip->GetSafeHwnd() != NULL)
        tip->Hide();
}

void CExtToolControlBar::BroadcastMenuClosed()
{
    // A bar's OnMenuClosed may close further menus, which report back here.
    static bool s_bBroadcasting = false;
    if (s_bBroadcasting)
        return;
    s_bBroadcasting = true;
    ForEachToolBar([](CExtToolControlBar* bar) { bar->OnMenuClosed(); });
    s_bBroadcasting = false;
}

void CExtToolControlBar::SetMenuTrackingButton(int nIndex)
{
    if (GetSafeHwnd() == NULL || nIndex == m_nBtnIdxMenuTracking)
        return;
    const UINT checks = CExtBarButton::kStyleChecked | CExtBarButton::kStyleIndeterminate;
    CExtBarButton* old = GetButtonPtr(m_nBtnIdxMenuTracking);
    if (old != NULL)
    {
        old->ModifyStyle(0, checks | CExtBarButton::kStylePressed);
        old->ResetTracking();
        RedrawButton(m_nBtnIdxMenuTracking);
    }
    m_nBtnIdxMenuTracking = nIndex;
    // The button whose menu is open looks pressed, however the menu was opened.
    CExtBarButton* now = GetButtonPtr(nIndex);
    if (now != NULL)
    {
        now->ModifyStyle(CExtBarButton::kStylePressed, checks);
        now->SetTracking();
        RedrawButton(nIndex);
    }
}

LRESULT CExtToolControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == g_nMsgTrackButtonMenu && message != 0)
        return OnTrackButtonMenu(wParam, lParam);
    if (message == CExtPopupMenuWnd::g_nMsgNotifyMenuClosed && message != 0)
    {
        // Our drop-down closed: no button stays pressed as if its menu were open.
        CExtBarButton* tracked = CExtBarButton::g_pTrackingMenuButton;
        if (m_nBtnIdxMenuTracking >= 0 && (tracked == NULL || tracked->GetBar() == this))
            CancelAllTracking();
        UpdateHover(-1, -1, false);
        return 0;
    }
    if (message == WM_SETCURSOR && (HWND)wParam == m_hWnd && LOWORD(lParam) == HTCLIENT && SetButtonCursor())
        return TRUE;
    // A window made again on this object starts without a remembered hover point.
    if (message == WM_DESTROY || message == WM_NCDESTROY)
        m_ptHover = CPoint(-32767, -32767);
    return CExtControlBar::WindowProc(message, wParam, lParam);
}

LRESULT CExtToolControlBar::OnTrackButtonMenu(WPARAM wParam, LPARAM lParam)
{
    CWnd* owner = m_pDockSite == NULL ? (GetOwner() != NULL ? GetOwner() : GetParent()) : FindDockingFrame();
    if (owner == NULL || !owner->IsWindowEnabled() || GetButtonsCount() == 0)
        return 0;
    const int index = (int)wParam;
    CExtBarButton* b = GetButtonPtr(index);
    if (b == NULL)
    {
        CancelAllTracking();
        return 0;
    }
    // A posted request moves an open menu to the button; with no menu open it
    // only ends the tracking.
    if (CExtPopupMenuWnd::IsMenuTracking() && b->IsAbleToTrackMenu())
    {
        TrackButtonMenu(index, true, false, lParam != 0);
        return 0;
    }
    CancelAllTracking();
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    return 0;
}

int CExtToolControlBar::HitTestButton(int x, int y) const
{
    return FindButtonByPoint(x, y, 0, CExtBarButton::kStyleSeparator, false);
}

namespace
{
// A separator standing before a hidden button is not shown either.
bool IsCandidate(const CArray<CExtBarButton*, CExtBarButton*>& buttons, int i, UINT required, UINT excluded)
{
    const CExtBarButton* b = buttons[i];
    if (!b->IsVisible() || b->IsHidden() || (b->GetStyle() & required) != required || (b->GetStyle() & excluded) != 0)
        return false;
    return !(b->IsSeparator() && i + 1 < buttons.GetSize() && buttons[i + 1]->IsHidden());
}
} // namespace

int CExtToolControlBar::FindButtonByPoint(int x, int y, UINT required, UINT excluded, bool nearest) const
{
    if (GetSafeHwnd() == NULL)
        return -1;
    const CPoint point(x, y);
    if (!nearest && ::GetCapture() == m_hWnd)
    {
        CPoint screen = point;
        ClientToScreen(&screen);
        const HWND under = ::WindowFromPoint(screen);
        const bool ribbonParent = IsKindOfClassNamed(this, "CExtRibbonBar") && under == ::GetParent(m_hWnd);
        if (under != m_hWnd && !ribbonParent)
            return -1;
    }
    const bool horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    int best = -1, bestDist = 32767;
    bool bestInLine = false;
    for (int i = 0; i < GetButtonsCount(); i++)
    {
        if (!IsCandidate(m_buttons, i, required, excluded))
            continue;
        const CRect rc = m_buttons[i]->Rect();
        if (rc.PtInRect(point))
            return i;
        if (!nearest)
            continue;
        const int dx = x - (rc.left + rc.right) / 2, dy = y - (rc.top + rc.bottom) / 2;
        const int dist = (int)std::sqrt((double)dx * dx + (double)dy * dy);
        const bool inLine = horz ? (y >= rc.top && y < rc.bottom) : (x >= rc.left && x < rc.right);
        if (dist >= 32767 || (bestInLine && !inLine))
            continue;
        if ((inLine && !bestInLine) || dist < bestDist)
            best = i, bestDist = dist, bestInLine = inLine;
    }
    return best;
}

void CExtToolControlBar::ResolveClientPoint(CPoint& point) const
{
    if (point.x >= 0 && point.y >= 0)
        return;
    // An unreadable cursor gives a point far off every button.
    if (!::GetCursorPos(&point))
    {
        point = CPoint(32767, 32767);
        return;
    }
    ScreenToClient(&point);
}

void CExtToolControlBar::RedrawButton(int nIndex, bool bUpdateNow)
{
    CExtBarButton* b = GetButtonPtr(nIndex);
    if (b == NULL || GetSafeHwnd() == NULL || b->IsInvalidateSkipped() || b->m_rc.IsRectEmpty())
        return;
    if (b->IsVisible() && !b->IsHidden())
    {
        // Looks drawn around a button (the chevron's joint, the drag marks)
        // reach past its rectangle and must go with it.
        CRect rc = b->m_rc;
        CExtPaintManager* pm = GetPaintManager();
        if (pm != NULL && b == m_pContentExpand && pm->IsInheritedBackgroundEnabled(this))
        {
            SIZE gap = {0, 0};
            pm->GetRoundedCornerSize(gap);
            rc.InflateRect(gap.cx + 1, gap.cy + 1);
        }
        if (pm != NULL && (b == m_pDragSourceButton || b == m_pDropTargetButton))
        {
            SIZE mark = {0, 0};
            pm->GetDragMarkInflate(mark, this);
            rc.InflateRect(mark.cx + 1, mark.cy + 1);
        }
        rc.InflateRect(1, 1);
        InvalidateRect(&rc, TRUE);
    }
    if (bUpdateNow)
        UpdateWindow();
}

bool CExtToolControlBar::ClearStaleHover(const CExtBarButton* keep)
{
    bool cleared = false;
    for (int i = 0; i < GetButtonsCount(); i++)
    {
        CExtBarButton* other = m_buttons[i];
        if (other == keep || !other->IsVisible() || other->IsHidden() || !other->IsHover())
            continue;
        other->SetHover(false);
        RedrawButton(i);
        cleared = true;
    }
    return cleared;
}

void CExtToolControlBar::UpdateButtonCmdUI(int nIndex)
{
    CExtBarButton* b = GetButtonPtr(nIndex);
    if (b == NULL)
        return;
    CWnd* target = GetOwner() != NULL ? GetOwner() : GetParent();
    if (target == NULL && (m_dwBarFlags & kNonFrameParent) == 0)
        target = GetParentFrame();
    if (target == NULL)
        return;
    // A frame that keeps handler-less menu items enabled keeps such buttons enabled too.
    CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, target);
    b->OnUpdateCmdUI(target, frame == NULL || frame->m_bAutoMenuEnable, nIndex);
}

void CExtBarButton::OnUpdateCmdUI(CWnd* pTarget, bool bDisableIfNoHandler, int nIndex)
{
    if (m_pBar == NULL || IsSeparator() || pTarget == NULL)
        return;
    if (m_pBar->IsMenuBarLike() && IsAbleToTrackMenu())
        return;
    // The site shows and hides user tool bars itself: the frame has no
    // handler that would keep such a button enabled.
    CExtCustomizeSite* site = m_pBar->GetBarCustomizeSite();
    if (site != NULL &&
        ((m_pNode != NULL && (m_pNode->GetFlags() & 0x8) != 0) || site->IsBarCommand((WORD)GetCmdID(true))))
        return;
    CExtToolControlBarCmdUI state(m_pBar, nIndex);
    state.DoUpdate(pTarget, bDisableIfNoHandler);
}

void CExtToolControlBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CWnd* target = pTarget;
    if (m_dwBarFlags & kNonFrameParent)
    {
        // A dialog's buttons answer to the dialog, never to a frame around it.
        if (pTarget != NULL && pTarget->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return;
        target = GetOwner() != NULL ? GetOwner() : GetParent();
    }
    else
    {
        CExtControlBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
        if (GetDraggedBar() != NULL || pTarget == NULL)
            return;
    }
    if (target == NULL || ((GetStyle() & WS_VISIBLE) == 0 && (m_nFlashFlags & 4) == 0))
        return;
    for (int i = 0; i < GetButtonsCount(); i++)
    {
        CExtBarButton* b = m_buttons[i];
        b->OnUpdateCmdUI(target, bDisableIfNoHndler != FALSE, i);
    }
    UpdateDialogControls(target, bDisableIfNoHndler);
}

bool CExtToolControlBar::UpdateHover(int x, int y, bool bUpdateWindow)
{
    if (GetSafeHwnd() == NULL)
        return false;
    CPoint pt(x, y);
    ResolveClientPoint(pt);
    const bool changed = UpdateHoverAt(pt, bUpdateWindow);
    if (GetSafeHwnd() != NULL && ::GetCapture() == m_hWnd)
    {
        // The capture is not kept for a point over another window.
        CPoint screen(pt);
        ClientToScreen(&screen);
        const HWND under = ::WindowFromPoint(screen);
        const bool ribbonParent =
            IsKindOfClassNamed(this, "CExtRibbonBar") && m_pDockBar == NULL && under == ::GetParent(m_hWnd);
        if (under != m_hWnd && !ribbonParent)
            ::ReleaseCapture();
    }
    return changed;
}

bool CExtToolControlBar::IsHoverNotificationAllowed(CExtBarButton* b) const
{
    const bool mdiRight = b->IsKindOf(RUNTIME_CLASS(CExtBarMdiRightButton));
    if (g_bMenuTracking && (b->IsDisabled() || mdiRight))
        return false;
    CExtCustomizeSite* site = GetBarCustomizeSite();
    return site == NULL ||
           (!site->IsCustomizeMode() && site->GetCustomizePopupNode() == NULL && site->GetDraggedNode() == NULL);
}

int CExtToolControlBar::UpdateHotButtons(CPoint pt)
{
    int found = -1;
    for (int i = 0; i < GetButtonsCount(); i++)
    {
        CExtBarButton* b = m_buttons[i];
        if (!b->IsVisible() || b->IsHidden())
            continue;
        const bool under =
            !b->IsSeparator() && (!b->IsDisabled() || b->IsHoverAllowedWhenDisabled()) && b->Rect().PtInRect(pt);
        if (!under)
        {
            if (b->IsHover())
            {
                b->SetHover(false);
                RedrawButton(i);
            }
            continue;
        }
        // A group under the point stays lit while one of its buttons is hovered.
        if (b->ChildButtonGetCount() > 0 && found >= 0)
            continue;
        found = i;
        if (!b->IsHover())
        {
            b->SetHover(true);
            RedrawButton(i);
        }
    }
    return found;
}

bool CExtToolControlBar::UpdateHoverAt(CPoint pt, bool bUpdateWindow)
{
    const int hover = UpdateHotButtons(pt);
    // Moving between the main and the arrow part of a split button is a
    // change as well: the arrow part has a hover look of its own.
    CExtBarButton* const cand = GetButtonPtr(hover);
    const bool onArrow = cand != NULL && cand->IsSeparatedDropDown() && cand->RectDropDown().PtInRect(pt);
    const bool arrowChanged = onArrow != ((m_nStateFlags & kStateHoverOnArrow) != 0);
    const bool changed = hover != m_nBtnIdxHover || arrowChanged;
    bool told = true;
    if (changed)
        told = ChangeHover(hover, pt, onArrow);
    else if (cand != NULL && cand->IsKindOf(RUNTIME_CLASS(CExtBarMdiRightButton)))
        told = TellHover(cand, pt, true); // it re-reads which frame button lies under the point
    if (told && cand != NULL && ::IsWindow(m_hWnd))
    {
        m_ptHover = pt;
        bool suspend = m_bTipsOff != 0;
        cand->OnHovering(pt, suspend);
        if (::IsWindow(m_hWnd))
            m_bTipsOff = suspend ? 1 : 0;
    }
    if (!::IsWindow(m_hWnd))
        return true;
    if (changed && bUpdateWindow)
        UpdateWindow();
    SetTimer(kTimerHover, 100, NULL);
    return changed;
}

bool CExtToolControlBar::TellHover(CExtBarButton* b, CPoint pt, bool bHover)
{
    if (bHover)
        m_ptHover = pt;
    // The buttons' answers go to the bar's tip-suppression byte.
    bool suspend = m_bTipsOff != 0;
    const HWND hWnd = m_hWnd;
    b->OnHover(pt, bHover, suspend);
    if (!::IsWindow(hWnd))
        return false;
    m_bTipsOff = suspend ? 1 : 0;
    RedrawButton(FindButtonIndex(b));
    return true;
}

// False when the hover button was not told (the pointer did not move since
// it was last told, or the user customizes) or the bar went away meanwhile.
bool CExtToolControlBar::ChangeHover(int hover, CPoint pt, bool onArrow)
{
    m_nStateFlags = onArrow ? BYTE(m_nStateFlags | kStateHoverOnArrow) : BYTE(m_nStateFlags & ~kStateHoverOnArrow);
    CExtBarButton* old = hover != m_nBtnIdxHover ? GetButtonPtr(m_nBtnIdxHover) : NULL;
    m_nBtnIdxHover = hover;
    if (old != NULL && !TellHover(old, pt, false))
        return false;
    CExtBarButton* b = GetButtonPtr(hover);
    if (b == NULL)
        return true;
    b->SetHover(true);
    // A pointer back where it was last told (it left for no button) tells nothing again.
    if (pt == m_ptHover)
        return false;
    // While the user customizes (or a menu of a disabled button is open) the
    // button looks hot but is not told.
    if (!IsHoverNotificationAllowed(b))
    {
        RedrawButton(hover);
        return true;
    }
    return TellHover(b, pt, true);
}

bool CExtToolControlBar::TrackButtonMenu(int nIndex, bool bSelectAny, bool bDelayedTracking, bool bNoAnimation)
{
    if (GetSafeHwnd() == NULL || IsCustomizeMode())
        return false;
    // Asking again for the open menu keeps it.
    if (g_bMenuTracking && nIndex >= 0 && nIndex == m_nBtnIdxMenuTracking)
        return true;
    CExtBarButton* b = GetButtonPtr(nIndex);
    if (!IsVisible() || b == NULL ||
        (b->GetStyle() & (CExtBarButton::kStyleDisabled | CExtBarButton::kStyleHidden)) != 0 ||
        !b->IsAbleToTrackMenu(false))
        return false;
    CPoint point(-32767, -32767);
    CExtMenuControlBar* menuBar = DYNAMIC_DOWNCAST(CExtMenuControlBar, this);
    if (menuBar == NULL || (menuBar->m_nOptionsA & CExtMenuControlBar::kOptNoPointerPos) == 0)
    {
        if (!::GetCursorPos(&point))
            return false;
        ScreenToClient(&point);
    }
    if (bDelayedTracking)
        PostMessage(g_nMsgTrackButtonMenu, nIndex, bNoAnimation ? 1 : 0);
    else
        b->OnTrackPopup(point, bSelectAny, bNoAnimation);
    return true;
}

bool CExtToolControlBar::IsResizingOrDragging() const
{
    return IsRowResizing() || GetDraggedBar() == this;
}

bool CExtToolControlBar::IsScreenPointOverBar(CPoint point) const
{
    ClientToScreen(&point);
    const HWND under = ::WindowFromPoint(point);
    return under == m_hWnd ||
           (IsKindOfClassNamed(this, "CExtRibbonBar") && m_pDockBar == NULL && under == ::GetParent(m_hWnd));
}

void CExtToolControlBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (IsResizingOrDragging())
    {
        CExtControlBar::OnLButtonDown(nFlags, point);
        return;
    }
    const HWND hWnd = m_hWnd;
    ActivateHostFrame();
    if (!::IsWindow(hWnd))
        return;
    const int index = HitTestButton(point.x, point.y);
    CExtBarButton* b = GetButtonPtr(index);
    if (OnCustomizePress(index, point))
        return;
    if (b == NULL || b->IsSeparator())
    {
        // A press over the bar drags it; one elsewhere (the capture sent it) ends every tracking.
        if (IsScreenPointOverBar(point))
            CExtControlBar::OnLButtonDown(nFlags, point);
        else
            SendMessage(WM_CANCELMODE);
        return;
    }
    UpdateButtonCmdUI(index);
    if (index == m_nBtnIdxMenuTracking || (b->IsDisabled() && !b->IsAbleToTrackMenu(false)))
        return;
    m_nBtnIdxCapture = index;
    b->ModifyStyle(CExtBarButton::kStylePressed);
    b->SetTracking();
    RedrawButton(index);
    b->OnClick(point, true);
    if (!::IsWindow(hWnd))
        return;
    CWnd* ctrl = GetButtonPtr(index) == b ? b->CtrlGet() : NULL;
    if (g_bMenuTracking || (ctrl != NULL && (ctrl->GetSafeHwnd() == NULL || ctrl->IsWindowVisible())) ||
        GetButtonPtr(index) != b)
    {
        m_nBtnIdxCapture = -1;
        return;
    }
    CWnd::SetCapture();
}

void CExtToolControlBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    CExtBarButton* b = GetButtonPtr(m_nBtnIdxCapture);
    if ((b == NULL && m_nBtnIdxHover < 0) || IsResizingOrDragging())
    {
        CExtControlBar::OnLButtonUp(nFlags, point);
        return;
    }
    ResolveClientPoint(point);
    if (b == NULL)
    {
        // A release over a hot button that was never pressed (the press
        // opened a menu, say) only gives the capture back.
        if (GetCapture() == this)
            ReleaseCapture();
        UpdateHover(-1, -1, false);
        return;
    }
    const int index = m_nBtnIdxCapture;
    m_nBtnIdxCapture = -1;
    b->ResetTracking();
    const bool onIt = HitTestButton(point.x, point.y) == index;
    // The command update may have disabled the button since the press.
    if (onIt)
        UpdateButtonCmdUI(index);
    UINT style = b->GetStyle() & ~CExtBarButton::kStylePressed;
    if (onIt && (style & 0x2) != 0 && !b->IsDisabled())
        style = (style & ~CExtBarButton::kStyleIndeterminate) ^ CExtBarButton::kStyleChecked;
    if (GetCapture() == this)
        ReleaseCapture();
    const HWND hWnd = m_hWnd;
    if (onIt)
    {
        b->ModifyStyle(0, CExtBarButton::kStylePressed);
        b->OnClick(point, false);
        if (!::IsWindow(hWnd) || GetButtonPtr(index) != b)
            return;
    }
    RedrawButton(index);
    if (!g_bMenuTracking)
    {
        SetButtonStyle(index, style);
        UpdateButtonCmdUI(index);
    }
    UpdateHover(-1, -1, false);
}

void CExtToolControlBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (IsResizingOrDragging())
        return;
    // Any button, separators included: a separator toggles the docking.
    const int index = FindButtonByPoint(point.x, point.y, 0, 0, false);
    CExtBarButton* b = GetButtonPtr(index);
    if (b == NULL)
    {
        if (IsFloating())
            CExtControlBar::OnLButtonDblClk(nFlags, point);
        return;
    }
    const HWND hWnd = m_hWnd;
    if (b->OnDblClick(point) || !::IsWindow(hWnd))
        return;
    if (b->IsSeparator())
    {
        if (!IsFloating() && IsDockingChangeAllowed())
            ToggleDocking();
        return;
    }
    // A double click acts as a second click.
    SendMessage(WM_LBUTTONUP, nFlags, MAKELPARAM(point.x, point.y));
    if (::IsWindow(hWnd))
        SendMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
}

void CExtToolControlBar::HideScreenTip()
{
    if (m_pScreenTipWnd != NULL && m_pScreenTipWnd->GetSafeHwnd() != NULL)
        m_pScreenTipWnd->Hide();
}

namespace
{
bool IsTipOnScreenElsewhere(CExtPopupMenuTipWnd* tip, const CRect& area)
{
    return tip->GetSafeHwnd() != NULL && tip->IsWindowVisible() && !::EqualRect(&tip->m_rcExcludeArea, &area);
}
} // namespace

bool CExtToolControlBar::ShowHoverTip(CPoint point)
{
    CExtBarButton* b = GetButtonPtr(m_nBtnIdxHover);
    CExtCustomizeSite* site = GetBarCustomizeSite();
    CWnd* tipWnd = GetToolTipWnd();
    if (b == NULL || tipWnd == NULL || g_bMenuTracking || CExtPopupMenuWnd::IsMenuTracking() ||
        (site != NULL && site->IsCustomizeMode()))
    {
        HideScreenTip();
        return false;
    }
    TOOLINFO ti = {};
    ti.cbSize = sizeof(ti);
    ti.hinst = AfxGetInstanceHandle();
    if (b->OnToolHitTest(point, &ti) <= 0 || ti.lpszText == NULL || ti.lpszText == LPSTR_TEXTCALLBACK)
    {
        HideScreenTip();
        return false;
    }
    CRect area(ti.rect);
    ClientToScreen(&area);
    CExtCustomizeCmdScreenTip* screenTip = b->ScreenTipAt(point);
    bool moved = false;
    if (screenTip == NULL || _tcscmp(ti.lpszText, _T("ScreenTip")) != 0)
    {
        HideScreenTip();
        moved = *ti.lpszText != 0 && IsTipOnScreenElsewhere((CExtPopupMenuTipWnd*)tipWnd, area);
        ShowToolTip(tipWnd, area, ti.lpszText);
    }
    else
    {
        ((CExtPopupMenuTipWnd*)tipWnd)->Hide();
        if (m_pScreenTipWnd == NULL)
            m_pScreenTipWnd = new CExtPopupScreenTipWnd;
        CExtCustomizeCmdScreenTip tip;
        tip = *screenTip;
        PrepareScreenTip(b, tip, area);
        // The same tip over the same part stays as it is.
        if (m_pScreenTipWnd->GetSafeHwnd() == NULL || !::EqualRect(&m_pScreenTipWnd->m_rcExcludeArea, &area))
        {
            moved = IsTipOnScreenElsewhere(m_pScreenTipWnd, area);
            m_pScreenTipWnd->Hide();
            m_pScreenTipWnd->m_cmdScreenTip = tip;
            m_pScreenTipWnd->Show(this, &area);
        }
    }
    free(ti.lpszText);
    return moved;
}

bool CExtToolControlBar::OnTrackingMouseMove(UINT nFlags, int x, int y)
{
    // Another popup menu (a context menu, say) owns the mouse meanwhile.
    if (CExtPopupMenuWnd::IsMenuTracking() && !g_bMenuTracking)
        return true;
    if (IsFloating() && g_bFloatingFrameHoverToTop)
    {
        if (CFrameWnd* mini = GetParentFrame())
            mini->BringWindowToTop();
    }
    if (IsResizingOrDragging() || (m_nTrackFlags & (kTrackRowRecalc | kTrackDragging | kTrackDragWait)) != 0)
        return CExtControlBar::OnTrackingMouseMove(nFlags, x, y);
    const CPoint point(x, y);
    CExtBarButton* b = GetButtonPtr(m_nBtnIdxCapture);
    if (b == NULL)
    {
        const HWND hWnd = m_hWnd;
        const bool changed = UpdateHover(-1, -1, true);
        if (!::IsWindow(hWnd))
            return true;
        // An idle bar keeps no capture once the pointer rests over it.
        if (::GetCapture() == m_hWnd && m_nBtnIdxHover < 0 && m_nBtnIdxCapture < 0 && m_nBtnIdxMenuTracking < 0 &&
            IsScreenPointOverBar(point))
            ReleaseCapture();
        const bool tipMoved = ShowHoverTip(point);
        return changed || tipMoved || CExtControlBar::OnTrackingMouseMove(nFlags, x, y);
    }
    // Pressed while the pointer is over the captured button only.
    const bool onIt = HitTestButton(x, y) == m_nBtnIdxCapture;
    const UINT style = b->GetStyle();
    const UINT wanted = onIt ? style | CExtBarButton::kStylePressed : style & ~CExtBarButton::kStylePressed;
    SetButtonStyle(m_nBtnIdxCapture, wanted);
    if (::GetCapture() != m_hWnd)
        m_nBtnIdxCapture = -1;
    UpdateWindow();
    return true;
}

void CExtToolControlBar::OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
{
    CExtControlBar::OnSettingChange(uFlags, lpszSection);
    if (m_dwBarFlags & kNonFrameParent)
        RequestRecalc();
    else if (CFrameWnd* frame = GetParentFrame())
        frame->DelayRecalcLayout();
}

void CExtToolControlBar::OnCancelMode()
{
    CExtControlBar::OnCancelMode();
    CExtBarButton* b = GetButtonPtr(m_nBtnIdxCapture);
    // The button whose menu is open keeps its pressed look.
    if (b != NULL && m_nBtnIdxCapture != m_nBtnIdxMenuTracking)
        b->ModifyStyle(0, CExtBarButton::kStylePressed);
    if (b != NULL)
        b->ResetTracking();
    m_nBtnIdxCapture = -1;
    if (m_nBtnIdxHover >= 0)
        UpdateHover(-1, -1, false);
    if (b != NULL)
    {
        if (GetCapture() == this)
            ReleaseCapture();
        Invalidate();
    }
}

void CExtToolControlBar::OnCaptureChanged(CWnd* pWnd)
{
    // Another window took the mouse: neither a pressed nor a hot button may
    // stay, since no further move reaches this bar to clear it.
    if (pWnd != this && (m_nBtnIdxCapture >= 0 || m_nBtnIdxHover >= 0))
    {
        const HWND hWnd = m_hWnd;
        SendMessage(WM_CANCELMODE);
        if (!::IsWindow(hWnd))
            return;
        m_nBtnIdxCapture = -1;
        m_nBtnIdxHover = -1;
    }
    CExtControlBar::OnCaptureChanged(pWnd);
}

void CExtToolControlBar::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kTimerHover)
    {
        // A button left hot beside the hover button is cleared first.
        if (ClearStaleHover(GetButtonPtr(m_nBtnIdxHover)))
        {
            KillTimer(kTimerHover);
            return;
        }
        const bool allowed = m_nBtnIdxHover >= 0 || IsInActiveWindow();
        if (!allowed || (m_pDockSite != NULL && !m_pDockSite->IsWindowEnabled()))
        {
            // A disabled frame (a modal dialog is up) keeps no hot button nor tip.
            UpdateHover(32767, 32767, false);
            KillTimer(kTimerHover);
            HideScreenTip();
            if (CWnd* tip = GetToolTipWnd())
                ((CExtPopupMenuTipWnd*)tip)->Hide();
            CWnd::CancelToolTips();
            return;
        }
        // The poll only watches the pointer leave the hover button.
        POINT cursor;
        if (m_nBtnIdxHover < 0 || !::GetCursorPos(&cursor))
            return;
        ScreenToClient(&cursor);
        if (HitTestButton(cursor.x, cursor.y) == m_nBtnIdxHover)
            return;
        KillTimer(kTimerHover);
        // A pressed button keeps the mouse: the moves decide its look, a
        // pointer dragged off and back must still find it pressed, and the
        // release polls again. An open popup menu owns the pointer; its
        // closing re-evaluates the hover.
        if (m_nBtnIdxCapture < 0 && !CExtPopupMenuWnd::IsMenuTracking())
            UpdateHover(cursor.x, cursor.y);
        return;
    }
    if (nIDEvent == kTimerDelayedLayout)
    {
        if (CExtPopupMenuWnd::IsMenuTracking() || g_bMenuTracking || GetDraggedBar() != NULL)
            return;
        KillTimer(kTimerDelayedLayout);
        CFrameWnd* frame = GetParentFrame();
        if (frame != NULL)
            frame->RecalcLayout(TRUE);
        if (frame != NULL && frame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)))
            frame->SendMessage(WM_NCPAINT);
        return;
    }
    CExtControlBar::OnTimer(nIDEvent);
}

void CExtToolControlBar::OnSize(UINT nType, int cx, int cy)
{
    CExtControlBar::OnSize(nType, cx, cy);
    // The dragged bar's frame lays out once the drag ends.
    if (GetDraggedBar() == this)
        RecalcButtonPositions();
    else
        RequestRecalc();
    RedrawToolBar();
}

void CExtToolControlBar::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    CExtControlBar::OnWindowPosChanged(lpwndpos);
    RecalcButtonPositions();
    // The selected item's frame is left behind when the bar moves, shows or
    // hides; a bar that only grows or shrinks (an edit of that very item) keeps it.
    const bool movedOrShown =
        (lpwndpos->flags & SWP_NOMOVE) == 0 || (lpwndpos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) != 0;
    CExtCustomizeSite* site = GetBarCustomizeSite();
    if (movedOrShown && site != NULL && site->IsCustomizeMode())
        site->SetActiveItem(NULL);
    RedrawToolBar();
}

void CExtToolControlBar::OnTimerReleased(UINT nTimerId)
{
    CExtControlBar::OnTimerReleased(nTimerId);
    // A button that faded out under a still pointer is lit again.
    if (GetSafeHwnd() != NULL)
        UpdateHover(-1, -1, false);
}

int CExtToolControlBar::GetHelpHitTestResult(int x, int y) const
{
    CExtBarButton* b = GetButtonPtr(HitTestButton(x, y));
    if (b == NULL || b->IsSeparator())
        return -1;
    // A button without help of its own still stands for itself: the frame's
    // own hit test would answer for the bar instead.
    const int id = b->OnHelpHitTest(CPoint(x, y));
    return id == -1 ? -2 : id;
}

INT_PTR CExtToolControlBar::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    // While the bar shows its tips in the shared tip window, an answer here
    // would show the framework's tip beside it.
    if (!IsShowScreenTips() || g_bMenuTracking || CExtPopupMenuWnd::IsMenuTracking() ||
        const_cast<CExtToolControlBar*>(this)->GetToolTipWnd() != NULL || m_bTipsOff)
        return -1;
    CExtBarButton* b = GetButtonPtr(HitTestButton(point.x, point.y));
    const INT_PTR hit = b != NULL && !b->IsSeparator() ? b->OnToolHitTest(point, pTI) : -1;
    return hit != -1 ? hit : CExtControlBar::OnToolHitTest(point, pTI);
}
