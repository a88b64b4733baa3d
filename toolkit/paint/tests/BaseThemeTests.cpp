// The base theme's drawing: push-button frames, fills, drop-down arrow,
// pushed offset and focus rectangle; icon layout; system-command glyphs;
// check and radio box sizes and caption layout; bar-area fill and the
// inherited background with real windows; the size grip; check-mark icons.
// Text is judged by its geometry (measured rectangles, focus frames), never
// by the pixels of its glyphs.
#include "PaintTestHarness.h"

#include "paint/ExtCmdIcon.h"
#include "paint/PaintBaseDraw.h"
#include "paint/PaintGlyphs.h"

#include <vector>

namespace
{

typedef CExtPaintManager PM;
const COLORREF kPaper = RGB(1, 2, 3); // never a system colour

void SetUpColors(PM& pm)
{
    pm.InitTranslatedColors();
    pm.SyncSysColors();
}

// Fills the colours and fonts on construction, so a test can use GetColor and the theme's font
// members as soon as it has declared one.
struct BaseTheme : PM
{
    BaseTheme()
    {
        SetUpColors(*this);
        InitFonts();
    }
};

// Reads the colour of a solid brush. The structure is zeroed first, so a null brush gives 0, which
// is black.
COLORREF BrushColor(HBRUSH brush)
{
    LOGBRUSH lb = {};
    ::GetObject(brush, sizeof lb, &lb);
    return lb.lbColor;
}

// A solid icon of one colour, opaque everywhere.
void SolidIcon(CExtCmdIcon& icon, int w, int h, COLORREF c)
{
    HBITMAP bmp = MakeProbeBitmap(w, h, [&](int, int) { return ArgbOf(c); });
    ASSERT_TRUE(icon.AssignFromHBITMAP(bmp, COLORREF(-1), NULL, false));
}

// Pixels of the glyph at (x, y) in the colour; cells of index 0 are left alone.
void ExpectGlyphAt(PaintDib& dib, const PM::GlyphRec& glyph, int x, int y, COLORREF ink, COLORREF under)
{
    // Compares every cell of the glyph's box, the empty ones too, so a glyph that is one pixel off
    // fails as well as one in the wrong colour.
    for (int gy = 0; gy < glyph.glyphHeight; ++gy)
        for (int gx = 0; gx < glyph.glyphWidth; ++gx)
            EXPECT_EQ(glyph.GetPixelIndex(gx, gy) != 0 ? ink : under, dib.Px(x + gx, y + gy))
                << "cell " << gx << "," << gy;
}

// Right and bottom are exclusive, as in a RECT: 2, 2, 58, 3 covers row 2 from column 2 to 57. An
// empty range counts 0.
int ChangedPixels(PaintDib& dib, int x0, int y0, int x1, int y1, COLORREF base)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += dib.Px(x, y) != base;
    return n;
}

// The starting point of the button tests: idle, enabled, raised, centred, without icon or font.
// The constructor takes a long row of flags, so the tests set what differs by field name
// afterwards.
PM::PushButtonPaintRec Button(const RECT& bounds, LPCTSTR text = _T(""))
{
    PM::PushButtonPaintRec rec(NULL, true, bounds, text, NULL, false, false, false, false, true, false, false, false,
                               ZV_PM_ALIGN_HCENTER | ZV_PM_ALIGN_VCENTER, NULL, false, 0, false);
    return rec;
}

} // namespace

// ---------------------------------------------------------------------------
// Push button

TEST(BasePushButton, FramesAndFillsByState)
{
    // Reads five pixels per state: the two outer corners, the pixels diagonally inside them and
    // the middle. An idle raised button has a frame one pixel thick, so the inner pixels already
    // show the face. A hovered raised button has a second line inside the first, and its inner
    // pixels take the light and shadow colours.
    BaseTheme pm;
    const COLORREF face = pm.GetColor(1000), hot = pm.GetColor(1001);
    const COLORREF light = pm.GetColor(1006), shadow = pm.GetColor(1009), dark = pm.GetColor(1012);
    const COLORREF sunkenTop = pm.GetColor(1010), sunkenBottom = pm.GetColor(1007);
    // The fill of a button that is pushed and hovered at once comes from this brush; pushed alone
    // uses the hot colour 1001.
    const COLORREF checker = BrushColor(pm.GetStockBrush(0));
    struct Case
    {
        const char* name;
        bool flat, hover, pushed, drawBorder;
        COLORREF corner, inner, farCorner, innerFar, fill;
    } cases[] = {
        {"raised idle", false, false, false, false, light, face, shadow, face, face},
        {"raised hovered", false, true, false, false, shadow, light, dark, shadow, hot},
        {"pushed", false, false, true, false, sunkenTop, hot, sunkenBottom, hot, hot},
        {"pushed and hovered", false, true, true, false, sunkenTop, checker, sunkenBottom, checker, checker},
        {"flat idle", true, false, false, false, face, face, face, face, face},
        {"flat hovered without border", true, true, false, false, hot, hot, hot, hot, hot},
        {"flat hovered with border", true, true, false, true, light, hot, shadow, hot, hot},
        {"flat pushed with border", true, false, true, true, sunkenTop, hot, sunkenBottom, hot, hot},
    };
    for (const Case& c : cases)
    {
        PaintDib dib(40, 30, kPaper);
        // The button covers columns 5 to 34 and rows 5 to 24. The last pixel inside is therefore
        // (34, 24), while (4, 4) and (35, 25) are the nearest ones outside and must keep the paper
        // colour.
        PM::PushButtonPaintRec rec = Button(CRect(5, 5, 35, 25));
        rec.flat = c.flat;
        rec.hover = c.hover;
        rec.pushed = c.pushed;
        rec.drawBorder = c.drawBorder;
        pm.PaintPushButton(dib.dc(), rec);
        EXPECT_EQ(c.corner, dib.Px(5, 5)) << c.name;
        EXPECT_EQ(c.inner, dib.Px(6, 6)) << c.name;
        EXPECT_EQ(c.farCorner, dib.Px(34, 24)) << c.name;
        EXPECT_EQ(c.innerFar, dib.Px(33, 23)) << c.name;
        EXPECT_EQ(c.fill, dib.Px(20, 15)) << c.name;
        EXPECT_EQ(kPaper, dib.Px(4, 4)) << c.name;
        EXPECT_EQ(kPaper, dib.Px(35, 25)) << c.name;
    }
}

// The fill is chosen in steps: a background colour in the record wins over the look of the state,
// and a transparent button gets no fill but keeps its frame. An empty rectangle stops the painting
// before either.
TEST(BasePushButton, ForcedBackgroundAndTransparencyDecideTheFill)
{
    BaseTheme pm;
    {
        PaintDib dib(40, 30, kPaper);
        PM::PushButtonPaintRec rec = Button(CRect(5, 5, 35, 25));
        rec.bkColor = RGB(200, 10, 20);
        rec.hover = rec.pushed = true; // a forced colour beats the checkerboard
        pm.PaintPushButton(dib.dc(), rec);
        EXPECT_EQ(RGB(200, 10, 20), dib.Px(20, 15));
    }
    {
        PaintDib dib(40, 30, kPaper);
        PM::PushButtonPaintRec rec = Button(CRect(5, 5, 35, 25));
        rec.transparent = true;
        pm.PaintPushButton(dib.dc(), rec);
        EXPECT_EQ(kPaper, dib.Px(20, 15));
        EXPECT_EQ(pm.GetColor(1006), dib.Px(5, 5)); // the frame still shows
    }
    {
        PaintDib dib(40, 30, kPaper);
        PM::PushButtonPaintRec rec = Button(CRect(5, 5, 5, 25)); // empty: nothing at all
        pm.PaintPushButton(dib.dc(), rec);
        EXPECT_EQ(0, ChangedPixels(dib, 0, 0, 40, 30, kPaper));
    }
}

// The arrow is 5 x 3, so the drop part is 5 + 7 = 12 pixels wide and starts at 40 - 12 = 28. The
// arrow lands at x = 28 + 3 = 31 and y = 17 / 2 = 8, and at (32, 9) when pressed. Right to left
// the drop part begins at 0 and the arrow at 3. A vertical button uses the turned glyph, 3 x 5,
// with the two coordinates exchanged.
TEST(BasePushButton, DropDownArrowSitsInTheDropPartAndMovesWhenPressed)
{
    BaseTheme pm;
    const PM::GlyphRec& down = PM::g_glyphDropArrow;
    const PM::GlyphRec& turned = PM::g_glyphDropArrow270;
    const COLORREF face = pm.GetColor(1000);
    struct Case
    {
        const char* name;
        bool horizontal, rtl, dropDownPushed, enabled;
        CRect bounds;
        int x, y; // glyph origin
        const PM::GlyphRec* glyph;
    } cases[] = {
        // Drop part 28..40 (glyph width + 7 from the right edge), arrow centred in it.
        {"horizontal", true, false, false, true, CRect(0, 0, 40, 20), 28 + (12 - 5) / 2, (20 - 3) / 2, &down},
        {"pressed drop part", true, false, true, true, CRect(0, 0, 40, 20), 28 + (12 - 5) / 2 + 1, (20 - 3) / 2 + 1,
         &down},
        {"right to left", true, true, false, true, CRect(0, 0, 40, 20), (12 - 5) / 2, (20 - 3) / 2, &down},
        {"disabled", true, false, false, false, CRect(0, 0, 40, 20), 28 + (12 - 5) / 2, (20 - 3) / 2, &down},
        // Vertical: the drop part is the bottom glyph height + 7 rows.
        {"vertical", false, false, false, true, CRect(0, 0, 20, 40), (20 - 3) / 2, 28 + (12 - 5) / 2, &turned},
    };
    for (const Case& c : cases)
    {
        PaintDib dib(50, 50, kPaper);
        PM::PushButtonPaintRec rec = Button(c.bounds);
        rec.horizontal = c.horizontal;
        rec.forceRightToLeft = c.rtl;
        rec.dropDownPushed = c.dropDownPushed;
        rec.enabled = c.enabled;
        rec.dropDown = true;
        rec.flat = true; // no frame lines near the arrow
        pm.PaintPushButton(dib.dc(), rec);
        SCOPED_TRACE(c.name);
        // A disabled button draws its arrow in the shadow colour 1009 instead of 1015. The button
        // is flat and idle, so the cells around the arrow show the plain face.
        ExpectGlyphAt(dib, *c.glyph, c.x, c.y, pm.GetColor(c.enabled ? 1015 : 1009), face);
    }
}

// The drop part is framed by itself and sinks alone: while it is held down the main part stays
// raised. Painting also clears the hover flag in the caller's record, so the main part takes the
// idle look.
TEST(BasePushButton, SplitButtonFramesItsDropPartApart)
{
    BaseTheme pm;
    const COLORREF light = pm.GetColor(1006), shadow = pm.GetColor(1009);
    const COLORREF sunkenTop = pm.GetColor(1010), sunkenBottom = pm.GetColor(1007);
    for (bool dropPushed : {false, true})
    {
        PaintDib dib(40, 20, kPaper);
        PM::PushButtonPaintRec rec = Button(CRect(0, 0, 40, 20));
        rec.dropDown = rec.separateDropDown = true;
        rec.dropDownPushed = dropPushed;
        rec.hover = dropPushed; // a held drop part clears the hover look
        pm.PaintPushButton(dib.dc(), rec);
        SCOPED_TRACE(dropPushed);
        EXPECT_FALSE(rec.hover);
        // Drop part 28..40 with its own frame, sunken while held down.
        EXPECT_EQ(dropPushed ? sunkenTop : light, dib.Px(33, 0));
        EXPECT_EQ(dropPushed ? sunkenBottom : shadow, dib.Px(39, 10));
        EXPECT_EQ(dropPushed ? sunkenBottom : shadow, dib.Px(33, 19));
        // The main part 0..29 keeps a raised frame; its right edge overlaps the drop part's left one.
        EXPECT_EQ(light, dib.Px(0, 10));
        EXPECT_EQ(shadow, dib.Px(28, 10));
        EXPECT_EQ(shadow, dib.Px(10, 19));
        // A hovered raised button would show the shadow colour in this corner, so the light colour
        // proves that the cleared hover flag was used for the frame too.
        EXPECT_EQ(light, dib.Px(0, 0)) << "no outer frame of a hovered button";
        // The held arrow moves by the pushed offset of one pixel, from (31, 8) to (32, 9). The
        // face beneath it does not turn to the hot colour.
        const int d = dropPushed ? 1 : 0;
        ExpectGlyphAt(dib, PM::g_glyphDropArrow, 28 + (12 - 5) / 2 + d, (20 - 3) / 2 + d, pm.GetColor(1015),
                      pm.GetColor(1000));
    }
}

// A flat idle button is a plain area of the face colour, so without the arrow the whole canvas
// must have that one colour.
TEST(BasePushButton, HiddenArrowDrawsNoGlyph)
{
    BaseTheme pm;
    PaintDib dib(40, 20, kPaper);
    PM::PushButtonPaintRec rec = Button(CRect(0, 0, 40, 20));
    rec.dropDown = rec.hideDropDownArrow = rec.flat = true;
    pm.PaintPushButton(dib.dc(), rec);
    EXPECT_EQ(0, ChangedPixels(dib, 0, 0, 40, 20, pm.GetColor(1000)));
}

// The base theme moves pressed content by one pixel each way and XP does not move it. The method
// fills the SIZE it is given and returns it, so both ways of reading the result are used.
TEST(BasePushButton, PressedIconMovesByTheBaseOffset)
{
    BaseTheme pm;
    SIZE offset;
    EXPECT_EQ(1, pm.GetPushedOffset(offset).cx);
    EXPECT_EQ(1, offset.cy);
    CExtPaintManagerXP xp;
    EXPECT_EQ(0, xp.GetPushedOffset(offset).cx);
    EXPECT_EQ(0, offset.cy);

    CExtCmdIcon icon;
    SolidIcon(icon, 4, 4, RGB(250, 0, 0));
    for (bool pushed : {false, true})
    {
        PaintDib dib(40, 20, kPaper);
        PM::PushButtonPaintRec rec = Button(CRect(0, 0, 40, 20));
        rec.icon = &icon;
        rec.pushed = pushed;
        rec.iconAlign = ZV_PM_ALIGN_LEFT | ZV_PM_ALIGN_VCENTER;
        // Just the left margin is set, so the 4 x 4 icon covers columns 3 to 6, and 4 to 7 when
        // pushed. The four probes are its first and last pixel and the neighbours just beyond its
        // right and bottom edges.
        rec.contentMargins = CRect(3, 0, 0, 0);
        pm.PaintPushButton(dib.dc(), rec);
        // Content starts at x 3; the icon is centred vertically: rows 8..11.
        const int d = pushed ? 1 : 0;
        EXPECT_EQ(RGB(250, 0, 0), dib.Px(3 + d, 8 + d)) << pushed;
        EXPECT_EQ(RGB(250, 0, 0), dib.Px(6 + d, 11 + d)) << pushed;
        EXPECT_NE(RGB(250, 0, 0), dib.Px(7 + d, 11 + d)) << pushed;
        EXPECT_NE(RGB(250, 0, 0), dib.Px(3 + d, 12 + d)) << pushed;
    }
}

// A focused button shows the frame if it is enabled and has a caption. With an empty caption it
// takes focus mode 1 to get one. The frame lies two pixels inside the 60 x 40 button, hence rows 2
// and 37 and columns 2 and 57.
TEST(BasePushButton, FocusRectangleTwoPixelsInsideTheContent)
{
    BaseTheme pm;
    struct Case
    {
        const char* name;
        LPCTSTR text;
        int focusMode;
        bool enabled, drawn;
    } cases[] = {
        {"with caption", _T("OK"), 0, true, true},
        {"empty caption", _T(""), 0, true, false},
        {"empty caption, focus mode 1", _T(""), 1, true, true},
        {"disabled", _T("OK"), 0, false, false},
    };
    for (const Case& c : cases)
    {
        PaintDib dib(60, 40, kPaper);
        PM::PushButtonPaintRec rec = Button(CRect(0, 0, 60, 40), c.text);
        rec.focused = rec.hover = true;
        rec.focusMode = c.focusMode;
        rec.enabled = c.enabled;
        rec.flat = true;
        pm.PaintPushButton(dib.dc(), rec);
        // The background to compare with depends on the case: hover gives the hot fill, but
        // painting a disabled button drops the hover first, so its fill is the plain face.
        const COLORREF bk = pm.GetColor(c.enabled ? 1001 : 1000);
        // The frame runs on rows 2 and 37 and columns 2 and 57; nothing outside it.
        const int top = ChangedPixels(dib, 2, 2, 58, 3, bk), bottom = ChangedPixels(dib, 2, 37, 58, 38, bk);
        const int left = ChangedPixels(dib, 2, 2, 3, 38, bk), right = ChangedPixels(dib, 57, 2, 58, 38, bk);
        if (c.drawn)
        {
            // These are lower bounds and not exact counts because a focus rectangle is a dotted
            // line: of the 56 pixels in the top row more than 10 have to differ.
            EXPECT_GT(top, 10) << c.name;
            EXPECT_GT(bottom, 10) << c.name;
            EXPECT_GT(left, 5) << c.name;
            EXPECT_GT(right, 5) << c.name;
        }
        else
            EXPECT_EQ(0, top + bottom + left + right) << c.name;
        EXPECT_EQ(0, ChangedPixels(dib, 0, 0, 60, 2, bk) + ChangedPixels(dib, 0, 38, 60, 40, bk)) << c.name;
        EXPECT_EQ(0, ChangedPixels(dib, 0, 0, 2, 40, bk) + ChangedPixels(dib, 58, 0, 60, 40, bk)) << c.name;
        // The flags are cleared in the record itself, so the caller sees after painting that a
        // disabled button has neither focus nor hover.
        if (!c.enabled)
        {
            EXPECT_FALSE(rec.focused) << c.name;
            EXPECT_FALSE(rec.hover) << c.name;
        }
    }
}

// The caption is measured with the font that the theme is expected to pick: the caller's if there
// is one, otherwise the theme's normal font, or its bold one for a default button. The position is
// worked out from that size and compared with where ink appears.
TEST(BasePushButton, CaptionIsCentredInItsFontAndMovesWhenPushed)
{
    BaseTheme pm;
    CFont font;
    font.CreatePointFont(80, _T("Tahoma"));
    struct Case
    {
        const char* name;
        HFONT given;
        bool pushed, defaultButton;
        CFont* measuredWith;
    } cases[] = {
        {"caller's font", (HFONT)font.GetSafeHandle(), false, false, &font},
        {"caller's font, pushed", (HFONT)font.GetSafeHandle(), true, false, &font},
        {"theme's normal font", NULL, false, false, &pm.m_fontNormal},
        {"default button: theme's bold font", NULL, false, true, &pm.m_fontNormalBold},
    };
    for (const Case& c : cases)
    {
        // A canvas of one pixel is enough here, since it just supplies a device context to measure
        // with.
        PaintDib probe(1, 1);
        const CRect measured =
            PM::MeasureTextRect(probe.dc(), (HFONT)c.measuredWith->GetSafeHandle(), _T("Wide caption"), DT_SINGLELINE);
        PaintDib dib(120, 40, kPaper);
        PM::PushButtonPaintRec rec = Button(CRect(0, 0, 120, 40), _T("Wide caption"));
        rec.font = c.given;
        rec.pushed = c.pushed;
        rec.defaultButton = c.defaultButton;
        rec.flat = true;
        pm.PaintPushButton(dib.dc(), rec);
        const COLORREF bk = pm.GetColor(c.pushed ? 1001 : 1000);
        const int d = c.pushed ? 1 : 0;
        // Halves are cut off as in integer division: a measured width of 61 would start at (120 -
        // 61) / 2 = 29, and at 30 when pushed.
        const int x0 = (120 - measured.Width()) / 2 + d, y0 = (40 - measured.Height()) / 2 + d;
        const int x1 = x0 + measured.Width(), y1 = y0 + measured.Height();
        // Ink only inside the measured rectangle at its centred (and pushed) place.
        EXPECT_GT(ChangedPixels(dib, x0, y0, x1, y1, bk), 0) << c.name;
        // Four strips above, below, left and right of the expected rectangle together cover the
        // rest of the canvas, and none may hold ink.
        EXPECT_EQ(0, ChangedPixels(dib, 0, 0, 120, y0, bk)) << c.name;
        EXPECT_EQ(0, ChangedPixels(dib, 0, y1, 120, 40, bk)) << c.name;
        EXPECT_EQ(0, ChangedPixels(dib, 0, 0, x0, 40, bk)) << c.name;
        EXPECT_EQ(0, ChangedPixels(dib, x1, 0, 120, 40, bk)) << c.name;
        // The ink starts where the measured width puts it (the right font was used).
        EXPECT_GT(ChangedPixels(dib, x0, y0, x0 + 2, y1, bk), 0) << c.name;
    }
}

// A single ampersand is dropped and marks the letter after it, while a double one leaves one
// ampersand and marks nothing. The first mark wins, so "&x&y" gives 0. The index counts in the
// stripped text: in "&&A&B" the B is at 2 of "&AB". An ampersand at the end is dropped without a
// mark.
TEST(BasePushButton, VerticalCaptionStripsPrefixes)
{
    struct Case
    {
        LPCTSTR text, stripped;
        int mnemonic;
    } cases[] = {
        {_T("Save &As"), _T("Save As"), 5}, {_T("A&&B"), _T("A&B"), -1}, {_T("&&A&B"), _T("&AB"), 2},
        {_T("&x&y"), _T("xy"), 0},          {_T("end&"), _T("end"), -1}, {_T(""), _T(""), -1},
    };
    for (const Case& c : cases)
    {
        CString out;
        EXPECT_EQ(c.mnemonic, zvpaint::StripCaptionMnemonic(c.text, out)) << (LPCSTR)CStringA(c.text);
        EXPECT_STREQ(c.stripped, out);
    }
}

// The caption of a vertical button runs downwards, so widths along the text become rows. The line
// under the marked A starts at the width of "Save " and ends at the width of "Save A", and being
// turned with the text it stands at the left of the letter.
TEST(BasePushButton, VerticalMnemonicLineRunsBesideTheMarkedLetter)
{
    BaseTheme pm;
    CFont font;
    font.CreatePointFont(80, _T("Tahoma"));
    HFONT hf = (HFONT)font.GetSafeHandle();
    PaintDib dib(30, 120, kPaper);
    PM::PushButtonPaintRec rec = Button(CRect(0, 0, 30, 120), _T("Save &As"));
    rec.horizontal = false;
    rec.font = hf;
    rec.textAlign = ZV_PM_ALIGN_LEFT; // top of the button, left edge
    // Without fill and frame, anything that is not paper belongs to the caption, which makes the
    // untouched column 0 a check of its position.
    rec.transparent = rec.flat = true;
    pm.PaintPushButton(dib.dc(), rec);
    const int from = PM::MeasureTextWidth(dib.dc(), hf, _T("Save ")),
              to = PM::MeasureTextWidth(dib.dc(), hf, _T("Save A"));
    const COLORREF ink = pm.GetColor(COLOR_BTNTEXT);
    // One pixel right of the caption's left edge.
    for (int y = from; y < to; ++y)
        EXPECT_EQ(ink, dib.Px(1, y)) << y;
    // The rows just before and just after the letter must not have the ink colour in this column,
    // so the line is neither too long nor shifted.
    EXPECT_NE(ink, dib.Px(1, from - 1));
    EXPECT_NE(ink, dib.Px(1, to));
    EXPECT_EQ(0, ChangedPixels(dib, 0, 0, 1, 120, kPaper));
}

// ---------------------------------------------------------------------------
// Icons and glyphs

TEST(BaseIconLayout, AlignmentCodesPlaceIconAndCaption)
{
    // The code joins a position along the button (0 first edge, 1 centre, 2 last edge) with one
    // across it (4 top, 8 centre, 16 bottom). The icon is set in by the margin at its edge, and
    // the caption starts after the opposite margin. For the first row the icon begins at 2, ends
    // at 18, and the caption begins at 18 + 3 = 21. For the second it ends at 60 - 3 = 57, begins
    // at 41, and the caption ends at 41 - 2 = 39.
    BaseTheme pm;
    CExtCmdIcon icon;
    SolidIcon(icon, 16, 16, RGB(0, 200, 0));
    struct Case
    {
        const char* name;
        bool horizontal;
        int align;
        // The last two are the expected results. An empty caption rectangle means that the icon
        // leaves no room for text, as when it is centred both ways or wider than its rectangle:
        // (10 - 16) / 2 = -3.
        CRect rect, margins, icon, caption;
    } cases[] = {
        {"left, centre", true, 0 | 8, CRect(0, 0, 60, 20), CRect(2, 0, 3, 0), CRect(2, 2, 18, 18),
         CRect(21, 0, 60, 20)},
        {"right, centre", true, 2 | 8, CRect(0, 0, 60, 20), CRect(2, 0, 3, 0), CRect(41, 2, 57, 18),
         CRect(0, 0, 39, 20)},
        {"centre, top", true, 1 | 4, CRect(0, 0, 60, 40), CRect(0, 1, 0, 2), CRect(22, 1, 38, 17),
         CRect(0, 19, 60, 40)},
        {"centre, bottom", true, 1 | 16, CRect(0, 0, 60, 40), CRect(0, 1, 0, 2), CRect(22, 22, 38, 38),
         CRect(0, 0, 60, 21)},
        {"centre, centre: no caption", true, 1 | 8, CRect(0, 0, 60, 20), CRect(0, 0, 0, 0), CRect(22, 2, 38, 18),
         CRect(0, 0, 0, 0)},
        {"wider than the rectangle: centred", true, 0 | 8, CRect(0, 0, 10, 20), CRect(0, 0, 0, 0), CRect(-3, 2, 13, 18),
         CRect(0, 0, 0, 0)},
        {"vertical, first edge, centre", false, 0 | 8, CRect(0, 0, 20, 60), CRect(0, 0, 0, 0), CRect(2, 0, 18, 16),
         CRect(0, 16, 20, 60)},
        {"vertical, last edge, centre", false, 2 | 8, CRect(0, 0, 20, 60), CRect(0, 1, 0, 3), CRect(2, 41, 18, 57),
         CRect(0, 0, 20, 40)},
        // Across a vertical button the margins move the icon inward, never out of its rectangle.
        {"vertical, top code", false, 0 | 4, CRect(0, 0, 20, 40), CRect(1, 2, 3, 4), CRect(1, 2, 17, 18),
         CRect(0, 18, 20, 40)},
        {"vertical, bottom code", false, 0 | 16, CRect(0, 0, 20, 40), CRect(1, 2, 3, 4), CRect(1, 2, 17, 18),
         CRect(0, 18, 20, 40)},
    };
    for (const Case& c : cases)
    {
        PaintDib dib(80, 80, kPaper);
        RECT at = {}, caption = {};
        pm.PaintIcon(dib.dc(), c.horizontal, &icon, c.rect, false, true, false, c.align, false, &at, &caption,
                     &c.margins, COLORREF(-1));
        EXPECT_EQ(c.icon, CRect(at)) << c.name;
        EXPECT_EQ(c.caption, CRect(caption)) << c.name;
    }
    // Without an icon nothing is drawn, the icon rectangle comes back empty and the caption gets
    // the whole area.
    RECT at = {1, 1, 1, 1}, caption = {};
    PaintDib dib(20, 20, kPaper);
    pm.PaintIcon(dib.dc(), true, NULL, CRect(0, 0, 20, 20), false, true, false, 0, false, &at, &caption, NULL,
                 COLORREF(-1));
    EXPECT_TRUE(::IsRectEmpty(&at));
    EXPECT_EQ(CRect(0, 0, 20, 20), CRect(caption));
    EXPECT_EQ(0, ChangedPixels(dib, 0, 0, 20, 20, kPaper));
}

// With no icon but a system command id, the glyph of that command is centred in the button
// instead. The method is called directly, without the button's fill, so the cells around the glyph
// still show paper.
TEST(BaseIconLayout, ButtonWithoutIconShowsItsSystemCommandGlyph)
{
    BaseTheme pm;
    PaintDib dib(40, 20, kPaper);
    PM::PushButtonPaintRec rec = Button(CRect(0, 0, 40, 20));
    rec.sysCommandId = SC_CLOSE;
    rec.textMargins = CRect(5, 5, 5, 5);
    // The caption and focus rectangles are passed by reference and may be narrowed by the call, so
    // both start as the full button to show that neither was.
    RECT icon = CRect(0, 0, 40, 20), caption = icon, focus = icon;
    pm.PaintPushButtonIcon(dib.dc(), icon, caption, focus, rec);
    // No text margins without an icon.
    EXPECT_EQ(CRect(0, 0, 40, 20), CRect(caption));
    EXPECT_EQ(CRect(0, 0, 40, 20), CRect(focus));
    const PM::GlyphRec& glyph = *PM::GlyphTable[1];
    ExpectGlyphAt(dib, glyph, (40 - glyph.glyphWidth) / 2, (20 - glyph.glyphHeight) / 2, pm.GetColor(1018), kPaper);
}

TEST(BaseUndoRedoCaption, StatusLineIsSunkenIntoTheFaceWithItsTextInside)
{
    BaseTheme pm;
    PaintDib dib(80, 30, kPaper);
    // The inner rectangle is the outer one less 3 pixels at the left and right, 4 at the top and 2
    // at the bottom. The sunken frame runs on its outermost pixels.
    const CRect rect(0, 0, 80, 30), inner(3, 4, 77, 28);
    pm.PaintUndoRedoCaption(dib.dc(), rect, L"Undo 3 Actions", NULL);
    EXPECT_EQ(pm.GetColor(1000), dib.Px(1, 1));
    EXPECT_EQ(pm.GetColor(1000), dib.Px(79, 29));
    EXPECT_EQ(pm.GetColor(COLOR_BTNSHADOW), dib.Px(inner.left, inner.top));
    // The probes stop one pixel short of the corners where the shadow lines and the light lines
    // meet, and so do not depend on which of them is drawn last.
    EXPECT_EQ(pm.GetColor(COLOR_BTNSHADOW), dib.Px(inner.right - 2, inner.top));
    EXPECT_EQ(pm.GetColor(COLOR_WINDOW), dib.Px(inner.right - 1, inner.bottom - 1));
    EXPECT_EQ(pm.GetColor(COLOR_WINDOW), dib.Px(inner.left + 1, inner.bottom - 1));
    // The text is written inside the frame, in the window text colour.
    int ink = 0;
    // Counts pixels of the exact text colour inside the frame, which leaves out blended edge
    // pixels. More than 10 are enough to show that a text is there.
    for (int y = inner.top + 1; y < inner.bottom - 1; ++y)
        for (int x = inner.left + 1; x < inner.right - 1; ++x)
            ink += dib.Px(x, y) == pm.GetColor(COLOR_WINDOWTEXT);
    EXPECT_GT(ink, 10);

    // An empty text still gets its frame, and the inside stays the plain face.
    PaintDib empty(80, 30, kPaper);
    pm.PaintUndoRedoCaption(empty.dc(), rect, L"", NULL);
    EXPECT_EQ(pm.GetColor(COLOR_BTNSHADOW), empty.Px(inner.left, inner.top));
    EXPECT_EQ(
        0, ChangedPixels(empty, inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1, pm.GetColor(1000)));
}

// Maps each command to its index in the glyph table; -1 stands for a command without a glyph,
// which must leave the canvas alone. The glyph is centred in the 21 x 21 area and takes colour
// 1019 when hot and 1018 otherwise.
TEST(BaseSysCmdGlyph, EachCommandHasItsGlyphAndOthersDrawNothing)
{
    BaseTheme pm;
    struct Case
    {
        UINT id;
        int index;
    } cases[] = {{SC_CLOSE, 1},   {SC_MINIMIZE, 6},    {SC_MAXIMIZE, 8},
                 {SC_RESTORE, 7}, {SC_CONTEXTHELP, 9}, {SC_MOVE, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        for (bool hot : {false, true})
        {
            PaintDib dib(21, 21, kPaper);
            pm.PaintSysCmdGlyph(dib.dc(), c.id, CRect(0, 0, 21, 21), hot, false, true);
            if (c.index < 0)
            {
                EXPECT_EQ(0, ChangedPixels(dib, 0, 0, 21, 21, kPaper));
                continue;
            }
            const PM::GlyphRec& glyph = *PM::GlyphTable[c.index];
            ExpectGlyphAt(dib, glyph, (21 - glyph.glyphWidth) / 2, (21 - glyph.glyphHeight) / 2,
                          pm.GetColor(hot ? 1019 : 1018), kPaper);
        }
    }
}

// The last three arguments are hot, pushed and enabled. A disabled glyph is drawn twice in two
// colours, and a pushed one moves by one pixel right and down.
TEST(BaseSysCmdGlyph, DisabledGlyphIsEmbossedAndPushedOneMoves)
{
    BaseTheme pm;
    const PM::GlyphRec& glyph = *PM::GlyphTable[6];
    const int x = (21 - glyph.glyphWidth) / 2, y = (21 - glyph.glyphHeight) / 2;
    {
        PaintDib dib(21, 21, kPaper);
        pm.PaintSysCmdGlyph(dib.dc(), SC_MINIMIZE, CRect(0, 0, 21, 21), false, false, false);
        // Shadow in place over the light copy one pixel down and right.
        for (int gy = 0; gy < glyph.glyphHeight; ++gy)
            for (int gx = 0; gx < glyph.glyphWidth; ++gx)
            {
                // Works out the colour per cell in the order of the layers: the shadow copy lies
                // on top, so it is asked first. The light colour shows where the cell itself is
                // empty but its upper left neighbour is set.
                COLORREF want = kPaper;
                if (glyph.GetPixelIndex(gx, gy) != 0)
                    want = pm.GetColor(1009);
                else if (glyph.GetPixelIndex(gx - 1, gy - 1) != 0)
                    want = pm.GetColor(1006);
                EXPECT_EQ(want, dib.Px(x + gx, y + gy)) << gx << "," << gy;
            }
    }
    {
        PaintDib dib(21, 21, kPaper);
        pm.PaintSysCmdGlyph(dib.dc(), SC_MINIMIZE, CRect(0, 0, 21, 21), false, true, true);
        ExpectGlyphAt(dib, glyph, x + 1, y + 1, pm.GetColor(1018), kPaper);
    }
}

// ---------------------------------------------------------------------------
// Check boxes and radio buttons

namespace
{

// An unchecked, enabled box without source, font or focus. With no source the box is placed but
// not drawn, so tests can look at the caption and the focus frame alone.
PM::CheckRadioPaintRec CheckRec(const RECT& bounds, LPCTSTR text, int align)
{
    return PM::CheckRadioPaintRec(NULL, PM::CheckRadioPaintRec::BOX_UNCHECKED, false, false, bounds, text, false, false,
                                  true, false, align, NULL, false);
}

} // namespace

// MulDiv rounds to the nearest integer: 13 at 96 dpi, 16.25 becomes 16 at 120 dpi and 19.5 becomes
// 20 at 144 dpi. The size does not follow the bounds in the record, which are just 10 x 10.
TEST(BaseCheckRadio, BoxSizeIsThirteenScaledByDpi)
{
    BaseTheme pm;
    HolderFactsScope facts;
    PaintDib dib(4, 4);
    PM::CheckRadioPaintRec rec = CheckRec(CRect(0, 0, 10, 10), _T(""), 0);
    SIZE size;
    for (int dpi : {96, 120, 144})
    {
        facts.SetDpi(dpi, dpi);
        pm.GetCheckBoxSize(size, dib.dc(), rec);
        EXPECT_EQ(::MulDiv(13, dpi, 96), size.cx) << dpi;
        EXPECT_EQ(::MulDiv(13, dpi, 96), size.cy) << dpi;
        pm.GetRadioButtonSize(size, dib.dc(), rec);
        EXPECT_EQ(::MulDiv(13, dpi, 96), size.cx) << dpi;
    }
}

namespace
{
// Puts the part into the width and the state into the height, so the returned size tells which
// part and state the theme asked for.
HRESULT WINAPI FakePartSize(HTHEME, HDC, int part, int state, RECT*, THEMESIZE, SIZE* out)
{
    out->cx = 10 + part;
    out->cy = 20 + state;
    return S_OK;
}
} // namespace

// The visual style is asked once three things hold: the record names a source window, visual
// styles are on for controls, and the common controls have major version 6. The steps add them one
// after the other and expect the plain 13 until the last is in place.
TEST(BaseCheckRadio, ThemedControlsAskTheVisualStyleForTheBoxSize)
{
    BaseTheme pm;
    CExtUxTheme& ux = g_PaintManagerHolder.m_themeApi;
    FakeVisualStyles fake(ux);
    const DWORD comctl = ux.m_nComCtlVersion;
    // The function pointer and the version belong to the shared theme object. Both are saved
    // before they are replaced and written back at the end.
    auto partSize = ux.m_pfnGetThemePartSize;
    ux.m_pfnGetThemePartSize = &FakePartSize;
    ux.m_nComCtlVersion = MAKELONG(0, 6);
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, _T("STATIC"), _T(""), WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    PaintDib dib(4, 4);
    PM::CheckRadioPaintRec rec = CheckRec(CRect(0, 0, 10, 10), _T(""), 0);
    rec.state = PM::CheckRadioPaintRec::BOX_MOUSE_HOVER_CHECKED;
    SIZE size;
    pm.GetCheckBoxSize(size, dib.dc(), rec);
    EXPECT_EQ(13, size.cx) << "no source: no visual style";
    rec.source = &wnd;
    pm.GetCheckBoxSize(size, dib.dc(), rec);
    EXPECT_EQ(13, size.cx) << "visual styles off";
    FakeVisualStyles::s_appThemed = FakeVisualStyles::s_themeActive = true;
    FakeVisualStyles::s_appProperties = STAP_ALLOW_CONTROLS;
    pm.GetCheckBoxSize(size, dib.dc(), rec);
    // BP_CHECKBOX is 3, so this width is 13 again, the same as the plain size. The height, 20 plus
    // the state, is what tells the two apart.
    EXPECT_EQ(10 + BP_CHECKBOX, size.cx);
    EXPECT_EQ(20 + PM::CheckRadioPaintRec::ThemeStateFor(rec.state, false), size.cy);
    EXPECT_EQ(L"BUTTON", FakeVisualStyles::s_lastClassList);
    pm.GetRadioButtonSize(size, dib.dc(), rec);
    EXPECT_EQ(10 + BP_RADIOBUTTON, size.cx);
    // The same record state is translated separately for a radio button, hence the second argument
    // of ThemeStateFor.
    EXPECT_EQ(20 + PM::CheckRadioPaintRec::ThemeStateFor(rec.state, true), size.cy);
    wnd.DestroyWindow();
    ux.m_pfnGetThemePartSize = partSize;
    ux.m_nComCtlVersion = comctl;
}

// The box is 13 x 13. Centred in 20 rows it starts at 7 / 2 = 3. At the bottom it keeps two pixels
// free, 120 - 2 - 13 = 105, and at the top one; no alignment code means top. On the right it
// starts at 100 - 13 = 87.
TEST(BaseCheckRadio, BoxPlacementFollowsAlignmentAndSide)
{
    BaseTheme pm;
    struct Case
    {
        const char* name;
        CRect bounds;
        int align;
        bool boxOnRight;
        CRect box;
    } cases[] = {
        {"centred", CRect(0, 0, 100, 20), ZV_PM_ALIGN_VCENTER, false, CRect(0, 3, 13, 16)},
        {"bottom", CRect(0, 100, 100, 120), ZV_PM_ALIGN_BOTTOM, false, CRect(0, 105, 13, 118)},
        {"top", CRect(0, 0, 100, 20), ZV_PM_ALIGN_TOP, false, CRect(0, 1, 13, 14)},
        {"unset", CRect(0, 0, 100, 20), 0, false, CRect(0, 1, 13, 14)},
        {"box on the right", CRect(0, 0, 100, 20), ZV_PM_ALIGN_VCENTER, true, CRect(87, 3, 100, 16)},
    };
    for (const Case& c : cases)
    {
        PaintDib dib(120, 130, kPaper);
        PM::CheckRadioPaintRec rec = CheckRec(c.bounds, _T(""), c.align);
        rec.boxOnRight = c.boxOnRight;
        pm.PaintCheckButton(dib.dc(), rec);
        EXPECT_EQ(c.box, CRect(rec.boxRect)) << c.name;
        // Without a source no box is drawn.
        EXPECT_EQ(0, ChangedPixels(dib, 0, 0, 120, 130, kPaper)) << c.name;
        // The radio button overwrites boxRect in the same record and has to arrive at the same
        // place as the check box.
        pm.PaintRadioButton(dib.dc(), rec);
        EXPECT_EQ(c.box, CRect(rec.boxRect)) << c.name;
    }
}

// The frame is the measured caption enlarged by two pixels, cut to the caption area, then moved
// out by one pixel on the side of the box. With the box on the left the area starts at 17 + 3 =
// 20: the enlarged frame would start at 18, is cut back to 20 and ends up at 19.
TEST(BaseCheckRadio, FocusFrameSurroundsTheMeasuredCaptionAndReachesTowardsTheBox)
{
    BaseTheme pm;
    CFont font;
    font.CreatePointFont(80, _T("Tahoma"));
    HFONT hf = (HFONT)font.GetSafeHandle();
    struct Case
    {
        bool onRight;
        HFONT given, measuredWith;
    } cases[] = {{false, hf, hf}, {true, hf, hf}, {false, NULL, (HFONT)pm.m_fontNormal.GetSafeHandle()}};
    for (const Case& c : cases)
    {
        const bool onRight = c.onRight;
        PaintDib probe(1, 1);
        const CRect text = PM::MeasureTextRect(probe.dc(), c.measuredWith, _T("Check"), DT_SINGLELINE);
        PaintDib dib(140, 30, kPaper);
        PM::CheckRadioPaintRec rec = CheckRec(CRect(0, 0, 140, 30), _T("Check"), ZV_PM_ALIGN_VCENTER);
        rec.font = c.given;
        rec.focused = true;
        rec.boxOnRight = onRight;
        rec.textMargins = CRect(3, 0, 0, 0);
        pm.PaintCheckButton(dib.dc(), rec);
        // Caption area 17..140, or 1..125 beside a box on the right, less the margin.
        const int areaLeft = onRight ? 1 + 3 : 17 + 3;
        // The bottom is filled in on the next line, once the centred top is known.
        CRect placed(areaLeft, (30 - text.Height()) / 2, areaLeft + text.Width(), 0);
        placed.bottom = placed.top + text.Height();
        CRect focus(placed);
        focus.InflateRect(2, 2);
        focus.IntersectRect(&focus, CRect(areaLeft, 0, onRight ? 125 : 140, 30));
        // One pixel beyond the caption area, towards the box: the right edge moves when the box is
        // on the right, otherwise the left one.
        if (onRight)
            ++focus.right;
        else
            --focus.left;
        SCOPED_TRACE(c.given == NULL ? "theme font" : onRight ? "box on the right" : "box on the left");
        // Each side of the frame is counted as a strip one pixel wide. The limits are low since a
        // dotted line changes just some of the pixels, and fewer fit on the short sides.
        EXPECT_GT(ChangedPixels(dib, focus.left, focus.top, focus.left + 1, focus.bottom, kPaper), 2);
        EXPECT_GT(ChangedPixels(dib, focus.right - 1, focus.top, focus.right, focus.bottom, kPaper), 2);
        EXPECT_GT(ChangedPixels(dib, focus.left, focus.top, focus.right, focus.top + 1, kPaper), 5);
        EXPECT_GT(ChangedPixels(dib, focus.left, focus.bottom - 1, focus.right, focus.bottom, kPaper), 5);
        // Nothing outside the frame (no source: no box either).
        EXPECT_EQ(0, ChangedPixels(dib, 0, 0, focus.left, 30, kPaper));
        EXPECT_EQ(0, ChangedPixels(dib, focus.right, 0, 140, 30, kPaper));
        EXPECT_EQ(0, ChangedPixels(dib, 0, 0, 140, focus.top, kPaper));
        EXPECT_EQ(0, ChangedPixels(dib, 0, focus.bottom, 140, 30, kPaper));
    }
}

// Hover and focus are cleared in the caller's record when the control is disabled. The caption
// area starts at 17 here, as there is no margin, so a focus frame would have shown in column 16.
TEST(BaseCheckRadio, DisabledControlLosesHoverAndFocus)
{
    BaseTheme pm;
    PaintDib dib(140, 30, kPaper);
    PM::CheckRadioPaintRec rec = CheckRec(CRect(0, 0, 140, 30), _T("Check"), ZV_PM_ALIGN_VCENTER);
    rec.enabled = false;
    rec.hover = rec.focused = true;
    pm.PaintCheckButton(dib.dc(), rec);
    EXPECT_FALSE(rec.hover);
    EXPECT_FALSE(rec.focused);
    // No focus frame: columns left of the caption (16) stay untouched.
    EXPECT_EQ(0, ChangedPixels(dib, 0, 0, 17, 30, kPaper));
}

TEST(BaseCheckRadio, BoxIsDrawnInsideItsRectangleOnlyWithASource)
{
    BaseTheme pm;
    FakeVisualStyles fake(g_PaintManagerHolder.m_themeApi); // visual styles off
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, _T("STATIC"), _T(""), WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    // Holds the raw pixels of the box row by row, unchecked and checked, to compare the two looks
    // without fixing what either looks like.
    std::vector<DWORD> looks[2];
    for (int checked = 0; checked < 2; ++checked)
    {
        PaintDib dib(40, 30, kPaper);
        PM::CheckRadioPaintRec rec = CheckRec(CRect(0, 0, 40, 30), _T(""), ZV_PM_ALIGN_VCENTER);
        rec.source = &wnd;
        rec.state = checked ? PM::CheckRadioPaintRec::BOX_CHECKED : PM::CheckRadioPaintRec::BOX_UNCHECKED;
        pm.PaintCheckButton(dib.dc(), rec);
        const CRect box(rec.boxRect);
        EXPECT_GT(ChangedPixels(dib, box.left, box.top, box.right, box.bottom, kPaper), 20);
        // Equal counts for the whole canvas and for the box mean that nothing was painted outside
        // it.
        EXPECT_EQ(ChangedPixels(dib, 0, 0, 40, 30, kPaper),
                  ChangedPixels(dib, box.left, box.top, box.right, box.bottom, kPaper));
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                looks[checked].push_back(dib.Raw(x, y));
    }
    EXPECT_NE(looks[0], looks[1]);
    wnd.DestroyWindow();
}

// ---------------------------------------------------------------------------
// Backgrounds

namespace
{

const COLORREF kParentPaint = RGB(10, 220, 40);
// Window procedures are plain functions, so the test talks to ParentProc through these two
// globals. SetUp resets them before each test.
bool g_parentPaints = false;
int g_requests = 0;

// Serves both the parent and the child window, and counts every request that reaches either. It
// paints for a window other than its own, so the child being painted does not answer itself.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // The id is compared with 0 as well, because a message id that was never set would otherwise
    // match WM_NULL.
    if (msg == PM::g_nMsgPaintInheritedBackground && msg != 0)
    {
        ++g_requests;
        auto* rec = (PM::InheritedBackgroundPaintRec*)wp;
        if (g_parentPaints && rec->window->GetSafeHwnd() != hwnd)
        {
            RECT r = rec->GetTargetRect();
            rec->dc->FillSolidRect(&r, kParentPaint);
            // The answer travels in the record; the return value is 0 whether or not anything was
            // painted.
            rec->painted = true;
        }
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}

// A theme that asks the parents first, as every theme would once the flag is set.
struct InheritingTheme : BaseTheme
{
    bool IsInheritedBackgroundFlagSet() const override { return true; }
};

class BackgroundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The class is registered for each test. From the second one on it exists already, and the
        // windows are created from the existing class.
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ParentProc;
        wc.hInstance = ::GetModuleHandleW(NULL);
        wc.lpszClassName = L"ZvBaseThemeParent";
        ::RegisterClassW(&wc);
        m_parent = ::CreateWindowExW(0, L"ZvBaseThemeParent", L"", WS_POPUP, 0, 0, 200, 100, NULL, NULL,
                                     ::GetModuleHandleW(NULL), NULL);
        // The child is 50 x 30 with a border of one pixel, which leaves a client area of 48 x 28.
        // The tests rely on the difference between the two sizes.
        ASSERT_TRUE(m_child.CreateEx(0, L"ZvBaseThemeParent", L"", WS_CHILD | WS_VISIBLE | WS_BORDER,
                                     CRect(10, 10, 60, 40), CWnd::FromHandle(m_parent), 0));
        g_parentPaints = false;
        g_requests = 0;
    }
    // Destroying the parent would take the child window with it, so the child goes first, while
    // its handle is still valid.
    void TearDown() override
    {
        m_child.DestroyWindow();
        ::DestroyWindow(m_parent);
    }
    HWND m_parent = NULL;
    CWnd m_child;
};

} // namespace

// With the flag true the fill covers the client area, 48 x 28, and with false the whole window, 50
// x 30, both from (0, 0). The probes are the first and last pixel inside and the neighbours beyond
// the right and bottom edges.
TEST_F(BackgroundTest, BarAreaIsFilledWithTheFaceColourOverClientOrWindow)
{
    BaseTheme pm;
    EXPECT_FALSE(pm.IsInheritedBackgroundEnabled(&m_child));
    for (bool client : {true, false})
    {
        PaintDib dib(60, 40, kPaper);
        EXPECT_TRUE(pm.PaintBarAreaBackground(client, dib.dc(), &m_child));
        CRect area;
        if (client)
            m_child.GetClientRect(&area);
        else
            area.SetRect(0, 0, 50, 30);
        EXPECT_EQ(pm.GetColor(1000), dib.Px(area.left, area.top)) << client;
        EXPECT_EQ(pm.GetColor(1000), dib.Px(area.right - 1, area.bottom - 1)) << client;
        EXPECT_EQ(kPaper, dib.Px(area.right, area.bottom - 1)) << client;
        EXPECT_EQ(kPaper, dib.Px(area.right - 1, area.bottom)) << client;
    }
    EXPECT_EQ(0, g_requests) << "the flag is clear: no parent is asked";
    PaintDib dib(4, 4, kPaper);
    EXPECT_FALSE(pm.PaintBarAreaBackground(true, dib.dc(), NULL));
    // Asked directly, the inherited background refuses as long as the theme's flag is clear, even
    // for a real window with a parent.
    EXPECT_FALSE(pm.PaintInheritedBackground(true, dib.dc(), &m_child));
}

// With the flag set, the windows are asked from the child upwards. If none paints,
// PaintInheritedBackground returns false and the bar area falls back to the face colour; if one
// does, its paint stays and the plain fill is skipped.
TEST_F(BackgroundTest, WithTheFlagSetAParentPaintsFirst)
{
    InheritingTheme pm;
    EXPECT_TRUE(pm.IsInheritedBackgroundEnabled(&m_child));
    {
        PaintDib dib(60, 40, kPaper);
        EXPECT_FALSE(pm.PaintInheritedBackground(true, dib.dc(), &m_child));
        EXPECT_TRUE(pm.PaintBarAreaBackground(true, dib.dc(), &m_child));
        EXPECT_EQ(pm.GetColor(1000), dib.Px(0, 0)) << "nobody painted: the plain fill";
        // Two calls reached two windows each, so 2 x 2 = 4. The bar area asks again by itself and
        // does not reuse the earlier answer.
        EXPECT_EQ(4, g_requests); // child and parent, once per call
    }
    g_parentPaints = true;
    {
        PaintDib dib(60, 40, kPaper);
        EXPECT_TRUE(pm.PaintBarAreaBackground(true, dib.dc(), &m_child));
        EXPECT_EQ(kParentPaint, dib.Px(0, 0));
        // The last pixel of the 48 x 28 client area, so the parent's paint covers all of it.
        EXPECT_EQ(kParentPaint, dib.Px(47, 27));
    }
    PaintDib dib(4, 4, kPaper);
    // An object that is no window at all: it is refused like a null pointer, without a request to
    // anyone.
    struct Plain : CObject
    {
    } plain;
    EXPECT_FALSE(pm.PaintInheritedBackground(true, dib.dc(), &plain)) << "no window: nobody to ask";
    EXPECT_FALSE(pm.PaintInheritedBackground(true, dib.dc(), NULL));
}

// The grip is made of diagonals in the lower right corner: dark pairs at distances 2 and 3, 6 and
// 7, 10 and 11, each followed by a light line at 4, 8 and 12. The distances between and beyond
// them stay unpainted.
TEST(BaseSizeGrip, ThreeLinePairsAndALightLineInTheCorner)
{
    BaseTheme pm;
    EXPECT_EQ(16, pm.GetSizeGripSize().cx);
    EXPECT_EQ(16, pm.GetSizeGripSize().cy);
    PaintDib dib(20, 20, kPaper);
    const CRect rect(2, 2, 18, 18);
    pm.PaintResizingGripper(dib.dc(), rect, NULL);
    const COLORREF dark = pm.GetColor(COLOR_BTNSHADOW), light = pm.GetColor(COLOR_WINDOW);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
        {
            // Diagonal number: distance from the right edge plus from the bottom row.
            const int d = (rect.right - x) + (rect.bottom - 1 - y);
            COLORREF want = kPaper;
            if (x < rect.right && y < rect.bottom)
            {
                if (d == 2 || d == 3 || d == 6 || d == 7 || d == 10 || d == 11)
                    want = dark;
                else if (d == 4 || d == 8 || d == 12)
                    want = light;
            }
            EXPECT_EQ(want, dib.Px(x, y)) << x << "," << y;
        }
    // A rectangle whose left edge lies right of its right edge counts as empty, and nothing is
    // drawn.
    PaintDib inverted(20, 20, kPaper);
    pm.PaintResizingGripper(inverted.dc(), CRect(18, 2, 2, 18), NULL);
    EXPECT_EQ(0, ChangedPixels(inverted, 0, 0, 20, 20, kPaper));
}

// ---------------------------------------------------------------------------
// Check-mark and radio-dot icons

TEST(GlyphIcons, CheckMarkIconHoldsTheMarkOnATransparentBackground)
{
    // Each of the mark's seven columns holds two ink pixels with a shadow pixel below, so 7 x 3 =
    // 21. The first column is x = 5 with ink in rows 7 and 8 and shadow in 9; the last is x = 11
    // with ink in 5 and 6 and shadow in 7.
    BaseTheme pm;
    CExtCmdIcon icon;
    ASSERT_TRUE(icon.CreateCheckMarkIcon(&pm, RGB(0, 0, 200), COLORREF(-1), 16, 16));
    EXPECT_EQ(CSize(16, 16), icon.GetSize());
    // The mark's 21 pixels from (5, 5): three falling columns, four rising ones.
    std::vector<std::pair<POINT, bool>> mark; // true: ink, false: shadow
    for (int i = 0; i < 3; ++i)
    {
        mark.push_back({{5 + i, 5 + i + 2}, true});
        mark.push_back({{5 + i, 5 + i + 3}, true});
        mark.push_back({{5 + i, 5 + i + 4}, false});
    }
    for (int i = 0; i < 4; ++i)
    {
        mark.push_back({{8 + i, 5 - i + 3}, true});
        mark.push_back({{8 + i, 5 - i + 4}, true});
        mark.push_back({{8 + i, 5 - i + 5}, false});
    }
    int opaque = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            BYTE alpha = 0;
            icon.m_bmpNormal.GetPixelColor(x, y, &alpha);
            opaque += alpha != 0;
        }
    // The count and the list work together: if 21 pixels are opaque and the 21 listed ones are
    // among them, the rest of the icon is transparent.
    EXPECT_EQ(21, opaque);
    for (const auto& p : mark)
    {
        BYTE alpha = 0;
        const COLORREF c = icon.m_bmpNormal.GetPixelColor(p.first.x, p.first.y, &alpha);
        EXPECT_EQ(255, alpha) << p.first.x << "," << p.first.y;
        // The ink has to match the requested colour exactly, while a shadow pixel is asked just to
        // be opaque.
        if (p.second)
        {
            EXPECT_EQ(RGB(0, 0, 200), c) << p.first.x << "," << p.first.y;
        }
    }
}

TEST(GlyphIcons, DefaultsAndRefusals)
{
    BaseTheme pm;
    CExtCmdIcon icon;
    // A width of zero and a negative height are refused, and the icon stays empty after both
    // calls.
    EXPECT_FALSE(icon.CreateCheckMarkIcon(&pm, RGB(0, 0, 0), COLORREF(-1), 0, 16));
    EXPECT_FALSE(icon.CreateRadioDotIcon(&pm, RGB(0, 0, 0), COLORREF(-1), 16, -1));
    EXPECT_TRUE(icon.IsEmpty());
    // Glyph -1 takes colour 1015.
    ASSERT_TRUE(icon.CreateCheckMarkIcon(&pm, COLORREF(-1), COLORREF(-1), 16, 16));
    // Pixel (5, 7) is the topmost ink pixel of the mark's first column, used here as a sample of
    // the glyph colour.
    EXPECT_EQ(pm.GetColor(1015), icon.m_bmpNormal.GetPixelColor(5, 7));
    // A magenta glyph keeps its pixels: the background turns light green instead.
    ASSERT_TRUE(icon.CreateCheckMarkIcon(&pm, RGB(255, 0, 255), COLORREF(-1), 16, 16));
    // Colour and alpha are checked together: the mark must stay opaque while the corner (0, 0),
    // which lies outside it, must stay transparent.
    BYTE alpha = 0;
    EXPECT_EQ(RGB(255, 0, 255), icon.m_bmpNormal.GetPixelColor(5, 7, &alpha));
    EXPECT_EQ(255, alpha);
    icon.m_bmpNormal.GetPixelColor(0, 0, &alpha);
    EXPECT_EQ(0, alpha);
    // The radio dot: a filled disc around (8, 8) of a 16 x 16 icon.
    ASSERT_TRUE(icon.CreateRadioDotIcon(&pm, RGB(0, 120, 0), COLORREF(-1), 16, 16));
    EXPECT_EQ(RGB(0, 120, 0), icon.m_bmpNormal.GetPixelColor(7, 7, &alpha));
    EXPECT_EQ(255, alpha);
    icon.m_bmpNormal.GetPixelColor(0, 0, &alpha);
    EXPECT_EQ(0, alpha);
}
