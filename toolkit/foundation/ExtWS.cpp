/*
 * Holds the window-layer work that needs no template arguments. Its functions get the window,
 * gripper and flag byte from the caller, so the state lives in the window's own object.
 * CreateGripper and ShowGripper set the WS_GRIPPER_SHOWN bit that OnWindowPosChanged passes on
 * when it rebuilds the gripper. OnNcMouse and OnAltSpace decide whether a message is theirs and
 * lead to TrackSystemMenu, which sets WS_MENU_OPEN and starts the timer on which the template
 * clears it. SubclassChildControls wraps only children that exist when it is called.
 */
#include "ExtWS.h"

#include "bars/ExtControlBar.h"
#include "ExtButton.h"
#include "ExtComboBox.h"
#include "ExtEdit.h"
#include "ExtSpinWnd.h"
#include "ExtGroupBox.h"
#include "ExtLabel.h"
#include "ExtProgressWnd.h"
#include "scroll/ExtScrollBar.h"

#include <vector>

namespace ExtWSImpl
{
// The walk goes from the most derived map towards the base, so the first hit is the handler that
// overrides the others. Code 0 and id 0 match plain window-message entries, not command or
// notification ones.
const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* map, UINT msg)
{
    for (; map != NULL; map = map->pfnGetBaseMap != NULL ? map->pfnGetBaseMap() : NULL)
    {
        if (const AFX_MSGMAP_ENTRY* e = AfxFindMessageEntry(map->lpEntries, msg, 0, 0))
            return e;
    }
    return NULL;
}

static CRect GripperRect(CWnd* wnd)
{
    CSize size = g_PaintManagerHolder->GetSizeGripSize(wnd);
    CRect client;
    wnd->GetClientRect(&client);
    return CRect(client.right - size.cx, client.bottom - size.cy, client.right, client.bottom);
}

// Also serves to rebuild an existing gripper, which has to be destroyed first because a CWnd can
// hold only one window.
void CreateGripper(CWnd* wnd, CExtWSGripper& gripper, BYTE& flags, BYTE& layout)
{
    if (gripper.GetSafeHwnd() != NULL)
        gripper.DestroyWindow();
    if (!CExtWSGripper::RegisterGripperClass())
        return;
    CRect rc = GripperRect(wnd);
    // Id 0, not 1: the gripper sits on top, where GetDlgItem(IDOK) would find it first.
    if (!gripper.CreateEx(0, CExtWSGripper::ClassName(), _T(""), WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rc, wnd,
                          0))
        return;
    // Remembers the mirroring the gripper was made under; OnWindowPosChanged compares it with the
    // window's current style.
    layout = (wnd->GetExStyle() & WS_EX_LAYOUTRTL) ? 1 : 0;
    // The gripper is created hidden and appears only if the frame can be sized. The flag is taken
    // afresh from the style, so an earlier ShowGripper choice does not outlive a rebuild.
    bool thick = (wnd->GetStyle() & WS_THICKFRAME) != 0;
    flags = thick ? (flags | WS_GRIPPER_SHOWN) : (flags & ~WS_GRIPPER_SHOWN);
    if (thick)
        gripper.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0,
                             SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED | SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

void ShowGripper(CWnd* wnd, CExtWSGripper& gripper, BYTE& flags, bool show)
{
    // The flag, not the window's real visibility, decides whether there is anything to do.
    if (((flags & WS_GRIPPER_SHOWN) != 0) == show)
        return;
    flags = show ? (flags | WS_GRIPPER_SHOWN) : (flags & ~WS_GRIPPER_SHOWN);
    if (gripper.GetSafeHwnd() == NULL)
        return;
    gripper.ShowWindow(show ? SW_SHOW : SW_HIDE);
    // The parent has to repaint the square the gripper covered. A hidden window still reports its
    // rectangle, so it can be read after the hiding.
    if (!show && wnd->GetSafeHwnd() != NULL)
    {
        CRect rc;
        gripper.GetWindowRect(&rc);
        wnd->ScreenToClient(&rc);
        wnd->InvalidateRect(&rc, TRUE);
    }
}

void OnWindowPosChanged(CWnd* wnd, CExtWSGripper& gripper, BYTE& flags, BYTE& layout, const WINDOWPOS* wp)
{
    if (wnd->GetSafeHwnd() == NULL || !::IsWindow(wnd->m_hWnd))
        return;
    if (gripper.GetSafeHwnd() != NULL)
    {
        // A window whose mirroring changed gets a new gripper, since the layout is only read at
        // creation.
        if (((wnd->GetExStyle() & WS_EX_LAYOUTRTL) ? 1 : 0) != (layout & 1))
            CreateGripper(wnd, gripper, flags, layout);
        // Asked again because the rebuild above may have failed and left no window.
        if (gripper.GetSafeHwnd() != NULL)
        {
            // With a 400 by 300 client area and a 16 by 16 grip, the gripper moves to 384, 284.
            CRect rc = GripperRect(wnd);
            gripper.SetWindowPos(NULL, rc.left, rc.top, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
            // The window paints the corner beside the gripper's triangle: the
            // move brought the gripper's old square along, which nobody repaints.
            ::RedrawWindow(wnd->m_hWnd, &rc, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        }
    }
    TCHAR cls[16] = {};
    ::GetClassName(wnd->m_hWnd, cls, 16);
    // Only a real size change of a visible standard dialog gets the full redraw. The short buffer
    // is enough: a longer class name is cut to 15 characters and cannot equal this one.
    if (wp != NULL && !(wp->flags & SWP_NOSIZE) && wnd->IsWindowVisible() && _tcscmp(cls, _T("#32770")) == 0)
    {
        ::RedrawWindow(wnd->m_hWnd, NULL, NULL, 0x0B45);
        for (HWND child = ::GetWindow(wnd->m_hWnd, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT))
            if (::GetWindowLong(child, GWL_STYLE) & WS_VISIBLE)
                ::RedrawWindow(child, NULL, NULL, 0x0B05);
    }
}

// Returns whether the menu was shown. Windows without WS_POPUP or without a system menu are turned
// down. A NULL pt places the menu under the caption.
bool TrackSystemMenu(CWnd* wnd, POINT* pt, bool selectAny, BYTE& flags, UINT_PTR timerId)
{
    if (wnd->GetSafeHwnd() == NULL || !(wnd->GetStyle() & WS_POPUP))
        return false;
    const ExtPopupSeam_S& popup = ExtGetPopupSeam();
    // A menu still being tracked is ended first, so that two never run together.
    if (popup.isMenuTracking())
        popup.cancelMenuTracking();
    flags &= ~WS_MENU_OPEN;
    HMENU menu = ::GetSystemMenu(wnd->m_hWnd, FALSE);
    if (menu == NULL)
        return false;
    bool rtl = (wnd->GetExStyle() & WS_EX_LAYOUTRTL) != 0;
    CPoint at;
    if (pt != NULL)
        at = *pt;
    else
    {
        CRect window, client;
        wnd->GetWindowRect(&window);
        wnd->GetClientRect(&client);
        wnd->ClientToScreen(&client);
        // The height of everything above the client area. With the window's top at 50 and the
        // client's at 80, dy is 30 and the menu opens at y 80.
        int dy = client.top - window.top;
        WINDOWPLACEMENT wp;
        bool maximised = CExtControlBar::QueryWindowPlacement(wnd->m_hWnd, wp) && wp.showCmd == SW_SHOWMAXIMIZED;
        // A maximised window gets no frame offset; otherwise a window at x 100 with a frame of 4
        // opens its menu at 104, or 4 left of its right edge when mirrored.
        int frame = maximised ? 0 : ::GetSystemMetrics(SM_CXFRAME);
        at.x = rtl ? window.right - frame : window.left + frame;
        at.y = window.top + dy;
    }
    UINT align = (rtl ? 3 : 4) | (selectAny ? 0x40 : 0);
    HWND focus = ::GetFocus();
    // Focus moves only if it lies outside this window, so a focused child control keeps it.
    if (focus != wnd->m_hWnd && !::IsChild(wnd->m_hWnd, focus))
        wnd->SetFocus();
    // The handle is copied because the window may be destroyed while the menu is tracked. The
    // flags belong to the window's object, so they must not be touched until IsWindow has
    // confirmed the handle.
    HWND self = wnd->m_hWnd;
    bool shown = popup.trackMenu(self, menu, true, align, at);
    if (!::IsWindow(self))
        return shown;
    flags = shown ? (flags | WS_MENU_OPEN) : (flags & ~WS_MENU_OPEN);
    // The template's WM_TIMER handler polls every 20 ms until tracking has ended, then clears
    // WS_MENU_OPEN and kills the timer.
    if (shown)
        ::SetTimer(self, timerId, 20, NULL);
    return shown;
}

// True tells the caller to drop the message, whether or not a menu came up.
bool OnNcMouse(CWnd* wnd, UINT message, WPARAM hit, BYTE& flags, UINT_PTR timerId)
{
    switch (message)
    {
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
        // The press on the icon is swallowed to keep the default menu away; the matching button-up
        // opens the toolkit's.
        if (hit == HTSYSMENU)
            return true;
        if (message == WM_NCRBUTTONDOWN && hit == HTCAPTION)
        {
            POINT pt;
            if (::GetCursorPos(&pt))
                TrackSystemMenu(wnd, &pt, false, flags, timerId);
            return true;
        }
        return false;
    case WM_NCLBUTTONUP:
        if (hit != HTSYSMENU)
            return false;
        TrackSystemMenu(wnd, NULL, false, flags, timerId);
        return true;
    case WM_NCRBUTTONUP:
        if (hit == HTCAPTION)
        {
            POINT pt;
            if (::GetCursorPos(&pt))
                TrackSystemMenu(wnd, &pt, false, flags, timerId);
            return true;
        }
        if (hit == HTSYSMENU)
        {
            TrackSystemMenu(wnd, NULL, false, flags, timerId);
            return true;
        }
        return false;
    default:
        return false;
    }
}

int OnAltSpace(CWnd* wnd, const MSG* msg, BYTE& flags, UINT_PTR timerId)
{
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN && msg->message != WM_SYSKEYUP)
        return -1;
    // Bit 29 of lParam is set while Alt is held down.
    if (msg->wParam != VK_SPACE || !(msg->lParam & (1 << 29)) || wnd->GetSafeHwnd() == NULL || !::IsWindow(wnd->m_hWnd))
        return -1;
    bool popup = (wnd->GetStyle() & WS_POPUP) != 0;
    // The key-up is answered like the key-down but opens nothing, so one keystroke gives one menu.
    if (msg->message != WM_SYSKEYUP)
    {
        HWND active = ::GetActiveWindow();
        // Another active popup window keeps the keystroke from opening this window's menu; an
        // active window without WS_POPUP does not.
        if (active != NULL && (active == wnd->m_hWnd || !(::GetWindowLong(active, GWL_STYLE) & WS_POPUP)) && popup &&
            ::GetSystemMenu(wnd->m_hWnd, FALSE) != NULL)
            TrackSystemMenu(wnd, NULL, true, flags, timerId);
    }
    // The template returns either value from PreTranslateMessage: 1 ends the message, 0 lets it be
    // dispatched without asking the base class.
    return popup ? 1 : 0;
}

bool IsDialogLike(CWnd* wnd)
{
    if (wnd->IsKindOf(RUNTIME_CLASS(CDialog)))
        return true;
    TCHAR cls[256] = {};
    ::GetClassName(wnd->m_hWnd, cls, 256);
    // Catches dialogs that do not derive from CDialog, such as a property sheet, by the # in the
    // system's dialog class name.
    return _tcschr(cls, _T('#')) != NULL;
}

// A background of COLORREF(-1) means no colour of its own was set. Any other value rules out the
// inherited background and is filled in directly.
void PaintBackground(CWnd* wnd, CDC& dc, COLORREF background)
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    CRect client;
    wnd->GetClientRect(&client);
    bool painted = false;
    if (pm->IsInheritedBackgroundEnabled(wnd) && background == COLORREF(-1))
    {
        // Labels, group boxes and check boxes draw on the background without
        // filling it: it must be painted beneath them too.
        CExtPaintManager::ExcludeChildAreas(dc.GetSafeHdc(), wnd->m_hWnd,
                                            &CExtPaintManager::ExcludeChildFilterPaintThrough);
        painted = pm->PaintBarAreaBackground(true, dc, wnd);
    }
    // Also reached when the paint manager declines to paint, so the area does not stay bare.
    if (!painted)
        dc.FillSolidRect(&client, background != COLORREF(-1) ? background : pm->GetColor(1000, wnd));
}

FaceBrushCache::~FaceBrushCache()
{
    if (m_hBrush != NULL)
        ::DeleteObject(m_hBrush);
}

// The brush stays the cache's property: callers must not delete it, nor keep it past a colour
// change.
HBRUSH FaceBrush(CWnd* wnd, FaceBrushCache& cache)
{
    COLORREF colour = g_PaintManagerHolder->GetColor(1000, wnd);
    // The NULL test covers the first call and also retries after a failed creation.
    if (cache.m_hBrush == NULL || cache.m_made != colour)
    {
        if (cache.m_hBrush != NULL)
            ::DeleteObject(cache.m_hBrush);
        cache.m_hBrush = ::CreateSolidBrush(colour);
        cache.m_made = colour;
    }
    return cache.m_hBrush;
}

// WM_CTLCOLORSTATIC also comes from other controls, such as read-only edits; the template uses
// this test to leave those with the base class's answer.
bool IsStaticControl(HWND control)
{
    TCHAR cls[16] = {};
    ::GetClassName(control, cls, 16);
    return _tcsicmp(cls, _T("static")) == 0;
}

// A size box or size grip is wrapped too, but in the bar's standard mode:
// themed, it would paint an arrowless bar and stop sizing its window.
static CWnd* MakeScrollBarWrapper(HWND child)
{
    CExtScrollBarDynamic* bar = new CExtScrollBarDynamic;
    if ((::GetWindowLong(child, GWL_STYLE) & (SBS_SIZEBOX | SBS_SIZEGRIP)) != 0)
        bar->m_nFlagsA &= ~CExtScrollBar::SBA_THEMED;
    return bar;
}

// The wrapper for a plain control, or NULL. Labels, edits, combo boxes,
// group boxes, progress bars, scroll bars and spin buttons join this table
// with their themed classes.
static CWnd* MakeWrapper(HWND child)
{
    TCHAR cls[513] = {};
    ::GetClassName(child, cls, 512);
    if (_tcsicmp(cls, _T("STATIC")) == 0)
        return new CExtLabelDynamic;
    if (_tcsicmp(cls, PROGRESS_CLASS) == 0)
        return new CExtProgressWndDynamic;
    if (_tcsicmp(cls, _T("EDIT")) == 0)
        return new CExtEditDynamic;
    if (_tcsicmp(cls, _T("COMBOBOX")) == 0)
        return new CExtComboBoxDynamic;
    if (_tcsicmp(cls, UPDOWN_CLASS) == 0)
        return new CExtSpinWndDynamic;
    if (_tcsicmp(cls, _T("SCROLLBAR")) == 0)
        return MakeScrollBarWrapper(child);
    if (_tcsicmp(cls, _T("BUTTON")) != 0)
        return NULL;
    // The button kind is a number in the low bits, not a set of flags, so it is masked and
    // compared whole: style 0x50010003 gives 3, BS_AUTOCHECKBOX.
    switch (::GetWindowLong(child, GWL_STYLE) & BS_TYPEMASK)
    {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
        return new CExtButtonDynamic;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return new CExtRadioButtonDynamic;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
        return new CExtCheckBoxDynamic;
    case BS_GROUPBOX:
        return new CExtGroupBoxDynamic;
    default:
        return NULL; // owner-drawn, split and link buttons stay
    }
}

} // namespace ExtWSImpl

// A repeated call is harmless to children already wrapped, as they then have a permanent object
// and are passed over.
void SubclassChildControls(HWND parent)
{
    if (parent == NULL || !::IsWindow(parent))
        return;
    // Group boxes are collected and moved after the loop, because changing the sibling order
    // during the walk would make it skip or repeat windows.
    std::vector<HWND> groups;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT))
    {
        if (CWnd::FromHandlePermanent(child) != NULL)
            continue; // a control with an object keeps it
        CWnd* wrapper = ExtWSImpl::MakeWrapper(child);
        if (wrapper == NULL)
            continue;
        if (!wrapper->SubclassWindow(child))
        {
            // Without a window the wrapper would never get the message on which it deletes itself.
            delete wrapper;
            continue;
        }
        if (wrapper->IsKindOf(RUNTIME_CLASS(CExtGroupBox)))
        {
            groups.push_back(child);
            ::InvalidateRect(child, NULL, TRUE);
        }
    }
    // Group boxes go below the controls they frame, keeping their own
    // order, so that none of them paints over its contents.
    HWND first = ::GetWindow(parent, GW_CHILD);
    HWND after = first != NULL ? ::GetWindow(first, GW_HWNDLAST) : NULL;
    for (HWND group : groups)
    {
        if (!::IsWindow(group))
            continue;
        ::SetWindowPos(group, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // The next group goes behind this one. Siblings G1, E, G2, L become E, G2, L, G1 and then
        // E, L, G1, G2.
        after = group;
    }
}
