// The menu bar's MDI document and right buttons and the box layout.
#include "ExtBarMdiButtons.h"

#include <algorithm>

#include "ExtMenuControlBar.h"
#include "PaintManager.h"
#include "PaintRecords.h"
#include "PopupMenuItems.h"
#include "PopupMenuWnd.h"
#include "ResourceManager.h"

// Shows the icon, system menu and caption boxes of an MDI child inside the menu bar.
// GetMdiButtonsLayout reads the child's styles and system menu into box flags and computes the box
// size and totals; the right button's GetLayout then places the boxes in the button's rectangle.
// Painting, clicks and tips each rebuild that record, so no box rectangle is cached and a changed
// child style shows at the next use. Both buttons find their child through GetChildWindow, and
// commands go to that window. RecalcButtonPositions runs after the base class has placed the
// buttons and moves the right one to the far edge.
IMPLEMENT_DYNCREATE(CExtBarMdiDocButton, CExtBarButton)
IMPLEMENT_DYNCREATE(CExtBarMdiRightButton, CExtBarMdiDocButton)

// ---------------------------------------------------------------------------
// MDI_BUTTONS_LAYOUT

MDI_BUTTONS_LAYOUT::MDI_BUTTONS_LAYOUT(CWnd* child, CExtMenuControlBar* bar)
    : m_pWndMdiChild(child), m_pBar(bar), m_nBoxWidth(0), m_nBoxHeight(0), m_nTotalWidth(0), m_nTotalHeight(0),
      m_nFlags(0)
{
    ::SetRectEmpty(&m_rcClose);
    ::SetRectEmpty(&m_rcMaximize);
    ::SetRectEmpty(&m_rcRestore);
    ::SetRectEmpty(&m_rcMinimize);
    ::SetRectEmpty(&m_rcHelp);
}

void MDI_BUTTONS_LAYOUT::InitBoxSize(bool bWinXPLater)
{
    if (bWinXPLater)
    {
        // With small caption metrics of 17 by 17 this gives 17 + 1 = 18, and a box of 16 after the
        // subtraction below. Metrics of 22 give 23 and a box of 21.
        const int side =
            std::max<int>(std::max<int>(::GetSystemMetrics(SM_CYSMSIZE), ::GetSystemMetrics(SM_CXSMSIZE)) + 1, 18);
        m_nBoxWidth = m_nBoxHeight = side;
    }
    else
    {
        m_nBoxWidth = ::GetSystemMetrics(SM_CXSIZE);
        m_nBoxHeight = ::GetSystemMetrics(SM_CYSIZE);
    }
    m_nBoxWidth -= 2;
    m_nBoxHeight -= 2;
}

// Must count the same boxes that Layout places, or they will not fit the button. With a box width
// of 16 and the minimise and close flags, the length is 2 + 36 + 18 = 56: Layout puts three boxes
// at offsets 2, 20 and 38, the last ends at 54, and 2 pixels remain.
void MDI_BUTTONS_LAYOUT::CalcTotals(bool bHorz)
{
    const int along = bHorz ? m_nBoxWidth : m_nBoxHeight;
    int length = 2;
    // The minimise flag stands for two boxes, minimise and restore. The maximise flag adds a box
    // only without it.
    if (m_nFlags & kMinimize)
        length += 2 * along + 4;
    else if (m_nFlags & kMaximize)
        length += along + 2;
    if (m_nFlags & kHelp)
        length += along + 2;
    if (m_nFlags & kClose)
        length += along + 2;
    if (bHorz)
        m_nTotalWidth = length, m_nTotalHeight = m_nBoxHeight + 2;
    else
        m_nTotalHeight = length, m_nTotalWidth = m_nBoxWidth + 2;
    // Set last, since GetLayout and CalculateLayout reject a record without this flag.
    m_nFlags |= kValid;
}

void MDI_BUTTONS_LAYOUT::Layout(const RECT& rc, bool bHorz)
{
    // Clearing all five first lets an empty rectangle mean an absent box; HitTest, the tips and
    // PaintButton rely on that.
    RECT* boxes[] = {&m_rcHelp, &m_rcMinimize, &m_rcRestore, &m_rcMaximize, &m_rcClose};
    for (RECT* r : boxes)
        ::SetRectEmpty(r);
    const CRect area(rc);
    if (area.IsRectEmpty())
        return;
    // The first box starts 2 pixels in and is centred across the bar: an area 22 high with a box
    // 16 high puts it (22 - 16) / 2 = 3 pixels below the top.
    CRect box = bHorz ? CRect(CPoint(area.left + 2, area.top + (area.Height() - m_nBoxHeight) / 2),
                              CSize(m_nBoxWidth, m_nBoxHeight))
                      : CRect(CPoint(area.left + (area.Width() - m_nBoxWidth) / 2, area.top + 2),
                              CSize(m_nBoxWidth, m_nBoxWidth));
    const CSize step = bHorz ? CSize(m_nBoxWidth + 2, 0) : CSize(0, m_nBoxHeight + 2);
    // Writes the current box and advances by one step, so the order of the calls below is the
    // order on screen.
    auto place = [&](RECT& r)
    {
        r = box;
        box.OffsetRect(step);
    };
    if (m_nFlags & kHelp)
        place(m_rcHelp);
    // The same choice as in CalcTotals: with a minimise box, restore takes the next place and the
    // maximise rectangle stays empty.
    if (m_nFlags & kMinimize)
    {
        place(m_rcMinimize);
        place(m_rcRestore);
    }
    else if (m_nFlags & kMaximize)
        place(m_rcMaximize);
    if (m_nFlags & kClose)
        place(m_rcClose);
}

// Absent boxes are empty, and PtInRect never matches an empty rectangle, so the table can list all
// five. The point must be in the coordinates that were given to Layout, for the buttons the bar's
// client area.
UINT MDI_BUTTONS_LAYOUT::HitTest(POINT pt) const
{
    const struct
    {
        const RECT& rc;
        UINT cmd;
    } boxes[] = {{m_rcHelp, SC_CONTEXTHELP},
                 {m_rcRestore, SC_RESTORE},
                 {m_rcMinimize, SC_MINIMIZE},
                 {m_rcMaximize, SC_MAXIMIZE},
                 {m_rcClose, SC_CLOSE}};
    for (const auto& b : boxes)
        if (::PtInRect(&b.rc, pt))
            return b.cmd;
    return 0;
}

// Returns 0 and leaves the record untouched when the button has no child, so a freshly constructed
// one stays invalid. On success it holds flags and sizes, but the box rectangles are still empty
// until Layout runs.
int CExtMenuControlBar::GetMdiButtonsLayout(MDI_BUTTONS_LAYOUT& layout, CExtBarMdiRightButton* button, bool bHorz)
{
    CWnd* child = button != NULL ? button->GetCmdTargetWnd() : NULL;
    if (child == NULL)
        return 0;
    layout = MDI_BUTTONS_LAYOUT(child, this);
    const DWORD style = child->GetStyle(), exStyle = child->GetExStyle();
    // Closing depends on the state of the system menu entry, while the other boxes follow the
    // window styles.
    if (CExtBarMdiDocButton::IsCloseEnabled(child->m_hWnd))
        layout.m_nFlags |= MDI_BUTTONS_LAYOUT::kClose;
    if (style & WS_MAXIMIZEBOX)
        layout.m_nFlags |= MDI_BUTTONS_LAYOUT::kMaximize;
    if (style & WS_MINIMIZEBOX)
        layout.m_nFlags |= MDI_BUTTONS_LAYOUT::kMinimize;
    if ((style & WS_MAXIMIZEBOX) && (exStyle & WS_EX_CONTEXTHELP))
        layout.m_nFlags |= MDI_BUTTONS_LAYOUT::kHelp;
    layout.InitBoxSize(g_PaintManagerHolder.m_bOsWinXPLater);
    layout.CalcTotals(bHorz);
    return 1;
}

// ---------------------------------------------------------------------------
// CExtBarMdiDocButton

CExtBarMdiDocButton::CExtBarMdiDocButton(CExtToolControlBar* bar, UINT cmdId, UINT style)
    : CExtBarButton(bar, cmdId, style), m_hWndChild(NULL), m_nOptions(kOptDblClickCloses)
{
}

CExtBarMdiDocButton::~CExtBarMdiDocButton()
{
    m_icon.Empty();
}

// NULL when the button has no bar or sits on one that is not a menu bar. Callers have to test for
// it.
CExtMenuControlBar* CExtBarMdiDocButton::MenuBar() const
{
    return DYNAMIC_DOWNCAST(CExtMenuControlBar, m_pBar);
}

// The handle is borrowed from the window or its class, so the caller must not destroy it.
HICON CExtBarMdiDocButton::FindChildIcon(HWND hChild)
{
    HICON handle = (HICON)::SendMessage(hChild, WM_GETICON, ICON_SMALL, 0);
    if (handle == NULL)
        handle = (HICON)::SendMessage(hChild, WM_GETICON, ICON_BIG, 0);
    if (handle == NULL)
        handle = (HICON)::GetClassLongPtr(hChild, GCLP_HICONSM);
    if (handle == NULL)
        handle = (HICON)::GetClassLongPtr(hChild, GCLP_HICON);
    return handle;
}

bool CExtBarMdiDocButton::IsCloseEnabled(HWND hChild)
{
    // FALSE asks for the window's current menu; TRUE would reset it to the default one. A child
    // without a system menu counts as not closable.
    HMENU sys = hChild != NULL ? ::GetSystemMenu(hChild, FALSE) : NULL;
    if (sys == NULL)
        return false;
    for (int i = 0, n = ::GetMenuItemCount(sys); i < n; ++i)
    {
        if (::GetMenuItemID(sys, i) != SC_CLOSE)
            continue;
        MENUITEMINFO mii = {};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_STATE;
        // TRUE makes the lookup go by position, matching the index of this loop. A failed query is
        // treated like a greyed entry.
        return ::GetMenuItemInfo(sys, (UINT)i, TRUE, &mii) && (mii.fState & (MFS_GRAYED | MFS_DISABLED)) == 0;
    }
    return false;
}

// The IsWindow test covers a stored child that has since been destroyed. The fallback to the
// active child is not written back to m_hWndChild.
HWND CExtBarMdiDocButton::GetChildWindow() const
{
    if (m_hWndChild != NULL && ::IsWindow(m_hWndChild))
        return m_hWndChild;
    CExtMenuControlBar* bar = MenuBar();
    return bar != NULL ? bar->GetActiveMdiChild() : NULL;
}

void CExtBarMdiDocButton::SetChildWindow(HWND hWnd)
{
    // The cached icon belongs to the old child. Setting the same window again keeps it.
    if (hWnd != m_hWndChild)
        m_icon.Empty();
    m_hWndChild = hWnd;
}

// FromHandle may return a temporary MFC object, so use the pointer at once and do not store it.
CWnd* CExtBarMdiDocButton::GetCmdTargetWnd() const
{
    const HWND child = GetChildWindow();
    return child != NULL ? CWnd::FromHandle(child) : NULL;
}

CSize CExtBarMdiDocButton::CalculateLayout(CDC&, CSize, bool)
{
    CExtCmdIcon* icon = GetIconPtr();
    CSize size = icon != NULL && !icon->IsEmpty() ? icon->GetSize() : CSize(16, 16);
    // Leaves room around the icon: 16 by 16 becomes 19 by 19. A child without an icon gets the
    // same space.
    size += CSize(3, 3);
    m_size = size;
    return size;
}

// The cached icon is reused while the stored child is still a window. Otherwise the child is asked
// through the toolkit's own message first, if that message is registered, and then through the
// standard icon sources. NULL means that no icon is available.
CExtCmdIcon* CExtBarMdiDocButton::GetIconPtr() const
{
    if (m_hWndChild != NULL && ::IsWindow(m_hWndChild) && !m_icon.IsEmpty())
        return &m_icon;
    const HWND child = GetChildWindow();
    if (child == NULL)
        return NULL;
    // Here the child came from the menu bar and not from the stored handle. With m_hWndChild
    // cleared, the cache test above fails on later calls too, so the icon is fetched anew each
    // time until SetChildWindow stores a child.
    if (child != m_hWndChild)
        m_hWndChild = NULL;
    HICON handle = NULL;
    if (CExtControlBar::g_nMsgQueryIcon != 0)
        handle = (HICON)::SendMessage(child, CExtControlBar::g_nMsgQueryIcon, 0, 0);
    if (handle == NULL)
        handle = FindChildIcon(child);
    if (handle != NULL)
    {
        CExtCmdIcon source;
        source.AssignFromHICON(handle, true); // the window keeps its icon
        m_icon.AssignScaled(source, CSize(16, 16));
    }
    return m_icon.IsEmpty() ? NULL : &m_icon;
}

// The starting value 4 serves a top dock bar, any other id, and 0 for a bar without a dock bar. A
// right-to-left child swaps the values for left and right: a left dock bar with such a child and
// no animation gives 3 | 0x8000 = 0x8003.
UINT CExtBarMdiDocButton::SystemMenuTrackFlags(UINT dockBarId, bool bRtlChild, bool bNoAnimation)
{
    UINT flags = 4;
    if (dockBarId == AFX_IDW_DOCKBAR_LEFT)
        flags = bRtlChild ? 3 : 1;
    else if (dockBarId == AFX_IDW_DOCKBAR_RIGHT)
        flags = bRtlChild ? 1 : 3;
    else if (dockBarId == AFX_IDW_DOCKBAR_BOTTOM)
        flags = 6;
    return flags | (bNoAnimation ? 0x8000 : 0);
}

int CExtBarMdiDocButton::OnTrackPopup(CPoint point, bool bSelectAny, bool bForceNoAnimation)
{
    CExtMenuControlBar* bar = MenuBar();
    if (m_pBar == NULL || m_pBar->IsCustomizeMode())
        return -1;
    // On a bar that is not a menu bar, the base class handles the popup; its result is dropped.
    if (bar == NULL)
    {
        CExtBarButton::OnTrackPopup(point, bSelectAny, bForceNoAnimation);
        return -1;
    }
    const int index = bar->FindButtonIndex(this);
    if (CExtToolControlBar::g_bMenuTracking && bar->GetMenuTrackingButton() == index)
        return -1;
    // Cancelling may change the flag, so it is saved here and put back just before the system menu
    // is tracked.
    const bool saved = CExtToolControlBar::g_bMenuTracking;
    CExtToolControlBar::CancelAllTracking();
    BringFloatingBarForward(bar);
    const HWND child = GetChildWindow();
    if (child == NULL)
        return -1;
    const bool rtl = (::GetWindowLong(child, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    const UINT dockId = bar->m_pDockBar != NULL ? (UINT)bar->m_pDockBar->GetDlgCtrlID() : 0;
    const UINT flags = SystemMenuTrackFlags(dockId, rtl, bForceNoAnimation);
    // The button's rectangle is in the bar's client coordinates, while the menu needs screen
    // coordinates for both its position and the area to keep clear.
    CRect rcExclude = m_rc;
    bar->ClientToScreen(&rcExclude);
    const CPoint at = rcExclude.CenterPoint();
    CExtToolControlBar::g_bMenuTracking = saved;
    bar->SetMenuTrackingButton(index);
    g_pTrackingMenuButton = this;
    // A command chosen in the system menu can destroy the bar. The handle is copied now because
    // neither bar nor this button may be touched afterwards until IsWindow has confirmed the
    // window.
    const HWND hBar = bar->m_hWnd;
    const bool shown = bar->TrackSystemMenu(CWnd::FromHandle(child), &at, true, &rcExclude, (int)flags,
                                            (m_nOptions & kOptDblClickCloses) == 0);
    if (!::IsWindow(hBar))
        return -1;
    // Bit 2 of the tracking flags records whether the menu was really shown; the other bits are
    // kept.
    bar->m_nTrackingFlags = BYTE(shown ? bar->m_nTrackingFlags | 2 : bar->m_nTrackingFlags & ~2);
    CExtToolControlBar::g_bMenuTracking = true;
    return -1;
}

// Returns true even when the child cannot be closed, so the double click still counts as handled.
// The close command is posted, not sent, which lets this handler return before the child goes away
// and the buttons change.
bool CExtBarMdiDocButton::OnDblClick(CPoint point)
{
    if (IsDisabled() || (m_nOptions & kOptDblClickCloses) == 0)
        return false;
    const HWND child = GetChildWindow();
    if (child != NULL && IsCloseEnabled(child))
    {
        if (m_pBar != NULL)
            m_pBar->ClientToScreen(&point);
        ::PostMessage(child, WM_SYSCOMMAND, SC_CLOSE, MAKELPARAM(point.x, point.y));
    }
    return true;
}

// Adds the child's system menu as a submenu, followed by a separator. The submenu is deleted here
// if filling or inserting it fails; after a successful insertion it is left to the popup. The
// HMENU belongs to the child window and is not destroyed.
bool CExtBarMdiDocButton::PutToPopupMenu(CExtPopupMenuWnd* popup)
{
    const HWND child = GetChildWindow();
    HMENU sys = child != NULL ? ::GetSystemMenu(child, FALSE) : NULL;
    if (sys == NULL)
        return false;
    CString text;
    if (!g_ResourceManagerHolder->LoadString(text, 30003) || text.IsEmpty())
        text = _T("Active document");
    CExtPopupMenuWnd* sub = new CExtPopupMenuWnd;
    const HWND hBar = m_pBar != NULL ? m_pBar->GetSafeHwnd() : NULL;
    if (!sub->UpdateFromMenu(hBar, CMenu::FromHandle(sys), false, true, false))
    {
        delete sub;
        return false;
    }
    // The entries are system commands, so they must go to the child and not to the bar.
    sub->SetItemsCmdReceiver(child);
    // Taken before the insertion: index -1 appends, so the old count is the position of the new
    // item.
    const int pos = popup->GetItemCount();
    if (!popup->InsertPopup(sub, -1, text, GetIconOrEmpty()))
    {
        delete sub;
        return false;
    }
    if ((popup->m_dwTrackFlags & 0x10000) != 0)
        popup->GetItem(pos).m_nState1 |= CExtPopupMenuItemData::kChildFlag;
    // Id 0 is ID_SEPARATOR in MFC.
    popup->InsertItem(0);
    return true;
}

// ---------------------------------------------------------------------------
// CExtBarMdiRightButton

CExtBarMdiRightButton::CExtBarMdiRightButton(CExtToolControlBar* bar, UINT cmdId, UINT style)
    : CExtBarMdiDocButton(bar, cmdId, style)
{
}

// Valid once the bar has given the button its rectangle, since the boxes are placed in m_rc. The
// const_cast is there because GetMdiButtonsLayout takes a non-const button.
bool CExtBarMdiRightButton::GetLayout(MDI_BUTTONS_LAYOUT& layout, bool bHorz) const
{
    CExtMenuControlBar* bar = MenuBar();
    if (bar == NULL || !bar->GetMdiButtonsLayout(layout, const_cast<CExtBarMdiRightButton*>(this), bHorz) ||
        !layout.IsValid())
        return false;
    layout.Layout(m_rc, bHorz);
    return true;
}

CSize CExtBarMdiRightButton::CalculateLayout(CDC&, CSize sizePreCalc, bool bHorz)
{
    if (!IsVisible() || IsHidden())
    {
        m_size = CSize(0, 0);
        return m_size;
    }
    MDI_BUTTONS_LAYOUT layout;
    CExtMenuControlBar* bar = MenuBar();
    if (bar == NULL || !bar->GetMdiButtonsLayout(layout, this, bHorz) || !layout.IsValid())
    {
        // Without a child to describe, the button shrinks to one pixel; an invisible or hidden one
        // takes no space at all.
        m_size = CSize(1, 1);
        return m_size;
    }
    CSize size(layout.m_nTotalWidth, layout.m_nTotalHeight);
    // Stretches the button across the bar to the row's extent. Totals of 56 by 18 in a row 22 high
    // give 56 by 22, and Layout then centres the boxes in that height.
    if (bHorz)
        size.cy = std::max<int>(size.cy, sizePreCalc.cy);
    else
        size.cx = std::max<int>(size.cx, sizePreCalc.cx);
    SetSize(size);
    return size;
}

void CExtBarMdiRightButton::PaintButton(CDC& dc, bool bPaintParentChain, bool bPaintChildren, bool bChildrenNearestOnly)
{
    if (!IsPaintAble(dc))
        return;
    // While a timer runs for this button, an animation frame that was painted replaces the whole
    // normal drawing.
    if (m_pSite != NULL && m_pSite->GetClientTimer(this) != 0 && PaintAnimationFrame(dc))
        return;
    if (bPaintParentChain)
        PaintParentChain(dc);
    const bool horz = IsHorzBarOrientation();
    MDI_BUTTONS_LAYOUT layout;
    if (GetLayout(layout, horz))
    {
        // Hover and pressed states belong to the button as a whole, so the cursor position picks
        // the one box that shows them. It has to be converted to the bar's client coordinates, in
        // which the boxes are laid out.
        CPoint pt;
        ::GetCursorPos(&pt);
        m_pBar->ScreenToClient(&pt);
        CExtPaintManager* pm = m_pBar->GetPaintManager();
        const struct
        {
            const RECT& rc;
            UINT cmd;
        } boxes[] = {{layout.m_rcHelp, SC_CONTEXTHELP},
                     {layout.m_rcMinimize, SC_MINIMIZE},
                     {layout.m_rcRestore, SC_RESTORE},
                     {layout.m_rcMaximize, SC_MAXIMIZE},
                     {layout.m_rcClose, SC_CLOSE}};
        for (const auto& b : boxes)
        {
            if (::IsRectEmpty(&b.rc))
                continue;
            const bool in = ::PtInRect(&b.rc, pt) != FALSE;
            const bool hover = IsHover() && in, pressed = IsPressed() && in, enabled = !IsDisabled();
            CExtPaintManager::PushButtonPaintRec rec(this, horz, b.rc, _T(""), NULL, true, hover, pressed, false,
                                                     enabled, true, false, false, 0, NULL, false, (int)b.cmd,
                                                     !(enabled && (hover || pressed)));
            pm->PaintPushButton(dc, rec);
        }
    }
    if (bPaintChildren)
        PaintChildren(dc, bChildrenNearestOnly);
}

// Acts on release, so the box under the point of release decides. A release in a gap between the
// boxes does nothing.
void CExtBarMdiRightButton::OnClick(CPoint point, bool bDown)
{
    if (m_pBar == NULL || m_pBar->IsCustomizeMode() || bDown)
        return;
    MDI_BUTTONS_LAYOUT layout;
    if (!GetLayout(layout, IsHorzBarOrientation()))
        return;
    const UINT cmd = layout.HitTest(point);
    const HWND child = GetChildWindow();
    if (cmd == 0 || child == NULL)
        return;
    // The buttons are present while the child is maximised, so this box has to restore it. The
    // message goes to the child's parent, the MDI client, with the child as its argument.
    if (cmd == SC_MAXIMIZE)
    {
        ::PostMessage(::GetParent(child), WM_MDIRESTORE, (WPARAM)child, 0);
        return;
    }
    CExtMenuControlBar* bar = MenuBar();
    CPoint screen = point;
    m_pBar->ClientToScreen(&screen);
    // Posted before the command is sent, while the bar is certain to exist; the update itself runs
    // later from the message queue.
    if (bar != NULL)
        bar->PostUpdateMenuBar();
    // The command may close the child and with it rebuild the bar: keep what is needed.
    CExtToolControlBar* owner = m_pBar;
    const HWND hBar = owner->m_hWnd;
    ::SendMessage(child, WM_SYSCOMMAND, cmd, MAKELPARAM(screen.x, screen.y));
    // After close or help there is nothing more to do. After restore or minimise the child is no
    // longer maximised, but the bar may have gone with the command, so its window is tested first.
    if ((cmd != SC_RESTORE && cmd != SC_MINIMIZE) || !::IsWindow(hBar))
        return;
    // Hides this button and the document button at index 0 at once, ahead of the posted update.
    Show(false);
    CExtBarButton* doc = owner->GetButtonPtr(0);
    if (doc != NULL && doc->IsKindOf(RUNTIME_CLASS(CExtBarMdiDocButton)) && doc->IsVisible())
        doc->Show(false);
}

// The number paired with a box is both its string id and the hit code returned. A null pTI, as
// passed by OnHelpHitTest, asks for the code alone.
int CExtBarMdiRightButton::OnToolHitTest(CPoint point, TOOLINFO* pTI)
{
    MDI_BUTTONS_LAYOUT layout;
    if (!GetLayout(layout, IsHorzBarOrientation()))
        return -1;
    const struct
    {
        const RECT& rc;
        int tip;
    } boxes[] = {{layout.m_rcHelp, 57669},
                 {layout.m_rcRestore, 61202},
                 {layout.m_rcMinimize, 61186},
                 {layout.m_rcMaximize, 61187},
                 {layout.m_rcClose, 61190}};
    for (const auto& b : boxes)
    {
        if (!::PtInRect(&b.rc, point))
            continue;
        if (pTI != NULL)
        {
            CString text;
            if (g_ResourceManagerHolder->LoadString(text, (UINT)b.tip) && !text.IsEmpty())
                FillToolInfo(pTI, b.rc, text);
            else
            {
                // No such string: the tip asks for its text through the callback.
                FillToolInfo(pTI, b.rc, _T(""));
                // FillToolInfo may have allocated a text. It has to be freed before the marker
                // replaces the pointer, or it would leak.
                if (pTI->lpszText != LPSTR_TEXTCALLBACK)
                    free(pTI->lpszText);
                pTI->lpszText = LPSTR_TEXTCALLBACK;
            }
        }
        return b.tip;
    }
    return -1;
}

bool CExtBarMdiRightButton::PutToPopupMenu(CExtPopupMenuWnd* popup)
{
    MDI_BUTTONS_LAYOUT layout;
    CExtMenuControlBar* bar = MenuBar();
    // The flags alone are needed here, so the boxes are not placed in the button's rectangle.
    if (bar == NULL || !bar->GetMdiButtonsLayout(layout, this, IsHorzBarOrientation()))
        return false;
    const HWND child = GetChildWindow();
    const int count = popup->GetItemCount();
    if (count > 0 && !popup->GetItem(count - 1).IsSeparator())
        popup->InsertItem(0);
    // Naming the child as receiver sends the chosen system command to it and not to the owner of
    // the popup.
    auto add = [&](UINT cmd) { popup->InsertItem(cmd, -1, (LPCTSTR)NULL, (const CExtCmdIcon*)NULL, child); };
    if (layout.m_nFlags & MDI_BUTTONS_LAYOUT::kHelp)
        add(SC_CONTEXTHELP);
    if (layout.m_nFlags & MDI_BUTTONS_LAYOUT::kMinimize)
    {
        add(SC_MINIMIZE);
        add(SC_RESTORE);
    }
    // With a minimise box, restore is already in the menu, so this entry is maximise. Without one
    // it is restore: both flags give minimise, restore, maximise, while the maximise flag alone
    // gives restore.
    if (layout.m_nFlags & MDI_BUTTONS_LAYOUT::kMaximize)
        add((layout.m_nFlags & MDI_BUTTONS_LAYOUT::kMinimize) ? SC_MAXIMIZE : SC_RESTORE);
    if (layout.m_nFlags & MDI_BUTTONS_LAYOUT::kClose)
        add(SC_CLOSE);
    return true;
}

// ---------------------------------------------------------------------------
// The right button's place at the far end of the menu bar

void CExtMenuControlBar::RecalcButtonPositions()
{
    // The base class must place the buttons first; the rest only moves rectangles it has set.
    CExtToolControlBar::RecalcButtonPositions();
    const int count = GetButtonsCount();
    if (GetSafeHwnd() == NULL || count < 2 || IsFloating())
        return;
    // The right button is either last or second to last with the chevron behind it. The check for
    // at least two buttons keeps the decremented index from going below 0.
    int index = count - 1;
    CExtBarMdiRightButton* right = DYNAMIC_DOWNCAST(CExtBarMdiRightButton, GetButtonPtr(index));
    if (right == NULL)
        right = DYNAMIC_DOWNCAST(CExtBarMdiRightButton, GetButtonPtr(--index));
    if (right == NULL || !right->IsVisible())
        return;
    const bool horz =
        m_pDockBar != NULL ? IsDockedHorizontally() : (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
    // The button behind counts only if it is the bar's own chevron and visible; otherwise the
    // client edge is the limit.
    CExtBarButton* expand = index + 1 < count ? GetButtonPtr(index + 1) : NULL;
    if (expand == NULL || expand != (CExtBarButton*)GetContentExpandButton() || !expand->IsVisible())
        expand = NULL;
    CRect client;
    GetClientRect(&client);
    const CRect expandRect = expand != NULL ? expand->Rect() : CRect(0, 0, 0, 0);
    // One pixel stays free before the edge.
    const int edge =
        (expand != NULL ? (horz ? expandRect.left : expandRect.top) : (horz ? client.right : client.bottom)) - 1;
    CRect rc = right->Rect();
    // Take a chevron at 480 to 492 and the right button at 400 to 456. The edge is 479 and the
    // shift 23, so the button moves to 423 to 479. The chevron then goes to 423 to 435 and the
    // button to 436 to 492, which swaps them and keeps one pixel between them.
    const int shift = edge - (horz ? rc.right : rc.bottom);
    // The button already reaches the edge or lies beyond it, so the positions from the base class
    // stay.
    if (shift <= 0)
        return;
    rc.OffsetRect(horz ? shift : 0, horz ? 0 : shift);
    if (expand != NULL)
    {
        // The chevron takes the right button's place, the right button ends where the chevron ended.
        CRect moved = expandRect;
        moved.OffsetRect(horz ? rc.left - moved.left : 0, horz ? 0 : rc.top - moved.top);
        expand->SetRect(moved);
        // Measured against expandRect, the chevron's old place, because the chevron itself has
        // just been moved.
        rc.OffsetRect(horz ? expandRect.right - rc.right : 0, horz ? 0 : expandRect.bottom - rc.bottom);
    }
    right->SetRect(rc);
}
