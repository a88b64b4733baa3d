// Helpers of the OneNote and MDI strip tests: the paint tests' memory bitmap,
// a colour comparison with tolerance and a pump that waits.
#pragma once

#include <afxwin.h>

#include <cstdlib>

#include "../../../../platform/win/tests/test_util.h"
#include "../../../paint/tests/PaintTestHarness.h"
#include "ToolkitLifetime.h"

inline bool Near(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Pumps for ms milliseconds, so that timers fire.
inline void PumpFor(DWORD ms)
{
    const DWORD end = ::GetTickCount() + ms;
    do
    {
        PumpPending();
        ::Sleep(5);
    } while ((LONG)(end - ::GetTickCount()) > 0);
    PumpPending();
}
