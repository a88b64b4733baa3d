// The popup show animation: type resolution, the frame effects, the ticks
// that end it, and the popup's message rules.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <math.h>
#include <set>
#include <vector>

#include "MenusTestUtil.h"
#include "PopupEffects.h"

namespace
{

// Drives a popup through its show animation without real waiting and checks the type it settles
// on, the pixels of single frames and the tick that ends it. The effect functions are called
// directly on small pixel arrays, while the frame tests set the progress by hand and paint into a
// bitmap that plays the screen. The tick tests send the timer message themselves and swap the
// popup's clock for one reading this variable. The remaining tests cover printing, mouse
// activation and the animation names. Tests that change the global switches or the clock hold a
// PopupOptionsScope, so later tests start from the previous values.
clock_t g_fakeNow = 0;
// The popup takes its clock as a plain function pointer, which can carry no state, so the time
// lives in a file-level variable that a test advances by hand.
clock_t FakeClock()
{
    return g_fakeNow;
}

// Builds a pixel as the effects see it, with red in the third byte: (200, 100, 0) gives
// 0x00C86400. A COLORREF keeps red in the lowest byte, so RGB() would swap red and blue here.
DWORD Bgr(int r, int g, int b)
{
    return ((DWORD)r << 16) | ((DWORD)g << 8) | (DWORD)b;
}

} // namespace

TEST(PopupAnimationType, RandomSelectNeverYieldsNoneOrRandomAndOftenFade)
{
    PopupOptionsScope scope;
    SolidPopup popup;
    // A fixed seed makes the sequence repeatable, so the count check below cannot fail by chance
    // from run to run.
    srand(7);
    std::multiset<int> seen;
    for (int i = 0; i < 400; ++i)
    {
        // InitAnimation replaces the requested type with the resolved one, so the request has to
        // be set again on each pass.
        popup.m_nAnimationType = CExtPopupBaseWnd::atRandom;
        popup.InitAnimation();
        seen.insert(popup.m_nAnimationType);
        ASSERT_GE(popup.m_nAnimationType, CExtPopupBaseWnd::atRoll);
        ASSERT_LE(popup.m_nAnimationType, CExtPopupBaseWnd::atHoles);
        ASSERT_FALSE(popup.m_bAnimationDone);
    }
    // Results 0 and 1 of rand() % 11 fold into fade: it comes about three times as often.
    EXPECT_GT(seen.count(CExtPopupBaseWnd::atFade), 2 * seen.count(CExtPopupBaseWnd::atBoxes));
}

// A type that resolves to atNone is done at once, with no tick needed; the others stay unfinished
// after InitAnimation. The numbers 11 and -3 lie outside the known types and end as atNone too.
TEST(PopupAnimationType, ResolutionByTypeAndDisplayDepth)
{
    PopupOptionsScope scope;
    struct Case
    {
        int type, depth, expected;
        bool done;
    } cases[] = {
        {CExtPopupBaseWnd::atNone, 32, CExtPopupBaseWnd::atNone, true},
        {CExtPopupBaseWnd::atSlide, 32, CExtPopupBaseWnd::atSlide, false},
        {11, 32, CExtPopupBaseWnd::atNone, true},
        {-3, 32, CExtPopupBaseWnd::atNone, true},
        {CExtPopupBaseWnd::atInstant, 32, CExtPopupBaseWnd::atInstant, false},
        {CExtPopupBaseWnd::atExpand, 32, CExtPopupBaseWnd::atExpand, false},
        // At 8 bits per pixel only the internal types survive.
        {CExtPopupBaseWnd::atFade, 8, CExtPopupBaseWnd::atNone, true},
        {CExtPopupBaseWnd::atRandom, 8, CExtPopupBaseWnd::atNone, true},
        {CExtPopupBaseWnd::atInstant, 8, CExtPopupBaseWnd::atInstant, false},
        {CExtPopupBaseWnd::atExpand, 8, CExtPopupBaseWnd::atExpand, false},
    };
    for (const Case& c : cases)
    {
        HolderFactsScope facts;
        // The depth must be in place before InitAnimation, which is where the type is resolved
        // against it.
        facts.SetDisplayBitsPerPixel(c.depth);
        SolidPopup popup;
        popup.m_nAnimationType = c.type;
        popup.InitAnimation();
        EXPECT_EQ(c.expected, popup.m_nAnimationType) << c.type << " at " << c.depth;
        EXPECT_EQ(c.done, popup.m_bAnimationDone) << c.type << " at " << c.depth;
    }
}

// At 20 percent a byte is a fifth of the after picture plus four fifths of the before picture: red
// 200 gives 40, blue 200 from before gives 160, and white over black gives 51. The inputs carry
// 0xFF and 0x80 in the fourth byte, and the expected pixels have zero there.
TEST(PopupAnimationEffects, FadeBlendsEachColourByteAndClearsTheFourth)
{
    const DWORD after[2] = {Bgr(200, 100, 0) | 0xFF000000, Bgr(255, 255, 255)};
    const DWORD before[2] = {Bgr(0, 0, 200), Bgr(0, 0, 0) | 0x80000000};
    DWORD frame[2] = {};
    ExtPopupEffects::Fade(frame, after, before, 2, 20);
    EXPECT_EQ(Bgr(40, 20, 160), frame[0]);
    EXPECT_EQ(Bgr(51, 51, 51), frame[1]);
}

// Cells are 32 pixels wide and high. The figures beside the cases are tx = (x % 32) * 100 / 32 and
// ty = 100 - (y % 32) * 100 / 32, cut to whole numbers: column 12 gives 37, row 20 gives 100 - 62
// = 38. A pixel shows the after picture when tx is below the progress and ty is not.
TEST(PopupAnimationEffects, BoxesRevealCellColumnsBelowTheProgress)
{
    const int cx = 64, cy = 64;
    std::vector<DWORD> after(cx * cy, 1), before(cx * cy, 2), frame(cx * cy, 0);
    ExtPopupEffects::Boxes(frame.data(), after.data(), before.data(), cx, cy, 40);
    struct Case
    {
        int x, y;
        DWORD expected;
    } cases[] = {
        {0, 0, 1},  // tx 0 < 40
        {12, 0, 1}, // tx 37
        {13, 0, 2}, // tx 40
        {32, 0, 1}, // next cell
        {0, 19, 1}, // ty 41
        {0, 20, 2}, // ty 38 < 40: the whole row is before
        {0, 52, 2}, // the same row of the next cell
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, frame[c.y * cx + c.x]) << c.x << "," << c.y;
}

// At 50 percent the radius is half of the 16 pixels from the centre to the edge of a cell, so 8.
// Circles put the after picture inside it, holes put it outside, and a distance equal to the
// radius counts as outside.
TEST(PopupAnimationEffects, CirclesGrowAndHolesShrinkFromTheCellCentre)
{
    const int cx = 32, cy = 32;
    std::vector<DWORD> after(cx * cy, 1), before(cx * cy, 2), frame(cx * cy, 0);
    ExtPopupEffects::Circles(frame.data(), after.data(), before.data(), cx, cy, 50, false);
    EXPECT_EQ(1u, frame[16 * cx + 16]);
    EXPECT_EQ(1u, frame[16 * cx + 23]); // d 7 < r 8
    EXPECT_EQ(2u, frame[16 * cx + 24]); // d 8
    EXPECT_EQ(2u, frame[0]);
    // The same frame is used again: both pixels checked next must change sides, so a call that
    // wrote nothing would fail.
    ExtPopupEffects::Circles(frame.data(), after.data(), before.data(), cx, cy, 50, true);
    EXPECT_EQ(2u, frame[16 * cx + 16]);
    EXPECT_EQ(1u, frame[0]);
    // Holes at 100 percent: radius 0, nothing computed, the frame stays.
    std::vector<DWORD> kept(cx * cy, 9);
    // The 9 occurs in neither picture, so a single written pixel would show.
    ExtPopupEffects::Circles(kept.data(), after.data(), before.data(), cx, cy, 100, true);
    EXPECT_EQ(std::vector<DWORD>(cx * cy, 9), kept);
    // The centre of a cell is (16, 16), so (18, 19) is 2 and 3 away and the distance is the root
    // of 4 + 9.
    EXPECT_FLOAT_EQ(sqrtf(13.0f), ExtPopupEffects::CellDistance(18, 19));
}

TEST(PopupAnimationEffects, NoiseStartsFromBlackAndRevealsAShareOfPixels)
{
    const int n = 4096;
    std::vector<DWORD> after(n, 0xABCDEF), frame(n, 0);
    srand(3);
    // The function gets no before picture, so a pixel is either black or already final.
    ExtPopupEffects::Noise(frame.data(), after.data(), n, 20);
    int revealed = 0;
    for (DWORD v : frame)
    {
        ASSERT_TRUE(v == 0 || v == 0xABCDEF);
        revealed += v != 0;
    }
    // rand() % 20 > 11 for 8 of 20 values.
    EXPECT_GT(revealed, n * 3 / 10);
    // The expected share is 40 percent, about 1638 of 4096 pixels; the limits of 30 and 50 percent
    // leave room for the generator.
    EXPECT_LT(revealed, n * 5 / 10);
}

TEST(PopupAnimationFrame, FadeFrameBlendsThePopupOverTheScreenUnderIt)
{
    PopupOptionsScope scope;
    SolidPopup popup(RGB(200, 100, 0));
    ASSERT_TRUE(popup.CreateAt(0, 0, 8, 4));
    popup.m_nAnimationType = CExtPopupBaseWnd::atFade;
    popup.InitAnimation();
    // Progress is set directly, so the frame depends on neither timer nor clock.
    popup.m_nProgress = 20;
    PaintDib screen(8, 4, RGB(0, 0, 200));
    popup.PaintAnimationFrame(screen.dc());
    EXPECT_EQ(RGB(40, 20, 160), screen.Px(0, 0));
    EXPECT_EQ(RGB(40, 20, 160), screen.Px(7, 3));
    // The popup painted its picture once, off screen, for the whole show.
    EXPECT_EQ(1, popup.m_nPaints);
    EXPECT_FALSE(popup.m_bLastClientDC);
    popup.m_nProgress = 80;
    popup.PaintAnimationFrame(screen.dc());
    // The second frame uses the kept picture of the popup. It also blends with the screen as it
    // was before the show: blue is 200 * 20 / 100 = 40, where blending over the first frame's 160
    // would give 32.
    EXPECT_EQ(1, popup.m_nPaints);
    EXPECT_EQ(RGB(160, 80, 40), screen.Px(3, 2));
    popup.DestroyWindow();
}

TEST(PopupAnimationFrame, OwnerElementAreaIsShownCompleteWithTheFirstFrame)
{
    PopupOptionsScope scope;
    // No painted shadow: its margin at the right and bottom is left out of
    // the frames.
    CExtPopupMenuWnd::g_bMenuShadows = false;
    SolidPopup popup(RGB(0, 255, 0));
    ASSERT_TRUE(popup.CreateAt(100, 100, 64, 32));
    popup.m_nAnimationType = CExtPopupBaseWnd::atBoxes;
    popup.InitAnimation();
    popup.m_nProgress = 20;
    // A previous progress of 0 makes this the first frame, the one that shows the owner area
    // complete. That area is given in screen coordinates, hence the popup's origin of (100, 100)
    // in it.
    popup.m_nProgressPrev = 0;
    ::SetRect(&popup.m_rcExcludeArea, 140, 100, 164, 110); // client (40, 0, 64, 10)
    popup.m_bExcludeAreaValid = true;
    PaintDib screen(64, 32, RGB(0, 0, 0));
    popup.PaintAnimationFrame(screen.dc());
    EXPECT_EQ(RGB(0, 255, 0), screen.Px(60, 5)); // inside the owner area: complete
    EXPECT_EQ(RGB(0, 0, 0), screen.Px(60, 20));  // outside, tx 87 >= 20: still the screen
    EXPECT_EQ(RGB(0, 255, 0), screen.Px(0, 31)); // bottom row, tx 0 < 20: revealed
    popup.DestroyWindow();
}

// The first five ticks reach 100 in steps of 20 whether or not the clock moves. Only the sixth
// differs: 120 with 30 clock units per tick, 101 with a clock that stands still. Either value is
// above 100 and ends the show.
TEST(PopupAnimationTicks, SixthTickEndsTheAnimationAndResetsTheType)
{
    PopupOptionsScope scope;
    CExtPopupBaseWnd::g_pfnClock = &FakeClock;
    // The global type differs from the fade the popup plays, so the reset at the end can be told
    // from a type left unchanged.
    CExtPopupMenuWnd::g_nMenuAnimationType = CExtPopupBaseWnd::atSlide;
    struct Case
    {
        clock_t step;      // clock advance per tick
        int finalProgress; // after the sixth tick
    } cases[] = {{30, 120}, {0, 101}};
    for (const Case& c : cases)
    {
        SolidPopup popup;
        ASSERT_TRUE(popup.CreateAt(0, 0, 20, 20));
        popup.m_nAnimationType = CExtPopupBaseWnd::atFade;
        g_fakeNow = 1000;
        popup.StartAnimation();
        std::vector<int> progress;
        for (int tick = 0; tick < 6; ++tick)
        {
            ASSERT_FALSE(popup.m_bAnimationDone) << tick;
            g_fakeNow += c.step;
            // Sending the message runs the handler before the call returns, so progress can be
            // read right after it. No message loop runs here, so queued timer messages add no
            // ticks.
            popup.SendMessage(WM_TIMER, CExtPopupBaseWnd::kAnimationTimer);
            progress.push_back(popup.m_nProgress);
        }
        EXPECT_EQ((std::vector<int>{20, 40, 60, 80, 100, c.finalProgress}), progress);
        EXPECT_TRUE(popup.m_bAnimationDone);
        EXPECT_EQ(CExtPopupBaseWnd::atSlide, popup.m_nAnimationType);
        popup.DestroyWindow();
    }
}

// The instant type ends without any progress being counted, unlike the fade, which needs six
// ticks.
TEST(PopupAnimationTicks, InstantTypeEndsAtTheFirstTick)
{
    PopupOptionsScope scope;
    SolidPopup popup;
    ASSERT_TRUE(popup.CreateAt(0, 0, 20, 20));
    popup.m_nAnimationType = CExtPopupBaseWnd::atInstant;
    popup.StartAnimation();
    popup.SendMessage(WM_TIMER, CExtPopupBaseWnd::kAnimationTimer);
    EXPECT_TRUE(popup.m_bAnimationDone);
    EXPECT_EQ(0, popup.m_nProgress);
    popup.DestroyWindow();
}

TEST(PopupMessages, PrintPaintsThePopupAndANullDcPaintsNothing)
{
    SolidPopup popup(RGB(10, 20, 30));
    ASSERT_TRUE(popup.CreateAt(0, 0, 6, 6));
    PaintDib dib(6, 6, RGB(255, 255, 255));
    EXPECT_EQ(0, popup.SendMessage(WM_PRINT, (WPARAM)dib.dc().GetSafeHdc(), PRF_CLIENT));
    EXPECT_EQ(RGB(10, 20, 30), dib.Px(5, 5));
    EXPECT_TRUE(popup.m_bLastClientDC);
    // The count is taken after the successful print, so the null DC must leave it exactly as it
    // was.
    const int paints = popup.m_nPaints;
    EXPECT_EQ(0, popup.SendMessage(WM_PRINTCLIENT, 0, PRF_CLIENT));
    EXPECT_EQ(paints, popup.m_nPaints);
    popup.DestroyWindow();
}

// The edit covers only the left 60 of the popup's 120 pixels, screen columns 200 to 259. The
// message parameters are the same in all three calls; the cursor position decides, so the test has
// to move the real cursor.
TEST(PopupMessages, ClickActivatesOnlyAnEmbeddedChildControl)
{
    SolidPopup popup;
    ASSERT_TRUE(popup.CreateAt(200, 200, 120, 60, true));
    EXPECT_EQ(MA_NOACTIVATEANDEAT, popup.SendMessage(WM_MOUSEACTIVATE, 0, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)));
    HWND edit =
        ::CreateWindowEx(0, _T("EDIT"), _T(""), WS_CHILD | WS_VISIBLE, 0, 0, 60, 60, popup.m_hWnd, NULL, NULL, NULL);
    ASSERT_NE((HWND)NULL, edit);
    PaintTestPump();
    ::SetCursorPos(230, 230);
    EXPECT_EQ(MA_ACTIVATE, popup.SendMessage(WM_MOUSEACTIVATE, 0, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)));
    ::SetCursorPos(300, 230);
    EXPECT_EQ(MA_NOACTIVATEANDEAT, popup.SendMessage(WM_MOUSEACTIVATE, 0, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)));
    popup.DestroyWindow();
}

TEST(PopupAnimationNames, EveryTypeHasItsName)
{
    typedef CExtPopupBaseWnd W;
    const struct
    {
        int type;
        LPCTSTR name;
    } cases[] = {
        {W::atNone, _T("(none)")},
        {W::atRandom, _T("Random select")},
        {W::atRoll, _T("Roll")},
        {W::atSlide, _T("Slide")},
        {W::atFade, _T("Fade")},
        {W::atRollAndStretch, _T("Roll and stretch")},
        {W::atSlideAndStretch, _T("Slide and stretch")},
        {W::atNoise, _T("Noise")},
        {W::atBoxes, _T("Boxes")},
        {W::atCircles, _T("Circles")},
        {W::atHoles, _T("Holes")},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.name, (LPCTSTR)W::GetAnimationName(c.type)) << c.type;
    // 11 is one past the last named type and -1 is below the first; both give an empty string.
    EXPECT_TRUE(CExtPopupBaseWnd::GetAnimationName(11).IsEmpty());
    EXPECT_TRUE(CExtPopupBaseWnd::GetAnimationName(-1).IsEmpty());
}
