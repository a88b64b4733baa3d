// Item synchronisation (which items a collapsed or expanded level shows and
// the level's content size), item rectangles with their cache, the list of
// visible items for painting, the row layout of button menus, and the
// caption band.
#include "PopupMenuWnd.h"

#include "ExtCmdManager.h"
#include "toolbars/ExtCustomizeCmdTreeNode.h"

namespace
{
typedef CExtPopupMenuItemData Item;

// The command of an item as the command manager keeps it, or null.
CExtCmdItem* CommandOf(const Item& item)
{
    // Items with kOwnTexts yield null even if GetCmd would return a command, so the rarely-used
    // tests below never apply to them.
    if ((item.m_nState3 & Item::kOwnTexts) != 0)
        return NULL;
    return item.GetCmd();
}

bool IsRarelyUsedCommand(const Item& item)
{
    CExtCmdItem* cmd = CommandOf(item);
    return cmd != NULL && cmd->IsRarelyUsed();
}

// Which item a visible entry stands for, and its kind.
void IdentifyVisibleItem(CExtPopupMenuWnd::VisibleItemDefinition_t& vi, int index, const Item& item)
{
    vi.m_nIndex = index;
    vi.m_nCmdID = item.GetCmdID();
    if (item.IsSeparator())
        vi.m_nFlags |= CExtPopupMenuWnd::VisibleItemDefinition_t::kSeparator;
    if (item.IsPopup())
        vi.m_nFlags |= CExtPopupMenuWnd::VisibleItemDefinition_t::kPopup;
}
} // namespace

CExtPopupMenuWnd::MENUITEMDATA* CExtPopupMenuWnd::InsertItemAt(int nPos, MENUITEMDATA* item)
{
    // A position outside 0..count, such as -1, appends.
    if (nPos < 0 || nPos > GetItemCount())
        nPos = GetItemCount();
    // The back pointers are set before the item is in the array: the item gets its owner and an
    // attached submenu gets its parent, which IntersectsChain later follows. The item must not be
    // null. Its m_nIndex and its place in the content size are filled in by the next SyncItems.
    item->m_pOwnerMenu = this;
    if (item->IsPopup() && item->m_pPopup != NULL)
        item->m_pPopup->m_pWndParentMenu = this;
    m_items.InsertAt(nPos, item);
    return item;
}

// An empty rectangle means "not computed yet" to GetItemRect. Slot 0 holds the rectangle with
// margins, slot 1 the one without.
void CExtPopupMenuWnd::ResetItemRects()
{
    for (int i = 0; i < GetItemCount(); ++i)
    {
        ::SetRectEmpty(&m_items[i]->m_rcCached[0]);
        ::SetRectEmpty(&m_items[i]->m_rcCached[1]);
    }
}

// Decides which items this level shows, gives them a common icon column and adds up the content
// size, submenus included by recursion. The item widths and heights must be measured beforehand,
// since they are only read and widened here. Returns the content height.
int CExtPopupMenuWnd::SyncItems()
{
    if (IsRowLayout())
        return SyncItemsRows();
    // The icon column is as wide as the widest icon area of the level, and at least the paint
    // manager's width, so that the texts line up.
    CExtPaintManager* pm = GetMenuPaintManager();
    int column = pm != NULL ? (std::max)(0, pm->GetMenuIconAreaWidth()) : 0;
    for (int i = 0; i < GetItemCount(); ++i)
        column = (std::max)(column, m_items[i]->m_nIconAreaWidth);
    for (int i = 0; i < GetItemCount(); ++i)
    {
        MENUITEMDATA& item = *m_items[i];
        // The item grows by what its icon area gains: with a column of 24, an item 100 wide with a
        // 16 wide icon area becomes 108. Storing the column in the item keeps a second run from
        // widening it again. Button-style items keep their own icon area.
        if ((item.m_nState1 & MENUITEMDATA::kButtonStyle) == 0 && item.m_nIconAreaWidth < column)
        {
            if (!item.IsSeparator())
                item.m_nWidth += column - item.m_nIconAreaWidth;
            item.m_nIconAreaWidth = column;
        }
    }
    ResetItemRects();
    m_bHasHiddenItems = false;
    m_sizeContent.cx = m_sizeContent.cy = 0;
    const bool all = m_bExpanded || (m_dwTrackFlags & kTrackShowAll) != 0;
    bool anyBefore = false, lastWasSeparator = false;
    int pendingSeparator = -1;
    for (int i = 0; i < GetItemCount(); ++i)
    {
        MENUITEMDATA& item = *m_items[i];
        item.m_nIndex = i;
        bool displayed = true;
        // The submenu is synchronised first, because the display test below asks it whether all
        // its items are hidden.
        if (item.IsPopup() && item.m_pPopup != NULL)
            item.m_pPopup->SyncItems();
        // A separator needs a displayed item before it that is not itself a separator, so leading
        // and doubled separators drop out. This test comes first, so neither the expanded state
        // nor kForcedDisplayed can bring them back.
        if (item.IsSeparator())
            displayed = anyBefore && !lastWasSeparator;
        else if (all || (item.m_nState1 & MENUITEMDATA::kForcedDisplayed) != 0)
            displayed = true;
        else if (item.IsPopup())
        {
            // A submenu entry with a command follows that command's rarely-used state, except in
            // customize mode, where it stays. Without a command it disappears only if its submenu
            // has items and all of them are hidden; an empty submenu keeps its entry.
            if (CommandOf(item) != NULL)
                displayed = IsCustomizeMode() || !IsRarelyUsedCommand(item);
            else if ((item.m_nState3 & MENUITEMDATA::kOwnTexts) != 0)
                displayed = true;
            else
                displayed =
                    item.m_pPopup == NULL || !item.m_pPopup->AreAllItemsHidden() || item.m_pPopup->GetItemCount() == 0;
        }
        else
            displayed = CommandOf(item) == NULL || item.HasCallback() || !IsRarelyUsedCommand(item);
        if (displayed)
            item.m_nState1 |= MENUITEMDATA::kDisplayed;
        else
            item.m_nState1 &= ~MENUITEMDATA::kDisplayed;
        if (!item.IsDisplayed())
        {
            // Dropped separators do not count as hidden items, since expanding the menu is not
            // what would reveal them.
            m_bHasHiddenItems = m_bHasHiddenItems || !item.IsSeparator();
            continue;
        }
        // Holds the index of a separator only while it is the last displayed item; the next
        // displayed item sets it back to -1.
        pendingSeparator = item.IsSeparator() ? i : -1;
        lastWasSeparator = item.IsSeparator();
        anyBefore = true;
        m_sizeContent.cy += item.GetMeasuredHeight();
        m_sizeContent.cx = (std::max)(m_sizeContent.cx, (LONG)item.GetMeasuredWidth());
    }
    // No displayed item followed this separator, so it is taken out again along with its height.
    // For A, separator, hidden B, only A remains and the height is that of A.
    if (pendingSeparator >= 0)
    {
        MENUITEMDATA& last = *m_items[pendingSeparator];
        last.m_nState1 &= ~(MENUITEMDATA::kDisplayed | MENUITEMDATA::kForcedDisplayed);
        m_sizeContent.cy -= last.GetMeasuredHeight();
    }
    // Once its window exists, the ribbon file menu takes its width from the content rectangle less
    // the margins, not from its widest item.
    if (IsRibbonFileMenu() && GetSafeHwnd() != NULL)
    {
        RECT g;
        GetMenuMargins(g);
        m_sizeContent.cx = (m_rcContent.right - m_rcContent.left) - g.left - g.right;
    }
    m_sizeContent.cx = (std::max)(m_sizeContent.cx, 80L);
    return (int)m_sizeContent.cy;
}

// A row ends at a kRowWrap item or just before a separator. The last item of the menu is not
// reported as a row end unless it is flagged, so callers must close the final row themselves.
bool CExtPopupMenuWnd::IsRowEnd(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetItemCount())
        return false;
    if ((m_items[nIndex]->m_nState1 & MENUITEMDATA::kRowWrap) != 0)
        return true;
    return nIndex + 1 < GetItemCount() && m_items[nIndex + 1]->IsSeparator();
}

// Row layout hides nothing: every item gets kDisplayed. The widths, gaps and row breaks summed
// here have to match those GetItemRectRows uses to place the items, or the content size and the
// rectangles drift apart.
int CExtPopupMenuWnd::SyncItemsRows()
{
    CExtPaintManager* pm = GetMenuPaintManager();
    const int sepHeight = pm != NULL ? pm->GetMenuSeparatorHeight() : 0;
    ResetItemRects();
    int rowWidth = 0, rowHeight = 0, widest = 0, height = 0;
    for (int i = 0; i < GetItemCount(); ++i)
    {
        MENUITEMDATA& item = *m_items[i];
        item.m_nIndex = i;
        item.m_nState1 |= MENUITEMDATA::kDisplayed;
        // An item is measured again only when it first becomes button style; the flag then
        // prevents repeated measuring on later runs.
        if ((item.m_nState1 & MENUITEMDATA::kButtonStyle) == 0)
        {
            item.m_nState1 |= MENUITEMDATA::kButtonStyle;
            item.Measure();
        }
        if (item.m_pNode != NULL ? (item.m_pNode->GetFlags() & CExtCustomizeCmdTreeNode::flagDisplayStyleMask) == 0 &&
                                       item.GetText().IsEmpty()
                                 : item.GetText().IsEmpty())
            item.m_nState3 |= MENUITEMDATA::kIconOnly;
        item.m_nIconAreaWidth = (std::max)(0, item.m_nIconAreaWidth);
        if (item.IsPopup() && item.m_pPopup != NULL)
            item.m_pPopup->SyncItems();
        // The item before a separator has already closed its row through IsRowEnd, so rowWidth and
        // rowHeight are zero here and only the separator's own height is added.
        if (item.IsSeparator())
        {
            widest = (std::max)(widest, rowWidth);
            height += rowHeight + sepHeight + 3;
            rowWidth = rowHeight = 0;
            continue;
        }
        // Each item takes 2 extra pixels, an in-place item 6 more, or 3 if it is the first of the
        // menu. A plain item 23 wide thus uses 25, and an in-place item 100 wide at index 2 uses
        // 108.
        rowWidth += item.m_nWidth + 2 + (item.IsInplace() ? (i == 0 ? 3 : 6) : 0);
        rowHeight = (std::max)(rowHeight, item.m_nHeight);
        if (IsRowEnd(i))
        {
            widest = (std::max)(widest, rowWidth);
            height += rowHeight;
            rowWidth = rowHeight = 0;
        }
    }
    // Closes the last row, which has no row end of its own. If it was already closed, both values
    // are zero and nothing changes.
    widest = (std::max)(widest, rowWidth);
    height += rowHeight;
    RECT g;
    GetMenuMargins(g);
    m_sizeContent.cx = (LONG)(std::max)(widest + (int)g.left + (int)g.right + 3, 20);
    m_sizeContent.cy = (LONG)(std::max)(height + 3, 10);
    return (int)m_sizeContent.cy;
}

// Recomputes the kRowWrap flags between nFirst and nLast from the measured item widths; an nLast
// out of range means the last item. With bAuto false it only clears the flags. The content size
// and cached rectangles are left alone, so SyncItems has to run before new breaks show in the
// layout.
void CExtPopupMenuWnd::WrapRows(bool bAuto, int nFirst, int nLast)
{
    const int n = GetItemCount();
    if (!IsRowLayout() || nFirst < 0 || nFirst >= n)
        return;
    if (nLast < 0 || nLast >= n)
        nLast = n - 1;
    if (nLast - nFirst < 1)
        return;
    int total = 0;
    for (int i = nFirst; i <= nLast; ++i)
    {
        m_items[i]->m_nState1 &= ~MENUITEMDATA::kRowWrap;
        if (!m_items[i]->IsSeparator())
            total += m_items[i]->m_nWidth + 6;
    }
    if (!bAuto || total < 150)
        return;
    // Aims at about four rows, none broken before 150 pixels. Eight items 94 wide count as 100
    // each, so total is 800 and limit 200; the third item finds sum at 200 and the break goes on
    // the second, giving rows of two.
    const int limit = (std::max)(150, total / 4);
    int sum = 0;
    for (int i = nFirst; i <= nLast; ++i)
    {
        MENUITEMDATA& item = *m_items[i];
        if (item.IsSeparator())
        {
            sum = 0;
            continue;
        }
        if (sum >= limit)
        {
            // The break belongs on the item before this one, which ends the full row. That item is
            // never a separator, since a separator resets sum to zero.
            m_items[i == nFirst ? i : i - 1]->m_nState1 |= MENUITEMDATA::kRowWrap;
            sum = 0;
        }
        sum += item.m_nWidth + 6;
    }
}

// Returns the rectangle of a menu part or of an item, and false with an empty rectangle for a
// hidden item or a bad index. Item results are cached with the scroll offset and content position
// included, so ResetItemRects must run after either changes.
bool CExtPopupMenuWnd::GetItemRect(int nIndex, RECT* pRect, bool bWithoutMargins)
{
    ::SetRectEmpty(pRect);
    const RECT* part = NULL;
    switch (nIndex)
    {
    case kHitScrollUp:
        part = &m_rcScrollUp;
        break;
    case kHitScrollDown:
        part = &m_rcScrollDown;
        break;
    case kHitExpand:
        part = &m_rcExpandButton;
        break;
    case kHitTearOff:
        part = &m_rcTearOffBar;
        break;
    case kHitRibbonOptions:
        part = &m_rcRibbonOptionsButton;
        break;
    case kHitRibbonExit:
        part = &m_rcRibbonExitButton;
        break;
    }
    if (part != NULL)
    {
        *pRect = *part;
        if (bWithoutMargins && (nIndex == kHitExpand || nIndex == kHitTearOff) && !::IsRectEmpty(pRect))
            ::InflateRect(pRect, -1, 0);
        return !::IsRectEmpty(pRect);
    }
    if (nIndex < 0 || nIndex >= GetItemCount() || !m_items[nIndex]->IsDisplayed())
        return false;
    MENUITEMDATA& item = *m_items[nIndex];
    RECT& cache = item.m_rcCached[bWithoutMargins ? 1 : 0];
    if (!::IsRectEmpty(&cache))
    {
        *pRect = cache;
        return true;
    }
    if (IsRowLayout())
        GetItemRectRows(nIndex, pRect, bWithoutMargins);
    else
    {
        RECT g;
        GetMenuMargins(g);
        const int last = GetItemCount() - 1;
        // The last item of the level is one pixel shorter than measured. This goes by its index,
        // whether or not it is displayed.
        auto heightOf = [&](int i)
        {
            int h = m_items[i]->GetMeasuredHeight();
            return i == last ? h - 1 : h;
        };
        int top = m_rcContent.top + m_nScrollOffset + g.top + 1;
        for (int i = 0; i < nIndex; ++i)
            if (m_items[i]->IsDisplayed())
                top += heightOf(i);
        if (IsTearOffEnabled())
            top += GetTearOffBarHeight();
        const int left = m_rcContent.left + m_nLeftAreaWidth + g.left;
        // Ordinary items span the full content width, while button-style items keep their measured
        // width.
        const int width =
            (item.m_nState1 & MENUITEMDATA::kButtonStyle) != 0 ? item.GetMeasuredWidth() : (int)m_sizeContent.cx;
        ::SetRect(pRect, left, top, left + width, top + heightOf(nIndex));
        if (bWithoutMargins)
        {
            // The bottom comes from the item's own height rather than the bottom margin, so the
            // last item's missing pixel does not shrink its inner rectangle.
            int l, t, r, b;
            item.GetMargins(&l, &t, &r, &b);
            pRect->left += l;
            pRect->right -= r;
            pRect->top += t;
            pRect->bottom = pRect->top + item.m_nHeight;
        }
    }
    cache = *pRect;
    return !::IsRectEmpty(pRect);
}

// Walks the rows from the top until it reaches the one holding nIndex, working relative to the
// content area; the content origin, left area and tear-off bar are added at the end. An index that
// is not found leaves the rectangle empty.
void CExtPopupMenuWnd::GetItemRectRows(int nIndex, RECT* pRect, bool bWithoutMargins)
{
    (void)bWithoutMargins; // row items have no margins of their own
    ::SetRectEmpty(pRect);
    CExtPaintManager* pm = GetMenuPaintManager();
    const int sepHeight = pm != NULL ? pm->GetMenuSeparatorHeight() : 0;
    RECT g;
    GetMenuMargins(g);
    const int n = GetItemCount();
    int top = m_nScrollOffset + g.top + 2;
    for (int i = 0; i < n;)
    {
        if (m_items[i]->IsSeparator())
        {
            if (i == nIndex)
            {
                ::SetRect(pRect, g.left, top + 1, (int)m_sizeContent.cx - g.right, top + 1 + sepHeight + 3);
                break;
            }
            top += m_items[i]->m_nHeight + sepHeight + 3;
            ++i;
            continue;
        }
        // Finds the row as the half-open range i to j, along with its tallest item. The increment
        // inside the IsRowEnd call leaves j one past the item that ends the row.
        int j = i, rowHeight = 0;
        while (j < n && !m_items[j]->IsSeparator())
        {
            rowHeight = (std::max)(rowHeight, m_items[j]->m_nHeight);
            if (IsRowEnd(j++))
                break;
        }
        if (nIndex >= i && nIndex < j)
        {
            const MENUITEMDATA& item = *m_items[nIndex];
            int x = g.left + 2;
            for (int k = i; k < nIndex; ++k)
                x += m_items[k]->m_nWidth + 2 + (m_items[k]->IsInplace() ? (k == 0 ? 3 : 6) : 0);
            // Half of the 6 pixel gap goes before an in-place item and the rest after it. The
            // first item of the menu has only the 3 after it.
            if (item.IsInplace() && nIndex != 0)
                x += 3;
            // Centres the item in its row: 22 high in a row of 30 starts 4 pixels down.
            const int y = top + (rowHeight - item.m_nHeight) / 2;
            if ((item.m_nState1 & MENUITEMDATA::kButtonStyle) != 0)
                ::SetRect(pRect, x, y, x + item.m_nWidth, y + item.m_nHeight);
            else
                ::SetRect(pRect, g.left, y, g.left + (int)m_sizeContent.cx, y + item.m_nHeight);
            break;
        }
        top += rowHeight;
        i = j;
    }
    if (!::IsRectEmpty(pRect))
        ::OffsetRect(pRect, m_rcContent.left + m_nLeftAreaWidth,
                     m_rcContent.top + (IsTearOffEnabled() ? GetTearOffBarHeight() : 0));
}

// Lists the displayed items with their rectangles and flags. A null hClipDC skips the clipping
// test and lists them all. Items a collapsed menu would hide are marked kRarely, except in
// customize mode.
void CExtPopupMenuWnd::BuildVisibleItems(HDC hClipDC, visible_items_t& list)
{
    list.RemoveAll();
    if (IsRowLayout())
    {
        BuildVisibleItemsRows(hClipDC, list);
        return;
    }
    const bool customize = IsCustomizeMode();
    for (int i = 0; i < GetItemCount(); ++i)
    {
        MENUITEMDATA& item = *m_items[i];
        if (!item.IsDisplayed())
            continue;
        VisibleItemDefinition_t vi = {};
        if (!GetItemRect(i, &vi.m_rcItemWithIndents, false) || !GetItemRect(i, &vi.m_rcItem, true))
            continue;
        if (hClipDC != NULL &&
            (!::RectVisible(hClipDC, &vi.m_rcItem) || !::RectVisible(hClipDC, &vi.m_rcItemWithIndents)))
            continue;
        IdentifyVisibleItem(vi, i, item);
        if (!customize && !item.IsSeparator())
        {
            bool rarely = false;
            if (!item.IsPopup())
                rarely = !item.HasCallback() && IsRarelyUsedCommand(item);
            else if (CommandOf(item) != NULL)
                rarely = IsRarelyUsedCommand(item);
            else
                rarely = (item.m_nState3 & MENUITEMDATA::kOwnTexts) == 0 &&
                         (item.m_nState1 & MENUITEMDATA::kForcedDisplayed) == 0 && item.m_pPopup != NULL &&
                         item.m_pPopup->AreAllItemsHidden() && item.m_pPopup->GetItemCount() > 0;
            if (rarely)
                vi.m_nFlags |= VisibleItemDefinition_t::kRarely;
        }
        list.Add(vi);
    }
    // Neighbour flags need the finished list, hence a separate pass. They refer to neighbours in
    // the list, so an item dropped by clipping does not count.
    const INT_PTR n = list.GetSize();
    for (INT_PTR i = 0; i < n; ++i)
    {
        if (i > 0 && (list[i - 1].m_nFlags & VisibleItemDefinition_t::kRarely) != 0)
            list[i].m_nFlags |= VisibleItemDefinition_t::kRarelyPrev;
        if (i + 1 < n && (list[i + 1].m_nFlags & VisibleItemDefinition_t::kRarely) != 0)
            list[i].m_nFlags |= VisibleItemDefinition_t::kRarelyNext;
    }
    const BYTE band = VisibleItemDefinition_t::kRarelyPrev | VisibleItemDefinition_t::kRarelyNext |
                      VisibleItemDefinition_t::kSeparator;
    // For rare X, separator, rare Y, the separator has both neighbour flags and becomes kRarely
    // itself. X and Y are then told that their neighbour is rarely used too.
    for (INT_PTR i = 0; i < n && !customize; ++i)
    {
        if ((list[i].m_nFlags & band) != band)
            continue;
        // A separator inside a rarely used run belongs to the run's band.
        list[i].m_nFlags |= VisibleItemDefinition_t::kRarely;
        if (i > 0)
            list[i - 1].m_nFlags |= VisibleItemDefinition_t::kRarelyNext;
        if (i + 1 < n)
            list[i + 1].m_nFlags |= VisibleItemDefinition_t::kRarelyPrev;
    }
}

// Works from the unclipped list, so items outside the painted area are included. In row layout no
// entry is marked rarely used, because the row variant does not set that flag.
bool CExtPopupMenuWnd::GetExpandItems(CArray<ExpandItem, ExpandItem&>& items)
{
    items.RemoveAll();
    visible_items_t list;
    BuildVisibleItems(NULL, list);
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
    {
        ExpandItem item = {list[i].m_rcItemWithIndents, (list[i].m_nFlags & VisibleItemDefinition_t::kRarely) != 0};
        items.Add(item);
    }
    return true;
}

void CExtPopupMenuWnd::BuildVisibleItemsRows(HDC hClipDC, visible_items_t& list)
{
    for (int i = 0; i < GetItemCount(); ++i)
    {
        MENUITEMDATA& item = *m_items[i];
        // GetItemRect rejects items without kDisplayed, so the flag is set first in case SyncItems
        // has not run since the item was added.
        item.m_nState1 |= MENUITEMDATA::kDisplayed;
        VisibleItemDefinition_t vi = {};
        if (!GetItemRect(i, &vi.m_rcItem, true))
            continue;
        if (hClipDC != NULL && !::RectVisible(hClipDC, &vi.m_rcItem))
            continue;
        vi.m_rcItemWithIndents = vi.m_rcItem;
        IdentifyVisibleItem(vi, i, item);
        list.Add(vi);
    }
}

void CExtPopupMenuWnd::SetMenuCaption(LPCTSTR text)
{
    m_sMenuCaption = text != NULL ? text : _T("");
    // A zero size marks the caption as unmeasured. PaintMenuCaption draws nothing until
    // MeasureMenuCaption has stored a new size.
    m_sizeMenuCaption.cx = m_sizeMenuCaption.cy = 0;
}

SIZE CExtPopupMenuWnd::MeasureMenuCaption()
{
    // Only a size positive in both directions counts as cached. An empty caption or a missing
    // paint manager gives zero, so the next call tries again.
    if (m_sizeMenuCaption.cx > 0 && m_sizeMenuCaption.cy > 0)
        return m_sizeMenuCaption;
    SIZE size = {0, 0};
    CExtPaintManager* pm = GetMenuPaintManager();
    if (pm != NULL && !m_sMenuCaption.IsEmpty())
    {
        CWindowDC dc(NULL);
        pm->MeasureMenuCaption(size, dc, m_sMenuCaption, this);
    }
    m_sizeMenuCaption = size;
    return size;
}

void CExtPopupMenuWnd::PaintMenuCaption(CDC& dc, const RECT& rect)
{
    CExtPaintManager* pm = GetMenuPaintManager();
    if (pm == NULL || m_sizeMenuCaption.cx <= 0 || m_sizeMenuCaption.cy <= 0 || ::IsRectEmpty(&rect) ||
        !dc.RectVisible(&rect))
        return;
    pm->PaintMenuCaption(dc, rect, m_sMenuCaption, this);
}

// The rectangle must be in screen coordinates, as GetWindowRect delivers them. Levels without a
// window are skipped but the walk goes on to their parents; with bParents false only this menu is
// tested. Rectangles that merely touch at an edge do not intersect.
bool CExtPopupMenuWnd::IntersectsChain(const RECT& rect, bool bParents) const
{
    for (const CExtPopupMenuWnd* menu = this; menu != NULL; menu = bParents ? menu->m_pWndParentMenu : NULL)
    {
        RECT wr, tmp;
        if (menu->GetSafeHwnd() != NULL && ::GetWindowRect(menu->m_hWnd, &wr) && ::IntersectRect(&tmp, &wr, &rect))
            return true;
    }
    return false;
}
