// Progress bars in the live look: track and filled part cut from the strip
// at the skin's boundaries, both directions, with and without the frame;
// a range of 0 leaves a 9-pixel stub, a negative one fills nothing; other
// looks leave the bar to the window.
#include "PaintTestHarness.h"

namespace
{

typedef CExtPaintManagerOffice2007_Impl O7;
typedef CExtPaintManager::ProgressPaintRec Rec;
const COLORREF kPaper = RGB(1, 2, 3);
const COLORREF kFill = RGB(200, 40, 40), kTrack = RGB(40, 200, 40), kFrame = RGB(40, 40, 200);

void Load(CExtBitmap& bmp, int width, int height, const std::function<COLORREF(int, int)>& color)
{
    HBITMAP h = MakeProbeBitmap(width, height, [&color](int x, int y) { return ArgbOf(color(x, y)); });
    bmp.FromHBITMAP(h, NULL, false, true);
    ::DeleteObject(h);
}

class Progress : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_facts.WithoutMsimg32();
        m_facts.SetDisplayBitsPerPixel(32);
        // Filled part left of x 92 (bottom of y 92 when turned), track beyond.
        Load(m_pm.m_skins[O7::eSkinProgressBar], 182, 8, [](int x, int) { return x < 92 ? kFill : kTrack; });
        Load(m_pm.m_skins[O7::eSkinProgressBarV], 8, 182, [](int, int y) { return y >= 92 ? kFill : kTrack; });
        Load(m_pm.m_skins[O7::eSkinProgressFrame], 90, 12, [](int, int) { return kFrame; });
        Load(m_pm.m_skins[O7::eSkinProgressFrameV], 12, 90, [](int, int) { return kFrame; });
    }
    HolderFactsScope m_facts;
    ReadyTheme<CExtPaintManagerOffice2007_R2_LunaBlue> m_pm;
};

// The first pixel of the track along the bar, or the end when it is all filled.
int TrackStart(PaintDib& dib, bool horizontal, int from, int to, int across)
{
    for (int i = from; i != to; i += horizontal ? 1 : -1)
        if (dib.Px(horizontal ? i : across, horizontal ? across : i) == kTrack)
            return i;
    return to;
}

} // namespace

TEST_F(Progress, FillEndsTenPixelsPastThePositionInBothDirections)
{
    // Bars drawn one pixel in from the DIB's edge, so a ring of paper shows nothing leaks out.
    struct Case
    {
        bool horizontal, border;
        int position, range;
        int trackStart; // first track pixel: x going right, or y going up; the bar's end when full
    } cases[] = {
        {true, false, 50, 100, 61},   // 1 + 50 + 10
        {true, true, 50, 100, 63},    // bar from x 3
        {true, false, 100, 100, 101}, // full: the end margin is cut off
        {true, false, 150, 100, 101}, // past the range: cut off at the bar's end
        {false, false, 50, 100, 40},  // fill from y 101 - 50 - 10
        {false, true, 25, 100, 67},   // bar to y 103: fill from 68
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.horizontal << c.border << " " << c.position);
        const int extra = c.border ? 4 : 0;
        const int w = (c.horizontal ? 100 : 8) + extra, h = (c.horizontal ? 8 : 100) + extra;
        const int inset = c.border ? 2 : 0;
        PaintDib dib(w + 2, h + 2, kPaper);
        Rec rec(c.position, c.range, CRect(1, 1, 1 + w, 1 + h), c.horizontal, false, c.border, NULL);
        EXPECT_TRUE(m_pm.PaintProgressBar(dib.dc(), rec));
        if (c.horizontal)
        {
            const int y = 1 + h / 2;
            EXPECT_EQ(kFill, dib.Px(1 + inset, y));
            EXPECT_EQ(c.trackStart, TrackStart(dib, true, 1 + inset, 1 + w - inset, y));
        }
        else
        {
            const int x = 1 + w / 2;
            EXPECT_EQ(kFill, dib.Px(x, h - inset));
            EXPECT_EQ(c.trackStart, TrackStart(dib, false, h - inset, inset, x));
        }
        if (c.border)
        {
            EXPECT_EQ(kFrame, dib.Px(1, 1 + h / 2));
        }
        EXPECT_EQ(0, ChangedPixelsIn(dib, CRect(0, 0, w + 2, 1), kPaper));
        EXPECT_EQ(0, ChangedPixelsIn(dib, CRect(0, h + 1, w + 2, h + 2), kPaper));
        EXPECT_EQ(0, ChangedPixelsIn(dib, CRect(0, 0, 1, h + 2), kPaper));
        EXPECT_EQ(0, ChangedPixelsIn(dib, CRect(w + 1, 0, w + 2, h + 2), kPaper));
    }
}

TEST_F(Progress, ARangeOfZeroLeavesANinePixelStubAndANegativeRangeFillsNothing)
{
    struct Case
    {
        int position, range, filled; // filled: pixels of fill from the start edge
    } cases[] = {
        {3, 0, 9},    // MulDiv answers -1: -1 + 10
        {0, 0, 9},    // whatever the position
        {0, 100, 10}, // position 0 still shows the end margin
        {3, -5, 0},   // -60 + 10: the far edge lies before the start
    };
    for (const Case& c : cases)
        for (bool horizontal : {true, false})
        {
            SCOPED_TRACE(testing::Message() << c.position << "/" << c.range << " " << horizontal);
            PaintDib dib(100, 100, kPaper);
            const CRect bounds = horizontal ? CRect(0, 0, 100, 8) : CRect(0, 0, 8, 100);
            Rec rec(c.position, c.range, bounds, horizontal, false, false, NULL);
            EXPECT_TRUE(m_pm.PaintProgressBar(dib.dc(), rec));
            int fill = 0;
            for (int y = bounds.top; y < bounds.bottom; ++y)
                for (int x = bounds.left; x < bounds.right; ++x)
                    fill += dib.Px(x, y) == kFill;
            EXPECT_EQ(c.filled * 8, fill);
            // The fill starts at the bar's start edge: left, or bottom going up.
            EXPECT_EQ(horizontal ? c.filled : 99 - c.filled,
                      TrackStart(dib, horizontal, horizontal ? 0 : 99, horizontal ? 100 : -1, 4));
        }
}

TEST_F(Progress, OtherLooksHighContrastAndMissingSkinsLeaveTheBarToTheWindow)
{
    ForcedHighContrast<CExtPaintManagerOffice2007_R2_LunaBlue> contrast;
    ReadyTheme<CExtPaintManager> base;
    ReadyTheme<CExtPaintManagerXP> xp;
    ReadyTheme<CExtPaintManagerOffice2003> office;
    ReadyTheme<CExtPaintManagerOffice2007_R2_LunaBlue> noFrame;
    noFrame.m_skins[O7::eSkinProgressFrame].Empty();
    Rec rec(5, 10, CRect(0, 0, 100, 12), true, false, true, NULL);
    for (CExtPaintManager* pm : {(CExtPaintManager*)&contrast, (CExtPaintManager*)&base, (CExtPaintManager*)&xp,
                                 (CExtPaintManager*)&office, (CExtPaintManager*)&noFrame})
    {
        PaintDib dib(100, 12, kPaper);
        EXPECT_FALSE(pm->PaintProgressBar(dib.dc(), rec)) << pm->GetRuntimeClass()->m_lpszClassName;
        EXPECT_EQ(0, ChangedPixelsIn(dib, CRect(0, 0, 100, 12), kPaper));
    }
}
