// The options pages' controls: the Marlett button's glyph size and font
// lifetime, and the label that shows the page's own background.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <vector>

#include "../../../../platform/win/tests/test_util.h"
#include "DibTestUtil.h"
#include "ToolkitLifetime.h"
#include "ribbon/ExtRibbonOptionsControls.h"

namespace
{
// A page whose background is a vertical gradient: row y has green y.
class CGradientPage : public CExtRibbonOptionsPage
{
public:
    UINT GetTemplateId() const override { return 0; }
    void PaintPageBackground(CDC& dc) override
    {
        CRect client;
        GetClientRect(&client);
        for (int y = client.top; y < client.bottom; ++y)
            dc.FillSolidRect(client.left, y, client.Width(), 1, RGB(0, y & 0xFF, 200));
    }
};

// An empty child-less dialog template, in memory.
struct EmptyTemplate
{
    DLGTEMPLATE dlg;
    WORD menu, cls, title;
};

class OptionsControls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ExtToolkitStartUp();
        ASSERT_TRUE(
            m_host.CreateEx(0, AfxRegisterWndClass(0), _T("host"), WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, NULL, NULL));
    }
    void TearDown() override
    {
        if (m_host.m_hWnd != NULL)
            m_host.DestroyWindow();
        PumpPending();
    }
    HWND MakeChild(LPCTSTR cls, LPCTSTR text, const CRect& r, HWND parent, UINT id)
    {
        return ::CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE, r.left, r.top, r.Width(), r.Height(), parent,
                                (HMENU)(UINT_PTR)id, AfxGetInstanceHandle(), NULL);
    }
    CWnd m_host;
};

TEST_F(OptionsControls, MarlettGlyphIsTwoThirdsOfTheShorterSideAndAtLeastSix)
{
    struct Case
    {
        int cx, cy, glyph;
    } cases[] = {{24, 18, 12}, {8, 8, 6}, {30, 30, 20}, {9, 40, 6}, {60, 12, 8}};
    HDC screen = ::GetDC(NULL);
    const int dpiX = ::GetDeviceCaps(screen, LOGPIXELSX), dpiY = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(NULL, screen);
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.glyph, CExtRibbonOptionsPage::CSimpleMarlettButton::GlyphSizeFor(CSize(c.cx, c.cy)));
        CExtRibbonOptionsPage::CSimpleMarlettButton button;
        HWND hwnd = MakeChild(_T("BUTTON"), _T("5"), CRect(0, 0, c.cx, c.cy), m_host.m_hWnd, 10);
        ASSERT_TRUE(button.SubclassWindow(hwnd));
        HFONT font = (HFONT)button.SendMessage(WM_GETFONT);
        ASSERT_EQ(button.GetMarlettFont(), font);
        LOGFONT lf = {};
        ASSERT_NE(0, ::GetObject(font, sizeof(lf), &lf));
        EXPECT_STREQ(_T("Marlett"), lf.lfFaceName);
        // A point font of g * 10 * 96 / dpi tenths: g pixels wide at 96 dots per inch.
        const int tenths = ::MulDiv(c.glyph * 10, 96, dpiX);
        EXPECT_EQ(-::MulDiv(tenths, dpiY, 720), lf.lfHeight) << c.cx << "x" << c.cy;
        button.DestroyWindow();
        // The button frees its font with its window.
        EXPECT_EQ(0u, ::GetObjectType(font)) << c.cx << "x" << c.cy;
    }
}

TEST_F(OptionsControls, ConsistentLabelShowsThePagesGradientBehindItsText)
{
    EmptyTemplate t = {};
    t.dlg.style = WS_CHILD | WS_VISIBLE;
    t.dlg.cx = 150;
    t.dlg.cy = 100;
    // A page deletes itself with its window.
    CGradientPage& page = *new CGradientPage;
    ASSERT_TRUE(page.CreateIndirect(&t.dlg, &m_host));
    page.MoveWindow(0, 0, 300, 200);
    CExtRibbonOptionsPage::CConsistentLabel label;
    ASSERT_TRUE(label.SubclassWindow(MakeChild(_T("STATIC"), _T("Hi"), CRect(10, 40, 110, 60), page.m_hWnd, 11)));
    CExtLabel plain;
    ASSERT_TRUE(plain.SubclassWindow(MakeChild(_T("STATIC"), _T("Hi"), CRect(10, 80, 110, 100), page.m_hWnd, 12)));
    PumpPending();

    Dib dib(100, 20);
    label.SendMessage(WM_PRINTCLIENT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT);
    // Right of the text, each row shows the page's row behind it.
    for (int y : {0, 7, 19})
        EXPECT_EQ(RGB(0, 40 + y, 200), dib.At(95, y)) << "row " << y;

    Dib other(100, 20);
    plain.SendMessage(WM_PRINTCLIENT, (WPARAM)other.dc().GetSafeHdc(), PRF_CLIENT);
    EXPECT_NE(RGB(0, 80, 200), other.At(95, 0)) << "a plain label ignores the page's gradient";
    label.DestroyWindow();
    plain.DestroyWindow();
    page.DestroyWindow();
}
} // namespace
