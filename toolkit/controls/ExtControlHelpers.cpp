/*
 * Gives the themed controls shared functions for redrawing, message relaying, tooltips, look
 * changes and list painting. They keep no state of their own: the window, tip, brush and animation
 * object come from the caller. ExtRelaySystemChange and ExtPaintClientMessage return true when
 * they have dealt with a message, so a window procedure can try them before its own switch. The
 * tip functions rely on ExtEnsureControlTip, which makes the tip window on first need.
 */
#include "ExtControlHelpers.h"

#include <algorithm>

#include "ExtAnimationSite.h"

#include "ExtCmdManager.h"
#include "MemoryDC.h"
#include "paint/PaintManager.h"

// Nothing is created here: the font belongs to a window or is a stock object, so the caller must
// not delete it. A NULL answer to WM_GETFONT moves the search on.
HFONT ExtControlFont(CWnd* control)
{
    HFONT font = (HFONT)control->SendMessage(WM_GETFONT);
    if (font == NULL && control->GetParent() != NULL)
        font = (HFONT)control->GetParent()->SendMessage(WM_GETFONT);
    if (font == NULL)
        font = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    return font != NULL ? font : (HFONT)::GetStockObject(SYSTEM_FONT);
}

void ExtRedrawNow(CWnd* control)
{
    if (control->GetSafeHwnd() == NULL)
        return;
    control->Invalidate();
    control->UpdateWindow();
}

// The result argument is computed before the call, so passing the base class's handling in it
// makes the redraw follow that handling.
LRESULT ExtRedrawAfter(CWnd* control, LRESULT result)
{
    ExtRedrawNow(control);
    return result;
}

bool ExtRelaySystemChange(CWnd* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    switch (message)
    {
    case WM_SYSCOLORCHANGE:
        g_PaintManagerHolder.OnSysColorChange(control);
        g_CmdManagerHolder.OnSysColorChange(pm, control);
        return true;
    case WM_SETTINGCHANGE:
        g_PaintManagerHolder.OnSettingChange(control, (UINT)wParam, (LPCTSTR)lParam);
        g_CmdManagerHolder.OnSettingChange(pm, control, (UINT)wParam, (LPCTSTR)lParam);
        return true;
    case WM_DISPLAYCHANGE:
        g_PaintManagerHolder.OnDisplayChange(control, (INT)wParam, LOWORD(lParam), HIWORD(lParam));
        g_CmdManagerHolder.OnDisplayChange(pm, control, (INT)wParam, LOWORD(lParam), HIWORD(lParam));
        return true;
    case WM_THEMECHANGED:
        g_PaintManagerHolder.OnThemeChanged(control, wParam, lParam);
        g_CmdManagerHolder.OnThemeChanged(pm, control, wParam, lParam);
        return true;
    default:
        return false;
    }
}

bool ExtRegisterControlClass(LPCTSTR className, UINT style)
{
    WNDCLASS wc = {};
    HINSTANCE instance = ::GetModuleHandle(NULL);
    // A class already registered under this name counts as success, since registering it a second
    // time would fail.
    if (::GetClassInfo(instance, className, &wc))
        return true;
    wc.style = style;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = className;
    return ::RegisterClass(&wc) != 0;
}

bool ExtPaintClientMessage(CWnd* control, UINT message, WPARAM wParam,
                           const std::function<void(CDC& dc, const CRect& client)>& paint)
{
    if (message != WM_PAINT && message != WM_PRINT && message != WM_PRINTCLIENT)
        return false;
    if (message != WM_PAINT)
    {
        ExtPrintClient(control, wParam, paint);
        return true;
    }
    CRect client;
    control->GetClientRect(&client);
    CPaintDC dc(control);
    // Declared after the paint DC, the memory DC is destroyed first, while its target is still
    // valid.
    CExtMemoryDC mem(&dc, &client);
    paint(mem, client);
    return true;
}

LRESULT ExtPrintClient(CWnd* control, WPARAM wParam, const std::function<void(CDC& dc, const CRect& client)>& paint)
{
    CRect client;
    control->GetClientRect(&client);
    paint(*CDC::FromHandle((HDC)wParam), client);
    return TRUE;
}

void ExtCancelModeOnDeactivate(CWnd* control, WPARAM active)
{
    if (!active)
        control->SendMessage(WM_CANCELMODE);
}

bool ExtMessageEndsTracking(HWND control, UINT message, WPARAM wParam, LPARAM lParam, bool tracking)
{
    switch (message)
    {
    case WM_CANCELMODE:
        return true;
    case WM_ACTIVATEAPP:
        return !wParam;
    case WM_CAPTURECHANGED:
        // lParam names the window gaining the capture, so a control that captures again for itself
        // goes on tracking.
        return tracking && (HWND)lParam != control;
    default:
        return false;
    }
}

void ExtEnsureControlTip(CWnd* control, CToolTipCtrl& tip)
{
    if (tip.GetSafeHwnd() != NULL || control->GetSafeHwnd() == NULL)
        return;
    tip.Create(control, 0);
    tip.Activate(FALSE);
}

void ExtSetControlTipText(CWnd* control, CToolTipCtrl& tip, LPCTSTR text, bool activate, int maxWidth)
{
    if (text == NULL || *text == 0)
        return;
    ExtEnsureControlTip(control, tip);
    // Creation is skipped for a control without a window, so the handle is tested again.
    if (tip.GetSafeHwnd() == NULL)
        return;
    if (tip.GetToolCount() == 0)
    {
        CRect rc;
        control->GetClientRect(&rc);
        tip.AddTool(control, text, &rc, 1);
    }
    CWnd::CancelToolTips();
    tip.UpdateTipText(text, control, 1);
    // A width of -1 removes any limit left by an earlier multi-line text; the limit comes back
    // only if this text holds a carriage return.
    tip.SetMaxTipWidth(-1);
    if (_tcschr(text, _T('\r')) != NULL)
        tip.SetMaxTipWidth(maxWidth);
    tip.Activate(activate);
}

void ExtActivateControlTip(CToolTipCtrl& tip, bool activate)
{
    if (tip.GetSafeHwnd() != NULL && tip.GetToolCount() > 0)
        tip.Activate(activate);
}

void ExtDrawItemFocusRect(CDC& dc, const CRect& rect)
{
    COLORREF text = dc.SetTextColor(RGB(255, 255, 255)), back = dc.SetBkColor(RGB(0, 0, 0));
    dc.DrawFocusRect(&rect);
    dc.SetTextColor(text);
    dc.SetBkColor(back);
}

void ExtAnimateLookChange(CWnd* control, CExtAnimationSingleton* anim, int type, const std::function<void()>& change)
{
    // Decided once, before change runs, so the two captures come as a pair even if change alters
    // the visibility.
    const bool animate = control->GetSafeHwnd() != NULL && anim->GetClientTimer(anim) == 0 &&
                         !anim->IsAnimationLocked() && control->IsWindowVisible();
    if (animate)
    {
        CRect client;
        control->GetClientRect(&client);
        anim->SetRect(client);
        anim->StartAnimationInSite(false, type); // the present look
    }
    change();
    if (animate)
        anim->StartAnimationInSite(true, type);
    if (control->GetSafeHwnd() != NULL)
        control->Invalidate();
}

HBRUSH ExtCtlColorBrush(CDC* pDC, COLORREF text, COLORREF back, CBrush& brush, COLORREF& brushColor)
{
    pDC->SetBkColor(back);
    pDC->SetTextColor(text);
    // The brush stays in the caller's object, because the system uses the returned handle after
    // this function ends. The old one is deleted first, as a CBrush must be empty before a new
    // brush is created in it.
    if (back != brushColor || brush.GetSafeHandle() == NULL)
    {
        brush.DeleteObject();
        brush.CreateSolidBrush(back);
        brushColor = back;
    }
    return (HBRUSH)brush.GetSafeHandle();
}

void ExtFillItemBackground(CDC& dc, HWND list, const RECT& item, bool last, COLORREF back)
{
    CRect fill = item;
    if (last)
    {
        CRect client;
        ::GetClientRect(list, &client);
        // With a last item ending at 60 and a client bottom of 100 the fill reaches 100; an item
        // running past the client keeps its own bottom.
        fill.bottom = std::max(fill.bottom, client.bottom);
    }
    dc.FillSolidRect(&fill, back);
}
