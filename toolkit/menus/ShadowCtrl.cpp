// The layered shadow window behind a popup.
#include "WndShadow.h"

#include "PopupBaseWnd.h"
#include "PopupMenuWnd.h"
#include "ToolkitArt.h"
#include "paint/PaintDib32.h"
#include "paint/PaintManager.h"

IMPLEMENT_DYNCREATE(CExtShadowCtrl, CWnd)

LPCTSTR CExtShadowCtrl::g_strClassName = _T("Professional Shadow");

namespace
{

// Wine shows a layered window's per-pixel alpha blended only while a
// compositing manager runs on the X screen, which a program cannot ask for;
// without one the shadow shows as a solid black strip.
bool SystemBlendsLayeredWindows()
{
    HMODULE ntdll = ::GetModuleHandle(_T("ntdll.dll"));
    return ntdll == NULL || ::GetProcAddress(ntdll, "wine_get_version") == NULL;
}

} // namespace

bool CExtShadowCtrl::g_bLayeredBlended = SystemBlendsLayeredWindows();

CExtShadowCtrl::CExtShadowCtrl() : m_rcExtents(), m_rcMargins(), m_hWndShadowed(NULL) {}

CExtShadowCtrl::~CExtShadowCtrl()
{
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        DestroyWindow();
}

bool CExtShadowCtrl::IsAvailable() const
{
    CExtPaintManager::CExtPaintManagerAutoPtr& holder = g_PaintManagerHolder;
    return g_bLayeredBlended && holder.m_bOsWin2000Later && holder.m_pfnSetLayeredWindowAttributes != NULL &&
           holder.m_pfnUpdateLayeredWindow != NULL && CExtPaintManager::GetDisplayBitsPerPixel() >= 15;
}

void CExtShadowCtrl::GetSizeMetrics(int nSize, int& extent, int& margin, int& templateIndex)
{
    static const int margins[6] = {3, 4, 6, 8, 8, 10};
    templateIndex = (nSize >= 1 && nSize <= 5) ? nSize : 6;
    extent = templateIndex;
    margin = margins[templateIndex - 1];
}

const BYTE* CExtShadowCtrl::GetTemplateImage(int index, UINT* size)
{
    if (index < 1 || index > 6)
        return NULL;
    if (size != NULL)
        *size = (UINT)sizeof(g_arrShadowTemplates[0]);
    return g_arrShadowTemplates[index - 1];
}

bool CExtShadowCtrl::RegisterShadowClass()
{
    HINSTANCE instance = ::AfxGetInstanceHandle();
    WNDCLASS wc = {};
    if (::GetClassInfo(instance, g_strClassName, &wc))
        return true;
    wc.style = CS_GLOBALCLASS | CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = g_strClassName;
    return ::RegisterClass(&wc) != 0;
}

bool CExtShadowCtrl::ComposeImage(HWND hWnd, const CRect& rcShadow, int nSize)
{
    CExtBitmap image(m_bmpTemplate);
    const COLORREF tint = g_PaintManagerHolder->GetMenuShadowColor();
    if (tint != COLORREF(-1) && !image.IsEmpty())
    {
        image.AdjustHLS(COLORREF(-1), 0, 0.0, 0.3, 0.5);
        image.Colorize(COLORREF(-1), tint);
    }
    image.PreMultiplyRGBChannels(true);
    const int cx = rcShadow.Width(), cy = rcShadow.Height();
    DWORD* bits = NULL;
    HBITMAP dib = zvpaint::CreateDib32(NULL, cx, cy, &bits);
    if (dib == NULL)
        return false;
    CDC mem;
    CClientDC screen(NULL);
    mem.CreateCompatibleDC(&screen);
    HGDIOBJ old = ::SelectObject(mem, dib);
    RECT margins = m_rcMargins;
    if (margins.left + margins.right >= cx)
        margins.left = margins.right = 0;
    if (margins.top + margins.bottom >= cy)
        margins.top = margins.bottom = 0;
    CExtPopupMenuWnd* menu = DYNAMIC_DOWNCAST(CExtPopupMenuWnd, CWnd::FromHandlePermanent(hWnd));
    if (menu != NULL && menu->m_bExcludeAreaValid)
    {
        CRect rcExclude(menu->m_rcExcludeArea), rcContent;
        ::ScreenToClient(hWnd, (POINT*)&rcExclude.left);
        ::ScreenToClient(hWnd, (POINT*)&rcExclude.right);
        menu->GetContentRect(&rcContent);
        mem.ExcludeClipRect(&rcExclude);
        mem.ExcludeClipRect(&rcContent);
        for (CRect* r : {&rcExclude, &rcContent})
        {
            r->right += nSize;
            r->bottom += nSize;
            image.AlphaBlendSkinParts(mem, *r, margins, 2, true, false, 255);
        }
    }
    else
    {
        RECT all = {0, 0, cx, cy};
        image.AlphaBlendSkinParts(mem, all, margins, 2, true, false, 255);
    }
    ::SelectObject(mem, old);
    m_bmpComposed.DeleteObject();
    m_bmpComposed.Attach(dib);
    return true;
}

bool CExtShadowCtrl::Create(HWND hWnd, int nSize)
{
    if (!IsAvailable() || hWnd == NULL || !::IsWindow(hWnd) || (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) != 0 ||
        nSize == 0)
        return false;
    if (!RegisterShadowClass())
        return false;
    if (m_bmpTemplate.IsEmpty())
    {
        int extent = 0, margin = 0, index = 0;
        GetSizeMetrics(nSize, extent, margin, index);
        ::SetRect(&m_rcExtents, 0, 0, extent, extent);
        ::SetRect(&m_rcMargins, margin, margin, margin, margin);
        UINT size = 0;
        const BYTE* data = GetTemplateImage(index, &size);
        if (data == NULL || !m_bmpTemplate.LoadFromBuffer(data, size))
            return false;
    }
    CRect rcShadow;
    ::GetWindowRect(hWnd, &rcShadow);
    rcShadow.right += m_rcExtents.right;
    rcShadow.bottom += m_rcExtents.bottom;
    if (m_bmpComposed.GetSafeHandle() == NULL && !ComposeImage(hWnd, rcShadow, nSize))
        return false;
    DWORD exStyle = WS_EX_TOPMOST | WS_EX_TRANSPARENT | WS_EX_LAYERED;
    if (g_PaintManagerHolder.m_bOsWin2000Later)
        exStyle |= WS_EX_NOINHERITLAYOUT;
    // Owned by the window's owner, not by the window: an owned window always
    // stays in front of its owner, and the shadow must stay behind.
    const HWND owner = ::GetWindow(hWnd, GW_OWNER);
    if (m_hWnd == NULL && !CreateEx(exStyle, g_strClassName, _T(""), WS_POPUP, rcShadow.left, rcShadow.top,
                                    rcShadow.Width(), rcShadow.Height(), owner, NULL))
        return false;
    if (UpdateLayered(&m_bmpComposed, 255))
        ShowBehind(hWnd);
    m_hWndShadowed = hWnd;
    return true;
}

void CExtShadowCtrl::ShowBehind(HWND hWnd)
{
    const UINT show =
        SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOCOPYBITS | SWP_NOSENDCHANGING;
    if ((::GetWindowLong(hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST) == 0)
    {
        ::SetWindowPos(m_hWnd, hWnd, 0, 0, 0, 0, show);
        return;
    }
    // Shown in front first, then the popup comes to the top over it. Asked
    // to go straight behind the popup, Wine stacks the windows so but leaves
    // the shadow's newer X window in front of the popup's on the X screen:
    // it restacks an X window only when its window becomes the topmost.
    // HWND_TOPMOST, not HWND_TOP: Wine puts an owned popup asked for the top
    // right above its owner, which is where it already is.
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, show);
    ::SetWindowPos(hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

bool CExtShadowCtrl::UpdateLayered(CBitmap* image, BYTE alpha)
{
    if (image == NULL || image->GetSafeHandle() == NULL || m_hWnd == NULL)
        return false;
    decltype(&::UpdateLayeredWindow) update = g_PaintManagerHolder.m_pfnUpdateLayeredWindow;
    if (update == NULL)
        return false;
    CRect rc;
    GetWindowRect(&rc);
    CClientDC screen(NULL);
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap* old = mem.SelectObject(image);
    POINT ptDst = {rc.left, rc.top}, ptSrc = {0, 0};
    SIZE size = {rc.Width(), rc.Height()};
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
    const BOOL ok = update(m_hWnd, screen.GetSafeHdc(), &ptDst, &size, mem.GetSafeHdc(), &ptSrc, 0, &blend, ULW_ALPHA);
    mem.SelectObject(old);
    return ok != FALSE;
}

LRESULT CExtShadowCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_DESTROY:
    case WM_NCDESTROY:
        m_hWndShadowed = NULL;
        m_bmpComposed.DeleteObject();
        break;
    case WM_NCHITTEST:
        return HTNOWHERE;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
