// The in-memory copy of the four unit options. The application object owns
// the record and installs it at start-up; programs without one (tests of the
// lower libraries) use a process-wide fallback record. The unit writers of the
// registry options store into it at once, and the map views and pages read
// the coordinate format from it.
#pragma once

struct UnitOptions_S
{
    int nDistanceUnit; // "DistanceUnit": 0 km, 1 miles, 2 nautical miles
    int nWeightUnit;   // "WeightUnit": 0 kg, 1 pounds
    int nHeightUnit;   // "HeightUnit": 0 cm, 1 feet and inches
    int nLatLongUnit;  // "LatLongUnit": 0 deg/min/sec, 1 decimal degrees
};

// The installed record, else the fallback (which starts with the options'
// defaults 1, 0, 0, 0).
UnitOptions_S& GetUnitOptions();
// The application object's record; null puts the fallback back. The record
// must outlive its installation.
void SetUnitOptionsRecord(UnitOptions_S* record);
