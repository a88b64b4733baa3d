// The teardown list of the toolkit's function-local objects.
#include "ExtLocalStatic.h"

namespace
{
// Constant-initialised: usable before and after the run-time's static
// construction and exit.
ExtLocalStaticLink* g_pLocalStatics = nullptr;
} // namespace

void ExtRegisterLocalStatic(ExtLocalStaticLink* pLink)
{
    pLink->m_pNext = g_pLocalStatics;
    g_pLocalStatics = pLink;
}

int ExtDestroyLocalStatics(void (*pfnLog)(int nGroup, LPCSTR strObject))
{
    int count = 0;
    // Unlinked before it goes: a destructor that registers an object again
    // puts it at the head, where this loop finds it next.
    while (ExtLocalStaticLink* pLink = g_pLocalStatics)
    {
        g_pLocalStatics = pLink->m_pNext;
        pLink->m_pNext = nullptr;
        if (pfnLog != NULL)
            pfnLog(1, pLink->m_strName);
        pLink->m_pfnDestroy(pLink);
        ++count;
    }
    return count;
}

int ExtCountLocalStatics()
{
    int count = 0;
    for (const ExtLocalStaticLink* pLink = g_pLocalStatics; pLink != nullptr; pLink = pLink->m_pNext)
        ++count;
    return count;
}
