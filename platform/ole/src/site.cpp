// Control sites and containers: creation, in-place activation, ambient
// properties, events, and the control's window following its site.
#include <zvole_site.h>

#include <commctrl.h>
#include <olectl.h>

#include <mutex>

namespace
{

// Hosts ActiveX controls inside ordinary windows. A container is tied to a window by a property
// and a subclass and owns one site per control; the site creates the object, gives it the COM
// interfaces it calls back through, activates it in place and subclasses its window. Events travel
// from the sink through OnEvent to the sink maps of the window wrappers. Rectangles travel both
// ways between window and object, with m_bSettingRects keeping the two from looping. When the
// container's window is destroyed, the sites go first and the container last.
const wchar_t kSiteProp[] = L"ZvOle.Site";
const wchar_t kContProp[] = L"ZvOle.Container";
// One id serves both subclass procedures. They do not clash, even on a window that is both a
// control and a container, because the system identifies a subclass by procedure and id together.
const UINT_PTR kSubclassId = 0x5A564F4C; // "ZVOL"

// Every face of a site answers QueryInterface through the site and keeps no
// count of its own: the container owns the site.
#define ZV_SITE_IUNKNOWN                                                                                               \
    COleControlSite* m_pSite;                                                                                          \
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override                                                      \
    {                                                                                                                  \
        return m_pSite->QuerySite(riid, ppv);                                                                          \
    }                                                                                                                  \
    STDMETHODIMP_(ULONG) AddRef() override                                                                             \
    {                                                                                                                  \
        return 2;                                                                                                      \
    }                                                                                                                  \
    STDMETHODIMP_(ULONG) Release() override                                                                            \
    {                                                                                                                  \
        return 1;                                                                                                      \
    }

} // namespace

// The face passed to SetClientSite and DoVerb, and also the site's answer for IUnknown. Requests
// for a moniker or a container are refused with the out pointer set to null.
struct COleControlSite::XOleClientSite final : IOleClientSite
{
    ZV_SITE_IUNKNOWN
    STDMETHODIMP SaveObject() override { return S_OK; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** ppmk) override
    {
        *ppmk = NULL;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetContainer(IOleContainer** ppContainer) override
    {
        *ppContainer = NULL;
        return E_NOINTERFACE;
    }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }
};

// The frame face, which a control receives from GetWindowContext and not through QuerySite. There
// is no toolbar space and no menu to merge, so border and menu insertion requests are refused,
// while status text and active object notices are accepted and dropped.
struct COleControlSite::XInPlaceFrame final : IOleInPlaceFrame
{
    ZV_SITE_IUNKNOWN
    STDMETHODIMP GetWindow(HWND* phwnd) override
    {
        *phwnd = ::GetAncestor(m_pSite->m_pCtrlCont->m_hWnd, GA_ROOT);
        return S_OK;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
    STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
    STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
    // S_FALSE says the key was not handled here, so the control goes on with it.
    STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }
};

// The face used during in-place activation: the control asks here for its parent window and
// rectangles, and its notices keep m_bInPlaceActive up to date. The parent window is the
// container's own window, so positions are in that window's client coordinates.
struct COleControlSite::XInPlaceSite final : IOleInPlaceSite
{
    ZV_SITE_IUNKNOWN
    STDMETHODIMP GetWindow(HWND* phwnd) override
    {
        *phwnd = m_pSite->m_pCtrlCont->m_hWnd;
        return S_OK;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnInPlaceActivate() override
    {
        m_pSite->m_bInPlaceActive = TRUE;
        return S_OK;
    }
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    // The position comes from m_rect and the clip is the container's whole client area, so a
    // control is cut off only at the container's edge. The frame goes out without AddRef because
    // its count is constant and the site owns it.
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                                  LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo) override
    {
        *ppFrame = m_pSite->m_xFrame;
        *ppDoc = NULL;
        *lprcPosRect = m_pSite->m_rect;
        ::GetClientRect(m_pSite->m_pCtrlCont->m_hWnd, lprcClipRect);
        // The frame information is optional. Its window is the top-level one, found by the frame
        // face, and the accelerator table is empty.
        if (lpFrameInfo != NULL)
        {
            lpFrameInfo->fMDIApp = FALSE;
            m_pSite->m_xFrame->GetWindow(&lpFrameInfo->hwndFrame);
            lpFrameInfo->haccel = NULL;
            lpFrameInfo->cAccelEntries = 0;
        }
        return S_OK;
    }
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override
    {
        m_pSite->m_bInPlaceActive = FALSE;
        return S_OK;
    }
    STDMETHODIMP DiscardUndoState() override { return S_OK; }
    STDMETHODIMP DeactivateAndUndo() override { return S_OK; }
    // A control asks for a new rectangle here and gets it unchanged. It must still be told through
    // SetObjectRects, since the request alone does not move it.
    STDMETHODIMP OnPosRectChange(LPCRECT lprcPosRect) override
    {
        m_pSite->SetObjectRects(*lprcPosRect);
        return S_OK;
    }
};

// The control site face accepts focus, lock and information notices without acting on them. It
// offers no extended control, no coordinate conversion and no property frame.
struct COleControlSite::XControlSite final : IOleControlSite
{
    ZV_SITE_IUNKNOWN
    STDMETHODIMP OnControlInfoChanged() override { return S_OK; }
    STDMETHODIMP LockInPlaceActive(BOOL) override { return S_OK; }
    STDMETHODIMP GetExtendedControl(IDispatch** ppDisp) override
    {
        *ppDisp = NULL;
        return E_NOTIMPL;
    }
    STDMETHODIMP TransformCoords(POINTL*, POINTF*, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP TranslateAccelerator(MSG*, DWORD) override { return S_FALSE; }
    STDMETHODIMP OnFocus(BOOL) override { return S_OK; }
    STDMETHODIMP ShowPropertyFrame() override { return E_NOTIMPL; }
};

// Ambient properties: a control runs in user mode with nothing drawn around it.
struct COleControlSite::XAmbient final : IDispatch
{
    ZV_SITE_IUNKNOWN
    STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override
    {
        *pctinfo = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    STDMETHODIMP Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* pResult, EXCEPINFO*, UINT*) override
    {
        // Reading is the one operation offered, so a call without room for a result is an error.
        // The flags are not looked at.
        if (pResult == NULL)
            return E_POINTER;
        ::VariantInit(pResult);
        switch (dispid)
        {
        case DISPID_AMBIENT_USERMODE:
            V_VT(pResult) = VT_BOOL;
            V_BOOL(pResult) = VARIANT_TRUE;
            return S_OK;
        case DISPID_AMBIENT_UIDEAD:
        case DISPID_AMBIENT_SHOWHATCHING:
        case DISPID_AMBIENT_SHOWGRABHANDLES:
        case DISPID_AMBIENT_MESSAGEREFLECT:
        case DISPID_AMBIENT_DISPLAYASDEFAULT:
            V_VT(pResult) = VT_BOOL;
            V_BOOL(pResult) = VARIANT_FALSE;
            return S_OK;
        // The user's locale, not the system's, so a control formats dates and numbers as the user
        // expects.
        case DISPID_AMBIENT_LOCALEID:
            V_VT(pResult) = VT_I4;
            V_I4(pResult) = (LONG)::GetUserDefaultLCID();
            return S_OK;
        // The result is already VT_EMPTY at this point. The failure code tells the control to use
        // its own default for that property.
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }
};

// Receives the control's events as dispatch calls. It does not share the site's QueryInterface,
// because there IDispatch means the ambient properties, while a connection point asking for
// IDispatch needs this object.
struct COleControlSite::XEventSink final : IDispatch
{
    COleControlSite* m_pSite;
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        // A connection point may ask for the event interface by its own identifier, so that one is
        // accepted as well. This works only once ConnectEvents has filled m_iidEvents, which it
        // does before calling Advise.
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == m_pSite->m_iidEvents)
        {
            *ppv = this;
            return S_OK;
        }
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    // The counts are constant because the site owns the sink. DestroyControl disconnects it before
    // the site's destructor deletes it.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override
    {
        *pctinfo = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    // The control gets S_OK whether or not a handler was found, and also when one threw. An MFC
    // exception is thrown by pointer, so it is deleted here.
    STDMETHODIMP Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* pParams, VARIANT*, EXCEPINFO*, UINT*) override
    {
        // A handler's failure must not unwind into the control's code.
        try
        {
            m_pSite->OnEvent(dispid, pParams);
        }
        catch (CException* e)
        {
            e->Delete();
        }
        catch (...)
        {
        }
        return S_OK;
    }
};

// ---------------------------------------------------------------------------
// Class table

namespace
{
// A class identifier paired with the function that creates its objects inside this program. The
// table holds at most one entry per identifier.
struct ServedClass
{
    CLSID clsid;
    ZvOleCreateFn pfnCreate;
};
// Allocated once and not freed, so the lock still works while other static objects are being
// destroyed at exit.
std::mutex& ClassLock()
{
    static std::mutex* m = new std::mutex;
    return *m;
}
// Callers must hold ClassLock for as long as they use the reference, since adding or erasing an
// entry can move the elements. The table is not freed either, for the same reason as the lock.
std::vector<ServedClass>& ServedClasses()
{
    static std::vector<ServedClass>* v = new std::vector<ServedClass>;
    return *v;
}
} // namespace

// Adds, replaces or removes an entry. A null function removes the class; if the class is not
// listed, a null function changes nothing. Serving the same class twice leaves one entry with the
// later function.
void AFXAPI ZvOleServeClass(REFCLSID clsid, ZvOleCreateFn pfnCreate)
{
    std::lock_guard<std::mutex> g(ClassLock());
    auto& v = ServedClasses();
    for (size_t i = 0; i < v.size(); i++)
    {
        if (v[i].clsid == clsid)
        {
            if (pfnCreate == NULL)
                v.erase(v.begin() + i);
            else
                v[i].pfnCreate = pfnCreate;
            // Leaving at once matters after an erase, because the index no longer refers to the
            // same element.
            return;
        }
    }
    if (pfnCreate != NULL)
        v.push_back({clsid, pfnCreate});
}

// A class served by this program takes precedence over the registered one; everything else goes to
// COM.
HRESULT AFXAPI ZvOleCreateInstance(REFCLSID clsid, REFIID riid, void** ppv)
{
    // The function pointer is copied out and called after the lock is released. The mutex is not
    // recursive, so a creation function that itself creates or serves another class would
    // otherwise deadlock.
    ZvOleCreateFn pfn = NULL;
    {
        std::lock_guard<std::mutex> g(ClassLock());
        for (const ServedClass& c : ServedClasses())
            if (c.clsid == clsid)
                pfn = c.pfnCreate;
    }
    if (pfn != NULL)
        return pfn(riid, ppv);
    return ::CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, riid, ppv);
}

// ---------------------------------------------------------------------------
// Site

COleControlSite::COleControlSite(COleControlContainer* pCtrlCont)
    : m_hWnd(NULL), m_nID(0), m_dwStyle(0), m_pCtrlCont(pCtrlCont), m_pObject(NULL), m_pOleObject(NULL),
      m_pInPlaceObject(NULL), m_pDispatch(NULL), m_iidEvents(IID_NULL), m_dwEventSink(0), m_bInPlaceActive(FALSE),
      m_bSettingRects(FALSE)
{
    // The faces live exactly as long as the site. They need the back pointer before any COM call
    // reaches them, so it is set here, ahead of CreateControl.
    m_xClientSite = new XOleClientSite;
    m_xInPlaceSite = new XInPlaceSite;
    m_xControlSite = new XControlSite;
    m_xAmbient = new XAmbient;
    m_xEventSink = new XEventSink;
    m_xFrame = new XInPlaceFrame;
    m_xClientSite->m_pSite = m_xInPlaceSite->m_pSite = m_xControlSite->m_pSite = this;
    m_xAmbient->m_pSite = m_xEventSink->m_pSite = m_xFrame->m_pSite = this;
}

COleControlSite::~COleControlSite()
{
    // The control must let go of the faces before they are deleted, since closing it calls back
    // into them.
    DestroyControl();
    delete m_xClientSite;
    delete m_xInPlaceSite;
    delete m_xControlSite;
    delete m_xAmbient;
    delete m_xEventSink;
    delete m_xFrame;
}

// Gives out the face for an interface. IUnknown leads to the client site whichever face was asked,
// which keeps the COM identity rule that one object has one IUnknown. No AddRef is needed, because
// the faces do not count references.
HRESULT COleControlSite::QuerySite(REFIID riid, void** ppv)
{
    if (riid == IID_IUnknown || riid == IID_IOleClientSite)
        *ppv = static_cast<IOleClientSite*>(m_xClientSite);
    else if (riid == IID_IOleInPlaceSite || riid == IID_IOleWindow)
        *ppv = static_cast<IOleInPlaceSite*>(m_xInPlaceSite);
    else if (riid == IID_IOleControlSite)
        *ppv = static_cast<IOleControlSite*>(m_xControlSite);
    else if (riid == IID_IDispatch)
        *ppv = static_cast<IDispatch*>(m_xAmbient);
    else
    {
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    return S_OK;
}

// Takes the control from class identifier to visible window. A failure returns at once and leaves
// the pointers gathered so far in the members; the caller then removes the site, whose destructor
// runs DestroyControl and releases whatever is not null.
HRESULT COleControlSite::CreateControl(REFCLSID clsid, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                                       UINT nID)
{
    AfxOleInit();
    HRESULT hr = ZvOleCreateInstance(clsid, IID_IUnknown, (void**)&m_pObject);
    if (FAILED(hr))
        return hr;
    hr = m_pObject->QueryInterface(IID_IOleObject, (void**)&m_pOleObject);
    if (FAILED(hr))
        return hr;
    // Stored before the object first sees the site, because it may ask for its rectangle or fire
    // events during the steps below.
    m_nID = nID;
    m_rect = rect;
    m_dwStyle = dwStyle;

    // Some controls read ambient properties while initialising and declare that they need the site
    // first. For the rest the site is set after InitNew. If the status cannot be read, the flags
    // stay 0 and the later order is used.
    DWORD dwMisc = 0;
    m_pOleObject->GetMiscStatus(DVASPECT_CONTENT, &dwMisc);
    if (dwMisc & OLEMISC_SETCLIENTSITEFIRST)
        m_pOleObject->SetClientSite(m_xClientSite);
    IPersistStreamInit* pInit = NULL;
    if (SUCCEEDED(m_pObject->QueryInterface(IID_IPersistStreamInit, (void**)&pInit)))
    {
        pInit->InitNew();
        pInit->Release();
    }
    if (!(dwMisc & OLEMISC_SETCLIENTSITEFIRST))
        m_pOleObject->SetClientSite(m_xClientSite);
    // A failure here is tolerated: the control still shows, and m_pDispatch stays null, which
    // makes later automation calls throw.
    m_pObject->QueryInterface(IID_IDispatch, (void**)&m_pDispatch);
    ConnectEvents();

    // A separate copy is passed, since the control may call OnPosRectChange during the verb and so
    // rewrite m_rect.
    RECT rc = m_rect;
    hr = m_pOleObject->DoVerb(OLEIVERB_INPLACEACTIVATE, NULL, m_xClientSite, 0, m_pCtrlCont->m_hWnd, &rc);
    if (FAILED(hr))
        return hr;
    // The in-place interface is fetched only after activation. Until then SetObjectRects just
    // records the rectangle.
    if (FAILED(m_pObject->QueryInterface(IID_IOleInPlaceObject, (void**)&m_pInPlaceObject)) ||
        FAILED(m_pInPlaceObject->GetWindow(&m_hWnd)) || m_hWnd == NULL)
        return E_NOTIMPL; // windowless controls are not hosted
    // The site's subclass goes on before CWnd::CreateControl subclasses the window for the
    // wrapper, so the wrapper's procedure ends up on the outside.
    AttachWindow();
    if (lpszWindowName != NULL)
        ::SetWindowText(m_hWnd, lpszWindowName);
    ::ShowWindow(m_hWnd, (dwStyle & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
    // The style bits were not given to a CreateWindow call, as the control made its own window.
    // Visibility, shown without activation, and the disabled state are therefore applied by hand.
    if (dwStyle & WS_DISABLED)
        ::EnableWindow(m_hWnd, FALSE);
    return S_OK;
}

// Finds the outgoing dispatch interface and connects the sink to it. S_FALSE means there is
// nothing to connect to; CreateControl ignores the result, so a control without events is still
// hosted.
HRESULT COleControlSite::ConnectEvents()
{
    IProvideClassInfo2* pInfo2 = NULL;
    if (SUCCEEDED(m_pObject->QueryInterface(IID_IProvideClassInfo2, (void**)&pInfo2)))
    {
        // If this call fails or the interface is missing, m_iidEvents stays IID_NULL and the
        // search below uses enumeration.
        pInfo2->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &m_iidEvents);
        pInfo2->Release();
    }
    IConnectionPointContainer* pCPC = NULL;
    if (FAILED(m_pObject->QueryInterface(IID_IConnectionPointContainer, (void**)&pCPC)))
        return S_FALSE; // a control without events
    IConnectionPoint* pCP = NULL;
    if (m_iidEvents != IID_NULL)
        pCPC->FindConnectionPoint(m_iidEvents, &pCP);
    if (pCP == NULL)
    {
        // No class information: the first connection point is the events'.
        IEnumConnectionPoints* pEnum = NULL;
        if (SUCCEEDED(pCPC->EnumConnectionPoints(&pEnum)))
        {
            ULONG n = 0;
            if (pEnum->Next(1, &pCP, &n) != S_OK)
                pCP = NULL;
            pEnum->Release();
        }
        // The identifier is kept for two later uses: the sink compares against it in
        // QueryInterface, and DestroyControl looks the connection point up by it.
        if (pCP != NULL)
            pCP->GetConnectionInterface(&m_iidEvents);
    }
    // A cookie of 0 in m_dwEventSink stands for no connection, and DestroyControl relies on that.
    HRESULT hr = pCP != NULL ? pCP->Advise(static_cast<IDispatch*>(m_xEventSink), &m_dwEventSink) : S_FALSE;
    if (pCP != NULL)
        pCP->Release();
    pCPC->Release();
    return hr;
}

// Keeps site and window in step while the control's window exists. The site pointer stays valid
// because DestroyControl destroys a window that outlasts the object before the site is gone.
static LRESULT CALLBACK FollowSiteProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR ref)
{
    COleControlSite* pSite = (COleControlSite*)ref;
    if (msg == WM_WINDOWPOSCHANGED && !pSite->m_bSettingRects)
    {
        const WINDOWPOS* wp = (const WINDOWPOS*)lParam;
        // Both flags together mean that neither size nor position changed, as when the window is
        // just shown or restacked. With SWP_NOSIZE alone the window has moved and the branch runs.
        if ((wp->flags & (SWP_NOSIZE | SWP_NOMOVE)) != (SWP_NOSIZE | SWP_NOMOVE))
        {
            // Moved from outside (a layout, an anchor): the object learns its rectangles.
            CRect rc;
            ::GetWindowRect(hWnd, &rc);
            ::MapWindowPoints(NULL, ::GetParent(hWnd), (LPPOINT)&rc, 2);
            // The rectangle is now in the parent's client coordinates, like m_rect. If the two are
            // equal the object already knows its place and is not called.
            if (rc != pSite->m_rect)
                pSite->SetObjectRects(rc);
        }
    }
    else if (msg == WM_NCDESTROY)
    {
        ::RemoveWindowSubclass(hWnd, FollowSiteProc, kSubclassId);
        ::RemoveProp(hWnd, kSiteProp);
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd != NULL && pWnd->m_pCtrlSite == pSite)
            pWnd->m_pCtrlSite = NULL;
        // DestroyControl checks this after closing the object, so that it does not destroy a
        // window that is already gone.
        pSite->m_hWnd = NULL;
    }
    return ::DefSubclassProc(hWnd, msg, wParam, lParam);
}

void COleControlSite::AttachWindow()
{
    ::SetWindowLongPtr(m_hWnd, GWLP_ID, (LONG_PTR)m_nID);
    ::SetProp(m_hWnd, kSiteProp, (HANDLE)this);
    ::SetWindowSubclass(m_hWnd, FollowSiteProc, kSubclassId, (DWORD_PTR)this);
}

// Records the rectangle and passes it to the object with the container's client area as clip. The
// object usually moves its window in response, and the flag makes FollowSiteProc ignore that move
// instead of calling back here.
void COleControlSite::SetObjectRects(const RECT& rect)
{
    m_rect = rect;
    if (m_pInPlaceObject == NULL)
        return;
    CRect clip;
    ::GetClientRect(m_pCtrlCont->m_hWnd, &clip);
    // The old value is restored rather than FALSE, so a nested call does not lift the guard while
    // the outer one is still running.
    BOOL bOld = m_bSettingRects;
    m_bSettingRects = TRUE;
    m_pInPlaceObject->SetObjectRects(&m_rect, &clip);
    m_bSettingRects = bOld;
}

// Takes the control down in the reverse order of its creation. Each pointer is cleared after its
// release, so the method copes with a half-created control and with being called twice.
void COleControlSite::DestroyControl()
{
    if (m_hWnd != NULL)
    {
        CWnd* pWnd = CWnd::FromHandlePermanent(m_hWnd);
        if (pWnd != NULL && pWnd->m_pCtrlSite == this)
            pWnd->m_pCtrlSite = NULL;
        // The subclass goes with WM_NCDESTROY: removed earlier, the system's
        // helper would put back the control's own procedure over the wrapper's.
        ::RemoveProp(m_hWnd, kSiteProp);
    }
    // Events are disconnected first, so that closing the control does not run handlers for a site
    // that is being torn down.
    if (m_dwEventSink != 0 && m_pObject != NULL)
    {
        IConnectionPointContainer* pCPC = NULL;
        IConnectionPoint* pCP = NULL;
        if (SUCCEEDED(m_pObject->QueryInterface(IID_IConnectionPointContainer, (void**)&pCPC)))
        {
            if (SUCCEEDED(pCPC->FindConnectionPoint(m_iidEvents, &pCP)))
            {
                pCP->Unadvise(m_dwEventSink);
                pCP->Release();
            }
            pCPC->Release();
        }
        m_dwEventSink = 0;
    }
    if (m_pInPlaceObject != NULL)
    {
        // Deactivating normally destroys the control's window. FollowSiteProc then sees
        // WM_NCDESTROY and clears m_hWnd during this call.
        m_pInPlaceObject->InPlaceDeactivate();
        m_pInPlaceObject->Release();
        m_pInPlaceObject = NULL;
    }
    if (m_pOleObject != NULL)
    {
        // Close comes before the client site is taken away, since the object may still call the
        // site while closing. After SetClientSite(NULL) it has no reason to use the faces again.
        m_pOleObject->Close(OLECLOSE_NOSAVE);
        m_pOleObject->SetClientSite(NULL);
        m_pOleObject->Release();
        m_pOleObject = NULL;
    }
    if (m_pDispatch != NULL)
    {
        m_pDispatch->Release();
        m_pDispatch = NULL;
    }
    if (m_pObject != NULL)
    {
        m_pObject->Release();
        m_pObject = NULL;
    }
    // A control that left its window behind loses it now.
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    m_hWnd = NULL;
}

void COleControlSite::OnEvent(DISPID dispid, DISPPARAMS* pParams)
{
    // The control's own window object first (a wrapper handling its own
    // control's events), then the window that contains the control.
    HWND hWndCont = m_pCtrlCont->m_hWnd;
    // Before activation has finished there is no window here, and before the wrapper has
    // subclassed it there is no permanent object for it. Events fired that early go straight to
    // the container's window.
    if (m_hWnd != NULL)
    {
        CWnd* pCtrl = CWnd::FromHandlePermanent(m_hWnd);
        // The container sees the event only if the wrapper has no entry for it. Returning at once
        // also keeps this site untouched after a handler that may have removed it.
        if (pCtrl != NULL && zvole::DispatchEvent(pCtrl, m_nID, dispid, pParams))
            return;
    }
    CWnd* pCont = CWnd::FromHandlePermanent(hWndCont);
    if (pCont != NULL)
        zvole::DispatchEvent(pCont, m_nID, dispid, pParams);
}

// Searches the most derived class's map first, then those of its bases, and runs the first entry
// that matches both control and event. A derived entry therefore hides a base entry for the same
// pair. TRUE means that a handler was called, not that it succeeded.
BOOL zvole::DispatchEvent(CCmdTarget* pTarget, UINT nCtlID, DISPID dispid, DISPPARAMS* pParams)
{
    for (const AFX_EVENTSINKMAP* pMap = pTarget->GetEventSinkMap(); pMap != NULL;
         pMap = pMap->pfnGetBaseMap != NULL ? pMap->pfnGetBaseMap() : NULL)
    {
        // A null thunk marks the end of a map's entries, so each table must close with one.
        for (const AFX_EVENTSINKMAP_ENTRY* e = pMap->lpEntries; e->pfnThunk != NULL; e++)
        {
            if (e->nCtlID == nCtlID && e->dispid == dispid)
            {
                e->pfnThunk(pTarget, pParams);
                return TRUE;
            }
        }
    }
    return FALSE;
}

// ---------------------------------------------------------------------------
// Container

static LRESULT CALLBACK ContainerProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR ref)
{
    COleControlContainer* pCont = (COleControlContainer*)ref;
    if (msg == WM_DESTROY)
    {
        // Before the children go: the controls close their own windows.
        LRESULT r = ::DefSubclassProc(hWnd, msg, wParam, lParam);
        // The window and its children still exist during WM_DESTROY, so the controls can be
        // deactivated and closed in an orderly way.
        pCont->DestroyAll();
        return r;
    }
    if (msg == WM_NCDESTROY)
    {
        ::RemoveWindowSubclass(hWnd, ContainerProc, kSubclassId);
        ::RemoveProp(hWnd, kContProp);
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd != NULL && pWnd->m_pCtrlCont == pCont)
            pWnd->m_pCtrlCont = NULL;
        // The container deletes itself with its window's last message. The call below uses only
        // the window handle and the message's own values.
        delete pCont;
    }
    return ::DefSubclassProc(hWnd, msg, wParam, lParam);
}

COleControlContainer::COleControlContainer(HWND hWnd) : m_hWnd(hWnd)
{
    ::SetProp(hWnd, kContProp, (HANDLE)this);
    ::SetWindowSubclass(hWnd, ContainerProc, kSubclassId, (DWORD_PTR)this);
}

COleControlContainer::~COleControlContainer()
{
    DestroyAll();
}

// Finds the container of a window and, if bCreate is set, makes one. Without bCreate a window that
// has none gives null. The property holds one container per window, so repeated calls return the
// same one.
COleControlContainer* PASCAL COleControlContainer::ForWindow(HWND hWnd, BOOL bCreate)
{
    if (hWnd == NULL)
        return NULL;
    COleControlContainer* pCont = (COleControlContainer*)::GetProp(hWnd, kContProp);
    if (pCont == NULL && bCreate)
        pCont = new COleControlContainer(hWnd);
    if (pCont == NULL)
        return NULL;
    // Repeated on each call and not just at creation, because a wrapper may have been attached to
    // the window after the container was made.
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd != NULL)
        pWnd->m_pCtrlCont = pCont;
    // Some descendant is a control: layout code (anchors) of every window up
    // to the top looks for this flag before it tells controls their rectangles.
    for (HWND h = hWnd; h != NULL; h = (::GetWindowLong(h, GWL_STYLE) & WS_CHILD) ? ::GetParent(h) : NULL)
        if ((pWnd = CWnd::FromHandlePermanent(h)) != NULL)
            pWnd->m_nFlags |= WF_OLECTLCONTAINER;
    return pCont;
}

// Works from the handle alone, so it finds the site even when no wrapper object is attached. It
// gives null for a window that is not a control or whose site is being destroyed.
COleControlSite* PASCAL COleControlContainer::SiteFromWindow(HWND hWnd)
{
    return hWnd != NULL ? (COleControlSite*)::GetProp(hWnd, kSiteProp) : NULL;
}

// The new site belongs to the container. A caller whose CreateControl then fails must hand it back
// through RemoveSite.
COleControlSite* COleControlContainer::CreateSite()
{
    COleControlSite* pSite = new COleControlSite(this);
    m_sites.push_back(pSite);
    return pSite;
}

void COleControlContainer::RemoveSite(COleControlSite* pSite)
{
    for (size_t i = 0; i < m_sites.size(); i++)
    {
        if (m_sites[i] == pSite)
        {
            // Taken off the list before it is deleted, because closing the control can send
            // messages that lead back into this container. A pointer that is not on the list is
            // left alone.
            m_sites.erase(m_sites.begin() + i);
            delete pSite;
            return;
        }
    }
}

void COleControlContainer::DestroyAll()
{
    while (!m_sites.empty())
    {
        // Sites go in reverse order of creation. The list is read afresh each time round, so the
        // loop stays correct if closing one control removes another.
        COleControlSite* pSite = m_sites.back();
        m_sites.pop_back();
        delete pSite;
    }
}
