// The assisted-GPS dialog's validity: read from the drive's Device.sys and
// put into its three labels (the test zone is UTC).
#include <gtest/gtest.h>

#include "AGPSDlg.h"
#include "MassStorageFixture.h"
#include "ModalDriver.h"

namespace
{
using namespace msfix;

FILETIME Utc(WORD y, WORD mo, WORD d, WORD h, WORD mi)
{
    SYSTEMTIME st = {};
    st.wYear = y;
    st.wMonth = mo;
    st.wDay = d;
    st.wHour = h;
    st.wMinute = mi;
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    return ft;
}

TEST(AgpsValidityTest, TheDrivesAgpsLineGivesSevenDaysFromItsGpsTime)
{
    struct Case
    {
        std::vector<std::string> lines; // empty: no Device.sys at all
        bool ok;
        const wchar_t* start;
        const wchar_t* end;
    } cases[] = {
        {{}, true, L"Start Time: --", L"End Time: --"},
        {{"MODEL:FR-5200SR", "AGPS:0000,000000"}, true, L"Start Time: --", L"End Time: --"},
        {{"AGPS:0,0"}, true, L"Start Time: 1980/1/6 00:00", L"End Time: 1980/1/13 00:00"},
        {{"AGPS:2300,86400"}, true, L"Start Time: 2024/2/5 00:00", L"End Time: 2024/2/12 00:00"},
        {{"AGPS:2300"}, true, L"Start Time: 2024/2/4 00:00", L"End Time: 2024/2/11 00:00"},
        {{"MODEL:FR-5200SR", "SN:1"}, false, L"", L""},
    };
    for (const Case& c : cases)
    {
        ClearDrive();
        if (!c.lines.empty())
            WriteDeviceSys(c.lines, true);
        bool boxSeen = false;
        CModalDriver driver(
            [&]
            {
                HWND box = FindThreadDialog(L"This device does not support AGPS");
                if (box == NULL)
                    return false;
                boxSeen = true;
                ::PostMessage(box, WM_COMMAND, IDOK, 0);
                return true;
            });
        AgpsValidity_S v;
        bool ok = CAGPSDlg::ReadEpoStatusFromDrive(kRoot, v);
        SCOPED_TRACE(c.lines.empty() ? std::string("no file") : c.lines.back());
        EXPECT_EQ(c.ok, ok);
        EXPECT_EQ(!c.ok, boxSeen);
        if (!ok)
            continue;
        CString start, end, status;
        CAGPSDlg::FormatValidity(v, Utc(2030, 1, 1, 0, 0), start, end, status);
        EXPECT_STREQ(c.start, start);
        EXPECT_STREQ(c.end, end);
        EXPECT_STREQ(v.valid ? L"AGPS Data Expired!" : L"No AGPS Data", status);
    }
    ClearDrive();
}

TEST(AgpsValidityTest, TheStatusCountsWholeDaysAndHoursLeft)
{
    AgpsValidity_S v;
    v.valid = true;
    v.start = Utc(2026, 3, 1, 0, 0);
    v.end = Utc(2026, 3, 8, 0, 0);
    struct Case
    {
        FILETIME now;
        const wchar_t* status;
    } cases[] = {
        {Utc(2026, 3, 5, 18, 30), L"Expired in 2 day 5 hour"},
        {Utc(2026, 3, 7, 23, 59), L"Expired in 0 day 0 hour"},
        {Utc(2026, 3, 8, 0, 0), L"AGPS Data Expired!"},
        {Utc(2026, 3, 9, 0, 0), L"AGPS Data Expired!"},
    };
    for (const Case& c : cases)
    {
        CString start, end, status;
        CAGPSDlg::FormatValidity(v, c.now, start, end, status);
        EXPECT_STREQ(c.status, status);
        EXPECT_STREQ(L"Start Time: 2026/3/1 00:00", start);
        EXPECT_STREQ(L"End Time: 2026/3/8 00:00", end);
    }
}
} // namespace
