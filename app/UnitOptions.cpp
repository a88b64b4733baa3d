/*
 * Hands out one shared record by reference, so callers read and change the same options.
 */
#include "UnitOptions.h"

namespace
{

UnitOptions_S* g_pRecord = nullptr;

} // namespace

UnitOptions_S& GetUnitOptions()
{
    static UnitOptions_S fallback = {1, 0, 0, 0};
    return g_pRecord != nullptr ? *g_pRecord : fallback;
}

void SetUnitOptionsRecord(UnitOptions_S* record)
{
    g_pRecord = record;
}
