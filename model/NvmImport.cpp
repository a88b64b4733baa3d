// Import of a packed trip file (".nvm"): a zip archive of one track file's
// project folder.
#include <minizip/unzip.h>
#include <minizip/iowin32.h>

#include <cwchar>
#include <vector>

#include "FileOp.h"
#include "ModelGlobals.h"
#include "ProjectDb.h"
#include "ProjectMgr.h"
#include "SportDataMgr.h"
#include "SportTrack.h"
#include "SportUser.h"
#include "StatLabels.h"
#include "UniqueTempFolder.h"
#include "kivObj.h"
#include "kivProject.h"

namespace
{

// The entry name as a relative path below the target folder, with
// backslashes; false for names that are absolute, carry a drive or step out
// of the folder with "..".
bool SafeEntryPath(const char* raw, bool utf8, CString& out)
{
    int n = ::MultiByteToWideChar(utf8 ? CP_UTF8 : 437, 0, raw, -1, nullptr, 0);
    if (n <= 1)
        return false;
    std::vector<wchar_t> buf(n);
    ::MultiByteToWideChar(utf8 ? CP_UTF8 : 437, 0, raw, -1, buf.data(), n);
    CString name(buf.data());
    name.Replace(L'/', L'\\');
    if (name[0] == L'\\' || name.Find(L':') >= 0)
        return false;
    int start = 0;
    while (start <= name.GetLength())
    {
        int end = name.Find(L'\\', start);
        if (end < 0)
            end = name.GetLength();
        CString part = name.Mid(start, end - start);
        if (part == L"..")
            return false;
        start = end + 1;
    }
    out = name;
    return true;
}

bool WriteEntry(unzFile zip, const CString& path)
{
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return false;
    HANDLE h = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool ok = h != INVALID_HANDLE_VALUE;
    char buf[65536];
    while (ok)
    {
        int got = unzReadCurrentFile(zip, buf, sizeof(buf));
        if (got < 0)
            ok = false;
        if (got <= 0)
            break;
        DWORD written = 0;
        ok = ::WriteFile(h, buf, (DWORD)got, &written, nullptr) && written == (DWORD)got;
    }
    if (h != INVALID_HANDLE_VALUE)
        ::CloseHandle(h);
    if (unzCloseCurrentFile(zip) != UNZ_OK)
        ok = false;
    return ok;
}

// Creates every folder of the relative path below the base.
void MakeParents(const CString& base, const CString& relative)
{
    int pos = 0;
    while ((pos = relative.Find(L'\\', pos)) >= 0)
    {
        ::CreateDirectoryW(CombinePath(base, relative.Left(pos), false), nullptr);
        ++pos;
    }
}

} // namespace

CString UnpackNvmFile(LPCWSTR path)
{
    if (!path || !*path)
        return CString();
    CString folder = CreateUniqueTempFolder();
    // Without a fresh folder the temporary path itself comes back: unpacking
    // there, then copying and deleting the folder, would take the user's
    // other temporary files along.
    if (folder.IsEmpty() || folder.Right(1) == L"\\")
        return CString();

    zlib_filefunc64_def io;
    fill_win32_filefunc64W(&io);
    unzFile zip = unzOpen2_64(path, &io);
    bool ok = zip != nullptr;
    if (ok)
    {
        unz_global_info64 info;
        ok = unzGetGlobalInfo64(zip, &info) == UNZ_OK && info.number_entry > 0;
        for (int status = ok ? unzGoToFirstFile(zip) : UNZ_END_OF_LIST_OF_FILE; ok && status == UNZ_OK;
             status = unzGoToNextFile(zip))
        {
            unz_file_info64 fi;
            char name[1024];
            if (unzGetCurrentFileInfo64(zip, &fi, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK)
            {
                ok = false;
                break;
            }
            CString relative;
            if (!SafeEntryPath(name, (fi.flag & 0x800) != 0, relative))
            {
                CString line;
                line.Format(L"###UnpackNvmFile: entry refused: %S", name);
                ModelTrace(line);
                ok = false;
                break;
            }
            MakeParents(folder, relative);
            if (relative[relative.GetLength() - 1] == L'\\')
            {
                ::CreateDirectoryW(CombinePath(folder, relative, false), nullptr);
                continue;
            }
            ok = WriteEntry(zip, CombinePath(folder, relative, false));
        }
        unzClose(zip);
    }
    if (!ok)
    {
        FileOpDeleteFolder(folder, TRUE);
        return CString();
    }
    return folder;
}

bool CSportUser::ImportNvmFile(LPCWSTR path, CSportUser* user, int purpose)
{
    CProjectMgr* mgr = CProjectMgr::g_PrjMgr();
    if (!mgr->m_pProject)
        return false;
    CString unpacked = UnpackNvmFile(path);
    if (unpacked.IsEmpty())
        return false;

    CString name;
    for (int n = 1;; ++n)
    {
        name.Format(L"%s_%d", L"TrackFile", n);
        if (!mgr->IsProjectExist(name))
            break;
    }
    CString target = CombinePath(mgr->m_strWorkspaceDir, name, false);
    bool copied = FileOpCopyFolder(unpacked, target, TRUE) && IsFolder(target);
    FileOpDeleteFolder(unpacked, TRUE);
    if (!copied)
    {
        FileOpDeleteFolder(target, TRUE);
        return false;
    }

    ProjectDb_C* db = new ProjectDb_C();
    kivProject_C* project = db->OpenProject(target + L"\\");
    CSportTrack* track = nullptr;
    kivLine_C* line = nullptr;
    if (project)
    {
        utList_C<kivLine_C> lines;
        project->GetLineList(lines, nullptr, true);
        line = lines.GetHead();
        if (line)
            track = CreateSportTrack(user, line, name, purpose);
    }
    if (!track)
    {
        // Nothing came of the file: no folder of it stays in the workspace.
        db->Reset();
        delete db;
        FileOpDeleteFolder(target, TRUE);
        return false;
    }
    RegisterTrackFile(db, project, name);
    track->SetSportType(purpose);
    track->CalcStatistics();
    if (kivWayPoint_C* first = line->GetFirstWP())
        track->SetStartPlace(FindLocationName(first->fLatitude, first->fLongitude, 0.1));
    if (kivWayPoint_C* last = line->GetLastWP())
        track->SetEndPlace(FindLocationName(last->fLatitude, last->fLongitude, 0.1));
    // The import is done only when it is saved: a failed save is reported.
    return CSportDataMgr::GetInstance()->SaveAll();
}
