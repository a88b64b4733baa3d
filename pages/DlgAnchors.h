// The anchor table of the resizable dialogs: a control's id and how far, in
// percent of the dialog's growth, its left, top, right and bottom edges move.
#pragma once

#include <stddef.h>

struct DlgAnchor_S
{
    UINT id;
    int l, t, r, b;
};

// Anchors every control of the table; a control the dialog lacks is passed over.
template <class Dlg, size_t N> void AnchorDlgItems(Dlg& dlg, const DlgAnchor_S (&anchors)[N])
{
    for (const DlgAnchor_S& a : anchors)
        dlg.AnchorDlgItem(a.id, a.l, a.t, a.r, a.b);
}
