/*
 * Turns a statistic kind from 1 to 15 into a label, a unit, a text or a figure, and handles
 * purpose texts and place names. CalcTrackListStat produces the raw figure and FormatStatValue
 * makes it text, with distance, speed and altitude units taken from CUnitFormatter. For places,
 * RequestLocationName notes a point in m_PendingPlaces and calls the geocode callback;
 * SnapToLocation later matches an answer to the nearest noted point and removes it. The purpose
 * texts, empty until SetTripTypeTexts runs, and the request budget are globals of this module.
 */
#include "StatLabels.h"
#include "TripTypeOffered.h"

#include <algorithm>

#include "ProjectMgr.h"
#include "SportDataMgr.h"
#include "SportTrack.h"
#include "UnitFormatter.h"
#include "kivObj.h"
#include "kivProject.h"

namespace
{
struct StatKindRow
{
    const wchar_t* label;
    UINT stringId;
};
// Row order must match the enum, because a kind is looked up at index kind - 1: kStatMaxSpeed is 8
// and reads row 7, string id 298. A new kind needs its row at the same position.
const StatKindRow kStatKinds[kStatKindCount] = {
    {L"Total Distance", 235},       {L"Total Time", 232},
    {L"Moving Time", 237},          {L"Average Speed", 297},
    {L"Average Moving Speed", 322}, {L"Average Pace", 323},
    {L"Average Moving Pace", 324},  {L"Max Speed", 298},
    {L"Total Calories", 325},       {L"Average Heart Rate", 326},
    {L"Max Heart Rate", 327},       {L"Average Cadence", 328},
    {L"Total Ascent", 244},         {L"Total Descent", 329},
    {L"Number of Activity", 330},
};

bool ValidKind(int kind)
{
    return kind >= 1 && kind <= kStatKindCount;
}

CString g_TripTypeTexts[9];
// Each request sent takes one from this; at zero RequestLocationName does nothing until
// SetPlaceRequestBudget raises it.
int g_PlaceRequestBudget = 1000;
// Pending places closer than this to an answered point are snapped to.
const double kSnapRadius = 20.0;
} // namespace

// ---------------------------------------------------------------------------
// Labels and units

UINT GetStatLabelStringId(int kind)
{
    return ValidKind(kind) ? kStatKinds[kind - 1].stringId : 0;
}

const wchar_t* GetDefaultStatLabel(int kind)
{
    return ValidKind(kind) ? kStatKinds[kind - 1].label : L"Type";
}

CSportStatLabels::CSportStatLabels()
{
    for (int k = 1; k <= kStatKindCount; ++k)
        m_Labels[k - 1] = GetDefaultStatLabel(k);
}

void CSportStatLabels::LoadFromStrings()
{
    for (int k = 1; k <= kStatKindCount; ++k)
    {
        CString text;
        // A string that is missing or empty leaves the label as it was, so the default from the
        // constructor survives a partly translated table.
        if (text.LoadString(GetStatLabelStringId(k)) && !text.IsEmpty())
            m_Labels[k - 1] = text;
    }
}

const CString& CSportStatLabels::Get(int kind) const
{
    // Static because the function returns a reference, which must stay valid after the call for
    // kinds out of range too.
    static const CString s_type(L"Type");
    return ValidKind(kind) ? m_Labels[kind - 1] : s_type;
}

void CSportStatLabels::Set(int kind, const wchar_t* label)
{
    if (ValidKind(kind))
        m_Labels[kind - 1] = label ? label : L"";
}

CString CSportDataMgr::GetStatLabel(int kind)
{
    return m_Labels.Get(kind);
}

// The single space set first is what paces, heart rates, cadence and unknown kinds return, since
// they have no case below.
CString CSportDataMgr::GetStatUnit(int kind)
{
    const CUnitFormatter& units = CUnitFormatter::Instance();
    CString value, unit = L" ";
    switch (kind)
    {
    case kStatTotalDistance:
        // The 10.0 is only a sample to make the formatter fill in the unit; the text put in value
        // is dropped.
        units.FormatDistance(10.0, value, unit, false);
        break;
    case kStatAverageSpeed:
    case kStatAverageMovingSpeed:
    case kStatMaxSpeed:
        units.FormatSpeed(10.0, value, unit, 0);
        break;
    case kStatTotalAscent:
    case kStatTotalDescent:
        units.FormatAltitude(10.0, value, unit);
        break;
    case kStatTotalTime:
    case kStatMovingTime:
        unit = L"hr:min";
        break;
    case kStatTotalCalories:
        unit = L"Kcal";
        break;
    case kStatActivityCount:
        unit = L"#";
        break;
    }
    return unit;
}

CString FormatStatValue(double value, int kind)
{
    const CUnitFormatter& units = CUnitFormatter::Instance();
    CString text, v, u;
    // Each kind formats once: the report formats a distance for every row.
    switch (kind)
    {
    case kStatTotalDistance:
        units.FormatDistance(value, v, u, false);
        text.Format(L"%s %s", (LPCWSTR)v, (LPCWSTR)u);
        break;
    case kStatAverageSpeed:
    case kStatAverageMovingSpeed:
    case kStatMaxSpeed:
        units.FormatSpeed(value, v, u, 0);
        text.Format(L"%s %s", (LPCWSTR)v, (LPCWSTR)u);
        break;
    case kStatTotalAscent:
    case kStatTotalDescent:
        units.FormatAltitude(value, v, u);
        text.Format(L"%s %s", (LPCWSTR)v, (LPCWSTR)u);
        break;
    case kStatTotalTime:
    case kStatMovingTime:
    {
        // Fractions of a second and then leftover seconds are cut, not rounded: 3725 gives 1 hour,
        // 125 / 60 = 2 minutes, so "01hr:02min".
        LONGLONG s = (LONGLONG)value;
        LONGLONG hours = s / 3600;
        LONGLONG minutes = (s - hours * 3600) / 60;
        text.Format(L"%.2dhr:%.2dmin", (int)hours, (int)minutes);
        break;
    }
    case kStatTotalCalories:
        text.Format(L"%d Kcal", (int)value);
        break;
    case kStatActivityCount:
        text.Format(L"#%d", (int)value);
        break;
    default:
        // Paces, heart rates and cadence end here, with one decimal and no unit; a pace stays in
        // seconds, so 400 shows as "400.0".
        text.Format(L"%.1f", value);
        break;
    }
    return text;
}

// ---------------------------------------------------------------------------
// Figures over a list of trips

double CalcTrackListStat(utList_C<CSportTrack>& trips, int kind)
{
    const int n = trips.GetCount();
    if (n == 0)
        return 0.0;
    double sum = 0, best = 0;
    int defined = 0;
    utListNode_S* pos = trips.GetHeadPosition();
    while (pos)
    {
        CSportTrack* t = utList_C<CSportTrack>::GetNext(pos);
        if (!t)
            continue;
        switch (kind)
        {
        case kStatTotalDistance:
            sum += t->GetTotalDistance();
            break;
        case kStatTotalTime:
            // Ticks of 100 ns become whole seconds per trip before adding, so two trips of 1.9 s
            // sum to 2, not 3.
            sum += (double)(LONGLONG)(t->GetTotalTime() / 10000000ULL);
            break;
        case kStatMovingTime:
            sum += (double)(LONGLONG)(t->GetTotalMovingTime() / 10000000ULL);
            break;
        case kStatAverageSpeed:
            sum += t->GetAverageSpeed();
            break;
        case kStatAverageMovingSpeed:
            sum += t->GetAverageMovingSpeed();
            break;
        case kStatAveragePace:
        case kStatAverageMovingPace:
        {
            // Seconds per km; a trip that did not move has no pace.
            double speed = kind == kStatAveragePace ? t->GetAverageSpeed() : t->GetAverageMovingSpeed();
            // The test also prevents a division by zero. Trips failing it are left out of defined,
            // so they don't pull the average pace down.
            if (speed > 0)
            {
                // Cut to whole seconds per trip: 7 km/h gives 3600 / 7 = 514.
                sum += (double)(LONGLONG)(3600.0 / speed);
                ++defined;
            }
            break;
        }
        case kStatMaxSpeed:
            best = std::max(best, t->GetMaxSpeed());
            break;
        case kStatTotalAscent:
            sum += t->GetTotalAscent();
            break;
        case kStatTotalDescent:
            // The descent is parsed from the trip's text attribute, while the other figures come
            // from getters.
            sum += SportParseDouble(t->GetField(L"TotalDescent"));
            break;
        default:
            break;
        }
    }
    switch (kind)
    {
    case kStatTotalDistance:
    case kStatTotalTime:
    case kStatMovingTime:
    case kStatTotalAscent:
    case kStatTotalDescent:
        return sum;
    case kStatAverageSpeed:
    case kStatAverageMovingSpeed:
        // A plain mean over trips, not weighted by length or time: 10 km at 10 km/h and 1 km at 20
        // km/h give 15.
        return sum / n;
    case kStatAveragePace:
    case kStatAverageMovingPace:
        // Zero when no trip in the list has a pace.
        return defined ? sum / defined : 0.0;
    case kStatMaxSpeed:
        return best;
    case kStatActivityCount:
        return (double)n;
    default:
        // Calories, heart rate and cadence are not recorded for trips.
        return 0.0;
    }
}

// ---------------------------------------------------------------------------
// Purpose texts

void SetTripTypeTexts(const CString texts[9])
{
    // The array parameter is really a pointer, so the caller must supply nine strings.
    for (int i = 0; i < 9; ++i)
        g_TripTypeTexts[i] = texts[i];
}

// One entry fewer than the texts: index 8, all purposes, has none.
unsigned char g_TripTypeOffered[8] = {1, 1, 1, 1, 1, 1, 1, 1};

CString GetTripTypeText(int index)
{
    return index >= 0 && index < 9 ? g_TripTypeTexts[index] : CString();
}

// ---------------------------------------------------------------------------
// Place names

CString FindLocationName(double latitude, double longitude, double radius)
{
    return CSportDataMgr::GetInstance()->m_Locations.Find(latitude, longitude, radius);
}

void GetLocationName(double latitude, double longitude, double radius)
{
    // A name found here is not handed back; the caller has to look it up with FindLocationName.
    if (FindLocationName(latitude, longitude, radius).IsEmpty())
        RequestLocationName(latitude, longitude);
}

void RequestLocationName(double latitude, double longitude)
{
    CSportDataMgr* dm = CSportDataMgr::GetInstance();
    // Leaving before the point is noted keeps m_PendingPlaces to points that were really passed to
    // the callback.
    if (!dm->m_pfnGeoCode || g_PlaceRequestBudget <= 0)
        return;
    // Noted before the callback runs, so that an answer arriving from inside the call can already
    // be matched by SnapToLocation.
    dm->m_PendingPlaces.push_back(struLatLon{latitude, longitude});
    dm->m_pfnGeoCode(latitude, longitude, dm->m_pGeoCodeUser);
    --g_PlaceRequestBudget;
}

int GetPlaceRequestBudget()
{
    return g_PlaceRequestBudget;
}
void SetPlaceRequestBudget(int budget)
{
    g_PlaceRequestBudget = budget;
}

bool CSportDataMgr::SnapToLocation(double lat, double lon, double& outLat, double& outLon)
{
    const struLatLon* nearest = nullptr;
    // Starting at the radius makes one comparison do both jobs: a point must be strictly closer
    // than 20 and closer than the best so far. With pending points at 12 and 5, the one at 5 wins.
    double best = kSnapRadius;
    for (const struLatLon& p : m_PendingPlaces)
    {
        // This function takes longitude before latitude, the reverse of the parameters here.
        double d = kivGeoDistance(lon, lat, p.longitude, p.latitude);
        if (d < best)
        {
            best = d;
            nearest = &p;
        }
    }
    if (!nearest)
    {
        // With nothing near enough the caller gets its own coordinates back, so the outputs are
        // set on both paths.
        outLat = lat;
        outLon = lon;
        return false;
    }
    // Copied before the erase, because nearest points into the vector and erasing shifts the later
    // elements.
    outLat = nearest->latitude;
    outLon = nearest->longitude;
    // Answered: a later answer nearby is a place of its own, not this one again.
    m_PendingPlaces.erase(m_PendingPlaces.begin() + (nearest - m_PendingPlaces.data()));
    return true;
}
