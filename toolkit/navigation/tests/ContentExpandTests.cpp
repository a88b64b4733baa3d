// The content-expand popup on real windows: its shape, what it paints, and
// the mouse handed back to an owner that records what it gets.
#include "ExtContentExpandWnd.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Drives the popup against a visible owner window and checks the results through Win32: window
// rectangles, regions, pixels, focus and capture. The owner answers the popup's paint message and
// records it, and also records the clicks handed back, so a test can see both sides of the
// exchange. A drop target that records its window argument does the same for drag and drop. The
// last test works without the fixture and attaches an inactive popup to a foreign window.
typedef CExtContentExpandWnd Popup;

class COwnerWnd : public CWnd
{
public:
    // When false, the owner still records the paint request but answers 0, which leaves the popup
    // to draw its own background.
    bool m_bPaints = true;
    std::vector<CRect> m_painted;
    std::vector<std::pair<UINT, CPoint>> m_mouse;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == Popup::g_nMsgPaintItemContent)
        {
            // The popup passes its record by pointer in wParam. The rectangle is copied because
            // the record is not kept past the message.
            Popup::PAINT_ITEM_CONTENT* rec = (Popup::PAINT_ITEM_CONTENT*)wParam;
            m_painted.push_back(rec->m_rcItem);
            if (!m_bPaints)
                return 0;
            rec->m_dc.FillSolidRect(&rec->m_rcItem, RGB(0, 200, 0));
            return 1;
        }
        // The coordinates are read as signed 16-bit values, so a point left of or above the client
        // area stays negative. The message then goes on to the default handling.
        if (message == WM_LBUTTONDOWN)
            m_mouse.push_back({message, CPoint((short)LOWORD(lParam), (short)HIWORD(lParam))});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ContentExpand : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0), _T("expand owner"), WS_POPUP | WS_VISIBLE,
                                     CRect(100, 100, 500, 400), NULL, 0));
    }
    // The popup goes first, while the owner it was activated with still has a window.
    void TearDown() override
    {
        m_popup.DestroyExpandWnd();
        m_owner.DestroyWindow();
    }
    // Reads a pixel in the popup's client coordinates. UpdateWindow makes a pending WM_PAINT run
    // first; without it the pixel could date from before an Invalidate.
    COLORREF PixelAt(int x, int y)
    {
        m_popup.UpdateWindow();
        HDC dc = ::GetDC(m_popup.m_hWnd);
        COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(m_popup.m_hWnd, dc);
        return c;
    }

    COwnerWnd m_owner;
    Popup m_popup;
};

TEST_F(ContentExpand, ContentModeCoversTheItemAndTheOwnerPaintsIt)
{
    const CRect item(20, 30, 120, 50);
    ASSERT_TRUE(m_popup.Activate(item, &m_owner, 0x3EFE05F));
    CRect wnd;
    m_popup.GetWindowRect(&wnd);
    CRect expected = item;
    m_owner.ClientToScreen(&expected);
    EXPECT_EQ(expected, wnd);
    EXPECT_EQ(WS_EX_TOPMOST, m_popup.GetExStyle() & (WS_EX_TOPMOST | WS_EX_TRANSPARENT));
    EXPECT_EQ(RGB(0, 200, 0), PixelAt(50, 10));
    ASSERT_FALSE(m_owner.m_painted.empty());
    // The owner is given the popup's own coordinates, so the 100 by 20 item starts at 0,0 and not
    // at 20,30.
    EXPECT_EQ(CRect(0, 0, 100, 20), m_owner.m_painted.back());

    // An owner that does not paint leaves the button face.
    m_owner.m_bPaints = false;
    m_popup.Invalidate();
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), PixelAt(50, 10));
}

TEST_F(ContentExpand, AClickReachesTheOwnerAndThePopupStaysOpen)
{
    ASSERT_TRUE(m_popup.Activate(CRect(20, 30, 120, 50), &m_owner, 0x3EFE05F));
    const HWND focus = ::GetFocus();
    // The popup starts at 20,30 in the owner, so the click at 20,5 in the popup is 40,35 in the
    // owner. The real cursor is put on the same spot, so the result holds whether the point comes
    // from the message or from the cursor.
    CPoint screen(40, 35);
    m_owner.ClientToScreen(&screen);
    ASSERT_TRUE(::SetCursorPos(screen.x, screen.y));
    m_popup.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 5));
    ASSERT_EQ(1u, m_owner.m_mouse.size());
    EXPECT_EQ(CPoint(40, 35), m_owner.m_mouse[0].second);
    EXPECT_TRUE(::IsWindow(m_popup.m_hWnd));
    EXPECT_TRUE(m_popup.IsActive());
    EXPECT_EQ(focus, ::GetFocus());
    EXPECT_EQ(MA_NOACTIVATE, m_popup.SendMessage(WM_MOUSEACTIVATE, (WPARAM)m_owner.m_hWnd, 0));
    EXPECT_NE(m_popup.m_hWnd, ::GetCapture());

    // Without the stay-open flag the popup closes once it handed the click over.
    ASSERT_TRUE(m_popup.Activate(CRect(20, 30, 120, 50), &m_owner, 0x40 | 0x1 | 0x2000));
    m_popup.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(2u, m_owner.m_mouse.size());
    EXPECT_EQ(NULL, m_popup.m_hWnd);
    EXPECT_FALSE(m_popup.IsActive());
    // After closing, the flags read 0x4F and no longer the 0x2041 passed to Activate.
    EXPECT_EQ(DWORD(0x4F), m_popup.GetFlags());
}

TEST_F(ContentExpand, ActivatingOverAnotherItemReplacesTheWindow)
{
    ASSERT_TRUE(m_popup.Activate(CRect(20, 30, 120, 50), &m_owner, 0x3EFE05F));
    const HWND first = m_popup.m_hWnd;
    ASSERT_TRUE(m_popup.Activate(CRect(20, 60, 120, 80), &m_owner, 0x3EFE05F));
    EXPECT_FALSE(::IsWindow(first));
    CRect wnd;
    m_popup.GetWindowRect(&wnd);
    // The owner has no frame and its top is at 100 on the screen, so an item at 60 puts the popup
    // at 160.
    EXPECT_EQ(160, wnd.top);
}

TEST_F(ContentExpand, AVerticalMarkerIsTwoRedArrows)
{
    // A zero-width item: the drop position between two columns.
    ASSERT_TRUE(m_popup.Activate(CRect(50, 10, 50, 40), &m_owner, 0x3EFF11F));
    EXPECT_TRUE(m_popup.IsMarkerVertical());
    CRect wnd;
    m_popup.GetWindowRect(&wnd);
    EXPECT_EQ(12, wnd.Width());
    // The item is 30 pixels high and the arrows add 24 in total.
    EXPECT_EQ(30 + 24, wnd.Height());
    HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, ::GetWindowRgn(m_popup.m_hWnd, rgn));
    // The two inside points lie near the ends of the 54-pixel window, one in each arrow. The
    // middle and the left edge are cut out by the region.
    const struct
    {
        CPoint pt;
        bool inside;
    } probes[] = {
        {CPoint(6, 2), true},
        {CPoint(6, 51), true},
        {CPoint(6, 27), false},
        {CPoint(0, 10), false},
    };
    for (const auto& p : probes)
        EXPECT_EQ(p.inside, ::PtInRegion(rgn, p.pt.x, p.pt.y) != FALSE) << p.pt.x << "," << p.pt.y;
    ::DeleteObject(rgn);
    EXPECT_EQ(RGB(255, 0, 0), PixelAt(6, 2));
    // Nothing of the content is asked for in marker mode.
    EXPECT_TRUE(m_owner.m_painted.empty());
}
// Records which window each drag notification names.
class CRecordingDropTarget : public COleDropTarget
{
public:
    std::vector<CWnd*> m_windows;
    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject*, DWORD, CPoint) override
    {
        m_windows.push_back(pWnd);
        return DROPEFFECT_COPY;
    }
    void OnDragLeave(CWnd* pWnd) override { m_windows.push_back(pWnd); }
};

TEST_F(ContentExpand, DragAndDropOverThePopupGoesToTheOwnersTarget)
{
    // Registering a drop target requires OLE to be initialized on this thread, so this comes
    // before Activate.
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
    CRecordingDropTarget target;
    ASSERT_TRUE(m_popup.Activate(CRect(20, 30, 120, 50), &m_owner, 0x3EFE05F, &target, &m_owner));
    ASSERT_NE(nullptr, m_popup.m_pRedirect);
    EXPECT_EQ(m_popup.m_hWnd, m_popup.m_pRedirect->m_hWnd);
    EXPECT_EQ(DROPEFFECT(DROPEFFECT_COPY), m_popup.m_pRedirect->OnDragEnter(&m_popup, NULL, 0, CPoint(1, 1)));
    // With a substitute set, the target is told the owner's window; without one it gets the window
    // the notification came with. The expected list therefore holds the owner first and the popup
    // second.
    m_popup.m_pRedirect->m_pWndSubstitute = NULL;
    m_popup.m_pRedirect->OnDragLeave(&m_popup);
    const std::vector<CWnd*> expected = {&m_owner, &m_popup};
    EXPECT_EQ(expected, target.m_windows);
    // The target is local to the test while the popup belongs to the fixture, so the popup is
    // closed here, before the target and OLE go away.
    m_popup.DestroyExpandWnd();
    EXPECT_EQ(nullptr, m_popup.m_pRedirect);
    ::OleUninitialize();
}
TEST(ContentExpandSubclass, AnInactivePopupGivesASubclassedWindowItsRegion)
{
    const HWND hwnd = ::CreateWindowEx(0, _T("STATIC"), _T(""), WS_POPUP, 10, 10, 40, 30, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(hwnd != NULL);
    CExtContentExpandWnd popup;
    ASSERT_FALSE(popup.IsActive());
    // The region is filled in before the window is attached, since the test expects subclassing to
    // apply it to the window.
    popup.m_rgnWnd.CreateRectRgn(2, 3, 12, 8);
    ASSERT_TRUE(popup.SubclassWindow(hwnd));
    HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(SIMPLEREGION, ::GetWindowRgn(hwnd, shape));
    RECT box = {};
    ::GetRgnBox(shape, &box);
    EXPECT_EQ(CRect(2, 3, 12, 8), CRect(box));
    ::DeleteObject(shape);
    // The window is detached before it is destroyed, so the popup object no longer handles its
    // messages.
    popup.UnsubclassWindow();
    ::DestroyWindow(hwnd);
}
} // namespace
