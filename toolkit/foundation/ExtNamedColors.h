// The named colours of the colour menu: each entry holds the id of its
// translated name in the toolkit's string table, the colour and the English
// name used when the string is missing. The ids follow the names, not the
// positions ("Grey - 50" is 30325, "Grey - 40" 30317).
#pragma once

#include <windows.h>

struct ExtNamedColor
{
    UINT nNameId;
    COLORREF color;
    LPCTSTR strName;
};

// The full palette (40 colours, eight to a row) and the short one (16).
extern const ExtNamedColor g_ExtNamedColors40[40];
extern const ExtNamedColor g_ExtNamedColors16[16];
