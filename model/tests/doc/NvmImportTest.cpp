/*
 * Packs trips into zip archives, imports them into a workspace and inspects the resulting track
 * files, trips and database contents. PackTrip saves a real track file and zips its two store
 * files, while WriteZip also builds archives with entry names that point outside the unpacking
 * folder. The last test repeats one import on fresh copies of a workspace, failing a later write
 * each time, and compares the stores with snapshots taken before and after a clean import. The
 * workspace must be saved and closed before it is copied.
 */
#include <gtest/gtest.h>

#include <minizip/zip.h>
#include <minizip/iowin32.h>

#include <string>
#include <utility>
#include <vector>

#include <map>

#include "../trip/TripTestUtil.h"
#include "DocTestUtil.h"
#include "FailingVfs.h"
#include "FileOp.h"
#include "SportDataMgr.h"

namespace
{

// Returns the whole file as bytes, or an empty string when it cannot be opened, which callers
// cannot tell from an empty file. Sharing for writing lets it read a store that is still open
// elsewhere, provided that the other handle allows reading.
std::string ReadAll(LPCWSTR path)
{
    std::string data;
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return data;
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof(buf), &got, nullptr) && got)
        data.append(buf, got);
    CloseHandle(h);
    return data;
}

// Writes a zip archive of (entry name, bytes) pairs.
bool WriteZip(LPCWSTR path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    // The path is a wide string, and zipOpen2_64 passes it untyped to the open function, so the
    // wide Win32 functions have to be filled in first.
    zlib_filefunc64_def io;
    fill_win32_filefunc64W(&io);
    zipFile zip = zipOpen2_64(path, APPEND_STATUS_CREATE, nullptr, &io);
    if (!zip)
        return false;
    bool ok = true;
    for (const auto& e : entries)
    {
        zip_fileinfo info = {};
        // After the first failure ok is false and the short circuit skips the remaining zip calls
        // for this entry and the ones after it.
        ok = ok && zipOpenNewFileInZip64(zip, e.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                         Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, e.second.data(), (unsigned)e.second.size()) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose comes first in the condition so that the archive is closed even when an entry
    // failed.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

CString CurrentDir()
{
    wchar_t buf[MAX_PATH + 1] = {};
    GetCurrentDirectoryW(MAX_PATH + 1, buf);
    return buf;
}

class NvmImportTest : public WorkspaceTest
{
protected:
    // A packed trip: the project files of a track file holding one line
    // (or none), saved and zipped.
    CString PackTrip(bool withLine)
    {
        CString file;
        kivProject_C* project = NewTrackFile(file);
        if (!project)
            return CString();
        if (withLine)
            AddLine(project, L"Imported", Straight(40, 0.1, 10, 36.0));
        // The store files are read from the workspace folder below, so the new line has to be
        // saved there first.
        SaveTrackFiles();
        CString folder = CombinePath(Workspace(), file, false);
        CString zip = m_pack.Sub(file + L".nvm");
        WriteZip(zip, {{"nvuser.nvx", ReadAll(folder + L"\\nvuser.nvx")},
                       {"nvuser.poi", ReadAll(folder + L"\\nvuser.poi")}});
        return zip;
    }
    bool WorkspaceHas(LPCWSTR name) { return IsFolder(CombinePath(Workspace(), name, false)); }
    // A current directory of the test's own, beside the temporary folder the
    // import unpacks into. Before that folder is deleted the current
    // directory goes up until it stands above it: to the temporary path.
    CString StandInOwnFolder()
    {
        CString here = m_pack.Sub(L"here");
        CreateDirectoryW(here, nullptr);
        SetCurrentDirectoryW(here);
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, temp);
        CString above = temp;
        // GetTempPathW ends its result with a backslash and GetCurrentDirectoryW does not, except
        // for a root. Without the trim the comparison with CurrentDir would fail.
        above.TrimRight(L'\\');
        return above;
    }
    void TearDown() override
    {
        // Windows does not remove a folder that is a process's current directory, so the test must
        // step out of "here" before m_pack is cleaned up.
        SetCurrentDirectoryW(m_saved);
        WorkspaceTest::TearDown();
    }

    TempDir m_pack;
    // Initialised when the fixture is constructed, before a test body can change the directory.
    CString m_saved = CurrentDir();
};

TEST_F(NvmImportTest, PackedTripBecomesATripInTheNextFreeTrackFile)
{
    CString nvm = PackTrip(true); // TrackFile_1
    ASSERT_FALSE(nvm.IsEmpty());
    CString other;
    ASSERT_TRUE(NewTrackFile(other)); // TrackFile_2
    CString above = StandInOwnFolder();

    // Two track files exist already, so the import has to choose TrackFile_3, the next free
    // number.
    ASSERT_TRUE(CSportUser::ImportNvmFile(nvm, m_user, CSportObj::Medical));
    EXPECT_STREQ(above, CurrentDir());
    EXPECT_TRUE(WorkspaceHas(L"TrackFile_3"));
    ASSERT_EQ(1, m_user->GetTrackCount());
    CSportTrack* trip = m_user->GetTracks().GetHead();
    EXPECT_STREQ(L"TrackFile_3", trip->GetTrackFile());
    EXPECT_EQ(CSportObj::Medical, trip->GetSportType());
    // 40 points in steps of 0.1 have 39 gaps: 39 * 0.1 = 3.9.
    EXPECT_NEAR(3.9, FieldOf(trip, L"FieldTotalDistance"), 0.01);
    EXPECT_STREQ(L"0.108000", trip->GetField(L"DBVersion"));
    // The import saved the document.
    EXPECT_FALSE(IsFile(CombinePath(CProjectMgr::g_PrjMgr()->m_strWorkFolder, L"unsaved.mark", false)));
}

TEST_F(NvmImportTest, BadArchivesImportNothingAndLeaveNothing)
{
    CString line = PackTrip(true); // TrackFile_1
    std::string nvx = ReadAll(CombinePath(Workspace(), L"TrackFile_1\\nvuser.nvx", false));
    std::string poi = ReadAll(CombinePath(Workspace(), L"TrackFile_1\\nvuser.poi", false));
    CString noLine = PackTrip(false); // TrackFile_2

    CString notZip = m_pack.Sub(L"plain.nvm");
    WriteFileText(notZip, "this is not an archive");
    CString traversal = m_pack.Sub(L"up.nvm");
    ASSERT_TRUE(WriteZip(traversal, {{"nvuser.nvx", nvx}, {"nvuser.poi", poi}, {"../zv_escaped.txt", "x"}}));
    CString deeper = m_pack.Sub(L"deeper.nvm");
    // The name does not begin with dots, but it goes one folder down and two up, so it ends one
    // level above the unpacking folder. A check of the first characters alone would miss it.
    ASSERT_TRUE(WriteZip(deeper, {{"nvuser.nvx", nvx}, {"a/../../zv_escaped.txt", "x"}}));
    CString absolute = m_pack.Sub(L"abs.nvm");
    ASSERT_TRUE(WriteZip(absolute, {{"nvuser.nvx", nvx}, {"C:/zv_escaped.txt", "x"}}));
    CString rooted = m_pack.Sub(L"rooted.nvm");
    ASSERT_TRUE(WriteZip(rooted, {{"/zv_escaped.txt", "x"}}));
    CString above = StandInOwnFolder();

    // The archives share one workspace, so a folder or trip left by one failure would also show up
    // in the checks of the next. The last path names a file that does not exist.
    for (const CString& nvm : {notZip, traversal, deeper, absolute, rooted, noLine, m_pack.Sub(L"missing.nvm")})
    {
        SCOPED_TRACE((LPCWSTR)nvm);
        EXPECT_FALSE(CSportUser::ImportNvmFile(nvm, m_user, 0));
        EXPECT_FALSE(WorkspaceHas(L"TrackFile_3"));
        EXPECT_EQ(0, m_user->GetTrackCount());
        EXPECT_STREQ(above, CurrentDir());
    }
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    // One level above the unpacking folder is the temporary path, so this is where the two entries
    // with dots would have landed.
    EXPECT_FALSE(IsFile(CombinePath(temp, L"zv_escaped.txt", false)));
    EXPECT_FALSE(IsFile(L"C:\\zv_escaped.txt"));
    EXPECT_TRUE(UnpackNvmFile(traversal).IsEmpty());

    // The good archive still imports after all that.
    EXPECT_TRUE(CSportUser::ImportNvmFile(line, m_user, 0));
    EXPECT_TRUE(WorkspaceHas(L"TrackFile_3"));
}

// Every store file under the folder, by its path below it, with its rows.
void CollectStores(const CString& root, const CString& rel, std::map<std::wstring, std::vector<std::string>>& out)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(CombinePath(CombinePath(root, rel, false), L"*", false), &fd);
    // A folder that cannot be listed adds nothing, so it looks the same as one without stores.
    if (h == INVALID_HANDLE_VALUE)
        return;
    do
    {
        CString name = fd.cFileName;
        // Following these two entries would recurse without end.
        if (name == L"." || name == L"..")
            continue;
        CString sub = rel.IsEmpty() ? name : CombinePath(rel, name, false);
        CString full = CombinePath(root, sub, false);
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CollectStores(root, sub, out);
        else if (ReadAll(full).compare(0, 16, std::string("SQLite format 3\0", 16)) == 0)
            out[(LPCWSTR)sub] = failvfs::Dump((LPCWSTR)full);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
}

std::map<std::wstring, std::vector<std::string>> Stores(const CString& root)
{
    std::map<std::wstring, std::vector<std::string>> out;
    CollectStores(root, CString(), out);
    return out;
}

// Every write, sync and truncate of an import failed in turn: each store of
// the workspace holds all of its old content or all of the new, and the
// workspace opens again.
TEST_F(NvmImportTest, FailedWritesLeaveEveryStoreOldOrNew)
{
    CString nvm = PackTrip(true); // TrackFile_1
    // The copy below is taken from the drive, so everything must be saved and the workspace closed
    // before it.
    ASSERT_TRUE(m_dm->SaveAll());
    const CString ws = SetPathTrailing(Workspace(), false);
    m_dm->CloseWorkspace();
    const CString pristine = m_pack.Sub(L"pristine");
    ASSERT_TRUE(FileOpCopyFolder(ws, pristine, TRUE));
    failvfs::Install();

    // One import on a fresh copy of the workspace with the n-th write
    // failing (0: none); whether it reported success.
    auto run = [&](long n, bool& fired)
    {
        FileOpDeleteFolder(ws, TRUE);
        EXPECT_TRUE(FileOpCopyFolder(pristine, ws, TRUE));
        EXPECT_EQ(0, m_dm->SetWorkspace(ws));
        // Reopening the workspace builds new objects, so the user is looked up again in each run;
        // a pointer from an earlier run would be stale.
        utList_C<CSportUser> users;
        m_dm->FindUser(L"Driver", users);
        CSportUser* user = users.GetHead();
        EXPECT_NE(user, nullptr);
        // Armed only now, so that the writes made while opening the workspace are not counted, and
        // disarmed before closing for the same reason.
        failvfs::Arm(n);
        bool reported = user && CSportUser::ImportNvmFile(nvm, user, CSportObj::Medical);
        fired = failvfs::Disarm();
        m_dm->CloseWorkspace();
        return reported;
    };
    const auto before = Stores(pristine);
    bool fired = false;
    ASSERT_TRUE(run(0, fired));
    const auto after = Stores(ws);
    // If the import changed no store, old and new would be equal and the checks in the loop would
    // prove nothing.
    ASSERT_NE(before, after);

    long n = 1;
    // There is no fixed number of writes. n rises until a run ends without reaching its n-th
    // write, which means that each write of the import has had its turn.
    for (;; ++n)
    {
        const bool reported = run(n, fired);
        if (!fired)
        {
            EXPECT_TRUE(reported);
            break;
        }
        const auto now = Stores(ws);
        for (const auto& store : now)
        {
            // A store created by the import is missing from the old snapshot, so it can only match
            // the new one.
            auto old = before.find(store.first), fresh = after.find(store.first);
            bool isOld = old != before.end() && old->second == store.second;
            bool isNew = fresh != after.end() && fresh->second == store.second;
            EXPECT_TRUE(isOld || isNew) << "failing write " << n << " leaves a mix in "
                                        << std::string(store.first.begin(), store.first.end());
            // Old content is acceptable only after a reported failure; a reported success must
            // have left the new content.
            if (reported)
            {
                EXPECT_TRUE(isNew) << "success reported at failing write " << n;
            }
        }
        EXPECT_EQ(0, m_dm->SetWorkspace(ws)) << "failing write " << n;
        m_dm->CloseWorkspace();
        // Stops at the first n that fails a check, so that the output names that write and is not
        // flooded by later ones.
        if (HasFailure())
            break;
    }
    // n is the first number that did not fire, so this demands at least three failed writes. It
    // catches a run in which the failing layer was never reached.
    EXPECT_GT(n, 3);
    // The fixture closes a workspace of its own.
    EXPECT_EQ(0, m_dm->SetWorkspace(ws));
}

} // namespace
