// CExtBitmap: BMP bytes, hostile streams, conversions, pixels and drawing.
#include "PaintTestHarness.h"
#include "paint/ExtBitmap.h"

#include <vector>

namespace
{

// Builds BMP streams byte by byte in memory, feeds them to CExtBitmap, and checks what comes back
// through its pixels, scan lines, header and saved bytes. The helpers at the top form a loop: a
// stream is composed, loaded, saved through an archive and loaded again, so the reader and the
// writer are checked against each other as well as against fixed bytes. Later tests start from GDI
// probe bitmaps and draw into a small off-screen surface whose pixels are then read. Several of
// them change the global paint manager holder, so the order of saving, replacing and restoring its
// members matters. Coordinates count from the top, while the BMP streams store the bottom row
// first unless the height is negative.
typedef std::vector<BYTE> Bytes;

// Appends the low n bytes of v, lowest first, as BMP fields are stored: 0x4D42 with n = 2 gives
// 0x42, 0x4D, the letters "BM". n must not exceed 4, since a shift by 32 or more is undefined for
// a DWORD.
void Put(Bytes& b, DWORD v, int n)
{
    for (int i = 0; i < n; ++i)
        b.push_back((BYTE)(v >> (8 * i)));
}

// A BMP stream: file header (offset given or computed), info header of biSize
// bytes, then the rest as given.
Bytes Bmp(int width, int height, int bpp, DWORD compression, const Bytes& afterHeader, DWORD clrUsed = 0,
          DWORD biSize = 40, DWORD offBits = 0)
{
    Bytes b;
    Put(b, 0x4D42, 2);
    Put(b, 0, 4);
    Put(b, 0, 4);
    // An offset left at 0 is written as 0, so the loader has to work out from the header, masks
    // and colour table where the pixels start.
    Put(b, offBits, 4);
    Put(b, biSize, 4);
    Put(b, (DWORD)width, 4);
    // A negative height keeps its two's complement bits through the cast, so -2 is stored as FE FF
    // FF FF and marks a top-down image.
    Put(b, (DWORD)height, 4);
    Put(b, 1, 2);
    Put(b, (DWORD)bpp, 2);
    Put(b, compression, 4);
    Put(b, 0, 4);
    Put(b, 0, 4);
    Put(b, 0, 4);
    Put(b, clrUsed, 4);
    Put(b, clrUsed, 4);
    // The forty basic bytes are written whatever biSize says. A larger size adds zeros, which a
    // test may patch later; a smaller one, such as 12, changes only the size field.
    for (DWORD i = 40; i < biSize; ++i)
        b.push_back(0);
    b.insert(b.end(), afterHeader.begin(), afterHeader.end());
    return b;
}

// Returns the exact bytes SaveToArchive produces, so tests can index header fields or load them
// again.
Bytes Save(const CExtBitmap& bmp, bool rle8)
{
    CMemFile file;
    {
        // The archive buffers its output and flushes it when destroyed. Its block must end before
        // the length is taken, or the tail of the stream could be left out.
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(bmp.SaveToArchive(ar, false, rle8));
    }
    Bytes out((size_t)file.GetLength());
    // Writing left the file position at the end, so a read without this seek would return nothing.
    file.SeekToBegin();
    file.Read(out.data(), (UINT)out.size());
    return out;
}

bool Load(CExtBitmap& bmp, const Bytes& bytes, bool enableThrow = false)
{
    return bmp.LoadFromBuffer(bytes.data(), (UINT)bytes.size(), false, enableThrow);
}

// An 8-bit image whose rows are given top first.
CExtBitmap Make8(const std::vector<Bytes>& rows)
{
    // The colour table comes first, 256 greys with entry i equal to (i, i, i), because the header
    // written below gives no colour count and an 8-bit image then has a full table.
    Bytes body;
    for (int i = 0; i < 256; ++i)
        Put(body, (DWORD)(i * 0x010101), 4);
    // The first row sets the width for all of them, so rows must not be empty and its rows must
    // have equal lengths.
    const int w = (int)rows[0].size(), h = (int)rows.size();
    const DWORD pitch = CExtBitmap::GetRowPitch(w, 8);
    // A positive height means bottom-up storage, so the last given row goes into the stream first.
    for (int r = h - 1; r >= 0; --r)
    {
        Bytes row = rows[r];
        // Rows are padded to the DWORD-aligned pitch: a row of 2 pixels takes 4 bytes, one of 300
        // stays at 300.
        row.resize(pitch, 0);
        body.insert(body.end(), row.begin(), row.end());
    }
    CExtBitmap bmp;
    EXPECT_TRUE(Load(bmp, Bmp(w, h, 8, BI_RGB, body)));
    return bmp;
}

// Returns the raw colour table index, not a colour. The scan line is counted from the top, and
// nothing here checks x or y.
BYTE Index8(const CExtBitmap& bmp, int x, int y)
{
    return bmp.GetScanLine(y)[x];
}

TEST(Bitmap, Rle8BytesAndRoundTrip)
{
    // Both rows are 300 wide, more than the 255 pixels one RLE8 run can hold, so the encoder has
    // to split runs. resize appends 298 nines after 1 and 2.
    Bytes longRun(300, 7), twoBytes = {1, 2};
    twoBytes.resize(300, 9);
    CExtBitmap bmp = Make8({longRun, twoBytes});
    Bytes saved = Save(bmp, true);
    // File header 14, info header 40, then 256 table entries of 4 bytes: the codes start at 1078.
    const DWORD offBits = 54 + 4 * 256;
    // Fatal on purpose: the iterator arithmetic below would be undefined on a shorter stream.
    ASSERT_GT(saved.size(), offBits);
    // The compression field starts at 14 + 16 = 30, and its low byte is enough for this small
    // value.
    EXPECT_EQ(1u, saved[30]); // BI_RLE8
    // Bottom row first: the row "1, 2, then 298 nines" ...
    Bytes expected = {0x01, 1, 0x01, 2, 255, 9, 43, 9, 0, 0,
                      // ... then the row of 300 sevens, then the end of the bitmap.
                      255, 7, 45, 7, 0, 0, 0, 1};
    EXPECT_EQ(expected, Bytes(saved.begin() + offBits, saved.end()));
    // Three bytes are enough here: 1078 + 18 code bytes is 1096, or 0x448.
    EXPECT_EQ(saved.size(), (size_t)(saved[2] | saved[3] << 8 | saved[4] << 16)); // bfSize

    CExtBitmap back;
    ASSERT_TRUE(Load(back, saved));
    EXPECT_EQ(8, back.GetBPP());
    for (int x = 0; x < 300; ++x)
    {
        ASSERT_EQ(7, Index8(back, x, 0));
        ASSERT_EQ(x < 2 ? x + 1 : 9, Index8(back, x, 1));
    }
}

TEST(Bitmap, Rle8LiteralsAndLongLiteralRuns)
{
    Bytes row;
    // Neighbours differ by 7 modulo 256, so outside the planted run nothing can be packed as a
    // repeat.
    for (int i = 0; i < 300; ++i)
        row.push_back((BYTE)(i * 7 + 1)); // no two neighbours equal
    // Pixels 9 to 12 all become 64. That leaves 9 literals before the run and 287 after it, and
    // since an absolute block holds at most 255 pixels, the second stretch has to be split.
    row[10] = row[11] = row[12] = row[9]; // a run of four inside
    CExtBitmap bmp = Make8({row});
    CExtBitmap back;
    ASSERT_TRUE(Load(back, Save(bmp, true)));
    for (int x = 0; x < 300; ++x)
        ASSERT_EQ(row[x], Index8(back, x, 0)) << x;
}

TEST(Bitmap, RleDecodersStayInsideTheImage)
{
    Bytes table;
    for (int i = 0; i < 256; ++i)
        Put(table, 0, 4);
    // RLE8, 4 x 2: an over-long run, end of line, a delta of one column, an
    // absolute run of 3 with its pad byte, end of bitmap.
    Bytes rle8 = table;
    // In pairs: nine fives for a row of 4, end of line, a move by (1, 0), three literals 7, 8, 9
    // with a pad to an even count, then the end code.
    Bytes codes = {9, 5, 0, 0, 0, 2, 1, 0, 0, 3, 7, 8, 9, 0, 0, 1};
    rle8.insert(rle8.end(), codes.begin(), codes.end());
    CExtBitmap b8;
    ASSERT_TRUE(Load(b8, Bmp(4, 2, 8, BI_RLE8, rle8)));
    // Stored row 0 is the bottom row (y = 1).
    EXPECT_EQ((Bytes{5, 5, 5, 5}), Bytes(b8.GetScanLine(1), b8.GetScanLine(1) + 4));
    // Column 0 was jumped over by the delta and no code wrote it, so it reads 0.
    EXPECT_EQ((Bytes{0, 7, 8, 9}), Bytes(b8.GetScanLine(0), b8.GetScanLine(0) + 4));

    // RLE4, 5 x 1: a run of 3 alternating nibbles, an absolute run of 3 that
    // passes the row's end (no pad for 3 pixels), end.
    Bytes rle4;
    // The 4-bit format needs a table of 16 entries before its codes, since the header gives no
    // colour count.
    for (int i = 0; i < 16; ++i)
        Put(rle4, 0, 4);
    // The run 3, 0x12 gives the pixels 1, 2, 1. The absolute block holds 4, 5, 6, but only two
    // columns are left, so 6 is dropped. Its three nibbles fill two bytes, already an even count.
    Bytes codes4 = {3, 0x12, 0, 3, 0x45, 0x60, 0, 1};
    rle4.insert(rle4.end(), codes4.begin(), codes4.end());
    CExtBitmap b4;
    ASSERT_TRUE(Load(b4, Bmp(5, 1, 4, BI_RLE4, rle4)));
    const BYTE* line = b4.GetScanLine(0);
    // Two pixels share a byte with the left one in the high nibble, so 1 2 1 4 5 packs to 12 14
    // 5-. The last low nibble lies past the fifth pixel and stays 0.
    EXPECT_EQ(0x12, line[0]);
    EXPECT_EQ(0x14, line[1]);
    EXPECT_EQ(0x50, line[2]);

    // A stream that ends before the end code: the load fails.
    Bytes cut(rle8.begin(), rle8.end() - 3);
    CExtBitmap broken;
    EXPECT_FALSE(Load(broken, Bmp(4, 2, 8, BI_RLE8, cut)));
    // A failed load must leave the bitmap empty, even though rows had already been decoded from
    // this stream.
    EXPECT_TRUE(broken.IsEmpty());
}

TEST(Bitmap, EveryDepthRoundTripsByteForByte)
{
    for (int bpp : {1, 4, 8, 16, 24, 32})
    {
        // An odd width leaves spare bits or padding at the depths below 32: 7 pixels take 7 bits
        // at 1 bpp, and 21 bytes in a pitch of 24 at 24 bpp.
        const int w = 7, h = 3;
        Bytes body;
        // The table size decides how many entries precede the pixels. If it disagreed with the
        // loader, the pixels would be read from the wrong place.
        const int colours = CExtBitmap::GetColorTableSize(bpp);
        for (int i = 0; i < colours; ++i)
            Put(body, (DWORD)(i * 0x030507), 4);
        const DWORD pitch = CExtBitmap::GetRowPitch(w, bpp);
        Bytes pixels;
        for (DWORD i = 0; i < pitch * h; ++i)
            pixels.push_back((BYTE)(i * 37 + 11));
        // The fourth byte gets known values from 0 to 180 across each row. They are not all zero,
        // and the loader is expected to report an alpha mask for this image although BI_RGB
        // declares none.
        if (bpp == 32)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    pixels[y * pitch + 4 * x + 3] = (BYTE)(x * 30);
        body.insert(body.end(), pixels.begin(), pixels.end());
        CExtBitmap bmp;
        ASSERT_TRUE(Load(bmp, Bmp(w, h, bpp, BI_RGB, body, 0))) << bpp;
        EXPECT_EQ(bpp, bmp.GetBPP());
        EXPECT_EQ(bpp == 32 ? 0xFF000000u : 0u, bmp.GetAlphaMask());
        Bytes saved = Save(bmp, false);
        CExtBitmap back;
        ASSERT_TRUE(Load(back, saved)) << bpp;
        for (int y = 0; y < h; ++y)
        {
            // Row padding is not part of the picture.
            const size_t used = ((size_t)w * bpp + 7) / 8;
            ASSERT_EQ(Bytes(bmp.GetScanLine(y), bmp.GetScanLine(y) + used),
                      Bytes(back.GetScanLine(y), back.GetScanLine(y) + used))
                << bpp << " row " << y;
        }
        // A 16-bit BI_RGB stream implies 5-5-5 pixels. The writer spells that layout out, so the
        // masks follow the 54 header bytes and the first is red, 0x7C00.
        if (bpp == 16)
        {
            EXPECT_EQ(3u, saved[30]); // BI_BITFIELDS with its masks
            EXPECT_EQ(0x7C00u, (DWORD)(saved[54] | saved[55] << 8));
        }
    }
}

TEST(Bitmap, SixteenBitFiveSixFiveKeepsItsMasks)
{
    Bytes body;
    // Under BI_BITFIELDS with a 40-byte header the red, green and blue masks follow the header,
    // ahead of the pixels. The two 16-bit pixels fill exactly one 4-byte row, so no padding is
    // added.
    Put(body, 0xF800, 4);
    Put(body, 0x07E0, 4);
    Put(body, 0x001F, 4);
    Put(body, 0x07E0, 2); // pure green
    Put(body, 0xF800, 2); // pure red
    CExtBitmap bmp;
    ASSERT_TRUE(Load(bmp, Bmp(2, 1, 16, BI_BITFIELDS, body)));
    // Channels are widened to the full range: six green bits all set read as 255, not 252.
    EXPECT_EQ(RGB(0, 255, 0), bmp.GetPixelColor(0, 0));
    EXPECT_EQ(RGB(255, 0, 0), bmp.GetPixelColor(1, 0));
    CExtBitmap back;
    // RLE8 is asked for although the image has 16 bits. The round trip has to keep the colours and
    // masks all the same.
    ASSERT_TRUE(Load(back, Save(bmp, true)));
    EXPECT_EQ(RGB(0, 255, 0), back.GetPixelColor(0, 0));
    // Writing only red keeps the green and blue bits.
    RGBQUAD q = {0xFF, 0x00, 0xF8, 0};
    ASSERT_TRUE(back.SetPixel(0, 0, q, true, false, false, false));
    EXPECT_EQ(RGB(255, 255, 0), back.GetPixelColor(0, 0));
}

TEST(Bitmap, ThirtyTwoBitsWithoutAlphaAreWrittenOpaque)
{
    Bytes body;
    Put(body, 0xFF0000, 4);
    Put(body, 0x00FF00, 4);
    Put(body, 0x0000FF, 4);
    Put(body, 0x00112233, 4); // fourth byte 0: no alpha in a BI_BITFIELDS image
    CExtBitmap bmp;
    ASSERT_TRUE(Load(bmp, Bmp(1, 1, 32, BI_BITFIELDS, body)));
    // The masks name only three channels, so the unused fourth byte, 0, must not be taken for full
    // transparency.
    EXPECT_EQ(0u, bmp.GetAlphaMask());
    CExtBitmap back;
    ASSERT_TRUE(Load(back, Save(bmp, false)));
    BYTE alpha = 0;
    // After the round trip the pixel has alpha 255: the writer fills the unused byte, since a
    // reader that does treat it as alpha would see an invisible image if it stayed 0.
    EXPECT_EQ(RGB(0x11, 0x22, 0x33), back.GetPixelColor(0, 0, &alpha));
    EXPECT_EQ(255, alpha);
}

TEST(Bitmap, HostileHeadersAreRefused)
{
    // 64 bytes are more than a 4 x 2 image at 24 bits needs (12 * 2 = 24), so those cases fail
    // because of the named field and not for want of data. A 16 x 16 image needs 48 * 16 = 768
    // bytes, which makes the same buffer too short.
    Bytes pixels(64, 0);
    // Pairs a label for failure messages with a whole stream. The huge sizes matter because their
    // byte count, such as 100000 * 100000 * 4, does not fit in 32 bits, so a wrapped product could
    // pass for a small image.
    struct Case
    {
        const char* what;
        Bytes stream;
    } cases[] = {
        {"width 0", Bmp(0, 2, 24, BI_RGB, pixels)},
        {"negative width", Bmp(-4, 2, 24, BI_RGB, pixels)},
        {"height 0", Bmp(4, 0, 24, BI_RGB, pixels)},
        {"huge", Bmp(100000, 100000, 32, BI_RGB, pixels)},
        {"overflowing", Bmp(0x7FFFFFFF, 0x7FFFFFFF, 32, BI_RGB, pixels)},
        {"two bits", Bmp(4, 2, 2, BI_RGB, pixels)},
        {"core header", Bmp(4, 2, 24, BI_RGB, pixels, 0, 12)},
        {"short pixels", Bmp(16, 16, 24, BI_RGB, pixels)},
        {"short header", Bytes(30, 0x42)},
    };
    for (const Case& c : cases)
    {
        CExtBitmap bmp;
        EXPECT_FALSE(Load(bmp, c.stream)) << c.what;
        EXPECT_TRUE(bmp.IsEmpty()) << c.what;
        // Serialised data is read the same way.
        Bytes serial;
        // Serialised bitmaps begin with a 4-byte form word, so the stream is put behind a 0 to
        // reach the same reader.
        Put(serial, 0, 4);
        serial.insert(serial.end(), c.stream.begin(), c.stream.end());
        CMemFile file(serial.data(), (UINT)serial.size());
        CArchive ar(&file, CArchive::load);
        CExtBitmap stored;
        // Serialize may either throw or return for a refused stream. Both are accepted, and only
        // the empty result is required.
        try
        {
            stored.Serialize(ar);
        }
        catch (CException* e)
        {
            // MFC exceptions are caught by pointer and the handler has to delete them.
            e->Delete();
        }
        EXPECT_TRUE(stored.IsEmpty()) << c.what;
    }
    CExtBitmap bmp;
    bool thrown = false;
    try
    {
        // With enableThrow set the same kind of failure must surface as an exception rather than
        // as a false return.
        Load(bmp, Bmp(16, 16, 24, BI_RGB, pixels), true);
    }
    catch (CException* e)
    {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

TEST(Bitmap, NewerHeadersAndPixelOffsetsAreHonoured)
{
    // A 124-byte header with red, green, blue and alpha masks, and a gap before the pixels.
    Bytes body;
    // The gap shows whether the stored offset is used. Reading straight after the header would
    // start with these two zeros and give red 0x11 instead of 0x33.
    Put(body, 0, 2); // gap
    Put(body, 0x80332211, 4);
    // The pixel offset is 14 + 124 + 2 = 140. Bmp fills the header beyond its first forty bytes
    // with zeros, so the masks are patched in next.
    Bytes stream = Bmp(1, 1, 32, BI_BITFIELDS, body, 0, 124, 14 + 124 + 2);
    // In this header the masks lie inside it, at stream offsets 54, 58, 62 and 66, and not after
    // it. The fourth one declares alpha.
    for (int i = 0; i < 4; ++i)
    {
        DWORD mask = i == 0 ? 0xFF0000 : i == 1 ? 0x00FF00 : i == 2 ? 0x0000FF : 0xFF000000;
        for (int k = 0; k < 4; ++k)
            stream[14 + 40 + 4 * i + k] = (BYTE)(mask >> (8 * k));
    }
    CExtBitmap bmp;
    ASSERT_TRUE(Load(bmp, stream));
    EXPECT_EQ(0xFF000000u, bmp.GetAlphaMask());
    BYTE alpha = 0;
    // 0x80332211 is stored as 11 22 33 80, which the masks read as blue, green, red and alpha.
    EXPECT_EQ(RGB(0x33, 0x22, 0x11), bmp.GetPixelColor(0, 0, &alpha));
    EXPECT_EQ(0x80, alpha);
}

TEST(Bitmap, TopDownStreamsAndShortColourTables)
{
    for (int bpp : {8, 24, 32})
    {
        Bytes body;
        // Only three entries are written, the greys 0x10, 0x20 and 0x30, and the header's colour
        // count says so. A loader that assumed 256 would look for the pixels far beyond the end of
        // the data.
        if (bpp == 8)
            for (int i = 0; i < 3; ++i)
                Put(body, (DWORD)(0x101010 * (i + 1)), 4);
        const DWORD pitch = CExtBitmap::GetRowPitch(2, bpp);
        // The first row in the stream is filled with 1 and the second with 2, padding included, so
        // one byte of each scan line tells which row it holds.
        for (int row = 0; row < 2; ++row)
            for (DWORD i = 0; i < pitch; ++i)
                body.push_back((BYTE)(row == 0 ? 1 : 2));
        CExtBitmap bmp;
        ASSERT_TRUE(Load(bmp, Bmp(2, -2, bpp, BI_RGB, body, bpp == 8 ? 3 : 0))) << bpp;
        EXPECT_EQ(CSize(2, 2), bmp.GetSize());
        EXPECT_EQ(1, bmp.GetScanLine(0)[0]) << bpp; // the stream's first row is the top
        EXPECT_EQ(2, bmp.GetScanLine(1)[0]) << bpp;
        if (bpp == 8)
        {
            // The colour table follows the 40-byte info header in the bitmap's own memory.
            const RGBQUAD* table = (const RGBQUAD*)((const BYTE*)bmp.GetInfoHeader() + 40);
            EXPECT_EQ(0x20, table[1].rgbRed);
            // The missing entries are filled with zeros. Neither term can be negative, so a zero
            // sum proves both are 0.
            EXPECT_EQ(0, table[3].rgbRed + table[255].rgbRed);
            // The table is widened to 256 entries and the count in the header follows, so an index
            // of 3 or more still finds an entry.
            EXPECT_EQ(256u, bmp.GetInfoHeader()->biClrUsed);
        }
    }
}

TEST(Bitmap, SerialisedFormWordThenBmp)
{
    CExtBitmap empty;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        empty.Serialize(ar);
    }
    // An empty bitmap is stored as the 4-byte form word alone, with no BMP after it.
    EXPECT_EQ(4u, file.GetLength());

    CExtBitmap bmp;
    ASSERT_TRUE(bmp.FromHBITMAP(MakeProbeBitmap(2, 1, [](int x, int) { return x ? 0x80402010u : 0xFF0000FFu; }), NULL,
                                false, true));
    // This call marks the pixels as premultiplied, and the next one scales the colours by alpha.
    // The flag alone would make reads divide values that had never been multiplied.
    bmp.SetPreMultiplied(true);
    bmp.PreMultiplyRGBChannels(true);
    CMemFile out;
    {
        CArchive ar(&out, CArchive::store);
        bmp.Serialize(ar);
    }
    // Serialize changes the object it stores: it divides the colours back and clears the flag, so
    // the caller's bitmap is straight afterwards.
    EXPECT_FALSE(bmp.IsPreMultiplied()); // stored straight, and left so
    out.SeekToBegin();
    CExtBitmap back;
    {
        CArchive ar(&out, CArchive::load);
        back.Serialize(ar);
    }
    BYTE alpha = 0;
    // Multiplied and divided back with integer division: c * 128 / 255 * 255 / 128.
    EXPECT_EQ(RGB(63, 31, 15), back.GetPixelColor(1, 0, &alpha));
    EXPECT_EQ(0x80, alpha);
}

TEST(Bitmap, Make32AndGdiCopies)
{
    Bytes body;
    // Three bytes, 33 22 11, make one pixel as blue, green, red. The zero after them pads the row
    // to 4 bytes.
    Put(body, 0x112233, 3);
    body.push_back(0);
    CExtBitmap bmp;
    ASSERT_TRUE(Load(bmp, Bmp(1, 1, 24, BI_RGB, body)));
    EXPECT_EQ(0u, bmp.GetAlphaMask());
    ASSERT_TRUE(bmp.Make32());
    EXPECT_EQ(32, bmp.GetBPP());
    // Going from 24 to 32 bits adds an alpha channel that is fully opaque, so the picture looks
    // the same when blended.
    EXPECT_EQ(0xFF000000u, bmp.GetAlphaMask());
    BYTE alpha = 0;
    EXPECT_EQ(RGB(0x11, 0x22, 0x33), bmp.GetPixelColor(0, 0, &alpha));
    EXPECT_EQ(255, alpha);

    // Alpha grows by 16 per column, green by 40 per row, and blue is the column, so each pixel
    // identifies its position: (3, 2) has alpha 48, green 80 and blue 3.
    HBITMAP probe = MakeProbeBitmap(4, 3, [](int x, int y) { return (DWORD)((x * 16) << 24 | (y * 40) << 8 | x); });
    CExtBitmap kept, opaque, part;
    // The last argument decides what happens to the source's alpha: true keeps it, false makes
    // every pixel opaque, as the alpha checks below show.
    ASSERT_TRUE(kept.FromHBITMAP(probe, NULL, false, true));
    ASSERT_TRUE(opaque.FromHBITMAP(probe, NULL, false, false));
    kept.GetPixelColor(3, 2, &alpha);
    EXPECT_EQ(48, alpha);
    opaque.GetPixelColor(3, 2, &alpha);
    EXPECT_EQ(255, alpha);
    EXPECT_EQ(RGB(0, 80, 3), opaque.GetPixelColor(3, 2));
    // Right and bottom are exclusive, so the first rectangle is 3 x 2 and ends exactly at the
    // image's edge. The second reaches one column too far.
    RECT inside = {1, 1, 4, 3}, beyond = {1, 1, 5, 3};
    ASSERT_TRUE(part.FromBitmapPart(opaque, &inside));
    EXPECT_EQ(CSize(3, 2), part.GetSize());
    EXPECT_EQ(RGB(0, 40, 1), part.GetPixelColor(0, 0));
    // A part that sticks out is refused rather than clipped, and the target loses the picture it
    // held from the earlier successful call.
    EXPECT_FALSE(part.FromBitmapPart(opaque, &beyond));
    EXPECT_TRUE(part.IsEmpty());
    ::DeleteObject(probe);

    CExtBitmap missing;
    // No resource is expected under this number. The default call reports that by returning false,
    // and the call with the last argument true throws a CUserException.
    EXPECT_FALSE(missing.LoadFromResource(MAKEINTRESOURCE(29999)));
    bool thrown = false;
    try
    {
        missing.LoadFromResource(MAKEINTRESOURCE(29999), RT_BITMAP, NULL, false, true);
    }
    catch (CUserException* e)
    {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

TEST(Bitmap, DuplicatesGiveABottomUpSectionWithItsPixelsOrAScreenBitmap)
{
    // Red counts columns in steps of 50 and green rows in steps of 60, so a pixel's colour gives
    // its source position.
    HBITMAP probe = MakeProbeBitmap(4, 3, [](int x, int y) { return (DWORD)((x * 50) << 16 | (y * 60) << 8 | 7); });
    const RECT part = {1, 1, 4, 3};
    void* bits = nullptr;
    HBITMAP section = DuplicateBitmapHandle(probe, &part, &bits);
    ASSERT_NE(nullptr, section);
    DIBSECTION ds = {};
    // GetObject fills and returns a whole DIBSECTION only for a DIB section. For a
    // device-dependent bitmap it returns the smaller BITMAP size.
    ASSERT_EQ((int)sizeof ds, ::GetObject(section, sizeof ds, &ds));
    EXPECT_EQ(32, ds.dsBm.bmBitsPixel);
    EXPECT_EQ(3, ds.dsBmih.biWidth);
    EXPECT_EQ(2, ds.dsBmih.biHeight) << "bottom-up";
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    // The first stored row is the part's bottom one: source row 2.
    EXPECT_EQ((DWORD)(50 << 16 | 120 << 8 | 7), ((const DWORD*)bits)[0] & 0xFFFFFF);
    // Three 4-byte pixels need no padding, so index 3 begins the second stored row. Index 3 + 2 is
    // its last column, source (3, 1): red 150, green 60. The mask drops the top byte, which is not
    // part of the colour.
    EXPECT_EQ((DWORD)(150 << 16 | 60 << 8 | 7), ((const DWORD*)bits)[3 + 2] & 0xFFFFFF);
    ::DeleteObject(section);

    // Without the pixels: a screen bitmap, even from a monochrome one.
    const WORD ones[8] = {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0};
    HBITMAP mono = ::CreateBitmap(8, 8, 1, 1, ones);
    HBITMAP screenCopy = DuplicateBitmapHandle(mono);
    ASSERT_NE(nullptr, screenCopy);
    BITMAP bm = {};
    ::GetObject(screenCopy, sizeof bm, &bm);
    HDC screen = ::GetDC(NULL);
    // Bits per pixel and planes are multiplied on both sides, because a device may divide its
    // colour depth between them.
    EXPECT_EQ(::GetDeviceCaps(screen, BITSPIXEL) * ::GetDeviceCaps(screen, PLANES), bm.bmBitsPixel * bm.bmPlanes);
    ::ReleaseDC(NULL, screen);
    // Left equals right, so the part has no area. bits still holds the address from the deleted
    // section, and the failed call must reset it to null.
    const RECT empty = {2, 2, 2, 5};
    EXPECT_EQ(nullptr, DuplicateBitmapHandle(mono, &empty, &bits));
    EXPECT_EQ(nullptr, bits);
    EXPECT_EQ(nullptr, DuplicateBitmapHandle(NULL));
    ::DeleteObject(screenCopy);
    ::DeleteObject(mono);

    // The object copy replaces the target's bitmap only when it succeeds.
    CBitmap source, target;
    // The raw handle is kept so that the test can ask about it after the target has let go of it.
    HBITMAP old = ::CreateBitmap(2, 2, 1, 32, NULL);
    target.Attach(old);
    EXPECT_FALSE(CopyBitmapObject(target, source));
    EXPECT_EQ(old, (HBITMAP)target.GetSafeHandle());
    // The CBitmap now owns the probe and deletes it when it goes out of scope, so no DeleteObject
    // for it follows.
    source.Attach(probe);
    ASSERT_TRUE(CopyBitmapObject(target, source, &part, &bits));
    EXPECT_NE(nullptr, bits);
    EXPECT_NE(source.GetSafeHandle(), target.GetSafeHandle());
    // GetObjectType returns 0 for a handle that no longer names a GDI object.
    EXPECT_EQ(0u, ::GetObjectType(old)) << "the old bitmap is deleted";
    ASSERT_EQ((int)sizeof ds, ::GetObject(target.GetSafeHandle(), sizeof ds, &ds));
    EXPECT_EQ(3, ds.dsBmih.biWidth);
}

TEST(Bitmap, PixelsByDepth)
{
    CExtBitmap b8 = Make8({{1, 2}});
    RGBQUAD q = {};
    // In an 8-bit image a pixel is a table index, so the colour accessors refuse it, and
    // GetPixelColor reports that with COLORREF(-1).
    EXPECT_FALSE(b8.GetPixel(0, 0, q));
    EXPECT_FALSE(b8.SetPixel(0, 0, q));
    EXPECT_EQ(COLORREF(-1), b8.GetPixelColor(0, 0));
    CExtBitmap b32;
    b32.FromHBITMAP(MakeProbeBitmap(2, 2, [](int, int) { return 0x40202020u; }), NULL, false, true);
    // The image is 2 wide, so x = 2 is the first column outside it. Negative coordinates are
    // refused as well.
    EXPECT_FALSE(b32.GetPixel(2, 0, q));
    EXPECT_FALSE(b32.GetPixel(0, -1, q));
    // Setting the flag leaves the stored bytes as they are and only changes how they are read: 32
    // * 255 / 64 = 127.
    b32.SetPreMultiplied(true);
    ASSERT_TRUE(b32.GetPixel(0, 0, q));
    EXPECT_EQ(0x7F, q.rgbRed); // divided back by alpha 0x40: 0x20 * 255 / 0x40
}

TEST(Bitmap, KeyColourIsTheFirstUnused)
{
    CExtBitmap bmp;
    bmp.FromHBITMAP(MakeProbeBitmap(2, 1, [](int x, int) { return x ? 0xFFFF00FFu : 0xFF000000u; }));
    HBITMAP keyed = NULL;
    COLORREF key = 0;
    CArray<DWORD, DWORD> colours;
    ASSERT_TRUE(bmp.CreateKeyedHBITMAP(&keyed, &key, &colours));
    // Black and magenta occur in the image and green does not, so green can mark transparency
    // without hiding a real pixel.
    EXPECT_EQ(RGB(0, 255, 0), key);
    // The two colours of the image plus the key make three, with the key placed first.
    EXPECT_EQ(3, colours.GetSize());
    EXPECT_EQ(RGB(0, 255, 0), colours[0]);
    ::DeleteObject(keyed);

    HICON icon = bmp.CreateHICON(false);
    ASSERT_NE(nullptr, icon);
    // The background colour occurs nowhere in the icon, so finding it after drawing proves that
    // the pixel was left alone.
    PaintDib dib(2, 1, RGB(1, 2, 3));
    ::DrawIconEx(dib.dc(), 0, 0, icon, 2, 1, 0, NULL, DI_NORMAL);
    EXPECT_EQ(RGB(0, 0, 0), dib.Px(0, 0));
    EXPECT_EQ(RGB(1, 2, 3), dib.Px(1, 0)); // magenta is transparent
    CExtBitmap fromIcon;
    EXPECT_TRUE(fromIcon.AssignFromHICON(icon));
    EXPECT_EQ(CSize(2, 1), fromIcon.GetSize());
    ::DestroyIcon(icon);

    // Systems before Windows 2000 get the icon from a mask they build themselves.
    const bool later = g_PaintManagerHolder.m_bOsWin2000Later;
    g_PaintManagerHolder.m_bOsWin2000Later = false;
    icon = bmp.CreateHICON(false);
    g_PaintManagerHolder.m_bOsWin2000Later = later;
    ASSERT_NE(nullptr, icon);
    // The first drawing turned pixel 0 black. Refilling makes sure the second icon is judged on
    // what it draws itself.
    dib.Fill(RGB(1, 2, 3));
    ::DrawIconEx(dib.dc(), 0, 0, icon, 2, 1, 0, NULL, DI_NORMAL);
    EXPECT_EQ(RGB(0, 0, 0), dib.Px(0, 0));
    EXPECT_EQ(RGB(1, 2, 3), dib.Px(1, 0));
    ::DestroyIcon(icon);
}

// ---------------------------------------------------------------------------
// Drawing

// A 16 x 16 probe: each quadrant its own colour, so orientation shows.
CExtBitmap Quadrants()
{
    CExtBitmap bmp;
    bmp.FromHBITMAP(MakeProbeBitmap(16, 16,
                                    [](int x, int y) {
                                        // Clockwise from the top left: red, green, yellow, blue. A
                                        // flip in either direction puts a different colour in
                                        // every corner.
                                        return ArgbOf(x < 8 ? (y < 8 ? RGB(255, 0, 0) : RGB(0, 0, 255))
                                                            : (y < 8 ? RGB(0, 255, 0) : RGB(255, 255, 0)));
                                    }));
    return bmp;
}

TEST(BitmapDraw, DrawIsUprightAndScaled)
{
    CExtBitmap bmp = Quadrants();
    PaintDib dib(48, 48);
    // Scaling 16 to 32 makes each quadrant 16 pixels wide: columns 10 to 25 show the left half and
    // 26 to 41 the right, so the points below sit on both sides of that seam and of the outer
    // edge.
    EXPECT_NE(-1, bmp.Draw(dib.dc(), 10, 10, 32, 32, 0, 0, 16, 16));
    EXPECT_EQ(RGB(255, 0, 0), dib.Px(10, 10));
    EXPECT_EQ(RGB(255, 0, 0), dib.Px(25, 25));
    EXPECT_EQ(RGB(0, 255, 0), dib.Px(26, 10));
    EXPECT_EQ(RGB(0, 0, 255), dib.Px(10, 26));
    EXPECT_EQ(RGB(255, 255, 0), dib.Px(41, 41));
    EXPECT_EQ(RGB(255, 255, 255), dib.Px(42, 42));
    EXPECT_EQ(RGB(255, 255, 255), dib.Px(9, 9));
    // Source row 8 (from the top) at the destination's top.
    bmp.Draw(dib.dc(), 0, 0, 8, 8, 8, 8, 8, 8);
    EXPECT_EQ(RGB(255, 255, 0), dib.Px(0, 0));
    CExtBitmap none;
    EXPECT_EQ(-1, none.Draw(dib.dc(), 0, 0, 1, 1, 0, 0, 1, 1));
    // The x, y forms draw the whole bitmap into the box.
    PaintDib xy(48, 48), blended(48, 48);
    EXPECT_NE(-1, bmp.DrawXY(xy.dc(), 10, 10, 32, 32));
    EXPECT_NE(-1, bmp.AlphaBlendXY(blended.dc(), 10, 10, 32, 32));
    // The reference surface was drawn on again at 0 to 7 only, so these points still show the
    // first scaled picture. They cover each quadrant and both outer corners.
    for (const POINT& p : {POINT{10, 10}, POINT{26, 10}, POINT{10, 26}, POINT{41, 41}, POINT{42, 42}, POINT{9, 9}})
    {
        EXPECT_EQ(dib.Px(p.x, p.y), xy.Px(p.x, p.y)) << p.x << "," << p.y;
        EXPECT_EQ(dib.Px(p.x, p.y), blended.Px(p.x, p.y)) << p.x << "," << p.y;
    }
    EXPECT_EQ(-1, none.DrawXY(dib.dc(), 0, 0, 1, 1));
}

TEST(BitmapDraw, ManualBlendMatchesTheSystemWithinOne)
{
    CExtBitmap src;
    src.FromHBITMAP(MakeProbeBitmap(64, 64,
                                    [](int x, int y) {
                                        // Alpha rises with x from 0 to 252 while the channels vary
                                        // at other rates, so the two blends are compared over many
                                        // pairs of alpha and colour.
                                        return (DWORD)(((x * 4) & 0xFF) << 24 | ((x * 3) & 0xFF) << 16 |
                                                       ((y * 4) & 0xFF) << 8 | ((x + y) & 0xFF));
                                    }),
                    NULL, false, true);
    // 255 leaves the pixel alpha in sole control; 128 scales it down further, which adds a second
    // rounding step.
    for (BYTE alpha : {255, 128})
    {
        PaintDib system(64, 64, RGB(200, 100, 50)), manual(64, 64, RGB(200, 100, 50));
        // Each path gets its own copy, since the system path may premultiply the bitmap it draws.
        CExtBitmap a(src), b(src);
        ASSERT_EQ(0, a.AlphaBlend(system.dc(), 0, 0, 64, 64, 0, 0, 64, 64, alpha));
        {
            // The scope object is destroyed with this block, ahead of the next round's system
            // blend.
            HolderFactsScope facts;
            facts.WithoutMsimg32();
            ASSERT_EQ(0, b.AlphaBlend(manual.dc(), 0, 0, 64, 64, 0, 0, 64, 64, alpha));
        }
        int worst = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
            {
                COLORREF s = system.Px(x, y), m = manual.Px(x, y);
                // Keeps the largest difference in any channel over the whole surface, so a single
                // bad pixel is enough to fail the test.
                worst = std::max({worst, abs(GetRValue(s) - GetRValue(m)), abs(GetGValue(s) - GetGValue(m)),
                                  abs(GetBValue(s) - GetBValue(m))});
            }
        EXPECT_LE(worst, 1) << (int)alpha;
    }
}

// Counts the calls that reach the system AlphaBlend, then blends as it would.
int g_systemBlends = 0;
// Must hold the system function before a counted blend runs, since the wrapper calls it without a
// check.
decltype(&::AlphaBlend) g_realAlphaBlend = NULL;
BOOL WINAPI CountingAlphaBlend(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                               BLENDFUNCTION bf)
{
    ++g_systemBlends;
    return g_realAlphaBlend(dst, x, y, w, h, src, sx, sy, sw, sh, bf);
}

TEST(BitmapDraw, RightToLeftDcsBlendByHandUnlessTheBitmapAllowsTheSystem)
{
    HolderFactsScope facts;
    // The order matters: the pointer is read before the wrapper replaces it, otherwise the wrapper
    // would call itself without end.
    g_realAlphaBlend = g_PaintManagerHolder.m_pfnAlphaBlend;
    ASSERT_NE(nullptr, g_realAlphaBlend);
    g_PaintManagerHolder.m_pfnAlphaBlend = &CountingAlphaBlend;
    const struct
    {
        bool rtl, systemAllowed;
        // A left-to-right DC uses the system function. A mirrored one does so only when the
        // bitmap's flag permits it, and otherwise the count must stay 0 while the blend still
        // succeeds.
        int systemBlends;
    } rows[] = {{false, false, 1}, {true, false, 0}, {true, true, 1}};
    for (const auto& row : rows)
    {
        CExtBitmap bmp;
        bmp.FromHBITMAP(MakeProbeBitmap(4, 4, [](int, int) { return 0x80C86432u; }), NULL, false, true);
        // The value 2 in the DIB flags is the permission. It is set or cleared explicitly, so a
        // row does not depend on the flag's default.
        bmp.SetDibFlags(row.systemAllowed ? (bmp.GetDibFlags() | 2) : (bmp.GetDibFlags() & ~2u));
        PaintDib dib(4, 4);
        if (row.rtl)
            ::SetLayout(dib.dc(), LAYOUT_RTL);
        g_systemBlends = 0;
        ASSERT_EQ(0, bmp.AlphaBlend(dib.dc(), 0, 0, 4, 4, 0, 0, 4, 4, 255)) << row.rtl << row.systemAllowed;
        EXPECT_EQ(row.systemBlends, g_systemBlends) << row.rtl << row.systemAllowed;
        // The system path premultiplies the bitmap itself, once; its pixels still read straight.
        EXPECT_EQ(row.systemBlends == 1, bmp.IsPreMultiplied()) << row.rtl << row.systemAllowed;
        const COLORREF c = bmp.GetPixelColor(1, 1);
        // After premultiplying, the value read is rounded twice: 200 * 128 / 255 = 100, then 100 *
        // 255 / 128 = 199. The tolerance covers that loss, and the manual path leaves 200.
        EXPECT_NEAR(0xC8, GetRValue(c), 2) << row.rtl << row.systemAllowed;
        EXPECT_NEAR(0x64, GetGValue(c), 2) << row.rtl << row.systemAllowed;
        EXPECT_NEAR(0x32, GetBValue(c), 2) << row.rtl << row.systemAllowed;
    }
}

TEST(BitmapDraw, ManualBlendSaturatesInsteadOfWrapping)
{
    // Premultiplied colour above its alpha: the sum passes 255.
    CExtBitmap bmp;
    bmp.FromHBITMAP(MakeProbeBitmap(1, 1, [](int, int) { return 0x80F0F0F0u; }), NULL, false, true);
    // Only marks the pixel, so colour 0xF0 stays above alpha 0x80. Blended over 250 the sum is
    // about 240 + 250 * 127 / 255 = 364, which would wrap to 108 if it were cut to a byte.
    bmp.SetPreMultiplied(true);
    PaintDib dib(1, 1, RGB(250, 250, 250));
    HolderFactsScope facts;
    facts.WithoutMsimg32();
    ASSERT_EQ(0, bmp.AlphaBlendManual(dib.dc(), 0, 0, 1, 1, 0, 0, 1, 1, 255));
    EXPECT_EQ(RGB(255, 255, 255), dib.Px(0, 0));
}

TEST(BitmapDraw, BitmapsWithoutAlphaAreCopiedOpaque)
{
    Bytes body;
    Put(body, 0x0000FF, 3); // blue, green, red bytes: blue
    body.push_back(0);
    CExtBitmap bmp;
    ASSERT_TRUE(Load(bmp, Bmp(1, 1, 24, BI_RGB, body)));
    PaintDib dib(1, 1);
    // Without an alpha channel the constant alpha 128 is ignored too; if it were applied, the
    // white background would show through the blue.
    EXPECT_NE(-1, bmp.AlphaBlend(dib.dc(), 0, 0, 1, 1, 0, 0, 1, 1, 128));
    EXPECT_EQ(RGB(0, 0, 255), dib.Px(0, 0));
}

// A 9 x 9 probe in nine 3 x 3 regions, each its own colour; the centre
// columns differ so tiling and stretching can be told apart.
COLORREF Region(int col, int row)
{
    static const COLORREF c[3][3] = {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)},
                                     {RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255)},
                                     {RGB(128, 0, 0), RGB(0, 128, 0), RGB(0, 0, 128)}};
    // The table is laid out as the picture looks, so the row is the first index although the
    // function takes the column first.
    return c[row][col];
}

CExtBitmap NineProbe()
{
    CExtBitmap bmp;
    bmp.FromHBITMAP(MakeProbeBitmap(9, 9,
                                    [](int x, int y)
                                    {
                                        COLORREF c = Region(x / 3, y / 3);
                                        // Marks x = 4 in rows 3 to 5, the middle of the three
                                        // centre columns.
                                        if (x == 4 && y >= 3 && y < 6)
                                            c = RGB(10, 20, 30); // the centre's middle column
                                        return ArgbOf(c);
                                    }));
    return bmp;
}

TEST(BitmapDraw, NinePartGeometry)
{
    CExtBitmap bmp = NineProbe();
    // The target is 30 x 20. Margins of 3 leave a centre 24 wide, columns 5 to 28, which is eight
    // times the source centre's 3 columns.
    const RECT src = {0, 0, 9, 9}, margins = {3, 3, 3, 3}, dst = {2, 2, 32, 22};
    for (int type : {2, 3, 4, 5})
    {
        PaintDib dib(40, 30);
        ASSERT_TRUE(bmp.DrawSkinPartsEx(dib.dc(), dst, src, margins, type));
        // Corners unscaled, one pixel inside and outside each.
        EXPECT_EQ(Region(0, 0), dib.Px(2, 2)) << type;
        // A corner of 3 pixels starting at 2 ends at 4, so this is its last pixel; a scaled corner
        // would move that border.
        EXPECT_EQ(Region(0, 0), dib.Px(4, 4)) << type;
        EXPECT_EQ(Region(2, 0), dib.Px(31, 2)) << type;
        EXPECT_EQ(Region(0, 2), dib.Px(2, 21)) << type;
        EXPECT_EQ(Region(2, 2), dib.Px(29, 19)) << type;
        EXPECT_EQ(RGB(255, 255, 255), dib.Px(1, 1)) << type;
        // The rectangle's right and bottom are exclusive, so this is the first pixel outside it.
        EXPECT_EQ(RGB(255, 255, 255), dib.Px(32, 22)) << type;
        // Edges.
        EXPECT_EQ(Region(1, 0), dib.Px(16, 3)) << type;
        EXPECT_EQ(Region(0, 1), dib.Px(3, 12)) << type;
        EXPECT_EQ(Region(2, 1), dib.Px(30, 12)) << type;
        // Centre: the source's middle column appears once when stretched, in every tile when tiled.
        int marked = 0;
        for (int x = 5; x < 29; ++x)
            marked += dib.Px(x, 12) == RGB(10, 20, 30);
        // Types 3 and 5 repeat the centre horizontally, while 2 and 4 stretch it. Both give 8
        // marked columns, eight tiles with one each or one column widened eight times, so the
        // positions checked below tell them apart.
        bool tiledX = type == 3 || type == 5;
        EXPECT_EQ(tiledX ? 8 : 8 /* one source column stretched 8 times */, marked) << type;
        if (tiledX)
        {
            EXPECT_EQ(RGB(10, 20, 30), dib.Px(6, 12)) << type; // tile 1: x 5..7
            EXPECT_EQ(RGB(10, 20, 30), dib.Px(9, 12)) << type; // tile 2: x 8..10
            EXPECT_EQ(Region(1, 1), dib.Px(8, 12)) << type;
        }
        else
        {
            // Stretched, each source column covers 8 pixels: the first 5 to 12, the marked one 13
            // to 20. Column 6 is therefore plain and 16 is marked.
            EXPECT_EQ(Region(1, 1), dib.Px(6, 12)) << type;
            EXPECT_EQ(RGB(10, 20, 30), dib.Px(16, 12)) << type;
        }
    }
    PaintDib dib(40, 30);
    EXPECT_TRUE(bmp.DrawSkinPartsEx(dib.dc(), dst, src, margins, 0));
    // Type 0 draws nothing, yet it counts as success.
    EXPECT_EQ(RGB(255, 255, 255), dib.Px(16, 12));
    // Type 1: the source unscaled, centred.
    EXPECT_TRUE(bmp.DrawSkinPartsEx(dib.dc(), dst, src, margins, 1));
    // Centring 9 x 9 in 30 x 20 leaves (30 - 9) / 2 = 10 and (20 - 9) / 2 = 5, so with the
    // target's origin at 2 the picture starts at (12, 7).
    EXPECT_EQ(Region(0, 0), dib.Px(12, 7));
    EXPECT_EQ(RGB(255, 255, 255), dib.Px(11, 6));
    CExtBitmap none;
    EXPECT_FALSE(none.DrawSkinPartsEx(dib.dc(), dst, src, margins, 2));
}

TEST(BitmapDraw, SkinPartsWithAllMarginsZeroStretchTheWholeSource)
{
    CExtBitmap bmp = Quadrants();
    PaintDib dib(32, 32);
    ASSERT_TRUE(bmp.DrawSkinParts(dib.dc(), CRect(0, 0, 32, 32), CRect(0, 0, 16, 16), CRect(0, 0, 0, 0), 0, 0));
    // The source is doubled, so its middle at 8 lands on 16. These two neighbours on the diagonal
    // belong to opposite quadrants.
    EXPECT_EQ(RGB(255, 0, 0), dib.Px(15, 15));
    EXPECT_EQ(RGB(255, 255, 0), dib.Px(16, 16));
}

} // namespace
