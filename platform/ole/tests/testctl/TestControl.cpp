// A tiny ActiveX control of the tests' own: in-place activation in its own
// window, a few properties, a method that fires an event, and a report of
// the rectangles its site gave it. The tests register it in the test Wine
// prefix only while they run.
//   dispid 1 Caption (text, get/put)   2 Value (long, get/put)
//   3 Fire(long value, text) -> event 1 Changed(long, text, BOOL* handled)
//   4 ObjectRects (text "l,t,r,b" of the last SetObjectRects, get)
//   5 Activations (long, get)          6 LastHandled (long, get)
//   7 Extent (text "cx,cy" in HIMETRIC of the last SetExtent, get)
#include <windows.h>
#include <ole2.h>
#include <olectl.h>
#include <ocidl.h>

#include "zvole_control.h"

#include <string>
#include <vector>

namespace
{

// {5A56C7E1-0B1A-4D6E-9F21-7E3C6A0B5D11}
const CLSID CLSID_TestControl = {0x5A56C7E1, 0x0B1A, 0x4D6E, {0x9F, 0x21, 0x7E, 0x3C, 0x6A, 0x0B, 0x5D, 0x11}};
// {5A56C7E2-0B1A-4D6E-9F21-7E3C6A0B5D11}: its events
const IID DIID_TestControlEvents = {0x5A56C7E2, 0x0B1A, 0x4D6E, {0x9F, 0x21, 0x7E, 0x3C, 0x6A, 0x0B, 0x5D, 0x11}};
// Text form of CLSID_TestControl, used to build registry keys. The test fixture repeats the
// identifier as a structure and in its dialog template, so all of them have to change together.
const wchar_t kClsidText[] = L"{5A56C7E1-0B1A-4D6E-9F21-7E3C6A0B5D11}";
const wchar_t kProgId[] = L"Zentrova.TestControl";
const wchar_t kClasses[] = L"Software\\Classes\\";

// Set when the DLL is loaded. Registration needs it to find the path of this DLL and not that of
// the program.
HMODULE g_module = NULL;
LONG g_objects = 0;

// A control whose state the tests read back through Invoke. The container sets a site, DoVerb
// opens the window there, SetObjectRects follows each move, and InPlaceDeactivate takes the window
// away. Sinks registered through m_point receive the event when Fire is called, and what they
// answer is kept in m_lastHandled.
class CTestControl final : public CZvControlUnknown
{
public:
    CTestControl() : CZvControlUnknown(DIID_TestControlEvents), m_point(this) { InterlockedIncrement(&g_objects); }

    // IDispatch
    STDMETHODIMP GetTypeInfoCount(UINT* p) override
    {
        *p = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    // Handles puts first, then the method, then gets. Fire must come before the test of pResult,
    // since a caller that wants no result may pass a null one.
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD wFlags, DISPPARAMS* dp, VARIANT* pResult, EXCEPINFO* pExcep,
                        UINT*) override
    {
        VARIANT tmp;
        VariantInit(&tmp);
        if (wFlags & DISPATCH_PROPERTYPUT)
        {
            if (dp == NULL || dp->cArgs != 1)
                return DISP_E_BADPARAMCOUNT;
            // The conversion accepts any type that can become the stored one. A value that can't
            // be converted ends in the same DISP_E_MEMBERNOTFOUND as an unknown dispid.
            if (id == 1 && SUCCEEDED(VariantChangeType(&tmp, &dp->rgvarg[0], 0, VT_BSTR)))
                m_caption = V_BSTR(&tmp);
            else if (id == 2 && SUCCEEDED(VariantChangeType(&tmp, &dp->rgvarg[0], 0, VT_I4)))
                m_value = V_I4(&tmp);
            else
                return DISP_E_MEMBERNOTFOUND;
            VariantClear(&tmp);
            return S_OK;
        }
        if (id == 3 && (wFlags & DISPATCH_METHOD))
        {
            if (dp == NULL || dp->cArgs != 2)
                return DISP_E_BADPARAMCOUNT;
            VARIANT v, t;
            VariantInit(&v);
            VariantInit(&t);
            // Arguments arrive last first: for Fire(7, "seven") rgvarg[1] holds 7 and rgvarg[0]
            // the text.
            VariantChangeType(&v, &dp->rgvarg[1], 0, VT_I4);
            VariantChangeType(&t, &dp->rgvarg[0], 0, VT_BSTR);
            if (V_I4(&v) < 0)
            {
                // A failure the way servers report one: an exception record.
                pExcep->wCode = 1001;
                pExcep->bstrDescription = SysAllocString(L"negative value");
                VariantClear(&t);
                return DISP_E_EXCEPTION;
            }
            FireChanged(V_I4(&v), V_BSTR(&t));
            VariantClear(&t);
            return S_OK;
        }
        if (pResult == NULL || !(wFlags & DISPATCH_PROPERTYGET))
            return DISP_E_MEMBERNOTFOUND;
        // The result is treated as raw output: what it held before is not released. Strings
        // allocated below belong to the caller.
        VariantInit(pResult);
        switch (id)
        {
        case 1:
            V_VT(pResult) = VT_BSTR;
            V_BSTR(pResult) = SysAllocString(m_caption.c_str());
            return S_OK;
        case 2:
            V_VT(pResult) = VT_I4;
            V_I4(pResult) = m_value;
            return S_OK;
        case 4:
        {
            wchar_t buf[64];
            swprintf(buf, 64, L"%ld,%ld,%ld,%ld", m_rects.left, m_rects.top, m_rects.right, m_rects.bottom);
            V_VT(pResult) = VT_BSTR;
            V_BSTR(pResult) = SysAllocString(buf);
            return S_OK;
        }
        case 5:
            V_VT(pResult) = VT_I4;
            V_I4(pResult) = m_activations;
            return S_OK;
        case 6:
            V_VT(pResult) = VT_I4;
            V_I4(pResult) = m_lastHandled;
            return S_OK;
        case 7:
        {
            wchar_t buf[32];
            swprintf(buf, 32, L"%ld,%ld", m_extent.cx, m_extent.cy);
            V_VT(pResult) = VT_BSTR;
            V_BSTR(pResult) = SysAllocString(buf);
            return S_OK;
        }
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* p) override
    {
        // The new site is counted before the old one is released, so setting the same site again
        // can't destroy it in between.
        if (p)
            p->AddRef();
        if (m_pSite)
            m_pSite->Release();
        m_pSite = p;
        return S_OK;
    }
    STDMETHODIMP GetClientSite(IOleClientSite** pp) override
    {
        *pp = m_pSite;
        if (m_pSite)
            m_pSite->AddRef();
        return S_OK;
    }
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP Close(DWORD) override { return InPlaceDeactivate(); }
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    // Every verb means the same here: open the window in place. With a window already open nothing
    // happens and the count stays, so Activations 1 in the tests means one real activation.
    STDMETHODIMP DoVerb(LONG, LPMSG, IOleClientSite*, LONG, HWND, LPCRECT) override
    {
        if (m_hWnd != NULL)
            return S_OK;
        HWND hParent = NULL;
        HRESULT hr = ZvBeginInPlace(m_pSite, hParent, m_rects);
        // E_UNEXPECTED goes back unchanged; any other result but S_OK opens no window and ends as
        // E_FAIL.
        if (hr == E_UNEXPECTED)
            return hr;
        if (hr == S_OK)
        {
            // The rectangle holds edges and the window wants a size: 10,20,110,70 becomes 100 by
            // 50 at 10,20.
            m_hWnd = CreateWindowExW(0, L"STATIC", L"test control", WS_CHILD | SS_WHITERECT, m_rects.left, m_rects.top,
                                     m_rects.right - m_rects.left, m_rects.bottom - m_rects.top, hParent, NULL,
                                     g_module, NULL);
            m_activations++;
        }
        return m_hWnd != NULL ? S_OK : E_FAIL;
    }
    STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* p) override
    {
        *p = CLSID_TestControl;
        return S_OK;
    }
    STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
    STDMETHODIMP SetExtent(DWORD aspect, SIZEL* size) override
    {
        if (aspect != DVASPECT_CONTENT || size == NULL)
            return E_INVALIDARG;
        m_extent = *size;
        return S_OK;
    }
    STDMETHODIMP GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    STDMETHODIMP GetMiscStatus(DWORD, DWORD* p) override
    {
        *p = OLEMISC_INSIDEOUT | OLEMISC_ACTIVATEWHENVISIBLE;
        return S_OK;
    }
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleInPlaceObject
    STDMETHODIMP GetWindow(HWND* p) override
    {
        *p = m_hWnd;
        return m_hWnd ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    // Close comes through here too. Without a window it returns at once, so a second call doesn't
    // tell the site again.
    STDMETHODIMP InPlaceDeactivate() override
    {
        if (m_hWnd == NULL)
            return S_OK;
        DestroyWindow(m_hWnd);
        // Cleared before the site is told, so a call that comes back from the site finds the
        // control already inactive.
        m_hWnd = NULL;
        if (IOleInPlaceSite* pIPS = ZvInPlaceSite(m_pSite))
        {
            pIPS->OnInPlaceDeactivate();
            pIPS->Release();
        }
        return S_OK;
    }
    STDMETHODIMP UIDeactivate() override { return S_OK; }
    // Records the position even without a window, so property 4 can show it before activation. The
    // clip rectangle is ignored.
    STDMETHODIMP SetObjectRects(LPCRECT pos, LPCRECT) override
    {
        m_rects = *pos;
        if (m_hWnd)
            MoveWindow(m_hWnd, pos->left, pos->top, pos->right - pos->left, pos->bottom - pos->top, TRUE);
        return S_OK;
    }
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }

    // IConnectionPointContainer and its one point
private:
    IConnectionPoint* EventPoint() override { return &m_point; }

    // The one connection point; counts go to the control.
    struct CPoint final : CZvConnectionPoint
    {
        CTestControl* m_pOwner;
        explicit CPoint(CTestControl* owner) : CZvConnectionPoint(owner, DIID_TestControlEvents), m_pOwner(owner) {}
        // Keeps the reference from QueryInterface until Unadvise or the control's end. The cookie
        // is the slot index plus one, so the first sink gets 1 and 0 stays invalid.
        STDMETHODIMP Advise(IUnknown* pUnk, DWORD* pCookie) override
        {
            IDispatch* p = NULL;
            if (FAILED(pUnk->QueryInterface(DIID_TestControlEvents, (void**)&p)))
                return CONNECT_E_CANNOTCONNECT;
            m_pOwner->m_sinks.push_back(p);
            *pCookie = (DWORD)m_pOwner->m_sinks.size();
            return S_OK;
        }
        // The slot is emptied, not erased: erasing the first of two sinks would shift the second
        // and make its cookie 2 point past the end.
        STDMETHODIMP Unadvise(DWORD cookie) override
        {
            auto& sinks = m_pOwner->m_sinks;
            if (cookie == 0 || cookie > sinks.size() || sinks[cookie - 1] == NULL)
                return CONNECT_E_NOCONNECTION;
            sinks[cookie - 1]->Release();
            sinks[cookie - 1] = NULL;
            return S_OK;
        }
        STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }
    };

    ~CTestControl() override
    {
        for (IDispatch* p : m_sinks)
            if (p)
                p->Release();
        if (m_pSite)
            m_pSite->Release();
        InterlockedDecrement(&g_objects);
    }

    // Calls the connected sinks in order with one shared flag, so the last to write it decides.
    // With no sinks, or none that answers, m_lastHandled goes from -1 to 0. The text stays the
    // caller's.
    void FireChanged(long value, BSTR text)
    {
        VARIANT_BOOL handled = VARIANT_FALSE;
        VARIANTARG args[3];
        // Dispatch arguments are stored in reverse, so the first parameter goes in the last slot
        // and the by-reference flag in slot 0.
        V_VT(&args[2]) = VT_I4;
        V_I4(&args[2]) = value;
        V_VT(&args[1]) = VT_BSTR;
        V_BSTR(&args[1]) = text;
        V_VT(&args[0]) = VT_BYREF | VT_BOOL;
        V_BOOLREF(&args[0]) = &handled;
        DISPPARAMS dp = {args, NULL, 3, 0};
        for (IDispatch* p : m_sinks)
            if (p)
                p->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &dp, NULL, NULL, NULL);
        m_lastHandled = handled != VARIANT_FALSE ? 1 : 0;
    }

    IOleClientSite* m_pSite = NULL;
    HWND m_hWnd = NULL;
    // Edges in the parent's client coordinates, set at activation and by each SetObjectRects.
    RECT m_rects = {};
    SIZEL m_extent = {};
    std::wstring m_caption;
    long m_value = 0;
    long m_activations = 0;
    long m_lastHandled = -1;
    // Slot n, counted from 0, belongs to cookie n + 1. Null slots are disconnected sinks, which
    // firing and destruction skip.
    std::vector<IDispatch*> m_sinks;
    CPoint m_point;
};

// One static factory serves all requests. Its counts are fixed because it is never freed by a
// client, so QueryInterface can hand it out without AddRef.
class CFactory final : public IClassFactory
{
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IClassFactory)
        {
            *ppv = this;
            return S_OK;
        }
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv) override
    {
        if (pOuter != NULL)
            return CLASS_E_NOAGGREGATION;
        CTestControl* p = new CTestControl;
        HRESULT hr = p->QueryInterface(riid, ppv);
        // Gives up the reference from construction. The caller's one keeps the object, and if the
        // query failed the object is destroyed here.
        p->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};
CFactory g_factory;

// Writes one text value, creating missing keys on the way. A null name sets the key's default
// value.
bool SetValue(const std::wstring& key, const wchar_t* name, const wchar_t* value)
{
    HKEY h;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, NULL, 0, KEY_WRITE, NULL, &h, NULL) != ERROR_SUCCESS)
        return false;
    // The size is in bytes and includes the terminator: "Apartment" has 9 characters, so (9 + 1) *
    // 2 = 20.
    LONG r = RegSetValueExW(h, name, 0, REG_SZ, (const BYTE*)value, (DWORD)((wcslen(value) + 1) * 2));
    RegCloseKey(h);
    return r == ERROR_SUCCESS;
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE hInst, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_module = hInst;
    return TRUE;
}

extern "C" HRESULT __stdcall DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    if (clsid != CLSID_TestControl)
        return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(riid, ppv);
}

extern "C" HRESULT __stdcall DllCanUnloadNow()
{
    return g_objects == 0 ? S_OK : S_FALSE;
}

// Links the program identifier to the class identifier and the class identifier to this DLL's
// path. The chain stops at the first value that can't be written.
extern "C" HRESULT __stdcall DllRegisterServer()
{
    wchar_t path[MAX_PATH + 1] = {};
    if (!GetModuleFileNameW(g_module, path, MAX_PATH))
        return SELFREG_E_CLASS;
    std::wstring clsidKey = std::wstring(kClasses) + L"CLSID\\" + kClsidText;
    std::wstring progKey = std::wstring(kClasses) + kProgId;
    bool ok = SetValue(clsidKey, NULL, L"Zentrova test control") &&
              SetValue(clsidKey + L"\\InprocServer32", NULL, path) &&
              SetValue(clsidKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment") &&
              SetValue(progKey + L"\\CLSID", NULL, kClsidText);
    return ok ? S_OK : SELFREG_E_CLASS;
}

// A class key that is already gone counts as success, so a repeated call succeeds; the result for
// the program identifier is not looked at.
extern "C" HRESULT __stdcall DllUnregisterServer()
{
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, (std::wstring(kClasses) + kProgId).c_str());
    LONG r = RegDeleteTreeW(HKEY_LOCAL_MACHINE, (std::wstring(kClasses) + L"CLSID\\" + kClsidText).c_str());
    return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND ? S_OK : SELFREG_E_CLASS;
}
