// The gradient records of the colour control at 400 x 300: building their
// caches from nothing, and a repaint after a colour change (which rebuilds
// the cache that shows the colour), each with the pixel-by-pixel fill and
// with the DIB fill. Run by hand (color_picker_bench.exe); milliseconds.
#include <stdio.h>

#include "ExtColorCtrl.h"
#include "paint/bench/MedianTiming.h"

namespace
{
class CBenchApp : public CWinApp
{
public:
    CBenchApp() : CWinApp(_T("ZvColorPickerBench")) {}
};
CBenchApp theApp;

const int kWidth = 400, kHeight = 300;

struct Mode
{
    int mode;
    const char* name;
};
const Mode kModes[] = {
    {1, "HSL mixer"},   {2, "basic hue"},      {3, "roller"},        {4, "RGB cube"},
    {7, "CMY cube"},    {9, "red plane"},      {10, "green plane"},  {11, "blue plane"},
    {12, "cyan plane"}, {13, "magenta plane"}, {14, "yellow plane"},
};

void Run(CDC& dc, const Mode& m)
{
    double build[2], repaint[2];
    for (int dib = 0; dib < 2; ++dib)
    {
        CExtColorCtrl::g_bDibFill = dib == 1;
        CExtColorCtrl ctrl(m.mode);
        CExtColorCtrl::any_picker_data_t& picker = *ctrl.GetPicker(m.mode);
        build[dib] = ZvMedianMicros(
                         [&](int)
                         {
                             picker.FreeCache();
                             picker.Layout(&dc, NULL, kWidth, kHeight, false);
                         },
                         1) /
                     1000.0;
        repaint[dib] = ZvMedianMicros(
                           [&](int i)
                           {
                               picker.SetColor(i & 1 ? RGB(200, 100, 50) : RGB(40, 160, 90));
                               picker.Paint(&dc, NULL);
                           },
                           2) /
                       1000.0;
    }
    printf("%-14s caches %8.1f ms per pixel %8.1f ms DIB | repaint after a change %8.1f ms per pixel %8.1f ms DIB\n",
           m.name, build[0], build[1], repaint[0], repaint[1]);
}
} // namespace

int main()
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    CClientDC screen(NULL);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap surface;
    surface.CreateCompatibleBitmap(&screen, kWidth, kHeight);
    CBitmap* old = dc.SelectObject(&surface);
    printf("Colour control gradients at %d x %d (median of 5)\n", kWidth, kHeight);
    for (const Mode& m : kModes)
        Run(dc, m);
    dc.SelectObject(old);
    return 0;
}
