/*
 * Tests how the data manager opens, fills, saves and closes a workspace folder on disk.
 * EmptyWorkspaceTest begins with a bare temporary folder, DocumentTest with the workspace of the
 * trip fixture. Persistence is checked by a round trip: SaveAll, then CloseWorkspace, then either
 * SetWorkspace again or a SavedStore that reads the stored project without the data manager. Trace
 * lines, message boxes and the progress display are caught through global function pointers and
 * end up in g_trace, g_boxes and g_progress. These globals outlive a test, so they are reset
 * before they are used.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "../trip/TripTestUtil.h"
#include "Customer.h"
#include "DateRecord.h"
#include "DocTestUtil.h"
#include "FreedWatch.h"
#include "ModelGlobals.h"
#include "ProgressSeam.h"
#include "Reimbursement.h"
#include "TripExpense.h"

namespace
{

// Filled by RecordTrace while g_TraceLogHook points to it. The lines are kept as they arrive, with
// their CR LF, so expected texts must carry it too.
std::vector<CString> g_trace;
void RecordTrace(CString text)
{
    g_trace.push_back(text);
}

int g_boxes = 0;
int CountingMessageBox(LPCWSTR, UINT)
{
    // Answering IDOK at once lets the code under test go on without a dialog that waits for a
    // click; only the number of boxes is kept.
    ++g_boxes;
    return IDOK;
}

// Reads the saved main project of a closed workspace from its project folder.
class SavedStore
{
public:
    explicit SavedStore(const CString& workspace)
        : m_project(m_db.OpenProject(CombinePath(workspace, L"SportProjIndex", true)))
    {
    }
    kivProject_C* Project() const { return m_project; }

    // Returns the first POI of exactly that name, or null. The walk goes on after a hit so that
    // count can reveal duplicates: with two POIs of the name it returns the first and sets count
    // to 2.
    kivPOI_C* POI(LPCWSTR name, int* count = nullptr) const
    {
        utList_C<kivPOI_C> pois;
        m_project->GetPOIList(pois, nullptr, nullptr);
        kivPOI_C* found = nullptr;
        int n = 0;
        utListNode_S* pos = pois.GetHeadPosition();
        while (pos)
        {
            kivPOI_C* p = utList_C<kivPOI_C>::GetNext(pos);
            if (p->GetName() && wcscmp(p->GetName(), name) == 0)
            {
                found = found ? found : p;
                ++n;
            }
        }
        if (count)
            *count = n;
        return found;
    }

    // The text of the POI's value for the definition of that name, and the
    // name of the type the definition stands under.
    CString Value(kivPOI_C* poi, LPCWSTR field, CString* typeName = nullptr) const
    {
        utList_C<kivValD_C> defs;
        // Definitions are fetched from the whole database because the caller knows only the name,
        // not the type a definition stands under.
        m_project->GetDB()->QueryAll(kivTypeValD, defs);
        utListNode_S* pos = defs.GetHeadPosition();
        while (pos)
        {
            kivValD_C* d = utList_C<kivValD_C>::GetNext(pos);
            if (!d->GetName() || wcscmp(d->GetName(), field) != 0)
                continue;
            // A definition with the right name but no value for this POI is passed over, so a
            // definition of the same name under another type still gets its turn.
            if (kivVal_C* v = d->FindPOIValue(poi))
            {
                if (typeName)
                    *typeName = d->GetType() ? d->GetType()->GetName() : L"";
                return v->GetText();
            }
        }
        return CString(L"<none>");
    }

private:
    // Must stay declared before m_project: members are initialised in declaration order, and the
    // initialiser of m_project calls m_db.OpenProject.
    ProjectDb_C m_db;
    kivProject_C* m_project;
};

class EmptyWorkspaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The globals keep what the previous test left in them, so each test begins with an empty
        // trace and a box count of zero.
        g_trace.clear();
        g_boxes = 0;
        g_pfnModelMessageBox = &CountingMessageBox;
        m_dm = CSportDataMgr::GetInstance();
    }
    // Runs even when an ASSERT ended the test early, so the hook and the number of lock waits are
    // put back here and not in the tests. The workspace is closed before m_dir is destroyed, which
    // happens after TearDown, so its folder is removed only once the data manager has let go of
    // it.
    void TearDown() override
    {
        g_TraceLogHook = nullptr;
        m_dm->m_nLockWaits = 100;
        m_dm->CloseWorkspace();
    }
    CSportDataMgr* m_dm = nullptr;
    TempDir m_dir;
};

TEST_F(EmptyWorkspaceTest, FirstStartCreatesTheWorkspaceAndSavesTheRates)
{
    g_TraceLogHook = &RecordTrace;
    ASSERT_EQ(0, m_dm->SetWorkspace(m_dir.Path()));
    // Unhooked right after the start, so that g_trace.back() below is the last line SetWorkspace
    // wrote and not one from a later call.
    g_TraceLogHook = nullptr;

    EXPECT_TRUE(IsFile(m_dir.Sub(L"single")));
    EXPECT_TRUE(m_dm->IsLockHeld());
    // The store is expected twice: in the project folder and as a working copy under
    // ActiveProject. After CloseWorkspace the folder of the working copy must be gone again.
    for (LPCWSTR f :
         {L"SportProjIndex\\nvuser.nvx", L"SportProjIndex\\nvuser.poi", L"ActiveProject\\SportProjIndex\\nvuser.poi"})
        EXPECT_TRUE(IsFile(m_dir.Sub(f))) << (const wchar_t*)f;
    for (LPCWSTR f : {L"SportProjIndex\\imagegrid", L"SportProjIndex\\icon", L"SportProjIndex\\attachfile"})
        EXPECT_TRUE(IsFolder(m_dir.Sub(f))) << (const wchar_t*)f;

    EXPECT_EQ(nullptr, m_dm->m_pActiveUser);
    EXPECT_EQ(0, m_dm->m_Users.GetCount());
    ASSERT_TRUE(m_dm->m_pReimbursement);
    for (double r : m_dm->m_pReimbursement->m_dRates)
        EXPECT_EQ(0.0, r);
    kivPOI_C* ratesPOI = m_dm->m_pReimbursement->GetPOI();
    ASSERT_TRUE(ratesPOI);
    EXPECT_STREQ(L"Reimbursement", ratesPOI->GetName());
    EXPECT_STREQ(L"KivTypeReimbursement", ratesPOI->GetType()->GetName());

    // Trace lines go through the hook, each with CR LF.
    std::vector<CString> expected = {L"###CProjectMgr::g_PrjMgr()->SetWorkspaceDir\r\n", L"###CheckSingleProgram\r\n",
                                     L"###CreateNewProject\r\n"};
    // Guards the indexing below: with fewer than three lines the test stops here instead of
    // reading past the end of the vector.
    ASSERT_GE(g_trace.size(), 3u);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_STREQ(expected[i], g_trace[i]);
    EXPECT_STREQ(L"###Finish UpdateData\r\n", g_trace.back());

    // Only one rate is changed, so a mix-up of the indexes between saving and loading would show
    // in one of the others.
    m_dm->m_pReimbursement->m_dRates[3] = 0.585;
    EXPECT_TRUE(m_dm->SaveAll());
    m_dm->CloseWorkspace();
    EXPECT_FALSE(IsFolder(m_dir.Sub(L"ActiveProject\\SportProjIndex")));

    {
        // The enclosing block destroys this reader before SetWorkspace opens the same project
        // again.
        SavedStore saved(m_dir.Path());
        ASSERT_TRUE(saved.Project());
        int count = 0;
        kivPOI_C* poi = saved.POI(L"Reimbursement", &count);
        ASSERT_TRUE(poi);
        EXPECT_EQ(1, count);
        // The rates are stored one per field, from ReimburseRateField0 to ReimburseRateField7, as
        // text with six decimals: index 3 reads "0.585000", the other seven "0.000000".
        for (int i = 0; i < 8; ++i)
        {
            CString field, typeName;
            field.Format(L"ReimburseRateField%d", i);
            EXPECT_STREQ(i == 3 ? L"0.585000" : L"0.000000", saved.Value(poi, field, &typeName));
            EXPECT_STREQ(L"REIMBURSE_RATE_TYPE", typeName);
        }
    }

    // A second start reads the rates back and makes no second rates POI.
    ASSERT_EQ(0, m_dm->SetWorkspace(m_dir.Path()));
    ASSERT_TRUE(m_dm->m_pReimbursement);
    EXPECT_DOUBLE_EQ(0.585, m_dm->m_pReimbursement->m_dRates[3]);
    EXPECT_EQ(0.0, m_dm->m_pReimbursement->GetRate(7));
    // The stored fields end at index 7, so 8 asks for a rate past the last one and must give 0.0
    // as well.
    EXPECT_EQ(0.0, m_dm->m_pReimbursement->GetRate(8));
    EXPECT_EQ(0, g_boxes);
}

TEST_F(EmptyWorkspaceTest, SecondInstanceIsRefused)
{
    // The folder has to exist first: opening the lock file can create the file, but not the folder
    // it lies in.
    ASSERT_TRUE(CreateDirectoryW(m_dir.Sub(L"ws"), nullptr));
    ExclusiveFile otherInstance(m_dir.Sub(L"ws\\single"));
    ASSERT_TRUE(otherInstance.IsOpen());
    // The lock is never released in this test, so all waits are used up; 3 instead of the usual
    // 100 keeps it short. TearDown restores the value.
    m_dm->m_nLockWaits = 3;
    EXPECT_EQ(CSportDataMgr::DM_WORKSPACE_IN_USE, m_dm->SetWorkspace(m_dir.Sub(L"ws")));
    // The user is told once, after the waiting, and not once for each wait.
    EXPECT_EQ(1, g_boxes);
    EXPECT_FALSE(m_dm->IsLockHeld());
    EXPECT_FALSE(CProjectMgr::g_PrjMgr()->m_pProject);
    // The refusal must come before anything is written: neither an open project nor a project
    // folder may result from it.
    EXPECT_FALSE(IsFolder(m_dir.Sub(L"ws\\SportProjIndex")));
}

TEST_F(EmptyWorkspaceTest, LockReleasedDuringTheWaitIsTaken)
{
    ASSERT_TRUE(CreateDirectoryW(m_dir.Sub(L"ws"), nullptr));
    // A plain handle instead of an ExclusiveFile, because the other thread has to close it in the
    // middle of the test. Share mode 0 makes every other attempt to open the file fail until then.
    HANDLE other = CreateFileW(m_dir.Sub(L"ws\\single"), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, other);
    std::thread release(
        [other]
        {
            Sleep(300);
            CloseHandle(other);
        });
    // EXPECT and not ASSERT: an ASSERT would leave the function before join, and destroying a
    // std::thread that is still joinable terminates the whole test program.
    EXPECT_EQ(0, m_dm->SetWorkspace(m_dir.Sub(L"ws")));
    release.join();
    EXPECT_TRUE(m_dm->IsLockHeld());
    EXPECT_EQ(0, g_boxes);
}

TEST_F(EmptyWorkspaceTest, WorkspaceErrors)
{
    EXPECT_EQ(CSportDataMgr::DM_NO_FOLDER, m_dm->SetWorkspace(nullptr));
    WriteFileText(m_dir.Sub(L"file"), "x");
    EXPECT_EQ(12, m_dm->SetWorkspace(m_dir.Sub(L"file")));            // the path is a file: 11 + 1
    EXPECT_EQ(3, m_dm->SetWorkspace(m_dir.Sub(L"no\\such\\folder"))); // 2 + 1
    // None of the three failed attempts may leave a lock behind, or the next SetWorkspace would
    // start with a stale one.
    EXPECT_FALSE(m_dm->IsLockHeld());
}

TEST_F(EmptyWorkspaceTest, FieldDefinitionsNeedTheMainProject)
{
    // Without an open project there is nothing to hold the definition, so the answer is null. If
    // that null were cached, the same request after SetWorkspace would fail as well.
    EXPECT_EQ(nullptr, GetUserFieldDef(L"UserFieldCompany"));
    ASSERT_EQ(0, m_dm->SetWorkspace(m_dir.Path()));
    // The miss before the project was open was not remembered.
    kivValD_C* def = GetUserFieldDef(L"UserFieldCompany");
    ASSERT_TRUE(def);
    // A repeated request must return the same object, not create a second definition of the same
    // name.
    EXPECT_EQ(def, GetUserFieldDef(L"UserFieldCompany"));
    EXPECT_STREQ(L"TypeUser", def->GetType()->GetName());

    // A project whose POI type is "place mark" in lower case gets its own
    // "Place Mark"; the first line type answers whatever its name.
    kivProject_C* p = CProjectMgr::g_PrjMgr()->m_pProject;
    kivType_C* lower = kivType_C::CreateType(p, L"place mark", L"i", nullptr, nullptr, 9, true);
    kivType_C* mark = GetPlaceMarkTypeOf(p);
    ASSERT_TRUE(mark);
    EXPECT_NE(lower, mark);
    EXPECT_STREQ(L"Place Mark", mark->GetName());
    // The call without an argument works on the main project, so it has to find the type that was
    // just made for p and not add another.
    EXPECT_EQ(mark, GetPlaceMarkType());
    kivType_C* lanes = kivType_C::CreateType(p, L"Lanes", L"i", nullptr, nullptr, 11, true);
    EXPECT_EQ(lanes, GetRouteTypeOf(p));
}

// ---------------------------------------------------------------------------
// With trips (the trip fixture's workspace holds the user "Driver")

class DocumentTest : public WorkspaceTest
{
protected:
    // A full round trip through the disk. Objects fetched before the call belong to the closed
    // workspace, so tests look users and trips up again afterwards. A failing ASSERT in here
    // leaves only this helper; the calling test carries on.
    void Reload()
    {
        ASSERT_TRUE(m_dm->SaveAll());
        m_dm->CloseWorkspace();
        ASSERT_EQ(0, m_dm->SetWorkspace(m_dir.Path()));
    }
    CSportUser* UserNamed(LPCWSTR name)
    {
        utList_C<CSportUser> found;
        // FindUser matches parts of names, so asking for "Ann" would also bring "Anne". The loop
        // below keeps only an exact match and gives null when there is none.
        m_dm->FindUser(name, found);
        utListNode_S* pos = found.GetHeadPosition();
        while (pos)
        {
            CSportUser* u = utList_C<CSportUser>::GetNext(pos);
            if (u->GetName() == name)
                return u;
        }
        return nullptr;
    }
};

TEST_F(DocumentTest, LoadRebuildsUsersTripsCustomersAndExpenses)
{
    CSportTrack* trip = MakeTrip(L"Drive", Straight(30, 0.1, 10, 36.0));
    ASSERT_TRUE(trip);
    ASSERT_TRUE(m_dm->AddNewUser(L"Jane"));
    ASSERT_TRUE(m_dm->AddNewUser(L"Anne"));
    CTripExpense* expense = trip->AddExpense(2014, 3, 7, L"Parking", L"Garage", 12.5);
    ASSERT_TRUE(expense);
    // Orphans: one without trip, one naming a line that is not a trip.
    ASSERT_TRUE(CTripExpense::Create(EXPENSE_NO_TRIP, 2014, 1, 1, L"", L"", 1.0));
    ASSERT_TRUE(CTripExpense::Create(99999, 2014, 1, 1, L"", L"", 2.0));
    // With a project open the constructor creates the POI, but it does not enter the customer in
    // the document's list; that is done by AddTail below.
    CCustomer* customer = new CCustomer(L"ACME", kivGeoPoint_C(8.0, 47.1, 0.0));
    ASSERT_TRUE(customer->GetPOI());
    customer->SetField(L"UserFieldCompany", L"ACME Ltd.");
    m_dm->m_Customers.AddTail(customer);

    Reload();

    ASSERT_EQ(3, m_dm->m_Users.GetCount());
    EXPECT_STREQ(L"Driver", m_dm->m_Users.GetHead()->GetName());
    ASSERT_TRUE(m_dm->m_pActiveUser);
    // The user added last is the active one after loading, although the list begins with "Driver".
    EXPECT_STREQ(L"Anne", m_dm->m_pActiveUser->GetName());
    CSportUser* driver = UserNamed(L"Driver");
    ASSERT_TRUE(driver);
    ASSERT_EQ(1, driver->GetTrackCount());
    CSportTrack* loaded = driver->GetTracks().GetHead();
    EXPECT_STREQ(L"Drive", loaded->GetName());
    EXPECT_EQ(driver, loaded->GetUser());

    // Exactly one expense: the two orphans must be loaded without being hung on this trip.
    ASSERT_EQ(1, loaded->GetExpenses().GetCount());
    CTripExpense* e = loaded->GetExpenses().GetHead();
    EXPECT_EQ(2014, e->m_nYear);
    EXPECT_EQ(3, e->m_nMonth);
    EXPECT_EQ(7, e->m_nDay);
    EXPECT_STREQ(L"Parking", e->m_strCategory);
    EXPECT_STREQ(L"Garage", e->m_strDescription);
    EXPECT_DOUBLE_EQ(12.5, e->m_dAmount);
    // The date is stored as year, month and day with single blanks and no leading zeros, the
    // amount as text with six decimals.
    EXPECT_STREQ(L"2014 3 7", e->GetField(L"ExpenseDate"));
    EXPECT_STREQ(L"12.500000", e->GetField(L"ExpenseAmount"));
    // An expense refers to its trip by the ID of the trip's index line, which is how the two are
    // joined again on loading.
    EXPECT_EQ((int)loaded->GetIndexLine()->GetID(), e->GetTrackID());
    // Expense fields stand under the type the rates resolved first.
    EXPECT_STREQ(L"REIMBURSE_RATE_TYPE", e->GetFieldDef(L"ExpenseAmount")->GetType()->GetName());

    ASSERT_EQ(1, m_dm->m_Customers.GetCount());
    CCustomer* c = m_dm->m_Customers.GetHead();
    EXPECT_STREQ(L"ACME", c->GetName());
    EXPECT_STREQ(L"ACME Ltd.", c->m_strCompany);
    EXPECT_STREQ(L"", c->m_strContact);
    EXPECT_EQ(CSportObj::ObjCustomer, c->GetObjType());

    utList_C<CSportUser> found;
    // The search takes parts of a name and respects case: "an" is found in "Jane" but not in
    // "Anne", which has only "An".
    EXPECT_EQ(1, m_dm->FindUser(L"an", found));
    EXPECT_STREQ(L"Jane", found.GetHead()->GetName());
    // A null text matches all three users. The result is the length of the list and not the number
    // of new hits: 1 + 3 = 4.
    EXPECT_EQ(4, m_dm->FindUser(nullptr, found)); // appends to what was there
    utList_C<CCustomer> customers;
    EXPECT_EQ(1, m_dm->FindCustomer(L"AC", customers));
    // An empty text matches the one customer again. It is added a second time without a check for
    // duplicates, so the call returns 2.
    EXPECT_EQ(1, m_dm->FindCustomer(L"", customers) - 1);
    EXPECT_EQ(2, customers.GetCount());
}

TEST_F(DocumentTest, EachLoadedTripWritesItsFourTraceLinesInOrder)
{
    ASSERT_TRUE(MakeTrip(L"One", Straight(30, 0.1, 10, 36.0)));
    ASSERT_TRUE(MakeTrip(L"Two", Straight(30, 0.1, 10, 36.0)));
    ASSERT_TRUE(m_dm->SaveAll());
    m_dm->CloseWorkspace();
    // Only lines of the second start count here, so the trace is emptied while the hook is still
    // off.
    g_trace.clear();
    g_TraceLogHook = &RecordTrace;
    ASSERT_EQ(0, m_dm->SetWorkspace(m_dir.Path()));
    g_TraceLogHook = nullptr;

    // This line marks the start of the loop over the trips, so what each trip writes begins
    // directly behind it.
    auto from = std::find(g_trace.begin(), g_trace.end(), CString(L"###ListLine.GetFrontPos\r\n"));
    ASSERT_NE(from, g_trace.end());
    const LPCWSTR perTrip[4] = {L"###new CSportTrack\r\n", L"###track->GetUserID()\r\n", L"###user->AddTrack\r\n",
                                L"###track->SetUser\r\n"};
    ASSERT_GE(g_trace.end() - from, 9);
    // Two trips with four lines each make eight lines. i % 4 picks the expected text: i = 5 is the
    // second line of the second trip.
    for (int i = 0; i < 8; ++i)
        EXPECT_STREQ(perTrip[i % 4], *(from + 1 + i)) << "line " << i;
    EXPECT_STREQ(L"###UpdateDateRecordData\r\n", *(from + 9));
}

TEST_F(DocumentTest, DroppedTripLeavesItsExpenseWithoutTrip)
{
    CSportTrack* trip = MakeTrip(L"Drive", Straight(30, 0.1, 10, 36.0));
    ASSERT_TRUE(trip);
    CTripExpense* e = trip->AddExpense(2024, 1, 2, L"Toll", L"", 3.0);
    ASSERT_TRUE(e);
    trip->DropFromDocument();
    // The expense object survives the trip. It must not keep the old track ID, which would name a
    // line that is no longer a trip.
    EXPECT_EQ(EXPENSE_NO_TRIP, e->GetTrackID());
    Reload();
    EXPECT_EQ(0, UserNamed(L"Driver")->GetTrackCount());
    SaveTrackFiles();
    // The expense POI is still in the store.
    utList_C<kivPOI_C> pois;
    Main()->GetPOIList(pois, nullptr, nullptr);
    int expenses = 0;
    utListNode_S* pos = pois.GetHeadPosition();
    while (pos)
        expenses += wcscmp(utList_C<kivPOI_C>::GetNext(pos)->GetName(), L"Expense") == 0;
    EXPECT_EQ(1, expenses);
}

// Lives outside RecordingProgress because the model creates the display itself through the
// factory, and the test gets no pointer to it. A lastRange of -1 means SetRange was never called.
struct ProgressLog
{
    int shows = 0;
    int lastRange = -1;
    CString title;
};
ProgressLog g_progress;

class RecordingProgress : public IModelProgress
{
public:
    void SetTitle(LPCWSTR t) override { g_progress.title = t; }
    void SetText(int, LPCWSTR) override {}
    void SetRange(int upper) override { g_progress.lastRange = upper; }
    void SetPos(int) override {}
    // Counts calls over all displays, while m_shown belongs to this one object.
    void Show() override
    {
        m_shown = true;
        ++g_progress.shows;
    }
    bool IsShown() const override { return m_shown; }

private:
    bool m_shown = false;
};
IModelProgress* MakeRecordingProgress()
{
    return new RecordingProgress();
}

TEST_F(DocumentTest, StatisticsOfOlderTripsAreRecomputedOnLoad)
{
    // T0 with "0.107" and T3 with an empty text count as older than 0.108 and are recomputed; T1
    // with "0.108" and T2 with "0.2" are left alone.
    LPCWSTR versions[] = {L"0.107", L"0.108", L"0.2", L""};
    for (int i = 0; i < 4; ++i)
    {
        CString name;
        name.Format(L"T%d", i);
        CSportTrack* trip = MakeTrip(name, Straight(30, 0.1, 10, 36.0, i * 1000.0));
        ASSERT_TRUE(trip);
        trip->SetField(L"DBVersion", versions[i]);
        // A marker that does not match the real length of the trip: where 999 is still found after
        // loading, the statistics were not recomputed.
        trip->SetField(L"FieldTotalDistance", L"999");
    }
    g_progress = ProgressLog();
    g_pfnCreateModelProgress = &MakeRecordingProgress;
    Reload();
    EXPECT_EQ(1, g_progress.shows);
    EXPECT_STREQ(L"Updating DB", g_progress.title);
    // The range covers all four trips, not just the two that need new statistics.
    EXPECT_EQ(4, g_progress.lastRange);

    utListNode_S* pos = UserNamed(L"Driver")->GetTracks().GetHeadPosition();
    int checked = 0;
    while (pos)
    {
        CSportTrack* t = utList_C<CSportTrack>::GetNext(pos);
        // True for the trips that were already up to date; they must still show the marker, the
        // others must not.
        bool current = t->GetName() == L"T1" || t->GetName() == L"T2";
        EXPECT_EQ(current, FieldOf(t, L"FieldTotalDistance") == 999.0) << (LPCWSTR)t->GetName();
        if (!current)
        {
            EXPECT_STREQ(L"0.108000", t->GetField(L"DBVersion"));
        }
        ++checked;
    }
    // Without this count an empty track list would skip the loop and let the test pass.
    EXPECT_EQ(4, checked);

    // Everything current now: no progress display at the next start.
    g_progress = ProgressLog();
    // Reload saves first, so the versions written during the previous load reach the disk before
    // this start reads them.
    Reload();
    g_pfnCreateModelProgress = nullptr;
    EXPECT_EQ(0, g_progress.shows);
}

TEST_F(DocumentTest, CustomersNearATrackAndRemoval)
{
    // Track box 0.4 by 0.2 degrees: 8.0..8.4 E, 47.0..47.2 N.
    kivGeoRect_C box;
    box.SetBox(8.0, 47.0, 8.4, 47.2);
    // The cases sit closely around a margin of a quarter of the box on each side. In longitude
    // that is 0.4 / 4 = 0.1, giving 7.9 to 8.5; in latitude 0.2 / 4 = 0.05, giving 46.95 to 47.25.
    // So 7.9001 is inside and 7.89 outside, 47.2499 inside and 47.26 outside.
    struct
    {
        LPCWSTR name;
        double lon, lat;
        bool inside;
    } cases[] = {
        {L"left", 7.9001, 47.1, true},   {L"right", 8.4999, 47.1, true},   {L"top", 8.2, 47.2499, true},
        {L"bottom", 8.2, 46.9501, true}, {L"far left", 7.89, 47.1, false}, {L"far top", 8.2, 47.26, false},
    };
    for (auto& c : cases)
    {
        CCustomer* customer = new CCustomer(c.name, kivGeoPoint_C(c.lon, c.lat, 0.0));
        ASSERT_TRUE(customer->GetPOI());
        m_dm->m_Customers.AddTail(customer);
    }
    utList_C<CCustomer> nearby;
    EXPECT_EQ(4, m_dm->FindCustomersNearTrack(box, nearby));
    // The hits come in the order of the customer list, so walking the cases in the same order and
    // skipping the outside ones lines both up.
    utListNode_S* pos = nearby.GetHeadPosition();
    for (auto& c : cases)
    {
        if (!c.inside)
            continue;
        EXPECT_STREQ(c.name, utList_C<CCustomer>::GetNext(pos)->GetName());
    }

    CCustomer* first = m_dm->m_Customers.GetHead();
    kivPOI_C* poi = first->GetPOI();
    // Taken before the removal, because the POI pointer must not be used afterwards.
    uint32_t id = poi->GetID();
    first->SetField(L"Description", L"gone soon");
    EXPECT_EQ(0, m_dm->RemoveCustomer(first));
    EXPECT_EQ(5, m_dm->m_Customers.GetCount());
    kivObj_C* rec = Main()->GetObjByID(kivTypePOI, id);
    // Both outcomes are accepted: the record is no longer found, or it is found but marked as
    // deleted.
    EXPECT_TRUE(!rec || rec->IsDeleted());
    // RemoveCustomer takes the customer off the list and out of the store but does not free the
    // object; that is left to the caller.
    delete first;
}

// One record per day in the map; a record that lost its day, or whose user
// is gone, is still the record it was for whoever holds it.
TEST_F(DocumentTest, ADailyRecordOutlivesItsPlaceInTheMapAndItsUser)
{
    CSportUser* user = UserNamed(L"Driver");
    ASSERT_TRUE(user);
    CDateRecord* first = user->GetDateRecord(2023, 5, 1);
    first->m_dWeight = 71;
    // Same user and day as first, yet not in the user's map until SetDateRecord is called.
    CDateRecord* twin = new CDateRecord(user, 2023, 5, 1);
    twin->m_dWeight = 72;
    // Both are watched before the replacement, so that a delete inside SetDateRecord or
    // CloseWorkspace would be noticed.
    freedwatch::Watch(first);
    freedwatch::Watch(twin);
    user->SetDateRecord(twin);
    EXPECT_EQ(twin, user->GetDateRecord(2023, 5, 1));
    EXPECT_EQ(1u, user->GetDateRecords().count(GetDayIndex(2023, 5, 1)));
    EXPECT_FALSE(freedwatch::Freed(first)) << "the replaced record of the day";
    double weight = 0;
    EXPECT_TRUE(first->GetWeight(weight));
    EXPECT_EQ(71, weight);
    // Setting the record that already holds the day must not release it as if it were the replaced
    // one.
    user->SetDateRecord(twin);
    EXPECT_EQ(twin, user->GetDateRecord(2023, 5, 1));
    m_dm->CloseWorkspace();
    EXPECT_FALSE(freedwatch::Freed(twin)) << "its user is gone";
    EXPECT_TRUE(twin->GetWeight(weight));
    EXPECT_EQ(72, weight);
    // The test ends with an open workspace, as the fixture had provided it.
    ASSERT_EQ(0, m_dm->SetWorkspace(m_dir.Path()));
}

TEST_F(DocumentTest, NewCustomerWithoutProjectHasNoPOI)
{
    m_dm->CloseWorkspace();
    // With no project open there is no store for a POI, so fields cannot be set and even the name
    // given here reads back as empty.
    CCustomer c(L"Nowhere", kivGeoPoint_C(8.0, 47.0, 0.0));
    EXPECT_EQ(nullptr, c.GetPOI());
    EXPECT_FALSE(c.SetField(L"UserFieldCompany", L"x"));
    EXPECT_STREQ(L"", c.GetName());
    ASSERT_EQ(0, m_dm->SetWorkspace(m_dir.Path()));
}

} // namespace
