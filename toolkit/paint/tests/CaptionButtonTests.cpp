// Bar caption buttons: face and frame per state, glyph ink by the kind of
// bar, the thin cross of docked panels, the odd-size adjustment, and the
// base look's raised and pressed frames.
#include "PaintTestHarness.h"

#include <afxext.h>

#include "FixedToolBar.h"
#include "bars/ExtBarNcAreaButton.h"
#include "paint/PaintGlyphs.h"

namespace
{

typedef CExtPaintManager PM;
typedef ReadyTheme<CExtPaintManagerOffice2007_R2_LunaBlue> Live;
// The expected inks differ from this near-black, so a pixel that still holds it counts as not
// painted.
const COLORREF kPaper = RGB(1, 2, 3);

// Pixels of `ink` inside `r`, and the top-left one of them.
int CountInk(PaintDib& dib, COLORREF ink, const RECT& r, POINT* first = NULL)
{
    // The && chain does the counting: n++ runs for a matching pixel alone, and it stands before
    // the null test so that the count also works without `first`. *first is written at the first
    // match, while n is still 0, and stays untouched if there is none.
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (dib.Px(x, y) == ink && n++ == 0 && first != NULL)
                *first = POINT{x, y};
    return n;
}

// The number of pixels a glyph leaves when each nonzero cell of its table is drawn in one colour.
// The index is not checked, so it must name a filled table slot.
int GlyphInkCount(int index)
{
    const PM::GlyphRec& g = *PM::GlyphTable[index];
    int n = 0;
    for (int i = 0; i < g.glyphWidth * g.glyphHeight; ++i)
        n += g.glyphPixels[i] != 0 ? 1 : 0;
    return n;
}

class CaptionButtons : public testing::Test
{
protected:
    void SetUp() override { m_facts.SetDisplayBitsPerPixel(32); }
    // Being the first member, it is built before the bars and the theme and destroyed after them.
    HolderFactsScope m_facts;
    PaintTestToolBar m_toolBar; // fixed mode
    CExtControlBar m_panel;     // resizable
    Live m_live;
};

} // namespace

TEST_F(CaptionButtons, LiveLookFaceFrameAndInkPerState)
{
    CExtBarNcAreaButton onToolBar(&m_toolBar), onPanel(&m_panel);
    struct Case
    {
        CExtBarNcAreaButton* button;
        // The order here differs from the record's constructor, which takes resizable before
        // barActive; the call below swaps them back.
        bool hover, pushed, enabled, barActive, resizable, floating;
        // The last row hovers while disabled and still expects neither face nor frame.
        int face, frame; // colour ids; -1 none
        COLORREF ink;
        // The record asks for glyph 1 in each row, so 16 in the docked panel row means that
        // painting swapped the glyph. The next row differs in floating alone and keeps glyph 1.
        int glyph;
    } cases[] = {
        {&onToolBar, false, false, true, false, false, true, -1, -1, RGB(255, 255, 255), 1},
        {&onToolBar, true, false, true, false, false, true, 1001, 2004, RGB(0, 0, 0), 1},
        {&onToolBar, true, true, true, true, false, true, 2003, 2003, RGB(0, 0, 0), 1},
        {&onPanel, false, false, true, false, true, false, -1, -1, RGB(0, 0, 0), 16}, // docked panel: thin cross
        {&onPanel, false, false, true, false, true, true, -1, -1, RGB(0, 0, 0), 1},
        {&onToolBar, true, false, false, false, false, true, -1, -1, m_live.GetColor(COLOR_GRAYTEXT), 1},
    };
    for (const Case& c : cases)
    {
        // The trace shows the row number; c has to be a reference into the array for this
        // subtraction to work.
        SCOPED_TRACE(&c - cases);
        PaintDib dib(30, 30, kPaper);
        PM::DockCaptionButtonPaintRec rec(c.button, CRect(10, 10, 24, 24), 1, c.hover, c.pushed, c.enabled, c.resizable,
                                          c.barActive, c.floating);
        m_live.PaintDockingCaptionButton(dib.dc(), rec);
        // The bounds cover pixels 10 to 23. The face starts at 10, the frame runs one pixel
        // outside at 9 and 24, and 8 must stay paper.
        EXPECT_EQ(c.face < 0 ? kPaper : m_live.GetColor(c.face), dib.Px(10, 10));
        EXPECT_EQ(c.frame < 0 ? kPaper : m_live.GetColor(c.frame), dib.Px(9, 9));
        EXPECT_EQ(c.frame < 0 ? kPaper : m_live.GetColor(c.frame), dib.Px(24, 24));
        EXPECT_EQ(kPaper, dib.Px(8, 8));
        EXPECT_EQ(GlyphInkCount(c.glyph), CountInk(dib, c.ink, CRect(10, 10, 24, 24)));
    }
}

TEST_F(CaptionButtons, OddSizesPlaceTheGlyphLikeTheEvenSizeOneSmaller)
{
    CExtBarNcAreaButton button(&m_toolBar);
    POINT at[2] = {};
    // A 15 pixel square and a 14 pixel one with the same right and bottom edges. Equal glyph
    // positions mean the odd pixel is dropped at the left and top: 10 + 1 = 11.
    const CRect bounds[2] = {CRect(10, 10, 25, 25), CRect(11, 11, 25, 25)};
    for (int i = 0; i < 2; ++i)
    {
        PaintDib dib(30, 30, kPaper);
        PM::DockCaptionButtonPaintRec rec(&button, bounds[i], 1, false, false, true, false, false, true);
        m_live.PaintDockingCaptionButton(dib.dc(), rec);
        // Without ink at[i] would stay 0,0 and two blanks would compare equal below; the count
        // rules that out.
        EXPECT_EQ(GlyphInkCount(1), CountInk(dib, RGB(255, 255, 255), CRect(0, 0, 30, 30), &at[i]));
    }
    EXPECT_EQ(at[1].x, at[0].x);
    EXPECT_EQ(at[1].y, at[0].y);
}

TEST_F(CaptionButtons, WithoutAButtonSourceTheXpInkFollowsThePanelState)
{
    struct Case
    {
        bool enabled, resizable, barActive;
        // A system colour index, looked up in the theme's table. Disabled gives the button shadow,
        // a resizable bar that is not active the dark shadow, and the other rows the highlight
        // text.
        int ink;
    } cases[] = {{true, false, false, COLOR_HIGHLIGHTTEXT},
                 {true, true, false, COLOR_3DDKSHADOW},
                 {true, true, true, COLOR_HIGHLIGHTTEXT},
                 {false, false, false, COLOR_BTNSHADOW}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        PaintDib dib(30, 30, kPaper);
        PM::DockCaptionButtonPaintRec rec(NULL, CRect(10, 10, 24, 24), 1, false, false, c.enabled, c.resizable,
                                          c.barActive, true);
        m_live.PaintDockingCaptionButton(dib.dc(), rec);
        EXPECT_EQ(GlyphInkCount(1), CountInk(dib, m_live.GetColor(c.ink), CRect(10, 10, 24, 24)));
    }
}

TEST_F(CaptionButtons, BaseLookSwapsInTheSmallCrossAndFramesRaisedOrPressed)
{
    ReadyTheme<CExtPaintManager> base;
    const COLORREF hilite = ::GetSysColor(COLOR_BTNHIGHLIGHT), shadow = ::GetSysColor(COLOR_BTNSHADOW);
    for (bool pushed : {false, true})
    {
        SCOPED_TRACE(pushed);
        PaintDib dib(30, 30, kPaper);
        PM::DockCaptionButtonPaintRec rec(NULL, CRect(10, 10, 24, 24), 1, false, pushed, true, false, false, true);
        base.PaintDockingCaptionButton(dib.dc(), rec);
        // Painting writes to the caller's record: glyph 1 went in and 21 comes out.
        EXPECT_EQ(21, rec.glyph);
        // Floating: the rectangle moves out by one at the left and top only.
        EXPECT_EQ(pushed ? shadow : hilite, dib.Px(9, 9));
        // The grown rectangle is 9 to 24 with the end excluded, so its last pixel is 23. Pressing
        // swaps the two frame colours.
        EXPECT_EQ(pushed ? hilite : shadow, dib.Px(23, 23));
        EXPECT_EQ(kPaper, dib.Px(24, 24));
        EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), dib.Px(11, 11));
        EXPECT_EQ(GlyphInkCount(21), CountInk(dib, ::GetSysColor(COLOR_BTNTEXT), CRect(9, 9, 24, 24)));
    }
}
