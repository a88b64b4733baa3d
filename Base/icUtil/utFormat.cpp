/*
 * Expands printf-style formats into a growing std::basic_string, for wide and narrow text from the
 * same templates. FormatTo copies plain characters and hands what follows a '%' to ParseSpec, then
 * picks the argument type from the conversion letter and the size. Text, characters and pointers
 * are built as a piece and padded by Pad, while numbers go through Number, which lets snprintf
 * apply width and flags. Estimate walks format and arguments with a parser of its own and returns
 * a length figure without writing anything. Arguments are taken strictly in format order, so a
 * conversion read with the wrong type would shift those after it.
 */
#include "utFormatImpl.h"
#include "utStrFunc.h"

#include <locale.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <vector>

namespace
{

// Integer conversions read kLong, like kDefault, as a 32-bit int, which matches long on Windows.
// For text, kShort forces a narrow argument, and kLong or kWide a wide one.
enum SizeKind
{
    kDefault,
    kChar,
    kShort,
    kLong,
    kLongLong,
    kPtrSize,
    kWide,
    kLongDouble
};

// A precision of -1 means none was given, which differs from 0: "%.0s" writes no text, "%s" writes
// all of it. A width of 0 means no padding.
template <class C> struct Spec
{
    bool minus = false, plus = false, zero = false, space = false, hash = false;
    int width = 0;
    int precision = -1;
    SizeKind size = kDefault;
    C conv = 0;
};

// Parses flags, width, precision and size after '%'; p is left on the
// conversion letter.
template <class C> void ParseSpec(const C*& p, Spec<C>& s, va_list& args)
{
    // Flags may come in any order and may repeat. A '0' here is a flag, so "%08d" gives zero and
    // then width 8.
    for (;; ++p)
    {
        if (*p == '-')
            s.minus = true;
        else if (*p == '+')
            s.plus = true;
        else if (*p == '0')
            s.zero = true;
        else if (*p == ' ')
            s.space = true;
        else if (*p == '#')
            s.hash = true;
        else
            break;
    }
    // A '*' takes its value from the argument list before the converted value itself. The list is
    // passed by reference so that FormatTo carries on after it.
    if (*p == '*')
    {
        s.width = va_arg(args, int);
        // A negative width argument means left alignment: -6 becomes minus with width 6.
        if (s.width < 0)
        {
            s.minus = true;
            s.width = -s.width;
        }
        ++p;
    }
    else
        while (*p >= '0' && *p <= '9')
            s.width = s.width * 10 + (*p++ - '0');
    if (*p == '.')
    {
        ++p;
        // A point without digits means precision 0, while a negative '*' value counts as no
        // precision at all.
        s.precision = 0;
        if (*p == '*')
        {
            s.precision = va_arg(args, int);
            if (s.precision < 0)
                s.precision = -1;
            ++p;
        }
        else
            while (*p >= '0' && *p <= '9')
                s.precision = s.precision * 10 + (*p++ - '0');
    }
    // Longer size prefixes are tested before their first letter alone. Otherwise "hh" would be
    // read as 'h' with a second 'h' as the conversion, and "I64" would leave the 6 there.
    if (p[0] == 'h' && p[1] == 'h')
    {
        s.size = kChar;
        p += 2;
    }
    else if (p[0] == 'l' && p[1] == 'l')
    {
        s.size = kLongLong;
        p += 2;
    }
    else if (p[0] == 'I' && p[1] == '6' && p[2] == '4')
    {
        s.size = kLongLong;
        p += 3;
    }
    else if (p[0] == 'I' && p[1] == '3' && p[2] == '2')
    {
        s.size = kLong;
        p += 3;
    }
    else if (*p == 'I' || *p == 'z' || *p == 't' || *p == 'j')
    {
        s.size = kPtrSize;
        ++p;
    }
    else if (*p == 'h')
    {
        s.size = kShort;
        ++p;
    }
    else if (*p == 'l')
    {
        s.size = kLong;
        ++p;
    }
    else if (*p == 'w')
    {
        s.size = kWide;
        ++p;
    }
    else if (*p == 'L')
    {
        s.size = kLongDouble;
        ++p;
    }
    s.conv = *p;
}

// Fills with spaces up to the width and never cuts: "ab" with width 5 gets three spaces, in front,
// or behind when minus is set. The zero flag has no effect here. Numbers don't pass through this,
// as snprintf has already padded them.
template <class C> void Pad(std::basic_string<C>& out, const std::basic_string<C>& piece, const Spec<C>& s)
{
    int fill = s.width - int(piece.size());
    if (fill > 0 && !s.minus)
        out.append(size_t(fill), C(' '));
    out += piece;
    if (fill > 0 && s.minus)
        out.append(size_t(fill), C(' '));
}

void AppendAscii(std::wstring& out, const char* text)
{
    // The cast through unsigned char keeps bytes above 127 from being sign-extended into large
    // wide values.
    for (; *text; ++text)
        out += wchar_t(static_cast<unsigned char>(*text));
}
void AppendAscii(std::string& out, const char* text)
{
    out += text;
}

// One numeric conversion through the C runtime with a spec of our own.
template <class C, class V>
void Number(std::basic_string<C>& out, const Spec<C>& s, const char* length, char conv, V value, bool real)
{
    // The specification is rebuilt in narrow characters with the length that fits the widened
    // value: a "%-8.3d" from the format becomes "%-8.3lld".
    std::string spec = "%";
    if (s.minus)
        spec += '-';
    if (s.plus)
        spec += '+';
    if (s.zero)
        spec += '0';
    if (s.space)
        spec += ' ';
    if (s.hash)
        spec += '#';
    if (s.width)
        spec += std::to_string(s.width);
    if (s.precision >= 0)
    {
        spec += '.';
        spec += std::to_string(s.precision);
    }
    spec += length;
    spec += conv;
    // The 400 spare bytes cover the longest plain %f result: the largest double has 309 digits
    // before the point, plus sign, point and six default decimals. Width and precision are added
    // on top.
    std::vector<char> buffer(size_t(s.width) + size_t(s.precision > 0 ? s.precision : 0) + 400);
    int n = snprintf(buffer.data(), buffer.size(), spec.c_str(), value);
    if (n < 0)
        return;
    // snprintf returns the full length even when it had to cut, so a second run with that length
    // plus the terminator is enough.
    if (size_t(n) >= buffer.size())
    {
        buffer.resize(size_t(n) + 1);
        snprintf(buffer.data(), buffer.size(), spec.c_str(), value);
    }
    if (real)
    {
        // Reals are written with '.' whatever the locale says.
        const char* point = localeconv()->decimal_point;
        if (point && *point && strcmp(point, ".") != 0)
        {
            std::string text(buffer.data());
            // A number holds at most one decimal point, so replacing the first match is enough:
            // "3,14" becomes "3.14". Results without one, such as "inf", stay as they are.
            size_t at = text.find(point);
            if (at != std::string::npos)
                text.replace(at, strlen(point), ".");
            AppendAscii(out, text.c_str());
            return;
        }
    }
    AppendAscii(out, buffer.data());
}

// Whether a %s/%c conversion takes wide text: the letter's own width for the
// format's character type, switched by 'S'/'C' and overridden by h or l/w.
template <class C> bool WideArgument(const Spec<C>& s)
{
    // In a wide format %s takes wide text and %S or %hs narrow; in a narrow format %s takes narrow
    // text and %S or %ls wide.
    bool wideFormat = sizeof(C) == sizeof(wchar_t);
    bool upper = s.conv == 'S' || s.conv == 'C';
    bool wide = upper ? !wideFormat : wideFormat;
    if (s.size == kShort)
        wide = false;
    if (s.size == kLong || s.size == kWide)
        wide = true;
    return wide;
}

// Converts one unit to one unit, so a precision counts source units and output units alike.
template <class C> C FromWide(wchar_t u);
template <> wchar_t FromWide<wchar_t>(wchar_t u)
{
    return u;
}
template <> char FromWide<char>(wchar_t u)
{
    return utNarrowChar(u);
}
template <class C> C FromNarrow(char c);
template <> wchar_t FromNarrow<wchar_t>(char c)
{
    // The byte value becomes the unit value with no code page applied: 0xE9 gives U+00E9.
    return wchar_t(static_cast<unsigned char>(c));
}
template <> char FromNarrow<char>(char c)
{
    return c;
}

template <class C> int FormatTo(std::basic_string<C>& out, const C* format, va_list args)
{
    // The string is emptied before the null check, so a null format leaves an empty result and no
    // earlier text.
    out.clear();
    if (!format)
        return 0;
    const C* p = format;
    while (*p)
    {
        if (*p != '%')
        {
            out += *p++;
            continue;
        }
        // The position of the '%' is kept so that an unfinished or unknown specification can be
        // copied out unchanged.
        const C* start = p++;
        if (*p == '%')
        {
            out += C('%');
            ++p;
            continue;
        }
        Spec<C> s;
        ParseSpec(p, s, args);
        // The format ended inside a specification, as in "50%". What there is of it is copied, and
        // p must not step past the terminator.
        if (!*p)
        {
            out.append(start, p);
            break;
        }
        // Stepping over the letter before the switch lets the default case copy it too: "%y" comes
        // out as "%y".
        ++p;
        switch (s.conv)
        {
        case 'c':
        case 'C':
        {
            int value = va_arg(args, int);
            // The piece is built with a count of one, so a character of value 0 is stored and
            // counted in the length instead of ending the text.
            std::basic_string<C> piece(1, WideArgument(s) ? FromWide<C>(wchar_t(value)) : FromNarrow<C>(char(value)));
            Pad(out, piece, s);
            break;
        }
        case 's':
        case 'S':
        {
            std::basic_string<C> piece;
            // Without a precision the limit is the largest size_t, which leaves the terminator as
            // the end. With one, "%.3s" of "abcdef" gives "abc", and a null pointer gives "(nu".
            size_t limit = s.precision >= 0 ? size_t(s.precision) : size_t(-1);
            if (WideArgument(s))
            {
                const wchar_t* text = va_arg(args, const wchar_t*);
                if (!text)
                    text = L"(null)";
                for (; *text && piece.size() < limit; ++text)
                    piece += FromWide<C>(*text);
            }
            else
            {
                const char* text = va_arg(args, const char*);
                if (!text)
                    text = "(null)";
                for (; *text && piece.size() < limit; ++text)
                    piece += FromNarrow<C>(*text);
            }
            Pad(out, piece, s);
            break;
        }
        case 'd':
        case 'i':
        {
            long long value;
            switch (s.size)
            {
            case kChar:
                // Small types arrive promoted to int and are cut back here, so %hhd of 300 writes
                // 44.
                value = static_cast<signed char>(va_arg(args, int));
                break;
            case kShort:
                value = static_cast<short>(va_arg(args, int));
                break;
            case kLongLong:
            case kPtrSize:
                value = va_arg(args, long long);
                break;
            default:
                value = va_arg(args, int);
                break;
            }
            Number(out, s, "ll", char(s.conv), value, false);
            break;
        }
        case 'o':
        case 'u':
        case 'x':
        case 'X':
        {
            // Reading the default size as unsigned before widening keeps a 32-bit value at 32
            // bits: %x of -1 writes ffffffff, not sixteen digits.
            unsigned long long value;
            switch (s.size)
            {
            case kChar:
                value = static_cast<unsigned char>(va_arg(args, unsigned));
                break;
            case kShort:
                value = static_cast<unsigned short>(va_arg(args, unsigned));
                break;
            case kLongLong:
            case kPtrSize:
                value = va_arg(args, unsigned long long);
                break;
            default:
                value = va_arg(args, unsigned);
                break;
            }
            Number(out, s, "ll", char(s.conv), value, false);
            break;
        }
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
        {
            double value = va_arg(args, double);
            Number(out, s, "", char(s.conv), value, true);
            break;
        }
        case 'p':
        {
            uintptr_t value = reinterpret_cast<uintptr_t>(va_arg(args, void*));
            // Pointers are written as upper-case hex without a prefix, zero-filled to two digits
            // per byte, so 16 digits in a 64-bit build. The width pads around that.
            char text[2 * sizeof(void*) + 1];
            snprintf(text, sizeof text, "%0*llX", int(2 * sizeof(void*)), static_cast<unsigned long long>(value));
            std::basic_string<C> piece;
            for (const char* t = text; *t; ++t)
                piece += C(*t);
            Pad(out, piece, s);
            break;
        }
        case 'n':
        {
            // Stores the number of units written so far. The argument is taken even when it is
            // null, which keeps the following ones in step.
            void* target = va_arg(args, void*);
            if (target)
            {
                if (s.size == kShort)
                    *static_cast<short*>(target) = short(out.size());
                else if (s.size == kLongLong || s.size == kPtrSize)
                    *static_cast<long long*>(target) = (long long)out.size();
                else
                    *static_cast<int*>(target) = int(out.size());
            }
            break;
        }
        default:
            // Unknown conversion: written as it stands, no argument taken.
            out.append(start, p);
            break;
        }
    }
    return int(out.size());
}

// Adds one for each plain character and a figure per conversion. Text is measured, while numbers
// get a fixed minimum instead of being formatted: "Id=%s" with "abc" gives 3 + 3 = 6, and "%5d"
// gives 32.
template <class C> int Estimate(const C* format, va_list args)
{
    if (!format)
        return 0;
    int sum = 0;
    for (const C* p = format; *p;)
    {
        if (*p != '%')
        {
            ++sum;
            ++p;
            continue;
        }
        ++p;
        if (*p == '%')
        {
            ++sum;
            ++p;
            continue;
        }
        int width = 0, precision = 0;
        // The flag separates "%.0s", which counts 0 characters, from "%s", where a precision of 0
        // just means none was given.
        bool widthGiven = false, precisionGiven = false;
        for (;; ++p)
        {
            if (*p == '#')
                sum += 2;
            else if (*p != '-' && *p != '+' && *p != '0' && *p != ' ')
                break;
        }
        if (*p == '*')
        {
            width = va_arg(args, int);
            widthGiven = true;
            ++p;
        }
        if (!widthGiven)
            while (*p >= '0' && *p <= '9')
                width = width * 10 + (*p++ - '0');
        if (*p == '.')
        {
            ++p;
            precisionGiven = true;
            if (*p == '*')
            {
                precision = va_arg(args, int);
                ++p;
            }
            else
                while (*p >= '0' && *p <= '9')
                    precision = precision * 10 + (*p++ - '0');
        }
        if (*p == 'h' || *p == 'l' || *p == 'L')
            ++p;
        int item = 0;
        switch (*p)
        {
        case 'c':
            va_arg(args, int);
            item = 2;
            if (precisionGiven && precision < item)
                item = precision;
            if (item < width)
                item = width;
            break;
        case 's':
        {
            const C* text = va_arg(args, const C*);
            item = int(text ? std::char_traits<C>::length(text) : 0);
            if (item < 1)
                item = 1;
            if (precisionGiven && precision < item)
                item = precision;
            if (item < width)
                item = width;
            break;
        }
        case 'd':
        case 'i':
        case 'o':
        case 'u':
        case 'x':
        case 'X':
        case 'p':
            va_arg(args, int);
            // Width and precision are added together because either may lengthen the number: 40
            // and 10 give 50, while 8 and 3 stay at the minimum of 32.
            item = width + precision > 32 ? width + precision : 32;
            break;
        case 'e':
        case 'f':
        case 'g':
        case 'G':
            va_arg(args, double);
            item = width + precision > 128 ? width + precision : 128;
            break;
        case 'n':
            va_arg(args, void*);
            break;
        default:
            break;
        }
        sum += item;
        // A format that ends inside a specification leaves p on the terminator, and stepping over
        // it would carry the loop past the end.
        if (*p)
            ++p;
    }
    return sum;
}

} // namespace

// Returns the length in units, without the terminator. Earlier contents of out are replaced, not
// appended to.
int utFormatToW(std::wstring& out, const wchar_t* format, va_list args)
{
    return FormatTo(out, format, args);
}
int utFormatToA(std::string& out, const char* format, va_list args)
{
    return FormatTo(out, format, args);
}
// The argument list is used up by the walk, so a caller that formats afterwards needs a fresh list
// or a va_copy made beforehand.
int utEstimateFormatW(const wchar_t* format, va_list args)
{
    return Estimate(format, args);
}
int utEstimateFormatA(const char* format, va_list args)
{
    return Estimate(format, args);
}
