// Statistic kinds with their labels and text forms, figures over lists of
// trips, trip-purpose display texts and names of known places.
#pragma once

#include <afx.h>

#include "utList.h"

class CSportTrack;

enum
{
    kStatTotalDistance = 1,
    kStatTotalTime,
    kStatMovingTime,
    kStatAverageSpeed,
    kStatAverageMovingSpeed,
    kStatAveragePace,
    kStatAverageMovingPace,
    kStatMaxSpeed,
    kStatTotalCalories,
    kStatAverageHeartRate,
    kStatMaxHeartRate,
    kStatAverageCadence,
    kStatTotalAscent,
    kStatTotalDescent,
    kStatActivityCount,
    kStatKindCount = 15
};

// The fifteen labels in the order of the kinds.
class CSportStatLabels
{
public:
    CSportStatLabels();
    // Labels from the string table (language set-up).
    void LoadFromStrings();
    const CString& Get(int kind) const;
    void Set(int kind, const wchar_t* label);

    CString m_Labels[kStatKindCount];
};

// String-table id of a kind's label; 0 outside 1..15.
UINT GetStatLabelStringId(int kind);
// Default (English) label of a kind; "Type" outside 1..15.
const wchar_t* GetDefaultStatLabel(int kind);

struct struLatLon
{
    double latitude;
    double longitude;
};

CString FormatStatValue(double value, int kind);
double CalcTrackListStat(utList_C<CSportTrack>& trips, int kind);

// Purpose texts, index 0..7 by purpose and 8 for all purposes.
void SetTripTypeTexts(const CString texts[9]);
CString GetTripTypeText(int index);

// Name of the nearest known place strictly within radius km, or empty.
CString FindLocationName(double latitude, double longitude, double radius);
// The same; when nothing is found, asks the map page for a name.
void GetLocationName(double latitude, double longitude, double radius);
// Asks the map page for a name without looking first, for a caller whose
// FindLocationName with a radius of at least 0.1 km has just found nothing.
void RequestLocationName(double latitude, double longitude);
// Requests left in this run (starts at 1000).
int GetPlaceRequestBudget();
void SetPlaceRequestBudget(int budget);
