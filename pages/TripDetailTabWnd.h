// CTripDetailTabWnd: the trip detail tabs of the Trip Details work area.
// STAND-IN until the trip detail tabs land: a tab container whose
// CreateTabs makes no page and answers true.
#pragma once

#include "tabs/ExtTabPageContainerWnd.h"

class CTripDetailTabWnd : public CExtTabPageContainerWnd
{
public:
    bool CreateTabs();
};
