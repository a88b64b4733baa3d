// The menu bar: buttons built from the frame's menu, the frame kept
// menu-less, folded rebuilds, the keyboard tracking mode and the themed
// system menu.
#include <algorithm>

#include "MenuBarFixture.h"
#include "PopupMenuWnd.h"
#include "ResourceManager.h"

BEGIN_MESSAGE_MAP(CMenuTestFrame, CFrameWnd)
    ON_COMMAND_RANGE(ID_MB_NEW, ID_MB_ZOOM, OnAny)
    ON_UPDATE_COMMAND_UI_RANGE(ID_MB_NEW, ID_MB_ZOOM, OnUpdateAny)
END_MESSAGE_MAP()

namespace
{
// Counts the rebuilds of a menu bar.
class CCountingMenuBar : public CExtMenuControlBar
{
public:
    int m_nUpdates = 0;
    bool UpdateMenuBar(bool bRelayout = true) override
    {
        m_nUpdates++;
        return CExtMenuControlBar::UpdateMenuBar(bRelayout);
    }
};

std::vector<UINT> ButtonIds(CExtToolControlBar* bar)
{
    std::vector<UINT> ids;
    for (int i = 0; i < bar->GetButtonsCount(); i++)
        ids.push_back(bar->GetButtonID(i));
    return ids;
}

std::vector<CString> ButtonTexts(CExtToolControlBar* bar)
{
    std::vector<CString> texts;
    for (int i = 0; i < bar->GetButtonsCount(); i++)
        texts.push_back(bar->GetButtonPtr(i)->GetText());
    return texts;
}

CExtPopupMenuWnd* OpenPopup()
{
    return nullptr;
}
} // namespace

// Wine turns the release of a lone Alt into SC_KEYMENU in its default
// handling; the bar's tracking mode must survive it on a menu-less frame.
TEST_F(MenuBarTest, ALoneAltHighlightsTheFirstButtonAndASecondAltReturnsToIdle)
{
    Create();
    ASSERT_EQ(NULL, ::GetMenu(pFrame->m_hWnd));
    Tap(VK_MENU);
    EXPECT_TRUE(pBar->IsTrackingMode());
    EXPECT_EQ(0, pBar->GetTrackingIndex());
    EXPECT_TRUE(Pressed(0));
    EXPECT_FALSE(CExtPopupMenuWnd::IsMenuTracking());
    EXPECT_EQ(NULL, ::GetMenu(pFrame->m_hWnd));
    EXPECT_EQ(0, std::count(pFrame->m_sysCommands.begin(), pFrame->m_sysCommands.end(), (UINT)SC_KEYMENU));

    Tap(VK_MENU);
    EXPECT_FALSE(pBar->IsTrackingMode());
    EXPECT_EQ(-1, pBar->GetTrackingIndex());
    EXPECT_FALSE(Pressed(0));
}
