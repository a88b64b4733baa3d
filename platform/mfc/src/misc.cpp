// Small helpers of the class library: assertions, tracing, module
// resources, paths and time values.
#include <afx.h>

#include <shlwapi.h>
#include <stdlib.h>

// Independent helpers that mostly wrap Win32 and C runtime calls with null checks and fallbacks.
// The resource functions share g_hResource, which AfxFindStringResourceHandle searches before the
// executable. The CTime methods share one value, seconds since 1970 in UTC, and break it into
// fields on demand through GetLocalTm or GetGmtTm. When that conversion fails, the field getters
// return -1 and the format functions an empty string.
CDumpContext afxDump;

void AFXAPI AfxAssertFailedLine(LPCSTR lpszFileName, int nLine)
{
    char msg[512];
    _snprintf(msg, sizeof msg - 1, "Assertion failed: %s(%d)\n", lpszFileName ? lpszFileName : "?", nLine);
    // _snprintf writes no terminator when the text fills the space, so the last byte is set by
    // hand.
    msg[sizeof msg - 1] = 0;
    OutputDebugStringA(msg);
}

// Formats into a CString, so the message has no fixed length limit, and sends it to the debugger.
void AFX_CDECL AfxTrace(LPCTSTR lpszFormat, ...)
{
    if (lpszFormat == NULL)
        return;
    va_list ap;
    va_start(ap, lpszFormat);
    CString s;
    s.FormatV(lpszFormat, ap);
    va_end(ap);
    OutputDebugString(s);
}

// Checks only for null and does not probe the memory. A null pointer passes when nBytes is 0.
BOOL AFXAPI AfxIsValidAddress(const void* p, UINT_PTR nBytes, BOOL bReadWrite)
{
    (void)bReadWrite;
    return p != NULL || nBytes == 0;
}

BOOL AFXAPI AfxIsValidString(LPCWSTR psz, int nLength)
{
    (void)nLength;
    return psz != NULL;
}

BOOL AFXAPI AfxIsValidString(LPCSTR psz, int nLength)
{
    (void)nLength;
    return psz != NULL;
}

// --- module resources ------------------------------------------------------

static HINSTANCE g_hResource = NULL;

HINSTANCE AFXAPI AfxGetResourceHandle()
{
    return g_hResource ? g_hResource : GetModuleHandle(NULL);
}

// Passing NULL goes back to the executable's own resources.
void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource)
{
    g_hResource = hInstResource;
}

HINSTANCE AFXAPI AfxFindStringResourceHandle(UINT nID)
{
    // Strings live in blocks of 16; look for the block in the resource module.
    HINSTANCE h = AfxGetResourceHandle();
    // Block numbers start at 1: string 1000 is in block 1000 / 16 + 1 = 63. Finding the block does
    // not prove that the string itself is in it.
    if (FindResource(h, MAKEINTRESOURCE((nID >> 4) + 1), RT_STRING) != NULL)
        return h;
    HINSTANCE hExe = GetModuleHandle(NULL);
    if (hExe != h && FindResource(hExe, MAKEINTRESOURCE((nID >> 4) + 1), RT_STRING) != NULL)
        return hExe;
    return NULL;
}

// Counts fields from 0: index 1 of "a,b,c" gives b. An empty field returns TRUE with an empty
// string, while an index past the last field returns FALSE.
BOOL AFXAPI AfxExtractSubString(CString& rString, LPCTSTR lpszFullString, int iSubString, TCHAR chSep)
{
    rString.Empty();
    if (lpszFullString == NULL || iSubString < 0)
        return FALSE;
    while (iSubString--)
    {
        lpszFullString = _tcschr(lpszFullString, chSep);
        if (lpszFullString == NULL)
            return FALSE;
        lpszFullString++;
    }
    LPCTSTR end = _tcschr(lpszFullString, chSep);
    int n = end == NULL ? lstrlen(lpszFullString) : (int)(end - lpszFullString);
    rString = CString(lpszFullString, n);
    return TRUE;
}

// --- paths -----------------------------------------------------------------

BOOL AFXAPI AfxFullPath(LPTSTR lpszPathOut, LPCTSTR lpszFileIn)
{
    if (lpszPathOut == NULL || lpszFileIn == NULL)
        return FALSE;
    LPTSTR pFilePart;
    // lpszPathOut must have room for MAX_PATH characters, as no size is passed in.
    DWORD n = GetFullPathName(lpszFileIn, MAX_PATH, lpszPathOut, &pFilePart);
    if (n == 0 || n >= MAX_PATH)
    {
        // The output gets the input path, cut if necessary, so it holds a string even when FALSE
        // is returned.
        lstrcpyn(lpszPathOut, lpszFileIn, MAX_PATH);
        return FALSE;
    }
    return TRUE;
}

// Compares the characters without regard to case or locale. Paths are not expanded first, so
// C:\a\..\b and C:\b count as different.
BOOL AFXAPI AfxComparePath(LPCTSTR lpszPath1, LPCTSTR lpszPath2)
{
    if (lpszPath1 == NULL || lpszPath2 == NULL)
        return FALSE;
    return CompareStringOrdinal(lpszPath1, -1, lpszPath2, -1, TRUE) == CSTR_EQUAL;
}

// Without a buffer it returns the size needed including the terminator, 6 for C:\dir\a.txt; after
// copying it returns 0.
UINT AFXAPI AfxGetFileName(LPCTSTR lpszPathName, LPTSTR lpszTitle, UINT nMax)
{
    if (lpszPathName == NULL)
        return 0;
    LPCTSTR name = PathFindFileName(lpszPathName);
    UINT n = (UINT)lstrlen(name) + 1;
    if (lpszTitle == NULL)
        return n;
    lstrcpyn(lpszTitle, name, (int)nMax);
    return 0;
}

// Same return convention as AfxGetFileName, but the last extension is dropped. A leading dot does
// not count as one.
UINT AFXAPI AfxGetFileTitle(LPCTSTR lpszPathName, LPTSTR lpszTitle, UINT nMax)
{
    if (lpszPathName == NULL)
        return 0;
    CString name = PathFindFileName(lpszPathName);
    int dot = name.ReverseFind(_T('.'));
    if (dot > 0)
        name = name.Left(dot);
    if (lpszTitle == NULL)
        return (UINT)name.GetLength() + 1;
    lstrcpyn(lpszTitle, name, (int)nMax);
    return 0;
}

// --- time ------------------------------------------------------------------

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
{
    struct tm t = {};
    // struct tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
    t.tm_year = nYear - 1900;
    t.tm_mon = nMonth - 1;
    t.tm_mday = nDay;
    t.tm_hour = nHour;
    t.tm_min = nMin;
    t.tm_sec = nSec;
    t.tm_isdst = nDST;
    // _mktime64 reads the fields as local time and carries over values out of range, so 31 April
    // becomes 1 May. Only a result of -1 is rejected.
    m_time = _mktime64(&t);
    if (m_time == -1)
        AfxThrowInvalidArgException();
}

CTime::CTime(const SYSTEMTIME& st, int nDST)
    : CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST)
{
}

CTime::CTime(const FILETIME& ft, int nDST)
{
    (void)nDST;
    ULONGLONG v = ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
    // Converts 100 ns units since 1601 to seconds since 1970, dropping the fraction:
    // 116444736010000000 gives 11644473601 - 11644473600 = 1.
    m_time = (__time64_t)((LONGLONG)(v / 10000000ULL) - 11644473600LL);
}

CTime PASCAL CTime::GetCurrentTime()
{
    return CTime(_time64(NULL));
}

// Fills the caller's struct and returns that same pointer, or NULL on failure, so the result can
// be used directly as a test.
struct tm* CTime::GetLocalTm(struct tm* ptm) const
{
    if (ptm == NULL || _localtime64_s(ptm, &m_time) != 0)
        return NULL;
    return ptm;
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const
{
    if (ptm == NULL || _gmtime64_s(ptm, &m_time) != 0)
        return NULL;
    return ptm;
}

// Gives local time and leaves st untouched on failure. Milliseconds are 0 because only whole
// seconds are stored.
bool CTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    struct tm t;
    if (!GetLocalTm(&t))
        return false;
    st.wYear = (WORD)(t.tm_year + 1900);
    st.wMonth = (WORD)(t.tm_mon + 1);
    st.wDayOfWeek = (WORD)t.tm_wday;
    st.wDay = (WORD)t.tm_mday;
    st.wHour = (WORD)t.tm_hour;
    st.wMinute = (WORD)t.tm_min;
    st.wSecond = (WORD)t.tm_sec;
    st.wMilliseconds = 0;
    return true;
}

// Generates one getter per field. The expression is evaluated inside the function, where t is the
// local time just filled in.
#define ZVMFC_TM_PART(name, expr)                                                                                      \
    int CTime::name() const                                                                                            \
    {                                                                                                                  \
        struct tm t;                                                                                                   \
        return GetLocalTm(&t) ? (expr) : -1;                                                                           \
    }
ZVMFC_TM_PART(GetYear, t.tm_year + 1900)
ZVMFC_TM_PART(GetMonth, t.tm_mon + 1)
ZVMFC_TM_PART(GetDay, t.tm_mday)
ZVMFC_TM_PART(GetHour, t.tm_hour)
ZVMFC_TM_PART(GetMinute, t.tm_min)
ZVMFC_TM_PART(GetSecond, t.tm_sec)
ZVMFC_TM_PART(GetDayOfWeek, t.tm_wday + 1)
#undef ZVMFC_TM_PART

static CString FormatTm(const struct tm* t, LPCTSTR pszFormat)
{
    if (t == NULL || pszFormat == NULL)
        return CString();
    // wcsftime returns 0 when the buffer is too small, so the size is multiplied by 4 from 256 up
    // to 65536 before giving up with an empty string.
    for (size_t cap = 256; cap <= 65536; cap *= 4)
    {
        CString s;
        size_t n = wcsftime(s.GetBuffer((int)cap), cap, pszFormat, t);
        s.ReleaseBuffer((int)n);
        // An empty format also yields 0 characters, so it is accepted at once instead of trying
        // every size.
        if (n > 0 || *pszFormat == 0)
            return s;
    }
    return CString();
}

CString CTime::Format(LPCTSTR pszFormat) const
{
    struct tm t;
    // A failed conversion passes NULL on, which FormatTm turns into an empty string.
    return FormatTm(GetLocalTm(&t), pszFormat);
}

CString CTime::FormatGmt(LPCTSTR pszFormat) const
{
    struct tm t;
    return FormatTm(GetGmtTm(&t), pszFormat);
}
