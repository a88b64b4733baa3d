// CExtArchiveIStream: a COM IStream over a class-library archive, so code
// that saves or loads through streams (objects held in VARIANTs) writes into
// and reads from the same archive as the rest of a grid's data. Every
// operation catches the archive's exceptions and answers a status code.
#pragma once

#include <afxwin.h>
#include <objidl.h>

// Answers IStream and, through it, ISequentialStream and IUnknown.
class CExtArchiveIStream : public IStream
{
public:
    // The count starts at 1. With bOwnsArchive the last release flushes a
    // storing archive, closes it and deletes it.
    CExtArchiveIStream(CArchive* pArchive, bool bOwnsArchive);
    virtual ~CExtArchiveIStream();

    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(Read)(void* pv, ULONG cb, ULONG* pcbRead) override;
    STDMETHOD(Write)(const void* pv, ULONG cb, ULONG* pcbWritten) override;
    // Moves the archive's file; the archive's buffer is given back (loading)
    // or written out (storing) first, so no byte lands or is read twice.
    STDMETHOD(Seek)(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;
    STDMETHOD(SetSize)(ULARGE_INTEGER libNewSize) override;
    STDMETHOD(CopyTo)(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) override;
    STDMETHOD(Commit)(DWORD grfCommitFlags) override;
    STDMETHOD(Revert)() override;
    STDMETHOD(LockRegion)(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) override;
    STDMETHOD(UnlockRegion)(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) override;
    STDMETHOD(Stat)(STATSTG* pstatstg, DWORD grfStatFlag) override;
    STDMETHOD(Clone)(IStream** ppstm) override;

    CArchive* GetArchive() const { return m_pArchive; }
    ULONG GetRefCount() const { return m_nRefCount; }

protected:
    ULONG m_nRefCount;
    CArchive* m_pArchive;
    BYTE m_nFlags; // bit 0: owns the archive
};
