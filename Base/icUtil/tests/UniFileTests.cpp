/*
 * Tests writing and reading text files in UTF-16 and UTF-8, with and without a byte order mark.
 * Writing is judged by the raw bytes on disk, and reading starts from bytes the test laid down
 * itself, so an error shared by writer and reader cannot hide. Both sides meet in the scratch
 * folder, and a file has to be closed before the other side looks at it. Further tests cover
 * refused opens, calls on a closed file and the return values of the line functions.
 */
#include <gtest/gtest.h>
#include "utDM/uniFile.h"
#include "TestFiles.h"

#include <string>

namespace
{

// Saves the text under the given name and returns the raw bytes found on disk. The success flag
// travels separately, because a save can report false and still leave bytes behind.
Bytes Saved(const wchar_t* name, const std::wstring& text, int encoding, bool* result = nullptr)
{
    std::wstring path = ScratchPath(name);
    utTextBuffer_C buffer;
    buffer.Append(text.c_str(), int(text.size()));
    bool ok = buffer.SaveToFile(path.c_str(), encoding);
    if (result)
        *result = ok;
    return ReadAll(path);
}

std::wstring ReadAllChars(const std::wstring& path, int encoding, int* detected = nullptr)
{
    utUniFile_C file;
    std::wstring text;
    if (!file.Open(path.c_str(), utFileRead, encoding))
        return L"<not opened>";
    if (detected)
        *detected = file.GetEncoding();
    // ReadChar gives 0 at the end of the file, which stops the loop. On a closed file it gives
    // 0xFFFF, so the loop would not end without the check on Open.
    for (wchar_t c; (c = file.ReadChar()) != 0;)
        text += c;
    return text;
}

} // namespace

// The exact bytes of each encoding, including the sound handling of CR LF
// in UTF-16 and of characters outside the basic plane in UTF-8.
TEST(utUniFile, BytesOfEachEncoding)
{
    struct Case
    {
        std::wstring text;
        int encoding;
        Bytes bytes;
    };
    // In UTF-16 the writer puts a CR before an LF unless one is already there, so a CR LF pair is
    // not doubled; the UTF-8 forms write LF as it stands. U+1F600 is two units on Windows, D83D
    // and DE00, stored low byte first in UTF-16 but joined into one four-byte sequence in UTF-8.
    const Case cases[] = {
        {L"a\nb", utEncUtf16, {0xFF, 0xFE, 0x61, 0, 0x0D, 0, 0x0A, 0, 0x62, 0}},
        {L"a\nb", utEncUtf8Bom, {0xEF, 0xBB, 0xBF, 0x61, 0x0A, 0x62}},
        {L"a\nb", utEncUtf8, {0x61, 0x0A, 0x62}},
        {L"\u00E9", utEncUtf8, {0xC3, 0xA9}},
        {L"\U0001F600", utEncUtf8, {0xF0, 0x9F, 0x98, 0x80}},
        {L"\U0001F600", utEncUtf8Bom, {0xEF, 0xBB, 0xBF, 0xF0, 0x9F, 0x98, 0x80}},
        {L"\U0001F600", utEncUtf16, {0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}},
        {L"x\xD800y\xDC00", utEncUtf8, {0x78, 0x79}}, // lone halves dropped
        {L"a\r\nb\n", utEncUtf16, {0xFF, 0xFE, 0x61, 0, 0x0D, 0, 0x0A, 0, 0x62, 0, 0x0D, 0, 0x0A, 0}},
        {L"\r\r\n", utEncUtf16, {0xFF, 0xFE, 0x0D, 0, 0x0D, 0, 0x0A, 0}},
        {L"a\r\nb", utEncUtf8, {0x61, 0x0D, 0x0A, 0x62}},
    };
    int i = 0;
    for (const Case& c : cases)
    {
        bool ok = false;
        EXPECT_EQ(Saved(L"enc.txt", c.text, c.encoding, &ok), c.bytes) << "case " << i;
        EXPECT_TRUE(ok) << "case " << i++;
    }
}

TEST(utUniFile, SavingAnEmptyBufferWritesTheMarkAndReportsFalse)
{
    // Starts as true, so the false below must come from the save.
    bool ok = true;
    EXPECT_EQ(Saved(L"empty.txt", L"", utEncUtf8Bom, &ok), Bytes({0xEF, 0xBB, 0xBF}));
    EXPECT_FALSE(ok);
    utTextBuffer_C buffer;
    buffer.Append(L"x");
    // Detection makes no sense for writing. The refusal comes before the file is created.
    EXPECT_FALSE(buffer.SaveToFile(ScratchPath(L"never.txt").c_str(), utEncDetect));
    EXPECT_FALSE(Exists(ScratchPath(L"never.txt")));
}

TEST(utUniFile, ReadsUtf16Lines)
{
    std::wstring path = ScratchPath(L"lines.txt");
    WriteAll(path, {0xFF, 0xFE, 0x41, 0, 0x0D, 0, 0x0A, 0, 0x42, 0});
    utUniFile_C file;
    ASSERT_TRUE(file.Open(path.c_str(), utFileRead, utEncDetect));
    EXPECT_EQ(file.GetEncoding(), utEncUtf16);
    // The size is in bytes and includes the mark: 2 + 4 units * 2 = 10.
    EXPECT_EQ(file.GetSize(), 10);
    wchar_t* line = nullptr;
    // The LF is removed but the CR stays and is counted. At the end of the file the result is 0.
    EXPECT_EQ(file.ReadLine(line), 2);
    EXPECT_STREQ(line, L"A\r");
    EXPECT_EQ(file.ReadLine(line), 1);
    EXPECT_STREQ(line, L"B");
    EXPECT_EQ(file.ReadLine(line), 0);
    EXPECT_EQ(file.ReadChar(), 0);
    EXPECT_FALSE(file.Open(path.c_str(), utFileRead, utEncDetect)); // already open
    file.Close();
    // A closed file answers differently from one at its end: 0xFFFF instead of 0, and -1 with a
    // null line instead of 0.
    EXPECT_EQ(file.ReadChar(), 0xFFFF);
    EXPECT_EQ(file.ReadLine(line), -1);
    EXPECT_EQ(line, nullptr);
}

// Binary reading: a 0x1A byte and the byte pair 0D 0A inside units survive.
TEST(utUniFile, Utf16UnitsThatLookLikeControlBytes)
{
    std::wstring path = ScratchPath(L"binary.txt");
    // Stored low byte first, U+4E1A begins with 1A and U+0A0D becomes the bytes 0D 0A. Text mode
    // would end the file at the first and shorten the second.
    const std::wstring text = L"\u4E1A\u0A0D\u1A1A\u000D\u000Az";
    utTextBuffer_C buffer;
    buffer.Append(text.c_str(), int(text.size()));
    ASSERT_TRUE(buffer.SaveToFile(path.c_str(), utEncUtf16));
    EXPECT_EQ(ReadAllChars(path, utEncUtf16), text);
}

TEST(utUniFile, LinesLongerThan8192Units)
{
    std::wstring path = ScratchPath(L"long.txt");
    // More than twice 8192, so the line has to be put together from several pieces if it is read
    // in blocks of that size.
    std::wstring text(20000, L'w');
    text += L"\nend";
    utTextBuffer_C buffer;
    buffer.Append(text.c_str(), int(text.size()));
    ASSERT_TRUE(buffer.SaveToFile(path.c_str(), utEncUtf16));
    utUniFile_C file;
    ASSERT_TRUE(file.Open(path.c_str(), utFileRead, utEncUtf16));
    wchar_t* line = nullptr;
    EXPECT_EQ(file.ReadLine(line), 20001); // with the CR the writer put before LF
    EXPECT_EQ(std::wstring(line), std::wstring(20000, L'w') + L"\r");
    EXPECT_EQ(file.ReadLine(line), 3);
    EXPECT_STREQ(line, L"end");
}

TEST(utUniFile, OpenForReadingByMark)
{
    struct Case
    {
        Bytes bytes;
        int requested;
        bool opens;
        int encoding;
        std::wstring text;
    };
    // A requested encoding must agree with the mark, while detection falls back to UTF-8 when
    // there is none. Plain bytes are refused for utEncUtf8 when reading. In the first row the mark
    // is incomplete, so reading starts again at byte 0 and EF BB becomes one replacement character
    // before the A. An empty file opens and gives empty text.
    const Case cases[] = {
        {{0xEF, 0xBB, 0x41}, utEncDetect, true, utEncUtf8Bom, L"\uFFFDA"}, // back at byte 0
        {{0xEF, 0xBB, 0xBF, 0x41}, utEncDetect, true, utEncUtf8Bom, L"A"},
        {{0xEF, 0xBB, 0x41}, utEncUtf16, false, 0, L""},
        {{0x41, 0x42}, utEncUtf16, false, 0, L""},
        {{0x41, 0x42}, utEncUtf8, false, 0, L""},
        {{0xFF, 0xFE, 0x41, 0}, utEncUtf8, false, 0, L""},
        {{0xFF, 0xFE, 0x41, 0}, utEncUtf8Bom, false, 0, L""},
        {{0x41}, utEncDetect, true, utEncUtf8Bom, L"A"},
        {{}, utEncUtf8Bom, true, utEncUtf8Bom, L""},
    };
    std::wstring path = ScratchPath(L"mark.txt");
    int i = 0;
    for (const Case& c : cases)
    {
        WriteAll(path, c.bytes);
        utUniFile_C file;
        EXPECT_EQ(file.Open(path.c_str(), utFileRead, c.requested), c.opens) << "case " << i;
        EXPECT_EQ(file.IsOpen(), c.opens) << "case " << i;
        if (c.opens)
        {
            EXPECT_EQ(file.GetEncoding(), c.encoding) << "case " << i;
            // Closed first, because the helper opens the same path again.
            file.Close();
            EXPECT_EQ(ReadAllChars(path, c.requested), c.text) << "case " << i;
        }
        ++i;
    }
}

// Reading a UTF-8 file decodes it instead of stopping the program.
TEST(utUniFile, ReadsUtf8Text)
{
    std::wstring path = ScratchPath(L"utf8.txt");
    // The byte FF can start no sequence, and C3 is cut short by the line feed. Each becomes one
    // replacement character, and the line feed itself is kept.
    WriteAll(path, {0xEF, 0xBB, 0xBF, 'a', 0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80, 0xFF, 0xC3, '\n', 'z'});
    EXPECT_EQ(ReadAllChars(path, utEncUtf8Bom), L"a\u00E9\U0001F600\uFFFD\uFFFD\nz");
    utUniFile_C file;
    ASSERT_TRUE(file.Open(path.c_str(), utFileRead, utEncDetect));
    wchar_t* line = nullptr;
    // Units, not characters: a, the accented e, two for U+1F600 and two replacement characters
    // make 6.
    EXPECT_EQ(file.ReadLine(line), 6);
    EXPECT_EQ(file.ReadLine(line), 1);
    EXPECT_STREQ(line, L"z");
}

TEST(utUniFile, OpenErrors)
{
    std::wstring path = ScratchPath(L"untouched.txt");
    WriteAll(path, {1, 2, 3});
    utUniFile_C file;
    // Writing needs a definite encoding. The refusal comes before the file is emptied, so its
    // three bytes remain.
    EXPECT_FALSE(file.Open(path.c_str(), utFileWrite, utEncDetect));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(ReadAll(path), Bytes({1, 2, 3}));
    EXPECT_FALSE(file.Open(ScratchPath(L"missing.txt").c_str(), utFileRead, utEncDetect));
    // Opening for writing creates a file but not the folders above it.
    EXPECT_FALSE(file.Open(ScratchPath(L"no\\such\\folder.txt").c_str(), utFileWrite, utEncUtf16));
    EXPECT_FALSE(file.Open(nullptr, utFileRead, utEncDetect));
    EXPECT_EQ(file.WriteChar(L'a'), -1);
    EXPECT_EQ(file.WriteChars(L"a", 1), -1);
    EXPECT_EQ(file.WriteRaw(L"a", 1), -1);
    EXPECT_EQ(file.WriteLine(false, L"a", 1), -1);
    EXPECT_EQ(file.WriteFormatLine(false, L"a"), -1);
    EXPECT_EQ(file.ReadUnits(nullptr, 1), -1);

    ASSERT_TRUE(file.Open(path.c_str(), utFileRead, utEncDetect));
    // The refused write does not disturb reading: the next call asks for 8 bytes and gets all 3
    // from the start.
    EXPECT_EQ(file.WriteChar(L'a'), -1); // opened for reading
    unsigned char bytes[8];
    EXPECT_EQ(file.ReadBytes(bytes, 8), 3);
}

TEST(utUniFile, LineWriters)
{
    std::wstring path = ScratchPath(L"writers.txt");
    {
        utUniFile_C file;
        ASSERT_TRUE(file.Open(path.c_str(), utFileWrite, utEncUtf16));
        file.SetIndent(2);
        // A count of 0 means up to the terminator. The result counts the whole line: two tabs, two
        // letters and the LF.
        EXPECT_EQ(file.WriteLine(true, L"ab", 0), 5);
        // Five formatted units and the LF; false leaves out the indent. The line functions write a
        // bare LF even in UTF-16, unlike WriteChar.
        EXPECT_EQ(file.WriteFormatLine(false, L"%d|%.1f", 7, 2.5), 6);
        EXPECT_EQ(file.WriteRaw(L"\r", 0), 1);
        EXPECT_EQ(file.WriteChar(L'\n'), 1); // after a CR: no second CR
        EXPECT_TRUE(file.Close());
    }
    const Bytes expected = {0xFF, 0xFE, '\t', 0, '\t', 0, 'a', 0, 'b',  0, '\n', 0, '7',  0,
                            '|',  0,    '2',  0, '.',  0, '5', 0, '\n', 0, '\r', 0, '\n', 0};
    EXPECT_EQ(ReadAll(path), expected);

    {
        utUniFile_C file;
        ASSERT_TRUE(file.Open(path.c_str(), utFileWrite, utEncUtf8));
        file.SetIndent(1);
        file.WriteLine(true, L"\u00E9", 1); // UTF-8 files get encoded lines
        // In a wide format of the Microsoft runtime, %s takes a wide string. No explicit close
        // follows: the object ends with the block, before the bytes are read back.
        file.WriteFormatLine(false, L"%s", L"x");
    }
    EXPECT_EQ(ReadAll(path), Bytes({'\t', 0xC3, 0xA9, '\n', 'x', '\n'}));
}
