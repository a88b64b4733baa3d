// A user (driver) of the workspace: a POI of the type "TypeUser" whose data
// are attributes of that POI, and the ordered list of the user's trips.
// This is the part the document and the trips need; the profile setters,
// trip dates, goals, daily records and the log download come with the user
// task.
#pragma once

#include <afx.h>
#include <stdint.h>

#include "SportObj.h"
#include "utList.h"

class CSportTrack;
class kivPOI_C;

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
    int GetTrackCount() const { return m_Tracks.GetCount(); }
    const utList_C<CSportTrack>& GetTracks() const { return m_Tracks; }

    // Saves the fitness goal; the goals come with the user task.
    void SaveGoals();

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

private:
    void SortTracks();

    kivPOI_C* m_pPOI;
    utList_C<CSportTrack> m_Tracks;
    BYTE m_bSorted;
    BYTE m_bActive;
};

// Orders trips by start time (unsigned 64-bit): -1, 0 or 1.
int CompareTrackStart(CSportTrack* a, CSportTrack* b);
