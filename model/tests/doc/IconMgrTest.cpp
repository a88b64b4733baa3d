/*
 * Runs the system pool and a project's icon manager against real folders and compares returned
 * names, paths and files on disk. The fixture builds three folders, each with an icon subfolder,
 * and points the process-wide pool at its own, putting the old folder back afterwards. Icons go
 * from the pool to the project's working copy on add, and from there to the project folder on
 * commit. Project tests must call Open before adding or committing, since Open supplies both
 * folders and resets the pending changes.
 */
#include <gtest/gtest.h>

#include "DocTestUtil.h"
#include "IconMgr.h"

namespace
{

// A pool folder and a project with its working copy, each with "icon".
class IconMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pool = m_dir.Sub(L"pool");
        m_work = m_dir.Sub(L"work");
        m_project = m_dir.Sub(L"project");
        for (const CString& f : {m_pool, m_work, m_project})
        {
            CreateDirectoryW(f, nullptr);
            CreateDirectoryW(CombinePath(f, L"icon", false), nullptr);
        }
        // From here m_pool means the icon subfolder with its trailing backslash, the form
        // GetFolder is expected to hand back unchanged.
        m_pool = CombinePath(m_pool, L"icon", true);
        for (const char* name : {"camera.png", "media.bmp", "media.png", "flag.ico"})
            WriteFileText(CombinePath(m_pool, CString(name), false), name);
        // The old folder must be read before SetFolder replaces it, because the pool manager
        // outlives this fixture and TearDown restores it from m_oldPool.
        m_oldPool = GetSystemIconMgr()->GetFolder();
        GetSystemIconMgr()->SetFolder(m_pool);
    }
    void TearDown() override { GetSystemIconMgr()->SetFolder(m_oldPool); }

    CString WorkIcon(LPCWSTR file) const { return CombinePath(CombinePath(m_work, L"icon", false), file, false); }
    CString ProjectIcon(LPCWSTR file) const { return CombinePath(CombinePath(m_project, L"icon", false), file, false); }

    TempDir m_dir;
    CString m_pool, m_work, m_project, m_oldPool;
};

// Flattens the manager's list to "name|extension" strings, so that one vector comparison checks
// names, extensions, order and count together.
std::vector<CString> Names(IconMgr& mgr)
{
    CNamePathArray list;
    int n = mgr.GetIconList(list);
    std::vector<CString> names;
    for (int i = 0; i < n; ++i)
        names.push_back(list.GetName(i) + L"|" + list.GetExt(i));
    return names;
}

} // namespace

TEST_F(IconMgrTest, PoolFindsIconsWithOrWithoutExtension)
{
    SystemPoolIconMgr& pool = *GetSystemIconMgr();
    EXPECT_EQ(m_pool, pool.GetFolder());
    struct Case
    {
        const wchar_t* name;
        const wchar_t* file; // null: not found
    } cases[] = {
        {L"camera", L"camera.png"},   {L"camera.png", L"camera.png"},
        {L"media", L"media.png"},                           // .bmp and .png: the later one wins
        {L"media.bmp", L"media.bmp"}, {L"Camera", nullptr}, // case-sensitive
        {L"missing", nullptr},        {L"", nullptr},
    };
    // A null file turns into an empty CString, which is what GetIconPath returns for a name it
    // does not find.
    for (const Case& c : cases)
        EXPECT_EQ(c.file ? CombinePath(m_pool, c.file, false) : CString(), pool.GetIconPath(c.name)) << (LPCWSTR)c.name;
    std::vector<CString> expected = {L"camera.png|.png", L"flag.ico|.ico", L"media.bmp|.bmp", L"media.png|.png"};
    EXPECT_EQ(expected, Names(pool));

    // RemoveIcon gives 5 when the pool has no such icon and 0 on success. Like the lookup it takes
    // a name without extension: "flag" deletes flag.ico from the drive.
    EXPECT_EQ(5, pool.RemoveIcon(L"missing"));
    EXPECT_EQ(0, pool.RemoveIcon(L"flag"));
    EXPECT_FALSE(IsFile(CombinePath(m_pool, L"flag.ico", false)));

    // Before start-up set the folder nothing is found, not even on the drive.
    pool.SetFolder(L"");
    EXPECT_EQ(CString(), pool.GetIconPath(L"camera"));
    EXPECT_EQ(0u, Names(pool).size());
    EXPECT_EQ(5, pool.RemoveIcon(L"camera"));
}

TEST_F(IconMgrTest, ProjectTakesPoolIconsUnderFreeNames)
{
    // The file has to exist before Open, which reads the project's icon folder into the entries.
    WriteFileText(ProjectIcon(L"camera.png"), "project's own");
    ProjectIconMgr mgr;
    mgr.Open(m_work, m_project);
    EXPECT_FALSE(mgr.IsDirty());
    EXPECT_EQ(CombinePath(m_work, L"icon", true), mgr.GetFolder());

    // The stored entry is named camera.png, so "camera" is not there yet.
    EXPECT_EQ(CString(), mgr.GetIconPath(L"camera"));
    // A stored icon resolves to the project folder, while one added since Open resolves to the
    // working copy, as the next lookup of "camera" shows.
    EXPECT_EQ(ProjectIcon(L"camera.png"), mgr.GetIconPath(L"camera.png"));
    EXPECT_EQ(CString(L"camera"), mgr.AddIconFromPool(L"camera"));
    EXPECT_TRUE(mgr.IsDirty());
    EXPECT_EQ(WorkIcon(L"camera.png"), mgr.GetIconPath(L"camera"));
    // The plain name is taken now, so a number counting from 1 is appended until a name is free:
    // camera, camera1, camera2. The copied file carries the same name plus the pool file's
    // extension, here camera2.png.
    EXPECT_EQ(CString(L"camera1"), mgr.AddIconFromPool(L"camera"));
    EXPECT_EQ(CString(L"camera2"), mgr.AddIconFromPool(L"camera"));
    EXPECT_TRUE(IsFile(WorkIcon(L"camera2.png")));
    std::vector<CString> expected = {L"camera.png|.png", L"camera|.png", L"camera1|.png", L"camera2|.png"};
    EXPECT_EQ(expected, Names(mgr));

    // A removed entry is reused by the next add of its name.
    EXPECT_EQ(0, mgr.RemoveIcon(L"camera1"));
    EXPECT_FALSE(mgr.HasIcon(L"camera1"));
    EXPECT_EQ(CString(), mgr.GetIconPath(L"camera1"));
    EXPECT_EQ(3u, Names(mgr).size());
    EXPECT_EQ(CString(L"camera1"), mgr.AddIconFromPool(L"camera"));
    // The count stays at 4 because the removed entry kept its place and was taken up again. Entry
    // 2 is camera1, after camera.png at 0 and camera at 1; a fifth entry would mean the add had
    // appended instead.
    EXPECT_EQ(4, mgr.GetEntries().GetCount());
    EXPECT_EQ(1, mgr.GetEntries().GetState(2));

    // Unknown in the pool: nothing changes.
    EXPECT_EQ(CString(), mgr.AddIconFromPool(L"nowhere"));
    EXPECT_EQ(4, mgr.GetEntries().GetCount());
}

TEST_F(IconMgrTest, AnIconThatCannotBeCopiedIsNeitherNamedNorListed)
{
    ProjectIconMgr mgr;
    mgr.Open(m_work, m_project);
    // The working copy's icon folder is a file: no copy can land there.
    ASSERT_TRUE(RemoveDirectoryW(CombinePath(m_work, L"icon", false)));
    WriteFileText(CombinePath(m_work, L"icon", false), "not a folder");
    // The second try shows that the first left nothing behind: had the failed add kept the name,
    // this one would be offered camera1 instead of failing the same way.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(CString(), mgr.AddIconFromPool(L"camera")) << i;
    EXPECT_EQ(0, mgr.GetEntries().GetCount());
    EXPECT_FALSE(mgr.IsDirty());
    EXPECT_FALSE(mgr.HasIcon(L"camera"));
}

TEST_F(IconMgrTest, CommitAppliesAddsAndRemovesToTheProjectFolder)
{
    WriteFileText(ProjectIcon(L"old.png"), "old");
    ProjectIconMgr mgr;
    mgr.Open(m_work, m_project);
    // media exists in the pool as .bmp and .png. The add follows the pool's lookup and takes the
    // .png, so the commit must produce media.png.
    EXPECT_EQ(CString(L"media"), mgr.AddIconFromPool(L"media"));
    mgr.RemoveIcon(L"old.png");
    EXPECT_TRUE(mgr.Commit());
    EXPECT_FALSE(mgr.IsDirty());
    EXPECT_TRUE(IsFile(ProjectIcon(L"media.png")));
    EXPECT_FALSE(IsFile(ProjectIcon(L"old.png")));

    // Not dirty: a commit does nothing.
    DeleteFileW(ProjectIcon(L"media.png"));
    // The project's copy was deleted just before, so a commit that really copied would bring the
    // file back. Its absence afterwards proves that the call returned true without doing any work.
    EXPECT_TRUE(mgr.Commit());
    EXPECT_FALSE(IsFile(ProjectIcon(L"media.png")));

    // A remove of a name nobody has still makes the next commit run, which
    // repeats the pending copies.
    EXPECT_EQ(0, mgr.RemoveIcon(L"nobody"));
    EXPECT_TRUE(mgr.IsDirty());
    EXPECT_TRUE(mgr.Commit());
    EXPECT_TRUE(IsFile(ProjectIcon(L"media.png")));

    // Opening again forgets uncommitted changes.
    mgr.AddIconFromPool(L"flag");
    mgr.Open(m_work, m_project);
    EXPECT_FALSE(mgr.IsDirty());
    std::vector<CString> expected = {L"media.png|.png"};
    // After the reopen the committed icon is a stored entry, so it is listed as media.png with its
    // extension and no longer as media. The uncommitted flag is gone.
    EXPECT_EQ(expected, Names(mgr));
}

TEST_F(IconMgrTest, FailedCopyStaysPendingForTheNextSave)
{
    ProjectIconMgr mgr;
    mgr.Open(m_work, m_project);
    ASSERT_EQ(CString(L"camera"), mgr.AddIconFromPool(L"camera"));
    // The commit copies from the working folder, so without this file the pending add has no
    // source. Commit must then return false and stay dirty, or a later save would skip the icon.
    DeleteFileW(WorkIcon(L"camera.png")); // lost before the save
    EXPECT_FALSE(mgr.Commit());
    EXPECT_TRUE(mgr.IsDirty());
}

TEST_F(IconMgrTest, SingletonsAndSeamsReachTheSameManagers)
{
    EXPECT_EQ(GetSystemIconMgr(), GetSystemIconMgr());
    EXPECT_EQ(GetProjectIconMgr(), GetProjectIconMgr());
    SetSystemIconFolder(m_pool);
    EXPECT_EQ(m_pool, GetSystemIconMgr()->GetFolder());
    ProjectIconsOpen(m_work, m_project);
    // The free functions work on the singletons, so the import relies on both calls above: one
    // sets the pool folder it reads from, the other the working folder it copies to.
    EXPECT_EQ(CString(L"camera"), ImportSharedIcon(GetProjectIconMgr(), L"camera"));
    EXPECT_TRUE(ProjectIconsCommit());
    EXPECT_TRUE(IsFile(ProjectIcon(L"camera.png")));
    ProjectIconsOpen(m_work, m_project); // leave it clean for others
}
