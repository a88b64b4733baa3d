// String class of the class library: CStringT<wchar_t> (CString, CStringW)
// and CStringT<char> (CStringA). The characters live right after a small
// header (length, capacity) so that a string object is one pointer.
#pragma once

#ifndef _AFXSTR_H_ZV
#define _AFXSTR_H_ZV

#include <windows.h>
#include <oleauto.h>
#include <stdarg.h>
#include <stddef.h>
#include <type_traits>

// Implements a counted string for one character type that also accepts text of the other type.
// Length and capacity are read from the header in front of the characters, so the inline accessors
// go through Hdr(). The formatting templates turn their arguments into plain values with FmtArg,
// then call private C-variadic members; the UINT overloads first load the format into a temporary
// string. Concatenation copies one operand and applies +=, and the comparison operators rest on
// Compare. After writing through GetBuffer, call ReleaseBuffer before using members that depend on
// the length.
template <typename BaseType> class CStringT;

namespace zvmfc_detail
{
// The primary template has no definition, so a CStringT over a type other than wchar_t or char
// fails to compile here.
template <typename C> struct OtherChar;
template <> struct OtherChar<wchar_t>
{
    typedef char type;
};
template <> struct OtherChar<char>
{
    typedef wchar_t type;
};

// Strings given to the printf-style members travel as their character
// pointers, as the program's code expects when it passes a CString itself.
template <class T> inline const T& FmtArg(const T& v)
{
    // Returns a reference, so nothing is copied. A string literal keeps its array type here and
    // decays to a pointer only when it reaches the variadic call.
    return v;
}
// These overloads must be declared before CStringT: its templates call FmtArg by qualified name,
// which is looked up where the template is written. Without them a string argument would match the
// generic version and the object itself, not its characters, would be passed to a C-variadic
// function.
inline const wchar_t* FmtArg(const CStringT<wchar_t>& s);
inline const char* FmtArg(const CStringT<char>& s);
}

template <typename BaseType> class CStringT
{
public:
    typedef BaseType XCHAR;
    typedef BaseType* PXSTR;
    typedef const BaseType* PCXSTR;
    // The opposite character type: char in a wide string, wchar_t in a narrow one. Overloads that
    // take YCHAR are the converting ones.
    typedef typename zvmfc_detail::OtherChar<BaseType>::type YCHAR;
    typedef YCHAR* PYSTR;
    typedef const YCHAR* PCYSTR;

    CStringT() noexcept;
    CStringT(const CStringT& src);
    // Being noexcept lets containers such as std::vector move strings instead of copying them when
    // they grow.
    CStringT(CStringT&& src) noexcept;
    CStringT(const CStringT<YCHAR>& src);
    // A pointer made with MAKEINTRESOURCE loads that string-table entry.
    CStringT(PCXSTR psz);
    CStringT(PCYSTR psz);
    CStringT(PCXSTR pch, int nLength);
    CStringT(PCYSTR pch, int nLength);
    // Marked explicit so that a lone character does not silently become a string where one is
    // expected.
    explicit CStringT(XCHAR ch, int nRepeat = 1);
    // Needs its own overload because const unsigned char* does not convert implicitly to const
    // char*.
    CStringT(const unsigned char* psz);
    ~CStringT();

    CStringT& operator=(const CStringT& src);
    CStringT& operator=(CStringT&& src) noexcept;
    CStringT& operator=(const CStringT<YCHAR>& src);
    CStringT& operator=(PCXSTR psz);
    CStringT& operator=(PCYSTR psz);
    CStringT& operator=(XCHAR ch);
    CStringT& operator=(const unsigned char* psz);

    CStringT& operator+=(const CStringT& str);
    CStringT& operator+=(PCXSTR psz);
    CStringT& operator+=(PCYSTR psz);
    CStringT& operator+=(XCHAR ch);

    // Length and access
    int GetLength() const noexcept { return Hdr()->nLength; }
    // Tests the stored length, not the first character, so a string of length 2 that starts with a
    // null character is not empty.
    bool IsEmpty() const noexcept { return Hdr()->nLength == 0; }
    void Empty();
    XCHAR GetAt(int iChar) const;
    void SetAt(int iChar, XCHAR ch);
    // Any integer index, so that unsigned ones do not compete with the
    // built-in subscript of the pointer conversion.
    template <typename I, typename = typename std::enable_if<std::is_integral<I>::value>::type>
    XCHAR operator[](I iChar) const
    {
        return GetAt(CheckedIndex(iChar));
    }
    // Hands out the string's own storage without a copy. The pointer must not be kept after the
    // string is changed or destroyed.
    operator PCXSTR() const noexcept { return m_pszData; }
    PCXSTR GetString() const noexcept { return m_pszData; }
    int GetAllocLength() const noexcept { return Hdr()->nAlloc; }

    // Buffer access: the caller writes at most nMinBufferLength characters
    // plus a terminator, then calls ReleaseBuffer.
    PXSTR GetBuffer();
    PXSTR GetBuffer(int nMinBufferLength);
    PXSTR GetBufferSetLength(int nLength);
    void ReleaseBuffer(int nNewLength = -1);
    void ReleaseBufferSetLength(int nNewLength);
    // UnlockBuffer has an empty body, so it does not update the stored length. If the text length
    // changed through the pointer, ReleaseBuffer is still needed.
    PXSTR LockBuffer() { return GetBuffer(); }
    void UnlockBuffer() {}
    void Preallocate(int nLength);
    void FreeExtra();
    void Truncate(int nNewLength);

    void SetString(PCXSTR psz);
    void SetString(PCXSTR psz, int nLength);
    void Append(PCXSTR psz);
    void Append(PCXSTR psz, int nLength);
    void Append(const CStringT& str);
    void AppendChar(XCHAR ch);

    // printf formatting; numbers always use '.' as the decimal point.
    template <typename... Args> void Format(PCXSTR pszFormat, const Args&... args)
    {
        FormatImpl(pszFormat, zvmfc_detail::FmtArg(args)...);
    }
    template <typename... Args> void Format(UINT nFormatID, const Args&... args)
    {
        // The format text lives in this local string, which stays alive until FormatImpl has
        // returned, so the pointer passed below remains valid throughout the call.
        CStringT f;
        f.LoadString(nFormatID);
        FormatImpl(f.m_pszData, zvmfc_detail::FmtArg(args)...);
    }
    void FormatV(PCXSTR pszFormat, va_list args);
    template <typename... Args> void AppendFormat(PCXSTR pszFormat, const Args&... args)
    {
        AppendFormatImpl(pszFormat, zvmfc_detail::FmtArg(args)...);
    }
    template <typename... Args> void AppendFormat(UINT nFormatID, const Args&... args)
    {
        CStringT f;
        f.LoadString(nFormatID);
        AppendFormatImpl(f.m_pszData, zvmfc_detail::FmtArg(args)...);
    }
    void AppendFormatV(PCXSTR pszFormat, va_list args);
    // FormatMessage style (%1, %2!d! ...)
    template <typename... Args> void FormatMessage(PCXSTR pszFormat, const Args&... args)
    {
        FormatMessageImpl(pszFormat, zvmfc_detail::FmtArg(args)...);
    }
    template <typename... Args> void FormatMessage(UINT nFormatID, const Args&... args)
    {
        CStringT f;
        f.LoadString(nFormatID);
        FormatMessageImpl(f.m_pszData, zvmfc_detail::FmtArg(args)...);
    }
    // Takes a pointer to the va_list, the form in which the Win32 FormatMessage function receives
    // its arguments.
    void FormatMessageV(PCXSTR pszFormat, va_list* pArgList);

    // Comparison
    int Compare(PCXSTR psz) const;
    int CompareNoCase(PCXSTR psz) const;
    int Collate(PCXSTR psz) const;
    int CollateNoCase(PCXSTR psz) const;

    // Searching
    int Find(XCHAR ch, int iStart = 0) const;
    int Find(PCXSTR pszSub, int iStart = 0) const;
    int ReverseFind(XCHAR ch) const;
    int FindOneOf(PCXSTR pszCharSet) const;

    // Extraction
    CStringT Left(int nCount) const;
    CStringT Mid(int iFirst) const;
    CStringT Mid(int iFirst, int nCount) const;
    CStringT Right(int nCount) const;
    CStringT SpanIncluding(PCXSTR pszCharSet) const;
    CStringT SpanExcluding(PCXSTR pszCharSet) const;
    CStringT Tokenize(PCXSTR pszTokens, int& iStart) const;

    // Editing; each returns the number of characters affected or the new length.
    int Replace(XCHAR chOld, XCHAR chNew);
    int Replace(PCXSTR pszOld, PCXSTR pszNew);
    int Remove(XCHAR chRemove);
    int Insert(int iIndex, XCHAR ch);
    int Insert(int iIndex, PCXSTR psz);
    int Delete(int iIndex, int nCount = 1);

    CStringT& Trim();
    CStringT& Trim(XCHAR chTarget);
    CStringT& Trim(PCXSTR pszTargets);
    CStringT& TrimLeft();
    CStringT& TrimLeft(XCHAR chTarget);
    CStringT& TrimLeft(PCXSTR pszTargets);
    CStringT& TrimRight();
    CStringT& TrimRight(XCHAR chTarget);
    CStringT& TrimRight(PCXSTR pszTargets);

    CStringT& MakeUpper();
    CStringT& MakeLower();
    CStringT& MakeReverse();

    // Resources and system strings
    BOOL LoadString(UINT nID);
    BOOL LoadString(HINSTANCE hInstance, UINT nID);
    // The caller owns the returned BSTR and releases it with SysFreeString.
    BSTR AllocSysString() const;
    BSTR SetSysString(BSTR* pbstr) const;
    BOOL GetEnvironmentVariable(PCXSTR pszVar);

    static int StringLength(PCXSTR psz) noexcept;

    // Concatenation and ordinal comparison; friends so that either side may convert.
    friend CStringT operator+(const CStringT& a, const CStringT& b)
    {
        // Works on a copy, so neither operand changes, and the result is returned by value.
        CStringT r(a);
        r += b;
        return r;
    }
    friend CStringT operator+(const CStringT& a, PCXSTR b)
    {
        CStringT r(a);
        r += b;
        return r;
    }
    friend CStringT operator+(PCXSTR a, const CStringT& b)
    {
        CStringT r(a);
        r += b;
        return r;
    }
    friend CStringT operator+(const CStringT& a, XCHAR b)
    {
        CStringT r(a);
        r += b;
        return r;
    }
    friend CStringT operator+(XCHAR a, const CStringT& b)
    {
        // The count of 1 selects the constructor that takes a character and a repeat count.
        CStringT r(a, 1);
        r += b;
        return r;
    }

    friend bool operator==(const CStringT& a, const CStringT& b)
    {
        // The length test settles strings of different length without calling Compare.
        return a.GetLength() == b.GetLength() && a.Compare(b) == 0;
    }
    // The pointer overloads match a literal exactly. They avoid building a temporary string and
    // keep the built-in pointer comparison, reachable through the PCXSTR conversion, from
    // competing.
    friend bool operator==(const CStringT& a, PCXSTR b) { return a.Compare(b) == 0; }
    friend bool operator==(PCXSTR a, const CStringT& b) { return b.Compare(a) == 0; }
    // Requires a length of exactly 1, so an empty string does not equal the null character even
    // though its first stored character may be one.
    friend bool operator==(const CStringT& a, XCHAR b) { return a.GetLength() == 1 && a.m_pszData[0] == b; }
    friend bool operator==(XCHAR a, const CStringT& b) { return b == a; }
    friend bool operator!=(const CStringT& a, const CStringT& b) { return !(a == b); }
    friend bool operator!=(const CStringT& a, PCXSTR b) { return a.Compare(b) != 0; }
    friend bool operator!=(PCXSTR a, const CStringT& b) { return b.Compare(a) != 0; }
    friend bool operator!=(const CStringT& a, XCHAR b) { return !(a == b); }
    friend bool operator!=(XCHAR a, const CStringT& b) { return !(b == a); }
    friend bool operator<(const CStringT& a, const CStringT& b) { return a.Compare(b) < 0; }
    friend bool operator<(const CStringT& a, PCXSTR b) { return a.Compare(b) < 0; }
    // The string is on the right, so the operands are swapped and the sign test is reversed. For
    // "a" < "b", "b" is compared with "a", the result is positive and the operator returns true.
    // The other pointer-first operators follow the same pattern.
    friend bool operator<(PCXSTR a, const CStringT& b) { return b.Compare(a) > 0; }
    friend bool operator>(const CStringT& a, const CStringT& b) { return a.Compare(b) > 0; }
    friend bool operator>(const CStringT& a, PCXSTR b) { return a.Compare(b) > 0; }
    friend bool operator>(PCXSTR a, const CStringT& b) { return b.Compare(a) < 0; }
    friend bool operator<=(const CStringT& a, const CStringT& b) { return a.Compare(b) <= 0; }
    friend bool operator<=(const CStringT& a, PCXSTR b) { return a.Compare(b) <= 0; }
    friend bool operator<=(PCXSTR a, const CStringT& b) { return b.Compare(a) >= 0; }
    friend bool operator>=(const CStringT& a, const CStringT& b) { return a.Compare(b) >= 0; }
    friend bool operator>=(const CStringT& a, PCXSTR b) { return a.Compare(b) >= 0; }
    friend bool operator>=(PCXSTR a, const CStringT& b) { return b.Compare(a) <= 0; }

private:
    struct Header
    {
        // Writing through a raw buffer pointer does not change this field; GetLength keeps
        // reporting the old value until it is updated.
        int nLength;
        int nAlloc;
    };
    // Points at the first character, directly behind a Header. It must not be null or refer to
    // ordinary text, because even GetLength and IsEmpty read the memory in front of it.
    PXSTR m_pszData;

    // Checks the range before narrowing to int. A 64-bit index of 0x100000000 would otherwise be
    // cut to 0 and read the first character; here it becomes -1. An unsigned 0xFFFFFFFF also
    // becomes -1.
    template <typename I> static int CheckedIndex(I i)
    {
        // Out-of-range values become -1, which GetAt refuses.
        if constexpr (std::is_signed<I>::value)
            return (i < -1 || i > 0x7FFFFFFF) ? -1 : (int)i;
        else
            return i > 0x7FFFFFFFu ? -1 : (int)i;
    }
    // Steps back by one Header. With two 4-byte ints, characters at 0x1008 have their header at
    // 0x1000.
    Header* Hdr() const noexcept { return reinterpret_cast<Header*>(m_pszData) - 1; }
    // A capacity of 0 marks the nil string. A real buffer must therefore record a nonzero capacity
    // even when its text is empty, or it would be taken for nil.
    bool IsNil() const noexcept { return Hdr()->nAlloc == 0; }
    static PXSTR NilData() noexcept;
    void Release() noexcept;
    PXSTR Reserve(int nLength, bool keep);
    void SetLength(int nLength);
    void AssignConverted(PCYSTR psz, int nLength);
    static int FirstNotIn(PCXSTR psz, int n, PCXSTR pszSet, bool include);
    void FormatImpl(PCXSTR pszFormat, ...);
    void AppendFormatImpl(PCXSTR pszFormat, ...);
    void FormatMessageImpl(PCXSTR pszFormat, ...);
};

namespace zvmfc_detail
{
// Defined only after the class because the body calls GetString, which needs the complete type.
inline const wchar_t* FmtArg(const CStringT<wchar_t>& s)
{
    return s.GetString();
}
inline const char* FmtArg(const CStringT<char>& s)
{
    return s.GetString();
}
}

typedef CStringT<wchar_t> CStringW;
typedef CStringT<char> CStringA;
// Follows TCHAR: the wide string when UNICODE is defined, the narrow one otherwise.
typedef CStringT<TCHAR> CString;

// Suppresses implicit instantiation of the non-inline members in files that include this header;
// the program must link the matching explicit instantiations. Member templates such as Format are
// not covered and are instantiated where they are used.
extern template class CStringT<wchar_t>;
extern template class CStringT<char>;

#endif
