// The ribbon page's layout: the largest group sizes that fit the width
// (with a width cache), group placement and the tab line.
#include "ExtRibbonPage.h"

#include <algorithm>
#include <vector>

#include "ExtRibbonButtons.h"
#include "ExtRibbonGallery.h"
#include "ExtRibbonNode.h"

namespace
{
// Fits the groups of a ribbon page into the client width and gives groups, tabs and right-hand
// buttons their rectangles. RecalcButtonPositions hands the client rectangle to LayoutInClient,
// which brings the groups back to the top size level where needed, lowers the level until
// MeasureGroups reports a width that fits, then runs PlaceGroups and PlaceTabLine. Reduction first
// shrinks the buttons inside the groups and then, in a second round marked by layoutCollapsePass,
// collapses whole groups. It relies on m_nLevelMin and m_nLevelMax being set beforehand;
// m_nCachedWidth, m_nNeededWidth and m_nReachedLevel carry the result over to the next layout.
const int g_levelMax = CExtRibbonNode::kLevelMax;
const int g_tabMinWidth = 20;

bool HiddenStyled(const CExtBarButton* button)
{
    return button->IsHidden();
}

CExtRibbonButtonGroup* AsGroup(CExtBarButton* button)
{
    return DYNAMIC_DOWNCAST(CExtRibbonButtonGroup, button);
}
} // namespace

// Sets one level on the whole tree below parent, or on the page's groups and their trees when
// parent is NULL. The show and hide arguments leave the top-level groups themselves alone, and
// show wins if both are set. Skipping a hidden-styled button also skips what lies below it.
void CExtRibbonPage::ApplyGroupSizeLevel(CExtBarButton* parent, int level, bool show, bool hide, bool uncollapse)
{
    const int count = parent != NULL ? parent->ChildButtonGetCount() : GetGroupButtonCount();
    for (int i = 0; i < count; i++)
    {
        CExtBarButton* child = parent != NULL ? parent->ChildButtonGetAt(i) : GetGroupButton(i);
        if (HiddenStyled(child))
            continue;
        child->SetSizeLevel(level);
        if (parent != NULL && show)
            child->Show(true);
        else if (parent != NULL && hide)
            child->Show(false);
        if (parent == NULL && uncollapse)
            if (CExtRibbonButtonGroup* group = AsGroup(child))
                group->SetGroupCollapsed(false);
        ApplyGroupSizeLevel(child, level, show, hide, false);
    }
}

void CExtRibbonPage::ComputeSizeLevelRange()
{
    m_nLevelMin = m_nLevelMax = g_levelMax;
    for (int i = 0; i < GetGroupButtonCount(); i++)
    {
        CExtBarButton* group = GetGroupButton(i);
        if (HiddenStyled(group))
            continue;
        group->GetSizeLevelRange(m_nLevelMin, m_nLevelMax);
        const int collapse = group->GetCollapseLevel();
        // A negative collapse level is left out. Others widen the range so that the reduction
        // loops reach them: with a range of 4 to 9, a collapse level of 2 gives 2 to 9.
        if (collapse >= 0)
        {
            m_nLevelMin = std::min(m_nLevelMin, collapse);
            m_nLevelMax = std::max(m_nLevelMax, collapse);
        }
    }
}

int CExtRibbonPage::ReduceGroup(CExtBarButton* button, int level, bool collapseMode)
{
    if (HiddenStyled(button))
        return 0;
    // Once a level has been recorded, a button already at the asked level counts as unchanged and
    // its children are not visited.
    if (m_nReachedLevel != kNotMeasured && button->GetSizeLevel() == level)
        return 0;
    CExtRibbonButtonGroup* group = button->GetParentButton() == NULL ? AsGroup(button) : NULL;
    if (group != NULL)
    {
        if (collapseMode)
        {
            CExtRibbonNode* node = ExtRibbonNodeOf(group);
            // With a collapse level of 4 the group stays open at level 5 and collapses at 4 or
            // below; without a node the top level is the threshold. The same test reopens a
            // collapsed group when the level is above it, and the children are shown again.
            const bool collapse = level <= (node != NULL ? node->GetCollapseLevel() : g_levelMax);
            if (collapse != group->IsGroupCollapsed())
            {
                group->SetGroupCollapsed(collapse);
                ApplyGroupSizeLevel(group, level, !collapse, collapse);
                return 1;
            }
        }
        if (group->IsGroupCollapsed())
            return 0;
    }
    int changes = 0;
    for (int i = button->ChildButtonGetCount() - 1; i >= 0; i--)
    {
        CExtBarButton* child = button->ChildButtonGetAt(i);
        if (HiddenStyled(child))
            continue;
        if (child->SetSizeLevel(level))
            changes++;
        changes += ReduceGroup(child, level, false);
    }
    return changes;
}

// Goes from the last item to the first until maxChanges is used up. At the top, without
// byCollapse, a group's children are tried with what is left of the limit, and the group where it
// runs out has its whole tree brought to the level. With a limit of 1, one child that changes thus
// takes its group along.
int CExtRibbonPage::ReduceGroups(CExtBarButton* parent, int level, int maxChanges, int direction, bool byCollapse)
{
    int changes = 0;
    const int count = parent != NULL ? parent->ChildButtonGetCount() : GetGroupButtonCount();
    for (int i = count - 1; i >= 0 && changes < maxChanges; i--)
    {
        CExtBarButton* item = parent != NULL ? parent->ChildButtonGetAt(i) : GetGroupButton(i);
        if (HiddenStyled(item))
            continue;
        if (parent == NULL && !byCollapse)
        {
            changes += ReduceGroups(item, level, maxChanges - changes, direction, false);
            if (changes >= maxChanges)
            {
                ApplyGroupSizeLevel(item, level);
                return changes;
            }
            continue;
        }
        const int value = byCollapse ? item->GetCollapseLevel() : item->GetSizeLevel();
        // Direction 0 lets through items above the level: at level 5 an item at 5 is passed over
        // and one at 7 goes on. Other directions do the reverse.
        if (direction == 0 ? value <= level : value >= level)
            continue;
        if (byCollapse)
        {
            if (!item->ApplyCollapseLevel(level))
                continue;
            ApplyGroupSizeLevel(item, level, false, true);
            changes++;
            continue;
        }
        if (!item->SetSizeLevel(level))
            continue;
        if (++changes >= maxChanges)
        {
            ApplyGroupSizeLevel(item, level);
            return changes;
        }
    }
    return changes;
}

// Sums the widths of the visible groups, takes the tallest, and adds the margins: groups of 100
// and 60 with side margins of 2 give 164. The tests for skipping a group match those in
// PlaceGroups; if they drift apart, the placed row no longer has the measured width.
CSize CExtRibbonPage::MeasureGroups(CDC& dc, int x, int y, int* count)
{
    if (count != NULL)
        *count = 0;
    if (!IsRibbonExpanded() && (m_dwHostFlags & hostMinimizedPage) == 0)
        return CSize(0, 0);
    const CRect m = GetGroupAreaMargins();
    int width = 0, tallest = 0;
    for (int i = 0; i < GetGroupButtonCount(); i++)
    {
        CExtRibbonButtonGroup* group = AsGroup(GetGroupButton(i));
        if (group == NULL || !group->IsVisible() || HiddenStyled(group))
            continue;
        const CSize size = group->MeasureInRow(dc, CPoint(x + m.left + width, y + m.top), false);
        width += size.cx;
        tallest = std::max(tallest, (int)size.cy);
        if (count != NULL)
            ++*count;
    }
    return CSize(width + m.left + m.right, tallest + m.top + m.bottom);
}

void CExtRibbonPage::PlaceGroups(CDC& dc, const CRect& area)
{
    const bool shown = IsRibbonExpanded() || (m_dwHostFlags & hostMinimizedPage) != 0;
    const CRect m = GetGroupAreaMargins();
    int x = area.left + m.left;
    for (int i = 0; i < GetGroupButtonCount(); i++)
    {
        CExtRibbonButtonGroup* group = AsGroup(GetGroupButton(i));
        if (group == NULL)
            continue;
        if (!shown)
        {
            group->Show(false);
            continue;
        }
        if (!group->IsVisible() || HiddenStyled(group))
            continue;
        const CSize size = group->MeasureInRow(dc, CPoint(x, area.top + m.top), true);
        CRect rect = group->Rect();
        // The group is stretched to the height of the area whatever it measured, and the max keeps
        // the rectangle from turning over when the area is too low.
        rect.top = area.top + m.top;
        rect.bottom = std::max(rect.top, (int)area.bottom - m.bottom);
        // The qualified call bypasses an override of SetRect in the group class.
        // OnRibbonLayoutDone follows so that it sees the final rectangle.
        group->CExtBarButton::SetRect(rect);
        group->OnRibbonLayoutDone();
        x += size.cx;
    }
}

void CExtRibbonPage::PlaceTabLine(CDC& dc, int left, int top, int right, int bottom)
{
    m_nTabSeparatorIntensity = 0;
    const int height = bottom - top;
    for (int i = GetRightButtonCount() - 1; i >= 0; i--)
    {
        CExtBarButton* button = GetRightButton(i);
        if (!button->IsVisible() || HiddenStyled(button))
            continue;
        const CSize size = button->CalculateLayout(dc, GetDefaultButtonSize(), true);
        button->SetRect(CRect(CPoint(right - size.cx, top + (height - size.cy) / 2), size));
        right -= size.cx;
    }
    std::vector<CExtBarButton*> tabs;
    std::vector<int> widths;
    int total = 0, shrinkable = 0;
    for (int i = 0; i < GetTabPageButtonCount(); i++)
    {
        CExtBarButton* button = GetTabPageButton(i);
        if (!button->IsVisible() || HiddenStyled(button))
            continue;
        const int w = button->CalculateLayout(dc, CSize(10, height), true).cx;
        tabs.push_back(button);
        widths.push_back(w);
        total += w;
        if (w > g_tabMinWidth - 1)
            shrinkable++;
    }
    const int natural = total, available = right - left;
    // A round spreads the excess over the shrinkable tabs, and more rounds follow because the
    // minimum width can stop a tab from giving its share. Widths 100, 80 and 30 in a space of 150
    // become 80, 60 and 20, then the remaining 10 comes off the first two: 75, 55 and 20.
    while (shrinkable > 0 && total > available)
    {
        const int excess = total - available;
        int extra = excess % shrinkable, still = 0;
        total = 0;
        for (int& w : widths)
        {
            if (w > g_tabMinWidth)
            {
                w = std::max(g_tabMinWidth, w - excess / shrinkable - (extra > 0 ? 1 : 0));
                extra = extra > 0 ? extra - 1 : 0;
                if (w > g_tabMinWidth)
                    still++;
            }
            total += w;
        }
        const int before = shrinkable;
        shrinkable = still;
        // Stopping when no tab is above the minimum, or when a round changed nothing, keeps the
        // loop finite; the tabs may then still be wider than the space.
        if (total <= available || still == 0 || (still == before && excess == total - available))
            break;
    }
    int x = left;
    for (size_t i = 0; i < tabs.size(); i++)
    {
        tabs[i]->SetRect(CRect(x, top, x + widths[i], bottom + GetTabLineOverlap()));
        x += widths[i];
    }
    // Compares the space with the widths before shrinking. With 200 available of 400, MulDiv
    // rounds to 128 and the intensity is 127; with 300 of 400 the difference is exactly 64 and the
    // value stays 0.
    if (natural > available)
    {
        if (available < 1)
            m_nTabSeparatorIntensity = 255;
        else
        {
            const int r = MulDiv(available, 255, natural);
            if (255 - r > 64)
                m_nTabSeparatorIntensity = (BYTE)(255 - r);
        }
    }
}

void CExtRibbonPage::RecalcButtonPositions()
{
    HWND hWnd = GetSafeHwnd();
    if (hWnd == NULL || !::IsWindow(hWnd))
        return;
    CRect client;
    GetClientRect(&client);
    CClientDC dc(this);
    LayoutInClient(dc, client);
}

void CExtRibbonPage::LayoutInClient(CDC& dc, const CRect& client)
{
    // The flag is cleared only with the window visible, so a page laid out while hidden resets its
    // groups again the next time.
    if (m_dwLayoutFlags & layoutResetPending)
    {
        ResetGroupSizes();
        if (GetSafeHwnd() != NULL && IsWindowVisible())
            m_dwLayoutFlags &= ~(DWORD)layoutResetPending;
    }
    m_rcLayoutClient = client;
    const int tabTop = client.top + GetCaptionBandSpace();
    CRect tabLine(client.left, tabTop, client.right, tabTop + GetTabLineHeight());
    AdjustTabLineRect(tabLine);
    CRect area(client.left, tabLine.bottom, client.right, client.bottom - GetQuickAccessBelowHeight());
    // With a measured cache the groups keep their sizes, since ReduceCached may go on from them;
    // otherwise reduction has to start from the largest, uncollapsed state.
    if (!IsLayoutCacheEnabled() || m_nCachedWidth == kNotMeasured)
        ApplyGroupSizeLevel(NULL, g_levelMax, true, false, true);
    bool place = true;
    const bool reduce = (IsRibbonExpanded() && !IsPopupHosted()) || (m_dwHostFlags & hostMinimizedPage) != 0;
    const int width = client.Width();
    // A false result means that the groups keep their sizes and rectangles, so PlaceGroups is
    // skipped.
    if (reduce && IsLayoutCacheEnabled())
        place = ReduceCached(dc, area, width);
    else if (reduce)
        ReduceUncached(dc, area, width);
    for (int i = 0; i < GetButtonsCount(); i++)
        if (CExtRibbonButtonGroup* group = AsGroup(GetButtonPtr(i)))
            if (group->GetParentButton() == NULL && FindGroupButton(group) < 0)
                group->OnRibbonLayoutDone();
    // A gallery in a group that collapsed gets no rectangle: its strip
    // window is hidden here.
    for (int i = 0; i < GetButtonsCount(); i++)
        if (CExtRibbonButtonGallery* gallery = DYNAMIC_DOWNCAST(CExtRibbonButtonGallery, GetButtonPtr(i)))
            gallery->OnRibbonLayoutDone();
    if (place)
        PlaceGroups(dc, area);
    PlaceTabLine(dc, tabLine.left, tabLine.top, tabLine.right, tabLine.bottom);
}

// One reduction step at a level; true when the groups fit afterwards. The
// start level takes every group at once and measures once; below it groups
// go one at a time, measured only after a change: a level that changes no
// group keeps the last measurement.
bool CExtRibbonPage::FitsAtLevel(CDC& dc, CRect& area, int width, int level, int startLevel, bool collapse,
                                 CSize& measured)
{
    if (level == startLevel)
    {
        for (int i = GetGroupButtonCount() - 1; i >= 0; i--)
            ReduceGroup(GetGroupButton(i), level, collapse);
        measured = MeasureGroups(dc, area.left, area.top);
    }
    else
        for (int i = GetGroupButtonCount() - 1; i >= 0 && measured.cx > width; i--)
            if (ReduceGroup(GetGroupButton(i), level, collapse) > 0)
                measured = MeasureGroups(dc, area.left, area.top);
    area.bottom = std::max((int)area.bottom, (int)(area.top + measured.cy));
    if (measured.cx > width)
        return false;
    // Recorded together only when the groups fit, so that the next layout can compare its width
    // with them.
    m_nReachedLevel = level;
    m_nNeededWidth = measured.cx;
    m_nCachedWidth = width;
    return true;
}

bool CExtRibbonPage::ReduceCached(CDC& dc, CRect& area, int width)
{
    int start = m_nLevelMax;
    if (m_nCachedWidth != kNotMeasured)
    {
        if (width == m_nCachedWidth)
            return false;
        // Narrower, but the row still fits as it stands: with 800 cached and 640 needed, a new
        // width of 700 changes no group.
        if (width < m_nCachedWidth && m_nNeededWidth != kNotMeasured && m_nNeededWidth <= width)
        {
            m_nCachedWidth = width;
            return false;
        }
        // Below the needed width the search goes on from the level already reached. A wider page
        // may have room for larger groups, so it starts over from the top.
        if (width < m_nCachedWidth && m_nReachedLevel != kNotMeasured)
            start = m_nReachedLevel;
        else
        {
            ResetGroupSizes();
            ApplyGroupSizeLevel(NULL, g_levelMax, true, false, true);
        }
    }
    for (;;)
    {
        const bool collapse = (m_dwLayoutFlags & layoutCollapsePass) != 0;
        CSize measured(0, 0);
        for (int level = start; level >= m_nLevelMin; level--)
            if (FitsAtLevel(dc, area, width, level, start, collapse, measured))
                return true;
        // A loop that already ran with collapsing has nothing left to try.
        if (collapse)
            break;
        // Shrinking alone did not fit at the lowest level. The second round starts at the top
        // again, so that groups with the highest collapse levels collapse first.
        m_dwLayoutFlags |= layoutCollapsePass;
        m_nReachedLevel = m_nLevelMax;
        start = m_nLevelMax;
    }
    // Nothing fitted, yet the width is remembered so that another layout at the same width returns
    // at once.
    m_nCachedWidth = width;
    return true;
}

// Makes one change at a time and measures after it. The first pass goes down the levels by
// shrinking, the second goes down them again by collapsing.
void CExtRibbonPage::ReduceUncached(CDC& dc, CRect& area, int width)
{
    for (int pass = 0; pass < 2; pass++)
    {
        const bool byCollapse = pass == 1;
        if (byCollapse)
            m_dwLayoutFlags |= layoutCollapsePass;
        for (int level = m_nLevelMax; level >= m_nLevelMin; level--)
        {
            // A pass measures once before its first change, so groups that already fit stay
            // untouched; lower levels measure only after a change.
            bool changed = level == m_nLevelMax;
            do
            {
                if (changed)
                {
                    const CSize measured = MeasureGroups(dc, area.left, area.top);
                    area.bottom = std::max((int)area.bottom, (int)(area.top + measured.cy));
                    if (measured.cx <= width)
                    {
                        if (!byCollapse)
                            m_dwLayoutFlags &= ~(DWORD)layoutCollapsePass;
                        return;
                    }
                }
                changed = ReduceGroups(NULL, level, 1, 0, byCollapse) > 0;
            } while (changed);
        }
    }
}
