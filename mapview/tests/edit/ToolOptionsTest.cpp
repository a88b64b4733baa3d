// The options dialog's command: registry values, the unit formatter, the
// notifications, the log line and its replay.
#include "EditTestUtil.h"
#include "RegOptions.h"
#include "ResString.h"
#include "ResourceManager.h"
#include "UnitFormatter.h"

namespace
{

// Runs ToolOptionsCmd and its logged script line against the live registry settings. The fixture
// saves the five settings, forces a known language and puts everything back, so the values a test
// stores do not outlive it. Each command's effect is read in three places: the settings, the
// notifications collected in m_seen, and the last log line. The cases of the first test build on
// each other, because a display notification depends on the language left by the command before.
class ToolOptionsTest : public EditTest
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        m_language = GetDisplayLanguageSetting();
        m_minutes = GetSeparateTrackMinuteSetting();
        m_filter = GetFilterOutNoSpeedSetting();
        m_unit = GetDistanceUnitSetting();
        m_latlng = GetLatLongUnitSetting();
        // The starting language decides which notices come. From 0x0409 the first case changes
        // nothing and sends one code, the second moves to 0x0407 and sends two, the third stays
        // there and sends one.
        SetDisplayLanguageSetting(0x0409);
    }
    void TearDown() override
    {
        SetDisplayLanguageSetting(m_language);
        SetSeparateTrackMinuteSetting(m_minutes);
        SetFilterOutNoSpeedSetting(m_filter);
        SetDistanceUnitSetting(m_unit);
        SetLatLongUnitSetting(m_latlng);
        g_ResourceManagerHolder.Install(NULL);
        EditTest::TearDown();
    }
    // Reduces the notifications to their codes in order of arrival, so one comparison covers how
    // many came, which ones, and in what order.
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const Seen& s : m_seen)
            codes.push_back(s.code);
        return codes;
    }

    LANGID m_language = 0;
    int m_minutes = 0;
    bool m_filter = false;
    int m_unit = 0;
    int m_latlng = 0;
};

TEST_F(ToolOptionsTest, StoresTheOptionsAndAnnouncesThem)
{
    struct Case
    {
        ToolOptions_S options;
        const wchar_t* logged;
        std::vector<int> codes;
    };
    // The language is logged in decimal, so 0x0409 appears as 1033 and 0x0407 as 1031. The minutes
    // and the no-speed filter are stored but have no place in the log line.
    const Case cases[] = {
        {{1, 1, 0, 0x0409, 30, 1},
         L"toolOptions( { \"displayLanguage\" : \"1033\" , \"latlng\" : \"deg\" , \"unit\" : "
         L"\"imperial\" } );",
         {NC_OPTIONS_CHANGED_BY_COMMAND}},
        {{0, 0, 1, 0x0407, 45, 0},
         L"toolOptions( { \"displayLanguage\" : \"1031\" , \"latlng\" : \"dms\" , \"unit\" : "
         L"\"metric\" } );",
         {NC_OPTIONS_CHANGED_BY_COMMAND, NC_DISPLAY_OPTIONS_CHANGED}},
        // Unknown values are left out of the log but stored all the same.
        {{2, 5, 0, 0x0407, 60, 1},
         L"toolOptions( { \"displayLanguage\" : \"1031\" } );",
         {NC_OPTIONS_CHANGED_BY_COMMAND}},
    };
    for (const Case& c : cases)
    {
        m_seen.clear();
        const CCmdResult* r = ToolOptionsCmd(c.options);
        EXPECT_EQ(r->m_nCode, 1);
        // The log grows with each case, so only its newest line belongs to the command just run.
        EXPECT_EQ(LogLines().back(), c.logged);
        EXPECT_EQ(Codes(), c.codes);
        EXPECT_EQ(m_seen[0].kind, c.options.nDistanceUnit); // the unit read back
        EXPECT_EQ(GetDistanceUnitSetting(), c.options.nDistanceUnit);
        EXPECT_EQ(GetLatLongUnitSetting(), c.options.nLatLongUnit);
        EXPECT_EQ(CUnitFormatter::Instance().m_distanceUnit, c.options.nDistanceUnit);
        EXPECT_EQ(GetDisplayLanguageSetting(), c.options.nLanguage);
        EXPECT_EQ(GetSeparateTrackMinuteSetting(), c.options.nSeparateMinutes);
        EXPECT_EQ(GetFilterOutNoSpeedSetting(), c.options.bFilterNoSpeed != 0);
        EXPECT_EQ(CCmdMgr::GetInstance()->GetResult().m_nCode, 1);
    }
    // The language switch reaches the resource manager, so the string loader, and the listeners.
    EXPECT_TRUE(g_ResourceManagerHolder->IsLanguageSelectionOn());
    EXPECT_EQ(g_ResourceManagerHolder->GetPreferredLanguage(), 0x0407);
    CString text;
    LoadResString(60000, text);
    EXPECT_STREQ(text, L"Deutscher Text");
    ToolOptions_S english = {0, 0, 0, 0x0409, 60, 1};
    m_seen.clear();
    ToolOptionsCmd(english);
    // Must stop the test here when the count is wrong, since the next line reads the second entry.
    ASSERT_EQ(m_seen.size(), 2u);
    EXPECT_EQ(m_seen[1].kind, 0x0409);
    EXPECT_EQ(g_ResourceManagerHolder->GetPreferredLanguage(), 0x0409);
    LoadResString(60000, text);
    EXPECT_STREQ(text, L"English text");
}

TEST_F(ToolOptionsTest, ReplayOfTheLogKeepsTheStoredTripOptions)
{
    // The script names its commands as text, so they have to be registered before it can be
    // played.
    toolCmdObj_C::GetInstance()->RegisterCmds();
    ToolOptions_S first = {1, 1, 0, 0x0407, 25, 1};
    ToolOptionsCmd(first);
    ToolOptions_S second = {0, 1, 0, 0x0409, 25, 1};
    ToolOptionsCmd(second);
    // The script is a copy because the replay writes to m_log again while the script is being
    // played.
    const CString script = m_dir.Path() + L"\\replay.cmd";
    ASSERT_TRUE(CopyFileW(m_log, script, FALSE));

    // Values that differ from the 25 and true stored by both commands: if the replay touched
    // either setting, the checks below would not find 90 and false.
    SetSeparateTrackMinuteSetting(90);
    SetFilterOutNoSpeedSetting(false);
    CCmdMgr::GetInstance()->SetLogFiles(m_log, L"", 0, 0);
    // Drops the notices of the two direct commands, leaving those of the replay.
    m_seen.clear();
    EXPECT_TRUE(CCmdMgr::GetInstance()->PlayScript(script));
    // Both lines ran: the language went to German and back.
    EXPECT_EQ(Codes(), (std::vector<int>{NC_OPTIONS_CHANGED_BY_COMMAND, NC_DISPLAY_OPTIONS_CHANGED,
                                         NC_OPTIONS_CHANGED_BY_COMMAND, NC_DISPLAY_OPTIONS_CHANGED}));
    // The state left by the second line: metric, degrees and English. The first line alone would
    // have left imperial and German.
    EXPECT_EQ(GetDistanceUnitSetting(), 0);
    EXPECT_EQ(GetLatLongUnitSetting(), 1);
    EXPECT_EQ(GetDisplayLanguageSetting(), 0x0409);
    EXPECT_EQ(GetSeparateTrackMinuteSetting(), 90);
    EXPECT_FALSE(GetFilterOutNoSpeedSetting());
    // The replay logs what it ran, byte for byte as before.
    std::vector<std::wstring> lines = LogLines();
    // Two lines and not four: the log holds the replayed commands without the two direct ones
    // before them.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], L"toolOptions( { \"displayLanguage\" : \"1031\" , \"latlng\" : \"deg\" , "
                        L"\"unit\" : \"imperial\" } );");
}

} // namespace
