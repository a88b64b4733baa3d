// The navigation pane's drawing: every part goes through the installed
// theme's navigator operations, in a fixed order.
#include "ExtPageNavigatorWnd.h"

#include "paint/PaintManager.h"

void CExtPageNavigatorWnd::PAGE_ITEM_INFO::PaintPanes(CDC& dc)
{
    CExtPaintManager* pm = m_pNavigator != NULL ? m_pNavigator->GetPaintManager() : NULL;
    if (pm == NULL)
        return;
    for (INT_PTR i = 0; i < m_arrPanes.GetSize(); ++i)
    {
        ITEM_PANE_INFO* pane = m_arrPanes[i];
        if (pane->m_rcCaption.IsRectEmpty())
            continue;
        const bool collapsible = pane->IsCollapsible();
        pm->PaintPageNavigatorPaneCaption(
            dc, pane->m_rcCaption, pane->m_strCaption, collapsible && (pane->m_nState & 0x01) != 0,
            collapsible && (pane->m_nState & 0x02) != 0, collapsible, pane->IsExpanded(), i != 0);
    }
}

void CExtPageNavigatorWnd::DoPaint(CDC& dc, const RECT& client)
{
    CExtPaintManager* pm = GetPaintManager();
    if (pm == NULL)
        return;
    pm->PaintPageNavigatorBackground(dc, client, this);
    pm->PaintPageNavigatorBorder(dc, client);
    if (m_pSelectedItem != NULL)
    {
        m_pSelectedItem->PaintPanes(dc);
        pm->PaintPageNavigatorCaption(dc, m_rcCaption, m_pSelectedItem->GetText());
    }
    const PAGE_ITEM_INFO* pressed = GetPressedItem();
    // Pressed shows only while the mouse is still over the pressed item.
    auto isPushed = [&](const PAGE_ITEM_INFO* item)
    { return (item->m_nFlags & 0x28) == 0x28 || item == m_pSelectedItem; };
    auto isHot = [&](const PAGE_ITEM_INFO* item)
    { return (item->m_nFlags & 0x08) != 0 && (pressed == NULL || pressed == item); };
    pm->PaintPageNavigatorItem(dc, m_rcBottomRow, NULL, NULL, true, false, false);
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
    {
        PAGE_ITEM_INFO* item = m_arrItems[i];
        if (!item->IsVisible() || !item->IsShown() || item->IsExpanded())
            continue;
        pm->PaintPageNavigatorItem(dc, item->m_rcButton, item->GetText(), &item->m_iconSmall, false, isPushed(item),
                                   isHot(item));
        if (item->IsConfigItem())
            pm->PaintPageNavigatorConfigGlyph(dc, item->m_rcButton, (item->m_nFlags & 0x20) != 0,
                                              (item->m_nFlags & 0x08) != 0);
    }
    for (INT_PTR i = 1; i < m_arrItems.GetSize(); ++i)
    {
        PAGE_ITEM_INFO* item = m_arrItems[i];
        if (!item->IsVisible() || !item->IsExpanded())
            continue;
        pm->PaintPageNavigatorItem(dc, item->m_rcButton, item->GetText(), &item->m_iconLarge, true, isPushed(item),
                                   isHot(item));
    }
    if ((m_nSplitterFlags & 0x01) != 0 && !m_rcSplitter.IsRectEmpty())
        pm->PaintPageNavigatorSplitter(dc, m_rcSplitter, ItemGetCount() > 0 && (m_nSplitterFlags & 0x02) != 0);
}

void CExtPageNavigatorWnd::OnPaintMessage()
{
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
    if ((flags & PRF_CHILDREN) != 0)
        CExtPaintManager::PrintChildren(m_hWnd, WM_PRINT, hdc, flags);
    return 1;
}
