// The property store: containers, finding, combining stores into mixed
// values and pruning them, enumeration, texts and compound parsing, resets,
// the stored form, and rows kept in step with a real tree grid.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ExtPropertyGrid.h"
#include "GridWndTestUtil.h"
#include "foundation/ResourceManager.h"
#include "paint/tests/PaintTestHarness.h"

namespace
{
// With no def the default text repeats the active one, so the item starts unmodified; IsModified
// turns true only once a test changes the active side. Both cells are locals and end with this
// call, while the tests read the texts later through the returned item.
CExtPropertyValue* Value(LPCTSTR name, LPCTSTR active, LPCTSTR def = NULL)
{
    CExtGridCellString a, d;
    a.SetText(active);
    d.SetText(def ? def : active);
    return new CExtPropertyValue(name, &a, &d);
}

// Asks the item for its text instead of reading its active cell. For a compound the two can
// differ, because the item joins its parts at the time of the call and the cell keeps the text of
// its last update.
CString Active(CExtPropertyItem* item)
{
    CString s;
    item->ActiveTextGet(s);
    return s;
}

// Lists the direct children only, in index order. An unnamed child between two others shows up as
// a doubled blank, and one at the very end would be lost to the trimming.
CString Names(CExtPropertyItem& item)
{
    CString s;
    for (INT i = 0; i < item.ItemGetCount(); i++)
        s += item.ItemGetAt(i)->NameGet() + L" ";
    return s.TrimRight();
}

// A text cell that takes digits only.
class DigitsCell : public CExtGridCellString
{
    DECLARE_SERIAL(DigitsCell)
public:
    // The default argument lets the runtime class create the cell without arguments, as
    // DECLARE_SERIAL requires.
    explicit DigitsCell(CExtGridDataProvider* p = NULL) : CExtGridCellString(p) {}
    EXT_GRID_CELL_DECLARE_CLONE()
    HRESULT ParseText(LPCTSTR s) const override
    {
        CString t(s);
        // SpanIncluding returns the leading run of digits, so it equals the whole text only if
        // nothing else occurs: "12a" gives "12" and is refused. Empty text needs its own test,
        // since its empty run would compare equal.
        return !t.IsEmpty() && t.SpanIncluding(L"0123456789") == t ? S_OK : E_INVALIDARG;
    }
};
IMPLEMENT_SERIAL(DigitsCell, CExtGridCellString, VERSIONABLE_SCHEMA | 1)
EXT_GRID_CELL_IMPLEMENT_CLONE(DigitsCell)

// Counts deletions of its values.
struct Counted : CExtPropertyValue
{
    // Shared by all instances and never reset by itself, so a test has to zero it before it starts
    // counting.
    static int s_deleted;
    explicit Counted(LPCTSTR name) : CExtPropertyValue(name) {}
    ~Counted() override { s_deleted++; }
};
int Counted::s_deleted = 0;

// Language selection on: the list separator follows the chosen locale.
class PinnedLocale : public testing::Test
{
protected:
    void SetUp() override { Pin(0x0409); }
    // Drops the pinned manager again, so the chosen language does not leak into tests that run
    // later.
    void TearDown() override { g_ResourceManagerHolder.Install(NULL); }
    // May be called again in the middle of a test to switch the language. Under 0x0409 compound
    // texts are joined with a comma, under 0x0407 with a semicolon.
    static void Pin(WORD language) { g_ResourceManagerHolder.Install(new CExtResourceManager(true, language)); }
};

// Compound "Size" of parts "1", "2", "3" in a store.
struct CompoundFixture
{
    CExtPropertyStore store;
    // A plain pointer kept for convenience: the constructor inserts the compound into the store,
    // and the tests reach it through either one.
    CExtPropertyValueCompound* size = new CExtPropertyValueCompound(L"Size");
    // Value gets no default text here, so each part's default equals its starting text and a fresh
    // fixture reports itself unmodified.
    CompoundFixture(LPCTSTR a = L"1", LPCTSTR b = L"2", LPCTSTR c = L"3")
    {
        store.ItemInsert(size);
        size->ItemInsert(Value(L"cx", a));
        size->ItemInsert(Value(L"cy", b));
        size->ItemInsert(Value(L"cz", c));
    }
    CString Part(int i) { return Active(size->ItemGetAt(i)); }
};
} // namespace

TEST(PropertyModel, InsertFindAndRemove)
{
    CExtPropertyStore store(L"root");
    CExtPropertyCategory* a = new CExtPropertyCategory(L"A");
    EXPECT_TRUE(store.ItemInsert(a));
    EXPECT_TRUE(store.ItemInsert(Value(L"x", L"1"), 0));
    // An index past the end appends: 99 lands at position 2, behind the first "x" and "A". The
    // insert after it, without an index, goes to the end as well.
    EXPECT_TRUE(store.ItemInsert(Value(L"", L"2"), 99));
    EXPECT_TRUE(store.ItemInsert(Value(L"x", L"3")));
    // The doubled blank between "A" and the last "x" is the unnamed item at index 2.
    EXPECT_EQ(L"x A  x", Names(store));
    EXPECT_EQ(&store, a->StoreGet());
    EXPECT_TRUE(a->IsExpanded());
    EXPECT_FALSE(store.ItemGetAt(0)->IsExpanded()) << "values start collapsed";
    EXPECT_FALSE(store.ItemGetAt(0)->ItemInsert(Value(L"y", L"1"))) << "a plain value has no children";

    struct Find
    {
        LPCTSTR name;
        // The search begins behind this index, so -1 covers the whole store and 0 skips the first
        // "x" and finds the one at 3.
        INT from;
        CRuntimeClass* rtc;
        INT found;
        // -1 here means that the position must stay as it was passed in. That happens for the
        // empty name, which is refused although an unnamed item exists. Other failed searches from
        // -1 leave the position at the item count, 4.
        INT posAfter;
    } finds[] = {
        {L"x", -1, NULL, 0, 0},
        {L"x", 0, NULL, 3, 3},
        {L"x", 2, NULL, 3, 3},
        {L"x", 3, NULL, -1, 3},
        {L"x", -1, RUNTIME_CLASS(CExtPropertyCategory), -1, 4},
        {L"X", -1, NULL, -1, 4},
        {L"", -1, NULL, -1, -1},
        {L"A", -1, RUNTIME_CLASS(CExtPropertyCategory), 1, 1},
    };
    for (const Find& f : finds)
    {
        INT pos = f.from;
        CExtPropertyItem* item = store.ItemFindByName(f.name, pos, f.rtc);
        // Names compare with case, and a runtime class narrows the match: "X" finds nothing, and
        // neither does "x" when only categories are wanted.
        EXPECT_EQ(f.found < 0 ? nullptr : store.ItemGetAt(f.found), item) << f.name << " from " << f.from;
        EXPECT_EQ(f.posAfter < 0 ? f.from : f.posAfter, pos) << f.name << " from " << f.from;
    }

    // Index 4 is one past the last of four items and fails. A count of 0 at a valid index succeeds
    // and removes nothing, and a count of -1 removes everything from the index to the end.
    EXPECT_FALSE(store.ItemRemove(4, 1));
    EXPECT_TRUE(store.ItemRemove(1, 0));
    EXPECT_TRUE(store.ItemRemove(2, -1));
    EXPECT_EQ(L"x A", Names(store));
}

TEST(PropertyModel, CombiningThreeStoresKeepsTheCommonValuesAsMixedOnes)
{
    CExtPropertyStore sources[3];
    // Only "x" and "y" are Counted. The compounds and their parts do not take part in the count.
    Counted::s_deleted = 0;
    for (int i = 0; i < 3; i++)
    {
        CExtPropertyCategory* a = new CExtPropertyCategory(L"A");
        sources[i].ItemInsert(a);
        // All three sources have "x" and "c", but only the first two have "y". That makes "y" the
        // one value that pruning for three sources must drop.
        a->ItemInsert(new Counted(L"x"));
        if (i < 2)
            a->ItemInsert(new Counted(L"y"));
        CExtPropertyValueCompound* c = new CExtPropertyValueCompound(L"c");
        c->ItemInsert(Value(L"p", L"1"));
        a->ItemInsert(c);
    }
    // Source 1 keeps its "x" collapsed, which is enough to make the combined "x" start collapsed.
    sources[0].ItemGetAt(0)->ItemGetAt(0)->SetExpanded(true);
    sources[2].ItemGetAt(0)->ItemGetAt(0)->SetExpanded(true);
    {
        // The view lives in an inner block so that its destructor has run before the deletion
        // count is checked below.
        CExtPropertyStore view;
        for (CExtPropertyStore& s : sources)
            view.Combine(&s);
        CExtPropertyItem* a = view.ItemGetAt(0);
        ASSERT_EQ(L"x y c", Names(*a));
        // Before pruning, "y" is already a mixed value, holding the two sources that have it.
        EXPECT_EQ(2, a->ItemGetAt(1)->ItemGetCount());
        // The argument is the number of sources a mixed value needs in order to stay: "y" has two
        // and goes, "x" and "c" have three and remain.
        view.PruneMixed(3);
        ASSERT_EQ(L"x c", Names(*a));
        CExtPropertyItem* x = a->ItemGetAt(0);
        EXPECT_TRUE(x->IsKindOf(RUNTIME_CLASS(CExtPropertyValueMixed)));
        EXPECT_EQ(3, x->ItemGetCount());
        EXPECT_FALSE(x->IsExpanded()) << "collapsed when any source is";
        // A mixed value's children are the source items themselves, not copies. They still report
        // their own store as parent, so code walking up from such a child leaves the view.
        EXPECT_EQ(sources[2].ItemGetAt(0)->ItemGetAt(0), x->ItemGetAt(2));
        EXPECT_EQ(&sources[2], x->ItemGetAt(2)->StoreGet()) << "sources keep their parents";
        CExtPropertyValueMixedCompound* c = DYNAMIC_DOWNCAST(CExtPropertyValueMixedCompound, a->ItemGetAt(1));
        ASSERT_NE(nullptr, c);
        // Compounds are combined part by part: the three "p" parts become a single mixed part with
        // three sources.
        ASSERT_EQ(1, c->MixedPartGetCount());
        EXPECT_EQ(3, c->MixedPartGetAt(0)->ItemGetCount());
        // Setting an index on the mixed value writes through to its sources, seen here on the
        // second one.
        x->IndexSet(7);
        EXPECT_EQ(7, sources[1].ItemGetAt(0)->ItemGetAt(0)->IndexGet());
        // Empties the view's category by hand before the view itself ends, so explicit removal and
        // destruction are both covered by the count of zero.
        a->ItemRemove(0, -1);
    }
    EXPECT_EQ(0, Counted::s_deleted) << "a view deletes no source";
    EXPECT_EQ(3, sources[0].ItemGetAt(0)->ItemGetCount());
}

TEST(PropertyModel, EnumerateCountsAndStops)
{
    CompoundFixture f;
    f.store.ItemInsert(Value(L"after", L"9"));
    std::vector<CString> seen;
    auto collect = [](CExtPropertyItem* item, LPVOID p)
    {
        auto* v = static_cast<std::vector<CString>*>(p);
        v->push_back(item->NameGet());
        // Returning false at "cy" ends the walk. The callback has no captures, so the list it
        // fills travels through the LPVOID argument.
        return item->NameGet() != L"cy";
    };
    bool stop = false;
    // The walk goes depth first and starts with the store itself, whose name is empty. The
    // callback sees four items but the result is 3, because the item that stopped the walk is not
    // counted.
    EXPECT_EQ(3, f.store.Enumerate(collect, &seen, true, true, &stop));
    EXPECT_TRUE(stop);
    EXPECT_EQ((std::vector<CString>{L"", L"Size", L"cx", L"cy"}), seen);
    seen.clear();
    auto all = [](CExtPropertyItem*, LPVOID) { return true; };
    // Leaving out the store itself but descending gives Size, its three parts and "after", so 5.
    // With the two flags the other way round only the store is visited, which gives 1.
    EXPECT_EQ(5, f.store.Enumerate(all, NULL, false, true, &stop));
    EXPECT_FALSE(stop);
    EXPECT_EQ(1, f.store.Enumerate(all, NULL, true, false, &stop));
}

TEST(PropertyModel, StoredFormRoundTripsAndReplacesWhatWasThere)
{
    CompoundFixture f;
    f.store.NameSet(L"root");
    CExtPropertyItem* cx = f.size->ItemGetAt(0);
    cx->DescriptionSet(L"width");
    // User value and index get different numbers, so a stored form that swapped the two would show
    // up after loading.
    cx->UserValueSet(42);
    cx->IndexSet(5);
    cx->SetStateFlag(false);
    cx->SetExpanded(true);
    CMemFile file;
    {
        // The archive buffers its output and flushes it to the file when it is destroyed. The
        // inner block ends it before the file is read back.
        CArchive ar(&file, CArchive::store);
        f.store.Serialize(ar);
    }
    CExtPropertyStore loaded;
    // Loading must replace the children, not add to them. This item would otherwise still be
    // listed next to "Size".
    loaded.ItemInsert(Value(L"stale", L"0"));
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::load);
        loaded.Serialize(ar);
    }
    EXPECT_EQ(CString(L"root"), loaded.NameGet());
    ASSERT_EQ(L"Size", Names(loaded));
    CExtPropertyItem* size = loaded.ItemGetAt(0);
    ASSERT_TRUE(size->IsKindOf(RUNTIME_CLASS(CExtPropertyValueCompound)));
    ASSERT_EQ(L"cx cy cz", Names(*size));
    CExtPropertyItem* lx = size->ItemGetAt(0);
    EXPECT_EQ(CString(L"width"), lx->DescriptionGet());
    EXPECT_EQ(42, lx->UserValueGet());
    EXPECT_EQ(5, lx->IndexGet());
    EXPECT_FALSE(lx->GetStateFlag());
    EXPECT_TRUE(lx->IsExpanded());
    EXPECT_EQ(CString(L"3"), Active(size->ItemGetAt(2)));
}

TEST(PropertyModel, DamagedAndMixedArchivesAreRefused)
{
    // name, description, user value, index, flags, then a child count the bytes cannot hold
    BYTE damaged[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x0F};
    // The file works directly on the array and does not free it, so the array has to outlive both
    // file and archive.
    CMemFile file(damaged, sizeof(damaged));
    CArchive ar(&file, CArchive::load);
    CExtPropertyStore store;
    bool refused = false;
    try
    {
        store.Serialize(ar);
    }
    catch (CArchiveException* e)
    {
        refused = true;
        // MFC throws this exception by pointer, so the handler has to free it with Delete.
        e->Delete();
    }
    EXPECT_TRUE(refused);
    // A refused load leaves no half-built children behind in the store.
    EXPECT_EQ(0, store.ItemGetCount());

    CExtPropertyValueMixed mixed(L"m");
    CMemFile out;
    CArchive arOut(&out, CArchive::store);
    // -1 is no cause that MFC defines, so it can be told apart from an exception whose cause is
    // merely a different one.
    int cause = -1;
    try
    {
        // A mixed value has no stored form of its own: writing one throws before it could end up
        // in an archive.
        mixed.Serialize(arOut);
    }
    catch (CArchiveException* e)
    {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ((int)CArchiveException::genericException, cause);
}

TEST_F(PinnedLocale, TextsJoinPartsAndMixedCompoundsShowOnlyACommonText)
{
    CompoundFixture f;
    EXPECT_EQ(CString(L"1, 2, 3"), Active(f.size));
    // The language changes while the compound exists. Its text is joined anew on each request and
    // takes the new separator at once, whereas the text in its cell was made earlier and keeps the
    // comma.
    Pin(0x0407);
    EXPECT_EQ(CString(L"1; 2; 3"), Active(f.size));
    CString cellText;
    f.size->ActiveCellGet()->GetText(cellText);
    EXPECT_EQ(CString(L"1, 2, 3"), cellText) << "the cell follows on updates only";

    // "same" agrees with f in all three parts, while "other" differs in the second. Two equal
    // sources therefore give a common text, and the third makes it empty.
    CompoundFixture same, other(L"1", L"3", L"3");
    CExtPropertyStore view;
    view.Combine(&f.store);
    view.Combine(&same.store);
    EXPECT_EQ(CString(L"1; 2; 3"), Active(view.ItemGetAt(0)));
    view.Combine(&other.store);
    EXPECT_EQ(CString(), Active(view.ItemGetAt(0)));

    CExtPropertyStore plainView;
    CExtPropertyStore s1, s2;
    s1.ItemInsert(Value(L"v", L" 5 "));
    s2.ItemInsert(Value(L"v", L"5"));
    plainView.Combine(&s1);
    plainView.Combine(&s2);
    // A plain mixed value joins its sources' texts even when they are equal after trimming, unlike
    // a mixed compound, which shows one common text or none.
    EXPECT_EQ(CString(L"5; 5"), Active(plainView.ItemGetAt(0)));
    EXPECT_TRUE(plainView.ItemGetAt(0)->IsActiveValueMixed()) << "the cells differ, their trimmed texts do not";
}

TEST_F(PinnedLocale, CompoundParsingSplitsTrimsAndStopsAtARejectedPart)
{
    struct Case
    {
        LPCTSTR text, separator, trim;
        LPCTSTR parts;
        // The count of characters used up, or the start of the rejected part. "4;5;6;7" stops at
        // 6, behind the third separator, because there is no fourth part to take the 7.
        int stoppedAt;
        int failed; // part index or -1
    } cases[] = {
        {L"4 ; 5", L";", NULL, L"4 5 3", 5, -1},        {L"4;5;6;7", L";", NULL, L"4 5 6", 6, -1},
        {L" 4 ,\t5 , 6", NULL, NULL, L"4 5 6", 10, -1}, {L"4:: 5", L"::", NULL, L"4 5 3", 5, -1},
        {L"[4]; [5]", L";", L" []", L"4 5 3", 8, -1},   {L"x;5", L";", NULL, L"1 2 3", 0, 0},
        {L"4;x;6", L";", NULL, L"4 2 3", 2, 1},
    };
    for (const Case& c : cases)
    {
        CompoundFixture f;
        // The first two parts take digits only.
        for (int i = 0; i < 2; i++)
        {
            // Only these two parts can reject text; the third accepts anything. The cell takes
            // over the current text, so a part that parsing never reaches still shows its old
            // value.
            DigitsCell digits;
            digits.SetText(f.Part(i));
            f.size->ItemGetAt(i)->ActiveCellSet(&digits);
        }
        CExtPropertyItem* failed = NULL;
        // Parts are written one after the other and not rolled back: "4;x;6" leaves 4 in the first
        // part, stops at offset 2 and never reaches the third. When the text runs out early, the
        // remaining parts keep their values, as in "4 ; 5".
        int stopped = f.size->ActiveTextParse(c.text, false, &failed, c.separator, c.trim);
        EXPECT_EQ(c.stoppedAt, stopped) << c.text;
        EXPECT_EQ(c.failed < 0 ? nullptr : f.size->ItemGetAt(c.failed), failed) << c.text;
        EXPECT_EQ(CString(c.parts), f.Part(0) + L" " + f.Part(1) + L" " + f.Part(2)) << c.text;
    }
    CompoundFixture verify;
    // With the verify flag the result is still the full length, 3, so a caller can test a text
    // before it applies it.
    EXPECT_EQ(3, verify.size->ActiveTextParse(L"7;8", true, NULL, L";"));
    EXPECT_EQ(CString(L"1"), verify.Part(0)) << "verifying changes nothing";

    struct Token
    {
        LPCTSTR text, trim, token;
        // Characters consumed, including the separator: " 4 ;5" yields 4, three for the token and
        // one for the semicolon. Without a separator the whole text is consumed. An empty trim
        // string keeps the blanks, while NULL strips them.
        int next;
    } tokens[] = {
        {L" 4 ;5", L"", L" 4 ", 4}, {L" 4 ;5", NULL, L"4", 4}, {L";5", NULL, L"", 1},
        {L";;", L"", L"", 1},       {L"  ", NULL, L"", 2},
    };
    for (const Token& t : tokens)
    {
        CString token;
        EXPECT_EQ(t.next, CExtPropertyValueCompound::NextToken(t.text, token, L";", t.trim)) << t.text;
        EXPECT_EQ(CString(t.token), token) << t.text;
    }
}

TEST_F(PinnedLocale, ResetRestoresDefaultsAndOnlyModifiedItemsReport)
{
    CompoundFixture f;
    EXPECT_FALSE(f.store.IsModified());
    EXPECT_FALSE(f.store.ResetToDefault()) << "an unmodified store is left alone";
    f.size->ActiveTextParse(L"7; 8", false, NULL, L";");
    // Parsing is followed by an explicit update, so that the compound's own cell takes in the new
    // part texts before the modified state is read.
    f.size->ActiveCellUpdate();
    EXPECT_TRUE(f.store.IsModified());
    EXPECT_TRUE(f.size->ItemGetAt(0)->IsModified());
    // "7; 8" has no third token, so the last part still equals its default although the store as a
    // whole counts as modified.
    EXPECT_FALSE(f.size->ItemGetAt(2)->IsModified());
    EXPECT_TRUE(f.store.ResetToDefault());
    EXPECT_FALSE(f.store.IsModified());
    EXPECT_EQ(CString(L"1"), f.Part(0));
    EXPECT_TRUE(f.size->ItemGetAt(0)->ActiveCellGet()->GetStyleEx() & 4);
    CString cellText;
    f.size->ActiveCellGet()->GetText(cellText);
    // No ActiveCellUpdate call is needed after a reset: the joined text is back in the compound's
    // cell already.
    EXPECT_EQ(CString(L"1, 2, 3"), cellText) << "the compound's cell follows its parts";
}

// --- rows of a real tree grid ------------------------------------------------------

namespace
{
class PropertyRows : public PinnedLocale
{
protected:
    CExtPropertyGridWndBase grid;
    void SetUp() override
    {
        // The language and the paint manager are in place before the window is created, and
        // TearDown undoes this in reverse, so the grid never outlives either of them.
        PinnedLocale::SetUp();
        g_PaintManagerHolder.InstallPaintManager(new CExtPaintManager);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a grid that
        // was not created.
        ASSERT_TRUE(MakeGridWindow(grid, 0xA | CExtGridBaseWnd::GRID_SEL_CELLS, 400, 300));
        ASSERT_TRUE(grid.InsertColumns(0, 2, false));
    }
    void TearDown() override
    {
        grid.DestroyWindow();
        g_PaintManagerHolder.InstallPaintManager(NULL);
        PinnedLocale::TearDown();
    }
    // A row for the item under parent, its value cell filled from the active cell.
    HTREEITEMGRID Row(CExtPropertyItem* item, HTREEITEMGRID parent)
    {
        // Builds and fills the row but does not tie it to the item or take over its expanded
        // state; that is left to Sync. Column 0 holds the name, column 1 the value.
        HTREEITEMGRID h = grid.InsertItems(parent, -1, 1, false);
        grid.GetItemCell(h, 0, 0, RUNTIME_CLASS(CExtPropertyGridCellArea))->SetText(item->NameGet());
        CExtGridCell* cell = grid.GetItemCell(h, 1, 0, RUNTIME_CLASS(CExtGridCellString));
        // An item may have no active cell, in which case the value cell stays empty.
        if (item->ActiveCellGet())
            cell->CopyFrom(*item->ActiveCellGet());
        return h;
    }
    void Sync(CExtPropertyItem* item, HTREEITEMGRID h)
    {
        EXPECT_TRUE(item->SyncGridRow(grid, h, 1, grid.GetItemCell(h, 1)));
    }
    CString GridText(HTREEITEMGRID h)
    {
        CString s;
        grid.GetItemCell(h, 1)->GetText(s);
        return s;
    }
};
} // namespace

TEST_F(PropertyRows, RowsFollowTheExpandedStateAndCompoundsSyncTheirParts)
{
    CompoundFixture f;
    f.size->SetExpanded(true);
    HTREEITEMGRID hSize = Row(f.size, NULL);
    HTREEITEMGRID parts[3];
    for (int i = 0; i < 3; i++)
        parts[i] = Row(f.size->ItemGetAt(i), hSize);
    // The item is already expanded, but its new row is not: the row follows only when it is
    // synchronised.
    EXPECT_FALSE(grid.IsItemExpanded(hSize));
    Sync(f.size, hSize);
    for (int i = 0; i < 3; i++)
        Sync(f.size->ItemGetAt(i), parts[i]);
    EXPECT_TRUE(grid.IsItemExpanded(hSize)) << "an expanded item expands its row";
    EXPECT_EQ(hSize, grid.PropertyItemToTreeItem(f.size));
    EXPECT_EQ(f.size->ItemGetAt(1), grid.PropertyItemFromRow(grid.GetItemRow(parts[1])));

    f.size->SetExpanded(false);
    // Without a value cell the call still carries the collapsed state over to the row.
    f.size->SyncGridRow(grid, hSize, 1, NULL);
    EXPECT_FALSE(grid.IsItemExpanded(hSize));

    // Changes the part's cell directly, without telling the compound. The SyncGrid call on the
    // compound then has to refresh the part's row and rejoin the compound's own text.
    f.size->ItemGetAt(1)->ActiveCellGet()->SetText(L"9");
    f.size->SyncGrid(grid, false, true);
    EXPECT_EQ(CString(L"9"), GridText(parts[1]));
    EXPECT_TRUE(grid.GetItemCell(parts[1], 1)->GetStyleEx() & 4);
    EXPECT_EQ(CString(L"1, 9, 3"), GridText(hSize));

    // The first flag asks for a reset before the rows are refreshed, so both the item and its row
    // return to 2.
    f.size->SyncGrid(grid, true, true);
    EXPECT_EQ(CString(L"2"), GridText(parts[1])) << "reset: the defaults come back into the rows";
    EXPECT_EQ(CString(L"2"), Active(f.size->ItemGetAt(1)));

    grid.RemoveItem(parts[2]);
    // Only the link between row and item is gone; the item itself still belongs to the compound.
    EXPECT_EQ(nullptr, grid.PropertyItemToTreeItem(f.size->ItemGetAt(2))) << "a removed row forgets its item";
}

TEST_F(PropertyRows, CompoundPartsAreIndentedAndCategoriesTakeTheDarkShadowColour)
{
    CompoundFixture f;
    f.store.SetExpanded(true);
    f.size->SetExpanded(true);
    HTREEITEMGRID hStore = Row(&f.store, NULL);
    HTREEITEMGRID hSize = Row(f.size, hStore);
    HTREEITEMGRID hPart = Row(f.size->ItemGetAt(0), hSize);
    Sync(&f.store, hStore);
    Sync(f.size, hSize);
    Sync(f.size->ItemGetAt(0), hPart);
    auto indent = [&](HTREEITEMGRID h)
    { return grid.GetItemCell(h, 0)->GetIconMargins(grid, 0, grid.GetItemRow(h), 0, 0).left; };
    EXPECT_EQ(0, indent(hStore));
    EXPECT_EQ(0, indent(hSize));
    // Only a part inside a compound is indented. "Size" lies just as much below another row, but
    // its parent is the store, so its margin stays 0.
    EXPECT_EQ(CExtPropertyGridCellArea::kCompoundIndent, indent(hPart));

    auto text = [&](HTREEITEMGRID h)
    { return grid.GetItemCell(h, 0)->GetTextColor(grid, 0, grid.GetItemRow(h), 0, 0, 0, 0); };
    // The store's row is coloured as a category row. With the plain text option set, it must match
    // the colour of an ordinary value row, so both are read after the change.
    EXPECT_EQ(grid.GetThemeColor(COLOR_3DDKSHADOW), text(hStore));
    grid.m_dwPropertyOptions |= CExtPropertyGridWndBase::OPT_CATEGORY_PLAIN_TEXT;
    EXPECT_EQ(text(hSize), text(hStore));
}

TEST_F(PropertyRows, AMixedRowIsMarkedWhileItsSourcesDiffer)
{
    CExtPropertyStore s1, s2, view;
    s1.ItemInsert(Value(L"v", L"5"));
    s2.ItemInsert(Value(L"v", L"6"));
    view.Combine(&s1);
    view.Combine(&s2);
    CExtPropertyItem* mixed = view.ItemGetAt(0);
    HTREEITEMGRID h = Row(mixed, NULL);
    Sync(mixed, h);
    CExtGridCell* cell = grid.GetItemCell(h, 1);
    // This bit marks the row while the sources hold 5 and 6. It is gone again after the assignment
    // and another SyncGridRow.
    EXPECT_TRUE(cell->GetStyleEx() & 8);
    EXPECT_EQ(mixed, grid.PropertyItemFromTreeItem(h)) << "the row shows the view, not a source";
    CExtGridCellString five;
    five.SetText(L"5");
    // Assigning to the mixed value writes the cell into its sources: s2 goes from 6 to 5, which
    // leaves nothing to mark.
    mixed->ActiveValueAssign(&five);
    mixed->SyncGridRow(grid, h, 1, cell);
    EXPECT_FALSE(cell->GetStyleEx() & 8);
    EXPECT_EQ(CString(L"5"), Active(s2.ItemGetAt(0)));
}
