// Where the class library's exceptions stop inside the toolkit: the archive
// loads and stores whose caller decides by enableThrow, and the steps that
// turn any failure into a false return.
#pragma once

#include <afx.h>

// Call only inside `catch (CException* e)`: with enableThrow the exception
// being handled is thrown on (a bare throw reaches it from here too), else
// it is deleted and `failed` is returned.
template <typename T> T ArchiveFailure(CException* e, bool enableThrow, T failed)
{
    if (enableThrow)
        throw;
    e->Delete();
    return failed;
}

// Runs body(): true when it returns, false when it throws anything (a class
// library exception is deleted).
template <typename F> bool RunCatchingAll(F body)
{
    try
    {
        body();
        return true;
    }
    catch (CException* e)
    {
        e->Delete();
        return false;
    }
    catch (...)
    {
        return false;
    }
}
