// Timings of the base theme's push button and of installing the live theme.
// Run by hand (paint_button_bench.exe); prints the median of five runs.
#include "paint/ExtCmdIcon.h"
#include "paint/PaintManager.h"

#include <algorithm>
#include <stdio.h>
#include <vector>

namespace
{

template <class F> double Millis(F f, int repeat)
{
    LARGE_INTEGER freq, a, b;
    ::QueryPerformanceFrequency(&freq);
    std::vector<double> runs;
    for (int r = 0; r < 5; ++r)
    {
        ::QueryPerformanceCounter(&a);
        for (int i = 0; i < repeat; ++i)
            f(i);
        ::QueryPerformanceCounter(&b);
        runs.push_back((b.QuadPart - a.QuadPart) * 1000.0 / freq.QuadPart);
    }
    std::sort(runs.begin(), runs.end());
    return runs[2];
}

// A 32-bit memory DC of the given size.
struct MemoryTarget
{
    CDC dc;
    CBitmap bitmap;
    CBitmap* old;
    MemoryTarget(int w, int h)
    {
        dc.CreateCompatibleDC(NULL);
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = w;
        bmi.bmiHeader.biHeight = -h;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        void* bits = NULL;
        bitmap.Attach(::CreateDIBSection(dc.GetSafeHdc(), &bmi, DIB_RGB_COLORS, &bits, NULL, 0));
        old = dc.SelectObject(&bitmap);
    }
    ~MemoryTarget() { dc.SelectObject(old); }
};

} // namespace

int main()
{
    CExtPaintManager pm;
    pm.InitTranslatedColors();
    pm.SyncSysColors();
    MemoryTarget target(120, 30);
    CExtCmdIcon icon;
    icon.CreateCheckMarkIcon(&pm, COLORREF(-1), COLORREF(-1), 16, 16);

    CExtPaintManager::PushButtonPaintRec rec(NULL, true, CRect(0, 0, 120, 30), _T("Options..."), NULL, false, false,
                                             false, false, true, false, false, false,
                                             ZV_PM_ALIGN_HCENTER | ZV_PM_ALIGN_VCENTER, NULL, false, 0, false);
    // Cycle through the looks a dialog shows: idle, hot, pressed, focused default, drop-down.
    auto paint = [&](int i)
    {
        rec.hover = (i % 4) == 1;
        rec.pushed = (i % 4) == 2;
        rec.focused = rec.defaultButton = (i % 4) == 3;
        rec.dropDown = (i % 5) == 4;
        rec.icon = (i % 2) == 0 ? &icon : NULL;
        pm.PaintPushButton(target.dc, rec);
    };
    const double buttons = Millis(paint, 10000);
    printf("10,000 base PaintPushButton calls (120 x 30, caption, every other with an icon): %.1f ms\n", buttons);
    // The same calls split by content, to show where the time goes.
    struct Variant
    {
        const char* name;
        LPCTSTR text;
        CExtCmdIcon* icon;
        bool idle;
    } variants[] = {{"frame and fill only", _T(""), NULL, false},
                    {"with caption", _T("Options..."), NULL, false},
                    {"with icon", _T(""), &icon, false},
                    {"with icon, always idle", _T(""), &icon, true}};
    for (const Variant& v : variants)
    {
        rec.text = v.text;
        const double ms = Millis(
            [&](int i)
            {
                const int look = v.idle ? 0 : i % 4;
                rec.hover = look == 1;
                rec.pushed = look == 2;
                rec.focused = rec.defaultButton = look == 3;
                rec.icon = v.icon;
                pm.PaintPushButton(target.dc, rec);
            },
            10000);
        printf("  10,000 calls, %s: %.1f ms\n", v.name, ms);
    }

    const double install = Millis(
        [&](int)
        {
            g_PaintManagerHolder.InstallPaintManagerByClass(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue));
            g_PaintManagerHolder.InstallPaintManagerByClass(RUNTIME_CLASS(CExtPaintManager));
        },
        1);
    const double base =
        Millis([&](int) { g_PaintManagerHolder.InstallPaintManagerByClass(RUNTIME_CLASS(CExtPaintManager)); }, 1);
    printf("installing the live theme by class (construction, skins, fonts, colours): %.2f ms\n", install - base);
    return 0;
}
