// Statistic labels and text forms, figures over lists of trips and names of
// known places.
#include <limits>

#include "LocationIndex.h"
#include "kivObj.h"
#include "kivProject.h"
#include "StatLabels.h"
#include "TripTestUtil.h"
#include "UnitFormatter.h"

TEST(StatTextTest, FormsOfTheKinds)
{
    // The formatter is one shared instance, so a test that depends on the unit sets it first.
    CUnitFormatter::Instance().m_distanceUnit = CUnitFormatter::Kilometres;
    // Times, speeds, heights and calories are cut, not rounded: 57.9 gives 57 km/h, and 3725.9 s
    // are 1 h 2 min with the seconds dropped. Kinds with a decimal are rounded: 72.26 gives 72.3.
    // Hours run past 24, so 90061 s are 25 h 1 min. A kind without a form of its own, such as 99,
    // gets one decimal and no unit.
    struct
    {
        double value;
        int kind;
        const wchar_t* text;
    } cases[] = {
        {3725.9, 2, L"01hr:02min"}, {2.5, 9, L"2 Kcal"},         {3.0, 15, L"#3"},
        {72.26, 10, L"72.3"},       {12.34, 1, L"12.3 km"},      {57.9, 4, L"57 km/h"},
        {250.7, 13, L"250 m"},      {90061.0, 3, L"25hr:01min"}, {1.24, 99, L"1.2"},
    };
    for (auto& c : cases)
        EXPECT_EQ(FormatStatValue(c.value, c.kind), CString(c.text)) << c.kind;
}

TEST(StatTextTest, LabelsAndUnits)
{
    CUnitFormatter::Instance().m_distanceUnit = CUnitFormatter::Miles;
    CSportDataMgr* dm = CSportDataMgr::GetInstance();
    EXPECT_EQ(dm->GetStatLabel(1), CString(L"Total Distance"));
    EXPECT_EQ(dm->GetStatLabel(15), CString(L"Number of Activity"));
    // The labelled kinds are 1 to 15; the numbers just outside, 0 and 16, both give "Type".
    EXPECT_EQ(dm->GetStatLabel(0), CString(L"Type"));
    EXPECT_EQ(dm->GetStatLabel(16), CString(L"Type"));
    EXPECT_EQ(dm->GetStatUnit(1), CString(L"mi"));
    EXPECT_EQ(dm->GetStatUnit(8), CString(L"mph"));
    EXPECT_EQ(dm->GetStatUnit(14), CString(L"ft"));
    EXPECT_EQ(dm->GetStatUnit(3), CString(L"hr:min"));
    EXPECT_EQ(dm->GetStatUnit(9), CString(L"Kcal"));
    EXPECT_EQ(dm->GetStatUnit(15), CString(L"#"));
    EXPECT_EQ(dm->GetStatUnit(6), CString(L" "));
    // Set back for later tests, as the formatter outlives this one. The checks above are EXPECTs,
    // so this line is reached even when one of them fails.
    CUnitFormatter::Instance().m_distanceUnit = CUnitFormatter::Kilometres;
}

TEST(StatTextTest, TripTypeTexts)
{
    // The position in the array is the type number, 0 to 8. Numbers outside it give an empty text.
    CString texts[9] = {L"Business", L"Charity", L"Commute", L"Medical", L"Personal",
                        L"Other",    L"Public",  L"Private", L"All"};
    SetTripTypeTexts(texts);
    EXPECT_EQ(GetTripTypeText(0), CString(L"Business"));
    EXPECT_EQ(GetTripTypeText(8), CString(L"All"));
    EXPECT_EQ(GetTripTypeText(9), CString());
    EXPECT_EQ(GetTripTypeText(-1), CString());
}

class ListStatTest : public WorkspaceTest
{
protected:
    // A trip object over a bare index line with the given stored figures.
    CSportTrack* Trip(double avgSpeed, double distance, int seconds, double descent)
    {
        kivLine_C* index = kivLine_C::CreateLine(Main(), L"T", GetTrackType(), nullptr, nullptr);
        CSportTrack* trip = new CSportTrack(index, m_user);
        trip->SetDoubleField(avgSpeed, L"FieldAverageSpeed");
        trip->SetDoubleField(avgSpeed, L"FieldAverageMovingSpeed");
        trip->SetDoubleField(distance, L"FieldTotalDistance");
        trip->SetDoubleField(avgSpeed * 1.5, L"FieldMaxSpeed");
        trip->SetDurationField(L"FieldTotalTime", (ULONGLONG)seconds * kSecond);
        trip->SetDurationField(L"TotalMovingTime", (ULONGLONG)seconds * kSecond);
        trip->SetDoubleField(descent, L"TotalDescent");
        trip->SetDoubleField(descent * 2, L"TotalAscent");
        return trip;
    }
};

TEST_F(ListStatTest, SumsMeansAndExtremes)
{
    utList_C<CSportTrack> trips;
    trips.AddTail(Trip(40, 20, 1800, 10));
    trips.AddTail(Trip(60, 30, 1800, 15));
    // Distances add up: 20 + 30 = 50.
    EXPECT_DOUBLE_EQ(CalcTrackListStat(trips, 1), 50.0);
    EXPECT_DOUBLE_EQ(CalcTrackListStat(trips, 2), 3600.0);
    EXPECT_DOUBLE_EQ(CalcTrackListStat(trips, 3), 3600.0);
    // The mean of 40 and 60. Distance over time would also give 50 here; StandingTripsHaveNoPace
    // tells the two apart.
    EXPECT_DOUBLE_EQ(CalcTrackListStat(trips, 4), 50.0);
    EXPECT_DOUBLE_EQ(CalcTrackListStat(trips, 5), 50.0);
    // Average pace: the mean of 90 and 60 s per km, not their sum.
    EXPECT_DOUBLE_EQ(CalcTrackListStat(trips, 6), 75.0);
    EXPECT_DOUBLE_EQ(CalcTrackListStat(trips, 7), 75.0);
    // The highest top speed, 60 * 1.5 = 90, and not a sum or a mean.
    EXPECT_DOUBLE_EQ(CalcTrackListStat(trips, 8), 90.0);
    // Ascent is the sum 20 + 30 and descent the sum 10 + 15.
    EXPECT_DOUBLE_EQ(CalcTrackListStat(trips, 13), 50.0);
    EXPECT_DOUBLE_EQ(CalcTrackListStat(trips, 14), 25.0);
    EXPECT_DOUBLE_EQ(CalcTrackListStat(trips, 15), 2.0);
    // Nothing is recorded for calories, heart rate and cadence.
    for (int kind : {9, 10, 11, 12, 0, 16})
        EXPECT_DOUBLE_EQ(CalcTrackListStat(trips, kind), 0.0) << kind;
}

TEST_F(ListStatTest, StandingTripsHaveNoPace)
{
    utList_C<CSportTrack> trips;
    trips.AddTail(Trip(0, 0, 600, 0));
    // A speed of 0 has no pace, as 3600 / 0 cannot be formed, so a list of standing trips gives 0.
    EXPECT_DOUBLE_EQ(CalcTrackListStat(trips, 6), 0.0);
    trips.AddTail(Trip(40, 20, 1800, 0));
    // The standing trip is left out of the divisor as well: the pace is 3600 / 40 = 90, not 45.
    EXPECT_DOUBLE_EQ(CalcTrackListStat(trips, 6), 90.0);
    // The mean speed does count the standing trip: (0 + 40) / 2 = 20, where distance over time
    // would give 30.
    EXPECT_DOUBLE_EQ(CalcTrackListStat(trips, 4), 20.0);
}

TEST_F(ListStatTest, EmptyListGivesZeroForEveryKind)
{
    // With no trips a mean would divide by zero, and a NaN would fail the comparison with 0.
    utList_C<CSportTrack> none;
    for (int kind = 0; kind <= 16; ++kind)
        EXPECT_DOUBLE_EQ(CalcTrackListStat(none, kind), 0.0) << kind;
}

class PlaceNameTest : public WorkspaceTest
{
protected:
    // Places lie on the meridian 8.0, so distances between them are plain differences in
    // kilometres. kivGeoPoint_C takes the longitude first, while the look-ups take the latitude
    // first.
    void AddPlace(LPCWSTR name, double northKm)
    {
        kivType_C* type = CProjectMgr::g_PrjMgr()->CreateType(9, L"TypeLocation");
        ASSERT_NE(kivPOI_C::CreatePOI(Main(), name, type, kivPoint_C(-1, -1), kivGeoPoint_C(8.0, LatOf(northKm), 0),
                                      nullptr, false),
                  nullptr);
    }
    // Static, so that it fits a plain function pointer; user must point to the test's vector of
    // latitude and longitude pairs.
    static void Record(double lat, double lon, void* user)
    {
        static_cast<std::vector<std::pair<double, double>>*>(user)->push_back({lat, lon});
    }
    void TearDown() override
    {
        // The user pointer refers to a local vector of the test, which is gone by now, so the
        // callback must not stay set for later tests.
        m_dm->m_pfnGeoCode = nullptr;
        m_dm->m_pGeoCodeUser = nullptr;
        SetPlaceRequestBudget(1000);
        WorkspaceTest::TearDown();
    }
};

TEST_F(PlaceNameTest, NearestKnownPlaceWithinTheRadius)
{
    AddPlace(L"Office", 0.09);
    AddPlace(L"Depot", 0.05);
    AddPlace(L"Far", 0.11);
    // Office, 0.09 km away, is also within the radius and was added first, but Depot is nearer at
    // 0.05 km.
    EXPECT_EQ(FindLocationName(LatOf(0), 8.0, 0.1), CString(L"Depot"));
    // From 0.2 km north, Far is 0.09 km away and Office 0.11 km, just outside the radius.
    EXPECT_EQ(FindLocationName(LatOf(0.2), 8.0, 0.1), CString(L"Far"));
    // The nearest place, Depot, is 0.16 km away, so no name is given.
    EXPECT_EQ(FindLocationName(LatOf(-0.11), 8.0, 0.1), CString());
    // Other POI types are not places.
    kivType_C* other = CProjectMgr::g_PrjMgr()->CreateType(9, L"TypeCustomer");
    kivPOI_C::CreatePOI(Main(), L"Customer", other, kivPoint_C(-1, -1), kivGeoPoint_C(8.0, LatOf(-0.2), 0), nullptr,
                        false);
    EXPECT_EQ(FindLocationName(LatOf(-0.2), 8.0, 0.1), CString());
}

// The index must name what a walk over every place names, also after places
// were added, moved, renamed, retyped and deleted since it was built.
TEST_F(PlaceNameTest, IndexNamesWhatAWalkNamesThroughEdits)
{
    CProjectMgr* pm = CProjectMgr::g_PrjMgr();
    kivType_C* type = pm->CreateType(9, L"TypeLocation");
    // Takes the longitude before the latitude, the reverse of the query rows below.
    auto place = [&](LPCWSTR name, double lon, double lat)
    { return kivPOI_C::CreatePOI(Main(), name, type, kivPoint_C(-1, -1), kivGeoPoint_C(lon, lat, 0), nullptr, false); };
    kivPOI_C* office = place(L"Office", 8.0, LatOf(0.05));
    place(L"Twin A", 8.0, LatOf(1.0));
    place(L"Twin B", 8.0, LatOf(1.0)); // the same spot: the first one names it
    place(L"North", 170.0, 89.9999);   // near the pole, across it from the query
    place(L"Dateline", 179.9995, -10.0);
    place(L"Beyond", 8.0, 95.0); // the pole's far side: the spot of (85, 188)
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Covers ordinary spots, the pole, the date line, and radii that are zero, negative, huge or
    // NaN. Odd inputs need no fixed answer here; the walk and the index just have to agree on
    // them.
    const struct
    {
        double lat, lon, radius;
    } queries[] = {
        {LatOf(0), 8.0, 0.1},    {LatOf(1.0), 8.0, 0.1}, {LatOf(0.5), 8.0, 2.0},  {LatOf(0.6), 8.0, 0.1},
        {89.9999, -10.0, 0.1},   {90.0, 0.0, 2.0},       {-10.0, -179.9995, 0.2}, {85.0, 188.0, 0.1},
        {LatOf(0.05), 8.0, 0.0}, {LatOf(0), 8.0, -1.0},  {-40.0, 8.0, 1e9},       {nan, 8.0, 0.1},
        {LatOf(0), 8.0, nan},    {LatOf(0), nan, 0.1},
    };
    // Runs all the queries after each edit, so that an index left stale by that edit shows up
    // under the step's name.
    auto agree = [&](const char* step)
    {
        for (const auto& q : queries)
            EXPECT_EQ(FindLocationNameByWalk(q.lat, q.lon, q.radius), FindLocationName(q.lat, q.lon, q.radius))
                << step << " at " << q.lat << ", " << q.lon << " within " << q.radius;
    };
    agree("built");
    EXPECT_EQ(FindLocationName(LatOf(0), 8.0, 0.1), CString(L"Office"));
    EXPECT_EQ(FindLocationName(LatOf(1.0), 8.0, 0.1), CString(L"Twin A"));
    // Both points are 0.0001 degree from the pole on opposite meridians, about 22 m apart although
    // their longitudes differ by 180.
    EXPECT_EQ(FindLocationName(89.9999, -10.0, 0.1), CString(L"North"));
    // The longitudes are 0.001 degree apart across the date line, about 0.11 km at this latitude.
    EXPECT_EQ(FindLocationName(-10.0, -179.9995, 0.2), CString(L"Dateline"));
    // Latitude 95 lies 5 degrees past the pole, which is latitude 85 on the opposite meridian, 8 +
    // 180 = 188.
    EXPECT_EQ(FindLocationName(85.0, 188.0, 0.1), CString(L"Beyond"));

    // At 0.01 km it beats Office at 0.05 km.
    kivPOI_C* closer = place(L"Closer", 8.0, LatOf(0.01));
    agree("added");
    EXPECT_EQ(FindLocationName(LatOf(0), 8.0, 0.1), CString(L"Closer"));
    // Office now lies on the query point itself and wins over Closer again.
    office->SetGeoPoint(kivGeoPoint_C(8.0, LatOf(0), 0));
    agree("moved");
    EXPECT_EQ(FindLocationName(LatOf(0), 8.0, 0.1), CString(L"Office"));
    office->SetName(L"Head Office");
    agree("renamed");
    EXPECT_EQ(FindLocationName(LatOf(0), 8.0, 0.1), CString(L"Head Office"));
    // With another type, Office is no longer a place although it has not moved, so Closer names
    // the spot.
    office->SetType(pm->CreateType(9, L"TypeCustomer"));
    agree("retyped");
    EXPECT_EQ(FindLocationName(LatOf(0), 8.0, 0.1), CString(L"Closer"));
    // Nothing is left within the radius: the twins are 1 km away.
    closer->DeletePOI();
    agree("deleted");
    EXPECT_EQ(FindLocationName(LatOf(0), 8.0, 0.1), CString());
    // The places go with their type, so Twin A is no longer found either.
    ASSERT_TRUE(type->DeleteType(true));
    agree("type deleted");
    EXPECT_EQ(FindLocationName(LatOf(1.0), 8.0, 0.1), CString());
    EXPECT_NE(Main()->FindTopType(9, L"TypeLocation"), nullptr); // made again by the look-up
}

TEST_F(PlaceNameTest, UnnamedPointsAreRequestedWithinTheBudget)
{
    std::vector<std::pair<double, double>> asked;
    // The budget does not matter at this point: without a callback, an unnamed point is neither
    // asked for nor kept as pending.
    GetLocationName(47.5, 8.5, 0.1); // no callback yet: nothing queued
    EXPECT_TRUE(m_dm->m_PendingPlaces.empty());

    m_dm->m_pfnGeoCode = &PlaceNameTest::Record;
    m_dm->m_pGeoCodeUser = &asked;
    AddPlace(L"Office", 0);
    GetLocationName(LatOf(0.05), 8.0, 0.1); // known: no request
    EXPECT_TRUE(asked.empty());

    // Each request spends one unit, a repeated point included, so the third point is neither asked
    // for nor queued.
    SetPlaceRequestBudget(2);
    GetLocationName(47.5, 8.5, 0.1);
    GetLocationName(47.5, 8.5, 0.1); // asked twice, queued twice
    GetLocationName(47.6, 8.5, 0.1); // the budget is used up
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(m_dm->m_PendingPlaces.size(), 2u);
    EXPECT_EQ(GetPlaceRequestBudget(), 0);

    // The geocoder's answer is snapped to the point that was asked for,
    // which is answered then: each pending point takes one answer.
    double lat = 0, lon = 0;
    EXPECT_FALSE(m_dm->SnapToLocation(48.0, 8.5, lat, lon)); // 55 km away
    // Without a match the given point is still written to the outputs.
    EXPECT_DOUBLE_EQ(lat, 48.0);
    for (int answer = 0; answer < 2; ++answer)
    {
        // The answer is about 60 m from the pending point, near enough to be replaced by exactly
        // 47.5, 8.5. Each match removes one of the two equal entries, so 1 and then 0 remain.
        EXPECT_TRUE(m_dm->SnapToLocation(47.5005, 8.5003, lat, lon)) << answer;
        EXPECT_DOUBLE_EQ(lat, 47.5);
        EXPECT_DOUBLE_EQ(lon, 8.5);
        EXPECT_EQ(m_dm->m_PendingPlaces.size(), 1u - answer);
    }
    // Nothing is pending any more, so the same answer now comes back unchanged.
    EXPECT_FALSE(m_dm->SnapToLocation(47.5005, 8.5003, lat, lon));
    EXPECT_DOUBLE_EQ(lat, 47.5005);
}
