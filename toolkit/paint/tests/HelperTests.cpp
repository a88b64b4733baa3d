// The paint manager's static drawing helpers: band gradients, pixel drawings,
// pattern bitmaps, monitor alignment, child exclusion and printing, and the
// bounded paint pump, with real child windows where windows are involved.
#include "PaintTestHarness.h"

#include <cmath>
#include <set>
#include <utility>

namespace
{
const double kPi = 3.14159265358979323846;
}

namespace
{

typedef CExtPaintManager PM;

// A window that fills its client area with the colour in its user data on
// WM_PRINTCLIENT, and on a dispatched WM_PAINT validates only when asked to.
const wchar_t kProbeClass[] = L"ZvPaintHelperProbe";
// Counts the dispatched WM_PAINT messages of all probe windows together, so a test resets it
// before the pump it measures.
int g_paints = 0;

LRESULT CALLBACK ProbeProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg)
    {
    case WM_PRINTCLIENT:
    {
        // Draws at the client origin, so where the colour ends up depends on the viewport origin
        // the printing helper sets in the DC.
        RECT r;
        ::GetClientRect(wnd, &r);
        HBRUSH b = ::CreateSolidBrush((COLORREF)::GetWindowLongPtr(wnd, GWLP_USERDATA));
        ::FillRect((HDC)wp, &r, b);
        ::DeleteObject(b);
        return 0;
    }
    case WM_PAINT:
        // Sent, not dispatched: another program repaints every window at once
        // (a change of the system colours does). Not the pump's: left alone.
        if (::InSendMessage())
            return 0;
        ++g_paints;
        // A window property, because the user data already holds the colour. The pump test
        // switches it on and off while the window lives.
        if (::GetProp(wnd, L"validates") != NULL)
            ::ValidateRect(wnd, NULL);
        return 0; // otherwise the update region stays: a window that never validates
    case WM_ERASEBKGND:
        return 1;
    }
    return ::DefWindowProc(wnd, msg, wp, lp);
}

HWND Probe(HWND parent, int x, int y, int w, int h, COLORREF fill, LPCWSTR cls = kProbeClass, DWORD style = 0)
{
    // The class is registered once per process. After a failure the flag stays false and the next
    // call tries again, while creating a probe window fails and returns NULL.
    static bool registered = false;
    if (!registered)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ProbeProc;
        wc.hInstance = ::GetModuleHandle(NULL);
        wc.lpszClassName = kProbeClass;
        registered = ::RegisterClassW(&wc) != 0;
    }
    DWORD s = (parent != NULL ? WS_CHILD | WS_VISIBLE : WS_POPUP) | style;
    HWND wnd = ::CreateWindowExW(0, cls, L"", s, x, y, w, h, parent, NULL, ::GetModuleHandle(NULL), NULL);
    // Compares addresses, not text: it holds when the caller left the class at its default. The
    // user data of standard controls such as Button is left alone.
    if (wnd != NULL && cls == kProbeClass)
        ::SetWindowLongPtr(wnd, GWLP_USERDATA, (LONG_PTR)fill);
    return wnd;
}

// Mixes r parts of a with n parts of b out of steps, rounding each channel down; r and n must add
// up to steps. With the two colours of the band test, 9 parts and 1 part of 10 give RGB(180, 94,
// 25).
COLORREF Mix(COLORREF a, COLORREF b, UINT r, UINT n, UINT steps)
{
    return RGB((GetRValue(a) * r + GetRValue(b) * n) / steps, (GetGValue(a) * r + GetGValue(b) * n) / steps,
               (GetBValue(a) * r + GetBValue(b) * n) / steps);
}

TEST(PaintHelpers, BandGradientFollowsTheExactBandPath)
{
    HolderFactsScope facts;
    // Without msimg32 the gradient is drawn in bands, whose colours can be computed exactly; the
    // system's own function may round differently.
    facts.WithoutMsimg32();
    const COLORREF first = RGB(200, 100, 0), second = RGB(0, 40, 250);
    {
        // Ten pixels, 256 steps: ten one-pixel bands.
        PaintDib dib(12, 3);
        PM::PaintGradientRect(dib.dc(), CRect(1, 0, 11, 3), first, second, false, 256);
        EXPECT_EQ(RGB(255, 255, 255), dib.Px(0, 1));
        EXPECT_EQ(RGB(255, 255, 255), dib.Px(11, 1));
        // The last band, n = 9, still holds one tenth of the first colour and gives RGB(20, 46,
        // 225), so the second colour is never reached in full.
        for (UINT n = 0; n < 10; ++n)
            EXPECT_EQ(Mix(first, second, 10 - n, n, 10), dib.Px(1 + n, 1)) << n;
    }
    {
        // Vertical: the first colour at the bottom, band 0 one row high.
        PaintDib dib(2, 10);
        PM::PaintGradientRect(dib.dc(), CRect(0, 0, 2, 10), first, second, true, 256);
        for (UINT n = 0; n < 10; ++n)
            EXPECT_EQ(Mix(first, second, 10 - n, n, 10), dib.Px(0, 9 - n)) << n;
    }
    {
        // A palette display: 10 / 4 = 2 bands, the first one pixel wide.
        facts.SetDisplayBitsPerPixel(8);
        PaintDib dib(10, 1);
        PM::PaintGradientRect(dib.dc(), CRect(0, 0, 10, 1), RGB(0, 0, 0), RGB(0, 0, 0), false, 256);
        PM::PaintGradientRect(dib.dc(), CRect(0, 0, 10, 1), RGB(200, 0, 0), RGB(0, 0, 200), false, 256);
        // Band 0 is the pure first colour in one pixel; band 1 mixes one part of each out of two,
        // RGB(100, 0, 100), and takes the other nine pixels.
        EXPECT_EQ(RGB(200, 0, 0), dib.Px(0, 0));
        for (int x = 1; x < 10; ++x)
            EXPECT_EQ(RGB(100, 0, 100), dib.Px(x, 0)) << x;
        facts.SetDisplayBitsPerPixel(0);
    }
    {
        // Nothing for empty or reversed rectangles and for no steps.
        PaintDib dib(4, 4);
        PM::PaintGradientRect(dib.dc(), CRect(3, 0, 1, 4), first, second, false, 256);
        PM::PaintGradientRect(dib.dc(), CRect(0, 0, 4, 4), first, second, false, 0);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(RGB(255, 255, 255), dib.Px(x, y));
    }
}

TEST(PaintHelpers, GradientEndsSitWhereTheOrientationPutsThem)
{
    // Runs once with the system's gradient function and once with the bands. The two can round
    // differently, so the checks are limits and not exact colours.
    for (bool system : {true, false})
    {
        HolderFactsScope facts;
        if (!system)
            facts.WithoutMsimg32();
        PaintDib dib(20, 40);
        PM::PaintGradientRect(dib.dc(), CRect(0, 0, 10, 40), RGB(255, 0, 0), RGB(0, 0, 255), true);
        EXPECT_GT(GetRValue(dib.Px(5, 39)), 240) << system; // first colour at the bottom
        EXPECT_GT(GetBValue(dib.Px(5, 0)), 240) << system;
        // The last two arguments are the split as a fraction: 1 / 2 of 40 puts the middle colour
        // at row 20. Here the first colour is at the top, the reverse of PaintGradientRect.
        PM::PaintGradientRect2(dib.dc(), CRect(10, 0, 20, 40), RGB(255, 0, 0), RGB(255, 255, 255), RGB(0, 0, 255), true,
                               1, 2);
        EXPECT_GT(GetRValue(dib.Px(15, 0)), 240) << system; // colour 1 at the top
        EXPECT_LT(GetGValue(dib.Px(15, 0)), 20) << system;
        EXPECT_GT(GetGValue(dib.Px(15, 20)), 230) << system; // colour 2 at the split
        EXPECT_GT(GetBValue(dib.Px(15, 39)), 240) << system;
        EXPECT_LT(GetRValue(dib.Px(15, 39)), 20) << system;
    }
}

TEST(PaintHelpers, CheckMarkDotLinesAndSoftFramePixels)
{
    // The shadow colour is the complement of color, yellow against blue. PaintCheckMark gets only
    // color, so it has to work out the shadow itself.
    const COLORREF back = RGB(128, 128, 128), color = RGB(0, 0, 255), shadow = RGB(255, 255, 0);
    PaintDib dib(12, 12, back);
    PM::PaintCheckMark(dib.dc(), 2, 2, color);
    std::set<std::pair<int, int>> ink, shade;
    // The mark goes down for three columns and up for four, each column with two pixels of ink
    // above one of shadow. Column 2 has ink in rows 4 and 5 and shadow in row 6; column 8 has ink
    // in rows 2 and 3 and shadow in row 4.
    for (int i = 0; i < 3; ++i)
    {
        ink.insert({2 + i, 2 + i + 2});
        ink.insert({2 + i, 2 + i + 3});
        shade.insert({2 + i, 2 + i + 4});
    }
    for (int i = 0; i < 4; ++i)
    {
        ink.insert({5 + i, 2 - i + 3});
        ink.insert({5 + i, 2 - i + 4});
        shade.insert({5 + i, 2 - i + 5});
    }
    EXPECT_EQ(21u, ink.size() + shade.size());
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
        {
            const COLORREF want = ink.count({x, y}) ? color : shade.count({x, y}) ? shadow : back;
            ASSERT_EQ(want, dib.Px(x, y)) << x << "," << y;
        }

    struct Dots
    {
        // Only even coordinates get a dot, counted from 0 and not from the start of the line. From
        // 3 to 9 gives 4, 6, 8: the start moves up to an even value and the end is excluded. An
        // end at or before the start draws nothing.
        int from, to;
        std::set<int> set;
    } rows[] = {{3, 9, {4, 6, 8}}, {2, 8, {2, 4, 6}}, {-3, 2, {-2, 0}}, {5, 5, {}}, {6, 3, {}}};
    for (const Dots& d : rows)
    {
        PaintDib line(12, 12, back);
        // Moves the origin inward by 4, so that coordinates down to -4 fall on the bitmap.
        line.dc().SetViewportOrg(4, 4);
        PM::PaintDotLineH(line.dc(), d.from, d.to, 0, color);
        PM::PaintDotLineV(line.dc(), 0, d.from, d.to, shadow);
        for (int v = -4; v < 8; ++v)
        {
            // Both lines pass through (0, 0), where the later one covers the earlier, so that
            // point is left out.
            if (v != 0)
            {
                EXPECT_EQ(d.set.count(v) ? color : back, line.Px(v + 4, 4)) << d.from << " h " << v;
                EXPECT_EQ(d.set.count(v) ? shadow : back, line.Px(4, v + 4)) << d.from << " v " << v;
            }
        }
    }

    PaintDib frame(6, 5, back);
    PM::PaintSoft3dRect(frame.dc(), CRect(0, 0, 6, 5), color, shadow);
    EXPECT_EQ(back, frame.Px(0, 0));
    EXPECT_EQ(back, frame.Px(5, 4));
    EXPECT_EQ(back, frame.Px(5, 0));
    EXPECT_EQ(color, frame.Px(1, 0));
    EXPECT_EQ(color, frame.Px(0, 3));
    EXPECT_EQ(shadow, frame.Px(5, 1));
    EXPECT_EQ(shadow, frame.Px(4, 4));
    EXPECT_EQ(back, frame.Px(2, 2));
}

TEST(PaintHelpers, RadioDotAndShadedEllipse)
{
    const COLORREF back = RGB(128, 128, 128), color = RGB(0, 0, 255);
    PaintDib dib(20, 20, back);
    PM::PaintRadioDot(dib.dc(), 2, 2, color);
    EXPECT_EQ(color, dib.Px(5, 5));
    EXPECT_EQ(RGB(255, 255, 0), dib.Px(8, 6)); // the shadow shows to the right
    EXPECT_EQ(back, dib.Px(2, 2));
    EXPECT_EQ(back, dib.Px(9, 9));

    const COLORREF light = RGB(255, 255, 255), dark = RGB(0, 0, 0);
    PaintDib ell(40, 30, RGB(255, 0, 0));
    // Centre (20, 15) with radii 12 and 8 puts the ends at columns 8 and 32 and rows 7 and 23.
    PM::PaintShadedEllipse(ell.dc().GetSafeHdc(), CPoint(20, 15), 12, 8, light, dark);
    EXPECT_EQ(PM::GetShadedEllipseColor(0, light, dark), ell.Px(32, 15));
    EXPECT_EQ(PM::GetShadedEllipseColor(-kPi, light, dark), ell.Px(8, 15));
    // Rows grow downwards, so a positive angle points below the centre: atan2(8, 0), a quarter
    // turn, is the bottom end and its negative the top.
    EXPECT_EQ(PM::GetShadedEllipseColor(std::atan2(8.0, 0.0), light, dark), ell.Px(20, 23));
    EXPECT_EQ(PM::GetShadedEllipseColor(-std::atan2(8.0, 0.0), light, dark), ell.Px(20, 7));
    EXPECT_EQ(RGB(255, 0, 0), ell.Px(20, 15)); // only the outline
    int set = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            if (ell.Px(x, y) != RGB(255, 0, 0))
            {
                ++set;
                // The outline lies in columns 8 to 32 and rows 7 to 23, so the mirrored positions
                // 40 - x and 30 - y stay inside the bitmap.
                EXPECT_NE(RGB(255, 0, 0), ell.Px(40 - x, y)) << x << "," << y; // mirrored about x = 20
                EXPECT_NE(RGB(255, 0, 0), ell.Px(x, 30 - y)) << x << "," << y;
            }
    EXPECT_GT(set, 40);
    // Light from the top left, dark to the bottom right.
    EXPECT_EQ(light, PM::GetShadedEllipseColor(-2.356, light, dark));
    // 0.785 is a quarter of pi, rounded; the limit of 2 allows for that.
    EXPECT_LT(GetRValue(PM::GetShadedEllipseColor(0.785, light, dark)), 2);
}

TEST(PaintHelpers, PatternBitmapsFollowTheirMasks)
{
    const COLORREF bg = RGB(10, 20, 30), fg = RGB(200, 210, 220), skip = RGB(1, 2, 3);
    struct Row
    {
        // The first two are masks on x and y: a pixel is in fg when exactly one of x & xm and y &
        // ym is nonzero. With 2 and 2, (2, 0) is fg, while at (2, 2) both are set and it is bg.
        // The other two mask the columns and rows to skip.
        int xm, ym, xs, ys;
        COLORREF skipColor;
        COLORREF at[4]; // (0,0), (1,0), (0,1), (2,2)
    } rows[] = {
        {1, 1, 0, 0, COLORREF(-1), {bg, fg, fg, bg}}, // one-pixel checkerboard
        {2, 2, 0, 0, COLORREF(-1), {bg, bg, bg, bg}}, // 2 x 2 checkerboard
        {1, 0, 0, 1, skip, {bg, fg, skip, bg}},       // odd rows skipped
        {0, 0, 2, 0, COLORREF(-1), {bg, bg, bg, bg}}, // skip as the background passed
    };
    for (const Row& r : rows)
    {
        HBITMAP h = PM::CreatePatternBitmap(bg, fg, r.xm, r.ym, r.xs, r.ys, r.skipColor);
        ASSERT_NE(nullptr, h);
        BITMAP info = {};
        ::GetObject(h, sizeof(info), &info);
        EXPECT_EQ(16, info.bmWidth);
        CDC dc;
        dc.CreateCompatibleDC(NULL);
        HGDIOBJ old = ::SelectObject(dc, h);
        const POINT pts[4] = {{0, 0}, {1, 0}, {0, 1}, {2, 2}};
        // The bitmap may hold fewer colours than RGB() can name, so the expected colour goes
        // through GetNearestColor before it is compared.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(dc.GetNearestColor(r.at[i]), dc.GetPixel(pts[i])) << r.xm << r.ym << r.xs << r.ys << " " << i;
        // None of the four sample points of this row is in fg, so one more point proves that its
        // squares exist.
        if (r.xm == 2)
        {
            EXPECT_EQ(dc.GetNearestColor(fg), dc.GetPixel(2, 0));
        }
        ::SelectObject(dc, old);
        ::DeleteObject(h);
    }
}

TEST(PaintHelpers, AlignRectKeepsItsSizeAndMovesIntoTheArea)
{
    const CRect area(100, 50, 500, 350);
    struct Row
    {
        // Without inside only a rectangle wholly outside the area moves, until it lies flush
        // within the edge it was beyond. With it a rectangle that sticks out is pushed back: 480
        // to 530 moves left by 30 to end at 500, and 340 to 370 up by 20 to end at 350.
        CRect rect;
        bool inside;
        CRect want;
    } rows[] = {
        {CRect(10, 100, 60, 140), false, CRect(100, 100, 150, 140)},   // left of the area: touches its left
        {CRect(600, 100, 650, 140), false, CRect(450, 100, 500, 140)}, // right of it
        {CRect(200, 400, 250, 420), false, CRect(200, 330, 250, 350)}, // below
        {CRect(200, 0, 250, 20), false, CRect(200, 50, 250, 70)},      // above
        {CRect(480, 340, 530, 370), false, CRect(480, 340, 530, 370)}, // overlapping: kept without keep inside
        {CRect(480, 340, 530, 370), true, CRect(450, 320, 500, 350)},
        {CRect(0, 0, 900, 500), true, CRect(100, 50, 1000, 550)}, // larger: left and top aligned
        {CRect(150, 60, 200, 90), true, CRect(150, 60, 200, 90)},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.want, CRect(PM::AlignRectToArea(r.rect, area, r.inside))) << r.rect.left << "," << r.rect.top;

    PM::MonitorInfoRec primary;
    PM::GetPrimaryMonitorParms(primary);
    EXPECT_TRUE(primary.m_bPrimaryMonitor);
    PM::MonitorInfoRec mon;
    PM::GetMonitorParmsForWnd(mon, NULL);
    EXPECT_EQ(CRect(primary.m_rcMonitor), CRect(mon.m_rcMonitor));
    const CRect work(mon.m_rcWorkArea);
    // Wholly left of the work area but 10 pixels below its top, so only the horizontal position
    // may change.
    CRect away(work.left - 500, work.top + 10, work.left - 400, work.top + 60);
    CRect moved = PM::AlignRectToMonitor(away, true, false);
    EXPECT_EQ(CRect(work.left, away.top, work.left + 100, away.bottom), moved);
}

TEST(PaintHelpers, ExcludeChildAreasSkipsPaintedThroughChildren)
{
    HWND parent = Probe(NULL, 0, 0, 200, 100, 0);
    ASSERT_NE(nullptr, parent);
    HWND owner = Probe(parent, 10, 10, 30, 20, 0, L"Button", BS_OWNERDRAW);
    HWND check = Probe(parent, 50, 10, 30, 20, 0, L"Button", BS_AUTOCHECKBOX);
    HWND label = Probe(parent, 90, 10, 30, 20, 0, L"Static");
    HWND edit = Probe(parent, 130, 10, 30, 20, 0, L"Edit");
    HWND hidden = Probe(parent, 10, 50, 30, 20, 0);
    ::ShowWindow(hidden, SW_HIDE);
    ASSERT_TRUE(owner && check && label && edit && hidden);

    EXPECT_FALSE(PM::IsChildPaintedThrough(owner));
    EXPECT_TRUE(PM::IsChildPaintedThrough(check));
    EXPECT_TRUE(PM::IsChildPaintedThrough(label));
    EXPECT_FALSE(PM::IsChildPaintedThrough(edit));
    // The holder is global. Its flag is put back before the table below, which expects the
    // owner-drawn button to be excluded as it is without a visual style.
    const bool styled = g_PaintManagerHolder.m_bTaskbandColorsValid;
    g_PaintManagerHolder.m_bTaskbandColorsValid = true; // a visual style is active
    EXPECT_TRUE(PM::IsChildPaintedThrough(owner));
    g_PaintManagerHolder.m_bTaskbandColorsValid = styled;

    struct Row
    {
        // No filter excludes every visible child; with the filter the check box and the label,
        // which IsChildPaintedThrough accepts, stay paintable.
        PM::ExcludeChildFilter filter;
        bool owner, check, label, edit; // still paintable
    } rows[] = {{NULL, false, false, false, false}, {&PM::ExcludeChildFilterPaintThrough, false, true, true, false}};
    for (const Row& r : rows)
    {
        // Exclusions add up in a DC's clip region, so each row needs a DC of its own.
        PaintDib dib(200, 100);
        PM::ExcludeChildAreas(dib.dc(), parent, r.filter, 0);
        EXPECT_EQ(r.owner, dib.dc().PtVisible(20, 15) != FALSE);
        EXPECT_EQ(r.check, dib.dc().PtVisible(60, 15) != FALSE);
        EXPECT_EQ(r.label, dib.dc().PtVisible(100, 15) != FALSE);
        EXPECT_EQ(r.edit, dib.dc().PtVisible(140, 15) != FALSE);
        EXPECT_TRUE(dib.dc().PtVisible(20, 60)); // the hidden child stays paintable
        EXPECT_TRUE(dib.dc().PtVisible(5, 5));
    }
    PM::ExcludeChildAreas(NULL, parent, NULL, 0); // nothing, no crash
    ::DestroyWindow(parent);
}

TEST(PaintHelpers, PrintChildrenPlacesEachChildAtItsPlace)
{
    HWND parent = Probe(NULL, 0, 0, 100, 60, RGB(255, 255, 255));
    HWND a = Probe(parent, 10, 5, 20, 10, RGB(255, 0, 0));
    HWND b = Probe(parent, 40, 20, 30, 30, RGB(0, 255, 0));
    // A child of b, so its place in the parent is 40 + 5, 20 + 5, the pixel (45, 25) probed below.
    HWND grand = Probe(b, 5, 5, 10, 10, RGB(0, 0, 255));
    HWND hidden = Probe(parent, 80, 0, 10, 10, RGB(0, 0, 0));
    ::ShowWindow(hidden, SW_HIDE);
    ASSERT_TRUE(a && b && grand && hidden);
    for (bool recursive : {true, false})
    {
        PaintDib dib(100, 60);
        PM::PrintChildren(parent, WM_PRINTCLIENT, dib.dc(), PRF_CLIENT, recursive);
        EXPECT_EQ(RGB(255, 0, 0), dib.Px(10, 5));
        EXPECT_EQ(RGB(255, 0, 0), dib.Px(29, 14));
        EXPECT_EQ(RGB(255, 255, 255), dib.Px(30, 14));
        EXPECT_EQ(RGB(0, 255, 0), dib.Px(40, 20));
        EXPECT_EQ(recursive ? RGB(0, 0, 255) : RGB(0, 255, 0), dib.Px(45, 25));
        EXPECT_EQ(RGB(0, 255, 0), dib.Px(55, 35));
        EXPECT_EQ(RGB(255, 255, 255), dib.Px(85, 5)); // hidden: not printed
        // An origin shifted for a child must be undone, or later drawing on the DC lands
        // elsewhere.
        EXPECT_EQ(CPoint(0, 0), dib.dc().GetViewportOrg());
    }

    HBITMAP bmp = PM::PrintWindowToBitmap(b, WM_PRINTCLIENT, PRF_CLIENT);
    ASSERT_NE(nullptr, bmp);
    BITMAP info = {};
    ::GetObject(bmp, sizeof(info), &info);
    EXPECT_EQ(30, info.bmWidth);
    EXPECT_EQ(30, info.bmHeight);
    EXPECT_EQ(32, info.bmBitsPixel);
    CDC dc;
    dc.CreateCompatibleDC(NULL);
    HGDIOBJ old = ::SelectObject(dc, bmp);
    EXPECT_EQ(RGB(0, 255, 0), dc.GetPixel(1, 1));
    ::SelectObject(dc, old);
    ::DeleteObject(bmp);
    EXPECT_EQ(nullptr, PM::PrintWindowToBitmap(NULL));
    ::DestroyWindow(parent);
}

TEST(PaintHelpers, PaintPumpIsBoundedForAWindowThatNeverValidates)
{
    // Off the screen, where neither that repaint of every window nor a window
    // closing over this one can invalidate it between the pumps.
    HWND wnd = Probe(NULL, ::GetSystemMetrics(SM_XVIRTUALSCREEN) - 100, ::GetSystemMetrics(SM_YVIRTUALSCREEN) - 100, 50,
                     50, 0);
    ASSERT_NE(nullptr, wnd);
    ::SetProp(wnd, L"validates", (HANDLE)1); // the harness pump would never end otherwise
    ::ShowWindow(wnd, SW_SHOWNOACTIVATE);
    // Handles the paints that showing the window has caused, so the counts below start with
    // nothing pending.
    PaintTestPump();
    ::RemoveProp(wnd, L"validates");
    ::InvalidateRect(wnd, NULL, FALSE);
    g_paints = 0;
    EXPECT_EQ(0, PM::PumpPaintMessages(wnd, false, false, false));
    EXPECT_EQ(0, g_paints);
    // A window that leaves its update region in place gets a new WM_PAINT each time the queue is
    // asked. The helper therefore cannot wait for the queue to run dry; 4 is the most the test
    // accepts.
    const int n = PM::PumpPaintMessages(wnd, false, false, true);
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 4); // returns instead of looping for ever
    EXPECT_EQ(n, g_paints);

    ::SetProp(wnd, L"validates", (HANDLE)1);
    ::InvalidateRect(wnd, NULL, FALSE);
    g_paints = 0;
    // One paint validates the window, so the second call finds nothing left.
    EXPECT_EQ(1, PM::PumpPaintMessages(wnd, true, true, true));
    EXPECT_EQ(0, PM::PumpPaintMessages(wnd, true, true, true));
    ::RemoveProp(wnd, L"validates");
    ::DestroyWindow(wnd);
    PaintTestPump();
}

TEST(PaintHelpers, TextMeasureExpandsTabsAndStartsAtTheOrigin)
{
    PaintDib dib(10, 10);
    HFONT font = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    CRect empty = PM::MeasureTextRect(dib.dc(), font, L"", DT_SINGLELINE);
    EXPECT_TRUE(empty.IsRectEmpty()); // no width (DrawText still gives a line's height)
    EXPECT_EQ(CPoint(0, 0), empty.TopLeft());
    CRect tabbed = PM::MeasureTextRect(dib.dc(), font, L"a\tb", DT_SINGLELINE);
    // DrawText itself supplies the expected width, with the same font selected because DT_CALCRECT
    // measures in the DC's current font.
    CRect expanded(0, 0, 0, 0);
    HGDIOBJ old = dib.dc().SelectObject(font);
    ::DrawText(dib.dc(), L"a\tb", -1, &expanded, DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT);
    dib.dc().SelectObject(old);
    EXPECT_EQ(expanded.Width(), tabbed.Width());
    EXPECT_EQ(0, tabbed.left);
    EXPECT_EQ(0, tabbed.top);
    EXPECT_GT(tabbed.Width(), PM::MeasureTextWidth(dib.dc(), font, L"ab"));
}

TEST(PaintHelpers, RecolouringKeepsTheKeyAndFreshIcons)
{
    const COLORREF key = RGB(0, 255, 0);
    // The left pixel is the key, the right one mid grey, which has no hue of its own; its red
    // afterwards comes from the colouring.
    HBITMAP src =
        MakeProbeBitmap(2, 1, [&](int x, int) { return x == 0 ? ArgbOf(key, 0) : ArgbOf(RGB(128, 128, 128), 0); });
    HBITMAP tinted = PM::ColorizeBitmap(src, key, RGB(255, 0, 0));
    ASSERT_NE(nullptr, tinted);
    CDC dc;
    dc.CreateCompatibleDC(NULL);
    HGDIOBJ old = ::SelectObject(dc, tinted);
    EXPECT_EQ(key, dc.GetPixel(0, 0));
    const COLORREF t = dc.GetPixel(1, 0);
    EXPECT_GT(GetRValue(t), GetGValue(t)); // the target's hue, the pixel's lightness
    EXPECT_EQ(GetGValue(t), GetBValue(t));
    ::SelectObject(dc, old);
    ::DeleteObject(tinted);

    EXPECT_EQ(nullptr, PM::CreateAdjustedBitmapHLS(src, key, 0, 0, 0, 0));
    EXPECT_EQ(nullptr, PM::ColorizeBitmap(NULL, key, 0));
    CBitmap wrapped;
    // wrapped now owns src. AdjustBitmapHLS may put a new bitmap in its place, so the result is
    // read through GetSafeHandle and not through src.
    wrapped.Attach(src);
    EXPECT_TRUE(PM::AdjustBitmapHLS(&wrapped, key, 0, 0, 0.5, 0));
    old = ::SelectObject(dc, wrapped.GetSafeHandle());
    EXPECT_EQ(key, dc.GetPixel(0, 0));
    EXPECT_GT(GetRValue(dc.GetPixel(1, 0)), 128); // lighter
    ::SelectObject(dc, old);
    CBitmap none;
    EXPECT_FALSE(PM::AdjustBitmapHLS(&none, key, 0, 0, 0.5, 0));

    for (HICON icon : {PM::CreateColorIcon(RGB(9, 8, 7)), PM::CreateFrameColorIcon(RGB(9, 8, 7)),
                       PM::CreateTextColorIcon(RGB(9, 8, 7), (HFONT)::GetStockObject(DEFAULT_GUI_FONT))})
    {
        ASSERT_NE(nullptr, icon);
        ICONINFO ii = {};
        // GetIconInfo hands out copies of both bitmaps, which must be deleted apart from the icon.
        ASSERT_TRUE(::GetIconInfo(icon, &ii));
        BITMAP bm = {};
        ::GetObject(ii.hbmColor, sizeof(bm), &bm);
        EXPECT_EQ(16, bm.bmWidth);
        HGDIOBJ o = ::SelectObject(dc, ii.hbmColor);
        EXPECT_EQ(dc.GetNearestColor(RGB(9, 8, 7)), dc.GetPixel(4, 13)); // every kind has the colour there
        ::SelectObject(dc, ii.hbmMask);
        // In an icon's mask a 0 bit, read as black, lets the colour bitmap show.
        EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(4, 13)); // opaque
        ::SelectObject(dc, o);
        ::DeleteObject(ii.hbmColor);
        ::DeleteObject(ii.hbmMask);
        ::DestroyIcon(icon);
    }
}

TEST(PaintHelpers, MaskedCopyLeavesTheTransparentColourOut)
{
    const COLORREF key = RGB(255, 0, 255), ink = RGB(200, 10, 20), dest = RGB(0, 0, 160);
    PaintDib src(4, 4, key);
    src.dc().FillSolidRect(1, 1, 2, 2, ink);
    struct Row
    {
        // The points are relative to the corner of the copy. At 8 by 8 the source is doubled, the
        // ink of columns 1 and 2 covers 2 to 5, and (3, 3) is inside while (0, 7) is not.
        int w, h; // destination size; negative: the source's
        POINT inside, outside;
    } rows[] = {{4, 4, {1, 1}, {0, 0}}, {-1, -1, {2, 2}, {3, 3}}, {8, 8, {3, 3}, {0, 7}}};
    for (const Row& r : rows)
    {
        PaintDib dst(12, 12, dest);
        // Blits between monochrome and colour bitmaps use the DC's text and background colours, so
        // masking usually changes them. Unusual values show whether they are restored.
        dst.dc().SetBkColor(RGB(1, 2, 3));
        dst.dc().SetTextColor(RGB(4, 5, 6));
        PM::CopyBitmapMasked(dst.dc(), 2, 2, r.w, r.h, src.dc(), 0, 0, 4, 4, key);
        EXPECT_EQ(ink, dst.Px(2 + r.inside.x, 2 + r.inside.y)) << r.w;
        EXPECT_EQ(dest, dst.Px(2 + r.outside.x, 2 + r.outside.y)) << r.w;
        EXPECT_EQ(dest, dst.Px(0, 0)) << r.w;
        EXPECT_EQ(RGB(1, 2, 3), dst.dc().GetBkColor()); // the destination's colours come back
        EXPECT_EQ(RGB(4, 5, 6), dst.dc().GetTextColor());
    }
}

} // namespace
