/*
 * Works on projects through a working copy: OpenProject copies the two store files from the
 * project folder into a free folder below ActiveProject and opens them there, SaveProject copies
 * them back, and CloseActiveProject releases the database and removes the copy. SetWorkspaceDir
 * has to run before these, because their paths start from the folders it sets; it also clears
 * copies left by earlier runs. A mark file makes both cleanups spare a copy whose save did not
 * reach the project folder. The path and listing helpers serve these steps, and CNamePathArray
 * holds the listings.
 */
#include "ProjectMgr.h"

#include <cwchar>
#include <cwctype>

#include "FileInfo.h"
#include "FileOp.h"
#include "ModelGlobals.h"
#include "ProjectDb.h"
#include "SportTypes.h"
#include "kivDB.h"
#include "kivExpProjectMgr.h"
#include "kivProject.h"

namespace
{

// CopyProjectFiles carries just these two files between project folder and working copy; pictures,
// icons and attachments are handled separately.
const wchar_t kProjectFile[] = L"nvuser.nvx";
const wchar_t kStoreFile[] = L"nvuser.poi";
// Left in a working copy whose last save could not reach the project folder,
// so that neither closing nor the next start-up deletes the only good copy.
const wchar_t kUnsavedMark[] = L"unsaved.mark";

bool EndsWithBackslash(const CString& s)
{
    return !s.IsEmpty() && s[s.GetLength() - 1] == L'\\';
}

CString Lower(const CString& s)
{
    CString r(s);
    r.MakeLower();
    return r;
}

// Copies one file through a temporary name beside the target, so that a
// failed copy never leaves a half-written target behind.
bool SafeCopyFile(const CString& from, const CString& to)
{
    // The temporary file lies in the target's own folder, so the move is a rename on one volume
    // and the old target stays whole until the new content is complete.
    CString tmp = to + L".copy";
    if (!::CopyFileW(from, tmp, FALSE))
        return false;
    if (!::MoveFileExW(tmp, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    {
        ::DeleteFileW(tmp);
        return false;
    }
    return true;
}

// Only the existence of the mark counts, so the file stays empty. Clearing succeeds also when
// there was no mark, the usual case after a good save.
bool MarkUnsaved(const CString& workFolder, bool unsaved)
{
    CString mark = CombinePath(workFolder, kUnsavedMark, false);
    if (!unsaved)
        return ::DeleteFileW(mark) || !IsFile(mark);
    HANDLE h = ::CreateFileW(mark, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(h);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Folder operations

bool IsFolder(LPCWSTR path)
{
    if (!path || !*path)
        return false;
    DWORD a = ::GetFileAttributesW(path);
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing path would
    // pass for a folder.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(LPCWSTR path)
{
    if (!path || !*path)
        return false;
    DWORD a = ::GetFileAttributesW(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Adds a backslash only if none is there and removes at most one; null counts as an empty path.
CString SetPathTrailing(LPCWSTR path, bool trailing)
{
    CString p(path ? path : L"");
    if (trailing)
    {
        if (!EndsWithBackslash(p))
            p += L'\\';
    }
    else if (EndsWithBackslash(p))
    {
        p.Truncate(p.GetLength() - 1);
    }
    return p;
}

// Joins with exactly one backslash added where the folder has none: "C:\W" and "Trip" give
// "C:\W\Trip", or "C:\W\Trip\" with trailing set.
CString CombinePath(LPCWSTR folder, LPCWSTR name, bool trailing)
{
    CString p(folder ? folder : L"");
    if (!EndsWithBackslash(p))
        p += L'\\';
    p += name ? name : L"";
    return SetPathTrailing(p, trailing);
}

// Creates the last level only, so the parent must exist. Failure is not reported; a caller that
// depends on the folder has to test for it.
void EnsureFolder(LPCWSTR path)
{
    CString bare = SetPathTrailing(path, false);
    if (!IsFolder(bare))
    {
        ::CreateDirectoryW(path, nullptr);
        ::CreateDirectoryW(bare, nullptr);
    }
}

// Fails when the folder already exists, because CreateDirectoryW does, so true means a new folder
// with all three subfolders. A failure part way leaves behind what was made so far.
bool CreateProjectFolders(LPCWSTR folder)
{
    if (!folder || !*folder || !::CreateDirectoryW(folder, nullptr))
        return false;
    return ::CreateDirectoryW(CombinePath(folder, L"imagegrid", false), nullptr) &&
           ::CreateDirectoryW(CombinePath(folder, L"icon", false), nullptr) &&
           ::CreateDirectoryW(CombinePath(folder, L"attachfile", false), nullptr);
}

bool CreateProjectFolderIn(LPCWSTR parent, LPCWSTR name)
{
    CString path = CombinePath(parent, name, false);
    // The path is empty only when both parts are: the lone backslash CombinePath adds is then
    // trimmed off again.
    return !path.IsEmpty() && CreateProjectFolders(path);
}

CString GetEntryFileName(const CFileInfo& entry)
{
    return entry.GetFileName();
}

// Returns the attribute bit itself, not 0 or 1, so compare it with 0 before matching it against a
// bool.
DWORD IsEntryFolder(const CFileInfo& entry)
{
    return entry.GetAttributes() & FILE_ATTRIBUTE_DIRECTORY;
}

namespace
{

// Lists either the subfolders or the files, replacing the old content of the list. The first pass
// counts the matches so that Reset allocates exactly that many entries and Add never has to grow
// the array in the second.
int ListFolder(LPCWSTR folder, CNamePathArray& list, bool folders)
{
    CFileInfoArray entries;
    entries.AddDir(SetPathTrailing(folder, true), L"*", FALSE, CFileInfoArray::PathAscending, TRUE);
    int n = 0;
    for (INT_PTR i = 0; i < entries.GetSize(); ++i)
        if ((IsEntryFolder(entries[i]) != 0) == folders)
            ++n;
    list.Reset(n);
    int added = 0;
    for (INT_PTR i = 0; i < entries.GetSize(); ++i)
    {
        if ((IsEntryFolder(entries[i]) != 0) != folders)
            continue;
        list.Add(GetEntryFileName(entries[i]), entries[i].GetFileExt());
        ++added;
    }
    return added;
}

} // namespace

int ListFolderSubfolders(LPCWSTR folder, CNamePathArray& list)
{
    return ListFolder(folder, list, true);
}
int ListFolderFiles(LPCWSTR folder, CNamePathArray& list)
{
    return ListFolder(folder, list, false);
}

// Matches the full name or the title without extension, with case. The loop goes on after a hit,
// so among several matches the last one listed wins; no match gives an empty string.
CString FindFileInFolder(LPCWSTR folder, LPCWSTR name)
{
    CString result;
    if (!name)
        return result;
    CFileInfoArray entries;
    entries.AddDir(SetPathTrailing(folder, true), L"*", FALSE, CFileInfoArray::PathAscending, TRUE);
    for (INT_PTR i = 0; i < entries.GetSize(); ++i)
    {
        CString full = GetEntryFileName(entries[i]);
        CString title = entries[i].GetFileTitle();
        if (full == name || title == name)
            result = CombinePath(folder, full, false);
    }
    return result;
}

bool CopyProjectFiles(LPCWSTR from, LPCWSTR to)
{
    bool ok = SafeCopyFile(CombinePath(from, kProjectFile, false), CombinePath(to, kProjectFile, false));
    // The copy stands before "&& ok" so that the second file is tried even when the first one
    // failed.
    ok = SafeCopyFile(CombinePath(from, kStoreFile, false), CombinePath(to, kStoreFile, false)) && ok;
    return ok;
}

// Subtracts 64-bit times held as two halves, borrowing from the high half when the low one wraps.
// High 1, low 0 minus high 0, low 1 gives low 0xFFFFFFFF and high 1 - 0 - 1 = 0.
void SubtractTime(DWORD aLow, DWORD aHigh, DWORD bLow, DWORD bHigh, DWORD& low, DWORD& high)
{
    low = aLow - bLow;
    high = aHigh - bHigh - (aLow < bLow ? 1 : 0);
}

// ---------------------------------------------------------------------------
// CNamePathArray

void CNamePathArray::Reset(int n)
{
    // The entries own their strings through plain pointers, so these are deleted before the array
    // that holds them.
    for (int i = 0; i < m_nCount; ++i)
    {
        delete m_pEntries[i].pName;
        delete m_pEntries[i].pSecond;
    }
    delete[] m_pEntries;
    m_pEntries = nullptr;
    m_nCount = 0;
    m_nCapacity = 0;
    if (n > 0)
    {
        m_pEntries = new Entry[n]();
        m_nCapacity = n;
    }
}

void CNamePathArray::Add(LPCWSTR name, LPCWSTR second)
{
    if (m_nCount >= m_nCapacity)
    {
        // An empty list starts with 32 entries, a full one doubles: after Reset(3) and three
        // calls, the fourth Add makes room for 6.
        int capacity = (m_nCount == 0 && m_nCapacity < 32) ? 32 : m_nCount * 2;
        Entry* grown = new Entry[capacity]();
        // Copies the pointers only; the strings pass to the new array, so deleting the old one
        // must not free them.
        for (int i = 0; i < m_nCount; ++i)
            grown[i] = m_pEntries[i];
        delete[] m_pEntries;
        m_pEntries = grown;
        m_nCapacity = capacity;
    }
    Entry& e = m_pEntries[m_nCount++];
    e.pName = new CString(name ? name : L"");
    e.pSecond = new CString(second ? second : L"");
    e.nState = 0;
}

// Replaces the two strings but keeps the entry's state; an index out of range is ignored.
void CNamePathArray::SetAt(int index, LPCWSTR name, LPCWSTR second)
{
    if (index < 0 || index >= m_nCount)
        return;
    *m_pEntries[index].pName = name ? name : L"";
    *m_pEntries[index].pSecond = second ? second : L"";
}

CString CNamePathArray::GetName(int index) const
{
    return index >= 0 && index < m_nCount ? *m_pEntries[index].pName : CString();
}

CString CNamePathArray::GetExt(int index) const
{
    return index >= 0 && index < m_nCount ? *m_pEntries[index].pSecond : CString();
}

// An index out of range gives 0, the same value a new entry has.
int CNamePathArray::GetState(int index) const
{
    return index >= 0 && index < m_nCount ? m_pEntries[index].nState : 0;
}

void CNamePathArray::SetState(int index, int state)
{
    if (index >= 0 && index < m_nCount)
        m_pEntries[index].nState = state;
}

// ---------------------------------------------------------------------------
// CProjectMgr

CProjectMgr* CProjectMgr::g_PrjMgr()
{
    // Made on the first call; its destructor closes a project still open at process exit, which
    // also removes the working copy.
    static CProjectMgr s_mgr;
    return &s_mgr;
}

CProjectMgr::CProjectMgr() : m_pProjectDb(nullptr), m_pProject(nullptr), m_pSaveObserver(nullptr) {}

CProjectMgr::~CProjectMgr()
{
    CloseActiveProject();
}

// Sets the workspace, creating its last folder level if needed, and clears old working copies. The
// members change only after the folder is known to exist, so a failed call leaves the previous
// workspace set.
int CProjectMgr::SetWorkspaceDir(LPCWSTR folder)
{
    if (!folder || !*folder)
        return PM_FOLDER_NOT_CREATED;
    CString p = SetPathTrailing(folder, false);
    if (IsFile(p))
        return PM_PATH_IS_FILE;
    if (!IsFolder(p))
    {
        ::CreateDirectoryW(folder, nullptr);
        if (!IsFolder(p))
            return PM_FOLDER_NOT_CREATED;
    }
    m_strWorkspaceDir = p + L"\\";
    m_strActiveDir = CombinePath(m_strWorkspaceDir, L"ActiveProject", false);
    EnsureFolder(m_strActiveDir);

    // Stale working copies: a store file that cannot be deleted is held open
    // by another instance, so its folder stays.
    CFileInfoArray entries;
    entries.AddDir(m_strActiveDir + L"\\", L"*", FALSE, CFileInfoArray::PathAscending, TRUE);
    for (INT_PTR i = 0; i < entries.GetSize(); ++i)
    {
        if (!IsEntryFolder(entries[i]))
            continue;
        CString entry = entries[i].GetFilePath();
        if (IsFile(CombinePath(entry, kUnsavedMark, false)))
        {
            CString line;
            line.Format(L"###Unsaved working copy kept: %s", (LPCWSTR)entry);
            ModelTrace(line);
            continue;
        }
        CString f = CombinePath(entry, kStoreFile, false);
        // The second IsFile accepts a file that is gone although the deletion reported failure.
        if (IsFile(f) && !FileOpDeleteFiles(f, TRUE) && IsFile(f))
            continue;
        FileOpDeleteFolder(entry, TRUE);
    }
    return PM_OK;
}

void CProjectMgr::SetInstallDir(LPCWSTR folder)
{
    m_strInstallDir = folder ? folder : L"";
    m_strTemplateDir = CombinePath(m_strInstallDir, L"Template", false);
    SetSystemIconFolder(CombinePath(m_strInstallDir, L"icon", true));
}

// Compares without case, as Windows folder names do: "trip" finds "Trip". A file of that name does
// not count.
bool CProjectMgr::IsProjectExist(LPCWSTR name)
{
    if (!name)
        return false;
    CString wanted = Lower(name);
    // One pass over the folder's subfolders, unsorted: every start asks six
    // times, and the sorted listing of files and folders of a workspace with
    // a hundred track files took 2-3 ms each time.
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW(SetPathTrailing(m_strWorkspaceDir, true) + L"*", &fd);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool found = false;
    do
    {
        found = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && wcscmp(fd.cFileName, L".") != 0 &&
                wcscmp(fd.cFileName, L"..") != 0 && Lower(fd.cFileName) == wanted;
    } while (!found && ::FindNextFileW(h, &fd));
    ::FindClose(h);
    return found;
}

ProjectDb_C* CProjectMgr::CreateNewProject(LPCWSTR name, int& error)
{
    error = PM_OK;
    CString line;
    line.Format(L"###IsProjectExist %s", name ? name : L"");
    ModelTrace(line);
    // A missing name is reported with the same code as a taken one. This test comes before the
    // close, so a refused name leaves the current project open.
    if (!name || !*name || IsProjectExist(name))
    {
        error = PM_PROJECT_EXISTS;
        return nullptr;
    }
    ModelTrace(L"###CloseActiveProject");
    CloseActiveProject();
    if (!CreateProjectFolderIn(m_strWorkspaceDir, name))
    {
        error = PM_FOLDER_NOT_CREATED;
        return nullptr;
    }
    CString folder = CombinePath(m_strWorkspaceDir, name, true);
    if (!m_pProjectDb)
        m_pProjectDb = new ProjectDb_C();
    ModelTrace(L"###NewProj");
    if (!m_pProjectDb->CreateDb(folder, 0))
    {
        // A failed creation leaves no half-made project that would make
        // every later attempt report "exists".
        delete m_pProjectDb;
        m_pProjectDb = nullptr;
        FileOpDeleteFolder(SetPathTrailing(folder, false), TRUE);
        error = PM_STORE_NOT_CREATED;
        return nullptr;
    }
    ModelTrace(L"###SaveProj");
    // The new store is written straight into the project folder, then released, because
    // OpenProject below copies its files from there into a working copy.
    m_pProjectDb->SaveProject();
    ModelTrace(L"###CloseProj");
    ForgetExportProject();
    m_pProjectDb->Reset();
    delete m_pProjectDb;
    m_pProjectDb = nullptr;
    m_pProject = nullptr;

    ModelTrace(L"###OpenProject");
    OpenProject(name, error);
    // One more try after half a second; if that fails too, the error set by the second OpenProject
    // goes to the caller.
    if (!m_pProject)
    {
        ::Sleep(500);
        OpenProject(name, error);
        if (!m_pProject)
            return nullptr;
    }

    // A type is added only when the opened store has none of its kind, so types that came with the
    // new store are not doubled.
    bool hasPOIType = false, hasLineType = false;
    utList_C<kivType_C> types;
    m_pProject->GetDB()->QueryAll(kivTypeType, types);
    utListNode_S* pos = types.GetHeadPosition();
    while (pos)
    {
        int kind = GetTypeKind(utList_C<kivType_C>::GetNext(pos));
        hasPOIType = hasPOIType || kind == 9;
        hasLineType = hasLineType || kind == 11;
    }
    ModelTrace(L"###kivType_C::Create POI Type");
    if (!hasPOIType)
        kivType_C::CreateType(m_pProject, L"Place Mark", L"Place Mark", nullptr, nullptr, 9, true);
    ModelTrace(L"###kivType_C::Create Line Type");
    if (!hasLineType)
        kivType_C::CreateType(m_pProject, L"Route", L"DefaultRouteIcon", nullptr, nullptr, 11, true);
    ModelTrace(L"###return");
    return m_pProjectDb;
}

// Closes the current project first, even if the new one then cannot be opened. On failure the new
// working folder is removed again and nothing is left open; on success the returned database stays
// owned by the manager.
ProjectDb_C* CProjectMgr::OpenProject(LPCWSTR name, int& error)
{
    error = PM_OK;
    CloseActiveProject();
    if (!name || !*name)
    {
        error = PM_NOT_OPENED;
        return nullptr;
    }
    // Has to run before SetProjectFolders, which creates imagegrid: once that folder exists, the
    // old pictures are no longer converted.
    UpgradeImageFolder(name);
    m_strProjectFolder = CombinePath(m_strWorkspaceDir, name, false);

    // Looks for a folder name not in use below ActiveProject, since kept copies or other instances
    // may hold some: "Trip", then "Trip2", "Trip3" and so on up to "Trip1000", after which opening
    // fails.
    CString candidate(name);
    for (int n = 1;;)
    {
        CNamePathArray folders;
        int count = ListFolderSubfolders(m_strActiveDir, folders);
        bool taken = false;
        for (int i = 0; i < count && !taken; ++i)
            taken = folders.GetName(i) == candidate;
        if (!taken)
            break;
        if (++n > 1000)
        {
            error = PM_NOT_OPENED;
            return nullptr;
        }
        candidate.Format(L"%s%d", name, n);
    }

    CString w = CombinePath(m_strActiveDir, candidate, false);
    CreateProjectFolders(w);
    CopyProjectFiles(m_strProjectFolder, w);
    if (!m_pProjectDb)
        m_pProjectDb = new ProjectDb_C();
    m_pProject = m_pProjectDb->OpenProject(w + L"\\");
    if (!m_pProject)
    {
        delete m_pProjectDb;
        m_pProjectDb = nullptr;
        FileOpDeleteFolder(w, TRUE);
        error = PM_NOT_OPENED;
        return nullptr;
    }
    // The exporters (KMZ, earth viewer) work on the open project.
    kivExpSetOpenProject(m_pProject);
    m_strProjectName = name;
    SetProjectFolders(w + L"\\");
    // Reads the project folder, not the working copy, which received only the two store files.
    // SetProjectFolders must have set the path before.
    int n = ListFolderFiles(m_strProjAttachDir, m_Attachments);
    for (int i = 0; i < n; ++i)
        m_Attachments.SetState(i, 0);
    return m_pProjectDb;
}

// Pairs each project subfolder with its counterpart in the working copy. m_strProjectFolder must
// already name the new project, and both picture folders are created before Load uses them.
void CProjectMgr::SetProjectFolders(LPCWSTR workFolder)
{
    m_strWorkFolder = workFolder ? workFolder : L"";
    m_Pictures.m_strProjectFolder = CombinePath(m_strProjectFolder, L"imagegrid", true);
    m_Pictures.m_strWorkFolder = CombinePath(m_strWorkFolder, L"imagegrid", false);
    EnsureFolder(m_Pictures.m_strProjectFolder);
    EnsureFolder(m_Pictures.m_strWorkFolder);
    m_Pictures.Load();
    m_strProjAttachDir = CombinePath(m_strProjectFolder, L"attachfile", true);
    m_strWorkAttachDir = CombinePath(m_strWorkFolder, L"attachfile", true);
    ProjectIconsOpen(m_strWorkFolder, m_strProjectFolder);
    EnsureFolder(m_strProjAttachDir);
    EnsureFolder(m_strWorkAttachDir);
}

// Returns PM_OK also when no project is open or the observer declines, so PM_OK alone does not
// prove that something was written.
int CProjectMgr::SaveProject()
{
    if (!m_pProjectDb)
        return PM_OK;
    if (m_pSaveObserver && !m_pSaveObserver->MaySave())
        return PM_OK;
    if (!m_pProjectDb->SaveProject())
        return PM_NOT_SAVED;
    // The working copy is the only up-to-date data until both files reached
    // the project folder; a failed copy keeps it (marked) and is reported.
    if (!CopyProjectFiles(m_strWorkFolder, m_strProjectFolder))
    {
        MarkUnsaved(m_strWorkFolder, true);
        ModelTrace(L"###SaveProject: copy to the project folder failed");
        return PM_NOT_SAVED;
    }
    // Removes the mark of an earlier failed save; left in place, it would keep this copy from
    // being deleted on close.
    MarkUnsaved(m_strWorkFolder, false);
    if (m_Pictures.IsDirty())
        m_Pictures.Commit();
    ProjectIconsCommit();
    CommitAttachments();
    // The observer hears of the save last, after pictures, icons and attachments were committed
    // too.
    if (m_pSaveObserver)
        m_pSaveObserver->Saved(0);
    return PM_OK;
}

// Clears the exporters' pointer only if it is this project. Call it before the database is deleted
// and m_pProject is reset, or the exporters keep a stale pointer.
void CProjectMgr::ForgetExportProject()
{
    if (m_pProject && kivExpGetOpenProject() == m_pProject)
        kivExpSetOpenProject(nullptr);
}

// Does not save: edits since the last SaveProject are lost with the working folder, unless the
// mark keeps it. The database goes first, because its open store file would block the deletion.
int CProjectMgr::CloseActiveProject()
{
    if (!m_pProjectDb)
        return PM_OK;
    m_strProjectName.Empty();
    ForgetExportProject();
    m_pProjectDb->Reset();
    delete m_pProjectDb;
    m_pProjectDb = nullptr;
    m_pProject = nullptr;
    CString work = SetPathTrailing(m_strWorkFolder, false);
    bool deleted = true;
    if (IsFile(CombinePath(work, kUnsavedMark, false)))
        ModelTrace(L"###CloseProj: unsaved working copy kept");
    else if (!work.IsEmpty())
        deleted = FileOpDeleteFolder(work, TRUE) && !IsFolder(work);
    m_strWorkFolder.Empty();
    // Reports only a folder that should have gone but remains; a copy kept for its mark counts as
    // success.
    return deleted ? PM_OK : PM_COPY_NOT_DELETED;
}

// Converts a project that has no imagegrid folder yet; an existing one means there is nothing to
// do. If the conversion fails, the image folder stays.
void CProjectMgr::UpgradeImageFolder(LPCWSTR name)
{
    CString p = CombinePath(m_strWorkspaceDir, name, true);
    if (IsFolder(CombinePath(p, L"imagegrid", false)))
        return;
    // The old picture folder goes only once its pictures were converted.
    if (ConvertPicturesToTiles(p))
    {
        CString old = CombinePath(p, L"image", false);
        if (IsFolder(old))
            FileOpDeleteFolder(old, TRUE);
    }
}
