/*
 * Runs the shell-based file operations, CFileInfo and the sorted CFileInfoArray against real files
 * and checks what is left on disk. The fixture gives each test a temporary folder, which
 * MakeSource fills with a small known tree, and puts the process's current directory back
 * afterwards. That directory is state shared by the whole process, and several tests move it on
 * purpose, because folder operations are expected to step out of the folder they work on. The
 * CFileInfo tests then read single files, and the array tests check where new entries are inserted
 * and what a folder scan collects.
 */
#include "FileInfo.h"
#include "FileOp.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// The buffer starts zeroed, so a failed call yields an empty string rather than stray characters.
std::wstring CurrentDir()
{
    wchar_t buf[MAX_PATH + 1] = {};
    GetCurrentDirectoryW(MAX_PATH + 1, buf);
    return buf;
}

// Restores the process's current directory after a test moved it.
class FileOpTest : public ::testing::Test
{
protected:
    FileOpTest() : m_saved(CurrentDir()) {}
    // The destructor body runs before the members are destroyed, so the process has left the
    // temporary folder by the time m_dir goes. Windows does not remove a directory that is some
    // process's current directory.
    ~FileOpTest() override { SetCurrentDirectoryW(m_saved.c_str()); }

    // src: a.txt (3 bytes), b.dat (5 bytes), sub\c.txt (1 byte), sub\deeper\d.txt
    std::wstring MakeSource(const wchar_t* name = L"src")
    {
        std::wstring src = m_dir / name;
        // CreateDirectoryW makes one level only, so a name with a backslash needs its parent to
        // exist already. DeleteFolderLeavesItFirst creates ws before it passes "ws\\tmp".
        CreateDirectoryW(src.c_str(), NULL);
        WriteFileBytes(src + L"\\a.txt", "aaa");
        WriteFileBytes(src + L"\\b.dat", "bbbbb");
        CreateDirectoryW((src + L"\\sub").c_str(), NULL);
        WriteFileBytes(src + L"\\sub\\c.txt", "c");
        CreateDirectoryW((src + L"\\sub\\deeper").c_str(), NULL);
        // Four bytes here, so the sizes 3, 5, 1 and 4 all differ and b.dat is the largest. The
        // scan test sorted by size depends on that.
        WriteFileBytes(src + L"\\sub\\deeper\\d.txt", "dddd");
        return src;
    }

    std::wstring m_saved;
    TempFolder m_dir;
};

TEST_F(FileOpTest, CopyFilesTakesFilesOnlyAndReplacesSilently)
{
    std::wstring src = MakeSource();
    std::wstring dst = m_dir / L"dst";
    CreateDirectoryW(dst.c_str(), NULL);
    // Differs from the source text, so the check for "aaa" below can only pass if the file was
    // really replaced.
    WriteFileBytes(dst + L"\\a.txt", "old contents");

    // The pattern also matches the folder sub, which has to be left out without making the call
    // fail.
    ASSERT_TRUE(FileOpCopyFiles((src + L"\\*").c_str(), dst.c_str(), TRUE));
    EXPECT_EQ("aaa", ReadFileBytes(dst + L"\\a.txt"));
    EXPECT_EQ("bbbbb", ReadFileBytes(dst + L"\\b.dat"));
    EXPECT_FALSE(PathExists(dst + L"\\sub"));

    // With one source file and a target that does not exist yet, the target is the name of the
    // copy and not a folder to put it in.
    ASSERT_TRUE(FileOpCopyFiles((src + L"\\a.txt").c_str(), (dst + L"\\single.txt").c_str(), TRUE));
    EXPECT_EQ("aaa", ReadFileBytes(dst + L"\\single.txt"));
    EXPECT_EQ("aaa", ReadFileBytes(src + L"\\a.txt"));
}

TEST_F(FileOpTest, FileOperationsRefuseFolderOnlySources)
{
    // A folder holding two folders and no file: the pattern finds something, but nothing a file
    // operation may touch.
    std::wstring only = m_dir / L"folders";
    CreateDirectoryW(only.c_str(), NULL);
    CreateDirectoryW((only + L"\\x").c_str(), NULL);
    CreateDirectoryW((only + L"\\y").c_str(), NULL);
    std::wstring pattern = only + L"\\*";
    std::wstring dst = m_dir / L"dst";

    // Cleared before each call, so the code read afterwards cannot be a leftover from an earlier
    // one.
    SetLastError(0);
    EXPECT_FALSE(FileOpCopyFiles(pattern.c_str(), dst.c_str(), TRUE));
    EXPECT_EQ(FileOpErrorFoldersOnly, GetLastError());
    SetLastError(0);
    EXPECT_FALSE(FileOpDeleteFiles(pattern.c_str(), TRUE));
    EXPECT_EQ(FileOpErrorFoldersOnly, GetLastError());
    SetLastError(0);
    // Here the source is the exact name of a folder instead of a pattern, and it is refused with
    // the same code.
    EXPECT_FALSE(FileOpRenameFiles((only + L"\\x").c_str(), dst.c_str(), TRUE));
    EXPECT_EQ(FileOpErrorFoldersOnly, GetLastError());
    EXPECT_TRUE(IsFolder(only + L"\\x"));
    EXPECT_TRUE(IsFolder(only + L"\\y"));
    EXPECT_FALSE(PathExists(dst));
}

TEST_F(FileOpTest, MatchKind)
{
    std::wstring src = MakeSource();
    // Matches a.txt, b.dat and sub. One file among the matches is enough for FileOpFileMatch.
    EXPECT_EQ(FileOpFileMatch, FileOpMatchKind((src + L"\\*").c_str()));
    EXPECT_EQ(FileOpFileMatch, FileOpMatchKind((src + L"\\*.dat").c_str()));
    EXPECT_EQ(FileOpFoldersOnly, FileOpMatchKind((src + L"\\su*").c_str()));
    // A path without wildcards is matched as itself, so an existing folder counts as a folder-only
    // match.
    EXPECT_EQ(FileOpFoldersOnly, FileOpMatchKind(src.c_str()));
    EXPECT_EQ(FileOpNoMatch, FileOpMatchKind((src + L"\\*.none").c_str()));
    EXPECT_EQ(FileOpNoMatch, FileOpMatchKind(L""));
}

TEST_F(FileOpTest, DeleteAndRenameFiles)
{
    std::wstring src = MakeSource();
    ASSERT_TRUE(FileOpDeleteFiles((src + L"\\*.txt").c_str(), TRUE));
    EXPECT_FALSE(PathExists(src + L"\\a.txt"));
    EXPECT_TRUE(PathExists(src + L"\\b.dat"));
    EXPECT_TRUE(PathExists(src + L"\\sub\\c.txt")); // the shell does not recurse here

    ASSERT_TRUE(FileOpRenameFiles((src + L"\\b.dat").c_str(), (src + L"\\renamed.dat").c_str(), TRUE));
    EXPECT_EQ("bbbbb", ReadFileBytes(src + L"\\renamed.dat"));
    EXPECT_FALSE(PathExists(src + L"\\b.dat"));

    // A source that matches nothing counts as a failure, not as an empty success.
    EXPECT_FALSE(FileOpDeleteFiles((src + L"\\nothing.txt").c_str(), TRUE));
}

TEST_F(FileOpTest, CopyFolderCopiesEverything)
{
    std::wstring src = MakeSource();
    std::wstring dst = m_dir / L"copy";
    // The target does not exist yet, so it becomes the copy itself: a.txt lands in copy\\a.txt,
    // not in copy\\src\\a.txt.
    ASSERT_TRUE(FileOpCopyFolder(src.c_str(), dst.c_str(), TRUE));
    EXPECT_EQ("aaa", ReadFileBytes(dst + L"\\a.txt"));
    EXPECT_EQ("c", ReadFileBytes(dst + L"\\sub\\c.txt"));
    EXPECT_EQ("dddd", ReadFileBytes(dst + L"\\sub\\deeper\\d.txt"));
    EXPECT_TRUE(PathExists(src + L"\\sub\\deeper\\d.txt"));

    // Copying onto an existing folder again replaces without asking.
    WriteFileBytes(src + L"\\a.txt", "new");
    // The target exists this time, so the source is given as the folder's contents. The files are
    // expected directly in the target again.
    ASSERT_TRUE(FileOpCopyFolder((src + L"\\*").c_str(), dst.c_str(), TRUE));
    EXPECT_EQ("new", ReadFileBytes(dst + L"\\a.txt"));
}

TEST_F(FileOpTest, DeleteFolderLeavesItFirst)
{
    std::wstring ws = m_dir / L"ws";
    std::wstring tmp = ws + L"\\tmp";
    CreateDirectoryW(ws.c_str(), NULL);
    MakeSource(L"ws\\tmp");
    // Two levels inside the folder about to be deleted. The deletion can only complete if the
    // current directory has moved out first.
    ASSERT_TRUE(SetCurrentDirectoryW((tmp + L"\\sub\\deeper").c_str()));
    ASSERT_TRUE(FileOpDeleteFolder(tmp.c_str(), TRUE));
    EXPECT_FALSE(PathExists(tmp));
    EXPECT_TRUE(IsFolder(ws));
    // Compared without regard to case, as Windows paths are. The expected place is the deleted
    // folder's parent.
    EXPECT_EQ(0, _wcsicmp(ws.c_str(), CurrentDir().c_str()));
}

TEST_F(FileOpTest, MoveFolderLeavesItFirst)
{
    std::wstring src = MakeSource();
    std::wstring dst = m_dir / L"moved";
    // Standing inside the source would block the move, so FileOpMoveFolder has to climb to the
    // parent of src before it starts.
    ASSERT_TRUE(SetCurrentDirectoryW((src + L"\\sub").c_str()));
    ASSERT_TRUE(FileOpMoveFolder(src.c_str(), dst.c_str(), TRUE));
    EXPECT_FALSE(PathExists(src));
    EXPECT_EQ("dddd", ReadFileBytes(dst + L"\\sub\\deeper\\d.txt"));
    EXPECT_EQ(0, _wcsicmp(m_dir.Path().c_str(), CurrentDir().c_str()));
}

// The current directory climbs until it stands above the folder, or at the
// first level below its drive when no ancestor of it is above the folder.
TEST_F(FileOpTest, LeavingAFolderClimbsAboveItOrToTheFirstLevelBelowTheDrive)
{
    std::wstring base = m_dir.Path();
    // The search starts at index 3 to skip the backslash of "C:\\". For C:\\Users\\me\\tmp it
    // finds the one after Users and gives C:\\Users. If there is no further backslash, find
    // returns npos and substr keeps the whole path.
    std::wstring firstLevel = base.substr(0, base.find(L'\\', 3));
    // Parents stand before their children in the list, because each call creates a single level.
    for (LPCWSTR sub : {L"ws", L"ws\\tmp", L"ws\\tmp\\sub", L"other", L"other\\deep"})
        CreateDirectoryW((base + L"\\" + sub).c_str(), NULL);
    struct Case
    {
        // The first row starts in ws\\tmp\\sub, leaves ws\\tmp and ends in ws. The second starts
        // in other\\deep, which is not inside ws\\tmp, yet it climbs past other to base, the first
        // directory above that folder. The third names a folder on another drive, so no ancestor
        // can stand above it and the climb stops at firstLevel. The last row shows that a trailing
        // backslash on the folder makes no difference.
        std::wstring cwd, folder, expected;
    } cases[] = {
        {base + L"\\ws\\tmp\\sub", base + L"\\ws\\tmp", base + L"\\ws"},
        {base + L"\\other\\deep", base + L"\\ws\\tmp", base},
        {base + L"\\other\\deep", L"Q:\\ws\\tmp", firstLevel},
        // A folder whose name only starts like the current directory's.
        {base + L"\\other\\deep", base + L"\\other\\de", base + L"\\other"},
        {base + L"\\other\\deep", base + L"\\other\\deep\\", base + L"\\other"},
    };
    for (const Case& c : cases)
    {
        // Set again for each row, because the previous call has moved it.
        ASSERT_TRUE(SetCurrentDirectoryW(c.cwd.c_str()));
        FileOpLeaveFolder(c.folder.c_str());
        EXPECT_EQ(0, _wcsicmp(c.expected.c_str(), CurrentDir().c_str())) << c.cwd << L" / " << c.folder;
    }
}

// The current directory leaves the folder before the shell is called and
// stays where it went, whether the operation succeeds or fails.
TEST_F(FileOpTest, FolderOperationsLeaveTheCurrentDirectoryAboveTheFolder)
{
    // A sibling of src, so the current directory is never inside the folder being moved. It still
    // has to climb to m_dir, since here is not above src.
    std::wstring here = m_dir / L"here";
    CreateDirectoryW(here.c_str(), NULL);
    ASSERT_TRUE(SetCurrentDirectoryW(here.c_str()));
    std::wstring src = MakeSource();
    ASSERT_TRUE(FileOpMoveFolder(src.c_str(), (m_dir / L"moved").c_str(), TRUE));
    EXPECT_EQ(0, _wcsicmp(m_dir.Path().c_str(), CurrentDir().c_str()));

    // The move left the current directory in m_dir. Without going back to here, the check after
    // the deletion would pass even if nothing had climbed.
    ASSERT_TRUE(SetCurrentDirectoryW(here.c_str()));
    ASSERT_TRUE(FileOpDeleteFolder((m_dir / L"moved").c_str(), TRUE));
    EXPECT_EQ(0, _wcsicmp(m_dir.Path().c_str(), CurrentDir().c_str()));

    // The first tree was moved and then deleted, so the failing case needs a new one.
    src = MakeSource();
    ASSERT_TRUE(SetCurrentDirectoryW((src + L"\\sub").c_str()));
    // A name of 300 units is longer than Windows allows for one path component, which makes the
    // move fail whatever the state of the disk.
    EXPECT_FALSE(FileOpMoveFolder(src.c_str(), (m_dir / std::wstring(300, L'x')).c_str(), TRUE));
    EXPECT_TRUE(PathExists(src + L"\\sub\\c.txt"));
    // The failure does not bring the current directory back to src\\sub.
    EXPECT_EQ(0, _wcsicmp(m_dir.Path().c_str(), CurrentDir().c_str()));
}

TEST_F(FileOpTest, OverlongPathsAreRefused)
{
    std::wstring src = MakeSource();
    // Cut at MAX_PATH units, the trailing blanks would leave src itself.
    std::wstring longPath = src + std::wstring(300, L' ');
    EXPECT_FALSE(FileOpCopyFolder(longPath.c_str(), (m_dir / L"dst").c_str(), TRUE));
    EXPECT_FALSE(FileOpDeleteFolder(longPath.c_str(), TRUE));
    // The same trap for a file: Windows drops trailing blanks, so a shortened path would name the
    // real a.txt and delete it.
    EXPECT_FALSE(FileOpDeleteFiles((src + L"\\a.txt" + std::wstring(300, L' ')).c_str(), TRUE));
    EXPECT_TRUE(PathExists(src + L"\\a.txt"));
    EXPECT_FALSE(PathExists(m_dir / L"dst"));
}

// ---------------------------------------------------------------- CFileInfo

TEST_F(FileOpTest, FileInfoCreateAndParts)
{
    std::wstring src = MakeSource();
    CFileInfo info;
    // An object that has not been filled reports INVALID_FILE_ATTRIBUTES, which tells it apart
    // from one that describes a file.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, info.GetAttributes());
    // Asked for in capitals, but the path comes back with the name as it is stored on disk, b.dat.
    // The 7 is a number for the caller's own use that travels with the entry.
    ASSERT_TRUE(info.Create((src + L"\\B.DAT").c_str(), 7));
    EXPECT_STREQ((src + L"\\b.dat").c_str(), info.GetFilePath());
    EXPECT_EQ(5u, info.GetSize());
    EXPECT_EQ(7, info.GetUserValue());
    EXPECT_FALSE(info.IsDirectory());
    EXPECT_STREQ(L"b.dat", info.GetFileName());
    EXPECT_STREQ(L".dat", info.GetFileExt());
    EXPECT_STREQ(L"b", info.GetFileTitle());
    // Drive, directory and file name join up to the full path: the drive is the first two
    // characters, and the directory keeps both its leading and its trailing backslash.
    EXPECT_STREQ(src.substr(0, 2).c_str(), info.GetFileDrive());
    EXPECT_STREQ((src.substr(2) + L"\\").c_str(), info.GetFileDir());

    CFileInfo same(info);
    // A failed Create leaves the object as it was, so it keeps the old path and the user value 7
    // rather than taking the 1 passed here.
    EXPECT_FALSE(same.Create((src + L"\\missing").c_str(), 1));
    EXPECT_STREQ(info.GetFilePath(), same.GetFilePath());
    EXPECT_EQ(7, same.GetUserValue());

    // A wildcard takes a match from disk, and sub is the only name in src that starts with s.
    ASSERT_TRUE(info.Create((src + L"\\s*").c_str()));
    EXPECT_TRUE(info.IsDirectory());
    EXPECT_STREQ(L"", info.GetFileExt());
}

TEST_F(FileOpTest, ChecksumAndCrc)
{
    std::wstring path = m_dir / L"check.bin";
    WriteFileBytes(path, "123456789");
    CFileInfo info;
    ASSERT_TRUE(info.Create(path.c_str()));
    volatile LONGLONG progress = 0;
    // The well-known CRC-32 check value for the text "123456789".
    EXPECT_EQ(0xCBF43926u, info.GetCRC(0, FALSE, NULL, &progress));
    EXPECT_EQ(9, progress);
    EXPECT_EQ(0xCBF43926u, info.GetCRC()); // finished: nothing more to read

    // The nine bytes are added as little-endian 32-bit words: "1234" is 0x34333231, "5678" is
    // 0x38373635, and the lone "9" is filled up with zero bytes to 0x39. The total is 0x6C6A689F.
    const DWORD sum = 0x34333231u + 0x38373635u + 0x39u;
    EXPECT_EQ(0x34333231u, info.GetChecksum(3)); // rounded up to one word
    EXPECT_EQ(sum, info.GetChecksum());
    // TRUE starts over, so the total must be the same and not be added on top of the finished one.
    EXPECT_EQ(sum, info.GetChecksum(0, TRUE));

    // Starting over with a limit of 4 gives the value of the first bytes only. The unlimited call
    // after it still has to arrive at the full CRC.
    DWORD partial = info.GetCRC(4, TRUE);
    EXPECT_NE(0xCBF43926u, partial);
    EXPECT_EQ(0xCBF43926u, info.GetCRC());

    // Already set when the call starts, so the result is 0xFFFFFFFF instead of the file's CRC.
    volatile LONG abort = 1;
    EXPECT_EQ(0xFFFFFFFFu, info.GetCRC(0, TRUE, &abort));

    std::wstring empty = m_dir / L"empty.bin";
    WriteFileBytes(empty, "");
    CFileInfo none;
    ASSERT_TRUE(none.Create(empty.c_str()));
    EXPECT_EQ(0u, none.GetCRC());
    EXPECT_EQ(0u, none.GetChecksum());
}

TEST_F(FileOpTest, AddFileInfoSortModes)
{
    // x and z have the same size; B sorts before a by ordinal comparison.
    const std::pair<const wchar_t*, const char*> files[] = {
        {L"x", "12345"}, {L"y", "123"}, {L"z", "abcde"}, {L"a", ""}, {L"B", "1"}};
    for (auto& f : files)
        WriteFileBytes(m_dir / f.first, f.second);
    // Adds the names one by one in the given order and joins the resulting file names, so "yzx"
    // means y, then z, then x.
    auto order = [this](int mode, std::initializer_list<const wchar_t*> names)
    {
        CFileInfoArray a;
        for (const wchar_t* n : names)
            a.AddFile((m_dir / n).c_str(), mode);
        std::wstring out;
        for (INT_PTR i = 0; i < a.GetSize(); ++i)
            out += a[i].GetFileName();
        return out;
    };
    // y has 3 bytes, x and z have 5. z is added after x but ends up before it, as a new element
    // goes in front of its equals.
    EXPECT_EQ(L"yzx", order(CFileInfoArray::SizeAscending, {L"x", L"y", L"z"}));
    EXPECT_EQ(L"zxy", order(CFileInfoArray::SizeDescending, {L"x", L"y", L"z"}));
    // Ordinal order compares character codes: 'B' is 0x42 and 'a' is 0x61, so the capital comes
    // first.
    EXPECT_EQ(L"Baxy", order(CFileInfoArray::PathAscending, {L"y", L"a", L"x", L"B"}));
    EXPECT_EQ(L"yxaB", order(CFileInfoArray::PathDescending, {L"a", L"B", L"y", L"x"}));
    EXPECT_EQ(L"yaxB", order(CFileInfoArray::AddLast, {L"y", L"a", L"x", L"B"}));

    CFileInfoArray a;
    CFileInfo e;
    // Both files have 5 bytes, so only the user values 1 and 2 can tell the entries apart. The
    // object is refilled between the calls, and the array must still hold the first entry's value.
    e.Create((m_dir / L"x").c_str(), 1);
    EXPECT_EQ(0, a.AddFileInfo(e, 2));
    e.Create((m_dir / L"z").c_str(), 2);
    EXPECT_EQ(0, a.AddFileInfo(e, 2)); // before the equal element
    EXPECT_EQ(2, a[0].GetUserValue());
    EXPECT_EQ(1, a[1].GetUserValue());
}

TEST_F(FileOpTest, AddDirScansRecursively)
{
    std::wstring src = MakeSource();
    CFileInfoArray files;
    volatile LONG counter = 0;
    // The pattern filters files but not the folders to descend into: sub and deeper do not match
    // *.txt, yet c.txt and d.txt are found. The return value and the counter both give the number
    // of entries added.
    EXPECT_EQ(
        3, files.AddDir((src + L"\\").c_str(), L"*.txt", TRUE, CFileInfoArray::PathAscending, FALSE, NULL, &counter));
    EXPECT_EQ(3, counter);
    ASSERT_EQ(3, files.GetSize());
    EXPECT_STREQ((src + L"\\a.txt").c_str(), files[0].GetFilePath());
    EXPECT_STREQ((src + L"\\sub\\c.txt").c_str(), files[1].GetFilePath());
    EXPECT_STREQ((src + L"\\sub\\deeper\\d.txt").c_str(), files[2].GetFilePath());
    EXPECT_EQ(0, files[2].GetUserValue());

    CFileInfoArray top;
    // Not recursive, but with folders included: a.txt, b.dat and sub make three. The folder is
    // passed without its trailing backslash this time.
    EXPECT_EQ(3, top.AddDir(src.c_str(), L"*", FALSE, CFileInfoArray::AddLast, TRUE));
    ASSERT_EQ(3, top.GetSize());
    EXPECT_STREQ((src + L"\\sub").c_str(), top[0].GetFilePath()); // folders first
    EXPECT_TRUE(top[0].IsDirectory());

    CFileInfoArray all;
    // Four files plus the folders sub and deeper. b.dat, with 5 bytes, is the largest and comes
    // first.
    EXPECT_EQ(6, all.AddDir((src + L"\\").c_str(), L"*", TRUE, CFileInfoArray::SizeDescending, TRUE));
    EXPECT_EQ(5u, all[0].GetSize());
    // A scanned entry is the entry its path makes on its own.
    for (INT_PTR i = 0; i < all.GetSize(); ++i)
    {
        CFileInfo alone;
        ASSERT_TRUE(alone.Create(all[i].GetFilePath()));
        EXPECT_STREQ(alone.GetFilePath(), all[i].GetFilePath());
        EXPECT_EQ(alone.GetAttributes(), all[i].GetAttributes());
        EXPECT_EQ(alone.GetSize(), all[i].GetSize());
        EXPECT_EQ(0, all[i].GetUserValue());
    }

    CFileInfoArray missing;
    // A folder that does not exist adds nothing and returns 0, the same as an empty one.
    EXPECT_EQ(0, missing.AddDir((m_dir / L"nowhere\\").c_str(), L"*", TRUE, 4, TRUE));

    volatile LONG abort = 1;
    CFileInfoArray stopped;
    EXPECT_EQ(0, stopped.AddDir((src + L"\\").c_str(), L"*", TRUE, 4, TRUE, &abort));
    EXPECT_EQ(0, stopped.GetSize());

    // The list was built in path order and now gets an entry by descending size. The sizes in it
    // are 3, 1 and 4, so the 5 bytes of b.dat go to index 0, which is also the return value.
    EXPECT_EQ(0, files.AddFile((src + L"\\b.dat").c_str(), CFileInfoArray::SizeDescending));
    EXPECT_EQ(4, files.GetSize());
}

} // namespace
