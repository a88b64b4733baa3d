// What the in-place ActiveX controls of this program (the text page view
// and the tests' control) share: the interfaces they answer for and the
// in-place site they ask for.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <ocidl.h>
#include <olectl.h>

#include "zvwin_unknown.h"

// An in-place control's COM side: IDispatch (which stands for IUnknown),
// IOleObject, IOleInPlaceObject, IConnectionPointContainer and
// IProvideClassInfo2; the object deletes itself on its last Release.
class CZvControlUnknown
    : public CZvUnknown<IDispatch, IOleObject, IOleInPlaceObject, IConnectionPointContainer, IProvideClassInfo2>
{
public:
    // events: the identifier of the control's event interface.
    explicit CZvControlUnknown(REFIID events) : m_events(events) {}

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

    // IConnectionPointContainer: the one connection point, of the events.
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** pp) override
    {
        *pp = NULL;
        return E_NOTIMPL;
    }
    STDMETHODIMP FindConnectionPoint(REFIID riid, IConnectionPoint** pp) override
    {
        *pp = NULL;
        if (riid != m_events)
            return CONNECT_E_NOCONNECTION;
        *pp = EventPoint();
        (*pp)->AddRef();
        return S_OK;
    }

    // IProvideClassInfo2: no type information, the event interface's identifier.
    STDMETHODIMP GetClassInfo(ITypeInfo** pp) override
    {
        *pp = NULL;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetGUID(DWORD kind, GUID* pGuid) override
    {
        if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID)
            return E_INVALIDARG;
        *pGuid = m_events;
        return S_OK;
    }

protected:
    // The control's connection point, a part of it.
    virtual IConnectionPoint* EventPoint() = 0;

private:
    const IID& m_events;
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

// Asks the client site to let the control be active in place: S_OK once the
// site agreed and was told, with the parent window and the control's place;
// E_UNEXPECTED without an in-place site, else the site's refusal.
inline HRESULT ZvBeginInPlace(IOleClientSite* site, HWND& parent, RECT& pos)
{
    IOleInPlaceSite* ips = ZvInPlaceSite(site);
    if (ips == NULL)
        return E_UNEXPECTED;
    HRESULT hr = ips->CanInPlaceActivate();
    if (hr == S_OK)
    {
        ips->OnInPlaceActivate();
        ips->GetWindow(&parent);
        IOleInPlaceFrame* frame = NULL;
        IOleInPlaceUIWindow* doc = NULL;
        OLEINPLACEFRAMEINFO info = {sizeof(info)};
        RECT clip = {};
        ips->GetWindowContext(&frame, &doc, &pos, &clip, &info);
        if (frame != NULL)
            frame->Release();
        if (doc != NULL)
            doc->Release();
    }
    ips->Release();
    return hr;
}
