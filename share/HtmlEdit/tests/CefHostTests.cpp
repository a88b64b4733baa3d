// The embedded engine's host over the engine stand-in: error pages, the
// browser filling its window, two windows at once, and several Navigate
// calls before the browser exists.
#include "WebTestUtil.h"

#include <CefWebBrowserV2.h>

#include <wincrypt.h>

namespace
{

// A frame without an engine: it keeps the addresses it is told to load and answers the rest with
// fixed values, so OnLoadError can be called directly and its page read back.
class CFrameProbe : public CefFrame
{
public:
    void LoadURL(const CefString& url) override { loaded.push_back(url.ToWString()); }
    void ExecuteJavaScript(const CefString&, const CefString&, int) override {}
    CefString GetURL() override { return L""; }
    bool IsMain() override { return true; }
    CefRefPtr<CefBrowser> GetBrowser() override { return nullptr; }
    std::vector<std::wstring> loaded;
    IMPLEMENT_REFCOUNTING(CFrameProbe);
};

// Gets the HTML back out of a data address. Any other address gives a fixed text that no expected
// page equals, so the failed comparison shows the reason.
std::string DecodeDataAddress(const std::wstring& url)
{
    const std::wstring prefix = L"data:text/html;base64,";
    if (url.compare(0, prefix.size(), prefix) != 0)
        return "<not a base64 HTML data address>";
    std::string b64;
    for (size_t i = prefix.size(); i < url.size(); i++)
    {
        // Base64 characters such as "=" may arrive percent-encoded: "%3D" becomes "=" again. The
        // bound makes sure both digits exist, and i += 2 together with the loop's own step passes
        // all three characters.
        if (url[i] == L'%' && i + 2 < url.size())
        {
            b64 += (char)wcstoul(url.substr(i + 1, 2).c_str(), NULL, 16);
            i += 2;
        }
        else
            b64 += (char)url[i];
    }
    // The first call only asks for the decoded size; in the second, n is the room in the buffer on
    // entry.
    DWORD n = 0;
    ::CryptStringToBinaryA(b64.c_str(), (DWORD)b64.size(), CRYPT_STRING_BASE64, NULL, &n, NULL, NULL);
    std::string out(n, '\0');
    ::CryptStringToBinaryA(b64.c_str(), (DWORD)b64.size(), CRYPT_STRING_BASE64, (BYTE*)&out[0], &n, NULL, NULL);
    return out;
}

// The host control with its creation reduced to a parent and a rectangle, plus helpers that look
// at its child windows from outside. The border it is created with makes its client area 2 pixels
// smaller each way than the rectangle.
class CHostedBrowser : public CCefWebBrowserV2
{
public:
    bool Make(CWnd* pParent, const CRect& rc)
    {
        return Create(NULL, NULL, WS_CHILD | WS_VISIBLE | WS_BORDER, rc, pParent, 10001, NULL) != FALSE;
    }
    HWND Browser() const { return ::GetWindow(m_hWnd, GW_CHILD); }
    int ChildCount() const
    {
        int n = 0;
        // Counts direct children only, so the view inside a browser window does not add to the
        // number.
        for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
            n++;
        return n;
    }
    bool BrowserFills() const
    {
        HWND h = Browser();
        if (h == NULL)
            return false;
        // GetWindowRect answers in screen coordinates, so both corners are mapped into the host's
        // client area before comparing. Equality then covers position as well as size: with a 298
        // x 198 client area the browser must be at exactly 0, 0, 298, 198.
        CRect client, rc;
        ::GetClientRect(m_hWnd, &client);
        ::GetWindowRect(h, &rc);
        ::MapWindowPoints(NULL, m_hWnd, (LPPOINT)&rc, 2);
        return rc == client;
    }
};

} // namespace

TEST(CefHost, LoadErrorShowsTheEscapedErrorPageAndAnAbortedLoadNone)
{
    CefRefPtr<CCefClientHandlerV2> handler(new CCefClientHandlerV2(NULL));
    CefRefPtr<CFrameProbe> frame(new CFrameProbe);
    handler->OnLoadError(nullptr, frame.get(), ERR_FILE_NOT_FOUND, L"ERR_<FILE>_NOT_FOUND",
                         L"file:///C:/a&b/<x>\"y\".htm");
    ASSERT_EQ(1u, frame->loaded.size());
    EXPECT_EQ("<html><body bgcolor=\"white\"><h2>Failed to load URL file:///C:/a&amp;b/&lt;x&gt;&quot;y&quot;.htm"
              " with error ERR_&lt;FILE&gt;_NOT_FOUND (-6).</h2></body></html>",
              DecodeDataAddress(frame->loaded[0]));
    // Non-ASCII text goes into the page as UTF-8.
    handler->OnLoadError(nullptr, frame.get(), ERR_NAME_NOT_RESOLVED, L"x", L"http://z\u00FCrich.test/");
    ASSERT_EQ(2u, frame->loaded.size());
    EXPECT_NE(std::string::npos,
              DecodeDataAddress(frame->loaded[1]).find("http://z\xC3\xBCrich.test/ with error x (-105)"));

    // The engine reports ERR_ABORTED for a load that was cancelled, as command addresses are; an
    // error page would then replace the page being shown. The count stays at the 2 from the calls
    // above.
    handler->OnLoadError(nullptr, frame.get(), ERR_ABORTED, L"ERR_ABORTED", L"file:///x.htm");
    EXPECT_EQ(2u, frame->loaded.size());
}

TEST(CefHost, FailedLoadThroughTheEngineShowsTheErrorPage)
{
    CTestHost host;
    CHostedBrowser browser;
    ASSERT_TRUE(browser.Make(&host, CRect(0, 0, 300, 200)));
    std::wstring missing = L"file:///C:/no/such/page.htm";
    zvweb::ClearRecord();
    browser.Navigate(missing.c_str());
    // The error page is itself loaded from a data address, so the wait is for that second load and
    // not merely for the error.
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            for (const zvweb::RecordEntry& e : RecordOf(zvweb::recLoad))
                if (e.address.compare(0, 5, L"data:") == 0)
                    return true;
            return false;
        }));
    std::vector<zvweb::RecordEntry> errors = RecordOf(zvweb::recLoadError);
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ(missing, errors[0].address);
    std::wstring data;
    // Leaves the address of the last load in data, which is the error page.
    for (const zvweb::RecordEntry& e : RecordOf(zvweb::recLoad))
        data = e.address;
    EXPECT_EQ("<html><body bgcolor=\"white\"><h2>Failed to load URL file:///C:/no/such/page.htm with error "
              "ERR_FILE_NOT_FOUND (-6).</h2></body></html>",
              DecodeDataAddress(data));
}

TEST(CefHost, BrowserFillsTheWindowAfterCreationAndEachResize)
{
    CTestHost host;
    CHostedBrowser browser;
    ASSERT_TRUE(browser.Make(&host, CRect(0, 0, 200, 100)));
    browser.MoveWindow(10, 10, 300, 150); // before the browser exists: nothing to move
    // Creating and moving the host window makes no browser; the first Navigate does.
    EXPECT_EQ((HWND)NULL, browser.Browser());
    std::wstring page = WritePage(L"size.htm", L"<h1>size</h1>", false);
    browser.Navigate(page.c_str());
    // Creation may have started with the 300 x 150 size, so the wait below passes only if the
    // browser ends up at the later one.
    browser.MoveWindow(10, 10, 320, 170); // while it is being created
    ASSERT_TRUE(PumpUntil([&] { return browser.BrowserFills(); }));
    // Shrinks, grows and shrinks again, so that both directions are covered.
    const CSize sizes[] = {{250, 120}, {400, 300}, {40, 30}};
    for (const CSize& s : sizes)
    {
        browser.MoveWindow(0, 0, s.cx, s.cy);
        EXPECT_TRUE(PumpUntil([&] { return browser.BrowserFills(); })) << s.cx << "x" << s.cy;
    }
    // The view inside the browser window fills it too.
    HWND hView = ::GetWindow(browser.Browser(), GW_CHILD);
    // Only sizes can be compared: the client rectangle starts at 0, 0 while the view's rectangle
    // is in screen coordinates.
    CRect rcView, rcBrowser;
    ::GetClientRect(browser.Browser(), &rcBrowser);
    ::GetWindowRect(hView, &rcView);
    EXPECT_EQ(rcBrowser.Size(), rcView.Size());
}

TEST(CefHost, TwoWindowsKeepTheirOwnBrowserAtTheirOwnSize)
{
    CTestHost host;
    CHostedBrowser a, b;
    ASSERT_TRUE(a.Make(&host, CRect(0, 0, 200, 100)));
    ASSERT_TRUE(b.Make(&host, CRect(210, 0, 450, 300)));
    std::wstring pageA = WritePage(L"a.htm", L"<p>a</p>", false);
    std::wstring pageB = WritePage(L"b.htm", L"<p>b</p>", true);
    a.Navigate(pageA.c_str());
    b.Navigate(pageB.c_str());
    ASSERT_TRUE(PumpUntil([&] { return a.BrowserFills() && b.BrowserFills(); }));
    EXPECT_NE(a.Browser(), b.Browser());
    // Only b is resized. The check of a's size afterwards shows that the resize did not reach the
    // other window's browser.
    b.MoveWindow(210, 0, 100, 80);
    ASSERT_TRUE(PumpUntil([&] { return b.BrowserFills(); }));
    CRect rcA;
    ::GetClientRect(a.Browser(), &rcA);
    EXPECT_EQ(CSize(200 - 2, 100 - 2), rcA.Size()); // inside a's border
    EXPECT_EQ(1, a.ChildCount());
    EXPECT_EQ(1, b.ChildCount());
}

TEST(CefHost, NavigateBeforeTheBrowserExistsMakesOneBrowserThatShowsTheLastAddress)
{
    CTestHost host;
    CHostedBrowser browser;
    ASSERT_TRUE(browser.Make(&host, CRect(0, 0, 200, 100)));
    std::wstring p1 = WritePage(L"n1.htm", L"<p>1</p>", false);
    std::wstring p2 = WritePage(L"n2.htm", L"<p>2</p>", false);
    std::wstring p3 = WritePage(L"n3.htm", L"<p>3</p>", false);
    zvweb::ClearRecord();
    // Nothing is pumped on this thread between the three calls, so the later ones come while the
    // browser is still being made.
    browser.Navigate(p1.c_str());
    browser.Navigate(p2.c_str());
    browser.Navigate(p3.c_str());
    ASSERT_TRUE(PumpUntil([&] { return HasLoad(p3); }));
    // The extra time lets a second browser or a late load of the second page appear before the
    // checks that rule them out.
    PumpFor(100);
    EXPECT_EQ(1, browser.ChildCount());
    // The first page is not checked, since the browser may already have been started with it.
    EXPECT_FALSE(HasLoad(p2));
    std::vector<zvweb::RecordEntry> loads = RecordOf(zvweb::recLoad);
    ASSERT_FALSE(loads.empty());
    EXPECT_EQ(p3, loads.back().address);
    // Script calls reach the browser once it exists.
    zvweb::ClearRecord();
    browser.ExecuteJavaScript(L"x();");
    ASSERT_TRUE(PumpUntil([&] { return !RecordOf(zvweb::recScript).empty(); }));
    EXPECT_EQ(L"x();", RecordOf(zvweb::recScript)[0].name);
}

TEST(CefHost, JsCmdRouteQueuesTheFirstStringArgument)
{
    // The owner never gets a window here; the route only needs its command queue.
    CHostedBrowser owner;
    CefRefPtr<CCefV8HandlerV2> handler(new CCefV8HandlerV2(&owner));
    CefRefPtr<CefV8Value> ret;
    CefString exception;
    CefV8ValueList args{CefV8Value::CreateString(L"cmd:zoom:3")};
    EXPECT_TRUE(handler->Execute(L"jsCmd", nullptr, args, ret, exception));
    // A call without arguments still counts as handled but adds nothing, and an unknown function
    // name is refused. That is why one entry is expected after three calls.
    EXPECT_TRUE(handler->Execute(L"jsCmd", nullptr, CefV8ValueList(), ret, exception));
    EXPECT_FALSE(handler->Execute(L"other", nullptr, args, ret, exception));
    ASSERT_EQ(1, (int)owner.m_cmdQueue.GetCount());
    EXPECT_EQ(CString(L"cmd:zoom:3"), owner.m_cmdQueue.GetHead());
    // The queue's lock count must be back at zero, including after the call that added nothing.
    EXPECT_EQ(0, owner.m_cmdQueue.m_nLock);
}

TEST(CefHost, CloseAllClosesEveryBrowserOnTheEngineThread)
{
    // In the main process CefExecuteProcess returns -1 at once, meaning that the caller should
    // carry on.
    EXPECT_EQ(-1, CefExecuteProcess(CefMainArgs(::GetModuleHandle(NULL)), nullptr, nullptr));
    CTestHost host;
    CHostedBrowser browser;
    ASSERT_TRUE(browser.Make(&host, CRect(0, 0, 200, 100)));
    std::wstring page = WritePage(L"close.htm", L"<p>close</p>", false);
    browser.Navigate(page.c_str());
    ASSERT_TRUE(PumpUntil([&] { return browser.Browser() != NULL; }));
    // Shows that the close request below is made from a thread other than the engine's, so the
    // handler has to pass it on itself. The browser window therefore disappears later, and the
    // test waits for that.
    EXPECT_FALSE(CefCurrentlyOn(TID_UI));
    browser.GetClientHandler()->CloseAllBrowsers(false);
    EXPECT_TRUE(PumpUntil([&] { return browser.Browser() == NULL; }));
}
