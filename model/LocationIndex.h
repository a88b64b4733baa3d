// Names of known places (store places of the type "TypeLocation" in the main
// project) by position. The places are kept sorted by latitude, so that a
// look-up measures only those in the band of latitudes the radius reaches
// instead of every place of the project. The index is rebuilt from the
// project whenever the store reports a change of its places or types, so
// it always answers what a walk over every place would.
#pragma once

#include <afx.h>

#include <cstdint>
#include <vector>

#include "kivGeo.h"

class kivDB_C;

class CLocationIndex
{
public:
    CLocationIndex();

    // Name of the nearest known place strictly closer than radius km (the
    // first in the project's order of equally near ones), or empty. The
    // place type is created when the project lacks it. Empty without a
    // main project.
    CString Find(double latitude, double longitude, double radius);
    // Forgets the places (the workspace closes).
    void Clear();

private:
    struct Entry
    {
        double latitude;
        double longitude;
        kivGeoLat_S terms; // computed once, not per look-up
        int order;         // position in the project's list of places
        CString name;
    };

    bool Refresh();
    void Consider(const Entry& e, const kivGeoLat_S& latitude, double longitude, double radius, const Entry*& best,
                  double& bestKm) const;

    std::vector<Entry> m_sorted; // by latitude, then order
    std::vector<Entry> m_loose;  // latitudes no band can bound (out of range)
    const kivDB_C* m_pDB;
    uint64_t m_nPlaceStamp;
    uint64_t m_nTypeStamp;
};

// The same answer by measuring every place of the project, as the index
// must give it; for checks and the benchmark.
CString FindLocationNameByWalk(double latitude, double longitude, double radius);
