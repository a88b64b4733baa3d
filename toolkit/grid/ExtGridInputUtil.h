// The modifier state the grid's input handlers read: the asynchronous key
// state at the moment of handling, not the flags of the message.
#pragma once

#include <windows.h>

#include "foundation/ExtKeyState.h"

class CExtGridWnd;

namespace zvgrid
{
// Focus and selection move to a data cell: the cell, or its whole row or
// column in the row and column selection units.
void FocusAndSelect(CExtGridWnd& grid, LONG column, LONG row);

enum
{
    KM_NONE = 0,
    KM_CTRL = 1,
    KM_SHIFT = 2,
    KM_CTRL_SHIFT = 3,
    // Alt with anything, which makes none of the others true.
    KM_OTHER = 4,
};

// The client point of a mouse message.
inline POINT MessagePoint(LPARAM lParam)
{
    POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    return p;
}

inline bool KeyDown(int key)
{
    return zvtk::IsKeyDown(key);
}

inline int ReadModifiers()
{
    if (KeyDown(VK_MENU))
        return KM_OTHER;
    return (KeyDown(VK_CONTROL) ? KM_CTRL : 0) | (KeyDown(VK_SHIFT) ? KM_SHIFT : 0);
}
} // namespace zvgrid
