// Every theme class that has a creator, in the order of the class tree: what
// the tests install one by one and the drawing benchmark constructs.
#pragma once

#include "paint/PaintManager.h"

inline CRuntimeClass* const kAllThemeClasses[] = {
    RUNTIME_CLASS(CExtPaintManager),
    RUNTIME_CLASS(CExtPaintManagerNativeXP),
    RUNTIME_CLASS(CExtPaintManagerXP),
    RUNTIME_CLASS(CExtPaintManagerOffice2003),
    RUNTIME_CLASS(CExtPaintManagerOffice2003NoThemes),
    RUNTIME_CLASS(CExtPaintManagerStudio2005),
    RUNTIME_CLASS(CExtPaintManagerStudio2008),
    RUNTIME_CLASS(CExtPaintManagerOffice2007_R1),
    RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue),
    RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_Silver),
    RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_Obsidian),
    RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_LunaBlue),
    RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_Silver),
    RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_Obsidian),
    RUNTIME_CLASS(CExtPaintManagerOffice2007_Blue),
    RUNTIME_CLASS(CExtPaintManagerOffice2007_Silver),
    RUNTIME_CLASS(CExtPaintManagerOffice2007_Black),
};
