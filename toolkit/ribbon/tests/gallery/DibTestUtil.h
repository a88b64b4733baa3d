// A 32-bit top-down memory bitmap for the gallery tests' pixel checks,
// black at first as a new DIB section is.
#pragma once

#include "paint/tests/PaintTestHarness.h"

class Dib : public PaintDib
{
public:
    Dib(int cx, int cy) : PaintDib(cx, cy, RGB(0, 0, 0)) {}
    COLORREF At(int x, int y) { return Px(x, y); }
};
