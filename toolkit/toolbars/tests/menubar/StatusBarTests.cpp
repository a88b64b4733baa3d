// The status bar: the application's indicators, widths fitted to texts, the
// size grip's hit test, the frame's message text and idle update, and what
// is painted into a memory bitmap.
#include <afxext.h>
#include <afxpriv.h>
#include <gtest/gtest.h>

#include "../../../../platform/win/tests/test_util.h"
#include "ExtStatusControlBar.h"
#include "PaintManager.h"
#include "ToolkitLifetime.h"
#include "menubar_ids.h"

#include <vector>

namespace
{
// The zero id is a message pane with no string resource behind it. IDS_LOCATION supplies both the
// text and the starting width of pane 1. Create passes the count 2 by hand, so it must follow any
// change here.
const UINT kIndicators[] = {0, IDS_LOCATION};

// Pins the minimum track size to the work area when asked to.
class CPinnedFrame : public CFrameWnd
{
public:
    bool m_bPinned = false;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Windows fills the structure with defaults before sending this message, so the maximum
        // can be copied into the minimum. Returning early keeps CFrameWnd from handling it
        // afterwards.
        if (message == WM_GETMINMAXINFO && m_bPinned)
        {
            MINMAXINFO* mmi = (MINMAXINFO*)lParam;
            mmi->ptMinTrackSize = mmi->ptMaxTrackSize;
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

// The application's status bar: scroll messages go to the main window.
class CMyStatusBar : public CExtStatusControlBar
{
public:
    HWND m_hWndMain = NULL;
    bool m_bNoGrip = false; // paints as if the grip strip were left alone
    void PaintSizeGrip(CDC& dc, const CRect& rc) override
    {
        if (!m_bNoGrip)
            CExtStatusControlBar::PaintSizeGrip(dc, rc);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // While m_hWndMain is NULL the scroll messages stay with the bar. Once it is set, the main
        // window's result is returned and the base class does not see them.
        if ((message == WM_HSCROLL || message == WM_VSCROLL) && m_hWndMain != NULL)
            return ::SendMessage(m_hWndMain, message, wParam, lParam);
        return CExtStatusControlBar::WindowProc(message, wParam, lParam);
    }
};

class CScrollCountingWnd : public CWnd
{
public:
    int m_nScrolls = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_HSCROLL || message == WM_VSCROLL)
            m_nScrolls++;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Measures with the font the bar reports, because a width taken in another font would not match
// its panes. A null font leaves the DC's default one in place.
int TextWidth(CWnd* bar, const CString& text)
{
    CClientDC dc(NULL);
    HFONT font = (HFONT)bar->SendMessage(WM_GETFONT);
    HGDIOBJ old = font != NULL ? dc.SelectObject(font) : NULL;
    const int cx = dc.GetTextExtent(text).cx;
    // The bar's font must be out of the DC before the DC is released.
    if (old != NULL)
        dc.SelectObject(old);
    return cx;
}

// A test may run Create and TearDown several times to try different frames. TearDown clears both
// pointers, so the closing call by the test framework finds no frame and only pumps messages.
class StatusBarTest : public ::testing::Test
{
protected:
    CPinnedFrame* m_pFrame = nullptr;
    CMyStatusBar* m_pBar = nullptr;

    void Create(DWORD frameStyle = WS_OVERLAPPEDWINDOW)
    {
        ExtToolkitStartUp();
        m_pFrame = new CPinnedFrame;
        ASSERT_TRUE(m_pFrame->Create(NULL, _T("status"), frameStyle, CRect(30, 30, 630, 330)));
        m_pBar = new CMyStatusBar;
        // The bar deletes itself when its window is destroyed along with the frame, so it must be
        // on the heap and TearDown must not delete it.
        m_pBar->m_bAutoDelete = TRUE;
        // CFrameWnd looks up its message bar by AFX_IDW_STATUS_BAR, which the message text test
        // depends on.
        ASSERT_TRUE(m_pBar->Create(m_pFrame, 0x50008200, AFX_IDW_STATUS_BAR));
        ASSERT_TRUE(m_pBar->SetIndicators(kIndicators, 2));
        m_pFrame->ShowWindow(SW_SHOWNA);
        m_pFrame->RecalcLayout();
        PumpPending();
    }
    void TearDown() override
    {
        if (m_pFrame != nullptr && m_pFrame->m_hWnd != NULL)
            m_pFrame->DestroyWindow(); // the frame deletes itself
        m_pFrame = nullptr;
        m_pBar = nullptr;
        PumpPending();
    }
    int PaneWidth(int i) const
    {
        UINT id, style;
        int cx;
        m_pBar->GetPaneInfo(i, id, style, cx);
        return cx;
    }
    // The client point of the grip corner in screen coordinates.
    CPoint GripPoint() const
    {
        CRect rc;
        m_pBar->GetClientRect(&rc);
        // Three pixels in from the corner: a 600 by 20 client area gives (597, 17). In a mirrored
        // bar ClientToScreen turns this into a point at the visual left, hence HTBOTTOMLEFT in the
        // right to left case.
        CPoint pt(rc.right - 3, rc.bottom - 3);
        m_pBar->ClientToScreen(&pt);
        return pt;
    }
};
} // namespace

TEST_F(StatusBarTest, TheApplicationsIndicatorsGiveAStretchyMessagePaneAndATextWidePane)
{
    Create();
    UINT id, style;
    int cx;
    m_pBar->GetPaneInfo(0, id, style, cx);
    EXPECT_EQ(0u, id);
    EXPECT_EQ(UINT(SBPS_STRETCH | SBPS_NOBORDERS), style & (SBPS_STRETCH | SBPS_NOBORDERS));
    // The stretchy pane reports a nominal width, for example 480 on a screen 1920 pixels wide.
    EXPECT_EQ(::GetSystemMetrics(SM_CXSCREEN) / 4, cx);
    m_pBar->GetPaneInfo(1, id, style, cx);
    EXPECT_EQ(UINT(IDS_LOCATION), id);
    EXPECT_EQ(_T("    Location Info     "), m_pBar->GetPaneText(1));
    // The initial width is the bare text width, whereas FitPaneWidthToText adds two pixels.
    EXPECT_EQ(TextWidth(m_pBar, _T("    Location Info     ")), cx);
    EXPECT_EQ(0u, style & SBPS_NOBORDERS);
    EXPECT_EQ(1, m_pBar->GetPaneKind(0));
    EXPECT_EQ(2, m_pBar->GetPaneKind(1));
    // Index 7 is past the last pane and still reports the same kind as pane 1.
    EXPECT_EQ(2, m_pBar->GetPaneKind(7));
}

TEST_F(StatusBarTest, FittingAPaneToItsTextGrowsAndShrinksItAndAnEmptyTextLeavesTwoPixels)
{
    Create();
    // The order matters: the long text makes the pane grow, the short one makes it shrink, and the
    // empty one takes it to its minimum.
    const CString texts[] = {_T("N 52.5123 E 13.4012, 34 m"), _T("N 1"), _T("")};
    for (const CString& text : texts)
    {
        m_pBar->SetPaneText(1, text);
        m_pBar->FitPaneWidthToText(1);
        const int expected = text.IsEmpty() ? 2 : TextWidth(m_pBar, text) + 2;
        EXPECT_EQ(expected, PaneWidth(1)) << (LPCTSTR)text;
    }
    m_pBar->FitPaneWidthToText(5); // no such pane: nothing happens
}

TEST_F(StatusBarTest, AnUnchangedFitRepaintsNothing)
{
    Create();
    m_pBar->SetPaneText(1, _T("N 52.5"));
    m_pBar->FitPaneWidthToText(1);
    PumpPending();
    // Clears whatever the first fit left to repaint, so an update region found below can only come
    // from the second fit.
    m_pBar->ValidateRect(NULL);
    m_pBar->FitPaneWidthToText(1);
    EXPECT_FALSE(::GetUpdateRect(m_pBar->m_hWnd, NULL, FALSE));
}

TEST_F(StatusBarTest, TheGripCornerHitTestsAsTheFrameAllowsResizing)
{
    struct Case
    {
        const char* name;
        DWORD frameStyle;
        bool maximise, pin, rtl;
        LRESULT expected;
    } cases[] = {
        {"restored", WS_OVERLAPPEDWINDOW, false, false, false, HTBOTTOMRIGHT},
        {"maximised", WS_OVERLAPPEDWINDOW, true, false, false, HTCLIENT},
        {"pinned minimum", WS_OVERLAPPEDWINDOW, false, true, false, HTCLIENT},
        {"right to left", WS_OVERLAPPEDWINDOW, false, false, true, HTBOTTOMLEFT},
        {"fixed border", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, false, false, false, HTCLIENT},
    };
    for (const Case& c : cases)
    {
        Create(c.frameStyle);
        // The frame object exists only after Create, so the pin takes effect from the next time
        // the size limits are asked for.
        m_pFrame->m_bPinned = c.pin;
        if (c.maximise)
            m_pFrame->ShowWindow(SW_MAXIMIZE);
        if (c.rtl)
            m_pBar->ModifyStyleEx(0, WS_EX_LAYOUTRTL);
        PumpPending();
        const CPoint pt = GripPoint();
        EXPECT_EQ(c.expected, m_pBar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y))) << c.name;
        TearDown();
    }
}

TEST_F(StatusBarTest, TheFramesMessageTextShowsInPaneZeroAndTheIndicatorKeepsItsTextWhenIdle)
{
    Create();
    // With wParam 0 the frame takes the text from lParam instead of loading a string resource.
    m_pFrame->SendMessage(WM_SETMESSAGESTRING, 0, (LPARAM) _T("Downloading the log"));
    EXPECT_EQ(_T("Downloading the log"), m_pBar->GetPaneText(0));
    m_pBar->SetPaneText(1, _T("N 52.5"));
    // TRUE asks for commands without a handler to be disabled. The frame class here adds no
    // handler for IDS_LOCATION, yet the pane must stay enabled and keep its text.
    m_pBar->OnUpdateCmdUI(m_pFrame, TRUE);
    EXPECT_EQ(0u, m_pBar->GetPaneStyle(1) & SBPS_DISABLED);
    EXPECT_EQ(_T("N 52.5"), m_pBar->GetPaneText(1));
}

TEST_F(StatusBarTest, PaneZeroHasNoBorderAndTheGripIsDrawnOnlyWhenTheFrameCanBeResized)
{
    for (bool resizable : {true, false})
    {
        Create(resizable ? WS_OVERLAPPEDWINDOW : WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU);
        CRect client;
        m_pBar->GetClientRect(&client);
        std::vector<DWORD> with, without;
        // The same bar is painted twice, with and without the grip, so any difference between the
        // two pictures comes from PaintSizeGrip.
        for (bool noGrip : {false, true})
        {
            m_pBar->m_bNoGrip = noGrip;
            CDC mem;
            mem.CreateCompatibleDC(NULL);
            BITMAPINFO bmi = {};
            bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            bmi.bmiHeader.biWidth = client.Width();
            // A negative height makes the bitmap top-down, so row 0 is the top row as in client
            // coordinates.
            bmi.bmiHeader.biHeight = -client.Height();
            bmi.bmiHeader.biPlanes = 1;
            // At 32 bits a pixel is one DWORD and rows need no padding, which lets the buffer be
            // indexed by width alone.
            bmi.bmiHeader.biBitCount = 32;
            DWORD* bits = nullptr;
            HBITMAP dib = ::CreateDIBSection(mem, &bmi, DIB_RGB_COLORS, (void**)&bits, NULL, 0);
            HGDIOBJ old = mem.SelectObject(dib);
            m_pBar->DoPaint(&mem);
            ::GdiFlush();
            std::vector<DWORD>& px = noGrip ? without : with;
            // The pixels are copied here because deleting the bitmap frees the memory behind bits.
            // The flush before it makes sure GDI has finished drawing.
            px.assign(bits, bits + client.Width() * client.Height());
            mem.SelectObject(old);
            ::DeleteObject(dib);
        }
        // In a bar 600 wide, pixel (5, 2) is element 1205. The mask drops the top byte, which
        // carries no colour.
        auto at = [&](const std::vector<DWORD>& px, int x, int y) { return px[y * client.Width() + x] & 0xFFFFFF; };
        // Pane 0 is one flat background: its first column equals a column inside it.
        CRect pane0;
        m_pBar->GetItemRect(0, &pane0);
        // Columns are compared row by row, so a background that varies from top to bottom still
        // passes.
        for (int y = pane0.top; y < pane0.bottom; y++)
            EXPECT_EQ(at(with, pane0.left + 40, y), at(with, pane0.left, y)) << "pane 0 border at y " << y;
        // The grip changes the corner only when the frame can be resized.
        int changed = 0;
        // Only a strip as wide as a scroll bar is compared: with 17 pixels and a width of 600, x
        // runs from 583 to 599.
        for (int y = 0; y < client.Height(); y++)
            for (int x = client.Width() - ::GetSystemMetrics(SM_CXVSCROLL); x < client.Width(); x++)
                changed += at(with, x, y) != at(without, x, y);
        // This checks both directions: a resizable frame needs at least one changed pixel, a fixed
        // one needs none.
        EXPECT_EQ(resizable, changed > 0) << resizable;
        TearDown();
    }
}

TEST_F(StatusBarTest, TheApplicationsBarSendsScrollMessagesToTheMainWindow)
{
    Create();
    CScrollCountingWnd main;
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), _T("main"), WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    m_pBar->m_hWndMain = main.m_hWnd;
    m_pBar->SendMessage(WM_HSCROLL, SB_LINEDOWN, 0);
    m_pBar->SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    // SendMessage returns after the message is handled, so both scrolls are already counted
    // without pumping.
    EXPECT_EQ(2, main.m_nScrolls);
    main.DestroyWindow();
}
