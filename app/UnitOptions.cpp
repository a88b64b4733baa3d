#include "UnitOptions.h"

UnitOptions_S& GetUnitOptions()
{
    static UnitOptions_S options = {1, 0, 0, 0};
    return options;
}
