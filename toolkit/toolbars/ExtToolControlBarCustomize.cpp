// CExtToolControlBar: keyboard access (mnemonics, tab order, navigation)
// and the hooks the customize site uses to register and rebuild a bar.
#include "ExtBarMdiButtons.h"
#include "ExtCmdManager.h"
#include "ExtCustomizeCmdTreeNode.h"
#include "ExtMenuControlBar.h"
#include "ExtToolControlBar.h"
#include "PopupMenuWnd.h"

#include <climits>
#include <cstdlib>

namespace
{
// Bit of m_nCustomizeFlags that lets a bar join in customizing; the hooks below test it before
// they act. Bit 0x01 of the same byte is separate: it records that the running drag was dropped
// into this bar.
const BYTE kTakesPart = 0x02;
// Node flag that keeps a button out of the show-or-hide menu. FillChevronCustomizeMenu and
// HasCustomizableButtons both test it, so a change to one filter has to be made in the other as
// well.
const DWORD kNodeNotOffered = 0x200;
const UINT_PTR kTimerDelayedLayout = 1092;

// The menu stays open so that several buttons can be toggled in a row.
bool ToggleButtonVisibility(CExtPopupMenuWnd* menu, CExtPopupMenuItemData* item)
{
    // FillChevronCustomizeMenu stored the button in the item, and the bar is reached through it. A
    // button that is no longer in its bar's list is left as it is.
    CExtBarButton* button = (CExtBarButton*)item->m_pCbItem;
    CExtToolControlBar* bar = button != NULL ? button->GetBar() : NULL;
    if (bar == NULL || bar->GetSafeHwnd() == NULL || bar->FindButtonIndex(button) < 0)
        return true;
    // The check mark flips first and the button's state is then read back from it, so the mark and
    // the button cannot disagree.
    item->m_nState2 ^= CExtPopupMenuItemData::kChecked;
    const bool shown = (item->m_nState2 & CExtPopupMenuItemData::kChecked) != 0;
    // The first argument holds the bits to add and the second those to remove, the reverse of
    // CWnd::ModifyStyle. Hiding thus passes kStyleHidden, 0 and showing passes 0, kStyleHidden.
    button->ModifyStyle(shown ? 0 : CExtBarButton::kStyleHidden, shown ? CExtBarButton::kStyleHidden : 0);
    button->Show(shown);
    bar->RecalcButtonPositions();
    bar->Invalidate();
    bar->UpdateWindow();
    // The frame re-lays out once the menu has closed.
    if (bar->m_pDockSite != NULL)
        bar->SetTimer(kTimerDelayedLayout, 1, NULL);
    if (menu->GetSafeHwnd() != NULL)
        menu->Invalidate();
    return true;
}
} // namespace

// Appends one item per button that has a node and is not a separator, the chevron or a document
// button. Each item carries its button and ToggleButtonVisibility as its hook, so a pick acts on
// the button directly and sends no command.
void CExtToolControlBar::FillChevronCustomizeMenu(CExtPopupMenuWnd* popup)
{
    if (popup == NULL)
        return;
    for (int i = 0; i < GetButtonsCount(); i++)
    {
        CExtBarButton* button = GetButtonPtr(i);
        if (button == NULL || button->IsSeparator() || button == (CExtBarButton*)m_pContentExpand ||
            button->IsKindOf(RUNTIME_CLASS(CExtBarMdiDocButton)))
            continue;
        CExtCustomizeCmdTreeNode* node = button->GetCmdNode();
        if (node == NULL || (node->GetFlags() & kNodeNotOffered) != 0)
            continue;
        if (!popup->InsertItem(button->GetCmdID(), -1))
            continue;
        // The item was inserted at position -1, at the end, so the last item is the new one.
        // Inserting elsewhere would hook up the wrong item here.
        CExtPopupMenuItemData& item = popup->GetItem(popup->GetItemCount() - 1);
        item.m_pCbItem = button;
        item.m_pCbCommandHook = ToggleButtonVisibility;
        if (!button->IsHidden())
            item.m_nState2 |= CExtPopupMenuItemData::kChecked;
    }
}

bool CExtToolControlBar::IsCustomizeMode()
{
    return (m_nCustomizeFlags & kTakesPart) != 0 && m_pBarSite != NULL && m_pBarSite->IsCustomizeMode();
}

bool CExtToolControlBar::SetBarCustomizeSite(CExtCustomizeSite* site)
{
    // The site is stored even when the result is false. A bar can therefore have a site without
    // taking part, which is why other methods test kTakesPart besides the pointer.
    m_pBarSite = site;
    return (m_nCustomizeFlags & kTakesPart) != 0 && !IsPanelLayout();
}

// Finds a display name by trying sources in turn, each only while the name is still empty: the
// command's menu text, its toolbar text, the string resource with the bar's id, the window text,
// and last a name made from the id. Id 300 would give "Toolbar #0000012C".
void CExtToolControlBar::FillCustomizeBarInfo(CExtCustomizeSite::TOOLBAR_INFO* info)
{
    const UINT id = GetSafeHwnd() != NULL ? (UINT)GetDlgCtrlID() : 0;
    CString name;
    LPCTSTR profile = g_CmdManagerHolder->GetProfileNameForWnd(GetSafeHwnd());
    CExtCmdItem* item = profile != NULL ? g_CmdManagerHolder->GetCommand(profile, id) : NULL;
    if (item != NULL)
        name = item->m_sMenuText.IsEmpty() ? item->m_sToolbarText : item->m_sMenuText;
    if (name.IsEmpty())
        name.LoadString(id);
    if (name.IsEmpty() && GetSafeHwnd() != NULL)
        GetWindowText(name);
    if (name.IsEmpty())
        name.Format(_T("Toolbar #%08X"), id);
    info->m_strName = name;
    // A caller that wants only the name passes no node; with one, the buttons add their own nodes
    // beneath it.
    if (info->m_pNodeI == NULL)
        return;
    info->m_pNodeI->SetTextInToolbar(name);
    info->m_pNodeI->SetTextInMenu(name);
    const int n = GetButtonsCount();
    // Nodes are built in logical order. A reversed bar keeps its buttons the other way round, so
    // with three buttons the loop visits 2, 1, 0.
    for (int k = 0; k < n; k++)
        m_buttons[IsReversedOrder() ? n - 1 - k : k]->OnCustomizeNodeInit(m_pBarSite, info->m_pNodeI);
}

// Replaces the bar's buttons by ones made from the children of node, pairing them in order.
// Buttons without an initial node stay in place and use up no child; the walk ends when either the
// buttons or the children run out.
void CExtToolControlBar::RebuildFromCustomizeNode(CExtCustomizeCmdTreeNode* node, bool bRecalcLayout)
{
    if (node == NULL || m_pBarSite == NULL)
        return;
    int child = 0;
    const int count = node->GetNodeCount();
    for (int i = 0; i < GetButtonsCount() && child < count; i++)
    {
        CExtBarButton* old = m_buttons[i];
        CExtCustomizeCmdTreeNode* initial = old->GetCmdNode(true);
        if (initial == NULL)
            continue;
        // With four children in reversed order, the first paired button gets child 3 and the next
        // child 2. The counter advances before anything can fail, so one failed button does not
        // shift the pairs after it.
        CExtCustomizeCmdTreeNode* current = node->GetNodeAt(IsReversedOrder() ? count - 1 - child : child);
        child++;
        CExtBarButton* button = m_pBarSite->CreateButtonFromNode(this, initial, current);
        // On failure the old button keeps its place. The new one is still owned here and is
        // deleted; deleting null does nothing.
        if (button == NULL || !InsertSpecButton(i, button, false))
        {
            delete button;
            continue;
        }
        button->SetInitialCmdNode(initial);
        button->SetCmdNode(current);
        button->OnCustomizeNodeUpdate(current);
        // The insertion at i pushed the old button to i + 1. Removing it there keeps the button
        // count unchanged, so the loop's next i is the next old button.
        RemoveButton(i + 1, false);
    }
    if (bRecalcLayout)
        RequestRecalc();
}

// Turns a button index into a position among the nodes, counting the buttons with a node that come
// earlier in logical order. For A, separator, B, where only A and B have nodes, index 2 gives 1
// and reports a separator before it.
int CExtToolControlBar::CountNodeButtonsBefore(int nIndex, bool* pbSeparatorBefore) const
{
    if (pbSeparatorBefore != NULL)
        *pbSeparatorBefore = false;
    const int n = GetButtonsCount();
    if ((m_nCustomizeFlags & kTakesPart) == 0 || n == 0)
        return 0;
    int count = 0;
    if (IsReversedOrder())
    {
        // In reversed order the earlier buttons are those with higher indices, so the count runs
        // down from the end and the separator is looked for at nIndex + 1.
        for (int i = n - 1; i > nIndex; i--)
            count += m_buttons[i]->GetCmdNode() != NULL ? 1 : 0;
        if (pbSeparatorBefore != NULL && nIndex + 1 < n)
            *pbSeparatorBefore = m_buttons[nIndex + 1]->IsSeparator();
        return count;
    }
    for (int i = 0; i < nIndex && i < n; i++)
        count += m_buttons[i]->GetCmdNode() != NULL ? 1 : 0;
    // nIndex may equal the count, which means the position behind the last button; the last button
    // is then the one tested.
    if (pbSeparatorBefore != NULL && nIndex >= 1 && nIndex - 1 < n)
        *pbSeparatorBefore = m_buttons[nIndex - 1]->IsSeparator();
    return count;
}

// Answers whether FillChevronCustomizeMenu would find a button to offer, using the same filters,
// but only for a visible bar that is neither a panel nor like a menu bar.
bool CExtToolControlBar::HasCustomizableButtons() const
{
    // This reads the bar's own visible bit, so a bar whose parent window is hidden still counts as
    // visible.
    if ((m_nCustomizeFlags & kTakesPart) == 0 || IsPanelLayout() || IsMenuBarLike() || GetSafeHwnd() == NULL ||
        (GetStyle() & WS_VISIBLE) == 0)
        return false;
    for (int i = 0; i < GetButtonsCount(); i++)
    {
        CExtBarButton* b = m_buttons[i];
        CExtCustomizeCmdTreeNode* node = b->GetCmdNode();
        if (!b->IsSeparator() && b != m_pContentExpand && !b->IsKindOf(RUNTIME_CLASS(CExtBarMdiDocButton)) &&
            node != NULL && (node->GetFlags() & kNodeNotOffered) == 0)
            return true;
    }
    return false;
}

int CExtToolControlBar::FindButtonByMnemonic(TCHAR ch) const
{
    // CharUpper works on a null-terminated string in place, hence the two-character buffers. Both
    // sides are raised to upper case, so typing f finds "&File".
    TCHAR wanted[2] = {ch, 0};
    ::CharUpper(wanted);
    for (int i = 0; i < GetButtonsCount(); i++)
    {
        CExtBarButton* b = m_buttons[i];
        if (b->IsSeparator() || !b->IsVisible() || b->IsHidden() || b == m_pContentExpand ||
            b->IsKindOf(RUNTIME_CLASS(CExtBarMdiDocButton)))
            continue;
        // Both ids are compared as signed numbers, so a button with an id of zero or with the top
        // bit set has no mnemonic here.
        if ((int)b->GetCmdID(false) <= 0 || (int)b->GetCmdID(true) <= 0)
            continue;
        const CString text = b->GetText();
        const int amp = text.Find(_T('&'));
        // An ampersand at the very end has no letter behind it. When several buttons share a
        // letter, the one with the lowest index wins.
        if (amp < 0 || amp + 1 >= text.GetLength())
            continue;
        TCHAR found[2] = {text[amp + 1], 0};
        ::CharUpper(found);
        if (found[0] == wanted[0])
            return i;
    }
    return -1;
}

int CExtToolControlBar::GetNextVisibleButton(int nFrom, bool bForward, bool bSkipDisabled) const
{
    const int n = GetButtonsCount();
    // An empty bar gives -1, and a bar with one button gives 0 without a test of whether that
    // button is visible.
    if (n <= 1)
        return n - 1;
    int i = nFrom;
    for (int step = 0; step < n; step++)
    {
        // The index wraps at both ends: with four buttons, forward from 3 gives 0 and back from 0
        // gives 3. Adding n before the remainder keeps it from going negative. Starting forward
        // from -1 begins at 0.
        i = bForward ? (i + 1) % n : (i - 1 + n) % n;
        if (i == nFrom)
            break;
        CExtBarButton* b = m_buttons[i];
        if (b->IsVisibleLeaf() && !(bSkipDisabled && b->IsDisabled()))
            return i;
    }
    // No other button qualified, so the caller gets its own index back and can tell that nothing
    // moved.
    return nFrom;
}

// Lists the visible leaf buttons in bar order. An override that returns false makes NavigateByKey
// treat Tab as the right arrow, or as the left arrow with Shift.
bool CExtToolControlBar::GetTabOrderButtons(ButtonArray_t& arr) const
{
    arr.RemoveAll();
    for (int i = 0; i < GetButtonsCount(); i++)
        if (m_buttons[i]->IsVisibleLeaf())
            arr.Add(m_buttons[i]);
    return true;
}

namespace
{
// How far a candidate lies from the current rectangle along the key's
// direction (its near edge), and off that line (centre to centre); a
// negative distance means it is not on the travel side.
struct NavMeasure
{
    int along, across;
};

// For the right arrow, a current rectangle spanning 100 to 120 and a candidate starting at 130
// give a distance of 10. A candidate starting at 90 gives -30 and is rejected by the caller. The
// default case serves the down arrow.
NavMeasure MeasureNavCandidate(UINT nVK, const CRect& cur, const CRect& rc)
{
    const CPoint c = cur.CenterPoint(), r = rc.CenterPoint();
    switch (nVK)
    {
    case VK_LEFT:
        return {cur.left - rc.right, abs(r.y - c.y)};
    case VK_RIGHT:
        return {rc.left - cur.right, abs(r.y - c.y)};
    case VK_UP:
        return {cur.top - rc.bottom, abs(r.x - c.x)};
    default:
        return {rc.top - cur.bottom, abs(r.x - c.x)};
    }
}

// Tells whether two rectangles share part of the line of travel. The comparisons are strict, so
// spans of 10 to 30 and 30 to 50 only touch and do not count.
bool OverlapsAcross(UINT nVK, const CRect& cur, const CRect& rc)
{
    if (nVK == VK_LEFT || nVK == VK_RIGHT)
        return rc.top < cur.bottom && rc.bottom > cur.top;
    return rc.left < cur.right && rc.right > cur.left;
}

// Squared distances order the same way as real ones, so no root is needed; the 64-bit products
// leave room for large coordinates.
long long CentreDistance2(const CRect& a, const CRect& b)
{
    const long long dx = a.CenterPoint().x - b.CenterPoint().x, dy = a.CenterPoint().y - b.CenterPoint().y;
    return dx * dx + dy * dy;
}
} // namespace

// Picks the button that a key moves to. The result is -1 when the key is not taken or the move is
// vetoed, nCurrent when there is nowhere to go, and the target's index otherwise.
int CExtToolControlBar::NavigateByKey(UINT nVK, int nCurrent)
{
    // Only ribbon pages switch key navigation on; tool bars never move this way.
    if ((m_nStateFlags & 0x06) == 0)
        return -1;
    if (nVK != VK_TAB && nVK != VK_LEFT && nVK != VK_RIGHT && nVK != VK_UP && nVK != VK_DOWN)
        return -1;
    const bool back = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    ButtonArray_t order;
    if (nVK == VK_TAB && !GetTabOrderButtons(order))
        nVK = back ? VK_LEFT : VK_RIGHT;
    const int n = GetButtonsCount();
    if (n == 0)
        return -1;
    // With no valid current button, navigation enters at the leftmost visible one, and at the
    // topmost of those that share the same left edge.
    if (nCurrent < 0 || nCurrent >= n)
    {
        int best = -1;
        for (int i = 0; i < n; i++)
        {
            if (!m_buttons[i]->IsVisibleLeaf())
                continue;
            const CRect rc = m_buttons[i]->Rect(), rb = best >= 0 ? m_buttons[best]->Rect() : CRect();
            if (best < 0 || rc.left < rb.left || (rc.left == rb.left && rc.top < rb.top))
                best = i;
        }
        return best;
    }
    if (nVK == VK_TAB)
    {
        for (INT_PTR k = 0; k < order.GetSize(); k++)
            if (order[k] == m_buttons[nCurrent])
            {
                // Going back adds size - 1 in place of subtracting 1, so the value never drops
                // below zero: with five buttons, back from 0 is (0 + 4) % 5 = 4.
                const INT_PTR next = (k + (back ? order.GetSize() - 1 : 1)) % order.GetSize();
                return FindButtonIndex(order[next]);
            }
        return nCurrent;
    }
    const bool horz = nVK == VK_LEFT || nVK == VK_RIGHT;
    // Bit 0x02 enables the horizontal arrows and bit 0x04 the vertical ones. An arrow of the other
    // direction is taken but leaves the current button in place.
    if ((m_nStateFlags & (horz ? 0x02 : 0x04)) == 0)
        return nCurrent;
    CExtBarButton* cur = m_buttons[nCurrent];
    const CRect rcCur = cur->RibbonCalcGroupRect();
    const bool lineRequired = IsNavigationLineRequired(cur, nVK);
    // First the buttons of the current one's kind, then any in its line,
    // then any at all.
    for (int pass = 0; pass < 3; pass++)
    {
        int best = -1;
        NavMeasure bestAt = {INT_MAX, INT_MAX};
        for (int i = 0; i < n; i++)
        {
            CExtBarButton* b = m_buttons[i];
            if (i == nCurrent || !b->IsVisibleLeaf())
                continue;
            if (pass == 0 && b->GetRuntimeClass() != cur->GetRuntimeClass())
                continue;
            const CRect rc = b->RibbonCalcGroupRect();
            // The line test applies to the first two passes and only when the bar asks for it. The
            // last pass drops it, so a button off the line can still be reached when none lies on
            // it.
            if (pass < 2 && lineRequired && !OverlapsAcross(nVK, rcCur, rc))
                continue;
            const NavMeasure at = MeasureNavCandidate(nVK, rcCur, rc);
            // Drops candidates behind the current button and those farther along than the best so
            // far. Only a nearer one or a tie reaches the comparison below.
            if (at.along < 0 || at.along > bestAt.along)
                continue;
            // The nearer edge wins, then the smaller sideways offset: after a candidate at (4,
            // 10), one at (4, 0) takes over. The first candidate is taken through best < 0, so the
            // next test never indexes with -1.
            bool take = at.along < bestAt.along || best < 0 || at.across < bestAt.across;
            // A candidate that did not win on those measures may still replace a sibling under the
            // same parent button if its centre is nearer to the current one.
            if (!take && b->GetParentButton() == m_buttons[best]->GetParentButton())
                take = CentreDistance2(rc, rcCur) < CentreDistance2(m_buttons[best]->RibbonCalcGroupRect(), rcCur);
            if (take)
            {
                best = i;
                bestAt = at;
            }
        }
        // A veto by AcceptNavigationTarget ends the search with -1; the later, looser passes are
        // not tried.
        if (best >= 0)
            return AcceptNavigationTarget(nVK, pass, cur, m_buttons[best]) ? best : -1;
    }
    return nCurrent;
}

// Works out where on this button a drop would land: -1 for the front quarter, -2 for the middle
// half, 1 for the rear quarter, and 0 when the button is no drop target. It also opens or closes
// the button's submenu as the drag passes over.
int CExtBarButton::OnCustomizeCalcDropPos(CPoint point, bool bEnableSubmenuTracking)
{
    if (IsSeparator() || !IsCustomizeDropTarget() || m_pNode == NULL)
        return 0;
    const bool alongX = m_pBar == NULL || (m_pBar->m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
    const int start = alongX ? m_rc.left : m_rc.top, length = alongX ? m_rc.Width() : m_rc.Height();
    const int at = alongX ? point.x : point.y;
    const int first = start + length / 4, second = first + length / 2;
    // For a button at 100 that is 40 long, the limits are 110 and 130: positions up to 110 give
    // -1, 111 to 129 give -2, and 130 or more give 1.
    const int pos = at <= first ? -1 : (at < second ? -2 : 1);
    CExtCustomizeSite* site = m_pBar != NULL ? m_pBar->GetBarCustomizeSite() : NULL;
    if (site == NULL)
        return pos;
    // A dragged command can be dropped inside the menu of the button under it.
    if (bEnableSubmenuTracking && IsAbleToTrackMenu(true) && m_pBar->IsCustomizeMode())
        TrackCustomizeSubmenu(point);
    else
        CloseCustomizeSubmenu(*site);
    return pos;
}

void CExtBarButton::TrackCustomizeSubmenu(CPoint point)
{
    CExtCustomizeSite* site = m_pBar != NULL ? m_pBar->GetBarCustomizeSite() : NULL;
    if (site == NULL || m_pNode == NULL || m_pBar->GetSafeHwnd() == NULL)
        return;
    // The site works in screen coordinates, so copies of the rectangle and the point are converted
    // and m_rc stays in client coordinates.
    CRect rc = m_rc;
    m_pBar->ClientToScreen(&rc);
    m_pBar->ClientToScreen(&point);
    site->TrackCustomizePopup(m_pNode, &rc, point.x, point.y, GetTrackPopupFlags());
}

// Only a menu that the drag opened closes: the one holding the dragged
// command is its drag source and must outlive the drag.
void CExtBarButton::CloseCustomizeSubmenu(CExtCustomizeSite& site)
{
    CExtCustomizeCmdTreeNode* open = site.GetCustomizePopupNode();
    CExtCustomizeCmdTreeNode* dragged = site.GetDraggedNode();
    if (open == NULL || site.GetCustomizePopup() == NULL || dragged == NULL || open == dragged ||
        open->IsAncestorOf(dragged))
        return;
    site.SetCustomizePopupState(-1);
}

// Marks the button that a drop would land beside and returns the effect, or 0 when no drop is
// possible. m_pDropTargetButton and m_nDropPos hold the result until OnCustomizeDrop or
// OnCustomizeDragLeave uses them.
int CExtToolControlBar::OnCustomizeDragOver(CExtCustomizeSite::CCmdDragInfo&, CPoint point, DWORD keyState)
{
    if ((m_nCustomizeFlags & kTakesPart) == 0 || GetSafeHwnd() == NULL)
        return 0;
    // With Ctrl the effect is 1, a copy, otherwise 2, a move; the values equal DROPEFFECT_COPY and
    // DROPEFFECT_MOVE.
    const int effect = (keyState & MK_CONTROL) != 0 ? 1 : 2;
    // A floating bar stays visible above other floating frames while it is a drop target.
    if (IsFloating())
    {
        if (CFrameWnd* mini = GetParentFrame())
            mini->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // A bar without ordinary buttons takes the drop anywhere. With no target button set,
    // OnCustomizeDrop then inserts at index 0, or at 1 behind a leading document button.
    if (CountOrdinaryButtons() <= 0)
        return effect;
    // The old target is marked for repainting while it is still known. UpdateWindow paints it
    // further down, after the target has moved on, which takes its mark away.
    if (m_pDropTargetButton != NULL)
        RedrawButton(FindButtonIndex(m_pDropTargetButton));
    // The nearest shown button; a separator passes the drop to the one before it.
    int best = FindButtonByPoint(point.x, point.y, 0, 0, true);
    if (best > 0 && m_buttons[best]->IsSeparator())
        best--;
    CExtBarButton* target = GetButtonPtr(best);
    const int pos = target != NULL ? target->OnCustomizeCalcDropPos(point, true) : 0;
    m_pDropTargetButton = pos != 0 ? target : NULL;
    m_nDropPos = pos;
    if (m_pDropTargetButton != NULL)
        RedrawButton(best);
    UpdateWindow();
    return pos != 0 ? effect : 0;
}

void CExtToolControlBar::OnCustomizeDragLeave()
{
    if ((m_nCustomizeFlags & kTakesPart) == 0 || m_pDropTargetButton == NULL)
        return;
    RedrawButton(FindButtonIndex(m_pDropTargetButton));
    m_pDropTargetButton = NULL;
    m_nDropPos = 0;
    UpdateWindow();
}

// Carries out a drop at the place that OnCustomizeDragOver marked. It first checks for a move that
// only changes a group; otherwise the site inserts the command's button.
bool CExtToolControlBar::OnCustomizeDrop(CExtCustomizeSite::CCmdDragInfo& data, CPoint, DWORD effect)
{
    if ((m_nCustomizeFlags & kTakesPart) == 0 || effect == 0)
        return false;
    // A bar's leading document button stays first.
    int index = StartsWithMdiDocButton() ? 1 : 0;
    if (m_pDropTargetButton != NULL)
    {
        const int c = FindButtonIndex(m_pDropTargetButton);
        RedrawButton(c);
        // A source button is set only while the drag started in this bar, so a command from
        // elsewhere, or a copy, goes straight to the insertion.
        if (effect == 2 && m_pDragSourceButton != NULL)
        {
            const int handled = MoveGroupMark(c, m_nDropPos);
            if (handled >= 0)
            {
                m_pDropTargetButton = NULL;
                m_nDropPos = 0;
                UpdateWindow();
                if (handled == 0)
                    return false;
                // This bit makes OnCustomizeDragComplete keep the source button. Without it, the
                // drop would look like a move elsewhere and the button would be removed.
                m_nCustomizeFlags |= 0x01;
                RelayoutAfterCustomize();
                return true;
            }
        }
        // Both the front quarter and the middle insert before the target, the rear quarter behind
        // it: with the target at 3, positions -1 and -2 give 3, and 1 gives 4.
        index = m_nDropPos >= 0 ? c + 1 : c;
        m_pDropTargetButton = NULL;
        m_nDropPos = 0;
        UpdateWindow();
    }
    // A drop counts only when the site really inserted a button; otherwise
    // the drag source would delete its button and the command be lost.
    CExtCustomizeSite* site = GetBarCustomizeSite();
    if (site == NULL)
        return false;
    const int before = GetButtonsCount();
    site->InsertNodeButton(data, this, index, true);
    if (GetButtonsCount() <= before)
        return false;
    m_nCustomizeFlags |= 0x01;
    if (m_pDockSite != NULL && !IsFloating())
    {
        Invalidate();
        m_pDockSite->DelayRecalcLayout();
    }
    return true;
}

// ---- customize mode and dragging a button's command ------------------------------

void CExtToolControlBar::OnCustomizeModeEnter()
{
    if ((m_nCustomizeFlags & kTakesPart) == 0 || m_pBarSite == NULL || GetSafeHwnd() == NULL || m_pDockBar == NULL ||
        !IsKindOfClassNamed(m_pDockBar, "CExtDockOuterBar"))
        return;
    m_pBarSite->RegisterDropTarget(this, this);
    // Only a docked bar that shares its row and has buttons behind its chevron goes on from here;
    // the others are just registered for drops.
    if (!IsDocked() || IsFullRowMode() || GetButtonsCount() == 0 || m_pContentExpand == NULL ||
        m_pContentExpand->GetButtons().GetSize() == 0)
        return;
    // A row break on each side that touches another bar: the bar then has
    // the row to itself and shows all its buttons in several rows.
    CPtrArray& bars = m_pDockBar->m_arrBars;
    INT_PTR at = -1;
    for (INT_PTR i = 0; i < bars.GetSize() && at < 0; i++)
        if (bars[i] == this)
            at = i;
    if (at < 0)
        return;
    // The dock bar's array separates rows with null entries. The break behind goes in first, so
    // that at still points to this bar for the one in front: A, this, B becomes A, null, this,
    // null, B.
    if (at + 1 < bars.GetSize() && bars[at + 1] != NULL)
        bars.InsertAt(at + 1, (void*)NULL);
    if (at > 0 && bars[at - 1] != NULL)
        bars.InsertAt(at, (void*)NULL);
    Invalidate();
}

bool CExtToolControlBar::OnCustomizePress(int nIndex, CPoint point)
{
    CExtBarButton* button = GetButtonPtr(nIndex);
    CExtCustomizeSite* site = GetBarCustomizeSite();
    CExtCustomizeCmdTreeNode* node = button != NULL ? button->GetCmdNode() : NULL;
    // Outside customize mode the press counts only with Alt held down. A button without a node is
    // never taken, so its press goes on as a normal click.
    if (node == NULL || site == NULL || (m_nCustomizeFlags & kTakesPart) == 0 ||
        !(site->IsCustomizeMode() || (::GetKeyState(VK_MENU) & 0x8000) != 0))
        return false;
    m_nBtnIdxCapture = -1;
    // Such a button cannot be dragged, but the press is still used up, so it does not run the
    // command.
    if (!button->IsCustomizeDropTarget())
        return true;
    // Resizing and dragging run until the mouse is released and may destroy the bar. The saved
    // handle lets the code afterwards test for that before it touches a member.
    const HWND hWnd = m_hWnd;
    if (site->IsCustomizeMode())
    {
        if (TrackFieldResize(button, point))
            return true;
        button->OnCustomizeUpdateActiveItem();
    }
    // Ends any capture or menu tracking still in progress before the drag takes over the mouse.
    SendMessage(WM_CANCELMODE);
    // A menu button shows its menu, so that its commands can be dragged too.
    if (site->IsCustomizeMode() && button->IsAbleToTrackMenu(true) && site->GetCustomizePopupNode() != node)
        button->TrackCustomizeSubmenu(point);
    else
        site->ParkCustomizePopup();
    // Clears what an earlier drag left behind. The source button has to be set before
    // DoDragCommand, because the drop and completion hooks run during that call and read it.
    m_nCustomizeFlags &= ~0x01;
    m_pDragSourceButton = button;
    m_pDropTargetButton = NULL;
    m_nDropPos = 0;
    RedrawButton(nIndex);
    const CRect start(0, 0, 1, 1);
    site->DoDragCommand(this, (DWORD_PTR)button->GetCmdNode(true), node, &start);
    if (::IsWindow(hWnd))
    {
        m_nCustomizeFlags &= ~0x01;
        m_pDragSourceButton = NULL;
        m_pDropTargetButton = NULL;
        m_nDropPos = 0;
    }
    return true;
}

bool CExtToolControlBar::TrackFieldResize(CExtBarButton* button, CPoint point)
{
    CExtCustomizeSite* site = GetBarCustomizeSite();
    CExtCustomizeCmdTreeNode* node = button->GetCmdNode();
    // With Alt, Ctrl or Shift held, the press is left to the command drag even when it falls on
    // the resize edge.
    const bool modifier = (::GetKeyState(VK_MENU) & 0x8000) != 0 || (::GetKeyState(VK_CONTROL) & 0x8000) != 0 ||
                          (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if (site == NULL || node == NULL || modifier || !button->IsCustomizeActiveItem())
        return false;
    const int side = button->OnCustomizeResizeHitTest(point);
    if (side == 0)
        return false;
    int minWidth = 0, maxWidth = 0x7FFF;
    site->GetTextFieldWidthLimits(button, node, minWidth, maxWidth);
    RECT rc = button->Rect();
    const HWND hWnd = m_hWnd;
    // The window is tested only after the tracking, which may have destroyed it. A press on the
    // edge counts as taken even when no new width results.
    if (site->TrackTextFieldResize(side, hWnd, node, button, minWidth, maxWidth, &rc) && ::IsWindow(hWnd))
    {
        RelayoutAfterCustomize();
        site->SetActiveItem(node, hWnd);
    }
    return true;
}

bool CExtToolControlBar::SetButtonCursor()
{
    CPoint point;
    if (!::GetCursorPos(&point))
        return false;
    ScreenToClient(&point);
    // Separators are asked too: a derived one may set a cursor of its own.
    CExtBarButton* button = GetButtonPtr(FindButtonByPoint(point.x, point.y, 0, 0, false));
    return button != NULL && button->OnCustomizeSetCursor(point);
}

void CExtToolControlBar::OnCustomizeDragComplete(DWORD effect, bool cancelled, bool* keepActive)
{
    if ((m_nCustomizeFlags & kTakesPart) == 0)
        return;
    // The index is -1 when the source button has already left the bar. FindButtonIndex compares
    // pointers only, so it can also be called again below, after the button may have been removed.
    const int index = FindButtonIndex(m_pDragSourceButton);
    CExtCustomizeSite* site = GetBarCustomizeSite();
    const bool droppedHere = (m_nCustomizeFlags & 0x01) != 0;
    // A drop a target refused keeps the button: only a move or a drag off
    // every target takes it from the bar.
    const bool refused = effect == DROPEFFECT_NONE && site != NULL && site->WasDropRefused();
    if (index < 0 || cancelled || droppedHere || refused)
        RedrawButton(index);
    else if (effect == DROPEFFECT_COPY)
    {
        RedrawButton(index);
        RelayoutAfterCustomize();
    }
    else
        RemoveDraggedButton(index);
    // The item stays active only when the button was in the bar before this call and is still
    // there, and the drop landed here or was refused.
    if (site != NULL && site->IsCustomizeMode() && keepActive != NULL && (droppedHere || refused) && index >= 0 &&
        FindButtonIndex(m_pDragSourceButton) >= 0)
        *keepActive = true;
    m_nCustomizeFlags &= ~0x01;
    m_pDragSourceButton = NULL;
    m_pDropTargetButton = NULL;
    m_nDropPos = 0;
    if (GetSafeHwnd() != NULL)
        UpdateWindow();
}

// The command was moved elsewhere or dragged off: its group passes on to
// the next node, or the second node stops starting one when it becomes first.
void CExtToolControlBar::RemoveDraggedButton(int index)
{
    CExtCustomizeSite* site = GetBarCustomizeSite();
    CExtBarButton* button = GetButtonPtr(index);
    // The site's dragged node is preferred; the button's own node serves when the site names none.
    CExtCustomizeCmdTreeNode* node = site != NULL ? site->GetDraggedNode() : NULL;
    if (node == NULL && button != NULL)
        node = button->GetCmdNode();
    CExtCustomizeCmdTreeNode* parent = node != NULL ? node->GetParentNode() : NULL;
    bool dropOwnSeparator = false, secondLost = false;
    if (parent != NULL)
    {
        const int pos = parent->GetNodeIndex(node), count = parent->GetNodeCount();
        // Flag 0x10 on a node marks it as the first of a group, shown as a separator button in
        // front of it. Flag and separator are changed together here and in the methods below.
        const bool startedGroup = (node->GetFlags() & 0x10) != 0;
        bool passedOn = false;
        // With B and C in one group behind A, dragging B off gives C the flag and the separator
        // stays. If C already starts its own group, nothing is passed on and B's separator is
        // removed.
        if (startedGroup && pos + 1 < count && (parent->GetNodeAt(pos + 1)->GetFlags() & 0x10) == 0)
        {
            parent->GetNodeAt(pos + 1)->ModifyFlags(0x10);
            passedOn = true;
        }
        // The second node moves to the front, where no group can start. This runs after the flag
        // was passed on, so it also clears a flag that the second node has only just received.
        if (pos == 0 && count >= 2 && (parent->GetNodeAt(1)->GetFlags() & 0x10) != 0)
        {
            parent->GetNodeAt(1)->ModifyFlags(0, 0x10);
            secondLost = true;
        }
        dropOwnSeparator = startedGroup && !passedOn;
    }
    RemoveNodeButton(index, node, dropOwnSeparator, secondLost);
}

void CExtToolControlBar::RemoveCustomizedButton(int index)
{
    CExtBarButton* button = GetButtonPtr(index);
    if (button == NULL)
        return;
    // The neighbours are read before the removal, while the indices around the button still hold.
    CExtBarButton* front = GroupNeighbour(index, true);
    CExtBarButton* behind = GroupNeighbour(index, false);
    const bool ownSeparator = front != NULL && front->IsSeparator();
    // A button alone in its group leaves the next group as it is.
    const bool nextSeparator = !ownSeparator && behind != NULL && behind->IsSeparator();
    if (nextSeparator)
    {
        // For A, separator, B with A removed at index 0, the separator is at 1 and B at 2. B loses
        // its group flag because its separator is about to go.
        CExtBarButton* next = GetButtonPtr(IsReversedOrder() ? index - 2 : index + 2);
        if (next != NULL && next->GetCmdNode() != NULL)
            next->GetCmdNode()->ModifyFlags(0, 0x10);
    }
    RemoveNodeButton(index, button->GetCmdNode(), ownSeparator, nextSeparator);
}

// The button beside the one at index where its node's separator sits
// (front), or on the other side; right-to-left order puts it after.
CExtBarButton* CExtToolControlBar::GroupNeighbour(int index, bool front) const
{
    // In normal order the front neighbour is at index - 1. In reversed order front equals
    // IsReversedOrder(), so it is at index + 1. At either end there may be no neighbour, so
    // callers test for null.
    return GetButtonPtr(front != IsReversedOrder() ? index - 1 : index + 1);
}

// Takes the button and its node out, then the separator that was in front
// of it (own) and the one behind it (next) when asked.
void CExtToolControlBar::RemoveNodeButton(int index, CExtCustomizeCmdTreeNode* node, bool ownSeparator,
                                          bool nextSeparator)
{
    CExtCustomizeSite* site = GetBarCustomizeSite();
    CExtBarButton* button = GetButtonPtr(index);
    if (site != NULL && node != NULL)
    {
        // The popup that shows this node's menu is put aside before the node is taken out, so it
        // does not go on showing a node that has left the tree.
        if (site->GetCustomizePopupNode() == node)
            site->ParkCustomizePopup();
        // The site must not go on naming what is freed here.
        if (site->GetActiveItem() == node || (button != NULL && site->GetActiveItem() == button))
            site->SetActiveItem(NULL, NULL);
        if (site->GetDraggedNode() == node)
            site->SetDraggedNode(NULL);
    }
    // The button goes before its node. Take a button at 3 with separators at 2 and 4: afterwards
    // the one behind it is at 3 and the one in front still at 2, the positions used below.
    RemoveButton(index, true);
    if (node != NULL && node->GetParentNode() != NULL)
        node->RemoveFromParent(site);
    // The one at index goes first, so that index - 1 still holds.
    if (IsReversedOrder() ? ownSeparator : nextSeparator)
        RemoveSeparatorAt(index);
    if (IsReversedOrder() ? nextSeparator : ownSeparator)
        RemoveSeparatorAt(index - 1);
    RelayoutAfterCustomize();
}

// Checks what it is about to remove, so an index that turns out to hold a command button, or none
// at all, changes nothing.
bool CExtToolControlBar::RemoveSeparatorAt(int index)
{
    CExtBarButton* b = GetButtonPtr(index);
    if (b == NULL || !b->IsSeparator())
        return false;
    RemoveButton(index, true);
    return true;
}

void CExtToolControlBar::RelayoutAfterCustomize()
{
    if (GetSafeHwnd() == NULL)
        return;
    // A bar in a dock bar can change the size of its row, so the whole frame lays out again. Any
    // other bar only repositions its own buttons.
    if (m_pDockBar != NULL)
    {
        if (CFrameWnd* frame = GetParentFrame())
        {
            frame->RecalcLayout();
            if (IsFloating())
                frame->SendMessage(WM_NCPAINT);
        }
    }
    else
        RecalcButtonPositions();
    Invalidate();
}

bool CExtToolControlBar::StartsWithMdiDocButton() const
{
    CExtBarButton* first = GetButtonPtr(0);
    return first != NULL && first->IsKindOf(RUNTIME_CLASS(CExtBarMdiDocButton));
}

// Buttons a drop can land beside: neither the content-expand button nor a
// document button at either end.
int CExtToolControlBar::CountOrdinaryButtons() const
{
    // For document button, A, B, document button, chevron, last goes from 4 to 3 to 2 and first is
    // 1, which leaves two. Separators in between are counted too.
    int last = GetButtonsCount() - 1;
    if (last >= 0 && m_buttons[last] == m_pContentExpand)
        last--;
    int first = StartsWithMdiDocButton() ? 1 : 0;
    if (last >= first && m_buttons[last]->IsKindOf(RUNTIME_CLASS(CExtBarMdiDocButton)))
        last--;
    int n = 0;
    for (int i = first; i <= last; i++)
        n += m_buttons[i] != m_pContentExpand ? 1 : 0;
    return n;
}

// A move of a button onto itself, or onto the front half of the next one,
// only starts or ends its group: -1 not such a move, 0 refused, 1 done.
int CExtToolControlBar::MoveGroupMark(int c, int pos)
{
    // c is the index of the target button and pos the part of it that was hit. All changes set or
    // clear the node's group flag and add or remove the separator in the same step.
    const int source = FindButtonIndex(m_pDragSourceButton);
    CExtBarButton* before = GetButtonPtr(c - 1);
    if (source == c)
    {
        CExtCustomizeCmdTreeNode* node = m_pDragSourceButton->GetCmdNode();
        // The middle of the button itself means no change, so the drop is refused and the button
        // stays where it is.
        if (pos == -2 || node == NULL)
            return 0;
        // No group can start right behind a leading document button.
        const bool behindDoc = c == 1 && StartsWithMdiDocButton();
        // Dropping a button on its own rear quarter starts a group, provided an ordinary button
        // comes before it. A separator already there, or no button at all, leads to the refusal
        // below.
        if (pos >= 0 && c >= 1 && !behindDoc && before != NULL && !before->IsSeparator())
        {
            node->ModifyFlags(0x10);
            // The separator takes index c and moves the button to c + 1, so it ends up directly in
            // front of it.
            InsertButton(c, ID_SEPARATOR, true);
            return 1;
        }
        // Dropping a button on its own front quarter joins it to the group before, by taking away
        // the separator between them.
        if (pos < 0 && before != NULL && before->IsSeparator())
        {
            node->ModifyFlags(0, 0x10);
            RemoveButton(c - 1, true);
            return 1;
        }
        return 0;
    }
    // The source sits right before the target, so inserting it there would leave the order
    // unchanged. The drop is read as the wish to start a group at the source instead.
    if (source == c - 1 && pos < 0 && source >= 1 && !(source == 1 && StartsWithMdiDocButton()))
    {
        CExtBarButton* beforeSource = GetButtonPtr(c - 2);
        CExtCustomizeCmdTreeNode* node = m_pDragSourceButton->GetCmdNode();
        // Without a node, or with a separator already in front, this is no group change; -1 sends
        // the drop on to the ordinary insertion.
        if (node == NULL || beforeSource == NULL || beforeSource->IsSeparator())
            return -1;
        node->ModifyFlags(0x10);
        InsertButton(source, ID_SEPARATOR, true);
        return 1;
    }
    return -1;
}

// ---- the button context menu in customize mode ---------------------------------------

void CExtToolControlBar::OnRButtonUp(UINT nFlags, CPoint point)
{
    const int index = HitTestButton(point.x, point.y);
    CExtBarButton* button = GetButtonPtr(index);
    if (button != NULL && !button->IsSeparator() && button != m_pContentExpand &&
        !button->IsKindOf(RUNTIME_CLASS(CExtBarMdiDocButton)))
    {
        if (IsCustomizeMode() && GetBarCustomizeSite() != NULL)
        {
            if (OnCustomizeContextMenu(index, point))
                return;
        }
        else
        {
            // A button may answer the release itself (a text field shows its edit menu).
            const HWND hWnd = m_hWnd;
            // A point far outside the bar clears the hover look before the button opens a menu of
            // its own.
            if (m_nBtnIdxHover >= 0)
                UpdateHover(32767, 32767, true);
            if (!::IsWindow(hWnd))
                return;
            // Clearing the hover calls into buttons and may change the list, so the button is
            // looked up again and compared before it is used.
            const bool handled = GetButtonPtr(index) == button && button->OnRClick(point, false);
            if (handled || !::IsWindow(hWnd))
                return;
        }
    }
    CExtControlBar::OnRButtonUp(nFlags, point);
}

bool CExtToolControlBar::OnCustomizeContextMenu(int nIndex, CPoint point)
{
    CExtCustomizeSite* site = GetBarCustomizeSite();
    CExtBarButton* button = GetButtonPtr(nIndex);
    if (site == NULL || !IsCustomizeMode() || button == NULL || button->IsSeparator() || button == m_pContentExpand)
        return false;
    CExtCustomizeCmdTreeNode* node = button->GetCmdNode();
    if (node == NULL)
        return true; // in customize mode the click goes nowhere else
    // An open customize popup is put aside first, then the clicked button becomes the active item,
    // so the menu acts on what the user sees selected.
    site->ParkCustomizePopup();
    button->OnCustomizeUpdateActiveItem();
    if (!site->SetAuxObject(node))
        return true;
    Invalidate();
    const HWND hWnd = m_hWnd;
    CPoint screen = point;
    ClientToScreen(&screen);
    // The menu runs until it is closed, and its commands may delete the button or the bar. After
    // it, the window is tested and button is only compared until it has been found again.
    const bool changed = site->ButtonContextMenu(button, screen, this);
    // This uses the local site pointer and comes before the window test, so the site lets go of
    // the node even when the bar is gone.
    site->SetAuxObject(NULL);
    if (!::IsWindow(hWnd))
        return true;
    // A delete leaves no button behind and reports no change.
    const int at = FindButtonIndex(button);
    if (changed || at < 0)
    {
        if (at >= 0)
            ApplyGroupMark(at);
        // A menu bar's buttons follow its nodes: it builds them anew.
        if (CExtMenuControlBar* menuBar = DYNAMIC_DOWNCAST(CExtMenuControlBar, this))
            menuBar->UpdateMenuBar(false);
        RelayoutAfterCustomize();
    }
    Invalidate();
    return true;
}

// After the context menu changed a node: its separator follows its group flag.
void CExtToolControlBar::ApplyGroupMark(int index)
{
    CExtBarButton* button = GetButtonPtr(index);
    CExtCustomizeCmdTreeNode* node = button != NULL ? button->GetCmdNode() : NULL;
    if (node == NULL)
        return;
    // The button takes over the node's changes first; only then is the separator in front of it
    // compared with the group flag.
    button->OnCustomizeNodeUpdate(node);
    CExtBarButton* front = GroupNeighbour(index, true);
    // The first button in logical order has nothing in front of it, so it gets no separator even
    // if its flag is set.
    if (front == NULL || front == m_pContentExpand)
        return;
    const int at = FindButtonIndex(front);
    const bool group = (node->GetFlags() & 0x10) != 0;
    // In normal order, inserting at the button's own index puts the separator before it. In
    // reversed order the front neighbour is at index + 1, and inserting there puts it between the
    // two. Neither change lays out the bar; the caller does that once afterwards.
    if (group && !front->IsSeparator())
        InsertButton(IsReversedOrder() ? at : index, ID_SEPARATOR, false);
    else if (!group && front->IsSeparator())
        RemoveButton(at, false);
}
