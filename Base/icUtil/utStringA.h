// 8-bit (Latin-1) string of the utility library: device sentences and
// protocol texts.
#pragma once

#include <stdarg.h>
#include "utStrFunc.h"

class utStringA_C
{
public:
    utStringA_C();
    utStringA_C(const char* text);
    // binary: copy exactly count bytes from text + start; otherwise clamp to
    // the zero-terminated text.
    utStringA_C(const char* text, int start, int count, bool binary);
    utStringA_C(const wchar_t* text); // narrowed through utW2A
    utStringA_C(const utStringA_C& other);
    utStringA_C(utStringA_C&& other) noexcept;
    ~utStringA_C();

    void Empty();
    int GetLength() const { return m_length; }
    const char* GetText() const;                 // never null
    char* GetBuffer() const { return m_buffer; } // null when absent
    char GetAt(int index) const;
    int ToInt() const;
    bool IsInteger() const;

    // New zero-filled block of n + 1 bytes; keeps the text when asked and it
    // fits. The length is set to what the block then holds.
    char* Reserve(int n, bool keep);
    // Length after writing into a Reserve'd buffer of at least n bytes.
    void SetLength(int n);

    utStringA_C& operator=(const char* text);
    utStringA_C& operator=(const utStringA_C& other);
    utStringA_C& operator=(utStringA_C&& other) noexcept;
    void Append(const char* text);
    void Append(const utStringA_C& other);
    void AppendChar(char c);
    utStringA_C operator+(const char* text) const;
    utStringA_C operator+(const utStringA_C& other) const;
    bool operator>(const utStringA_C& other) const;

    int Find(const char* text, int start) const;
    int Find(const utStringA_C& other, int start) const;
    int FindChar(char c, int start) const;
    utStringA_C Mid(int start, int count) const;

    void TrimLeft(); // bytes 1..32
    void TrimRight();
    void Trim();
    void MakeLower();
    void KeepLetters(bool lettersOnly);

    int Format(const char* format, ...);
    int FormatV(const char* format, va_list args);
    static int EstimateFormatLength(const char* format, va_list args);

    // Token arrays end with a null entry; free them with FreeSplit.
    int Split(char**& tokens, char separator) const;
    int SplitAny(char**& tokens, const char* delimiters) const;
    static void FreeSplit(char**& tokens);

private:
    char* m_buffer;
    int m_length;
};
