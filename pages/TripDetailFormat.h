// Texts shared by the waypoint list and the daily driving report.
#pragma once

#include <afx.h>

// A UTC point time shifted by the display time-zone bias (minutes), as the
// system default locale writes its date (and time), without user overrides.
// Callers read the bias once: it scans the system's zone list.
CString FormatDisplayTime(const FILETIME& utc, int biasMinutes, bool withTime);

// The wait cursor for a scope (the application's, when there is one).
class CTripWaitCursor
{
public:
    CTripWaitCursor();
    ~CTripWaitCursor();
    CTripWaitCursor(const CTripWaitCursor&) = delete;
    CTripWaitCursor& operator=(const CTripWaitCursor&) = delete;
};
