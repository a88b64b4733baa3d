// Texts shared by the waypoint list and the daily driving report.
#pragma once

#include <afx.h>

// A UTC point time shifted by the display time-zone bias, as the system
// default locale writes its date (and time), without user overrides.
CString FormatDisplayTime(const FILETIME& utc, bool withTime);

// The wait cursor for a scope (the application's, when there is one).
class CTripWaitCursor
{
public:
    CTripWaitCursor();
    ~CTripWaitCursor();
    CTripWaitCursor(const CTripWaitCursor&) = delete;
    CTripWaitCursor& operator=(const CTripWaitCursor&) = delete;
};
