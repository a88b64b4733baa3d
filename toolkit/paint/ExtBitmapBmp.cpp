// CExtBitmap and the BMP format: reading (checked before anything is
// allocated), writing with RLE8, the serialised form and the loading entry points.
#include "ExtBitmap.h"

#include "ThrowBoundary.h"
#include "ExtBitmapBlock.h"
#include "ResourceManager.h"

#include <algorithm>

using namespace zvbmp;

namespace
{

// Reads exactly n bytes or raises the archive's end-of-file exception.
void ReadExact(CArchive& ar, void* buffer, UINT n)
{
    // CArchive::Read reports the end of the data by a short count, not by an exception, so the
    // count is compared here. A zero length returns without touching the archive.
    if (n != 0 && ar.Read(buffer, n) != n)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

// Moves forward by reading, since an archive has no seek. 600 bytes go as 256, 256 and 88; a
// stream that ends first raises the exception from ReadExact.
void SkipBytes(CArchive& ar, UINT n)
{
    BYTE scratch[256];
    while (n > 0)
    {
        UINT k = n < sizeof scratch ? n : (UINT)sizeof scratch;
        ReadExact(ar, scratch, k);
        n -= k;
    }
}

DWORD ReadDword(CArchive& ar)
{
    BYTE b[4];
    ReadExact(ar, b, 4);
    // The top byte is widened to DWORD before its shift, because as a promoted int a value of 0x80
    // or more would be shifted into the sign bit.
    return b[0] | (b[1] << 8) | (b[2] << 16) | ((DWORD)b[3] << 24);
}

// Owns the block while ReadBMP fills it: an early return or an exception frees it through the
// destructor. Release passes ownership to the caller and clears the member, so the destructor no
// longer refers to that block.
struct BlockHolder
{
    BYTE* block = NULL;
    ~BlockHolder() { CExtBitmap::FreeDIB(block); }
    BYTE* Release()
    {
        BYTE* b = block;
        block = NULL;
        return b;
    }
};

// RLE8 and RLE4 into the bottom-up rows; nothing is written outside the image.
void DecodeRle(CArchive& ar, BYTE* block, bool four)
{
    // row counts from the bottom of the image, which is also the order of the stored rows, so
    // nothing is flipped. The loop ends at the end-of-bitmap escape, at pixel data for a row
    // beyond the image, or by the exception ReadExact raises when the stream runs out.
    const BITMAPINFOHEADER* h = Header(block);
    const int width = h->biWidth, height = abs(h->biHeight);
    const DWORD pitch = CExtBitmap::GetRowPitch(width, four ? 4 : 8);
    BYTE* bits = CExtBitmap::GetDIBBits(block);
    auto put = [&](int row, int column, BYTE value)
    {
        // row starts at 0 and only grows, so its upper bound is enough. In 4-bit rows the even
        // column is the high nibble: column 5 lands in the low nibble of byte 2, and the neighbour
        // in column 4 is kept.
        if (row >= height || column < 0 || column >= width)
            return;
        BYTE* line = bits + (size_t)row * pitch;
        if (!four)
            line[column] = value;
        else if (column & 1)
            line[column / 2] = (BYTE)((line[column / 2] & 0xF0) | (value & 0x0F));
        else
            line[column / 2] = (BYTE)((line[column / 2] & 0x0F) | (value << 4));
    };
    int row = 0, column = 0;
    for (;;)
    {
        BYTE count = 0, value = 0;
        ReadExact(ar, &count, 1);
        if (count > 0)
        {
            // Tested before the value byte is read: once the rows are full, further pixel data
            // ends the decoding and the image is kept as it stands.
            if (row >= height)
                return;
            ReadExact(ar, &value, 1);
            // A 4-bit run alternates the two nibbles of its value, high one first: count 5 with
            // 0x1A gives 1, A, 1, A, 1.
            for (int i = 0; i < count; ++i)
                put(row, column + i, four ? (BYTE)((i & 1) ? (value & 0x0F) : (value >> 4)) : value);
            // The column does not wrap at the image width. Pixels beyond the right edge are
            // dropped by put until an end-of-line escape sets it back to 0.
            column += count;
            continue;
        }
        BYTE escape = 0;
        ReadExact(ar, &escape, 1);
        if (escape == 0)
        {
            ++row;
            column = 0;
        }
        else if (escape == 1)
            return;
        else if (escape == 2)
        {
            // A delta moves right and up by unsigned bytes, so it cannot go back. The pixels
            // jumped over keep the value they had in the new block.
            BYTE d[2];
            ReadExact(ar, d, 2);
            column += d[0];
            row += d[1];
        }
        else
        {
            if (row >= height)
                return;
            // Here escape is itself the pixel count, 3 to 255. Five 4-bit pixels take (5 + 1) / 2
            // = 3 bytes, and the last low nibble is ignored.
            int bytes = four ? (escape + 1) / 2 : escape;
            for (int i = 0; i < bytes; ++i)
            {
                ReadExact(ar, &value, 1);
                if (four)
                {
                    put(row, column + 2 * i, (BYTE)(value >> 4));
                    if (2 * i + 1 < escape)
                        put(row, column + 2 * i + 1, (BYTE)(value & 0x0F));
                }
                else
                    put(row, column + i, value);
            }
            // Literal data is padded to an even number of bytes. With 4 bits, counts 5 and 6 both
            // take 3 bytes and need the pad, while 7 and 8 take 4 and do not. A pad left unread
            // would be taken for the next count.
            bool pad = four ? (escape % 4 == 1 || escape % 4 == 2) : (escape & 1) != 0;
            if (pad)
                ReadExact(ar, &value, 1);
            column += escape;
        }
    }
}

// One row of RLE8 as described for the writer: runs of 4 or more, literals otherwise.
void EncodeRle8Row(const BYTE* b, int w, CByteArray& out)
{
    // Literals collect here until a long run or the end of the row. 254 is the largest even count
    // that fits in a byte, so a full block needs no pad byte.
    BYTE literal[254];
    int k = 0;
    auto flush = [&]()
    {
        // After a zero byte, the values 0, 1 and 2 are escapes and cannot be literal counts. One
        // or two pending literals therefore go out as runs of length 1.
        if (k == 1)
            out.Add(1), out.Add(literal[0]);
        else if (k == 2)
            out.Add(1), out.Add(literal[0]), out.Add(1), out.Add(literal[1]);
        else if (k >= 3)
        {
            out.Add(0);
            out.Add((BYTE)k);
            for (int i = 0; i < k; ++i)
                out.Add(literal[i]);
            if (k & 1)
                out.Add(0);
        }
        k = 0;
    };
    auto append = [&](BYTE v)
    {
        literal[k++] = v;
        if (k == 254)
        {
            out.Add(0);
            out.Add(0xFE);
            for (int i = 0; i < 254; ++i)
                out.Add(literal[i]);
            k = 0;
        }
    };
    int i = 0;
    while (i < w)
    {
        // The row 7 7 7 7 9 gives a run (4, 7), then the 9 as a run of one, then the end-of-line
        // pair: 04 07 01 09 00 00.
        if (i < w - 1 && b[i] == b[i + 1])
        {
            int j = i + 1;
            // j stops on the last pixel equal to b[i]. The bound w - 1 keeps b[j + 1] inside the
            // row.
            while (j < w - 1 && b[j] == b[j + 1])
                ++j;
            int n = j - i + 1;
            // Runs of 2 or 3 join the pending literals, so they do not break up a literal block.
            if (n >= 4)
            {
                // Pending literals lie to the left of this run, so they have to be written first.
                flush();
                while (n > 0)
                {
                    // The count must fit in a byte: a run of 300 is written as 255 and 45. i stays
                    // on the run until the loop is done, so b[i] is still its value.
                    int c = n > 255 ? 255 : n;
                    out.Add((BYTE)c);
                    out.Add(b[i]);
                    n -= c;
                }
            }
            else
                for (int m = i; m <= j; ++m)
                    append(b[m]);
            i = j + 1;
        }
        else
            append(b[i++]);
    }
    flush();
    // The end-of-line escape closes each row, the last one included; WriteBMP adds the
    // end-of-bitmap escape after the final row.
    out.Add(0);
    out.Add(0);
}

// Writes the low bytes of v, lowest first, whatever the byte order of the machine. bytes must not
// exceed 4.
void PutLE(CArchive& ar, DWORD v, int bytes)
{
    BYTE b[4] = {(BYTE)v, (BYTE)(v >> 8), (BYTE)(v >> 16), (BYTE)(v >> 24)};
    ar.Write(b, bytes);
}

} // namespace

// ---------------------------------------------------------------------------
// Reading and writing BMP images

BYTE* CExtBitmap::ReadBMP(CArchive& ar, bool enableThrow, bool noFileHeader)
{
    BlockHolder holder;
    try
    {
        // consumed counts the bytes read so far, so that a gap before the pixels can be skipped.
        // With a file header, a 40-byte info header and 16 colours it reaches 14 + 40 + 64 = 118;
        // an offBits of 128 then skips 10 bytes.
        DWORD consumed = 0, offBits = 0;
        if (!noFileHeader)
        {
            BYTE fileHeader[14];
            ReadExact(ar, fileHeader, 14);
            offBits = fileHeader[10] | (fileHeader[11] << 8) | (fileHeader[12] << 16) | ((DWORD)fileHeader[13] << 24);
            consumed = 14;
        }
        BITMAPINFOHEADER bih = {};
        ReadExact(ar, &bih, sizeof bih);
        consumed += sizeof bih;
        // Later header versions carry more fields (the masks among them): honour biSize.
        DWORD extra[4] = {};
        bool extraMasks = false;
        // The lower bound keeps the subtraction of the header size below from wrapping around, and
        // the upper one limits how much is skipped. Like a bad bit depth, this gives NULL even
        // when enableThrow is set.
        if (bih.biSize < sizeof bih || bih.biSize > 4096)
            return NULL;
        if (bih.biSize > sizeof bih)
        {
            DWORD more = bih.biSize - sizeof bih;
            if (more >= 16)
            {
                for (DWORD& m : extra)
                    m = ReadDword(ar);
                extraMasks = true;
                more -= 16;
            }
            SkipBytes(ar, more);
            // Replaces the running count by the full header length, which covers the masks and the
            // skipped fields: a 124-byte header gives 138 with the file header.
            consumed = bih.biSize + (noFileHeader ? 0 : 14);
        }
        const int bpp = bih.biBitCount;
        const int width = bih.biWidth;
        const bool topDown = bih.biHeight < 0;
        // Widened before the negation, because the most negative 32-bit height has no positive
        // counterpart in 32 bits.
        const LONGLONG heightAbs = bih.biHeight < 0 ? -(LONGLONG)bih.biHeight : bih.biHeight;
        if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
            return NULL; // never an exception, even when asked
        if (width <= 0 || heightAbs == 0 || width > kMaxDimension || heightAbs > kMaxDimension ||
            (size_t)heightAbs * GetRowPitch(width, bpp) > kMaxPixelBytes)
        {
            if (enableThrow)
                ThrowUser();
            return NULL;
        }
        const int height = (int)heightAbs;
        DWORD masks[4] = {0, 0, 0, 0};
        int tableEntries = 0;
        // A colour count of zero, or one above what the depth can hold, means a full table.
        if (bpp <= 8)
            tableEntries = (bih.biClrUsed > 0 && bih.biClrUsed <= (DWORD)GetColorTableSize(bpp))
                               ? (int)bih.biClrUsed
                               : GetColorTableSize(bpp);
        else
        {
            static const DWORD k555[3] = {0x7C00, 0x03E0, 0x001F}, k888[3] = {0xFF0000, 0x00FF00, 0x0000FF};
            const DWORD* def = bpp == 16 ? k555 : k888;
            for (int i = 0; i < 3; ++i)
                masks[i] = def[i];
            // A plain 32-bit image is taken to have alpha in its top byte. WriteBMP relies on this
            // when it fills that byte for images without alpha.
            masks[3] = bpp == 32 ? 0xFF000000 : 0;
            if (bih.biCompression == BI_BITFIELDS)
            {
                // Masks that came with a longer header are used from there. After a 40-byte header
                // they follow as three DWORDs, which must be read now, before the colour table or
                // pixels, and added to consumed.
                if (extraMasks)
                {
                    for (int i = 0; i < 3; ++i)
                        masks[i] = extra[i];
                }
                else
                {
                    for (int i = 0; i < 3; ++i)
                        masks[i] = ReadDword(ar);
                    consumed += 12;
                }
                // With explicit masks, alpha exists only if the longer header supplied a mask for
                // it; three masks alone mean an image without alpha.
                masks[3] = (bpp == 32 && extraMasks) ? extra[3] : 0;
            }
        }
        // The positive height is passed even for a top-down file, so the block is bottom-up in
        // both cases. From here on the holder owns it.
        holder.block = AllocDIB(width, height, bpp, masks[0], masks[1], masks[2], masks[3], 0);
        if (holder.block == NULL)
            AfxThrowMemoryException();
        BITMAPINFOHEADER* h = Header(holder.block);
        h->biXPelsPerMeter = bih.biXPelsPerMeter;
        h->biYPelsPerMeter = bih.biYPelsPerMeter;
        if (tableEntries > 0)
        {
            ReadExact(ar, Table(holder.block), (UINT)tableEntries * 4);
            consumed += (DWORD)tableEntries * 4;
        }
        // The pixels start where the file header says, when it says more than read.
        if (!noFileHeader && offBits > consumed)
            SkipBytes(ar, offBits - consumed);
        const DWORD pitch = GetRowPitch(width, bpp);
        BYTE* bits = GetDIBBits(holder.block);
        if (bpp <= 8 && (bih.biCompression == BI_RLE8 || bih.biCompression == BI_RLE4))
        {
            if ((bih.biCompression == BI_RLE8) != (bpp == 8) || (bih.biCompression == BI_RLE4) != (bpp == 4))
                return holder.Release(); // a mismatched compression: pixels stay 0
            DecodeRle(ar, holder.block, bpp == 4);
            return holder.Release();
        }
        if (bpp <= 8 && bih.biCompression != BI_RGB)
            return holder.Release(); // unsupported compression: pixels 0
        if (bpp > 8 && bih.biCompression != BI_RGB && bih.biCompression != BI_BITFIELDS)
        {
            if (enableThrow)
                ThrowUser();
            return NULL;
        }
        // Bottom-up rows match the block and are read in one go. Top-down rows are read singly and
        // stored in reverse: with height 3 they go to stored rows 2, 1 and 0.
        if (!topDown)
            ReadExact(ar, bits, (UINT)(pitch * (size_t)height));
        else
            for (int i = 0; i < height; ++i)
                ReadExact(ar, bits + (size_t)(height - 1 - i) * pitch, pitch);
        return holder.Release();
    }
    catch (CException* e)
    {
        // The holder was declared outside the try block, so a partly filled block is freed on the
        // way out, whether by return or by exception.
        return ArchiveFailure<BYTE*>(e, enableThrow, NULL);
    }
}

bool CExtBitmap::WriteBMP(const BYTE* block, CArchive& ar, bool enableThrow, bool rle8)
{
    // An empty image is answered with false even when enableThrow is set.
    if (block == NULL)
        return false;
    try
    {
        const BITMAPINFOHEADER* h = Header(block);
        const int bpp = h->biBitCount, width = h->biWidth, height = h->biHeight;
        const DWORD pitch = GetRowPitch(width, bpp);
        const BYTE* bits = GetDIBBits(const_cast<BYTE*>(block));
        // The RLE request is ignored for other depths, which are written uncompressed.
        const bool useRle = rle8 && bpp == 8;
        CByteArray encoded;
        if (useRle)
        {
            // The rows are encoded before anything is written, because the file header in front of
            // them needs the encoded size.
            for (int row = 0; row < height; ++row)
                EncodeRle8Row(bits + (size_t)row * pitch, width, encoded);
            encoded.Add(0);
            encoded.Add(1);
        }
        const DWORD tableBytes = bpp < 16 ? 4 * h->biClrUsed : 0;
        // 54 is the 14-byte file header plus the 40-byte info header. An 8-bit image with 256
        // colours starts its pixels at 54 + 1024 = 1078, a 16-bit one at 54 + 12 = 66 after its
        // three masks.
        const DWORD offBits = 54 + tableBytes + (bpp == 16 ? 12 : 0);
        const DWORD pixelBytes = useRle ? (DWORD)encoded.GetSize() : pitch * (DWORD)height;
        // The file header is written field by field, 2 + 4 + 4 + 4 bytes, so no structure padding
        // can get in. The first two bytes come out as the letters BM.
        PutLE(ar, 0x4D42, 2);
        PutLE(ar, offBits + pixelBytes, 4);
        PutLE(ar, 0, 4);
        PutLE(ar, offBits, 4);
        // A copy, so that the compression field can describe the file while the block's own header
        // stays unchanged.
        BITMAPINFOHEADER out = *h;
        out.biCompression = bpp == 16 ? BI_BITFIELDS : useRle ? BI_RLE8 : BI_RGB;
        ar.Write(&out, sizeof out);
        if (bpp == 16)
            for (int i = 0; i < 3; ++i)
                PutLE(ar, Prefix(block)[i], 4);
        if (tableBytes > 0)
            ar.Write(Table(block), tableBytes);
        if (useRle)
            ar.Write(encoded.GetData(), (UINT)encoded.GetSize());
        else if (bpp == 32 && Prefix(block)[3] == 0)
        {
            // No alpha: the fourth bytes go out as 255, or the image reads back transparent.
            CByteArray row;
            // Works on a copy of one row at a time, since the block is const. The fourth byte of
            // pixel x is at 4 * x + 3, so pixel 2 changes byte 11.
            row.SetSize(pitch);
            for (int r = 0; r < height; ++r)
            {
                memcpy(row.GetData(), bits + (size_t)r * pitch, pitch);
                for (int x = 0; x < width; ++x)
                    row[4 * x + 3] = 0xFF;
                ar.Write(row.GetData(), pitch);
            }
        }
        else
            ar.Write(bits, pitch * (UINT)height);
        return true;
    }
    catch (CException* e)
    {
        // Bytes already passed to the archive are not taken back, so a failed write can leave part
        // of an image there.
        return ArchiveFailure(e, enableThrow, false);
    }
}

bool CExtBitmap::SaveToArchive(CArchive& ar, bool enableThrow, bool rle8) const
{
    return WriteBMP(m_pDib, ar, enableThrow, rle8);
}

// The stored form is a DWORD whose bit 0 means empty, followed, if that bit is clear, by a
// complete BMP image. Reading and writing both ask for exceptions, as there is no return value to
// report a failure.
void CExtBitmap::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        // The BMP image has no mark for premultiplied colours, so they are divided back before
        // writing. This changes the bitmap itself, which stays in the plain form after it has been
        // stored.
        if (IsPreMultiplied())
        {
            PreMultiplyRGBChannels(false);
            SetPreMultiplied(false);
        }
        ar << (DWORD)(IsEmpty() ? 1 : 0);
        if (!IsEmpty())
            WriteBMP(m_pDib, ar, true, true);
        return;
    }
    Empty();
    DWORD word = 0;
    ar >> word;
    if (word & 1)
        return;
    BYTE* block = ReadBMP(ar, true, false);
    // NULL can still arrive without an exception, for a bad header size or bit depth. The bitmap
    // then stays empty and no notification is sent.
    if (block == NULL)
        return;
    Attach(block);
    OnContentChanged();
}

// ---------------------------------------------------------------------------
// Loading entry points

bool CExtBitmap::LoadFromArchive(CArchive& ar, bool make32, bool enableThrow, bool noFileHeader)
{
    Empty();
    BYTE* block = ReadBMP(ar, enableThrow, noFileHeader);
    if (block == NULL)
        return false;
    // Attach takes ownership of the block and notifies nobody, so OnLoad is called separately. It
    // runs before Make32 and thus sees the image in the depth it was read with.
    Attach(block);
    OnLoad();
    return make32 ? Make32(enableThrow) : true;
}

bool CExtBitmap::LoadFromCFile(CFile& file, bool make32, bool enableThrow, bool noFileHeader)
{
    Empty();
    try
    {
        // Reading starts at the file's current position. The archive is local to the try block, so
        // it is gone before the handler runs, and the caller's file is left open.
        CArchive ar(&file, CArchive::load, 4096);
        return LoadFromArchive(ar, make32, enableThrow, noFileHeader);
    }
    catch (CException* e)
    {
        return ArchiveFailure(e, enableThrow, false);
    }
}

bool CExtBitmap::LoadFromFile(LPCTSTR path, bool make32, bool enableThrow, bool noFileHeader)
{
    Empty();
    try
    {
        // The constructor raises a CFileException when the file cannot be opened, which is why it
        // stands inside the try block. Other processes may read the file during the load but not
        // write to it.
        CFile file(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary);
        return LoadFromCFile(file, make32, enableThrow, noFileHeader);
    }
    catch (CException* e)
    {
        return ArchiveFailure(e, enableThrow, false);
    }
}

bool CExtBitmap::LoadFromBuffer(const BYTE* data, UINT size, bool make32, bool enableThrow, bool noFileHeader)
{
    Empty();
    if (data == NULL || size == 0)
    {
        if (enableThrow)
            ThrowUser();
        return false;
    }
    // A grow size of 0 makes CMemFile use the caller's memory directly, without copying or freeing
    // it. The buffer only has to last until this call returns.
    CMemFile file(const_cast<BYTE*>(data), size, 0);
    return LoadFromCFile(file, make32, enableThrow, noFileHeader);
}

bool CExtBitmap::LoadFromLocatedResource(HINSTANCE module, HRSRC resource, bool make32, bool enableThrow)
{
    Empty();
    HGLOBAL data = (module != NULL && resource != NULL) ? ::LoadResource(module, resource) : NULL;
    const BYTE* bytes = data != NULL ? (const BYTE*)::LockResource(data) : NULL;
    DWORD size = bytes != NULL ? ::SizeofResource(module, resource) : 0;
    if (bytes == NULL || size == 0)
    {
        if (enableThrow)
            ThrowUser();
        return false;
    }
    CMemFile file(const_cast<BYTE*>(bytes), size, 0); // read in place, never written
    // A bitmap resource starts at its info header, without the 14-byte file header, so
    // noFileHeader is true and the pixels are expected straight after the colour table.
    return LoadFromCFile(file, make32, enableThrow, true);
}

bool CExtBitmap::LoadFromResource(LPCTSTR name, LPCTSTR type, HINSTANCE module, bool make32, bool enableThrow)
{
    Empty();
    HRSRC resource = NULL;
    // Without a module, the resource manager supplies both the module and the resource handle; the
    // two must stay together for the load that follows. It takes the type before the name, the
    // reverse of the Windows call below.
    if (module == NULL)
        module = g_ResourceManagerHolder->FindResource(type, name, NULL, &resource);
    else
        resource = ::FindResourceW(module, name, type);
    if (module == NULL || resource == NULL)
    {
        if (enableThrow)
            ThrowUser();
        return false;
    }
    return LoadFromLocatedResource(module, resource, make32, enableThrow);
}
