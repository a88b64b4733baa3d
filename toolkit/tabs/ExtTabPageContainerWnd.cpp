// The tab page container: pages, layout, selection and the page keys.
#include "ExtTabPageContainerWnd.h"

#include "ExtControlBar.h"
#include "ExtDynamicBarSite.h"
#include "PaintManager.h"
#include "PopupMenuWnd.h"

#include <algorithm>

// Hosts a tab strip and one child window per tab, and keeps the selected tab's page shown in the
// space the strip leaves. The strip is the page list: its items hold the page handles, and counts,
// lookups and selection are read from it. A selection made by code, mouse or key goes through the
// strip, which calls back OnPageSelectionChanged to swap the windows. RecalcLayout finds the page
// to size by its control id, so insertions, removals and moves must renumber the pages. The strip
// is made while the container's window is created or subclassed, and until then most calls do
// nothing.
IMPLEMENT_DYNCREATE(CExtTabPageContainerWnd, CWnd)

namespace
{
bool g_bContainerClassRegistered = false;
} // namespace

// The flags start as 0x01 and 0x02: strip shown and Alt+mnemonic on. Registering the window class
// here lets a dialog that holds this object as a member create the control from its template.
CExtTabPageContainerWnd::CExtTabPageContainerWnd() : m_hFont(NULL), m_pWndTab(NULL), m_nFlags(0x03)
{
    RegisterTabPageContainerClass();
    RegisterWithPaintManager();
}

CExtTabPageContainerWnd::~CExtTabPageContainerWnd()
{
    UnregisterFromPaintManager();
    CExtHookSpy::Unregister(this);
}

bool CExtTabPageContainerWnd::RegisterTabPageContainerClass()
{
    if (g_bContainerClassRegistered)
        return true;
    HINSTANCE instance = AfxGetInstanceHandle();
    WNDCLASS wc = {};
    // The class may already be registered for this instance while the flag is still false; it is
    // then taken as it is, as a second registration would fail.
    if (!::GetClassInfo(instance, ZV_TAB_PAGE_CONTAINER_CLASS, &wc))
    {
        wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        // MFC puts its own window procedure in place when a CWnd is attached, so the class itself
        // needs no more than the default one.
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hInstance = instance;
        wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
        wc.lpszClassName = ZV_TAB_PAGE_CONTAINER_CLASS;
        if (!AfxRegisterClass(&wc))
            return false;
    }
    g_bContainerClassRegistered = true;
    return true;
}

void CExtTabPageContainerWnd::RegisterWithPaintManager()
{
    g_PaintManagerHolder.RegisterBridge(this);
}

void CExtTabPageContainerWnd::UnregisterFromPaintManager()
{
    // The holder is reached through its slot and tested here, so a container that is destroyed
    // when the slot is empty skips the call.
    if (CExtPaintManager::CExtPaintManagerAutoPtr* holder = g_PaintManagerHolderSlot.Peek())
        holder->UnregisterBridge(this);
}

CExtPaintManager* CExtTabPageContainerWnd::GetPaintManager()
{
    return g_PaintManagerHolder.GetPaintManager();
}

// ---------------------------------------------------------------------------
// Creation

bool CExtTabPageContainerWnd::Create(CWnd* parent, const RECT& rect, UINT id, DWORD style, CCreateContext* context)
{
    if (!RegisterTabPageContainerClass())
        return false;
    // Must be set before CWnd::Create, because PreSubclassWindow runs during creation and would
    // otherwise build the strip before WM_CREATE has been handled.
    m_nFlags |= 0x04;
    if (!CWnd::Create(ZV_TAB_PAGE_CONTAINER_CLASS, NULL, style, rect, parent, id, context))
        return false;
    // WM_CREATE has normally built the contents by now. OnCreateContainer can run again: it keeps
    // a live strip, repeats the layout and does not register the hook twice.
    if (!OnCreateContainer())
        AfxThrowMemoryException();
    return true;
}

void CExtTabPageContainerWnd::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    // This is the path of a dialog control, whose window already exists and whose WM_CREATE is
    // past when it is subclassed. The 0x04 bit tells the two paths apart.
    if ((m_nFlags & 0x04) == 0 && !OnCreateContainer())
        AfxThrowMemoryException();
}

CExtTabWnd* CExtTabPageContainerWnd::OnCreateTabWnd()
{
    return new CExtTWPC<CExtTabWnd>;
}

// Builds what is still absent, so it may be called more than once. If the strip cannot be created,
// m_pWndTab is null again and the result is still true; the other methods then meet a null
// GetSafeTabWindow.
bool CExtTabPageContainerWnd::OnCreateContainer()
{
    if (m_pWndTab == NULL)
        m_pWndTab = OnCreateTabWnd();
    if (m_pWndTab != NULL && m_pWndTab->GetSafeHwnd() == NULL)
    {
        if (!m_pWndTab->Create(this, CRect(0, 0, 0, 0), kStripId, WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                               __ETWS_ORIENT_BOTTOM))
        {
            // A strip that never got a window is still ours to delete.
            delete m_pWndTab;
            m_pWndTab = NULL;
        }
    }
    RecalcLayout();
    if (!CExtHookSpy::IsRegistered(this))
        CExtHookSpy::Register(this);
    return true;
}

CExtTabWnd* CExtTabPageContainerWnd::GetSafeTabWindow() const
{
    // Null both before the strip has a window and after it has lost it. Callers test this result
    // instead of using m_pWndTab directly.
    return m_pWndTab != NULL && m_pWndTab->GetSafeHwnd() != NULL ? m_pWndTab : NULL;
}

// ---------------------------------------------------------------------------
// Strip context menu

CWnd* CExtTabPageContainerWnd::FindContextMenuOwner(CWnd* strip)
{
    if (strip == NULL || strip->GetSafeHwnd() == NULL)
        return NULL;
    if (CFrameWnd* frame = strip->GetParentFrame())
    {
        // A floating frame's commands belong to the main frame behind it.
        CFrameWnd* outer = frame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)) ? frame->GetParentFrame() : NULL;
        return outer != NULL ? outer : frame;
    }
    // Without a frame the owner is the strip's parent, or that window's parent if it is a child
    // itself. For a container in a dialog the strip's parent is the container, so the dialog gets
    // the commands.
    CWnd* parent = strip->GetParent();
    if (parent != NULL && (parent->GetStyle() & WS_CHILD) != 0)
        parent = parent->GetParent();
    return parent;
}

void CExtTabPageContainerWnd::TrackStripContextMenu(CExtTabWnd* strip, CWnd* owner, CPoint ptScreen, WORD kind)
{
    if (strip == NULL || owner == NULL || CExtControlBar::IsPanelsMenuBlocked(strip))
        return;
    // The handles are taken now because the calls below run foreign handlers that may destroy
    // either window. Comparing the permanent map entry with strip also catches a handle that has
    // been reused for another object.
    const HWND hStrip = strip->GetSafeHwnd(), hOwner = owner->GetSafeHwnd();
    const auto stripAlive = [&] { return ::IsWindow(hStrip) && CWnd::FromHandlePermanent(hStrip) == strip; };
    // (-1, -1) comes from the keyboard: no item under it.
    if (ptScreen != CPoint(-1, -1))
    {
        CPoint pt = ptScreen;
        strip->ScreenToClient(&pt);
        const int hit = strip->ItemHitTest(pt);
        // The tab under the pointer is selected first, so the menu's commands meet the page that
        // was clicked.
        if (hit >= 0)
            strip->SetSelection(hit, true, true);
        if (!stripAlive() || !::IsWindow(hOwner))
            return;
    }
    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    if (!menu->CreatePopupMenu(hOwner))
    {
        delete menu;
        return;
    }
    // The target is notified twice with the same data: the first call asks whether anyone takes
    // the menu, the second comes before the item count is tested.
    CExtControlBar::POPUP_MENU_EVENT_DATA data(kind, menu, strip, ptScreen, WM_CONTEXTMENU);
    // The MDI strip's menu (kind 7) is the frame's to fill even when nobody claims the first notice.
    if (!data.NotifyTarget(false) && kind != 7)
    {
        delete menu;
        return;
    }
    data.NotifyTarget(true);
    // An empty menu is dropped without being shown, and so is one whose owner went away during the
    // notices.
    if (menu->GetItemCount() == 0 || !::IsWindow(hOwner))
    {
        delete menu;
        return;
    }
    ::SetFocus(hOwner);
    // The menu object is deleted here only if tracking fails; after a successful start this
    // function no longer touches it.
    if (!menu->TrackPopupMenu(CExtPopupMenuWnd::kTrackOwnerDraw | CExtPopupMenuWnd::kTrackModal, data.m_ptScreen.x,
                              data.m_ptScreen.y))
        delete menu;
    // Handlers may have destroyed the strip by now, so it is tested again before the repaint.
    if (stripAlive())
    {
        strip->Invalidate();
        strip->UpdateWindow();
    }
}

// ---------------------------------------------------------------------------
// Style

int CExtTabPageContainerWnd::SetOrientation(int orientation, bool update)
{
    CExtTabWnd* tab = GetSafeTabWindow();
    if (tab == NULL)
        return 0;
    const int old = tab->SetOrientation(orientation, update);
    RecalcLayout();
    // The strip's length changes with its side, so the selected tab is scrolled into view after
    // the new layout is in place. Without a strip the method returns 0, which is also a valid
    // orientation.
    if (GetPageCount() > 0 && tab->GetSelectionIndex() >= 0)
        tab->EnsureVisible(tab->GetSelectionIndex(), update);
    return old;
}

int CExtTabPageContainerWnd::GetOrientation() const
{
    CExtTabWnd* tab = GetSafeTabWindow();
    return tab != NULL ? tab->GetOrientation() : 0;
}

DWORD CExtTabPageContainerWnd::SetTabStyleFlag(DWORD mask, bool set)
{
    CExtTabWnd* tab = GetSafeTabWindow();
    if (tab == NULL)
        return 0;
    // The first argument holds the bits to remove and the second the bits to add, so one of them
    // is 0 on each call. The layout follows because a style can change the strip's size.
    const DWORD old = tab->ModifyTabWndStyle(set ? 0 : mask, set ? mask : 0, true);
    RecalcLayout();
    return old;
}

void CExtTabPageContainerWnd::SetSelectionBold(bool bold)
{
    if (CExtTabWnd* tab = GetSafeTabWindow())
        tab->ModifyTabWndStyle(bold ? 0 : __ETWS_BOLD_SELECTION, bold ? __ETWS_BOLD_SELECTION : 0, false);
    RecalcLayout();
}

void CExtTabPageContainerWnd::SetAutoHideScrollButtons(bool on)
{
    SetTabStyleFlag(__ETWS_AUTOHIDE_SCROLL, on);
}

void CExtTabPageContainerWnd::EnableCloseButton(bool on)
{
    SetTabStyleFlag(__ETWS_ENABLED_BTN_CLOSE, on);
}

bool CExtTabPageContainerWnd::IsCloseButtonShown() const
{
    CExtTabWnd* tab = GetSafeTabWindow();
    return tab != NULL && (tab->GetTabWndStyle() & __ETWS_SHOW_BTN_CLOSE) != 0;
}

void CExtTabPageContainerWnd::ShowTabWindow(bool show)
{
    m_nFlags = (BYTE)(show ? (m_nFlags | 0x01) : (m_nFlags & ~0x01));
    UpdateTabWindowVisibility();
}

HFONT CExtTabPageContainerWnd::GetTabFont()
{
    // The font is looked for in order: the one given by WM_SETFONT, the parent's, the default GUI
    // font, the system font. A parent that answers WM_GETFONT with null is passed over.
    if (m_hFont != NULL)
        return m_hFont;
    if (CWnd* parent = GetParent())
        if (HFONT font = (HFONT)parent->SendMessage(WM_GETFONT))
            return font;
    if (HFONT font = (HFONT)::GetStockObject(DEFAULT_GUI_FONT))
        return font;
    return (HFONT)::GetStockObject(SYSTEM_FONT);
}

// ---------------------------------------------------------------------------
// Layout

void CExtTabPageContainerWnd::UpdateTabWindowVisibility()
{
    CExtTabWnd* tab = GetSafeTabWindow();
    if (tab == NULL)
        return;
    // The strip shows if there is a page, at least one item is not invisible, and bit 0x01 is set.
    // Hiding the last visible page therefore hides the strip too.
    const bool want = GetPageCount() > 0 && tab->ItemFindByStyle(0, __ETWI_INVISIBLE) >= 0 && (m_nFlags & 0x01) != 0;
    // Reads the strip's own style bit. IsWindowVisible would also be false while a parent is
    // hidden, and the strip would then be shown again without need.
    const bool shown = (tab->GetStyle() & WS_VISIBLE) != 0;
    const UINT keep = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOOWNERZORDER;
    if (want && !shown)
        tab->SetWindowPos(NULL, 0, 0, 0, 0, keep | SWP_SHOWWINDOW | SWP_FRAMECHANGED);
    else if (!want && shown)
        tab->SetWindowPos(NULL, 0, 0, 0, 0, keep | SWP_HIDEWINDOW);
}

// RepositionBars lets the bars take their edges and gives what remains to the child with the id
// passed in. Page 2 has id 0x101 + 2 = 0x103, so a stale id would size the wrong page.
void CExtTabPageContainerWnd::RecalcLayout()
{
    if (m_hWnd == NULL)
        return;
    CExtTabWnd* tab = GetSafeTabWindow();
    const int selected = tab != NULL ? tab->GetSelectionIndex() : -1;
    // With no selection the first page's id is used, but the page is not shown.
    const int s = selected >= 0 ? selected : 0;
    RepositionBars(0, 0xFFFF, kFirstPageId + s);
    if (selected >= 0)
    {
        HWND page = GetPageHwnd(selected);
        if (page != NULL && !::IsWindowVisible(page))
            ::ShowWindow(page, SW_SHOW);
    }
}

// RecalcLayout sizes one page. The others copy its rectangle here while hidden, so each has its
// final size when it is selected later.
void CExtTabPageContainerWnd::SyncPageRects()
{
    CExtTabWnd* tab = GetSafeTabWindow();
    if (tab == NULL || GetPageCount() == 0 || tab->GetSelectionIndex() < 0)
        return;
    RecalcLayout();
    HWND selected = GetPageHwnd(tab->GetSelectionIndex());
    if (selected == NULL)
        return;
    CRect target;
    ::GetWindowRect(selected, &target);
    ScreenToClient(&target);
    for (int i = 0; i < GetPageCount(); ++i)
    {
        HWND page = GetPageHwnd(i);
        if (page == NULL || page == selected)
            continue;
        CRect rc;
        ::GetWindowRect(page, &rc);
        ScreenToClient(&rc);
        // Pages that already match are left alone, which spares them a needless move and repaint.
        if (rc != target)
            ::MoveWindow(page, target.left, target.top, target.Width(), target.Height(), TRUE);
    }
}

// Makes the control ids follow the item order again after a removal or a move; layout depends on
// it.
void CExtTabPageContainerWnd::UpdatePageIds()
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (HWND page = GetPageHwnd(i))
            ::SetWindowLongPtr(page, GWLP_ID, kFirstPageId + i);
}

// ---------------------------------------------------------------------------
// Pages

int CExtTabPageContainerWnd::GetPageCount() const
{
    CExtTabWnd* tab = GetSafeTabWindow();
    return tab != NULL ? tab->GetItemCount() : 0;
}

HWND CExtTabPageContainerWnd::GetPageHwnd(int index) const
{
    CExtTabWnd* tab = GetSafeTabWindow();
    if (tab == NULL || index < 0 || index >= tab->GetItemCount())
        return NULL;
    HWND page = (HWND)tab->GetItemLParam(index);
    // An item can outlive its page window. Such an item still counts as a page, but its handle
    // reads as null, so callers must test the result.
    return ::IsWindow(page) ? page : NULL;
}

int CExtTabPageContainerWnd::GetSelectedPageIndex() const
{
    CExtTabWnd* tab = GetSafeTabWindow();
    return tab != NULL ? tab->GetSelectionIndex() : -1;
}

bool CExtTabPageContainerWnd::PageInsert(HWND page, CExtCmdIcon& icon, LPCTSTR caption, int position, bool select)
{
    CExtTabWnd* tab = GetSafeTabWindow();
    if (!::IsWindow(page) || m_hWnd == NULL || tab == NULL)
        return false;
    // A position outside 0 to count appends. With 3 pages both -1 and 7 become 3.
    const int count = GetPageCount();
    if (position < 0 || position > count)
        position = count;
    if (::GetParent(page) != m_hWnd)
        ::SetParent(page, m_hWnd);
    // The first page is selected even when select is false, so a container with pages does not
    // start out empty.
    const bool stayHidden = !select && count > 0;
    if (stayHidden)
    {
        if (::IsWindowVisible(page))
            ::ShowWindow(page, SW_HIDE);
    }
    else
    {
        // The old page is hidden before the item is inserted, because insertion at or before it
        // shifts the indexes.
        if (HWND current = GetPageHwnd(tab->GetSelectionIndex()))
            ::ShowWindow(current, SW_HIDE);
        if (!::IsWindowVisible(page))
            ::ShowWindow(page, SW_SHOW);
    }
    tab->ItemInsert(caption, icon, 0, position, (LPARAM)page, false);
    // Items before position keep their ids. Inserting at 1 into 3 pages renumbers items 1 to 3 as
    // 258, 259 and 260.
    for (int i = position; i < GetPageCount(); ++i)
        if (HWND each = GetPageHwnd(i))
            ::SetWindowLongPtr(each, GWLP_ID, kFirstPageId + i);
    // The item was inserted without an update, so the strip is refreshed here or by the selection.
    // Selecting must follow the renumbering, as the selection handler lays out by id.
    if (stayHidden)
        tab->UpdateTabWnd(true);
    else
        tab->SetSelection(position, true, true);
    RecalcLayout();
    return true;
}

bool CExtTabPageContainerWnd::PageInsert(CWnd* page, CExtCmdIcon& icon, LPCTSTR caption, int position, bool select)
{
    return PageInsert(page != NULL ? page->GetSafeHwnd() : (HWND)NULL, icon, caption, position, select);
}

bool CExtTabPageContainerWnd::PageInsert(HWND page, LPCTSTR caption, HICON icon, bool copyIcon, int position,
                                         bool select)
{
    // A null icon leaves the wrapper empty, and the page is inserted without one.
    CExtCmdIcon wrapped;
    if (icon != NULL)
        wrapped.AssignFromHICON(icon, copyIcon);
    return PageInsert(page, wrapped, caption, position, select);
}

bool CExtTabPageContainerWnd::PageInsert(CWnd* page, LPCTSTR caption, HICON icon, bool copyIcon, int position,
                                         bool select)
{
    return PageInsert(page != NULL ? page->GetSafeHwnd() : (HWND)NULL, caption, icon, copyIcon, position, select);
}

int CExtTabPageContainerWnd::PageRemove(int index, int count, bool destroy)
{
    CExtTabWnd* tab = GetSafeTabWindow();
    // A negative index would reach strip item -1.
    if (tab == NULL || index < 0 || index > GetPageCount() - 1 || count <= 0)
        return 0;
    // The count is cut to what exists: with 4 pages, index 2 and count 5 give 2 rounds.
    const int n = std::min(GetPageCount() - index, count);
    int removed = 0;
    for (int k = 0; k < n; ++k)
    {
        // Each removal moves the next item down to index, so the same index is used in every
        // round. The window is handled before ItemRemove, since the item holds its handle.
        if (HWND page = GetPageHwnd(index))
        {
            ::ShowWindow(page, SW_HIDE);
            if (destroy)
                ::DestroyWindow(page);
        }
        removed += tab->ItemRemove(index, 1, false);
    }
    if (GetPageCount() > 0)
    {
        UpdatePageIds();
        // The page before the gap is selected, or the new first one. Removing page 2 selects page
        // 1, and removing page 0 selects the page that took its place.
        tab->SetSelection(index > 0 ? index - 1 : 0, true, false);
    }
    RecalcLayout();
    // The removals and the selection were done without an update, so the strip is brought up to
    // date once at the end.
    if (removed > 0)
        tab->UpdateTabWnd(true);
    return removed;
}

int CExtTabPageContainerWnd::PageRemoveAll(bool destroy)
{
    int removed = 0;
    // Removing one page at a time stops when PageRemove answers 0. Each round selects the new
    // first page, so selection handlers can run along the way.
    while (PageRemove(0, 1, destroy) > 0)
        ++removed;
    return removed;
}

int CExtTabPageContainerWnd::PageFind(HWND page, int startAfter, bool findVisible, bool findInvisible) const
{
    CExtTabWnd* tab = GetSafeTabWindow();
    // The handle is compared as a plain item value and not tested for a live window, so the item
    // of a destroyed page can still be found.
    return tab != NULL ? tab->ItemFindByLParam((LPARAM)page, startAfter, findVisible, findInvisible) : -1;
}

int CExtTabPageContainerWnd::SelectPage(int index, bool ensureVisible, bool update)
{
    CExtTabWnd* tab = GetSafeTabWindow();
    return tab != NULL ? tab->SetSelection(index, ensureVisible, update) : -1;
}

void CExtTabPageContainerWnd::SetPageText(int index, LPCTSTR text, bool update)
{
    if (CExtTabWnd* tab = GetSafeTabWindow())
        tab->SetItemText(index, text, update);
}

bool CExtTabPageContainerWnd::SetPageVisible(int index, bool visible)
{
    CExtTabWnd* tab = GetSafeTabWindow();
    CExtTabWnd::TAB_ITEM_INFO* item = tab != NULL ? tab->ItemGet(index) : NULL;
    // False is returned for an absent item as well as for a page that was invisible before, so the
    // result alone does not tell them apart.
    if (item == NULL)
        return false;
    const bool old = item->SetVisible(visible);
    if (!visible)
    {
        if (HWND page = GetPageHwnd(index))
            ::ShowWindow(page, SW_HIDE);
        // The selection must be cleared before the layout below, as RecalcLayout shows the
        // selected page and would bring the hidden window back.
        if (index == tab->GetSelectionIndex())
            SelectPage(-1);
    }
    tab->UpdateTabWnd(false);
    RecalcLayout();
    return old;
}

// The strip calls this twice per change. The first call, with before true, allows it without
// touching a window; the second swaps the pages.
bool CExtTabPageContainerWnd::OnPageSelectionChanged(int oldIndex, int newIndex, bool before)
{
    if (before)
        return true;
    if (newIndex >= 0 && GetPageCount() > 0)
    {
        // The new page is sized while still hidden and shown before the old one goes, so neither a
        // wrong size nor the bare container appears in between.
        RepositionBars(0, 0xFFFF, kFirstPageId + newIndex);
        HWND next = GetPageHwnd(newIndex);
        if (next != NULL)
            ::ShowWindow(next, SW_SHOW);
        // The test for equal indexes matters when the same tab is selected again: without it the
        // page just shown would be hidden.
        if (HWND old = oldIndex >= 0 && oldIndex != newIndex ? GetPageHwnd(oldIndex) : NULL)
            ::ShowWindow(old, SW_HIDE);
        // GetFocus is null while another thread's window has the focus; a change made by code then
        // does not move the focus to the page.
        if (::GetFocus() != NULL && next != NULL)
            ::SetFocus(next);
    }
    SyncPageRects();
    return true;
}

void CExtTabPageContainerWnd::OnTabWndItemMoved(int, int)
{
    UpdatePageIds();
}

namespace
{

// In document mode the container is the pane of a plain frame whose dynamic
// bar site shows its documents here; NULL outside that mode.
CExtDynamicBarSite* DocumentSiteOf(CExtTabPageContainerWnd* container)
{
    if (container->m_hWnd == NULL || !container->IsWindowVisible() || (container->GetStyle() & WS_CHILD) == 0 ||
        container->GetDlgCtrlID() != AFX_IDW_PANE_FIRST)
        return NULL;
    CWnd* parent = container->GetParent();
    if (parent == NULL || !parent->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ||
        parent->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)) || parent->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
        return NULL;
    // A site found from this window may show its documents elsewhere, so it counts only if it
    // names this very container.
    CExtDynamicBarSite* site = CExtDynamicBarSite::FindBarSite(container->m_hWnd);
    return site != NULL && site->GetTabPageContainer() == container ? site : NULL;
}

} // namespace

bool CExtTabPageContainerWnd::OnTabWndClickedButton(int hitCode, bool pressed, int button, UINT keyFlags)
{
    CExtDynamicBarSite* site = DocumentSiteOf(this);
    // Outside document mode the click is simply allowed. The strip template ignores this result
    // and returns its base class's own.
    return site != NULL ? site->OnTabWndClickedButton(hitCode, pressed, button, keyFlags) : true;
}

// The page's close button acts as the strip's close button on that page.
void CExtTabPageContainerWnd::OnTabWndClickedItemCloseButton(int index)
{
    CExtDynamicBarSite* site = DocumentSiteOf(this);
    // The click does nothing outside document mode, or when the site has no bar for this page's
    // window.
    if (site == NULL || site->FindBarByContent(GetPageHwnd(index)) == NULL)
        return;
    // The call below carries no page index, so the clicked page has to be the selected one first.
    if (GetSelectedPageIndex() != index)
        SelectPage(index);
    site->OnTabWndClickedButton(-7, false, MK_LBUTTON, 0);
}

// ---------------------------------------------------------------------------
// Keys and focus

bool CExtTabPageContainerWnd::IsFocusInside() const
{
    HWND focus = ::GetFocus();
    // IsChild covers descendants at any depth but is false for the window itself, hence the
    // separate comparison.
    return focus != NULL && m_hWnd != NULL && (focus == m_hWnd || ::IsChild(m_hWnd, focus));
}

// Steps round the strip past invisible and disabled pages, with at most count steps. With 4 pages,
// forward from 3 goes to 0 and backward from 0 goes to 3. The result is true even if no other page
// could be selected.
bool CExtTabPageContainerWnd::SelectNextPage(bool forward)
{
    CExtTabWnd* tab = GetSafeTabWindow();
    const int count = GetPageCount();
    if (tab == NULL || count < 2 || !IsFocusInside())
        return false;
    // Without a selection start is -1: forward then tries page 0 first and backward the last page.
    const int start = tab->GetSelectionIndex();
    int i = start;
    for (int step = 0; step < count; ++step)
    {
        i = forward ? (i + 1 >= count ? 0 : i + 1) : (i - 1 < 0 ? count - 1 : i - 1);
        if (i == start)
            break;
        CExtTabWnd::TAB_ITEM_INFO* item = tab->ItemGet(i);
        if (item != NULL && item->IsVisible() && item->IsEnabled())
        {
            tab->SetSelection(i, true, true);
            break;
        }
    }
    return true;
}

bool CExtTabPageContainerWnd::HandleCtrlPageKey(const MSG* msg)
{
    if (msg->message != WM_KEYDOWN || (msg->wParam != VK_PRIOR && msg->wParam != VK_NEXT))
        return false;
    if ((::GetKeyState(VK_CONTROL) & 0x8000) == 0 || (::GetKeyState(VK_SHIFT) & 0x8000) != 0 ||
        (::GetKeyState(VK_MENU) & 0x8000) != 0)
        return false;
    // The key counts as used even if the selection stays where it is, so it does not go on to the
    // focused control.
    SelectNextPage(msg->wParam == VK_NEXT);
    return true;
}

bool CExtTabPageContainerWnd::OnHookSpyKeyMsg(MSG* pMSG)
{
    // Runs for every key of the thread with every container alive: decide
    // from the message alone first, as the key-state and focus queries cost
    // a round trip each.
    const UINT message = pMSG->message;
    if (m_hWnd == NULL || message < WM_KEYFIRST || message > WM_UNICHAR)
        return false;
    // The context bit tells that Alt is down.
    if ((pMSG->lParam & (1 << 29)) == 0)
    {
        if (message != WM_KEYDOWN || (pMSG->wParam != VK_PRIOR && pMSG->wParam != VK_NEXT))
            return false;
        // The focus is tested first because HandleCtrlPageKey answers true for a matching key even
        // when SelectNextPage refuses it.
        return IsFocusInside() && HandleCtrlPageKey(pMSG);
    }
    // A release would step once more where two pages share a mnemonic.
    if (message == WM_KEYUP || message == WM_SYSKEYUP)
        return false;
    if ((m_nFlags & 0x02) == 0)
        return false;
    CExtTabWnd* tab = GetSafeTabWindow();
    if (tab == NULL || !IsFocusInside())
        return false;
    // Ctrl+Alt is also how AltGr arrives, which types characters on many keyboard layouts, so it
    // must not switch pages.
    if ((::GetKeyState(VK_SHIFT) & 0x8000) != 0 || (::GetKeyState(VK_CONTROL) & 0x8000) != 0)
        return false;
    const WCHAR ch = MnemonicCharacter(*pMSG);
    if (ch == 0)
        return false;
    const int selected = tab->GetSelectionIndex();
    // The search is given the selected index, so pages that share a mnemonic can be reached in
    // turn. Finding the selected page again changes nothing, and the key is left to others.
    const int found = tab->ItemFindByMnemonic(ch, selected, true);
    if (found < 0 || found == selected)
        return false;
    tab->SetSelection(found, true, true);
    return true;
}

WCHAR CExtTabPageContainerWnd::MnemonicCharacter(const MSG& msg)
{
    switch (msg.message)
    {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        break;
    // The character messages carry the character itself, not a key.
    case WM_CHAR:
    case WM_DEADCHAR:
    case WM_SYSCHAR:
    case WM_SYSDEADCHAR:
        return (WCHAR)msg.wParam;
    case WM_UNICHAR:
        // A code point above 0xFFFF does not fit in one WCHAR, and UNICODE_NOCHAR is a probe
        // rather than a character; both give 0.
        return msg.wParam < 0x10000 && msg.wParam != UNICODE_NOCHAR ? (WCHAR)msg.wParam : 0;
    default:
        return 0;
    }
    BYTE keys[256];
    if (!::GetKeyboardState(keys))
        return 0;
    // The character without Alt, as the caption's mnemonic is written.
    keys[VK_MENU] = keys[VK_LMENU] = keys[VK_RMENU] = 0;
    WCHAR chars[4] = {};
    // Bits 16 to 23 of lParam are the scan code: 0x201E0001 gives 0x1E. A result of 0 means no
    // character and a negative one a dead key; neither is used for the search.
    if (::ToUnicodeEx((UINT)msg.wParam, (UINT)((msg.lParam >> 16) & 0xFF), keys, chars, 4, 0, ::GetKeyboardLayout(0)) <=
        0)
        return 0;
    return chars[0];
}

BOOL CExtTabPageContainerWnd::PreTranslateMessage(MSG* pMsg)
{
    // Handles the same Ctrl+Page keys as the hook for messages that arrive by this route, again
    // with the focus test first.
    if (IsFocusInside() && HandleCtrlPageKey(pMsg))
        return TRUE;
    return CWnd::PreTranslateMessage(pMsg);
}

// ---------------------------------------------------------------------------
// Messages

void CExtTabPageContainerWnd::DoPaint(CDC* dc)
{
    CExtPaintManager* pm = GetPaintManager();
    CRect client;
    GetClientRect(&client);
    // The children's areas are taken out of the DC, so the background is not painted over the
    // strip and the page.
    CExtPaintManager::ExcludeChildAreas(dc->GetSafeHdc(), m_hWnd);
    // The flat fill is the fallback when there is no paint manager, inherited backgrounds are off,
    // or the manager paints nothing.
    if (pm != NULL && pm->IsInheritedBackgroundEnabled(this) && pm->PaintBarAreaBackground(true, *dc, this))
        return;
    dc->FillSolidRect(&client, pm != NULL ? pm->GetColor(1000, this) : ::GetSysColor(COLOR_BTNFACE));
}

void CExtTabPageContainerWnd::Print(UINT message, HDC hdc, LPARAM flags)
{
    CDC* dc = CDC::FromHandle(hdc);
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    ClientToScreen(&client);
    // Both rectangles become relative to the window's corner. The client must be moved first, as
    // it needs window's old position: a window at (100, 100) with its client at (102, 102) gives
    // (2, 2).
    client.OffsetRect(-window.TopLeft());
    window.OffsetRect(-window.TopLeft());
    if ((flags & PRF_NONCLIENT) != 0 && window != client)
    {
        const int saved = dc->SaveDC();
        // The client area is cut out so that the border does not paint over it; RestoreDC brings
        // it back for the client part below.
        dc->ExcludeClipRect(&client);
        if (CExtPaintManager* pm = GetPaintManager())
            pm->PaintWndBorder(*dc, window, this);
        dc->RestoreDC(saved);
    }
    if ((flags & (PRF_CLIENT | PRF_ERASEBKGND)) != 0)
    {
        const int saved = dc->SaveDC();
        // A WM_PRINTCLIENT DC already starts at the client origin.
        if (message == WM_PRINT)
            dc->OffsetViewportOrg(client.left, client.top);
        DoPaint(dc);
        dc->RestoreDC(saved);
    }
    if ((flags & PRF_CHILDREN) != 0)
        CExtPaintManager::PrintChildren(m_hWnd, message, hdc, flags);
}

LRESULT CExtTabPageContainerWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_CREATE:
    {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        // A result of -1 makes window creation fail, so no strip is built for a window that is
        // about to go.
        if (result == -1)
            return -1;
        if (!OnCreateContainer())
            AfxThrowMemoryException();
        return result;
    }
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
    {
        // The default handling of WM_WINDOWPOSCHANGED sends WM_SIZE, so one resize can run the
        // layout twice.
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        RecalcLayout();
        return result;
    }
    case WM_SETFOCUS:
        // The container passes the focus on to the selected page. With no strip or no live page it
        // keeps it.
        if (GetSafeTabWindow() != NULL)
            if (HWND page = GetPageHwnd(GetSelectedPageIndex()))
                ::SetFocus(page);
        return 0;
    case WM_SETFONT:
        // The handle is stored and not deleted here, so its sender must keep the font alive while
        // it is in use.
        m_hFont = (HFONT)wParam;
        RecalcLayout();
        if (LOWORD(lParam) != 0)
            Invalidate(TRUE);
        return 0;
    case WM_GETFONT:
        // Answers null when no font was set, unlike GetTabFont, which goes on to the fallbacks.
        return (LRESULT)m_hFont;
    case WM_PAINT:
    {
        CPaintDC dc(this);
        DoPaint(&dc);
        return 0;
    }
    // Nothing is erased here because WM_PAINT fills the client area itself; erasing first would
    // flicker.
    case WM_ERASEBKGND:
        return 0;
    case WM_PRINT:
    case WM_PRINTCLIENT:
        Print(message, (HDC)wParam, lParam);
        return 1;
    case WM_CLOSE:
        // The default handling would destroy the window. A child container ignores the message,
        // which a multiline edit in a dialog can send its parent on Escape.
        if ((GetStyle() & WS_CHILD) != 0)
            return 0;
        break;
    case WM_DESTROY:
        // The parent gets WM_DESTROY before its children, so the strip still exists here. It
        // deletes itself in PostNcDestroy, so the pointer is just dropped, and later calls find no
        // strip.
        CExtHookSpy::Unregister(this);
        m_pWndTab = NULL;
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
