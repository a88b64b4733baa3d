// The looks the program can create but does not install: every class paints
// the common scenes inside their rectangles and leaves the DC as it found it,
// and each look's own answers (tab data, dark captions, separator lines, tab
// shapes, menu-bar frames, scroll-bar skins) as tables, with the probe art.
#include "PaintTestHarness.h"
#include "AllThemeClasses.h"

#include <functional>
#include <memory>
#include <vector>

#include "ExtButton.h"
#include "ExtCmdIcon.h"
#include "FixedToolBar.h"
#include "controls/ExtGroupBox.h"
#include "paint/PaintScrollBarData.h"
#include "paint/PaintSubjectQueries.h"
#include "toolbars/ExtBarButton.h"
#include "toolbars/ExtCustomizeTips.h"

namespace
{

// Paints with the paint-manager looks on an off-screen bitmap and compares pixels, colours,
// metrics and skin records with expected values. The anonymous namespace holds the shared tools: a
// snapshot of DC state, a list of scenes, a fake for the questions a look asks about windows, and
// a factory for single looks. The first test sends each listed class through the scenes. The later
// tests build particular looks and walk a table of rows, so a new case is normally one more row.
// The fake is installed globally through a scope object, so it must be declared before that scope
// and outlive it.
typedef CExtPaintManager PM;
typedef CExtPaintManagerOffice2007_Impl O7;
// The "no colour" marker, 0xFFFFFFFF. RGB() leaves the high byte zero, so no colour made with it
// can equal this value, and a table can tell "the look gave no answer" from white or black.
const COLORREF kNone = COLORREF(-1);
// The background of the test bitmaps. A pixel counts as painted when it differs from this colour,
// so paint in exactly this colour would go unnoticed. Keep it unlike any colour a look uses.
const COLORREF kPaper = RGB(7, 77, 177);
// Right and bottom are exclusive, as usual for a CRect: the scene covers columns 20 to 119 and
// rows 20 to 59, and leaves a margin on all sides of a 140 by 80 bitmap where stray paint shows.
const CRect kScene(20, 20, 120, 60);

// What an operation may not leave changed in the caller's DC.
struct DcState
{
    // Handles are compared by identity. A painter that leaves a different pen selected counts as
    // having changed the DC, even if that pen looks the same as the old one.
    HGDIOBJ font, pen, brush;
    COLORREF text, bk;
    int mode, align, stretch;
    bool clipped;
    RECT clip;
    static DcState Of(HDC dc)
    {
        DcState s = {::GetCurrentObject(dc, OBJ_FONT),
                     ::GetCurrentObject(dc, OBJ_PEN),
                     ::GetCurrentObject(dc, OBJ_BRUSH),
                     ::GetTextColor(dc),
                     ::GetBkColor(dc),
                     ::GetBkMode(dc),
                     (int)::GetTextAlign(dc),
                     ::GetStretchBltMode(dc),
                     false,
                     {}};
        // GetClipRgn needs an existing region to copy into, hence the empty one. It returns 1 only
        // when the DC has a clip region. With 0 the region stays empty and the box means nothing,
        // which is why the comparison looks at the clipped flag first.
        HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
        s.clipped = ::GetClipRgn(dc, rgn) == 1;
        ::GetRgnBox(rgn, &s.clip);
        ::DeleteObject(rgn);
        return s;
    }
    bool operator==(const DcState& o) const
    {
        // The clip box counts only when both sides have a clip region. It is the bounding box that
        // is compared, so two regions of different shape with the same box are equal here.
        return font == o.font && pen == o.pen && brush == o.brush && text == o.text && bk == o.bk && mode == o.mode &&
               align == o.align && stretch == o.stretch && clipped == o.clipped &&
               (!clipped || ::EqualRect(&clip, &o.clip));
    }
};

struct Scene
{
    // Printed in failure messages beside the class name, so it should stay unique within the list.
    const char* name;
    // Receives the look, the DC and a source object for the paint record. Scenes that ignore the
    // last argument, or put NULL in the record, exercise painting without a source.
    std::function<void(PM&, CDC&, CObject*)> paint;
};

// Builds the enabled, horizontal record that the button scenes and several tests start from.
// Callers change single fields afterwards, before painting. The text is empty to keep fonts out of
// the result, and the bounds are the whole scene rectangle.
PM::PushButtonPaintRec Button(CObject* source, bool hover, bool pushed)
{
    PM::PushButtonPaintRec rec;
    rec.source = source;
    rec.horizontal = rec.enabled = true;
    rec.hover = hover;
    rec.pushed = pushed;
    rec.bounds = kScene;
    rec.text = _T("");
    return rec;
}

// A selected item reaches past its rectangle on the page side, so the item lies inside the scene.
void TabItem(PM& pm, CDC& dc, bool selected, bool top)
{
    // Two pixels smaller than the scene on each side: 22 to 118 across and 22 to 58 down. That is
    // the room a selected item has for reaching past its own rectangle without being counted as
    // paint outside the scene.
    const CRect item(22, 22, 118, 58);
    pm.PaintTabItem(dc, kScene, top, true, selected, false, false, false, false, item, SIZE{0, 0}, NULL, L"", NULL,
                    NULL, 0, kNone, kNone, kNone, kNone, kNone);
}

// The scenes of buttons, menus, bars, tab strips, grids and scroll bars,
// without text so that a picture of them does not depend on fonts.
const Scene kScenes[] = {
    {"push button hover",
     [](PM& pm, CDC& dc, CObject* s)
     {
         PM::PushButtonPaintRec rec = Button(s, true, false);
         pm.PaintPushButton(dc, rec);
     }},
    {"split button pushed",
     [](PM& pm, CDC& dc, CObject* s)
     {
         PM::PushButtonPaintRec rec = Button(s, true, true);
         rec.dropDown = rec.separateDropDown = true;
         pm.PaintPushButton(dc, rec);
     }},
    {"disabled drop-down without source",
     [](PM& pm, CDC& dc, CObject*)
     {
         PM::PushButtonPaintRec rec = Button(NULL, false, false);
         rec.enabled = false;
         rec.dropDown = true;
         pm.PaintPushButton(dc, rec);
     }},
    {"check box",
     [](PM& pm, CDC& dc, CObject* s)
     {
         PM::CheckRadioPaintRec rec;
         rec.source = s;
         rec.state = 7;
         rec.enabled = true;
         rec.bounds = kScene;
         rec.text = _T("");
         pm.PaintCheckButton(dc, rec);
     }},
    {"menu item selected",
     [](PM& pm, CDC& dc, CObject* s)
     {
         PM::MenuItemPaintRec rec(s, kScene, kScene, 24, _T(""), _T(""), NULL, true, true, true, false, false, true,
                                  false, false, false, 0, NULL);
         pm.PaintMenuItem(dc, rec);
     }},
    {"menu separator", [](PM& pm, CDC& dc, CObject* s) { pm.PaintMenuSeparator(dc, kScene, 24, false, false, s); }},
    {"separator line", [](PM& pm, CDC& dc, CObject* s) { pm.PaintSeparatorLine(dc, kScene, true, false, s); }},
    {"gripper",
     [](PM& pm, CDC& dc, CObject* s)
     {
         PM::GripperPaintRec rec(s, kScene, CRect(22, 22, 100, 38), true, false, false, true, _T(""), false);
         pm.PaintGripper(dc, rec);
     }},
    {"tab item selected", [](PM& pm, CDC& dc, CObject*) { TabItem(pm, dc, true, true); }},
    {"tab item bottom", [](PM& pm, CDC& dc, CObject*) { TabItem(pm, dc, false, false); }},
    {"tab client area",
     [](PM& pm, CDC& dc, CObject*) {
         // The strip (rows 20 to 33) and the band below it (rows 34 and 35) touch without
         // overlapping, and both lie inside the scene.
         pm.PaintTabClientArea(dc, kScene, RECT{20, 20, 120, 34}, RECT{20, 34, 120, 36}, 0, false, NULL);
     }},
    {"tab button",
     [](PM& pm, CDC& dc, CObject*) { pm.PaintTabButton(dc, kScene, -4, true, true, true, true, false, false, NULL); }},
    {"grid header", [](PM& pm, CDC& dc, CObject*) { pm.PaintReportGridHeaderBackground(dc, kScene, NULL); }},
    {"grid cell button", [](PM& pm, CDC& dc, CObject*)
     { pm.PaintGridCellButton(dc, kScene, 0, false, true, false, true, 1, 2, 3, 4, 5, 0, NULL); }},
    {"scroll bar",
     [](PM& pm, CDC& dc, CObject*)
     {
         PM::PAINTSCROLLBARDATA bar;
         bar.horizontal = bar.enabled = true;
         bar.barRect = kScene;
         // A range of 0 to 99 with a page of 10 and position 20 leaves room for the thumb and for
         // track on both sides of it.
         SCROLLINFO si = {sizeof(si), SIF_ALL, 0, 99, 10, 20, 20};
         bar.Layout(si, 17, -1, 8);
         pm.PaintScrollBar(dc, bar);
     }},
    {"progress",
     [](PM& pm, CDC& dc, CObject* s)
     {
         PM::ProgressPaintRec rec(40, 100, kScene, true, false, true, s);
         pm.PaintProgressBar(dc, rec);
     }},
    {"combo frame",
     [](PM& pm, CDC& dc, CObject* s)
     {
         PM::ComboFramePaintRec rec(s, kScene, true, false, true, false);
         pm.PaintComboFrame(dc, rec);
     }},
    {"tip background", [](PM& pm, CDC& dc, CObject* s) { pm.PaintTipBackground(dc, kScene, false, s); }},
    {"floating panel frame",
     [](PM& pm, CDC& dc, CObject*)
     {
         // The inner rectangle leaves a frame 4 pixels wide on each side of the scene, from 20 to
         // 24 and from 116 to 120.
         PM::DockFramePaintRec rec(NULL, kScene, CRect(24, 24, 116, 56), true, true, true, false);
         pm.PaintDockingFrame(dc, rec);
     }},
    {"inactive side caption",
     [](PM& pm, CDC& dc, CObject*)
     {
         // Unlike the gripper scene, whose caption is 78 wide and 16 high, this caption is 16 wide
         // and 36 high and the record is not horizontal, so the sideways layout gets painted too.
         PM::GripperPaintRec rec(NULL, kScene, CRect(22, 22, 38, 58), false, false, true, true, _T(""), false);
         pm.PaintGripper(dc, rec);
     }},
};

// Paints one scene on paper and answers whether the DC came back unchanged
// and how many pixels outside the scene's rectangle changed.
void PaintScene(PM& pm, const Scene& scene, PaintDib& dib, bool& dcKept, int& outside)
{
    CWnd source; // a window object without a handle
    // The colours set next differ from the defaults of a new DC, black on white, so a painter that
    // puts back the defaults instead of the old values is caught. The clip rectangle gives the DC
    // a clip region to lose. It leaves out the last column and row of the bitmap, so those always
    // stay paper.
    HDC dc = dib.dc().GetSafeHdc();
    ::SetTextColor(dc, RGB(1, 1, 1));
    ::SetBkColor(dc, RGB(2, 2, 2));
    ::IntersectClipRect(dc, 0, 0, dib.width() - 1, dib.height() - 1);
    // Taken after the setup above, since the setup itself changes colours and clipping. Taken
    // earlier, the comparison would fail for every scene.
    const DcState before = DcState::Of(dc);
    scene.paint(pm, dib.dc(), &source);
    dcKept = DcState::Of(dc) == before;
    // On a 140 by 80 bitmap the scene covers 100 * 40 = 4000 of 11200 pixels, so 7200 are checked.
    // Each one that is no longer paper adds one. The clip region is removed only after the DC has
    // been compared.
    outside = 0;
    for (int y = 0; y < dib.height(); ++y)
        for (int x = 0; x < dib.width(); ++x)
            outside += !kScene.PtInRect(CPoint(x, y)) && dib.Px(x, y) != kPaper;
    ::SelectClipRgn(dc, NULL);
}

// Swaps the global queries object for the lifetime of the scope. The pointer is not owned, and the
// destructor puts back whatever was installed before, so scopes may nest if they end in reverse
// order.
class QueriesScope
{
public:
    explicit QueriesScope(CExtPaintSubjectQueries* q) : m_saved(ExtSetPaintSubjectQueries(q)) {}
    ~QueriesScope() { ExtSetPaintSubjectQueries(m_saved); }

private:
    CExtPaintSubjectQueries* m_saved;
};

// Tab windows and the dark look's light tool bars, as a test says.
class FakeQueries : public CExtPaintSubjectQueries
{
public:
    CObject* tab = nullptr;
    CWnd* lightBar = nullptr;
    DWORD tabStyle = 0;
    // The null test matters because tab is null by default: without it a null source would count
    // as a tab window in tests that never set one.
    bool IsTabWnd(CObject* o) override { return o != nullptr && o == tab; }
    // Ignores which window is asked about, as does the style query below. One tab object and one
    // style serve the whole test.
    CObject* GetTabWndObject(CExtTabWnd*) override { return tab; }
    DWORD GetTabWndStyle(CObject*) override { return tabStyle; }
    bool IsToolBarCaptionLight(CWnd* bar) override { return bar != nullptr && bar == lightBar; }
};

// The scroll-bar skin records a look keeps to itself.
struct ScrollSkins : O7
{
    enum
    {
        Zoom = kScrollSkinZoomTop,
        Horizontal = kScrollSkinHorizontal,
        Vertical2 = kScrollSkinVertical2,
        Horizontal2 = kScrollSkinHorizontal2
    };
    static PM::SCROLLBARSKINDATA& Of(O7& pm, int which)
    {
        // Protected access requires the member to be named through this derived class. The
        // resulting pointer to member still applies to any O7 object, so no cast of the look is
        // needed. The reference returned points into pm and lasts only as long as it does.
        auto member = &ScrollSkins::m_scrollBarSkins;
        return (pm.*member)[which];
    }
};

// Creates one look for a test, owned by the caller and separate from any installed manager. It is
// held as the plain theme type, so tests use its public members directly.
template <class Theme> std::unique_ptr<Theme> Ready()
{
    return std::unique_ptr<Theme>(new ReadyTheme<Theme>);
}

} // namespace

TEST(OtherThemes, EveryClassInstalledThroughTheHolderPaintsTheScenesInsideTheirRectanglesAndRestoresTheDc)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    for (CRuntimeClass* rc : kAllThemeClasses)
    {
        // A fresh local holder for each class, so no look is influenced by one installed before it
        // and the program's global holder is not involved.
        PM::CExtPaintManagerAutoPtr holder;
        ASSERT_TRUE(holder.InstallPaintManagerByClass(rc)) << rc->m_lpszClassName;
        PM* pm = holder.GetInstalled();
        // The exact class is compared, so a holder that quietly installed some other look would
        // stop the test instead of passing under the wrong name.
        ASSERT_TRUE(pm != NULL && pm->GetRuntimeClass() == rc) << rc->m_lpszClassName;
        for (const Scene& scene : kScenes)
        {
            // A new bitmap and DC for each scene: a leak in one scene cannot make the next one
            // fail. The starting values false and -1 are both failing answers, so the checks pass
            // only if PaintScene has filled them in.
            PaintDib dib(140, 80, kPaper);
            bool dcKept = false;
            int outside = -1;
            PaintScene(*pm, scene, dib, dcKept, outside);
            EXPECT_TRUE(dcKept) << rc->m_lpszClassName << ": " << scene.name;
            EXPECT_EQ(0, outside) << rc->m_lpszClassName << ": " << scene.name;
        }
    }
}

TEST(OtherThemes, Office2007LooksCarryTheirTabDataAndTheNewerLooksInheritIt)
{
    const struct
    {
        CRuntimeClass* rc;
        UINT item, ribbonTab, separator;
        // The row of the skin image for the state at index 1. The test also expects index 4 to lie
        // three rows further: 0 gives 3 for the first look, and 1 gives 4 for the others. Index 0
        // is -1 for all of them.
        int hoverRow;
        COLORREF text, selectedText, arrow, arrowDisabled;
        // Not compared with an id in the look. It only selects the button height expected below:
        // 29076 means 17 pixels, and the other values in the table mean 15.
        UINT horizontalScrollButtons;
        bool zoomSlider;
    } rows[] = {
        {RUNTIME_CLASS(CExtPaintManagerOffice2007_R1), 29500, 0, 29510, 0, RGB(8, 32, 100), RGB(8, 32, 100),
         RGB(0, 0, 0), RGB(141, 141, 141), 29076, true},
        {RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_LunaBlue), 29501, 29504, 29511, 1, RGB(22, 22, 100),
         RGB(22, 22, 100), RGB(0, 0, 0), RGB(141, 141, 141), 29055, true},
        {RUNTIME_CLASS(CExtPaintManagerOffice2007_Blue), 29501, 29504, 29511, 1, RGB(22, 22, 100), RGB(22, 22, 100),
         RGB(0, 0, 0), RGB(141, 141, 141), 29055, true},
        {RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_Obsidian), 29502, 29505, 29512, 1, RGB(255, 255, 255),
         RGB(0, 0, 0), RGB(0, 0, 0), RGB(141, 141, 141), 29057, false},
        {RUNTIME_CLASS(CExtPaintManagerOffice2007_R3_Obsidian), 29502, 29505, 29512, 1, RGB(255, 255, 255),
         RGB(0, 0, 0), RGB(0, 0, 0), RGB(141, 141, 141), 29057, false},
        {RUNTIME_CLASS(CExtPaintManagerOffice2007_Black), 29502, 29505, 29512, 1, RGB(255, 255, 255), RGB(0, 0, 0),
         RGB(0, 0, 0), RGB(141, 141, 141), 29057, false},
        {RUNTIME_CLASS(CExtPaintManagerOffice2007_R2_Silver), 29503, 29506, 29513, 1, RGB(84, 84, 84),
         RGB(128, 128, 128), RGB(76, 83, 92), RGB(141, 141, 141), 29057, false},
        {RUNTIME_CLASS(CExtPaintManagerOffice2007_Silver), 29503, 29506, 29513, 1, RGB(84, 84, 84), RGB(128, 128, 128),
         RGB(76, 83, 92), RGB(141, 141, 141), 29057, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.rc->m_lpszClassName);
        // CreateObject returns a CObject pointer that the caller must delete, hence the
        // unique_ptr. The static cast is valid because the classes in the table derive from O7.
        std::unique_ptr<O7> pm(static_cast<O7*>(row.rc->CreateObject()));
        ASSERT_TRUE(pm != nullptr);
        EXPECT_EQ(row.item, pm->m_skinIds[O7::eSkinTabItem]);
        EXPECT_EQ(row.ribbonTab, pm->m_skinIds[O7::eSkinTabRibbonItem]);
        // Id 0 means that the look has no ribbon tab skin. Only the first row has it, and there
        // the skin must be empty. The other rows must have loaded one.
        EXPECT_EQ(row.ribbonTab == 0, pm->m_skins[O7::eSkinTabRibbonItem].IsEmpty());
        EXPECT_EQ(row.separator, pm->m_skinIds[O7::eSkinTabSeparator]);
        EXPECT_EQ(-1, pm->m_nTabStateRow[0]);
        EXPECT_EQ(row.hoverRow, pm->m_nTabStateRow[1]);
        EXPECT_EQ(row.hoverRow + 3, pm->m_nTabStateRow[4]);
        EXPECT_EQ(row.text, pm->m_clrTabText[0]);
        EXPECT_EQ(row.selectedText, pm->m_clrTabText[1]);
        EXPECT_EQ(row.arrow, pm->m_clrDropArrow);
        EXPECT_EQ(row.arrowDisabled, pm->m_clrDropArrowDisabled);
        // Horizontal first set: three button rows of the listed cell height.
        const CSize buttons = ScrollSkins::Of(*pm, ScrollSkins::Horizontal).GetPart(2, 1).GetSize();
        EXPECT_EQ(row.horizontalScrollButtons == 29076 ? 17 : 15, buttons.cy);
        EXPECT_FALSE(ScrollSkins::Of(*pm, ScrollSkins::Vertical2).GetPart(1, 3).IsEmpty());
        EXPECT_FALSE(ScrollSkins::Of(*pm, ScrollSkins::Horizontal2).backgroundBitmap.IsEmpty());
        EXPECT_EQ(row.zoomSlider, !ScrollSkins::Of(*pm, ScrollSkins::Zoom).GetPart(2, 3).IsEmpty());
    }
}

TEST(OtherThemes, ObsidianForcesControlCaptionsLightAndGreyWhenDisabled)
{
    FakeQueries fake;
    QueriesScope scope(&fake);
    CCmdTarget tab, other;
    fake.tab = &tab;
    CExtButton plain, coloured;
    // Four different colours, so the result shows which field was read. The rows fix the order of
    // preference: disabled beats checked, checked beats hover, and hover beats idle. The disabled
    // row sets hover and checked as well and still expects RGB(1, 1, 1).
    coloured.m_clrTextDisabled = RGB(1, 1, 1);
    coloured.m_clrTextNormal = RGB(2, 2, 2);
    coloured.m_clrTextHover = RGB(3, 3, 3);
    coloured.m_clrTextPressed = RGB(4, 4, 4);
    CExtGroupBox group;
    const COLORREF white = RGB(255, 255, 255), grey = RGB(141, 141, 141);
    const struct
    {
        const char* name;
        CObject* source;
        bool enabled, hover, checked;
        COLORREF expected;
    } rows[] = {
        {"no source", nullptr, true, false, false, kNone},
        {"button idle", &plain, true, false, false, white},
        {"button disabled", &plain, false, false, false, grey},
        {"button hover", &plain, true, true, false, white},
        {"coloured button disabled", &coloured, false, true, true, RGB(1, 1, 1)},
        {"coloured button checked", &coloured, true, true, true, RGB(4, 4, 4)},
        {"coloured button hover", &coloured, true, true, false, RGB(3, 3, 3)},
        {"coloured button idle", &coloured, true, false, false, RGB(2, 2, 2)},
        {"group box", &group, true, false, false, white},
        {"group box disabled", &group, false, false, false, grey},
        {"tab window", &tab, true, false, false, kNone},
        {"tab window disabled", &tab, false, false, false, grey},
        {"other object", &other, true, false, false, white},
        {"other object disabled", &other, false, false, false, grey},
    };
    auto r2 = Ready<CExtPaintManagerOffice2007_R2_Obsidian>();
    auto r3 = Ready<CExtPaintManagerOffice2007_R3_Obsidian>();
    auto black = Ready<CExtPaintManagerOffice2007_Black>();
    auto luna = Ready<CExtPaintManagerOffice2007_R2_LunaBlue>();
    ForcedHighContrast<CExtPaintManagerOffice2007_R2_Obsidian> contrast;
    for (const auto& row : rows)
    {
        // The three dark looks must agree on each row. The casts give the list one element type,
        // which the range loop needs to deduce it.
        for (PM* pm : {(PM*)r2.get(), (PM*)r3.get(), (PM*)black.get()})
            EXPECT_EQ(row.expected,
                      pm->GetControlTextColor(NULL, row.enabled, false, row.hover, row.checked, row.source))
                << row.name << " " << pm->GetRuntimeClass()->m_lpszClassName;
        // The blue look and the dark look under high contrast answer "no colour" for each row,
        // even for the button with colours of its own. The forced captions therefore belong to the
        // dark looks in normal display only.
        EXPECT_EQ(kNone, luna->GetControlTextColor(NULL, row.enabled, false, row.hover, row.checked, row.source))
            << row.name;
        EXPECT_EQ(kNone, contrast.GetControlTextColor(NULL, row.enabled, false, row.hover, row.checked, row.source))
            << row.name;
    }
    // Group-box colours of its own win over the look's.
    group.m_clrText = RGB(9, 9, 9);
    // The table has already shown white for this group box without a colour of its own, so RGB(9,
    // 9, 9) can only come from m_clrText. Setting it before the loop would break the group-box
    // rows.
    EXPECT_EQ(RGB(9, 9, 9), r2->GetControlTextColor(NULL, true, false, false, false, &group));
}

TEST(OtherThemes, ObsidianIdleButtonCaptionsTurnWhiteOnDarkGroundOnly)
{
    FakeQueries fake;
    QueriesScope scope(&fake);
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    PaintTestToolBar lightBar, darkBar;
    // Carries the class names of a menu bar and its base, so that the look takes it for one
    // without a real menu bar being built.
    NamedObject<CExtToolControlBar> menuBar("CExtMenuControlBar", "CExtToolControlBar");
    fake.lightBar = &lightBar;
    CExtBarButton* onLight = new CExtBarButton;
    CExtBarButton* onDark = new CExtBarButton;
    CExtBarButton* onMenu = new CExtBarButton;
    ASSERT_TRUE(lightBar.InsertSpecButton(-1, onLight, false));
    ASSERT_TRUE(darkBar.InsertSpecButton(-1, onDark, false));
    ASSERT_TRUE(menuBar.InsertSpecButton(-1, onMenu, false));
    NamedObject<CWnd> popup("CExtPopupMenuWnd", "CExtPopupBaseWnd");
    CWnd other;
    CExtButton dialogButton;
    const COLORREF white = RGB(255, 255, 255), set = RGB(5, 6, 7);
    const struct
    {
        const char* name;
        CObject* source;
        bool hover;
        // The normal caption colour put into the record, then the two colours expected in it after
        // painting. The popup menu appears twice: with no colour given it stays at "no colour",
        // but with RGB(5, 6, 7) given and no hover it turns white.
        COLORREF given, expectedNormal, expectedDisabled;
    } rows[] = {
        {"no source", nullptr, false, kNone, white, RGB(141, 141, 141)},
        {"menu bar button", onMenu, false, kNone, white, RGB(141, 141, 141)},
        {"light tool bar button", onLight, false, kNone, white, RGB(141, 141, 141)},
        {"dark tool bar button", onDark, false, kNone, kNone, RGB(141, 141, 141)},
        {"popup menu", &popup, false, kNone, kNone, RGB(141, 141, 141)},
        {"other window", &other, false, kNone, white, RGB(141, 141, 141)},
        {"caller's colour when idle", &popup, false, set, white, RGB(141, 141, 141)},
        {"hovered keeps its colour", onMenu, true, set, set, RGB(141, 141, 141)},
        {"dialog button runs unchanged", &dialogButton, false, kNone, kNone, kNone},
    };
    auto pm = Ready<CExtPaintManagerOffice2007_R2_Obsidian>();
    for (const auto& row : rows)
    {
        PaintDib dib(140, 80, kPaper);
        PM::PushButtonPaintRec rec = Button(row.source, row.hover, false);
        rec.textColorNormal = row.given;
        // The look writes the caption colours it chose back into the record, which is passed by
        // reference. The checks read the record, not the bitmap, so a fresh record is needed for
        // each row.
        pm->PaintPushButton(dib.dc(), rec);
        EXPECT_EQ(row.expectedNormal, rec.textColorNormal) << row.name;
        EXPECT_EQ(row.expectedDisabled, rec.textColorDisabled) << row.name;
    }
}

TEST(OtherThemes, OnlyRelease2ObsidianEndsTheTopStripSeparatorTwoPixelsShorter)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    FakeQueries fake;
    QueriesScope scope(&fake);
    CCmdTarget tab;
    fake.tab = &tab;
    // Drawn rows of the separator column of a normal top item of a tab window (no skin, only the separator).
    auto separatorRows = [&tab](PM& pm)
    {
        PaintDib dib(140, 80, kPaper);
        // The item fills the whole scene and names the fake tab window as its source. The
        // separator is expected in the item's last column, 119, and any row there that is not
        // paper counts as drawn.
        pm.PaintTabItem(dib.dc(), kScene, true, true, false, false, false, false, false, kScene, SIZE{0, 0}, NULL, L"",
                        NULL, &tab, 0, kNone, kNone, kNone, kNone, kNone);
        int rows = 0;
        for (int y = 0; y < dib.height(); ++y)
            rows += dib.Px(kScene.right - 1, y) != kPaper;
        return rows;
    };
    auto r2 = Ready<CExtPaintManagerOffice2007_R2_Obsidian>();
    const int shortened = separatorRows(*r2);
    // Makes sure a separator was drawn at all. The comparison below is relative, so by itself it
    // would accept 0 rows here and 2 in the other looks.
    EXPECT_GT(shortened, 20);
    auto r3 = Ready<CExtPaintManagerOffice2007_R3_Obsidian>();
    auto black = Ready<CExtPaintManagerOffice2007_Black>();
    // The later dark looks draw the same separator image and answer another theme id.
    for (PM* pm : {(PM*)r3.get(), (PM*)black.get()})
        EXPECT_EQ(shortened + 2, separatorRows(*pm)) << pm->GetRuntimeClass()->m_lpszClassName;
}

TEST(OtherThemes, ObsidianTabButtonGlyphsAreWhiteOrGrey)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    auto pm = Ready<CExtPaintManagerOffice2007_R2_Obsidian>();
    ForcedHighContrast<CExtPaintManagerOffice2007_R2_Obsidian> contrast;
    const struct
    {
        PM* pm;
        bool enabled;
        COLORREF glyph;
    } rows[] = {{pm.get(), true, RGB(255, 255, 255)},
                {pm.get(), false, RGB(141, 141, 141)},
                {&contrast, true, contrast.GetColor(COLOR_BTNTEXT)}};
    for (const auto& row : rows)
    {
        PaintDib dib(140, 80, kPaper);
        row.pm->PaintTabButton(dib.dc(), kScene, -5, true, true, row.enabled, false, false, false, NULL);
        int glyph = 0;
        for (int y = kScene.top; y < kScene.bottom; ++y)
            for (int x = kScene.left; x < kScene.right; ++x)
                glyph += dib.Px(x, y) == row.glyph;
        EXPECT_GT(glyph, 4) << row.enabled;
    }
}

TEST(OtherThemes, Studio2005TabOutlinesFollowTheStyleAndTheStripSide)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    auto pm = Ready<CExtPaintManagerStudio2005>();
    const COLORREF outline = pm->GetColor(COLOR_BTNSHADOW);
    // The last column is 69 and the last row 39, which is why those numbers mark the far edges in
    // the table.
    const CRect item(20, 20, 70, 40); // 50 along a horizontal strip, 20 across
    const struct
    {
        int style;
        bool topOrLeft, horizontal;
        // One pixel that must have the outline colour and one near it that must not. For the first
        // box tab, (20, 20) and (20, 21) are off and (20, 22) and (22, 20) are on, which pins the
        // size of the cut corner. On a bottom strip the outer edge is row 39, so (20, 39) is off
        // and (20, 37) is on.
        POINT onOutline, offOutline;
    } rows[] = {
        // Box tabs: the outer corners are cut, the sides run to the page.
        {3, true, true, {20, 22}, {20, 20}},
        {3, true, true, {22, 20}, {20, 21}},
        {3, true, true, {69, 39}, {69, 20}},
        {1, false, true, {20, 37}, {20, 39}},
        {3, true, false, {22, 20}, {20, 20}},
        {3, false, false, {37, 20}, {39, 20}},
        // Document tabs: the slant starts at the page and reaches the outer edge 9 pixels in.
        {2, true, true, {29, 20}, {22, 21}},
        {2, true, true, {21, 39}, {26, 20}},
    };
    for (const auto& row : rows)
    {
        pm->m_nDockMarkerStyle = row.style;
        PaintDib dib(140, 80, kPaper);
        // Vertical strips use the same tab turned round: 20 wide and 50 high from the same corner,
        // so columns 20 to 39 and rows 20 to 69.
        const CRect r = row.horizontal ? item : CRect(item.left, item.top, item.left + 20, item.top + 50);
        pm->PaintTabItem(dib.dc(), r, row.topOrLeft, row.horizontal, false, false, false, false, false, r, SIZE{0, 0},
                         NULL, L"", NULL, NULL, 0, kNone, kNone, kNone, kNone, kNone);
        const POINT on = row.onOutline;
        EXPECT_EQ(outline, dib.Px(on.x, on.y)) << row.style << " " << on.x << "," << on.y;
        EXPECT_NE(outline, dib.Px(row.offOutline.x, row.offOutline.y))
            << row.style << " " << row.offOutline.x << "," << row.offOutline.y;
    }
    // Selected items are filled with the light colour; nothing is drawn outside the item.
    pm->m_nDockMarkerStyle = 3;
    PaintDib dib(140, 80, kPaper);
    pm->PaintTabItem(dib.dc(), item, true, true, true, false, false, false, false, item, SIZE{0, 0}, NULL, L"", NULL,
                     NULL, 0, kNone, kNone, kNone, kNone, kNone);
    // Three probes: the middle of the item has the fill, the cut corner at (20, 20) still shows
    // paper, and column 70 is the first one beyond the item.
    EXPECT_EQ(RGB(252, 252, 254), dib.Px(45, 30));
    EXPECT_EQ(kPaper, dib.Px(20, 20));
    EXPECT_EQ(kPaper, dib.Px(70, 30));
}

TEST(OtherThemes, Studio2008MenuBarButtonsGetRoundedFramesAndIdleOnesNothing)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    auto pm = Ready<CExtPaintManagerStudio2008>();
    NamedObject<CExtToolControlBar> menuBar("CExtMenuControlBar", "CExtToolControlBar");
    PaintTestToolBar toolBar;
    CExtBarButton* onMenu = new CExtBarButton;
    CExtBarButton* onToolBar = new CExtBarButton;
    ASSERT_TRUE(menuBar.InsertSpecButton(-1, onMenu, false));
    ASSERT_TRUE(toolBar.InsertSpecButton(-1, onToolBar, false));
    const COLORREF white = RGB(255, 255, 255);
    const COLORREF border = pm->GetColor(2004), hot = pm->GetColor(1001);
    const struct
    {
        const char* name;
        CObject* source;
        bool hover, pushed;
        // The colour of the scene's leftmost column and of a point 10 pixels in. An inside value
        // of kNone means "not checked": the pushed fill is a gradient, which is tested separately
        // below.
        COLORREF edge, inside;
    } rows[] = {
        {"idle", onMenu, false, false, kPaper, kPaper},
        {"hovered", onMenu, true, false, white, hot},
        {"pushed", onMenu, false, true, white, kNone},
        {"tool bar keeps the flat fill", onToolBar, true, false, border, kNone},
    };
    for (const auto& row : rows)
    {
        PaintDib dib(140, 80, kPaper);
        PM::PushButtonPaintRec rec = Button(row.source, row.hover, row.pushed);
        pm->PaintPushButton(dib.dc(), rec);
        EXPECT_EQ(row.edge, dib.Px(kScene.left, kScene.top + 10)) << row.name;
        if (row.inside != kNone)
        {
            EXPECT_EQ(row.inside, dib.Px(kScene.left + 10, kScene.top + 10)) << row.name;
        }
        // A white edge marks the rounded menu-bar frame, which has two rings: white in column 20
        // and the border colour in column 21. The flat tool-bar fill has the border colour in
        // column 20 itself, so this check does not apply to it.
        if (row.edge == white)
        {
            EXPECT_EQ(border, dib.Px(kScene.left + 1, kScene.top + 10)) << row.name;
        }
    }
    // Pushed: a vertical gradient from 3043 at the top to 3044 at the bottom inside the frame.
    PaintDib dib(140, 80, kPaper);
    PM::PushButtonPaintRec rec = Button(onMenu, false, true);
    pm->PaintPushButton(dib.dc(), rec);
    // The two rings take rows 20 and 21 at the top and 58 and 59 at the bottom. The gradient
    // therefore starts in row 22, which is top + 2, and ends in row 57, which is bottom - 3.
    EXPECT_EQ(pm->GetColor(3043), dib.Px(kScene.left + 10, kScene.top + 2));
    EXPECT_EQ(pm->GetColor(3044), dib.Px(kScene.left + 10, kScene.bottom - 3));
}

TEST(OtherThemes, StudioAndRelease1MetricAnswers)
{
    FakeQueries fake;
    QueriesScope scope(&fake);
    FakeVisualStyles styles(g_PaintManagerHolder.m_themeApi);
    auto s5 = Ready<CExtPaintManagerStudio2005>();
    auto s8 = Ready<CExtPaintManagerStudio2008>();
    auto r1 = Ready<CExtPaintManagerOffice2007_R1>();
    auto luna = Ready<CExtPaintManagerOffice2007_R2_LunaBlue>();
    EXPECT_EQ(28, s8->GetMenuIconAreaWidth());
    EXPECT_EQ(-1, s5->GetMenuIconAreaWidth());
    const struct
    {
        PM* pm;
        bool themed;
        DWORD style;
        // Whether the look answers the gap question. When it does not, the gap must still be the 6
        // passed in, so those rows list 6.
        bool gapAnswered;
        int gap, indent, trailing, edge;
        bool hoverPainted;
    } rows[] = {
        {s5.get(), false, 0, false, 6, 0, 2, 2, false},  {s5.get(), false, 0x80, false, 6, 3, 2, 2, false},
        {s8.get(), false, 0, false, 6, 0, 0, 2, false},  {s8.get(), false, 0x80, false, 6, 0, 0, 0, false},
        {s8.get(), true, 0, true, 1, 0, 0, 0, true},     {r1.get(), false, 0, true, 0, 4, 2, 2, true},
        {luna.get(), false, 0, false, 6, 4, 2, 2, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.pm->GetRuntimeClass()->m_lpszClassName << " themed " << row.themed
                                        << " style " << row.style);
        // The theme state and the tab style must be in place before the look is asked, since the
        // answers depend on them. For Studio2008 the gap is answered, as 1, only in the themed
        // row, and the edge falls from 2 to 0 with either theming or style 0x80.
        FakeVisualStyles::s_appThemed = FakeVisualStyles::s_themeActive = row.themed;
        FakeVisualStyles::s_appProperties = row.themed ? STAP_ALLOW_CONTROLS : 0;
        fake.tabStyle = row.style;
        // Indent and trailing start at -1, a value no row expects, so a look that fails to set
        // them is noticed.
        int gap = 6, indent = -1, trailing = -1, edge = 0;
        EXPECT_EQ(row.gapAnswered, row.pm->GetTabWndFrameGap(gap, 0, NULL));
        EXPECT_EQ(row.gap, gap);
        row.pm->GetTabStripMargins(NULL, indent, trailing, edge);
        EXPECT_EQ(row.indent, indent);
        EXPECT_EQ(row.trailing, trailing);
        EXPECT_EQ(row.edge, edge);
        EXPECT_EQ(row.hoverPainted, row.pm->IsTabItemHoverPainted(NULL));
    }
}
