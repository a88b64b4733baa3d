// Answers of the drawing layer's tab and page-container queries. A page
// record reaches the drawing as an opaque pointer, so every answer first
// checks that the container really holds it.
#include "ExtTabPaintAnswers.h"

#include "ExtPageContainerWnd.h"
#include "ExtTabWnd.h"
#include "paint/PaintSubjectQueries.h"

namespace
{
using Page = CExtPageContainerWnd::PAGE_ITEM_INFO;

// Turns the untyped object pointers of the drawing layer into tab windows, tab items and container
// pages, and reads the requested facts from them. Where a query receives its window as a plain
// object, a run-time class check comes first; the item is then looked up by index, or the page by
// address, in that window. A failed lookup ends in a neutral answer such as false, NULL, -1 or an
// empty rectangle. One shared object serves every window and adds no fields of its own, so nothing
// is remembered between queries.
CExtPageContainerWnd* AsContainer(CObject* object)
{
    return DYNAMIC_DOWNCAST(CExtPageContainerWnd, object);
}

CExtTabWnd* AsTabWnd(CObject* object)
{
    return DYNAMIC_DOWNCAST(CExtTabWnd, object);
}

CExtTabWnd::TAB_ITEM_INFO* ItemOf(CObject* tab, LONG index)
{
    // A wrong window and a bad index both end as NULL here, so callers need only one test.
    CExtTabWnd* wnd = AsTabWnd(tab);
    return wnd != NULL ? wnd->ItemGet((int)index) : NULL;
}

// Strip buttons hover and push with negative codes: those are no item.
LONG ItemIndexOrNone(int code)
{
    // The close button's code -7 becomes -1, just like -3 for strip area without an item; item 2
    // stays 2.
    return code >= 0 ? (LONG)code : -1;
}

Page* PageOf(CExtPageContainerWnd* container, CObject* page)
{
    // The cast itself reads nothing from the page. Callers may use the fields only because a
    // pointer the container does not hold comes back as NULL.
    Page* item = reinterpret_cast<Page*>(page);
    return container != NULL && container->PageFind(item) >= 0 ? item : NULL;
}

class TabPaintAnswers : public CExtTabPaintAnswersBase
{
public:
    bool GetPageContainerPage(CObject* container, CObject* page, bool verticalCaption,
                              CExtPaintSubjectQueries::PageContainerPage& data) override
    {
        Page* item = PageOf(AsContainer(container), page);
        if (item == NULL)
            return false;
        // Filling starts after the page is confirmed, so a false answer leaves the caller's data
        // as it was.
        data.window = item->GetSafePageHwnd();
        data.flags = item->m_nFlags;
        data.text = item->GetText();
        data.icon = item->GetIcon();
        data.font = item->GetFont(verticalCaption);
        data.captionSize = item->m_sizeText;
        return true;
    }

    bool GetPageContainerStyle(CObject* container, DWORD& style, bool& verticalCaptions) override
    {
        CExtPageContainerWnd* wnd = AsContainer(container);
        if (wnd == NULL)
            return false;
        style = wnd->GetPageContainerStyle();
        // Pages side by side turn their captions along the height.
        verticalCaptions = (style & CExtPageContainerWnd::kHorizontal) != 0;
        return true;
    }

    const CExtPaintManager::GlyphRec* GetPageContainerExpandGlyph(CObject* container, CObject* page,
                                                                  bool expanded) override
    {
        CExtPageContainerWnd* wnd = AsContainer(container);
        Page* item = PageOf(wnd, page);
        return item != NULL ? wnd->OnQueryExpandButtonGlyph(item, expanded) : NULL;
    }

    bool GetTabStripFacts(CObject* source, CExtTabWnd* tabWnd, CObject* item,
                          CExtPaintSubjectQueries::TabStripFacts& facts) override
    {
        // A typed window from the caller wins; source is examined only when there is none.
        CExtTabWnd* wnd = tabWnd != NULL ? tabWnd : DYNAMIC_DOWNCAST(CExtTabWnd, source);
        if (wnd == NULL)
            return false;
        // Items carry no run-time class: the window's own list vouches for one.
        const int index = item != NULL ? wnd->ItemGetIndexOf(static_cast<CExtTabWnd::TAB_ITEM_INFO*>(item)) : -1;
        if (item != NULL && index < 0)
            return false;
        facts.horizontal = wnd->IsHorizontal();
        facts.hasSelection = wnd->GetSelectionIndex() >= 0;
        facts.firstItem = index == 0;
        // The index test matters for an empty strip queried without an item: index -1 would equal
        // 0 - 1 and pass as the last item. A single item, index 0 of 1, is both first and last.
        facts.lastItem = index >= 0 && index == wnd->GetItemCount() - 1;
        facts.itemCount = wnd->GetItemCount();
        return true;
    }

    CObject* GetTabWndObject(CExtTabWnd* tab) override { return tab; }

    bool IsTabWnd(CObject* object) override { return AsTabWnd(object) != NULL; }

    DWORD GetTabWndStyle(CObject* tab) override
    {
        CExtTabWnd* wnd = AsTabWnd(tab);
        return wnd != NULL ? wnd->GetTabWndStyle() : 0;
    }

    bool HasTabItem(CObject* tab, LONG index) override { return ItemOf(tab, index) != NULL; }

    bool IsTabItemEnabled(CObject* tab, LONG index) override
    {
        CExtTabWnd::TAB_ITEM_INFO* item = ItemOf(tab, index);
        // A missing item counts as enabled; HasTabItem is the query that tells the two cases
        // apart.
        return item == NULL || item->IsEnabled();
    }

    CExtCmdIcon* GetItemCloseButtonIcon(CObject* tab, LONG index) override
    {
        CExtTabWnd::TAB_ITEM_INFO* item = ItemOf(tab, index);
        // The second cast cannot give NULL here, because ItemOf found the item through the same
        // cast.
        return item != NULL ? AsTabWnd(tab)->GetItemCloseButtonIcon(item) : NULL;
    }

    int GetItemCloseButtonState(CObject* tab, LONG index) override
    {
        CExtTabWnd::TAB_ITEM_INFO* item = ItemOf(tab, index);
        return item != NULL ? AsTabWnd(tab)->GetItemCloseButtonState(item) : CExtCmdIcon::eStateHidden;
    }

    RECT GetTabItemCloseRect(CObject* tab, LONG index) override
    {
        CExtTabWnd::TAB_ITEM_INFO* item = ItemOf(tab, index);
        return item != NULL ? item->GetCloseRect() : CRect(0, 0, 0, 0);
    }

    LONG GetTabHoverIndex(CObject* tab) override
    {
        CExtTabWnd* wnd = AsTabWnd(tab);
        return wnd != NULL ? ItemIndexOrNone(wnd->GetHoverIndex()) : -1;
    }

    LONG GetTabPushedIndex(CObject* tab) override
    {
        CExtTabWnd* wnd = AsTabWnd(tab);
        return wnd != NULL ? ItemIndexOrNone(wnd->GetPushedIndex()) : -1;
    }

    bool IsMdiTabStrip(CObject* tab) override
    {
        CExtTabWnd* wnd = AsTabWnd(tab);
        return wnd != NULL && wnd->IsMdiTabStrip();
    }

    // The item's object is set by whoever made the item (a docked bar in
    // tabbed docking); the strip keeps it as it was given.
    CObject* GetTabItemAssociatedObject(CObject* tab, LONG index) override
    {
        CExtTabWnd::TAB_ITEM_INFO* item = ItemOf(tab, index);
        // The strip stores a void pointer, and this cast adjusts no address. Whoever sets it must
        // therefore store a CObject pointer, not one to another base of the same object.
        return item != NULL ? static_cast<CObject*>(item->GetAssociatedObject()) : NULL;
    }
};

TabPaintAnswers g_answers;
} // namespace

void ExtInstallTabPaintAnswers()
{
    // Runs in every tab window's constructor and passes the same static object each time, so the
    // pointer does not depend on the life of any window.
    ExtSetTabPaintAnswers(&g_answers);
}
