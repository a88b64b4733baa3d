// The configuration dialog of the logger on the drive R:, driven inside its
// modal loop: what DEVICE.SYS and SYSTEM.CFG show, the bytes OK writes, the
// number pad and slider, Factory Reset, files that cannot be read or
// written, and the firmware check and update against the stand-in service.
#include "DeviceCfgFixture.h"
#include "Dlg5200SRConfig.h"
#include "MassStorageDialogs.h"
#include "MassStorageFixture.h"
#include "MassStorageRes.h"
#include "SmallDlgsRes.h"

#include <commctrl.h>

// Must be defined before md5.h is included: the header then offers MD5 under CryptoPP::Weak, the
// name Md5Hex uses below.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/hex.h>
#include <cryptopp/md5.h>

#include <functional>
#include <memory>

namespace
{
using namespace msfix;
using Step = std::function<bool()>;

// The text by which Dlg() finds the dialog among the windows of the thread.
const wchar_t kTitle[] = L"FR-5200SR Configure";

// 96 bytes that all differ: 37 is odd, so i * 37 + 11 does not repeat modulo 256 within 96 steps.
// Byte 0 is 11, byte 1 is 48, byte 7 is 270 - 256 = 14. A value written at a wrong offset
// therefore shows in the comparison.
std::string Patterned()
{
    std::string b(96, '\0');
    for (int i = 0; i < 96; ++i)
        b[i] = static_cast<char>(i * 37 + 11);
    return b;
}

// A record with the dialog's fields set and every other byte patterned.
struct Fields
{
    // In tenths of the number shown: 50 appears as 5, 15 as 1.5. 0 means off, and then no list
    // entry is selected.
    uint32_t period = 50;
    // In tenths like the period, as is the distance. With 0 the dialog leaves the box unticked and
    // shows 5 for the speed and 10 for the distance.
    uint32_t speed = 0;
    uint32_t distance = 0;
    // In seconds, while the dialog shows and edits minutes: 600 appears as 10.
    uint32_t delay = 600;
    int zone = 8;
    bool powerSaving = true;
};

// Builds the record the dialog will read. Delay and zone are placed by byte offset instead of
// through the setters, so the tests also pin down where the dialog looks for them. UpdateCheckByte
// is not called here; the expected records call it after their last change.
SystemCfg_S Make(const Fields& f)
{
    SystemCfg_S cfg;
    std::string p = Patterned();
    memcpy(cfg.bytes, p.data(), 96);
    cfg.SetLogPeriod(f.period);
    cfg.SetLogSpeed(f.speed);
    cfg.SetLogDistance(f.distance);
    // Low byte first: 600 is 0x0258, so byte 80 gets 0x58 and byte 81 gets 0x02.
    cfg.bytes[80] = static_cast<unsigned char>(f.delay);
    cfg.bytes[81] = static_cast<unsigned char>(f.delay >> 8);
    // Only the low 16 bits of the delay are stored above; these two bytes would otherwise keep
    // their pattern values.
    cfg.bytes[82] = cfg.bytes[83] = 0;
    // Two bytes, low byte first, negative zones in two's complement: -12 becomes 0xF4, 0xFF.
    cfg.bytes[6] = static_cast<unsigned char>(f.zone);
    cfg.bytes[7] = static_cast<unsigned char>(f.zone >> 8);
    cfg.SetPowerSaving(f.powerSaving);
    return cfg;
}

// The whole record as a string, so that one EXPECT_EQ covers the untouched bytes as well as the
// edited ones.
std::string Bytes(const SystemCfg_S& cfg)
{
    return std::string(reinterpret_cast<const char*>(cfg.bytes), 96);
}

const std::wstring kCfg = L"CONFIG\\SYSTEM.CFG";

// Percent-encodes whatever is not a letter, digit, dot, underscore or hyphen, so that a JSON reply
// can travel as part of a URL path. A quotation mark becomes %22.
std::string UrlEncode(const std::string& s)
{
    std::string out;
    // Exactly enough for the percent sign, two digits and the terminating null.
    char hex[4];
    // Read as unsigned char: isalnum is undefined for negative values, and %02X must not see a
    // sign-extended byte.
    for (unsigned char c : s)
    {
        if (isalnum(c) || c == '.' || c == '_' || c == '-')
            out += static_cast<char>(c);
        else
        {
            snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// The service's answer with its six string fields. The arguments go in unescaped, so they must not
// contain quotation marks or backslashes. Digests left out are sent as empty strings, which is
// enough for tests that download nothing.
std::string FirmwareReply(const char* fw, const char* bl, const char* be, const std::string& fwChk = "",
                          const std::string& blChk = "", const std::string& beChk = "")
{
    return std::string("{\"FW_Ver\":\"") + fw + "\",\"FW_Chk\":\"" + fwChk + "\",\"BL_Ver\":\"" + bl +
           "\",\"BL_Chk\":\"" + blChk + "\",\"BE_Ver\":\"" + be + "\",\"BE_Chk\":\"" + beChk + "\"}";
}

// Each test starts with DEVICE.SYS on the drive and a service reporting the same versions. It
// writes SYSTEM.CFG itself, then calls Run with steps that act inside the dialog's modal loop.
// Values are captured in the steps and checked after Run returns, when the window no longer
// exists.
class MassStorageDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running without a service to answer it.
        ASSERT_TRUE(webstub::GetStub().ok()) << webstub::GetStub().error;
        ClearDrive();
        WriteDeviceSys({"MODEL:FR-5200SR", "@BL: V 1.2.3", "@AP: V 1.2.3", "@BLE: 2.0.1", "SN:00123"}, false);
        // Equal to the versions in DEVICE.SYS, so that no announcement box opens before the steps
        // of tests that are not about updates.
        Reply(FirmwareReply("1.2.3", "1.2.3", "2.0.1"));
    }
    void TearDown() override { ClearDrive(); }

    // What the maker's service answers to the version query.
    void Reply(const std::string& reply)
    {
        m_site.reset(); // the old site puts the registry back first
        // A single reset(new CStubSite) would construct the new site before destroying the old
        // one, and the old one's restoring of the registry would then come last.
        m_site.reset(new CStubSite);
        // The reply itself is encoded into the host setting, after "/_reply/", so the query made
        // by the dialog carries the answer it is to receive.
        m_site->Config().Set(L"DeviceServiceHost", webstub::GetStub().HttpUrl(m_site->Tag()) +
                                                       CString(("/_reply/" + UrlEncode(reply)).c_str()));
    }

    void WriteCfg(const SystemCfg_S& cfg) { WriteFile(DrivePath(kCfg), Bytes(cfg)); }
    std::string ReadCfg()
    {
        std::string b;
        ReadFile(DrivePath(kCfg), b);
        return b;
    }

    // NULL while the dialog is not up; Do relies on this to wait for it.
    static HWND Dlg() { return FindThreadDialog(kTitle); }

    // After the dialog has read the record: a folder takes the file's place,
    // so that nothing can write it (running as root under Wine, the
    // read-only attribute stops nobody).
    static void BlockFile()
    {
        // The file has to go first, because CreateDirectoryW fails where a file of that name
        // exists.
        DeleteFileW(DrivePath(kCfg).c_str());
        CreateDirectoryW(DrivePath(kCfg).c_str(), NULL);
    }
    // True while the folder from BlockFile is still in place, which shows that the dialog did not
    // replace it with a file.
    static bool IsBlocked()
    {
        DWORD a = GetFileAttributesW(DrivePath(kCfg).c_str());
        // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so it must be
        // ruled out first.
        return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }

    // Runs the dialog through ZvRunMassStorageConfig with the steps; the
    // last step usually ends it.
    int Run(std::vector<Step> steps)
    {
        // Built before the call below, which does not return until the dialog has ended; the
        // script's driver ticks inside that modal loop.
        CStepScript script(std::move(steps));
        int result = ZvRunMassStorageConfig(kRoot);
        // False when the dialog ended before the last step was done, for instance because an
        // awaited box never appeared. Each Run overwrites it.
        m_finished = script.Finished();
        return result;
    }

    static CString Text(HWND dlg, int id)
    {
        wchar_t t[256] = {};
        ::GetDlgItemTextW(dlg, id, t, 256);
        return t;
    }
    static CString SelText(HWND dlg, int id)
    {
        HWND combo = ::GetDlgItem(dlg, id);
        int sel = (int)::SendMessage(combo, CB_GETCURSEL, 0, 0);
        if (sel < 0)
            return L"<none>";
        // CB_GETLBTEXT takes no buffer size, so the entries must stay below 64 characters.
        wchar_t t[64] = {};
        ::SendMessage(combo, CB_GETLBTEXT, sel, (LPARAM)t);
        return t;
    }
    static bool Enabled(HWND dlg, int id) { return ::IsWindowEnabled(::GetDlgItem(dlg, id)) != FALSE; }
    static bool IsChecked(HWND dlg, int id) { return ::IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
    // Posts the notification instead of sending it. A handler that opens the number pad or a
    // message box runs its own modal loop; a sent message would hold the current step until that
    // loop ended, and the step meant to answer the box could not be reached.
    static void Command(HWND dlg, int id, int code = BN_CLICKED)
    {
        ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)::GetDlgItem(dlg, id));
    }
    // CheckDlgButton changes the state without notifying the dialog, so the click is posted as
    // well. The box changes at once, the handler runs later.
    static void Toggle(HWND dlg, int id)
    {
        ::CheckDlgButton(dlg, id, IsChecked(dlg, id) ? BST_UNCHECKED : BST_CHECKED);
        Command(dlg, id);
    }
    // CB_SETCURSEL does not notify the parent, so CBN_SELCHANGE is posted by hand. If the text is
    // not in the list, the search gives -1, which clears the selection.
    static void Select(HWND dlg, int id, const wchar_t* text)
    {
        HWND combo = ::GetDlgItem(dlg, id);
        // Start index -1 searches the whole list. The exact match matters, since one entry can be
        // the beginning of another, as "1" is of "1.5".
        int at = (int)::SendMessage(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text);
        ::SendMessage(combo, CB_SETCURSEL, at, 0);
        Command(dlg, id, CBN_SELCHANGE);
    }

    // Steps that type digits on the number pad and press OK (or Cancel).
    static std::vector<Step> NumPad(const char* digits, bool ok = true)
    {
        // Two steps: the first waits for the pad, recognised by its "+10>>" text, and posts the
        // keys; the second waits until it is gone, so that a following step does not meet a pad
        // still closing. The capture copies the pointer and not the digits, so callers pass string
        // literals.
        return {[=]
                {
                    HWND pad = FindThreadDialog(L"+10>>");
                    if (pad == NULL)
                        return false;
                    // Relies on consecutive control ids for the digit buttons: '3' presses
                    // IDC_NUMPAD_0 + 3.
                    for (const char* d = digits; *d; ++d)
                        Command(pad, IDC_NUMPAD_0 + (*d - '0'));
                    Command(pad, ok ? IDC_NUMPAD_OK : IDC_NUMPAD_CANCEL);
                    return true;
                },
                [] { return FindThreadDialog(L"+10>>") == NULL; }};
    }

    // Wraps an action as a step that answers false, and so is tried again at a later tick, until
    // the dialog exists. The action then runs once. Actions may capture a test's locals by
    // reference, because Run does not return before the dialog has ended.
    static Step Do(std::function<void(HWND)> action)
    {
        return [action]
        {
            HWND dlg = Dlg();
            if (dlg == NULL)
                return false;
            action(dlg);
            return true;
        };
    }
    static Step Press(int id)
    {
        return Do([id](HWND d) { Command(d, id); });
    }
    // After a write that failed: the file-error box answered, then the
    // dialog, found still open (noted in stillOpen), cancelled.
    std::vector<Step> CancelAfterFileError(bool& stillOpen)
    {
        // The dialog itself is excluded from the search, so that only a separate box can satisfy
        // this step.
        return {[this] { return AnswerBox(m_boxes, L"SYSTEM.CFG", IDOK, Dlg()); }, Do(
                                                                                       [&stillOpen](HWND d)
                                                                                       {
                                                                                           // Reached only if the dialog is found after the box
                                                                                           // was answered; had it closed on the error, the
                                                                                           // caller's flag would stay false.
                                                                                           stillOpen = true;
                                                                                           Command(d, IDCANCEL);
                                                                                       })};
    }
    // Steps, then more steps.
    static std::vector<Step> Then(std::vector<Step> first, const std::vector<Step>& more)
    {
        first.insert(first.end(), more.begin(), more.end());
        return first;
    }

    // Replaced by each Reply, so settings, served files and faults must be applied to it after
    // that call.
    std::unique_ptr<CStubSite> m_site;
    // Collects across several Run calls; tests that count boxes clear it between cases.
    std::vector<std::wstring> m_boxes;
    bool m_finished = false;
};

// Feeds single lines to the parser. The expected values put the text four characters past the
// first colon for BL and AP, two for BLE and one for SN. In "@BL: V 1.2.3" the colon is at 3, so
// the version starts at 7; "xSN:BL: 1234" gives " 1234" by the same count.
TEST(DeviceSysTest, TheFirstMatchingRuleTakesTheLineAtItsOffsets)
{
    struct Case
    {
        const wchar_t* line;
        const wchar_t* bl;
        const wchar_t* fw;
        const wchar_t* ble;
        const wchar_t* sn;
    } cases[] = {
        {L"@BL: V 1.2.3", L"1.2.3", L"", L"", L""}, {L"@AP: V 9.8.7", L"", L"9.8.7", L"", L""},
        {L"@BLE: 2.0.1", L"", L"", L"2.0.1", L""},  {L"SN:00123", L"", L"", L"", L"00123"},
        {L"BL: V 1.2.3", L"", L"", L"", L""},       // "BL:" at the line's start counts for none
        {L"xSN:BL: 1234", L" 1234", L"", L"", L""}, // BL before SN, counted from the first colon
        {L"@AP:BL: xyz", L" xyz", L"", L"", L""},   // BL before AP in the rule order
        {L"MODEL:FR-5200SR", L"", L"", L"", L""},
    };
    for (const Case& c : cases)
    {
        // A new object for each line, so that a field filled by an earlier line cannot hide a
        // miss.
        DeviceSysInfo_S info;
        info.ReadLine(c.line);
        SCOPED_TRACE(CStringA(c.line).GetString());
        EXPECT_STREQ(c.bl, info.blVersion);
        EXPECT_STREQ(c.fw, info.fwVersion);
        EXPECT_STREQ(c.ble, info.bleVersion);
        EXPECT_STREQ(c.sn, info.serial);
    }
}

// Variants 0 and 1 write the same lines with the encoding flag off and on; variant 2 leaves
// DEVICE.SYS out. The device's 1.2.4 is newer than the served 1.2.3, so no announcement box comes
// before the single step.
TEST_F(MassStorageDlgTest, LabelsComeFromDeviceSysInEitherEncodingOrKeepTheTemplate)
{
    for (int variant = 0; variant < 3; ++variant)
    {
        // Also removes the DEVICE.SYS that SetUp wrote, which variant 2 needs gone.
        ClearDrive();
        if (variant < 2)
            WriteDeviceSys({"MODEL:FR-5200SR", "@BL: V 1.2.3", "@AP: V 1.2.4", "@BLE: 2.0.1", "SN:00123"},
                           variant == 1);
        else
            Reply(FirmwareReply("", "", "")); // empty versions count as 0 on both sides
        WriteCfg(Make(Fields()));
        CString bl, fw, ble, sn;
        Run({Do(
            [&](HWND d)
            {
                bl = Text(d, IDC_MS_BL_LABEL);
                fw = Text(d, IDC_MS_FW_LABEL);
                ble = Text(d, IDC_MS_BLE_LABEL);
                sn = Text(d, IDC_MS_SN_LABEL);
                Command(d, IDCANCEL);
            })});
        SCOPED_TRACE(variant);
        EXPECT_TRUE(m_finished);
        if (variant < 2)
        {
            // The "V " comes from the dialog for the bootloader and firmware labels, since the
            // parsed value is just the number; the BLE and serial labels get none.
            EXPECT_STREQ(L"Bootloader Version: V 1.2.3", bl);
            EXPECT_STREQ(L"FW Version: V 1.2.4", fw);
            EXPECT_STREQ(L"BLE Version: 2.0.1", ble);
            EXPECT_STREQ(L"BLE SN:00123", sn);
        }
        else
        {
            // Without the file the "V " is missing too: the labels stay as in the template.
            EXPECT_STREQ(L"Bootloader Version:", bl);
            EXPECT_STREQ(L"FW Version:", fw);
            EXPECT_STREQ(L"BLE Version:", ble);
            EXPECT_STREQ(L"BLE SN:", sn);
        }
    }
}

// Opens records with chosen values, reads the controls and presses OK in the same step. The bytes
// written must equal the input except for the period copies, the rewritten flags and the check
// byte.
TEST_F(MassStorageDlgTest, StoredValuesShowInTheControlsAndAnUntouchedOkWritesThemBack)
{
    struct Case
    {
        Fields f;
        const wchar_t* period; // selected entry, "<none>" when off
        const wchar_t* speed;
        // Also decides whether the speed field is enabled. When false, the number shown is a
        // default and the stored 0 must survive OK.
        bool speedOn;
        const wchar_t* distance;
        bool distanceOn;
        const wchar_t* minutes;
        // Always with a sign, zero as "+0". The values 20 and -13 are shown as stored, not
        // clamped.
        const wchar_t* zone;
    } cases[] = {
        {{50, 0, 0, 600, 8, true}, L"5", L"5", false, L"10", false, L"10", L"+8"},
        {{10, 450, 2500, 300, -12, true}, L"1", L"45", true, L"250", true, L"5", L"-12"},
        {{1, 0, 0, 900, 14, false}, L"0.1", L"5", false, L"10", false, L"15", L"+14"},
        {{2, 0, 0, 600, 0, true}, L"0.2", L"5", false, L"10", false, L"10", L"+0"},
        {{0, 0, 0, 600, 20, true}, L"<none>", L"5", false, L"10", false, L"10", L"+20"},
        {{15, 0, 0, 600, -13, true}, L"1.5", L"5", false, L"10", false, L"10", L"-13"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.f.period);
        SystemCfg_S in = Make(c.f);
        WriteCfg(in);
        CString period, speed, distance, minutes, zone;
        bool periodOn = false, speedOn = false, distanceOn = false, speedEnabled = false, sliderEnabled = false;
        int slider = 0;
        int result = Run({Do(
            [&](HWND d)
            {
                period = SelText(d, IDC_MS_PERIOD);
                periodOn = IsChecked(d, IDC_MS_PERIOD_CHECK) && Enabled(d, IDC_MS_PERIOD);
                speed = Text(d, IDC_MS_SPEED);
                speedOn = IsChecked(d, IDC_MS_SPEED_CHECK);
                speedEnabled = Enabled(d, IDC_MS_SPEED);
                distance = Text(d, IDC_MS_DISTANCE);
                distanceOn = IsChecked(d, IDC_MS_DISTANCE_CHECK) && Enabled(d, IDC_MS_DISTANCE);
                minutes = Text(d, IDC_MS_MINUTES);
                slider = (int)::SendDlgItemMessage(d, IDC_MS_SLIDER, TBM_GETPOS, 0, 0);
                sliderEnabled = Enabled(d, IDC_MS_SLIDER);
                zone = SelText(d, IDC_MS_ZONE);
                Command(d, IDOK);
            })});
        EXPECT_EQ(IDOK, result);
        EXPECT_STREQ(c.period, period);
        EXPECT_EQ(c.f.period != 0, periodOn);
        EXPECT_STREQ(c.speed, speed);
        EXPECT_EQ(c.speedOn, speedOn);
        EXPECT_EQ(c.speedOn, speedEnabled);
        EXPECT_STREQ(c.distance, distance);
        EXPECT_EQ(c.distanceOn, distanceOn);
        EXPECT_STREQ(c.minutes, minutes);
        // The slider's position is in minutes: a delay of 900 gives 15.
        EXPECT_EQ(static_cast<int>(c.f.delay / 60), slider);
        EXPECT_EQ(c.f.powerSaving, sliderEnabled);
        EXPECT_STREQ(c.zone, zone);

        // Starting from the input makes each byte not changed below part of the check.
        SystemCfg_S expected = in;
        // A period in use is copied into both aux fields; with the period off they keep their
        // pattern bytes.
        if (c.f.period != 0)
        {
            expected.SetLogPeriodAux1(c.f.period);
            expected.SetLogPeriodAux2(c.f.period);
        }
        // Not without effect: the flag bytes start from the pattern, and setting a flag to its own
        // reading puts it in the form the setter stores, as the dialog does on OK.
        expected.SetGSensor(expected.GetGSensor());
        expected.SetBluetooth(expected.GetBluetooth());
        expected.SetBuzzer(expected.GetBuzzer());
        expected.SetPowerSaving(expected.GetPowerSaving());
        // Last, once the other bytes are final.
        expected.UpdateCheckByte();
        EXPECT_EQ(Bytes(expected), ReadCfg());
    }
}

// Each case performs one edit, then a shared last step presses OK. The expected record is the
// input, with the flags rewritten, the case's own change, the period copies and the check byte, in
// that order. Ticking speed alone stores 50, the shown default of 5 in tenths.
TEST_F(MassStorageDlgTest, EditsReachTheirOffsetsWithAFreshCheckByte)
{
    struct Case
    {
        const char* name;
        // A function rather than a list, so the steps are built when the case runs.
        std::function<std::vector<Step>()> steps;
        std::function<void(SystemCfg_S&)> expect;
    } cases[] = {
        {"period off", [] { return std::vector<Step>{Do([](HWND d) { Toggle(d, IDC_MS_PERIOD_CHECK); })}; },
         [](SystemCfg_S& e) { e.SetLogPeriod(0); }},
        {"other 30",
         []
         {
             // Choosing this entry opens the number pad, which the NumPad steps then operate.
             std::vector<Step> s{Do([](HWND d) { Select(d, IDC_MS_PERIOD, L"Other.."); })};
             for (Step& n : NumPad("30"))
                 s.push_back(n);
             return s;
         },
         [](SystemCfg_S& e)
         {
             // The 30 typed is stored in tenths, as 300.
             e.SetLogPeriod(300);
             e.SetLogPeriodAux1(300);
             e.SetLogPeriodAux2(300);
         }},
        {"other cancelled",
         []
         {
             std::vector<Step> s{Do([](HWND d) { Select(d, IDC_MS_PERIOD, L"Other.."); })};
             for (Step& n : NumPad("7", false))
                 s.push_back(n);
             return s;
         },
         [](SystemCfg_S& e) // "Other.." stays chosen, with its value 0
         {
             e.SetLogPeriod(0);
             // Needed here: the shared code below copies only a period other than 0. Choosing
             // "Other.." clears both aux fields, whereas unticking the period leaves them at 7 and
             // 8.
             e.SetLogPeriodAux1(0);
             e.SetLogPeriodAux2(0);
         }},
        {"speed on", [] { return std::vector<Step>{Do([](HWND d) { Toggle(d, IDC_MS_SPEED_CHECK); })}; },
         [](SystemCfg_S& e) { e.SetLogSpeed(50); }},
        {"speed and distance typed",
         []
         {
             std::vector<Step> s{Do(
                 [](HWND d)
                 {
                     // Ticked before the click on the number, because the speed field is disabled
                     // while its box is off.
                     Toggle(d, IDC_MS_SPEED_CHECK);
                     Toggle(d, IDC_MS_DISTANCE_CHECK);
                     Command(d, IDC_MS_SPEED, STN_CLICKED);
                 })};
             for (Step& n : NumPad("1200")) // above 999: the pad clamps
                 s.push_back(n);
             // The first pad is gone by now, as the last NumPad step waited for it, so the next
             // pad found is the one for the distance.
             s.push_back(Do([](HWND d) { Command(d, IDC_MS_DISTANCE, STN_CLICKED); }));
             for (Step& n : NumPad("250"))
                 s.push_back(n);
             return s;
         },
         [](SystemCfg_S& e)
         {
             // 1200 is held at 999, stored in tenths as 9990; the distance of 250 becomes 2500.
             e.SetLogSpeed(9990);
             e.SetLogDistance(2500);
         }},
        {"minutes typed",
         []
         {
             std::vector<Step> s{Do([](HWND d) { Command(d, IDC_MS_MINUTES, STN_CLICKED); })};
             for (Step& n : NumPad("15"))
                 s.push_back(n);
             return s;
         },
         [](SystemCfg_S& e) { e.SetPowerSavingDelay(900); }},
        {"slider moved",
         []
         {
             return std::vector<Step>{Do(
                 [](HWND d)
                 {
                     // TBM_SETPOS does not notify the dialog, so WM_HSCROLL follows by hand.
                     // Position 7 is stored as 7 * 60 = 420 seconds.
                     HWND slider = ::GetDlgItem(d, IDC_MS_SLIDER);
                     ::SendMessage(slider, TBM_SETPOS, TRUE, 7);
                     ::SendMessage(d, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 7), (LPARAM)slider);
                 })};
         },
         [](SystemCfg_S& e) { e.SetPowerSavingDelay(420); }},
        {"zone -12", [] { return std::vector<Step>{Do([](HWND d) { Select(d, IDC_MS_ZONE, L"-12"); })}; },
         [](SystemCfg_S& e) { e.SetTimeZone(-12); }},
        {"flags",
         []
         {
             return std::vector<Step>{Do(
                 [](HWND d)
                 {
                     Toggle(d, IDC_MS_GSENSOR);
                     Toggle(d, IDC_MS_BUZZER);
                     Toggle(d, IDC_MS_BLUETOOTH);
                     Toggle(d, IDC_MS_POWER_SAVING);
                 })};
         },
         [](SystemCfg_S& e)
         {
             // Flipped from whatever the pattern bytes read as; power saving starts switched on.
             e.SetGSensor(!e.GetGSensor());
             e.SetBuzzer(!e.GetBuzzer());
             e.SetBluetooth(!e.GetBluetooth());
             e.SetPowerSaving(!e.GetPowerSaving());
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fields f;
        SystemCfg_S in = Make(f);
        // Different from each other and from the period of 50, so the result shows whether the
        // fields were copied into or left alone.
        in.SetLogPeriodAux1(7);
        in.SetLogPeriodAux2(8);
        WriteCfg(in);
        std::vector<Step> steps = c.steps();
        CString minutes;
        steps.push_back(Do(
            [&](HWND d)
            {
                minutes = Text(d, IDC_MS_MINUTES);
                Command(d, IDOK);
            }));
        EXPECT_EQ(IDOK, Run(steps));
        EXPECT_TRUE(m_finished);
        SystemCfg_S expected = in;
        // Before the case's own change, which must have the last word on the flags.
        expected.SetGSensor(expected.GetGSensor());
        expected.SetBluetooth(expected.GetBluetooth());
        expected.SetBuzzer(expected.GetBuzzer());
        expected.SetPowerSaving(expected.GetPowerSaving());
        c.expect(expected);
        if (expected.GetLogPeriod() != 0) // a period in use is copied into both spare fields
        {
            expected.SetLogPeriodAux1(expected.GetLogPeriod());
            expected.SetLogPeriodAux2(expected.GetLogPeriod());
        }
        expected.UpdateCheckByte();
        EXPECT_EQ(Bytes(expected), ReadCfg());
        CString wantMinutes;
        // The label must follow the edit: 15 typed gives 900 / 60 = 15, the moved slider 7, an
        // untouched record 10.
        wantMinutes.Format(L"%d", static_cast<int>(expected.GetPowerSavingDelay() / 60));
        EXPECT_STREQ(wantMinutes, minutes);
    }
}

// Compares the label and the bar with a fresh reading of the drive, taken after the dialog has
// closed; hence the tolerances.
TEST_F(MassStorageDlgTest, MemoryShareFollowsTheDrivesFreeSpace)
{
    WriteCfg(Make(Fields()));
    CString text;
    int pos = -1;
    Run({Do(
        [&](HWND d)
        {
            text = Text(d, IDC_MS_MEMORY);
            pos = (int)::SendDlgItemMessage(d, IDC_MS_MEMORY_BAR, PBM_GETPOS, 0, 0);
            Command(d, IDCANCEL);
        })});
    ULARGE_INTEGER freeToCaller, total;
    ASSERT_TRUE(GetDiskFreeSpaceExW(kRoot, &freeToCaller, &total, NULL));
    // Used space counts from what is free to the caller, which can be less than the free total
    // under disk quotas.
    double percent = double(total.QuadPart - freeToCaller.QuadPart) / double(total.QuadPart) * 100.0;
    // The host's disk is shared: its figures may move by a little meanwhile.
    EXPECT_EQ(text.GetLength(), 17) << CStringA(text).GetString();
    // The number takes the first three characters; with the 14 of this text that makes the length
    // of 17.
    EXPECT_STREQ(L" % Memory Used", text.Mid(3));
    EXPECT_NEAR(percent, _wtof(text), 1.0);
    // The bar runs in tenths of a percent: 42 percent is position 420, and the tolerance of 10 is
    // one percent.
    EXPECT_NEAR(percent * 10, pos, 10);
}

// A confirmed reset ends the dialog with IDOK without OK being pressed, and SYSTEM.CFG then equals
// the factory file byte for byte. A failed copy leaves the dialog open for the user to cancel.
TEST_F(MassStorageDlgTest, FactoryResetCopiesTheFactoryFileOrStaysOpenWhenItCannot)
{
    WriteCfg(Make(Fields()));
    std::string factory;
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(NULL, exe, MAX_PATH);
    std::wstring folder(exe);
    // Keeps the trailing backslash. The factory file must lie in DevDefaultConfig beside the test
    // program.
    folder = folder.substr(0, folder.rfind(L'\\') + 1);
    ASSERT_TRUE(ReadFile(folder + L"DevDefaultConfig\\5200SR-Default.CFG", factory));
    int result = Run({Press(IDC_MS_FACTORY_RESET),
                      [&] { return AnswerBox(m_boxes, L"Do you really want to restore configure settings?", IDOK); }});
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(factory, ReadCfg());

    // Reopened, the dialog shows the factory values.
    CString period;
    Run({Do(
        [&](HWND d)
        {
            period = SelText(d, IDC_MS_PERIOD);
            Command(d, IDCANCEL);
        })});
    EXPECT_STREQ(L"1", period);

    // A copy that fails keeps the dialog open after the file-error message.
    WriteCfg(Make(Fields()));
    bool stillOpen = false;
    // Blocked from within the dialog, as it would not open at all if the record could not be read
    // at the start.
    result = Run(Then({Do([](HWND) { BlockFile(); }), Press(IDC_MS_FACTORY_RESET),
                       [&] { return AnswerBox(m_boxes, L"Do you really want to restore configure settings?", IDOK); }},
                      CancelAfterFileError(stillOpen)));
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(IsBlocked());
}

TEST_F(MassStorageDlgTest, ARecordThatCannotBeReadOrWrittenIsReported)
{
    // Missing: the message, and no dialog.
    int result = Run({[&] { return AnswerBox(m_boxes, L"SYSTEM.CFG", IDOK); }});
    EXPECT_EQ(IDCANCEL, result);
    // Fatal, because the next line indexes the vector.
    ASSERT_EQ(1u, m_boxes.size());
    EXPECT_NE(std::wstring::npos, m_boxes[0].find(L"was not found"));

    // Not writable at OK: the message, and the dialog stays open.
    m_boxes.clear();
    WriteCfg(Make(Fields()));
    bool stillOpen = false;
    result = Run(Then({Do(
                           [](HWND d)
                           {
                               // Takes effect at once, while the toggle and the later OK are
                               // posted, so the file is already blocked when OK tries to write.
                               BlockFile();
                               Toggle(d, IDC_MS_SPEED_CHECK);
                           }),
                       Press(IDOK)},
                      CancelAfterFileError(stillOpen)));
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(IsBlocked());
}

// One newer part out of three is enough for the announcement. Versions compare number by number:
// 1.2.10 is newer than 1.2.3 although it sorts lower as text, and 1.3 beats 1.2.3 despite its
// fewer parts. A reply that is no JSON, lacks fields or has a number for a string disables the
// button without a box.
TEST_F(MassStorageDlgTest, TheCheckAtOpeningAnnouncesNewerFirmwareOrDisablesTheUpdate)
{
    struct Case
    {
        std::string reply;
        bool announced;
        // State of the update button. Equal versions leave it enabled; only an unusable reply
        // disables it.
        bool enabled;
    } cases[] = {
        {FirmwareReply("1.2.3", "1.2.3", "2.0.1"), false, true},
        {FirmwareReply("1.2.10", "1.2.3", "2.0.1"), true, true},
        {FirmwareReply("1.2.3", "1.3", "2.0.1"), true, true},
        {FirmwareReply("1.2.3", "1.2.3", "2.0.2"), true, true},
        {"this is no JSON", false, false},
        {"{\"FW_Ver\":\"9.9.9\"}", false, false},
        {"{\"FW_Ver\":9,\"FW_Chk\":\"\",\"BL_Ver\":\"1\",\"BL_Chk\":\"\",\"BE_Ver\":\"1\",\"BE_Chk\":\"\"}", false,
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reply);
        WriteCfg(Make(Fields()));
        Reply(c.reply);
        m_boxes.clear();
        bool enabled = false;
        std::vector<Step> steps;
        // Added only where the box is expected: a step waiting for a box that does not come would
        // hold up the script.
        if (c.announced)
            steps.push_back([&] { return AnswerBox(m_boxes, L"There is a newer version firmware", IDOK); });
        steps.push_back(Do(
            [&](HWND d)
            {
                enabled = Enabled(d, IDC_MS_UPDATE_FIRMWARE);
                Command(d, IDCANCEL);
            }));
        Run(steps);
        EXPECT_TRUE(m_finished);
        EXPECT_EQ(c.announced ? 1u : 0u, m_boxes.size());
        EXPECT_EQ(c.enabled, enabled);
        std::vector<webstub::Json> requests = webstub::GetStub().Requests(m_site->Tag());
        // Opening the dialog asks the service exactly once; fatal, because the request is indexed
        // next.
        ASSERT_EQ(1u, requests.size());
        const webstub::Json& parts = requests[0]["parts"];
        std::vector<std::string> fields;
        for (size_t i = 0; i < parts.size(); ++i)
            fields.push_back(parts[i]["name"].str + "=" + parts[i]["text"].str);
        // The order of the form fields is checked too. The versions are sent as parsed, without
        // the "V ".
        EXPECT_EQ(
            (std::vector<std::string>{"model=FR-5200SR", "SN=00123", "fw_ver=1.2.3", "bl_ver=1.2.3", "be_ver=2.0.1"}),
            fields);
    }
}
} // namespace

namespace
{
// Firmware images with their digests; the update is judged by the files it
// leaves on R:, the prompts it showed and its closing message.
class FirmwareUpdateTest : public MassStorageDlgTest
{
};

// Declared ahead because the update test uses it before its definition at the end.
std::string Md5Hex(const std::string& bytes, bool lower);
// An answer to the retry prompt: the host serves the right bytes from now on.
const UINT kMendThenRetry = 100;

// Each case answers the announcement, presses the update button, answers the download prompts,
// closes the final message and cancels the dialog. Wrong bytes bring up the retry prompt; a 404
// page or an unreachable host does not. One saved image is enough for the "saved" message, even if
// another failed.
TEST_F(FirmwareUpdateTest, NewerImagesAreDownloadedVerifiedAndReported)
{
    // Different lengths and letters, so the three digests differ.
    const std::string fw(3000, 'F'), bl(2000, 'L'), be(1000, 'E');
    struct Case
    {
        const char* name;
        const char* fwVer; // server versions; the device has 1.2.3, 1.2.3, 2.0.1
        const char* blVer;
        const char* beVer;
        const char* fault;         // per-path fault of FW.MVX, or null
        // The served bytes are right in this case, but an empty digest matches nothing, so a retry
        // fails as well.
        bool emptyFwDigest;        // "FW_Chk" empty
        std::vector<UINT> answers; // to the 802 prompts, in order
        bool hostDown;
        // Compared as an ordered list, so the names stand in the order RootNames returns them.
        std::vector<std::wstring> files; // left on R: besides CONFIG
        const wchar_t* closing;
    } cases[] = {
        {"nothing newer", "1.2.3", "1.2.3", "2.0.1", nullptr, false, {}, false, {}, L"up to date"},
        {"all newer",
         "1.2.10",
         "1.3.0",
         "2.0.2",
         nullptr,
         false,
         {},
         false,
         {L"BE.mvx", L"BL.mvx", L"FW.mvx"},
         L"Updated files were saved"},
        {"only BE", "1.2.3", "1.2.3", "2.1", nullptr, false, {}, false, {L"BE.mvx"}, L"Updated files were saved"},
        {"wrong then cancel",
         "1.2.4",
         "1.2.3",
         "2.0.1",
         "wrong",
         false,
         {IDCANCEL},
         false,
         {},
         L"Could not download the firmware files"},
        {"wrong, retried, good",
         "1.2.4",
         "1.2.3",
         "2.0.1",
         "wrong",
         false,
         {kMendThenRetry},
         false,
         {L"FW.mvx"},
         L"Updated files were saved"},
        {"wrong retried then cancel",
         "1.2.4",
         "1.2.3",
         "2.0.1",
         "wrong",
         false,
         {IDRETRY, IDCANCEL},
         false,
         {},
         L"Could not download the firmware files"},
        {"404 page", "1.2.4", "1.2.3", "2.0.2", "html404", false, {}, false, {L"BE.mvx"}, L"Updated files were saved"},
        {"wrong then cancel, BE saved",
         "1.2.4",
         "1.2.3",
         "2.0.2",
         "wrong",
         false,
         {IDCANCEL},
         false,
         {L"BE.mvx"},
         L"Updated files were saved"},
        {"empty digest",
         "1.2.4",
         "1.2.3",
         "2.0.1",
         nullptr,
         true,
         {IDRETRY, IDCANCEL},
         false,
         {},
         L"Could not download the firmware files"},
        {"host down",
         "1.2.4",
         "1.2.3",
         "2.0.1",
         nullptr,
         false,
         {},
         true,
         {},
         L"Could not download the firmware files"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Images saved by the case before would otherwise count as this one's.
        ClearDrive();
        WriteDeviceSys({"MODEL:FR-5200SR", "@BL: V 1.2.3", "@AP: V 1.2.3", "@BLE: 2.0.1", "SN:00123"}, false);
        WriteCfg(Make(Fields()));
        // The FW and BE digests go out in lower case and the BL digest in upper case, so the run
        // with all three covers both.
        Reply(FirmwareReply(c.fwVer, c.blVer, c.beVer, c.emptyFwDigest ? "" : Md5Hex(fw, true), Md5Hex(bl, false),
                            Md5Hex(be, true)));
        m_site->Serve("/public/FR-5200SR/firmware/FW.MVX", fw);
        m_site->Serve("/public/FR-5200SR/firmware/BL.MVX", bl);
        m_site->Serve("/public/FR-5200SR/firmware/BE.MVX", be);
        if (c.fault)
            m_site->Fault("/public/FR-5200SR/firmware/FW.MVX", c.fault);
        // Only the download host is redirected, to a port nobody listens on. The version query
        // still succeeds, so newer firmware is announced and only the downloads fail.
        if (c.hostDown)
            m_site->Config().Set(L"DeviceDownloadHost",
                                 (L"http://127.0.0.1:" + std::to_wstring(webstub::UnusedPort())).c_str());
        m_boxes.clear();
        std::vector<Step> steps;
        // The other cases each offer at least one newer version and therefore start with the
        // announcement.
        if (strcmp(c.name, "nothing newer") != 0)
            steps.push_back([&] { return AnswerBox(m_boxes, L"There is a newer version firmware", IDOK); });
        steps.push_back(Press(IDC_MS_UPDATE_FIRMWARE));
        for (UINT answer : c.answers)
            steps.push_back(
                [this, answer]
                {
                    // This step is polled, so the fault is cleared only once the prompt is on
                    // screen. Cleared earlier, the first download could succeed and the prompt
                    // would never appear.
                    if (answer == kMendThenRetry && FindThreadDialog(L"Failed to download the file", Dlg()) != NULL)
                        m_site->ClearFault("/public/FR-5200SR/firmware/FW.MVX");
                    return AnswerBox(m_boxes, L"Failed to download the file",
                                     answer == kMendThenRetry ? IDRETRY : answer, Dlg());
                });
        steps.push_back([&] { return AnswerBox(m_boxes, c.closing, IDOK, Dlg()); });
        steps.push_back(Press(IDCANCEL));
        Run(steps);
        EXPECT_TRUE(m_finished);
        std::vector<std::wstring> names = RootNames();
        names.erase(std::remove(names.begin(), names.end(), L"CONFIG"), names.end());
        EXPECT_EQ(c.files, names);
        std::string got;
        // Whether the file should exist is settled by the list above; this checks its contents
        // when it does.
        if (ReadFile(DrivePath(L"FW.mvx"), got))
        {
            EXPECT_EQ(fw, got);
        }
        size_t prompts = 0;
        // Adds 1 for each download prompt, since the announcement and the closing message are
        // recorded in the same list.
        for (const std::wstring& b : m_boxes)
            prompts += b.find(L"Failed to download the file") != std::wstring::npos;
        EXPECT_EQ(c.answers.size(), prompts);
    }
}

// Has no fixture, so it clears the drive itself before and after.
TEST(Md5Test, DigestsCompareIgnoringCaseAndAnUnreadableFileNeverMatches)
{
    ClearDrive();
    WriteFile(DrivePath(L"x.bin"), "abc");
    EXPECT_TRUE(Dlg5200SRConfig::FileMatchesMd5(DrivePath(L"x.bin").c_str(), L"900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_TRUE(Dlg5200SRConfig::FileMatchesMd5(DrivePath(L"x.bin").c_str(), L"900150983CD24FB0D6963F7D28E17F72"));
    // An empty digest must fail even for a readable file; the "empty digest" update case depends
    // on it.
    EXPECT_FALSE(Dlg5200SRConfig::FileMatchesMd5(DrivePath(L"x.bin").c_str(), L""));
    // This is the MD5 of zero bytes, so the check would wrongly pass if a missing file were
    // treated as an empty one. The empty file below must match the same digest.
    EXPECT_FALSE(Dlg5200SRConfig::FileMatchesMd5(DrivePath(L"none.bin").c_str(), L"D41D8CD98F00B204E9800998ECF8427E"));
    WriteFile(DrivePath(L"empty.bin"), "");
    EXPECT_TRUE(Dlg5200SRConfig::FileMatchesMd5(DrivePath(L"empty.bin").c_str(), L"d41d8cd98f00b204e9800998ecf8427e"));
    ClearDrive();
}

// The digest as 32 hex digits, in lower case on request, to build what the service reports for an
// image.
std::string Md5Hex(const std::string& bytes, bool lower)
{
    CryptoPP::Weak::MD5 md5;
    unsigned char sum[CryptoPP::Weak::MD5::DIGESTSIZE];
    md5.CalculateDigest(sum, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    std::string hex;
    // The encoder owns the sink and deletes it; the sink only refers to hex, which must outlive
    // it. The second argument asks for upper case, hence the negation.
    CryptoPP::HexEncoder encoder(new CryptoPP::StringSink(hex), !lower);
    encoder.Put(sum, sizeof sum);
    // Ends the message so that any digits still buffered reach hex before it is returned.
    encoder.MessageEnd();
    return hex;
}
} // namespace
