/*
 * Mixes a before and an after image into the next frame of a transition: by a weighted blend,
 * random pixels, or stripes and circles in 32-pixel cells. Apart from the noise, the pixels
 * written depend only on the two images and the progress p in percent. The circle loop and
 * CellDistance share one distance table, which is filled on first use and only read afterwards.
 */
#include "PopupEffects.h"

#include <math.h>
#include <stdlib.h>

namespace ExtPopupEffects
{

namespace
{

// sqrt per pixel is the whole cost of circles and holes: one table of the
// 32 x 32 cell distances, made on first use.
struct CellDistances
{
    float d[32][32];
    CellDistances()
    {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
            {
                int dx = abs(x - 16), dy = abs(y - 16);
                d[y][x] = (float)sqrt((double)(dx * dx + dy * dy));
            }
    }
};

const CellDistances& Distances()
{
    static const CellDistances table;
    return table;
}

} // namespace

float CellDistance(int x, int y)
{
    return Distances().d[y & 31][x & 31];
}

void Fade(DWORD* frame, const DWORD* after, const DWORD* before, int count, int p)
{
    const DWORD q = (DWORD)(100 - p), pp = (DWORD)p;
    for (int i = 0; i < count; ++i)
    {
        DWORD a = after[i], b = before[i];
        // For a = 200, b = 100 and p = 25 this gives (5000 + 7500) / 100 = 125. p has to stay
        // within 0..100, or the unsigned q wraps.
        DWORD blue = ((a & 0xFF) * pp + (b & 0xFF) * q) / 100;
        DWORD green = (((a >> 8) & 0xFF) * pp + ((b >> 8) & 0xFF) * q) / 100;
        DWORD red = (((a >> 16) & 0xFF) * pp + ((b >> 16) & 0xFF) * q) / 100;
        frame[i] = blue | (green << 8) | (red << 16);
    }
}

void Noise(DWORD* frame, const DWORD* after, int count, int delta)
{
    if (delta <= 0)
        return;
    // With delta 10 the threshold is 6, so the remainders 7, 8 and 9 copy a pixel.
    const int threshold = delta / 2 + 1;
    for (int i = 0; i < count; ++i)
        if (rand() % delta > threshold)
            frame[i] = after[i];
}

void Boxes(DWORD* frame, const DWORD* after, const DWORD* before, int cx, int cy, int p)
{
    int tx[32];
    for (int x = 0; x < 32; ++x)
        tx[x] = x * 100 / 32;
    for (int y = 0; y < cy; ++y)
    {
        const int row = y * cx;
        const int ty = 100 - (y % 32) * 100 / 32;
        if (ty < p)
        {
            for (int x = 0; x < cx; ++x)
                frame[row + x] = before[row + x];
            continue;
        }
        for (int x = 0; x < cx; ++x)
            frame[row + x] = tx[x & 31] >= p ? before[row + x] : after[row + x];
    }
}

void Circles(DWORD* frame, const DWORD* after, const DWORD* before, int cx, int cy, int p, bool holes)
{
    // At p = 25 circles have radius 4 and holes radius 12.
    const float r = (holes ? 100 - p : p) * 16.0f / 100;
    if (r <= 0)
        return;
    const CellDistances& table = Distances();
    for (int y = 0; y < cy; ++y)
    {
        const float* d = table.d[y & 31];
        const int row = y * cx;
        for (int x = 0; x < cx; ++x)
        {
            bool inside = d[x & 31] < r;
            // Circles show the after image inside the radius, holes outside it.
            frame[row + x] = (inside != holes) ? after[row + x] : before[row + x];
        }
    }
}

} // namespace ExtPopupEffects
