/*
 * Converts between the text of a coordinate and its signed decimal degrees, keeping both in one
 * object. New text goes through ParseText, which derives the value; a new value goes through
 * FormatText, which rewrites the text. Both end in CheckRange, which turns the object invalid,
 * with empty text and value 0, when a part is out of range. An empty format means a free scan for
 * numbers when parsing and the shared default format when printing.
 */
#include "Coordinate.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// Replaces the locale's decimal point by '.' in a printed number.
void FixDecimalPoint(char* s)
{
    const lconv* lc = localeconv();
    const char* dp = lc && lc->decimal_point ? lc->decimal_point : ".";
    if (dp[0] == '.' && dp[1] == 0)
        return;
    size_t dpLen = strlen(dp);
    if (dpLen == 0)
        return;
    char* p = strstr(s, dp);
    if (!p)
        return;
    *p = '.';
    // Closes the gap left by a decimal point longer than one byte and carries the final zero
    // along; the ranges may overlap, which rules out memcpy.
    memmove(p + 1, p + dpLen, strlen(p + dpLen) + 1);
}

// atof of a run of digits and points, whatever the locale.
double ParseNumber(const std::string& run)
{
    std::string s = run;
    const lconv* lc = localeconv();
    const char* dp = lc && lc->decimal_point ? lc->decimal_point : ".";
    // strtod expects the locale's decimal point, so each '.' is swapped for it first. Parsing ends
    // at a second point: "1.2.3" gives 1.2.
    if (!(dp[0] == '.' && dp[1] == 0) && dp[0])
    {
        std::string out;
        for (char ch : s)
        {
            if (ch == '.')
                out += dp;
            else
                out += ch;
        }
        s = out;
    }
    return strtod(s.c_str(), nullptr);
}

// Flags, width and precision only: anything else could make printf read
// arguments that are not there.
bool IsPlainDirective(const std::string& directive)
{
    for (size_t i = 1; i + 1 < directive.size(); ++i)
    {
        char ch = directive[i];
        if (!(strchr("-+ #0.", ch) || (ch >= '0' && ch <= '9')))
            return false;
    }
    return true;
}

int TruncToInt(double v)
{
    // Casting a double outside the int range is undefined, so such values are clamped. NaN fails
    // this comparison too and becomes 0.
    if (!(v > -2147483648.0))
        return v != v ? 0 : (-2147483647 - 1);
    if (v >= 2147483647.0)
        return 2147483647;
    return (int)v;
}

} // namespace

std::string& CCoordinate::DefaultFormat()
{
    // Built on first use, so coordinates created during static initialisation elsewhere can
    // already format. Changing it affects later formatting only; texts already made stay.
    static std::string fmt = "%H%D %m";
    return fmt;
}

CCoordinate::CCoordinate() : m_axis(AxisNone), m_value(0.0) {}

CCoordinate::CCoordinate(int axis) : m_axis(axis), m_value(0.0) {}

CCoordinate::CCoordinate(const std::string& text, int axis) : m_axis(axis), m_text(text), m_value(0.0)
{
    ParseText(std::string());
}

CCoordinate::CCoordinate(const std::string& text, const std::string& format, int axis)
    : m_axis(axis), m_text(text), m_value(0.0)
{
    ParseText(format);
}

CCoordinate::CCoordinate(const std::string& a, const std::string& b, const std::string& c, const std::string& d)
    : m_axis(AxisNone), m_value(0.0)
{
    // The first two parts are joined without a space: "N", "12", "30", "15" become "N12 30 15".
    m_text = a + b;
    if (!c.empty())
        m_text += " " + c;
    if (!d.empty())
        m_text += " " + d;
    ParseText(std::string());
}

CCoordinate::CCoordinate(char hemisphere, int degrees, int minutes, int seconds, const std::string& format)
    : m_axis(AxisNone), m_value(0.0)
{
    // Must come before FormatText, which needs the axis set here to print the hemisphere. 'S', 12,
    // 30, 0 gives -12.5.
    int sign = SetHemisphere(hemisphere);
    m_value = (degrees + minutes / 60.0 + seconds / 60.0 / 60.0) * sign;
    FormatText(format);
}

CCoordinate::CCoordinate(double value, int axis, const std::string& format) : m_axis(axis), m_value(value)
{
    FormatText(format);
}

CCoordinate::CCoordinate(const CCoordinate& other) : m_axis(other.m_axis), m_text(other.m_text), m_value(other.m_value)
{
}

CCoordinate& CCoordinate::operator=(const CCoordinate& other)
{
    m_axis = other.m_axis;
    m_value = other.m_value;
    m_text = other.m_text;
    return *this;
}

void CCoordinate::Reset()
{
    m_axis = AxisNone;
    m_text.clear();
    m_value = 0.0;
}

void CCoordinate::Parse(const std::string& text, const std::string& format, int axis)
{
    m_axis = axis;
    m_text = text;
    ParseText(format);
}

void CCoordinate::SetText(const std::string& text)
{
    m_text = text;
    ParseText(std::string());
}

void CCoordinate::SetValue(double value)
{
    m_value = value;
    FormatText(std::string());
}

void CCoordinate::Set(double value, const std::string& format, int axis)
{
    m_value = value;
    m_axis = axis;
    FormatText(format);
}

std::string CCoordinate::Format(const std::string& format)
{
    // Formatting replaces the stored text as well as returning it, which is why this method is not
    // const.
    FormatText(format);
    return m_text;
}

int CCoordinate::GetDegrees() const
{
    // The small addition keeps rounding noise from losing a whole degree: 28.999999999 yields 29,
    // not 28.
    return TruncToInt(fabs(m_value) + 1e-8);
}

double CCoordinate::GetDecimalMinutes() const
{
    // Uses the same addition as GetDegrees, so the whole part removed here is exactly the one that
    // method returns.
    double x = fabs(m_value) + 1e-8;
    return (x - TruncToInt(x)) * 60.0;
}

int CCoordinate::GetMinutes() const
{
    return TruncToInt(GetDecimalMinutes());
}

double CCoordinate::GetDecimalSeconds() const
{
    // Takes the fraction of the total minutes: 12.5041667 degrees is about 750.25 minutes, and
    // 0.25 of a minute is 15 seconds.
    double y = fabs(m_value) * 60.0 + 1e-8;
    return (y - TruncToInt(y)) * 60.0;
}

int CCoordinate::GetSeconds() const
{
    // Rounds to nearest, since no smaller part follows to carry the remainder: 14.7 gives 15.
    return TruncToInt(GetDecimalSeconds() + 0.5);
}

char CCoordinate::GetHemisphere() const
{
    if (m_axis == AxisLatitude)
        return m_value >= 0 ? 'N' : 'S';
    // Any axis other than latitude is shown as E or W, and zero counts as positive.
    return m_value >= 0 ? 'E' : 'W';
}

int CCoordinate::SetHemisphere(char letter)
{
    switch (letter)
    {
    case 'E':
        m_axis = AxisLongitude;
        return 1;
    case 'W':
        m_axis = AxisLongitude;
        return -1;
    case 'N':
        m_axis = AxisLatitude;
        return 1;
    case 'S':
        m_axis = AxisLatitude;
        return -1;
    default:
        // Any other character, lower-case letters included, leaves the axis alone and counts as
        // positive.
        return 1;
    }
}

bool CCoordinate::CheckRange(double part, double low, double high)
{
    // Written so that NaN counts as out of range.
    if (!(part >= low && part <= high))
    {
        m_axis = AxisInvalid;
        m_text.clear();
        m_value = 0.0;
    }
    // Reports the state of the object, not just this test: an axis that was already invalid also
    // makes the caller stop, even if the part is in range.
    return m_axis == AxisInvalid;
}

double CCoordinate::NextNumber(size_t& pos) const
{
    static const char kNum[] = "0123456789.";
    if (pos >= m_text.size())
    {
        pos = m_text.size();
        return 0.0;
    }
    // Advancing pos past each run lets successive calls walk the text. A missing number reads as
    // 0, so "N12" has zero minutes and seconds. Signs are skipped here and handled by ParseText.
    size_t start = m_text.find_first_of(kNum, pos);
    if (start == std::string::npos)
    {
        pos = m_text.size();
        return 0.0;
    }
    size_t end = m_text.find_first_not_of(kNum, start);
    if (end == std::string::npos)
        end = m_text.size();
    pos = end;
    return ParseNumber(m_text.substr(start, end - start));
}

void CCoordinate::ParseText(const std::string& format)
{
    if (m_text.empty())
    {
        m_axis = AxisInvalid;
        m_value = 0.0;
        return;
    }
    double degrees = 0, minutes = 0, seconds = 0;
    int sign = 1;

    if (format.empty())
    {
        // The letter may stand anywhere, so "N12 30" and "12 30 N" give the same result; it
        // overrides the axis passed in.
        size_t h = m_text.find_first_of("NSEW");
        if (h != std::string::npos)
        {
            sign = SetHemisphere(m_text[h]);
        }
        else
        {
            // Without a letter, a leading minus decides the sign. It is kept apart from the
            // degrees because "-0 30" must give -0.5, and a zero cannot carry it.
            size_t f = m_text.find_first_not_of(" \t");
            if (f != std::string::npos && m_text[f] == '-')
                sign = -1;
        }
        size_t pos = 0;
        degrees = NextNumber(pos);
        minutes = NextNumber(pos);
        seconds = NextNumber(pos);
    }
    else
    {
        // Format and text are matched character by character, up to the shorter of the two. Format
        // "HDDD MM.mmm" with "W012 30.250" gives 12 degrees and 30.25 minutes, so about
        // -12.504167.
        int fracDigits[3] = {0, 0, 0};
        double* parts[3] = {&degrees, &minutes, &seconds};
        size_t n = format.size() < m_text.size() ? format.size() : m_text.size();
        for (size_t i = 0; i < n; ++i)
        {
            char f = format[i];
            char t = m_text[i];
            if (f == 'H' || f == 'h')
            {
                sign = SetHemisphere(t);
                continue;
            }
            const char* whole = strchr("DMS", f);
            const char* frac = strchr("dms", f);
            // strchr also finds the terminating zero of its string, so a zero character in the
            // format must be ruled out before whole or frac serves as an index.
            if ((!whole && !frac) || f == 0 || t < '0' || t > '9')
                continue;
            int digit = t - '0';
            if (whole)
            {
                double& part = *parts[whole - "DMS"];
                part = part * 10 + digit;
            }
            else
            {
                // The nth fraction digit weighs 10 to the power -n: "25" under "mm" adds 0.2 and
                // then 0.05.
                int idx = (int)(frac - "dms");
                ++fracDigits[idx];
                *parts[idx] += digit * pow(10.0, -fracDigits[idx]);
            }
        }
    }

    // Computed before the range checks because a failing check resets the value to 0; the other
    // order would overwrite that.
    m_value = (minutes / 60 + degrees + seconds / 60 / 60) * sign;
    if (CheckRange(degrees, 0, 180))
        return;
    if (CheckRange(minutes, 0, 60))
        return;
    CheckRange(seconds, 0, 60);
}

void CCoordinate::FormatText(const std::string& format)
{
    if (CheckRange(m_value, -180, 180))
        return;
    const std::string& fmt = format.empty() ? DefaultFormat() : format;

    static const char kLetters[] = "HDMSChdmsc%";
    std::string out;
    size_t i = 0;
    while (i < fmt.size())
    {
        if (fmt[i] != '%')
        {
            out += fmt[i++];
            continue;
        }
        // A directive runs from '%' to the first of these letters, so flags and width come along,
        // as in "%.3m". With no such letter left, the rest is copied unchanged.
        size_t j = fmt.find_first_of(kLetters, i + 1);
        if (j == std::string::npos)
        {
            out.append(fmt, i, std::string::npos);
            break;
        }
        std::string directive = fmt.substr(i, j - i + 1);
        i = j + 1;
        char conv = directive.back();
        if (conv == '%')
        {
            out += '%';
            continue;
        }
        if (conv == 'H' || conv == 'h')
        {
            out += GetHemisphere();
            continue;
        }
        // A directive refused here appears in the output as written. "%*D", for instance, would
        // make snprintf fetch a width argument that is not passed.
        if (directive.size() > 127 || !IsPlainDirective(directive))
        {
            out += directive;
            continue;
        }
        char buf[128];
        buf[0] = 0;
        if (strchr("CDMS", conv))
        {
            int v = 0;
            switch (conv)
            {
            case 'C':
                v = TruncToInt(m_value);
                break;
            case 'D':
                v = GetDegrees();
                break;
            case 'M':
                v = GetMinutes();
                break;
            default:
                v = GetSeconds();
                break;
            }
            // Swapping the last letter gives a real printf directive: "%02M" becomes "%02d" and
            // prints 5 as "05".
            directive.back() = 'd';
            snprintf(buf, sizeof buf, directive.c_str(), v);
        }
        else
        {
            double v = 0;
            switch (conv)
            {
            case 'c':
                v = m_value;
                break;
            case 'd':
                v = fabs(m_value);
                break;
            case 'm':
                v = GetDecimalMinutes();
                break;
            default:
                v = GetDecimalSeconds();
                break;
            }
            directive.back() = 'f';
            snprintf(buf, sizeof buf, directive.c_str(), v);
            // snprintf follows the locale, while the text must use '.' whatever the locale.
            FixDecimalPoint(buf);
        }
        buf[sizeof buf - 1] = 0;
        out += buf;
    }
    m_text = out;
}
