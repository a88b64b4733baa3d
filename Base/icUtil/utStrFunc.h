// Plain zero-terminated string and memory helpers, Latin-1 <-> UTF-16
// conversion and the UTF-8/16/32 converters of the utility library.
#pragma once

#include <stddef.h>
#include <stdint.h>

// ---- zero-terminated strings (null arguments never crash) ----
int utStrLenA(const char* text);
int utStrLenW(const wchar_t* text);
char* utStrCpyA(char* target, const char* source);
wchar_t* utStrCpyW(wchar_t* target, const wchar_t* source);
char* utStrNCpyA(char* target, const char* source, int n);
wchar_t* utStrNCpyW(wchar_t* target, const wchar_t* source, int n);
wchar_t* utStrCatW(wchar_t* target, const wchar_t* source);
wchar_t* utStrNCatW(wchar_t* target, const wchar_t* source, int n);
char* utStrDupA(const char* text);       // free with utFree
wchar_t* utStrDupW(const wchar_t* text); // free with utFree
bool utStrEqualA(const char* a, const char* b);
bool utStrEqualW(const wchar_t* a, const wchar_t* b, bool ignoreCase);
char* utStrChrA(const char* text, char c);
wchar_t* utStrChrW(const wchar_t* text, wchar_t c);
char* utStrRChrFromA(const char* text, int from, char c);
wchar_t* utStrRChrFromW(const wchar_t* text, int from, wchar_t c);
char* utStrStrA(const char* text, const char* pattern);
wchar_t* utStrStrW(const wchar_t* text, const wchar_t* pattern);
char* utStrRStrA(const char* text, const char* pattern);
wchar_t* utStrRStrW(const wchar_t* text, const wchar_t* pattern);
char* utStrFindBlankA(const char* text, bool wantText);

// Number parsing; the reals always read '.' as the decimal point.
int utAtoi(const char* text);
double utAtof(const char* text);
int utWtoi(const wchar_t* text);
double utWtof(const wchar_t* text);

// ---- memory ----
void* utMalloc(size_t n, bool zero);
void* utRealloc(void* p, size_t n, bool zero);
void utMemSet(void* target, int value, size_t n);
void utMemCopy(void* target, const void* source, size_t n);
void utFree(void* p);

// ---- character conversion (8-bit text is Latin-1) ----
// The returned texts live in per-thread buffers that grow with the input;
// each is overwritten by the next call of the same function on that thread,
// and utA2W and utFoldAccentsW share theirs.
wchar_t utFoldAccent(wchar_t unit);
const wchar_t* utFoldAccentsW(const wchar_t* text);
char utNarrowChar(wchar_t unit);
const char* utW2A(const wchar_t* text);
const wchar_t* utA2W(const char* text);
wchar_t utLetterOrSpace(wchar_t unit);

// ---- UTF converters ----
// Cursors advance past what was converted; on an error they stay on the
// sequence that failed.
enum utConvResult_E
{
    utConvOK = 0,
    utConvSourceExhausted = 1,
    utConvTargetExhausted = 2,
    utConvSourceIllegal = 3
};

typedef unsigned char utUtf8_T;
typedef wchar_t utUtf16_T;
typedef uint32_t utUtf32_T;

int utConvUtf8ToUtf16(const utUtf8_T** source, const utUtf8_T* sourceEnd, utUtf16_T** target, utUtf16_T* targetEnd,
                      bool strict);
int utConvUtf16ToUtf8(const utUtf16_T** source, const utUtf16_T* sourceEnd, utUtf8_T** target, utUtf8_T* targetEnd,
                      bool strict);
int utConvUtf8ToUtf32(const utUtf8_T** source, const utUtf8_T* sourceEnd, utUtf32_T** target, utUtf32_T* targetEnd,
                      bool strict);
int utConvUtf32ToUtf8(const utUtf32_T** source, const utUtf32_T* sourceEnd, utUtf8_T** target, utUtf8_T* targetEnd,
                      bool strict);
int utConvUtf16ToUtf32(const utUtf16_T** source, const utUtf16_T* sourceEnd, utUtf32_T** target, utUtf32_T* targetEnd,
                       bool strict);
int utConvUtf32ToUtf16(const utUtf32_T** source, const utUtf32_T* sourceEnd, utUtf16_T** target, utUtf16_T* targetEnd,
                       bool strict);
bool utIsLegalUtf8Sequence(const utUtf8_T* start, const utUtf8_T* end);
