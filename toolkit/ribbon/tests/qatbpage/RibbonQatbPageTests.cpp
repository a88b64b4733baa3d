// The quick access page of the ribbon options on the test bar: its lists,
// editing, reset, and what OK and Cancel do to the bar.
#include "../quickaccess/RibbonQuickAccessFixture.h"
#include "ribbon/ExtRibbonOptionsQATB.h"
#include "toolbars/ExtCustomizeTips.h"

#include <memory>

// A collection whose stored form cannot be read back.
class CUnreadableQuick : public CExtRibbonNodeQuickAccessButtonsCollection
{
    // An archive stores the class that GetRuntimeClass reports. Without its own serial declaration
    // this type would be written as its base, read back as a plain collection, and the load would
    // succeed.
    DECLARE_SERIAL(CUnreadableQuick)
public:
    void Serialize(CArchive& ar) override
    {
        // Throws on loading only, so the storing half of a clone succeeds and the failure comes
        // while reading back.
        if (ar.IsLoading())
            AfxThrowArchiveException(CArchiveException::genericException);
        CExtRibbonNodeQuickAccessButtonsCollection::Serialize(ar);
    }
};
IMPLEMENT_SERIAL(CUnreadableQuick, CExtRibbonNodeQuickAccessButtonsCollection, 1)

namespace
{
typedef CExtRibbonOptionsPageCustomizeQATB Page;

// Hands the page whichever bar the test chooses. The pointer must be set before LoadFromRibbon;
// null stands for a page without a bar.
class CTestQuickPage : public Page
{
public:
    CExtRibbonBar* m_pTestBar = nullptr;
    CExtRibbonBar* GetRibbonBar() override { return m_pTestBar; }
};

// The basic ids of count nodes, "101 102".
template <typename At> CString JoinIds(int count, At at)
{
    CString text;
    for (int i = 0; i < count; i++)
    {
        CString part;
        // A node has two ids and false picks the first: the node built with 401 and 402 further
        // down gives 401 here and 402 for true.
        part.Format(_T("%u"), at(i)->GetCmdID(false));
        // The space goes in front of every part but the first, so no nodes give an empty string,
        // which the tests compare with _T("").
        text += (text.IsEmpty() ? _T("") : _T(" ")) + part;
    }
    return text;
}
CString Ids(CExtCustomizeCommandListBox& list)
{
    return JoinIds(list.GetCount(), [&](int i) { return list.GetCmdNode(i); });
}

class RibbonQatbPageTest : public RibbonQuickAccessTest
{
protected:
    // Tests that open a page more than once destroy the previous page's window before the next
    // Open.
    CTestQuickPage* m_pPage = nullptr;

    // The page on the bar's current state, loaded as the dialog loads it.
    ::testing::AssertionResult Open()
    {
        m_pPage = new CTestQuickPage;
        // Set before LoadFromRibbon, which fails without a bar.
        m_pPage->m_pTestBar = m_pBar;
        if (!m_pPage->Create(Page::IDD, m_pFrame))
            return ::testing::AssertionFailure() << "no page";
        if (!m_pPage->LoadFromRibbon())
            return ::testing::AssertionFailure() << "not loaded";
        return ::testing::AssertionSuccess();
    }
    // A control's notification, as the control sends it.
    void Notify(UINT id, UINT code)
    {
        // Sent straight to the page, so its handler runs even when the control is disabled. The
        // move test relies on this to press Up on an entry that is already first.
        m_pPage->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)m_pPage->GetDlgItem(id)->m_hWnd);
        PumpPending();
    }
    void Click(UINT id) { Notify(id, BN_CLICKED); }
    void Category(int i)
    {
        // SetCurSel does not raise CBN_SELCHANGE by itself, so the notification is sent by hand to
        // make the page refill the available list.
        m_pPage->GetCategoryCombo().SetCurSel(i);
        Notify(Page::IDC_CATEGORY, CBN_SELCHANGE);
    }
    // Adds the command from the available list of category 0 or "All commands".
    void Add(UINT id)
    {
        // The last category is "All commands", so a command of any tab can be found: 201 is
        // missing from category 0, which lists only 101 and 102.
        Category(m_pPage->GetCategoryCombo().GetCount() - 1);
        auto& list = m_pPage->GetAvailableList();
        // The id must be in the list. Switching the category selects row 0, and an unmatched id
        // would leave that row selected for the Add click.
        for (int i = 0; i < list.GetCount(); i++)
            if (list.GetCmdNode(i)->GetCmdID(false) == id)
                list.SetCurSel(i);
        Click(Page::IDC_ADD);
    }
    // The ids of the edited copy's entries.
    CString Edited()
    {
        // Reads the copy's nodes and not the list box, so a test can compare the two.
        CExtCustomizeCmdTreeNode* copy = m_pPage->GetEditedCopy();
        return JoinIds(copy->GetNodeCount(), [&](int i) { return copy->GetNodeAt(i); });
    }
    bool Enabled(UINT id) { return m_pPage->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
};

TEST_F(RibbonQatbPageTest, TheMemoryCloneKeepsEachNodesClassAndFailsWholeWhenUnreadable)
{
    // The page edits such a clone; the command tree copies its children the same way.
    CExtCustomizeCmdTreeNode* quick = m_tree.quick;
    // The caller owns the clone, so it is held in a unique_ptr from the start.
    std::unique_ptr<CObject> clone(ExtCloneSerializable(quick));
    auto* copy = DYNAMIC_DOWNCAST(CExtRibbonNodeQuickAccessButtonsCollection, clone.get());
    ASSERT_NE(nullptr, copy);
    ASSERT_EQ(quick->GetNodeCount(), copy->GetNodeCount());
    for (int i = 0; i < quick->GetNodeCount(); i++)
    {
        EXPECT_EQ(quick->GetNodeAt(i)->GetRuntimeClass(), copy->GetNodeAt(i)->GetRuntimeClass()) << i;
        EXPECT_EQ(quick->GetNodeAt(i)->GetCmdID(false), copy->GetNodeAt(i)->GetCmdID(false)) << i;
        // The clone must hold nodes of its own; a shared node would let an edit on the page reach
        // the bar's tree.
        EXPECT_NE(quick->GetNodeAt(i), copy->GetNodeAt(i)) << i;
    }
    CUnreadableQuick unreadable;
    // The archive exception must not leave the function, and no half-read collection may come
    // back: the result is null.
    EXPECT_EQ(nullptr, ExtCloneSerializable(&unreadable));
}

TEST_F(RibbonQatbPageTest, CommandsAreListedByTabPageAndAllTogether)
{
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    ASSERT_TRUE(Open());
    CExtComboBoxBase& combo = m_pPage->GetCategoryCombo();
    // "All commands" joins the lists of both tabs in tab order. The quick access default 301
    // belongs to neither tab and is not listed.
    const struct
    {
        LPCTSTR entry, ids;
    } cases[] = {{_T("Home Tab"), _T("101 102")}, {_T("View Tab"), _T("201")}, {_T("All commands"), _T("101 102 201")}};
    ASSERT_EQ((int)std::size(cases), combo.GetCount());
    // Checked before any notification is sent: loading alone must select the first category and
    // fill its list.
    EXPECT_EQ(0, combo.GetCurSel());
    EXPECT_STREQ(_T("101 102"), Ids(m_pPage->GetAvailableList()));
    for (int i = 0; i < (int)std::size(cases); i++)
    {
        CString entry;
        combo.GetLBText(i, entry);
        EXPECT_STREQ(cases[i].entry, entry);
        Category(i);
        EXPECT_STREQ(cases[i].ids, Ids(m_pPage->GetAvailableList())) << i;
        // Each switch selects the first row, so Add has a command to work on straight away.
        EXPECT_EQ(0, m_pPage->GetAvailableList().GetCurSel());
    }
    EXPECT_STREQ(_T("301"), Edited());
    EXPECT_EQ(BST_UNCHECKED, m_pPage->GetBelowCheck().GetCheck());
    // The right-hand label and combo and Modify never show.
    for (UINT id : {Page::IDC_EDITED_LABEL, Page::IDC_EDITED_COMBO, Page::IDC_MODIFY})
        EXPECT_FALSE(m_pPage->GetDlgItem(id)->IsWindowVisible()) << id;
    EXPECT_FALSE(Enabled(Page::IDC_MODIFY));
}

TEST_F(RibbonQatbPageTest, AddRemoveAndMoveEditTheCopyOnlyAndKeepButtonStates)
{
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    ASSERT_TRUE(Open());
    auto& edited = m_pPage->GetEditedList();
    // The copy still equals the defaults, so there is nothing to reset.
    EXPECT_FALSE(Enabled(Page::IDC_RESET));
    Add(201);
    Add(102);
    // Each goes after the selection and is selected.
    ASSERT_STREQ(_T("301 201 102"), Edited());
    EXPECT_EQ(2, edited.GetCurSel());
    auto* added = DYNAMIC_DOWNCAST(CExtRibbonNode, m_pPage->GetEditedCopy()->GetNodeAt(2));
    ASSERT_NE(nullptr, added);
    // This flag marks the entry as added by the user, as opposed to a default of the tree.
    EXPECT_NE(0u, added->GetFlags() & CExtRibbonNode::nodeQuickAccessUser);
    ASSERT_EQ(1, added->GetSizeRulesReadOnly().GetSize());
    EXPECT_EQ(0x0Au, added->GetSizeRulesReadOnly()[0]);

    // The rows form one sequence, each starting from the list and selection the row above left.
    // The first starts from "301 201 102" with 102 selected, so Up gives "301 102 201" and
    // selection 1. The third presses Up with 102 already first and must change nothing. Removing
    // the last entry moves the selection to the new last one, from 2 to 1 and then to 0.
    const struct
    {
        UINT click;
        LPCTSTR after;
        int selected;
        bool up, down;
    } steps[] = {
        {Page::IDC_UP, _T("301 102 201"), 1, true, true},    {Page::IDC_UP, _T("102 301 201"), 0, false, true},
        {Page::IDC_UP, _T("102 301 201"), 0, false, true},   {Page::IDC_DOWN, _T("301 102 201"), 1, true, true},
        {Page::IDC_DOWN, _T("301 201 102"), 2, true, false}, {Page::IDC_REMOVE, _T("301 201"), 1, true, false},
        {Page::IDC_REMOVE, _T("301"), 0, false, false},
    };
    for (const auto& s : steps)
    {
        Click(s.click);
        EXPECT_STREQ(s.after, Edited()) << s.click;
        EXPECT_STREQ(s.after, Ids(edited)) << s.click;
        ASSERT_EQ(edited.GetCount(), m_pPage->GetEditedCopy()->GetNodeCount());
        // Compares pointers, not ids: the rows must refer to the copy's own nodes in the same
        // order, or a later move or removal would act on the wrong entry.
        for (int i = 0; i < edited.GetCount(); i++)
            EXPECT_EQ(edited.GetCmdNode(i), m_pPage->GetEditedCopy()->GetNodeAt(i)) << s.click << " " << i;
        EXPECT_EQ(s.selected, edited.GetCurSel()) << s.click;
        EXPECT_EQ(s.up, Enabled(Page::IDC_UP)) << s.click;
        EXPECT_EQ(s.down, Enabled(Page::IDC_DOWN)) << s.click;
    }
    // Back to the defaults: Reset has nothing to do, and the bar saw nothing.
    EXPECT_FALSE(Enabled(Page::IDC_RESET));
    EXPECT_STREQ(_T("301"), Describe());
    EXPECT_EQ(1, m_tree.quick->GetNodeCount());
    // Removes the last default too. An empty list differs from the defaults, so Reset becomes
    // available while Remove has nothing left to act on.
    Click(Page::IDC_REMOVE);
    EXPECT_STREQ(_T(""), Edited());
    EXPECT_FALSE(Enabled(Page::IDC_REMOVE));
    EXPECT_TRUE(Enabled(Page::IDC_RESET));
}

TEST_F(RibbonQatbPageTest, ResetAsksAndListsTheDefaultsAgain)
{
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    Command(kAdd, IndexOf(101));
    // Removing a default on the bar hides it and keeps its node, while 101 is the user's own
    // entry; hence "(301) 101*".
    Command(kRemove, QuickIndex(0));
    ASSERT_STREQ(_T("(301) 101*"), Describe());
    ASSERT_TRUE(Open());
    // The hidden default is not listed; the user's command is.
    ASSERT_STREQ(_T("101"), Edited());
    EXPECT_TRUE(Enabled(Page::IDC_RESET));
    // The No answer comes first because it must leave the page as it was, which gives the Yes case
    // a customized list to reset.
    const struct
    {
        UINT answer;
        LPCTSTR after;
        bool resetEnabled;
    } cases[] = {{IDNO, _T("101"), true}, {IDYES, _T("301"), false}};
    for (const auto& c : cases)
    {
        // Must exist before the click: the box runs inside Click and blocks this thread until the
        // helper thread answers it.
        MessageBoxAnswer box(_T("Reset Customizations"), c.answer);
        Click(Page::IDC_RESET);
        EXPECT_TRUE(box.Seen()) << c.answer;
        EXPECT_STREQ(c.after, Edited()) << c.answer;
        EXPECT_EQ(c.resetEnabled, Enabled(Page::IDC_RESET)) << c.answer;
    }
    // Even after Yes the bar keeps its customizations, because the reset touched only the page's
    // copy and ApplyToRibbon was not called.
    EXPECT_STREQ(_T("(301) 101*"), Describe());
}

TEST_F(RibbonQatbPageTest, AddingACommandOfAnotherNodeKindStoresAPlainRibbonNode)
{
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    ASSERT_TRUE(Open());
    // A node of the base class, not a CExtRibbonNode, with values that can be recognised in the
    // stored entry: two ids, a flag, texts and the parameter 77.
    CExtCustomizeCmdTreeNode other(401, 402, NULL, CExtRibbonNode::nodeSeparatedDropDown, _T("Help"), _T("&Help"), NULL,
                                   77);
    auto& available = m_pPage->GetAvailableList();
    ASSERT_EQ(0, available.InsertCmdNode(&other, 0));
    available.SetCurSel(0);
    Click(Page::IDC_ADD);
    ASSERT_STREQ(_T("301 401"), Edited());
    CExtCustomizeCmdTreeNode* stored = m_pPage->GetEditedCopy()->GetNodeAt(1);
    // The entry is not a clone of the source's class: a CExtRibbonNode is made and the ids,
    // parameter and flags are carried over, with the user flag added.
    ASSERT_EQ(RUNTIME_CLASS(CExtRibbonNode), stored->GetRuntimeClass());
    EXPECT_EQ(401u, stored->GetCmdID(false));
    EXPECT_EQ(402u, stored->GetCmdID(true));
    EXPECT_EQ(77u, stored->GetLParam());
    EXPECT_NE(0u, stored->GetFlags() & CExtRibbonNode::nodeSeparatedDropDown);
    EXPECT_NE(0u, stored->GetFlags() & CExtRibbonNode::nodeQuickAccessUser);
    // The source was built with texts, but the stored entry gives none for the toolbar.
    EXPECT_TRUE(stored->GetTextInToolbar(NULL, true).IsEmpty());
    // The node is a local, so its row is taken out before the node goes out of scope.
    available.RemoveAllCmdNodes();
}

TEST_F(RibbonQatbPageTest, OkWithTheDefaultListOnlyShowsTheDefaultsAgain)
{
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    Command(kAdd, IndexOf(102));
    Command(kRemove, QuickIndex(0));
    ASSERT_STREQ(_T("(301) 102*"), Describe());
    ASSERT_TRUE(Open());
    {
        MessageBoxAnswer box(_T("Reset Customizations"), IDYES);
        Click(Page::IDC_RESET);
    }
    ASSERT_STREQ(_T("301"), Edited());
    // The list equals the defaults, so applying it drops 102 and shows the hidden 301 again.
    // Handling it as a changed list would give "(301) 301*" and two nodes.
    m_pPage->ApplyToRibbon();
    EXPECT_STREQ(_T("301"), Describe());
    EXPECT_EQ(1, m_tree.quick->GetNodeCount());
}

TEST_F(RibbonQatbPageTest, OkWithAChangedListHidesTheDefaultsAndAddsTheEntriesBeforeTheExpandButton)
{
    // With defaults, the list goes from "301 102" to "301 201". It differs from the default, so
    // 301 is hidden and both entries are stored as the user's: three nodes. Without defaults there
    // is nothing to hide and only 201 is stored.
    const struct
    {
        bool defaults;
        LPCTSTR before, after;
        int nodes;
    } cases[] = {{true, _T("301 102*"), _T("(301) 301* 201*"), 3}, {false, _T("102*"), _T("201*"), 1}};
    for (const auto& c : cases)
    {
        RibbonFixtureTree tree;
        if (!c.defaults)
            tree.quick->RemoveNodes();
        ASSERT_TRUE(m_pBar->SetButtons(tree.root.get()));
        Command(kAdd, IndexOf(102));
        ASSERT_STREQ(c.before, Describe());
        ASSERT_TRUE(Open());
        // Selects the user's 102, the last entry in both cases, so that Remove takes it and not
        // the default.
        m_pPage->GetEditedList().SetCurSel(m_pPage->GetEditedList().GetCount() - 1);
        Click(Page::IDC_REMOVE);
        Add(201);
        m_pPage->ApplyToRibbon();
        EXPECT_STREQ(c.after, Describe()) << c.defaults;
        EXPECT_EQ(c.nodes, tree.quick->GetNodeCount()) << c.defaults;
        ASSERT_NE(nullptr, m_pBar->GetQuickAccessExpandButton()) << c.defaults;
        // New entries must go in front of the expand button, which stays last.
        EXPECT_EQ((CExtBarButton*)m_pBar->GetQuickAccessExpandButton(),
                  m_pBar->GetQuickAccessButton(m_pBar->GetQuickAccessButtonCount() - 1));
        auto* added = DYNAMIC_DOWNCAST(CExtRibbonNode, tree.quick->GetNodeAt(c.nodes - 1));
        ASSERT_NE(nullptr, added);
        EXPECT_EQ(0x0Au, added->GetSizeRulesReadOnly()[0]);
        m_pPage->DestroyWindow();
        // The case's tree dies at the end of this round, so the bar is given the fixture's tree
        // first.
        ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    }
}

TEST_F(RibbonQatbPageTest, OkMovesTheToolbarToWhereTheBoxSays)
{
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    // The second round opens on the position the first one applied, so the box is checked against
    // both states when the page loads.
    for (bool below : {true, false})
    {
        ASSERT_TRUE(Open());
        EXPECT_EQ(m_pBar->IsQuickAccessAbove() ? BST_UNCHECKED : BST_CHECKED, m_pPage->GetBelowCheck().GetCheck());
        m_pPage->GetBelowCheck().SetCheck(below ? BST_CHECKED : BST_UNCHECKED);
        m_pPage->ApplyToRibbon();
        EXPECT_EQ(!below, m_pBar->IsQuickAccessAbove()) << below;
        EXPECT_EQ(below, m_pBar->GetQuickAccessBelowHeight() > 0) << below;
        // The list did not change: the toolbar keeps its buttons.
        EXPECT_STREQ(_T("301"), Describe());
        m_pPage->DestroyWindow();
    }
}

TEST_F(RibbonQatbPageTest, CancelLeavesTheBarAsItWas)
{
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    ASSERT_TRUE(Open());
    Add(102);
    // After Add the copy is "301 102" with 102 selected. The two removals empty it, so both the
    // list and the box differ from the bar when the changes are cancelled.
    Click(Page::IDC_REMOVE);
    Click(Page::IDC_REMOVE);
    m_pPage->GetBelowCheck().SetCheck(BST_CHECKED);
    m_pPage->CancelChanges();
    m_pPage->DestroyWindow();
    PumpPending();
    EXPECT_STREQ(_T("301"), Describe());
    EXPECT_TRUE(m_pBar->IsQuickAccessAbove());
    EXPECT_EQ(1, m_tree.quick->GetNodeCount());
}

TEST_F(RibbonQatbPageTest, AQuickAccessCollectionThatCannotBeClonedFailsTheLoad)
{
    m_tree.root->RemoveNodes(1, 1);
    // Takes the quick access collection's place at index 1 of the root, so the page finds it there
    // and fails to clone it.
    m_tree.root->InsertNode(NULL, new CUnreadableQuick, 1);
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    // Built by hand because Open reports a failed load as an error, while here the failure is
    // expected.
    m_pPage = new CTestQuickPage;
    m_pPage->m_pTestBar = m_pBar;
    ASSERT_TRUE(m_pPage->Create(Page::IDD, m_pFrame));
    EXPECT_FALSE(m_pPage->LoadFromRibbon());
    // A failed load leaves no edited copy behind.
    EXPECT_EQ(nullptr, m_pPage->GetEditedCopy());
    // Nor does a page without a bar load.
    m_pPage->m_pTestBar = nullptr;
    EXPECT_FALSE(m_pPage->LoadFromRibbon());
}
TEST_F(RibbonQatbPageTest, QuitWhileTheKeyboardFormIsOpenReachesTheOuterLoop)
{
    ASSERT_TRUE(m_pBar->SetButtons(m_tree.root.get()));
    ASSERT_TRUE(Open());
    // Once the form shows, owned by the page's parent, the application ends.
    const DWORD ui = ::GetCurrentThreadId();
    const HWND owner = m_pFrame->m_hWnd;
    std::atomic<bool> seen{false};
    std::thread quitter(
        [&]
        {
            // Waits about ten seconds at most, 500 tries of 20 ms. WM_QUIT is posted even if no
            // form was seen, so the test fails on the flag instead of hanging.
            for (int i = 0; i < 500 && !seen; i++)
            {
                // #32770 is the window class of standard dialogs. Other dialogs may be on the
                // desktop, so only a visible one owned by the frame counts.
                for (HWND w = ::FindWindowEx(NULL, NULL, _T("#32770"), NULL); w != NULL;
                     w = ::FindWindowEx(NULL, w, _T("#32770"), NULL))
                    if (::GetWindow(w, GW_OWNER) == owner && ::IsWindowVisible(w))
                        seen = true;
                if (!seen)
                    ::Sleep(20);
            }
            ::PostThreadMessage(ui, WM_QUIT, 0, 0);
        });
    // Sent directly and not through Click, which would call PumpPending before the test can look
    // for WM_QUIT.
    m_pPage->SendMessage(WM_COMMAND, MAKEWPARAM(Page::IDC_CUSTOMIZE_KEYS, BN_CLICKED),
                         (LPARAM)m_pPage->GetDlgItem(Page::IDC_CUSTOMIZE_KEYS)->m_hWnd);
    // The thread uses locals of this test by reference, so it must end before they do.
    quitter.join();
    EXPECT_TRUE(seen);
    MSG msg;
    // The form's own loop consumes the first WM_QUIT and has to post it again for the outer loop.
    // PM_REMOVE takes it off the queue so that it cannot end a later test's loop.
    EXPECT_TRUE(::PeekMessage(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
    // A modal form disables its owner; leaving through WM_QUIT must enable it again.
    EXPECT_TRUE(m_pFrame->IsWindowEnabled());
    // Quitting must also destroy the form: no dialog owned by the frame may remain.
    for (HWND w = ::FindWindowEx(NULL, NULL, _T("#32770"), NULL); w != NULL;
         w = ::FindWindowEx(NULL, w, _T("#32770"), NULL))
        EXPECT_NE(owner, ::GetWindow(w, GW_OWNER));
}
} // namespace
