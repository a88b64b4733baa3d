// CWebBrowser2: the thin window class through which the information panels
// and the browser facade create the WebBrowser control, navigate it and
// reach its document. It holds no data: the control site keeps the control.
#pragma once

#include <afxwin.h>
#include <afxdisp.h>

class CWebBrowser2 : public CWnd
{
    DECLARE_DYNCREATE(CWebBrowser2)
public:
    CWebBrowser2() {}
    virtual ~CWebBrowser2() {}

    // Creates the control {8856F961-340A-11D0-A96B-00C04FD705A2} as a child
    // of pParentWnd; the class name is ignored. Returns the class library's result.
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, CCreateContext* pContext = NULL) override;

    // Dispatch id 104; failures are thrown as the class library throws them.
    void Navigate(LPCTSTR URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData, VARIANT* Headers);
    void NavigateUrl(LPCTSTR URL) { Navigate(URL, NULL, NULL, NULL, NULL); }
    // Dispatch id 203: the document's dispatch pointer (the caller's
    // reference), NULL when there is no document.
    LPDISPATCH GetDocument();

protected:
    DECLARE_MESSAGE_MAP()
};
