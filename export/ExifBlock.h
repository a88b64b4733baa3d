// The EXIF block of a JPEG file as a flat set of tagged items, the way the
// imaging API hands them out: GPS tags keep their ids 0..31, the tags of the
// Exif sub-directory and of the main directory theirs. Wine's GDI+ neither
// reads nor writes the metadata of JPEG files, so the photo code keeps the
// tags with this codec and leaves the pixels to the image layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum : uint16_t
{
    kExifByte = 1,
    kExifAscii = 2,
    kExifShort = 3,
    kExifLong = 4,
    kExifRational = 5,
    kExifUndefined = 7,
    kExifSLong = 9,
    kExifSRational = 10,
};

struct ExifItem_S
{
    uint16_t id;
    uint16_t type;
    uint32_t count;             // number of components
    std::vector<uint8_t> value; // components in little-endian order
};

class ExifBlock_C
{
public:
    // Reads the block of a JPEG file in memory; false when the bytes are not
    // a JPEG. A JPEG without a block reads as true with no items.
    bool ReadJpeg(const std::string& bytes);
    bool ReadJpegFile(const wchar_t* path);

    const ExifItem_S* Find(uint16_t id) const;
    // Replaces or adds; the value holds count components of the type.
    void Set(uint16_t id, uint16_t type, uint32_t count, const void* value);
    void SetAscii(uint16_t id, const char* text);
    void SetShort(uint16_t id, uint16_t value);
    void SetRationals(uint16_t id, const uint32_t* pairs, uint32_t count);
    void Remove(uint16_t id);
    const std::vector<ExifItem_S>& Items() const { return m_items; }

    // Typed reads; false when missing or of another type.
    bool GetAscii(uint16_t id, std::string& text) const;
    bool GetShort(uint16_t id, int& value) const;
    // Component i of a RATIONAL (unsigned) or SRATIONAL item.
    bool GetRational(uint16_t id, int index, int32_t& num, int32_t& den) const;

    // The JPEG bytes with this block in place of the old one (the old APP1
    // Exif segment is dropped; the new one follows SOI and a JFIF APP0).
    // False when the bytes are not a JPEG or the block is too large.
    bool WriteJpeg(const std::string& in, std::string& out) const;

private:
    std::vector<ExifItem_S> m_items;
};

// The value of item id when it has the type asked for, else null (missing
// or of another type). The block's typed reads go through it.
const std::vector<uint8_t>* GetPropertyItemValue(const ExifBlock_C& image, uint16_t id, uint16_t type);

// File helpers shared by the photo code.
bool ExifReadFile(const wchar_t* path, std::string& bytes);
bool ExifWriteFile(const wchar_t* path, const std::string& bytes);
// Moves the new file over the target in one step; the target stays as it was
// when that fails.
bool ExifReplaceFile(const wchar_t* newFile, const wchar_t* target);
