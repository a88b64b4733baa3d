// The static splitter: panes made from a runtime class, found by row and
// column, and placed by the column sizes and their minimums.
#include <afxext.h>
#include <gtest/gtest.h>

namespace
{
class CPaneWnd : public CWnd
{
    DECLARE_DYNCREATE(CPaneWnd)
};
IMPLEMENT_DYNCREATE(CPaneWnd, CWnd)

CRect RectInParent(CWnd* wnd)
{
    CRect rc;
    wnd->GetWindowRect(&rc);
    ::MapWindowPoints(NULL, ::GetParent(wnd->m_hWnd), (POINT*)&rc, 2);
    return rc;
}

class Splitter : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), _T("splitter parent"), WS_OVERLAPPEDWINDOW,
                                      CRect(0, 0, 700, 500), NULL, 0));
        ASSERT_TRUE(m_splitter.CreateStatic(&m_parent, 1, 2));
        ASSERT_TRUE(m_splitter.CreateView(0, 0, RUNTIME_CLASS(CPaneWnd), CSize(100, 100), NULL));
        ASSERT_TRUE(m_splitter.CreateView(0, 1, RUNTIME_CLASS(CPaneWnd), CSize(100, 100), NULL));
    }
    void TearDown() override { m_parent.DestroyWindow(); }

    void Size(int width, int height) { m_splitter.MoveWindow(0, 0, width, height); }

    CWnd m_parent;
    CSplitterWnd m_splitter;
};

TEST_F(Splitter, PanesAreFoundByRowAndColumn)
{
    EXPECT_EQ(AFX_IDW_PANE_FIRST, m_splitter.IdFromRowCol(0, 0));
    EXPECT_EQ(AFX_IDW_PANE_FIRST + 1, m_splitter.IdFromRowCol(0, 1));
    EXPECT_EQ(AFX_IDW_PANE_FIRST + 16, m_splitter.IdFromRowCol(1, 0));
    CWnd* left = m_splitter.GetPane(0, 0);
    ASSERT_NE(nullptr, left);
    EXPECT_TRUE(left->IsKindOf(RUNTIME_CLASS(CPaneWnd)));
    EXPECT_EQ(m_splitter.IdFromRowCol(0, 1), m_splitter.GetPane(0, 1)->GetDlgCtrlID());
    EXPECT_EQ(nullptr, m_splitter.GetPane(1, 0));
    EXPECT_EQ(nullptr, m_splitter.GetPane(0, 2));
    // A taken cell, a cell outside and a class that is no window are refused.
    EXPECT_FALSE(m_splitter.CreateView(0, 0, RUNTIME_CLASS(CPaneWnd), CSize(1, 1), NULL));
    EXPECT_FALSE(m_splitter.CreateView(1, 0, RUNTIME_CLASS(CPaneWnd), CSize(1, 1), NULL));
    EXPECT_FALSE(m_splitter.CreateView(0, 0, RUNTIME_CLASS(CObject), CSize(1, 1), NULL));
}

TEST_F(Splitter, ColumnsTakeTheirIdealSizeUnlessBelowTheMinimum)
{
    // A 2-pixel border and 7-pixel gaps around the bar.
    const struct
    {
        int width, ideal, minimum;
        CRect left, right; // empty: hidden
    } cases[] = {
        {600, 230, 0, CRect(2, 2, 232, 398), CRect(239, 2, 598, 398)},
        {600, 230, 231, CRect(0, 0, 0, 0), CRect(9, 2, 598, 398)},
        {200, 230, 0, CRect(2, 2, 191, 398), CRect(0, 0, 0, 0)},
    };
    for (const auto& c : cases)
    {
        m_splitter.SetColumnInfo(0, c.ideal, c.minimum);
        Size(c.width, 400);
        m_splitter.RecalcLayout();
        int cur = -1, minimum = -1;
        m_splitter.GetColumnInfo(0, cur, minimum);
        EXPECT_EQ(c.left.Width(), cur) << c.width << " " << c.minimum;
        EXPECT_EQ(c.minimum, minimum);
        EXPECT_EQ(c.left, m_splitter.GetPaneRect(0, 0)) << c.width << " " << c.minimum;
        EXPECT_EQ(c.right, m_splitter.GetPaneRect(0, 1)) << c.width << " " << c.minimum;
        CWnd* panes[] = {m_splitter.GetPane(0, 0), m_splitter.GetPane(0, 1)};
        const CRect* expected[] = {&c.left, &c.right};
        for (int i = 0; i < 2; ++i)
        {
            const bool shown = (panes[i]->GetStyle() & WS_VISIBLE) != 0;
            EXPECT_EQ(!expected[i]->IsRectEmpty(), shown) << i;
            if (shown)
            {
                EXPECT_EQ(*expected[i], RectInParent(panes[i])) << i;
            }
        }
    }
}
} // namespace
