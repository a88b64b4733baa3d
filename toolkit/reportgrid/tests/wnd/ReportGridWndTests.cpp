// The report grid under Xvfb, through a list window made as the application
// makes one: columns, items filled cell by cell, regrouping with the focus
// kept, removing selected rows, and the messages of refused orders.
#include <gtest/gtest.h>

#include "ExtGridCellText.h"
#include "ExtPPVW.h"
#include "ReportGridTestUtil.h"
#include "GridWndTestUtil.h"
#include "paint/PaintManager.h"
#include "paint/tests/PaintTestHarness.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Drives a live report grid through its public calls and checks the rows it lists, the state it
// keeps and the pixels it paints. This window class adds what the tests need to watch: the data
// area, a replaceable font, a count of regroupings and the column that asked for a menu. The
// fixture below fills it with items 1, 2 and 3 under the keys A, B and A, so grouping by Key has
// to bring 1 and 3 together. Tests then change the order, filters, selection or styles and compare
// Rows(), or paint background and then foreground into a bitmap and sample it.
class CTestListWnd : public CExtPPVW<CExtReportGridWnd>
{
public:
    CRect DataArea() const { return m_rcAreas[8]; }
    // The font the window answers WM_GETFONT with; none by default.
    HFONT font = NULL;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Without a font the message falls through to the base class, so the grid behaves as it
        // does in ordinary use.
        if (message == WM_GETFONT && font != NULL)
            return (LRESULT)font;
        return CExtPPVW<CExtReportGridWnd>::WindowProc(message, wParam, lParam);
    }
    // The menu itself is not shown here: the request is recorded.
    int regroups = 0;
    void OnItemsRegrouped() override
    {
        // Counts first and then calls the base class, so the grid's own work after a regrouping
        // still runs.
        regroups++;
        CExtPPVW<CExtReportGridWnd>::OnItemsRegrouped();
    }
    CExtReportGridColumn* menuColumn = NULL;
    bool TrackContextMenu(CExtReportGridColumn* pColumn, CPoint) override
    {
        menuColumn = pColumn;
        return true;
    }
};

// A text cell whose editor commits what it was opened with, as Enter would.
class EnterCell : public CExtGridCellString
{
    // The serial macros make the class creatable from its runtime class, which is how the tests
    // ask the grid for cells of this kind.
    DECLARE_SERIAL(EnterCell)
public:
    // The default argument makes this the default constructor that creation through the runtime
    // class needs.
    explicit EnterCell(CExtGridDataProvider* p = NULL) : CExtGridCellString(p) {}
    EXT_GRID_CELL_DECLARE_CLONE()
    bool OnInplaceIdle(HWND editor, CExtGridWnd&, LONG counter) override
    {
        // Enter is posted on the first idle call only, so each edit gets one commit. Posting
        // instead of sending lets the editor handle the key in its message loop, after this call
        // has returned.
        if (counter == 0)
            ::PostMessage(editor, WM_KEYDOWN, VK_RETURN, 1);
        return false;
    }
};
IMPLEMENT_SERIAL(EnterCell, CExtGridCellString, VERSIONABLE_SCHEMA | 1)
EXT_GRID_CELL_IMPLEMENT_CLONE(EnterCell)

class ReportGridWnd : public ReportGridFixture<CTestListWnd>
{
protected:
    void SetUp() override
    {
        // A failed ASSERT inside MakeGrid leaves only MakeGrid. This wrapper also stops SetUp, so
        // AddRows never runs with missing columns.
        ASSERT_NO_FATAL_FAILURE(MakeGrid(0, 0, 400, 300));
        AddRows({{L"1", L"A"}, {L"2", L"B"}, {L"3", L"A"}});
    }
    // Shown rows: items by name, group rows by caption in brackets.
    std::wstring Rows()
    {
        std::wstring s;
        // The qualified name calls the base grid's row count, which covers the rows on display,
        // group rows included.
        for (LONG r = 0; r < grid.CExtGridWnd::GetRowCount(); r++)
        {
            // An item with children is a group row. Grouped by Key, the fixture's items read "[Key
            // : A] 1 3 [Key : B] 2".
            CExtReportGridItem* item = grid.GetItemAtRow(r);
            CString t;
            if (item->GetChildCount())
                t = L"[" + grid.GetGroupRowCaption(item) + L"]";
            else
                grid.GetItemCell(name, item)->GetText(t);
            s += (r ? L" " : L"") + std::wstring(t);
        }
        return s;
    }
    CExtReportGridSortOrder GroupBy(std::vector<CExtReportGridColumn*> groups)
    {
        // Position -1 appends, so the columns group in the order given, the first one outermost.
        // All are ascending, and the group count covers every key, which leaves none for plain
        // sorting. An empty list gives an empty order.
        CExtReportGridSortOrder order;
        for (CExtReportGridColumn* c : groups)
            order.Insert(c, -1, true);
        order.SetGroupCount((INT)groups.size());
        return order;
    }
    // An editable "Note" column whose cells commit on Enter; its active index goes to column.
    CExtReportGridColumn* AddEditableNotes(std::vector<const wchar_t*> notes, LONG& column)
    {
        // The notes go to the items by index, so there may be no more of them than the three
        // items. The returned column index holds only until the set of shown columns changes; a
        // test that groups afterwards has to look it up again.
        CExtReportGridColumn* note = grid.RegisterColumn(L"Note", L"Trip", true, false);
        for (size_t i = 0; i < notes.size(); i++)
            grid.GetItemCell(note, items[i], RUNTIME_CLASS(EnterCell))->SetText(notes[i]);
        column = grid.GetReportDataProvider()->FindActiveColumn(note);
        grid.ModifyGridStyle(0x10, 0, false); // data cells may be edited
        return note;
    }
};

TEST_F(ReportGridWnd, AListRegistersFillsAndGroupsItsItems)
{
    EXPECT_EQ(L"1 2 3", Rows());
    EXPECT_EQ(2, grid.GetColumnCount(true, false));
    EXPECT_EQ(name, grid.FindColumn(L"Name", L"Trip"));
    // The category is part of a column's identity: the name alone, with NULL for the category,
    // finds nothing.
    EXPECT_EQ(nullptr, grid.FindColumn(L"Name", NULL));
    ASSERT_TRUE(grid.SetSortOrder(GroupBy({key}), false));
    EXPECT_EQ(L"[Key : A] 1 3 [Key : B] 2", Rows());
    // The grouping column leaves the header.
    EXPECT_FALSE(key->IsActive());
    // The first flag counts shown columns and the second hidden ones. With Key grouped away there
    // is one of each, and the base grid's own column count drops to 1 as well.
    EXPECT_EQ(1, grid.GetColumnCount(true, false));
    EXPECT_EQ(1, grid.GetColumnCount(false, true));
    EXPECT_EQ(1, grid.CExtGridWnd::GetColumnCount());

    // Taking the order away does not undo the arrangement: the group rows go, but the items stay
    // as the groups left them, 1 3 2 and not 1 2 3.
    ASSERT_TRUE(grid.SetSortOrder(CExtReportGridSortOrder(), false));
    EXPECT_EQ(L"1 3 2", Rows());
    ASSERT_TRUE(grid.ActivateColumn(L"Key", L"Trip", true, 0, false));
    EXPECT_EQ(key, grid.GetReportDataProvider()->GetActiveColumn(0));
    // Columns leave only by unregistering: the grid's own removal is refused.
    EXPECT_FALSE(grid.RemoveAllColumns(false));
    // Nothing is removed, so the count returned is 0, and both columns are still there on the next
    // line.
    EXPECT_EQ(0, grid.RemoveColumns(0, -1, false));
    EXPECT_EQ(2, grid.GetColumnCount(true, false));
    EXPECT_TRUE(grid.UnregisterColumn(key, true));
    EXPECT_EQ(nullptr, grid.FindColumn(L"Key", L"Trip"));
}

TEST_F(ReportGridWnd, TheFocusStaysOnItsDataItemAcrossRegroupingAndRemoval)
{
    // The focus belongs to the item and not to a row number, so it has to be found again on the
    // same item wherever regrouping puts it.
    grid.SetFocusedItem(items[2]);
    ASSERT_TRUE(grid.SetSortOrder(GroupBy({key}), false));
    EXPECT_EQ(items[2], grid.GetFocusedItem());
    // A focused group row is not kept.
    grid.SetFocusedItem(items[2]->GetParentNode());
    ASSERT_TRUE(grid.RegroupItems(true));
    EXPECT_EQ(nullptr, grid.GetFocusedItem());

    // Removing the selected row of item 1: the focus goes to the next row.
    grid.SetFocusedItem(items[0]);
    // Focusing item 1 also selected its row. Without it the list reads [Key : A] 3 [Key : B] 2,
    // and item 3 has moved up into its place.
    ASSERT_TRUE(grid.UnregisterSelectedItems(true));
    EXPECT_EQ(L"[Key : A] 3 [Key : B] 2", Rows());
    EXPECT_EQ(items[2], grid.GetFocusedItem());
    // A selected group row goes with all its items, and an emptied group too.
    grid.SetFocusedItem(items[1]->GetParentNode());
    // The selected row is the group of key B. Item 2, its only member, goes with it, which leaves
    // group A with item 3.
    ASSERT_TRUE(grid.UnregisterSelectedItems(true));
    EXPECT_EQ(L"[Key : A] 3", Rows());
    // Item 3 was the last member of group A, so its group row disappears too and no rows are left.
    ASSERT_TRUE(grid.UnregisterItem(items[2], true, true));
    EXPECT_EQ(L"", Rows());
}

TEST_F(ReportGridWnd, RefusedOrdersShowTheirMessage)
{
    // This column has no name, so its refusal speaks of "this column", while the one for Key
    // further down quotes the name.
    CExtReportGridColumn* extra = grid.RegisterColumn(L"", L"Trip", true, false);
    extra->SetGroupable(false);
    // With a limit of one group, the order by Key and Name in the first case is one too many.
    grid.SetMaxGroupCount(1);
    struct Case
    {
        std::vector<CExtReportGridColumn*> groups;
        std::wstring text;
    } cases[] = {
        {{key, name}, L"You cannot group items by more than 1 fields."},
        {{extra}, L"You cannot group items by this column."},
    };
    key->SetGroupable(true);
    for (const Case& c : cases)
    {
        // The catcher has to exist before the call, because the message box is modal and only the
        // hook's posted OK ends it. A new one for each case starts with an empty list of texts.
        BoxCatcher catcher;
        EXPECT_FALSE(grid.SetSortOrder(GroupBy(c.groups), true));
        ASSERT_EQ(1u, BoxCatcher::Texts().size());
        EXPECT_EQ(c.text, BoxCatcher::Texts()[0]);
    }
    // Key may still be grouped by, but a grouping key also has to be sortable, so turning sorting
    // off is enough to refuse it.
    key->SetSortable(false);
    {
        BoxCatcher catcher;
        EXPECT_FALSE(grid.SetSortOrder(GroupBy({key}), true));
        ASSERT_EQ(1u, BoxCatcher::Texts().size());
        EXPECT_EQ(L"You cannot group items by the \"Key\" column.", BoxCatcher::Texts()[0]);
    }
    // A refused order is not kept in part: the live order is still empty and the rows keep their
    // first arrangement.
    EXPECT_TRUE(grid.GetSortOrder().IsEmpty());
    EXPECT_EQ(L"1 2 3", Rows());
}

TEST_F(ReportGridWnd, ThePrintCommandsStayDisabled)
{
    struct Probe : CCmdUI
    {
        // Starts at -1, neither on nor off, so a 0 afterwards proves that the grid called Enable
        // with FALSE and did not merely leave the command alone.
        int enabled = -1;
        void Enable(BOOL bOn) override { enabled = bOn ? 1 : 0; }
    };
    for (UINT id : {57606u, 57607u, 57608u, 57609u})
    {
        Probe probe;
        probe.m_nID = id;
        // TRUE means the grid answered the update itself, so command routing ends here and no
        // later target can enable the command.
        EXPECT_TRUE(grid.OnCmdMsg(id, (int)CN_UPDATE_COMMAND_UI, &probe, NULL));
        EXPECT_EQ(0, probe.enabled) << id;
    }
    CString profile = grid.GetCommandProfileName();
    // Find returns 0 only when the name begins with the prefix. The prefix is 20 characters long,
    // so a length above 20 means that something follows it.
    EXPECT_EQ(0, profile.Find(L"Calvadi-Report-Grid-"));
    EXPECT_GT(profile.GetLength(), 20);
}

TEST_F(ReportGridWnd, GroupRowsAreTallerWithABandAndACaption)
{
    ASSERT_TRUE(grid.SetSortOrder(GroupBy({key}), false));
    CRect group, item;
    ASSERT_TRUE(grid.CalcCellRect(0, 0, 0, 0, &group));
    ASSERT_TRUE(grid.CalcCellRect(0, 1, 0, 0, &item));
    // The first row is the group row and the second an item under it. The fixed 16 pixels are the
    // group row's extra space.
    EXPECT_EQ(item.Height() + 16, group.Height());
    PaintDib dib(400, 300);
    grid.PaintBackground(dib.dc(), false);
    grid.PaintForeground(dib.dc(), false);
    COLORREF band = g_PaintManagerHolder.GetPaintManager()->GetColor(16);
    COLORREF paper = g_PaintManagerHolder.GetPaintManager()->GetColor(COLOR_WINDOW);
    // Samples every 40 pixels, from 30 right of the group's edge up to 390. At each x the lowest
    // two pixel rows have the band colour and the third from below does not, so the band is
    // exactly two pixels high.
    for (LONG x = group.left + 30; x < 390; x += 40)
    {
        EXPECT_EQ(band, dib.Px(x, group.bottom - 1)) << x;
        EXPECT_EQ(band, dib.Px(x, group.bottom - 2)) << x;
        EXPECT_NE(band, dib.Px(x, group.bottom - 3)) << x;
    }
    // The caption is drawn right of the expand box, over the width of the grid.
    CRect caption(group.left + 20, group.top + 12, 390, group.bottom - 6);
    EXPECT_GT(Differing(dib, caption, paper), 20);
}

TEST_F(ReportGridWnd, AnEmptyListSaysSoInItsMiddle)
{
    ASSERT_TRUE(grid.UnregisterAllItems(true));
    PaintDib dib(400, 300);
    grid.PaintBackground(dib.dc(), false);
    grid.PaintForeground(dib.dc(), false);
    // The background colour is taken near the bottom edge, well away from the text expected in the
    // middle.
    COLORREF paper = dib.Px(200, 290);
    CRect header;
    ASSERT_TRUE(grid.CalcCellRect(0, 0, 0, -1, NULL, &header));
    // The middle is that of the space below the header, not of the window: a header ending at 20
    // would give (20 + 300) / 2 = 160. The strips just below the header and at the bottom must
    // stay blank.
    LONG top = header.bottom, mid = (top + 300) / 2;
    EXPECT_GT(Differing(dib, CRect(20, mid - 12, 380, mid + 12), paper), 50);
    EXPECT_EQ(0, Differing(dib, CRect(0, top + 2, 400, top + 40), paper));
    EXPECT_EQ(0, Differing(dib, CRect(0, 260, 400, 298), paper));
    // Margins on both sides in the data area: the text is centred.
    CRect client = grid.DataArea();
    // Each loop walks inward from one side in strips one pixel wide and stops at the first with
    // ink. A margin of 0 stands for nothing found, so a missing text fails the checks below as
    // well.
    int left = 0, right = 0;
    for (LONG x = 0; x < 200 && !left; x++)
        left = Differing(dib, CRect(x, mid - 12, x + 1, mid + 12), paper) ? (int)x : 0;
    for (LONG x = client.right - 1; x > 200 && !right; x--)
        right = Differing(dib, CRect(x, mid - 12, x + 1, mid + 12), paper) ? (int)(client.right - 1 - x) : 0;
    // Not against either side (the glyph extents under Wine leave some slack).
    EXPECT_GT(left, 40);
    EXPECT_GT(right, 40);
}

// Button text and window text in colours of their own.
class CInkedPaintManager : public CExtPaintManager
{
public:
    // Two colours that are easy to tell apart show which of the two roles a text was drawn with.
    // Every other colour comes from the base class, so the rest of the painting keeps its usual
    // look.
    COLORREF GetColor(int id, CObject* source = NULL, LPARAM param = 0) override
    {
        if (id == COLOR_BTNTEXT)
            return RGB(200, 0, 100);
        if (id == COLOR_WINDOWTEXT)
            return RGB(0, 150, 0);
        return CExtPaintManager::GetColor(id, source, param);
    }
};

// The rows in which a pixel of the colour was painted, and how many pixels.
std::pair<int, int> Inked(PaintDib& dib, const CRect& area, COLORREF color)
{
    // Only exact matches count, so blended pixels at the edges of glyphs are left out. The number
    // of rows with ink serves as a measure of text height.
    int rows = 0, pixels = 0;
    for (LONG y = area.top; y < area.bottom; y++)
    {
        int here = 0;
        for (LONG x = area.left; x < area.right; x++)
            here += dib.Px(x, y) == color ? 1 : 0;
        rows += here > 0 ? 1 : 0;
        pixels += here;
    }
    return {rows, pixels};
}

TEST_F(ReportGridWnd, TheEmptyListTextTakesTheButtonTextColourAndTheGridsFont)
{
    // Takes the place of the manager the fixture installed. TearDown later removes this one in the
    // same way.
    g_PaintManagerHolder.InstallPaintManager(new CInkedPaintManager);
    LOGFONT lf = {};
    ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    // A negative height sets the height of the characters and not of the line, here 30 pixels.
    lf.lfHeight = -30;
    CFont big;
    ASSERT_TRUE(big.CreateFontIndirect(&lf));
    ASSERT_TRUE(grid.UnregisterAllItems(true));
    int smallRows = 0;
    // The pass without a font has to come first, because it measures the rows with ink that the
    // pass with the big font is compared with.
    for (HFONT font : {(HFONT)NULL, (HFONT)big.GetSafeHandle()})
    {
        grid.font = font;
        PaintDib dib(400, 300);
        grid.PaintBackground(dib.dc(), false);
        grid.PaintForeground(dib.dc(), false);
        const auto ink = Inked(dib, grid.DataArea(), RGB(200, 0, 100));
        EXPECT_GT(ink.second, 50);
        // No pixel in the data area may have the window text colour, so the message uses the
        // button text colour alone.
        EXPECT_EQ(0, Inked(dib, grid.DataArea(), RGB(0, 150, 0)).second);
        if (font == NULL)
            smallRows = ink.first;
        else
            EXPECT_GT(ink.first, smallRows + 8) << "the text is in the grid's font";
    }
    // The big font dies with this function, while the window lives on until TearDown. Without the
    // reset the window would go on answering WM_GETFONT with a deleted font.
    grid.font = NULL;
}

TEST_F(ReportGridWnd, HeaderClicksSortThroughTheReportOrder)
{
    // The hit is built by hand for the header cell of column 0, as if the mouse had been there.
    // Row -1 asks CalcCellRect for the header row above the data.
    CExtGridHitTestInfo hit;
    ASSERT_TRUE(grid.CalcCellRect(0, 0, 0, -1, NULL, &hit.m_rcItem));
    hit.m_nColNo = 0;
    hit.m_nRowNo = 0;
    hit.m_dwAreaFlags = CExtGridHitTestInfo::AREA_TOP | CExtGridHitTestInfo::AREA_OUTER;
    struct Step
    {
        UINT flags;
        bool dragged;
        std::wstring rows;
    } steps[] = {
        {0, false, L"1 2 3"},          // ascending by name
        {0, false, L"3 2 1"},          // the same column again: descending
        {MK_CONTROL, false, L"3 2 1"}, // Ctrl does nothing
        {0, true, L"3 2 1"},           // a drag is no click
    };
    // The steps build on each other: each click starts from the order the one before it left. The
    // handler returns true for a click, even one with Ctrl, and false after a drag.
    for (const Step& s : steps)
    {
        EXPECT_EQ(!s.dragged, name->OnOuterCellTrackEnd(grid, hit, 1, s.flags, true, s.dragged));
        EXPECT_EQ(s.rows, Rows()) << s.flags;
    }
    // The direction is still the one set by the second click, so neither the Ctrl click nor the
    // drag touched it.
    EXPECT_TRUE(name->GetStyle() & __EGCS_SORT_DESCENDING);
}

TEST_F(ReportGridWnd, ADraggedHeaderShowsItsWholeCaptionOverANarrowColumn)
{
    const CString text(L"A caption much wider than its column, which cuts it off at the window's edge");
    name->SetText(text);
    CRect head;
    ASSERT_TRUE(grid.CalcCellRect(0, 0, 0, -1, NULL, &head));
    CClientDC dc(&grid);
    // The caption is measured in the grid's own font, since another font would give a width that
    // says nothing about the drag image.
    HGDIOBJ old = dc.SelectObject(grid.GetGridFont());
    const CSize caption = dc.GetTextExtent(text);
    dc.SelectObject(old);
    // The test means something only if the column is narrower than the caption, so this is checked
    // before the drag.
    ASSERT_LT(head.Width(), caption.cx);
    DragProbe probe;
    ASSERT_TRUE(probe.Make(grid.GetSafeHwnd()));
    const CPoint from = head.CenterPoint(), to(from.x + 60, from.y + 40);
    probe.DragAndEscape(from, {to});
    ASSERT_EQ(1u, probe.shots.size());

    // Several popups may be up during the drag. Only those as high as the header cell can be its
    // image, and the widest of them is taken.
    LONG widest = 0;
    for (const CRect& rc : probe.shots[0].popups)
        if (rc.Height() == head.Height())
            widest = std::max<LONG>(widest, rc.Width());
    EXPECT_GE(widest, caption.cx) << "the image is widened to the caption";
    // Escape has ended the drag, and no popup may stay behind on the screen.
    EXPECT_TRUE(DragProbe::Popups().empty());
    probe.DestroyWindow();
}

TEST_F(ReportGridWnd, ADraggedHeaderImageHangsCentredAboveTheMouse)
{
    CRect head;
    ASSERT_TRUE(grid.CalcCellRect(0, 0, 0, -1, NULL, &head));
    DragProbe probe;
    ASSERT_TRUE(probe.Make(grid.GetSafeHwnd()));
    // Pressed near the cell's left edge: an image left where the cell is
    // would lie well right of the mouse. The first move starts the drag, the
    // second carries the image along.
    const CPoint from(head.left + 6, head.CenterPoint().y), start(from.x + 20, from.y + 10),
        to(from.x + 50, from.y + 40);
    probe.DragAndEscape(from, {start, to});
    ASSERT_EQ(1u, probe.shots.size());

    // The moves were given in client coordinates while the popups are recorded in screen
    // coordinates, so the point is converted before the two are compared.
    CPoint mouse(to);
    grid.ClientToScreen(&mouse);
    const CRect* image = NULL;
    for (const CRect& rc : probe.shots[0].popups)
        if (rc.Height() == head.Height() && (image == NULL || rc.Width() > image->Width()))
            image = &rc;
    ASSERT_TRUE(image != NULL);
    // One pixel of tolerance covers the rounding when an odd width is halved. The lower edge is
    // exact: it lies 4 pixels below the mouse.
    EXPECT_NEAR(mouse.x, image->CenterPoint().x, 1);
    EXPECT_EQ(mouse.y + 4, image->bottom);
    probe.DestroyWindow();
}

TEST_F(ReportGridWnd, TheHeaderDrawsItsOwnArrowPictureAndTipAndAsksForTheMenu)
{
    const COLORREF shadow = grid.GetThemeColor(COLOR_BTNSHADOW), light = grid.GetThemeColor(COLOR_BTNHIGHLIGHT);
    const RECT box = {0, 0, 20, 20}; // the 10 x 10 arrow sits at 5..14
    for (bool descending : {false, true})
    {
        // Sets the arrow flag and, in the same call, adds or removes the descending flag, so the
        // second pass does not depend on the first.
        name->ModifyStyle(__EGCS_SORT_ARROW | (descending ? __EGCS_SORT_DESCENDING : 0),
                          descending ? 0 : __EGCS_SORT_DESCENDING);
        PaintDib dib(20, 20, RGB(1, 2, 3));
        name->PaintSortArrow(grid, dib.dc(), box, 0, 0, 0, -1, 0x101, 0);
        // The base is the arrow's wide side: pixel row 14 when ascending, row 5 when descending.
        // It is light only when ascending.
        EXPECT_EQ(descending ? shadow : light, dib.Px(10, descending ? 5 : 14)) << descending; // the base
        EXPECT_EQ(shadow, dib.Px(5, descending ? 5 : 13)) << descending;
        EXPECT_EQ(RGB(1, 2, 3), dib.Px(10, 10)) << descending; // outlined, not filled
        EXPECT_EQ(RGB(1, 2, 3), dib.Px(4, 10)) << descending;
    }

    // The header row: the built-in picture with styled groups (white at its top), else nothing of the grid's own.
    PaintDib header(60, 24, RGB(0, 0, 0));
    // The bitmap starts black, so white in its top row must have been painted by this call.
    EXPECT_TRUE(grid.PaintHeaderBackground(header.dc(), CRect(0, 0, 60, 24), &grid));
    EXPECT_EQ(RGB(255, 255, 255), header.Px(30, 0));
    EXPECT_NE(header.Px(30, 0), header.Px(30, 19));
    grid.ModifyReportStyle(0, CExtReportGridWnd::RS_STYLED_GROUPS, false);
    EXPECT_FALSE(grid.PaintHeaderBackground(header.dc(), CRect(0, 0, 60, 24), &grid));

    CExtGridHitTestInfo hit;
    ASSERT_TRUE(grid.CalcCellRect(0, 0, 0, -1, NULL, &hit.m_rcItem));
    hit.m_nColNo = 0;
    hit.m_nRowNo = 0;
    hit.m_dwAreaFlags = CExtGridHitTestInfo::AREA_TOP | CExtGridHitTestInfo::AREA_OUTER;
    hit.m_ptClient = hit.m_rcItem.CenterPoint();
    CString tip;
    EXPECT_TRUE(grid.OnGetTooltipText(*name, hit, tip));
    EXPECT_EQ(L"Sort by: Name", std::wstring(tip));
    // A column that cannot be sorted has no "Sort by" tip to show, so the call returns false.
    name->SetSortable(false);
    EXPECT_FALSE(grid.OnGetTooltipText(*name, hit, tip));

    // A right-button release asks the grid for the column's menu; a press or the left button does not.
    EXPECT_FALSE(name->OnMouseClick(grid, hit, 2, 1, 0));
    EXPECT_FALSE(name->OnMouseClick(grid, hit, 1, 0, 0));
    EXPECT_EQ(nullptr, grid.menuColumn);
    // The hit still describes column 0, which is Name. The column recorded is Key, the one whose
    // handler was called, so the request follows the object and not the hit.
    EXPECT_TRUE(key->OnMouseClick(grid, hit, 2, 0, 0));
    EXPECT_EQ(key, grid.menuColumn);

    // A group chip is as tall as the header row and at least as wide as the column.
    CSize chip;
    key->MeasureGroupChip(chip);
    INT width = 0;
    key->GetExtent(width);
    EXPECT_EQ(grid.GetOuterRowHeight(true, 0), chip.cy);
    EXPECT_GE(chip.cx, width);
    // This column has a data provider but belongs to no grid, so there is no header to measure and
    // the chip gets a fixed 10 x 23.
    CExtReportGridDataProvider texts;
    CExtReportGridColumn stray(&texts);
    stray.MeasureGroupChip(chip);
    EXPECT_EQ(CSize(10, 23), chip);
}

TEST_F(ReportGridWnd, ColumnsAreActivatedInBulkEnumeratedAlignedAndUnregistered)
{
    CExtReportGridColumn* speed = grid.RegisterColumn(L"Speed", L"Track", false, false);
    CExtReportGridColumn* height = grid.RegisterColumn(L"Height", L"Track", false, false);
    CTypedPtrArray<CPtrArray, CExtReportGridColumn*> cols;
    // The two flags ask for shown and for hidden columns. Both Track columns were registered
    // hidden, so this call finds the two of them.
    grid.CollectColumns(L"Track", cols, false, true);
    EXPECT_EQ(2, cols.GetSize());
    // The array is refilled and not appended to: it holds 2 entries again, not 4, and is empty
    // after the search that matches nothing.
    grid.CollectColumns(NULL, cols, true, false);
    EXPECT_EQ(2, cols.GetSize()); // Name and Key
    grid.CollectColumns(L"Nothing", cols, true, true);
    EXPECT_EQ(0, cols.GetSize());
    EXPECT_FALSE(grid.ActivateColumn(NULL, L"Nothing", true));

    // A category without a name: its columns one after the other from the target.
    ASSERT_TRUE(grid.ActivateColumn(NULL, L"Track", true, 1));
    EXPECT_EQ(4, grid.GetColumnCount(true, false));
    EXPECT_EQ(name, grid.GetReportDataProvider()->GetActiveColumn(0));
    EXPECT_EQ(key, grid.GetReportDataProvider()->GetActiveColumn(3));
    EXPECT_TRUE(grid.IsColumnObjectActive(speed) && grid.IsColumnObjectActive(height));
    // A column has a header cell only while it is shown: Speed has one here and none once every
    // column has been hidden.
    EXPECT_NE(nullptr, grid.GetColumnOuterCell(speed, 0));
    // Neither name nor category: every column.
    ASSERT_TRUE(grid.ActivateColumn(NULL, NULL, false, -1, false));
    EXPECT_EQ(0, grid.GetColumnCount(true, false));
    EXPECT_EQ(nullptr, grid.GetColumnOuterCell(speed, 0));
    ASSERT_TRUE(grid.ActivateColumnObject(key, true));
    EXPECT_EQ(key, grid.GetReportDataProvider()->GetActiveColumn(0));
    // Key is the only column shown at this point. Activating Name at position 0 puts it in front
    // of Key instead of after it.
    ASSERT_TRUE(grid.ActivateColumnObject(name, true, 0));
    EXPECT_EQ(name, grid.GetReportDataProvider()->GetActiveColumn(0));

    // Alignment reaches every item cell and the header; values outside the mask are refused.
    grid.SetColumnTextAlignHorz(key, 2);
    EXPECT_EQ(2u, key->GetStyle() & 3);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(2u, grid.GetItemCell(key, items[i])->GetStyle() & 3) << i;
    // The return value counts the cells that changed. They all hold alignment 2 already, so
    // applying it again gives 0.
    EXPECT_EQ(0, grid.ApplyStyleToColumnCells(key, grid.GetRootItem(), 2, 3, false));
    // The mask is 3, so 4 lies outside it and the alignment stays at 2.
    grid.SetColumnTextAlignHorz(key, 4);
    EXPECT_EQ(2u, key->GetStyle() & 3);

    grid.EnablePreview(true);
    EXPECT_TRUE(grid.GetPreviewMode());
    grid.EnablePreview(false);
    EXPECT_FALSE(grid.GetPreviewMode());

    EXPECT_EQ(0, grid.UnregisterColumns(L"Absent", L"Trip"));
    EXPECT_EQ(4, grid.GetColumnCount(true, true));
    // Four columns are registered, so 3 remain after Speed, and the call without arguments then
    // removes those 3, shown and hidden alike.
    EXPECT_EQ(1, grid.UnregisterColumns(L"Speed", L"Track"));
    EXPECT_EQ(nullptr, grid.FindColumn(L"Speed", L"Track"));
    EXPECT_EQ(3, grid.GetColumnCount(true, true));
    EXPECT_EQ(3, grid.UnregisterColumns());
    EXPECT_EQ(0, grid.GetColumnCount(true, true));
    EXPECT_EQ(0, grid.GetColumnCount(true, false));
    EXPECT_EQ(0, grid.GetColumnCount(false, true));
    EXPECT_EQ(nullptr, (void*)grid.GetFirstColumnPosition(NULL, true, true));
}

TEST_F(ReportGridWnd, HeaderFiltersHideItemsAndEmptiedGroupsAndSortThroughTheOrder)
{
    // The filter's values are those of data items, never group captions.
    grid.ModifyReportStyle(CExtReportGridWnd::RS_KEEP_GROUPED_VISIBLE, 0, false);
    ASSERT_TRUE(grid.SetSortOrder(GroupBy({key}), false, true));
    CExtArray values;
    // Column 1 is Key, which stays in the header because of the style set above. The three items
    // hold A, B and A, so each value is listed once.
    ASSERT_TRUE(grid.CollectColumnValues(values, 1));
    ASSERT_EQ(2, values.GetSize());
    EXPECT_EQ(L"A", std::wstring(values[0]));
    EXPECT_EQ(L"B", std::wstring(values[1]));

    // Item 2 is the only one with key B. Once it is filtered out, its group has nothing to show
    // and its row goes too. The value C further down matches no item, so no rows remain at all.
    key->m_arrConditions[CExtGridCellHeaderFilter::IS_EQUAL] = L"A";
    grid.ApplyFiltersToRows(0, true, true);
    EXPECT_EQ(L"[Key : A] 1 3", Rows());
    key->m_arrConditions[CExtGridCellHeaderFilter::IS_EQUAL] = L"C";
    grid.ApplyFiltersToRows(0, true, true);
    EXPECT_EQ(L"", Rows());
    // Clearing reaches every column, shown or not.
    ASSERT_TRUE(grid.ActivateColumn(L"Key", L"Trip", false));
    grid.ResetFilters(true, true, false, false);
    EXPECT_FALSE(key->IsFilterActive());
    EXPECT_EQ(L"[Key : A] 1 3 [Key : B] 2", Rows());

    // A header menu's sort command: a new key, a new direction, or nothing for the same direction.
    EXPECT_TRUE(grid.QueryFilterOption(0, false, false, false));
    EXPECT_EQ(L"[Key : A] 3 1 [Key : B] 2", Rows());
    // The command added Name, descending, behind the grouping key, which makes two keys. Asking
    // for the same direction again must not add a third.
    EXPECT_EQ(2, grid.GetSortOrder().GetCount());
    EXPECT_TRUE(grid.QueryFilterOption(0, false, false, false));
    EXPECT_EQ(2, grid.GetSortOrder().GetCount());
    // A true third argument asks for ascending. Items 1 and 3 swap inside their group, while the
    // groups keep their places.
    EXPECT_TRUE(grid.QueryFilterOption(0, false, true, false));
    EXPECT_EQ(L"[Key : A] 1 3 [Key : B] 2", Rows());
}

TEST_F(ReportGridWnd, WithoutStyledGroupsTheGlyphIsTheClassicSquare)
{
    grid.ModifyReportStyle(0, CExtReportGridWnd::RS_STYLED_GROUPS, false);
    ASSERT_TRUE(grid.SetSortOrder(GroupBy({key}), false));
    CExtReportGridItem* group = grid.GetItemAtRow(0);
    ASSERT_TRUE(group && group->GetChildCount() > 0);
    const COLORREF bar = ::GetSysColor(COLOR_BTNTEXT);
    for (bool expanded : {true, false})
    {
        // A 12 x 12 square centred in 20 x 20: pixels 4..15.
        PaintDib dib(20, 20, RGB(1, 2, 3));
        grid.PaintExpandButton(dib.dc(), group, expanded, CRect(0, 0, 20, 20));
        // The top left corner has the highlight colour and the bottom right the dark shadow, which
        // gives a raised edge. The pixel at (3, 3) keeps the fill colour, so nothing is drawn
        // outside the square.
        EXPECT_EQ(::GetSysColor(COLOR_BTNHIGHLIGHT), dib.Px(4, 4)) << expanded;
        EXPECT_EQ(::GetSysColor(COLOR_3DDKSHADOW), dib.Px(15, 15)) << expanded;
        EXPECT_EQ(RGB(1, 2, 3), dib.Px(3, 3)) << expanded;
        // The minus always; the plus's upright only while collapsed.
        EXPECT_EQ(bar, dib.Px(8, 10)) << expanded;
        EXPECT_EQ(!expanded, bar == dib.Px(10, 8)) << expanded;
    }
}

TEST_F(ReportGridWnd, TheFocusAfterRemovingASelectedGroupIsTheRowAfterItsItems)
{
    ASSERT_TRUE(grid.SetSortOrder(GroupBy({key}), false));
    ASSERT_EQ(L"[Key : A] 1 3 [Key : B] 2", Rows());
    CExtReportGridItem* next = NULL;
    EXPECT_FALSE(grid.FindFocusAfterSelectionRemoval(false, next)); // nothing selected
    // A range from column 0 to the last column covers a whole row, as a click on it would in row
    // selection.
    const LONG lastColumn = grid.CExtGridWnd::GetColumnCount() - 1;
    struct Case
    {
        LONG row;
        LONG expectedRow;
    } cases[] = {{0, 3}, {3, 2}, {4, 3}};
    // The rows are 0 [A], 1 and 2 its items, 3 [B] and 4 its item. Removing group A leads to row
    // 3. Removing group B takes row 4 as well, so with nothing below it the focus goes up to row
    // 2. Removing row 4 alone leads up to row 3.
    for (const Case& c : cases)
    {
        grid.ClearSelection(false, false);
        grid.SelectRange(CRect(0, c.row, lastColumn, c.row), false, false, false);
        ASSERT_TRUE(grid.FindFocusAfterSelectionRemoval(false, next)) << c.row;
        EXPECT_EQ(grid.GetItemAtRow(c.expectedRow), next) << c.row;
    }
    // The group row's items were selected with it.
    grid.ClearSelection(false, false);
    grid.SelectRange(CRect(0, 0, lastColumn, 0), false, false, false);
    // Called here for its side effect: looking for the next focus extends the selection from the
    // group row to its items in rows 1 and 2, but not to the next group in row 3.
    grid.FindFocusAfterSelectionRemoval(false, next);
    EXPECT_TRUE(grid.IsCellSelected(0, 1) && grid.IsCellSelected(0, 2));
    EXPECT_FALSE(grid.IsCellSelected(0, 3));
}

TEST(ReportGridBinding, AGridBoundToAnExistingWindowIsSetUpLikeACreatedOne)
{
    // This test runs without the fixture, so it installs the paint manager itself, before any
    // window exists, and removes it at the end after both windows are gone.
    g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
    CTestListWnd created, bound;
    ASSERT_TRUE(created.CreateEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, _T(""), WS_POPUP, 0, 0, 300, 200, NULL, NULL));
    // A dialog's custom control: made by the system, then bound.
    HWND hWnd = ::CreateWindowEx(0, __EXT_SCROLLITEMWND_CLASS_NAME, _T(""), WS_POPUP, 0, 0, 300, 200, NULL, NULL,
                                 ::GetModuleHandle(NULL), NULL);
    ASSERT_TRUE(hWnd != NULL);
    ASSERT_TRUE(bound.SubclassWindow(hWnd));
    // Gathers the header and style settings of a grid in one list, so that a single comparison
    // shows whether both ways of making the window end in the same setup.
    auto state = [](CTestListWnd& g)
    {
        return std::vector<DWORD>{(DWORD)g.GetOuterRowCountTop(),
                                  (DWORD)g.GetOuterColumnCountLeft(),
                                  (DWORD)g.GetOuterColumnCountRight(),
                                  (DWORD)g.GetOuterRowHeight(true, 0),
                                  g.GetScrollItemStyle(),
                                  g.GetScrollItemStyleEx(),
                                  g.GetGridStyle(),
                                  g.GetGridStyleEx()};
    };
    EXPECT_EQ(state(created), state(bound));
    EXPECT_EQ(1u, state(bound)[0]);
    // It lists and groups like the created one.
    CExtReportGridColumn* column = bound.RegisterColumn(L"Key", L"Trip", true, false);
    CTypedPtrArray<CPtrArray, CExtReportGridItem*> items;
    items.SetSize(2);
    ASSERT_TRUE(bound.RegisterItems(items, false, false));
    for (int i = 0; i < 2; i++)
        bound.GetItemCell(column, items[i], RUNTIME_CLASS(CExtGridCellString))->SetText(L"A");
    CExtReportGridSortOrder order;
    order.Insert(column, -1, true);
    order.SetGroupCount(1);
    ASSERT_TRUE(bound.SetSortOrder(order, false));
    // Both items have the key A, so there is one group row and two item rows.
    EXPECT_EQ(3, bound.CExtGridWnd::GetRowCount());
    bound.DestroyWindow();
    created.DestroyWindow();
    g_PaintManagerHolder.InstallPaintManager(NULL);
}

TEST_F(ReportGridWnd, PreviewLinesAddTheirTextUnderTheItemsCells)
{
    CExtGridCellString prototype;
    CExtGridCell* preview = items[0]->GetPreviewCell(&prototype);
    ASSERT_NE(nullptr, preview);
    preview->SetText(L"A preview line under the first item, wider than its first column");
    ASSERT_NE(nullptr, items[2]->GetPreviewCell(&prototype)); // an empty preview adds nothing
    CRect plain;
    // Row 1 holds item 2, which has no preview cell, so its height is the measure for a plain row.
    ASSERT_TRUE(grid.CalcCellRect(0, 1, 0, 0, &plain));
    CRect full, cell;
    // The first rectangle includes the extra space of the row, the second is the cell alone. With
    // previews on, only the first one may grow.
    ASSERT_TRUE(grid.CalcCellRect(0, 0, 0, 0, &full, &cell));
    EXPECT_EQ(plain.Height(), full.Height()) << "preview rows are off";

    grid.EnablePreview(true);
    ASSERT_TRUE(grid.CalcCellRect(0, 0, 0, 0, &full, &cell));
    EXPECT_EQ(plain.Height(), cell.Height());
    EXPECT_GT(full.Height(), plain.Height() + 4 + 8);
    // Item scrolling beside outer columns makes a plain tree's rows uniform;
    // preview lines keep their own heights.
    grid.ModifyScrollItemStyle(0x100000, 0, false);
    EXPECT_FALSE(grid.IsRowHeightUniform());
    grid.ModifyScrollItemStyle(0, 0x100000, false);
    CRect other;
    // Row 1 has no preview cell and row 2 an empty one. Neither may take up more height than a
    // plain row.
    for (LONG row : {1L, 2L})
    {
        ASSERT_TRUE(grid.CalcCellRect(0, row, 0, 0, &other));
        EXPECT_EQ(plain.Height(), other.Height()) << row;
    }

    // The text goes under the cells across the whole row: blue in a focused
    // grid (the row is not selected), else the button text colour.
    PaintDib dib(400, 300);
    grid.PaintBackground(dib.dc(), false);
    grid.PaintForeground(dib.dc(), false);
    ASSERT_FALSE(grid.IsCellSelected(0, 0));
    // Whether the test window really gets the focus depends on the environment, so the expected
    // colour follows the grid's present state.
    const COLORREF text =
        grid.HasFocus() ? RGB(0, 0, 255) : g_PaintManagerHolder.GetPaintManager()->GetColor(COLOR_BTNTEXT);
    EXPECT_EQ(text, grid.GetPreviewTextColor(items[0], preview));
    int inPreview = 0, wide = 0;
    // Looks only at the strip between the bottom of the cell and the bottom of the row, and up to
    // x = 390, which is beyond the first column, so text running on under the next column is seen.
    for (LONG y = cell.bottom; y < full.bottom; y++)
        for (LONG x = full.left; x < 390; x++)
            if (dib.Px(x, y) == text)
            {
                inPreview++;
                wide = std::max(wide, (int)x);
            }
    EXPECT_GT(inPreview, 30);
    EXPECT_GT(wide, full.right) << "the preview is not clipped to the first column";
}

TEST_F(ReportGridWnd, ThePreviewCellPaintsItsLineWithItsOwnAlignment)
{
    CExtGridCellString prototype;
    CExtGridCell* preview = items[0]->GetPreviewCell(&prototype);
    preview->SetText(L"Right");
    // The whole alignment mask is removed as right alignment is added, so no bit of an earlier
    // alignment stays behind.
    preview->ModifyStyle(__EGCS_TA_HORZ_RIGHT, __EGCS_TA_HORZ_MASK);
    grid.EnablePreview(true);
    CRect full, cell;
    ASSERT_TRUE(grid.CalcCellRect(0, 0, 0, 0, &full, &cell));
    PaintDib dib(400, 300);
    grid.PaintBackground(dib.dc(), false);
    grid.PaintForeground(dib.dc(), false);
    const COLORREF text = grid.GetPreviewTextColor(items[0], preview);
    // Start values for a search of the smallest and largest x. If nothing is painted, last stays
    // at -1 and the assertion below stops the test.
    LONG first = LONG_MAX, last = -1;
    for (LONG y = cell.bottom; y < full.bottom; y++)
        for (LONG x = 0; x < 400; x++)
            if (dib.Px(x, y) == text)
            {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    // The row ends where its two columns end.
    CRect second;
    ASSERT_TRUE(grid.CalcCellRect(1, 0, 0, 0, &second));
    ASSERT_GE(last, 0);
    EXPECT_GT(first, full.left + 40);
    // The text has to end within 15 pixels of the second column's right edge and not beyond it, so
    // it is aligned to the whole row and not to its first cell.
    EXPECT_GT(last, second.right - 15);
    EXPECT_LE(last, second.right);
}

TEST_F(ReportGridWnd, OnlyStyledGroupRowsRefuseGridLines)
{
    // Both kinds of line are switched on first. Otherwise a missing line would say nothing about
    // the group style.
    grid.ModifyScrollItemStyle(CExtGridBaseWnd::GRID_HORZ_LINES | CExtGridBaseWnd::GRID_VERT_LINES, 0, false);
    ASSERT_TRUE(grid.SetSortOrder(GroupBy({key}), false));
    ASSERT_EQ(L"[Key : A] 1 3 [Key : B] 2", Rows());
    for (bool styled : {true, false})
    {
        grid.ModifyReportStyle(styled ? CExtReportGridWnd::RS_STYLED_GROUPS : 0,
                               styled ? 0 : CExtReportGridWnd::RS_STYLED_GROUPS, false);
        for (bool horz : {true, false})
        {
            // Row 0 is a group row and has lines only without the style. Row 1 is an item and has
            // them in both cases.
            EXPECT_EQ(!styled, grid.HasGridLines(horz, 0, 0, CExtGridHitTestInfo::AREA_DATA, 0)) << styled << horz;
            EXPECT_TRUE(grid.HasGridLines(horz, 0, 1, CExtGridHitTestInfo::AREA_DATA, 0)) << styled << horz;
        }
    }
}

TEST_F(ReportGridWnd, TheIndentLeftOfGroupedItemsIsFilled)
{
    ASSERT_TRUE(grid.SetSortOrder(GroupBy({key}), false));
    ASSERT_EQ(L"[Key : A] 1 3 [Key : B] 2", Rows());
    const LONG indent = grid.GetTreeDataProvider()->GetDefaultIndent();
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF paper = g_PaintManagerHolder.GetPaintManager()->GetColor(COLOR_WINDOW);
    CRect item;
    ASSERT_TRUE(grid.CalcCellRect(0, 1, 0, 0, &item));
    const LONG y = item.CenterPoint().y;
    struct Case
    {
        bool styled;
        LONG x;
        COLORREF color;
    } cases[] = {
        {true, 1, face},           // one band from the row's left edge
        {true, indent - 1, face},  // no level lines with styled groups
        {false, 1, face},          // one column per level
        {false, indent - 1, paper} // ending in a line of the window colour
    };
    for (const Case& c : cases)
    {
        grid.ModifyReportStyle(c.styled ? CExtReportGridWnd::RS_STYLED_GROUPS : 0,
                               c.styled ? 0 : CExtReportGridWnd::RS_STYLED_GROUPS, false);
        // The bitmap starts in a colour that nothing here paints with, so a spot the grid leaves
        // unpainted cannot pass for face or paper.
        PaintDib dib(400, 300, RGB(1, 2, 3));
        grid.PaintBackground(dib.dc(), false);
        grid.PaintForeground(dib.dc(), false);
        EXPECT_EQ(c.color, dib.Px(item.left + c.x, y)) << c.styled << " " << c.x;
        // The item's own content starts after the indent.
        EXPECT_NE(face, dib.Px(item.left + indent + 2, y)) << c.styled;
    }
}

TEST_F(ReportGridWnd, AClassicGroupRowIsAButtonFaceBarWithItsCaption)
{
    grid.ModifyReportStyle(0, CExtReportGridWnd::RS_STYLED_GROUPS, false);
    ASSERT_TRUE(grid.SetSortOrder(GroupBy({key}), false));
    CRect group, item;
    ASSERT_TRUE(grid.CalcCellRect(0, 0, 0, 0, &group));
    ASSERT_TRUE(grid.CalcCellRect(0, 1, 0, 0, &item));
    EXPECT_EQ(item.Height(), group.Height()) << "no extra space without styled groups";
    PaintDib dib(400, 300);
    grid.PaintBackground(dib.dc(), false);
    grid.PaintForeground(dib.dc(), false);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // The bar runs from the glyph to the grid's right edge, below its caption.
    const LONG indent = grid.GetTreeDataProvider()->GetDefaultIndent();
    // Three points near the lower edge: in the glyph's column, 150 pixels past the indent and just
    // inside the right edge. All have the face colour, so the bar is unbroken behind the glyph and
    // the caption.
    for (LONG x : {group.left + 1, group.left + indent + 150, grid.DataArea().right - 2})
        EXPECT_EQ(face, dib.Px(x, group.bottom - 2)) << x;
    const CRect caption(group.left + indent, group.top, 390, group.bottom);
    EXPECT_GT(Differing(dib, caption, face), 20);
    // The 12 x 12 square sits in the glyph column.
    EXPECT_GT(Differing(dib, CRect(group.left, group.top, group.left + indent, group.bottom), face), 20);
}

TEST_F(ReportGridWnd, WithSingleRowFocusTheFocusedCellStandsOutOfItsRow)
{
    grid.ModifyScrollItemStyle(CExtGridBaseWnd::GRID_SEL_CELLS, CExtGridBaseWnd::GRID_SEL_MASK, false);
    grid.SetFocusedCell(CPoint(1, 1), true, true, false, false);
    // Selects both cells of row 1 after the focus is set. The next line makes sure that selecting
    // did not move the focus off column 1.
    grid.SelectRange(CRect(0, 1, 1, 1), true, false, false);
    ASSERT_EQ(CPoint(1, 1), grid.GetFocusedCell());
    CExtGridCell* focusedCell = grid.GetItemCell(key, items[1]);
    const COLORREF text = g_PaintManagerHolder.GetPaintManager()->GetColor(COLOR_BTNTEXT);
    struct Case
    {
        LONG column, row;
        bool selected, paintedSelected;
        COLORREF color;
    } cases[] = {
        {1, 1, true, false, text},          // the focused cell
        {0, 1, true, true, COLORREF(-1)},   // the rest of its row
        {1, 0, false, false, COLORREF(-1)}, // another row
    };
    // The focused cell is selected but not painted so, while its neighbour is both. A colour of -1
    // means the grid has no text colour of its own to give. The same cell object is passed each
    // time, so the answer depends on the column and row alone.
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.selected, grid.IsCellSelected(c.column, c.row)) << c.column << c.row;
        EXPECT_EQ(c.paintedSelected, grid.IsCellSelectedForPaint(c.column, c.row)) << c.column << c.row;
        EXPECT_EQ(c.color, grid.OnGetTextColor(*focusedCell, NULL, c.column, c.row, 0, 0, 0x200, 0))
            << c.column << c.row;
    }
}

TEST_F(ReportGridWnd, AChangedFilterRegroupsOnlyWhenItsColumnOrdersTheRows)
{
    CExtReportGridColumn* note = grid.RegisterColumn(L"Note", L"Trip", true, false);
    for (int i = 0; i < 3; i++)
        grid.GetItemCell(note, items[i], RUNTIME_CLASS(CExtGridCellString))->SetText(i == 1 ? L"n2" : L"n");
    // Grouped by Key and sorted by Name, descending, within each group, so group A reads 3 1. Note
    // takes no part in the order.
    CExtReportGridSortOrder order = GroupBy({key});
    order.Insert(name, -1, false);
    ASSERT_TRUE(grid.SetSortOrder(order, false));
    ASSERT_EQ(L"[Key : A] 3 1 [Key : B] 2", Rows());
    struct Case
    {
        CExtReportGridColumn* column;
        const wchar_t* equal;
        const wchar_t* shown;
        int regroups;
    } cases[] = {
        {name, L"3", L"[Key : A] 3", 1}, // a sorting column: filtered and regrouped
        {name, L"", L"[Key : A] 3 1 [Key : B] 2", 1},
        {note, L"n2", L"[Key : B] 2", 0}, // any other column: filtered only
    };
    // The cases run on the same grid: the empty text in the second clears the filter the first one
    // set, so Note is filtered from the full list.
    for (const Case& c : cases)
    {
        c.column->m_arrConditions[CExtGridCellHeaderFilter::IS_EQUAL] = c.equal;
        CExtGridHitTestInfo hit;
        hit.m_dwAreaFlags = CExtGridBaseWnd::GRID_AREA_TOP;
        hit.m_nRowNo = 0;
        hit.m_nColNo = grid.GetReportDataProvider()->FindActiveColumn(c.column);
        const int before = grid.regroups;
        // Calls the handler directly, as a change in the header would. The counter is compared
        // with its value just before, so regroupings from the setup do not count.
        grid.OnFilterChanged(NULL, hit);
        EXPECT_EQ(c.shown, Rows()) << c.equal;
        EXPECT_EQ(c.regroups, grid.regroups - before) << c.equal;
    }
}

TEST_F(ReportGridWnd, AnEditedValueMovesItsItemOnlyWhenAnOrderIsSet)
{
    LONG column = -1;
    CExtReportGridColumn* note = AddEditableNotes({L"b", L"c", L"a"}, column);
    struct Case
    {
        bool sorted;
        const wchar_t* before;
        const wchar_t* after;
        int regroups;
    } cases[] = {
        {true, L"3 1 2", L"1 2 3", 1},  // "a" becomes "z" and goes last
        {false, L"1 2 3", L"1 2 3", 0}, // "z" first, though "b" and "c" follow
    };
    // The first pass edits item 3, whose note "a" is on top, and "z" sends it to the end. The
    // second pass runs on the changed notes z from there on: row 0 is item 1, and its new "z"
    // leaves it in place because no column orders the rows.
    for (const Case& c : cases)
    {
        CExtReportGridSortOrder order;
        if (c.sorted)
            order.Insert(note, -1, true);
        ASSERT_TRUE(grid.SetSortOrder(order, false));
        if (!c.sorted)
            ASSERT_TRUE(grid.RegroupItems(true)); // back to the order of registration
        ASSERT_EQ(c.before, Rows());
        const int before = grid.regroups;
        // The edit is opened with "z" already typed, and the cell's posted Enter commits it, so
        // the call returns without any user input.
        EXPECT_TRUE(grid.EditCell(column, 0, 0, 0, true, L"z"));
        CString edited;
        grid.GetItemCell(note, grid.GetItemAtRow(c.sorted ? 2 : 0))->GetText(edited);
        EXPECT_EQ(CString(L"z"), edited) << c.sorted;
        EXPECT_EQ(c.after, Rows()) << c.sorted;
        EXPECT_EQ(c.regroups, grid.regroups - before) << c.sorted;
    }
}

TEST_F(ReportGridWnd, AnEditedItemStaysShownUntilTheFiltersAreAppliedAgain)
{
    LONG column = -1;
    CExtReportGridColumn* note = AddEditableNotes({L"b", L"c", L"b"}, column);
    // Items 1 and 3 have the note "b" and pass the filter; item 2 with "c" is hidden.
    note->m_arrConditions[CExtGridCellHeaderFilter::IS_EQUAL] = L"b";
    grid.ApplyFiltersToRows(0, true, true);
    ASSERT_EQ(L"1 3", Rows());
    // Item 1 now holds "z" and no longer matches, yet it stays in view, so a row does not vanish
    // under the user's hands. Only the next filter run leaves item 3 alone.
    EXPECT_TRUE(grid.EditCell(column, 0, 0, 0, true, L"z"));
    EXPECT_EQ(L"1 3", Rows());
    grid.ApplyFiltersToRows(0, true, true);
    EXPECT_EQ(L"3", Rows());
}

TEST_F(ReportGridWnd, AGroupRowIsNeverEdited)
{
    LONG column = -1;
    CExtReportGridColumn* note = AddEditableNotes({L"b", L"c", L"a"}, column);
    ASSERT_TRUE(grid.SetSortOrder(GroupBy({key}), false));
    ASSERT_EQ(L"[Key : A] 1 3 [Key : B] 2", Rows());
    // Grouping took Key out of the header, so the index returned earlier may no longer be that of
    // Note and is looked up again.
    column = grid.GetReportDataProvider()->FindActiveColumn(note);
    // Even a group row that holds a cell of an editable kind keeps it as it is.
    CExtGridCell* cell = grid.GetCell(column, 0, 0, 0, RUNTIME_CLASS(EnterCell));
    ASSERT_NE(nullptr, cell);
    cell->SetText(L"group");
    // The cell is of the kind that would commit "z" at once, so the unchanged text shows that the
    // refusal comes from the row and not from the cell.
    EXPECT_FALSE(grid.EditCell(column, 0, 0, 0, true, L"z"));
    CString text;
    cell->GetText(text);
    EXPECT_EQ(std::wstring(L"group"), (LPCWSTR)text);
    // The data row below it still is.
    EXPECT_TRUE(grid.EditCell(column, 1, 0, 0, true, L"z"));
    grid.GetItemCell(note, items[0])->GetText(text);
    EXPECT_EQ(CString(L"z"), text);
}

TEST_F(ReportGridWnd, FittingARowKeepsItsExtraSpaceOnTop)
{
    CExtGridCellString prototype;
    items[0]->GetPreviewCell(&prototype)->SetText(L"Preview");
    grid.EnablePreview(true);
    ASSERT_TRUE(grid.SetSortOrder(GroupBy({key}), false));
    ASSERT_EQ(L"[Key : A] 1 3 [Key : B] 2", Rows());
    // An item with a preview line below its cells.
    const LONG row = 1;
    CRect full, cell;
    ASSERT_TRUE(grid.BestFitRow(row, 0, true, true, false, false)) << row;
    ASSERT_TRUE(grid.CalcCellRect(0, row, 0, 0, &full, &cell));
    // Fitting again changes nothing: the extra space is not counted twice.
    ASSERT_TRUE(grid.BestFitRow(row, 0, true, true, false, false)) << row;
    CRect again;
    ASSERT_TRUE(grid.CalcCellRect(0, row, 0, 0, &again));
    EXPECT_EQ(full.Height(), again.Height()) << row;
    INT before = 0, after = 0;
    grid.GetRowExtent(row, before, after);
    // The preview has to add some extra space, or the check after it would hold without proving
    // anything. What is left of the row without that space must be exactly the cell's height.
    EXPECT_GT(before + after, 0) << row;
    EXPECT_EQ(full.Height() - before - after, cell.Height()) << row;
}
} // namespace
