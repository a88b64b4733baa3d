/*
 * Checks the archive format from both sides. Archives written by Save are read back as raw bytes,
 * and archives assembled by hand are given to the extraction functions. A file is a 520-byte
 * header (512 bytes of comment, then count and magic), one 780-byte record per entry, and then the
 * contents back to back, with offsets counted from the start of the file. The archive functions
 * return 0 for success and 1 for failure, while SetComment returns true or false.
 */
#include "FileTar.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// Reads four bytes in the machine's own order, little-endian on Windows. Copying avoids an
// unaligned access. The range must lie inside the string, so callers assert the archive's size
// first.
uint32_t U32(const std::string& s, size_t at)
{
    uint32_t v = 0;
    memcpy(&v, s.data() + at, 4);
    return v;
}

// An archive made by hand, for names and numbers Save would never write.
std::string HandMade(uint32_t count, uint32_t magic, const std::vector<FileTarEntry>& entries,
                     const std::string& contents)
{
    FileTarHeader h;
    memset(&h, 0, sizeof h);
    // Taken from the caller and not from entries.size(), so a test can claim more records than it
    // supplies.
    h.count = count;
    h.magic = magic;
    // The structures are copied out byte for byte, so their layout in memory has to be the layout
    // in the file.
    std::string out(reinterpret_cast<char*>(&h), sizeof h);
    for (const FileTarEntry& e : entries)
        out.append(reinterpret_cast<const char*>(&e), sizeof e);
    return out + contents;
}

FileTarEntry Record(const std::wstring& name, uint32_t offset, uint32_t size, uint32_t kind)
{
    FileTarEntry e;
    memset(&e, 0, sizeof e);
    // At most 255 units are copied into zeroed memory, which leaves the name terminated even when
    // the source is longer.
    wcsncpy(e.name, name.c_str(), 255);
    e.offset = offset;
    e.size = size;
    e.kind = kind;
    return e;
}

class FileTarTest : public ::testing::Test
{
protected:
    TempFolder m_dir;
};

TEST_F(FileTarTest, SavedArchiveHasExactLayout)
{
    std::wstring base = m_dir / L"base";
    CreateDirectoryW(base.c_str(), NULL);
    CreateDirectoryW((base + L"\\folder").c_str(), NULL);
    WriteFileBytes(base + L"\\folder\\ten.bin", "0123456789");

    CFileTar tar;
    tar.SetBaseFolder(base.c_str());
    ASSERT_TRUE(tar.SetComment("notes"));
    EXPECT_EQ(0, tar.AddFolder(L"folder", "a folder"));
    EXPECT_EQ(0, tar.AddFile(L"folder\\ten.bin", "ten bytes"));
    std::wstring archive = m_dir / L"out.tar";
    ASSERT_EQ(0, tar.Save(archive.c_str()));

    std::string bytes = ReadFileBytes(archive);
    // The header takes 520 bytes, two records take 2 * 780 = 1560, and the contents take 10. The
    // contents therefore start at 2080.
    ASSERT_EQ(2090u, bytes.size());
    EXPECT_STREQ("notes", bytes.c_str());
    EXPECT_EQ(2u, U32(bytes, 512));
    EXPECT_EQ(0x01AD8C12u, U32(bytes, 516));
    // Folder record: running offset, size 0, kind 1.
    EXPECT_EQ(2080u, U32(bytes, 520));
    EXPECT_EQ(0u, U32(bytes, 524));
    // A record is offset (4), size (4), name (256 units, 512 bytes), comment (256) and kind (4),
    // 780 bytes in all. The comment starts at 520 within the record and the kind at 776.
    EXPECT_EQ(1u, U32(bytes, 520 + 776));
    EXPECT_STREQ("a folder", bytes.c_str() + 520 + 520);
    // File record.
    const size_t r2 = 520 + 780;
    // The same offset as the folder's, because a folder adds no contents and does not move the
    // running offset on.
    EXPECT_EQ(2080u, U32(bytes, r2));
    EXPECT_EQ(10u, U32(bytes, r2 + 4));
    // The name has 14 characters and a terminating 0, which makes 15 units or 30 bytes.
    EXPECT_EQ(0, memcmp(bytes.data() + r2 + 8, L"folder\\ten.bin", 30));
    EXPECT_STREQ("ten bytes", bytes.c_str() + r2 + 520);
    EXPECT_EQ(0u, U32(bytes, r2 + 776));
    EXPECT_EQ("0123456789", bytes.substr(2080));

    FileTarHeader header;
    ASSERT_EQ(0, CFileTar::ReadHeader(archive.c_str(), header));
    EXPECT_EQ(2u, header.count);
    EXPECT_STREQ("notes", header.comment);
    FileTarEntry entry;
    // Entries are counted from 1, so 2 is the file, while 0 and 3 lie outside the archive and are
    // refused.
    ASSERT_EQ(0, CFileTar::ReadEntry(archive.c_str(), entry, 2));
    EXPECT_STREQ(L"folder\\ten.bin", entry.name);
    EXPECT_EQ(1, CFileTar::ReadEntry(archive.c_str(), entry, 3));
    EXPECT_EQ(1, CFileTar::ReadEntry(archive.c_str(), entry, 0));
    EXPECT_EQ(1, CFileTar::ReadHeader((m_dir / L"none.tar").c_str(), header));

    std::wstring dest = m_dir / L"dest";
    CreateDirectoryW(dest.c_str(), NULL);
    EXPECT_EQ(0, CFileTar::ExtractAll(archive.c_str(), dest.c_str()));
    EXPECT_TRUE(IsFolder(dest + L"\\folder"));
    EXPECT_EQ("0123456789", ReadFileBytes(dest + L"\\folder\\ten.bin"));
    // The given path replaces the stored name, so the file is written as single.bin and not below
    // a folder.
    EXPECT_EQ(0, CFileTar::ExtractEntry(archive.c_str(), 2, (m_dir / L"single.bin").c_str()));
    EXPECT_EQ("0123456789", ReadFileBytes(m_dir / L"single.bin"));
    EXPECT_EQ(1, CFileTar::ExtractEntry(archive.c_str(), 3, (m_dir / L"x.bin").c_str()));
}

TEST_F(FileTarTest, EntryLimitsAndBadInput)
{
    WriteFileBytes(m_dir / L"one", "1");
    CFileTar tar;
    tar.SetBaseFolder(m_dir.Path().c_str());
    EXPECT_EQ(1, tar.AddFile(L"missing", ""));
    EXPECT_EQ(1, tar.AddFile(m_dir.Path().c_str(), ""));            // a folder is no file
    // The name field has room for 255 units and the terminating 0, so 256 is one too many. The
    // comment in the next call is one too long in the same way.
    EXPECT_EQ(1, tar.AddFile(std::wstring(256, L'n').c_str(), "")); // name too long
    EXPECT_EQ(1, tar.AddFolder(L"f", std::string(256, 'c').c_str()));
    // None of the refused calls may leave a half-made entry behind.
    EXPECT_EQ(0, tar.GetCount());
    // The same file is accepted again and again, since duplicates are not refused. The limit of
    // 1024 entries counts files and folders together, so afterwards both kinds of add fail.
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ(0, tar.AddFile(L"one", NULL)) << i;
    EXPECT_EQ(1, tar.AddFile(L"one", NULL));
    EXPECT_EQ(1, tar.AddFolder(L"f", NULL));
    EXPECT_EQ(1024, tar.GetCount());
    ASSERT_EQ(0, tar.Save((m_dir / L"full.tar").c_str()));
    // The last term is the contents: 1024 copies of a file of one byte. The total is 800264.
    EXPECT_EQ(520u + 1024 * 780 + 1024, ReadFileBytes(m_dir / L"full.tar").size());

    // 511 characters and the terminating 0 fill the 512-byte field. The longer comment is refused
    // and leaves this one in place.
    EXPECT_TRUE(tar.SetComment(std::string(511, 'c').c_str()));
    EXPECT_FALSE(tar.SetComment(std::string(512, 'c').c_str()));
    EXPECT_EQ(511u, strlen(tar.GetComment()));
}

TEST_F(FileTarTest, BaseFolderGetsBackslash)
{
    CFileTar tar;
    EXPECT_STREQ(L"", tar.GetBaseFolder());
    tar.SetBaseFolder(L"C:\\data");
    EXPECT_STREQ(L"C:\\data\\", tar.GetBaseFolder());
    tar.SetBaseFolder(L"C:\\data\\");
    EXPECT_STREQ(L"C:\\data\\", tar.GetBaseFolder());
    // Setting an empty folder gives a lone backslash, unlike the state before any folder was set,
    // which is empty.
    tar.SetBaseFolder(L"");
    EXPECT_STREQ(L"\\", tar.GetBaseFolder());
}

TEST_F(FileTarTest, SaveChecksEveryFileBeforeWriting)
{
    WriteFileBytes(m_dir / L"a", "aaaa");
    WriteFileBytes(m_dir / L"b", "bb");
    std::wstring archive = m_dir / L"out.tar";
    WriteFileBytes(archive, "previous archive");

    CFileTar tar;
    tar.SetBaseFolder(m_dir.Path().c_str());
    ASSERT_EQ(0, tar.AddFile(L"a", ""));
    ASSERT_EQ(0, tar.AddFile(L"b", ""));
    // The file existed when it was added and is gone at the time of saving.
    DeleteFileW((m_dir / L"a").c_str());
    EXPECT_EQ(1, tar.Save(archive.c_str()));
    // The old archive is still whole, so the missing file must have been noticed before the target
    // was opened for writing.
    EXPECT_EQ("previous archive", ReadFileBytes(archive));

    // A file that changed size after AddFile is stored as it is now.
    WriteFileBytes(m_dir / L"a", "aaaaaaaa");
    ASSERT_EQ(0, tar.Save(archive.c_str()));
    std::string bytes = ReadFileBytes(archive);
    ASSERT_EQ(520u + 2 * 780 + 10, bytes.size());
    EXPECT_EQ(8u, U32(bytes, 520 + 4));
    // b follows the 8 bytes that a has now, so its offset is 2080 + 8 = 2088 and not the 2084 its
    // size at AddFile would give.
    EXPECT_EQ(520u + 2 * 780 + 8, U32(bytes, 520 + 780));
    EXPECT_EQ("aaaaaaaabb", bytes.substr(520 + 2 * 780));

    EXPECT_EQ(1, tar.Save((m_dir / L"no\\such\\folder.tar").c_str()));
}

TEST_F(FileTarTest, HostileArchiveWritesNothingOutsideItsFolder)
{
    std::wstring outside = m_dir / L"outside";
    std::wstring dest = m_dir / L"dest";
    CreateDirectoryW(outside.c_str(), NULL);
    CreateDirectoryW(dest.c_str(), NULL);
    // The names climb with "..", directly or after a harmless first part, start at a root or a
    // drive, use a forward slash, hide dots behind a blank, double a backslash or contain a colon.
    // Only ok.txt is acceptable, and it stands last, so extraction has to carry on past the
    // refused ones.
    const std::wstring names[] = {
        L"..\\evil1.txt",         L"sub\\..\\..\\evil2.txt",
        outside + L"\\evil3.txt", L"\\evil4.txt",
        L"../evil5.txt",          L"..",
        L". .\\evil6.txt",        L"a\\\\b.txt",
        L"x:evil7.txt",           L"ok.txt",
    };
    const uint32_t count = sizeof names / sizeof names[0];
    // One record more than there are names, for past_end.txt: 520 + 11 * 780 = 9100. All records
    // point to the same four bytes there.
    const uint32_t start = 520 + (count + 1) * 780;
    std::vector<FileTarEntry> records;
    for (const std::wstring& n : names)
        records.push_back(Record(n, start, 4, 0));
    records.push_back(Record(L"past_end.txt", start, 100, 0)); // content beyond the file
    std::wstring archive = m_dir / L"evil.tar";
    WriteFileBytes(archive, HandMade(count + 1, FileTarMagic, records, "EVIL"));

    // The refused records make the whole call fail, although ok.txt is still written.
    EXPECT_EQ(1, CFileTar::ExtractAll(archive.c_str(), dest.c_str()));
    EXPECT_EQ("EVIL", ReadFileBytes(dest + L"\\ok.txt"));
    EXPECT_FALSE(PathExists(dest + L"\\past_end.txt"));
    for (const wchar_t* n : {L"evil1.txt", L"evil2.txt", L"evil4.txt", L"evil5.txt"})
        EXPECT_FALSE(PathExists(m_dir / n)) << n;
    EXPECT_FALSE(PathExists(outside + L"\\evil3.txt"));
    EXPECT_FALSE(PathExists(dest + L"\\evil6.txt"));

    // Counting what is in dest also catches leftovers that no check names, such as an empty folder
    // "a" or a file that was begun and given up.
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dest + L"\\*").c_str(), &fd);
    int entries = 0;
    // FindFirstFileW has already delivered the first entry, so it has to be counted before the
    // next one is fetched.
    do
    {
        // Adds 1 for a real entry and 0 for "." and "..", since wcscmp gives 0 for equal names.
        entries += wcscmp(fd.cFileName, L".") && wcscmp(fd.cFileName, L"..");
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    EXPECT_EQ(1, entries);
}

TEST_F(FileTarTest, ArchivesWithBadHeadersAreRefused)
{
    std::wstring dest = m_dir / L"dest";
    CreateDirectoryW(dest.c_str(), NULL);
    const uint32_t start = 520 + 780;
    std::vector<FileTarEntry> one{Record(L"file.txt", start, 2, 0)};

    std::wstring tooMany = m_dir / L"many.tar";
    // One above the limit of 1024. The single record in the file is valid, so the count alone has
    // to cause the refusal.
    WriteFileBytes(tooMany, HandMade(1025, FileTarMagic, one, "ab"));
    EXPECT_EQ(1, CFileTar::ExtractAll(tooMany.c_str(), dest.c_str()));
    EXPECT_EQ(1, CFileTar::ExtractEntry(tooMany.c_str(), 1, (dest + L"\\x").c_str()));

    std::wstring badMagic = m_dir / L"magic.tar";
    WriteFileBytes(badMagic, HandMade(1, 0x12345678, one, "ab"));
    EXPECT_EQ(1, CFileTar::ExtractAll(badMagic.c_str(), dest.c_str()));

    EXPECT_EQ(1, CFileTar::ExtractAll((m_dir / L"none.tar").c_str(), dest.c_str()));
    // Has to be checked before the truncated archive below, which does write file.txt.
    EXPECT_FALSE(PathExists(dest + L"\\file.txt"));
    EXPECT_FALSE(PathExists(dest + L"\\x"));

    // Records 2 and 3 are missing: the first is still extracted, the result fails.
    std::wstring truncated = m_dir / L"short.tar";
    // The file ends at 1302, while a second record would have to reach from 1300 to 2080.
    WriteFileBytes(truncated, HandMade(3, FileTarMagic, one, "ab"));
    EXPECT_EQ(1, CFileTar::ExtractAll(truncated.c_str(), dest.c_str()));
    EXPECT_EQ("ab", ReadFileBytes(dest + L"\\file.txt"));
}

} // namespace
