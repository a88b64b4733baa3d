// Making the in-place editor of a value cell (slider, IP address, hot key):
// none for a disabled or read-only cell; the grid's hook may supply one;
// else editor E is made over the cell and created with the given values.
// A failed creation or an exception gives no editor.
#pragma once

#include "ExtGridCell.h"
#include "ExtGridWnd.h"

template <class E, class... Args>
HWND CreateValueEditor(CExtGridCell& cell, CExtGridWnd& wndGrid, LONG nVisibleColNo, LONG nVisibleRowNo, LONG nColNo,
                       LONG nRowNo, INT nColType, INT nRowType, const RECT& rcCellExtra, const RECT& rcCell,
                       const RECT& rcInplaceControl, LONG nLastEditedColNo, LONG nLastEditedRowNo, Args... args)
{
    if ((cell.GetStyle() & (__EGCS_NO_INPUT | __EGCS_READ_ONLY)) != 0)
        return NULL;
    HWND supplied =
        wndGrid.OnCreateInplaceControl(cell, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType, nRowType,
                                       rcCellExtra, rcCell, rcInplaceControl, nLastEditedColNo, nLastEditedRowNo);
    if (supplied != NULL)
        return supplied;
    E* editor = NULL;
    try
    {
        editor = new E(wndGrid, cell, nVisibleColNo, nVisibleRowNo, nColNo, nRowNo, nColType, nRowType, rcCellExtra,
                       rcCell, rcInplaceControl, nLastEditedColNo, nLastEditedRowNo);
        if (!editor->Create(args...))
            return NULL; // the editor deleted itself
    }
    catch (CException* e)
    {
        e->Delete();
        if (editor != NULL && editor->GetSafeHwnd() != NULL)
            editor->DestroyWindow();
        return NULL;
    }
    return editor->GetSafeHwnd();
}
