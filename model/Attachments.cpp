/*
 * Brings added and removed pictures and attachments from the working copy into the project folder,
 * and turns a project's pictures into tile pyramids. List entries carry a state: 0 is in step with
 * the project folder, 1 is added and 2 is removed. Both commits act on states 1 and 2 and keep
 * what failed pending for the next call. The conversion maps each file's extension to a format,
 * cuts the tiles, and deletes the original only after its pyramid is complete.
 */
#include "Attachments.h"

#include <windows.h>

#include <stdint.h>

#include <algorithm>
#include <vector>

#include "FileInfo.h"
#include "FileOp.h"
#include "ProjectMgr.h"
#include "ZvImage.h"

namespace
{

// Replaces an existing file. CloseHandle stands first in the return so that the handle is closed
// even after a failed write.
bool WriteFileBytes(const CString& path, const char* data, DWORD size)
{
    HANDLE h = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD put = 0;
    bool ok = ::WriteFile(h, data, size, &put, nullptr) && put == size;
    return ::CloseHandle(h) && ok;
}

// True when the folder holds nothing (or is not there).
bool FolderIsEmpty(const CString& folder)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW(CombinePath(folder, L"*", false), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return true;
    bool empty = true;
    do
    {
        if (wcscmp(fd.cFileName, L".") != 0 && wcscmp(fd.cFileName, L"..") != 0)
            empty = false;
    } while (empty && ::FindNextFileW(h, &fd));
    ::FindClose(h);
    return empty;
}

} // namespace

// ---------------------------------------------------------------------------
// Picture list

void PictureFolderList::Free()
{
    while (m_pHead)
    {
        Node* next = m_pHead->next;
        delete m_pHead;
        m_pHead = next;
    }
}

// Counts entries of every state, so a removal not yet committed is still included.
int PictureFolderList::GetCount() const
{
    int n = 0;
    for (const Node* p = m_pHead; p; p = p->next)
        ++n;
    return n;
}

CString PictureFolderList::JoinPath(LPCWSTR folder, const Node* node)
{
    return CombinePath(folder, node ? (LPCWSTR)node->name : L"", false);
}

// Builds the list anew from the project folder, so additions and removals not yet committed are
// forgotten.
bool PictureFolderList::Load()
{
    Free();
    m_bDirty = false;
    if (m_strProjectFolder.IsEmpty())
        return true;
    CFileInfoArray entries;
    entries.AddDir(SetPathTrailing(m_strProjectFolder, true), L"*", FALSE, CFileInfoArray::PathAscending, TRUE);
    for (INT_PTR i = 0; i < entries.GetSize(); ++i)
    {
        if ((IsEntryFolder(entries[i]) != 0) != m_bFolders)
            continue;
        // Each entry goes in at the head, so names read as a, b, c end up in the list as c, b, a.
        m_pHead = new Node{GetEntryFileName(entries[i]), 0, m_pHead};
    }
    return true;
}

bool PictureFolderList::Commit()
{
    bool ok = true;
    // link is the address of the pointer that leads to the current node, m_pHead or the next of
    // the node before. Unlinking is then the same for the first node as for the others, and after
    // it the loop must not advance, since *link is already the following node.
    Node** link = &m_pHead;
    while (*link)
    {
        Node* node = *link;
        if (node->state == 1)
        {
            CString from = JoinPath(m_strWorkFolder, node), to = JoinPath(m_strProjectFolder, node);
            bool done = m_bFolders ? FileOpCopyFolder(from, to, TRUE) : FileOpCopyFiles(from, to, TRUE);
            if (done)
                node->state = 0;
            else
                ok = false; // stays added: the next save tries again
        }
        else if (node->state == 2)
        {
            CString path = JoinPath(m_strProjectFolder, node);
            if (m_bFolders)
                FileOpDeleteFolder(path, TRUE);
            else
                FileOpDeleteFiles(path, TRUE);
            // The disk decides, not the result of the delete: an item that was already gone counts
            // as removed.
            if (!IsFolder(path) && !IsFile(path))
            {
                // Gone from the project: gone from the list.
                *link = node->next;
                delete node;
                continue;
            }
            ok = false;
        }
        link = &node->next;
    }
    m_bDirty = !ok;
    return ok;
}

// ---------------------------------------------------------------------------
// Attachments

bool CProjectMgr::CommitAttachments()
{
    CProjectMgr& mgr = *this;
    // Held by value, because the list is read again from the project folder before the failures
    // are put back.
    struct Pending
    {
        CString name, ext;
        int state;
    };
    std::vector<Pending> failed;
    CNamePathArray& list = mgr.m_Attachments;
    if (mgr.m_strProjAttachDir.IsEmpty())
        return true;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        CString name = list.GetName(i);
        int state = list.GetState(i);
        bool done = true;
        if (state == 1)
        {
            done = FileOpCopyFiles(CombinePath(mgr.m_strWorkAttachDir, name, false),
                                   CombinePath(mgr.m_strProjAttachDir, name, false), TRUE) != FALSE;
        }
        else if (state == 2)
        {
            CString p = FindFileInFolder(mgr.m_strProjAttachDir, name);
            if (!p.IsEmpty())
                done = FileOpDeleteFiles(p, TRUE) || !IsFile(p);
        }
        if (!done)
            failed.push_back({name, list.GetExt(i), state});
    }
    int n = ListFolderFiles(mgr.m_strProjAttachDir, list);
    for (int i = 0; i < n; ++i)
        list.SetState(i, 0);
    // What did not reach the project folder stays pending, so that closing
    // the working copy does not lose an added file or a removal.
    for (const Pending& p : failed)
    {
        // A failed addition that is not in the folder is appended again with state 1. A failed
        // removal is still listed and gets state 2 back; if its file is no longer listed, it is
        // dropped.
        int index = -1;
        for (int i = 0; i < list.GetCount() && index < 0; ++i)
            if (list.GetName(i) == p.name)
                index = i;
        if (index < 0 && p.state == 1)
        {
            list.Add(p.name, p.ext);
            index = list.GetCount() - 1;
        }
        if (index >= 0)
            list.SetState(index, p.state);
    }
    return failed.empty();
}

// ---------------------------------------------------------------------------
// Picture formats

bool StringEqualsAscii(LPCWSTR s, const char* text)
{
    if (!s)
        s = L"";
    if (!text)
        text = "";
    // The unsigned char cast keeps a byte such as 0xE9 from becoming 0xFFE9. The loop stops at the
    // shorter end, so "jp" against "jpg" is settled by the return below.
    for (; *s && *text; ++s, ++text)
        if (*s != wchar_t((unsigned char)*text))
            return false;
    return *s == 0 && *text == 0;
}

// Takes the extension without its dot, in either case: "JPEG" gives ZVIMG_JPG, while ".jpg" and
// null give 0, no picture format.
int GetImageFormatFromExtension(LPCWSTR extension)
{
    static const struct
    {
        const char* ext;
        int code;
    } kTable[] = {
        {"bmp", ZVIMG_BMP},   {"jpg", ZVIMG_JPG},  {"jpeg", ZVIMG_JPG}, {"gif", ZVIMG_GIF}, {"png", ZVIMG_PNG},
        {"ico", ZVIMG_ICO},   {"tiff", ZVIMG_TIF}, {"tif", ZVIMG_TIF},  {"tga", ZVIMG_TGA}, {"pcx", ZVIMG_PCX},
        {"wbmp", ZVIMG_WBMP}, {"wmf", ZVIMG_WMF},  {"emf", ZVIMG_WMF},  {"jp2", ZVIMG_JP2}, {"j2k", ZVIMG_JP2},
        {"jpc", ZVIMG_JPC},   {"j2c", ZVIMG_JPC},  {"pgx", ZVIMG_PGX},  {"ras", ZVIMG_RAS}, {"pnm", ZVIMG_PNM},
        {"pgm", ZVIMG_PNM},   {"ppm", ZVIMG_PNM},
    };
    CString lower(extension ? extension : L"");
    lower.MakeLower();
    for (const auto& row : kTable)
        if (StringEqualsAscii(lower, row.ext))
            return row.code;
    return 0;
}

// ---------------------------------------------------------------------------
// Tile pyramids

bool MakePictureTiles(LPCWSTR picture, int format, LPCWSTR folder)
{
    ZvImage img;
    if (!img.Load(picture, format) || !img.IsValid())
        return false; // undecodable: no tiles, no thumbnail
    // Kept for the index, since img itself shrinks from level to level.
    const int W = img.GetWidth(), H = img.GetHeight();
    const int T = kPictureTileSize;
    int tile = 1, level = 0;
    // 64 bits, because w * h can pass the int range: 50000 x 50000 is 2500000000.
    int64_t w = W, h = H;
    bool ok = true;
    for (;;)
    {
        // With T at 240, a 1000 x 500 picture gives 5 columns and 3 rows, the last ones 40 wide
        // and 20 high. Tile numbers run on through the levels.
        for (int y = 0; ok && y < img.GetHeight(); y += T)
        {
            for (int x = 0; ok && x < img.GetWidth(); x += T)
            {
                ZvImage part;
                CString path;
                path.Format(L"%s\\image_%d.jpg", folder, tile);
                ok = img.Crop(x, y, std::min(x + T, img.GetWidth()), std::min(y + T, img.GetHeight()), part) &&
                     part.Save(path, ZVIMG_JPG);
                ++tile;
            }
        }
        if (!ok)
            break;
        // Each level is the previous one halved in place, down to the first
        // level of fewer than kPictureLevelMinPixels pixels (not made).
        w /= 2;
        h /= 2;
        if (w * h < kPictureLevelMinPixels)
            break;
        if (!img.Shrink(int(w), int(h)))
        {
            ok = false;
            break;
        }
        if (++level >= 20)
            break;
    }
    const int levels = level + 1;

    if (ok)
    {
        // The last level with its longer side at 240; never enlarged.
        int64_t a = img.GetWidth(), b = img.GetHeight();
        // Multiplied before dividing to keep the proportion: 900 x 600 becomes 240 x 160.
        if (a > b)
            img.Shrink(T, int(b * T / a));
        else
            img.Shrink(int(a * T / b), T);
        CString thumb;
        thumb.Format(L"%s\\thumbnail.jpg", folder);
        ok = img.Save(thumb, ZVIMG_JPG);
    }
    if (ok)
    {
        char text[96];
        // tile is by now one above the last number used: 1000 x 500 with a single level writes "16
        // 1 240 1000 500". The text needs at most 63 bytes, and n leaves out the terminating null.
        int n = wsprintfA(text, "1\r\n%d %d %d %d %d", tile, levels, T, W, H);
        CString index;
        index.Format(L"%s\\index", folder);
        ok = WriteFileBytes(index, text, DWORD(n));
    }
    return ok;
}

bool ConvertPicturesToTiles(LPCWSTR projectFolder)
{
    if (!projectFolder || !*projectFolder)
        return false;
    CString source = CombinePath(projectFolder, L"image", true);
    CString grid = CombinePath(projectFolder, L"imagegrid", false);
    if (IsFolder(grid))
        FileOpDeleteFolder(grid, TRUE);
    ::CreateDirectoryW(grid, nullptr);

    CNamePathArray files;
    int n = ListFolderFiles(source, files);
    for (int i = 0; i < n; ++i)
    {
        CString name = files.GetName(i), ext = files.GetExt(i);
        int format = GetImageFormatFromExtension(ext.IsEmpty() ? L"" : (LPCWSTR)ext.Mid(1));
        if (format == 0)
            continue; // not a picture: left where it is
        CString picture = CombinePath(source, name, false);
        CString folder;
        // The folder takes the whole file name, so a.jpg and a.png do not share one.
        folder.Format(L"%s\\%s", (LPCWSTR)grid, (LPCWSTR)name);
        ::CreateDirectoryW(folder, nullptr);
        // Only a picture whose pyramid is complete leaves the old folder;
        // one that fails keeps its original and gets no half-made folder.
        if (MakePictureTiles(picture, format, folder))
            FileOpDeleteFiles(picture, TRUE);
        else
            FileOpDeleteFolder(folder, TRUE);
    }
    // Anything left in the source folder, be it a failed picture, another kind of file or a
    // subfolder, makes the result false.
    return FolderIsEmpty(SetPathTrailing(source, false));
}
