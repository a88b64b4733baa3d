// The simulated logger's log of the download tests: three drives on two
// days, the second only 0.9 km and so too short for a trip.
#pragma once

#include <cstdint>
#include <string>

#include "LogImage.h"
#include "SimClient.h"

namespace threedrives
{

const uint32_t kT0 = 1714552200; // 2024-05-01 08:30:00 UTC

struct Drive_S
{
    uint32_t start;
    int steps; // of 0.0005 degree north (55.6 m), one every 5 s
    bool becomesTrip;
};

const Drive_S kDrives[] = {
    {kT0, 60, true},               // 3.3 km
    {kT0 + 3 * 3600, 16, false},   // 0.9 km: too short for a trip
    {kT0 + 86400 + 600, 90, true}, // 5.0 km, the next day
};

const double kKmPerStep = 0.0005 * 111.195;

// A stay at the end of the last drive, for the screen check's customer
// visit: 20 minutes creeping 0.11 m north every 5 s, within a customer's
// visit radius of where the drive stopped.
const int kStayPoints = 240;
const double kStayStep = 0.000001;

inline double LatOf(int step)
{
    return 48.0 + step * 0.0005;
}

inline double LonOf(const Drive_S& d)
{
    return 11.0 + d.start % 7 * 0.01;
}

// Where the last drive stops (latitude, longitude): a customer there is
// visited when the log has the stay.
inline void StayPlace(double& lat, double& lon)
{
    const Drive_S& last = kDrives[sizeof(kDrives) / sizeof(kDrives[0]) - 1];
    lat = LatOf(last.steps);
    lon = LonOf(last);
}

// Resets the simulator and writes the drives into its flash (with the stay
// when asked); its transcript is empty afterwards.
inline bool Load(SimClient& sim, bool withStay = false)
{
    sim.Reset();
    LogImageBuilder b(0x2003F);
    int records = 0;
    const size_t count = sizeof(kDrives) / sizeof(kDrives[0]);
    for (size_t n = 0; n < count; ++n)
    {
        const Drive_S& d = kDrives[n];
        const int stay = withStay && n + 1 == count ? kStayPoints : 0;
        for (int i = 0; i <= d.steps + stay; ++i, ++records)
        {
            ImgPoint p;
            p.utc = d.start + i * 5;
            p.lat = i <= d.steps ? LatOf(i) : LatOf(d.steps) + (i - d.steps) * kStayStep;
            p.lon = LonOf(d);
            p.speed = 40;
            b.AddPoint(p);
        }
    }
    if (!sim.Image(0, b.Build()))
        return false;
    sim.Set("used", std::to_string(b.UsedBytes()));
    sim.Set("records", std::to_string(records));
    sim.Clear();
    return true;
}

} // namespace threedrives
