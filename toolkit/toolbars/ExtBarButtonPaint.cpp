// CExtBarButton: measuring, the drop-down arrow part and painting through
// the paint manager's push-button painter.
#include "ExtBarButton.h"

#include <algorithm>

#include "ExtCmdIcon.h"
#include "ExtCmdManager.h"
#include "ExtCustomizeSite.h"
#include "ExtMenuControlBar.h"
#include "ExtToolControlBar.h"
#include "PaintManager.h"
#include "PaintRecords.h"
#include "PopupMenuWnd.h"

namespace
{
// Swaps width and height when the orientation is vertical.
CSize Oriented(int cx, int cy, bool horz)
{
    return horz ? CSize(cx, cy) : CSize(cy, cx);
}

// Known means that the bar has a window, that window has a command profile, and the profile holds
// this button's command. A button off a bar, or on a bar whose window does not exist yet, is
// therefore not known, and CalculateLayout gives it no icon or text size unless it has a node.
bool IsKnownCommand(const CExtBarButton& button)
{
    CExtToolControlBar* bar = button.GetBar();
    if (bar == NULL || bar->GetSafeHwnd() == NULL)
        return false;
    LPCTSTR profile = g_CmdManagerHolder->GetProfileNameForWnd(bar->m_hWnd);
    return profile != NULL && g_CmdManagerHolder->GetCommand(profile, button.GetCmdID(true)) != NULL;
}
} // namespace

// The size grows in stages: icon and text, outer margins, the paint manager's adjustment, the
// arrow strip, the paint manager's extra size. The order matters because each stage works on the
// result of the one before. A button with neither node nor known command keeps sizePreCalc. On
// each path the result is also stored in m_size.
CSize CExtBarButton::CalculateLayout(CDC& dc, CSize sizePreCalc, bool bHorz)
{
    const bool horz = IsNoRotateVerticalLayout() || bHorz;
    // A shown control sets the size alone: a 120x21 control with a sizePreCalc of 23x22 gives
    // 120x22. Without a window its rectangle stays empty, so the width is 0. PaintButton uses the
    // same test to leave the area to the control.
    if (m_pCtrl != NULL && (!IsVertDocked() || IsCtrlVisibleVertically()))
    {
        CRect rc(0, 0, 0, 0);
        if (m_pCtrl->GetSafeHwnd() != NULL)
            m_pCtrl->GetWindowRect(&rc);
        m_size = CSize(rc.Width(), std::max<int>(rc.Height(), (int)sizePreCalc.cy));
        return m_size;
    }
    CSize size = sizePreCalc;
    // A separator takes 6 along the bar and keeps sizePreCalc across it: 23x22 becomes 6x22 in a
    // horizontal bar.
    if (IsSeparator())
        (horz ? size.cx : size.cy) = 6;
    else if (m_pNode != NULL || IsKnownCommand(*this))
    {
        const CRect outer = GetOuterMargins(horz), im = GetIconMargins(horz), tm = GetTextMargins(horz);
        const int align = GetTextAlignment(horz), wrap = GetTextWrapWidth(horz);
        CSize icon(0, 0);
        CExtCmdIcon* pIcon = GetIconPtr();
        if (pIcon != NULL && !pIcon->IsEmpty())
        {
            CSize s = pIcon->GetSize();
            if (IsLargeIcon())
                s = CSize(s.cx * 2, s.cy * 2);
            // The icon itself is not turned in a vertical bar, but its margins are: left and right
            // then add to the height, top and bottom to the width.
            icon = horz ? CSize(s.cx + im.left + im.right, s.cy + im.top + im.bottom)
                        : CSize(s.cx + im.top + im.bottom, s.cy + im.left + im.right);
        }
        CSize text(0, 0);
        const CString str = GetText();
        if (!str.IsEmpty())
        {
            CFont* old = dc.SelectObject(m_pBar != NULL ? m_pBar->GetBarFont(horz) : NULL);
            // With DT_CALCRECT and word breaks, DrawText keeps to the given width and extends the
            // bottom. A negative wrap width means one line, where the right edge is extended
            // instead.
            CRect rc(0, 0, wrap >= 0 ? wrap : 0, 0);
            dc.DrawText(str, &rc, DT_CALCRECT | (wrap >= 0 ? DT_WORDBREAK : DT_SINGLELINE));
            if (old != NULL)
                dc.SelectObject(old);
            // In the vertical case this is still the unturned text, with its length in cx. Text of
            // 40x13 with margins of 2 on left and right and 1 on top and bottom becomes 42x17,
            // which Oriented then turns into 17x42.
            text = horz ? CSize(rc.Width() + tm.left + tm.right, rc.Height() + tm.top + tm.bottom)
                        : CSize(rc.Width() + tm.top + tm.bottom, rc.Height() + tm.left + tm.right);
        }
        CSize content(0, 0);
        const CSize t = Oriented(text.cx, text.cy, horz); // along, across for a vertical run
        // The low two bits of the alignment decide whether icon and text follow each other along
        // the bar or across it. For a horizontal bar with an icon of 20x20 and text of 40x15, the
        // three branches give 60x20, 40x35 and 40x20.
        if ((align & 3) != 1)
            content = horz ? CSize(icon.cx + text.cx, std::max<int>(icon.cy, text.cy))
                           : CSize(std::max<int>(icon.cx, t.cx), icon.cy + t.cy);
        else if ((align & 0x1c) != 8)
            content = horz ? CSize(std::max<int>(icon.cx, text.cx), icon.cy + text.cy)
                           : CSize(icon.cx + t.cx, std::max<int>(icon.cy, t.cy));
        else // centred both ways: the text lies over the icon
            content = CSize(std::max<int>(icon.cx, t.cx), std::max<int>(icon.cy, t.cy));
        // Menu bar items get room on both sides of their text.
        if (m_pBar != NULL && m_pBar->IsKindOf(RUNTIME_CLASS(CExtMenuControlBar)))
            (horz ? content.cx : content.cy) += kMenuBarExtra;
        content += horz ? CSize(outer.left + outer.right, outer.top + outer.bottom)
                        : CSize(outer.top + outer.bottom, outer.left + outer.right);
        // sizePreCalc acts as a lower bound in both directions, so small content does not shrink
        // the button below it.
        size = CSize(std::max<int>(size.cx, content.cx), std::max<int>(size.cy, content.cy));
    }
    else
        return m_size = size;
    CExtPaintManager* pm = m_pBar != NULL ? m_pBar->GetPaintManager() : g_PaintManagerHolder.GetPaintManager();
    if (!IsSeparator())
        pm->AdjustBarButtonSize(this, size);
    // The arrow strip is added after AdjustBarButtonSize, so that call sees the size without it.
    // RectDropDown cuts off the same kDropDownExtent, and PaintButton decides on the arrow with
    // the same condition; keep all three in step, or the arrow is drawn without room or room is
    // left empty.
    if (IsAbleToTrackMenu(false) && (m_pBar == NULL || !m_pBar->IsMenuBarLike()))
        (horz ? size.cx : size.cy) += kDropDownExtent;
    if (!IsSeparator())
    {
        // Grows along the bar, reaches at least the minimum across it.
        const SIZE extra = pm->GetItemExtraSize(this);
        // For example, a size of 30x20 with an extra of 4x24 becomes 34x24 in a horizontal bar.
        if (horz)
            size = CSize(size.cx + extra.cx, std::max<int>(size.cy, extra.cy));
        else
            size = CSize(std::max<int>(size.cx, extra.cx), size.cy + extra.cy);
    }
    m_size = size;
    return size;
}

// Cuts a strip of kDropDownExtent from the end of m_rc: the bottom in a vertical bar, the left
// side in a right-to-left layout, otherwise the right side. It does not check whether the button
// has a drop-down at all; that is up to the caller.
CRect CExtBarButton::RectDropDown() const
{
    CRect rc = m_rc;
    const bool horz = IsNoRotateVerticalLayout() || m_pBar == NULL || !m_pBar->IsDockedVertically();
    bool rtl = false;
    if (m_pBar != NULL && m_pBar->GetSafeHwnd() != NULL && !IsRibbonPaintingMode())
    {
        rtl = (m_pBar->GetExStyle() & WS_EX_LAYOUTRTL) != 0;
        CWnd* parent = m_pBar->GetParent();
        // A bar with no dock bar also takes the right-to-left layout from its parent window when
        // its own style lacks it.
        if (!rtl && m_pBar->m_pDockBar == NULL && parent != NULL)
            rtl = (parent->GetExStyle() & WS_EX_LAYOUTRTL) != 0;
    }
    if (!horz)
        rc.top = rc.bottom - kDropDownExtent;
    else if (rtl)
        rc.right = rc.left + kDropDownExtent;
    else
        rc.left = rc.right - kDropDownExtent;
    return rc;
}

CRect CExtBarButton::RectWithoutDropDown() const
{
    CRect rc = m_rc;
    if (!IsSeparatedDropDown())
        return rc;
    // The side of the strip is found by comparing edges, so this follows RectDropDown without
    // repeating its layout tests. With a button from 0 to 40 and a strip of 12, a strip at 28 sets
    // right to 28, and a strip at 0 sets left to 12. In a left-to-right bar, a button no longer
    // than the strip ends up with an empty rectangle.
    const CRect dd = RectDropDown();
    if (dd.top > rc.top)
        rc.bottom = dd.top;
    else if (dd.left > rc.left)
        rc.right = dd.left;
    else
        rc.left = dd.right;
    return rc;
}

// The result may point to the caller's scaled icon, so that object must outlive its use. If
// scaling gives an empty icon, the unscaled one is returned; NULL is possible when the button has
// no icon.
CExtCmdIcon* CExtBarButton::IconToPaint(CExtCmdIcon& scaled) const
{
    CExtCmdIcon* icon = GetIconPtr();
    if (icon != NULL && !icon->IsEmpty() && IsLargeIcon())
    {
        const CSize s = icon->GetSize();
        scaled.AssignScaled(*icon, CSize(s.cx * 2, s.cy * 2));
        if (!scaled.IsEmpty())
            return &scaled;
    }
    return icon;
}

bool CExtBarButton::IsPaintAble(CDC& dc) const
{
    // RectVisible tests m_rc against the clipping region, so buttons outside the area being
    // redrawn are skipped.
    return IsVisible() && !IsHidden() && dc.RectVisible(&m_rc);
}

void CExtBarButton::PaintParentChain(CDC& dc)
{
    CArray<CExtBarButton*, CExtBarButton*> chain;
    for (CExtBarButton* p = m_pParent; p != NULL; p = p->m_pParent)
        chain.Add(p);
    // The chain was collected from the nearest parent outwards and is painted backwards, so that
    // inner buttons land on top of the outer ones. The flags are all false because this loop
    // already covers the chain; otherwise each parent would paint its own parents again.
    for (INT_PTR i = chain.GetSize() - 1; i >= 0; i--)
        chain[i]->PaintButton(dc, false, false, false);
}

void CExtBarButton::PaintChildren(CDC& dc, bool bNearestOnly)
{
    for (INT_PTR i = 0; i < m_arrChildren.GetSize(); i++)
    {
        CExtBarButton* child = m_arrChildren[i];
        // With bNearestOnly a child is told not to paint its own children, so the descent stops
        // after one level. Otherwise the whole subtree is painted.
        if (child->IsVisible() && !child->IsHidden())
            child->PaintButton(dc, false, !bNearestOnly, false);
    }
}

const CExtAnimationParameters* CExtBarButton::GetAnimationParameters(int type) const
{
    // The conversion to the base class has to come before the cast to LPARAM: an integer carries
    // no type, so the pointer could no longer be adjusted to the base part afterwards.
    const CExtAnimationClient* client = this;
    return g_PaintManagerHolder->GetAnimationParameters(type, const_cast<CExtBarButton*>(this), (LPARAM)client, 0);
}

// A captured frame shows the bar's background under the button, as the bar paints it.
void CExtBarButton::OnPaintAnimationFrame(CDC& dc, const RECT&, bool, int)
{
    if (m_pBar != NULL && m_pBar->GetSafeHwnd() != NULL)
    {
        m_pBar->PaintBackground(dc);
        m_pBar->CalcRowRects(NULL, &dc);
    }
    // Children are left out of the frame, since BeginPaintButton paints them over it after the
    // frame has been drawn.
    PaintButton(dc, true, false, false);
}

// Returns true when the caller still has to paint the button itself. False means either that
// nothing is to be painted or that an animation frame has already supplied the picture, children
// included.
bool CExtBarButton::BeginPaintButton(CDC& dc, bool bPaintParentChain, bool bChildrenNearestOnly)
{
    if (!IsPaintAble(dc))
        return false;
    if (m_pSite != NULL && m_pSite->GetClientTimer(this) != 0 && PaintAnimationFrame(dc))
    {
        PaintChildren(dc, bChildrenNearestOnly);
        return false;
    }
    if (bPaintParentChain)
        PaintParentChain(dc);
    return true;
}

void CExtBarButton::PaintButton(CDC& dc, bool bPaintParentChain, bool bPaintChildren, bool bChildrenNearestOnly)
{
    if (!BeginPaintButton(dc, bPaintParentChain, bChildrenNearestOnly))
        return;
    // The control draws itself, so the button stops here, after its parent chain has been painted.
    if (m_pCtrl != NULL && (!IsVertDocked() || IsCtrlVisibleVertically()))
        return;
    if (m_rc.IsRectEmpty())
        return;
    // Customize mode suppresses the pressed look and the pointer's hover, and shows disabled
    // buttons as enabled.
    const bool customize = m_pBar != NULL && m_pBar->IsCustomizeMode();
    const bool pressed = IsPressed() && !customize;
    const bool enabled = !IsDisabled() || customize;
    bool hover = IsHover() && !customize;
    // While any menu is tracked, the hover look is dropped; otherwise the button's own tracking
    // makes it look hovered even without the pointer. A bar that keeps its hot button during
    // tracking opts out of both.
    if (m_pBar == NULL || !m_pBar->IsHotKeptDuringTracking())
    {
        const bool tracking = CExtToolControlBar::g_bMenuTracking || CExtPopupMenuWnd::IsMenuTracking();
        if (tracking)
            hover = false;
        else if (!hover && IsTracking())
            hover = true;
    }
    const bool horz = IsHorzBarOrientation();
    const CString text = GetText();
    // Declared here rather than near its use because icon may point into it until PaintPushButton
    // has returned.
    CExtCmdIcon scaled;
    CExtCmdIcon* icon = IconToPaint(scaled);
    const bool dropDown = IsAbleToTrackMenu(false) && (m_pBar == NULL || !m_pBar->IsMenuBarLike());
    CExtPaintManager::PushButtonPaintRec rec(
        this, horz, m_rc, text, icon, true, hover, pressed, IsIndeterminate() && !customize, enabled, m_bDrawBorder,
        false, false, GetTextAlignment(horz), NULL, dropDown, 0, !(enabled && (hover || pressed)));
    // Read straight from the style, so the checked look survives customize mode, unlike the
    // indeterminate one.
    rec.checked = (m_nStyle & kStyleChecked) != 0;
    rec.contentMargins = GetOuterMargins(horz);
    rec.iconAlign = GetIconAlignment(horz);
    rec.iconMargins = GetIconMargins(horz);
    rec.textMargins = GetTextMargins(horz);
    rec.multiLine = GetTextWrapWidth(horz) >= 0;
    if (IsSeparatedDropDown())
    {
        rec.separateDropDown = true;
        rec.dropDownHover = IsDropDownPartActive();
        rec.dropDownPushed = IsDropDownPartActive() && pressed;
    }
    rec.disabledIconColor = GetIconColor(dc);
    CExtPaintManager* pm = m_pBar != NULL ? m_pBar->GetPaintManager() : g_PaintManagerHolder.GetPaintManager();
    pm->PaintPushButton(dc, rec);
    CExtCustomizeSite* site = m_pBar != NULL ? m_pBar->GetBarCustomizeSite() : NULL;
    // Comes after PaintPushButton so that the mark lies on top of the button's face.
    if (site != NULL && site->IsCustomizeMode() && m_pNode != NULL && site->IsActiveItem(m_pNode))
        pm->PaintDragSourceRect(dc, m_rc);
    if (bPaintChildren)
        PaintChildren(dc, bChildrenNearestOnly);
}
