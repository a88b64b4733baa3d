// What the report page needs of windows that live above it: the main
// frame's page switch. Installed by the frame (app/frame); without it the
// page switch does nothing.
#pragma once

class IReportWindows
{
public:
    virtual ~IReportWindows() {}
    // Makes the navigation page (0 Report, 1 Trip Details, ...) current.
    virtual void SelectPage(int page) = 0;
};

typedef IReportWindows* (*GetReportWindows_F)();
extern GetReportWindows_F g_pfnGetReportWindows;

// The installed windows, or a silent stand-in.
IReportWindows& ReportWindows();
