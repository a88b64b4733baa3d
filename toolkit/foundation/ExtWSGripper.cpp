/*
 * Shapes, paints and hit-tests the small corner window used for sizing. RegisterGripperClass has
 * to succeed before the window is created. WM_CREATE then cuts the window to a triangle, and both
 * WM_PAINT and WM_PRINTCLIENT draw through PaintGripper, so screen and printed picture agree.
 */
#include "ExtWSGripper.h"

#include "MemoryDC.h"
#include "PaintManager.h"

IMPLEMENT_DYNCREATE(CExtWSGripper, CWnd)

bool CExtWSGripper::RegisterGripperClass()
{
    HINSTANCE instance = AfxGetInstanceHandle();
    WNDCLASS wc = {};
    // A class that is already registered counts as success, so this can be called before each
    // creation.
    if (::GetClassInfo(instance, ClassName(), &wc))
        return true;
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    // The default procedure is enough here: MFC hooks the window during creation and routes its
    // messages to WindowProc.
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = ClassName();
    return AfxRegisterClass(&wc) != FALSE;
}

CExtPaintManager* CExtWSGripper::GetPaintManager()
{
    return g_PaintManagerHolder.GetPaintManager();
}

static bool ParentMaximised(HWND gripper)
{
    HWND parent = ::GetParent(gripper);
    return parent != NULL && ::IsZoomed(parent);
}

void CExtWSGripper::PaintGripper(CDC* dc)
{
    CExtPaintManager* pm = GetPaintManager();
    CRect rc;
    GetClientRect(&rc);
    // The background is laid down first, with a plain fill whenever the inherited one is off or
    // could not be painted.
    if (!pm->IsInheritedBackgroundEnabled(this) || !pm->PaintBarAreaBackground(true, *dc, this))
        dc->FillSolidRect(&rc, pm->GetColor(1000, this));
    int oldMode = dc->SetBkMode(TRANSPARENT);
    // A maximised parent cannot be sized, so only the background is drawn.
    if (!ParentMaximised(m_hWnd))
        pm->PaintResizingGripper(*dc, rc, this);
    dc->SetBkMode(oldMode);
    pm->NotifyChange(this, 0);
}

LRESULT CExtWSGripper::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_CREATE:
    {
        LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        CRect rc;
        GetClientRect(&rc);
        // For a 16 by 16 window the corners are 0,16, then 16,16 and 16,0: the lower right half.
        POINT triangle[3] = {{rc.left, rc.bottom}, {rc.right, rc.bottom}, {rc.right, rc.top}};
        HRGN region = ::CreatePolygonRgn(triangle, 3, ALTERNATE);
        // Once SetWindowRgn succeeds the system owns the region, so it is deleted only on failure.
        if (region != NULL && !::SetWindowRgn(m_hWnd, region, TRUE))
            ::DeleteObject(region);
        return result;
    }
    case WM_PAINT:
    {
        CPaintDC dcPaint(this);
        CRect rc;
        GetClientRect(&rc);
        CExtMemoryDC dc(&dcPaint, &rc, CExtMemoryDC::MDCOPT_TO_MEMORY | CExtMemoryDC::MDCOPT_FILL_SURFACE);
        PaintGripper(&dc);
        return 0;
    }
    case WM_ERASEBKGND:
        // Nothing is erased on screen, since the paint fills the whole picture in its buffer.
        return 0;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATEANDEAT;
    case WM_NCHITTEST:
    {
        HWND parent = ::GetParent(m_hWnd);
        if (ParentMaximised(m_hWnd))
            return HTNOWHERE;
        return parent != NULL && (::GetWindowLong(parent, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) ? HTBOTTOMLEFT
                                                                                          : HTBOTTOMRIGHT;
    }
    case WM_PRINTCLIENT:
    {
        CDC* dc = CDC::FromHandle((HDC)wParam);
        // Draws straight into the caller's DC, without the off-screen buffer.
        PaintGripper(dc);
        return 1;
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
