// The ribbon options pages' small controls.
#include "ExtRibbonOptionsControls.h"

#include <algorithm>

// Whatever the caller asks for, the base class is told that the background is transparent; only
// rtl is passed on as given.
void CExtRibbonOptionsPage::CSimpleButton::PaintButton(CDC& dc, bool transparentBk, bool rtl)
{
    (void)transparentBk;
    CExtButton::PaintButton(dc, true, rtl);
}

int CExtRibbonOptionsPage::CSimpleMarlettButton::GlyphSizeFor(const CSize& client)
{
    // A 30 by 18 client gives 12; an 8 by 8 one gives 5, which the next line raises to 6.
    const int g = ::MulDiv(std::min(client.cx, client.cy), 2, 3);
    return g > 5 ? g : 6;
}

void CExtRibbonOptionsPage::CSimpleMarlettButton::PreSubclassWindow()
{
    CSimpleButton::PreSubclassWindow();
    CRect client;
    GetClientRect(&client);
    const int g = GlyphSizeFor(client.Size());
    HDC screen = ::GetDC(NULL);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
    ::ReleaseDC(NULL, screen);
    // CreatePointFont needs an empty CFont, so an earlier font goes first. Its size is in tenths
    // of a point, and the 96/dpi factor cancels the screen's scaling: g = 12 gives 16 pixels at 96
    // and at 144 dpi.
    m_font.DeleteObject();
    if (m_font.CreatePointFont(::MulDiv(g * 10, 96, dpi > 0 ? dpi : 96), _T("Marlett")))
        SendMessage(WM_SETFONT, (WPARAM)m_font.GetSafeHandle(), FALSE);
}

LRESULT CExtRibbonOptionsPage::CSimpleMarlettButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CSimpleButton::WindowProc(message, wParam, lParam);
    // Only after the window is gone can nothing paint with the font.
    if (message == WM_NCDESTROY)
        m_font.DeleteObject();
    return result;
}

void CExtRibbonOptionsPage::CConsistentLabel::PaintBackground(CDC& dc, const CRect& rc)
{
    CExtRibbonOptionsPage* page = DYNAMIC_DOWNCAST(CExtRibbonOptionsPage, GetParent());
    if (page == NULL)
    {
        CExtLabel::PaintBackground(dc, rc);
        return;
    }
    CPoint offset(0, 0);
    ::MapWindowPoints(m_hWnd, page->m_hWnd, &offset, 1);
    // For a label at (20, 30) on the page the origin moves by (-20, -30), so the page's pixel (20,
    // 30) lands on the label's corner.
    const CPoint old = dc.OffsetViewportOrg(-offset.x, -offset.y);
    page->PaintPageBackground(dc);
    // Without this, whatever is drawn next into dc would be shifted too.
    dc.SetViewportOrg(old);
}
