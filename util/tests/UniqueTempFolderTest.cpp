/*
 * Checks the two temporary folder functions by which names they choose and what they leave on
 * disk. The fixture points TMP at a folder of its own, so the tests can occupy names beforehand
 * and count what appears. TMP belongs to the whole process and is put back when the fixture is
 * destroyed.
 */
#include "TempFolder.h"
#include "UniqueTempFolder.h"

#include <gtest/gtest.h>

namespace
{

// Points the user's temporary path at a folder of the test's own.
class UniqueTempFolderTest : public ::testing::Test
{
protected:
    UniqueTempFolderTest()
    {
        // Zero-filled, so an unset TMP reads as an empty string.
        wchar_t buf[32768] = {};
        GetEnvironmentVariableW(L"TMP", buf, 32768);
        m_savedTmp = buf;
        SetTemp(m_dir.Path());
    }
    // This body runs before m_dir is destroyed, so TempFolder's cleanup already sees the restored
    // temporary path.
    ~UniqueTempFolderTest() override { SetEnvironmentVariableW(L"TMP", m_savedTmp.c_str()); }

    static void SetTemp(const std::wstring& path) { SetEnvironmentVariableW(L"TMP", path.c_str()); }

    static int EntryCount(const std::wstring& folder)
    {
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &fd);
        int count = 0;
        if (h == INVALID_HANDLE_VALUE)
            return 0;
        do
        {
            if (wcscmp(fd.cFileName, L".") != 0 && wcscmp(fd.cFileName, L"..") != 0)
                ++count;
        } while (FindNextFileW(h, &fd));
        FindClose(h);
        return count;
    }

    TempFolder m_dir;
    std::wstring m_savedTmp;
};

// The platform's temporary file name comes first and stays as an empty file;
// the folders then take the first free numbers, whatever holds the others.
TEST_F(UniqueTempFolderTest, FoldersTakeTheFirstFreeNumbersAfterAnHtmTemporaryFile)
{
    WriteFileBytes(m_dir / L"2", "taken");

    // The second call finds 1 taken by the first and 2 by the file, so it takes 3.
    EXPECT_EQ(m_dir / L"1", std::wstring(CreateUniqueTempFolder()));
    EXPECT_EQ(m_dir / L"3", std::wstring(CreateUniqueTempFolder()));

    EXPECT_TRUE(IsFolder(m_dir / L"1"));
    EXPECT_TRUE(IsFolder(m_dir / L"3"));
    EXPECT_EQ("taken", ReadFileBytes(m_dir / L"2"));
    EXPECT_EQ(0, EntryCount(m_dir / L"1"));
    // 1, 2, 3 and one empty HTM*.tmp file per call.
    EXPECT_EQ(5, EntryCount(m_dir.Path()));
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((m_dir / L"HTM*.tmp").c_str(), &fd);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    int files = 0;
    do
    {
        ++files;
        EXPECT_EQ(0u, fd.nFileSizeLow) << fd.cFileName;
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    EXPECT_EQ(2, files);
}

TEST_F(UniqueTempFolderTest, AMissingTemporaryPathGivesAnEmptyNameNotTheTemporaryPath)
{
    SetTemp(m_dir / L"gone");

    EXPECT_TRUE(CreateUniqueTempFolder().IsEmpty());
    // Nothing may be created in the parent either.
    EXPECT_EQ(0, EntryCount(m_dir.Path()));
}

TEST_F(UniqueTempFolderTest, NumberedFoldersStartWithTheStemAloneAndSkipTakenNames)
{
    ASSERT_TRUE(CreateDirectoryW((m_dir / L"TMP").c_str(), nullptr));
    WriteFileBytes(m_dir / L"TMP1", "taken");

    // TMP is a folder and TMP1 a file; both block the name, so TMP2 is next.
    EXPECT_EQ(m_dir / L"TMP2", std::wstring(CreateNumberedTempFolder(L"TMP")));
    EXPECT_TRUE(IsFolder(m_dir / L"TMP2"));
    EXPECT_EQ("taken", ReadFileBytes(m_dir / L"TMP1"));

    // The new folder is empty, so the stem without a number is free there.
    SetTemp(m_dir / L"TMP2");
    EXPECT_EQ(m_dir / L"TMP2\\TMP", std::wstring(CreateNumberedTempFolder(L"TMP")));
    SetTemp(m_dir / L"gone");
    EXPECT_TRUE(CreateNumberedTempFolder(L"TMP").IsEmpty());
}

} // namespace
