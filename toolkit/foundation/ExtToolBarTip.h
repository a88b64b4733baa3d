// A control on a toolkit tool bar takes its tip from the bar: the bar is
// found by its run-time class name, so nothing matches until the tool bar
// exists.
#pragma once

#include <afxwin.h>

// Asks the tool-bar parent of control for the tip at point (control client
// coordinates), with the tool rectangle given in the bar's coordinates; the
// record's rectangle and window are put back and a text it produced is
// moved into text (and freed). False when the parent is no tool bar.
bool ExtAskToolBarForTip(const CWnd* control, CPoint point, TOOLINFO* ti, const RECT& toolInBar, CString& text,
                         bool& hit);

// The whole answer of a control with a standard tooltip (m_wndToolTip,
// SetTooltipText, ActivateTooltip): a text the bar found becomes the
// control's tip unless its tip shows. False when the parent is no tool bar.
template <class T> bool ExtTakeToolBarTip(const T* control, CPoint point, TOOLINFO* ti, const RECT& toolInBar)
{
    CString text;
    bool hit = false;
    if (!ExtAskToolBarForTip(control, point, ti, toolInBar, text, hit))
        return false;
    const bool shown = control->m_wndToolTip.GetSafeHwnd() != NULL && control->m_wndToolTip.IsWindowVisible();
    if (hit && !text.IsEmpty() && !shown)
    {
        T* self = const_cast<T*>(control);
        self->SetTooltipText(text, true);
        self->ActivateTooltip(true);
    }
    return true;
}
