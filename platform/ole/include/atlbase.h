// COM helpers the program uses from the template library: counted interface
// pointers (CComPtr, CComQIPtr), a variant that clears itself (CComVariant)
// and a system string that frees itself (CComBSTR). Failures that the
// library raises (out of memory, a failed variant copy) are thrown as the
// class library's exceptions (CMemoryException*, COleException*).
#pragma once

#include <afx.h>
#include <oaidl.h>
#include <ole2.h>
#include <oleauto.h>

[[noreturn]] void AFXAPI AfxThrowOleException(HRESULT sc);

template <class T> class CComPtr
{
public:
    T* p;

    CComPtr() : p(NULL) {}
    CComPtr(T* lp) : p(lp)
    {
        if (p != NULL)
            p->AddRef();
    }
    CComPtr(const CComPtr& lp) : CComPtr(lp.p) {}
    ~CComPtr()
    {
        if (p != NULL)
            p->Release();
    }
    void Release()
    {
        T* pTemp = p;
        if (pTemp != NULL)
        {
            p = NULL;
            pTemp->Release();
        }
    }
    T* operator=(T* lp)
    {
        if (lp != NULL)
            lp->AddRef();
        Release();
        p = lp;
        return p;
    }
    T* operator=(const CComPtr& lp) { return *this = lp.p; }
    operator T*() const { return p; }
    T& operator*() const { return *p; }
    T** operator&() { return &p; } // only on an empty pointer: the old one would leak
    T* operator->() const { return p; }
    bool operator!() const { return p == NULL; }
    bool operator==(T* pT) const { return p == pT; }
    bool operator!=(T* pT) const { return p != pT; }
    void Attach(T* p2)
    {
        Release();
        p = p2;
    }
    T* Detach()
    {
        T* pt = p;
        p = NULL;
        return pt;
    }
    HRESULT CopyTo(T** ppT)
    {
        if (ppT == NULL)
            return E_POINTER;
        *ppT = p;
        if (p != NULL)
            p->AddRef();
        return S_OK;
    }
    template <class Q> HRESULT QueryInterface(Q** pp) const
    {
        return p == NULL ? E_POINTER : p->QueryInterface(__uuidof(Q), (void**)pp);
    }
};

// A counted pointer that asks its source for interface T on assignment.
template <class T, const IID* piid = &__uuidof(T)> class CComQIPtr : public CComPtr<T>
{
public:
    CComQIPtr() {}
    CComQIPtr(T* lp) : CComPtr<T>(lp) {}
    CComQIPtr(const CComQIPtr& lp) : CComPtr<T>(lp.p) {}
    CComQIPtr(IUnknown* lp)
    {
        if (lp != NULL)
            lp->QueryInterface(*piid, (void**)&this->p);
    }
    T* operator=(T* lp) { return CComPtr<T>::operator=(lp); }
    T* operator=(const CComQIPtr& lp) { return CComPtr<T>::operator=(lp.p); }
    T* operator=(IUnknown* lp)
    {
        T* pNew = NULL;
        if (lp != NULL)
            lp->QueryInterface(*piid, (void**)&pNew);
        CComPtr<T>::Release();
        this->p = pNew;
        return this->p;
    }
};

class CComBSTR
{
public:
    BSTR m_str;

    CComBSTR() : m_str(NULL) {}
    CComBSTR(LPCOLESTR pSrc);
    CComBSTR(int nSize, LPCOLESTR sz);
    CComBSTR(const CComBSTR& src);
    ~CComBSTR() { ::SysFreeString(m_str); }
    CComBSTR& operator=(const CComBSTR& src);
    CComBSTR& operator=(LPCOLESTR pSrc);
    operator BSTR() const { return m_str; }
    BSTR* operator&() { return &m_str; }
    unsigned int Length() const { return ::SysStringLen(m_str); }
    BSTR Copy() const;
    HRESULT CopyTo(BSTR* pbstr) const;
    void Attach(BSTR src);
    BSTR Detach();
    void Empty();
    bool operator!() const { return m_str == NULL; }
};

class CComVariant : public tagVARIANT
{
public:
    CComVariant();
    CComVariant(const VARIANT& varSrc);
    CComVariant(const CComVariant& varSrc);
    CComVariant(LPCOLESTR lpszSrc);
    CComVariant(bool bSrc);
    CComVariant(int nSrc, VARTYPE vtSrc = VT_I4);
    CComVariant(long nSrc, VARTYPE vtSrc = VT_I4);
    CComVariant(double dblSrc);
    CComVariant(IDispatch* pSrc);
    CComVariant(IUnknown* pSrc);
    ~CComVariant();

    CComVariant& operator=(const CComVariant& varSrc);
    CComVariant& operator=(const VARIANT& varSrc);
    CComVariant& operator=(LPCOLESTR lpszSrc);
    CComVariant& operator=(long nSrc);

    HRESULT Clear() { return ::VariantClear(this); }
    HRESULT Copy(const VARIANT* pSrc);
    HRESULT Attach(VARIANT* pSrc);
    HRESULT Detach(VARIANT* pDest);
    HRESULT ChangeType(VARTYPE vtNew, const VARIANT* pSrc = NULL);

private:
    // The library's copy: on failure the variant becomes an error variant
    // holding the code, and the failure is raised.
    void InternalCopy(const VARIANT* pSrc);
};
