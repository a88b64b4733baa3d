// Timing of map edits and their undo on long tracks: removing a whole track
// and moving one waypoint at the coarsest zoom level (which deletes the
// hidden points around it), each undone again. Prints a table; not a test.
//   mapcmd_bench [waypoints...]    (default: 10000 100000)
#include <windows.h>

#include <afx.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "CmdMgr.h"
#include "FileOp.h"
#include "MapScale.h"
#include "ModelGlobals.h"
#include "ProjectDb.h"
#include "ProjectMgr.h"
#include "SportDataMgr.h"
#include "SportTrack.h"
#include "SportTypes.h"
#include "SportUser.h"
#include "TrackCmds.h"
#include "UndoMgr.h"
#include "kivGeo.h"
#include "kivObj.h"
#include "kivProject.h"

#include "BenchWorkspace.h"

namespace
{
using namespace bench;

// Counts the waypoints of every zoom level, as GetNext is called without one. The walk ends at the
// line's last waypoint id or at a null link, whichever comes first.
int CountWayPoints(kivLine_C* line)
{
    int n = 0;
    const uint32_t last = line->GetLastWPID();
    for (kivWayPoint_C* wp = line->GetFirstWP(); wp; wp = wp->GetNext())
    {
        ++n;
        if (wp->GetID() == last)
            break;
    }
    return n;
}

kivLine_C* FindLine(kivProject_C* project, const wchar_t* name)
{
    utList_C<kivLine_C> lines;
    project->GetLineList(lines, name, true);
    utListNode_S* pos = lines.GetHeadPosition();
    // Deleted lines can still be in the list, so the first one not marked deleted is taken.
    while (kivLine_C* line = utList_C<kivLine_C>::GetNext(pos))
        if (!line->IsDeleted())
            return line;
    return nullptr;
}

// Times are in milliseconds. hiddenDeleted is the number of waypoints the move took away, and ok
// turns false when a trip cannot be built or an undo does not restore the count.
struct Figures
{
    int points = 0;
    double build = 0, remove = 0, undoRemove = 0, move = 0, undoMove = 0;
    int hiddenDeleted = 0;
    bool ok = true;
};

// Times one removal and one move, each on a trip of its own, so the second is not affected by the
// first. Building and counting stay outside the edit timings.
Figures Measure(Workspace& ws, int points)
{
    Figures f;
    f.points = points;
    ClearUndoStacks();

    // Remove the whole track, then undo.
    double t0 = NowMs();
    CSportTrack* trip = ws.MakeTrip(points);
    f.build = NowMs() - t0;
    kivLine_C* line = trip ? trip->GetTrackLine() : nullptr;
    if (!line)
    {
        f.ok = false;
        return f;
    }
    kivProject_C* project = trip->GetTrackProject();
    utList_C<kivObj_C> objects;
    objects.AddTail(line);
    t0 = NowMs();
    RemoveObjectCmd(objects, project);
    f.remove = NowMs() - t0;
    t0 = NowMs();
    DoUndo();
    f.undoRemove = NowMs() - t0;
    // Looked up again by name, so the check does not rely on the undo bringing back the same
    // object at the old pointer.
    kivLine_C* back = FindLine(project, L"Bench");
    f.ok = f.ok && back && CountWayPoints(back) == points;
    ClearUndoStacks();

    // Move the middle waypoint at the coarsest level, then undo.
    trip = ws.MakeTrip(points);
    line = trip ? trip->GetTrackLine() : nullptr;
    if (!line)
    {
        f.ok = false;
        return f;
    }
    project = trip->GetTrackProject();
    kivWayPoint_C* mid = line->GetFirstWP();
    // For 10000 points this stops at index 5000. With the minimum of 3 it is index 1, which still
    // has a neighbour on both sides.
    for (int i = 0; i < points / 2 && mid; ++i)
        mid = mid->GetNext();
    if (!mid)
    {
        f.ok = false;
        return f;
    }
    // The edit commands take their level from the map scale, so this must be set before the move.
    CMapScale::GetInstance().m_nZoomLevel = 0;
    kivGeoPoint_C to = mid->GetGeoPoint();
    to.x += 0.01;
    to.z = -5000;
    t0 = NowMs();
    MoveObjectCmd(mid, to, project);
    f.move = NowMs() - t0;
    // Counted before the undo, which brings the points back. The moved waypoint itself remains and
    // is not part of the figure.
    f.hiddenDeleted = points - CountWayPoints(line);
    t0 = NowMs();
    DoUndo();
    f.undoMove = NowMs() - t0;
    f.ok = f.ok && CountWayPoints(line) == points;
    ClearUndoStacks();
    return f;
}

// Each figure on its own: the median of the three runs.
Figures Median(const Figures (&runs)[3])
{
    auto mid = [&runs](double Figures::*field)
    {
        double a = runs[0].*field, b = runs[1].*field, c = runs[2].*field;
        // The middle of three without sorting. For 5, 9, 7: the smaller of the first two is 5, the
        // larger is 9, cut to 7 by the third, and the larger of 5 and 7 is 7.
        return std::max(std::min(a, b), std::min(std::max(a, b), c));
    };
    // The point count and the deleted count come from the first run; only the times are medians.
    Figures f = runs[0];
    f.build = mid(&Figures::build);
    f.remove = mid(&Figures::remove);
    f.undoRemove = mid(&Figures::undoRemove);
    f.move = mid(&Figures::move);
    f.undoMove = mid(&Figures::undoMove);
    for (const Figures& r : runs)
        f.ok = f.ok && r.ok;
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes;
    // Text that is not a number reads as 0 and is skipped, as are sizes under 3, which have no
    // inner waypoint to move. If nothing is left, the default sizes apply.
    for (int i = 1; i < argc; ++i)
        if (int n = atoi(argv[i]))
            if (n >= 3)
                sizes.push_back(n);
    if (sizes.empty())
        sizes = {10000, 100000};

    CCmdMgr::GetInstance()->SetLogFiles(L"", L"", 0, 0);
    Workspace ws;
    if (!ws.Open())
    {
        fprintf(stderr, "cannot open a workspace\n");
        return 1;
    }

    std::vector<Figures> all;
    printf("%10s %10s %10s %12s %10s %12s %10s  %s\n", "waypoints", "build ms", "remove ms", "undo rm ms", "move ms",
           "undo mv ms", "deleted", "check");
    for (int n : sizes)
    {
        // The median of three runs, each on fresh trips.
        Figures runs[3];
        for (Figures& r : runs)
            r = Measure(ws, n);
        Figures f = Median(runs);
        all.push_back(f);
        printf("%10d %10.0f %10.1f %12.1f %10.1f %12.1f %10d  %s\n", f.points, f.build, f.remove, f.undoRemove, f.move,
               f.undoMove, f.hiddenDeleted, f.ok ? "ok" : "FAILED");
        fflush(stdout);
    }
    if (all.size() >= 2)
    {
        const Figures& a = all.front();
        const Figures& b = all.back();
        // Compares the first and last sizes given. From 10000 to 100000 points, a cost linear in
        // the length shows about x10 and a quadratic one about x100. A zero base time gives 0
        // instead of a division by zero.
        auto growth = [](double x, double y) { return x > 0 ? y / x : 0.0; };
        printf("growth %d -> %d: remove x%.1f, undo remove x%.1f, move x%.1f, undo move x%.1f\n", a.points, b.points,
               growth(a.remove, b.remove), growth(a.undoRemove, b.undoRemove), growth(a.move, b.move),
               growth(a.undoMove, b.undoMove));
    }
    bool ok = true;
    for (const Figures& f : all)
        ok = ok && f.ok;
    // Exit code 2 means a count check failed, while 1 means the workspace did not open.
    return ok ? 0 : 2;
}
