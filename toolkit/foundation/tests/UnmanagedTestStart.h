// The start of a test program whose windows must stay unmanaged under Wine
// (the bar and frame tests place and move top-level windows themselves).
#pragma once

#include <afxwin.h>
#include <zvwin_unmanaged.h>

#include "ToolkitTestMain.h"

// Runs the program again with the setting when it is missing: then false,
// and `code` is that run's exit code. Else starts the class library: true.
inline bool StartUnmanagedTestProgram(int& code)
{
    code = 0;
    if (ZvRerunUnmanagedUnderWine(&code))
        return false;
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    UseProgramMenuOptions();
    return true;
}
