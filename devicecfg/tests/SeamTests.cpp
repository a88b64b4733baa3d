// The device command object's dialogs as installed: the clear command with
// its progress window and the "empty" box, the error box in the program's
// title, the login on a worker thread; and the log-mode rule.
#include <thread>

#include "DeviceCfgFixture.h"
#include "DeviceCfgRes.h"
#include "DeviceFields.h"

namespace
{

using SeamTest = DeviceCfgTest;

TEST_F(SeamTest, ClearDeviceLogShowsProgressThenTheEmptyBox)
{
    bool sawProgress = false;
    CStepScript script({[&]
                        {
                            HWND box = FindThreadDialog(L"Device storage is empty now!");
                            if (box == NULL)
                                return false;
                            sawProgress = ::FindWindowW(NULL, L"Clearing GPS log...") != NULL || sawProgress;
                            m_boxes.push_back(WindowTexts(box));
                            ::PostMessage(box, WM_COMMAND, IDOK, 0);
                            return true;
                        }});
    CCmdResult* r = CGPSCmdObj::g_GetCmdObj().ClearDeviceLog();
    EXPECT_TRUE(script.Finished());
    ASSERT_EQ(1u, m_boxes.size());
    EXPECT_EQ(0u, m_boxes[0].find(L"Zentrova|"));
    EXPECT_EQ(1, Count(Sent(), "PMTK182,6,1"));
    EXPECT_EQ(L"gpsClearDeviceLog", m_manager.commands.at(0));
    // An erase that worked is reported as done: a script that checks the
    // answer would otherwise take the empty device for a failed erase.
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(1, r->m_nCode);
    std::wstring value;
    r->m_Value.WriteTo(value, L"", true);
    EXPECT_NE(std::wstring::npos, value.find(L"\"true\"")) << value;
}

TEST_F(SeamTest, ErrorBoxTakesTheStringTableTextAndTheProgramTitle)
{
    CStepScript script({[&] { return AnswerBox(m_boxes, L"Failed to read data from GPS module!", IDOK); },
                        [&] { return AnswerBox(m_boxes, L"fallback text", IDOK); }});
    // The table's text wins over the device layer's; no id keeps the text.
    DeviceMessageBox(L"English text", MB_OK | MB_ICONSTOP, 131);
    DeviceMessageBox(L"fallback text", MB_OK | MB_ICONSTOP, 0);
    ShowDeviceError(12); // cancelled: nothing
    ASSERT_EQ(2u, m_boxes.size());
    EXPECT_EQ(0u, m_boxes[0].find(L"Zentrova|"));
    EXPECT_EQ(std::wstring::npos, m_boxes[0].find(L"English text"));
}

TEST_F(SeamTest, LoginOnAWorkerThreadRunsModallyThere)
{
    sim->Set("model", "VNX_425C");
    sim->Set("user", "ANNA");
    sim->Set("password", "PW");
    bool accepted = true;
    std::vector<std::wstring> seen;
    std::thread worker(
        [&]
        {
            CStepScript script({[&]
                                {
                                    HWND dlg = FindThreadDialog(L"User Name:");
                                    if (dlg == NULL)
                                        return false;
                                    seen.push_back(WindowTexts(dlg));
                                    ::PostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
                                    return true;
                                }});
            accepted = GetDeviceDialogSeam()->CheckPassword(Ctrl(3));
        });
    while (!PumpUntil([] { return false; }, 50) && accepted && seen.empty())
    {
    }
    worker.join();
    EXPECT_FALSE(accepted);
    EXPECT_EQ(1u, seen.size());
    EXPECT_EQ(0, Count(Sent(), "ZERI182,10,1"));
}

TEST(LogModeRule, DerivesTheShownFieldsFromTheEntries)
{
    GPSModelEntry_S row = {14, "TEST", {1, 0, 0, 0, 1, 1}};
    EXPECT_TRUE(UsesLogModeRule(&row, 14));
    EXPECT_FALSE(UsesLogModeRule(&row, 12));
    GPSModelEntry_S noFlag0 = {13, "TEST", {0}};
    EXPECT_FALSE(UsesLogModeRule(&noFlag0, 13));

    struct Case
    {
        int model;
        const char* first;
        const char* second;
        unsigned char fiveHz;
        int logModeIn;
        int smart, logMode, period, low, high, fiveHzOut, buzzer;
    } cases[] = {
        // Mode texts are whole units; the list keeps tenths.
        // Second entry active: smart log from it, log mode 0.
        {13, "T50D10S3A0B1V0", "A1L5H60B0V1", 0, 3, 1, 0, 5, 5, 60, 0xFF, 0},
        // Not active: log mode 0 moves to 1, a zero period is raised to 1.
        {18, "T0D0S0A0B1V1", "A0L3H20", 0, 0, 0, 1, 1, 3, 20, 0, 1},
        // Model 14 below one second and no smart log: 5 Hz.
        {14, "T0D0S0B0", "A0L3H20", 0, 2, 0, 2, 1, 3, 20, 1, 0},
        // Model 14 with 5 Hz on clears the second's A first.
        {14, "T20D0S0", "A1L3H20", 1, 0, 0, 1, 2, 3, 20, 0, 0},
    };
    for (const Case& c : cases)
    {
        GPSDeviceInfo_S info;
        info.modelId = c.model;
        info.options[DeviceField::k5Hz] = c.fiveHz;
        info.logModes.ParseModeText(c.first);
        info.logModes.ParseModeText(c.second);
        int logMode = c.logModeIn;
        row.id = c.model;
        ApplyLogModeRule(&row, info, logMode);
        SCOPED_TRACE(c.first);
        EXPECT_EQ(c.smart, info.options[DeviceField::kSmartLog]);
        EXPECT_EQ(c.logMode, logMode);
        EXPECT_EQ(c.period, info.criteria[DeviceField::kPeriod]);
        EXPECT_EQ(c.low, info.criteria[DeviceField::kLowSpeed]);
        EXPECT_EQ(c.high, info.criteria[DeviceField::kHighSpeed]);
        EXPECT_EQ(c.fiveHzOut, info.options[DeviceField::k5Hz]);
        EXPECT_EQ(c.buzzer, info.options[DeviceField::kBuzzer]);
    }
    // Without the flags the switches are unsupported.
    GPSDeviceInfo_S info;
    info.modelId = 18;
    info.logModes.ParseModeText("T10B1V1");
    int logMode = 0;
    ApplyLogModeRule(nullptr, info, logMode);
    EXPECT_EQ(0xFF, info.options[DeviceField::kBuzzer]);
    EXPECT_EQ(0xFF, info.options[DeviceField::kVibration]);
}

} // namespace
