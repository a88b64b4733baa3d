// Moves and removals on the trip map with their undo records, on real track
// files of a workspace.
#include "EditTestUtil.h"
#include "kivExpProjectMgr.h"

namespace
{

// Adds a trip builder and a removal helper to the workspace fixture. The tests share one pattern:
// take a snapshot with PointsOf, run a command, then step through undo and redo and compare with
// the snapshot.
class MapEditTest : public EditTest
{
protected:
    // Makes a trip whose line has count waypoints. The check is an EXPECT because ASSERT macros
    // return without a value and cannot be used in a function that returns one.
    CSportTrack* Drive(int count = 300)
    {
        CSportTrack* trip = MakeTrip(L"Drive", Straight(count, 0.1, 10, 36));
        EXPECT_NE(trip, nullptr);
        return trip;
    }
    kivLine_C* LineOf(CSportTrack* trip) { return trip->GetTrackLine(); }
    kivProject_C* ProjectOf(CSportTrack* trip) { return trip->GetTrackProject(); }

    // Passes the objects in the order given and expects success. The command must also drain the
    // list, which is checked at the end; a caller that needs the objects' ids has to read them
    // before this call.
    void Remove(std::initializer_list<kivObj_C*> objs, kivProject_C* project)
    {
        utList_C<kivObj_C> list;
        for (kivObj_C* o : objs)
            list.AddTail(o);
        const CCmdResult* r = RemoveObjectCmd(list, project);
        EXPECT_EQ(r->m_nCode, 1);
        EXPECT_TRUE(list.IsEmpty());
    }
};

TEST_F(MapEditTest, MoveWayPointAtFineLevelMovesOnlyThatPoint)
{
    CSportTrack* trip = Drive(50);
    kivLine_C* line = LineOf(trip);
    const std::vector<LinePt> before = PointsOf(line);
    const double distance = FieldOf(trip, TrackStat::kTotalDistance);
    // The fixture's zoom level of 20 applies here, so no neighbours are hidden and the move
    // touches this one point.
    kivWayPoint_C* w = WayPointsOf(line)[20];

    const CCmdResult* r = MoveObjectCmd(w, kivGeoPoint_C(8.05, before[20].lat, 300), ProjectOf(trip));
    EXPECT_EQ(r->m_nCode, 1);
    std::vector<LinePt> after = PointsOf(line);
    ASSERT_EQ(after.size(), before.size());
    // Compared exactly: the longitude must be stored without rounding.
    EXPECT_EQ(after[20].lon, 8.05);
    EXPECT_GT(FieldOf(trip, TrackStat::kTotalDistance), distance); // statistics follow
    // One notification for the whole command, even though the statistics change along with the
    // point.
    ASSERT_EQ(Edits().size(), 1u);
    EXPECT_EQ(Edits()[0].kind, MapEditChange_S::eWayPointMoved);
    // The object announced is the line that owns the waypoint, not the waypoint itself.
    EXPECT_EQ(Edits()[0].object, line);
    std::wstring lat;
    // The latitude comes from the generated track, so its digits are produced by the JSON writer
    // itself. The longitude is a literal: 8.05 has no exact double and is written as
    // 8.0500000000000007.
    JSONValue_C(before[20].lat).WriteTo(lat, L"", true);
    EXPECT_EQ(LogLines().back(), L"moveObject( { \"coord\" :  { \"alt\" : 300.0000000000000000 , \"lat\" : " + lat +
                                     L" , \"lng\" : 8.0500000000000007 }  , \"objectId\" : " +
                                     std::to_wstring(w->GetID()) + L" , \"objectType\" : \"waypoint\" } );");

    EXPECT_EQ(DoUndo()->m_nCode, 1);
    EXPECT_EQ(PointsOf(line), before);
    EXPECT_EQ(DoRedo()->m_nCode, 1);
    EXPECT_EQ(PointsOf(line), after);
    // The move, its undo and its redo announce themselves once each: 1 + 1 + 1 = 3.
    EXPECT_EQ(Edits().size(), 3u);
}

TEST_F(MapEditTest, MoveAtCoarseLevelDropsHiddenNeighboursAndUndoBringsThemBack)
{
    CSportTrack* trip = Drive(300);
    kivLine_C* line = LineOf(trip);
    const std::vector<LinePt> before = PointsOf(line);
    CMapScale::GetInstance().m_nZoomLevel = 0; // a straight line shows its ends only
    kivWayPoint_C* w = WayPointsOf(line)[150];

    // Points hidden at the current level cannot be seen to be bent out of place, so the move
    // removes those on both sides up to the next visible point.
    MoveObjectCmd(w, kivGeoPoint_C(8.01, before[150].lat, 100), ProjectOf(trip));
    std::vector<LinePt> moved = PointsOf(line);
    // Points 1 to 149 and 151 to 298 go, 297 of 300, which leaves the two ends and the moved
    // point.
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_EQ(moved[0], before[0]);
    EXPECT_EQ(moved[2], before[299]);

    DoUndo();
    EXPECT_EQ(PointsOf(line), before);
    // The trip keeps a point count of its own, which has to follow the line back to 300.
    EXPECT_EQ(trip->GetPointCount(), 300);
    // A second round of redo and undo shows that the record still works on points that an undo has
    // put back.
    DoRedo();
    EXPECT_EQ(PointsOf(line), moved);
    DoUndo();
    EXPECT_EQ(PointsOf(line), before);
}

TEST_F(MapEditTest, EditsOfTheFirstPointPutTheHiddenPointsBackInOrder)
{
    CSportTrack* trip = Drive(40);
    kivLine_C* line = LineOf(trip);
    const std::vector<LinePt> before = PointsOf(line);
    // Levels by hand: points 1..5 hidden at level 5, the others shown.
    auto setLevels = [&]()
    {
        // The points are collected afresh on every call, because an undo may have put new objects
        // in the line and the earlier pointers must not be used for them.
        std::vector<kivWayPoint_C*> wps = WayPointsOf(line);
        for (size_t i = 0; i < wps.size(); ++i)
            wps[i]->SetLevel(i >= 1 && i <= 5 ? -1 : 3);
        return wps;
    };
    std::vector<kivWayPoint_C*> wps = setLevels();
    CMapScale::GetInstance().m_nZoomLevel = 5;

    // A point with hidden points before it: they go, and come back after
    // the visible point before them.
    MoveObjectCmd(wps[6], kivGeoPoint_C(8.02, before[6].lat, 100), ProjectOf(trip));
    // 40 points less the five hidden ones; the moved point itself stays.
    EXPECT_EQ(PointsOf(line).size(), 35u);
    DoUndo();
    EXPECT_EQ(PointsOf(line), before);

    // The first point has nothing before it: the removed point and the
    // hidden ones after it come back at the head, in order.
    ClearUndoStacks();
    // The levels are set again because the points put back by the undo need not carry them. The
    // history was cleared just before, so the next undo reaches this case's record alone.
    wps = setLevels();
    Remove({wps[0]}, ProjectOf(trip));
    std::vector<LinePt> removed = PointsOf(line);
    // The first point and the five hidden ones behind it are gone: 40 - 1 - 5 = 34, and the former
    // point 6 is now the head.
    ASSERT_EQ(removed.size(), 34u);
    EXPECT_EQ(removed[0], before[6]);
    DoUndo();
    EXPECT_EQ(PointsOf(line), before);
    DoRedo();
    EXPECT_EQ(PointsOf(line), removed);
    DoUndo();

    // Moving the first point keeps it first; undo brings the hidden ones back.
    ClearUndoStacks();
    wps = setLevels();
    MoveObjectCmd(wps[0], kivGeoPoint_C(7.99, before[0].lat, 100), ProjectOf(trip));
    // Again 40 - 5 = 35: unlike the removal above, the first point survives.
    EXPECT_EQ(PointsOf(line).size(), 35u);
    DoUndo();
    EXPECT_EQ(PointsOf(line), before);
}

TEST_F(MapEditTest, PlaceMovesUndoInReverseOrder)
{
    CSportTrack* trip = Drive(20);
    kivProject_C* project = ProjectOf(trip);
    kivPOI_C* poi = AddPlace(project, L"Depot", 8.0, 47.0);

    // Two moves make two records, 8.0 to 8.1 and 8.1 to 8.2. Undo must restore the position before
    // the latest move first, so the longitude goes 8.2, 8.1, 8.0 and back up on redo.
    MoveObjectCmd(poi, kivGeoPoint_C(8.1, 47.1, 10), project);
    MoveObjectCmd(poi, kivGeoPoint_C(8.2, 47.2, 10), project);
    EXPECT_EQ(poi->GetGeoPoint().x, 8.2);
    EXPECT_EQ(Edits()[0].kind, 0);
    EXPECT_EQ(Edits()[0].object, poi);

    DoUndo();
    EXPECT_EQ(poi->GetGeoPoint().x, 8.1);
    DoUndo();
    EXPECT_EQ(poi->GetGeoPoint().x, 8.0);
    DoRedo();
    DoRedo();
    EXPECT_EQ(poi->GetGeoPoint().x, 8.2);
    // The last redo's notification names no object, unlike the one sent by the move itself, so a
    // listener cannot count on a place being given.
    EXPECT_EQ(Edits().back().object, nullptr);
    EXPECT_EQ(LoggedNames(),
              (std::vector<std::wstring>{L"moveObject", L"moveObject", L"undo", L"undo", L"redo", L"redo"}));
}

TEST_F(MapEditTest, MovingALineIsLoggedAndIgnored)
{
    CSportTrack* trip = Drive(20);
    // A line is a valid object but not one that can be moved: the command is logged, answers 0 and
    // leaves no record.
    const CCmdResult* r = MoveObjectCmd(LineOf(trip), kivGeoPoint_C(8, 47, 0), ProjectOf(trip));
    EXPECT_EQ(r->m_nCode, 0);
    EXPECT_FALSE(CanUndo());
    EXPECT_EQ(LoggedNames(), std::vector<std::wstring>{L"moveObject"});
    // With a null object nothing is logged either, so the count below stays at 1.
    EXPECT_EQ(MoveObjectCmd(nullptr, kivGeoPoint_C(), ProjectOf(trip))->m_nCode, 0);
    EXPECT_EQ(LoggedNames().size(), 1u);
}

TEST_F(MapEditTest, PlacesRemovedTogetherUndoAsOneStep)
{
    CSportTrack* trip = Drive(20);
    kivProject_C* project = ProjectOf(trip);
    kivPOI_C* a = AddPlace(project, L"A", 8.0, 47.0, L"a.png");
    kivPOI_C* b = AddPlace(project, L"B", 8.1, 47.0, L"b.png");
    kivPOI_C* c = AddPlace(project, L"C", 8.2, 47.0, L"c.png");
    // Read before the removal, since the places can't be asked for their ids afterwards.
    const uint32_t ida = a->GetID(), idb = b->GetID(), idc = c->GetID();

    Remove({a, b, c}, project);
    // Three place records with the grouped record on top of them.
    ASSERT_EQ(StackDepth(GetUndoTop()), 4);
    MultiUndoObj_C* group = dynamic_cast<MultiUndoObj_C*>(GetUndoTop());
    ASSERT_NE(group, nullptr);
    // The group counts the records below it and not itself.
    EXPECT_EQ(group->m_nCount, 3);
    std::vector<Seen> seen = Edits();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].kind, MapEditChange_S::ePlaceRemoved);
    // For a removed place the object field holds its id in pointer form and must not be
    // dereferenced. The cast goes through uintptr_t because a pointer is wider than 32 bits on a
    // 64-bit build.
    EXPECT_EQ((uint32_t)(uintptr_t)seen[0].object, ida);
    EXPECT_EQ((uint32_t)(uintptr_t)seen[2].object, idc);

    // Forgets the removal's notifications, so that what follows comes from the undo alone.
    m_seen.clear();
    DoUndo();
    // One DoUndo call logs four lines, one for the group and one for each of its three records.
    EXPECT_EQ(LoggedNames(), (std::vector<std::wstring>{L"removeObject", L"undo", L"undo", L"undo", L"undo"}));
    seen = Edits();
    ASSERT_EQ(seen.size(), 3u);
    std::vector<std::wstring> names;
    for (const Seen& s : seen)
    {
        EXPECT_EQ(s.kind, MapEditChange_S::ePlaceRecreated);
        // For a re-created place the field is a real pointer again, so the name and style can be
        // read through it.
        kivPOI_C* poi = static_cast<kivPOI_C*>(s.object);
        names.push_back(poi->GetName());
        kivVStyle_C* style = kivVStyle_C::GetObjStyle(project, poi);
        ASSERT_NE(style, nullptr);
        // The icons were named after the places, so the expected file follows from the name: "C"
        // gives "c.png".
        std::wstring icon(1, wchar_t(towlower(names.back()[0])));
        EXPECT_EQ(std::wstring(style->GetIconName()), icon + L".png");
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"C", L"B", L"A"})); // last removed first back
    EXPECT_EQ(StackDepth(GetRedoTop()), 4);

    DoRedo();
    utList_C<kivPOI_C> left;
    // The redo has to remove the re-created places, which are not the objects the records were
    // made from.
    EXPECT_EQ(project->GetPOIList(left, nullptr, nullptr), 0);
    (void)idb;

    // A single removal pushes its record alone.
    ClearUndoStacks();
    kivPOI_C* d = AddPlace(project, L"D", 8.3, 47.0);
    Remove({d}, project);
    EXPECT_EQ(StackDepth(GetUndoTop()), 1);
    // No group is wrapped around a single object.
    EXPECT_EQ(dynamic_cast<MultiUndoObj_C*>(GetUndoTop()), nullptr);
}

TEST_F(MapEditTest, RecreatedPlaceAnswersToItsRecordedIdentifier)
{
    CSportTrack* trip = Drive(20);
    kivProject_C* project = ProjectOf(trip);
    kivPOI_C* poi = AddPlace(project, L"Depot", 8.0, 47.0, L"depot.png");
    const uint32_t id = poi->GetID();
    Remove({poi}, project);
    // Undo, redo, undo creates the place twice, so the object now in the project is two
    // generations away from the one recorded.
    DoUndo();
    DoRedo();
    DoUndo();
    // Looks the object up by the id it had at first. Older records and logged commands keep using
    // that id, so it has to lead to the latest re-creation.
    kivPOI_C* now = static_cast<kivPOI_C*>(GetMappedObject(eIdPOI, ProjectRef_S(project), id));
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now, Edits().back().object);
    EXPECT_EQ(std::wstring(now->GetName()), L"Depot");
    EXPECT_EQ(now->GetGeoPoint().x, 8.0);
    EXPECT_EQ(std::wstring(kivVStyle_C::GetObjStyle(project, now)->GetIconName()), L"depot.png");
    utList_C<kivPOI_C> all;
    // Exactly one place: the first re-creation was removed by the redo and has left no duplicate.
    EXPECT_EQ(project->GetPOIList(all, nullptr, nullptr), 1);
}

TEST_F(MapEditTest, WayPointRemovalsSinglyAndGrouped)
{
    CSportTrack* trip = Drive(60);
    kivLine_C* line = LineOf(trip);
    kivProject_C* project = ProjectOf(trip);
    const std::vector<LinePt> before = PointsOf(line);
    std::vector<kivWayPoint_C*> wps = WayPointsOf(line);

    // At the fixture's fine level a removal takes just the point named, which is why the pointers
    // in wps stay usable for the second removal below.
    Remove({wps[10]}, project);
    EXPECT_EQ(PointsOf(line).size(), 59u);
    ASSERT_EQ(Edits().size(), 1u);
    EXPECT_EQ(Edits()[0].kind, MapEditChange_S::eWayPointsRemoved);
    EXPECT_EQ(Edits()[0].object, line);
    // The trip's own count drops together with the line's.
    EXPECT_EQ(trip->GetPointCount(), 59);

    Remove({wps[20], wps[30], wps[40]}, project);
    const std::vector<LinePt> removed = PointsOf(line);
    EXPECT_EQ(removed.size(), 56u);
    EXPECT_EQ(StackDepth(GetUndoTop()), 5); // one, then three and their group

    DoUndo();
    EXPECT_EQ(PointsOf(line).size(), 59u);
    // The undo announces the line with the kind of a move. A listener that waits for a "recreated"
    // kind would miss returning waypoints.
    EXPECT_EQ(Edits().back().kind, MapEditChange_S::ePlaceMoved);
    EXPECT_EQ(Edits().back().object, line);
    // The group was taken back as one step, so this undo reaches the single removal of point 10.
    DoUndo();
    EXPECT_EQ(PointsOf(line), before);
    // Redo runs in the original order: first the single removal, then the group of three, giving
    // 56 points again.
    DoRedo();
    DoRedo();
    EXPECT_EQ(PointsOf(line), removed);
}

TEST_F(MapEditTest, RemovalThatLeavesOnePointRemovesTheTrackAndTheHistory)
{
    CSportTrack* trip = Drive(30);
    kivLine_C* line = LineOf(trip);
    kivProject_C* project = ProjectOf(trip);
    kivPOI_C* poi = AddPlace(project, L"Depot", 8.0, 47.0);
    Remove({poi}, project);
    // Makes sure there is a history to lose before the track is removed.
    ASSERT_TRUE(CanUndo());
    // Needed later to look for the line and to check the notification, when the line can no longer
    // be asked.
    const uint32_t lineId = line->GetID();

    // At the coarsest level a straight line shows its two ends only.
    CMapScale::GetInstance().m_nZoomLevel = 0;
    // The 28 hidden points go with the last one, so 30 - 1 - 28 = 1 point would be left, and the
    // line is removed as a whole.
    Remove({WayPointsOf(line).back()}, project);
    // This removal cannot be undone, and the earlier removal of the place is discarded with it.
    EXPECT_FALSE(CanUndo());
    EXPECT_FALSE(CanRedo());
    // Either outcome is accepted: the store no longer finds the id, or it returns an object marked
    // as deleted.
    EXPECT_EQ(project->GetObjByID(kivTypeLine, lineId) == nullptr ||
                  project->GetObjByID(kivTypeLine, lineId)->IsDeleted(),
              true);
    EXPECT_EQ(Edits().back().kind, MapEditChange_S::eLineRemoved);
    EXPECT_EQ(Edits().back().object, MapEditChange_S::FromId(lineId));
    // The trip no longer holds the deleted line.
    EXPECT_EQ(trip->GetTrackLine(), nullptr);
}

TEST_F(MapEditTest, RemovedTrackComesBackWithItsLookAndItsPoints)
{
    CSportTrack* trip = Drive(80);
    kivLine_C* line = LineOf(trip);
    kivProject_C* project = ProjectOf(trip);
    kivVStyle_C* style = kivVStyle_C::GetObjStyle(project, line);
    // A line may have no style of its own yet; the test needs one to change.
    if (!style)
        style = kivVStyle_C::CreateObjStyle(project, line);
    ASSERT_NE(style, nullptr);
    const std::vector<LinePt> before = PointsOf(line);
    const std::wstring name = line->GetName();
    uint32_t t1, t2;
    line->GetTime(t1, t2);
    kivType_C* type = line->GetType();

    // A waypoint removal first: its snapshots must find the re-created line.
    Remove({WayPointsOf(line)[40]}, project);
    // The trip copies its look onto the line whenever it is asked for it:
    // set it right before the removal.
    style->SetFColor(10, 20, 30, 40);
    style->SetWidth(5, false);
    style->SetPattern(2, false);
    project->GetDB()->UpdateObj(style);
    Remove({line}, project);
    EXPECT_EQ(Edits().back().kind, MapEditChange_S::eLineRemoved);

    DoUndo();
    ASSERT_EQ(Edits().back().kind, MapEditChange_S::eLineRecreated);
    // The undo makes a new line object. It is taken from the notification, and the old pointer
    // must not be used from here on.
    kivLine_C* again = static_cast<kivLine_C*>(Edits().back().object);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(std::wstring(again->GetName()), name);
    EXPECT_EQ(again->GetType(), type);
    uint32_t a1, a2;
    again->GetTime(a1, a2);
    EXPECT_EQ(a1, t1);
    EXPECT_EQ(a2, t2);
    kivVStyle_C* look = kivVStyle_C::GetObjStyle(project, again);
    ASSERT_NE(look, nullptr);
    uint8_t c[4];
    look->GetFColor(c[0], c[1], c[2], c[3]);
    EXPECT_EQ(c[0], 10);
    EXPECT_EQ(c[2], 30);
    // The fourth component was set to 40 and is expected back as 255.
    EXPECT_EQ(c[3], 255);
    EXPECT_EQ(look->GetWidth(), 5);
    EXPECT_EQ(look->GetPattern(), 2);
    // 80 - 1 = 79: the line returns as it was when removed, still without the waypoint taken out
    // earlier.
    EXPECT_EQ(PointsOf(again).size(), 79u);

    DoUndo(); // the waypoint removal, now on the new line
    // The older record was made for the line that is gone, yet it must put its point into the
    // re-created one.
    EXPECT_EQ(PointsOf(again), before);
    // The trip finds its line again by name.
    EXPECT_EQ(trip->GetTrackLine(), again);
}

// A waypoint and then its whole line in one command: the line is gone, so
// nothing announces points removed from it (its record is freed and would be
// read by every listener), and one undo brings back line and point.
TEST_F(MapEditTest, ALineRemovedAfterItsPointIsAnnouncedOnlyAsRemoved)
{
    CSportTrack* trip = Drive(50);
    kivLine_C* line = LineOf(trip);
    kivProject_C* project = ProjectOf(trip);
    const std::vector<LinePt> before = PointsOf(line);
    const uint32_t lineId = line->GetID();

    // The order matters: the point is handled first, so its record already exists when the line it
    // belongs to is removed.
    Remove({WayPointsOf(line)[10], line}, project);
    ASSERT_EQ(Edits().size(), 1u);
    EXPECT_EQ(Edits()[0].kind, MapEditChange_S::eLineRemoved);
    // The line is gone by now, so the notification carries its id in pointer form.
    EXPECT_EQ(Edits()[0].object, MapEditChange_S::FromId(lineId));
    EXPECT_EQ(trip->GetTrackLine(), nullptr);
    ASSERT_EQ(StackDepth(GetUndoTop()), 3); // point, line and their group

    m_seen.clear();
    EXPECT_EQ(DoUndo()->m_nCode, 1);
    // The number of notifications sent by the undo is left open; the restored line is read from
    // the trip instead.
    ASSERT_FALSE(Edits().empty());
    kivLine_C* again = trip->GetTrackLine();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(PointsOf(again), before);
}

TEST_F(MapEditTest, IdentifiersOfTwoTrackFilesNeverMeet)
{
    CSportTrack* a = MakeTrip(L"A", Straight(40, 0.1, 10, 36));
    CSportTrack* b = MakeTrip(L"B", Straight(40, 0.1, 10, 36, 7200));
    ASSERT_TRUE(a && b);
    kivLine_C* la = LineOf(a);
    kivLine_C* lb = LineOf(b);
    // Fresh track files number their records alike.
    ASSERT_EQ(WayPointsOf(la)[10]->GetID(), WayPointsOf(lb)[10]->GetID());
    const std::vector<LinePt> pa = PointsOf(la), pb = PointsOf(lb);

    // The removals alternate between the files. Undo runs through them backwards, a, b, a, so each
    // record must find its own project and not go by the waypoint id alone.
    Remove({WayPointsOf(la)[10]}, ProjectOf(a));
    Remove({WayPointsOf(lb)[10]}, ProjectOf(b));
    Remove({WayPointsOf(la)[11]}, ProjectOf(a));
    DoUndo();
    DoUndo();
    DoUndo();
    EXPECT_EQ(PointsOf(la), pa);
    EXPECT_EQ(PointsOf(lb), pb);
}

TEST_F(MapEditTest, UndoAfterTheTrackFileClosedDoesNothing)
{
    CSportTrack* trip = Drive(30);
    // The path is copied before the file is discarded, as it is the argument of that call.
    CString file = trip->GetTrackFile();
    Remove({WayPointsOf(LineOf(trip))[5]}, ProjectOf(trip));
    DiscardTrackFile(file);
    m_seen.clear();
    // The step still counts as done and answers 1, though there is no open project to change and
    // nothing is announced.
    EXPECT_EQ(DoUndo()->m_nCode, 1);
    EXPECT_TRUE(Edits().empty());
    // Reopened, the file holds the removal: the store writes at once.
    EXPECT_EQ(PointsOf(LineOf(trip)).size(), 29u);
}

TEST_F(MapEditTest, SplitAndMergeClearTheHistoryAndAnnounceTheTrips)
{
    CSportTrack* trip = Drive(61);
    kivProject_C* project = ProjectOf(trip);
    // A throwaway place is added and removed just to put a record on the undo stack.
    Remove({AddPlace(project, L"P", 8, 47)}, project);
    ASSERT_TRUE(CanUndo());

    // A split too near the end fails: history gone, code 0.
    kivWayPoint_C* late = WayPointsOf(LineOf(trip))[59];
    // Point 59 is the last but one of 61. The history is cleared even though the split is refused.
    EXPECT_EQ(SplitTrackCmd(late, project)->m_nCode, 0);
    EXPECT_FALSE(CanUndo());

    Remove({AddPlace(project, L"Q", 8, 47)}, project);
    m_seen.clear();
    const CCmdResult* r = SplitTrackCmd(WayPointsOf(LineOf(trip))[30], project);
    EXPECT_EQ(r->m_nCode, 1);
    EXPECT_FALSE(CanUndo());
    // Exactly two messages in a fixed order: the changed tracks with a line, then the trip to
    // select.
    ASSERT_EQ(m_seen.size(), 2u);
    EXPECT_EQ(m_seen[0].code, NC_TRACKS_CHANGED);
    EXPECT_EQ(m_seen[0].kind, 0);
    // The original trip keeps the first message's line and is also the one selected.
    EXPECT_EQ(m_seen[0].object, trip->GetTrackLine());
    EXPECT_EQ(m_seen[1].code, NC_TRACK_SELECTED);
    EXPECT_EQ(m_seen[1].object, trip);

    utList_C<CSportTrack> both;
    both.AddTail(trip);
    // The split hangs the second half under the first trip as a part, so both pieces can be
    // gathered from there.
    both.AddTail(trip->GetParts().GetHead());
    Remove({AddPlace(project, L"R", 8, 47)}, project);
    m_seen.clear();
    r = MergeTrackCmd(L"Whole", both);
    EXPECT_EQ(r->m_nCode, 1);
    EXPECT_FALSE(CanUndo());
    ASSERT_EQ(m_seen.size(), 2u);
    EXPECT_EQ(m_seen[1].code, NC_TRACK_SELECTED);
    // The command's result gives no trip, so the merged one is taken from the selection message.
    CSportTrack* merged = static_cast<CSportTrack*>(m_seen[1].object);
    EXPECT_EQ(merged->GetName(), CString(L"Whole"));
    EXPECT_EQ(m_seen[0].object, merged->GetTrackLine());

    utList_C<CSportTrack> none;
    // An empty list is answered with code 2, different from the 0 of a refused split, and the call
    // is still logged.
    EXPECT_EQ(MergeTrackCmd(L"", none)->m_nCode, 2);
    EXPECT_EQ(LoggedNames(), (std::vector<std::wstring>{L"removeObject", L"splitTrack", L"removeObject", L"splitTrack",
                                                        L"removeObject", L"mergeTrack", L"mergeTrack"}));
    // Entry 1 is the refused split: commands are logged whether or not they succeed.
    EXPECT_EQ(LogLines()[1], L"splitTrack( { \"wayPointId\" : " + std::to_wstring(late->GetID()) + L" } );");
}

TEST_F(MapEditTest, ReplayedMovesOffTheGlobeAreRefused)
{
    CSportTrack* trip = Drive(20);
    kivProject_C* project = ProjectOf(trip);
    trackCmdObj_C::GetInstance()->RegisterCmds();
    // The script handlers take their project from here; without it the moves would be ignored for
    // the wrong reason.
    SetEditProject(project);
    kivPOI_C* poi = AddPlace(project, L"Depot", 8.0, 47.0);
    kivWayPoint_C* w = WayPointsOf(LineOf(trip))[5];
    const kivGeoPoint_C placeBefore = poi->GetGeoPoint();
    const kivPoint_C pixelBefore = poi->GetPos();
    const std::vector<LinePt> lineBefore = PointsOf(LineOf(trip));
    // Writes one moveObject line per coordinate for the place, and one for the waypoint if both is
    // set, then plays the file. The ASSERT inside leaves the lambda, not the test.
    auto play = [&](const std::vector<std::wstring>& coords, bool both)
    {
        // Lines end as the log writes them: CR CR LF.
        std::wstring script = L"\xFEFF";
        for (const std::wstring& c : coords)
        {
            script += L"moveObject( {\"objectType\":\"placemark\",\"objectId\":" + std::to_wstring(poi->GetID()) +
                      L",\"coord\":{" + c + L"}} );\r\r\n";
            if (both)
                script += L"moveObject( {\"objectType\":\"waypoint\",\"objectId\":" + std::to_wstring(w->GetID()) +
                          L",\"coord\":{" + c + L"}} );\r\r\n";
        }
        const CString path = m_dir.Path() + L"\\replay.cmd";
        FILE* f = _wfopen(path, L"wb");
        ASSERT_NE(f, nullptr);
        // Written as raw wchar_t units, which on Windows are UTF-16 in little-endian order,
        // matching the mark put at the front.
        fwrite(script.data(), sizeof(wchar_t), script.size(), f);
        fclose(f);
        // A refused move does not make the playback as a whole fail.
        EXPECT_TRUE(CCmdMgr::GetInstance()->PlayScript(path));
    };

    // 1e999 overflows to infinity when read; the others are off the globe.
    m_seen.clear();
    // Six coordinates for two objects make twelve moves. Infinity is tried in each of the three
    // fields, then a latitude and a longitude just past the limit, then both together.
    play({L"\"lat\":1e999,\"lng\":8,\"alt\":0", L"\"lat\":47,\"lng\":-1e999,\"alt\":0",
          L"\"lat\":47,\"lng\":8,\"alt\":1e999", L"\"lat\":90.5,\"lng\":8,\"alt\":0",
          L"\"lat\":47,\"lng\":180.25,\"alt\":0", L"\"lat\":-91,\"lng\":-181,\"alt\":0"},
         true);
    EXPECT_EQ(PointsOf(LineOf(trip)), lineBefore);
    EXPECT_EQ(poi->GetGeoPoint(), placeBefore);
    EXPECT_EQ(poi->GetPos().x, pixelBefore.x);
    EXPECT_EQ(poi->GetPos().y, pixelBefore.y);
    // A refused move leaves no trace at all: no log line, notification or undo record.
    EXPECT_TRUE(LogLines().empty());
    EXPECT_TRUE(Edits().empty());
    EXPECT_FALSE(CanUndo());

    // The edges of the globe still move.
    play({L"\"lat\":-90,\"lng\":180,\"alt\":1"}, false);
    // The limits themselves are allowed. The constructor takes longitude first, so the script's
    // lat -90 and lng 180 appear as (180, -90).
    EXPECT_EQ(poi->GetGeoPoint(), kivGeoPoint_C(180, -90, 1));
    EXPECT_EQ(LoggedNames(), std::vector<std::wstring>{L"moveObject"});
    EXPECT_EQ(Edits().size(), 1u);
    EXPECT_TRUE(CanUndo());
}

TEST_F(MapEditTest, ScriptHandlersWorkOnTheProjectBeingEdited)
{
    CSportTrack* trip = Drive(40);
    kivProject_C* project = ProjectOf(trip);
    trackCmdObj_C::GetInstance()->RegisterCmds();
    kivPOI_C* a = AddPlace(project, L"A", 8.0, 47.0);
    kivPOI_C* b = AddPlace(project, L"B", 8.1, 47.0);
    const uint32_t ida = a->GetID(), idb = b->GetID();
    CCmdMgr* mgr = CCmdMgr::GetInstance();

    // No project being edited: nothing happens.
    JSONReader_C reader;
    std::wstring text = L"{\"objectAry\":[{\"objectType\":\"placemark\",\"objectId\":" + std::to_wstring(a->GetID()) +
                        L"},{\"objectType\":\"placemark\",\"objectId\":" + std::to_wstring(b->GetID()) + L"}]}";
    JSONValue_C* args = reader.Parse(text.c_str(), (int)text.size());
    // True here means that the command was found and run, not that anything was removed.
    EXPECT_TRUE(mgr->ExecuteCmd(L"removeObject", args));
    EXPECT_FALSE(a->IsDeleted());

    SetEditProject(project);
    // The same arguments are used a second time and deleted by the test afterwards: ExecuteCmd
    // does not take them over.
    EXPECT_TRUE(mgr->ExecuteCmd(L"removeObject", args));
    delete args;
    EXPECT_TRUE(a->IsDeleted() && b->IsDeleted());
    // Handed over head first: the array's last object is removed first.
    std::wstring last = LogLines().back();
    // The blank after the id keeps a short id from matching the start of a longer one.
    const size_t posA = last.find(L"\"objectId\" : " + std::to_wstring(ida) + L" ");
    const size_t posB = last.find(L"\"objectId\" : " + std::to_wstring(idb) + L" ");
    ASSERT_NE(posA, std::wstring::npos);
    // If the second id were not found, posB would be npos, the largest size_t, and this would fail
    // as well.
    EXPECT_LT(posB, posA);

    text = L"{\"objectType\":\"Waypoint\",\"objectId\":5,\"coord\":{\"lat\":1,\"lng\":2,\"alt\":3}}";
    args = reader.Parse(text.c_str(), (int)text.size());
    const size_t logged = LogLines().size();
    EXPECT_TRUE(mgr->ExecuteCmd(L"moveObject", args)); // kind texts are case-sensitive
    // An unknown kind is dropped before the command is logged.
    EXPECT_EQ(LogLines().size(), logged);
    delete args;

    kivWayPoint_C* w = WayPointsOf(LineOf(trip))[7];
    text = L"{\"objectType\":\"waypoint\",\"objectId\":" + std::to_wstring(w->GetID()) +
           L",\"coord\":{\"lat\":47.5,\"lng\":8.25,\"alt\":3}}";
    args = reader.Parse(text.c_str(), (int)text.size());
    EXPECT_TRUE(mgr->ExecuteCmd(L"moveObject", args));
    delete args;
    // lng ends up in x and lat in y.
    EXPECT_EQ(w->GetGeoPoint().x, 8.25);
    EXPECT_EQ(w->GetGeoPoint().y, 47.5);

    // Undo and redo take no arguments, so null is accepted.
    EXPECT_TRUE(mgr->ExecuteCmd(L"undo", nullptr));
    EXPECT_NE(w->GetGeoPoint().x, 8.25);
    EXPECT_TRUE(mgr->ExecuteCmd(L"redo", nullptr));
    EXPECT_EQ(w->GetGeoPoint().x, 8.25);
}

} // namespace

namespace
{

TEST_F(MapEditTest, TheExportersWorkOnTheWorkspacesProject)
{
    EXPECT_NE(kivExpGetOpenProject(), nullptr);
    // The exporters and the project manager must share one project, or an export would miss
    // unsaved changes made through the other.
    EXPECT_EQ(kivExpGetOpenProject(), CProjectMgr::g_PrjMgr()->GetProject());
    m_dm->CloseWorkspace();
    // Closing must be seen at once; a kept pointer would refer to a project that is no longer
    // open.
    EXPECT_EQ(kivExpGetOpenProject(), nullptr);
    ASSERT_EQ(m_dm->SetWorkspace(m_dir.Path()), 0);
    EXPECT_EQ(kivExpGetOpenProject(), CProjectMgr::g_PrjMgr()->GetProject());
}

} // namespace
