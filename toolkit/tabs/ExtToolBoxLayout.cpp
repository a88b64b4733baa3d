// The tool box's navigation between records, measuring, layout in the tree
// and the classic mode, hit testing, selection, activation with the group
// switch animation, expansion and the keyboard navigation operations.
#include "ExtToolBoxWnd.h"

#include <algorithm>

#include "paint/PaintManager.h"

// Works on a tree of linked records: a root whose children are groups, and groups whose children
// are items. The layout code writes positions and row-end marks into the records. Row and page
// navigation, hit testing and the scroll helpers read them back, so a pending layout has to run
// before those answers are current. Selection and keyboard operations change style bits and then
// ask for an update, while RecalcLayout does nothing unless the pending bit is set. Tree mode
// stacks all expanded groups and scrolls with a bar. Classic mode opens one group, or two during
// the switch animation, and scrolls by m_nScrollPos.
typedef CExtToolBoxWnd::TOOLBOX_ITEM_DATA Item;

namespace
{
Item* Step(Item* r, bool forward, bool visibleOnly)
{
    // The step is taken before the test, so the record passed in is never the answer, and a hidden
    // record is a valid starting point.
    do
        r = forward ? r->m_pNext : r->m_pPrev;
    while (r != NULL && visibleOnly && !r->Is(Item::kVisible));
    return r;
}

Item* FirstChild(Item* parent, bool visibleOnly)
{
    Item* r = parent->m_pFirstChild;
    return r == NULL || !visibleOnly || r->Is(Item::kVisible) ? r : Step(r, true, true);
}

Item* LastChild(Item* parent, bool visibleOnly)
{
    Item* last = NULL;
    for (Item* r = parent->m_pFirstChild; r != NULL; r = r->m_pNext)
        if (!visibleOnly || r->Is(Item::kVisible))
            last = r;
    return last;
}

// The root, group captions and children of list groups each fill a row of their own. Only children
// of grid groups share rows, so the row helpers return such records unchanged.
bool IsListItem(const Item* r)
{
    return r->m_pParent == NULL || r->IsGroup() || r->m_pParent->Is(Item::kList);
}

// A grid row runs up to an item marked as the row's end.
Item* RowStart(Item* r, bool visibleOnly)
{
    if (IsListItem(r))
        return r;
    // The start is found by looking at the predecessor: if that one ends its row, r begins the
    // next. The marks come from LayOutChildren, so rows are those of the last layout.
    for (Item* p = Step(r, false, visibleOnly); p != NULL && !p->Is(Item::kRowEnd); p = Step(p, false, visibleOnly))
        r = p;
    return r;
}

Item* RowEnd(Item* r, bool visibleOnly)
{
    if (IsListItem(r))
        return r;
    // Stops at the marked item, or at the last sibling when no mark is met.
    for (Item* n = r; !r->Is(Item::kRowEnd) && (n = Step(r, true, visibleOnly)) != NULL;)
        r = n;
    return r;
}

Item* StepInRow(Item* r, int column, bool visibleOnly)
{
    // A list item is a row of its own: the column does not carry into it.
    if (IsListItem(r))
        return r;
    // A shorter row clamps the column: asking for column 3 in a row of two items answers the
    // second item.
    for (int i = 0; i < column && !r->Is(Item::kRowEnd); ++i)
    {
        Item* n = Step(r, true, visibleOnly);
        if (n == NULL)
            break;
        r = n;
    }
    return r;
}

// The first or last item of the neighbouring group that has visible items.
Item* CrossIntoGroup(Item* group, bool down, int column)
{
    // Groups without visible items are skipped. Going up, the last item is first taken back to the
    // start of its row so that the column counts from the left.
    for (Item* g = Step(group, down, true); g != NULL; g = Step(g, down, true))
    {
        Item* edge = down ? FirstChild(g, true) : LastChild(g, true);
        if (edge != NULL)
            return StepInRow(down ? edge : RowStart(edge, true), column, true);
    }
    return NULL;
}
} // namespace

// ---------------------------------------------------------------------------
// Navigation

int Item::GetIndexInRow(bool visibleOnly)
{
    // Counts steps from the row's start, which gives a zero-based column; list items and groups
    // answer 0.
    int index = 0;
    for (Item* r = RowStart(this, visibleOnly); r != NULL && r != this; r = Step(r, true, visibleOnly))
        ++index;
    return index;
}

// Moves one row at a time, count rows down or, when negative, up. It stops at the last row it can
// reach, so the answer is never NULL and may be the record itself.
Item* Item::RowNeighbour(int count, bool visibleOnly)
{
    Item* current = this;
    for (int n = abs(count); n > 0; --n)
    {
        const bool down = count > 0;
        // The column is taken anew from the current item at each step. After passing through a
        // shorter row the move goes on in the clamped column, not in the original one.
        const int column = current->GetIndexInRow(visibleOnly);
        Item* next = NULL;
        if (IsListItem(current))
            next = Step(current, down, visibleOnly);
        else if (down)
        {
            Item* first = Step(RowEnd(current, visibleOnly), true, visibleOnly);
            next = first != NULL ? StepInRow(first, column, visibleOnly) : NULL;
        }
        else
        {
            // The item before this row's start is the last of the row above, so its own row start
            // has to be found before counting columns.
            Item* last = Step(RowStart(current, visibleOnly), false, visibleOnly);
            next = last != NULL ? StepInRow(RowStart(last, visibleOnly), column, visibleOnly) : NULL;
        }
        // Only with kOneSelection does the move leave the group; otherwise it ends at the group's
        // first or last row.
        if (next == NULL && m_pToolBox != NULL && (m_pToolBox->m_dwStyle & kOneSelection) != 0)
            next = CrossIntoGroup(current->m_pParent, down, column);
        if (next == NULL)
            break;
        current = next;
    }
    return current;
}

Item* Item::PageNeighbour(bool up, bool visibleOnly)
{
    int height = 0;
    if (m_pToolBox != NULL)
        height = m_pToolBox->m_rcContent.bottom - m_pToolBox->m_rcContent.top;
    // A view lower than the item itself cannot hold a page, so the move falls back to a single
    // row.
    if (height < m_nHeight)
        return RowNeighbour(up ? -1 : 1, visibleOnly);
    Item* current = this;
    for (;;)
    {
        Item* next = current->RowNeighbour(up ? -1 : 1, visibleOnly);
        // Walks rows while the distance from the start fits in the view and the group stays the
        // same. With a view of 100 and rows 21 apart it stops four rows away (84), because the
        // fifth would be at 105. An unchanged answer means no further row exists, and without that
        // test the loop would not end.
        if (next == current || next->m_pParent != m_pParent || abs(next->m_nY - m_nY) > height)
            break;
        current = next;
    }
    return current;
}

Item* Item::GetItem(int relation, int count, bool visibleOnly)
{
    switch (relation)
    {
    case kSibling:
    case kChild:
    {
        // For kSibling a count of 0 answers the record itself; for kChild it answers the first
        // child. A negative count walks backwards, and running off either end gives NULL.
        Item* r = relation == kChild ? FirstChild(this, visibleOnly) : this;
        for (int i = 0; r != NULL && i < abs(count); ++i)
            r = Step(r, count > 0, visibleOnly);
        return r;
    }
    case kParent:
        return m_pParent;
    case kFirstSibling:
    {
        if (m_pParent == NULL)
            return this;
        Item* first = FirstChild(m_pParent, visibleOnly);
        // When no sibling is visible, the last one is answered regardless of visibility, so the
        // caller still gets a record.
        return first != NULL ? first : LastChild(m_pParent, false);
    }
    case kLastSibling:
    {
        Item* last = NULL;
        // The search begins at this record and not at the first sibling, so with visibleOnly the
        // answer is NULL if neither this record nor a later one is visible.
        for (Item* r = this; r != NULL; r = r->m_pNext)
            if (!visibleOnly || r->Is(kVisible))
                last = r;
        return last;
    }
    case kFirstChild:
        return FirstChild(this, visibleOnly);
    case kLastChild:
        return LastChild(this, visibleOnly);
    default:
        break;
    }
    // The remaining relations are taken as one contiguous range from kRow to kPageDown, and the
    // default case of the second switch relies on this check. A new relation placed inside the
    // range would be treated as a page move.
    if (relation < kRow || relation > kPageDown)
        return NULL;
    // Rows and pages have a meaning only for items, so the root, groups and, with visibleOnly,
    // hidden items answer themselves.
    if (m_pParent == NULL || IsGroup() || (visibleOnly && !Is(kVisible)))
        return this;
    switch (relation)
    {
    case kRow:
        return RowNeighbour(count, visibleOnly);
    case kRowFirst:
        return RowStart(this, visibleOnly);
    case kRowLast:
        return RowEnd(this, visibleOnly);
    default:
        return PageNeighbour(relation == kPageUp, visibleOnly);
    }
}

// ---------------------------------------------------------------------------
// Measuring

SIZE CExtToolBoxWnd::OnMeasureItem(Item* item, CDC& dc)
{
    const bool group = item->IsGroup();
    // Hidden captions measure as zero height. PlaceButtons tests for this and leaves out the
    // buttons that would sit on such a caption.
    if (group && (m_dwStyle & kHiddenCaptions) != 0)
        return CSize(0, 0);
    CExtPaintManager* pm = GetPaintManager();
    CExtCmdIcon& icon = item->GetIcon();
    const bool noIcon = icon.IsEmpty();
    // Without an icon the default 16 by 16 still sets the least height, though it adds nothing to
    // the width.
    CSize iconSize = noIcon ? CSize(16, 16) : icon.GetSize();
    iconSize.cx = pm->ScaleByDpi(iconSize.cx, 0);
    iconSize.cy = pm->ScaleByDpi(iconSize.cy, 1);
    const int iconWidth = noIcon ? 0 : iconSize.cx;
    // Grid items show no text: their size is the icon plus margins, and the height never falls
    // below 16 before the margins are added.
    if (!group && !item->m_pParent->Is(Item::kList))
        return CSize(iconWidth + 6 + 2 * m_nIconMarginX, std::max<int>(iconSize.cy, 16) + 2 * m_nIconMarginY + 2);
    LPCTSTR text = item->GetText();
    const bool hasText = text != NULL && *text != 0;
    CFont* font = item->GetFont();
    // An empty text is measured as one space so that the line still gets the font's height; its
    // width is left out of the sum below.
    const CRect extent = CExtPaintManager::MeasureTextRect(dc, font != NULL ? (HFONT)font->GetSafeHandle() : NULL,
                                                           hasText ? text : _T(" "), DT_SINGLELINE);
    // With a 16 pixel icon and a text 50 wide this gives 16 + 6 + 2 + 50 + 3 = 77; the 3 separates
    // icon and text and is added only when both are there.
    CSize size(iconWidth + 6 + 2 + (hasText ? extent.Width() : 0) + (!noIcon && hasText ? 3 : 0), 0);
    size.cy = std::max<int>(extent.Height(), std::max<int>(iconSize.cy, group ? 15 : 16));
    if (group && (m_dwStyle & kExpandGlyphs) != 0)
    {
        size.cy = std::max<int>(size.cy, 16);
        // The glyph takes a square as wide as the caption is high at this point, so the height has
        // to be settled first.
        size.cx += size.cy;
    }
    if ((m_dwStyle & (kFlatGroups | kPushButtonItems)) != 0)
        size.cx += 4;
    size.cy += 2;
    return size;
}

// ---------------------------------------------------------------------------
// Layout

Item* CExtToolBoxWnd::FindActiveGroup() const
{
    // Reads the style bits and not m_pActiveGroup, which is only filled in by a layout and may lag
    // behind a change of selection.
    for (Item* g = m_pRoot->m_pFirstChild; g != NULL; g = g->m_pNext)
        if (g->Is(Item::kVisible) && g->Is(Item::kActive))
            return g;
    return NULL;
}

void CExtToolBoxWnd::ResetLayout()
{
    // The bit is cleared at the start, so code that needs another pass must set it again before
    // calling RecalcLayout, as the layout functions do. Scroll positions are kept here and clamped
    // later.
    m_nState &= ~kStateLayoutPending;
    m_nTopAreaHeight = m_nBottomAreaHeight = m_nRunningHeight = 0;
    m_nContentHeight = m_nPreviousContentHeight = m_nWidest = 0;
    m_pActiveGroup = m_pPreviousGroup = NULL;
    for (RECT* r : {&m_rcUp, &m_rcPreviousUp, &m_rcDown, &m_rcPreviousDown, &m_rcContent, &m_rcPreviousContent})
        ::SetRectEmpty(r);
    m_rgnContent.DeleteObject();
    m_rgnPreviousContent.DeleteObject();
}

void CExtToolBoxWnd::MakeClipRegions()
{
    // A CRgn must let go of its old region before a new one can be created in it. An empty
    // rectangle leaves its region without a handle.
    m_rgnContent.DeleteObject();
    m_rgnPreviousContent.DeleteObject();
    if (!::IsRectEmpty(&m_rcContent))
        m_rgnContent.CreateRectRgnIndirect(&m_rcContent);
    if (!::IsRectEmpty(&m_rcPreviousContent))
        m_rgnPreviousContent.CreateRectRgnIndirect(&m_rcPreviousContent);
}

// Lays out the visible children of a group from `top`; answers the height used.
int CExtToolBoxWnd::LayOutChildren(CDC& dc, Item* group, int width, int top)
{
    const bool list = group->Is(Item::kList);
    int used = 0, rowWidth = 0, rowHeight = 0;
    Item* last = NULL;
    for (Item* r = FirstChild(group, true); r != NULL; r = Step(r, true, true))
    {
        r->m_nX = r->m_nY = 0;
        // Old row ends are removed as the loop goes, since a different width can break the rows
        // elsewhere.
        r->m_dwStyle &= ~Item::kRowEnd;
        const CSize size = r->Measure(dc);
        m_nWidest = std::max<int>(m_nWidest, size.cx);
        if (list)
        {
            r->m_nY = top + used;
            // Each row is followed by one pixel of spacing, which is included in the height
            // answered.
            used += size.cy + 1;
            continue;
        }
        // A row always takes its first item, however narrow the window.
        if (width < rowWidth + size.cx && last != NULL && rowWidth > 0)
        {
            // Width 100 with three items 40 wide: the first two lie at 0 and 40, and the third
            // would need 120, so the second is marked as row end and the third starts the next row
            // at 0.
            last->m_dwStyle |= Item::kRowEnd;
            used += rowHeight + 1;
            rowWidth = rowHeight = 0;
        }
        r->m_nX = rowWidth;
        r->m_nY = top + used;
        rowWidth += size.cx;
        rowHeight = std::max<int>(rowHeight, size.cy);
        last = r;
    }
    if (last != NULL)
    {
        // The final row has no item after it to close it, so it is marked and counted here. In a
        // list last stays NULL, and no item is marked.
        last->m_dwStyle |= Item::kRowEnd;
        used += rowHeight + 1;
    }
    return used;
}

// pass is 0 for an ordinary call, 1 for the repeat that brings up the tree's scroll bar and -1 for
// the repeat that takes it away. A call with no layout pending returns at once, so callers may use
// it freely before reading positions.
void CExtToolBoxWnd::RecalcLayout(bool bringSelectionIntoView, int pass)
{
    if (GetSafeHwnd() == NULL || (m_nState & kStateLayoutPending) == 0)
        return;
    ResetLayout();
    const CRect content = CExtScrollWnd::GetContentRect();
    CWindowDC dc(NULL);
    if (IsTreeMode())
        LayOutTree(dc, content.Width(), content.Height(), bringSelectionIntoView, pass);
    else if (m_wndScrollBar.GetSafeHwnd() != NULL && m_wndScrollBar.IsWindowVisible())
    {
        // The bar belongs to tree mode only. Hiding it changes the room available, so the layout
        // starts over; ResetLayout has cleared the pending bit, which must be set again or the
        // nested call would do nothing.
        ShowTreeBar(false);
        m_nState |= kStateLayoutPending;
        RecalcLayout(bringSelectionIntoView, 0);
    }
    else
        LayOutClassic(dc, content.Width(), content.Height(), bringSelectionIntoView);
    MakeClipRegions();
}

void CExtToolBoxWnd::ShowTreeBar(bool show)
{
    if (m_wndScrollBar.GetSafeHwnd() == NULL)
        return;
    if (!show)
        SetBarScrollPos(SB_VERT, 0, false);
    m_wndScrollBar.EnableWindow(show ? TRUE : FALSE);
    m_wndScrollBar.ShowWindow(show ? SW_SHOWNOACTIVATE : SW_HIDE);
    RecalcBarsLayout(NULL, true, NULL);
}

void CExtToolBoxWnd::LayOutTree(CDC& dc, int width, int height, bool bringIntoView, int pass)
{
    // A derived box may scroll with a bar of its own (GetScrollBarCtrl).
    const CScrollBar* vertBar = GetScrollBarCtrl(SB_VERT);
    const bool barShown = vertBar != NULL && vertBar->GetSafeHwnd() != NULL && vertBar->IsWindowVisible();
    const bool withBar = (m_dwStyle & kTreeScrollBar) != 0;
    // The style may have been removed while the bar is still up; this turns the call into the
    // hiding pass.
    if (!withBar && barShown)
        pass = -1;
    const int barWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    // The width passed in reflects the bar as it is now, not as it will be after this pass.
    // Showing a 17 pixel bar in a width of 200 therefore lays out for 183, and hiding it adds the
    // strip back.
    if (pass == 1 && !barShown)
        width -= barWidth;
    else if (pass == -1 && barShown)
        width += barWidth;
    // In tree mode the scroll position goes straight into m_nY, so records hold view coordinates
    // and any scrolling needs a new layout. A pass that shows or removes the bar starts from the
    // top.
    const int offset = barShown && pass != -1 ? -GetBarScrollPos(SB_VERT) : 0;
    m_nLayoutWidth = width;
    Item* selected = NULL;
    for (Item* g = FirstChild(m_pRoot, true); g != NULL; g = Step(g, true, true))
    {
        g->m_dwStyle &= ~(Item::kUpButton | Item::kDownButton);
        g->m_nX = g->m_nY = 0;
        if (m_pActiveGroup == NULL && g->Is(Item::kActive))
            m_pActiveGroup = g;
        if (!g->IsVisibleInTree())
            continue;
        const CSize size = g->Measure(dc);
        g->m_nY = m_nRunningHeight + offset;
        m_nRunningHeight += size.cy + 1;
        m_nWidest = std::max<int>(m_nWidest, size.cx);
        if (!g->Is(Item::kExpanded))
            continue;
        // The children begin below the caption just counted, and the extra 1 leaves a gap before
        // the next caption.
        m_nRunningHeight += LayOutChildren(dc, g, width, m_nRunningHeight + offset) + 1;
        if (bringIntoView && g == m_pActiveGroup)
            selected = g->GetSelectedChild();
    }
    ::SetRect(&m_rcContent, 0, 0, width, height);
    // The bar takes width, which can wrap grid rows differently, so everything is laid out again
    // instead of only shifting. Because the repeat has pass 1, this branch cannot be taken again.
    if (withBar && pass == 0 && m_nRunningHeight > height && !barShown)
    {
        m_nState |= kStateLayoutPending;
        return RecalcLayout(bringIntoView, 1);
    }
    if (withBar && pass == 0 && m_nRunningHeight <= height && barShown)
    {
        ShowTreeBar(false);
        m_nState |= kStateLayoutPending;
        return RecalcLayout(bringIntoView, -1);
    }
    if (pass == 1 || (barShown && pass == 0))
    {
        SCROLLINFO info = {};
        info.fMask = SIF_RANGE | SIF_PAGE;
        // Scroll bar ranges include their last value: a height of 500 with a page of 200 gives
        // nMax 499 and a furthest position of 300.
        info.nMax = m_nRunningHeight - 1;
        info.nPage = (UINT)std::max(height, 0);
        SetBarScrollInfo(SB_VERT, info, true);
        if (pass == 1)
            ShowTreeBar(true);
    }
    else if (pass == -1 && barShown)
        ShowTreeBar(false);
    if (selected == NULL || GetScrollBarCtrl(SB_VERT) == NULL || !m_wndScrollBar.IsWindowVisible())
        return;
    // Least move that shows the bottom, then the top; the top wins.
    int move = std::max(0, selected->m_nY + selected->m_nHeight - height);
    move -= std::max(0, -(selected->m_nY - move));
    if (move == 0)
        return;
    SetBarScrollPos(SB_VERT, std::max<LONG>(0, GetBarScrollPos(SB_VERT) + move), true);
    // The records still carry the old offset, so they are laid out once more. Passing false keeps
    // that pass from scrolling again.
    m_nState |= kStateLayoutPending;
    RecalcLayout(false, 0);
}

void CExtToolBoxWnd::LayOutClassic(CDC& dc, int width, int height, bool bringIntoView)
{
    m_nLayoutWidth = width;
    bool previousAbove = false;
    for (Item* g = FirstChild(m_pRoot, true); g != NULL; g = Step(g, true, true))
    {
        g->m_nX = g->m_nY = 0;
        g->m_dwStyle &= ~(Item::kSelected | Item::kUpButton | Item::kDownButton);
        const CSize size = g->Measure(dc);
        // Noted before the active group is assigned, so that the active caption itself counts
        // towards the top area and only the captions after it towards the bottom area.
        const bool beforeActive = m_pActiveGroup == NULL;
        if (m_pActiveGroup == NULL && g->Is(Item::kActive))
            m_pActiveGroup = g;
        if (m_pPreviousGroup == NULL && g->Is(Item::kPrevious) && !g->Is(Item::kActive))
        {
            m_pPreviousGroup = g;
            // If no active group has been met yet, the previous group lies above it, which decides
            // the direction of the slide.
            previousAbove = m_pActiveGroup == NULL;
        }
        (beforeActive ? m_nTopAreaHeight : m_nBottomAreaHeight) += size.cy + 1;
        m_nWidest = std::max<int>(m_nWidest, size.cx);
    }
    // Without an active group there is nothing to slide towards, so the previous one is dropped
    // and no items are laid out.
    if (m_pActiveGroup == NULL)
        m_pPreviousGroup = NULL;
    for (Item* g : {m_pActiveGroup, m_pPreviousGroup})
    {
        if (g == NULL)
            continue;
        (g == m_pActiveGroup ? m_nContentHeight : m_nPreviousContentHeight) = LayOutChildren(dc, g, width, 0);
        g->m_dwStyle |= Item::kUpButton;
        if (Item* next = Step(g, true, true))
            next->m_dwStyle |= Item::kDownButton;
    }
    int selectedRow = 0;
    Item* selected = m_pActiveGroup != NULL ? m_pActiveGroup->GetSelectedChild() : NULL;
    if (selected != NULL)
    {
        // Takes the tallest item in the selection's row. This needs the row-end marks, so it has
        // to follow LayOutChildren.
        for (Item* r = RowStart(selected, true); r != NULL; r = Step(r, true, true))
        {
            selectedRow = std::max<int>(selectedRow, r->m_nHeight);
            if (r == RowEnd(selected, true))
                break;
        }
        selectedRow += 2;
    }
    m_nAreaHeight = std::max(height - m_nBottomAreaHeight, m_nTopAreaHeight + selectedRow);
    // In a height of 300 with 40 above and 60 below, the room is 200, the content spans 40 to 238
    // and the next caption starts at 240. In a window too low for that, the selected row still
    // gets its height and the lower captions are pushed down.
    const int room = std::max(height - m_nBottomAreaHeight - m_nTopAreaHeight, selectedRow);
    const auto makeRect = [width](RECT& r, int top, int bottom)
    {
        ::SetRect(&r, 0, top, width, bottom);
        if (r.bottom - r.top < 4 || width < 4)
            ::SetRectEmpty(&r);
    };
    if (m_pActiveGroup != NULL && m_pPreviousGroup == NULL)
    {
        m_nScrollLimit = std::max(0, m_nContentHeight - room + 2);
        if (room > 0)
            makeRect(m_rcContent, m_nTopAreaHeight, m_nTopAreaHeight + room - 2);
    }
    else if (m_pPreviousGroup != NULL)
    {
        // The room is divided between both groups: at 25 percent of 200 the active group gets 50
        // and the previous one keeps 150. The active part grows with each frame.
        const int share = ::MulDiv(room, std::max(m_nAnimationPercent, 0), 100), rest = room - share;
        // The groups between the two slide by the previous group's share.
        Item* from = previousAbove ? m_pPreviousGroup : m_pActiveGroup;
        Item* to = previousAbove ? m_pActiveGroup : m_pPreviousGroup;
        for (Item* g = Step(from, true, true); g != NULL; g = Step(g, true, true))
        {
            // Only a shift is stored here; the stacking pass below adds the base position to it.
            // With the previous group above, the captions after it, up to the active one, move
            // down by rest. Otherwise those after the active group, up to the previous one, move
            // up by it.
            g->m_nY += previousAbove ? rest : -rest;
            if (g == to)
                break;
        }
        if (previousAbove)
            makeRect(m_rcContent, m_nTopAreaHeight + rest, m_nTopAreaHeight + room - 2);
        else
            makeRect(m_rcContent, m_nTopAreaHeight, m_nTopAreaHeight + share - 2);
        // Set from 0 for now, as the previous caption's place is still unknown; it is moved below
        // that caption further down.
        makeRect(m_rcPreviousContent, 0, rest);
        m_nScrollLimit = std::max(0, m_nContentHeight - share + 2);
        m_nPreviousScrollLimit = std::max(0, m_nPreviousContentHeight - rest + 2);
    }
    // A longer window or a shorter group can lower the limit, so the kept positions are clamped to
    // it on each layout.
    m_nScrollPos = std::max(0, std::min(m_nScrollPos, m_nScrollLimit));
    m_nPreviousScrollPos = std::max(0, std::min(m_nPreviousScrollPos, m_nPreviousScrollLimit));
    int offset = 0;
    for (Item* g = FirstChild(m_pRoot, true); g != NULL; g = Step(g, true, true))
    {
        g->m_nY += offset;
        // After the active group the stack jumps to m_nAreaHeight, leaving room for the open
        // content; the other captions follow each other one pixel apart.
        offset = g == m_pActiveGroup ? m_nAreaHeight : offset + g->m_nHeight + 1;
    }
    if (m_pActiveGroup != NULL)
    {
        PlaceClassicItems(m_pActiveGroup);
        PlaceButtons(m_pActiveGroup, m_rcContent, m_rcUp, m_rcDown);
    }
    if (m_pPreviousGroup != NULL)
    {
        const int top = PlaceClassicItems(m_pPreviousGroup);
        if (!::IsRectEmpty(&m_rcPreviousContent))
            ::OffsetRect(&m_rcPreviousContent, 0, top);
        PlaceButtons(m_pPreviousGroup, m_rcPreviousContent, m_rcPreviousUp, m_rcPreviousDown);
    }
    if (bringIntoView && m_pPreviousGroup == NULL && selected != NULL)
        BringSelectionIntoView(selected, selectedRow);
}

// Moves the group's items below its caption; answers that top.
int CExtToolBoxWnd::PlaceClassicItems(Item* group)
{
    // Must run once per layout and after the captions are placed, since it adds to m_nY. Scrolling
    // is not included; GetItemRect subtracts it.
    const int top = group->m_nY + group->m_nHeight + 1;
    for (Item* r = FirstChild(group, true); r != NULL; r = Step(r, true, true))
        r->m_nY += top;
    return top;
}

void CExtToolBoxWnd::PlaceButtons(Item* group, const RECT& content, RECT& up, RECT& down)
{
    // The button is a strip at the caption's right end, one pixel wider than the caption is high.
    const int side = group->m_nHeight + 1;
    ::SetRect(&up, m_nLayoutWidth - side, group->m_nY, m_nLayoutWidth, group->m_nY + group->m_nHeight);
    if (group->m_nHeight <= 0)
        ::SetRectEmpty(&up);
    // The down button sits on the next visible caption. If there is none, a copy of the up button
    // is put at the foot of the content, ending one pixel above its bottom.
    Item* next = Step(group, true, true);
    if (next != NULL)
    {
        ::SetRect(&down, m_nLayoutWidth - next->m_nHeight - 1, next->m_nY, m_nLayoutWidth,
                  next->m_nY + next->m_nHeight);
        if (next->m_nHeight <= 0)
            ::SetRectEmpty(&down);
    }
    else if (!::IsRectEmpty(&up))
    {
        down = up;
        ::OffsetRect(&down, 0, content.bottom - 1 - up.bottom);
    }
}

void CExtToolBoxWnd::BringSelectionIntoView(Item* selected, int rowHeight)
{
    if (m_nScrollLimit <= 0 || ::IsRectEmpty(&m_rcContent))
        return;
    const int top = selected->m_nY - m_nScrollPos;
    const int bottom = top + rowHeight;
    // With content from 40 to 238, no scrolling yet and a row at 300 that is 22 high, the bottom
    // is at 322 and the position becomes 84. The next step takes back as much as would push the
    // top above the content.
    int position = m_nScrollPos + std::max(0, bottom - (int)m_rcContent.bottom);
    position -= std::max(0, (int)m_rcContent.top - (top - (position - m_nScrollPos)));
    // An item that makes up practically the whole content, such as a group's only item, is aligned
    // to its own top.
    if (selected->m_nHeight >= m_nContentHeight - 2)
        position = selected->m_nY - (m_pActiveGroup->m_nY + m_pActiveGroup->m_nHeight + 1);
    m_nScrollPos = std::max(0, std::min(position, m_nScrollLimit));
}

// ---------------------------------------------------------------------------
// Geometry

RECT CExtToolBoxWnd::GetItemRect(Item* item)
{
    CRect rect(0, 0, 0, 0);
    if (item == NULL || item->m_pParent == NULL)
        return rect;
    const bool group = item->IsGroup();
    Item* owner = group ? item : item->m_pParent;
    // Items of a collapsed or unopened group were not placed by the last layout, so their
    // coordinates are stale and an empty rectangle is answered.
    if (!group && (IsTreeMode() ? !owner->Is(Item::kExpanded) : owner != m_pActiveGroup && owner != m_pPreviousGroup))
        return rect;
    if (group || owner->Is(Item::kList))
        rect.SetRect(0, item->m_nY, m_nLayoutWidth, item->m_nY + item->m_nHeight);
    else
        rect.SetRect(item->m_nX, item->m_nY, item->m_nX + item->m_nWidth, item->m_nY + item->m_nHeight);
    // Tree positions already contain the scroll offset, whereas classic ones still need it
    // subtracted, each open group having its own.
    if (IsTreeMode())
        return rect;
    if (!group)
        rect.OffsetRect(0, owner == m_pActiveGroup ? -m_nScrollPos : -m_nPreviousScrollPos);
    else if (item->Is(Item::kUpButton | Item::kDownButton))
        rect.right -= item->m_nHeight + 1 + 2;
    return rect;
}

Item* CExtToolBoxWnd::HitTest(int x, int y)
{
    const CPoint point(x, y);
    // Buttons come first because they overlap captions or, for the last group, the content; a
    // point on one belongs to no record.
    for (const RECT* button : {&m_rcUp, &m_rcDown})
        if (!::IsRectEmpty(button) && ::PtInRect(button, point))
            return NULL;
    for (Item* g = FirstChild(m_pRoot, true); g != NULL; g = Step(g, true, true))
    {
        if (CRect(GetItemRect(g)).PtInRect(point))
            return g;
        if (IsTreeMode() && g->Is(Item::kExpanded))
            for (Item* r = FirstChild(g, true); r != NULL; r = Step(r, true, true))
                if (CRect(GetItemRect(r)).PtInRect(point))
                    return r;
    }
    // Scrolled items can have rectangles reaching beyond the content area, so the point must lie
    // inside it before they are tried. During the animation only the active group's items can be
    // hit.
    if (IsTreeMode() || m_pActiveGroup == NULL || !::PtInRect(&m_rcContent, point))
        return NULL;
    for (Item* r = FirstChild(m_pActiveGroup, true); r != NULL; r = Step(r, true, true))
        if (CRect(GetItemRect(r)).PtInRect(point))
            return r;
    return NULL;
}

// ---------------------------------------------------------------------------
// Selection, activation and expansion

void CExtToolBoxWnd::DeselectOtherGroups(Item* keep)
{
    for (Item* g = FirstChild(m_pRoot, true); g != NULL; g = Step(g, true, true))
        if (g != keep)
            for (Item* r = g->m_pFirstChild; r != NULL; r = r->m_pNext)
                if (r->Is(Item::kSelected))
                    r->ModifyItemStyle(0, Item::kSelected);
}

// Selecting an item first selects its group through a nested call with updateNow false, which
// therefore never animates. Any open editor is closed even when the answer is false.
bool CExtToolBoxWnd::ItemSelect(Item* item, bool updateNow, bool bringSelectionIntoView)
{
    DestroyEditor(m_hWndEditor);
    if (item == NULL || item->m_pParent == NULL)
        return false;
    if (item->IsGroup())
    {
        // Read before the style changes, since afterwards the lookup may find the new group.
        Item* former = FindActiveGroup();
        if (!item->Is(Item::kActive))
            item->ModifyItemStyle(Item::kActive, 0);
        if ((m_dwStyle & kOneSelection) != 0)
            DeselectOtherGroups(item);
        // The tree mode shows every group at once: nothing to slide.
        if (updateNow && former != NULL && former != item && !IsTreeMode() && GetSafeHwnd() != NULL &&
            IsWindowVisible())
            RunSwitchAnimation(former);
    }
    else
    {
        Item* group = item->m_pParent;
        if (!group->IsGroup())
            return false;
        if (IsTreeMode())
            ExpandGroup(group, 2, false, false);
        if (!ItemSelect(group, false, false))
            return false;
        item->ModifyItemStyle(Item::kSelected, 0);
    }
    UpdateToolBoxWnd(updateNow, bringSelectionIntoView);
    return true;
}

void CExtToolBoxWnd::RunSwitchAnimation(Item* former)
{
    former->m_dwStyle |= Item::kPrevious;
    // The scroll state moves along with the outgoing group so that its items stay where they were,
    // while the new group starts at its top.
    m_nPreviousScrollPos = m_nScrollPos;
    m_nPreviousScrollLimit = m_nScrollLimit;
    m_nScrollPos = 0;
    // Held in a local so that IsWindow can still be asked about the handle after the window object
    // has let go of it.
    const HWND self = m_hWnd;
    // Steps of 4 up to 32 and of 8 from there: 0, 4, ... 32, 40, ... 96. The full 100 is not drawn
    // here but left to the layout that follows.
    for (int percent = 0; percent < 100; percent += percent < 32 ? 4 : 8)
    {
        const DWORD start = ::GetTickCount();
        m_nAnimationPercent = percent;
        UpdateToolBoxWnd(true, false);
        // The frame's own code may have destroyed the window meanwhile.
        if (!::IsWindow(self))
            break;
        UpdateWindow();
        ::Sleep((DWORD)std::max(0, g_nGroupSwitchStepTime + (int)(::GetTickCount() - start)));
    }
    m_nAnimationPercent = -1;
    // Clears the mark from hidden groups too; one left behind would make the next layout treat
    // that group as still sliding out.
    if (m_pRoot != NULL)
        for (Item* g = m_pRoot->m_pFirstChild; g != NULL; g = g->m_pNext)
            g->m_dwStyle &= ~Item::kPrevious;
    m_nState |= kStateLayoutPending;
}

bool CExtToolBoxWnd::ExpandGroup(Item* group, int action, bool update, bool bringSelectionIntoView)
{
    if (!IsTreeMode() || group == NULL || group->m_pParent != m_pRoot)
        return false;
    DestroyEditor(m_hWndEditor);
    const bool expanded = group->Is(Item::kExpanded);
    // Action 1 collapses, 2 expands and 3 toggles; any other value leaves the state as it is. The
    // flag is flipped only when the wanted state differs.
    const bool want = action == 1 ? false : action == 2 ? true : action == 3 ? !expanded : expanded;
    if (want != expanded)
        group->m_dwStyle ^= Item::kExpanded;
    UpdateToolBoxWnd(update, bringSelectionIntoView);
    return true;
}

bool CExtToolBoxWnd::ExpandAllGroups(int action, bool update, bool bringSelectionIntoView)
{
    if (!IsTreeMode())
        return false;
    bool all = true;
    // The call stands before the && so that a failure in one group does not keep the later ones
    // from being processed. Updates are held back until all are done.
    for (Item* g = FirstChild(m_pRoot, true); g != NULL; g = Step(g, true, true))
        all = ExpandGroup(g, action, false, false) && all;
    UpdateToolBoxWnd(update, bringSelectionIntoView);
    return all;
}

// ---------------------------------------------------------------------------
// Keyboard navigation

Item* CExtToolBoxWnd::ActivateNextGroup(bool previous)
{
    Item* active = FindActiveGroup();
    // With no active group, the first visible one is taken for either direction. At the end of the
    // list there is no wrap: the answer is NULL and nothing changes.
    Item* target = active != NULL ? Step(active, !previous, true) : FirstChild(m_pRoot, true);
    if (target == NULL)
        return NULL;
    if (GetSafeHwnd() != NULL)
        SendMessage(WM_CANCELMODE);
    if (IsTreeMode())
    {
        // Leaves the target as the only expanded group among the visible ones.
        ExpandAllGroups(1, false, false);
        ExpandGroup(target, 2, false, false);
    }
    ItemSelect(target, true, true);
    OnSelectionChanged(NULL, target);
    return FindActiveGroup();
}

Item* CExtToolBoxWnd::ActivateEdgeGroup(bool first)
{
    Item* target = first ? FirstChild(m_pRoot, true) : LastChild(m_pRoot, true);
    if (target == NULL)
        return NULL;
    // If the edge group is active already, neither a selection nor a notification takes place.
    if (target != FindActiveGroup())
    {
        if (GetSafeHwnd() != NULL)
            SendMessage(WM_CANCELMODE);
        ItemSelect(target, true, true);
        OnSelectionChanged(NULL, target);
    }
    return FindActiveGroup();
}

Item* CExtToolBoxWnd::SelectEdgeItem(bool first)
{
    if (FindActiveGroup() == NULL)
        ActivateNextGroup(false);
    // Looked up again, because the call above may just have made a group active.
    Item* active = FindActiveGroup();
    Item* item = active == NULL ? NULL : first ? FirstChild(active, true) : LastChild(active, true);
    // An item that is already selected is answered without a second notification.
    if (item == NULL || item->Is(Item::kSelected))
        return item;
    ItemSelect(item, true, true);
    OnSelectionChanged(NULL, item);
    return item;
}

Item* CExtToolBoxWnd::SelectItemPage(bool up)
{
    Item* active = FindActiveGroup();
    Item* start = active == NULL ? NULL : active->GetSelectedChild();
    if (start == NULL && active != NULL)
        start = FirstChild(active, true);
    if (start == NULL)
        return NULL;
    // The page move measures with m_nY, the row marks and m_rcContent, so a pending layout has to
    // be done first.
    RecalcLayout(false, 0);
    Item* result = start->GetItem(up ? Item::kPageUp : Item::kPageDown, 0, true);
    result->ModifyItemStyle(Item::kSelected, 0);
    UpdateToolBoxWnd(true, true);
    OnSelectionChanged(NULL, result);
    return result;
}

Item* CExtToolBoxWnd::SelectNeighbourItem(bool backward, bool vertical, bool listOnly, bool gridOnly)
{
    Item* active = FindActiveGroup();
    // The two restrictions exclude each other, so asking for both answers NULL.
    if ((listOnly && gridOnly) || active == NULL)
        return NULL;
    Item* start = active->GetSelectedChild();
    if (start == NULL)
        start = FirstChild(active, true);
    if (start == NULL)
        return NULL;
    const bool list = active->Is(Item::kList);
    // A group of the wrong kind answers the starting item and leaves the selection alone.
    if ((list && gridOnly) || (!list && listOnly))
        return start;
    RecalcLayout(false, 0);
    // In a list both directions move by rows. Across a grid the step follows the sibling order, so
    // it runs over row ends but does not leave the group; only the row move can reach another
    // group.
    Item* to = vertical || list ? start->GetItem(Item::kRow, backward ? -1 : 1, true) : Step(start, !backward, true);
    if (to == NULL || to == start)
        return start;
    // When the row move crossed into another group, that group must become active first, and in
    // tree mode be expanded, or the new selection would lie in a closed group. Both calls hold
    // back the immediate update, which is made once below.
    if (to->m_pParent != active)
    {
        if (IsTreeMode())
            ExpandGroup(to->m_pParent, 2, false, false);
        ItemSelect(to->m_pParent, false, false);
        if ((m_dwStyle & kOneSelection) != 0)
            start->ModifyItemStyle(0, Item::kSelected);
    }
    to->ModifyItemStyle(Item::kSelected, 0);
    UpdateToolBoxWnd(true, true);
    OnSelectionChanged(NULL, to);
    return to;
}
