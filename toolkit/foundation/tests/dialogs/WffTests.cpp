// The flicker-free tree: no erase reaches the control outside its paint,
// and the buffered picture equals the plain control's.
#include "ExtWFF.h"

#include <afxcmn.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{
// Logs each message number before CTreeCtrl handles it. As the base of CExtWFF, its log holds what
// the wrapper lets through to the control.
class CRecordingTree : public CTreeCtrl
{
public:
    std::vector<UINT> m_messages;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        m_messages.push_back(message);
        return CTreeCtrl::WindowProc(message, wParam, lParam);
    }
};

// Copies the window's client area through its own DC into a bitmap and returns one DWORD per
// pixel, row after row. At 32 bits a row has no padding, so width times height values cover it.
std::vector<DWORD> Capture(HWND h)
{
    CRect rc;
    ::GetClientRect(h, &rc);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = rc.Width();
    // A negative height makes the bitmap top-down, so element 0 is the top left pixel.
    bi.bmiHeader.biHeight = -rc.Height();
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = NULL;
    HDC screen = ::GetDC(h);
    HDC mem = ::CreateCompatibleDC(screen);
    HBITMAP bmp = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::BitBlt(mem, 0, 0, rc.Width(), rc.Height(), screen, 0, 0, SRCCOPY);
    ::GdiFlush();
    // The pixel memory belongs to the bitmap, so it is copied after the flush, which finishes
    // batched drawing, and before DeleteObject.
    std::vector<DWORD> pixels((DWORD*)bits, (DWORD*)bits + rc.Width() * rc.Height());
    ::SelectObject(mem, old);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    ::ReleaseDC(h, screen);
    return pixels;
}

void Fill(CTreeCtrl& tree)
{
    HTREEITEM root = tree.InsertItem(_T("Profiles"));
    tree.InsertItem(_T("Business"), root);
    tree.InsertItem(_T("Private"), root);
    // The children go in first, because an item without children does not expand.
    tree.Expand(root, TVE_EXPAND);
    tree.InsertItem(_T("Customers"));
}

void Pump()
{
    MSG msg;
    while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
        ::DispatchMessage(&msg);
}

TEST(FlickerFreeTree, PaintsTheControlsPictureWithoutASeparateErase)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1)),
                                _T("trees"), WS_POPUP | WS_VISIBLE, 0, 0, 420, 220, NULL, NULL));
    const DWORD style = WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT;
    CExtWFF<CRecordingTree> buffered;
    CTreeCtrl plain;
    ASSERT_TRUE(buffered.Create(style, CRect(0, 0, 200, 200), &parent, 1));
    ASSERT_TRUE(plain.Create(style, CRect(210, 0, 410, 200), &parent, 2));
    Fill(buffered);
    Fill(plain);
    parent.UpdateWindow();
    Pump();
    // Creation and the first paint have been logged by now; only the forced redraw below is to be
    // judged.
    buffered.m_messages.clear();
    // RDW_UPDATENOW paints before the call returns, so the log and both pictures are complete
    // without pumping again.
    buffered.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    plain.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    for (UINT m : buffered.m_messages)
    {
        EXPECT_NE((UINT)WM_ERASEBKGND, m);
        EXPECT_NE((UINT)WM_PAINT, m);
    }
    std::vector<DWORD> a = Capture(buffered.m_hWnd), b = Capture(plain.m_hWnd);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b);
    // Something was drawn: the picture is not one colour.
    bool varied = false;
    for (DWORD p : a)
        varied = varied || p != a[0];
    EXPECT_TRUE(varied);
    parent.DestroyWindow();
}

} // namespace
