/*
 * Turns UTC file times into local date and time texts, and shows the application's wait cursor for
 * as long as a scoped object lives.
 */
#include "TripDetailFormat.h"

#include "SportObj.h"

#include <afxwin.h>

CString FormatDisplayTime(const FILETIME& utc, int biasMinutes, bool withTime)
{
    // Local time is UTC minus the bias. A minute has 600000000 units of 100 ns, so a bias of -60
    // adds one hour.
    uint64_t t = FileTimeToU64(utc) - (uint64_t)((int64_t)biasMinutes * 600000000LL);
    FILETIME local = U64ToFileTime(t);
    SYSTEMTIME st = {};
    ::FileTimeToSystemTime(&local, &st);
    wchar_t date[64] = {}, time[64] = {};
    ::GetDateFormatW(LOCALE_SYSTEM_DEFAULT, LOCALE_NOUSEROVERRIDE, &st, NULL, date, 64);
    if (!withTime)
        return date;
    ::GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, LOCALE_NOUSEROVERRIDE, &st, NULL, time, 64);
    CString text;
    text.Format(L"%s %s", date, time);
    return text;
}

CTripWaitCursor::CTripWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(1);
}

CTripWaitCursor::~CTripWaitCursor()
{
    // Balances the constructor's +1, so nested scopes keep the cursor until the outermost ends.
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(-1);
}
