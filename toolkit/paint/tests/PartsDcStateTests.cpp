// Every part of the navigation pane, grids, scroll bars, tabs and date
// picker puts back what it changes in the DC and draws only inside its
// rectangle.
#include "PaintPartsFixture.h"

#include <functional>
#include <utility>

namespace
{

// What a part may not leave changed in the caller's DC.
struct DcState
{
    COLORREF text, bk;
    int mode;
    UINT align;
    // Compared as handles: a part that selects an equal but different object still fails. The
    // snapshot owns none of them.
    HGDIOBJ font, pen, brush;
    explicit DcState(CDC& dc)
        : text(dc.GetTextColor()), bk(dc.GetBkColor()), mode(dc.GetBkMode()), align(dc.GetTextAlign()),
          font(::GetCurrentObject(dc.GetSafeHdc(), OBJ_FONT)), pen(::GetCurrentObject(dc.GetSafeHdc(), OBJ_PEN)),
          brush(::GetCurrentObject(dc.GetSafeHdc(), OBJ_BRUSH))
    {
    }
    bool operator==(const DcState& o) const
    {
        return text == o.text && bk == o.bk && mode == o.mode && align == o.align && font == o.font && pen == o.pen &&
               brush == o.brush;
    }
};

TEST(PartsDcState, EveryPartLeavesTheDcAsItFoundItAndStaysInItsRectangle)
{
    // Declared before the theme, so the holder's facts are put back only after the theme is gone.
    HolderFactsScope facts;
    LunaBlue pm;
    const RECT r = {20, 20, 120, 60};
    // Fills the bitmap before each part; any other colour outside the rectangle counts as spilled
    // drawing.
    const COLORREF sentinel = RGB(7, 77, 177);
    CExtPaintManager::PAINTSCROLLBARDATA bar;
    bar.horizontal = bar.enabled = true;
    bar.barRect = r;
    // Range 0 to 99, page 10, position 20: the highest position is 99 - 10 + 1 = 90, so the thumb
    // rests away from both ends.
    SCROLLINFO si = {sizeof(si), SIF_ALL, 0, 99, 10, 20, 20};
    bar.Layout(si, 17, -1, 8);
    const COLORREF table[4] = {0, 1, 2, 3};
    // Each name labels a failure. The lambdas capture the theme, rectangle, bar and colour table
    // by reference, so those locals must outlive this array.
    const std::pair<const char*, std::function<void(CDC&)>> parts[] = {
        {"navigator item", [&](CDC& dc) { pm.PaintPageNavigatorItem(dc, r, L"Trips", NULL, true, true, true); }},
        {"navigator caption", [&](CDC& dc) { pm.PaintPageNavigatorCaption(dc, r, L"Trips\tand more"); }},
        {"pane caption",
         [&](CDC& dc) { pm.PaintPageNavigatorPaneCaption(dc, r, L"Visits", true, false, true, true, true); }},
        {"splitter", [&](CDC& dc) { pm.PaintPageNavigatorSplitter(dc, r, true); }},
        {"config glyph", [&](CDC& dc) { pm.PaintPageNavigatorConfigGlyph(dc, r, false, true); }},
        {"cell button",
         [&](CDC& dc) { pm.PaintGridCellButton(dc, r, 0, true, true, true, true, 1, 2, 3, 4, 5, 0, &pm); }},
        {"sort arrow", [&](CDC& dc) { pm.PaintGridSortArrow(dc, r, false, true, table, NULL); }},
        {"report header", [&](CDC& dc) { pm.PaintReportGridHeaderBackground(dc, r, NULL); }},
        {"group area", [&](CDC& dc) { pm.PaintReportGridGroupAreaBackground(dc, r, L"Group by", NULL); }},
        {"scroll bar", [&](CDC& dc) { pm.PaintScrollBar(dc, bar); }},
        {"tab client area",
         [&](CDC& dc) {
             pm.PaintTabClientArea(dc, r, RECT{20, 20, 120, 30}, RECT{20, 30, 120, 32}, 0, false, NULL);
         }},
        {"tab button", [&](CDC& dc) { pm.PaintTabButton(dc, r, -4, true, true, true, true, false, false, NULL); }},
        {"window border", [&](CDC& dc) { pm.PaintWndBorder(dc, r, NULL); }},
        {"date frame", [&](CDC& dc) { pm.PaintDatePickerFrame(dc, r, NULL); }},
        {"date button",
         [&](CDC& dc) { pm.PaintDatePickerPushButton(dc, r, 1, L"Today", false, true, true, true, NULL, NULL); }},
    };
    for (const auto& part : parts)
    {
        // A new bitmap and DC for each part, so nothing left by one can hide or cause a failure in
        // the next. The size leaves a 20-pixel border on all four sides of the rectangle.
        PaintDib dib(140, 80, sentinel);
        // Neither colour is the DC's default (black on white), so a part that resets to the
        // defaults in place of restoring the old values is caught.
        dib.dc().SetTextColor(RGB(1, 2, 3));
        dib.dc().SetBkColor(RGB(4, 5, 6));
        // Taken after the colours are set, since these are the values the part must put back.
        const DcState before(dib.dc());
        part.second(dib.dc());
        EXPECT_TRUE(before == DcState(dib.dc())) << part.first;
        int outside = 0;
        // Right and bottom are exclusive, as in GDI: x = 119 still belongs to the part, x = 120 is
        // outside.
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 140; ++x)
                if ((x < r.left || x >= r.right || y < r.top || y >= r.bottom) && dib.Px(x, y) != sentinel)
                    ++outside;
        EXPECT_EQ(0, outside) << part.first;
    }
}

} // namespace
