#include "FolderPath.h"

#include <gtest/gtest.h>

// Callers append a name straight away: one backslash between, and an empty
// folder (nothing configured) never turns into the drive's root.
TEST(FolderPath, WithBackslashAddsExactlyOneAndLeavesAnEmptyFolderEmpty)
{
    const struct
    {
        const wchar_t* folder;
        const wchar_t* joined;
    } cases[] = {
        {L"", L""},
        {L"C:\\Zentrova", L"C:\\Zentrova\\"},
        {L"C:\\Zentrova\\", L"C:\\Zentrova\\"},
        {L"C:\\", L"C:\\"},
        {L"icons", L"icons\\"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.joined, (LPCWSTR)WithBackslash(c.folder)) << c.folder;
}
