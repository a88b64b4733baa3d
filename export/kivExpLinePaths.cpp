/*
 * Derives length, count, bounds and path texts from a line's chain of waypoints. The functions go
 * through ForEachWP, which follows the chain from the first waypoint to the last and tells the
 * callback when it is at the end. The path writers take positions through Position, which applies
 * the China offset on request, and emit either encoded number strings or [lat,lon] pairs. The
 * number encoders share one static string, so each result must be copied before the next call.
 */
#include <cmath>
#include <string>
#include <vector>

#include "kivDB.h"
#include "kivExpStoreSeams.h"
#include "kivExportText.h"

namespace {

kivGeoPoint_C Position(const kivWayPoint_C* wp, bool china) {
    kivGeoPoint_C p = wp->GetGeoPoint();
    return china ? kivExpToChinaOffset(p) : p;
}

// Drops 0,0 and positions outside the accepted range; note that latitude must be below 89 but
// longitude may reach 180 on both sides.
bool Writable(const kivGeoPoint_C& p) {
    if (p.x == 0 && p.y == 0) return false;
    return p.y < 89 && p.y > -90 && p.x <= 180 && p.x >= -180;
}

void AppendPair(std::wstring& out, const kivGeoPoint_C& p) {
    char buffer[820];
    int n = kivFormatFixed(buffer, p.y, 6);
    buffer[n++] = ',';
    n += kivFormatFixed(buffer + n, p.x, 6);
    out += L'[';
    for (int i = 0; i < n; ++i) out += wchar_t(buffer[i]);
    out += L']';
}

// Walks a line's chain; the bound stops a looped chain.
template <class F>
void ForEachWP(const kivLine_C* line, F f) {
    kivDB_C* db = line ? line->GetDB() : nullptr;
    if (!db) return;
    // No chain can hold more waypoints than the store does, so this count is enough for a complete
    // walk.
    uint32_t steps = db->CountObj(kivTypeWP);
    kivWayPoint_C* last = line->GetLastWP();
    for (kivWayPoint_C* wp = line->GetFirstWP(); wp && steps; --steps) {
        bool isLast = wp == last;
        f(wp, isLast);
        if (isLast) break;
        wp = wp->GetNext();
    }
}

std::wstring g_encoded;

}  // namespace

double kivExpLineLength(const kivLine_C* line) {
    double km = 0;
    const kivWayPoint_C* prev = nullptr;
    ForEachWP(line, [&](const kivWayPoint_C* wp, bool) {
        // An invalid waypoint still becomes prev, so the stretches on both sides of it add 0 and
        // the gap is not bridged.
        if (prev) km += kivExpGeoPointDistance(prev->GetGeoPoint(), wp->GetGeoPoint());
        prev = wp;
    });
    return km;
}

int kivExpLineWPCount(const kivLine_C* line) {
    int n = 0;
    ForEachWP(line, [&](const kivWayPoint_C*, bool) { ++n; });
    return n;
}

bool kivExpLineBox(const kivLine_C* line, kivGeoRect_C& box) {
    box = kivGeoRect_C();
    ForEachWP(line, [&](const kivWayPoint_C* wp, bool) {
        kivGeoPoint_C p = wp->GetGeoPoint();
        if (p.IsValid()) box.Extend(p.x, p.y);
    });
    return box.IsValid();
}

// Writes five bits at a time, lowest first, adding 32 to every group but the last and then 63 to
// reach printable characters. For 100 the groups are 4 and 3: 4+32+63 is 'c', 3+63 is 'B', giving
// "cB". A group can come out as a backslash, hence the script escaping.
const wchar_t* kivExpEncodeNumber(int n) {
    g_encoded.clear();
    unsigned v = unsigned(n);
    while (v >= 32) {
        g_encoded += wchar_t(((v & 31) | 32) + 63);
        v >>= 5;
    }
    g_encoded += wchar_t(v + 63);
    utString_C escaped(g_encoded.c_str());
    escaped.EscapeJs();
    g_encoded.assign(escaped.GetText(), size_t(escaped.GetLength()));
    return g_encoded.c_str();
}

// Moves the sign into the lowest bit so that small negative numbers stay short: 3 becomes 6, and
// -3 becomes 5.
const wchar_t* kivExpEncodeSignedNumber(int n) {
    unsigned v = unsigned(n) << 1;
    return kivExpEncodeNumber(int(n < 0 ? ~v : v));
}

bool kivExpGetEncodedPath(const kivLine_C* line, utTextBuffer_C* points, utTextBuffer_C* levels,
                          bool china) {
    if (!points || !levels || !line || !line->GetFirstWP() || !line->GetLastWP()) return false;
    points->Clear();
    levels->Clear();
    int prevLat = 0, prevLon = 0;
    kivWayPoint_C* first = line->GetFirstWP();
    ForEachWP(line, [&](const kivWayPoint_C* wp, bool isLast) {
        int level = wp->GetLevel();
        // Waypoints with a negative level are left out, but the two ends are kept so that the path
        // keeps its full extent.
        if (level < 0 && wp != first && !isLast) return;
        kivGeoPoint_C p = Position(wp, china);
        // Differences are taken between the rounded values, not the raw ones, so rounding errors
        // do not add up along the path.
        int ilat = int(std::floor(p.y * 100000)), ilon = int(std::floor(p.x * 100000));
        points->Append(kivExpEncodeSignedNumber(ilat - prevLat));
        points->Append(kivExpEncodeSignedNumber(ilon - prevLon));
        prevLat = ilat;
        prevLon = ilon;
        levels->Append(kivExpEncodeNumber(17 - level));
    });
    return true;
}

bool kivExpGetPathJson(const kivLine_C* line, int& count, utString_C& text, bool china,
                       kivGeoPoint_C* maxPt, kivGeoPoint_C* minPt) {
    count = 0;
    if (!line || !line->GetFirstWP() || !line->GetLastWP()) return false;
    // These start values survive when no point is writable: the text is then "[]", the maximum
    // lies below the minimum and the result is still true, so check count before using the bounds.
    double maxLat = -1000, maxLon = -1000, minLat = 1000, minLon = 1000;
    std::wstring out = L"[";
    kivWayPoint_C* first = line->GetFirstWP();
    ForEachWP(line, [&](const kivWayPoint_C* wp, bool isLast) {
        if (wp->GetLevel() < 0 && wp != first && !isLast) return;
        kivGeoPoint_C p = Position(wp, china);
        if (!Writable(p)) return;
        if (count > 0) out += L',';
        AppendPair(out, p);
        ++count;
        maxLat = std::fmax(maxLat, p.y);
        maxLon = std::fmax(maxLon, p.x);
        minLat = std::fmin(minLat, p.y);
        minLon = std::fmin(minLon, p.x);
    });
    out += L']';
    text.Assign(out.c_str(), int(out.size()));
    if (maxPt) *maxPt = kivGeoPoint_C(maxLon, maxLat, 0);
    if (minPt) *minPt = kivGeoPoint_C(minLon, minLat, 0);
    return true;
}

// Appends up to 100 pairs without enclosing brackets: the first waypoint, 98 samples and the last.
// Short lines repeat waypoints, and unwritable positions are dropped.
bool kivExpGetSampledPathJson(const kivLine_C* line, utString_C& text, bool china) {
    int n = kivExpLineWPCount(line);
    if (n < 2) return false;
    std::vector<const kivWayPoint_C*> wps;
    wps.reserve(size_t(n));
    ForEachWP(line, [&](const kivWayPoint_C* wp, bool) { wps.push_back(wp); });
    std::wstring out;
    bool firstWritten = false;
    auto write = [&](const kivWayPoint_C* wp) {
        kivGeoPoint_C p = Position(wp, china);
        if (!Writable(p)) return;
        if (firstWritten) out += L',';
        AppendPair(out, p);
        firstWritten = true;
    };
    auto unixTime = [](const kivWayPoint_C* wp) -> int64_t {
        uint64_t t;
        double speed;
        return kivExpWaypointLog(wp, t, speed) ? kivUnixSeconds(t) : 0;
    };
    int64_t timeStep = 0;
    uint64_t start, end;
    if (kivExpLineTime(line, start) && kivExpLineEndTime(line, end)) {
        int64_t s = kivUnixSeconds(start), e = kivUnixSeconds(end);
        // Whole seconds: a line lasting under 100 seconds gives 0 and is sampled by index instead.
        if (e > s) timeStep = (e - s) / 100;
    }
    write(wps[0]);
    size_t cur = 0;
    if (timeStep > 0) {
        int64_t t = unixTime(wps[0]);
        for (int j = 1; j <= 98; ++j) {
            t += timeStep;
            // Stops at the last waypoint logged before t. cur is never reset, so the samples cost
            // one pass over the line.
            while (cur + 1 < wps.size() && unixTime(wps[cur]) < t && unixTime(wps[cur + 1]) < t)
                ++cur;
            write(wps[cur]);
        }
    } else {
        // With 250 waypoints the step is 2.5, so the samples take indexes 2, 5, 7 and so on up to
        // 245.
        double step = n / 100.0, position = 0;
        for (int j = 1; j <= 98; ++j) {
            position += step;
            size_t index = size_t(std::floor(position));
            if (index >= wps.size()) index = wps.size() - 1;
            write(wps[index]);
        }
    }
    write(wps.back());
    text.Append(out.c_str());
    return true;
}
