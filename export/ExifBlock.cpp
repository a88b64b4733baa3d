/*
 * Reads the Exif block of a JPEG into a flat list of tags, lets callers look up and change them,
 * and builds a copy of the JPEG with a new block. ReadJpeg finds the segment and ReadIfd collects
 * the main, Exif and GPS directories into m_items, where values are little-endian whatever the
 * source order. WriteJpeg splits that list again by id range and lays out the directories with
 * WriteIfd. Reading clears the list, so edits belong between ReadJpeg and WriteJpeg. The file
 * helpers handle whole files, so a result can be written beside the target and then moved over it.
 */
#include "ExifBlock.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace
{

// Bytes per component. Unknown types give 0, which makes ReadIfd skip the entry and Set store an
// empty value.
uint32_t TypeSize(uint16_t type)
{
    switch (type)
    {
    case kExifByte:
    case kExifAscii:
    case kExifUndefined:
    case 6:
        return 1;
    case kExifShort:
    case 8:
        return 2;
    case kExifLong:
    case kExifSLong:
    case 11:
        return 4;
    case kExifRational:
    case kExifSRational:
    case 12:
        return 8;
    default:
        return 0;
    }
}

// Entries with these ids hold the offset of another directory instead of data.
const uint16_t kExifPointer = 34665;
const uint16_t kGpsPointer = 34853;
const uint16_t kInteropPointer = 40965;

// Main-directory tags live below the Exif range; GPS tags are 0..31.
bool IsGpsTag(uint16_t id)
{
    return id < 256;
}
// Ids from 256 to 33433 are neither GPS nor Exif and stay in the main directory. The pointers are
// excluded because WriteIfd creates them itself.
bool IsExifTag(uint16_t id)
{
    return id >= 33434 && id != kExifPointer && id != kGpsPointer;
}

// Offsets count from the TIFF header. Nothing is range-checked here, so callers test the size
// first. The bytes 01 02 read as 0x0102 in Motorola order and as 0x0201 otherwise.
struct Reader
{
    const uint8_t* p;
    size_t size;
    bool motorola;
    uint16_t U16(size_t at) const
    {
        return motorola ? uint16_t(p[at] << 8 | p[at + 1]) : uint16_t(p[at] | p[at + 1] << 8);
    }
    uint32_t U32(size_t at) const
    {
        return motorola ? uint32_t(p[at]) << 24 | uint32_t(p[at + 1]) << 16 | uint32_t(p[at + 2]) << 8 | p[at + 3]
                        : uint32_t(p[at + 3]) << 24 | uint32_t(p[at + 2]) << 16 | uint32_t(p[at + 1]) << 8 | p[at];
    }
};

// A directory is a 2-byte count followed by 12-byte entries: id, type, count, then value or
// offset. The link to a next directory after the entries is not followed.
void ReadIfd(const Reader& r, uint32_t offset, int depth, std::vector<ExifItem_S>& items)
{
    // The first 8 bytes are the TIFF header, so no directory can start there.
    if (depth > 2 || offset < 8 || size_t(offset) + 2 > r.size)
        return;
    uint16_t n = r.U16(offset);
    for (uint32_t i = 0; i < n; ++i)
    {
        size_t at = size_t(offset) + 2 + size_t(i) * 12;
        // A directory cut short keeps the entries read so far.
        if (at + 12 > r.size)
            return;
        uint16_t id = r.U16(at), type = r.U16(at + 2);
        uint32_t count = r.U32(at + 4);
        // Pointers are followed from the main directory only, so directories that point at each
        // other cannot cause endless recursion.
        if (depth == 0 && (id == kExifPointer || id == kGpsPointer))
        {
            ReadIfd(r, r.U32(at + 8), depth + 1, items);
            continue;
        }
        // Its offset refers to the old layout and would point at the wrong place once the block is
        // rebuilt.
        if (id == kInteropPointer)
            continue;
        uint32_t unit = TypeSize(type);
        // The cap holds unit * count to 8 MB at most, so the product below cannot overflow.
        if (!unit || count > (1u << 20))
            continue;
        size_t bytes = size_t(unit) * count;
        // Up to 4 bytes sit in the entry itself, such as two shorts; a single rational needs 8 and
        // is reached through an offset.
        size_t data = bytes <= 4 ? at + 8 : size_t(r.U32(at + 8));
        if (data + bytes > r.size)
            continue;
        ExifItem_S item{id, type, count, std::vector<uint8_t>(bytes)};
        // Components to little-endian.
        for (size_t c = 0; c < bytes; c += (unit == 8 ? 4 : unit))
        {
            // An 8-byte unit is turned in two halves of 4, because a rational is two separate
            // 32-bit numbers.
            size_t w = unit == 8 ? 4 : unit;
            for (size_t k = 0; k < w; ++k)
                item.value[c + k] = r.motorola ? r.p[data + c + w - 1 - k] : r.p[data + c + k];
        }
        // The last entry with an id wins, which keeps ids unique across all directories.
        items.erase(std::remove_if(items.begin(), items.end(), [id](const ExifItem_S& e) { return e.id == id; }),
                    items.end());
        items.push_back(std::move(item));
    }
}

void Put16(std::string& s, size_t at, uint16_t v)
{
    s[at] = char(v & 0xFF);
    s[at + 1] = char(v >> 8);
}
// Like Put16, it overwrites bytes in place, so the string must already reach past at + 3.
void Put32(std::string& s, size_t at, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        s[at + k] = char((v >> (8 * k)) & 0xFF);
}

// Appends one directory at the end of tiff; pointer entries get their
// offsets later through the returned positions.
void WriteIfd(std::string& tiff, std::vector<const ExifItem_S*> items, const std::vector<uint16_t>& pointers,
              std::vector<size_t>& pointerAt)
{
    std::vector<ExifItem_S> ptrItems;
    // All pointer items are added before any address is taken below; growing the vector later
    // would leave those addresses dangling.
    for (uint16_t id : pointers)
        ptrItems.push_back(ExifItem_S{id, kExifLong, 1, {0, 0, 0, 0}});
    for (const ExifItem_S& p : ptrItems)
        items.push_back(&p);
    // TIFF requires the entries of a directory in ascending id order.
    std::sort(items.begin(), items.end(), [](const ExifItem_S* a, const ExifItem_S* b) { return a->id < b->id; });
    size_t start = tiff.size();
    // Count, entries and next link come first, values after them. Three entries take 2 + 36 + 4 =
    // 42 bytes.
    size_t dataAt = start + 2 + items.size() * 12 + 4;
    tiff.resize(dataAt);
    Put16(tiff, start, uint16_t(items.size()));
    Put32(tiff, dataAt - 4, 0);
    // Positions follow the order of pointers, not the sorted order of the entries.
    pointerAt.assign(pointers.size(), 0);
    for (size_t i = 0; i < items.size(); ++i)
    {
        const ExifItem_S* it = items[i];
        size_t at = start + 2 + i * 12;
        Put16(tiff, at, it->id);
        Put16(tiff, at + 2, it->type);
        Put32(tiff, at + 4, it->count);
        // Comparing the address as well tells the placeholder made here from a caller's item with
        // the same id.
        for (size_t k = 0; k < pointers.size(); ++k)
            if (pointers[k] == it->id && it->value.size() == 4 && it == &ptrItems[k])
                pointerAt[k] = at + 8;
        if (it->value.size() <= 4)
        {
            Put32(tiff, at + 8, 0);
            for (size_t k = 0; k < it->value.size(); ++k)
                tiff[at + 8 + k] = char(it->value[k]);
        }
        else
        {
            // The current end is where the value lands, so the offset has to be stored before the
            // append.
            Put32(tiff, at + 8, uint32_t(tiff.size()));
            tiff.append(reinterpret_cast<const char*>(it->value.data()), it->value.size());
            // Padding keeps the next value or directory on an even offset.
            if (tiff.size() & 1)
                tiff.push_back('\0');
        }
    }
}

} // namespace

// An empty file counts as success. After a failed read, bytes may hold a partly filled buffer, so
// it is only meaningful on true.
bool ExifReadFile(const wchar_t* path, std::string& bytes)
{
    bytes.clear();
    HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    // Staying below 2 GB lets the size fit the DWORD of a single ReadFile call.
    bool ok = GetFileSizeEx(f, &size) && size.QuadPart < (int64_t(1) << 31);
    if (ok)
    {
        bytes.resize(size_t(size.QuadPart));
        DWORD n = 0;
        ok = bytes.empty() || (ReadFile(f, &bytes[0], DWORD(bytes.size()), &n, nullptr) && n == bytes.size());
    }
    CloseHandle(f);
    return ok;
}

// CREATE_ALWAYS empties an existing file at once and a failure deletes it, so write to a new name
// and use ExifReplaceFile to swap it in.
bool ExifWriteFile(const wchar_t* path, const std::string& bytes)
{
    HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    DWORD n = 0;
    bool ok = WriteFile(f, bytes.data(), DWORD(bytes.size()), &n, nullptr) && n == bytes.size();
    // CloseHandle stands first so that the handle is closed even when the write failed.
    ok = CloseHandle(f) && ok;
    if (!ok)
        DeleteFileW(path);
    return ok;
}

// Copying is not allowed as a fallback, so both paths must be on the same volume.
bool ExifReplaceFile(const wchar_t* newFile, const wchar_t* target)
{
    return MoveFileExW(newFile, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

bool ExifBlock_C::ReadJpegFile(const wchar_t* path)
{
    std::string bytes;
    m_items.clear();
    return ExifReadFile(path, bytes) && ReadJpeg(bytes);
}

// True means the data starts like a JPEG; without an Exif block the list is just empty.
bool ExifBlock_C::ReadJpeg(const std::string& bytes)
{
    m_items.clear();
    const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t size = bytes.size();
    if (size < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return false;
    size_t at = 2;
    while (at + 4 <= size && p[at] == 0xFF)
    {
        uint8_t marker = p[at + 1];
        // After the start of scan comes compressed data, which can't be walked as segments.
        if (marker == 0xD9 || marker == 0xDA)
            break;
        size_t len = size_t(p[at + 2]) << 8 | p[at + 3];
        if (len < 2 || at + 2 + len > size)
            break;
        // 16 is 2 length bytes, 6 of signature and 8 of TIFF header, so the header reads below
        // stay inside the segment.
        if (marker == 0xE1 && len >= 16 && !memcmp(p + at + 4, "Exif\0\0", 6))
        {
            Reader r{p + at + 10, len - 8, p[at + 10] == 'M'};
            if ((r.p[0] == 'I' || r.p[0] == 'M') && r.U16(2) == 42)
                ReadIfd(r, r.U32(4), 0, m_items);
            break;
        }
        at += 2 + len;
    }
    return true;
}

// The pointer leads into m_items and is no longer valid after Set, Remove or another read.
const ExifItem_S* ExifBlock_C::Find(uint16_t id) const
{
    for (const ExifItem_S& it : m_items)
        if (it.id == id)
            return &it;
    return nullptr;
}

void ExifBlock_C::Remove(uint16_t id)
{
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(), [id](const ExifItem_S& e) { return e.id == id; }),
                  m_items.end());
}

// value must hold TypeSize(type) * count bytes in little-endian order. It must not point into the
// stored item with this id, which is removed before the copy.
void ExifBlock_C::Set(uint16_t id, uint16_t type, uint32_t count, const void* value)
{
    Remove(id);
    const uint8_t* v = static_cast<const uint8_t*>(value);
    m_items.push_back(ExifItem_S{id, type, count, std::vector<uint8_t>(v, v + TypeSize(type) * count)});
}

void ExifBlock_C::SetAscii(uint16_t id, const char* text)
{
    // The count includes the closing zero, so "N" is stored with count 2.
    Set(id, kExifAscii, uint32_t(strlen(text) + 1), text);
}

void ExifBlock_C::SetShort(uint16_t id, uint16_t value)
{
    uint8_t v[2] = {uint8_t(value & 0xFF), uint8_t(value >> 8)};
    Set(id, kExifShort, 1, v);
}

// count is the number of fractions, so pairs must hold twice as many numbers, numerator first: 3
// fractions read 6 numbers.
void ExifBlock_C::SetRationals(uint16_t id, const uint32_t* pairs, uint32_t count)
{
    std::vector<uint8_t> v(count * 8);
    for (uint32_t i = 0; i < count * 2; ++i)
        for (int k = 0; k < 4; ++k)
            v[i * 4 + k] = uint8_t((pairs[i] >> (8 * k)) & 0xFF);
    Set(id, kExifRational, count, v.data());
}

// A tag stored with another type is treated like a missing one.
const std::vector<uint8_t>* GetPropertyItemValue(const ExifBlock_C& image, uint16_t id, uint16_t type)
{
    const ExifItem_S* it = image.Find(id);
    return it && it->type == type ? &it->value : nullptr;
}

bool ExifBlock_C::GetAscii(uint16_t id, std::string& text) const
{
    const std::vector<uint8_t>* v = GetPropertyItemValue(*this, id, kExifAscii);
    if (!v)
        return false;
    text.assign(v->begin(), v->end());
    // Cuts the text at its first zero, dropping the terminator and any padding.
    text.resize(strlen(text.c_str()));
    return true;
}

bool ExifBlock_C::GetShort(uint16_t id, int& value) const
{
    const std::vector<uint8_t>* v = GetPropertyItemValue(*this, id, kExifShort);
    if (!v || v->size() < 2)
        return false;
    // The value is taken as signed: 0xFFFF comes back as -1.
    value = int16_t((*v)[0] | (*v)[1] << 8);
    return true;
}

bool ExifBlock_C::GetRational(uint16_t id, int index, int32_t& num, int32_t& den) const
{
    const std::vector<uint8_t>* item = GetPropertyItemValue(*this, id, kExifRational);
    if (!item)
        item = GetPropertyItemValue(*this, id, kExifSRational);
    // Index 1 needs 16 bytes. A zero denominator is passed on as it is, so callers check before
    // dividing.
    if (!item || index < 0 || item->size() < size_t(index + 1) * 8)
        return false;
    const uint8_t* v = item->data() + index * 8;
    num = int32_t(uint32_t(v[0]) | uint32_t(v[1]) << 8 | uint32_t(v[2]) << 16 | uint32_t(v[3]) << 24);
    den = int32_t(uint32_t(v[4]) | uint32_t(v[5]) << 8 | uint32_t(v[6]) << 16 | uint32_t(v[7]) << 24);
    return true;
}

// out must be a different string from in, and counts only on true: a broken segment is noticed
// after copying has begun.
bool ExifBlock_C::WriteJpeg(const std::string& in, std::string& out) const
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(in.data());
    if (in.size() < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return false;
    std::vector<const ExifItem_S*> main, exif, gps;
    for (const ExifItem_S& it : m_items)
        (IsGpsTag(it.id) ? gps : IsExifTag(it.id) ? exif : main).push_back(&it);
    std::string tiff("II*\0\x08\0\0\0", 8);
    // The order, Exif before GPS, must match the order in which at[k++] is used below.
    std::vector<uint16_t> pointers;
    if (!exif.empty())
        pointers.push_back(kExifPointer);
    if (!gps.empty())
        pointers.push_back(kGpsPointer);
    std::vector<size_t> at, none;
    WriteIfd(tiff, main, pointers, at);
    size_t k = 0;
    if (!exif.empty())
    {
        // The directory is about to be appended, so its offset is the present end of tiff.
        Put32(tiff, at[k++], uint32_t(tiff.size()));
        WriteIfd(tiff, exif, {}, none);
    }
    if (!gps.empty())
    {
        Put32(tiff, at[k++], uint32_t(tiff.size()));
        WriteIfd(tiff, gps, {}, none);
    }
    // The length field has 16 bits and also counts itself and the signature, 8 bytes more than
    // tiff.
    if (tiff.size() + 8 > 65533)
        return false;
    std::string segment("\xFF\xE1\0\0Exif\0\0", 10);
    segment += tiff;
    size_t len = segment.size() - 2;
    segment[2] = char(len >> 8);
    segment[3] = char(len & 0xFF);

    // Keep every segment but the old Exif block; the new one goes after SOI
    // and a JFIF APP0.
    out.assign(in, 0, 2);
    size_t pos = 2;
    bool placed = false;
    while (pos + 4 <= in.size() && p[pos] == 0xFF)
    {
        uint8_t marker = p[pos + 1];
        if (marker == 0xD9 || marker == 0xDA)
            break;
        size_t segLen = size_t(p[pos + 2]) << 8 | p[pos + 3];
        if (segLen < 2 || pos + 2 + segLen > in.size())
            return false;
        // Only APP1 segments with the Exif signature are dropped; others, such as XMP, are copied.
        bool oldExif = marker == 0xE1 && segLen >= 8 && !memcmp(p + pos + 4, "Exif\0\0", 6);
        if (!placed && marker != 0xE0)
        {
            out += segment;
            placed = true;
        }
        if (!oldExif)
            out.append(in, pos, 2 + segLen);
        pos += 2 + segLen;
    }
    if (!placed)
        out += segment;
    // From the scan onward the bytes are copied unchanged, so the picture is not encoded again.
    out.append(in, pos, std::string::npos);
    return true;
}
