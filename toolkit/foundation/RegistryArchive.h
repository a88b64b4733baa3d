// Registry state archive: the bytes of a class-library file stored under a
// registry key as a tree of 16-byte binary values with a checksum, and read
// back into a file, refusing data whose checksum does not match. Also the
// scoped key (CExtRegistry), the checksum (CExtIntegrityCheckSum) and the
// toolkit version written beside the archive.
//
// Layout under the archive key K: "data_size" (REG_DWORD), chunks
// K\block_0x%08lX\data_0x%08lX (REG_BINARY, 16 bytes, the last 1 to 16;
// 128 values per block key), "data_integrity" (checksum text),
// "data_generator", "library_version", "data_line_size", "data_block_size",
// "data_fmt_rev".
#pragma once

#include <afx.h>
#include <windows.h>

// One open registry key, closed when the object goes out of scope.
class CExtRegistry
{
public:
    CExtRegistry() : m_hKey(NULL) {}
    ~CExtRegistry() { Close(); }

    // Both return the system's error code (ERROR_SUCCESS when open).
    LONG Open(HKEY hKeyRoot, LPCTSTR strPath, REGSAM nAccess);
    LONG Create(HKEY hKeyRoot, LPCTSTR strPath, REGSAM nAccess);
    void Close();

    operator HKEY() const { return m_hKey; }
    HKEY m_hKey;

private:
    CExtRegistry(const CExtRegistry&) = delete;
    CExtRegistry& operator=(const CExtRegistry&) = delete;
};

// Four lanes of the classic ELF symbol hash, fed one byte each in turn.
class CExtIntegrityCheckSum
{
public:
    CExtIntegrityCheckSum() { Reset(); }
    virtual ~CExtIntegrityCheckSum() {}

    void Reset();
    // The lane index carries over between calls.
    void Update(const BYTE* pData, size_t nLength);
    // Sixteen upper-case two-digit hex numbers, lane 0 first, each lane
    // from its most significant byte, separated by one blank.
    CString GetText() const;

    int m_nLane;
    DWORD m_arrLanes[4];
};

// 0x02080200, or 0x0208 in the short form.
DWORD GetLibraryVersion(bool bShortForm = false);
// The four bytes of the long form as decimal numbers, most significant first.
CString FormatLibraryVersion(TCHAR chSeparator = _T('.'));

// Where a step fails these throw the class library's user exception when
// bEnableThrowExceptions is set, else they return false. Storing replaces
// an existing archive (never merges); failing to create K itself gives
// false without throwing. A load that fails part way has already written
// the chunks read so far into the file; on success the file is rewound.
bool RegistryArchiveStore(CFile& file, LPCTSTR strRegKeyPath, HKEY hKeyRoot = HKEY_CURRENT_USER,
                          bool bEnableThrowExceptions = false);
bool RegistryArchiveLoad(CFile& file, LPCTSTR strRegKeyPath, HKEY hKeyRoot = HKEY_CURRENT_USER,
                         bool bEnableThrowExceptions = false);

// Deletes every subkey of the open key, deepest first (the key itself and
// its values stay). False at the first failure.
bool DeleteRegistryKeyTree(HKEY hKey);
