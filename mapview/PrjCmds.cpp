/*
 * Runs the export and exit commands for two kinds of caller: a script, whose JSON arguments a
 * table handler unpacks first, and code that calls the typed command functions directly. Each
 * command function resets its own static result, logs its arguments under the command's name, does
 * the work and hands the outcome to the command manager. The JSON it logs names tracks by
 * identifier and photo lists by name, the same form in which the handlers read them. A returned
 * pointer refers to the static record, so a later run of that command overwrites what it shows.
 */
#include "PrjCmds.h"

#include <windows.h>

#include <afx.h>

#include "CmdSeams.h"
#include "PhotoManager.h"
#include "ProjectMgr.h"
#include "kivObj.h"
#include "kivProjExport.h"
#include "kivProject.h"

bool prjCmdObj_C::s_bRegistered = false;

namespace
{

// Each command keeps its own result for the whole run.
CCmdResult& SaveProjectResult()
{
    // Being static, the record outlives the command that returns its address. Read it before the
    // same command runs again.
    static CCmdResult r;
    return r;
}
CCmdResult& SaveProjectAsResult()
{
    static CCmdResult r;
    return r;
}
CCmdResult& ExportProjectResult()
{
    static CCmdResult r;
    return r;
}
CCmdResult& ExportTrackResult()
{
    static CCmdResult r;
    return r;
}
CCmdResult& ExportHtmlResult()
{
    static CCmdResult r;
    return r;
}
CCmdResult& ExportKMZResult()
{
    static CCmdResult r;
    return r;
}
CCmdResult& ViewEarthResult()
{
    static CCmdResult r;
    return r;
}
CCmdResult& ExitProgResult()
{
    static CCmdResult r;
    return r;
}

kivProject_C* OpenProject()
{
    return CProjectMgr::g_PrjMgr()->GetProject();
}

JSONValue_C* TrackIdArray(utList_C<kivLine_C>& tracks)
{
    // Only identifiers go into the array; ReadTrackList turns them back into lines of the open
    // project. The loop stops at the first null it gets, so a null entry would end the array
    // early.
    JSONValue_C* ids = new JSONValue_C;
    ids->SetArray();
    utListNode_S* pos = tracks.GetHeadPosition();
    while (kivLine_C* line = utList_C<kivLine_C>::GetNext(pos))
        ids->Append(new JSONValue_C((int)line->GetID()));
    return ids;
}

// Lists without a name cannot be named in a script; they are left out.
JSONValue_C* PhotoListNames(utList_C<utList_C<CPhoto>>& lists)
{
    JSONValue_C* names = new JSONValue_C;
    names->SetArray();
    CPhotoManager* mgr = CPhotoManager::GetInstance();
    utListNode_S* pos = lists.GetHeadPosition();
    while (utList_C<CPhoto>* list = utList_C<utList_C<CPhoto>>::GetNext(pos))
        if (const wchar_t* name = mgr->GetPhotoListName(list))
            names->Append(new JSONValue_C(name));
    return names;
}

// The photos of all lists in order; the lists keep owning them.
void CombinePhotos(utList_C<utList_C<CPhoto>>& lists, utList_C<CPhoto>& out)
{
    // The output list receives the same pointers, with no comparison between entries: a photo that
    // is in two lists appears twice.
    utListNode_S* pos = lists.GetHeadPosition();
    while (utList_C<CPhoto>* list = utList_C<utList_C<CPhoto>>::GetNext(pos))
    {
        utListNode_S* p = list->GetHeadPosition();
        while (CPhoto* photo = utList_C<CPhoto>::GetNext(p))
            out.AddTail(photo);
    }
}

void Finish(CCmdResult& result, bool ok)
{
    // The record must be filled before the next line passes its code and value on to the manager,
    // so that the caller and the manager see the same outcome.
    result.SetReturn(ok ? CCmdResult::eDone : CCmdResult::eFailed, ok);
    CCmdMgr::GetInstance()->SetResult(result.m_nCode, &result.m_Value);
}

// The lines of the open project named by the identifiers, in array order;
// identifiers that name no line are skipped.
void ReadTrackList(JSONValue_C* args, utList_C<kivLine_C>& out)
{
    // Missing arguments, a missing member or no open project leave the output list empty; the
    // command still runs and decides for itself what an empty list means.
    JSONValue_C* ids = args ? args->GetMember(L"exportTrackIdList") : nullptr;
    JSONArray_T* items = ids ? ids->GetArray() : nullptr;
    kivProject_C* project = OpenProject();
    if (!items || !project)
        return;
    utListNode_S* pos = items->GetHeadPosition();
    while (JSONValue_C* item = JSONArray_T::GetNext(pos))
    {
        if (item->GetType() != JSONInt64)
            continue;
        // Read as 64 bits so that the range is tested before narrowing. 4294967297 is refused
        // here, while a direct cast would turn it into 1 and pick another line.
        int64_t id = item->GetInt(0);
        if (id <= 0 || id > UINT32_MAX)
            continue;
        // The cast below relies on the lookup giving back only objects of the type it was asked
        // for.
        kivObj_C* obj = project->GetObjByID(kivTypeLine, (uint32_t)id);
        if (obj)
            out.AddTail(static_cast<kivLine_C*>(obj));
    }
}

void ReadPhotoLists(JSONValue_C* args, utList_C<utList_C<CPhoto>>& out)
{
    JSONValue_C* names = args ? args->GetMember(L"exportPhotoList") : nullptr;
    JSONArray_T* items = names ? names->GetArray() : nullptr;
    if (!items)
        return;
    CPhotoManager* mgr = CPhotoManager::GetInstance();
    utListNode_S* pos = items->GetHeadPosition();
    // A name that matches no list is skipped. The lists found are added as pointers, so their
    // photos are not copied here.
    while (JSONValue_C* item = JSONArray_T::GetNext(pos))
        if (utList_C<CPhoto>* list = mgr->FindPhotoList(item->GetString()))
            out.AddTail(list);
}

uint8_t KmzProgressAdapter(int percent, const wchar_t* text, void* user)
{
    // The user pointer is the progress window that ExportKMZCmd hands over along with this
    // callback, which is why the cast back is valid. A cancelled window yields 0.
    return KmzProgress(percent, text, static_cast<CPDlgThread*>(user)) ? 1 : 0;
}

// ---- table handlers

const CCmdResult* SaveProjectHandler(JSONValue_C*)
{
    return &SaveProjectResult();
}

const CCmdResult* SaveProjectAsHandler(JSONValue_C* args)
{
    CmdArgText(args, L"projectName");
    return &SaveProjectAsResult();
}

const CCmdResult* ExportProjectHandler(JSONValue_C* args)
{
    CmdArgText(args, L"projectName");
    CmdArgText(args, L"exportFileName");
    return &ExportProjectResult();
}

const CCmdResult* ExportTrackHandler(JSONValue_C* args)
{
    // The texts stay in locals because the command gets only pointers obtained from them, and
    // these must last until it returns.
    utString_C ext = CmdArgText(args, L"ext");
    utString_C file = CmdArgText(args, L"exportFileName");
    utList_C<kivLine_C> tracks;
    ReadTrackList(args, tracks);
    // A script carries no layout argument, so a csv export started this way runs with a time
    // offset of 0 minutes.
    return ExportTrackCmd(ext.GetText(), file.GetText(), tracks, 0);
}

const CCmdResult* ViewInGoogleEarthHandler(JSONValue_C*)
{
    return ViewInGoogleEarthCmd();
}

const CCmdResult* ExportKMZHandler(JSONValue_C* args)
{
    utString_C file = CmdArgText(args, L"kmzFile");
    utList_C<kivLine_C> tracks;
    ReadTrackList(args, tracks);
    utList_C<utList_C<CPhoto>> photos;
    ReadPhotoLists(args, photos);
    return ExportKMZCmd(file.GetText(), tracks, photos, CmdArgInt(args, L"photoSize"));
}

const CCmdResult* ExportHtmlHandler(JSONValue_C* args)
{
    utString_C ext = CmdArgText(args, L"ext");
    utString_C file = CmdArgText(args, L"exportFileName");
    utString_C url = CmdArgText(args, L"htmlURL");
    utString_C prefix = CmdArgText(args, L"filePrefix");
    utList_C<kivLine_C> tracks;
    ReadTrackList(args, tracks);
    utList_C<utList_C<CPhoto>> photos;
    ReadPhotoLists(args, photos);
    return ExportHtmlCmd(ext.GetText(), file.GetText(), url.GetText(), prefix.GetText(), tracks, photos,
                         CmdArgInt(args, L"photoSize"));
}

const CCmdResult* ExitProgHandler(JSONValue_C*)
{
    // ExitProgCmd returns a number, but the table needs a record, so the handler returns the
    // static one that the call has just filled.
    ExitProgCmd();
    return &ExitProgResult();
}

// For the commands that log themselves, the name here equals the one they pass to LogCommand.
// Change both together, or logged commands no longer match the table.
const CmdTableEntry_S kPrjCmdTable[] = {
    {L"saveProject", SaveProjectHandler},
    {L"saveProjectAs", SaveProjectAsHandler},
    {L"exportProject", ExportProjectHandler},
    {L"exportTrack", ExportTrackHandler},
    {L"viewInGoogleEarth", ViewInGoogleEarthHandler},
    {L"exportKMZ", ExportKMZHandler},
    {L"exportHtml", ExportHtmlHandler},
    {L"exitProg", ExitProgHandler},
};

} // namespace

prjCmdObj_C* prjCmdObj_C::GetInstance()
{
    static prjCmdObj_C s_instance;
    return &s_instance;
}

void prjCmdObj_C::RegisterCmds()
{
    RegisterCmdTableOnce(s_bRegistered, kPrjCmdTable);
}

const CCmdResult* ExportTrackCmd(const wchar_t* ext, const wchar_t* fileName, utList_C<kivLine_C>& tracks,
                                 int csvLayout)
{
    CCmdResult& result = ExportTrackResult();
    result.Reset();
    JSONValue_C args;
    args.SetObject();
    // Null texts are logged as empty ones, so the logged object has the same members on each run.
    args.AddMember(L"ext", new JSONValue_C(ext ? ext : L""));
    args.AddMember(L"exportFileName", new JSONValue_C(fileName ? fileName : L""));
    args.AddMember(L"exportTrackIdList", TrackIdArray(tracks));
    // Logged before the checks below, so a run that fails for want of a project or file name
    // appears in the log too.
    CCmdMgr::GetInstance()->LogCommand(L"exportTrack", &args);

    kivProject_C* project = OpenProject();
    bool ok = false;
    if (project && ext && fileName && *fileName)
    {
        // The comparison is exact and case-sensitive: "GPX" matches none of the branches, ok stays
        // false and the command ends as failed.
        if (wcscmp(ext, L"gpx") == 0)
        {
            // The writer takes places as well as tracks; the list stays empty because this command
            // names tracks only.
            utList_C<kivPOI_C> places;
            ok = ExportProjectGPX(project, fileName, &tracks, &places, nullptr, nullptr, 0, false, false, 0);
        }
        else if (wcscmp(ext, L"nmea") == 0)
        {
            ok = ExportProjectNMEA(project, fileName, tracks);
        }
        else if (wcscmp(ext, L"kml") == 0)
        {
            ok = ExportProjectKMLWayPoints(project, fileName, tracks, true, false, false, nullptr);
        }
        else if (wcscmp(ext, L"csv") == 0)
        {
            // The layout value is the writer's time offset in minutes.
            ok = ExportProjectCSV(project, fileName, tracks, csvLayout);
        }
    }
    if (!ok)
    {
        // The box is modal, so the result reaches the manager only after the user has closed it,
        // even when a script started the export. With no active window the box simply has no
        // owner.
        CString text = CmdResText(256, L"Failed to export trip(s)!");
        MessageBoxW(GetActiveWindow(), text, L"Zentrova", MB_ICONERROR | MB_OK);
    }
    Finish(result, ok);
    return &result;
}

const CCmdResult* ExportHtmlCmd(const wchar_t* ext, const wchar_t* fileName, const wchar_t* pageUrl,
                                const wchar_t* filePrefix, utList_C<kivLine_C>& tracks,
                                utList_C<utList_C<CPhoto>>& photoLists, int photoSize)
{
    CCmdResult& result = ExportHtmlResult();
    result.Reset();
    JSONValue_C args;
    args.SetObject();
    args.AddMember(L"ext", new JSONValue_C(ext ? ext : L""));
    args.AddMember(L"exportFileName", new JSONValue_C(fileName ? fileName : L""));
    args.AddMember(L"htmlURL", new JSONValue_C(pageUrl ? pageUrl : L""));
    args.AddMember(L"filePrefix", new JSONValue_C(filePrefix ? filePrefix : L""));
    args.AddMember(L"exportTrackIdList", TrackIdArray(tracks));
    args.AddMember(L"exportPhotoList", PhotoListNames(photoLists));
    CCmdMgr::GetInstance()->LogCommand(L"exportHtml", &args);

    // The page writer places its photos itself; the size is the wizard's.
    (void)photoSize;
    bool ok = false;
    // Only the page is written; a single-file archive ("mht") is not made,
    // so it fails rather than reporting a file that does not exist.
    if (ext && wcscmp(ext, L"htm") == 0 && fileName && *fileName)
    {
        // A null writer leaves ok false, and the command then reports failure like any other
        // refused export.
        if (TripHtmlExportTo_F writer = GetTripHtmlExporter())
        {
            utList_C<CPhoto> photos;
            // The writer takes one flat list, so the division into named photo lists survives only
            // in the logged arguments.
            CombinePhotos(photoLists, photos);
            ok = writer(pageUrl ? pageUrl : L"", fileName, filePrefix ? filePrefix : L"", tracks, &photos);
        }
    }
    Finish(result, ok);
    return &result;
}

const CCmdResult* ExportKMZCmd(const wchar_t* kmzFile, utList_C<kivLine_C>& tracks,
                               utList_C<utList_C<CPhoto>>& photoLists, int photoSize)
{
    CCmdResult& result = ExportKMZResult();
    result.Reset();
    JSONValue_C args;
    args.SetObject();
    args.AddMember(L"kmzFile", new JSONValue_C(kmzFile ? kmzFile : L""));
    args.AddMember(L"exportTrackIdList", TrackIdArray(tracks));
    args.AddMember(L"exportPhotoList", PhotoListNames(photoLists));
    CCmdMgr::GetInstance()->LogCommand(L"exportKMZ", &args);

    CString title = CmdResText(172, L"Generating KMZ file...");
    CString cancel = CmdResText(91, L"Cancel");
    // Opened before the file name is tested. There is no return between here and CloseCmdProgress,
    // so the window is closed on failure as well; keep it so when adding a check.
    CPDlgThread* window = OpenCmdProgress(title, cancel, title, 100, true);
    bool ok = false;
    if (kmzFile && *kmzFile)
    {
        utList_C<CPhoto> photos;
        // The combined list is a local, so it lasts only for the export call below.
        CombinePhotos(photoLists, photos);
        ok = CPhotoManager::GetInstance()->ExportKMZ(kmzFile, &tracks, &photos, photoSize, KmzProgressAdapter, window,
                                                     false);
    }
    Finish(result, ok);
    CloseCmdProgress(window);
    return &result;
}

const CCmdResult* ViewInGoogleEarthCmd()
{
    CCmdResult& result = ViewEarthResult();
    result.Reset();
    JSONValue_C args;
    args.SetObject();
    CCmdMgr::GetInstance()->LogCommand(L"viewInGoogleEarth", &args);
    bool ok = CPhotoManager::GetInstance()->ViewInGoogleEarth(240);
    Finish(result, ok);
    return &result;
}

int ExitProgCmd()
{
    CCmdResult& result = ExitProgResult();
    result.Reset();
    JSONValue_C args;
    args.SetObject();
    CCmdMgr::GetInstance()->LogCommand(L"exitProg", &args);
    int code = RunAppExitRoutine();
    // Filled by hand because Finish can pass on only a bool, while this value carries the exit
    // routine's number under "return". The code is eDone whatever that number is.
    result.m_nCode = CCmdResult::eDone;
    result.m_Value.SetObject();
    result.m_Value.AddMember(L"return", new JSONValue_C(code));
    CCmdMgr::GetInstance()->SetResult(result.m_nCode, &result.m_Value);
    return code;
}

bool KmzProgress(int percent, const wchar_t* text, CPDlgThread* window)
{
    // Cancel is tested first, so a cancelled window gets no further text or position. The false
    // travels back through KmzProgressAdapter as 0.
    if (IsCmdProgressCancelled(window))
        return false;
    SetCmdProgressLine2(window, text);
    SetCmdProgressPos(window, percent);
    return true;
}
