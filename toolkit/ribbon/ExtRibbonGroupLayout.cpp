// Groups and tool groups: collapse state, measuring in columns or rows,
// placing children, aligning them and the dialog launchers in the caption.
#include "ExtRibbonButtons.h"

#include <algorithm>
#include <vector>

#include "paint/PaintManager.h"
#include "ExtRibbonNode.h"
#include "ExtRibbonPage.h"

namespace
{
const UINT g_styleSeparator = 0x1;
const int g_columnEnd = 2; // the wrap kind that ends a column or row
const DWORD g_alignCenterHorz = CExtRibbonNode::nodeCenterHorz;
const DWORD g_alignSpreadVert = CExtRibbonNode::nodeSpreadVert;
const DWORD g_alignCenterVert = CExtRibbonNode::nodeCenterVert;

// A button counts as left out of the layout through either of two separate flags. Launchers are
// taken out with Show(false) alone, which matters in PlaceDialogLaunchers.
bool Skipped(const CExtBarButton* button)
{
    return !button->IsVisible() || button->IsHidden();
}

bool IsLauncher(const CExtBarButton* button)
{
    return button->IsKindOf(RUNTIME_CLASS(CExtRibbonButtonDialogLauncher));
}

// A plain bar button that is not a ribbon button has no margins.
CRect MarginsOf(const CExtBarButton* button)
{
    const CExtRibbonButton* ribbon = DYNAMIC_DOWNCAST(CExtRibbonButton, const_cast<CExtBarButton*>(button));
    return ribbon != NULL ? ribbon->GetRibbonMargins() : CRect(0, 0, 0, 0);
}

CSize Measure(CExtBarButton* button, CDC& dc)
{
    return button->MeasureRibbonButton(dc, -1);
}

// False for a child the layout passes over; a child to place loses its
// column end, which the layout sets again where a column ends.
bool StartLayout(CExtBarButton* child, bool place)
{
    if (Skipped(child))
        return false;
    if (place)
        child->SetWrap(g_columnEnd, false);
    return true;
}

int SeparatorSize(const CExtBarButton* button, bool horz)
{
    const CExtRibbonButton* ribbon = DYNAMIC_DOWNCAST(CExtRibbonButton, const_cast<CExtBarButton*>(button));
    return ribbon != NULL ? ribbon->GetSeparatorSize(horz) : 2;
}

// Sets size and rectangle together so that they agree. For a nested group SetRect also lays out
// the group's own children.
void Place(CExtBarButton* button, const CRect& rect)
{
    button->SetSize(rect.Size());
    button->SetRect(rect);
}
} // namespace

CExtRibbonButtonGroup::CExtRibbonButtonGroup(CExtToolControlBar* bar, UINT cmdId, UINT style)
    : CExtRibbonButton(bar, cmdId, style), m_nGroupState(0), m_rcLauncherStrip(0, 0, 0, 0)
{
    // Groups usually have no command; that must not make them separators.
    ModifyStyle(0, g_styleSeparator);
}

CExtRibbonButtonToolGroup::CExtRibbonButtonToolGroup(CExtToolControlBar* bar, UINT cmdId, UINT style)
    : CExtRibbonButtonGroup(bar, cmdId, style)
{
}

// ---------------------------------------------------------------------------
// Collapse

bool CExtRibbonButtonGroup::IsGroupCollapsed() const
{
    // Besides its own flag, a group counts as collapsed when its node sits directly in the quick
    // access collection; clearing the flag does not expand such a group.
    if (m_nGroupState & stateCollapsed)
        return true;
    CExtCustomizeCmdTreeNode* node = GetCmdNode();
    CExtCustomizeCmdTreeNode* parent = node != NULL ? node->GetParentNode() : NULL;
    return parent != NULL && parent->IsKindOf(RUNTIME_CLASS(CExtRibbonNodeQuickAccessButtonsCollection));
}

void CExtRibbonButtonGroup::SetGroupCollapsed(bool on)
{
    if (on)
        m_nGroupState |= stateCollapsed;
    else
        m_nGroupState &= ~(BYTE)(stateCollapsed | statePopupOpen);
}

void CExtRibbonButtonGroup::SetPopupOpen(bool on)
{
    m_nGroupState = on ? (m_nGroupState | statePopupOpen) : (m_nGroupState & ~(BYTE)statePopupOpen);
}

bool CExtRibbonButtonGroup::ApplyCollapseLevel(int level)
{
    // With a collapse level of 2, levels up to 2 collapse the group and 3 expands it. The return
    // value tells the caller whether the state was switched.
    const bool collapsed = level <= GetCollapseLevel();
    if (collapsed == IsGroupCollapsed())
        return false;
    SetGroupCollapsed(collapsed);
    return true;
}

// ---------------------------------------------------------------------------
// Page metrics

bool CExtRibbonButtonGroup::HasCaption() const
{
    CExtRibbonPage* page = GetRibbonPage();
    return page != NULL && page->HasGroupCaption(this);
}

CRect CExtRibbonButtonGroup::GetCaptionRect() const
{
    CExtRibbonPage* page = GetRibbonPage();
    return page != NULL ? page->GetGroupCaptionRect(this) : CRect(0, 0, 0, 0);
}

// Only a group directly on a page gets spacing, the same on both sides; a nested group gets 0.
int CExtRibbonButtonGroup::GetOuterSpacing(bool) const
{
    CExtRibbonPage* page = GetRibbonPage();
    return page != NULL && GetParentButton() == NULL ? page->GetButtonSpacing() : 0;
}

CRect CExtRibbonButtonGroup::GetContentRect() const
{
    CExtRibbonPage* page = GetRibbonPage();
    return page != NULL ? page->GetButtonContentRect(this) : Rect();
}

DWORD CExtRibbonButtonGroup::GetAlignmentFlags() const
{
    CExtRibbonPage* page = GetRibbonPage();
    // The page's flags take precedence over the node's, and other node flags are masked out.
    if (page != NULL)
        return page->GetButtonNodeFlags(this) & (g_alignCenterHorz | g_alignSpreadVert | g_alignCenterVert);
    CExtCustomizeCmdTreeNode* node = GetCmdNode();
    return node != NULL ? node->GetFlags() & (g_alignCenterHorz | g_alignSpreadVert | g_alignCenterVert) : 0;
}

CRect CExtRibbonButtonGroup::GroupMargins() const
{
    CRect m = GetRibbonMargins();
    CExtRibbonPage* page = GetRibbonPage();
    if (page == NULL)
        return m;
    // The caption counts as margin on its own side, which keeps the children out of it. With a
    // bottom margin of 3 and a caption of 15 below, the bottom becomes 18.
    const int caption = page->GetGroupCaptionHeight(this);
    (page->IsGroupCaptionOnTop(this) ? m.top : m.bottom) += caption;
    return m;
}

// ---------------------------------------------------------------------------
// Measuring

CSize CExtRibbonButtonGroup::MeasureCollapsed(CDC& dc)
{
    if (Skipped(this))
        return CSize(0, 0);
    CSize icon(0, 0);
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    CExtCmdIcon* collapsedIcon = pm != NULL ? pm->GetRibbonGroupCollapsedIcon(this) : NULL;
    if (collapsedIcon != NULL && !collapsedIcon->IsEmpty())
    {
        const CSize s = collapsedIcon->GetSize();
        // An icon smaller than 32 still gets a 32 pixel cell plus padding: 16 by 16 takes up 36 by
        // 38. Without an icon this part stays at zero.
        icon = CSize(std::max<int>(s.cx, 32) + 4, std::max<int>(s.cy, 32) + 6);
    }
    const CSize text = MeasureCollapsedText(dc);
    const CRect m = GetRibbonMargins();
    // Icon and text are stacked, so the wider one decides the width. An icon cell of 36 and a text
    // of 50 give 60 plus the side margins, raised to kMinCollapsedWidth if that is larger.
    const int width = m.left + std::max<int>(icon.cx, text.cx + 10) + m.right;
    return CSize(std::max(width, kMinCollapsedWidth), icon.cy + text.cy);
}

// Returns the width of the whole slot with its spacing, while the group's own rectangle leaves the
// spacing out. With origin 100, spacing 3 and a width of 60 the rectangle runs from 103 to 163 and
// the result is 66. Without place, the group's rectangle is not touched.
CSize CExtRibbonButtonGroup::MeasureInRow(CDC& dc, CPoint origin, bool place)
{
    if (Skipped(this))
        return CSize(0, 0);
    const int lead = GetOuterSpacing(true), trail = GetOuterSpacing(false);
    if (IsGroupCollapsed())
    {
        const CSize size = MeasureCollapsed(dc);
        // The base class SetRect is called by name, as the group's own override would start
        // another layout.
        if (place)
            CExtBarButton::SetRect(CRect(CPoint(origin.x + lead, origin.y), size));
        return CSize(lead + trail + size.cx, size.cy);
    }
    const CSize size = MeasureExpanded(dc, CPoint(origin.x + lead, origin.y), place);
    if (place)
        CExtBarButton::SetRect(CRect(CPoint(origin.x + lead, origin.y), size));
    return CSize(lead + trail + size.cx, size.cy);
}

// Children flow top-down in columns as high as the group area allows.
CSize CExtRibbonButtonGroup::MeasureExpanded(CDC& dc, CPoint origin, bool place)
{
    const CRect m = GroupMargins();
    CExtRibbonPage* page = GetRibbonPage();
    // The caption is already part of the margins, so this is the height left for children alone.
    const int available = (page != NULL ? page->GetGroupAreaHeight(this) : 0) - m.bottom - m.top;
    const int top = origin.y + m.top;
    int x = origin.x + m.left, width = 0, columnWidth = 0, columnHeight = 0, tallest = 0;
    CExtBarButton* lastPlaced = NULL;
    // Ending an empty column adds nothing, so a separator right after a finished column costs no
    // extra width.
    auto endColumn = [&]()
    {
        x += columnWidth;
        width += columnWidth;
        tallest = std::max(tallest, columnHeight);
        columnWidth = columnHeight = 0;
    };
    for (int i = 0; i < ChildButtonGetCount(); i++)
    {
        CExtBarButton* child = ChildButtonGetAt(i);
        if (!StartLayout(child, place))
            continue;
        if (IsLauncher(child))
        {
            // Launchers take no room in the columns. They are cleared and hidden here, and
            // PlaceDialogLaunchers shows those that fit into the caption.
            child->SetWrap(g_columnEnd, true);
            child->CalculateLayout(dc, CSize(0, 0), true); // keeps its size for the caption strip
            if (place)
            {
                child->SetRect(CRect(0, 0, 0, 0));
                child->Show(false);
            }
            continue;
        }
        const CRect cm = MarginsOf(child);
        if (child->GetStyle() & g_styleSeparator)
        {
            // A separator closes the running column and stands in a column of its own. Its height
            // of 100 is provisional: OnRibbonLayoutDone stretches it to the content area.
            endColumn();
            const int w = SeparatorSize(child, true);
            if (place)
            {
                Place(child, CRect(CPoint(x + cm.left, top + cm.top), CSize(w, 100)));
                child->SetWrap(g_columnEnd, true);
                // The button before the separator gets the column end, since AlignColumns reads
                // these marks to find the columns again.
                if (lastPlaced != NULL)
                    lastPlaced->SetWrap(g_columnEnd, true);
            }
            x += w + cm.left + cm.right;
            width += w + cm.left + cm.right;
            continue;
        }
        const CSize size = Measure(child, dc);
        const int entryHeight = size.cy + cm.top + cm.bottom, entryWidth = size.cx + cm.left + cm.right;
        // A child that fits exactly stays in the column: with 66 available, three children of 22
        // share it and a fourth opens the next.
        if (columnHeight + entryHeight > available)
        {
            endColumn();
            if (place)
                (lastPlaced != NULL ? lastPlaced : child)->SetWrap(g_columnEnd, true);
        }
        if (place)
        {
            Place(child, CRect(CPoint(x + cm.left, top + columnHeight + cm.top), size));
            lastPlaced = child;
        }
        columnHeight += entryHeight;
        columnWidth = std::max(columnWidth, entryWidth);
    }
    endColumn();
    if (place && lastPlaced != NULL)
        lastPlaced->SetWrap(g_columnEnd, true);
    int groupWidth = width + m.left + m.right;
    // The minimum width applies only to groups that stand directly on the page.
    if (GetParentButton() == NULL)
        groupWidth = std::max(groupWidth, (int)kMinWidth);
    return CSize(groupWidth, tallest + m.top + m.bottom - 2);
}

CRect CExtRibbonButtonGroup::GetRibbonMargins() const
{
    if (const CExtRibbonPage* page = GetRibbonPage())
        return page->GetButtonMargins(this);
    return CExtRibbonButton::GetRibbonMargins();
}

void CExtRibbonButtonGroup::SetRect(const RECT& rc)
{
    // The layout below can set this group's rectangle again; during placement such a call just
    // stores it, which stops the recursion.
    if (m_nGroupState & stateInPlacement)
    {
        CExtBarButton::SetRect(rc);
        return;
    }
    m_nGroupState |= stateInPlacement;
    // The position of rc is kept, but for an expanded group on a page MeasureInRow then replaces
    // the size with the measured one.
    CExtBarButton::SetRect(rc);
    CExtRibbonPage* page = GetRibbonPage();
    if (page != NULL && !IsGroupCollapsed())
    {
        // A page without a window borrows the desktop's DC, so text can still be measured.
        CClientDC dc(page->GetSafeHwnd() != NULL ? page : CWnd::GetDesktopWindow());
        // The slot starts before the group by its lead spacing.
        MeasureInRow(dc, CPoint(rc.left - GetOuterSpacing(true), rc.top), true);
        // Has to follow the placement, because it works on the children's rectangles and column
        // ends.
        OnRibbonLayoutDone();
    }
    m_nGroupState &= ~(BYTE)stateInPlacement;
}

// ---------------------------------------------------------------------------
// After placement

void CExtRibbonButtonGroup::OnRibbonLayoutDone()
{
    const CRect content = GetContentRect();
    for (int i = 0; i < ChildButtonGetCount(); i++)
    {
        CExtBarButton* child = ChildButtonGetAt(i);
        if (child->GetStyle() & g_styleSeparator)
        {
            CRect r = child->Rect();
            r.top = content.top;
            r.bottom = content.bottom;
            child->SetRect(r);
        }
    }
    // Vertical centring alone does not call for AlignColumns, which handles the other two flags.
    if (GetAlignmentFlags() & (g_alignCenterHorz | g_alignSpreadVert))
        AlignColumns();
    PlaceDialogLaunchers();
}

// Rebuilds the columns from the column-end marks and shifts their buttons. Horizontal centring is
// an offset from the current position, so it needs freshly placed buttons: a 40 wide button in a
// 60 wide column moves by 10, and a second run would move it by 10 more.
void CExtRibbonButtonGroup::AlignColumns()
{
    const DWORD flags = GetAlignmentFlags();
    const CRect content = GetContentRect();
    std::vector<CExtBarButton*> column;
    auto flush = [&]()
    {
        if (column.empty())
            return;
        int widest = 0, heights = 0;
        for (CExtBarButton* b : column)
        {
            widest = std::max(widest, (int)b->Rect().Width());
            heights += b->Rect().Height();
        }
        // The free height is split into one gap more than there are buttons, rounded to the
        // nearest pixel. Two buttons of 22 in a height of 70 leave 26, so the gap is 9 and the
        // buttons start 9 and 40 below the top. Buttons taller than the area together get no gap.
        const int gap = std::max(0, MulDiv(content.Height() - heights, 1, (int)column.size() + 1));
        int y = content.top + gap;
        for (CExtBarButton* b : column)
        {
            CRect r = b->Rect();
            if (flags & g_alignCenterHorz)
                r.OffsetRect((widest - r.Width()) / 2, 0);
            if (flags & g_alignSpreadVert)
            {
                r.OffsetRect(0, y - r.top);
                y = r.bottom + gap;
            }
            b->SetRect(r);
        }
        column.clear();
    };
    for (int i = 0; i < ChildButtonGetCount(); i++)
    {
        CExtBarButton* child = ChildButtonGetAt(i);
        if (child->GetStyle() & g_styleSeparator)
        {
            flush();
            continue;
        }
        // Launchers belong to the caption and would distort the column's width and height.
        if (Skipped(child) || IsLauncher(child))
            continue;
        column.push_back(child);
        if (child->IsWrap(g_columnEnd))
            flush();
    }
    // Catches a last column whose final button carries no column end.
    flush();
}

void CExtRibbonButtonGroup::PlaceDialogLaunchers()
{
    // Emptied first, so that each early return leaves no strip behind from an earlier layout.
    m_rcLauncherStrip.SetRectEmpty();
    CExtRibbonPage* page = GetRibbonPage();
    if (IsGroupCollapsed() || !HasCaption() || page == NULL)
        return;
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    // In the popup of a collapsed group there is a caption to place launchers in only if the paint
    // manager says so.
    if (page->IsShowingCollapsedGroup() && (pm == NULL || !pm->IsRibbonGroupCaptionInPopup(this)))
        return;
    const int caption = page->GetGroupCaptionHeight(this);
    CRect strip = Rect();
    if (page->IsGroupCaptionOnTop(this))
        strip.bottom = strip.top + caption;
    else
        strip.top = strip.bottom - caption;
    m_rcLauncherStrip = strip;
    int right = strip.right;
    for (int i = 0; i < ChildButtonGetCount(); i++)
    {
        CExtBarButton* launcher = ChildButtonGetAt(i);
        // Visibility is not tested here, since MeasureExpanded has switched the launchers
        // invisible; IsHidden alone rules one out.
        if (!IsLauncher(launcher) || launcher->IsHidden())
            continue;
        const CSize size = launcher->Size();
        // Launchers are placed from the right edge leftwards in child order and centred in the
        // strip's height: a height of 9 in a strip of 15 starts 3 below its top.
        const CRect r(CPoint(right - 4 - size.cx, strip.top + (strip.Height() - size.cy) / 2), size);
        // A launcher that would reach the left edge ends the loop, so neither it nor the ones
        // after it are shown here.
        if (r.left <= strip.left)
            break;
        launcher->Show(true);
        launcher->SetRect(r);
        right -= size.cx - 4;
    }
}

// ---------------------------------------------------------------------------
// Tool groups: small buttons in rows

CSize CExtRibbonButtonToolGroup::MeasureExpanded(CDC& dc, CPoint origin, bool place)
{
    const CRect m = GroupMargins();
    const int left = origin.x + m.left;
    int y = origin.y + m.top, rowWidth = 0, rowHeight = 0, widest = 0, height = 0;
    // Rows are counted twice on purpose: y is the next placing position, height the sum reported
    // to the caller.
    auto endRow = [&]()
    {
        widest = std::max(widest, rowWidth);
        height += rowHeight;
        y += rowHeight;
        rowWidth = rowHeight = 0;
    };
    CExtBarButton* last = NULL;
    for (int i = 0; i < ChildButtonGetCount(); i++)
    {
        CExtBarButton* child = ChildButtonGetAt(i);
        if (!StartLayout(child, place))
            continue;
        const CRect cm = MarginsOf(child);
        if (child->GetStyle() & g_styleSeparator)
        {
            endRow();
            // The margins are part of the height the separator takes up, but are taken off again
            // for its rectangle.
            const int h = SeparatorSize(child, false) + cm.top + cm.bottom;
            if (place)
            {
                Place(child,
                      CRect(left + cm.left, y + cm.top, left + cm.left + 100, y + cm.top + h - cm.top - cm.bottom));
                if (last != NULL)
                    last->SetWrap(g_columnEnd, true);
            }
            y += h;
            height += h;
            continue;
        }
        const CSize size = Measure(child, dc);
        if (place)
        {
            Place(child, CRect(CPoint(left + rowWidth + cm.left, y + cm.top), size));
            last = child;
        }
        rowWidth += size.cx + cm.left + cm.right;
        rowHeight = std::max(rowHeight, (int)(size.cy + cm.top + cm.bottom));
        // Rows are not broken by width. A row ends after a child whose rule is flagged at its
        // current size level, so the rules of the children decide the shape of the group.
        if (child->GetRuleFlagForLevel(child->GetSizeLevel()))
        {
            if (place)
                child->SetWrap(g_columnEnd, true);
            endRow();
        }
    }
    endRow();
    if (place && last != NULL)
        last->SetWrap(g_columnEnd, true);
    int width = widest + m.left + m.right;
    if (GetParentButton() == NULL)
        width = std::max(width, (int)kMinWidth);
    return CSize(width, height + m.top + m.bottom - 1);
}

// Replaces the column alignment of the base class with one by rows, reading the row ends that
// MeasureExpanded has just set.
void CExtRibbonButtonToolGroup::OnRibbonLayoutDone()
{
    const DWORD flags = GetRowAlignmentFlags();
    const CRect content = GetContentRect();
    // Rows: runs of visible buttons ended by the row-end bit.
    std::vector<std::vector<CExtBarButton*>> rows(1);
    for (int i = 0; i < ChildButtonGetCount(); i++)
    {
        CExtBarButton* child = ChildButtonGetAt(i);
        if (Skipped(child) || (child->GetStyle() & g_styleSeparator))
            continue;
        rows.back().push_back(child);
        if (child->IsWrap(g_columnEnd))
            rows.emplace_back();
    }
    // A new row is opened only after a button was added, so just the last one can be empty.
    // Removing it makes row.front() below valid for all rows.
    if (rows.back().empty())
        rows.pop_back();
    int rowsHeight = 0;
    std::vector<CRect> bounds;
    for (const auto& row : rows)
    {
        CRect b(row.front()->Rect());
        for (CExtBarButton* button : row)
            b.UnionRect(b, button->Rect());
        bounds.push_back(b);
        rowsHeight += b.Height();
    }
    // The free height is shared as one gap more than there are rows. Two rows of 22 in a height of
    // 66 leave 22, so the gap is 7 and the rows start 7 and 36 below the top. A negative gap, from
    // rows that are too high, is treated as 0.
    const int gap = rows.empty() ? 0 : MulDiv(content.Height() - rowsHeight, 1, (int)rows.size() + 1);
    int y = content.top + std::max(gap, 0);
    for (size_t r = 0; r < rows.size(); r++)
    {
        const CRect& b = bounds[r];
        // The row moves as one block, which keeps the distances between its buttons. Subtracting
        // b.left makes the target absolute, so a row that is already centred stays where it is.
        const int dx = (flags & g_alignCenterHorz) ? content.left + (content.Width() - b.Width()) / 2 - b.left : 0;
        const int dy = (flags & g_alignSpreadVert) ? y - b.top : 0;
        for (CExtBarButton* button : rows[r])
        {
            CRect rc = button->Rect();
            rc.OffsetRect(dx, dy);
            // The button's old offset within the row is subtracted, so its position depends only
            // on the heights: a 16 high button in a 24 high row ends up 4 below the row's top,
            // wherever it was before.
            if (flags & g_alignCenterVert)
                rc.OffsetRect(0, (b.Height() - rc.Height()) / 2 - (rc.top - dy - b.top));
            button->SetRect(rc);
        }
        y += b.Height() + std::max(gap, 0);
    }
    PlaceDialogLaunchers();
}
