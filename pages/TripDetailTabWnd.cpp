#include "TripDetailTabWnd.h"

bool CTripDetailTabWnd::CreateTabs()
{
    return true;
}
