// Button sizes, placing buttons in a docked bar (hiding behind the chevron,
// centring) and painting into a memory bitmap.
#include "ToolBarFixture.h"

#include "PaintManager.h"

#include <functional>

namespace
{

// Each test builds a real frame with a docked bar through f.Create, changes one thing and compares
// sizes, rectangles, visibility or pixels with expected values. Measure asks one button for its
// size, while Shown reads the outcome of the last layout pass over the whole bar. The painting
// tests render the bar into a memory bitmap and often compare it with a reference that the paint
// manager draws directly. A test may also swap the global paint manager, and that swap ends with
// the test body, while the bar still exists. TearDown then destroys the frame and resets the
// static icon-size flag, so no state passes to the next test.
class LayoutTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // The flag is static and outlives the bar. Resetting it here covers a test that returns
        // early with large icons still on.
        CExtToolControlBar::g_bLargeIcons = false;
        f.Destroy();
    }
    // Only the size is asked for and no position is assigned. With horz true the button is
    // measured for a row, with false for a column.
    CSize Measure(CExtBarButton* b, bool horz = true)
    {
        CClientDC dc(f.pBar);
        return b->CalculateLayout(dc, f.pBar->GetDefaultButtonSize(), horz);
    }
    // Indices of the shown (visible, laid out) buttons, chevron excluded.
    std::vector<int> Shown() const
    {
        // The values are indices into the bar's own list and include separators, so the first or
        // last entry could be one unless the layout hides it.
        std::vector<int> v;
        for (int i = 0; i < f.pBar->GetButtonsCount(); i++)
            if (!f.pBar->IsContentExpandButton(i) && f.pBar->GetButtonPtr(i)->IsVisible())
                v.push_back(i);
        return v;
    }
    ToolBarFrame f;
};

TEST_F(LayoutTest, ButtonSizesFollowIconMarginsArrowSeparatorAndHostedControl)
{
    f.Create();
    CExtBarButton* open = f.Button(ID_TB_OPEN);
    EXPECT_EQ(CSize(23, 22), Measure(open)) << "16 + 2 + 2 + 1 + 1 = 22, less than the default 23";
    EXPECT_EQ(CSize(6, 22), Measure(f.pBar->GetButtonPtr(2))) << "separator across a row";
    EXPECT_EQ(CSize(23, 6), Measure(f.pBar->GetButtonPtr(2), false)) << "separator in a column";

    // This button lives on the stack and is never inserted in the bar. Measuring needs only the
    // bar as its parent.
    CExtBarButton unknown(f.pBar, 0x7777);
    EXPECT_EQ(CSize(23, 22), Measure(&unknown)) << "unknown command keeps the pre-computed size";

    // The plain button is 23 wide, so with the arrow's 11 it measures 34. The height stays at 22.
    ASSERT_TRUE(f.pBar->SetButtonMenu(f.pBar->CommandToIndex(ID_TB_SAVE),
                                      ::LoadMenu(::GetModuleHandle(NULL), MAKEINTRESOURCE(IDR_DROP_MENU)), true));
    EXPECT_EQ(CSize(34, 22), Measure(f.Button(ID_TB_SAVE))) << "the arrow adds 11";

    // The flag is read when a button is measured: the same button goes from 23 x 22 to 38 x 38
    // without a reload or a new layout in between.
    CExtToolControlBar::g_bLargeIcons = true;
    EXPECT_EQ(CSize(38, 38), Measure(open));
    CExtToolControlBar::g_bLargeIcons = false;

    // The control carries the button's own command id, which SetButtonCtrl requires. Its width of
    // 120 replaces the default 23, but its height of 21 is below the default 22, so 22 remains.
    CWnd* ctrl = new CWnd;
    ASSERT_TRUE(ctrl->Create(_T("STATIC"), NULL, WS_CHILD, CRect(0, 0, 120, 21), f.pBar, ID_TB_CUT));
    ASSERT_TRUE(f.pBar->SetButtonCtrl(f.pBar->CommandToIndex(ID_TB_CUT), ctrl));
    EXPECT_EQ(CSize(120, 22), Measure(f.Button(ID_TB_CUT)));
}

// Buttons: open, save, | cut, copy, | paste, print.
TEST_F(LayoutTest, HitTestingSkipsSeparatorsAndTheNearestSearchPrefersButtonsInLine)
{
    f.Create();
    CExtToolControlBar* bar = f.pBar;
    // Indices here are open 0, save 1, separator 2, cut 3, copy 4, separator 5, paste 6, print 7
    // and the chevron 8.
    const CRect sep = bar->GetButtonPtr(2)->Rect(), cut = f.Button(ID_TB_CUT)->Rect();
    const CRect open = f.Button(ID_TB_OPEN)->Rect();
    const int cutIndex = bar->CommandToIndex(ID_TB_CUT);
    // A point 60 pixels below cut lies in no button, so an exact search gives -1, while the
    // nearest search falls back to the closest centre. A point 300 pixels left of open but level
    // with it finds open, index 0, because that button is in line.
    struct Case
    {
        CPoint point;
        UINT excluded;
        bool nearest;
        int expected;
    } cases[] = {
        {sep.CenterPoint(), 0, false, 2},
        {sep.CenterPoint(), CExtBarButton::kStyleSeparator, false, -1},
        {CPoint(cut.CenterPoint().x, cut.bottom + 60), 0, false, -1},
        {CPoint(cut.CenterPoint().x, cut.bottom + 60), 0, true, cutIndex}, // closest centre
        {CPoint(open.left - 300, open.CenterPoint().y), 0, true, 0},       // in line
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, bar->FindButtonByPoint(c.point.x, c.point.y, 0, c.excluded, c.nearest))
            << c.point.x << "," << c.point.y;
    // The plain hit test takes no exclusion mask and leaves separators out by itself, although the
    // search above returned 2 for the same point.
    EXPECT_EQ(-1, bar->HitTestButton(sep.CenterPoint().x, sep.CenterPoint().y));
    // A separator before a hidden button is no candidate at all.
    bar->GetButtonPtr(3)->ModifyStyle(CExtBarButton::kStyleHidden);
    // The same call returned 2 before cut, the button right after the separator, got the hidden
    // style. No layout pass runs in between, so the search itself looks at the neighbour.
    EXPECT_EQ(-1, bar->FindButtonByPoint(sep.CenterPoint().x, sep.CenterPoint().y, 0, 0, false));
}

TEST_F(LayoutTest, AHostedControlIsCentredAcrossItsButton)
{
    f.Create();
    const int index = f.pBar->CommandToIndex(ID_TB_CUT);
    CExtBarButton* b = f.pBar->GetButtonPtr(index);
    // One height leaves an even remainder and the other an odd one. For 20 the top is 4 + 6 / 2 =
    // 7, for 21 it is 4 + 5 / 2 = 6, so the odd pixel goes below the control.
    for (int h : {20, 21})
    {
        // On the second pass the new control replaces the first, which the button destroys and
        // deletes.
        CWnd* ctrl = new CWnd;
        ASSERT_TRUE(ctrl->Create(_T("STATIC"), NULL, WS_CHILD, CRect(0, 0, 50, h), f.pBar, ID_TB_CUT));
        ASSERT_TRUE(f.pBar->SetButtonCtrl(index, ctrl));
        // The rectangle is set by hand, so the control has to follow its button without a layout
        // pass of the bar.
        b->SetRect(CRect(10, 4, 60, 30)); // 26 high
        CRect rc;
        ctrl->GetWindowRect(&rc);
        // GetWindowRect answers in screen coordinates, while button rectangles are in the bar's
        // client coordinates.
        f.pBar->ScreenToClient(&rc);
        EXPECT_EQ(4 + (26 - h) / 2, rc.top) << h;
        // The control was created without WS_VISIBLE, so it is visible only if hosting it has
        // shown it.
        EXPECT_TRUE(ctrl->IsWindowVisible());
    }
}

TEST_F(LayoutTest, ANarrowDockedBarHidesTrailingButtonsBehindTheChevronInBarOrder)
{
    f.Create(600);
    // These are six commands and two separators, since Shown leaves the chevron out.
    EXPECT_EQ(8u, Shown().size()) << "everything fits at 600 pixels";
    // Room for about four buttons: the rest goes behind the chevron.
    CRect rcClient;
    f.pBar->GetClientRect(&rcClient);
    f.pBar->SetWindowPos(NULL, 0, 0, 100, rcClient.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    f.pBar->RecalcButtonPositions();
    const std::vector<int> shown = Shown();
    ASSERT_FALSE(shown.empty());
    // A separator at either end would divide nothing, so the layout must not leave one as the
    // first or last shown item.
    EXPECT_FALSE(f.pBar->GetButtonPtr(shown.front())->IsSeparator());
    EXPECT_FALSE(f.pBar->GetButtonPtr(shown.back())->IsSeparator());
    CExtBarContentExpandButton* ce = f.pBar->GetContentExpandButton();
    ASSERT_NE(nullptr, ce);
    EXPECT_TRUE(ce->IsVisible());
    // The client rectangle is read again because the bar has been narrowed since the first call.
    f.pBar->GetClientRect(&rcClient);
    EXPECT_EQ(rcClient.right, ce->Rect().right) << "the chevron sits at the far end";
    // Hidden: every button not shown, in bar order, with a separator between
    // groups that a separator divides in the bar.
    std::vector<UINT> hidden;
    for (INT_PTR i = 0; i < ce->m_arrHidden.GetSize(); i++)
        hidden.push_back(ce->m_arrHidden[i]->GetCmdID());
    std::vector<UINT> expected;
    // Starting right after the last shown index relies on the hidden buttons being one unbroken
    // run at the end of the bar.
    const int firstHidden = shown.back() + 1;
    // The bound stops one short of the count because the chevron is the last item and never hides
    // behind itself.
    for (int i = firstHidden; i < f.pBar->GetButtonsCount() - 1; i++)
    {
        const UINT id = f.pBar->GetButtonID(i);
        // Id 0 marks a separator. It is kept only after a real command, so the list never starts
        // with one or holds two in a row. If save were the last one shown, the separator at 2
        // would be skipped and the list would be cut, copy, 0, paste, print.
        if (id != 0 || (!expected.empty() && expected.back() != 0))
            expected.push_back(id);
    }
    EXPECT_EQ(expected, hidden);
    // Without a separator among the hidden buttons, the comparison above would say nothing about
    // how groups are divided.
    EXPECT_NE(expected.end(), std::find(expected.begin(), expected.end(), 0u)) << "the case needs two groups";
}

TEST_F(LayoutTest, AHiddenStyleButtonNeverShowsNorGoesBehindTheChevron)
{
    f.Create(600);
    f.Button(ID_TB_PASTE)->ModifyStyle(CExtBarButton::kStyleHidden);
    CRect rcClient;
    f.pBar->GetClientRect(&rcClient);
    // 60 pixels cannot hold the remaining 23-pixel buttons, so the list behind the chevron is in
    // use when paste is looked for in it.
    f.pBar->SetWindowPos(NULL, 0, 0, 60, rcClient.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    f.pBar->RecalcButtonPositions();
    EXPECT_FALSE(f.Button(ID_TB_PASTE)->IsVisible());
    CExtBarContentExpandButton* ce = f.pBar->GetContentExpandButton();
    for (INT_PTR i = 0; i < ce->m_arrHidden.GetSize(); i++)
        EXPECT_NE(ID_TB_PASTE, ce->m_arrHidden[i]->GetCmdID());
}

TEST_F(LayoutTest, ASingleRowIsCentredAcrossTheBarPlusTheThemesOffset)
{
    f.Create(600);
    CRect rcClient;
    f.pBar->GetClientRect(&rcClient);
    // The theme may shift the row, so its offset is added to the centred position instead of being
    // taken as zero.
    const CSize offset = f.pBar->GetPaintManager()->GetToolBarButtonOffset(true);
    // Checking the first and the last button shows that the whole row sits at one height. In a
    // client area 26 high the top would be (26 - 22) / 2 = 2 plus the offset.
    for (UINT id : {ID_TB_OPEN, ID_TB_PRINT})
    {
        const CRect rc = f.Button(id)->Rect();
        EXPECT_EQ((rcClient.Height() - 22) / 2 + offset.cy, rc.top) << id;
    }
    // Buttons follow each other; a separator takes 6 pixels.
    EXPECT_EQ(f.Button(ID_TB_OPEN)->Rect().right, f.Button(ID_TB_SAVE)->Rect().left);
    EXPECT_EQ(f.Button(ID_TB_SAVE)->Rect().right + 6, f.Button(ID_TB_CUT)->Rect().left);
}

TEST_F(LayoutTest, TheMinimumDockedLengthIsChevronPlusTheSmallestButtonPlusBorders)
{
    f.Create(600);
    // Window width minus client width is what the non-client area takes, so the expected value
    // follows the bar's real borders. To that come 11 for the chevron and 23 for a button, 34
    // together.
    CRect rcWnd, rcClient;
    f.pBar->GetWindowRect(&rcWnd);
    f.pBar->GetClientRect(&rcClient);
    const CSize min = f.pBar->GetMinDockedSize(true);
    EXPECT_EQ(11 + 23 + rcWnd.Width() - rcClient.Width(), min.cx);
}

TEST_F(LayoutTest, AFloatingBarWrapsToTheNarrowestWidthThatKeepsItsRowCount)
{
    f.Create(600);
    f.pBar->FloatControlBar(CPoint(100, 100));
    // Messages left over from floating are handled before the state of the bar is read.
    PumpPending();
    ASSERT_TRUE(f.pBar->IsFloating());
    EXPECT_EQ(2, f.pBar->GetWrapKind());
    // By width: 70 pixels hold three 22-pixel buttons per row.
    f.pBar->WrapToLength(70, false);
    // A button with wrap mark 2 ends its row, so the count starts at 1 and one mark makes two
    // rows.
    int rows = 1;
    for (int i = 0; i < f.pBar->GetButtonsCount(); i++)
        rows += f.pBar->GetButtonPtr(i)->IsWrap(2) ? 1 : 0;
    EXPECT_LE(2, rows);
    // The first argument is the upper limit: the wrapped width may be 70 or less.
    EXPECT_GE(70, f.pBar->CalcWrappedSize(false).cx);
    // By height: the width grows until the wrapped height fits.
    f.pBar->WrapToLength(50, true);
    // Subtracting 1 allows one pixel of slack, so a calculated height of 51 still passes for a
    // requested 50.
    EXPECT_GE(50, f.pBar->CalcWrappedSize(false).cy - 1);
    // A floating bar paints no chevron.
    f.pBar->RecalcButtonPositions();
    EXPECT_FALSE(f.pBar->GetContentExpandButton()->IsVisible());
}

class PaintTest : public LayoutTest
{
protected:
    // The bar painted into a bitmap of its client size.
    std::unique_ptr<BarBitmap> Paint()
    {
        CRect rc;
        f.pBar->GetClientRect(&rc);
        // The bitmap starts out filled with magenta, so any pixel the bar leaves unpainted can be
        // recognised. It has the client size, and button rectangles therefore address its pixels
        // directly.
        auto bmp = std::make_unique<BarBitmap>(rc.Width(), rc.Height());
        // DoPaint is called directly, so the result needs no paint message and does not depend on
        // what covers the window.
        f.pBar->DoPaint(&bmp->m_dc);
        return bmp;
    }
};

TEST_F(PaintTest, TheSeparatorLineIsDrawnWhereTheLayoutPutIt)
{
    f.Create(600);
    const CRect sep = f.pBar->GetButtonPtr(2)->Rect();
    EXPECT_EQ(6, sep.Width());
    auto bar = Paint();
    // The theme's own line across the row: the strip shortened by 2 at both ends.
    CRect client;
    f.pBar->GetClientRect(&client);
    // The reference has the same size as the bar's bitmap, so the separator's rectangle picks the
    // same pixels in both.
    BarBitmap ref(client.Width(), client.Height());
    f.pBar->PaintBackground(ref.m_dc);
    CRect line = sep;
    line.DeflateRect(0, 2);
    f.pBar->GetPaintManager()->PaintSeparatorLine(ref.m_dc, line, true, true, f.pBar);
    EXPECT_EQ(ref.Pixels(sep), bar->Pixels(sep));
    // Both bitmaps start out magenta, so the comparison alone would also pass if neither had been
    // painted at all.
    EXPECT_NE(RGB(255, 0, 255), bar->Px(sep.left, sep.top)) << "the background was painted";
}

TEST_F(PaintTest, AHotButtonIsPaintedDifferentlyFromANormalOne)
{
    f.Create(600);
    CExtBarButton* b = f.Button(ID_TB_CUT);
    const CRect rc = b->Rect();
    // The temporary bitmap lives until the end of the statement, and Pixels returns its own copy
    // of the colours.
    const std::vector<COLORREF> normal = Paint()->Pixels(rc);
    // The hover state is set on the button itself, so the pointer does not have to move.
    b->SetHover(true);
    const std::vector<COLORREF> hot = Paint()->Pixels(rc);
    b->SetHover(false);
    EXPECT_NE(normal, hot);
    EXPECT_EQ(normal, Paint()->Pixels(rc)) << "back to normal";
    // A pressed and a disabled button each look different again.
    b->ModifyStyle(CExtBarButton::kStyleDisabled);
    EXPECT_NE(normal, Paint()->Pixels(rc));
}

TEST_F(PaintTest, TheChevronPaintsWhatThePaintManagerGivesForNothingHidden)
{
    f.Create(600);
    CExtBarContentExpandButton* ce = f.pBar->GetContentExpandButton();
    // The reference below is drawn for an empty list, so the comparison has meaning only while
    // nothing is hidden.
    ASSERT_EQ(0, ce->m_arrHidden.GetSize());
    const CRect rc = ce->Rect();
    auto bar = Paint();
    // The same background, then the theme's chevron for "nothing hidden".
    CRect client;
    f.pBar->GetClientRect(&client);
    BarBitmap ref(client.Width(), client.Height());
    // The background goes down first, so pixels that the chevron leaves alone match as well.
    f.pBar->PaintBackground(ref.m_dc);
    f.pBar->GetPaintManager()->PaintToolbarExpandButton(ref.m_dc, rc, true, true, true, false, false, ce, 0, true);
    EXPECT_EQ(ref.Pixels(rc), bar->Pixels(rc));
}

// A theme whose every look change fades in five steps.
class FadingTheme : public CExtPaintManager
{
public:
    // All arguments are ignored, so every button and every kind of change gets the same fade. The
    // static object keeps the returned pointer valid after the call.
    const CExtAnimationParameters* GetAnimationParameters(int, CObject*, LPARAM, LPARAM) const override
    {
        static const CExtAnimationParameters five(5, 40);
        return &five;
    }
};

// Installs a theme for the test and puts the base theme back.
class ThemeScope
{
public:
    explicit ThemeScope(CExtPaintManager* pm) { g_PaintManagerHolder.InstallPaintManager(pm); }
    // A new base theme is installed rather than the one found at the start, so nested scopes would
    // not bring back the outer theme.
    ~ThemeScope() { g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager); }
};

// Compares the look a button had before a change with the one after it, pixel by pixel, up to the
// first difference. An empty bitmap means that nothing was captured, and this counts as no change.
bool SameFrames(CExtBarButton* b)
{
    CExtBitmap &from = b->GetFrameBitmap(false), &to = b->GetFrameBitmap(true);
    if (from.IsEmpty() || to.IsEmpty())
        return true;
    // Only the first bitmap's size bounds the loops, so both frames are expected to be equally
    // large.
    const CSize size = from.GetSize();
    for (int y = 0; y < size.cy; y++)
        for (int x = 0; x < size.cx; x++)
            if (from.GetPixelColor(x, y) != to.GetPixelColor(x, y))
                return false;
    return true;
}

TEST_F(PaintTest, HoverAndPressFadeFromTheOldLookToTheNewOnlyWhenTheLookChanges)
{
    // The theme is installed before the frame exists, so the bar works with it from its first
    // layout on.
    ThemeScope theme(new FadingTheme);
    f.Create(600);
    CExtBarButton* b = f.Button(ID_TB_CUT);
    // The pointer rests on the button: an ended fade looks at it to re-light the hover.
    CPoint screen = f.Centre(ID_TB_CUT);
    f.pBar->ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    // The steps build on each other: each starts from the state the previous one left. Repeating
    // the hover changes nothing, and going from pressed to checked keeps the same look, so these
    // two must not fade.
    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool fades;
    } steps[] = {
        {"hover on", [&] { b->SetHover(true); }, true},
        {"hover again", [&] { b->SetHover(true); }, false},
        {"press", [&] { b->ModifyStyle(CExtBarButton::kStylePressed); }, true},
        {"pressed to checked", [&] { b->ModifyStyle(CExtBarButton::kStyleChecked, CExtBarButton::kStylePressed); },
         false},
        {"release", [&] { b->ModifyStyle(0, CExtBarButton::kStyleChecked); }, true},
        {"hover off", [&] { b->SetHover(false); }, true},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.what);
        // A timer or frames left from the previous step would make a step without a fade look as
        // if it had one.
        f.pBar->StopClientAnimation(b);
        b->ResetFrames();
        s.change();
        // A timer that is not 0 means a fade is running for this button.
        EXPECT_EQ(s.fades, f.pBar->GetClientTimer(b) != 0);
        EXPECT_EQ(s.fades, !SameFrames(b)) << "the old and the new look were captured";
    }
    // A running fade ends by itself and leaves the final look.
    b->SetHover(true);
    ASSERT_NE(0u, f.pBar->GetClientTimer(b));
    // The wait is limited to 100 rounds of about 10 ms, so a fade that never ends fails the check
    // after the loop instead of hanging the run.
    for (int i = 0; i < 100 && f.pBar->GetClientTimer(b) != 0; i++)
    {
        ::Sleep(10);
        // The fade advances through window messages, so sleeping alone would never finish it.
        PumpPending();
    }
    EXPECT_EQ(0u, f.pBar->GetClientTimer(b));
    const std::vector<COLORREF> faded = Paint()->Pixels(b->Rect());
    b->SetEnabled(false);
    EXPECT_EQ(faded, Paint()->Pixels(b->Rect())) << "the fade ends on the plain hover look";
    b->SetEnabled(true);
}

// Answers to the tool-bar hooks that every shipped look leaves unanswered.
class HookingTheme : public CExtPaintManager
{
public:
    // Only widths below 40 are raised, so a 23-pixel button becomes 40 wide while its height is
    // left alone.
    void AdjustBarButtonSize(CExtBarButton*, SIZE& size) override { size.cx = std::max<LONG>(size.cx, 40); }
    SIZE GetItemExtraSize(CObject*, LPARAM) override { return SIZE{3, 30}; }
    // Returning true tells the bar that the theme has answered and that the filled-in values
    // count.
    bool CalcToolBarNcMetrics(RECT& borders, int& gripperWidth, int& gripperHeight, CExtToolControlBar*,
                              LPARAM) override
    {
        ::SetRect(&borders, 2, 3, 4, 5);
        gripperWidth = 12;
        gripperHeight = 14;
        return true;
    }
};

TEST_F(LayoutTest, AThemeResizesButtonsBeforeTheArrowAndAddsItsExtraSizeLast)
{
    f.Create();
    ASSERT_TRUE(f.pBar->SetButtonMenu(f.pBar->CommandToIndex(ID_TB_SAVE),
                                      ::LoadMenu(::GetModuleHandle(NULL), MAKEINTRESOURCE(IDR_DROP_MENU)), true));
    CExtBarButton* open = f.Button(ID_TB_OPEN);
    CExtBarButton* save = f.Button(ID_TB_SAVE);
    CExtBarButton* separator = f.pBar->GetButtonPtr(2);
    // These sizes are taken before the theme is installed, so the column cases can be stated as
    // the plain size plus what the theme adds.
    const CSize openV = Measure(open, false), saveV = Measure(save, false);
    ThemeScope theme(new HookingTheme);
    // The order shows in the width of save: 23 is raised to 40, then the arrow adds 11 and the
    // extra size 3, giving 54. With the arrow first, 34 would be raised to 40 and end at 43.
    // Across a row the extra 30 is a minimum height, while in a column it is added to the height
    // and the 3 is not used.
    struct
    {
        CExtBarButton* button;
        bool horz;
        CSize size;
    } cases[] = {
        {open, true, CSize(40 + 3, 30)},                                   // at least 30 across the row
        {save, true, CSize(40 + 11 + 3, 30)},                              // the arrow comes after the theme's 40
        {open, false, CSize(40, openV.cy + 30)},                           // a column grows downwards
        {save, false, CSize(std::max<LONG>(saveV.cx, 40), saveV.cy + 30)}, //
        {separator, true, CSize(6, 22)},                                   // separators keep their size
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.size, Measure(c.button, c.horz)) << c.button->GetCmdID(false) << (c.horz ? " across" : " down");
}

TEST_F(LayoutTest, ABarWithoutGripperKeepsItsGripperSizesUnlessTheThemeAnswers)
{
    f.Create();
    // The base theme does not answer, so the sizes of 8 and 10 stay although the bar has no
    // gripper.
    EXPECT_FALSE(f.pBar->QueryThemeNcMetrics());
    EXPECT_EQ(8, f.pBar->GetGripperSize());
    EXPECT_EQ(10, f.pBar->GetGripperIndent());
    ThemeScope theme(new HookingTheme);
    EXPECT_TRUE(f.pBar->QueryThemeNcMetrics());
    // CRect serves here only to compare four numbers at once: left 2, top 3, right 4 and bottom 5.
    EXPECT_EQ(CRect(2, 3, 4, 5),
              CRect(f.pBar->m_cxLeftBorder, f.pBar->m_cyTopBorder, f.pBar->m_cxRightBorder, f.pBar->m_cyBottomBorder));
    // The theme gave 12 and 14, but a bar without the gripper style takes 0 for both.
    EXPECT_EQ(0, f.pBar->GetGripperSize());
    EXPECT_EQ(0, f.pBar->GetGripperIndent());
    // The style bit is changed in the member only, and the next query reads it from there.
    f.pBar->m_dwStyle |= CBRS_GRIPPER;
    EXPECT_TRUE(f.pBar->QueryThemeNcMetrics());
    EXPECT_EQ(12, f.pBar->GetGripperSize());
    EXPECT_EQ(14, f.pBar->GetGripperIndent());
    f.pBar->m_dwStyle &= ~CBRS_GRIPPER;
}

TEST_F(PaintTest, TheLiveExpandButtonReachesOverTheBarsRoundedEnd)
{
    ThemeScope theme(new CExtPaintManagerOffice2007_R2_LunaBlue);
    f.Create(600);
    CExtBarContentExpandButton* ce = f.pBar->GetContentExpandButton();
    ASSERT_TRUE(ce != NULL && ce->IsVisible());
    CExtPaintManager* pm = f.pBar->GetPaintManager();
    SIZE corner = {};
    pm->GetRoundedCornerSize(corner);
    CRect client;
    f.pBar->GetClientRect(&client);
    const CRect rc = ce->Rect();
    for (const bool enabled : {true, false})
    {
        SCOPED_TRACE(enabled);
        // No background is painted here, so magenta shows exactly where the button did not draw.
        BarBitmap bmp(client.Width(), client.Height());
        pm->PaintToolbarExpandButton(bmp.m_dc, rc, true, true, enabled, false, false, ce, 0, true);
        const COLORREF magenta = RGB(255, 0, 255), ink = pm->GetColor(3013);
        int inkTop = 0, inkBottom = 0;
        // Pixels in the ink colour are counted separately for the upper and lower half, because
        // the arrow and the chevron are told apart by their height in the button.
        for (int y = 0; y < client.Height(); y++)
            for (int x = rc.left; x < rc.right; x++)
                (y < client.Height() / 2 ? inkTop : inkBottom) += bmp.Px(x, y) == ink;
        if (!enabled)
        {
            EXPECT_EQ(0, inkTop + inkBottom) << "a disabled button takes the flat look";
            continue;
        }
        EXPECT_GT(inkBottom, 0) << "the customise arrow";
        EXPECT_EQ(0, inkTop) << "no chevron while nothing is hidden";
        // The face starts cx + 1 pixels before the button, runs over the
        // bar's height and leaves the rounded corners out.
        const int left = client.right - rc.Width() - corner.cx - 1;
        EXPECT_NE(magenta, bmp.Px(left, client.Height() / 2));
        EXPECT_EQ(magenta, bmp.Px(left - 1, client.Height() / 2));
        EXPECT_NE(magenta, bmp.Px(client.right - 3, 1));
        EXPECT_EQ(magenta, bmp.Px(client.right - 1, 0)) << "the rounded corner";
        EXPECT_EQ(magenta, bmp.Px(client.right - 3, client.bottom - 1)) << "the bottom row stays the bar's";
    }
}

} // namespace
