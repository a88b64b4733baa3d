// Header-filter cells: the eight text conditions, the value filter, the
// stored filter state and its damaged forms; a grid hiding the rows its filter
// row rejects, storing and reloading the filters of an outer row.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ExtGridCellHeader.h"
#include "ExtGridWnd.h"
#include "../GridTestUtil.h"
#include "GridWndTestUtil.h"
#include "menus/PopupInplaceListBox.h"
#include "menus/PopupMenuItems.h"
#include "menus/PopupMenuWnd.h"

namespace
{
typedef CExtGridCellHeaderFilter F;
} // namespace

inline void PrintTo(const CString& s, std::ostream* os)
{
    *os << '"' << (const char*)CStringA(s) << '"';
}

namespace
{
// Storing and loading both go through SerializeFilter, which takes its direction from the archive.
// The bytes returned here can therefore be compared with hand-built ones or passed straight to
// LoadFilter.
std::string StoreFilter(F& cell)
{
    return ArchivedBytes([&](CArchive& ar) { cell.SerializeFilter(ar); });
}

// The archive exception's cause, or 0 when loading succeeded.
int LoadFilter(F& cell, const std::string& s)
{
    // The file is attached to the string's own buffer and neither copies nor frees it, so s has to
    // outlive both f and ar. The cast only satisfies the constructor, since a loading archive just
    // reads. f is declared before ar so that the archive is destroyed first.
    CMemFile f((BYTE*)s.data(), (UINT)s.size());
    CArchive ar(&f, CArchive::load);
    try
    {
        cell.SerializeFilter(ar);
    }
    catch (CArchiveException* e)
    {
        // The cause is copied out before Delete, which frees the exception object. Exceptions of
        // other classes are not caught here and would end the test.
        int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return 0;
}

// Takes the value's bytes as they lie in memory, low byte first on Windows: Dword(0x1F) gives 1F
// 00 00 00. The explicit length of 4 keeps the zero bytes, which would otherwise end the string
// early.
std::string Dword(DWORD v)
{
    return std::string((const char*)&v, 4);
}

// The class library's string form of an empty string.
std::string EmptyArString()
{
    // The length is passed because the last byte is zero; built from the bare literal, the string
    // would hold three bytes instead of four.
    return std::string("\xFF\xFE\xFF\x00", 4);
}

// A fresh cell per case leaves the other seven conditions empty, so the one under test alone
// decides both whether the filter is active and whether the text is rejected.
TEST(HeaderFilter, TheEightConditionsTestTextsByCodeUnits)
{
    struct Case
    {
        int condition;
        const wchar_t *value, *text;
        // True when the filter drops the text, so it is the opposite of the condition holding: "is
        // not equal to Work" fails for "Work", and that row reads true. The "Work"/"work" and "OR"
        // rows show that case counts.
        bool rejected;
    } cases[] = {
        {F::IS_EQUAL, L"Work", L"Work", false},
        {F::IS_EQUAL, L"Work", L"work", true},
        {F::IS_NOT_EQUAL, L"Work", L"Work", true},
        {F::BEGINS_WITH, L"Wo", L"Work", false},
        {F::BEGINS_WITH, L"or", L"Work", true},
        {F::NOT_BEGINS_WITH, L"Wo", L"Work", true},
        {F::NOT_BEGINS_WITH, L"or", L"Work", false},
        {F::CONTAINS, L"or", L"Work", false},
        {F::CONTAINS, L"OR", L"Work", true},
        {F::NOT_CONTAINS, L"or", L"Work", true},
        {F::ENDS_WITH, L"rk", L"Work", false},
        {F::ENDS_WITH, L"Homework", L"Work", true}, // shorter than the value
        {F::NOT_ENDS_WITH, L"rk", L"Work", true},
        {F::NOT_ENDS_WITH, L"Homework", L"Work", false},
    };
    for (const Case& c : cases)
    {
        F cell;
        cell.m_arrConditions[c.condition] = c.value;
        EXPECT_TRUE(cell.IsFilterActive());
        EXPECT_EQ(c.rejected, cell.IsTextFilteredOut(c.text)) << c.condition << " " << (const char*)CStringA(c.value);
    }
    // Text filters switched off: the conditions are kept but ignored.
    F cell;
    cell.m_arrConditions[F::IS_EQUAL] = L"Work";
    // Only the text bit is cleared. "Private" does not equal "Work", so it would be rejected below
    // if the condition were still consulted.
    cell.m_nFilterFlags &= ~F::FILTER_TEXT;
    EXPECT_FALSE(cell.IsFilterActive());
    EXPECT_FALSE(cell.IsTextFilteredOut(L"Private"));
}

TEST(HeaderFilter, ValueFilterPassesOnlyShownValuesUntilCleared)
{
    F cell;
    EXPECT_FALSE(cell.IsFilterActive());
    // The list of shown values counts only while the show-all bit is off. From here a text passes
    // if it is in that list, so "Work" passes and "Private" does not.
    cell.m_nFilterFlags &= ~F::FILTER_SHOW_ALL;
    cell.m_arrShownValues.InsertSorted(L"Work");
    EXPECT_TRUE(cell.IsFilterActive());
    EXPECT_FALSE(cell.IsTextFilteredOut(L"Work"));
    EXPECT_TRUE(cell.IsTextFilteredOut(L"Private"));
    cell.m_arrStoredValues.InsertSorted(L"Work");
    cell.ClearFilter();
    EXPECT_FALSE(cell.IsFilterActive());
    EXPECT_EQ(0, cell.m_arrShownValues.GetSize());
    // Clearing empties the shown values, which are the user's choice, but keeps the stored values,
    // which are the texts on offer.
    EXPECT_EQ(1, cell.m_arrStoredValues.GetSize());
}

// Five insertions leave four entries because the second "b" is dropped. Capitals sort before small
// letters, as B is 0x42 and a is 0x61, and the empty text comes first. Find answers -1 for a text
// that is not there.
TEST(HeaderFilter, SortedListsKeepOneEntryPerTextInCodeUnitOrder)
{
    CExtArray list;
    for (const wchar_t* t : {L"b", L"a", L"B", L"b", L""})
        list.InsertSorted(t);
    ASSERT_EQ(4, list.GetSize());
    EXPECT_EQ(CString(L""), list[0]);
    EXPECT_EQ(CString(L"B"), list[1]);
    EXPECT_EQ(CString(L"a"), list[2]);
    EXPECT_EQ(CString(L"b"), list[3]);
    EXPECT_EQ(2, list.Find(L"a"));
    EXPECT_EQ(-1, list.Find(L"c"));
    CExtArray loose(false);
    for (const wchar_t* t : {L"c", L"a", L"b"})
        loose.InsertSorted(t);
    // Passing false sorts in descending order: c, b, a.
    loose.Sort(false);
    EXPECT_EQ(CString(L"c"), loose[0]);
    EXPECT_EQ(CString(L"a"), loose[2]);
}

// The layout is three DWORDs, eight condition strings and the edit width, here 12 + 32 + 4 = 48
// bytes. With show-all on, no value list lies between the strings and the width. A change to this
// layout breaks the reading of filters already stored.
TEST(HeaderFilter, AFreshFilterStoresItsOptionsConditionsAndWidthOnly)
{
    F cell;
    std::string expected = Dword(0) + Dword(0) + Dword(0x1F);
    for (int i = 0; i < 8; ++i)
        expected += EmptyArString();
    expected += Dword(100);
    EXPECT_EQ(expected, StoreFilter(cell));
}

TEST(HeaderFilter, AStoredStateRoundTripsWithItsWidthAndSortedLists)
{
    F cell;
    // Show-all is left out of the flags, so the shown values are part of the stored state.
    cell.m_nFilterFlags = F::FILTER_TEXT | F::FILTER_VALUES;
    cell.m_arrConditions[F::CONTAINS] = L"trip";
    cell.m_arrShownValues.InsertSorted(L"Work");
    cell.m_arrStoredValues.InsertSorted(L"Private");
    cell.m_arrStoredValues.InsertSorted(L"Work");
    cell.m_nEditWidth = 140;
    F loaded;
    // An entry that must be gone after loading: the loaded list replaces the old one. Were the two
    // merged, the size checked at the end would be 2 instead of 1.
    loaded.m_arrShownValues.InsertSorted(L"stale");
    ASSERT_EQ(0, LoadFilter(loaded, StoreFilter(cell)));
    EXPECT_EQ(0, loaded.Compare(cell));
    EXPECT_EQ(cell.m_nFilterFlags, loaded.m_nFilterFlags);
    EXPECT_EQ(140, loaded.m_nEditWidth);
    EXPECT_EQ(1, loaded.m_arrShownValues.GetSize());
}

// The good layout is rebuilt by hand so that one part at a time can be spoiled: the leading schema
// number, the list's count, or the data behind the count.
TEST(HeaderFilter, DamagedStatesAreRefusedWithTheArchiveException)
{
    std::string conditions;
    for (int i = 0; i < 8; ++i)
        conditions += EmptyArString();
    // Shown values are stored (show-all off) and then come...
    const std::string head = Dword(0) + Dword(0) + Dword(0x1E) + conditions;
    struct Case
    {
        const char* name;
        std::string bytes;
        // The expected exception cause; 0 means the load has to succeed. The cut list announces
        // two strings and holds one, so reading the second runs past the end.
        int cause;
    } cases[] = {
        {"another schema", Dword(1) + Dword(0) + Dword(0x1F) + conditions + Dword(100), CArchiveException::badSchema},
        {"a count no archive could hold", head + Dword(0x7FFFFFFF), CArchiveException::endOfFile},
        {"a cut list", head + Dword(2) + EmptyArString(), CArchiveException::endOfFile},
        // a stored list holding one text twice loads as one entry
        {"a repeated value", head + Dword(2) + EmptyArString() + EmptyArString() + Dword(100), 0},
    };
    for (const Case& c : cases)
    {
        F cell;
        EXPECT_EQ(c.cause, LoadFilter(cell, c.bytes)) << c.name;
        if (c.cause == 0)
        {
            // Looked at only after a successful load; what a refused load leaves in the cell is
            // not tested here. Both strings of the repeated case are empty, so they collapse into
            // one entry.
            EXPECT_EQ(1, cell.m_arrShownValues.GetSize()) << c.name;
        }
    }
}

// ---------------------------------------------------------------------------
// A grid with a filter row

class CFilterGrid : public CExtGridWnd
{
public:
    // The window is destroyed here, while the object is still whole. Left to the base destructors,
    // the messages sent during destruction would no longer reach overrides of the derived classes.
    // The handle test covers a grid whose window was not created.
    ~CFilterGrid() override
    {
        if (GetSafeHwnd() != NULL)
            DestroyWindow();
    }
};

// The cells are addressed by column, row, outer column and outer row; an outer row of -1 means the
// first one on top, where the filters sit. Five data rows and one filter per column are the
// starting point for the tests, also for those of ValueList.
class GridFilter : public testing::Test
{
protected:
    CFilterGrid grid;
    // Trips: purpose in column 0, kilometres in column 1; a filter row on top.
    void SetUp() override
    {
        ASSERT_TRUE(MakeGridWindow(grid, 0xA | CExtGridBaseWnd::GRID_SEL_CELLS, 400, 300));
        // The outer row and the columns have to exist before the filter cells can be placed in
        // them at the end of this method.
        grid.SetOuterRowCountTop(1, false);
        grid.InsertColumns(0, 2, false);
        grid.InsertRows(0, 5, false);
        const wchar_t* purposes[] = {L"Work", L"Private", L"Work", L"Commute", L"Work"};
        for (LONG r = 0; r < 5; ++r)
        {
            grid.GetCell(0, r, 0, 0, RUNTIME_CLASS(CExtGridCellString))->SetText(purposes[r]);
            CString km;
            // The rows get 10, 20, 30, 40 and 50. Each value occurs once, so after filtering or
            // hiding it tells which original row is being looked at.
            km.Format(L"%ld", 10 * (r + 1));
            grid.GetCell(1, r, 0, 0, RUNTIME_CLASS(CExtGridCellString))->SetText(km);
        }
        for (LONG c = 0; c < 2; ++c)
            grid.GetCell(c, 0, 0, -1, RUNTIME_CLASS(CExtGridCellHeaderFilter));
    }
    // The cell is fetched anew at each call and comes back null if it is not a header filter.
    F* Filter(LONG column) { return DYNAMIC_DOWNCAST(CExtGridCellHeaderFilter, grid.GetCell(column, 0, 0, -1)); }
    // The row counts only the rows now shown: with the "Work" filter applied, row 1 is the one
    // that was inserted as row 2.
    CString Text(LONG column, LONG row)
    {
        CString t;
        grid.GetCell(column, row)->GetText(t);
        return t;
    }
};

TEST_F(GridFilter, AFilterRowHidesTheRowsItRejectsAndShowsThemAgainWhenCleared)
{
    Filter(0)->m_arrConditions[F::IS_EQUAL] = L"Work";
    // Setting a condition changes only the cell; the rows follow when the filters are applied. The
    // "Work" rows are 0, 2 and 4, so the second row left shows 30 kilometres.
    grid.ApplyFiltersToRows(0, true, true);
    ASSERT_EQ(3, grid.GetRowCount());
    for (LONG r = 0; r < 3; ++r)
        EXPECT_EQ(CString(L"Work"), Text(0, r));
    EXPECT_EQ(CString(L"30"), Text(1, 1));
    // Both start with values other than the expected ones, so the checks below pass only if the
    // call really writes its results.
    LONG outer = -1;
    bool top = false;
    EXPECT_TRUE(grid.FindFilterSeries(true, -1, true, outer, top));
    EXPECT_EQ(0, outer);
    EXPECT_TRUE(top);
    grid.ResetFilters(true, true, true, true);
    EXPECT_EQ(5, grid.GetRowCount());
    EXPECT_FALSE(grid.FindFilterSeries(true, -1, true, outer, top));
}

TEST_F(GridFilter, TheValueListHoldsEachTextOnceInOrder)
{
    CExtArray values;
    // Five rows give three entries, as "Work" occurs three times; the order is that of the sorted
    // list and not that of the rows.
    EXPECT_TRUE(grid.CollectColumnValues(values, 0));
    ASSERT_EQ(3, values.GetSize());
    EXPECT_EQ(CString(L"Commute"), values[0]);
    EXPECT_EQ(CString(L"Private"), values[1]);
    EXPECT_EQ(CString(L"Work"), values[2]);
}

TEST_F(GridFilter, StoredFiltersOfAnOuterRowReloadOnlyIntoTheSameLayout)
{
    Filter(0)->m_arrConditions[F::IS_EQUAL] = L"Work";
    CMemFile f;
    {
        // The inner block ends the archive's life before the bytes are read. Its destructor
        // flushes the buffer, and without that the file could still lack data.
        CArchive ar(&f, CArchive::store);
        ASSERT_TRUE(grid.SerializeOuterRowFilters(ar, true, 0));
    }
    const std::string stored = MemFileBytes(f);
    // marker 0, two filter cells at columns 0 and 1, then their states
    ASSERT_EQ(Dword(0) + Dword(2) + Dword(0) + Dword(1), stored.substr(0, 16));
    // The condition was never applied, so all five rows are still shown here. The three rows seen
    // after loading prove that loading also applies the filters it read.
    Filter(0)->ClearFilter();
    {
        CMemFile in((BYTE*)stored.data(), (UINT)stored.size());
        CArchive ar(&in, CArchive::load);
        ASSERT_TRUE(grid.SerializeOuterRowFilters(ar, true, 0));
    }
    EXPECT_EQ(CString(L"Work"), Filter(0)->m_arrConditions[F::IS_EQUAL]);
    EXPECT_EQ(3, grid.GetRowCount());
    // Back to five rows and an empty condition, so that the checks in the loop can show that a
    // refused load changed neither.
    grid.ResetFilters(true, false, false, false);
    struct Case
    {
        const char* name;
        // Byte offset of the DWORD to overwrite. The marker at 0 becomes 1, the count at 4 drops
        // from 2 to 1, and the second cell's column index at 12 turns from 1 to 0, repeating the
        // first.
        size_t at;
        DWORD value;
    } cases[] = {{"marker", 0, 1}, {"count", 4, 1}, {"index", 12, 0}};
    for (const Case& c : cases)
    {
        std::string damaged = stored;
        damaged.replace(c.at, 4, Dword(c.value));
        for (bool throwErrors : {false, true})
        {
            // Each run needs a new file and archive, because the previous attempt has moved the
            // read position.
            CMemFile in((BYTE*)damaged.data(), (UINT)damaged.size());
            CArchive ar(&in, CArchive::load);
            bool thrown = false, result = true;
            try
            {
                // The last argument selects how a damaged layout is reported: false returns false,
                // true throws a user exception.
                result = grid.SerializeOuterRowFilters(ar, true, 0, true, throwErrors);
            }
            catch (CException* e)
            {
                // An exception of another class leaves thrown false and so fails the check below,
                // but it is deleted either way.
                thrown = e->IsKindOf(RUNTIME_CLASS(CUserException)) != FALSE;
                e->Delete();
            }
            EXPECT_EQ(throwErrors, thrown) << c.name;
            // When the call throws, result is never assigned and keeps its initial true, so it is
            // judged only in the runs that return.
            EXPECT_FALSE(throwErrors ? false : result) << c.name;
            EXPECT_TRUE(Filter(0)->m_arrConditions[F::IS_EQUAL].IsEmpty()) << c.name;
            EXPECT_EQ(5, grid.GetRowCount()) << c.name;
        }
    }
    // An outer row that does not exist is refused.
    CMemFile out;
    CArchive ar(&out, CArchive::store);
    // The grid has one outer row on top, so index 1 is just past the end.
    EXPECT_FALSE(grid.SerializeOuterRowFilters(ar, true, 1));
}

// The menu's texts, item by item; a submenu's items follow it indented.
std::vector<CString> MenuTexts(CExtPopupMenuWnd& menu, const CString& indent = CString())
{
    std::vector<CString> texts;
    for (int i = 0; i < menu.GetItemCount(); ++i)
    {
        CExtPopupMenuWnd::MENUITEMDATA& item = menu.GetItem(i);
        // A separator is shown as "-" and an item with an edit field gets a suffix, so one list of
        // strings captures both the kind and the order of the items.
        CString text = item.IsSeparator() ? CString(L"-") : menu.GetItemText(i);
        if (item.IsInplace())
            text += L" [edit]";
        texts.push_back(indent + text);
        // A popup item may have no menu attached, hence the null test. Each level adds two spaces,
        // which tells the eight conditions under "Text &Filters" from the top-level items.
        if (item.IsPopup() && item.m_pPopup != NULL)
            for (const CString& t : MenuTexts(*item.m_pPopup, indent + L"  "))
                texts.push_back(t);
    }
    return texts;
}

TEST_F(GridFilter, TheFilterMenuOffersWhatTheCellsFlagsAndTheGridAllow)
{
    grid.GetCell(0, 0, 0, -1)->SetText(L"Purpose");
    CRect rc;
    ASSERT_TRUE(grid.CalcCellRect(0, 0, 0, -1, NULL, &rc));
    // The menu needs a hit record of the cell it belongs to. It is filled by testing the centre of
    // the filter cell, which works only while that cell is laid out inside the window.
    CExtGridHitTestInfo hit(rc.CenterPoint());
    grid.HitTest(hit, false, false);
    struct Case
    {
        const char* name;
        DWORD gridStyle, cellStyleEx;
        BYTE flags;
        LPCTSTR caption;
        std::vector<CString> texts;
    } cases[] = {
        {"everything",
         0x1000000,
         0,
         F::FILTER_DEFAULT,
         L"Purpose",
         {L"&Sort A to Z", L"S&ort Z to A", L"-", L"&Clear Filter From Purpose", L"Text &Filters",
          L"  Purpose is equal to: [edit]", L"  Purpose is not equal to: [edit]", L"  Purpose begins with: [edit]",
          L"  Purpose does not begin with: [edit]", L"  Purpose contains: [edit]",
          L"  Purpose does not contain: [edit]", L"  Purpose ends with: [edit]", L"  Purpose does not end with: [edit]",
          L"&Value Filters"}},
        {"no header sorting in the grid",
         0,
         0,
         F::FILTER_SORT_ITEMS | F::FILTER_VALUES,
         L"Purpose",
         {L"&Clear Filter From Purpose", L"&Value Filters"}},
        {"extended style 0x1 hides the sort items", 0x1000000, 0x1, F::FILTER_SORT_ITEMS, L"Purpose", {}},
        {"an empty caption", 0, 0, F::FILTER_VALUES, L"", {L"&Clear Filter From Cell value", L"&Value Filters"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The second argument holds the bits to remove. It covers 0x1000000, so header sorting
        // left on by an earlier case is cleared, while the first case still gets the bit it asks
        // for.
        grid.ModifyGridStyle(c.gridStyle, 0x7E00000, false);
        F* filter = Filter(0);
        filter->m_nFilterFlags = c.flags;
        filter->ModifyStyleEx(c.cellStyleEx, 0x1);
        filter->SetText(c.caption);
        CExtPopupMenuWnd* menu = new CExtPopupMenuWnd;
        ASSERT_TRUE(menu->CreatePopupMenu(grid.GetSafeHwnd()));
        // True is expected even in the case where no item is added: a sort-items flag with the
        // sort items hidden gives an empty menu but not a refusal.
        EXPECT_TRUE(filter->BuildFilterMenu(*menu, grid, hit));
        EXPECT_EQ(c.texts, MenuTexts(*menu));
        // The call names neither cell nor menu, so what it ends is shared by the filter cells. It
        // is made while the menu still exists, and before the next case builds another.
        CExtGridCellHeaderFilter::EndFilterMenu();
        menu->DestroyWindow();
        delete menu;
    }
    F* filter = Filter(0);
    // With no flag set there is nothing to offer, and building the menu answers false.
    filter->m_nFilterFlags = 0;
    CExtPopupMenuWnd menu;
    ASSERT_TRUE(menu.CreatePopupMenu(grid.GetSafeHwnd()));
    EXPECT_FALSE(filter->BuildFilterMenu(menu, grid, hit));
}

TEST_F(GridFilter, MenuCommandsAndEditFieldsFilterAndSortTheRows)
{
    CRect rc;
    ASSERT_TRUE(grid.CalcCellRect(0, 0, 0, -1, NULL, &rc));
    CExtGridHitTestInfo hit(rc.CenterPoint());
    grid.HitTest(hit, false, false);
    F* filter = Filter(0);
    CExtPopupMenuWnd menu;
    ASSERT_TRUE(menu.CreatePopupMenu(grid.GetSafeHwnd()));
    ASSERT_TRUE(filter->BuildFilterMenu(menu, grid, hit));
    // A committed "contains" field filters at once; typing alone does not.
    CWnd field;
    // A plain child window takes the place of the menu's edit field. The callbacks find the
    // condition through its control id; 30611 leads to "contains", as the check on m_arrConditions
    // shows.
    ASSERT_TRUE(field.Create(_T("STATIC"), _T(""), WS_CHILD, CRect(0, 0, 10, 10), &grid, 30611));
    CExtGridCellHeaderFilter::FilterEditValueProc(&field, filter, L"o");
    EXPECT_EQ(5, grid.GetRowCount());
    // Committing the text stores it as the condition and filters the rows in the same call. "Work"
    // and "Commute" contain an "o", so four of the five rows remain.
    EXPECT_TRUE(CExtGridCellHeaderFilter::FilterEditVerifyProc(&field, filter, L"", L"o"));
    EXPECT_EQ(CString(L"o"), filter->m_arrConditions[F::CONTAINS]);
    EXPECT_EQ(4, grid.GetRowCount()); // "Private" has no "o"
    // Sort Z to A by the purpose, then clear the filter.
    EXPECT_TRUE(filter->OnFilterMenuCommand(grid, hit, 30601));
    // Only the four rows still shown are in play: three times "Work", then "Commute" at row 3.
    EXPECT_EQ(CString(L"Work"), Text(0, 0));
    EXPECT_EQ(CString(L"Commute"), Text(0, 3));
    EXPECT_TRUE(filter->OnFilterMenuCommand(grid, hit, 30602));
    EXPECT_FALSE(filter->IsFilterActive());
    EXPECT_EQ(5, grid.GetRowCount());
    // An id that is not one of the filter's commands is answered with false, so the caller can
    // tell that it was not handled.
    EXPECT_FALSE(filter->OnFilterMenuCommand(grid, hit, 1));
    CExtGridCellHeaderFilter::EndFilterMenu();
    field.DestroyWindow();
}

TEST_F(GridFilter, PreparedValuesComeFromTheColumnsData)
{
    // A text found in no row. The list has to hold exactly three entries afterwards, so the
    // refresh replaces the old values instead of adding to them.
    Filter(0)->m_arrStoredValues.InsertSorted(L"stale");
    grid.RefreshColumnFilterValues(-1, true, 0);
    const CExtArray& purposes = Filter(0)->m_arrStoredValues;
    ASSERT_EQ(3, purposes.GetSize());
    EXPECT_EQ(CString(L"Commute"), purposes[0]);
    // Column 1 was filled by the same call, which named no single column; its five kilometre
    // values are all different.
    EXPECT_EQ(5, Filter(1)->m_arrStoredValues.GetSize());
}
// ---------------------------------------------------------------------------
// The value list of the filter menu, on a plain list box

class ValueList : public GridFilter
{
protected:
    // Not to be deleted by the tests: the object goes when TearDown destroys its window.
    CExtPopupInplaceListBox* list = NULL;
    // Created in SetUp rather than as a plain member, because it needs the filter cell that
    // GridFilter::SetUp puts into the grid.
    std::unique_ptr<CExtGridCell::DropDownTrackInfo> info;
    void SetUp() override
    {
        GridFilter::SetUp();
        list = new CExtPopupInplaceListBox; // deletes itself with its window
        // LBS_SORT is left out so that the items stay in the order they were added; the tests rely
        // on "(Show All)" being item 0.
        ASSERT_TRUE(list->Create(WS_CHILD | LBS_HASSTRINGS, CRect(0, 0, 100, 100), &grid, 1));
        CRect rc;
        grid.CalcCellRect(0, 0, 0, -1, NULL, &rc);
        info.reset(new CExtGridCell::DropDownTrackInfo(*Filter(0), grid, rc, rc, 0, 0, 0, -1));
    }
    void TearDown() override { list->DestroyWindow(); }
    // "text:check" per item.
    std::vector<CString> Items()
    {
        std::vector<CString> items;
        for (int i = 0; i < list->GetCount(); ++i)
        {
            CString text;
            list->GetText(i, text);
            // The check is asked of the filter cell, not read from the list's item data, so this
            // also tests GetValueItemCheck.
            items.push_back(text + (Filter(0)->GetValueItemCheck(i, *list) ? L":1" : L":0"));
        }
        return items;
    }
};

TEST_F(ValueList, ChecksAreTheShownValuesAndShowAllFollowsThem)
{
    F* filter = Filter(0);
    ASSERT_TRUE(filter->OnDropDownInitContent(*list, *info));
    EXPECT_EQ((std::vector<CString>{L"(Show All):1", L"Commute:1", L"Private:1", L"Work:1"}), Items());
    // Opening the list with show-all on fills the shown values with all three texts, so that
    // unchecking one item can simply take its text out.
    EXPECT_EQ(3, filter->m_arrShownValues.GetSize());
    // The steps build on each other, so their order matters. After items 3 and 1 are unchecked
    // only "Private" is shown; checking 3 and then 1 completes the set and turns show-all back on.
    // Item 0 sets or clears all values at once.
    struct Step
    {
        int index;
        bool check;
        std::vector<CString> items;
        bool showAll;
    } steps[] = {
        {3, false, {L"(Show All):0", L"Commute:1", L"Private:1", L"Work:0"}, false},
        {1, false, {L"(Show All):0", L"Commute:0", L"Private:1", L"Work:0"}, false},
        {3, true, {L"(Show All):0", L"Commute:0", L"Private:1", L"Work:1"}, false},
        // checking the last unchecked value checks "(Show All)"
        {1, true, {L"(Show All):1", L"Commute:1", L"Private:1", L"Work:1"}, true},
        {0, false, {L"(Show All):0", L"Commute:0", L"Private:0", L"Work:0"}, false},
        {0, true, {L"(Show All):1", L"Commute:1", L"Private:1", L"Work:1"}, true},
        {2, false, {L"(Show All):0", L"Commute:1", L"Private:0", L"Work:1"}, false},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << step.index << (step.check ? " checked" : " unchecked"));
        filter->SetValueItemCheck(step.index, step.check, *list, *info);
        EXPECT_EQ(step.items, Items());
        EXPECT_EQ(step.showAll, (filter->m_nFilterFlags & F::FILTER_SHOW_ALL) != 0);
        // The value filter counts as active exactly when show-all is off, even if no value at all
        // is checked.
        EXPECT_EQ(!step.showAll, filter->IsFilterActive());
    }
    // Reopened, the list keeps the checks.
    list->ResetContent();
    ASSERT_TRUE(filter->OnDropDownInitContent(*list, *info));
    // The last step left "Private" unchecked, and refilling the list must not reset that.
    EXPECT_EQ(steps[6].items, Items());
    // "Private" unchecked: its one row goes.
    grid.ApplyFiltersToRows(0, true, true);
    EXPECT_EQ(4, grid.GetRowCount());
}

TEST_F(ValueList, AValueTheFilterHidStaysListedAndCanBeCheckedAgain)
{
    F* filter = Filter(0);
    ASSERT_TRUE(filter->OnDropDownInitContent(*list, *info));
    filter->SetValueItemCheck(2, false, *list, *info); // "Private"
    grid.ApplyFiltersToRows(0, true, true);
    // The only "Private" row is hidden now. Its value must still be listed, unchecked, or the user
    // could not bring the row back from the menu.
    ASSERT_EQ(4, grid.GetRowCount());
    list->ResetContent();
    ASSERT_TRUE(filter->OnDropDownInitContent(*list, *info));
    EXPECT_EQ((std::vector<CString>{L"(Show All):0", L"Commute:1", L"Private:0", L"Work:1"}), Items());
    filter->SetValueItemCheck(2, true, *list, *info);
    grid.ApplyFiltersToRows(0, true, true);
    EXPECT_EQ(5, grid.GetRowCount());
    // Hidden rows and a hidden column at once: the list of the column now
    // shown first holds every row's value.
    filter->SetValueItemCheck(2, false, *list, *info);
    grid.ApplyFiltersToRows(0, true, true);
    // With the purpose column hidden, column 0 means the kilometres. Four rows are shown, yet five
    // values are expected, so the hidden row's 40 or 20 is not lost.
    ASSERT_TRUE(grid.HideColumns(0, 1, false));
    CExtArray km;
    EXPECT_TRUE(grid.CollectColumnValues(km, 0));
    ASSERT_EQ(5, km.GetSize());
    EXPECT_EQ(CString(L"10"), km[0]);
    EXPECT_EQ(CString(L"50"), km[4]);
}

class RefusingGrid : public CFilterGrid
{
public:
    // Answers false without touching the array, as a grid that cannot supply its values.
    bool CollectColumnValues(CExtArray&, LONG) override { return false; }
};

TEST_F(ValueList, StoredValuesAreListedWithoutTheGridAndARefusingGridChangesNothing)
{
    F* filter = Filter(0);
    // With these two bits off, the items come from the cell's stored values and the checks from
    // its shown values. "Holiday" occurs in no row, so listing it proves that the grid was not
    // asked.
    filter->m_nFilterFlags &= ~(F::FILTER_VALUES_FROM_GRID | F::FILTER_SHOW_ALL);
    filter->m_arrStoredValues.InsertSorted(L"Work");
    filter->m_arrStoredValues.InsertSorted(L"Holiday");
    filter->m_arrShownValues.InsertSorted(L"Work");
    ASSERT_TRUE(filter->OnDropDownInitContent(*list, *info));
    EXPECT_EQ((std::vector<CString>{L"(Show All):0", L"Holiday:0", L"Work:1"}), Items());

    RefusingGrid refusing;
    ASSERT_TRUE(MakeGridWindow(refusing, 0xA, 200, 100));
    refusing.SetOuterRowCountTop(1, false);
    refusing.InsertColumns(0, 1, false);
    F* other = STATIC_DOWNCAST(CExtGridCellHeaderFilter,
                               refusing.GetCell(0, 0, 0, -1, RUNTIME_CLASS(CExtGridCellHeaderFilter)));
    // Show-all starts off so that the last check can tell whether the refused attempt switched it
    // on.
    other->m_nFilterFlags &= ~F::FILTER_SHOW_ALL;
    CExtGridCell::DropDownTrackInfo refused(*other, refusing, CRect(), CRect(), 0, 0, 0, -1);
    list->ResetContent();
    EXPECT_FALSE(other->OnDropDownInitContent(*list, refused));
    EXPECT_EQ(0, list->GetCount());
    // The refused filling left the list empty, so the item to be checked is added by hand.
    // Checking it needs the grid's values; as the grid refuses, both the item's data and the
    // show-all bit stay 0.
    list->AddString(L"(Show All)");
    other->SetValueItemCheck(0, true, *list, refused);
    EXPECT_EQ(0, (int)list->GetItemData(0));
    EXPECT_EQ(0, other->m_nFilterFlags & F::FILTER_SHOW_ALL);
}

// A cell that records which list callback reached it.
class RecordingCell : public CExtGridCellString
{
public:
    std::vector<std::string> calls;
    // The overrides pass true here, so a false seen by the test can only come from the adapter
    // itself.
    bool Note(const char* name, bool answer)
    {
        calls.push_back(name);
        return answer;
    }
    bool OnDropDownInitContent(CExtPopupInplaceListBox&, DropDownTrackInfo&) override { return Note("init", true); }
    bool OnDropDownSelChange(CExtPopupInplaceListBox&, DropDownTrackInfo&) override { return Note("change", true); }
    bool OnDropDownSelEndOK(CExtPopupInplaceListBox&, DropDownTrackInfo&) override { return Note("ok", true); }
    bool OnDropDownSelEndCancel(CExtPopupInplaceListBox&, DropDownTrackInfo&) override { return Note("cancel", true); }
    bool OnDropDownResult3(CExtPopupInplaceListBox&, DropDownTrackInfo&) override { return Note("gone", true); }
    bool OnDropDownItemClick(CExtPopupInplaceListBox&, DropDownTrackInfo&) override { return Note("click", true); }
    bool OnDropDownDrawItem(CExtPopupInplaceListBox&, DropDownTrackInfo&, LPDRAWITEMSTRUCT) override
    {
        return Note("draw", true);
    }
    bool OnDropDownMeasureItem(CExtPopupInplaceListBox&, DropDownTrackInfo&, LPMEASUREITEMSTRUCT) override
    {
        return Note("measure", true);
    }
};

TEST_F(ValueList, TheListAdaptersReachTheRecordsCellByKind)
{
    RecordingCell cell;
    // The adapters receive this record as their second argument and find the cell to call through
    // it.
    CExtGridCell::DropDownTrackInfo record(cell, grid, CRect(), CRect(), 0, 0, 0, 0);
    struct Case
    {
        // Kinds 0 to 3 each lead to one callback. The values just outside that range, 4 and -1,
        // must call nothing and answer false.
        int kind;
        const char* call; // null: nothing called, false answered
    } cases[] = {{0, "change"}, {1, "ok"}, {2, "cancel"}, {3, "gone"}, {4, NULL}, {-1, NULL}};
    for (const Case& c : cases)
    {
        cell.calls.clear();
        EXPECT_EQ(c.call != NULL, CExtGridCell::DropDownSelEndProc(*list, &record, c.kind)) << c.kind;
        EXPECT_EQ(c.call != NULL ? std::vector<std::string>{c.call} : std::vector<std::string>(), cell.calls) << c.kind;
    }
    cell.calls.clear();
    // Zeroed structures are enough, because the recording cell never reads them.
    DRAWITEMSTRUCT draw = {};
    MEASUREITEMSTRUCT measure = {};
    EXPECT_TRUE(CExtGridCell::DropDownInitContentProc(*list, &record));
    EXPECT_TRUE(CExtGridCell::DropDownItemActivateProc(*list, &record));
    EXPECT_TRUE(CExtGridCell::DropDownDrawItemProc(*list, &record, &draw));
    EXPECT_TRUE(CExtGridCell::DropDownMeasureItemProc(*list, &record, &measure));
    // One call per adapter, in the order made above; activating an item arrives at the cell as a
    // click.
    EXPECT_EQ((std::vector<std::string>{"init", "click", "draw", "measure"}), cell.calls);
}
} // namespace
