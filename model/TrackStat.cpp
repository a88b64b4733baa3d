/*
 * Works out a trip's statistics and stores them in its fields. The trip's point records are
 * rebuilt first; one pass over the waypoints then finds elevations and top speed, and a second
 * goes from anchor to anchor to sort distance and moving time into climbing, descending and flat.
 * The averages come last, because they divide by the sums of the second pass. Raw altitudes serve
 * the elevation fields, smoothed ones the ascent and the grades.
 */
#include "TrackStat.h"

#include <algorithm>
#include <vector>

#include "SportObj.h"
#include "SportTrack.h"
#include "TrackPoints.h"
#include "kivObj.h"

namespace
{
const LONGLONG kUnitsPerSecond = 10000000LL;
const LONGLONG kOneHour = 36000000000LL;
const LONGLONG kMaxMovingStep = 1200000000LL; // 120 s
const double kMovingSpeed = 1.0;              // km/h
const double kClimbGrade = 3.5;               // percent
const double kGradeLimit = 20.0;
const double kInvalidAltitude = -200.0;
const double kMaxValidSpeed = 3000.0;

// a / b, or 0 when the divisor is not positive.
double Ratio(double a, double b)
{
    return b > 0 ? a / b : 0.0;
}
LONGLONG Seconds(LONGLONG count)
{
    return count / kUnitsPerSecond;
}
} // namespace

void CSportTrack::CalcStatistics()
{
    kivLine_C* line = GetTrackLine();
    if (!line)
        return;
    // Rebuilt even if records are cached, so that changes to the line count. The array stays with
    // the track and is not freed here.
    ReloadPoints();
    const TrackPoint* pts = m_pPoints;
    const int n = m_nPointCount;

    const double total = line->GetLength();
    SetDoubleField(total, TrackStat::kTotalDistance);

    uint32_t sh = 0, sl = 0, eh = 0, el = 0;
    if (!line->GetTime(sh, sl))
    {
        double speed;
        if (kivWayPoint_C* first = line->GetFirstWP())
            first->GetGPSLog(sh, sl, speed);
    }
    // Without an end time the trip ends when it starts; the total time is then 0 and Ratio turns
    // the speeds over it into 0.
    if (!line->GetEndTime(eh, el))
    {
        eh = sh;
        el = sl;
    }
    SetTimeField(TrackStat::kStartTime, sh, sl);
    m_StartTime.dwHighDateTime = sh;
    m_StartTime.dwLowDateTime = sl;
    SetTimeField(TrackStat::kEndTime, eh, el);
    m_EndTime.dwHighDateTime = eh;
    m_EndTime.dwLowDateTime = el;

    const uint64_t start = ((uint64_t)sh << 32) | sl;
    const uint64_t end = ((uint64_t)eh << 32) | el;
    // With start after end the unsigned difference would wrap to a huge span, so one hour is used
    // instead.
    const LONGLONG totalTime = start > end ? kOneHour : (LONGLONG)(end - start);
    SetDurationField(TrackStat::kTotalTime, (ULONGLONG)totalTime);

    // Waypoint pass.
    double startElevation = 0, endElevation = 0;
    double maxElevation = -100000, minElevation = 100000;
    double maxSpeed = 0;
    for (int i = 0; i < n; ++i)
    {
        const kivWayPoint_C* wp = pts[i].waypoint;
        // Read from the waypoint, because the record's altitude is 0 for anything negative and
        // would hide places below sea level.
        double alt = wp->fAltitude;
        if (i == 0)
            startElevation = alt < kInvalidAltitude ? 0 : alt;
        if (i == n - 1)
            endElevation = alt < kInvalidAltitude ? 0 : alt;
        maxElevation = std::max(maxElevation, alt);
        if (alt < minElevation && alt > kInvalidAltitude)
            minElevation = alt;
        uint32_t h, l;
        double speed;
        if (wp->GetGPSLog(h, l, speed))
        {
            if (speed < 0 || speed > kMaxValidSpeed)
                speed = 0;
            maxSpeed = std::max(maxSpeed, speed);
        }
    }
    // Without a valid altitude there is no extreme to report.
    if (minElevation == 100000)
        minElevation = 0;
    if (n == 0)
        maxElevation = 0;

    const double totalAscent = n ? pts[n - 1].ascent : 0;
    const double totalDescent = n ? pts[n - 1].descent : 0;

    // Segment pass over the smoothing segments (anchor to anchor).
    double ascentDist = 0, descentDist = 0, flatDist = 0;
    LONGLONG ascentTime = 0, descentTime = 0, flatTime = 0, stoppedTime = 0;
    double maxAscentGrade = 0, maxDescentGrade = 0;
    double risingDist = 0, fallingDist = 0;
    double maxAscentVS = 0, maxDescentVS = 0;
    int a = 0;
    for (int i = 1; i < n; ++i)
    {
        if (!pts[i].anchor)
            continue;
        // An inner anchor holds the smoothed height of the segment that starts at it, as
        // BuildTrackPoints writes that one last. So dAlt is the step from one segment's mean
        // height to the next.
        double dAlt = pts[i].smoothAltitude - pts[a].smoothAltitude;
        double dDist = pts[i].distance - pts[a].distance;
        LONGLONG moving = 0, stopped = 0;
        // The step into the anchor itself belongs to no segment.
        for (int k = a + 1; k <= i - 1; ++k)
        {
            LONGLONG dt = pts[k].elapsed - pts[k - 1].elapsed;
            uint32_t h, l;
            double speed = 0;
            // The record's own speed field carries the last logged value forward; here a waypoint
            // without a log must count as standing.
            if (!pts[k].waypoint->GetGPSLog(h, l, speed))
                speed = 0;
            // A step longer than 120 s counts as stopped whatever the speed at its end.
            if (dt >= 0 && dt <= kMaxMovingStep && speed > kMovingSpeed)
                moving += dt;
            else
                stopped += dt;
        }
        // Metres over kilometres, in percent: 12 m on 0.25 km is 4.8, a climb; 8 m is 3.2, flat.
        // With no height change and no length this is NaN, which fails each comparison and ends up
        // as flat.
        double g = dAlt / (dDist * 1000.0) * 100.0;
        if (g > kClimbGrade)
        {
            ascentDist += dDist;
            ascentTime += moving;
        }
        else if (g < -kClimbGrade)
        {
            descentDist += dDist;
            descentTime += moving;
        }
        else
        {
            flatDist += dDist;
            flatTime += moving;
        }
        stoppedTime += stopped;
        // Steeper segments are left out of the maximum only; their distance and time are already
        // counted above.
        if (g < kGradeLimit)
            maxAscentGrade = std::max(maxAscentGrade, g);
        if (g > -kGradeLimit)
            maxDescentGrade = std::min(maxDescentGrade, g);
        LONGLONG segSeconds = Seconds(moving);
        // Takes in every rise, even one classed as flat, because the average grades divide the
        // whole ascent and descent by these distances.
        if (dAlt > 0)
        {
            risingDist += dDist;
            if (segSeconds > 0)
                maxAscentVS = std::max(maxAscentVS, dAlt * 60.0 / (double)segSeconds);
        }
        else if (dAlt < 0)
        {
            fallingDist += dDist;
            if (segSeconds > 0)
                maxDescentVS = std::max(maxDescentVS, -dAlt * 60.0 / (double)segSeconds);
        }
        a = i;
    }
    // The total comes from the line's times and the stops from the waypoints' logs, so they can
    // disagree; a negative moving time would wrap in the unsigned cast below.
    if (stoppedTime > totalTime)
        stoppedTime = 0;
    // Also holds the steps into the anchors, which the segment pass skips, so it can exceed the
    // sum of the three moving times.
    const LONGLONG movingTime = totalTime - stoppedTime;

    const double totalSec = (double)Seconds(totalTime);
    const double movingSec = (double)Seconds(movingTime);
    const double ascentSec = (double)Seconds(ascentTime);
    const double descentSec = (double)Seconds(descentTime);
    const double flatSec = (double)Seconds(flatTime);

    SetDoubleField(Ratio(total * 3600.0, totalSec), TrackStat::kAverageSpeed);
    SetDoubleField(Ratio(total * 3600.0, movingSec), TrackStat::kAverageMovingSpeed);
    SetDoubleField(maxSpeed, TrackStat::kMaxSpeed);
    SetDoubleField(totalAscent, TrackStat::kTotalAscent);
    SetDoubleField(totalDescent, TrackStat::kTotalDescent);
    SetDurationField(TrackStat::kTotalMovingTime, (ULONGLONG)movingTime);
    SetDurationField(TrackStat::kTotalStoppedTime, (ULONGLONG)stoppedTime);
    SetDoubleField(ascentDist, TrackStat::kAscentDist);
    SetDoubleField(descentDist, TrackStat::kDescentDist);
    SetDoubleField(flatDist, TrackStat::kFlatDist);
    SetDurationField(TrackStat::kAscentTime, (ULONGLONG)ascentTime);
    SetDurationField(TrackStat::kDescentTime, (ULONGLONG)descentTime);
    SetDurationField(TrackStat::kFlatTime, (ULONGLONG)flatTime);
    SetDoubleField(Ratio(ascentDist * 3600.0, ascentSec), TrackStat::kAscentSpeed);
    SetDoubleField(Ratio(descentDist * 3600.0, descentSec), TrackStat::kDescentSpeed);
    SetDoubleField(Ratio(flatDist * 3600.0, flatSec), TrackStat::kFlatSpeed);
    SetDoubleField(Ratio(totalAscent * 60.0, ascentSec), TrackStat::kAverageAscentVerticalSpeed);
    SetDoubleField(Ratio(totalDescent * 60.0, descentSec), TrackStat::kAverageDescentVerticalSpeed);
    SetDoubleField(maxAscentVS, TrackStat::kMaxAscentVerticalSpeed);
    SetDoubleField(maxDescentVS, TrackStat::kMaxDescentVerticalSpeed);
    // Climbs and descents add up here: 300 m up and 200 m down over 20 km give 2.5 percent.
    SetDoubleField(Ratio((totalAscent + totalDescent) * 100.0, total * 1000.0), TrackStat::kOverallGrade);
    SetDoubleField(Ratio(totalAscent * 100.0, risingDist * 1000.0), TrackStat::kAverageAscentGrade);
    const double descentGrade = Ratio(totalDescent * 100.0, fallingDist * 1000.0);
    // Stored as negative, like the maximum descent grade; the test avoids storing a negative zero.
    SetDoubleField(descentGrade > 0 ? -descentGrade : 0.0, TrackStat::kAverageDescentGrade);
    SetDoubleField(startElevation, TrackStat::kStartElevation);
    SetDoubleField(endElevation, TrackStat::kEndElevation);
    SetDoubleField(maxElevation, TrackStat::kMaxElevation);
    SetDoubleField(minElevation, TrackStat::kMinElevation);
    SetDoubleField(maxAscentGrade, TrackStat::kMaxAscentGrade);
    SetDoubleField(maxDescentGrade, TrackStat::kMaxDescentGrade);
    SetDoubleField(TrackStat::kVersion, TrackStat::kDBVersion);
}
