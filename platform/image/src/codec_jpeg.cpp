// JPEG through libjpeg, from and to memory. The library reports fatal errors
// by calling error_exit; ours jumps back to the call, whose frame holds only
// plain locals.
#include <setjmp.h>
#include <stdio.h>
#include <string.h>

#include <jpeglib.h>

#include "ZvImage.h"
#include "codecs.h"

namespace
{

struct JpegError
{
    // Must stay the first member: OnJpegError casts the library's pointer to mgr back to the whole
    // JpegError.
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr cinfo)
{
    JpegError* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->text);
    // libjpeg expects error_exit not to return, so control goes back to the setjmp in DecodeInto
    // or EncodeInto, with the message already saved in text.
    longjmp(err->jump, 1);
}

// Warnings (corrupt data the library could skip) are not worth a message.
void OnJpegMessage(j_common_ptr, int) {}

bool DecodeInto(jpeg_decompress_struct* cinfo, JpegError* err, const uint8_t* data, size_t size, ZvImage& img,
                std::vector<uint8_t>& row)
{
    // Has to come before the first library call that can fail. The row buffer belongs to the
    // caller, so a jump skips no destructor in this frame.
    if (setjmp(err->jump))
        return img.Fail(err->text[0] ? err->text : "broken JPEG data");
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, const_cast<unsigned char*>(data), (unsigned long)size);
    jpeg_read_header(cinfo, TRUE);
    // libjpeg can turn YCCK into CMYK but neither into RGB, so those files are converted by hand
    // below. The others are written as RGBA straight into the image, with alpha 255.
    bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(cinfo);
    if (!img.Allocate(int(cinfo->output_width), int(cinfo->output_height)))
        return false;
    row.resize(size_t(cinfo->output_width) * 4);
    while (cinfo->output_scanline < cinfo->output_height)
    {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        int y = int(cinfo->output_scanline);
        JSAMPROW out = cmyk ? row.data() : img.Row(y);
        jpeg_read_scanlines(cinfo, &out, 1);
        if (cmyk)
        {
            // Stored inverted, as the common writers of CMYK JPEG do.
            uint8_t* dst = img.Row(y);
            const uint8_t* src = row.data();
            for (unsigned x = 0; x < cinfo->output_width; ++x, src += 4, dst += 4)
            {
                unsigned k = src[3];
                // With inverted values k = 255 means no black: 200 stays 200, while k = 128 gives
                // 200 * 128 / 255 = 100.
                dst[0] = uint8_t(src[0] * k / 255);
                dst[1] = uint8_t(src[1] * k / 255);
                dst[2] = uint8_t(src[2] * k / 255);
                dst[3] = 255;
            }
        }
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

bool EncodeInto(jpeg_compress_struct* cinfo, JpegError* err, const ZvImage& img, int quality, unsigned char** buffer,
                unsigned long* length, std::vector<uint8_t>& row)
{
    if (setjmp(err->jump))
        return img.Fail(err->text[0] ? err->text : "JPEG encoding failed");
    jpeg_create_compress(cinfo);
    jpeg_mem_dest(cinfo, buffer, length);
    cinfo->image_width = JDIMENSION(img.GetWidth());
    cinfo->image_height = JDIMENSION(img.GetHeight());
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_RGB;
    // Depends on in_color_space, so that is set before it; it also resets the quality, so
    // jpeg_set_quality must follow.
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, quality, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    row.resize(size_t(img.GetWidth()) * 3);
    while (cinfo->next_scanline < cinfo->image_height)
    {
        // JPEG has no alpha: transparent parts are laid over white.
        const uint8_t* src = img.Row(int(cinfo->next_scanline));
        uint8_t* dst = row.data();
        for (int x = 0; x < img.GetWidth(); ++x, src += 4, dst += 3)
        {
            unsigned a = src[3];
            // A value of 100 at alpha 51 gives (5100 + 52020 + 127) / 255 = 224.
            for (int c = 0; c < 3; ++c)
                dst[c] = uint8_t((src[c] * a + 255 * (255 - a) + 127) / 255);
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(cinfo, &p, 1);
    }
    jpeg_finish_compress(cinfo);
    return true;
}

// A cleared codec whose errors jump back through err and whose warnings go
// to err's text.
template <class Info> void StartErrors(Info& cinfo, JpegError& err)
{
    // Clearing makes the later destroy call harmless even if creating the codec fails. Creation
    // can already report errors, so the handlers are set up before it; jpeg_std_error fills in its
    // own, so ours go in afterwards.
    memset(&cinfo, 0, sizeof cinfo);
    err.text[0] = 0;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnJpegError;
    err.mgr.emit_message = OnJpegMessage;
}

} // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, ZvImage& img)
{
    jpeg_decompress_struct cinfo;
    JpegError err;
    StartErrors(cinfo, err);
    std::vector<uint8_t> row;
    bool ok = DecodeInto(&cinfo, &err, data, size, img, row);
    // Reached after success and after a library error alike, because the jump ends inside
    // DecodeInto, which then returns normally.
    jpeg_destroy_decompress(&cinfo);
    return ok;
}

bool EncodeJpeg(const ZvImage& img, int quality, std::vector<uint8_t>& out)
{
    jpeg_compress_struct cinfo;
    JpegError err;
    StartErrors(cinfo, err);
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    std::vector<uint8_t> row;
    bool ok = EncodeInto(&cinfo, &err, img, quality, &buffer, &length, row);
    jpeg_destroy_compress(&cinfo);
    // The library allocates buffer with malloc, so the bytes are copied into out and the buffer is
    // released with free.
    if (ok && buffer)
        out.assign(buffer, buffer + length);
    free(buffer);
    return ok && !out.empty();
}
