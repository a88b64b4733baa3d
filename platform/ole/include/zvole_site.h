// The control site and container of the control-hosting layer: a container
// per window that hosts controls, a site per control. The site is the
// control's client site, in-place site and frame, answers its ambient
// properties, receives its events through the control's connection point and
// keeps the control's window where the site's rectangle is. The control's
// window is a direct child of the container window and carries the control
// identifier, so GetDlgItem and layout code find it like any control.
#pragma once

#include <afxdisp.h>
#include <ocidl.h>

#include <vector>

// Serves a class identifier in-process, before the system's registry is
// asked (the stand-ins of controls that cannot be had here register so).
typedef HRESULT (*ZvOleCreateFn)(REFIID riid, void** ppv);
void AFXAPI ZvOleServeClass(REFCLSID clsid, ZvOleCreateFn pfnCreate); // NULL: serve no more
// The class table first, then the system (in-process, then local servers).
HRESULT AFXAPI ZvOleCreateInstance(REFCLSID clsid, REFIID riid, void** ppv);

class COleControlContainer;

class COleControlSite
{
public:
    COleControlSite(COleControlContainer* pCtrlCont);
    ~COleControlSite();

    // Creates the control, activates it in place in the container window at
    // rect and gives its window the identifier nID.
    HRESULT CreateControl(REFCLSID clsid, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, UINT nID);
    // Deactivates and closes the control; its window goes with it.
    void DestroyControl();

    // Automation on the control's dispatch interface; throws COleException
    // or COleDispatchException as the class library does.
    void InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo,
                       va_list argList);
    void GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp);
    void SetPropertyV(DISPID dwDispID, VARTYPE vtProp, va_list argList);

    // Tells the in-place object its new rectangles (the window follows).
    void SetObjectRects(const RECT& rect);
    void OnEvent(DISPID dispid, DISPPARAMS* pParams);

    HWND m_hWnd; // the control's window
    UINT m_nID;
    CRect m_rect; // position in the container's client area
    DWORD m_dwStyle;
    COleControlContainer* m_pCtrlCont;
    IUnknown* m_pObject; // the control (counted)
    IOleObject* m_pOleObject;
    IOleInPlaceObject* m_pInPlaceObject;
    IDispatch* m_pDispatch;
    IID m_iidEvents;
    DWORD m_dwEventSink;
    BOOL m_bInPlaceActive;
    BOOL m_bSettingRects;

    // COM faces of the site; their counts do not own it (the container does).
    struct XOleClientSite;
    struct XInPlaceSite;
    struct XControlSite;
    struct XAmbient;
    struct XEventSink;
    struct XInPlaceFrame;
    XOleClientSite* m_xClientSite;
    XInPlaceSite* m_xInPlaceSite;
    XControlSite* m_xControlSite;
    XAmbient* m_xAmbient;
    XEventSink* m_xEventSink;
    XInPlaceFrame* m_xFrame;

    HRESULT QuerySite(REFIID riid, void** ppv);

private:
    HRESULT ConnectEvents();
    void AttachWindow();
};

class COleControlContainer
{
public:
    explicit COleControlContainer(HWND hWnd);
    ~COleControlContainer();

    // The container of a window, made on first use.
    static COleControlContainer* PASCAL ForWindow(HWND hWnd, BOOL bCreate);
    // The site whose control owns hWnd (a window property), or NULL.
    static COleControlSite* PASCAL SiteFromWindow(HWND hWnd);

    COleControlSite* CreateSite();
    void RemoveSite(COleControlSite* pSite);
    void DestroyAll();

    HWND m_hWnd;
    std::vector<COleControlSite*> m_sites;
};
