// Timings of the base theme's push button and of installing the live theme.
// Run by hand (paint_button_bench.exe); prints the median of five runs.
#include "paint/ExtCmdIcon.h"
#include "paint/PaintDib32.h"
#include "paint/PaintManager.h"
#include "paint/bench/MedianTiming.h"

#include <algorithm>
#include <stdio.h>
#include <vector>

namespace
{

// Milliseconds for all `repeat` calls of f(i), the median of five runs.
template <class F> double Millis(F f, int repeat)
{
    return ZvMedianMicros(f, repeat) * repeat / 1000.0;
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
        DWORD* bits = NULL;
        bitmap.Attach(zvpaint::CreateDib32(dc.GetSafeHdc(), w, -h, &bits));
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
    pm.InitFonts();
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

    // Each run replaces the installed theme, so the old one's teardown is part of the figure.
    const double live = Millis(
        [&](int)
        { g_PaintManagerHolder.InstallPaintManagerByClass(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue)); },
        1);
    const double base =
        Millis([&](int) { g_PaintManagerHolder.InstallPaintManagerByClass(RUNTIME_CLASS(CExtPaintManager)); }, 1);
    printf("installing the live theme by class (construction, skins, fonts, colours): %.2f ms\n", live);
    printf("installing the base theme by class, for comparison: %.2f ms\n", base);
    return 0;
}
