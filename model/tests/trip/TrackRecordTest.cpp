// The trip record: names, owner, time zone, track line and track-file cache.
#include "TripTestUtil.h"

// Checks what a trip keeps about itself and how it finds its points again. Trips are made through
// MakeTrip or CreateSportTrack, or by hand from an index line and two fields, and are then read
// back through their getters, their stored fields and their user's list. A trip has an index line
// in the main document and a track line in a track file, and the two have to stay matched through
// renaming, saving and the closing of idle files. Open track files are shared between trips and
// limited in number, so several tests also watch the count of open files.
class TrackRecordTest : public WorkspaceTest
{
};

TEST_F(TrackRecordTest, NamesAreUniqueInConstructionOrder)
{
    CSportTrack* a = MakeTrip(L"Trip", Straight(15, 0.1, 10, 36));
    CSportTrack* b = MakeTrip(L"Trip", Straight(15, 0.1, 10, 36));
    CSportTrack* c = MakeTrip(L"Trip", Straight(15, 0.1, 10, 36));
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->GetName(), CString(L"Trip"));
    EXPECT_EQ(b->GetName(), CString(L"Trip(1)"));
    EXPECT_EQ(c->GetName(), CString(L"Trip(2)"));
    // The track line follows the display name.
    ASSERT_NE(b->GetTrackLine(), nullptr);
    EXPECT_STREQ(b->GetTrackLine()->fName, L"Trip(1)");
    // The name the trip keeps for its track line has to change together with the line's own name.
    EXPECT_EQ(b->GetTrackName(), CString(L"Trip(1)"));

    // Renaming to the current name keeps it; to a taken one adds the next
    // free number.
    c->SetName(L"Trip(2)");
    EXPECT_EQ(c->GetName(), CString(L"Trip(2)"));
    // "Trip" and "Trip(1)" belong to the other trips and "Trip(2)" was this trip's own name until
    // now, so the first free number is 3.
    c->SetName(L"Trip");
    EXPECT_EQ(c->GetName(), CString(L"Trip(3)"));
    EXPECT_STREQ(c->GetTrackLine()->fName, L"Trip(3)");
    // A name once used stays taken.
    b->SetName(L"Evening");
    // No trip is called "Trip(1)" any more, yet it counts as taken. The number is added to the
    // whole requested text, without reading the "(1)" already in it.
    a->SetName(L"Trip(1)");
    EXPECT_EQ(a->GetName(), CString(L"Trip(1)(1)"));
}

TEST_F(TrackRecordTest, TripIsFoundByItsLinesAndBelongsToTheUser)
{
    CSportTrack* trip = MakeTrip(L"Drive", Straight(15, 0.1, 10, 36), CSportObj::Medical);
    ASSERT_NE(trip, nullptr);
    EXPECT_EQ(FindTrackByIndexLine(trip->GetIndexLine()), trip);
    EXPECT_EQ(FindTrackByTrackLine(trip->GetTrackLine()), trip);
    EXPECT_EQ(trip->GetUser(), m_user);
    EXPECT_EQ(trip->GetUserID(), m_user->GetUserID());
    EXPECT_EQ(m_user->GetTrackCount(), 1);
    EXPECT_EQ(trip->GetSportType(), CSportObj::Medical);
    EXPECT_EQ(trip->GetField(L"SportType"), CString(L"Medical"));
    // The field holds the type as a word, not as a number. The value 9 ends up as "Private", and
    // the getter agrees with the stored word.
    trip->SetSportType(9);
    EXPECT_EQ(trip->GetField(L"SportType"), CString(L"Private"));
    EXPECT_EQ(trip->GetSportType(), CSportObj::Private);

    // Moving to another user by id; an unknown id changes nothing.
    CSportUser* other = m_dm->AddNewUser(L"Second");
    ASSERT_NE(other, nullptr);
    // The move has to show on both sides: the trip leaves the list of the old user and enters that
    // of the new one, so that it is not counted twice.
    trip->SetUserID(other->GetUserID());
    EXPECT_EQ(trip->GetUser(), other);
    EXPECT_EQ(m_user->GetTrackCount(), 0);
    EXPECT_EQ(other->GetTrackCount(), 1);
    trip->SetUserID(4711);
    EXPECT_EQ(trip->GetUser(), other);
    EXPECT_EQ(trip->GetUserID(), other->GetUserID());
}

TEST_F(TrackRecordTest, LocalTimesFollowTheTripsZone)
{
    CSportTrack* trip = MakeTrip(L"Drive", Straight(15, 0.1, 10, 36));
    ASSERT_NE(trip, nullptr);
    // The bias is in minutes and is subtracted from UTC to get local time, as in Windows. -480
    // gives 8 hours ahead, and daylight saving adds one more, hence the 9 hours expected for the
    // start.
    trip->SetTimeZone(-480, true, L"China Standard Time");
    FILETIME start, end;
    trip->GetTimeSpan(start, end, true);
    EXPECT_EQ(FileTimeToU64(start), kBaseTime + 9 * 3600 * kSecond);
    // Without the local flag the times stay in UTC, whatever zone the trip has.
    trip->GetTimeSpan(start, end, false);
    EXPECT_EQ(FileTimeToU64(start), kBaseTime);
    EXPECT_EQ(trip->GetField(L"FieldTimeZone"), CString(L"-480"));
    EXPECT_EQ(trip->GetField(L"FieldDST"), CString(L"1"));

    int bias = 0;
    bool dst = false;
    CString name;
    trip->GetTimeZone(bias, dst, name);
    EXPECT_EQ(bias, -480);
    EXPECT_TRUE(dst);
    EXPECT_EQ(name, CString(L"China Standard Time"));
}

TEST_F(TrackRecordTest, TripsOfOneTrackFileShareItsProject)
{
    CString file;
    kivProject_C* project = NewTrackFile(file);
    ASSERT_NE(project, nullptr);
    kivLine_C* l1 = AddLine(project, L"Morning", Straight(15, 0.1, 10, 36));
    // Starts 36000 s or 10 hours after the first line, in the same file.
    kivLine_C* l2 = AddLine(project, L"Evening", Straight(15, 0.1, 10, 36, 36000));
    CSportTrack* a = CreateSportTrack(m_user, l1, file, 0);
    CSportTrack* b = CreateSportTrack(m_user, l2, file, 0);
    ASSERT_TRUE(a && b);
    // The pointers themselves are compared: the trips must use the project that is already open. A
    // second load of the file would give other line objects and a second open file.
    EXPECT_EQ(a->GetTrackLine(), l1);
    EXPECT_EQ(b->GetTrackLine(), l2);
    EXPECT_EQ(a->GetTrackProject(), b->GetTrackProject());
    EXPECT_EQ(GetOpenTrackFileCount(), 1);
}

TEST_F(TrackRecordTest, LinesUnderOneKilometreMakeNoTrip)
{
    CString file;
    kivProject_C* project = NewTrackFile(file);
    kivLine_C* shortLine = AddLine(project, L"Short", Straight(10, 0.1, 10, 36)); // 0.9 km
    // Two points 1.0 km apart: the limit itself still makes a trip, and two points are enough.
    kivLine_C* exact = AddLine(project, L"Exact", {P(0, 0, 36), P(1.0, 100, 36)});
    EXPECT_EQ(CreateSportTrack(m_user, shortLine, file, 0), nullptr);
    EXPECT_EQ(CreateSportTrack(m_user, nullptr, file, 0), nullptr);
    EXPECT_NE(CreateSportTrack(m_user, exact, file, 0), nullptr);
    // Only the exact line was accepted; a refused line must not leave a trip with the user.
    EXPECT_EQ(m_user->GetTrackCount(), 1);
}

TEST_F(TrackRecordTest, IdleTrackFilesAreClosedAndReopened)
{
    SetTrackFileLimit(2);
    CSportTrack* trips[4];
    for (int i = 0; i < 4; ++i)
    {
        // The trips have 15, 16, 17 and 18 points, so a trip that got the points of another file
        // would show a wrong count or distance.
        trips[i] = MakeTrip(L"Drive", Straight(15 + i, 0.1, 10, 36));
        ASSERT_NE(trips[i], nullptr);
        EXPECT_LE(GetOpenTrackFileCount(), 2);
    }
    // The first trip's file was closed to make room; its points come back.
    EXPECT_EQ(FindTrackFile(trips[0]->GetTrackFile()), nullptr);
    EXPECT_EQ(trips[0]->GetPointCount(), 15);
    EXPECT_NE(FindTrackFile(trips[0]->GetTrackFile()), nullptr);
    // Four files take turns in two places, so files have to be closed and reopened on the way. The
    // expected distances run from 1.4 to 1.7 km.
    for (int i = 0; i < 4; ++i)
    {
        trips[i]->CalcStatistics();
        EXPECT_NEAR(trips[i]->GetTotalDistance(), 1.4 + 0.1 * i, 1e-5) << i;
        EXPECT_LE(GetOpenTrackFileCount(), 2);
    }
}

TEST_F(TrackRecordTest, TripsSurviveSaveAndReload)
{
    CSportTrack* trip = MakeTrip(L"Drive", Straight(31, 0.1, 10, 36));
    ASSERT_NE(trip, nullptr);
    trip->SetNote(L"client visit");
    // Saved before the close, because the reopened workspace is read from disk.
    ASSERT_TRUE(m_dm->SaveAll());
    m_dm->CloseWorkspace();

    ASSERT_EQ(m_dm->SetWorkspace(m_dir.Path()), 0);
    ASSERT_EQ(m_dm->m_Users.GetCount(), 1);
    CSportUser* user = m_dm->m_Users.GetHead();
    ASSERT_EQ(user->GetTrackCount(), 1);
    // From here on the test uses only objects of the reopened workspace, not the trip made above.
    CSportTrack* loaded = user->GetTracks().GetHead();
    EXPECT_EQ(loaded->GetName(), CString(L"Drive"));
    EXPECT_EQ(loaded->GetNote(), CString(L"client visit"));
    EXPECT_NEAR(loaded->GetTotalDistance(), 3.0, 1e-5);
    EXPECT_EQ(FileTimeToU64(loaded->GetStartTime()), kBaseTime);
    EXPECT_EQ(loaded->GetPointCount(), 31);
}

TEST_F(TrackRecordTest, MoreTrackFilesThanStoreHandlesAllLoad)
{
    // The store holds at most 254 open databases; a workspace of many
    // downloads must still show every trip's points.
    CString file;
    kivProject_C* project = NewTrackFile(file);
    ASSERT_NE(AddLine(project, L"Line", Straight(12, 0.1, 10, 36)), nullptr);
    // The copies are made from the files on disk, so the new line has to be written there first.
    ASSERT_TRUE(project->Save());
    const CString source = CombinePath(Workspace(), file, false);
    const int kFiles = 300;
    std::vector<CSportTrack*> trips;
    for (int i = 0; i < kFiles; ++i)
    {
        CString name;
        name.Format(L"Copy_%d", i);
        CString folder = CombinePath(Workspace(), name, false);
        // The folder is made first, as the place the copied files go to.
        ASSERT_TRUE(CreateDirectoryW(folder, nullptr));
        ASSERT_TRUE(CopyProjectFiles(source, folder));
        kivLine_C* index = kivLine_C::CreateLine(Main(), L"Trip", GetTrackType(), nullptr, nullptr);
        CSportTrack* trip = new CSportTrack(index, m_user);
        // These two fields tie the trip to its points: the folder name within the workspace, and
        // the name of the line inside, which is "Line" in every copy.
        trip->SetField(L"FieldTrackFile", name);
        trip->SetField(L"FieldTrackName", L"Line");
        trips.push_back(trip);
    }
    for (int i = 0; i < kFiles; ++i)
    {
        ASSERT_EQ(trips[i]->GetPointCount(), 12) << i;
        // Checked after each trip, since every one may open a further file; the limit must hold
        // during the whole run and not just at its end.
        ASSERT_LE(GetOpenTrackFileCount(), GetTrackFileLimit());
    }
    // Statistics need the points again after their file was closed.
    trips[0]->CalcStatistics();
    // 12 points make 11 steps of 0.1 km, 1.1 km in all.
    EXPECT_NEAR(trips[0]->GetTotalDistance(), 1.1, 1e-5);
}
