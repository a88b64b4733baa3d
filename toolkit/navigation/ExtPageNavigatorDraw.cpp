// The navigation pane's drawing: every part goes through the installed
// theme's navigator operations, in a fixed order.
#include "ExtPageNavigatorWnd.h"

#include "paint/PaintManager.h"

// Paints the navigation pane from rectangles and state bits that layout and mouse code have
// already set; nothing is measured or changed here. DoPaint fixes the order: background, border,
// the selected item's captions, bottom row, expanded items, splitter. WM_PAINT reaches it through
// a memory DC and WM_PRINT with the caller's DC. The six steps it calls use the paint manager
// without testing it, so they depend on the null test at its top.
void CExtPageNavigatorWnd::PAGE_ITEM_INFO::PaintPanes(CDC& dc)
{
    if (m_pNavigator == NULL)
        return;
    for (INT_PTR i = 0; i < m_arrPanes.GetSize(); ++i)
    {
        ITEM_PANE_INFO* pane = m_arrPanes[i];
        if (pane->m_rcCaption.IsRectEmpty())
            continue;
        const bool collapsible = pane->IsCollapsible();
        // The last argument goes by array index, not by what was painted: if pane 0 has an empty
        // caption, pane 1 is still passed as not first.
        m_pNavigator->PaintItemPaneCaption(
            dc, pane->m_rcCaption, pane->m_strCaption, collapsible && (pane->m_nState & 0x01) != 0,
            collapsible && (pane->m_nState & 0x02) != 0, collapsible, pane->IsExpanded(), i != 0);
    }
}

void CExtPageNavigatorWnd::PaintItemPaneCaption(CDC& dc, const RECT& rect, LPCTSTR caption, bool hot, bool pushed,
                                                bool collapsible, bool expanded, bool notFirst)
{
    if (CExtPaintManager* pm = GetPaintManager())
        pm->PaintPageNavigatorPaneCaption(dc, rect, caption, hot, pushed, collapsible, expanded, notFirst);
}

namespace
{
// Pushed shows only while the mouse is still over the pressed item.
bool IsItemPushed(const CExtPageNavigatorWnd& nav, const CExtPageNavigatorWnd::PAGE_ITEM_INFO* item)
{
    // 0x20 is pressed and 0x08 is hot, so 0x20 alone, with the mouse dragged off, does not count.
    // The selected item looks pushed whatever its bits.
    return (item->m_nFlags & 0x28) == 0x28 || item == nav.GetSelectedItem();
}

bool IsItemHot(const CExtPageNavigatorWnd& nav, const CExtPageNavigatorWnd::PAGE_ITEM_INFO* item)
{
    // While one item is held down, the others do not light up under the mouse.
    const CExtPageNavigatorWnd::PAGE_ITEM_INFO* pressed = nav.GetPressedItem();
    return (item->m_nFlags & 0x08) != 0 && (pressed == NULL || pressed == item);
}
} // namespace

void CExtPageNavigatorWnd::DoPaint(CDC& dc, const RECT& client)
{
    if (GetPaintManager() == NULL)
        return;
    PaintClientArea(dc, client);
    PaintBorder(dc, client);
    PaintCaption(dc);
    PaintBottomRow(dc);
    PaintExpandedItems(dc);
    PaintSplitter(dc);
}

void CExtPageNavigatorWnd::PaintClientArea(CDC& dc, const RECT& client)
{
    GetPaintManager()->PaintPageNavigatorBackground(dc, client, this);
}

void CExtPageNavigatorWnd::PaintBorder(CDC& dc, const RECT& client)
{
    GetPaintManager()->PaintPageNavigatorBorder(dc, client);
}

// The selected item's pane captions, then the caption band.
void CExtPageNavigatorWnd::PaintCaption(CDC& dc)
{
    if (m_pSelectedItem == NULL)
        return;
    m_pSelectedItem->PaintPanes(dc);
    GetPaintManager()->PaintPageNavigatorCaption(dc, m_rcCaption, m_pSelectedItem->GetText());
}

// The row's background, then the small buttons and the configuration button.
void CExtPageNavigatorWnd::PaintBottomRow(CDC& dc)
{
    CExtPaintManager* pm = GetPaintManager();
    pm->PaintPageNavigatorItem(dc, m_rcBottomRow, NULL, NULL, true, false, false);
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
    {
        PAGE_ITEM_INFO* item = m_arrItems[i];
        // Expanded items are left to PaintExpandedItems, so no item is drawn twice.
        if (!item->IsVisible() || !item->IsShown() || item->IsExpanded())
            continue;
        pm->PaintPageNavigatorItem(dc, item->m_rcButton, item->GetText(), &item->m_iconSmall, false,
                                   IsItemPushed(*this, item), IsItemHot(*this, item));
        if (item->IsConfigItem())
            pm->PaintPageNavigatorConfigGlyph(dc, item->m_rcButton, (item->m_nFlags & 0x20) != 0,
                                              (item->m_nFlags & 0x08) != 0);
    }
}

void CExtPageNavigatorWnd::PaintExpandedItems(CDC& dc)
{
    CExtPaintManager* pm = GetPaintManager();
    // Starts at 1 because ordinary items are numbered from there, as in the menu and command code.
    for (INT_PTR i = 1; i < m_arrItems.GetSize(); ++i)
    {
        PAGE_ITEM_INFO* item = m_arrItems[i];
        if (!item->IsVisible() || !item->IsExpanded())
            continue;
        pm->PaintPageNavigatorItem(dc, item->m_rcButton, item->GetText(), &item->m_iconLarge, true,
                                   IsItemPushed(*this, item), IsItemHot(*this, item));
    }
}

void CExtPageNavigatorWnd::PaintSplitter(CDC& dc)
{
    if ((m_nSplitterFlags & 0x01) != 0 && !m_rcSplitter.IsRectEmpty())
        GetPaintManager()->PaintPageNavigatorSplitter(dc, m_rcSplitter,
                                                      ItemGetCount() > 0 && (m_nSplitterFlags & 0x02) != 0);
}

void CExtPageNavigatorWnd::OnPaintMessage()
{
    // Built before the empty test on purpose: its constructor validates the update region, and
    // without that an empty window would keep getting WM_PAINT. The memory DC below is declared
    // later, so it is destroyed first, while this one still exists.
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    CExtMemoryDC dc(&paint, &client);
    DoPaint(dc, client);
}

LRESULT CExtPageNavigatorWnd::OnPrintMessage(HDC hdc, LPARAM flags)
{
    CRect client;
    GetClientRect(&client);
    CDC* dc = CDC::FromHandle(hdc);
    DoPaint(*dc, client);
    // DoPaint covers only this window's own surface, so child windows are printed over it, and
    // only when asked for.
    if ((flags & PRF_CHILDREN) != 0)
        CExtPaintManager::PrintChildren(m_hWnd, WM_PRINT, hdc, flags);
    return 1;
}
