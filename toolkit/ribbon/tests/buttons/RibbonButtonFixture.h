// A ribbon page with fixed group metrics and buttons of fixed sizes, so
// that group geometry can be checked to the pixel without a theme.
#pragma once

#include <afxwin.h>
#include <gtest/gtest.h>

#include "ribbon/ExtRibbonButtons.h"
#include "ribbon/ExtRibbonNode.h"
#include "ribbon/ExtRibbonPage.h"

// Group area 60 high, captions 10 high at the bottom, 2 pixels between groups.
class CFixedMetricsPage : public CExtRibbonPage
{
public:
    int GetGroupAreaHeight(const CExtRibbonButtonGroup*) const override { return 60; }
    int GetGroupCaptionHeight(const CExtRibbonButtonGroup*) const override { return 10; }
    bool IsGroupCaptionOnTop(const CExtRibbonButtonGroup*) const override { return false; }
    bool HasGroupCaption(const CExtRibbonButtonGroup*) const override { return true; }
    int GetButtonSpacing() const override { return 2; }
};

class CFixedButton : public CExtRibbonButton
{
public:
    CFixedButton(CExtToolControlBar* bar, int cx, int cy, UINT style = 0) : CExtRibbonButton(bar, 0, 0), m_fixed(cx, cy)
    {
        ModifyStyle(style & 0x1, ~style & 0x1); // id 0 alone would make a separator
    }
    CSize MeasureRibbonButton(CDC&, int) override { return m_fixed; }
    CRect GetRibbonMargins() const override { return CRect(0, 0, 0, 0); }
    CSize m_fixed;
};

// 12 + 14 * mode wide, 20 high: a group of three is 90, 62 or 44 wide.
class CModeButton : public CFixedButton
{
public:
    explicit CModeButton(CExtToolControlBar* bar) : CFixedButton(bar, 0, 0) {}
    CSize MeasureRibbonButton(CDC&, int mode) override
    {
        return CSize(12 + 14 * (mode < 0 ? GetRibbonSizeMode() : mode), 20);
    }
};

class CFixedTab : public CExtRibbonButtonTabPage
{
public:
    CFixedTab(CExtToolControlBar* bar, int cx) : CExtRibbonButtonTabPage(bar), m_cx(cx) {}
    CSize CalculateLayout(CDC&, CSize, bool) override { return m_size = CSize(m_cx, 20); }
    int m_cx;
};

// Margins 3, 2, 3, 2.
template <class Base> class CFixedGroup : public Base
{
public:
    explicit CFixedGroup(CExtToolControlBar* bar) : Base(bar) {}
    CRect GetRibbonMargins() const override { return CRect(3, 2, 3, 2); }
};

class RibbonGroupFixture : public testing::Test
{
protected:
    CFixedMetricsPage m_page;
    CClientDC m_dc{CWnd::GetDesktopWindow()};

    CFixedButton* Add(CExtBarButton* group, int cx, int cy, UINT style = 0)
    {
        CFixedButton* b = new CFixedButton(&m_page, cx, cy, style);
        group->ChildButtonInsertAt(group->ChildButtonGetCount(), b);
        return b;
    }
    CExtRibbonButtonDialogLauncher* AddLauncher(CExtBarButton* group)
    {
        CExtRibbonButtonDialogLauncher* b = new CExtRibbonButtonDialogLauncher(&m_page);
        group->ChildButtonInsertAt(group->ChildButtonGetCount(), b);
        return b;
    }
    // Puts the group on the page with three mode buttons, their nodes in a
    // group node under root (with the collapse level, unless negative).
    // Wrap in ASSERT_NO_FATAL_FAILURE.
    void AddModeGroup(CExtRibbonNode& root, CExtRibbonButtonGroup* group, int collapseLevel = -1)
    {
        CExtRibbonNodeGroup* node = new CExtRibbonNodeGroup(0, NULL, 0, _T("G"));
        if (collapseLevel >= 0)
            node->SetCollapseLevel(collapseLevel);
        root.InsertNode(NULL, node);
        group->SetCmdNode(node);
        ASSERT_TRUE(m_page.InsertSpecButton(-1, group, false));
        for (int c = 0; c < 3; c++)
        {
            CExtRibbonNode* child = new CExtRibbonNode(0, 0);
            node->InsertNode(NULL, child);
            CModeButton* button = new CModeButton(&m_page);
            button->SetCmdNode(child);
            group->ChildButtonInsertAt(c, button);
        }
    }
};

inline CString RectText(const CRect& r)
{
    CString text;
    text.Format(_T("%d,%d,%d,%d"), r.left, r.top, r.right, r.bottom);
    return text;
}
