// Themes as the holder leaves them after installing (colours and brushes set
// up), their high-contrast forms, and a colour comparison with tolerance,
// for the tests of the navigator, grid, scroll bar, tab and date picker parts.
#pragma once

#include "PaintTestHarness.h"

#include <cstdlib>

template <class Theme> class Ready : public Theme
{
public:
    Ready()
    {
        this->InitTranslatedColors();
        this->SyncSysColors();
    }
};

template <class Theme> class HighContrast : public Ready<Theme>
{
public:
    bool IsHighContrast() const override { return true; }
};

typedef Ready<CExtPaintManagerOffice2007_R2_LunaBlue> LunaBlue;
typedef HighContrast<CExtPaintManagerOffice2007_R2_LunaBlue> HighContrastLunaBlue;

inline bool Near(COLORREF a, COLORREF b, int tolerance)
{
    return abs(GetRValue(a) - GetRValue(b)) <= tolerance && abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}
