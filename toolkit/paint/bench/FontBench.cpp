// Timings of the font set-up: the 22 fonts of the live theme with the font
// family enumeration of the face rules, and one ScaleByDpi call. Run by hand
// (paint_font_bench.exe).
#include "paint/PaintManager.h"
#include "paint/bench/MedianTiming.h"

#include <algorithm>
#include <stdio.h>
#include <vector>

namespace
{

} // namespace

int main()
{
    CExtPaintManagerOffice2007_R2_LunaBlue pm;
    double fonts = ZvMedianMicros([&](int) { pm.InitFonts(); }, 20);
    double enumeration = ZvMedianMicros([&](int) { CExtPaintManager::IsFontFamilyInstalled(_T("Tahoma")); }, 20);
    volatile int sink = 0;
    double scale = ZvMedianMicros([&](int i) { sink = sink + pm.ScaleByDpi(i & 63, i % 3); }, 1000000) * 1000.0;
    printf("font set-up, 22 fonts (Luna Blue): %.1f us\n", fonts);
    printf("one font family lookup: %.1f us\n", enumeration);
    printf("ScaleByDpi: %.2f ns per call\n", scale);
    return 0;
}
