// The auto-hide areas: creation at a frame side, items of auto-hidden
// panels, selection that slides a panel in, layout along the frame side,
// Ctrl+Page Up/Down switching, the context menu and the drop target.
#include "ExtDynAutoHideArea.h"

#include "BarsInternal.h"
#include "ExtCmdManager.h"
#include "ExtDockBar.h"
#include "ExtDynAutoHideSlider.h"
#include "ExtDynTabControlBar.h"
#include "PaintManager.h"
#include "PopupMenuWnd.h"

using namespace ExtBars;

// Keeps tab strips at the sides of a frame, with a control bar pointer in the LPARAM of their
// items, and turns a change of selection into a call to the slider. Create ties a strip to its
// frame, slider and dock bars; AppendControlBar and RemoveControlBar move bars in and out;
// OnSelectionChange slides the chosen bar in once IsActivationAllowed agrees. Item edits select
// through SelectQuietly, whose bits in m_nAreaFlags keep the slider still. Strips find one another
// through FindFrameAreas, because they share a stacking order and the top and bottom ones take
// margins from the side ones. Calls that can destroy the window are followed by an IsLive test on
// a saved handle.
IMPLEMENT_DYNCREATE(CExtDynAutoHideArea, CExtTabWnd)

bool CExtDynAutoHideArea::g_bEnableOleDropTarget = true;
// Read at every key message, so a change takes effect at once on existing areas.
bool CExtDynAutoHideArea::g_bEnableTabSwitchKeys = true;
// Masks the hover style when GetTabWndStyle is asked; the style stored in the window stays as it
// was, so clearing the flag brings hovering back.
bool CExtDynAutoHideArea::g_bNoHoverSlide = false;
// -1 leaves the choice to the paint manager. Otherwise 1 turns __ETWS_GROUPED_EXPAND_ITEMS on and
// other values turn it off, at the next paint of the strip.
int CExtDynAutoHideArea::g_nAutoHideTabStyleOverride = -1;

namespace
{

// Has the plain function form needed for the g_pfnRefreshAutoHideAreas pointer, which the
// constructor sets.
void RefreshAreasOfFrame(CFrameWnd* pFrame)
{
    CExtDynAutoHideArea::RefreshFrameAreas(pFrame);
}

// Returns NULL before the window exists, after it is gone, and when the parent is not a CFrameWnd,
// so callers have to test the result.
CFrameWnd* AreaFrame(const CWnd* pArea)
{
    return pArea->m_hWnd != NULL ? DYNAMIC_DOWNCAST(CFrameWnd, pArea->GetParent()) : NULL;
}

// The frame's idle layout and notification flags.
void MarkFrameIdle(CFrameWnd* pFrame)
{
    if (pFrame != NULL && pFrame->m_hWnd != NULL)
        pFrame->DelayRecalcLayout(TRUE);
}

// Classes derived from CExtDynControlBar count as groups too; NULL does not.
bool IsGroup(CExtControlBar* pBar)
{
    return pBar != NULL && pBar->IsKindOf(RUNTIME_CLASS(CExtDynControlBar));
}

// Empties the array first and leaves it empty for a bar that is no group or whose inner dock bar
// is not a CExtDockDynTabBar. A group can therefore yield no members.
void GroupMembers(CExtControlBar* pBar, ExtControlBarArray_t& arr)
{
    arr.RemoveAll();
    CExtDynControlBar* pGroup = DYNAMIC_DOWNCAST(CExtDynControlBar, pBar);
    CExtDockDynTabBar* pInner = pGroup != NULL ? DYNAMIC_DOWNCAST(CExtDockDynTabBar, pGroup->GetInnerDockBar()) : NULL;
    if (pInner != NULL)
        pInner->GetBarsInTabOrder(arr);
}

} // namespace

// The refresh pointer is static and each constructor writes the same function to it, so repeating
// this is harmless. CExtControlBar can then refresh the areas without naming this class.
CExtDynAutoHideArea::CExtDynAutoHideArea()
    : m_pSliderRegistered(NULL), m_pSlider(NULL), m_nAreaFlags(0), m_rcLastWindow(0, 0, 0, 0), m_bNoAnimationOnce(false)
{
    m_dropTarget.m_pTabWnd = this;
    CExtControlBar::g_pfnRefreshAutoHideAreas = RefreshAreasOfFrame;
}

// Returns false, with no window made, for a frame without a window or an ID that is not a frame
// side. The slider is kept as a plain pointer and is not deleted by this class.
bool CExtDynAutoHideArea::Create(CFrameWnd* pFrame, CExtDynAutoHideSlider* pSlider, UINT nDockBarID)
{
    if (pFrame == NULL || pFrame->m_hWnd == NULL || !IsFrameSideId(nDockBarID))
        return false;
    m_pSlider = pSlider;
    // Indexed by the distance from AFX_IDW_DOCKBAR_TOP, so the order has to follow the MFC IDs:
    // top, left, right, bottom. AFX_IDW_DOCKBAR_RIGHT lies 2 above the top ID and picks
    // __ETWS_ORIENT_RIGHT.
    static const DWORD arrOrient[4] = {__ETWS_ORIENT_TOP, __ETWS_ORIENT_LEFT, __ETWS_ORIENT_RIGHT,
                                       __ETWS_ORIENT_BOTTOM};
    DWORD dwTabStyle =
        arrOrient[nDockBarID - AFX_IDW_DOCKBAR_TOP] | __ETWS_GROUPED | __ETWS_AUTOHIDE_SCROLL | (DWORD)kStyleHoverSlide;
    if (!CExtTabWnd::Create(pFrame, CRect(0, 0, 0, 0), nDockBarID, WS_CHILD | WS_VISIBLE, dwTabStyle))
        return false;
    // A child window inherits mirrored layout from a right-to-left parent. Removing it keeps the
    // strip's client coordinates running from left to right; OnSizeParentArea looks at the frame's
    // own style to tell the direction.
    ModifyStyleEx(WS_EX_LAYOUTRTL | WS_EX_RTLREADING, 0, SWP_FRAMECHANGED);
    CExtDockBar* pDockBar = DYNAMIC_DOWNCAST(CExtDockBar, pFrame->GetControlBar(nDockBarID));
    // The side's dock bars form a chain through GetInnerLink, and each of them has to know the
    // area, not just the one that GetControlBar finds.
    for (CExtDockBar* p = pDockBar; p != NULL; p = p->GetInnerLink())
        p->SetAutoHideArea(this);
    AdjustZOrder();
    // The window was created visible but has no items yet, so this hides it until a bar is
    // appended.
    OnUpdateVisibility();
    if (g_bEnableOleDropTarget && m_dropTarget.Register(this))
        m_pSliderRegistered = pSlider;
    return true;
}

// The object deletes itself with its window, so it has to live on the heap and no member may be
// touched after this. The drop target is revoked first because it points back to the area.
void CExtDynAutoHideArea::PostNcDestroy()
{
    m_dropTarget.Revoke();
    delete this;
}

// ---------------------------------------------------------------------------
// Finding areas

void CExtDynAutoHideArea::FindFrameAreas(HWND hWnd, CExtDynAutoHideArea** ppTop, CExtDynAutoHideArea** ppBottom,
                                         CExtDynAutoHideArea** ppLeft, CExtDynAutoHideArea** ppRight)
{
    // This order (top, bottom, left, right) has to match g_arrSideIds, as one index serves both
    // arrays below. Callers may pass NULL for sides they do not need. The outputs are cleared
    // first, so the early returns leave NULL in them.
    CExtDynAutoHideArea** arrOut[4] = {ppTop, ppBottom, ppLeft, ppRight};
    for (CExtDynAutoHideArea** pp : arrOut)
        if (pp != NULL)
            *pp = NULL;
    CWnd* pWnd = hWnd != NULL && ::IsWindow(hWnd) ? CWnd::FromHandle(hWnd) : NULL;
    if (pWnd == NULL)
        return;
    CFrameWnd* pFrame = pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? (CFrameWnd*)pWnd : pWnd->GetParentFrame();
    // A floating bar sits in a mini frame that is not the one searched for areas; the step to its
    // parent frame reaches the frame that holds the strips.
    if (pFrame != NULL && pFrame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
        pFrame = pFrame->GetParentFrame();
    if (pFrame == NULL)
        return;
    for (HWND h = ::GetWindow(pFrame->m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
    {
        // FromHandlePermanent makes no temporary wrappers, so a child window without an MFC object
        // gives NULL and is skipped.
        CExtDynAutoHideArea* pArea = DYNAMIC_DOWNCAST(CExtDynAutoHideArea, CWnd::FromHandlePermanent(h));
        if (pArea == NULL)
            continue;
        // The first area met in the child order wins a side; a later one with the same ID does not
        // replace it.
        for (int s = 0; s < 4; s++)
            if ((UINT)::GetDlgCtrlID(h) == g_arrSideIds[s] && arrOut[s] != NULL && *arrOut[s] == NULL)
                *arrOut[s] = pArea;
    }
}

// Searches the four sides of the bar's frame. Items made from a group carry its members, not the
// group bar, so pass a member to find a group's area. The index is -1 whenever the result is NULL.
CExtDynAutoHideArea* CExtDynAutoHideArea::FindBarArea(CExtControlBar* pBar, int* pIndex)
{
    if (pIndex != NULL)
        *pIndex = -1;
    if (pBar == NULL || pBar->m_hWnd == NULL)
        return NULL;
    CExtDynAutoHideArea* arr[4];
    FindFrameAreas(pBar->m_hWnd, &arr[0], &arr[1], &arr[2], &arr[3]);
    for (CExtDynAutoHideArea* pArea : arr)
    {
        int n = pArea != NULL ? pArea->ItemFindByLParam((LPARAM)pBar, -1, true, true) : -1;
        if (n < 0)
            continue;
        if (pIndex != NULL)
            *pIndex = n;
        return pArea;
    }
    return NULL;
}

void CExtDynAutoHideArea::RefreshFrameAreas(CFrameWnd* pFrame)
{
    CExtDynAutoHideArea* arr[4];
    FindFrameAreas(pFrame != NULL ? pFrame->m_hWnd : NULL, &arr[0], &arr[1], &arr[2], &arr[3]);
    for (CExtDynAutoHideArea* pArea : arr)
        if (pArea != NULL)
            pArea->UpdateTabWnd(true);
}

// Any area's AdjustZOrder restacks all four, so the top one is enough to start it. A frame without
// a top area is left as it is.
void CExtDockBar::RestackAutoHideAreas(CFrameWnd* pFrame)
{
    CExtDynAutoHideArea* pTop = NULL;
    CExtDynAutoHideArea::FindFrameAreas(pFrame != NULL ? pFrame->m_hWnd : NULL, &pTop, NULL, NULL, NULL);
    if (pTop != NULL)
        pTop->AdjustZOrder();
}

// Chains the areas behind the right dock bar as top, bottom, left, right. MFC sends WM_SIZEPARENT
// to a frame's children in stacking order, so this order decides which strip takes its space
// first.
void CExtDynAutoHideArea::AdjustZOrder()
{
    CFrameWnd* pFrame = AreaFrame(this);
    if (pFrame == NULL)
        return;
    CExtDynAutoHideArea* arr[4];
    FindFrameAreas(pFrame->m_hWnd, &arr[0], &arr[1], &arr[2], &arr[3]);
    CWnd* pRight = pFrame->GetControlBar(AFX_IDW_DOCKBAR_RIGHT);
    // Without a right dock bar the first area found stays where it is and becomes the anchor for
    // the others.
    HWND hAfter = pRight != NULL ? pRight->m_hWnd : NULL;
    for (CExtDynAutoHideArea* pArea : arr)
    {
        if (pArea == NULL)
            continue;
        // A window already in its place is not moved, which spares needless position messages when
        // the order is right.
        if (hAfter != NULL && ::GetWindow(hAfter, GW_HWNDNEXT) != pArea->m_hWnd)
            ::SetWindowPos(pArea->m_hWnd, hAfter, 0, 0, 0, 0,
                           SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOCOPYBITS);
        hAfter = pArea->m_hWnd;
    }
}

// ---------------------------------------------------------------------------
// Items

void CExtDynAutoHideArea::SelectQuietly(int nIndex)
{
    BYTE nOld = m_nAreaFlags;
    m_nAreaFlags |= kUpdatingItems | kForceActivation;
    SetSelection(nIndex, false, false);
    m_nAreaFlags = nOld;
}

// Adds one item for a plain bar, or one for each member of a group, then shows the strip and,
// unless bNoSlide is set, slides the bar in. A NULL bar or an area without a window is ignored.
void CExtDynAutoHideArea::AppendControlBar(CExtControlBar* pBar, bool bNoSlide)
{
    if (pBar == NULL || m_hWnd == NULL)
        return;
    LPCTSTR strProfile = g_CmdManagerHolder->GetProfileNameForWnd(m_hWnd);
    // The icon is looked up by the ID of the bar passed in, so the members of a group share that
    // one answer.
    bool bHasIcon = strProfile != NULL && g_CmdManagerHolder->GetCommandIcon(strProfile, pBar->GetDlgCtrlID()) != NULL;
    DWORD dwNoIcon = bHasIcon ? 0 : kItemNoIcon;
    CExtControlBar* pSlideBar = pBar;
    ExtControlBarArray_t arrMembers;
    GroupMembers(pBar, arrMembers);
    if (IsGroup(pBar))
    {
        CExtDynTabControlBar* pTabs = DYNAMIC_DOWNCAST(CExtDynTabControlBar, pBar);
        CExtControlBar* pSel = pTabs != NULL ? pTabs->GetSelectedMember() : NULL;
        int nSel = 0, nCount = (int)arrMembers.GetSize();
        for (int i = 0; i < nCount; i++)
        {
            CExtControlBar* pMember = arrMembers[i];
            // This bit is set on bars taken into the strip and cleared again by RemoveControlBar.
            pMember->m_nNcFlags |= 0x10;
            // The first member opens the group, so its neighbours stay together. Hidden members
            // still get an item, marked invisible, which keeps the item positions equal to the tab
            // order.
            DWORD dwStyle = (i == 0 ? kItemGroupStart : 0) | (pMember->IsTabVisible() ? 0 : kItemInvisible) | dwNoIcon;
            ItemInsert(NULL, CExtCmdIcon(), dwStyle, -1, (LPARAM)pMember, false);
            if (pMember == pSel)
                nSel = i;
        }
        // The members were added at the end, so the selected one is counted from there: with 5
        // items after adding 3 and nSel 1, the index is 5 - 3 + 1 = 3.
        int nItem = GetItemCount() - nCount + nSel;
        SelectQuietly(nItem);
        pSlideBar = nCount > 0 ? (CExtControlBar*)GetItemLParam(nItem) : NULL;
        // Clearing the selection leaves the strip with no selected tab, so the slide at the end is
        // the only one this call starts.
        SelectQuietly(-1);
    }
    else
    {
        ItemInsert(NULL, CExtCmdIcon(), kItemGroupStart | dwNoIcon, -1, (LPARAM)pBar, false);
        pBar->m_nNcFlags |= 0x10;
        SelectQuietly(GetItemCount() - 1);
        SelectQuietly(-1);
    }
    OnUpdateVisibility();
    UpdateTabWnd(true);
    if (bNoSlide || m_pSlider == NULL || pSlideBar == NULL)
        return;
    CFrameWnd* pFrame = AreaFrame(this);
    // The strip may just have become visible. The frame is laid out first so that the slider
    // starts from the final position of the strip.
    if (pFrame != NULL)
        pFrame->RecalcLayout();
    m_pSlider->SlideBar(pSlideBar, true, false);
}

// Takes a bar's item, or those of a group, out of the strip. With bKeepHidden false the bar also
// goes back to its dock row at once or through the frame; otherwise the frame is marked for a
// delayed layout.
void CExtDynAutoHideArea::RemoveControlBar(CExtControlBar* pBar, bool bKeepHidden)
{
    if (pBar == NULL || m_hWnd == NULL)
        return;
    CFrameWnd* pFrame = AreaFrame(this);
    // Saved now because showing bars through the frame can destroy this area, and m_hWnd could
    // then no longer be read.
    HWND hArea = m_hWnd;
    if (IsGroup(pBar))
    {
        ExtControlBarArray_t arrMembers;
        GroupMembers(pBar, arrMembers);
        CExtControlBar* pActive = NULL;
        int nActivePos = 0;
        // Runs from the last member to the first and calls itself for each inactive one. The
        // active member is left in place and goes last, after the others are gone.
        for (INT_PTR i = arrMembers.GetSize() - 1; i >= 0; i--)
        {
            CExtControlBar* pMember = arrMembers[i];
            int n = ItemFindByLParam((LPARAM)pMember, -1, true, true);
            if (pActive == NULL && n >= 0 && (ItemGet(n)->GetItemStyle() & kItemActive) != 0)
            {
                int nFirst = n, nLast = n;
                ItemGetGroupRange(n, nFirst, nLast);
                pActive = pMember;
                // The position within the group: for a group starting at item 4 with item 5 active
                // it is 5 - 4 = 1. Going backwards, the members before it are still there, so the
                // count holds.
                nActivePos = n - nFirst;
                continue;
            }
            RemoveControlBar(pMember, bKeepHidden);
            if (!IsLive(hArea, this))
                return;
        }
        pBar->m_nNcFlags &= ~0x10;
        if (pActive != NULL)
        {
            pActive->m_nNcFlags &= ~0x10;
            // The index is looked up again, since removing the other members has moved the items.
            ItemRemove(ItemFindByLParam((LPARAM)pActive, -1, true, true), 1, false);
            pActive->m_nNcFlags &= ~0x10;
        }
        if (bKeepHidden)
        {
            if (pFrame != NULL)
                pFrame->ShowControlBar(pBar, TRUE, TRUE);
            MarkFrameIdle(pFrame);
        }
        else
        {
            pBar->ReserveRowSpace();
            if (pFrame != NULL && pActive != NULL)
                pFrame->ShowControlBar(pActive, TRUE, TRUE);
            if (pFrame != NULL)
                pFrame->ShowControlBar(pBar, TRUE, FALSE);
            CExtDynTabControlBar* pTabs = DYNAMIC_DOWNCAST(CExtDynTabControlBar, pBar);
            if (pTabs != NULL)
            {
                int nVisible = pTabs->m_wndTabs.CountVisibleItems();
                pTabs->SelectVisibleItem(nActivePos < nVisible ? nActivePos : nActivePos, true, true);
            }
        }
    }
    else
    {
        pBar->m_nNcFlags &= ~0x10;
        ItemRemove(ItemFindByLParam((LPARAM)pBar, -1, true, true), 1, false);
        pBar->m_nNcFlags &= ~0x10;
        if (!bKeepHidden)
        {
            // A bar inside a tab dock reserves no row of its own; when a whole group is removed,
            // the group branch does that once for all its members.
            if (pBar->m_pDockBar == NULL || !pBar->m_pDockBar->IsKindOf(RUNTIME_CLASS(CExtDockDynTabBar)))
                pBar->ReserveRowSpace();
            if (pFrame != NULL)
                pFrame->ShowControlBar(pBar, TRUE, TRUE);
        }
        else
            MarkFrameIdle(pFrame);
    }
    if (!IsLive(hArea, this))
        return;
    OnUpdateVisibility();
    UpdateTabWnd(true);
}

// An empty strip is hidden, and so is a filled one during print preview. The window is touched
// only when its state differs, so repeated calls cause no flicker or extra messages.
void CExtDynAutoHideArea::ShowByItemCount()
{
    CFrameWnd* pFrame = AreaFrame(this);
    bool bShow = GetItemCount() > 0 && !CExtControlBar::IsPrintPreviewActive(pFrame);
    bool bVisible = (GetStyle() & WS_VISIBLE) != 0;
    if (bShow != bVisible)
        SetWindowPos(NULL, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER |
                         (bShow ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

CExtCmdIcon* CExtDynAutoHideArea::GetItemIcon(TAB_ITEM_INFO* item)
{
    return ItemBarIcon(this, ItemGetIndexOf(item));
}

// The text is kept in a member so that the returned pointer outlives this call. The next call
// overwrites it, so callers that need two texts have to copy the first.
LPCTSTR CExtDynAutoHideArea::GetItemText(const TAB_ITEM_INFO* item) const
{
    ItemBarText(this, ItemGetIndexOf(item), m_strItemText);
    return m_strItemText;
}

// Extends the base margins for the top and bottom strips. If the left strip has tabs and is 24
// wide, leading grows by 24; a right strip without tabs adds nothing to trailing.
void CExtDynAutoHideArea::GetItemAreaMargins(int& leading, int& trailing, int& edge)
{
    CExtTabWnd::GetItemAreaMargins(leading, trailing, edge);
    edge = 0;
    // The top and bottom strips run across the ends of the side strips: their
    // tabs start and end where a side strip with tabs stands.
    UINT nSide = (UINT)GetDlgCtrlID();
    CFrameWnd* pFrame = AreaFrame(this);
    if ((nSide != AFX_IDW_DOCKBAR_TOP && nSide != AFX_IDW_DOCKBAR_BOTTOM) || pFrame == NULL)
        return;
    CExtDockBar* pLeft = DYNAMIC_DOWNCAST(CExtDockBar, pFrame->GetControlBar(AFX_IDW_DOCKBAR_LEFT));
    CExtDockBar* pRight = DYNAMIC_DOWNCAST(CExtDockBar, pFrame->GetControlBar(AFX_IDW_DOCKBAR_RIGHT));
    // Both side dock bars have to belong to circle 0 for their strips to count here. If either is
    // missing or in another circle, neither margin is widened.
    if (pLeft == NULL || pRight == NULL || pLeft->GetCircleNo() != 0 || pRight->GetCircleNo() != 0)
        return;
    CExtDynAutoHideArea* pLeftArea = DYNAMIC_DOWNCAST(CExtDynAutoHideArea, pLeft->GetAutoHideArea());
    CExtDynAutoHideArea* pRightArea = DYNAMIC_DOWNCAST(CExtDynAutoHideArea, pRight->GetAutoHideArea());
    if (pLeftArea == NULL || pRightArea == NULL || pLeftArea->m_hWnd == NULL || pRightArea->m_hWnd == NULL)
        return;
    CRect rc;
    if (pLeftArea->GetItemCount() > 0)
    {
        pLeftArea->GetWindowRect(&rc);
        leading += rc.Width();
    }
    if (pRightArea->GetItemCount() > 0)
    {
        pRightArea->GetWindowRect(&rc);
        trailing += rc.Width();
    }
}

// Only the side strips pass the test, and they refresh only the top and bottom ones, so the
// refresh cannot bounce back here.
void CExtDynAutoHideArea::RefreshCrossingAreas()
{
    UINT nSide = (UINT)GetDlgCtrlID();
    if (nSide != AFX_IDW_DOCKBAR_LEFT && nSide != AFX_IDW_DOCKBAR_RIGHT)
        return;
    // The top and bottom strips' end margins follow this strip.
    CExtDynAutoHideArea *pTop = NULL, *pBottom = NULL;
    FindFrameAreas(::GetParent(m_hWnd), &pTop, &pBottom, NULL, NULL);
    for (CExtDynAutoHideArea* pArea : {pTop, pBottom})
        if (pArea != NULL && pArea->m_hWnd != NULL)
        {
            pArea->UpdateTabWnd(false);
            pArea->Invalidate();
        }
}

// __ETWS_HOVER_SELECT is derived at each query from kStyleHoverSlide and is not stored, so
// g_bNoHoverSlide governs both.
DWORD CExtDynAutoHideArea::GetTabWndStyle() const
{
    DWORD dwStyle = CExtTabWnd::GetTabWndStyle();
    if (g_bNoHoverSlide)
        dwStyle &= ~(DWORD)kStyleHoverSlide;
    return (dwStyle & kStyleHoverSlide) != 0 ? (dwStyle | __ETWS_HOVER_SELECT) : dwStyle;
}

void CExtDynAutoHideArea::DrawItem(CDC* dc, const RECT& strip, int index, TAB_ITEM_INFO* item, bool topOrLeft,
                                   bool horizontal, bool selected, bool centerText, bool grouped, bool groupCurrent,
                                   bool rotated90, const RECT& itemRect, const SIZE& textSize, CFont* font,
                                   LPCTSTR text, CExtCmdIcon* icon)
{
    // A true result means the flashing look has been drawn already; the usual drawing would paint
    // over it.
    if (DrawFlashingBarItem(this, (CExtControlBar*)item->LParamGet(), dc, strip, index, item, topOrLeft, horizontal,
                            centerText, grouped, groupCurrent, rotated90, itemRect, textSize, font, text, icon))
        return;
    CExtTabWnd::DrawItem(dc, strip, index, item, topOrLeft, horizontal, selected, centerText, grouped, groupCurrent,
                         rotated90, itemRect, textSize, font, text, icon);
}

// Runs at each WM_PAINT, so a theme change is picked up without a notice. The early return when
// the style already matches keeps the update from repeating with every paint.
void CExtDynAutoHideArea::SyncThemeTabStyle()
{
    int nStyle = g_nAutoHideTabStyleOverride != -1 ? g_nAutoHideTabStyleOverride
                                                   : g_PaintManagerHolder.GetPaintManager()->GetAutoHideTabStyle();
    bool bWant = nStyle == 1;
    // Reads the base class style, as ModifyTabWndStyle changes the stored one, not the one that
    // GetTabWndStyle derives.
    if (((CExtTabWnd::GetTabWndStyle() & __ETWS_GROUPED_EXPAND_ITEMS) != 0) == bWant)
        return;
    ModifyTabWndStyle(bWant ? 0 : __ETWS_GROUPED_EXPAND_ITEMS, bWant ? __ETWS_GROUPED_EXPAND_ITEMS : 0, false);
    UpdateTabWnd(false);
}

void CExtDynAutoHideArea::OnUpdateVisibility()
{
    if (m_hWnd != NULL)
        ShowByItemCount();
}

// ---------------------------------------------------------------------------
// Selection

bool CExtDynAutoHideArea::IsActivationAllowed() const
{
    if (m_hWnd == NULL)
        return false;
    HWND hFocus = ::GetFocus();
    if ((m_nAreaFlags & kForceActivation) == 0 &&
        !CExtPopupMenuWnd::IsHoverAllowed(m_hWnd, ::GetActiveWindow(), true, true))
        return false;
    // With no focus in this thread, a user action is unlikely to be meant for the strip, so only a
    // forced selection passes.
    if (hFocus == NULL)
        return (m_nAreaFlags & kForceActivation) != 0;
    CFrameWnd* pFrame = AreaFrame(this);
    if (pFrame == NULL)
        return false;
    HWND hFrame = pFrame->m_hWnd;
    if (hFocus == hFrame || ::IsChild(hFrame, hFocus))
        return true;
    CWnd* pFocus = CWnd::FromHandle(hFocus);
    CFrameWnd* pOther = pFocus->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? (CFrameWnd*)pFocus : pFocus->GetParentFrame();
    if (pOther == NULL || pOther == pFrame)
        return true;
    HWND hOtherParent = ::GetParent(pOther->m_hWnd);
    if (hOtherParent != NULL && (hOtherParent == hFrame || ::IsChild(hFrame, hOtherParent)))
        return true;
    // The focus is in another frame: only the active child of an MDI frame
    // may slide its panels in then.
    CMDIChildWnd* pChild = DYNAMIC_DOWNCAST(CMDIChildWnd, pFrame);
    CMDIFrameWnd* pMdiFrame = pChild != NULL ? DYNAMIC_DOWNCAST(CMDIFrameWnd, pChild->GetParentFrame()) : NULL;
    return pMdiFrame != NULL && pMdiFrame->MDIGetActive() == pChild;
}

// Called twice for a change. With before true it may refuse the change and slides the old panel
// out; with before false it slides the new one in. The base class verdict is returned except where
// activation is refused.
bool CExtDynAutoHideArea::OnSelectionChange(int oldIndex, int newIndex, bool before)
{
    bool bVerdict = CExtTabWnd::OnSelectionChange(oldIndex, newIndex, before);
    bool bSliderVisible = m_pSlider != NULL && m_pSlider->m_hWnd != NULL && m_pSlider->IsShown();
    // The panel of this tab is already showing, so sliding it again would only disturb it. With
    // the slider hidden, the same index goes on and can bring the panel back.
    if (oldIndex == newIndex && bSliderVisible)
        return bVerdict;
    if (before)
    {
        // Clearing the selection is let through even when activation is not, so that a strip can
        // still be left with nothing selected.
        if (!IsActivationAllowed())
            return newIndex == -1;
        if (newIndex == -1 || (m_nAreaFlags & kUpdatingItems) != 0)
            return bVerdict;
        // The old panel leaves without animation, so the slider is free before the new bar is
        // handed to it.
        if (bSliderVisible && m_pSlider->GetBar() != NULL)
            m_pSlider->SlideBar(m_pSlider->GetBar(), false, false);
        return bVerdict;
    }
    if ((m_nAreaFlags & kUpdatingItems) != 0 || newIndex < 0 || ItemGetVisibleCount() == 0)
        return bVerdict;
    CExtControlBar* pBar = (CExtControlBar*)GetItemLParam(newIndex);
    if (pBar == NULL || pBar->m_hWnd == NULL || pBar->IsCustomizeMode() || m_pSlider == NULL)
        return bVerdict;
    bool bAnimate = !m_bNoAnimationOnce;
    // Cleared before the slide because it holds for one selection; the next one is animated again.
    m_bNoAnimationOnce = false;
    m_pSlider->SlideBar(pBar, true, bAnimate);
    return bVerdict;
}

// ---------------------------------------------------------------------------
// Keys, layout, context menu, drop target

bool CExtDynAutoHideArea::SwitchByKey(int nDir)
{
    int nSel = GetSelectionIndex(), nCount = GetItemCount();
    if (nSel < 0 || ItemGetVisibleCount() == 0)
        return false;
    for (int k = 1; k < nCount; k++)
    {
        // The second addition and modulo keep the index from going negative: with 4 items, nSel 0
        // and nDir -1, the first step gives (-1 + 4) % 4 = 3, the last tab.
        int n = ((nSel + nDir * k) % nCount + nCount) % nCount;
        TAB_ITEM_INFO* pItem = ItemGet(n);
        CExtControlBar* pBar = (CExtControlBar*)pItem->LParamGet();
        if (!pItem->IsVisible() || (pItem->GetItemStyle() & kItemTemporary) != 0 || pBar == NULL ||
            pBar->m_hWnd == NULL || pBar->IsWindowVisible())
            continue;
        if (n == nSel)
            continue;
        m_bNoAnimationOnce = true;
        SetSelection(n, true, true);
        HWND hContent = ::IsWindow(pBar->m_hWnd) ? ::GetWindow(pBar->m_hWnd, GW_CHILD) : NULL;
        // Once slid in, the bar's content may be a child of the slider and no longer of the bar,
        // so the slider is tried next.
        if (hContent == NULL && m_pSlider != NULL && m_pSlider->m_hWnd != NULL)
            hContent = ::GetWindow(m_pSlider->m_hWnd, GW_CHILD);
        if (hContent != NULL && ::IsWindowVisible(hContent) && ::IsWindowEnabled(hContent) &&
            CExtControlBar::QueryFocusChangingEnabled(::GetParent(m_hWnd), this, hContent))
            ::SetFocus(hContent);
        break;
    }
    return true;
}

BOOL CExtDynAutoHideArea::PreTranslateMessage(MSG* pMsg)
{
    // Ctrl has to be down with Shift and Alt up, so other combinations with these keys still reach
    // the base class.
    if (g_bEnableTabSwitchKeys && pMsg->message == WM_KEYDOWN &&
        (pMsg->wParam == VK_PRIOR || pMsg->wParam == VK_NEXT) && (::GetKeyState(VK_CONTROL) & 0x8000) != 0 &&
        (::GetKeyState(VK_SHIFT) & 0x8000) == 0 && (::GetKeyState(VK_MENU) & 0x8000) == 0 &&
        SwitchByKey(pMsg->wParam == VK_PRIOR ? -1 : 1))
        return TRUE;
    return CExtTabWnd::PreTranslateMessage(pMsg);
}

// Adds the strip's thickness to the rectangle kept by the side's dock bar. A hidden strip and a
// dock bar outside circle 0 change nothing. It runs after the base class has handled
// WM_SIZEPARENT.
void CExtDynAutoHideArea::OnSizeParentArea(AFX_SIZEPARENTPARAMS* pLayout)
{
    CFrameWnd* pFrame = AreaFrame(this);
    CExtDockBar* pDockBar =
        pFrame != NULL ? DYNAMIC_DOWNCAST(CExtDockBar, pFrame->GetControlBar(GetDlgCtrlID())) : NULL;
    if ((GetStyle() & WS_VISIBLE) == 0 || pDockBar == NULL || pDockBar->GetCircleNo() != 0)
        return;
    CRect rc;
    GetWindowRect(&rc);
    CRect& rcEdge = pDockBar->m_rcLastInvisiblePreCalc;
    bool bRtl = (pFrame->GetExStyle() & WS_EX_LAYOUTRTL) != 0;
    switch (GetDlgCtrlID())
    {
    case AFX_IDW_DOCKBAR_TOP:
        rcEdge.bottom += rc.Height();
        break;
    case AFX_IDW_DOCKBAR_BOTTOM:
        rcEdge.top -= rc.Height();
        break;
    case AFX_IDW_DOCKBAR_LEFT:
        (bRtl ? rcEdge.left : rcEdge.right) += bRtl ? -rc.Width() : rc.Width();
        break;
    default:
        (bRtl ? rcEdge.right : rcEdge.left) += bRtl ? rc.Width() : -rc.Width();
        break;
    }
    (void)pLayout;
}

// Compares with the last known rectangle, so a message that moved nothing ends here. A real change
// while a panel stands open cancels the slider, whose place was worked out from the old rectangle.
void CExtDynAutoHideArea::OnWindowRectChanged(bool bFromPosChange)
{
    CRect rc;
    GetWindowRect(&rc);
    if (rc == m_rcLastWindow)
        return;
    m_rcLastWindow = rc;
    if (m_pSlider == NULL || m_pSlider->m_hWnd == NULL || !m_pSlider->IsShown() || m_pSlider->IsAnimating())
        return;
    // While the user is sizing the slider, position changes of the strip are a result of that and
    // must not cancel it.
    if (bFromPosChange && m_pSlider->m_nSizingHitTest != HTCLIENT)
        return;
    // Posted, not sent, so the slider closes after the current layout has finished.
    m_pSlider->PostMessage(WM_CANCELMODE);
}

void CExtDynAutoHideArea::FillMenuFromItems(CExtPopupMenuWnd* pMenu)
{
    CFrameWnd* pFrame = AreaFrame(this);
    LPCTSTR strProfile = pFrame != NULL ? g_CmdManagerHolder->GetProfileNameForWnd(pFrame->m_hWnd) : NULL;
    bool bAny = false;
    for (int i = 0; i < GetItemCount(); i++)
    {
        TAB_ITEM_INFO* pItem = ItemGet(i);
        CExtControlBar* pBar = (CExtControlBar*)pItem->LParamGet();
        if (pBar == NULL || pBar->m_hWnd == NULL || (pBar->m_dwBarFlags & CExtControlBar::kInPanelsMenu) == 0)
            continue;
        // A separator needs an entry before it, so the menu cannot start with one.
        if (bAny && (pItem->GetItemStyle() & kItemGroupStart) != 0)
            pMenu->InsertItem(ID_SEPARATOR, -1);
        UINT nID = (UINT)pBar->GetDlgCtrlID();
        CExtCmdItem* pCmd = strProfile != NULL ? g_CmdManagerHolder->GetCommand(strProfile, nID) : NULL;
        if (pCmd == NULL && strProfile != NULL)
            pCmd = g_CmdManagerHolder->AllocCommand(strProfile, nID);
        // The caption is copied into the shared command each time, so the menu shows the current
        // title even if the bar was renamed.
        if (pCmd != NULL)
            pBar->GetWindowText(pCmd->m_sMenuText);
        bAny = pMenu->InsertItem(nID, -1) || bAny;
    }
}

// The menu belongs to this method until TrackPopupMenu succeeds; every earlier way out deletes it.
// Handlers called on the way can destroy the area, hence the repeated IsLive tests.
void CExtDynAutoHideArea::OnContextMenuArea(CPoint ptScreen)
{
    if (CExtControlBar::IsPanelsMenuBlocked(this) || (m_pSlider != NULL && m_pSlider->IsAnimating()) ||
        GetHoverSelectIndex() >= 0)
        return;
    CFrameWnd* pFrame = AreaFrame(this);
    if (pFrame == NULL)
        return;
    HWND hFrame = pFrame->m_hWnd, hArea = m_hWnd;
    CExtPopupMenuWnd* pMenu = new CExtPopupMenuWnd;
    if (!pMenu->CreatePopupMenu(hArea))
    {
        delete pMenu;
        return;
    }
    // The frame may build the menu itself; else the area lists its panels.
    CExtControlBar::POPUP_MENU_EVENT_DATA data(8, pMenu, this, ptScreen, WM_CONTEXTMENU);
    if (!data.NotifyTarget(false) && IsLive(hArea, this))
        FillMenuFromItems(pMenu);
    // A second notice follows once the menu is filled, by whichever side, so the target can still
    // adjust it.
    if (IsLive(hArea, this))
        data.NotifyTarget(true);
    if (!IsLive(hArea, this) || pMenu->GetItemCount() == 0)
    {
        delete pMenu;
        return;
    }
    if (CExtControlBar::QueryFocusChangingEnabled(hFrame, this, hFrame))
        ::SetFocus(hFrame);
    if (!IsLive(hArea, this) ||
        !pMenu->TrackPopupMenu(CExtPopupMenuWnd::kTrackOwnerDraw, ptScreen.x, ptScreen.y, NULL, NULL))
        delete pMenu;
}

LRESULT CExtDynAutoHideArea::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_SIZEPARENT:
    {
        LRESULT lResult = CExtTabWnd::WindowProc(message, wParam, lParam);
        OnSizeParentArea(reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam));
        return lResult;
    }
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
    {
        HWND hWnd = m_hWnd;
        // DefWindowProc can send WM_SIZE from inside WM_WINDOWPOSCHANGED, and that nested call
        // already updates m_rcLastWindow. The copy taken beforehand still shows that the rectangle
        // changed.
        CRect rcOld = m_rcLastWindow;
        UINT nPosFlags = message == WM_WINDOWPOSCHANGED ? reinterpret_cast<WINDOWPOS*>(lParam)->flags : 0;
        LRESULT lResult = CExtTabWnd::WindowProc(message, wParam, lParam);
        if (!IsLive(hWnd, this))
            return lResult;
        OnWindowRectChanged(message == WM_WINDOWPOSCHANGED);
        // Showing or hiding a strip can leave its rectangle the same but still changes the margins
        // of the crossing strips, so those flags are tested too.
        if (message == WM_WINDOWPOSCHANGED && IsLive(hWnd, this) &&
            (rcOld != m_rcLastWindow || (nPosFlags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) != 0))
            RefreshCrossingAreas();
        return lResult;
    }
    case WM_PAINT:
        SyncThemeTabStyle();
        break;
    case WM_CONTEXTMENU:
        // The casts to short keep the sign for monitors left of or above the primary one: a low
        // word of 0xFF38 means -200, not 65336.
        OnContextMenuArea(CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
        return 0;
    default:
        break;
    }
    return CExtTabWnd::WindowProc(message, wParam, lParam);
}

// Selecting the tab under a dragged object slides its panel in, so the drop can go on inside it.
// Hover calls over the selected tab or beside the tabs do nothing.
void CExtDynAutoHideArea::OnDragHover(CPoint ptClient)
{
    int n = ItemHitTest(ptClient);
    if (n >= 0 && n != GetSelectionIndex())
        SetSelection(n, true, true);
}
