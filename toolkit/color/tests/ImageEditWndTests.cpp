// The image edit window under Xvfb: painting at a zoom, the grid and the
// frame, cursors, the wheel zoom, and real mouse and key input.
#include <gtest/gtest.h>

#include "ExtImageEditWnd.h"
#include "ImageFixture.h"
#include "InputScript.h"
#include "WindowFixture.h"
#include "paint/PaintManager.h"

namespace
{
// Lives on the stack of a test and takes its window down with it. The window is a visible popup
// without a parent, so it can be painted and take real input.
class CTestEditWnd : public CExtImageEditWnd
{
public:
    bool Make(DWORD editStyle, int x = 40, int y = 40)
    {
        return CreateEx(0, __EXT_IMAGEEDITWND_CLASS_NAME, _T("edit"), WS_POPUP | WS_VISIBLE | editStyle, x, y, 300, 300,
                        NULL, NULL) != FALSE;
    }
    // The window is destroyed here, while the object is still complete, so messages sent during
    // destruction find a live object. The handle test covers a window that was not created.
    ~CTestEditWnd() override
    {
        if (GetSafeHwnd() != NULL)
            DestroyWindow();
    }
};

// Looks at rows y0 up to but not including y1 and stops at the first pixel that differs from the
// background.
bool ColumnHasInk(const CClientShot& shot, int x, int y0, int y1, COLORREF background)
{
    for (int y = y0; y < y1; ++y)
        if (shot.At(x, y) != background)
            return true;
    return false;
}
} // namespace

TEST(ImageEditWnd, PaintsThePictureAtItsZoomWithTheGridFromFour)
{
    CTestEditWnd wnd;
    ASSERT_TRUE(wnd.Make(IEWS_MARGIN | IEWS_GRID));
    // Only the edit styles come back, without the WS_ bits the window was created with.
    EXPECT_EQ(DWORD(IEWS_MARGIN | IEWS_GRID), wnd.GetEditStyle());
    HBITMAP picture = MakePicture(16, 16, kWhite);
    ImageFillRect(picture, CRect(2, 1, 3, 2), kRed);
    wnd.SetImageBitmap(picture);
    const struct
    {
        UINT zoom;
        bool grid;
    } cases[] = {{3, false}, {4, true}, {8, true}};
    for (const auto& c : cases)
    {
        wnd.SetZoom(c.zoom, true);
        CClientShot shot(wnd);
        int z = (int)c.zoom;
        // Reads the middle of picture pixel (2,1): a margin of 7, the zoomed position and half a
        // pixel. At zoom 4 that is x = 7 + 8 + 2 = 17 and y = 7 + 4 + 2 = 13.
        EXPECT_EQ(kRed, shot.At(7 + 2 * z + z / 2, 7 + z + z / 2)) << z;
        // The column is the left edge of picture pixel 5 and the rows are those of pixel 2, away
        // from the red pixel. Ink there can only be a grid line; at zoom 4 this is x = 27 and y =
        // 15 to 18.
        EXPECT_EQ(c.grid, ColumnHasInk(shot, 7 + 5 * z, 7 + 2 * z, 7 + 3 * z, kWhite)) << z;
        // The margin of 7 counts on both sides, so zoom 4 gives 16 * 4 + 14 = 78.
        EXPECT_EQ(CSize(16 * z + 14, 16 * z + 14), wnd.GetTotalSize());
    }
    // A zoom outside 1 to 16 is brought to the nearer limit and not refused.
    wnd.SetZoom(0, false);
    EXPECT_EQ(1u, wnd.GetZoom());
    wnd.SetZoom(17, false);
    EXPECT_EQ(16u, wnd.GetZoom());
}

namespace
{
// Inherited backgrounds: the bar painter paints one colour, the client painter another.
const COLORREF kBar = RGB(0, 160, 0), kClient = RGB(0, 0, 160);
// Reports an inherited background for whatever window asks. Its two painters use different
// colours, so a single pixel shows which of them ran.
class CInheritingTheme : public CExtPaintManager
{
public:
    bool IsInheritedBackgroundEnabled(CObject*, LPARAM) override { return true; }
    bool PaintBarAreaBackground(bool, CDC& dc, CWnd* wnd, LPARAM) override { return Fill(dc, wnd, kBar); }
    bool PaintClientAreaBackground(CDC& dc, CWnd* wnd, LPARAM) override { return Fill(dc, wnd, kClient); }

private:
    static bool Fill(CDC& dc, CWnd* wnd, COLORREF colour)
    {
        CRect client;
        wnd->GetClientRect(&client);
        dc.FillSolidRect(&client, colour);
        return true;
    }
};
} // namespace

// Around the picture the window shows the theme's inherited background when
// the theme has one: the bar painter's, or the client painter's by option.
TEST(ImageEditWnd, BackgroundIsTheThemesInheritedOneWhenItHasOne)
{
    // The paint manager is shared by the whole process. Its class is kept here and installed again
    // at the end; otherwise later tests would paint with this theme.
    CRuntimeClass* previous = g_PaintManagerHolder->GetRuntimeClass();
    CTestEditWnd wnd;
    ASSERT_TRUE(wnd.Make(IEWS_MARGIN));
    wnd.SetImageBitmap(MakePicture(16, 16, kWhite));
    const COLORREF plain = g_PaintManagerHolder->GetColor(1000, &wnd);
    // (2,2) lies in the margin of 7 and so shows the background and not the picture.
    EXPECT_EQ(plain, CClientShot(wnd).At(2, 2));
    g_PaintManagerHolder.InstallPaintManager(new CInheritingTheme);
    EXPECT_EQ(kBar, CClientShot(wnd).At(2, 2));
    wnd.EditOptions |= CImageEditModel::IEO_CLIENT_BACKGROUND;
    const CClientShot shot(wnd);
    EXPECT_EQ(kClient, shot.At(2, 2));
    EXPECT_EQ(kWhite, shot.At(7 + 8, 7 + 8)) << "the picture stays on top";
    g_PaintManagerHolder.InstallPaintManagerByClass(previous);
}

TEST(ImageEditWnd, FramesTheWholePictureOnlyWithTheFrameStyle)
{
    // Each row adds one bit to the row before it: 0x08 brings the ring around the picture, and
    // 0x10 makes the corner handle active.
    const struct
    {
        DWORD style;
        bool ring;
        bool activeCorner;
    } cases[] = {{0x05, false, false}, {0x0D, true, false}, {0x1D, true, true}};
    for (const auto& c : cases)
    {
        CTestEditWnd wnd;
        ASSERT_TRUE(wnd.Make(c.style));
        wnd.SetImageBitmap(MakePicture(16, 16, kWhite));
        wnd.SetZoom(4, true);
        CClientShot shot(wnd);
        CPoint origin = wnd.PixelToClient(CPoint(0, 0), false);
        COLORREF outside = shot.At(2, 2);
        bool ringInk = false;
        // Scans the row three pixels above the picture along its full width of 16 * 4 = 64. One
        // pixel that differs from the surroundings is enough, so gaps between handles do no harm.
        for (int x = origin.x; x < origin.x + 64; ++x)
            ringInk |= shot.At(x, origin.y - 3) != outside;
        EXPECT_EQ(c.ring, ringInk) << c.style;
        // The bottom-right handle: highlight when the picture can be resized.
        COLORREF corner = shot.At(origin.x + 64 + 3, origin.y + 64 + 3);
        COLORREF highlight = g_PaintManagerHolder.GetPaintManager()->GetColor(COLOR_HIGHLIGHT, &wnd);
        // Without the ring there is no handle to judge, so the corner colour is left alone.
        if (c.ring)
        {
            EXPECT_EQ(c.activeCorner, corner == highlight) << c.style;
        }
    }
}

TEST(ImageEditWnd, RectanglesAndSizesMapThroughZoomAndMargin)
{
    CTestEditWnd wnd;
    ASSERT_TRUE(wnd.Make(IEWS_MARGIN));
    wnd.SetImageBitmap(MakePicture(16, 16, kWhite));
    wnd.SetZoom(8, false);
    CRect rect(1, 2, 3, 5);
    // Converts in place. At zoom 8 the left edge 1 becomes 8 + 7 = 15, and the way back must give
    // the same rectangle.
    wnd.PixelRectToClient(rect, false);
    EXPECT_EQ(CRect(8 + 7, 16 + 7, 24 + 7, 40 + 7), rect);
    wnd.ClientRectToPixels(rect, false);
    EXPECT_EQ(CRect(1, 2, 3, 5), rect);
    // Clamping keeps both corners on the picture's pixels.
    CRect wide(-50, -50, 500, 500);
    wnd.ClientRectToPixels(wide, true);
    // The clamped right and bottom edges are the last pixel, 15, and not the exclusive edge 16.
    EXPECT_EQ(CRect(0, 0, 15, 15), wide);
    LONG cx = 20, cy = 33;
    // Sizes ignore the margin and round down: 20 / 8 gives 2 and 33 / 8 gives 4. The way back
    // yields 16 and 32, so the remainder is lost.
    wnd.ClientSizeToPixels(cx, cy);
    EXPECT_EQ(2, cx);
    EXPECT_EQ(4, cy);
    wnd.PixelSizeToClient(cx, cy);
    EXPECT_EQ(16, cx);
    EXPECT_EQ(32, cy);
    EXPECT_EQ(CSize(7, 7), wnd.GetHandleSize());
}

TEST(ImageEditWnd, CursorFollowsReadOnlyAndHandles)
{
    CTestEditWnd wnd;
    ASSERT_TRUE(wnd.Make(IEWS_DEFAULT));
    wnd.SetImageBitmap(MakePicture(16, 16, kWhite));
    wnd.SetZoom(4, true);
    PumpWindows();
    // Pixel (16,16) is one past the last one, so its corner is the outer corner of the picture.
    // Adding 3 lands in the middle of the 7 pixel handle.
    CPoint corner = wnd.PixelToClient(CPoint(16, 16), false) + CPoint(3, 3);
    wnd.ClientToScreen(&corner);
    ::SetCursorPos(corner.x, corner.y);
    PumpWindows();
    ASSERT_TRUE(wnd.UpdateCursor());
    EXPECT_EQ(::LoadCursor(NULL, IDC_SIZENWSE), ::GetCursor());
    // The pointer stays on the handle, so the arrow shows that read-only goes before the handle's
    // cursor.
    wnd.ModifyEditStyle(0, IEWS_READ_ONLY, false);
    ASSERT_TRUE(wnd.UpdateCursor());
    EXPECT_EQ(::LoadCursor(NULL, IDC_ARROW), ::GetCursor());
}

TEST(ImageEditWnd, CtrlWheelZoomsWithinItsLimits)
{
    CTestEditWnd wnd;
    ASSERT_TRUE(wnd.Make(IEWS_DEFAULT));
    wnd.SetImageBitmap(MakePicture(16, 16, kWhite));
    // Twenty notches are more than the 15 steps between zoom 1 and zoom 16, so the last ones must
    // stop at the limit. A negative delta zooms in.
    for (int i = 0; i < 20; ++i)
        wnd.HandleMouseWheel(MK_CONTROL, -WHEEL_DELTA, 10, 10);
    EXPECT_EQ(16u, wnd.GetZoom());
    for (int i = 0; i < 20; ++i)
        wnd.HandleMouseWheel(MK_CONTROL, WHEEL_DELTA, 10, 10);
    EXPECT_EQ(1u, wnd.GetZoom());
}

TEST(ImageEditWnd, RealDragDrawsAndEscapeCancelsALine)
{
    CTestEditWnd wnd;
    ASSERT_TRUE(wnd.Make(IEWS_MARGIN, 60, 60));
    wnd.SetImageBitmap(MakePicture(16, 16, kWhite));
    wnd.SetZoom(8, true);
    ::SetForegroundWindow(wnd.m_hWnd);
    PumpWindows();
    // Gives the screen position of the middle of a picture pixel: at zoom 8 the middle is 4 past
    // the corner. Real mouse input needs screen coordinates.
    auto screen = [&](int px, int py)
    {
        CPoint p = wnd.PixelToClient(CPoint(px, py), false) + CPoint(4, 4);
        wnd.ClientToScreen(&p);
        return p;
    };
    wnd.SetTool(IET_PENCIL);
    zvscrolltest::Press(screen(1, 1), {[&] { zvscrolltest::MouseAt(screen(5, 1), 0); }}, screen(5, 1));
    PumpWindows();
    EXPECT_EQ(PixelsOfRect(CRect(1, 1, 6, 2)), PixelsNot(wnd.GetImageBitmap(), kWhite));

    wnd.SetTool(20);
    // Escape goes down and up after the move to column 9 and before the final point, so it meets a
    // line still being drawn.
    zvscrolltest::Press(screen(1, 8),
                        {[&] { zvscrolltest::MouseAt(screen(9, 8), 0); },
                         [&]
                         {
                             zvscrolltest::KeyEvent(VK_ESCAPE, false);
                             zvscrolltest::KeyEvent(VK_ESCAPE, true);
                         }},
                        screen(9, 8));
    PumpWindows();
    // The pencil line from before is still there and the cancelled line is gone. That line now
    // waits as the one redo step.
    EXPECT_EQ(PixelsOfRect(CRect(1, 1, 6, 2)), PixelsNot(wnd.GetImageBitmap(), kWhite));
    EXPECT_EQ(1, wnd.GetRedoCount());
    EXPECT_FALSE(wnd.IsTracking());
}

// The zoom tool's right button zooms out only where no selection move, no
// handle and, while no drag runs, only a press on the picture would act.
TEST(ImageEditWnd, ZoomToolRightPressZoomsOutOnlyOnThePictureOutsideTheSelection)
{
    CTestEditWnd wnd;
    ASSERT_TRUE(wnd.Make(IEWS_MARGIN));
    wnd.SetImageBitmap(MakePicture(16, 16, kWhite));
    CRect area(8, 8, 12, 12);
    wnd.SetSelection(&area);
    wnd.SetTool(IET_ZOOM);
    PumpWindows();
    struct Case
    {
        const char* name;
        CPoint pixel, offset; // client point: the pixel's corner plus offset
        UINT zoom;
        bool moving;
    } cases[] = {
        {"on the picture", {2, 2}, {1, 1}, 2, false},
        {"in the selection", {9, 9}, {1, 1}, 3, true},
        {"beside the picture", {16, 16}, {20, 20}, 3, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The first case leaves the zoom at 2, so each case sets it to 3 again.
        wnd.SetZoom(3, true);
        const CPoint at = wnd.PixelToClient(c.pixel, false) + c.offset;
        wnd.OnMouseButton(true, MK_RBUTTON, at.x, at.y);
        EXPECT_EQ(c.zoom, wnd.GetZoom());
        EXPECT_EQ(c.moving, wnd.GetDragHandle() == IE_HANDLE_BODY);
        // The release ends the move that the press in the selection began, so the next case starts
        // with no drag running.
        wnd.OnMouseButton(false, MK_RBUTTON, at.x, at.y);
        EXPECT_FALSE(wnd.IsTracking());
    }
}
