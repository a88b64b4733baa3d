// CExtPPVW_MetafileCache: the recorded pages of one printable document, each
// a metafile in memory or, in file mode (the default), a file in the
// temporary folder loaded only while some caller holds the page. The base of
// every printable report grid.
#pragma once

#include <afxwin.h>

#include <map>
#include <vector>

class CExtPPVW_MetafileCache
{
public:
    enum
    {
        CF_FILE_MODE = 0x01,
        CF_RECORDING = 0x02,
    };

    CExtPPVW_MetafileCache();
    // Removes every page and its file.
    virtual ~CExtPPVW_MetafileCache();
    CExtPPVW_MetafileCache(const CExtPPVW_MetafileCache&) = delete;
    CExtPPVW_MetafileCache& operator=(const CExtPPVW_MetafileCache&) = delete;

    virtual bool IsRecording() const;
    virtual bool IsFileMode() const;
    // Refused (answers the current mode) while recording or holding pages.
    virtual bool SetFileMode(bool bFileMode);
    virtual void RemoveAllPages();
    virtual int GetPageCount() const;
    // Borrowed until the matching ReleasePage; null while recording, for a
    // bad index or a page whose file is gone.
    virtual HANDLE GetPage(int nIndex);
    virtual bool ReleasePage(int nIndex);
    // Sizes the page slots; false while recording or holding pages.
    virtual bool BeginRecording(int nCount);
    // Takes hMetafile in every case in file mode (the file stays); in memory
    // mode only on success.
    virtual bool SetPage(int nIndex, HANDLE hMetafile, LPCWSTR strFileName);
    // false throws away every page recorded.
    virtual void EndRecording(bool bKeep);

    // A fresh page file path: folder, process, thread, this object, a UUID.
    CString GenerateFileName(int nIndex) const;
    // Ends in a backslash; ".\" when the system names none.
    static CString GetTempFolder();

    bool IsEnhancedFormat() const { return m_bEnhanced; }

protected:
    void DeleteMetafile(HANDLE hMetafile) const;

    BYTE m_nCacheFlags;
    std::vector<HANDLE> m_arrHandles;
    std::vector<CString> m_arrFileNames;
    std::map<int, int> m_mapRefCounts;
    std::map<int, HANDLE> m_mapLoaded;
    bool m_bEnhanced;
};
