// The quick access toolbar's commands, sent to the bar as the menu sends them.
#include "RibbonQuickAccessFixture.h"
#include "ResourceManager.h"

// In the strings from Describe(), parentheses mark a default entry that is hidden and a star marks
// a user's copy, so "(301) 101*" reads as default 301 hidden, followed by a copy of 101.
TEST_F(RibbonQuickAccessTest, AddCopiesTheCommandAndRemoveDeletesTheCopyButHidesADefault)
{
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    ASSERT_STREQ(_T("301"), Describe());
    Command(kAdd, IndexOf(102));
    EXPECT_STREQ(_T("301 102*"), Describe());
    // The command uses up its target: it is -1 again afterwards, so a later command cannot act on
    // a stale button.
    EXPECT_EQ(-1, m_pBar->GetContextMenuTarget());
    // The copy lives in the collection, marked, without size rules; the
    // content-expand button stays last.
    ASSERT_EQ(2, m_tree.quick->GetNodeCount());
    // Node 0 is the default 301, so the copy of 102, added after it, is node 1.
    auto* copy = DYNAMIC_DOWNCAST(CExtRibbonNode, m_tree.quick->GetNodeAt(1));
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(0u, copy->GetFlags() & CExtRibbonNode::nodeQuickAccessUser);
    EXPECT_EQ(0, copy->GetSizeRulesReadOnly().GetSize());
    EXPECT_EQ((CExtBarButton*)m_pBar->GetQuickAccessExpandButton(),
              m_pBar->GetQuickAccessButton(m_pBar->GetQuickAccessButtonCount() - 1));

    // A quick access button itself and stale targets add nothing.
    for (int target : {QuickIndex(0), -1, 9999})
    {
        // The three targets are the toolbar's own entry 301, no target at all, and an index past
        // the last button.
        Command(kAdd, target);
        EXPECT_STREQ(_T("301 102*"), Describe()) << target;
    }

    // Position 1 holds the user's copy, so its node is deleted and the count falls from 2 to 1.
    Command(kRemove, QuickIndex(1));
    EXPECT_STREQ(_T("301"), Describe());
    EXPECT_EQ(1, m_tree.quick->GetNodeCount());
    // Position 0 is a default. Its node has to stay in the collection, or a reset would have
    // nothing to show again.
    Command(kRemove, QuickIndex(0));
    EXPECT_STREQ(_T("(301)"), Describe());
    EXPECT_EQ(1, m_tree.quick->GetNodeCount());
    // A button outside the toolbar is not removed.
    Command(kRemove, IndexOf(101));
    EXPECT_STREQ(_T("(301)"), Describe());
    EXPECT_TRUE(m_pBar->GetButtonPtr(IndexOf(101))->IsVisible());
}

TEST_F(RibbonQuickAccessTest, FirstUserCommandCreatesTheContentExpandButton)
{
    m_tree.quick->RemoveNodes();
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    ASSERT_EQ(nullptr, m_pBar->GetQuickAccessExpandButton());
    // Counted before the first command, because that one command adds two buttons: the copy of 102
    // and the content-expand button behind it.
    const int buttons = m_pBar->GetButtonsCount();
    Command(kAdd, IndexOf(102));
    EXPECT_STREQ(_T("102*"), Describe());
    ASSERT_NE(nullptr, m_pBar->GetQuickAccessExpandButton());
    EXPECT_EQ(2, m_pBar->GetQuickAccessButtonCount());
    EXPECT_EQ(buttons + 2, m_pBar->GetButtonsCount());
    EXPECT_EQ((CExtBarButton*)m_pBar->GetQuickAccessExpandButton(), m_pBar->GetQuickAccessButton(1));
}

TEST_F(RibbonQuickAccessTest, ResetAsksFirstAndRestoresTheDefaults)
{
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    Command(kAdd, IndexOf(101));
    Command(kRemove, QuickIndex(0));
    // One hidden default and one copy give the reset both kinds of change to undo.
    ASSERT_STREQ(_T("(301) 101*"), Describe());
    const struct
    {
        UINT answer;
        LPCTSTR after;
    } cases[] = {{IDNO, _T("(301) 101*")}, {IDYES, _T("301")}};
    // The refusal has to run first, since the Yes round destroys the customised state that the No
    // round expects to find unchanged.
    for (const auto& c : cases)
    {
        // The answerer must exist before the command is sent, because a message box holds up its
        // caller until it is answered.
        MessageBoxAnswer box(_T("Reset Customizations"), c.answer);
        Command(kReset);
        EXPECT_TRUE(box.Seen()) << c.answer;
        EXPECT_STREQ(c.after, Describe()) << c.answer;
    }
    // Yes deleted the copy of 101 and showed 301 again, so only the default's node is left.
    EXPECT_EQ(1, m_tree.quick->GetNodeCount());
}

// A question or caption that cannot be loaded cancels the reset: no box is
// shown (one would be answered Yes) and the entries stay as they were.
TEST_F(RibbonQuickAccessTest, ResetWithoutItsQuestionOrCaptionStringCancels)
{
    struct CMissingString : CExtResourceManager
    {
        UINT m_missing;
        explicit CMissingString(UINT missing) : m_missing(missing) {}
        using CExtResourceManager::LoadString;
        // Fails for the one chosen id without loading anything; other ids load as usual, so each
        // round lacks exactly one string.
        bool LoadString(CString& text, UINT id, WORD* language, HINSTANCE* module) override
        {
            return id != m_missing && CExtResourceManager::LoadString(text, id, language, module);
        }
    };
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    Command(kAdd, IndexOf(101));
    Command(kRemove, QuickIndex(0));
    ASSERT_STREQ(_T("(301) 101*"), Describe());
    for (UINT missing : {30517u, 30518u})
    {
        g_ResourceManagerHolder.Install(new CMissingString(missing));
        {
            MessageBoxAnswer box(_T("Reset Customizations"), IDYES);
            Command(kReset);
        }
        // Takes the failing manager out before the next round and before later tests load strings.
        g_ResourceManagerHolder.Install(NULL);
        EXPECT_STREQ(_T("(301) 101*"), Describe()) << missing;
        EXPECT_EQ(2, m_tree.quick->GetNodeCount()) << missing;
    }
}

TEST_F(RibbonQuickAccessTest, PlaceBelowAboveAndMinimizeToggle)
{
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    ASSERT_TRUE(m_pBar->IsQuickAccessAbove());
    EXPECT_EQ(0, m_pBar->GetQuickAccessBelowHeight());
    // Placing the toolbar does not need target 3; it is passed so that the check for -1 below has
    // something to see cleared.
    Command(kBelow, 3);
    EXPECT_FALSE(m_pBar->IsQuickAccessAbove());
    EXPECT_GT(m_pBar->GetQuickAccessBelowHeight(), 0);
    EXPECT_EQ(-1, m_pBar->GetContextMenuTarget());
    Command(kAbove);
    EXPECT_TRUE(m_pBar->IsQuickAccessAbove());
    // The ribbon starts expanded, so the first toggle minimises it and the second brings it back.
    for (bool expanded : {false, true})
    {
        Command(kMinimize, 3);
        EXPECT_EQ(expanded, m_pBar->IsRibbonExpanded());
        EXPECT_EQ(expanded, m_pBar->GetGroupButton(0)->IsVisible());
        EXPECT_EQ(-1, m_pBar->GetContextMenuTarget());
    }
}
