// Timings of the popup show effects (one frame each, at two popup sizes)
// and of the soft shadow (first paint and cached repaint). Run by hand.
#include <afxwin.h>

#include <stdio.h>
#include <vector>

#include "PopupMenuWnd.h"
#include "PopupEffects.h"
#include "WndShadow.h"

namespace
{

double Now()
{
    LARGE_INTEGER f, c;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&c);
    return (double)c.QuadPart * 1000.0 / (double)f.QuadPart;
}

template <typename F> double Millis(int rounds, F f)
{
    const double start = Now();
    for (int i = 0; i < rounds; ++i)
        f(i);
    return (Now() - start) / rounds;
}

// A menu that paints one colour (the expand effect needs a menu); frames go into a memory DIB.
class BenchPopup : public CExtPopupMenuWnd
{
public:
    void DoPaint(CDC* pDC, bool) override
    {
        CRect r;
        GetClientRect(&r);
        pDC->FillSolidRect(&r, RGB(240, 240, 240));
    }
};

HBITMAP Dib(int cx, int cy, DWORD** bits)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = cx;
    bmi.bmiHeader.biHeight = -cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    return ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, (void**)bits, NULL, 0);
}

void BenchEffects(int cx, int cy)
{
    static const char* names[] = {"",      "",      "roll",    "slide", "fade", "roll and stretch", "slide and stretch",
                                  "noise", "boxes", "circles", "holes"};
    BenchPopup popup;
    popup.CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), _T("bench"), WS_POPUP, 0, 0, cx, cy, NULL, NULL);
    // The content rectangle placement would set: the whole client area.
    ::SetRect(&popup.m_rcContent, 0, 0, cx, cy);
    CDC dc;
    dc.CreateCompatibleDC(NULL);
    DWORD* bits = NULL;
    HBITMAP screen = Dib(cx, cy, &bits);
    HGDIOBJ old = ::SelectObject(dc, screen);
    struct Type
    {
        int type;
        const char* name;
    };
    std::vector<Type> types;
    for (int t = 2; t <= 10; ++t)
        types.push_back({t, names[t]});
    types.push_back({CExtPopupBaseWnd::atExpand, "expand"});
    for (const Type& t : types)
    {
        popup.m_nAnimationType = t.type;
        popup.InitAnimation();
        popup.m_nProgress = 20;
        popup.PaintAnimationFrame(dc); // first frame: captures and paints the popup once
        const double ms = Millis(50,
                                 [&](int i)
                                 {
                                     popup.m_nProgressPrev = 20 + (i % 4) * 20;
                                     popup.m_nProgress = popup.m_nProgressPrev + 20;
                                     popup.PaintAnimationFrame(dc);
                                 });
        printf("  %-18s %4d x %-4d %7.3f ms/frame\n", t.name, cx, cy, ms);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(screen);
    popup.DestroyWindow();
}

void BenchShadow()
{
    CDC dc;
    dc.CreateCompatibleDC(NULL);
    DWORD* bits = NULL;
    HBITMAP screen = Dib(1100, 800, &bits);
    HGDIOBJ old = ::SelectObject(dc, screen);
    const RECT window = {20, 20, 1044, 788};
    const RECT none = {0, 0, 0, 0};
    const double first = Millis(20,
                                [&](int)
                                {
                                    CExtWndShadow shadow;
                                    shadow.Paint(NULL, dc, window, none, none, 4, 75, 100, true, false);
                                });
    CExtWndShadow cached;
    cached.Paint(NULL, dc, window, none, none, 4, 75, 100, true, false);
    const double again = Millis(200, [&](int) { cached.Paint(NULL, dc, window, none, none, 4, 75, 100, true, false); });
    printf("  soft shadow 1024 x 768, size 4: first paint %.3f ms, cached paint %.3f ms\n", first, again);
    ::SelectObject(dc, old);
    ::DeleteObject(screen);
}

} // namespace

int main()
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    printf("Popup show effects, one frame:\n");
    BenchEffects(400, 600);
    BenchEffects(1024, 768);
    printf("Shadow:\n");
    BenchShadow();
    return 0;
}
