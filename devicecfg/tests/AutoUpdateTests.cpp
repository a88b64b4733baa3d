// The automatic orbit-data update against the stand-in web service, the fake
// drive R: and (for serial loggers) the simulated logger; and the version
// rule it shares with the firmware check.
#include <gtest/gtest.h>

#include "AGPSDlg.h"
#include "MassStorageDialogs.h"
#include "MassStorageFixture.h"
#include "RegOptions.h"
#include "SimFixture.h"

namespace
{
using namespace msfix;

const std::string kStatus = "POST /API/EpoStatus.php";
const std::string kGetEpo = "GET /public/AGPS/EPO/MTK7d.EPO";
const std::string kGetEpo2 = "GET /public/AGPS/EPO2/MTK7d.EPO";

class AutoUpdateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(webstub::GetStub().ok()) << webstub::GetStub().error;
        ClearDrive();
    }
    void TearDown() override { ClearDrive(); }
};

TEST(VersionNumberTest, PartsAreReadAsLeadingIntegers)
{
    struct Case
    {
        const wchar_t* text;
        int number;
    } cases[] = {
        {L"1.5.7", 10507},  {L"1.2", 10200}, {L"86", 8600},     {L"1.2.3", 10203},
        {L"2.0", 20000},    {L"7", 700},     {L"V1.2.3", 203},  {L" 1. 2. 3", 10203},
        {L"1.2.10", 10210}, {L"", 0},        {L"1.-2.3", 9803}, {L"1.2.3.4", 10203},
        {L"x", 0},          {L"0.0.88", 88},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.number, VersionToNumber(c.text)) << CStringA(c.text).GetString();
}

// The firmware picks the folder. An FR-5200SR above 88 takes EPO2 without regard to the status,
// since 1.0.0 is 10000; at 0.0.88 it takes EPO, and only if the service has fresh data. For
// FR-5200HU the last EPO version is 0.0.86, for FR-409HU it is 1.5.7.
TEST_F(AutoUpdateTest, TheModelTableDecidesWhatLandsOnTheDrive)
{
    ASSERT_EQ(DRIVE_REMOVABLE, GetDriveTypeW(kRoot));
    // Three different contents, so the bytes found on the drive tell which source they came from.
    const std::string epo = EpoBytes(3, 'a'), epo2 = EpoBytes(2, 'B'), old = EpoBytes(1, 'z');
    struct Case
    {
        const wchar_t* model;
        const wchar_t* firmware;
        bool alive;
        bool present;
        std::string get; // the download asked for, or empty
    } cases[] = {
        {L"FR-5200SR", L"1.0.0", false, false, kGetEpo2}, // above 88 whatever the service says
        {L"FR-5200SR", L"0.0.88", true, false, kGetEpo},
        {L"FR-5200SR", L"0.0.88", false, false, ""},
        {L"FR-5200SR", L"1.0.0", true, true, ""}, // an existing file stays
        {L"FR-5200HU", L"0.0.87", false, false, kGetEpo2},
        {L"FR-5200HU", L"0.0.86", true, false, kGetEpo},
        {L"FR-409HU", L"1.5.8", false, false, kGetEpo2},
        {L"FR-409HU", L"1.5.7", true, false, kGetEpo},
        {L"SP-V8200S2", L"9.9.9", true, false, kGetEpo},
        {L"SP-V8200", L"9.9.9", false, false, ""},
        {L"SP-V8200S", L"", true, true, ""},
        {L"fr-5200sr", L"1.0.0", false, false, ""}, // names compare exactly: "any other model"
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(CStringA(c.model).GetString() + std::string(" ") + CStringA(c.firmware).GetString());
        ClearDrive();
        CStubSite site;
        site.Serve("/API/EpoStatus.php", c.alive ? "{\"b7dEpoAlive\": 1}" : "{\"b7dEpoAlive\": 0}");
        site.Serve("/public/AGPS/EPO/MTK7d.EPO", epo);
        site.Serve("/public/AGPS/EPO2/MTK7d.EPO", epo2);
        if (c.present)
            WriteFile(DrivePath(L"MTK7d.EPO"), old);
        ZvUpdateEpoAuto(c.firmware, c.model, kRoot);

        // The status is asked for in every case, even where the firmware or an existing file
        // already settles the outcome.
        std::vector<std::string> expected{kStatus};
        if (!c.get.empty())
            expected.push_back(c.get);
        EXPECT_EQ(expected, site.Requests());
        std::string onDrive;
        bool there = ReadFile(DrivePath(L"MTK7d.EPO"), onDrive);
        if (c.present)
            EXPECT_EQ(old, onDrive);
        else if (c.get == kGetEpo)
            EXPECT_EQ(epo, onDrive);
        else if (c.get == kGetEpo2)
            EXPECT_EQ(epo2, onDrive);
        else
            EXPECT_FALSE(there);
        EXPECT_EQ(there ? 1u : 0u, RootNames().size()); // no temporary file left
    }
}

TEST_F(AutoUpdateTest, AFailedOrInvalidDownloadLeavesNothingOnTheDrive)
{
    struct Case
    {
        const char* fault;
        std::string bytes;
    } cases[] = {
        {"html404", EpoBytes(3, 'a')},     {"truncate", EpoBytes(3, 'a')},
        {"stall 20000", EpoBytes(3, 'a')}, {nullptr, std::string("<html>not an orbit file</html>")}, // wrong length
        {nullptr, std::string()},                                                                    // empty
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fault ? c.fault : "plain");
        CStubSite site;
        site.Serve("/API/EpoStatus.php", "{\"b7dEpoAlive\": 1}");
        site.Serve("/public/AGPS/EPO/MTK7d.EPO", c.bytes);
        if (c.fault)
            site.Fault("/public/AGPS/EPO/MTK7d.EPO", c.fault);
        // Version 0.0.1 is 1, below the EPO2 limit, so with fresh data this model has to ask for
        // the EPO file.
        ZvUpdateEpoAuto(L"0.0.1", L"FR-5200SR", kRoot);
        // Both requests must appear, which shows that the failure came with the download and that
        // no second attempt followed.
        EXPECT_EQ((std::vector<std::string>{kStatus, kGetEpo}), site.Requests());
        // Neither the target nor a temporary file may remain.
        EXPECT_TRUE(RootNames().empty());
    }
}

TEST_F(AutoUpdateTest, AStatusReplyThatSaysNothingUsableMeansNoFreshData)
{
    for (const char* reply : {"not json", "{\"other\": 1}", "{\"b7dEpoAlive\": 0}", "[1]", ""})
    {
        SCOPED_TRACE(reply);
        CStubSite site;
        site.Serve("/API/EpoStatus.php", reply);
        // A good file is on offer, so a download started by mistake would show up in the requests
        // and on the drive.
        site.Serve("/public/AGPS/EPO/MTK7d.EPO", EpoBytes(3, 'a'));
        ZvUpdateEpoAuto(L"0.0.1", L"FR-5200SR", kRoot);
        EXPECT_EQ(std::vector<std::string>{kStatus}, site.Requests());
        EXPECT_TRUE(RootNames().empty());
    }
}

TEST_F(AutoUpdateTest, WithNoHostConfiguredNothingIsRequested)
{
    CStubSite site;
    site.Config().Clear(L"DeviceServiceHost");
    site.Config().Clear(L"DeviceDownloadHost");
    // The transcript is compared by length, so a request of whatever kind would be noticed.
    size_t before = TranscriptLines();
    // With this firmware the status does not matter, yet without a download host there must still
    // be no request. The next call covers the serial path.
    ZvUpdateEpoAuto(L"1.0.0", L"FR-5200SR", kRoot);
    ZvUpdateEpoAuto(L"", L"GL-770", L"");
    EXPECT_EQ(before, TranscriptLines());
    EXPECT_TRUE(RootNames().empty());
}

// A serial logger (any other model) gets the data over the link when the
// service has fresh data; the file comes from the download host that
// start-up hands to the device layer.
class SerialAutoUpdateTest : public SimTest
{
};

TEST_F(SerialAutoUpdateTest, AnyOtherModelUploadsThroughTheLinkOnlyWhenDataIsFresh)
{
    SetGPSAutoScanSetting(false);
    SetGPSComPortSetting(ZV_SIM_COM);
    for (bool alive : {true, false})
    {
        SCOPED_TRACE(alive);
        // Drops the entries of the previous pass; otherwise the upload from the fresh case would
        // be counted in the stale one.
        sim->Clear();
        sim->Set("epofile", "10");
        CStubSite site;
        site.Serve("/API/EpoStatus.php", alive ? "{\"b7dEpoAlive\": 1}" : "{\"b7dEpoAlive\": 0}");
        // The file comes from the simulator's own HTTP server, so its request shows in Sent()
        // while the service sees only the status query.
        site.Config().Set(L"DeviceDownloadHost", (L"http://127.0.0.1:" + std::to_wstring(ZV_SIM_HTTP)).c_str());
        ConfigureEpoSource();
        ZvUpdateEpoAuto(L"1.0.0", L"GL-770", L"");
        std::vector<std::string> t = Sent();
        EXPECT_EQ(alive ? 1 : 0, Count(t, "HTTP:GET /public/AGPS/EPO/MTK7d.EPO"));
        EXPECT_EQ(alive ? 1 : 0, Count(t, "EPO:LEAVE,115200"));
        EXPECT_EQ(std::vector<std::string>{kStatus}, site.Requests());
    }
    SetGPSEpoSource(GPSEpoSource_S());
}
} // namespace
