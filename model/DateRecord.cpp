/*
 * Works out weight-loss schedules and keeps a user's daily body data. The schedule functions all
 * start from the start date and the weight still to lose, and derive two of weekly loss, number of
 * weeks and goal date from the third. A daily record lives in memory until its first field is
 * written, which creates its POI; its values are stored there as text. Loading a POI reads them
 * back and hands the record to the matching user, so the users must already be in the manager's
 * list.
 */
#include "DateRecord.h"

#include "ProjectMgr.h"
#include "SportDataMgr.h"
#include "SportDate.h"
#include "SportObj.h"
#include "SportTypes.h"
#include "SportUser.h"
#include "kivGeo.h"
#include "kivObj.h"

namespace
{

// Seven days in the 100-nanosecond units of a FILETIME: 7 * 86400 * 10,000,000.
const uint64_t kWeek = 6048000000000ULL;

// A date at 12:00 UTC as a FILETIME count; false for an impossible date.
bool DateToCount(int year, int month, int day, uint64_t& out)
{
    // FILETIME counting starts in 1601, so earlier years have no count. The range check lets a day
    // such as 31 February through; a zero count from DateNoonCount marks the date as impossible.
    if (year < 1601 || month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    out = DateNoonCount(year, month, day);
    return out != 0;
}

// Start date + weeks; the start date itself when it is not a real date.
void GoalDateAfterWeeks(struFitnessGoal& g, int weeks)
{
    uint64_t start;
    // The goal is preset to the start date so that it holds something defined when the conversion
    // fails.
    g.nGoalYear = g.nStartYear;
    g.nGoalMonth = g.nStartMonth;
    g.nGoalDay = g.nStartDay;
    if (DateToCount(g.nStartYear, g.nStartMonth, g.nStartDay, start))
        DateOfCount(start + (uint64_t)weeks * kWeek, g.nGoalYear, g.nGoalMonth, g.nGoalDay);
}

} // namespace

struFitnessGoal::struFitnessGoal()
    : bHasGoal(0), nScheduleKind(0), nStartYear(0), nStartMonth(0), nStartDay(0), dStartWeight(0), dStartFat(0),
      dWeightGoal(0), dLossEveryWeek(0), nNumOfWeeks(0), nGoalYear(0), nGoalMonth(0), nGoalDay(0)
{
    for (int i = 0; i < 3; ++i)
    {
        nTotalTime[i] = 0;
        dYearDistance[i] = 0;
        nYearCalories[i] = 0;
        dYearAscent[i] = 0;
        nYearTimes[i] = 0;
    }
    // Every sport counts towards the goal until it is switched off.
    for (int i = 0; i < 8; ++i)
        bSportType[i] = 1;
}

bool struFitnessGoal::UpdateSchedule(int& kind, double& weeklyLoss, int& weeks, int& goalYear, int& goalMonth,
                                     int& goalDay)
{
    if (!bHasGoal)
        return false;
    // The chosen kind decides which value is the input; the other two are overwritten in the goal
    // itself before being copied out. An unknown kind recalculates nothing and returns the stored
    // values.
    switch (nScheduleKind)
    {
    case 0:
        ScheduleByWeeklyLoss(*this);
        break;
    case 1:
        ScheduleByWeeks(*this);
        break;
    case 2:
        ScheduleByGoalDate(*this);
        break;
    default:
        break;
    }
    kind = nScheduleKind;
    weeklyLoss = dLossEveryWeek;
    weeks = nNumOfWeeks;
    goalYear = nGoalYear;
    goalMonth = nGoalMonth;
    goalDay = nGoalDay;
    return true;
}

void ScheduleByWeeklyLoss(struFitnessGoal& g)
{
    double toLose = g.dStartWeight - g.dWeightGoal;
    // Nothing to lose, or no rate to lose it at: zero weeks, and the goal date falls back to the
    // start date.
    if (toLose <= 0 || g.dLossEveryWeek <= 0)
    {
        g.nNumOfWeeks = 0;
        GoalDateAfterWeeks(g, 0);
        return;
    }
    // Finds the smallest whole number of weeks that covers the loss. From 80 to 75 at 0.5 a week,
    // n stops at 10; at 0.6 it stops at 9, since 8 * 0.6 is only 4.8. The bound ends the search at
    // 1001 for a tiny weekly loss.
    int n = 1;
    while (n <= 1000 && n * g.dLossEveryWeek < toLose)
        ++n;
    g.nNumOfWeeks = n;
    GoalDateAfterWeeks(g, n);
}

void ScheduleByWeeks(struFitnessGoal& g)
{
    double toLose = g.dStartWeight - g.dWeightGoal;
    // The check on the weeks also keeps the division below from dividing by zero.
    if (toLose <= 0 || g.nNumOfWeeks <= 0)
    {
        g.dLossEveryWeek = 0;
        GoalDateAfterWeeks(g, 0);
        return;
    }
    g.dLossEveryWeek = toLose / g.nNumOfWeeks;
    GoalDateAfterWeeks(g, g.nNumOfWeeks);
}

void ScheduleByGoalDate(struFitnessGoal& g)
{
    double toLose = g.dStartWeight - g.dWeightGoal;
    uint64_t start, goal;
    // The goal must lie after the start; this is tested before the unsigned subtraction below,
    // which would wrap round for an earlier goal. If any test fails, weeks and loss become 0 but
    // the goal date is left as entered.
    if (toLose <= 0 ||
        CompareDates(g.nGoalYear, g.nGoalMonth, g.nGoalDay, g.nStartYear, g.nStartMonth, g.nStartDay) <= 0 ||
        !DateToCount(g.nStartYear, g.nStartMonth, g.nStartDay, start) ||
        !DateToCount(g.nGoalYear, g.nGoalMonth, g.nGoalDay, goal))
    {
        g.nNumOfWeeks = 0;
        g.dLossEveryWeek = 0;
        return;
    }
    // Both counts are taken at noon, so the span is a whole number of days. Started weeks count in
    // full: 7 days give 1 week, 14 days give 2 and 15 days give 3. As in the weekly-loss search, n
    // ends at 1001 at the latest.
    uint64_t span = goal - start;
    int n = 1;
    if (span > kWeek)
    {
        n = 2;
        while (n <= 1000 && (uint64_t)n * kWeek < span)
            ++n;
    }
    g.nNumOfWeeks = n;
    g.dLossEveryWeek = toLose / n;
}

// ---------------------------------------------------------------------------

CDateRecord::CDateRecord(CSportUser* user, int year, int month, int day)
    : m_pUser(user), m_nYear(year), m_nMonth(month), m_nDay(day), m_pPOI(nullptr), m_dWeight(0), m_dCarriedWeight(0),
      m_dBodyFat(0), m_dWaist(0), m_nHeartRate(0), m_nHighBloodPressure(0), m_nLowBloodPressure(0), m_nEnoughWater(-1),
      m_dIntakeCalories(0)
{
}

// Delegates first so that every member has its default before the POI is read; the date then comes
// from the POI's name, which SetField wrote when it created the POI.
CDateRecord::CDateRecord(kivPOI_C* poi) : CDateRecord(nullptr, 0, 0, 0)
{
    m_pPOI = poi;
    if (poi && poi->GetName())
        SportParseDate(poi->GetName(), m_nYear, m_nMonth, m_nDay);
    int userId = SportParseInt(GetField(L"RecordFieldUserID"));
    m_dWeight = SportParseDouble(GetField(L"RecordFieldWeight"));
    m_dBodyFat = SportParseDouble(GetField(L"RecordFieldBodyFat"));
    m_dWaist = SportParseDouble(GetField(L"RecordFieldWaist"));
    m_nHeartRate = SportParseInt(GetField(L"RecordFieldHeartRate"));
    m_nHighBloodPressure = SportParseInt(GetField(L"RecordFieldHighBloodPressure"));
    m_nLowBloodPressure = SportParseInt(GetField(L"RecordFieldLowBloodPressure"));
    m_nEnoughWater = SportParseInt(GetField(L"RecordFieldEnoughWater"));
    m_dIntakeCalories = SportParseDouble(GetField(L"RecordFieldIntakeCalories"));
    m_strDiary = GetField(L"RecordFieldDiary");

    // The stored id is matched against the ids of the users' POIs. If no user matches, m_pUser
    // stays null and the record is entered in no map.
    utListNode_S* pos = CSportDataMgr::GetInstance()->m_Users.GetHeadPosition();
    while (pos)
    {
        CSportUser* user = utList_C<CSportUser>::GetNext(pos);
        if (user->GetPOI() && (int)user->GetPOI()->GetID() == userId)
        {
            m_pUser = user;
            user->SetDateRecord(this);
            break;
        }
    }
}

int CDateRecord::GetDayIndex() const
{
    return ::GetDayIndex(m_nYear, m_nMonth, m_nDay);
}

void CDateRecord::CarryWeightForward()
{
    if (!m_pUser)
        return;
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    int today = ::GetDayIndex(now.wYear, now.wMonth, now.wDay);
    // A record whose own weight was removed passes on what it carries, so the days after it fall
    // back to the earlier weight.
    double value = m_dWeight > 0 ? m_dWeight : m_dCarriedWeight;
    // Starts on the day after this one, so a record of today or later changes nothing. With 70
    // here and an own weight two days on, both following days get 70 as carried weight and the
    // loop stops there, because later days depend on that newer weight.
    for (int index = GetDayIndex() + 1; index <= today; ++index)
    {
        CSportDateSpan span;
        span.SetDayIndex(index);
        CDateRecord* rec = m_pUser->GetDateRecord(span.m_nStartYear, span.m_nStartMonth, span.m_nStartDay);
        rec->m_dCarriedWeight = value;
        if (rec->m_dWeight > 0)
            break;
    }
}

bool CDateRecord::GetWeight(double& weight) const
{
    weight = m_dWeight != 0 ? m_dWeight : m_dCarriedWeight;
    return weight != 0;
}

void CDateRecord::Save()
{
    bool empty = m_dWeight <= 0 && m_dBodyFat <= 0 && m_dWaist <= 0 && m_dIntakeCalories <= 0 && m_nHeartRate <= 0 &&
                 m_nHighBloodPressure <= 0 && m_nLowBloodPressure <= 0 && m_strDiary.IsEmpty();
    // A record that already has a POI is written even when empty, so that cleared values replace
    // the stored ones.
    if (!m_pPOI && empty)
        return;
    SetIntField(L"RecordFieldUserID", m_pUser ? m_pUser->GetUserID() : 0);
    SetDoubleField(m_dWeight, L"RecordFieldWeight");
    SetDoubleField(m_dBodyFat, L"RecordFieldBodyFat");
    SetDoubleField(m_dWaist, L"RecordFieldWaist");
    SetIntField(L"RecordFieldHeartRate", m_nHeartRate);
    SetIntField(L"RecordFieldHighBloodPressure", m_nHighBloodPressure);
    SetIntField(L"RecordFieldLowBloodPressure", m_nLowBloodPressure);
    SetIntField(L"RecordFieldEnoughWater", m_nEnoughWater);
    SetField(L"RecordFieldDiary", m_strDiary);
    SetDoubleField(m_dIntakeCalories, L"RecordFieldIntakeCalories");
}

CString CDateRecord::GetField(LPCWSTR name) const
{
    if (!m_pPOI || !GetDateRecordType())
        return CString();
    return ReadValueText(GetDateRecordFieldDef(name), m_pPOI);
}

void CDateRecord::SetField(LPCWSTR name, LPCWSTR text)
{
    kivType_C* type = GetDateRecordType();
    if (!type)
        return;
    // The POI is made only on the first write, so days that are merely looked at leave nothing in
    // the project. The name is the formatted date, from which the loading constructor recovers the
    // day. Without a main project the text is dropped.
    if (!m_pPOI)
    {
        kivProject_C* main = CProjectMgr::g_PrjMgr()->m_pProject;
        if (!main)
            return;
        m_pPOI = kivPOI_C::CreatePOI(main, SportFormatDate(m_nYear, m_nMonth, m_nDay), type, kivPoint_C(-1, -1),
                                     kivGeoPoint_C(-5000.0, -5000.0, -5000.0), nullptr, false);
        if (!m_pPOI)
            return;
    }
    WriteValueText(GetDateRecordFieldDef(name), m_pPOI, text);
}

void CDateRecord::SetIntField(LPCWSTR name, int value)
{
    SetField(name, SportFormatInt(value));
}

// Takes the value before the name, the reverse of SetIntField.
void CDateRecord::SetDoubleField(double value, LPCWSTR name)
{
    SetField(name, SportFormatDouble(value));
}
