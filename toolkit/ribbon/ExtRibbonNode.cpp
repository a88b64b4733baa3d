// The ribbon node kinds: defaults, size rules and levels, copies, the
// archive form and the buttons each kind builds on a ribbon page.
#include "ExtRibbonNode.h"

#include <memory>

#include "foundation/ExtCmdManager.h"
#include "paint/PaintManager.h"
#include "toolbars/ExtBarCheckBoxButton.h"
#include "toolbars/ExtBarMdiButtons.h"
#include "ExtRibbonButtons.h"
#include "ExtRibbonPage.h"
#include "ExtRibbonGallery.h"

// Holds the command tree nodes from which a ribbon page builds its buttons, one class for each
// kind of node. BuildPageButtons walks the tree: CreateRibbonButton makes a node's button from the
// class named by GetButtonRuntimeClass, or leaves it to the page when that is NULL, and
// AppendOrDelete hands the button to the page or destroys it. Independently of that, SetLevel
// turns a size level into a size mode through the node's rules. Serialize has a storing and a
// loading branch that must keep the same field order, and a new field also needs a place in
// AssignFromOther and, if it has a default, in ResetRibbonDefaults.
IMPLEMENT_SERIAL(CExtRibbonNode, CExtCustomizeCmdTreeNode, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtRibbonNodeGroup, CExtRibbonNode, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtRibbonNodeToolGroup, CExtRibbonNodeGroup, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtRibbonNodeToolButton, CExtRibbonNode, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtRibbonNodeLabel, CExtRibbonNode, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtRibbonNodeDialogLauncher, CExtRibbonNode, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtRibbonNodeTabPage, CExtRibbonNode, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtRibbonNodeTabPageCollection, CExtRibbonNode, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtRibbonNodeQuickAccessButtonsCollection, CExtRibbonNode, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtRibbonNodeRightButtonsCollection, CExtRibbonNode, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtRibbonNodeMdiRightButtons, CExtRibbonNode, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtRibbonNodeGallery, CExtRibbonNode, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CExtRibbonNodeFile, CExtRibbonNodeGallery, VERSIONABLE_SCHEMA | 1)

namespace
{
const DWORD g_rulesDefault[] = {0x49, 0x28, 0x07};
const DWORD g_ruleLevel10Small = 0x0A;
const DWORD g_ruleLevel10Medium = 0x2A;
const DWORD g_baseFlagsAdded = CExtRibbonNode::nodeSpreadVert | CExtRibbonNode::nodeCenterVert;
const DWORD g_fileRibbonFlags = 0x00E00000;
const UINT g_styleHidden = 0x80000;

// Lets one id stand in for the other: a node made with basic id 0 and effective id 5 gets 5 for
// both, and two zeros stay zero.
UINT OtherIfZero(UINT id, UINT other)
{
    return id != 0 ? id : other;
}

void ReadSize(CArchive& ar, CSize& size)
{
    // CArchive::Read returns a short count at the end of the data instead of throwing, so the
    // error is raised here, before size is touched. The two values must stay in the order
    // WriteSize uses.
    LONG values[2] = {0, 0};
    if (ar.Read(values, sizeof(values)) != sizeof(values))
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    size.cx = values[0];
    size.cy = values[1];
}

void WriteSize(CArchive& ar, const CSize& size)
{
    const LONG values[2] = {size.cx, size.cy};
    ar.Write(values, sizeof(values));
}

bool IsRibbonNode(CExtCustomizeCmdTreeNode* node)
{
    return node != NULL && node->IsKindOf(RUNTIME_CLASS(CExtRibbonNode));
}
} // namespace

CExtRibbonNode::CExtRibbonNode(UINT basicId, UINT effectiveId, CExtCustomizeCmdTreeNode* parent, DWORD flags,
                               LPCTSTR toolbarText, LPCTSTR menuText, LPCTSTR nodeName, DWORD lParam,
                               const CExtCmdIcon* icon, int textFieldWidth, int dropDownWidth, int dropDownHeight)
    : CExtCustomizeCmdTreeNode(OtherIfZero(basicId, effectiveId), OtherIfZero(effectiveId, basicId), parent, flags,
                               toolbarText, menuText, nodeName, lParam, icon, textFieldWidth, dropDownWidth,
                               dropDownHeight),
      m_nSizeModeCurrent(modeLarge), m_nSizeModeMin(modeSmall), m_nSizeModeMax(modeLarge), m_nLevel(kLevelMax),
      m_nCollapseLevel(kLevelMax), m_dwRibbonFlags(kRibbonFlagsDefault)
{
    // During construction a virtual call would not reach a derived class, so kinds with defaults
    // of their own run their reset again in their constructors.
    CExtRibbonNode::ResetRibbonDefaults();
}

CExtRibbonNode::~CExtRibbonNode() {}

void CExtRibbonNode::SetRules(std::initializer_list<DWORD> rules)
{
    m_arrRules.RemoveAll();
    for (DWORD rule : rules)
        m_arrRules.Add(rule);
}

// Restores modes, levels, rules and ribbon flags; icons and command ids stay as they are.
// Overrides call this first and then replace their part, since the assignments here would undo an
// earlier change.
void CExtRibbonNode::ResetRibbonDefaults()
{
    m_dwRibbonFlags = kRibbonFlagsDefault;
    ModifyFlags(g_baseFlagsAdded);
    m_nSizeModeMin = modeSmall;
    m_nSizeModeCurrent = modeLarge;
    m_nSizeModeMax = modeLarge;
    m_nLevel = kLevelMax;
    m_nCollapseLevel = kLevelMax;
    SetRules({g_rulesDefault[0], g_rulesDefault[1], g_rulesDefault[2]});
}

// Takes the mode of the last rule whose level is not below the asked one, so the list has to run
// from high levels to low. With rules at 9, 6 and 3, level 7 uses the rule for 9, level 6 its own
// and level 1 the one for 3. Level 12 still uses the rule for 9, because the first rule applies in
// any case. An empty list gives the maximum mode and a false flag.
int CExtRibbonNode::SizeModeForLevel(int level, bool* flag) const
{
    int result = GetSizeMode(1);
    if (flag != NULL)
        *flag = false;
    const CArray<DWORD, DWORD>& rules = GetSizeRulesReadOnly();
    for (INT_PTR i = 0; i < rules.GetSize(); i++)
    {
        const DWORD rule = rules[i];
        if (RuleLevel(rule) < level && i > 0)
            break;
        if (flag != NULL)
            *flag = (rule & kRuleFlag) != 0;
        result = RuleMode(rule);
        if (RuleLevel(rule) == level)
            break;
    }
    return result;
}

int CExtRibbonNode::GetSizeMode(int which) const
{
    return which < 0 ? m_nSizeModeMin : which == 0 ? m_nSizeModeCurrent : m_nSizeModeMax;
}

// The conditional picks the member to write: negative for the minimum, zero for the current mode,
// positive for the maximum. The mode is not checked against the other two.
int CExtRibbonNode::SetSizeMode(int mode, int which)
{
    (which < 0 ? m_nSizeModeMin : which == 0 ? m_nSizeModeCurrent : m_nSizeModeMax) = mode;
    return mode;
}

// Stores the level in either case but returns true only when the mode or the rule flag differs.
// With rules at 9 and 6, going from 8 to 7 stays on the rule for 9 and returns false. The test of
// the current mode catches one that was set directly and no longer matches its rule.
bool CExtRibbonNode::SetLevel(int level)
{
    bool oldFlag = false, newFlag = false;
    const int oldMode = SizeModeForLevel(m_nLevel, &oldFlag);
    const int newMode = SizeModeForLevel(level, &newFlag);
    m_nLevel = level;
    if (oldMode == newMode && oldFlag == newFlag && GetSizeMode(0) == newMode)
        return false;
    SetSizeMode(newMode, 0);
    return true;
}

void CExtRibbonNode::SetSizeRules(const CArray<DWORD, DWORD>& rules)
{
    if (&rules != &m_arrRules)
        m_arrRules.Copy(rules);
}

// NULL makes CreateRibbonButton leave the creation to the page.
CRuntimeClass* CExtRibbonNode::GetButtonRuntimeClass()
{
    return NULL;
}

// ---------------------------------------------------------------------------
// Copies and icons

void CExtRibbonNode::AssignFromOther(const CExtCustomizeCmdTreeNode& other)
{
    if (&other == this)
        return;
    // The base class copy replaces both ids. The old ones are kept aside so that a source with a
    // zero id does not erase the id this node had.
    const UINT basic = m_nCmdIdBasic, effective = m_nCmdIdEffective;
    CExtCustomizeCmdTreeNode::AssignFromOther(other);
    m_nCmdIdBasic = OtherIfZero(m_nCmdIdBasic, basic);
    m_nCmdIdEffective = OtherIfZero(m_nCmdIdEffective, effective);
    const CExtRibbonNode* ribbon = DYNAMIC_DOWNCAST(CExtRibbonNode, const_cast<CExtCustomizeCmdTreeNode*>(&other));
    // A source of another kind has no ribbon settings to copy. The reset is virtual, so the node
    // falls back to the defaults of its own kind.
    if (ribbon == NULL)
    {
        ResetRibbonDefaults();
        return;
    }
    m_nSizeModeMin = ribbon->m_nSizeModeMin;
    m_nSizeModeCurrent = ribbon->m_nSizeModeCurrent;
    m_nSizeModeMax = ribbon->m_nSizeModeMax;
    m_nLevel = ribbon->m_nLevel;
    m_nCollapseLevel = ribbon->m_nCollapseLevel;
    m_arrRules.Copy(ribbon->m_arrRules);
    m_iconLarge = ribbon->m_iconLarge;
    m_iconSmall = ribbon->m_iconSmall;
    m_dwRibbonFlags = ribbon->m_dwRibbonFlags;
}

// Prefers the large icon, then the small one, then the base icon. The result points into the node
// and is not NULL, though the icon it points to may be empty; the caller must not delete it.
CExtCmdIcon* CExtRibbonNode::GetButtonIcon()
{
    if (!m_iconLarge.IsEmpty())
        return &m_iconLarge;
    if (!m_iconSmall.IsEmpty())
        return &m_iconSmall;
    return &m_icon;
}

bool CExtRibbonNode::GetDisplayTextAndIcon(CWnd* owner, CExtCustomizeSite* site, CExtCmdItem* item, CString* text,
                                           CExtCmdIcon* icon, int cx, int cy)
{
    if (!HasListText())
        return false;
    if (!CExtCustomizeCmdTreeNode::GetDisplayTextAndIcon(owner, site, item, text, icon, cx, cy))
        return false;
    if (icon == NULL)
        return true;
    // Here the small icon comes before the large one, the reverse of GetButtonIcon. If both are
    // empty, what the base class supplied stays.
    const CExtCmdIcon& own = !m_iconSmall.IsEmpty() ? m_iconSmall : m_iconLarge;
    if (!own.IsEmpty())
    {
        icon->Empty();
        *icon = own;
    }
    if (!icon->IsEmpty() && cx >= 1 && cy >= 1)
        icon->Scale(CSize(cx, cy));
    return true;
}

bool CExtRibbonNode::AssignIconToProfile(CExtCmdProfile* profile, bool onlyIfPresent)
{
    const UINT id = m_nCmdIdEffective != 0 ? m_nCmdIdEffective : m_nCmdIdBasic;
    if (profile == NULL || id == 0)
        return false;
    // This branch assigns the base icon and reports true whatever the profile returns. The other
    // one picks the first icon that is not empty, small before large, and passes on the profile's
    // own result.
    if (!onlyIfPresent)
        return profile->AssignCommandIcon(id, m_icon), true;
    const CExtCmdIcon& icon = !m_iconSmall.IsEmpty() ? m_iconSmall : !m_iconLarge.IsEmpty() ? m_iconLarge : m_icon;
    return profile->AssignCommandIcon(id, icon);
}

// The large and small icons are members of this class, so this and the next three notifications
// forward to them after the base class has run.
void CExtRibbonNode::OnSysColorChange(CExtPaintManager* pm)
{
    CExtCustomizeCmdTreeNode::OnSysColorChange(pm);
    m_iconLarge.OnSysColorChange(pm);
    m_iconSmall.OnSysColorChange(pm);
}

void CExtRibbonNode::OnSettingChange(CExtPaintManager* pm, UINT flags, LPCTSTR section)
{
    CExtCustomizeCmdTreeNode::OnSettingChange(pm, flags, section);
    m_iconLarge.OnSettingChange(pm, flags, section);
    m_iconSmall.OnSettingChange(pm, flags, section);
}

void CExtRibbonNode::OnDisplayChange(CExtPaintManager* pm, INT bitsPerPixel, INT width, INT height)
{
    CExtCustomizeCmdTreeNode::OnDisplayChange(pm, bitsPerPixel, width, height);
    m_iconLarge.OnDisplayChange(pm, bitsPerPixel, width, height);
    m_iconSmall.OnDisplayChange(pm, bitsPerPixel, width, height);
}

void CExtRibbonNode::OnThemeChanged(CExtPaintManager* pm, WPARAM wParam, LPARAM lParam)
{
    CExtCustomizeCmdTreeNode::OnThemeChanged(pm, wParam, lParam);
    m_iconLarge.OnThemeChanged(pm, wParam, lParam);
    m_iconSmall.OnThemeChanged(pm, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Archive form

void CExtRibbonNode::Serialize(CArchive& ar)
{
    CExtCustomizeCmdTreeNode::Serialize(ar);
    if (ar.IsStoring())
    {
        ar << (DWORD)m_nSizeModeMin << (DWORD)m_nSizeModeCurrent << (DWORD)m_nSizeModeMax;
        ar << (DWORD)m_nLevel << (DWORD)m_nCollapseLevel << m_dwRibbonFlags;
        ar << (DWORD)m_arrRules.GetSize();
        for (INT_PTR i = 0; i < m_arrRules.GetSize(); i++)
            ar << m_arrRules[i];
        m_iconLarge.Serialize(ar);
        m_iconSmall.Serialize(ar);
        return;
    }
    // The rules are emptied before the levels are read and arrive last, in the order in which the
    // storing branch wrote them.
    m_arrRules.RemoveAll();
    DWORD values[6] = {};
    for (DWORD& value : values)
        ar >> value;
    SetSizeMode((int)values[0], -1);
    SetSizeMode((int)values[1], 0);
    SetSizeMode((int)values[2], 1);
    SetLevel((int)values[3]);
    // SetLevel sees no rules yet and may change the current mode: the stored
    // one wins, so that a loaded node equals the saved one.
    SetSizeMode((int)values[1], 0);
    SetCollapseLevel((int)values[4]);
    m_dwRibbonFlags = values[5];
    DWORD count = 0;
    ar >> count;
    // The count comes from the archive, so it is checked before it decides the size of an array.
    ExtCheckArchiveCount(ar, count, sizeof(DWORD));
    // Read into a local array first: if the archive throws halfway, the node is left with no rules
    // instead of half a list.
    CArray<DWORD, DWORD> rules;
    rules.SetSize((INT_PTR)count);
    for (DWORD i = 0; i < count; i++)
        ar >> rules[(INT_PTR)i];
    SetSizeRules(rules);
    m_iconLarge.Serialize(ar);
    m_iconSmall.Serialize(ar);
}

// ---------------------------------------------------------------------------
// Buttons

CExtBarButton* CExtRibbonNode::CreateRibbonButton(CExtRibbonPage* page, CExtBarButton* parentButton)
{
    CExtBarButton* button = NULL;
    try
    {
        const DWORD flags = GetFlags();
        // Asking for the class changes some nodes: tool buttons, labels and launchers reset their
        // ribbon defaults, and tab pages and MDI buttons drop their rules. Sizes set on such nodes
        // do not survive a build.
        CRuntimeClass* rtc = GetButtonRuntimeClass();
        const UINT basic = GetCmdID(false), effective = GetCmdID(true);
        if (rtc != NULL)
        {
            button = static_cast<CExtBarButton*>(rtc->CreateObject());
            if (button == NULL)
                return NULL;
            button->SetBar(page);
            // A missing effective id is filled from the basic one, so a button with only a basic
            // id still gets both.
            const UINT id2 = effective != 0 ? effective : basic;
            if (basic != 0 || effective != 0)
            {
                button->SetCmdID(basic, false, false);
                button->SetCmdID(id2, true, false);
            }
            // Bound even without ids: a group or tab button reads its sizes,
            // levels and texts through its node.
            {
                button->SetInitialCmdNode(this);
                button->SetCmdNode(this);
            }
            if (flags & nodeSeparatedDropDown)
                button->SetSeparatedDropDown(true);
        }
        else if (page != NULL)
            button = page->CreateButtonFromNode(page, this, this);
        if (button != NULL && parentButton != NULL)
            parentButton->ChildButtonInsertAt(parentButton->ChildButtonGetCount(), button);
    }
    catch (CException* e)
    {
        // The exception ends here and the caller gets NULL. BuildPageButtons takes that for a node
        // without a button of its own, so the children are built with no parent button.
        e->Delete();
        delete button;
        return NULL;
    }
    return button;
}

// Takes over the button: after false it has been deleted and the caller must not touch it again.
bool CExtRibbonNode::AppendOrDelete(CExtRibbonPage* page, CExtBarButton* button)
{
    if (page != NULL && page->InsertSpecButton(-1, button, false))
        return true;
    if (button != NULL && button->GetParentButton() != NULL)
    {
        // CreateRibbonButton has already entered the button in its parent's child list, so it is
        // taken out before the delete; otherwise the parent would keep a dangling pointer.
        CExtBarButton* parent = button->GetParentButton();
        parent->ChildButtonRemove(parent->ChildButtonGetIndexOf(button), 1, false);
    }
    delete button;
    return false;
}

// Creates the node's own button first, so that the children have a parent to attach to, but gives
// it to the page last, after the children. A parent flagged nodeChildrenNoButtons cuts off this
// node and its subtree, which counts as success. Without an own button, children flagged
// nodeInParentOnly are left out.
bool CExtRibbonNode::BuildPageButtons(CExtRibbonPage* page, CExtBarButton* parentButton, bool createOwn)
{
    CExtCustomizeCmdTreeNode* parent = GetParentNode();
    if (parent != NULL && (parent->GetFlags() & nodeChildrenNoButtons) != 0)
        return true;
    CExtBarButton* own = createOwn ? CreateRibbonButton(page, parentButton) : NULL;
    for (int i = 0; i < GetNodeCount(); i++)
    {
        CExtCustomizeCmdTreeNode* child = GetNodeAt(i);
        if (own == NULL && (child->GetFlags() & nodeInParentOnly) != 0)
            continue;
        if (!IsRibbonNode(child))
            continue;
        if (!static_cast<CExtRibbonNode*>(child)->BuildPageButtons(page, own, true))
        {
            delete own;
            return false;
        }
    }
    if (own == NULL)
        return true;
    return AppendOrDelete(page, own);
}

// Builds the children with no parent button, for nodes whose content goes straight onto the page.
// Children flagged nodeInParentOnly are skipped for that reason, and the first failure ends the
// walk.
bool CExtRibbonNode::BuildChildrenAtTop(CExtRibbonPage* page)
{
    for (int i = 0; i < GetNodeCount(); i++)
    {
        CExtCustomizeCmdTreeNode* child = GetNodeAt(i);
        if ((child->GetFlags() & nodeInParentOnly) != 0 || !IsRibbonNode(child))
            continue;
        if (!static_cast<CExtRibbonNode*>(child)->BuildPageButtons(page, NULL, true))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Groups, tool groups, tool buttons, labels, launchers

CExtRibbonNodeGroup::CExtRibbonNodeGroup(UINT cmdId, CExtCustomizeCmdTreeNode* parent, DWORD flags, LPCTSTR caption,
                                         DWORD lParam)
    : CExtRibbonNode(cmdId, cmdId, parent, flags, caption, caption, caption, lParam)
{
}

CRuntimeClass* CExtRibbonNodeGroup::GetButtonRuntimeClass()
{
    return RUNTIME_CLASS(CExtRibbonButtonGroup);
}

// A group has list text only below a parent that is not a group itself. IsKindOf also matches tool
// groups, so a group nested in one has none, and neither does a root.
bool CExtRibbonNodeGroup::HasListText() const
{
    CExtCustomizeCmdTreeNode* parent = const_cast<CExtRibbonNodeGroup*>(this)->GetParentNode();
    return parent != NULL && !parent->IsKindOf(RUNTIME_CLASS(CExtRibbonNodeGroup));
}

CExtRibbonNodeToolGroup::CExtRibbonNodeToolGroup(UINT cmdId, CExtCustomizeCmdTreeNode* parent, DWORD flags,
                                                 LPCTSTR caption, DWORD lParam)
    : CExtRibbonNodeGroup(cmdId, parent, flags, caption, lParam)
{
}

CRuntimeClass* CExtRibbonNodeToolGroup::GetButtonRuntimeClass()
{
    return RUNTIME_CLASS(CExtRibbonButtonToolGroup);
}

CExtRibbonNodeToolButton::CExtRibbonNodeToolButton(UINT cmdId, CExtCustomizeCmdTreeNode* parent, DWORD flags,
                                                   LPCTSTR caption, DWORD lParam)
    : CExtRibbonNode(cmdId, cmdId, parent, flags, caption, caption, caption, lParam)
{
    CExtRibbonNodeToolButton::ResetRibbonDefaults();
}

// With a single rule, SizeModeForLevel returns that rule's mode at each level, so the button does
// not change size as the ribbon shrinks.
void CExtRibbonNodeToolButton::ResetRibbonDefaults()
{
    CExtRibbonNode::ResetRibbonDefaults();
    SetRules({g_ruleLevel10Small});
}

// Answers small for the minimum, current and maximum alike. SetSizeMode still writes the members,
// but the value does not show through this getter.
int CExtRibbonNodeToolButton::GetSizeMode(int) const
{
    return modeSmall;
}

// The reset runs on each button build, before NULL sends CreateRibbonButton to the page for the
// button itself.
CRuntimeClass* CExtRibbonNodeToolButton::GetButtonRuntimeClass()
{
    ResetRibbonDefaults();
    return NULL;
}

CExtRibbonNodeLabel::CExtRibbonNodeLabel(UINT cmdId, CExtCustomizeCmdTreeNode* parent, DWORD flags, LPCTSTR caption,
                                         DWORD lParam)
    : CExtRibbonNode(cmdId, cmdId, parent, flags, caption, caption, caption, lParam)
{
    CExtRibbonNodeLabel::ResetRibbonDefaults();
}

void CExtRibbonNodeLabel::ResetRibbonDefaults()
{
    CExtRibbonNode::ResetRibbonDefaults();
    SetRules({g_ruleLevel10Medium});
}

int CExtRibbonNodeLabel::GetSizeMode(int) const
{
    return modeSmall;
}

// Resets like a tool button, but names a class, so the label is created here and not by the page.
CRuntimeClass* CExtRibbonNodeLabel::GetButtonRuntimeClass()
{
    ResetRibbonDefaults();
    return RUNTIME_CLASS(CExtBarLabelButton);
}

CExtRibbonNodeDialogLauncher::CExtRibbonNodeDialogLauncher(UINT cmdId, CExtCustomizeCmdTreeNode* parent, DWORD lParam)
    : CExtRibbonNode(cmdId, cmdId, parent, 0, NULL, NULL, NULL, lParam)
{
    CExtRibbonNodeDialogLauncher::ResetRibbonDefaults();
}

void CExtRibbonNodeDialogLauncher::ResetRibbonDefaults()
{
    CExtRibbonNode::ResetRibbonDefaults();
    SetRules({g_ruleLevel10Small});
}

int CExtRibbonNodeDialogLauncher::GetSizeMode(int) const
{
    return modeSmall;
}

CRuntimeClass* CExtRibbonNodeDialogLauncher::GetButtonRuntimeClass()
{
    ResetRibbonDefaults();
    return RUNTIME_CLASS(CExtRibbonButtonDialogLauncher);
}

// ---------------------------------------------------------------------------
// Tab pages and the collections

CExtRibbonNodeTabPage::CExtRibbonNodeTabPage(UINT cmdId, CExtCustomizeCmdTreeNode* parent, LPCTSTR caption,
                                             DWORD lParam)
    : CExtRibbonNode(cmdId, cmdId, parent, 0, caption, caption, caption, lParam)
{
}

CRuntimeClass* CExtRibbonNodeTabPage::GetButtonRuntimeClass()
{
    // With no rules, SizeModeForLevel gives the maximum mode at each level.
    m_arrRules.RemoveAll();
    return RUNTIME_CLASS(CExtRibbonButtonTabPage);
}

bool CExtRibbonNodeTabPage::IsSelectedPage()
{
    CExtRibbonNodeTabPageCollection* pages = DYNAMIC_DOWNCAST(CExtRibbonNodeTabPageCollection, GetParentNode());
    return pages != NULL && pages->GetSelectedPage() >= 0 && pages->GetSelectedPage() == pages->GetNodeIndex(this);
}

// Gives each page of the collection a tab button but builds the contents of the selected page
// alone, which go onto the page before the tab. The parent button is ignored, and a tab page
// outside a tree fails because its selection is kept by the parent.
bool CExtRibbonNodeTabPage::BuildPageButtons(CExtRibbonPage* page, CExtBarButton*, bool createOwn)
{
    if (GetParentNode() == NULL)
        return false;
    CExtBarButton* own = createOwn ? CreateRibbonButton(page, NULL) : NULL;
    if (IsSelectedPage() && !BuildChildrenAtTop(page))
    {
        delete own;
        return false;
    }
    if (own == NULL)
        return true;
    own->SetInitialCmdNode(this);
    own->SetCmdNode(this);
    return AppendOrDelete(page, own);
}

CExtRibbonNodeTabPageCollection::CExtRibbonNodeTabPageCollection(CExtCustomizeCmdTreeNode* parent)
    : CExtRibbonNode(0, 0, parent), m_nSelectedPage(-1)
{
}

// An index outside the nodes clears the selection: with 3 pages, 3 becomes -1. Add the pages
// before calling this.
void CExtRibbonNodeTabPageCollection::SetSelectedPage(int index)
{
    m_nSelectedPage = (index < 0 || index >= GetNodeCount()) ? -1 : index;
}

void CExtRibbonNodeTabPageCollection::Serialize(CArchive& ar)
{
    CExtRibbonNode::Serialize(ar);
    if (ar.IsStoring())
    {
        ar << (DWORD)m_nSelectedPage;
        return;
    }
    DWORD selected = 0;
    ar >> selected;
    // The index is checked against the nodes present after the base class has loaded. A stored -1
    // travels as a DWORD and turns back into -1 in the cast.
    SetSelectedPage((int)selected);
}

void CExtRibbonNodeTabPageCollection::AssignFromOther(const CExtCustomizeCmdTreeNode& other)
{
    CExtRibbonNode::AssignFromOther(other);
    const CExtRibbonNodeTabPageCollection* pages =
        DYNAMIC_DOWNCAST(CExtRibbonNodeTabPageCollection, const_cast<CExtCustomizeCmdTreeNode*>(&other));
    m_nSelectedPage = pages != NULL ? pages->m_nSelectedPage : -1;
}

// The collection has no button of its own and ignores createOwn. Unlike the base version, this
// override does not look at the parent's nodeChildrenNoButtons flag.
bool CExtRibbonNodeTabPageCollection::BuildPageButtons(CExtRibbonPage* page, CExtBarButton*, bool)
{
    return BuildChildrenAtTop(page);
}

CExtRibbonNodeQuickAccessButtonsCollection::CExtRibbonNodeQuickAccessButtonsCollection(CExtCustomizeCmdTreeNode* parent)
    : CExtRibbonNode(0, 0, parent)
{
}

bool CExtRibbonNodeQuickAccessButtonsCollection::BuildPageButtons(CExtRibbonPage* page, CExtBarButton*, bool)
{
    return BuildChildrenAtTop(page);
}

CExtRibbonNodeRightButtonsCollection::CExtRibbonNodeRightButtonsCollection(CExtCustomizeCmdTreeNode* parent)
    : CExtRibbonNode(0, 0, parent)
{
}

bool CExtRibbonNodeRightButtonsCollection::BuildPageButtons(CExtRibbonPage* page, CExtBarButton*, bool)
{
    return BuildChildrenAtTop(page);
}

CExtRibbonNodeMdiRightButtons::CExtRibbonNodeMdiRightButtons(CExtCustomizeCmdTreeNode* parent, DWORD lParam)
    : CExtRibbonNode(0, 0, parent, 0, NULL, NULL, NULL, lParam)
{
}

CRuntimeClass* CExtRibbonNodeMdiRightButtons::GetButtonRuntimeClass()
{
    m_arrRules.RemoveAll();
    return RUNTIME_CLASS(CExtBarMdiRightButton);
}

// Marks the button with the hidden style as soon as it exists; a NULL from the base class is
// passed on.
CExtBarButton* CExtRibbonNodeMdiRightButtons::CreateRibbonButton(CExtRibbonPage* page, CExtBarButton* parentButton)
{
    CExtBarButton* button = CExtRibbonNode::CreateRibbonButton(page, parentButton);
    if (button != NULL)
        button->ModifyStyle(g_styleHidden);
    return button;
}

// ---------------------------------------------------------------------------
// Galleries and the file node

CExtRibbonNodeGallery::CExtRibbonNodeGallery(UINT cmdId, CExtCustomizeCmdTreeNode* parent, DWORD flags,
                                             LPCTSTR toolbarText, LPCTSTR menuText, LPCTSTR nodeName, DWORD lParam)
    : CExtRibbonNode(cmdId, cmdId, parent, flags, toolbarText, menuText, nodeName, lParam)
{
    CExtRibbonNodeGallery::ResetRibbonDefaults();
}

void CExtRibbonNodeGallery::ResetRibbonDefaults()
{
    CExtRibbonNode::ResetRibbonDefaults();
    m_sizeControl = CSize(382, 315);
    m_sizeMin = CSize(40, 60);
    m_sizeMax = CSize(-1, -1);
}

CRuntimeClass* CExtRibbonNodeGallery::GetButtonRuntimeClass()
{
    return RUNTIME_CLASS(CExtRibbonButtonGallery);
}

// Child nodes are not walked, so they get no buttons on the page. A failed creation counts as
// success, as in the base class.
bool CExtRibbonNodeGallery::BuildPageButtons(CExtRibbonPage* page, CExtBarButton* parentButton, bool createOwn)
{
    CExtBarButton* own = createOwn ? CreateRibbonButton(page, parentButton) : NULL;
    return own == NULL || AppendOrDelete(page, own);
}

void CExtRibbonNodeGallery::Serialize(CArchive& ar)
{
    CExtRibbonNode::Serialize(ar);
    if (ar.IsStoring())
    {
        WriteSize(ar, m_sizeControl);
        WriteSize(ar, m_sizeMin);
        WriteSize(ar, m_sizeMax);
        return;
    }
    // The sizes go through locals, so an archive that ends early leaves the three members as they
    // were.
    CSize sizes[3];
    for (CSize& size : sizes)
        ReadSize(ar, size);
    m_sizeControl = sizes[0];
    m_sizeMin = sizes[1];
    m_sizeMax = sizes[2];
}

void CExtRibbonNodeGallery::AssignFromOther(const CExtCustomizeCmdTreeNode& other)
{
    CExtRibbonNode::AssignFromOther(other);
    const CExtRibbonNodeGallery* gallery =
        DYNAMIC_DOWNCAST(CExtRibbonNodeGallery, const_cast<CExtCustomizeCmdTreeNode*>(&other));
    // A source that is not a gallery has no sizes. The reset also undoes the modes, levels, rules
    // and ribbon flags that the base class has just copied, while the copied icons stay.
    if (gallery == NULL)
    {
        ResetRibbonDefaults();
        return;
    }
    m_sizeControl = gallery->m_sizeControl;
    m_sizeMin = gallery->m_sizeMin;
    m_sizeMax = gallery->m_sizeMax;
}

CExtRibbonNodeFile::CExtRibbonNodeFile(CExtCustomizeCmdTreeNode* parent)
    : CExtRibbonNodeGallery(0, parent, 0, NULL, NULL, NULL, 0)
{
    CExtRibbonNodeFile::ResetRibbonDefaults();
}

// Uses one size for control, minimum and maximum, which leaves no room for resizing; without a
// paint manager it is taken unscaled. The ribbon flags are added after the base reset because that
// reset assigns the whole value.
void CExtRibbonNodeFile::ResetRibbonDefaults()
{
    CExtRibbonNodeGallery::ResetRibbonDefaults();
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    const CSize size(pm != NULL ? pm->ScaleByDpi(350, 0) : 350, pm != NULL ? pm->ScaleByDpi(330, 1) : 330);
    m_sizeControl = m_sizeMin = m_sizeMax = size;
    m_dwRibbonFlags |= g_fileRibbonFlags;
}

void CExtRibbonNodeFile::Serialize(CArchive& ar)
{
    // The flag is set before the base class writes and tested again after it has run. When it is
    // missing on loading, no key tips are read and the node keeps those it has.
    if (ar.IsStoring())
        ModifyFlagsEx(kExtraFileKeyTips);
    CExtRibbonNodeGallery::Serialize(ar);
    if ((GetFlagsEx() & kExtraFileKeyTips) == 0)
        return;
    if (ar.IsStoring())
    {
        KeyTips[0].Serialize(ar);
        KeyTips[1].Serialize(ar);
        return;
    }
    // Both key tips are read before either is stored, so a throw in the second does not leave a
    // mixed pair.
    CExtCustomizeCmdKeyTip loaded[2];
    loaded[0].Serialize(ar);
    loaded[1].Serialize(ar);
    KeyTips[0] = loaded[0];
    KeyTips[1] = loaded[1];
}

// Adds nothing to the page, and reports success so that the walk goes on with the nodes after it.
bool CExtRibbonNodeFile::BuildPageButtons(CExtRibbonPage*, CExtBarButton*, bool)
{
    return true;
}
