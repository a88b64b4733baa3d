// Saving and loading the customization state through an archive.
#include <set>
#include <utility>
#include <vector>

#include "PopupMenuWnd.h"
#include "SiteFixture.h"
#include "../custmodel/TreeTestUtil.h"

namespace
{
typedef std::vector<BYTE> Bytes;

// A refused store is reported as a non-fatal failure, so the caller still goes on with the bytes
// that were written.
Bytes Store(CSiteFrame& site)
{
    return StoredBytes([&](CArchive& ar) { EXPECT_TRUE(site.SerializeState(ar)); });
}

// The bytes come by value because CMemFile wants a writable buffer and the tests hold const ones.
// The file works directly on the vector's storage without owning it, so the vector has to live
// until the archive is closed. Exceptions are not caught here and reach the calling test.
bool Load(CSiteFrame& site, Bytes bytes)
{
    CMemFile file(bytes.data(), (UINT)bytes.size());
    CArchive ar(&file, CArchive::load);
    const bool ok = site.SerializeState(ar);
    ar.Close();
    return ok;
}

int UserBarCount(CSiteFrame& site)
{
    CExtCustomizeSite::BarList_t users;
    site.GetToolbarLists(NULL, &users);
    return (int)users.GetCount();
}

Bytes NodeBytes(CExtCustomizeCmdTreeNode* node)
{
    return StoreObject(*node);
}

// What a load must bring back; the key map's order is the map's own.
struct Snapshot
{
    Bytes variant, bar;
    std::set<std::pair<DWORD, UINT>> keys;
    int buttons = 0;
    // A vector, so the order of the user bars counts when two snapshots are compared, unlike that
    // of the keys.
    std::vector<std::pair<CString, Bytes>> userBars;
};

class StateTest : public testing::Test, public SiteFixture
{
protected:
    void SetUp() override { Create(); }
    void TearDown() override { Destroy(); }
    // A customized frame: a shorter tool bar, a new key, a user bar.
    void Customize()
    {
        // The node is shortened first and the bar then emptied and refilled from it, so that the
        // tree and the window's buttons, which Take reads separately, agree.
        CExtCustomizeCmdTreeNode* current = pFrame->GetToolbarNode(pBar);
        current->RemoveNodes(0, 2);
        pBar->RemoveAllButtons();
        pBar->SetButtons(current);
        CExtCustomizeSite::CCmdKeyInfo key;
        key.m_bVirtKey = 1;
        key.m_bCtrl = 1;
        // For a letter, the virtual key code is its upper-case character, so this is Ctrl+J.
        key.m_nKey = 'J';
        pFrame->MenuInfoGetDefault()->AssignKey(ID_S_OPEN, key);
        CExtToolControlBar* user = pFrame->ToolbarCreate(_T("&Trips"), 0);
        ASSERT_NE(user, nullptr);
        pFrame->GetToolbarNode(user)->InsertNode(pFrame, pFrame->CreateCmdNode(ID_S_OPEN, ID_S_OPEN), -1);
    }

public:
    static Snapshot Take(StateTest& t)
    {
        Snapshot s;
        CExtCustomizeSite::MENU_INFO* variant = t.pFrame->MenuInfoGetDefault();
        s.variant = NodeBytes(variant->GetNode(false));
        const auto& keys = variant->GetKey2CmdMap();
        for (POSITION pos = keys.GetStartPosition(); pos != NULL;)
        {
            DWORD key = 0;
            UINT cmd = 0;
            keys.GetNextAssoc(pos, key, cmd);
            s.keys.insert({key, cmd});
        }
        s.bar = NodeBytes(t.pFrame->GetToolbarNode(t.pBar));
        s.buttons = t.pBar->GetButtonsCount();
        CExtCustomizeSite::BarList_t users;
        t.pFrame->GetToolbarLists(NULL, &users);
        for (POSITION pos = users.GetHeadPosition(); pos != NULL;)
        {
            CExtControlBar* bar = users.GetNext(pos);
            CString name;
            bar->GetWindowText(name);
            s.userBars.push_back({name, NodeBytes(t.pFrame->GetToolbarNode(bar))});
        }
        return s;
    }
};
} // namespace

TEST_F(StateTest, StoredStateLoadsIntoAFreshFrameBuiltTheSameWay)
{
    // The baseline shows that Customize changes what is stored; without it the round trip could
    // pass with nothing to bring back.
    const Bytes untouched = Store(*pFrame);
    Customize();
    const Bytes customized = Store(*pFrame);
    EXPECT_NE(customized, untouched);
    const Snapshot before = Take(*this);

    // The snapshot holds copies rather than pointers into the frame, so it outlives the old frame
    // and can be compared with the new one.
    Destroy();
    Create();
    ASSERT_TRUE(Load(*pFrame, customized));
    const Snapshot after = Take(*this);
    EXPECT_EQ(after.variant, before.variant);
    EXPECT_EQ(after.keys, before.keys);
    EXPECT_EQ(after.bar, before.bar);
    EXPECT_EQ(after.buttons, before.buttons);
    EXPECT_EQ(after.userBars, before.userBars);
    EXPECT_EQ(Store(*pFrame).size(), customized.size());
}

TEST_F(StateTest, TheOptionWordsWrittenFollowTheFlags)
{
    pFrame->CustomizeFlags() = 0x0F;
    const size_t bare = Store(*pFrame).size();
    // Sizes are relative to flags 0x0F. Bit 0x20 adds 12 bytes; with it set, 0x40 takes 4 off
    // (0x6F gives 8), 0x80 takes 8 off (0xAF gives 4), and both together leave nothing extra
    // (0xEF).
    const struct
    {
        DWORD flags;
        size_t extra;
    } cases[] = {{0x2F, 12}, {0x6F, 8}, {0xAF, 4}, {0xEF, 0}};
    for (const auto& c : cases)
    {
        pFrame->CustomizeFlags() = c.flags;
        EXPECT_EQ(Store(*pFrame).size(), bare + c.extra) << std::hex << c.flags;
    }
}

TEST_F(StateTest, AStoredAnimationTypeOfElevenLeavesTheCurrentOne)
{
    const int saved = CExtPopupMenuWnd::g_nMenuAnimationType;
    for (int stored : {5, 11})
    {
        CExtPopupMenuWnd::g_nMenuAnimationType = stored;
        const Bytes bytes = Store(*pFrame);
        // A value different from both stored ones tells the outcomes apart: 5 must replace the 3,
        // while 11 must leave it.
        CExtPopupMenuWnd::g_nMenuAnimationType = 3;
        ASSERT_TRUE(Load(*pFrame, bytes));
        EXPECT_EQ(CExtPopupMenuWnd::g_nMenuAnimationType, stored == 11 ? 3 : stored);
    }
    CExtPopupMenuWnd::g_nMenuAnimationType = saved;
}

// The archive's variant count is checked before the user's bars are touched.
TEST_F(StateTest, AnotherVariantCountFailsAndLeavesBarsAndTreesAlone)
{
    Customize();
    const Bytes before = Store(*pFrame);
    // The archive is written while the frame has two variants. Removing the second again leaves a
    // frame with one, so the counts differ on loading.
    ASSERT_TRUE(pFrame->MenuInfoAdd(pFrame, _T("Other"), IDR_SITE_MENU));
    const Bytes twoVariants = Store(*pFrame);
    pFrame->MenuInfoRemove(1, 1);
    ASSERT_EQ(pFrame->MenuInfoGetCount(), 1);

    EXPECT_FALSE(Load(*pFrame, twoVariants));
    EXPECT_EQ(UserBarCount(*pFrame), 1);
    EXPECT_EQ(Store(*pFrame), before);

    // Load is not used here because SerializeState needs its second argument set: the mismatch
    // that returned false above must then throw.
    CMemFile file(const_cast<BYTE*>(twoVariants.data()), (UINT)twoVariants.size());
    CArchive ar(&file, CArchive::load);
    bool thrown = false;
    try
    {
        pFrame->SerializeState(ar, true);
    }
    catch (CArchiveException* e)
    {
        thrown = true;
        // MFC exceptions caught by pointer are released by the handler.
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}
