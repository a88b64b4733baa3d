// Registry state archive: exact key layout, checksum text, round trips and
// refused archives.
#include "RegistryArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{

// All keys of these tests lie below this one, so deleting it cleans up everything at once.
const wchar_t kRoot[] = L"Software\\ZentrovaTests\\RegArchive";
const wchar_t kArchive[] = L"Software\\ZentrovaTests\\RegArchive\\State";

typedef std::vector<BYTE> Bytes;

// The step of 7 is odd, so 256 bytes in a row are all different (3, 10, 17 and so on).
// Neighbouring chunks therefore differ, and a swapped or repeated one shows up.
Bytes Pattern(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; i++)
        b[i] = (BYTE)(i * 7 + 3);
    return b;
}

struct RegValue
{
    DWORD type = 0;
    Bytes data;
};

// Every value of one key, by name.
std::map<std::wstring, RegValue> ReadValues(HKEY hRoot, const std::wstring& path)
{
    // A key that cannot be opened gives an empty map, the same result as a key without values.
    std::map<std::wstring, RegValue> values;
    HKEY hKey;
    if (RegOpenKeyExW(hRoot, path.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return values;
    for (DWORD i = 0;; i++)
    {
        wchar_t name[256];
        // RegEnumValueW overwrites both lengths with the sizes it found, so they are set again for
        // each value.
        DWORD cch = 256, type = 0;
        BYTE buf[512];
        DWORD cb = sizeof(buf);
        // Any error ends the walk, including a value larger than the buffer, so test values must
        // stay below 512 bytes. The longest layout text here, the checksum, takes 48 characters or
        // 96 bytes.
        if (RegEnumValueW(hKey, i, name, &cch, NULL, &type, buf, &cb) != ERROR_SUCCESS)
            break;
        values[name] = RegValue{type, Bytes(buf, buf + cb)};
    }
    RegCloseKey(hKey);
    return values;
}

std::vector<std::wstring> SubKeys(HKEY hRoot, const std::wstring& path)
{
    std::vector<std::wstring> names;
    HKEY hKey;
    if (RegOpenKeyExW(hRoot, path.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return names;
    wchar_t name[256];
    for (DWORD i = 0;; i++)
    {
        // The call replaces this with the length of the name, so the full buffer size has to be
        // restored on every round.
        DWORD cch = 256;
        if (RegEnumKeyExW(hKey, i, name, &cch, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
            break;
        names.push_back(name);
    }
    RegCloseKey(hKey);
    return names;
}

// The terminating zero is part of the stored REG_SZ data: "ab" becomes (2 + 1) * 2 = 6 bytes.
Bytes TextBytes(const std::wstring& s)
{
    const BYTE* p = (const BYTE*)s.c_str();
    return Bytes(p, p + (s.size() + 1) * sizeof(wchar_t));
}

Bytes DwordBytes(DWORD v)
{
    return Bytes((BYTE*)&v, (BYTE*)&v + 4);
}

// Builds the fixed-width upper-case names used for blocks and chunks. Number 17 with the prefix
// data_0x gives data_0x00000011.
std::wstring Hex8(const wchar_t* prefix, DWORD n)
{
    wchar_t buf[32];
    swprintf(buf, 32, L"%ls%08lX", prefix, (unsigned long)n);
    return buf;
}

// The expected text comes from the same class that the archive uses. IntegrityCheckSumTest pins
// that class to literal values, so the comparison does not merely confirm itself.
std::wstring ChecksumOf(const Bytes& data)
{
    CExtIntegrityCheckSum sum;
    sum.Update(data.data(), data.size());
    return (LPCWSTR)sum.GetText();
}

// Writing leaves the file position at the end, so the archive has to take in the whole file and
// not just what follows the position. A failed ASSERT leaves this helper but not the calling test.
void Store(const Bytes& data)
{
    CMemFile file;
    file.Write(data.data(), (UINT)data.size());
    ASSERT_TRUE(RegistryArchiveStore(file, kArchive, HKEY_CURRENT_USER, false));
}

// Reading moves the file position, so tests that check the position do so before they call this.
Bytes FileBytes(CMemFile& file)
{
    Bytes b((size_t)file.GetLength());
    file.SeekToBegin();
    if (!b.empty())
        file.Read(b.data(), (UINT)b.size());
    return b;
}

// Opens the key without creating it, so the block or archive has to be stored before one of its
// values is replaced.
void SetValue(const std::wstring& path, const wchar_t* name, DWORD type, const Bytes& data)
{
    HKEY hKey;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_SET_VALUE, &hKey));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(hKey, name, 0, type, data.data(), (DWORD)data.size()));
    RegCloseKey(hKey);
}

class RegistryArchiveTest : public ::testing::Test
{
protected:
    // Also cleans up before the test, in case an aborted run left keys behind.
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, kRoot); }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kRoot); }
};

TEST(IntegrityCheckSumTest, TextMatchesKnownValuesAndLaneIndexCarriesOverBetweenUpdates)
{
    struct Case
    {
        const char* data;
        const wchar_t* text;
    };
    // Bytes are dealt out to four lanes in turn, and a lane is shifted left by four bits before
    // the next byte is added. In "abcde" the fifth byte returns to lane 0: 0x61 * 16 + 0x65 =
    // 0x675, shown as 00 00 06 75. With "abc" the fourth lane stays zero.
    const Case cases[] = {
        {"", L"00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"abc", L"00 00 00 61 00 00 00 62 00 00 00 63 00 00 00 00"},
        {"abcde", L"00 00 06 75 00 00 00 62 00 00 00 63 00 00 00 64"},
    };
    for (const Case& c : cases)
    {
        CExtIntegrityCheckSum sum;
        sum.Update((const BYTE*)c.data, strlen(c.data));
        EXPECT_STREQ(c.text, (LPCWSTR)sum.GetText()) << c.data;
    }
    // The second update has to go on at lane 3 with 'd'. If it started again at lane 0, that lane
    // would end as 0x610 + 0x64 = 0x674.
    CExtIntegrityCheckSum split;
    split.Update((const BYTE*)"abc", 3);
    split.Update((const BYTE*)"de", 2);
    EXPECT_STREQ(L"00 00 06 75 00 00 00 62 00 00 00 63 00 00 00 64", (LPCWSTR)split.GetText());

    // Long input: the top four bits fold back into the lane.
    Bytes many(4000, 0xFF);
    // 4000 bytes give each lane 1000 steps, far more than 32 bits can take without folding.
    CExtIntegrityCheckSum folded;
    folded.Update(many.data(), many.size());
    for (DWORD lane : folded.m_arrLanes)
        EXPECT_EQ(0u, lane & 0xF0000000u);
}

TEST(LibraryVersionTest, LongAndShortFormsAndTheirText)
{
    // Each byte is one part of the version: 02 08 02 00 reads as 2.8.2.0. The short form keeps the
    // upper two bytes.
    EXPECT_EQ(0x02080200u, GetLibraryVersion());
    EXPECT_EQ(0x0208u, GetLibraryVersion(true));
    EXPECT_STREQ(L"2.8.2.0", (LPCWSTR)FormatLibraryVersion(L'.'));
    EXPECT_STREQ(L"2,8,2,0", (LPCWSTR)FormatLibraryVersion(L','));
}

// Sizes around the chunk and block limits: value names, chunk sizes, block
// keys and every trailer value, byte for byte.
TEST_F(RegistryArchiveTest, StoredLayoutIsExact)
{
    // A chunk holds 16 bytes and a block 128 chunks, or 2048 bytes. The sizes sit on and just past
    // these limits: 2048 fills one block, 2049 needs a second one for a single byte, and 4111
    // gives 257 chunks in three blocks, the last chunk having 4111 - 4096 = 15 bytes.
    const size_t sizes[] = {0, 1, 16, 17, 2048, 2049, 4111};
    for (size_t n : sizes)
    {
        SCOPED_TRACE(n);
        const Bytes data = Pattern(n);
        Store(data);
        // Both divisions round up, so zero bytes give no chunk and no block.
        const size_t nChunks = (n + 15) / 16;
        const size_t nBlocks = (nChunks + 127) / 128;

        std::map<std::wstring, RegValue> top = ReadValues(HKEY_CURRENT_USER, kArchive);
        // The count has to be checked first, because operator[] below adds a missing name with
        // type 0 and no data.
        ASSERT_EQ(7u, top.size());
        EXPECT_EQ((DWORD)REG_DWORD, top[L"data_size"].type);
        EXPECT_EQ(DwordBytes((DWORD)n), top[L"data_size"].data);
        EXPECT_EQ((DWORD)REG_SZ, top[L"data_integrity"].type);
        EXPECT_EQ(TextBytes(ChecksumOf(data)), top[L"data_integrity"].data);
        EXPECT_EQ((DWORD)REG_SZ, top[L"data_generator"].type);
        EXPECT_EQ(TextBytes(L"Calvadi registry archiver rev. 0"), top[L"data_generator"].data);
        EXPECT_EQ((DWORD)REG_SZ, top[L"library_version"].type);
        EXPECT_EQ(TextBytes(L"Calvadi v. 2.8.2.0"), top[L"library_version"].data);
        EXPECT_EQ(DwordBytes(16), top[L"data_line_size"].data);
        EXPECT_EQ(DwordBytes(128), top[L"data_block_size"].data);
        EXPECT_EQ(DwordBytes(0), top[L"data_fmt_rev"].data);
        EXPECT_EQ((DWORD)REG_DWORD, top[L"data_fmt_rev"].type);

        std::vector<std::wstring> blocks = SubKeys(HKEY_CURRENT_USER, kArchive);
        ASSERT_EQ(nBlocks, blocks.size());
        // Chunk numbers run on across blocks, so this counter is not reset: block 1 begins with
        // data_0x00000080.
        size_t nChunk = 0;
        for (size_t b = 0; b < nBlocks; b++)
        {
            const std::wstring blockPath = std::wstring(kArchive) + L"\\" + Hex8(L"block_0x", (DWORD)b);
            std::map<std::wstring, RegValue> chunks = ReadValues(HKEY_CURRENT_USER, blockPath);
            const size_t nInBlock = std::min<size_t>(128, nChunks - b * 128);
            ASSERT_EQ(nInBlock, chunks.size()) << "block " << b;
            for (size_t i = 0; i < nInBlock; i++, nChunk++)
            {
                const RegValue& v = chunks[Hex8(L"data_0x", (DWORD)nChunk)];
                // Every chunk is full except possibly the last. For 17 bytes, chunk 1 holds
                // min(16, 17 - 16) = 1 byte.
                const size_t nBytes = std::min<size_t>(16, n - nChunk * 16);
                EXPECT_EQ((DWORD)REG_BINARY, v.type);
                EXPECT_EQ(Bytes(data.begin() + nChunk * 16, data.begin() + nChunk * 16 + nBytes), v.data)
                    << "chunk " << nChunk;
            }
        }

        CMemFile loaded;
        ASSERT_TRUE(RegistryArchiveLoad(loaded, kArchive, HKEY_CURRENT_USER, true));
        // Checked before FileBytes, which moves the position.
        EXPECT_EQ(0u, loaded.GetPosition());
        EXPECT_EQ(data, FileBytes(loaded));
    }
}

TEST_F(RegistryArchiveTest, LoadRewindsTheFileAndAnEmptyArchiveLeavesItUntouched)
{
    Store(Pattern(40));
    CMemFile file;
    ASSERT_TRUE(RegistryArchiveLoad(file, kArchive));
    EXPECT_EQ(0u, file.GetPosition());
    EXPECT_EQ(40u, file.GetLength());

    Store(Bytes());
    CMemFile kept;
    // The three bytes and the position behind them show that loading an empty archive succeeds
    // without truncating or rewinding the file.
    kept.Write("xyz", 3);
    ASSERT_TRUE(RegistryArchiveLoad(kept, kArchive));
    EXPECT_EQ(3u, kept.GetLength());
    EXPECT_EQ(3u, kept.GetPosition());
}

TEST_F(RegistryArchiveTest, StoringAgainReplacesTheArchiveWithoutStaleBlocks)
{
    // 5000 bytes make 313 chunks, and (313 + 127) / 128 gives 3 blocks.
    Store(Pattern(5000)); // three blocks
    ASSERT_EQ(3u, SubKeys(HKEY_CURRENT_USER, kArchive).size());
    const Bytes second = Pattern(20);
    Store(second);
    std::vector<std::wstring> blocks = SubKeys(HKEY_CURRENT_USER, kArchive);
    ASSERT_EQ(1u, blocks.size());
    EXPECT_EQ(L"block_0x00000000", blocks[0]);
    // 20 bytes need two chunks. Without clearing, the 128 values of the former block 0 would still
    // be here.
    EXPECT_EQ(2u, ReadValues(HKEY_CURRENT_USER, std::wstring(kArchive) + L"\\block_0x00000000").size());
    CMemFile loaded;
    ASSERT_TRUE(RegistryArchiveLoad(loaded, kArchive));
    EXPECT_EQ(second, FileBytes(loaded));
}

// Each damage of a stored 40-byte archive is refused: false without the
// throw flag, the user exception with it.
TEST_F(RegistryArchiveTest, DamagedArchivesAreRefused)
{
    const std::wstring block0 = std::wstring(kArchive) + L"\\block_0x00000000";
    const Bytes data = Pattern(40);
    // This is the second chunk with one bit flipped. Length and type stay right, so the checksum
    // alone can reveal the change.
    Bytes changed(data.begin() + 16, data.begin() + 32);
    changed[5] ^= 0x01;
    std::wstring lower = ChecksumOf(data);
    for (wchar_t& c : lower)
        c = (wchar_t)towlower(c);
    // The text must contain at least one hex letter. Otherwise lower-casing would change nothing,
    // and the case below would store an undamaged archive.
    ASSERT_NE(lower, ChecksumOf(data));

    struct Damage
    {
        const char* what;
        std::function<void()> apply;
    };
    // The 40 bytes are stored as chunks of 16, 16 and 8. The last chunk is thus too long at 9
    // bytes, and a data_size of 41 asks for a ninth byte that is not there.
    const Damage damages[] = {
        {"changed byte", [&] { SetValue(block0, L"data_0x00000001", REG_BINARY, changed); }},
        {"lower-case checksum", [&] { SetValue(kArchive, L"data_integrity", REG_SZ, TextBytes(lower)); }},
        {"checksum too long",
         [&] { SetValue(kArchive, L"data_integrity", REG_SZ, TextBytes(ChecksumOf(data) + L" ")); }},
        {"checksum as binary", [&] { SetValue(kArchive, L"data_integrity", REG_BINARY, TextBytes(ChecksumOf(data))); }},
        {"missing checksum", [&] { RegDeleteKeyValueW(HKEY_CURRENT_USER, kArchive, L"data_integrity"); }},
        {"short chunk", [&] { SetValue(block0, L"data_0x00000000", REG_BINARY, Bytes(15, 0)); }},
        {"last chunk too long", [&] { SetValue(block0, L"data_0x00000002", REG_BINARY, Bytes(9, 0)); }},
        {"chunk as text", [&] { SetValue(block0, L"data_0x00000000", REG_SZ, Bytes(16, 'a')); }},
        {"missing chunk", [&] { RegDeleteKeyValueW(HKEY_CURRENT_USER, block0.c_str(), L"data_0x00000002"); }},
        {"size as binary", [&] { SetValue(kArchive, L"data_size", REG_BINARY, DwordBytes(40)); }},
        {"size too large", [&] { SetValue(kArchive, L"data_size", REG_DWORD, DwordBytes(41)); }},
        {"missing block", [&] { RegDeleteTreeW(HKEY_CURRENT_USER, block0.c_str()); }},
        {"missing archive", [&] { RegDeleteTreeW(HKEY_CURRENT_USER, kArchive); }},
    };
    for (const Damage& d : damages)
    {
        SCOPED_TRACE(d.what);
        // Storing afresh repairs what the previous round broke, so each damage is tested on its
        // own.
        Store(data);
        d.apply();
        CMemFile file;
        EXPECT_FALSE(RegistryArchiveLoad(file, kArchive, HKEY_CURRENT_USER, false));
        bool bThrown = false;
        try
        {
            CMemFile file2;
            RegistryArchiveLoad(file2, kArchive, HKEY_CURRENT_USER, true);
        }
        catch (CException* e)
        {
            // The type has to be read before Delete, which ends the life of the exception object.
            bThrown = e->IsKindOf(RUNTIME_CLASS(CUserException));
            e->Delete();
        }
        EXPECT_TRUE(bThrown);
    }
}

TEST_F(RegistryArchiveTest, NullPathAndUncreatableKeyFail)
{
    CMemFile file;
    file.Write("abc", 3);
    EXPECT_FALSE(RegistryArchiveStore(file, NULL));
    EXPECT_FALSE(RegistryArchiveLoad(file, NULL));
    bool bThrown = false;
    try
    {
        // With the flag set, a null path throws, unlike an archive key that cannot be created,
        // which is tested below.
        RegistryArchiveStore(file, NULL, HKEY_CURRENT_USER, true);
    }
    catch (CUserException* e)
    {
        bThrown = true;
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
    // The archive key itself cannot be made: false, never the exception.
    EXPECT_FALSE(RegistryArchiveStore(file, kArchive, (HKEY)NULL, true));
}

TEST_F(RegistryArchiveTest, DeleteKeyTreeRemovesNestedSubkeysAndKeepsTheKey)
{
    const std::wstring base = std::wstring(kRoot) + L"\\Tree";
    // Windows refuses to delete a key that still has subkeys, so the nested paths need a walk from
    // the bottom up. The two children of "a" also test deleting siblings while they are being
    // enumerated.
    for (const wchar_t* sub : {L"\\a\\b\\c", L"\\a\\d", L"\\e"})
    {
        HKEY h;
        ASSERT_EQ(ERROR_SUCCESS,
                  RegCreateKeyExW(HKEY_CURRENT_USER, (base + sub).c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &h, NULL));
        DWORD v = 1;
        RegSetValueExW(h, L"v", 0, REG_DWORD, (BYTE*)&v, 4);
        RegCloseKey(h);
    }
    // A value on the starting key itself, which has to survive because only the subkeys go.
    SetValue(base, L"kept", REG_DWORD, DwordBytes(7));
    CExtRegistry reg;
    ASSERT_EQ(ERROR_SUCCESS, reg.Open(HKEY_CURRENT_USER, base.c_str(), KEY_ALL_ACCESS));
    EXPECT_TRUE(DeleteRegistryKeyTree(reg));
    reg.Close();
    EXPECT_TRUE(SubKeys(HKEY_CURRENT_USER, base).empty());
    EXPECT_EQ(1u, ReadValues(HKEY_CURRENT_USER, base).count(L"kept"));
    // A null key handle is reported as a failure.
    EXPECT_FALSE(DeleteRegistryKeyTree(NULL));
}

} // namespace
