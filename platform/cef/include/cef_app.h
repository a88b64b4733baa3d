// What stands in for the embedded browser engine: the part of its API that
// the program uses, under the same names, behaving as the program expects
// the engine to, over the WebBrowser control's back ends (zvwebview.h):
//  - CefInitialize with a multi-threaded message loop starts the engine's
//    own UI thread; CefShutdown ends it;
//  - CefBrowserHost::CreateBrowser returns at once; the browser is made on
//    the engine thread, as a window (a view of the chosen back end) that is
//    a child of the given parent, then OnAfterCreated runs on that thread;
//  - CefFrame::LoadURL navigates the view; its before-navigate gives
//    OnBeforeBrowse (true cancels); ExecuteJavaScript runs the text in the
//    document with the platform's control and is recorded (not run) by the
//    text view; a failed load gives OnLoadError with the engine's error
//    codes, ERR_ABORTED (-3) when a newer load replaced it;
//  - CefExecuteProcess returns -1 (the browser process) unless the command
//    line carries "--type=" (a sub-process: it returns 0 at once).
// The browser window answers the test hook's WM_COPYDATA (zvwebview.h).
#pragma once

#include "cef_base.h"

#include <functional>

class CefBrowser;
class CefFrame;
class CefClient;
class CefV8Context;

// ---------------------------------------------------------------------------
// Values and settings

class CefCommandLine : public virtual CefBaseRefCounted
{
};
class CefSchemeRegistrar
{
};
class CefResourceBundleHandler : public virtual CefBaseRefCounted
{
};
class CefDictionaryValue : public virtual CefBaseRefCounted
{
};
class CefRequestContext : public virtual CefBaseRefCounted
{
};
class CefProcessMessage : public virtual CefBaseRefCounted
{
};

enum CefProcessId
{
    PID_BROWSER,
    PID_RENDERER,
};

typedef enum
{
    ERR_NONE = 0,
    ERR_FAILED = -2,
    ERR_ABORTED = -3,
    ERR_FILE_NOT_FOUND = -6,
    ERR_CONNECTION_REFUSED = -102,
    ERR_NAME_NOT_RESOLVED = -105,
    ERR_INVALID_URL = -300,
    ERR_UNKNOWN_URL_SCHEME = -302,
} cef_errorcode_t;

struct CefMainArgs
{
    CefMainArgs() : instance(NULL) {}
    explicit CefMainArgs(HINSTANCE hInstance) : instance(hInstance) {}
    HINSTANCE instance;
};

struct CefSettings
{
    size_t size = sizeof(CefSettings);
    int no_sandbox = 0;
    int multi_threaded_message_loop = 0;
    int windowless_rendering_enabled = 0;
    int log_severity = 0;
};

struct CefBrowserSettings
{
    size_t size = sizeof(CefBrowserSettings);
};

struct CefRect
{
    int x = 0, y = 0, width = 0, height = 0;
    CefRect() {}
    CefRect(int x_, int y_, int w, int h) : x(x_), y(y_), width(w), height(h) {}
};

struct CefWindowInfo
{
    HWND parent_window = NULL;
    DWORD style = 0;
    int x = 0, y = 0, width = 0, height = 0;
    // The browser as a child window of parent at rect (x, y, width, height),
    // style WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP.
    void SetAsChild(HWND parent, const CefRect& rect)
    {
        parent_window = parent;
        style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP | WS_VISIBLE;
        x = rect.x;
        y = rect.y;
        width = rect.width;
        height = rect.height;
    }
};

// ---------------------------------------------------------------------------
// Browsers, frames, requests

class CefRequest : public virtual CefBaseRefCounted
{
public:
    virtual CefString GetURL() = 0;
};

class CefFrame : public virtual CefBaseRefCounted
{
public:
    virtual void LoadURL(const CefString& url) = 0;
    virtual void ExecuteJavaScript(const CefString& code, const CefString& script_url, int start_line) = 0;
    virtual CefString GetURL() = 0;
    virtual bool IsMain() = 0;
    virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
};

class CefBrowserHost : public virtual CefBaseRefCounted
{
public:
    // Returns at once; the client's OnAfterCreated reports the browser.
    static bool CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, const CefString& url,
                              const CefBrowserSettings& settings, CefRefPtr<CefDictionaryValue> extra_info,
                              CefRefPtr<CefRequestContext> request_context);
    virtual HWND GetWindowHandle() = 0;
    virtual void CloseBrowser(bool force_close) = 0;
    virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
};

class CefBrowser : public virtual CefBaseRefCounted
{
public:
    virtual CefRefPtr<CefBrowserHost> GetHost() = 0;
    virtual CefRefPtr<CefFrame> GetMainFrame() = 0;
    virtual int GetIdentifier() = 0;
    virtual bool IsSame(CefRefPtr<CefBrowser> that) = 0;
};

// ---------------------------------------------------------------------------
// Handlers of the client

class CefDisplayHandler : public virtual CefBaseRefCounted
{
public:
    virtual void OnAddressChange(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString&) {}
    virtual void OnTitleChange(CefRefPtr<CefBrowser>, const CefString&) {}
    virtual void OnStatusMessage(CefRefPtr<CefBrowser>, const CefString&) {}
};

class CefLifeSpanHandler : public virtual CefBaseRefCounted
{
public:
    virtual void OnAfterCreated(CefRefPtr<CefBrowser>) {}
    virtual bool DoClose(CefRefPtr<CefBrowser>) { return false; }
    virtual void OnBeforeClose(CefRefPtr<CefBrowser>) {}
};

class CefLoadHandler : public virtual CefBaseRefCounted
{
public:
    typedef cef_errorcode_t ErrorCode;
    virtual void OnLoadingStateChange(CefRefPtr<CefBrowser>, bool, bool, bool) {}
    virtual void OnLoadStart(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, int) {}
    virtual void OnLoadEnd(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, int) {}
    virtual void OnLoadError(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, ErrorCode, const CefString&, const CefString&)
    {
    }
};

class CefRequestHandler : public virtual CefBaseRefCounted
{
public:
    // true cancels the navigation.
    virtual bool OnBeforeBrowse(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefRequest>, bool, bool)
    {
        return false;
    }
};

class CefClient : public virtual CefBaseRefCounted
{
public:
    virtual CefRefPtr<CefDisplayHandler> GetDisplayHandler() { return nullptr; }
    virtual CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() { return nullptr; }
    virtual CefRefPtr<CefLoadHandler> GetLoadHandler() { return nullptr; }
    virtual CefRefPtr<CefRequestHandler> GetRequestHandler() { return nullptr; }
    virtual bool OnProcessMessageReceived(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefProcessId,
                                          CefRefPtr<CefProcessMessage>)
    {
        return false;
    }
};

// ---------------------------------------------------------------------------
// Script values (the render process's handler route)

class CefV8Value : public virtual CefBaseRefCounted
{
public:
    static CefRefPtr<CefV8Value> CreateString(const CefString& value);
    virtual bool IsString() = 0;
    virtual CefString GetStringValue() = 0;
};
typedef std::vector<CefRefPtr<CefV8Value>> CefV8ValueList;

class CefV8Handler : public virtual CefBaseRefCounted
{
public:
    virtual bool Execute(const CefString& name, CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments,
                         CefRefPtr<CefV8Value>& retval, CefString& exception) = 0;
};

class CefV8Context : public virtual CefBaseRefCounted
{
};

// ---------------------------------------------------------------------------
// The application and its process handlers

class CefBrowserProcessHandler : public virtual CefBaseRefCounted
{
public:
    virtual void OnContextInitialized() {}
    virtual void OnBeforeChildProcessLaunch(CefRefPtr<CefCommandLine>) {}
    virtual void OnScheduleMessagePumpWork(long long) {}
    virtual CefRefPtr<CefClient> GetDefaultClient() { return nullptr; }
};

class CefRenderProcessHandler : public virtual CefBaseRefCounted
{
public:
    virtual void OnContextCreated(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefV8Context>) {}
};

class CefApp : public virtual CefBaseRefCounted
{
public:
    virtual void OnBeforeCommandLineProcessing(const CefString&, CefRefPtr<CefCommandLine>) {}
    virtual void OnRegisterCustomSchemes(CefRawPtr<CefSchemeRegistrar>) {}
    virtual CefRefPtr<CefResourceBundleHandler> GetResourceBundleHandler() { return nullptr; }
    virtual CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() { return nullptr; }
    virtual CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() { return nullptr; }
};

int CefExecuteProcess(const CefMainArgs& args, CefRefPtr<CefApp> application, void* windows_sandbox_info);
bool CefInitialize(const CefMainArgs& args, const CefSettings& settings, CefRefPtr<CefApp> application,
                   void* windows_sandbox_info);
void CefShutdown();
void CefEnableHighDPISupport();

// Encoding helpers
CefString CefBase64Encode(const void* data, size_t data_size);
// Percent-encodes everything but unreserved characters (of the UTF-8 bytes);
// with use_plus spaces become "+".
CefString CefURIEncode(const CefString& text, bool use_plus);
