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
};

inline CString RectText(const CRect& r)
{
    CString text;
    text.Format(_T("%d,%d,%d,%d"), r.left, r.top, r.right, r.bottom);
    return text;
}
