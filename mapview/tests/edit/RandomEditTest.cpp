// Random moves, removals, undos and redos on one trip's line, checked after
// every step against a plain model of the point sequence.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "CmdMgr.h"
#include "MapScale.h"
#include "TrackCmds.h"
#include "TripTestUtil.h"
#include "UndoMgr.h"

namespace
{

// One point as the model knows it. The level is the store's (copied after
// every step): it decides which neighbours an edit takes away.
struct ModelPt
{
    double lon, lat, alt;
    uint32_t t1, t2;
    int level;
};
typedef std::vector<ModelPt> ModelLine;

bool LevelShows(int pointLevel, int level)
{
    return level < 0 || level > 17 || (pointLevel != -1 && pointLevel <= level);
}

// Index of the point visible before i: the line's first point when none
// is, -1 for the first point itself (as the store's walk answers).
int PrevShown(const ModelLine& m, int i, int level)
{
    for (int j = i - 1; j >= 0; --j)
        if (LevelShows(m[j].level, level))
            return j;
    return i > 0 ? 0 : -1;
}

// Index of the point visible after i; the size when none.
int NextShown(const ModelLine& m, int i, int level)
{
    for (int j = i + 1; j < (int)m.size(); ++j)
        if (LevelShows(m[j].level, level))
            return j;
    return (int)m.size();
}

// Deletes the hidden points on both sides of i; returns i's new index.
int DropHiddenAround(ModelLine& m, int i, int level)
{
    const int p = PrevShown(m, i, level);
    m.erase(m.begin() + (p + 1), m.begin() + i);
    i = p + 1;
    const int n = NextShown(m, i, level);
    m.erase(m.begin() + (i + 1), m.begin() + n);
    return i;
}

// More than one point shown, the ends always counting.
bool KeepsTwoShown(const ModelLine& m, int level)
{
    int count = 0;
    for (size_t i = 0; i < m.size(); ++i)
        if (i == 0 || i + 1 == m.size() || LevelShows(m[i].level, level))
            ++count;
    return count > 1;
}

std::vector<kivWayPoint_C*> WalkLine(kivLine_C* line)
{
    std::vector<kivWayPoint_C*> wps;
    const uint32_t last = line->GetLastWPID();
    for (kivWayPoint_C* wp = line->GetFirstWP(); wp && wps.size() < 100000; wp = wp->GetNext())
    {
        wps.push_back(wp);
        if (wp->GetID() == last)
            break;
    }
    return wps;
}

ModelLine ReadLine(kivLine_C* line)
{
    ModelLine m;
    for (kivWayPoint_C* wp : WalkLine(line))
    {
        ModelPt p = {};
        kivGeoPoint_C g = wp->GetGeoPoint();
        p.lon = g.x;
        p.lat = g.y;
        p.alt = g.z;
        double speed = 0;
        if (!wp->GetGPSLog(p.t1, p.t2, speed))
            p.t1 = p.t2 = 0xFFFFFFFFu;
        p.level = wp->GetLevel();
        m.push_back(p);
    }
    return m;
}

// Empty when the store line matches the model (levels aside).
std::string Diff(const ModelLine& want, const ModelLine& got)
{
    std::ostringstream out;
    out.precision(12);
    if (want.size() != got.size())
        out << "count " << got.size() << ", expected " << want.size() << "; ";
    for (size_t i = 0; i < want.size() && i < got.size(); ++i)
    {
        const ModelPt& a = want[i];
        const ModelPt& b = got[i];
        if (a.lon != b.lon || a.lat != b.lat || a.alt != b.alt || a.t1 != b.t1 || a.t2 != b.t2)
        {
            out << "first difference at point " << i << ": (" << b.lon << ", " << b.lat << ", " << b.alt << ", t "
                << b.t2 << ") expected (" << a.lon << ", " << a.lat << ", " << a.alt << ", t " << a.t2 << ")";
            break;
        }
    }
    return out.str();
}

// The edit history of the model: the same two stacks and undone flag as the
// program's, holding whole line states.
struct ModelHistory
{
    ModelLine cur;
    std::vector<ModelLine> undo, redo;
    bool undone = false;
    ModelLine base; // what undoing everything gives back

    void Edit(const ModelLine& next)
    {
        if (undone)
        {
            undo.clear();
            base = cur;
        }
        undo.push_back(cur);
        redo.clear();
        undone = false;
        cur = next;
    }
    void Undo()
    {
        if (undo.empty())
            return;
        redo.push_back(cur);
        cur = undo.back();
        undo.pop_back();
        undone = true;
    }
    void Redo()
    {
        if (redo.empty())
            return;
        undo.push_back(cur);
        cur = redo.back();
        redo.pop_back();
    }
};

class RandomEditTest : public WorkspaceTest
{
protected:
    enum Step_E
    {
        eMove,
        eRemove,
        eUndo,
        eRedo
    };

    void SetUp() override
    {
        WorkspaceTest::SetUp();
        CCmdMgr::GetInstance()->SetLogFiles(L"", L"", 0, 0);
        ClearUndoStacks();
        m_savedZoom = CMapScale::GetInstance().m_nZoomLevel;
    }
    void TearDown() override
    {
        ClearUndoStacks();
        CMapScale::GetInstance().m_nZoomLevel = m_savedZoom;
        WorkspaceTest::TearDown();
    }

    // A fresh trip over a winding line (a wide swing, a narrower one and
    // small jitter, so that its points spread over many levels) and an empty
    // history.
    void NewTrip(int count)
    {
        ClearUndoStacks();
        std::vector<Pt> pts;
        const double kmPerDegreeEast = kKmPerDegree * 0.68199836;
        for (int i = 0; i < count; ++i)
        {
            const double t = (double)i / count;
            const double lonOff = 0.8 * std::sin(t * 6.283185 * 2) + 0.04 * std::sin(t * 6.283185 * 29) +
                                  0.003 * ((int)(m_rng() % 2001) - 1000) / 1000.0;
            pts.push_back(P(i * 1.0, i * 5.0, 60.0, 100.0 + i, lonOff * kmPerDegreeEast));
        }
        CSportTrack* trip = MakeTrip(L"Winding", pts);
        ASSERT_NE(trip, nullptr);
        m_project = trip->GetTrackProject();
        m_line = trip->GetTrackLine();
        ASSERT_NE(m_line, nullptr);
        m_model = ModelHistory();
        m_model.cur = m_model.base = m_original = ReadLine(m_line);
        ASSERT_EQ((int)m_original.size(), count);
    }

    // Runs one step on the store and the model; false when a removal would
    // take the whole track (then nothing is run).
    bool RunStep(Step_E kind, int level, std::string& what)
    {
        CMapScale::GetInstance().m_nZoomLevel = level;
        std::vector<kivWayPoint_C*> wps = WalkLine(m_line);
        const int size = (int)wps.size();
        std::ostringstream out;
        out << "level " << level << ", " << size << " points: ";
        if (kind == eMove)
        {
            const int i = (int)(m_rng() % size);
            ModelLine next = m_model.cur;
            ModelPt& p = next[i];
            const kivGeoPoint_C to(p.lon + ((int)(m_rng() % 201) - 100) * 1e-4,
                                   p.lat + ((int)(m_rng() % 201) - 100) * 1e-4,
                                   m_rng() % 2 ? -5000.0 : 250.0 + m_rng() % 100);
            p.lon = to.x;
            p.lat = to.y;
            if (to.z > 0) // the store keeps the altitude otherwise
                p.alt = to.z;
            DropHiddenAround(next, i, level);
            out << "move point " << i;
            MoveObjectCmd(wps[i], to, m_project);
            m_model.Edit(next);
        }
        else if (kind == eRemove)
        {
            // One to four distinct points in random order; a point taken as
            // a hidden neighbour of an earlier one is skipped.
            const int want = 1 + (int)(m_rng() % 4);
            std::vector<int> picks;
            while ((int)picks.size() < want && (int)picks.size() < size)
            {
                const int i = (int)(m_rng() % size);
                if (std::find(picks.begin(), picks.end(), i) == picks.end())
                    picks.push_back(i);
            }
            ModelLine next = m_model.cur;
            std::vector<int> index(size); // original index of each point left
            for (int i = 0; i < size; ++i)
                index[i] = i;
            for (int pick : picks)
            {
                auto it = std::find(index.begin(), index.end(), pick);
                if (it == index.end())
                    continue;
                const int at = (int)(it - index.begin());
                const int p = PrevShown(next, at, level);
                const int n = NextShown(next, at, level);
                next.erase(next.begin() + (p + 1), next.begin() + n);
                index.erase(index.begin() + (p + 1), index.begin() + n);
                if (!KeepsTwoShown(next, level))
                    return false;
            }
            out << "remove points";
            utList_C<kivObj_C> objects;
            for (int pick : picks)
            {
                out << ' ' << pick;
                objects.AddTail(wps[pick]);
            }
            RemoveObjectCmd(objects, m_project);
            EXPECT_EQ(objects.GetCount(), 0);
            m_model.Edit(next);
        }
        else if (kind == eUndo)
        {
            out << "undo";
            DoUndo();
            m_model.Undo();
        }
        else
        {
            out << "redo";
            DoRedo();
            m_model.Redo();
        }
        what = out.str();
        return true;
    }

    // The store line against the model, and the stacks against the model's.
    void Check(const std::string& what)
    {
        SCOPED_TRACE(what);
        ModelLine got = ReadLine(m_line);
        ASSERT_EQ(Diff(m_model.cur, got), "");
        ASSERT_EQ(CanUndo(), !m_model.undo.empty());
        ASSERT_EQ(CanRedo(), !m_model.redo.empty());
        // Levels are the store's business; the next step's choices use them.
        m_model.cur = got;
    }

    int RandomLevel()
    {
        static const int kLevels[] = {20, 20, 20, 20, 16, 12, 12, 10, 8, 8, 4, 0};
        return kLevels[m_rng() % (sizeof(kLevels) / sizeof(kLevels[0]))];
    }

    const uint32_t kSeed = 0x5EED2024u;
    std::mt19937 m_rng{kSeed};
    kivProject_C* m_project = nullptr;
    kivLine_C* m_line = nullptr;
    ModelHistory m_model;
    ModelLine m_original;
    int m_savedZoom = 0;
};

TEST_F(RandomEditTest, StoreFollowsModelThroughMovesRemovalsUndosAndRedos)
{
    SCOPED_TRACE("seed " + std::to_string(kSeed));
    const int kPoints = 300;
    NewTrip(kPoints);
    if (HasFatalFailure())
        return;
    {
        // The coarse levels must have something to hide and to show.
        int shownAt8 = 0, shownAt12 = 0;
        for (const ModelPt& p : m_original)
        {
            shownAt8 += LevelShows(p.level, 8);
            shownAt12 += LevelShows(p.level, 12);
        }
        ASSERT_GT(shownAt8, 5);
        ASSERT_GT(shownAt12, shownAt8);
        ASSERT_LT(shownAt12, kPoints);
    }

    // Edits only: undoing all of them gives back the original line, redoing
    // all of them the last state.
    std::string what;
    for (int step = 0; step < 40; ++step)
    {
        if (RunStep(m_rng() % 2 ? eMove : eRemove, RandomLevel(), what))
            Check("edit " + std::to_string(step) + ", " + what);
        if (HasFatalFailure())
            return;
    }
    const ModelLine edited = m_model.cur;
    while (CanUndo())
    {
        DoUndo();
        m_model.Undo();
    }
    ASSERT_EQ(Diff(m_original, ReadLine(m_line)), "") << "after undoing all edits";
    while (CanRedo())
    {
        DoRedo();
        m_model.Redo();
    }
    ASSERT_EQ(Diff(edited, ReadLine(m_line)), "") << "after redoing all edits";
    Check("after redoing all edits");

    // Everything mixed. The first edit after an undo discards the history,
    // so the line keeps shrinking: a short line ends the round (undo all,
    // compare) and a fresh trip starts the next.
    int counts[4] = {}, rounds = 1;
    std::string last;
    for (int step = 0; step < 360; ++step)
    {
        const unsigned roll = m_rng() % 100;
        const Step_E kind = roll < 30 ? eMove : roll < 55 ? eRemove : roll < 85 ? eUndo : eRedo;
        if (!RunStep(kind, RandomLevel(), what))
            continue;
        ++counts[kind];
        Check("step " + std::to_string(step) + ", " + what + " (before: " + last + ")");
        if (HasFatalFailure())
            return;
        last = what;
        if (m_model.cur.size() < 40)
        {
            while (CanUndo())
                DoUndo();
            ASSERT_EQ(Diff(m_model.base, ReadLine(m_line)), "") << "undo all, round " << rounds;
            NewTrip(kPoints);
            if (HasFatalFailure())
                return;
            ++rounds;
        }
    }
    while (CanUndo())
        DoUndo();
    EXPECT_EQ(Diff(m_model.base, ReadLine(m_line)), "") << "undo all at the end";
    EXPECT_GT(counts[eMove], 50);
    EXPECT_GT(counts[eRemove], 50);
    EXPECT_GT(counts[eUndo], 50);
    EXPECT_GT(counts[eRedo], 20);
}

} // namespace
