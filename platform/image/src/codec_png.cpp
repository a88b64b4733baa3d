// PNG through libpng, from and to memory.
#include <string.h>

#include <png.h>

#include "ZvImage.h"
#include "codecs.h"

namespace
{

struct MemReader
{
    const uint8_t* data;
    size_t size;
    // Must not pass size, or size - pos in ReadMem would wrap.
    size_t pos;
};

void ReadMem(png_structp png, png_bytep out, png_size_t n)
{
    MemReader* r = static_cast<MemReader*>(png_get_io_ptr(png));
    // With size 100 and pos 90, a request for 20 exceeds the 10 left and fails. png_error does not
    // return, so nothing is copied.
    if (n > r->size - r->pos)
        png_error(png, "truncated PNG data");
    memcpy(out, r->data + r->pos, n);
    r->pos += n;
}

void WriteMem(png_structp png, png_bytep data, png_size_t n)
{
    std::vector<uint8_t>* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    // Appends, so out has to be empty at the start; SaveMemory clears it.
    out->insert(out->end(), data, data + n);
}

// Needed although it does nothing: given a null flush function, libpng may use its own, which
// treats the io pointer as a FILE.
void FlushMem(png_structp) {}

struct PngError
{
    char text[160];
};

void OnPngError(png_structp png, png_const_charp msg)
{
    PngError* e = static_cast<PngError*>(png_get_error_ptr(png));
    // Copied because msg may lie in a buffer that is gone after the jump. strncpy does not
    // terminate a text that fills the space, hence the next line.
    strncpy(e->text, msg ? msg : "broken PNG data", sizeof e->text - 1);
    e->text[sizeof e->text - 1] = 0;
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

bool DecodeInto(png_structp png, png_infop info, PngError* err, MemReader* reader, ZvImage& img,
                std::vector<png_bytep>& rows)
{
    if (setjmp(png_jmpbuf(png)))
        return img.Fail(err->text[0] ? err->text : "broken PNG data");
    png_set_read_fn(png, reader, ReadMem);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    if (w > 0x7FFFFFFF || h > 0x7FFFFFFF || !img.Allocate(int(w), int(h)))
        return img.Fail("picture size out of range");
    // These four steps bring the PNG colour types to 8-bit RGBA: palettes, small depths and
    // transparency chunks are expanded, 16-bit samples keep their high byte, grey becomes RGB, and
    // alpha 255 is added where there is none.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // Must come before png_read_update_info. png_read_image runs the passes itself, so the count
    // is not needed.
    int passes = png_set_interlace_handling(png);
    (void)passes;
    png_read_update_info(png, info);
    // The library writes rows straight into the image, so a longer row would run into the next one
    // or past the end.
    if (png_get_rowbytes(png, info) != size_t(w) * 4)
        return img.Fail("unexpected PNG layout");
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = img.Row(int(y));
    png_read_image(png, rows.data());
    // Reads on to the end chunk, so data cut off after the last pixel still counts as a failure.
    png_read_end(png, nullptr);
    return true;
}

bool EncodeInto(png_structp png, png_infop info, PngError* err, const ZvImage& img, std::vector<uint8_t>* out,
                std::vector<png_bytep>& rows)
{
    if (setjmp(png_jmpbuf(png)))
        return img.Fail(err->text[0] ? err->text : "PNG encoding failed");
    png_set_write_fn(png, out, WriteMem, FlushMem);
    // Written with alpha even when the image is opaque, so nothing is blended over white here.
    png_set_IHDR(png, info, png_uint_32(img.GetWidth()), png_uint_32(img.GetHeight()), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    rows.resize(size_t(img.GetHeight()));
    for (int y = 0; y < img.GetHeight(); ++y)
        rows[size_t(y)] = const_cast<png_bytep>(img.Row(y));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    return true;
}

} // namespace

bool DecodePng(const uint8_t* data, size_t size, ZvImage& img)
{
    PngError err;
    err.text[0] = 0;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err, OnPngError, OnPngWarning);
    if (!png)
        return img.Fail("out of memory");
    png_infop info = png_create_info_struct(png);
    if (!info)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return img.Fail("out of memory");
    }
    MemReader reader = {data, size, 0};
    std::vector<png_bytep> rows;
    bool ok = DecodeInto(png, info, &err, &reader, img, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

bool EncodePng(const ZvImage& img, std::vector<uint8_t>& out)
{
    PngError err;
    err.text[0] = 0;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &err, OnPngError, OnPngWarning);
    if (!png)
        return img.Fail("out of memory");
    png_infop info = png_create_info_struct(png);
    if (!info)
    {
        png_destroy_write_struct(&png, nullptr);
        return img.Fail("out of memory");
    }
    std::vector<png_bytep> rows;
    bool ok = EncodeInto(png, info, &err, img, &out, rows);
    png_destroy_write_struct(&png, &info);
    return ok;
}
