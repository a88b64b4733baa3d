// Colour control tests: a 32-bit DIB to paint picker records into, and a
// parent window that records (and may rewrite) the colour notifications.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "ExtColorCtrl.h"
#include "WindowFixture.h"

// A top-down 32-bit DIB selected into a memory DC, filled with `fill`.
class CPickerSurface
{
public:
    CPickerSurface(int width, int height, COLORREF fill = RGB(1, 2, 3)) : m_width(width), m_height(height)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        CClientDC screen(NULL);
        m_dc.CreateCompatibleDC(&screen);
        m_dib = ::CreateDIBSection(screen.GetSafeHdc(), &info, DIB_RGB_COLORS, (void**)&m_bits, NULL, 0);
        m_old = ::SelectObject(m_dc.GetSafeHdc(), m_dib);
        m_dc.FillSolidRect(0, 0, width, height, fill);
    }
    ~CPickerSurface()
    {
        ::SelectObject(m_dc.GetSafeHdc(), m_old);
        ::DeleteObject(m_dib);
    }
    CDC* DC() { return &m_dc; }
    COLORREF At(int x, int y)
    {
        ::GdiFlush();
        const DWORD v = m_bits[y * m_width + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    // Lays the record out for this surface and paints it.
    void Show(CExtColorCtrl::any_picker_data_t& picker, COLORREF colour)
    {
        picker.Layout(&m_dc, NULL, m_width, m_height, false);
        picker.SetColor(colour);
        picker.Paint(&m_dc, NULL);
    }
    int CountColour(const CRect& area, COLORREF colour)
    {
        int n = 0;
        for (int y = std::max(0L, area.top); y < std::min((LONG)m_height, area.bottom); ++y)
            for (int x = std::max(0L, area.left); x < std::min((LONG)m_width, area.right); ++x)
                n += At(x, y) == colour ? 1 : 0;
        return n;
    }
    std::vector<COLORREF> All()
    {
        std::vector<COLORREF> out;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                out.push_back(At(x, y));
        return out;
    }

private:
    int m_width, m_height;
    CDC m_dc;
    HBITMAP m_dib;
    HGDIOBJ m_old;
    DWORD* m_bits;
};

// One g_nMsgColorChanged as the parent saw it.
struct ColorNote
{
    HWND sender;
    COLORREF ref, current, prev;
};

class CColorParent : public CWnd
{
public:
    CColorParent()
    {
        CreateEx(0, AfxRegisterWndClass(0), _T("colour parent"), WS_OVERLAPPED | WS_CLIPCHILDREN, 0, 0, 420, 360, NULL,
                 NULL);
    }
    ~CColorParent() override { DestroyWindow(); }
    std::vector<ColorNote> notes;
    // When set, the parent writes this as the current colour.
    COLORREF rewrite = COLORREF(-1);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CExtColorCtrl::g_nMsgColorChanged)
        {
            COLORREF* colours = (COLORREF*)lParam;
            notes.push_back({(HWND)wParam, colours[0], colours[1], colours[2]});
            if (rewrite != COLORREF(-1))
                colours[1] = rewrite;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A colour control of `mode`, a child of its own recording parent.
struct PickerWindow
{
    PickerWindow(int mode, int width, int height) : ctrl(mode)
    {
        ctrl.Create(AfxRegisterWndClass(0), _T(""), WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), &parent, 100);
        ctrl.RecalcLayout(false);
    }
    ~PickerWindow() { ctrl.DestroyWindow(); }
    void Press(int x, int y, UINT flags = MK_LBUTTON) { ctrl.SendMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(x, y)); }
    void Move(int x, int y, UINT flags = MK_LBUTTON) { ctrl.SendMessage(WM_MOUSEMOVE, flags, MAKELPARAM(x, y)); }
    void Release(int x, int y) { ctrl.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
    void Click(int x, int y)
    {
        Press(x, y);
        Release(x, y);
    }
    CColorParent parent;
    CExtColorCtrl ctrl;
};
