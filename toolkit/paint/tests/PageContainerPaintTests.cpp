// The page container's parts: thumb maths as a table, push-button captions
// of the live bits drawn once without a frame, caption content layout in
// both orientations, and the caption and page frames by option bits.
#include <vector>

#include "PaintTestHarness.h"
#include "paint/PaintGlyphs.h"
#include "paint/PaintSubjectQueries.h"

namespace
{

typedef CExtPaintSubjectQueries::PageContainerPage Page;

// Stands in for the page container that the paint code asks about. It registers itself on
// construction and hands the former object back on destruction, so instances must end in reverse
// order of creation. The answers are read from the fields at each call, which lets a test change a
// field between two paint calls.
struct FakeContainer : CExtPaintSubjectQueries
{
    DWORD style = 0;
    bool vertical = false;
    Page page = {};
    const CExtPaintManager::GlyphRec* glyph = nullptr;
    // What ExtSetPaintSubjectQueries returned at registration; not owned, only put back.
    CExtPaintSubjectQueries* saved;

    FakeContainer() : saved(ExtSetPaintSubjectQueries(this)) {}
    ~FakeContainer() { ExtSetPaintSubjectQueries(saved); }
    bool GetPageContainerPage(CObject*, CObject*, bool, Page& data) override
    {
        data = page;
        return true;
    }
    // Style and orientation come from one call, and the object argument is ignored, so the paint
    // code needs no real container.
    bool GetPageContainerStyle(CObject*, DWORD& s, bool& v) override
    {
        s = style;
        v = vertical;
        return true;
    }
    const CExtPaintManager::GlyphRec* GetPageContainerExpandGlyph(CObject*, CObject*, bool) override { return glyph; }
};

// A page window, enabled or not.
struct PageWindow
{
    CWnd wnd;
    // The window is never shown; it exists because the tests hand the enabled state to the paint
    // code through a window handle.
    explicit PageWindow(bool enabled)
    {
        wnd.CreateEx(0, AfxRegisterWndClass(0), _T("page"), WS_POPUP, 0, 0, 10, 10, NULL, NULL);
        wnd.EnableWindow(enabled);
    }
    ~PageWindow() { wnd.DestroyWindow(); }
};

// A non-null token, not an object: the fake ignores it, and nothing may dereference it.
CObject* const kPage = reinterpret_cast<CObject*>((INT_PTR)0x10);
// Background that the tests look for afterwards: a pixel that still has this colour counts as not
// painted.
const COLORREF kPaper = RGB(1, 2, 3);

// Row-by-row mask of painted pixels. It drops the colours, so two drawings of the same shape in
// different colours compare equal.
std::vector<bool> Changed(PaintDib& dib, COLORREF paper)
{
    std::vector<bool> out;
    for (int y = 0; y < dib.height(); ++y)
        for (int x = 0; x < dib.width(); ++x)
            out.push_back(dib.Px(x, y) != paper);
    return out;
}

} // namespace

TEST(PageContainerPaint, ThumbLengthAndOffsetFollowPositionAndRange)
{
    ReadyTheme<CExtPaintManager> pm;
    FakeContainer fake;
    struct Row
    {
        bool vertical;
        int length;
        LONG pos, range;
        // Both ends are inclusive and count only pixels in the face colour; the thumb's edge lines
        // in other colours are left out.
        int first, last; // interior of the thumb along the scroll direction
    } rows[] = {
        {false, 120, 5, 0, 2, 117},      // no range: the whole track
        {false, 120, 0, 100, 2, 65},     // 66 pixels at the start
        {false, 120, 100, 100, 56, 117}, // at the end, kept one pixel inside
        {false, 120, 0, 100000, 2, 9},   // a long range: the 10-pixel minimum
        {false, 120, 50000, 100000, 57, 64}, {false, 120, 100000, 100000, 112, 117},
        {false, 12, 0, 100, 2, 9},  // too short for the minimum: the whole track
        {true, 120, 0, 100, 2, 65}, // vertical captions scroll sideways
    };
    const COLORREF face = pm.GetColor(COLOR_3DFACE);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.length << " " << row.pos << "/" << row.range << " " << row.vertical);
        fake.vertical = row.vertical;
        // The bitmap is 10 pixels longer than the longest track (120), so a thumb that runs past
        // its track still shows up in the scan.
        PaintDib dib(row.vertical ? 130 : 20, row.vertical ? 20 : 130, kPaper);
        const RECT rect = row.vertical ? RECT{0, 0, row.length, 20} : RECT{0, 0, 20, row.length};
        pm.PaintPageContainerScrollThumb(dib.dc(), rect, row.pos, row.range, NULL);
        // Both stay -1 when no face pixel is met, which matches no row of the table.
        int first = -1, last = -1;
        // Walks the middle line of the track in the scroll direction: each hit moves last, while
        // first is set only by the first hit.
        for (int i = 0; i < 130; ++i)
            if ((row.vertical ? dib.Px(i, 10) : dib.Px(10, i)) == face)
                last = i, first = first < 0 ? i : first;
        EXPECT_EQ(row.first, first);
        EXPECT_EQ(row.last, last);
    }
}

TEST(PageContainerPaint, LiveCaptionsArePushButtonsDrawnOnceWithoutAFrame)
{
    ReadyTheme<CExtPaintManagerOffice2007_R2_LunaBlue> pm;
    // The checks below hold only with these three bits set; the mask 14 = 2 + 4 + 8 leaves the
    // theme's other bits free.
    ASSERT_EQ(2u | 4u | 8u, pm.m_pageContainerFlags & 14u);
    FakeContainer fake;
    PageWindow window(true);
    fake.page.window = window.wnd.GetSafeHwnd();
    fake.page.flags = 0x04 | 0x08;
    fake.page.text = _T("Page");
    const RECT caption = {0, 0, 80, 22};

    PaintDib viaCaption(80, 22, kPaper), direct(80, 22, kPaper);
    pm.PaintPageContainerCaptionBackground(viaCaption.dc(), kPage, caption, NULL);
    CExtPaintManager::PushButtonPaintRec rec(NULL, true, caption, NULL, NULL, false, true, true, false, true, true,
                                             false, false, 1, NULL, false, 0, false);
    pm.PaintPushButton(direct.dc(), rec);
    // Compares all four bytes of each pixel, alpha included: 80 * 22 * 4 = 7040 bytes. Rows of
    // 32-bit pixels have no padding, so one memcmp covers the whole image.
    EXPECT_EQ(0, memcmp(viaCaption.bits(), direct.bits(), 80 * 22 * 4));

    // Content alone: a disabled caption changes the pixels an enabled one
    // does (one pass, no emboss) and draws no frame.
    PaintDib enabled(80, 22, kPaper), disabled(80, 22, kPaper);
    pm.PaintPageContainerCaptionContent(enabled.dc(), kPage, caption, NULL);
    // The enabled drawing has to be made before this call, since both drawings use the same window
    // and differ only in its state.
    window.wnd.EnableWindow(FALSE);
    pm.PaintPageContainerCaptionContent(disabled.dc(), kPage, caption, NULL);
    // Masks are compared, not colours, because the disabled caption is drawn in a colour of its
    // own.
    EXPECT_EQ(Changed(enabled, kPaper), Changed(disabled, kPaper));
    EXPECT_GT(ChangedPixelsIn(disabled, caption, kPaper), 0);
    // Two opposite corners still in the paper colour show that no frame was drawn.
    EXPECT_EQ(kPaper, disabled.Px(0, 0));
    EXPECT_EQ(kPaper, disabled.Px(79, 21));
    // Each changed pixel must be exactly colour 1017; a second emboss colour or a blended edge
    // would clear the flag.
    bool only1017 = true;
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 80; ++x)
            if (disabled.Px(x, y) != kPaper && disabled.Px(x, y) != pm.GetColor(1017))
                only1017 = false;
    EXPECT_TRUE(only1017);

    // Without the flat-disabled bit the caption is embossed: more pixels.
    ReadyTheme<CExtPaintManager> base;
    PaintDib embossed(80, 22, kPaper);
    // The window is still disabled from the step above. The rectangle counted next leaves out the
    // outermost pixel ring, so a frame line there does not add to the embossed count.
    base.PaintPageContainerCaptionContent(embossed.dc(), kPage, caption, NULL);
    EXPECT_GT(ChangedPixelsIn(embossed, RECT{1, 1, 79, 21}, kPaper), ChangedPixelsIn(disabled, caption, kPaper));
}

TEST(PageContainerPaint, ExpandGlyphLeadsTheCaptionInBothOrientations)
{
    ReadyTheme<CExtPaintManager> pm;
    FakeContainer fake;
    // All 25 cells use index 1, so the glyph is a solid square whose place can be checked by
    // counting pixels.
    static const UINT solid[25] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const CExtPaintManager::GlyphRec glyph(5, 5, 2, solid);
    fake.glyph = &glyph;
    fake.style = 0x1000;
    PageWindow window(true);
    fake.page.window = window.wnd.GetSafeHwnd();
    struct Row
    {
        bool vertical;
        // The glyph starts 4 pixels from the leading edge and is centred across the caption: (20 -
        // 5) / 2 = 7. A vertical caption leads from the bottom, so there it spans 91 to 96, again
        // 4 pixels from the edge at 100.
        RECT caption, glyph;
    } rows[] = {{false, {0, 0, 100, 20}, {4, 7, 9, 12}}, {true, {0, 0, 20, 100}, {7, 91, 12, 96}}};
    const COLORREF text = pm.GetColor(COLOR_BTNTEXT);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.vertical);
        fake.vertical = row.vertical;
        PaintDib dib(100, 100, kPaper);
        pm.PaintPageContainerCaptionContent(dib.dc(), kPage, row.caption, NULL);
        const int glyphArea = (row.glyph.right - row.glyph.left) * (row.glyph.bottom - row.glyph.top);
        // The text colour is passed as the paper here, so the count is of pixels that are not
        // text: 0 means the square is completely filled.
        EXPECT_EQ(0, ChangedPixelsIn(dib, row.glyph, text));
        RECT around = row.glyph;
        ::InflateRect(&around, 1, 1);
        // The widened rectangle has 7 * 7 = 49 pixels; less those in other colours, exactly 25
        // must remain, so the ring around the glyph holds no text colour.
        EXPECT_EQ(glyphArea,
                  (around.right - around.left) * (around.bottom - around.top) - ChangedPixelsIn(dib, around, text));
    }
}

TEST(PageContainerPaint, FramesFollowStyleStateAndOptionBits)
{
    ReadyTheme<CExtPaintManager> pm;
    FakeContainer fake;
    PageWindow enabled(true), disabled(false);
    const COLORREF c16 = pm.GetColor(COLOR_BTNSHADOW), c20 = pm.GetColor(COLOR_3DHILIGHT),
                   c21 = pm.GetColor(COLOR_3DDKSHADOW), c1000 = pm.GetColor(1000);
    // Each row gives the option bits, style, page flags and window state, then the colours
    // expected at two opposite corners of the outer frame line and of the line one pixel further
    // in. The paper colour means that no line is drawn there: with style 0x200 the inner line is
    // absent, and option bit 2 removes the frame altogether.
    struct CaptionRow
    {
        UINT bits;
        DWORD style;
        BYTE flags;
        bool enabled;
        COLORREF outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
    } captions[] = {
        {0, 0, 0, true, c20, c16, kPaper, kPaper},        {0, 0, 0x08, true, c21, c20, c16, c1000},
        {0, 0, 0x04, true, c20, c21, c1000, c16},         {0, 0x200, 0x08, true, c16, c20, kPaper, kPaper},
        {0, 0x200, 0x04, true, c20, c16, kPaper, kPaper}, {0, 0x200, 0, true, c21, c21, kPaper, kPaper},
        {8, 0x200, 0, false, c16, c16, kPaper, kPaper},   {2, 0, 0x08, true, kPaper, kPaper, kPaper, kPaper},
    };
    for (const CaptionRow& row : captions)
    {
        SCOPED_TRACE(testing::Message() << row.bits << "/" << row.style << "/" << (int)row.flags);
        pm.m_pageContainerFlags = row.bits;
        fake.style = row.style;
        fake.page.flags = row.flags;
        fake.page.window = (row.enabled ? enabled : disabled).wnd.GetSafeHwnd();
        PaintDib dib(60, 20, kPaper);
        pm.PaintPageContainerCaptionContent(dib.dc(), kPage, RECT{0, 0, 60, 20}, NULL);
        EXPECT_EQ(row.outerTopLeft, dib.Px(0, 0));
        EXPECT_EQ(row.outerBottomRight, dib.Px(59, 19));
        EXPECT_EQ(row.innerTopLeft, dib.Px(1, 1));
        EXPECT_EQ(row.innerBottomRight, dib.Px(58, 18));
    }

    // Page frames: halfway between the page and its window, etched or flat.
    struct FrameRow
    {
        // Style 0x20 and page flag 0x01 are both needed for a frame: the last two rows drop one
        // each and expect bare paper. Adding 0x200 turns the etched pair into a single line,
        // unless flag 0x04 is set too.
        DWORD style;
        BYTE flags;
        COLORREF outer, inner;
    } frames[] = {{0x20, 0x01, c16, c20},
                  {0x220, 0x01, c21, kPaper},
                  {0x220, 0x05, c16, c20},
                  {0x20, 0x00, kPaper, kPaper},
                  {0x00, 0x01, kPaper, kPaper}};
    // The last caption row leaves bit 2 set in the theme, so the options are cleared before the
    // page frames are drawn.
    pm.m_pageContainerFlags = 0;
    for (const FrameRow& row : frames)
    {
        SCOPED_TRACE(testing::Message() << row.style << "/" << (int)row.flags);
        fake.style = row.style;
        fake.page.flags = row.flags;
        fake.page.window = enabled.wnd.GetSafeHwnd();
        PaintDib dib(100, 100, kPaper);
        pm.PaintPageContainerPageFrame(dib.dc(), kPage, RECT{0, 0, 100, 100}, RECT{0, 0, 100, 20}, RECT{10, 30, 90, 90},
                                       NULL);
        // The page starts at (0, 0) and its window at (10, 30), so the halfway corner is (5, 15).
        // The second line of an etched frame lies one pixel further in, and (4, 14) must stay
        // untouched.
        EXPECT_EQ(row.outer, dib.Px(5, 15));
        EXPECT_EQ(row.inner, dib.Px(6, 16));
        EXPECT_EQ(kPaper, dib.Px(4, 14));
    }
}
