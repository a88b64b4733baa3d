// Flat point records derived from a line (distance, time, speed, smoothed
// altitude, grades, ascent, gaps) and the customer visits of a trip.
#pragma once

#include <windows.h>

#include <afx.h>

class kivLine_C;
class kivWayPoint_C;
class CCustomer;

struct TrackPoint
{
    kivWayPoint_C* waypoint;
    double distance;       // km from the first waypoint
    double speed;          // km/h
    BYTE anchor;           // ends a smoothing segment
    double altitude;       // m, 0 when negative
    double smoothAltitude; // m
    double grade;          // percent
    double ascent;         // m, cumulative
    double descent;        // m, cumulative, positive
    LONGLONG elapsed;      // 100-ns units since the first waypoint
    BYTE gap;              // next record more than 180 s later
    int mark;              // 0 keep; the point filters write 1 or 2
};

struct TrackPointInfo
{
    kivWayPoint_C* waypoint; // null for an invalid index
    double longitude;
    double latitude;
    double speed;
    LONGLONG pace; // 100-ns units per km
    double altitude;
    double distance;
    FILETIME time;
    LONGLONG elapsed;
    BYTE gap;
};

class CCustomerVisit
{
public:
    CCustomer* customer;
    FILETIME start;
    FILETIME end;
};

// A new array of one record per waypoint of the line (free it with
// FreeTrackPoints, nothing else: the largest freed array is kept for the
// next build); null and count 0 for a line without waypoints or when the
// memory cannot be had.
TrackPoint* BuildTrackPoints(kivLine_C* line, int& count);
void FreeTrackPoints(TrackPoint* points);
// Gives the kept array back to the system once no build follows soon (after
// an import); returns its number of records, 0 when none was kept.
size_t ReleaseSpareTrackPoints();

// "%dhr %.2dmin %.2dsec" of a 100-ns count.
void FormatDuration(LONGLONG count, CString& text);

// Span of two records' elapsed times.
const LONGLONG kGapLimit = 1800000000LL; // 180 s
