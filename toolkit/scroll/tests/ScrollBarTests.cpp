// Themed scroll bars under Xvfb: alignment from the style, parent layout
// with a crossing bar and an attached window, presses that must not start a
// loop, positions set with and without notification, and the open axis of an
// item scroll window accepting thumb tracking only from a themed bar.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "ExtScrollBar.h"
#include "ExtScrollItemWnd.h"
#include "ExtWS.h"

namespace
{
// A parent that records the scroll codes its bars send, and the sizing
// requests of its size grips (swallowed: no sizing loop starts).
class CCodeParent : public CWnd
{
public:
    // The position is sign-extended from the 16 bits the message carries, so one above 32767 would
    // be stored as negative. Horizontal and vertical messages share the list in order of arrival.
    std::vector<std::pair<UINT, int>> m_codes;
    std::vector<WPARAM> m_sizing;
    bool Make(int cx = 300, int cy = 200)
    {
        return CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), _T("bars"), WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                        cx, cy, NULL, NULL) != FALSE;
    }

protected:
    // Scroll messages are recorded and still passed on to CWnd; a sizing request ends here.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_HSCROLL || message == WM_VSCROLL)
            m_codes.push_back(std::make_pair((UINT)LOWORD(wParam), (int)(short)HIWORD(wParam)));
        // The low four bits of the command hold the edge or corner, so 0xF008 must count as
        // SC_SIZE (0xF000). The whole value is stored, which lets a test compare corners.
        if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_SIZE)
        {
            m_sizing.push_back(wParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The bar gets a range of 0 to 100, a page of 10 and position 20. The last reachable position is
// 100 - 10 + 1 = 91, so the 30, 40 and 50 set by a later test are not clipped.
bool MakeBar(CExtScrollBar& bar, CWnd& parent, DWORD style, const RECT& rect, UINT id = 0xE901)
{
    if (!bar.Create(WS_CHILD | WS_VISIBLE | style, rect, &parent, id))
        return false;
    SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 20, 0};
    bar.SetScrollInfo(&si, FALSE);
    return true;
}

// The pixels of a 17 x 17 window in a memory bitmap: painted into it with
// WM_PRINTCLIENT or WM_PAINT, or (0) painted on the screen and copied.
std::vector<DWORD> Printed(HWND wnd, UINT how)
{
    CDC dc;
    dc.CreateCompatibleDC(NULL);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = 17;
    // A negative height makes the bitmap top-down, so the bits start at the top left pixel. At 32
    // bits a pixel the rows have no padding, and 17 * 17 DWORDs cover the whole picture.
    bi.bmiHeader.biHeight = -17;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = NULL;
    HBITMAP dib = ::CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = ::SelectObject(dc.m_hDC, dib);
    // Pixels the window leaves alone keep this known colour in both pictures of a comparison, and
    // a window that draws nothing yields a single colour.
    dc.FillSolidRect(0, 0, 17, 17, RGB(1, 2, 3));
    // The window must finish painting before its pixels are copied, hence the immediate update.
    // For other values, how is itself the message sent, with the memory DC in wParam.
    if (how == 0)
    {
        ::RedrawWindow(wnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        HDC src = ::GetDC(wnd);
        ::BitBlt(dc.m_hDC, 0, 0, 17, 17, src, 0, 0, SRCCOPY);
        ::ReleaseDC(wnd, src);
    }
    else
        ::SendMessage(wnd, how, (WPARAM)dc.m_hDC, how == WM_PAINT ? 0 : PRF_CLIENT);
    ::GdiFlush();
    // The pixels are copied while the bitmap still exists, since bits points into its memory. The
    // flush before this completes any batched drawing.
    std::vector<DWORD> pixels((const DWORD*)bits, (const DWORD*)bits + 17 * 17);
    ::SelectObject(dc.m_hDC, old);
    ::DeleteObject(dib);
    return pixels;
}

// Each test gets a fresh parent. Bars that are locals of a test body are destroyed when the body
// returns, before TearDown destroys the parent.
class ScrollBarTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_parent.Make()); }
    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, when there may be no window.
        if (m_parent.GetSafeHwnd() != NULL)
            m_parent.DestroyWindow();
    }
    CCodeParent m_parent;
};

// Setting 4 leaves the choice to the style: 0 top, 1 bottom, 2 left, 3 right. SBS_TOPALIGN and
// SBS_LEFTALIGN are the same bit, so the orientation has to be looked at too. Another setting wins
// even against the orientation, as the last row shows.
TEST_F(ScrollBarTest, AlignmentFollowsTheStyleUnlessSet)
{
    struct Case
    {
        DWORD style;
        int setting, expected;
    } cases[] = {
        {SBS_HORZ | SBS_TOPALIGN, 4, 0},
        {SBS_HORZ | SBS_BOTTOMALIGN, 4, 1},
        {SBS_HORZ, 4, 1},
        {SBS_VERT | SBS_LEFTALIGN, 4, 2},
        {SBS_VERT | SBS_RIGHTALIGN, 4, 3},
        {SBS_VERT, 4, 3},
        {SBS_VERT, 0, 0},
    };
    for (const Case& c : cases)
    {
        CExtScrollBar bar;
        bar.m_nAlignment = c.setting;
        ASSERT_TRUE(MakeBar(bar, m_parent, c.style, CRect(0, 0, 100, 17)));
        EXPECT_EQ(c.expected, bar.GetBarAlignment()) << std::hex << c.style << " setting " << c.setting;
        bar.DestroyWindow();
    }
}

// The Win32 function returns the resulting position, so a successful move to 0 would read as
// failure if passed on as a BOOL. The bar starts at 20, which makes this a real move.
TEST_F(ScrollBarTest, SetScrollInfoOfTheControlReportsSuccessAtPositionZero)
{
    CExtScrollBar bar;
    ASSERT_TRUE(MakeBar(bar, m_parent, SBS_HORZ, CRect(0, 0, 100, 17)));
    // With SIF_POS alone the zeros for range and page are ignored.
    SCROLLINFO si = {sizeof(si), SIF_POS, 0, 0, 0, 0, 0};
    EXPECT_TRUE(bar.SetScrollInfo(&si, FALSE));
    EXPECT_EQ(0, bar.GetScrollPos());
}

// The second argument picks the code: false gives SB_THUMBPOSITION, true SB_THUMBTRACK. The last
// argument decides whether the parent is told at all.
TEST_F(ScrollBarTest, SetBarPosNotifiesTheParentWithTheFinalOrTrackingCode)
{
    CExtScrollBar bar;
    ASSERT_TRUE(MakeBar(bar, m_parent, SBS_VERT, CRect(0, 0, 17, 150)));
    bar.SetBarPos(30, false, false, true);
    bar.SetBarPos(40, true, false, true);
    bar.SetBarPos(50, false, false, false);
    ASSERT_EQ(2u, m_parent.m_codes.size());
    EXPECT_EQ(std::make_pair((UINT)SB_THUMBPOSITION, 30), m_parent.m_codes[0]);
    EXPECT_EQ(std::make_pair((UINT)SB_THUMBTRACK, 40), m_parent.m_codes[1]);
    // The silent call sent no code but still moved the bar.
    EXPECT_EQ(50, bar.GetBarPos(false));
}

TEST_F(ScrollBarTest, PressOnDisabledBarOrOutsideAnyPartStartsNoLoop)
{
    CExtScrollBar bar;
    ASSERT_TRUE(MakeBar(bar, m_parent, SBS_HORZ, CRect(0, 0, 200, 17)));
    ASSERT_TRUE(bar.IsThemed());
    // The system gives no mouse input to a disabled window, but a sent message reaches it, so the
    // bar's own check is what gets tested.
    bar.EnableWindow(FALSE);
    // A loop would wait for messages: the sent press must come back at once.
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 8));
    EXPECT_TRUE(m_parent.m_codes.empty());
    EXPECT_EQ(0, bar.m_nStateFlags & (CExtScrollBar::SBS_PRESSED | CExtScrollBar::SBS_TRACKING));
    EXPECT_EQ(-1, bar.m_nHotPart);
    EXPECT_NE(bar.m_hWnd, ::GetCapture());
    bar.EnableWindow(TRUE);
    // The point lies outside the 200 x 17 bar, so it hits no part although the bar is enabled
    // again.
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(500, 500));
    EXPECT_TRUE(m_parent.m_codes.empty());
    EXPECT_EQ(-1, bar.m_nHotPart);
}

// Two linked bars share the bottom right corner: the horizontal one stops short of it, and the
// attached window takes 60 pixels at that bar's right end.
TEST_F(ScrollBarTest, ParentLayoutLeavesTheCornerAndPlacesTheAttachedWindow)
{
    CExtScrollBar horz, vert;
    ASSERT_TRUE(MakeBar(horz, m_parent, SBS_HORZ | SBS_BOTTOMALIGN, CRect(0, 0, 10, 10), 0xE901));
    ASSERT_TRUE(MakeBar(vert, m_parent, SBS_VERT | SBS_RIGHTALIGN, CRect(0, 0, 10, 10), 0xE902));
    CWnd attached;
    ASSERT_TRUE(attached.Create(_T("STATIC"), _T(""), WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 10), &m_parent, 1));
    horz.m_hWndSecond = attached.m_hWnd;
    horz.LinkSiblingBar(&vert);
    vert.LinkSiblingBar(&horz);
    EXPECT_EQ(CExtScrollBar::SBA_ROOM_AT_END, horz.m_nFlagsA & (CExtScrollBar::SBA_ROOM_AT_START | 0x20));
    EXPECT_EQ(0, vert.m_nFlagsA & (CExtScrollBar::SBA_ROOM_AT_START | CExtScrollBar::SBA_ROOM_AT_END));

    // Each child is asked in turn to take its strip of the client area. No child has the id
    // 0xE900, so nothing is stretched over what remains.
    m_parent.RepositionBars(0, 0xFFFF, 0xE900);
    const int h = horz.m_nHorzHeight, w = vert.m_nVertWidth;
    CRect client, rh, rv, ra;
    m_parent.GetClientRect(&client);
    horz.GetWindowRect(&rh);
    vert.GetWindowRect(&rv);
    attached.GetWindowRect(&ra);
    m_parent.ScreenToClient(&rh);
    m_parent.ScreenToClient(&rv);
    m_parent.ScreenToClient(&ra);
    // With bars 17 thick in the 300 x 200 client, the attached window spans x 223 to 283, the
    // horizontal bar 0 to 223 and the vertical bar y 0 to 183.
    EXPECT_EQ(CRect(client.right - 60 - w, client.bottom - h, client.right - w, client.bottom), ra);
    EXPECT_EQ(CRect(0, client.bottom - h, client.right - w - 60, client.bottom), rh);
    EXPECT_EQ(CRect(client.right - w, 0, client.right, client.bottom - h), rv);
}

// A 290 pixel window would leave the bar 10 of the 300 pixels. It is hidden instead and the bar
// takes the full width.
TEST_F(ScrollBarTest, AttachedWindowWithoutRoomIsHidden)
{
    CExtScrollBar horz;
    ASSERT_TRUE(MakeBar(horz, m_parent, SBS_HORZ | SBS_BOTTOMALIGN, CRect(0, 0, 10, 10)));
    CWnd attached;
    ASSERT_TRUE(attached.Create(_T("STATIC"), _T(""), WS_CHILD | WS_VISIBLE, CRect(0, 0, 290, 10), &m_parent, 1));
    horz.m_hWndFirst = attached.m_hWnd;
    m_parent.RepositionBars(0, 0xFFFF, 0xE900);
    EXPECT_FALSE(attached.IsWindowVisible());
    CRect rh, client;
    horz.GetWindowRect(&rh);
    m_parent.GetClientRect(&client);
    EXPECT_EQ(client.Width(), rh.Width());
}

class CItemWnd : public CExtScrollItemWnd
{
public:
    CScrollBar* m_bar = NULL;
    CScrollBar* GetScrollBarCtrl(int nBar) const override { return nBar == SB_VERT ? m_bar : NULL; }
};

TEST_F(ScrollBarTest, OpenAxisTracksTheThumbOnlyThroughAThemedBar)
{
    CItemWnd items;
    // The vertical type sits in bits 2 and 3 of the item style, the horizontal one in bits 0 and
    // 1.
    items.ModifyScrollItemStyle(CExtScrollItemWnd::SCROLL_TYPE_OPEN << 2, 0, false);
    ASSERT_EQ((int)CExtScrollItemWnd::SCROLL_TYPE_OPEN, items.GetVertScrollType());
    EXPECT_FALSE(items.IsThumbTrackingEnabled(false));
    CScrollBar plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | SBS_VERT, CRect(0, 0, 17, 100), &m_parent, 2));
    items.m_bar = &plain;
    EXPECT_FALSE(items.IsThumbTrackingEnabled(false));
    CExtScrollBar themed;
    ASSERT_TRUE(MakeBar(themed, m_parent, SBS_VERT, CRect(0, 0, 17, 100)));
    items.m_bar = &themed;
    EXPECT_TRUE(items.IsThumbTrackingEnabled(false));
    // Clearing the flag on a live bar changes the answer at once, so it is not cached.
    themed.m_nFlagsA &= ~CExtScrollBar::SBA_THEMED;
    EXPECT_FALSE(items.IsThumbTrackingEnabled(false));
}
TEST_F(ScrollBarTest, SubclassedDialogScrollBarsBecomeThemedAndGoWithTheirWindows)
{
    HWND plain = ::CreateWindowEx(0, _T("SCROLLBAR"), NULL, WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 17, 100,
                                  m_parent.m_hWnd, (HMENU)7, NULL, NULL);
    ASSERT_TRUE(plain != NULL);
    SubclassChildControls(m_parent.m_hWnd);
    // The permanent lookup finds just handles that already have a C++ object; FromHandle would
    // make a temporary one and hide a missing wrapper.
    CExtScrollBar* bar = DYNAMIC_DOWNCAST(CExtScrollBar, CWnd::FromHandlePermanent(plain));
    ASSERT_NE(nullptr, bar);
    EXPECT_TRUE(bar->IsKindOf(RUNTIME_CLASS(CExtScrollBarDynamic)));
    EXPECT_TRUE(bar->IsThemed());
    EXPECT_EQ(3, bar->GetBarAlignment());
    ::DestroyWindow(plain);
    // The check goes by handle, so it does not touch bar after its window is gone.
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(plain));
}

// Size boxes and grips are wrapped too, but in the bar's standard mode: they
// draw as the system's do, and a press on a grip still asks the parent to
// size from its corner.
TEST_F(ScrollBarTest, WrappedSizeBoxesKeepTheSystemsLookAndSizing)
{
    const DWORD styles[] = {SBS_SIZEGRIP, SBS_SIZEBOX | SBS_SIZEBOXBOTTOMRIGHTALIGN};
    for (DWORD style : styles)
    {
        SCOPED_TRACE(style);
        HWND box = ::CreateWindowEx(0, _T("SCROLLBAR"), NULL, WS_CHILD | WS_VISIBLE | style, 20, 0, 17, 17,
                                    m_parent.m_hWnd, (HMENU)8, NULL, NULL);
        ASSERT_TRUE(box != NULL);
        SubclassChildControls(m_parent.m_hWnd);
        CExtScrollBar* bar = DYNAMIC_DOWNCAST(CExtScrollBarDynamic, CWnd::FromHandlePermanent(box));
        ASSERT_NE(nullptr, bar);
        EXPECT_FALSE(bar->IsThemed());
        // An unwrapped one beside it, made after the wrapping, is the model.
        HWND model = ::CreateWindowEx(0, _T("SCROLLBAR"), NULL, WS_CHILD | WS_VISIBLE | style, 60, 0, 17, 17,
                                      m_parent.m_hWnd, (HMENU)9, NULL, NULL);
        ASSERT_TRUE(model != NULL);
        // Printed, the wrapper draws what the system bar paints into a DC;
        // on the screen both look the same.
        const std::vector<DWORD> drawn = Printed(box, WM_PRINTCLIENT);
        EXPECT_EQ(Printed(model, WM_PAINT), drawn);
        EXPECT_GT(std::set<DWORD>(drawn.begin(), drawn.end()).size(), 1u); // not a blank square
        EXPECT_EQ(Printed(model, 0), Printed(box, 0));

        // Both passes share one parent, so requests of the earlier pass must not be counted.
        m_parent.m_sizing.clear();
        if (style & SBS_SIZEGRIP)
        {
            ::SendMessage(model, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 8));
            ::SendMessage(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 8));
            // The model was pressed first: entry 0 is the system's request, entry 1 the wrapper's.
            ASSERT_EQ(2u, m_parent.m_sizing.size());
            EXPECT_EQ(m_parent.m_sizing[0], m_parent.m_sizing[1]);
            EXPECT_EQ((WPARAM)(SC_SIZE | WMSZ_BOTTOMRIGHT), m_parent.m_sizing[1]);
        }
        ::DestroyWindow(model);
        ::DestroyWindow(box);
        EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(box));
    }
}

} // namespace
