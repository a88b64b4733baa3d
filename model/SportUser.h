// A user (driver) of the workspace: a POI of the type "TypeUser" whose data
// are attributes of that POI, the ordered list of the user's trips, the
// fitness goal and the daily records, and the download of logs into trips.
#pragma once

#include <afx.h>
#include <stdint.h>

#include <map>
#include <vector>

#include <afxcoll.h>

#include "DateRecord.h"
#include "SportDate.h"
#include "SportObj.h"
#include "utList.h"

class CSportTrack;
class CGPSLogPointArray;
class kivLine_C;
class kivPOI_C;

// Progress callback of the device link: (percent, user data, status, ...);
// returning 0 cancels the running device operation.
typedef unsigned char (*GPSProgressFn)(int percent, INT_PTR userData, int status, ...);

// Results of CSportUser::ReadLog.
enum
{
    READLOG_OK = 0,
    READLOG_NO_TRACK_FILE = 3,
    READLOG_NO_PROJECT = 18,
    READLOG_DEVICE_FAILED = 26,
};

// Filter of CSportUser::FilterTracks; each flag enables one stage.
struct struTrackFilter
{
    BYTE bByDay;
    int nYear, nMonth, nDay;
    BYTE bByRange;
    int nFromYear, nFromMonth, nFromDay, nToYear, nToMonth, nToDay;
    BYTE bByPurpose;
    BYTE bPurpose[8];
};

class CSportUser : public CSportObj
{
public:
    explicit CSportUser(kivPOI_C* poi);
    ~CSportUser();
    CSportUser(const CSportUser&) = delete;
    CSportUser& operator=(const CSportUser&) = delete;

    int GetObjType() const override { return ObjUser; }
    kivPOI_C* GetPOI() const { return m_pPOI; }
    // The id of the user's POI (what trips store as their user id); 0 without.
    int GetUserID() const;
    const CString& GetName() const { return m_strName; }

    CString GetField(LPCWSTR name) const;
    void SetCompany(LPCWSTR text);
    void SetAddress(LPCWSTR text);
    void SetPhoneNum(LPCWSTR text);
    void SetMakeOfCar(LPCWSTR text);
    void SetModelOfCar(LPCWSTR text);
    void SetRegNum(LPCWSTR text);
    void SetCarPeriod(LPCWSTR text);
    void SetField(LPCWSTR name, LPCWSTR text);
    void SetIntField(LPCWSTR name, int value);
    void SetDoubleField(double value, LPCWSTR name);
    void SetDateField(LPCWSTR name, int year, int month, int day);
    // Sets the member and writes "ActiveUser".
    void SetActive(bool active);
    bool IsActive() const { return m_bActive != 0; }

    // Appends at the tail (no duplicate check) and clears the sorted flag.
    void AddTrack(CSportTrack* track);
    // Unlinks the first node of the trip.
    void RemoveTrack(CSportTrack* track);
    bool HasTrack(uint64_t start, uint64_t end);
    // Appends the matching trips in start-time order; returns out's count.
    int FilterTracks(const struTrackFilter& filter, utList_C<CSportTrack>& out, bool local);
    // Inserts the distinct start dates of the trips of the purpose (8: any)
    // between the two dates (both included) in ascending order; returns the
    // list's count.
    int CollectTrackDates(std::vector<CSportDate>& dates, int purpose, bool local, int fromYear, int fromMonth,
                          int fromDay, int toYear, int toMonth, int toDay);
    int GetTrackCount() const { return m_Tracks.GetCount(); }
    const utList_C<CSportTrack>& GetTracks() const { return m_Tracks; }

    // Writes the goal attributes and saves every daily record.
    void SaveGoals();
    // The record of the day, made (empty, without POI) when there is none.
    CDateRecord* GetDateRecord(int year, int month, int day);
    // Enters a loaded record under its day, replacing one of the same day.
    void SetDateRecord(CDateRecord* record);
    const std::map<int, CDateRecord*>& GetDateRecords() const { return m_DateRecords; }

    // Log file of a logger that mounts as a drive (source kind 1 with a
    // readable path), serial download (kind 1 otherwise) or the second
    // logger family (kind 3): the lines go into a new track file and are
    // appended to lines. Returns a READLOG_ code; with 26 the device's own
    // code is in deviceResult.
    int ReadLog(LPCWSTR path, utList_C<kivLine_C>& lines, CStringList& trackFiles, int family, int sourceKind,
                BYTE autoScan, int comPort, int baudRate, int& deviceResult, GPSProgressFn callback, INT_PTR userData,
                int reserved1, int reserved2, int reserved3, int gapMinutes);
    // Serial download for the device command; progress goes through the
    // command's text callback with userData.
    int ReadLog(utList_C<kivLine_C>& lines, CString& trackFile, BYTE autoScan, int comPort, int& deviceResult,
                INT_PTR userData, int gapMinutes);

    // The lines of a download that ReadLog hands back: those longer than
    // 1 km that are no trip of this user yet, appended to lines in order.
    void KeepLines(utList_C<kivLine_C>& downloaded, utList_C<kivLine_C>& lines);

    // Imports a packed trip file (".nvm") for the user with the purpose;
    // false when nothing was imported (the copied folder is removed then).
    static bool ImportNvmFile(LPCWSTR path, CSportUser* user, int purpose);

    CString m_strName;
    CString m_strCompany;
    CString m_strAddress;
    CString m_strPhoneNum;
    CString m_strMakeOfCar;
    CString m_strModelOfCar;
    CString m_strRegNum;
    CString m_strCarPeriod;
    int m_nGender;
    double m_dWeight;
    double m_dHeight;
    int m_nBirthYear, m_nBirthMonth, m_nBirthDay;

    struFitnessGoal m_Goal;

private:
    void SortTracks();
    void ReadGoal();

    kivPOI_C* m_pPOI;
    utList_C<CSportTrack> m_Tracks;
    BYTE m_bSorted;
    BYTE m_bActive;
    std::map<int, CDateRecord*> m_DateRecords;
};

// Orders trips by start time (unsigned 64-bit): -1, 0 or 1.
int CompareTrackStart(CSportTrack* a, CSportTrack* b);

// Reads the 64-byte records of a log file into points; returns the number of
// point records handed to the array (0 for an empty file or one whose size
// is not a multiple of 64).
int ReadLogFileRecords(CFile& file, CGPSLogPointArray& points);
