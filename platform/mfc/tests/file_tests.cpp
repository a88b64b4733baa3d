/*
 * Drives the disk, memory and buffered text file classes through open, write, seek, read and
 * close, then compares the outcome with raw bytes or with the block in memory. Each disk test
 * creates its TempDir before its file objects, so the folder is destroyed last, once the handles
 * inside it are closed. File objects are closed before ReadBytes looks at their content, because
 * text may still sit in a stream buffer. In the memory tests the point to follow is who owns the
 * block after Detach().
 */
#include <afx.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_util.h"

namespace
{

using Bytes = std::string;

TEST(CFileTest, OpenFailureReportsCauseAndName)
{
    TempDir dir;
    CString missing = dir.File(L"missing.bin");
    CFile f;
    CFileException e;
    // Given an exception object, Open() fills it and returns FALSE; the constructor further down
    // has no return value and throws for the same failure.
    EXPECT_FALSE(f.Open(missing, CFile::modeRead, &e));
    EXPECT_EQ(CFileException::fileNotFound, e.m_cause);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, e.m_lOsError);
    EXPECT_STREQ(missing, e.m_strFileName);
    TCHAR msg[512];
    ASSERT_TRUE(e.GetErrorMessage(msg, 512));
    EXPECT_NE(nullptr, wcsstr(msg, L"missing.bin"));

    try
    {
        CFile thrown(missing, CFile::modeRead);
        FAIL() << "no exception";
    }
    catch (CFileException* pe)
    {
        EXPECT_EQ(CFileException::fileNotFound, pe->m_cause);
        // The exception arrives as a heap pointer that the catcher must release.
        pe->Delete();
    }
}

TEST(CFileTest, ReadWriteSeekLengthAndStatus)
{
    TempDir dir;
    CString path = dir.File(L"data.bin");
    {
        CFile f(path, CFile::modeCreate | CFile::modeReadWrite);
        f.Write("0123456789", 10);
        EXPECT_EQ(10u, f.GetLength());
        EXPECT_EQ(4u, f.Seek(4, CFile::begin));
        char buf[4] = {};
        EXPECT_EQ(3u, f.Read(buf, 3));
        EXPECT_STREQ("456", buf);
        // The file has 10 bytes, so one back from the end is 10 - 1 = 9.
        EXPECT_EQ(9u, f.Seek(-1, CFile::end));
        f.SetLength(6);
        EXPECT_EQ(6u, f.GetLength());
        // This puts the position at 6, where nothing is left to read: the end of the file is a
        // count of 0, not an exception.
        f.SeekToEnd();
        EXPECT_EQ(0u, f.Read(buf, 3));
        EXPECT_STREQ(L"data.bin", f.GetFileName());
        EXPECT_STREQ(L"data", f.GetFileTitle());
        EXPECT_STREQ(path, f.GetFilePath());
    }
    EXPECT_EQ(Bytes("012345"), ReadBytes(path));

    // modeNoTruncate keeps the content.
    {
        CFile f(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        // modeCreate alone would have emptied the file; 6 is the length left by SetLength() above.
        EXPECT_EQ(6u, f.GetLength());
    }

    CFileStatus st;
    ASSERT_TRUE(CFile::GetStatus(path, st));
    EXPECT_EQ(6u, st.m_size);
    EXPECT_GT(st.m_mtime.GetTime(), 0);
    // For a name that does not exist GetStatus() returns FALSE, while Remove() at the end of this
    // test throws.
    EXPECT_FALSE(CFile::GetStatus(dir.File(L"none"), st));

    CString moved = dir.File(L"moved.bin");
    CFile::Rename(path, moved);
    EXPECT_EQ(Bytes("012345"), ReadBytes(moved));
    CFile::Remove(moved);
    EXPECT_THROW(CFile::Remove(moved), CFileException*);
}

TEST(CFileTest, ExclusiveByDefaultSharedOnRequest)
{
    TempDir dir;
    CString path = dir.File(L"share.txt");
    CFile a(path, CFile::modeCreate | CFile::modeWrite);
    CFile b;
    CFileException e;
    // The first open gave no share flag, so even a reader is refused while it lasts.
    EXPECT_FALSE(b.Open(path, CFile::modeRead, &e));
    EXPECT_EQ(CFileException::sharingViolation, e.m_cause);
    a.Close();
    CFile c(path, CFile::modeRead | CFile::shareDenyNone);
    // Two handles coexist only if each permits the other's access, so both opens pass
    // shareDenyNone. The failed open left b closed and fit for reuse.
    EXPECT_TRUE(b.Open(path, CFile::modeRead | CFile::shareDenyNone, &e));
}

// The options the system keeps for a handle (its mode information).
ULONG HandleMode(HANDLE h)
{
    typedef LONG(WINAPI * Query_F)(HANDLE, void*, void*, ULONG, int);
    // Found at run time, so the test needs no import library for ntdll.
    const Query_F query = (Query_F)(void*)GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationFile");
    // Has the layout of IO_STATUS_BLOCK: a pointer-sized status, then a pointer-sized count.
    struct
    {
        void* status;
        ULONG_PTR information;
    } io = {};
    ULONG mode = 0;
    const int kModeInformation = 16;
    // Status 0 means success. A missing function or failed query gives all ones, since 0 is itself
    // a possible mode.
    return query != NULL && query(h, &io, &mode, sizeof mode, kModeInformation) == 0 ? mode : ~0u;
}

TEST(CFileTest, WriteThroughIsAskedOfTheSystemOnlyWhenWanted)
{
    TempDir dir;
    const ULONG kWriteThrough = 0x2;
    for (bool wanted : {false, true})
    {
        CFile f(dir.File(L"through.txt"), CFile::modeCreate | CFile::modeWrite | (wanted ? CFile::osWriteThrough : 0));
        const ULONG mode = HandleMode(f.m_hFile);
        // All ones would also have the write-through bit set, so a failed query must stop the test
        // before the bit is looked at.
        ASSERT_NE(~0u, mode);
        EXPECT_EQ(wanted, (mode & kWriteThrough) != 0);
    }
}

TEST(CMemFileTest, GrowsInStepsOfGrowBy)
{
    CMemFile f(16);
    std::vector<BYTE> data(100);
    for (size_t i = 0; i < data.size(); i++)
        data[i] = (BYTE)i;
    f.Write(data.data(), 10);
    // The first 10 bytes fit one step of 16. Reaching 100 takes seven steps, 7 * 16 = 112, so this
    // write has to enlarge the block and keep what it held.
    f.Write(data.data() + 10, 90);
    EXPECT_EQ(100u, f.GetLength());
    EXPECT_EQ(100u, f.GetPosition());

    f.SeekToBegin();
    std::vector<BYTE> back(120);
    EXPECT_EQ(100u, f.Read(back.data(), 120));
    EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin()));

    // A gap made by seeking past the end reads as zeros.
    f.Seek(110, CFile::begin);
    // One byte at position 110 makes the length 111 and leaves bytes 100 to 109 as the gap.
    f.Write("Z", 1);
    EXPECT_EQ(111u, f.GetLength());
    f.Seek(100, CFile::begin);
    BYTE gap[11];
    ASSERT_EQ(11u, f.Read(gap, 11));
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(0, gap[i]);
    EXPECT_EQ('Z', gap[10]);

    EXPECT_THROW(f.Seek(-1, CFile::begin), CFileException*);

    // Taken before Detach(), which leaves the file empty and passes the block to the test, to be
    // released with free().
    ULONGLONG len = f.GetLength();
    BYTE* p = f.Detach();
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0, memcmp(p, data.data(), 100));
    free(p);
    EXPECT_EQ(0u, f.GetLength());
    EXPECT_EQ(111u, len);
}

TEST(CMemFileTest, AttachedBytesAreReadInPlaceAndNeverResized)
{
    BYTE caller[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    CMemFile f(caller, sizeof caller); // no growth: the bytes are the file
    EXPECT_EQ(8u, f.GetLength());
    char buf[4] = {};
    f.Read(buf, 3);
    EXPECT_STREQ("abc", buf);

    void* start;
    void* max;
    f.SeekToBegin();
    // A count of (UINT)-1 asks for all that remains. The rewind matters: after the read of 3 bytes
    // only 5 would remain.
    EXPECT_EQ(8u, f.GetBufferPtr(CFile::bufferRead, (UINT)-1, &start, &max));
    EXPECT_EQ(caller, start); // no copy

    f.Seek(6, CFile::begin);
    f.Write("XY", 2); // fits
    EXPECT_EQ('X', caller[6]);
    // The position is now 8, the end of the array, and a block without growth cannot be enlarged.
    // The failed write leaves the length alone.
    EXPECT_THROW(f.Write("!", 1), CMemoryException*);
    EXPECT_EQ(8u, f.GetLength());
    // Detach() gives back the caller's own stack array, so there is nothing to free.
    EXPECT_EQ(caller, f.Detach());
}

TEST(CMemFileTest, AttachedWithGrowthMovesToOwnBlock)
{
    BYTE caller[4] = {1, 2, 3, 4};
    CMemFile f;
    f.Attach(caller, sizeof caller, 8); // room for a file that starts empty
    EXPECT_EQ(0u, f.GetLength());
    f.Write("abc", 3);
    EXPECT_EQ(0, memcmp(caller, "abc\x04", 4));
    // 3 + 3 = 6 bytes exceed the 4 of the array, so the content moves to a new block and "def" is
    // written only there.
    f.Write("def", 3);
    EXPECT_EQ(6u, f.GetLength());
    BYTE* p = f.Detach();
    // Fatal, because the free() below must not be given the stack array.
    ASSERT_NE(caller, p);
    EXPECT_EQ(0, memcmp(p, "abcdef", 6));
    EXPECT_EQ(0, memcmp(caller, "abc\x04", 4)); // left as it was when the file moved
    free(p);
}

// --- buffered text files ---------------------------------------------------

struct WriteCase
{
    const char* name;
    UINT flags;
    const wchar_t* text;
    // Bytes rather than a C string: the UTF-16 rows contain zeros and pass their length
    // explicitly.
    Bytes expected;
};

TEST(CStdioFileTest, WrittenBytesPerMode)
{
    // Text mode turns LF into CR LF and narrows the characters, so the euro sign becomes 0x80.
    // Binary mode stores each character low byte first: U+4E1A becomes 1A 4E, which appears as
    // "\x1aN".
    const WriteCase cases[] = {
        {"text translates LF", CFile::modeCreate | CFile::modeWrite | CFile::typeText, L"a\nb\n", Bytes("a\r\nb\r\n")},
        {"text is the default", CFile::modeCreate | CFile::modeWrite, L"x\n", Bytes("x\r\n")},
        {"text converts to the ANSI code page", CFile::modeCreate | CFile::modeWrite | CFile::typeText, L"\u00e9\u20ac",
         Bytes("\xE9\x80")},
        {"binary writes UTF-16 as it is", CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, L"a\nb",
         Bytes("a\0\n\0b\0", 6)},
        {"0x21001 writes exact UTF-16LE", 0x21001, L"a\r\nb\u4e1a\x1a", Bytes("a\0\r\0\n\0b\0\x1aN\x1a\0", 12)},
    };
    TempDir dir;
    for (const WriteCase& c : cases)
    {
        CString path = dir.File(L"out.txt");
        {
            CStdioFile f;
            CFileException e;
            ASSERT_TRUE(f.Open(path, c.flags, &e)) << c.name;
            f.WriteString(c.text);
        }
        EXPECT_EQ(c.expected, ReadBytes(path)) << c.name;
    }
}

TEST(CStdioFileTest, TextModeReadsLinesWithoutLineEnds)
{
    TempDir dir;
    CString path = dir.File(L"in.txt");
    // CR LF and a bare LF both end a line, a lone CR stays in the text, and the last line counts
    // although nothing ends it.
    WriteBytes(path, Bytes("first\r\nsecond\n\r\nlone\rcr\ncaf\xE9"));
    CStdioFile f(path, CFile::modeRead | CFile::typeText);
    std::vector<std::wstring> lines;
    CString line;
    // The return value ends the loop, not an empty line, since the third line is empty and valid.
    while (f.ReadString(line))
        lines.push_back((LPCTSTR)line);
    EXPECT_EQ((std::vector<std::wstring>{L"first", L"second", L"", L"lone\rcr", L"caf\u00e9"}), lines);
    EXPECT_FALSE(f.ReadString(line));
    EXPECT_TRUE(line.IsEmpty());
}

TEST(CStdioFileTest, BinaryModeReadsUtf16Lines)
{
    TempDir dir;
    CString path = dir.File(L"in16.txt");
    // The literal is split after \xFE because a following 'a' would be taken as another hex digit.
    // The length is 2 bytes of mark plus six characters of 2 bytes, 14. U+4E1A contains the byte
    // 0x1A, which text mode would take as the end of the file.
    WriteBytes(path, Bytes("\xFF\xFE"
                           "a\0\r\0\n\0\x1aN\n\0z\0",
                           14));
    CStdioFile f(path, CFile::modeRead | CFile::typeBinary);
    WORD bom = 0;
    // Reads the mark off first, or it would become part of the first line.
    f.Read(&bom, 2);
    EXPECT_EQ(0xFEFF, bom);
    CString line;
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_STREQ(L"a\r", (LPCTSTR)line); // only the LF is the line end
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_STREQ(L"\u4e1a", (LPCTSTR)line);
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_STREQ(L"z", (LPCTSTR)line);
    EXPECT_FALSE(f.ReadString(line));
}

TEST(CStdioFileTest, ReadStringIntoBufferKeepsLineEndAndSplitsLongLines)
{
    TempDir dir;
    CString path = dir.File(L"buf.txt");
    WriteBytes(path, Bytes("abcdefgh\r\nxy"));
    CStdioFile f(path, CFile::modeRead);
    TCHAR buf[5];
    // A buffer of 5 holds 4 characters and the terminator. The line therefore comes as "abcd",
    // "efgh" and a lone LF, so the LF, not the end of a call, tells that a line is complete.
    ASSERT_NE(nullptr, f.ReadString(buf, 5));
    EXPECT_STREQ(L"abcd", buf);
    ASSERT_NE(nullptr, f.ReadString(buf, 5));
    EXPECT_STREQ(L"efgh", buf);
    ASSERT_NE(nullptr, f.ReadString(buf, 5));
    EXPECT_STREQ(L"\n", buf);
    ASSERT_NE(nullptr, f.ReadString(buf, 5));
    EXPECT_STREQ(L"xy", buf);
    EXPECT_EQ(nullptr, f.ReadString(buf, 5));
}

TEST(CStdioFileTest, PositionLengthAndStreamAccess)
{
    TempDir dir;
    CString path = dir.File(L"pos.txt");
    CStdioFile f(path, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary);
    EXPECT_EQ(0u, f.GetPosition());
    f.Write("abc", 3);
    fputs("de", f.m_pStream); // the stream is open to derived classes
    EXPECT_EQ(5u, f.GetPosition());
    // The length must include the 5 bytes that may still be buffered, and asking for it must not
    // move the position, which is checked before and after.
    EXPECT_EQ(5u, f.GetLength());
    EXPECT_EQ(5u, f.GetPosition());
    f.SeekToBegin();
    char buf[6] = {};
    EXPECT_EQ(5u, f.Read(buf, 5));
    EXPECT_STREQ("abcde", buf);
    f.SetLength(2);
    EXPECT_EQ(2u, f.GetLength());
    f.Close();
    EXPECT_EQ(nullptr, f.m_pStream);
    EXPECT_EQ(Bytes("ab"), ReadBytes(path));
    // After Close() the stream pointer is null, and a write has to throw rather than use it.
    EXPECT_THROW(f.WriteString(L"x"), CFileException*);
}

TEST(CStdioFileTest, OpenFailureLeavesNoStream)
{
    TempDir dir;
    CStdioFile f;
    CFileException e;
    EXPECT_FALSE(f.Open(dir.File(L"nope\\x.txt"), CFile::modeRead | CFile::typeText, &e));
    // The folder "nope" is missing, so the cause is a bad path and not a missing file.
    EXPECT_EQ(CFileException::badPath, e.m_cause);
    EXPECT_EQ(nullptr, f.m_pStream);
    EXPECT_THROW(CStdioFile(dir.File(L"none.txt"), CFile::modeRead), CFileException*);
}

} // namespace
