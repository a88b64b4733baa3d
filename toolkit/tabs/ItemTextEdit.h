// What the in-place caption editors of the page container and the tool box
// share: their start once the window is made, and their end when the user
// leaves the program. Internal to toolkit/tabs.
#pragma once

#include <afxwin.h>

// Gives a new editor the item's font (the GUI font when it has none) and
// text, shows it and takes the focus; returns the editor's window.
inline HWND StartItemTextEdit(CEdit& editor, CFont* font, LPCTSTR text)
{
    HGDIOBJ handle =
        font != NULL && font->GetSafeHandle() != NULL ? font->GetSafeHandle() : ::GetStockObject(DEFAULT_GUI_FONT);
    editor.SendMessage(WM_SETFONT, (WPARAM)handle, TRUE);
    editor.SetWindowText(text);
    editor.ShowWindow(SW_SHOW);
    editor.SetFocus();
    return editor.GetSafeHwnd();
}

// Leaving the program ends the edit without its text: true when the message
// says so and the edit has ended.
template <class Editor> bool EndsOnLeavingTheProgram(Editor& editor, UINT message, WPARAM wParam)
{
    if (message != WM_ACTIVATEAPP || wParam)
        return false;
    editor.EndEdit(false);
    return true;
}
