// Percent-decoding of texts from pages.
#include "nvWebBrowser.h"

#include "JSONReader.h"

#include <vector>

namespace
{

// Length of the valid UTF-8 sequence at b[i], 0 when there is none.
size_t Utf8Sequence(const std::vector<unsigned char>& b, size_t i, unsigned long* pCode)
{
    unsigned char c = b[i];
    size_t n;
    unsigned long v, min;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2, v = c & 0x1F, min = 0x80;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3, v = c & 0x0F, min = 0x800;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4, v = c & 0x07, min = 0x10000;
    else
        return 0;
    // A sequence cut off by the end of the bytes counts as invalid.
    if (i + n > b.size())
        return 0;
    for (size_t k = 1; k < n; k++)
    {
        if ((b[i + k] & 0xC0) != 0x80)
            return 0;
        v = (v << 6) | (b[i + k] & 0x3F);
    }
    // Rejects overlong forms, values beyond Unicode and surrogates. E0 80 80, for instance,
    // decodes to 0, below the minimum 0x800 for three bytes.
    if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
        return 0;
    *pCode = v;
    return n;
}

void AppendBytes(CString& out, const std::vector<unsigned char>& b)
{
    for (size_t i = 0; i < b.size();)
    {
        unsigned long code = 0;
        size_t n = b[i] >= 0x80 ? Utf8Sequence(b, i, &code) : 0;
        if (n == 0)
        {
            out += (wchar_t)b[i]; // ASCII, or a byte of no valid sequence
            i++;
            continue;
        }
        if (code >= 0x10000)
        {
            // Splits the code into a surrogate pair: 0x1F600 leaves 0xF600, which gives 0xD83D and
            // 0xDE00.
            code -= 0x10000;
            out += (wchar_t)(0xD800 + (code >> 10));
            out += (wchar_t)(0xDC00 + (code & 0x3FF));
        }
        else
            out += (wchar_t)code;
        i += n;
    }
}

} // namespace

// Adjacent escapes are collected as bytes and decoded together, because one character may span
// several: "%C3%A9" becomes the single character U+00E9. A plus sign stays a plus sign.
CString UrlDecode(CString strText)
{
    CString out;
    std::vector<unsigned char> run;
    const int n = strText.GetLength();
    for (int i = 0; i < n;)
    {
        wchar_t c = strText[i];
        // A percent sign without two hexadecimal digits after it is copied as ordinary text.
        if (c == L'%' && i + 2 < n && JSONHexDigitValue(strText[i + 1]) >= 0 && JSONHexDigitValue(strText[i + 2]) >= 0)
        {
            run.push_back((unsigned char)(JSONHexDigitValue(strText[i + 1]) * 16 + JSONHexDigitValue(strText[i + 2])));
            i += 3;
            continue;
        }
        if (!run.empty())
        {
            // Pending bytes are written before the literal character to keep the order of the
            // text.
            AppendBytes(out, run);
            run.clear();
        }
        out += c;
        i++;
    }
    // Writes the escapes that end the text; an empty run adds nothing.
    AppendBytes(out, run);
    return out;
}
