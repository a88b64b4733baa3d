// The silent defaults of the ribbon's seams.
#include "ExtRibbonSeams.h"

#include "ExtRibbonPage.h"

namespace
{
IExtRibbonSeams g_defaultSeams;
IExtRibbonSeams* g_pSeams = &g_defaultSeams;
} // namespace

bool IExtRibbonSeams::TrackQuickAccessMenu(CExtRibbonBar* bar, CExtBarButton* button, CPoint screenPoint)
{
    if (bar == NULL || bar->GetSafeHwnd() == NULL)
        return false;
    bar->ScreenToClient(&screenPoint);
    return button != NULL ? bar->TrackButtonContextMenu(button, 0, screenPoint)
                          : bar->TrackRibbonContextMenu(0, screenPoint);
}

bool IExtRibbonSeams::TrackContentExpandMenu(CExtRibbonBar*, CExtBarButton*)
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
