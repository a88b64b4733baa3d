// Item scroll windows: measures per scroll type, the scroll-state cache and
// its veto, the open-ended axis, and the window class named by a dialog
// template.
#include <gtest/gtest.h>

#include <vector>

#include "ExtScrollItemWnd.h"
#include "paint/PaintManager.h"

namespace
{
// The measures are plain members, so a test can change them between calls. State changes are
// counted and can be refused through m_veto.
class CTestItemWnd : public CExtScrollItemWnd
{
public:
    CSize m_step = CSize(10, 20);
    CSize m_items = CSize(0, 0); // total for item axes; pixels for pixel axes
    bool m_veto = false;
    int m_changes = 0;
    SCROLLSTATE m_lastNext;

    CSize GetScrollStepPixels() const override { return m_step; }
    // An open axis has to keep the base class's total, which is the largest LONG; m_items would
    // replace it with a finite end.
    CSize GetTotalSize() const override
    {
        CSize base = CExtScrollItemWnd::GetTotalSize();
        return CSize(GetHorzScrollType() == SCROLL_TYPE_OPEN ? base.cx : m_items.cx,
                     GetVertScrollType() == SCROLL_TYPE_OPEN ? base.cy : m_items.cy);
    }
    // The proposal is counted and stored before the verdict, so refused changes show up in
    // m_changes too.
    bool OnScrollStateChanging(const SCROLLSTATE& next, const SCROLLSTATE&) override
    {
        ++m_changes;
        m_lastNext = next;
        return !m_veto;
    }
    // The class name can be used straight away because the base constructor registers it. Set
    // m_items before this call if the first bar update is to see it.
    bool Make(DWORD scrollItemStyle, int cx = 200, int cy = 150)
    {
        if (!CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, _T(""), WS_POPUP | WS_VISIBLE, 0, 0, cx, cy, NULL, NULL))
            return false;
        // a plain CreateEx does not carry the item style: the window style's low word did
        ModifyScrollItemStyle(scrollItemStyle, 0xFFFF, true);
        return true;
    }
};

// With steps of 10 x 20 and a content of 200 x 150, the item and open types get a page of 20 x 7:
// the half row left over is dropped. Type 0 measures nothing, and type 1 takes the content's size
// in pixels as its page.
TEST(ScrollItemWnd, MeasuresFollowTheScrollTypes)
{
    CTestItemWnd wnd;
    ASSERT_TRUE(wnd.Make(0));
    CRect content = wnd.GetContentRect();
    struct Case
    {
        int type;
        LONG line;
        LONG total;
        bool pageIsExtent;
        bool pageIsItems;
    } cases[] = {
        {0, 0, 0, false, false},
        {1, 3, 0, true, false},
        {2, 1, 0, false, true},
        {3, 1, 2147483647, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        wnd.SetHorzScrollType(c.type, false);
        wnd.SetVertScrollType(c.type, false);
        EXPECT_EQ(c.type, wnd.GetHorzScrollType());
        EXPECT_EQ(c.type, wnd.GetVertScrollType());
        EXPECT_EQ(CSize(c.line, c.line), wnd.GetLineSize(1));
        // The qualified call bypasses the override, which would answer with m_items for types
        // other than open.
        EXPECT_EQ(CSize(c.total, c.total), wnd.CExtScrollItemWnd::GetTotalSize());
        CSize page = wnd.GetPageSize(1);
        CSize expected(0, 0);
        if (c.pageIsExtent)
            expected = content.Size();
        if (c.pageIsItems)
            expected = CSize(content.Width() / 10, content.Height() / 20);
        EXPECT_EQ(expected, page);
    }
    // A zero step must give zero items instead of a division by zero.
    wnd.m_step = CSize(0, 0);
    EXPECT_EQ(CSize(0, 0), wnd.GetItemsPerPage(0));
    // Here 200 / 1000 and 150 / 1000 both round down to 0 and are raised to 1.
    wnd.m_step = CSize(1000, 1000);
    EXPECT_EQ(CSize(1, 1), wnd.GetItemsPerPage(0)) << "at least one item per page";
    wnd.DestroyWindow();
}

// The first argument adds bits, the second removes them, and the old style is returned. From 5,
// removing 3 leaves 4 and adding 2 gives 6; removing last would have ended at 4.
TEST(ScrollItemWnd, ModifyStyleAddWinsOverRemove)
{
    CExtScrollItemWnd wnd;
    EXPECT_EQ(0u, wnd.ModifyScrollItemStyle(0x5, 0x0, false));
    EXPECT_EQ(0x5u, wnd.ModifyScrollItemStyle(0x2, 0x3, false));
    EXPECT_EQ(0x6u, wnd.GetScrollItemStyle());
    EXPECT_EQ(0x6u, wnd.ModifyScrollItemStyle(0, 0, false));
    EXPECT_EQ(0x6u, wnd.GetScrollItemStyle());
    // Style 6 holds vertical type 1 and horizontal type 2. The 7 is cut to two bits, giving 3, and
    // the horizontal type stays as it was.
    EXPECT_EQ(1, wnd.SetVertScrollType(7, false)) << "old type returned";
    EXPECT_EQ(3, wnd.GetVertScrollType());
    EXPECT_EQ(2, wnd.GetHorzScrollType());
}

// At 20 pixels a row, 150 pixels hold 7 whole rows. The position goes from 1 to 8 and then to the
// limit 100 - 7 = 93, while m_scrollState has to follow the bar at each stop.
TEST(ScrollItemWnd, ItemAxisScrollsByItemsAndCachesItsState)
{
    CTestItemWnd wnd;
    // The total is set before the window is made, so the first update already finds 100 items and
    // shows the bar.
    wnd.m_items = CSize(0, 100);
    ASSERT_TRUE(wnd.Make(CExtScrollItemWnd::SCROLL_TYPE_ITEM << 2));
    ASSERT_NE(0, wnd.GetStyle() & WS_VSCROLL);
    const LONG perPage = wnd.GetItemsPerPage(0).cy;
    SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE};
    ASSERT_TRUE(::GetScrollInfo(wnd.m_hWnd, SB_VERT, &si));
    EXPECT_EQ(99, si.nMax);
    EXPECT_EQ(perPage, (LONG)si.nPage);

    EXPECT_TRUE(wnd.ScrollBy(0, 0)) << "no change still asks the cache";
    wnd.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(1, wnd.GetScrollPosPoint().y);
    wnd.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(1 + perPage, wnd.GetScrollPosPoint().y);
    EXPECT_EQ(1 + perPage, wnd.m_scrollState.m_nPosV);
    EXPECT_EQ(perPage + 1, wnd.m_scrollState.m_nPageV) << "an item axis before its end counts one partial item";
    wnd.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    const LONG limit = 100 - perPage;
    EXPECT_EQ(limit, wnd.GetScrollPosPoint().y);
    // The mask 0x0C keeps the vertical end flags and ignores the horizontal ones.
    EXPECT_EQ(CExtScrollItemWnd::SCROLLSTATE::V_AT_END, wnd.m_scrollState.m_nFlags & 0x0C);

    // a negative position keeps the axis; one past the limit is capped
    EXPECT_TRUE(wnd.SetScrollPositions(-1, 3));
    EXPECT_EQ(3, wnd.GetScrollPosPoint().y);
    EXPECT_EQ(3, wnd.m_scrollState.m_nPosV);
    EXPECT_TRUE(wnd.SetScrollPositions(-1, limit + 50));
    EXPECT_EQ(limit, wnd.GetScrollPosPoint().y);

    // a veto keeps everything where it is
    wnd.m_veto = true;
    // The counter shows that the veto was asked exactly once. The position and the cache must both
    // stay at the limit, or painting and bar would disagree.
    int before = wnd.m_changes;
    EXPECT_FALSE(wnd.ScrollBy(0, -5));
    EXPECT_EQ(before + 1, wnd.m_changes);
    EXPECT_EQ(limit, wnd.GetScrollPosPoint().y);
    EXPECT_EQ(limit, wnd.m_scrollState.m_nPosV);
    wnd.DestroyWindow();
}

// The axis starts in the middle of its range: 2147483647 / 2 rounds down to 0x3FFFFFFF. That
// leaves room to scroll both ways.
TEST(ScrollItemWnd, OpenAxisShowsAMiddleThumbAndRefusesTrackingOnItsOwnBar)
{
    CTestItemWnd wnd;
    ASSERT_TRUE(wnd.Make(CExtScrollItemWnd::SCROLL_TYPE_OPEN << 2));
    ASSERT_NE(0, wnd.GetStyle() & WS_VSCROLL) << "an open axis lies at neither end";
    SCROLLINFO si = {sizeof(si), SIF_ALL};
    ASSERT_TRUE(::GetScrollInfo(wnd.m_hWnd, SB_VERT, &si));
    EXPECT_EQ(0, si.nMin);
    EXPECT_EQ(2147483647, si.nMax);
    EXPECT_EQ(0x3FFFFFFF, si.nPos);

    // The low byte is the horizontal code and the high byte the vertical one; 0xFF leaves an axis
    // out. Tracking is refused on the window's own bar, so the 5 has no effect.
    EXPECT_FALSE(wnd.OnScrollCode(0x00FF | (SB_THUMBTRACK << 8), 5));
    EXPECT_EQ(0x3FFFFFFF, wnd.GetScrollPosPoint().y);
    // A thumb dropped at 0 goes to the start. (The system bar keeps no
    // consistent page on a range this wide, so the jump to the end is left
    // to the themed bar's tests.)
    wnd.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
    EXPECT_EQ(0, wnd.GetScrollPosPoint().y);
    EXPECT_EQ(0, wnd.m_scrollState.m_nPosV);
    wnd.DestroyWindow();
}

// A dialog template naming the class, with the item style in the low word.
std::vector<WORD> DialogWithItemWindow(DWORD childStyle)
{
    // A dialog template is a packed run of 16-bit units, so it is built as WORDs, with the low
    // word of each DWORD first.
    std::vector<WORD> t;
    auto dword = [&](DWORD v)
    {
        t.push_back(LOWORD(v));
        t.push_back(HIWORD(v));
    };
    auto text = [&](LPCWSTR s)
    {
        for (; *s; ++s)
            t.push_back(*s);
        t.push_back(0);
    };
    dword(WS_POPUP);
    dword(0);
    t.push_back(1);                     // items
    t.insert(t.end(), {0, 0, 100, 80}); // x y cx cy
    t.push_back(0);                     // menu
    t.push_back(0);                     // class
    t.push_back(0);                     // title
    // Item entries must start on a DWORD boundary. The header comes to 2 + 2 + 1 + 4 + 3 = 12
    // words, so nothing is added now; the test keeps the layout right if the header changes.
    if (t.size() % 2 != 0)
        t.push_back(0);
    dword(childStyle);
    dword(0);
    // Position, size and the id 100, by which the test later finds the control.
    t.insert(t.end(), {5, 5, 80, 60, 100});
    text(L"Calvadi-ScrollItemWindow");
    t.push_back(0); // title
    t.push_back(0); // creation data
    return t;
}

INT_PTR CALLBACK PlainDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// Window styles proper live in the high word, so the low word is free to carry the item style
// through a template. Subclassing moves it into the object and clears it in the window.
TEST(ScrollItemWnd, DialogTemplateItemTakesStyleFromLowWord)
{
    CExtScrollItemWnd member; // its constructor registers the class
    WNDCLASS wc = {};
    ASSERT_TRUE(::GetClassInfo(AfxGetInstanceHandle(), __EXT_SCROLLITEMWND_CLASS_NAME, &wc));
    // CS_GLOBALCLASS lets dialog code in other modules find the class by name.
    EXPECT_EQ(UINT(CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW), wc.style);

    const DWORD itemStyle = 0x0109; // column walk, vertical items, horizontal pixels
    std::vector<WORD> tmpl = DialogWithItemWindow(WS_CHILD | WS_VISIBLE | itemStyle);
    HWND dlg = ::CreateDialogIndirectW(AfxGetInstanceHandle(), (LPCDLGTEMPLATEW)tmpl.data(), NULL, PlainDialogProc);
    ASSERT_NE((HWND)NULL, dlg);
    ASSERT_TRUE(member.SubclassDlgItem(100, CWnd::FromHandle(dlg)));
    EXPECT_EQ(itemStyle, member.GetScrollItemStyle());
    EXPECT_EQ(0u, member.GetStyle() & 0xFFFF);
    // 0x0109 & 3 is 1, and (0x0109 >> 2) & 3 is 2.
    EXPECT_EQ(1, member.GetHorzScrollType());
    EXPECT_EQ(2, member.GetVertScrollType());
    // Detaching first leaves the C++ object without a handle when the dialog destroys the control.
    member.UnsubclassWindow();
    ::DestroyWindow(dlg);
}
} // namespace

namespace
{
// Cells have the fixed size m_step, and the walk is recorded in visiting order instead of being
// drawn.
class CGridLikeWnd : public CTestItemWnd
{
public:
    struct Cell
    {
        LONG column, row;
        CRect full;
    };
    std::vector<Cell> m_cells;
    LONG GetColumnExtent(LONG, INT& before, INT& after) const override
    {
        before = after = 0;
        return m_step.cx;
    }
    LONG GetRowExtent(LONG, INT& before, INT& after) const override
    {
        before = after = 0;
        return m_step.cy;
    }
    // Returning false lets the walk go on to the next cell. The rectangle is copied, as the
    // reference need not outlive the call.
    bool PaintOrHitTestCell(CDC*, CExtGridHitTestInfo*, LONG, LONG, LONG column, LONG row, const RECT& full,
                            const RECT&, const RECT&, bool&, bool&, DWORD, DWORD) override
    {
        m_cells.push_back({column, row, CRect(full)});
        return false;
    }
    // WM_PRINT is sent, so the whole walk is done and m_cells is filled when this returns.
    void Print()
    {
        m_cells.clear();
        CClientDC screen(this);
        CDC mem;
        mem.CreateCompatibleDC(&screen);
        CBitmap bmp;
        bmp.CreateCompatibleBitmap(&screen, 200, 150);
        CBitmap* old = mem.SelectObject(&bmp);
        SendMessage(WM_PRINT, (WPARAM)mem.GetSafeHdc(), PRF_CLIENT);
        // A bitmap cannot be deleted while selected, and bmp is destroyed before mem, so the old
        // one goes back first.
        mem.SelectObject(old);
    }
};

TEST(ScrollItemWnd, PaintWalkVisitsTheVisibleCells)
{
    CGridLikeWnd wnd;
    wnd.m_step = CSize(40, 20);
    wnd.m_items = CSize(5, 100);
    ASSERT_TRUE(wnd.Make((CExtScrollItemWnd::SCROLL_TYPE_ITEM << 2) | CExtScrollItemWnd::SCROLL_TYPE_ITEM));
    CRect content = wnd.GetContentRect();
    // Adding 19 rounds up so that a cut-off last row counts: a content 133 high shows 7 rows, the
    // last with 13 pixels.
    const LONG rowsSeen = (content.Height() + 19) / 20;
    wnd.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    wnd.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    ASSERT_EQ(2, wnd.GetScrollPosPoint().y);
    wnd.Print();
    ASSERT_FALSE(wnd.m_cells.empty());
    // item windows paint in client coordinates: the first visible row is at the top
    EXPECT_EQ(0, wnd.m_cells.front().column);
    EXPECT_EQ(2, wnd.m_cells.front().row);
    EXPECT_EQ(CRect(0, 0, 40, 20), wnd.m_cells.front().full);
    LONG lastRow = wnd.m_cells.back().row;
    EXPECT_EQ(4, wnd.m_cells.back().column);
    // With 7 visible rows from row 2 on, the last is 2 + 7 - 1 = 8.
    EXPECT_EQ(2 + rowsSeen - 1, lastRow);
    EXPECT_EQ(size_t(5 * rowsSeen), wnd.m_cells.size());

    // the column walk visits the same cells column by column
    wnd.ModifyScrollItemStyle(CExtScrollItemWnd::SISTYLE_WALK_COLUMNS, 0, true);
    wnd.Print();
    ASSERT_EQ(size_t(5 * rowsSeen), wnd.m_cells.size());
    // The second visit tells the orders apart: it is now row 3 of column 0, where the row walk
    // went to column 1 of row 2.
    EXPECT_EQ(0, wnd.m_cells[1].column);
    EXPECT_EQ(3, wnd.m_cells[1].row);

    // without step sizes nothing is walked
    wnd.m_step = CSize(0, 0);
    wnd.Print();
    EXPECT_TRUE(wnd.m_cells.empty());
    wnd.DestroyWindow();
}

// A system colour brush sits one slot after its theme blend, so kind 2 gives slot 4 or 5. Kind 7
// falls back to the same slot as kind 0.
TEST(ScrollItemBrushes, KindsPickTheBlendOfTheThemeOrTheSystem)
{
    CExtPaintManager* pm = g_PaintManagerHolder.GetPaintManager();
    CExtScrollItemWnd wnd;
    // Theme blends at even slots: light 0, dark 2, lighter 4, darker 6, lightest 8, darkest 10.
    const struct
    {
        int kind, slot;
    } cases[] = {{1, 0}, {-1, 2}, {2, 4}, {-2, 6}, {0, 8}, {7, 8}, {-3, 10}};
    for (const auto& c : cases)
    {
        wnd.ModifyScrollItemStyleEx(CExtScrollItemWnd::SISTYLE_EX_THEME_COLORS, 0, false);
        EXPECT_EQ(pm->GetStockBrush(c.slot), wnd.GetThemeBrush(c.kind)) << c.kind;
        wnd.ModifyScrollItemStyleEx(0, CExtScrollItemWnd::SISTYLE_EX_THEME_COLORS, false);
        EXPECT_EQ(pm->GetStockBrush(c.slot + 1), wnd.GetThemeBrush(c.kind)) << c.kind;
    }
    // If the blends were equal, the comparisons above could pass with the wrong slot.
    EXPECT_NE(pm->GetStockBrush(0), pm->GetStockBrush(2));
}
} // namespace
