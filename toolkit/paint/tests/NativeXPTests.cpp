// The native look through a recording visual-style library: which class,
// part and state each operation draws, its metrics with styles on and off,
// and the base drawing it falls back to when a class or a drawing fails.
#include "RecordingVisualStyles.h"

#include <functional>

#include "toolbars/ExtBarButton.h"

namespace
{

// PM names the base manager, whose nested record types the cases fill in. The object under test is
// the derived CExtPaintManagerNativeXP.
typedef CExtPaintManager PM;
// One recorded drawing as class name, part and state. Tuples compare by value, so a whole list of
// drawings can be checked with a single EXPECT_EQ.
typedef std::tuple<std::wstring, int, int> Drawn;
typedef RecordingVisualStyles Rec;

// Fixture for all the tests here: a look to call, a recorder to ask what was drawn, a window to
// act as the source object, and a bitmap to paint on. The recorder is set and read through static
// members of Rec, so the tests share its switches within a body and must set them in the right
// order.
class NativeXP : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window has no WS_VISIBLE, so it never shows. A fatal failure in SetUp makes the
        // framework skip the test body, so no test passes a window without a handle as its source.
        ASSERT_TRUE(m_wnd.CreateEx(0, _T("STATIC"), _T(""), WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    }
    // The framework calls this even when SetUp failed; DestroyWindow on a CWnd without a handle
    // just returns FALSE.
    void TearDown() override { m_wnd.DestroyWindow(); }

    // Members are built in this order and destroyed in reverse, so the look exists before the
    // recorder and outlives it, the window and the bitmap.
    ReadyTheme<CExtPaintManagerNativeXP> m_pm;
    Rec m_styles;
    CWnd m_wnd;
    // The fill colour doubles as the reference for ChangedPixelsIn in the fallback tests: a pixel
    // counts as painted when it is no longer RGB(1, 2, 3).
    PaintDib m_dib{64, 64, RGB(1, 2, 3)};
};

// One paint call with everything but the look, device context and source object bound in. The
// lambdas take the look as auto&, which resolves to the derived type named here.
typedef std::function<void(CExtPaintManagerNativeXP&, CDC&, CObject*)> Op;

struct PartCase
{
    const char* name;
    Op op;
    // The complete list in drawing order; an empty list demands that the operation draws nothing
    // through the styles. State numbers belong to their class: disabled is 4 for SPIN but 5 for
    // the TRACKBAR thumb.
    std::vector<Drawn> drawn;
};

// Table test: each operation runs once with styles on, and its recorded drawings must match
// exactly. An extra drawing, a missing one or a changed order fails the case.
TEST_F(NativeXP, EachOperationDrawsItsClassPartAndState)
{
    // The lambdas capture this rectangle by reference, so it has to outlive the table; both live
    // until the end of the test.
    const RECT r = {2, 2, 40, 30};
    // Some rows set several flags at once to pin which state wins. The disabled horizontal spin
    // also has the flags that give pushed and hot in the two rows before it, yet it must draw
    // state 4.
    const PartCase cases[] = {
        {"spin up, hot",
         [&](auto& pm, CDC& dc, CObject* s)
         { pm.PaintSpinButton(dc, r, true, false, true, false, false, false, true, false, s); },
         {{L"SPIN", 1, 2}}},
        {"spin down, horizontal, pushed",
         [&](auto& pm, CDC& dc, CObject* s)
         { pm.PaintSpinButton(dc, r, false, true, true, false, false, true, false, false, s); },
         {{L"SPIN", 4, 3}}},
        {"spin up, horizontal, disabled",
         [&](auto& pm, CDC& dc, CObject* s)
         { pm.PaintSpinButton(dc, r, true, true, false, false, false, true, true, false, s); },
         {{L"SPIN", 3, 4}}},
        {"slider channel, vertical",
         [&](auto& pm, CDC& dc, CObject* s) { pm.PaintSliderChannel(dc, r, false, false, s); },
         {{L"TRACKBAR", 2, 1}}},
        {"thumb, horizontal, both sides",
         [&](auto& pm, CDC& dc, CObject* s)
         { pm.PaintSliderThumb(dc, r, true, false, true, true, false, false, false, s); },
         {{L"TRACKBAR", 3, 1}}},
        {"thumb, ticks at the top, focused",
         [&](auto& pm, CDC& dc, CObject* s)
         { pm.PaintSliderThumb(dc, r, true, true, false, true, false, true, false, s); },
         {{L"TRACKBAR", 5, 4}}},
        {"thumb, ticks at the bottom, hot",
         [&](auto& pm, CDC& dc, CObject* s)
         { pm.PaintSliderThumb(dc, r, true, false, false, true, false, false, true, s); },
         {{L"TRACKBAR", 4, 2}}},
        {"thumb, vertical, left, pushed",
         [&](auto& pm, CDC& dc, CObject* s)
         { pm.PaintSliderThumb(dc, r, false, true, false, true, true, false, false, s); },
         {{L"TRACKBAR", 7, 3}}},
        {"thumb, vertical, right, disabled",
         [&](auto& pm, CDC& dc, CObject* s)
         { pm.PaintSliderThumb(dc, r, false, false, false, false, false, false, false, s); },
         {{L"TRACKBAR", 8, 5}}},
        {"duration spin down, hot",
         [&](auto& pm, CDC& dc, CObject* s) { pm.PaintDurationWndSpinButton(dc, r, false, true, false, true, s); },
         {{L"SPIN", 2, 2}}},
        {"duration drop, pushed",
         [&](auto& pm, CDC& dc, CObject* s) { pm.PaintDurationWndDropButton(dc, r, true, true, false, s); },
         {{L"COMBOBOX", 1, 3}}},
        {"edit frame, read-only",
         [&](auto& pm, CDC& dc, CObject* s)
         {
             PM::ControlFramePaintRec rec(s, r, false, true, true, true);
             pm.PaintControlFrame(dc, rec);
         },
         {{L"EDIT", 1, 6}}},
        {"edit frame, focused",
         [&](auto& pm, CDC& dc, CObject* s)
         {
             // Differs from the read-only record above in its first and last flags; the state
             // moves from 6 to 5.
             PM::ControlFramePaintRec rec(s, r, true, true, true, false);
             pm.PaintControlFrame(dc, rec);
         },
         {{L"EDIT", 1, 5}}},
        {"combo frame, hot",
         [&](auto& pm, CDC& dc, CObject* s)
         {
             // The frame takes two drawings, the whole box as part 0 and then the button as part
             // 1. The button comes second because it lies on top of the box.
             PM::ComboFramePaintRec rec(s, r, true, false, true, false);
             pm.PaintComboFrame(dc, rec);
         },
         {{L"COMBOBOX", 0, 2}, {L"COMBOBOX", 1, 2}}},
        {"status bar background",
         [&](auto& pm, CDC& dc, CObject*) { pm.PaintStatusBarBackground(dc, r, NULL); },
         {{L"STATUS", 0, 0}}},
        {"status pane",
         [&](auto& pm, CDC& dc, CObject*) { pm.PaintStatusBarPane(dc, 0, r, NULL); },
         {{L"STATUS", 1, 0}}},
        {"status separator", [&](auto& pm, CDC& dc, CObject*) { pm.PaintStatusBarSeparator(dc, 0, r, r, NULL); }, {}},
        {"size grip", [&](auto& pm, CDC& dc, CObject* s) { pm.PaintResizingGripper(dc, r, s); }, {{L"STATUS", 3, 0}}},
        {"report header without a column",
         [&](auto& pm, CDC& dc, CObject* s) { pm.PaintReportGridHeaderBackground(dc, r, s); },
         {{L"HEADER", 3, 1}}},
        {"tool-bar separator, vertical",
         [&](auto& pm, CDC& dc, CObject* s) { pm.PaintSeparatorLine(dc, r, true, false, s); },
         {{L"TOOLBAR", 5, 1}}},
        {"tool-bar separator, horizontal",
         [&](auto& pm, CDC& dc, CObject* s) { pm.PaintSeparatorLine(dc, r, false, false, s); },
         {{L"TOOLBAR", 6, 1}}},
        {"menu expand button, pressed",
         [&](auto& pm, CDC& dc, CObject* s) { pm.PaintMenuExpandButton(dc, r, true, false, s); },
         {{L"TOOLBAR", 1, 3}}},
        {"caption close, hot",
         [&](auto& pm, CDC& dc, CObject* s)
         {
             // Button type 1 goes to WINDOW part 19, while type 2 in the later rows goes to the
             // TOOLBAR button part. The three flags after the type act as hot, pushed and enabled.
             PM::DockCaptionButtonPaintRec rec(s, r, 1, true, false, true, true, true, false);
             pm.PaintDockingCaptionButton(dc, rec);
         },
         {{L"WINDOW", 19, 2}}},
        {"caption close, disabled",
         [&](auto& pm, CDC& dc, CObject* s)
         {
             // Hot and pushed are both set and enabled is off: disabled must win, giving state 4
             // rather than 2 or 3.
             PM::DockCaptionButtonPaintRec rec(s, r, 1, true, true, false, true, true, false);
             pm.PaintDockingCaptionButton(dc, rec);
         },
         {{L"WINDOW", 19, 4}}},
        {"caption button, pushed",
         [&](auto& pm, CDC& dc, CObject* s)
         {
             // Pushed without hot still gives state 3, so a button held down keeps its look when
             // the pointer is not over it.
             PM::DockCaptionButtonPaintRec rec(s, r, 2, false, true, true, true, true, false);
             pm.PaintDockingCaptionButton(dc, rec);
         },
         {{L"TOOLBAR", 1, 3}}},
        {"caption button, idle: glyph only",
         [&](auto& pm, CDC& dc, CObject* s)
         {
             // With neither hot nor pushed no TOOLBAR background is drawn, hence the empty list.
             PM::DockCaptionButtonPaintRec rec(s, r, 2, false, false, true, true, true, false);
             pm.PaintDockingCaptionButton(dc, rec);
         },
         {}},
        {"tool-bar gripper, side",
         [&](auto& pm, CDC& dc, CObject* s)
         {
             PM::GripperPaintRec rec(s, r, r, false, false, true, false, _T(""), false);
             pm.PaintGripper(dc, rec);
         },
         {{L"REBAR", 1, 0}}},
        {"tool-bar gripper, across",
         [&](auto& pm, CDC& dc, CObject* s)
         {
             // The same record as the side gripper except for the third flag, which alone switches
             // REBAR from part 1 to part 2.
             PM::GripperPaintRec rec(s, r, r, false, false, false, false, _T(""), false);
             pm.PaintGripper(dc, rec);
         },
         {{L"REBAR", 2, 0}}},
        {"floating caption: the base look",
         [&](auto& pm, CDC& dc, CObject* s)
         {
             // The second flag marks the floating caption and keeps the operation away from the
             // REBAR class altogether.
             PM::GripperPaintRec rec(s, r, r, false, true, false, true, _T(""), false);
             pm.PaintGripper(dc, rec);
         },
         {}},
        {"dock bar area",
         [&](auto& pm, CDC& dc, CObject*) { pm.PaintDockBarClientArea(dc, r, NULL); },
         {{L"REBAR", 0, 0}}},
    };
    for (const PartCase& c : cases)
    {
        // Without this the list would still hold the drawings of earlier rows and the exact
        // comparison would fail.
        Rec::Clear();
        c.op(m_pm, m_dib.dc(), &m_wnd);
        EXPECT_EQ(c.drawn, Rec::Draws()) << c.name;
        // Checked after every row, so a handle that an operation leaves behind is reported under
        // that row's name instead of disturbing the next one.
        EXPECT_EQ(nullptr, g_PaintManagerHolder.m_themeApi.GetCachedTheme()) << c.name << ": left open";
    }
}

// The buttons are drawn larger than the rectangle they are given, so that their borders fall on
// the field's frame. The test pins the exact growth for each button.
TEST_F(NativeXP, DurationButtonsMeetTheFieldFrame)
{
    const RECT r = {10, 10, 30, 20};
    m_pm.PaintDurationWndSpinButton(m_dib.dc(), r, true, true, false, false, &m_wnd);
    m_pm.PaintDurationWndSpinButton(m_dib.dc(), r, false, true, false, false, &m_wnd);
    m_pm.PaintDurationWndDropButton(m_dib.dc(), r, true, false, false, &m_wnd);
    const std::vector<RECT> rects = Rec::DrawRects();
    // Fatal on purpose: the loop below indexes three entries, which a shorter list would not have.
    ASSERT_EQ(3u, rects.size());
    // From 10,10-30,20 the spin buttons grow by 1 at the left and right. The up button also moves
    // up by 1, to 9-19, and the down button moves down by 1, to 11-21. The drop button grows by 1
    // on all four sides.
    const RECT expected[3] = {{9, 9, 31, 19}, {9, 11, 31, 21}, {9, 9, 31, 21}};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(::EqualRect(&expected[i], &rects[i])) << i;
}

TEST_F(NativeXP, ProgressDrawsChunksAcrossTheFilledLengthOnly)
{
    // A chunk of 6 and a space of 2 make a step of 8 from one chunk to the next.
    Rec::s_ints = {{TMT_PROGRESSCHUNKSIZE, 6}, {TMT_PROGRESSSPACESIZE, 2}};
    // Position 50 of range 100 over a width of 44 gives the filled length of 22.
    PM::ProgressPaintRec rec(50, 100, RECT{0, 0, 44, 10}, true, false, true, NULL);
    EXPECT_TRUE(m_pm.PaintProgressBar(m_dib.dc(), rec));
    // Filled 22 of 44; chunks start 2 in: 2-8, 10-16, 18-24 (clipped at 24).
    const std::vector<Drawn> drawn = {
        {L"PROGRESS", 1, 0}, {L"PROGRESS", 3, 0}, {L"PROGRESS", 3, 0}, {L"PROGRESS", 3, 0}};
    EXPECT_EQ(drawn, Rec::Draws());
    const std::vector<RECT> rects = Rec::DrawRects();
    ASSERT_EQ(4u, rects.size());
    // Entry 0 is the bar, so entry 3 is the third chunk: 2 + 2 * 8 = 18.
    EXPECT_EQ(18, rects[3].left);
    // One close for four drawings: the bar and its chunks share a single opened class.
    EXPECT_EQ(1, Rec::Count("close"));

    // Without chunk metrics only the bar; range 0 fills nothing; a failing class: not painted.
    Rec::Clear();
    Rec::s_ints.clear();
    EXPECT_TRUE(m_pm.PaintProgressBar(m_dib.dc(), rec));
    // The record still says half full, so the single drawing shows that missing chunk sizes stop
    // the chunks, not an empty bar.
    EXPECT_EQ(1u, Rec::Draws().size());
    Rec::s_ints = {{TMT_PROGRESSCHUNKSIZE, 6}, {TMT_PROGRESSSPACESIZE, 2}};
    Rec::Clear();
    // Range 0 must not be used as a divisor, even with position 5. The first flag is now false,
    // which also moves the bar from part 1 to part 2.
    PM::ProgressPaintRec empty(5, 0, RECT{0, 0, 44, 10}, false, false, true, NULL);
    EXPECT_TRUE(m_pm.PaintProgressBar(m_dib.dc(), empty));
    EXPECT_EQ((std::vector<Drawn>{{L"PROGRESS", 2, 0}}), Rec::Draws());
    Rec::s_failingClasses = {L"PROGRESS"};
    // FALSE tells the caller that nothing was painted, which differs from the status bar
    // operations: those answer TRUE when their class does not open.
    EXPECT_FALSE(m_pm.PaintProgressBar(m_dib.dc(), rec));
    Rec::SetThemed(false);
    // The class could open again from here on, so the FALSE below comes from the styles being off.
    Rec::s_failingClasses.clear();
    Rec::Clear();
    EXPECT_FALSE(m_pm.PaintProgressBar(m_dib.dc(), rec));
    EXPECT_EQ(0, Rec::Count("open"));
}

// With styles off, a class that does not open or a drawing that fails, the
// base body paints: pixels change and no theme handle stays open.
TEST_F(NativeXP, FailedStylesFallBackToTheBaseDrawing)
{
    const RECT r = {4, 4, 40, 30};
    struct Case
    {
        const char* name;
        // The class that refuses to open in the second way; the other two ways ignore it.
        const wchar_t* cls;
        Op op;
    } cases[] = {
        {"spin", L"SPIN",
         [&](auto& pm, CDC& dc, CObject* s)
         { pm.PaintSpinButton(dc, r, true, false, true, false, false, false, false, false, s); }},
        {"slider channel", L"TRACKBAR",
         [&](auto& pm, CDC& dc, CObject* s) { pm.PaintSliderChannel(dc, r, true, false, s); }},
        {"slider thumb", L"TRACKBAR",
         [&](auto& pm, CDC& dc, CObject* s)
         { pm.PaintSliderThumb(dc, r, true, false, true, true, false, false, false, s); }},
        {"duration spin", L"SPIN",
         [&](auto& pm, CDC& dc, CObject* s) { pm.PaintDurationWndSpinButton(dc, r, true, true, false, false, s); }},
        {"separator", L"TOOLBAR", [&](auto& pm, CDC& dc, CObject* s) { pm.PaintSeparatorLine(dc, r, true, false, s); }},
        {"caption close", L"WINDOW",
         [&](auto& pm, CDC& dc, CObject* s)
         {
             PM::DockCaptionButtonPaintRec rec(s, r, 1, false, false, true, true, true, false);
             pm.PaintDockingCaptionButton(dc, rec);
         }},
    };
    for (const Case& c : cases)
        for (int way = 0; way < 3; ++way)
        {
            // All three switches are set afresh on each pass, because they would otherwise carry
            // over from the way or case before.
            Rec::SetThemed(way != 0);
            Rec::s_failingClasses.clear();
            // The base bodies of thumbs and duration buttons draw through buttons and spins.
            if (way == 1)
                Rec::s_failingClasses = {c.cls, L"BUTTON", L"SPIN"};
            Rec::s_drawFails = way == 2;
            Rec::Clear();
            // Restores the reference colour, so the count below sees this pass alone.
            m_dib.Fill(RGB(1, 2, 3));
            c.op(m_pm, m_dib.dc(), &m_wnd);
            EXPECT_GT(ChangedPixelsIn(m_dib, r, RGB(1, 2, 3)), 0) << c.name << " way " << way;
            // The duration spin's base body asks the spin part again.
            if (way == 0)
            {
                // With styles off the look must not even try to open a class.
                EXPECT_EQ(0, Rec::Count("open")) << c.name;
            }
            else
            {
                // A lower bound rather than an exact count, since a base body may draw through
                // further styled parts and open classes of its own.
                EXPECT_LE(1, Rec::Count("open")) << c.name << " way " << way;
            }
            // Holds for the failing ways too: giving up after a failed drawing still has to
            // release the handle.
            EXPECT_EQ(nullptr, g_PaintManagerHolder.m_themeApi.GetCachedTheme()) << c.name;
        }
}

TEST_F(NativeXP, StatusAndFrameOperationsAnswerAsTheStylesAllow)
{
    const RECT r = {0, 0, 30, 20};
    CDC& dc = m_dib.dc();
    // A class that does not open still counts as painted for the status bar.
    Rec::s_failingClasses = {L"STATUS"};
    EXPECT_TRUE(m_pm.PaintStatusBarBackground(dc, r, NULL));
    EXPECT_TRUE(m_pm.PaintStatusBarPane(dc, 0, r, NULL));
    EXPECT_TRUE(m_pm.PaintStatusBarSeparator(dc, 0, r, r, NULL));
    Rec::SetThemed(false);
    // STATUS is still on the failing list, but that alone gave TRUE above, so FALSE here is the
    // effect of the styles being off. A caller can tell the two situations apart.
    EXPECT_FALSE(m_pm.PaintStatusBarBackground(dc, r, NULL));
    EXPECT_FALSE(m_pm.PaintStatusBarPane(dc, 0, r, NULL));
    EXPECT_FALSE(m_pm.PaintStatusBarSeparator(dc, 0, r, r, NULL));

    // The combo frame without the button's size draws nothing but closes the class.
    Rec::SetThemed(true);
    Rec::Clear();
    Rec::s_sizeFails = true;
    PM::ComboFramePaintRec combo(&m_wnd, r, false, false, true, false);
    m_pm.PaintComboFrame(dc, combo);
    EXPECT_TRUE(Rec::Draws().empty());
    // The early exit for the missing size must take the same closing step as a full drawing.
    EXPECT_EQ(1, Rec::Count("close"));
}

// Runs the same queries with styles on and then off, so every expected value stands beside its
// counterpart. The last part keeps styles on but withholds part sizes.
TEST_F(NativeXP, MetricsFollowTheStyles)
{
    CDC& dc = m_dib.dc();
    // Turns a RECT into a vector, which compares by value and prints its four numbers when an
    // expectation fails.
    auto rect = [](const RECT& r) { return std::vector<LONG>{r.left, r.top, r.right, r.bottom}; };
    for (bool on : {true, false})
    {
        Rec::SetThemed(on);
        // Scratch space for the calls that want a buffer. Each result is copied by the rect helper
        // before the next call, so one variable serves them all.
        RECT m;
        EXPECT_EQ(on ? 19 : 15, m_pm.GetDurationWndSpinButtonWidth(&m_wnd)) << on;
        EXPECT_EQ(on ? 17 : 15, m_pm.GetDurationWndDropButtonWidth(&m_wnd)) << on;
        EXPECT_EQ(on ? rect({0, 0, 0, 0}) : rect({1, 1, 1, 1}), rect(m_pm.GetDurationWndMargins(m))) << on;
        EXPECT_EQ(on ? rect({1, 0, 0, 0}) : rect({1, 1, 1, 1}), rect(m_pm.GetDurationWndButtonMargins(m))) << on;
        EXPECT_EQ(on ? rect({0, 1, 1, 1}) : rect({0, 3, 3, 3}), rect(m_pm.GetSpinButtonMargins(true, false, false)))
            << on;
        // The third flag adds 2 at the left edge and leaves the other sides alone, with styles on
        // and off alike.
        EXPECT_EQ(on ? rect({2, 1, 1, 1}) : rect({2, 3, 3, 3}), rect(m_pm.GetSpinButtonMargins(true, false, true)))
            << on;
        EXPECT_EQ(on ? rect({1, 1, 1, 1}) : rect({2, 2, 2, 2}), rect(m_pm.GetMenuBorderMetrics(m))) << on;
        EXPECT_EQ(rect({0, 1, 1, 1}), rect(m_pm.GetPaddingRect(m)));
        // The expected width is read from the running system and scaled by the look itself, so the
        // test does not depend on the machine's scroll bar size.
        EXPECT_EQ(on ? m_pm.ScaleByDpi(::GetSystemMetrics(SM_CXHTHUMB), 0) : m_pm.ScaleByDpi(15, 0),
                  m_pm.GetDropDownButtonWidth());

        SIZE size = {};
        EXPECT_EQ(on, m_pm.CalcContentExpandButtonSize(size, SIZE{100, 24}, dc, true, NULL));
        if (on)
        {
            // The size is checked only after a TRUE answer, as the call returns FALSE with styles
            // off.
            EXPECT_EQ(15, size.cx);
        }
        // Starts at the value expected with styles off, so a call that answers FALSE must leave it
        // at 6.
        int gap = 6;
        EXPECT_EQ(on, m_pm.GetTabWndFrameGap(gap, 0, NULL));
        EXPECT_EQ(on ? 1 : 6, gap);
        EXPECT_EQ(on, m_pm.IsTabItemHoverPainted(NULL));
        // No expected margin is -1, so a value the call forgets to set shows up in either mode.
        int lead = -1, trail = -1, edge = -1;
        m_pm.GetTabStripMargins(NULL, lead, trail, edge);
        EXPECT_EQ(on ? std::vector<int>({0, 0, 0}) : std::vector<int>({4, 2, 2}),
                  std::vector<int>({lead, trail, edge}));
        // With styles on the item grows from 50 to 54 wide and from 10 to 19 high; with styles off
        // it stays as it was.
        SIZE item = {50, 10};
        m_pm.AdjustTabItemSize(NULL, NULL, dc, item);
        EXPECT_EQ(on ? 54 : 50, item.cx);
        EXPECT_EQ(on ? 19 : 10, item.cy);
    }
    // A missing part size keeps the defaults.
    Rec::SetThemed(true);
    Rec::s_sizeFails = true;
    EXPECT_EQ(15, m_pm.GetDurationWndSpinButtonWidth(&m_wnd));
    EXPECT_EQ(15, m_pm.GetDurationWndDropButtonWidth(&m_wnd));
    SIZE item = {50, 10};
    m_pm.AdjustTabItemSize(NULL, NULL, dc, item);
    // Neither the styled 19 nor the untouched 10: without a part size the height still rises to a
    // default of 18.
    EXPECT_EQ(18, item.cy);
}

TEST_F(NativeXP, TheCaptionButtonTakesTheSmallCloseSizeAtTheCaptionEnd)
{
    const RECT caption = {0, 0, 100, 20};
    RECT r = {};
    EXPECT_TRUE(m_pm.CalcDockingCaptionButtonRect(r, caption, NULL, NULL, NULL));
    // The button is 17 wide and 19 high, with its right edge 2 inside the caption's 100. It is not
    // cut to the caption: the bottom, 22, lies below the caption's 20.
    EXPECT_EQ((std::vector<LONG>{81, 3, 98, 22}), (std::vector<LONG>{r.left, r.top, r.right, r.bottom}));
    // The size query is recorded as well, and asks for the part in state 1.
    EXPECT_EQ((std::vector<Drawn>{{L"WINDOW", 19, 1}}), Rec::Draws("size"));
    // No class: an empty button at the same place.
    Rec::s_failingClasses = {L"WINDOW"};
    EXPECT_TRUE(m_pm.CalcDockingCaptionButtonRect(r, caption, NULL, NULL, NULL));
    EXPECT_EQ(r.left, r.right);
    Rec::SetThemed(false);
    // WINDOW still fails to open here, which gave TRUE above; it is the styles being off that
    // turns the answer to FALSE.
    EXPECT_FALSE(m_pm.CalcDockingCaptionButtonRect(r, caption, NULL, NULL, NULL));
}

// The same neutral record is sent through two kinds of source object, which decide between the
// BUTTON and TOOLBAR classes. The rows then switch on single flags or mixes of them.
TEST_F(NativeXP, PushButtonsWearTheButtonOrToolBarPartOfTheirKind)
{
    CExtBarButton barButton; // a tool-bar button without a bar
    struct Case
    {
        const char* name;
        bool bar;
        // Changes the neutral record, so a row names just the flags it is about. Mixes show the
        // precedence: disabled beats hot, and on a bar pushed with checked draws 5, not the 3 of
        // pushed alone.
        std::function<void(PM::PushButtonPaintRec&)> set;
        // A split button draws its main part and then its arrow part. With the arrow pushed the
        // main part looks hot, so the pair is 3 in state 2 and 4 in state 3.
        std::vector<Drawn> drawn;
    } cases[] = {
        {"dialog, idle", false, [](auto&) {}, {{L"BUTTON", 1, 1}}},
        {"dialog, default", false, [](auto& r) { r.defaultButton = true; }, {{L"BUTTON", 1, 5}}},
        {"dialog, hot and focused", false, [](auto& r) { r.hover = r.focused = true; }, {{L"BUTTON", 1, 2}}},
        {"dialog, indeterminate", false, [](auto& r) { r.indeterminate = true; }, {{L"BUTTON", 1, 3}}},
        {"dialog, disabled", false, [](auto& r) { r.enabled = false, r.hover = true; }, {{L"BUTTON", 1, 4}}},
        {"bar, idle", true, [](auto&) {}, {{L"TOOLBAR", 1, 1}}},
        {"bar, hot checked", true, [](auto& r) { r.hover = r.checked = true; }, {{L"TOOLBAR", 1, 6}}},
        {"bar, pushed checked", true, [](auto& r) { r.pushed = r.checked = true; }, {{L"TOOLBAR", 1, 5}}},
        {"bar, pushed", true, [](auto& r) { r.pushed = true; }, {{L"TOOLBAR", 1, 3}}},
        {"bar, split, hot",
         true,
         [](auto& r) { r.dropDown = r.separateDropDown = r.hover = true; },
         {{L"TOOLBAR", 3, 2}, {L"TOOLBAR", 4, 2}}},
        {"bar, split, drop pushed",
         true,
         [](auto& r) { r.dropDown = r.separateDropDown = r.dropDownPushed = true; },
         {{L"TOOLBAR", 3, 2}, {L"TOOLBAR", 4, 3}}},
        {"bar, split, disabled",
         true,
         [](auto& r) { r.dropDown = r.separateDropDown = true, r.enabled = false; },
         {{L"TOOLBAR", 3, 4}, {L"TOOLBAR", 4, 4}}},
        {"bar, drop-down, checked, drop pushed",
         true,
         [](auto& r) { r.dropDown = r.checked = r.dropDownPushed = true; },
         {{L"TOOLBAR", 2, 6}, {L"TOOLBAR", 4, 1}}},
        {"bar, drop-down without arrow", true, [](auto& r) { r.dropDown = r.hideDropDownArrow = true; }, {}},
    };
    for (const Case& c : cases)
    {
        Rec::Clear();
        // The two arms have different pointer types, so one is cast to the common base to give the
        // conditional a single type.
        CObject* source = c.bar ? static_cast<CObject*>(&barButton) : &m_wnd;
        // Built anew for every row, so flags set by one row cannot leak into the next.
        PM::PushButtonPaintRec rec(source, true, RECT{0, 0, 40, 20}, _T(""), NULL, false, false, false, false, true,
                                   true, false, false, 0, NULL, false, 0, false);
        c.set(rec);
        m_pm.PaintPushButton(m_dib.dc(), rec);
        EXPECT_EQ(c.drawn, Rec::Draws()) << c.name;
        EXPECT_EQ(nullptr, g_PaintManagerHolder.m_themeApi.GetCachedTheme()) << c.name;
    }

    // A dialog button the style cannot draw, or with styles off, is the classic button.
    for (int way = 0; way < 2; ++way)
    {
        // Way 0 has styles on with a failing drawing. In way 1 the styles are off, and the failing
        // switch set below no longer matters.
        Rec::SetThemed(way == 0);
        Rec::s_drawFails = true;
        // Both ways paint on the same bitmap; without the refill the second could pass on the
        // pixels of the first.
        m_dib.Fill(RGB(1, 2, 3));
        PM::PushButtonPaintRec rec(&m_wnd, true, RECT{0, 0, 40, 20}, _T(""), NULL, false, false, false, false, true,
                                   true, false, false, 0, NULL, false, 0, false);
        m_pm.PaintPushButton(m_dib.dc(), rec);
        EXPECT_GT(ChangedPixelsIn(m_dib, RECT{0, 0, 40, 20}, RGB(1, 2, 3)), 0) << way;
    }
}

} // namespace
