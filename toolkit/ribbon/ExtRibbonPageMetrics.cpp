// The ribbon page's group metrics: the theme's answers, in one place so
// that derived pages can change them.
#include "ExtRibbonPage.h"

#include "paint/PaintManager.h"
#include "ExtRibbonButtons.h"
#include "ExtRibbonNode.h"

namespace
{
// Asked anew on each call, so nothing here holds on to a theme. The answer can be NULL, and the
// metrics below then fall back to 0, false or empty margins.
CExtPaintManager* Pm()
{
    return g_PaintManagerHolder.GetPaintManager();
}

// The theme's methods take non-const pointers while the metrics are const methods; the cast
// bridges the two.
CExtRibbonButtonGroup* Mutable(const CExtRibbonButtonGroup* group)
{
    return const_cast<CExtRibbonButtonGroup*>(group);
}
} // namespace

int CExtRibbonPage::GetGroupAreaHeight(const CExtRibbonButtonGroup* group) const
{
    CExtPaintManager* pm = Pm();
    if (pm == NULL)
        return 0;
    // A minimised ribbon keeps only the theme's strip, and that only with
    // the quick access toolbar above.
    if (!IsRibbonExpanded())
        return IsQuickAccessAbove() ? pm->GetRibbonPageCollapsedHeight(const_cast<CExtRibbonPage*>(this)) : 0;
    // The group goes to the theme unchecked, NULL included.
    return pm->GetRibbonGroupHeight(Mutable(group));
}

int CExtRibbonPage::GetGroupCaptionHeight(const CExtRibbonButtonGroup* group) const
{
    // Only a top-level group carries a caption; the bar's own height asks
    // with no group and gets none.
    if (group == NULL || group->GetParentButton() != NULL)
        return 0;
    CExtPaintManager* pm = Pm();
    return pm != NULL ? pm->GetRibbonGroupCaptionHeight(Mutable(group)) : 0;
}

bool CExtRibbonPage::IsGroupCaptionOnTop(const CExtRibbonButtonGroup* group) const
{
    CExtPaintManager* pm = Pm();
    return pm != NULL && pm->IsRibbonGroupCaptionAtTop(Mutable(group));
}

// This says whether a caption applies, not how high it is. On a minimised page's popup a nested
// group answers true here, yet GetGroupCaptionHeight still gives it 0, so its caption rectangle
// has no height.
bool CExtRibbonPage::HasGroupCaption(const CExtRibbonButtonGroup* group) const
{
    return IsShowingMinimizedPage() || group == NULL || group->GetParentButton() == NULL;
}

// The caption is cut from the group's outer rectangle, before margins. With a group from 10 to 100
// and a caption of 16 it is 10 to 26 on top, otherwise 84 to 100.
CRect CExtRibbonPage::GetGroupCaptionRect(const CExtRibbonButtonGroup* group) const
{
    if (group == NULL || !HasGroupCaption(group))
        return CRect(0, 0, 0, 0);
    CRect rect = group->Rect();
    const int caption = GetGroupCaptionHeight(group);
    if (IsGroupCaptionOnTop(group))
        rect.bottom = rect.top + caption;
    else
        rect.top = rect.bottom - caption;
    return rect;
}

// The margins come off first, as four widths and not as a rectangle, then the caption on its own
// side. A group from 10 to 100 with margins 3 above and 2 below and a caption of 16 at the bottom
// leaves 13 to 82.
CRect CExtRibbonPage::GetButtonContentRect(const CExtRibbonButtonGroup* group) const
{
    if (group == NULL)
        return CRect(0, 0, 0, 0);
    CRect rect = group->Rect();
    const CRect m = group->GetRibbonMargins();
    rect.DeflateRect(m.left, m.top, m.right, m.bottom);
    const int caption = GetGroupCaptionHeight(group);
    (IsGroupCaptionOnTop(group) ? rect.top : rect.bottom) += IsGroupCaptionOnTop(group) ? caption : -caption;
    return rect;
}

int CExtRibbonPage::GetButtonSpacing() const
{
    CExtPaintManager* pm = Pm();
    return pm != NULL ? pm->GetRibbonButtonSpacing() : 0;
}

CRect CExtRibbonPage::GetButtonMargins(const CExtRibbonButton* button) const
{
    RECT margins = {0, 0, 0, 0};
    if (CExtPaintManager* pm = Pm())
        pm->GetRibbonButtonMargins(margins, const_cast<CExtRibbonButton*>(button));
    return margins;
}

CRect CExtRibbonPage::GetButtonMargins(const CExtRibbonButtonGroup* group) const
{
    // The cast selects the overload for buttons; without it this method would call itself without
    // end.
    return GetButtonMargins(static_cast<const CExtRibbonButton*>(group));
}

// A missing button, a button without a node and a node with no flags set all answer 0.
DWORD CExtRibbonPage::GetButtonNodeFlags(const CExtBarButton* button) const
{
    CExtCustomizeCmdTreeNode* node = button != NULL ? button->GetCmdNode() : NULL;
    return node != NULL ? node->GetFlags() : 0;
}
