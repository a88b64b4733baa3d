// Every write, sync and truncate of a save and of an upgrade failed in turn
// (N = 1, 2, ...): after each failure the file opens and holds either all of
// its old content or all of the new, and a reported success means the new.
#include "FailingVfs.h"
#include "StoreFixtures.h"
#include "kivDB.h"
#include "kivObj.h"

#include <functional>

using namespace sqltest;

namespace
{

bool Copy(const std::wstring& from, const std::wstring& to)
{
    DeleteFileW((to + L"-journal").c_str());
    return CopyFileW(from.c_str(), to.c_str(), FALSE) != FALSE;
}

// Runs op on a fresh copy of the pristine file with the N-th write failing,
// for N = 1, 2, ... until op no longer reaches N. op returns whether it
// reported success.
void WalkFailures(const std::wstring& pristine, const std::wstring& path,
                  const std::function<bool(const std::wstring&)>& op)
{
    failvfs::Install();
    ASSERT_TRUE(Copy(pristine, path));
    const std::vector<std::string> before = failvfs::Dump(path);
    ASSERT_TRUE(op(path));
    const std::vector<std::string> after = failvfs::Dump(path);
    ASSERT_NE(before, after);
    long n = 1;
    for (;; ++n)
    {
        ASSERT_TRUE(Copy(pristine, path)) << n;
        failvfs::Arm(n);
        const bool reported = op(path);
        if (!failvfs::Disarm())
        {
            EXPECT_TRUE(reported);
            break;
        }
        const std::vector<std::string> now = failvfs::Dump(path);
        EXPECT_TRUE(now == before || now == after) << "a mix after failing write " << n;
        if (reported)
        {
            EXPECT_TRUE(now == after) << "success reported, old content after failing write " << n;
        }
        kivDB_C db;
        EXPECT_TRUE(db.Open(kivObjTypeTable, path.c_str(), nullptr)) << "does not open after failing write " << n;
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_GT(n, 3);
}

kivPOI_C* NewPOI(kivDB_C& db, const std::wstring& name)
{
    return db.CreatePOI(kivTypePOI, name.c_str(), kivPoint_C(1, 2), kivGeoPoint_C(8.5, 47.25, 400.0), nullptr, nullptr,
                        0);
}

TEST(FailedWrites, ASaveLeavesTheOldOrTheNewContent)
{
    TempDir dir;
    std::wstring pristine = dir.File(L"pristine.poi"), path = dir.File(L"s.poi");
    {
        kivDB_C db;
        ASSERT_TRUE(db.Open(kivObjTypeTable, pristine.c_str(), nullptr));
        for (int i = 0; i < 200; ++i)
            ASSERT_NE(NewPOI(db, L"a place with a name long enough to fill pages " + std::to_wstring(i)), nullptr);
        ASSERT_TRUE(db.Save());
    }
    WalkFailures(pristine, path,
                 [](const std::wstring& p)
                 {
                     kivDB_C db;
                     if (!db.Open(kivObjTypeTable, p.c_str(), nullptr))
                         return false;
                     kivPOI_C* first = static_cast<kivPOI_C*>(db.GetObj(kivTypePOI, 1));
                     kivPOI_C* second = static_cast<kivPOI_C*>(db.GetObj(kivTypePOI, 2));
                     if (!first || !second)
                         return false;
                     first->SetName(L"renamed");
                     db.DeleteObj(second, false);
                     for (int i = 0; i < 150; ++i)
                         NewPOI(db, L"a new place, also with a long name " + std::to_wstring(i));
                     db.CreateLink(kivTypeNTag, first, db.GetObj(kivTypePOI, 3));
                     return db.Save();
                 });
}

TEST(FailedWrites, AnUpgradeFromVersion9LeavesTheOldOrTheNewFile)
{
    TempDir dir;
    std::wstring pristine = dir.File(L"pristine.poi"), path = dir.File(L"s.poi");
    MakeStore(pristine, 9);
    WalkFailures(pristine, path,
                 [](const std::wstring& p)
                 {
                     kivDB_C db;
                     return db.Open(kivObjTypeTable, p.c_str(), nullptr) && db.Save();
                 });
}

} // namespace
