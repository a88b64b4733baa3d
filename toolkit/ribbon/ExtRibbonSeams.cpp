// The silent defaults of the ribbon's seams.
#include "ExtRibbonSeams.h"

#include "ExtRibbonPage.h"

namespace
{
// Keeps one pointer for the whole program that starts at a do-nothing object and returns to it on
// null, so the accessor never dereferences null.
IExtRibbonSeams g_defaultSeams;
IExtRibbonSeams* g_pSeams = &g_defaultSeams;
} // namespace

bool IExtRibbonSeams::ShowKeyTips(CExtRibbonBar*, int)
{
    return false;
}

IExtRibbonSeams& ExtRibbonSeams()
{
    return *g_pSeams;
}

void ExtInstallRibbonSeams(IExtRibbonSeams* seams)
{
    g_pSeams = seams != NULL ? seams : &g_defaultSeams;
}
