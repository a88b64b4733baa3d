// CExtLocalStatic<T>: a toolkit object kept in a function-local static,
// built on first use and destroyed by the toolkit's teardown, the latest
// first use first, before any process-wide holder and the paint manager go.
// A plain function-local static would be destroyed by the run-time's exit
// list, after the toolkit's teardown, when the paint manager is gone.
// GUI thread only, like the objects kept this way (or under the owner's lock).
#pragma once

#include <windows.h>

#include "ExplicitGlobal.h"

#include <utility>

// The teardown's link to one kept object.
struct ExtLocalStaticLink
{
    void (*m_pfnDestroy)(ExtLocalStaticLink* pLink);
    LPCSTR m_strName;
    ExtLocalStaticLink* m_pNext;
};

// Puts a just-built object at the head of the teardown list.
void ExtRegisterLocalStatic(ExtLocalStaticLink* pLink);

// Destroys every kept object, the latest registered first; pfnLog, when
// given, is told each one's teardown group (1) and name first. An object that
// a destructor asks for again is built anew, registered and destroyed in the
// same run. Returns how many were destroyed.
int ExtDestroyLocalStatics(void (*pfnLog)(int nGroup, LPCSTR strObject) = NULL);

// How many kept objects are registered now.
int ExtCountLocalStatics();

// Declare as `static CExtLocalStatic<T> s_name("what it is");` inside the
// function: it is constant-initialised and has no destructor of its own, so
// the run-time's exit list never sees it.
template <class T> class CExtLocalStatic : private ExtLocalStaticLink
{
public:
    constexpr explicit CExtLocalStatic(LPCSTR strName) : ExtLocalStaticLink{&DestroyLink, strName, nullptr}, m_slot() {}
    CExtLocalStatic(const CExtLocalStatic&) = delete;
    CExtLocalStatic& operator=(const CExtLocalStatic&) = delete;

    // The object, built from args on first use (and again after a teardown).
    template <class... Args> T& Get(Args&&... args)
    {
        // A constructor or destructor reaching its own object gets the one
        // it is in, as with a plain static.
        if (m_slot.IsBuilt() || m_slot.IsChanging())
            return m_slot.Current();
        T& object = m_slot.Construct(std::forward<Args>(args)...);
        ExtRegisterLocalStatic(this);
        return object;
    }
    bool IsBuilt() const { return m_slot.IsBuilt(); }

private:
    static void DestroyLink(ExtLocalStaticLink* pLink) { static_cast<CExtLocalStatic*>(pLink)->m_slot.Destroy(); }

    CExtExplicitGlobal<T> m_slot;
};
