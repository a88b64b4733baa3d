// The Studio looks' panel captions, floating frames, caption buttons, tab
// client areas, item sizes, Studio 2008 tab outlines and docking-marker
// answers, as tables of pixels and answers.
#include "PaintTestHarness.h"

#include <functional>
#include <memory>

#include "FixedToolBar.h"
#include "paint/PaintSubjectQueries.h"

namespace
{

typedef CExtPaintManager PM;
typedef CExtPaintManagerStudio2005 S5;
typedef CExtPaintManagerStudio2008 S8;
// Passed for the five trailing colour arguments of PaintTabItem. COLORREF(-1) has its high byte
// set, so it cannot equal any value built with RGB().
const COLORREF kNone = COLORREF(-1);
// Paper with three different channel values; a pixel that still has this colour counts as not
// painted.
const COLORREF kPaper = RGB(7, 77, 177);
const COLORREF kLight = RGB(252, 252, 254);
// The look's own caption colours, made unmistakable.
const COLORREF kInactive = RGB(0, 200, 0), kActiveBottom = RGB(0, 0, 255), kActiveTop = RGB(255, 0, 0);

// Replaces three caption colour ids with pure green, blue and red and leaves the other ids to
// Base. A gradient from kActiveTop to kActiveBottom therefore loses red as it gains blue, so one
// pixel tells which end of it was hit.
template <class Base> class CaptionColours : public Base
{
public:
    COLORREF GetColor(int id, CObject* source = NULL, LPARAM param = 0) override
    {
        switch (id)
        {
        case 4000:
            return kInactive;
        case 4001:
            return kActiveBottom;
        case 4002:
            return kActiveTop;
        default:
            return Base::GetColor(id, source, param);
        }
    }
};

// Compares channel by channel, so a tolerance of 8 allows a difference of 8 in red, green and blue
// at once. The BYTE channels are promoted to int before the subtraction, so a negative difference
// does not wrap.
bool Near(COLORREF a, COLORREF b, int tolerance)
{
    return abs(GetRValue(a) - GetRValue(b)) <= tolerance && abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Whether two paintings on equal paper leave every pixel the same.
bool SamePicture(const std::function<void(CDC&)>& a, const std::function<void(CDC&)>& b)
{
    // Each painter gets its own fresh bitmap, so the second cannot paint over the first. Only the
    // 100 by 60 pixels are compared; drawing clipped outside them goes unnoticed.
    PaintDib one(100, 60, kPaper), two(100, 60, kPaper);
    a(one.dc());
    b(two.dc());
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            if (one.Px(x, y) != two.Px(x, y))
                return false;
    return true;
}

// Installs the given queries for one scope and puts the previous ones back, also when an ASSERT
// leaves the test early. Declare it after the queries object, so that it is destroyed first and
// the global pointer does not outlive its target.
class QueriesInstalled
{
public:
    explicit QueriesInstalled(CExtPaintSubjectQueries* q) : m_saved(ExtSetPaintSubjectQueries(q)) {}
    ~QueriesInstalled() { ExtSetPaintSubjectQueries(m_saved); }

private:
    CExtPaintSubjectQueries* m_saved;
};

// One tab window at a frame edge whose strip facts a test sets.
class StripQueries : public CExtPaintSubjectQueries
{
public:
    CObject* tab = nullptr;
    // The return value of GetTabStripFacts; false plays a strip whose facts cannot be had.
    bool known = true;
    TabStripFacts facts = {};
    bool IsTabWnd(CObject* o) override { return o != nullptr && o == tab; }
    bool IsTabWndAtFrameEdge(CObject* o) override { return IsTabWnd(o); }
    // Ignores which strip and item are asked about, so tests may pass NULL for them. The facts are
    // copied out even when the answer is false, so only the return value tells the caller whether
    // to use them.
    bool GetTabStripFacts(CObject*, CExtTabWnd*, CObject*, TabStripFacts& out) override
    {
        out = facts;
        return known;
    }
};

} // namespace

TEST(StudioLooks, PanelCaptionsFillByStyleStateAndDepthAndToolBarsKeepTheOlderBody)
{
    HolderFactsScope facts;
    CaptionColours<ReadyTheme<S5>> pm;
    CaptionColours<ForcedHighContrast<S5>> contrast;
    PaintTestToolBar toolBar;
    // Right and bottom are exclusive: the last painted column is 89 and the last row 29, which the
    // probe points below rely on.
    const CRect g(10, 10, 90, 30);
    const struct
    {
        const char* name;
        PM* pm;
        int style, bits;
        bool active, side, toolBarSource;
        POINT at;
        COLORREF expected;
        // Allowed difference per channel. Over 20 rows the gradient moves about 255 / 20 = 13 per
        // row, so 16 forgives one row; over 80 columns it moves about 3 per column, so 8 forgives
        // two.
        int tolerance;
    } rows[] = {
        {"inactive: flat own colour", &pm, 3, 32, false, false, false, {10, 10}, kInactive, 0},
        {"active: top of the vertical gradient", &pm, 3, 32, true, false, false, {50, 10}, kActiveTop, 16},
        {"active: bottom of the vertical gradient", &pm, 3, 32, true, false, false, {50, 29}, kActiveBottom, 16},
        {"side caption: gradient runs across", &pm, 2, 32, true, true, false, {10, 20}, kActiveTop, 8},
        {"side caption: right end", &pm, 2, 32, true, true, false, {89, 20}, kActiveBottom, 8},
        {"8 bits, active", &pm, 3, 8, true, false, false, {50, 20}, pm.GetColor(COLOR_ACTIVECAPTION), 0},
        {"8 bits, inactive", &pm, 3, 8, false, false, false, {50, 20}, pm.GetColor(COLOR_INACTIVECAPTION), 0},
        // Style 1: the classic docked caption, one pixel inside the rectangle.
        {"style 1 keeps the classic inset", &pm, 1, 32, true, false, false, {10, 20}, kPaper, 0},
        {"style 1 classic start colour", &pm, 1, 32, true, false, false, {11, 20}, pm.GetColor(COLOR_ACTIVECAPTION), 8},
        {"high contrast: the flat highlight",
         &contrast,
         3,
         32,
         true,
         false,
         false,
         {50, 20},
         contrast.GetColor(COLOR_HIGHLIGHT),
         0},
        {"tool bar: face inside the grip", &pm, 3, 32, false, false, true, {12, 12}, pm.GetColor(1000), 0},
    };
    for (const auto& row : rows)
    {
        // The managers are shared between rows, so style and colour depth are set anew before each
        // painting; otherwise a row would inherit them from the one before.
        row.pm->m_nDockMarkerStyle = row.style;
        facts.SetDisplayBitsPerPixel(row.bits);
        PaintDib dib(100, 40, kPaper);
        CObject* source = row.toolBarSource ? static_cast<CObject*>(&toolBar) : nullptr;
        // The same rectangle is passed twice, and the argument before the caption text is true
        // only for rows without a tool bar as source.
        PM::GripperPaintRec rec(source, g, g, row.active, false, row.side, !row.toolBarSource, _T(""), false);
        row.pm->PaintGripper(dib.dc(), rec);
        const COLORREF got = dib.Px(row.at.x, row.at.y);
        EXPECT_TRUE(Near(got, row.expected, row.tolerance))
            << row.name << ": " << std::hex << got << " expected " << row.expected;
        // PaintGripper takes a record that outlives the call, so a flag changed while painting
        // would leak to the caller.
        EXPECT_FALSE(rec.noBackground) << row.name << ": the record comes back as given";
    }
}

TEST(StudioLooks, FloatingPanelsGetTheLightFrameAndEverythingElseTheOlderBodies)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    ReadyTheme<S8> pm;
    ForcedHighContrast<S5> contrast;
    PaintTestToolBar toolBar;
    // The window covers columns 0 to 59 and rows 0 to 39, and the client area starts four pixels
    // in, which leaves a frame of four rings.
    const CRect window(0, 0, 60, 40), client(4, 4, 56, 36);
    PM::DockFramePaintRec panel(NULL, window, client, true, true, true, false);
    PaintDib dib(100, 60, kPaper);
    pm.PaintDockingFrame(dib.dc(), panel);
    // The probes walk inwards: the outermost ring at two opposite corners, the second ring
    // likewise, then the third ring in the face colour. The last two points lie in the client area
    // and one pixel right of the window, and both must stay paper.
    const struct
    {
        POINT at;
        COLORREF expected;
    } pixels[] = {
        {{0, 0}, pm.GetColor(1000)},
        {{59, 39}, pm.GetColor(COLOR_3DDKSHADOW)},
        {{1, 1}, pm.GetColor(COLOR_WINDOW)},
        {{58, 38}, pm.GetColor(COLOR_BTNSHADOW)},
        {{2, 20}, pm.GetColor(1000)},
        {{30, 20}, kPaper},
        {{60, 20}, kPaper},
    };
    for (const auto& p : pixels)
        EXPECT_EQ(p.expected, dib.Px(p.at.x, p.at.y)) << p.at.x << "," << p.at.y;
    // An empty window rectangle must paint nothing, even though the client rectangle in the record
    // is not empty.
    PM::DockFramePaintRec empty(NULL, CRect(0, 0, 0, 0), client, true, true, true, false);
    PaintDib untouched(100, 60, kPaper);
    pm.PaintDockingFrame(untouched.dc(), empty);
    EXPECT_EQ(0, ChangedPixelsIn(untouched, CRect(0, 0, 100, 60), kPaper));

    // Which body the other cases get.
    PM::DockFramePaintRec floatingToolBar(&toolBar, window, client, true, true, false, false);
    // Differs from `panel` only in the fifth argument, so the change of body depends on that flag
    // alone.
    PM::DockFramePaintRec docked(NULL, window, client, true, false, true, false);
    // The qualified call switches off virtual dispatch and runs the Office 2003 body on the same
    // object. Colours looked up through virtual calls inside it still come from `pm`, so only the
    // choice of body is compared.
    EXPECT_TRUE(SamePicture([&](CDC& dc) { pm.PaintDockingFrame(dc, floatingToolBar); },
                            [&](CDC& dc) { pm.CExtPaintManagerOffice2003::PaintDockingFrame(dc, floatingToolBar); }));
    EXPECT_TRUE(SamePicture([&](CDC& dc) { pm.PaintDockingFrame(dc, docked); },
                            [&](CDC& dc) { pm.CExtPaintManagerOffice2003::PaintDockingFrame(dc, docked); }));
    // The record is the floating panel that got the light frame above; with high contrast the XP
    // body must answer instead.
    EXPECT_TRUE(SamePicture([&](CDC& dc) { contrast.PaintDockingFrame(dc, panel); },
                            [&](CDC& dc) { contrast.CExtPaintManagerXP::PaintDockingFrame(dc, panel); }));
}

TEST(StudioLooks, CaptionButtonsOfFloatingPanelsTakeTheClassicBodyExceptTheMenuButton)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    ReadyTheme<S5> pm;
    ForcedHighContrast<S5> contrast;
    NamedObject<CCmdTarget> menuButton("CExtBarNcAreaButtonMenu");
    CCmdTarget closeButton;
    const CRect bounds(10, 10, 30, 28);
    // The second row differs from the first only in its source, so the menu button's exception
    // rests on that object. Each later row changes one other condition and must fall back to the
    // XP body.
    const struct
    {
        const char* name;
        S5* pm;
        CObject* source;
        bool resizable, floating, classic;
    } rows[] = {
        {"floating panel", &pm, &closeButton, true, true, true},
        {"floating panel's menu button", &pm, &menuButton, true, true, false},
        {"docked panel", &pm, &closeButton, true, false, false},
        {"floating tool bar", &pm, &closeButton, false, true, false},
        {"high contrast", &contrast, &closeButton, true, true, false},
    };
    for (const auto& row : rows)
    {
        PM::DockCaptionButtonPaintRec rec(row.source, bounds, 5, true, false, true, row.resizable, true, row.floating);
        // The three lambdas capture the record by reference and share it, so the paintings differ
        // only in the body that runs.
        std::function<void(CDC&)> own = [&](CDC& dc) { row.pm->PaintDockingCaptionButton(dc, rec); };
        std::function<void(CDC&)> classic = [&](CDC& dc)
        { row.pm->CExtPaintManager::PaintDockingCaptionButton(dc, rec); };
        std::function<void(CDC&)> xp = [&](CDC& dc) { row.pm->CExtPaintManagerXP::PaintDockingCaptionButton(dc, rec); };
        // If both bodies painted alike, the comparison below would pass whichever one was chosen.
        // ASSERT ends the whole test here, so later rows are not tried.
        ASSERT_FALSE(SamePicture(classic, xp)) << row.name << ": the two bodies must differ for the test to tell";
        EXPECT_TRUE(SamePicture(own, row.classic ? classic : xp)) << row.name;
    }
}

TEST(StudioLooks, OneNoteItemsKeepTheClassicColoursInEveryScheme)
{
    ReadyTheme<S5> pm;
    // The three low bits run through all eight combinations of the states; 5, for example, is
    // selected and enabled without hover.
    for (int flags = 0; flags < 8; ++flags)
    {
        const bool selected = flags & 1, hover = flags & 2, enabled = flags & 4;
        COLORREF own[5], classic[5];
        pm.GetTabOneNoteItemColors(selected, hover, enabled, own[0], own[1], own[2], own[3], own[4]);
        pm.CExtPaintManager::GetTabOneNoteItemColors(selected, hover, enabled, classic[0], classic[1], classic[2],
                                                     classic[3], classic[4]);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(classic[i], own[i]) << flags << " colour " << i;
    }
    // The loop compares two bodies with each other and would miss a change made to both. These
    // fixed values pin the hovered, enabled, unselected case, which is flags 6.
    COLORREF light, dark, start, end, text;
    pm.GetTabOneNoteItemColors(false, true, true, light, dark, start, end, text);
    EXPECT_EQ(RGB(0, 0, 128), text);
    EXPECT_EQ(RGB(233, 233, 244), start);
    EXPECT_EQ(RGB(179, 179, 217), end);
}

TEST(StudioLooks, Studio2005TabClientAreaJoinsTheSelectedItemToItsPageInTheLightColour)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    ReadyTheme<S5> pm;
    CWnd strip;
    // A real window, though not a visible one, since WS_VISIBLE is left out. ASSERT stops the test
    // if it cannot be created, because the rows below pass it as the source.
    ASSERT_TRUE(strip.CreateEx(0, AfxRegisterWndClass(0), _T("strip"), WS_POPUP, CRect(0, 0, 140, 80), NULL, 0))
        << "error " << ::GetLastError();
    StripQueries q;
    QueriesInstalled installed(&q);
    q.tab = &strip;
    // The items end at row 34, where the near border begins, and that covers rows 34 to 37. Row 34
    // is therefore probed for the line and row 36 for the band under it.
    const CRect client(0, 0, 140, 80), items(20, 20, 120, 34), nearBorder(20, 34, 120, 38);
    const struct
    {
        const char* name;
        bool known, selection;
        int bits;
        COLORREF band, line;
    } rows[] = {
        {"selected item", true, true, 32, kLight, pm.GetColor(COLOR_BTNSHADOW)},
        {"no selection", true, false, 32, pm.GetColor(1000), pm.GetColor(COLOR_BTNSHADOW)},
        {"strip unknown", false, true, 32, pm.GetColor(1000), pm.GetColor(COLOR_BTNSHADOW)},
        // 8 bits: the XP body with its own near-border colour.
        {"8 bits", true, true, 8, pm.GetColor(2000), pm.GetColor(COLOR_BTNHIGHLIGHT)},
    };
    for (const auto& row : rows)
    {
        q.known = row.known;
        // Only the selection is varied; the light band needs both a known strip and a selected
        // item.
        q.facts.hasSelection = row.selection;
        facts.SetDisplayBitsPerPixel(row.bits);
        PaintDib dib(140, 80, kPaper);
        pm.PaintTabClientArea(dib.dc(), client, items, nearBorder, 0, false, &strip);
        EXPECT_EQ(row.band, dib.Px(60, 36)) << row.name;
        EXPECT_EQ(row.line, dib.Px(60, 34)) << row.name;
    }
    // Closed while the CWnd is still whole; otherwise its destructor has to destroy the window and
    // traces a warning in debug builds.
    strip.DestroyWindow();
}

TEST(StudioLooks, Studio2005DocumentTabsWidenTheOuterItemsAndFixTheThickness)
{
    StripQueries q;
    QueriesInstalled installed(&q);
    ReadyTheme<S5> pm;
    ForcedHighContrast<S5> contrast;
    // Keep to EXPECT checks between GetDC and ReleaseDC: a failing ASSERT would return from the
    // test with the screen DC still held.
    CDC* screen = CDC::FromHandle(::GetDC(NULL));
    const struct
    {
        const char* name;
        PM* pm;
        int style;
        bool known, horizontal, first, last;
        // A first or last item grows by 12 along the strip and the thickness becomes 19. So 50 by
        // 30 turns into 62 by 19, and 30 by 30 on a side strip into 19 by 42. An item that is both
        // first and last gets 62, not 74.
        SIZE expected;
    } rows[] = {
        {"first item", &pm, 2, true, true, true, false, {62, 19}},
        {"middle item", &pm, 2, true, true, false, false, {50, 19}},
        {"only item grows once", &pm, 2, true, true, true, true, {62, 19}},
        {"last item of a side strip", &pm, 2, true, false, false, true, {19, 42}},
        {"box tabs keep the size", &pm, 3, true, true, true, false, {50, 30}},
        {"style 1 keeps the size", &pm, 1, true, true, true, false, {50, 30}},
        {"unknown strip keeps the size", &pm, 2, false, true, true, false, {50, 30}},
        {"high contrast keeps the size", &contrast, 2, true, true, true, false, {50, 30}},
    };
    for (const auto& row : rows)
    {
        row.pm->m_nDockMarkerStyle = row.style;
        q.known = row.known;
        q.facts = {row.horizontal, false, row.first, row.last};
        // On a side strip the length is cy and the thickness cx, so the two expected values change
        // places.
        SIZE size = row.horizontal ? SIZE{50, 30} : SIZE{30, 30};
        // Strip and item may be NULL because StripQueries answers from its facts without looking
        // at them.
        row.pm->AdjustTabItemSize(NULL, NULL, *screen, size);
        EXPECT_EQ(row.expected.cx, size.cx) << row.name;
        EXPECT_EQ(row.expected.cy, size.cy) << row.name;
    }
    ::ReleaseDC(NULL, screen->GetSafeHdc());
}

TEST(StudioLooks, Studio2008TabOutlinesWithoutVisualStylesOpenTowardsThePage)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    FakeVisualStyles styles(g_PaintManagerHolder.m_themeApi);
    ReadyTheme<S8> pm;
    const COLORREF dark = pm.GetColor(COLOR_BTNSHADOW);
    const struct
    {
        const char* name;
        CRect item;
        bool topOrLeft, horizontal, selected, groupMode;
        // Three probes per outline: the dark line on the outer edge, the light line one pixel
        // inside it, and the open edge that must still be paper. For the top item, rows 20 to 39,
        // these are rows 20, 21 and 39; in group mode the points are those of the bottom item.
        POINT onDark, onLight, open;
    } rows[] = {
        {"top", {20, 20, 70, 40}, true, true, false, false, {45, 20}, {45, 21}, {45, 39}},
        {"top corner", {20, 20, 70, 40}, true, true, false, false, {20, 39}, {21, 21}, {45, 38}},
        {"bottom", {20, 20, 70, 40}, false, true, false, false, {45, 39}, {45, 38}, {45, 20}},
        {"top in group mode turns over", {20, 20, 70, 40}, true, true, false, true, {45, 39}, {45, 38}, {45, 20}},
        {"left", {20, 20, 40, 70}, true, false, false, false, {20, 45}, {21, 45}, {39, 45}},
        {"right", {20, 20, 40, 70}, false, false, false, false, {39, 45}, {38, 45}, {20, 45}},
    };
    for (const auto& row : rows)
    {
        PaintDib dib(140, 80, kPaper);
        pm.PaintTabItem(dib.dc(), row.item, row.topOrLeft, row.horizontal, row.selected, false, row.groupMode, false,
                        false, row.item, SIZE{0, 0}, NULL, L"", NULL, NULL, 0, kNone, kNone, kNone, kNone, kNone);
        EXPECT_EQ(dark, dib.Px(row.onDark.x, row.onDark.y)) << row.name;
        EXPECT_EQ(kLight, dib.Px(row.onLight.x, row.onLight.y)) << row.name;
        EXPECT_EQ(kPaper, dib.Px(row.open.x, row.open.y)) << row.name;
        // Rows 0 to 18 must stay paper, so the outline does not spill above the item.
        EXPECT_EQ(0, ChangedPixelsIn(dib, CRect(0, 0, 140, 19), kPaper)) << row.name;
    }
    // The selected item is filled to join its page.
    PaintDib dib(140, 80, kPaper);
    const CRect item(20, 20, 70, 40);
    pm.PaintTabItem(dib.dc(), item, true, true, true, false, false, false, false, item, SIZE{0, 0}, NULL, L"", NULL,
                    NULL, 0, kNone, kNone, kNone, kNone, kNone);
    // The same point was paper for the unselected top item; here the light fill has to reach the
    // last row.
    EXPECT_EQ(kLight, dib.Px(45, 39));
    EXPECT_EQ(dark, dib.Px(20, 30));
}

TEST(StudioLooks, DockMarkerAnswersByClassDepthAndContrast)
{
    HolderFactsScope facts;
    ReadyTheme<S5> s5;
    ReadyTheme<S8> s8;
    ForcedHighContrast<S8> s8Contrast;
    // Translucent idle markers, alpha 144, are expected only from Studio 2008 above 16 bits and
    // without high contrast. The hover adjustment is expected only for style 1, and only where the
    // idle marker is opaque.
    const struct
    {
        const char* name;
        PM* pm;
        int bits, style;
        BYTE idle, hover;
        bool hoverAdjusted;
    } rows[] = {
        {"Studio 2008, 32 bits", &s8, 32, 3, 144, 255, false},
        {"Studio 2008, 24 bits, style 1", &s8, 24, 1, 144, 255, false},
        {"Studio 2008, 16 bits, style 1", &s8, 16, 1, 255, 255, true},
        {"Studio 2008, 16 bits", &s8, 16, 3, 255, 255, false},
        {"Studio 2008, high contrast, style 1", &s8Contrast, 32, 1, 255, 255, true},
        {"Studio 2005, 32 bits, style 1", &s5, 32, 1, 255, 255, true},
        {"Studio 2005, 32 bits", &s5, 32, 3, 255, 255, false},
    };
    for (const auto& row : rows)
    {
        facts.SetDisplayBitsPerPixel(row.bits);
        // Depth and style must both be set before the three questions, since the managers keep the
        // style of the row before.
        row.pm->m_nDockMarkerStyle = row.style;
        EXPECT_EQ(row.idle, row.pm->GetDockMarkerAlpha(false, 0, 1)) << row.name;
        EXPECT_EQ(row.hover, row.pm->GetDockMarkerAlpha(true, 0, 1)) << row.name;
        EXPECT_EQ(row.hoverAdjusted, row.pm->IsDockMarkerHoverAdjusted(0)) << row.name;
    }
}
