// The chart window's comparison of its two markers, reached through one
// function that the graph window installs; without it no chart has markers.
#pragma once

#include <windows.h>

#include <cstdint>

struct MarkerInfo
{
    FILETIME time1, time2; // UTC
    int64_t timeDiff;      // 100-ns units, positive
    double distance1;      // km
    double distance2;      // km
    double distanceDiff;   // km, larger minus smaller
    double speed1, speed2; // km/h
    double speedDiff;      // km/h, 2 minus 1
    double averageSpeed;   // km/h
    double acceleration;   // m/s2
    double elevation1;     // m
    double elevation2;     // m
    double elevationDiff;  // m, 2 minus 1
    double grade;          // per cent
    double verticalSpeed;  // m/min
    double pointValues[4]; // values of the two markers' points
};

// chart: the chart window that notification 1011 names. False when the
// chart shows no markers, has no data or a marker has no point.
typedef bool (*GetMarkerInfo_Fn)(void* chart, MarkerInfo& info);
extern GetMarkerInfo_Fn g_pfnGetMarkerInfoOfChart;
// False without an installed function.
bool GetMarkerInfoOfChart(void* chart, MarkerInfo& info);
