/*
 * Looks up the installed page switch on each call instead of caching it, and falls back when the
 * hook returns null.
 */
#include "ReportSeam.h"

GetReportWindows_F g_pfnGetReportWindows = nullptr;

namespace
{

class CSilentReportWindows : public IReportWindows
{
public:
    void SelectPage(int) override {}
};

} // namespace

IReportWindows& ReportWindows()
{
    static CSilentReportWindows silent;
    IReportWindows* installed = g_pfnGetReportWindows ? g_pfnGetReportWindows() : nullptr;
    return installed ? *installed : silent;
}
