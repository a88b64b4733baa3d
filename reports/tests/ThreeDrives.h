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

// Resets the simulator and writes the drives into its flash; its transcript
// is empty afterwards.
inline bool Load(SimClient& sim)
{
    sim.Reset();
    LogImageBuilder b(0x2003F);
    int records = 0;
    for (const Drive_S& d : kDrives)
    {
        for (int i = 0; i <= d.steps; ++i, ++records)
        {
            ImgPoint p;
            p.utc = d.start + i * 5;
            p.lat = 48.0 + i * 0.0005;
            p.lon = 11.0 + d.start % 7 * 0.01;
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
