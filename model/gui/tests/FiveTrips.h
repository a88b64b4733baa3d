// The trips the statistics windows' tests count, on a workspace of their
// own: A at the start, B (purpose 4) two hours later, C a day on, D two
// weeks on and E (purpose 2) 26 days on; each 5 points 0.5 km apart.
#pragma once

#include "TripTestUtil.h"

class FiveTripsTest : public WorkspaceTest
{
protected:
    const double kDay = 86400;
    CSportTrack *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *e = nullptr;

    // The five trips, their user made the active one.
    void AddTrips()
    {
        a = Trip(L"A", 0, 0);
        b = Trip(L"B", 4, 2 * 3600);
        c = Trip(L"C", 0, kDay);
        d = Trip(L"D", 0, 14 * kDay);
        e = Trip(L"E", 2, 26 * kDay);
        m_dm->m_pActiveUser = m_user;
    }
    CSportTrack* Trip(const wchar_t* name, int purpose, double startSec)
    {
        CSportTrack* t = MakeTrip(name, Straight(5, 0.5, 60, 30, startSec), purpose);
        EXPECT_NE(nullptr, t);
        return t;
    }
};
