// ExtRunGuarded: runs a call into an outside library so that a fault in it
// (an access violation, a raised structured exception, a C++ throw) comes
// back as a false answer instead of ending the program. For the few calls
// whose failure has a harmless "not available" answer; everything else may
// fault as usual.
#pragma once

#include <afx.h>

#include <type_traits>

// Calls pfnBody(pContext): 1 when it returns, 0 when a structured exception
// leaves it (the frames between are unwound).
extern "C" int ExtCallGuarded(void (*pfnBody)(void*), void* pContext);

// True when body() returns, false when anything is raised or thrown in it (a
// class library exception is deleted).
template <typename F> bool ExtRunGuarded(F&& body)
{
    typedef typename std::remove_reference<F>::type Body;
    struct Call
    {
        Body* pBody;
        bool bThrown;
    } call = {&body, false};
    // C++ exceptions end in their own handler, so the run-time's record of
    // exceptions in flight stays right; only structured ones reach the guard.
    auto thunk = [](void* p)
    {
        Call* c = static_cast<Call*>(p);
        try
        {
            (*c->pBody)();
        }
        catch (CException* e)
        {
            e->Delete();
            c->bThrown = true;
        }
        catch (...)
        {
            c->bThrown = true;
        }
    };
    return ExtCallGuarded(thunk, &call) != 0 && !call.bThrown;
}
