// The two stores of marker icons: the pool under the installation folder,
// shared by all projects, and the icons of the open project, which are
// changed in the working copy and reach the project folder when it is saved.
#pragma once

#include <afx.h>

#include "ProjectMgr.h"

class IconMgr
{
public:
    // 0, or 5 when nothing was deleted.
    virtual int RemoveIcon(LPCWSTR name) = 0;
    // Fills the list with (name, extension with dot) pairs; returns the count.
    virtual int GetIconList(CNamePathArray& list) = 0;
    // Path of the icon file of that name (with or without its extension);
    // empty when there is none.
    virtual CString GetIconPath(LPCWSTR name) = 0;

    // The icon folder, ending with a backslash.
    CString GetFolder() const { return m_strFolder; }

protected:
    // Both managers live until the process ends; nobody deletes through the base.
    ~IconMgr() {}

    CString m_strFolder;
};

// The pool: the folder "icon" of the installation folder.
class SystemPoolIconMgr : public IconMgr
{
public:
    int RemoveIcon(LPCWSTR name) override;
    int GetIconList(CNamePathArray& list) override;
    CString GetIconPath(LPCWSTR name) override;

    // Set once at start-up (empty before).
    void SetFolder(LPCWSTR folder);
};

// The open project's icons. Entries read from the project folder are named
// with their extension (camera.png), entries taken from the pool without it
// (camera, camera1); state 0 stored, 1 added, 2 removed.
class ProjectIconMgr : public IconMgr
{
public:
    ProjectIconMgr() : m_bDirty(false) {}

    // Marks every entry of that name removed; always 0.
    int RemoveIcon(LPCWSTR name) override;
    int GetIconList(CNamePathArray& list) override;
    CString GetIconPath(LPCWSTR name) override;

    bool HasIcon(LPCWSTR name) const;
    // Copies the pool's icon of that name into the working copy under the
    // first free name of name, name1, name2, ...; returns the name used, or
    // an empty string when the pool has no such icon.
    CString AddIconFromPool(LPCWSTR name);
    // Takes the icon folders of a project being opened and forgets whatever
    // the previous project left.
    void Open(LPCWSTR workFolder, LPCWSTR projectFolder);
    // Applies adds and removes to the project folder; false when a file
    // could not be copied or deleted (it is tried again at the next save).
    bool Commit();

    bool IsDirty() const { return m_bDirty; }
    CString GetProjectIconFolder() const { return m_strProjectIconFolder; }
    const CNamePathArray& GetEntries() const { return m_Entries; }

private:
    CString m_strProjectIconFolder;
    bool m_bDirty;
    CNamePathArray m_Entries;
};

// Created on first use, destroyed at exit.
SystemPoolIconMgr* GetSystemIconMgr();
ProjectIconMgr* GetProjectIconMgr();

// The name the photo and KMZ code knows AddIconFromPool by.
inline CString ImportSharedIcon(ProjectIconMgr* mgr, LPCWSTR name)
{
    return mgr ? mgr->AddIconFromPool(name) : CString();
}
