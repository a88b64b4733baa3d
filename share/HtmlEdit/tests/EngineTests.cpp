// The WebBrowser control's HTML engine back end, through the control host:
// pages laid out and painted (pixels of the view's own painting into a
// memory bitmap), links clicked through BeforeNavigate2, scripts run by
// "javascript:" addresses and by the script object, failed and replaced loads.
#include <winsock2.h>

#include "WebTestUtil.h"

#include <IeWebBrowser.h>

namespace
{

// Stands in for a program's browser control and records what it is told. Each address offered
// before navigation goes to seen and each failed load to errors, so a test can compare them in
// order. Addresses beginning with cmd: are cancelled, so a link or script can signal the program
// while its page stays loaded.
class CEngineIe : public CIeWebBrowser
{
public:
    bool OnBeforeNavigate(const wchar_t* pUrl, int* pCancel) override
    {
        // Recorded before the cancel decision, so cancelled addresses are in the list too.
        seen.push_back(pUrl);
        if (wcsncmp(pUrl, L"cmd:", 4) == 0)
            *pCancel = 1;
        return true;
    }
    bool Make(CWnd* pParent, int cx = 400, int cy = 300)
    {
        // The control id must be the one named in the event sink map below, or OnNavigateError is
        // not called. The default 400 by 300 leaves the point (200, 200), which many tests probe,
        // inside the view.
        return Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, cx, cy), pParent, nvWebBrowser::kControlId);
    }
    // The view's window: the control's own, or one inside it.
    HWND View() const
    {
        wchar_t cls[64];
        if (::GetClassNameW(m_hWnd, cls, 64) && wcscmp(cls, L"ZvTextBrowserView") == 0)
            return m_hWnd;
        // Stays NULL when no descendant has the class. The callback captures nothing, as it must
        // convert to a plain function pointer, so the result travels through the LPARAM.
        HWND found = NULL;
        ::EnumChildWindows(
            m_hWnd,
            [](HWND h, LPARAM p) -> BOOL
            {
                wchar_t cls[64];
                if (::GetClassNameW(h, cls, 64) && wcscmp(cls, L"ZvTextBrowserView") == 0)
                {
                    *(HWND*)p = h;
                    // FALSE ends the enumeration at the first match.
                    return FALSE;
                }
                return TRUE;
            },
            (LPARAM)&found);
        return found;
    }
    // Loads a page and pumps until it is in.
    bool Show(const std::wstring& address)
    {
        // Navigate may return before the page is in, so the result comes from pumping messages
        // until the load of this address is on record.
        Navigate(address.c_str());
        return PumpUntil([&] { return HasLoad(address); });
    }
    // Coordinates are client pixels of the view. Both messages are sent, not posted, so the view
    // has handled the press and the release when this returns; what they start may still need
    // pumping.
    void Click(int x, int y)
    {
        ::SendMessageW(View(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        ::SendMessageW(View(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    void OnNavigateError(LPDISPATCH, VARIANT* URL, VARIANT*, VARIANT* Status, BOOL*)
    {
        // Event arguments can arrive as a VARIANT that points to another one, so one level of
        // reference is taken off before the type is tested.
        VARIANT* u = V_VT(URL) == (VT_BYREF | VT_VARIANT) ? V_VARIANTREF(URL) : URL;
        VARIANT* st = V_VT(Status) == (VT_BYREF | VT_VARIANT) ? V_VARIANTREF(Status) : Status;
        // An argument of an unexpected type is stored as an empty address or status 0, so the
        // number of entries still equals the number of events.
        errors.push_back({V_VT(u) == VT_BSTR ? V_BSTR(u) : L"", V_VT(st) == VT_I4 ? V_I4(st) : 0});
    }
    std::vector<std::wstring> seen;
    std::vector<std::pair<std::wstring, long>> errors;
    DECLARE_EVENTSINK_MAP()
};

BEGIN_EVENTSINK_MAP(CEngineIe, CIeWebBrowser)
    ON_EVENT(CEngineIe, nvWebBrowser::kControlId, 271, OnNavigateError,
             VTS_DISPATCH VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PBOOL)
END_EVENTSINK_MAP()

// The view's painting, as it would paint its client area, in a 32-bit DIB.
class CCapture
{
public:
    // Makes a bitmap the size of the client area and has the view paint into it by WM_PRINTCLIENT,
    // so the result does not depend on what is visible on screen. GdiFlush has to come before the
    // pixels are read, because GDI may still hold batched drawing.
    explicit CCapture(HWND hView)
    {
        ::GetClientRect(hView, &m_rc);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = m_rc.right;
        // A negative height makes the bitmap top-down: row 0 is the top line, so At can use y *
        // width + x without flipping.
        bi.bmiHeader.biHeight = -m_rc.bottom;
        bi.bmiHeader.biPlanes = 1;
        // At 32 bits a pixel is one DWORD and rows have no padding, which the indexing in At and
        // Count relies on.
        bi.bmiHeader.biBitCount = 32;
        m_hdc = ::CreateCompatibleDC(NULL);
        m_hbm = ::CreateDIBSection(m_hdc, &bi, DIB_RGB_COLORS, (void**)&m_px, NULL, 0);
        // Kept for the destructor, which must select it back first: a bitmap still selected into a
        // DC cannot be deleted.
        m_old = ::SelectObject(m_hdc, m_hbm);
        ::SendMessageW(hView, WM_PRINTCLIENT, (WPARAM)m_hdc, PRF_CLIENT);
        ::GdiFlush();
    }
    ~CCapture()
    {
        ::SelectObject(m_hdc, m_old);
        ::DeleteObject(m_hbm);
        ::DeleteDC(m_hdc);
    }
    // 0xRRGGBB
    DWORD At(int x, int y) const { return m_px[y * m_rc.right + x] & 0xFFFFFF; }
    // Exact matches only; the unused top byte is masked off. Smoothed glyph edges have blended
    // colours and are not counted, so text is checked with a lower bound.
    int Count(DWORD rgb) const
    {
        int n = 0;
        for (int i = 0; i < m_rc.right * m_rc.bottom; i++)
            n += (m_px[i] & 0xFFFFFF) == rgb;
        return n;
    }

private:
    // A client rectangle starts at (0, 0), so right and bottom are the width and height.
    RECT m_rc;
    HDC m_hdc;
    HBITMAP m_hbm;
    HGDIOBJ m_old;
    DWORD* m_px = NULL;
};

// The text view's line colour as 0xRRGGBB.
DWORD TextRgb()
{
    // A COLORREF holds blue in the high byte and red in the low one, the reverse of the bitmap's
    // order. Pure red is 0x0000FF here and becomes 0xFF0000.
    COLORREF c = ::GetSysColor(COLOR_WINDOWTEXT);
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// The zero body margin fixes where the table starts, and background, border and the two kinds of
// cell each have their own colour, so one pixel tells which part was painted there.
const wchar_t kTable[] =
    L"<html><head><style>body{margin:0;background:#ffffff}"
    L"table{border-collapse:collapse;margin:10px}"
    L"td{width:80px;height:30px;padding:0;border:4px solid #cc0000;background:#3366cc}"
    L"td.b{background:#33cc66}</style></head>"
    L"<body><table><tr><td>a</td><td class=b>b</td></tr><tr><td class=b></td><td></td></tr></table></body></html>";

} // namespace

TEST(HtmlEngine, LaysOutAStyledTableInItsColoursAndBorders)
{
    CTestHost host;
    CEngineIe ie;
    ASSERT_TRUE(ie.Make(&host));
    // Checked after the control is made; the pixel checks below are meant for this back end.
    ASSERT_EQ(zvweb::backEndHtml, zvweb::WebBackEnd());
    ASSERT_TRUE(ie.Show(WritePage(L"table.htm", kTable, false)));
    CCapture cap(ie.View());
    // Margin 10, collapsed borders 4 pixels wide, shared between the cells:
    // rows 30 high inside them, from (14, 14), the table ending at x 170.
    struct Probe
    {
        int x, y;
        DWORD rgb;
    } probes[] = {
        {5, 5, 0xFFFFFF},    {11, 40, 0xCC0000},  // margin, outer border
        {30, 40, 0x3366CC},  {91, 40, 0xCC0000},  // first cell, the border between the cells
        {130, 40, 0x33CC66}, {30, 45, 0xCC0000},  // second cell, the border between the rows
        {30, 60, 0x33CC66},  {130, 60, 0x3366CC}, // second row
        {167, 40, 0xCC0000}, {79, 79, 0xCC0000},  {200, 40, 0xFFFFFF}, {30, 100, 0xFFFFFF},
    };
    // Down the page the rows cover y 14 to 43 and 48 to 77, so y 45 hits the border between them
    // and y 79 the bottom one. Across, the table ends at 170, so x 167 lies in the last 4 pixels,
    // the right border.
    for (const Probe& p : probes)
        EXPECT_EQ(p.rgb, cap.At(p.x, p.y)) << p.x << "," << p.y;
    EXPECT_GT(cap.Count(0x000000), 5); // the text "a" in black
}

TEST(HtmlEngine, ALinkClickedNavigatesThroughBeforeNavigateWhichMayCancelIt)
{
    CTestHost host;
    CEngineIe ie;
    ASSERT_TRUE(ie.Make(&host));
    std::wstring other = WritePage(L"other.htm", L"<body style='background:#00ff00'>other</body>", false);
    std::wstring page =
        WritePage(L"links.htm",
                  L"<body style='margin:0'><a href='cmd:zoom:3' style='display:block;height:40px'>zoom</a>"
                  L"<a href='other.htm' style='display:block;height:40px'>other</a></body>",
                  false);
    ASSERT_TRUE(ie.Show(page));
    // Loading the page was itself offered to OnBeforeNavigate, so both records are emptied to
    // count from the click.
    ie.seen.clear();
    zvweb::ClearRecord();
    // The links are blocks 40 pixels high with no margin above: y 20 is in the first, y 60 in the
    // second.
    ie.Click(10, 20);
    // Checked without pumping: the handler runs while the click is being handled.
    ASSERT_EQ(std::vector<std::wstring>{L"cmd:zoom:3"}, ie.seen);
    ASSERT_EQ(1u, RecordOf(zvweb::recNavigation).size());
    EXPECT_TRUE(RecordOf(zvweb::recNavigation)[0].bCancelled);
    // Gives a load started in spite of the cancel time to show up in the record.
    PumpFor(50);
    EXPECT_TRUE(RecordOf(zvweb::recLoad).empty());

    // A relative link that goes on: the other page is loaded and painted.
    ie.Click(10, 60);
    ASSERT_EQ(2u, ie.seen.size());
    // The handler gets the resolved address, not the relative text of the link.
    EXPECT_EQ(other, ie.seen[1]);
    ASSERT_TRUE(PumpUntil([&] { return HasLoad(other); }));
    EXPECT_EQ(0x00FF00u, CCapture(ie.View()).At(200, 200));
}

TEST(HtmlEngine, ScriptAddressesAndCallsRunInThePageAndALocationAssignmentNavigates)
{
    CTestHost host;
    CEngineIe ie;
    ASSERT_TRUE(ie.Make(&host));
    std::wstring page = WritePage(
        L"script.htm",
        L"<html><head><script type='text/javascript'>\n"
        L"function editInfo() { window.location = 'cmd:editInfo'; }\n"
        L"function viaHref(id) { alert(id); location.href = 'cmd:href:' + id; }\n"
        L"function report(a, b) { window.location = 'cmd:report:' + a + '|' + b; }\n"
        L"</script></head><body style='margin:0'>"
        L"<a href=\"javascript:OnClick=editInfo()\" style='display:block;height:40px'>Trip</a>"
        L"<a href=\"javascript:OnClick=viaHref('12')\" style='display:block;height:40px'>Visit</a></body></html>",
        false);
    ASSERT_TRUE(ie.Show(page));
    struct Case
    {
        int y;
        const wchar_t* link;
        const wchar_t* target;
    } cases[] = {
        {20, L"javascript:OnClick=editInfo()", L"cmd:editInfo"},
        {60, L"javascript:OnClick=viaHref('12')", L"cmd:href:12"},
    };
    // Both rounds use the same page, which works because the cmd: navigation is cancelled and the
    // page stays.
    for (const Case& c : cases)
    {
        ie.seen.clear();
        ie.Click(10, c.y);
        // Two entries are awaited: the script address itself, then the one the script assigns. In
        // the second case alert comes before the assignment, so the script must get past it.
        ASSERT_TRUE(PumpUntil([&] { return ie.seen.size() == 2; }, 2000)) << c.link;
        EXPECT_EQ(c.link, ie.seen[0]); // as the page wrote it
        EXPECT_EQ(c.target, ie.seen[1]);
    }

    // The program's calls by automation run in the page, with their texts.
    ie.seen.clear();
    CStringArray args;
    // A quote and a backslash would change or break a script text they were pasted into unescaped;
    // both must reach the function as they are.
    args.Add(L"a\"b");
    args.Add(L"c\\d");
    ie.CallJavaScript(L"report", &args);
    ASSERT_TRUE(PumpUntil([&] { return !ie.seen.empty(); }, 2000));
    EXPECT_EQ(L"cmd:report:a\"b|c\\d", ie.seen[0]);
}

TEST(HtmlEngine, AFailedLoadReportsItsStatusAndShowsNoStalePage)
{
    CTestHost host;
    CEngineIe ie;
    ASSERT_TRUE(ie.Make(&host));
    // A green page is shown first, so anything left of it after the failure can be recognised.
    ASSERT_TRUE(ie.Show(WritePage(L"green.htm", L"<body style='background:#00ff00'>x</body>", false)));
    EXPECT_EQ(0x00FF00u, CCapture(ie.View()).At(200, 200));
    zvweb::ClearRecord();
    // The error is compared with the address as text, so it is built with forward slashes
    // throughout. The test needs this file not to exist.
    std::wstring missing = L"file:///" + ScratchPath(L"missing.htm");
    for (wchar_t& c : missing)
        if (c == L'\\')
            c = L'/';
    ie.Navigate(missing.c_str());
    ASSERT_TRUE(PumpUntil([&] { return !ie.errors.empty(); }));
    EXPECT_EQ(missing, ie.errors[0].first);
    // The status travels as a signed 32-bit number, so the constant is cast: 0x800C0005 is
    // -2146697211.
    EXPECT_EQ((long)0x800C0005, ie.errors[0].second); // resource not found
    EXPECT_EQ(0, CCapture(ie.View()).Count(0x00FF00));
}

// Read as single bytes, the markup would have a zero after each ASCII character and its tags and
// styles would not be recognised, so the two colours show that the page was decoded.
TEST(HtmlEngine, APageInUtf16WithItsMarkIsDecoded)
{
    CTestHost host;
    CEngineIe ie;
    ASSERT_TRUE(ie.Make(&host));
    ASSERT_TRUE(
        ie.Show(WritePage(L"wide.htm",
                          L"<html><body style='margin:0;background:#0000ff'>"
                          L"<div style='width:50px;height:50px;background:#ffff00'>Z\u00FCrich</div></body></html>",
                          true)));
    CCapture cap(ie.View());
    // Near the lower right corner of the 50 pixel square, away from the text at its top.
    EXPECT_EQ(0xFFFF00u, cap.At(45, 45));
    EXPECT_EQ(0x0000FFu, cap.At(200, 200));
}

TEST(HtmlEngine, APageReplacedBeforeItFinishedLoadingIsAbortedAndTheNewOneShows)
{
    CTestHost host;
    CEngineIe ie;
    ASSERT_TRUE(ie.Make(&host));
    std::wstring first = WritePage(L"first-e.htm", L"<body style='background:#ff0000'>1</body>", false);
    std::wstring second = WritePage(L"second-e.htm", L"<body style='background:#0000ff'>2</body>", false);
    zvweb::ClearRecord();
    ie.Navigate(first.c_str());
    // No messages are pumped between the two calls, so the second arrives while the first is still
    // under way.
    ie.Navigate(second.c_str());
    ASSERT_TRUE(PumpUntil([&] { return HasLoad(second); }));
    // Exactly one error: the replaced page ends with E_ABORT, and the page that replaced it
    // reports none.
    ASSERT_EQ(1u, ie.errors.size());
    EXPECT_EQ(first, ie.errors[0].first);
    EXPECT_EQ((long)E_ABORT, ie.errors[0].second);
    EXPECT_FALSE(HasLoad(first));
    CCapture cap(ie.View());
    EXPECT_EQ(0x0000FFu, cap.At(200, 200));
    EXPECT_EQ(0, cap.Count(0xFF0000));
}

TEST(HtmlEngine, APageThatNeedsTheNetworkOrNoPageAtAllSaysWhyInOneLine)
{
    CTestHost host;
    CEngineIe ie;
    ASSERT_TRUE(ie.Make(&host));
    // The .test domain is reserved for testing, so the script's host is not a real one.
    std::wstring page = WritePage(L"online.htm",
                                  L"<html><head><script src=\"https://maps.example.test/api/js?v=3\"></script>"
                                  L"</head><body style='background:#00ff00'><div id=map></div></body></html>",
                                  false);
    ASSERT_TRUE(ie.Show(page));
    // A second wait, since the page can be recorded as loaded before the status line names the
    // host.
    ASSERT_TRUE(PumpUntil([&] { return wcsstr(ie.GetStatusText().GetText(), L"maps.example.test") != NULL; }));
    EXPECT_STREQ(L"This page needs the online service at maps.example.test, which this view cannot reach.",
                 ie.GetStatusText().GetText());
    CCapture cap(ie.View());
    EXPECT_EQ(0, cap.Count(0x00FF00));   // not the page
    EXPECT_GT(cap.Count(TextRgb()), 20); // but its line

    // No page at all: the handler names the reason.
    ASSERT_TRUE(zvweb::ShowReason(ie.m_hWnd, nvWebBrowser::kMapServiceUnavailable));
    // The new reason has replaced the earlier line in the status text.
    EXPECT_STREQ(nvWebBrowser::kMapServiceUnavailable, ie.GetStatusText().GetText());
    EXPECT_GT(CCapture(ie.View()).Count(TextRgb()), 20);
}

// The export wizard's preview navigates to the page's bare path, as both
// engines the control stands for accept: it is the file at that path.
TEST(HtmlEngine, ABarePathIsTheFileAtThatPath)
{
    CTestHost host;
    CEngineIe ie;
    ASSERT_TRUE(ie.Make(&host));
    WritePage(L"bare.htm", L"<body style='background:#00ff00'>x</body>", false);
    const std::wstring path = ScratchPath(L"bare.htm");
    zvweb::ClearRecord();
    // A bare path begins with a drive letter and a colon, much like an address with a scheme, yet
    // has to be taken as a file.
    ie.Navigate(path.c_str());
    ASSERT_TRUE(PumpUntil([&] { return HasLoad(L"file:///" + path); }));
    EXPECT_TRUE(ie.errors.empty());
    // back() on an empty vector is undefined, so the test stops here if nothing was offered.
    ASSERT_FALSE(ie.seen.empty());
    EXPECT_EQ(L"file:///" + path, ie.seen.back());
    EXPECT_EQ(0x00FF00u, CCapture(ie.View()).At(200, 200));
}
