// CExtBarButton: ids, style, text, icon, hosted control, menu, child
// buttons and the command-node binding.
#include "ExtBarButton.h"
#include "ExtLocalStatic.h"

#include "ExtCmdIcon.h"
#include "ExtCmdManager.h"
#include "ExtCustomizeCmdTreeNode.h"
#include "ExtCustomizeSite.h"
#include "ExtToolControlBar.h"
#include "PaintManager.h"

// Holds the state of one bar item and carries each change over to what mirrors it: the hosted
// control's window, the customization node and the fade animation. Style changes go through
// ApplyStyle, which captures the look before and after and then lets UpdateCtrlWindow bring the
// control into line. Text and icon are not stored here: they are looked up by effective id in the
// command profile of the bar's window, or asked of m_pNode once one is bound. For customization,
// OnCustomizeNodeInit builds a node from the button, SetCmdNode binds one, and
// OnCustomizeNodeUpdate reads ids and flags back from it.
IMPLEMENT_DYNCREATE(CExtBarButton, CObject)

CExtBarButton* CExtBarButton::g_pTrackingMenuButton = NULL;

namespace
{
// These bits go straight to the command node's GetFlags and ModifyFlags, so they must keep the
// values the node class uses.
const DWORD kNodePopup = 0x4, kNodeMdi = 0x20, kNodeSepDropDown = 0x40, kNodeAutoChange = 0x80, kNodeNoRotate = 0x100,
            kNodeHidden = 0x400, kNodeCtrlVert = 0x40000;
} // namespace

CExtBarButton::CExtBarButton(CExtToolControlBar* bar, UINT cmdId, UINT style)
    : CExtAnimationClient(bar, true, false, 0, 5, 40), m_pBar(bar), m_pParent(NULL), m_nCmdID(0), m_nEffectiveCmdID(0),
      m_nStyle(style), m_size(0, 0), m_rc(0, 0, 0, 0), m_nStateA(kAVisible), m_nStateB(0), m_bDrawBorder(true),
      m_nTextAlign(-1), m_nIconAlign(-1), m_nTextWrapWidth(-1), m_pInitialNode(NULL), m_pNode(NULL), m_pCtrl(NULL),
      m_hMenu(NULL)
{
    // -1 means "not set": Margins answers its default while a side is negative.
    for (int i = 0; i < 4; i++)
        m_rcIconMargins[i] = m_rcTextMargins[i] = -1;
    // Settles the separator bit as well: id 0 turns it on whatever style was passed, and a nonzero
    // id takes it off.
    SetCmdID(cmdId, false, false);
}

CExtBarButton::~CExtBarButton()
{
    // A virtual call in a destructor reaches this class's version, not a derived override.
    KeyTipHide();
    DestroyOwnedMenu();
    // Without this the global would go on pointing at a deleted button.
    if (g_pTrackingMenuButton == this)
        g_pTrackingMenuButton = NULL;
    // Children are not owned here: the bar deletes its own buttons.
    m_arrChildren.RemoveAll();
}

CRect CExtBarButton::Margins(const int (&m)[4])
{
    // One negative side rejects the whole set: {4, -1, 4, 4} gives 2, 2, 2, 2, not a mix.
    if (m[0] < 0 || m[1] < 0 || m[2] < 0 || m[3] < 0)
        return CRect(2, 2, 2, 2);
    return CRect(m[0], m[1], m[2], m[3]);
}

bool CExtBarButton::NodeFlag(DWORD nodeFlag, BYTE stateBit) const
{
    if (m_pNode != NULL)
        return (m_pNode->GetFlags() & nodeFlag) != 0;
    return (m_nStateB & stateBit) != 0;
}

void CExtBarButton::SetNodeFlag(DWORD nodeFlag, BYTE stateBit, bool on)
{
    // The bit is written even when a node is bound and would win in NodeFlag, so the value
    // survives if the node is later detached.
    SetBit(m_nStateB, stateBit, on);
    if (m_pNode != NULL)
        m_pNode->ModifyFlags(on ? nodeFlag : 0, on ? 0 : nodeFlag);
}

bool CExtBarButton::CanUpdateCtrlWindow() const
{
    return m_pBar != NULL && m_pBar->GetSafeHwnd() != NULL && m_pBar->CanUpdateHostedControls(this);
}

void CExtBarButton::SetBar(CExtToolControlBar* bar)
{
    m_pBar = bar;
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); i++)
        m_arrChildren[i]->SetBar(bar);
}

bool CExtBarButton::IsLargeIcon() const
{
    return !IsSeparator() && m_pBar != NULL && m_pBar->IsLargeIcons();
}

bool CExtBarButton::IsDisplayScreenTip() const
{
    return !IsSeparator() && m_pBar != NULL && m_pBar->IsShowScreenTips();
}

bool CExtBarButton::IsDisplayShortcutKeysOnScreenTip() const
{
    return !IsSeparator() && m_pBar != NULL && m_pBar->IsShowShortcutKeysInTips();
}

// Sets both ids, or just the effective one with effectiveOnly, which also leaves the separator bit
// alone. With notify, a new effective id on a bar that has a window triggers a repaint and a new
// layout.
void CExtBarButton::SetCmdID(UINT id, bool effectiveOnly, bool notify)
{
    // Must be worked out before the next line overwrites the old effective id.
    const bool changed = notify && id != m_nEffectiveCmdID;
    m_nEffectiveCmdID = id;
    if (!effectiveOnly)
    {
        m_nCmdID = id;
        m_nStyle = id == 0 ? (m_nStyle | kStyleSeparator) : (m_nStyle & ~kStyleSeparator);
    }
    if (!changed || m_pBar == NULL || m_pBar->GetSafeHwnd() == NULL)
        return;
    m_pBar->Invalidate(TRUE);
    // The text or icon of the new command may need another width, so the whole frame is laid out
    // again; a bar without a frame recalculates just its own buttons.
    CFrameWnd* frame = m_pBar->GetParentFrame();
    if (frame != NULL)
        frame->RecalcLayout(TRUE);
    else
        m_pBar->RecalcButtonPositions();
}

bool CExtBarButton::IsSeparatedDropDown() const
{
    return NodeFlag(kNodeSepDropDown, kBSeparatedDropDown);
}

void CExtBarButton::SetSeparatedDropDown(bool on)
{
    const bool old = IsSeparatedDropDown();
    SetNodeFlag(kNodeSepDropDown, kBSeparatedDropDown, on);
    if (old != on)
        UpdateCtrlWindow();
}

bool CExtBarButton::IsAutoChangeID() const
{
    return NodeFlag(kNodeAutoChange, kBAutoChangeId);
}

void CExtBarButton::SetAutoChangeID(bool on)
{
    const bool old = IsAutoChangeID();
    SetNodeFlag(kNodeAutoChange, kBAutoChangeId, on);
    if (old != on)
        UpdateCtrlWindow();
}

bool CExtBarButton::IsNoRotateVerticalLayout() const
{
    return NodeFlag(kNodeNoRotate, kBNoRotate);
}

void CExtBarButton::SetNoRotateVerticalLayout(bool on)
{
    const bool old = IsNoRotateVerticalLayout();
    SetNodeFlag(kNodeNoRotate, kBNoRotate, on);
    if (old != on)
        UpdateCtrlWindow();
}

bool CExtBarButton::IsCtrlVisibleVertically() const
{
    return NodeFlag(kNodeCtrlVert, kBCtrlVisibleVert);
}

void CExtBarButton::SetCtrlVisibleVertically(bool on)
{
    // Unlike the setters above, this one refreshes the control even when the value stays the same.
    SetNodeFlag(kNodeCtrlVert, kBCtrlVisibleVert, on);
    UpdateCtrlWindow();
}

void CExtBarButton::CtrlSet(CWnd* wnd, bool selfDeleting)
{
    if (m_pCtrl != NULL)
    {
        if (m_pCtrl->GetSafeHwnd() != NULL)
            m_pCtrl->DestroyWindow();
        // A self-deleting control frees its own object when its window is destroyed, so deleting
        // it here too would free it twice. The flag still describes the old control at this point
        // and changes only after the new one is stored.
        if ((m_nStateA & kACtrlSelfDeleting) == 0)
            delete m_pCtrl;
    }
    m_pCtrl = wnd;
    SetBit(m_nStateA, kACtrlSelfDeleting, selfDeleting);
}

// Brings the hosted control into line with the button: place, visibility, enabled state and check
// mark. It does nothing until both the bar and the control have windows, so setters may call it at
// any time.
void CExtBarButton::UpdateCtrlWindow()
{
    if (!CanUpdateCtrlWindow() || m_pCtrl == NULL || m_pCtrl->GetSafeHwnd() == NULL)
        return;
    const bool vert = IsVertDocked();
    // On a vertically docked bar the control stays hidden unless it was explicitly allowed there.
    const bool show = IsVisible() && !IsHidden() && (!vert || IsCtrlVisibleVertically());
    if (show)
    {
        CRect rcCtrl;
        m_pCtrl->GetWindowRect(&rcCtrl);
        m_pBar->ScreenToClient(&rcCtrl);
        // The control keeps its own size and is centred across the bar. In a horizontal bar a
        // control 22 high in a button 30 high moves down by (30 - 22) / 2 = 4; in a vertical bar
        // the same is done with the widths.
        CRect rcNew(m_rc.TopLeft(), rcCtrl.Size());
        if (vert)
            rcNew.OffsetRect((m_rc.Width() - rcCtrl.Width()) / 2, 0);
        else
            rcNew.OffsetRect(0, (m_rc.Height() - rcCtrl.Height()) / 2);
        if (rcNew != rcCtrl)
            m_pCtrl->MoveWindow(&rcNew, FALSE);
    }
    m_pCtrl->ShowWindow(show ? SW_SHOWNORMAL : SW_HIDE);
    m_pCtrl->EnableWindow(!IsDisabled());
    // Only controls that report themselves as buttons get the check message. Pressed or checked
    // sends 1 and wins over indeterminate, which sends 2.
    if ((m_pCtrl->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON) != 0)
        m_pCtrl->SendMessage(BM_SETCHECK, IsPressed() ? 1 : IsIndeterminate() ? 2 : 0);
}

// A look change fades only on a shown bar, and never while another change
// of this button is being captured.
bool CExtBarButton::CanAnimateLookChange() const
{
    return !IsAnimationLocked() && m_pBar != NULL && m_pBar->GetSafeHwnd() != NULL && m_pBar->IsWindowVisible() &&
           !m_rc.IsRectEmpty() && IsVisible() && !IsHidden();
}

// The one path for style changes. A fade runs only when the pressed look flips: going from checked
// (0x10000) to pressed (0x20000) counts as pressed on both sides and changes at once.
void CExtBarButton::ApplyStyle(UINT style)
{
    const bool wasPressed = IsPressed();
    const bool nowPressed = (style & (kStyleChecked | kStylePressed)) != 0;
    const int type = nowPressed ? 2 : 3;
    const bool animate = wasPressed != nowPressed && CanAnimateLookChange();
    if (animate)
    {
        // The lock holds until the second capture is done, so a hover or style change made from
        // OnStateChanged cannot start a fade of its own in between.
        AnimationLock();
        // This call must come while m_nStyle still has the old value, as the matching call below
        // must come after the change; otherwise both frames would show the same look. It is
        // skipped when a target frame is already there.
        if (m_bmpTo.IsEmpty())
            StartAnimationInSite(false, type);
    }
    m_nStyle = style;
    if ((style & kStylePressed) == 0 && !IsHover())
        m_nStateB &= ~kBDropDownActive;
    OnStateChanged();
    // A separator stands for no command. Taking the separator bit off later does not bring the ids
    // back; SetCmdID has to set them.
    if ((style & kStyleSeparator) != 0)
        m_nCmdID = m_nEffectiveCmdID = 0;
    UpdateCtrlWindow();
    SyncNodeHiddenFlag();
    if (animate)
    {
        StartAnimationInSite(true, type);
        AnimationUnlock();
    }
}

void CExtBarButton::SetStyle(UINT style)
{
    ApplyStyle(style);
}

void CExtBarButton::ModifyStyle(UINT add, UINT remove)
{
    // The removal is applied last, so a bit named in both arguments ends up cleared.
    ApplyStyle((m_nStyle | add) & ~remove);
}

// Works like ApplyStyle, with the hover bit changed between the two captures, but drops earlier
// frames first so the fade starts from the current look.
void CExtBarButton::SetHover(bool on)
{
    const int type = on ? 0 : 1;
    const bool animate = on != IsHover() && CanAnimateLookChange();
    if (animate)
    {
        AnimationLock();
        ResetFrames();
        StartAnimationInSite(false, type);
    }
    SetBit(m_nStateA, kAHover, on);
    OnStateChanged();
    if (animate)
    {
        StartAnimationInSite(true, type);
        AnimationUnlock();
    }
    UpdateCtrlWindow();
}

bool CExtBarButton::IsHoverAllowedWhenDisabled() const
{
    return m_pBar == NULL || m_pBar->IsButtonHoverAllowedWhenDisabled(this);
}

// The profile is found through the bar's window, so the answer is NULL before that window exists,
// and callers must allow for it.
CExtCmdItem* CExtBarButton::GetCmdItem() const
{
    if (m_pBar == NULL || m_pBar->GetSafeHwnd() == NULL)
        return NULL;
    LPCTSTR profile = g_CmdManagerHolder->GetProfileNameForWnd(m_pBar->m_hWnd);
    if (profile == NULL)
        return NULL;
    return g_CmdManagerHolder->GetCommand(profile, m_nEffectiveCmdID);
}

CString CExtBarButton::GetText() const
{
    if (IsSeparator())
        return CString();
    CExtCmdItem* item = GetCmdItem();
    // The node is asked even when the command is unknown, so it is handed an item that may be
    // NULL.
    if (m_pNode != NULL)
        return m_pNode->GetTextInToolbar(item);
    if (item == NULL)
        return CString();
    CString text = item->m_sToolbarText;
    // Anything after a tab is cut off, as in a menu text with its shortcut: "Open\tCtrl+O" shows
    // as "Open".
    const int tab = text.Find(_T('\t'));
    return tab >= 0 ? text.Left(tab) : text;
}

CExtCmdIcon* CExtBarButton::GetIconPtr() const
{
    if (m_pBar == NULL || m_pBar->GetSafeHwnd() == NULL)
        return NULL;
    LPCTSTR profile = g_CmdManagerHolder->GetProfileNameForWnd(m_pBar->m_hWnd);
    if (profile == NULL)
        return NULL;
    const bool usable = CExtCmdItem::IsCommand(m_nEffectiveCmdID);
    if (m_pNode != NULL)
    {
        if (!usable)
            return NULL;
        CExtCmdIcon* icon = m_pNode->GetIconPtrInToolbar(g_CmdManagerHolder->GetCommand(profile, m_nEffectiveCmdID));
        if (icon == NULL)
            return NULL;
        // A node's icon is final unless the button changes its id automatically; then the icon of
        // the current effective command is used, so it follows the id.
        if ((m_pNode->GetFlags() & kNodeAutoChange) == 0)
            return icon;
    }
    return usable ? g_CmdManagerHolder->GetCommandIcon(profile, m_nEffectiveCmdID) : NULL;
}

CExtCmdIcon& CExtBarButton::GetIconOrEmpty() const
{
    CExtCmdIcon* icon = GetIconPtr();
    if (icon != NULL)
        return *icon;
    // One empty icon is shared by all buttons, so callers must not draw into or alter the
    // reference they get.
    static CExtLocalStatic<CExtCmdIcon> s_empty("bar-button empty icon");
    return s_empty.Get();
}

void CExtBarButton::SetRect(const RECT& rc)
{
    // Frames captured for the old rectangle do not fit the new one, so a running fade is stopped
    // and its frames are dropped before the move.
    if (m_pSite != NULL)
        m_pSite->StopClientAnimation(this);
    ResetFrames();
    CExtAnimationClient::SetRect(rc);
    m_rc = rc;
    if (m_pCtrl != NULL)
        UpdateCtrlWindow();
}

bool CExtBarButton::IsRibbonPaintingMode() const
{
    return m_pBar != NULL && IsKindOfClassNamed(m_pBar, "CExtRibbonPage");
}

bool CExtBarButton::IsHorzBarOrientation() const
{
    if (m_pBar == NULL || IsNoRotateVerticalLayout() || IsRibbonPaintingMode())
        return true;
    return (m_pBar->m_dwStyle & CBRS_ORIENT_HORZ) != 0 || m_pBar->IsPanelLayout();
}

CWnd* CExtBarButton::GetCmdTargetWnd() const
{
    if (m_pBar == NULL)
        return NULL;
    CWnd* owner = m_pBar->GetOwner();
    return owner != NULL ? owner : m_pBar->GetParent();
}

void CExtBarButton::DestroyOwnedMenu()
{
    // Only a menu handed over with bDestroyMenu is destroyed, and IsMenu skips a handle that no
    // longer names a menu.
    if (m_hMenu != NULL && (m_nStateB & kBDestroyMenu) != 0 && ::IsMenu(m_hMenu))
        ::DestroyMenu(m_hMenu);
    m_hMenu = NULL;
}

void CExtBarButton::SetMenu(HMENU hMenu, bool bMenuBarPopup, bool bDestroyMenu)
{
    DestroyOwnedMenu();
    m_hMenu = hMenu;
    // Passing NULL just releases the old menu; the style and the menu flags stay as they were.
    if (hMenu == NULL)
        return;
    if (m_pBar != NULL && m_pBar->GetSafeHwnd() != NULL)
    {
        LPCTSTR profile = g_CmdManagerHolder->GetProfileNameForWnd(m_pBar->m_hWnd);
        if (profile != NULL)
            g_CmdManagerHolder->LoadCommandsFromMenu(profile, hMenu, false, true, true);
    }
    SetBit(m_nStateA, kAMenuBarPopup, bMenuBarPopup);
    // A button that has just received a menu is enabled, whatever its state was before.
    ModifyStyle(0, kStyleDisabled);
    SetBit(m_nStateB, kBDestroyMenu, bDestroyMenu);
}

bool CExtBarButton::IsAbleToTrackMenu(bool) const
{
    if (m_hMenu != NULL || IsContentExpandButton())
        return true;
    return m_pNode != NULL && ((m_pNode->GetFlags() & kNodePopup) != 0 || m_pNode->GetNodeCount() > 0);
}

int CExtBarButton::GetTextAlignment(bool) const
{
    if (m_nTextAlign >= 0)
        return m_nTextAlign;
    return GetText().IsEmpty() ? 9 : 8;
}

COLORREF CExtBarButton::GetIconColor(CDC& dc)
{
    return m_pBar != NULL ? m_pBar->GetButtonIconColor(dc, this) : COLORREF(-1);
}

bool CExtBarButton::IsCustomizeDropTarget() const
{
    return !IsSeparator() && (m_pCtrl == NULL || m_pCtrl->GetSafeHwnd() == NULL) && m_pNode != NULL;
}

void CExtBarButton::SyncNodeHiddenFlag()
{
    if (m_pBar != NULL && m_pNode != NULL)
        m_pNode->ModifyFlags(IsHidden() ? kNodeHidden : 0, IsHidden() ? 0 : kNodeHidden);
}

bool CExtBarButton::OnCustomizeSetCursor(CPoint point)
{
    CExtCustomizeCmdTreeNode* node = GetCmdNode();
    if (node == NULL || (node->GetFlags() & CExtCustomizeCmdTreeNode::flagResizable) == 0 || !IsCustomizeActiveItem() ||
        OnCustomizeResizeHitTest(point) == 0)
        return false;
    // If the resource cursor cannot be loaded, the system's horizontal sizing cursor takes its
    // place.
    HCURSOR cursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(30262));
    ::SetCursor(cursor != NULL ? cursor : ::LoadCursor(NULL, IDC_SIZEWE));
    return true;
}

bool CExtBarButton::IsCustomizeActiveItem()
{
    CExtCustomizeSite* site = m_pBar != NULL ? m_pBar->GetBarCustomizeSite() : NULL;
    // A press makes the button's node the active item; the button itself may be too.
    return site != NULL && (site->IsActiveItem(this) || (m_pNode != NULL && site->IsActiveItem(m_pNode)));
}

void CExtBarButton::OnCustomizeUpdateActiveItem()
{
    CExtCustomizeSite* site = m_pBar != NULL ? m_pBar->GetBarCustomizeSite() : NULL;
    if (site == NULL || m_pNode == NULL || IsSeparator())
        return;
    site->SetActiveItem(m_pNode, m_pBar->GetSafeHwnd());
    RedrawButton(true);
}

void CExtBarButton::SetCmdNode(CExtCustomizeCmdTreeNode* node)
{
    // Stored before IsAutoChangeID is asked, so the answer comes from the new node's flags rather
    // than from the state bit.
    m_pNode = node;
    if (node == NULL || !IsAutoChangeID())
        return;
    CExtCmdItem* item = GetCmdItem();
    if (item == NULL)
        return;
    // The toolbar text is preferred and the menu text is the fallback; the chosen one goes into
    // both of the node's texts.
    const CString text = !item->m_sToolbarText.IsEmpty() ? item->m_sToolbarText : item->m_sMenuText;
    node->SetTextInToolbar(text);
    node->SetTextInMenu(text);
}

void CExtBarButton::OnCustomizeNodeUpdate(CExtCustomizeCmdTreeNode* node)
{
    if (node == NULL)
        node = m_pInitialNode;
    if (node == NULL)
        return;
    // The order matters because the first call sets both ids. With basic id 100 and effective id
    // 105 the button goes to 100/100 and then 100/105; reversed, it would end at 100/100.
    SetCmdID(node->GetCmdID(false), false, false);
    SetCmdID(node->GetCmdID(true), true, false);
    const DWORD flags = node->GetFlags();
    // Flags are only switched on here; one that the node lacks leaves the button's setting
    // untouched.
    if (flags & kNodeMdi)
        SetAppendMdiWindowsMenu(true);
    if (flags & kNodeSepDropDown)
        SetSeparatedDropDown(true);
    if (flags & kNodeAutoChange)
        SetAutoChangeID(true);
    if (flags & kNodeNoRotate)
        SetNoRotateVerticalLayout(true);
    // Binding the same node again refreshes its texts from the command that the new effective id
    // names.
    if ((flags & kNodeAutoChange) && m_pNode != NULL)
        SetCmdNode(m_pNode);
}

CExtCustomizeCmdTreeNode* CExtBarButton::OnCustomizeNodeInit(CExtCustomizeSite* site, CExtCustomizeCmdTreeNode* parent)
{
    if (IsSeparator())
        return NULL;
    // With no node bound, the flag getters used further down read the button's own state bits
    // instead of an earlier node's flags.
    m_pInitialNode = m_pNode = NULL;
    // A derived site may make nodes of its own kind.
    CExtCustomizeCmdTreeNode* node = site != NULL ? site->CreateCmdNode(m_nCmdID, m_nEffectiveCmdID)
                                                  : new CExtCustomizeCmdTreeNode(m_nCmdID, m_nEffectiveCmdID);
    m_pInitialNode = node;
    if (parent != NULL)
        parent->InsertNode(site, node);
    const int index = m_pBar != NULL ? m_pBar->FindButtonIndex(this) : -1;
    CExtBarButton* prev = index > 0 ? m_pBar->GetButtonPtr(index - 1) : NULL;
    if (prev != NULL && prev->IsSeparator())
        node->ModifyFlags(0x10);
    CExtCmdItem* item = GetCmdItem();
    if (item != NULL)
    {
        node->AssignFromCmdItem(item);
        // The item stands for the effective id only: an auto-change button keeps its basic id.
        node->SetCmdID(m_nCmdID, false);
        node->SetCmdID(m_nEffectiveCmdID, true);
    }
    node->ModifyFlags((IsAppendMdiWindowsMenu() ? kNodeMdi : 0) | (IsSeparatedDropDown() ? kNodeSepDropDown : 0) |
                      (IsAutoChangeID() ? kNodeAutoChange : 0) | (IsNoRotateVerticalLayout() ? kNodeNoRotate : 0) |
                      (IsCtrlVisibleVertically() ? kNodeCtrlVert : 0));
    if (m_hMenu != NULL)
    {
        CMenu* menu = CMenu::FromHandle(m_hMenu);
        // The node takes over the menu's content first, because the call below may destroy the
        // menu. From then on the button has no menu handle of its own.
        node->LoadMenuTree(GetCmdTargetWnd(), site, menu, IsMenuBarPopup());
        SetMenu(NULL, false, false);
    }
    return m_pInitialNode;
}

bool CExtBarButton::IsParentOf(const CExtBarButton* button, bool bDirectOnly) const
{
    // Climbs from the button towards the root. If A holds B and B holds C, A is a parent of C, but
    // not with bDirectOnly, which stops after B. A null button gives false, and a button is not
    // its own parent.
    for (const CExtBarButton* p = button != NULL ? button->m_pParent : NULL; p != NULL; p = p->m_pParent)
    {
        if (p == this)
            return true;
        if (bDirectOnly)
            break;
    }
    return false;
}

CExtBarButton* CExtBarButton::ChildButtonGetAt(int index) const
{
    return index >= 0 && index < ChildButtonGetCount() ? m_arrChildren[index] : NULL;
}

bool CExtBarButton::ChildButtonSetAt(int index, CExtBarButton* button)
{
    // The link to the former parent is cut even when the index is refused, so a failed call leaves
    // the button without a parent.
    button->m_pParent = NULL;
    if (index < 0 || index >= ChildButtonGetCount())
        return false;
    m_arrChildren[index] = button;
    button->m_pParent = this;
    return true;
}

void CExtBarButton::ChildButtonInsertAt(int index, CExtBarButton* button)
{
    button->m_pParent = NULL;
    // An index out of range appends instead of failing, unlike ChildButtonSetAt.
    if (index < 0 || index > ChildButtonGetCount())
        index = ChildButtonGetCount();
    m_arrChildren.InsertAt(index, button);
    button->m_pParent = this;
}

int CExtBarButton::ChildButtonRemove(int index, int count, bool bDestroy)
{
    const int total = ChildButtonGetCount();
    if (count == 0 || index < 0 || index >= total)
        return 0;
    // A negative count means "to the end", and a count that is too large is cut: with 5 children,
    // index 3 and count 4, 2 are removed.
    if (count < 0 || index + count > total)
        count = total - index;
    for (int i = index; bDestroy && i < index + count; i++)
    {
        CExtBarButton* child = m_arrChildren[i];
        // The bar must forget the child as a client before it is deleted, or it would be left with
        // a dead pointer. Without bDestroy the children are only dropped from the array and stay
        // alive for the caller.
        if (m_pBar != NULL)
            m_pBar->RemoveClient(child);
        delete child;
    }
    m_arrChildren.RemoveAt(index, count);
    return count;
}

int CExtBarButton::ChildButtonGetIndexOf(const CExtBarButton* button) const
{
    for (int i = 0; button != NULL && i < ChildButtonGetCount(); i++)
        if (m_arrChildren[i] == button)
            return i;
    return -1;
}
