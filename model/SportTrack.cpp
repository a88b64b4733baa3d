/*
 * Keeps the trips of the document and the track files behind them. A trip is a CSportTrack on an
 * index line in the main project, which carries the attributes, and on a track line in a separate
 * file, which GetTrackLine opens when first asked. Both meet in one process-wide TrackRegistry:
 * its maps lead from lines and names to trips, and its cache keeps recently used files open.
 * Closing a file calls ForgetTrackLine on the trips using it, and their next GetTrackLine opens it
 * again, so pointers into a track file last no longer than its cache entry.
 */
#include "SportTrack.h"

#include <list>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ModelGlobals.h"
#include "ProjectDb.h"
#include "ProjectMgr.h"
#include "SportDataMgr.h"
#include "SportTypes.h"
#include "SportUser.h"
#include "TrackPoints.h"
#include "TripExpense.h"
#include "kivDB.h"
#include "kivObj.h"
#include "kivProject.h"

namespace
{
// Open track files of the cache beyond which idle ones are closed. The
// store's handle table holds 254 databases for the whole process.
const int kDefaultTrackFileLimit = 64;
} // namespace

// One open track file. The struct has no destructor of its own, so code that erases an entry must
// first make its trips forget their lines, then reset and delete file.db.
struct CacheEntry
{
    DBFileStru file;
    // Trips that hold records of this file (checked again before use).
    std::unordered_set<CSportTrack*> trips;
    // Above 0, EvictOne passes over the entry; DiscardTrackFile and Reset do not look at it.
    int pins;
};

struct TrackRegistry
{
    // Owns the trips until Reset deletes them. Trips dropped from the document stay in it,
    // detached from their lines.
    std::vector<CSportTrack*> all;
    std::unordered_map<const kivLine_C*, CSportTrack*> byIndex;
    // Holds a trip while its track line is loaded: GetTrackLine adds the pair and ForgetTrackLine
    // removes it.
    std::unordered_map<const kivLine_C*, CSportTrack*> byTrack;
    std::unordered_map<std::wstring, CSportTrack*> names;
    // Last number handed out per base name: every lower number is taken,
    // since names are never released.
    std::unordered_map<std::wstring, int> nameHints;
    // A list, so that moving or erasing one entry leaves pointers to the others valid; callers of
    // Find and FindTrackFile rely on that.
    std::list<CacheEntry> cache; // newest first
    int limit = kDefaultTrackFileLimit;

    static TrackRegistry& Get();
    static void Reset();

    CacheEntry* Find(const wchar_t* name);
    CacheEntry* FindProject(const kivProject_C* project);
    void Touch(CacheEntry* entry);
    bool CloseEntry(std::list<CacheEntry>::iterator it);
    // Closes the least recently used idle file; false when none could go.
    bool EvictOne();
    void MakeRoom();
    static void Forget(CSportTrack* trip) { trip->ForgetTrackLine(); }
};

TrackRegistry& TrackRegistry::Get()
{
    static TrackRegistry* s_registry = nullptr;
    if (!s_registry)
    {
        // Allocated once and not deleted, so its destructor does not run at process exit. Reset
        // empties it but keeps the object and the limit.
        s_registry = new TrackRegistry;
        RegisterModelReset(&TrackRegistry::Reset);
    }
    return *s_registry;
}

void TrackRegistry::Reset()
{
    TrackRegistry& r = Get();
    // Trips go before the databases that hold their track lines. The files are closed without
    // Save, so changes to be kept must be saved beforehand.
    for (CSportTrack* trip : r.all)
        delete trip;
    r.all.clear();
    r.byIndex.clear();
    r.byTrack.clear();
    r.names.clear();
    r.nameHints.clear();
    for (CacheEntry& e : r.cache)
    {
        if (e.file.db)
        {
            e.file.db->Reset();
            delete e.file.db;
        }
    }
    r.cache.clear();
}

CacheEntry* TrackRegistry::Find(const wchar_t* name)
{
    if (!name)
        return nullptr;
    for (CacheEntry& e : cache)
        if (e.file.fileName.Compare(name) == 0)
            return &e;
    return nullptr;
}

CacheEntry* TrackRegistry::FindProject(const kivProject_C* project)
{
    for (CacheEntry& e : cache)
        if (e.file.project == project)
            return &e;
    return nullptr;
}

void TrackRegistry::Touch(CacheEntry* entry)
{
    for (auto it = cache.begin(); it != cache.end(); ++it)
    {
        if (&*it == entry)
        {
            cache.splice(cache.begin(), cache, it);
            return;
        }
    }
}

bool TrackRegistry::CloseEntry(std::list<CacheEntry>::iterator it)
{
    CacheEntry& e = *it;
    // An unsaved file stays open rather than lose its changes.
    if (e.file.project && !e.file.project->Save())
        return false;
    // The set can hold trips that have since let go of this file, hence the project test. This
    // must run before the database goes, or a trip would keep a pointer into it.
    for (CSportTrack* trip : e.trips)
        if (trip->GetTrackProject() == e.file.project)
            Forget(trip);
    if (e.file.db)
    {
        e.file.db->Reset();
        delete e.file.db;
    }
    cache.erase(it);
    return true;
}

bool TrackRegistry::EvictOne()
{
    if (cache.empty())
        return false;
    // Goes from the oldest entry to the newest and skips pinned files and files that fail to save.
    // The test against begin() ends the loop before --it would step off the front.
    for (auto it = std::prev(cache.end());; --it)
    {
        if (it->pins == 0 && CloseEntry(it))
            return true;
        if (it == cache.begin())
            return false;
    }
}

void TrackRegistry::MakeRoom()
{
    // Leaves room for the entry about to be added: with limit 64 and 64 open files, one is closed.
    // When none can be closed, the cache grows past the limit.
    while ((int)cache.size() >= limit && EvictOne())
    {
    }
}

// ---------------------------------------------------------------------------
// Track-file cache

kivProject_C* OpenTrackFile(const wchar_t* fileName)
{
    // Returns the cached project or opens the file from the workspace folder; null for an empty
    // name or a failed open. Opening may close other unpinned files, so a caller working on two
    // files should pin the first.
    TrackRegistry& r = TrackRegistry::Get();
    if (!fileName || !*fileName)
        return nullptr;
    if (CacheEntry* e = r.Find(fileName))
    {
        r.Touch(e);
        return e->file.project;
    }
    CProjectMgr* pm = CProjectMgr::g_PrjMgr();
    CString folder = CombinePath(pm->m_strWorkspaceDir, fileName, true);
    r.MakeRoom();
    ProjectDb_C* db = new ProjectDb_C;
    kivProject_C* project = db->OpenProject(folder);
    // The store's handles may be used up by others: free one and try again.
    while (!project && r.EvictOne())
        project = db->OpenProject(folder);
    if (!project)
    {
        db->Reset();
        delete db;
        return nullptr;
    }
    r.cache.push_front(CacheEntry{DBFileStru{fileName, project, db}, {}, 0});
    return project;
}

bool RegisterTrackFile(ProjectDb_C* db, kivProject_C* project, const wchar_t* fileName)
{
    // On true the cache takes over db and deletes it later; on false, for a null name or one
    // already open, db stays with the caller.
    TrackRegistry& r = TrackRegistry::Get();
    if (!fileName || r.Find(fileName))
        return false;
    r.MakeRoom();
    r.cache.push_front(CacheEntry{DBFileStru{fileName, project, db}, {}, 0});
    return true;
}

bool SaveTrackFiles()
{
    bool ok = true;
    // Goes on after a failure so that the remaining files still get saved.
    for (CacheEntry& e : TrackRegistry::Get().cache)
        if (e.file.project && !e.file.project->Save())
            ok = false;
    return ok;
}

DBFileStru* FindTrackFile(const wchar_t* fileName)
{
    CacheEntry* e = TrackRegistry::Get().Find(fileName);
    return e ? &e->file : nullptr;
}

void SetTrackFileLimit(int limit)
{
    // Files beyond a lowered limit are not closed here but when the next file is opened or
    // registered.
    TrackRegistry::Get().limit = limit < 1 ? 1 : limit;
}
int GetTrackFileLimit()
{
    return TrackRegistry::Get().limit;
}
int GetOpenTrackFileCount()
{
    return (int)TrackRegistry::Get().cache.size();
}

// Pins keep a file open while its records are in use across calls (an edit
// on the map, a merge).
void PinTrackFile(const wchar_t* fileName, bool pin)
{
    // Pins are counted, so two pins need two unpins, and an extra unpin stays at 0. A file that is
    // not open cannot be pinned, so open it first.
    if (CacheEntry* e = TrackRegistry::Get().Find(fileName))
        e->pins += pin ? 1 : (e->pins > 0 ? -1 : 0);
}

// Drops the cache entry without saving (the caller restores the folder).
void DiscardTrackFile(const wchar_t* fileName)
{
    TrackRegistry& r = TrackRegistry::Get();
    // The same steps as CloseEntry but without Save, and done even for a pinned file.
    for (auto it = r.cache.begin(); it != r.cache.end(); ++it)
    {
        if (it->file.fileName.Compare(fileName) != 0)
            continue;
        for (CSportTrack* trip : it->trips)
            if (trip->GetTrackProject() == it->file.project)
                TrackRegistry::Forget(trip);
        if (it->file.db)
        {
            it->file.db->Reset();
            delete it->file.db;
        }
        r.cache.erase(it);
        return;
    }
}

// ---------------------------------------------------------------------------
// Registries

int GetTrackObjectCount()
{
    return (int)TrackRegistry::Get().all.size();
}

// Dropped trips keep their index and are returned too, though they have no index line any more.
CSportTrack* GetTrackObjectAt(int index)
{
    TrackRegistry& r = TrackRegistry::Get();
    return index >= 0 && index < (int)r.all.size() ? r.all[index] : nullptr;
}

CSportTrack* FindTrackByIndexLine(const kivLine_C* line)
{
    TrackRegistry& r = TrackRegistry::Get();
    auto it = r.byIndex.find(line);
    return it == r.byIndex.end() ? nullptr : it->second;
}

// Finds a trip while its track line is loaded; before GetTrackLine has run for it the result is
// null.
CSportTrack* FindTrackByTrackLine(const kivLine_C* line)
{
    TrackRegistry& r = TrackRegistry::Get();
    auto it = r.byTrack.find(line);
    return it == r.byTrack.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------------------
// CSportTrack

CSportTrack::CSportTrack(kivLine_C* indexLine, CSportUser* owner)
    : m_pIndexLine(indexLine), m_pTrackLine(nullptr), m_pTrackProject(nullptr),
      m_nUserID(0), m_StartTime{0, 0}, m_EndTime{0, 0}, m_pStyle(nullptr), m_pOwner(owner), m_nPointCount(0),
      m_eSportType(CSportObj::Private), m_pPoints(nullptr), m_bTZCached(false), m_nTZBias(0), m_bDST(false)
{
    TrackRegistry& r = TrackRegistry::Get();
    if (m_pIndexLine)
    {
        // A name taken by another trip is changed in the index line itself. The stored track name
        // is left alone, because GetTrackLine still needs it to find the line in its file.
        CString name = MakeUniqueName(m_pIndexLine->fName ? m_pIndexLine->fName : L"");
        if (name.Compare(m_pIndexLine->fName ? m_pIndexLine->fName : L"") != 0)
            m_pIndexLine->SetName(name);
    }
    m_nUserID = owner ? owner->GetUserID() : 0;
    if (GetTrackType())
    {
        CString uid = GetField(L"FieldUserID");
        if (!uid.IsEmpty())
            m_nUserID = SportParseInt(uid);
        uint64_t t;
        if (SportParseTime(GetField(L"FieldStartTime"), t))
            m_StartTime = U64ToFileTime(t);
        if (SportParseTime(GetField(L"FieldEndTime"), t))
            m_EndTime = U64ToFileTime(t);
    }
    if (m_pIndexLine)
    {
        kivVStyle_C* style = kivVStyle_C::GetObjStyle(nullptr, m_pIndexLine);
        if (!style)
            style = kivVStyle_C::CreateObjStyle(CProjectMgr::g_PrjMgr()->m_pProject, m_pIndexLine);
        m_pStyle = new CSportStyle(style);
    }
    m_eSportType = (CSportObj::eSportType)SportTypeFromName(GetField(L"SportType"));
    // Registers the trip but does not put it in the owner's trip list; CreateSportTrack calls
    // AddTrack for that.
    r.all.push_back(this);
    if (m_pIndexLine)
        r.byIndex[m_pIndexLine] = this;
}

// Deletes the visits and the style wrapper, but neither the expenses nor the kivVStyle_C behind
// the wrapper. The registry maps are not updated here; Reset clears them afterwards.
CSportTrack::~CSportTrack()
{
    DropPoints();
    utListNode_S* pos = m_Visits.GetHeadPosition();
    while (pos)
        delete utList_C<CCustomerVisit>::GetNext(pos);
    m_Visits.RemoveAll();
    delete m_pStyle;
}

CString CSportTrack::GetName() const
{
    return m_pIndexLine && m_pIndexLine->fName ? CString(m_pIndexLine->fName) : CString();
}

// Reserves a free name and returns it. With "Run" taken, the next two requests give "Run(1)" and
// "Run(2)"; if some trip was itself named "Run(1)", the loop moves on to "Run(2)".
CString CSportTrack::MakeUniqueName(const wchar_t* name)
{
    TrackRegistry& r = TrackRegistry::Get();
    // One look-up for the common case of a free name (every trip at start).
    auto taken = r.names.try_emplace(name ? name : L"", this);
    if (taken.second)
        return CString(taken.first->first.c_str());
    const std::wstring& base = taken.first->first;
    int& hint = r.nameHints[base];
    CString candidate;
    do
    {
        ++hint;
        candidate.Format(L"%s(%d)", base.c_str(), hint);
    } while (r.names.count((LPCWSTR)candidate));
    r.names[(LPCWSTR)candidate] = this;
    return candidate;
}

void CSportTrack::SetName(const wchar_t* name)
{
    if (!m_pIndexLine || !name)
        return;
    // Without this test the trip's own name would count as taken, and "Run" would turn into
    // "Run(1)".
    if (m_pIndexLine->fName && wcscmp(m_pIndexLine->fName, name) == 0)
        return;
    // The old name stays reserved, so a trip renamed away and back gets a number.
    CString unique = MakeUniqueName(name);
    m_pIndexLine->SetName(unique);
    // When the track line is not loaded, the stored track name must keep matching the line in the
    // file; SyncTrackLine renames both once GetTrackLine has found it.
    if (m_pTrackLine)
    {
        SetTrackName(unique);
        m_pTrackLine->SetName(unique);
    }
}

void CSportTrack::SetUserID(int id)
{
    if (!m_pOwner)
        return;
    // The field is written first; the owner and m_nUserID change once a user with this id is found
    // in m_Users.
    SetField(L"FieldUserID", SportFormatInt(id));
    utList_C<CSportUser>& users = CSportDataMgr::GetInstance()->m_Users;
    utListNode_S* pos = users.GetHeadPosition();
    while (pos)
    {
        CSportUser* user = utList_C<CSportUser>::GetNext(pos);
        if (user && user->GetUserID() == id)
        {
            if (user != m_pOwner)
            {
                m_pOwner->RemoveTrack(this);
                user->AddTrack(this);
            }
            m_pOwner = user;
            m_nUserID = id;
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Attributes

CString CSportTrack::GetField(const wchar_t* name) const
{
    // Empty after DropFromDocument, as the index line is gone then; the number getters below turn
    // that into 0.
    if (!m_pIndexLine || !GetTrackType())
        return CString();
    return ReadValueText(GetTrackFieldDef(name), m_pIndexLine);
}

void CSportTrack::SetField(const wchar_t* name, const wchar_t* text)
{
    if (!m_pIndexLine || !GetTrackType())
        return;
    WriteValueText(GetTrackFieldDef(name), m_pIndexLine, text);
}

void CSportTrack::SetDoubleField(double value, const wchar_t* name)
{
    SetField(name, SportFormatDouble(value));
}

void CSportTrack::SetIntField(const wchar_t* name, int value)
{
    SetField(name, SportFormatInt(value));
}

void CSportTrack::SetDurationField(const wchar_t* name, ULONGLONG count)
{
    // Fractions of a second are lost: 25,000,000 is stored as 2 and reads back as 20,000,000.
    SetField(name, SportFormatDuration(count));
}

void CSportTrack::SetTimeField(const wchar_t* name, DWORD high, DWORD low)
{
    SetField(name, SportFormatTime(((uint64_t)high << 32) | low));
}

double CSportTrack::GetTotalDistance() const
{
    return SportParseDouble(GetField(L"FieldTotalDistance"));
}
double CSportTrack::GetAverageSpeed() const
{
    return SportParseDouble(GetField(L"FieldAverageSpeed"));
}
double CSportTrack::GetAverageMovingSpeed() const
{
    return SportParseDouble(GetField(L"FieldAverageMovingSpeed"));
}
double CSportTrack::GetMaxSpeed() const
{
    return SportParseDouble(GetField(L"FieldMaxSpeed"));
}
double CSportTrack::GetTotalAscent() const
{
    return SportParseDouble(GetField(L"TotalAscent"));
}
ULONGLONG CSportTrack::GetTotalTime() const
{
    return SportParseDuration(GetField(L"FieldTotalTime"));
}
ULONGLONG CSportTrack::GetTotalMovingTime() const
{
    return SportParseDuration(GetField(L"TotalMovingTime"));
}
ULONGLONG CSportTrack::GetTotalStoppedTime() const
{
    return SportParseDuration(GetField(L"TotalStoppedTime"));
}
double CSportTrack::GetBeginMileageAuto() const
{
    return SportParseDouble(GetField(L"FieldBeginMileageAuto"));
}
double CSportTrack::GetEndMileageAuto() const
{
    return SportParseDouble(GetField(L"FieldEndMileageAuto"));
}

void CSportTrack::SetSportType(int purpose)
{
    // Going through the name gives the member and the field the same fallback: an id of 9 becomes
    // "Private" and then 7.
    m_eSportType = (CSportObj::eSportType)SportTypeFromName(SportTypeName(purpose));
    SetField(L"SportType", SportTypeName(purpose));
}

void CSportTrack::SetTimeZone(int bias, bool dst, const wchar_t* name)
{
    SetField(L"FieldTimeZone", SportFormatInt(bias));
    SetField(L"FieldDST", SportFormatFlag(dst));
    SetField(L"FieldTimeZoneString", name ? name : L"");
    m_nTZBias = bias;
    m_bDST = dst;
    m_strTZName = name ? name : L"";
    m_bTZCached = true;
}

void CSportTrack::GetTimeZone(int& bias, bool& dst, CString& name)
{
    if (!m_bTZCached)
    {
        CString text = GetField(L"FieldTimeZone");
        // With no stored zone the outputs stay untouched, so callers must set defaults first, as
        // GetTimeSpan does. The miss is not cached, so a zone stored later is found.
        if (text.IsEmpty())
            return;
        m_nTZBias = SportParseInt(text);
        m_bDST = SportParseInt(GetField(L"FieldDST")) == 1;
        m_strTZName = GetField(L"FieldTimeZoneString");
        m_bTZCached = true;
    }
    bias = m_nTZBias;
    dst = m_bDST;
    name = m_strTZName;
}

void CSportTrack::GetTimeSpan(FILETIME& start, FILETIME& end, bool local)
{
    start = m_StartTime;
    end = m_EndTime;
    if (!local)
        return;
    // A trip without a stored zone shows UTC.
    int bias = 0;
    bool dst = false;
    CString name;
    GetTimeZone(bias, dst, name);
    // Local time is UTC minus the bias, plus an hour with daylight saving: bias 300 with it gives
    // -240 minutes. A negative shift works through unsigned wrap-around.
    int64_t shift = (int64_t)(-bias + (dst ? 60 : 0)) * 600000000LL;
    start = U64ToFileTime(FileTimeToU64(start) + (uint64_t)shift);
    end = U64ToFileTime(FileTimeToU64(end) + (uint64_t)shift);
}

// ---------------------------------------------------------------------------
// Track line and track file

void CSportTrack::SyncTrackLine()
{
    // The index line is the master: its colour, width and name are copied to the track line, not
    // the other way round.
    if (!m_pTrackLine || !m_pIndexLine)
        return;
    kivVStyle_C* trackStyle = kivVStyle_C::GetObjStyle(nullptr, m_pTrackLine);
    kivVStyle_C* indexStyle = kivVStyle_C::GetObjStyle(nullptr, m_pIndexLine);
    if (trackStyle && indexStyle)
    {
        uint8_t b0, b1, b2, b3;
        indexStyle->GetFColor(b0, b1, b2, b3);
        trackStyle->SetFColor(b0, b1, b2, b3);
        if (trackStyle->fVSWidth != indexStyle->fVSWidth)
            trackStyle->SetWidth(indexStyle->fVSWidth, true);
    }
    const wchar_t* name = m_pIndexLine->fName ? m_pIndexLine->fName : L"";
    if (!m_pTrackLine->fName || wcscmp(m_pTrackLine->fName, name) != 0)
        m_pTrackLine->SetName(name);
    // Must follow the line's name, because GetTrackLine searches by this stored name when the file
    // is opened again.
    if (GetTrackName().Compare(name) != 0)
        SetTrackName(name);
}

// Returns the trip's line in its track file, opening the file if needed. The pointer can die when
// another file is opened, so call this again instead of storing it, or pin the file.
kivLine_C* CSportTrack::GetTrackLine()
{
    if (m_pTrackLine)
    {
        // A file in use is the last one to be closed for room.
        TrackRegistry& r = TrackRegistry::Get();
        if (!r.cache.empty() && r.cache.front().file.project != m_pTrackProject)
            if (CacheEntry* e = r.FindProject(m_pTrackProject))
                r.Touch(e);
        SyncTrackLine();
        return m_pTrackLine;
    }
    if (!m_pIndexLine)
        return nullptr;
    CString trackName = GetTrackName();
    CString file = GetTrackFile();
    m_pTrackProject = OpenTrackFile(file);
    if (!m_pTrackProject)
        return nullptr;
    TrackRegistry& r = TrackRegistry::Get();
    // Lets CloseEntry and DiscardTrackFile find this trip and clear its pointers before the file
    // goes.
    if (CacheEntry* e = r.FindProject(m_pTrackProject))
        e->trips.insert(this);
    utList_C<kivLine_C> lines;
    m_pTrackProject->GetLineList(lines, nullptr, true);
    utListNode_S* pos = lines.GetHeadPosition();
    while (pos)
    {
        kivLine_C* line = utList_C<kivLine_C>::GetNext(pos);
        // The first line with the stored name wins. Without a match the result is null,
        // m_pTrackProject stays set and the next call searches again.
        if (line && line->fName && trackName.Compare(line->fName) == 0)
        {
            m_pTrackLine = line;
            break;
        }
    }
    if (m_pTrackLine)
    {
        SyncTrackLine();
        r.byTrack[m_pTrackLine] = this;
    }
    return m_pTrackLine;
}

void CSportTrack::ForgetTrackLine()
{
    TrackRegistry& r = TrackRegistry::Get();
    if (m_pTrackLine)
    {
        auto it = r.byTrack.find(m_pTrackLine);
        if (it != r.byTrack.end() && it->second == this)
            r.byTrack.erase(it);
    }
    m_pTrackLine = nullptr;
    m_pTrackProject = nullptr;
    DropPoints();
}

CSportStyle* CSportTrack::GetStyle()
{
    if (m_pStyle)
        return m_pStyle;
    if (!m_pIndexLine)
        return nullptr;
    m_pStyle = new CSportStyle(kivVStyle_C::GetObjStyle(nullptr, m_pIndexLine));
    return m_pStyle;
}

int CSportTrack::GetWayPointObjects(utList_C<kivPOI_C>& list)
{
    // Appends to the list without clearing it, and may open the track file to do so. Null POIs are
    // left out of the count.
    kivLine_C* line = GetTrackLine();
    if (!line)
        return 0;
    std::vector<kivVP_C*> vps;
    line->GetVPChain(vps);
    int n = 0;
    for (kivVP_C* vp : vps)
    {
        if (kivPOI_C* poi = vp->GetPOI())
        {
            list.AddTail(poi);
            ++n;
        }
    }
    return n;
}

// ---------------------------------------------------------------------------
// Leaving the document

void CSportTrack::DetachExpenses()
{
    // The expenses live on with EXPENSE_NO_TRIP; just their link to the trip is cut.
    utListNode_S* pos = m_Expenses.GetHeadPosition();
    while (pos)
        if (CTripExpense* expense = utList_C<CTripExpense>::GetNext(pos))
            expense->SetTrackID(EXPENSE_NO_TRIP);
    m_Expenses.RemoveAll();
}

// Takes the trip out of the main project, the line maps and its owner. The object itself stays in
// TrackRegistry::all until Reset, and the line in the track file is not deleted.
void CSportTrack::DropFromDocument()
{
    DetachExpenses();
    TrackRegistry& r = TrackRegistry::Get();
    if (m_pIndexLine)
    {
        r.byIndex.erase(m_pIndexLine);
        m_pIndexLine->DeleteLine(true);
        m_pIndexLine = nullptr;
    }
    ForgetTrackLine();
    if (m_pOwner)
        m_pOwner->RemoveTrack(this);
    m_pOwner = nullptr;
}

// ---------------------------------------------------------------------------
// Creation from a line of a track file

CSportTrack* CreateSportTrack(CSportUser* user, kivLine_C* line, const wchar_t* fileName, int purpose)
{
    // Lengths below 1.0 are refused. The checks come first, so a refusal leaves no index line in
    // the main project.
    if (!line || line->GetLength() < 1.0)
        return nullptr;
    kivProject_C* main = CProjectMgr::g_PrjMgr()->m_pProject;
    kivType_C* type = GetTrackType();
    if (!main || !type)
        return nullptr;
    kivLine_C* index = kivLine_C::CreateLine(main, line->fName ? line->fName : L"", type, nullptr, nullptr);
    if (!index)
        return nullptr;
    // Made before the trip, so that the constructor finds this style instead of creating one.
    if (kivVStyle_C* style = kivVStyle_C::CreateObjStyle(main, index))
    {
        if (kivVStyle_C* lineStyle = kivVStyle_C::GetObjStyle(nullptr, line))
        {
            uint8_t b0, b1, b2, b3;
            lineStyle->GetFColor(b0, b1, b2, b3);
            style->SetFColor(b0, b1, b2, b3);
            if (style->fVSWidth != lineStyle->fVSWidth)
                style->SetWidth(lineStyle->fVSWidth, true);
        }
    }
    // The index line's geometry does not describe the trip.
    kivWayPoint_C::AddWP(main, index, kivPoint_C(5, 5), kivGeoPoint_C(10.0, 10.0, -5000.0), nullptr, 0, 0, 0, 0, 0,
                         false);
    kivWayPoint_C::AddWP(main, index, kivPoint_C(6, 6), kivGeoPoint_C(20.0, 20.0, -5000.0), nullptr, 0, 0, 0, 0, 0,
                         false);
    kivLine_C::ComputeWPLevels(index, 0);

    // The constructor may rename the index line to a free name, so the track line and the stored
    // track name take theirs from index->fName after it.
    CSportTrack* trip = new CSportTrack(index, user);
    trip->SetField(L"FieldTrackFile", fileName ? fileName : L"");
    // The owner is already user, so this is here to store the id; AddTrack below puts the trip in
    // the user's list.
    trip->SetUserID(user ? user->GetUserID() : 0);
    line->SetName(index->fName);
    trip->SetTrackName(index->fName);
    if (user)
        user->AddTrack(trip);
    trip->SetTimeZone(g_nDispTimeZoneBias, g_bDispTimeZoneDST != 0, g_strDispTimeZone);
    trip->SetSportType(purpose);
    return trip;
}
