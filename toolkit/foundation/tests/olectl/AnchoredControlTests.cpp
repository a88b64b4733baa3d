// Anchors and a real in-place control (the tests' own, platform/ole/tests):
// when an anchored dialog resizes, the control learns its new extent and
// object rectangles, whether a wrapper is bound to it or not.
#include "ExtWA.h"

#include <afxdisp.h>
#include <gtest/gtest.h>
#include <zvole_site.h>

#include "testctl/TestControlFixture.h"

namespace
{
class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp(_T("ZvAnchoredControlTests")) {}
};
// MFC expects one application object, constructed before main runs.
CTestApp theApp;

class CAnchoredCtlDlg : public CExtWA<CDialog>
{
public:
    explicit CAnchoredCtlDlg(bool bBind) : m_bBind(bBind) {}
    CWnd m_ctl;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        // Without this call m_ctl stays unattached and the control has no wrapper from the dialog.
        if (m_bBind)
            DDX_Control(pDX, zvtestctl::kCtlId, m_ctl);
    }
    BOOL OnInitDialog() override
    {
        // Runs DoDataExchange, so any binding is in place before the anchors are set.
        CDialog::OnInitDialog();
        AnchorDlgItem(zvtestctl::kCtlId, AnchorLeftTop, AnchorRightBottom);
        AnchorDlgItem(IDOK, AnchorLeftBottom);
        return TRUE;
    }
    bool m_bBind;
};

CString TextProp(HWND hCtl, DISPID id)
{
    CString s;
    // The site is used unchecked, so hCtl must be the window of a hosted control.
    COleControlContainer::SiteFromWindow(hCtl)->GetProperty(id, VT_BSTR, &s);
    return s;
}

CString Himetric(HWND hCtl, const CRect& rc)
{
    HDC dc = ::GetDC(hCtl);
    CString s;
    // An inch is 2540 HIMETRIC units: at 96 dpi, 100 pixels give 100 * 2540 / 96 = 2646, rounded
    // to the nearest.
    s.Format(L"%d,%d", ::MulDiv(rc.Width(), 2540, ::GetDeviceCaps(dc, LOGPIXELSX)),
             ::MulDiv(rc.Height(), 2540, ::GetDeviceCaps(dc, LOGPIXELSY)));
    ::ReleaseDC(hCtl, dc);
    return s;
}

} // namespace

TEST(AnchoredControl, ResizingTellsTheControlItsExtentAndObjectRectangles)
{
    for (bool bBind : {true, false})
    {
        std::vector<WORD> tmpl = zvtestctl::Template(true);
        CAnchoredCtlDlg dlg(bBind);
        ASSERT_TRUE(dlg.CreateIndirect((LPCDLGTEMPLATE)tmpl.data(), NULL)) << bBind;
        EXPECT_TRUE(dlg.m_nFlags & WF_OLECTLCONTAINER);
        HWND hCtl = ::GetDlgItem(dlg.m_hWnd, zvtestctl::kCtlId);
        ASSERT_TRUE(dlg.IsAnchored(hCtl));
        EXPECT_EQ(CString(L"0,0"), TextProp(hCtl, 7)); // no extent before a relayout

        CRect window;
        dlg.GetWindowRect(&window);
        // Both sizes count from the starting window, so 60 grows it and 25 then shrinks it by 35;
        // both directions have to reach the control.
        for (int grow : {60, 25})
        {
            dlg.SetWindowPos(NULL, 0, 0, window.Width() + grow, window.Height() + grow, SWP_NOMOVE | SWP_NOZORDER);
            CRect rc;
            ::GetWindowRect(hCtl, &rc);
            // The object rectangles are in client coordinates of the container window, so the
            // screen rectangle is converted before the comparison.
            dlg.ScreenToClient(&rc);
            CString rects;
            rects.Format(L"%d,%d,%d,%d", rc.left, rc.top, rc.right, rc.bottom);
            EXPECT_EQ(rects, TextProp(hCtl, 4)) << bBind << " " << grow;
            EXPECT_EQ(Himetric(hCtl, rc), TextProp(hCtl, 7)) << bBind << " " << grow;
        }
        dlg.DestroyWindow();
    }
}

TEST(AnchoredControl, AControlInANestedWindowGetsRectanglesOfItsOwnContainer)
{
    std::vector<WORD> tmpl = zvtestctl::Template(false);
    CAnchoredCtlDlg dlg(false);
    ASSERT_TRUE(dlg.CreateIndirect((LPCDLGTEMPLATE)tmpl.data(), NULL));
    CWnd panel, ctl;
    ASSERT_TRUE(panel.Create(L"STATIC", NULL, WS_CHILD | WS_VISIBLE, CRect(40, 30, 240, 230), &dlg, 200));
    ASSERT_TRUE(ctl.CreateControl(zvtestctl::kClsid, NULL, WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 40), &panel, 300));
    // The corners are tied at 0 and 100 percent, so top left stays and bottom right follows the
    // dialog's growth of 30,20: 60,40 becomes 90,60. The panel itself is not anchored.
    ASSERT_TRUE(dlg.AnchorWindow(ctl.m_hWnd, 0, 0, 100, 100));
    CRect window;
    dlg.GetWindowRect(&window);
    dlg.SetWindowPos(NULL, 0, 0, window.Width() + 30, window.Height() + 20, SWP_NOMOVE | SWP_NOZORDER);
    CRect rc;
    ctl.GetWindowRect(&rc);
    panel.ScreenToClient(&rc);
    // Relative to the panel. In the dialog's coordinates, 40,30 further on, it would read
    // 50,40,130,90.
    EXPECT_EQ(CString(L"10,10,90,60"), TextProp(ctl.m_hWnd, 4));
    EXPECT_EQ(CRect(10, 10, 90, 60), rc);
    dlg.DestroyWindow();
}

TEST(AnchoredControl, ChildrenThatHostNoControlAreLeftAlone)
{
    std::vector<WORD> tmpl = zvtestctl::Template(false);
    CAnchoredCtlDlg dlg(true);
    ASSERT_TRUE(dlg.CreateIndirect((LPCDLGTEMPLATE)tmpl.data(), NULL));
    HWND hOk = ::GetDlgItem(dlg.m_hWnd, IDOK);
    CRect before;
    ::GetWindowRect(hOk, &before);
    // A button hosts no control and NULL is no window; both calls have to return without moving
    // anything.
    ExtTellAnchoredControl(&dlg, hOk);
    ExtTellAnchoredControl(&dlg, NULL);
    CRect after;
    ::GetWindowRect(hOk, &after);
    EXPECT_EQ(before, after);
    dlg.DestroyWindow();
}

int main(int argc, char** argv)
{
    return zvtestctl::RunTests(argc, argv);
}
