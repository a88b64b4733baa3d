// The base theme's visual-style branches through a recording library: grid
// cell buttons, the classic scroll bar, group boxes and check boxes, and the
// classic drawing each takes when the style cannot draw.
#include "RecordingVisualStyles.h"

namespace
{

// Checks which visual-style parts and states the base theme asks for, and what it paints itself
// when the style cannot draw. The recording library notes each draw as class, part and state but
// paints nothing, so a changed pixel comes from the theme's own code. Its records and failure
// switches are static, so a test clears or sets them before the call it examines. Failure is tried
// in two ways: the library refuses to draw, or the class does not open.
typedef CExtPaintManager PM;
typedef std::tuple<std::wstring, int, int> Drawn;
typedef RecordingVisualStyles Rec;
typedef CExtPaintManager::PAINTSCROLLBARDATA ScrollData;

const COLORREF kPaper = RGB(1, 2, 3), kWindow = RGB(250, 250, 240), kFace = RGB(200, 190, 180);
const COLORREF kText = RGB(20, 40, 60);

class BaseVisualStyles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_wnd.CreateEx(0, _T("STATIC"), _T(""), WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    }
    void TearDown() override { m_wnd.DestroyWindow(); }

    bool CellButton(PaintDib& dib, int kind, bool pushed, bool hover, bool focused, bool enabled)
    {
        return m_pm.PaintGridCellButton(dib.dc(), RECT{0, 0, 20, 16}, kind, pushed, hover, focused, enabled, kFace,
                                        RGB(255, 255, 255), RGB(128, 128, 128), kWindow, kText, 0, &m_wnd);
    }

    ReadyTheme<CExtPaintManager> m_pm;
    Rec m_styles;
    CWnd m_wnd;
};

TEST_F(BaseVisualStyles, GridCellButtonsTakeTheirClassPartAndState)
{
    // The rows fix the precedence of states: disabled gives 4, pushed gives 3 even when hot, and
    // hot gives 2 even when focused. Focus gives 5 for kind 0, but a focused kind 1 stays at 1.
    // Kinds 4 and 5 ask the style for nothing and still return true.
    struct Case
    {
        int kind;
        bool pushed, hover, focused, enabled;
        std::vector<Drawn> drawn;
    } cases[] = {
        {0, false, false, false, true, {{L"BUTTON", 1, 1}}},
        {0, false, false, true, true, {{L"BUTTON", 1, 5}}},
        {0, false, true, true, true, {{L"BUTTON", 1, 2}}},
        {0, true, true, false, true, {{L"BUTTON", 1, 3}}},
        {0, false, false, false, false, {{L"BUTTON", 1, 4}}},
        {1, true, false, false, true, {{L"COMBOBOX", 1, 3}}},
        {1, false, false, true, true, {{L"COMBOBOX", 1, 1}}},
        {2, false, true, false, true, {{L"SPIN", 1, 2}}},
        {3, false, false, false, false, {{L"SPIN", 2, 4}}},
        {4, false, true, false, true, {}},
        {5, false, false, false, true, {}},
    };
    for (const Case& c : cases)
    {
        Rec::Clear();
        PaintDib dib(20, 16, kPaper);
        EXPECT_TRUE(CellButton(dib, c.kind, c.pushed, c.hover, c.focused, c.enabled));
        EXPECT_EQ(c.drawn, Rec::Draws()) << "kind " << c.kind;
        // No theme handle may stay cached after the call, whichever kind was painted.
        EXPECT_EQ(nullptr, g_PaintManagerHolder.m_themeApi.GetCachedTheme());
    }
}

TEST_F(BaseVisualStyles, AStyledCellButtonKeepsOnlyTheEllipsisAndAFailedOneIsClassic)
{
    // Styled: no face fill; the drop button's arrow belongs to the style, the ellipsis is ours.
    PaintDib drop(20, 16, kPaper);
    CellButton(drop, 1, false, false, false, true);
    EXPECT_EQ(0, ChangedPixelsIn(drop, RECT{0, 0, 20, 16}, kWindow));
    PaintDib dots(20, 16, kPaper);
    CellButton(dots, 0, false, false, false, true);
    // ChangedPixelsIn counts the pixels that differ from the given colour, so 320 minus that count
    // is the number in the text colour: 314 differing pixels would mean 6 of ink.
    EXPECT_GT(20 * 16 - ChangedPixelsIn(dots, RECT{0, 0, 20, 16}, kText), 0);
    EXPECT_EQ(kWindow, dots.Px(0, 0));

    // The style failing to draw, or not opening: the classic face, frame and glyph.
    for (int way = 0; way < 2; ++way)
    {
        // Both switches are set on each pass. The second pass turns the draw failure off again, so
        // it tests the failed open alone.
        Rec::s_drawFails = way == 0;
        Rec::s_failingClasses = {way == 1 ? L"COMBOBOX" : L""};
        PaintDib dib(20, 16, kPaper);
        CellButton(dib, 1, false, false, false, true);
        EXPECT_EQ(kFace, dib.Px(1, 1)) << way;
        EXPECT_EQ(RGB(255, 255, 255), dib.Px(0, 0)) << way;
        EXPECT_GT(20 * 16 - ChangedPixelsIn(dib, RECT{0, 0, 20, 16}, kText), 0) << way;
    }
}

// Position 50 in a range of 0 to 100 with a page of 10 keeps the thumb off both ends, so there is
// a page area on each side of it.
ScrollData ClassicBar(bool horizontal, bool enabled, int tracked, bool pressed)
{
    ScrollData d;
    d.horizontal = horizontal;
    d.enabled = enabled;
    d.barRect = horizontal ? RECT{0, 0, 200, 17} : RECT{0, 0, 17, 200};
    SCROLLINFO si = {sizeof(si), SIF_ALL, 0, 100, 10, 50, 50};
    d.Layout(si, 17, -1, 8);
    d.trackedPart = tracked;
    d.trackedPressed = pressed;
    return d;
}

TEST_F(BaseVisualStyles, TheClassicScrollBarDrawsEveryPartThroughTheStyle)
{
    // The flag is global and the loop overwrites it, so it is restored at the end. The loop uses
    // EXPECT, which carries on after a failure; a failed ASSERT would return before the restore.
    const bool vista = g_PaintManagerHolder.m_bOsVistaLater;
    // The draws must come in this order: both buttons, the page after, the page before, the thumb,
    // then one more draw with state 0. With vistaLater set, an untracked button takes 18, 19 or 20
    // while another part is tracked; without it the buttons keep 9 and 13.
    struct Case
    {
        const char* name;
        bool horizontal, enabled, vistaLater;
        int tracked;
        bool pressed;
        std::vector<Drawn> drawn;
    } cases[] = {
        {"vertical, first button pressed",
         false,
         true,
         true,
         ScrollData::kFirstButton,
         true,
         {{L"SCROLLBAR", 1, 3},
          {L"SCROLLBAR", 1, 18},
          {L"SCROLLBAR", 6, 1},
          {L"SCROLLBAR", 7, 1},
          {L"SCROLLBAR", 3, 1},
          {L"SCROLLBAR", 9, 0}}},
        {"horizontal, page after hot, older system",
         true,
         true,
         false,
         ScrollData::kPageAfter,
         false,
         {{L"SCROLLBAR", 1, 9},
          {L"SCROLLBAR", 1, 13},
          {L"SCROLLBAR", 4, 2},
          {L"SCROLLBAR", 5, 1},
          {L"SCROLLBAR", 2, 1},
          {L"SCROLLBAR", 8, 0}}},
        {"horizontal, thumb pressed, hover on the buttons",
         true,
         true,
         true,
         ScrollData::kThumb,
         true,
         {{L"SCROLLBAR", 1, 19},
          {L"SCROLLBAR", 1, 20},
          {L"SCROLLBAR", 4, 1},
          {L"SCROLLBAR", 5, 1},
          {L"SCROLLBAR", 2, 3},
          {L"SCROLLBAR", 8, 0}}},
        {"vertical, disabled: no pages, no thumb",
         false,
         false,
         true,
         ScrollData::kNone,
         false,
         {{L"SCROLLBAR", 1, 4}, {L"SCROLLBAR", 1, 8}}},
    };
    for (const Case& c : cases)
    {
        g_PaintManagerHolder.m_bOsVistaLater = c.vistaLater;
        Rec::Clear();
        PaintDib dib(200, 200, kPaper);
        ScrollData d = ClassicBar(c.horizontal, c.enabled, c.tracked, c.pressed);
        // With the bar disabled and the thumb empty, only the two buttons are asked of the style.
        if (!c.enabled)
            d.thumbRect = RECT{};
        EXPECT_TRUE(d.Paint(dib.dc(), &m_pm));
        std::vector<Drawn> drawn = Rec::Draws();
        EXPECT_EQ(c.drawn, drawn) << c.name;
        EXPECT_EQ(1, Rec::Count("close")) << c.name; // opened for the desktop window
    }
    g_PaintManagerHolder.m_bOsVistaLater = vista;
}

TEST_F(BaseVisualStyles, AScrollBarStyleThatDoesNotOpenLeavesTheClassicButtons)
{
    PaintDib styled(17, 200, kPaper), classic(17, 200, kPaper);
    ScrollData d = ClassicBar(false, true, ScrollData::kNone, false);
    d.Paint(styled.dc(), &m_pm);
    Rec::s_failingClasses = {L"SCROLLBAR"};
    // Drops the records of the styled paint, so the empty list below speaks for the second paint
    // alone.
    Rec::Clear();
    d.Paint(classic.dc(), &m_pm);
    EXPECT_TRUE(Rec::Draws().empty());
    int differ = 0;
    // Only the first button's 17 by 17 square is compared. The styled paint merely records its
    // button there, so the classic drawing must make the two differ.
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 17; ++x)
            differ += styled.Px(x, y) != classic.Px(x, y);
    EXPECT_GT(differ, 0);
}

TEST_F(BaseVisualStyles, GroupBoxesAndCheckBoxesFallBackWhenTheStyleFails)
{
    const RECT box = {0, 0, 60, 40};
    // Styled frame and caption.
    PaintDib dib(60, 40, kPaper);
    EXPECT_TRUE(m_pm.PaintGroupBoxFrame(dib.dc(), box, COLORREF(-1), &m_wnd));
    EXPECT_TRUE(m_pm.PaintGroupBoxCaption(dib.dc(), L"Group", COLORREF(-1), NULL, DT_SINGLELINE, true, box, &m_wnd));
    EXPECT_EQ((std::vector<Drawn>{{L"BUTTON", 4, 1}}), Rec::Draws());
    // Caption text is recorded apart from backgrounds. The list above still holds one entry after
    // both calls, so the caption asks for no background of its own.
    EXPECT_EQ((std::vector<Drawn>{{L"BUTTON", 4, 1}}), Rec::Draws("text"));
    EXPECT_EQ(0, ChangedPixelsIn(dib, box, kPaper));

    // The style failing: the etched frame and the caption in the button text colour.
    for (int way = 0; way < 2; ++way)
    {
        Rec::s_drawFails = way == 0;
        Rec::s_failingClasses = {way == 1 ? L"BUTTON" : L""};
        PaintDib frame(60, 40, kPaper), caption(60, 20, kPaper);
        m_pm.PaintGroupBoxFrame(frame.dc(), box, COLORREF(-1), &m_wnd);
        EXPECT_EQ(m_pm.GetColor(1032), frame.Px(30, 0)) << way;
        m_pm.PaintGroupBoxCaption(caption.dc(), L"Group", COLORREF(-1), NULL, DT_SINGLELINE, true, RECT{0, 0, 60, 20},
                                  &m_wnd);
        EXPECT_GT(60 * 20 - ChangedPixelsIn(caption, RECT{0, 0, 60, 20}, m_pm.GetColor(COLOR_BTNTEXT)), 0) << way;

        PM::CheckRadioPaintRec rec;
        rec.source = &m_wnd;
        rec.bounds = rec.boxRect = RECT{0, 0, 13, 13};
        rec.state = PM::CheckRadioPaintRec::BOX_CHECKED;
        PaintDib glyph(13, 13, kPaper);
        m_pm.PaintCheckBoxGlyph(glyph.dc(), rec);
        // Since the library paints nothing, one changed pixel is enough to show that the classic
        // glyph was drawn.
        EXPECT_GT(ChangedPixelsIn(glyph, RECT{0, 0, 13, 13}, kPaper), 0) << way;
    }
    EXPECT_EQ(nullptr, g_PaintManagerHolder.m_themeApi.GetCachedTheme());
}

} // namespace
