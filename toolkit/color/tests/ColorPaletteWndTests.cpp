// The colour palette window under Xvfb: clicks, swatches, scrolling.
#include <gtest/gtest.h>

#include "ExtColorPaletteWnd.h"
#include "WindowFixture.h"
#include "paint/PaintManager.h"

namespace
{
// A real palette window that counts swatch changes and exposes its tip. Tests drive it with sent
// messages, which are handled before the call returns, so results can be checked at once.
class CTestPaletteWnd : public CExtColorPaletteWnd
{
public:
    bool Make(DWORD paletteStyle, int cx, int cy, int colours)
    {
        // Palette style bits and window style bits share one DWORD, so a caller can pass
        // WS_TABSTOP along with the ECPWS flags.
        if (!CreateEx(0, __EXT_COLORPALETTEWND_CLASS_NAME, _T("palette"), WS_POPUP | WS_VISIBLE | paletteStyle, 20, 20,
                      cx, cy, NULL, NULL))
            return false;
        CArray<COLORREF, COLORREF> list;
        // Red rises with the index and stays below 256 for the 100 colours used at most, so the
        // entries are distinct. None is black or white.
        for (int i = 0; i < colours; ++i)
            list.Add(RGB(10 + i, 200 - i, (i * 7) & 0xFF));
        SetColors(list, true, true);
        return true;
    }
    // The window goes while this class's override and counter still exist. Left to the base
    // destructors, its last messages would arrive at a partly destroyed object.
    ~CTestPaletteWnd() override
    {
        if (GetSafeHwnd() != NULL)
            DestroyWindow();
    }
    // The count goes up before the base class decides, so it records each call of the hook,
    // whatever the result.
    bool OnSpecialColorChanged(bool foreground, COLORREF oldColour, COLORREF newColour, bool redraw) override
    {
        ++m_changes;
        return CExtColorPaletteWnd::OnSpecialColorChanged(foreground, oldColour, newColour, redraw);
    }
    // Press and release points are separate so that a test can let go over another cell. The
    // messages go straight to the window procedure and do not pass through PreTranslateMessage.
    void Click(UINT down, UINT up, CPoint press, CPoint release)
    {
        SendMessage(down, 0, MAKELPARAM(press.x, press.y));
        SendMessage(up, 0, MAKELPARAM(release.x, release.y));
    }
    CToolTipCtrl& Tip() { return m_wndToolTip; }
    int m_changes = 0;
};

// Cells of 20 with gaps of 2 give a step of 22 instead of the usual 18, and the margin of 5 moves
// the first cell. Layout, hit test and line size must all follow.
class CWidePaletteWnd : public CTestPaletteWnd
{
public:
    void GetMetrics(SIZE& cell, SIZE& gap, SIZE& margin) const override
    {
        cell = CSize(20, 20);
        gap = CSize(2, 2);
        margin = CSize(5, 5);
    }
};

// GetCellRect answers in content coordinates, so the scroll offset is taken off to get the client
// point that a mouse message needs.
CPoint Centre(CExtColorPaletteWnd& wnd, int index)
{
    return wnd.Layout().GetCellRect(index).CenterPoint() - CPoint(0, wnd.Layout().scrollY);
}
} // namespace

TEST(ColorPaletteWnd, ClicksSetTheSwatchColoursOnlyWhenReleasedOnTheSameCell)
{
    CTestPaletteWnd wnd;
    ASSERT_TRUE(wnd.Make(ECPWS_DEFAULT, 120, 200, 16));
    EXPECT_EQ(DWORD(ECPWS_DEFAULT), wnd.GetPaletteStyle());
    wnd.Click(WM_LBUTTONDOWN, WM_LBUTTONUP, Centre(wnd, 0), Centre(wnd, 0));
    EXPECT_EQ(wnd.GetColor(0), wnd.GetForegroundColor());
    wnd.Click(WM_RBUTTONDOWN, WM_RBUTTONUP, Centre(wnd, 3), Centre(wnd, 3));
    EXPECT_EQ(wnd.GetColor(3), wnd.GetBackgroundColor());
    EXPECT_EQ(2, wnd.m_changes);
    // A release on another cell and a middle click must both leave the colours and the count of
    // two as they were.
    wnd.Click(WM_LBUTTONDOWN, WM_LBUTTONUP, Centre(wnd, 1), Centre(wnd, 2));
    wnd.Click(WM_MBUTTONDOWN, WM_MBUTTONUP, Centre(wnd, 5), Centre(wnd, 5));
    EXPECT_EQ(wnd.GetColor(0), wnd.GetForegroundColor());
    EXPECT_EQ(2, wnd.m_changes);

    CClientShot shot(wnd);
    CRect area, fore, back;
    wnd.Layout().GetSpecialRects(area, fore, back);
    // The two squares overlap, so each is sampled near its outer corner, where only one of them
    // lies.
    EXPECT_EQ(wnd.GetForegroundColor(), shot.At(fore.left + 3, fore.top + 3));
    EXPECT_EQ(wnd.GetBackgroundColor(), shot.At(back.right - 3, back.bottom - 3));
    CPoint cell = Centre(wnd, 7);
    EXPECT_EQ(wnd.GetColor(7), shot.At(cell.x, cell.y));
}

TEST(ColorPaletteWnd, ScrollsWhenTheColoursDoNotFit)
{
    CTestPaletteWnd wnd;
    ASSERT_TRUE(wnd.Make(ECPWS_DEFAULT, 120, 80, 100));
    int total = wnd.GetTotalSize().cy;
    EXPECT_EQ(wnd.Layout().CalcContentHeight(), total);
    EXPECT_GT(total, 80);
    // Content y = 45 is in row 2 (39 to 54), below the swatches, so the point hits a cell. One
    // line further down, 45 + 18 = 63 is in row 3 (57 to 72).
    CPoint at(10, 45);
    int before = wnd.HitTest(at.x, at.y, NULL, NULL);
    // The scroll bar is a control of its own, and its handle goes in lParam as it would in a
    // message from that control.
    wnd.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), (LPARAM)wnd.GetScrollBarCtrl(SB_VERT)->m_hWnd);
    PumpWindows();
    EXPECT_EQ(18, wnd.Layout().scrollY);
    int after = wnd.HitTest(at.x, at.y, NULL, NULL);
    EXPECT_GT(after, before);
    // The click must pick the cell now under the point, which shows that clicking uses the scroll
    // offset as well.
    wnd.Click(WM_LBUTTONDOWN, WM_LBUTTONUP, at, at);
    EXPECT_EQ(wnd.GetColor(after), wnd.GetForegroundColor());

    wnd.ModifyPaletteStyle(0, ECPWS_NO_SCROLL, true);
    // A total height of zero means there is nothing to scroll, however many colours there are.
    EXPECT_EQ(0, wnd.GetTotalSize().cy);
}

TEST(ColorPaletteWnd, EmptyPaletteIgnoresClicks)
{
    CTestPaletteWnd wnd;
    ASSERT_TRUE(wnd.Make(ECPWS_DEFAULT, 120, 80, 0));
    // With colours present this point would be on the swatch area; the empty list makes it hit
    // nothing.
    wnd.Click(WM_LBUTTONDOWN, WM_LBUTTONUP, CPoint(10, 10), CPoint(10, 10));
    EXPECT_EQ(0, wnd.m_changes);
    EXPECT_EQ(-1, wnd.HitTest(10, 10, NULL, NULL));
}

TEST(ColorPaletteWnd, TipNamesTheCellUnderTheMouseAndShowsWhenRelayed)
{
    CTestPaletteWnd wnd;
    ASSERT_TRUE(wnd.Make(ECPWS_DEFAULT, 120, 200, 16));
    CPoint at = Centre(wnd, 2);
    wnd.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    CToolTipCtrl& tip = wnd.Tip();
    // The tip window is created by the first mouse move that needs it, so it is checked only after
    // one was sent.
    ASSERT_NE(HWND(NULL), tip.GetSafeHwnd());
    ASSERT_EQ(1, tip.GetToolCount());
    CString text;
    tip.GetText(text, &wnd, 1);
    // Only the start of the text is compared, because the cell's position follows the colour.
    EXPECT_EQ(0, text.Find(_T("#0CC60E"))) << (LPCTSTR)text; // RGB(12, 198, 14)

    // Off every cell the tip has nothing to show.
    CRect client;
    wnd.GetClientRect(&client);
    CPoint nowhere(client.right - 1, client.bottom - 1);
    // This guards the choice of point: if the corner ever fell on a cell, the check below would
    // fail for the wrong reason.
    ASSERT_EQ(-1, wnd.HitTest(nowhere.x, nowhere.y, NULL, NULL));
    wnd.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(nowhere.x, nowhere.y));
    // The tool is removed but the tip window stays, so the next move over a cell has to add the
    // tool again.
    EXPECT_EQ(0, tip.GetToolCount());

    // Mouse messages given to PreTranslateMessage reach the tip, which then shows.
    wnd.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    tip.SetDelayTime(TTDT_INITIAL, 1);
    wnd.SetForegroundWindow(); // the tip shows for the active window only
    wnd.SetActiveWindow();
    CPoint screen = at;
    wnd.ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    // The message is built by hand as the queue would deliver it, with the client point in lParam
    // and the screen point in the last field.
    MSG msg = {wnd.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y), ::GetTickCount(), screen};
    wnd.PreTranslateMessage(&msg);
    // The bound only stops a hang; a loaded machine can take seconds to show it.
    for (int i = 0; i < 3000 && !tip.IsWindowVisible(); ++i)
    {
        // The tip appears after a timer delay, so messages have to be dispatched while waiting.
        PumpWindows();
        ::Sleep(10);
    }
    EXPECT_TRUE(tip.IsWindowVisible());

    // Without the tips style no tip window is made at all.
    CTestPaletteWnd plain;
    ASSERT_TRUE(plain.Make(ECPWS_DEFAULT & ~ECPWS_TOOLTIPS, 120, 200, 16));
    plain.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(HWND(NULL), plain.Tip().GetSafeHwnd());
}

TEST(ColorPaletteWnd, CellsAreLaidOutAndHitWithTheWindowsMetrics)
{
    CTestPaletteWnd plain;
    // Style 0 means neither swatches nor centring, so cell 0 sits exactly at the margin.
    ASSERT_TRUE(plain.Make(0, 200, 200, 8));
    EXPECT_EQ(CRect(3, 3, 18, 18), plain.Layout().GetCellRect(0));

    CWidePaletteWnd wide;
    ASSERT_TRUE(wide.Make(0, 200, 200, 8));
    EXPECT_EQ(CRect(5, 5, 25, 25), wide.Layout().GetCellRect(0));
    // The left edge is the margin plus one step: 5 + 22 = 27.
    EXPECT_EQ(CRect(27, 5, 47, 25), wide.Layout().GetCellRect(1));
    EXPECT_EQ(1, wide.HitTest(30, 10, NULL, NULL));
    EXPECT_EQ(CSize(22, 22), wide.GetLineSize(SB_VERT));
}

// A press is tracked until its release; whatever ends the tracking first
// (cancel mode, another window's capture, a size or position change) makes
// the release count for nothing. The wheel is swallowed meanwhile.
TEST(ColorPaletteWnd, APressEndedBeforeItsReleaseChangesNothing)
{
    // Each case gets a fresh window, since an interruption may change its size, place or capture.
    struct
    {
        const char* what;
        std::function<void(CTestPaletteWnd&)> interrupt;
    } cases[] = {
        {"cancel mode", [](CTestPaletteWnd& w) { w.SendMessage(WM_CANCELMODE); }},
        {"capture elsewhere",
         [](CTestPaletteWnd& w) { w.SendMessage(WM_CAPTURECHANGED, 0, (LPARAM)::GetDesktopWindow()); }},
        {"size", [](CTestPaletteWnd& w) { w.SetWindowPos(NULL, 0, 0, 130, 80, SWP_NOMOVE | SWP_NOZORDER); }},
        {"move", [](CTestPaletteWnd& w) { w.SetWindowPos(NULL, 30, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }},
    };
    for (const auto& c : cases)
    {
        CTestPaletteWnd wnd;
        ASSERT_TRUE(wnd.Make(ECPWS_DEFAULT, 120, 80, 100));
        const CPoint at = Centre(wnd, 4);
        wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        // Without this check the later one would also pass if the press had never taken the
        // capture.
        ASSERT_EQ(wnd.m_hWnd, ::GetCapture()) << c.what;
        c.interrupt(wnd);
        EXPECT_NE(wnd.m_hWnd, ::GetCapture()) << c.what;
        // The release is at the point of the press, so it would pick cell 4 if tracking were still
        // on.
        wnd.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        EXPECT_EQ(0, wnd.m_changes) << c.what;
    }

    CTestPaletteWnd wnd;
    ASSERT_TRUE(wnd.Make(ECPWS_DEFAULT, 120, 80, 100));
    const CPoint at = Centre(wnd, 4);
    wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    // A negative delta scrolls down, which is possible from the top. An upward turn would leave
    // the offset at 0 anyway and prove nothing.
    EXPECT_TRUE(wnd.HandleMouseWheel(0, -WHEEL_DELTA, 0, 0));
    EXPECT_EQ(0, wnd.Layout().scrollY) << "the wheel does not scroll during a press";
    wnd.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    // This is the counterpart of the cases above: the wheel does not end the press, so the release
    // still picks the cell.
    EXPECT_EQ(wnd.GetColor(4), wnd.GetForegroundColor());
}

// A palette that is a tab stop takes the focus when pressed; one that is not
// leaves the focus where it is.
TEST(ColorPaletteWnd, ATabStopTakesTheFocusOnAPress)
{
    struct
    {
        DWORD windowStyle;
        bool focuses;
    } cases[] = {{0, false}, {WS_TABSTOP, true}};
    for (const auto& c : cases)
    {
        CTestPaletteWnd other, wnd;
        ASSERT_TRUE(other.Make(0, 60, 60, 4));
        ASSERT_TRUE(wnd.Make(ECPWS_DEFAULT | c.windowStyle, 120, 200, 16));
        // The focus flag was not passed in; the palette derives it from WS_TABSTOP.
        EXPECT_EQ(c.focuses, (wnd.GetPaletteStyle() & ECPWS_FOCUS_ON_CLICK) != 0);
        other.SetActiveWindow();
        // The focus starts on another window, so the check after the click can tell taking it from
        // leaving it.
        other.SetFocus();
        ASSERT_EQ(other.m_hWnd, ::GetFocus());
        const CPoint at = Centre(wnd, 2);
        wnd.Click(WM_LBUTTONDOWN, WM_LBUTTONUP, at, at);
        EXPECT_EQ(c.focuses ? wnd.m_hWnd : other.m_hWnd, ::GetFocus()) << c.windowStyle;
    }
}

// A tip text with a carriage return wraps at the tip width of 250 pixels; a
// one-line text is reset to a single line; an empty text shows no tip.
TEST(ColorPaletteWnd, TipsWrapOnlyTextsThatBreakAndShowNoEmptyOnes)
{
    class CLinesPaletteWnd : public CTestPaletteWnd
    {
    public:
        // The override stands in for the hex text and writes into the caller's string. Every index
        // other than 0 and 1, swatches included, gets an empty text.
        CString& GetCellTipText(CString& out, int index, int, int, const RECT&, COLORREF) override
        {
            out = index == 0 ? _T("first\rsecond") : index == 1 ? _T("one line") : _T("");
            return out;
        }
    };
    CLinesPaletteWnd wnd;
    ASSERT_TRUE(wnd.Make(ECPWS_DEFAULT, 120, 200, 16));
    // The order matters, because one tip window serves all the cases: cell 1 must undo the width
    // left by cell 0, and the last case must bring back both the tool and the width after an empty
    // text. A width of -1 means no limit is set, so the text stays on one line.
    const struct
    {
        int cell;
        int tools;
        int maxWidth;
    } cases[] = {{0, 1, 250}, {1, 1, -1}, {2, 0, -1}, {0, 1, 250}};
    for (const auto& c : cases)
    {
        const CPoint at = Centre(wnd, c.cell);
        wnd.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
        ASSERT_NE(HWND(NULL), wnd.Tip().GetSafeHwnd());
        EXPECT_EQ(c.tools, wnd.Tip().GetToolCount()) << c.cell;
        EXPECT_EQ(c.maxWidth, (int)wnd.Tip().SendMessage(TTM_GETMAXTIPWIDTH)) << c.cell;
    }
}

namespace
{
// Finds a brush's colour by painting a single pixel with it. For a patterned brush the answer
// would be the pattern's first pixel only.
COLORREF BrushColour(HBRUSH brush)
{
    BITMAPINFO info = {};
    // The height of -1 makes the bitmap top-down; with 32 bits the pixel is exactly one DWORD.
    info.bmiHeader = {sizeof(info.bmiHeader), 1, -1, 1, 32, BI_RGB};
    void* bits = NULL;
    HDC dc = ::CreateCompatibleDC(NULL);
    HBITMAP dib = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = ::SelectObject(dc, dib);
    RECT r = {0, 0, 1, 1};
    ::FillRect(dc, &r, brush);
    ::GdiFlush();
    // The value is copied before the bitmap is deleted, because its memory goes with it. GDI may
    // batch drawing, hence the flush before this read.
    const DWORD v = *(const DWORD*)bits;
    ::SelectObject(dc, old);
    ::DeleteObject(dib);
    ::DeleteDC(dc);
    // The pixel holds red in the third byte and blue in the lowest, while a COLORREF has them the
    // other way round.
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}
} // namespace

// Around and between the two swatches the area shows the theme's light
// half-tone, framed in the shadow colour.
TEST(ColorPaletteWnd, TheSwatchAreaIsFilledWithTheThemesLightBrush)
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    CTestPaletteWnd wnd;
    ASSERT_TRUE(wnd.Make(ECPWS_DEFAULT, 120, 200, 16));
    const COLORREF light = BrushColour(pm->GetStockBrush(0));
    // If the theme gave both the same colour, a fill with the wrong one would go unnoticed.
    ASSERT_NE(pm->GetColor(COLOR_3DHIGHLIGHT, &wnd), light) << "the test cannot tell the two apart";
    CRect area, fore, back;
    wnd.Layout().GetSpecialRects(area, fore, back);
    CClientShot shot(wnd);
    // The top-right and bottom-left corners lie outside both squares.
    EXPECT_EQ(light, shot.At(area.right - 2, area.top + 1));
    EXPECT_EQ(light, shot.At(area.left + 1, area.bottom - 2));
    // The frame is one pixel wide, so this point lies on it while the fill samples above lie one
    // pixel inside.
    EXPECT_EQ(pm->GetColor(COLOR_BTNSHADOW, &wnd), shot.At(area.right - 1, area.top));
    EXPECT_EQ(wnd.GetForegroundColor(), shot.At(fore.left + 2, fore.top + 2));
}

// A derived palette's column count is what the window lays out, paints,
// hit-tests and scrolls by; it is asked with the window's column bounds.
TEST(ColorPaletteWnd, ADerivedPalettesColumnCountDrivesLayoutPaintingAndHits)
{
    class CFourColumnPaletteWnd : public CTestPaletteWnd
    {
    public:
        // The override ignores the bounds it is given but records those of the latest call, so a
        // test can see what the window asked for.
        int CalcColumnCount(int minColumns, int maxColumns) override
        {
            m_bounds = CSize(minColumns, maxColumns);
            return 4;
        }
        CSize m_bounds;
    };
    CTestPaletteWnd plain;
    ASSERT_TRUE(plain.Make(0, 200, 200, 16));
    // (200 - 6 + 3) / 18 gives ten, so cell 4 stays in row 0 at 3 + 4 * 18 = 75. With four columns
    // it starts row 1.
    EXPECT_EQ(CRect(75, 3, 90, 18), plain.Layout().GetCellRect(4)) << "ten columns fit";

    CFourColumnPaletteWnd wnd;
    ASSERT_TRUE(wnd.Make(0, 200, 200, 16));
    EXPECT_EQ(CSize(1, 0x7FFF), wnd.m_bounds);
    const CRect cell4(3, 21, 18, 36); // row 1, column 0
    EXPECT_EQ(cell4, wnd.Layout().GetCellRect(4));
    EXPECT_EQ(4, wnd.HitTest(cell4.CenterPoint().x, cell4.CenterPoint().y, NULL, NULL));
    // x = 80 is where the fifth column would be, from 75 to 90.
    EXPECT_EQ(-1, wnd.HitTest(80, 10, NULL, NULL)) << "no fifth column";
    EXPECT_EQ(4 * 18 + 6, wnd.GetTotalSize().cy) << "four full rows";
    CClientShot shot(wnd);
    EXPECT_EQ(wnd.GetColor(4), shot.At(cell4.CenterPoint().x, cell4.CenterPoint().y));
    // Cell 15 is in row 3, column 3, and spans 57 to 72 both ways, so 64 is well inside it.
    EXPECT_EQ(wnd.GetColor(15), shot.At(3 * 18 + 10, 3 * 18 + 10));
    wnd.Click(WM_LBUTTONDOWN, WM_LBUTTONUP, cell4.CenterPoint(), cell4.CenterPoint());
    EXPECT_EQ(wnd.GetColor(4), wnd.GetForegroundColor());

    // Switching the swatches on must ask for the column count again, now with a minimum of two.
    // Rows 0 and 1 then hold two cells each, and cell 4 opens row 2.
    wnd.ModifyPaletteStyle(0xFFFF, ECPWS_SWATCHES, true);
    EXPECT_EQ(CSize(2, 0x7FFF), wnd.m_bounds);
    EXPECT_EQ(CRect(39, 3, 54, 18), wnd.Layout().GetCellRect(0)) << "after the two swatch places";
    EXPECT_EQ(CRect(39, 21, 54, 36), wnd.Layout().GetCellRect(2)) << "the second row after them";
    EXPECT_EQ(CRect(3, 39, 18, 54), wnd.Layout().GetCellRect(4));
}
