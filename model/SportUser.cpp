/*
 * Keeps a user's profile, fitness goal, trips and daily records in memory, backed by text
 * attributes on the user's POI. The constructor loads the profile and goal through GetField;
 * profile setters change the member and the attribute together, while goal values are written by
 * SaveGoals, which also saves the daily records in the map. Trips are borrowed pointers in a list
 * that is sorted by start time lazily, when FilterTracks finds m_bSorted cleared. Without a POI,
 * reads give empty text and writes do nothing.
 */
#include "SportUser.h"

#include <algorithm>
#include <vector>

#include "SportDate.h"
#include "SportTrack.h"
#include "SportTypes.h"
#include "kivObj.h"

// Compares explicitly instead of subtracting, because a difference of 64-bit times does not fit
// the int result.
int CompareTrackStart(CSportTrack* a, CSportTrack* b)
{
    uint64_t ta = FileTimeToU64(a->GetStartTime()), tb = FileTimeToU64(b->GetStartTime());
    return ta < tb ? -1 : ta > tb ? 1 : 0;
}

CSportUser::CSportUser(kivPOI_C* poi)
    : m_nGender(0), m_dWeight(0.0), m_dHeight(0.0), m_nBirthYear(0), m_nBirthMonth(0), m_nBirthDay(0), m_pPOI(poi),
      m_bSorted(0), m_bActive(0)
{
    if (m_pPOI && m_pPOI->GetName())
        m_strName = m_pPOI->GetName();
    // Without the user type no attribute can be read, so the members keep their initial values and
    // the goal is not loaded.
    if (!GetUserType())
        return;
    // Only a missing attribute defaults to male; a stored empty text does not.
    if (m_pPOI)
        if (kivValD_C* def = GetUserFieldDef(L"FieldGender"))
            if (kivVal_C* val = def->FindValue(m_pPOI->kivObj_C::GetType(), m_pPOI->GetID()))
                m_nGender = val->GetText() && wcscmp(val->GetText(), L"ValueMale") == 0 ? 0 : 1;
    m_strCompany = GetField(L"UserFieldCompany");
    m_strAddress = GetField(L"UserFieldAddress");
    m_strPhoneNum = GetField(L"UserFieldPhoneNum");
    m_strMakeOfCar = GetField(L"UserFieldMakeOfCar");
    m_strModelOfCar = GetField(L"UserFieldModelOfCar");
    m_strRegNum = GetField(L"UserFieldRegNum");
    m_strCarPeriod = GetField(L"UserFieldCarPeriod");
    m_dWeight = (double)SportParseInt(GetField(L"FieldWeight"));
    m_dHeight = (double)SportParseInt(GetField(L"FieldHeight"));
    SportParseDate(GetField(L"FieldBirth"), m_nBirthYear, m_nBirthMonth, m_nBirthDay);
    // Only the exact text "1" marks the user active; a missing attribute counts as inactive.
    m_bActive = GetField(L"ActiveUser") == L"1" ? 1 : 0;
    ReadGoal();
}

// Neither the trips (the trip registry's) nor the daily records are freed:
// a record lives until the process ends, so a pointer to one stays good
// after its user is gone or another record took its day.
CSportUser::~CSportUser() {}

namespace
{

// Defaults for goal attributes that are missing or empty. The array index is the number that
// Indexed appends to the attribute name.
const int kDefaultTotalTime[3] = {280, 20, 5};
const double kDefaultDistance[3] = {3000, 300, 60};
const int kDefaultCalories[3] = {120000, 10000, 2800};
const int kDefaultTimes[3] = {0, 0, 3};

// Builds the name of a numbered attribute: base "FieldGoalTotalTime" with index 2 gives
// "FieldGoalTotalTime2".
CString Indexed(LPCWSTR base, int index)
{
    CString name;
    name.Format(L"%s%d", base, index);
    return name;
}

} // namespace

void CSportUser::ReadGoal()
{
    struFitnessGoal& g = m_Goal;
    CString text = GetField(L"FieldGoalStartDate");
    // An empty attribute leaves the start date as the goal object already has it.
    if (!text.IsEmpty())
        SportParseDate(text, g.nStartYear, g.nStartMonth, g.nStartDay);
    g.dStartWeight = SportParseDouble(GetField(L"FieldGoalStartWeight"));
    g.dStartFat = SportParseDouble(GetField(L"FieldGoalStartFat"));
    g.dWeightGoal = SportParseDouble(GetField(L"FieldGoalWeightGoal"));
    text = GetField(L"FieldGoalHasFitnessGoal");
    if (!text.IsEmpty() && SportParseInt(text) != 0)
    {
        int kind = SportParseInt(GetField(L"FieldGoalSetScheduleType"));
        double loss = SportParseDouble(GetField(L"FieldGoalLossEveryWeek"));
        int weeks = SportParseInt(GetField(L"FieldGoalNumOfWeeks"));
        int y = 0, m = 0, d = 0;
        SportParseDate(GetField(L"FieldGoalGoalDate"), y, m, d);
        // A kind outside 0 to 2 is treated as no goal: neither the kind nor bHasGoal is set.
        if (kind >= 0 && kind <= 2)
        {
            g.nScheduleKind = kind;
            g.bHasGoal = 1;
            // SaveGoals stores all three schedule values, but only the one belonging to the kind
            // is taken back. With kind 1 and 12 weeks, nNumOfWeeks becomes 12 while the weekly
            // loss and goal date stay untouched.
            if (kind == 0)
                g.dLossEveryWeek = loss;
            else if (kind == 1)
                g.nNumOfWeeks = weeks;
            else
            {
                g.nGoalYear = y;
                g.nGoalMonth = m;
                g.nGoalDay = d;
            }
        }
    }
    for (int i = 0; i < 3; ++i)
    {
        text = GetField(Indexed(L"FieldGoalTotalTime", i));
        // Testing for empty text before parsing separates "never stored" from a stored zero: for
        // index 1, empty text gives 20, while "0" gives 0. The other goals in this loop follow the
        // same pattern.
        g.nTotalTime[i] = text.IsEmpty() ? kDefaultTotalTime[i] : SportParseInt(text);
        text = GetField(Indexed(L"FieldGoalYearDistance", i));
        g.dYearDistance[i] = text.IsEmpty() ? kDefaultDistance[i] : SportParseInt(text);
        text = GetField(Indexed(L"FieldGoalYearCalories", i));
        g.nYearCalories[i] = text.IsEmpty() ? kDefaultCalories[i] : SportParseInt(text);
        text = GetField(Indexed(L"FieldGoalYearAscent", i));
        g.dYearAscent[i] = text.IsEmpty() ? 0 : SportParseInt(text);
        text = GetField(Indexed(L"FieldGoalYearTimes", i));
        g.nYearTimes[i] = text.IsEmpty() ? kDefaultTimes[i] : SportParseInt(text);
    }
    for (int i = 0; i < 8; ++i)
    {
        text = GetField(Indexed(L"FieldGoalSportType", i));
        // A sport type counts as selected until a zero is stored for it.
        g.bSportType[i] = text.IsEmpty() ? 1 : (SportParseInt(text) != 0 ? 1 : 0);
    }
}

void CSportUser::SaveGoals()
{
    struFitnessGoal& g = m_Goal;
    if (g.dWeightGoal != 0)
    {
        SetDateField(L"FieldGoalStartDate", g.nStartYear, g.nStartMonth, g.nStartDay);
        SetDoubleField(g.dStartFat, L"FieldGoalStartFat");
        SetDoubleField(g.dStartWeight, L"FieldGoalStartWeight");
        SetDoubleField(g.dWeightGoal, L"FieldGoalWeightGoal");
    }
    int kind = 0, weeks = 0, y = 0, m = 0, d = 0;
    double loss = 0;
    // UpdateSchedule reports whether there is a goal and fills the locals by reference. Without a
    // goal only the flag is rewritten; older schedule attributes may remain, but ReadGoal skips
    // them when the flag is 0.
    bool has = g.UpdateSchedule(kind, loss, weeks, y, m, d);
    SetIntField(L"FieldGoalHasFitnessGoal", has ? 1 : 0);
    if (has)
    {
        SetIntField(L"FieldGoalSetScheduleType", kind);
        SetDoubleField(loss, L"FieldGoalLossEveryWeek");
        SetIntField(L"FieldGoalNumOfWeeks", weeks);
        SetDateField(L"FieldGoalGoalDate", y, m, d);
    }
    for (int i = 0; i < 3; ++i)
        SetIntField(Indexed(L"FieldGoalTotalTime", i), g.nTotalTime[i] > 0 ? g.nTotalTime[i] : 0);
    for (int i = 0; i < 3; ++i)
        SetDoubleField(g.dYearDistance[i], Indexed(L"FieldGoalYearDistance", i));
    for (int i = 0; i < 3; ++i)
        SetIntField(Indexed(L"FieldGoalYearCalories", i), g.nYearCalories[i] >= 1 ? g.nYearCalories[i] : 0);
    for (int i = 0; i < 3; ++i)
        SetDoubleField(g.dYearAscent[i], Indexed(L"FieldGoalYearAscent", i));
    for (int i = 0; i < 3; ++i)
        SetIntField(Indexed(L"FieldGoalYearTimes", i), g.nYearTimes[i] >= 1 ? g.nYearTimes[i] : 0);
    for (int i = 0; i < 8; ++i)
        SetIntField(Indexed(L"FieldGoalSportType", i), g.bSportType[i] ? 1 : 0);
    // Reaches the records currently in the map; one displaced by SetDateRecord is no longer saved
    // from here.
    for (auto& entry : m_DateRecords)
        entry.second->Save();
}

// Finds or creates the record of a day, so merely asking for a day adds it to the map, and
// SaveGoals will then save it too. Later calls for the same day return the same pointer unless
// SetDateRecord has replaced it.
CDateRecord* CSportUser::GetDateRecord(int year, int month, int day)
{
    int index = GetDayIndex(year, month, day);
    auto it = m_DateRecords.find(index);
    if (it != m_DateRecords.end())
        return it->second;
    CDateRecord* rec = new CDateRecord(this, year, month, day);
    m_DateRecords[index] = rec;
    return rec;
}

void CSportUser::SetDateRecord(CDateRecord* record)
{
    if (!record)
        return;
    // A second record of the same day takes the first one's place in the map.
    m_DateRecords[record->GetDayIndex()] = record;
}

// The result of the write is ignored, so a setter's member changes even when no row could be
// written.
void CSportUser::SetField(LPCWSTR name, LPCWSTR text)
{
    if (m_pPOI && GetUserType())
        WriteValueText(GetUserFieldDef(name), m_pPOI, text);
}

void CSportUser::SetIntField(LPCWSTR name, int value)
{
    SetField(name, SportFormatInt(value));
}

// Takes the value first and the name second, the reverse of SetIntField.
void CSportUser::SetDoubleField(double value, LPCWSTR name)
{
    SetField(name, SportFormatDouble(value));
}

void CSportUser::SetDateField(LPCWSTR name, int year, int month, int day)
{
    SetField(name, SportFormatDate(year, month, day));
}

// Null text empties both copies: the CString member becomes empty and WriteValueText stores an
// empty string. The six text setters that follow work the same way.
void CSportUser::SetCompany(LPCWSTR text)
{
    m_strCompany = text;
    SetField(L"UserFieldCompany", text);
}

void CSportUser::SetAddress(LPCWSTR text)
{
    m_strAddress = text;
    SetField(L"UserFieldAddress", text);
}

void CSportUser::SetPhoneNum(LPCWSTR text)
{
    m_strPhoneNum = text;
    SetField(L"UserFieldPhoneNum", text);
}

void CSportUser::SetMakeOfCar(LPCWSTR text)
{
    m_strMakeOfCar = text;
    SetField(L"UserFieldMakeOfCar", text);
}

void CSportUser::SetModelOfCar(LPCWSTR text)
{
    m_strModelOfCar = text;
    SetField(L"UserFieldModelOfCar", text);
}

void CSportUser::SetRegNum(LPCWSTR text)
{
    m_strRegNum = text;
    SetField(L"UserFieldRegNum", text);
}

void CSportUser::SetCarPeriod(LPCWSTR text)
{
    m_strCarPeriod = text;
    SetField(L"UserFieldCarPeriod", text);
}

// Adds the distinct start days of matching trips to dates, in ascending order. The vector is not
// cleared, so any entries passed in must already be sorted, and the result counts them too.
// Purpose 8 accepts every sport type.
int CSportUser::CollectTrackDates(std::vector<CSportDate>& dates, int purpose, bool local, int fromYear, int fromMonth,
                                  int fromDay, int toYear, int toMonth, int toDay)
{
    utListNode_S* pos = m_Tracks.GetHeadPosition();
    while (pos)
    {
        // GetNext also advances pos, so the continue statements below cannot stall the loop.
        CSportTrack* t = utList_C<CSportTrack>::GetNext(pos);
        if (purpose != 8 && (int)t->GetSportType() != purpose)
            continue;
        FILETIME start, end;
        t->GetTimeSpan(start, end, local);
        int y, m, d, hh, mm, ss;
        // Zero bias and no daylight saving: the choice between local time and not was already
        // handed to GetTimeSpan, and a second shift could move the trip to another day.
        FileTimeToLocalParts(start, y, m, d, hh, mm, ss, 0, false);
        // Both ends of the range are inclusive.
        if (CompareDates(y, m, d, fromYear, fromMonth, fromDay) < 0 ||
            CompareDates(y, m, d, toYear, toMonth, toDay) > 0)
            continue;
        // Linear search for the first day not before this one. With 3 May and 7 May listed, a trip
        // on 5 May stops at index 1 with c above 0 and is inserted there; a trip on 7 May stops
        // there with c equal to 0 and is skipped.
        size_t at = 0;
        int c = -1;
        while (at < dates.size() && (c = CompareDates(dates[at].nYear, dates[at].nMonth, dates[at].nDay, y, m, d)) < 0)
            ++at;
        if (at < dates.size() && c == 0)
            continue;
        dates.insert(dates.begin() + at, CSportDate{y, m, d});
    }
    return (int)dates.size();
}

// 0 stands for a user without a POI.
int CSportUser::GetUserID() const
{
    return m_pPOI ? (int)m_pPOI->GetID() : 0;
}

CString CSportUser::GetField(LPCWSTR name) const
{
    if (!m_pPOI)
        return CString();
    return ReadValueText(GetUserFieldDef(name), m_pPOI);
}

void CSportUser::SetActive(bool active)
{
    // Writes the same "1" that the constructor compares against. Other users' flags are not
    // touched, so keeping a single active user is up to the caller.
    m_bActive = active ? 1 : 0;
    SetField(L"ActiveUser", active ? L"1" : L"0");
}

// Appends without checking for duplicates and leaves the sorting to the next FilterTracks call, so
// adding many trips costs one sort.
void CSportUser::AddTrack(CSportTrack* track)
{
    m_Tracks.AddTail(track);
    m_bSorted = 0;
}

// Unlinks the trip without deleting it; an unknown trip is ignored. Removal cannot disturb the
// order, so m_bSorted stays as it is.
void CSportUser::RemoveTrack(CSportTrack* track)
{
    if (utListNode_S* node = m_Tracks.Find(track))
        m_Tracks.RemoveNode(node);
}

bool CSportUser::HasTrack(uint64_t start, uint64_t end)
{
    utListNode_S* pos = m_Tracks.GetHeadPosition();
    while (pos)
    {
        CSportTrack* t = utList_C<CSportTrack>::GetNext(pos);
        // Both ends must match exactly, to the last FILETIME unit, so a trip that merely overlaps
        // the span does not count.
        if (FileTimeToU64(t->GetStartTime()) == start && FileTimeToU64(t->GetEndTime()) == end)
            return true;
    }
    return false;
}

// Sorts a copy of the pointers, then rebuilds the list. The rebuild makes new nodes, so a list
// position taken before this call must not be used afterwards. std::sort is not stable: trips with
// equal start times may change places.
void CSportUser::SortTracks()
{
    std::vector<CSportTrack*> tracks;
    tracks.reserve(m_Tracks.GetCount());
    utListNode_S* pos = m_Tracks.GetHeadPosition();
    while (pos)
        tracks.push_back(utList_C<CSportTrack>::GetNext(pos));
    std::sort(tracks.begin(), tracks.end(), [](CSportTrack* a, CSportTrack* b) { return CompareTrackStart(a, b) < 0; });
    m_Tracks.RemoveAll();
    for (CSportTrack* t : tracks)
        m_Tracks.AddTail(t);
}

int CSportUser::FilterTracks(const struTrackFilter& filter, utList_C<CSportTrack>& out, bool local)
{
    if (!m_bSorted)
    {
        // SortTracks does not touch the flag, so it is set here; AddTrack clears it again.
        m_bSorted = 1;
        SortTracks();
    }
    utListNode_S* pos = m_Tracks.GetHeadPosition();
    while (pos)
    {
        CSportTrack* t = utList_C<CSportTrack>::GetNext(pos);
        // The stages of the filter applied to one trip at a time keep the
        // same trips in the same order as stage lists would.
        if (filter.bByDay || filter.bByRange)
        {
            // The date is worked out only when a date filter is on. With both the day and the
            // range filter set, a trip has to pass both.
            FILETIME start, end;
            t->GetTimeSpan(start, end, local);
            int y, m, d, hh, mm, ss;
            FileTimeToLocalParts(start, y, m, d, hh, mm, ss, 0, false);
            if (filter.bByDay && CompareDates(y, m, d, filter.nYear, filter.nMonth, filter.nDay) != 0)
                continue;
            if (filter.bByRange && (CompareDates(y, m, d, filter.nFromYear, filter.nFromMonth, filter.nFromDay) < 0 ||
                                    CompareDates(y, m, d, filter.nToYear, filter.nToMonth, filter.nToDay) > 0))
                continue;
        }
        if (filter.bByPurpose)
        {
            int purpose = t->GetSportType();
            // The range test must come first, since purpose indexes bPurpose. A type outside 0 to
            // 7 is dropped here, yet passes when the purpose filter is off.
            if (purpose < 0 || purpose > 7 || !filter.bPurpose[purpose])
                continue;
        }
        out.AddTail(t);
    }
    // The list is appended to, not cleared, so the count includes whatever the caller had in it
    // before.
    return out.GetCount();
}
