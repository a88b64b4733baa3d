// The replaced operator delete behind FreedWatch.h. Only delete is replaced:
// the library's operator new allocates with malloc, so free matches it.
#include "FreedWatch.h"

#include <atomic>
#include <cstddef>
#include <stdlib.h>

namespace
{
const int kSlots = 8;
std::atomic<const void*> g_watched[kSlots];
std::atomic<bool> g_freed[kSlots];
std::atomic<int> g_next(0);

void Note(const void* p)
{
    for (int i = 0; i < kSlots; ++i)
        if (p != nullptr && g_watched[i].load() == p)
            g_freed[i] = true;
}
} // namespace

namespace freedwatch
{
void Watch(const void* p)
{
    int slot = g_next++ % kSlots;
    g_freed[slot] = false;
    g_watched[slot] = p;
}

bool Freed(const void* p)
{
    for (int i = 0; i < kSlots; ++i)
        if (g_watched[i].load() == p)
            return g_freed[i];
    return false;
}
} // namespace freedwatch

void operator delete(void* p) noexcept
{
    Note(p);
    free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    Note(p);
    free(p);
}
