// The program's image layer: decodes a picture file into 8-bit RGBA pixels,
// crops, shrinks and turns it, and encodes it again. JPEG, PNG and TIFF go
// through libjpeg, libpng and libtiff; BMP, GIF, ICO and metafiles are read
// through GDI+. See README.md for the formats it reads and writes.
#pragma once

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

#include <vector>

// Format codes, as stored and passed around by the program.
enum ZvImageFormat
{
    ZVIMG_UNKNOWN = 0, // "find out from the content" when loading
    ZVIMG_BMP = 1,
    ZVIMG_GIF = 2,
    ZVIMG_JPG = 3,
    ZVIMG_PNG = 4,
    ZVIMG_ICO = 5,
    ZVIMG_TIF = 6,
    ZVIMG_TGA = 7,
    ZVIMG_PCX = 8,
    ZVIMG_WBMP = 9,
    ZVIMG_WMF = 10, // WMF and EMF
    ZVIMG_JP2 = 11,
    ZVIMG_JPC = 12,
    ZVIMG_PGX = 13,
    ZVIMG_PNM = 14,
    ZVIMG_RAS = 15,
};

struct ZvRGBA
{
    uint8_t r, g, b, a;
};

class ZvImage
{
public:
    ZvImage();
    // Loads at once; check IsValid.
    explicit ZvImage(LPCWSTR path, int format = ZVIMG_UNKNOWN);

    // Decodes a file. With ZVIMG_UNKNOWN the format is found from the first
    // bytes; with a given code the file must be of that format. On failure
    // the image is empty (size 0 x 0) and GetLastError says why.
    bool Load(LPCWSTR path, int format = ZVIMG_UNKNOWN);
    bool LoadMemory(const void* data, size_t size, int format = ZVIMG_UNKNOWN);

    // Encodes into a file or a buffer; false (nothing written) when the image
    // is empty or the format cannot be written.
    bool Save(LPCWSTR path, int format) const;
    bool SaveMemory(std::vector<uint8_t>& out, int format) const;

    // A new image of the given size, every pixel the given colour.
    bool Create(int width, int height, ZvRGBA fill = ZvRGBA{0, 0, 0, 255});
    void Destroy();

    bool IsValid() const { return m_width > 0 && m_height > 0; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // The format the image was loaded as; ZVIMG_UNKNOWN for a created one.
    int GetType() const { return m_type; }

    ZvRGBA GetPixel(int x, int y) const;
    void SetPixel(int x, int y, ZvRGBA c);
    // Rows from the top, 4 bytes (R, G, B, A) per pixel, no padding.
    const uint8_t* GetBits() const { return m_pixels.empty() ? nullptr : m_pixels.data(); }

    // Copies the rectangle [left, right) x [top, bottom), clipped to the
    // image, into out. False when nothing of it lies in the image.
    bool Crop(int left, int top, int right, int bottom, ZvImage& out) const;
    // Scales down in place by averaging. Refuses (false, image unchanged)
    // a size that is larger than the image in either direction, or empty.
    bool Shrink(int width, int height);
    // Quarter turns: clockwise, counter-clockwise; and a half turn.
    bool RotateRight();
    bool RotateLeft();
    bool Rotate180();

    // JPEG quality 1..100 (default 90).
    void SetJpegQuality(int quality);
    int GetJpegQuality() const { return m_jpegQuality; }

    // Text of the last failure of this object (ASCII), empty after success.
    const char* GetLastError() const { return m_error; }

    static bool CanRead(int format);
    static bool CanWrite(int format);
    // The format of an encoded picture from its first bytes, or ZVIMG_UNKNOWN.
    static int DetectFormat(const void* data, size_t size);

    // Largest number of pixels a picture may have (bad files must not make
    // the program allocate without bound).
    static const int64_t kMaxPixels = int64_t(1) << 28;

    // Used by the codecs.
    bool Allocate(int width, int height);
    uint8_t* Row(int y) { return m_pixels.data() + size_t(y) * size_t(m_width) * 4; }
    const uint8_t* Row(int y) const { return m_pixels.data() + size_t(y) * size_t(m_width) * 4; }
    bool Fail(const char* text) const;

private:
    int m_width;
    int m_height;
    int m_type;
    int m_jpegQuality;
    std::vector<uint8_t> m_pixels;
    mutable char m_error[160];
};
