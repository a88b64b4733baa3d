// Temporary: state that only the toolkit's ribbon bars carry, read by the
// themes through this one query while that class does not exist. Until then
// every object answers "no such object" (-1 for an index). The ribbon's
// area replaces the query by the real members.
#pragma once

#include <afxwin.h>

enum ExtBarStateItem
{
    // Ribbon bar (the object): index of the button given as param, -1 none.
    kExtRibbonBarButtonIndex
};

LRESULT ExtQueryBarState(const CObject* object, ExtBarStateItem item, LPARAM param = 0);
