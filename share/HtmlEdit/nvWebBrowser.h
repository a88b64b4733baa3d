// nvWebBrowser: the browser facade every map page handler derives from. It
// owns an engine control (0: the embedded engine host, 1: the WebBrowser
// control host), navigates it, calls page functions by name with text
// arguments, and receives the page's "cmd:" addresses in OnCommandUrl.
// Command addresses from the embedded engine arrive on the main thread.
#pragma once

#include <afxwin.h>

class nvWebBrowser
{
public:
    class CCefWebCtrl;
    class CIeWebCtrl;

    nvWebBrowser();
    virtual ~nvWebBrowser();

    // Creates the engine control's window (style 0x50800000, empty rectangle,
    // control id 10001) in pParent; the parent positions it. NULL for an
    // engine other than 0 and 1. Called once per facade.
    virtual CWnd* Create(int nEngine, CWnd* pParent);
    // Does nothing before Create or without a window.
    virtual void CallJavaScript(CString strFunc, CStringArray* pArgs);
    // The handler's answer to an intercepted address (see the bridge below).
    virtual bool OnCommandUrl(const wchar_t* pUrl, int* pCancel) = 0;
    virtual bool OnPageLoaded() = 0;
    virtual void OnNotify(int nValue);

    // Does nothing before Create.
    void Navigate(const wchar_t* pUrl);
    // Writes the page as UTF-8 with byte-order mark and shows it.
    void ShowHtml(CString strHtml, CString strPath);
    // Where a page cannot be had: the control shows one line saying why and
    // gives it as its status text. Does nothing before Create.
    void ShowUnavailable(const wchar_t* pReason);
    // What map pages say when the map service gave no page to show.
    static const wchar_t kMapServiceUnavailable[];

    int GetEngine() const { return m_nEngine; }
    CWnd* GetControl() const { return m_pCtrl; }

    enum
    {
        kControlId = 10001
    };

protected:
    int m_nEngine;
    CWnd* m_pCtrl;
};

// Percent-decoding of texts received from pages: runs of percent-encoded
// bytes are decoded as UTF-8 (a byte that is no part of a valid sequence
// becomes the character of its value); "%" without two hex digits and "+"
// stay as they are.
CString UrlDecode(CString strText);
