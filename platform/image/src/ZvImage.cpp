/*
 * Holds a picture as one block of RGBA rows and moves it between files, memory and the
 * format-specific codecs. Load reads the whole file and hands it to LoadMemory, which settles the
 * format, lets one decoder fill the image and empties it again on failure. Save goes the other
 * way, through SaveMemory and one encoder. New pixel buffers come from Allocate or, in Shrink, are
 * swapped in when finished, so width, height and pixels stay in step. Errors are reported by a
 * false result, with the text stored by Fail.
 */
#include "ZvImage.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "codecs.h"

namespace
{

const char kNoDecoder[] = "no decoder for this picture format";

// Refuses files of 1 GiB or more. An empty file succeeds with empty data, which LoadMemory then
// rejects.
bool ReadWholeFile(LPCWSTR path, std::vector<uint8_t>& data)
{
    HANDLE h =
        ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size = {};
    bool ok = ::GetFileSizeEx(h, &size) && size.QuadPart < (LONGLONG(1) << 30);
    if (ok)
    {
        data.resize(size_t(size.QuadPart));
        size_t done = 0;
        while (ok && done < data.size())
        {
            // ReadFile counts in 32-bit DWORDs, so the file is read in pieces of at most 16 MiB:
            // 40 MiB takes reads of 16, 16 and 8.
            DWORD chunk = DWORD(std::min<size_t>(data.size() - done, 1u << 24));
            DWORD got = 0;
            ok = ::ReadFile(h, data.data() + done, chunk, &got, nullptr) && got == chunk;
            done += got;
        }
    }
    ::CloseHandle(h);
    return ok;
}

bool WriteWholeFile(LPCWSTR path, const std::vector<uint8_t>& data)
{
    HANDLE h = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < data.size())
    {
        DWORD chunk = DWORD(std::min<size_t>(data.size() - done, 1u << 24));
        DWORD put = 0;
        ok = ::WriteFile(h, data.data() + done, chunk, &put, nullptr) && put == chunk;
        done += put;
    }
    // CloseHandle stands first so that it runs even after a failed write; the file was opened
    // without sharing, so it must be closed before it can be deleted.
    ok = ::CloseHandle(h) && ok;
    if (!ok)
        ::DeleteFileW(path); // no half-written picture left behind
    return ok;
}

} // namespace

ZvImage::ZvImage() : m_width(0), m_height(0), m_type(ZVIMG_UNKNOWN), m_jpegQuality(90)
{
    m_error[0] = 0;
}

ZvImage::ZvImage(LPCWSTR path, int format) : ZvImage()
{
    Load(path, format);
}

// Const because m_error is mutable, so Save and Crop can report too. Text is cut to 159
// characters, and "%s" keeps percent signs in a library's message from being read as format
// directives.
bool ZvImage::Fail(const char* text) const
{
    snprintf(m_error, sizeof m_error, "%s", text);
    return false;
}

// Leaves m_error and m_jpegQuality alone: LoadMemory still needs a decoder's message after calling
// this.
void ZvImage::Destroy()
{
    m_pixels.clear();
    m_pixels.shrink_to_fit();
    m_width = m_height = 0;
    m_type = ZVIMG_UNKNOWN;
}

// The product is taken in 64 bits, since 65536 x 65536 would overflow an int. The limit itself is
// allowed: 16384 x 16384 is exactly kMaxPixels and takes 1 GiB. On success the pixels are zero and
// m_type is untouched; on failure the image is empty.
bool ZvImage::Allocate(int width, int height)
{
    if (width <= 0 || height <= 0 || int64_t(width) * height > kMaxPixels)
    {
        Destroy();
        return Fail("picture size out of range");
    }
    try
    {
        m_pixels.assign(size_t(width) * size_t(height) * 4, 0);
    }
    catch (...)
    {
        Destroy();
        return Fail("out of memory");
    }
    m_width = width;
    m_height = height;
    return true;
}

bool ZvImage::Create(int width, int height, ZvRGBA fill)
{
    if (!Allocate(width, height))
        return false;
    m_type = ZVIMG_UNKNOWN;
    for (size_t i = 0; i < m_pixels.size(); i += 4)
    {
        m_pixels[i] = fill.r;
        m_pixels[i + 1] = fill.g;
        m_pixels[i + 2] = fill.b;
        m_pixels[i + 3] = fill.a;
    }
    m_error[0] = 0;
    return true;
}

ZvRGBA ZvImage::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return ZvRGBA{0, 0, 0, 0};
    const uint8_t* p = Row(y) + size_t(x) * 4;
    return ZvRGBA{p[0], p[1], p[2], p[3]};
}

void ZvImage::SetPixel(int x, int y, ZvRGBA c)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    uint8_t* p = Row(y) + size_t(x) * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void ZvImage::SetJpegQuality(int quality)
{
    m_jpegQuality = quality < 1 ? 1 : quality > 100 ? 100 : quality;
}

// Must agree with the switch in LoadMemory, whose default branch sends BMP, GIF and ICO to GDI+.
bool ZvImage::CanRead(int format)
{
    switch (format)
    {
    case ZVIMG_BMP:
    case ZVIMG_GIF:
    case ZVIMG_JPG:
    case ZVIMG_PNG:
    case ZVIMG_ICO:
    case ZVIMG_TIF:
    case ZVIMG_WMF:
        return true;
    default:
        return false;
    }
}

bool ZvImage::CanWrite(int format)
{
    return format == ZVIMG_BMP || format == ZVIMG_JPG || format == ZVIMG_PNG || format == ZVIMG_TIF;
}

// Uses memcmp because several signatures contain zero bytes. The four-byte tests rely on the size
// check at the start; longer ones check size themselves first. A format recognised here need not
// be one that CanRead accepts.
int ZvImage::DetectFormat(const void* data, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (!p || size < 4)
        return ZVIMG_UNKNOWN;
    if (p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF)
        return ZVIMG_JPG;
    if (size >= 8 && memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0)
        return ZVIMG_PNG;
    if (memcmp(p, "II*\0", 4) == 0 || memcmp(p, "MM\0*", 4) == 0)
        return ZVIMG_TIF;
    if (p[0] == 'B' && p[1] == 'M')
        return ZVIMG_BMP;
    if (memcmp(p, "GIF8", 4) == 0)
        return ZVIMG_GIF;
    if (memcmp(p, "\0\0\1\0", 4) == 0 || memcmp(p, "\0\0\2\0", 4) == 0)
        return ZVIMG_ICO;
    // Placeable WMF, plain WMF and EMF all lead here. An EMF begins with the common bytes 1, 0, 0,
    // 0, so the " EMF" mark at offset 40 must match too, which needs 44 bytes.
    if (memcmp(p, "\xD7\xCD\xC6\x9A", 4) == 0 || memcmp(p, "\1\0\x09\0", 4) == 0 ||
        (size >= 44 && memcmp(p, "\1\0\0\0", 4) == 0 && memcmp(p + 40, " EMF", 4) == 0))
        return ZVIMG_WMF;
    if (size >= 12 && memcmp(p, "\0\0\0\x0CjP  ", 8) == 0)
        return ZVIMG_JP2;
    if (memcmp(p, "\xFF\x4F\xFF\x51", 4) == 0)
        return ZVIMG_JPC;
    if (memcmp(p, "\x59\xA6\x6A\x95", 4) == 0)
        return ZVIMG_RAS;
    if (p[0] == 'P' && p[1] >= '1' && p[1] <= '6')
        return ZVIMG_PNM;
    if (p[0] == 'P' && p[1] == 'G' && (p[2] == ' ' || p[2] == '\t'))
        return ZVIMG_PGX;
    if (p[0] == 0x0A && p[1] <= 5 && p[2] <= 1)
        return ZVIMG_PCX;
    return ZVIMG_UNKNOWN;
}

bool ZvImage::Load(LPCWSTR path, int format)
{
    Destroy();
    std::vector<uint8_t> data;
    if (!path || !ReadWholeFile(path, data))
        return Fail("cannot read the file");
    return LoadMemory(data.data(), data.size(), format);
}

// data must not point into this image's own pixels, because Destroy releases them before anything
// is read.
bool ZvImage::LoadMemory(const void* data, size_t size, int format)
{
    Destroy();
    m_error[0] = 0;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (!p || size == 0)
        return Fail("empty picture data");
    int found = DetectFormat(p, size);
    if (format == ZVIMG_UNKNOWN)
    {
        format = found;
        if (format == ZVIMG_UNKNOWN)
            return Fail("unknown picture format");
    }
    if (!CanRead(format))
        return Fail(kNoDecoder);
    // A file must hold the format it is loaded as (icons and metafiles have
    // weak signatures, so a missing one is left to the decoder to judge).
    if (found != ZVIMG_UNKNOWN && found != format)
        return Fail("the file holds another picture format");

    bool ok = false;
    switch (format)
    {
    case ZVIMG_JPG:
        ok = DecodeJpeg(p, size, *this);
        break;
    case ZVIMG_PNG:
        ok = DecodePng(p, size, *this);
        break;
    case ZVIMG_TIF:
        ok = DecodeTiff(p, size, *this);
        break;
    case ZVIMG_WMF:
        ok = DecodeGdiplus(p, size, true, *this);
        break;
    default:
        ok = DecodeGdiplus(p, size, false, *this);
        break;
    }
    // A decoder can fail after it has allocated and partly filled the image, so the remains are
    // dropped. Its own message is kept; the general one is used only when it left none.
    if (!ok || !IsValid())
    {
        Destroy();
        if (!m_error[0])
            Fail("the picture could not be decoded");
        return false;
    }
    m_type = format;
    m_error[0] = 0;
    return true;
}

bool ZvImage::SaveMemory(std::vector<uint8_t>& out, int format) const
{
    out.clear();
    if (!IsValid())
        return Fail("empty image");
    bool ok = false;
    switch (format)
    {
    case ZVIMG_JPG:
        ok = EncodeJpeg(*this, m_jpegQuality, out);
        break;
    case ZVIMG_PNG:
        ok = EncodePng(*this, out);
        break;
    case ZVIMG_TIF:
        ok = EncodeTiff(*this, out);
        break;
    case ZVIMG_BMP:
        ok = EncodeBmp(*this, out);
        break;
    default:
        return Fail("no encoder for this picture format");
    }
    if (!ok)
    {
        out.clear();
        if (!m_error[0])
            Fail("the picture could not be encoded");
        return false;
    }
    m_error[0] = 0;
    return true;
}

bool ZvImage::Save(LPCWSTR path, int format) const
{
    m_error[0] = 0;
    std::vector<uint8_t> data;
    if (!path || !*path)
        return Fail("no file name");
    // Encoding finishes before the file is opened, because WriteWholeFile empties an existing file
    // at once. An image that cannot be encoded thus leaves the old file as it was.
    if (!SaveMemory(data, format))
        return false;
    if (!WriteWholeFile(path, data))
        return Fail("cannot write the file");
    return true;
}

// On a 100 x 100 image, (-10, -10, 20, 20) gives a 20 x 20 result. With left 150 and right 200,
// right becomes 100, the rectangle is empty and out is emptied too.
bool ZvImage::Crop(int left, int top, int right, int bottom, ZvImage& out) const
{
    if (&out == this)
        return Fail("cannot crop into the same image");
    if (left < 0)
        left = 0;
    if (top < 0)
        top = 0;
    if (right > m_width)
        right = m_width;
    if (bottom > m_height)
        bottom = m_height;
    if (!IsValid() || left >= right || top >= bottom)
    {
        out.Destroy();
        return Fail("the rectangle lies outside the image");
    }
    if (!out.Allocate(right - left, bottom - top))
        return Fail(out.GetLastError());
    size_t rowBytes = size_t(right - left) * 4;
    for (int y = top; y < bottom; ++y)
        memcpy(out.Row(y - top), Row(y) + size_t(left) * 4, rowBytes);
    out.m_type = m_type;
    out.m_jpegQuality = m_jpegQuality;
    out.m_error[0] = 0;
    return true;
}

bool ZvImage::Shrink(int width, int height)
{
    if (!IsValid())
        return Fail("empty image");
    if (width <= 0 || height <= 0 || width > m_width || height > m_height)
        return Fail("shrinking cannot enlarge");
    if (width == m_width && height == m_height)
        return true;

    // Each target pixel is the mean of the source block that maps onto it;
    // the blocks tile the source, so every source pixel is read once.
    std::vector<int> colOf(m_width);
    std::vector<uint32_t> colCount(width, 0);
    for (int x = 0; x < width; ++x)
    {
        // Shrinking 10 columns to 3 gives the edges 0, 3, 6 and 10, so blocks of 3, 3 and 4.
        // Because width never exceeds m_width, each block has at least one column, which keeps the
        // divisor n above zero. The products can pass 32 bits on large pictures.
        int x0 = int(int64_t(x) * m_width / width);
        int x1 = int(int64_t(x + 1) * m_width / width);
        for (int sx = x0; sx < x1; ++sx)
            colOf[sx] = x;
        colCount[x] = uint32_t(x1 - x0);
    }
    std::vector<uint8_t> target;
    try
    {
        target.resize(size_t(width) * size_t(height) * 4);
    }
    catch (...)
    {
        return Fail("out of memory");
    }
    // One row of sums, cleared for each target row. It needs 64 bits: 2^28 pixels of 255 add up to
    // more than 32 bits hold.
    std::vector<uint64_t> acc(size_t(width) * 4);
    for (int y = 0; y < height; ++y)
    {
        int y0 = int(int64_t(y) * m_height / height);
        int y1 = int(int64_t(y + 1) * m_height / height);
        std::fill(acc.begin(), acc.end(), 0);
        for (int sy = y0; sy < y1; ++sy)
        {
            const uint8_t* src = Row(sy);
            for (int sx = 0; sx < m_width; ++sx)
            {
                uint64_t* a = &acc[size_t(colOf[sx]) * 4];
                a[0] += src[0];
                a[1] += src[1];
                a[2] += src[2];
                a[3] += src[3];
                src += 4;
            }
        }
        uint8_t* dst = target.data() + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x)
        {
            uint64_t n = uint64_t(colCount[x]) * uint64_t(y1 - y0);
            // Adding n / 2 rounds to nearest: a sum of 5 over 2 pixels gives (5 + 1) / 2 = 3.
            for (int c = 0; c < 4; ++c)
                dst[size_t(x) * 4 + c] = uint8_t((acc[size_t(x) * 4 + c] + n / 2) / n);
        }
    }
    m_pixels.swap(target);
    m_width = width;
    m_height = height;
    m_error[0] = 0;
    return true;
}

namespace
{

// dst(x', y') = src(x, y) through a mapping chosen by the caller.
template <typename Map> bool Turn(ZvImage& img, int newWidth, int newHeight, Map map)
{
    // map must send each source pixel to its own place inside the new size: Row checks no bounds,
    // and a place left out would stay zero.
    ZvImage turned;
    if (!turned.Allocate(newWidth, newHeight))
        return false;
    for (int y = 0; y < img.GetHeight(); ++y)
    {
        const uint8_t* src = img.Row(y);
        for (int x = 0; x < img.GetWidth(); ++x)
        {
            int nx, ny;
            map(x, y, nx, ny);
            memcpy(turned.Row(ny) + size_t(nx) * 4, src + size_t(x) * 4, 4);
        }
    }
    // The assignment copies all of turned, including its default quality and unknown type. Quality
    // is put back here; m_type is private, so the rotate methods restore it.
    int quality = img.GetJpegQuality();
    img = turned;
    img.SetJpegQuality(quality);
    return true;
}

} // namespace

bool ZvImage::RotateRight()
{
    if (!IsValid())
        return Fail("empty image");
    int h = m_height, type = m_type;
    // A 3 x 2 image becomes 2 x 3: with h = 2, (0, 0) goes to (1, 0), top left to top right, and
    // (2, 1) goes to (0, 2).
    bool ok = Turn(*this, m_height, m_width,
                   [h](int x, int y, int& nx, int& ny)
                   {
                       nx = h - 1 - y;
                       ny = x;
                   });
    m_type = type;
    return ok;
}

bool ZvImage::RotateLeft()
{
    if (!IsValid())
        return Fail("empty image");
    int w = m_width, type = m_type;
    // With w = 3, (0, 0) goes to (0, 2), top left to bottom left, and (2, 0) goes to (0, 0).
    bool ok = Turn(*this, m_height, m_width,
                   [w](int x, int y, int& nx, int& ny)
                   {
                       nx = y;
                       ny = w - 1 - x;
                   });
    m_type = type;
    return ok;
}

bool ZvImage::Rotate180()
{
    if (!IsValid())
        return Fail("empty image");
    int w = m_width, h = m_height, type = m_type;
    bool ok = Turn(*this, m_width, m_height,
                   [w, h](int x, int y, int& nx, int& ny)
                   {
                       nx = w - 1 - x;
                       ny = h - 1 - y;
                   });
    m_type = type;
    return ok;
}
