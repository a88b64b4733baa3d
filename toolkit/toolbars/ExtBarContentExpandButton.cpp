// CExtBarContentExpandButton: the chevron that lists the buttons the bar
// could not show, the frame's panels and the add-or-remove entries.
#include "ExtControlBar.h"
#include "ExtDockBar.h"
#include "ResourceManager.h"
#include "ExtToolControlBar.h"
#include "PaintManager.h"
#include "PopupMenuWnd.h"

// Lists the buttons held in m_arrHidden and the frame's panels in a popup menu. A press reaches
// OnClick, which closes a menu this button already tracks or hands over to OnTrackPopup; that
// method ends other tracking, creates the popup, has FillChevronMenu fill it and then tracks it.
// IsEmptyChevron is the shared test that greys the button in PaintButton and stops OnTrackPopup.
// The statics g_pTrackingMenuButton and g_bMenuTracking are shared with the other bar buttons, so
// each exit from OnTrackPopup has to leave them consistent.
IMPLEMENT_DYNCREATE(CExtBarContentExpandButton, CExtBarButton)

namespace
{
const UINT kIdleMessage = 0xE001;
const UINT kStrToolbarOptions = 30045, kStrShowHidePanels = 30009;
const DWORD kTrackBarContents = 0x10000;

// The fallback covers both a failed load and a resource that exists but is empty.
CString ToolkitString(UINT id, LPCTSTR fallback)
{
    CString text;
    if (!g_ResourceManagerHolder->LoadString(text, id) || text.IsEmpty())
        text = fallback;
    return text;
}
} // namespace

CExtBarContentExpandButton::CExtBarContentExpandButton(CExtToolControlBar* bar) : CExtBarButton(bar, 0, 0)
{
    // The top bit keeps this id from ever naming a command.
    SetCmdID(0xFFFFFFBE, false, false);
    SetEnabled(false);
}

// With kOptShowHidePanels set on the bar, the chevron counts as filled even when no button is
// hidden, because the menu can still offer the panel list. Without a bar, the hidden buttons alone
// decide.
bool CExtBarContentExpandButton::IsEmptyChevron() const
{
    return m_arrHidden.GetSize() == 0 &&
           (m_pBar == NULL || (m_pBar->m_nOptions & CExtToolControlBar::kOptShowHidePanels) == 0);
}

CSize CExtBarContentExpandButton::CalculateLayout(CDC& dc, CSize sizePreCalc, bool bHorz)
{
    CSize size(0, 0);
    CExtPaintManager* pm = m_pBar != NULL ? m_pBar->GetPaintManager() : g_PaintManagerHolder.GetPaintManager();
    // The paint manager may decline by returning false. The default is then kDropDownExtent along
    // the bar and the given extent across it.
    if (!pm->CalcContentExpandButtonSize(size, sizePreCalc, dc, bHorz, this))
        size = bHorz ? CSize(kDropDownExtent, sizePreCalc.cy) : CSize(sizePreCalc.cx, kDropDownExtent);
    m_size = size;
    return size;
}

void CExtBarContentExpandButton::PaintButton(CDC& dc, bool, bool bPaintChildren, bool bChildrenNearestOnly)
{
    if (!IsPaintAble(dc) || m_rc.IsRectEmpty())
        return;
    const bool customize = m_pBar != NULL && m_pBar->IsCustomizeMode();
    const bool empty = IsEmptyChevron();
    // Customize mode draws a disabled chevron as enabled, but the next two lines keep it from
    // looking pressed or hovered there. An empty chevron is drawn disabled in either mode.
    const bool enabled = (!IsDisabled() || customize) && !empty;
    const bool pushed = enabled && IsPressed() && !customize;
    const bool hover = enabled && IsHover() && !customize && !CExtPopupMenuWnd::IsMenuTracking();
    CExtPaintManager* pm = m_pBar != NULL ? m_pBar->GetPaintManager() : g_PaintManagerHolder.GetPaintManager();
    pm->PaintToolbarExpandButton(dc, m_rc, IsHorzBarOrientation(), m_arrHidden.GetSize() == 0, enabled, pushed, hover,
                                 this, 0, !(pushed || hover));
    if (bPaintChildren)
        PaintChildren(dc, bChildrenNearestOnly);
}

UINT CExtBarContentExpandButton::GetTrackPopupFlags() const
{
    // Bits 0x10 and 0x20 of the base flags are dropped; 0x20 comes back below under high contrast
    // alone.
    UINT flags = CExtBarButton::GetTrackPopupFlags() & ~(0x10 | 0x20);
    // The bit is set or cleared explicitly, so the base class's value has no effect.
    // FillChevronMenu reads it back from the popup.
    if (m_pBar != NULL && m_pBar->IsChevronBarContentsMenu())
        flags |= kTrackBarContents;
    else
        flags &= ~kTrackBarContents;
    if (m_pBar != NULL && m_pBar->GetPaintManager()->IsHighContrast())
        flags |= 0x20;
    return flags;
}

void CExtBarContentExpandButton::OnClick(CPoint point, bool bDown)
{
    if (!bDown || m_pBar == NULL || m_pBar->IsCustomizeMode())
        return;
    // OnTrackPopup turns this static into flag 0x100, so a value left true by an earlier menu must
    // not carry over into one opened by a click.
    CExtToolControlBar::g_bMenuTrackingExpanded = false;
    if (g_pTrackingMenuButton == this)
    {
        // A second press closes the menu.
        CExtPopupMenuWnd::CancelMenuTracking();
        g_pTrackingMenuButton = NULL;
        return;
    }
    OnTrackPopup(point, false, false);
}

// The whole button is one tip area, so the point is ignored. A null pTI yields -1, not a hit code.
int CExtBarContentExpandButton::OnToolHitTest(CPoint, TOOLINFO* pTI)
{
    if (pTI == NULL || m_pBar == NULL)
        return -1;
    const CString text = ToolkitString(kStrToolbarOptions, _T("Where are buttons?"));
    pTI->rect = m_rc;
    pTI->uId = kIdleMessage;
    pTI->hwnd = m_pBar->GetSafeHwnd();
    // Room for the terminator, in bytes: the 18 characters of the fallback text take (18 + 1) * 2
    // = 38 bytes in a Unicode build.
    const size_t bytes = ((size_t)text.GetLength() + 1) * sizeof(TCHAR);
    // MFC releases lpszText with free(), so the copy has to come from malloc. If that fails, the
    // callback marker is stored instead, which MFC does not free.
    LPTSTR copy = (LPTSTR)malloc(bytes);
    if (copy != NULL)
        memcpy(copy, (LPCTSTR)text, bytes);
    pTI->lpszText = copy != NULL ? copy : LPSTR_TEXTCALLBACK;
    return (int)kIdleMessage;
}

// Expects m_pBar to be set and the track flags to be stored in the popup already. The target is
// notified twice: if it handles the first call, the built-in entries and the second call are both
// skipped. OnTrackPopup ignores the result and goes by the item count.
bool CExtBarContentExpandButton::FillChevronMenu(CExtPopupMenuWnd* popup)
{
    CExtToolControlBar* bar = m_pBar;
    CExtControlBar::POPUP_MENU_EVENT_DATA menuData(12, popup, bar, CPoint(-1, -1), WM_NCLBUTTONDOWN, this);
    if (menuData.NotifyTarget(false))
        return true;
    // A bar without a dock site gets no panel list, whatever its options say.
    const bool dialogMode = bar->m_pDockSite == NULL;
    const bool panels = !dialogMode && (bar->m_nOptions & CExtToolControlBar::kOptShowHidePanels) != 0;
    for (INT_PTR i = 0; i < m_arrHidden.GetSize(); i++)
    {
        // A separator at the front would have nothing above it to divide.
        if (i == 0 && m_arrHidden[i]->IsSeparator())
            continue;
        if (m_arrHidden[i]->IsSeparator())
            popup->InsertItem(ID_SEPARATOR, -1);
        else
            m_arrHidden[i]->PutToPopupMenu(popup);
    }
    // This has to run before the next insertion, so that the separator ahead of the panel list is
    // not removed with the others.
    if ((popup->m_dwTrackFlags & kTrackBarContents) != 0)
        popup->RemoveSeparators();
    if (popup->GetItemCount() > 0 && panels)
        popup->InsertItem(ID_SEPARATOR, -1);
    CFrameWnd* frame = bar->FindDockingFrame();
    if (panels && frame != NULL)
    {
        CExtControlBar::POPUP_MENU_EVENT_DATA panelsData(13, popup, bar, CPoint(-1, -1), WM_NCLBUTTONDOWN, this);
        if (!panelsData.NotifyTarget(false))
        {
            CExtPopupMenuWnd* sub = new CExtPopupMenuWnd;
            // The chain stops at the first failure, and an empty panel list counts as one. Up to a
            // successful InsertPopup the submenu belongs to this block, which deletes it;
            // afterwards it is left to the popup.
            if (!sub->CreatePopupMenu(frame->m_hWnd) ||
                !CExtControlBar::FillPanelsMenu(frame, sub, 14, bar, WM_NCLBUTTONDOWN, this) ||
                sub->GetItemCount() == 0 ||
                !popup->InsertPopup(sub, -1, ToolkitString(kStrShowHidePanels, _T("&Show/hide panels")), CExtCmdIcon()))
                delete sub;
        }
        // Runs even when the first call was handled, unlike the pair around the whole menu.
        panelsData.NotifyTarget(true);
    }
    if (bar->GetBarCustomizeSite() != NULL)
        CExtDockBar::BuildAddRemoveButtonsMenu(popup, bar);
    // The separator before the panel list stays only when something follows it.
    const int last = popup->GetItemCount() - 1;
    if (last >= 0 && popup->GetItem(last).IsSeparator())
        popup->DeleteItem(last);
    menuData.NotifyTarget(true);
    return true;
}

// Every path returns -1, a shown menu included, so the result says nothing about success.
int CExtBarContentExpandButton::OnTrackPopup(CPoint, bool bSelectAny, bool bForceNoAnimation)
{
    CExtToolControlBar* bar = m_pBar;
    if (bar == NULL || bar->GetSafeHwnd() == NULL || bar->IsCustomizeMode() || IsDisabled())
        return -1;
    const int index = bar->FindButtonIndex(this);
    // The menu of this very button is already being tracked; opening it again would cancel and
    // rebuild it.
    if (CExtToolControlBar::g_bMenuTracking && bar->GetMenuTrackingButton() == index)
        return -1;
    if (IsEmptyChevron())
        return -1;
    // The flag is put back after both cancel calls, so ending the earlier menu does not change it.
    const bool saved = CExtToolControlBar::g_bMenuTracking;
    CExtToolControlBar::CancelAllTracking();
    CExtPopupMenuWnd::CancelMenuTracking();
    CExtToolControlBar::g_bMenuTracking = saved;
    CWnd* target = GetCmdTargetWnd();
    CExtPopupMenuWnd* popup = CreatePopupMenuWnd();
    popup->CreatePopupMenu(target != NULL ? target->m_hWnd : NULL);
    UINT flags = GetTrackPopupFlags() | 0x800;
    // Must precede FillChevronMenu, which tests kTrackBarContents in the popup and not in this
    // local. The bits added further down go to TrackPopupMenu alone.
    popup->m_dwTrackFlags = flags;
    FillChevronMenu(popup);
    // Nothing was added, so the popup is deleted before any tracking state points at this button.
    if (popup->GetItemCount() == 0)
    {
        delete popup;
        return -1;
    }
    CRect rc = m_rc;
    bar->ClientToScreen(&rc);
    flags |= (bSelectAny ? 0x40 : 0) | (CExtToolControlBar::g_bMenuTrackingExpanded ? 0x100 : 0) |
             (bForceNoAnimation ? 0x8000 : 0);
    // The tracking index and g_pTrackingMenuButton are set before the menu starts, so the failure
    // branch has to undo them. On success the popup stays alive and this method no longer owns it.
    bar->SetMenuTrackingButton(index);
    popup->m_hWndNotify = bar->m_hWnd;
    g_pTrackingMenuButton = this;
    if (!popup->TrackPopupMenu(flags, rc.left, rc.bottom, &rc, bar, &CExtToolControlBar::PaintTrackedButtonInMenu))
    {
        g_pTrackingMenuButton = NULL;
        delete popup;
        CExtToolControlBar::CancelAllTracking();
        return -1;
    }
    CExtToolControlBar::g_bMenuTracking = true;
    return -1;
}
