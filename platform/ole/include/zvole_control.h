// What the in-place ActiveX controls of this program (the text page view
// and the tests' control) share: the interfaces they answer for and the
// in-place site they ask for.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <ocidl.h>

#include "zvwin_unknown.h"

// An in-place control's COM side: IDispatch (which stands for IUnknown),
// IOleObject, IOleInPlaceObject, IConnectionPointContainer and
// IProvideClassInfo2; the object deletes itself on its last Release.
class CZvControlUnknown
    : public CZvUnknown<IDispatch, IOleObject, IOleInPlaceObject, IConnectionPointContainer, IProvideClassInfo2>
{
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        void* itf = NULL;
        if (riid == IID_IUnknown || riid == IID_IDispatch)
            itf = static_cast<IDispatch*>(this);
        else if (riid == IID_IOleObject)
            itf = static_cast<IOleObject*>(this);
        else if (riid == IID_IOleInPlaceObject || riid == IID_IOleWindow)
            itf = static_cast<IOleInPlaceObject*>(this);
        else if (riid == IID_IConnectionPointContainer)
            itf = static_cast<IConnectionPointContainer*>(this);
        else if (riid == IID_IProvideClassInfo || riid == IID_IProvideClassInfo2)
            itf = static_cast<IProvideClassInfo2*>(this);
        return HandOut(itf, ppv);
    }
};

// The one connection point of such a control, a part of the control object:
// its references are the container's. It hands out the event interface.
class CZvConnectionPoint : public IConnectionPoint
{
public:
    CZvConnectionPoint(IConnectionPointContainer* container, REFIID events) : m_pContainer(container), m_events(events)
    {
    }
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv == NULL)
            return E_POINTER;
        if (riid != IID_IUnknown && riid != IID_IConnectionPoint)
        {
            *ppv = NULL;
            return E_NOINTERFACE;
        }
        *ppv = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return m_pContainer->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return m_pContainer->Release(); }
    STDMETHODIMP GetConnectionInterface(IID* piid) override
    {
        *piid = m_events;
        return S_OK;
    }
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** pp) override
    {
        *pp = m_pContainer;
        m_pContainer->AddRef();
        return S_OK;
    }

protected:
    IConnectionPointContainer* m_pContainer;
    const IID& m_events;
};

// The client site's in-place site, with a reference the caller releases;
// null without a site or when the site is not one.
inline IOleInPlaceSite* ZvInPlaceSite(IOleClientSite* site)
{
    IOleInPlaceSite* ips = NULL;
    if (site == NULL || FAILED(site->QueryInterface(IID_IOleInPlaceSite, (void**)&ips)))
        return NULL;
    return ips;
}
