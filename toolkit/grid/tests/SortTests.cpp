// Sorting and moving stored series, the events a grid hears, and the sort
// order object with its stored bytes.
#include <gtest/gtest.h>

#include "ExtGridCellText.h"
#include "ExtGridDataProviderMemory.h"
#include "GridTestUtil.h"

#include <string>
#include <thread>
#include <vector>

namespace
{
typedef CExtGridDataProviderMemory Provider;

// Writes each event as one line of text, so that a test can compare the order of events and their
// arguments at once. Swaps and moves drop the rows-or-columns flag; the enter and leave lines keep
// it.
class Recorder : public CExtGridDataProvider::IDataProviderEvents
{
public:
    std::vector<std::string> m_log;
    void OnSortEnter(bool bColumns) override { m_log.push_back(bColumns ? "enter cols" : "enter rows"); }
    void OnSortLeave(bool bColumns) override { m_log.push_back(bColumns ? "leave cols" : "leave rows"); }
    void OnSeriesSwapped(bool, ULONG n1, ULONG n2, ULONG nCounter) override
    {
        m_log.push_back("swap " + std::to_string(n1) + " " + std::to_string(n2) + " #" + std::to_string(nCounter));
    }
    void OnSeriesMoved(bool, ULONG nFrom, ULONG nTo) override
    {
        m_log.push_back("move " + std::to_string(nFrom) + " " + std::to_string(nTo));
    }
};

// Rows as "text,text|", "-" for a missing cell.
std::string Rows(Provider& p)
{
    return std::string(CStringA(StoredTable(p, L"-", L"", L",").c_str()));
}

// The first row sets the column count, so rows must not be empty and no later row may be longer
// than the first. A NULL text leaves its cell uncreated, which is how the tests get missing cells.
void Load(Provider& p, const std::vector<std::vector<const wchar_t*>>& rows)
{
    p.InsertStoredColumns(0, (ULONG)rows[0].size());
    p.InsertStoredRows(0, (ULONG)rows.size());
    for (size_t r = 0; r < rows.size(); r++)
        for (size_t c = 0; c < rows[r].size(); c++)
            if (rows[r][c])
                p.GetStoredCell((LONG)c, (LONG)r, RUNTIME_CLASS(CExtGridCellString))->SetText(rows[r][c]);
}

// Asks for cells without naming a class, so that looking at a missing cell does not create it.
// Otherwise the count itself would fill the table and a comparison before and after a sort would
// prove nothing.
int CountCells(Provider& p)
{
    int n = 0;
    for (ULONG c = 0; c < p.GetStoredColumnCount(); c++)
        for (ULONG r = 0; r < p.GetStoredRowCount(); r++)
            n += p.GetStoredCell((LONG)c, (LONG)r) ? 1 : 0;
    return n;
}

// Adds the keys in list order. The first is the major key and later ones decide its ties; true
// means ascending.
CExtGridDataSortOrder Order(std::initializer_list<std::pair<LONG, bool>> keys)
{
    CExtGridDataSortOrder o;
    for (auto& k : keys)
        o.Add(k.first, k.second);
    return o;
}
} // namespace

// Missing cells sort before any text, so a descending key puts them last. With the default "c"
// bound they compare as that text: ascending gives a, b, c and the rows shown as "-" end up behind
// both b rows. The second key then orders rows within each group, as in b,2 before b,1 when it is
// descending.
TEST(ProviderSort, MultiKeySortsPutMissingCellsFirstAndCreateNothing)
{
    struct Row
    {
        bool bAsc0, bAsc1, bDefault;
        const char* pExpected;
    } rows[] = {
        {true, false, false, "H,H|-,2|-,1|a,3|b,2|b,1|"},
        {false, false, false, "H,H|b,2|b,1|a,3|-,2|-,1|"},
        {true, true, false, "H,H|-,1|-,2|a,3|b,1|b,2|"},
        // Missing key cells read the column default ("c") without creating it.
        {true, false, true, "H,H|a,3|b,2|b,1|-,2|-,1|"},
        {false, true, true, "H,H|-,1|-,2|b,1|b,2|a,3|"},
    };
    for (const Row& r : rows)
    {
        Provider p;
        Load(p, {{L"H", L"H"}, {L"b", L"2"}, {NULL, L"1"}, {L"a", L"3"}, {L"b", L"1"}, {NULL, L"2"}});
        // Makes row 0 an outer row, which the sort leaves in place; that is why each expected
        // string begins with "H,H".
        p.SetOuterTotals(0, 1);
        if (r.bDefault)
        {
            CExtGridCellString def;
            def.SetText(L"c");
            p.BindColumnDefaultCell(0, &def);
        }
        int nCells = CountCells(p);
        ASSERT_TRUE(p.SetProviderSortOrder(Order({{0, r.bAsc0}, {1, r.bAsc1}}), false));
        EXPECT_EQ(r.pExpected, Rows(p)) << r.bAsc0 << r.bAsc1 << r.bDefault;
        EXPECT_EQ(nCells, CountCells(p)) << "sorting adds no cells";
    }
}

// For a column sort the keys are row numbers. Row 0 first orders z, x, y as x, y, z and carries 1,
// 3, 2 along as 3, 2, 1; then row 1 orders the columns by those numbers. The outer column h keeps
// its place both times.
TEST(ProviderSort, ColumnsSortByRowsAndOuterColumnsStay)
{
    Provider p;
    Load(p, {{L"h", L"z", L"x", L"y"}, {L"h", L"1", L"3", L"2"}});
    p.SetOuterTotals(1, 0);
    ASSERT_TRUE(p.SetProviderSortOrder(Order({{0, true}}), true));
    EXPECT_EQ("h,x,y,z|h,3,2,1|", Rows(p));
    ASSERT_TRUE(p.SetProviderSortOrder(Order({{1, true}}), true));
    EXPECT_EQ("h,z,y,x|h,1,2,3|", Rows(p));
}

TEST(ProviderSort, EventsFrameTheSwapsWithTheirCounters)
{
    Provider p;
    Load(p, {{L"d"}, {L"c"}, {L"b"}, {L"a"}});
    Recorder rec;
    ASSERT_TRUE(p.SetProviderSortOrder(Order({{0, true}}), false, &rec));
    EXPECT_EQ("a|b|c|d|", Rows(p));
    // An enter, at least one swap and a leave must be there before the checks below may index the
    // log.
    ASSERT_GE(rec.m_log.size(), 3u);
    EXPECT_EQ("enter rows", rec.m_log.front());
    EXPECT_EQ("leave rows", rec.m_log.back());
    // Walks the entries between enter and leave. The counter starts at 0 and rises by one with
    // each swap, so entry i must end in "#" and i - 1.
    for (size_t i = 1; i + 1 < rec.m_log.size(); i++)
        EXPECT_EQ("#" + std::to_string(i - 1), rec.m_log[i].substr(rec.m_log[i].find('#'))) << rec.m_log[i];
    // The first exchange takes the outermost pair, d in row 0 and a in row 3.
    EXPECT_EQ("swap 0 3 #0", rec.m_log[1]);

    // The same order again sorts nothing and tells nothing.
    rec.m_log.clear();
    EXPECT_TRUE(p.SetProviderSortOrder(Order({{0, true}}), false, &rec));
    EXPECT_TRUE(rec.m_log.empty());
    // Reapplying a sorted order swaps nothing (equal series are skipped).
    EXPECT_TRUE(p.ReapplySortOrder(false, &rec));
    EXPECT_EQ((std::vector<std::string>{"enter rows", "leave rows"}), rec.m_log);

    // Fewer than two series: true, nothing heard.
    Provider q;
    Load(q, {{L"x"}});
    rec.m_log.clear();
    EXPECT_TRUE(q.SetProviderSortOrder(Order({{0, true}}), false, &rec));
    EXPECT_TRUE(rec.m_log.empty());
}

// An order is refused when the same key appears twice with the same direction, or when an index
// lies outside the table. With two columns, 0 and 1 are the valid keys for sorting rows.
TEST(ProviderSort, InvalidOrdersAreRefusedAndTheOldOrderStays)
{
    Provider p;
    Load(p, {{L"b", L"1"}, {L"a", L"2"}});
    ASSERT_TRUE(p.SetProviderSortOrder(Order({{1, true}}), false));
    EXPECT_FALSE(p.SetProviderSortOrder(Order({{0, true}, {0, true}}), false));
    EXPECT_FALSE(p.SetProviderSortOrder(Order({{2, true}}), false)) << "index equal to the column count";
    EXPECT_FALSE(p.SetProviderSortOrder(Order({{-1, true}}), false));
    EXPECT_TRUE(p.SetProviderSortOrder(Order({{0, true}, {0, false}}), false)) << "both directions on one key";
    CExtGridDataSortOrder held;
    p.GetProviderSortOrder(held, false);
    // Both entries for column 0 are kept, in the order given, although the second cannot break a
    // tie the first one leaves.
    EXPECT_TRUE(held == Order({{0, true}, {0, false}}));
}

// When all keys tie, the addresses of the cells decide, and a descending key does not turn that
// around. Distinct cells therefore compare as unequal, whatever the direction.
TEST(ProviderSort, FullTiesAreOrderedByCellAddressInBothDirections)
{
    for (bool bAsc : {true, false})
    {
        Provider p;
        Load(p, {{L"same", L"1"}, {L"same", L"2"}, {L"same", L"3"}});
        std::vector<CExtGridCell*> before;
        for (LONG r = 0; r < 3; r++)
            before.push_back(p.GetStoredCell(0, r));
        ASSERT_TRUE(p.SetProviderSortOrder(Order({{0, bAsc}}), false));
        // The texts in column 0 are the same, so rising addresses from row to row are the visible
        // sign of the tie rule.
        for (LONG r = 0; r + 1 < 3; r++)
            EXPECT_LT((UINT_PTR)p.GetStoredCell(0, r), (UINT_PTR)p.GetStoredCell(0, r + 1)) << bAsc;
    }
}

// nTo names the gap in front of a series, counted before the moved one is taken out. Moving 2 to 5
// therefore puts it in front of 5, at index 4. The gaps on either side of the series itself, 2 and
// 3 for series 2, succeed without a move or an event. The gap after the last series, 6, is a valid
// target but not a valid source.
TEST(ProviderSort, MovesFollowTheInsertionPointRule)
{
    struct Row
    {
        ULONG nFrom, nTo;
        bool bOk;
        const char* pExpected;
        const char* pEvent;
    } rows[] = {
        {2, 5, true, "0,1,3,4,2,5|", "move 2 5"}, {5, 2, true, "0,1,5,2,3,4|", "move 5 2"},
        {2, 2, true, "0,1,2,3,4,5|", ""},         {2, 3, true, "0,1,2,3,4,5|", ""},
        {0, 6, true, "1,2,3,4,5,0|", "move 0 6"}, {6, 0, false, "0,1,2,3,4,5|", ""},
        {0, 7, false, "0,1,2,3,4,5|", ""},
    };
    for (const Row& r : rows)
    {
        Provider p;
        Load(p, {{L"0", L"1", L"2", L"3", L"4", L"5"}});
        Recorder rec;
        EXPECT_EQ(r.bOk, p.MoveSeries(true, r.nFrom, r.nTo, &rec));
        EXPECT_EQ(r.pExpected, Rows(p)) << r.nFrom << "->" << r.nTo;
        // An empty pEvent stands for a log without entries, which covers both the moves that
        // change nothing and the refused ones.
        EXPECT_EQ(r.pEvent, rec.m_log.empty() ? std::string() : rec.m_log[0]);
    }
}

TEST(ProviderSort, OrdersFollowMovesAndSwaps)
{
    Provider p;
    Load(p, {{L"a", L"b", L"c", L"d"}, {L"e", L"f", L"g", L"h"}, {L"i", L"j", L"k", L"l"}});
    // Row order keys are columns; they follow column moves.
    p.SetProviderSortOrder(Order({{3, false}}), false);
    // Takes the key column to the front, so the held key has to change from 3 to 0 or it would
    // point at another column.
    p.MoveSeries(true, 3, 0);
    CExtGridDataSortOrder o;
    p.GetProviderSortOrder(o, false);
    EXPECT_TRUE(o == Order({{0, false}}));
    EXPECT_EQ("l,i,j,k|h,e,f,g|d,a,b,c|", Rows(p)) << "sorted descending by d, h, l";
    // Column order keys are rows; they follow row swaps.
    p.SetProviderSortOrder(Order({{2, true}, {0, false}}), true);
    // The counter belongs to the caller: the event reports its value before the swap, 5, and the
    // call leaves it at 6.
    ULONG nCounter = 5;
    Recorder rec;
    EXPECT_TRUE(p.SwapSeries(0, 2, nCounter, &rec, false));
    EXPECT_EQ(6u, nCounter);
    EXPECT_EQ("swap 0 2 #5", rec.m_log[0]);
    p.GetProviderSortOrder(o, true);
    // Rows 0 and 2 have changed places, so the keys 2 and 0 become 0 and 2. Their rank and
    // directions stay as they were.
    EXPECT_TRUE(o == Order({{0, true}, {2, false}}));
}

namespace
{
// Sorts by a number held in lParam. In adversary mode the numbers are
// decided only when compared, so that every partition comes out lopsided.
class NumberCell : public CExtGridCell
{
    DECLARE_SERIAL(NumberCell)
public:
    explicit NumberCell(CExtGridDataProvider* p = NULL) : CExtGridCell(p) {}
    EXT_GRID_CELL_DECLARE_CLONE()

    static std::vector<LONG>* s_pValues; // by id; s_nGas = not decided yet
    // s_nGas must be above any number handed out, so that an undecided cell compares as greater
    // than a decided one. s_nSolid is the next number to hand out, and s_nCandidate the undecided
    // cell last compared, which is probably the pivot.
    static LONG s_nGas, s_nSolid, s_nCandidate;

    // When two undecided cells meet, one gets the next low number: x if it is the candidate,
    // otherwise y. With all undecided and no candidate, comparing 5 with 9 gives 9 the number 0,
    // makes 5 the candidate and returns 1. Comparing 5 with 7 then gives 5 the number 1 and
    // returns -1. Pivots thus turn out to be among the smallest values. Numbers only rise, so
    // earlier answers remain true.
    int Compare(const CExtGridCell& other, DWORD, DWORD) const override
    {
        LONG x = (LONG)GetLParam(), y = (LONG)other.GetLParam();
        std::vector<LONG>& v = *s_pValues;
        if (v[x] == s_nGas && v[y] == s_nGas)
            v[x == s_nCandidate ? x : y] = s_nSolid++;
        if (v[x] == s_nGas)
            s_nCandidate = x;
        else if (v[y] == s_nGas)
            s_nCandidate = y;
        return v[x] < v[y] ? -1 : (v[x] > v[y] ? 1 : 0);
    }
};
// Supplies the runtime class by which LoadIds has the provider create these cells.
IMPLEMENT_SERIAL(NumberCell, CExtGridCell, VERSIONABLE_SCHEMA | 1)
EXT_GRID_CELL_IMPLEMENT_CLONE(NumberCell)
std::vector<LONG>* NumberCell::s_pValues = NULL;
LONG NumberCell::s_nGas = 0, NumberCell::s_nSolid = 0, NumberCell::s_nCandidate = -1;

// Measures how deeply QuickSortSeries is nested. It relies on the recursive calls going through
// the virtual function; a part that is handled by looping inside one call adds no depth.
class DepthProvider : public Provider
{
public:
    int m_nDepth = 0, m_nMaxDepth = 0;
    bool QuickSortSeries(bool bColumns, IDataProviderEvents* pEvents, const CExtGridDataSortOrder& order,
                         ULONG& nSwapCounter, LONG nLow, LONG nHigh) override
    {
        // Counts the call before taking the maximum, so the outermost call has depth 1.
        m_nMaxDepth = std::max(m_nMaxDepth, ++m_nDepth);
        bool b = Provider::QuickSortSeries(bColumns, pEvents, order, nSwapCounter, nLow, nHigh);
        m_nDepth--;
        return b;
    }
};

// Gives each cell its starting row as id. The id moves with the cell, so it still finds the cell's
// number in the values after sorting.
void LoadIds(Provider& p, LONG n)
{
    p.InsertStoredColumns(0, 1);
    p.InsertStoredRows(0, (ULONG)n);
    for (LONG r = 0; r < n; r++)
        p.GetStoredCell(0, r, RUNTIME_CLASS(NumberCell))->SetLParam(r);
}
} // namespace

TEST(ProviderSort, AnUnluckyOrderDoesNotRecurseDeeply)
{
    const LONG n = 3000;
    // Begins with every number at n + 1, the undecided mark. At most n numbers from 0 up are
    // handed out, so none can reach it.
    std::vector<LONG> values((size_t)n, n + 1);
    NumberCell::s_pValues = &values;
    NumberCell::s_nGas = n + 1;
    NumberCell::s_nSolid = 0;
    NumberCell::s_nCandidate = -1;
    // First run: the adversary fixes the values in the worst order for this sort.
    {
        Provider p;
        LoadIds(p, n);
        ASSERT_TRUE(p.SetProviderSortOrder(Order({{0, true}}), false));
    }
    // Cells that were left undecided get the remaining numbers. All values are then distinct,
    // which the strict comparison at the end needs.
    for (LONG& v : values)
        if (v == n + 1)
            v = NumberCell::s_nSolid++;
    // No value is -1, so Compare now changes nothing and simply compares the fixed numbers.
    NumberCell::s_nGas = -1; // all decided

    // Second run on a small stack: partitions are lopsided, depth must stay low.
    DepthProvider p;
    // The same starting order as in the first run, so the sort meets the same comparisons and the
    // same lopsided partitions.
    LoadIds(p, n);
    bool bSorted = false;
    std::thread t([&] { bSorted = p.SetProviderSortOrder(Order({{0, true}}), false); });
    // The result may be read only after the join; the checks then run on the test's own thread.
    t.join();
    EXPECT_TRUE(bSorted);
    // A smaller part holds at most half of its range, and halving 3000 twelve times goes below
    // one. A depth of 24 leaves twice that room, while recursing into the larger part could go far
    // deeper on these values.
    EXPECT_LE(p.m_nMaxDepth, 24) << "the smaller part is recursed into, the larger looped over";
    for (LONG r = 0; r + 1 < n; r++)
        ASSERT_LT(values[p.GetStoredCell(0, r)->GetLParam()], values[p.GetStoredCell(0, r + 1)->GetLParam()]);
    // The vector is local to this test, so the static pointer must not outlive it.
    NumberCell::s_pValues = NULL;
}

// ---------------------------------------------------------------------------
// The sort order object

TEST(SortOrder, ValidityKeysEqualityAndMerge)
{
    EXPECT_TRUE(Order({{2, true}, {2, false}}).IsValid());
    EXPECT_FALSE(Order({{2, true}, {2, true}}).IsValid());
    EXPECT_TRUE(Order({}).IsValid());
    CExtGridDataSortOrder o = Order({{4, true}, {1, false}, {4, false}});
    // Column 4 occurs at 0 and 2; the first place is returned. An absent key gives -1.
    EXPECT_EQ(0, o.FindKey(4));
    EXPECT_EQ(1, o.FindKey(1));
    EXPECT_EQ(-1, o.FindKey(3));
    EXPECT_TRUE(o == CExtGridDataSortOrder(o));
    EXPECT_FALSE(o == Order({{4, true}, {1, true}, {4, false}}));
    EXPECT_FALSE(o == Order({{4, true}}));

    CExtGridDataSortOrder m = Order({{1, true}});
    // With true, a key that is already present has its direction flipped, so 1 turns descending,
    // while the new key 4 is appended with the direction it came with.
    m.Merge(Order({{1, true}, {4, false}}), true);
    EXPECT_TRUE(m == Order({{1, false}, {4, false}}));
    m = Order({{1, true}});
    // With false, the repeated key 1 stays ascending and 4 is still appended.
    m.Merge(Order({{1, true}, {4, false}}), false);
    EXPECT_TRUE(m == Order({{1, true}, {4, false}}));
    CExtGridDataSortOrder e;
    e.Merge(Order({{3, false}}), true);
    EXPECT_TRUE(e == Order({{3, false}})) << "an empty order copies";
    // Source and target are the same object here, so the merge must cope with reading the keys it
    // changes. The single key is flipped once, from descending to ascending.
    e.Merge(e, true);
    EXPECT_TRUE(e == Order({{3, true}}));
    e.Empty();
    EXPECT_TRUE(e.IsEmpty());
}

// Starts from the keys 2, 3 and 4 each time. Removing two at 2 drops keys 2 and 3 and pulls 4 down
// to 2. Inserting two at 2 also shifts the key at the insertion point, giving 4, 5 and 6. A change
// behind the last key, or one of no series, leaves all of them alone.
TEST(SortOrder, KeysFollowInsertRemoveAndMove)
{
    struct Row
    {
        LONG nPos, nCount;
        bool bInsert;
        std::vector<LONG> expected;
    } rows[] = {
        {2, 2, false, {2}},    {2, 2, true, {4, 5, 6}},  {0, 0, false, {2, 3, 4}},
        {3, 1, false, {2, 3}}, {0, 1, false, {1, 2, 3}}, {5, 1, true, {2, 3, 4}},
    };
    for (const Row& r : rows)
    {
        CExtGridDataSortOrder o = Order({{2, true}, {3, false}, {4, true}});
        o.AdjustForInsertRemove(r.nPos, r.nCount, r.bInsert);
        ASSERT_EQ((INT_PTR)r.expected.size(), o.GetCount()) << r.nPos << r.bInsert;
        for (size_t i = 0; i < r.expected.size(); i++)
            EXPECT_EQ(r.expected[i], o.GetAt((INT_PTR)i).m_nRowColNo);
    }
    CExtGridDataSortOrder o = Order({{0, true}, {1, true}, {3, true}, {5, true}});
    o.AdjustForMove(1, 4); // 1 lands at 3; 2..3 step down
    // Only the numbers change; each key keeps its rank in the order. Key 3 becomes 2 because the
    // series in front of it has left, while 0 and 5 lie outside the moved stretch.
    EXPECT_TRUE(o == Order({{0, true}, {3, true}, {2, true}, {5, true}}));
    o.AdjustForMove(5, 0); // 5 lands at 0; 0..4 step up
    EXPECT_TRUE(o == Order({{1, true}, {4, true}, {3, true}, {0, true}}));
}

TEST(SortOrder, StoredBytesAndLoadingBack)
{
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        Order({{3, true}, {-1, false}}).Serialize(ar);
        Order({}).Serialize(ar);
    }
    std::string s = MemFileBytes(f);
    // A 32-bit count comes first, then five bytes for each key: a 32-bit index and one direction
    // byte. Two keys take 4 + 10 bytes and the empty order four more, 18 in all. Index -1 is
    // stored as it stands, since no table is there to check it against.
    EXPECT_EQ(std::string("\x02\0\0\0\x03\0\0\0\x01\xFF\xFF\xFF\xFF\x00\0\0\0\0", 18), s);

    // The file reads straight from the string's buffer, so the string must stay alive and
    // unchanged while the archive is in use.
    CMemFile in((BYTE*)s.data(), (UINT)s.size());
    CArchive ar(&in, CArchive::load);
    CExtGridDataSortOrder o = Order({{9, true}});
    o.Serialize(ar);
    EXPECT_TRUE(o == Order({{3, true}, {-1, false}}));
    o.Serialize(ar);
    EXPECT_TRUE(o.IsEmpty()) << "loading empties first";
}

TEST(SortOrder, DirectionByteReadsBitZeroOnly)
{
    // FE is not zero, but its bit 0 is clear, so the key loads as descending.
    std::string s("\x01\0\0\0\x07\0\0\0\xFE", 9);
    CMemFile in((BYTE*)s.data(), (UINT)s.size());
    CArchive ar(&in, CArchive::load);
    CExtGridDataSortOrder o;
    o.Serialize(ar);
    EXPECT_TRUE(o == Order({{7, false}}));
}

TEST(SortOrder, AKeyCountTheFileCannotHoldIsRefusedBeforeAllocating)
{
    // Ten bytes of keys follow the count, while a count of 3 would need 15. For the two large
    // counts, multiplying by five overflows 32 bits, and 0xFFFFFFFF becomes -1 when taken as a
    // signed number.
    for (DWORD nCount : {3u, 0x40000000u, 0xFFFFFFFFu})
    {
        std::string s((const char*)&nCount, 4);
        s += std::string("\x01\0\0\0\x01\x02\0\0\0\x01", 10); // two keys
        CMemFile in((BYTE*)s.data(), (UINT)s.size());
        CArchive ar(&in, CArchive::load);
        CExtGridDataSortOrder o;
        // Begins with a value that is not the expected cause, so a load that does not throw fails
        // the check.
        int nCause = -1;
        try
        {
            o.Serialize(ar);
        }
        catch (CArchiveException* e)
        {
            nCause = e->m_cause;
            // MFC throws a pointer to the exception, and whoever catches it has to release it
            // through Delete.
            e->Delete();
        }
        EXPECT_EQ(CArchiveException::endOfFile, nCause) << nCount;
        EXPECT_LE(o.GetCount(), 2);
    }
}

TEST(SortOrder, TravelsAsAnObjectWithAVersionableSchema)
{
    const CRuntimeClass* pRTC = RUNTIME_CLASS(CExtGridDataSortOrder);
    EXPECT_EQ(VERSIONABLE_SCHEMA | 1u, pRTC->m_wSchema);
    // Creation by name works only if the class is registered with MFC's serial macros and can be
    // built without arguments.
    CObject* pMade = CRuntimeClass::CreateObject("CExtGridDataSortOrder");
    ASSERT_NE(nullptr, pMade);
    delete pMade;

    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        CExtGridDataSortOrder o = Order({{5, false}});
        ar << &o;
    }
    std::string s = MemFileBytes(f);
    CMemFile in((BYTE*)s.data(), (UINT)s.size());
    CArchive ar(&in, CArchive::load);
    CObject* pOb = ar.ReadObject(RUNTIME_CLASS(CExtGridDataSortOrder));
    ASSERT_NE(nullptr, pOb);
    EXPECT_TRUE(*(CExtGridDataSortOrder*)pOb == Order({{5, false}}));
    delete pOb;

    // A later schema is refused by the object, read back through GetObjectSchema.
    ASSERT_EQ(std::string("\xFF\xFF\x01\x00", 4), s.substr(0, 4));
    // Makes the stored schema 2. For a versionable class MFC passes a differing schema on to the
    // object instead of refusing it itself.
    s[2] = 2;
    CMemFile in2((BYTE*)s.data(), (UINT)s.size());
    CArchive ar2(&in2, CArchive::load);
    int nCause = -1;
    try
    {
        delete ar2.ReadObject(RUNTIME_CLASS(CExtGridDataSortOrder));
    }
    catch (CArchiveException* e)
    {
        nCause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(CArchiveException::badSchema, nCause);
}

namespace
{
// Rows of three keys from few texts, so that keys tie often; every cell is
// tagged with its first row. Some cells are missing, some are plain cells
// without text, and some differ from cells of the same text only in their
// font, colour or check mark.
void LoadMixed(Provider& p, ULONG nRows, unsigned seed)
{
    p.InsertStoredColumns(0, 4);
    p.InsertStoredRows(0, nRows);
    static const wchar_t* texts[] = {L"b", L"a", L"ab", L"", L"B", L"a b"};
    for (ULONG r = 0; r < nRows; r++)
        for (LONG c = 0; c < 4; c++)
        {
            seed = seed * 1103515245u + 12345u;
            // Takes higher bits of the seed, because the low bits of such a generator repeat after
            // a short cycle.
            unsigned v = (seed >> 16) % 16;
            if (c < 3 && v == 15)
                continue;
            CRuntimeClass* pClass = c < 3 && v == 14 ? RUNTIME_CLASS(CExtGridCell) : RUNTIME_CLASS(CExtGridCellString);
            CExtGridCell* pCell = p.GetStoredCell(c, (LONG)r, pClass);
            pCell->SetLParam((LPARAM)r);
            pCell->SetText(c == 3 ? (LPCTSTR)CString((wchar_t)(L'0' + r % 10)) : texts[v % 6]);
            if (v == 7)
                pCell->SetFontWeight(700);
            else if (v == 8)
                pCell->SetStateTextColor(0, RGB(200, 0, 0));
            else if (v == 9)
                pCell->ModifyStyle(__EGCS_CHECKED);
        }
}

// The first rows of the cells of every row, in order.
std::vector<LPARAM> Tags(Provider& p)
{
    std::vector<LPARAM> tags;
    for (ULONG r = 0; r < p.GetStoredRowCount(); r++)
        for (LONG c = 0; c < 4; c++)
        {
            CExtGridCell* pCell = p.GetStoredCell(c, (LONG)r);
            tags.push_back(pCell ? pCell->GetLParam() : -1);
        }
    return tags;
}
} // namespace

// Sorts two identical tables, one by setting a held order and one directly, and expects each cell
// in the same place. The cases cover outer rows, bound defaults and the smallest table that can be
// sorted, with two rows.
TEST(ProviderSort, SortingStoredRowsOrdersAsTheHeldOrderSortDoesEqualRowsIncluded)
{
    struct Case
    {
        ULONG nRows, nOuter;
        std::initializer_list<std::pair<LONG, bool>> keys;
        bool bColumnDefault, bRowDefault;
    } cases[] = {
        {200, 0, {{0, true}}, false, false},
        {200, 2, {{0, true}, {1, false}, {2, true}}, false, false},
        {300, 1, {{1, false}, {0, false}}, false, false},
        {150, 0, {{2, true}, {3, true}}, true, false},
        {150, 3, {{0, true}, {1, true}}, false, true},
        {2, 0, {{0, false}}, false, false},
    };
    unsigned seed = 7;
    for (const Case& k : cases)
    {
        Provider held, direct;
        for (Provider* p : {&held, &direct})
        {
            LoadMixed(*p, k.nRows, seed);
            p->SetOuterTotals(0, k.nOuter);
        }
        CExtGridCellString def;
        def.SetText(L"ab");
        if (k.bColumnDefault)
            held.BindColumnDefaultCell(2, &def), direct.BindColumnDefaultCell(2, &def);
        if (k.bRowDefault)
            held.BindRowDefaultCell(4, &def), direct.BindRowDefaultCell(4, &def);
        // A column order whose row keys must follow their rows.
        CExtGridDataSortOrder columns = Order({{k.nRows - 1, true}, {k.nOuter, false}});
        held.SetProviderSortOrder(columns, true);
        direct.SetProviderSortOrder(columns, true);
        CExtGridDataSortOrder order = Order(k.keys);
        ASSERT_TRUE(held.SetProviderSortOrder(order, false));
        ASSERT_TRUE(direct.SortStoredRows(order));
        EXPECT_EQ(Tags(held), Tags(direct)) << "case " << seed;
        CExtGridDataSortOrder heldColumns, directColumns, directRows;
        held.GetProviderSortOrder(heldColumns, true);
        direct.GetProviderSortOrder(directColumns, true);
        EXPECT_TRUE(heldColumns == directColumns) << "case " << seed;
        // The direct sort uses its order once and does not adopt it, so this provider still holds
        // no row order.
        direct.GetProviderSortOrder(directRows, false);
        EXPECT_TRUE(directRows.IsEmpty()) << "the held row order stays";
        // Another seed for the next case gives it different contents; the failure text shows the
        // seed in use.
        seed += 11;
    }
    Provider p;
    Load(p, {{L"b"}, {L"a"}});
    // The table has one column, so key 1 is out of range and the call must return false with the
    // rows untouched.
    EXPECT_FALSE(p.SortStoredRows(Order({{1, true}})));
    EXPECT_EQ("b|a|", Rows(p));
}

// The list holds positions in the old numbering, in rising order with repeats allowed; 5, the row
// count, appends. A falling list or a position past 5 is refused as a whole, and an empty list
// succeeds without inserting.
TEST(ProviderSort, InsertingRowsBeforeManyRowsEqualsInsertingThemOneByOne)
{
    struct Case
    {
        std::vector<ULONG> rows;
        bool bOk;
    } cases[] = {
        {{0, 0, 2, 5, 5}, true}, {{5}, true}, {{1, 3}, true}, {{}, true}, {{3, 1}, false}, {{2, 6}, false},
    };
    for (const Case& k : cases)
    {
        Provider one, many;
        for (Provider* p : {&one, &many})
        {
            Load(*p, {{L"0", NULL}, {L"1", L"x"}, {NULL, L"y"}, {L"3", NULL}, {L"4", L"z"}});
            // Holds a column order keyed by rows 4 and 1, so the test also sees whether those keys
            // follow the insertions. For the list 0, 0, 2, 5, 5 they become 7 and 3.
            p->SetProviderSortOrder(Order({{4, true}, {1, false}}), true);
        }
        std::string before = Rows(many);
        EXPECT_EQ(k.bOk, many.InsertRowsBefore(k.rows.data(), (ULONG)k.rows.size()));
        if (!k.bOk)
        {
            EXPECT_EQ(before, Rows(many)) << "a refused list changes nothing";
            continue;
        }
        for (size_t i = 0; i < k.rows.size(); i++)
            one.InsertStoredRows(k.rows[i] + (ULONG)i, 1);
        EXPECT_EQ(Rows(one), Rows(many));
        CExtGridDataSortOrder a, b;
        one.GetProviderSortOrder(a, true);
        many.GetProviderSortOrder(b, true);
        EXPECT_TRUE(a == b);
    }
}
