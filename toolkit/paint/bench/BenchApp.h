// What the window benchmarks share: an application object type, a
// millisecond clock and the start of the class library and the toolkit.
#pragma once

#include <afxwin.h>

#include "foundation/ToolkitLifetime.h"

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

// AfxWinInit, then the toolkit's start-up, for a bench without a frame.
inline void StartBenchToolkit()
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    ExtToolkitStartUp();
}
