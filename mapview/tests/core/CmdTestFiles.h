// Scratch files of the command tests: a folder per test program, raw bytes
// in and out, and UTF-16LE text as the command log holds it.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

#include "TestFiles.h"

namespace cmdtest
{

using exptest::ReadBytes;

// A fresh folder under the system temporary folder, with a trailing backslash.
inline std::wstring TempDir(const wchar_t* name)
{
    return exptest::TempFolder((std::wstring(L"cmd_") + name).c_str());
}

inline void WriteBytes(const std::wstring& path, const std::string& bytes)
{
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f)
        return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// The UTF-16LE bytes of the text, optionally after the byte-order mark.
inline std::string Utf16(const std::wstring& text, bool bom = false)
{
    std::string out = bom ? std::string("\xFF\xFE", 2) : std::string();
    for (wchar_t c : text)
    {
        out += char(c & 0xFF);
        out += char((c >> 8) & 0xFF);
    }
    return out;
}

// The text of a UTF-16LE file after its byte-order mark (raw: no line-end
// translation); empty when the mark is missing.
inline std::wstring ReadUtf16(const std::wstring& path)
{
    std::string bytes = ReadBytes(path);
    std::wstring text;
    if (bytes.size() < 2 || uint8_t(bytes[0]) != 0xFF || uint8_t(bytes[1]) != 0xFE)
        return text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += wchar_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
    return text;
}

} // namespace cmdtest
