// UTF-16 string, path and file-name helpers of the utility library.
#pragma once

#include <stdarg.h>
#include <stdio.h>
#include "utStrFunc.h"

class utString_C
{
public:
    utString_C();
    utString_C(const wchar_t* text);
    utString_C(const char* text); // widened through utA2W (Latin-1)
    utString_C(const utString_C& other);
    utString_C(utString_C&& other) noexcept;
    ~utString_C();

    void Empty();
    const wchar_t* GetText() const; // never null
    int GetLength() const { return m_length; }
    wchar_t GetAt(int index) const; // index clamped; 0 when empty
    int ToInt() const;

    // New buffer of n + 1 units (the old one is freed); keeps the text when
    // asked and it fits. The length is set to what the buffer then holds;
    // a caller that writes into the buffer sets it with SetLength.
    wchar_t* Reserve(int n, bool keep);
    // Length after writing into a Reserve'd buffer of at least n units.
    void SetLength(int n);

    utString_C& operator=(const wchar_t* text);
    utString_C& operator=(const utString_C& other);
    utString_C& operator=(utString_C&& other) noexcept;
    void Assign(const wchar_t* units, int n);
    void Append(const wchar_t* text);
    void Append(const utString_C& other);
    void AppendChar(wchar_t unit);

    int Find(const wchar_t* text, int start) const;
    utString_C Mid(int start, int count) const;
    void Replace(const wchar_t* oldText, const wchar_t* newText);
    // Tokens between runs of any delimiter unit; the array ends with a null
    // entry and is freed with FreeSplit.
    int Split(const wchar_t* delimiters, wchar_t**& tokens) const;
    static void FreeSplit(wchar_t**& tokens);
    void TrimLeft(wchar_t unit);
    void TrimRight(wchar_t unit);
    void Trim(wchar_t unit);

    // printf-style; %s takes wide text, %S 8-bit text; reals always use '.'.
    int Format(const wchar_t* format, ...);
    int FormatV(const wchar_t* format, va_list args);
    static int EstimateFormatLength(const wchar_t* format, va_list args);

    void HtmlEncode();
    void EscapeJs();
    // & < > " ' as character references, for HTML text and attribute values.
    void EscapeHtml();
    void StripTags();
    void MakeLower();
    void ToLetters();

protected:
    void Adopt(wchar_t* buffer, int length);

    wchar_t* m_buffer;
    int m_length;
};

class utPath_C : public utString_C
{
public:
    utPath_C() {}
    utPath_C(const wchar_t* text) : utString_C(text) {}
    utPath_C(const utString_C& other) : utString_C(other) {}
    utPath_C(const utPath_C& other) : utString_C(other) {}
    utPath_C& operator=(const wchar_t* text)
    {
        utString_C::operator=(text);
        return *this;
    }
    utPath_C& operator=(const utString_C& other)
    {
        utString_C::operator=(other);
        return *this;
    }
    utPath_C& operator=(const utPath_C& other)
    {
        utString_C::operator=(other);
        return *this;
    }

    const wchar_t* AppendFolder(const wchar_t* name);
    const wchar_t* AppendFileName(const wchar_t* name, const wchar_t* suffix, bool check);
    // 1 removes one trailing backslash, 0 adds one when missing.
    void SetTrailingBackslash(int flag);
    bool IsDirectory() const;
    bool IsFile() const;
};

class utFileName_C
{
public:
    utFileName_C(const wchar_t* path, wchar_t separator);
    ~utFileName_C();
    utFileName_C(const utFileName_C&) = delete;
    utFileName_C& operator=(const utFileName_C&) = delete;

    bool IsDirectory() const;
    bool IsFile() const;
    unsigned long GetFileSize() const; // low 32 bits; 0 when not a file
    int GetNameIndex(bool mustExist) const;
    // Results live in a per-thread buffer of 512 units shared by both calls;
    // null when the result would not fit.
    const wchar_t* GetName(bool dropExtension) const;
    const wchar_t* GetFolder(bool mustExist) const;

private:
    wchar_t m_separator;
    wchar_t* m_path;
};

bool utCreateDirectory(const wchar_t* path);
bool utRemoveDirectory(const wchar_t* path);
bool utDeleteFile(const wchar_t* path);
FILE* utFOpenW(const wchar_t* path, const wchar_t* mode);
int utFClose(FILE* stream);
wint_t utGetWC(FILE* stream);
int utGetC(FILE* stream);

bool utIsDigitW(wchar_t unit);
wchar_t utToLowerW(wchar_t unit);
