/*
 * Holds decoded log records and turns them into CSV, a segmented text format or project tracks.
 * LoadImage fills the array through CMtkLogDecoder, and a record renders its own fields as text
 * for the CSV writer. WriteText and ToTracks first run ClassifyMotion, which rewrites the reasons
 * of the stored records, then let WalkSegments drive their callbacks. ToTracksByGap cuts by time
 * alone and reads the reasons as they stand, so it and WriteCsv must run before those two where
 * the logged reasons matter. A separate array of lite points admits only points with a plausible
 * fix, position and time.
 */
#include "MtkLogRecords.h"

#include <afx.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wchar.h>

#include "DevLogMode.h"
#include "GPSCtrl.h"
#include "GPSLogPoint.h"
#include "icSys/sys.h"
#include "kivGeo.h"
#include "kivObj.h"
#include "kivProject.h"

namespace
{

// Entry i names bit i of the fix word. The lookup loops run over a fixed nine entries, so this
// table, the wide one and both loops must change together.
const char* const kFixNames[] = {
    "NO FIX", "SPS", "DGPS", "PPS", "RTK", "FRTK", "Estimated (dead reckoning)", "Manual Input Mode", "Simulator"};
const wchar_t* const kFixNamesW[] = {
    L"NO FIX",   L"SPS", L"DGPS", L"PPS", L"RTK", L"FRTK", L"Estimated (dead reckoning)", L"Manual Input Mode",
    L"Simulator"};

// The record texts are ASCII: each byte is one wide character.
std::wstring Widen(const std::string& a)
{
    return std::wstring(a.begin(), a.end());
}

std::string Printf(const char* format, ...)
{
    // Longer output is cut at 511 characters, so texts of open length, such as the satellite list,
    // are joined from small pieces instead of printed in one call.
    char buf[512];
    va_list args;
    va_start(args, format);
    vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    return buf;
}

// A time that cannot be split into fields still counts as success and yields dashes, so a CSV line
// keeps its columns.
bool DateTimeTexts(int64_t t, std::string& date, std::string& time)
{
    int y, mo, d, h, mi, s;
    if (!DevUnixToUtcFields(t, y, mo, d, h, mi, s))
    {
        date = "----/--/--";
        time = "--:--:--";
        return true;
    }
    date = Printf("%4d/%02d/%02d", y, mo, d);
    time = Printf("%02d:%02d:%02d", h, mi, s);
    return true;
}

// Tests bit 0 only: a fix word of 0 counts as having a fix.
bool NoFix(const MtkLogRecord_S& r)
{
    return (r.fix & 0x0001) != 0;
}
bool Moving(const MtkLogRecord_S& r)
{
    return (r.reason & 0x02) != 0;
}

} // namespace

// ---- record ----

MtkLogRecord_S::MtkLogRecord_S() : sats(nullptr)
{
    Clear();
}

// The pointer must be null before Clear() runs, because Clear() deletes whatever it points to.
MtkLogRecord_S::MtkLogRecord_S(const MtkLogRecord_S& o) : sats(nullptr)
{
    Clear();
    *this = o;
}

MtkLogRecord_S& MtkLogRecord_S::operator=(const MtkLogRecord_S& o)
{
    // Without this check, self-assignment would delete the satellite list before copying it.
    if (this == &o)
        return *this;
    MtkSatellite_S* keep = sats;
    // The byte copy also overwrites sats with the other record's pointer, so the own pointer is
    // saved first and put back to be freed. Otherwise two records would own one list. This holds
    // only while all members are plain data.
    memcpy((void*)this, (const void*)&o, sizeof *this);
    sats = keep;
    satCount = 0;
    delete[] sats;
    sats = nullptr;
    if (o.satCount && o.sats)
    {
        sats = new MtkSatellite_S[o.satCount];
        for (int i = 0; i < o.satCount; ++i)
            sats[i] = o.sats[i];
        // Set after the list is filled, so the count stays 0 if the allocation throws.
        satCount = o.satCount;
    }
    return *this;
}

MtkLogRecord_S::~MtkLogRecord_S()
{
    delete[] sats;
}

// Frees the list, then zeroes every field, pointer and count included. Bytewise zeroing means that
// no member with its own constructor may be added to the record.
void MtkLogRecord_S::Clear()
{
    delete[] sats;
    memset((void*)this, 0, sizeof *this);
}

// Grows the list and never shrinks it: with satCount 8, a request for 5 succeeds and changes
// nothing. New entries are zeroed and old ones copied to a new block, so pointers into the old
// list become invalid.
bool MtkLogRecord_S::ResizeSatellites(int n)
{
    if (n <= satCount)
        return true;
    // satCount is stored in 16 bits; a larger count would be truncated.
    if (n > 0xFFFF)
        return false;
    MtkSatellite_S* grown = new MtkSatellite_S[n];
    memset(grown, 0, sizeof(MtkSatellite_S) * size_t(n));
    for (int i = 0; i < satCount; ++i)
        grown[i] = sats[i];
    delete[] sats;
    sats = grown;
    satCount = uint16_t(n);
    return true;
}

// A time of 0 means the record has none: the result is false and both strings stay as the caller
// passed them.
bool MtkLogRecord_S::FormatUtc(std::string& date, std::string& t) const
{
    if (time == 0)
        return false;
    return DateTimeTexts(int64_t(time), date, t);
}

bool MtkLogRecord_S::FormatLocal(int minutes, std::string& date, std::string& t) const
{
    if (time == 0)
        return false;
    // The offset is in minutes and may be negative; 540 adds 32400 seconds. The sum is taken in 64
    // bits so that it cannot wrap.
    return DateTimeTexts(int64_t(time) + int64_t(minutes) * 60, date, t);
}

bool MtkLogRecord_S::FormatUtcW(std::wstring& date, std::wstring& t) const
{
    std::string d8, t8;
    if (!FormatUtc(d8, t8))
        return false;
    date = Widen(d8);
    t = Widen(t8);
    return true;
}

bool MtkLogRecord_S::FormatLocalW(int minutes, std::wstring& date, std::wstring& t) const
{
    std::string d8, t8;
    if (!FormatLocal(minutes, d8, t8))
        return false;
    date = Widen(d8);
    t = Widen(t8);
    return true;
}

std::string MtkLogRecord_S::FormatReason() const
{
    std::string s;
    if (reason & RCR_T)
        s += 'T';
    if (reason & RCR_S)
        s += 'S';
    if (reason & RCR_D)
        s += 'D';
    if (reason & RCR_B)
        s += 'B';
    return s;
}

// Adds R, N and M for bits 0x10, 0x20 and 0x40, which the narrow version leaves out; the CSV
// column therefore never shows them.
std::wstring MtkLogRecord_S::FormatReasonW() const
{
    std::wstring s;
    std::string a = FormatReason();
    s.assign(a.begin(), a.end());
    if (reason & 0x10)
        s += L'R';
    if (reason & 0x20)
        s += L'N';
    if (reason & 0x40)
        s += L'M';
    return s;
}

// The lowest set bit wins: 0x0C has bits 2 and 3 and gives "DGPS". With none of the nine bits set
// the text is empty, not null.
const char* MtkLogRecord_S::FormatFix() const
{
    for (int i = 0; i < 9; ++i)
        if (fix & (1u << i))
            return kFixNames[i];
    return "";
}

const wchar_t* MtkLogRecord_S::FormatFixW() const
{
    for (int i = 0; i < 9; ++i)
        if (fix & (1u << i))
            return kFixNamesW[i];
    return L"";
}

// The sign moves into the letter: -35.5 becomes "35.50000000" with "S". Zero counts as N and E.
void MtkLogRecord_S::FormatLatLon(std::string& la, std::string& ns, std::string& lo, std::string& ew) const
{
    la = Printf("%.8f", lat < 0 ? -lat : lat);
    ns = lat < 0 ? "S" : "N";
    lo = Printf("%.8f", lon < 0 ? -lon : lon);
    ew = lon < 0 ? "W" : "E";
}

void MtkLogRecord_S::FormatLatLonW(std::wstring& la, std::wstring& ns, std::wstring& lo, std::wstring& ew) const
{
    std::string la8, ns8, lo8, ew8;
    FormatLatLon(la8, ns8, lo8, ew8);
    la = Widen(la8);
    ns = Widen(ns8);
    lo = Widen(lo8);
    ew = Widen(ew8);
}

// The high byte goes before the slash and the low byte after it: 0x050B prints " 5/11".
std::string MtkLogRecord_S::FormatSatCount() const
{
    return Printf("%2d/%2d", satCounts >> 8, satCounts & 0xFF);
}

std::wstring MtkLogRecord_S::FormatSatCountW() const
{
    return Widen(FormatSatCount());
}

std::wstring MtkLogRecord_S::FormatSatellitesW(bool ele, bool azi, bool snrOn, bool withId) const
{
    return Widen(FormatSatellites(ele, azi, snrOn, withId));
}

// Entries are joined by ";" and their parts by "-". Bit 0x100 of the id becomes a leading "#" and
// only the low byte is printed, so id 0x105 with elevation 45 gives "#05-45".
std::string MtkLogRecord_S::FormatSatellites(bool ele, bool azi, bool snrOn, bool withId) const
{
    std::string s;
    for (int i = 0; i < satCount; ++i)
    {
        if (i)
            s += ";";
        if (sats[i].id & 0x100)
            s += "#";
        if (withId)
            s += Printf("%02d", int(sats[i].id & 0xFF));
        if (ele)
            s += Printf("-%02d", sats[i].elevation);
        if (azi)
            s += Printf("-%02d", sats[i].azimuth);
        if (snrOn)
            s += Printf("-%02d", sats[i].snr);
    }
    return s;
}

// ---- record array ----

CMtkLogRecordArray::CMtkLogRecordArray() : m_count(0), m_capacity(GROW_STEP), m_items(new MtkLogRecord_S[GROW_STEP]) {}

CMtkLogRecordArray::~CMtkLogRecordArray()
{
    delete[] m_items;
}

// Capacity grows by a fixed step, and each growth copies every record with its satellite list.
// References obtained from GetAt do not survive a growth.
bool CMtkLogRecordArray::Add(const MtkLogRecord_S& r)
{
    if (m_count == m_capacity)
    {
        MtkLogRecord_S* grown = new MtkLogRecord_S[size_t(m_capacity) + GROW_STEP];
        for (int i = 0; i < m_count; ++i)
            grown[i] = m_items[i];
        delete[] m_items;
        m_items = grown;
        m_capacity += GROW_STEP;
    }
    m_items[m_count++] = r;
    return true;
}

// An index out of range falls back to slot 0, which exists even in an empty array because the
// constructor allocates the first step.
MtkLogRecord_S& CMtkLogRecordArray::GetAt(int index)
{
    if (index < 0 || index >= m_count)
        index = 0;
    return m_items[index];
}

int CMtkLogRecordArray::LoadImage(CFile& image)
{
    if (image.GetLength() == 0)
        return 0;
    CMtkLogDecoder decoder(&image, -1);
    return decoder.DecodeRecords(*this);
}

// Columns must keep the same order and conditions as in WriteCsvLine. One flag can stand for
// several columns: UTC makes four, LATITUDE and LONGITUDE two each, so preset 1 gives 13 with
// INDEX.
void CMtkLogRecordArray::WriteCsvHeader(FILE* f, const LogFormat_S& s)
{
    std::string h = "INDEX";
    if (s.RCR == 1)
        h += ", RCR";
    if (s.UTC == 1)
        h += ", UTC DATE, UTC TIME, LOCAL DATE, LOCAL TIME";
    if (s.MS == 1)
        h += ", MS";
    if (s.VALID == 1)
        h += ", VALID";
    if (s.LATITUDE == 1)
        h += ", LATITUDE, N/S";
    if (s.LONGITUDE == 1)
        h += ", LONGITUDE, E/W";
    if (s.HEIGHT == 1)
        h += ", HEIGHT";
    if (s.SPEED == 1)
        h += ", SPEED";
    if (s.HEADING == 1)
        h += ", HEADING";
    if (s.DSTA == 1)
        h += ", DSTA";
    if (s.DAGE == 1)
        h += ", DAGE";
    if (s.PDOP == 1)
        h += ", PDOP";
    if (s.HDOP == 1)
        h += ", HDOP";
    if (s.VDOP == 1)
        h += ", VDOP";
    if (s.NSAT == 1)
        h += ", NSAT(USED/VIEW)";
    // ELE, AZI and SNR only extend this column; without SID they print nothing.
    if (s.SID == 1)
    {
        h += ", SAT INFO (SID";
        if (s.ELE == 1)
            h += "-ELE";
        if (s.AZI == 1)
            h += "-AZI";
        if (s.SNR == 1)
            h += "-SNR";
        h += ")";
    }
    if (s.DISTANCE == 1)
        h += ", DISTANCE";
    h += "\r\n";
    fputs(h.c_str(), f);
}

void CMtkLogRecordArray::WriteCsvLine(FILE* f, int number, const MtkLogRecord_S& r, const LogFormat_S& s, int minutes)
{
    std::string l = Printf("%d", number);
    if (s.RCR == 1)
        l += ", " + r.FormatReason();
    if (s.UTC == 1)
    {
        // For a record without a time the strings stay empty, so the four columns are still there
        // but blank.
        std::string d1, t1, d2, t2;
        r.FormatUtc(d1, t1);
        r.FormatLocal(minutes, d2, t2);
        l += ", " + d1 + ", " + t1 + ", " + d2 + ", " + t2;
    }
    if (s.MS == 1)
        l += Printf(", %d", r.millisecond);
    if (s.VALID == 1)
        l += Printf(", %s", r.FormatFix());
    std::string la, ns, lo, ew;
    r.FormatLatLon(la, ns, lo, ew);
    if (s.LATITUDE == 1)
        l += ", " + la + ", " + ns;
    if (s.LONGITUDE == 1)
        l += ", " + lo + ", " + ew;
    if (s.HEIGHT == 1)
        l += Printf(", %.3f M", r.height);
    if (s.SPEED == 1)
        l += Printf(", %.3f km/h", r.speed);
    if (s.HEADING == 1)
        l += Printf(", %.6f", r.heading);
    if (s.DSTA == 1)
        l += Printf(", %d", r.dsta);
    if (s.DAGE == 1)
        l += Printf(", %.3f", r.dage);
    // The three DOP values are held in hundredths: 123 prints as 1.23.
    if (s.PDOP == 1)
        l += Printf(", %.2f", r.pdop / 100.0);
    if (s.HDOP == 1)
        l += Printf(", %.2f", r.hdop / 100.0);
    if (s.VDOP == 1)
        l += Printf(", %.2f", r.vdop / 100.0);
    if (s.NSAT == 1)
        l += ", " + r.FormatSatCount();
    if (s.SID == 1)
        l += ", " + r.FormatSatellites(s.ELE == 1, s.AZI == 1, s.SNR == 1);
    if (s.DISTANCE == 1)
        l += Printf(", %.2f M", r.distance);
    l += "\r\n";
    fputs(l.c_str(), f);
}

// Rows are numbered as they are written, so left-out records make no gap in INDEX. If every record
// is skipped, the header is still written and the result is true.
bool CMtkLogRecordArray::WriteCsv(FILE* f, const LogFormat_S& s, int minutes, bool leaveOutSkipped)
{
    if (m_count == 0 || !f)
        return false;
    WriteCsvHeader(f, s);
    int number = 0;
    for (int i = 0; i < m_count; ++i)
    {
        if (leaveOutSkipped && m_items[i].skip)
            continue;
        WriteCsvLine(f, ++number, m_items[i], s, minutes);
    }
    return true;
}

// Marks each usable record as moving (2) or stopped (1) by its speed, then takes back moving runs
// that are too short or too slow. Records without a fix or above 200 km/h neither change nor end a
// run.
void CMtkLogRecordArray::ClassifyMotion()
{
    int runStart = -1, runEnd = -1;
    float runMax = 0;
    auto closeRun = [&]()
    {
        if (runStart < 0)
            return;
        // A run needs at least 15 seconds and a peak of at least 25 km/h to stay moving: one from
        // 100 to 110 s fails at any peak. If the clock steps back, the 64-bit difference is
        // negative and counts as short.
        int64_t span = int64_t(m_items[runEnd].time) - int64_t(m_items[runStart].time);
        // The index range can also enclose records that the main loop passed over, so their fix,
        // reason and speed are tested again to leave them untouched.
        if (span < 15 || runMax < 25)
            for (int k = runStart; k <= runEnd; ++k)
                if (!NoFix(m_items[k]) && m_items[k].reason == 2 && m_items[k].speed <= 200)
                    m_items[k].reason = 1;
        runStart = runEnd = -1;
        runMax = 0;
    };
    for (int i = 0; i < m_count; ++i)
    {
        MtkLogRecord_S& r = m_items[i];
        if (NoFix(r))
            continue;
        if (r.speed > 200)
            continue; // left as logged
        // Replaces the logged reason, so the other bits are lost for later readers of this record.
        r.reason = r.speed > 8 ? 2 : 1;
        if (r.reason == 2)
        {
            if (runStart < 0)
                runStart = i;
            runEnd = i;
            if (r.speed > runMax)
                runMax = r.speed;
        }
        else
        {
            closeRun();
        }
    }
    // A run still open at the end stays moving: only a stopped record that
    // ends a run judges it.
}

// Moving records grouped into segments, with one stopped record on each side
// that lies close enough. onSegment(number, first record of the segment) comes
// before the segment's records; either callback returns false to stop.
template <class OnSegment, class OnRecord> bool CMtkLogRecordArray::WalkSegments(OnSegment onSegment, OnRecord onRecord)
{
    int segments = 0;
    // lastMoving is the latest moving record and firstStopAfter the first stopped one behind it.
    // latestNonFirst is the latest stopped record whose predecessor with a fix was stopped too,
    // and prev is that predecessor.
    int lastMoving = -1, firstStopAfter = -1, latestNonFirst = -1, prev = -1;
    for (int i = 0; i < m_count; ++i)
    {
        const MtkLogRecord_S& r = m_items[i];
        if (NoFix(r))
            continue;
        if (Moving(r))
        {
            // Only a gap of more than 900 seconds between moving records opens a segment: after
            // one at 1000, a record at 1900 continues it and one at 1901 starts the next. Shorter
            // stops are bridged, and their stopped records are not passed on.
            if (lastMoving < 0 || int64_t(r.time) - int64_t(m_items[lastMoving].time) > 900)
            {
                // The closing stop of the previous segment must go out before onSegment, since the
                // callbacks add records to whichever segment was opened last.
                if (segments > 0 && firstStopAfter >= 0 &&
                    int64_t(m_items[firstStopAfter].time) - int64_t(m_items[lastMoving].time) <= 60 &&
                    !onRecord(m_items[firstStopAfter]))
                    return false;
                ++segments;
                // The lead-in must be earlier than the moving record by 60 seconds at most. As
                // latestNonFirst is never reset, this limit is what keeps out a stop from before
                // the previous segment.
                bool leadIn = latestNonFirst >= 0 && m_items[latestNonFirst].time < r.time &&
                              int64_t(r.time) - int64_t(m_items[latestNonFirst].time) <= 60;
                // The callback gets the lead-in when there is one, so that a track is named and
                // dated by its real first point.
                if (!onSegment(segments, leadIn ? m_items[latestNonFirst] : r))
                    return false;
                if (leadIn && !onRecord(m_items[latestNonFirst]))
                    return false;
            }
            if (!onRecord(r))
                return false;
            lastMoving = i;
            firstStopAfter = -1;
        }
        else
        {
            if (lastMoving >= 0 && firstStopAfter < 0)
                firstStopAfter = i;
            // The first stop after movement is excluded here because it may close the old segment;
            // no record can thus serve as both closing stop and lead-in.
            if (prev >= 0 && !Moving(m_items[prev]))
                latestNonFirst = i;
        }
        prev = i;
    }
    return true;
}

bool CMtkLogRecordArray::WriteText(FILE* f)
{
    if (m_count == 0 || !f)
        return false;
    ClassifyMotion();
    auto writeRecord = [&](const MtkLogRecord_S& r)
    {
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
        DevUnixToUtcFields(int64_t(r.time), y, mo, d, h, mi, s);
        std::string line = Printf("%02d/%02d/%02d|", mo, d, y);
        // Hours from 13 on are reduced by 12, so 13:05:09 becomes "01:05:09 PM"; noon stays 12 and
        // midnight prints as 00 AM.
        if (h < 12)
            line += Printf("%02d:%02d:%02d AM|", h, mi, s);
        else
            line += Printf("%02d:%02d:%02d PM|", h == 12 ? 12 : h - 12, mi, s);
        line += Printf("%f|%f|", r.lat, r.lon);
        line += Printf("%f|%f|", r.height, r.speed);
        // The low four reason bits, highest first: 2 gives "0010". A reason above 15 leaves
        // "0000".
        char bits[5] = "0000";
        if (r.reason <= 15)
            for (int b = 0; b < 4; ++b)
                bits[b] = (r.reason >> (3 - b)) & 1 ? '1' : '0';
        line += Printf("%s#", bits);
        fputs(line.c_str(), f);
    };
    WalkSegments(
        [&](int number, const MtkLogRecord_S&)
        {
            // The line break precedes every segment but the first, so the output does not end with
            // one.
            fputs(Printf(number == 1 ? "$%01d|" : "\r\n$%01d|", number).c_str(), f);
            return true;
        },
        [&](const MtkLogRecord_S& r)
        {
            writeRecord(r);
            return true;
        });
    return true;
}

// Pass an empty list: when a track is refused, everything in lines is handed to RemoveLogLines,
// including entries the caller put there.
bool CMtkLogRecordArray::ToTracks(kivProject_C* project, kivType_C* lineType, utList_C<kivLine_C>& lines)
{
    if (m_count == 0 || !project)
        return false;
    ClassifyMotion();
    utList_C<kivLine_C> existing;
    int lineCount = project->GetLineList(existing, nullptr, true);
    // Only the number of lines is wanted; the list itself is not used again.
    existing.RemoveAll();
    kivLine_C* line = nullptr;
    bool ok = WalkSegments(
        [&](int, const MtkLogRecord_S& first)
        {
            // Levels are computed once a track has all its points: here for the one just ended,
            // and after the walk for the last.
            if (line)
                kivLine_C::ComputeWPLevels(line, 0);
            int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
            DevUnixToUtcFields(int64_t(first.time), y, mo, d, h, mi, s);
            wchar_t name[64];
            swprintf(name, 64, L"Track%d/%02d/%02d_%02d:%02d", y, mo, d, h, mi);
            utTime_C t;
            t.SetUnixTime(int64_t(first.time), first.millisecond);
            line = AddLogTrack(project, lineType, name, t, lineCount);
            if (!line)
                return false;
            lines.AddTail(line);
            return true;
        },
        [&](const MtkLogRecord_S& r)
        {
            utTime_C t;
            t.SetUnixTime(int64_t(r.time), r.millisecond);
            kivGeoPoint_C geo(r.lon, r.lat, r.height);
            AddLogTrackPoint(project, line, geo, t, r.speed, 0, 0, 0, 0, 0, 0, 0, 0);
            return true;
        });
    if (!ok)
    {
        // A refused line leaves no half-made tracks behind.
        RemoveLogLines(lines);
        return false;
    }
    if (line)
        kivLine_C::ComputeWPLevels(line, 0);
    // False without an error when no moving record was found; lines then gains nothing.
    return line != nullptr;
}

// Works without ClassifyMotion, so stopped records become points too. As in ToTracks, a refusal
// removes all of lines.
bool CMtkLogRecordArray::ToTracksByGap(kivProject_C* project, kivType_C* lineType, utList_C<kivLine_C>& lines,
                                       int minutes)
{
    utList_C<kivLine_C> existing;
    int lineCount = project ? project->GetLineList(existing, nullptr, true) : 0;
    existing.RemoveAll();
    kivLine_C* line = nullptr;
    int64_t prevMs = 0;
    bool used = false;
    for (int i = 0; i < m_count; ++i)
    {
        const MtkLogRecord_S& r = m_items[i];
        // Skips the records whose bit is named "Simulator" in kFixNames. They do not update
        // prevMs, so gaps are measured between kept records.
        if (r.fix & 0x100)
            continue;
        int64_t ms = int64_t(r.time) * 1000 + r.millisecond;
        utTime_C t;
        t.SetUnixTime(int64_t(r.time), r.millisecond);
        // A new track starts at the first record, when time runs backwards, or after a gap longer
        // than the limit: with 10 minutes, 600001 ms splits and 600000 does not. Zero or negative
        // minutes switch off the gap test only.
        if (!line || ms < prevMs || (minutes > 0 && ms - prevMs > int64_t(minutes) * 60000))
        {
            if (line)
                kivLine_C::ComputeWPLevels(line, 0);
            int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
            // Names here use local time, whereas ToTracks names its tracks in UTC.
            DevUnixToLocalFields(int64_t(r.time), y, mo, d, h, mi, s);
            wchar_t name[64];
            swprintf(name, 64, L"Track%d/%02d/%02d_%02d:%02d", y, mo, d, h, mi);
            line = AddLogTrack(project, lineType, name, t, lineCount);
            if (!line)
            {
                RemoveLogLines(lines);
                return false;
            }
            lines.AddTail(line);
        }
        kivGeoPoint_C geo(r.lon, r.lat, r.height);
        // Fix words from 2 up are passed on negated, so 4 becomes -4; 0 and 1 both become 0.
        int order = r.fix >= 2 ? -int(r.fix) : 0;
        kivWayPoint_C* wp = AddLogTrackPoint(project, line, geo, t, r.speed, 0, 0, 0, 0, order, r.gX, r.gY, r.gZ);
        // The point of interest comes in addition to the track point and is tied to it through wp.
        if (r.reason & RCR_B)
        {
            wchar_t name[128];
            swprintf(name, 128, L"Lat:%f, Lon:%f, Ele:%f", r.lat, r.lon, double(r.height));
            AddLogPOI(project, name, wp, geo, &t);
        }
        prevMs = ms;
        used = true;
    }
    if (line)
        kivLine_C::ComputeWPLevels(line, 0);
    return used;
}

// ---- lite points ----

CGPSLogPointLiteArray::CGPSLogPointLiteArray()
    : m_count(0), m_capacity(GROW_STEP), m_items(new GPSLogPointLite_S[GROW_STEP]), m_start(0), m_end(0)
{
    DevLocalFieldsToUnix(2000, 1, 1, 0, 0, 0, m_start);
    int64_t now = int64_t(::time(nullptr));
    // The window ends 1825 days after now. If the system clock is set before 2000, the end is
    // counted from m_start, so the window is never empty.
    m_end = (now > m_start ? now : m_start) + 157680000;
}

CGPSLogPointLiteArray::~CGPSLogPointLiteArray()
{
    delete[] m_items;
}

bool CGPSLogPointLiteArray::Add(const GPSLogPointLite_S& p, uint8_t flag1, uint8_t flag2)
{
    // The signed cast rejects a fix of 0 as well as values with the top bit set. Positions exactly
    // on ±90 and ±180 are accepted.
    if (int32_t(p.fix) <= 0 || p.lat < -90 || p.lat > 90 || p.lon < -180 || p.lon > 180)
        return false;
    // Both ends of the window are exclusive. The largest unsigned 32-bit value is refused even
    // when the window reaches that far.
    if (!(m_start < p.time && p.time < m_end) || p.time == 4294967295LL)
        return false;
    if (m_count == m_capacity)
    {
        GPSLogPointLite_S* grown = new GPSLogPointLite_S[size_t(m_capacity) + GROW_STEP];
        // A byte copy suffices only while the lite point owns no memory; the full records need
        // element-wise assignment for their satellite lists.
        memcpy(grown, m_items, sizeof(GPSLogPointLite_S) * size_t(m_count));
        delete[] m_items;
        m_items = grown;
        m_capacity += GROW_STEP;
    }
    GPSLogPointLite_S& added = m_items[m_count++];
    added = p;
    // The arguments override whatever flags the passed point carried.
    added.flag1 = flag1;
    added.flag2 = flag2;
    return true;
}

GPSLogPointLite_S& CGPSLogPointLiteArray::GetAt(int index)
{
    if (index < 0 || index >= m_count)
        index = 0;
    return m_items[index];
}
