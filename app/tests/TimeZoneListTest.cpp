/*
 * Checks that LoadTimeZoneList mirrors the time zone keys of the registry and that
 * FindTimeZoneByStdName picks a record by its exact standard name. The loading tests read the
 * registry themselves as the reference, once from the real machine keys and once from a made-up
 * tree put in place of HKEY_LOCAL_MACHINE. The search test uses the loaded list and a hand-made
 * pair of records with the same name.
 */
#include "TimeZoneList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

const wchar_t kZones[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones";

// The reference for names and order. A key that cannot be opened gives an empty list, which the
// caller's size check then reports.
std::vector<std::wstring> EnumerateZoneKeys()
{
    std::vector<std::wstring> names;
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kZones, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return names;
    for (DWORD i = 0;; ++i)
    {
        wchar_t name[256];
        // On input this is the room in characters, and the call overwrites it with the length of
        // the name, so it is set again for each key.
        DWORD n = 256;
        if (RegEnumKeyExW(key, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.push_back(name);
    }
    RegCloseKey(key);
    return names;
}

TEST(TimeZoneList, LoadsTheSystemListInEnumerationOrder)
{
    std::vector<TimeZoneInfo_S> zones(3); // emptied first
    ASSERT_TRUE(LoadTimeZoneList(zones));
    const std::vector<std::wstring> keys = EnumerateZoneKeys();
    ASSERT_GT(keys.size(), 10u);
    ASSERT_EQ(keys.size(), zones.size());
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(keys[i], zones[i].szKeyName);

    // Each record holds what the registry holds for its zone.
    for (size_t i = 0; i < zones.size(); i += zones.size() / 7)
    {
        // The step samples the list instead of reading every zone: 140 zones give a step of 20 and
        // the records 0, 20 and so on up to 120. The check for more than 10 keys keeps the step
        // above zero.
        const TimeZoneInfo_S& z = zones[i];
        SCOPED_TRACE(testing::Message() << i);
        std::wstring path = std::wstring(kZones) + L"\\" + z.szKeyName;
        wchar_t text[256];
        DWORD bytes = sizeof text;
        ASSERT_EQ(ERROR_SUCCESS,
                  RegGetValueW(HKEY_LOCAL_MACHINE, path.c_str(), L"Std", RRF_RT_REG_SZ, nullptr, text, &bytes));
        EXPECT_STREQ(text, z.szStdName);
        // RegGetValueW left the size of the last value here, so the full room is given again
        // before the next read.
        bytes = sizeof text;
        ASSERT_EQ(ERROR_SUCCESS,
                  RegGetValueW(HKEY_LOCAL_MACHINE, path.c_str(), L"Display", RRF_RT_REG_SZ, nullptr, text, &bytes));
        EXPECT_STREQ(text, z.szDisplayName);
        REG_TZI_FORMAT tzi;
        bytes = sizeof tzi;
        ASSERT_EQ(ERROR_SUCCESS,
                  RegGetValueW(HKEY_LOCAL_MACHINE, path.c_str(), L"TZI", RRF_RT_REG_BINARY, nullptr, &tzi, &bytes));
        EXPECT_EQ(0, memcmp(&tzi, &z.tzi, sizeof tzi));
    }
}

TEST(TimeZoneList, AZoneKeyNameLongerThanItsFieldEndsTheList)
{
    // The local machine's keys, seen through a key of the test's own.
    const wchar_t root[] = L"Software\\ZentrovaTests\\TimeZoneRoot";
    ::RegDeleteTreeW(HKEY_CURRENT_USER, root);
    HKEY fake = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_CURRENT_USER, root, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &fake, nullptr));
    // Enumerated by name: the long one comes between the other two.
    for (const std::wstring& name : {std::wstring(L"Alpha"), std::wstring(255, L'M'), std::wstring(L"Zulu")})
    {
        HKEY zone = nullptr;
        const std::wstring path = std::wstring(kZones) + L"\\" + name;
        ASSERT_EQ(ERROR_SUCCESS,
                  RegCreateKeyExW(fake, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &zone, nullptr));
        // The size is in bytes and includes the terminator: "Alpha" takes 6 * 2 = 12.
        RegSetValueExW(zone, L"Std", 0, REG_SZ, (const BYTE*)name.c_str(), DWORD((name.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(zone);
    }
    // Until the override is taken back, this whole process sees the made-up tree as
    // HKEY_LOCAL_MACHINE. The result is therefore only stored here and checked after the cleanup,
    // since a failing ASSERT would return with the override still in force.
    ASSERT_EQ(ERROR_SUCCESS, RegOverridePredefKey(HKEY_LOCAL_MACHINE, fake));
    std::vector<TimeZoneInfo_S> zones;
    const bool loaded = LoadTimeZoneList(zones);
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    RegCloseKey(fake);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, root);
    ASSERT_TRUE(loaded);
    // "Zulu" would fit its field but comes after the long name, so it is not in the list either.
    ASSERT_EQ(1u, zones.size());
    EXPECT_STREQ(L"Alpha", zones[0].szKeyName);
    EXPECT_STREQ(L"Alpha", zones[0].szStdName);
}

TEST(TimeZoneList, FindsTheFirstExactMatch)
{
    std::vector<TimeZoneInfo_S> zones;
    ASSERT_TRUE(LoadTimeZoneList(zones));
    ASSERT_FALSE(zones.empty());
    const TimeZoneInfo_S& some = zones[zones.size() / 2];
    const REG_TZI_FORMAT* tzi = nullptr;
    ASSERT_TRUE(FindTimeZoneByStdName(zones, some.szStdName, &tzi));
    ASSERT_NE(nullptr, tzi);
    EXPECT_EQ(some.tzi.Bias, tzi->Bias);

    // Another letter case, a prefix or a text with a trailing blank is no match.
    std::wstring upper = some.szStdName, prefix = some.szStdName, blank = some.szStdName;
    for (wchar_t& ch : upper)
        ch = towupper(ch);
    prefix.pop_back();
    blank += L' ';
    for (const std::wstring& name : {upper, prefix, blank, std::wstring(L"No Such Zone")})
    {
        // Any non-null value will do: it shows that a failed search sets the pointer to null
        // rather than leaving it alone.
        tzi = reinterpret_cast<const REG_TZI_FORMAT*>(&zones);
        EXPECT_FALSE(FindTimeZoneByStdName(zones, name.c_str(), &tzi)) << name.size();
        EXPECT_EQ(nullptr, tzi);
    }

    // Two records of one name: the first answers.
    std::vector<TimeZoneInfo_S> twins(2);
    memset(twins.data(), 0, sizeof(TimeZoneInfo_S) * 2);
    wcscpy(twins[0].szStdName, L"Twin Standard Time");
    wcscpy(twins[1].szStdName, L"Twin Standard Time");
    twins[0].tzi.Bias = 60;
    twins[1].tzi.Bias = 120;
    ASSERT_TRUE(FindTimeZoneByStdName(twins, L"Twin Standard Time", &tzi));
    // The address is compared, not the content: the result points into the caller's vector and is
    // valid only as long as that record stays in place.
    EXPECT_EQ(&twins[0].tzi, tzi);

    EXPECT_FALSE(FindTimeZoneByStdName(std::vector<TimeZoneInfo_S>(), L"", &tzi));
    EXPECT_FALSE(FindTimeZoneByStdName(zones, nullptr, &tzi));
}

} // namespace
