// The WebBrowser control wrapper.
#include "WebBrowser2.h"

#include <zvwebview.h>

IMPLEMENT_DYNCREATE(CWebBrowser2, CWnd)

BEGIN_MESSAGE_MAP(CWebBrowser2, CWnd)
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

BOOL CWebBrowser2::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                          CCreateContext*)
{
    // Has to run before the control is created, since that choice affects where its class comes
    // from.
    zvweb::WebBackEnd(); // decides once where the control's class is served from
    return CreateControl(zvweb::CLSID_WebBrowserControl, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

void CWebBrowser2::Navigate(LPCTSTR URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData, VARIANT* Headers)
{
    // One type code for each argument, in the same order as the InvokeHelper call below; the two
    // must be changed together.
    static const BYTE parms[] = VTS_BSTR VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT;
    InvokeHelper(104, DISPATCH_METHOD, VT_EMPTY, NULL, parms, URL, Flags, TargetFrameName, PostData, Headers);
}

LPDISPATCH CWebBrowser2::GetDocument()
{
    // Starts as NULL so that a call which supplies no document returns NULL.
    LPDISPATCH result = NULL;
    InvokeHelper(203, DISPATCH_PROPERTYGET, VT_DISPATCH, (void*)&result, NULL);
    return result;
}
