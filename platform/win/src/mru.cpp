// The recent-file list (see afxadv.h).
#include "zvwin_impl.h"

#include "afxadv.h"

// Keeps recently used paths in an array of fixed size with the newest at index 0, and shortens
// them for display. Adding a path moves it to the front, and removing one closes the gap so that
// the free slot ends up last. A size of zero or less means no slots, yet one string is still
// allocated so that the array pointer is valid.
CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize, int nMaxDispLen)
    : m_nStart(nStart), m_strSectionName(lpszSection), m_strEntryFormat(lpszEntryFormat),
      m_nSize(nSize > 0 ? nSize : 0), m_arrNames(new CString[nSize > 0 ? nSize : 1]), m_nMaxDisplayLength(nMaxDispLen)
{
}

CRecentFileList::~CRecentFileList()
{
    delete[] m_arrNames;
}

CString& CRecentFileList::operator[](int nIndex)
{
    ASSERT(nIndex >= 0 && nIndex < m_nSize);
    return m_arrNames[nIndex];
}

void CRecentFileList::Add(LPCTSTR lpszPathName)
{
    if (lpszPathName == NULL || *lpszPathName == 0 || m_nSize == 0)
        return;
    int at = 0;
    // The search stops at the last slot even without a match, so a new path pushes out the last
    // one. With a, b, c, d, adding C stops at 2 and gives C, a, b, d; adding e stops at 3 and
    // gives e, a, b, c.
    while (at < m_nSize - 1 && m_arrNames[at].CompareNoCase(lpszPathName) != 0)
        ++at;
    for (; at > 0; --at)
        m_arrNames[at] = m_arrNames[at - 1];
    m_arrNames[0] = lpszPathName;
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nSize)
        return;
    for (int i = nIndex; i < m_nSize - 1; ++i)
        m_arrNames[i] = m_arrNames[i + 1];
    // After the shift the last slot still holds a duplicate of its neighbour, so it is emptied.
    m_arrNames[m_nSize - 1].Empty();
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir,
                                     BOOL bAtLeastName) const
{
    strName.Empty();
    if (nIndex < 0 || nIndex >= m_nSize || m_arrNames[nIndex].IsEmpty())
        return FALSE;
    const CString& path = m_arrNames[nIndex];
    const int slash = path.ReverseFind(_T('\\'));
    const CString name = path.Mid(slash + 1);
    CString dir(lpszCurDir != NULL ? lpszCurDir : _T(""));
    if (nCurDir >= 0 && nCurDir < dir.GetLength())
        dir = dir.Left(nCurDir);
    // Trailing backslashes go, so that the length can be compared with the position of the path's
    // last backslash.
    dir.TrimRight(_T('\\'));
    // Matches only files directly in the directory. For C:\work, of length 7, C:\work\a.txt has
    // its last backslash at 7 and shows as a.txt, while C:\work\sub\a.txt has it at 11 and does
    // not match.
    if (!dir.IsEmpty() && slash == dir.GetLength() && path.Left(slash).CompareNoCase(dir) == 0)
    {
        strName = name;
        return TRUE;
    }
    if (m_nMaxDisplayLength <= 0 || path.GetLength() <= m_nMaxDisplayLength)
    {
        strName = path;
        return TRUE;
    }
    // Keep the root and as many trailing folders as fit: "C:\...\folder\name".
    const int rootEnd = path.Find(_T('\\'));
    const CString root = rootEnd >= 0 ? path.Left(rootEnd + 1) : CString();
    CString tail = name;
    for (int end = slash; end > rootEnd;)
    {
        const int start = path.Left(end).ReverseFind(_T('\\'));
        const CString longer = path.Mid(start + 1, end - start) + tail;
        if (start <= rootEnd || root.GetLength() + 4 + longer.GetLength() > m_nMaxDisplayLength)
            break;
        tail = longer;
        end = start;
    }
    strName = root + _T("...\\") + tail;
    // If even the shortest form is too long, the caller chooses between the bare name and the
    // overlong text.
    if (strName.GetLength() > m_nMaxDisplayLength && bAtLeastName)
        strName = name;
    return TRUE;
}
