// The whole download road under Wine: the simulated logger on a real COM
// port -> CSportUser::ReadLog -> lines of a new track file -> points without
// speed removed -> one trip per line with statistics -> saved workspace.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "DevClock.h"
#include "FileOp.h"
#include "LogImage.h"
#include "ModelGlobals.h"
#include "ProjectDb.h"
#include "ProjectMgr.h"
#include "SimClient.h"
#include "SimFixture.h"
#include "SportDataMgr.h"
#include "SportTrack.h"
#include "SportUser.h"
#include "TrackFilter.h"
#include "kivObj.h"
#include "kivProject.h"

namespace
{

const uint32_t kT0 = 1714552200; // 2024-05-01 08:30:00 UTC

int SilentBox(LPCWSTR, UINT)
{
    return IDOK;
}

// A second-family log: the header, one place record, then ten records a
// minute apart, each 0.002 degree north of the one before (2 km in all).
std::vector<uint8_t> XmDrive()
{
    auto record = [](int minute, float lat)
    {
        std::vector<uint8_t> r(16, 0);
        // 2014-01-01 01:00 plus the minutes
        uint32_t packed =
            (8u << 26) | (1u << 22) | (1u << 17) | (uint32_t(1 + minute / 60) << 12) | (uint32_t(minute % 60) << 6);
        for (int i = 0; i < 4; ++i)
            r[i] = uint8_t(packed >> (24 - 8 * i));
        float lon = 11.0f;
        memcpy(&r[4], &lon, 4);
        memcpy(&r[8], &lat, 4);
        r[12] = 20;
        return r;
    };
    std::vector<uint8_t> log(8192, 0xFF);
    std::vector<uint8_t> place = record(0, 48.0f);
    std::copy(place.begin(), place.end(), log.begin() + 4096);
    for (int i = 0; i < 10; ++i)
    {
        std::vector<uint8_t> r = record(i, 48.0f + i * 0.002f);
        log.insert(log.end(), r.begin(), r.end());
    }
    return log;
}

unsigned char CancelAtFirstLine(int, INT_PTR, int status, ...)
{
    return status == GPS_ST_CREATE_LINE ? 0 : 1;
}

class DownloadRoad : public SimLinkTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim->Connected()) << "simulator control port " << ZV_SIM_CTL;
        sim->Reset();
        // Real time-outs: a read that goes right waits on none of them, and
        // shortened ones fail it when a loaded machine answers slowly.
        DevSetTimeScale(1.0);
        g_pfnModelMessageBox = &SilentBox;
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, temp);
        // Process ids repeat from run to run under Wine: the run's start time
        // keeps an old run's workspace out.
        static const ULONGLONG s_stamp = GetTickCount64();
        m_dir.Format(L"%szvroad%lu_%llu", temp, GetCurrentProcessId(), s_stamp);
        CreateDirectoryW(m_dir, nullptr);
        m_dm = CSportDataMgr::GetInstance();
        ASSERT_EQ(m_dm->SetWorkspace(m_dir), 0);
        m_user = m_dm->AddNewUser(L"Driver");
        ASSERT_NE(m_user, nullptr);
    }
    void TearDown() override
    {
        DevSetTimeScale(1.0);
        m_dm->CloseWorkspace();
        FileOpDeleteFolder(m_dir, TRUE);
    }

    // Two drives two hours apart; the first starts with ten points at rest.
    void LoadLogger()
    {
        LogImageBuilder b(0x2003F);
        for (int i = 0; i < 130; ++i)
        {
            ImgPoint p;
            p.utc = kT0 + i * 5;
            p.lat = 48.0 + (i < 10 ? 0 : (i - 10) * 0.0005);
            p.lon = 11.0;
            p.speed = i < 10 ? 0 : 36;
            b.AddPoint(p);
        }
        for (int i = 0; i < 80; ++i)
        {
            ImgPoint p;
            p.utc = kT0 + 7200 + i * 5;
            p.lat = 48.2;
            p.lon = 11.0 + i * 0.0005;
            p.speed = 40;
            b.AddPoint(p);
        }
        ASSERT_TRUE(sim->Image(0, b.Build()));
        sim->Set("used", std::to_string(b.UsedBytes()));
        sim->Set("records", "210");
    }

    // The import form: the log file path names no file, so kind 1 is the
    // serial download.
    int Import(int kind, utList_C<kivLine_C>& lines, CStringList& files, int& device, GPSProgressFn callback)
    {
        return m_user->ReadLog(CombinePath(m_dir, L"no-such.log", false), lines, files, 5, kind, 0, ZV_SIM_COM, 115200,
                               device, callback, 0, 0, 0, 0, 60);
    }

    static CString TrackFolder(const CString& name)
    {
        return CombinePath(CProjectMgr::g_PrjMgr()->m_strWorkspaceDir, name, true);
    }

    // What a track file holds once closed and opened again from its folder.
    struct Stored
    {
        int lines = -1;
        int places = -1;
    };
    static Stored Reopen(const CString& name)
    {
        DiscardTrackFile(name);
        Stored stored;
        ProjectDb_C db;
        if (kivProject_C* project = db.OpenProject(TrackFolder(name)))
        {
            utList_C<kivLine_C> lines;
            utList_C<kivPOI_C> places;
            stored.lines = project->GetLineList(lines, nullptr, true);
            stored.places = project->GetPOIList(places, nullptr, nullptr);
        }
        return stored;
    }

    CString m_dir;
    CSportDataMgr* m_dm = nullptr;
    CSportUser* m_user = nullptr;
};

} // namespace

TEST_F(DownloadRoad, LoggerMemoryBecomesSavedTripsWithStatistics)
{
    LoadLogger();
    utList_C<kivLine_C> lines;
    CString file;
    int device = 0;
    ASSERT_EQ(m_user->ReadLog(lines, file, 0, ZV_SIM_COM, device, 0, 60), 0) << device;
    EXPECT_EQ(file, CString(L"TrackFile_1"));
    ASSERT_EQ(lines.GetCount(), 2);

    utListNode_S* pos = lines.GetHeadPosition();
    int n = 0;
    while (pos)
    {
        kivLine_C* line = utList_C<kivLine_C>::GetNext(pos);
        int before = line->GetWPCount();
        RemoveNoSpeedPoints(line);
        if (n == 0)
        {
            EXPECT_LT(line->GetWPCount(), before);
        }
        CSportTrack* trip = CreateSportTrack(m_user, line, file, n == 0 ? 0 : 7);
        ASSERT_NE(trip, nullptr);
        trip->CalcStatistics();
        ++n;
    }
    ASSERT_TRUE(m_dm->SaveAll());

    // The same log again hands back no line: both are trips already.
    utList_C<kivLine_C> again;
    CString file2;
    ASSERT_EQ(m_user->ReadLog(again, file2, 0, ZV_SIM_COM, device, 0, 60), 0);
    EXPECT_EQ(file2, CString(L"TrackFile_2"));
    EXPECT_EQ(again.GetCount(), 0);

    // The trips and their statistics come back from the saved workspace.
    m_dm->CloseWorkspace();
    ASSERT_EQ(m_dm->SetWorkspace(m_dir), 0);
    CSportUser* user = m_dm->m_pActiveUser;
    ASSERT_NE(user, nullptr);
    ASSERT_EQ(user->GetTrackCount(), 2);
    struTrackFilter all = {};
    utList_C<CSportTrack> trips;
    ASSERT_EQ(user->FilterTracks(all, trips, false), 2);
    CSportTrack* first = trips.GetHead();
    EXPECT_EQ(first->GetTrackFile(), CString(L"TrackFile_1"));
    EXPECT_EQ((int)first->GetSportType(), 0);
    // 119 steps of 0.0005 degree north are about 6.6 km.
    EXPECT_NEAR(first->GetTotalDistance(), 119 * 0.0005 * 111.2, 0.3);
    EXPECT_GT(first->GetMaxSpeed(), 30.0);
    EXPECT_GT(first->GetTotalTime(), 0u);
    ASSERT_NE(first->GetTrackLine(), nullptr);
    // The points at rest before the drive were removed (all but the few
    // the removal keeps next to the first moving point).
    int kept = first->GetTrackLine()->GetWPCount();
    EXPECT_GE(kept, 120);
    EXPECT_LT(kept, 130);
}

TEST_F(DownloadRoad, EmptyLoggerIsADeviceFailure)
{
    sim->Set("records", "5");
    utList_C<kivLine_C> lines;
    CString file;
    int device = 0;
    EXPECT_EQ(m_user->ReadLog(lines, file, 0, ZV_SIM_COM, device, 0, 60), 26);
    EXPECT_EQ(device, 13);
    EXPECT_EQ(lines.GetCount(), 0);
    EXPECT_EQ(m_user->GetTrackCount(), 0);
    // The new track file's folder stays behind, neither saved nor registered.
    EXPECT_TRUE(IsFolder(TrackFolder(file)));
    EXPECT_EQ(FindTrackFile(file), nullptr);
}

TEST_F(DownloadRoad, LoggerThatStopsMidTransferLeavesItsTrackFileFolderUnregistered)
{
    LoadLogger();
    sim->Fault("stall 1 1 ack");   // one data sentence of the first chunk
    sim->Fault("stall 0 100 ack"); // then nothing more: the download gives up
    DevSetTimeScale(0.02);         // after 2% of the real time-out
    utList_C<kivLine_C> lines;
    CString file;
    int device = 0;
    EXPECT_EQ(m_user->ReadLog(lines, file, 0, ZV_SIM_COM, device, 0, 60), 26);
    EXPECT_NE(device, 0);
    EXPECT_EQ(lines.GetCount(), 0);
    EXPECT_EQ(file, CString(L"TrackFile_1"));
    EXPECT_TRUE(IsFolder(TrackFolder(file)));
    EXPECT_EQ(FindTrackFile(file), nullptr);

    // The next download takes the next name.
    sim->Reset();
    DevSetTimeScale(1.0);
    LoadLogger();
    ASSERT_EQ(m_user->ReadLog(lines, file, 0, ZV_SIM_COM, device, 0, 60), 0) << device;
    EXPECT_EQ(file, CString(L"TrackFile_2"));
    EXPECT_NE(FindTrackFile(file), nullptr);
}

// The import form's serial download saves and registers its track file also
// when the logger stops half way, and reports no track-file name.
TEST_F(DownloadRoad, ImportFormFinishesItsSerialTrackFileAlsoWhenTheDownloadFails)
{
    const struct
    {
        const char* what;
        bool stall;
        int result;
        int lines;
    } cases[] = {
        {"whole log", false, 0, 2},
        {"logger stops mid transfer", true, 26, 0},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        sim->Reset();
        LoadLogger();
        if (c.stall)
        {
            sim->Fault("stall 1 1 ack");
            sim->Fault("stall 0 100 ack");
            DevSetTimeScale(0.02);
        }
        utList_C<kivLine_C> lines;
        CStringList files;
        int device = 0;
        EXPECT_EQ(Import(1, lines, files, device, nullptr), c.result) << c.what;
        DevSetTimeScale(1.0);
        EXPECT_EQ(device != 0, c.result != 0) << c.what;
        EXPECT_EQ(lines.GetCount(), c.lines) << c.what;
        EXPECT_EQ(files.GetCount(), 0) << c.what;
        CString name;
        name.Format(L"TrackFile_%d", ++n);
        ASSERT_NE(FindTrackFile(name), nullptr) << c.what;
        EXPECT_EQ(Reopen(name).lines, c.lines) << c.what;
    }
}

// The second family's download keeps what the logger sent before it was
// cancelled: the place record stays in the saved, registered track file.
TEST_F(DownloadRoad, SecondFamilyKeepsThePlaceItReadWhenTheDownloadIsCancelled)
{
    const struct
    {
        const char* what;
        GPSProgressFn callback;
        int result;
        int device;
        int lines;
    } cases[] = {
        {"whole log", nullptr, 0, 0, 1},
        {"cancelled at the first line", &CancelAtFirstLine, 26, 12, 0},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        sim->Reset();
        sim->Set("xm", "1");
        std::vector<uint8_t> log = XmDrive();
        ASSERT_TRUE(sim->Image(0, log));
        sim->Set("used", std::to_string(log.size()));
        utList_C<kivLine_C> lines;
        CStringList files;
        int device = 0;
        EXPECT_EQ(Import(3, lines, files, device, c.callback), c.result) << c.what;
        EXPECT_EQ(device, c.device) << c.what;
        EXPECT_EQ(lines.GetCount(), c.lines) << c.what;
        CString name;
        name.Format(L"TrackFile_%d", ++n);
        ASSERT_NE(FindTrackFile(name), nullptr) << c.what;
        const Stored stored = Reopen(name);
        EXPECT_EQ(stored.lines, c.lines) << c.what;
        EXPECT_EQ(stored.places, 1) << c.what;
    }
}
