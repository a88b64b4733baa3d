// CExtEditHotKeyBase: the edit that captures one key combination. Only its
// static key-name service is here so far; the edit itself (its window,
// capture and the accelerator text) comes with the themed common controls
// and completes this declaration.
#pragma once

#include <afxwin.h>

class CExtEditHotKeyBase
{
public:
    // The layout's name of a virtual key, with the suffix appended; with
    // capitalise the name is lower case with each word's first letter
    // raised. A key without a name (no scan code, or the layout has none)
    // gives "" and no suffix. Needs no window.
    static CString FormatKeyName(HKL layout, UINT virtualKey, LPCTSTR suffix, bool capitalise);
};
