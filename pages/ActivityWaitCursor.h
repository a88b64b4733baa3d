// The hourglass for the life of the object, through the application's wait
// cursor count (so it nests with other waits).
#pragma once

#include <afxwin.h>

class CActivityWaitCursor
{
public:
    CActivityWaitCursor()
    {
        if (CWinApp* app = AfxGetApp())
            app->DoWaitCursor(1);
    }
    ~CActivityWaitCursor()
    {
        if (CWinApp* app = AfxGetApp())
            app->DoWaitCursor(-1);
    }
    CActivityWaitCursor(const CActivityWaitCursor&) = delete;
    CActivityWaitCursor& operator=(const CActivityWaitCursor&) = delete;
};
