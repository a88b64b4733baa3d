/*
 * Keeps one metafile per page, either as handles in memory or as files opened on demand. A
 * recording runs from BeginRecording, which sizes the page list, through SetPage for each page to
 * EndRecording; pages can be neither fetched nor released until it ends. In file mode GetPage and
 * ReleasePage share a reference count per page, so calls must be paired. The cache owns its
 * handles and files and removes them with the pages.
 */
#include <algorithm>
#include "ExtPPVWMetafileCache.h"

#include <rpc.h>

CExtPPVW_MetafileCache::CExtPPVW_MetafileCache() : m_nCacheFlags(CF_FILE_MODE), m_bEnhanced(true) {}

CExtPPVW_MetafileCache::~CExtPPVW_MetafileCache()
{
    RemoveAllPages();
}

bool CExtPPVW_MetafileCache::IsRecording() const
{
    return (m_nCacheFlags & CF_RECORDING) != 0;
}

bool CExtPPVW_MetafileCache::IsFileMode() const
{
    return (m_nCacheFlags & CF_FILE_MODE) != 0;
}

bool CExtPPVW_MetafileCache::SetFileMode(bool bFileMode)
{
    // The mode selects which array holds the pages, so it is frozen while recording or while pages
    // exist. The result is the mode in force, not success: asking for false with file pages
    // present returns true.
    if (IsRecording() || GetPageCount() != 0)
        return IsFileMode();
    if (bFileMode)
        m_nCacheFlags |= CF_FILE_MODE;
    else
        m_nCacheFlags &= ~CF_FILE_MODE;
    return bFileMode;
}

void CExtPPVW_MetafileCache::DeleteMetafile(HANDLE hMetafile) const
{
    if (hMetafile == NULL)
        return;
    // The flag must match the kind of handle held, since each kind has its own delete function.
    if (m_bEnhanced)
        ::DeleteEnhMetaFile((HENHMETAFILE)hMetafile);
    else
        ::DeleteMetaFile((HMETAFILE)hMetafile);
}

void CExtPPVW_MetafileCache::RemoveAllPages()
{
    // Handles still lent out are freed too: the pages are gone.
    for (auto& loaded : m_mapLoaded)
        DeleteMetafile(loaded.second);
    m_mapLoaded.clear();
    m_mapRefCounts.clear();
    for (const CString& name : m_arrFileNames)
    {
        if (!name.IsEmpty())
            ::DeleteFileW(name);
    }
    m_arrFileNames.clear();
    for (HANDLE h : m_arrHandles)
        DeleteMetafile(h);
    m_arrHandles.clear();
}

int CExtPPVW_MetafileCache::GetPageCount() const
{
    return (int)(IsFileMode() ? m_arrFileNames.size() : m_arrHandles.size());
}

HANDLE CExtPPVW_MetafileCache::GetPage(int nIndex)
{
    if (IsRecording() || nIndex < 0 || nIndex >= GetPageCount())
        return NULL;
    // A memory page is lent without counting; the cache keeps the handle, so callers must not
    // delete it.
    if (!IsFileMode())
        return m_arrHandles[nIndex];
    auto it = m_mapRefCounts.find(nIndex);
    if (it != m_mapRefCounts.end())
    {
        it->second++;
        return m_mapLoaded[nIndex];
    }
    const CString& name = m_arrFileNames[nIndex];
    if (name.IsEmpty())
        return NULL;
    // A failed load leaves no entry behind, so a later call tries the file again.
    HANDLE h = m_bEnhanced ? (HANDLE)::GetEnhMetaFileW(name) : (HANDLE)::GetMetaFileW(name);
    if (h == NULL)
        return NULL;
    m_mapRefCounts[nIndex] = 1;
    m_mapLoaded[nIndex] = h;
    return h;
}

bool CExtPPVW_MetafileCache::ReleasePage(int nIndex)
{
    if (IsRecording() || nIndex < 0 || nIndex >= GetPageCount())
        return false;
    if (!IsFileMode())
        return true;
    auto it = m_mapRefCounts.find(nIndex);
    if (it == m_mapRefCounts.end())
        return false;
    // Two GetPage calls need two releases; the second closes the handle, while the file stays for
    // later loads. A further release finds no count and returns false.
    if (--it->second == 0)
    {
        DeleteMetafile(m_mapLoaded[nIndex]);
        m_mapLoaded.erase(nIndex);
        m_mapRefCounts.erase(it);
    }
    return true;
}

bool CExtPPVW_MetafileCache::BeginRecording(int nCount)
{
    if (IsRecording() || GetPageCount() != 0 || nCount < 0)
        return false;
    try
    {
        // The slots exist from here on, so GetPageCount already reports nCount while they are
        // still blank. A count of zero is accepted.
        if (IsFileMode())
            m_arrFileNames.assign((size_t)nCount, CString());
        else
            m_arrHandles.assign((size_t)nCount, (HANDLE)NULL);
    }
    catch (...)
    {
        // The recording flag is not yet set, so a failed allocation leaves the cache empty and
        // idle.
        m_arrFileNames.clear();
        m_arrHandles.clear();
        return false;
    }
    m_nCacheFlags |= CF_RECORDING;
    return true;
}

bool CExtPPVW_MetafileCache::SetPage(int nIndex, HANDLE hMetafile, LPCWSTR strFileName)
{
    if (!IsRecording() || nIndex < 0 || hMetafile == NULL)
        return false;
    if (IsFileMode())
    {
        // The page lives in its file from now on.
        DeleteMetafile(hMetafile);
        if (strFileName == NULL || *strFileName == 0 || nIndex >= GetPageCount())
            return false;
        m_arrFileNames[nIndex] = strFileName;
        return true;
    }
    // A filled slot is refused, as overwriting it would lose the handle stored there.
    if (nIndex >= GetPageCount() || m_arrHandles[nIndex] != NULL)
        return false;
    m_arrHandles[nIndex] = hMetafile;
    return true;
}

void CExtPPVW_MetafileCache::EndRecording(bool bKeep)
{
    // Keeping does not check that every slot was set; GetPage returns NULL for a blank one.
    m_nCacheFlags &= ~CF_RECORDING;
    if (!bKeep)
        RemoveAllPages();
}

CString CExtPPVW_MetafileCache::GetTempFolder()
{
    wchar_t buffer[261] = {0};
    DWORD n = ::GetTempPathW(261, buffer);
    // A result above 260 means the path did not fit the buffer, so the current directory serves
    // instead.
    if (n == 0 || n > 260 || buffer[0] == 0)
        return L".\\";
    CString folder(buffer);
    if (folder[folder.GetLength() - 1] != L'\\')
        folder += L'\\';
    return folder;
}

CString CExtPPVW_MetafileCache::GenerateFileName(int nIndex) const
{
    // Builds a name without creating a file. If the UUID text cannot be made, that part stays
    // empty and the process, thread, object address and index still tell names apart.
    UUID uuid;
    ::UuidCreate(&uuid);
    RPC_WSTR text = NULL;
    CString uuidText;
    if (::UuidToStringW(&uuid, &text) == RPC_S_OK && text != NULL)
    {
        uuidText = (LPCWSTR)text;
        ::RpcStringFreeW(&text);
    }
    CString name;
    name.Format(L"%s%d-%d-%p-%s-%d.Metafile", (LPCWSTR)GetTempFolder(), (int)::GetCurrentProcessId(),
                (int)::GetCurrentThreadId(), (const void*)this, (LPCWSTR)uuidText, nIndex);
    return name;
}
