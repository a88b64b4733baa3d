/*
 * Turns the checked rows of an import into saved trips and handles the files of a logger drive.
 * ImportSelectedRows leads the import: a CImportRun filters and converts the lines and collects
 * the trips in the caller's CImportOutcome, after which statistics, odometer, save and
 * notifications follow in that order. The drive functions stand apart from this: they pick a root
 * by the model in its Device.sys, list its logs and delete them. The one piece of state kept
 * between calls is the replaceable source of candidate roots.
 */
#include "TripImport.h"

#include <windows.h>

#include "DeviceProgress.h"
#include "ImportRows.h"
#include "MilReport.h"
#include "NotifyCenter.h"
#include "PDlg.h"
#include "RegOptions.h"
#include "SportDataMgr.h"
#include "SportTrack.h"
#include "SportUser.h"
#include "StatLabels.h"
#include "TrackFilter.h"
#include "kivObj.h"

// FindMassStorageRoot compares for equality, case included. The extern declaration in the header
// gives this constant external linkage; a const at namespace scope would otherwise be private to
// this file.
const wchar_t kMassStorageModel[] = L"FR-5200SR";

namespace
{

const double kMinTripKm = 1.0;
// 100 metres around the first or last point of a trip.
const double kPlaceRadiusKm = 0.1;

// Gives an empty name for a line without a point. The lookup takes Y before X, that is latitude
// first.
CString PlaceOf(kivWayPoint_C* wp)
{
    if (!wp)
        return CString();
    kivGeoPoint_C p = wp->GetGeoPoint();
    return FindLocationName(p.GetY(), p.GetX(), kPlaceRadiusKm);
}

// One run of the import: the counters and the progress window it shares.
class CImportRun
{
public:
    // A row count of 0 becomes 1 because ImportLine divides by it. Settings and outcome are held
    // by reference and have to outlive the run. The window appears just for the filter, but it is
    // also the target of the device progress.
    CImportRun(CSportUser* user, const CImportSettings& settings, int rowCount, CImportOutcome& out)
        : m_pUser(user), m_Settings(settings), m_nRows(rowCount ? rowCount : 1), m_Out(out), m_Target(&m_Progress)
    {
        m_Progress.SetTitle(L"Remove no speed points");
        m_Progress.SetText(1, L"Remove no speed points");
        m_Progress.SetProgress(0, 100);
        if (settings.bFilterNoSpeed)
            m_Progress.Show();
    }

    // Adds 100 per row so that the integer division by the row count yields percent: with 4 rows
    // the third step gives 300 / 4 = 75.
    void Step() { m_nDone += 100; }

    // Steps 2 and 3 of a checked line: filter, trip, places.
    void ImportLine(kivLine_C* line, const CString& trackFile, int tripType)
    {
        if (m_Settings.bFilterNoSpeed)
        {
            // Filtering comes before the length test and the place lookup, so both work on the
            // points that remain.
            RemoveNoSpeedPoints(line);
            m_Progress.SetPos(m_nDone / m_nRows);
        }
        // Written as a negated comparison, so a length that is not a number is skipped as well.
        if (!(line->GetLength() > kMinTripKm))
            return;
        // A negative trip type means none was chosen here and is stored as 0.
        CSportTrack* track = CreateSportTrack(m_pUser, line, trackFile, tripType < 0 ? 0 : tripType);
        if (!track)
            return;
        m_Out.tracks.push_back(track);
        m_Out.pLast = track;
        track->SetStartPlace(PlaceOf(line->GetFirstWP()));
        track->SetEndPlace(PlaceOf(line->GetLastWP()));
    }

    // A log file decodes into lines of a new per-import project each.
    void ImportFile(const CImportRow& row)
    {
        utList_C<kivLine_C> lines;
        CStringList names(10);
        int deviceResult = 0;
        // Fills lines and names side by side. The progress callback gets the address of m_Target
        // as an integer, so the target has to live as long as the call.
        m_pUser->ReadLog(row.strPath, lines, names, 5, 1, m_Settings.bAutoScan, m_Settings.nComPort,
                         m_Settings.nBaudRate, deviceResult, &DeviceProgressProc, (INT_PTR)&m_Target, 0, 0, 0,
                         m_Settings.nGapMinutes);
        POSITION name = names.GetHeadPosition();
        for (utListNode_S* pos = lines.GetHeadPosition(); pos;)
        {
            kivLine_C* line = utList_C<kivLine_C>::GetNext(pos);
            // The two lists advance together; when the names run out, the remaining lines get an
            // empty file name.
            CString trackFile = name ? names.GetNext(name) : CString();
            ImportLine(line, trackFile, row.nTripType);
        }
    }

private:
    CSportUser* m_pUser;
    const CImportSettings& m_Settings;
    int m_nRows;
    int m_nDone = 0;
    CImportOutcome& m_Out;
    CPDlgModeless m_Progress;
    CDeviceProgressTarget m_Target;
};

// The selection goes out after the two list notifications. It is sent even when the import created
// no trip, and last is null then.
void NotifyImported(CSportTrack* last)
{
    CNotifyCenter* center = CNotifyCenter::GetInstance();
    NotifyKindObj_S imported = {0, nullptr};
    center->Notify(NC_NO_SENDER, NC_TRACKS_IMPORTED, &imported);
    NotifyKindObj_S changed = {0, nullptr};
    center->Notify(NC_NO_SENDER, NC_TRACKS_CHANGED, &changed);
    NotifyTrackSelected(NC_NO_SENDER, last);
}

// Keeps the local calendar day of the start; the end time and the time of day are dropped.
CSportDate StartDateOf(CSportTrack* track)
{
    FILETIME start, end;
    track->GetTimeSpan(start, end, true);
    CSportDate d = {};
    int hour, minute, second;
    FileTimeToLocalParts(start, d.nYear, d.nMonth, d.nDay, hour, minute, second, 0, false);
    return d;
}

// The report shows the imported days next and keeps the odometer of the
// trips it lists; worked out here the same way, it is stored before the
// trip information shows the last trip, not after.
void StoreImportedOdometer(const std::vector<CSportTrack*>& tracks)
{
    CImportedSpan imported;
    if (!ComputeImportedSpan(tracks, imported))
        return;
    CSportDateSpan span;
    span.m_nStartYear = imported.first.nYear, span.m_nStartMonth = imported.first.nMonth;
    span.m_nStartDay = imported.first.nDay;
    span.m_nEndYear = imported.last.nYear, span.m_nEndMonth = imported.last.nMonth;
    span.m_nEndDay = imported.last.nDay;
    CMilReport report;
    // The filter has to be set before Collect. The report itself is discarded, as it is run for
    // the odometer values it stores.
    report.SetFilter(nullptr, 8, span);
    report.Collect();
}

} // namespace

CImportSettings CImportSettings::FromOptions()
{
    CImportSettings s;
    s.bFilterNoSpeed = GetFilterOutNoSpeedSetting();
    s.bAutoScan = GetGPSAutoScanSetting() ? 1 : 0;
    s.nComPort = GetGPSComPortSetting();
    s.nBaudRate = GetGPSBaudRateSetting();
    s.nGapMinutes = GetSeparateTrackMinuteSetting();
    return s;
}

// The outcome is not cleared first, so pass a fresh one: trips already in it would be recalculated
// and counted into the imported days. trackFile applies to serial rows, while log files get their
// names from ReadLog.
void ImportSelectedRows(CSportUser* user, const CImportRows& rows, const CString& trackFile,
                        const CImportSettings& settings, CImportOutcome& out)
{
    if (!user)
        return;
    out.bRan = true;
    {
        CImportRun run(user, settings, (int)rows.Rows().size(), out);
        for (const CImportRow& row : rows.Rows())
        {
            if (rows.IsFileMode())
            {
                if (!row.bChecked)
                    continue;
                run.Step();
                run.ImportFile(row);
                continue;
            }
            run.Step(); // every serial row counts, checked or not
            if (row.bChecked && row.pLine)
                run.ImportLine(row.pLine, trackFile, row.nTripType);
        }
        // Runs once all trips exist and before the save, so that the saved trips carry their
        // statistics.
        for (CSportTrack* track : out.tracks)
            track->CalcStatistics();
        StoreImportedOdometer(out.tracks);
        out.bSaved = CSportDataMgr::GetInstance()->SaveAll();
        NotifyImported(out.pLast);
    } // the progress window goes last
}

// The list may be in any order but must hold no null. Day indexes make dates comparable across
// months: starts on 5 May, 30 April and 7 May give 30 April as first and 7 May as last.
bool ComputeImportedSpan(const std::vector<CSportTrack*>& tracks, CImportedSpan& span)
{
    if (tracks.empty())
        return false;
    span.first = span.last = StartDateOf(tracks.front());
    for (size_t i = 1; i < tracks.size(); ++i)
    {
        CSportDate d = StartDateOf(tracks[i]);
        if (GetDayIndex(d) < GetDayIndex(span.first))
            span.first = d;
        if (GetDayIndex(d) > GetDayIndex(span.last))
            span.last = d;
    }
    return true;
}

namespace
{

// After the mark FF FE the bytes are taken as 16-bit units and an odd last byte is dropped: 7
// bytes give (7 - 2) / 2 = 2 characters. Without the mark each byte becomes the character of the
// same value, with no code page involved.
CString DecodeDeviceSys(const BYTE* data, size_t size)
{
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE)
        return CString((const wchar_t*)(data + 2), (int)((size - 2) / 2));
    CString text;
    wchar_t* p = text.GetBuffer((int)size);
    for (size_t i = 0; i < size; ++i)
        p[i] = data[i];
    text.ReleaseBuffer((int)size);
    return text;
}

bool ReadWholeFile(const CString& path, std::vector<BYTE>& data)
{
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD size = GetFileSize(h, nullptr), got = 0;
    data.resize(size);
    bool ok = size == INVALID_FILE_SIZE ? false : (size == 0 || ReadFile(h, data.data(), size, &got, nullptr));
    CloseHandle(h);
    // Cut to the bytes really read, so a short read leaves no zero padding; a failed read leaves
    // the vector empty.
    data.resize(ok ? got : 0);
    return ok;
}

// A folder of the same name does not count as a file.
bool FileExists(const CString& path)
{
    DWORD attr = GetFileAttributesW(path);
    return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

// In "FR-5200SR for identification" the phrase is found at 10 and the first blank at 9, so the
// model is the first 9 characters. A line that starts with the phrase has no model before it and
// is passed over. The last line needs no line break.
CString ParseDeviceSysModel(const BYTE* data, size_t size)
{
    CString text = DecodeDeviceSys(data, size), model;
    int start = 0;
    while (start < text.GetLength())
    {
        int end = text.Find(L'\n', start);
        if (end < 0)
            end = text.GetLength();
        CString line = text.Mid(start, end - start);
        line.TrimRight(L"\r");
        if (line.Find(L"for identification") > 0)
        {
            int blank = line.Find(L' ');
            model = blank < 0 ? CString() : line.Left(blank);
        }
        start = end + 1;
    }
    return model;
}

// Roots need their trailing backslash, as the path is appended directly. The loop does not stop at
// a match, so of two matching drives the later one is returned. An unreadable file gives an empty
// model, which does not match.
CString FindMassStorageRoot(const std::vector<CString>& roots)
{
    // A later drive with a Device.sys of another model must not take over
    // the drive that named the supported one.
    CString found;
    for (const CString& root : roots)
    {
        CString path = root + L"CONFIG\\Device.sys";
        if (!FileExists(path))
            continue;
        std::vector<BYTE> data;
        CString model = ReadWholeFile(path, data) ? ParseDeviceSysModel(data.data(), data.size()) : CString();
        if (model == kMassStorageModel)
            found = root;
    }
    return found;
}

std::vector<CString> GetRemovableRoots()
{
    std::vector<CString> roots;
    wchar_t buffer[256] = {};
    DWORD n = GetLogicalDriveStringsW(255, buffer);
    // The buffer holds strings such as "C:\" one after another, closed by an empty one, so each
    // step is 3 + 1 characters. A result of 0 means failure and one of 256 or more a buffer too
    // small; neither is walked.
    for (const wchar_t* p = buffer; n && n < 256 && *p; p += wcslen(p) + 1)
        if (GetDriveTypeW(p) == DRIVE_REMOVABLE)
            roots.push_back(p);
    return roots;
}

// Appends to the list without clearing it; a missing folder or no match leaves it as it was.
void ListLogFiles(const CString& root, CStringList& files)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(root + L"SESSION\\GPSLog\\*.BIN", &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do
    {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files.AddTail(root + L"SESSION\\GPSLog\\" + fd.cFileName);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
}

// Names are gathered first, so that deleting does not disturb the running search. Unlike
// ListLogFiles it takes files of every extension. A result of 0 also covers a folder that is
// missing or empty.
int DeleteLoggerLogFiles(const CString& root)
{
    CString folder = root + L"SESSION\\GPSLog\\";
    std::vector<CString> names;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(folder + L"*", &fd);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    do
    {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(folder + fd.cFileName);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    int failed = 0;
    for (const CString& path : names)
        if (!DeleteFileW(path))
            ++failed;
    return failed;
}

namespace
{
LoggerRootSource_F g_pfnRootSource = nullptr;
}

void SetLoggerRootSource(LoggerRootSource_F source)
{
    g_pfnRootSource = source;
}

std::vector<CString> GetLoggerRootCandidates()
{
    // The source is looked up at each call, so a replacement takes effect with the next scan.
    return g_pfnRootSource ? g_pfnRootSource() : GetRemovableRoots();
}
