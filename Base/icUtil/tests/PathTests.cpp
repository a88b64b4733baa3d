/*
 * Exercises the path class first on plain text and then against real files in the scratch folder.
 * The text cases show how a path is cut into name, extension and folder, and which results are
 * refused. The file cases create, open and delete items in that order, since each check relies on
 * what the steps before it left on disk.
 */
#include <gtest/gtest.h>
#include "utString.h"
#include "TestFiles.h"

#include <string>
#include <thread>

TEST(utFileName, NameAndFolderOfAPath)
{
    // The extension starts at the first dot of the name, so both .tar and .gz go. The name begins
    // at index 5, behind the five units of C:\a\.
    utFileName_C f(L"C:\\a\\b.tar.gz", L'\\');
    EXPECT_STREQ(f.GetName(true), L"b");
    EXPECT_STREQ(f.GetName(false), L"b.tar.gz");
    EXPECT_STREQ(f.GetFolder(false), L"C:\\a\\");
    EXPECT_EQ(f.GetNameIndex(false), 5);
    EXPECT_EQ(f.GetNameIndex(true), -1); // does not exist
    EXPECT_STREQ(f.GetFolder(true), L"");

    // A dot that opens the name does not start an extension.
    EXPECT_STREQ(utFileName_C(L".profile", L'\\').GetName(true), L".profile");
    EXPECT_STREQ(utFileName_C(L"plain", L'\\').GetFolder(false), L"");
    EXPECT_STREQ(utFileName_C(L"a/b.c", L'/').GetName(true), L"b");
    utFileName_C none(nullptr, L'\\');
    EXPECT_FALSE(none.IsFile());
    EXPECT_STREQ(none.GetName(false), L"");
}

TEST(utFileName, ResultsOf512UnitsOrMoreAreRefused)
{
    // The limit applies to the part returned, not to the path: 3 + 511 units still give a name.
    std::wstring longName(511, L'n');
    EXPECT_STREQ(utFileName_C((L"C:\\" + longName).c_str(), L'\\').GetName(false), longName.c_str());
    longName += L'n';
    EXPECT_EQ(utFileName_C((L"C:\\" + longName).c_str(), L'\\').GetName(false), nullptr);
    EXPECT_EQ(utFileName_C((L"C:\\" + longName + L"\\x").c_str(), L'\\').GetFolder(false), nullptr);
}

// The result buffer belongs to the calling thread.
TEST(utFileName, ResultBufferIsPerThread)
{
    utFileName_C mine(L"C:\\mine\\one.txt", L'\\');
    // With one buffer for all threads, this pointer would read other.bin after the join.
    const wchar_t* name = mine.GetName(false);
    std::thread([] { utFileName_C(L"D:\\theirs\\other.bin", L'\\').GetName(false); }).join();
    EXPECT_STREQ(name, L"one.txt");
}

TEST(utFileName, ExistingFilesAndFolders)
{
    std::wstring file = ScratchPath(L"sized.bin");
    WriteAll(file, Bytes(1234, 7));
    utFileName_C f(file.c_str(), L'\\');
    EXPECT_TRUE(f.IsFile());
    EXPECT_FALSE(f.IsDirectory());
    EXPECT_EQ(f.GetFileSize(), 1234u);
    EXPECT_STREQ(f.GetFolder(true), ScratchFolder().c_str());

    utPath_C folder(ScratchFolder().c_str());
    EXPECT_TRUE(folder.IsDirectory());
    EXPECT_FALSE(folder.IsFile());
    EXPECT_EQ(utFileName_C(ScratchFolder().c_str(), L'\\').GetFileSize(), 0u);

    utPath_C sub(ScratchFolder().c_str());
    sub.AppendFolder(L"sub");
    EXPECT_TRUE(utCreateDirectory(sub.GetText()));
    EXPECT_FALSE(utCreateDirectory(sub.GetText()));
    EXPECT_TRUE(sub.IsDirectory());
    EXPECT_TRUE(utRemoveDirectory(sub.GetText()));
    EXPECT_FALSE(sub.IsDirectory());

    // Paths of 260 units or more never count as existing.
    std::wstring tooLong = ScratchFolder() + std::wstring(300, L'z');
    EXPECT_FALSE(utFileName_C(tooLong.c_str(), L'\\').IsFile());
    EXPECT_FALSE(utFileName_C(tooLong.c_str(), L'\\').IsDirectory());

    FILE* stream = utFOpenW(file.c_str(), L"rb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(utGetC(stream), 7);
    EXPECT_EQ(utFClose(stream), 0);
    // Deletion comes after the close, because an open stream can block it on Windows.
    EXPECT_TRUE(utDeleteFile(file.c_str()));
    EXPECT_FALSE(utDeleteFile(file.c_str()));
    EXPECT_EQ(utFOpenW(file.c_str(), L"rb"), nullptr);
}
