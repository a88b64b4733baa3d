/*
 * Hands popups one shared tracking object: the built-in default until Install supplies another,
 * and again after Install(NULL).
 */
#include "PopupSeams.h"

namespace
{
CExtPopupToolbarTracking g_defaultTracking;
CExtPopupToolbarTracking* g_pTracking = NULL;
} // namespace

CExtPopupToolbarTracking& CExtPopupToolbarTracking::Get()
{
    return g_pTracking != NULL ? *g_pTracking : g_defaultTracking;
}

void CExtPopupToolbarTracking::Install(CExtPopupToolbarTracking* tracking)
{
    g_pTracking = tracking;
}
