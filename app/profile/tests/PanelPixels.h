// What a command panel shows around its links, read from the window's own
// surface after a paint (the pixels Wine hands to the screen).
#pragma once
#include <afxwin.h>

#include <vector>

namespace panel_test
{

// The panel's client pixels, top-down, 0x00RRGGBB.
inline std::vector<DWORD> PaintedPanel(CWnd& panel, int& width)
{
    panel.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    CRect rc;
    panel.GetClientRect(&rc);
    width = rc.Width();
    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), rc.Width(), -rc.Height(), 1, 32, BI_RGB};
    void* bits = nullptr;
    HDC own = ::GetDC(panel.m_hWnd);
    HDC mem = ::CreateCompatibleDC(own);
    HBITMAP dib = ::CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = ::SelectObject(mem, dib);
    ::BitBlt(mem, 0, 0, rc.Width(), rc.Height(), own, 0, 0, SRCCOPY);
    ::GdiFlush();
    std::vector<DWORD> px((const DWORD*)bits, (const DWORD*)bits + rc.Width() * rc.Height());
    for (DWORD& p : px)
        p &= 0xFFFFFF;
    ::SelectObject(mem, old);
    ::DeleteObject(dib);
    ::DeleteDC(mem);
    ::ReleaseDC(panel.m_hWnd, own);
    return px;
}

// The panel's pixels just outside each link (left, right, above, below)
// and at its corners: none may differ from the link's own ground.
inline std::vector<CString> GroundAroundLinks(CWnd& panel, std::initializer_list<UINT> links, DWORD ground)
{
    int width = 0;
    const std::vector<DWORD> px = PaintedPanel(panel, width);
    const int height = width > 0 ? int(px.size()) / width : 0;
    std::vector<CString> wrong;
    for (UINT id : links)
    {
        CRect r;
        panel.GetDlgItem(id)->GetWindowRect(&r);
        panel.ScreenToClient(&r);
        const CPoint around[] = {{r.left - 2, r.CenterPoint().y}, {r.right + 1, r.CenterPoint().y},
                                 {r.CenterPoint().x, r.top - 1},  {r.CenterPoint().x, r.bottom},
                                 {r.left + 1, r.top + 1},         {r.right - 2, r.bottom - 2}};
        for (const CPoint& p : around)
        {
            if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height)
                continue;
            const DWORD c = px[p.y * width + p.x];
            if (c != ground)
            {
                CString text;
                text.Format(L"link %u: %06X at %d,%d", id, c, p.x, p.y);
                wrong.push_back(text);
            }
        }
    }
    return wrong;
}

} // namespace panel_test
