// F4 in an in-place editor of kind E: when the cell's button of the given
// type is present and enabled, the editor commits as it stands and closes,
// then the button is pressed. False (nothing done) otherwise.
#pragma once

#include "ExtGridCell.h"

template <class E>
bool PressButtonFromEditor(CExtGridCell& cell, HWND hWndEditor, CExtGridWnd& wndGrid, INT nButtonType)
{
    bool enabled = false, pressed = false, tracks = false;
    UINT delay = 0;
    E* editor = dynamic_cast<E*>(CWnd::FromHandlePermanent(hWndEditor));
    if (editor == NULL || !cell.GetButtonState(wndGrid, nButtonType, enabled, pressed, tracks, delay) || !enabled)
        return false;
    // The editor is gone after its end: keep what the button needs.
    const CRect extra = editor->m_rcCellExtra, rc = editor->m_rcCell;
    const LONG column = editor->m_nColNo, row = editor->m_nRowNo;
    const INT columnType = editor->m_nColType, rowType = editor->m_nRowType;
    editor->CommitAndClose(true);
    cell.OnButtonPressed(wndGrid, nButtonType, extra, rc, column, row, columnType, rowType);
    return true;
}
