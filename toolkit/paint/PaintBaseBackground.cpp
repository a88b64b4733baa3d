// The base theme's backgrounds and size grip: the inherited-background
// request to the parents, the plain bar-area fill, and the three-line grip.
#include "PaintBaseDraw.h"

using namespace zvpaint;

// Returns whatever Notify reports. False tells the caller that nothing was painted and that it
// must fill the area itself, as PaintBarAreaBackground does.
auto CExtPaintManager::PaintInheritedBackground(bool clientArea, CDC& dc, CObject* source, LPARAM param) -> bool
{
    if (source == NULL || !IsInheritedBackgroundEnabledFor(source, param) || dc.GetSafeHdc() == NULL)
        return false;
    CWnd* target = NULL;
    if (source->IsKindOf(RUNTIME_CLASS(CWnd)) && static_cast<CWnd*>(source)->GetSafeHwnd() != NULL)
        target = static_cast<CWnd*>(source);
    else
    {
        // A window object that has no handle yet also reaches this query, not just sources that
        // are no windows.
        ExtPaintRecSourceInfo info = ExtQueryPaintRecSource(source);
        if (info.kind == ExtPaintRecSourceInfo::BAR_BUTTON)
            target = info.bar;
    }
    if (target == NULL || target->GetSafeHwnd() == NULL)
        return false;
    InheritedBackgroundPaintRec rec(clientArea, &dc, target, NULL, param);
    return rec.Notify();
}

auto CExtPaintManager::PaintBarAreaBackground(bool clientArea, CDC& dc, CWnd* window, LPARAM param) -> bool
{
    if (PaintInheritedBackground(clientArea, dc, window, param))
        return true;
    if (window == NULL || window->GetSafeHwnd() == NULL)
        return false;
    CRect area;
    if (clientArea)
        window->GetClientRect(&area);
    else
    {
        window->GetWindowRect(&area);
        // Drawing in the whole window counts from its own corner, so a window at
        // (200,150)-(500,180) on the screen becomes (0,0)-(300,30).
        area.OffsetRect(-area.left, -area.top);
    }
    dc.FillSolidRect(&area, GetColor(1000, window, param));
    return true;
}

auto CExtPaintManager::PaintResizingGripper(CDC& dc, const RECT& rect, CObject* source, LPARAM param) -> void
{
    if (rect.left > rect.right || rect.top > rect.bottom || !dc.RectVisible(&rect))
        return;
    CPen dark(PS_SOLID, 1, GetColor(COLOR_BTNSHADOW, source, param));
    CPen light(PS_SOLID, 1, GetColor(COLOR_WINDOW, source, param));
    CPen* old = dc.SelectObject(&dark);
    const int r = rect.right, b = rect.bottom;
    // Each line runs from the bottom row up to the right column.
    auto line = [&](CPen& pen, int fromLeft, int toUp)
    {
        dc.SelectObject(&pen);
        dc.MoveTo(r - fromLeft, b - 1);
        dc.LineTo(r, b - toUp);
    };
    // Each pass moves four pixels further from the corner: dark at 2 and 3, light at 4, then one
    // pixel left bare before the next dark line at 6. LineTo leaves out its end point, so column r
    // itself stays untouched.
    for (int k = 0; k < 3; ++k)
    {
        line(dark, 2 + 4 * k, 3 + 4 * k);
        line(dark, 3 + 4 * k, 4 + 4 * k);
        line(light, 4 + 4 * k, 5 + 4 * k);
    }
    // The old pen goes back before dark and light are destroyed, since GDI does not delete a pen
    // that is still selected.
    dc.SelectObject(old);
}
