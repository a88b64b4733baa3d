/*
 * Puts a bordered window between a child and its former parent. Attach creates the frame and moves
 * the child into it; from then on WindowProc resizes the child with the frame, hands it the focus
 * and draws the border. The child is looked up as the first child window whenever it is needed, so
 * no pointer to it is kept.
 */
#include "ThinFrame.h"

#include <commctrl.h>

#include "paint/PaintManager.h"

namespace
{

// Windows that show their parent's background: statics, tab controls,
// trackbars, size grippers and buttons other than owner-drawn ones.
bool ShowsParentBackground(HWND wnd)
{
    wchar_t cls[64] = {};
    ::GetClassNameW(wnd, cls, 64);
    const LONG style = ::GetWindowLongW(wnd, GWL_STYLE);
    if (_wcsicmp(cls, L"Static") == 0 || _wcsicmp(cls, WC_TABCONTROLW) == 0 || _wcsicmp(cls, TRACKBAR_CLASSW) == 0)
        return true;
    if (_wcsicmp(cls, L"ScrollBar") == 0)
        return (style & SBS_SIZEGRIP) != 0;
    // Button types are values in the low bits, not single flags, hence the mask.
    if (_wcsicmp(cls, L"Button") == 0)
        return (style & BS_TYPEMASK) != BS_OWNERDRAW;
    return false;
}

} // namespace

CThinFrame::CThinFrame() : m_bAutoDelete(false) {}

CThinFrame::~CThinFrame() {}

bool CThinFrame::Attach(CWnd* child)
{
    if (child == nullptr || child->GetSafeHwnd() == NULL)
        return false;
    CWnd* parent = child->GetParent();
    const LPCTSTR cls = AfxRegisterWndClass(0);
    // Created with no size: the child is fitted when the frame is first sized.
    if (!CreateEx(0, cls, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, child->GetDlgCtrlID()))
        return false;
    child->SetParent(this);
    // PostNcDestroy can also run during a failed creation; the flag is still false then, so the
    // caller keeps the object.
    m_bAutoDelete = true;
    return true;
}

void CThinFrame::OnSize(UINT type, int cx, int cy)
{
    if (type == SIZE_MINIMIZED)
        return;
    // Moved without a repaint, because the RedrawWindow below paints frame and children at once.
    if (HWND first = ::GetWindow(m_hWnd, GW_CHILD))
        ::MoveWindow(first, 0, 0, cx, cy, FALSE);
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW);
}

bool CThinFrame::OnPaint()
{
    HWND first = ::GetWindow(m_hWnd, GW_CHILD);
    if (first == NULL || !ShowsParentBackground(first))
        return false;
    // Opened only after the check: it validates the window, and the base class would have nothing
    // left to paint after a false result.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    if (pm->IsInheritedBackgroundEnabledFor(this) && pm->PaintBarAreaBackground(true, dc, this))
        return true;
    dc.FillSolidRect(&client, pm->GetColor(1000, this));
    return true;
}

bool GetNcFrameRects(CWnd* wnd, CRect& window, CRect& client)
{
    wnd->GetWindowRect(&window);
    wnd->GetClientRect(&client);
    wnd->ClientToScreen(&client);
    if (window == client)
        return false;
    // The client rectangle goes first, since the next line sets window.left and window.top to 0. A
    // window at (100,50)-(300,150) with a border of 2 gives client (2,2)-(198,98) and window
    // (0,0)-(200,100).
    client.OffsetRect(-window.left, -window.top);
    window.OffsetRect(-window.left, -window.top);
    return true;
}

void CThinFrame::OnNcPaint()
{
    CRect window, client;
    if (!GetNcFrameRects(this, window, client))
        return;
    CWindowDC dc(this);
    // Keeps the fill below off the client area, which the child covers.
    dc.ExcludeClipRect(&client);
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    dc.FillSolidRect(&window, pm->GetColor(COLOR_BTNFACE, this));
    const COLORREF edge = pm->GetColor(COLOR_BTNSHADOW, this);
    dc.Draw3dRect(&window, edge, edge);
}

LRESULT CThinFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_SIZE:
        OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_SETFOCUS:
        if (HWND first = ::GetWindow(m_hWnd, GW_CHILD))
        {
            ::SetFocus(first);
            return 0;
        }
        break;
    case WM_PAINT:
        if (OnPaint())
            return 1;
        break;
    case WM_ERASEBKGND:
        return 1;
    case WM_NCCALCSIZE:
    {
        // Both forms of lParam begin with the window rectangle, so wParam need not be checked.
        RECT* rc = reinterpret_cast<RECT*>(lParam);
        ::InflateRect(rc, -kBorder, -kBorder);
        return 0;
    }
    case WM_NCPAINT:
        OnNcPaint();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CThinFrame::PostNcDestroy()
{
    if (m_bAutoDelete)
        delete this;
}
