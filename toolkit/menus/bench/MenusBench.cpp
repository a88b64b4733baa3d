// Timings of the popup show effects (one frame each, at two popup sizes),
// of the soft shadow (first paint and cached repaint), and of tracking a
// menu built from a Win32 menu to the end of its first paint. Run by hand.
#include <afxwin.h>

#include <stdio.h>
#include <vector>

#include "ExtCmdManager.h"
#include "PopupMenuWnd.h"
#include "RegisteredMessages.h"
#include "PopupEffects.h"
#include "WndShadow.h"

namespace
{

double Now()
{
    LARGE_INTEGER f, c;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&c);
    // Milliseconds: 5000 counts at 10 MHz give 0.5. Converting to double before multiplying avoids
    // integer overflow on large counter values.
    return (double)c.QuadPart * 1000.0 / (double)f.QuadPart;
}

// Returns the mean time of one call, so rounds must be above 0. f gets the round number and can
// vary its work by it.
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
    // A single fill keeps the popup's own painting cheap, so the figures mainly show the cost of
    // the effect.
    void DoPaint(CDC* pDC, bool) override
    {
        CRect r;
        GetClientRect(&r);
        pDC->FillSolidRect(&r, RGB(240, 240, 240));
    }
};

void BenchEffects(int cx, int cy)
{
    // Indexed by animation type; the loop below uses entries 2 to 10, and the empty ones just hold
    // the first two places.
    static const char* names[] = {"",      "",      "roll",    "slide", "fade", "roll and stretch", "slide and stretch",
                                  "noise", "boxes", "circles", "holes"};
    BenchPopup popup;
    popup.CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), _T("bench"), WS_POPUP, 0, 0, cx, cy, NULL, NULL);
    // The content rectangle placement would set: the whole client area.
    ::SetRect(&popup.m_rcContent, 0, 0, cx, cy);
    CDC dc;
    dc.CreateCompatibleDC(NULL);
    DWORD* bits = NULL;
    HBITMAP screen = MakeTopDownDib(cx, cy, &bits);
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
        // Done outside the timing, so the one-time capture does not count towards the mean.
        popup.PaintAnimationFrame(dc); // first frame: captures and paints the popup once
        const double ms = Millis(50,
                                 [&](int i)
                                 {
                                     // Steps through 20 to 40, 40 to 60, 60 to 80 and 80 to 100,
                                     // so the mean covers different stages of the effect.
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
    HBITMAP screen = MakeTopDownDib(1100, 800, &bits);
    HGDIOBJ old = ::SelectObject(dc, screen);
    // 1024 x 768 at offset 20. With 4 pixels of shadow it ends at 1048 x 792, inside the 1100 x
    // 800 bitmap.
    const RECT window = {20, 20, 1044, 788};
    const RECT none = {0, 0, 0, 0};
    const double first = Millis(20,
                                [&](int)
                                {
                                    // A new object in each round has no cache, so capture,
                                    // composing, darkening and storing are all timed.
                                    CExtWndShadow shadow;
                                    shadow.Paint(NULL, dc, window, none, none, 4, 75, 100, true, false);
                                });
    CExtWndShadow cached;
    // Fills the cache before the timing; the 200 repaints below then copy the finished bands.
    cached.Paint(NULL, dc, window, none, none, 4, 75, 100, true, false);
    const double again = Millis(200, [&](int) { cached.Paint(NULL, dc, window, none, none, 4, 75, 100, true, false); });
    printf("  soft shadow 1024 x 768, size 4: first paint %.3f ms, cached paint %.3f ms\n", first, again);
    ::SelectObject(dc, old);
    ::DeleteObject(screen);
}

// A menu that notes the end of its first WM_PAINT.
class TimedMenu : public CExtPopupMenuWnd
{
public:
    bool* painted = NULL;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Copied before the base call, so the member is not read afterwards, even if handling the
        // message ended the menu.
        bool* flag = painted;
        const LRESULT result = CExtPopupMenuWnd::WindowProc(message, wParam, lParam);
        if (message == WM_PAINT && flag != NULL)
            *flag = true;
        return result;
    }
};

void BenchTrack(int items, bool animate)
{
    // Not deleted here: a CFrameWnd deletes itself once its window is destroyed, which happens at
    // the end of this function.
    CFrameWnd* frame = new CFrameWnd;
    frame->Create(NULL, _T("bench receiver"));
    g_CmdManagerHolder->SetupProfile(_T("bench"), frame->m_hWnd);
    HMENU menu = ::CreatePopupMenu();
    for (int i = 0; i < items; ++i)
    {
        CString text;
        // Each tenth entry becomes a separator, so 20 items are 18 commands and 2 separators.
        text.Format(_T("Command &%d\tCtrl+%d"), i, i % 10);
        ::AppendMenu(menu, (i % 10) == 9 ? MF_SEPARATOR : MF_STRING, 20000 + i, text);
    }
    // A static setting that outlives this call, so it is set for both cases.
    CExtPopupMenuWnd::g_nMenuAnimationType = animate ? CExtPopupBaseWnd::atFade : CExtPopupBaseWnd::atNone;
    const int rounds = 10;
    double total = 0;
    for (int r = 0; r < rounds; ++r)
    {
        bool painted = false;
        TimedMenu* popup = new TimedMenu;
        popup->painted = &painted;
        const double start = Now();
        popup->CreatePopupMenu(frame->m_hWnd);
        popup->UpdateFromMenu(frame->m_hWnd, CMenu::FromHandle(menu), false);
        const double t1 = Now();
        popup->TrackPopupMenu(animate ? 0 : CExtPopupMenuWnd::kTrackNoAnimation, 100, 100);
        const double t2 = Now();
        MSG msg;
        // Stops at the first finished WM_PAINT. With animation on, the remaining frames are
        // therefore not part of the time.
        while (!painted && ::GetMessage(&msg, NULL, 0, 0))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        total += Now() - start;
        // Only the last round shows its split into phases, after the total has been taken, so
        // printing does not affect the mean.
        if (r == rounds - 1)
            printf("    build %.2f track %.2f pump %.2f\n", t1 - start, t2 - t1, Now() - t2);
        // The flag is a local of this round. Detach it before cancelling, or a later WM_PAINT
        // would write to a variable that is gone.
        popup->painted = NULL;
        CExtPopupMenuWnd::CancelMenuTracking();
    }
    printf("  %4d items, animation %-3s %8.2f ms to the end of the first paint\n", items, animate ? "on" : "off",
           total / rounds);
    ::DestroyMenu(menu);
    frame->DestroyWindow();
    g_CmdManagerHolder->RemoveProfile(_T("bench"), true);
}

} // namespace

int main()
{
    // A console program has no MFC start-up code of its own, so MFC must be initialised here
    // before any window is made.
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    printf("Popup show effects, one frame:\n");
    BenchEffects(400, 600);
    BenchEffects(1024, 768);
    printf("Shadow:\n");
    BenchShadow();
    ExtRegisterToolkitMessages();
    printf("Tracking a menu built from a Win32 menu:\n");
    // Runs all three sizes without animation first, then again with it.
    for (bool animate : {false, true})
        for (int items : {20, 100, 500})
            BenchTrack(items, animate);
    return 0;
}
