// CExtBitmap storage, BMP reading and writing, conversions and pixels.
#include "ExtBitmap.h"

#include "PaintManager.h"
#include "ResourceManager.h"

#include <malloc.h>

#include <algorithm>

namespace
{

// Block layout: five DWORDs (red, green, blue, alpha masks, flags) padded to
// 32 bytes, the 40-byte header, the colour table, then rows on a 16-byte boundary.
const size_t kPrefixSize = 32;

size_t Align16(size_t n)
{
    return (n + 15) & ~(size_t)15;
}

DWORD* Prefix(const BYTE* block)
{
    return (DWORD*)block;
}

BITMAPINFOHEADER* Header(const BYTE* block)
{
    return (BITMAPINFOHEADER*)(block + kPrefixSize);
}

RGBQUAD* Table(const BYTE* block)
{
    return (RGBQUAD*)(block + kPrefixSize + sizeof(BITMAPINFOHEADER));
}

size_t BitsOffset(int bpp)
{
    return Align16(kPrefixSize + sizeof(BITMAPINFOHEADER) + 4 * (size_t)CExtBitmap::GetColorTableSize(bpp));
}

bool Is565(const BYTE* block)
{
    const DWORD* p = Prefix(block);
    return p[0] == 0xF800 && p[1] == 0x07E0 && p[2] == 0x001F;
}

// Reads exactly n bytes or raises the archive's end-of-file exception.
void ReadExact(CArchive& ar, void* buffer, UINT n)
{
    if (n != 0 && ar.Read(buffer, n) != n)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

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
    return b[0] | (b[1] << 8) | (b[2] << 16) | ((DWORD)b[3] << 24);
}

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
    const BITMAPINFOHEADER* h = Header(block);
    const int width = h->biWidth, height = abs(h->biHeight);
    const DWORD pitch = CExtBitmap::GetRowPitch(width, four ? 4 : 8);
    BYTE* bits = CExtBitmap::GetDIBBits(block);
    auto put = [&](int row, int column, BYTE value)
    {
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
            if (row >= height)
                return;
            ReadExact(ar, &value, 1);
            for (int i = 0; i < count; ++i)
                put(row, column + i, four ? (BYTE)((i & 1) ? (value & 0x0F) : (value >> 4)) : value);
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
            BYTE d[2];
            ReadExact(ar, d, 2);
            column += d[0];
            row += d[1];
        }
        else
        {
            if (row >= height)
                return;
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
    BYTE literal[254];
    int k = 0;
    auto flush = [&]()
    {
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
        if (i < w - 1 && b[i] == b[i + 1])
        {
            int j = i + 1;
            while (j < w - 1 && b[j] == b[j + 1])
                ++j;
            int n = j - i + 1;
            if (n >= 4)
            {
                flush();
                while (n > 0)
                {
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
    out.Add(0);
    out.Add(0);
}

void PutLE(CArchive& ar, DWORD v, int bytes)
{
    BYTE b[4] = {(BYTE)v, (BYTE)(v >> 8), (BYTE)(v >> 16), (BYTE)(v >> 24)};
    ar.Write(b, bytes);
}

HDC ScreenCompatibleDC()
{
    return ::CreateCompatibleDC(NULL);
}

HBITMAP Create32Section(HDC hDC, int width, int height, void** bits, bool topDown = false)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    bmi.bmiHeader.biHeight = topDown ? -height : height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* p = NULL;
    HBITMAP h = ::CreateDIBSection(hDC, &bmi, DIB_RGB_COLORS, &p, NULL, 0);
    if (bits != NULL)
        *bits = h != NULL ? p : NULL;
    return h;
}

bool ValidRect(const RECT& r, const CSize& size)
{
    return r.left >= 0 && r.top >= 0 && r.right <= size.cx && r.bottom <= size.cy && r.right > r.left &&
           r.bottom > r.top;
}

[[noreturn]] void ThrowUser()
{
    AfxThrowUserException();
}

} // namespace

// ---------------------------------------------------------------------------
// Blocks

int CExtBitmap::GetColorTableSize(int bpp)
{
    return (bpp >= 1 && bpp <= 8) ? (1 << bpp) : 0;
}

DWORD CExtBitmap::GetRowPitch(int width, int bpp)
{
    return (DWORD)((((ULONGLONG)width * (ULONGLONG)bpp + 7) / 8 + 3) & ~(ULONGLONG)3);
}

size_t CExtBitmap::GetDIBSize(int width, int height, int bpp)
{
    return BitsOffset(bpp) + (size_t)height * GetRowPitch(width, bpp);
}

BYTE* CExtBitmap::GetDIBBits(BYTE* block)
{
    return block != NULL ? block + BitsOffset(Header(block)->biBitCount) : NULL;
}

BYTE* CExtBitmap::GetScanLine(BYTE* block, int storedRow, DWORD pitch)
{
    return block != NULL ? GetDIBBits(block) + (size_t)storedRow * pitch : NULL;
}

BYTE* CExtBitmap::AllocDIB(int width, int height, int bpp, DWORD redMask, DWORD greenMask, DWORD blueMask,
                           DWORD alphaMask, DWORD flags)
{
    switch (bpp)
    {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        bpp = 8;
        break;
    }
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension ||
        (size_t)height * GetRowPitch(width, bpp) > kMaxPixelBytes)
        return NULL;
    size_t size = GetDIBSize(width, height, bpp);
    BYTE* block = (BYTE*)_aligned_malloc(size, 16);
    if (block == NULL)
        return NULL;
    memset(block, 0, size);
    DWORD* p = Prefix(block);
    p[0] = redMask;
    p[1] = greenMask;
    p[2] = blueMask;
    p[3] = alphaMask;
    p[4] = flags;
    BITMAPINFOHEADER* h = Header(block);
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = (WORD)bpp;
    h->biCompression = BI_RGB;
    h->biClrUsed = h->biClrImportant = (DWORD)GetColorTableSize(bpp);
    return block;
}

void CExtBitmap::FreeDIB(BYTE* block)
{
    if (block != NULL)
        _aligned_free(block);
}

// ---------------------------------------------------------------------------
// Life

CExtBitmap::CExtBitmap() : m_pDib(NULL) {}

CExtBitmap::CExtBitmap(const CExtBitmap& other) : m_pDib(NULL)
{
    AssignFromOther(other, false);
}

CExtBitmap& CExtBitmap::operator=(const CExtBitmap& other)
{
    if (&other != this)
        AssignFromOther(other, false);
    return *this;
}

CExtBitmap::~CExtBitmap()
{
    CExtBitmap::Empty();
}

void CExtBitmap::Attach(BYTE* block)
{
    if (block != m_pDib)
        FreeDIB(m_pDib);
    m_pDib = block;
}

void CExtBitmap::Empty()
{
    if (m_pDib == NULL)
        return;
    FreeDIB(m_pDib);
    m_pDib = NULL;
    CExtBitmap::OnContentChanged();
}

bool CExtBitmap::IsEmpty() const
{
    return m_pDib == NULL;
}

void CExtBitmap::OnLoad()
{
    OnContentChanged();
}

void CExtBitmap::OnContentChanged() {}

CSize CExtBitmap::GetSize() const
{
    return m_pDib != NULL ? CSize(Header(m_pDib)->biWidth, Header(m_pDib)->biHeight) : CSize(0, 0);
}

int CExtBitmap::GetBPP() const
{
    return m_pDib != NULL ? Header(m_pDib)->biBitCount : 0;
}

DWORD CExtBitmap::GetAlphaMask() const
{
    return m_pDib != NULL ? Prefix(m_pDib)[3] : 0;
}

DWORD CExtBitmap::GetDibFlags() const
{
    return m_pDib != NULL ? Prefix(m_pDib)[4] : 0;
}

void CExtBitmap::SetDibFlags(DWORD flags)
{
    if (m_pDib != NULL)
        Prefix(m_pDib)[4] = flags;
}

bool CExtBitmap::IsPreMultiplied() const
{
    return (GetDibFlags() & 1) != 0;
}

void CExtBitmap::SetPreMultiplied(bool preMultiplied)
{
    if (m_pDib != NULL)
        Prefix(m_pDib)[4] = preMultiplied ? (Prefix(m_pDib)[4] | 1) : (Prefix(m_pDib)[4] & ~1u);
}

bool CExtBitmap::CanPreMultiplyInPlace() const
{
    return true;
}

const BITMAPINFOHEADER* CExtBitmap::GetInfoHeader() const
{
    return m_pDib != NULL ? Header(m_pDib) : NULL;
}

const BYTE* CExtBitmap::GetScanLine(int y) const
{
    if (m_pDib == NULL || y < 0 || y >= Header(m_pDib)->biHeight)
        return NULL;
    const BITMAPINFOHEADER* h = Header(m_pDib);
    return GetScanLine(m_pDib, h->biHeight - 1 - y, GetRowPitch(h->biWidth, h->biBitCount));
}

// ---------------------------------------------------------------------------
// Reading and writing BMP images

BYTE* CExtBitmap::ReadBMP(CArchive& ar, bool enableThrow, bool noFileHeader)
{
    BlockHolder holder;
    try
    {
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
            consumed = bih.biSize + (noFileHeader ? 0 : 14);
        }
        const int bpp = bih.biBitCount;
        const int width = bih.biWidth;
        const bool topDown = bih.biHeight < 0;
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
            masks[3] = bpp == 32 ? 0xFF000000 : 0;
            if (bih.biCompression == BI_BITFIELDS)
            {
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
                masks[3] = (bpp == 32 && extraMasks) ? extra[3] : 0;
            }
        }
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
        if (!topDown)
            ReadExact(ar, bits, (UINT)(pitch * (size_t)height));
        else
            for (int i = 0; i < height; ++i)
                ReadExact(ar, bits + (size_t)(height - 1 - i) * pitch, pitch);
        return holder.Release();
    }
    catch (CException* e)
    {
        if (enableThrow)
            throw;
        e->Delete();
        return NULL;
    }
}

bool CExtBitmap::WriteBMP(const BYTE* block, CArchive& ar, bool enableThrow, bool rle8)
{
    if (block == NULL)
        return false;
    try
    {
        const BITMAPINFOHEADER* h = Header(block);
        const int bpp = h->biBitCount, width = h->biWidth, height = h->biHeight;
        const DWORD pitch = GetRowPitch(width, bpp);
        const BYTE* bits = GetDIBBits(const_cast<BYTE*>(block));
        const bool useRle = rle8 && bpp == 8;
        CByteArray encoded;
        if (useRle)
        {
            for (int row = 0; row < height; ++row)
                EncodeRle8Row(bits + (size_t)row * pitch, width, encoded);
            encoded.Add(0);
            encoded.Add(1);
        }
        const DWORD tableBytes = bpp < 16 ? 4 * h->biClrUsed : 0;
        const DWORD offBits = 54 + tableBytes + (bpp == 16 ? 12 : 0);
        const DWORD pixelBytes = useRle ? (DWORD)encoded.GetSize() : pitch * (DWORD)height;
        PutLE(ar, 0x4D42, 2);
        PutLE(ar, offBits + pixelBytes, 4);
        PutLE(ar, 0, 4);
        PutLE(ar, offBits, 4);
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
        if (enableThrow)
            throw;
        e->Delete();
        return false;
    }
}

bool CExtBitmap::SaveToArchive(CArchive& ar, bool enableThrow, bool rle8) const
{
    return WriteBMP(m_pDib, ar, enableThrow, rle8);
}

void CExtBitmap::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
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
    Attach(block);
    OnLoad();
    return make32 ? Make32(enableThrow) : true;
}

bool CExtBitmap::LoadFromCFile(CFile& file, bool make32, bool enableThrow, bool noFileHeader)
{
    Empty();
    try
    {
        CArchive ar(&file, CArchive::load, 4096);
        return LoadFromArchive(ar, make32, enableThrow, noFileHeader);
    }
    catch (CException* e)
    {
        if (enableThrow)
            throw;
        e->Delete();
        return false;
    }
}

bool CExtBitmap::LoadFromFile(LPCTSTR path, bool make32, bool enableThrow, bool noFileHeader)
{
    Empty();
    try
    {
        CFile file(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary);
        return LoadFromCFile(file, make32, enableThrow, noFileHeader);
    }
    catch (CException* e)
    {
        if (enableThrow)
            throw;
        e->Delete();
        return false;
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
    return LoadFromCFile(file, make32, enableThrow, true);
}

bool CExtBitmap::LoadFromResource(LPCTSTR name, LPCTSTR type, HINSTANCE module, bool make32, bool enableThrow)
{
    Empty();
    HRSRC resource = NULL;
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

// ---------------------------------------------------------------------------
// 32 bits

BYTE* CExtBitmap::ConvertTo32(const BYTE* block, bool enableThrow)
{
    if (block == NULL)
        return NULL;
    const BITMAPINFOHEADER* h = Header(block);
    const int width = h->biWidth, height = h->biHeight, bpp = h->biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24)
        return NULL;
    BYTE* out = AllocDIB(width, height, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000, 0);
    if (out == NULL)
    {
        if (enableThrow)
            AfxThrowMemoryException();
        return NULL;
    }
    const DWORD pitch = GetRowPitch(width, bpp), outPitch = GetRowPitch(width, 32);
    const BYTE* bits = GetDIBBits(const_cast<BYTE*>(block));
    BYTE* outBits = GetDIBBits(out);
    const RGBQUAD* table = Table(block);
    const bool is565 = Is565(block);
    for (int row = 0; row < height; ++row)
    {
        const BYTE* s = bits + (size_t)row * pitch;
        BYTE* d = outBits + (size_t)row * outPitch;
        for (int x = 0; x < width; ++x, d += 4)
        {
            BYTE b = 0, g = 0, r = 0;
            if (bpp <= 8)
            {
                int index = bpp == 8   ? s[x]
                            : bpp == 4 ? ((x & 1) ? s[x / 2] & 0x0F : s[x / 2] >> 4)
                                       : (s[x / 8] >> (7 - (x & 7))) & 1;
                b = table[index].rgbBlue;
                g = table[index].rgbGreen;
                r = table[index].rgbRed;
            }
            else if (bpp == 16)
            {
                WORD v = (WORD)(s[2 * x] | (s[2 * x + 1] << 8));
                if (is565)
                    r = (BYTE)(((v >> 11) & 31) * 255 / 31), g = (BYTE)(((v >> 5) & 63) * 255 / 63),
                    b = (BYTE)((v & 31) * 255 / 31);
                else
                    r = (BYTE)(((v >> 10) & 31) * 255 / 31), g = (BYTE)(((v >> 5) & 31) * 255 / 31),
                    b = (BYTE)((v & 31) * 255 / 31);
            }
            else
                b = s[3 * x], g = s[3 * x + 1], r = s[3 * x + 2];
            d[0] = b;
            d[1] = g;
            d[2] = r;
            d[3] = 255;
        }
    }
    return out;
}

bool CExtBitmap::Make32(bool enableThrow)
{
    if (IsEmpty())
        return false;
    if (GetBPP() != 32)
    {
        BYTE* block = ConvertTo32(m_pDib, enableThrow);
        if (block == NULL)
            return false;
        Attach(block);
        OnContentChanged();
        return true;
    }
    DWORD* p = Prefix(m_pDib);
    if (p[0] == 0xFF0000 && p[1] == 0x00FF00 && p[2] == 0x0000FF && p[3] != 0xFF000000)
    {
        p[3] = 0xFF000000;
        OnContentChanged();
    }
    return true;
}

// ---------------------------------------------------------------------------
// Pixels

bool CExtBitmap::GetPixel(int x, int y, RGBQUAD& quad) const
{
    const BYTE* line = GetScanLine(y);
    if (line == NULL || x < 0 || x >= Header(m_pDib)->biWidth)
        return false;
    switch (GetBPP())
    {
    case 16:
    {
        WORD v = (WORD)(line[2 * x] | (line[2 * x + 1] << 8));
        if (Is565(m_pDib))
            quad.rgbRed = (BYTE)(((v >> 11) & 31) * 255 / 31), quad.rgbGreen = (BYTE)(((v >> 5) & 63) * 255 / 63);
        else
            quad.rgbRed = (BYTE)(((v >> 10) & 31) * 255 / 31), quad.rgbGreen = (BYTE)(((v >> 5) & 31) * 255 / 31);
        quad.rgbBlue = (BYTE)((v & 31) * 255 / 31);
        quad.rgbReserved = 255;
        return true;
    }
    case 24:
        quad.rgbBlue = line[3 * x];
        quad.rgbGreen = line[3 * x + 1];
        quad.rgbRed = line[3 * x + 2];
        quad.rgbReserved = 255;
        return true;
    case 32:
    {
        memcpy(&quad, line + 4 * x, 4);
        BYTE a = quad.rgbReserved;
        if (IsPreMultiplied() && a != 0)
        {
            quad.rgbBlue = (BYTE)std::min(quad.rgbBlue * 255 / a, 255);
            quad.rgbGreen = (BYTE)std::min(quad.rgbGreen * 255 / a, 255);
            quad.rgbRed = (BYTE)std::min(quad.rgbRed * 255 / a, 255);
        }
        return true;
    }
    default:
        return false;
    }
}

bool CExtBitmap::SetPixel(int x, int y, const RGBQUAD& quad, bool red, bool green, bool blue, bool alpha)
{
    if (!StorePixel(x, y, quad, red, green, blue, alpha))
        return false;
    OnContentChanged();
    return true;
}

bool CExtBitmap::StorePixel(int x, int y, const RGBQUAD& quad, bool red, bool green, bool blue, bool alpha)
{
    BYTE* line = const_cast<BYTE*>(GetScanLine(y));
    if (line == NULL || x < 0 || x >= Header(m_pDib)->biWidth)
        return false;
    switch (GetBPP())
    {
    case 16:
    {
        WORD v = (WORD)(line[2 * x] | (line[2 * x + 1] << 8));
        if (Is565(m_pDib))
        {
            if (red)
                v = (WORD)((v & ~0xF800) | ((quad.rgbRed & 0xF8) << 8));
            if (green)
                v = (WORD)((v & ~0x07E0) | ((quad.rgbGreen >> 2) << 5));
        }
        else
        {
            if (red)
                v = (WORD)((v & ~0x7C00) | ((quad.rgbRed >> 3) << 10));
            if (green)
                v = (WORD)((v & ~0x03E0) | ((quad.rgbGreen >> 3) << 5));
        }
        if (blue)
            v = (WORD)((v & ~0x001F) | (quad.rgbBlue >> 3));
        line[2 * x] = (BYTE)v;
        line[2 * x + 1] = (BYTE)(v >> 8);
        break;
    }
    case 24:
    case 32:
    {
        const int step = GetBPP() / 8;
        BYTE* p = line + step * x;
        if (blue)
            p[0] = quad.rgbBlue;
        if (green)
            p[1] = quad.rgbGreen;
        if (red)
            p[2] = quad.rgbRed;
        if (step == 4 && alpha)
        {
            p[3] = quad.rgbReserved;
            if (IsPreMultiplied())
                for (int i = 0; i < 3; ++i)
                    p[i] = (BYTE)(p[i] * p[3] / 255);
        }
        break;
    }
    default:
        return false;
    }
    return true;
}

COLORREF CExtBitmap::GetPixelColor(int x, int y, BYTE* alpha) const
{
    RGBQUAD q = {};
    if (!GetPixel(x, y, q))
        return COLORREF(-1);
    if (alpha != NULL)
        *alpha = q.rgbReserved;
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

void CExtBitmap::PreMultiplyRGBChannels(bool multiply)
{
    if (GetBPP() != 32)
        return;
    const CSize size = GetSize();
    BYTE* bits = GetDIBBits(m_pDib);
    const size_t count = (size_t)size.cx * size.cy;
    for (size_t i = 0; i < count; ++i, bits += 4)
    {
        const int a = bits[3];
        for (int c = 0; c < 3; ++c)
            if (multiply)
                bits[c] = (BYTE)(bits[c] * a / 255);
            else if (a != 0)
                bits[c] = (BYTE)std::min(bits[c] * 255 / a, 255);
    }
    OnContentChanged();
}

void CExtBitmap::CollectColors(CArray<DWORD, DWORD>& colors) const
{
    colors.RemoveAll();
    CMap<COLORREF, COLORREF, DWORD, DWORD> counts;
    CountColors(counts);
    POSITION pos = counts.GetStartPosition();
    while (pos != NULL)
    {
        COLORREF c = 0;
        DWORD n = 0;
        counts.GetNextAssoc(pos, c, n);
        colors.Add(c);
    }
}

int CExtBitmap::CountColors(CMap<COLORREF, COLORREF, DWORD, DWORD>& counts) const
{
    counts.RemoveAll();
    if (IsEmpty())
        return 0;
    const CSize size = GetSize();
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
        {
            COLORREF c = GetPixelColor(x, y);
            counts[c] += 1;
        }
    return GetBPP();
}

// ---------------------------------------------------------------------------
// Copies

bool CExtBitmap::AssignFromOther(const CExtBitmap& other, bool enableThrow)
{
    Empty();
    if (other.IsEmpty())
        return true;
    const BITMAPINFOHEADER* h = Header(other.m_pDib);
    const DWORD* p = Prefix(other.m_pDib);
    BYTE* block = AllocDIB(h->biWidth, h->biHeight, h->biBitCount, p[0], p[1], p[2], p[3], p[4]);
    if (block == NULL)
    {
        if (enableThrow)
            ThrowUser();
        return false;
    }
    const size_t tableStart = kPrefixSize + sizeof(BITMAPINFOHEADER);
    memcpy(block + tableStart, other.m_pDib + tableStart,
           GetDIBSize(h->biWidth, h->biHeight, h->biBitCount) - tableStart);
    Attach(block);
    OnContentChanged();
    return true;
}

bool CExtBitmap::FromBitmapPart(const CExtBitmap& source, const RECT* rect, bool enableThrow)
{
    Empty();
    const CSize size = source.GetSize();
    bool ok = !source.IsEmpty();
    if (ok &&
        (rect == NULL || (rect->left == 0 && rect->top == 0 && rect->right == size.cx && rect->bottom == size.cy)))
        return AssignFromOther(source, enableThrow);
    ok = ok && ValidRect(*rect, size);
    CExtBitmap temp;
    ok = ok && temp.AssignFromOther(source) && temp.Make32();
    BYTE* block = ok ? AllocDIB(rect->right - rect->left, rect->bottom - rect->top, 32, 0xFF0000, 0x00FF00, 0x0000FF,
                                0xFF000000, 0)
                     : NULL;
    if (block == NULL)
    {
        if (enableThrow)
            ThrowUser();
        return false;
    }
    Attach(block);
    for (int y = rect->top; y < rect->bottom; ++y)
        for (int x = rect->left; x < rect->right; ++x)
        {
            RGBQUAD q = {};
            temp.GetPixel(x, y, q);
            BYTE* d = const_cast<BYTE*>(GetScanLine(y - rect->top)) + 4 * (x - rect->left);
            memcpy(d, &q, 4);
        }
    OnContentChanged();
    return true;
}

bool CExtBitmap::FromHBITMAP(HBITMAP bitmap, const RECT* rect, bool enableThrow, bool keepAlpha)
{
    Empty();
    BITMAP bm = {};
    bool ok = bitmap != NULL && ::GetObjectW(bitmap, sizeof bm, &bm) != 0;
    if (ok && rect != NULL &&
        !(rect->left == 0 && rect->top == 0 && rect->right == bm.bmWidth && rect->bottom == bm.bmHeight))
    {
        CExtBitmap whole;
        if (!ValidRect(*rect, CSize(bm.bmWidth, bm.bmHeight)) || !whole.FromHBITMAP(bitmap, NULL, false, keepAlpha))
            ok = false;
        else
            return FromBitmapPart(whole, rect, enableThrow);
    }
    int bpp = ok ? bm.bmBitsPixel * bm.bmPlanes : 0;
    BYTE* block = ok ? AllocDIB(bm.bmWidth, bm.bmHeight, bpp, bpp == 32 ? 0xFF0000 : 0, bpp == 32 ? 0x00FF00 : 0,
                                bpp == 32 ? 0x0000FF : 0, bpp == 32 ? 0xFF000000 : 0, 0)
                     : NULL;
    if (block != NULL)
    {
        HDC screen = ::GetDC(NULL);
        int rows = ::GetDIBits(screen, bitmap, 0, (UINT)bm.bmHeight, GetDIBBits(block), (BITMAPINFO*)Header(block),
                               DIB_RGB_COLORS);
        ::ReleaseDC(NULL, screen);
        // GetDIBits fills the header in: keep our own layout fields.
        Header(block)->biCompression = BI_RGB;
        Header(block)->biClrUsed = Header(block)->biClrImportant = (DWORD)GetColorTableSize(Header(block)->biBitCount);
        Header(block)->biSizeImage = 0;
        if (rows == 0 || Header(block)->biBitCount != bpp)
        {
            FreeDIB(block);
            block = NULL;
        }
    }
    if (block == NULL)
    {
        if (enableThrow)
            ThrowUser();
        return false;
    }
    if (bpp == 16)
    {
        Prefix(block)[0] = 0x7C00, Prefix(block)[1] = 0x03E0, Prefix(block)[2] = 0x001F;
    }
    else if (bpp == 24)
    {
        Prefix(block)[0] = 0xFF0000, Prefix(block)[1] = 0x00FF00, Prefix(block)[2] = 0x0000FF;
    }
    if (bpp == 32 && !keepAlpha)
    {
        BYTE* bits = GetDIBBits(block);
        for (size_t i = 0, n = (size_t)bm.bmWidth * bm.bmHeight; i < n; ++i)
            bits[4 * i + 3] = 255;
    }
    Attach(block);
    OnContentChanged();
    return true;
}

bool CExtBitmap::FromSurface(HDC hDC, const RECT& rect, bool enableThrow)
{
    Empty();
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    HBITMAP section = (hDC != NULL && width > 0 && height > 0) ? Create32Section(hDC, width, height, NULL) : NULL;
    bool ok = false;
    if (section != NULL)
    {
        HDC mem = ::CreateCompatibleDC(hDC);
        HGDIOBJ old = ::SelectObject(mem, section);
        ok = ::BitBlt(mem, 0, 0, width, height, hDC, rect.left, rect.top, SRCCOPY) != FALSE;
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
        ok = ok && FromHBITMAP(section, NULL, false, false);
        ::DeleteObject(section);
    }
    if (!ok && enableThrow)
        ThrowUser();
    return ok;
}

bool CExtBitmap::AssignFromHICON(HICON icon, bool skipImageList)
{
    Empty();
    if (icon == NULL)
        return true;
    ICONINFO info = {};
    if (!::GetIconInfo(icon, &info))
        return false;
    BITMAP bm = {};
    int width = (BYTE)(info.xHotspot * 2), height = (BYTE)(info.yHotspot * 2); // 8 bits, as the hot spot gives
    if (width == 0 || height == 0)
    {
        ::GetObjectW(info.hbmColor != NULL ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
        width = bm.bmWidth;
        height = bm.bmHeight;
    }
    if (!skipImageList && width > 0 && height > 0)
    {
        HIMAGELIST list = ImageList_Create(width, height, ILC_COLOR32, 1, 1);
        IMAGEINFO ii = {};
        if (list != NULL && ImageList_ReplaceIcon(list, -1, icon) >= 0 && ImageList_GetImageInfo(list, 0, &ii) &&
            FromHBITMAP(ii.hbmImage, &ii.rcImage, false, true))
        {
            bool anyAlpha = false;
            CSize size = GetSize();
            for (int y = 0; y < size.cy && !anyAlpha; ++y)
                for (int x = 0; x < size.cx && !anyAlpha; ++x)
                {
                    RGBQUAD q = {};
                    anyAlpha = GetPixel(x, y, q) && q.rgbReserved != 0;
                }
            if (!anyAlpha)
                Empty();
        }
        if (list != NULL)
            ImageList_Destroy(list);
    }
    if (IsEmpty())
    {
        bool ok = true;
        if (info.hbmColor != NULL)
        {
            ok = FromHBITMAP(info.hbmColor, NULL, false, false) && Make32();
            CExtBitmap mask;
            if (ok && info.hbmMask != NULL && mask.FromHBITMAP(info.hbmMask) && mask.Make32())
            {
                CSize size = GetSize();
                for (int y = 0; y < size.cy; ++y)
                    for (int x = 0; x < size.cx; ++x)
                    {
                        RGBQUAD m = {}, q = {};
                        mask.GetPixel(x, y, m);
                        GetPixel(x, y, q);
                        q.rgbReserved = (m.rgbRed == 0 && m.rgbGreen == 0 && m.rgbBlue == 0) ? 255 : 0;
                        SetPixel(x, y, q, false, false, false, true);
                    }
            }
        }
        else if (info.hbmMask != NULL)
        {
            RECT top = {0, 0, width, height};
            ok = FromHBITMAP(info.hbmMask, &top, false, false);
        }
        if (!ok)
            Empty();
    }
    if (info.hbmColor != NULL)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask != NULL)
        ::DeleteObject(info.hbmMask);
    OnContentChanged();
    return !IsEmpty();
}

// ---------------------------------------------------------------------------
// To GDI

HBITMAP CExtBitmap::CreateHBITMAP(HDC hDC, bool deviceDependent) const
{
    if (IsEmpty())
        return NULL;
    HDC own = NULL;
    if (hDC == NULL)
        hDC = own = ScreenCompatibleDC();
    HBITMAP result = NULL;
    const CSize size = GetSize();
    if (deviceDependent)
        result = ::CreateDIBitmap(hDC, Header(m_pDib), CBM_INIT, GetDIBBits(m_pDib), (BITMAPINFO*)Header(m_pDib),
                                  DIB_RGB_COLORS);
    else if (HBITMAP section = Create32Section(hDC, size.cx, size.cy, NULL))
    {
        HDC mem = ::CreateCompatibleDC(hDC);
        HGDIOBJ old = ::SelectObject(mem, section);
        Draw(mem, 0, 0, size.cx, size.cy, 0, 0, size.cx, size.cy, SRCCOPY);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
        result = section;
    }
    if (own != NULL)
        ::DeleteDC(own);
    return result;
}

HBITMAP CExtBitmap::CreateOpaqueDIBSection(HDC hDC, void** bitsOut, COLORREF background) const
{
    if (bitsOut != NULL)
        *bitsOut = NULL;
    if (IsEmpty())
        return NULL;
    const CSize size = GetSize();
    void* bits = NULL;
    HBITMAP section = Create32Section(hDC, size.cx, size.cy, &bits);
    if (section == NULL)
        return NULL;
    HDC mem = ::CreateCompatibleDC(hDC);
    HGDIOBJ old = ::SelectObject(mem, section);
    if (background != COLORREF(-1))
    {
        RECT all = {0, 0, size.cx, size.cy};
        COLORREF previous = ::SetBkColor(mem, background);
        ::ExtTextOutW(mem, 0, 0, ETO_OPAQUE, &all, NULL, 0, NULL);
        ::SetBkColor(mem, previous);
    }
    const_cast<CExtBitmap*>(this)->AlphaBlend(mem, 0, 0, size.cx, size.cy, 0, 0, size.cx, size.cy, 255);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    if (bitsOut != NULL)
        *bitsOut = bits;
    return section;
}

bool CExtBitmap::CreateKeyedHBITMAP(HBITMAP* bitmapOut, COLORREF* keyOut, CArray<DWORD, DWORD>* colors, void** bitsOut)
{
    if (IsEmpty() || bitmapOut == NULL)
        return false;
    CMap<COLORREF, COLORREF, DWORD, DWORD> counts;
    CountColors(counts);
    DWORD unused = 0;
    COLORREF key = COLORREF(-1);
    for (COLORREF c : {RGB(255, 0, 255), RGB(0, 255, 0), RGB(192, 192, 192)})
        if (!counts.Lookup(c, unused))
        {
            key = c;
            break;
        }
    for (COLORREF c = 1; key == COLORREF(-1) && c <= 0xFFFFFD; ++c)
        if (!counts.Lookup(c, unused))
            key = c;
    if (key == COLORREF(-1))
        return false;
    HBITMAP section = CreateOpaqueDIBSection(NULL, bitsOut, key);
    if (section == NULL)
        return false;
    *bitmapOut = section;
    if (keyOut != NULL)
        *keyOut = key;
    if (colors != NULL)
    {
        colors->RemoveAll();
        colors->Add(key);
        POSITION pos = counts.GetStartPosition();
        while (pos != NULL)
        {
            COLORREF c = 0;
            DWORD n = 0;
            counts.GetNextAssoc(pos, c, n);
            colors->Add(c);
        }
    }
    return true;
}

HICON CExtBitmap::CreateHICON(bool replaceSysColors, COLORREF transparent) const
{
    if (IsEmpty())
        return NULL;
    const CSize size = GetSize();
    HBITMAP copy = CreateHBITMAP(NULL, false);
    void* bitsPtr = NULL;
    HBITMAP colour = copy != NULL ? CopyHBITMAPPart(copy, NULL, &bitsPtr) : NULL;
    if (copy != NULL)
        ::DeleteObject(copy);
    if (colour == NULL)
        return NULL;
    const COLORREF key = transparent == COLORREF(-1) ? RGB(255, 0, 255) : transparent;
    // Stored pixels hold red in bits 16 to 23: compare in that order.
    auto stored = [](COLORREF c) { return (DWORD)((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c)); };
    DWORD* bits = (DWORD*)bitsPtr;
    const size_t count = (size_t)size.cx * size.cy;
    // The image list takes a 32-bit picture with alpha bytes as alpha-blended and
    // ignores the mask: the key colour only works on pixels whose fourth byte is 0.
    ::GdiFlush();
    for (size_t i = 0; i < count; ++i)
        bits[i] &= 0x00FFFFFF;
    if (replaceSysColors)
    {
        struct Entry
        {
            DWORD from, to;
        } entries[3];
        int n = 0;
        const COLORREF sources[3] = {RGB(128, 128, 128), RGB(192, 192, 192), RGB(223, 223, 223)};
        const int sys[3] = {COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_3DLIGHT};
        for (int i = 0; i < 3; ++i)
        {
            COLORREF system = ::GetSysColor(sys[i]);
            if (sources[i] != key && system != sources[i])
                entries[n++] = {stored(sources[i]), stored(system)};
        }
        const DWORD storedKey = stored(key);
        for (size_t i = 0; n > 0 && i < count; ++i)
            if (bits[i] != storedKey)
                for (int e = 0; e < n; ++e)
                    if (bits[i] == entries[e].from)
                        bits[i] = entries[e].to;
    }
    HICON icon = NULL;
    HIMAGELIST list = ImageList_Create(size.cx, size.cy, ILC_COLOR32 | ILC_MASK, 0, 1);
    if (list != NULL)
    {
        if (ImageList_AddMasked(list, colour, key) >= 0)
            icon = ImageList_GetIcon(list, 0, ILD_NORMAL);
        ImageList_Destroy(list);
    }
    ::DeleteObject(colour);
    return icon;
}

HGLOBAL CExtBitmap::HBITMAPToDIB(HBITMAP bitmap, HPALETTE palette)
{
    BITMAP bm = {};
    if (bitmap == NULL || ::GetObjectW(bitmap, sizeof bm, &bm) == 0)
        return NULL;
    BITMAPINFOHEADER bih = {};
    bih.biSize = sizeof bih;
    bih.biWidth = bm.bmWidth;
    bih.biHeight = bm.bmHeight;
    bih.biPlanes = 1;
    bih.biBitCount = (WORD)(bm.bmPlanes * bm.bmBitsPixel);
    bih.biCompression = BI_RGB;
    const DWORD table = bih.biBitCount <= 8 ? (1u << bih.biBitCount) * 4 : 0;
    HDC mem = ::CreateCompatibleDC(NULL);
    HPALETTE pal = palette != NULL ? palette : (HPALETTE)::GetStockObject(DEFAULT_PALETTE);
    HPALETTE oldPal = ::SelectPalette(mem, pal, FALSE);
    ::RealizePalette(mem);
    HGLOBAL result = NULL;
    HGLOBAL block = ::GlobalAlloc(GMEM_FIXED, sizeof bih + table);
    if (block != NULL)
    {
        BITMAPINFOHEADER* p = (BITMAPINFOHEADER*)block;
        *p = bih;
        ::GetDIBits(mem, bitmap, 0, (UINT)bm.bmHeight, NULL, (BITMAPINFO*)p, DIB_RGB_COLORS);
        DWORD image = p->biSizeImage != 0 ? p->biSizeImage
                                          : ((bih.biBitCount * (DWORD)bm.bmWidth + 31) & ~31u) / 8 * (DWORD)bm.bmHeight;
        HGLOBAL grown = ::GlobalReAlloc(block, sizeof bih + table + image, GMEM_MOVEABLE);
        if (grown != NULL)
        {
            block = grown;
            p = (BITMAPINFOHEADER*)::GlobalLock(block);
            p->biCompression = BI_RGB;
            if (::GetDIBits(mem, bitmap, 0, (UINT)bm.bmHeight, (BYTE*)p + sizeof bih + table, (BITMAPINFO*)p,
                            DIB_RGB_COLORS) != 0)
                result = block;
            ::GlobalUnlock(block);
        }
        if (result == NULL)
            ::GlobalFree(block);
    }
    ::SelectPalette(mem, oldPal, FALSE);
    ::DeleteDC(mem);
    return result;
}

HBITMAP CExtBitmap::CopyHBITMAPPart(HBITMAP bitmap, const RECT* rect, void** bitsOut)
{
    BITMAP bm = {};
    if (bitsOut != NULL)
        *bitsOut = NULL;
    if (bitmap == NULL || ::GetObjectW(bitmap, sizeof bm, &bm) == 0)
        return NULL;
    RECT part = rect != NULL ? *rect : RECT{0, 0, bm.bmWidth, bm.bmHeight};
    const int width = part.right - part.left, height = part.bottom - part.top;
    if (width <= 0 || height <= 0)
        return NULL;
    HDC source = ::CreateCompatibleDC(NULL);
    HGDIOBJ oldSource = ::SelectObject(source, bitmap);
    HBITMAP copy = bitsOut != NULL ? Create32Section(source, width, height, bitsOut)
                                   : ::CreateCompatibleBitmap(source, width, height);
    if (copy != NULL)
    {
        HDC target = ::CreateCompatibleDC(NULL);
        HGDIOBJ oldTarget = ::SelectObject(target, copy);
        ::BitBlt(target, 0, 0, width, height, source, part.left, part.top, SRCCOPY);
        ::SelectObject(target, oldTarget);
        ::DeleteDC(target);
    }
    ::SelectObject(source, oldSource);
    ::DeleteDC(source);
    return copy;
}
