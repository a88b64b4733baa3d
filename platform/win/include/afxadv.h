// The application's recent-file list: the names of the files opened last,
// newest first, and the short names a menu shows for them.
#pragma once

#include "afxwin.h"

#ifndef AFX_ABBREV_FILENAME_LEN
#define AFX_ABBREV_FILENAME_LEN 30
#endif

class CRecentFileList
{
public:
    CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize,
                    int nMaxDispLen = AFX_ABBREV_FILENAME_LEN);
    virtual ~CRecentFileList();

    int GetSize() const { return m_nSize; }
    CString& operator[](int nIndex);

    // Puts a path first; an equal path (case ignored) moves up, the oldest drops out.
    virtual void Add(LPCTSTR lpszPathName);
    virtual void Remove(int nIndex);
    // The name a menu shows for slot nIndex: relative to lpszCurDir when the
    // file lies there, else the path shortened in the middle to the display
    // length (never shorter than the file name when bAtLeastName). FALSE for
    // an empty slot.
    virtual BOOL GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir,
                                BOOL bAtLeastName = TRUE) const;

    UINT m_nStart;
    CString m_strSectionName;
    CString m_strEntryFormat;

protected:
    int m_nSize;
    CString* m_arrNames;
    int m_nMaxDisplayLength;
};
