#include "PopupSeams.h"

namespace
{
CExtPopupBarServices g_defaultBarServices;
CExtPopupBarServices* g_pBarServices = NULL;
CExtPopupToolbarTracking g_defaultTracking;
CExtPopupToolbarTracking* g_pTracking = NULL;
} // namespace

CExtPopupBarServices& CExtPopupBarServices::Get()
{
    return g_pBarServices != NULL ? *g_pBarServices : g_defaultBarServices;
}

void CExtPopupBarServices::Install(CExtPopupBarServices* services)
{
    g_pBarServices = services;
}

CExtPopupToolbarTracking& CExtPopupToolbarTracking::Get()
{
    return g_pTracking != NULL ? *g_pTracking : g_defaultTracking;
}

void CExtPopupToolbarTracking::Install(CExtPopupToolbarTracking* tracking)
{
    g_pTracking = tracking;
}
