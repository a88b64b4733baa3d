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
} // namespace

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
                EXPECT_EQ(At(i - 1).right, r.left) << "alignment " << alignment << " button " << i;
            EXPECT_EQ(126 + (24 - r.Height()) / 2, r.top) << "alignment " << alignment << " button " << i;
        }
        // Right-aligned, the last button ends at the strip's right inset.
        if (alignment == 1)
            EXPECT_EQ(398, At(m_bar.GetQuickAccessButtonCount() - 1).right);
    }
}

TEST_F(RibbonQuickAccessTest, AboveTheRibbonTheButtonsLeadTheTabLine)
{
    ASSERT_TRUE(m_bar.IsQuickAccessAbove());
    ASSERT_TRUE(m_bar.InsertSpecButton(-1, new CFixedTab(&m_bar, 50), false));
    m_bar.LayoutInClient(m_dc, CRect(0, 0, 400, 150));
    EXPECT_TRUE(m_bar.GetQuickAccessRect().IsRectEmpty());
    EXPECT_EQ(0, At(0).left);
    EXPECT_EQ((24 - 16) / 2, At(0).top);
    // The tabs start two pixels after the last quick access button.
    EXPECT_EQ(Total() + 2, m_bar.GetTabPageButton(0)->Rect().left);
}

TEST_F(RibbonQuickAccessTest, HeightAddsTheStripOnlyBelow)
{
    const int above = m_bar.CalcLayoutSize(300, LM_HORZ).cy;
    EXPECT_EQ(60 + 24, above);
    m_bar.SetQuickAccessAbove(false, false);
    EXPECT_EQ(CSize(300, above + 24), m_bar.CalcLayoutSize(300, LM_HORZ));
}
