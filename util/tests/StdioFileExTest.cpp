/*
 * Checks CStdioFileEx by comparing the exact bytes it writes and the exact lines it reads, using
 * files in a temporary folder. Written sends texts through the class and reads the result as raw
 * bytes; Lines goes from raw bytes to decoded lines, so an error in one direction cannot hide
 * behind the same error in the other. The remaining tests drive the object directly to cover
 * seeking, flushing, counting and failed opens.
 */
#include "StdioFileEx.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace
{

class StdioFileExTest : public ::testing::Test
{
protected:
    std::wstring Path(const wchar_t* name) { return m_dir / name; }

    // Writes each text through a fresh file and returns the file's bytes.
    std::string Written(UINT flags, int codePage, std::initializer_list<const wchar_t*> texts)
    {
        // The name is reused by each call, so the flags must empty an existing file or bytes from
        // an earlier call would remain.
        std::wstring path = Path(L"out.txt");
        CStdioFileEx f;
        // -1 leaves the object's default code page in place.
        if (codePage != -1)
            f.SetCodePage(codePage);
        EXPECT_TRUE(f.Open(path.c_str(), flags));
        for (const wchar_t* t : texts)
            f.WriteString(t);
        // Closing first pushes buffered text to disk; reading earlier could miss it.
        f.Close();
        return ReadFileBytes(path);
    }

    std::vector<std::wstring> Lines(const std::string& bytes, UINT flags, int codePage = -1)
    {
        std::wstring path = Path(L"in.txt");
        WriteFileBytes(path, bytes);
        CStdioFileEx f;
        if (codePage != -1)
            f.SetCodePage(codePage);
        std::vector<std::wstring> lines;
        if (!f.Open(path.c_str(), flags))
            return lines;
        CString line;
        while (f.ReadString(line))
            lines.push_back((LPCTSTR)line);
        return lines;
    }

    TempFolder m_dir;
};

TEST_F(StdioFileExTest, UnicodeOutputIsExactLittleEndianWithOneMark)
{
    // The length is given because the zero bytes would otherwise end the string: 2 for the mark
    // and 2 for each of 4 characters make 10. The literal is split after \xFE because a following
    // a would be read as another hex digit.
    EXPECT_EQ(std::string("\xFF\xFE"
                          "a\0\r\0\n\0b\0",
                          10),
              Written(0x21001, -1, {L"a\r\nb"}));
    // A lone \n gains no \r, 0x1A passes through as text, and the second write adds no second
    // mark. U+4E2D comes out low byte first, as 2D 4E.
    EXPECT_EQ(std::string("\xFF\xFE"
                          "x\0\n\0y\0\x1A\0\xE9\0\x2D\x4E",
                          14),
              Written(0x21001, -1, {L"x\n", L"y\x1A\x00E9\x4E2D"}));
}

TEST_F(StdioFileExTest, UnicodeMarkGoesWhereverThePositionIsBackAtTheStart)
{
    const std::wstring path = Path(L"again.txt");
    CStdioFileEx f;
    ASSERT_TRUE(f.Open(path.c_str(), 0x21001));
    f.WriteString(L"ab");
    // The next write starts at position 0, so it lays the mark again over the old one and c lands
    // on a, not on the mark.
    f.SeekToBegin();
    f.WriteString(L"c");
    // SetLength empties the file and the seek returns to 0, so a mark is due again; the empty
    // write and the one after it must together produce just one.
    f.SetLength(0);
    f.Seek(0, CFile::begin);
    f.WriteString(L"");
    f.WriteString(L"d");
    f.Close();
    EXPECT_EQ(std::string("\xFF\xFE"
                          "d\0",
                          4),
              ReadFileBytes(path));

    ASSERT_TRUE(f.Open(path.c_str(), 0x21001));
    f.WriteString(L"ab");
    f.SeekToBegin();
    f.WriteString(L"c");
    f.Close();
    EXPECT_EQ(std::string("\xFF\xFE"
                          "c\0b\0",
                          6),
              ReadFileBytes(path));
}

TEST_F(StdioFileExTest, AFlushedTextIsInTheFileAtOnceAfterWhatTheStreamStillHeld)
{
    const std::wstring path = Path(L"flushed.txt");
    CStdioFileEx f;
    // The file is read below while still open, which needs a share mode that allows readers.
    ASSERT_TRUE(f.Open(path.c_str(),
                       CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite | CStdioFileEx::modeWriteUnicode));
    f.WriteStringFlushed(L"a\r\n");
    EXPECT_EQ(std::string("\xFF\xFE"
                          "a\0\r\0\n\0",
                          8),
              ReadFileBytes(path));
    // A buffered text goes first; an empty one adds nothing.
    f.WriteString(L"b");
    f.WriteStringFlushed(L"");
    f.WriteStringFlushed(L"\x4E2D\n");
    EXPECT_EQ(std::string("\xFF\xFE"
                          "a\0\r\0\n\0b\0\x2D\x4E\n\0",
                          14),
              ReadFileBytes(path));
    f.Close();

    // At the start of the file the mark comes first, once.
    ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CStdioFileEx::modeWriteUnicode));
    f.WriteStringFlushed(L"");
    f.WriteStringFlushed(L"c");
    f.Close();
    EXPECT_EQ(std::string("\xFF\xFE"
                          "c\0",
                          4),
              ReadFileBytes(path));
}

TEST_F(StdioFileExTest, CodePageOutput)
{
    const UINT binaryWrite = CFile::modeCreate | CFile::modeWrite | CFile::typeBinary;
    EXPECT_EQ("\xE9", Written(binaryWrite, 1252, {L"\x00E9"}));
    EXPECT_EQ("\x82", Written(binaryWrite, 437, {L"\x00E9"}));
    // U+4E2D has no place in code page 1252 and becomes #. The literal is split so that b is not
    // taken as part of the hex escape.
    EXPECT_EQ("a#b", Written(binaryWrite, 1252,
                             {L"a\x4E2D"
                              L"b"}));
    EXPECT_EQ("\xC3\xA9\xE4\xB8\xAD", Written(binaryWrite, 65001, {L"\x00E9\x4E2D"}));
    EXPECT_EQ("ab", Written(binaryWrite, 1252, {L"a", L"", L"b"}));
}

// A code page that refuses the conversion flags or the default character
// (UTF-7 refuses both) would otherwise write nothing and read empty lines:
// the user's text would be lost without a word.
TEST_F(StdioFileExTest, CodePagesThatRefuseTheConversionFlagsStillKeepTheText)
{
    const UINT binaryWrite = CFile::modeCreate | CFile::modeWrite | CFile::typeBinary;
    // U+00E9 in UTF-7: its 16 bits 00000000 11101001 split into 000000, 001110 and 1001 padded to
    // 100100, which are A, O and k in base64; + and - enclose the run.
    EXPECT_EQ("h+AOk-llo\r\n", Written(binaryWrite, 65000, {L"h\x00E9llo\r\n"}));
    typedef std::vector<std::wstring> Lines_;
    EXPECT_EQ((Lines_{L"h\x00E9llo", L"z"}), Lines("h+AOk-llo\r\nz", CFile::modeRead | CFile::typeBinary, 65000));
}

TEST_F(StdioFileExTest, ReadsUnicodeFileWithMark)
{
    const std::string bytes("\xFF\xFE"
                            "a\0\r\0\n\0",
                            8);
    typedef std::vector<std::wstring> Lines_;
    EXPECT_EQ(Lines_{L"a"}, Lines(bytes, CFile::modeRead | CFile::typeText));
    EXPECT_EQ(Lines_{L"a"}, Lines(bytes, CFile::modeRead));
    // A line feed ends a line with or without a carriage return before it, an empty line is kept,
    // and the last line needs no ending.
    EXPECT_EQ((Lines_{L"x\x4E2D", L"", L"z"}), Lines(std::string("\xFF\xFE"
                                                                 "x\0\x2D\x4E\n\0\r\0\n\0z\0",
                                                                 14),
                                                     CFile::modeRead));

    std::wstring path = Path(L"count.txt");
    WriteFileBytes(path, std::string("\xFF\xFE"
                                     "a\0b\0c\0d\0",
                                     10));
    EXPECT_TRUE(CStdioFileEx::HasUnicodeBom(path.c_str()));
    CStdioFileEx f;
    EXPECT_EQ(0u, f.GetCharCount());
    ASSERT_TRUE(f.Open(path.c_str(), CFile::modeRead | CFile::typeText));
    EXPECT_TRUE(f.IsFileUnicodeText());
    // The mark is not counted: (10 - 2) / 2 = 4.
    EXPECT_EQ(4u, f.GetCharCount());
}

TEST_F(StdioFileExTest, ReadsCodePageLines)
{
    typedef std::vector<std::wstring> Lines_;
    const UINT binaryRead = CFile::modeRead | CFile::typeBinary;
    EXPECT_EQ((Lines_{L"one", L"two"}), Lines("one\r\ntwo", binaryRead));
    // One carriage return is dropped at the end of a line, also at the end of the file without a
    // line feed. One inside a line stays, and of the two after x the first stays.
    EXPECT_EQ((Lines_{L"cr\rlf", L"x\r", L"end"}), Lines("cr\rlf\nx\r\r\nend\r", binaryRead));
    EXPECT_EQ((Lines_{L"caf\x00E9"}), Lines("caf\xE9\n", binaryRead, 1252));
    EXPECT_EQ((Lines_{L"\x00E9"}), Lines("\x82", binaryRead, 437));
    EXPECT_EQ((Lines_{L"\x00E9\x4E2D"}), Lines("\xC3\xA9\xE4\xB8\xAD\n", binaryRead, 65001));
    EXPECT_EQ((Lines_{L"text", L"mode"}), Lines("text\r\nmode\r\n", CFile::modeRead | CFile::typeText));
    EXPECT_EQ(Lines_{}, Lines("", binaryRead));

    // A line longer than the buffer arrives in chunks.
    std::string longLine(5000, 'q');
    // 4095 + 905 = 5000, so no character is lost at the split, and the line feed does not add an
    // empty third line.
    Lines_ chunks = Lines(longLine + "\n", binaryRead);
    ASSERT_EQ(2u, chunks.size());
    EXPECT_EQ(4095u, chunks[0].size());
    EXPECT_EQ(905u, chunks[1].size());

    std::wstring path = Path(L"plain.txt");
    WriteFileBytes(path, "abc\n");
    EXPECT_FALSE(CStdioFileEx::HasUnicodeBom(path.c_str()));
    EXPECT_FALSE(CStdioFileEx::HasUnicodeBom(Path(L"missing.txt").c_str()));
    CStdioFileEx f;
    ASSERT_TRUE(f.Open(path.c_str(), binaryRead));
    EXPECT_EQ(4u, f.GetCharCount());
}

TEST_F(StdioFileExTest, WrittenUnicodeReadsBack)
{
    std::wstring path = Path(L"round.txt");
    {
        // The inner scope destroys this object, which closes the file before it is reopened for
        // reading.
        CStdioFileEx f(path.c_str(), 0x21001);
        f.WriteString(L"first \x00E9\r\n");
        f.WriteString(L"second\r\n");
    }
    CStdioFileEx f;
    ASSERT_TRUE(f.Open(path.c_str(), CFile::modeRead | CFile::typeText));
    CString line;
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_STREQ(L"first \x00E9", line);
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_STREQ(L"second", line);
    EXPECT_FALSE(f.ReadString(line));
}

TEST_F(StdioFileExTest, OpenFailures)
{
    CStdioFileEx f;
    CFileException error;
    EXPECT_FALSE(f.Open(Path(L"no\\such\\dir.txt").c_str(), CFile::modeRead, &error));
    EXPECT_NE(CFileException::none, error.m_cause);
    EXPECT_FALSE(f.Open(Path(L"missing.txt").c_str(), CFile::modeRead));
    CString line;
    EXPECT_FALSE(f.ReadString(line));

    bool thrown = false;
    try
    {
        CStdioFileEx g(Path(L"missing.txt").c_str(), CFile::modeRead);
    }
    catch (CFileException* e)
    {
        thrown = true;
        // MFC exceptions caught by pointer must be freed with Delete.
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    EXPECT_NE(0u, CStdioFileEx::GetSystemCodePage());
}

} // namespace
