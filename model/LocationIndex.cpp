/*
 * Answers which known place lies nearest to a position. Find first calls Refresh, which keeps the
 * lists while the database and its two change stamps are the same and rebuilds them otherwise. It
 * then cuts the band out of the sorted list and passes the candidates, together with those of the
 * loose list, to Consider, which keeps the best so far. The walk at the end measures the places
 * straight from the project, without these lists.
 */
#include "LocationIndex.h"

#include <algorithm>
#include <cmath>

#include "ProjectMgr.h"
#include "kivDB.h"
#include "kivGeo.h"
#include "kivObj.h"
#include "kivProject.h"

namespace
{

// The arc between two points is never shorter than their difference in
// latitude; the margin covers the rounding of the distance formula, which
// near zero is about a millionth of a degree.
double BandHalfWidth(double radius)
{
    // A radius worth two degrees gives 2 * 1.000001 + 0.00001 = 2.000012 degrees.
    return radius / kivKmPerDegree * (1.0 + 1e-6) + 1e-5;
}

bool BoundedLatitude(double latitude)
{
    // NaN fails both comparisons, which keeps it out of the sorted list, where it would upset the
    // ordering.
    return latitude >= -90.0 && latitude <= 90.0;
}

kivType_C* LocationType()
{
    return CProjectMgr::g_PrjMgr()->CreateType(9, L"TypeLocation");
}

} // namespace

CLocationIndex::CLocationIndex() : m_pDB(nullptr), m_nPlaceStamp(0), m_nTypeStamp(0) {}

void CLocationIndex::Clear()
{
    m_sorted.clear();
    m_loose.clear();
    // Without a database the comparison in Refresh cannot match, so the next look-up rebuilds the
    // lists.
    m_pDB = nullptr;
}

bool CLocationIndex::Refresh()
{
    kivProject_C* project = CProjectMgr::g_PrjMgr()->m_pProject;
    const kivDB_C* db = project ? project->GetDB() : nullptr;
    if (!db)
        return false;
    // The database is compared too, since the stamps of two databases could happen to be equal.
    if (db == m_pDB && db->GetChangeStamp(kivTypePOI) == m_nPlaceStamp &&
        db->GetChangeStamp(kivTypeType) == m_nTypeStamp)
        return true;
    // Emptied before the type is fetched, so that a failure leaves no outdated places behind.
    Clear();
    kivType_C* type = LocationType();
    if (!type)
        return false;
    utList_C<kivPOI_C> pois;
    project->GetPOIList(pois, nullptr, nullptr);
    int order = 0;
    utListNode_S* pos = pois.GetHeadPosition();
    while (pos)
    {
        kivPOI_C* poi = utList_C<kivPOI_C>::GetNext(pos);
        if (!poi || poi->fTypeID != type->GetID())
            continue;
        Entry e{poi->fRealLati, poi->fRealLong, kivGeoLatOf(poi->fRealLati), order++,
                poi->fName ? CString(poi->fName) : CString()};
        (BoundedLatitude(e.latitude) ? m_sorted : m_loose).push_back(e);
    }
    // std::sort may swap equal elements, so order settles equal latitudes.
    std::sort(m_sorted.begin(), m_sorted.end(),
              [](const Entry& a, const Entry& b)
              { return a.latitude < b.latitude || (a.latitude == b.latitude && a.order < b.order); });
    // Read after the type was made: making it is a change of the types.
    m_pDB = db;
    m_nPlaceStamp = db->GetChangeStamp(kivTypePOI);
    m_nTypeStamp = db->GetChangeStamp(kivTypeType);
    return true;
}

void CLocationIndex::Consider(const Entry& e, const kivGeoLat_S& latitude, double longitude, double radius,
                              const Entry*& best, double& bestKm) const
{
    double d = kivGeoDistance(longitude, latitude, e.longitude, e.terms);
    // Written as a negation so that a NaN distance is refused as well.
    if (!(d < radius))
        return;
    // The list is visited by latitude, not in project order, so ties need a rule: of orders 7 and
    // 3 at the same distance, 3 wins whichever comes first.
    if (!best || d < bestKm || (d == bestKm && e.order < best->order))
    {
        best = &e;
        bestKm = d;
    }
}

CString CLocationIndex::Find(double latitude, double longitude, double radius)
{
    if (!Refresh())
        return CString();
    const Entry* best = nullptr;
    double bestKm = radius;
    kivGeoLat_S terms = kivGeoLatOf(latitude);
    // These have no place in any band and are measured on each look-up.
    for (const Entry& e : m_loose)
        Consider(e, terms, longitude, radius, best, bestKm);
    auto first = m_sorted.begin(), last = m_sorted.end();
    // Without a usable latitude or a finite radius there is no band, and the whole sorted list is
    // measured.
    if (BoundedLatitude(latitude) && std::isfinite(radius))
    {
        double half = BandHalfWidth(radius);
        // Latitude 50 with a half-width of 0.5 keeps 49.5 to 50.5, both ends included.
        first =
            std::lower_bound(first, last, latitude - half, [](const Entry& e, double lat) { return e.latitude < lat; });
        last =
            std::upper_bound(first, last, latitude + half, [](double lat, const Entry& e) { return lat < e.latitude; });
    }
    for (auto it = first; it != last; ++it)
        Consider(*it, terms, longitude, radius, best, bestKm);
    return best ? best->name : CString();
}

CString FindLocationNameByWalk(double latitude, double longitude, double radius)
{
    kivProject_C* project = CProjectMgr::g_PrjMgr()->m_pProject;
    kivType_C* type = project ? LocationType() : nullptr;
    if (!type)
        return CString();
    utList_C<kivPOI_C> pois;
    project->GetPOIList(pois, nullptr, nullptr);
    const kivPOI_C* found = nullptr;
    double best = radius;
    utListNode_S* pos = pois.GetHeadPosition();
    while (pos)
    {
        kivPOI_C* poi = utList_C<kivPOI_C>::GetNext(pos);
        if (!poi || poi->fTypeID != type->GetID())
            continue;
        double d = kivGeoDistance(longitude, latitude, poi->fRealLong, poi->fRealLati);
        // Strictly less, so the first of equally near places stays, which is the tie rule of
        // Consider.
        if (d < best)
        {
            best = d;
            found = poi;
        }
    }
    return found && found->fName ? CString(found->fName) : CString();
}
