// The toolkit's start-up builds its process-wide objects and registers its
// messages; the teardown destroys them in an order where the paint manager
// outlives everything that may still reach it.
#include "ToolkitLifetime.h"

#include "ExtCmdManager.h"
#include "HookSink.h"
#include "HookSpy.h"
#include "PaintManager.h"
#include "RegisteredMessages.h"
#include "ResourceManager.h"
#include "PopupMenuSite.h"
#include "PopupMenuWnd.h"
#include "PopupTipWnd.h"
#include "SoundPlayer.h"

#include <afxwin.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

struct Destruction
{
    int nGroup;
    std::string strObject;
    bool bPaintManagerAlive;
    bool bCmdManagerAlive;
    bool bResourceManagerAlive;
};

std::vector<Destruction> g_log;

// One application object, as the program has one.
class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp(_T("ZvLifetimeTests")) {}
};
CTestApp theApp;

void LogDestruction(int nGroup, LPCSTR strObject)
{
    g_log.push_back({nGroup, strObject, g_PaintManagerHolderSlot.IsBuilt(), g_CmdManagerHolderSlot.IsBuilt(),
                     g_ResourceManagerHolderSlot.IsBuilt()});
}

bool AnyBuilt()
{
    return g_PaintManagerHolderSlot.IsBuilt() || g_CmdManagerHolderSlot.IsBuilt() ||
           g_ResourceManagerHolderSlot.IsBuilt() || CExtHookSpy::g_listSpies.IsBuilt() ||
           CExtHookSink::g_mapHookChains.IsBuilt() || g_SoundPlayerHolderSlot.IsBuilt() ||
           CExtSoundPlayer::g_SoundReadyEvent.IsBuilt() || CExtSoundPlayer::g_SoundLock.IsBuilt() ||
           g_PopupMenuSiteSlot.IsBuilt() || CExtPopupMenuWnd::g_listAllMenus.IsBuilt() ||
           CExtPopupMenuTipWnd::g_listAllTips.IsBuilt();
}

class ToolkitLifetimeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ExtToolkitTearDown();
        g_log.clear();
    }
    void TearDown() override { ExtToolkitTearDown(); }
};

} // namespace

TEST_F(ToolkitLifetimeTest, StartUpBuildsTheObjectsAndRegistersEveryMessage)
{
    ASSERT_FALSE(AnyBuilt());
    EXPECT_EQ(g_nExtRegisteredMessageCount, ExtToolkitStartUp());
    EXPECT_TRUE(g_PaintManagerHolderSlot.IsBuilt());
    EXPECT_TRUE(g_CmdManagerHolderSlot.IsBuilt());
    EXPECT_TRUE(g_ResourceManagerHolderSlot.IsBuilt());
    EXPECT_TRUE(CExtHookSpy::g_listSpies.IsBuilt());
    EXPECT_TRUE(CExtHookSink::g_mapHookChains.IsBuilt());
    EXPECT_TRUE(g_SoundPlayerHolderSlot.IsBuilt());
}

TEST_F(ToolkitLifetimeTest, TeardownRunsInOrderAndThePaintManagerOutlivesTheManagers)
{
    ExtToolkitStartUp();
    // Managers with content, so their destruction does real work.
    g_CmdManagerHolder->SetupProfile(_T("lifetime"));
    g_ResourceManagerHolder->SetLanguageSelection(true);

    ExtToolkitTearDown(&LogDestruction);

    const std::vector<std::pair<int, std::string>> expected = {
        {2, "hook-chain map"},         {2, "hook-spy list"},       {3, "resource manager holder"},
        {4, "command manager holder"}, {5, "sound-player holder"}, {5, "popup-menu site"},
        {5, "popup-menu list"},        {5, "tip-window list"},     {5, "sound-player event"},
        {5, "sound-player lock"},      {7, "paint manager holder"}};
    ASSERT_EQ(expected.size(), g_log.size());
    for (size_t i = 0; i < expected.size(); i++)
    {
        EXPECT_EQ(expected[i].first, g_log[i].nGroup) << i;
        EXPECT_EQ(expected[i].second, g_log[i].strObject) << i;
        // Every object before the paint manager holder goes while it exists.
        if (g_log[i].nGroup < 7)
        {
            EXPECT_TRUE(g_log[i].bPaintManagerAlive) << g_log[i].strObject;
        }
    }
    // The resource manager goes first of the managers, then the command manager.
    EXPECT_TRUE(g_log[2].bCmdManagerAlive);
    EXPECT_FALSE(g_log[3].bResourceManagerAlive);
    EXPECT_FALSE(g_log[4].bCmdManagerAlive);
    EXPECT_FALSE(AnyBuilt());
}

TEST_F(ToolkitLifetimeTest, TeardownDestroysOnlyWhatWasBuilt)
{
    // A program that ran no start-up and used only the paint manager.
    g_PaintManagerHolder.GetInstalled();
    ExtToolkitTearDown(&LogDestruction);
    ASSERT_EQ(1u, g_log.size());
    EXPECT_EQ("paint manager holder", g_log[0].strObject);

    // A second teardown has nothing left to destroy.
    g_log.clear();
    ExtToolkitTearDown(&LogDestruction);
    EXPECT_TRUE(g_log.empty());
}

int main(int argc, char** argv)
{
    AfxWinInit(::GetModuleHandle(NULL), NULL, ::GetCommandLine(), SW_SHOWNORMAL);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
