// The key state the toolkit's input handlers read: the asynchronous state at
// the moment of handling, not the flags of the message.
#pragma once

#include <windows.h>

namespace zvtk
{
// Tests hold keys here: a key sent as input is let go again by the window
// system whenever its own key map reaches the program (focus, or the pointer
// entering a window), which on a busy machine can be at any moment.
typedef bool (*KeyStateReader)(int key);
extern KeyStateReader g_keyStateReader;

inline bool IsKeyDown(int key)
{
    if (g_keyStateReader != nullptr)
        return g_keyStateReader(key);
    return (::GetAsyncKeyState(key) & 0x8000) != 0;
}
} // namespace zvtk
