/*
 * Writes a VARIANT to a stream and rebuilds it from there. Both directions handle the type first
 * and let it choose one of three forms, with VariantFixedSize deciding whether the value travels
 * as raw bytes; writer and reader must therefore test the forms in the same order. Reading clears
 * the target at the start and sets a type only once its value is complete. The clear and copy
 * helpers at the end treat VT_I8 themselves and pass other types to the system.
 */
#include "ExtGridVariantStream.h"

#include <ocidl.h>

#include <cstring>

ULONG VariantFixedSize(VARTYPE vt)
{
    switch (vt)
    {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_BOOL:
    case VT_UI2:
        return 2;
    case VT_I4:
    case VT_R4:
    case VT_ERROR:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
        return 4;
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_I8:
    case VT_UI8:
        return 8;
    default:
        return 0;
    }
}

namespace
{
// A success code with fewer bytes than asked for becomes E_FAIL, so callers need to test only for
// S_OK.
HRESULT WriteAll(IStream* ps, const void* p, ULONG n)
{
    ULONG nDone = 0;
    HRESULT hr = ps->Write(p, n, &nDone);
    if (FAILED(hr))
        return hr;
    return (hr == S_OK && nDone == n) ? S_OK : E_FAIL;
}

HRESULT ReadAll(IStream* ps, void* p, ULONG n)
{
    ULONG nDone = 0;
    HRESULT hr = ps->Read(p, n, &nDone);
    if (FAILED(hr))
        return hr;
    return (hr == S_OK && nDone == n) ? S_OK : E_FAIL;
}

// Bytes after the stream's position, or (ULONGLONG)-1 when it cannot say.
ULONGLONG BytesLeft(IStream* ps)
{
    STATSTG st;
    LARGE_INTEGER zero = {};
    ULARGE_INTEGER pos = {};
    // STATFLAG_NONAME leaves no name string to free, and a seek by 0 from the current position
    // reports that position without changing it.
    if (ps->Stat(&st, STATFLAG_NONAME) != S_OK || ps->Seek(zero, STREAM_SEEK_CUR, &pos) != S_OK)
        return (ULONGLONG)-1;
    if (st.cbSize.QuadPart == 0 && pos.QuadPart == 0)
        return (ULONGLONG)-1; // a stream that reports no length
    return st.cbSize.QuadPart > pos.QuadPart ? st.cbSize.QuadPart - pos.QuadPart : 0;
}

HRESULT WriteObject(IUnknown* pUnk, IStream* ps)
{
    // A null pointer still needs an entry in the stream: the class id alone keeps the reader in
    // step with what follows.
    if (pUnk == NULL)
        return WriteClassStm(ps, CLSID_NULL);
    IPersistStream* pPS = NULL;
    HRESULT hr = pUnk->QueryInterface(IID_IPersistStream, (void**)&pPS);
    if (FAILED(hr))
        hr = pUnk->QueryInterface(IID_IPersistStreamInit, (void**)&pPS);
    if (FAILED(hr))
        return hr;
    // IPersistStreamInit begins like IPersistStream: both save alike.
    hr = OleSaveToStream(pPS, ps);
    pPS->Release();
    return hr;
}

HRESULT ReadObject(IStream* ps, REFIID riid, void** ppv)
{
    *ppv = NULL;
    // A null object was stored as CLSID_NULL, whose class is never registered.
    HRESULT hr = OleLoadFromStream(ps, riid, ppv);
    if (hr == REGDB_E_CLASSNOTREG)
    {
        *ppv = NULL;
        return S_OK;
    }
    // A class id cut short is a damaged form like any other short read.
    return hr == STG_E_READFAULT ? E_FAIL : hr;
}
} // namespace

HRESULT VariantStreamWrite(const VARIANT* pVariant, IStream* pStream)
{
    if (pVariant == NULL || pStream == NULL)
        return E_INVALIDARG;
    VARTYPE vt = pVariant->vt;
    HRESULT hr = WriteAll(pStream, &vt, sizeof(vt));
    if (hr != S_OK)
        return hr;
    ULONG n = VariantFixedSize(vt);
    if (n)
        return WriteAll(pStream, &pVariant->bVal, n);
    if (vt == VT_DISPATCH || vt == VT_UNKNOWN)
        return WriteObject(pVariant->punkVal, pStream);
    VARIANT text;
    VariantInit(&text);
    hr = VariantChangeType(&text, const_cast<VARIANT*>(pVariant), VARIANT_NOVALUEPROP, VT_BSTR);
    if (FAILED(hr))
        return hr;
    BSTR b = text.bstrVal;
    // The count is in bytes and includes the terminator: the text "ab" gives 4 + 2 = 6.
    DWORD nBytes = b ? SysStringByteLen(b) + 2 : 0;
    hr = WriteAll(pStream, &nBytes, sizeof(nBytes));
    if (hr == S_OK && nBytes)
        hr = WriteAll(pStream, b, nBytes);
    VariantClear(&text);
    return hr;
}

HRESULT VariantStreamRead(VARIANT* pVariant, IStream* pStream)
{
    if (pVariant == NULL || pStream == NULL)
        return E_INVALIDARG;
    // Clearing releases what the VARIANT holds, so it must be initialised before the call.
    VariantClearSafe(pVariant);
    VARTYPE vt = VT_EMPTY;
    if (ReadAll(pStream, &vt, sizeof(vt)) != S_OK)
        return E_FAIL;
    ULONG n = VariantFixedSize(vt);
    if (n)
    {
        // The bytes go in while the type is still VT_EMPTY; after a short read the VARIANT
        // therefore counts as empty, not as half a value.
        if (ReadAll(pStream, &pVariant->bVal, n) != S_OK)
            return E_FAIL;
        pVariant->vt = vt;
        return S_OK;
    }
    if (vt == VT_DISPATCH || vt == VT_UNKNOWN)
    {
        void* p = NULL;
        HRESULT hr = ReadObject(pStream, vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &p);
        if (FAILED(hr))
            return hr;
        pVariant->vt = vt;
        // The reference obtained by ReadObject passes to the VARIANT, which releases it when
        // cleared; a null object keeps its type with a null pointer.
        pVariant->punkVal = (IUnknown*)p;
        return S_OK;
    }
    DWORD nBytes = 0;
    if (ReadAll(pStream, &nBytes, sizeof(nBytes)) != S_OK || nBytes < 2)
        return E_FAIL;
    // A stored count is trusted only as far as the stream can hold it.
    ULONGLONG nLeft = BytesLeft(pStream);
    if (nLeft != (ULONGLONG)-1 ? nBytes > nLeft : nBytes > MaxVariantTextBytes)
        return E_FAIL;
    // SysAllocStringByteLen adds a terminator of its own, so the stored one is left out of the
    // length and read separately to move the stream past it.
    BSTR b = SysAllocStringByteLen(NULL, nBytes - 2);
    if (b == NULL)
        return E_OUTOFMEMORY;
    WCHAR terminator = 0;
    if (ReadAll(pStream, b, nBytes - 2) != S_OK || ReadAll(pStream, &terminator, 2) != S_OK)
    {
        SysFreeString(b);
        return E_FAIL;
    }
    pVariant->vt = VT_BSTR;
    pVariant->bstrVal = b;
    // The text is converted back to the stored type in place. If that fails the VARIANT ends up
    // empty, yet the call succeeds, since the whole entry has been read.
    if (vt != VT_BSTR && FAILED(VariantChangeType(pVariant, pVariant, 0, vt)))
        VariantClearSafe(pVariant);
    return S_OK;
}

HRESULT VariantClearSafe(VARIANT* pVariant)
{
    if (pVariant == NULL)
        return E_INVALIDARG;
    // VT_I8 owns no memory, so resetting the type is enough. The match is exact: a reference to
    // such a value goes to VariantClear.
    if (pVariant->vt == VT_I8)
    {
        pVariant->llVal = 0;
        pVariant->vt = VT_EMPTY;
        return S_OK;
    }
    return VariantClear(pVariant);
}

HRESULT VariantCopySafe(VARIANT* pDest, const VARIANT* pSource)
{
    if (pDest == NULL || pSource == NULL)
        return E_INVALIDARG;
    if (pSource->vt == VT_I8)
    {
        HRESULT hr = VariantClearSafe(pDest);
        if (FAILED(hr))
            return hr;
        pDest->vt = VT_I8;
        pDest->llVal = pSource->llVal;
        return S_OK;
    }
    return VariantCopy(pDest, const_cast<VARIANT*>(pSource));
}
