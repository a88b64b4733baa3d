// Studio 2008 tab items with visual styles: the "TAB" item part in the state
// of the item, drawn in place for a top strip; the outline shapes whenever
// the part cannot be drawn or the strip is turned over.
#include "RecordingVisualStyles.h"

#include "paint/PaintSubjectQueries.h"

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
    bool IsTabWnd(CObject* o) override { return o != nullptr && o == tab; }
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
    CExtPaintSubjectQueries* saved = ExtSetPaintSubjectQueries(&q);
    CCmdTarget tab;
    q.tab = &tab;
    ReadyTheme<CExtPaintManagerStudio2008> pm;
    const CRect item(20, 20, 70, 40);
    const struct
    {
        const char* name;
        LONG index;
        bool selected, topOrLeft, horizontal, groupMode, drawFails;
        LONG hover, pushed, disabled;
        int state; // 0: no part drawn, the outline instead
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
        {"group mode", 1, false, true, true, true, false, -1, -1, -1, 0, {}},
        {"bottom strip", 1, false, false, true, false, false, -1, -1, -1, 0, {}},
        {"drawing fails", 1, false, true, true, false, true, -1, -1, -1, 0, {}},
    };
    for (const auto& row : rows)
    {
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
            EXPECT_TRUE(row.drawFails || draws.empty()) << row.name;
            EXPECT_NE(kPaper, dib.Px(20, 30)) << row.name << ": the outline's side";
        }
    }
    ExtSetPaintSubjectQueries(saved);
}
