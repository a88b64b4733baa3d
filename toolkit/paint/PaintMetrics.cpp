// The paint manager's small metrics, the bar metrics read from the class
// library's control-bar fields, and the animation parameters each theme
// gives to animated objects.
#include <afxext.h>

#include <initializer_list>

#include "ExtBarStateQuery.h"
#include "toolbars/ExtToolControlBar.h"
#include "PaintManager.h"
#include "bars/ExtControlBar.h"

namespace
{

// Toolkit bars answer from their own docking state; a class-library bar
// only by its alignment.
CExtControlBar* ExtBar(CControlBar* bar)
{
    // The result is NULL for a bar that is not a CExtControlBar, and the helpers below use that to
    // choose their branch. The docking and floating helpers then read the bar itself, so their
    // callers must rule out a NULL bar first.
    return DYNAMIC_DOWNCAST(CExtControlBar, bar);
}

bool IsDockedHorizontally(CControlBar* bar)
{
    CExtControlBar* e = ExtBar(bar);
    return e != NULL ? e->IsDockedHorizontally() : (bar->m_dwStyle & CBRS_ORIENT_HORZ) != 0;
}

bool IsDockedVertically(CControlBar* bar)
{
    CExtControlBar* e = ExtBar(bar);
    return e != NULL ? e->IsDockedVertically() : (bar->m_dwStyle & CBRS_ORIENT_VERT) != 0;
}

bool IsFloating(CControlBar* bar)
{
    CExtControlBar* e = ExtBar(bar);
    return e != NULL ? e->IsFloating() : bar->IsFloating() != FALSE;
}

bool BarFlag(CControlBar* bar, DWORD flag)
{
    CExtControlBar* e = ExtBar(bar);
    // A class-library bar has no toolkit flags, so for it the answer is false whatever flag is
    // asked for.
    return e != NULL && (e->m_dwBarFlags & flag) != 0;
}

bool IsMenuBar(CControlBar* bar)
{
    return IsKindOfClassNamed(bar, "CExtMenuControlBar");
}

// Office 2003 looks draw their own bar shapes only with enough colours.
bool IsRichDisplay(const CExtPaintManager& pm)
{
    return CExtPaintManager::GetDisplayBitsPerPixel() > 8 && !pm.IsHighContrast();
}

const CExtAnimationParameters* Animation(int set)
{
    return ExtAnimationParameterSet(set);
}

bool IsAnyOf(const CObject* object, std::initializer_list<LPCSTR> classNames)
{
    for (LPCSTR name : classNames)
        if (IsKindOfClassNamed(object, name))
            return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Small metrics

int CExtPaintManager::GetMenuBreakGap() const
{
    return 6;
}

int CExtPaintManagerXP::GetMenuBreakGap() const
{
    return 1;
}

SIZE& CExtPaintManager::GetPushedOffset(SIZE& offset)
{
    // The caller's own SIZE is filled and returned by reference, so the call can stand inside an
    // expression without a temporary. The overrides keep to this.
    offset.cx = offset.cy = 1;
    return offset;
}

SIZE& CExtPaintManagerXP::GetPushedOffset(SIZE& offset)
{
    offset.cx = offset.cy = 0;
    return offset;
}

SIZE& CExtPaintManagerNativeXP::GetPushedOffset(SIZE& offset)
{
    // With themed controls the offset is 0, as in the XP look; without them it is 1, as in the
    // base look. The state is asked for on each call, so a theme change takes effect at once.
    offset.cx = offset.cy = g_PaintManagerHolder.m_themeApi.IsControlsThemed() ? 0 : 1;
    return offset;
}

SIZE& CExtPaintManagerOffice2003::GetRoundedCornerSize(SIZE& size)
{
    size.cx = size.cy = IsHighContrast() ? 0 : 4;
    return size;
}

// ---------------------------------------------------------------------------
// Bar metrics

void CExtPaintManager::AdjustBarRect(CControlBar* bar, RECT& rect)
{
    if (bar == NULL)
        return;
    // Negative values shrink the rectangle, with the larger inset along the bar's length. A
    // vertical bar of 0,0,30,200 becomes 1,2,29,198. Bars that are not docked vertically, floating
    // ones included, take the other branch.
    if (IsDockedVertically(bar))
        ::InflateRect(&rect, -1, -2);
    else
        ::InflateRect(&rect, -2, -1);
}

void CExtPaintManagerXP::AdjustBarRect(CControlBar* bar, RECT& rect)
{
    if (bar == NULL)
        return;
    ::InflateRect(&rect, -1, -1);
}

void CExtPaintManagerOffice2003::AdjustBarRect(CControlBar* bar, RECT& rect)
{
    // On a display with enough colours the bar keeps its full rectangle. Otherwise the XP inset of
    // 1 pixel a side applies.
    if (IsRichDisplay(*this))
        return;
    CExtPaintManagerXP::AdjustBarRect(bar, rect);
}

int CExtPaintManager::GetBarLayoutGap(CControlBar* bar)
{
    return bar != NULL && IsMenuBar(bar) ? 0 : 6;
}

int CExtPaintManagerOffice2003::GetBarLayoutGap(CControlBar* bar)
{
    // The NULL test has to come first because IsFloating and the later checks read the bar. A
    // floating bar loses its gap only without kEraseBackground and on a rich display; the rest get
    // the inherited gap.
    if (bar != NULL && IsFloating(bar) && !BarFlag(bar, CExtControlBar::kEraseBackground) && IsRichDisplay(*this))
        return 0;
    return CExtPaintManagerXP::GetBarLayoutGap(bar);
}

bool CExtPaintManagerOffice2003::UsesFloatingBarGradient(CControlBar* bar)
{
    if (bar == NULL || IsHighContrast())
        return CExtPaintManagerXP::UsesFloatingBarGradient(bar);
    // One of these conditions is enough to turn the gradient off. The dock site is checked here,
    // so the return below only has to deal with the dock bar.
    if (BarFlag(bar, CExtControlBar::kEraseBackground) || bar->m_pDockSite == NULL || IsMenuBar(bar) ||
        IsKindOfClassNamed(bar, "CExtPanelControlBar") || !IsFloating(bar) || GetDisplayBitsPerPixel() <= 8)
        return false;
    // This comes down to a simple either-or: the bar has a dock bar, or it carries
    // kNonFrameParent. With that flag set, a missing dock bar does not matter.
    return (bar->m_pDockBar != NULL && !BarFlag(bar, CExtControlBar::kNonFrameParent)) ||
           BarFlag(bar, CExtControlBar::kNonFrameParent);
}

void CExtPaintManager::CalcFixedBarNcRect(CControlBar* bar, RECT& rect)
{
    if (bar == NULL)
        return;
    // CalcInsideRect takes a CRect by reference and changes it in place, so the work is done on a
    // copy that is then written back to the caller's RECT.
    CRect inside(rect);
    bar->CalcInsideRect(inside, IsDockedHorizontally(bar) ? TRUE : FALSE);
    rect = inside;
}

// ---------------------------------------------------------------------------
// Animation parameters

const CExtAnimationParameters* CExtPaintManager::GetAnimationParameters(int kind, CObject* object, LPARAM value1,
                                                                        LPARAM value2) const
{
    (void)kind;
    (void)object;
    (void)value1;
    (void)value2;
    return Animation(CExtAnimationParameterSets::kNone);
}

const CExtAnimationParameters* CExtPaintManagerNativeXP::GetAnimationParameters(int kind, CObject* object,
                                                                                LPARAM value1, LPARAM value2) const
{
    (void)kind;
    (void)value1;
    (void)value2;
    CExtPaintManagerAutoPtr& holder = g_PaintManagerHolder;
    // The composition state is queried last, and only for buttons and spin controls on a system
    // that passes the first test.
    if (holder.m_bOsWin2000Later && IsAnyOf(object, {"CExtButton", "CExtSpinWnd"}) &&
        holder.m_dwmApi.IsCompositionEnabled())
        return Animation(CExtAnimationParameterSets::kSeven);
    return Animation(CExtAnimationParameterSets::kNone);
}

const CExtAnimationParameters* CExtPaintManagerOffice2007_Impl::GetAnimationParameters(int kind, CObject* object,
                                                                                       LPARAM value1,
                                                                                       LPARAM value2) const
{
    (void)value1;
    (void)value2;
    typedef CExtAnimationParameterSets Sets;
    if (IsHighContrast() || !g_PaintManagerHolder.m_bOsWin2000Later || object == NULL)
        return Animation(Sets::kNone);
    // The class tests run in order and the first match decides. Up to the CExtBarButton test, kind
    // plays no part.
    if (IsAnyOf(object, {"CExtButton", "CExtScrollBar"}))
        return Animation(Sets::kSeven);
    if (IsAnyOf(object, {"CExtDatePickerWnd", "CExtDurationWnd", "CExtSpinWnd"}))
        return Animation(Sets::kSix);
    if (IsKindOfClassNamed(object, "CExtRibbonGalleryWnd"))
        return Animation(Sets::kFive);
    if (!IsKindOfClassNamed(object, "CExtBarButton"))
        return Animation(Sets::kNone);

    // The cast is made only when the runtime class confirms it. Otherwise button stays NULL, and
    // so do parent and bar, which avoids calls through a pointer of the wrong type.
    const CExtBarButton* button = object->IsKindOf(RUNTIME_CLASS(CExtBarButton)) ? (const CExtBarButton*)object : NULL;
    CObject* parent = button != NULL ? button->GetParentButton() : NULL;
    CObject* bar = button != NULL ? button->GetBar() : NULL;
    if (IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_LunaBlue)) ||
        IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_Silver)) ||
        IsKindOf(RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_Obsidian)))
    {
        bool onRibbonBar = IsKindOfClassNamed(bar, "CExtRibbonBar");
        // In the three R3 themes, buttons with a parent button get no animation. On a ribbon bar
        // the same goes for the file button and for buttons to which the bar gives an index of 0
        // or more. The bar is queried only once it is known to be a ribbon bar.
        if (parent != NULL ||
            (onRibbonBar && (IsKindOfClassNamed(object, "CExtRibbonButtonFile") ||
                             ExtQueryBarState(bar, kExtRibbonBarButtonIndex, reinterpret_cast<LPARAM>(object)) >= 0)))
            return Animation(Sets::kNone);
    }
    // From here on, only buttons on a ribbon page are left.
    if (!IsKindOfClassNamed(bar, "CExtRibbonPage"))
        return Animation(Sets::kNone);
    // Kinds 0 and 1 are switched off for the launcher. Its other kinds go on through the tests
    // below.
    if (IsKindOfClassNamed(object, "CExtRibbonButtonDialogLauncher") && (kind == 0 || kind == 1))
        return Animation(Sets::kNone);
    if (IsKindOfClassNamed(object, "CExtRibbonButtonGroup"))
        return Animation(parent == NULL ? Sets::kFive : Sets::kNone);
    if (IsKindOfClassNamed(object, "CExtRibbonButtonTabPage"))
        return Animation(kind != 0 ? Sets::kSeven : Sets::kNone);
    // These buttons get set five for kind 0 as well, so they must be tested before the final rule,
    // which gives kind 0 no animation.
    if (IsKindOfClassNamed(parent, "CExtRibbonButtonToolGroup") ||
        IsAnyOf(object, {"CExtRibbonButtonFile", "CExtRibbonButtonQuickAccessContentExpand"}))
        return Animation(Sets::kFive);
    return Animation(kind != 0 ? Sets::kFive : Sets::kNone);
}
