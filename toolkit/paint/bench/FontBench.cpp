// Timings of the font set-up: the 22 fonts of the live theme with the font
// family enumeration of the face rules, and one ScaleByDpi call. Run by hand
// (paint_font_bench.exe).
#include "paint/PaintManager.h"

#include <algorithm>
#include <stdio.h>
#include <vector>

namespace
{

template <class F> double Micros(F f, int repeat)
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
        runs.push_back((b.QuadPart - a.QuadPart) * 1e6 / freq.QuadPart / repeat);
    }
    std::sort(runs.begin(), runs.end());
    return runs[2];
}

} // namespace

int main()
{
    CExtPaintManagerOffice2007_R2_LunaBlue pm;
    double fonts = Micros([&](int) { pm.InitFonts(); }, 20);
    double enumeration = Micros([&](int) { CExtPaintManager::IsFontFamilyInstalled(_T("Tahoma")); }, 20);
    volatile int sink = 0;
    double scale = Micros([&](int i) { sink = sink + pm.ScaleByDpi(i & 63, i % 3); }, 1000000) * 1000.0;
    printf("font set-up, 22 fonts (Luna Blue): %.1f us\n", fonts);
    printf("one font family lookup: %.1f us\n", enumeration);
    printf("ScaleByDpi: %.2f ns per call\n", scale);
    return 0;
}
