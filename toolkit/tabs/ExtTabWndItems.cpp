// CExtTabWnd items: the item record with its neighbour chain, insertion,
// removal, moving and the finders.
#include "ExtTabWnd.h"

#include <algorithm>

using TAB_ITEM_INFO = CExtTabWnd::TAB_ITEM_INFO;

// ---------------------------------------------------------------------------
// The item record

TAB_ITEM_INFO::TAB_ITEM_INFO(CExtTabWnd* owner, TAB_ITEM_INFO* prev, TAB_ITEM_INFO* next, LPCTSTR text,
                             const CExtCmdIcon* icon, DWORD style, LPARAM lParam)
    : m_pWndTab(owner), m_dwItemStyle(style), m_dwItemStyleEx(0), m_sText(text != NULL ? text : _T("")), m_size(24, 20),
      m_sizeText(0, 0), m_sizeIcon(0, 0), m_rcItem(0, 0, 24, 20), m_rcCloseButton(0, 0, 0, 0), m_lParam(lParam),
      m_pUserPtr(NULL), m_nLayoutFlags(0), m_pPrev(prev), m_pNext(next)
{
    if (icon != NULL)
        m_icon = *icon;
    // Linking happens in the constructor, so prev and next must be direct neighbours. The array is
    // not touched here; ItemInsert adds the item to it afterwards.
    if (m_pPrev != NULL)
        m_pPrev->m_pNext = this;
    if (m_pNext != NULL)
        m_pNext->m_pPrev = this;
}

TAB_ITEM_INFO::~TAB_ITEM_INFO()
{
    // Joins the two neighbours to each other, so deleting an item from the middle keeps the chain
    // whole.
    if (m_pPrev != NULL)
        m_pPrev->m_pNext = m_pNext;
    if (m_pNext != NULL)
        m_pNext->m_pPrev = m_pPrev;
}

DWORD TAB_ITEM_INFO::GetItemStyle() const
{
    DWORD style = m_dwItemStyle;
    // The hook gets a local copy: a derived strip can change the answer without changing the
    // stored style.
    m_pWndTab->OnQueryItemStyle(this, style);
    return style;
}

DWORD TAB_ITEM_INFO::GetItemStyleEx() const
{
    DWORD style = m_dwItemStyleEx;
    m_pWndTab->OnQueryItemStyleEx(this, style);
    return style;
}

DWORD TAB_ITEM_INFO::ModifyItemStyle(DWORD remove, DWORD add)
{
    DWORD oldStyle = m_dwItemStyle;
    // remove and add are passed by reference, so a derived strip can alter the change before it is
    // applied.
    m_pWndTab->OnItemStyleChanging(this, oldStyle, remove, add);
    // A bit given in both remove and add ends up set.
    DWORD newStyle = (oldStyle & ~remove) | add;
    CExtTabWnd& tab = *m_pWndTab;
    // The exclusive-or lets the visible count move only when the bit really flips; hiding an
    // already hidden item leaves it alone.
    if ((oldStyle ^ newStyle) & __ETWI_INVISIBLE)
    {
        if (newStyle & __ETWI_INVISIBLE)
            tab.m_nVisibleItemCount = std::max(tab.m_nVisibleItemCount - 1, 0);
        else
            tab.m_nVisibleItemCount = std::min(tab.m_nVisibleItemCount + 1, tab.GetItemCount());
    }
    // A selected item is also the current one of its group.
    if (newStyle & __ETWI_SELECTED)
        newStyle |= __ETWI_IN_GROUP_ACTIVE;
    m_dwItemStyle = newStyle;
    // Only an item that has just become current goes on to clear the others.
    if ((newStyle & __ETWI_IN_GROUP_ACTIVE) == 0 || (oldStyle & __ETWI_IN_GROUP_ACTIVE) != 0)
        return oldStyle;
    // A group keeps one current item: the first one found on either side loses it.
    if (!IsGroupStart())
    {
        // In a group of items 0, 1 and 2, with item 3 starting the next, item 1 looks at 0 first,
        // then at 2, and stops before 3. The flag is cleared directly in the field, so no hook
        // runs for the item losing it.
        for (TAB_ITEM_INFO* p = m_pPrev; p != NULL; p = p->m_pPrev)
        {
            if (p->IsGroupCurrent())
            {
                p->m_dwItemStyle &= ~__ETWI_IN_GROUP_ACTIVE;
                return oldStyle;
            }
            if (p->IsGroupStart())
                break;
        }
    }
    for (TAB_ITEM_INFO* p = m_pNext; p != NULL && !p->IsGroupStart(); p = p->m_pNext)
    {
        if (p->IsGroupCurrent())
        {
            p->m_dwItemStyle &= ~__ETWI_IN_GROUP_ACTIVE;
            break;
        }
    }
    return oldStyle;
}

DWORD TAB_ITEM_INFO::ModifyItemStyleEx(DWORD remove, DWORD add)
{
    DWORD oldStyle = m_dwItemStyleEx;
    m_pWndTab->OnItemStyleExChanging(this, oldStyle, remove, add);
    m_dwItemStyleEx = (oldStyle & ~remove) | add;
    return oldStyle;
}

void TAB_ITEM_INFO::SetRowEnd(bool rowEnd)
{
    if (rowEnd)
        m_nLayoutFlags |= 0x2;
    else
        m_nLayoutFlags &= ~0x2;
}

bool TAB_ITEM_INFO::SetVisible(bool visible)
{
    // Returns the visibility from before the change. Going through ModifyItemStyle keeps the
    // strip's visible count right.
    bool wasVisible = IsVisible();
    if (visible)
        ModifyItemStyle(__ETWI_INVISIBLE, 0);
    else
        ModifyItemStyle(0, __ETWI_INVISIBLE);
    return wasVisible;
}

LPCTSTR TAB_ITEM_INFO::GetText() const
{
    // The strip is asked first, and only NULL falls back to the stored text; an empty string from
    // the strip stands.
    LPCTSTR text = m_pWndTab->GetItemText(this);
    return text != NULL ? text : (LPCTSTR)m_sText;
}

LPCTSTR TAB_ITEM_INFO::GetTooltipText() const
{
    LPCTSTR text = m_pWndTab->GetItemTooltipText(this);
    // Unlike GetText, an empty answer from the strip also falls back to the stored tooltip.
    return text != NULL && *text != 0 ? text : (LPCTSTR)m_sTooltipText;
}

CExtCmdIcon* TAB_ITEM_INFO::GetIconPtr()
{
    CExtCmdIcon* icon = m_pWndTab->GetItemIcon(this);
    return icon != NULL ? icon : &m_icon;
}

CSize TAB_ITEM_INFO::GetIconSize()
{
    CExtCmdIcon* icon = m_pWndTab->GetItemIcon(this);
    // An empty icon from the strip is passed over here in favour of the item's own, whereas
    // GetIconPtr returns it.
    return icon != NULL && !icon->IsEmpty() ? icon->GetSize() : m_icon.GetSize();
}

int TAB_ITEM_INFO::GetItemIndex() const
{
    return m_pWndTab->ItemGetIndexOf(this);
}

TAB_ITEM_INFO* TAB_ITEM_INFO::GetFirstNonChildItem()
{
    TAB_ITEM_INFO* p = this;
    // Stops at the head of the chain too, so leading items without a group start still form a
    // group.
    while (!p->IsGroupStart() && p->m_pPrev != NULL)
        p = p->m_pPrev;
    return p;
}

TAB_ITEM_INFO* TAB_ITEM_INFO::GetLastChildItem()
{
    TAB_ITEM_INFO* p = this;
    // Looks one item ahead to stop before the next group's start; an item with no followers in its
    // group returns itself.
    while (p->m_pNext != NULL && !p->m_pNext->IsGroupStart())
        p = p->m_pNext;
    return p;
}

bool TAB_ITEM_INFO::HitTest(const POINT& pt) const
{
    return IsVisible() && !m_rcItem.IsRectEmpty() && m_rcItem.PtInRect(pt);
}

// ---------------------------------------------------------------------------
// What a derived strip may answer instead of the item

void CExtTabWnd::OnQueryItemStyle(const TAB_ITEM_INFO*, DWORD&) const {}
// The default hooks change nothing. An override does its work through the reference parameters.
void CExtTabWnd::OnItemStyleChanging(TAB_ITEM_INFO*, DWORD, DWORD&, DWORD&) {}
void CExtTabWnd::OnQueryItemStyleEx(const TAB_ITEM_INFO*, DWORD&) const {}
void CExtTabWnd::OnItemStyleExChanging(TAB_ITEM_INFO*, DWORD, DWORD&, DWORD&) {}

CExtCmdIcon* CExtTabWnd::GetItemIcon(TAB_ITEM_INFO* item)
{
    return &item->m_icon;
}

LPCTSTR CExtTabWnd::GetItemText(const TAB_ITEM_INFO* item) const
{
    return item->m_sText;
}

LPCTSTR CExtTabWnd::GetItemTooltipText(const TAB_ITEM_INFO* item) const
{
    return item->m_sTooltipText;
}

// ---------------------------------------------------------------------------
// Item operations

TAB_ITEM_INFO* CExtTabWnd::ItemGet(int index) const
{
    // Answering NULL for an index out of range lets ItemInsert ask for neighbours at both ends of
    // the array without checks of its own.
    if (index < 0 || index >= GetItemCount())
        return NULL;
    return m_arrItems[index];
}

TAB_ITEM_INFO* CExtTabWnd::ItemInsert(LPCTSTR text, const CExtCmdIcon& icon, DWORD itemStyle, int index, LPARAM lParam,
                                      bool update)
{
    int count = GetItemCount();
    // Any index out of range, such as -1, means append.
    if (index < 0 || index > count)
        index = count;
    // Neighbours are looked up while the indexes still hold: inserting at 2 links the new item
    // between the present items 1 and 2.
    TAB_ITEM_INFO* item = OnCreateItem(ItemGet(index - 1), ItemGet(index), text, &icon, itemStyle, lParam);
    m_arrItems.InsertAt(index, item);
    // Keeps the selection on the same item: with item 3 selected, an insert at 1 makes it 4. No
    // selection (-1) stays -1, as index is never negative here.
    if (m_nSelIndex >= index)
        ++m_nSelIndex;
    if (item->IsVisible())
        ++m_nVisibleItemCount;
    OnItemInserted(index, item);
    UpdateTabWnd(update);
    return item;
}

TAB_ITEM_INFO* CExtTabWnd::ItemInsert(LPCTSTR text, HICON icon, bool copyIcon, DWORD itemStyle, int index,
                                      LPARAM lParam, bool update)
{
    CExtCmdIcon wrapped;
    // Without an icon handle the wrapper stays empty and the item is inserted with an empty icon.
    if (icon != NULL)
        wrapped.AssignFromHICON(icon, copyIcon);
    return ItemInsert(text, wrapped, itemStyle, index, lParam, update);
}

TAB_ITEM_INFO* CExtTabWnd::OnCreateItem(TAB_ITEM_INFO* prev, TAB_ITEM_INFO* next, LPCTSTR text, const CExtCmdIcon* icon,
                                        DWORD style, LPARAM lParam)
{
    // The strip owns the returned item: ItemRemove and ItemRemoveAll delete it, so it must come
    // from new.
    return new TAB_ITEM_INFO(this, prev, next, text, icon, style, lParam);
}

int CExtTabWnd::ItemRemove(int index, int count, bool update)
{
    if (count < 1)
        return count;
    int itemCount = GetItemCount();
    // A bad index would read outside the array.
    if (itemCount == 0 || index < 0 || index >= itemCount)
        return 0;
    // Runs while the items still exist and passes the count as asked; the closing call passes the
    // number removed.
    OnItemsRemoving(index, count, true);
    // Asking for 10 items from index 3 of 5 removes 2.
    int n = std::min(count, itemCount - index);
    bool selectionRemoved = m_nSelIndex >= index && m_nSelIndex < index + n;
    // A selection behind the removed range moves down with its item: removing 2 items at index 1
    // turns 6 into 4.
    if (m_nSelIndex >= index + n)
        m_nSelIndex -= n;
    for (int i = 0; i < n; ++i)
    {
        // The same index is read each time, because RemoveAt moves the next item into its place.
        TAB_ITEM_INFO* item = m_arrItems[index];
        if (item->IsVisible())
            m_nVisibleItemCount = std::max(m_nVisibleItemCount - 1, 0);
        m_arrItems.RemoveAt(index);
        delete item;
    }
    // No other item is selected in its place here.
    if (selectionRemoved)
        m_nSelIndex = -1;
    OnItemsRemoving(index, n, false);
    UpdateTabWnd(update);
    return n;
}

void CExtTabWnd::ItemRemoveAll(bool /*update*/)
{
    if (GetItemCount() == 0)
        return;
    OnAllItemsRemoving(true);
    // The array keeps its size until RemoveAll, so the loop visits each item once.
    for (int i = 0; i < GetItemCount(); ++i)
    {
        // The chain dies with the array; no unlinking needed.
        m_arrItems[i]->m_pPrev = m_arrItems[i]->m_pNext = NULL;
        delete m_arrItems[i];
    }
    m_arrItems.RemoveAll();
    m_bLayoutDirty = true;
    m_nVisibleItemCount = 0;
    m_nSelIndex = -1;
    OnAllItemsRemoving(false);
}

int CExtTabWnd::ItemGetIndexOf(const TAB_ITEM_INFO* item) const
{
    // Compares pointers without reading through item, and returns -1 for one that is not in the
    // array.
    for (int i = 0; i < GetItemCount(); ++i)
    {
        if (m_arrItems[i] == item)
            return i;
    }
    return -1;
}

int CExtTabWnd::ItemFindByLParam(LPARAM value, int startAfter, bool findVisible, bool findInvisible) const
{
    // A startAfter of -1 begins at item 0, and lower values are raised to the same start.
    for (int i = std::max(startAfter + 1, 0); i < GetItemCount(); ++i)
    {
        const TAB_ITEM_INFO* item = m_arrItems[i];
        if (item->LParamGet() != value)
            continue;
        // The visibility filter works only when the two flags differ; both true or both false
        // accept any item.
        if (findVisible != findInvisible && item->IsVisible() != findVisible)
            continue;
        return i;
    }
    return -1;
}

int CExtTabWnd::ItemFindByStyle(DWORD mustHave, DWORD mustNotHave, int startAfter) const
{
    for (int i = std::max(startAfter + 1, 0); i < GetItemCount(); ++i)
    {
        DWORD style = m_arrItems[i]->GetItemStyle();
        // One matching bit of mustHave is enough, and a mustHave of 0 accepts any style.
        if (mustHave != 0 && (style & mustHave) == 0)
            continue;
        if ((style & mustNotHave) != 0)
            continue;
        return i;
    }
    return -1;
}

namespace
{
WCHAR UpperChar(WCHAR ch)
{
    // CharUpperW converts a single character when the pointer's high part is zero, which is why
    // the character is passed as a pointer.
    return (WCHAR)(UINT_PTR)::CharUpperW((LPWSTR)(UINT_PTR)ch);
}

// The character after the first "&", or 0 when there is none (or "&" ends the text).
WCHAR MnemonicOf(LPCTSTR text)
{
    // Only the first ampersand counts: "E&xit" gives 'X'.
    LPCTSTR amp = text != NULL ? _tcschr(text, _T('&')) : NULL;
    if (amp == NULL || amp[1] == 0)
        return 0;
    return UpperChar(amp[1]);
}
} // namespace

int CExtTabWnd::ItemFindByMnemonic(WCHAR ch, int startAfter, bool wrap)
{
    // MnemonicOf returns 0 for text without a mnemonic, so a search for 0 would match all such
    // items.
    if (ch == 0)
        return -1;
    WCHAR upper = UpperChar(ch);
    if (upper == 0)
        return -1;
    auto matches = [&](int i)
    {
        TAB_ITEM_INFO* item = m_arrItems[i];
        return item->IsVisible() && item->IsEnabled() && MnemonicOf(item->GetText()) == upper;
    };
    for (int i = std::max(startAfter + 1, 0); i < GetItemCount(); ++i)
    {
        if (matches(i))
            return i;
    }
    if (wrap)
    {
        // With 5 items and startAfter 2, the search goes 3, 4, 0, 1. The starting item itself is
        // not tried again.
        for (int i = 0; i < startAfter && i < GetItemCount(); ++i)
        {
            if (matches(i))
                return i;
        }
    }
    return -1;
}

void CExtTabWnd::ItemGetGroupRange(int index, int& first, int& last, TAB_ITEM_INFO** firstItem,
                                   TAB_ITEM_INFO** lastItem) const
{
    // A bad index leaves -1 in both and NULL in the item pointers; otherwise the range includes
    // both ends.
    first = last = -1;
    TAB_ITEM_INFO* a = NULL;
    TAB_ITEM_INFO* b = NULL;
    if (TAB_ITEM_INFO* item = ItemGet(index))
    {
        a = item->GetFirstNonChildItem();
        b = item->GetLastChildItem();
        first = ItemGetIndexOf(a);
        last = ItemGetIndexOf(b);
    }
    if (firstItem != NULL)
        *firstItem = a;
    if (lastItem != NULL)
        *lastItem = b;
}

LPARAM CExtTabWnd::GetItemLParam(int index) const
{
    TAB_ITEM_INFO* item = ItemGet(index);
    // A bad index gives 0, which cannot be told from an item that stores 0.
    return item != NULL ? item->LParamGet() : 0;
}

void CExtTabWnd::SetItemText(int index, LPCTSTR text, bool update)
{
    TAB_ITEM_INFO* item = ItemGet(index);
    if (item == NULL)
        return;
    item->SetText(text);
    UpdateTabWnd(update);
}

bool CExtTabWnd::IsItemEnabled(int index) const
{
    TAB_ITEM_INFO* item = ItemGet(index);
    return item != NULL && item->IsEnabled();
}

bool CExtTabWnd::ItemMove(int from, int to, bool update)
{
    int count = GetItemCount();
    if (count == 0 || from < 0 || from >= count || to < 0 || to >= count || from == to)
        return false;
    if (!CanMoveItem(from, to))
        return false;
    OnItemMove(from, to);
    UpdateTabWnd(update);
    // Called after the layout update, when the item already sits at its new index.
    OnItemMoved(from, to);
    return true;
}

bool CExtTabWnd::OnItemMove(int from, int to)
{
    TAB_ITEM_INFO* source = ItemGet(from);
    // The move inserts a new item and deletes the source, so the text is copied into a CString
    // first. Pointers to the old item are invalid afterwards.
    CString text = source->GetText();
    CExtCmdIcon icon;
    if (CExtCmdIcon* p = source->GetIconPtr())
        icon = *p;
    DWORD style = source->GetItemStyle();
    LPARAM lParam = source->LParamGet();
    void* userPtr = source->GetUserPtr();
    EnsureVisible(to, false);
    // The old item is still in the array during the insert. Moving 1 to 3 inserts at 4 and removes
    // 1, leaving the new item at 3; moving 3 to 1 inserts at 1 and removes the source, now at 4.
    TAB_ITEM_INFO* moved = ItemInsert(text, icon, style, from < to ? to + 1 : to, lParam, false);
    moved->SetUserPtr(userPtr);
    ItemRemove(from < to ? from : from + 1, 1, false);
    SetSelection(to, false, false);
    return true;
}
