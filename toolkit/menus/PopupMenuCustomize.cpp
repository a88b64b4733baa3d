// A popup menu in customize mode: drop target and drag source of the
// customize site's command drags, the width of resizable field items and
// the item context menu. The menu's command tree node is the truth: every
// change goes to the node first and the items are built again from it.
#include "PopupMenuWnd.h"

#include <algorithm>

#include "ExtCmdManager.h"
#include "toolbars/ExtCustomizeCmdTreeNode.h"
#include "toolbars/ExtCustomizeSite.h"

namespace
{
typedef CExtCustomizeCmdTreeNode Node;

CExtCustomizeSite* SiteOf(HWND receiver)
{
    return CExtCustomizeSite::FindCustomizeSite(receiver);
}

} // namespace

// ---- placement and rebuilding ------------------------------------------------------------

void CExtPopupMenuWnd::SetDropInsertIndex(int pos)
{
    // Drag-over calls this on every mouse move, so an unchanged mark must not cost a repaint.
    if (pos == m_nDropInsertIndex)
        return;
    m_nDropInsertIndex = pos;
    // At once: the drag's own loop may not get to a paint message before the next move.
    if (GetSafeHwnd() != NULL)
    {
        CClientDC dc(this);
        DoPaint(&dc, true);
    }
}

// Loads the items again from m_pNode for the same receiver. Item indexes and references taken
// before the call are stale after it. The parent link is put back, so the menu stays in its chain
// whatever the load does to it. The window still has its old size and place until
// ReplaceAfterChange runs, so callers pair the two.
void CExtPopupMenuWnd::RebuildFromNode()
{
    CExtPopupMenuWnd* parent = m_pWndParentMenu;
    const bool top = m_bTopLevel;
    m_nCurIndex = -1;
    LoadFromMenu(m_hWndCmdReceiver, m_pNode, top);
    m_pWndParentMenu = parent;
    SyncItems();
}

// Fits the window to rebuilt items while it is hidden: layout first, then child popups closed,
// then the new rectangle, region and position. It is shown again without activation, so focus
// stays where it was.
void CExtPopupMenuWnd::ReplaceAfterChange()
{
    const HWND self = m_hWnd;
    if (self == NULL || !::IsWindow(self))
        return;
    ShowWindow(SW_HIDE);
    RecalcLayout();
    // The region cut for the old size would clip the menu at its new one.
    SetWindowRgn(NULL, FALSE);
    for (int i = 0; i < GetItemCount(); ++i)
    {
        CExtPopupMenuWnd* child = m_items[i]->IsPopup() ? m_items[i]->m_pPopup : NULL;
        if (child != NULL && child->GetSafeHwnd() != NULL)
            child->CloseMenuTree(false);
        // Closing a child can take this menu down as well. The handle was saved up front because
        // members can't be read once the object is gone, so this test must come before m_items is
        // touched again.
        if (!IsAlive(self, this))
            return;
    }
    RECT rc;
    CalcPlacementRect(rc);
    ApplyWindowRegion();
    SetWindowPos(NULL, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, SWP_NOACTIVATE | SWP_NOZORDER);
    if (m_bScrolling)
        RecalcLayout();
    ShowWindow(SW_SHOWNA);
}

void CExtPopupMenuWnd::RegisterCustomizeTarget()
{
    CExtCustomizeSite* site = SiteOf(m_hWndCmdReceiver);
    if (site != NULL && GetSafeHwnd() != NULL)
        site->RegisterDropTarget(this, this);
}

void CExtPopupMenuWnd::UnregisterCustomizeTarget()
{
    if (CExtCustomizeSite* site = SiteOf(m_hWndCmdReceiver))
        site->UnregisterDropTarget(this);
}

// ---- drop target ---------------------------------------------------------------------------

int CExtPopupMenuWnd::OnCustomizeDragOver(CExtCustomizeSite::CCmdDragInfo& data, CPoint point, DWORD keyState)
{
    if (IsRowLayout())
        return 0;
    // The drag that began here has passed over this menu. OnCustomizeDragEnd removes a source
    // recorded in m_pDragSourceNode only if this was set.
    if (m_bDragStarted)
        m_bDraggedOverSelf = true;
    Node* dragged = data.m_pNodeC;
    // A menu can't be dropped into itself or into a submenu below it; the node would become its
    // own ancestor.
    if (dragged != NULL && (dragged == m_pNode || dragged->IsAncestorOf(m_pNode)))
        return 0;
    if (GetItemCount() > 0)
    {
        const int hit = HitTest(point);
        if (hit == kHitScrollUp || hit == kHitScrollDown)
        {
            SetDropInsertIndex(-1);
            StartAutoScroll(hit);
            return 0;
        }
        if (hit < 0)
        {
            SetDropInsertIndex(-1);
            return 0;
        }
        // A separator counts as the item above it. With a separator at 3, a point on it gives item
        // 2; the point lies below the middle of item 2, so the mark becomes 3. A separator at 0
        // has nothing above it and takes no drop.
        int pos = hit;
        if (m_items[pos]->IsSeparator())
            pos--;
        if (pos < 0 || m_items[pos]->IsSeparator())
        {
            SetDropInsertIndex(-1);
            ResetCurrentItem();
            return 0;
        }
        RECT rc;
        GetItemRect(pos, &rc);
        // The mark is an item index from 0 to GetItemCount(), the last meaning after the end. For
        // an item from 40 to 60 the middle is 50: y 49 marks before it, y 50 after it.
        SetDropInsertIndex(point.y < (rc.top + rc.bottom) / 2 ? pos : pos + 1);
        if (m_items[pos]->IsPopup())
        {
            if (m_nCurIndex != pos)
                SetCurrentItem(pos, true, true);
        }
        else if (m_nCurIndex >= 0)
            ResetCurrentItem();
    }
    // The values match DROPEFFECT_COPY and DROPEFFECT_MOVE: Ctrl copies, otherwise the command
    // moves. An empty menu gets here without a mark and still accepts.
    return (keyState & MK_CONTROL) != 0 ? 1 : 2;
}

void CExtPopupMenuWnd::OnCustomizeDragLeave()
{
    SetDropInsertIndex(-1);
}

// Whether dropping the source at node index siblingIndex leaves it where it is.
bool CExtPopupMenuWnd::IsDroppedOnOwnPlace(Node* dragged, int siblingIndex) const
{
    if (dragged == NULL || m_pDragSourceNode != dragged || m_pNode == NULL)
        return false;
    const int at = m_pNode->GetNodeIndex(dragged);
    // Both gaps next to the node count. A node at 2 stays put whether it is dropped at 2, before
    // itself, or at 3, before its next sibling.
    return at >= 0 && (at == siblingIndex || at == siblingIndex - 1);
}

// Turns the mark into a node index and inserts a clone there. The source node is left alone: for a
// move out of this menu, OnCustomizeDragEnd removes it afterwards.
bool CExtPopupMenuWnd::OnCustomizeDrop(CExtCustomizeSite::CCmdDragInfo& data, CPoint, DWORD)
{
    CExtCustomizeSite* site = SiteOf(m_hWndCmdReceiver);
    const bool empty = GetItemCount() == 0;
    // Only an empty menu may take a drop without a mark.
    if (IsRowLayout() || site == NULL || m_pNode == NULL || data.m_pNodeC == NULL || (!empty && m_nDropInsertIndex < 0))
    {
        SetDropInsertIndex(-1);
        m_ptDragStart.x = m_ptDragStart.y = 0;
        return false;
    }
    m_bDragStarted = true;
    int index = 0;
    bool takeGroup = false;
    // Item and node indexes differ, since a separator is an item drawn for the group start flag of
    // the node after it. With items A, separator, B the nodes are A at 0 and B at 1. Marks 1 and 2
    // both lead to B, so index is 1 and takeGroup is set.
    if (!empty && m_nDropInsertIndex < GetItemCount())
    {
        int pos = m_nDropInsertIndex;
        const bool onSeparator = m_items[pos]->IsSeparator();
        if (onSeparator && pos + 1 < GetItemCount())
            pos++;
        Node* sibling = m_items[pos]->m_pNode;
        index = sibling != NULL ? m_pNode->GetNodeIndex(sibling) : -1;
        if (index < 0)
            index = m_pNode->GetNodeCount();
        // The mark on or under a group's separator shows under its line: the
        // command goes first in that group.
        takeGroup = m_nDropInsertIndex > 0 && sibling != NULL && (sibling->GetFlags() & Node::flagGroupStart) != 0;
    }
    else if (!empty)
        index = m_pNode->GetNodeCount();
    // Nothing moves, so no clone is made. m_bDropKeptSource tells the drag end that follows not to
    // remove the source as it would after a move.
    if (!empty && IsDroppedOnOwnPlace(data.m_pNodeC, index))
    {
        m_bDropKeptSource = true;
        SetDropInsertIndex(-1);
        for (int i = 0; i < GetItemCount(); ++i)
            if (m_items[i]->m_pNode == data.m_pNodeC)
                SetCurrentItem(i, false, false);
        Invalidate(FALSE);
        return true;
    }
    // The clone keeps the group start it was dragged with, except at the top.
    Node* clone = data.m_pNodeC->CloneNode(site, true);
    if (data.m_nSourceCmdID != 0)
        clone->SetCmdID(data.m_nSourceCmdID);
    // ModifyFlags takes the flags to add first and those to remove second. A first node that
    // started a group would put a separator at the top of the menu.
    if (empty || m_nDropInsertIndex == 0)
        clone->ModifyFlags(0, Node::flagGroupStart);
    // Must run before the insert, while index still names the old first node of the group.
    // Dropping C on the line in A | B gives A | C B.
    if (takeGroup)
    {
        m_pNode->GetNodeAt(index)->ModifyFlags(0, Node::flagGroupStart);
        clone->ModifyFlags(Node::flagGroupStart);
    }
    ResetCurrentItem(false);
    m_pNode->InsertNode(site, clone, index);
    RebuildFromNode();
    SetDropInsertIndex(-1);
    ReplaceAfterChange();
    return true;
}

// ---- drag source ---------------------------------------------------------------------------

void CExtPopupMenuWnd::TrimEdgeSeparators()
{
    if (m_pNode == NULL || m_pNode->GetNodeCount() == 0)
        return;
    // Only the front needs this: the flag draws a line above its node, so no line can end up last.
    m_pNode->GetNodeAt(0)->ModifyFlags(0, Node::flagGroupStart);
}

// The command left this menu: its node leaves the tree, and with it its
// group start, so the separator above it goes too. With nextLosesGroup the
// separator under it goes as well.
void CExtPopupMenuWnd::RemoveDraggedItem(Node* node, bool nextLosesGroup)
{
    CExtCustomizeSite* site = SiteOf(m_hWndCmdReceiver);
    const int at = m_pNode != NULL && node != NULL ? m_pNode->GetNodeIndex(node) : -1;
    if (at < 0)
        return;
    // Done before the removal, while at + 1 is still the next node. With A | B | C, taking out B
    // leaves A C; without nextLosesGroup it leaves A | C.
    if (nextLosesGroup && at + 1 < m_pNode->GetNodeCount())
        m_pNode->GetNodeAt(at + 1)->ModifyFlags(0, Node::flagGroupStart);
    // The site and this menu must let go of the node before it leaves the tree, or they would keep
    // pointing at it.
    if (site != NULL)
    {
        if (site->GetActiveItem() == node)
            site->SetActiveItem(NULL, NULL);
        if (site->GetDraggedNode() == node)
            site->SetDraggedNode(NULL);
    }
    if (m_pDragSourceNode == node)
        m_pDragSourceNode = NULL;
    m_nCurIndex = -1;
    node->RemoveFromParent(site, false);
    TrimEdgeSeparators();
    RebuildFromNode();
}

// Decides whether the source command stays. It stays after a copy, a cancel, a refused drop or a
// drop on its own place. Otherwise it is removed, also when the drag ended where nothing took it,
// so pulling a command off the menu deletes it.
void CExtPopupMenuWnd::OnCustomizeDragEnd(int effect, bool cancelled, bool* keepActive)
{
    const HWND self = m_hWnd;
    if (IsRowLayout())
        return;
    if (self != NULL && ::IsWindow(self) && !m_bDragStarted)
        ResetCurrentItem();
    CExtCustomizeSite* site = SiteOf(m_hWndCmdReceiver);
    m_bDragStarted = false;
    if (!m_bDraggedOverSelf && m_pDragSourceNode != NULL)
        m_bDragLeftMenu = true;
    // A drop a target refused (a menu into itself) leaves the command here.
    const bool refused = (DWORD)effect == DROPEFFECT_NONE && site != NULL && site->WasDropRefused();
    // Read and cleared at once, so it holds for one drag only.
    const bool kept = m_bDropKeptSource;
    m_bDropKeptSource = false;
    if ((DWORD)effect == DROPEFFECT_COPY || cancelled || m_bDragLeftMenu || refused || kept)
    {
        m_bDragLeftMenu = false;
        if (keepActive != NULL && site != NULL && site->IsCustomizeMode())
            *keepActive = true;
        if (self != NULL && ::IsWindow(self))
            Invalidate(FALSE);
        return;
    }
    Node* dragged = site != NULL ? site->GetDraggedNode() : NULL;
    RemoveDraggedItem(dragged != NULL ? dragged : m_pDragSourceNode);
    SetDropInsertIndex(-1);
    ReplaceAfterChange();
}

// Runs a whole drag, from press to release. The caller must have checked that there is a site and
// that the item has a node. The drag state is set before DoDragCommand because the drop target
// methods and the drag end read it during the drag, and it is cleared once the call returns.
void CExtPopupMenuWnd::StartItemDrag(int index, CPoint point)
{
    CExtCustomizeSite* site = SiteOf(m_hWndCmdReceiver);
    MENUITEMDATA& item = *m_items[index];
    Node* node = item.m_pNode;
    const HWND self = m_hWnd;
    m_bDragLeftMenu = false;
    m_pDragSourceNode = node;
    m_nDragSourceIndex = index;
    RedrawMenuChain();
    m_ptDragStart = point;
    m_bDragStarted = true;
    m_bDraggedOverSelf = false;
    SetCurrentItem(index, true, true);
    // Changing the current item or running the drag can destroy the menu, so each is followed by
    // this test before members are used.
    if (!IsAlive(self, this))
        return;
    RECT rc;
    GetItemRect(index, &rc);
    ClientToScreen(&rc);
    site->DoDragCommand(this, (DWORD_PTR)NULL, node, &rc);
    if (!IsAlive(self, this))
        return;
    m_pDragSourceNode = NULL;
    m_nDragSourceIndex = -1;
    m_bDragStarted = m_bDragLeftMenu = m_bDraggedOverSelf = false;
    Invalidate(FALSE);
}

// Returns -1 for the left edge of the field, 1 for the right and 0 for neither. Only the current,
// resizable item can hit. The first return leaves edit unset, so callers may use it only after a
// nonzero result.
int CExtPopupMenuWnd::HitFieldEdge(int index, CPoint point, RECT& edit)
{
    MENUITEMDATA& item = *m_items[index];
    Node* node = item.m_pNode;
    if (node == NULL || index != m_nCurIndex || (node->GetFlags() & Node::flagResizable) == 0)
        return 0;
    RECT rcItem;
    GetItemRect(index, &rcItem);
    SIZE mark = {};
    GetMenuPaintManager()->GetDropMarkerSize(mark);
    // Half the marker width, but at least 2: a marker 10 wide gives 5, one 3 wide gives 2. With
    // the left edge at 100 and a strip of 5, x from 95 to 104 hits.
    const int strip = (std::max)(2, (int)mark.cx / 2);
    item.GetInplaceEditRect(&edit, &rcItem, IsRightToLeft());
    edit.top = rcItem.top;
    edit.bottom = rcItem.bottom;
    if ((node->GetFlags() & Node::flagCombo) != 0)
        edit.right += GetMenuPaintManager()->GetDropDownButtonWidth(NULL);
    return point.x < edit.left + strip && point.x >= edit.left - strip     ? -1
           : point.x >= edit.right - strip && point.x < edit.right + strip ? 1
                                                                           : 0;
}

// True means the press was used up, even if the width did not change or the menu is gone.
// OnLButtonDown must then return without starting a drag or touching members.
bool CExtPopupMenuWnd::TrackFieldWidth(int index, CPoint point)
{
    CExtCustomizeSite* site = SiteOf(m_hWndCmdReceiver);
    RECT edit;
    const int side = site != NULL ? HitFieldEdge(index, point, edit) : 0;
    if (side == 0)
        return false;
    Node* node = m_items[index]->m_pNode;
    int minWidth = 0, maxWidth = 0x7FFF;
    site->GetTextFieldWidthLimits(NULL, node, minWidth, maxWidth);
    const HWND self = m_hWnd;
    if (!site->TrackTextFieldResize(side, self, node, NULL, minWidth, maxWidth, &edit) || !IsAlive(self, this))
        return true;
    RebuildFromNode();
    ReplaceAfterChange();
    UpdateWindow();
    // Resizing leaves the order of the nodes alone, so the old index still names the same field
    // after the rebuild.
    SetCurrentItem(index, false, false);
    m_pDragSourceNode = node;
    Invalidate(FALSE);
    return true;
}

// ---- mouse ---------------------------------------------------------------------------------

void CExtPopupMenuWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    CExtCustomizeSite* site = SiteOf(m_hWndCmdReceiver);
    if (!IsCustomizeMode() || IsRowLayout() || IsResizing() || site == NULL)
    {
        CExtPopupBaseWnd::OnLButtonDown(nFlags, point);
        return;
    }
    const int hit = HitTest(point);
    if (hit < 0 || m_items[hit]->IsSeparator() || m_items[hit]->m_pNode == NULL)
        return;
    if (TrackFieldWidth(hit, point))
        return;
    StartItemDrag(hit, point);
}

// Only a customize menu sees plain moves: a tracked menu gets the mouse
// through the site's hook.
void CExtPopupMenuWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!IsCustomizeMode())
    {
        CExtPopupBaseWnd::OnMouseMove(nFlags, point);
        return;
    }
    const int hit = HitTest(point);
    // Starting again on every move would hold the scroll timer back for good.
    if ((hit == kHitScrollUp || hit == kHitScrollDown) && hit != m_nCurIndex)
        StartAutoScroll(hit);
}

void CExtPopupMenuWnd::OnRButtonDown(UINT nFlags, CPoint point)
{
    CExtCustomizeSite* site = SiteOf(m_hWndCmdReceiver);
    if (!IsCustomizeMode() || IsRowLayout() || site == NULL)
    {
        CExtPopupBaseWnd::OnRButtonDown(nFlags, point);
        return;
    }
    const int hit = HitTest(point);
    if (hit < 0 || m_items[hit]->IsSeparator() || m_items[hit]->m_pNode == NULL)
        return;
    const HWND self = m_hWnd;
    Node* node = m_items[hit]->m_pNode;
    SetCurrentItem(hit, true, true);
    if (!IsAlive(self, this))
        return;
    RedrawMenuChain();
    site->SetActiveItem(node, self);
    if (site->GetActiveItem() != node)
        return;
    Invalidate(FALSE);
    CExtCmdItem* cmd = g_CmdManagerHolder->GetCommand(g_CmdManagerHolder->GetProfileNameForWnd(m_hWndCmdReceiver),
                                                      node->GetCmdID(false));
    bool removed = false;
    const bool changed = site->MenuItemContextMenu(node, cmd, removed, hit > 0, this);
    if (!IsAlive(self, this))
        return;
    // The site's active item is cleared only if it is still this node; the menu command may have
    // chosen another.
    if (!changed)
    {
        if (site->GetActiveItem() == node)
            site->SetActiveItem(NULL, NULL);
        Invalidate(FALSE);
        return;
    }
    site->SetActiveItem(NULL, NULL);
    m_nCurIndex = -1;
    // Removing from the context menu also drops the group start of the next command, which
    // dragging a command away does not.
    if (removed)
        RemoveDraggedItem(node, true);
    else
    {
        TrimEdgeSeparators();
        RebuildFromNode();
    }
    ReplaceAfterChange();
}
