/*
 * Answers a control's tooltip hit test through its parent bar, lending the bar the caller's own
 * TOOLINFO for the call.
 */
#include "ExtToolBarTip.h"

#include "PaintManager.h"

#include <stdlib.h>

bool ExtAskToolBarForTip(const CWnd* control, CPoint point, TOOLINFO* ti, const RECT& toolInBar, CString& text,
                         bool& hit)
{
    CWnd* bar = control->GetParent();
    if (ti == NULL || bar == NULL || !IsKindOfClassNamed(bar, "CExtToolControlBar"))
        return false;
    control->ClientToScreen(&point);
    bar->ScreenToClient(&point);
    const RECT savedRect = ti->rect;
    const HWND savedWnd = ti->hwnd;
    ti->rect = toolInBar;
    ti->hwnd = bar->m_hWnd;
    hit = bar->OnToolHitTest(point, ti) != -1;
    ti->rect = savedRect;
    ti->hwnd = savedWnd;
    text.Empty();
    // LPSTR_TEXTCALLBACK is a marker value, not a heap pointer, so it must never reach free.
    if (ti->lpszText != NULL && ti->lpszText != LPSTR_TEXTCALLBACK)
    {
        text = ti->lpszText;
        free(ti->lpszText); // the framework's tip texts are malloc'ed
    }
    // Cleared so the caller cannot read or free the released text.
    ti->lpszText = NULL;
    return true;
}
