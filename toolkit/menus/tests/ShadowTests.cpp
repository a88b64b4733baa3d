// Popup shadows: the soft shadow's bands and corners over a known
// background, its caches, the dithered variant, the layered shadow window
// and the generated templates.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "MenusTestUtil.h"
#include "WndShadow.h"

namespace
{

// Paints popup shadows into bitmaps of a known colour and compares pixels with percentages of that
// colour, then checks the separate shadow window and its alpha templates. Most soft shadow tests
// use this window, whose right and bottom edges are exclusive, so the bands start at column 40 and
// row 40. They share a size of 4 and a brightness running from 75 to 100 percent. The window tests
// create real popups and destroy them at the end.
const RECT kWindow = {10, 10, 40, 40}; // w = h = 30
// Passed for the two rectangles of a joined shape when the window stands alone.
const RECT kNone = {0, 0, 0, 0};

// Cuts the fraction off as the expected pixels need: 81 percent of 255 is 206.55 and gives 206.
BYTE Level(int percent)
{
    return (BYTE)(255 * percent / 100);
}

} // namespace

TEST(SoftShadow, BandsAndCornersDarkenByDistance)
{
    PaintDib dib(60, 60, RGB(255, 255, 255));
    CExtWndShadow shadow;
    ASSERT_TRUE(shadow.Paint(NULL, dib.dc(), kWindow, kNone, kNone, 4, 75, 100, false, false));
    struct Case
    {
        int x, y, percent;
    } cases[] = {
        // Band lines 75 + i x 25 / 4.
        {25, 40, 75},
        {25, 41, 81},
        {25, 42, 87},
        {25, 43, 93},
        {40, 25, 75},
        {41, 25, 81},
        {42, 25, 87},
        {43, 25, 93},
        // Corner (2, 3): floor(sqrt(13)) = 3 -> 93; (3, 3) lies outside the radius.
        {42, 43, 93},
        {43, 43, 100},
        {40, 40, 75},
        // The band starts S pixels in with a rounded end: column 2S - 3 = 5 is
        // its last pixel (distance 3: 93), column 4 is left alone.
        {15, 40, 93},
        {18, 40, 75},
        {14, 40, 100},
        {40, 14, 100},
        // The window and the area beyond the shadow are untouched.
        {20, 20, 100},
        {44, 25, 100},
        {25, 44, 100},
    };
    for (const Case& c : cases)
    {
        const BYTE v = Level(c.percent);
        EXPECT_EQ(RGB(v, v, v), dib.Px(c.x, c.y)) << c.x << "," << c.y;
    }
}

TEST(SoftShadow, AJoinedShapeContinuesItsBandAndATintLightensItsColour)
{
    // A body whose right edge goes on into the element below it: the right
    // band runs on to the bottom and the corner is not rounded.
    const RECT below = {20, 40, 40, 50};
    PaintDib plain(60, 60, RGB(255, 255, 255)), joined(60, 60, RGB(255, 255, 255));
    CExtWndShadow a, b;
    ASSERT_TRUE(a.Paint(NULL, plain.dc(), kWindow, kNone, kNone, 4, 75, 100, false, false));
    ASSERT_TRUE(b.Paint(NULL, joined.dc(), kWindow, kWindow, below, 4, 75, 100, false, false));
    struct Case
    {
        int x, y, plainPercent, joinedPercent;
    } cases[] = {
        {41, 42, 87, 81}, // corner distance sqrt(5) against band line 1
        {43, 43, 100, 93},
        {25, 41, 81, 81}, // the bottom band is the same
    };
    for (const Case& c : cases)
    {
        const BYTE p = Level(c.plainPercent), j = Level(c.joinedPercent);
        EXPECT_EQ(RGB(p, p, p), plain.Px(c.x, c.y)) << c.x << "," << c.y;
        EXPECT_EQ(RGB(j, j, j), joined.Px(c.x, c.y)) << c.x << "," << c.y;
    }

    // Each byte keeps b + (100 - b) x t / 255 percent: a red tint leaves red whole.
    struct RedTint : CExtPaintManager
    {
        COLORREF GetMenuShadowColor() const override { return RGB(255, 0, 0); }
    } theme;
    PaintDib tinted(60, 60, RGB(255, 255, 255));
    CExtWndShadow c;
    ASSERT_TRUE(c.Paint(&theme, tinted.dc(), kWindow, kNone, kNone, 4, 75, 100, false, true));
    EXPECT_EQ(RGB(255, Level(75), Level(75)), tinted.Px(25, 40));
}

TEST(SoftShadow, PaintingAgainWithTheCacheNeverDarkensTwice)
{
    PaintDib dib(60, 60, RGB(200, 120, 40));
    CExtWndShadow shadow;
    ASSERT_TRUE(shadow.Paint(NULL, dib.dc(), kWindow, kNone, kNone, 4, 75, 100, true, false));
    const COLORREF once = dib.Px(30, 41);
    EXPECT_EQ(RGB(200 * 81 / 100, 120 * 81 / 100, 40 * 81 / 100), once);
    // The popup paints over itself; the shadow is painted again from its caches.
    ASSERT_TRUE(shadow.Paint(NULL, dib.dc(), kWindow, kNone, kNone, 4, 75, 100, true, false));
    EXPECT_EQ(once, dib.Px(30, 41));
    // Without the painted cache the background cache still keeps it clean.
    CExtWndShadow uncached;
    PaintDib dib2(60, 60, RGB(200, 120, 40));
    // A new shadow object and bitmap keep the first pair's caches out of this half.
    ASSERT_TRUE(uncached.Paint(NULL, dib2.dc(), kWindow, kNone, kNone, 4, 75, 100, false, false));
    ASSERT_TRUE(uncached.Paint(NULL, dib2.dc(), kWindow, kNone, kNone, 4, 75, 100, false, false));
    EXPECT_EQ(once, dib2.Px(30, 41));
}

// Having nothing to paint counts as success: both calls return true and leave the bitmap white.
// The empty window has equal left and right edges.
TEST(SoftShadow, NothingIsPaintedForSizeZeroOrAnEmptyWindow)
{
    PaintDib dib(60, 60, RGB(255, 255, 255));
    CExtWndShadow shadow;
    const RECT empty = {10, 10, 10, 40};
    EXPECT_TRUE(shadow.Paint(NULL, dib.dc(), kWindow, kNone, kNone, 0, 75, 100, false, false));
    EXPECT_TRUE(shadow.Paint(NULL, dib.dc(), empty, kNone, kNone, 4, 75, 100, false, false));
    EXPECT_EQ(RGB(255, 255, 255), dib.Px(25, 40));
}

TEST(SoftShadow, EightBitDisplaysGetADottedShadowAtMostFourPixelsWide)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(8);
    PaintDib dib(60, 60, RGB(255, 255, 255));
    CExtWndShadow shadow;
    // Six pixels are asked for, but only rows 40 to 43 may carry dots; an uncut shadow would also
    // reach rows 44 and 45.
    ASSERT_TRUE(shadow.Paint(NULL, dib.dc(), kWindow, kNone, kNone, 6, 75, 100, true, false));
    int black = 0, white = 0;
    for (int y = 40; y < 44; ++y)
        for (int x = 14; x < 40; ++x)
        {
            COLORREF c = dib.Px(x, y);
            // The dots are pure black on untouched white. A blended grey, as on deeper displays,
            // would fail here.
            ASSERT_TRUE(c == RGB(0, 0, 0) || c == RGB(255, 255, 255)) << x << "," << y;
            (c == 0 ? black : white)++;
        }
    // Both counts must be above zero, since a solid black band or a blank one would pass the check
    // of single pixels.
    EXPECT_GT(black, 0);
    EXPECT_GT(white, 0);
    for (int x = 14; x < 46; ++x)
        EXPECT_EQ(RGB(255, 255, 255), dib.Px(x, 44)) << x; // line d = 4 and below stay clean
}

// Indexes run from 1 to 6, and each image is a complete bitmap file in memory. The headers take 54
// bytes and the 32 x 32 pixels of four bytes 4096, so the size of 4151 is one byte more than their
// sum.
TEST(ShadowTemplates, SixBitmapFileImagesWithTheirPeakAlphas)
{
    const int peaks[6] = {58, 58, 51, 46, 31, 32};
    for (int index = 1; index <= 6; ++index)
    {
        UINT size = 0;
        const BYTE* data = CExtShadowCtrl::GetTemplateImage(index, &size);
        ASSERT_NE(nullptr, data);
        ASSERT_EQ(4151u, size);
        const BITMAPFILEHEADER* file = (const BITMAPFILEHEADER*)data;
        const BITMAPINFOHEADER* info = (const BITMAPINFOHEADER*)(data + sizeof(BITMAPFILEHEADER));
        EXPECT_EQ(0x4D42, file->bfType);
        EXPECT_EQ(54u, file->bfOffBits);
        EXPECT_EQ(32, info->biWidth);
        EXPECT_EQ(32, info->biHeight);
        EXPECT_EQ(32, info->biBitCount);
        const BYTE* px = data + 54;
        // A positive height means the rows are stored from the bottom up, so y is turned over
        // before the lookup. The fourth byte of a pixel is its alpha: (16, 16) is read at (15 * 32
        // + 16) * 4 + 3 = 1987.
        auto alpha = [&](int x, int y) { return px[((31 - y) * 32 + x) * 4 + 3]; };
        EXPECT_EQ(peaks[index - 1], alpha(16, 16)) << index;
        // Falling off towards every edge, lowest in the corners; black throughout.
        EXPECT_LT(alpha(31, 16), alpha(16, 16)) << index;
        EXPECT_LT(alpha(0, 16), alpha(16, 16)) << index;
        EXPECT_LT(alpha(31, 31), alpha(31, 16)) << index;
        for (int i = 0; i < 32 * 32; ++i)
            ASSERT_EQ(0, px[i * 4] | px[i * 4 + 1] | px[i * 4 + 2]) << index;
    }
    // Indexes just outside the range give a null pointer, here with no place for the size either.
    EXPECT_EQ(nullptr, CExtShadowCtrl::GetTemplateImage(0, NULL));
    EXPECT_EQ(nullptr, CExtShadowCtrl::GetTemplateImage(7, NULL));
}

// Sizes 1 to 6 keep their own index. The values 9 and -2 lie outside and take the metrics of size
// 6.
TEST(ShadowWindow, ExtentsAndMarginsPerSizeIndex)
{
    struct Case
    {
        int size, extent, margin, index;
    } cases[] = {{1, 1, 3, 1}, {2, 2, 4, 2},  {3, 3, 6, 3},  {4, 4, 8, 4},
                 {5, 5, 8, 5}, {6, 6, 10, 6}, {9, 6, 10, 6}, {-2, 6, 10, 6}};
    for (const Case& c : cases)
    {
        int extent = 0, margin = 0, index = 0;
        CExtShadowCtrl::GetSizeMetrics(c.size, extent, margin, index);
        EXPECT_EQ(c.extent, extent) << c.size;
        EXPECT_EQ(c.margin, margin) << c.size;
        EXPECT_EQ(c.index, index) << c.size;
    }
}

TEST(ShadowWindow, LiesBehindThePopupAndNeverTakesTheMouse)
{
    SolidPopup popup;
    ASSERT_TRUE(popup.CreateAt(300, 200, 80, 50, true));
    CExtShadowCtrl shadow;
    if (!shadow.IsAvailable())
        GTEST_SKIP() << "no layered windows on this display";
    ASSERT_TRUE(shadow.Create(popup.m_hWnd, 3));
    CRect r;
    shadow.GetWindowRect(&r);
    // The shadow shares the popup's top left corner and reaches 3 pixels past its right and bottom
    // edges, 380 and 250. The margins of 6 are those of size 3 in the metrics.
    EXPECT_EQ(CRect(300, 200, 383, 253), r);
    EXPECT_EQ(popup.m_hWnd, shadow.GetShadowedWindow());
    EXPECT_EQ(CRect(6, 6, 6, 6), CRect(shadow.GetMargins()));
    TCHAR cls[64] = {};
    ::GetClassName(shadow.m_hWnd, cls, 64);
    EXPECT_STREQ(_T("Professional Shadow"), cls);
    // The point (350, 251) lies in the strip below the popup, where only the shadow is; it must
    // still report no hit.
    EXPECT_EQ(HTNOWHERE, shadow.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(350, 251)));
    const DWORD ex = shadow.GetExStyle();
    EXPECT_EQ((DWORD)(WS_EX_TRANSPARENT | WS_EX_LAYERED | WS_EX_TOPMOST),
              ex & (WS_EX_TRANSPARENT | WS_EX_LAYERED | WS_EX_TOPMOST));
    EXPECT_TRUE(shadow.IsWindowVisible());
    EXPECT_TRUE(shadow.SetAlpha(128));
    shadow.DestroyWindow();
    popup.DestroyWindow();
}

// Each refusal must return false and leave the object without a window handle.
TEST(ShadowWindow, CreationIsRefused)
{
    SolidPopup popup;
    ASSERT_TRUE(popup.CreateAt(300, 200, 80, 50));
    HWND child = ::CreateWindowEx(0, _T("STATIC"), _T(""), WS_CHILD, 0, 0, 10, 10, popup.m_hWnd, NULL, NULL, NULL);
    struct Case
    {
        const char* what;
        HWND wnd;
        int size;
        bool noLayered;
    } cases[] = {
        {"child window", child, 3, false},
        {"size index 0", popup.m_hWnd, 0, false},
        {"no window", NULL, 3, false},
        {"destroyed window", (HWND)(INT_PTR)0x7FFF0, 3, false},
        {"no layered windows", popup.m_hWnd, 3, true},
    };
    for (const Case& c : cases)
    {
        HolderFactsScope facts;
        // Clearing the function pointer stands for a system without layered windows; the popup and
        // size are otherwise acceptable, so this alone causes the refusal.
        if (c.noLayered)
            g_PaintManagerHolder.m_pfnUpdateLayeredWindow = NULL;
        CExtShadowCtrl shadow;
        EXPECT_FALSE(shadow.Create(c.wnd, c.size)) << c.what;
        EXPECT_EQ((HWND)NULL, shadow.m_hWnd) << c.what;
    }
    // Destroying the popup also destroys its child window, so the child needs no call of its own.
    popup.DestroyWindow();
}
