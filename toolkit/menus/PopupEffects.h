// The pixel loops of the popup show animation, on 32-bit bottom-up frame
// images (row 0 is the bottom edge, x from the left, 32-pixel cells). They
// know no window, so the benchmark and the tests run them on plain arrays.
#pragma once

#include <windows.h>

namespace ExtPopupEffects
{

// Each colour byte (after * p + before * (100 - p)) / 100; the fourth byte 0.
void Fade(DWORD* frame, const DWORD* after, const DWORD* before, int count, int p);

// Pixels for which rand() % delta > delta / 2 + 1 take the after pixel;
// others keep what the previous frame left. delta <= 0 changes nothing.
void Noise(DWORD* frame, const DWORD* after, int count, int delta);

// Per 32 x 32 cell, rows and columns still below the progress show the after image.
void Boxes(DWORD* frame, const DWORD* after, const DWORD* before, int cx, int cy, int p);

// Circles grow (holes shrink) in every 32 x 32 cell; a radius of 0 computes
// nothing and the frame keeps its content.
void Circles(DWORD* frame, const DWORD* after, const DWORD* before, int cx, int cy, int p, bool holes);

// Distance of cell position (x, y), 0..31 each, from the cell centre (16, 16).
float CellDistance(int x, int y);

} // namespace ExtPopupEffects
