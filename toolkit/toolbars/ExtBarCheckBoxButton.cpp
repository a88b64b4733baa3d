// The check box, radio box and label bar buttons.
#include "ExtBarCheckBoxButton.h"

#include "ExtMenuControlBar.h"
#include "PaintManager.h"
#include "PaintRecords.h"
#include "PopupMenuWnd.h"

// Lays out and paints bar buttons that set a check or radio glyph before their text, and a caption
// button without a glyph. Layout adds the box and a gap to the base button's size, and painting
// divides m_rc in the same way, so both rely on GetBoxSize giving the same answer. The glyph's
// look is one state code, which GetBoxState works out from the style bits, hover, tracking and
// customize mode. The radio class replaces the state, size and glyph steps and inherits layout and
// painting. The caption button measures like a tool-bar button and clears its own disabled style
// on command updates.
IMPLEMENT_DYNCREATE(CExtBarCheckBoxButton, CExtBarButton)
IMPLEMENT_DYNCREATE(CExtBarRadioBoxButton, CExtBarCheckBoxButton)
IMPLEMENT_DYNCREATE(CExtBarLabelButton, CExtBarButton)

namespace
{
CExtPaintManager* PmOf(CExtToolControlBar* bar)
{
    // A button that is not on a bar falls back to the global paint manager.
    return bar != NULL ? bar->GetPaintManager() : g_PaintManagerHolder.GetPaintManager();
}

// The check/radio record of a button's box.
CExtPaintManager::CheckRadioPaintRec BoxRecord(CExtBarCheckBoxButton& b, int state, const RECT& rc)
{
    const bool horz = b.IsHorzBarOrientation();
    CExtPaintManager::CheckRadioPaintRec rec((CObject*)b.GetBar(), state, false, false, rc, NULL, false,
                                             (b.GetStyle() & CExtBarButton::kStyleChecked) != 0, !b.IsDisabled(), false,
                                             b.GetIconAlignment(horz), NULL, true);
    rec.textMargins = b.GetTextMargins(horz);
    return rec;
}

// The state codes of one check state: normal, pressed, hot, disabled.
int StateOf(int column, bool disabled, bool hot, bool tracking)
{
    // The column is 0 for unchecked, 1 for checked and 2 for indeterminate, and disabled overrides
    // hot and tracking. A checked box gives 1 when idle, 7 when hot, 4 when hot and tracking, and
    // 10 when disabled. Tracking without hot still gives the normal look.
    if (disabled)
        return 9 + column;
    if (column == 0)
        return hot && tracking ? 3 : hot ? 6 : 0;
    if (!hot)
        return column;
    return tracking ? 3 + column : 6 + column;
}
} // namespace

CExtBarCheckBoxButton::CExtBarCheckBoxButton(CExtToolControlBar* bar, UINT cmdId, UINT style)
    : CExtBarButton(bar, cmdId, style)
{
}

bool CExtBarCheckBoxButton::IsMenuBarSelected() const
{
    // The cast yields NULL for a missing bar and for one that is not a menu bar, so both count as
    // not selected.
    CExtMenuControlBar* menuBar = DYNAMIC_DOWNCAST(CExtMenuControlBar, m_pBar);
    return menuBar != NULL && menuBar->IsTrackingMode() &&
           menuBar->GetTrackingIndex() == menuBar->FindButtonIndex(this);
}

bool CExtBarCheckBoxButton::IsBoxHot() const
{
    return IsHover() || IsMenuBarSelected();
}

int CExtBarCheckBoxButton::GetBoxState()
{
    const bool customize = m_pBar != NULL && m_pBar->IsCustomizeMode();
    const bool tracking = IsTracking();
    const bool enabled = !IsDisabled() || customize;
    bool hot = IsBoxHot() && !customize;
    // The same rule as in the base PaintButton, so that a box lights up together with ordinary
    // buttons. GetBoxState has to repeat it because the box is not drawn from the base's hover
    // flag.
    if (!customize && (m_pBar == NULL || !m_pBar->IsHotKeptDuringTracking()))
    {
        if (CExtToolControlBar::g_bMenuTracking || CExtPopupMenuWnd::IsMenuTracking())
            hot = false;
        else if (!hot && tracking)
            hot = true;
    }
    // Indeterminate is tested before checked and so wins when both apply. In customize mode it is
    // passed over, and the box shows its checked bit.
    if (IsIndeterminate() && !customize)
        return StateOf(2, !enabled, hot, tracking);
    if ((m_nStyle & kStyleChecked) != 0)
        return StateOf(1, !enabled, hot, tracking);
    return StateOf(0, !enabled, hot, tracking);
}

CSize CExtBarCheckBoxButton::GetBoxSize(CDC& dc)
{
    CExtPaintManager::CheckRadioPaintRec rec = BoxRecord(*this, GetBoxState(), m_rc);
    // 13x13 is the starting value handed to the paint manager, and it stands if the paint manager
    // leaves it unchanged.
    SIZE size = {13, 13};
    PmOf(m_pBar)->GetCheckBoxSize(size, dc, rec);
    return size;
}

void CExtBarCheckBoxButton::PaintBox(CDC& dc, const CRect& rc)
{
    CExtPaintManager::CheckRadioPaintRec rec = BoxRecord(*this, GetBoxState(), rc);
    rec.boxRect = rc;
    PmOf(m_pBar)->PaintCheckBoxGlyph(dc, rec);
}

CSize CExtBarCheckBoxButton::CalculateLayout(CDC& dc, CSize sizePreCalc, bool bHorz)
{
    // A base size of 50x20 with a 13x13 box becomes 67x20 in a horizontal bar: 50 + 13 + 4. In a
    // vertical bar 20x50 becomes 20x67.
    CSize size = CExtBarButton::CalculateLayout(dc, sizePreCalc, bHorz);
    const CSize box = GetBoxSize(dc);
    if (bHorz)
    {
        size.cx += box.cx + kBoxGap;
        size.cy = std::max(size.cy, box.cy);
    }
    else
    {
        size.cx = std::max(size.cx, box.cx);
        size.cy += box.cy + kBoxGap;
    }
    // The base method has stored a size without the box, so m_size has to be written again.
    m_size = size;
    return size;
}

CSize CExtBarCheckBoxButton::MeasureRibbonButton(CDC& dc, int)
{
    // The mode is ignored, and starting from 0x0 leaves the content to set the size.
    return CalculateLayout(dc, CSize(0, 0), IsHorzBarOrientation());
}

// Replaces the base painting entirely and does not go through BeginPaintButton, so no animation
// frame is drawn here. The visibility test and the parent chain therefore have to be handled in
// this method.
void CExtBarCheckBoxButton::PaintButton(CDC& dc, bool bPaintParentChain, bool bPaintChildren, bool bChildrenNearestOnly)
{
    if (!IsPaintAble(dc) || m_rc.IsRectEmpty())
        return;
    if (bPaintParentChain)
        PaintParentChain(dc);
    const bool horz = IsHorzBarOrientation();
    const CSize box = GetBoxSize(dc);
    CRect rcBox(m_rc.TopLeft(), box), rcText(m_rc);
    // With m_rc at 0,0 to 67,20 and a 13x13 box, the box is moved down by (20 - 13) / 2 = 3 and
    // the text starts at 17.
    if (horz)
    {
        rcBox.OffsetRect(0, (m_rc.Height() - box.cy) / 2);
        rcText.left += box.cx + kBoxGap;
    }
    else
    {
        rcBox.OffsetRect((m_rc.Width() - box.cx) / 2, 0);
        rcText.top += box.cy + kBoxGap;
    }
    PaintBox(dc, rcBox);
    const bool customize = m_pBar != NULL && m_pBar->IsCustomizeMode();
    const bool enabled = !IsDisabled() || customize;
    // Hover and pressed are passed as false and checked is cleared below, because the box already
    // shows these states; otherwise the text would get a button face as well.
    CExtPaintManager::PushButtonPaintRec rec(this, horz, rcText, GetText(), NULL, true, false, false,
                                             IsIndeterminate() && !customize, enabled, false, IsMenuBarSelected(),
                                             false, GetTextAlignment(horz), NULL, false, 0, true);
    rec.checked = false;
    rec.contentMargins = GetOuterMargins(horz);
    rec.textMargins = GetTextMargins(horz);
    rec.multiLine = GetTextWrapWidth(horz) >= 0;
    if (IsSeparatedDropDown())
    {
        rec.separateDropDown = true;
        rec.dropDownPushed = IsDropDownPartActive() && IsPressed() && !customize;
    }
    PmOf(m_pBar)->PaintPushButton(dc, rec);
    if (bPaintChildren)
        PaintChildren(dc, bChildrenNearestOnly);
}

CExtBarRadioBoxButton::CExtBarRadioBoxButton(CExtToolControlBar* bar, UINT cmdId, UINT style)
    : CExtBarCheckBoxButton(bar, cmdId, style)
{
}

int CExtBarRadioBoxButton::GetBoxState()
{
    // A radio box has no indeterminate look: it shows the checked one.
    const UINT saved = m_nStyle;
    if ((m_nStyle & kStyleIndeterminate) != 0)
        m_nStyle = (m_nStyle & ~kStyleIndeterminate) | kStyleChecked;
    // The base method reads m_nStyle, so the changed bits must be in place during this call and
    // the saved style put back before returning. An idle, enabled, indeterminate radio box thus
    // gives 1 instead of 2.
    const int state = CExtBarCheckBoxButton::GetBoxState();
    m_nStyle = saved;
    return state;
}

CSize CExtBarRadioBoxButton::GetBoxSize(CDC& dc)
{
    // The inherited layout and painting reach this through the virtual call, so the radio glyph's
    // own size sets where the text begins.
    CExtPaintManager::CheckRadioPaintRec rec = BoxRecord(*this, GetBoxState(), m_rc);
    SIZE size = {13, 13};
    PmOf(m_pBar)->GetRadioButtonSize(size, dc, rec);
    return size;
}

void CExtBarRadioBoxButton::PaintBox(CDC& dc, const CRect& rc)
{
    CExtPaintManager::CheckRadioPaintRec rec = BoxRecord(*this, GetBoxState(), rc);
    rec.boxRect = rc;
    PmOf(m_pBar)->PaintRadioButtonGlyph(dc, rec);
}

CExtBarLabelButton::CExtBarLabelButton(CExtToolControlBar* bar, UINT cmdId, UINT style)
    : CExtBarButton(bar, cmdId, style)
{
    CExtAnimationClient::SetEnabled(false);
}

CSize CExtBarLabelButton::MeasureRibbonButton(CDC& dc, int)
{
    return CalculateLayout(dc, CSize(0, 0), IsHorzBarOrientation());
}

// The command target is not asked at all, so no update handler can grey the caption. The style is
// written only when the disabled bit is set, which spares the bar a needless change.
void CExtBarLabelButton::OnUpdateCmdUI(CWnd*, bool, int nIndex)
{
    if (m_pBar == NULL)
        return;
    const UINT style = m_pBar->GetButtonStyle(nIndex);
    if ((style & kStyleDisabled) != 0)
        m_pBar->SetButtonStyle(nIndex, style & ~kStyleDisabled);
}
