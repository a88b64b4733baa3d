// The ribbon bar painting into memory DCs and integrated into its themed
// frame's caption: tab order, page background and group frames, the bridge
// answers, the frame's icon, glass and non-glass, and caption mouse routing.
#include <afxext.h>
#include <afxpriv.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../../../../platform/win/tests/test_util.h"
#include "../node/RibbonTestUtil.h"
#include "ExtCmdManager.h"
#include "ExtNcFrame.h"
#include "ToolkitLifetime.h"
#include "menus/PopupMenuSite.h"
#include "menus/PopupMenuWnd.h"
#include "paint/tests/PaintTestHarness.h"
#include "ribbon/ExtRibbonButtons.h"
#include "ribbon/ExtRibbonGallery.h"
#include "ribbon/ExtRibbonPage.h"
#include "../structure/RibbonBarHost.h"
#include "RibbonCaptionFrame.h"

namespace
{
const LPCTSTR kProfile = _T("RibbonPaintBar");
const COLORREF kGroupFrame = RGB(10, 120, 30);
const COLORREF kButtonFill = RGB(0, 128, 0);

COLORREF TabColor(int index)
{
    return index == 0 ? RGB(200, 0, 0) : RGB(0, 0, 200);
}

// The base theme with a themed frame of fixed metrics (caption 24, border
// 4); it records the frame and caption painting, fills each tab in its own
// colour and frames groups in kGroupFrame.
class CRibbonTestTheme : public CRibbonFrameTheme
{
public:
    bool m_bInCaption = true;
    std::vector<int> m_tabOrder;
    int m_nNcPaints = 0;
    bool m_bNcIcon = false;
    int m_nCaptionPaints = 0;
    CString m_captionText;
    bool m_bCaptionText = false;
    bool m_bFillButtons = false;
    CString m_titleText, m_titleDocument;

    void PaintNcFrame(CDC&, CExtCmdIcon* icon, const wchar_t*, UINT, const RECT&, const RECT&, const RECT&, const RECT&,
                      const RECT&, const RECT&, const RECT&, const RECT&, bool, bool, bool, int, int, int, int, CWnd*,
                      LPARAM = 0) override
    {
        ++m_nNcPaints;
        m_bNcIcon = icon != NULL && !icon->IsEmpty();
    }
    bool IsRibbonFrameIntegrated() override { return m_bInCaption; }
    void PaintRibbonFrameCaptionText(CDC&, const wchar_t* text, const wchar_t* document, int, int, int, int, CWnd*,
                                     CObject*) override
    {
        m_titleText = text;
        m_titleDocument = document;
    }
    SIZE& MeasureRibbonButton(SIZE& size, CDC& dc, INT mode, CExtBarButton* button, LPARAM param = 0) override
    {
        if (!m_bFillButtons)
            return CExtPaintManager::MeasureRibbonButton(size, dc, mode, button, param);
        size = CSize(22, 20);
        return size;
    }
    void PaintPushButton(CDC& dc, PushButtonPaintRec& rec) override
    {
        if (m_bFillButtons)
            dc.FillSolidRect(&rec.bounds, kButtonFill);
        else
            CExtPaintManager::PaintPushButton(dc, rec);
    }
    bool GetRibbonFileButtonLayout(CExtRibbonBar*, CExtRibbonButtonFile* file, CObject*, LPARAM = 0) override
    {
        file->SetRect(CRect(2, 2, 40, 30));
        return true;
    }
    INT PaintRibbonTabItem(CDC& dc, INT index, bool, const RECT& rect, CFont*, const wchar_t*, INT, INT, INT, bool,
                           COLORREF, COLORREF, COLORREF, COLORREF) override
    {
        m_tabOrder.push_back(index);
        dc.FillSolidRect(&rect, TabColor(index));
        return 0;
    }
    void PaintRibbonGroup(CDC& dc, const RECT& rect, CExtRibbonButtonGroup*, LPARAM = 0) override
    {
        CBrush brush(kGroupFrame);
        dc.FrameRect(&rect, &brush);
    }
    void PaintRibbonFrameCaption(CDC&, UINT, INT, bool, const RECT&, const wchar_t* text, CExtRibbonBar*) override
    {
        ++m_nCaptionPaints;
        m_bCaptionText = text != NULL;
        m_captionText = text != NULL ? text : L"";
    }
};

// A themed frame that records the non-client mouse messages reaching it.
class CRecordingFrame : public CExtNCW<CFrameWnd>
{
public:
    std::vector<std::pair<UINT, WPARAM>> m_ncMouse;
    using CExtNcFrameImpl::PaintNcArea;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg == WM_NCMOUSEMOVE || (msg >= WM_NCLBUTTONDOWN && msg <= WM_NCMBUTTONDBLCLK))
            m_ncMouse.push_back(std::make_pair(msg, wParam));
        return CExtNCW<CFrameWnd>::WindowProc(msg, wParam, lParam);
    }
};

class RibbonPaintBarTest : public RibbonCaptionFrameTest<CRibbonTestTheme, CRecordingFrame>
{
protected:
    RibbonPaintBarTest() : RibbonCaptionFrameTest(kProfile) {}

    // Quick access buttons in the caption and a caption text rectangle as
    // the frame asks for it, from left to right.
    void LayOutCaption(int textLeft, int textRight)
    {
        CClientDC dc(m_pBar);
        ASSERT_TRUE(m_pBar->LayoutCaptionQuickAccess(dc));
        RECT text = {textLeft, 0, textRight, 20};
        UINT format = 0;
        EXPECT_FALSE(m_pBar->GetTextRect(text, format));
    }
};

TEST_F(RibbonPaintBarTest, TheSelectedTabIsDrawnOverItsNeighbours)
{
    m_theme->m_bFrame = false;
    SizeBar(600, 160);
    for (int selected : {0, 1})
    {
        SCOPED_TRACE(selected);
        ASSERT_TRUE(m_pBar->SelectTabPage(selected));
        ASSERT_EQ(2, m_pBar->GetTabPageButtonCount());
        // Tabs 0 and 1 share x 60..79.
        m_pBar->GetTabPageButton(0)->SetRect(CRect(10, 130, 80, 150));
        m_pBar->GetTabPageButton(1)->SetRect(CRect(60, 130, 130, 150));
        m_theme->m_tabOrder.clear();
        PaintDib dib(600, 160);
        m_pBar->DoPaint(&dib.dc());
        ASSERT_EQ(2u, m_theme->m_tabOrder.size());
        EXPECT_EQ(selected, m_theme->m_tabOrder.back());
        EXPECT_EQ(TabColor(selected), dib.Px(70, 140));
        EXPECT_EQ(TabColor(0), dib.Px(20, 140));
        EXPECT_EQ(TabColor(1), dib.Px(120, 140));
    }
}

TEST_F(RibbonPaintBarTest, PageBackgroundAndGroupFramesInTheThemeColours)
{
    m_theme->m_bFrame = false;
    // Tall enough for the caption band, the tab line and the groups.
    SizeBar(600, 220);
    ASSERT_GT(m_pBar->GetGroupButtonCount(), 0);
    const CRect group = m_pBar->GetGroupButton(0)->Rect();
    ASSERT_FALSE(group.IsRectEmpty());
    const COLORREF mark = RGB(1, 2, 3);
    {
        PaintDib dib(600, 220, mark);
        m_pBar->DoPaint(&dib.dc());
        EXPECT_EQ(kGroupFrame, dib.Px(group.left, group.CenterPoint().y));
        EXPECT_EQ(kGroupFrame, dib.Px(group.CenterPoint().x, group.bottom - 1));
        // The page pane: 2 pixels in from each side, a 3D frame in the
        // theme's highlight and shadow colours.
        EXPECT_EQ(::GetSysColor(COLOR_BTNHIGHLIGHT), dib.Px(2, 210));
        EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), dib.Px(597, 210));
    }
    // Minimised: neither the page nor its groups are drawn.
    m_pBar->SetRibbonExpanded(false, false);
    PaintDib dib(600, 220, mark);
    m_pBar->DoPaint(&dib.dc());
    EXPECT_NE(kGroupFrame, dib.Px(group.left, group.CenterPoint().y));
    EXPECT_NE(::GetSysColor(COLOR_BTNSHADOW), dib.Px(597, 210));
}

TEST_F(RibbonPaintBarTest, BridgeAnswersOfAnIntegratedCaption)
{
    SizeBar(600, 160);
    ASSERT_EQ(static_cast<CExtNcFrameImpl*>(m_pFrame), m_pBar->GetNcFrameImpl());
    ASSERT_TRUE(m_pBar->IsCaptionIntegrated());
    EXPECT_EQ(static_cast<CExtNcFrameImpl::IExtNcFrameImplBridge*>(m_pBar), m_pFrame->GetBridge());
    EXPECT_TRUE(m_pBar->IsCaptionBridged());
    EXPECT_EQ(m_pBar->m_hWnd, m_pBar->GetBridgeHwnd());
    int border = -1;
    EXPECT_EQ((int)CRibbonTestTheme::kCaption, m_pBar->GetCaptionBandHeight(&border));
    EXPECT_EQ((int)CRibbonTestTheme::kBorder, border);

    // Quick access in the caption band, after the file button, in the
    // band's second row when not composited.
    LayOutCaption(0, 400);
    const CRect quick = m_pBar->GetCaptionQuickAccessRect();
    ASSERT_FALSE(quick.IsRectEmpty());
    EXPECT_EQ(40 + 2, quick.left);
    EXPECT_EQ(24 + 4, quick.top);
    const CExtBarButton* last = m_pBar->GetQuickAccessButton(m_pBar->GetQuickAccessButtonCount() - 1);
    EXPECT_EQ(last->Rect().right + 2, quick.right);

    // The caption strip for the frame, in window coordinates.
    RECT rect = {};
    CRect window;
    m_pFrame->GetWindowRect(&window);
    ASSERT_TRUE(m_pBar->GetHitTestRect(rect, HTCAPTION, false, false, false, NULL, &window));
    CRect strip(quick.left, 24, 600, 24 + 24 + 4);
    m_pBar->ClientToScreen(&strip);
    strip.OffsetRect(-window.TopLeft());
    EXPECT_EQ(strip, CRect(rect));

    // The title has room: the frame keeps its own caption buttons.
    const CRect hidden(CExtRibbonBar::kHiddenRect);
    EXPECT_FALSE(m_pBar->GetCaptionButtonRect(SC_CLOSE, &rect));
    EXPECT_FALSE(m_pBar->GetHitTestRect(rect, HTCLOSE, true, false, false, NULL, NULL));
    ASSERT_TRUE(m_pBar->GetHitTestRect(rect, HTSYSMENU, true, false, false, NULL, NULL));
    EXPECT_EQ(hidden, CRect(rect));

    // No room for the title: every caption button goes off screen.
    LayOutCaption(0, quick.right - 1);
    EXPECT_LT(m_pBar->GetCaptionTextRect().right, m_pBar->GetCaptionTextRect().left);
    for (UINT sc : {SC_CLOSE, SC_MAXIMIZE, SC_MINIMIZE, SC_CONTEXTHELP})
    {
        ::SetRectEmpty(&rect);
        EXPECT_TRUE(m_pBar->GetCaptionButtonRect(sc, &rect)) << sc;
        EXPECT_EQ(hidden, CRect(rect)) << sc;
    }
    for (UINT hit : {HTMINBUTTON, HTMAXBUTTON, HTCLOSE, HTHELP})
    {
        ::SetRectEmpty(&rect);
        EXPECT_TRUE(m_pBar->GetHitTestRect(rect, hit, true, false, false, NULL, NULL)) << hit;
        EXPECT_EQ(hidden, CRect(rect)) << hit;
    }

    // The bar writes the title, its document part split off at " - ".
    PaintDib dib(400, 40);
    m_pBar->PaintCaptionText(dib.dc(), _T("Trips - Zentrova"), CRect(50, 0, 300, 24));
    EXPECT_STREQ(_T("Trips - Zentrova"), (LPCTSTR)m_theme->m_titleText);
    EXPECT_STREQ(_T("Trips"), (LPCTSTR)m_theme->m_titleDocument);

    // A theme that declines the frame: the bar is a plain bar again.
    m_theme->m_bFrame = false;
    EXPECT_FALSE(m_pBar->IsCaptionIntegrated());
    EXPECT_EQ(0, m_pBar->GetCaptionBandHeight(&border));
    EXPECT_EQ(0, border);
    UINT format = 0;
    EXPECT_TRUE(m_pBar->GetTextRect(rect, format));
    EXPECT_FALSE(m_pBar->GetHitTestRect(rect, HTSYSMENU, true, false, false, NULL, NULL));
    EXPECT_FALSE(m_pBar->GetCaptionButtonRect(SC_CLOSE, &rect));
}

TEST_F(RibbonPaintBarTest, IntegratedFrameDrawsNoSystemMenuIcon)
{
    SizeBar(600, 160);
    struct Case
    {
        bool inCaption, icon;
    } cases[] = {{true, false}, {false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.inCaption);
        m_theme->m_bInCaption = c.inCaption;
        m_theme->m_nNcPaints = 0;
        PaintDib dib(900, 500);
        m_pFrame->PaintNcArea(dib.dc(), true);
        ASSERT_GE(m_theme->m_nNcPaints, 1);
        EXPECT_EQ(c.icon, m_theme->m_bNcIcon);
        RECT icon = {};
        EXPECT_EQ(c.icon, m_pBar->GetIconRect(icon));
    }
}

TEST_F(RibbonPaintBarTest, GlassAndNonGlassCaption)
{
    SizeBar(600, 160);
    const int cyFrame = ::GetSystemMetrics(SM_CYFRAME), cyCaption = ::GetSystemMetrics(SM_CYCAPTION);
    struct Case
    {
        BOOL glass;
        int band, border;
        bool titled;
    } cases[] = {
        {FALSE, CRibbonTestTheme::kCaption, CRibbonTestTheme::kBorder, false},
        {TRUE, cyCaption + cyFrame, cyFrame, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.glass);
        FakeComposition::s_enabled = c.glass;
        ASSERT_TRUE(m_pBar->IsCaptionIntegrated());
        EXPECT_EQ(c.glass != FALSE, m_pBar->IsCaptionComposited());
        int border = -1;
        EXPECT_EQ(c.band, m_pBar->GetCaptionBandHeight(&border));
        EXPECT_EQ(c.border, border);
        // Without glass the caption goes through the frame's own painting
        // (which asks the bar back) and carries no title; on glass the bar
        // writes the frame's title itself.
        m_theme->m_nCaptionPaints = m_theme->m_nNcPaints = 0;
        PaintDib dib(600, 160);
        m_pBar->PaintBackground(dib.dc());
        EXPECT_EQ(1, m_theme->m_nCaptionPaints);
        EXPECT_EQ(c.titled, m_theme->m_bCaptionText);
        if (c.titled)
        {
            EXPECT_STREQ(_T("Trips - Zentrova"), (LPCTSTR)m_theme->m_captionText);
        }
        EXPECT_EQ(c.glass ? 0 : 1, m_theme->m_nNcPaints);
        // The frame's non-client painting over the bar stops under glass.
        m_theme->m_nCaptionPaints = 0;
        m_pBar->OverPaint(dib.dc(), 0, 0, 800, 400, 4, 28, 796, 396);
        EXPECT_EQ(c.glass ? 0 : 1, m_theme->m_nCaptionPaints);
    }
}

TEST_F(RibbonPaintBarTest, CaptionMouseMessagesGoToTheFrame)
{
    SizeBar(600, 160);
    LayOutCaption(0, 400);
    const CRect quick = m_pBar->GetCaptionQuickAccessRect();
    // The routed strip: band + border below the top, band + border high.
    const CPoint inStrip(500, 24 + 4 + 10);
    struct Case
    {
        BOOL glass;
        UINT message;
        CPoint point;
        UINT expected; // 0: nothing reaches the frame
    } cases[] = {
        {FALSE, WM_MOUSEMOVE, inStrip, WM_NCMOUSEMOVE}, {FALSE, WM_MBUTTONDOWN, inStrip, WM_NCMBUTTONDOWN},
        {FALSE, WM_MBUTTONUP, inStrip, WM_NCMBUTTONUP}, {FALSE, WM_MOUSEMOVE, quick.CenterPoint(), 0},
        {FALSE, WM_MOUSEMOVE, CPoint(500, 100), 0},     {TRUE, WM_MOUSEMOVE, inStrip, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.message << " at " << c.point.x << "," << c.point.y << " glass "
                                        << c.glass);
        FakeComposition::s_enabled = c.glass;
        m_pFrame->m_ncMouse.clear();
        m_pBar->RouteCaptionMouseMessage(c.message, 0, c.point);
        if (c.expected == 0)
        {
            EXPECT_TRUE(m_pFrame->m_ncMouse.empty());
            continue;
        }
        ASSERT_EQ(1u, m_pFrame->m_ncMouse.size());
        EXPECT_EQ(c.expected, m_pFrame->m_ncMouse[0].first);
        CPoint screen(c.point);
        m_pBar->ClientToScreen(&screen);
        EXPECT_EQ((WPARAM)m_pFrame->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)),
                  m_pFrame->m_ncMouse[0].second);
    }
}

TEST_F(RibbonPaintBarTest, CaptionHitTestsLeaveTheCaptionToTheFrame)
{
    SizeBar(600, 160);
    CRect window;
    m_pFrame->GetWindowRect(&window);
    const int cyFrame = ::GetSystemMetrics(SM_CYFRAME), cyCaption = ::GetSystemMetrics(SM_CYCAPTION);
    const CPoint inCaption(window.left + 300, window.top + cyFrame + cyCaption - 1);
    struct Case
    {
        BOOL glass;
        CPoint point;
        LRESULT expected;
    } cases[] = {
        {TRUE, CPoint(window.left + 300, window.top + 1), HTTOP},
        {TRUE, inCaption, HTCAPTION},
        // Without glass the frame answers; what is not a sizing border is
        // the bar's client.
        {FALSE, inCaption, HTCLIENT},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.glass);
        FakeComposition::s_enabled = c.glass;
        EXPECT_EQ(c.expected, m_pBar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(c.point.x, c.point.y)));
    }
}

TEST_F(RibbonPaintBarTest, QuickAccessOnGlassKeepsOnlyWhatTheButtonsDraw)
{
    SizeBar(600, 160);
    FakeComposition::s_enabled = TRUE;
    m_theme->m_bFillButtons = true;
    LayOutCaption(0, 400);
    ASSERT_GT(m_pBar->GetQuickAccessButtonCount(), 0);
    const CRect button = m_pBar->GetQuickAccessButton(0)->Rect();
    ASSERT_FALSE(button.IsRectEmpty());
    // The blended bitmap is at least a caption high; below the button it
    // holds only the key colour, which must not show.
    const int below = button.bottom + 1;
    ASSERT_LT(below, button.top + ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION) + 2);
    const COLORREF under = RGB(1, 2, 3);
    for (BOOL glass : {TRUE, FALSE})
    {
        SCOPED_TRACE(glass);
        FakeComposition::s_enabled = glass;
        PaintDib dib(600, 160, under);
        m_pBar->PaintBackground(dib.dc());
        EXPECT_EQ(kButtonFill, dib.Px(button.CenterPoint().x, button.CenterPoint().y));
        EXPECT_NE(RGB(164, 164, 164), dib.Px(button.CenterPoint().x, below));
    }
}

class CResetCountingBar : public CExtRibbonBar
{
public:
    int m_nResets = 0;
    void ResetGroupSizes() override
    {
        ++m_nResets;
        CExtRibbonBar::ResetGroupSizes();
    }
};

TEST(RibbonPlacement, ShowingTheFrameResetsTheGroupSizes)
{
    struct Case
    {
        UINT showCmd;
        bool reset;
    } cases[] = {
        {SW_SHOWNORMAL, true},     {SW_SHOWMAXIMIZED, true},    {SW_HIDE, false},
        {SW_SHOWMINIMIZED, false}, {SW_SHOWMINNOACTIVE, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.showCmd);
        CResetCountingBar bar;
        const int before = bar.m_nResets;
        WINDOWPLACEMENT wp = {sizeof(wp)};
        wp.showCmd = c.showCmd;
        bar.OnBeforePlacementChange(wp);
        bar.OnAfterPlacementChange(wp);
        EXPECT_EQ(c.reset ? 1 : 0, bar.m_nResets - before);
    }
}

TEST_F(RibbonPaintBarTest, OnGlassCaptionMessagesDoNotBounceBetweenBarAndFrame)
{
    SizeBar(600, 160);
    FakeComposition::s_enabled = TRUE;
    ASSERT_TRUE(m_pBar->IsCaptionComposited());
    CPoint point(300, 10);
    m_pBar->ClientToScreen(&point);
    m_pFrame->m_ncMouse.clear();
    m_pBar->SendMessage(WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(point.x, point.y));
    // The frame hands caption messages of its bridge back to the bar; the
    // bar must not send them on again.
    for (int i = 0; i < 20; i++)
        PumpPending();
    EXPECT_EQ(1u, m_pFrame->m_ncMouse.size());
}

// The frame's system menu from the caption band: a point in the band's
// top-left square drops it below the square, any other point opens it there.
TEST_F(RibbonPaintBarTest, SystemMenuFromTheBandDropsBelowItsTopLeftSquare)
{
    m_pFrame->ShowWindow(SW_SHOWNORMAL);
    SizeBar(600, 160);
    for (BOOL glass : {FALSE, TRUE})
    {
        SCOPED_TRACE(glass);
        FakeComposition::s_enabled = glass;
        ASSERT_TRUE(m_pBar->IsCaptionIntegrated());
        const int band = m_pBar->GetCaptionBandHeight();
        ASSERT_GT(band, 0);
        CRect square(0, glass ? 0 : band, band, (glass ? 0 : band) + band);
        m_pBar->ClientToScreen(&square);
        const CPoint outside(square.right + 40, square.bottom + 30);
        struct Case
        {
            CPoint click, expected;
        } cases[] = {
            {square.CenterPoint(), CPoint(square.left, square.bottom)},
            {CPoint(square.right - 1, square.top), CPoint(square.left, square.bottom)},
            {outside, outside},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.click.x << "," << c.click.y);
            ASSERT_TRUE(m_pBar->TrackSystemMenu(m_pFrame, &c.click, false));
            PumpPending();
            ASSERT_TRUE(CExtPopupMenuWnd::IsMenuTracking());
            CExtPopupMenuWnd* top = g_PopupMenuSite.GetTopMenu();
            ASSERT_NE(nullptr, top);
            CRect popup;
            top->GetWindowRect(&popup);
            EXPECT_EQ(c.expected, popup.TopLeft());
            CExtPopupMenuWnd::CancelMenuTracking();
            PumpPending();
        }
    }
}
} // namespace
