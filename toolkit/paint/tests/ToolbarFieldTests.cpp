// Arrow buttons, icon-and-text items and the tool bar's text and combo
// fields in the base, XP and live looks.
#include "PaintTestHarness.h"

#include <afxext.h>

#include "ExtCmdIcon.h"
#include "ResourceManager.h"

namespace
{

// Paints arrow buttons, icon-and-text items and text fields into small bitmaps and checks the
// resulting pixels. Each test starts from a bitmap filled with kPaper, calls the painting method
// under test on a ready theme and compares pixels with the colours expected. A pixel still holding
// kPaper counts as untouched, so no expected paint may have that colour. Glyphs and text are
// located by InkBox, which matches one exact colour, so nothing else in the measured picture may
// share it.
typedef CExtPaintManager PM;
typedef PM::IconTextItemPaintRec IconItem;
typedef ReadyTheme<CExtPaintManagerOffice2007_R2_LunaBlue> Live;
const COLORREF kPaper = RGB(1, 2, 3);

// The smallest rectangle holding every pixel of colour `c`; empty when none.
CRect InkBox(PaintDib& dib, COLORREF c)
{
    // The box starts inside out, so the first match sets all four edges. Right and bottom are
    // exclusive: a single match at (3, 4) gives (3, 4, 4, 5).
    CRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (int y = 0; y < dib.height(); ++y)
        for (int x = 0; x < dib.width(); ++x)
            if (dib.Px(x, y) == c)
                box.SetRect(std::min<int>(box.left, x), std::min<int>(box.top, y), std::max<int>(box.right, x + 1),
                            std::max<int>(box.bottom, y + 1));
    // Without a match left is still INT_MAX, and callers get left 0 instead.
    return box.left == INT_MAX ? CRect() : box;
}

// Sets the shared layout override for one block and restores the earlier value on leaving it, also
// when a failed assertion ends the test early.
class LayoutScope
{
public:
    explicit LayoutScope(int layout) : m_saved(g_ResourceManagerHolder->GetLayoutOverride())
    {
        g_ResourceManagerHolder->SetLayoutOverride(layout);
    }
    ~LayoutScope() { g_ResourceManagerHolder->SetLayoutOverride(m_saved); }

private:
    int m_saved;
};

} // namespace

// The button covers (1, 1) to (17, 17), so its outer ring lies on pixels 1 and 16, its inner ring
// on 2 and 15, and pixel 0 must stay paper.
TEST(ArrowButton, TheBaseFrameFollowsTheStateAndAPressMovesTheGlyph)
{
    ReadyTheme<PM> base;
    struct Case
    {
        bool hover, pushed;
        int outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight, shift;
    } cases[] = {
        {false, false, COLOR_BTNHIGHLIGHT, COLOR_3DSHADOW, COLOR_BTNFACE, COLOR_BTNFACE, 0},
        {true, false, COLOR_BTNFACE, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT, COLOR_3DSHADOW, 0},
        {false, true, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT, COLOR_3DSHADOW, COLOR_BTNFACE, 1},
    };
    const COLORREF ink = base.GetColor(COLOR_BTNTEXT);
    CRect idleGlyph;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        PaintDib dib(18, 18, kPaper);
        base.PaintArrowButton(dib.dc(), true, CRect(1, 1, 17, 17), false, c.hover, c.pushed, NULL);
        EXPECT_EQ(kPaper, dib.Px(0, 0));
        EXPECT_EQ(base.GetColor(c.outerTopLeft), dib.Px(1, 1));
        EXPECT_EQ(base.GetColor(c.outerBottomRight), dib.Px(16, 16));
        EXPECT_EQ(base.GetColor(c.innerTopLeft), dib.Px(2, 2));
        EXPECT_EQ(base.GetColor(c.innerBottomRight), dib.Px(15, 15));
        const CRect glyph = InkBox(dib, ink);
        ASSERT_FALSE(glyph.IsRectEmpty());
        // The idle row must stay first, because later rows are measured against its glyph. With an
        // idle glyph at (7, 6), the pushed row expects (8, 7).
        if (&c == cases)
            idleGlyph = glyph;
        EXPECT_EQ(idleGlyph.TopLeft() + CSize(c.shift, c.shift), glyph.TopLeft());
    }
}

TEST(ArrowButton, ArrowsPointTheWayAskedAndTheLiveLookKeepsAPressedGlyphInPlace)
{
    Live live;
    const COLORREF ink = live.GetColor(COLOR_BTNTEXT);
    // Horizontal, towards the start: the arrow's tip (one-pixel column) is its leftmost ink.
    struct Case
    {
        bool horizontal, towardsStart;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        PaintDib idle(20, 20, kPaper), pushed(20, 20, kPaper);
        live.PaintArrowButton(idle.dc(), c.horizontal, CRect(0, 0, 20, 20), c.towardsStart, false, false, NULL);
        live.PaintArrowButton(pushed.dc(), c.horizontal, CRect(0, 0, 20, 20), c.towardsStart, true, true, NULL);
        const CRect glyph = InkBox(idle, ink);
        ASSERT_FALSE(glyph.IsRectEmpty());
        EXPECT_EQ(glyph, InkBox(pushed, ink));
        EXPECT_NE(idle.Px(10, 1), pushed.Px(10, 1)) << "a pressed face";
        int tipInk = 0;
        for (int i = 0; i < 20; ++i)
        {
            // Picks the column or row at the glyph's tip end. Right and bottom are exclusive,
            // hence the - 1: a box from 8 to 12 pointing to the end is examined at 11.
            const int at = c.towardsStart ? (c.horizontal ? glyph.left : glyph.top)
                                          : (c.horizontal ? glyph.right - 1 : glyph.bottom - 1);
            // The loop runs across the arrow, so the sum is the ink's width at that end. An arrow
            // turned the wrong way would show its wider base here.
            tipInk += (c.horizontal ? idle.Px(at, i) : idle.Px(i, at)) == ink;
        }
        EXPECT_EQ(1, tipInk) << "the tip is one pixel";
    }
}

// No icon is set, so the cell's fill shows at (12, 12), the middle of the icon rectangle. The cell
// reaches two pixels beyond that rectangle: (4, 4, 20, 20) grows to (2, 2, 22, 22), with corner
// pixels (2, 2) and (21, 21).
TEST(IconTextItem, AHotCellIsFramedWithoutIconsAndTheSelectionPassDrawsOnlyTheTextBox)
{
    ReadyTheme<PM> base;
    ReadyTheme<CExtPaintManagerXP> xp;
    // The last row sets both flags and expects fill 2003, not the hover row's 1001: pressed takes
    // precedence.
    struct Case
    {
        PM* pm;
        BYTE flags;
        int fill, topLeft, bottomRight;
    } cases[] = {
        {&base, IconItem::kHover, COLOR_3DSHADOW, COLOR_BTNFACE, COLOR_3DDKSHADOW},
        {&base, IconItem::kPressed, COLOR_3DSHADOW, COLOR_3DDKSHADOW, COLOR_BTNFACE},
        {&xp, IconItem::kHover, 1001, 2004, 2004},
        {&xp, IconItem::kPressed | IconItem::kHover, 2003, 2004, 2004},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        PaintDib dib(100, 24, kPaper);
        IconItem item;
        item.itemRect = CRect(0, 0, 100, 24);
        item.iconRect = CRect(4, 4, 20, 20);
        item.textRect = CRect(24, 2, 96, 22);
        item.textClipRect = item.itemRect;
        item.itemFlags = c.flags;
        c.pm->PaintIconTextItem(dib.dc(), item);
        EXPECT_EQ(c.pm->GetColor(c.topLeft), dib.Px(2, 2));
        EXPECT_EQ(c.pm->GetColor(c.bottomRight), dib.Px(21, 21));
        EXPECT_EQ(c.pm->GetColor(c.fill), dib.Px(12, 12));
        EXPECT_EQ(kPaper, dib.Px(1, 1));

        // The selection pass over the same item: the box round the text only.
        dib.Fill(kPaper);
        // The hover or pressed flag stays set, yet this pass must leave the icon cell alone.
        item.itemFlags = BYTE(c.flags | IconItem::kSelected | IconItem::kSelectionPass);
        item.text = _T("Trip");
        c.pm->PaintIconTextItem(dib.dc(), item);
        EXPECT_EQ(kPaper, dib.Px(12, 12));
        // The text rectangle (24, 2, 96, 22) also grows by two, to (22, 0, 98, 24), which leaves
        // columns 0 to 21 as paper.
        EXPECT_EQ(c.pm->GetColor(COLOR_3DDKSHADOW), dib.Px(22, 0));
        EXPECT_EQ(c.pm->GetColor(COLOR_3DDKSHADOW), dib.Px(97, 23));
        EXPECT_EQ(0, ChangedPixelsIn(dib, CRect(0, 0, 22, 24), kPaper));
    }
}

TEST(IconTextItem, TextInksByLookAndSelectionAndStaysInsideItsClip)
{
    ReadyTheme<PM> base;
    ReadyTheme<CExtPaintManagerXP> xp, overridden;
    overridden.m_clrBarAreaOverride = RGB(200, 0, 0);
    struct Case
    {
        PM* pm;
        bool selected;
        COLORREF ink;
    } cases[] = {
        {&base, false, base.GetColor(COLOR_BTNHIGHLIGHT)},
        {&base, true, base.GetColor(COLOR_INFOTEXT)},
        {&xp, false, xp.GetColor(COLOR_BTNTEXT)},
        {&xp, true, xp.GetColor(COLOR_INFOTEXT)},
        {&overridden, true, RGB(200, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        PaintDib dib(200, 24, kPaper);
        IconItem item;
        item.itemRect = CRect(0, 0, 200, 24);
        // The text rectangle runs on to 200 while the clip ends at 80, so only the clip can stop
        // the long run of letters.
        item.textRect = CRect(20, 2, 200, 22);
        item.textClipRect = CRect(0, 0, 80, 24);
        item.text = _T("WWWWWWWWWWWWWWWWWWWW");
        item.itemFlags = c.selected ? IconItem::kSelected : 0;
        item.font = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
        c.pm->PaintIconTextItem(dib.dc(), item);
        const CRect ink = InkBox(dib, c.ink);
        ASSERT_FALSE(ink.IsRectEmpty());
        EXPECT_GE(ink.left, 20);
        EXPECT_LE(ink.right, 79) << "clipped one pixel inside the clip rectangle";
    }
}

TEST(IconTextItem, TurnedTextStartsFourPixelsFromTheEndItsLayoutNames)
{
    ReadyTheme<CExtPaintManagerXP> xp;
    const COLORREF ink = xp.GetColor(COLOR_BTNTEXT);
    struct Case
    {
        BYTE layout;
        // GDI counts escapement in tenths of a degree: 2700 makes the text run downwards, 900
        // upwards.
        int escapement;
    } cases[] = {{IconItem::kLayoutTextFromTop, 2700}, {0, 900}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        LOGFONT lf = {};
        lf.lfHeight = -12;
        lf.lfEscapement = lf.lfOrientation = c.escapement;
        _tcscpy_s(lf.lfFaceName, _T("Tahoma"));
        CFont font;
        ASSERT_TRUE(font.CreateFontIndirect(&lf));
        PaintDib dib(30, 120, kPaper);
        IconItem item;
        item.itemRect = CRect(0, 0, 30, 120);
        item.textRect = CRect(5, 10, 25, 110);
        item.text = _T("Trips");
        item.itemFlags = IconItem::kVerticalText;
        item.layoutFlags = c.layout;
        item.font = font;
        xp.PaintIconTextItem(dib.dc(), item);
        const CRect box = InkBox(dib, ink);
        ASSERT_FALSE(box.IsRectEmpty());
        // Downward text begins at its top edge: 10 + 4 = 14, within 13 to 17. Upward text begins
        // at its bottom edge: 110 - 4 = 106, within 103 to 107.
        if (c.layout != 0)
        {
            EXPECT_GE(box.top, 13);
            EXPECT_LE(box.top, 17);
        }
        else
        {
            EXPECT_LE(box.bottom, 107);
            EXPECT_GE(box.bottom, 103);
        }
    }
}

TEST(TextField, TheLiveComboIsFramedOnlyWhenHotAndAnIdleDropButtonKeepsTheBackground)
{
    Live live;
    const COLORREF border = live.GetColor(2004), off = live.GetColor(2012);
    struct Case
    {
        bool combo, hover, enabled;
        COLORREF corner; // (1, 1): the frame of the grown box, or paper
        bool dropFilled; // (104, 4) inside the drop button
    } cases[] = {
        {true, false, true, kPaper, false},  {true, true, true, border, true},   {true, false, false, off, true},
        {false, false, true, kPaper, false}, {false, true, true, border, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        PaintDib dib(130, 24, kPaper);
        PM::TextFieldButtonPaintRec rec(NULL, _T("Trip"), CRect(0, 0, 120, 22), CRect(2, 2, 100, 20), c.combo, c.hover,
                                        false, c.enabled);
        live.PaintToolbarTextField(dib.dc(), rec);
        EXPECT_EQ(c.corner, dib.Px(1, 1));
        EXPECT_EQ(::GetSysColor(c.enabled ? COLOR_WINDOW : COLOR_BTNFACE), dib.Px(50, 3));
        EXPECT_EQ(c.dropFilled, dib.Px(104, 4) != kPaper);
        // An idle combo leaves the button's background alone, so changed pixels here can only be
        // the arrow. A plain field must leave this area untouched even when hot.
        EXPECT_EQ(c.combo, ChangedPixelsIn(dib, CRect(101, 3, 114, 19), kPaper) > 0) << "the drop arrow";
        const COLORREF text = ::GetSysColor(c.enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
        const CRect ink = InkBox(dib, text);
        // The field starts at 2, and 2 + 5 = 7. Missing text fails as well, since an empty box has
        // left 0.
        EXPECT_GE(ink.left, 7) << "text starts 5 pixels into the field";
    }
}

TEST(TextField, RightToLeftTextEndsAtTheFieldsRightEdge)
{
    ReadyTheme<CExtPaintManagerXP> xp;
    const COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);
    CRect boxes[2];
    for (int rtl = 0; rtl < 2; ++rtl)
    {
        LayoutScope layout(rtl ? 1 : 0);
        PaintDib dib(200, 24, kPaper);
        PM::TextFieldButtonPaintRec rec(NULL, _T("Trip"), CRect(0, 0, 200, 22), CRect(2, 2, 180, 20), false, false,
                                        false, true);
        xp.PaintToolbarTextField(dib.dc(), rec);
        boxes[rtl] = InkBox(dib, text);
    }
    // The field runs from 2 to 180 and the word is short, so ink at the left ends before 60 and
    // ink at the right starts beyond 120.
    EXPECT_LT(boxes[0].right, 60);
    EXPECT_GT(boxes[1].left, 120);
}

TEST(TextField, TheBaseLookFramesAnEnabledFieldAsAControlAndADisabledOneInTheWindowColour)
{
    ReadyTheme<PM> base;
    const CRect bounds(0, 0, 120, 22);
    for (const bool combo : {false, true})
    {
        SCOPED_TRACE(combo);
        PaintDib enabled(130, 24, kPaper), disabled(130, 24, kPaper);
        // The text is empty so that no letters are taken for the arrow, which is searched for by
        // the window text colour below.
        PM::TextFieldButtonPaintRec on(NULL, _T(""), bounds, CRect(2, 2, 100, 20), combo, false, false, true);
        PM::TextFieldButtonPaintRec off(NULL, _T(""), bounds, CRect(2, 2, 100, 20), combo, false, false, false);
        base.PaintToolbarTextField(enabled.dc(), on);
        base.PaintToolbarTextField(disabled.dc(), off);

        // The enabled field is what the control frames draw over the window colour.
        PaintDib expected(130, 24, kPaper);
        // The order matters: window colour over the bounds, then the frame, then the text area
        // again, which covers whatever the frame painted inside it.
        expected.dc().FillSolidRect(&bounds, base.GetColor(COLOR_WINDOW));
        PM::ComboFramePaintRec comboFrame(NULL, bounds, false, false, true, false);
        comboFrame.noOuterBorder = true;
        PM::ControlFramePaintRec controlFrame(NULL, bounds, false, true, false, false);
        if (combo)
            base.PaintComboFrame(expected.dc(), comboFrame);
        else
            base.PaintControlFrame(expected.dc(), controlFrame);
        expected.dc().FillSolidRect(2, 2, 98, 18, base.GetColor(COLOR_WINDOW));
        // The whole bitmap is compared, so paint outside the bounds fails too. ASSERT stops at the
        // first differing pixel instead of reporting up to 130 * 24 = 3120.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 130; ++x)
                ASSERT_EQ(expected.Px(x, y), enabled.Px(x, y)) << x << "," << y;

        EXPECT_EQ(base.GetColor(COLOR_WINDOW), disabled.Px(0, 0));
        EXPECT_EQ(base.GetColor(COLOR_BTNFACE), disabled.Px(1, 10));
        // A disabled combo keeps its arrow in the last drop-width pixels.
        const CRect arrow = InkBox(disabled, base.GetColor(COLOR_WINDOWTEXT));
        EXPECT_EQ(combo, !arrow.IsRectEmpty());
        if (combo)
        {
            EXPECT_GE(arrow.left, 120 - base.GetDropDownButtonWidth());
        }
    }
}
