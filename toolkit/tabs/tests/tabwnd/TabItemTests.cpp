// Tab strip items, styles, selection and creation, on a real strip window.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExtTabOneNoteWnd.h"
#include "ExtTabPageContainerWnd.h"
#include "ExtTabWnd.h"

namespace
{
using Item = CExtTabWnd::TAB_ITEM_INFO;

// Gives each test a fresh strip without items. Fill adds items, while Labels and SelectedBits read
// the state back from the items themselves, so that it can be compared with what the strip
// reports.
class TabWndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            m_parent.CreateEx(0, AfxRegisterWndClass(0), _T("tab parent"), WS_POPUP, CRect(0, 0, 300, 100), NULL, 0));
        ASSERT_TRUE(m_tab.Create(&m_parent, CRect(0, 0, 300, 30), 100));
    }
    void TearDown() override
    {
        // The guard lets a test destroy the strip on its own before the teardown.
        if (m_tab.GetSafeHwnd() != NULL)
            m_tab.DestroyWindow();
        m_parent.DestroyWindow();
    }

    // Items "A".."?" with their letter as mnemonic-free text and lParam = position.
    void Fill(const char* labels, DWORD style = 0)
    {
        // The lParam counts from 1, so "ABC" gets 1, 2 and 3, and 0 remains the value of an item
        // without one. Index -1 appends, which keeps the items in the order of the letters.
        for (const char* p = labels; *p; ++p)
        {
            TCHAR text[2] = {(TCHAR)*p, 0};
            m_tab.ItemInsert(text, CExtCmdIcon(), style, -1, (LPARAM)(p - labels + 1));
        }
    }

    // The item texts in array order; the neighbour chain must agree with it.
    std::string Labels()
    {
        std::string s;
        for (int i = 0; i < m_tab.GetItemCount(); ++i)
        {
            Item* item = m_tab.ItemGet(i);
            // At both ends the neighbour is compared with ItemGet(-1) and ItemGet(count), so an
            // index out of range has to answer the same as a missing link.
            EXPECT_EQ(item->GetPrev(), m_tab.ItemGet(i - 1)) << "prev link of " << i;
            EXPECT_EQ(item->GetNext(), m_tab.ItemGet(i + 1)) << "next link of " << i;
            s += (char)item->GetText()[0];
        }
        return s;
    }

    // Indexes of items carrying the selected bit.
    std::vector<int> SelectedBits()
    {
        // The selection is kept twice, as an index in the strip and as a bit in the items. Reading
        // the bits one by one shows a stale second bit that GetSelectionIndex would hide.
        std::vector<int> v;
        for (int i = 0; i < m_tab.GetItemCount(); ++i)
            if (m_tab.ItemGet(i)->IsSelected())
                v.push_back(i);
        return v;
    }

    CWnd m_parent;
    CExtTabWnd m_tab;
};

TEST_F(TabWndTest, CreateRegistersAGlobalClassAndMakesTheToolTip)
{
    TCHAR className[64] = {};
    ::GetClassName(m_tab.m_hWnd, className, 64);
    EXPECT_STREQ(ZV_TAB_WND_CLASS, className);
    WNDCLASS wc = {};
    ASSERT_TRUE(::GetClassInfo(AfxGetInstanceHandle(), ZV_TAB_WND_CLASS, &wc));
    // The style is compared as a whole, so any further class bit, such as CS_HREDRAW, fails here.
    EXPECT_EQ((UINT)(CS_GLOBALCLASS | CS_DBLCLKS), wc.style);
    // Without a class brush the default handling of WM_ERASEBKGND leaves the background alone, and
    // the strip has to paint its whole area itself.
    EXPECT_EQ((HBRUSH)NULL, wc.hbrBackground);
    EXPECT_EQ(m_tab.GetParent(), &m_parent);
    EXPECT_EQ(100, m_tab.GetDlgCtrlID());
    EXPECT_EQ(-1, m_tab.GetSelectionIndex());
    EXPECT_EQ(nullptr, m_tab.GetSelectedItem());
    EXPECT_TRUE(m_tab.GetRuntimeClass()->IsDerivedFrom(RUNTIME_CLASS(CWnd)));
    EXPECT_STREQ("CExtTabWnd", m_tab.GetRuntimeClass()->m_lpszClassName);
}

TEST_F(TabWndTest, ASubclassedControlTakesItsTabStyleFromTheLowWordOfItsWindowStyle)
{
    // The window is made from the class name alone, as a dialog template would do it. The class is
    // registered by now because SetUp has created a strip. 0x0241 fits in the low word, while
    // WS_CHILD and WS_VISIBLE lie in the high word.
    HWND h = ::CreateWindowEx(0, ZV_TAB_WND_CLASS, NULL, WS_CHILD | WS_VISIBLE | 0x0241, 0, 40, 300, 30,
                              m_parent.m_hWnd, (HMENU)101, AfxGetInstanceHandle(), NULL);
    ASSERT_NE((HWND)NULL, h);
    CExtTabWnd control;
    ASSERT_TRUE(control.SubclassWindow(h));
    EXPECT_EQ(0x0241u, control.GetTabWndStyle());
    // The strip's bits have moved into its own style word and are gone from the window style. The
    // high word must survive this, which the WS_CHILD check shows.
    EXPECT_EQ(0u, (DWORD)::GetWindowLong(h, GWL_STYLE) & 0xFFFF);
    EXPECT_TRUE((::GetWindowLong(h, GWL_STYLE) & WS_CHILD) != 0);
    // Orientation 1 and the bold selection both come out of the 0x0241 given to CreateWindowEx, as
    // nothing else has set a style on this control.
    EXPECT_EQ(1, control.GetOrientation());
    EXPECT_TRUE(control.IsBoldSelection());
    // Destroyed while the object is still whole. Left to the CWnd destructor, the messages of the
    // destruction would no longer reach the handlers of the derived class.
    control.DestroyWindow();
}

TEST_F(TabWndTest, StyleWordsAndOrientation)
{
    // The first argument holds the bits to remove, the second those to add, and the answer is the
    // style before the change, here 0.
    EXPECT_EQ(0u, m_tab.ModifyTabWndStyle(0, __ETWS_BOLD_SELECTION | __ETWS_GROUPED));
    EXPECT_FALSE(m_tab.IsBoldSelection()) << "grouped mode ignores bold selection";
    // The bold bit was kept while grouped mode was on: removing the grouped bit alone brings the
    // bold selection back.
    m_tab.ModifyTabWndStyle(__ETWS_GROUPED, 0);
    EXPECT_TRUE(m_tab.IsBoldSelection());
    m_tab.SetBoldSelection(false);
    EXPECT_FALSE(m_tab.IsBoldSelection());

    struct
    {
        int set, stored;
        // 0 and 1 are horizontal, 2 and 3 vertical, and the even ones lie on the top or left side.
        // The last row asks for 7 and gets 3, so a value out of range cannot spill into other
        // style bits.
        bool horizontal, topOrLeft;
    } const cases[] = {
        {0, 0, true, true}, {1, 1, true, false}, {2, 2, false, true}, {3, 3, false, false}, {7, 3, false, false}};
    for (const auto& c : cases)
    {
        m_tab.SetOrientation(c.set);
        EXPECT_EQ(c.stored, m_tab.GetOrientation()) << c.set;
        EXPECT_EQ(c.horizontal, m_tab.IsHorizontal()) << c.set;
        EXPECT_EQ(c.topOrLeft, m_tab.IsTopOrLeft()) << c.set;
    }
    // The answer is the former orientation, 3 from the last row of the table.
    EXPECT_EQ(3, m_tab.SetOrientation(0, true));
    // Grouped and bold were both removed above, so apart from the orientation the style word must
    // be back at 0.
    EXPECT_EQ(0u, m_tab.GetTabWndStyle() & ~(DWORD)__ETWS_ORIENT_MASK) << "other bits untouched";
    EXPECT_EQ(0u, m_tab.ModifyTabWndStyleEx(0, __ETWS_EX_CLOSE_ON_TABS));
    EXPECT_EQ((DWORD)__ETWS_EX_CLOSE_ON_TABS, m_tab.GetTabWndStyleEx());
}

TEST_F(TabWndTest, InsertingKeepsTheSameItemSelected)
{
    Fill("ABC");
    m_tab.SetSelection(1);
    // The rows build on each other, each inserting one more "x". B starts at 1. An insert at 0
    // pushes it to 2, and an insert at its own index 2 pushes it to 3. The one at 4 lies behind it
    // and changes nothing. Both -1 and 99 append.
    struct
    {
        int index;
        const char* labels;
        int selection;
    } const cases[] = {
        {0, "xABC", 2},   // before the selection
        {2, "xAxBC", 3},  // just before the selection
        {4, "xAxBxC", 3}, // after it
        {-1, "xAxBxCx", 3}, {99, "xAxBxCxx", 3},
    };
    for (const auto& c : cases)
    {
        Item* item = m_tab.ItemInsert(_T("x"), CExtCmdIcon(), 0, c.index);
        EXPECT_EQ(c.labels, Labels()) << c.index;
        EXPECT_EQ(c.selection, m_tab.GetSelectionIndex()) << c.index;
        EXPECT_EQ(item->GetTabWnd(), &m_tab);
        EXPECT_STREQ(_T("B"), m_tab.GetSelectedItem()->GetText());
    }
    // One selected bit is left after five inserts, so shifting the index has not left bits behind
    // on the old positions.
    EXPECT_EQ(std::vector<int>{3}, SelectedBits());
    EXPECT_EQ(8, m_tab.ItemGetVisibleCount());
}

TEST_F(TabWndTest, RemovalAdjustsOrClearsTheSelection)
{
    struct
    {
        int index, count, removed;
        const char* left;
        int selection; // selection was on "C" (index 2)
    } const cases[] = {
        {1, 2, 2, "ADE", -1},                          // range containing the selection
        {2, 1, 1, "ABDE", -1},                         // the selected item alone: no neighbour takes over
        {3, 5, 2, "ABC", 2},                           // after it, count beyond the end
        {0, 2, 2, "CDE", 0},                           // before it
        {4, 1, 1, "ABCD", 2},   {1, 0, 0, "ABCDE", 2}, // nothing asked
        {-1, 1, 0, "ABCDE", 2},                        // bad indices change nothing
        {5, 1, 0, "ABCDE", 2},  {-3, 10, 0, "ABCDE", 2},
    };
    for (const auto& c : cases)
    {
        // Every row starts again from "ABCDE" with C selected, since the strip outlives the loop
        // pass.
        m_tab.ItemRemoveAll();
        Fill("ABCDE");
        m_tab.SetSelection(2);
        // The answer is the number of items really removed. Index 3 with count 5 is cut to the two
        // items D and E and answers 2. The start index is not cut in the same way: -3 with count
        // 10 would reach existing items, yet it removes nothing and answers 0.
        EXPECT_EQ(c.removed, m_tab.ItemRemove(c.index, c.count, true)) << c.index << "," << c.count;
        EXPECT_EQ(c.left, Labels()) << c.index << "," << c.count;
        EXPECT_EQ(c.selection, m_tab.GetSelectionIndex()) << c.index << "," << c.count;
        EXPECT_EQ((int)strlen(c.left), m_tab.ItemGetVisibleCount());
    }
    EXPECT_EQ(-3, m_tab.ItemRemove(0, -3)) << "a count below 1 is answered as given";
    m_tab.ItemRemoveAll();
    EXPECT_EQ(0, m_tab.ItemRemove(0, 1)) << "no items";
}

TEST_F(TabWndTest, SelectionRefusalsAndClearing)
{
    Fill("ABCD");
    m_tab.ItemGet(2)->ModifyItemStyle(0, __ETWI_DISABLED);
    // With nothing selected before, the former index is -1. That is also what clearing an empty
    // selection answers, so the return value alone does not tell success from refusal.
    EXPECT_EQ(-1, m_tab.SetSelection(1, true, true));
    EXPECT_EQ(1, m_tab.GetSelectionIndex());

    // The rows run in sequence on one strip, starting with B selected. The refused 2 and 4 leave 1
    // in place, 3 is accepted and answers 1, -5 clears and answers 3, and -1 then finds nothing
    // left to clear.
    struct
    {
        int index, answer, selection;
    } const cases[] = {
        {2, 1, 1},   // disabled: refused, the current one answered
        {4, 1, 1},   // past the last item: refused
        {3, 1, 3},   // accepted: the old one answered
        {-5, 3, -1}, // any negative clears
        {-1, -1, -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.answer, m_tab.SetSelection(c.index, true, true)) << c.index;
        EXPECT_EQ(c.selection, m_tab.GetSelectionIndex()) << c.index;
        std::vector<int> bits;
        // A cleared selection leaves the expected list empty, so the items must not carry a bit
        // either.
        if (c.selection >= 0)
            bits.push_back(c.selection);
        EXPECT_EQ(bits, SelectedBits()) << c.index;
    }
}

// Logs the calls around a selection change as text such as "0>2 before", and lets the test choose
// the answers to the before-call and the after-call separately.
class VetoTabWnd : public CExtTabWnd
{
public:
    bool m_vetoBefore = false;
    bool m_answerAfter = true;
    std::vector<std::string> m_calls;

protected:
    bool OnSelectionChange(int oldIndex, int newIndex, bool before) override
    {
        // Logged ahead of the veto, so a refused attempt leaves its trace too.
        m_calls.push_back(std::to_string(oldIndex) + ">" + std::to_string(newIndex) + (before ? " before" : " after"));
        if (before && m_vetoBefore)
            return false;
        // The before-call goes on to the base class, while the after-call is answered from
        // m_answerAfter without asking it.
        return before ? CExtTabWnd::OnSelectionChange(oldIndex, newIndex, before) : m_answerAfter;
    }
};

TEST_F(TabWndTest, ADerivedStripCanVetoASelectionOrSkipTheRepaint)
{
    VetoTabWnd tab;
    ASSERT_TRUE(tab.Create(&m_parent, CRect(0, 40, 300, 70), 102));
    for (LPCTSTR t : {_T("a"), _T("b"), _T("c")})
        tab.ItemInsert(t);
    tab.SetSelection(0);
    // Selecting the first item has already logged calls, which must not mix with those checked
    // below.
    tab.m_calls.clear();

    tab.m_vetoBefore = true;
    // A veto stops the change before anything is written: the answer is the index still current,
    // and no after-call follows.
    EXPECT_EQ(0, tab.SetSelection(2, false, true));
    EXPECT_EQ(0, tab.GetSelectionIndex());
    EXPECT_EQ(std::vector<std::string>{"0>2 before"}, tab.m_calls);

    tab.m_vetoBefore = false;
    tab.m_answerAfter = false;
    tab.m_calls.clear();
    // An accepted change normally answers the old index, here 0. By the time of the after-call the
    // selection has already moved, so refusing it undoes nothing, as the selected bits show, and
    // changes the answer to 2.
    EXPECT_EQ(2, tab.SetSelection(2, false, true)) << "a refused after-call answers the new index";
    EXPECT_EQ((std::vector<std::string>{"0>2 before", "0>2 after"}), tab.m_calls);
    EXPECT_TRUE(tab.ItemGet(2)->IsSelected());
    EXPECT_FALSE(tab.ItemGet(0)->IsSelected());
    tab.DestroyWindow();
}

TEST_F(TabWndTest, MovingAnItemLeavesItAtTheTargetAndSelected)
{
    // Moving from 0 to 2 takes A out, which leaves BCD, and puts it at index 2: BCAD. An accepted
    // move selects the moved item even though B was selected before. Moving to the same place,
    // from a bad index or past the last item answers false and leaves B selected.
    struct
    {
        int from, to;
        bool moved;
        const char* labels;
        int selection;
    } const cases[] = {
        {2, 0, true, "CABD", 0},  {0, 2, true, "BCAD", 2},   {3, 1, true, "ADBC", 1},
        {1, 1, false, "ABCD", 1}, {-1, 1, false, "ABCD", 1}, {1, 4, false, "ABCD", 1},
    };
    for (const auto& c : cases)
    {
        m_tab.ItemRemoveAll();
        Fill("ABCD");
        m_tab.SetSelection(1);
        // For the row with index -1 there is no item, so the pointer has to be checked before the
        // marker is set.
        Item* source = m_tab.ItemGet(c.from);
        int marker = 0;
        if (source != NULL)
            source->SetUserPtr(&marker);
        LPARAM lParam = m_tab.GetItemLParam(c.from);
        EXPECT_EQ(c.moved, m_tab.ItemMove(c.from, c.to, true)) << c.from << "->" << c.to;
        EXPECT_EQ(c.labels, Labels()) << c.from << "->" << c.to;
        EXPECT_EQ(c.selection, m_tab.GetSelectionIndex()) << c.from << "->" << c.to;
        EXPECT_EQ(std::vector<int>{c.selection}, SelectedBits()) << c.from << "->" << c.to;
        EXPECT_EQ(4, m_tab.ItemGetVisibleCount());
        if (c.moved)
        {
            // The item is looked up again at its new index and not through `source`, so the check
            // holds whether or not the move keeps the same item object.
            EXPECT_EQ(&marker, m_tab.ItemGet(c.to)->GetUserPtr()) << "user pointer travels";
            EXPECT_EQ(lParam, m_tab.GetItemLParam(c.to)) << "lParam travels";
        }
    }
}

class NoMoveTabWnd : public CExtTabWnd
{
protected:
    bool CanMoveItem(int, int) const override { return false; }
};

TEST_F(TabWndTest, ARefusedMoveChangesNothing)
{
    // This strip is never created as a window: inserting items and asking for a move must work on
    // the bare object.
    NoMoveTabWnd tab;
    tab.ItemInsert(_T("a"));
    tab.ItemInsert(_T("b"));
    EXPECT_FALSE(tab.ItemMove(0, 1));
    EXPECT_STREQ(_T("a"), tab.ItemGet(0)->GetText());
    // The strip of the fixture allows moves, but it is empty here, so the refusal comes from the
    // indexes.
    EXPECT_FALSE(m_tab.ItemMove(0, 1)) << "no items";
}

TEST_F(TabWndTest, MnemonicSearch)
{
    const LPCTSTR texts[] = {_T("&File"),  _T("&first"),  _T("Fi&nd"), _T("Trailing&"),
                             _T("&Faded"), _T("&Hidden"), _T("&hello")};
    for (LPCTSTR t : texts)
        m_tab.ItemInsert(t);
    m_tab.ItemGet(4)->ModifyItemStyle(0, __ETWI_DISABLED);
    m_tab.ItemGet(5)->SetVisible(false);
    struct
    {
        // The search ignores case and starts behind startAfter. For 'f' after 1, item 2 has 'n',
        // item 3 has no mnemonic, 4 is disabled, and 5 and 6 have 'h', so only wrapping gets back
        // to item 0. The character 0 finds nothing, although in "Trailing&" the "&" is followed by
        // the terminating zero.
        WCHAR ch;
        int startAfter;
        bool wrap;
        int found;
    } const cases[] = {
        {L'f', -1, true, 0},  {L'F', 0, true, 1},                        // the start item itself never matches
        {L'f', 1, true, 0},                                              // wraps past the disabled one
        {L'f', 1, false, -1}, {L'n', -1, true, 2}, {L'g', -1, true, -1}, // "&" at the end is no mnemonic
        {L'h', -1, true, 6},                                             // the invisible item is skipped
        {L'h', 6, true, -1},                                             // only the start item has it
        {0, -1, true, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.found, m_tab.ItemFindByMnemonic(c.ch, c.startAfter, c.wrap)) << (char)c.ch << c.startAfter;
}

TEST_F(TabWndTest, FindByLParamFiltersByVisibility)
{
    Fill("ABCD");
    // With the same value on every item, only the start position and the visibility filter can
    // decide which one is found.
    for (int i = 0; i < 4; ++i)
        m_tab.ItemGet(i)->LParamSet(7);
    m_tab.ItemGet(0)->SetVisible(false);
    m_tab.ItemGet(2)->SetVisible(false);
    EXPECT_EQ(2, m_tab.ItemGetVisibleCount());
    // Two false flags filter no more than two true ones: both find item 0, which is invisible.
    // With one flag set, items 1 and 3 count as visible and 0 and 2 as invisible. The search does
    // not wrap, so after 2 no invisible item is left.
    struct
    {
        int startAfter;
        bool visible, invisible;
        int found;
    } const cases[] = {
        {-1, true, true, 0}, {-1, false, false, 0}, {-1, true, false, 1},
        {1, true, false, 3}, {0, false, true, 2},   {2, false, true, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.found, m_tab.ItemFindByLParam(7, c.startAfter, c.visible, c.invisible))
            << c.startAfter << c.visible << c.invisible;
    EXPECT_EQ(-1, m_tab.ItemFindByLParam(8));
    // The first argument holds the bits an item must have, the second those it must not have, the
    // third the index to start after. After 1, item 2 is invisible and 3 is the first without the
    // bit.
    EXPECT_EQ(3, m_tab.ItemFindByStyle(0, __ETWI_INVISIBLE, 1));
    EXPECT_EQ(2, m_tab.ItemFindByStyle(__ETWI_INVISIBLE, 0, 0));
}

TEST_F(TabWndTest, VisibleCountStaysWithinItsBounds)
{
    Fill("AB");
    Item* a = m_tab.ItemGet(0);
    // SetVisible answers whether the item was visible before the call. Hiding it a second time
    // therefore answers false, and the count must stay at 1 instead of dropping again.
    EXPECT_TRUE(a->SetVisible(false));
    EXPECT_FALSE(a->SetVisible(false));
    EXPECT_EQ(1, m_tab.ItemGetVisibleCount());
    EXPECT_FALSE(a->SetVisible(true));
    // The bit is already clear here. Removing it again must not count the item a second time,
    // which would give 3.
    a->ModifyItemStyle(__ETWI_INVISIBLE, 0);
    EXPECT_EQ(2, m_tab.ItemGetVisibleCount());
    // An item inserted invisible never enters the count, so removing it must not lower the count
    // either.
    m_tab.ItemInsert(_T("C"), CExtCmdIcon(), __ETWI_INVISIBLE);
    EXPECT_EQ(2, m_tab.ItemGetVisibleCount());
    m_tab.ItemRemove(2, 1);
    EXPECT_EQ(2, m_tab.ItemGetVisibleCount());
}

TEST_F(TabWndTest, GroupedSelectionMovesTheCurrentBitWithinTheGroupOnly)
{
    m_tab.ModifyTabWndStyle(0, __ETWS_GROUPED);
    // Two groups: A B C | D E
    Fill("ABCDE");
    // A group runs from one start bit to the item before the next, or to the end of the strip, so
    // two bits are enough to divide the five items.
    m_tab.ItemGet(0)->ModifyItemStyle(0, __ETWI_GROUP_START);
    m_tab.ItemGet(3)->ModifyItemStyle(0, __ETWI_GROUP_START);
    // Collects the letters of the items with the current bit in strip order, normally one for each
    // group that has had a selection.
    auto current = [this]()
    {
        std::string s;
        for (int i = 0; i < m_tab.GetItemCount(); ++i)
            if (m_tab.ItemGet(i)->IsGroupCurrent())
                s += (char)m_tab.ItemGet(i)->GetText()[0];
        return s;
    };
    m_tab.SetSelection(1);
    EXPECT_EQ("B", current());
    m_tab.SetSelection(4);
    EXPECT_EQ("BE", current()) << "the other group's current item stays";
    m_tab.SetSelection(0);
    EXPECT_EQ("AE", current()) << "selecting a group start clears forwards";
    m_tab.SetSelection(3);
    EXPECT_EQ("AD", current());
    m_tab.SetSelection(2);
    EXPECT_EQ("CD", current()) << "walks back to the group start";

    int first = 0, last = 0;
    Item* firstItem = NULL;
    Item* lastItem = NULL;
    // The range is found from any member: item 1 lies between the start at 0 and the next start at
    // 3, which gives 0 to 2. The two item pointers are optional, and the call for item 4 leaves
    // them out.
    m_tab.ItemGetGroupRange(1, first, last, &firstItem, &lastItem);
    EXPECT_EQ(0, first);
    EXPECT_EQ(2, last);
    EXPECT_EQ(m_tab.ItemGet(0), firstItem);
    EXPECT_EQ(m_tab.ItemGet(2), lastItem);
    m_tab.ItemGetGroupRange(4, first, last);
    EXPECT_EQ(3, first);
    EXPECT_EQ(4, last);
}

// Answers for style and text at the moment they are asked, without changing what the items store.
class QueryTabWnd : public CExtTabWnd
{
public:
    CString m_override;

protected:
    void OnQueryItemStyle(const TAB_ITEM_INFO* item, DWORD& style) const override
    {
        // Adds the bit to the style handed in, so the stored bits stay in force and only items
        // with lParam 1 are reported as disabled.
        if (item->LParamGet() == 1)
            style |= __ETWI_DISABLED;
    }
    LPCTSTR GetItemText(const TAB_ITEM_INFO* item) const override
    {
        // The pointer leads into m_override and is good until that string changes. Once set, the
        // text applies to every item alike.
        return m_override.IsEmpty() ? CExtTabWnd::GetItemText(item) : (LPCTSTR)m_override;
    }
};

TEST_F(TabWndTest, OwnerAnswersOverrideTheStoredStyleAndText)
{
    QueryTabWnd tab;
    tab.ItemInsert(_T("&plain"), CExtCmdIcon(), 0, -1, 0);
    tab.ItemInsert(_T("&queried"), CExtCmdIcon(), 0, -1, 1);
    EXPECT_FALSE(tab.IsItemEnabled(1));
    EXPECT_EQ(-1, tab.SetSelection(1)) << "the queried disabled bit refuses the selection";
    EXPECT_EQ(-1, tab.GetSelectionIndex());
    EXPECT_EQ(-1, tab.ItemFindByMnemonic(L'q'));
    // Both items now read "&zed". The search stops at the first one, and the second would be
    // passed over as disabled anyway.
    tab.m_override = _T("&zed");
    EXPECT_EQ(0, tab.ItemFindByMnemonic(L'z'));
    EXPECT_STREQ(_T("&zed"), tab.ItemGet(0)->GetText());
}
// A 16x16 icon of one opaque colour, owned by the caller.
HICON MakeIcon()
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = 16;
    // A negative height makes the rows run from the top down.
    bi.bmiHeader.biHeight = -16;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = NULL;
    HBITMAP colour = ::CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    // 256 is 16 times 16. Each pixel has its alpha byte at 0xFF, which makes it opaque.
    for (int i = 0; i < 256; ++i)
        ((DWORD*)bits)[i] = 0xFF2080C0;
    HBITMAP mask = ::CreateBitmap(16, 16, 1, 1, NULL);
    ICONINFO info = {TRUE, 0, 0, mask, colour};
    // CreateIconIndirect copies both bitmaps, so they still belong to this function and can be
    // deleted at once.
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(colour);
    ::DeleteObject(mask);
    return icon;
}

// Asks Windows whether the handle still names an icon. On success GetIconInfo hands out two new
// bitmaps, which have to be deleted here or each call would leak them.
bool IconAlive(HICON icon)
{
    ICONINFO info = {};
    if (!::GetIconInfo(icon, &info))
        return false;
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    return true;
}

TEST_F(TabWndTest, InsertingAnIconHandleKeepsItOnlyWhenACopyIsAsked)
{
    enum Kind
    {
        plainStrip,
        oneNoteStrip,
        pageContainer
    };
    const struct
    {
        Kind kind;
        bool copy;
    } cases[] = {{plainStrip, true},    {plainStrip, false},   {oneNoteStrip, true},
                 {oneNoteStrip, false}, {pageContainer, true}, {pageContainer, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", copy " << c.copy);
        HICON icon = MakeIcon();
        ASSERT_TRUE(IconAlive(icon));
        // Both are declared outside the switch because `strip` may point into one of them and is
        // used after it. In each pass at most one gets a window.
        CExtTabOneNoteWnd oneNote;
        CExtTabPageContainerWnd container;
        CExtTabWnd* strip = &m_tab;
        switch (c.kind)
        {
        case plainStrip:
            m_tab.ItemRemoveAll();
            // The strip of the fixture lives through all passes, so it is emptied first to meet
            // the count of 1 below.
            m_tab.ItemInsert(_T("a"), icon, c.copy);
            break;
        case oneNoteStrip:
            ASSERT_TRUE(oneNote.Create(&m_parent, CRect(0, 30, 300, 60), 101));
            oneNote.ItemInsert(_T("a"), icon, c.copy, 0, -1, 0, (COLORREF)-1, (COLORREF)-1, false);
            strip = &oneNote;
            break;
        case pageContainer:
        {
            ASSERT_TRUE(container.Create(&m_parent, CRect(0, 0, 300, 100), 102));
            HWND page = ::CreateWindowEx(0, _T("STATIC"), _T(""), WS_CHILD, 0, 0, 10, 10, container.m_hWnd, NULL,
                                         AfxGetInstanceHandle(), NULL);
            ASSERT_TRUE(container.PageInsert(page, _T("a"), icon, c.copy));
            // The container keeps its items in a strip of its own, and that is where the icon has
            // to arrive.
            strip = container.GetSafeTabWindow();
            break;
        }
        }
        ASSERT_EQ(1, strip->GetItemCount());
        EXPECT_EQ(CSize(16, 16), strip->ItemGet(0)->GetIconPtr()->GetSize());
        // Without a copy the handle is already dead when the insert returns, so the caller must
        // neither use nor destroy it afterwards.
        EXPECT_EQ(c.copy, IconAlive(icon)) << "a copy leaves the handle to the caller, otherwise it is taken";
        // A copied icon leaves the original with the test, which has to destroy it.
        if (c.copy)
            ::DestroyIcon(icon);
        if (oneNote.GetSafeHwnd() != NULL)
            oneNote.DestroyWindow();
        if (container.GetSafeHwnd() != NULL)
            container.DestroyWindow();
    }
}
} // namespace
