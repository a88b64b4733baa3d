#include "ExtWA.h"

#include <zvole_site.h>

namespace
{
ExtAnchorOleStep_F g_oleStep = &ExtTellAnchoredControl;

// The control's OLE faces, released on every path out.
struct ControlFaces
{
    IOleObject* ole = NULL;
    IOleInPlaceObject* inPlace = NULL;
    ~ControlFaces()
    {
        if (inPlace != NULL)
            inPlace->Release();
        if (ole != NULL)
            ole->Release();
    }
};

IUnknown* ControlOf(HWND child)
{
    CWnd* wnd = CWnd::FromHandlePermanent(child);
    if (wnd != NULL && wnd->m_pCtrlSite != NULL)
        return wnd->GetControlUnknown();
    // Controls made from a dialog template have no wrapper unless bound: their site still knows them.
    COleControlSite* site = COleControlContainer::SiteFromWindow(child);
    return site != NULL ? site->m_pObject : NULL;
}

void TellPosRect(IOleObject* ole, const RECT& pos)
{
    IOleClientSite* clientSite = NULL;
    if (FAILED(ole->GetClientSite(&clientSite)) || clientSite == NULL)
        return;
    IOleInPlaceSite* inPlaceSite = NULL;
    if (SUCCEEDED(clientSite->QueryInterface(IID_IOleInPlaceSite, (void**)&inPlaceSite)) && inPlaceSite != NULL)
    {
        inPlaceSite->OnPosRectChange(&pos);
        inPlaceSite->Release();
    }
    clientSite->Release();
}
} // namespace

void ExtSetAnchorOleStep(ExtAnchorOleStep_F step)
{
    g_oleStep = step != NULL ? step : &ExtTellAnchoredControl;
}

void ExtTellAnchoredControl(CWnd* parent, HWND child)
{
    IUnknown* control = parent != NULL ? ControlOf(child) : NULL;
    ControlFaces faces;
    if (control == NULL || FAILED(control->QueryInterface(IID_IOleObject, (void**)&faces.ole)) ||
        FAILED(control->QueryInterface(IID_IOleInPlaceObject, (void**)&faces.inPlace)))
        return;
    // In the control's own container: a control below a nested window would
    // otherwise be placed by the anchoring window's coordinates.
    HWND container = ::GetParent(child);
    CRect client, pos;
    ::GetClientRect(container, &client);
    ::GetWindowRect(child, &pos);
    ::MapWindowPoints(NULL, container, (LPPOINT)&pos, 2);
    CSize size = pos.Size();
    HDC dc = ::GetDC(child);
    int dpiX = dc != NULL ? ::GetDeviceCaps(dc, LOGPIXELSX) : 96,
        dpiY = dc != NULL ? ::GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc != NULL)
        ::ReleaseDC(child, dc);
    SIZEL himetric = {::MulDiv(size.cx, 2540, dpiX), ::MulDiv(size.cy, 2540, dpiY)};
    faces.ole->SetExtent(DVASPECT_CONTENT, &himetric);
    faces.inPlace->SetObjectRects(&pos, &client);
    TellPosRect(faces.ole, pos);
}

ExtAnchorOleStep_F ExtGetAnchorOleStep()
{
    return g_oleStep;
}

ExtAnchorRecord ExtMakeAnchor(const RECT& rc, int cx, int cy, int l, int t, int r, int b)
{
    if (r == -1 && b == -1)
    {
        r = l;
        b = t;
    }
    // Truncated toward zero here, rounded by MulDiv at relayout: a child may
    // move by one pixel at the first relayout, as it always did.
    ExtAnchorRecord a;
    a.leftPercent = l;
    a.topPercent = t;
    a.leftOffset = rc.left - l * cx / 100;
    a.topOffset = rc.top - t * cy / 100;
    a.rightPercent = r;
    a.bottomPercent = b;
    a.rightOffset = rc.right - r * cx / 100;
    a.bottomOffset = rc.bottom - b * cy / 100;
    return a;
}

RECT ExtPlaceAnchored(const ExtAnchorRecord& a, int cx, int cy)
{
    RECT rc;
    rc.left = ::MulDiv(cx, a.leftPercent, 100) + a.leftOffset;
    rc.top = ::MulDiv(cy, a.topPercent, 100) + a.topOffset;
    rc.right = ::MulDiv(cx, a.rightPercent, 100) + a.rightOffset;
    rc.bottom = ::MulDiv(cy, a.bottomPercent, 100) + a.bottomOffset;
    return rc;
}
