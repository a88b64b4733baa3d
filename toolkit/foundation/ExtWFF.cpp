#include "ExtWFF.h"

#include <cstdlib>

#include "paint/PaintManager.h"

namespace
{
int Lightness(COLORREF c)
{
    return GetRValue(c) + GetGValue(c) + GetBValue(c);
}
} // namespace

bool ExtTreeInactiveSelection(HWND tree, NMTVCUSTOMDRAW& draw, LRESULT* result)
{
    if (draw.nmcd.dwDrawStage == CDDS_PREPAINT)
    {
        *result = CDRF_NOTIFYITEMDRAW;
        return true;
    }
    if (draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT)
        return false;
    *result = CDRF_DODEFAULT;
    HTREEITEM item = (HTREEITEM)draw.nmcd.dwItemSpec;
    const bool selected = (::SendMessageW(tree, TVM_GETITEMSTATE, (WPARAM)item, TVIS_SELECTED) & TVIS_SELECTED) != 0;
    if (!selected || ::GetFocus() == tree)
        return true;
    // The control's own inactive band is the system's button face, which
    // some colour schemes make as light as the tree's white: the selection
    // vanished. The theme's face or light colour, whichever stands out more.
    CWnd* wnd = CWnd::FromHandle(tree);
    COLORREF back = (COLORREF)::SendMessageW(tree, TVM_GETBKCOLOR, 0, 0);
    if (back == CLR_NONE)
        back = g_PaintManagerHolder->GetColor(COLOR_WINDOW, wnd);
    const COLORREF face = g_PaintManagerHolder->GetColor(COLOR_3DFACE, wnd);
    const COLORREF light = g_PaintManagerHolder->GetColor(COLOR_3DLIGHT, wnd);
    draw.clrTextBk = abs(Lightness(face) - Lightness(back)) >= abs(Lightness(light) - Lightness(back)) ? face : light;
    draw.clrText = g_PaintManagerHolder->GetColor(COLOR_BTNTEXT, wnd);
    return true;
}
