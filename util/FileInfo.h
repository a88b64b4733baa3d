// A directory entry with its path, attributes and size, and a sortable list
// of entries filled by a (recursive) directory scan.
#pragma once

#include <afx.h>

class CFileInfo
{
public:
    CFileInfo();
    CFileInfo(const CFileInfo& other);
    CFileInfo& operator=(const CFileInfo& other);

    // Fills the entry from the first match of the path; false (and nothing
    // changed) when there is none.
    BOOL Create(LPCTSTR path, int userValue = 0);
    // The same from a match a folder scan has in hand; folder ends with a
    // separator.
    void Create(const CString& folder, const WIN32_FIND_DATAW& found, int userValue = 0);

    ULONGLONG GetSize() const { return m_size; }
    const CString& GetFilePath() const { return m_path; }
    CString GetFileName() const;
    CString GetFileDrive() const;
    CString GetFileDir() const;
    CString GetFileTitle() const;
    CString GetFileExt() const;
    DWORD GetAttributes() const { return m_attributes; }
    bool IsDirectory() const
    {
        return m_attributes != INVALID_FILE_ATTRIBUTES && (m_attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    int GetUserValue() const { return m_userValue; }
    void SetUserValue(int value) { m_userValue = value; }

    // Running sums over the file, continued from where the last call ended.
    // upTo 0 means the whole file; progress receives the bytes taken.
    DWORD GetChecksum(ULONGLONG upTo = 0, BOOL restart = FALSE, volatile LONG* abort = NULL,
                      volatile LONGLONG* progress = NULL);
    DWORD GetCRC(ULONGLONG upTo = 0, BOOL restart = FALSE, volatile LONG* abort = NULL,
                 volatile LONGLONG* progress = NULL);

protected:
    void ResetSums();
    template <typename AddBlock>
    void Continue(ULONGLONG& position, ULONGLONG upTo, volatile LONG* abort, volatile LONGLONG* progress, AddBlock add);

    int m_userValue;
    CString m_path;
    DWORD m_attributes;
    ULONGLONG m_size;
    DWORD m_checksum;
    DWORD m_crc;
    ULONGLONG m_crcPosition;
    ULONGLONG m_checksumPosition;
    bool m_crcFinal;
};

// Directory entries are not written to archives.
template <> inline void AFXAPI SerializeElements<CFileInfo>(CArchive&, CFileInfo*, INT_PTR)
{
    AfxThrowNotSupportedException();
}

class CFileInfoArray : public CArray<CFileInfo, CFileInfo&>
{
public:
    // Sort modes of AddFileInfo, AddFile and AddDir.
    enum
    {
        AddLast = 0,
        SizeAscending = 2,
        SizeDescending = 3,
        PathAscending = 4,
        PathDescending = 5,
    };

    CFileInfoArray();

    virtual int AddFileInfo(CFileInfo& entry, int sortMode);
    int AddFile(LPCTSTR path, int sortMode);
    // Scans folder (ending with a backslash) for files matching mask; folders
    // come before the plain files of the same folder.
    int AddDir(LPCTSTR folder, LPCTSTR mask, BOOL recurse, int sortMode, BOOL addFolders, volatile LONG* abort = NULL,
               volatile LONG* counter = NULL);
};
