// What the ribbon drawing reads of the ribbon's objects, taken from the
// ribbon classes themselves: one plain record per object, so that the
// painters see a button, page or bar the same way whatever its class.
#include "PaintRibbonRecords.h"

#include "PaintBaseDraw.h"
#include "foundation/ExtNcFrame.h"
#include "ribbon/ExtRibbonButtons.h"
#include "ribbon/ExtRibbonNode.h"
#include "ribbon/ExtRibbonPage.h"

namespace
{
// Copies the state of a live button, page or bar into a plain record by asking its class at the
// moment of the call; later changes do not reach the record. Each record starts with the defaults
// for "no such object" and is returned that way for null. Pointers in it lead to the live objects,
// so it is meant for use while these exist. The yes-or-no questions at the end build on each
// other, up to whether the ribbon draws a push button itself.
int KindOf(const CExtBarButton* button)
{
    typedef ExtRibbonButtonFacts Facts;
    if (button == NULL)
        return Facts::kNone;
    // Asked first, so a separator is reported as such whatever its class.
    if (button->IsSeparator())
        return Facts::kSeparator;
    // Asked before the plain group, so an object that answers to both classes counts as a tool
    // group.
    if (button->IsKindOf(RUNTIME_CLASS(CExtRibbonButtonToolGroup)))
        return Facts::kToolGroup;
    if (button->IsKindOf(RUNTIME_CLASS(CExtRibbonButtonGroup)))
        return Facts::kGroup;
    if (button->IsKindOf(RUNTIME_CLASS(CExtRibbonButton)) || button->IsKindOf(RUNTIME_CLASS(CExtRibbonButtonTabPage)) ||
        button->IsKindOf(RUNTIME_CLASS(CExtRibbonButtonDialogLauncher)))
        return Facts::kRibbonButton;
    return Facts::kBarButton;
}

// The window's font, or NULL without a window (the theme's ribbon font then).
CFont* WindowFont(CWnd* window)
{
    // MFC may hand out a temporary object from GetFont, so the pointer should not be kept beyond
    // the current drawing.
    return window != NULL && window->GetSafeHwnd() != NULL ? window->GetFont() : NULL;
}

// The window's client rectangle; empty without a window.
RECT ClientOf(CWnd* window)
{
    // Unlike WindowFont this has no null test of its own; both callers check their pointer first.
    RECT r = {0, 0, 0, 0};
    if (window->GetSafeHwnd() != NULL)
        window->GetClientRect(&r);
    return r;
}

// Bit 0: hosted in a popup; bit 1: as the minimised ribbon's page.
BYTE PageState(const CExtRibbonPage& page)
{
    // Gives 0 outside a popup, 1 for a popup showing one collapsed group, and 3, both bits, for
    // the minimised ribbon's page.
    if (!page.IsPopupHosted())
        return 0;
    return page.IsShowingCollapsedGroup() ? 1 : 3;
}
} // namespace

ExtRibbonButtonFacts zvpaint::RibbonButtonFactsOf(CObject* object)
{
    ExtRibbonButtonFacts f;
    CExtBarButton* button = AsBarButton(object);
    f.kind = KindOf(button);
    if (button == NULL)
        return f;
    CExtBarButton* parent = button->GetParentButton();
    f.parentKind = KindOf(parent);
    f.parentHasParent = parent != NULL && parent->GetParentButton() != NULL;
    f.node = ExtRibbonNodeOf(button);
    // These point into the node itself, so a change made through them changes the button's own
    // icons.
    if (f.node != NULL)
        f.smallIcon = &f.node->SmallIcon(), f.largeIcon = &f.node->LargeIcon();
    f.mode = button->GetRibbonSizeMode();
    CExtRibbonButton* ribbonButton = DYNAMIC_DOWNCAST(CExtRibbonButton, button);
    // Other buttons have no ribbon answer, so being able to open a menu stands in for it.
    f.dropDown = ribbonButton != NULL ? ribbonButton->HasRibbonDropDown() : button->IsAbleToTrackMenu();
    // A ribbon button's caption whatever its current mode (small buttons show none).
    f.text = ribbonButton != NULL ? button->CExtBarButton::GetText() : button->GetText();
    f.rect = button->Rect();
    f.visible = button->IsVisible() && !button->IsHidden();
    f.hover = button->IsHover();
    f.pushed = button->IsPressed();
    f.enabled = button->IsEnabled();
    // For groups this is only provisional; the group block below replaces it with the group's own
    // popup state.
    f.popupOpen = button->IsTracking();
    CExtToolControlBar* bar = button->GetBar();
    f.barFont = WindowFont(bar);
    // Looks at the whole bar: a tracked button other than this one sets it too. A negative index
    // means none.
    f.barTracking = bar != NULL && bar->GetMenuTrackingButton() >= 0;
    // The cast gives NULL for a button without a bar or on another kind of bar, and the page
    // fields keep their defaults.
    if (CExtRibbonPage* page = DYNAMIC_DOWNCAST(CExtRibbonPage, bar))
    {
        f.barIsPage = true;
        f.pageState = PageState(*page);
    }
    if (CExtRibbonButtonGroup* group = DYNAMIC_DOWNCAST(CExtRibbonButtonGroup, button))
    {
        f.collapsed = group->IsGroupCollapsed();
        f.popupOpen = (group->GetGroupState() & CExtRibbonButtonGroup::statePopupOpen) != 0;
    }
    // Filled for whatever button sits on a ribbon bar, not just the file button.
    f.ribbonBar = DYNAMIC_DOWNCAST(CExtRibbonBar, bar);
    return f;
}

ExtRibbonPageFacts zvpaint::RibbonPageFactsOf(CExtRibbonPage* page)
{
    ExtRibbonPageFacts f;
    if (page == NULL)
        return f;
    f.exists = true;
    f.inPopup = page->IsPopupHosted();
    f.font = WindowFont(page);
    f.rect = ClientOf(page);
    // Takes the last visible group in index order, not the largest right edge. With right edges
    // 120, 240 and 300 and the third group hidden, the result is 240; with none visible it stays
    // -1.
    for (int i = 0; i < page->GetGroupButtonCount(); ++i)
    {
        CExtBarButton* group = page->GetGroupButton(i);
        if (group->IsVisible() && !group->IsHidden())
            f.lastGroupRight = group->Rect().right;
    }
    f.state = PageState(*page);
    return f;
}

ExtRibbonBarFacts zvpaint::RibbonBarFactsOf(CExtRibbonBar* bar)
{
    ExtRibbonBarFacts f;
    if (bar == NULL)
        return f;
    f.exists = true;
    f.quickAccessButtons = bar->GetQuickAccessButtonCount();
    f.frame = bar->GetSafeHwnd() != NULL ? bar->GetTopLevelParent() : NULL;
    f.client = ClientOf(bar);
    f.drawsIntoCaption = bar->IsCaptionIntegrated();
    // The position above the ribbon only counts when the bar draws into the caption at all.
    f.quickAccessInCaption = f.drawsIntoCaption && bar->IsQuickAccessAbove();
    f.customizing = bar->IsCustomizeMode();
    return f;
}

CExtRibbonBar* zvpaint::AsRibbonBar(CObject* bar)
{
    return bar != NULL ? DYNAMIC_DOWNCAST(CExtRibbonBar, bar) : NULL;
}

bool zvpaint::IsRibbonPageBar(const CWnd* bar)
{
    return bar != NULL && bar->IsKindOf(RUNTIME_CLASS(CExtRibbonPage));
}

bool zvpaint::IsInRibbon(CObject* object)
{
    // A button without a bar is not in the ribbon, since IsRibbonPageBar answers false for null.
    CExtBarButton* button = AsBarButton(object);
    // The MDI right button keeps its own look on any bar.
    return button != NULL && IsRibbonPageBar(button->GetBar()) && !IsKindOfClassNamed(object, "CExtBarMdiRightButton");
}

bool zvpaint::IsPlainInRibbon(CObject* object)
{
    CExtBarButton* button = AsBarButton(object);
    return button != NULL && button->IsPlainInRibbon();
}

bool zvpaint::IsDrawnByRibbon(CObject* object)
{
    // An object that is no bar button fails the first test, so it is never the ribbon's to draw.
    return IsInRibbon(object) && !IsPlainInRibbon(object);
}
