// CExtBitmap storage: blocks, queries, 32-bit conversion, pixels and copies.
#include "ExtBitmap.h"

#include "ExtBitmapBlock.h"

#include <algorithm>

using namespace zvbmp;

// ---------------------------------------------------------------------------
// Blocks

int CExtBitmap::GetColorTableSize(int bpp)
{
    // 1 bit gives 2 entries, 4 give 16 and 8 give 256; deeper formats have no table.
    return (bpp >= 1 && bpp <= 8) ? (1 << bpp) : 0;
}

DWORD CExtBitmap::GetRowPitch(int width, int bpp)
{
    // Bits are rounded up to whole bytes, then to a multiple of 4. Width 5 at 24 bits is 120 bits,
    // 15 bytes, and so a pitch of 16. The 64-bit product keeps a large width from overflowing.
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

// storedRow counts in memory order, where row 0 is the bottom line of the image. The overload
// taking y converts from top-down coordinates.
BYTE* CExtBitmap::GetScanLine(BYTE* block, int storedRow, DWORD pitch)
{
    return block != NULL ? GetDIBBits(block) + (size_t)storedRow * pitch : NULL;
}

BYTE* CExtBitmap::AllocDIB(int width, int height, int bpp, DWORD redMask, DWORD greenMask, DWORD blueMask,
                           DWORD alphaMask, DWORD flags)
{
    // An unsupported depth does not fail but falls back to 8 bits, so the limits and sizes below
    // are computed from the corrected value.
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
    // Clearing the block makes the colour table and the pixels start as zero, so a caller has to
    // fill the table itself.
    memset(block, 0, size);
    // The prefix holds the red, green, blue and alpha masks in slots 0 to 3 and the flags in slot
    // 4. The accessors below rely on these positions.
    DWORD* p = Prefix(block);
    p[0] = redMask;
    p[1] = greenMask;
    p[2] = blueMask;
    p[3] = alphaMask;
    p[4] = flags;
    BITMAPINFOHEADER* h = Header(block);
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = width;
    // A positive height marks the rows as stored bottom-up, which GetScanLine depends on.
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = (WORD)bpp;
    h->biCompression = BI_RGB;
    h->biClrUsed = h->biClrImportant = (DWORD)GetColorTableSize(bpp);
    return block;
}

// Blocks come from _aligned_malloc, so they must be released here and never with free or delete.
void CExtBitmap::FreeDIB(BYTE* block)
{
    if (block != NULL)
        _aligned_free(block);
}

// ---------------------------------------------------------------------------
// Life

CExtBitmap::CExtBitmap() : m_pDib(NULL) {}

// m_pDib must be NULL before AssignFromOther runs, because that starts with Empty and would
// otherwise free an undefined pointer. A failed copy throws nothing and leaves the bitmap empty.
CExtBitmap::CExtBitmap(const CExtBitmap& other) : m_pDib(NULL)
{
    AssignFromOther(other, false);
}

CExtBitmap& CExtBitmap::operator=(const CExtBitmap& other)
{
    // AssignFromOther empties the target first, so without this test a self-assignment would lose
    // the image.
    if (&other != this)
        AssignFromOther(other, false);
    return *this;
}

CExtBitmap::~CExtBitmap()
{
    CExtBitmap::Empty();
}

// Takes ownership of the block and frees the previous one, unless both are the same. It does not
// report the change; callers follow it with OnContentChanged.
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
    // The qualified name runs the base class handler, not one from a derived class.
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

// Changes only the flag in bit 0 and leaves the pixels alone. PreMultiplyRGBChannels does the
// reverse, so a full conversion needs both.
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

// Here y counts from the top. With a height of 10, y = 0 is stored row 9 and y = 9 is stored row
// 0. An empty bitmap or a y out of range gives NULL.
const BYTE* CExtBitmap::GetScanLine(int y) const
{
    if (m_pDib == NULL || y < 0 || y >= Header(m_pDib)->biHeight)
        return NULL;
    const BITMAPINFOHEADER* h = Header(m_pDib);
    return GetScanLine(m_pDib, h->biHeight - 1 - y, GetRowPitch(h->biWidth, h->biBitCount));
}

// ---------------------------------------------------------------------------
// 32 bits

BYTE* CExtBitmap::ConvertTo32(const BYTE* block, bool enableThrow)
{
    // The source block stays untouched and the result is a new block that the caller owns. A
    // 32-bit source also yields NULL, which is why Make32 checks the depth first.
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
                // Packed pixels start at the high end of a byte. At 4 bits the byte 0xA3 holds
                // index 10 for even x and 3 for odd x; at 1 bit, x = 0 is the top bit.
                int index = bpp == 8   ? s[x]
                            : bpp == 4 ? ((x & 1) ? s[x / 2] & 0x0F : s[x / 2] >> 4)
                                       : (s[x / 8] >> (7 - (x & 7))) & 1;
                b = table[index].rgbBlue;
                g = table[index].rgbGreen;
                r = table[index].rgbRed;
            }
            else if (bpp == 16)
            {
                // Each field is stretched to 0..255 by multiplying before dividing: a 5-bit 31
                // becomes 255 and 16 becomes 131. Dividing first would lose nearly all levels.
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
            // Blue, green, red, alpha in memory is what the masks passed to AllocDIB describe on a
            // little-endian machine. Alpha is 255 since the source depths are treated as opaque.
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
        // The old block is replaced only after the conversion has succeeded, so a failure leaves
        // the bitmap as it was.
        BYTE* block = ConvertTo32(m_pDib, enableThrow);
        if (block == NULL)
            return false;
        Attach(block);
        OnContentChanged();
        return true;
    }
    DWORD* p = Prefix(m_pDib);
    // Already 32 bits: with the usual colour masks only the alpha mask is filled in. The pixels,
    // including their alpha bytes, are not rewritten.
    if (p[0] == 0xFF0000 && p[1] == 0x00FF00 && p[2] == 0x0000FF && p[3] != 0xFF000000)
    {
        p[3] = 0xFF000000;
        OnContentChanged();
    }
    return true;
}

// ---------------------------------------------------------------------------
// Pixels

namespace
{
// A 16-bit pixel is stored low byte first.
WORD Read16(const BYTE* line, int x)
{
    return (WORD)(line[2 * x] | (line[2 * x + 1] << 8));
}

// The colour of a 16-bit pixel, 5-6-5 or 5-5-5 bits with blue lowest, opaque.
RGBQUAD Quad16(WORD v, bool is565)
{
    RGBQUAD quad;
    if (is565)
        quad.rgbRed = (BYTE)(((v >> 11) & 31) * 255 / 31), quad.rgbGreen = (BYTE)(((v >> 5) & 63) * 255 / 63);
    else
        quad.rgbRed = (BYTE)(((v >> 10) & 31) * 255 / 31), quad.rgbGreen = (BYTE)(((v >> 5) & 31) * 255 / 31);
    quad.rgbBlue = (BYTE)((v & 31) * 255 / 31);
    quad.rgbReserved = 255;
    return quad;
}
} // namespace

// Reads depths 16, 24 and 32 only; others return false. quad is written only on success and holds
// straight colour, even when the stored pixels are premultiplied.
bool CExtBitmap::GetPixel(int x, int y, RGBQUAD& quad) const
{
    const BYTE* line = GetScanLine(y);
    if (line == NULL || x < 0 || x >= Header(m_pDib)->biWidth)
        return false;
    switch (GetBPP())
    {
    case 16:
        quad = Quad16(Read16(line, x), Is565(m_pDib));
        return true;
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
        // Undoes the premultiplication: a stored 64 with alpha 128 reads as 127. The test for 0
        // avoids a division by zero, and the clamp handles a channel larger than its alpha.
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

// Writes the chosen channels without reporting the change; SetPixel adds that call. 16-bit and
// 24-bit pixels have no place for alpha, so it is dropped and the call still succeeds.
bool CExtBitmap::StorePixel(int x, int y, const RGBQUAD& quad, bool red, bool green, bool blue, bool alpha)
{
    BYTE* line = const_cast<BYTE*>(GetScanLine(y));
    if (line == NULL || x < 0 || x >= Header(m_pDib)->biWidth)
        return false;
    switch (GetBPP())
    {
    case 16:
    {
        // The pixel is read first so that channels not selected keep their bits.
        WORD v = Read16(line, x);
        if (Is565(m_pDib))
        {
            // In 5-6-5, red takes bits 11 to 15 and green bits 5 to 10: a red of 255 becomes
            // 0xF800 and a green of 255 becomes 0x07E0. The low bits of each channel are cut off.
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
    // On failure *alpha is left untouched. COLORREF(-1) cannot be mistaken for a colour, because
    // RGB leaves the top byte 0.
    if (!GetPixel(x, y, q))
        return COLORREF(-1);
    if (alpha != NULL)
        *alpha = q.rgbReserved;
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

// Changes the pixel values but not the flag. Rounding down makes it lossy: 100 at alpha 100 is
// stored as 39 and comes back as 99. Pixels with alpha 0 become black and cannot be restored.
void CExtBitmap::PreMultiplyRGBChannels(bool multiply)
{
    if (GetBPP() != 32)
        return;
    const CSize size = GetSize();
    BYTE* bits = GetDIBBits(m_pDib);
    // One run over all pixels is enough because 32-bit rows need no padding: width * 4 is already
    // a multiple of 4.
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
    // The colours come out in the map's own order, not in the order they appear in the image.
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
    // The result is the bit depth, or 0 for an empty bitmap; the number of different colours is
    // the size of counts.
    return GetBPP();
}

// ---------------------------------------------------------------------------
// Copies

bool CExtBitmap::AssignFromOther(const CExtBitmap& other, bool enableThrow)
{
    // The old image goes first, so other must not be this object, and a failed allocation leaves
    // the bitmap empty. Copying an empty bitmap counts as success.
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
    // AllocDIB has already written the prefix and header, so one copy starting at the colour table
    // brings over the table and all rows.
    memcpy(block + tableStart, other.m_pDib + tableStart,
           GetDIBSize(h->biWidth, h->biHeight, h->biBitCount) - tableStart);
    Attach(block);
    OnContentChanged();
    return true;
}

bool CExtBitmap::FromBitmapPart(const CExtBitmap& source, const RECT* rect, bool enableThrow)
{
    // source must be another object, since its image would be gone after this call.
    Empty();
    const CSize size = source.GetSize();
    bool ok = !source.IsEmpty();
    // No rectangle, or one covering the whole image, gives a plain copy that keeps the source's
    // depth. A real part always comes out as 32 bits.
    if (ok &&
        (rect == NULL || (rect->left == 0 && rect->top == 0 && rect->right == size.cx && rect->bottom == size.cy)))
        return AssignFromOther(source, enableThrow);
    // The && keeps *rect from being read when rect is NULL and the source is empty.
    ok = ok && ValidRect(*rect, size);
    CExtBitmap temp;
    // The conversion works on a copy, so source keeps its depth.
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
            // GetPixel returns straight colour, which fits the new block's flags of 0 even if the
            // source was premultiplied.
            temp.GetPixel(x, y, q);
            BYTE* d = const_cast<BYTE*>(GetScanLine(y - rect->top)) + 4 * (x - rect->left);
            memcpy(d, &q, 4);
        }
    OnContentChanged();
    return true;
}
