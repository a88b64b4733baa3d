// The side files of a project (pictures, icons, attachments) as the project
// manager drives them: loaded when a project opens, committed to the project
// folder when it is saved. The lists themselves are in IconMgr.h and
// Attachments.h.
#pragma once

#include <afx.h>

// The project's and the working copy's "imagegrid" folders and the pictures
// found there: one folder per picture (or one file, without m_bFolders), each
// with a state 0 stored, 1 added in the working copy, 2 removed.
class PictureFolderList
{
public:
    struct Node
    {
        CString name; // file name with extension, e.g. photo.jpg
        int state;
        Node* next;
    };

    PictureFolderList() : m_bFolders(true), m_bDirty(false), m_pHead(nullptr) {}
    ~PictureFolderList() { Free(); }
    PictureFolderList(const PictureFolderList&) = delete;
    PictureFolderList& operator=(const PictureFolderList&) = delete;

    // Rebuilds the nodes from the project folder, every state 0; the list
    // runs in descending name order.
    bool Load();
    // Copies added pictures to the project folder and deletes removed ones;
    // false when one of them failed (it stays pending for the next save).
    bool Commit();
    bool IsDirty() const { return m_bDirty; }
    int GetCount() const;

    // folder, a backslash and the node's name.
    static CString JoinPath(LPCWSTR folder, const Node* node);

    CString m_strProjectFolder; // with a trailing backslash
    CString m_strWorkFolder;    // without
    bool m_bFolders;
    bool m_bDirty;
    Node* m_pHead;

private:
    void Free();
};

// The folder of the system icon pool.
void SetSystemIconFolder(LPCWSTR folder);
// Opens / commits the project's icon list.
void ProjectIconsOpen(LPCWSTR workFolder, LPCWSTR projectFolder);
bool ProjectIconsCommit();
// Converts the plain pictures of an old "image" folder into tile pyramids
// under "imagegrid". Each converted picture is deleted from "image"; files
// that are no pictures or cannot be decoded stay. True when "image" was
// left empty (the caller may then remove it).
bool ConvertPicturesToTiles(LPCWSTR projectFolder);
