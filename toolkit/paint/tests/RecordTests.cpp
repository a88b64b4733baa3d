// The paint parameter records: defaults and constructors, text flags, the
// right-to-left answer of a push button, and the inherited-background walk
// over real parent windows.
#include "PaintTestHarness.h"

#include "RegisteredMessages.h"
#include "PopupMenuWnd.h"
#include "ResourceManager.h"
#include "ToolkitLifetime.h"
#include "toolbars/ExtBarButton.h"

#include <map>
#include <vector>

namespace
{

// Builds paint records with their default and full constructors, checks the fields, and runs the
// helpers that compute from them: text flags, check-box states, IsRTL() and Notify(). IsRTL() gets
// its facts about the source from a replaceable query function; the fixture swaps in
// FakeSourceQuery, which answers from g_menuRtl and g_bar, and later restores the old one.
// Notify() runs over a real chain of windows whose procedure logs its calls in g_visits and
// behaves as g_actions tells it. These globals outlive a test, so the fixtures reset them. The
// walk needs a registered, non-zero message number, which the last test clears and has written
// again.
typedef CExtPaintManager PM;

// Any object a record can name as its source.
class CPlainSource : public CObject
{
};
// All 32 bits are set. RGB() leaves the top byte zero, so no colour made with it can be mistaken
// for this mark.
const COLORREF kUnforced = (COLORREF)-1;

RECT R(int l, int t, int r, int b)
{
    RECT rc = {l, t, r, b};
    return rc;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return ::EqualRect(&a, &b) != FALSE;
}

// Code that reads a text from a record may rely on a valid pointer, even when the caller passed
// NULL.
TEST(PaintRecordTest, NullTextsReadBackAsEmptyStrings)
{
    RECT r = R(1, 2, 3, 4);
    PM::CheckRadioPaintRec check(NULL, 0, false, false, r, NULL, false, false, true, false, 8, NULL, false);
    PM::GripperPaintRec gripper(NULL, r, r, false, false, false, true, NULL, false);
    PM::MenuItemPaintRec item(NULL, r, r, 22, NULL, NULL, NULL, false, false, false, false, false, true, false, false,
                              false, 0, NULL);
    PM::PushButtonPaintRec button(NULL, true, r, NULL, NULL, false, false, false, false, true, false, false, false, 9,
                                  NULL, false, 0, false);
    PM::TextFieldButtonPaintRec field(NULL, NULL, r, r, false, false, false, true);
    for (LPCTSTR text : {check.text, gripper.text, item.text, item.accelText, item.secondText, button.text})
    {
        ASSERT_NE(nullptr, text);
        EXPECT_STREQ(_T(""), text);
    }
    // This record holds its text as a string object, not as a pointer, so it is checked apart from
    // the list above.
    EXPECT_TRUE(field.text.IsEmpty());
    PM::MenuItemPaintRec empty;
    EXPECT_STREQ(_T(""), empty.text);
    EXPECT_STREQ(_T(""), empty.accelText);
    EXPECT_STREQ(_T(""), PM::PushButtonPaintRec().text);
    EXPECT_STREQ(_T(""), PM::CheckRadioPaintRec().text);
}

TEST(PaintRecordTest, DefaultConstructorsGiveTheDefaultColumn)
{
    PM::PushButtonPaintRec b;
    EXPECT_EQ(nullptr, b.source);
    EXPECT_EQ(0, b.param);
    EXPECT_TRUE(::IsRectEmpty(&b.bounds));
    EXPECT_EQ(nullptr, b.icon);
    EXPECT_EQ(nullptr, b.font);
    EXPECT_EQ(0, b.sysCommandId);
    EXPECT_EQ(8, b.textAlign);
    EXPECT_EQ(8, b.iconAlign);
    for (const RECT& m : {b.contentMargins, b.iconMargins, b.textMargins})
        EXPECT_TRUE(SameRect(R(0, 0, 0, 0), m));
    EXPECT_EQ(0, b.focusMode);
    // The default flags do not follow from the default alignment: code 8 passed to the full
    // constructor gives DT_VCENTER alone, while a default record also centres horizontally.
    EXPECT_EQ(UINT(DT_CENTER | DT_VCENTER), b.textFlags);
    EXPECT_EQ(5u, b.textFlags);
    // enabled is among the flags that start off, so a default record describes a disabled button
    // until the caller sets it.
    const bool flags[] = {b.horizontal,
                          b.flat,
                          b.hover,
                          b.pushed,
                          b.checked,
                          b.indeterminate,
                          b.enabled,
                          b.drawBorder,
                          b.focused,
                          b.defaultButton,
                          b.dropDown,
                          b.transparent,
                          b.separateDropDown,
                          b.hideDropDownArrow,
                          b.dropDownPushed,
                          b.multiLine,
                          b.plainTextOutput,
                          b.forceRightToLeft,
                          b.rtlReading};
    for (bool f : flags)
        EXPECT_FALSE(f);
    for (COLORREF c :
         {b.textColorDisabled, b.textColorNormal, b.textColorHover, b.textColorPressed, b.disabledIconColor, b.bkColor})
        EXPECT_EQ(kUnforced, c);

    PM::CheckRadioPaintRec c;
    EXPECT_EQ(0, c.state);
    EXPECT_EQ(nullptr, c.source);
    EXPECT_EQ(8, c.textAlign);
    // Check and radio records start with a text margin of 1 on each side, where a push button
    // starts with 0.
    EXPECT_TRUE(SameRect(R(1, 1, 1, 1), c.textMargins));
    EXPECT_TRUE(::IsRectEmpty(&c.bounds));
    EXPECT_TRUE(::IsRectEmpty(&c.boxRect));
    EXPECT_FALSE(c.boxOnRight || c.multiLine || c.hover || c.checked || c.enabled || c.focused || c.transparent);
    for (COLORREF k : {c.textColorDisabled, c.textColorNormal, c.textColorHover, c.textColorChecked, c.bkColor})
        EXPECT_EQ(kUnforced, k);

    PM::MenuItemPaintRec m;
    EXPECT_EQ(nullptr, m.source);
    EXPECT_EQ(0, m.iconAreaWidth);
    EXPECT_EQ(nullptr, m.icon);
    EXPECT_FALSE(m.popup || m.selected || m.checked || m.radio || m.indeterminate || m.enabled || m.iconAreaBand ||
                 m.noBandTopLine || m.noBandBottomLine || m.transparent || m.arrowAsGlyph || m.splitPopup ||
                 m.checkBoxArea || m.checkBoxChecked || m.largeItem || m.arrowPartHot);
    EXPECT_TRUE(m.ownedText.IsEmpty());
    EXPECT_EQ(kUnforced, m.bkColor);
    EXPECT_EQ(kUnforced, m.textColor);
}

// The boolean arguments mostly alternate between true and false, so two neighbours swapped in a
// constructor show up as a wrong field.
TEST(PaintRecordTest, FullConstructorsTakeTheirArgumentsInTheCallersOrder)
{
    CPlainSource source;
    RECT bounds = R(3, 4, 50, 30), other = R(5, 6, 20, 25);
    HFONT font = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);

    PM::PushButtonPaintRec b(&source, true, bounds, _T("OK"), NULL, true, false, true, false, true, false, true, false,
                             2, font, true, SC_CLOSE, true);
    EXPECT_EQ(&source, b.source);
    EXPECT_TRUE(SameRect(bounds, b.bounds));
    EXPECT_STREQ(_T("OK"), b.text);
    EXPECT_EQ(font, b.font);
    EXPECT_EQ(2, b.textAlign);
    // Only the text alignment was passed, as 2; the icon alignment keeps its default.
    EXPECT_EQ(8, b.iconAlign);
    EXPECT_EQ(SC_CLOSE, b.sysCommandId);
    EXPECT_EQ((UINT)DT_RIGHT, b.textFlags);
    // true, false, true, false, true, false, true, false by position.
    EXPECT_TRUE(b.horizontal && b.flat && b.pushed && b.enabled && b.focused && b.dropDown && b.transparent);
    EXPECT_FALSE(b.hover || b.indeterminate || b.drawBorder || b.defaultButton || b.checked);

    PM::CheckRadioPaintRec c(&source, 7, true, false, bounds, _T("Box"), true, false, true, false, 9, font, true);
    EXPECT_EQ(7, c.state);
    EXPECT_TRUE(c.boxOnRight && c.hover && c.enabled && c.transparent);
    EXPECT_FALSE(c.multiLine || c.checked || c.focused);
    EXPECT_EQ(9, c.textAlign);
    // The margins are no argument of this constructor and must still get their default of 1.
    EXPECT_TRUE(SameRect(R(1, 1, 1, 1), c.textMargins));
    EXPECT_EQ(0, c.param);

    PM::MenuItemPaintRec m(&source, bounds, other, 24, _T("&Open"), _T("Ctrl+O"), NULL, true, false, true, false, true,
                           false, true, false, true, SC_RESTORE, font);
    EXPECT_EQ(24, m.iconAreaWidth);
    EXPECT_TRUE(SameRect(other, m.iconAreaRect));
    EXPECT_STREQ(_T("Ctrl+O"), m.accelText);
    EXPECT_TRUE(m.popup && m.checked && m.indeterminate && m.iconAreaBand && m.noBandBottomLine);
    EXPECT_FALSE(m.selected || m.radio || m.enabled || m.noBandTopLine || m.transparent || m.largeItem);
    EXPECT_EQ(SC_RESTORE, m.sysCommandId);
    // extraRect cannot be passed in, so the constructor itself has to leave it empty.
    EXPECT_TRUE(::IsRectEmpty(&m.extraRect));

    PM::ComboFramePaintRec combo(&source, bounds, true, false, true, true);
    EXPECT_TRUE(combo.hover && combo.enabled && combo.rightToLeft);
    EXPECT_FALSE(combo.pushed || combo.noOuterBorder);
    // The frame colours are not arguments either; they stay unforced until a caller assigns them.
    for (COLORREF k : {combo.innerFrameColor, combo.outerFrameColor, combo.outerFrameHotColor})
        EXPECT_EQ(kUnforced, k);

    PM::GripperPaintRec g(&source, bounds, other, true, false, true, false, _T("Trips"), true);
    EXPECT_TRUE(g.barActive && g.sideCaption && g.rightToLeft);
    EXPECT_FALSE(g.floating || g.resizableBar || g.noBackground || g.flashing);
    EXPECT_EQ(kUnforced, g.flashTextColor);
    EXPECT_EQ(kUnforced, g.flashBkColor);

    // Here the pattern begins with false, so the flags that were off in the first places of the
    // records above are on.
    PM::DockCaptionButtonPaintRec d(&source, bounds, 17, false, true, false, true, false, true);
    EXPECT_EQ(17, d.glyph);
    EXPECT_TRUE(d.pushed && d.resizableBar && d.floating);
    EXPECT_FALSE(d.hover || d.enabled || d.barActive);

    PM::DockFramePaintRec f(&source, bounds, other, false, true, false, true);
    EXPECT_TRUE(f.floating && f.noDitheredFrame);
    EXPECT_FALSE(f.barActive || f.resizableBar);
    EXPECT_TRUE(SameRect(other, f.clientRect));

    PM::ControlFramePaintRec cf(&source, bounds, false, true, false, true);
    EXPECT_TRUE(cf.enabled && cf.readOnly);
    EXPECT_FALSE(cf.hover || cf.focused);

    PM::BarBordersPaintRec bb(&source, 2, 0x0200 | 0x0100, bounds);
    EXPECT_EQ(2, bb.borderKind);
    // The style bits are stored as they came, with nothing masked off or added.
    EXPECT_EQ((DWORD)(0x0200 | 0x0100), bb.barStyle);

    PM::TextFieldButtonPaintRec t(&source, _T("12.5"), bounds, other, true, false, true, false);
    EXPECT_EQ(0x820u, t.textFlags);
    EXPECT_EQ(CString(_T("12.5")), t.text);
    EXPECT_TRUE(t.comboStyle && t.pushed);
    EXPECT_FALSE(t.hover || t.enabled);

    // None of these ten constructors takes a param, so each must set it to zero itself. The
    // background record further down does take one.
    for (LPARAM p : {b.param, c.param, m.param, combo.param, g.param, d.param, f.param, cf.param, bb.param, t.param})
        EXPECT_EQ(0, p);
}

TEST(PaintRecordTest, TextFlagsFollowTheAlignmentCode)
{
    const struct
    {
        // The code is read bit by bit: 1 centres, 2 aligns right unless 1 is set, 8 centres
        // vertically, while 4 and 16 add nothing. So 10 = 2 + 8 gives DT_RIGHT | DT_VCENTER, and
        // 17 = 16 + 1 gives DT_CENTER.
        int align;
        UINT flags;
    } cases[] = {
        {9, DT_CENTER | DT_VCENTER}, {2, DT_RIGHT}, {0, 0},         {17, DT_CENTER}, {8, DT_VCENTER},
        {10, DT_RIGHT | DT_VCENTER}, {4, 0},        {1, DT_CENTER}, {3, DT_CENTER}, // centre wins over right
    };
    RECT r = R(0, 0, 10, 10);
    for (const auto& c : cases)
    {
        PM::PushButtonPaintRec b(NULL, true, r, _T("x"), NULL, false, false, false, false, true, false, false, false,
                                 c.align, NULL, false, 0, false);
        EXPECT_EQ(c.flags, b.textFlags) << c.align;
    }
}

TEST(PaintRecordTest, CheckBoxStatesMapToStyleStatesAndFrameFlags)
{
    typedef PM::CheckRadioPaintRec CR;
    const struct
    {
        // States come in rows of three, for normal, pressed, hot and disabled; within a row the
        // order is unchecked, checked, indeterminate. The check-box theme state is 4 * column plus
        // 1, 3, 2 or 4 for the row: state 7 is hot and checked, so 4 * 1 + 2 = 6. A radio button
        // has no indeterminate state and gets 0.
        int checkTheme, radioTheme;
        UINT flags;
    } table[12] = {
        {1, 1, 0},
        {5, 5, DFCS_CHECKED},
        {9, 0, DFCS_CHECKED | DFCS_BUTTON3STATE},
        {3, 3, DFCS_PUSHED},
        {7, 7, DFCS_CHECKED | DFCS_PUSHED},
        {11, 0, DFCS_CHECKED | DFCS_PUSHED | DFCS_BUTTON3STATE},
        {2, 2, 0},
        {6, 6, DFCS_CHECKED},
        {10, 0, DFCS_CHECKED | DFCS_BUTTON3STATE},
        {4, 4, DFCS_INACTIVE},
        {8, 8, DFCS_CHECKED | DFCS_INACTIVE},
        {12, 0, DFCS_CHECKED | DFCS_INACTIVE | DFCS_BUTTON3STATE},
    };
    for (int s = 0; s < 12; ++s)
    {
        EXPECT_EQ(table[s].checkTheme, CR::ThemeStateFor(s, false)) << s;
        EXPECT_EQ(table[s].radioTheme, CR::ThemeStateFor(s, true)) << s;
        // The frame flags know no hot look, so states 6 to 8 give the same flags as 0 to 2.
        EXPECT_EQ(table[s].flags, CR::FrameControlFlagsFor(s, false)) << s;
        // Where a radio button has no theme state, its frame flags are 0 too, not the flags of the
        // check box.
        EXPECT_EQ(table[s].radioTheme == 0 ? 0u : table[s].flags, CR::FrameControlFlagsFor(s, true)) << s;
    }
    // Out-of-range states answer 0 rather than reading past the table; 12 is the first value
    // beyond it.
    for (int bad : {-1, 12, 1000})
    {
        EXPECT_EQ(0, CR::ThemeStateFor(bad, false));
        EXPECT_EQ(0u, CR::FrameControlFlagsFor(bad, false));
    }
}

TEST(PaintRecordTest, CallerStateRuleDisabledWinsThenMouseThenKey)
{
    typedef PM::CheckRadioPaintRec CR;
    const struct
    {
        // The result is the check value plus 0 for normal, 3 for pressed, 6 for hot or 9 for
        // disabled. So check 1 with the mouse over it gives 1 + 6 = 7, and check 2 with only the
        // key down gives 2 + 3 = 5.
        int check;
        bool enabled, over, mouseDown, keyDown;
        int state;
    } cases[] = {
        {1, false, true, true, true, 10},                                     // disabled wins over everything
        {2, false, false, false, false, 11}, {0, true, true, true, false, 3}, // over and held: pressed
        {1, true, true, false, true, 7},   // over without mouse button: hot, even with a key down
        {2, true, false, false, true, 5},  // key-press without the mouse: pressed
        {0, true, false, true, false, 6},  // held mouse button outside: hot
        {1, true, false, false, false, 1}, // normal
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.state, CR::StateFor(c.check, c.enabled, c.over, c.mouseDown, c.keyDown)) << c.state;
}

// ---------------------------------------------------------------------------
// IsRTL

// Stand-in answers for the classes of other areas.
CPlainSource g_fakeMenu, g_fakeBarButton;
// The query is a plain function without a context argument, so its answers have to come from
// globals.
bool g_menuRtl = false;
CWnd* g_bar = NULL;

ExtPaintRecSourceInfo FakeSourceQuery(CObject* source)
{
    ExtPaintRecSourceInfo info = {ExtPaintRecSourceInfo::OTHER, false, NULL};
    if (source == &g_fakeMenu)
    {
        info.kind = ExtPaintRecSourceInfo::POPUP_MENU;
        info.menuRightToLeft = g_menuRtl;
    }
    else if (source == &g_fakeBarButton)
    {
        info.kind = ExtPaintRecSourceInfo::BAR_BUTTON;
        info.bar = g_bar;
    }
    return info;
}

class IsRtlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Query and layout override are process-wide; both old values are kept so that TearDown
        // can put them back.
        m_old = ExtSetPaintRecSourceQuery(FakeSourceQuery);
        m_layout = g_ResourceManagerHolder->GetLayoutOverride();
        // With the override at 0 the resource manager does not ask for right to left, which leaves
        // the answer to the windows.
        g_ResourceManagerHolder->SetLayoutOverride(0);
        m_owner = ::CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPED, 0, 0, 100, 100, NULL, NULL, NULL, NULL);
        m_frame = ::CreateWindowExW(0, L"STATIC", L"frame", WS_OVERLAPPED, 0, 0, 100, 100, NULL, NULL, NULL, NULL);
        // The bar is a child of m_frame, while m_owner is unrelated to both, so parent and owner
        // can be mirrored separately.
        m_barWnd = ::CreateWindowExW(0, L"STATIC", L"bar", WS_CHILD, 0, 0, 50, 20, m_frame, NULL, NULL, NULL);
        m_bar.Attach(m_barWnd);
        g_bar = &m_bar;
    }
    void TearDown() override
    {
        // g_bar points into this fixture object and must not outlive it.
        g_bar = NULL;
        g_menuRtl = false;
        // Detached before the window is destroyed, so m_bar does not keep a dead handle that its
        // destructor would try to destroy.
        m_bar.Detach();
        ::DestroyWindow(m_barWnd);
        ::DestroyWindow(m_frame);
        ::DestroyWindow(m_owner);
        g_ResourceManagerHolder->SetLayoutOverride(m_layout);
        ExtSetPaintRecSourceQuery(m_old);
    }
    static bool Rtl(CObject* source, bool force = false)
    {
        PM::PushButtonPaintRec b;
        b.source = source;
        b.forceRightToLeft = force;
        return b.IsRTL();
    }

    PFN_ExtPaintRecSourceQuery m_old = NULL;
    int m_layout = -1;
    HWND m_owner = NULL, m_frame = NULL, m_barWnd = NULL;
    CWnd m_bar;
};

TEST_F(IsRtlTest, ForcedPlainSourcesAndMenus)
{
    CPlainSource plain;
    EXPECT_FALSE(Rtl(NULL));
    // Forcing works even without a source to ask.
    EXPECT_TRUE(Rtl(NULL, true));
    EXPECT_FALSE(Rtl(&plain));
    ::SetWindowLongW(m_frame, GWL_EXSTYLE, ::GetWindowLongW(m_frame, GWL_EXSTYLE) | WS_EX_LAYOUTRTL);
    // Both the frame window and the resource manager now say right to left, yet neither may affect
    // a plain source or a menu.
    g_ResourceManagerHolder->SetLayoutOverride(1);
    // Only bar buttons look at the windows and the resource manager.
    EXPECT_FALSE(Rtl(&plain));
    EXPECT_FALSE(Rtl(&g_fakeMenu));
    // A menu answers through its own flag alone: false above despite the override, true once the
    // flag is set.
    g_menuRtl = true;
    EXPECT_TRUE(Rtl(&g_fakeMenu));
}

// Any one of three sources is enough. Each is switched on while the others are off, so a missing
// check cannot hide behind another.
TEST_F(IsRtlTest, BarButtonAsksTheResourceManagerThenTheBarsOwnerAndParent)
{
    EXPECT_FALSE(Rtl(&g_fakeBarButton));

    g_ResourceManagerHolder->SetLayoutOverride(1);
    EXPECT_TRUE(Rtl(&g_fakeBarButton));
    // Back to 0, or the resource manager would keep answering true and hide what the windows say.
    g_ResourceManagerHolder->SetLayoutOverride(0);

    ::SetWindowLongW(m_frame, GWL_EXSTYLE, ::GetWindowLongW(m_frame, GWL_EXSTYLE) | WS_EX_LAYOUTRTL);
    EXPECT_TRUE(Rtl(&g_fakeBarButton)) << "parent mirrored";
    ::SetWindowLongW(m_frame, GWL_EXSTYLE, ::GetWindowLongW(m_frame, GWL_EXSTYLE) & ~WS_EX_LAYOUTRTL);
    EXPECT_FALSE(Rtl(&g_fakeBarButton));

    ::SetWindowLongW(m_owner, GWL_EXSTYLE, ::GetWindowLongW(m_owner, GWL_EXSTYLE) | WS_EX_LAYOUTRTL);
    // Mirroring a window has no effect until the bar is tied to it; without an owner set, MFC
    // gives the parent as the owner.
    EXPECT_FALSE(Rtl(&g_fakeBarButton)) << "not yet its owner";
    m_bar.SetOwner(CWnd::FromHandle(m_owner));
    EXPECT_TRUE(Rtl(&g_fakeBarButton)) << "owner mirrored";

    // The owner is still mirrored, but without a bar there is no way to reach it.
    g_bar = NULL;
    EXPECT_FALSE(Rtl(&g_fakeBarButton)) << "a button without a bar";
}

TEST(PaintRecordSeamTest, TheToolkitStartUpLetsMenusAndBarButtonsAnswerRightToLeft)
{
    ExtToolkitStartUp();
    CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
    // This button sits on no bar, so its answer can come only from the resource manager.
    CExtBarButton button;
    const int layout = g_ResourceManagerHolder->GetLayoutOverride();
    for (int rtl : {1, 0})
    {
        g_ResourceManagerHolder->SetLayoutOverride(rtl);
        PM::PushButtonPaintRec b;
        b.source = menu;
        EXPECT_EQ(rtl == 1, b.IsRTL()) << "menu " << rtl;
        // The same record is reused with another source, which works because IsRTL() looks at the
        // source at each call.
        b.source = &button;
        EXPECT_EQ(rtl == 1, b.IsRTL()) << "bar button " << rtl;
    }
    // The checks above do not end the test when they fail, so the override is restored in that
    // case too.
    g_ResourceManagerHolder->SetLayoutOverride(layout);
    delete menu;
}

// ---------------------------------------------------------------------------
// The inherited-background walk

enum Action
{
    // Must stay the first enumerator: looking up a window that has no entry in g_actions creates
    // one with value 0, which then means that the window does nothing.
    PASS,
    PAINT,
    PAINT_NAMING_OTHER,
    STOP,
    PAINT_AND_STOP
};

std::map<HWND, Action> g_actions;
// Windows in the order the message reached them; repeated visits would appear twice.
std::vector<HWND> g_visits;
HWND g_namedPainter = NULL;
const COLORREF kInherited = RGB(10, 200, 30);

LRESULT CALLBACK WalkWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // An unregistered message number is 0, which equals WM_NULL. Without the second test, a
    // WM_NULL would be handled here and its wParam used as a record pointer.
    if (msg == PM::g_nMsgPaintInheritedBackground && msg != 0)
    {
        g_visits.push_back(hwnd);
        // The record itself travels in wParam, so what a receiver writes is seen directly by the
        // sender.
        auto* rec = (PM::InheritedBackgroundPaintRec*)wp;
        EXPECT_EQ(0, lp);
        switch (g_actions[hwnd])
        {
        // Names a window other than the one that paints, then paints as usual. Plain PAINT leaves
        // paintedBy alone, so the walk has to fill it in.
        case PAINT_NAMING_OTHER:
            rec->paintedBy = g_namedPainter;
            [[fallthrough]];
        case PAINT:
        {
            RECT r = rec->GetTargetRect();
            // The rectangle is that of the target, whichever window is painting, so an ancestor
            // needs no coordinate conversion.
            rec->dc->FillSolidRect(&r, kInherited);
            rec->painted = true;
            break;
        }
        case STOP:
            rec->stopWalk = true;
            break;
        // Claims success and stops at once, to show which of the two wins.
        case PAINT_AND_STOP:
            rec->painted = true;
            rec->paintedBy = hwnd;
            rec->stopWalk = true;
            break;
        default:
            break;
        }
        // The answer lies in the record's fields; the return value stays 0 in every case.
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}

class WalkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The class is registered for each test and never unregistered, so later attempts fail
        // with the class already present. That is harmless, as the windows are then created from
        // the first registration.
        WNDCLASSW wc = {};
        wc.lpfnWndProc = WalkWndProc;
        wc.hInstance = ::GetModuleHandleW(NULL);
        wc.lpszClassName = L"ZvRecordWalk";
        ::RegisterClassW(&wc);
        // owner <- top (owned pop-up, top-level) <- middle <- target
        m_owner = Make(WS_OVERLAPPED, NULL, 0, 0, 300, 200);
        // For a pop-up the parent argument sets the owner, so m_top stays a top-level window.
        m_top = Make(WS_POPUP, m_owner, 0, 0, 300, 200);
        m_middle = Make(WS_CHILD | WS_VISIBLE, m_top, 10, 10, 200, 150);
        // The border takes one pixel on each side, which makes the client area 38 x 28 and lets
        // tests tell it from the whole window of 40 x 30.
        m_target = Make(WS_CHILD | WS_VISIBLE | WS_BORDER, m_middle, 5, 5, 40, 30);
        g_actions.clear();
        g_visits.clear();
        g_namedPainter = NULL;
    }
    void TearDown() override
    {
        ::DestroyWindow(m_top);
        ::DestroyWindow(m_owner);
        g_actions.clear();
    }
    HWND Make(DWORD style, HWND parent, int x, int y, int w, int h)
    {
        HWND hwnd =
            ::CreateWindowExW(0, L"ZvRecordWalk", L"", style, x, y, w, h, parent, NULL, ::GetModuleHandleW(NULL), NULL);
        // An ASSERT macro cannot be used in a function that returns a value, so a failed creation
        // is reported and NULL is returned.
        EXPECT_NE(nullptr, hwnd);
        return hwnd;
    }
    HWND m_owner = NULL, m_top = NULL, m_middle = NULL, m_target = NULL;
};

TEST_F(WalkTest, WalkStopsAtTheFirstTopLevelWindowWhenNobodyPaints)
{
    // This is what makes the case worth testing: a walk that just followed GetParent() would go on
    // from m_top to m_owner.
    ASSERT_EQ(m_owner, ::GetParent(m_top)) << "an owned pop-up's parent query gives its owner";
    PaintDib dib(40, 30);
    PM::InheritedBackgroundPaintRec rec(true, &dib.dc(), CWnd::FromHandle(m_target), NULL, 0);
    EXPECT_FALSE(rec.Notify());
    // m_owner is missing from the list, so the walk ended at the top-level window and did not
    // cross to its owner.
    EXPECT_EQ((std::vector<HWND>{m_target, m_middle, m_top}), g_visits);
    EXPECT_EQ(nullptr, rec.paintedBy);
    EXPECT_FALSE(rec.painted);
}

TEST_F(WalkTest, ReceiverOutcomes)
{
    const struct
    {
        const char* name;
        Action middle;
        bool result;
        // Two visits in each case: the target passes, the middle window decides, and m_top is not
        // asked any more.
        int visits;
        bool painted;
        // A stop outranks painting: in the last case the receiver set painted and paintedBy, yet
        // Notify() returns false and both are cleared.
        int paintedBy; // 0 none, 1 middle, 2 the named window
    } cases[] = {
        {"middle paints", PAINT, true, 2, true, 1},
        {"middle paints naming another", PAINT_NAMING_OTHER, true, 2, true, 2},
        {"middle stops", STOP, false, 2, false, 0},
        {"middle paints and stops", PAINT_AND_STOP, false, 2, false, 0},
    };
    for (const auto& c : cases)
    {
        g_visits.clear();
        g_actions.clear();
        g_actions[m_middle] = c.middle;
        g_namedPainter = m_top;
        PaintDib dib(60, 40, RGB(255, 255, 255));
        PM::InheritedBackgroundPaintRec rec(true, &dib.dc(), CWnd::FromHandle(m_target), NULL, 7);
        EXPECT_EQ(c.result, rec.Notify()) << c.name;
        EXPECT_EQ((size_t)c.visits, g_visits.size()) << c.name;
        EXPECT_EQ(c.painted, (bool)rec.painted) << c.name;
        HWND expected = c.paintedBy == 1 ? m_middle : c.paintedBy == 2 ? m_top : NULL;
        EXPECT_EQ(expected, rec.paintedBy) << c.name;
        // param is passed through the walk unchanged.
        EXPECT_EQ(7, rec.param);
        if (c.middle == PAINT)
        {
            // Painted over the target's client area, in its coordinates.
            RECT client;
            ::GetClientRect(m_target, &client);
            EXPECT_EQ(kInherited, dib.Px(0, 0));
            EXPECT_EQ(kInherited, dib.Px(client.right - 1, client.bottom - 1));
            // The client area ends at pixel (37, 27), so (38, 28) still has to show the white of
            // the bitmap.
            EXPECT_EQ(RGB(255, 255, 255), dib.Px(client.right, client.bottom));
        }
    }
}

// The walk begins at the target, not at its parent, and a target that paints ends it after one
// visit.
TEST_F(WalkTest, TargetItselfIsAskedFirst)
{
    g_actions[m_target] = PAINT;
    PaintDib dib(40, 30);
    PM::InheritedBackgroundPaintRec rec(false, &dib.dc(), CWnd::FromHandle(m_target), NULL, 0);
    EXPECT_TRUE(rec.Notify());
    EXPECT_EQ((std::vector<HWND>{m_target}), g_visits);
    EXPECT_EQ(m_target, rec.paintedBy);
}

TEST_F(WalkTest, TargetRectIsTheClientOrTheWholeWindowAtTheOrigin)
{
    // No device context is needed, as the rectangle comes from the window alone. The first
    // argument chooses between client area and whole window.
    PM::InheritedBackgroundPaintRec client(true, NULL, CWnd::FromHandle(m_target), NULL, 0);
    PM::InheritedBackgroundPaintRec whole(false, NULL, CWnd::FromHandle(m_target), NULL, 0);
    // Both rectangles are moved to the origin, although the window lies at (5, 5) in its parent.
    RECT c = client.GetTargetRect(), w = whole.GetTargetRect();
    EXPECT_TRUE(SameRect(R(0, 0, 38, 28), c)) << c.right << "x" << c.bottom;
    EXPECT_TRUE(SameRect(R(0, 0, 40, 30), w)) << w.right << "x" << w.bottom;
}

TEST_F(WalkTest, RecordsWithoutAWindowHandleSendNothing)
{
    // An MFC window object that was never created has a NULL handle and must be treated like no
    // window.
    CWnd detached;
    PM::InheritedBackgroundPaintRec none(true, NULL, NULL, NULL, 0);
    PM::InheritedBackgroundPaintRec noHandle(true, NULL, &detached, NULL, 0);
    EXPECT_FALSE(none.Notify());
    EXPECT_FALSE(noHandle.Notify());
    EXPECT_TRUE(g_visits.empty());
    // Without a window there is no size to report, so the rectangle is empty rather than
    // undefined.
    RECT r = none.GetTargetRect();
    EXPECT_TRUE(::IsRectEmpty(&r));
}

TEST(PaintRecordMessageTest, MemberHoldsTheNumberOfItsNameAndStartUpRegistrationWritesIt)
{
    // Windows returns the same number for the same name throughout a session, so asking again by
    // name shows what the member should hold.
    const UINT byName = ::RegisterWindowMessageW(L"CExtPaintManager::g_nMsgPaintInheritedBackground");
    // Rules out a failed registration, where the comparisons below could succeed as 0 against 0.
    ASSERT_NE(0u, byName);
    EXPECT_EQ(byName, PM::g_nMsgPaintInheritedBackground);
    // Cleared first, so the check at the end can only succeed if the registration call writes the
    // member again. If it did not, the number would stay 0 for later tests too.
    PM::g_nMsgPaintInheritedBackground = 0;
    ExtRegisterToolkitMessages();
    EXPECT_EQ(byName, PM::g_nMsgPaintInheritedBackground);
}

} // namespace
