// Temporary: state that only the toolkit's bar buttons and ribbon bars
// carry, read by the themes through this one query while those classes do
// not exist. Until then every object answers "no such object" (NULL, or -1
// for an index). Their areas replace the query by the real members.
#pragma once

#include <afxwin.h>

enum ExtBarStateItem
{
    // Bar button (the object): its parent button and its bar, as CObject*.
    kExtButtonParentButton,
    kExtButtonBar,
    // Ribbon bar (the object): index of the button given as param, -1 none.
    kExtRibbonBarButtonIndex
};

LRESULT ExtQueryBarState(const CObject* object, ExtBarStateItem item, LPARAM param = 0);
