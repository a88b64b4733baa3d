// Studio 2008 tab items with visual styles: the "TAB" item part in the state
// of the item, drawn in place for a top strip and through a turned copy for
// the other strips; the outline shapes whenever the part cannot be drawn.
#include "RecordingVisualStyles.h"

#include "paint/ExtCmdIcon.h"
#include "paint/PaintSubjectQueries.h"

#include <algorithm>

namespace
{
typedef RecordingVisualStyles Rec;
const COLORREF kNone = COLORREF(-1);
const COLORREF kPaper = RGB(7, 77, 177);

// One tab window whose hovered, pushed and disabled items a test sets.
class TabStates : public CExtPaintSubjectQueries
{
public:
    CObject* tab = nullptr;
    LONG hover = -1, pushed = -1, disabled = -1;
    // The tab is known by its address alone, so a bare CCmdTarget can stand in for a window.
    bool IsTabWnd(CObject* o) override { return o != nullptr && o == tab; }
    // Indexes 0 to 3 exist, which makes 3 the last item in the rows about the strip's ends.
    bool HasTabItem(CObject* o, LONG i) override { return IsTabWnd(o) && i >= 0 && i < 4; }
    bool IsTabItemEnabled(CObject*, LONG i) override { return i != disabled; }
    LONG GetTabHoverIndex(CObject*) override { return hover; }
    LONG GetTabPushedIndex(CObject*) override { return pushed; }
    bool GetTabStripFacts(CObject*, CExtTabWnd*, CObject*, TabStripFacts& facts) override
    {
        facts = {true, true, false, false, 4};
        return true;
    }
};
} // namespace

TEST(Studio2008Tabs, ThemedItemsTakeTheTabPartInTheItemsStateAndFallBackToOutlines)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    Rec styles;
    TabStates q;
    // q must be installed before painting, as the hovered, pushed and disabled indexes reach the
    // theme through it. The earlier object is put back at the end, because q dies with this test.
    CExtPaintSubjectQueries* saved = ExtSetPaintSubjectQueries(&q);
    CCmdTarget tab;
    q.tab = &tab;
    ReadyTheme<CExtPaintManagerStudio2008> pm;
    // The item is 50 by 20. A normal part is drawn 2 pixels lower, at {20, 22, 70, 42}; a selected
    // one grows by 2 on each side to {18, 18, 72, 42}, except that the first item keeps left at 20
    // and the last keeps right at 70.
    const CRect item(20, 20, 70, 40);
    const struct
    {
        const char* name;
        LONG index;
        bool selected, topOrLeft, horizontal, groupMode, drawFails;
        LONG hover, pushed, disabled;
        // The states rank disabled 4, selected 3, pushed 5, hovered 2, normal 1, and the first
        // that applies wins. A disabled item is placed like a normal one even when it is selected.
        int state; // 0: no part drawn, the outline instead
        // A turned part is recorded at the origin of its copy, with the item's size of 50 by 20,
        // and not at its place on the strip.
        CRect drawn;
    } rows[] = {
        {"normal", 1, false, true, true, false, false, -1, -1, -1, 1, {20, 22, 70, 42}},
        {"hovered", 1, false, true, true, false, false, 1, -1, -1, 2, {20, 22, 70, 42}},
        {"pushed wins over hovered", 1, false, true, true, false, false, 1, 1, -1, 5, {20, 22, 70, 42}},
        {"selected grows by two", 1, true, true, true, false, false, 1, 1, -1, 3, {18, 18, 72, 42}},
        {"selected first item keeps its left edge", 0, true, true, true, false, false, -1, -1, -1, 3, {20, 18, 72, 42}},
        {"selected last item keeps its right edge", 3, true, true, true, false, false, -1, -1, -1, 3, {18, 18, 70, 42}},
        {"disabled wins over all", 1, true, true, true, false, false, 1, 1, 1, 4, {20, 22, 70, 42}},
        {"another item hovered", 1, false, true, true, false, false, 2, -1, -1, 1, {20, 22, 70, 42}},
        {"group mode: the copy turned over", 1, false, true, true, true, false, -1, -1, -1, 1, {0, 0, 50, 20}},
        {"bottom strip: the copy turned over", 1, false, false, true, false, false, -1, -1, -1, 1, {0, 0, 50, 20}},
        {"drawing fails", 1, false, true, true, false, true, -1, -1, -1, 0, {}},
    };
    for (const auto& row : rows)
    {
        // The recorder is shared by all rows, so without clearing it the check for exactly one
        // draw would fail from the second row on.
        Rec::Clear();
        Rec::s_drawFails = row.drawFails;
        q.hover = row.hover, q.pushed = row.pushed, q.disabled = row.disabled;
        PaintDib dib(140, 80, kPaper);
        pm.PaintTabItem(dib.dc(), item, row.topOrLeft, row.horizontal, row.selected, false, row.groupMode, false, false,
                        item, SIZE{0, 0}, NULL, L"", NULL, &tab, row.index, kNone, kNone, kNone, kNone, kNone);
        const auto draws = Rec::Draws();
        if (row.state != 0)
        {
            ASSERT_EQ(1u, draws.size()) << row.name;
            EXPECT_EQ(std::make_tuple(std::wstring(L"TAB"), 1, row.state), draws[0]) << row.name;
            EXPECT_TRUE(::EqualRect(&Rec::DrawRects()[0], &row.drawn)) << row.name;
        }
        else
        {
            // A failing draw may still be recorded as an attempt, so an empty list is asked only
            // of a row that gets its outline for another reason.
            EXPECT_TRUE(row.drawFails || draws.empty()) << row.name;
            EXPECT_NE(kPaper, dib.Px(20, 30)) << row.name << ": the outline's side";
        }
    }
    ExtSetPaintSubjectQueries(saved);
}

namespace
{
const COLORREF kDisabledId = RGB(200, 0, 200), kGrayText = RGB(0, 150, 150);

// The disabled colour id and the system's gray text apart, which the look's
// colour table maps to one entry.
class Studio2008Grays : public ReadyTheme<CExtPaintManagerStudio2008>
{
public:
    COLORREF GetColor(int id, CObject* source, LPARAM param) override
    {
        return id == 1017             ? kDisabledId
               : id == COLOR_GRAYTEXT ? kGrayText
                                      : ReadyTheme<CExtPaintManagerStudio2008>::GetColor(id, source, param);
    }
};

// The queries go in with SetUp and come out in TearDown, which GoogleTest runs even after a failed
// ASSERT in the test body. m_pm is declared last, so the styles, queries and tab outlive it.
class Studio2008Strip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_facts.SetDisplayBitsPerPixel(32);
        m_q.tab = &m_tab;
        m_saved = ExtSetPaintSubjectQueries(&m_q);
    }
    void TearDown() override { ExtSetPaintSubjectQueries(m_saved); }
    // Orientation is 0 top, 1 bottom, 2 left and 3 right, split into the two flags PaintTabItem
    // takes: top or left, and horizontal. The caption is measured first because its size is passed
    // in along with it. The item index is fixed at 1, so a test changes the item's state by
    // setting 1 in m_q.
    void Paint(PaintDib& dib, int orientation, const RECT& item, bool selected, bool groupMode = false,
               COLORREF tint = kNone, const wchar_t* caption = L"")
    {
        CFont* font = &m_pm.m_fontNormal;
        const RECT measured =
            CExtPaintManager::MeasureTextRect(dib.dc(), (HFONT)font->GetSafeHandle(), caption, DT_SINGLELINE);
        const SIZE text = {measured.right - measured.left, measured.bottom - measured.top};
        m_pm.PaintTabItem(dib.dc(), RECT{0, 0, 64, 64}, orientation == 0 || orientation == 2, orientation < 2, selected,
                          false, groupMode, false, false, item, text, font, caption, NULL, &m_tab, 1, kNone, tint,
                          kNone, kNone, kNone);
    }

    HolderFactsScope m_facts;
    Rec m_styles;
    TabStates m_q;
    CCmdTarget m_tab;
    CExtPaintSubjectQueries* m_saved = nullptr;
    Studio2008Grays m_pm;
};
} // namespace

TEST_F(Studio2008Strip, TurnedStripsGetTheUprightPartWithItsCornerAtTheStripsOuterEdge)
{
    // MarkedDraw tags the part's top-left corner, so the painted image shows where that corner
    // went after turning. The recorded rectangle is upright in the copy and can't tell.
    g_PaintManagerHolder.m_themeApi.m_pfnDrawThemeBackground = &Rec::MarkedDraw;
    // The same item lying and standing: 30 by 20 and 20 by 30. The upright part is 30 by 20 for
    // both, and only the selected case grows to 34 by 24.
    const RECT across = {10, 10, 40, 30}, along = {10, 10, 30, 40};
    const struct
    {
        const char* name;
        int orientation;
        bool selected, groupMode;
        RECT item, upright;
        // The bottom item {10, 10, 40, 30} gets its part moved 2 up, to rows 8 to 27. A half turn
        // puts the top-left corner at (39, 27), with (10, 8) at the opposite end, and row 28 shows
        // the strip. Without group mode, a left item's part moves 2 right and a right item's 2
        // left.
        POINT mark, plain, strip; // the part's top-left corner, its body, and strip left showing
    } cases[] = {
        {"bottom", 1, false, false, across, {0, 0, 30, 20}, {39, 27}, {10, 8}, {20, 28}},
        {"left", 2, false, false, along, {0, 0, 30, 20}, {12, 39}, {31, 10}, {11, 20}},
        {"right", 3, false, false, along, {0, 0, 30, 20}, {27, 10}, {8, 39}, {28, 20}},
        {"top in group mode faces up", 0, false, true, across, {0, 0, 30, 20}, {39, 27}, {10, 8}, {20, 28}},
        {"left in group mode faces left", 2, false, true, along, {0, 0, 30, 20}, {27, 10}, {8, 39}, {28, 20}},
        {"selected bottom grows on every side", 1, true, false, across, {0, 0, 34, 24}, {41, 31}, {8, 8}, {7, 20}},
    };
    for (const auto& c : cases)
    {
        PaintDib dib(64, 64, kPaper);
        Rec::Clear();
        Paint(dib, c.orientation, c.item, c.selected, c.groupMode);
        ASSERT_EQ(1u, Rec::DrawRects().size()) << c.name;
        const RECT drawn = Rec::DrawRects()[0];
        EXPECT_TRUE(::EqualRect(&c.upright, &drawn)) << c.name;
        EXPECT_EQ(Rec::kMarkCorner, dib.Px(c.mark.x, c.mark.y)) << c.name;
        EXPECT_EQ(Rec::kMarkFill, dib.Px(c.plain.x, c.plain.y)) << c.name;
        EXPECT_EQ(kPaper, dib.Px(c.strip.x, c.strip.y)) << c.name;
    }
}

TEST_F(Studio2008Strip, TintedItemIsTheDarkenedColouredCopyBlendedOverThePart)
{
    g_PaintManagerHolder.m_themeApi.m_pfnDrawThemeBackground = &Rec::MarkedDraw;
    PaintDib dib(64, 64, kPaper);
    Paint(dib, 0, RECT{10, 10, 40, 30}, false, false, RGB(255, 0, 0));
    ASSERT_EQ(1u, Rec::DrawRects().size());
    const RECT drawn = Rec::DrawRects()[0], upright = {0, 0, 30, 20};
    EXPECT_TRUE(::EqualRect(&upright, &drawn)) << "a tinted top item goes through the copy";
    const COLORREF body = dib.Px(30, 25);
    EXPECT_GT(GetRValue(body), 0) << "the tint shows";
    // The tint has no green and the paper only 77, so green above 100 has to come from the part.
    EXPECT_GT(GetGValue(body), 100) << "the part still shows";
    EXPECT_LT(GetGValue(body), 200) << "the copy covers a quarter";
}

TEST_F(Studio2008Strip, DisabledCaptionsAreInTheSystemsGrayTextWithAndWithoutStyles)
{
    auto count = [](PaintDib& dib, COLORREF c)
    {
        int n = 0;
        for (int y = 0; y < dib.height(); ++y)
            for (int x = 0; x < dib.width(); ++x)
                n += dib.Px(x, y) == c;
        return n;
    };
    // Paint asks for item 1, so this disables the very item being painted.
    m_q.disabled = 1;
    // Both routes, part and outline, must take the caption colour from COLOR_GRAYTEXT.
    // Studio2008Grays gives id 1017 a colour of its own, so a caption drawn with that id would
    // show up as kDisabledId pixels.
    for (bool themed : {true, false})
    {
        Rec::SetThemed(themed);
        PaintDib dib(140, 40, RGB(255, 255, 255));
        Paint(dib, 0, RECT{0, 0, 140, 30}, false, false, kNone, L"Statistics");
        EXPECT_GT(count(dib, kGrayText), 10) << themed;
        EXPECT_EQ(0, count(dib, kDisabledId)) << themed;
    }
}

namespace
{
const COLORREF kIconInk = RGB(0, 90, 250), kCloseInk = RGB(240, 0, 240);

// Item 1 of the strip carries a close icon at a rectangle the test sets.
class ClosableItem : public TabStates
{
public:
    CExtCmdIcon* close = nullptr;
    RECT closeRect = {0, 0, 0, 0};
    CExtCmdIcon* GetItemCloseButtonIcon(CObject* o, LONG i) override { return IsTabWnd(o) && i == 1 ? close : nullptr; }
    RECT GetTabItemCloseRect(CObject*, LONG) override { return closeRect; }
};

// The top-left corner of the pixels of one colour; (9999, 9999) when there are none.
POINT InkCorner(PaintDib& dib, COLORREF ink)
{
    // x and y are minimised separately, which gives the corner of the bounding box; for a solid
    // square icon that is an inked pixel. 9999 lies outside the bitmaps used here, so missing ink
    // can't match a row.
    POINT corner = {9999, 9999};
    for (int y = 0; y < dib.height(); ++y)
        for (int x = 0; x < dib.width(); ++x)
            if (dib.Px(x, y) == ink)
                corner = {std::min<LONG>(corner.x, x), std::min<LONG>(corner.y, y)};
    return corner;
}

bool MakeSolidIcon(CExtCmdIcon& icon, int size, COLORREF color)
{
    return icon.AssignFromHBITMAP(MakeProbeBitmap(size, size, [color](int, int) { return ArgbOf(color); }),
                                  COLORREF(-1), NULL, false);
}
} // namespace

TEST(ThemedTabContent, IconCentresAcrossTheStripAndTheCloseIconFollowsThePart)
{
    HolderFactsScope facts;
    facts.SetDisplayBitsPerPixel(32);
    Rec styles;
    g_PaintManagerHolder.m_themeApi.m_pfnDrawThemeBackground = &Rec::MarkedDraw;
    ClosableItem q;
    CExtPaintSubjectQueries* saved = ExtSetPaintSubjectQueries(&q);
    CWnd tab; // the strip window the part is drawn for
    ASSERT_TRUE(tab.CreateEx(0, _T("STATIC"), _T(""), WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    q.tab = &tab;
    CExtCmdIcon icon, close;
    ASSERT_TRUE(MakeSolidIcon(icon, 8, kIconInk));
    ASSERT_TRUE(MakeSolidIcon(close, 6, kCloseInk));
    q.close = &close;
    ReadyTheme<CExtPaintManagerStudio2008> s8;
    ReadyTheme<CExtPaintManagerNativeXP> nxp;
    // Both items are 24 across and 80 long. The 6-pixel close rectangles below are centred across,
    // (24 - 6) / 2 = 9 in from 10, hence the 19, and stop 8 pixels before the far end.
    const RECT across = {10, 10, 90, 34}, along = {10, 10, 34, 90};
    const RECT closeAcross = {76, 19, 82, 25}, closeAlong = {19, 76, 25, 82};
    const struct
    {
        const char* name;
        CExtPaintManager* pm;
        bool themed;
        int orientation;
        // The close icon moves only where the themed part moves down or right, on top and left
        // strips: 19 + 2 = 21. On bottom and right strips, and without styles, it stays at 19.
        POINT icon, close; // top-left corners
    } rows[] = {
        // The content is 20 pixels across (item less 2 a side): an 8-pixel icon starts 6 in.
        {"Studio 2008, top: close icon moved down with the part", &s8, true, 0, {12, 18}, {76, 21}},
        {"Studio 2008, bottom: the part moves up, the close icon stays", &s8, true, 1, {12, 18}, {76, 19}},
        {"Studio 2008, left: close icon moved right with the part", &s8, true, 2, {18, 12}, {21, 76}},
        {"Studio 2008 without styles: no part, the close icon in place", &s8, false, 0, {12, 18}, {76, 19}},
        {"native look, top", &nxp, true, 0, {12, 18}, {76, 21}},
        {"native look, right", &nxp, true, 3, {18, 12}, {19, 76}},
    };
    for (const auto& row : rows)
    {
        Rec::SetThemed(row.themed);
        const bool horizontal = row.orientation < 2;
        const RECT& item = horizontal ? across : along;
        q.closeRect = horizontal ? closeAcross : closeAlong;
        PaintDib dib(100, 100, kPaper);
        row.pm->PaintTabItem(dib.dc(), item, row.orientation == 0 || row.orientation == 2, horizontal, false, false,
                             false, false, false, item, SIZE{0, 0}, NULL, L"", &icon, &tab, 1, kNone, kNone, kNone,
                             kNone, kNone);
        const POINT i = InkCorner(dib, kIconInk), c = InkCorner(dib, kCloseInk);
        // The installed plain look paints every icon one pixel down and right.
        EXPECT_EQ(row.icon.x + 1, i.x) << row.name;
        EXPECT_EQ(row.icon.y + 1, i.y) << row.name;
        // The one-pixel offset is not added for the close icon, which is expected exactly at the
        // listed corner.
        EXPECT_EQ(row.close.x, c.x) << row.name;
        EXPECT_EQ(row.close.y, c.y) << row.name;
    }
    tab.DestroyWindow();
    ExtSetPaintSubjectQueries(saved);
}
