// CExtLocalResourceHelper: a scope in which resource loading looks in the
// module that holds the toolkit's resources (the executable), restoring the
// caller's resource handle when the scope ends.
#pragma once

#include <afxwin.h>

class CExtLocalResourceHelper
{
public:
    // Saves the current resource handle and switches to the toolkit's module.
    CExtLocalResourceHelper();
    // Puts the saved handle back (once, even when Restore ran before).
    virtual ~CExtLocalResourceHelper();

    // Ends the scope early; later calls and the destructor change nothing.
    void Restore();

protected:
    HINSTANCE m_hInstPrevResource;
    bool m_bRestored : 1;
};
