// Seam to the progress dialog of the utility library (modeless form): the
// data manager shows it while it waits for the workspace lock and while it
// recomputes the statistics of trips of an older version ("Updating DB").
// The toolkit task installs the factory; without one nothing is shown.
#pragma once

#include <afx.h>

class IModelProgress
{
public:
    virtual ~IModelProgress() {}
    virtual void SetTitle(LPCWSTR title) = 0;
    // line 1 or 2 of the dialog's text
    virtual void SetText(int line, LPCWSTR text) = 0;
    virtual void SetRange(int upper) = 0;
    virtual void SetPos(int pos) = 0;
    virtual void Show() = 0;
    virtual bool IsShown() const = 0;
};

// Makes a hidden progress window; null when none can be shown.
typedef IModelProgress* (*CreateModelProgress_F)();
extern CreateModelProgress_F g_pfnCreateModelProgress;

// The factory's window, or a silent stand-in that only records its state.
IModelProgress* CreateModelProgress();
