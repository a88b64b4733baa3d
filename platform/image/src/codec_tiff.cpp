// TIFF through libtiff over memory buffers (the library's own file access
// takes 8-bit paths; ours are UTF-16).
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include <tiffio.h>

#include "ZvImage.h"
#include "codecs.h"

namespace
{

// Either data or out is set, depending on the direction. size is the end of the file; pos may lie
// beyond it after a seek while reading, and MemRead then returns 0.
struct MemTiff
{
    const uint8_t* data;       // reading
    std::vector<uint8_t>* out; // writing
    size_t size;
    size_t pos;
};

// libtiff's handlers are global and get no pointer to the picture, so the text is kept per thread
// until DecodeTiff or EncodeTiff fetches it.
thread_local char t_tiffError[160];

void OnTiffError(const char*, const char* fmt, va_list ap)
{
    vsnprintf(t_tiffError, sizeof t_tiffError, fmt, ap);
}

void OnTiffWarning(const char*, const char*, va_list) {}

void InstallHandlers()
{
    static bool s_done = false;
    if (!s_done)
    {
        TIFFSetErrorHandler(OnTiffError);
        TIFFSetWarningHandler(OnTiffWarning);
        s_done = true;
    }
}

tmsize_t MemRead(thandle_t h, void* buf, tmsize_t n)
{
    MemTiff* m = static_cast<MemTiff*>(h);
    if (n <= 0 || m->pos >= m->size)
        return 0;
    // Gives what is left instead of failing: with size 100 and pos 90, a request for 20 returns
    // 10. While writing, libtiff can read back earlier output, hence out as a source.
    size_t take = std::min<size_t>(size_t(n), m->size - m->pos);
    memcpy(buf, (m->out ? m->out->data() : m->data) + m->pos, take);
    m->pos += take;
    return tmsize_t(take);
}

tmsize_t MemWrite(thandle_t h, void* buf, tmsize_t n)
{
    MemTiff* m = static_cast<MemTiff*>(h);
    if (!m->out || n < 0)
        return -1;
    // A write may land inside existing data, as when libtiff goes back to fill in an offset: 4
    // bytes at pos 8 leave a size of 100 as it is, while 4 bytes at pos 98 make it 102.
    size_t end = m->pos + size_t(n);
    if (end > m->out->size())
        m->out->resize(end);
    memcpy(m->out->data() + m->pos, buf, size_t(n));
    m->pos = end;
    if (end > m->size)
        m->size = end;
    return n;
}

toff_t MemSeek(thandle_t h, toff_t off, int whence)
{
    MemTiff* m = static_cast<MemTiff*>(h);
    int64_t base = whence == SEEK_CUR ? int64_t(m->pos) : whence == SEEK_END ? int64_t(m->size) : 0;
    // off is unsigned, so a step backwards arrives as a huge value; the cast restores its sign.
    int64_t target = base + int64_t(off);
    if (target < 0)
        return toff_t(-1);
    m->pos = size_t(target);
    // While writing, a seek past the end fills the gap with zeros.
    if (m->out && m->pos > m->out->size())
        m->out->resize(m->pos);
    if (m->out && m->pos > m->size)
        m->size = m->pos;
    return toff_t(m->pos);
}

int MemClose(thandle_t)
{
    return 0;
}
toff_t MemSize(thandle_t h)
{
    return toff_t(static_cast<MemTiff*>(h)->size);
}
int MemMap(thandle_t, void**, toff_t*)
{
    // 0 says that mapping is not available, so libtiff reads through MemRead.
    return 0;
}
void MemUnmap(thandle_t, void*, toff_t) {}

} // namespace

bool DecodeTiff(const uint8_t* data, size_t size, ZvImage& img)
{
    InstallHandlers();
    t_tiffError[0] = 0;
    MemTiff m = {data, nullptr, size, 0};
    TIFF* tif = TIFFClientOpen("picture", "rm", &m, MemRead, MemWrite, MemSeek, MemClose, MemSize, MemMap, MemUnmap);
    if (!tif)
        return img.Fail(t_tiffError[0] ? t_tiffError : "broken TIFF data");
    uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    // w and h stay 0 when a tag is missing. The limits are tested first so that Allocate does not
    // get a size turned negative by the cast.
    bool ok = w > 0 && h > 0 && w <= 0x7FFFFFFF && h <= 0x7FFFFFFF && img.Allocate(int(w), int(h));
    if (ok)
    {
        // The RGBA raster is 32-bit 0xAABBGGRR: in memory R, G, B, A.
        uint32_t* raster = reinterpret_cast<uint32_t*>(img.Row(0));
        // The library's default puts the bottom row first; TOPLEFT asks for the order Row uses, so
        // the image's own buffer of w * h * 4 bytes can serve as the raster.
        ok = TIFFReadRGBAImageOriented(tif, w, h, raster, ORIENTATION_TOPLEFT, 0) != 0;
        if (!ok)
            img.Fail(t_tiffError[0] ? t_tiffError : "broken TIFF data");
    }
    else if (img.GetLastError()[0] == 0)
    {
        img.Fail("picture size out of range");
    }
    TIFFClose(tif);
    return ok;
}

bool EncodeTiff(const ZvImage& img, std::vector<uint8_t>& out)
{
    InstallHandlers();
    t_tiffError[0] = 0;
    out.clear();
    MemTiff m = {nullptr, &out, 0, 0};
    TIFF* tif = TIFFClientOpen("picture", "w", &m, MemRead, MemWrite, MemSeek, MemClose, MemSize, MemMap, MemUnmap);
    if (!tif)
        return img.Fail("TIFF encoding failed");
    // One pixel with alpha below 255 is enough to store four samples; a fully opaque image is
    // written with three.
    bool alpha = false;
    for (int y = 0; y < img.GetHeight() && !alpha; ++y)
    {
        const uint8_t* p = img.Row(y);
        for (int x = 0; x < img.GetWidth(); ++x)
            if (p[size_t(x) * 4 + 3] != 255)
            {
                alpha = true;
                break;
            }
    }
    uint16_t samples = alpha ? 4 : 3;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(img.GetWidth()));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(img.GetHeight()));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    if (alpha)
    {
        uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    // The default is derived from the row size, so width, sample count and depth must be set by
    // now.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    std::vector<uint8_t> row(size_t(img.GetWidth()) * samples);
    bool ok = true;
    for (int y = 0; y < img.GetHeight() && ok; ++y)
    {
        const uint8_t* src = img.Row(y);
        for (int x = 0; x < img.GetWidth(); ++x)
            memcpy(&row[size_t(x) * samples], src + size_t(x) * 4, samples);
        ok = TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) == 1;
    }
    ok = TIFFWriteDirectory(tif) && ok;
    TIFFClose(tif);
    if (!ok)
    {
        out.clear();
        return img.Fail(t_tiffError[0] ? t_tiffError : "TIFF encoding failed");
    }
    // m.size is final only after TIFFClose, which may still write.
    out.resize(m.size);
    return true;
}
