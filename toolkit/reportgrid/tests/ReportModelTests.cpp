// The report model without a window: columns, the sort order, item cells,
// regrouping under group rows, hidden items and columns.
#include "ExtReportGridDataProvider.h"
#include "TreeTestUtil.h"

#include <vector>

using namespace treetest;

namespace
{
typedef CExtReportGridItem Item;
typedef CExtReportGridColumn Column;

// Records the callbacks the tests look at and answers the rest plainly. Columns and items are
// given a pointer to it, so it must stay alive while they can still call it.
struct Owner : IExtReportGridOwner
{
    std::vector<std::wstring> renames;
    std::vector<std::pair<INT, bool>> refused;
    // Group rows made by Regroup arrive here. AddItems sets the owner itself and adds nothing:
    // three items grouped under two keys give 2.
    int nRegistered = 0;
    bool ChangeColumnNames(LPCTSTR sName, LPCTSTR sCategory, LPCTSTR sNewName, LPCTSTR sNewCategory, bool) override
    {
        renames.push_back(std::wstring(sName) + L"/" + sCategory + L">" + sNewName + L"/" + sNewCategory);
        return true;
    }
    void OnCannotGroupOrSort(const CExtReportGridSortOrder&, INT nIndex, bool bGrouping) override
    {
        refused.push_back({nIndex, bGrouping});
    }
    void OnItemRegistered(CExtReportGridItem*) override { nRegistered++; }
    bool GetRowExtraSpace(CExtReportGridItem*, INT& nValue, bool bWhich) override
    {
        // The two answers differ so that a mixed-up flag shows: true gives 7, false gives 3.
        nValue = bWhich ? 7 : 3;
        return true;
    }
    void OnTreeNodeDestroyed(CExtTreeGridCellNode*) override {}
};

// A report provider with one header row and the named columns.
struct Report
{
    CExtReportGridDataProvider p;
    Owner owner;
    std::vector<Column*> cols;
    std::vector<Item*> items;

    explicit Report(std::initializer_list<const wchar_t*> names)
    {
        // The header row must exist before the columns, since each column object below is the cell
        // at row 0 of its stored column. The outer total marks that row as a header, not an item.
        p.InsertStoredRows(1, 1);
        p.SetOuterTotals(0, 1);
        for (const wchar_t* name : names)
        {
            // The current count is the append position, so at first cols[i] stands for stored
            // column i. The tests rely on this when they pick a column by number.
            LONG nCol = (LONG)p.GetStoredColumnCount();
            p.InsertStoredColumns((ULONG)nCol, 1);
            Column* c = dynamic_cast<Column*>(p.GetStoredCell(nCol, 0, RUNTIME_CLASS(CExtReportGridColumn)));
            EXPECT_NE(nullptr, c);
            c->SetNameAndCategory(name, L"");
            c->SetOwner(&owner);
            cols.push_back(c);
        }
    }
    // One item per row of texts; "" leaves the cell missing.
    void AddItems(std::initializer_list<std::vector<const wchar_t*>> rows)
    {
        // A NULL parent and index -1 append the batch to the root's children. Only the first new
        // node is returned; the others are the siblings right after it.
        Item* first = dynamic_cast<Item*>(p.InsertNodes(NULL, -1, (ULONG)rows.size()));
        ASSERT_NE(nullptr, first);
        // Starting at the first node's own index, not at 0, keeps the walk right when the root
        // already has children.
        INT k = first->GetSiblingIndex();
        for (const auto& row : rows)
        {
            Item* item = dynamic_cast<Item*>(p.GetRootNode()->GetChildAt(k++));
            item->SetOwner(&owner);
            for (size_t c = 0; c < row.size(); c++)
                if (*row[c])
                    p.GetItemCell(cols[c], item, RUNTIME_CLASS(CExtGridCellString))->SetText(row[c]);
            items.push_back(item);
        }
    }
    // A missing cell reads as empty text, so a group of items without a key shows as "[]". The
    // node must be a report item, because the cast is not checked.
    std::wstring Text(CExtTreeGridCellNode* node, size_t col)
    {
        CExtGridCell* cell = p.GetItemCell(cols[col], static_cast<Item*>(node));
        CString s;
        if (cell)
            cell->GetText(s);
        return (LPCTSTR)s;
    }
    // Shown rows: "[" + group key of its first item + "]" for a group row,
    // else the item's text in column 0, with blanks between. Group level L
    // is keyed by column L in these fixtures.
    std::wstring Shown()
    {
        std::wstring s;
        for (INT_PTR i = 0; i < p.GetDisplayedNodes().GetSize(); i++)
        {
            CExtTreeGridCellNode* n = p.GetDisplayedNodes()[i];
            s += i ? L" " : L"";
            // Having children is what marks a group row. Top nodes have indent level 1, so with
            // keys in columns 1 and 2 an outer group reads column 1 and one nested in it reads
            // column 2.
            if (n->GetChildCount())
            {
                CExtTreeGridCellNode* leaf = n;
                // The descent may end at a hidden item. That does no harm, as the items of a group
                // share the key text that is read.
                while (leaf->GetChildCount())
                    leaf = leaf->GetChildAt(0);
                s += L"[" + Text(leaf, (size_t)n->GetIndentLevel()) + L"]";
            }
            else
                s += Text(n, 0);
        }
        return s;
    }
    // The first nGroups keys group, the others sort inside the groups; no keys and 0 removes the
    // grouping. A failed ASSERT here leaves only this helper, and the calling test runs on.
    void Order(std::initializer_list<std::pair<size_t, bool>> keys, INT nGroups)
    {
        CExtReportGridSortOrder order;
        for (auto& k : keys)
            order.Insert(cols[k.first], -1, k.second);
        // Set after the inserts, because a group count above the number of keys is refused.
        order.SetGroupCount(nGroups);
        ASSERT_TRUE(p.SetLiveSortOrder(order, false, &owner));
        ASSERT_TRUE(p.Regroup(&owner));
        CheckTree(p, "regroup");
    }
};

std::string Store(CObject& obj)
{
    CMemFile f;
    {
        // The archive buffers its output and flushes it when destroyed, so this block has to end
        // before the length is read.
        CArchive ar(&f, CArchive::store);
        obj.Serialize(ar);
    }
    // Read before Detach, which takes the buffer from the file and resets its size. From then on
    // the buffer belongs to this function, hence the free below.
    ULONGLONG n = f.GetLength();
    BYTE* b = f.Detach();
    // Built with an explicit length, since the stored bytes may contain zeros.
    std::string s((const char*)b, (size_t)n);
    free(b);
    return s;
}
} // namespace

TEST(ReportColumn, ANewColumnAllowsEverythingAndSortabilityGovernsGrouping)
{
    Column c;
    INT nWidth = 0;
    EXPECT_TRUE(c.GetExtent(nWidth));
    EXPECT_EQ(10, nWidth);
    EXPECT_TRUE(c.IsActive() && c.IsGroupable() && c.IsSortable() && c.IsDraggable() && c.IsAscending() &&
                c.IsListedInColumnMenu() && c.IsUserAlignable());
    // Only the sortable flag is changed, yet IsGroupable follows it both ways: a column that
    // cannot be sorted cannot be grouped, and it becomes groupable again without a call to
    // SetGroupable.
    c.SetSortable(false);
    EXPECT_FALSE(c.IsGroupable());
    c.SetSortable(true);
    EXPECT_TRUE(c.IsGroupable());
}

TEST(ReportColumn, RenamingTellsTheOwnerButRegistrationDoesNot)
{
    Owner owner;
    CExtReportGridDataProvider texts; // header texts live in a provider
    Column c(&texts);
    c.SetOwner(&owner);
    // The owner is already set here, so the empty list below shows that SetNameAndCategory itself
    // is silent, not that nobody was listening.
    c.SetNameAndCategory(L"Speed", L"Track");
    EXPECT_TRUE(owner.renames.empty());
    c.SetName(L"Pace");
    c.SetCategory(L"Trip");
    // NULL text empties the name and leaves the category, which gives the last entry,
    // "Pace/Trip>/Trip". SetText on a column is a rename like SetName.
    c.SetText(NULL);
    EXPECT_EQ((std::vector<std::wstring>{L"Speed/Track>Pace/Track", L"Pace/Track>Pace/Trip", L"Pace/Trip>/Trip"}),
              owner.renames);
    EXPECT_EQ(L"Trip", std::wstring(c.GetCategory()));
}

TEST(ReportColumn, TheStoredFormKeepsNameCategoryAndFlagsButNotTheCommand)
{
    CExtReportGridDataProvider texts;
    Column c(&texts);
    c.SetNameAndCategory(L"Distance", L"Totals");
    c.SetGroupable(false);
    c.SetUserAlignable(false);
    c.SetMenuCommandId(15003);
    std::string s = Store(c);
    // The file reads straight from the string's buffer without copying it, so s must outlive both
    // f and the archive.
    CMemFile f((BYTE*)s.data(), (UINT)s.size());
    CArchive ar(&f, CArchive::load);
    Column back(&texts);
    // A value other than 0 is put in first, so the 0 expected at the end proves that loading
    // resets the command and does not merely leave it alone.
    back.SetMenuCommandId(9);
    back.Serialize(ar);
    EXPECT_EQ(L"Distance", std::wstring(back.GetName()));
    EXPECT_EQ(L"Totals", std::wstring(back.GetCategory()));
    EXPECT_FALSE(back.IsGroupable());
    EXPECT_FALSE(back.IsUserAlignable());
    EXPECT_TRUE(back.IsAscending());
    EXPECT_EQ(0, back.GetMenuCommandId());
}

TEST(ReportColumn, HeaderClicksReplaceOrAddSortKeysAndKeepGroups)
{
    Report r({L"a", L"b", L"c"});
    Column *a = r.cols[0], *b = r.cols[1], *c = r.cols[2];
    // Every case below starts from this order: a groups, b sorts, both ascending. The expected
    // keys list the grouping key first.
    CExtReportGridSortOrder live;
    live.Insert(a, -1, true); // grouping
    live.Insert(b, -1, true); // sort key
    live.SetGroupCount(1);
    struct Row
    {
        Column* clicked;
        bool shift;
        std::vector<std::pair<Column*, bool>> keys;
    } rows[] = {
        {b, false, {{a, true}, {b, false}}},          // the sort key: inverted
        {c, false, {{a, true}, {c, true}}},           // another: replaces the key, keeps the group
        {c, true, {{a, true}, {b, true}, {c, true}}}, // Shift: a second key
        {b, true, {{a, true}, {b, false}}},           // Shift on a key: inverted in place
        {a, false, {{a, false}}},                     // the grouping column: direction in place
    };
    for (const Row& row : rows)
    {
        // Inserting a key sets the direction on the column itself, so a case that leaves b
        // descending would otherwise change what "inverted" means for a later one.
        for (Column* col : {a, b, c})
            col->SetAscending(true);
        CExtReportGridSortOrder out;
        row.clicked->BuildHeaderClickOrder(live, row.shift, out);
        // Must be an ASSERT: the loop below indexes row.keys by out's count.
        ASSERT_EQ((INT)row.keys.size(), out.GetCount()) << std::wstring(row.clicked->GetName()).c_str();
        EXPECT_EQ(1, out.GetGroupCount());
        for (INT i = 0; i < out.GetCount(); i++)
        {
            bool bAsc = true;
            EXPECT_EQ(row.keys[i].first, out.GetAt(i, &bAsc));
            EXPECT_EQ(row.keys[i].second, bAsc) << i;
        }
    }
}

TEST(ReportSortOrder, RefusesDuplicatesAndBadRangesAndLeavesTheGroupCountToCallers)
{
    Report r({L"a", L"b", L"c"});
    CExtReportGridSortOrder o;
    EXPECT_TRUE(o.Insert(r.cols[0], 0, true));
    // A position past the end appends: b lands at 1, not 7. The direction given with the key is
    // written to the column, as the next line checks.
    EXPECT_TRUE(o.Insert(r.cols[1], 7, false));
    EXPECT_FALSE(r.cols[1]->IsAscending());
    // Column a is already at position 0, so neither a second insert nor putting it at position 1
    // is accepted.
    EXPECT_FALSE(o.Insert(r.cols[0], -1, true));
    EXPECT_FALSE(o.SetAt(r.cols[0], 1, true));
    EXPECT_TRUE(o.SetAt(r.cols[2], 1, true));
    // There are two keys at this point, so 2 is the largest group count allowed.
    EXPECT_FALSE(o.SetGroupCount(3));
    EXPECT_TRUE(o.SetGroupCount(2));
    // With two keys, removing nothing succeeds, while a negative position, a start at the end, a
    // run past the end (1 + 2 > 2) and a negative count are refused. Only the first row succeeds
    // and it removes nothing, so both keys are still there afterwards.
    struct Row
    {
        INT pos, count;
        bool ok;
    } rows[] = {{0, 0, true}, {-1, 1, false}, {2, 1, false}, {1, 2, false}, {0, -1, false}};
    for (const Row& row : rows)
        EXPECT_EQ(row.ok, o.Remove(row.pos, row.count)) << row.pos << "," << row.count;
    EXPECT_TRUE(o.Remove(0, 1));
    // One key is left but the group count is still 2. Whoever removes keys has to set the count as
    // well.
    EXPECT_EQ(2, o.GetGroupCount());
    EXPECT_EQ(r.cols[2], o.GetAt(0));
    EXPECT_EQ(nullptr, o.GetAt(1));
    EXPECT_TRUE(o.IsValid(&r.owner, true));
    // The remaining column belongs to r.owner, so the same order is not valid for another owner.
    Owner other;
    EXPECT_FALSE(o.IsValid(&other, true));
}

TEST(ReportProvider, OneGroupingKeyMakesExpandedGroupRowsInKeyOrder)
{
    Report r({L"name", L"key"});
    r.AddItems({{L"1", L"A"}, {L"2", L"B"}, {L"3", L"A"}});
    // Before any regrouping, store rows follow the order of insertion.
    for (Item* item : r.items)
        EXPECT_EQ(item->GetSiblingIndex(), item->GetItemStoreRow(false));
    // Items with equal keys keep their order: 1 stays before 3 under A.
    r.Order({{1, true}}, 1);
    EXPECT_EQ(L"[A] 1 3 [B] 2", r.Shown());
    EXPECT_EQ(2, r.owner.nRegistered);
    for (INT i = 0; i < r.p.GetRootNode()->GetChildCount(); i++)
        EXPECT_TRUE(r.p.GetRootNode()->GetChildAt(i)->IsExpanded());
    EXPECT_TRUE(r.cols[1]->GetStyle() & __EGCS_SORT_ARROW);
    EXPECT_FALSE(r.cols[0]->GetStyle() & __EGCS_SORT_ARROW);
    // Cells still belong to their items after the rows moved.
    EXPECT_EQ(L"B", r.Text(r.items[1], 1));

    // The second key sorts within the groups, so A now lists 3 before 1.
    r.Order({{1, false}, {0, false}}, 1);
    EXPECT_EQ(L"[B] 2 [A] 3 1", r.Shown());
    EXPECT_TRUE(r.cols[0]->GetStyle() & __EGCS_SORT_DESCENDING);
    // Dropping the keys removes the group rows but does not bring back the first order. The items
    // stay as the last sort left them: 2, 3, 1.
    r.Order({}, 0);
    EXPECT_EQ(L"2 3 1", r.Shown());
    EXPECT_FALSE(r.cols[1]->GetStyle() & __EGCS_SORT_ARROW);
}

TEST(ReportProvider, TwoGroupingKeysNestAndMissingCellsGroupTogether)
{
    Report r({L"name", L"k1", L"k2"});
    r.AddItems({{L"1", L"A", L"x"},
                {L"2", L"B", L"x"},
                {L"3", L"A", L"y"},
                {L"4", L"A", L"x"},
                {L"5", L"", L"x"},
                {L"6", L"", L""}});
    // Item 6 lacks both keys and lands under two empty groups. Item 5 lacks only k1, so it shares
    // the outer empty group but gets its own [x]. The third key orders items within a subgroup.
    r.Order({{1, true}, {2, true}, {0, true}}, 2);
    // Missing cells sort first and are grouped together under an empty value.
    EXPECT_EQ(L"[] [] 6 [x] 5 [A] [x] 1 4 [y] 3 [B] [x] 2", r.Shown());
    // Child 0 is the empty group, so A is child 1. Its five descendants are the subgroups x and y
    // plus the items 1, 4 and 3.
    CExtTreeGridCellNode* pA = r.p.GetRootNode()->GetChildAt(1);
    EXPECT_EQ(2, pA->GetChildCount());
    EXPECT_EQ(5, pA->GetDescendantCount(false));
}

TEST(ReportProvider, HiddenItemsStayHiddenAndGroupsOfOnlyHiddenItemsHideToo)
{
    Report r({L"name", L"key"});
    r.AddItems({{L"1", L"A"}, {L"2", L"B"}, {L"3", L"A"}});
    // B loses its only item and A keeps item 1, so just one of the two group rows should be shown.
    r.items[1]->SetHidden(&r.p, true);
    r.items[2]->SetHidden(&r.p, true);
    r.Order({{1, true}}, 1);
    EXPECT_EQ(L"[A] 1", r.Shown());
    EXPECT_TRUE(r.items[1]->GetParentNode()->IsHidden());
    // Removing the groups puts the items back under the root with their hidden state kept.
    r.Order({}, 0);
    EXPECT_EQ(L"1", r.Shown());
}

TEST(ReportProvider, RefusedOrdersNameTheColumnAndChangeNothing)
{
    Report r({L"name", L"key"});
    r.AddItems({{L"1", L"A"}, {L"2", L"B"}});
    r.cols[1]->SetGroupable(false);
    r.cols[0]->SetSortable(false);
    // The first case is refused for grouping, the second for sorting. Each order holds a single
    // key, so the owner hears index 0 both times, even for column 1: the index is the position in
    // the order, not the column.
    struct Row
    {
        size_t col;
        INT groups;
        bool grouping;
    } rows[] = {{1, 1, true}, {0, 0, false}};
    for (const Row& row : rows)
    {
        CExtReportGridSortOrder o;
        o.Insert(r.cols[row.col], -1, true);
        o.SetGroupCount(row.groups);
        // Cleared so that the count of 1 below belongs to this case alone.
        r.owner.refused.clear();
        EXPECT_FALSE(r.p.SetLiveSortOrder(o, true, &r.owner));
        ASSERT_EQ(1u, r.owner.refused.size());
        EXPECT_EQ(0, r.owner.refused[0].first);
        EXPECT_EQ(row.grouping, r.owner.refused[0].second);
        EXPECT_TRUE(r.p.GetLiveSortOrder().IsEmpty());
    }
    EXPECT_EQ(L"1 2", r.Shown());
}

TEST(ReportProvider, HiddenColumnsKeepTheirCellsAndStillSortAndGroup)
{
    Report r({L"name", L"key", L"other"});
    r.AddItems({{L"1", L"B", L"p"}, {L"2", L"A", L"q"}});
    // HideColumn takes a position among the active columns and ShowColumn one among the hidden
    // ones. The column's own active flag is set separately here, next to each call.
    ASSERT_TRUE(r.p.HideColumn(1));
    r.cols[1]->SetActiveFlag(false);
    EXPECT_EQ(2, r.p.GetActiveColumnCount());
    EXPECT_EQ(1, r.p.GetHiddenColumnCount());
    EXPECT_EQ(r.cols[1], r.p.GetHiddenColumn(0));
    EXPECT_EQ(r.cols[2], r.p.GetActiveColumn(1));
    // Cells are looked up by column object, so hiding the column does not stop the read.
    EXPECT_EQ(L"A", r.Text(r.items[1], 1));
    r.Order({{1, true}}, 1);
    EXPECT_EQ(L"[A] 2 [B] 1", r.Shown());
    EXPECT_EQ(L"q", r.Text(r.items[1], 2));

    // The key column returns in front of the name, not at its old place. With nothing hidden any
    // more, the same call fails below, and so does hiding position 3 of three columns.
    ASSERT_TRUE(r.p.ShowColumn(0, 0));
    r.cols[1]->SetActiveFlag(true);
    EXPECT_EQ(r.cols[1], r.p.GetActiveColumn(0));
    EXPECT_EQ(L"B", r.Text(r.items[0], 1));
    EXPECT_FALSE(r.p.ShowColumn(0, 0));
    EXPECT_FALSE(r.p.HideColumn(3));
}

TEST(ReportProvider, RemovingAGroupingColumnLowersTheGroupCountAndDropsItsCells)
{
    Report r({L"name", L"key", L"sub"});
    r.AddItems({{L"1", L"A", L"x"}, {L"2", L"B", L"y"}});
    r.Order({{1, true}, {2, true}}, 2);
    // One of two grouping keys goes, so the key count and the group count both drop from 2 to 1.
    ASSERT_TRUE(r.p.RemoveColumn(r.cols[1]));
    EXPECT_EQ(1, r.p.GetLiveSortOrder().GetGroupCount());
    EXPECT_EQ(1, r.p.GetLiveSortOrder().GetCount());
    EXPECT_EQ(2, r.p.GetActiveColumnCount());
    EXPECT_EQ(r.cols[2], r.p.GetActiveColumn(1));
    // Keeps the fixture in step with the provider: "sub" becomes cols[1], the column Shown reads
    // for group level 1.
    r.cols.erase(r.cols.begin() + 1);
    ASSERT_TRUE(r.p.Regroup(&r.owner));
    EXPECT_EQ(L"[x] 1 [y] 2", r.Shown());
    EXPECT_FALSE(r.p.RemoveColumn(NULL));
}

TEST(ReportItem, PreviewCellsAndExtraSpaceNeedAnOwner)
{
    Report r({L"name"});
    r.AddItems({{L"1"}});
    Item* item = r.items[0];
    CExtGridCellString proto;
    proto.SetText(L"note");
    INT nSpace = -1;
    // The owner supplies the number, 7 for true. While it does, SetExtraSpace returns false.
    EXPECT_TRUE(item->GetExtraSpace(nSpace, true));
    EXPECT_EQ(7, nSpace);
    EXPECT_FALSE(item->SetExtraSpace(4, true));

    item->SetOwner(NULL);
    EXPECT_EQ(nullptr, item->GetPreviewCell(&proto));
    // Without an owner the call fails and also overwrites nSpace, which still held 7, with 0.
    EXPECT_FALSE(item->GetExtraSpace(nSpace, false));
    EXPECT_EQ(0, nSpace);
    item->SetOwner(&r.owner);
    // The first call with a prototype makes the preview cell. Later calls return that same cell
    // even for NULL, until DestroyPreviewCell; after that NULL has nothing to build from and gives
    // null.
    CExtGridCell* pPreview = item->GetPreviewCell(&proto);
    ASSERT_NE(nullptr, pPreview);
    EXPECT_EQ(pPreview, item->GetPreviewCell(NULL));
    EXPECT_FALSE(pPreview->GetStyleEx() & __EGCS_EX_EMPTY);
    CString s;
    pPreview->GetText(s);
    EXPECT_EQ(L"note", std::wstring(s));
    item->DestroyPreviewCell();
    EXPECT_EQ(nullptr, item->GetPreviewCell(NULL));
}
