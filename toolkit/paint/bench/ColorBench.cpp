// Timings of the colour paths: the live theme's colour set-up with its
// brushes, and GetColor / GetBrush per call. Run by hand (paint_color_bench.exe).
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
    double setup = ZvMedianMicros(
        [&](int)
        {
            pm.InitTranslatedColors();
            pm.SyncSysColors();
        },
        50);
    static const int kIds[] = {15, 5, 1000, 1031, 2001, 2008, 3000, 3021, 3044, 1500};
    volatile COLORREF sink = 0;
    double color = ZvMedianMicros([&](int i) { sink = sink + pm.GetColor(kIds[i % 10]); }, 1000000) * 1000.0;
    volatile HBRUSH brushSink = NULL;
    double brush = ZvMedianMicros([&](int i) { brushSink = pm.GetBrush(i % 60); }, 1000000) * 1000.0;
    printf("colour set-up with brushes (Luna Blue): %.1f us\n", setup);
    printf("GetColor: %.2f ns per call\n", color);
    printf("GetBrush: %.2f ns per call\n", brush);
    printf("colour table entries after set-up: %u\n", (unsigned)pm.m_colors.size());
    return 0;
}
