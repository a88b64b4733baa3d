// Internal: the library's printf-style formatter. It writes into a growing
// string, so no result can overrun a buffer, and it writes reals with '.'
// whatever the locale.
#pragma once

#include <stdarg.h>
#include <string>

int utFormatToW(std::wstring& out, const wchar_t* format, va_list args);
int utFormatToA(std::string& out, const char* format, va_list args);
int utEstimateFormatW(const wchar_t* format, va_list args);
int utEstimateFormatA(const char* format, va_list args);
