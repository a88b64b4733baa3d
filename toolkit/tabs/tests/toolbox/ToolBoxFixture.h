// A tool box on a real, shown parent window, with helpers that build groups
// and items and a subclass that records what the box tells its overridables.
// Group switches run without pauses between frames.
#pragma once

#include <afxwin.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ExtToolBoxWnd.h"

void PrintTo(const CRect& r, std::ostream* os);

class RecordingToolBox : public CExtToolBoxWnd
{
public:
    typedef TOOLBOX_ITEM_DATA Item;
    std::vector<Item*> clicked;
    std::vector<int> switchPercents; // the percent of each painted switch frame
    int destroyAtFrame = 0;
    bool destroying = false;

    bool CanHover() override { return m_hWndEditor == NULL; }
    void OnItemClick(Item* item) override { clicked.push_back(item); }
    void UpdateToolBoxWnd(bool updateNow, bool bring) override
    {
        CExtToolBoxWnd::UpdateToolBoxWnd(updateNow, bring);
        if (!updateNow || !IsSwitchAnimating() || GetSafeHwnd() == NULL || destroying)
            return;
        switchPercents.push_back(m_nAnimationPercent);
        if ((int)switchPercents.size() == destroyAtFrame)
        {
            // The window's own messages while it goes are no frames.
            destroying = true;
            DestroyWindow();
        }
    }
};

class ToolBoxTest : public ::testing::Test
{
protected:
    typedef CExtToolBoxWnd::TOOLBOX_ITEM_DATA Item;

    void SetUp() override
    {
        CExtToolBoxWnd::g_nGroupSwitchStepTime = 0;
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), _T("tool box parent"), WS_POPUP | WS_VISIBLE,
                                      CRect(0, 0, 400, 400), NULL, 0));
        m_parent.SetForegroundWindow();
    }
    void TearDown() override
    {
        m_box.reset();
        m_parent.DestroyWindow();
        CExtToolBoxWnd::g_nGroupSwitchStepTime = 10;
    }
    void Make(DWORD style = CExtToolBoxWnd::kDefaultStyle, int width = 120, int height = 300)
    {
        m_box.reset(new RecordingToolBox);
        ASSERT_TRUE(m_box->Create(&m_parent, CRect(0, 0, width, height), 1, WS_CHILD | WS_VISIBLE, style));
    }
    Item* Group(LPCTSTR text, bool list = true)
    {
        Item* g = m_box->ItemInsert(NULL, text);
        if (!list)
            g->ModifyItemStyle(0, Item::kList);
        return g;
    }
    std::vector<Item*> Fill(Item* group, int count)
    {
        std::vector<Item*> items;
        for (int i = 0; i < count; ++i)
            items.push_back(m_box->ItemInsert(group, _T("item")));
        return items;
    }
    void Lay() { m_box->UpdateToolBoxWnd(true, false); }
    CRect Rect(Item* item) { return m_box->GetItemRect(item); }
    LPARAM At(const CRect& r) { return MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y); }

    CWnd m_parent;
    std::unique_ptr<RecordingToolBox> m_box;
};
