// The date picker menu and its in-place month calendar.
#include "PopupControlMenuWnd.h"

#include "PopupMenuSite.h"
#include "controls/ExtDatePickerHeaderPopupWnd.h"

// The runtime class data lets GetParent results be tested with IsKindOf, as the picker's WM_CREATE
// step does with its parent.
IMPLEMENT_DYNCREATE(CExtPopupInplaceDatePicker, CExtDatePickerWnd)
IMPLEMENT_DYNCREATE(CExtPopupDatePickerMenuWnd, CExtPopupControlMenuWnd)

UINT CExtPopupInplaceDatePicker::g_nMsgPopupDatePickerInitContent = 0;

CExtPopupInplaceDatePicker::CExtPopupInplaceDatePicker()
    : m_pCbInitContent(NULL), m_pInitContentCookie(NULL), m_pCbSelection(NULL), m_pSelectionCookie(NULL)
{
}

// Answers WM_MOUSEACTIVATE itself, so a click on the calendar does not activate it. WM_CREATE goes
// to the base first, so the content callback meets a picker that the base has already set up; the
// base's result is returned whichever way the content is filled.
LRESULT CExtPopupInplaceDatePicker::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEACTIVATE)
        return MA_NOACTIVATE;
    if (message != WM_CREATE)
        return CExtDatePickerWnd::WindowProc(message, wParam, lParam);
    const LRESULT r = CExtDatePickerWnd::WindowProc(message, wParam, lParam);
    // A callback that returns true has supplied the content, and the menu's receiver is then not
    // asked.
    if (m_pCbInitContent != NULL && m_pCbInitContent(*this, m_pInitContentCookie))
        return r;
    CWnd* parent = GetParent();
    if (parent != NULL && parent->IsKindOf(RUNTIME_CLASS(CExtPopupMenuWnd)))
    {
        const HWND receiver = static_cast<CExtPopupMenuWnd*>(parent)->m_hWndCmdReceiver;
        // With an id of 0 the message would arrive as WM_NULL, so nothing is sent until the id has
        // been set.
        if (g_nMsgPopupDatePickerInitContent != 0 && ::IsWindow(receiver))
            ::SendMessage(receiver, g_nMsgPopupDatePickerInitContent, (WPARAM)this, m_lParamCookie);
    }
    return r;
}

CExtPopupDatePickerMenuWnd::CExtPopupDatePickerMenuWnd(LPARAM lParamCookie, CSize sizeCalendarDimensions,
                                                       DWORD dwDatePickerWindowStyles, DWORD dwDatePickerStyles)
    : m_pInitialSelection(NULL), m_lParamCookie(lParamCookie), m_sizeCalendarDimensions(sizeCalendarDimensions),
      m_dwDatePickerWindowStyles(dwDatePickerWindowStyles), m_dwDatePickerStyles(dwDatePickerStyles),
      m_pCbSelection(NULL), m_pSelectionCookie(NULL), m_pCbInitContent(NULL), m_pInitContentCookie(NULL)
{
    // Measured on a picker that never gets a window.
    CExtDatePickerWnd measure;
    // The same dimensions fill both pairs, as they do in OnCreateChildControl, so the measured
    // size belongs to the grid that the real picker gets.
    measure.SetMonthGridDimensions(sizeCalendarDimensions.cx, sizeCalendarDimensions.cy, sizeCalendarDimensions.cx,
                                   sizeCalendarDimensions.cy, false);
    measure.ModifyPickerStyle((DWORD)-1, dwDatePickerStyles, false);
    const CSize size = measure.CalcSizeForMonths(sizeCalendarDimensions.cx, sizeCalendarDimensions.cy);
    m_sizeControl.cx = size.cx;
    m_sizeControl.cy = size.cy;
}

RECT& CExtPopupDatePickerMenuWnd::GetMenuMargins(RECT& margins) const
{
    ::SetRectEmpty(&margins);
    return margins;
}

HWND CExtPopupDatePickerMenuWnd::OnCreateChildControl(const RECT& rect)
{
    CExtPopupInplaceDatePicker* picker = new CExtPopupInplaceDatePicker;
    // The callbacks and the initial selection have to be in place before Create, because WM_CREATE
    // arrives inside that call and already runs the content callback.
    picker->m_pExternalSelection = m_pInitialSelection;
    picker->m_pCbSelection = m_pCbSelection;
    picker->m_pSelectionCookie = m_pSelectionCookie;
    picker->m_pCbInitContent = m_pCbInitContent;
    picker->m_pInitContentCookie = m_pInitContentCookie;
    picker->m_lParamCookie = m_lParamCookie;
    const CSize dim = m_sizeCalendarDimensions;
    if (!picker->Create(this, rect, 1, dim.cx, dim.cy, dim.cx, dim.cy, m_dwDatePickerWindowStyles,
                        m_dwDatePickerStyles))
    {
        // A picker that got no window is deleted here; one that still has a window is left alone.
        if (picker->GetSafeHwnd() == NULL)
            delete picker;
        return NULL;
    }
    // Set once Create has succeeded, so the failure path above keeps its own decision about the
    // delete.
    picker->m_bAutoDeleteWindow = true;
    if (IsRightToLeft())
        picker->ModifyStyleEx(0, WS_EX_LAYOUTRTL, SWP_FRAMECHANGED);
    return picker->GetSafeHwnd();
}

LRESULT CExtPopupDatePickerMenuWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // While the notification id is still 0 it would match WM_NULL, so message 0 goes to the base.
    if (message != CExtDatePickerWnd::g_nMsgSelectionNotification || message == 0)
        return CExtPopupControlMenuWnd::WindowProc(message, wParam, lParam);
    // The record lives on the sender's stack: only this thread's picker sends it.
    if (::InSendMessage())
        return 0;
    // The callback comes first and ends the notification by returning true; otherwise the receiver
    // gets the same parameters and its answer goes back to the picker.
    if (m_pCbSelection != NULL && m_pCbSelection(wParam, m_pSelectionCookie))
        return 1;
    if (!::IsWindow(m_hWndCmdReceiver))
        return 0;
    return ::SendMessage(m_hWndCmdReceiver, message, wParam, lParam);
}

bool CExtPopupDatePickerMenuWnd::IsPickerInput(POINT ptScreen) const
{
    const HWND under = ::WindowFromPoint(ptScreen);
    if (IsControlWindow(under))
        return true;
    // FromHandlePermanent makes no temporary object: a window without an MFC object in this thread
    // gives NULL, and the cast then yields false.
    CWnd* wnd = CWnd::FromHandlePermanent(under);
    return dynamic_cast<CExtDatePickerHeaderPopupWnd*>(wnd) != NULL;
}

bool CExtPopupDatePickerMenuWnd::TranslateMouseWheelEvent(UINT nMessage, MOUSEHOOKSTRUCTEX* data, bool& bPassOn)
{
    if (IsResizing())
    {
        bPassOn = true;
        return false;
    }
    // A wheel event that nobody takes is still reported as handled, with bPassOn false, so it does
    // not travel on to a window.
    if (OfferWheelEvent(nMessage, data, bPassOn))
        return true;
    // The picker never scrolls by the wheel.
    bPassOn = false;
    return true;
}

bool CExtPopupDatePickerMenuWnd::TranslateMouseMoveEvent(UINT nMessage, int x, int y, bool& bPassOn)
{
    const int pre = PreTranslateMouseMove(bPassOn);
    if (pre >= 0)
        return pre != 0;
    if (OfferMouseEvent(g_nMsgTranslateMouseMoveEvent, nMessage, x, y, bPassOn) || IsSiteBusy(false))
        return true;
    POINT ptScreen = {x, y};
    ClientToScreen(&ptScreen);
    // Returning false with bPassOn true lets the picker or its month popup receive the move as an
    // ordinary mouse message; other points get the base's menu handling.
    if (IsPickerInput(ptScreen))
    {
        bPassOn = true;
        return false;
    }
    return CExtPopupControlMenuWnd::TranslateMouseMoveEvent(nMessage, x, y, bPassOn);
}

bool CExtPopupDatePickerMenuWnd::TranslateMouseClickEvent(UINT nMessage, int x, int y, bool& bPassOn)
{
    POINT ptScreen;
    const int pre = PreTranslateMouseClick(nMessage, x, y, bPassOn, ptScreen);
    if (pre >= 0)
        return pre != 0;
    // Without a menu window, or with no window under the point, the click goes to the base, even
    // while the month list is open.
    if (GetSafeHwnd() != NULL && ::WindowFromPoint(ptScreen) != NULL)
    {
        // The month list runs its own loop and needs every click.
        if (CExtDatePickerHeaderPopupWnd::g_pOpen != NULL || IsPickerInput(ptScreen))
        {
            bPassOn = true;
            return false;
        }
    }
    return CExtPopupControlMenuWnd::TranslateMouseClickEvent(nMessage, x, y, bPassOn);
}
