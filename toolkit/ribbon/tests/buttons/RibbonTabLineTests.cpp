// The bar's tab line and height, and group collapsing: the quick access
// toolbar below the ribbon in its three alignments and above it on the tab
// line; groups collapsing right to left as the page narrows, with and
// without the width cache.
#include "RibbonButtonFixture.h"

#include <string>

namespace
{
// A bar with fixed metrics: tab line 24, group area 60, strip 24.
class CFixedBar : public CExtRibbonBar
{
public:
    int GetTabLineHeight() const override { return 24; }
    int GetGroupAreaHeight(const CExtRibbonButtonGroup*) const override { return 60; }
    int GetGroupCaptionHeight(const CExtRibbonButtonGroup*) const override { return 0; }
    int GetQuickAccessStripHeight() const override { return 24; }
    int GetQuickAccessStripAlignment() const override { return m_alignment; }
    int m_alignment = 0;
};

class RibbonQuickAccessTest : public testing::Test
{
protected:
    CFixedBar m_bar;
    CExtRibbonNode m_root;
    CExtRibbonNodeQuickAccessButtonsCollection* m_quick = new CExtRibbonNodeQuickAccessButtonsCollection;
    CClientDC m_dc{CWnd::GetDesktopWindow()};

    void SetUp() override
    {
        m_root.InsertNode(NULL, m_quick);
        for (int cx : {16, 20, 24})
        {
            CExtRibbonNode* node = new CExtRibbonNode(0, 0);
            m_quick->InsertNode(NULL, node);
            CFixedButton* button = new CFixedButton(&m_bar, cx, 16);
            button->SetCmdNode(node);
            ASSERT_TRUE(m_bar.InsertSpecButton(-1, button, false));
        }
        // The content-expand button came last.
        ASSERT_EQ(4, m_bar.GetQuickAccessButtonCount());
    }
    CRect At(int i) { return m_bar.GetQuickAccessButton(i)->Rect(); }
    int Total() { return At(m_bar.GetQuickAccessButtonCount() - 1).right - At(0).left; }
};

TEST_F(RibbonQuickAccessTest, BelowTheRibbonTheStripFollowsItsAlignment)
{
    m_bar.SetQuickAccessAbove(false, false);
    const CRect client(0, 0, 400, 150);
    for (int alignment : {0, 1, 2})
    {
        m_bar.m_alignment = alignment;
        m_bar.LayoutInClient(m_dc, client);
        EXPECT_EQ(CRect(0, 126, 400, 150), m_bar.GetQuickAccessRect());
        const int total = Total();
        const int left = alignment == 0 ? (400 - total) / 2 : alignment == 1 ? 398 - total : 2;
        EXPECT_EQ(left, At(0).left) << "alignment " << alignment;
        for (int i = 0; i < m_bar.GetQuickAccessButtonCount(); i++)
        {
            const CRect r = At(i);
            if (i > 0)
            {
                EXPECT_EQ(At(i - 1).right, r.left) << "alignment " << alignment << " button " << i;
            }
            EXPECT_EQ(126 + (24 - r.Height()) / 2, r.top) << "alignment " << alignment << " button " << i;
        }
        // Right-aligned, the last button ends at the strip's right inset.
        if (alignment == 1)
        {
            EXPECT_EQ(398, At(m_bar.GetQuickAccessButtonCount() - 1).right);
        }
    }
}

// The page has no groups: the tab line is placed with the width cache and
// without it alike.
TEST_F(RibbonQuickAccessTest, AboveTheRibbonTheButtonsLeadTheTabLine)
{
    ASSERT_TRUE(m_bar.IsQuickAccessAbove());
    ASSERT_TRUE(m_bar.InsertSpecButton(-1, new CFixedTab(&m_bar, 50), false));
    for (bool cache : {true, false})
    {
        m_bar.EnableLayoutCache(cache);
        m_bar.GetTabPageButton(0)->SetRect(CRect(0, 0, 0, 0));
        m_bar.LayoutInClient(m_dc, CRect(0, 0, 400, 150));
        EXPECT_TRUE(m_bar.GetQuickAccessRect().IsRectEmpty());
        EXPECT_EQ(0, At(0).left);
        EXPECT_EQ((24 - 16) / 2, At(0).top);
        // The tabs start two pixels after the last quick access button.
        EXPECT_EQ(CRect(Total() + 2, 0, Total() + 52, 24), m_bar.GetTabPageButton(0)->Rect()) << cache;
    }
}

TEST_F(RibbonQuickAccessTest, HeightAddsTheStripOnlyBelow)
{
    const int above = m_bar.CalcLayoutSize(300, LM_HORZ).cy;
    EXPECT_EQ(60 + 24, above);
    m_bar.SetQuickAccessAbove(false, false);
    EXPECT_EQ(CSize(300, above + 24), m_bar.CalcLayoutSize(300, LM_HORZ));
}

// A group that collapses to 20 pixels, narrower than its smallest sizes.
class CCollapsingGroup : public CFixedGroup<CExtRibbonButtonGroup>
{
public:
    explicit CCollapsingGroup(CExtToolControlBar* bar) : CFixedGroup<CExtRibbonButtonGroup>(bar) {}
    CSize MeasureCollapsed(CDC&) override { return CSize(20, 40); }
};

// Three groups of three mode buttons; collapse levels 2, 1 and 3.
class RibbonCollapseTest : public RibbonGroupFixture
{
protected:
    CExtRibbonNode m_root;

    void SetUp() override
    {
        const int collapse[] = {2, 1, 3};
        for (int g = 0; g < 3; g++)
            ASSERT_NO_FATAL_FAILURE(AddModeGroup(m_root, new CCollapsingGroup(&m_page), collapse[g]));
        m_page.ComputeSizeLevelRange();
    }
    CExtRibbonButtonGroup* Group(int g) { return static_cast<CExtRibbonButtonGroup*>(m_page.GetGroupButton(g)); }
    // "LMc": each group's first button's mode, c when collapsed; then the
    // groups' left edges.
    std::string State()
    {
        std::string text;
        for (int g = 0; g < 3; g++)
            text += Group(g)->IsGroupCollapsed() ? 'c' : "SML"[Group(g)->ChildButtonGetAt(0)->GetRibbonSizeMode()];
        for (int g = 0; g < 3; g++)
            text += " " + std::to_string(Group(g)->Rect().left);
        return text;
    }
};

// One sweep narrow and back: each group's mode or collapse and its place.
// The cached reduction collapses a group when it reaches the group's
// collapse level; the uncached one only at the level below, so the middle
// group (collapse level 1, smallest level 1) never collapses without the
// cache and 80 pixels are not reached.
TEST_F(RibbonCollapseTest, GroupsCollapseRightToLeftAsThePageNarrows)
{
    const struct
    {
        int width;
        const char* cached;
        const char* uncached;
    } cases[] = {
        {400, "LLL 5 95 185", "LLL 5 95 185"}, {250, "LLM 5 95 185", "LLM 5 95 185"},
        {200, "MMM 5 67 129", "MMM 5 67 129"}, {160, "MSS 5 67 111", "MSS 5 67 111"},
        {140, "SSS 5 49 93", "SSS 5 49 93"},   {120, "SSc 5 49 93", "SSc 5 49 93"},
        {100, "cSc 5 29 73", "cSc 5 29 73"},   {80, "ccc 5 29 53", "cSc 5 29 73"},
        {40, "ccc 5 29 53", "cSc 5 29 73"},    {400, "LLL 5 95 185", "LLL 5 95 185"},
    };
    for (bool cache : {true, false})
    {
        m_page.EnableLayoutCache(cache);
        for (const auto& c : cases)
        {
            m_page.LayoutInClient(m_dc, CRect(0, 0, c.width, 100));
            EXPECT_EQ(cache ? c.cached : c.uncached, State()) << "width " << c.width << (cache ? " cached" : "");
        }
    }
}
} // namespace
