// The page layout with fixed metrics: group reduction right to left with
// and without the width cache, and the tab line's shrinking tabs.
#include "RibbonButtonFixture.h"

#include <memory>
#include <string>

namespace
{
class RibbonLayoutTest : public RibbonGroupFixture
{
protected:
    CExtRibbonNode m_root;

    void SetUp() override
    {
        for (int g = 0; g < 3; g++)
            ASSERT_NO_FATAL_FAILURE(AddModeGroup(m_root, new CFixedGroup<CExtRibbonButtonGroup>(&m_page)));
        m_page.ComputeSizeLevelRange();
    }
    // "LLM": the size mode of each group's last button.
    std::string Modes()
    {
        std::string text;
        for (int g = 0; g < m_page.GetGroupButtonCount(); g++)
            text += "SML"[m_page.GetGroupButton(g)->ChildButtonGetAt(0)->GetRibbonSizeMode()];
        return text;
    }
    void Layout(int width) { m_page.LayoutInClient(m_dc, CRect(0, 0, width, 100)); }
};

TEST_F(RibbonLayoutTest, GroupsShrinkFromTheRightUntilTheyFit)
{
    const struct
    {
        int width;
        const char* cached;
        const char* uncached;
    } cases[] = {
        {400, "LLL", "LLL"},
        {276, "LLL", "LLL"},
        {250, "LLM", "LLM"},
        // The cache restarts at the level it reached, where every group
        // takes that level at once.
        {220, "MMM", "LMM"},
        {200, "MMM", "MMM"},
        {140, "SSS", "SSS"},
        {400, "LLL", "LLL"},
    };
    for (bool cache : {true, false})
    {
        m_page.EnableLayoutCache(cache);
        for (const auto& c : cases)
        {
            Layout(c.width);
            EXPECT_EQ(cache ? c.cached : c.uncached, Modes())
                << "width " << c.width << (cache ? " cached" : " uncached");
        }
    }
}

TEST_F(RibbonLayoutTest, NarrowingWithSpareRoomChangesNothing)
{
    Layout(255); // needs 248
    const CRect before = m_page.GetGroupButton(2)->Rect();
    ASSERT_EQ("LLM", Modes());
    Layout(250);
    EXPECT_EQ("LLM", Modes());
    EXPECT_EQ(before, m_page.GetGroupButton(2)->Rect());
    // Widening restores the largest sizes in one layout.
    Layout(600);
    EXPECT_EQ("LLL", Modes());
}

TEST_F(RibbonLayoutTest, TabsShrinkToTwentyAndSeparatorsShowHowMuch)
{
    const struct
    {
        int tabs, natural, right, each, intensity;
    } cases[] = {
        {10, 60, 300, 30, 255 - MulDiv(300, 255, 600)},
        {10, 60, 100, 20, 255 - MulDiv(100, 255, 600)},
        {3, 60, 300, 60, 0},
        {4, 60, 200, 50, 0},                            // 255 - 212 is not above 64
        {10, 20, 100, 20, 255 - MulDiv(100, 255, 200)}, // counted as shrinkable, never shrunk
    };
    for (const auto& c : cases)
    {
        CFixedMetricsPage page;
        for (int i = 0; i < c.tabs; i++)
            ASSERT_TRUE(page.InsertSpecButton(-1, new CFixedTab(&page, c.natural), false));
        page.PlaceTabLine(m_dc, 0, 0, c.right, 24);
        for (int i = 0; i < c.tabs; i++)
            EXPECT_EQ(c.each, page.GetTabPageButton(i)->Rect().Width()) << c.right << " tab " << i;
        EXPECT_EQ(c.each * (c.tabs - 1), page.GetTabPageButton(c.tabs - 1)->Rect().left);
        EXPECT_EQ(c.intensity, page.GetTabSeparatorIntensity()) << c.right;
    }
}
} // namespace
