// The IUnknown part of the small COM objects of this layer and those above
// it: the reference count and the hand-out of an interface pointer. Each
// object still says which interfaces it answers for.
#pragma once

#include <windows.h>
#include <ole2.h>

// An object implementing the interfaces Itfs. The count starts at 1 (the
// creator's reference); the last Release deletes the object.
template <class... Itfs> class CZvUnknown : public Itfs...
{
public:
    CZvUnknown() = default;
    CZvUnknown(const CZvUnknown&) = delete;
    CZvUnknown& operator=(const CZvUnknown&) = delete;
    virtual ~CZvUnknown() {}

    STDMETHODIMP_(ULONG) AddRef() override { return ::InterlockedIncrement(&m_refs); }
    STDMETHODIMP_(ULONG) Release() override
    {
        const LONG left = ::InterlockedDecrement(&m_refs);
        if (left == 0)
            delete this;
        return left;
    }

protected:
    // *ppv = itf with a reference taken; E_NOINTERFACE (and null) when itf
    // is null, E_POINTER without a place to put it.
    HRESULT HandOut(void* itf, void** ppv)
    {
        if (ppv == NULL)
            return E_POINTER;
        *ppv = itf;
        if (itf == NULL)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

private:
    LONG m_refs = 1;
};

// An object of the one interface I with the identifier iid (and IUnknown).
template <class I> class CZvUnknownOf : public CZvUnknown<I>
{
public:
    explicit CZvUnknownOf(REFIID iid) : m_iid(iid) {}

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        return this->HandOut(riid == IID_IUnknown || riid == m_iid ? static_cast<I*>(this) : NULL, ppv);
    }

private:
    const IID& m_iid;
};
