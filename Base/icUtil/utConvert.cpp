// UTF-8/16/32 conversion after the Unicode standard's reference algorithm.
#include "utStrFunc.h"

#include <cstdint>
#include <cstring>

namespace
{

const utUtf32_T kReplacement = 0xFFFD;
const utUtf32_T kMaxBmp = 0xFFFF;
const utUtf32_T kMaxUtf16 = 0x10FFFF;
const utUtf32_T kMaxLegal = 0x10FFFF;
const utUtf32_T kHighStart = 0xD800, kHighEnd = 0xDBFF;
const utUtf32_T kLowStart = 0xDC00, kLowEnd = 0xDFFF;

// Indexed by the lead byte, this gives how many bytes follow it. It only sets the length to look
// at; IsLegal then decides whether the sequence may stand.
const unsigned char kTrailing[256] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};

// Decode sums whole bytes, marker bits included, and takes the shifted markers off at the end with
// the entry for the number of trailing bytes. IsLegal refuses lengths above four, so entries past
// index 3 are not reached.
const utUtf32_T kOffsets[6] = {0x00000000UL, 0x00003080UL, 0x000E2080UL, 0x03C82080UL, 0xFA082080UL, 0x82082080UL};
const utUtf8_T kFirstByteMark[7] = {0x00, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

bool IsSurrogate(utUtf32_T ch)
{
    return ch >= kHighStart && ch <= kLowEnd;
}

// Checks one sequence from its last byte back to the lead; all length bytes must be readable. Each
// length falls into the checks of the shorter ones, so a holds the second byte when the inner
// switch runs.
bool IsLegal(const utUtf8_T* source, int length)
{
    utUtf8_T a;
    const utUtf8_T* p = source + length;
    switch (length)
    {
    default:
        return false;
    case 4:
        if ((a = *--p) < 0x80 || a > 0xBF)
            return false; // fall through
    case 3:
        if ((a = *--p) < 0x80 || a > 0xBF)
            return false; // fall through
    case 2:
        if ((a = *--p) > 0xBF)
            return false;
        switch (*source)
        {
        // E0 A0 80 is U+0800, the first value that needs three bytes; a smaller second byte would
        // spell a value that has a shorter form.
        case 0xE0:
            if (a < 0xA0)
                return false;
            break;
        case 0xED:
            if (a > 0x9F)
                return false;
            break;
        // The same floor for four bytes: F0 90 80 80 is U+10000.
        case 0xF0:
            if (a < 0x90)
                return false;
            break;
        case 0xF4:
            if (a > 0x8F)
                return false;
            break;
        default:
            if (a < 0x80)
                return false;
        }
        // fall through
    case 1:
        // As a lead, 0x80 to 0xBF is a stray trailing byte, and 0xC0 or 0xC1 could only encode
        // values below 0x80, which take one byte.
        if (*source >= 0x80 && *source < 0xC2)
            return false;
    }
    return *source <= 0xF4;
}

// Reads one UTF-8 sequence; the caller checked length and legality.
utUtf32_T Decode(const utUtf8_T*& source, int extra)
{
    // For C3 A9 with extra 1: 0xC3 shifted by 6 is 0x30C0, plus 0xA9 is 0x3169, minus 0x3080 is
    // 0xE9. The cursor ends extra + 1 bytes on, the distance FromUtf8 steps back when put stops.
    utUtf32_T ch = 0;
    for (int i = extra; i > 0; --i)
    {
        ch += *source++;
        ch <<= 6;
    }
    ch += *source++;
    return ch - kOffsets[extra];
}

// Callers pass at most U+10FFFF, so four bytes are enough. A lone surrogate let through by a
// lenient ReadUtf16 counts as three.
int Utf8Length(utUtf32_T ch)
{
    if (ch < 0x80)
        return 1;
    if (ch < 0x800)
        return 2;
    if (ch < 0x10000)
        return 3;
    return 4;
}

// Fills from the last byte to the first, six bits at a time, so the lead gets what is left. U+20AC
// in three bytes gives AC, then 82, then 0x02 | 0xE0 = E2. The caller checks the room first and
// moves its own target afterwards.
void Encode(utUtf32_T ch, int bytes, utUtf8_T* target)
{
    utUtf8_T* p = target + bytes;
    switch (bytes)
    {
    case 4:
        *--p = utUtf8_T((ch | 0x80) & 0xBF);
        ch >>= 6; // fall through
    case 3:
        *--p = utUtf8_T((ch | 0x80) & 0xBF);
        ch >>= 6; // fall through
    case 2:
        *--p = utUtf8_T((ch | 0x80) & 0xBF);
        ch >>= 6; // fall through
    case 1:
        *--p = utUtf8_T(ch | kFirstByteMark[bytes]);
    }
}

// Reads one UTF-16 character with surrogate handling; returns a result code
// other than utConvOK to stop (the cursor then stays on the failing unit).
int ReadUtf16(const utUtf16_T*& source, const utUtf16_T* end, bool strict, utUtf32_T& ch)
{
    ch = utUtf32_T(static_cast<unsigned short>(*source++));
    if (ch >= kHighStart && ch <= kHighEnd)
    {
        // A high half at the end of the input stops even a lenient call, since its partner may
        // come with the next block.
        if (source >= end)
        {
            --source;
            return utConvSourceExhausted;
        }
        // Only a look ahead: a unit that is no low half stays unread and is taken on its own next
        // time. A lenient call then returns the lone high half as ch.
        utUtf32_T ch2 = static_cast<unsigned short>(*source);
        if (ch2 >= kLowStart && ch2 <= kLowEnd)
        {
            // D83D DE00 gives (0x3D << 10) + 0x200 + 0x10000 = 0x1F600.
            ch = ((ch - kHighStart) << 10) + (ch2 - kLowStart) + 0x10000;
            ++source;
        }
        else if (strict)
        {
            --source;
            return utConvSourceIllegal;
        }
    }
    else if (strict && ch >= kLowStart && ch <= kLowEnd)
    {
        --source;
        return utConvSourceIllegal;
    }
    return utConvOK;
}

} // namespace

// Judges only the first sequence in the range and ignores the bytes after it. A null or empty
// range is false, and so is a sequence cut off by end.
bool utIsLegalUtf8Sequence(const utUtf8_T* start, const utUtf8_T* end)
{
    if (!start || start >= end)
        return false;
    int length = kTrailing[*start] + 1;
    if (length > end - start)
        return false;
    return IsLegal(start, length);
}

namespace
{

// Decodes UTF-8 sequence by sequence. put(ch, target, end, result) writes one
// code point into a target with room for at least one unit; any code but
// utConvOK stops the conversion with the sequence unread. It may set result
// to go on but report the text illegal at the end.
template <class T, class Put>
int FromUtf8(const utUtf8_T** sourceStart, const utUtf8_T* sourceEnd, T** targetStart, T* targetEnd, Put put)
{
    int result = utConvOK;
    const utUtf8_T* source = *sourceStart;
    T* target = *targetStart;
    while (source < sourceEnd)
    {
        int extra = kTrailing[*source];
        // A cut-off sequence counts as exhausted before its legality is looked at. With E2 82
        // left, extra is 2 and so is the remainder; the cursor stays on E2, so the call can be
        // repeated with more bytes.
        if (extra >= sourceEnd - source)
        {
            result = utConvSourceExhausted;
            break;
        }
        if (!IsLegal(source, extra + 1))
        {
            result = utConvSourceIllegal;
            break;
        }
        utUtf32_T ch = Decode(source, extra);
        int stop = target < targetEnd ? put(ch, target, targetEnd, result) : int(utConvTargetExhausted);
        if (stop != utConvOK)
        {
            source -= extra + 1;
            result = stop;
            break;
        }
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

// Writes a code point as UTF-16 into a target with room for at least one
// unit. A surrogate value is replaced, or refused when strict; so is a value
// above U+10FFFF, except that stopBeyond false only reports it (in result)
// and writes nothing. A pair without room for both halves is refused.
int PutUtf16(utUtf32_T ch, utUtf16_T*& target, const utUtf16_T* end, bool strict, bool stopBeyond, int& result)
{
    if (ch <= kMaxBmp)
    {
        if (IsSurrogate(ch) && strict)
            return utConvSourceIllegal;
        *target++ = utUtf16_T(IsSurrogate(ch) ? kReplacement : ch);
        return utConvOK;
    }
    if (ch > kMaxUtf16)
    {
        if (!strict)
            *target++ = utUtf16_T(kReplacement);
        else if (stopBeyond)
            return utConvSourceIllegal;
        else
            result = utConvSourceIllegal;
        return utConvOK;
    }
    if (target + 1 >= end)
        return utConvTargetExhausted;
    // U+10FFFF leaves 0xFFFFF, whose upper and lower ten bits are 0x3FF each and give DBFF DFFF,
    // the tops of both ranges.
    ch -= 0x10000;
    *target++ = utUtf16_T((ch >> 10) + kHighStart);
    *target++ = utUtf16_T((ch & 0x3FF) + kLowStart);
    return utConvOK;
}

} // namespace

int utConvUtf8ToUtf16(const utUtf8_T** sourceStart, const utUtf8_T* sourceEnd, utUtf16_T** targetStart,
                      utUtf16_T* targetEnd, bool strict)
{
    return FromUtf8(sourceStart, sourceEnd, targetStart, targetEnd,
                    [strict](utUtf32_T ch, utUtf16_T*& target, utUtf16_T* end, int& result)
                    { return PutUtf16(ch, target, end, strict, true, result); });
}

// Switches between a fast run over ASCII and a general path that takes one character at a time. On
// return both cursors stand behind the last character written whole, so a call stopped for lack of
// room can go on with a fresh target.
int utConvUtf16ToUtf8(const utUtf16_T** sourceStart, const utUtf16_T* sourceEnd, utUtf8_T** targetStart,
                      utUtf8_T* targetEnd, bool strict)
{
    int result = utConvOK;
    const utUtf16_T* source = *sourceStart;
    utUtf8_T* target = *targetStart;
    while (source < sourceEnd)
    {
        // ASCII, most of every file the program writes, needs none of the
        // general path below: a 118 MB export spends its time here.
        if (static_cast<unsigned short>(*source) < 0x80)
        {
            const ptrdiff_t room = targetEnd - target;
            // Bounded by the room as well as by the input, at one byte per unit, so the two loops
            // below need no target check.
            const utUtf16_T* runEnd = room < sourceEnd - source ? source + room : sourceEnd;
            // Four units at a time while all four are ASCII.
            uint64_t four;
            // The mask covers bits 7 to 15 of each unit, so zero means that all four are below
            // 0x80. memcpy reads the eight bytes whatever their alignment.
            while (runEnd - source >= 4 && (memcpy(&four, source, 8), (four & 0xFF80FF80FF80FF80ULL) == 0))
            {
                // The first unit sits in the low 16 bits, which relies on little-endian memory.
                target[0] = utUtf8_T(four);
                target[1] = utUtf8_T(four >> 16);
                target[2] = utUtf8_T(four >> 32);
                target[3] = utUtf8_T(four >> 48);
                target += 4;
                source += 4;
            }
            while (source < runEnd && static_cast<unsigned short>(*source) < 0x80)
                *target++ = utUtf8_T(*source++);
            // Stopping at runEnd with ASCII still ahead means the target is full, perhaps from the
            // start. Without this test the outer loop would come back here forever.
            if (source == runEnd && source < sourceEnd && static_cast<unsigned short>(*source) < 0x80)
            {
                result = utConvTargetExhausted;
                break;
            }
            continue;
        }
        // A pair takes two units, so its start is kept to return to when the bytes do not fit.
        const utUtf16_T* old = source;
        utUtf32_T ch;
        result = ReadUtf16(source, sourceEnd, strict, ch);
        if (result != utConvOK)
            break;
        int bytes = Utf8Length(ch);
        if (bytes > targetEnd - target)
        {
            source = old;
            result = utConvTargetExhausted;
            break;
        }
        Encode(ch, bytes, target);
        target += bytes;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

int utConvUtf8ToUtf32(const utUtf8_T** sourceStart, const utUtf8_T* sourceEnd, utUtf32_T** targetStart,
                      utUtf32_T* targetEnd, bool strict)
{
    // One code point fills one UTF-32 unit, so the room FromUtf8 has checked is enough and the end
    // goes unused.
    return FromUtf8(sourceStart, sourceEnd, targetStart, targetEnd,
                    [strict](utUtf32_T ch, utUtf32_T*& target, utUtf32_T*, int& result)
                    {
                        if (ch > kMaxLegal)
                            result = utConvSourceIllegal;
                        else if (IsSurrogate(ch) && strict)
                            return int(utConvSourceIllegal);
                        *target++ = ch > kMaxLegal || IsSurrogate(ch) ? kReplacement : ch;
                        return int(utConvOK);
                    });
}

int utConvUtf32ToUtf8(const utUtf32_T** sourceStart, const utUtf32_T* sourceEnd, utUtf8_T** targetStart,
                      utUtf8_T* targetEnd, bool strict)
{
    int result = utConvOK;
    const utUtf32_T* source = *sourceStart;
    utUtf8_T* target = *targetStart;
    while (source < sourceEnd)
    {
        utUtf32_T ch = *source++;
        // Kept apart from result until the replacement is written: if that does not fit, the unit
        // stays unread and only the missing room is reported.
        int illegal = utConvOK;
        if (IsSurrogate(ch))
        {
            if (strict)
            {
                --source;
                result = utConvSourceIllegal;
                break;
            }
            ch = kReplacement;
        }
        else if (ch > kMaxLegal)
        {
            ch = kReplacement;
            illegal = utConvSourceIllegal;
        }
        int bytes = Utf8Length(ch);
        if (bytes > targetEnd - target)
        {
            --source;
            result = utConvTargetExhausted;
            break;
        }
        Encode(ch, bytes, target);
        target += bytes;
        // The loop goes on, so the rest is converted and the call still returns illegal. The test
        // relies on utConvOK being zero.
        if (illegal)
            result = illegal;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

int utConvUtf16ToUtf32(const utUtf16_T** sourceStart, const utUtf16_T* sourceEnd, utUtf32_T** targetStart,
                       utUtf32_T* targetEnd, bool strict)
{
    int result = utConvOK;
    const utUtf16_T* source = *sourceStart;
    utUtf32_T* target = *targetStart;
    while (source < sourceEnd)
    {
        const utUtf16_T* old = source;
        utUtf32_T ch;
        // A lenient call passes a lone surrogate on as its own value, since nothing below replaces
        // it.
        result = ReadUtf16(source, sourceEnd, strict, ch);
        if (result != utConvOK)
            break;
        if (target >= targetEnd)
        {
            source = old;
            result = utConvTargetExhausted;
            break;
        }
        *target++ = ch;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

int utConvUtf32ToUtf16(const utUtf32_T** sourceStart, const utUtf32_T* sourceEnd, utUtf16_T** targetStart,
                       utUtf16_T* targetEnd, bool strict)
{
    int result = utConvOK;
    const utUtf32_T* source = *sourceStart;
    utUtf16_T* target = *targetStart;
    while (source < sourceEnd)
    {
        if (target >= targetEnd)
        {
            result = utConvTargetExhausted;
            break;
        }
        // With stopBeyond false, a strict call skips a value above U+10FFFF, goes on, and returns
        // illegal at the end unless a later stop replaces that result.
        int stop = PutUtf16(*source++, target, targetEnd, strict, false, result);
        if (stop != utConvOK)
        {
            --source;
            result = stop;
            break;
        }
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}
