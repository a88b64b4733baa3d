// The document: one process-wide object that opens the workspace, holds its
// lock, opens (creating it the first time) the main project "SportProjIndex",
// builds the users, trips, customers, expenses and rates from it and saves
// them back.
#pragma once

#include <afx.h>

#include <vector>

#include "LocationIndex.h"
#include "StatLabels.h"
#include "utList.h"

class CCustomer;
class CSportReimbursement;
class CSportUser;
class kivGeoRect_C;

typedef void (*GeoCodeCallback_F)(double latitude, double longitude, void* user);

class CSportDataMgr
{
public:
    // Results of SetWorkspace besides 0 and the project manager's code + 1.
    enum
    {
        DM_NO_FOLDER = 12,
        DM_DB_NOT_OPENED = 16,
        // Another instance holds the workspace lock: start-up must end.
        DM_WORKSPACE_IN_USE = 30,
    };

    static CSportDataMgr* GetInstance();

    CSportDataMgr();
    ~CSportDataMgr();
    CSportDataMgr(const CSportDataMgr&) = delete;
    CSportDataMgr& operator=(const CSportDataMgr&) = delete;

    int SetWorkspace(LPCWSTR folder);
    bool CheckSingleProgram();

    void UpdateData();
    void UpdateUserData();
    void UpdateTrackData();
    void UpdateDateRecordData();
    void UpdateCustomerData();
    void UpdateExpenseData();
    void CheckIfRecaculateDB();

    // False when the main project could not be saved.
    bool SaveAll();

    int FindUser(LPCWSTR filter, utList_C<CSportUser>& out);
    CSportUser* AddNewUser(LPCWSTR name);
    int FindCustomer(LPCWSTR filter, utList_C<CCustomer>& out);
    int RemoveCustomer(CCustomer* customer);
    // Customers inside the box of a trip's track line grown by a quarter of
    // its size on each side.
    int FindCustomersNearTrack(const kivGeoRect_C& box, utList_C<CCustomer>& out);

    // Statistic labels, units and place-name snapping (defined with them).
    CString GetStatLabel(int kind);
    CString GetStatUnit(int kind);
    // The pending point nearest to an answer (within 20 km) replaces the
    // answer's point and leaves the pending list.
    bool SnapToLocation(double lat, double lon, double& outLat, double& outLon);

    // Closes the workspace without saving: releases the lock, closes the
    // main project and forgets every loaded object and cache. For a
    // workspace change inside one process (tests, the benchmark).
    void CloseWorkspace();

    bool IsLockHeld() const { return m_bLockHeld; }
    // Number of 100-ms waits for the lock before giving up (about 10 s).
    int m_nLockWaits;

    // Members, read directly by the pages.
    CSportUser* m_pActiveUser;
    utList_C<CSportUser> m_Users;
    CString m_strWorkspace;
    CSportStatLabels m_Labels;
    bool m_bLockHeld;
    HANDLE m_hLockFile;
    CString m_strLockFile;
    CSportReimbursement* m_pReimbursement;
    GeoCodeCallback_F m_pfnGeoCode;
    void* m_pGeoCodeUser;
    utList_C<CCustomer> m_Customers;
    std::vector<struLatLon> m_PendingPlaces;
    // The known places by position, for naming the ends of trips.
    CLocationIndex m_Locations;

private:
    void ReleaseLock();
};

// Unpacks a packed trip file into a new folder under the temporary folder
// and returns it; empty when the file could not be read or an entry name
// would leave the folder.
CString UnpackNvmFile(LPCWSTR path);
