/*
 * Tests the registry wrapper against the real registry, below one key of the current user that is
 * created before each test and removed after it. CRegistry keeps the values in a cache of
 * CRegEntry objects, so the tests need a second way in: Put and Get use the fixture's own handle
 * and go round the wrapper. What the wrapper writes is read back with Get, and what Put stores is
 * loaded by opening a CRegistry, so Put has to come before Open unless the test is about later
 * changes.
 */
#include "Registry.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// All tests use this one key, so two runs at the same time under one user would disturb each
// other.
const wchar_t kTestKey[] = L"Software\\ZentrovaUtilTests";

class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Removes what a run that broke off may have left behind. The result is not checked,
        // because normally there is nothing to delete.
        RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey);
        ASSERT_EQ(ERROR_SUCCESS,
                  RegCreateKeyExW(HKEY_CURRENT_USER, kTestKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &m_key, NULL));
    }
    void TearDown() override
    {
        // Closed before the deletion, since Windows keeps a deleted key until its last handle is
        // closed.
        RegCloseKey(m_key);
        RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey);
        EXPECT_FALSE(CRegistry::KeyExists(kTestKey, HKEY_CURRENT_USER));
    }
    // The length is in bytes, and a terminating 0 is stored only if the caller counts it: L"old"
    // with its 0 is 4 units, so 8 bytes.
    void Put(const wchar_t* name, DWORD type, const void* data, DWORD bytes)
    {
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(m_key, name, 0, type, static_cast<const BYTE*>(data), bytes));
    }
    // The stored value straight from the registry.
    bool Get(const wchar_t* name, DWORD& type, std::string& data)
    {
        BYTE buf[8192];
        DWORD bytes = sizeof buf;
        // Fails for a missing value and also for one larger than the buffer. The longest text read
        // back here takes 6002 bytes.
        if (RegQueryValueExW(m_key, name, NULL, &type, buf, &bytes) != ERROR_SUCCESS)
            return false;
        data.assign(reinterpret_cast<char*>(buf), bytes);
        return true;
    }
    // The raw bytes of the text, two per unit on Windows. Zeros inside the string are kept, which
    // the multi-string comparisons need.
    static std::string Units(const std::wstring& w)
    {
        return std::string(reinterpret_cast<const char*>(w.data()), w.size() * 2);
    }

    HKEY m_key = NULL;
};

TEST_F(RegistryTest, EachValueKindRoundTrips)
{
    const BYTE bin[] = {1, 2, 0, 0xFF};
    {
        // This object lives in a scope of its own, so the one opened below has to load the values
        // from the registry and cannot share its cache.
        CRegistry reg(CRegistry::CreateKey);
        ASSERT_TRUE(reg.Open(kTestKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE));
        reg[L"Text"] = L"hello";
        reg[L"Number"] = (DWORD)4294967295u;
        reg[L"Bytes"].SetBinary(bin, sizeof bin);
        // The literal adds its own 0, so the units are a, 0, b, 0, 0: two strings and the 0 that
        // ends the block, five in all.
        const wchar_t multi[] = L"a\0b\0";
        reg[L"Multi"].SetMulti(multi, 5);
    }
    DWORD type;
    std::string data;
    ASSERT_TRUE(Get(L"Text", type, data));
    EXPECT_EQ((DWORD)REG_SZ, type);
    // Length 6 takes in the terminating 0, which must be stored with the text.
    EXPECT_EQ(Units(std::wstring(L"hello", 6)), data);
    ASSERT_TRUE(Get(L"Number", type, data));
    EXPECT_EQ((DWORD)REG_DWORD, type);
    EXPECT_EQ(std::string("\xFF\xFF\xFF\xFF", 4), data);
    ASSERT_TRUE(Get(L"Multi", type, data));
    EXPECT_EQ((DWORD)REG_MULTI_SZ, type);
    EXPECT_EQ(Units(std::wstring(L"a\0b\0\0", 5)), data);

    CRegistry reg;
    ASSERT_TRUE(reg.Open(kTestKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE));
    EXPECT_EQ(4, reg.GetCount());
    // Stored as "Text" and found as "text": names are looked up without regard to case.
    EXPECT_STREQ(L"hello", reg[L"text"].GetString());
    EXPECT_STREQ(L"4294967295", reg[L"Number"].GetString());
    EXPECT_EQ(4294967295u, reg[L"Number"].GetDword());
    BYTE out[8] = {};
    EXPECT_EQ(4u, reg[L"Bytes"].GetBinaryLength());
    // The buffer size limits the copy, so 3 of the 4 bytes arrive and the count returned is what
    // was copied.
    EXPECT_EQ(3u, reg[L"Bytes"].GetBinary(out, 3));
    EXPECT_EQ(0, memcmp(out, bin, 3));
    CRegEntry& m = reg[L"Multi"];
    EXPECT_TRUE(m.IsMultiString());
    EXPECT_EQ(2u, m.GetMultiCount());
    EXPECT_EQ(5u, m.GetMultiLength());
    wchar_t block[8];
    // Filled with x so that the zeros compared below must have been written by GetMulti.
    wmemset(block, L'x', 8);
    m.GetMulti(block, 8);
    EXPECT_EQ(0, wmemcmp(block, L"a\0b\0\0", 5));
    EXPECT_STREQ(L"b", m.GetMultiAt(1));
    EXPECT_STREQ(L"", m.GetMultiAt(2));
}

TEST_F(RegistryTest, TextFormsAndNumbers)
{
    Put(L"Hex", REG_SZ, L"0x10", 10);
    Put(L"Oct", REG_SZ, L"010", 8);
    const wchar_t wide[] = L"12";
    Put(L"Bin", REG_BINARY, wide, 4); // no 0 unit within its length
    // Three bytes are one whole unit and half of another. The half is dropped, and the text is
    // "A".
    const BYTE odd[] = {'A', 0, 'B'};
    Put(L"Odd", REG_BINARY, odd, 3);
    // Six bytes hold abc without a terminating 0, so the wrapper has to supply one when it loads
    // the value.
    Put(L"Unterminated", REG_SZ, L"abc", 6);
    Put(L"Expand", REG_EXPAND_SZ, L"%x%", 8); // not a kind the wrapper keeps

    CRegistry reg;
    ASSERT_TRUE(reg.Open(kTestKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE));
    // The prefix chooses the base, as in C: "0x10" is 16 and "010" is 8.
    EXPECT_EQ(16u, reg[L"Hex"].GetDword());
    EXPECT_EQ(8u, reg[L"Oct"].GetDword());
    EXPECT_STREQ(L"12", reg[L"Bin"].GetString());
    // Binary data is read as text first and then as a number. Taken as raw bytes, the same value
    // would be 0x00320031.
    EXPECT_EQ(12u, reg[L"Bin"].GetDword());
    EXPECT_STREQ(L"A", reg[L"Odd"].GetString());
    EXPECT_STREQ(L"abc", reg[L"Unterminated"].GetString());
    // Type 0, the same as a value that does not exist, although the registry holds it.
    EXPECT_EQ(0, reg[L"Expand"].GetType());
}

TEST_F(RegistryTest, MissingValuesReadEmptyAndWriteNothing)
{
    CRegistry reg;
    ASSERT_TRUE(reg.Open(kTestKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE));
    CRegEntry& units = reg[L"Units"];
    // Looking up a missing name makes an entry in the cache, and the other spelling must find that
    // same entry.
    EXPECT_EQ(&units, &reg[L"units"]);
    EXPECT_EQ(0, units.GetType());
    EXPECT_STREQ(L"", units.GetString());
    EXPECT_EQ(0u, units.GetDword());
    EXPECT_EQ(0u, units.GetMultiCount());
    EXPECT_EQ(0u, units.GetBinaryLength());
    wchar_t block[4] = {L'x', L'x', L'x', L'x'};
    // Even with nothing to copy, the block is made an empty one, so the caller never reads the old
    // contents.
    EXPECT_EQ(L'\0', units.GetMulti(block, 4)[0]);
    DWORD type;
    std::string data;
    // Neither the lookup nor the reads have created the value in the registry.
    EXPECT_FALSE(Get(L"Units", type, data));
    EXPECT_FALSE(units.Delete()); // nothing to delete
}

TEST_F(RegistryTest, OversizedNamesAndValuesAreSkipped)
{
    std::wstring longName(300, L'n');
    Put(longName.c_str(), REG_SZ, L"x", 4);
    std::wstring bigText(1500, L'v'); // 3002 bytes, above 2048
    Put(L"Big", REG_SZ, bigText.c_str(), (DWORD)(bigText.size() + 1) * 2);
    // 1023 characters and the terminating 0 are 1024 units, exactly the 2048 bytes allowed.
    std::wstring fits(1023, L'f'); // exactly 2048 bytes
    Put(L"Fits", REG_SZ, fits.c_str(), 2048);
    std::wstring name259(259, L'k');
    Put(name259.c_str(), REG_DWORD, "\x07\0\0\0", 4);

    CRegistry reg;
    ASSERT_TRUE(reg.Open(kTestKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE));
    // Only Fits and the name of 259 units are loaded. Counted before the lookup of Big below,
    // which may add an entry of its own.
    EXPECT_EQ(2, reg.GetCount());
    EXPECT_EQ(fits, reg[L"Fits"].GetString());
    EXPECT_EQ(7u, reg[name259.c_str()].GetDword());
    EXPECT_EQ(0, reg[L"Big"].GetType());
}

TEST_F(RegistryTest, LongTextIsWrittenWholeButCachedCut)
{
    std::wstring text(3000, L't');
    CRegistry reg;
    ASSERT_TRUE(reg.Open(kTestKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE));
    reg[L"Long"] = text.c_str();
    // The cache keeps 2047 characters and a terminating 0, while the registry gets all 3001 units,
    // 6002 bytes.
    EXPECT_EQ(2047u, wcslen(reg[L"Long"].GetString()));
    DWORD type;
    std::string data;
    ASSERT_TRUE(Get(L"Long", type, data));
    EXPECT_EQ((text.size() + 1) * 2, data.size());
}

TEST_F(RegistryTest, MultiStringEditing)
{
    CRegistry reg;
    ASSERT_TRUE(reg.Open(kTestKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE));
    CRegEntry& e = reg[L"List"];
    // An index equal to the number of strings appends, so this works on a value that does not
    // exist yet. A lower index replaces, and a higher one does nothing.
    e.SetMultiAt(0, L"one");
    e.SetMultiAt(1, L"two");
    e.SetMultiAt(5, L"ignored"); // beyond the end: nothing
    e.SetMultiAt(0, L"uno");
    DWORD type;
    std::string data;
    ASSERT_TRUE(Get(L"List", type, data));
    // Two strings of 3 units with a 0 each, and the 0 that ends the block: 4 + 4 + 1 = 9.
    EXPECT_EQ(Units(std::wstring(L"uno\0two\0\0", 9)), data);
    // The strings behind the removed one move up, so "two" is now at index 0 and index 3 is out of
    // range.
    e.RemoveMultiAt(0);
    e.RemoveMultiAt(3);
    ASSERT_TRUE(Get(L"List", type, data));
    EXPECT_EQ(Units(std::wstring(L"two\0\0", 5)), data);
    // Removing the last string leaves an empty value of the same type in the registry and does not
    // delete it.
    e.RemoveMultiAt(0);
    EXPECT_EQ(0u, e.GetMultiLength());
    ASSERT_TRUE(Get(L"List", type, data));
    EXPECT_EQ((DWORD)REG_MULTI_SZ, type);

    // Short blocks hold no strings.
    e.SetMulti(L"a", 2);
    EXPECT_EQ(0u, e.GetMultiCount());
}

TEST_F(RegistryTest, CopyAssignmentTakesNameTypeAndValue)
{
    CRegistry reg;
    ASSERT_TRUE(reg.Open(kTestKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE));
    reg[L"Source"] = (DWORD)42;
    // The value is stored under Target, so an entry that already has a name in the registry is not
    // renamed by the assignment.
    reg[L"Target"] = reg[L"Source"];
    DWORD type;
    std::string data;
    ASSERT_TRUE(Get(L"Target", type, data));
    EXPECT_EQ((DWORD)REG_DWORD, type);
    EXPECT_EQ(std::string("\x2A\0\0\0", 4), data);

    CRegEntry loose; // no owner, no name
    // Without a name of its own, the entry takes the source's name along with its type and value.
    loose = reg[L"Source"];
    EXPECT_STREQ(L"Source", loose.GetName());
    EXPECT_EQ(42u, loose.GetDword());
}

TEST_F(RegistryTest, OnDemandKeepsKeyClosedBetweenAccesses)
{
    CRegistry reg(CRegistry::OnDemand | CRegistry::CreateKey);
    // KEY_READ does not include the right to set values, yet the assignment below has to reach the
    // registry. The access given here therefore does not limit later writes in this mode.
    ASSERT_TRUE(reg.Open(kTestKey, HKEY_CURRENT_USER, KEY_READ));
    EXPECT_EQ(NULL, reg.GetKey());
    reg[L"A"] = L"1";
    EXPECT_EQ(NULL, reg.GetKey());
    DWORD type;
    std::string data;
    EXPECT_TRUE(Get(L"A", type, data));
    EXPECT_TRUE(reg[L"A"].Delete());
    EXPECT_EQ(NULL, reg.GetKey());
    EXPECT_FALSE(Get(L"A", type, data));
    EXPECT_STREQ(L"", reg[L"A"].GetString());
}

TEST_F(RegistryTest, AutoReloadSeesOtherWriters)
{
    Put(L"Shared", REG_SZ, L"old", 8);
    CRegistry reg(CRegistry::AutoReload);
    ASSERT_TRUE(reg.Open(kTestKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE | KEY_SET_VALUE));
    CRegEntry& e = reg[L"Shared"];
    EXPECT_STREQ(L"old", e.GetString());
    // Written through the fixture's handle, so reg is not told. The reference taken before must
    // still show the new text on the next read.
    Put(L"Shared", REG_SZ, L"new", 8);
    EXPECT_STREQ(L"new", e.GetString());

    CRegistry plain;
    ASSERT_TRUE(plain.Open(kTestKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE));
    // plain loaded "new" when it was opened, and without AutoReload it keeps that text.
    Put(L"Shared", REG_SZ, L"third", 12);
    EXPECT_STREQ(L"new", plain[L"Shared"].GetString());
}

TEST_F(RegistryTest, ReopeningKeepsOrDropsEntries)
{
    HKEY sub = NULL;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(m_key, L"Sub", 0, NULL, 0, KEY_ALL_ACCESS, NULL, &sub, NULL));
    RegCloseKey(sub);
    Put(L"V", REG_DWORD, "\x05\0\0\0", 4);
    CRegistry reg;
    ASSERT_TRUE(reg.Open(kTestKey, HKEY_CURRENT_USER, KEY_QUERY_VALUE));
    CRegEntry* before = &reg[L"V"];
    // The same key spelled in another case is recognised, so the entries stay and the address
    // taken before is still valid.
    ASSERT_TRUE(reg.Open(L"SOFTWARE\\zentrovautiltests", HKEY_CURRENT_USER, KEY_QUERY_VALUE));
    EXPECT_EQ(before, &reg[L"V"]);
    EXPECT_TRUE(reg.SubKeyExists(L"Sub"));
    EXPECT_FALSE(reg.SubKeyExists(L"None"));

    std::wstring subPath = std::wstring(kTestKey) + L"\\Sub";
    // A different key drops the cached entries, so the pointer taken earlier is not used from here
    // on.
    ASSERT_TRUE(reg.Open(subPath.c_str(), HKEY_CURRENT_USER, KEY_QUERY_VALUE));
    EXPECT_EQ(0, reg.GetCount());
    EXPECT_FALSE(reg.Open(L"Software\\ZentrovaUtilTests\\Missing", HKEY_CURRENT_USER, KEY_QUERY_VALUE));
    // After a failed Open the cache is empty too, and no values of the previous key show through.
    EXPECT_EQ(0, reg.GetCount());
}

TEST_F(RegistryTest, DeleteKeyRemovesTheTree)
{
    std::wstring deep = std::wstring(kTestKey) + L"\\A\\B\\C";
    CRegistry reg(CRegistry::CreateKey);
    // Creates A and B on the way to C. This object stays open while the tree above it is deleted.
    ASSERT_TRUE(reg.Open(deep.c_str(), HKEY_CURRENT_USER, KEY_ALL_ACCESS));
    reg[L"x"] = L"y";
    CRegistry top;
    std::wstring a = std::wstring(kTestKey) + L"\\A";
    ASSERT_TRUE(top.Open(a.c_str(), HKEY_CURRENT_USER, KEY_ALL_ACCESS));
    EXPECT_TRUE(top.DeleteKey());
    // The object gives up its handle along with the key.
    EXPECT_EQ(NULL, top.GetKey());
    EXPECT_FALSE(CRegistry::KeyExists(a.c_str(), HKEY_CURRENT_USER));
    EXPECT_TRUE(CRegistry::KeyExists(kTestKey, HKEY_CURRENT_USER));
}

TEST_F(RegistryTest, OpenWithoutCreateFlagNeedsAnExistingKey)
{
    CRegistry reg;
    EXPECT_FALSE(reg.Open(L"Software\\ZentrovaUtilTests\\Nope", HKEY_CURRENT_USER, KEY_READ));
    // There is no open key to load from, so Refresh reports failure.
    EXPECT_FALSE(reg.Refresh());
    reg[L"x"] = L"y"; // no key: only the cache changes
    EXPECT_STREQ(L"y", reg[L"x"].GetString());
    // Assigning a value must not create the key behind the caller's back.
    EXPECT_FALSE(CRegistry::KeyExists(L"Software\\ZentrovaUtilTests\\Nope", HKEY_CURRENT_USER));
}

} // namespace
