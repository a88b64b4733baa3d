// The ribbon's saved state: round trips, states made for other defaults,
// and damaged states, which read without a crash.
#include "RibbonQuickAccessFixture.h"

namespace
{
// Writes a quick access part: the pairs, then the nodes as saved.
struct QuickAccessTail
{
    std::vector<DWORD> pairs;
    std::vector<CObject*> nodes;
    DWORD nodeCount;

    void operator()(CArchive& ar) const
    {
        ar << (DWORD)0;
        ar.WriteCount(pairs.size());
        for (DWORD value : pairs)
            ar << value;
        ar << nodeCount;
        for (CObject* node : nodes)
            CExtCustomizeCmdTreeNode::WriteTip(ar, node);
    }
};
} // namespace

TEST_F(RibbonQuickAccessTest, StateRoundTripsPlacesHiddenDefaultsAndUserCommands)
{
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    Command(kAdd, IndexOf(102));
    Command(kAdd, IndexOf(101));
    Command(kRemove, QuickIndex(0));
    Command(kBelow);
    Command(kMinimize);
    ASSERT_STREQ(_T("(301) 102* 101*"), Describe());
    const Bytes saved = Store();

    m_pBar->QuickAccessReset(false);
    Command(kAbove);
    Command(kMinimize);
    ASSERT_STREQ(_T("301"), Describe());
    ASSERT_TRUE(Load(saved));
    EXPECT_STREQ(_T("(301) 102* 101*"), Describe());
    EXPECT_FALSE(m_pBar->IsQuickAccessAbove());
    EXPECT_FALSE(m_pBar->IsRibbonExpanded());
    EXPECT_EQ(3, m_tree.quick->GetNodeCount());
    // Loading replaces the user commands rather than adding to them.
    ASSERT_TRUE(Load(saved));
    EXPECT_STREQ(_T("(301) 102* 101*"), Describe());
    EXPECT_EQ(3, m_tree.quick->GetNodeCount());
    EXPECT_EQ(saved, Store());
}

TEST_F(RibbonQuickAccessTest, StateMadeForOtherDefaults)
{
    m_tree.quick->InsertNode(NULL, new CExtRibbonNode(302, 302, NULL, 0, _T("Undo")));
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    CExtRibbonNode zoom(201, 201, NULL, 0, _T("Zoom in"));
    const struct
    {
        QuickAccessTail tail;
        LPCTSTR after;
    } cases[] = {
        // A different id at a position leaves that default visible.
        {{{999, 3, 302, 3}, {}, 0}, _T("301 (302)")},
        // User entries follow all defaults, whatever their saved place.
        {{{201, 0, 301, 3}, {&zoom}, 1}, _T("(301) 302 201*")},
        // More stored defaults than there are: the extra pairs touch nothing,
        // not even a user command with the same id.
        {{{301, 1, 302, 1, 201, 3, 201, 0}, {&zoom}, 1}, _T("301 302 201*")},
        // Fewer: the rest stays visible.
        {{{301, 3}, {}, 0}, _T("(301) 302")},
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE(Load(Store(c.tail)));
        EXPECT_STREQ(c.after, Describe());
    }
}

TEST_F(RibbonQuickAccessTest, DamagedStatesReadWithoutACrash)
{
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    CExtRibbonNode paste(101, 101, NULL, 0, _T("Paste"));
    CExtCustomizeCmdTreeNode plain(102, 102, NULL, 0, _T("Cut"));

    // More user entries named than nodes follow: the nodes there are load,
    // the extra pairs are ignored, the defaults stay visible.
    EXPECT_TRUE(Load(Store(QuickAccessTail{{301, 1, 101, 0, 102, 0, 201, 0}, {&paste}, 1})));
    EXPECT_STREQ(_T("301 101*"), Describe());
    // Surplus nodes are dropped.
    EXPECT_TRUE(Load(Store(QuickAccessTail{{301, 3}, {&paste}, 1})));
    EXPECT_STREQ(_T("(301)"), Describe());
    EXPECT_EQ(1, m_tree.quick->GetNodeCount());

    // Unreadable: counts past the end, a node of the wrong class. The
    // toolbar stays as it was.
    Command(kAdd, IndexOf(102));
    const CString before = Describe();
    const QuickAccessTail broken[] = {
        {{301, 1}, {}, 0xFFFFFFFF},
        {{301, 1, 102, 0}, {&plain}, 1},
    };
    for (const auto& tail : broken)
    {
        EXPECT_FALSE(Load(Store(tail)));
        EXPECT_STREQ(before, Describe());
    }
    // Every truncation of a good state fails cleanly.
    const Bytes saved = Store();
    for (size_t size = 0; size < saved.size(); size++)
    {
        EXPECT_FALSE(Load(Bytes(saved.begin(), saved.begin() + size))) << size;
        ASSERT_STREQ(before, Describe()) << size;
    }
    EXPECT_TRUE(Load(saved));
    EXPECT_STREQ(before, Describe());
}
