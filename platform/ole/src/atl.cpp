// Out-of-line parts of the template library's string and variant helpers.
#include <afxdisp.h>

// Implements deep copying and ownership transfer for the string and variant wrappers. Each string
// object owns one system string, and replacing it allocates the new text before the old is freed,
// so a failed allocation throws with the old value intact. The variant constructors first delegate
// to the default one, which makes later clearing valid; variant copies go through one routine that
// turns a failure into an error variant and an exception.
CComBSTR::CComBSTR(LPCOLESTR pSrc) : m_str(NULL)
{
    if (pSrc != NULL && (m_str = ::SysAllocString(pSrc)) == NULL)
        AfxThrowMemoryException();
}

CComBSTR::CComBSTR(int nSize, LPCOLESTR sz) : m_str(NULL)
{
    // A negative count would become a huge unsigned length in the cast below.
    if (nSize < 0)
        AfxThrowInvalidArgException();
    if ((m_str = ::SysAllocStringLen(sz, (UINT)nSize)) == NULL)
        AfxThrowMemoryException();
}

CComBSTR::CComBSTR(const CComBSTR& src) : m_str(src.Copy())
{
    if (src.m_str != NULL && m_str == NULL)
        AfxThrowMemoryException();
}

CComBSTR& CComBSTR::operator=(const CComBSTR& src)
{
    if (src.m_str != m_str)
    {
        BSTR b = src.Copy();
        if (src.m_str != NULL && b == NULL)
            AfxThrowMemoryException();
        ::SysFreeString(m_str);
        m_str = b;
    }
    return *this;
}

CComBSTR& CComBSTR::operator=(LPCOLESTR pSrc)
{
    if (pSrc != m_str)
    {
        BSTR b = pSrc != NULL ? ::SysAllocString(pSrc) : NULL;
        if (pSrc != NULL && b == NULL)
            AfxThrowMemoryException();
        ::SysFreeString(m_str);
        m_str = b;
    }
    return *this;
}

BSTR CComBSTR::Copy() const
{
    // Copying by byte length keeps embedded nulls and odd sizes: a 5-byte string stays 5 bytes.
    return m_str == NULL ? NULL : ::SysAllocStringByteLen((const char*)m_str, ::SysStringByteLen(m_str));
}

HRESULT CComBSTR::CopyTo(BSTR* pbstr) const
{
    if (pbstr == NULL)
        return E_POINTER;
    *pbstr = Copy();
    // A null string copies to null with S_OK; null counts as a failure only when there was text to
    // copy.
    return (*pbstr == NULL && m_str != NULL) ? E_OUTOFMEMORY : S_OK;
}

void CComBSTR::Attach(BSTR src)
{
    // Attaching the string already held must do nothing, or it would be freed and then kept.
    if (m_str != src)
    {
        ::SysFreeString(m_str);
        m_str = src;
    }
}

BSTR CComBSTR::Detach()
{
    BSTR s = m_str;
    m_str = NULL;
    return s;
}

void CComBSTR::Empty()
{
    ::SysFreeString(m_str);
    m_str = NULL;
}

CComVariant::CComVariant()
{
    ZeroMemory(static_cast<VARIANT*>(this), sizeof(VARIANT));
    ::VariantInit(this);
}

CComVariant::CComVariant(const VARIANT& varSrc) : CComVariant()
{
    InternalCopy(&varSrc);
}

CComVariant::CComVariant(const CComVariant& varSrc) : CComVariant()
{
    InternalCopy(&varSrc);
}

// The delegated constructor has finished by now, so if the assignment throws, the destructor still
// runs.
CComVariant::CComVariant(LPCOLESTR lpszSrc) : CComVariant()
{
    *this = lpszSrc;
}

CComVariant::CComVariant(bool bSrc) : CComVariant()
{
    vt = VT_BOOL;
    boolVal = bSrc ? VARIANT_TRUE : VARIANT_FALSE;
}

CComVariant::CComVariant(int nSrc, VARTYPE vtSrc) : CComVariant()
{
    // Types other than VT_INT fall back to VT_I4, so passing VT_I2 still yields a VT_I4 variant.
    vt = vtSrc == VT_INT ? VT_INT : VT_I4;
    lVal = nSrc;
}

CComVariant::CComVariant(long nSrc, VARTYPE vtSrc) : CComVariant()
{
    vt = vtSrc == VT_ERROR ? VT_ERROR : VT_I4;
    lVal = nSrc;
}

CComVariant::CComVariant(double dblSrc) : CComVariant()
{
    vt = VT_R8;
    dblVal = dblSrc;
}

CComVariant::CComVariant(IDispatch* pSrc) : CComVariant()
{
    vt = VT_DISPATCH;
    pdispVal = pSrc;
    if (pSrc != NULL)
        pSrc->AddRef();
}

CComVariant::CComVariant(IUnknown* pSrc) : CComVariant()
{
    vt = VT_UNKNOWN;
    punkVal = pSrc;
    if (pSrc != NULL)
        pSrc->AddRef();
}

CComVariant::~CComVariant()
{
    ::VariantClear(this);
}

CComVariant& CComVariant::operator=(const CComVariant& varSrc)
{
    if (this != &varSrc)
        InternalCopy(&varSrc);
    return *this;
}

CComVariant& CComVariant::operator=(const VARIANT& varSrc)
{
    if (static_cast<VARIANT*>(this) != &varSrc)
        InternalCopy(&varSrc);
    return *this;
}

CComVariant& CComVariant::operator=(LPCOLESTR lpszSrc)
{
    // Allocated before the clear because the source may be this variant's own string. A null
    // source gives a VT_BSTR holding null, not VT_EMPTY.
    BSTR b = lpszSrc != NULL ? ::SysAllocString(lpszSrc) : NULL;
    if (lpszSrc != NULL && b == NULL)
    {
        ::VariantClear(this);
        vt = VT_ERROR;
        scode = E_OUTOFMEMORY;
        AfxThrowMemoryException();
    }
    ::VariantClear(this);
    vt = VT_BSTR;
    bstrVal = b;
    return *this;
}

CComVariant& CComVariant::operator=(long nSrc)
{
    ::VariantClear(this);
    vt = VT_I4;
    lVal = nSrc;
    return *this;
}

HRESULT CComVariant::Copy(const VARIANT* pSrc)
{
    return ::VariantCopy(this, const_cast<VARIANT*>(pSrc));
}

void CComVariant::InternalCopy(const VARIANT* pSrc)
{
    HRESULT hr = Copy(pSrc);
    if (FAILED(hr))
    {
        vt = VT_ERROR;
        scode = hr;
        AfxThrowOleException(hr);
    }
}

HRESULT CComVariant::Attach(VARIANT* pSrc)
{
    HRESULT hr = ::VariantClear(this);
    if (FAILED(hr))
        return hr;
    // The bits move without a copy or AddRef; marking the source empty leaves this object the sole
    // owner.
    memcpy(static_cast<VARIANT*>(this), pSrc, sizeof(VARIANT));
    pSrc->vt = VT_EMPTY;
    return S_OK;
}

HRESULT CComVariant::Detach(VARIANT* pDest)
{
    // The destination is cleared first, so it must already be an initialised variant.
    HRESULT hr = ::VariantClear(pDest);
    if (FAILED(hr))
        return hr;
    memcpy(pDest, static_cast<VARIANT*>(this), sizeof(VARIANT));
    vt = VT_EMPTY;
    return S_OK;
}

HRESULT CComVariant::ChangeType(VARTYPE vtNew, const VARIANT* pSrc)
{
    // Without a source the variant is converted in place.
    return ::VariantChangeType(this, const_cast<VARIANT*>(pSrc != NULL ? pSrc : this), 0, vtNew);
}
