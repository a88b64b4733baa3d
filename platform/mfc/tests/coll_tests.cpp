/*
 * Exercises the MFC arrays, lists and maps through their public calls and compares the contents
 * with plain standard containers. Arrays are checked for gap filling, shifting and range errors,
 * lists for position handling, and maps for growth, rehashing and full iteration. The last test
 * runs the typed pointer wrappers over local Item objects. Most tests change one container step by
 * step, so a later expectation depends on the calls before it.
 */
#include <afx.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

// Copies the elements into a vector so that a whole array can be compared, and printed on failure,
// in one expectation.
template <class A> std::vector<int> Items(const A& a)
{
    std::vector<int> v;
    for (INT_PTR i = 0; i < a.GetSize(); i++)
        v.push_back((int)a[i]);
    return v;
}

TEST(CArrayTest, SetSizeZeroesAndGrows)
{
    CArray<int, int> a;
    a.SetSize(3, 10);
    EXPECT_EQ((std::vector<int>{0, 0, 0}), Items(a));
    EXPECT_EQ(2, a.GetUpperBound());
    // Index 5 lies past the size of 3, so the array grows to 6 and slots 3 and 4 are zeroed.
    a.SetAtGrow(5, 9);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0, 9}), Items(a));
    a.SetSize(2);
    EXPECT_EQ(2, a.GetCount());
    a.RemoveAll();
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(nullptr, a.GetData());
}

TEST(CArrayTest, InsertAndRemove)
{
    CArray<int, int> a;
    for (int i = 1; i <= 4; i++)
        EXPECT_EQ(i - 1, a.Add(i));
    a.InsertAt(1, 7, 2);
    EXPECT_EQ((std::vector<int>{1, 7, 7, 2, 3, 4}), Items(a));
    // The size is 6 here, so indexes 6 and 7 become the gap and the new element brings the size to
    // 9.
    a.InsertAt(8, 5); // past the end grows with zeros
    EXPECT_EQ((std::vector<int>{1, 7, 7, 2, 3, 4, 0, 0, 5}), Items(a));
    a.RemoveAt(1, 2);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 0, 0, 5}), Items(a));
    a.RemoveAt(4, 3);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), Items(a));

    CArray<int, int> b;
    b.Add(10);
    b.Add(11);
    a.InsertAt(2, &b);
    EXPECT_EQ((std::vector<int>{1, 2, 10, 11, 3, 4}), Items(a));
    // Append returns the index of the first appended element, which is the old size of 6.
    EXPECT_EQ(6, a.Append(b));
    EXPECT_EQ(8, a.GetSize());
    b.Copy(a);
    EXPECT_EQ(Items(a), Items(b));
}

TEST(CArrayTest, BadIndexesThrowInsteadOfCorrupting)
{
    CArray<int, int> a;
    a.Add(1);
    EXPECT_THROW(a.GetAt(1), CInvalidArgException*);
    EXPECT_THROW(a[-1], CInvalidArgException*);
    // The start index is valid, but a count of 2 runs past the single element; the whole range is
    // checked, not just its start.
    EXPECT_THROW(a.RemoveAt(0, 2), CInvalidArgException*);
    EXPECT_THROW(a.SetAt(5, 1), CInvalidArgException*);
    EXPECT_EQ((std::vector<int>{1}), Items(a));
}

TEST(CArrayTest, ObjectsSurviveGrowthAndSelfAdd)
{
    CArray<CString, const CString&> a;
    a.Add(L"first");
    for (int i = 0; i < 200; i++)
        a.Add(a[0]); // the argument lives in the array being grown
    // The argument refers to the last element while the insertion shifts every element up, so its
    // value must survive the move. One initial element, 200 adds and this insert give 202.
    a.InsertAt(0, a[a.GetUpperBound()]);
    EXPECT_EQ(202, a.GetSize());
    for (INT_PTR i = 0; i < a.GetSize(); i++)
        ASSERT_STREQ(L"first", (LPCTSTR)a[i]) << i;

    CStringArray sa;
    sa.Add(L"x");
    sa.Add(CString(L"y"));
    sa.SetAtGrow(3, L"z");
    EXPECT_STREQ(L"", (LPCTSTR)sa[2]);
    EXPECT_STREQ(L"z", (LPCTSTR)sa.GetAt(3));
}

TEST(CListTest, PositionsWalkBothWays)
{
    CList<int, int> l;
    // p2 and p4 are kept across later insertions, which relies on a position staying valid while
    // other nodes come and go.
    POSITION p2 = l.AddTail(2);
    l.AddHead(1);
    POSITION p4 = l.AddTail(4);
    l.InsertBefore(p4, 3);
    l.InsertAfter(p4, 5);
    l.InsertBefore(NULL, 0); // NULL position: at the head

    std::vector<int> fwd, back;
    // GetNext returns the current element and advances p, which becomes null after the last one
    // and ends the loop.
    for (POSITION p = l.GetHeadPosition(); p;)
        fwd.push_back(l.GetNext(p));
    for (POSITION p = l.GetTailPosition(); p;)
        back.push_back(l.GetPrev(p));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), fwd);
    EXPECT_EQ((std::vector<int>{5, 4, 3, 2, 1, 0}), back);

    EXPECT_EQ(p2, l.Find(2));
    // The search begins after the given position, so the 2 stored at p2 itself is not found again.
    EXPECT_EQ(nullptr, l.Find(2, p2));
    EXPECT_EQ(p4, l.FindIndex(4));
    EXPECT_EQ(nullptr, l.FindIndex(6));
    l.SetAt(p2, 20);
    // p4 must not be used after this. The list goes from 0, 1, 20, 3, 4, 5 to 0, 1, 20, 3, 5, and
    // dropping both ends leaves 1, 20, 3.
    l.RemoveAt(p4);
    EXPECT_EQ(0, l.RemoveHead());
    EXPECT_EQ(5, l.RemoveTail());
    fwd.clear();
    for (POSITION p = l.GetHeadPosition(); p;)
        fwd.push_back(l.GetNext(p));
    EXPECT_EQ((std::vector<int>{1, 20, 3}), fwd);
    EXPECT_EQ(3, l.GetCount());

    l.RemoveAll();
    EXPECT_TRUE(l.IsEmpty());
    EXPECT_THROW(l.RemoveHead(), CInvalidArgException*);
    EXPECT_THROW(l.GetTail(), CInvalidArgException*);
}

TEST(CListTest, StringListAndAppendingLists)
{
    CStringList a, b;
    a.AddTail(L"b");
    a.AddHead(L"a");
    b.AddTail(L"c");
    a.AddTail(&b);
    // The elements of b are copied, not moved, so b can be added a second time: a, b, c becomes c,
    // a, b, c.
    a.AddHead(&b);
    std::vector<std::wstring> v;
    for (POSITION p = a.GetHeadPosition(); p;)
        v.push_back((LPCTSTR)a.GetNext(p));
    EXPECT_EQ((std::vector<std::wstring>{L"c", L"a", L"b", L"c"}), v);
    EXPECT_NE(nullptr, a.Find(L"b"));
}

TEST(CMapTest, ManyEntriesLookupIterateRemove)
{
    CMap<int, int, int, int> m;
    const int n = 5000;
    // The index operator creates a missing entry. Keys are multiples of 7, so 3 is a sure miss
    // below, and key and value can be checked against each other during iteration.
    for (int i = 0; i < n; i++)
        m[i * 7] = i;
    EXPECT_EQ(n, m.GetCount());
    EXPECT_GT(m.GetHashTableSize(), 17u); // grew past the default

    for (int i = 0; i < n; i++)
    {
        int v = -1;
        ASSERT_TRUE(m.Lookup(i * 7, v));
        ASSERT_EQ(i, v);
    }
    int v;
    EXPECT_FALSE(m.Lookup(3, v));

    std::set<int> seen;
    POSITION pos = m.GetStartPosition();
    while (pos)
    {
        int k, val;
        m.GetNextAssoc(pos, k, val);
        EXPECT_EQ(k, val * 7);
        // insert reports false for a repeated key, so this and the size check below show that the
        // walk visits each entry exactly once.
        EXPECT_TRUE(seen.insert(k).second);
    }
    EXPECT_EQ((size_t)n, seen.size());

    // Removes the entries with even i, keys 0, 14, 28 and so on. Key 0 is therefore already gone
    // for the next check, while key 7 (i = 1) remains.
    for (int i = 0; i < n; i += 2)
        EXPECT_TRUE(m.RemoveKey(i * 7));
    EXPECT_FALSE(m.RemoveKey(0));
    EXPECT_EQ(n / 2, m.GetCount());
    EXPECT_TRUE(m.Lookup(7, v));
}

TEST(CMapTest, InitHashTableKeepsEntries)
{
    CMapStringToString m;
    m.InitHashTable(5);
    m.SetAt(L"k1", L"v1");
    m[L"k2"] = L"v2";
    m.SetAt(L"k1", L"v1b"); // replaces
    // Resizing a filled table must redistribute its entries, because the bucket depends on the
    // table size.
    m.InitHashTable(101);
    EXPECT_EQ(101u, m.GetHashTableSize());
    EXPECT_EQ(2, m.GetCount());
    CString v;
    ASSERT_TRUE(m.Lookup(L"k1", v));
    EXPECT_STREQ(L"v1b", (LPCTSTR)v);
    EXPECT_TRUE(m.Lookup(CString(L"k2"), v));
    EXPECT_FALSE(m.Lookup(L"K2", v)); // case matters
    EXPECT_EQ(nullptr, m.PLookup(L"k3"));
    EXPECT_STREQ(L"v2", (LPCTSTR)m.PLookup(L"k2")->value);

    int n = 0;
    for (auto* p = m.PGetFirstAssoc(); p; p = m.PGetNextAssoc(p))
        n++;
    EXPECT_EQ(2, n);
    m.RemoveAll();
    EXPECT_EQ(nullptr, m.GetStartPosition());
}

TEST(CMapTest, StringKeysHashByText)
{
    // Both key forms must hash alike, otherwise a lookup by literal would search the wrong bucket
    // for an entry stored under a CString.
    EXPECT_EQ(HashKey<LPCTSTR>(L"abc"), HashKey<const CString&>(CString(L"abc")));
    CMap<CString, const CString&, int, int> m;
    m[CString(L"one")] = 1;
    int v = 0;
    EXPECT_TRUE(m.Lookup(CString(L"one"), v));
    EXPECT_EQ(1, v);

    CMapStringToPtr sp;
    sp[L"p"] = &v;
    void* pv = NULL;
    EXPECT_TRUE(sp.Lookup(L"p", pv));
    EXPECT_EQ(&v, pv);
}

struct Item
{
    int id;
};

TEST(TypedPtrTest, WrappersCastToTheElementType)
{
    Item a{1}, b{2};
    CTypedPtrArray<CPtrArray, Item*> arr;
    // The containers hold addresses of locals and do not own them, so a and b must outlive them.
    arr.Add(&a);
    arr.Add(&b);
    EXPECT_EQ(2, arr[1]->id);
    EXPECT_EQ(1, arr.GetAt(0)->id);
    // ElementAt yields a reference to the slot as an Item pointer, so assigning through it
    // replaces the stored pointer, not the Item.
    arr.ElementAt(0) = &b;
    EXPECT_EQ(2, arr[0]->id);

    CTypedPtrList<CPtrList, Item*> list;
    list.AddTail(&a);
    list.AddHead(&b);
    POSITION pos = list.GetHeadPosition();
    EXPECT_EQ(2, list.GetNext(pos)->id);
    EXPECT_EQ(1, list.GetNext(pos)->id);
    EXPECT_EQ(&b, list.RemoveHead());

    CTypedPtrMap<CMapPtrToWord, Item*, WORD> map;
    map.SetAt(&a, 7);
    WORD w = 0;
    EXPECT_TRUE(map.Lookup(&a, w));
    EXPECT_EQ(7, w);
    EXPECT_FALSE(map.Lookup(&b, w));

    CTypedPtrMap<CMapStringToPtr, CString, Item*> byName;
    byName.SetAt(L"b", &b);
    Item* found = NULL;
    EXPECT_TRUE(byName.Lookup(L"b", found));
    EXPECT_EQ(&b, found);
    POSITION mp = byName.GetStartPosition();
    CString key;
    // The value comes back through an Item pointer reference, with no cast at the call, and mp is
    // advanced past the entry.
    byName.GetNextAssoc(mp, key, found);
    EXPECT_STREQ(L"b", (LPCTSTR)key);
}

} // namespace
