// The ribbon buttons: node accessors, texts and icons by size mode, the tab
// page, dialog launcher and content-expand buttons.
#include "ExtRibbonButtons.h"

#include <algorithm>

#include "paint/PaintManager.h"
#include "ExtRibbonNode.h"
#include "ExtRibbonPage.h"

// Gives ribbon buttons their sizes, texts and icons. The size methods of CExtBarButton pass to the
// CExtRibbonNode behind the button and return fixed answers when there is none, so callers need
// not test for a node. A plain ribbon button's CalculateLayout goes through MeasureRibbonButton,
// which takes the current size mode and lets the paint manager fill in the size; text, icon and
// drop-down part follow the same mode. The tab page, launcher and content-expand buttons do not
// derive from the plain ribbon button and set up their own style, text or size.
IMPLEMENT_DYNCREATE(CExtRibbonButton, CExtBarButton)
IMPLEMENT_DYNCREATE(CExtRibbonButtonGroup, CExtRibbonButton)
IMPLEMENT_DYNCREATE(CExtRibbonButtonToolGroup, CExtRibbonButtonGroup)
IMPLEMENT_DYNCREATE(CExtRibbonButtonTabPage, CExtBarButton)
IMPLEMENT_DYNCREATE(CExtRibbonButtonDialogLauncher, CExtBarButton)
IMPLEMENT_DYNCREATE(CExtRibbonButtonQuickAccessContentExpand, CExtBarContentExpandButton)

namespace
{
const UINT g_styleSeparator = 0x1;
const int g_levelMax = CExtRibbonNode::kLevelMax;

CExtPaintManager* Pm()
{
    return g_PaintManagerHolder.GetPaintManager();
}

// Decided by the button's own kind or by the collection that directly holds its node; a NULL node
// leaves only the first test.
bool AlwaysSmall(const CExtBarButton* button, const CExtRibbonNode* node)
{
    if (button->IsKindOf(RUNTIME_CLASS(CExtRibbonButtonDialogLauncher)) || button->IsContentExpandButton())
        return true;
    CExtCustomizeCmdTreeNode* parent = node != NULL ? const_cast<CExtRibbonNode*>(node)->GetParentNode() : NULL;
    return parent != NULL && (parent->IsKindOf(RUNTIME_CLASS(CExtRibbonNodeQuickAccessButtonsCollection)) ||
                              parent->IsKindOf(RUNTIME_CLASS(CExtRibbonNodeRightButtonsCollection)));
}

// The icon of the wanted size, made from the other one when missing.
CExtCmdIcon* IconForMode(const CExtBarButton* button, CExtRibbonNode* node, int mode)
{
    const bool large = mode == CExtRibbonNode::modeLarge;
    CExtCmdIcon& wanted = large ? node->LargeIcon() : node->SmallIcon();
    CExtCmdIcon& other = large ? node->SmallIcon() : node->LargeIcon();
    if (!wanted.IsEmpty())
        return &wanted;
    // With both sizes empty there is nothing to scale, and GetIconPtr falls back to the base icon.
    if (other.IsEmpty())
        return NULL;
    // 32 and 16 are starting values that the paint manager may replace. The scaled icon is stored
    // in the node, so later calls return it from the first test without scaling again.
    CSize size(large ? 32 : 16, large ? 32 : 16);
    if (CExtPaintManager* pm = Pm())
        pm->GetRibbonButtonIconSize(size, const_cast<CExtBarButton*>(button), large ? 2 : 0);
    wanted.AssignScaled(other, size);
    return wanted.IsEmpty() ? NULL : &wanted;
}
} // namespace

// ---------------------------------------------------------------------------
// Node accessors

CExtRibbonNode* ExtRibbonNodeOf(const CExtBarButton* button)
{
    // DYNAMIC_DOWNCAST yields NULL both for a missing node and for one that is not a ribbon node.
    return button != NULL ? DYNAMIC_DOWNCAST(CExtRibbonNode, button->GetCmdNode()) : NULL;
}

// The base bar button's ribbon sizes live here, beside the node they read.
int CExtBarButton::GetRibbonSizeMode(int which) const
{
    CExtRibbonNode* node = ExtRibbonNodeOf(this);
    // Comes before the node is asked, so the mode stored there is masked, not changed.
    // GetSizeModeForLevel does not apply this rule.
    if (AlwaysSmall(this, node))
        return CExtRibbonNode::modeSmall;
    return node != NULL ? node->GetSizeMode(which) : CExtRibbonNode::modeLarge;
}

int CExtBarButton::GetSizeModeForLevel(int level, bool* ruleFlag) const
{
    CExtRibbonNode* node = ExtRibbonNodeOf(this);
    // Cleared first, so the caller gets a defined flag even from a button without a ribbon node.
    if (ruleFlag != NULL)
        *ruleFlag = false;
    return node != NULL ? node->SizeModeForLevel(level, ruleFlag) : CExtRibbonNode::modeLarge;
}

bool CExtBarButton::GetRuleFlagForLevel(int level) const
{
    bool flag = false;
    GetSizeModeForLevel(level, &flag);
    return flag;
}

int CExtBarButton::SetRibbonSizeMode(int mode, int which)
{
    CExtRibbonNode* node = ExtRibbonNodeOf(this);
    return node != NULL ? node->SetSizeMode(mode, which) : CExtRibbonNode::modeLarge;
}

int CExtBarButton::GetCollapseLevel() const
{
    CExtRibbonNode* node = ExtRibbonNodeOf(this);
    return node != NULL ? node->GetCollapseLevel() : g_levelMax;
}

// A bar button only records the level in its node and reports no change; CExtRibbonButtonGroup
// overrides this to collapse or expand.
bool CExtBarButton::ApplyCollapseLevel(int level)
{
    if (CExtRibbonNode* node = ExtRibbonNodeOf(this))
        node->SetCollapseLevel(level);
    return false;
}

int CExtBarButton::GetSizeLevel() const
{
    CExtRibbonNode* node = ExtRibbonNodeOf(this);
    return node != NULL ? node->GetLevel() : g_levelMax;
}

bool CExtBarButton::SetSizeLevel(int level)
{
    CExtRibbonNode* node = ExtRibbonNodeOf(this);
    return node != NULL && node->SetLevel(level);
}

// Widens the caller's range and never narrows it, so both values must be initialised before the
// call. The top level counts, and so does each lower level whose mode or flag differs from the
// level above it. If levels 10 to 7 are large and 6 to 0 small, with the same flag, 10 and 6 count
// and the range becomes 6 to 10. Children, hidden ones included, widen the same range.
void CExtBarButton::GetSizeLevelRange(int& minLevel, int& maxLevel) const
{
    int lastMode = -1;
    bool lastFlag = false;
    for (int level = g_levelMax; level >= 0; level--)
    {
        bool flag = false;
        const int mode = GetSizeModeForLevel(level, &flag);
        if (level == g_levelMax || mode != lastMode || flag != lastFlag)
        {
            minLevel = std::min(minLevel, level);
            maxLevel = std::max(maxLevel, level);
        }
        lastMode = mode;
        lastFlag = flag;
    }
    for (int i = 0; i < ChildButtonGetCount(); i++)
        ChildButtonGetAt(i)->GetSizeLevelRange(minLevel, maxLevel);
}

// Takes a size mode, not a level, and sets it on direct children only. Hidden children keep their
// old mode.
void CExtBarButton::RibbonSetLevelAll(int mode)
{
    for (int i = 0; i < ChildButtonGetCount(); i++)
    {
        CExtBarButton* child = ChildButtonGetAt(i);
        if (child->IsVisible() && !child->IsHidden())
            child->SetRibbonSizeMode(mode);
    }
}

// A negative mode stands for the button's current one. A hidden button measures as zero and so
// takes no room in the layout.
CSize CExtBarButton::MeasureRibbonButton(CDC& dc, int mode)
{
    if (!IsVisible() || IsHidden())
        return CSize(0, 0);
    SIZE size = {0, 0};
    if (CExtPaintManager* pm = Pm())
        pm->MeasureRibbonButton(size, dc, mode < 0 ? GetRibbonSizeMode() : mode, this);
    return size;
}

CSize CExtBarButton::RibbonCalcDropDownSize()
{
    // A window DC for NULL covers the whole screen, so the arrow can be measured without a window
    // of the bar's own.
    CWindowDC dc(NULL);
    SIZE size = {0, 0};
    g_PaintManagerHolder->GetRibbonButtonDropDownArrowSize(size, dc, GetRibbonSizeMode(), this);
    return size;
}

// ---------------------------------------------------------------------------
// The plain ribbon button

CExtRibbonButton::CExtRibbonButton(CExtToolControlBar* bar, UINT cmdId, UINT style) : CExtBarButton(bar, cmdId, style)
{
}

// NULL when the button sits on a bar that is not a ribbon page; callers test for that.
CExtRibbonPage* CExtRibbonButton::GetRibbonPage() const
{
    return DYNAMIC_DOWNCAST(CExtRibbonPage, GetBar());
}

CString CExtRibbonButton::GetText() const
{
    if (GetRibbonSizeMode() == CExtRibbonNode::modeSmall)
        return CString();
    return CExtBarButton::GetText();
}

CExtCmdIcon* CExtRibbonButton::GetIconPtr() const
{
    CExtRibbonNode* node = GetRibbonNode();
    // The nodeBaseIcon flag keeps a node out of the ribbon's own icon choice and scaling.
    if (node == NULL || (node->GetFlags() & CExtRibbonNode::nodeBaseIcon) != 0)
        return CExtBarButton::GetIconPtr();
    CExtCmdIcon* icon = IconForMode(this, node, GetRibbonSizeMode());
    return icon != NULL ? icon : CExtBarButton::GetIconPtr();
}

CSize CExtRibbonButton::CalculateLayout(CDC& dc, CSize, bool)
{
    m_size = MeasureRibbonButton(dc, -1);
    return m_size;
}

CRect CExtRibbonButton::GetRibbonMargins() const
{
    if (const CExtRibbonPage* page = GetRibbonPage())
        return page->GetButtonMargins(this);
    RECT margins = {0, 0, 0, 0};
    if (CExtPaintManager* pm = Pm())
        pm->GetRibbonButtonMargins(margins, const_cast<CExtRibbonButton*>(this));
    return margins;
}

bool CExtRibbonButton::HasRibbonDropDown() const
{
    CExtCustomizeCmdTreeNode* node = GetCmdNode();
    return node != NULL && node->GetNodeCount() > 0;
}

CRect CExtRibbonButton::RectDropDown() const
{
    // Only large mode takes the drop-down part from the theme; the other modes keep the base
    // button's split. RectWithoutDropDown must make the same test so that the two parts match.
    if (GetRibbonSizeMode() != CExtRibbonNode::modeLarge)
        return CExtBarButton::RectDropDown();
    RECT rect = Rect();
    if (CExtPaintManager* pm = Pm())
        pm->GetRibbonButtonDropDownPartRect(rect, const_cast<CExtRibbonButton*>(this));
    return rect;
}

CRect CExtRibbonButton::RectWithoutDropDown() const
{
    if (GetRibbonSizeMode() != CExtRibbonNode::modeLarge)
        return CExtBarButton::RectWithoutDropDown();
    CRect rect = Rect();
    // A button from 0 to 66 whose drop-down part starts at 40 keeps 0 to 40. The max gives an
    // empty rectangle, not an inverted one, if that part starts above the button.
    rect.bottom = std::max(rect.top, RectDropDown().top);
    return rect;
}

CSize CExtRibbonButton::MeasureCollapsedText(CDC& dc)
{
    // Asks the base class because this class's GetText is empty in small mode, while a collapsed
    // button needs its full text measured.
    const CString text = CExtBarButton::GetText();
    CRect rect(0, 0, 0, 0);
    CExtPaintManager* pm = Pm();
    CFont* old = pm != NULL ? dc.SelectObject(&pm->m_fontNormal) : NULL;
    if (!text.IsEmpty())
        dc.DrawText(text, &rect, DT_CALCRECT | DT_SINGLELINE);
    // The old font goes back before returning, since the DC belongs to the caller. Without a paint
    // manager no font was selected and old is NULL.
    if (old != NULL)
        dc.SelectObject(old);
    CSize size = rect.Size();
    if (pm != NULL)
    {
        SIZE arrow = {0, 0};
        // The arrow is measured for large mode whatever the current mode, and adds to the width
        // only.
        pm->GetRibbonButtonDropDownArrowSize(arrow, dc, CExtRibbonNode::modeLarge, this);
        size.cx += arrow.cx;
    }
    return size;
}

// ---------------------------------------------------------------------------
// Tab page, launcher, content expand, file

CExtRibbonButtonTabPage::CExtRibbonButtonTabPage(CExtToolControlBar* bar, UINT cmdId, UINT style)
    : CExtBarButton(bar, cmdId, style)
{
    // The second argument holds the bits to take off, the reverse of CWnd::ModifyStyle.
    ModifyStyle(0, g_styleSeparator);
}

CString CExtRibbonButtonTabPage::GetText() const
{
    if (CExtCustomizeCmdTreeNode* node = GetCmdNode())
    {
        // The order sets the priority: toolbar text, then menu text, then node name.
        const CString texts[] = {node->GetTextInToolbar(NULL, true), node->GetTextInMenu(NULL, true),
                                 node->GetNodeName()};
        for (const CString& text : texts)
            if (!text.IsEmpty())
                return text;
    }
    return CExtBarButton::GetText();
}

CSize CExtRibbonButtonTabPage::CalculateLayout(CDC& dc, CSize sizePreCalc, bool bHorz)
{
    CSize size = CExtBarButton::CalculateLayout(dc, sizePreCalc, bHorz);
    CExtPaintManager* pm = Pm();
    // Adds 16 pixels, scaled by DPI, to the base width: a base of 50 becomes 66 without a paint
    // manager. m_size is then set to the widened size so that it agrees with the result.
    size.cx += pm != NULL ? pm->ScaleByDpi(16, 0) : 16;
    m_size = size;
    return size;
}

BYTE CExtRibbonButtonTabPage::GetSeparatorIntensity() const
{
    CExtRibbonPage* page = DYNAMIC_DOWNCAST(CExtRibbonPage, GetBar());
    return page != NULL ? page->GetTabSeparatorIntensity() : 0;
}

bool CExtRibbonButtonTabPage::IsSelectedTab() const
{
    CExtRibbonNodeTabPage* node = DYNAMIC_DOWNCAST(CExtRibbonNodeTabPage, GetCmdNode());
    return node != NULL && node->IsSelectedPage();
}

CExtRibbonButtonDialogLauncher::CExtRibbonButtonDialogLauncher(CExtToolControlBar* bar, UINT cmdId, UINT style)
    : CExtBarButton(bar, cmdId, style)
{
    ModifyStyle(0, g_styleSeparator);
}

CSize CExtRibbonButtonDialogLauncher::CalculateLayout(CDC&, CSize, bool)
{
    // 17 by 15 is the size without a paint manager; otherwise the theme may overwrite it.
    SIZE size = {17, 15};
    if (CExtPaintManager* pm = Pm())
        pm->GetRibbonDialogLauncherSize(size, this);
    m_size = size;
    return m_size;
}

CExtRibbonButtonQuickAccessContentExpand::CExtRibbonButtonQuickAccessContentExpand(CExtToolControlBar* bar)
    : CExtBarContentExpandButton(bar)
{
    ModifyStyle(0, g_styleSeparator);
}
