// Personal data of a user besides its trips: the fitness goal (a weight-loss
// plan, targets per period and the sports that count), kept as attributes of
// the user's POI, and one daily record per calendar day on a POI of its own
// of the type "TypeDateRecord".
#pragma once

#include <afx.h>

#include <vector>

class CSportUser;
class kivPOI_C;

struct struFitnessGoal
{
    struFitnessGoal();

    // Completes the schedule of the chosen kind and copies kind, weekly
    // loss, weeks and goal date out; false (outputs untouched) without goal.
    bool UpdateSchedule(int& kind, double& weeklyLoss, int& weeks, int& goalYear, int& goalMonth, int& goalDay);

    BYTE bHasGoal;
    int nScheduleKind; // 0 by weekly loss, 1 by number of weeks, 2 by goal date
    int nStartYear, nStartMonth, nStartDay;
    double dStartWeight;
    double dStartFat;
    double dWeightGoal;
    double dLossEveryWeek;
    int nNumOfWeeks;
    int nGoalYear, nGoalMonth, nGoalDay;
    int nTotalTime[3];
    double dYearDistance[3];
    int nYearCalories[3];
    double dYearAscent[3];
    int nYearTimes[3];
    BYTE bSportType[8];
};

void ScheduleByWeeklyLoss(struFitnessGoal& goal);
void ScheduleByWeeks(struFitnessGoal& goal);
void ScheduleByGoalDate(struFitnessGoal& goal);

struct CFoodRecord
{
    DWORD dwKind;
    CString strName;
    CString strAmount;
    DWORD dwCalories;
};

class CDateRecord
{
public:
    // Loads the record from its POI and enters it in its user's map.
    explicit CDateRecord(kivPOI_C* poi);
    // A new, empty record of a day (no POI until something is written).
    CDateRecord(CSportUser* user, int year, int month, int day);
    CDateRecord(const CDateRecord&) = delete;
    CDateRecord& operator=(const CDateRecord&) = delete;

    int GetDayIndex() const;
    // Gives the following days up to today this record's weight (or the
    // weight it carries) until a day with a weight of its own.
    void CarryWeightForward();
    // The weight, else the carried weight; true when not 0.
    bool GetWeight(double& weight) const;
    // Writes every field; nothing for a record without POI that holds nothing.
    void Save();

    CString GetField(LPCWSTR name) const;
    void SetField(LPCWSTR name, LPCWSTR text);
    void SetIntField(LPCWSTR name, int value);
    void SetDoubleField(double value, LPCWSTR name);

    CSportUser* m_pUser;
    int m_nYear, m_nMonth, m_nDay;
    kivPOI_C* m_pPOI;
    double m_dWeight;
    double m_dCarriedWeight;
    double m_dBodyFat;
    double m_dWaist;
    int m_nHeartRate;
    int m_nHighBloodPressure;
    int m_nLowBloodPressure;
    int m_nEnoughWater;
    CString m_strDiary;
    double m_dIntakeCalories;
    std::vector<CFoodRecord> m_Food;
};
