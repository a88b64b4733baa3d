// The assisted-GPS dialog: its validity read from the drive's Device.sys
// and put into its three labels (the test zone is UTC), and its window on a
// drive (download from the stand-in web service) and on a serial logger
// (status, upload and clear through the simulator).
#include <gtest/gtest.h>

#include "AGPSDlg.h"
#include "GPSCmdObj.h"
#include "MassStorageFixture.h"
#include "MassStorageRes.h"
#include "ModalDriver.h"
#include "RegOptions.h"
#include "SimFixture.h"

namespace
{
using namespace msfix;

// Seconds and milliseconds stay 0 from the initialiser, so the tests can compare whole minutes.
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

// The line holds a GPS week and the seconds into it, counted from 1980/1/6. Week 2300 begins on
// 2024/2/4; 86400 seconds add one day, giving 2024/2/5, and the end lies seven days later. Missing
// seconds count as 0. The zero-padded form 0000,000000 means no data, whereas 0,0 is taken as a
// real time.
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
        // Each case starts from an empty drive, otherwise the case without Device.sys would read
        // the file of an earlier one.
        ClearDrive();
        if (!c.lines.empty())
            WriteDeviceSys(c.lines, true);
        bool boxSeen = false;
        // The driver has to exist before the read, because the message box blocks inside that call
        // until something presses its OK.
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
        // back() on an empty list is undefined, so the case without a file gets a label of its
        // own.
        SCOPED_TRACE(c.lines.empty() ? std::string("no file") : c.lines.back());
        EXPECT_EQ(c.ok, ok);
        EXPECT_EQ(!c.ok, boxSeen);
        // A refused drive gives no validity to format, so its label texts in the table are empty
        // and unused.
        if (!ok)
            continue;
        CString start, end, status;
        // The clock is put at 2030, later than all the end dates above, so a valid range has to
        // read as expired.
        CAGPSDlg::FormatValidity(v, Utc(2030, 1, 1, 0, 0), start, end, status);
        EXPECT_STREQ(c.start, start);
        EXPECT_STREQ(c.end, end);
        EXPECT_STREQ(v.valid ? L"AGPS Data Expired!" : L"No AGPS Data", status);
    }
    ClearDrive();
}

// Minutes are cut off, not rounded. From March 5 18:30 to March 8 00:00 is 2 days, 5 hours and 30
// minutes, shown as 2 day 5 hour; one minute before the end gives 0 day 0 hour. The end itself
// already counts as expired.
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

// The buffer starts zeroed, so a control that is missing yields an empty string; longer texts are
// cut at 255 characters.
std::wstring ItemText(HWND dlg, UINT id)
{
    wchar_t t[256] = {};
    ::GetDlgItemTextW(dlg, id, t, 256);
    return t;
}

// The three labels of the dialog, joined by " | ".
std::wstring Labels(HWND dlg)
{
    return ItemText(dlg, IDC_AGPS_START) + L" | " + ItemText(dlg, IDC_AGPS_END) + L" | " +
           ItemText(dlg, IDC_AGPS_STATUS);
}

// Presses OK on this thread's box with the text; true once done.
bool AnswerBox(const wchar_t* text, std::vector<std::wstring>* seen = nullptr)
{
    // Returns false while the box is not up yet, so a driver can simply call it again. The OK is
    // posted, not sent, so the caller gets control back before the box closes.
    HWND box = FindThreadDialog(text);
    if (box == NULL)
        return false;
    if (seen != nullptr)
        seen->push_back(text);
    ::PostMessage(box, WM_COMMAND, IDOK, 0);
    return true;
}

const wchar_t kSaved[] = L"A-GPS will auto update";
const wchar_t kNotDownloaded[] = L"Can not download data from hot start server!";

// Walks the dialog through one download per fault. Step 0 notes the opening labels and presses
// Download, step 1 answers whichever result box appears, and step 2 cancels once that box has
// gone.
TEST(AgpsDlgWindowTest, OnADriveDownloadKeepsOnlyAWholeFileAndSaysWhichHappened)
{
    struct Case
    {
        const char* fault; // of the orbit-data path; nullptr: no host at all
        bool saved;
    } cases[] = {{"", true}, {"html404", false}, {"truncate", false}, {nullptr, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fault != nullptr ? c.fault : "no host");
        ClearDrive();
        WriteDeviceSys({"MODEL:FR-5200SR", "AGPS:2300,86400"}, true);
        CStubSite site;
        site.Serve("/public/AGPS/EPO/MTK7d.EPO", EpoBytes(3, 'a'));
        if (c.fault == nullptr)
            site.Config().Clear(L"DeviceDownloadHost");
        else if (*c.fault)
            site.Fault("/public/AGPS/EPO/MTK7d.EPO", c.fault);
        CAGPSDlg dlg;
        dlg.m_bMassStorage = true;
        dlg.m_strDrive = kRoot;
        std::wstring labels;
        // Starts as true, so the later EXPECT_FALSE can pass only if the driver really looked at
        // the button.
        bool clearEnabled = true, fileAfterBox = false;
        std::vector<std::wstring> boxes;
        int step = 0;
        CModalDriver driver(
            [&]
            {
                HWND h = FindThreadDialog(L"AGPS Data");
                if (step == 0 && h != NULL)
                {
                    labels = Labels(h);
                    clearEnabled = ::IsWindowEnabled(::GetDlgItem(h, IDC_AGPS_CLEAR)) != FALSE;
                    ::PostMessage(h, WM_COMMAND, IDOK, 0);
                    ++step;
                }
                else if (step == 1 && (AnswerBox(kSaved, &boxes) || AnswerBox(kNotDownloaded, &boxes)))
                {
                    // Checked while the box is still open: the file must already be in place when
                    // success is announced.
                    fileAfterBox = Exists(DrivePath(L"MTK7d.EPO"));
                    ++step;
                }
                else if (step == 2 && h != NULL && FindThreadDialog(kSaved) == NULL &&
                         FindThreadDialog(kNotDownloaded) == NULL)
                {
                    ::PostMessage(h, WM_COMMAND, IDCANCEL, 0);
                    return true;
                }
                return false;
            });
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
        // The labels were taken before the download and come from the AGPS line written above:
        // week 2300 plus one day, and seven days more.
        EXPECT_EQ(L"Start Time: 2024/2/5 00:00 | End Time: 2024/2/12 00:00 | AGPS Data Expired!", labels);
        EXPECT_FALSE(clearEnabled);
        EXPECT_EQ(std::vector<std::wstring>{c.saved ? kSaved : kNotDownloaded}, boxes);
        EXPECT_EQ(c.saved, fileAfterBox);
        std::string bytes;
        // The comparison covers the whole content, so a truncated file under the right name would
        // fail too.
        EXPECT_EQ(c.saved, ReadFile(DrivePath(L"MTK7d.EPO"), bytes) && bytes == EpoBytes(3, 'a'));
        // Nothing half-downloaded stays beside it.
        const std::vector<std::wstring> names =
            c.saved ? std::vector<std::wstring>{L"CONFIG", L"MTK7d.EPO"} : std::vector<std::wstring>{L"CONFIG"};
        EXPECT_EQ(names, RootNames());
        // Builds a list of one request or of none: without a host nothing may reach the service,
        // and a failed download is not tried again.
        EXPECT_EQ(std::vector<std::string>(c.fault != nullptr ? 1 : 0, "GET /public/AGPS/EPO/MTK7d.EPO"),
                  site.Requests());
    }
    ClearDrive();
}

// DoModal itself reports the missing line and returns IDCANCEL. The driver ends after one box and
// would not close a dialog, so one that opened would not be cancelled here.
TEST(AgpsDlgWindowTest, ADriveWithoutTheAgpsLineSaysSoAndOpensNoDialog)
{
    ClearDrive();
    WriteDeviceSys({"MODEL:FR-5200SR", "SN:00123"}, false);
    std::vector<std::wstring> boxes;
    CModalDriver driver([&] { return AnswerBox(L"This device does not support AGPS", &boxes); });
    CAGPSDlg dlg;
    dlg.m_bMassStorage = true;
    dlg.m_strDrive = kRoot;
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(1u, boxes.size());
    ClearDrive();
}

// Global because the device layer takes a plain function pointer, which cannot carry a capture.
std::vector<std::pair<std::wstring, int>> g_deviceBoxes;
// Answers IDOK at once without a window, so device errors do not block the test and can be
// counted.
int RecordDeviceBox(const wchar_t* text, UINT, int textId)
{
    g_deviceBoxes.push_back({text, textId});
    return IDOK;
}

// A serial logger: the dialog asks it for its range, uploads the data from
// the download host that start-up hands to the device layer, and clears it.
class AgpsSerialDlgTest : public SimTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first; the settings after it point the program at the simulator's
        // port and servers.
        SimTest::SetUp();
        SetGPSAutoScanSetting(false);
        SetGPSComPortSetting(ZV_SIM_COM);
        g_deviceBoxes.clear();
        SetDeviceMessageBox(&RecordDeviceBox);
        m_site.Config().Set(L"DeviceDownloadHost", (L"http://127.0.0.1:" + std::to_wstring(ZV_SIM_HTTP)).c_str());
        m_site.Config().Set(L"DeviceFtpHost", (L"127.0.0.1:" + std::to_wstring(ZV_SIM_FTP) + L"/").c_str());
        // Called after both hosts are set, since it passes the configured source on to the device
        // layer.
        ConfigureEpoSource();
    }
    void TearDown() override
    {
        // The source and the message-box hook are global, so they are put back before the next
        // test can meet them.
        SetGPSEpoSource(GPSEpoSource_S());
        SetDeviceMessageBox(nullptr);
        SimTest::TearDown();
    }
    CStubSite m_site;
};

// Even steps act on the dialog and odd steps answer a box: 0 downloads, 1 confirms, 2 clears, 3
// confirms, 4 cancels. Labels are recorded at each even step, which gives three entries.
TEST_F(AgpsSerialDlgTest, TheLoggersRangeIsShownDownloadUploadsAndClearEmptiesIt)
{
    // The pair 2300,86400 is 2024/2/5 and 2301,86400 is one week later, 2024/2/12, matching the
    // range expected below.
    sim->Set("epo", "28,2300,86400,2301,86400");
    sim->Set("epofile", "10");
    std::vector<std::wstring> labels, boxes;
    int step = 0;
    CModalDriver driver(
        [&]
        {
            HWND h = FindThreadDialog(L"AGPS Data");
            const bool boxOpen = FindThreadDialog(L"Successfully") != NULL;
            // An even step waits until the previous box has closed, otherwise the labels would be
            // read and the next button pressed underneath it.
            if (h == NULL || (boxOpen && step % 2 == 0))
                return false;
            switch (step)
            {
            case 0: // opened: the logger's range; Download
            case 2: // uploaded: Clear
            case 4: // cleared: done
                labels.push_back(Labels(h));
                ::PostMessage(h, WM_COMMAND, step == 0 ? IDOK : step == 2 ? IDC_AGPS_CLEAR : IDCANCEL, 0);
                ++step;
                // True only after step 4 has posted the cancel, which ends the driver.
                return step == 5;
            default:
                if (AnswerBox(L"Successfully download AGPS", &boxes) || AnswerBox(L"Successfully clear AGPS", &boxes))
                    ++step;
                return false;
            }
        });
    CAGPSDlg dlg;
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    const std::wstring range = L"Start Time: 2024/2/5 00:00 | End Time: 2024/2/12 00:00 | AGPS Data Expired!";
    // After the upload the labels show the range the upload reports: the
    // simulator's records name none.
    const std::wstring none = L"Start Time: -- | End Time: -- | No AGPS Data";
    EXPECT_EQ((std::vector<std::wstring>{range, none, none}), labels);
    EXPECT_EQ((std::vector<std::wstring>{L"Successfully download AGPS", L"Successfully clear AGPS"}), boxes);
    const std::vector<std::string> t = Sent();
    EXPECT_EQ(1, Count(t, "HTTP:GET /public/AGPS/EPO/MTK7d.EPO"));
    EXPECT_EQ(1, Count(t, "EPO:LEAVE,115200"));
    EXPECT_EQ(1, Count(t, "PMTK127"));
    // Successes appear as the dialog's own boxes; anything recorded here would be a device error.
    EXPECT_TRUE(g_deviceBoxes.empty());
}

// Calls the controller directly, without a dialog. The file must arrive by FTP RETR, while the
// upload ends with the same EPO:LEAVE entry as for the newer logger.
TEST_F(AgpsSerialDlgTest, AnOlderLoggerUpdatesFromTheConfiguredFtpServer)
{
    sim->Set("model", "VNX_312PRO");
    sim->Set("epofile", "10");
    CGPSCtrl c = Ctrl(3);
    DevTimeRange_S range;
    EXPECT_EQ(0, c.UpdateEPO(range));
    const std::vector<std::string> t = Sent();
    EXPECT_EQ(1, Count(t, "FTP:RETR MTK7d.EPO"));
    EXPECT_EQ(1, Count(t, "EPO:LEAVE,115200"));
}

TEST_F(AgpsSerialDlgTest, AFailingLoggerShowsTheDeviceErrorTextsAndNothingIsUploaded)
{
    // Unreachable at opening: the error box, no dialog.
    sim->Cmd("FAULT noanswer PMTK607");
    CAGPSDlg silent;
    EXPECT_EQ(IDCANCEL, silent.DoModal());
    // An assertion that stops the test, because the next line reads element 0.
    ASSERT_EQ(1u, g_deviceBoxes.size());
    EXPECT_FALSE(g_deviceBoxes[0].first.empty());

    // The upload's file missing on the host: the error box, the dialog stays.
    sim->Cmd("RESET");
    sim->Set("epo", "28,2300,86400,2301,86400");
    sim->Set("epofile", "0");
    // Emptied so that the box from the failed opening is not mistaken for the one the upload must
    // raise.
    g_deviceBoxes.clear();
    size_t boxesAtDownload = 0;
    int step = 0;
    CModalDriver driver(
        [&]
        {
            HWND h = FindThreadDialog(L"AGPS Data");
            if (h == NULL)
                return false;
            if (step == 0)
                ::PostMessage(h, WM_COMMAND, IDOK, 0);
            else if (step == 1 && !g_deviceBoxes.empty())
            {
                // Reached only with the dialog still found after the error, which is the proof
                // that it stayed open.
                boxesAtDownload = g_deviceBoxes.size();
                ::PostMessage(h, WM_COMMAND, IDCANCEL, 0);
                return true;
            }
            // Moves from 0 to 1 once, so Download is pressed a single time while later calls wait
            // for the error box.
            step = step == 0 ? 1 : step;
            return false;
        });
    CAGPSDlg dlg;
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(1u, boxesAtDownload);
    EXPECT_EQ(0, Count(Sent(), "EPO:LEAVE"));
}
} // namespace
