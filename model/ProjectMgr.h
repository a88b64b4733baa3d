// The process-wide project manager: workspace and installation folders and
// the one open store project, which it works on as a working copy under the
// workspace folder "ActiveProject".
#pragma once

#include <afx.h>
#include <stdint.h>

#include "ProjectSideFiles.h"

class CFileInfo;
class ProjectDb_C;
class kivProject_C;
class kivType_C;
class kivValD_C;

// Growable list of {name, second text, state} for folder listings: name is
// the entry's file name with extension, second its extension with the dot;
// state 0 stored, 1 added, 2 removed.
class CNamePathArray
{
public:
    struct Entry
    {
        CString* pName;
        CString* pSecond;
        int nState;
    };

    CNamePathArray() : m_nCount(0), m_pEntries(nullptr), m_nCapacity(0) {}
    ~CNamePathArray() { Reset(0); }
    CNamePathArray(const CNamePathArray&) = delete;
    CNamePathArray& operator=(const CNamePathArray&) = delete;

    // Frees every entry; with n > 0 makes room for n entries.
    void Reset(int n);
    void Add(LPCWSTR name, LPCWSTR second);
    void SetAt(int index, LPCWSTR name, LPCWSTR second);
    CString GetName(int index) const;
    CString GetExt(int index) const;
    int GetState(int index) const;
    void SetState(int index, int state);
    int GetCount() const { return m_nCount; }
    int GetCapacity() const { return m_nCapacity; }

private:
    int m_nCount;
    Entry* m_pEntries;
    int m_nCapacity;
};

// Optional observer of saves; nothing in the program installs one.
class IProjectSaveObserver
{
public:
    virtual ~IProjectSaveObserver() {}
    virtual bool MaySave() = 0;
    virtual void Saved(int flag) = 0;
};

class CProjectMgr
{
public:
    // Result codes.
    enum
    {
        PM_OK = 0,
        PM_FOLDER_NOT_CREATED = 2,
        PM_STORE_NOT_CREATED = 3,
        PM_COPY_NOT_DELETED = 5,
        PM_PATH_IS_FILE = 11,
        PM_NOT_OPENED = 15,
        PM_PROJECT_EXISTS = 16,
        PM_NOT_SAVED = 20,
    };

    static CProjectMgr* g_PrjMgr();

    CProjectMgr();
    ~CProjectMgr();
    CProjectMgr(const CProjectMgr&) = delete;
    CProjectMgr& operator=(const CProjectMgr&) = delete;

    // 0, 2 or 11; removes stale working copies no other instance holds open.
    int SetWorkspaceDir(LPCWSTR folder);
    void SetInstallDir(LPCWSTR folder);
    bool IsProjectExist(LPCWSTR name);
    // null with the error set: 16 exists, 2 folders, 3 store, 15 not reopened.
    ProjectDb_C* CreateNewProject(LPCWSTR name, int& error);
    // null with 15.
    ProjectDb_C* OpenProject(LPCWSTR name, int& error);
    // 0, or 20 when the store or a copy back to the project folder failed
    // (the working copy is kept then).
    int SaveProject();
    // 0, or 5 when the working copy could not be deleted. Does not save.
    int CloseActiveProject();

    // Find or create a top-level system type / a value definition of a type
    // in the open project; null without one.
    kivType_C* CreateType(int kind, LPCWSTR name);
    kivValD_C* CreateValueDef(kivType_C* type, LPCWSTR name, uint8_t objType, bool system);

    // Applies the attachment list to the project folder and reloads it;
    // false when a file could not be copied or deleted (it stays pending for
    // the next save).
    bool CommitAttachments();

    void SetProjectFolders(LPCWSTR workFolder);
    void UpgradeImageFolder(LPCWSTR name);

    kivProject_C* GetProject() const { return m_pProject; }

private:
    // The exporters must not keep the project that is being closed.
    void ForgetExportProject();

public:
    // Members, read directly by other parts of the program.
    ProjectDb_C* m_pProjectDb;
    kivProject_C* m_pProject;
    CString m_strProjectName;
    CString m_strWorkFolder; // with a trailing backslash
    IProjectSaveObserver* m_pSaveObserver;
    CString m_strWorkspaceDir; // with a trailing backslash
    CString m_strInstallDir;
    CString m_strTemplateDir;
    PictureFolderList m_Pictures;
    CString m_strWorkAttachDir;
    CNamePathArray m_Attachments;
    CString m_strActiveDir;
    CString m_strProjAttachDir;
    CString m_strProjectFolder;
};

// Folder operations shared with the icon and attachment code.
CString CombinePath(LPCWSTR folder, LPCWSTR name, bool trailing);
CString SetPathTrailing(LPCWSTR path, bool trailing);
void EnsureFolder(LPCWSTR path);
bool CreateProjectFolders(LPCWSTR folder);
bool CreateProjectFolderIn(LPCWSTR parent, LPCWSTR name);
int ListFolderSubfolders(LPCWSTR folder, CNamePathArray& list);
int ListFolderFiles(LPCWSTR folder, CNamePathArray& list);
CString FindFileInFolder(LPCWSTR folder, LPCWSTR name);
CString GetEntryFileName(const CFileInfo& entry);
DWORD IsEntryFolder(const CFileInfo& entry);
// Copies "nvuser.nvx", then "nvuser.poi"; false when either copy failed.
bool CopyProjectFiles(LPCWSTR from, LPCWSTR to);
// a - b of two 64-bit values held as low and high halves.
void SubtractTime(DWORD aLow, DWORD aHigh, DWORD bLow, DWORD bHigh, DWORD& low, DWORD& high);

bool IsFolder(LPCWSTR path);
bool IsFile(LPCWSTR path);
