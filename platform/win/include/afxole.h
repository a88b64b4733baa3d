// The part of the OLE layer the program uses: a file over a COM stream, so
// archives can read and write IStream data; a drop target a window
// registers for drag and drop; and the source side of a drag (data source,
// drop source, a shared memory file for the dragged data).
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

typedef DWORD DROPEFFECT;

// The data of a drag: a wrapper of the source's IDataObject (not owned
// unless attached with release).
class COleDataObject
{
public:
    COleDataObject() : m_lpDataObject(NULL), m_bAutoRelease(FALSE) {}
    ~COleDataObject() { Release(); }
    void Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease = TRUE);
    LPDATAOBJECT Detach();
    void Release();
    BOOL IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = NULL);
    // A copy of the format's data as an HGLOBAL the caller frees; NULL when
    // the source has none.
    HGLOBAL GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = NULL);
    LPDATAOBJECT m_lpDataObject;
    BOOL m_bAutoRelease;

private:
    COleDataObject(const COleDataObject&) = delete;
    void operator=(const COleDataObject&) = delete;
};

// A drop target of one window over the system's drag and drop: Register
// makes the window a target (OLE must be initialised on the thread), and
// the six notifications are the class's to override. The defaults refuse
// the drop.
class COleDropTarget : public CCmdTarget
{
    DECLARE_DYNAMIC(COleDropTarget)
public:
    COleDropTarget();
    virtual ~COleDropTarget();

    BOOL Register(CWnd* pWnd);
    virtual void Revoke();
    CWnd* GetRegisteredWnd() const { return m_hWnd != NULL ? CWnd::FromHandle(m_hWnd) : NULL; }

    virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
    virtual DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
                                CPoint point);
    virtual void OnDragLeave(CWnd* pWnd);
    virtual DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point);

    HWND m_hWnd;

private:
    class XDropTarget;
    XDropTarget* m_pInterface;
};

// The source side of a drag: the defaults end the drag on Escape (cancel)
// or when the left button is up (drop), and show the system's cursors.
class COleDropSource : public CCmdTarget
{
    DECLARE_DYNAMIC(COleDropSource)
public:
    COleDropSource();
    virtual ~COleDropSource() {}
    // Called before the drag starts; false cancels it.
    virtual BOOL OnBeginDrag(CWnd* pWnd);
    // S_OK continues, DRAGDROP_S_DROP drops, DRAGDROP_S_CANCEL cancels.
    virtual SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState);
    // DRAGDROP_S_USEDEFAULTCURSORS, or S_OK after setting a cursor.
    virtual SCODE GiveFeedback(DROPEFFECT dropEffect);

    BOOL m_bDragStarted;
};

// Data offered to a drag: global memory blocks by clipboard format. The
// object is reference counted through its IDataObject; DoDragDrop runs the
// system's modal drag loop.
class COleDataSource : public CCmdTarget
{
    DECLARE_DYNAMIC(COleDataSource)
public:
    COleDataSource();
    virtual ~COleDataSource();
    // Takes the block (TYMED_HGLOBAL); a second block of a format replaces the first.
    void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc = NULL);
    void Empty();
    // The drag's effect: DROPEFFECT_NONE when cancelled or refused. The drag
    // starts at once; lpRectStartDrag is accepted for the callers' sake.
    DROPEFFECT DoDragDrop(DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                          LPCRECT lpRectStartDrag = NULL, COleDropSource* pDropSource = NULL);
    // The object's IDataObject with a new reference.
    LPDATAOBJECT GetDataObject();

private:
    class XDataObject;
    XDataObject* m_pData;
};

// A memory file whose content is handed over as a movable global block.
class CSharedFile : public CMemFile
{
    DECLARE_DYNAMIC(CSharedFile)
public:
    explicit CSharedFile(UINT nAllocFlags = GMEM_MOVEABLE, UINT nGrowBytes = 4096);
    // The written bytes in a new global block the caller owns; the file is emptied.
    HGLOBAL Detach();

private:
    UINT m_nAllocFlags;
};
