#include "ExtWA.h"

namespace
{
ExtAnchorOleStep_F g_oleStep = NULL;
} // namespace

void ExtSetAnchorOleStep(ExtAnchorOleStep_F step)
{
    g_oleStep = step;
}

ExtAnchorOleStep_F ExtGetAnchorOleStep()
{
    return g_oleStep;
}

ExtAnchorRecord ExtMakeAnchor(const RECT& rc, int cx, int cy, int l, int t, int r, int b)
{
    if (r == -1 && b == -1)
    {
        r = l;
        b = t;
    }
    // Truncated toward zero here, rounded by MulDiv at relayout: a child may
    // move by one pixel at the first relayout, as it always did.
    ExtAnchorRecord a;
    a.leftPercent = l;
    a.topPercent = t;
    a.leftOffset = rc.left - l * cx / 100;
    a.topOffset = rc.top - t * cy / 100;
    a.rightPercent = r;
    a.bottomPercent = b;
    a.rightOffset = rc.right - r * cx / 100;
    a.bottomOffset = rc.bottom - b * cy / 100;
    return a;
}

RECT ExtPlaceAnchored(const ExtAnchorRecord& a, int cx, int cy)
{
    RECT rc;
    rc.left = ::MulDiv(cx, a.leftPercent, 100) + a.leftOffset;
    rc.top = ::MulDiv(cy, a.topPercent, 100) + a.topOffset;
    rc.right = ::MulDiv(cx, a.rightPercent, 100) + a.rightOffset;
    rc.bottom = ::MulDiv(cy, a.bottomPercent, 100) + a.bottomOffset;
    return rc;
}
