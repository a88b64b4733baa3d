// The application profile: values under the program's registry key once
// SetRegistryKey was called, else in its INI file.
#include "zvwin_impl.h"

#include <vector>

using namespace zvwin;

// A non-null m_pszRegistryKey is the switch that the profile methods test: from here on they use
// the registry and not the INI file. A null or empty name changes nothing. Both strings are
// released with free, so they must come from malloc or _tcsdup.
void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    if (lpszRegistryKey == NULL || *lpszRegistryKey == 0)
        return;
    free((void*)m_pszRegistryKey);
    m_pszRegistryKey = _tcsdup(lpszRegistryKey);
    // Below the company key the values sit under the program's name.
    free((void*)m_pszProfileName);
    m_pszProfileName = _tcsdup(m_pszAppName != NULL ? m_pszAppName : _T("Application"));
}

// An empty string from the resource leaves the current storage in use, by the check in the other
// overload.
void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    CString key = LoadResString(nIDRegistryKey);
    SetRegistryKey(key);
}

// Opens HKEY_CURRENT_USER\Software\<registry key>\<profile name>, creating the last two levels
// when they are missing. The caller must close the key; NULL means that a name is not set or a
// level did not open.
HKEY CWinApp::GetAppRegistryKey()
{
    if (m_pszRegistryKey == NULL || m_pszProfileName == NULL)
        return NULL;
    HKEY hSoftKey = NULL, hCompanyKey = NULL, hAppKey = NULL;
    if (::RegOpenKeyEx(HKEY_CURRENT_USER, _T("Software"), 0, KEY_WRITE | KEY_READ, &hSoftKey) == ERROR_SUCCESS)
    {
        DWORD dw;
        if (::RegCreateKeyEx(hSoftKey, m_pszRegistryKey, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ, NULL,
                             &hCompanyKey, &dw) == ERROR_SUCCESS)
        {
            ::RegCreateKeyEx(hCompanyKey, m_pszProfileName, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ,
                             NULL, &hAppKey, &dw);
        }
    }
    // The parents can be closed at once: an open key does not depend on the handles above it.
    if (hSoftKey != NULL)
        ::RegCloseKey(hSoftKey);
    if (hCompanyKey != NULL)
        ::RegCloseKey(hCompanyKey);
    return hAppKey;
}

// Creates the section when it is missing, so even reading a value leaves an empty key behind. The
// caller must close the result.
HKEY CWinApp::GetSectionKey(LPCTSTR lpszSection)
{
    if (lpszSection == NULL)
        return NULL;
    HKEY hAppKey = GetAppRegistryKey();
    if (hAppKey == NULL)
        return NULL;
    HKEY hSectionKey = NULL;
    DWORD dw;
    ::RegCreateKeyEx(hAppKey, lpszSection, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ, NULL, &hSectionKey,
                     &dw);
    ::RegCloseKey(hAppKey);
    return hSectionKey;
}

// INI file of the program when the registry is not used: "<exe>.INI".
static CString IniPath(CWinApp* pApp)
{
    // A profile name with a backslash in it is taken as the full path of the INI file.
    if (pApp->m_pszProfileName != NULL && _tcschr(pApp->m_pszProfileName, _T('\\')) != NULL)
        return pApp->m_pszProfileName;
    TCHAR path[MAX_PATH];
    DWORD n = ::GetModuleFileName(pApp->m_hInstance, path, MAX_PATH);
    // A result of MAX_PATH means the path was cut off. The bare name used instead is looked up by
    // Windows in its own directory.
    if (n == 0 || n >= MAX_PATH)
        return _T("Application.INI");
    CString s(path);
    // Only a dot after the last backslash starts an extension. In C:\my.app\tool the dot is at 5
    // and the backslash at 9, so nothing is cut and the result is C:\my.app\tool.INI.
    int dot = s.ReverseFind(_T('.'));
    if (dot > s.ReverseFind(_T('\\')))
        s = s.Left(dot);
    return s + _T(".INI");
}

// Writes one value of a section in the registry; FALSE when the section's key
// does not open or the write fails.
static BOOL SetSectionValue(CWinApp* pApp, LPCTSTR lpszSection, LPCTSTR lpszEntry, DWORD dwType, const BYTE* pData,
                            DWORD cbData)
{
    HKEY hSecKey = pApp->GetSectionKey(lpszSection);
    if (hSecKey == NULL)
        return FALSE;
    LONG lResult = ::RegSetValueEx(hSecKey, lpszEntry, 0, dwType, pData, cbData);
    ::RegCloseKey(hSecKey);
    return lResult == ERROR_SUCCESS;
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    if (lpszSection == NULL || lpszEntry == NULL)
        return (UINT)nDefault;
    if (m_pszRegistryKey != NULL)
    {
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == NULL)
            return (UINT)nDefault;
        DWORD dwValue = 0, dwType = 0, dwCount = sizeof(DWORD);
        LONG lResult = ::RegQueryValueEx(hSecKey, lpszEntry, NULL, &dwType, (LPBYTE)&dwValue, &dwCount);
        ::RegCloseKey(hSecKey);
        // A value of another type or size counts as missing, so text stored under this name gives
        // the default and not a number made from its characters.
        if (lResult == ERROR_SUCCESS && dwType == REG_DWORD && dwCount == sizeof(DWORD))
            return (UINT)dwValue;
        return (UINT)nDefault;
    }
    return ::GetPrivateProfileInt(lpszSection, lpszEntry, nDefault, IniPath(this));
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    if (lpszSection == NULL || lpszEntry == NULL)
        return FALSE;
    if (m_pszRegistryKey != NULL)
    {
        DWORD dw = (DWORD)nValue;
        return SetSectionValue(this, lpszSection, lpszEntry, REG_DWORD, (const BYTE*)&dw, sizeof(dw));
    }
    CString s;
    // Written as signed decimal text, the form GetPrivateProfileInt reads back.
    s.Format(_T("%d"), nValue);
    return ::WritePrivateProfileString(lpszSection, lpszEntry, s, IniPath(this));
}

// A null default becomes an empty string, and failures in the registry branch return that default.
// REG_EXPAND_SZ text comes back with its variables unexpanded.
CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    CString strDefault = lpszDefault != NULL ? lpszDefault : _T("");
    if (lpszSection == NULL || lpszEntry == NULL)
        return strDefault;
    if (m_pszRegistryKey != NULL)
    {
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == NULL)
            return strDefault;
        CString strValue;
        DWORD dwType = 0, dwCount = 0;
        // The first query asks only for type and size; the data is read once the buffer fits.
        LONG lResult = ::RegQueryValueEx(hSecKey, lpszEntry, NULL, &dwType, NULL, &dwCount);
        if (lResult == ERROR_SUCCESS && (dwType == REG_SZ || dwType == REG_EXPAND_SZ))
        {
            // The stored size may lack the terminator: leave room for one.
            std::vector<TCHAR> buf(dwCount / sizeof(TCHAR) + 2, 0);
            // The last character is kept out of the size offered, so it stays zero and ends the
            // text. With two-byte characters, 10 stored bytes give a buffer of 7 characters, of
            // which 12 bytes may be filled.
            DWORD cb = (DWORD)((buf.size() - 1) * sizeof(TCHAR));
            // If the value has grown since the first query, this call fails and the default is
            // returned.
            lResult = ::RegQueryValueEx(hSecKey, lpszEntry, NULL, &dwType, (LPBYTE)buf.data(), &cb);
            if (lResult == ERROR_SUCCESS)
                strValue = buf.data();
        }
        ::RegCloseKey(hSecKey);
        if (lResult == ERROR_SUCCESS && (dwType == REG_SZ || dwType == REG_EXPAND_SZ))
            return strValue;
        return strDefault;
    }
    // INI lines are read whole, however long.
    CString path = IniPath(this);
    // A cut-off value comes back with length nSize - 1, so the buffer is doubled until the length
    // falls short of that. A text of 5000 characters returns 4095 at first and is then read whole
    // with 8192. At 16777216 characters the loop stops and returns what it has.
    for (DWORD nSize = 4096;; nSize *= 2)
    {
        std::vector<TCHAR> buf(nSize);
        DWORD n = ::GetPrivateProfileString(lpszSection, lpszEntry, strDefault, buf.data(), nSize, path);
        if (n < nSize - 1 || nSize >= (1u << 24))
            return CString(buf.data(), (int)n);
    }
}

// A null entry removes the whole section and a null value removes one entry. The INI function at
// the end follows the same rule, so the arguments pass through unchanged.
BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    if (lpszSection == NULL)
        return FALSE;
    if (m_pszRegistryKey != NULL)
    {
        LONG lResult;
        if (lpszEntry == NULL)
        {
            // No entry: the whole section goes.
            HKEY hAppKey = GetAppRegistryKey();
            if (hAppKey == NULL)
                return FALSE;
            // RegDeleteKey refuses a key that has subkeys. A section that was not there counts as
            // deleted.
            lResult = ::RegDeleteKey(hAppKey, lpszSection);
            ::RegCloseKey(hAppKey);
            return lResult == ERROR_SUCCESS || lResult == ERROR_FILE_NOT_FOUND;
        }
        // The stored size covers the terminator: "abc" is 4 characters, 8 bytes when they are
        // wide.
        if (lpszValue != NULL)
            return SetSectionValue(this, lpszSection, lpszEntry, REG_SZ, (const BYTE*)lpszValue,
                                   (DWORD)((lstrlen(lpszValue) + 1) * sizeof(TCHAR)));
        // This creates a missing section before deleting from it; the entry is then not found,
        // which counts as success.
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == NULL)
            return FALSE;
        lResult = ::RegDeleteValue(hSecKey, lpszEntry);
        ::RegCloseKey(hSecKey);
        return lResult == ERROR_SUCCESS || lResult == ERROR_FILE_NOT_FOUND;
    }
    return ::WritePrivateProfileString(lpszSection, lpszEntry, lpszValue, IniPath(this));
}

// On TRUE the caller owns *ppData and must free it with delete[]. On failure with valid pointers
// the outputs are NULL and 0.
BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes)
{
    if (ppData == NULL || pBytes == NULL)
        return FALSE;
    *ppData = NULL;
    *pBytes = 0;
    if (lpszSection == NULL || lpszEntry == NULL)
        return FALSE;
    if (m_pszRegistryKey != NULL)
    {
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == NULL)
            return FALSE;
        DWORD dwType = 0, dwCount = 0;
        LONG lResult = ::RegQueryValueEx(hSecKey, lpszEntry, NULL, &dwType, NULL, &dwCount);
        if (lResult == ERROR_SUCCESS && dwType == REG_BINARY)
        {
            *ppData = new BYTE[dwCount > 0 ? dwCount : 1];
            // At least one byte was allocated, so a stored value of length zero still gives a
            // non-null pointer, with a count of 0.
            lResult = ::RegQueryValueEx(hSecKey, lpszEntry, NULL, &dwType, *ppData, &dwCount);
        }
        ::RegCloseKey(hSecKey);
        if (lResult == ERROR_SUCCESS && dwType == REG_BINARY)
        {
            *pBytes = dwCount;
            return TRUE;
        }
        // Also reached when nothing was allocated; delete[] accepts NULL.
        delete[] * ppData;
        *ppData = NULL;
        return FALSE;
    }
    // INI: two letters per byte, low nibble first ('A' + nibble).
    CString str = GetProfileString(lpszSection, lpszEntry, NULL);
    int nLen = str.GetLength();
    // Two letters make a byte, so an odd length cannot be ours. An empty text fails too, unlike an
    // empty value in the registry.
    if (nLen == 0 || (nLen % 2) != 0)
        return FALSE;
    *pBytes = (UINT)(nLen / 2);
    *ppData = new BYTE[*pBytes];
    for (int i = 0; i < nLen; i += 2)
    {
        // "LD" gives lo = 11 and hi = 3, so the byte is 11 | (3 << 4) = 0x3B. Letters past 'P' are
        // out of range.
        int lo = str[i] - _T('A'), hi = str[i + 1] - _T('A');
        if (lo < 0 || lo > 15 || hi < 0 || hi > 15)
        {
            delete[] * ppData;
            *ppData = NULL;
            *pBytes = 0;
            return FALSE; // not our encoding
        }
        (*ppData)[i / 2] = (BYTE)(lo | (hi << 4));
    }
    return TRUE;
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes)
{
    // Null data is allowed together with a length of zero.
    if (lpszSection == NULL || lpszEntry == NULL || (pData == NULL && nBytes != 0))
        return FALSE;
    if (m_pszRegistryKey != NULL)
        return SetSectionValue(this, lpszSection, lpszEntry, REG_BINARY, pData, nBytes);
    CString str;
    // Two letters for each byte and one place for the terminator.
    LPTSTR p = str.GetBuffer((int)nBytes * 2 + 1);
    for (UINT i = 0; i < nBytes; i++)
    {
        // The reverse of GetProfileBinary: 0x3B has the low nibble 11, written 'L', and the high
        // nibble 3, written 'D'.
        p[i * 2] = (TCHAR)((pData[i] & 0x0F) + _T('A'));
        p[i * 2 + 1] = (TCHAR)(((pData[i] >> 4) & 0x0F) + _T('A'));
    }
    p[nBytes * 2] = 0;
    str.ReleaseBuffer((int)nBytes * 2);
    // Without a registry key this goes to the INI file, the only storage that needs the letters.
    return WriteProfileString(lpszSection, lpszEntry, str);
}
