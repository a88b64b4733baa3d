/*
 * Turns the store of the one open project into linked objects in memory: users with their tracks
 * and date records, expenses on tracks, customers and rates. SetWorkspace prepares the folder,
 * takes a lock file so that one program copy works there at a time, opens the project and runs
 * UpdateData. Loading follows a fixed order, because later objects are attached to earlier ones.
 * SaveAll passes values held in memory to the store before the project itself is saved.
 * CloseWorkspace saves nothing, so changes that must survive need SaveAll first.
 */
#include "SportDataMgr.h"

#include "DateRecord.h"

#include <cwchar>

#include "Customer.h"
#include "ModelGlobals.h"
#include "ProgressSeam.h"
#include "ProjectDb.h"
#include "ProjectMgr.h"
#include "Reimbursement.h"
#include "SportTrack.h"
#include "SportTypes.h"
#include "SportUser.h"
#include "TripExpense.h"
#include "kivDB.h"
#include "kivGeo.h"
#include "kivObj.h"
#include "kivProject.h"

namespace
{

const wchar_t kMainProject[] = L"SportProjIndex";

// Null also when a project object exists but is not open, so callers need only this one test
// before using the store.
kivProject_C* MainProject()
{
    kivProject_C* p = CProjectMgr::g_PrjMgr()->m_pProject;
    return p && p->IsOpen() ? p : nullptr;
}

// Every POI of the main project whose store type is the given one, in list
// order.
void ListPOIsOfType(kivType_C* type, utList_C<kivPOI_C>& out)
{
    kivProject_C* project = MainProject();
    if (!project || !type)
        return;
    utList_C<kivPOI_C> all;
    project->GetPOIList(all, nullptr, nullptr);
    // A POI is matched by the numeric id of its type, not by the type's name. A null type, as from
    // a failed CreateType, has already ended in an empty result.
    const uint32_t typeId = type->GetID();
    utListNode_S* pos = all.GetHeadPosition();
    while (pos)
    {
        kivPOI_C* poi = utList_C<kivPOI_C>::GetNext(pos);
        if (poi->fTypeID == typeId)
            out.AddTail(poi);
    }
}

// A null or empty filter matches everything, even a null name. Otherwise the filter may stand
// anywhere in the name and case counts: "ann" matches "Joanna" but not "Anna".
bool NameMatches(LPCWSTR name, LPCWSTR filter)
{
    if (!filter || !*filter)
        return true;
    return name && wcsstr(name, filter) != nullptr;
}

} // namespace

CSportDataMgr* CSportDataMgr::GetInstance()
{
    // Built on the first call and destroyed at program exit, where the destructor gives up a lock
    // that is still held.
    static CSportDataMgr s_mgr;
    return &s_mgr;
}

CSportDataMgr::CSportDataMgr()
    : m_nLockWaits(100), m_pActiveUser(nullptr), m_bLockHeld(false), m_hLockFile(INVALID_HANDLE_VALUE),
      m_pReimbursement(nullptr), m_pfnGeoCode(nullptr), m_pGeoCodeUser(nullptr)
{
}

CSportDataMgr::~CSportDataMgr()
{
    ReleaseLock();
    m_Users.RemoveAll();
    m_Customers.RemoveAll();
    m_PendingPlaces.clear();
}

// Touches the file only while a handle is open, so CloseWorkspace and later the destructor can
// both call it.
void CSportDataMgr::ReleaseLock()
{
    if (m_hLockFile != INVALID_HANDLE_VALUE)
    {
        ::CloseHandle(m_hLockFile);
        // The lock is the open file, and the file goes with it. A copy that
        // took the lock in between keeps it: it holds the file unshared.
        ::DeleteFileW(m_strLockFile);
    }
    m_hLockFile = INVALID_HANDLE_VALUE;
    m_bLockHeld = false;
}

bool CSportDataMgr::CheckSingleProgram()
{
    // The file is opened unshared, so without this test a repeated call would fail against the
    // program's own handle.
    if (m_bLockHeld)
        return true;
    CString path = CombinePath(CProjectMgr::g_PrjMgr()->m_strWorkspaceDir, L"single", false);
    // Share mode 0 makes the open fail while another copy has the file open. CREATE_ALWAYS accepts
    // a file left behind by a copy that ended abruptly, since the system closed its handle: the
    // open handle is the lock, not the file's existence.
    HANDLE h = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    m_bLockHeld = h != INVALID_HANDLE_VALUE;
    if (m_bLockHeld)
    {
        m_hLockFile = h;
        m_strLockFile = path;
    }
    return m_bLockHeld;
}

// Returns 0 on success. After a failure to open the project the lock stays held until
// CloseWorkspace or the destructor releases it.
int CSportDataMgr::SetWorkspace(LPCWSTR folder)
{
    if (!folder)
        return DM_NO_FOLDER;
    m_strWorkspace = folder;
    CProjectMgr* mgr = CProjectMgr::g_PrjMgr();

    ModelTrace(L"###CProjectMgr::g_PrjMgr()->SetWorkspaceDir");
    // Has to precede the lock, whose path is built from the manager's workspace folder.
    int r = mgr->SetWorkspaceDir(folder);
    // Manager codes are passed on raised by one, so 2 becomes 3 and 11 becomes 12; a code outside
    // 1..24 becomes 1.
    if (r != 0)
        return r >= 1 && r <= 24 ? r + 1 : 1;

    ModelTrace(L"###CheckSingleProgram");
    if (!CheckSingleProgram())
    {
        IModelProgress* wait = CreateModelProgress();
        wait->SetRange(100);
        wait->SetTitle(L"###Waiting for DB synchronization\r\n");
        wait->SetText(1, L"");
        wait->SetText(2, L"");
        wait->Show();
        if (!CheckSingleProgram())
        {
            // Retries about every 100 ms and gives up once i exceeds m_nLockWaits. With the
            // initial 100 that is after 101 sleeps, a little over ten seconds. The outcome is read
            // from m_bLockHeld afterwards, as the loop can end either way.
            for (int i = 0; !CheckSingleProgram();)
            {
                ::Sleep(100);
                wait->SetPos(++i);
                if (i > m_nLockWaits)
                    break;
            }
        }
        delete wait;
        if (!m_bLockHeld)
        {
            // Two instances on one workspace overwrite each other's saves:
            // this one stops here.
            ModelTrace(L"###Workspace in use");
            ModelMessageBox(L"The workspace is in use by another running copy of the program.\r\n"
                            L"Close it and start again.",
                            MB_OK | MB_ICONSTOP);
            return DM_WORKSPACE_IN_USE;
        }
    }

    ModelTrace(L"###CreateNewProject");
    int error = 0;
    // Stops at the first success, otherwise after six tries. For a project that already exists
    // every try returns null with code 16, which is the normal case on later starts and no reason
    // to stop.
    for (int i = 0; i < 6 && !mgr->CreateNewProject(kMainProject, error); ++i)
    {
    }

    ModelTrace(L"###OpenProject");
    mgr->OpenProject(kMainProject, error);
    // Success is judged by the manager's open project alone; the codes left in error by the calls
    // above are not looked at.
    if (!mgr->m_pProject)
    {
        ModelMessageBox(L"###Can not open DB\r\n", MB_OK);
        return DM_DB_NOT_OPENED;
    }

    ModelTrace(L"###UpdateData");
    UpdateData();
    ModelTrace(L"###Finish UpdateData");
    return 0;
}

// The order matters: tracks and date records look for their user, expenses look for their track,
// and the statistics check walks the tracks that the users hold by then.
void CSportDataMgr::UpdateData()
{
    if (!MainProject())
        return;
    ModelTrace(L"###UpdateUserData");
    UpdateUserData();
    ModelTrace(L"###UpdateTrackData");
    UpdateTrackData();
    ModelTrace(L"###UpdateDateRecordData");
    UpdateDateRecordData();
    ModelTrace(L"###UpdateCustomerData");
    UpdateCustomerData();
    ModelTrace(L"###UpdateExpenseData");
    UpdateExpenseData();
    ModelTrace(L"###CheckIfRecaculateDB");
    CheckIfRecaculateDB();
    ModelTrace(L"###Finish CheckIfRecaculateDB");
}

void CSportDataMgr::UpdateUserData()
{
    m_Users.RemoveAll();
    m_pActiveUser = nullptr;
    CProjectMgr* mgr = CProjectMgr::g_PrjMgr();
    kivType_C* userType = mgr->CreateType(9, L"TypeUser");
    kivType_C* ratesType = mgr->CreateType(9, L"KivTypeReimbursement");

    kivProject_C* project = MainProject();
    if (!project)
        return;
    CSportReimbursement* rates = nullptr;
    utList_C<kivPOI_C> all;
    project->GetPOIList(all, nullptr, nullptr);
    utListNode_S* pos = all.GetHeadPosition();
    while (pos)
    {
        kivPOI_C* poi = utList_C<kivPOI_C>::GetNext(pos);
        if (userType && poi->fTypeID == userType->GetID())
        {
            CSportUser* user = new CSportUser(poi);
            m_Users.AddTail(user);
            // If several users are marked active, the last one in list order wins.
            if (user->IsActive())
                m_pActiveUser = user;
        }
        else if (ratesType && poi->fTypeID == ratesType->GetID())
        {
            // Only one rates object is kept; with several such POIs the last replaces those before
            // it.
            delete rates;
            rates = new CSportReimbursement(poi);
        }
    }
    // A store without rates gets a POI for them here, with all eight rates starting at zero in
    // memory.
    if (!rates && ratesType)
    {
        kivPOI_C* poi = kivPOI_C::CreatePOI(project, L"Reimbursement", ratesType, kivPoint_C(-1, -1), kivGeoPoint_C(),
                                            nullptr, false);
        if (poi)
        {
            rates = new CSportReimbursement(poi);
            for (double& r : rates->m_dRates)
                r = 0.0;
        }
    }
    // The previous rates are given up only once a replacement exists, so a failed creation leaves
    // the old object in place.
    if (rates)
    {
        delete m_pReimbursement;
        m_pReimbursement = rates;
    }
}

void CSportDataMgr::UpdateTrackData()
{
    ModelTrace(L"###FindUser");
    utList_C<CSportUser> users;
    FindUser(nullptr, users);

    ModelTrace(L"###GetObjByCoordA");
    kivProject_C* project = MainProject();
    utList_C<kivObj_C> lines;
    if (project)
    {
        uint8_t typeSet[kivTypeCount] = {};
        // The set has one slot per object type and types count from one, hence the minus one. Only
        // lines are requested, which the cast to kivLine_C below relies on.
        typeSet[kivTypeLine - 1] = 1;
        kivGeoRect_C noBox;
        project->GetObjByCoordA(lines, nullptr, &noBox, typeSet, nullptr, -1);
    }
    if (lines.IsEmpty())
    {
        ModelTrace(L"###return");
        return;
    }
    ModelTrace(L"###CreateType");
    kivType_C* tripType = CProjectMgr::g_PrjMgr()->CreateType(11, L"TypeTrack");
    ModelTrace(L"###ListLine.GetFrontPos");
    if (!tripType)
        return;
    const uint32_t typeId = tripType->GetID();
    // Four lines a trip: each made once, not copied for every trip.
    const CString newTrack(L"###new CSportTrack\r\n"), userId(L"###track->GetUserID()\r\n"),
        addTrack(L"###user->AddTrack\r\n"), setUser(L"###track->SetUser\r\n");
    utListNode_S* pos = lines.GetHeadPosition();
    while (pos)
    {
        kivLine_C* line = static_cast<kivLine_C*>(utList_C<kivObj_C>::GetNext(pos));
        if (line->fTypeID != typeId)
            continue;
        ModelTraceLine(newTrack);
        CSportTrack* track = new CSportTrack(line, nullptr);
        ModelTraceLine(userId);
        // The track is built without a user; the id it reports is then matched against the loaded
        // users. The first match takes it, and both directions are linked: the user lists the
        // track and the track points to the user.
        int owner = track->GetUserID();
        utListNode_S* upos = users.GetHeadPosition();
        while (upos)
        {
            CSportUser* user = utList_C<CSportUser>::GetNext(upos);
            if (user->GetUserID() == owner)
            {
                ModelTraceLine(addTrack);
                user->AddTrack(track);
                ModelTraceLine(setUser);
                track->SetUser(user);
                break;
            }
        }
    }
}

// Needs the users loaded, since a record without one is dropped. Weights are carried forward in a
// second pass, after all stored records have been read.
void CSportDataMgr::UpdateDateRecordData()
{
    utList_C<kivPOI_C> pois;
    ListPOIsOfType(GetDateRecordType(), pois);
    utListNode_S* pos = pois.GetHeadPosition();
    while (pos)
    {
        // A record enters its user's map; one of no user is not kept.
        CDateRecord* rec = new CDateRecord(utList_C<kivPOI_C>::GetNext(pos));
        if (!rec->m_pUser)
            delete rec;
    }
    pos = m_Users.GetHeadPosition();
    while (pos)
    {
        CSportUser* user = utList_C<CSportUser>::GetNext(pos);
        // Carrying forward adds records; walk the ones loaded.
        std::vector<CDateRecord*> loaded;
        for (auto& entry : user->GetDateRecords())
            loaded.push_back(entry.second);
        for (CDateRecord* rec : loaded)
            rec->CarryWeightForward();
    }
}

void CSportDataMgr::UpdateCustomerData()
{
    m_Customers.RemoveAll();
    utList_C<kivPOI_C> pois;
    ListPOIsOfType(CProjectMgr::g_PrjMgr()->CreateType(9, L"TypeCustomer"), pois);
    utListNode_S* pos = pois.GetHeadPosition();
    while (pos)
        m_Customers.AddTail(new CCustomer(utList_C<kivPOI_C>::GetNext(pos)));
}

void CSportDataMgr::UpdateExpenseData()
{
    kivProject_C* project = MainProject();
    utList_C<kivPOI_C> pois;
    ListPOIsOfType(CProjectMgr::g_PrjMgr()->CreateType(9, L"TypeExpense"), pois);
    utListNode_S* pos = pois.GetHeadPosition();
    while (pos)
    {
        CTripExpense* expense = new CTripExpense(utList_C<kivPOI_C>::GetNext(pos));
        int id = expense->GetTrackID();
        // An id of zero or below means no lookup. The project needs no null test here, because
        // without one the POI list is empty and the loop never runs.
        kivLine_C* line = id > 0 ? static_cast<kivLine_C*>(project->GetObjByID(kivTypeLine, (uint32_t)id)) : nullptr;
        CSportTrack* track = nullptr;
        if (line && !line->IsDeleted())
        {
            // The stored id may belong to either of a track's lines, so the index line is tried
            // first and the track line second.
            track = FindTrackByIndexLine(line);
            if (!track)
                track = FindTrackByTrackLine(line);
        }
        if (track)
            track->GetExpenses().AddTail(expense);
        else
            delete expense; // its POI stays in the store
    }
}

void CSportDataMgr::CheckIfRecaculateDB()
{
    IModelProgress* progress = CreateModelProgress();
    progress->SetTitle(L"Updating DB");
    progress->SetText(1, L"");
    utList_C<CSportUser> users;
    FindUser(nullptr, users);
    utListNode_S* upos = users.GetHeadPosition();
    while (upos)
    {
        CSportUser* user = utList_C<CSportUser>::GetNext(upos);
        struTrackFilter all = {};
        utList_C<CSportTrack> tracks;
        user->FilterTracks(all, tracks, false);
        progress->SetRange(tracks.GetCount());
        progress->SetPos(0);
        int i = 0;
        utListNode_S* pos = tracks.GetHeadPosition();
        while (pos)
        {
            CSportTrack* track = utList_C<CSportTrack>::GetNext(pos);
            ++i;
            CString version = track->GetField(L"DBVersion");
            // The version is compared as a decimal number, not by its parts: 0.107 is stale, while
            // 0.11 is above 0.108 and current. A track without a version counts as stale.
            const bool stale = version.IsEmpty() || SportParseDouble(version) < 0.108;
            // A dialog that nobody sees needs no text: every start passes
            // each trip here, and almost none is stale.
            const bool shown = progress->IsShown();
            if (!stale && !shown)
                continue;
            // Position and text are set before the dialog first appears, so it opens with the
            // right content. As i also counts the skipped tracks, a first stale track in place 50
            // opens it at 50.
            progress->SetPos(i);
            progress->SetText(2, track->GetName());
            if (!stale)
                continue;
            if (!shown)
                progress->Show();
            track->CalcStatistics();
        }
    }
    delete progress;
}

// Goals and rates have to be handed over before SaveProject, or that save would miss them.
bool CSportDataMgr::SaveAll()
{
    utListNode_S* pos = m_Users.GetHeadPosition();
    while (pos)
        utList_C<CSportUser>::GetNext(pos)->SaveGoals();
    bool ok = SaveTrackFiles();
    if (m_pReimbursement)
        m_pReimbursement->SaveRates();
    // The call stands left of the && so that the project is saved even when the track files
    // failed; the result still reports that failure.
    ok = CProjectMgr::g_PrjMgr()->SaveProject() == 0 && ok;
    return ok;
}

// Appends to the given list without emptying it, so the returned count includes entries the caller
// had there already.
int CSportDataMgr::FindUser(LPCWSTR filter, utList_C<CSportUser>& out)
{
    utListNode_S* pos = m_Users.GetHeadPosition();
    while (pos)
    {
        CSportUser* user = utList_C<CSportUser>::GetNext(pos);
        if (NameMatches(user->GetName(), filter))
            out.AddTail(user);
    }
    return out.GetCount();
}

CSportUser* CSportDataMgr::AddNewUser(LPCWSTR name)
{
    kivProject_C* project = MainProject();
    if (!project || !name)
        return nullptr;
    kivType_C* type = CProjectMgr::g_PrjMgr()->CreateType(9, L"TypeUser");
    if (!type)
        return nullptr;
    kivPOI_C* poi = kivPOI_C::CreatePOI(project, name, type, kivPoint_C(-1, -1), kivGeoPoint_C(), nullptr, false);
    if (!poi)
        return nullptr;
    CSportUser* user = new CSportUser(poi);
    m_Users.AddTail(user);
    m_pActiveUser = user;
    // Walks all users, the new one included, so that exactly one ends up marked active.
    utListNode_S* pos = m_Users.GetHeadPosition();
    while (pos)
    {
        CSportUser* u = utList_C<CSportUser>::GetNext(pos);
        u->SetActive(u == user);
    }
    return user;
}

int CSportDataMgr::FindCustomer(LPCWSTR filter, utList_C<CCustomer>& out)
{
    utListNode_S* pos = m_Customers.GetHeadPosition();
    while (pos)
    {
        CCustomer* c = utList_C<CCustomer>::GetNext(pos);
        if (NameMatches(c->GetPOI() ? c->GetPOI()->GetName() : nullptr, filter))
            out.AddTail(c);
    }
    return out.GetCount();
}

int CSportDataMgr::RemoveCustomer(CCustomer* customer)
{
    if (!customer)
        return 0;
    // A customer that is not in the list still has its POI deleted below. The result is 0 in every
    // case, including null.
    if (utListNode_S* node = m_Customers.Find(customer))
        m_Customers.RemoveNode(node);
    if (kivPOI_C* poi = customer->GetPOI())
        poi->DeletePOI();
    return 0;
}

int CSportDataMgr::FindCustomersNearTrack(const kivGeoRect_C& box, utList_C<CCustomer>& out)
{
    double x0 = box.min.x, y0 = box.min.y, x1 = box.max.x, y1 = box.max.y;
    // Each side moves out by a quarter of the box's size: x from 10 to 14 becomes 9 to 15. A box
    // with no width or height is not widened in that direction.
    double dx = (x1 - x0) * 0.25, dy = (y1 - y0) * 0.25;
    kivGeoRect_C search;
    search.SetBox(x0 - dx, y0 - dy, x1 + dx, y1 + dy);
    utListNode_S* pos = m_Customers.GetHeadPosition();
    while (pos)
    {
        CCustomer* c = utList_C<CCustomer>::GetNext(pos);
        kivPOI_C* poi = c->GetPOI();
        // In the box x is longitude and y latitude. Customers without a POI have no position and
        // are left out.
        if (poi && search.Contains(poi->fRealLong, poi->fRealLati, false))
            out.AddTail(c);
    }
    return out.GetCount();
}

void CSportDataMgr::CloseWorkspace()
{
    ResetModelCaches();
    CProjectMgr::g_PrjMgr()->CloseActiveProject();
    // Released only after the project is closed, so that a waiting copy cannot enter while the
    // working copy is still being removed.
    ReleaseLock();
    utListNode_S* pos = m_Customers.GetHeadPosition();
    // The lists do not free their objects, so each is deleted before its list is emptied. The
    // project is closed by now, so these destructors must not depend on it.
    while (pos)
        delete utList_C<CCustomer>::GetNext(pos);
    m_Customers.RemoveAll();
    pos = m_Users.GetHeadPosition();
    while (pos)
        delete utList_C<CSportUser>::GetNext(pos);
    m_Users.RemoveAll();
    // Pointed at one of the users just deleted.
    m_pActiveUser = nullptr;
    delete m_pReimbursement;
    m_pReimbursement = nullptr;
    m_PendingPlaces.clear();
    m_Locations.Clear();
}
