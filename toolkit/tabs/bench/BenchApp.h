// What the tab benchmarks share: an application object type and a
// millisecond clock.
#pragma once

#include <afxwin.h>

class CBenchApp : public CWinApp
{
public:
    explicit CBenchApp(LPCTSTR name) : CWinApp(name) {}
};

inline double Now()
{
    LARGE_INTEGER f, c;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&c);
    return (double)c.QuadPart * 1000.0 / (double)f.QuadPart;
}
