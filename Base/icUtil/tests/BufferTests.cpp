/*
 * Tests the growing buffers for text, bytes and files, and the line reader built on text. The
 * cases pin down capacity steps, terminators, refused input and what survives a failed allocation.
 * File cases work on scratch paths, and the allocation case swaps the buffers' shared allocator
 * for a while.
 */
#include <gtest/gtest.h>
#include "utDM/uniFile.h"
#include "TestFiles.h"

#include <string>

TEST(utTextBuffer, GrowsIn8192UnitSteps)
{
    utTextBuffer_C buffer(100);
    EXPECT_EQ(buffer.GetCapacity(), 8192);
    std::wstring units(8190, L'u');
    // 8190 units plus a terminator make 8191, still below the capacity of 8192, so no growth is
    // due.
    EXPECT_TRUE(buffer.Append(units.c_str(), int(units.size())));
    EXPECT_EQ(buffer.GetCapacity(), 8192);
    buffer.Clear();
    EXPECT_EQ(buffer.GetLength(), 0);
    // One unit more makes 8191 + 1 = 8192. The capacity must stay above length plus terminator, so
    // this append takes a second step to 16384.
    units += L'v';
    EXPECT_TRUE(buffer.Append(units.c_str(), int(units.size())));
    EXPECT_EQ(buffer.GetCapacity(), 16384);

    std::wstring big(40000, L'b');
    EXPECT_TRUE(buffer.Append(big.c_str())); // far past one step at once
    // 8191 units were there already, and 40000 more make 48191.
    EXPECT_EQ(buffer.GetLength(), 48191);
    EXPECT_EQ(buffer.GetCapacity() % 8192, 0);
    EXPECT_GT(buffer.GetCapacity(), buffer.GetLength() + 1);
    EXPECT_EQ(buffer.GetText()[buffer.GetLength()], 0);
    EXPECT_FALSE(buffer.Append(nullptr));
}

TEST(utTextBuffer, AppendLineIndentsAndEndsWithLf)
{
    utTextBuffer_C buffer;
    buffer.SetIndent(2);
    buffer.AppendLine(L"<a>");
    buffer.SetIndent(0);
    // A null line still writes its line feed, and the length 2 in the next call cuts "xyz" to
    // "xy".
    buffer.AppendLine(nullptr);
    buffer.AppendLine(L"xyz", 2);
    EXPECT_STREQ(buffer.GetText(), L"\t\t<a>\n\nxy\n");
}

TEST(utTextReader, HandsOutLinesAndRestoresTheText)
{
    // Lines are handed out in pieces of at most 4 units, so "cdefgh" arrives as "cdef" and "gh",
    // while the empty line stays a piece of its own.
    utTextReader_C reader(4);
    reader.Append(L"ab\ncdefgh\n\nlast");
    const std::wstring original = reader.GetText();
    reader.BeginRead();
    std::vector<std::wstring> lines;
    while (const wchar_t* line = reader.NextLine())
        lines.push_back(line);
    reader.EndRead();
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"ab", L"cdef", L"gh", L"", L"last"}));
    // Comparing by length rather than up to the first zero also reveals a terminator left inside
    // the text by the pass.
    EXPECT_EQ(std::wstring(reader.GetText(), reader.GetLength()), original);
    EXPECT_EQ(reader.NextLine(), nullptr); // no pass active
}

TEST(utByteBuf, CapacityGrowsByMultiples)
{
    utByteBuf_C buffer;
    unsigned char bytes[64] = {1, 2, 3};
    EXPECT_FALSE(buffer.Append(0, bytes));
    EXPECT_TRUE(buffer.Append(10, bytes));
    EXPECT_EQ(buffer.GetCapacity(), 64);
    EXPECT_TRUE(buffer.Append(54, bytes));
    EXPECT_EQ(buffer.GetLength(), 64);
    // 10 + 54 = 64 bytes would fill the block exactly, yet it grows: the capacity stays above the
    // length.
    EXPECT_EQ(buffer.GetCapacity(), 128);
    // The second append starts at offset 10, so offset 11 holds its second byte, 2.
    EXPECT_EQ(buffer.GetData()[11], 2);
    buffer.Clear();
    EXPECT_EQ(buffer.GetLength(), 0);
    EXPECT_EQ(buffer.GetData()[0], 0);
}

TEST(utFileBuf, LoadAndSave)
{
    std::wstring path = ScratchPath(L"filebuf.bin");
    Bytes data(20480);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = (unsigned char)(i * 7 + 1);
    WriteAll(path, data);

    // A buffer made with 1 loads and refuses to save; one made with 2, further down, saves and
    // refuses to load.
    utFileBuf_C loader(1);
    ASSERT_TRUE(loader.LoadFile(path.c_str()));
    EXPECT_EQ(loader.GetCapacity(), 40960);
    ASSERT_EQ(loader.GetLength(), 20480);
    EXPECT_EQ(Bytes(loader.GetData(), loader.GetData() + 20480), data);
    // The byte after the data is zero, so loaded text can be read as a terminated string.
    EXPECT_EQ(loader.GetData()[20480], 0);
    EXPECT_FALSE(loader.SaveFile(path.c_str())); // load mode
    // A missing file, a folder and an empty file all count as failed loads.
    EXPECT_FALSE(loader.LoadFile(ScratchPath(L"nothing.bin").c_str()));
    EXPECT_FALSE(loader.LoadFile(ScratchFolder().c_str()));
    WriteAll(ScratchPath(L"zero.bin"), Bytes());
    EXPECT_FALSE(loader.LoadFile(ScratchPath(L"zero.bin").c_str()));

    utFileBuf_C saver(2);
    EXPECT_FALSE(saver.LoadFile(path.c_str()));
    EXPECT_FALSE(saver.SaveFile(path.c_str())); // nothing to save
    for (int i = 0; i < 50000; ++i)
        ASSERT_TRUE(saver.AppendByte((unsigned char)i));
    EXPECT_FALSE(saver.Append(0, "x"));
    EXPECT_GT(saver.GetCapacity(), saver.GetLength());
    std::wstring out = ScratchPath(L"saved.bin");
    ASSERT_TRUE(saver.SaveFile(out.c_str()));
    Bytes back = ReadAll(out);
    ASSERT_EQ(back.size(), 50000u);
    // The counter wraps at 256, so the last byte is 49999 - 195 * 256 = 79.
    EXPECT_EQ(back[49999], (unsigned char)49999);

    EXPECT_FALSE(utWriteFile(out.c_str(), 0, "x"));
    // Folders missing from the path are not created; the write fails.
    EXPECT_FALSE(utWriteFile(ScratchPath(L"no\\dir\\x.bin").c_str(), 1, "x"));
}

TEST(utTextBuffer, AppendsItsOwnTextWhileGrowing)
{
    utTextBuffer_C buffer;
    std::wstring half(5000, L'h');
    buffer.Append(half.c_str());
    // The source lies inside the block being replaced. 5000 + 5000 units exceed 8192, so the old
    // block must stay readable until its text has been copied.
    buffer.Append(buffer.GetText(), buffer.GetLength()); // grows past 8192 units
    EXPECT_EQ(std::wstring(buffer.GetText()), half + half);
}

// Emptying a buffer whose growth failed (capacity 0, as a bare resize would
// leave it) loses the text built so far, and an append after that writes
// past the new block at the old length. The data stays and the append fails.
TEST(Buffers, AFailedGrowthKeepsTheDataAndFailsTheAppend)
{
    // The destructor puts the former allocator back at the end of the scope, so later appends and
    // other tests get memory again.
    struct FailingAlloc
    {
        FailingAlloc() : old(utSetBufferAlloc([](size_t) -> void* { return nullptr; })) {}
        ~FailingAlloc() { utSetBufferAlloc(old); }
        utBufferAlloc_F old;
    };
    // The sizes sit just below a step: 8000 more units cannot fit in 8192, nor can 60 + 10 bytes
    // fit in 64, so these appends must ask for memory.
    std::wstring units(8000, L't');
    std::string bytes(20000, 'b');

    utTextBuffer_C text(0);
    ASSERT_TRUE(text.Append(units.c_str()));
    utFileBuf_C file(2);
    ASSERT_TRUE(file.Append(int(bytes.size()), bytes.data()));
    utByteBuf_C serial;
    ASSERT_TRUE(serial.Append(60, bytes.data()));
    {
        FailingAlloc failing;
        EXPECT_FALSE(text.Append(units.c_str()));
        EXPECT_FALSE(text.AppendLine(units.c_str()));
        EXPECT_FALSE(file.Append(int(bytes.size()), bytes.data()));
        EXPECT_FALSE(serial.Append(10, bytes.data()));
    }
    EXPECT_EQ(8000, text.GetLength());
    EXPECT_EQ(8192, text.GetCapacity());
    EXPECT_EQ(units, std::wstring(text.GetText()));
    EXPECT_EQ(20000, file.GetLength());
    EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(file.GetData()), file.GetLength()));
    EXPECT_EQ(60, serial.GetLength());
    EXPECT_EQ(64, serial.GetCapacity());

    // With memory back, the appends go on after the kept data.
    EXPECT_TRUE(text.Append(L"x"));
    EXPECT_EQ(units + L"x", std::wstring(text.GetText()));
    // Unlike the single unit above, which fits the kept 8192, this append needs a new block: 70
    // bytes exceed 64.
    EXPECT_TRUE(serial.Append(10, bytes.data()));
    EXPECT_EQ(70, serial.GetLength());
}
