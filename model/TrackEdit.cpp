// Split, merge and the edit copy of a trip's track file.
#include <algorithm>
#include <vector>

#include "FileOp.h"
#include "MergeProgress.h"
#include "ProjectDb.h"
#include "ProjectMgr.h"
#include "SportTrack.h"
#include "SportUser.h"
#include "TripExpense.h"
#include "kivDB.h"
#include "kivObj.h"
#include "kivProject.h"

namespace
{
// Trip creation refuses lines shorter than this (km).
const double kMinTripLength = 1.0;

// Adds up the steps between the waypoints behind wp, leaving out the step from wp itself: for
// A-B-C-D and wp = A it is B-C plus C-D.
double TailLength(kivWayPoint_C* wp)
{
    double length = 0;
    kivDB_C* db = wp->GetDB();
    // Caps the walk at the number of waypoints in the database, so a chain that loops still ends.
    // Without a database the length is 0 and Split refuses.
    uint32_t limit = db ? db->CountObj(kivTypeWP) + 1 : 0;
    for (kivWayPoint_C* a = wp->GetNext(); a && limit; --limit)
    {
        kivWayPoint_C* b = a->GetNext();
        if (!b)
            break;
        length += kivGeoPointDistance(a->GetGeoPoint(), b->GetGeoPoint());
        a = b;
    }
    return length;
}

// Undoes SplitAtWP: the tail's waypoints go back behind the head.
void Rejoin(kivLine_C* line, kivLine_C* tail)
{
    utList_C<kivLine_C> lines;
    lines.AddTail(line);
    lines.AddTail(tail);
    kivLine_C::MergeLines(lines);
}

CString EditFolder(const CSportTrack* trip)
{
    return CombinePath(CProjectMgr::g_PrjMgr()->m_strWorkspaceDir, trip->GetTrackFile(), false);
}
} // namespace

CString MakeUniqueTrackName()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    CString name;
    // Both halves of the system time are printed as signed numbers, so either may carry a minus
    // sign.
    name.Format(L"Track_%d_%d", (int)now.dwHighDateTime, (int)now.dwLowDateTime);
    return name;
}

// Comparing the high half first orders the times as unsigned 64-bit values: high 1, low 0 comes
// after high 0 with the largest low half. The speed is read only because GetGPSLog needs the
// argument.
int ComparePointTime(kivWayPoint_C* a, kivWayPoint_C* b)
{
    uint32_t ah = 0, al = 0, bh = 0, bl = 0;
    double s;
    a->GetGPSLog(ah, al, s);
    b->GetGPSLog(bh, bl, s);
    if (ah != bh)
        return ah > bh ? 1 : -1;
    if (al != bl)
        return al > bl ? 1 : -1;
    return 0;
}

// Cuts the track line at wp and makes the tail a trip of its own in the same track file, with the
// same owner and sport type. The waypoint must lie on this trip's line.
CSportTrack* CSportTrack::Split(kivWayPoint_C* wp)
{
    kivLine_C* line = GetTrackLine();
    if (!line || !wp || wp->GetLine() != line)
        return nullptr;
    // A tail too short for a trip is not cut off: its points would be lost.
    if (TailLength(wp) < kMinTripLength)
        return nullptr;
    kivLine_C* tail = nullptr;
    if (!kivLine_C::SplitAtWP(wp, &tail) || !tail)
        return nullptr;
    kivLine_C::ComputeWPLevels(tail, 0);
    tail->SetName(MakeUniqueTrackName());
    CSportTrack* part = CreateSportTrack(m_pOwner, tail, GetTrackFile(), m_eSportType);
    if (!part)
    {
        // The cut has already been made in the file, so it is undone before the failure is
        // reported.
        Rejoin(line, tail);
        ReloadPoints();
        return nullptr;
    }
    // Taken before either trip is renamed: "Run" becomes "Run_split1" here and "Run_split2" for
    // the tail.
    const CString oldName = GetName();
    CString name;
    name.Format(L"%s_split2", (LPCWSTR)oldName);
    part->SetName(name);
    part->CalcStatistics();
    part->ReloadPoints();
    name.Format(L"%s_split1", (LPCWSTR)oldName);
    SetName(name);
    CalcStatistics();
    // Remembered so that EndEdit can drop the new trip if the edit is discarded.
    m_Parts.AddTail(part);
    return part;
}

// Copies the waypoints of the trips, in time order, into a new line and then drops the sources.
// The first trip supplies the track file, user, sport type and line style, and the name if none is
// given.
CSportTrack* MergeTracks(const wchar_t* name, utList_C<CSportTrack>& trips, CPDlgThread* progress)
{
    if (trips.IsEmpty())
        return nullptr;
    ReportMergeProgress(1, progress);
    CSportTrack* base = trips.GetHead();
    std::vector<CSportTrack*> list;
    utListNode_S* pos = trips.GetHeadPosition();
    while (pos)
        if (CSportTrack* t = utList_C<CSportTrack>::GetNext(pos))
            list.push_back(t);

    // The files stay open while their waypoints are collected and copied.
    std::vector<CString> pinned;
    CString note;
    std::vector<kivWayPoint_C*> wps;
    for (CSportTrack* t : list)
    {
        note += t->GetNote();
        if (kivLine_C* line = t->GetTrackLine())
        {
            CString file = t->GetTrackFile();
            PinTrackFile(file, true);
            pinned.push_back(file);
            line->GetWPList(wps, -1);
        }
    }
    // Each return between the pinning and the end of the copying has to call this, or the files
    // stay pinned.
    auto unpin = [&]()
    {
        for (const CString& f : pinned)
            PinTrackFile(f, false);
    };
    ReportMergeProgress(5, progress);
    // Being stable, the sort keeps points with equal times in the order of the trips in the list.
    std::stable_sort(wps.begin(), wps.end(),
                     [](kivWayPoint_C* a, kivWayPoint_C* b) { return ComparePointTime(a, b) < 0; });

    const CString tripName = name ? CString(name) : base->GetName();
    kivLine_C* baseLine = base->GetTrackLine();
    kivProject_C* project = base->GetTrackProject();
    if (!baseLine || !project)
    {
        unpin();
        return nullptr;
    }
    kivLine_C* merged = kivLine_C::CreateLine(project, MakeUniqueTrackName(), baseLine->GetType(), nullptr, nullptr);
    if (!merged)
    {
        unpin();
        return nullptr;
    }
    kivVStyle_C* style = kivVStyle_C::CreateObjStyle(project, merged);
    if (!style)
    {
        merged->DeleteLine(false);
        unpin();
        return nullptr;
    }
    if (kivVStyle_C* baseStyle = kivVStyle_C::GetObjStyle(nullptr, baseLine))
    {
        uint8_t b0, b1, b2, b3;
        baseStyle->GetFColor(b0, b1, b2, b3);
        style->SetFColor(b0, b1, b2, b3);
        style->SetWidth(baseStyle->fVSWidth, true);
    }
    else
    {
        style->SetFColor(0, 255, 0, 0);
        style->SetWidth(5, true);
    }
    if (style->fVSPattern != 0)
        style->SetPattern(0, true);

    uint32_t h = 0, l = 0;
    double speed = 0;
    // After the sort the front waypoint is the earliest, so its time becomes the time of the
    // merged line.
    if (!wps.empty() && wps.front()->GetGPSLog(h, l, speed))
        merged->SetTime(h, l);
    const size_t n = wps.size();
    int reported = 5;
    kivWayPoint_C* prev = nullptr;
    for (size_t i = 0; i < n; ++i)
    {
        kivWayPoint_C* src = wps[i];
        // Cleared on each pass so that a waypoint without a log cannot inherit the values of the
        // one before.
        h = l = 0;
        speed = 0;
        src->GetGPSLog(h, l, speed);
        kivWayPoint_C* wp = kivWayPoint_C::InsertWPWithLog(project, merged, src->GetPos(), src->GetGeoPoint(), nullptr,
                                                           prev, h, l, speed);
        // A failed insert leaves prev alone, so the next waypoint is chained behind the last one
        // that succeeded.
        if (wp)
            prev = wp;
        // Copying covers 5 to 94 percent: with 200 points, i = 100 gives 5 + 45 = 50. Only a rise
        // is reported, not each point.
        int percent = 5 + (int)(90 * i / n);
        if (percent > reported)
        {
            reported = percent;
            ReportMergeProgress(percent, progress);
        }
    }
    kivLine_C::ComputeWPLevels(merged, 0);
    unpin();

    // The sources are dropped only once the merged trip exists.
    CSportTrack* trip = CreateSportTrack(base->GetUser(), merged, base->GetTrackFile(), base->GetSportType());
    // The sources are still untouched here, so deleting the merged line is enough to back out.
    if (!trip)
    {
        merged->DeleteLine(false);
        return nullptr;
    }
    trip->SetName(tripName);
    trip->CalcStatistics();
    if (!note.IsEmpty())
        trip->SetNote(note);

    const int tripId = trip->GetIndexLine() ? (int)trip->GetIndexLine()->GetID() : EXPENSE_NO_TRIP;
    for (CSportTrack* t : list)
    {
        // The expenses move with the trips into the merged trip.
        utList_C<CTripExpense>& expenses = t->GetExpenses();
        utListNode_S* e = expenses.GetHeadPosition();
        while (e)
        {
            if (CTripExpense* expense = utList_C<CTripExpense>::GetNext(e))
            {
                expense->SetTrackID(tripId);
                trip->GetExpenses().AddTail(expense);
            }
        }
        // Emptied before the trip is dropped, so the moved expenses are listed under the merged
        // trip alone.
        expenses.RemoveAll();
        t->DropFromDocument();
    }
    ReportMergeProgress(100, progress);
    return trip;
}

// Starts an edit that EndEdit must close: it releases the pin and removes the copy made here.
void CSportTrack::BeginEdit()
{
    const CString file = GetTrackFile();
    if (DBFileStru* entry = FindTrackFile(file))
    {
        // Saved first, so that the folder copy includes changes not yet written to disk.
        if (entry->db)
            entry->db->SaveProject();
    }
    const CString folder = EditFolder(this);
    const CString copy = folder + L"_Copy";
    // A copy left from an earlier edit is removed, so the new one holds just the present state.
    if (IsFolder(copy))
        FileOpDeleteFolder(copy, TRUE);
    FileOpCopyFolder(folder, copy, TRUE);
    // The map editor holds records of the file until the edit ends.
    GetTrackLine();
    PinTrackFile(file, true);
    m_strEditName = GetName();
}

// Discarding works by putting the folder copy back; if there is no copy, the edited state stays
// even when keep is false.
void CSportTrack::EndEdit(bool keep)
{
    const CString file = GetTrackFile();
    const CString folder = EditFolder(this);
    const CString copy = folder + L"_Copy";
    PinTrackFile(file, false);
    if (!keep && IsFolder(copy))
    {
        // Trips split off during the edit have no line in the restored file, so they go first.
        utListNode_S* pos = m_Parts.GetHeadPosition();
        while (pos)
            if (CSportTrack* part = utList_C<CSportTrack>::GetNext(pos))
                part->DropFromDocument();
        // Other trips can share this file, so each one must let go of its line before the file's
        // records are discarded.
        for (int i = 0; i < GetTrackObjectCount(); ++i)
        {
            CSportTrack* t = GetTrackObjectAt(i);
            if (t && t->GetIndexLine() && t->GetTrackFile().Compare(file) == 0)
                t->ForgetTrackLine();
        }
        // The open file is given up before its folder is deleted and replaced by the copy.
        DiscardTrackFile(file);
        FileOpDeleteFolder(folder, TRUE);
        FileOpCopyFolder(copy, folder, TRUE);
        // A split during the edit renamed the trip and its track line; the
        // restored file has the line under the old name. The name was this
        // trip's, so it is taken back as it was.
        if (m_pIndexLine && !m_strEditName.IsEmpty())
        {
            m_pIndexLine->SetName(m_strEditName);
            SetTrackName(m_strEditName);
        }
    }
    // Done for a kept edit as well, since figures and points may have changed either way.
    CalcStatistics();
    ReloadPoints();
    m_Parts.RemoveAll();
    if (IsFolder(copy))
        FileOpDeleteFolder(copy, TRUE);
}
