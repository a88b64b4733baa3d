// CExtCustomizeSite::CResizerWnd: the hollow frame that follows the mouse
// while the width of a text-field button is dragged, and the site's
// TrackTextFieldResize around it.
#include "ExtCustomizeSite.h"

#include "ExtBarButton.h"
#include "MemoryDC.h"
#include "PaintManager.h"
#include "PopupBaseWnd.h"
#include <zvwin_loop.h>

typedef CExtCustomizeSite Site;

namespace
{
const TCHAR kResizerClass[] = _T("Calvadi-CustomizeSite-ResizerWindow");

bool EndsTracking(UINT message)
{
    return message == WM_SYSCOLORCHANGE || message == WM_SETTINGCHANGE || message == WM_ACTIVATEAPP ||
           message == WM_CANCELMODE || message == WM_CONTEXTMENU || (message >= 0x00A1 && message <= 0x00A9) ||
           (message >= 0x0100 && message <= 0x0109) || message == WM_LBUTTONDOWN ||
           (message >= 0x0203 && message <= 0x0209);
}
} // namespace

bool Site::TrackTextFieldResize(int side, HWND hWndParent, CExtCustomizeCmdTreeNode* fieldNode, CExtBarButton* button,
                                int minWidth, int maxWidth, RECT* rect)
{
    // A menu's field item has no button: its node is given instead.
    if (m_pResizingButton != NULL || (button == NULL && fieldNode == NULL) || rect == NULL || m_bResizingNode)
        return false;
    m_pResizingButton = button;
    m_bResizingNode = true;
    const int before = rect->right - rect->left;
    bool tracked = false;
    {
        CResizerWnd resizer(this, true);
        tracked = resizer.TrackResize(hWndParent, rect, side, minWidth, maxWidth);
    }
    m_pResizingButton = NULL;
    m_bResizingNode = false;
    const int delta = (rect->right - rect->left) - before;
    CExtCustomizeCmdTreeNode* node = button != NULL ? button->GetCmdNode() : fieldNode;
    if (!tracked || delta == 0 || node == NULL)
        return false;
    int width = node->GetTextFieldWidth() + delta;
    width = width < minWidth ? minWidth : width > maxWidth ? maxWidth : width;
    if (width == node->GetTextFieldWidth())
        return false;
    node->SetTextFieldWidth(width);
    if (button != NULL)
        button->OnCustomizeNodeUpdate(node);
    return true;
}

CExtBarButton* Site::GetResizingButton()
{
    return m_pResizingButton;
}

Site::CResizerWnd::CResizerWnd(CExtCustomizeSite* site, bool horizontal)
    : m_pSite(site), m_hWndParent(NULL), m_nThicknessH(2), m_nThicknessV(2), m_clrFill(::GetSysColor(COLOR_BTNTEXT)),
      m_nSide(1), m_nMin(0), m_nMax(0x7FFF), m_dwFlags(horizontal ? 0x01 : 0), m_hCursor(NULL), m_hRgn(NULL)
{
    m_hCursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(horizontal ? 30262 : 30260));
    if (m_hCursor == NULL)
        m_hCursor = ::LoadCursor(NULL, horizontal ? IDC_SIZEWE : IDC_SIZENS);
}

Site::CResizerWnd::~CResizerWnd()
{
    if (m_hWnd != NULL)
        DestroyWindow();
    if (m_hRgn != NULL)
        ::DeleteObject(m_hRgn);
}

// The frame is as thick as the theme's drag marks reach beside a button.
int Site::CResizerWnd::FrameThickness(int inflate)
{
    const int half = inflate / 2;
    return half < 3 ? 2 : half - 1;
}

bool Site::CResizerWnd::TrackResize(HWND hWndParent, RECT* rect, int side, int minimum, int maximum)
{
    CPoint cursor;
    if (m_hWnd != NULL || rect == NULL || !::IsWindow(hWndParent) || !::GetCursorPos(&cursor))
        return false;
    WNDCLASS wc = {};
    if (!::GetClassInfo(AfxGetInstanceHandle(), kResizerClass, &wc))
    {
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = m_hCursor;
        wc.style = CS_GLOBALCLASS;
        wc.lpszClassName = kResizerClass;
        ::RegisterClass(&wc);
    }
    m_hWndParent = hWndParent;
    m_nSide = side;
    m_nMin = minimum;
    m_nMax = maximum;
    m_rcTrack = *rect;
    ::MapWindowPoints(hWndParent, NULL, (POINT*)&m_rcTrack, 2);
    if (!CreateEx(WS_EX_TOPMOST, kResizerClass, _T(""), WS_POPUP, m_rcTrack, CWnd::FromHandle(hWndParent), 0))
        return false;
    SIZE inflate = {0, 0};
    g_PaintManagerHolder->GetDragMarkInflate(inflate, this);
    m_nThicknessH = FrameThickness(inflate.cx);
    m_nThicknessV = FrameThickness(inflate.cy);
    Clamp();
    ShowAtRect(false);
    const bool horz = (m_dwFlags & 0x01) != 0;
    const int edge =
        horz ? (side > 0 ? m_rcTrack.right : m_rcTrack.left) : (side > 0 ? m_rcTrack.bottom : m_rcTrack.top);
    const int offset = edge - (horz ? cursor.x : cursor.y);
    const HWND hWndSelf = m_hWnd;
    ::SetCapture(hWndSelf);
    Step step = stepGoOn;
    while (step == stepGoOn)
    {
        if (!::IsWindow(hWndSelf) || !::WaitMessage())
        {
            step = stepFailed;
            break;
        }
        MSG msg;
        while (step == stepGoOn && ::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
            step = TrackStep(msg, offset);
    }
    if (::GetCapture() == hWndSelf)
        ::ReleaseCapture();
    if (!::IsWindow(hWndSelf))
        return false;
    ShowWindow(SW_HIDE);
    ::SetWindowRgn(m_hWnd, NULL, FALSE);
    DestroyWindow();
    if (!::IsWindow(hWndParent))
        return false;
    RepaintParent();
    if (step != stepDone)
        return false;
    CRect result = m_rcTrack;
    ::MapWindowPoints(NULL, hWndParent, (POINT*)&result, 2);
    *rect = result;
    return true;
}

Site::CResizerWnd::Step Site::CResizerWnd::TrackStep(const MSG& msg, int offset)
{
    if (EndsTracking(msg.message))
        return stepFailed;
    if (msg.message == WM_LBUTTONUP)
        return stepDone;
    if (msg.message == WM_CAPTURECHANGED && ::GetCapture() != m_hWnd)
        return stepFailed;
    if (msg.message != WM_MOUSEMOVE)
    {
        if (!AfxPumpNestedMessage())
            return stepFailed;
        return ::IsWindow(m_hWnd) ? stepGoOn : stepFailed;
    }
    MSG removed;
    ::PeekMessage(&removed, msg.hwnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
    CPoint cursor;
    ::GetCursorPos(&cursor);
    const bool horz = (m_dwFlags & 0x01) != 0;
    const CRect before = m_rcTrack;
    const int at = (horz ? cursor.x : cursor.y) + offset;
    LONG& edge =
        horz ? (m_nSide > 0 ? m_rcTrack.right : m_rcTrack.left) : (m_nSide > 0 ? m_rcTrack.bottom : m_rcTrack.top);
    edge = at;
    Clamp();
    if (m_rcTrack != before)
        ShowAtRect(true);
    return stepGoOn;
}

void Site::CResizerWnd::Clamp()
{
    const bool horz = (m_dwFlags & 0x01) != 0;
    LONG& low = horz ? m_rcTrack.left : m_rcTrack.top;
    LONG& high = horz ? m_rcTrack.right : m_rcTrack.bottom;
    const int size = high - low;
    const int limit = size < m_nMin ? m_nMin : size > m_nMax ? m_nMax : size;
    if (limit == size)
        return;
    if (m_nSide > 0)
        high = low + limit;
    else
        low = high - limit;
}

void Site::CResizerWnd::ShowAtRect(bool measure)
{
    if (measure && IsWindowVisible())
        ShowWindow(SW_HIDE);
    CRect inner(0, 0, m_rcTrack.Width(), m_rcTrack.Height());
    HRGN outer = ::CreateRectRgnIndirect(&inner);
    inner.DeflateRect(m_nThicknessH, m_nThicknessV);
    HRGN hole = ::CreateRectRgnIndirect(&inner);
    ::CombineRgn(outer, outer, hole, RGN_DIFF);
    ::DeleteObject(hole);
    ::SetWindowRgn(m_hWnd, outer, FALSE); // the window owns the region now
    SetWindowPos(&CWnd::wndTopMost, m_rcTrack.left, m_rcTrack.top, m_rcTrack.Width(), m_rcTrack.Height(),
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    ::SetCursor(m_hCursor);
    Invalidate();
    UpdateWindow();
    RepaintParent();
}

void Site::CResizerWnd::RepaintParent()
{
    CWnd* parent = CWnd::FromHandlePermanent(m_hWndParent);
    if (CExtPopupBaseWnd* popup = DYNAMIC_DOWNCAST(CExtPopupBaseWnd, parent))
    {
        CClientDC dc(popup);
        popup->DoPaint(&dc, true);
        return;
    }
    ::InvalidateRect(m_hWndParent, NULL, TRUE);
    ::UpdateWindow(m_hWndParent);
}

LRESULT Site::CResizerWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_PAINT:
    {
        CPaintDC paint(this);
        CRect rc;
        GetClientRect(&rc);
        paint.FillSolidRect(&rc, m_clrFill);
        return 0;
    }
    case WM_NCCALCSIZE:
    case WM_NCPAINT:
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETCURSOR:
        ::SetCursor(m_hCursor);
        return 1;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
