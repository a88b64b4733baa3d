// One trip of a user: an index line in the main project that carries the
// trip's name, style and attributes, and the real track line in a track file
// (a store project of its own) that is opened only when points are needed.
#pragma once

#include <windows.h>

#include <afx.h>

#include "SportObj.h"
#include "utList.h"

class kivLine_C;
class kivProject_C;
class kivWayPoint_C;
class kivObj_C;
class kivPOI_C;
class ProjectDb_C;
class CSportUser;
class CSportStyle;
class CTripExpense;
class CCustomerVisit;
class CPDlgThread;
struct TrackPoint;
struct TrackPointInfo;

// Entry of the track-file cache.
struct DBFileStru
{
    CString fileName;
    kivProject_C* project;
    ProjectDb_C* db;
};

class CSportTrack : public CSportObj, public CSportDoc
{
public:
    CSportTrack(kivLine_C* indexLine, CSportUser* owner);
    ~CSportTrack() override;
    CSportTrack(const CSportTrack&) = delete;
    CSportTrack& operator=(const CSportTrack&) = delete;

    int GetObjType() const override { return ObjTrack; }

    // Identity.
    CString GetName() const;
    void SetName(const wchar_t* name);
    CString MakeUniqueName(const wchar_t* name);
    int GetUserID() const { return m_nUserID; }
    void SetUser(CSportUser* owner) { m_pOwner = owner; }
    CSportUser* GetUser() const { return m_pOwner; }
    void SetUserID(int id);
    kivLine_C* GetIndexLine() const { return m_pIndexLine; }

    // Attributes on the index line.
    CString GetField(const wchar_t* name) const;
    void SetField(const wchar_t* name, const wchar_t* text);
    void SetDoubleField(double value, const wchar_t* name);
    void SetIntField(const wchar_t* name, int value);
    void SetDurationField(const wchar_t* name, ULONGLONG count);
    void SetTimeField(const wchar_t* name, DWORD high, DWORD low);

    CString GetTrackFile() const { return GetField(L"FieldTrackFile"); }
    void SetTrackName(const wchar_t* name) { SetField(L"FieldTrackName", name); }
    CString GetTrackName() const { return GetField(L"FieldTrackName"); }
    void SetNote(const wchar_t* note) { SetField(L"FieldNote", note); }
    CString GetNote() const { return GetField(L"FieldNote"); }
    void SetStartPlace(const wchar_t* place) { SetField(L"FieldStartPlace", place); }
    CString GetStartPlace() const { return GetField(L"FieldStartPlace"); }
    void SetEndPlace(const wchar_t* place) { SetField(L"FieldEndPlace", place); }
    CString GetEndPlace() const { return GetField(L"FieldEndPlace"); }

    // Statistics written by CalcStatistics; 0 when not stored.
    double GetTotalDistance() const;
    double GetAverageSpeed() const;
    double GetAverageMovingSpeed() const;
    double GetMaxSpeed() const;
    double GetTotalAscent() const;
    ULONGLONG GetTotalTime() const;
    ULONGLONG GetTotalMovingTime() const;
    ULONGLONG GetTotalStoppedTime() const;
    double GetBeginMileageAuto() const;
    double GetEndMileageAuto() const;

    CSportObj::eSportType GetSportType() const { return m_eSportType; }
    void SetSportType(int purpose);

    void SetTimeZone(int bias, bool dst, const wchar_t* name);
    void GetTimeZone(int& bias, bool& dst, CString& name);
    void GetTimeSpan(FILETIME& start, FILETIME& end, bool local);
    const FILETIME& GetStartTime() const { return m_StartTime; }
    const FILETIME& GetEndTime() const { return m_EndTime; }

    // Track line and track file.
    kivLine_C* GetTrackLine();
    // The working line was deleted (a whole-track removal on the map): the
    // trip forgets it and finds its line by name again when asked.
    void ReleaseTrackLine() { ForgetTrackLine(); }
    kivProject_C* GetTrackProject() const { return m_pTrackProject; }
    CSportStyle* GetStyle();
    int GetWayPointObjects(utList_C<kivPOI_C>& list);

    // Point cache and visits.
    int GetPointCount();
    TrackPoint* ReloadPoints();
    TrackPoint* GetPoints(int& count);
    void GetPointInfo(TrackPointInfo& info, int index);
    utList_C<CCustomerVisit>& FindCustomerVisits();
    utList_C<CCustomerVisit>& GetVisits() { return m_Visits; }

    // Statistics of the trip, stored as attributes.
    void CalcStatistics();

    // Split, edit copies.
    CSportTrack* Split(kivWayPoint_C* wp);
    void BeginEdit();
    void EndEdit(bool keep);
    utList_C<CSportTrack>& GetParts() { return m_Parts; }

    // Expenses. AddExpense is defined with the expenses.
    CTripExpense* AddExpense(int year, int month, int day, const wchar_t* category, const wchar_t* description,
                             double amount);
    utList_C<CTripExpense>& GetExpenses() { return m_Expenses; }
    // Gives every expense the no-trip id and empties the list.
    void DetachExpenses();
    // Drops the trip from the document: expenses detached, index line
    // deleted, removed from its owner. The object itself stays.
    void DropFromDocument();

private:
    friend struct TrackRegistry;
    // Forgets the track line, its project and everything built from them.
    void ForgetTrackLine();
    void SyncTrackLine();
    void DropPoints();
    CString ReadField(const wchar_t* name) const;

    kivLine_C* m_pIndexLine;
    kivLine_C* m_pTrackLine;
    kivProject_C* m_pTrackProject;
    int m_nUserID;
    FILETIME m_StartTime;
    FILETIME m_EndTime;
    CSportStyle* m_pStyle;
    CSportUser* m_pOwner;
    int m_nPointCount;
    CSportObj::eSportType m_eSportType;
    TrackPoint* m_pPoints;
    utList_C<CSportTrack> m_Parts;
    bool m_bTZCached;
    int m_nTZBias;
    bool m_bDST;
    CString m_strTZName;
    utList_C<CCustomerVisit> m_Visits;
    utList_C<CTripExpense> m_Expenses;
    // Display name when the edit began; a cancelled edit restores it, since
    // the restored track file knows its line by that name.
    CString m_strEditName;
};

// Registries of every trip object of the process, in construction order.
int GetTrackObjectCount();
CSportTrack* GetTrackObjectAt(int index);
CSportTrack* FindTrackByIndexLine(const kivLine_C* line);
CSportTrack* FindTrackByTrackLine(const kivLine_C* line);

// The track-file cache: open store projects of track files, newest first.
kivProject_C* OpenTrackFile(const wchar_t* fileName);
bool RegisterTrackFile(ProjectDb_C* db, kivProject_C* project, const wchar_t* fileName);
// Saves every open track file; false when one could not be saved.
bool SaveTrackFiles();
// The cache entry of a file name, or null.
DBFileStru* FindTrackFile(const wchar_t* fileName);
// At most this many track files stay open; the least recently used idle one
// is saved and closed to make room (store handles are limited).
void SetTrackFileLimit(int limit);
int GetTrackFileLimit();
int GetOpenTrackFileCount();
// A pinned file is not closed to make room (its records are in use).
void PinTrackFile(const wchar_t* fileName, bool pin);
// Closes the file without saving and forgets its records in every trip.
void DiscardTrackFile(const wchar_t* fileName);

// Makes a trip of a line of a track file for the user; null for a missing
// line or one shorter than 1 km.
CSportTrack* CreateSportTrack(CSportUser* user, kivLine_C* line, const wchar_t* fileName, int purpose);

// "Track_%d_%d" of the current system time.
CString MakeUniqueTrackName();
// Order of merged points: GPS time, high word then low word.
int ComparePointTime(kivWayPoint_C* a, kivWayPoint_C* b);
// Merges the trips into a new trip in the first trip's track file.
CSportTrack* MergeTracks(const wchar_t* name, utList_C<CSportTrack>& trips, CPDlgThread* progress);
