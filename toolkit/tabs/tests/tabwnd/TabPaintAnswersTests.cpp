// The drawing layer asks about a real tab window through its queries: the
// window is known as a tab window with its own style word, anything else is
// not, and a look that reads the style follows it.
#include <afxwin.h>
#include <gtest/gtest.h>

#include "ExtTabWnd.h"
#include "PaintManager.h"
#include "paint/PaintSubjectQueries.h"

TEST(TabPaintAnswers, ARealTabWindowAnswersItsKindAndStyleAndTheLooksFollowIt)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), _T("answers"), WS_POPUP, CRect(0, 0, 300, 100), NULL, 0));
    CExtTabWnd tab;
    ASSERT_TRUE(tab.Create(&parent, CRect(0, 0, 200, 30), 100, WS_CHILD | WS_VISIBLE,
                           __ETWS_ORIENT_BOTTOM | __ETWS_HIDE_ICONS));
    CExtPaintSubjectQueries& q = ExtPaintSubjectQueries();
    EXPECT_TRUE(q.IsTabWnd(&tab));
    EXPECT_EQ(&tab, q.GetTabWndObject(&tab));
    EXPECT_EQ(tab.GetTabWndStyle(), q.GetTabWndStyle(&tab));
    EXPECT_EQ(DWORD(__ETWS_ORIENT_BOTTOM | __ETWS_HIDE_ICONS),
              q.GetTabWndStyle(&tab) & (__ETWS_ORIENT_MASK | __ETWS_HIDE_ICONS));
    // Neither another window nor nothing is a tab window.
    EXPECT_FALSE(q.IsTabWnd(&parent));
    EXPECT_FALSE(q.IsTabWnd(NULL));
    EXPECT_EQ(0u, q.GetTabWndStyle(&parent));

    // The Studio 2005 look indents a strip in group mode, read through the window's style.
    CExtPaintManagerStudio2005 studio;
    struct
    {
        DWORD add, remove;
        int indent;
    } rows[] = {{__ETWS_GROUPED, 0, 3}, {0, __ETWS_GROUPED, 0}};
    for (const auto& row : rows)
    {
        tab.ModifyTabWndStyle(row.remove, row.add);
        EXPECT_EQ(tab.GetTabWndStyle(), q.GetTabWndStyle(&tab));
        int indent = -1, gap = -1, edge = -1;
        studio.GetTabStripMargins(&tab, indent, gap, edge);
        EXPECT_EQ(row.indent, indent) << row.add;
    }
    tab.DestroyWindow();
    parent.DestroyWindow();
}
