// CIeWebBrowser: a window hosting the WebBrowser control that navigates it,
// hands every navigation to OnBeforeNavigate before it starts, and calls
// page functions through its CWebPage; nvWebBrowser::CIeWebCtrl is the
// facade's engine 1 on top of it.
#pragma once

#include "WebBrowser2.h"
#include "WebPage.h"
#include "nvWebBrowser.h"

#include <utString.h>

class CIeWebBrowser : public CWebBrowser2
{
public:
    CIeWebBrowser() {}
    virtual ~CIeWebBrowser() {}

    virtual void Navigate(const wchar_t* pUrl);
    // Return value unused; set *pCancel to cancel the navigation.
    virtual bool OnBeforeNavigate(const wchar_t* pUrl, int* pCancel) = 0;

    // Binds the document the control holds now, then calls the function;
    // does nothing when the control has no document.
    void CallJavaScript(CString strFunc, CStringArray* pArgs);

    const CString& GetAddress() const { return m_strAddress; }
    const utString_C& GetStatusText() const { return m_statusText; }
    CWebPage& GetPage() { return m_page; }

protected:
    void OnNavigateComplete2(LPDISPATCH pDisp, VARIANT* URL);
    void OnBeforeNavigate2(LPDISPATCH pDisp, VARIANT* URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData,
                           VARIANT* Headers, BOOL* Cancel);
    void OnCommandStateChange(long Command, BOOL Enable);
    void OnStatusTextChange(LPCTSTR Text);
    DECLARE_EVENTSINK_MAP()

    CWebPage m_page;
    CString m_strAddress;
    utString_C m_statusText;
};

class nvWebBrowser::CIeWebCtrl : public CIeWebBrowser
{
public:
    explicit CIeWebCtrl(nvWebBrowser* pOwner) : m_pOwner(pOwner) {}
    bool OnBeforeNavigate(const wchar_t* pUrl, int* pCancel) override;
    virtual void OnNotify(int nValue);

protected:
    nvWebBrowser* m_pOwner;
};
