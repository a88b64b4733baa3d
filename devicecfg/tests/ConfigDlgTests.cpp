// The generic configuration dialog: what it shows for a record, what Apply
// and OK hand over and write, Connect..., Reset Device, the password box,
// the name rules and the progress procedure.
#include <memory>

#include "DeviceCfgFixture.h"
#include "DeviceCfgRes.h"
#include "DeviceFields.h"
#include "DeviceProgress.h"
#include "GPSConfigDlg.h"

namespace
{

using namespace DeviceField;

std::wstring ItemText(HWND dlg, UINT id)
{
    wchar_t t[512] = {};
    ::GetDlgItemTextW(dlg, id, t, 512);
    return t;
}
std::wstring Title(HWND dlg)
{
    wchar_t t[256] = {};
    ::GetWindowTextW(dlg, t, 256);
    return t;
}
// Reads the control's own style bit. IsWindowVisible would also depend on the parent dialog being
// shown.
bool Visible(HWND dlg, UINT id)
{
    return (::GetWindowLong(::GetDlgItem(dlg, id), GWL_STYLE) & WS_VISIBLE) != 0;
}
bool Enabled(HWND dlg, UINT id)
{
    return ::IsWindowEnabled(::GetDlgItem(dlg, id)) != FALSE;
}
bool Checked(HWND dlg, UINT id)
{
    return ::SendDlgItemMessage(dlg, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// A record as a family-5 logger reports it: name support, criteria 5 s,
// 0 m, 0 km/h, smart log unsupported, buzzer on, vibration off, POI absent.
void FillRecord(GPSDeviceInfo_S& info)
{
    // This name comes straight from the record; a read from the simulator yields MVX_5200X
    // instead, which the connect test relies on.
    info.modelName = L"MVX5200X";
    info.memUsedPercent = 37;
    info.deviceName = "MyLogger";
    info.options[kNameSupported] = 1;
    info.criteria[kPeriod] = 5;
    info.criteria[kDistance] = 0;
    info.criteria[kSpeed] = 0;
    // 0xFF marks a feature the logger does not have, and its control is expected to be hidden; 0
    // and 1 are the off and on states.
    info.options[kSmartLog] = 0xFF;
    info.options[k5Hz] = 0xFF;
    info.options[kBuzzer] = 1;
    info.options[kVibration] = 0;
    info.options[kChargingVibration] = 0;
    info.options[kPoiButton] = 0xFF;
    info.options[kOverwrite] = 1;
}

class ConfigDlgTest : public DeviceCfgTest
{
protected:
    // The dialog created modeless on the record (read result, password flags).
    HWND Open(int readResult = 0, unsigned char checkOn = 0, unsigned char feature = 0)
    {
        // Replaces the previous dialog object, so a test that opens several must destroy each
        // window before it calls this again.
        m_dlg.reset(new CGPSConfigDlg(&m_info, readResult, checkOn, feature, L"", L""));
        EXPECT_TRUE(m_dlg->Create(IDD_GPS_CONFIG, NULL));
        return m_dlg->GetSafeHwnd();
    }
    void TearDown() override
    {
        // The window goes before its object, and both go before the base class tears down what
        // they may still use.
        if (m_dlg && m_dlg->GetSafeHwnd())
            m_dlg->DestroyWindow();
        m_dlg.reset();
        DeviceCfgTest::TearDown();
    }
    // Reads the simulator's logger as the main frame does.
    void ReadFromSimulator()
    {
        CGPSCtrl c = Ctrl(5);
        // A fatal assertion in a helper leaves only the helper; the calling test runs on.
        ASSERT_EQ(0, c.ReadConfig(m_info));
        // Forgets the traffic of this read, so Sent() later holds only what the dialog itself
        // caused.
        sim->Clear();
    }
    // The dialog works on this record by address. It is declared before m_dlg and so destroyed
    // after it.
    GPSDeviceInfo_S m_info;
    std::unique_ptr<CGPSConfigDlg> m_dlg;
};

TEST_F(ConfigDlgTest, OpensOnTheRecordWithMemoryNameSwitchesPortsAndTitle)
{
    FillRecord(m_info);
    HWND dlg = Open();
    EXPECT_EQ(L"Configure GPS module: MVX5200X", Title(dlg));
    EXPECT_EQ(L"37 % Memory Used", ItemText(dlg, IDC_CFG_MEMORY_TEXT));
    EXPECT_EQ(37, ::SendDlgItemMessage(dlg, IDC_CFG_MEMORY_BAR, PBM_GETPOS, 0, 0));
    EXPECT_EQ(L"5", ItemText(dlg, IDC_CFG_DEV_PERIOD));
    EXPECT_EQ(L"MyLogger", ItemText(dlg, IDC_CFG_NAME));
    EXPECT_TRUE(Visible(dlg, IDC_CFG_NAME));
    // Smart log unsupported: the criteria view.
    EXPECT_FALSE(Visible(dlg, IDC_CFG_SMART_LOG));
    EXPECT_TRUE(Visible(dlg, IDC_CFG_PERIOD_CHECK));
    EXPECT_FALSE(Visible(dlg, IDC_CFG_LOW_SLIDER));
    EXPECT_FALSE(Visible(dlg, IDC_CFG_5HZ));
    // 1, 0 and 0xFF states; charging follows vibration.
    EXPECT_TRUE(Checked(dlg, IDC_CFG_BUZZER));
    EXPECT_FALSE(Checked(dlg, IDC_CFG_VIBRATION));
    // Vibration is 0 in the record, so the charging box is shown but cannot be used.
    EXPECT_FALSE(Enabled(dlg, IDC_CFG_CHARGING));
    EXPECT_FALSE(Visible(dlg, IDC_CFG_POI));
    EXPECT_FALSE(Enabled(dlg, IDC_CFG_POI));
    EXPECT_TRUE(Checked(dlg, IDC_CFG_OVERWRITE));
    // No password feature: both password controls hidden.
    EXPECT_FALSE(Visible(dlg, IDC_CFG_SET_PASSWORD));
    EXPECT_FALSE(Visible(dlg, IDC_CFG_CHECK_PASSWORD));
    EXPECT_EQ(255, ::SendDlgItemMessage(dlg, IDC_CFG_PORT, CB_GETCOUNT, 0, 0));
    // The list starts at COM1, so the port number is the index plus one.
    EXPECT_EQ(ZV_SIM_COM - 1, ::SendDlgItemMessage(dlg, IDC_CFG_PORT, CB_GETCURSEL, 0, 0));
    EXPECT_TRUE(Checked(dlg, IDC_CFG_MANUAL));
    EXPECT_TRUE(Enabled(dlg, IDC_CFG_PORT));
}

// Each case changes the standard record, opens the dialog on it and checks the resulting view. The
// lambdas capture nothing, which lets them be stored as plain function pointers.
TEST_F(ConfigDlgTest, SmartLogFiveHertzPasswordAndFailedReadViews)
{
    struct Case
    {
        const char* what;
        void (*change)(GPSDeviceInfo_S&);
        int readResult;
        unsigned char checkOn, feature;
        void (*check)(HWND);
    } cases[] = {
        {"smart log on",
         [](GPSDeviceInfo_S& i)
         {
             i.options[kSmartLog] = 1;
             // These two limits supply the 5 and 60 km/h expected in the rule texts below.
             i.criteria[kLowSpeed] = 5;
             i.criteria[kHighSpeed] = 60;
         },
         0, 0, 0,
         [](HWND d)
         {
             EXPECT_EQ(L"Smart Log", ItemText(d, IDC_CFG_SMART_LOG));
             EXPECT_TRUE(Checked(d, IDC_CFG_SMART_LOG));
             EXPECT_EQ(L"Log every 15 seconds when speed between 5 and 60 km/h", ItemText(d, IDC_CFG_RULE_MID));
             EXPECT_EQ(L"Log every 30 seconds when speed below 5 km/h", ItemText(d, IDC_CFG_RULE_LOW));
             EXPECT_EQ(L"60 km/h", ItemText(d, IDC_CFG_HIGH_VALUE));
             EXPECT_TRUE(Visible(d, IDC_CFG_LOW_SLIDER));
             EXPECT_FALSE(Visible(d, IDC_CFG_PERIOD_CHECK));
         }},
        {"smart log off", [](GPSDeviceInfo_S& i) { i.options[kSmartLog] = 0; }, 0, 0, 0,
         [](HWND d)
         {
             EXPECT_TRUE(Visible(d, IDC_CFG_SMART_LOG));
             EXPECT_FALSE(Visible(d, IDC_CFG_RULE_MID));
             EXPECT_TRUE(Visible(d, IDC_CFG_PERIOD));
         }},
        {"5 Hz switch position",
         [](GPSDeviceInfo_S& i)
         {
             i.options[k5HzSwitch] = 1;
             i.options[kSmartLog] = 0;
         },
         0, 0, 0,
         [](HWND d)
         {
             EXPECT_TRUE(Checked(d, IDC_CFG_5HZ));
             // With the hardware switch in the 5 Hz position the box shows the state but cannot
             // change it, unlike the software option in the next case.
             EXPECT_FALSE(Enabled(d, IDC_CFG_5HZ));
             EXPECT_TRUE(Visible(d, IDC_CFG_5HZ_SWITCH));
             EXPECT_FALSE(Visible(d, IDC_CFG_PERIOD_CHECK));
             EXPECT_FALSE(Visible(d, IDC_CFG_DEV_SPEED));
             // They stay hidden when smart log is switched off.
             SetCheckAndClick(d, IDC_CFG_SMART_LOG, false);
             EXPECT_FALSE(Visible(d, IDC_CFG_PERIOD_CHECK));
         }},
        {"5 Hz on", [](GPSDeviceInfo_S& i) { i.options[k5Hz] = 1; }, 0, 0, 0,
         [](HWND d)
         {
             EXPECT_TRUE(Checked(d, IDC_CFG_5HZ));
             EXPECT_TRUE(Enabled(d, IDC_CFG_5HZ));
             // The interval makes no sense at a fixed 5 Hz, so it is disabled until the box is
             // cleared.
             EXPECT_FALSE(Enabled(d, IDC_CFG_PERIOD));
             SetCheckAndClick(d, IDC_CFG_5HZ, false);
             EXPECT_TRUE(Enabled(d, IDC_CFG_PERIOD));
         }},
        {"password check on", [](GPSDeviceInfo_S&) {}, 0, 1, 1,
         [](HWND d)
         {
             EXPECT_TRUE(Visible(d, IDC_CFG_SET_PASSWORD));
             EXPECT_TRUE(Checked(d, IDC_CFG_CHECK_PASSWORD));
         }},
        {"no name, failed read", [](GPSDeviceInfo_S& i) { i.options[kNameSupported] = 0; }, 3, 0, 0,
         [](HWND d)
         {
             // A read result other than 0 replaces the values with question marks and disables
             // Reset, even though the record is filled.
             EXPECT_EQ(L"?? % Memory Used", ItemText(d, IDC_CFG_MEMORY_TEXT));
             EXPECT_EQ(L"??", ItemText(d, IDC_CFG_DEV_PERIOD));
             EXPECT_FALSE(Visible(d, IDC_CFG_NAME));
             EXPECT_FALSE(Visible(d, IDC_CFG_CHARGING));
             EXPECT_FALSE(Enabled(d, IDC_CFG_RESET));
             EXPECT_FALSE(Enabled(d, IDC_CFG_MEMORY_BAR));
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Back to an empty record first, so the changes of one case do not leak into the next.
        m_info.Reset();
        FillRecord(m_info);
        c.change(m_info);
        HWND dlg = Open(c.readResult, c.checkOn, c.feature);
        c.check(dlg);
        m_dlg->DestroyWindow();
    }
}

TEST_F(ConfigDlgTest, FullMemoryWarnsAndDisablesOkButNotApply)
{
    FillRecord(m_info);
    m_info.memUsedPercent = 100;
    // Set up before Open, because the warning appears while the dialog is being created and would
    // otherwise block with nobody to answer it.
    CStepScript script({[&] { return AnswerBox(m_boxes, L"memory is full", IDOK); }});
    HWND dlg = Open();
    EXPECT_EQ(1u, m_boxes.size());
    // Only OK is blocked; Apply stays usable, so settings can still be written on a full logger.
    EXPECT_FALSE(Enabled(dlg, IDOK));
    EXPECT_TRUE(Enabled(dlg, IDC_CFG_APPLY));
}

// Types a name with a euro sign, which is refused, then one with an accented e, which is accepted.
// The script runs while DoModal blocks, each step being repeated until it returns true.
TEST_F(ConfigDlgTest, OkWritesTheEditedSettingsAndKeepsTheDialogOpenAfterABadName)
{
    ReadFromSimulator();
    CGPSConfigDlg dlg(&m_info, 0, 0, 0, L"", L"");
    HWND h = NULL;
    CStepScript script({
        [&]
        {
            // The dialog is recognised by the text of one of its buttons. Until it is up the step
            // returns false and is tried again.
            h = FindThreadDialog(L"Reset Device");
            if (h == NULL)
                return false;
            SetCheckAndClick(h, IDC_CFG_PERIOD_CHECK, true);
            ::SetDlgItemTextW(h, IDC_CFG_PERIOD, L"7");
            ::SetDlgItemTextW(h, IDC_CFG_NAME, L"Car \x20AC");
            Click(h, IDOK);
            return true;
        },
        [&] { return AnswerBox(m_boxes, L"Device name is invalid", IDOK); },
        [&]
        {
            // Still open, the focus back in the name.
            if (!::IsWindow(h) || ::GetFocus() != ::GetDlgItem(h, IDC_CFG_NAME))
                return false;
            ::SetDlgItemTextW(h, IDC_CFG_NAME, L"My Car \x00E9");
            // Pressed only once the focus is back in the name box, which shows that the refusal
            // has been fully handled.
            Click(h, IDOK);
            return true;
        },
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(script.Finished()) << script.Reached();
    ASSERT_EQ(1u, m_boxes.size());
    EXPECT_NE(std::wstring::npos, m_boxes[0].find(L"more then 32 characters"));
    // Exactly one write carries the name, so the refused one was not sent. The space has become an
    // underscore and the accented letter a plain e.
    EXPECT_EQ(1, Count(Sent(), "ZERI002,1,My_Car_e"));
    DataLogOptionArray* sets = LoadGPSLogOptions();
    // The edits are also kept as program options, in set 0, the active log mode.
    EXPECT_TRUE(sets->ElementAt(0).bPeriodChecked);
    EXPECT_EQ(7, sets->ElementAt(0).nPeriod);
    EXPECT_EQ(0, GetGPSLogModeSetting());
    EXPECT_EQ(ZV_SIM_COM, GetGPSComPortSetting());
}

TEST_F(ConfigDlgTest, NotConnectedApplyStoresOptionsAndWritesNothing)
{
    FillRecord(m_info);
    // A non-zero read result opens the dialog as not connected.
    HWND dlg = Open(3);
    ::SetDlgItemTextW(dlg, IDC_CFG_DISTANCE, L"250");
    SetCheckAndClick(dlg, IDC_CFG_APPLY, false);
    EXPECT_EQ(250, LoadGPSLogOptions()->ElementAt(0).nDistance);
    // The option is stored on the PC, but the logger must not see a single command.
    EXPECT_TRUE(Sent(true).empty());
}

// The prefix is optional and its case does not matter: COM7 and 7 both give 7, com12 gives 12.
// COM0 and 256 lie outside 1 to 255, so like junk or an empty text they leave the stored 31.
TEST_F(ConfigDlgTest, TypedPortsAreParsedAndJunkKeepsTheStoredPort)
{
    struct Case
    {
        const wchar_t* typed;
        int stored;
    } cases[] = {{L"COM7", 7}, {L"7", 7}, {L"com12", 12}, {L"COM0", 31}, {L"256", 31}, {L"junk", 31}, {L"", 31}};
    FillRecord(m_info);
    for (const Case& c : cases)
    {
        // Stored afresh for each case, since 31 is the sign that the typed text was rejected; a 7
        // left from an earlier case would blur that.
        SetGPSComPortSetting(31);
        // The list selection is cleared after opening, so that Apply has to work from the typed
        // text.
        HWND dlg = Open(3);
        ::SendDlgItemMessage(dlg, IDC_CFG_PORT, CB_SETCURSEL, (WPARAM)-1, 0);
        ::SetDlgItemTextW(dlg, IDC_CFG_PORT, c.typed);
        SetCheckAndClick(dlg, IDC_CFG_APPLY, false);
        EXPECT_EQ(c.stored, GetGPSComPortSetting()) << c.typed;
        EXPECT_FALSE(GetGPSAutoScanSetting()) << c.typed;
        m_dlg->DestroyWindow();
    }
    // The scan choice is stored whatever the port list holds.
    HWND dlg = Open(3);
    SetCheckAndClick(dlg, IDC_CFG_AUTO_SCAN, true);
    ::SendDlgItemMessage(dlg, IDC_CFG_PORT, CB_SETCURSEL, (WPARAM)-1, 0);
    ::SetDlgItemTextW(dlg, IDC_CFG_PORT, L"junk");
    SetCheckAndClick(dlg, IDC_CFG_APPLY, false);
    EXPECT_TRUE(GetGPSAutoScanSetting());
    EXPECT_EQ(31, GetGPSComPortSetting());
}

TEST_F(ConfigDlgTest, StoredLogModeOutsideTheNineSetsOpensSetZero)
{
    DataLogOptionArray sets;
    for (int i = 0; i < kGPSLogOptionCount; ++i)
    {
        DataLogOption_S o;
        // Each set gets a period of its own, 10 for set 0 and 14 for set 4, so the number shown
        // reveals which set was opened.
        o.nPeriod = 10 + i;
        sets.Add(o);
    }
    SaveGPSLogOptions(sets);
    FillRecord(m_info);
    // 9 is one past the last set, -1 is below the first, and 4 is a valid choice that must
    // survive.
    for (int mode : {9, -1, 4})
    {
        SetGPSLogModeSetting(mode);
        HWND dlg = Open(3);
        int expected = mode == 4 ? 4 : 0;
        EXPECT_EQ(expected, m_dlg->GetLogMode()) << mode;
        EXPECT_EQ(std::to_wstring(10 + expected), ItemText(dlg, IDC_CFG_PERIOD)) << mode;
        m_dlg->DestroyWindow();
    }
}

TEST_F(ConfigDlgTest, FailedConnectShowsTheErrorAndLeavesTheDialogNotConnected)
{
    ReadFromSimulator();
    HWND dlg = Open();
    EXPECT_TRUE(Enabled(dlg, IDC_CFG_RESET));
    // The logger goes silent only now, after the dialog has opened as connected, so the change of
    // state comes from the failed attempt.
    sim->Fault("noanswer ZERI");
    CStepScript script({[&] { return AnswerBox(m_boxes, L"Failed to connect GPS module!", IDOK); }});
    SetCheckAndClick(dlg, IDC_CFG_CONNECT, false);
    EXPECT_TRUE(script.Finished());
    ASSERT_EQ(1u, m_boxes.size());
    // Found at position 0: the recorded text starts with the box title, followed by a bar and the
    // message.
    EXPECT_EQ(0u, m_boxes[0].find(L"Zentrova|")); // the program's title
    EXPECT_EQ(L"?? % Memory Used", ItemText(dlg, IDC_CFG_MEMORY_TEXT));
    EXPECT_FALSE(Enabled(dlg, IDC_CFG_RESET));
    EXPECT_FALSE(m_dlg->IsConnected());
    ASSERT_FALSE(m_manager.commands.empty());
    // The attempt is still announced to the manager although it failed.
    EXPECT_EQ(L"gpsReconnect", m_manager.commands.back());
}

TEST_F(ConfigDlgTest, ConnectReadsTheLoggerAgain)
{
    FillRecord(m_info);
    // Starts from a failed read, so being connected afterwards can only come from the button.
    HWND dlg = Open(3);
    SetCheckAndClick(dlg, IDC_CFG_CONNECT, false);
    EXPECT_TRUE(m_dlg->IsConnected());
    EXPECT_TRUE(Enabled(dlg, IDC_CFG_RESET));
    EXPECT_EQ(L"Configure GPS module: MVX_5200X", Title(dlg)); // the model table's name
}

TEST_F(ConfigDlgTest, ConnectReadsTheEntryListsAnewNotOnTopOfTheMainFramesRead)
{
    sim->Set("model", "KR-V5200XT");
    // A count, then date, time and value for each entry; the values 5 and 6 are compared after the
    // second read.
    sim->Set("dated", "2,20240101,083000,5,20240202,090000,6");
    sim->Set("day", "1,135,0830,7");
    ReadFromSimulator();
    // The first read must have filled the list, or the test could not tell replacing from
    // appending.
    ASSERT_EQ(2, m_info.datedCount);
    HWND dlg = Open();
    SetCheckAndClick(dlg, IDC_CFG_CONNECT, false);
    EXPECT_TRUE(m_dlg->IsConnected());
    // Appending would give 4 here, two entries from each read.
    EXPECT_EQ(2, m_info.datedCount);
    EXPECT_EQ(1, m_info.dayCount);
    EXPECT_EQ(5, m_info.datedEntries[0].value);
    EXPECT_EQ(6, m_info.datedEntries[1].value);
    EXPECT_EQ(7, m_info.dayEntries[0].value);
}

TEST_F(ConfigDlgTest, ResetAsksThenResetsAndEndsWithOk)
{
    ReadFromSimulator();
    // Built directly and run modal, because the test needs the value with which the reset closes
    // the dialog.
    CGPSConfigDlg dlg(&m_info, 0, 0, 0, L"", L"");
    CStepScript script({
        [&]
        {
            HWND h = FindThreadDialog(L"Reset Device");
            if (h != NULL)
                Click(h, IDC_CFG_RESET);
            // Goes on only after the button was clicked; the next step then answers the question
            // with Yes.
            return h != NULL;
        },
        [&] { return AnswerBox(m_boxes, L"CLEAR all your log data", IDYES); },
    });
    // Nobody presses OK in this test: the successful reset ends the dialog with that result.
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(1u, m_boxes.size());
    EXPECT_FALSE(Sent().empty());
    ASSERT_FALSE(m_manager.commands.empty());
    EXPECT_EQ(L"gpsResetDevice", m_manager.commands.back());
    EXPECT_TRUE(dlg.IsConnected()); // set by the reset's success
}

TEST_F(ConfigDlgTest, UncheckedPasswordBoxEmptiesTheAccountAndAFailedStateQueryKeepsTheClick)
{
    FillRecord(m_info);
    // Not through Open, which passes an empty account; here the user and password must be present
    // so that emptying them can be seen.
    m_dlg.reset(new CGPSConfigDlg(&m_info, 3, 0, 1, L"ANNA", L"PW"));
    ASSERT_TRUE(m_dlg->Create(IDD_GPS_CONFIG, NULL));
    HWND dlg = m_dlg->GetSafeHwnd();
    // The family-5 logger has no password: the query fails and the box stays.
    SetCheckAndClick(dlg, IDC_CFG_CHECK_PASSWORD, true);
    EXPECT_TRUE(Checked(dlg, IDC_CFG_CHECK_PASSWORD));
    // Ticking the box leaves the account alone; it is emptied only by Apply with the box cleared.
    EXPECT_EQ(CString(L"ANNA"), m_dlg->GetUser());
    SetCheckAndClick(dlg, IDC_CFG_CHECK_PASSWORD, false);
    SetCheckAndClick(dlg, IDC_CFG_APPLY, false);
    EXPECT_TRUE(m_dlg->GetUser().IsEmpty());
    EXPECT_TRUE(m_dlg->GetPassword().IsEmpty());
}

// 32 characters are the longest valid name and 33 are too many. An accented e, U+00E9, is
// accepted, a euro sign, U+20AC, is not, and an empty name is valid.
TEST(DeviceNameRules, LengthAndCharacterRange)
{
    struct Case
    {
        CString name;
        bool valid;
    } cases[] = {
        {CString(L'a', 32), true}, {CString(L'a', 33), false}, {L"Caf\x00E9", true}, {L"5\x20AC", false}, {L"", true},
        {L"My Car", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.valid, IsValidDeviceName(c.name)) << (LPCWSTR)c.name;
}

TEST(DeviceProgress, StatusTextsPositionAndCancel)
{
    CPDlgModeless window;
    CDeviceProgressTarget target(&window);
    // The target travels as an integer through the procedure's parameter, so it must outlive all
    // the calls below.
    INT_PTR t = (INT_PTR)&target;
    // A reference to the dialog's text, so each check sees what the latest call left there.
    CString& line2 = window.GetDialog()->m_strText2;
    EXPECT_EQ(1, DeviceProgressProc(40, t, 102, 7));
    EXPECT_EQ(CString(L"Retrieve Log data #7 entry ..."), line2);
    // The arguments after the status depend on it: an entry number for 102, bytes read and total
    // for 112, a narrow string for 110.
    EXPECT_EQ(1, DeviceProgressProc(50, t, 112, 1024, 4096));
    EXPECT_EQ(CString(L"Retrieve log data (1024 bytes read / total: 4096 bytes) ..."), line2);
    // The text comes as single bytes and is widened: 0xE9 must become U+00E9.
    EXPECT_EQ(1, DeviceProgressProc(60, t, 110, "plain \xE9 text"));
    EXPECT_EQ(CString(L"plain \x00E9 text"), line2);
    // Unknown statuses change nothing and answer 0.
    EXPECT_EQ(0, DeviceProgressProc(70, t, 100));
    EXPECT_EQ(0, DeviceProgressProc(70, t, 115));
    EXPECT_EQ(CString(L"plain \x00E9 text"), line2);
    window.GetDialog()->m_bCancelled = true;
    // After a cancel even a known status answers 0 and leaves the text as it was, so entry 8 does
    // not appear.
    EXPECT_EQ(0, DeviceProgressProc(80, t, 102, 8));
    EXPECT_EQ(CString(L"plain \x00E9 text"), line2);
}

} // namespace
