// Split, merge and the edit copy of trips, on real track files.
#include <set>

#include "TrackPoints.h"
#include "TripExpense.h"
#include "TripTestUtil.h"

// Builds trips from generated points, edits them with Split, MergeTracks or a BeginEdit/EndEdit
// pair, and then checks names, point counts, distances, owners and lists. Each test starts from
// the workspace of the base fixture and makes its trips with MakeTrip, mostly as straight lines of
// points 0.1 km and 10 s apart, so that the expected numbers can be worked out by hand. An edit
// has to leave the trip, its user's list and the lines of the track file in agreement, and a
// refused or cancelled edit has to leave all of them as they were.
class TrackEditTest : public WorkspaceTest
{
protected:
    // Asks the trip for its points on each call, so the index counts in the trip's present
    // records, also after an earlier split. It gives nullptr when there are no points or the index
    // is past the last one; callers pass indices from 0 up.
    static kivWayPoint_C* PointAt(CSportTrack* trip, int index)
    {
        int n = 0;
        TrackPoint* pts = trip->GetPoints(n);
        return pts && index < n ? pts[index].waypoint : nullptr;
    }
    // The list is filled only because the call needs one. Tests compare the count before and after
    // a refused edit, which shows a line left behind in the track file.
    static int LineCount(kivProject_C* project)
    {
        utList_C<kivLine_C> lines;
        return project->GetLineList(lines, nullptr, true);
    }
    static bool Contains(const utList_C<CSportTrack>& list, CSportTrack* trip) { return list.Find(trip) != nullptr; }
};

TEST_F(TrackEditTest, SplitNamesBothPartsAndRecomputesThem)
{
    // 61 points make 60 steps of 0.1 km, 6.0 km in all.
    CSportTrack* drive = MakeTrip(L"Drive", Straight(61, 0.1, 10, 36), CSportObj::Charity);
    ASSERT_NE(drive, nullptr);
    // The split point stays with the first part: points 0 to 30 remain, 31 to 60 move. That gives
    // 30 steps or 3.0 km and 29 steps or 2.9 km; the step between points 30 and 31 belongs to
    // neither part. The tail therefore starts at 31 * 10 = 310 s.
    CSportTrack* tail = drive->Split(PointAt(drive, 30));
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(drive->GetName(), CString(L"Drive_split1"));
    EXPECT_EQ(tail->GetName(), CString(L"Drive_split2"));
    EXPECT_EQ(drive->GetPointCount(), 31);
    EXPECT_EQ(tail->GetPointCount(), 30);
    EXPECT_NEAR(drive->GetTotalDistance(), 3.0, 1e-5);
    EXPECT_NEAR(tail->GetTotalDistance(), 2.9, 1e-5);
    EXPECT_EQ(FileTimeToU64(tail->GetStartTime()), kBaseTime + 310 * kSecond);
    // Both parts stay in one track file, so that file has to serve two trips from here on.
    EXPECT_EQ(tail->GetTrackFile(), drive->GetTrackFile());
    EXPECT_EQ(tail->GetSportType(), CSportObj::Charity);
    EXPECT_EQ(tail->GetUser(), m_user);
    EXPECT_TRUE(Contains(drive->GetParts(), tail));
    EXPECT_EQ(m_user->GetTrackCount(), 2);

    // The first part now has 31 points. Cutting at 10 leaves it 1.0 km and gives 1.9 km to the new
    // tail. The suffix is added to the present name, so suffixes pile up.
    CSportTrack* again = drive->Split(PointAt(drive, 10));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(drive->GetName(), CString(L"Drive_split1_split1"));
    EXPECT_EQ(again->GetName(), CString(L"Drive_split1_split2"));
}

TEST_F(TrackEditTest, SplitWithATailUnderOneKilometreChangesNothing)
{
    CSportTrack* drive = MakeTrip(L"Drive", Straight(61, 0.1, 10, 36));
    ASSERT_NE(drive, nullptr);
    const int lines = LineCount(drive->GetTrackProject());
    // Points 56 to 60 would form the tail, 4 steps or 0.4 km.
    EXPECT_EQ(drive->Split(PointAt(drive, 55)), nullptr);
    EXPECT_EQ(drive->Split(PointAt(drive, 60)), nullptr); // the last point
    EXPECT_EQ(drive->GetName(), CString(L"Drive"));
    // The points are read anew, so that records kept from before the split cannot hide a change to
    // the line. A failed reload counts as 0 and fails the test.
    EXPECT_EQ(drive->ReloadPoints() ? drive->GetPointCount() : 0, 61);
    EXPECT_EQ(LineCount(drive->GetTrackProject()), lines);
    EXPECT_EQ(m_user->GetTrackCount(), 1);
}

TEST_F(TrackEditTest, MergeOrdersPointsByTimeAndKeepsTheExpenses)
{
    const double hour = 3600;
    // Each trip lasts 140 s and they start two hours apart, so the order by time is a, b, c
    // without overlap.
    CSportTrack* a = MakeTrip(L"A", Straight(15, 0.1, 10, 36, 0 * hour));
    CSportTrack* b = MakeTrip(L"B", Straight(15, 0.1, 10, 36, 2 * hour));
    CSportTrack* c = MakeTrip(L"C", Straight(15, 0.1, 10, 36, 4 * hour));
    ASSERT_TRUE(a && b && c);
    a->SetNote(L"a");
    b->SetNote(L"b");
    c->SetNote(L"c");
    CTripExpense* parking = a->AddExpense(2024, 3, 7, L"Parking", L"garage", 12.5);
    ASSERT_NE(parking, nullptr);

    const CString baseFile = c->GetTrackFile(); // the first listed is the base
    // Collected before the merge, because a source has no index line afterwards to ask for its
    // identifier.
    std::set<uint32_t> droppedIds = {a->GetIndexLine()->GetID(), b->GetIndexLine()->GetID(),
                                     c->GetIndexLine()->GetID()};
    utList_C<CSportTrack> list;
    // The list order c, a, b differs from the time order on purpose. The base file and the joined
    // note "cab" follow the list, while the points and the start time follow the clock.
    list.AddTail(c);
    list.AddTail(a);
    list.AddTail(b);
    CSportTrack* merged = MergeTracks(L"Day", list, nullptr);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->GetName(), CString(L"Day"));
    EXPECT_EQ(merged->GetNote(), CString(L"cab"));
    EXPECT_EQ(merged->GetTrackFile(), baseFile);
    ASSERT_EQ(merged->GetPointCount(), 45);
    int n = 0;
    TrackPoint* pts = merged->GetPoints(n);
    for (int i = 1; i < n; ++i)
        ASSERT_LE(ComparePointTime(pts[i - 1].waypoint, pts[i].waypoint), 0) << i;
    EXPECT_EQ(FileTimeToU64(merged->GetStartTime()), kBaseTime);

    // The sources leave the document; their expense moves to the merged trip.
    EXPECT_EQ(m_user->GetTrackCount(), 1);
    EXPECT_TRUE(Contains(m_user->GetTracks(), merged));
    EXPECT_EQ(a->GetIndexLine(), nullptr);
    EXPECT_EQ(a->GetExpenses().GetCount(), 0);
    ASSERT_EQ(merged->GetExpenses().GetCount(), 1);
    // An expense refers to its trip by the identifier of the index line, so the move has to
    // rewrite that number as well as the list.
    EXPECT_EQ(parking->GetTrackID(), (int)merged->GetIndexLine()->GetID());

    // A line that takes over a dropped trip's identifier starts blank.
    kivLine_C* reused = kivLine_C::CreateLine(Main(), L"New", GetTrackType(), nullptr, nullptr);
    ASSERT_NE(reused, nullptr);
    // The new line must really have got one of the old identifiers, or the checks for blank fields
    // below would prove nothing.
    EXPECT_EQ(droppedIds.count(reused->GetID()), 1u);
    CSportTrack* fresh = new CSportTrack(reused, nullptr);
    EXPECT_EQ(fresh->GetNote(), CString());
    EXPECT_EQ(fresh->GetTrackFile(), CString());
    EXPECT_DOUBLE_EQ(fresh->GetTotalDistance(), 0.0);
    // Taken out again before saving, since the reloaded user is expected to have exactly one trip.
    fresh->DropFromDocument();

    // And it is still the merged trip's after the document is reloaded.
    ASSERT_TRUE(m_dm->SaveAll());
    m_dm->CloseWorkspace();
    ASSERT_EQ(m_dm->SetWorkspace(m_dir.Path()), 0);
    // The user is fetched from the reopened workspace; the pointers from before the close are not
    // used again.
    CSportUser* user = m_dm->m_Users.GetHead();
    ASSERT_EQ(user->GetTrackCount(), 1);
    CSportTrack* loaded = user->GetTracks().GetHead();
    EXPECT_EQ(loaded->GetName(), CString(L"Day"));
    ASSERT_EQ(loaded->GetExpenses().GetCount(), 1);
    EXPECT_EQ(loaded->GetExpenses().GetHead()->m_strCategory, CString(L"Parking"));
}

TEST_F(TrackEditTest, FailedMergeKeepsTheSources)
{
    CSportTrack* trip = MakeTrip(L"Short", Straight(15, 0.1, 10, 36));
    ASSERT_NE(trip, nullptr);
    // The trip's line was cut below a trip's minimum length since.
    for (int i = 14; i >= 5; --i)
        ASSERT_TRUE((PointAt(trip, i))->DeleteWP());
    trip->ReloadPoints();
    const int lines = LineCount(trip->GetTrackProject());
    utList_C<CSportTrack> list;
    list.AddTail(trip);
    // Held from before the merge, so that both counts are of the same project.
    kivProject_C* project = trip->GetTrackProject();
    ASSERT_EQ(MergeTracks(nullptr, list, nullptr), nullptr);
    EXPECT_EQ(m_user->GetTrackCount(), 1);
    EXPECT_NE(trip->GetIndexLine(), nullptr);
    EXPECT_EQ(LineCount(project), lines);
    utList_C<CSportTrack> empty;
    EXPECT_EQ(MergeTracks(nullptr, empty, nullptr), nullptr);
}

TEST_F(TrackEditTest, CancelledEditRestoresTheTrip)
{
    CSportTrack* drive = MakeTrip(L"Drive", Straight(61, 0.1, 10, 36));
    ASSERT_NE(drive, nullptr);
    // The copy is a folder beside the trip's own in the workspace. Its path is worked out before
    // the edit begins.
    const CString copy = CombinePath(Workspace(), drive->GetTrackFile() + L"_Copy", false);

    drive->BeginEdit();
    EXPECT_TRUE(IsFolder(copy));
    CSportTrack* tail = drive->Split(PointAt(drive, 30));
    ASSERT_NE(tail, nullptr);
    // A second kind of change after the split: one EndEdit(false) has to undo both the new trip
    // and the deleted point.
    ASSERT_TRUE((PointAt(drive, 3))->DeleteWP());
    drive->EndEdit(false);

    EXPECT_FALSE(IsFolder(copy));
    EXPECT_EQ(m_user->GetTrackCount(), 1);
    EXPECT_FALSE(Contains(m_user->GetTracks(), tail));
    // The tail object can still be asked after the cancel, but it no longer has a line in the
    // document.
    EXPECT_EQ(tail->GetIndexLine(), nullptr);
    EXPECT_EQ(drive->GetName(), CString(L"Drive"));
    EXPECT_EQ(drive->GetPointCount(), 61);
    EXPECT_NEAR(drive->GetTotalDistance(), 6.0, 1e-5);
    EXPECT_EQ(drive->GetParts().GetCount(), 0);
}

TEST_F(TrackEditTest, KeptEditsLeaveNoCopyBehind)
{
    CSportTrack* drive = MakeTrip(L"Drive", Straight(61, 0.1, 10, 36));
    ASSERT_NE(drive, nullptr);
    const CString copy = CombinePath(Workspace(), drive->GetTrackFile() + L"_Copy", false);
    drive->BeginEdit();
    CSportTrack* tail = drive->Split(PointAt(drive, 30));
    ASSERT_NE(tail, nullptr);
    drive->EndEdit(true);
    // A second edit without changes must neither bring back the state before the split nor leave
    // its own copy. The 31 and 30 points below still add up to the original 61.
    drive->BeginEdit();
    drive->EndEdit(true);
    EXPECT_FALSE(IsFolder(copy));
    EXPECT_EQ(m_user->GetTrackCount(), 2);
    EXPECT_EQ(drive->GetPointCount(), 31);
    EXPECT_EQ(tail->GetPointCount(), 30);
}
