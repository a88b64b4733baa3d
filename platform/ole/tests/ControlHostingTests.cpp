// Control hosting with a real in-place control of the tests' own
// (testctl/): activation, automation calls, events through sink maps, a
// control placed in a dialog template, the control following its window,
// the class table, and the template library's COM helpers.
#include <afxdisp.h>
#include <gtest/gtest.h>
#include <zvole_site.h>

#include "testctl/TestControlFixture.h"

#include <functional>
#include <vector>

namespace
{

const CLSID kTestClsid = zvtestctl::kClsid;
const UINT kCtlId = zvtestctl::kCtlId;

// The -99 marks a read that wrote nothing. It is none of the values the tests expect, and it
// differs from the -1 that LastHandled holds before the first event.
long LongProp(CWnd& w, DISPID id)
{
    long v = -99;
    w.GetProperty(id, VT_I4, &v);
    return v;
}

CString TextProp(CWnd& w, DISPID id)
{
    CString s;
    w.GetProperty(id, VT_BSTR, &s);
    return s;
}

// A top-level container that is created with the object and not shown. When a control in it fires
// event 1, the sink map below picks OnChanged by control identifier and dispid, and the handler
// both records the arguments and answers through pHandled.
class CHostWnd : public CWnd
{
public:
    CHostWnd()
    {
        CreateEx(0, AfxRegisterWndClass(0), L"hosting", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 400, 300, NULL,
                 NULL);
    }
    ~CHostWnd()
    {
        if (m_hWnd)
            DestroyWindow();
    }
    // The answer depends on the value so that a test can see both outcomes: 7 gives TRUE and 2
    // gives FALSE, which the control then reports as LastHandled 1 and 0.
    void OnChanged(long value, LPCTSTR text, BOOL* pHandled)
    {
        values.push_back(value);
        texts.push_back(text);
        *pHandled = value > 5;
    }
    std::vector<long> values;
    std::vector<CString> texts;
    DECLARE_EVENTSINK_MAP()
};

BEGIN_EVENTSINK_MAP(CHostWnd, CWnd)
    ON_EVENT(CHostWnd, kCtlId, 1, OnChanged, VTS_I4 VTS_BSTR VTS_PBOOL)
END_EVENTSINK_MAP()

} // namespace

// Creates by program identifier, which relies on the registry entries that DllRegisterServer
// wrote, then checks both sides: the window tree as the system sees it, and the rectangle and
// activation count the control reports.
TEST(ControlHosting, ControlIsActivatedInPlaceAsAChildWithItsIdentifier)
{
    CHostWnd host;
    CWnd ctl;
    ASSERT_TRUE(
        ctl.CreateControl(L"Zentrova.TestControl", NULL, WS_CHILD | WS_VISIBLE, CRect(10, 20, 110, 70), &host, kCtlId));
    EXPECT_EQ(ctl.m_hWnd, ::GetDlgItem(host.m_hWnd, kCtlId));
    EXPECT_EQ(host.m_hWnd, ::GetParent(ctl.m_hWnd));
    EXPECT_TRUE(ctl.IsWindowVisible() || !host.IsWindowVisible());
    EXPECT_EQ(1, LongProp(ctl, 5));
    EXPECT_EQ(CString(L"10,20,110,70"), TextProp(ctl, 4));
    EXPECT_NE(nullptr, ctl.GetControlUnknown());
    ctl.DestroyWindow();
    EXPECT_EQ((HWND)NULL, ctl.m_hWnd);
    EXPECT_EQ((HWND)NULL, ::GetDlgItem(host.m_hWnd, kCtlId));
    EXPECT_FALSE(ctl.CreateControl(L"No.Such.Control", NULL, WS_CHILD, CRect(0, 0, 1, 1), &host, 1));
}

TEST(ControlHosting, PropertiesAndMethodsGoThroughTheDispatchInterface)
{
    CHostWnd host;
    CWnd ctl;
    ASSERT_TRUE(ctl.CreateControl(kTestClsid, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &host, kCtlId));
    ctl.SetProperty(1, VT_BSTR, L"caption \u00E9");
    EXPECT_EQ(CString(L"caption \u00E9"), TextProp(ctl, 1));
    // The value travels through a variable argument list, so it has to be a long to match VT_I4.
    ctl.SetProperty(2, VT_I4, 42L);
    long v = 0;
    ctl.InvokeHelper(2, DISPATCH_PROPERTYGET, VT_I4, &v, NULL);
    EXPECT_EQ(42, v);
    // The value as another type: the result is converted.
    CString text;
    ctl.InvokeHelper(2, DISPATCH_PROPERTYGET, VT_BSTR, &text, NULL);
    EXPECT_EQ(CString(L"42"), text);

    static const BYTE parms[] = VTS_I4 VTS_BSTR;
    try
    {
        ctl.InvokeHelper(3, DISPATCH_METHOD, VT_EMPTY, NULL, parms, -1L, L"x");
        ADD_FAILURE() << "no exception";
    }
    catch (COleDispatchException* e)
    {
        EXPECT_EQ(1001, e->m_wCode);
        EXPECT_EQ(CString(L"negative value"), e->m_strDescription);
        e->Delete();
    }
    try
    {
        long none = 0;
        // Dispid 99 has no case in the control, which returns a bare failure code without an
        // exception record, hence the other exception class with the code in m_sc.
        ctl.GetProperty(99, VT_I4, &none);
        ADD_FAILURE() << "no exception";
    }
    catch (COleException* e)
    {
        EXPECT_EQ(DISP_E_MEMBERNOTFOUND, e->m_sc);
        e->Delete();
    }
    CWnd plain;
    plain.Attach(host.m_hWnd);
    EXPECT_THROW(plain.GetProperty(1, VT_BSTR, &text), COleException*);
    // Without this the destructor of plain would destroy the host's window.
    plain.Detach();
}

TEST(ControlHosting, EventsReachTheSinkMapWithTheirArgumentsAndByReferenceResults)
{
    CHostWnd host;
    CWnd ctl;
    ASSERT_TRUE(ctl.CreateControl(kTestClsid, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &host, kCtlId));
    static const BYTE parms[] = VTS_I4 VTS_BSTR;
    ctl.InvokeHelper(3, DISPATCH_METHOD, VT_EMPTY, NULL, parms, 7L, L"seven");
    EXPECT_EQ(1, LongProp(ctl, 6)); // the handler's *pHandled reached the control
    ctl.InvokeHelper(3, DISPATCH_METHOD, VT_EMPTY, NULL, parms, 2L, L"two \u00FC");
    EXPECT_EQ(0, LongProp(ctl, 6));
    EXPECT_EQ((std::vector<long>{7, 2}), host.values);
    ASSERT_EQ(2u, host.texts.size());
    EXPECT_EQ(CString(L"seven"), host.texts[0]);
    EXPECT_EQ(CString(L"two \u00FC"), host.texts[1]);

    // A control with another identifier is not this map's.
    CWnd other;
    // Identifier 3002 has no entry in the sink map. The event is still fired, so LastHandled
    // leaves its initial -1, but no handler sets the flag and it ends at 0.
    ASSERT_TRUE(other.CreateControl(kTestClsid, NULL, WS_CHILD, CRect(0, 0, 5, 5), &host, kCtlId + 1));
    other.InvokeHelper(3, DISPATCH_METHOD, VT_EMPTY, NULL, parms, 9L, L"nine");
    EXPECT_EQ(2u, host.values.size());
    EXPECT_EQ(0, LongProp(other, 6));
}

TEST(ControlHosting, TheInPlaceObjectLearnsEveryNewRectangleOfItsWindow)
{
    CHostWnd host;
    CWnd ctl;
    ASSERT_TRUE(ctl.CreateControl(kTestClsid, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &host, kCtlId));
    // MoveWindow takes a size and the control reports edges: 5 + 100 = 105 and 6 + 40 = 46.
    ctl.MoveWindow(5, 6, 100, 40);
    EXPECT_EQ(CString(L"5,6,105,46"), TextProp(ctl, 4));
    // As a layout moves it: one deferred position.
    HDWP h = ::BeginDeferWindowPos(1);
    h = ::DeferWindowPos(h, ctl.m_hWnd, NULL, 30, 40, 200, 100, SWP_NOZORDER);
    ::EndDeferWindowPos(h);
    EXPECT_EQ(CString(L"30,40,230,140"), TextProp(ctl, 4));
    // Neither moves nor sizes, so the zeros passed here must not reach the control as a new
    // rectangle.
    ctl.SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
    EXPECT_EQ(CString(L"30,40,230,140"), TextProp(ctl, 4));
}

// ---------------------------------------------------------------------------
// Dialog templates

namespace
{

using zvtestctl::Template;

// Dialog whose control comes from the template. DDX_Control binds m_ctl to it during
// initialisation, events come in through the sink map, and OnSize moves the window so that the
// test can see the object's rectangles follow.
class CControlDlg : public CDialog
{
public:
    CWnd m_ctl;
    std::vector<long> values;
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, kCtlId, m_ctl); }
    void OnChanged(long value, LPCTSTR, BOOL*) { values.push_back(value); }
    // WM_SIZE can arrive while the dialog is still being created, before DDX_Control has bound
    // m_ctl, so the handler has to cope with a null window.
    afx_msg void OnSize(UINT nType, int cx, int cy)
    {
        CDialog::OnSize(nType, cx, cy);
        // What an anchor does: keep the control 10 pixels from the right and bottom.
        if (m_ctl.m_hWnd != NULL)
        {
            CRect rc;
            m_ctl.GetWindowRect(&rc);
            // DeferWindowPos places a child in its parent's client coordinates, while
            // GetWindowRect gives screen ones.
            ScreenToClient(&rc);
            HDWP h = ::BeginDeferWindowPos(1);
            // Left and top stay. With cx 490 and rc.left 10 the width is 490 - 10 - 10 = 470,
            // which puts the right edge at 480.
            h = ::DeferWindowPos(h, m_ctl.m_hWnd, NULL, rc.left, rc.top, cx - 10 - rc.left, cy - 10 - rc.top,
                                 SWP_NOZORDER);
            ::EndDeferWindowPos(h);
        }
    }
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()
};

BEGIN_MESSAGE_MAP(CControlDlg, CDialog)
    ON_WM_SIZE()
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CControlDlg, CDialog)
    ON_EVENT(CControlDlg, kCtlId, 1, OnChanged, VTS_I4 VTS_BSTR VTS_PBOOL)
END_EVENTSINK_MAP()

} // namespace

TEST(ControlHosting, DialogTemplatesPlaceControlsByClassIdentifier)
{
    for (bool bEx : {false, true})
    {
        std::vector<WORD> tmpl = Template(bEx);
        CControlDlg dlg;
        ASSERT_TRUE(dlg.CreateIndirect((LPCDLGTEMPLATE)tmpl.data(), NULL)) << bEx;
        HWND hCtl = ::GetDlgItem(dlg.m_hWnd, kCtlId);
        ASSERT_NE((HWND)NULL, hCtl);
        EXPECT_EQ(hCtl, dlg.m_ctl.m_hWnd); // bound by DDX_Control during initialisation
        EXPECT_NE((HWND)NULL, ::GetDlgItem(dlg.m_hWnd, 100));
        EXPECT_NE((HWND)NULL, ::GetDlgItem(dlg.m_hWnd, IDOK));
        // The item is at 5,20 and 100 by 50 in dialog units, so its edges are 5,20,105,70;
        // MapDialogRect turns them into pixels for the dialog's font.
        CRect expected(5, 20, 105, 70);
        dlg.MapDialogRect(&expected);
        CString rects;
        rects.Format(L"%d,%d,%d,%d", expected.left, expected.top, expected.right, expected.bottom);
        EXPECT_EQ(rects, TextProp(dlg.m_ctl, 4));

        static const BYTE parms[] = VTS_I4 VTS_BSTR;
        dlg.m_ctl.InvokeHelper(3, DISPATCH_METHOD, VT_EMPTY, NULL, parms, 11L, L"x");
        EXPECT_EQ(std::vector<long>{11}, dlg.values);

        // Resizing the dialog moves the control; its object rectangles follow.
        dlg.SetWindowPos(NULL, 0, 0, 500, 400, SWP_NOZORDER | SWP_NOMOVE);
        CRect client;
        dlg.GetClientRect(&client);
        rects.Format(L"%d,%d,%d,%d", expected.left, expected.top, client.right - 10, client.bottom - 10);
        EXPECT_EQ(rects, TextProp(dlg.m_ctl, 4));
        dlg.DestroyWindow();
    }
}

TEST(ControlHosting, TheClassTableIsAskedBeforeTheSystem)
{
    // The callback captures nothing, so it can reach the counter only because that is static; the
    // reset keeps a repeated run in one process correct.
    static int s_calls = 0;
    s_calls = 0;
    ZvOleServeClass(kTestClsid,
                    [](REFIID riid, void** ppv) -> HRESULT
                    {
                        s_calls++;
                        typedef HRESULT(__stdcall * GetObj)(REFCLSID, REFIID, void**);
                        // The fixture's Registration has already loaded the DLL, so its handle is
                        // enough and the system's class lookup is not involved.
                        GetObj fn = (GetObj)::GetProcAddress(::GetModuleHandleW(L"zvtestctl.dll"), "DllGetClassObject");
                        IClassFactory* pcf = NULL;
                        HRESULT hr = fn(kTestClsid, IID_IClassFactory, (void**)&pcf);
                        if (SUCCEEDED(hr))
                        {
                            hr = pcf->CreateInstance(NULL, riid, ppv);
                            pcf->Release();
                        }
                        return hr;
                    });
    CHostWnd host;
    CWnd a, b;
    ASSERT_TRUE(a.CreateControl(kTestClsid, NULL, WS_CHILD, CRect(0, 0, 5, 5), &host, 1));
    EXPECT_EQ(1, s_calls);
    // Takes the class out of the table again. The next control comes from the system's
    // registration, which leaves the counter at 1, and later tests are not affected.
    ZvOleServeClass(kTestClsid, NULL);
    ASSERT_TRUE(b.CreateControl(kTestClsid, NULL, WS_CHILD, CRect(0, 0, 5, 5), &host, 2));
    EXPECT_EQ(1, s_calls);
}

TEST(ComHelpers, StringsAndVariantsOwnTheirContents)
{
    CComBSTR a(L"text");
    CComBSTR b(a);
    // Different pointers show a copy of the text; a shared one would be freed twice.
    EXPECT_NE(a.m_str, b.m_str);
    EXPECT_EQ(4u, b.Length());
    b = L"other";
    EXPECT_STREQ(L"other", b);
    CComBSTR empty;
    EXPECT_TRUE(!empty);
    CComBSTR copy(empty);
    EXPECT_EQ(nullptr, copy.m_str);

    CComVariant v(L"v");
    CComVariant w(v);
    EXPECT_EQ(VT_BSTR, w.vt);
    EXPECT_NE(v.bstrVal, w.bstrVal);
    EXPECT_STREQ(L"v", w.bstrVal);
    w = 5L;
    EXPECT_EQ(VT_I4, w.vt);

    VARIANT bad;
    ::VariantInit(&bad);
    bad.vt = 0x7FFF; // no such type: the copy fails
    CComVariant target;
    EXPECT_THROW(target = bad, COleException*);
    // A failed assignment leaves a defined state, VT_ERROR, behind.
    EXPECT_EQ(VT_ERROR, target.vt);

    CHostWnd host;
    CWnd ctl;
    ASSERT_TRUE(ctl.CreateControl(kTestClsid, NULL, WS_CHILD, CRect(0, 0, 5, 5), &host, kCtlId));
    CComQIPtr<IOleObject> ole(ctl.GetControlUnknown());
    EXPECT_NE(nullptr, ole.p);
    // A second counted reference to the same object; each pointer releases its own. Both are
    // declared after ctl and so go before it.
    CComPtr<IOleObject> second = ole;
    CComQIPtr<IClassFactory> none(ctl.GetControlUnknown());
    EXPECT_EQ(nullptr, none.p);
}
