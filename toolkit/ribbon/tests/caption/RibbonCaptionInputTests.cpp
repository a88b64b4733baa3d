// A ribbon in its themed frame's caption, with the real cursor and wheel:
// the frame's hot caption button as the bar routes the pointer to it, the
// glass client painted by a real WM_PAINT, the hover point over the file
// button, and the wheel reaching the frame while the bar has no focus.
#include <afxext.h>
#include <afxpriv.h>
#include <gtest/gtest.h>

#include <memory>

#include "../../../../platform/win/tests/test_util.h"
#include "../../../menus/tests/MenuInput.h"
#include "../node/RibbonTestUtil.h"
#include "../paint/RibbonCaptionFrame.h"
#include "ExtCmdManager.h"
#include "ExtNcFrame.h"
#include "ToolkitLifetime.h"
#include "paint/tests/PaintTestHarness.h"
#include "ribbon/ExtRibbonButtons.h"
#include "ribbon/ExtRibbonPage.h"

inline void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

namespace
{
const LPCTSTR kProfile = _T("RibbonCaptionInput");
const COLORREF kBarBack = RGB(200, 180, 0);
const COLORREF kPage = RGB(0, 150, 200);
const CRect kNone(-1, -1, -1, -1);

// The fixed frame with its caption buttons where the test
// puts them (window coordinates); bar and page backgrounds in flat colours.
class CCaptionTheme : public CRibbonFrameTheme
{
public:
    CRect m_close = CRect(0, 0, 0, 0);

    void CalcNcFrameCaptionLayout(CExtCmdIcon*, const wchar_t*, UINT, RECT* iconRect, RECT* textRect, RECT* helpRect,
                                  RECT* minimizeRect, RECT* maximizeRect, RECT* closeRect, CWnd*, const MINMAXINFO*,
                                  LPARAM = 0) override
    {
        for (RECT* r : {iconRect, textRect, helpRect, minimizeRect, maximizeRect})
            if (r != NULL)
                ::SetRectEmpty(r);
        if (closeRect != NULL)
            *closeRect = m_close;
    }
    bool IsRibbonFrameIntegrated() override { return true; }
    void PaintControlBarClientArea(CDC& dc, const RECT& rect, CObject*, LPARAM = 0) override
    {
        dc.FillSolidRect(&rect, kBarBack);
    }
    void PaintRibbonPageBackground(CDC& dc, const RECT& rect, CExtRibbonPage*, LPARAM = 0) override
    {
        dc.FillSolidRect(&rect, kPage);
    }
    void PaintRibbonFrameCaption(CDC&, UINT, INT, bool, const RECT&, const wchar_t*, CExtRibbonBar*) override {}
};

// A themed frame whose own hit test can be forced (0: its real answer).
class CHitFrame : public CExtNCW<CFrameWnd>
{
public:
    LRESULT m_forcedHit = 0;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg == WM_NCHITTEST && m_forcedHit != 0)
            return m_forcedHit;
        return CExtNCW<CFrameWnd>::WindowProc(msg, wParam, lParam);
    }
};

class RibbonCaptionInputTest : public RibbonCaptionFrameTest<CCaptionTheme, CHitFrame>
{
protected:
    RibbonCaptionInputTest() : RibbonCaptionFrameTest(kProfile) {}

    void SetUp() override
    {
        RibbonCaptionFrameTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        m_pFrame->ShowWindow(SW_SHOWNORMAL);
        m_pFrame->SetForegroundWindow();
        PumpPending();
        ASSERT_NO_FATAL_FAILURE(SizeBar(600, 160));
    }
    CPoint Screen(CPoint client)
    {
        m_pBar->ClientToScreen(&client);
        return client;
    }
    // The frame's close button under a rectangle of the bar's caption strip,
    // as when the bar lies over the frame's caption; the cursor parked away.
    CRect PutCloseButtonUnder(const CRect& barRect)
    {
        CRect screen(barRect), window;
        m_pBar->ClientToScreen(&screen);
        m_pFrame->GetWindowRect(&window);
        m_theme->m_close = screen - window.TopLeft();
        m_pFrame->RecalcCaptionLayout();
        ::SetCursorPos(1, 1);
        return barRect;
    }
    LRESULT BarHitTest(CPoint client)
    {
        const CPoint s = Screen(client);
        ::SetCursorPos(s.x, s.y);
        return m_pBar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(s.x, s.y));
    }
};

// The bar passes pointer moves and left releases over its caption strip on
// to the frame, which re-tracks its caption buttons there; the hot button's
// rectangle is in the bar's coordinates.
TEST_F(RibbonCaptionInputTest, RoutedPointerRetracksTheHotCaptionButton)
{
    ASSERT_TRUE(m_pBar->IsCaptionIntegrated());
    const int band = CCaptionTheme::kCaption + CCaptionTheme::kBorder;
    const CRect close = PutCloseButtonUnder(CRect(560, band + 4, 584, band + 20));
    const CPoint onClose = close.CenterPoint(), away(300, band + 10);
    struct Case
    {
        const char* name;
        BOOL glass;
        bool startHot;
        UINT message;
        CPoint point;
        UINT hovered;
    } cases[] = {
        {"move onto the button", FALSE, false, WM_MOUSEMOVE, onClose, SC_CLOSE},
        {"left release on it", FALSE, false, WM_LBUTTONUP, onClose, SC_CLOSE},
        {"middle release does not re-track", FALSE, false, WM_MBUTTONUP, onClose, 0},
        {"move off the button", FALSE, true, WM_MOUSEMOVE, away, 0},
        {"glass leaves the caption to the system", TRUE, false, WM_MOUSEMOVE, onClose, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeComposition::s_enabled = FALSE;
        m_pFrame->RetrackCaptionButtons(c.startHot ? Screen(onClose) : CPoint(1, 1));
        ASSERT_EQ(c.startHot ? SC_CLOSE : 0u, m_pFrame->GetHoveredButton());
        FakeComposition::s_enabled = c.glass;
        m_pBar->RouteCaptionMouseMessage(c.message, 0, c.point);
        EXPECT_EQ(c.hovered, m_pFrame->GetHoveredButton());
        EXPECT_EQ(c.hovered != 0 ? close : kNone, CRect(m_pFrame->GetHotCaptionButtonRect()));
        EXPECT_EQ(c.hovered != 0 ? HTCLOSE : -1, m_pFrame->GetHotCaptionButtonCode());
    }
}

// The frame has no capture while the pointer is over the bar: a client hit
// test outside the hot button clears it, one on it keeps it.
TEST_F(RibbonCaptionInputTest, ClientHitTestAwayFromTheHotButtonClearsIt)
{
    const int band = CCaptionTheme::kCaption + CCaptionTheme::kBorder;
    const CRect close = PutCloseButtonUnder(CRect(560, band + 4, 584, band + 20));
    struct Case
    {
        const char* name;
        CPoint point;
        bool kept;
    } cases[] = {
        {"on the button", close.CenterPoint(), true},
        {"over the groups", CPoint(300, 130), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_pFrame->RetrackCaptionButtons(Screen(close.CenterPoint()));
        ASSERT_EQ((UINT)SC_CLOSE, m_pFrame->GetHoveredButton());
        EXPECT_EQ(HTCLIENT, BarHitTest(c.point));
        EXPECT_EQ(c.kept ? SC_CLOSE : 0u, m_pFrame->GetHoveredButton());
        EXPECT_EQ(c.kept ? close : kNone, CRect(m_pFrame->GetHotCaptionButtonRect()));
        EXPECT_EQ(c.kept ? HTCLOSE : -1, m_pFrame->GetHotCaptionButtonCode());
    }
}

// A real WM_PAINT: on glass the caption band stays black (transparent on
// glass) and the page is drawn below it; without glass the bar's own
// background covers the band.
TEST_F(RibbonCaptionInputTest, GlassClientIsPaintedBlackUnderTheCaptionBand)
{
    struct Case
    {
        BOOL glass;
        COLORREF band;
    } cases[] = {{TRUE, RGB(0, 0, 0)}, {FALSE, kBarBack}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.glass);
        FakeComposition::s_enabled = c.glass;
        ASSERT_EQ(c.glass != FALSE, m_pBar->IsCaptionComposited());
        m_pBar->RecalcButtonPositions();
        CRect client;
        m_pBar->GetClientRect(&client);
        m_pBar->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        PaintDib dib(client.Width(), client.Height(), RGB(1, 2, 3));
        {
            CClientDC window(m_pBar);
            ASSERT_TRUE(dib.dc().BitBlt(0, 0, client.Width(), client.Height(), &window, 0, 0, SRCCOPY));
        }
        EXPECT_EQ(c.band, dib.Px(client.right - 10, 3));
        EXPECT_EQ(kPage, dib.Px(client.right - 10, client.bottom - 6));
    }
}

// Over the file button nothing is hot unless the caption is composited or
// both the bar and its frame take the point as client; elsewhere the frame
// has no say.
TEST_F(RibbonCaptionInputTest, HoverOverTheFileButtonNeedsAClientPoint)
{
    struct Case
    {
        const char* name;
        bool integrated;
        BOOL glass;
        LRESULT frameHit;
        bool overFile;
        bool hot;
    } cases[] = {
        {"plain bar, frame says client", false, FALSE, 0, true, true},
        {"plain bar, frame says caption", false, FALSE, HTCAPTION, true, false},
        {"integrated, frame says caption", true, FALSE, HTCAPTION, true, false},
        {"composited, frame says caption", true, TRUE, HTCAPTION, true, true},
        {"a tab, frame says caption", false, FALSE, HTCAPTION, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_theme->m_bFrame = c.integrated;
        FakeComposition::s_enabled = c.glass;
        m_pBar->FindNcFrameImpl();
        m_pBar->RecalcButtonPositions();
        ASSERT_EQ(c.integrated, m_pBar->IsCaptionIntegrated());
        CExtBarButton* target = c.overFile ? (CExtBarButton*)m_pBar->GetFileButton() : m_pBar->GetTabPageButton(1);
        ASSERT_NE(nullptr, target);
        const CRect rect = target->Rect();
        ASSERT_FALSE(rect.IsRectEmpty());
        m_pFrame->m_forcedHit = c.frameHit;
        m_pBar->UpdateHover(32767, 32767, false);
        const CPoint at = Screen(rect.CenterPoint());
        ::SetCursorPos(at.x, at.y);
        m_pBar->UpdateHover();
        EXPECT_EQ(c.hot ? m_pBar->FindButtonIndex(target) : -1, m_pBar->GetHoverButton());
        m_pFrame->m_forcedHit = 0;
    }
}

// Over a caption-integrated bar the frame's sizing borders, the thin border
// included, stay the frame's; any other answer is the bar's client.
TEST_F(RibbonCaptionInputTest, IntegratedBarPassesOnTheFramesSizingBorders)
{
    m_theme->m_bFrame = true;
    FakeComposition::s_enabled = FALSE;
    m_pBar->FindNcFrameImpl();
    m_pBar->RecalcButtonPositions();
    ASSERT_TRUE(m_pBar->IsCaptionIntegrated());
    const struct
    {
        LRESULT frame, bar;
    } cases[] = {
        {HTLEFT, HTLEFT},      {HTBOTTOMRIGHT, HTBOTTOMRIGHT}, {HTBORDER, HTBORDER},
        {HTCAPTION, HTCLIENT}, {HTMAXBUTTON, HTCLIENT},        {HTCLOSE, HTCLIENT},
        {HTCLIENT, HTCLIENT},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.frame);
        m_pFrame->m_forcedHit = c.frame;
        EXPECT_EQ(c.bar, BarHitTest(CPoint(2, 2)));
    }
    m_pFrame->m_forcedHit = 0;
}

// The wheel over the ribbon switches the page whichever window it reaches:
// the bar under the pointer, or the focused frame (whose filter hands it to
// the bar when the pointer is over the bar or its dock bar). Where it
// arrives depends on the system, so the frame's delivery is also made directly.
TEST_F(RibbonCaptionInputTest, WheelOverTheRibbonSwitchesPagesFromTheFrameToo)
{
    ASSERT_TRUE(m_pBar->IsCaptionIntegrated());
    ASSERT_EQ(2, m_pBar->GetTabPageButtonCount());
    CRect bar, frameClient;
    m_pBar->GetWindowRect(&bar);
    m_pFrame->GetClientRect(&frameClient);
    m_pFrame->ClientToScreen(&frameClient);
    ASSERT_LT(bar.bottom + 20, frameClient.bottom);
    const CPoint overBar(bar.left + 300, bar.bottom - 20), below(bar.left + 300, frameClient.bottom - 10);
    struct Case
    {
        const char* name;
        bool input; // real wheel input, else sent to the focused frame
        CPoint point;
        int expected;
    } cases[] = {
        {"input over the ribbon", true, overBar, 1},
        {"input over the frame below it", true, below, 0},
        {"to the frame, over the ribbon", false, overBar, 1},
        {"to the frame, below the ribbon", false, below, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_pBar->SelectTabPage(0));
        m_pFrame->SetForegroundWindow();
        m_pFrame->SetFocus();
        PumpPending();
        ASSERT_EQ(m_pFrame->m_hWnd, ::GetFocus());
        MoveTo(c.point);
        if (c.input)
            SendMouse(MOUSEEVENTF_WHEEL, (DWORD)-WHEEL_DELTA);
        else
            m_pFrame->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)-WHEEL_DELTA), MAKELPARAM(c.point.x, c.point.y));
        PumpFor(50);
        EXPECT_EQ(c.expected, m_pBar->GetSelectedTabPageIndex());
    }
}
} // namespace
