// Speed of the wizard's Finish on a full serial logger: one log of 207,000
// points (drives with stops at rest, one a second, no gap), from the
// downloaded flash image to saved trips: decode, lines in a new track file,
// standstill filter, trips, statistics, save. The wire time is not counted.
// Writes the image to FOLDER\logger.bin for the anchor decoder and prints the
// median of the runs; bench/run_full_logger.sh times both in one run.
//   reports_logger_bench FOLDER [RUNS]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "FileOp.h"
#include "GPSCtrl.h"
#include "GPSLogPoint.h"
#include "ImportRows.h"
#include "LogImage.h"
#include "ModelGlobals.h"
#include "MtkLogDecoder.h"
#include "ProjectDb.h"
#include "ProjectMgr.h"
#include "SportDataMgr.h"
#include "SportTrack.h"
#include "SportTypes.h"
#include "SportUser.h"
#include "TrackFilter.h"
#include "TripImport.h"
#include "kivObj.h"
#include "kivProject.h"

namespace
{

const int kPoints = 207000;
const uint32_t kT0 = 1714552200; // 2024-05-01 08:30:00 UTC

// Drives of 600 points at 40 km/h, north and back south in turn, with a
// stop of 60 points at rest after each.
std::vector<uint8_t> LoggerImage()
{
    LogImageBuilder b(0x6003F); // UTC VALID LAT LON HEIGHT SPEED RCR MS
    ImgPoint p;
    p.lat = 47.5;
    p.lon = 8.25;
    p.height = 420;
    for (int i = 0; i < kPoints; ++i)
    {
        int leg = i / 660;
        bool resting = i % 660 >= 600;
        if (!resting)
            p.lat += leg % 2 ? -0.0001 : 0.0001;
        p.utc = kT0 + (uint32_t)i;
        p.speed = resting ? 0.0f : 40.0f;
        b.AddPoint(p);
    }
    return b.Build();
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

// The shares of "image to lines", each a median of the runs.
struct DecodeSteps
{
    double decodeMs = 0; // the image read and decoded into points
    double linesMs = 0;  // the points into lines of the new track file
    double saveMs = 0;   // the track file saved and registered
};

// The download's last steps without the wire: the image decoded into lines
// of a new track file, as the serial download leaves them for the wizard.
kivProject_C* DecodeIntoTrackFile(const CString& image, const CString& name, utList_C<kivLine_C>& lines,
                                  DecodeSteps& steps)
{
    double t0 = NowMs();
    CFile file;
    if (!file.Open(image, CFile::modeRead | CFile::shareDenyNone))
        return nullptr;
    CGPSLogPointArray points(false);
    CMtkLogDecoder decoder(&file);
    decoder.Decode(points);
    file.Close();
    double t1 = NowMs();
    steps.decodeMs = t1 - t0;
    CString folder = CombinePath(CProjectMgr::g_PrjMgr()->m_strWorkspaceDir, name, true);
    CreateDirectoryW(SetPathTrailing(folder, false), nullptr);
    ProjectDb_C* db = new ProjectDb_C;
    kivProject_C* project = db->CreateDb(folder, 0);
    if (!project)
        return nullptr;
    CGPSCtrl ctrl = {};
    if (ctrl.LogToTracks(project, GetRouteTypeOf(project), points, utStringA_C(""), lines, 0, -1) != 0)
        return nullptr;
    double t2 = NowMs();
    steps.linesMs = t2 - t1;
    db->SaveProject();
    project->Save();
    RegisterTrackFile(db, project, name);
    steps.saveMs = NowMs() - t2;
    return project;
}

struct RunResult
{
    double ms = 0;
    double decodeMs = 0; // of ms: image to lines in the track file
    double filterMs = 0; // of ms, in a split run: the standstill filter
    DecodeSteps steps;   // of decodeMs
    size_t trips = 0;
    long long points = 0;
    bool saved = false;
};

// A split run filters the lines itself before the import (which then does
// not filter): the same work, with the filter's share timed apart.
bool RunOnce(const CString& image, const CString& dir, bool split, RunResult& r)
{
    r = RunResult();
    CSportDataMgr* dm = CSportDataMgr::GetInstance();
    CreateDirectoryW(dir, nullptr);
    if (dm->SetWorkspace(dir) != 0)
        return false;
    CSportUser* user = dm->AddNewUser(L"Driver");
    double t0 = NowMs();
    utList_C<kivLine_C> lines;
    CString trackFile = L"TrackFile_1";
    bool decoded = DecodeIntoTrackFile(image, trackFile, lines, r.steps) != nullptr;
    r.decodeMs = NowMs() - t0;
    if (split)
    {
        double f0 = NowMs();
        for (utListNode_S* pos = lines.GetHeadPosition(); pos;)
            RemoveNoSpeedPoints(utList_C<kivLine_C>::GetNext(pos));
        r.filterMs = NowMs() - f0;
    }
    CImportRows rows;
    rows.Fill(lines, CStringList(), true, 0);
    CImportSettings settings;
    settings.bFilterNoSpeed = !split;
    CImportOutcome out;
    if (decoded)
        ImportSelectedRows(user, rows, trackFile, settings, out);
    r.ms = NowMs() - t0;
    r.trips = out.tracks.size();
    r.saved = out.bSaved;
    for (CSportTrack* t : out.tracks)
        r.points += t->GetPointCount();
    dm->CloseWorkspace();
    FileOpDeleteFolder(dir, TRUE);
    return decoded;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: reports_logger_bench FOLDER [RUNS]\n");
        return 2;
    }
    g_pfnModelMessageBox = &QuietBox;
    int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    std::string folder = argv[1];
    std::string imagePath = folder + "\\logger.bin";
    if (!WriteFileBytes(imagePath, LoggerImage()))
    {
        fprintf(stderr, "cannot write %s\n", imagePath.c_str());
        return 1;
    }
    CString image(imagePath.c_str());
    std::vector<double> times, decodes, imageSteps[3];
    RunResult r;
    for (int run = 0; run < runs; ++run)
    {
        CString dir;
        dir.Format(L"%hs\\ws%d", folder.c_str(), run);
        if (!RunOnce(image, dir, false, r))
        {
            fprintf(stderr, "import failed\n");
            return 1;
        }
        times.push_back(r.ms);
        decodes.push_back(r.decodeMs);
        imageSteps[0].push_back(r.steps.decodeMs);
        imageSteps[1].push_back(r.steps.linesMs);
        imageSteps[2].push_back(r.steps.saveMs);
    }
    std::sort(times.begin(), times.end());
    std::sort(decodes.begin(), decodes.end());
    for (std::vector<double>& v : imageSteps)
        std::sort(v.begin(), v.end());
    printf("full logger import: %d points in one log, %zu trip(s), %lld points kept, saved %d: %.0f ms (median of "
           "%d, best %.0f ms)\n",
           kPoints, r.trips, r.points, r.saved ? 1 : 0, times[times.size() / 2], runs, times[0]);
    printf("of which image to lines in the track file: %.0f ms (median): decode %.0f ms, points to lines %.0f ms, "
           "save %.0f ms\n",
           decodes[decodes.size() / 2], imageSteps[0][runs / 2], imageSteps[1][runs / 2], imageSteps[2][runs / 2]);
    RunResult split;
    CString dir;
    dir.Format(L"%hs\\wssplit", folder.c_str());
    if (RunOnce(image, dir, true, split))
        printf(
            "split run: %.0f ms in all, image to lines %.0f ms, standstill filter %.0f ms, trips, statistics and save "
            "%.0f ms; %lld points kept\n",
            split.ms, split.decodeMs, split.filterMs, split.ms - split.decodeMs - split.filterMs, split.points);
    return 0;
}
