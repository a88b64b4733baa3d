/*
 * Holds the replaceable key reader; while null, IsKeyDown asks Windows directly.
 */
#include "ExtKeyState.h"

zvtk::KeyStateReader zvtk::g_keyStateReader = nullptr;
