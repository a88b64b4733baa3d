// Expanding, collapsing and removing pages of the page container, with the
// accordion's animated switch between two pages.
#include <algorithm>

#include "ExtPageContainerWnd.h"

// Opens, closes and removes pages while keeping the accordion and keep-one-expanded rules.
// PageExpand drops an open caption editor, asks OnPageExpanding for consent, and then either hands
// the switch to RunExpandAnimation or changes the flags itself and requests a layout. The
// animation shares the space between the closing and the opening page step by step. Since page
// code and callbacks run in between, the loop checks that the window still exists before it
// touches a record again.
bool CExtPageContainerWnd::PageExpand(int index, bool expand, bool bringIntoView, bool updateNow)
{
    if (m_hWndEditor != NULL)
    {
        if (::IsWindow(m_hWndEditor))
            ::DestroyWindow(m_hWndEditor);
        m_hWndEditor = NULL;
    }
    PAGE_ITEM_INFO* item = PageGetAt(index);
    if (item == NULL || !item->IsVisible() || !OnPageExpanding(index, expand))
        return false;
    int openIndex = -1, expandedCount = 0, expandedVisible = 0;
    for (int i = 0; i < GetPageCount(); ++i)
    {
        if (!m_arrPages[i]->IsExpanded())
            continue;
        ++expandedCount;
        // openIndex ends up as the last visible open page, so it identifies the page to close only
        // when expandedVisible is 1.
        if (m_arrPages[i]->IsVisible())
            ++expandedVisible, openIndex = i;
    }
    const bool fill = (m_dwStyle & (kAccordion | kFill)) == (kAccordion | kFill);
    if ((m_nState & kStateLayoutPending) == 0 && updateNow && expand && (m_dwStyle & kKeepOneExpanded) != 0 &&
        (m_dwStyle & kNoAnimation) == 0 && fill && CanHover() && !::IsRectEmpty(&item->m_rcItem) &&
        expandedVisible == 1 && openIndex != index && !IsAnimationDisabled())
        return RunExpandAnimation(index, openIndex);

    bool othersChanged = false;
    if ((m_dwStyle & kAccordion) != 0 && expand)
        for (int i = 0; i < GetPageCount(); ++i)
            if (i != index && m_arrPages[i]->IsExpanded())
            {
                // The accordion closes the other pages by flag alone; OnPageExpanding and
                // OnPageExpanded are not called for them.
                m_arrPages[i]->m_nFlags &= ~PAGE_ITEM_INFO::kExpanded;
                othersChanged = true;
            }
    // Refuses to collapse the last open page. Hidden open pages count as well, so with one visible
    // and one hidden page open, the visible one may still close.
    if ((m_dwStyle & kKeepOneExpanded) != 0 && !expand &&
        (expandedCount == 0 || (expandedCount == 1 && item->IsExpanded())))
    {
        if (bringIntoView)
            EnsurePageVisible(index, updateNow);
        return false;
    }
    if (item->IsExpanded() != expand)
    {
        item->m_nFlags ^= PAGE_ITEM_INFO::kExpanded;
        if (bringIntoView)
            EnsurePageVisible(index, false);
        OnPageExpanded(index, expand);
        UpdatePageContainerWnd(updateNow);
        return true;
    }
    if (bringIntoView)
        EnsurePageVisible(index, updateNow);
    OnPageExpanded(index, expand);
    // Pages the accordion closed need a layout even when this one stays.
    if (othersChanged && !bringIntoView)
        UpdatePageContainerWnd(updateNow);
    return true;
}

bool CExtPageContainerWnd::RunExpandAnimation(int index, int openIndex)
{
    PAGE_ITEM_INFO* item = m_arrPages[index];
    PAGE_ITEM_INFO* open = m_arrPages[openIndex];
    const bool horizontal = (m_dwStyle & kHorizontal) != 0;
    // Both pages carry the expanded flag during the animation, so each has a page area to lay out.
    // The old page loses its flag only after the last step.
    item->m_nFlags |= PAGE_ITEM_INFO::kExpanded;
    m_nState |= kStateAnimating;
    // Each step overwrites the preferred rectangles, so they are saved here and put back before
    // the final layout.
    const RECT savedItem = item->m_rcPreferred, savedOpen = open->m_rcPreferred;
    CRect r(open->m_rcPage);
    r.OffsetRect(-r.left, -r.top);
    const int farMargin = horizontal ? m_rcMargins.right : m_rcMargins.bottom;
    const int n = (horizontal ? r.Width() : r.Height()) + farMargin - m_nGap;
    const int steps = g_nPageAnimationStepCount;
    const HWND self = m_hWnd;
    DWORD previous = ::GetTickCount();
    for (int s = 1; s <= steps; ++s)
    {
        // Dividing by steps + 1 keeps the last step short of n; the final layout covers the rest.
        // With n = 100 and 9 steps, the linear form runs from 10 to 90 and the accelerated one
        // from 1 to 81.
        const int d =
            g_bPageAnimationAccelerated ? ::MulDiv(s * s, n, (steps + 1) * (steps + 1)) : ::MulDiv(s, n, steps + 1);
        // The two lengths add up to n in each step, so one page grows by what the other loses.
        item->m_rcPreferred = open->m_rcPreferred = r;
        (horizontal ? item->m_rcPreferred.right : item->m_rcPreferred.bottom) = d;
        (horizontal ? open->m_rcPreferred.right : open->m_rcPreferred.bottom) = n - d;
        UpdatePageContainerWnd(true);
        // A page's own code may have destroyed the container while it drew:
        // the records went with the window.
        if (!::IsWindow(self))
            break;
        const DWORD now = ::GetTickCount();
        const int pause = g_nPageAnimationStepTime + (int)(now - previous);
        if (pause > 0)
            ::Sleep(pause);
        previous = ::GetTickCount();
    }
    if (!::IsWindow(self))
    {
        // The owner still holds the object; it may be created again.
        m_nState &= ~kStateAnimating;
        return false;
    }
    item->m_rcPreferred = savedItem;
    open->m_rcPreferred = savedOpen;
    open->m_nFlags &= ~PAGE_ITEM_INFO::kExpanded;
    m_nState &= ~kStateAnimating;
    OnPageExpanded(index, true);
    UpdatePageContainerWnd(true);
    return true;
}

int CExtPageContainerWnd::PageRemove(int first, int count, bool destroyPages, bool updateNow)
{
    if (GetPageCount() == 0 || first < 0 || first >= GetPageCount())
        return 0;
    CancelActions();
    // Clamps the range to the existing pages: with 3 pages, first 1 and count 5, end is 3. A
    // negative count gives an empty range.
    const int end = (int)std::min<INT_PTR>((INT_PTR)first + std::max(count, 0), GetPageCount());
    int removed = 0;
    // Going backwards keeps the lower indexes valid after RemoveAt. A page that OnPageRemoving
    // refuses stays, so the result can be less than count.
    for (int i = end - 1; i >= first; --i)
    {
        if (!OnPageRemoving(i, destroyPages))
            continue;
        PAGE_ITEM_INFO* item = m_arrPages[i];
        // No pointer of the container may outlive the record.
        for (PAGE_ITEM_INFO** p : {&m_pItemToView, &m_pHoverItem, &m_pPressedItem})
            if (*p == item)
                *p = NULL;
        m_arrPages.RemoveAt(i);
        if (HWND page = item->GetSafePageHwnd())
        {
            // The page is unhooked before it may be destroyed; with destroyPages false its window
            // lives on without the container's hook.
            if (IsWindowHooked(page))
                HookWindow(page, true, false);
            if (destroyPages)
                ::DestroyWindow(page);
        }
        // The record is still alive for this callback but is deleted right after it, so a handler
        // must not keep the pointer.
        OnPageRemoved(i, destroyPages, item);
        delete item;
        ++removed;
    }
    UpdatePageContainerWnd(updateNow);
    return removed;
}

int CExtPageContainerWnd::PageRemoveAll(bool destroyPages, bool updateNow)
{
    return PageRemove(0, GetPageCount(), destroyPages, updateNow);
}
