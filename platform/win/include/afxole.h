// The part of the OLE layer the program uses: a file over a COM stream, so
// archives can read and write IStream data.
#pragma once

#include <afxwin.h>
#include <objidl.h>

class COleStreamFile : public CFile
{
    DECLARE_DYNAMIC(COleStreamFile)
public:
    explicit COleStreamFile(LPSTREAM lpStream = NULL);
    virtual ~COleStreamFile();

    void Attach(LPSTREAM lpStream); // takes over the caller's reference
    LPSTREAM Detach();
    LPSTREAM GetStream() const { return m_lpStream; }
    BOOL CreateMemoryStream(CFileException* pError = NULL);

    ULONGLONG GetPosition() const override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    void SetLength(ULONGLONG dwNewLen) override;
    ULONGLONG GetLength() const override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    void LockRange(ULONGLONG dwPos, ULONGLONG dwCount) override;
    void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount) override;
    void Abort() override;
    void Flush() override;
    void Close() override;
    CFile* Duplicate() const override;

protected:
    LPSTREAM m_lpStream;
};
