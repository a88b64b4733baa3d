#include "ExtControlHelpers.h"

#include "ExtCmdManager.h"
#include "PaintManager.h"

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

void ExtRelaySystemChange(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    switch (message)
    {
    case WM_SYSCOLORCHANGE:
        g_PaintManagerHolder.OnSysColorChange(wnd);
        g_CmdManagerHolder.OnSysColorChange(pm, wnd);
        break;
    case WM_SETTINGCHANGE:
        g_PaintManagerHolder.OnSettingChange(wnd, (UINT)wParam, (LPCTSTR)lParam);
        g_CmdManagerHolder.OnSettingChange(pm, wnd, (UINT)wParam, (LPCTSTR)lParam);
        break;
    case WM_DISPLAYCHANGE:
        g_PaintManagerHolder.OnDisplayChange(wnd, (INT)wParam, LOWORD(lParam), HIWORD(lParam));
        g_CmdManagerHolder.OnDisplayChange(pm, wnd, (INT)wParam, LOWORD(lParam), HIWORD(lParam));
        break;
    default:
        g_PaintManagerHolder.OnThemeChanged(wnd, wParam, lParam);
        g_CmdManagerHolder.OnThemeChanged(pm, wnd, wParam, lParam);
        break;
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
