// CStringT for wchar_t and char.
#include <afx.h>

#include <ctype.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <wctype.h>

namespace
{

// Formatting always goes through the "C" locale so that numbers use '.'.
_locale_t CLocale()
{
    // Created on the first call and then shared by all formatting calls.
    static _locale_t loc = _create_locale(LC_ALL, "C");
    return loc;
}

// Gives the string template one set of names for the wide and narrow runtime calls, so each
// algorithm below is written once.
template <typename C> struct Tr;

template <> struct Tr<wchar_t>
{
    static size_t Len(const wchar_t* s) { return wcslen(s); }
    static size_t LenMax(const wchar_t* s, size_t n) { return wcsnlen(s, n); }
    // Returns the length without the terminator, or a negative value for a format the runtime
    // rejects. It consumes ap, so a caller that formats afterwards needs a second copy.
    static int Count(const wchar_t* fmt, va_list ap) { return _vscwprintf_l(fmt, CLocale(), ap); }
    static int Print(wchar_t* buf, size_t n, const wchar_t* fmt, va_list ap)
    {
        return _vsnwprintf_l(buf, n, fmt, CLocale(), ap);
    }
    static int Cmp(const wchar_t* a, const wchar_t* b) { return wcscmp(a, b); }
    static const wchar_t* Str(const wchar_t* s, const wchar_t* sub) { return wcsstr(s, sub); }
    static const wchar_t* Chr(const wchar_t* s, wchar_t c) { return wcschr(s, c); }
    static const wchar_t* RChr(const wchar_t* s, wchar_t c) { return wcsrchr(s, c); }
    static size_t Spn(const wchar_t* s, const wchar_t* set) { return wcsspn(s, set); }
    static size_t CSpn(const wchar_t* s, const wchar_t* set) { return wcscspn(s, set); }
    static bool Space(wchar_t c) { return iswspace(c) != 0; }
    static wchar_t Lower(wchar_t c)
    {
        // ASCII letters need no system call: 'A' is 65 and becomes 97, 'a'. Other characters go
        // through the system's case table.
        if (c < 0x80)
            return (c >= L'A' && c <= L'Z') ? (wchar_t)(c + 32) : c;
        CharLowerBuffW(&c, 1);
        return c;
    }
    static void Upper(wchar_t* s, int n)
    {
        if (n > 0)
            CharUpperBuffW(s, (DWORD)n);
    }
    static void LowerBuf(wchar_t* s, int n)
    {
        if (n > 0)
            CharLowerBuffW(s, (DWORD)n);
    }
    static int Collate(const wchar_t* a, const wchar_t* b, bool noCase)
    {
        // CompareStringW returns 1, 2 or 3, and taking away CSTR_EQUAL (2) gives -1, 0 or 1. Zero
        // means the call failed, and the ordinal comparison is used instead.
        int r = CompareStringW(LOCALE_USER_DEFAULT, noCase ? NORM_IGNORECASE : 0, a, -1, b, -1);
        return r == 0 ? wcscmp(a, b) : r - CSTR_EQUAL;
    }
    // Converts from the other width; returns units written (or needed).
    static int From(const char* src, int n, wchar_t* dst, int cap)
    {
        // The API treats a zero length as an error, so empty input is answered here. A cap of 0
        // asks only for the size needed.
        return n == 0 ? 0 : MultiByteToWideChar(CP_ACP, 0, src, n, dst, cap);
    }
};

template <> struct Tr<char>
{
    static size_t Len(const char* s) { return strlen(s); }
    static size_t LenMax(const char* s, size_t n) { return strnlen(s, n); }
    static int Count(const char* fmt, va_list ap) { return _vscprintf_l(fmt, CLocale(), ap); }
    static int Print(char* buf, size_t n, const char* fmt, va_list ap)
    {
        return _vsnprintf_l(buf, n, fmt, CLocale(), ap);
    }
    static int Cmp(const char* a, const char* b) { return strcmp(a, b); }
    static const char* Str(const char* s, const char* sub) { return strstr(s, sub); }
    static const char* Chr(const char* s, char c) { return strchr(s, c); }
    static const char* RChr(const char* s, char c) { return strrchr(s, c); }
    static size_t Spn(const char* s, const char* set) { return strspn(s, set); }
    static size_t CSpn(const char* s, const char* set) { return strcspn(s, set); }
    // The cast matters: isspace is undefined for negative values, which a signed char above 0x7F
    // would give.
    static bool Space(char c) { return isspace((unsigned char)c) != 0; }
    // Folds only A to Z, so CompareNoCase on narrow strings treats bytes above 0x7F as distinct.
    // LowerBuf, used by MakeLower, does follow the system's case rules.
    static char Lower(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c + 32) : c; }
    static void Upper(char* s, int n)
    {
        if (n > 0)
            CharUpperBuffA(s, (DWORD)n);
    }
    static void LowerBuf(char* s, int n)
    {
        if (n > 0)
            CharLowerBuffA(s, (DWORD)n);
    }
    static int Collate(const char* a, const char* b, bool noCase)
    {
        int r = CompareStringA(LOCALE_USER_DEFAULT, noCase ? NORM_IGNORECASE : 0, a, -1, b, -1);
        return r == 0 ? strcmp(a, b) : r - CSTR_EQUAL;
    }
    // Wide to ANSI code page. As in the other direction, cap 0 measures; a character the code page
    // lacks becomes its default character.
    static int From(const wchar_t* src, int n, char* dst, int cap)
    {
        return n == 0 ? 0 : WideCharToMultiByte(CP_ACP, 0, src, n, dst, cap, NULL, NULL);
    }
};

// Longest length in characters; Reserve throws above it. Sums compared with it are formed in long
// long so that they cannot wrap first.
const int kMaxLength = 0x3FFFFFF0;

// Stands in for a heap block when a string is empty: length and capacity of zero, followed by a
// terminated character array. An empty string thus needs no allocation and its pointer is never
// null.
template <typename C> struct NilBlock
{
    int nLength;
    int nAlloc;
    C chars[2];
};
const NilBlock<wchar_t> g_nilW = {0, 0, {0, 0}};
const NilBlock<char> g_nilA = {0, 0, {0, 0}};

} // namespace

namespace
{
// The argument only selects the overload. The block is const and shared by all empty strings of
// this width, so it must never be written or freed; the IsNil tests throughout the class guard
// that.
wchar_t* NilOf(wchar_t*)
{
    return const_cast<wchar_t*>(g_nilW.chars);
}
char* NilOf(char*)
{
    return const_cast<char*>(g_nilA.chars);
}
}

template <typename C> C* CStringT<C>::NilData() noexcept
{
    return NilOf((C*)NULL);
}

template <typename C> int CStringT<C>::StringLength(PCXSTR psz) noexcept
{
    return psz ? (int)Tr<C>::Len(psz) : 0;
}

template <typename C> void CStringT<C>::Release() noexcept
{
    // The shared empty block is not from malloc. After this call the string is empty and valid, so
    // calling it again does no harm.
    if (!IsNil())
        free(Hdr());
    m_pszData = NilData();
}

// Makes room for nLength characters (plus terminator). With keep the current
// characters stay; the length is not changed.
template <typename C> C* CStringT<C>::Reserve(int nLength, bool keep)
{
    if (nLength < 0 || nLength > kMaxLength)
        AfxThrowMemoryException();
    // An empty string on the shared block goes on to allocate even for length 0, so the returned
    // pointer can be written to.
    if (!IsNil() && Hdr()->nAlloc >= nLength)
        return m_pszData;
    int nAlloc = nLength;
    if (!IsNil())
    {
        // Growing by half keeps repeated appends cheap: a block of 100 asked for 101 becomes 150,
        // while a request for 400 gets 400. The sum is clipped to kMaxLength.
        long long grown = (long long)Hdr()->nAlloc + Hdr()->nAlloc / 2;
        if (grown > nAlloc)
            nAlloc = grown > kMaxLength ? kMaxLength : (int)grown;
    }
    if (nAlloc < 7)
        nAlloc = 7;
    // The extra unit holds the terminator and is not counted in nAlloc. If this fails, the
    // exception leaves the old text untouched.
    Header* h = static_cast<Header*>(malloc(sizeof(Header) + ((size_t)nAlloc + 1) * sizeof(C)));
    if (!h)
        AfxThrowMemoryException();
    h->nAlloc = nAlloc;
    C* p = reinterpret_cast<C*>(h + 1);
    // The kept text fits: the old length is at most the old capacity, which is below nLength
    // whenever an existing block is replaced.
    int nKeep = keep ? GetLength() : 0;
    memcpy(p, m_pszData, (size_t)nKeep * sizeof(C));
    p[nKeep] = 0;
    h->nLength = nKeep;
    // Freed only after the copy, since m_pszData still pointed into it. Pointers obtained earlier
    // are invalid from here on.
    if (!IsNil())
        free(Hdr());
    m_pszData = p;
    return p;
}

template <typename C> void CStringT<C>::SetLength(int nLength)
{
    if (IsNil())
    {
        // The shared block already has length 0 and must not be written.
        if (nLength == 0)
            return;
        Reserve(nLength, true);
    }
    // Capacity is not checked for an existing block; the caller must have reserved at least
    // nLength characters.
    Hdr()->nLength = nLength;
    m_pszData[nLength] = 0;
}

// --- construction and assignment -------------------------------------------

template <typename C> CStringT<C>::CStringT() noexcept : m_pszData(NilData()) {}

template <typename C> CStringT<C>::CStringT(const CStringT& src) : m_pszData(NilData())
{
    SetString(src.m_pszData, src.GetLength());
}

// Takes over the block without copying and leaves the source empty, so its destructor frees
// nothing of ours.
template <typename C> CStringT<C>::CStringT(CStringT&& src) noexcept : m_pszData(src.m_pszData)
{
    src.m_pszData = NilData();
}

template <typename C> CStringT<C>::CStringT(const CStringT<YCHAR>& src) : m_pszData(NilData())
{
    AssignConverted(src.GetString(), src.GetLength());
}

template <typename C> CStringT<C>::CStringT(PCXSTR psz) : m_pszData(NilData())
{
    // A pointer whose value fits in 16 bits is a resource number, not an address: a value of 100
    // loads string 100. If the load fails, the string stays empty.
    if (psz != NULL && IS_INTRESOURCE(psz))
        LoadString((UINT)(UINT_PTR)psz);
    else
        SetString(psz);
}

template <typename C> CStringT<C>::CStringT(PCYSTR psz) : m_pszData(NilData())
{
    if (psz != NULL && IS_INTRESOURCE(psz))
        LoadString((UINT)(UINT_PTR)psz);
    else
        AssignConverted(psz, psz ? (int)Tr<YCHAR>::Len(psz) : 0);
}

template <typename C> CStringT<C>::CStringT(PCXSTR pch, int nLength) : m_pszData(NilData())
{
    SetString(pch, nLength);
}

template <typename C> CStringT<C>::CStringT(PCYSTR pch, int nLength) : m_pszData(NilData())
{
    // A null pointer is treated as length 0 whatever nLength says.
    AssignConverted(pch, pch ? nLength : 0);
}

template <typename C> CStringT<C>::CStringT(XCHAR ch, int nRepeat) : m_pszData(NilData())
{
    if (nRepeat > 0)
    {
        // The contents are about to be overwritten, so nothing is kept; SetLength then adds the
        // terminator.
        C* p = Reserve(nRepeat, false);
        for (int i = 0; i < nRepeat; i++)
            p[i] = ch;
        SetLength(nRepeat);
    }
}

template <typename C> CStringT<C>::CStringT(const unsigned char* psz) : m_pszData(NilData())
{
    *this = reinterpret_cast<const char*>(psz);
}

template <typename C> CStringT<C>::~CStringT()
{
    Release();
}

template <typename C> void CStringT<C>::AssignConverted(PCYSTR psz, int nLength)
{
    if (psz == NULL || nLength <= 0)
    {
        Empty();
        return;
    }
    // Lengths differ between the widths: a double-byte character is two bytes but one UTF-16 unit.
    // The text is therefore measured first and then converted.
    int n = Tr<C>::From(psz, nLength, NULL, 0);
    if (n <= 0)
    {
        Empty();
        return;
    }
    // Converting into a temporary leaves the old value in place if the allocation throws.
    CStringT tmp;
    C* p = tmp.Reserve(n, false);
    n = Tr<C>::From(psz, nLength, p, n);
    tmp.SetLength(n > 0 ? n : 0);
    *this = std::move(tmp);
}

template <typename C> CStringT<C>& CStringT<C>::operator=(const CStringT& src)
{
    if (this != &src)
        SetString(src.m_pszData, src.GetLength());
    return *this;
}

template <typename C> CStringT<C>& CStringT<C>::operator=(CStringT&& src) noexcept
{
    // Without this test, moving a string to itself would release its text and then take the empty
    // block.
    if (this != &src)
    {
        Release();
        m_pszData = src.m_pszData;
        src.m_pszData = NilData();
    }
    return *this;
}

template <typename C> CStringT<C>& CStringT<C>::operator=(const CStringT<YCHAR>& src)
{
    AssignConverted(src.GetString(), src.GetLength());
    return *this;
}

template <typename C> CStringT<C>& CStringT<C>::operator=(PCXSTR psz)
{
    SetString(psz);
    return *this;
}

template <typename C> CStringT<C>& CStringT<C>::operator=(PCYSTR psz)
{
    AssignConverted(psz, psz ? (int)Tr<YCHAR>::Len(psz) : 0);
    return *this;
}

template <typename C> CStringT<C>& CStringT<C>::operator=(XCHAR ch)
{
    SetString(&ch, 1);
    return *this;
}

template <typename C> CStringT<C>& CStringT<C>::operator=(const unsigned char* psz)
{
    // The bytes are wrapped as a narrow string first; the assignment then copies or converts them,
    // depending on C.
    CStringT<char> a(reinterpret_cast<const char*>(psz));
    *this = a;
    return *this;
}

template <typename C> CStringT<C>& CStringT<C>::operator+=(const CStringT& str)
{
    Append(str.m_pszData, str.GetLength());
    return *this;
}

template <typename C> CStringT<C>& CStringT<C>::operator+=(PCXSTR psz)
{
    Append(psz);
    return *this;
}

template <typename C> CStringT<C>& CStringT<C>::operator+=(PCYSTR psz)
{
    // This uses the constructor, so a resource number in place of a pointer appends that string
    // resource.
    CStringT tmp(psz);
    Append(tmp);
    return *this;
}

template <typename C> CStringT<C>& CStringT<C>::operator+=(XCHAR ch)
{
    AppendChar(ch);
    return *this;
}

// --- length and buffer -----------------------------------------------------

template <typename C> void CStringT<C>::Empty()
{
    // The block is freed, not just marked empty, so capacity from Preallocate is lost.
    Release();
}

template <typename C> C CStringT<C>::GetAt(int iChar) const
{
    // An index equal to the length is allowed and reads the terminator; SetAt refuses it, so the
    // terminator cannot be overwritten there.
    if (iChar < 0 || iChar > GetLength())
        AfxThrowInvalidArgException();
    return m_pszData[iChar];
}

template <typename C> void CStringT<C>::SetAt(int iChar, XCHAR ch)
{
    if (iChar < 0 || iChar >= GetLength())
        AfxThrowInvalidArgException();
    m_pszData[iChar] = ch;
}

template <typename C> C* CStringT<C>::GetBuffer()
{
    // An empty string gets a block of its own here, so the caller never receives the shared one.
    // After writing, the caller must call ReleaseBuffer if the length changed.
    return Reserve(GetLength(), true);
}

template <typename C> C* CStringT<C>::GetBuffer(int nMinBufferLength)
{
    int n = nMinBufferLength > GetLength() ? nMinBufferLength : GetLength();
    return Reserve(n, true);
}

template <typename C> C* CStringT<C>::GetBufferSetLength(int nLength)
{
    if (nLength < 0)
        AfxThrowInvalidArgException();
    // Characters beyond the old length are not initialised; the caller has to fill them.
    C* p = Reserve(nLength, true);
    if (!IsNil())
        SetLength(nLength);
    return p;
}

template <typename C> void CStringT<C>::ReleaseBuffer(int nNewLength)
{
    if (IsNil())
        return;
    int nAlloc = Hdr()->nAlloc;
    // A negative length means the text is zero-terminated and should be measured. The search stops
    // at the capacity, so a full buffer without a terminator is not overrun.
    if (nNewLength < 0)
        nNewLength = (int)Tr<C>::LenMax(m_pszData, (size_t)nAlloc);
    // Writing the terminator at index nAlloc is still in bounds, because Reserve allocates one
    // unit more.
    if (nNewLength > nAlloc)
        nNewLength = nAlloc;
    SetLength(nNewLength);
}

template <typename C> void CStringT<C>::ReleaseBufferSetLength(int nNewLength)
{
    // Here a negative length means 0, not "measure".
    ReleaseBuffer(nNewLength < 0 ? 0 : nNewLength);
}

template <typename C> void CStringT<C>::Preallocate(int nLength)
{
    if (nLength > 0)
        Reserve(nLength, true);
}

template <typename C> void CStringT<C>::FreeExtra()
{
    if (IsNil() || Hdr()->nAlloc == GetLength())
        return;
    // The copy is made in a fresh block, whose capacity is the length but at least 7: a string of
    // 3 characters still ends with room for 7.
    CStringT tmp(m_pszData, GetLength());
    *this = std::move(tmp);
}

template <typename C> void CStringT<C>::Truncate(int nNewLength)
{
    if (nNewLength < 0)
        AfxThrowInvalidArgException();
    // This can only shorten; a larger length is ignored. The block keeps its capacity.
    if (nNewLength < GetLength())
        SetLength(nNewLength);
}

template <typename C> void CStringT<C>::SetString(PCXSTR psz)
{
    SetString(psz, psz ? (int)Tr<C>::Len(psz) : 0);
}

template <typename C> void CStringT<C>::SetString(PCXSTR psz, int nLength)
{
    if (psz == NULL || nLength <= 0)
    {
        Empty();
        return;
    }
    // The source may lie inside this string's own buffer.
    bool inside = !IsNil() && psz >= m_pszData && psz <= m_pszData + Hdr()->nAlloc;
    // The new text is built in a separate block before the old one is freed. That keeps a source
    // inside this string readable, and keeps the old value if the allocation throws.
    if (inside || IsNil() || Hdr()->nAlloc < nLength)
    {
        CStringT tmp;
        C* p = tmp.Reserve(nLength, false);
        memcpy(p, psz, (size_t)nLength * sizeof(C));
        tmp.SetLength(nLength);
        *this = std::move(tmp);
        return;
    }
    memcpy(m_pszData, psz, (size_t)nLength * sizeof(C));
    SetLength(nLength);
}

template <typename C> void CStringT<C>::Append(PCXSTR psz)
{
    if (psz)
        Append(psz, (int)Tr<C>::Len(psz));
}

template <typename C> void CStringT<C>::Append(PCXSTR psz, int nLength)
{
    if (psz == NULL || nLength <= 0)
        return;
    int nOld = GetLength();
    // Both lengths are ints, so their sum is formed in long long and checked before the cast back.
    long long nNew = (long long)nOld + nLength;
    if (nNew > kMaxLength)
        AfxThrowMemoryException();
    bool inside = !IsNil() && psz >= m_pszData && psz <= m_pszData + Hdr()->nAlloc;
    if (inside)
    {
        // Reserve may free the block that psz points into, as in s += s. The temporary has its own
        // block, so the inner call takes the normal path.
        CStringT tmp(psz, nLength);
        Append(tmp.m_pszData, nLength);
        return;
    }
    C* p = Reserve((int)nNew, true);
    // p is used because Reserve may have moved the text. The copy starts at the old terminator,
    // and SetLength writes the new one.
    memcpy(p + nOld, psz, (size_t)nLength * sizeof(C));
    SetLength((int)nNew);
}

template <typename C> void CStringT<C>::Append(const CStringT& str)
{
    Append(str.m_pszData, str.GetLength());
}

template <typename C> void CStringT<C>::AppendChar(XCHAR ch)
{
    // ch is a parameter, never part of the buffer. The count is given, so a zero character is
    // appended too and adds 1 to the length.
    Append(&ch, 1);
}

// --- formatting ------------------------------------------------------------

template <typename C> void CStringT<C>::FormatV(PCXSTR pszFormat, va_list args)
{
    // Formatting into a temporary lets the arguments refer to this string's own text, which is
    // replaced only at the end.
    CStringT tmp;
    tmp.AppendFormatV(pszFormat, args);
    *this = std::move(tmp);
}

template <typename C> void CStringT<C>::AppendFormatV(PCXSTR pszFormat, va_list args)
{
    if (pszFormat == NULL)
        AfxThrowInvalidArgException();
    va_list ap;
    // Measuring uses up a va_list, so each pass works on its own copy of args.
    va_copy(ap, args);
    int n = Tr<C>::Count(pszFormat, ap);
    va_end(ap);
    if (n <= 0)
        return; // nothing to add, or a format the runtime rejects
    int nOld = GetLength();
    if ((long long)nOld + n > kMaxLength)
        AfxThrowMemoryException();
    C* p = Reserve(nOld + n, true);
    va_copy(ap, args);
    // With an old length of 3 and 5 new characters, room for 8 is reserved and up to 6 units,
    // terminator included, are written from index 3.
    int written = Tr<C>::Print(p + nOld, (size_t)n + 1, pszFormat, ap);
    va_end(ap);
    // A failed print adds nothing: SetLength restores the old length and its terminator.
    if (written < 0)
        written = 0;
    if (written > n)
        written = n;
    SetLength(nOld + written);
}

template <typename C> void CStringT<C>::FormatImpl(PCXSTR pszFormat, ...)
{
    va_list ap;
    va_start(ap, pszFormat);
    FormatV(pszFormat, ap);
    va_end(ap);
}

template <typename C> void CStringT<C>::AppendFormatImpl(PCXSTR pszFormat, ...)
{
    va_list ap;
    va_start(ap, pszFormat);
    AppendFormatV(pszFormat, ap);
    va_end(ap);
}

namespace
{

DWORD FormatMessageT(const wchar_t* fmt, wchar_t** out, va_list* args)
{
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through out, hence
    // the cast. The caller frees it with LocalFree.
    return ::FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, fmt, 0, 0, (LPWSTR)out, 0,
                            args);
}
DWORD FormatMessageT(const char* fmt, char** out, va_list* args)
{
    return ::FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, fmt, 0, 0, (LPSTR)out, 0,
                            args);
}
DWORD GetEnvT(const wchar_t* name, wchar_t* buf, DWORD n)
{
    return ::GetEnvironmentVariableW(name, buf, n);
}
DWORD GetEnvT(const char* name, char* buf, DWORD n)
{
    return ::GetEnvironmentVariableA(name, buf, n);
}

} // namespace

template <typename C> void CStringT<C>::FormatMessageV(PCXSTR pszFormat, va_list* pArgList)
{
    C* buf = NULL;
    DWORD n = pszFormat ? FormatMessageT(pszFormat, &buf, pArgList) : 0;
    // A null format or a failed call leaves the string empty. Otherwise the text is copied before
    // the system buffer is freed.
    if (n == 0 || buf == NULL)
        Empty();
    else
        SetString(buf, (int)n);
    if (buf)
        LocalFree(buf);
}

template <typename C> void CStringT<C>::FormatMessageImpl(PCXSTR pszFormat, ...)
{
    va_list ap;
    va_start(ap, pszFormat);
    FormatMessageV(pszFormat, &ap);
    va_end(ap);
}

// --- comparison ------------------------------------------------------------

template <typename C> int CStringT<C>::Compare(PCXSTR psz) const
{
    // A null argument compares as an empty string. The comparison is ordinal and stops at the
    // first zero character.
    static const C empty[1] = {0};
    return Tr<C>::Cmp(m_pszData, psz ? psz : empty);
}

template <typename C> int CStringT<C>::CompareNoCase(PCXSTR psz) const
{
    static const C empty[1] = {0};
    const C* a = m_pszData;
    const C* b = psz ? psz : empty;
    for (;; a++, b++)
    {
        C ca = Tr<C>::Lower(*a), cb = Tr<C>::Lower(*b);
        if (ca != cb)
        {
            // Compared as unsigned, so the narrow character 0xE9 sorts after 'z' (0x7A) as it does
            // in strcmp; as a signed char it would be negative and sort before it.
            typedef typename std::make_unsigned<C>::type U;
            return (U)ca < (U)cb ? -1 : 1;
        }
        if (ca == 0)
            return 0;
    }
}

template <typename C> int CStringT<C>::Collate(PCXSTR psz) const
{
    static const C empty[1] = {0};
    // Orders by the user's locale, so results can differ between machines; Compare gives a fixed
    // order.
    return Tr<C>::Collate(m_pszData, psz ? psz : empty, false);
}

template <typename C> int CStringT<C>::CollateNoCase(PCXSTR psz) const
{
    static const C empty[1] = {0};
    return Tr<C>::Collate(m_pszData, psz ? psz : empty, true);
}

// --- searching -------------------------------------------------------------

template <typename C> int CStringT<C>::Find(XCHAR ch, int iStart) const
{
    if (iStart < 0 || iStart >= GetLength())
        return -1;
    const C* p = Tr<C>::Chr(m_pszData + iStart, ch);
    return p ? (int)(p - m_pszData) : -1;
}

template <typename C> int CStringT<C>::Find(PCXSTR pszSub, int iStart) const
{
    // A start equal to the length is valid here, unlike in the single-character search: an empty
    // pszSub is found at that position.
    if (pszSub == NULL || iStart < 0 || iStart > GetLength())
        return -1;
    const C* p = Tr<C>::Str(m_pszData + iStart, pszSub);
    return p ? (int)(p - m_pszData) : -1;
}

template <typename C> int CStringT<C>::ReverseFind(XCHAR ch) const
{
    const C* p = Tr<C>::RChr(m_pszData, ch);
    return p ? (int)(p - m_pszData) : -1;
}

template <typename C> int CStringT<C>::FindOneOf(PCXSTR pszCharSet) const
{
    if (pszCharSet == NULL)
        return -1;
    size_t n = Tr<C>::CSpn(m_pszData, pszCharSet);
    // When no character of the set occurs, the span runs to the terminator and n is the length,
    // which means not found.
    return (int)n < GetLength() ? (int)n : -1;
}

// --- extraction ------------------------------------------------------------

template <typename C> CStringT<C> CStringT<C>::Left(int nCount) const
{
    if (nCount < 0)
        nCount = 0;
    if (nCount >= GetLength())
        return *this;
    return CStringT(m_pszData, nCount);
}

template <typename C> CStringT<C> CStringT<C>::Mid(int iFirst) const
{
    // The full length is more than can remain after iFirst; the other overload cuts it to fit.
    return Mid(iFirst, GetLength());
}

template <typename C> CStringT<C> CStringT<C>::Mid(int iFirst, int nCount) const
{
    if (iFirst < 0)
        iFirst = 0;
    if (nCount < 0)
        nCount = 0;
    int nLength = GetLength();
    if (iFirst >= nLength)
        return CStringT();
    // "hello" with iFirst 3 and nCount 10 gives 13, above 5, so nCount becomes 2 and the result is
    // "lo". The long long sum lets a caller pass INT_MAX for "the rest".
    if ((long long)iFirst + nCount > nLength)
        nCount = nLength - iFirst;
    if (iFirst == 0 && nCount == nLength)
        return *this;
    return CStringT(m_pszData + iFirst, nCount);
}

template <typename C> CStringT<C> CStringT<C>::Right(int nCount) const
{
    if (nCount < 0)
        nCount = 0;
    int nLength = GetLength();
    if (nCount >= nLength)
        return *this;
    // "hello" with nCount 2 starts at 5 - 2 = 3 and gives "lo".
    return CStringT(m_pszData + nLength - nCount, nCount);
}

template <typename C> CStringT<C> CStringT<C>::SpanIncluding(PCXSTR pszCharSet) const
{
    // A null set includes no character, so the result is empty; SpanExcluding returns the whole
    // string for the same reason.
    if (pszCharSet == NULL)
        return CStringT();
    return Left((int)Tr<C>::Spn(m_pszData, pszCharSet));
}

template <typename C> CStringT<C> CStringT<C>::SpanExcluding(PCXSTR pszCharSet) const
{
    if (pszCharSet == NULL)
        return *this;
    return Left((int)Tr<C>::CSpn(m_pszData, pszCharSet));
}

template <typename C> CStringT<C> CStringT<C>::Tokenize(PCXSTR pszTokens, int& iStart) const
{
    int nLength = GetLength();
    if (iStart < 0 || iStart >= nLength)
    {
        // iStart of -1 tells the caller that the tokens have run out; the empty string alone goes
        // with it.
        iStart = -1;
        return CStringT();
    }
    if (pszTokens == NULL || *pszTokens == 0)
    {
        // No separators: the rest is one token, and the next call ends.
        CStringT rest(m_pszData + iStart, nLength - iStart);
        iStart = nLength + 1;
        return rest;
    }
    const C* pPlace = m_pszData + iStart;
    // Leading separators are skipped, so empty tokens are not returned. With "a,,b" and ",", start
    // 0 returns "a" and sets iStart to 2; start 2 skips one comma, returns "b" and sets 5; the
    // next call is past length 4 and ends.
    int nIncluding = (int)Tr<C>::Spn(pPlace, pszTokens);
    if (iStart + nIncluding < nLength)
    {
        pPlace += nIncluding;
        int nExcluding = (int)Tr<C>::CSpn(pPlace, pszTokens);
        int iFrom = iStart + nIncluding;
        // The extra 1 steps over the separator that ended the token, or past the end after the
        // last one.
        iStart = iFrom + nExcluding + 1;
        return Mid(iFrom, nExcluding);
    }
    iStart = -1;
    return CStringT();
}

// --- editing ---------------------------------------------------------------

template <typename C> int CStringT<C>::Replace(XCHAR chOld, XCHAR chNew)
{
    int nCount = 0;
    if (chOld == chNew)
        return 0;
    int nLength = GetLength();
    for (int i = 0; i < nLength; i++)
    {
        if (m_pszData[i] == chOld)
        {
            if (nCount == 0)
                Reserve(nLength, true);
            m_pszData[i] = chNew;
            nCount++;
        }
    }
    return nCount;
}

template <typename C> int CStringT<C>::Replace(PCXSTR pszOld, PCXSTR pszNew)
{
    int nOld = StringLength(pszOld);
    if (nOld == 0)
        return 0;
    int nNew = StringLength(pszNew);
    int nLength = GetLength();
    int nCount = 0;
    // Matches do not overlap: "aaa" contains "aa" once. The copying loop below advances in the
    // same way, so both find the same matches.
    for (const C* p = m_pszData; (p = Tr<C>::Str(p, pszOld)) != NULL; p += nOld)
        nCount++;
    if (nCount == 0)
        return 0;
    // Replacing "-" with "--" in "a-b-c" gives 5 + 1 * 2 = 7 characters, so one allocation of the
    // exact size is enough.
    long long nResult = (long long)nLength + (long long)(nNew - nOld) * nCount;
    if (nResult > kMaxLength)
        AfxThrowMemoryException();
    // A separate result keeps pszOld and pszNew readable even if they point into this string.
    CStringT out;
    C* q = out.Reserve((int)nResult, false);
    const C* src = m_pszData;
    const C* end = m_pszData + nLength;
    for (const C* p; (p = Tr<C>::Str(src, pszOld)) != NULL; src = p + nOld)
    {
        memcpy(q, src, (size_t)(p - src) * sizeof(C));
        q += p - src;
        if (nNew)
            memcpy(q, pszNew, (size_t)nNew * sizeof(C));
        q += nNew;
    }
    // Copies what follows the last match, up to the counted length rather than the first zero.
    memcpy(q, src, (size_t)(end - src) * sizeof(C));
    out.SetLength((int)nResult);
    *this = std::move(out);
    return nCount;
}

template <typename C> int CStringT<C>::Remove(XCHAR chRemove)
{
    int nLength = GetLength();
    if (nLength == 0)
        return 0;
    Reserve(nLength, true);
    // Compacts in place: dst never passes the read index. "banana" without 'a' becomes "bnn", and
    // 3 is returned.
    C* dst = m_pszData;
    for (int i = 0; i < nLength; i++)
        if (m_pszData[i] != chRemove)
            *dst++ = m_pszData[i];
    int nNew = (int)(dst - m_pszData);
    SetLength(nNew);
    return nLength - nNew;
}

template <typename C> int CStringT<C>::Insert(int iIndex, XCHAR ch)
{
    C buf[2] = {ch, 0};
    // A zero character would look like an empty string to the other overload, so it is ignored and
    // the length returned.
    if (ch == 0)
        return GetLength();
    return Insert(iIndex, buf);
}

template <typename C> int CStringT<C>::Insert(int iIndex, PCXSTR psz)
{
    int nLength = GetLength();
    if (iIndex < 0)
        iIndex = 0;
    if (iIndex > nLength)
        iIndex = nLength;
    int nInsert = StringLength(psz);
    if (nInsert == 0)
        return nLength;
    // Built in a new block, so psz may point into this string. "ac" with "b" at index 1 copies one
    // character from each part and gives "abc".
    CStringT out;
    C* p = out.Reserve(nLength + nInsert, false);
    memcpy(p, m_pszData, (size_t)iIndex * sizeof(C));
    memcpy(p + iIndex, psz, (size_t)nInsert * sizeof(C));
    memcpy(p + iIndex + nInsert, m_pszData + iIndex, (size_t)(nLength - iIndex) * sizeof(C));
    out.SetLength(nLength + nInsert);
    *this = std::move(out);
    return GetLength();
}

template <typename C> int CStringT<C>::Delete(int iIndex, int nCount)
{
    int nLength = GetLength();
    if (iIndex < 0)
        iIndex = 0;
    if (nCount <= 0 || iIndex >= nLength)
        return nLength;
    // Cuts nCount to what remains after iIndex; the long long sum cannot wrap for a very large
    // count.
    if ((long long)iIndex + nCount > nLength)
        nCount = nLength - iIndex;
    Reserve(nLength, true);
    // The two ranges can overlap, hence memmove. "hello" with index 1 and count 2 moves the last 5
    // - 1 - 2 = 2 characters to index 1, giving "hlo".
    memmove(m_pszData + iIndex, m_pszData + iIndex + nCount, (size_t)(nLength - iIndex - nCount) * sizeof(C));
    SetLength(nLength - nCount);
    return GetLength();
}

// Index of the first character (from the left) that is not (include) or is
// (!include) in the set; used for trimming.
template <typename C> int CStringT<C>::FirstNotIn(PCXSTR psz, int n, PCXSTR pszSet, bool include)
{
    (void)include;
    int i = 0;
    // Counts leading characters found in the set. The zero test is needed because the character
    // search also matches the set's own terminator.
    while (i < n && Tr<C>::Chr(pszSet, psz[i]) != NULL && psz[i] != 0)
        i++;
    return i;
}

template <typename C> CStringT<C>& CStringT<C>::TrimLeft()
{
    int n = GetLength(), i = 0;
    while (i < n && Tr<C>::Space(m_pszData[i]))
        i++;
    // Delete is called once with the full count, so the remaining text is moved a single time.
    if (i > 0)
        Delete(0, i);
    return *this;
}

template <typename C> CStringT<C>& CStringT<C>::TrimLeft(XCHAR chTarget)
{
    int n = GetLength(), i = 0;
    while (i < n && m_pszData[i] == chTarget)
        i++;
    if (i > 0)
        Delete(0, i);
    return *this;
}

template <typename C> CStringT<C>& CStringT<C>::TrimLeft(PCXSTR pszTargets)
{
    if (pszTargets == NULL || *pszTargets == 0)
        return *this;
    int i = FirstNotIn(m_pszData, GetLength(), pszTargets, true);
    if (i > 0)
        Delete(0, i);
    return *this;
}

template <typename C> CStringT<C>& CStringT<C>::TrimRight()
{
    int n = GetLength();
    while (n > 0 && Tr<C>::Space(m_pszData[n - 1]))
        n--;
    // Cutting the end needs only a new length and terminator; no text is moved.
    Truncate(n);
    return *this;
}

template <typename C> CStringT<C>& CStringT<C>::TrimRight(XCHAR chTarget)
{
    int n = GetLength();
    while (n > 0 && m_pszData[n - 1] == chTarget)
        n--;
    Truncate(n);
    return *this;
}

template <typename C> CStringT<C>& CStringT<C>::TrimRight(PCXSTR pszTargets)
{
    if (pszTargets == NULL || *pszTargets == 0)
        return *this;
    int n = GetLength();
    // As in FirstNotIn, a zero character would match the terminator of pszTargets, so it stops the
    // trim.
    while (n > 0 && m_pszData[n - 1] != 0 && Tr<C>::Chr(pszTargets, m_pszData[n - 1]) != NULL)
        n--;
    Truncate(n);
    return *this;
}

template <typename C> CStringT<C>& CStringT<C>::Trim()
{
    // The right side goes first, so the move made by TrimLeft has fewer characters to shift.
    return TrimRight().TrimLeft();
}

template <typename C> CStringT<C>& CStringT<C>::Trim(XCHAR chTarget)
{
    return TrimRight(chTarget).TrimLeft(chTarget);
}

template <typename C> CStringT<C>& CStringT<C>::Trim(PCXSTR pszTargets)
{
    return TrimRight(pszTargets).TrimLeft(pszTargets);
}

template <typename C> CStringT<C>& CStringT<C>::MakeUpper()
{
    // The length test leaves an empty string on the shared block, where Reserve would allocate
    // one.
    if (GetLength() > 0)
        Tr<C>::Upper(Reserve(GetLength(), true), GetLength());
    return *this;
}

template <typename C> CStringT<C>& CStringT<C>::MakeLower()
{
    if (GetLength() > 0)
        Tr<C>::LowerBuf(Reserve(GetLength(), true), GetLength());
    return *this;
}

template <typename C> CStringT<C>& CStringT<C>::MakeReverse()
{
    int n = GetLength();
    if (n > 1)
    {
        C* p = Reserve(n, true);
        // The indexes meet in the middle, so a middle character of an odd length stays where it
        // is.
        for (int i = 0, j = n - 1; i < j; i++, j--)
        {
            C t = p[i];
            p[i] = p[j];
            p[j] = t;
        }
    }
    return *this;
}

// --- resources and system strings ------------------------------------------

template <typename C> BOOL CStringT<C>::LoadString(UINT nID)
{
    HINSTANCE h = AfxFindStringResourceHandle(nID);
    // Uses the default resource module when no module is found for this string.
    if (h == NULL)
        h = AfxGetResourceHandle();
    return LoadString(h, nID);
}

template <typename C> BOOL CStringT<C>::LoadString(HINSTANCE hInstance, UINT nID)
{
    const wchar_t* p = NULL;
    // With a buffer size of 0, LoadStringW stores a pointer to the resource text itself in p and
    // returns its length. That text need not be zero-terminated, so n is used for the copy. On
    // failure the string keeps its old value.
    int n = ::LoadStringW(hInstance, nID, (LPWSTR)&p, 0);
    if (n <= 0 || p == NULL)
        return FALSE;
    *this = CStringT<wchar_t>(p, n);
    return TRUE;
}

template <typename C> BSTR CStringT<C>::AllocSysString() const
{
    CStringT<wchar_t> w(*this);
    // The length is passed, so embedded zeros are kept. The caller owns the result and frees it
    // with SysFreeString.
    BSTR b = ::SysAllocStringLen(w.GetString(), (UINT)w.GetLength());
    if (b == NULL)
        AfxThrowMemoryException();
    return b;
}

template <typename C> BSTR CStringT<C>::SetSysString(BSTR* pbstr) const
{
    if (pbstr == NULL)
        AfxThrowInvalidArgException();
    // Allocated before the old string is freed: if this throws, *pbstr is still valid. The
    // returned value is the one stored there, so it must be freed only once.
    BSTR b = AllocSysString();
    ::SysFreeString(*pbstr);
    *pbstr = b;
    return b;
}

template <typename C> BOOL CStringT<C>::GetEnvironmentVariable(PCXSTR pszVar)
{
    // This call returns the size including the terminator, the second one the length without it:
    // for the value "abc" n is 4 and got is 3.
    DWORD n = pszVar ? GetEnvT(pszVar, NULL, 0) : 0;
    if (n == 0)
    {
        Empty();
        return FALSE;
    }
    C* p = GetBuffer((int)n);
    DWORD got = GetEnvT(pszVar, p, n);
    // If the variable grew between the two calls, got is at least n; the string is then set to
    // length 0 and the result is FALSE.
    ReleaseBuffer(got < n ? (int)got : 0);
    return got < n;
}

// The member bodies are in this source only, so these two lines generate them for the widths that
// other sources link against.
template class CStringT<wchar_t>;
template class CStringT<char>;
