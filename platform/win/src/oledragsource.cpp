// The source side of drag and drop: a data object holding global blocks by
// format, the drop source that the system's drag loop asks, and the shared
// memory file that makes those blocks.
#include <afxole.h>
#include <shlobj.h>

#include "zvwin_unknown.h"

// Offers data for dragging and runs the drag. Global blocks are cached by format in a
// reference-counted data object, which owns them and hands out copies. For a drag, that object and
// a short-lived adapter go to the system's loop, and the adapter passes the loop's questions on to
// a COleDropSource. At the other end GetGlobalData gives the reader a block of its own, and
// CSharedFile turns what was written to it into a block that can be cached.
IMPLEMENT_DYNAMIC(COleDropSource, CCmdTarget)
IMPLEMENT_DYNAMIC(COleDataSource, CCmdTarget)
IMPLEMENT_DYNAMIC(CSharedFile, CMemFile)

namespace
{
HGLOBAL CopyGlobal(HGLOBAL source)
{
    const SIZE_T size = ::GlobalSize(source);
    // A moveable request for zero bytes would give a discarded block that cannot be locked, so at
    // least one byte is allocated.
    HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, size != 0 ? size : 1);
    if (copy == NULL)
        return NULL;
    void* from = ::GlobalLock(source);
    void* to = ::GlobalLock(copy);
    if (from != NULL && to != NULL)
        memcpy(to, from, size);
    ::GlobalUnlock(copy);
    ::GlobalUnlock(source);
    return copy;
}

// The system's drag loop asks the drop source through this object.
class XDropSource final : public CZvUnknownOf<IDropSource>
{
public:
    explicit XDropSource(COleDropSource* owner) : CZvUnknownOf(IID_IDropSource), m_owner(owner) {}
    STDMETHODIMP QueryContinueDrag(BOOL escape, DWORD keys) override
    {
        return m_owner->QueryContinueDrag(escape, keys);
    }
    STDMETHODIMP GiveFeedback(DWORD effect) override { return m_owner->GiveFeedback(effect); }

private:
    // Not owned. The source must outlive the drag, which holds in DoDragDrop because the system
    // call returns only when the drag is over.
    COleDropSource* m_owner;
};
} // namespace

// ---- the data object ------------------------------------------------------------

class COleDataSource::XDataObject final : public CZvUnknownOf<IDataObject>
{
public:
    XDataObject() : CZvUnknownOf(IID_IDataObject) {}
    STDMETHODIMP GetData(FORMATETC* fe, STGMEDIUM* medium) override
    {
        if (fe == NULL || medium == NULL)
            return E_INVALIDARG;
        HGLOBAL block = Find(fe);
        if (block == NULL)
            return DV_E_FORMATETC;
        medium->tymed = TYMED_HGLOBAL;
        // The caller gets a copy, so the cached block stays valid for further requests and for Put
        // or Clear to free.
        medium->hGlobal = CopyGlobal(block);
        // NULL tells the receiver that it must free the block itself; GetGlobalData relies on this
        // to return the handle directly.
        medium->pUnkForRelease = NULL;
        return medium->hGlobal != NULL ? S_OK : E_OUTOFMEMORY;
    }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    // Goes through the same lookup as GetData, so a format reported here can also be fetched.
    STDMETHODIMP QueryGetData(FORMATETC* fe) override { return Find(fe) != NULL ? S_OK : DV_E_FORMATETC; }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override
    {
        if (out != NULL)
            out->ptd = NULL;
        // Says that the rendering does not depend on the target device, which is why ptd is
        // cleared.
        return DATA_S_SAMEFORMATETC;
    }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override
    {
        if (out == NULL)
            return E_POINTER;
        *out = NULL;
        // Only reading is offered, in line with SetData, which is not implemented.
        if (direction != DATADIR_GET)
            return E_NOTIMPL;
        CArray<FORMATETC, FORMATETC&> formats;
        for (INT_PTR i = 0; i < m_formats.GetSize(); i++)
        {
            FORMATETC fe = {m_formats[i], NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
            formats.Add(fe);
        }
        return ::SHCreateStdEnumFmtEtc((UINT)formats.GetSize(), formats.GetData(), out);
    }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

    // Takes ownership of the block. A format that is already cached keeps its position and its old
    // block is freed, so each format occurs once.
    void Put(CLIPFORMAT format, HGLOBAL block)
    {
        for (INT_PTR i = 0; i < m_formats.GetSize(); i++)
            if (m_formats[i] == format)
            {
                ::GlobalFree(m_blocks[i]);
                m_blocks[i] = block;
                return;
            }
        m_formats.Add(format);
        m_blocks.Add(block);
    }
    void Clear()
    {
        for (INT_PTR i = 0; i < m_blocks.GetSize(); i++)
            ::GlobalFree(m_blocks[i]);
        m_formats.RemoveAll();
        m_blocks.RemoveAll();
    }

private:
    ~XDataObject() { Clear(); }
    HGLOBAL Find(const FORMATETC* fe) const
    {
        // tymed is a bit mask: a request for TYMED_HGLOBAL | TYMED_ISTREAM is served, one for
        // TYMED_ISTREAM alone is not. Aspect, index and target device are not compared.
        if (fe == NULL || (fe->tymed & TYMED_HGLOBAL) == 0)
            return NULL;
        for (INT_PTR i = 0; i < m_formats.GetSize(); i++)
            if (m_formats[i] == fe->cfFormat)
                return m_blocks[i];
        return NULL;
    }
    CArray<CLIPFORMAT, CLIPFORMAT> m_formats;
    // Runs parallel to m_formats: entry i is the block for format i, so both arrays must change
    // together.
    CArray<HGLOBAL, HGLOBAL> m_blocks;
};

COleDataSource::COleDataSource() : m_pData(new XDataObject) {}

COleDataSource::~COleDataSource()
{
    // Released and not deleted, because a holder of GetDataObject's pointer may still use the
    // object after this one is gone.
    m_pData->Release();
}

void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC)
{
    // From here on the block belongs to the data object and the caller must not free it.
    if (hGlobal != NULL)
        m_pData->Put(cfFormat, hGlobal);
}

void COleDataSource::Empty()
{
    // Anyone holding the pointer from GetDataObject sees the formats disappear too, as it is the
    // same object.
    m_pData->Clear();
}

LPDATAOBJECT COleDataSource::GetDataObject()
{
    // The added reference is the caller's to release.
    m_pData->AddRef();
    return m_pData;
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT, COleDropSource* pDropSource)
{
    // Used when the caller gives no source, and lives on the stack until the drag has ended.
    COleDropSource fallback;
    COleDropSource* source = pDropSource != NULL ? pDropSource : &fallback;
    if (!source->OnBeginDrag(NULL))
        return DROPEFFECT_NONE;
    source->m_bDragStarted = TRUE;
    XDropSource* drop = new XDropSource(source);
    DWORD effect = DROPEFFECT_NONE;
    // Runs the whole drag and returns only after a drop or a cancel.
    const HRESULT hr = ::DoDragDrop(m_pData, drop, dwEffects, &effect);
    drop->Release();
    // The effect counts only after a real drop; a cancelled or failed drag reports
    // DROPEFFECT_NONE.
    return hr == DRAGDROP_S_DROP ? effect : DROPEFFECT_NONE;
}

// ---- the drop source -------------------------------------------------------------------

COleDropSource::COleDropSource() : m_bDragStarted(FALSE) {}

BOOL COleDropSource::OnBeginDrag(CWnd*)
{
    return TRUE;
}

SCODE COleDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState)
{
    // Cancelling is tested first, so if the left button is up while the right one is down the drag
    // is cancelled, not dropped.
    if (bEscapePressed || (dwKeyState & MK_RBUTTON) != 0)
        return DRAGDROP_S_CANCEL;
    return (dwKeyState & MK_LBUTTON) == 0 ? DRAGDROP_S_DROP : S_OK;
}

SCODE COleDropSource::GiveFeedback(DROPEFFECT)
{
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

// ---- the data object's reader and the shared file ------------------------------------------

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    if (m_lpDataObject == NULL)
        return NULL;
    // Used only when the caller passes no FORMATETC; one that is passed replaces cfFormat
    // entirely.
    FORMATETC fe = {cfFormat, NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    if (m_lpDataObject->GetData(lpFormatEtc != NULL ? lpFormatEtc : &fe, &medium) != S_OK)
        return NULL;
    if (medium.tymed != TYMED_HGLOBAL || medium.hGlobal == NULL)
    {
        ::ReleaseStgMedium(&medium);
        return NULL;
    }
    // A medium the source still owns is copied; ours to free otherwise.
    if (medium.pUnkForRelease == NULL)
        return medium.hGlobal;
    // The copy must be made before the medium is released, since that gives up the source's block.
    HGLOBAL copy = CopyGlobal(medium.hGlobal);
    ::ReleaseStgMedium(&medium);
    return copy;
}

CSharedFile::CSharedFile(UINT nAllocFlags, UINT nGrowBytes) : CMemFile(nGrowBytes), m_nAllocFlags(nAllocFlags) {}

HGLOBAL CSharedFile::Detach()
{
    const SIZE_T size = (SIZE_T)GetLength();
    HGLOBAL block = ::GlobalAlloc(m_nAllocFlags, size != 0 ? size : 1);
    if (block == NULL)
        return NULL;
    if (void* to = ::GlobalLock(block))
    {
        // An empty file still yields a block of one byte, so NULL means only that allocation
        // failed; the file then keeps its contents.
        if (size != 0)
            memcpy(to, m_lpBuffer, size);
        ::GlobalUnlock(block);
    }
    // The file is emptied only after its bytes have been copied. The returned block is the
    // caller's.
    SetLength(0);
    return block;
}
