/*
 * Runs copy, move, rename and delete through the shell's SHFileOperationW, with thin wrappers over
 * Win32 for creating and removing directories and for attributes. Operations on files first look
 * at what the source pattern matches and refuse one that matches folders only. Folder deletes and
 * moves first take the process's current directory upwards, because Windows does not remove a
 * directory that a process has as its current one. These paths meet in ShellOperation, which
 * checks and pads the strings.
 */
#include "FileOp.h"

#include <shellapi.h>

#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

namespace
{

const UINT kFilesOnly = FOF_FILESONLY;                                                          // 0x80
// The values add up as 0x200 + 0x80 + 0x10 + 0x4 = 0x294; the folder set leaves out 0x80,
// FOF_FILESONLY, and so gives 0x214.
const UINT kSilentFiles = FOF_NOCONFIRMMKDIR | FOF_FILESONLY | FOF_NOCONFIRMATION | FOF_SILENT; // 0x294
const UINT kSilentFolders = FOF_NOCONFIRMMKDIR | FOF_NOCONFIRMATION | FOF_SILENT;               // 0x214

// The shell wants each path followed by two zero units. A longer path would
// be cut and could name something else, so it is refused.
bool ShellPath(LPCWSTR path, std::vector<wchar_t>& buf)
{
    // Zero-filling MAX_PATH + 2 units leaves two closing zeros even behind a path of MAX_PATH
    // units. A null path counts as success, since a delete has no target.
    buf.assign(MAX_PATH + 2, 0);
    if (!path)
        return true;
    size_t n = wcslen(path);
    if (n > MAX_PATH)
        return false;
    wmemcpy(buf.data(), path, n);
    return true;
}

BOOL ShellOperation(UINT func, LPCWSTR from, LPCWSTR to, UINT flags)
{
    std::vector<wchar_t> fromBuf, toBuf;
    if (!from || !*from || !ShellPath(from, fromBuf) || !ShellPath(to, toBuf))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SHFILEOPSTRUCTW op = {};
    op.hwnd = NULL;
    op.wFunc = func;
    op.pFrom = fromBuf.data();
    op.pTo = to ? toBuf.data() : NULL;
    op.fFlags = (FILEOP_FLAGS)flags;
    op.lpszProgressTitle = NULL;
    return SHFileOperationW(&op) == 0;
}

// Only a source that matches nothing but folders is refused here; a pattern without a match still
// goes on to ShellOperation.
BOOL FilesOperation(UINT func, LPCWSTR from, LPCWSTR to, BOOL silent)
{
    if (FileOpMatchKind(from) == FileOpFoldersOnly)
    {
        SetLastError(FileOpErrorFoldersOnly);
        return FALSE;
    }
    return ShellOperation(func, from, to, silent ? kSilentFiles : kFilesOnly);
}

bool IsDriveForm(const std::wstring& p)
{
    // "C:" or "C:\"
    return (p.size() == 2 || (p.size() == 3 && p[2] == L'\\')) && iswalpha(p[0]) && p[1] == L':';
}

bool IsStrictAncestor(const std::wstring& dir, LPCWSTR folder)
{
    size_t n = dir.size(), m = wcslen(folder);
    // The + 2 stands for a backslash and at least one unit after it. Testing folder[n] keeps C:\ab
    // from counting as an ancestor of C:\abc\d.
    return n + 2 <= m && _wcsnicmp(dir.c_str(), folder, n) == 0 && folder[n] == L'\\';
}

// The folder may be deleted or moved: the current directory goes up out of
// it, and a directory elsewhere goes up to the first level below its drive.
BOOL OutsideFolder(LPCWSTR folder, UINT func, LPCWSTR from, LPCWSTR to, UINT flags)
{
    FileOpLeaveFolder(folder);
    return ShellOperation(func, from, to, flags);
}

} // namespace

int FileOpMatchKind(LPCWSTR pattern)
{
    if (!pattern || !*pattern)
        return FileOpNoMatch;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(pattern, &fd);
    if (h == INVALID_HANDLE_VALUE)
        return FileOpNoMatch;
    int kind = FileOpNoMatch;
    do
    {
        // One plain file settles the answer, so the search stops there; the entries . and .. count
        // as folders.
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        {
            kind = FileOpFileMatch;
            break;
        }
        kind = FileOpFoldersOnly;
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return kind;
}

void FileOpLeaveFolder(LPCWSTR folder)
{
    if (!folder)
        return;
    wchar_t buf[MAX_PATH + 1] = {};
    DWORD n = GetCurrentDirectoryW(MAX_PATH + 1, buf);
    // When the buffer is too small the call returns the size it needs, so a value above MAX_PATH
    // means that buf holds no path.
    if (n == 0 || n > MAX_PATH)
        return;
    std::wstring cur(buf);
    // With folder C:\a\b and current directory C:\a\b\c, the loop sets C:\a\b and then C:\a, which
    // is a strict ancestor and ends it.
    while (!IsStrictAncestor(cur, folder))
    {
        if (IsDriveForm(cur))
            break;
        size_t slash = cur.rfind(L'\\');
        if (slash == std::wstring::npos)
            break;
        std::wstring up = cur.substr(0, slash);
        if (IsDriveForm(up) || up.empty())
            break;
        if (!SetCurrentDirectoryW(up.c_str()))
            break;
        // Reached only after a successful change, so cur stays in step with the process.
        cur = up;
    }
}

BOOL FileOpCopyFiles(LPCWSTR from, LPCWSTR to, BOOL silent)
{
    return FilesOperation(FO_COPY, from, to, silent);
}

BOOL FileOpDeleteFiles(LPCWSTR path, BOOL silent)
{
    return FilesOperation(FO_DELETE, path, NULL, silent);
}

BOOL FileOpRenameFiles(LPCWSTR from, LPCWSTR to, BOOL silent)
{
    return FilesOperation(FO_RENAME, from, to, silent);
}

BOOL FileOpCopyFolder(LPCWSTR from, LPCWSTR to, BOOL silent)
{
    return ShellOperation(FO_COPY, from, to, silent ? kSilentFolders : 0);
}

BOOL FileOpDeleteFolder(LPCWSTR path, BOOL silent)
{
    return OutsideFolder(path, FO_DELETE, path, NULL, silent ? kSilentFolders : 0);
}

BOOL FileOpMoveFolder(LPCWSTR from, LPCWSTR to, BOOL silent)
{
    return OutsideFolder(from, FO_MOVE, from, to, silent ? kSilentFolders : 0);
}

BOOL FileOpCreateDir(LPCWSTR path)
{
    return CreateDirectoryW(path, NULL);
}

BOOL FileOpRemoveDir(LPCWSTR path)
{
    return RemoveDirectoryW(path);
}

DWORD FileOpGetAttributes(LPCWSTR path)
{
    return GetFileAttributesW(path);
}

BOOL FileOpSetAttributes(LPCWSTR path, DWORD attributes)
{
    return SetFileAttributesW(path, attributes);
}
