// The WebBrowser-control host over the plain-text view: the control
// wrapper, script calls through CWebPage, events through sink maps (of the
// control's own window and of a dialog that places the control by its class
// identifier), the text layout and the back-end probe.
#include <winsock2.h>

#include "WebTestUtil.h"

#include <IeWebBrowser.h>

#include "testctl/TestControlFixture.h"

namespace
{

// Declares one function with three parameters and one with none; a call to another name has to
// fail.
const wchar_t kThreeArgs[] = L"<html><head><script type=\"text/javascript\">\n"
                             L"function three(first, second, third) { }\n"
                             L"function other() { }\n"
                             L"</script></head><body><h1>Trip 12</h1><p>Distance 41.5 km</p></body></html>";

// Notes each address it is asked about, cancels those starting with "cmd:", and can throw on
// request to show how the host copes with a failing hook.
class CTestIe : public CIeWebBrowser
{
public:
    bool OnBeforeNavigate(const wchar_t* pUrl, int* pCancel) override
    {
        seen.push_back(pUrl);
        // Written before the throw below, so the cancel request already stands when the exception
        // leaves the hook.
        if (wcsncmp(pUrl, L"cmd:", 4) == 0)
            *pCancel = 1;
        // MFC exceptions are thrown and caught by pointer, hence the new.
        if (bThrow)
            throw new CMemoryException;
        return true;
    }
    bool Make(CWnd* pParent)
    {
        // MFC routes control events to sink map entries by control id, so the control has to be
        // created under the id reserved for it.
        return Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), pParent, nvWebBrowser::kControlId);
    }
    std::vector<std::wstring> seen;
    bool bThrow = false;
};

// Gives the arguments of the first recorded call of that name, so tests clear the record before
// they repeat a call. The marker text keeps a missing call apart from a call without arguments,
// which gives an empty list.
std::vector<std::wstring> CallsOf(const wchar_t* name)
{
    for (const zvweb::RecordEntry& e : RecordOf(zvweb::recCall))
        if (e.name == name)
            return e.args;
    return {L"<not called>"};
}

} // namespace

TEST(WebBrowser2, IsCreatedDynamicallyByClassNameAndHostsTheControl)
{
    CTestHost host;
    // The lookup works on the registered class name and gives null for a name that no linked class
    // has registered.
    CRuntimeClass* pClass = CRuntimeClass::FromName(L"CWebBrowser2");
    ASSERT_NE(nullptr, pClass);
    CWebBrowser2* pWnd = static_cast<CWebBrowser2*>(pClass->CreateObject());
    ASSERT_NE(nullptr, pWnd);
    ASSERT_TRUE(pWnd->Create(NULL, L"page", WS_CHILD | WS_VISIBLE, CRect(5, 6, 205, 106), &host, 1234));
    EXPECT_EQ(pWnd->m_hWnd, ::GetDlgItem(host.m_hWnd, 1234));
    CRect rc;
    pWnd->GetWindowRect(&rc);
    host.ScreenToClient(&rc);
    EXPECT_EQ(CRect(5, 6, 205, 106), rc);
    // No page has been navigated to yet, so there is no document to hand out.
    EXPECT_EQ(nullptr, pWnd->GetDocument());
    std::wstring page = WritePage(L"wb2.htm", kThreeArgs, true);
    // Clearing first means that HasLoad can only see the load started by the next line.
    zvweb::ClearRecord();
    pWnd->NavigateUrl(page.c_str());
    ASSERT_TRUE(PumpUntil([&] { return HasLoad(page); }));
    LPDISPATCH pDoc = pWnd->GetDocument();
    ASSERT_NE(nullptr, pDoc);
    // GetDocument returned a counted reference, which the caller has to give back.
    pDoc->Release();
    pWnd->DestroyWindow();
    EXPECT_EQ((HWND)NULL, pWnd->m_hWnd);
    HWND hLeft = ::GetDlgItem(host.m_hWnd, 1234);
    // Only serves the failure message: should a window still answer to the id, its class name
    // tells which one was left behind.
    wchar_t cls[64] = L"";
    ::GetClassNameW(hLeft, cls, 64);
    EXPECT_EQ((HWND)NULL, hLeft) << CStringA(cls).GetString();
    // CreateObject allocated the object, and destroying its window did not free it.
    delete pWnd;
}

TEST(WebBrowser2, MovingTheControlWindowMovesTheView)
{
    CTestHost host;
    CWebBrowser2 wnd;
    ASSERT_TRUE(wnd.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &host, 77));
    wnd.MoveWindow(20, 30, 150, 60);
    CRect rc;
    wnd.GetWindowRect(&rc);
    host.ScreenToClient(&rc);
    // MoveWindow takes a position and a size, so the right edge is 20 + 150 = 170 and the bottom
    // edge 30 + 60 = 90.
    EXPECT_EQ(CRect(20, 30, 170, 90), rc);
}

TEST(IeHost, EventsReachTheSinkMapOfControl10001)
{
    // The host is declared before the control, so it is destroyed after it; the other tests here
    // keep the same order.
    CTestHost host;
    CTestIe ie;
    ASSERT_TRUE(ie.Make(&host));
    std::wstring page = WritePage(L"ev.htm", kThreeArgs, false);
    ie.Navigate(page.c_str());
    ASSERT_EQ(1u, ie.seen.size()); // before-navigate runs at once
    EXPECT_EQ(page, ie.seen[0]);
    EXPECT_EQ(CString(page.c_str()), ie.GetAddress());
    ASSERT_TRUE(PumpUntil([&] { return wcscmp(ie.GetStatusText().GetText(), L"Done") == 0; }));
    EXPECT_EQ(CString(page.c_str()), ie.GetAddress());

    // A hook that throws still ends the event; its cancel flag counts.
    ie.bThrow = true;
    zvweb::ClearRecord();
    ASSERT_TRUE(zvweb::InjectNavigation(ie.m_hWnd, L"cmd:zoom:3"));
    ASSERT_EQ(1u, RecordOf(zvweb::recNavigation).size());
    EXPECT_TRUE(RecordOf(zvweb::recNavigation)[0].bCancelled);
}

TEST(IeHost, ScriptCallPassesThreeTextsInOrder)
{
    CTestHost host;
    CTestIe ie;
    ASSERT_TRUE(ie.Make(&host));
    std::wstring page = WritePage(L"three.htm", kThreeArgs, true);
    ie.Navigate(page.c_str());
    ASSERT_TRUE(PumpUntil([&] { return HasLoad(page); }));
    zvweb::ClearRecord();
    // The second text holds both kinds of quote and the third a non-ASCII letter and a line break.
    // They must arrive unchanged, so any quoting on the way has to be undone exactly.
    CStringArray args;
    args.Add(L"first");
    args.Add(L"se'c\"ond");
    args.Add(L"th\u00EFrd\n");
    ie.CallJavaScript(L"three", &args);
    EXPECT_EQ((std::vector<std::wstring>{L"first", L"se'c\"ond", L"th\u00EFrd\n"}), CallsOf(L"three"));
    EXPECT_TRUE(ie.GetPage().GetLastError().IsEmpty());

    zvweb::ClearRecord();
    EXPECT_TRUE(ie.GetPage().CallJScript(L"three", L"1", L"2", L"3"));
    EXPECT_EQ((std::vector<std::wstring>{L"1", L"2", L"3"}), CallsOf(L"three"));
    EXPECT_TRUE(ie.GetPage().CallJScript(L"other"));
    // An empty list means the call arrived without arguments; a missing call would give "<not
    // called>".
    EXPECT_EQ(std::vector<std::wstring>{}, CallsOf(L"other"));
}

TEST(IeHost, ScriptCallWithoutDocumentDoesNothing)
{
    CTestHost host;
    CTestIe ie;
    ASSERT_TRUE(ie.Make(&host));
    // Nothing has been navigated to, so the call has no document to run in; it must leave neither
    // a record entry nor an error text.
    zvweb::ClearRecord();
    CStringArray args;
    args.Add(L"x");
    ie.CallJavaScript(L"three", &args);
    EXPECT_TRUE(RecordOf(zvweb::recCall).empty());
    EXPECT_TRUE(ie.GetPage().GetLastError().IsEmpty());
}

TEST(IeHost, ScriptCallsAfterANewNavigationReachTheNewDocument)
{
    CTestHost host;
    CTestIe ie;
    ASSERT_TRUE(ie.Make(&host));
    std::wstring first = WritePage(L"first.htm", L"<script>function onFirst(a) {}</script><p>1</p>", false);
    std::wstring second = WritePage(L"second.htm", L"<script>function onSecond(a) {}</script><p>2</p>", true);
    ie.Navigate(first.c_str());
    ASSERT_TRUE(PumpUntil([&] { return HasLoad(first); }));
    CStringArray args;
    args.Add(L"v");
    zvweb::ClearRecord();
    ie.CallJavaScript(L"onFirst", &args);
    EXPECT_EQ(std::vector<std::wstring>{L"v"}, CallsOf(L"onFirst"));

    ie.Navigate(second.c_str());
    // The calls below are meant for the second document, so they have to wait until its load is
    // recorded.
    ASSERT_TRUE(PumpUntil([&] { return HasLoad(second); }));
    zvweb::ClearRecord();
    ie.CallJavaScript(L"onSecond", &args);
    EXPECT_EQ(std::vector<std::wstring>{L"v"}, CallsOf(L"onSecond"));
    // The record was cleared after the second load, so the earlier successful call of onFirst
    // cannot be mistaken for this one.
    ie.CallJavaScript(L"onFirst", &args); // gone with its page
    EXPECT_EQ(std::vector<std::wstring>{L"<not called>"}, CallsOf(L"onFirst"));
}

TEST(WebPage, EachFailureStepLeavesItsText)
{
    CTestHost host;
    CTestIe ie;
    ASSERT_TRUE(ie.Make(&host));
    std::wstring page = WritePage(L"err.htm", kThreeArgs, false);
    ie.Navigate(page.c_str());
    ASSERT_TRUE(PumpUntil([&] { return HasLoad(page); }));

    // A page object of its own, not the one inside the control, so that it starts without a
    // document and can be taken through the failures in order: null pointer, no script, wrong
    // object, unknown function.
    CWebPage fresh;
    EXPECT_FALSE(fresh.SetDocument(NULL));
    EXPECT_EQ(CString(L"JSCall Error:\nNULL pointer"), fresh.GetLastError());
    EXPECT_FALSE(fresh.CallJScript(L"three"));
    EXPECT_EQ(CString(L"JSCall Error:\nCannot GetScript"), fresh.GetLastError());

    // The control itself offers IDispatch and so gets past the null check, but it is not an HTML
    // document, which brings out the next error text.
    CComQIPtr<IDispatch> control(ie.GetControlUnknown());
    ASSERT_NE(nullptr, control.p);
    EXPECT_FALSE(fresh.SetDocument(control));
    EXPECT_EQ(CString(L"JSCall Error:\nFailed to get HTML document COM object"), fresh.GetLastError());

    LPDISPATCH pDoc = ie.GetDocument();
    ASSERT_TRUE(fresh.SetDocument(pDoc));
    pDoc->Release();
    EXPECT_FALSE(fresh.CallJScript(L"notDeclared", L"x"));
    // The text is the fixed heading followed by the system's message for the failed name lookup.
    EXPECT_EQ(CString(L"JSCall Error:\n") + fresh.GetSystemErrorMessage((DWORD)DISP_E_UNKNOWNNAME),
              fresh.GetLastError());
    // Without this, an empty system message on both sides would let the comparison above pass.
    EXPECT_FALSE(fresh.GetSystemErrorMessage((DWORD)DISP_E_UNKNOWNNAME).IsEmpty());
}

TEST(WebPage, FunctionNamesAreReadOneByOne)
{
    CWebPage page;
    // The name inside the comment must not be reported, and the blanks, line breaks and tab around
    // the real ones must not end up in names or parameters.
    CString text = L"/* function hidden ( ) */ function first( a, b ,c )\n{ }\r\n\tfunction second() { }";
    CStringArray args;
    // Repeated calls with the same arguments move on through the text: "first", then "second",
    // then an empty name once nothing is left.
    EXPECT_EQ(CString(L"first"), page.GetFunctionNames(text, args));
    ASSERT_EQ(3, (int)args.GetSize());
    EXPECT_EQ(CString(L"a"), args[0]);
    EXPECT_EQ(CString(L"b"), args[1]);
    EXPECT_EQ(CString(L"c"), args[2]);
    EXPECT_EQ(CString(L"second"), page.GetFunctionNames(text, args));
    // The list must be emptied for a function without parameters, or a, b and c would still be in
    // it.
    EXPECT_EQ(0, (int)args.GetSize());
    EXPECT_EQ(CString(), page.GetFunctionNames(text, args));
}

// ---------------------------------------------------------------------------
// A dialog that places the control by its class identifier

namespace
{

// An in-memory template: a button (id 1) and the WebBrowser control (id 2001).
std::vector<WORD> BrowserDialogTemplate()
{
    zvtestctl::DlgTemplateWriter t(false, WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT, 2, 200, 150,
                                   L"browser dialog");
    // "#128" names the predefined button window class by its atom, 0x80.
    t.Item(WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 5, 130, 50, 14, IDOK, L"#128", L"OK");
    // A class identifier in braces in place of a window class makes MFC create an ActiveX control
    // for this item.
    t.Item(WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 5, 190, 120, 2001, L"{8856F961-340A-11D0-A96B-00C04FD705A2}", L"");
    return t.Words();
}

// Creating the dialog runs OnInitDialog, which binds m_browser through the data exchange and then
// navigates; the resulting events come back through the sink map and fill the two lists that the
// test compares.
class CBrowserDlg : public CDialog
{
public:
    CWebBrowser2 m_browser;
    // Has to be set before the dialog is created, because OnInitDialog navigates to it straight
    // away.
    std::wstring m_page;
    std::vector<std::wstring> m_before;
    std::vector<std::wstring> m_complete;

    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, 2001, m_browser);
    }
    BOOL OnInitDialog() override
    {
        // The base call runs DoDataExchange, which attaches m_browser to the control; navigating
        // before it would act on an object without a window.
        CDialog::OnInitDialog();
        m_browser.NavigateUrl(m_page.c_str());
        return TRUE;
    }
    void OnBeforeNavigate2(LPDISPATCH, VARIANT* URL, VARIANT*, VARIANT*, VARIANT*, VARIANT*, BOOL*)
    {
        m_before.push_back(V_BSTR(URL));
    }
    void OnNavigateComplete2(LPDISPATCH, VARIANT* URL) { m_complete.push_back(V_BSTR(URL)); }
    DECLARE_EVENTSINK_MAP()
};

// 250 and 252 are the dispatch ids of BeforeNavigate2 and NavigateComplete2. The VTS lists must
// match the handlers' parameters in number, order and type, since MFC builds the call from them.
BEGIN_EVENTSINK_MAP(CBrowserDlg, CDialog)
    ON_EVENT(CBrowserDlg, 2001, 250, OnBeforeNavigate2,
             VTS_DISPATCH VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PBOOL)
    ON_EVENT(CBrowserDlg, 2001, 252, OnNavigateComplete2, VTS_DISPATCH VTS_PVARIANT)
END_EVENTSINK_MAP()

} // namespace

TEST(ControlHosting, DialogTemplateControlIsCreatedBoundAndSendsEvents)
{
    zvweb::WebBackEnd();
    std::vector<WORD> tmpl = BrowserDialogTemplate();
    CBrowserDlg dlg;
    dlg.m_page = WritePage(L"dlg.htm", kThreeArgs, false);
    ASSERT_TRUE(dlg.CreateIndirect((LPCDLGTEMPLATE)tmpl.data(), NULL));
    HWND hCtrl = ::GetDlgItem(dlg.m_hWnd, 2001);
    ASSERT_NE((HWND)NULL, hCtrl);
    EXPECT_EQ(dlg.m_hWnd, ::GetParent(hCtrl));
    EXPECT_EQ(hCtrl, dlg.m_browser.m_hWnd);
    EXPECT_NE((HWND)NULL, ::GetDlgItem(dlg.m_hWnd, IDOK));
    // The item's 5, 5, 190, 120 written as edges, so right is 5 + 190 and bottom 5 + 120. These
    // are dialog units, which MapDialogRect turns into pixels for the comparison.
    CRect rc(5, 5, 195, 125), actual;
    dlg.MapDialogRect(&rc);
    ::GetWindowRect(hCtrl, &actual);
    dlg.ScreenToClient(&actual);
    EXPECT_EQ(rc, actual);
    ASSERT_TRUE(PumpUntil([&] { return !dlg.m_complete.empty(); }));
    // Comparing whole lists also proves that each event came exactly once, not just that the
    // address turned up.
    EXPECT_EQ(std::vector<std::wstring>{dlg.m_page}, dlg.m_before);
    EXPECT_EQ(std::vector<std::wstring>{dlg.m_page}, dlg.m_complete);
    dlg.DestroyWindow();
}

// ---------------------------------------------------------------------------
// The text view's page model and painting

TEST(TextView, LayoutHasHeadingsParagraphsAndRowsAndPaintsThem)
{
    std::wstring html = L"<html><head><title>T</title><style>p{}</style><script>function a(){} var b = function(){};"
                        L"\nfunction  c (x) {}</script></head><body><h1>Trip &amp; 12</h1>"
                        L"<p>Distance\n  41.5&nbsp;km</p><!-- <p>hidden</p> --><table><tr><th>Day</th><th>km</th></tr>"
                        L"<tr><td>Mon</td><td>12</td></tr></table><p>Z\u00FCrich</p></body></html>";
    // The title becomes the first line, cells of a row are joined by tabs, runs of white space
    // shrink to one blank, and style, script and comment contents stay out.
    zvweb::PageText page = zvweb::ParsePage(html);
    EXPECT_EQ(
        (std::vector<std::wstring>{L"T", L"Trip & 12", L"Distance 41.5 km", L"Day\tkm", L"Mon\t12", L"Z\u00FCrich"}),
        page.lines);
    // The function assigned to b has no name of its own and is not listed; c is found despite the
    // extra blanks around it.
    EXPECT_EQ((std::vector<std::wstring>{L"a", L"c"}), page.functions);

    // FF FE marks little-endian UTF-16 and EF BB BF marks UTF-8, where C3 BC is one letter. The
    // mark selects the decoding and is not part of the text.
    std::vector<BYTE> utf16 = {0xFF, 0xFE, 'h', 0, 'i', 0};
    EXPECT_EQ(L"hi", zvweb::DecodePage(utf16));
    std::vector<BYTE> utf8 = {0xEF, 0xBB, 0xBF, 0xC3, 0xBC};
    EXPECT_EQ(L"\u00FC", zvweb::DecodePage(utf8));

    // Pixels: the page lines from the top in the window text colour, with
    // no address line before them; below the last line only background.
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = 300;
    // A negative height stores the top row first, so pixel (x, y) is found at y * 300 + x.
    bi.bmiHeader.biHeight = -200;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = NULL;
    HDC hdc = ::CreateCompatibleDC(NULL);
    HBITMAP hbm = ::CreateDIBSection(hdc, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = ::SelectObject(hdc, hbm);
    RECT rc = {0, 0, 300, 200};
    // GDI may hold drawing calls back in a batch, so the flush has to come before the bitmap's
    // memory is read.
    zvweb::DrawPage(hdc, rc, page);
    ::GdiFlush();
    TEXTMETRIC tm;
    ::SelectObject(hdc, ::GetStockObject(DEFAULT_GUI_FONT));
    ::GetTextMetrics(hdc, &tm);
    // The bands checked below are multiples of this height, so it has to be measured with the font
    // the page is drawn in.
    int lh = tm.tmHeight + tm.tmExternalLeading;
    const DWORD* px = (const DWORD*)bits;
    COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT), back = ::GetSysColor(COLOR_WINDOW);
    // A COLORREF keeps red in the low byte, a 32-bit bitmap pixel keeps it in the third: pure red
    // is 0x0000FF in the one and 0xFF0000 in the other.
    auto rgb = [](COLORREF c) { return (DWORD)((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c)); };
    // Pixels nearer the text colour than the background (text may be smoothed).
    auto countIn = [&](int top, int bottom, DWORD colour)
    {
        auto dist = [](DWORD a, DWORD b)
        {
            return abs((int)((a >> 16) & 255) - (int)((b >> 16) & 255)) +
                   abs((int)((a >> 8) & 255) - (int)((b >> 8) & 255)) + abs((int)(a & 255) - (int)(b & 255));
        };
        int n = 0;
        for (int y = top; y < bottom; y++)
            for (int x = 0; x < 300; x++)
                n += dist(px[y * 300 + x] & 0xFFFFFF, colour) < dist(px[y * 300 + x] & 0xFFFFFF, rgb(back));
        return n;
    };
    // Every pixel that is not background, whatever its colour.
    auto inked = [&](int top, int bottom)
    {
        int n = 0;
        for (int y = top; y < bottom; y++)
            for (int x = 0; x < 300; x++)
                n += (px[y * 300 + x] & 0xFFFFFF) != rgb(back);
        return n;
    };
    // The band of the first text line starts two pixels below the top edge.
    const int firstLine = 2;
    const int title = countIn(firstLine, firstLine + lh, rgb(text)); // "T"
    EXPECT_GT(title, 5);
    EXPECT_GT(countIn(firstLine + lh, firstLine + 2 * lh, rgb(text)), 2 * title); // "Trip & 12"
    // Counts from the very top, margin included, and takes in smoothed edge pixels too, hence the
    // allowance of twice the title's count.
    EXPECT_LT(inked(0, firstLine + lh), 2 * title) << "more than the title on the first line";
    // The page has six lines, so everything from the seventh band down must be background.
    EXPECT_EQ(0, inked(firstLine + 6 * lh, 200)); // nothing below
    EXPECT_EQ(rgb(back), px[199 * 300 + 299] & 0xFFFFFF);
    ::SelectObject(hdc, old);
    ::DeleteObject(hbm);
    ::DeleteDC(hdc);
}

TEST(TextView, ProbeChoosesThePlatformControlOnlyWhereItRendersAndTheEngineElsewhere)
{
    // A force text decides whatever the other inputs say, and capitals are accepted. Without one,
    // the platform control is chosen outside Wine, and under Wine only if the runtime is installed
    // and the engine is not disabled; otherwise the HTML engine is taken.
    struct Case
    {
        bool wine, disabled, runtime;
        const wchar_t* force;
        zvweb::BackEnd expected;
    } cases[] = {
        {false, false, false, L"", zvweb::backEndPlatform}, // Windows
        {false, false, false, L"text", zvweb::backEndText},
        {true, false, true, L"", zvweb::backEndPlatform},
        {true, true, true, L"", zvweb::backEndHtml},
        {true, false, false, L"", zvweb::backEndHtml},
        {true, true, false, L"PLATFORM", zvweb::backEndPlatform},
        {true, false, true, L"html", zvweb::backEndHtml},
        {true, false, false, L"text", zvweb::backEndText},
    };
    for (const Case& c : cases)
    {
        zvweb::ProbeInputs in;
        in.bUnderWine = c.wine;
        in.bHtmlEngineDisabled = c.disabled;
        in.bRuntimeInstalled = c.runtime;
        in.force = c.force;
        EXPECT_EQ(c.expected, zvweb::ProbeBackEnd(in));
    }
    // Here: Wine, whose HTML engine is switched off or has no runtime.
    zvweb::ProbeInputs here = zvweb::ReadProbeInputs();
    EXPECT_TRUE(here.bUnderWine);
    EXPECT_EQ(L"text", here.force); // set by the test's start
    // With the forced choice removed, the state of this machine decides.
    here.force.clear();
    EXPECT_EQ(zvweb::backEndHtml, zvweb::ProbeBackEnd(here));
}

// ---------------------------------------------------------------------------
// "http:" addresses through WinINet, against a one-thread local server

namespace
{

class CLocalHttp
{
public:
    CLocalHttp()
    {
        WSADATA wsa;
        ::WSAStartup(MAKEWORD(2, 2), &wsa);
        m_listen = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        // The port stays zero, so the system picks a free one, and getsockname reads it back for
        // Url(). Binding to the loopback address keeps the server on this machine.
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, (sockaddr*)&addr, sizeof(addr));
        int len = sizeof(addr);
        ::getsockname(m_listen, (sockaddr*)&addr, &len);
        m_port = ntohs(addr.sin_port);
        ::listen(m_listen, 4);
        // Started last, because Serve uses m_listen at once and needs it to be listening already.
        m_thread = ::CreateThread(NULL, 0, &Serve, this, 0, NULL);
    }
    // The order matters: closing the socket makes accept fail, which ends Serve; the wait lets the
    // thread finish before its handle is closed and Winsock is shut down.
    ~CLocalHttp()
    {
        ::closesocket(m_listen); // ends accept
        ::WaitForSingleObject(m_thread, 5000);
        ::CloseHandle(m_thread);
        ::WSACleanup();
    }
    std::wstring Url(const wchar_t* path) const { return L"http://127.0.0.1:" + std::to_wstring(m_port) + path; }
    static const char* Body() { return "<html><body><h1>Served \xC3\xBC</h1></body></html>"; }

private:
    static DWORD WINAPI Serve(LPVOID p)
    {
        CLocalHttp* self = (CLocalHttp*)p;
        for (;;)
        {
            SOCKET s = ::accept(self->m_listen, NULL, NULL);
            if (s == INVALID_SOCKET)
                return 0;
            std::string request;
            char buf[1024];
            int n;
            // A request can arrive in several pieces, so reading goes on until the blank line that
            // ends the headers, or until the peer closes or fails.
            while (request.find("\r\n\r\n") == std::string::npos && (n = ::recv(s, buf, sizeof(buf), 0)) > 0)
                request.append(buf, n);
            // The ten characters include the blank after the path, so "/page" matches but "/pages"
            // does not and gets the 404 reply.
            bool bPage = request.compare(0, 10, "GET /page ") == 0;
            std::string body = bPage ? Body() : "gone";
            std::string reply = std::string(bPage ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
                                "\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body;
            ::send(s, reply.data(), (int)reply.size(), 0);
            ::shutdown(s, SD_SEND);
            ::closesocket(s);
        }
    }
    SOCKET m_listen;
    int m_port;
    HANDLE m_thread;
};

} // namespace

TEST(TextView, HttpAddressesAreFetchedAndFailuresReportTheStatus)
{
    // Declared first and therefore destroyed last, so the server outlives the control that fetches
    // from it.
    CLocalHttp server;
    CTestHost host;
    CTestIe ie;
    ASSERT_TRUE(ie.Make(&host));
    zvweb::ClearRecord();
    std::wstring page = server.Url(L"/page");
    ie.Navigate(page.c_str());
    ASSERT_TRUE(PumpUntil([&] { return HasLoad(page); }, 15000));
    zvweb::RecordEntry load = RecordOf(zvweb::recLoad)[0];
    // Body() is UTF-8, so strlen gives its length in bytes, the same figure the server sends as
    // Content-Length.
    EXPECT_EQ(strlen(CLocalHttp::Body()), load.nSize);
    EXPECT_EQ(64u, load.digest.size());

    std::wstring missing = server.Url(L"/missing");
    ie.Navigate(missing.c_str());
    ASSERT_TRUE(PumpUntil([&] { return !RecordOf(zvweb::recLoadError).empty(); }, 15000));
    EXPECT_EQ(missing, RecordOf(zvweb::recLoadError)[0].address);
    // The HTTP status itself is reported as the error number.
    EXPECT_EQ(404, RecordOf(zvweb::recLoadError)[0].nError);
}

TEST(Facade, ShowHtmlWritesUtf8WithMarkAndShowsTheFile)
{
    class CPage : public nvWebBrowser
    {
    public:
        bool OnCommandUrl(const wchar_t*, int*) override { return false; }
        bool OnPageLoaded() override { return true; }
    };
    CTestHost host;
    CPage page;
    EXPECT_EQ(nullptr, page.Create(7, &host)); // no control for other engines
    page.Navigate(L"file:///nothing.htm");     // nor a navigation
    // With no control behind the page, the script call only has to return.
    CStringArray args;
    page.CallJavaScript(L"f", &args);

    CPage shown;
    ASSERT_NE(nullptr, shown.Create(1, &host));
    std::wstring path = ScratchPath(L"show.htm");
    zvweb::ClearRecord();
    shown.ShowHtml(L"<p>Z\u00FCrich</p>", path.c_str());
    std::wstring url = L"file:///" + path;
    ASSERT_TRUE(PumpUntil([&] { return HasLoad(url); }));
    // The 14 bytes are 3 for the opening tag, 1 for Z, 2 for the non-ASCII letter, 4 for "rich"
    // and 4 for the closing tag.
    EXPECT_EQ(3u + 14u, RecordOf(zvweb::recLoad)[0].nSize); // the mark, then 14 bytes of UTF-8
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    BYTE head[3] = {};
    DWORD got = 0;
    ::ReadFile(h, head, 3, &got, NULL);
    ::CloseHandle(h);
    EXPECT_EQ(0xEF, head[0]);
    EXPECT_EQ(0xBB, head[1]);
    EXPECT_EQ(0xBF, head[2]);
}
