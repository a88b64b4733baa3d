// The ribbon's options dialog, its page list, and the bar's way into it.
#include "ExtRibbonOptionsDialog.h"

#include "ExtRibbonOptionsQATB.h"
#include "ExtRibbonPage.h"
#include "foundation/ExtCmdManager.h"

namespace
{
// Caption of the one group that AddPage creates; the page items are its children.
const LPCTSTR kGroupText = _T("Gallery group");
} // namespace

// ---------------------------------------------------------------------------
// The page list

IMPLEMENT_DYNCREATE(CExtRibbonOptionsTabsWnd, CExtRibbonGalleryWnd)

CExtRibbonOptionsTabsWnd::CExtRibbonOptionsTabsWnd()
{
    // Plain, unbuffered scroll bars beside the white pages.
    const BYTE topBits = CExtScrollBar::SBA_THEMED | CExtScrollBar::SBA_MEMORY_DC;
    m_wndScrollBar.m_nFlagsA &= (BYTE)~topBits;
    m_wndInplaceScrollBar.m_nFlagsA &= (BYTE)~topBits;
}

// AddPage stores the page pointer in the item's LPARAM, so this cast holds only for items whose
// LPARAM was set there or is still 0. The item doesn't own the page.
CExtRibbonOptionsPage* CExtRibbonOptionsTabsWnd::PageOf(Item* item)
{
    return item != NULL ? reinterpret_cast<CExtRibbonOptionsPage*>(item->GetLParam()) : NULL;
}

CExtToolBoxWnd::Item* CExtRibbonOptionsTabsWnd::FindPageItem(const CExtRibbonOptionsPage* page) const
{
    Item* group = m_pRoot != NULL ? m_pRoot->GetItem(Item::kFirstChild, 0, false) : NULL;
    if (page == NULL || group == NULL)
        return NULL;
    // Only the direct children of the first group are searched, which is where AddPage puts its
    // items.
    for (Item* item = group->GetItem(Item::kFirstChild, 0, false); item != NULL;
         item = item->GetItem(Item::kSibling, 1, false))
        if (PageOf(item) == page)
            return item;
    return NULL;
}

bool CExtRibbonOptionsTabsWnd::AddPage(CExtRibbonOptionsPage* page, const CExtCmdIcon* icon, bool select)
{
    // A page gets at most one item, so FindPageItem has a single answer for it.
    if (page == NULL || FindPageItem(page) != NULL)
        return false;
    Item* group = m_pRoot != NULL ? m_pRoot->GetItem(Item::kFirstChild, 0, false) : NULL;
    // The first page added creates the group, expanded so that its items show; later pages reuse
    // it.
    if (group == NULL)
    {
        group = ItemInsert(NULL, kGroupText);
        if (group == NULL)
            return false;
        group->ModifyItemStyle(Item::kExpanded, 0);
        ItemSelect(group, false, false);
    }
    Item* item = ItemInsert(group, page->GetCaption(), icon);
    if (item == NULL)
        return false;
    item->SetLParam(reinterpret_cast<LPARAM>(page));
    // This only marks the item. It doesn't call OnSelectionChanged as SelectPage does, nor does it
    // clear another item's mark.
    if (select)
        item->ModifyItemStyle(Item::kSelected, 0);
    return true;
}

int CExtRibbonOptionsTabsWnd::FindPage(const CExtRibbonOptionsPage* page) const
{
    Item* item = FindPageItem(page);
    return item != NULL ? item->GetSiblingIndex(false) : -1;
}

bool CExtRibbonOptionsTabsWnd::SelectPage(CExtRibbonOptionsPage* page)
{
    Item* item = FindPageItem(page);
    if (item == NULL)
        return false;
    // The old selection is looked up under the item's own group and cleared before the new one is
    // set, so that one page stays marked.
    Item* old = item->GetItem(Item::kParent, 0, false)->GetSelectedChild();
    if (old != NULL && old != item)
        old->ModifyItemStyle(0, Item::kSelected);
    item->ModifyItemStyle(Item::kSelected, 0);
    // Called even when the page was already selected, so the dialog is told to show it again.
    OnSelectionChanged(old, item);
    if (GetSafeHwnd() != NULL)
        Invalidate();
    return true;
}

void CExtRibbonOptionsTabsWnd::RemoveAllPages()
{
    ItemRemoveAll(GetSafeHwnd() != NULL);
}

void CExtRibbonOptionsTabsWnd::OnSelectionChanged(Item* oldItem, Item* newItem)
{
    CExtRibbonGalleryWnd::OnSelectionChanged(oldItem, newItem);
    CExtRibbonOptionsPage* page = PageOf(newItem);
    // Before the list has a window, or under another kind of parent, the selection changes without
    // any page being shown.
    CExtRibbonOptionsDialog* dialog =
        GetSafeHwnd() != NULL ? DYNAMIC_DOWNCAST(CExtRibbonOptionsDialog, GetParent()) : NULL;
    if (page != NULL && dialog != NULL)
        dialog->ShowPage(page);
}

// ---------------------------------------------------------------------------
// The dialog

IMPLEMENT_DYNCREATE(CExtRibbonOptionsDialog, CExtResizableDialog)

CExtRibbonOptionsDialog::CExtRibbonOptionsDialog(UINT initialPageId, CExtRibbonBar* bar, CWnd* parent)
    : CExtNCW<CExtResizableDialog>(IDD, parent), m_nInitialPageId(initialPageId), m_pRibbonBar(bar)
{
}

// Visits the child windows in Z order, which CreatePages makes the order of the page classes.
// FromHandlePermanent finds only windows with a lasting C++ object, and the cast drops the other
// controls. The next sibling is read after f returns, so f must not destroy or restack the page.
template <typename F> void CExtRibbonOptionsDialog::ForEachPage(F f)
{
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT))
        if (CExtRibbonOptionsPage* page = DYNAMIC_DOWNCAST(CExtRibbonOptionsPage, CWnd::FromHandlePermanent(child)))
            f(page);
}

void CExtRibbonOptionsDialog::ShowPage(CExtRibbonOptionsPage* page)
{
    // A null page matches none and hides them all.
    ForEachPage([page](CExtRibbonOptionsPage* each) { each->ShowWindow(each == page ? SW_SHOW : SW_HIDE); });
}

void CExtRibbonOptionsDialog::TakeFrameIcons()
{
    CWnd* frame = m_pRibbonBar->GetParentFrame();
    if (frame == NULL)
        frame = m_pRibbonBar->GetTopLevelParent();
    HICON icon = NULL;
    if (frame != NULL)
    {
        // The frame's own big icon comes first, then its window class's icon, then the stock one
        // below. The dialog only borrows the handle and must not destroy it.
        icon = (HICON)frame->SendMessage(WM_GETICON, ICON_BIG, 0);
        if (icon == NULL)
            icon = (HICON)::GetClassLongPtr(frame->m_hWnd, GCLP_HICON);
    }
    if (icon == NULL)
        icon = ::LoadIcon(NULL, IDI_WINLOGO);
    SetIcon(icon, TRUE);
    SetIcon(icon, FALSE);
}

bool CExtRibbonOptionsDialog::CreatePages(const CRect& area)
{
    m_arrPageClasses.RemoveAll();
    m_pRibbonBar->QueryOptionsPages(m_arrPageClasses);
    // Each page is placed behind the one before it. HWND_TOP is a null handle, so FromHandle gives
    // null for the first page and SetWindowPos takes that as the top.
    HWND previous = HWND_TOP;
    for (INT_PTR i = 0; i < m_arrPageClasses.GetSize(); ++i)
    {
        CRuntimeClass* cls = m_arrPageClasses[i];
        // The check must precede the static_cast below, since a derived bar may put any class in
        // the list. CreateObject also returns null for a class without dynamic creation.
        if (cls == NULL || !cls->IsDerivedFrom(RUNTIME_CLASS(CExtRibbonOptionsPage)))
            return false;
        CExtRibbonOptionsPage* page = static_cast<CExtRibbonOptionsPage*>(cls->CreateObject());
        if (page == NULL)
            return false;
        const UINT id = page->GetTemplateId();
        // A failed creation may already have deleted the page with its window.
        if (!page->Create(id, this))
            return false;
        // ChooseInitialPage recognizes a page by this id.
        page->SetDlgCtrlID((int)id);
        page->ShowWindow(SW_HIDE);
        m_wndPageList.AddPage(page);
        page->SetWindowPos(CWnd::FromHandle(previous), area.left, area.top, area.Width(), area.Height(),
                           SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        // The page's far corner follows the dialog's, so the page grows with it.
        AnchorWindow(page->m_hWnd, 0, 0, 100, 100);
        previous = page->m_hWnd;
    }
    return true;
}

CExtRibbonOptionsPage* CExtRibbonOptionsDialog::ChooseInitialPage()
{
    // Id 0 asks for the quick access page. If no page has the wanted id the first one is taken,
    // and with no pages at all the result is null.
    const UINT wanted = m_nInitialPageId != 0 ? m_nInitialPageId : (UINT)IDD_QUICK_ACCESS_PAGE;
    CExtRibbonOptionsPage *first = NULL, *chosen = NULL;
    ForEachPage(
        [&](CExtRibbonOptionsPage* page)
        {
            if (first == NULL)
                first = page;
            if (chosen == NULL && (UINT)page->GetDlgCtrlID() == wanted)
                chosen = page;
        });
    return chosen != NULL ? chosen : first;
}

BOOL CExtRibbonOptionsDialog::OnInitDialog()
{
    // Items from an earlier run hold pointers to pages that deleted themselves with their windows,
    // so they go before anything can use them.
    m_wndPageList.RemoveAllPages();
    if (m_pRibbonBar == NULL || m_pRibbonBar->GetSafeHwnd() == NULL)
    {
        EndDialog(-1);
        return FALSE;
    }
    CExtNCW<CExtResizableDialog>::OnInitDialog();
    // The dialog joins the bar's command profile. The name is kept because WindowProc reads it to
    // know whether there is something to detach.
    if (LPCTSTR profile = g_CmdManagerHolder->GetProfileNameForWnd(m_pRibbonBar->m_hWnd))
    {
        m_strProfileName = profile;
        g_CmdManagerHolder->AttachWndToProfile(m_strProfileName, m_hWnd);
    }
    TakeFrameIcons();
    m_wndOK.SubclassDlgItem(IDOK, this);
    m_wndCancel.SubclassDlgItem(IDCANCEL, this);
    m_wndPageArea.SubclassDlgItem(IDC_PAGE_AREA, this);
    m_wndPageList.SubclassDlgItem(IDC_PAGE_LIST, this);
    // The list grows only in height, the page area both ways, and the two buttons keep to the
    // bottom right corner.
    AnchorDlgItem(IDC_PAGE_LIST, 0, 0, 0, 100);
    AnchorDlgItem(IDC_PAGE_AREA, 0, 0, 100, 100);
    AnchorDlgItem(IDOK, 100, 100);
    AnchorDlgItem(IDCANCEL, 100, 100);
    CRect window;
    GetWindowRect(&window);
    // The opening size sets the lower limit for resizing: 600 by 400 gives 500 by 350.
    m_sizeMinTrack = CSize(::MulDiv(window.Width(), 5, 6), ::MulDiv(window.Height(), 7, 8));

    CRect area(0, 0, 0, 0);
    if (m_wndPageArea.GetSafeHwnd() != NULL)
    {
        m_wndPageArea.GetWindowRect(&area);
        ScreenToClient(&area);
    }
    bool loaded = CreatePages(area);
    // After a first failure no further page is asked to load, and none is when CreatePages failed.
    ForEachPage([&loaded](CExtRibbonOptionsPage* page) { loaded = loaded && page->LoadFromRibbon(); });
    if (!loaded)
    {
        EndDialog(-1);
        return FALSE;
    }
    CExtRibbonOptionsPage* initial = ChooseInitialPage();
    // Ends in ShowPage through OnSelectionChanged.
    if (initial != NULL)
        m_wndPageList.SelectPage(initial);
    m_wndPageList.UpdateToolBoxWnd(true);
    // The area control only supplied the rectangle for the pages, which now take its place.
    m_wndPageArea.ShowWindow(SW_HIDE);
    ShowPage(initial);
    return TRUE;
}

void CExtRibbonOptionsDialog::OnOK()
{
    // The pages apply their changes while their windows still exist; the base call then ends the
    // dialog.
    ForEachPage([](CExtRibbonOptionsPage* page) { page->ApplyToRibbon(); });
    CExtNCW<CExtResizableDialog>::OnOK();
}

void CExtRibbonOptionsDialog::OnCancel()
{
    ForEachPage([](CExtRibbonOptionsPage* page) { page->CancelChanges(); });
    CExtNCW<CExtResizableDialog>::OnCancel();
}

LRESULT CExtRibbonOptionsDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Detaches while the window handle is still valid, before the base class handles the message.
    // An empty name means that no profile was attached.
    if (message == WM_DESTROY && !m_strProfileName.IsEmpty())
        g_CmdManagerHolder->DetachWndFromProfile(m_hWnd);
    return CExtNCW<CExtResizableDialog>::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// The bar's way in

void CExtRibbonBar::QueryOptionsPages(CArray<CRuntimeClass*, CRuntimeClass*>& pages)
{
    // Adds without clearing, so an override can call this and append its own classes. Their order
    // becomes the order of the page list.
    pages.Add(RUNTIME_CLASS(CExtRibbonOptionsPageCustomizeQATB));
}

void CExtRibbonBar::ShowOptionsDialog(int pageIndex)
{
    // Despite its name, pageIndex is compared with the pages' template ids, not with positions in
    // the list. Zero or a negative value opens the quick access page.
    CExtRibbonOptionsDialog dialog(pageIndex > 0 ? (UINT)pageIndex : 0, this, GetParentFrame());
    dialog.DoModal();
}
