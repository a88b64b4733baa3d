// Temporary: state that only the toolkit's own control bars, bar buttons and
// ribbon bars carry, read by the themes through this one query while those
// classes do not exist. Until then every flag answers "clear" (0) and every
// object "no such object" (NULL, or -1 for an index). The control bar's
// area replaces the query by the real members and removes it.
#pragma once

#include <afxwin.h>

enum ExtBarStateItem
{
    // Control bar (the object): its second and third option flags and the
    // non-frame placement flag; 1 set, 0 clear.
    kExtBarOptionFlag2,
    kExtBarOptionFlag3,
    kExtBarNonFramePlacement,
    // Bar button (the object): its parent button and its bar, as CObject*.
    kExtButtonParentButton,
    kExtButtonBar,
    // Ribbon bar (the object): index of the button given as param, -1 none.
    kExtRibbonBarButtonIndex
};

LRESULT ExtQueryBarState(const CObject* object, ExtBarStateItem item, LPARAM param = 0);
