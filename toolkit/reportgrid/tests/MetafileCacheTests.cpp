// The page metafile cache on real EMF files, with the temporary folder
// pointed at a scratch folder of the test.
#include "ExtPPVWMetafileCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The fixture points TMP and TEMP at a folder of its own, so Files() can count what the cache
// leaves on disk. Record takes a cache through BeginRecording, one SetPage per page and
// EndRecording, after which pages can be borrowed with GetPage and given back with ReleasePage.
// The tests use this to check file names, loan counts, refused calls and cleanup.
class MetafileCache : public testing::Test
{
protected:
    std::wstring folder, oldTmp;

    void SetUp() override
    {
        wchar_t base[MAX_PATH] = {0}, old[MAX_PATH] = {0};
        ::GetTempPathW(MAX_PATH, base);
        ::GetEnvironmentVariableW(L"TMP", old, MAX_PATH);
        oldTmp = old;
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        folder = std::wstring(base) + L"zv-ppvw-" + std::to_wstring(::GetCurrentProcessId());
        ::CreateDirectoryW(folder.c_str(), NULL);
        ::SetEnvironmentVariableW(L"TMP", folder.c_str());
        ::SetEnvironmentVariableW(L"TEMP", folder.c_str());
    }
    void TearDown() override
    {
        ::SetEnvironmentVariableW(L"TMP", oldTmp.c_str());
        ::SetEnvironmentVariableW(L"TEMP", oldTmp.c_str());
        ::RemoveDirectoryW(folder.c_str());
    }
    std::vector<std::wstring> Files() const
    {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW fd;
        HANDLE h = ::FindFirstFileW((folder + L"\\*.Metafile").c_str(), &fd);
        // No match is reported as an invalid handle, which here means an empty folder and not an
        // error.
        if (h == INVALID_HANDLE_VALUE)
            return names;
        // FindFirstFile has already delivered the first name, so it is stored before the next one
        // is asked for.
        do
            names.push_back(fd.cFileName);
        while (::FindNextFileW(h, &fd));
        ::FindClose(h);
        return names;
    }
    // Records `count` pages as the renderer does.
    static bool Record(CExtPPVW_MetafileCache& cache, int count)
    {
        if (!cache.BeginRecording(count))
            return false;
        for (int k = 0; k < count; k++)
        {
            CString name = cache.GenerateFileName(k);
            // The frame is in hundredths of a millimetre: 1000 gives a page of 10 mm.
            RECT frame = {0, 0, 1000, 1000};
            HDC hdc = ::CreateEnhMetaFileW(NULL, name, &frame, NULL);
            ::Rectangle(hdc, 0, 0, 10 + k, 10);
            // SetPage takes over the closed metafile, so nothing is deleted here; the name must be
            // the one the file was created with.
            if (!cache.SetPage(k, (HANDLE)::CloseEnhMetaFile(hdc), name))
                return false;
        }
        cache.EndRecording(true);
        return true;
    }
};

TEST_F(MetafileCache, PageFilesAreNamedByProcessThreadObjectAndAFreshUuid)
{
    CExtPPVW_MetafileCache cache;
    CString a = cache.GenerateFileName(3), b = cache.GenerateFileName(3);
    // Same cache and same index, so the difference can come from the UUID alone.
    EXPECT_NE(a, b);
    CString prefix;
    prefix.Format(L"%s\\%d-%d-%p-", folder.c_str(), (int)::GetCurrentProcessId(), (int)::GetCurrentThreadId(),
                  (const void*)&cache);
    EXPECT_EQ(0, a.Find(prefix)) << (LPCWSTR)a;
    // A UUID in its string form, then the page index.
    CString rest = a.Mid(prefix.GetLength());
    // 36 characters of UUID plus 11 of "-3.Metafile" make 47.
    EXPECT_EQ(36 + (int)wcslen(L"-3.Metafile"), rest.GetLength()) << (LPCWSTR)rest;
    EXPECT_EQ(L'-', rest[8]);
    EXPECT_EQ(CString(L"-3.Metafile"), rest.Right(11));
    CExtPPVW_MetafileCache other;
    // Both caches are alive, so their addresses differ and the prefix of the first cannot occur.
    EXPECT_EQ(-1, other.GenerateFileName(3).Find(prefix));
}

TEST_F(MetafileCache, PagesLoadOnDemandAndAreFreedByTheLastRelease)
{
    CExtPPVW_MetafileCache cache;
    ASSERT_TRUE(Record(cache, 3));
    EXPECT_EQ(3, cache.GetPageCount());
    EXPECT_EQ(3u, Files().size());
    HANDLE first = cache.GetPage(1);
    ASSERT_NE(nullptr, first);
    // Asking again returns the same handle but counts as a second loan, so two releases are due
    // below.
    EXPECT_EQ(first, cache.GetPage(1));
    ENHMETAHEADER header = {};
    EXPECT_NE(0u, ::GetEnhMetaFileHeader((HENHMETAFILE)first, sizeof(header), &header));
    EXPECT_TRUE(cache.ReleasePage(1));
    // Still lent once: the handle stays valid.
    EXPECT_NE(0u, ::GetEnhMetaFileHeader((HENHMETAFILE)first, sizeof(header), &header));
    EXPECT_TRUE(cache.ReleasePage(1));
    // Both loans are back, so a third release has nothing to give up and fails.
    EXPECT_FALSE(cache.ReleasePage(1));
    EXPECT_FALSE(cache.ReleasePage(0)); // never loaded
    EXPECT_EQ(nullptr, cache.GetPage(3));
    EXPECT_EQ(nullptr, cache.GetPage(-1));
    cache.RemoveAllPages();
    EXPECT_EQ(0, cache.GetPageCount());
    EXPECT_TRUE(Files().empty());
}

TEST_F(MetafileCache, RecordingRefusesWhatWouldLosePages)
{
    CExtPPVW_MetafileCache cache;
    ASSERT_TRUE(Record(cache, 2));
    // Pages present: no new recording and no change of mode.
    EXPECT_FALSE(cache.BeginRecording(5));
    EXPECT_EQ(2, cache.GetPageCount());
    // The result is the mode in force after the call: still true here, because the pages block the
    // change, and false further down, where the cache is empty.
    EXPECT_TRUE(cache.SetFileMode(false));
    EXPECT_TRUE(cache.IsFileMode());
    cache.RemoveAllPages();

    ASSERT_TRUE(cache.BeginRecording(2));
    RECT frame = {0, 0, 100, 100};
    HDC hdc = ::CreateEnhMetaFileW(NULL, NULL, &frame, NULL);
    HENHMETAFILE orphan = ::CloseEnhMetaFile(hdc);
    // An empty name is refused, and the handle is gone all the same.
    EXPECT_FALSE(cache.SetPage(0, (HANDLE)orphan, L""));
    EXPECT_EQ(0u, ::GetEnhMetaFileHeader(orphan, 0, NULL));
    CString name = cache.GenerateFileName(1);
    hdc = ::CreateEnhMetaFileW(NULL, name, &frame, NULL);
    // Slot 0 is still empty after the refusal, yet slot 1 is accepted: pages need not arrive in
    // order.
    EXPECT_TRUE(cache.SetPage(1, (HANDLE)::CloseEnhMetaFile(hdc), name));
    // Reads wait until the recording ends.
    EXPECT_EQ(nullptr, cache.GetPage(1));
    // Ending with false throws the recording away, including the file already written for page 1.
    cache.EndRecording(false);
    EXPECT_EQ(0, cache.GetPageCount());
    EXPECT_TRUE(Files().empty());

    // Memory mode: a slot takes one handle only.
    EXPECT_FALSE(cache.SetFileMode(false));
    ASSERT_TRUE(cache.BeginRecording(1));
    HENHMETAFILE a = ::CloseEnhMetaFile(::CreateEnhMetaFileW(NULL, NULL, &frame, NULL));
    HENHMETAFILE b = ::CloseEnhMetaFile(::CreateEnhMetaFileW(NULL, NULL, &frame, NULL));
    EXPECT_TRUE(cache.SetPage(0, (HANDLE)a, NULL));
    // Unlike the refusal for an empty name, this one leaves the handle with the caller, so the
    // test deletes b itself.
    EXPECT_FALSE(cache.SetPage(0, (HANDLE)b, NULL));
    ::DeleteEnhMetaFile(b);
    cache.EndRecording(true);
    // In memory mode the stored handle itself is lent out.
    EXPECT_EQ((HANDLE)a, cache.GetPage(0));
    EXPECT_TRUE(cache.ReleasePage(0));
}

TEST_F(MetafileCache, DestructionLeavesNoPageFileBehind)
{
    {
        // The inner block ends the cache's life before the folder is checked, so the destructor
        // has to delete the four files, even the one whose page is still lent.
        CExtPPVW_MetafileCache cache;
        ASSERT_TRUE(Record(cache, 4));
        ASSERT_NE(nullptr, cache.GetPage(2)); // still lent when the cache goes
        EXPECT_EQ(4u, Files().size());
    }
    EXPECT_TRUE(Files().empty());
}
} // namespace
