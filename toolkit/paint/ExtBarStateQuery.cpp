/*
 * Ignores object and param; the item alone decides the answer.
 */
#include "ExtBarStateQuery.h"

LRESULT ExtQueryBarState(const CObject* object, ExtBarStateItem item, LPARAM param)
{
    (void)object;
    (void)param;
    return item == kExtRibbonBarButtonIndex ? -1 : 0;
}
