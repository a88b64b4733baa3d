// The ribbon page and bar: building buttons from the node tree, sorting
// them into lists, tab selection, the expanded and minimised states and the
// customize-site operations a popup-hosted page forwards to its owner.
#include "ExtRibbonPage.h"

#include <memory>

#include "foundation/ExtCmdManager.h"
#include "paint/PaintManager.h"
#include "toolbars/ExtBarMdiButtons.h"
#include "ExtRibbonButtons.h"
#include "ExtRibbonGallery.h"
#include "ExtRibbonNode.h"

IMPLEMENT_DYNCREATE(CExtRibbonPage, CExtMenuControlBar)
IMPLEMENT_DYNCREATE(CExtRibbonBar, CExtRibbonPage)

namespace
{
const UINT g_styleHidden = 0x80000;
const UINT g_styleCheckedPressed = 0x10000 | 0x20000;
// The fades of a tab that gets or loses the selection: the pressed look's.
const int g_fadeTabOn = 2;
const int g_fadeTabOff = 3;
const UINT g_idsTabCategory = 30545;
const DWORD g_customizeFlags = 0x2F;

CString TabCategory(CExtCustomizeCmdTreeNode* node)
{
    CString text = node->GetTextInToolbar(NULL, true);
    if (text.IsEmpty())
        text = node->GetTextInMenu(NULL, true);
    if (text.IsEmpty())
        return CString();
    CString format;
    if (!format.LoadString(g_idsTabCategory) || format.IsEmpty())
        format = _T("%s Tab");
    CString category;
    category.Format(format, (LPCTSTR)text);
    return category;
}
} // namespace

CExtRibbonPage::CExtRibbonPage()
    : m_hWndOwner(NULL), m_hWndOpener(NULL), m_dwHostFlags(0), m_pRibbonNode(NULL), m_pQuickAccessExpand(NULL),
      m_nLevelMin(CExtRibbonNode::kLevelMax), m_nLevelMax(CExtRibbonNode::kLevelMax), m_nCachedWidth(kNotMeasured),
      m_nNeededWidth(kNotMeasured), m_nReachedLevel(kNotMeasured), m_dwLayoutFlags(layoutCacheEnabled),
      m_dwRibbonFlags(ribbonExpanded | ribbonQuickAccessAbove), m_nTabSeparatorIntensity(0),
      m_rcLayoutClient(0, 0, 0, 0), m_pPopupGroup(NULL), m_pPopupPage(NULL)
{
    // Tab and the arrow keys move between the page's buttons.
    m_nStateFlags |= 0x06;
    CExtRibbonPage::ResetGroupSizes();
    CExtRibbonPage::QueryThemeNcMetrics();
}

bool CExtRibbonPage::QueryThemeNcMetrics()
{
    // The groups and the tab line reach the window's edges.
    m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
    SetGripRect(CRect(0, 0, 0, 0));
    return true;
}

CExtRibbonPage::~CExtRibbonPage()
{
    // Buttons go before the tree they point into.
    CExtRibbonPage::SetButtons(NULL);
    DeletePopups();
}

void CExtRibbonPage::DeleteOwnedRoot()
{
    if (IsPopupHosted())
        delete m_pRibbonNode;
    m_pRibbonNode = NULL;
}

// ---------------------------------------------------------------------------
// Button lists

int CExtRibbonPage::Find(const Buttons_t& list, const CExtBarButton* button)
{
    if (button == NULL)
        return -1;
    for (INT_PTR i = 0; i < list.GetSize(); i++)
        if (list[i] == button)
            return (int)i;
    return -1;
}

CExtBarButton* CExtRibbonPage::At(const Buttons_t& list, int i)
{
    return (i >= 0 && i < list.GetSize()) ? list[i] : NULL;
}

CExtBarButton* CExtRibbonPage::CreateButtonObject(UINT nCmdID, UINT nStyle)
{
    return new CExtRibbonButton(this, nCmdID, nStyle);
}

bool CExtRibbonPage::InsertSpecButton(int nPos, CExtBarButton* pButton, bool bDoRecalcLayout)
{
    if (!CExtMenuControlBar::InsertSpecButton(nPos, pButton, bDoRecalcLayout))
        return false;
    ClassifyButton(pButton);
    return true;
}

void CExtRibbonPage::ClassifyButton(CExtBarButton* button)
{
    if (button->GetParentButton() != NULL || button == m_pQuickAccessExpand)
        return;
    CExtCustomizeCmdTreeNode* node = button->GetCmdNode();
    CExtCustomizeCmdTreeNode* parent = node != NULL ? node->GetParentNode() : NULL;
    // A group added to the quick access toolbar is one button there.
    const bool quick = parent != NULL && parent->IsKindOf(RUNTIME_CLASS(CExtRibbonNodeQuickAccessButtonsCollection));
    if (!quick && button->IsKindOf(RUNTIME_CLASS(CExtRibbonButtonGroup)))
    {
        m_arrGroups.Add(button);
        return;
    }
    if (button->IsKindOf(RUNTIME_CLASS(CExtRibbonButtonTabPage)))
    {
        m_arrTabPages.Add(button);
        return;
    }
    if (parent == NULL)
        return;
    if (parent->IsKindOf(RUNTIME_CLASS(CExtRibbonNodeRightButtonsCollection)))
    {
        m_arrRight.Add(button);
        return;
    }
    if (!parent->IsKindOf(RUNTIME_CLASS(CExtRibbonNodeQuickAccessButtonsCollection)))
        return;
    if (m_pQuickAccessExpand != NULL)
    {
        m_arrQuickAccess.InsertAt(m_arrQuickAccess.GetSize() - 1, button);
        return;
    }
    m_arrQuickAccess.Add(button);
    std::unique_ptr<CExtRibbonButtonQuickAccessContentExpand> expand(
        new CExtRibbonButtonQuickAccessContentExpand(this));
    // The expand button is inserted unclassified, then kept last by hand.
    m_pQuickAccessExpand = expand.get();
    if (!CExtMenuControlBar::InsertSpecButton(-1, expand.get(), false))
    {
        m_pQuickAccessExpand = NULL;
        return;
    }
    m_arrQuickAccess.Add(expand.release());
}

void CExtRibbonPage::ForgetButton(CExtBarButton* button)
{
    Buttons_t* lists[] = {&m_arrGroups, &m_arrTabPages, &m_arrRight, &m_arrQuickAccess};
    for (Buttons_t* list : lists)
    {
        const int i = Find(*list, button);
        if (i >= 0)
            list->RemoveAt(i);
    }
    if (button == m_pQuickAccessExpand)
        m_pQuickAccessExpand = NULL;
}

bool CExtRibbonPage::RemoveButton(int nPos, bool bDoRecalcLayout)
{
    CExtBarButton* button = GetButtonPtr(nPos);
    if (button == NULL)
        return false;
    // Children of a removed button go with it.
    for (int c = 0; c < button->ChildButtonGetCount(); c++)
        ForgetButton(button->ChildButtonGetAt(c));
    ForgetButton(button);
    return CExtMenuControlBar::RemoveButton(nPos, bDoRecalcLayout);
}

void CExtRibbonPage::RemoveAllButtons()
{
    m_arrGroups.RemoveAll();
    m_arrTabPages.RemoveAll();
    m_arrRight.RemoveAll();
    m_arrQuickAccess.RemoveAll();
    m_pQuickAccessExpand = NULL;
    CExtMenuControlBar::RemoveAllButtons();
}

// ---------------------------------------------------------------------------
// Building from the node tree

bool CExtRibbonPage::TakeRoot(CExtCustomizeCmdTreeNode* node)
{
    m_dwLayoutFlags |= layoutResetPending;
    ResetGroupSizes();
    m_arrGroups.RemoveAll();
    m_arrTabPages.RemoveAll();
    MenuInfoRemove();
    if (node == NULL)
    {
        RemoveAllButtons();
        DeleteOwnedRoot();
        return false;
    }
    if (node == m_pRibbonNode)
        return false;
    RemoveAllButtons();
    DeleteOwnedRoot();
    m_pRibbonNode = DYNAMIC_DOWNCAST(CExtRibbonNode, node);
    return m_pRibbonNode != NULL;
}

void CExtRibbonPage::RegisterRoot()
{
    if (IsPopupHosted() || m_pRibbonNode == NULL)
        return;
    MenuInfoAdd(GetSafeHwnd() != NULL ? GetParentFrame() : NULL, _T("Default"), true, NULL, NULL, NULL);
    RegisterCommandCategories(m_pRibbonNode, _T(""));
    BuildAllCommandsCategory();
    if (GetSafeHwnd() != NULL)
        SyncAccelTable(true);
}

bool CExtRibbonPage::SetButtons(CExtCustomizeCmdTreeNode* node)
{
    if (!TakeRoot(node))
        return node == NULL || node == m_pRibbonNode;
    // A minimised tab page builds its groups straight into the page.
    const bool ok = (m_dwHostFlags & hostMinimizedPage) != 0
                        ? m_pRibbonNode->CExtRibbonNode::BuildPageButtons(this, NULL, false)
                        : m_pRibbonNode->BuildPageButtons(this, NULL, false);
    RegisterRoot();
    m_dwLayoutFlags |= layoutResetPending;
    ResetGroupSizes();
    ComputeSizeLevelRange();
    if (GetSafeHwnd() != NULL)
        RecalcButtonPositions();
    return ok;
}

bool CExtRibbonPage::SetButtonsFromArray(const UINT*, int)
{
    SetButtons(NULL);
    return true;
}

void CExtRibbonPage::RegisterCommandCategories(CExtCustomizeCmdTreeNode* node, LPCTSTR category)
{
    if (node == NULL || IsPopupHosted())
        return;
    const bool empty = category == NULL || *category == 0;
    CString visitWith = empty ? CString() : CString(category);
    const bool isGroup = node->IsKindOf(RUNTIME_CLASS(CExtRibbonNodeGroup));
    if ((empty && node->IsKindOf(RUNTIME_CLASS(CExtRibbonNodeTabPage))) ||
        (isGroup && node->GetParentNode() == m_pRibbonNode && m_pRibbonNode != NULL))
        visitWith = TabCategory(node);
    else if (!isGroup && !empty)
        RegisterNodeCommand(node, category);
    for (int i = 0; i < node->GetNodeCount(); i++)
        RegisterCommandCategories(node->GetNodeAt(i), visitWith);
}

void CExtRibbonPage::RegisterNodeCommand(CExtCustomizeCmdTreeNode* node, LPCTSTR category)
{
    const UINT id = node->GetCmdID(false);
    LPCTSTR profile = GetSafeHwnd() != NULL ? g_CmdManagerHolder->GetProfileNameForWnd(m_hWnd) : NULL;
    // A command the profile does not know would make an empty entry in the lists.
    CExtCmdItem* item = id != 0 && (int)id > 0 && profile != NULL ? g_CmdManagerHolder->GetCommand(profile, id) : NULL;
    if (item == NULL)
        return;
    CExtCmdIcon icon;
    if (node->GetDisplayTextAndIcon(this, this, item, NULL, &icon, 16, 16) && !icon.IsEmpty())
        g_CmdManagerHolder->SetCommandIcon(profile, id, icon);
    const UINT ids[] = {id};
    CategoryMake(category, ids, 1);
}

// ---------------------------------------------------------------------------
// State

void CExtRibbonPage::ResetGroupSizes()
{
    m_nCachedWidth = m_nNeededWidth = m_nReachedLevel = kNotMeasured;
    m_dwLayoutFlags &= ~(DWORD)layoutCollapsePass;
}

void CExtRibbonPage::ResetLayout(bool deferred)
{
    m_dwLayoutFlags |= layoutResetPending;
    ResetGroupSizes();
    if (!deferred && GetSafeHwnd() != NULL && ::IsWindow(GetSafeHwnd()))
        RecalcButtonPositions();
}

void CExtRibbonPage::EnableLayoutCache(bool on)
{
    if (IsLayoutCacheEnabled() == on)
        return;
    m_dwLayoutFlags ^= layoutCacheEnabled;
    ResetGroupSizes();
}

void CExtRibbonPage::UpdateRibbonLayout()
{
    HWND hWnd = GetSafeHwnd();
    if (hWnd == NULL || !::IsWindow(hWnd))
        return;
    RecalcButtonPositions();
    if (CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, GetParentFrame()))
        frame->RecalcLayout();
    else if (CWnd* parent = GetParent())
        parent->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
    Invalidate();
    // The frame of the page changes with its height: re-framed and redrawn
    // with its children while the page is its theme's bridged window.
    if (!::IsWindow(hWnd) || CExtControlBar::GetBridgedHwnd() != hWnd)
        return;
    ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CExtRibbonPage::SetRibbonExpanded(bool expanded, bool update)
{
    if (IsRibbonExpanded() == expanded)
        return;
    ResetGroupSizes();
    m_dwRibbonFlags = expanded ? (m_dwRibbonFlags | ribbonExpanded) : (m_dwRibbonFlags & ~(DWORD)ribbonExpanded);
    for (INT_PTR i = 0; i < m_arrGroups.GetSize(); i++)
        m_arrGroups[i]->Show(expanded && !m_arrGroups[i]->IsHidden());
    if (expanded)
        CloseMinimizedPagePopup();
    if (update)
        UpdateRibbonLayout();
}

void CExtRibbonPage::SetQuickAccessAbove(bool above, bool update)
{
    if (IsQuickAccessAbove() == above)
        return;
    m_dwRibbonFlags ^= ribbonQuickAccessAbove;
    ResetGroupSizes();
    if (update)
        UpdateRibbonLayout();
}

bool CExtRibbonPage::UpdateMenuBar(bool)
{
    // The ribbon has no menu: rebuilding from the frame's would replace the tree's buttons.
    if (IsMdiMode())
        SyncMdiButtons(true);
    return true;
}

bool CExtRibbonPage::SyncMdiButtons(bool)
{
    HWND hWnd = GetSafeHwnd();
    if (hWnd == NULL || !::IsWindow(hWnd) || GetDraggedBar() != NULL)
        return false;
    CExtBarMdiDocButton* doc = DYNAMIC_DOWNCAST(CExtBarMdiDocButton, GetRightButton(GetRightButtonCount() - 1));
    if (doc == NULL)
        return false;
    bool maximized = false;
    const HWND child = GetActiveMdiChild(&maximized);
    const bool show = child != NULL && maximized;
    const bool changed = doc->IsVisible() != show;
    doc->SetChildWindow(show ? child : NULL);
    if (!changed)
        return false;
    doc->Show(show);
    Invalidate();
    RecalcButtonPositions();
    if (!IsFloating())
        if (CWnd* frame = GetParentFrame())
            frame->SetWindowPos(NULL, 0, 0, 0, 0,
                                SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return true;
}

// ---------------------------------------------------------------------------
// Hosting and forwarding

void CExtRibbonPage::PreSubclassWindow()
{
    CExtMenuControlBar::PreSubclassWindow();
    if (IsPopupHosted())
        return;
    CWnd* frame = GetParentFrame();
    if (frame == NULL)
        frame = GetParent();
    if (frame == NULL)
        return;
    if (LPCTSTR profile = g_CmdManagerHolder->GetProfileNameForWnd(frame->GetSafeHwnd()))
        g_CmdManagerHolder->AttachWndToProfile(profile, m_hWnd);
    EnableCustomization(frame, g_customizeFlags);
}

void CExtRibbonPage::SetPopupHost(HWND owner, HWND opener, bool minimizedPage)
{
    m_hWndOwner = owner;
    m_hWndOpener = opener;
    m_dwHostFlags = hostPopup | (minimizedPage ? hostMinimizedPage : 0);
}

CExtRibbonPage* CExtRibbonPage::GetOwnerRibbonPage()
{
    if (!IsPopupHosted())
        return this;
    CExtRibbonPage* page = this;
    // Each popup-hosted page in the chain names the page that opened it.
    for (int guard = 0; page != NULL && page->IsPopupHosted() && guard < 64; guard++)
    {
        if (page->m_hWndOwner == NULL || !::IsWindow(page->m_hWndOwner))
            return NULL;
        page = DYNAMIC_DOWNCAST(CExtRibbonPage, CWnd::FromHandlePermanent(page->m_hWndOwner));
    }
    return page != NULL && !page->IsPopupHosted() ? page : NULL;
}

bool CExtRibbonPage::OnHookWndMsg(LRESULT& lResult, HWND hWndHooked, UINT nMessage, WPARAM& wParam, LPARAM& lParam)
{
    if (hWndHooked != GetSafeHwnd())
    {
        // Other windows' messages go to the site; keys, focus changes and the
        // wheel also pass the menu bar's filter, since a bar out of the focus
        // chain gets them only there. The wheel goes first.
        if (nMessage == WM_MOUSEWHEEL && !IsPopupHosted() &&
            FilterFrameKey(lResult, hWndHooked, nMessage, wParam, lParam))
            return true;
        if (CExtCustomizeSite::OnHookWndMsg(lResult, hWndHooked, nMessage, wParam, lParam))
            return true;
        return !IsPopupHosted() && FilterFrameKey(lResult, hWndHooked, nMessage, wParam, lParam);
    }
    if (IsPopupHosted())
        return false;
    return CExtMenuControlBar::OnHookWndMsg(lResult, hWndHooked, nMessage, wParam, lParam);
}

// The owner's site, or null when this page answers itself.
#define ZV_RIBBON_OWNER_SITE()                                                                                         \
    CExtRibbonPage* owner = IsPopupHosted() ? GetOwnerRibbonPage() : NULL;                                             \
    if (owner == this)                                                                                                 \
        owner = NULL;

CWnd* CExtRibbonPage::GetFrame()
{
    ZV_RIBBON_OWNER_SITE()
    return owner != NULL ? owner->GetFrame() : CExtCustomizeSite::GetFrame();
}

CWnd* CExtRibbonPage::GetAccelFrame()
{
    ZV_RIBBON_OWNER_SITE()
    if (owner != NULL)
        return owner->GetAccelFrame();
    // The page receives its own synchronisation: a frame may host another
    // site whose hook would take the message and rebuild that site's tables.
    if (GetSafeHwnd() != NULL && CExtCustomizeSite::GetFrame() != NULL)
        return this;
    return CExtCustomizeSite::GetAccelFrame();
}

bool CExtRibbonPage::IsCustomizeMode() const
{
    CExtRibbonPage* self = const_cast<CExtRibbonPage*>(this);
    CExtRibbonPage* owner = IsPopupHosted() ? self->GetOwnerRibbonPage() : NULL;
    return owner != NULL && owner != self ? owner->IsCustomizeMode() : CExtCustomizeSite::IsCustomizeMode();
}

LPVOID CExtRibbonPage::SetActiveItem(LPVOID item, HWND hWnd)
{
    ZV_RIBBON_OWNER_SITE()
    return owner != NULL ? owner->SetActiveItem(item, hWnd) : CExtCustomizeSite::SetActiveItem(item, hWnd);
}

LPVOID CExtRibbonPage::GetActiveItem(HWND* hWnd)
{
    ZV_RIBBON_OWNER_SITE()
    return owner != NULL ? owner->GetActiveItem(hWnd) : CExtCustomizeSite::GetActiveItem(hWnd);
}

CExtCustomizeCmdTreeNode* CExtRibbonPage::GetDraggedNode()
{
    ZV_RIBBON_OWNER_SITE()
    return owner != NULL ? owner->GetDraggedNode() : CExtCustomizeSite::GetDraggedNode();
}

CExtCustomizeCmdTreeNode* CExtRibbonPage::SetDraggedNode(CExtCustomizeCmdTreeNode* node)
{
    ZV_RIBBON_OWNER_SITE()
    return owner != NULL ? owner->SetDraggedNode(node) : CExtCustomizeSite::SetDraggedNode(node);
}

bool CExtRibbonPage::DoDragCommand(CExtCustomizeSite::ICustomizeDropSource* source, DWORD_PTR initialNode,
                                   CExtCustomizeCmdTreeNode* node, const RECT* startRect)
{
    ZV_RIBBON_OWNER_SITE()
    return owner != NULL ? owner->DoDragCommand(source, initialNode, node, startRect)
                         : CExtCustomizeSite::DoDragCommand(source, initialNode, node, startRect);
}

CExtCustomizeCmdTreeNode* CExtRibbonPage::FindNodeByCmd(UINT id)
{
    ZV_RIBBON_OWNER_SITE()
    return owner != NULL ? owner->FindNodeByCmd(id) : CExtCustomizeSite::FindNodeByCmd(id);
}

#undef ZV_RIBBON_OWNER_SITE

// ---------------------------------------------------------------------------
// The bar

CExtRibbonBar::CExtRibbonBar()
    : m_bMinimizedPagePopup(true), m_pFileButton(NULL), m_strCaptionSeparator(_T(" - ")), m_rcQuickAccess(0, 0, 0, 0)
{
}

CExtRibbonBar::~CExtRibbonBar() {}

bool CExtRibbonBar::SetButtons(CExtCustomizeCmdTreeNode* node)
{
    ClosePopups();
    m_pFileButton = NULL;
    const CExtCustomizeCmdTreeNode* old = m_pRibbonNode;
    const bool changed = CExtRibbonPage::SetButtons(node);
    if (GetSafeHwnd() != NULL)
        FindNcFrameImpl();
    // A new tree gets the file button in front of everything it built.
    if (m_pRibbonNode == NULL || m_pRibbonNode == old || !CreateFileButton())
        return changed;
    ResetGroupSizes();
    // The caption band's content changed with the tree.
    if (m_pNcFrameImpl != NULL)
        m_pNcFrameImpl->RecalcCaptionLayout();
    if (GetSafeHwnd() != NULL)
        RecalcButtonPositions();
    return changed;
}

CExtRibbonNodeTabPageCollection* CExtRibbonBar::GetTabPageCollection() const
{
    if (m_pRibbonNode == NULL)
        return NULL;
    for (int i = 0; i < m_pRibbonNode->GetNodeCount(); i++)
        if (CExtRibbonNodeTabPageCollection* pages =
                DYNAMIC_DOWNCAST(CExtRibbonNodeTabPageCollection, m_pRibbonNode->GetNodeAt(i)))
            return pages;
    return NULL;
}

int CExtRibbonBar::GetSelectedTabPageIndex() const
{
    CExtRibbonNodeTabPageCollection* pages = GetTabPageCollection();
    return pages != NULL ? pages->GetSelectedPage() : -1;
}

bool CExtRibbonBar::OnTabPageSelecting(int, int, bool)
{
    return GetTabPageCollection() != NULL;
}

void CExtRibbonBar::OnTabPageSelected(int, int) {}

bool CExtRibbonBar::SelectTabPage(int index, bool animate)
{
    CExtRibbonNodeTabPageCollection* pages = GetTabPageCollection();
    if (pages == NULL || pages->GetNodeCount() == 0)
        return false;
    const int old = pages->GetSelectedPage();
    if (old == index || (old < 0 && index < 0))
        return true;
    if (index >= pages->GetNodeCount())
        return false;
    ResetGroupSizes();
    // The keyboard stays on its button when that survives the rebuild. A
    // button of the old groups is deleted with them, and a new button may
    // take its address, so it is forgotten now.
    const bool keyboardTracked = IsTrackingMode() && GetTrackingIndex() >= 0;
    CExtBarButton* tracked = IsTrackingMode() ? GetButtonPtr(GetTrackingIndex()) : NULL;
    CExtBarButton* top = tracked;
    while (top != NULL && top->GetParentButton() != NULL)
        top = top->GetParentButton();
    if (top != NULL && FindGroupButton(top) >= 0)
        tracked = NULL;
    if (!OnTabPageSelecting(old, index, animate))
        return false;
    BeginUpdateLock();
    if (!IsRibbonExpanded() && !IsMinimizedPagePopupEnabled())
        SetRibbonExpanded(true, true);
    CExtBarButton* oldButton = NULL;
    CExtBarButton* newButton = NULL;
    for (int i = 0; i < GetTabPageButtonCount(); i++)
    {
        CExtBarButton* button = GetTabPageButton(i);
        CExtCustomizeCmdTreeNode* node = button->GetCmdNode();
        const int at = node != NULL ? pages->GetNodeIndex(node) : -1;
        if (at == index)
        {
            newButton = button;
            continue;
        }
        if (at == old)
            oldButton = button;
        button->SetHover(false);
        button->ModifyStyle(0, g_styleCheckedPressed);
    }
    // The tab that keeps the keyboard does not fade out.
    const bool oldFades = animate && !keyboardTracked && BeginTabFade(oldButton, g_fadeTabOff);
    const bool newFades = animate && BeginTabFade(newButton, g_fadeTabOn);
    RebuildGroups(pages, index);
    RetrackAfterRebuild(tracked);
    UpdateButtonsCmdUI();
    EndUpdateLock();
    m_dwLayoutFlags |= layoutResetPending;
    if (GetSafeHwnd() != NULL && ::IsWindow(GetSafeHwnd()))
    {
        RecalcButtonPositions();
        Invalidate();
    }
    ClearHoverButton();
    if (oldFades)
        EndTabFade(oldButton, g_fadeTabOff);
    if (newFades)
        EndTabFade(newButton, g_fadeTabOn);
    OnTabPageSelected(old, index);
    return true;
}

bool CExtRibbonBar::BeginTabFade(CExtBarButton* button, int type)
{
    if (button == NULL || !button->CanAnimateLookChange())
        return false;
    button->AnimationLock();
    button->ResetFrames();
    button->StartAnimationInSite(false, type);
    return true;
}

void CExtRibbonBar::EndTabFade(CExtBarButton* button, int type)
{
    button->StartAnimationInSite(true, type);
    button->AnimationUnlock();
}

void CExtRibbonBar::RebuildGroups(CExtRibbonNodeTabPageCollection* pages, int index)
{
    pages->SetSelectedPage(index);
    while (GetGroupButtonCount() > 0)
    {
        const int pos = FindButtonIndex(GetGroupButton(0));
        if (pos < 0 || !RemoveButton(pos, false))
            m_arrGroups.RemoveAt(0);
    }
    if (CExtRibbonNodeTabPage* page = DYNAMIC_DOWNCAST(CExtRibbonNodeTabPage, pages->GetNodeAt(index)))
        for (int i = 0; i < page->GetNodeCount(); i++)
        {
            CExtCustomizeCmdTreeNode* child = page->GetNodeAt(i);
            if ((child->GetFlags() & CExtRibbonNode::nodeInParentOnly) == 0 &&
                child->IsKindOf(RUNTIME_CLASS(CExtRibbonNode)))
                static_cast<CExtRibbonNode*>(child)->BuildPageButtons(this, NULL, true);
        }
    ComputeSizeLevelRange();
}

void CExtRibbonBar::UpdateButtonsCmdUI()
{
    if (GetSafeHwnd() == NULL || !::IsWindow(GetSafeHwnd()))
        return;
    // The new groups show their commands' states at once, not at the next idle time.
    if (GetOwner() != NULL || GetParent() != NULL)
        UpdateCmdUIGuarded(false);
    else
        OnUpdateCmdUI(GetParentFrame(), FALSE);
}

void CExtRibbonBar::RetrackAfterRebuild(CExtBarButton* tracked)
{
    if (!IsTrackingMode())
        return;
    // The old indices may name other buttons now.
    const int index = tracked != NULL ? FindButtonIndex(tracked) : -1;
    const bool pressed = m_nPressedIndex >= 0 && m_nPressedIndex == m_nTrackingIndex;
    m_nTrackingIndex = index;
    m_nPressedIndex = pressed ? index : -1;
    if (index < 0)
        ExitTrackingMode(false);
}

void CExtRibbonBar::ClearHoverButton()
{
    if (CExtBarButton* hovered = GetButtonPtr(m_nBtnIdxHover))
        hovered->SetHover(false);
    m_nBtnIdxHover = -1;
}

void CExtRibbonBar::EnableMinimizedPagePopup(bool on)
{
    if (m_bMinimizedPagePopup == on)
        return;
    m_bMinimizedPagePopup = on;
    ResetGroupSizes();
}

void CExtRibbonBar::SetRibbonExpandedUpdate(bool expanded)
{
    SetRibbonExpanded(expanded, true);
    if (GetSafeHwnd() == NULL || !::IsWindow(GetSafeHwnd()))
        return;
    RecalcButtonPositions();
    if (CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, GetParentFrame()))
        frame->RecalcLayout();
    // The user toggled it: the new state shows before the next message.
    CExtPaintManager::PumpPaintMessagesAll();
}

bool CExtRibbonBar::CreateFileButton()
{
    std::unique_ptr<CExtRibbonButtonFile> button(new CExtRibbonButtonFile(this));
    m_pFileButton = button.get();
    if (!InsertSpecButton(0, button.get(), false))
    {
        m_pFileButton = NULL;
        return false;
    }
    button.release();
    return true;
}
