/*
 * Exercises path helpers, the growing name list and the project manager on temporary folders. The
 * manager keeps a project in its own folder and works on a copy under ActiveProject, which
 * SaveProject copies back and CloseActiveProject removes. The tests follow both copies through
 * create, save, reopen and failure, using exclusively opened files to play another program.
 * SetWorkspaceDir has to come first, and calling it again stands for a new start-up, which clears
 * out leftover copies.
 */
#include <gtest/gtest.h>

#include "DocTestUtil.h"
#include "ProjectDb.h"
#include "ProjectMgr.h"
#include "SportTypes.h"
#include "kivDB.h"
#include "kivProject.h"

namespace
{

TEST(FolderOpsTest, CombineAndTrailing)
{
    EXPECT_STREQ(L"C:\\W\\P\\", CombinePath(L"C:\\W", L"P", true));
    EXPECT_STREQ(L"C:\\W\\P", CombinePath(L"C:\\W\\", L"P\\", false));
    EXPECT_STREQ(L"C:\\W\\P", CombinePath(L"C:\\W\\", L"P", false));
    // An empty folder still gets the separator, so the result is a rooted path and not the bare
    // name.
    EXPECT_STREQ(L"\\P", CombinePath(L"", L"P", false));
    EXPECT_STREQ(L"C:\\W", SetPathTrailing(L"C:\\W\\", false));
    EXPECT_STREQ(L"C:\\W\\", SetPathTrailing(L"C:\\W", true));
    EXPECT_STREQ(L"C:\\W\\", SetPathTrailing(L"C:\\W\\", true));
}

TEST(FolderOpsTest, NamePathArrayGrowth)
{
    CNamePathArray list;
    EXPECT_EQ(0, list.GetCapacity());
    list.Add(L"a.txt", L".txt");
    EXPECT_EQ(32, list.GetCapacity());
    // One entry is in already, so 31 more fill the list to exactly 32 without growing it. The next
    // Add doubles the room to 64.
    for (int i = 1; i < 32; ++i)
        list.Add(L"x", L"");
    EXPECT_EQ(32, list.GetCapacity());
    list.Add(L"33rd", L"");
    EXPECT_EQ(64, list.GetCapacity());
    EXPECT_EQ(33, list.GetCount());
    EXPECT_STREQ(L"a.txt", list.GetName(0));
    EXPECT_STREQ(L".txt", list.GetExt(0));
    // With 33 entries the last index is 32, so 33 is the first one out of range. Reading out of
    // range gives an empty string, also for negative indexes.
    EXPECT_STREQ(L"", list.GetName(33));
    EXPECT_STREQ(L"", list.GetExt(-1));
    list.SetAt(0, L"b", L"c");
    // Index 40 lies within the capacity of 64 but beyond the count of 33.
    list.SetAt(40, L"ignored", L"");
    EXPECT_STREQ(L"b", list.GetName(0));
    EXPECT_STREQ(L"c", list.GetExt(0));
    // A list made with room for 5 doubles from its count when full.
    list.Reset(5);
    // The sixth Add finds all 5 places taken and doubles them to 10; a list that grew by 32 would
    // show 37.
    for (int i = 0; i < 6; ++i)
        list.Add(L"n", L"");
    EXPECT_EQ(10, list.GetCapacity());
}

TEST(FolderOpsTest, ListingAndFinding)
{
    TempDir dir;
    ASSERT_TRUE(CreateProjectFolderIn(dir.Path(), L"Proj"));
    EXPECT_FALSE(CreateProjectFolderIn(dir.Path(), L"Proj")); // exists
    EXPECT_TRUE(IsFolder(dir.Sub(L"Proj\\imagegrid")));
    EXPECT_TRUE(IsFolder(dir.Sub(L"Proj\\icon")));
    EXPECT_TRUE(IsFolder(dir.Sub(L"Proj\\attachfile")));
    WriteFileText(dir.Sub(L"b.doc"), "x");
    WriteFileText(dir.Sub(L"a.txt"), "x");

    CNamePathArray folders, files;
    EXPECT_EQ(1, ListFolderSubfolders(dir.Path(), folders));
    EXPECT_STREQ(L"Proj", folders.GetName(0));
    EXPECT_EQ(2, ListFolderFiles(dir.Path(), files));
    // b.doc was written first, yet a.txt is expected at index 0: the listing is by name, not by
    // creation.
    EXPECT_STREQ(L"a.txt", files.GetName(0));
    EXPECT_STREQ(L".txt", files.GetExt(0));
    EXPECT_STREQ(L"b.doc", files.GetName(1));

    // The name may be given with or without its extension; no match gives an empty path.
    EXPECT_STREQ(dir.Sub(L"a.txt"), FindFileInFolder(dir.Path(), L"a"));
    EXPECT_STREQ(dir.Sub(L"b.doc"), FindFileInFolder(dir.Path(), L"b.doc"));
    EXPECT_STREQ(L"", FindFileInFolder(dir.Path(), L"c"));

    DWORD low = 0, high = 0;
    // The arguments are low and high halves: (5, 2) minus (10, 1). 5 - 10 wraps to 0xFFFFFFFB and
    // borrows 1, so the high half is 2 - 1 - 1 = 0.
    SubtractTime(5, 2, 10, 1, low, high); // borrow from the low half
    EXPECT_EQ(0xFFFFFFFBu, low);
    EXPECT_EQ(0u, high);
}

// The project manager is process-wide; each test leaves it closed.
class ProjectMgrTest : public ::testing::Test
{
protected:
    // Runs before m_dir is destroyed, so the manager has let go of its files by the time the
    // folder is cleaned up.
    void TearDown() override { Mgr()->CloseActiveProject(); }
    static CProjectMgr* Mgr() { return CProjectMgr::g_PrjMgr(); }
    TempDir m_dir;
};

TEST_F(ProjectMgrTest, WorkspaceFolderErrors)
{
    WriteFileText(m_dir.Sub(L"file"), "x");
    EXPECT_EQ(CProjectMgr::PM_PATH_IS_FILE, Mgr()->SetWorkspaceDir(m_dir.Sub(L"file")));
    EXPECT_EQ(CProjectMgr::PM_PATH_IS_FILE, Mgr()->SetWorkspaceDir(m_dir.Sub(L"file\\")));
    // The parent a\b does not exist. A missing workspace folder is created one level deep, as the
    // ws case below shows, but not a whole chain of folders.
    EXPECT_EQ(CProjectMgr::PM_FOLDER_NOT_CREATED, Mgr()->SetWorkspaceDir(m_dir.Sub(L"a\\b\\c")));
    EXPECT_EQ(0, Mgr()->SetWorkspaceDir(m_dir.Sub(L"ws\\")));
    EXPECT_STREQ(m_dir.Sub(L"ws") + L"\\", Mgr()->m_strWorkspaceDir);
    EXPECT_TRUE(IsFolder(m_dir.Sub(L"ws\\ActiveProject")));
}

TEST_F(ProjectMgrTest, CreateOpenSaveClose)
{
    ASSERT_EQ(0, Mgr()->SetWorkspaceDir(m_dir.Path()));
    // Starts at a value that is not success, so that the 0 below proves CreateNewProject set it.
    int error = -1;
    ProjectDb_C* db = Mgr()->CreateNewProject(L"SportProjIndex", error);
    ASSERT_TRUE(db);
    EXPECT_EQ(0, error);
    EXPECT_TRUE(IsFile(m_dir.Sub(L"SportProjIndex\\nvuser.nvx")));
    EXPECT_TRUE(IsFile(m_dir.Sub(L"SportProjIndex\\nvuser.poi")));
    // A new project exists twice: in its own folder and as the working copy that the manager has
    // open.
    EXPECT_TRUE(IsFile(m_dir.Sub(L"ActiveProject\\SportProjIndex\\nvuser.poi")));
    EXPECT_TRUE(IsFolder(m_dir.Sub(L"ActiveProject\\SportProjIndex\\attachfile")));
    EXPECT_TRUE(IsFolder(m_dir.Sub(L"SportProjIndex\\imagegrid")));
    EXPECT_STREQ(m_dir.Sub(L"ActiveProject\\SportProjIndex") + L"\\", Mgr()->m_strWorkFolder);

    // The default types of a new project, and find-or-create of a type.
    kivProject_C* p = Mgr()->m_pProject;
    ASSERT_TRUE(p);
    EXPECT_TRUE(GetPlaceMarkTypeOf(p));
    EXPECT_STREQ(L"Route", GetRouteTypeOf(p)->GetName());
    kivType_C* user1 = Mgr()->CreateType(9, L"TypeUser");
    kivType_C* user2 = Mgr()->CreateType(9, L"TypeUser");
    ASSERT_TRUE(user1);
    EXPECT_EQ(user1, user2);
    // The flag reads back as the given 9 with 0x80 added: 0x80 + 9 = 0x89.
    EXPECT_EQ(0x89, user1->kivObj_C::GetUserFlag());
    // A type is found by number and name together, so the same name under 11 is another type.
    // Value definitions behave alike: the same name with 2 in place of 1 gives a new one.
    EXPECT_NE(user1, Mgr()->CreateType(11, L"TypeUser"));
    kivValD_C* d1 = Mgr()->CreateValueDef(user1, L"Field", 1, false);
    EXPECT_EQ(d1, Mgr()->CreateValueDef(user1, L"Field", 1, false));
    EXPECT_NE(d1, Mgr()->CreateValueDef(user1, L"Field", 2, false));

    // The comma operator runs the call first and then yields error, so the comparison sees the
    // value that this call set. The name differs from the existing project only in case and still
    // counts as taken.
    EXPECT_EQ(CProjectMgr::PM_PROJECT_EXISTS, (Mgr()->CreateNewProject(L"sportprojindex", error), error));
    EXPECT_TRUE(Mgr()->IsProjectExist(L"sportprojindex"));
    EXPECT_FALSE(Mgr()->IsProjectExist(L"Other"));
    // Only a folder is a project: a file of the name is none.
    HANDLE file =
        ::CreateFileW(m_dir.Sub(L"Other"), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    ::CloseHandle(file);
    EXPECT_FALSE(Mgr()->IsProjectExist(L"other"));

    // Saved types are in the project folder's copy after a reopen.
    ASSERT_TRUE(Mgr()->OpenProject(L"SportProjIndex", error));
    Mgr()->CreateType(9, L"Saved");
    Mgr()->CreateType(9, L"Unsaved");
    EXPECT_EQ(0, Mgr()->SaveProject());
    Mgr()->m_pProject->GetDB()->Save();
    EXPECT_EQ(0, Mgr()->CloseActiveProject());
    // Closing removes the working copy, so the reopen below can only get the type from the project
    // folder.
    EXPECT_FALSE(IsFolder(m_dir.Sub(L"ActiveProject\\SportProjIndex")));
    EXPECT_EQ(0, Mgr()->CloseActiveProject()); // nothing open: nothing done

    ASSERT_TRUE(Mgr()->OpenProject(L"SportProjIndex", error));
    utList_C<kivType_C> types;
    Mgr()->m_pProject->GetSubTypes(types, nullptr);
    bool saved = false;
    utListNode_S* pos = types.GetHeadPosition();
    while (pos)
    {
        // GetNext returns the entry at pos and moves pos on, so the loop ends when pos becomes
        // null after the last one.
        kivType_C* t = utList_C<kivType_C>::GetNext(pos);
        saved = saved || wcscmp(t->GetName(), L"Saved") == 0;
    }
    EXPECT_TRUE(saved);

    EXPECT_FALSE(Mgr()->OpenProject(L"Missing", error));
    EXPECT_EQ(CProjectMgr::PM_NOT_OPENED, error);
    // A failed open leaves no project at all: the one opened above is gone too, and callers must
    // not go on using it.
    EXPECT_FALSE(Mgr()->m_pProject);
}

TEST_F(ProjectMgrTest, WorkingCopyHeldByAnotherInstance)
{
    ASSERT_EQ(0, Mgr()->SetWorkspaceDir(m_dir.Path()));
    int error = 0;
    ASSERT_TRUE(Mgr()->CreateNewProject(L"SportProjIndex", error));
    Mgr()->CloseActiveProject();

    // Another instance's working copy, its store file held open.
    CString other = m_dir.Sub(L"ActiveProject\\SportProjIndex");
    ASSERT_TRUE(CreateProjectFolders(other));
    CopyProjectFiles(m_dir.Sub(L"SportProjIndex"), other);
    // Stays open until the end of the test, so both the clean-up and the open below meet a store
    // file in use.
    ExclusiveFile held(other + L"\\nvuser.poi");
    ASSERT_TRUE(held.IsOpen());
    // A stale copy nobody holds.
    CString stale = m_dir.Sub(L"ActiveProject\\Stale");
    ASSERT_TRUE(CreateProjectFolders(stale));
    WriteFileText(stale + L"\\nvuser.poi", "x");

    // Setting the same folder again repeats the start-up clean-up. It deletes the stale copy but
    // must leave the one whose store file is held.
    ASSERT_EQ(0, Mgr()->SetWorkspaceDir(m_dir.Path()));
    EXPECT_TRUE(IsFolder(other));
    EXPECT_FALSE(IsFolder(stale));

    ASSERT_TRUE(Mgr()->OpenProject(L"SportProjIndex", error));
    // The usual folder name is occupied by the other copy, so a number is appended, starting with
    // 2.
    EXPECT_STREQ(m_dir.Sub(L"ActiveProject\\SportProjIndex2") + L"\\", Mgr()->m_strWorkFolder);
}

TEST_F(ProjectMgrTest, FailedCopyBackIsReportedAndKeepsTheWorkingCopy)
{
    ASSERT_EQ(0, Mgr()->SetWorkspaceDir(m_dir.Path()));
    int error = 0;
    ASSERT_TRUE(Mgr()->CreateNewProject(L"P", error));
    Mgr()->CreateType(9, L"Precious");
    // Taken while the project is open, because the folder is needed after the close, when the
    // manager may no longer name it.
    CString work = Mgr()->m_strWorkFolder;
    {
        // Another program holds the project folder's store file.
        ExclusiveFile held(m_dir.Sub(L"P\\nvuser.poi"));
        // The block ends the hold: once held is destroyed the project's store file is free again,
        // which the open and save below depend on.
        ASSERT_TRUE(held.IsOpen());
        EXPECT_EQ(CProjectMgr::PM_NOT_SAVED, Mgr()->SaveProject());
        Mgr()->CloseActiveProject();
        // The copy back failed, so this folder has the sole copy of the new type. Removing it on
        // close as usual would lose that work.
        EXPECT_TRUE(IsFile(work + L"nvuser.poi"));
        // Nor does the next start-up clean it away.
        ASSERT_EQ(0, Mgr()->SetWorkspaceDir(m_dir.Path()));
        EXPECT_TRUE(IsFile(work + L"nvuser.poi"));
    }
    // The kept copy is not reused as a new working copy.
    ASSERT_TRUE(Mgr()->OpenProject(L"P", error));
    EXPECT_STREQ(m_dir.Sub(L"ActiveProject\\P2") + L"\\", Mgr()->m_strWorkFolder);
    // The project's store file is free now, so the same save that failed above succeeds from the
    // new working copy.
    EXPECT_EQ(0, Mgr()->SaveProject());
}

} // namespace
