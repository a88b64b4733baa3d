#include "ExtControlHelpers.h"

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
