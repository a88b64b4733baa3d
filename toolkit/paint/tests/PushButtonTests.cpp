// Push buttons in the live look: which drawing runs per source kind, the
// skin frame by state (split halves too), the XP fills, gradients and
// drop-down layout, the disabled rule, the focus rectangle and the ribbon
// hand-off.
#include "PaintTestHarness.h"

#include <utility>

#include "paint/PaintSubjectQueries.h"
#include "ribbon/ExtRibbonButtons.h"
#include "ribbon/ExtRibbonPage.h"
#include "toolbars/ExtBarCheckBoxButton.h"
#include "toolbars/ExtToolControlBar.h"

namespace
{

// Paints push buttons into small bitmaps and reads single pixels back to tell which drawing ran.
// The fixture installs a theme in the global holder, overwrites three of its skin strips with flat
// colours that encode strip and frame number, and creates a dialog with a child button as a
// source. A test fills a record through Button(), changes its flags, calls PaintPushButton and
// then compares pixels, the record itself or the counter of a RecordingTheme. m_pm points at the
// theme installed last through Install(), so a change of display depth needs another Install()
// before it counts.
typedef CExtPaintManager::PushButtonPaintRec Rec;

// Red carries the frame number and the other two channels mark the strip: frame 4 is RGB(130, 200,
// 20). With k from 0 to 5 the value stays at or below 160, so it never wraps.
COLORREF PlainFrame(int k)
{
    return RGB(10 + k * 30, 200, 20);
}
COLORREF MainFrame(int k)
{
    return RGB(20, 10 + k * 30, 200);
}
COLORREF DropFrame(int k)
{
    return RGB(200, 20, 10 + k * 30);
}

// One step of tolerance cannot mix up frames, because neighbours in a strip differ by 30 in one
// channel.
bool Near(COLORREF a, COLORREF b)
{
    return abs(GetRValue(a) - GetRValue(b)) <= 1 && abs(GetGValue(a) - GetGValue(b)) <= 1 &&
           abs(GetBValue(a) - GetBValue(b)) <= 1;
}

// 132 rows hold six frames of 22 rows, and integer division picks the frame: row 43 gives 1, row
// 44 gives 2.
void LoadStrip(CExtBitmap& bmp, int width, COLORREF (*color)(int))
{
    HBITMAP h = MakeProbeBitmap(width, 132, [color](int, int y) { return ArgbOf(color(y / 22)); });
    bmp.FromHBITMAP(h, NULL, false, true);
    ::DeleteObject(h);
}

// Replaces the ribbon drawing with a counter, so a test sees the hand-off without depending on
// what would be drawn. As a template it puts the same counter on the live theme and on the classic
// base.
template <class Theme> class RecordingTheme : public Theme
{
public:
    int ribbonCalls = 0;
    void PaintRibbonButton(CDC&, CExtPaintManager::PushButtonPaintRec&) override { ++ribbonCalls; }
};

class PushButtons : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The display facts must be in place before Install(), because the theme's colour set-up
        // depends on the colour depth.
        m_facts.WithoutMsimg32();
        m_facts.SetDisplayBitsPerPixel(32);
        Install();
        ASSERT_TRUE(m_dialog.CreateEx(0, _T("STATIC"), _T("dialog"), WS_POPUP, CRect(0, 0, 200, 100), NULL, 0));
        ASSERT_TRUE(m_button.Create(_T("STATIC"), NULL, WS_CHILD, CRect(10, 10, 70, 34), &m_dialog, 1));
    }
    void TearDown() override
    {
        m_button.DestroyWindow();
        m_dialog.DestroyWindow();
        // The holder is global, so a stock theme goes back in; otherwise the painted-over skins or
        // a recording theme would reach the next test.
        g_PaintManagerHolder.InstallPaintManagerByClass(RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue));
    }
    // The default argument is evaluated at each call, so every plain Install() starts from a new
    // theme. The pointer goes to the holder and is not deleted here. The cast below holds only for
    // themes derived from the Office 2007 class.
    void Install(CExtPaintManager* pm = new CExtPaintManagerOffice2007_R2_LunaBlue)
    {
        ASSERT_TRUE(g_PaintManagerHolder.InstallPaintManager(pm));
        m_pm = static_cast<CExtPaintManagerOffice2007_Impl*>(g_PaintManagerHolder.GetInstalled());
        typedef CExtPaintManagerOffice2007_Impl O7;
        LoadStrip(m_pm->m_skins[O7::eSkinPushButton], 20, PlainFrame);
        LoadStrip(m_pm->m_skins[O7::eSkinSplitMain], 23, MainFrame);
        LoadStrip(m_pm->m_skins[O7::eSkinSplitArrow], 10, DropFrame);
        // The frame height must agree with the strips just loaded, or the frames would be cut at
        // the wrong rows.
        for (O7::Skin id : {O7::eSkinPushButton, O7::eSkinSplitMain, O7::eSkinSplitArrow})
            m_pm->m_skinMetrics[id].m_sizeFrame.cy = 22;
    }
    // Bounds start at the origin, so button coordinates are also bitmap coordinates. enabled has
    // to be set because a default record is disabled.
    Rec Button(CObject* source, int width = 60)
    {
        Rec rec;
        rec.source = source;
        rec.horizontal = true;
        rec.enabled = true;
        rec.bounds = CRect(0, 0, width, 24);
        return rec;
    }
    COLORREF C(int id) { return m_pm->GetColor(id); }
    // A real button on `bar` (which owns it).
    CExtBarButton* BarButton(CExtToolControlBar& bar, CExtBarButton* button = new CExtBarButton)
    {
        EXPECT_TRUE(bar.InsertSpecButton(-1, button, false));
        return button;
    }

    HolderFactsScope m_facts;
    // Not owned, and only refreshed by Install(); a theme put straight into the holder leaves it
    // behind.
    CExtPaintManagerOffice2007_Impl* m_pm = nullptr;
    CWnd m_dialog, m_button;
};

TEST_F(PushButtons, DialogButtonsTakeTheSkinFrameOfTheirState)
{
    struct Case
    {
        // The rows show the precedence: pushed beats hover (frame 2), and disabled beats hover,
        // pushed and default together (frame 4).
        bool hover, pushed, defaultButton, enabled;
        int frame;
    } cases[] = {
        {false, false, false, true, 0}, {true, false, false, true, 1}, {true, true, false, true, 2},
        {false, false, true, true, 3},  {true, true, true, false, 4},
    };
    for (const Case& c : cases)
    {
        Rec rec = Button(&m_button);
        rec.hover = c.hover;
        rec.pushed = c.pushed;
        rec.defaultButton = c.defaultButton;
        rec.enabled = c.enabled;
        PaintDib dib(60, 24);
        m_pm->PaintPushButton(dib.dc(), rec);
        EXPECT_EQ(PlainFrame(c.frame), dib.Px(30, 12)) << c.frame;
        EXPECT_EQ(PlainFrame(c.frame), dib.Px(1, 1)) << c.frame;
    }
}

TEST_F(PushButtons, SplitButtonsGiveTheIdleHalfFrameFive)
{
    struct Case
    {
        // Hover is on in all three cases. With the drop half pushed, that half takes frame 1, not
        // the pushed frame 2, while a pushed main half does take 2.
        bool pushed, dropDownPushed;
        int main, drop;
    } cases[] = {{false, true, 5, 1}, {true, false, 2, 5}, {false, false, 1, 5}};
    for (const Case& c : cases)
    {
        Rec rec = Button(&m_button);
        rec.dropDown = rec.separateDropDown = true;
        rec.hover = true;
        rec.pushed = c.pushed;
        rec.dropDownPushed = c.dropDownPushed;
        PaintDib dib(60, 24);
        m_pm->PaintPushButton(dib.dc(), rec);
        // The arrow area is 11 pixels at the right: main 0-48, drop 49-59.
        // Stretched halftone parts: one step per channel.
        EXPECT_PRED2(Near, MainFrame(c.main), dib.Px(24, 3)) << c.main;
        EXPECT_PRED2(Near, MainFrame(c.main), dib.Px(48, 3)) << c.main;
        // Pixels 48 and 49 lie on either side of the seam, since 60 - 11 = 49; an arrow area one
        // pixel wider or narrower fails here.
        EXPECT_PRED2(Near, DropFrame(c.drop), dib.Px(49, 3)) << c.drop;
        EXPECT_PRED2(Near, DropFrame(c.drop), dib.Px(58, 20)) << c.drop;
    }
}

TEST_F(PushButtons, BarButtonsPopupMenusAndNoSourceTakeTheXpDrawing)
{
    CExtToolControlBar bar;
    NamedObject<CObject> popup("CExtPopupMenuWnd");
    for (CObject* source : {(CObject*)BarButton(bar), (CObject*)&popup, (CObject*)NULL})
    {
        // Hovered and flat: the hover gradient from colour 3021 (top) to 3022 (bottom).
        Rec rec = Button(source);
        rec.flat = true;
        rec.hover = true;
        PaintDib dib(60, 24);
        m_pm->PaintPushButton(dib.dc(), rec);
        EXPECT_EQ(C(3022), dib.Px(30, 23));
        // The bottom row must match its colour exactly, but the top row only has to lie nearer to
        // 3021 than to 3022, so the first gradient step may already be mixed.
        const COLORREF top = dib.Px(30, 0);
        auto distance = [](COLORREF a, COLORREF b) {
            return abs(GetRValue(a) - GetRValue(b)) + abs(GetGValue(a) - GetGValue(b)) +
                   abs(GetBValue(a) - GetBValue(b));
        };
        EXPECT_LE(distance(top, C(3021)), distance(top, C(3022)));

        // Idle and raised: face colour and a shadow frame.
        Rec idle = Button(source);
        PaintDib plain(60, 24);
        m_pm->PaintPushButton(plain.dc(), idle);
        EXPECT_EQ(C(COLOR_BTNFACE), plain.Px(30, 12));
        EXPECT_EQ(C(COLOR_BTNSHADOW), plain.Px(0, 12));
    }
}

TEST_F(PushButtons, AtEightBitsEveryButtonIsAPlainXpFill)
{
    m_facts.SetDisplayBitsPerPixel(8);
    Install(); // the colour set-up drops the gradient pairs at this depth
    CExtToolControlBar bar;
    // The dialog button is included because at 32 bits it would take the skin frame; here it must
    // give the same fill as the bar button.
    for (CObject* source : {(CObject*)BarButton(bar), (CObject*)&m_button})
    {
        Rec rec = Button(source);
        rec.flat = true;
        rec.hover = true;
        PaintDib dib(60, 24);
        m_pm->PaintPushButton(dib.dc(), rec);
        // The same colour in the first and last row shows that no gradient was drawn.
        EXPECT_EQ(C(1001), dib.Px(30, 0));
        EXPECT_EQ(C(1001), dib.Px(30, 23));
    }
}

TEST_F(PushButtons, XpDropPartLayoutMirrorsForRightToLeft)
{
    struct Case
    {
        bool rtl;
        // In a button 40 wide the drop part starts at 40 - 11 = 29, with its border at 28.
        // Mirroring maps x to 39 - x, so 29, 28 and 27 become 10, 11 and 12.
        int dropFill, border, mainSide;
    } cases[] = {{false, 29, 28, 27}, {true, 10, 11, 12}};
    for (const Case& c : cases)
    {
        Rec rec = Button(NULL, 40);
        rec.dropDown = rec.separateDropDown = true;
        rec.hover = rec.dropDownPushed = true;
        // Without the arrow, the sampled row shows only fill and border.
        rec.hideDropDownArrow = true;
        // A record without a source answers left to right, so the mirrored case has to be forced.
        rec.forceRightToLeft = c.rtl;
        PaintDib dib(40, 24);
        m_pm->PaintPushButton(dib.dc(), rec);
        EXPECT_EQ(C(2003), dib.Px(c.dropFill, 12)) << c.rtl;
        EXPECT_EQ(C(2004), dib.Px(c.border, 12)) << c.rtl;
        EXPECT_NE(C(2003), dib.Px(c.mainSide, 12)) << c.rtl;
    }
}

TEST_F(PushButtons, DisabledClearsTheRecordAndFocusNeedsTextOrModeOne)
{
    Rec rec = Button(NULL);
    rec.enabled = false;
    rec.focused = rec.hover = rec.indeterminate = true;
    // Mode 1 would draw the focus frame even without text, so only the disabled rule can keep it
    // away here.
    rec.focusMode = 1;
    PaintDib disabled(60, 24);
    m_pm->PaintPushButton(disabled.dc(), rec);
    // The painter writes to the caller's record: these flags are cleared in rec itself, not in a
    // copy.
    EXPECT_FALSE(rec.focused);
    EXPECT_FALSE(rec.hover);
    EXPECT_FALSE(rec.indeterminate);

    auto focusPixel = [&](bool focused, int mode)
    {
        Rec r = Button(NULL);
        r.focused = focused;
        r.focusMode = mode;
        PaintDib dib(60, 24);
        m_pm->PaintPushButton(dib.dc(), r);
        // The dotted focus frame inside the 2-pixel inset: both parities of one edge.
        return std::make_pair(dib.Px(2, 12), dib.Px(2, 13));
    };
    const auto none = focusPixel(false, 1);
    EXPECT_NE(none, focusPixel(true, 1));
    // Mode 0 with no text draws no focus frame, so both pixels stay as in the unfocused button.
    EXPECT_EQ(none, focusPixel(true, 0));
    EXPECT_EQ(disabled.Px(2, 12), focusPixel(false, 0).first);
}

// A bar button of the application's own that asks for the plain look.
class CPlainInRibbonButton : public CExtBarButton
{
public:
    using CExtBarButton::CExtBarButton;
    // Opts this button out of the ribbon drawing, although it sits on a ribbon page.
    bool IsPlainInRibbon() const override { return true; }
};

TEST_F(PushButtons, RibbonButtonsAreHandedToTheRibbonDrawing)
{
    CExtToolControlBar toolBar;
    CExtRibbonPage ribbonPage;
    PaintDib dib(60, 24, RGB(1, 2, 3));
    struct Case
    {
        CObject* source;
        int calls;
    } cases[] = {
        {BarButton(toolBar), 0},
        {BarButton(toolBar, new CExtRibbonButton(&toolBar, 5)), 0},
        // Any button on a ribbon page, a ribbon button or not ...
        {BarButton(ribbonPage), 1},
        {BarButton(ribbonPage, new CExtRibbonButton(&ribbonPage, 5)), 1},
        // ... but an MDI right button and the buttons that keep the plain look.
        {BarButton(ribbonPage, new NamedObject<CExtBarButton>("CExtBarMdiRightButton", "CExtBarButton")), 0},
        {BarButton(ribbonPage, new CExtBarCheckBoxButton(&ribbonPage, 6)), 0},
        {BarButton(ribbonPage, new CExtBarLabelButton(&ribbonPage, 7)), 0},
        {BarButton(ribbonPage, new CExtBarRadioBoxButton(&ribbonPage, 8)), 0},
        {BarButton(ribbonPage, new CPlainInRibbonButton(&ribbonPage, 9)), 0},
        // A dialog button never goes to the ribbon.
        {&m_button, 0},
    };
    // The live theme and the classic base, which every other look falls back to.
    RecordingTheme<CExtPaintManagerOffice2007_R2_LunaBlue>* live =
        new RecordingTheme<CExtPaintManagerOffice2007_R2_LunaBlue>;
    Install(live);
    int* liveCalls = &live->ribbonCalls;
    for (int look = 0; look < 2; ++look)
    {
        SCOPED_TRACE(look == 0 ? "live" : "base");
        int* calls = liveCalls;
        if (look == 1)
        {
            RecordingTheme<CExtPaintManager>* base = new RecordingTheme<CExtPaintManager>;
            // Bypasses Install(), whose cast and skins need an Office 2007 theme. m_pm is not
            // updated, so the loop below paints through the holder.
            ASSERT_TRUE(g_PaintManagerHolder.InstallPaintManager(base));
            calls = &base->ribbonCalls;
        }
        for (const Case& c : cases)
        {
            SCOPED_TRACE(&c - cases);
            *calls = 0;
            Rec rec = Button(c.source);
            // The bitmap is shared by all cases because only the call count is checked, never a
            // pixel.
            g_PaintManagerHolder->PaintPushButton(dib.dc(), rec);
            EXPECT_EQ(c.calls, *calls);
        }
    }
}

} // namespace
