/*
 * Looks up, lists, adds and removes icon files in the shared pool and in the open project. The
 * pool works directly on its folder, so a removal there deletes the file at once. The project side
 * keeps a list of entries with states: adding and removing change that list and the working copy,
 * and Commit later carries them to the project folder. Open has to run first, because it sets both
 * folders and builds the list. The free functions at the end work on one shared instance of each
 * manager.
 */
#include "IconMgr.h"

#include "FileOp.h"

namespace
{

bool IsEmptyText(LPCWSTR s)
{
    return !s || !*s;
}

// ".png" of "C:\pool\camera.png"; empty when the file name has no dot.
CString ExtensionOf(const CString& path)
{
    // A dot in a folder name does not count: in "C:\a.b\cam" the last slash is at 6 and the dot at
    // 4, so the result is empty.
    int slash = path.ReverseFind(L'\\');
    int dot = path.ReverseFind(L'.');
    return dot > slash ? path.Mid(dot) : CString();
}

} // namespace

// ---------------------------------------------------------------------------
// SystemPoolIconMgr

void SystemPoolIconMgr::SetFolder(LPCWSTR folder)
{
    // Kept truly empty when no folder is given, because the look-ups test for emptiness to tell
    // that none is set.
    m_strFolder = IsEmptyText(folder) ? CString() : SetPathTrailing(folder, true);
}

int SystemPoolIconMgr::RemoveIcon(LPCWSTR name)
{
    CString path = GetIconPath(name);
    if (path.IsEmpty())
        return 5;
    // Success needs the file to be gone as well as a good result from the deletion.
    return FileOpDeleteFiles(path, TRUE) && !IsFile(path) ? 0 : 5;
}

int SystemPoolIconMgr::GetIconList(CNamePathArray& list)
{
    // No folder yet: an empty list, never a listing of the drive's root.
    if (m_strFolder.IsEmpty())
    {
        list.Reset(0);
        return 0;
    }
    return ListFolderFiles(m_strFolder, list);
}

CString SystemPoolIconMgr::GetIconPath(LPCWSTR name)
{
    if (m_strFolder.IsEmpty() || IsEmptyText(name))
        return CString();
    return FindFileInFolder(m_strFolder, name);
}

// ---------------------------------------------------------------------------
// ProjectIconMgr

int ProjectIconMgr::RemoveIcon(LPCWSTR name)
{
    CString wanted(name ? name : L"");
    // There is no break, so duplicates are marked too. The entries stay in the list because Commit
    // needs their names to delete the files.
    for (int i = 0; i < m_Entries.GetCount(); ++i)
        if (m_Entries.GetName(i) == wanted)
            m_Entries.SetState(i, 2);
    m_bDirty = true;
    return 0;
}

int ProjectIconMgr::GetIconList(CNamePathArray& list)
{
    // Filling the manager's own list would overwrite the entries while they are being read.
    if (&list == &m_Entries)
        return 0;
    // Counted in a pass of its own because Reset is given the number to come: three entries with
    // one removed give 2.
    int n = 0;
    for (int i = 0; i < m_Entries.GetCount(); ++i)
        if (m_Entries.GetState(i) != 2)
            ++n;
    list.Reset(n);
    for (int i = 0; i < m_Entries.GetCount(); ++i)
        if (m_Entries.GetState(i) != 2)
            list.Add(m_Entries.GetName(i), m_Entries.GetExt(i));
    return n;
}

CString ProjectIconMgr::GetIconPath(LPCWSTR name)
{
    if (IsEmptyText(name))
        return CString();
    CString wanted(name);
    for (int i = 0; i < m_Entries.GetCount(); ++i)
    {
        if (m_Entries.GetName(i) != wanted)
            continue;
        // The state picks the folder: stored icons lie in the project folder, added ones still in
        // the working copy. A removed entry matches neither, and the search goes on to later
        // entries.
        int state = m_Entries.GetState(i);
        if (state == 0)
            return FindFileInFolder(m_strProjectIconFolder, name);
        if (state == 1)
            return FindFileInFolder(m_strFolder, name);
    }
    return CString();
}

bool ProjectIconMgr::HasIcon(LPCWSTR name) const
{
    CString wanted(name ? name : L"");
    for (int i = 0; i < m_Entries.GetCount(); ++i)
        if (m_Entries.GetState(i) != 2 && m_Entries.GetName(i) == wanted)
            return true;
    return false;
}

CString ProjectIconMgr::AddIconFromPool(LPCWSTR name)
{
    if (IsEmptyText(name) || m_strFolder.IsEmpty())
        return CString();
    CString candidate(name);
    // With camera and camera1 in use, n = 1 gives camera1 again and n = 2 gives camera2, which is
    // free. Removed entries do not block a name.
    for (int n = 1; HasIcon(candidate); ++n)
        candidate.Format(L"%s%d", name, n);

    CString source = GetSystemIconMgr()->GetIconPath(name);
    if (source.IsEmpty())
        return CString();
    CString ext = ExtensionOf(source);
    // A name without its file would be handed out again and again as a new
    // entry, and the marker would point at nothing: a failed copy adds nothing.
    if (!FileOpCopyFiles(source, CombinePath(m_strFolder, candidate + ext, false), TRUE))
        return CString();

    // HasIcon found the candidate free, so an entry of that name can only be a removed one. It is
    // turned into an added one, which also drops its pending deletion.
    int index = -1;
    for (int i = 0; i < m_Entries.GetCount() && index < 0; ++i)
        if (m_Entries.GetName(i) == candidate)
            index = i;
    if (index >= 0)
    {
        m_Entries.SetAt(index, candidate, ext);
    }
    else
    {
        m_Entries.Add(candidate, ext);
        index = m_Entries.GetCount() - 1;
    }
    m_Entries.SetState(index, 1);
    m_bDirty = true;
    return candidate;
}

void ProjectIconMgr::Open(LPCWSTR workFolder, LPCWSTR projectFolder)
{
    m_strFolder = CombinePath(workFolder, L"icon", true);
    m_strProjectIconFolder = CombinePath(projectFolder, L"icon", true);
    ListFolderFiles(m_strProjectIconFolder, m_Entries);
    // What was just listed counts as stored; any other state would make the next Commit copy or
    // delete it.
    for (int i = 0; i < m_Entries.GetCount(); ++i)
        m_Entries.SetState(i, 0);
    m_bDirty = false;
}

bool ProjectIconMgr::Commit()
{
    if (!m_bDirty)
        return true;
    bool ok = true;
    for (int i = 0; i < m_Entries.GetCount(); ++i)
    {
        CString name = m_Entries.GetName(i);
        switch (m_Entries.GetState(i))
        {
        case 1:
        {
            CString file = name + m_Entries.GetExt(i);
            // The copy stands left of "&& ok" so that it runs even after an earlier failure; the
            // other way round, one failure would skip the rest.
            ok = FileOpCopyFiles(CombinePath(m_strFolder, file, false),
                                 CombinePath(m_strProjectIconFolder, file, false), TRUE) &&
                 ok;
            break;
        }
        case 2:
        {
            // A missing file is no failure: an icon added and removed between two saves never got
            // here, and a repeated commit has already deleted it.
            CString path = FindFileInFolder(m_strProjectIconFolder, name);
            if (!path.IsEmpty())
                ok = FileOpDeleteFiles(path, TRUE) && ok;
            break;
        }
        }
    }
    // States stay: a later commit repeats the copies and deletions. A failure
    // keeps the manager dirty so that the next save tries again.
    m_bDirty = !ok;
    return ok;
}

// ---------------------------------------------------------------------------

SystemPoolIconMgr* GetSystemIconMgr()
{
    static SystemPoolIconMgr s_pool;
    return &s_pool;
}

ProjectIconMgr* GetProjectIconMgr()
{
    static ProjectIconMgr s_project;
    return &s_project;
}

void SetSystemIconFolder(LPCWSTR folder)
{
    GetSystemIconMgr()->SetFolder(folder);
}

void ProjectIconsOpen(LPCWSTR workFolder, LPCWSTR projectFolder)
{
    GetProjectIconMgr()->Open(workFolder, projectFolder);
}

bool ProjectIconsCommit()
{
    return GetProjectIconMgr()->Commit();
}
