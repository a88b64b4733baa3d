/*
 * Provides window class registration on demand and a background fill that prefers the theme's
 * painting to a plain colour.
 */
#include "ColorWndClass.h"
#include "paint/PaintManager.h"

bool ColorRegisterWndClass(LPCTSTR className, UINT classStyle, LPCTSTR cursor)
{
    HINSTANCE instance = AfxGetInstanceHandle();
    WNDCLASS wc = {};
    // A class already known under this name counts as success, so the call may be repeated.
    if (::GetClassInfo(instance, className, &wc))
        return true;
    wc.style = classStyle;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursor(NULL, cursor);
    wc.lpszClassName = className;
    return AfxRegisterClass(&wc) != FALSE;
}

void ColorPaintInheritedBackground(CExtPaintManager* pm, CDC& dc, CWnd* wnd, const CRect& rect, bool clientPainter)
{
    if (pm->IsInheritedBackgroundEnabled(wnd))
    {
        CExtPaintManager::ExcludeChildAreas(dc.GetSafeHdc(), wnd->GetSafeHwnd());
        // If the painter returns false, control falls through to the solid fill.
        if (clientPainter ? pm->PaintClientAreaBackground(dc, wnd) : pm->PaintBarAreaBackground(true, dc, wnd))
            return;
    }
    dc.FillSolidRect(&rect, pm->GetColor(1000, wnd));
}
