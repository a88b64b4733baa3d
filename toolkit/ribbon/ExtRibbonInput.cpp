// Ribbon input: the wheel switching tab pages and the arrow keys travelling
// along the tab line.
#include <afxwin.h>

#include "ExtRibbonButtons.h"
#include "ExtRibbonGallery.h"
#include "ExtRibbonPage.h"
#include "foundation/ExtCmdManager.h"

namespace
{
// Bits of the tool bar's navigation state: any navigation, and the arrows.
const BYTE kNavTab = 0x02;
const BYTE kNavArrows = 0x04;

// Pointer to one of the page's indexed getters, so that one scan serves the tab pages, the right
// side and the quick access list.
typedef CExtBarButton* (CExtRibbonPage::*ButtonAt_t)(int) const;

// The reachable button of a list next to index `from` in direction `step`
// (from -1 with step 1 gives the first, from count with step -1 the last).
CExtBarButton* NextReachable(const CExtRibbonPage& page, ButtonAt_t at, int count, int from, int step)
{
    // The scan starts one step past `from`, so `from` itself is not returned, and it does not
    // wrap. With count 4, from 2 and step -1 it tests 1, then 0, then gives NULL.
    for (int i = from + step; i >= 0 && i < count; i += step)
    {
        CExtBarButton* b = (page.*at)(i);
        if (CExtRibbonPage::IsKeyboardReachable(b))
            return b;
    }
    return NULL;
}
} // namespace

// Accepts NULL, so callers can pass a getter's result or an absent file button unchecked.
bool CExtRibbonPage::IsKeyboardReachable(const CExtBarButton* button)
{
    return button != NULL && button->IsVisibleLeaf() && !button->IsDisabled();
}

// True means a page switch was delivered, and FilterFrameMessage then swallows the wheel message;
// false lets it go on to the page's filter. Only the sign of delta counts: 120 and 360 both move
// by one reachable tab.
bool CExtRibbonBar::OnRibbonMouseWheel(UINT flags, short delta, CPoint point)
{
    (void)flags, (void)point;
    if (m_hWnd == NULL || delta == 0 || !IsRibbonExpanded() || IsTrackingMode())
        return false;
    const int count = GetTabPageButtonCount();
    if (count < 2)
        return false;
    // With the focus on the bar or in one of its child windows the wheel does not switch pages.
    const HWND focus = ::GetFocus();
    if (focus != NULL && (focus == m_hWnd || ::IsChild(m_hWnd, focus)))
        return false;
    const int selected = GetSelectedTabPageIndex();
    if (selected < 0 || selected >= count)
        return false;
    // Away from the user goes left, towards the user right; the ends stay.
    CExtBarButton* target =
        NextReachable(*this, &CExtRibbonPage::GetTabPageButton, count, selected, delta > 0 ? -1 : 1);
    if (target == NULL)
        return false;
    // Hover and tracking are reset before the command goes out, so no button stays hot from the
    // page being left.
    Invalidate();
    SetTrackingIndex(-1);
    for (int i = 0; i < count; i++)
    {
        CExtBarButton* b = GetTabPageButton(i);
        b->SetHover(false);
        b->ModifyStyle(0, CExtBarButton::kStyleChecked | CExtBarButton::kStylePressed);
    }
    m_nBtnIdxHover = -1;
    target->OnDeliverCmd();
    return true;
}

// Returns the index of the button to track next; nCurrent means stay, and -1 means no target. The
// tab line's own moves are decided first, the rest goes to the page's navigation, and its answer
// is then corrected for moves that leave the groups.
int CExtRibbonBar::NavigateByKey(UINT nVK, int nCurrent)
{
    if ((m_nStateFlags & (kNavTab | kNavArrows)) == 0)
        return -1;
    const int tabs = GetTabPageButtonCount(), rights = GetRightButtonCount(), quicks = GetQuickAccessButtonCount();
    CExtBarButton* file = IsKeyboardReachable(m_pFileButton) ? m_pFileButton : NULL;
    CExtBarButton* from = GetButtonPtr(nCurrent);
    // Looked up afresh at each call, because activate() can change the selection.
    auto selectedTab = [&]() -> CExtBarButton*
    {
        CExtBarButton* b = GetTabPageButton(GetSelectedTabPageIndex());
        return IsKeyboardReachable(b) ? b : NULL;
    };
    // Activating a tab page may rebuild the groups: indices are taken afterwards.
    auto activate = [&](CExtBarButton* b)
    {
        // Only a tab page other than the selected one is delivered; any other button is just
        // located.
        if (FindTabPageButton(b) >= 0 && b != selectedTab())
            b->OnDeliverCmd();
        return FindButtonIndex(b);
    };
    auto lastTab = [&]() { return NextReachable(*this, &CExtRibbonPage::GetTabPageButton, tabs, tabs, -1); };
    auto lastQuick = [&]() { return NextReachable(*this, &CExtRibbonPage::GetQuickAccessButton, quicks, quicks, -1); };
    auto lastRight = [&]() { return NextReachable(*this, &CExtRibbonPage::GetRightButton, rights, rights, -1); };

    // Entering navigation, or pressing Alt: a collapsed ribbon starts at the file button, an
    // expanded one at the selected tab or else the first reachable tab.
    if (from == NULL || nVK == VK_MENU)
    {
        if (!IsRibbonExpanded() && file != NULL)
            return FindButtonIndex(file);
        CExtBarButton* start = selectedTab();
        if (start == NULL)
            start = NextReachable(*this, &CExtRibbonPage::GetTabPageButton, tabs, -1, 1);
        if (start != NULL)
            return activate(start);
        if (tabs == 0)
            return CExtRibbonPage::NavigateByKey(nVK, nCurrent);
        return -1;
    }
    const bool inCaption = IsQuickAccessInCaption();
    if ((m_nStateFlags & kNavArrows) != 0 && (nVK == VK_LEFT || nVK == VK_RIGHT))
    {
        const bool left = nVK == VK_LEFT;
        CExtBarButton* to = NULL;
        // Right from the last tab goes to the first right side button, then to the file button.
        // Left from the first tab goes to the last quick access button if that row is above and
        // outside the caption, otherwise to the file button. If nothing is reachable the current
        // button stays.
        if (const int t = FindTabPageButton(from); t >= 0)
        {
            to = NextReachable(*this, &CExtRibbonPage::GetTabPageButton, tabs, t, left ? -1 : 1);
            if (to == NULL && left && IsQuickAccessAbove() && !inCaption)
                to = lastQuick();
            if (to == NULL && !left)
                to = NextReachable(*this, &CExtRibbonPage::GetRightButton, rights, -1, 1);
            if (to == NULL)
                to = file;
            return to != NULL ? activate(to) : nCurrent;
        }
        if (const int r = FindRightButton(from); r >= 0)
        {
            to = NextReachable(*this, &CExtRibbonPage::GetRightButton, rights, r, left ? -1 : 1);
            if (to == NULL && left)
                to = lastTab();
            if (to == NULL)
                to = file;
            return to != NULL ? activate(to) : nCurrent;
        }
        // Only Left is handled here; Right from the file button falls through to the page's
        // navigation below.
        if (from == m_pFileButton && left)
        {
            if (inCaption)
                to = lastQuick();
            else if ((to = lastRight()) == NULL)
                to = lastTab();
            return to != NULL ? activate(to) : nCurrent;
        }
        if (from == (CExtBarButton*)m_pQuickAccessExpand && !left && inCaption)
            return file != NULL ? FindButtonIndex(file) : nCurrent;
    }
    const int found = CExtRibbonPage::NavigateByKey(nVK, nCurrent);
    CExtBarButton* to = GetButtonPtr(found);
    if (to == NULL)
        return found;
    // A button found in none of the tab line's lists is taken to belong to the groups.
    const bool fromGroups = from != m_pFileButton && FindTabPageButton(from) < 0 && FindRightButton(from) < 0 &&
                            FindQuickAccessButton(from) < 0;
    if (fromGroups)
    {
        // Leaving the groups lands on the selected tab, not on whichever tab the search found. If
        // page 1 is selected and Up finds tab 3, going there would make activate() switch the
        // page; the move ends on tab 1 instead.
        const bool toTab = FindTabPageButton(to) >= 0;
        if ((toTab && to != selectedTab()) || (IsQuickAccessAbove() && FindQuickAccessButton(to) >= 0) ||
            to == m_pFileButton)
            to = selectedTab() != NULL ? selectedTab() : to;
        else if (nVK != VK_TAB && FindRightButton(to) >= 0)
            return nCurrent;
    }
    return activate(to);
}

// Adjusts a tip before it is shown: widens the area it must keep clear of, then appends the
// command's accelerator text.
void CExtRibbonPage::PrepareScreenTip(CExtBarButton* button, CExtCustomizeCmdScreenTip& tip, CRect& exclude)
{
    if (button == NULL)
        return;
    // A tip of the groups would cover them: it opens below the whole ribbon,
    // or below the whole popup for a popup-hosted page.
    const bool tabLine = button == (CExtBarButton*)m_pQuickAccessExpand || FindQuickAccessButton(button) >= 0 ||
                         FindRightButton(button) >= 0 || button->IsKindOf(RUNTIME_CLASS(CExtRibbonButtonFile));
    if (!tabLine && !exclude.IsRectEmpty() && m_hWnd != NULL)
    {
        CRect client;
        GetClientRect(&client);
        ClientToScreen(&client);
        // Only the vertical extent grows, in screen coordinates; left and right stay the button's
        // own, so the tip keeps its horizontal place.
        exclude.top = client.top;
        exclude.bottom = client.bottom;
    }
    const UINT id = button->GetCmdID();
    if (id == 0 || (id & 0x80000000) != 0)
        return;
    LPCTSTR profile = g_CmdManagerHolder->GetProfileNameForWnd(m_hWnd);
    CExtCmdItem* item = profile != NULL ? g_CmdManagerHolder->GetCommand(profile, id) : NULL;
    if (item == NULL || item->m_sAccelText.IsEmpty())
        return;
    // A caption "Save" with accelerator text "Ctrl+S" becomes "Save (Ctrl+S)"; a tip without a
    // caption gets the suffix on its main text.
    const CString suffix = _T(" (") + item->m_sAccelText + _T(")");
    const CString caption = tip.GetCaptionMain();
    if (!caption.IsEmpty())
        tip.SetCaptionMain(caption + suffix);
    else
        tip.SetTextMain(CString(tip.GetTextMain()) + suffix);
}
