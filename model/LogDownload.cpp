// Log download into a new track file: the log file of a logger that mounts
// as a drive, a serial download or the second logger family.
#include <cmath>
#include <cstring>

#include "GPSCmdObj.h"
#include "GPSCtrl.h"
#include "GPSLogPoint.h"
#include "ModelGlobals.h"
#include "ProjectDb.h"
#include "ProjectMgr.h"
#include "SportTrack.h"
#include "SportTypes.h"
#include "SportUser.h"
#include "XmLogger.h"
#include "kivObj.h"
#include "kivProject.h"
#include "icSys/sys.h"

namespace
{

// Does nothing while no hook is set.
void Trace(LPCWSTR text)
{
    if (g_TraceLogHook)
        g_TraceLogHook(CString(text));
}

// ddmm.mmmm to degrees.
double DegreesOf(double value)
{
    // The hundreds are whole degrees and the rest is minutes: 4807.038 gives 48 + 7.038 / 60,
    // about 48.1173. trunc rounds towards zero, so a negative value gives the same size with its
    // sign kept.
    double degrees = std::trunc(value / 100.0);
    return degrees + (value - degrees * 100.0) / 60.0;
}

// A track file in the making. MakeTrackFile fills it, and after a success either FinishTrackFile
// or LeaveTrackFile has to end it, because there is no destructor to free db.
struct TrackFile
{
    CString name;
    ProjectDb_C* db = nullptr;
    kivProject_C* project = nullptr;
    kivType_C* lineType = nullptr;
};

CString TrackFileFolder(const CString& name)
{
    return CombinePath(CProjectMgr::g_PrjMgr()->m_strWorkspaceDir, name, true);
}

// A track file that is not finished is closed unregistered; its folder stays
// in the workspace with what the store wrote, and later track files take
// the next numbers.
void LeaveTrackFile(TrackFile& tf)
{
    // The project was created by db, so its pointer is just dropped and not deleted on its own.
    delete tf.db;
    tf.db = nullptr;
    tf.project = nullptr;
}

// Makes the next free "TrackFile_n" project of the workspace.
bool MakeTrackFile(TrackFile& tf)
{
    CProjectMgr* mgr = CProjectMgr::g_PrjMgr();
    // Counts from 1 each time and takes the first unused name: with TrackFile_1 and TrackFile_2
    // present it is TrackFile_3.
    for (int n = 1;; ++n)
    {
        tf.name.Format(L"%s_%d", L"TrackFile", n);
        if (!mgr->IsProjectExist(tf.name))
            break;
    }
    ::CreateDirectoryW(SetPathTrailing(TrackFileFolder(tf.name), false), nullptr);
    tf.db = new ProjectDb_C();
    tf.project = tf.db->CreateDb(TrackFileFolder(tf.name), 0);
    if (!tf.project)
    {
        LeaveTrackFile(tf);
        return false;
    }
    tf.lineType = GetRouteTypeOf(tf.project);
    return true;
}

void FinishTrackFile(TrackFile& tf)
{
    // Saved before it is registered. db is not deleted here, since RegisterTrackFile receives it.
    tf.db->SaveProject();
    tf.project->Save();
    RegisterTrackFile(tf.db, tf.project, tf.name);
}

#pragma pack(push, 1)
// One record exactly as it lies in the file, which is read straight into this struct. Packing
// removes the padding, so order and size of the fields are the file format: 4 + 16 + 4 + 12 + 6 +
// 22 = 64 bytes.
struct LogRecord
{
    uint8_t unused0;
    char type;
    int16_t count;
    double lat;
    double lon;
    int32_t time;
    float speed;
    float elevation;
    float value;
    int16_t gX, gY, gZ;
    uint8_t unused1[22];
};
#pragma pack(pop)
static_assert(sizeof(LogRecord) == 64, "log records are 64 bytes");

} // namespace

// Appends the usable points to the array. The return value also counts positions that were refused
// as out of range, so callers who need the number of points must ask the array.
int ReadLogFileRecords(CFile& file, CGPSLogPointArray& points)
{
    ULONGLONG length = file.GetLength();
    // Only whole records are accepted: 640 bytes are ten of them, while a file of 650 bytes is
    // refused altogether.
    if (length == 0 || length % 64 != 0)
        return 0;
    file.SeekToBegin();
    bool pendingR = false, pendingN = false;
    int backCount = 0;
    int processed = 0;
    // The array takes every point: the limit to now is off for log files,
    // and its other checks are made here.
    int64_t since2000 = 946684800;
    LogRecord rec;
    while (file.Read(&rec, sizeof(rec)) == sizeof(rec))
    {
        if (rec.type == 'R')
        {
            // Held until the next record with a position, because the count is applied there.
            pendingR = true;
            backCount = rec.count;
            continue;
        }
        if (rec.type == 'N')
        {
            pendingN = true;
            continue;
        }
        if (rec.type == 'M')
            continue;
        double lat = DegreesOf(rec.lat), lon = DegreesOf(rec.lon);
        // A zero in either coordinate counts as no position. The pending marks are kept for the
        // next record that has one.
        if (lat == 0 || lon == 0)
            continue;
        GPSLogPoint_S p;
        p.Clear();
        p.fix = 1;
        p.utcTime = (int64_t)rec.time;
        p.lat = lat;
        p.lon = lon;
        p.speed = rec.speed;
        p.ele = rec.elevation;
        p.sensor[0] = rec.value;
        p.aux = rec.count;
        p.gX = rec.gX;
        p.gY = rec.gY;
        p.gZ = rec.gZ;
        p.tag = rec.type;
        if (pendingR)
        {
            // A count beyond the points so far names no point.
            if (backCount >= 1)
            {
                // The current point is not appended yet, so the count runs back from the one
                // before it: with 10 points stored, 1 marks index 9 and 10 marks index 0.
                if (backCount <= points.GetCount())
                    points.GetAt(points.GetCount() - backCount).tag = 'R';
            }
            else
            {
                // A count of zero or less means the current point itself.
                p.tag = 'R';
            }
            pendingR = false;
        }
        // Comes after the R handling, so N wins when both would mark this point.
        if (pendingN)
            p.tag = 'N';
        // NaN fails these comparisons and is refused like a value out of range.
        bool valid = lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180 && p.utcTime >= since2000;
        if (valid)
            points.Append(p);
        ++processed;
        // Cleared even when the point was refused, so that the mark does not slip to a later
        // point.
        pendingN = false;
    }
    return processed;
}

// Passes on the downloaded lines that are new and long enough. The others are merely left out of
// the result; they are not deleted from the track file.
void CSportUser::KeepLines(utList_C<kivLine_C>& downloaded, utList_C<kivLine_C>& lines)
{
    utListNode_S* pos = downloaded.GetHeadPosition();
    while (pos)
    {
        kivLine_C* line = utList_C<kivLine_C>::GetNext(pos);
        // Preset to zero, so that a line without times is looked up as 0 to 0 and not by chance
        // values.
        uint32_t sh = 0, sl = 0, eh = 0, el = 0;
        line->GetTime(sh, sl);
        line->GetEndTime(eh, el);
        // Joins the halves into one 64-bit time: high 1 and low 5 give 4294967301.
        if (HasTrack(((uint64_t)sh << 32) | sl, ((uint64_t)eh << 32) | el))
            continue;
        // The negated form also drops a line whose length is NaN.
        if (!(line->GetLength() > 1.0))
            continue;
        lines.AddTail(line);
    }
}

// Serial download with a fixed logger family. deviceResult is written only when the device fails,
// so the caller must look at the return value first. trackFile is set as soon as the file is made,
// even if the download then fails.
int CSportUser::ReadLog(utList_C<kivLine_C>& lines, CString& trackFile, BYTE autoScan, int comPort, int& deviceResult,
                        INT_PTR userData, int gapMinutes)
{
    Trace(L">>> CSportUser::ReadLog\r\n");
    if (!CProjectMgr::g_PrjMgr()->m_pProject)
        return READLOG_NO_PROJECT;
    TrackFile tf;
    if (!MakeTrackFile(tf))
        return READLOG_NO_TRACK_FILE;
    trackFile = tf.name;
    Trace(L">>> gpsCtrl.ReadLog2KIVPro\r\n");
    // The braces zero the fields that are not set below.
    CGPSCtrl ctrl = {};
    ctrl.family = 5;
    ctrl.autoScan = autoScan;
    ctrl.progress.low = 0;
    ctrl.progress.high = 100;
    ctrl.progress.callback = (GPSProgressFn)GPSProgressTextCallback;
    ctrl.progress.userData = userData;
    ctrl.comPort = comPort;
    ctrl.baudRate = 115200;
    utList_C<kivLine_C> downloaded;
    // The gap goes in as seconds: 5 minutes become 300.
    int rc = ctrl.ReadLog2KIVPro(tf.project, tf.lineType, downloaded, gapMinutes * 60);
    if (rc != 0)
    {
        // A failed download is dropped here as a whole, whereas the other ReadLog keeps the part
        // already received.
        LeaveTrackFile(tf);
        deviceResult = rc;
        return READLOG_DEVICE_FAILED;
    }
    Trace(L">>> kivLineList.GetFrontPos()\r\n");
    KeepLines(downloaded, lines);
    Trace(L">>> SaveProj\r\n");
    FinishTrackFile(tf);
    Trace(L">>> CSportUser::ReadLog Done\r\n");
    return READLOG_OK;
}

// Picks one of three sources by sourceKind and path. The project is checked before anything is
// created, and each branch makes its own track file, so a refused call leaves no folder behind.
int CSportUser::ReadLog(LPCWSTR path, utList_C<kivLine_C>& lines, CStringList& trackFiles, int family, int sourceKind,
                        BYTE autoScan, int comPort, int /*baudRate*/, int& deviceResult, GPSProgressFn callback,
                        INT_PTR userData, int /*reserved1*/, int /*reserved2*/, int /*reserved3*/, int gapMinutes)
{
    Trace(L">>> CSportUser::ReadLog\r\n");
    if (!CProjectMgr::g_PrjMgr()->m_pProject)
        return READLOG_NO_PROJECT;
    Trace(L">>> gpsCtrl.ReadLog2KIVPro\r\n");
    int rc = 0;
    CFile file;
    // A path that is missing or cannot be opened is no error: the condition fails and the serial
    // branch for kind 1 takes over.
    if (sourceKind == 1 && path && *path && file.Open(path, CFile::modeRead | CFile::shareDenyNone))
    {
        if (file.GetLength() == 0)
        {
            // An empty file counts as a device failure, while a file with records but no usable
            // point ends below with READLOG_OK.
            deviceResult = GPS_NO_DATA;
            return READLOG_DEVICE_FAILED;
        }
        CGPSLogPointArray points(false);
        ReadLogFileRecords(file, points);
        file.Close();
        // A file without a usable point makes no track file.
        if (points.GetCount() == 0)
        {
            Trace(L">>> CSportUser::ReadLog Done\r\n");
            return READLOG_OK;
        }
        TrackFile tf;
        if (!MakeTrackFile(tf))
            return READLOG_NO_TRACK_FILE;
        int count = points.GetCount();
        int colour = 0;
        // Starts at -1 so that 0 percent is reported too.
        int lastPercent = -1;
        kivLine_C* line = nullptr;
        for (int i = 0; i < count; ++i)
        {
            const GPSLogPoint_S& p = points.GetAt(i);
            utTime_C t;
            t.SetUnixTime(p.utcTime, 0);
            // The line is made at the first point, whose time it needs. All points go into this
            // one line, so gapMinutes plays no part for files.
            if (!line)
            {
                line = AddLogTrack(tf.project, tf.lineType, tf.name, t, colour);
                if (!line)
                    break;
            }
            // Multiplied in 64 bits so that a large index cannot overflow. Of 200 points, index 50
            // gives 25 and the last one 99, so 100 is not reported here.
            int percent = (int)((int64_t)i * 100 / count);
            if (percent != lastPercent)
            {
                lastPercent = percent;
                if (callback)
                    callback(percent, userData, 104, 1);
            }
            AddLogTrackPoint(tf.project, line, kivGeoPoint_C(p.lon, p.lat, p.ele), t, p.speed, 0, 0, p.sensor[0], 0, 0,
                             p.gX, p.gY, p.gZ);
        }
        if (line)
        {
            // Needs the complete line, so it runs after the last point and before the file is
            // saved.
            kivLine_C::ComputeWPLevels(line, 0);
            // KeepLines is not used here: a track read from a file is returned even when it is
            // short or already known.
            lines.AddTail(line);
            FinishTrackFile(tf);
            trackFiles.AddTail(tf.name);
        }
        else
            LeaveTrackFile(tf);
    }
    else if (sourceKind == 1)
    {
        TrackFile tf;
        if (!MakeTrackFile(tf))
            return READLOG_NO_TRACK_FILE;
        CGPSCtrl ctrl = {};
        ctrl.family = family;
        ctrl.autoScan = autoScan;
        ctrl.progress.low = 0;
        ctrl.progress.high = 100;
        ctrl.progress.callback = callback;
        ctrl.progress.userData = userData;
        ctrl.comPort = comPort;
        ctrl.baudRate = 115200;
        utList_C<kivLine_C> downloaded;
        rc = ctrl.ReadLog2KIVPro(tf.project, tf.lineType, downloaded, gapMinutes * 60);
        // Also after a failure: what the logger sent before it stays stored.
        KeepLines(downloaded, lines);
        FinishTrackFile(tf);
    }
    else if (sourceKind == 3)
    {
        TrackFile tf;
        if (!MakeTrackFile(tf))
            return READLOG_NO_TRACK_FILE;
        CXmLoggerDriver driver;
        driver.Init(family, autoScan, comPort, callback, userData);
        utList_C<kivLine_C> downloaded;
        rc = driver.ReadLog(tf.project, tf.lineType, downloaded, 60, nullptr, 0);
        KeepLines(downloaded, lines);
        FinishTrackFile(tf);
    }
    else
    {
        // No logger of that kind: nothing to read.
        deviceResult = GPS_UNSUPPORTED;
        return READLOG_DEVICE_FAILED;
    }
    // Only the two download branches set rc. Their lines are already handed over, so a caller can
    // receive lines together with a failure.
    if (rc != 0)
    {
        deviceResult = rc;
        return READLOG_DEVICE_FAILED;
    }
    Trace(L">>> CSportUser::ReadLog Done\r\n");
    return READLOG_OK;
}
